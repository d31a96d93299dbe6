#pragma once
// The codec of one 4x4 block of the block formats (DXT1 .. DXTN, 3Dc).
// Pixels are 16 ARGB words (blue in bits 0-7, alpha 24-31), row by row.
// Blocks are little-endian byte images; an alpha half comes first.

#include "Core/Basics/Types.h"

// Colour half: two RGB565 end points, then 2-bit indices (pixel i at bit 2i).
struct DxtColorBlock {
    uint16_t color0;
    uint16_t color1;
    uint32_t indices;
};
static_assert(sizeof(DxtColorBlock) == 8);

// Explicit alpha half: pixel i's 4-bit alpha in bits 4i .. 4i+3.
struct DxtAlphaExplicitBlock {
    uint32_t low;
    uint32_t high;
};
static_assert(sizeof(DxtAlphaExplicitBlock) == 8);

// Interpolated alpha half: two end points, then 3-bit indices (pixel i at
// bit 3i of the 48-bit little-endian value).
struct DxtAlphaInterpBlock {
    uint8_t alpha0;
    uint8_t alpha1;
    uint8_t indices[6];
};
static_assert(sizeof(DxtAlphaInterpBlock) == 8);

enum EDxtAlphaEnc : uint32_t {
    DXT_ALPHA_1BIT = 1,
    DXT_ALPHA_EXPLICIT = 2,
    DXT_ALPHA_INTERP = 3,
};
enum EDxtColorEnc : uint32_t {
    DXT_COLOR_STRAIGHT = 0,
    DXT_COLOR_PREMULT = 1,
    DXT_COLOR_SCALED = 2,
    DXT_COLOR_NONE = 3,
};

constexpr uint32_t DXT_PIXELS = 16;

// Encodes a block into words (2 for the alpha half when alphaEnc is 2 or 3,
// then 2 for the colour half unless colorEnc is NONE). The pixels are
// working storage and change.
void ImgDxtEncodeBlock(uint32_t* words, uint32_t* count, uint32_t* pixels, uint32_t alphaEnc, uint32_t colorEnc);
void ImgDxtDecodeBlock(uint32_t* pixels, const void* block, uint32_t alphaEnc, uint32_t colorEnc);

// The colour half: with threshold T, pixels of alpha below T are
// transparent (index 3 of a three-colour block).
void ImgDxtEncodeColor(DxtColorBlock* block, const uint32_t* pixels, uint32_t threshold);
// The fast encoder: principal axis and projection, always four colours
// unless both end points are equal.
void ImgDxtEncodeColorFast(DxtColorBlock* block, const uint32_t* pixels);
// The colour half that best gives one RGB colour (0x00RRGGBB) everywhere.
void ImgDxtEncodeSolidColor(DxtColorBlock* block, uint32_t rgb, bool allowHalfway);
// The four palette colours of a colour half (alpha 0 in three-colour mode's
// entry 3, else 255).
void ImgDxtExpandPalette(uint32_t* palette, const DxtColorBlock& block);

void ImgDxtEncodeAlphaInterp(DxtAlphaInterpBlock* block, const uint32_t* pixels);
void ImgDxtEncodeAlphaExplicit(DxtAlphaExplicitBlock* block, const uint32_t* pixels);
void ImgDxtEncodeSolidAlpha(DxtAlphaInterpBlock* block, uint32_t alpha);
// The eight values of an interpolated alpha half.
void ImgDxtAlphaPalette(uint32_t* values, uint32_t alpha0, uint32_t alpha1);
// Writes the decoded alphas into the pixels' alpha bytes.
void ImgDxtDecodeAlphaInterp(uint32_t* pixels, const DxtAlphaInterpBlock* block);
uint64_t ImgDxtAlphaIndexBits(const DxtAlphaInterpBlock& block);

// Per format (ids 21 to 29): bytes per block and the codec modes (3Dc has
// two interpolated alpha halves, reported as INTERP and NONE).
struct DxtFormatModes {
    uint32_t blockBytes;
    uint32_t alphaEnc;
    uint32_t colorEnc;
};
bool ImgDxtGetModes(uint32_t format, DxtFormatModes* modes);
// A whole block of a format; 3Dc keeps green in its first half and red in
// its second.
void ImgDxtEncodeFormatBlock(uint32_t format, void* block, uint32_t* pixels);
void ImgDxtDecodeFormatBlock(uint32_t format, uint32_t* pixels, const void* block);
