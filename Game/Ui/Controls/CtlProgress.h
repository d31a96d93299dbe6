#pragma once
// The game's progress bar: a value (and a second value) of a maximum drawn
// as filled parts of the frame in four colours (0xAARRGGBB): the track, the
// value, the second value and the value's edge. Until the game's own bar
// art is built it draws solid colours.

#include "Engine/Frame/Frame.h"

int32_t CtlProgressProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

void CtlProgressSetState(FrameId bar, uint32_t value, uint32_t secondValue, uint32_t maximum);
void CtlProgressSetValue(FrameId bar, uint32_t value, uint32_t maximum);
// The value as a part of 1 (0 to 1).
void CtlProgressSetRatio(FrameId bar, float ratio);
// Four colours; a zero colour keeps the bar's default.
void CtlProgressSetColors(FrameId bar, const uint32_t colors[4]);
// The shown part of 1 (for tests and owners).
float CtlProgressGetRatio(FrameId bar);
