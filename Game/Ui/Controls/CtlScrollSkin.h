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

// The look of an element (1 to 5) from whether it is the hovered and the
// pressed one: 0 hovered, 1 pressed, 2 idle. An arrow held with the pointer
// off it looks hovered; a track lights only while held under the pointer.
uint32_t CtlScrollSkinVisual(uint32_t element, bool hovered, bool pressed);

// The texture transform of a stretch y0 to y1 (y up) of the track: the
// 512-unit track art turned a quarter clockwise to lie along the bar about
// its centre height centreY, so that u runs down the bar from
// (centreY + 256 - y1) / 512 at the stretch's top to (centreY + 256 - y0) /
// 512 at its bottom and v across it, the art's top row on the right.
float* CtlScrollSkinTrackTransform(float out[12], float centreY, float y0, float y1);
