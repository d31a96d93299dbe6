#pragma once
// ATEX, the game's texture container: a signature carrying usage flags, a
// format code, the width and height, then one record per mip level. Block
// levels pack repeated blocks (transparent DXT1 blocks, uniform alpha and
// colour halves, mirrored terrain borders) as runs in a bit stream and keep
// the rest raw; the content tools' common-block runs are read as well.

#include "Engine/Gr/Img/ImgDecode.h"

constexpr uint32_t ATEX_SIGNATURE_ATEX = 0x58455441;
constexpr uint32_t ATEX_SIGNATURE_ATTX = 0x58545441;
constexpr uint32_t ATEX_SIGNATURE_ATEC = 0x43455441;
constexpr uint32_t ATEX_SIGNATURE_ATEP = 0x50455441;
constexpr uint32_t ATEX_SIGNATURE_ATET = 0x54455441;
constexpr uint32_t ATEX_SIGNATURE_ATEU = 0x55455441;
constexpr uint32_t SIGNATURE_FLAG_NO_AUTO_DOWNSIZE = 2;
constexpr uint32_t SIGNATURE_FLAG_HAND_AUTHORED_MIPS = 4;

constexpr uint32_t ATEX_LEVEL_TRANSPARENT_RUNS = 0x01;
constexpr uint32_t ATEX_LEVEL_ALPHA4_RUNS = 0x02;
constexpr uint32_t ATEX_LEVEL_ALPHA8_RUNS = 0x04;
constexpr uint32_t ATEX_LEVEL_COLOR_RUNS = 0x08;
constexpr uint32_t ATEX_LEVEL_TERRAIN_BORDERS = 0x10;
constexpr uint32_t ATEX_LEVEL_COMMON_BLOCKS = 0x200;
constexpr uint32_t TERRAIN_BORDERS = 0xC0000003;

bool ImgAtexIsSignature(uint32_t signature);
uint32_t ImgAtexFlagsFromSignature(uint32_t signature);
uint32_t ImgAtexSignatureFromFlags(uint32_t flags);
// The file's code of a format; 0 for ids without one (10, 19, 30, 31).
uint32_t ImgAtexFormatCode(uint32_t format);
// The format of a code; GR_FORMATS for an unknown one.
uint32_t ImgAtexFormatFromCode(uint32_t code);

void ImgAtexDecodeInit(ImgDecoder* decoder);
uint32_t ImgAtexDecode(ImgDecoder* decoder);
void ImgAtexDecodeDestroy(ImgDecoder* decoder);

uint32_t ImgAtexEncode(int32_t platform, uint32_t format, const ImgBits bits, Coord2u dims, uint32_t levels,
                       ImgByteArray* output, uint32_t usageFlags);
uint32_t ImgAtexWrite(int32_t platform, uint32_t signature, uint32_t format, const ImgBits bits, Coord2u dims,
                      uint32_t levels, ImgByteArray* output);
