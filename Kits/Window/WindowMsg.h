#pragma once
// Window messages in the Windows form: the window kit turns SDL events into
// these records, and the input layer turns them into input records. Ids,
// virtual keys and the packing of wParam and lParam follow Windows.

#include "Core/Basics/Types.h"

// One window message: the SDL window id (0 for none), the message id, its two
// parameters and a pointer-wide extra word that private messages may carry.
struct WindowMsg {
    uint32_t window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uintptr_t extra;
};

// Message ids.
constexpr uint32_t WINDOW_MSG_NULL = 0x0000;
constexpr uint32_t WINDOW_MSG_CREATE = 0x0001;
constexpr uint32_t WINDOW_MSG_DESTROY = 0x0002;
constexpr uint32_t WINDOW_MSG_MOVE = 0x0003;
constexpr uint32_t WINDOW_MSG_SIZE = 0x0005;
constexpr uint32_t WINDOW_MSG_SETFOCUS = 0x0007;
constexpr uint32_t WINDOW_MSG_KILLFOCUS = 0x0008;
constexpr uint32_t WINDOW_MSG_PAINT = 0x000F;
constexpr uint32_t WINDOW_MSG_CLOSE = 0x0010;
constexpr uint32_t WINDOW_MSG_ERASEBKGND = 0x0014;
constexpr uint32_t WINDOW_MSG_ACTIVATEAPP = 0x001C;
constexpr uint32_t WINDOW_MSG_SETCURSOR = 0x0020;
constexpr uint32_t WINDOW_MSG_GETOBJECT = 0x003D;
constexpr uint32_t WINDOW_MSG_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WINDOW_MSG_NCHITTEST = 0x0084;
constexpr uint32_t WINDOW_MSG_KEYDOWN = 0x0100;
constexpr uint32_t WINDOW_MSG_KEYUP = 0x0101;
constexpr uint32_t WINDOW_MSG_CHAR = 0x0102;
constexpr uint32_t WINDOW_MSG_SYSKEYDOWN = 0x0104;
constexpr uint32_t WINDOW_MSG_SYSKEYUP = 0x0105;
constexpr uint32_t WINDOW_MSG_SYSCHAR = 0x0106;
constexpr uint32_t WINDOW_MSG_SYSCOMMAND = 0x0112;
constexpr uint32_t WINDOW_MSG_TIMER = 0x0113;
constexpr uint32_t WINDOW_MSG_MOUSEMOVE = 0x0200;
constexpr uint32_t WINDOW_MSG_LBUTTONDOWN = 0x0201;
constexpr uint32_t WINDOW_MSG_LBUTTONUP = 0x0202;
constexpr uint32_t WINDOW_MSG_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WINDOW_MSG_RBUTTONDOWN = 0x0204;
constexpr uint32_t WINDOW_MSG_RBUTTONUP = 0x0205;
constexpr uint32_t WINDOW_MSG_MBUTTONDOWN = 0x0207;
constexpr uint32_t WINDOW_MSG_MBUTTONUP = 0x0208;
constexpr uint32_t WINDOW_MSG_MOUSEWHEEL = 0x020A;
constexpr uint32_t WINDOW_MSG_XBUTTONDOWN = 0x020B;
constexpr uint32_t WINDOW_MSG_XBUTTONUP = 0x020C;

// WINDOW_MSG_SYSCOMMAND: (wParam & 0xFFF0) for the menu opened by a key
// (lParam: the key) and for maximising.
constexpr uintptr_t WINDOW_SC_KEYMENU = 0xF100;
constexpr uintptr_t WINDOW_SC_MAXIMIZE = 0xF030;

// WINDOW_MSG_SIZE: wParam is how the window was sized, lParam the client
// size (width low, height high, as a point parameter).
constexpr uintptr_t WINDOW_SIZE_RESTORED = 0;
constexpr uintptr_t WINDOW_SIZE_MINIMIZED = 1;
constexpr uintptr_t WINDOW_SIZE_MAXIMIZED = 2;

// WINDOW_MSG_NCHITTEST: the answer for the client area.
constexpr intptr_t WINDOW_HT_CLIENT = 1;

// Key messages: lParam bit 24 marks an extended key, bit 30 a key that was
// already down (an automatic repeat), bit 31 a release.
constexpr intptr_t WINDOW_KEY_EXTENDED = intptr_t(1) << 24;
constexpr intptr_t WINDOW_KEY_WAS_DOWN = intptr_t(1) << 30;
constexpr intptr_t WINDOW_KEY_RELEASED = intptr_t(1) << 31;

// Virtual keys (wParam of the key messages), by US English key position.
enum EWindowVirtualKey : uint32_t {
    WINDOW_VK_BACK = 0x08,
    WINDOW_VK_TAB = 0x09,
    WINDOW_VK_CLEAR = 0x0C,
    WINDOW_VK_RETURN = 0x0D,
    WINDOW_VK_SHIFT = 0x10,
    WINDOW_VK_CONTROL = 0x11,
    WINDOW_VK_MENU = 0x12,
    WINDOW_VK_PAUSE = 0x13,
    WINDOW_VK_CAPITAL = 0x14,
    WINDOW_VK_ESCAPE = 0x1B,
    WINDOW_VK_SPACE = 0x20,
    WINDOW_VK_PRIOR = 0x21,
    WINDOW_VK_NEXT = 0x22,
    WINDOW_VK_END = 0x23,
    WINDOW_VK_HOME = 0x24,
    WINDOW_VK_LEFT = 0x25,
    WINDOW_VK_UP = 0x26,
    WINDOW_VK_RIGHT = 0x27,
    WINDOW_VK_DOWN = 0x28,
    WINDOW_VK_SNAPSHOT = 0x2C,
    WINDOW_VK_INSERT = 0x2D,
    WINDOW_VK_DELETE = 0x2E,
    WINDOW_VK_LWIN = 0x5B,
    WINDOW_VK_RWIN = 0x5C,
    WINDOW_VK_APPS = 0x5D,
    WINDOW_VK_NUMPAD0 = 0x60,
    WINDOW_VK_MULTIPLY = 0x6A,
    WINDOW_VK_ADD = 0x6B,
    WINDOW_VK_SUBTRACT = 0x6D,
    WINDOW_VK_DECIMAL = 0x6E,
    WINDOW_VK_DIVIDE = 0x6F,
    WINDOW_VK_F1 = 0x70,
    WINDOW_VK_NUMLOCK = 0x90,
    WINDOW_VK_SCROLL = 0x91,
    WINDOW_VK_OEM_1 = 0xBA,
    WINDOW_VK_OEM_PLUS = 0xBB,
    WINDOW_VK_OEM_COMMA = 0xBC,
    WINDOW_VK_OEM_MINUS = 0xBD,
    WINDOW_VK_OEM_PERIOD = 0xBE,
    WINDOW_VK_OEM_2 = 0xBF,
    WINDOW_VK_OEM_3 = 0xC0,
    WINDOW_VK_OEM_4 = 0xDB,
    WINDOW_VK_OEM_5 = 0xDC,
    WINDOW_VK_OEM_6 = 0xDD,
    WINDOW_VK_OEM_7 = 0xDE,
    WINDOW_VK_OEM_102 = 0xE2,
};

// Mouse messages: lParam holds the client position, x in the low and y in
// the high 16 bits, each signed. The wheel's wParam holds the signed delta
// (120 a notch) in its high 16 bits.
constexpr intptr_t WindowMakePointParam(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int32_t WindowPointParamX(intptr_t lParam) {
    return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu);
}
constexpr int32_t WindowPointParamY(intptr_t lParam) {
    return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu);
}
constexpr int32_t WINDOW_WHEEL_DELTA = 120;
