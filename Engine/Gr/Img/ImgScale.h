#pragma once
// Resampling of ARGB 8888 images with a four-tap cardinal cubic filter of a
// chosen sharpness (0.5 is Catmull-Rom). Edges wrap, so tiling textures
// stay seamless; halving power-of-two images takes a fast path.

#include "Engine/Gr/Img/ImgMem.h"

void ImgScale(uint8_t* dest, Coord2u destDims, const uint8_t* source, Coord2u sourceDims, float sharpness);
