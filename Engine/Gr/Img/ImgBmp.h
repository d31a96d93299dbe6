#pragma once
// BMP files: 8-bit paletted (uncompressed or RLE8), 16, 24 and 32 bits and
// bit-field files read into one level; written uncompressed, with bit
// fields or RLE8.

#include "Engine/Gr/Img/ImgPicture.h"

constexpr uint32_t IMG_BMP_HEADERS = 54;  // file header and 40-byte info header
constexpr uint32_t IMG_BMP_PALETTE_BYTES = 1024;

uint32_t ImgBmpDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits);
