#pragma once
// The scrolling view: a page frame larger than the view, seen through a
// clipping host, with an optional header and horizontal and vertical scroll
// bars that appear when the page does not fit. The bars' displayed
// positions move the page; bar clicks and the wheel scroll by lines. The
// page's notifications and the view's unknown control messages pass through.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_VIEW_MSG_GET_HEADER = 0x43AB6214,
    CTL_VIEW_MSG_GET_SCROLL_X = 0x43AB6215,
    CTL_VIEW_MSG_GET_BAR_PROC = 0x43AB6216,
    CTL_VIEW_MSG_GET_PAGE = 0x43AB6217,
    CTL_VIEW_MSG_GET_SCROLL_Y = 0x43AB6218,
    CTL_VIEW_MSG_SCROLL_TO_RECT = 0x43AB6219,
    CTL_VIEW_MSG_SET_HEADER = 0x43AB621A,
    CTL_VIEW_MSG_SET_TAIL_X = 0x43AB621B,
    CTL_VIEW_MSG_SCROLL_TO_X = 0x43AB621C,
    CTL_VIEW_MSG_SET_LINE_STEP = 0x43AB621D,
    CTL_VIEW_MSG_SET_PAGE = 0x43AB621E,
    CTL_VIEW_MSG_SET_TAIL_Y = 0x43AB621F,
    CTL_VIEW_MSG_SCROLL_TO_Y = 0x43AB6220,
    CTL_VIEW_MSG_SHOW_HEADER = 0x43AB6221,
};
constexpr uint32_t CTL_VIEW_NOTIFY_PAGE_SIZE = 0x2397C403;
constexpr uint32_t CTL_VIEW_NOTIFY_BARS = 0x2397C404;
enum : uint32_t {
    CTL_VIEW_STYLE_PAGE_BOTTOM = 0x100,
    CTL_VIEW_STYLE_PAGE_RIGHT = 0x200,
    CTL_VIEW_STYLE_SCROLL_ON_BOTTOM = 0x400,
    CTL_VIEW_STYLE_SCROLL_ON_LEFT = 0x800,
    CTL_VIEW_STYLE_SCROLL_ON_RIGHT = 0x1000,
    CTL_VIEW_STYLE_SCROLL_ON_TOP = 0x2000,
    CTL_VIEW_STYLE_BARS_ALWAYS = 0x4000,
    CTL_VIEW_STYLE_FILL_HEIGHT = 0x8000,
    CTL_VIEW_STYLE_FILL_WIDTH = 0x10000,
};
enum : int32_t {
    CTL_VIEW_CHILD_HOST = 0,
    CTL_VIEW_CHILD_HEADER = 1,
    CTL_VIEW_CHILD_HBAR = 2,
    CTL_VIEW_CHILD_VBAR = 3,
};
constexpr int32_t CTL_VIEW_LINE_STEP = 32;

struct CtlViewCreate {
    uint32_t styles;
    FrameProc proc;
    FrameParam createParam;
};
struct CtlViewScrollData {
    uint32_t present;
    uint32_t page;
    int32_t min;
    int32_t max;
    int32_t position;
};
struct CtlViewScrollTo {
    int32_t position;
    uint32_t immediate;
};
struct CtlViewBarsChanged {
    uint32_t horizontal;
    uint32_t vertical;
    uint32_t present;
};
struct CtlViewPageSizeChanged {
    Vec2 sizeBefore;
    CtlViewScrollData horizontalBefore;
    CtlViewScrollData verticalBefore;
    Vec2 sizeAfter;
    CtlViewScrollData horizontalAfter;
    CtlViewScrollData verticalAfter;
};

int32_t CtlViewBaseProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

FrameId CtlViewFromPage(FrameId pageId);
FrameId CtlViewGetPageFrameId(FrameId viewId);
CtlViewScrollData CtlViewGetScrollData(FrameId viewId);
void CtlViewScrollToRect(FrameId viewId, const RectF& rect);
void CtlViewSetScrollTailX(FrameId viewId, int32_t tail);
void CtlViewSetScrollTailY(FrameId viewId, int32_t tail);
void CtlViewSetLineStep(FrameId viewId, int32_t step);
FrameId CtlViewSetPage(FrameId viewId, uint32_t styles, FrameProc proc, FrameParam createParam);
void CtlViewScrollToY(FrameId viewId, int32_t position, bool immediate);
