#pragma once
// Image formats: 32 ids (32 is also "no format") with their class flags,
// bit counts, channel layout, block size and display names; the lookup of a
// format by channel masks and the conversion of one packed pixel between two
// formats. Pure lookups over constant tables, callable from any thread.

#include "Core/Basics/Types.h"

enum EGrFormat : uint32_t {
    GR_FORMAT_ARGB_16161616F = 0,
    GR_FORMAT_ARGB_2101010 = 1,
    GR_FORMAT_ARGB_8888 = 2,
    GR_FORMAT_XRGB_8888 = 3,
    GR_FORMAT_ARGB_4444 = 4,
    GR_FORMAT_ARGB_1555 = 5,
    GR_FORMAT_RGB_888 = 6,
    GR_FORMAT_RGB_565 = 7,
    GR_FORMAT_RGB_555 = 8,
    GR_FORMAT_RG_1616 = 9,
    GR_FORMAT_RG_1616F = 10,
    GR_FORMAT_RG_3232F = 11,
    GR_FORMAT_R_16F = 12,
    GR_FORMAT_R_32F = 13,
    GR_FORMAT_AL_88 = 14,
    GR_FORMAT_AL_44 = 15,
    GR_FORMAT_AL_8 = 16,
    GR_FORMAT_L_8 = 17,
    GR_FORMAT_A_8 = 18,
    GR_FORMAT_P_8 = 19,
    GR_FORMAT_VU_88 = 20,
    GR_FORMAT_DXT1 = 21,
    GR_FORMAT_DXT2 = 22,
    GR_FORMAT_DXT3 = 23,
    GR_FORMAT_DXT4 = 24,
    GR_FORMAT_DXT5 = 25,
    GR_FORMAT_DXTA = 26,
    GR_FORMAT_DXTL = 27,
    GR_FORMAT_DXTN = 28,
    GR_FORMAT_3DC = 29,
    GR_FORMAT_D24 = 30,
    GR_FORMAT_SHADOWMAP = 31,
    GR_FORMATS = 32,
};

constexpr uint32_t IMG_FMT_COMPRESSED = 0x1;
constexpr uint32_t IMG_FMT_PACKED_COLOR = 0x2;
constexpr uint32_t IMG_FMT_PACKED_LUMINANCE = 0x4;
constexpr uint32_t IMG_FMT_PALETTED = 0x8;
constexpr uint32_t IMG_FMT_COLOR = 0x10;
constexpr uint32_t IMG_FMT_ALPHA = 0x20;
constexpr uint32_t IMG_FMT_ALPHA_1BIT = 0x40;
constexpr uint32_t IMG_FMT_ALPHA_MULTI = 0x80;
constexpr uint32_t IMG_FMT_LUMINANCE = 0x100;
constexpr uint32_t IMG_FMT_NORMAL = 0x200;
constexpr uint32_t IMG_FMT_DUDV = 0x400;

constexpr uint32_t DXT_BLOCK_CX = 4;
constexpr uint32_t DXT_BLOCK_CY = 4;

// Dimensions and block sizes.
struct Coord2u {
    uint32_t x = 0;
    uint32_t y = 0;
    constexpr Coord2u() = default;
    constexpr Coord2u(uint32_t x_, uint32_t y_) : x(x_), y(y_) {}
    constexpr bool operator==(const Coord2u&) const = default;
};

// Channel masks in the order blue, green, red, alpha.
struct ImgFmtMasks {
    uint32_t mask[4] = {};
    constexpr bool operator==(const ImgFmtMasks&) const = default;
};

// Every function asserts that its format is below GR_FORMATS.
uint32_t ImgFmtClassify(uint32_t format);
uint32_t ImgFmtGetBitCount(uint32_t format);
uint32_t ImgFmtGetAlphaBits(uint32_t format);
uint32_t ImgFmtGetLuminanceBits(uint32_t format);
const wchar* ImgFmtGetName(uint32_t format);
// (4, 4) for the block formats, else (1, 1).
Coord2u ImgFmtGetBlockDims(uint32_t format);
// All zero for ids 0, 11 and 13, whose fields do not fit 32-bit masks.
ImgFmtMasks ImgFmtGetMasks(uint32_t format);
// The first packed colour format (luminance != 0: packed luminance) whose
// masks equal these; GR_FORMATS when none does.
uint32_t ImgFmtFindByMasks(const ImgFmtMasks& masks, uint32_t luminance);
// One packed pixel from the source to the destination format; both must be
// packed colour or packed luminance formats.
uint32_t ImgFmtConvertColor(uint32_t destFormat, uint32_t sourceFormat, uint32_t value);
// Left by count when it is positive, else right by -count.
inline uint32_t ImgShiftSigned(uint32_t value, int32_t count) {
    return count > 0 ? value << count : value >> -count;
}

