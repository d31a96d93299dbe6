#pragma once
// The loading indicator of the game UI, shown over a frame while it waits.
// Style CTL_LOADING_STYLE_BACKDROP dims what lies beneath.

#include "Engine/Frame/Frame.h"

constexpr uint32_t CTL_LOADING_STYLE_BACKDROP = 0x200;
// The backdrop's colour (0xAARRGGBB).
constexpr uint32_t CTL_LOADING_BACKDROP_COLOR = 0x80000000u;

// No spinner art is drawn yet: the frame draws only its backdrop.
int32_t UiLoadingIndicatorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
