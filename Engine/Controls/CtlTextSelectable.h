#pragma once
// The selectable text: a text entry of a selectable frame list that draws a
// selection highlight, may show a number in a left column, asks its list to
// select it and reports clicks. Its sort handler orders entries by their
// texts in natural order.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_TEXT_SELECTABLE_MSG_DESELECT = 71,
    CTL_TEXT_SELECTABLE_MSG_SELECT = 72,
    CTL_TEXT_SELECTABLE_MSG_GET_NUMBER = 73,
    CTL_TEXT_SELECTABLE_MSG_GET_SELECTABLE = 74,
    CTL_TEXT_SELECTABLE_MSG_GET_SELECTED = 75,
    CTL_TEXT_SELECTABLE_MSG_GET_TEXT = 76,
    CTL_TEXT_SELECTABLE_MSG_SET_NUMBER = 77,
    CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE = 78,
    CTL_TEXT_SELECTABLE_MSG_SET_STYLE = 79,
    CTL_TEXT_SELECTABLE_MSG_SET_TEXT = 80,
    CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT = 81,
    CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT = 82,
    CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER = 83,
    CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND = 84,
};
enum : uint32_t {
    CTL_TEXT_SELECTABLE_NOTIFY_MOVE_ON = 3,
    CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME = 5,
    CTL_TEXT_SELECTABLE_NOTIFY_CLICKED = 7,
    CTL_TEXT_SELECTABLE_NOTIFY_TEXT = 8,
};
enum : uint32_t {
    CTL_TEXT_SELECTABLE_STYLE_CLICK_ON_UP = 0x100,
    CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE = 0x200,
    CTL_TEXT_SELECTABLE_STYLE_SELECT_ON_HOVER = 0x400,
};

struct CtlTextSelectableNumber {
    int32_t number;
    float columnWidth;
};

int32_t CtlTextSelectableProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

uint32_t CtlTextSelectableIsSelectable(FrameId frameId);
int32_t CtlTextSelectableSetNumber(FrameId frameId, int32_t number, float columnWidth);
int32_t CtlTextSelectableGetText(FrameId frameId, TFArray<wchar>* unencodedText);
// A frame-list sort handler: 1 when a's text sorts after b's.
int32_t CtlTextSelectableSortHandler(FrameId a, FrameId b);

// Natural order of two strings (-1, 0, 1): digit runs compare as numbers
// read in automatic base (0x hexadecimal, leading 0 octal, else decimal).
int32_t CtlStrCmpNatural(const wchar* str1, const wchar* str2);
