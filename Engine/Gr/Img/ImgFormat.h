#pragma once
// Image formats (32, numbered as the image library numbers them; 32 is also
// "no format") with their class flags, bits per pixel and names, and the
// converting blit of a rectangle between packed formats that read-backs use.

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

// 0 for a format out of range.
uint32_t ImgFmtClassify(uint32_t format);
uint32_t ImgFmtBitsPerPixel(uint32_t format);
// "?" for a format out of range.
const char* ImgFmtName(uint32_t format);

// Converts width x height pixels from the source format into the
// destination format (rows from the top, the given pitches). Both must be
// packed colour formats whose fields lie in the low 32 bits; returns the
// converter steps (1), or 0 when the formats cannot be converted.
uint32_t ImgBltRect(uint32_t dstFormat, void* dst, uint32_t dstPitch, uint32_t srcFormat, const void* src,
                    uint32_t srcPitch, uint32_t width, uint32_t height);
