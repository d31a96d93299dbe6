#pragma once
// The icon button: the frame system's button drawn as one of four icons
// (normal, hovered, pushed, disabled) of one art size; a click reaches the
// parent as notification 3. Least form: the tooltip text and the bound key
// are kept, not shown, and the key is not registered.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_BTN_ICON_MSG_SET_ART = 82,
    CTL_BTN_ICON_MSG_SET_TOOLTIP = 83,
    CTL_BTN_ICON_MSG_SET_KEY = 84,
};
// The button leaves its key's registration to its owner.
constexpr uint32_t CTL_BTN_ICON_STYLE_OWNER_KEY = 0x4000;

// The create record: art size, the art region that covers the button and
// the four icon files (only the normal one is required).
struct CtlBtnIconParams {
    float artWidth, artHeight;
    RectF region;
    const wchar* icons[4];
};

// The four state pictures as archive file ids (0: none; the normal one is
// required), each 64 x 64.
void CtlBtnIconSetFiles(FrameId button, const uint32_t files[4]);
// The hotkey whose binding the button shows (message 84).
void CtlBtnIconSetHotkey(FrameId button, uint32_t key);
int32_t CtlBtnIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The icon file the button shows now (null without art); for tests.
const wchar* CtlBtnIconGetShownIcon(FrameId button);
// The key id given with message 84 (0 for none).
uint32_t CtlBtnIconGetKey(FrameId button);
// The tooltip text given with message 83 (null for none).
const wchar* CtlBtnIconGetTooltip(FrameId button);
