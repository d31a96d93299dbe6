#pragma once
// The attention animation child: a burst of light that draws the eye to a
// point of a window. This form places its frame only; it draws nothing.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// Creates the child, replacing one with the same code.
FrameId AttentionAnimationCreate(FrameId parentId, int32_t childCode, uint32_t style, int32_t order);
// Moves the child's centre to the point; nothing when it is missing.
void AttentionAnimationSetCenter(FrameId parentId, int32_t childCode, const Vec2& point);
