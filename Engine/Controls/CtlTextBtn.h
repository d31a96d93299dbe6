#pragma once
// The text button: one line of text in a colour that changes under the
// pointer; reports clicks (mouse buttons, Enter and Space, message 71).

#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_TEXT_BTN_MSG_CLICK = 71,
    CTL_TEXT_BTN_MSG_GET_COLOR = 72,
    CTL_TEXT_BTN_MSG_GET_HOVER_COLOR = 73,
    CTL_TEXT_BTN_MSG_GET_TEXT = 74,
    CTL_TEXT_BTN_MSG_GET_TEXT_LENGTH = 75,
    CTL_TEXT_BTN_MSG_SET_COLOR = 76,
    CTL_TEXT_BTN_MSG_SET_FORMAT = 77,
    CTL_TEXT_BTN_MSG_SET_HOVER_COLOR = 78,
    CTL_TEXT_BTN_MSG_SET_STYLE = 79,
    CTL_TEXT_BTN_MSG_SET_TEXT = 80,
    CTL_TEXT_BTN_MSG_SET_RAW_TEXT = 81,
};
enum : uint32_t {
    CTL_TEXT_BTN_NOTIFY_CLICKED = 3,
    CTL_TEXT_BTN_NOTIFY_HOVER = 4,
    CTL_TEXT_BTN_NOTIFY_DECODED = 5,
};
// The click is reported when the button or key goes down.
constexpr uint32_t CTL_TEXT_BTN_STYLE_CLICK_ON_DOWN = 0x100;
// The button value of a click by key or by message 71.
constexpr uint32_t CTL_TEXT_BTN_KEY_CLICK = 5;

struct CtlTextBtnBuffer {
    wchar* buffer;
    uint32_t capacity;
};
struct CtlTextBtnRawText {
    const wchar* text;
    uint32_t count;
};
// Value of notification 4: the pointer-over flag and 0.
struct CtlTextBtnHover {
    uint32_t over;
    uint32_t zero;
};

int32_t CtlTextBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

int32_t CtlTextBtnGetText(FrameId frameId, wchar* text, uint32_t capacity);
int32_t CtlTextBtnSetFormat(FrameId frameId, uint32_t format);
int32_t CtlTextBtnSetStyle(FrameId frameId, int32_t style);
int32_t CtlTextBtnSetText(FrameId frameId, const wchar* codedText);
int32_t CtlTextBtnSetRawText(FrameId frameId, const wchar* text, uint32_t count);
