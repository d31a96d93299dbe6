#pragma once
// The graphics layer's image functions over the image library: the level
// count a texture file is loaded with, whether a target platform's writers
// swap a format's bytes, and the developer warning of a converting blit that
// needed two passes.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <string>

// Images in image memory, category 39: a maxLevels of 0 counts the whole
// chain of the format and size, another value the smaller of it and the
// chain.
ImgBits GrImageAlloc(uint32_t format, Coord2u dims, uint32_t levels);
void GrImageFree(ImgBits bits);
uint32_t GrImageCalcLevels(uint32_t format, Coord2u dims);
// The bytes of the counted levels.
uint64_t GrImageCalcBytes(uint32_t format, Coord2u dims, uint32_t maxLevels);
// Converts or copies the counted levels by the image library's converters
// and blit flags; warns when the conversion needed more than one pass.
bool GrImageBlt(uint8_t* const* destBits, uint32_t destFormat, const uint8_t* const* sourceBits,
                uint32_t sourceFormat, Coord2u dims, uint32_t maxLevels, uint32_t flags);
// Fills the levels after the provided ones up to levels (0: the whole
// chain); nothing when the provided ones already reach it.
void GrImageGenerateMips(ImgBits bits, uint32_t format, Coord2u dims, uint32_t levelsProvided, uint32_t levels);
// The same by scaling: level i from level i - 1 with the filter's
// sharpness, through a temporary ARGB 8888 image (category 39) for another
// format.
void GrImageGenerateMips(ImgBits bits, uint32_t format, uint32_t width, uint32_t height, uint32_t levelsProvided,
                         uint32_t levels, float filter);
// A normal map of an L 8 height image in a 32-bit image, scale being the
// bump strength (powers-of-two sizes).
void GrImageNormalMap(const ImgBits source, ImgBits dest, uint32_t sourceFormat, uint32_t destFormat, Coord2u dims,
                      uint32_t levels, float scale);
// The image library's colour adjustment of the five values over the
// counted levels; false for a format it cannot adjust.
bool GrImageAdjustColors(ImgBits bits, uint32_t format, Coord2u dims, uint32_t maxLevels, float brightness,
                         float contrast, float hue, float saturation, float value);
// Flips the counted levels in place: flag 0x1 horizontally, 0x2 vertically.
bool GrImageFlip(ImgBits bits, uint32_t format, Coord2u dims, uint32_t maxLevels, uint32_t flags);
// Encodes the counted levels into buffer by the encoder of the name's
// extension, with the encoder's platform and flags; 0 when none encodes.
uint32_t GrImageEncode(ImgByteArray* buffer, const wchar* name, const ImgBits bits, uint32_t format, Coord2u dims,
                       uint32_t maxLevels, int32_t platform, uint32_t flags);

// Decodes an image file in memory into image memory of category 39, read
// for this platform with no options; 0 when it does not decode.
uint32_t GrImageDecodeDefault(uint32_t bytes, const void* data, ImgBits* bits, uint32_t* format, Coord2u* dims,
                              uint32_t* levels);
// Encodes the counted levels as GrImageEncode does and writes them to path;
// 1 only when the whole file was written.
uint32_t GrImageSave(const wchar* path, const ImgBits bits, uint32_t format, Coord2u dims, uint32_t maxLevels,
                     int32_t platform, uint32_t flags);

// The level count of a file's image when the file names none: one for file
// flag 0x4; for file flag 0x1, two when highRes is set and key flag 0x200 is
// set, else one; otherwise the full chain of the format and size.
uint32_t GrImageFileLevelCount(uint32_t keyFlags, uint32_t fileFlags, Coord2u dims, uint32_t format, bool highRes);

// Whether the image writers of a target platform byte-swap the format's
// units: targets 4 and 5, formats that are not compressed.
uint32_t GrImageNeedsSwap(int32_t target, uint32_t format);

// Copies a rectangle between the top levels of two one-byte-per-pixel
// images (rows are width bytes apart). Each rectangle is clamped to its
// image and must stay non-empty; min(widths) bytes of min(heights) rows are
// copied, row r of the source rectangle to row r of the destination. The
// two images must not overlap.
void GrImageCopyRect8(ImgBits destBits, Coord2u destDims, Rect2u destRect, const ImgBits sourceBits,
                      Coord2u sourceDims, Rect2u sourceRect);

// The text of the warning about a blit without a direct converter: the
// caller, the source and destination format names and the flag suffixes
// (blending 0x1, preserve rgb 0x4, preserve alpha 0x2).
std::u16string GrNoDirectBlitterText(const wchar* caller, uint32_t destFormat, uint32_t sourceFormat, uint32_t flags);
// The warning itself, a debug line from the caller's place (a place repeats
// its line at most once in the log's repeat window). The blit is unaffected.
void GrWarnNoDirectBlitter(const char* file, unsigned line, const wchar* caller, uint32_t destFormat,
                           uint32_t sourceFormat, uint32_t flags);
// Warns when a blit reported more than one converter pass.
#define GR_WARN_IF_INDIRECT_BLIT(passes, caller, destFormat, sourceFormat, flags)                     \
    do {                                                                                              \
        if ((passes) > 1)                                                                             \
            GrWarnNoDirectBlitter(__FILE__, __LINE__, caller, destFormat, sourceFormat, flags);      \
    } while (0)
