#pragma once
// The edit control: a 16-bit text with a caret and a selection, every
// character filtered against the styles; keyboard, mouse and clipboard
// editing; a hint while empty; password masking; impostor characters that
// stand for longer texts. Changes are reported to the parent.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_EDIT_MSG_GET_DISPLAY_TEXT = 71,
    CTL_EDIT_MSG_IS_READ_ONLY = 72,
    CTL_EDIT_MSG_GET_TEXT_STYLE = 73,
    CTL_EDIT_MSG_GET_TEXT = 74,
    CTL_EDIT_MSG_GET_TEXT_LENGTH = 75,
    CTL_EDIT_MSG_INSERT_IMPOSTOR = 76,
    CTL_EDIT_MSG_INSERT_TEXT = 77,
    CTL_EDIT_MSG_SET_CHAR_CLASSES = 78,
    CTL_EDIT_MSG_SET_MAX_CHARS = 79,
    CTL_EDIT_MSG_SET_READ_ONLY = 80,
    CTL_EDIT_MSG_SET_HINT = 81,
    CTL_EDIT_MSG_SET_SELECTION = 82,
    CTL_EDIT_MSG_SET_TEXT_STYLE = 83,
    CTL_EDIT_MSG_SET_TEXT = 84,
    CTL_EDIT_MSG_DRAW_TEXT = 85,
    CTL_EDIT_MSG_GET_WARNING_CHILD = 86,
    CTL_EDIT_MSG_GET_CHILD_PROCS = 87,
};
enum : uint32_t {
    CTL_EDIT_NOTIFY_CHANGED = 3,
    CTL_EDIT_NOTIFY_FOCUS_GAINED = 4,
    CTL_EDIT_NOTIFY_FOCUS_LOST = 5,
    CTL_EDIT_NOTIFY_DOWN = 6,
    CTL_EDIT_NOTIFY_UP = 7,
    CTL_EDIT_NOTIFY_ENTER = 8,
    CTL_EDIT_NOTIFY_ESCAPE = 9,
    CTL_EDIT_NOTIFY_TAB = 10,
    CTL_EDIT_NOTIFY_IMPOSTOR_REMOVED = 11,
};
enum : uint32_t {
    CTL_EDIT_STYLE_ALPHA = 0x100,
    CTL_EDIT_STYLE_LOWER_CASE = 0x200,
    CTL_EDIT_STYLE_UPPER_CASE = 0x400,
    CTL_EDIT_STYLE_NO_INSERT = 0x800,
    CTL_EDIT_STYLE_ENABLE_IME = 0x1000,
    CTL_EDIT_STYLE_NO_SCROLL_BAR = 0x2000,
    CTL_EDIT_STYLE_MULTILINE = 0x4000,
    CTL_EDIT_STYLE_MULTIWORD = 0x8000,
    CTL_EDIT_STYLE_NO_NEWLINE = 0x10000,
    CTL_EDIT_STYLE_NO_WHITESPACE = 0x20000,
    CTL_EDIT_STYLE_NUMERIC = 0x40000,
    CTL_EDIT_STYLE_PASSWORD = 0x80000,
    CTL_EDIT_STYLE_KEEP_SELECTION = 0x100000,
    CTL_EDIT_STYLE_LIST_WHEN_EMPTY = 0x200000,
};
constexpr wchar CTL_EDIT_IMPOSTOR_FIRST = 0xE000;
constexpr wchar CHAR_PRIVATE_USE_MAX = 0xF8FF;
// The decode user value of an impostor is its character less this.
constexpr uint32_t CTL_EDIT_IMPOSTOR_USER_BASE = 0xDFFF;
// The text scrolls in steps of this many units.
constexpr float CTL_EDIT_SCROLL_STEP = 80.0f;

struct CtlEditSelection {
    uint32_t cursorIndex;
    uint32_t selectionIndex;
};
struct CtlEditCharClasses {
    uint32_t count;
    const uint32_t* classes;
};
struct CtlEditWarningChild {
    FrameParam createParam;
    FrameProc proc;
};
// The answer to message 87: the input-method candidate and reading window
// procs and the scroll bar proc of the candidate window.
struct CtlEditChildProcs {
    FrameProc candidates;
    FrameProc reading;
    FrameProc scroll;
};

int32_t CtlEditProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The character filter of a control with the styles: the character to
// store, or 0 to refuse it.
wchar CtlEditFilterChar(uint32_t styles, wchar c, wchar prev, wchar next);

int32_t CtlEditGetText(FrameId frameId, uint32_t destChars, wchar* dest);
int32_t CtlEditGetDisplayText(FrameId frameId, uint32_t destChars, wchar* dest);
void CtlEditGetTextToArray(FrameId frameId, TFArray<wchar>* array);
int32_t CtlEditSetText(FrameId frameId, const wchar* text);
wchar CtlEditInsertImpostor(FrameId frameId, const wchar* codedText);
int32_t CtlEditSetSelection(FrameId frameId, uint32_t cursorIndex, uint32_t selectionIndex);
int32_t CtlEditSetTextStyle(FrameId frameId, int32_t textStyle);
uint32_t CtlEditIsReadOnly(FrameId frameId);
int32_t CtlEditGetTextStyle(FrameId frameId);
