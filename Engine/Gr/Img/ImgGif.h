#pragma once
// GIF files: the first image of a GIF87a or GIF89a file read through its
// colour table; written as GIF87a with a fixed 3-3-2 colour table.

#include "Engine/Gr/Img/ImgPicture.h"

constexpr uint32_t IMG_GIF_TABLE_OFFSET = 13;
constexpr uint32_t IMG_GIF_DESCRIPTOR_OFFSET = 781;
constexpr uint32_t IMG_GIF_DATA_OFFSET = 791;  // the code size, then the sub-blocks

uint32_t ImgGifDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits);
// The writer's colour of index i and the index of a colour.
void ImgGifPaletteColour(uint32_t index, uint8_t rgb[3]);
uint32_t ImgGifPaletteIndex(uint32_t red, uint32_t green, uint32_t blue);
