/*
 * Turns the tracked phase, byte count, rate and files left into the splash's two lines, with the
 * embedded texts serving as printf formats where numbers are shown. Both functions write into the
 * caller's buffer.
 */
#include "Game/DownloadDialog/DlgTexts.h"

#include "Core/Basics/Str.h"
#include "Game/Content/Const.h"

#include <cstdio>

uint32_t DlgSplashStatusText(uint32_t phase, uint64_t bytes, uint32_t rate, char* out, uint32_t chars) {
    uint32_t text = DLG_TEXT_CONNECTING;
    switch (phase) {
        case 2: {
            const uint64_t k = bytes / 1024;
            const uint32_t r = (rate + 512) / 1024;
            if (k < 1000) {
                text = DLG_TEXT_DOWNLOADING_KB;
                snprintf(out, chars, ConstGetTextEmb(text), static_cast<uint32_t>(k), r);
            } else {
                // A megabyte here is 1000 KB and its decimal is cut, not rounded: 12345 KB gives
                // 12345 / 1000 = 12 and 12345 / 100 % 10 = 3, shown as 12.3.
                text = DLG_TEXT_DOWNLOADING_MB;
                snprintf(out, chars, ConstGetTextEmb(text), static_cast<uint32_t>(k / 1000),
                         static_cast<uint32_t>(k / 100 % 10), r);
            }
            return text;
        }
        case 3: text = DLG_TEXT_EXPANDING; break;
        case 4: text = DLG_TEXT_LOADING; break;
        case 5: text = DLG_TEXT_FAILED; break;
        default: break;
    }
    StrCopy(out, ConstGetTextEmb(text), chars);
    return text;
}

void DlgSplashFilesText(int32_t filesLeft, char* out, uint32_t chars) {
    if (filesLeft < 0) {
        // With a size of 0 there is no room even for the terminator.
        if (chars)
            out[0] = 0;
        return;
    }
    snprintf(out, chars, ConstGetTextEmb(filesLeft == 1 ? DLG_TEXT_FILE_LEFT : DLG_TEXT_FILES_LEFT),
             static_cast<uint32_t>(filesLeft));
}
