#pragma once
// DDS files: the streaming reader (plain images with mip chains, cube maps
// with all six faces, volume files), the whole-buffer header parser and the
// writer of a plain image with its chain. The program keeps four usage
// flags (0x4, 0x8, 0x10, 0x20) in bits 24-27 of the header's flag word.

#include "Engine/Gr/Img/ImgDecode.h"

constexpr uint32_t IMG_DDS_HEADER_BYTES = 128;  // magic and header
constexpr uint32_t IMG_DDS_FOURCC_ATI2 = 0x32495441;

void ImgDdsDecodeInit(ImgDecoder* decoder);
uint32_t ImgDdsDecode(ImgDecoder* decoder);
void ImgDdsDecodeDestroy(ImgDecoder* decoder);

// 1 for a valid DDS header in the buffer (type, format, dims, depth and the
// level count that the file holds); imageFlags (may be null) gains the
// header's usage flags.
uint32_t ImgDdsParseHeader(const void* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* depth,
                           uint32_t* levels, uint32_t* type, uint32_t* imageFlags, uint32_t fileSize,
                           int32_t platform);
uint32_t ImgDdsEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t platform, uint32_t imageFlags);
// Byte-swaps the 31 words of a header (the 124 bytes after the magic).
void ImgDdsSwapHeader(uint32_t* header);
