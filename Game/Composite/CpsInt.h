#pragma once
// Dye colours: a colour transform of five values (brightness, contrast, hue,
// saturation, lightness), its packed 5-byte form, and the transform as a 3x4
// affine colour matrix over 8-bit channels.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Img/ImgAdjust.h"

struct CompositeColor {
    float brightness;  // 0 unchanged
    float contrast;    // 1 unchanged
    float hue;         // radians
    float saturation;  // 1 unchanged
    float lightness;   // 1 unchanged
};

constexpr CompositeColor COMPOSITE_COLOR_NEUTRAL = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};

// Rows for the red, green and blue outputs; columns the input weights and
// the offset.
using CompositeColorMatrix = ImgColorMatrix;

void CompositeColorFromBytes(const uint8_t bytes[5], CompositeColor* out);
// The transform's matrix.
void CompositeColorMatrixBuild(const CompositeColor& color, CompositeColorMatrix* out);
// m becomes s applied after m.
void CompositeMatrixConcat(CompositeColorMatrix* m, const CompositeColorMatrix& s);
// One RGB triple through the transform, clamped to 0..255 and truncated.
void CompositeTransformColor(uint8_t out[3], const uint8_t in[3], const CompositeColor& color);
