#pragma once
// Normal maps from height maps: every level of an L 8 image becomes the
// same level of a 32-bit image whose colour encodes the surface normal,
// the gradients taken by a 5 x 5 kernel that wraps at the edges.

#include "Engine/Gr/Img/ImgMem.h"

// Fills destination levels 0 .. levels - 1 (dims powers of two); scale is
// the bump strength.
void ImgNormalMapBuild(const ImgBits source, ImgBits dest, uint32_t srcFormat, uint32_t destFormat, Coord2u dims,
                       uint32_t levels, float scale);
