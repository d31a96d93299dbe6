#pragma once
// TIFF files of one 32-bit float sample per pixel (little-endian,
// uncompressed, in strips), and raw dumps of one level.

#include "Engine/Gr/Img/ImgPicture.h"

constexpr uint32_t IMG_TIFF_HEADER = 146;  // header, directory, then the samples

uint32_t ImgTiffDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                       int32_t platform, ImgBits bits);
