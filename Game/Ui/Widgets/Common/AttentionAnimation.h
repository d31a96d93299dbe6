#pragma once
// The attention animation: a child frame of one unit that a window places
// on a point to draw the player's eye there. Least form: the frame stands
// where it is put and draws nothing yet.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// Replaces any child of that code with a new animation frame (styles | 0x10)
// of that order value; returns the new frame.
FrameId AttentionAnimationCreate(FrameId parent, int32_t childCode, uint32_t styles, int32_t order);
// Puts the animation child at the point with size 1 x 1; nothing when there
// is none.
void AttentionAnimationSetCenter(FrameId parent, int32_t childCode, Vec2 point);
