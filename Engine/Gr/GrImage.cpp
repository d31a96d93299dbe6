/*
 * Wraps the image library for the graphics layer: most functions here turn a caller's level limit
 * into a real level count, check some arguments, and hand the work to the converters, scalers and
 * codecs. An image is a table of level pointers; those allocated or decoded here share one memory
 * category and go back through GrImageFree. Saving builds on encoding, which finishes in memory
 * before the file is opened. The 8-bit rectangle copy moves its pixels itself.
 */
#include "Engine/Gr/GrImage.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/Img/ImgAdjust.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFlip.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgNormalMap.h"
#include "Engine/Gr/Img/ImgScale.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t FILE_FLAG_TWO_LEVELS = 0x1;
constexpr uint32_t FILE_FLAG_ONE_LEVEL = 0x4;
constexpr uint32_t KEY_FLAG_HIGH_RES_LEVELS = 0x200;

std::u16string FormatName(uint32_t format) {
    const wchar* name = ImgFmtGetName(format);
    return name ? std::u16string(name) : std::u16string(u"?");
}

// Turns a caller's limit into the count to process. For 8 x 4 ARGB 8888 the chain has 4 levels: a
// limit of 0 gives 4, 2 gives 2 and 9 gives 4.
uint32_t CountedLevels(uint32_t format, Coord2u dims, uint32_t maxLevels) {
    const uint32_t full = ImgCalcFmtLevels(format, dims);
    return maxLevels && maxLevels < full ? maxLevels : full;
}

void AssertNotPaletted(uint32_t format) {
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "(ImgFmtClassify(format) & IMG_FMT_PALETTED) == 0");
}

void AssertFormat(uint32_t format) {
    ASSERTMSG(format < GR_FORMATS, "(format >= 0) && (format < GR_FORMATS)");
}

}  // namespace

// levels reaches the allocator as given, not cut by CountedLevels; the result is released with
// GrImageFree.
ImgBits GrImageAlloc(uint32_t format, Coord2u dims, uint32_t levels) {
    return ImgMemAlloc(format, dims, levels, IMG_MEM_CATEGORY);
}

void GrImageFree(ImgBits bits) {
    ImgMemFree(bits);
}

uint32_t GrImageCalcLevels(uint32_t format, Coord2u dims) {
    return ImgCalcFmtLevels(format, dims);
}

uint64_t GrImageCalcBytes(uint32_t format, Coord2u dims, uint32_t maxLevels) {
    const uint32_t levels = CountedLevels(format, dims, maxLevels);
    uint64_t bytes = 0;
    for (uint32_t level = 0; level < levels; ++level)
        bytes += ImgCalcFmtLevelSize(format, dims, level);
    return bytes;
}

bool GrImageBlt(uint8_t* const* destBits, uint32_t destFormat, const uint8_t* const* sourceBits,
                uint32_t sourceFormat, Coord2u dims, uint32_t maxLevels, uint32_t flags) {
    AssertNotPaletted(destFormat);
    AssertNotPaletted(sourceFormat);
    uint32_t passes = 0;
    // The count follows the source format's chain, so destBits must hold a pointer for each of
    // those levels. An 8 x 8 DXT1 source has two, so a limit of 0 converts two even if the
    // destination format has a longer chain.
    const bool copied = ImgBltLevels(destBits, destFormat, nullptr, sourceBits, sourceFormat, nullptr, dims,
                                     CountedLevels(sourceFormat, dims, maxLevels), flags, &passes);
    // The macro expands with this line as its place, so warnings for different callers of
    // GrImageBlt share one place in the log.
    GR_WARN_IF_INDIRECT_BLIT(passes, u"GrImageBlt()", destFormat, sourceFormat, flags);
    return copied;
}

void GrImageGenerateMips(ImgBits bits, uint32_t format, Coord2u dims, uint32_t levelsProvided, uint32_t levels) {
    AssertFormat(format);
    ASSERTMSG(levelsProvided, "levelsProvided");
    // Must come before the comparison: a limit of 0 would otherwise look already reached and
    // nothing would be generated.
    levels = CountedLevels(format, dims, levels);
    if (levelsProvided >= levels)
        return;
    ImgMipGenerateLevels(bits, format, dims, nullptr, levelsProvided, levels);
}

void GrImageGenerateMips(ImgBits bits, uint32_t format, uint32_t width, uint32_t height, uint32_t levelsProvided,
                         uint32_t levels, float filter) {
    AssertFormat(format);
    ASSERTMSG(levelsProvided, "levelsProvided");
    const Coord2u dims{width, height};
    levels = CountedLevels(format, dims, levels);
    if (levelsProvided >= levels)
        return;
    const auto levelDims = [&](uint32_t level) {
        return Coord2u{std::max(width >> level, 1u), std::max(height >> level, 1u)};
    };
    // Scaling works on ARGB 8888. In that format work is the caller's own table and levels are
    // written in place; otherwise it is a temporary that starts with the provided levels
    // converted.
    ImgBits work = bits;
    if (format != GR_FORMAT_ARGB_8888) {
        work = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, levels);
        ImgBltLevels(work, GR_FORMAT_ARGB_8888, nullptr, bits, format, nullptr, dims, levelsProvided, 0);
    }
    // Must run upwards, since level - 1 may itself have been made in the previous round.
    for (uint32_t level = levelsProvided; level < levels; ++level)
        ImgScale(work[level], levelDims(level), work[level - 1], levelDims(level - 1), filter);
    // Just the new levels are converted back, so the provided ones keep their exact bytes.
    // Offsetting both tables makes the first new level the top of the blit, hence its size: with 2
    // provided of a 4 x 4 image, one level of 1 x 1 is converted. The test also keeps the caller's
    // own image from being freed.
    if (work != bits) {
        ImgBltLevels(bits + levelsProvided, format, nullptr, work + levelsProvided, GR_FORMAT_ARGB_8888, nullptr,
                     levelDims(levelsProvided), levels - levelsProvided, 0);
        GrImageFree(work);
    }
}

void GrImageNormalMap(const ImgBits source, ImgBits dest, uint32_t sourceFormat, uint32_t destFormat, Coord2u dims,
                      uint32_t levels, float scale) {
    ImgNormalMapBuild(source, dest, sourceFormat, destFormat, dims, levels, scale);
}

bool GrImageAdjustColors(ImgBits bits, uint32_t format, Coord2u dims, uint32_t maxLevels, float brightness,
                         float contrast, float hue, float saturation, float value) {
    AssertFormat(format);
    ImgColorMatrix matrix;
    ImgAdjMatrixInit(&matrix, brightness, contrast, hue, saturation, value);
    return ImgAdjust(bits, format, dims, CountedLevels(format, dims, maxLevels), &matrix);
}

bool GrImageFlip(ImgBits bits, uint32_t format, Coord2u dims, uint32_t maxLevels, uint32_t flags) {
    AssertFormat(format);
    return ImgFlip(reinterpret_cast<void* const*>(bits), format, dims.x, dims.y, CountedLevels(format, dims, maxLevels),
                   (flags & 1) != 0, (flags & 2) != 0);
}

uint32_t GrImageEncode(ImgByteArray* buffer, const wchar* name, const ImgBits bits, uint32_t format, Coord2u dims,
                       uint32_t maxLevels, int32_t platform, uint32_t flags) {
    ASSERTMSG(buffer, "fileData");
    AssertNotPaletted(format);
    return GrImageEncodeByExtension(name, buffer, bits, format, dims, CountedLevels(format, dims, maxLevels),
                                    platform, flags);
}

uint32_t GrImageDecodeDefault(uint32_t bytes, const void* data, ImgBits* bits, uint32_t* format, Coord2u* dims,
                              uint32_t* levels) {
    return GrImageDecode(bytes, data, bits, format, dims, levels, IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0);
}

uint32_t GrImageSave(const wchar* path, const ImgBits bits, uint32_t format, Coord2u dims, uint32_t maxLevels,
                     int32_t platform, uint32_t flags) {
    AssertNotPaletted(format);
    ImgByteArray encoded;
    // Encoding comes before the open, so a name without an encoder or an empty result leaves the
    // file at path alone.
    if (!GrImageEncode(&encoded, path, bits, format, dims, maxLevels, platform, flags) || !encoded.Count())
        return 0;
    uint32_t error = 0;
    File::CFileHandle* file = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    if (!file) {
        LogPrintf(LOG_ERROR, "Image: \"%s\" could not be opened for writing (%u)", GrTexDisplayName(path).c_str(),
                  error);
        return 0;
    }
    FileWrite(file, encoded.Ptr(), encoded.Count(), 0);
    // The write runs in the background: reading the contents back waits
    // for it and tells what reached the file.
    uint32_t written = 0;
    // The data is released at once because just its size matters. The handle must stay open until
    // then, and a size other than the encoded one gives 0.
    FileReleaseData(file, FileReadAll(file, &written));
    HandleRelease(file);
    return written == encoded.Count() ? 1 : 0;
}

uint32_t GrImageFileLevelCount(uint32_t keyFlags, uint32_t fileFlags, Coord2u dims, uint32_t format, bool highRes) {
    // Tested first so that it wins when both flags are set: file flags 0x5 give one level.
    if (fileFlags & FILE_FLAG_ONE_LEVEL)
        return 1;
    if (fileFlags & FILE_FLAG_TWO_LEVELS)
        return highRes && (keyFlags & KEY_FLAG_HIGH_RES_LEVELS) ? 2 : 1;
    return ImgCalcFmtLevels(format, dims);
}

uint32_t GrImageNeedsSwap(int32_t target, uint32_t format) {
    return ImgPlatformIsBigEndian(target) && !(ImgFmtClassify(format) & IMG_FMT_COMPRESSED) ? 1 : 0;
}

std::u16string GrNoDirectBlitterText(const wchar* caller, uint32_t destFormat, uint32_t sourceFormat, uint32_t flags) {
    std::u16string text = caller ? caller : u"";
    text += u": No direct blitter for conversion from " + FormatName(sourceFormat) + u" to " + FormatName(destFormat);
    // The order of these tests fixes the order of the suffixes, which is not that of the bits:
    // flags 0x7 give blending, then rgb (0x4), then alpha (0x2).
    if (flags & GR_BLT_BLEND)
        text += u" (blending)";
    if (flags & GR_BLT_PRESERVE_DEST_RGB)
        text += u" (preserve rgb)";
    if (flags & GR_BLT_PRESERVE_DEST_ALPHA)
        text += u" (preserve alpha)";
    return text;
}

void GrWarnNoDirectBlitter(const char* file, unsigned line, const wchar* caller, uint32_t destFormat,
                           uint32_t sourceFormat, uint32_t flags) {
    LogPrintfAt(LOG_DEBUG, file, line, u"%s", GrNoDirectBlitterText(caller, destFormat, sourceFormat, flags).c_str());
}

void GrImageCopyRect8(ImgBits destBits, Coord2u destDims, Rect2u destRect, const ImgBits sourceBits,
                      Coord2u sourceDims, Rect2u sourceRect) {
    ASSERTMSG(destBits, "destBits");
    ASSERTMSG(destBits[0], "destBits[0]");
    ASSERTMSG(sourceBits, "sourceBits");
    ASSERTMSG(sourceBits[0], "sourceBits[0]");
    ASSERTMSG(destDims.x && destDims.y && sourceDims.x && sourceDims.y,
              "destDims.x && destDims.y && sourceDims.x && sourceDims.y");
    uint8_t* dest = destBits[0];
    const uint8_t* source = sourceBits[0];
    // The ends lie one past the last byte. Equal addresses pass the check, so one image may begin
    // right where the other stops; memcpy below relies on the two being apart.
    const uint8_t* destEnd = dest + static_cast<size_t>(destDims.x) * destDims.y;
    const uint8_t* sourceEnd = source + static_cast<size_t>(sourceDims.x) * sourceDims.y;
    ASSERTMSG(destEnd <= source || sourceEnd <= dest, "destEnd < *sourceBits || sourceEnd < *destBits");
    // Just the far edges are cut. A near edge outside the image then fails the next checks: x from
    // 4 to 9 in an image 4 wide becomes 4 to 4, which is empty.
    destRect.x1 = std::min(destRect.x1, destDims.x);
    destRect.y1 = std::min(destRect.y1, destDims.y);
    sourceRect.x1 = std::min(sourceRect.x1, sourceDims.x);
    sourceRect.y1 = std::min(sourceRect.y1, sourceDims.y);
    ASSERTMSG(destRect.x1 > destRect.x0 && destRect.y1 > destRect.y0,
              "dstRect.x1 - dstRect.x0 > 0 && dstRect.y1 - dstRect.y0 > 0");
    ASSERTMSG(sourceRect.x1 > sourceRect.x0 && sourceRect.y1 > sourceRect.y0,
              "srcRect.x1 - srcRect.x0 > 0 && srcRect.y1 - srcRect.y0 > 0");
    // The subtractions are unsigned and rely on the checks above. A destination rectangle from (6,
    // 2) to (12, 9) in an 8 x 4 image is cut to 2 x 2, so a 3 x 3 source rectangle gives 2 x 2
    // bytes.
    const uint32_t width = std::min(destRect.x1 - destRect.x0, sourceRect.x1 - sourceRect.x0);
    const uint32_t height = std::min(destRect.y1 - destRect.y0, sourceRect.y1 - sourceRect.y0);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(dest + static_cast<size_t>(destRect.y0 + row) * destDims.x + destRect.x0,
                    source + static_cast<size_t>(sourceRect.y0 + row) * sourceDims.x + sourceRect.x0, width);
}
