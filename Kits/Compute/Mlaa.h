#pragma once
// Morphological anti-aliasing on 32-bit pixels (8-bit channels in the low
// 24 bits): the discontinuity marks and the blend along marked runs.

#include "Core/Basics/Types.h"

constexpr uint32_t MLAA_COMPARE_MASK = 0x80C080;
constexpr uint32_t MLAA_RIGHT_DIFFERS = 0x40000000;
constexpr uint32_t MLAA_BELOW_DIFFERS = 0x80000000;

// dest = the colour with bit 30 when the right neighbour differs and bit
// 31 when the one below does (the last column and row compare with
// themselves).
void MlaaColorDifferences(uint32_t width, uint32_t height, uint32_t pitch, const uint32_t* source, uint32_t* dest);
// Both differ 0xFF, only the right 0xFF00, only below 0xFF0000, else the
// source pixel.
void MlaaVisualizeColorDifferences(uint32_t width, uint32_t height, uint32_t pitch, const uint32_t* source,
                                   uint32_t* dest);
// One line (line = 2 x thread + evenOdd, done while below resy) of resx
// pixels stepx apart, lines stepy apart: each run of pixels with the bit fc
// set is blended with the next line by the area under the edge that its
// ends' shapes give; fb0 is the marked image, fbi the one written.
void MlaaLine(uint32_t thread, const uint32_t* fb0, uint32_t* fbi, uint32_t stepx, uint32_t stepy, uint32_t resx,
              uint32_t resy, uint32_t fc, uint32_t evenOdd);
// The whole pass over every line of one direction.
void Mlaa(uint32_t width, uint32_t height, const uint32_t* fb0, uint32_t* fbi, uint32_t stepx, uint32_t stepy,
          uint32_t resx, uint32_t resy, uint32_t fc, uint32_t evenOdd);
