#pragma once
// PSD files: the flattened composite image (grey or RGB with an optional
// alpha channel, 8 bits, raw or PackBits) read into one level; written
// flattened and uncompressed.

#include "Engine/Gr/Img/ImgPicture.h"

constexpr uint32_t IMG_PSD_HEADER = 26;

// 1 on success; 0 for rows whose packets do not make exactly one row.
uint32_t ImgPsdDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits);
