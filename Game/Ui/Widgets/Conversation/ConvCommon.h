#pragma once
// Pieces the conversation widgets share: their text children, native-size
// answers and art quads.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

#include <cstdint>

class CIGrMaterial;

constexpr uint32_t CONV_WHITE = 0xFFFFFFFFu;

// A text control child: white, format flags 0x10, no mouse input.
FrameId ConvCreateText(FrameId parent, uint32_t styles, int32_t childCode, int32_t style, int32_t zOrder);
void ConvSetTextColor(FrameId text, uint32_t color);
// Message 52: answers the size.
void ConvAnswerSize(FrameParam p1, Vec2 size);
// Adds one quad of the material and releases the caller's reference.
void ConvAddMaterial(FrameId frame, CIGrMaterial* material, Vec2 materialSize, const RectF& rect, uint32_t color,
                     uint32_t layer, const float* params = nullptr);
// The textured material of an archive file, one reference for the caller.
CIGrMaterial* ConvArtMaterial(uint32_t fileId);
