#pragma once
// The window buttons: close, display mode and minimise, from the right,
// as small picture buttons in a row.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    WINDOW_BUTTON_CLOSE = 0,
    WINDOW_BUTTON_MODE = 1,
    WINDOW_BUTTON_MINIMISE = 2,
};

// The row (no create parameter).
int32_t WindowButtonsWidget(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// One button of the row.
int32_t WindowButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The picture a button shows now: by its style, one less while not pushed.
uint32_t WindowButtonPicture(FrameId button);
