#include "Engine/Gr/GrImage.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"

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

}  // namespace

uint32_t GrImageFileLevelCount(uint32_t keyFlags, uint32_t fileFlags, Coord2u dims, uint32_t format, bool highRes) {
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
    const uint8_t* destEnd = dest + static_cast<size_t>(destDims.x) * destDims.y;
    const uint8_t* sourceEnd = source + static_cast<size_t>(sourceDims.x) * sourceDims.y;
    ASSERTMSG(destEnd <= source || sourceEnd <= dest, "destEnd < *sourceBits || sourceEnd < *destBits");
    destRect.x1 = std::min(destRect.x1, destDims.x);
    destRect.y1 = std::min(destRect.y1, destDims.y);
    sourceRect.x1 = std::min(sourceRect.x1, sourceDims.x);
    sourceRect.y1 = std::min(sourceRect.y1, sourceDims.y);
    ASSERTMSG(destRect.x1 > destRect.x0 && destRect.y1 > destRect.y0,
              "dstRect.x1 - dstRect.x0 > 0 && dstRect.y1 - dstRect.y0 > 0");
    ASSERTMSG(sourceRect.x1 > sourceRect.x0 && sourceRect.y1 > sourceRect.y0,
              "srcRect.x1 - srcRect.x0 > 0 && srcRect.y1 - srcRect.y0 > 0");
    const uint32_t width = std::min(destRect.x1 - destRect.x0, sourceRect.x1 - sourceRect.x0);
    const uint32_t height = std::min(destRect.y1 - destRect.y0, sourceRect.y1 - sourceRect.y0);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(dest + static_cast<size_t>(destRect.y0 + row) * destDims.x + destRect.x0,
                    source + static_cast<size_t>(sourceRect.y0 + row) * sourceDims.x + sourceRect.x0, width);
}
