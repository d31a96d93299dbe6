#pragma once
// The icon button: the frame system's push button drawn as one icon that
// brightens under the mouse, darkens while pushed and greys out when
// disabled, each state easing on its own spring; a state of its own icon
// shows that icon at once. A tooltip text shows in a small dialog-look
// popup, with the name of the button's hotkey, whose press and release
// push and click the button.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_BTN_ICON_MSG_SET_ROTATION = 81,
    CTL_BTN_ICON_MSG_SET_ART = 82,
    CTL_BTN_ICON_MSG_SET_TOOLTIP = 83,
    CTL_BTN_ICON_MSG_SET_KEY = 84,
};
// The button leaves its key's registration to its owner.
constexpr uint32_t CTL_BTN_ICON_STYLE_OWNER_KEY = 0x4000;
// The hotkey of a button without one.
constexpr uint32_t CTL_BTN_ICON_NO_KEY = 117;
constexpr uint32_t CTL_BTN_ICON_TEXT_TOOLTIP = 46378;
constexpr uint32_t CTL_BTN_ICON_TEXT_TOOLTIP_KEY = 47635;
constexpr int32_t CTL_BTN_ICON_CHILD_TOOLTIP = 0;

// The create record: art size, the art region that covers the button and
// the four icon files (only the normal one is required).
struct CtlBtnIconParams {
    float artWidth, artHeight;
    RectF region;
    const wchar* icons[4];
};

// The four state pictures as archive file ids (0: none; the normal one is
// required), each artSize square and covering the whole button, which is
// that size.
void CtlBtnIconSetFiles(FrameId button, const uint32_t files[4], float artSize = 64.0f);
// The hotkey whose binding the button shows (message 84).
void CtlBtnIconSetHotkey(FrameId button, uint32_t key);
void CtlBtnIconSetRotation(FrameId button, float radians);
int32_t CtlBtnIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The icon file the button shows now (null without art); for tests.
const wchar* CtlBtnIconGetShownIcon(FrameId button);
// The key id given with message 84 (CTL_BTN_ICON_NO_KEY for none).
uint32_t CtlBtnIconGetKey(FrameId button);
// The hover, pushed and disabled amounts (0 to 1).
void CtlBtnIconGetTints(FrameId button, float out[3]);
// The turn given with message 81, radians (for tests).
float CtlBtnIconGetRotation(FrameId button);
// The tooltip text given with message 83 (null for none).
const wchar* CtlBtnIconGetTooltip(FrameId button);
