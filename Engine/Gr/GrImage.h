#pragma once
// The graphics layer's image functions over the image library: the level
// count a texture file is loaded with, whether a target platform's writers
// swap a format's bytes, and the developer warning of a converting blit that
// needed two passes.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <string>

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
