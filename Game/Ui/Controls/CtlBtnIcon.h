#pragma once
// The icon button: a push button drawn as one of four pieces of art
// (normal, hover, pressed, disabled). A click reaches the parent as the
// button's clicked notification. This form keeps the tooltip text and the
// key id it is given but shows neither.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    // p1: a CtlBtnIconArt.
    CTL_BTN_ICON_MSG_SET_ART = 82,
    // p1: a coded tooltip text, or null.
    CTL_BTN_ICON_MSG_SET_TOOLTIP = 83,
    // p1: the key id whose binding the button shows.
    CTL_BTN_ICON_MSG_SET_KEY = 84,
};

struct CtlBtnIconArt {
    // Art size and inner rectangle; zeros take 64 x 64 and the whole art.
    float artSize[2];
    float inner[4];
    uint32_t files[4];  // normal, hover, pressed, disabled
};

// The art record of four files with the control's default geometry.
void CtlBtnIconSetFiles(FrameId button, const uint32_t files[4]);
int32_t CtlBtnIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The art file the button draws now, for tests; 0 for none.
uint32_t CtlBtnIconGetDrawnFile(FrameId button);
// The last tooltip text and key id given, for tests.
const wchar* CtlBtnIconGetTooltip(FrameId button);
uint32_t CtlBtnIconGetKey(FrameId button);
