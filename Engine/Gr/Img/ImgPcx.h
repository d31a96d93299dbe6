#pragma once
// PCX files (version 5, run-length encoded, one grey or three colour
// planes of 8 bits) and DCX files, whose pages are the levels of one image.

#include "Engine/Gr/Img/ImgPicture.h"

constexpr uint32_t IMG_PCX_HEADER = 128;
constexpr uint32_t IMG_DCX_MAGIC = 987654321;
constexpr uint32_t IMG_DCX_MAX_PAGES = 1024;

uint32_t ImgPcxDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits);
uint32_t ImgDcxDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits);
