#pragma once
// The push button, check box and radio button: checked and pushed states,
// a label (coded or raw) with an accelerator key after its first '_', the
// left mouse button and registered keys; tells its parent of clicks and of
// checking. CtlBtnProc draws nothing; CtlBtnDefaultLookProc adds a plain look.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_BTN_MSG_CLICK = 71,
    CTL_BTN_MSG_SET_CHECKED = 72,
    CTL_BTN_MSG_GET_LABEL = 73,
    CTL_BTN_MSG_GET_CHECKED = 74,
    CTL_BTN_MSG_GET_PUSHED = 75,
    CTL_BTN_MSG_SET_LABEL = 76,
    CTL_BTN_MSG_SET_RAW_LABEL = 77,
    CTL_BTN_MSG_CHECKED_CHANGED = 78,
    CTL_BTN_MSG_PUSHED_CHANGED = 79,
    CTL_BTN_MSG_LABEL_CHANGED = 80,
};
enum : uint32_t {
    CTL_BTN_NOTIFY_CLICKED = 3,
    CTL_BTN_NOTIFY_CHECKED = 4,
    CTL_BTN_NOTIFY_UNCHECKED = 5,
};
enum : uint32_t {
    CTL_BTN_STYLE_ESCAPE = 0x100,
    CTL_BTN_STYLE_ENTER = 0x200,
    CTL_BTN_STYLE_CHECK_BOX = 0x400,
    CTL_BTN_STYLE_CLICK_ON_DOWN = 0x800,
    CTL_BTN_STYLE_RADIO = 0x1000,
    CTL_BTN_STYLE_GROUP = 0x2000,
};

// Default look colours (0xAARRGGBB).
constexpr uint32_t CTL_BTN_COLOR_PUSHED = 0xFF8080FFu;
constexpr uint32_t CTL_BTN_COLOR_HOVER = 0xFF808080u;
constexpr uint32_t CTL_BTN_COLOR_NORMAL = 0xFF404040u;
constexpr uint32_t CTL_BTN_COLOR_CHECKED = 0xFF808040u;
constexpr uint32_t CTL_BTN_COLOR_UNCHECKED = 0xFF404080u;

int32_t CtlBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlBtnDefaultLookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The label's accelerator key code, 0 for none.
uint32_t CtlBtnAcceleratorOf(const wchar* label);
int32_t CtlBtnGetLabel(FrameId frameId, TFArray<wchar>* label);
