#pragma once
// TGA files: true-colour and grey images, uncompressed or run-length
// encoded, with the 2.0 footer; read into one level, written run-length
// encoded whenever that is smaller.

#include "Engine/Gr/Img/ImgPicture.h"

constexpr uint32_t IMG_TGA_HEADER = 18;
constexpr uint32_t IMG_TGA_FOOTER = 26;

uint32_t ImgTgaDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits);
