#pragma once
// The drop list: a closed combo box that shows the selected entry in a
// label and opens a pop-up list of every entry when clicked. Entries carry
// the procedure and create parameter of their frames. A derived proc gives
// the look: the child procs, label margins and pop-up rect (messages 80 to
// 84), and hears when the pop-up opens and closes (85).

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_DROP_LIST_MSG_ADD_TEXT_ENTRY = 71,
    CTL_DROP_LIST_MSG_ADD_ENTRY = 72,
    CTL_DROP_LIST_MSG_CLEAR = 73,
    CTL_DROP_LIST_MSG_CLEAR_SELECTION = 74,
    CTL_DROP_LIST_MSG_IS_OPEN = 75,
    CTL_DROP_LIST_MSG_HAS_ENTRY = 76,
    CTL_DROP_LIST_MSG_GET_SELECTION = 77,
    CTL_DROP_LIST_MSG_SELECT = 78,
    CTL_DROP_LIST_MSG_SET_SORT_HANDLER = 79,
    CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC = 80,
    CTL_DROP_LIST_MSG_GET_LIST_PROC = 81,
    CTL_DROP_LIST_MSG_GET_POPUP_RECT = 82,
    CTL_DROP_LIST_MSG_GET_POPUP_PROC = 83,
    CTL_DROP_LIST_MSG_GET_LABEL_MARGINS = 84,
    CTL_DROP_LIST_MSG_POPUP_CHANGED = 85,
};
constexpr uint32_t CTL_DROP_LIST_NOTIFY_SELECTION = 3;
constexpr uint32_t CTL_DROP_LIST_STYLE_SIZE_TO_SELECTION = 0x100;
enum : int32_t {
    CTL_DROP_LIST_CHILD_POPUP = 0,
    CTL_DROP_LIST_CHILD_MEASURE = 1,
    CTL_DROP_LIST_CHILD_LABEL = 2,
};

struct CtlDropListEntry {
    uint32_t styles;
    int32_t entryCode;
    FrameProc proc;
    const void* createParamData;
    uint32_t dataSize;
};
struct CtlDropListTextEntry {
    int32_t entryCode;
    const wchar* codedText;
};
struct CtlDropListSelection {
    uint32_t haveSelection;
    int32_t entryCode;
};
struct CtlDropListPopupRect {
    float x0, y0, x1, y1;
    float nativeWidth, nativeHeight;
    RectF* out;
};

int32_t CtlDropListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

int32_t CtlDropListAddEntry(FrameId frameId, int32_t entryCode, const wchar* codedText);
int32_t CtlDropListAddEntryEx(FrameId frameId, uint32_t styles, int32_t entryCode, FrameProc proc, const void* data,
                              uint32_t dataSize);
uint32_t CtlDropListHasEntry(FrameId frameId, int32_t entryCode);
int32_t CtlDropListGetSelectedCode(FrameId frameId);
uint32_t CtlDropListGetSelection(FrameId frameId, int32_t* entryCode);
