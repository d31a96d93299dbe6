#pragma once
// What a window hands its owner: input records with their kinds, mouse
// buttons and engine key codes. Key codes name key positions of the US
// English layout, whatever layout the user has. The input layer makes the
// records from window messages and keeps the state of held keys.

#include "Core/Basics/Types.h"

// Input record types.
enum EInputEventKind : uint32_t {
    INPUT_EVENT_CHAR = 0,          // a = UTF-16 code unit, b = lParam
    INPUT_EVENT_DEVICE_CHANGE = 1,     // a = 1 when a device arrived
    INPUT_EVENT_REDRAW = 2,
    INPUT_EVENT_PRIVATE_3 = 3,
    INPUT_EVENT_CANDIDATE_OPEN = 4,    // c = candidate block
    INPUT_EVENT_CANDIDATE_CHANGE = 5,  // c = candidate block
    INPUT_EVENT_CANDIDATE_CLOSE = 6,
    INPUT_EVENT_IME_CHAR = 7,          // a = UTF-16 code unit, b = lParam
    INPUT_EVENT_IME_STATE = 8,         // x = source, a = open-state word, b = language
    INPUT_EVENT_READING = 9,           // c = reading block
    INPUT_EVENT_READING_CLOSE = 10,
    INPUT_EVENT_IME_SELECTION = 11,    // x = active end, a = start, b = end
    INPUT_EVENT_COMPOSITION = 12,      // c = composition block
    INPUT_EVENT_KEY_DOWN = 13,     // a = key code, b = lParam
    INPUT_EVENT_KEY_UP = 14,       // a = key code, b = lParam
    INPUT_EVENT_KILL_FOCUS = 15,
    INPUT_EVENT_MOUSE_DOWN = 16,   // x, y; a = button; b = 1 for a double click
    INPUT_EVENT_MOUSE_LEAVE = 17,
    INPUT_EVENT_MOUSE_MOVE = 18,   // x, y
    INPUT_EVENT_MOUSE_UP = 19,     // x, y; a = button
    INPUT_EVENT_CAPTURE_LOST = 20,
    INPUT_EVENT_MOUSE_WHEEL = 21,  // x, y; a = signed wheel delta
    INPUT_EVENT_MOVE = 22,         // x, y: the window's position
    INPUT_EVENT_ACTIVATE_APP = 23, // a = 1 when activated
    INPUT_EVENT_ACTIVATE = 24,     // a = 1 when active
    INPUT_EVENT_SET_FOCUS = 25,
    INPUT_EVENT_SIZE = 26,         // x, y: the client size
    INPUT_EVENT_TIMER = 27,
    INPUT_EVENT_TABLET = 28,       // x, y: position; a = cursor (| 0x100 eraser), b = pressure 0..65535
    INPUT_EVENT_PAD_AXIS = 29,     // a = device, b = axis; x new, y previous raw value
    INPUT_EVENT_PAD_HAT = 30,      // a = device, b = axis 8-11; x new, y previous angle
    INPUT_EVENT_PAD_DOWN = 31,     // a = device, b = button id, x = pressure * 65,535
    INPUT_EVENT_PAD_UP = 32,
    INPUT_EVENT_PAD_DEVICES = 33,  // the devices changed
    INPUT_EVENT_TYPES = 34,
};

// Mouse buttons (field a of the mouse button records).
enum EInputButton : uint32_t {
    INPUT_BUTTON_LEFT = 0,
    INPUT_BUTTON_MIDDLE = 1,
    INPUT_BUTTON_RIGHT = 2,
    INPUT_BUTTON_EXTRA1 = 3,
    INPUT_BUTTON_EXTRA2 = 4,
};

struct InputRecord {
    uint32_t type;
    int32_t x;
    int32_t y;
    uint32_t a;
    uint32_t b;
    uintptr_t c;  // the block of an input-method record
};

// Engine key codes.
enum EInputKey : uint32_t {
    INPUT_KEY_ALT = 0,
    INPUT_KEY_CTRL = 1,
    INPUT_KEY_SHIFT = 2,
    INPUT_KEY_QUOTE = 3,
    INPUT_KEY_BACKSLASH = 4,
    INPUT_KEY_CAPS_LOCK = 5,
    INPUT_KEY_COMMA = 6,
    INPUT_KEY_MINUS = 7,
    INPUT_KEY_EQUALS = 8,
    INPUT_KEY_ESCAPE = 9,
    INPUT_KEY_LEFT_BRACKET = 10,
    INPUT_KEY_NUM_LOCK = 11,
    INPUT_KEY_PERIOD = 12,
    INPUT_KEY_RIGHT_BRACKET = 13,
    INPUT_KEY_SEMICOLON = 14,
    INPUT_KEY_SLASH = 15,
    INPUT_KEY_PRINT_SCREEN = 16,
    INPUT_KEY_BACK_QUOTE = 17,
    INPUT_KEY_BACKSPACE = 18,
    INPUT_KEY_DELETE = 19,
    INPUT_KEY_ENTER = 20,
    INPUT_KEY_SPACE = 21,
    INPUT_KEY_TAB = 22,
    INPUT_KEY_END = 23,
    INPUT_KEY_HOME = 24,
    INPUT_KEY_INSERT = 25,
    INPUT_KEY_PAGE_DOWN = 26,
    INPUT_KEY_PAGE_UP = 27,
    INPUT_KEY_DOWN = 28,
    INPUT_KEY_LEFT = 29,
    INPUT_KEY_RIGHT = 30,
    INPUT_KEY_UP = 31,
    INPUT_KEY_F1 = 32,   // to F12 = 43
    INPUT_KEY_0 = 48,    // digits to 57
    INPUT_KEY_A = 65,    // letters to 90
    INPUT_KEY_PAD_PLUS = 91,
    INPUT_KEY_PAD_DECIMAL = 92,
    INPUT_KEY_PAD_SLASH = 93,
    INPUT_KEY_PAD_STAR = 94,
    INPUT_KEY_PAD_0 = 95,  // to keypad 9 = 104
    INPUT_KEY_PAD_ENTER = 105,
    INPUT_KEY_PAD_MINUS = 106,
    INPUT_KEY_KANA = 112,
    INPUT_KEY_KANJI = 113,
    INPUT_KEY_RIGHT_ALT = 114,
    INPUT_KEY_RIGHT_CTRL = 115,
    INPUT_KEY_OTHER = 116,
    INPUT_KEYS = 117,
};
