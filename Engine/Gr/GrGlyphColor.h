#pragma once
// Glyph colour ramps and effect converters: a ramp maps a coverage value
// (block 0) or a coverage value over a neighbourhood ("shadow") level (blocks
// 1..16, blended over black) to a packed destination pixel for one text
// colour; a converter walks a coverage image and picks ramp entries per pixel
// for plain, bold, inverse, outlined and shadowed text.

#include "Core/Basics/Types.h"

constexpr uint32_t FONT_RAMP_NORMAL = 0;
constexpr uint32_t FONT_RAMP_BLENDED_BLACK = 256;
constexpr uint32_t FONT_RAMP_BLOCKS = 17;
constexpr uint32_t FONT_RAMP_ENTRIES = FONT_RAMP_BLOCKS * 256;
constexpr uint32_t FONT_RAMP_IDLE_LIMIT = 6000;

// Effect bits of the text flags.
constexpr uint32_t FONT_EFFECT_BOLD = 0x01;
constexpr uint32_t FONT_FLAG_MNEMONIC = 0x02;
constexpr uint32_t FONT_EFFECT_INVERSE = 0x04;
constexpr uint32_t FONT_EFFECT_OUTLINE = 0x08;
constexpr uint32_t FONT_EFFECT_SHADOW = 0x10;
constexpr uint32_t FONT_EFFECT_SHADOW_INV = 0x20;
constexpr uint32_t FONT_EFFECT_SHADOW_SOFT = 0x40;
constexpr uint32_t FONT_FLAG_STRIKE = 0x80;
constexpr uint32_t FONT_FLAG_UNDERLINE = 0x100;
constexpr uint32_t FONT_EFFECT_MASK = 0x7D;

// Packs an ARGB 8888 colour into a destination format.
using FontPackColorFn = uint32_t (*)(uint32_t format, uint32_t argb);
void FontPackColorSet(FontPackColorFn pack);
// The image library's packing (the one the text renderer installs).
uint32_t FontPackColorImg(uint32_t format, uint32_t argb);

// colour: ARGB 8888; t01 = t0 | t1 << 8, t23 = t2 | t3 << 8. The ramp's
// FONT_RAMP_ENTRIES entries, built and cached on first use of the key.
const uint32_t* FontColorRampGet(uint32_t format, uint32_t colour, uint16_t t01, uint16_t t23);
// All: frees every ramp; otherwise ages them and frees those idle too long.
void FontColorRampsRelease(uint32_t all);
uint32_t FontColorRampCount();

struct FontConvPoint {
    uint32_t x;
    uint32_t y;
};

// The converter's pixel loop: dest rows are pitch pixels apart.
using FontConvFn = void (*)(uint8_t* dest, uint32_t pitch, const uint8_t* src, FontConvPoint dims,
                            const uint32_t* ramp);
// The registered converter of the key, or null.
FontConvFn FontConvFind(uint32_t bytesPerPixel, uint32_t effects);

// Converts levelCount levels of an 8-bit coverage image of bandDims into a
// destination image (level pointer arrays) at destOffset.
void FontConvert(uint8_t* const* dest, FontConvPoint destOffset, uint32_t destWidth, const uint8_t* const* srcLevels,
                 FontConvPoint bandDims, uint32_t levelCount, uint32_t flags, const uint32_t* ramp,
                 uint32_t bytesPerPixel);
