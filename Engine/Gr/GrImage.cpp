#include "Engine/Gr/GrImage.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"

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
