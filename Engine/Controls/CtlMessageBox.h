#pragma once
// The message box page: an optional icon, a scrolling text, one to three
// push buttons and an optional check box in a fixed arrangement. Their
// clicks become the page's notifications; a button click closes the page.

#include "Engine/Frame/Frame.h"

namespace IFrame {
class CImgList;
}

enum : uint32_t {
    CTL_MESSAGE_BOX_MSG_GET_CHILD_PROCS = 71,
    CTL_MESSAGE_BOX_MSG_GET_CHECKED = 72,
    CTL_MESSAGE_BOX_MSG_SET_TEXT = 73,
    CTL_MESSAGE_BOX_MSG_SET_LABEL_1 = 74,
    CTL_MESSAGE_BOX_MSG_SET_LABEL_2 = 75,
    CTL_MESSAGE_BOX_MSG_SET_CHECKED = 76,
    CTL_MESSAGE_BOX_MSG_SET_CHECK_LABEL = 77,
    CTL_MESSAGE_BOX_MSG_SET_LABEL_3 = 78,
    CTL_MESSAGE_BOX_MSG_SET_ICON = 79,
};
enum : uint32_t {
    CTL_MESSAGE_BOX_STYLE_BTN_1 = 0x100,
    CTL_MESSAGE_BOX_STYLE_BTN_2 = 0x200,
    CTL_MESSAGE_BOX_STYLE_BTN_CHECK = 0x400,
    CTL_MESSAGE_BOX_STYLE_BTN_3 = 0x800,
    CTL_MESSAGE_BOX_STYLE_STAY_OPEN = 0x1000,
    CTL_MESSAGE_BOX_STYLE_ICON_2 = 0x2000,
    CTL_MESSAGE_BOX_STYLE_ICON_1 = 0x4000,
    CTL_MESSAGE_BOX_STYLE_ICON_0 = 0x8000,
    CTL_MESSAGE_BOX_STYLE_WIDE = 0x10000,
    CTL_MESSAGE_BOX_STYLE_EX = 0x20000,
};
constexpr uint32_t CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS = 0xB00;
constexpr uint32_t CTL_MESSAGE_BOX_STYLE_MASK_ICON = 0xE000;
enum : int32_t {
    CTL_MESSAGE_BOX_CHILD_ICON = 0,
    CTL_MESSAGE_BOX_CHILD_TEXT = 1,
    CTL_MESSAGE_BOX_CHILD_BTN_1 = 2,
    CTL_MESSAGE_BOX_CHILD_BTN_2 = 3,
    CTL_MESSAGE_BOX_CHILD_CHECK = 4,
    CTL_MESSAGE_BOX_CHILD_BTN_3 = 5,
};
enum : uint32_t {
    CTL_MESSAGE_BOX_NOTIFY_BTN_1 = 3,
    CTL_MESSAGE_BOX_NOTIFY_LINK = 4,
    CTL_MESSAGE_BOX_NOTIFY_BTN_2 = 5,
    CTL_MESSAGE_BOX_NOTIFY_CHECK = 6,
    CTL_MESSAGE_BOX_NOTIFY_BTN_3 = 7,
};

struct CtlMessageBoxChildProcs {
    FrameProc buttonProc;
    FrameProc imageProc;
    FrameProc textProc;
    FrameProc viewProc;
};

int32_t CtlMessageBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// Holds a reference to the list of the boxes' icons, dropped when the
// client quits (engine event 6).
void CtlMessageBoxSetImageList(IFrame::CImgList* imageList);
// What the quit event does: drops the reference and forgets the list.
void CtlMessageBoxReleaseImageList();
