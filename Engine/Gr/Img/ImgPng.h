#pragma once
// PNG files: the header probe here, the pixels through the codec back end.

#include "Engine/Gr/Img/ImgPicture.h"

// One level of RGB 888 or ARGB 8888 (XRGB 8888 reads as ARGB); 1 on
// success.
uint32_t ImgPngDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits);
