#pragma once
// The game scroll bar (the frame system's vertical scroll bar with the
// game's art and springs) and the game's scrolling view, whose scroll bar
// it is.

#include "Engine/Frame/Frame.h"

int32_t CtlScrollSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlViewSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The springs' current values of an element (1 to 5): {hover, pressed,
// inactive, glow}; for tests.
void CtlScrollSkinGetState(FrameId bar, uint32_t element, float out[4]);
