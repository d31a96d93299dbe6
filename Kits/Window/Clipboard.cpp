/*
 * Stores and fetches UTF-16 text, choosing on each call between SDL's clipboard, reached through
 * UTF-8, and a copy held by this process. The choice follows whether SDL video is running at that
 * moment, so text put in one store is not found through the other. The local copy, its length and
 * its exit handler's flag share one lock. Reading appends to the caller's array and ends it with a
 * terminator on either path.
 */
#include "Kits/Window/Clipboard.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// The clipboard of this process, used while no video runs.
constinit CriticalSection s_localLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
wchar* s_localText;  // with its terminator; null while empty
uint32_t s_localChars;
bool s_localFreeRegistered;

// Runs at exit. Pointer and count are cleared with the block, so a later read finds an empty
// clipboard instead of freed memory.
void LocalFree() {
    CCritSectLock lock(&s_localLock);
    MemFree(s_localText);
    s_localText = nullptr;
    s_localChars = 0;
}

bool SystemClipboard() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

constexpr uint32_t REPLACEMENT = 0xFFFD;

// UTF-16 to UTF-8 with surrogate pairs joined; a lone surrogate becomes
// U+FFFD. Returns a block from arena 2 that the caller frees.
char* Utf16ToUtf8(const wchar* text) {
    const uint32_t units = StrLen(text);
    // Three bytes per unit cover the worst case, such as U+4E2D, so one pass suffices; the extra
    // byte is the terminator.
    char* out = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, units * 3 + 1, MEM_CATEGORY_STRING));
    char* p = out;
    for (uint32_t i = 0; i < units; ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // For U+1F600 the units are D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000
            // gives 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = REPLACEMENT;
        }
        if (cp < 0x80) {
            *p++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (cp >> 12));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // A pair took two units and takes four bytes: within 3 per unit.
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    *p = 0;
    return out;
}

// Decodes UTF-8 into UTF-16 units, at most maxUnits; malformed sequences
// become U+FFFD. A pair is never split.
void Utf8ToUtf16(const char* text, uint32_t maxUnits, TFArray<wchar>* out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    uint32_t units = 0;
    while (*p && units < maxUnits) {
        uint32_t cp = *p;
        uint32_t extra = 0;
        // The smallest code point that needs this many bytes; an overlong form such as C0 80
        // decodes to 0, below 0x80, and is replaced.
        uint32_t min = 0;
        if (cp < 0x80) {
            extra = 0;
        } else if ((cp & 0xE0) == 0xC0) {
            extra = 1, cp &= 0x1F, min = 0x80;
        } else if ((cp & 0xF0) == 0xE0) {
            extra = 2, cp &= 0x0F, min = 0x800;
        } else if ((cp & 0xF8) == 0xF0) {
            extra = 3, cp &= 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or one like FF uses up just itself, so decoding resumes at
            // the next byte.
            extra = 0, cp = REPLACEMENT;
        }
        ++p;
        uint32_t taken = 0;
        // Stops at the first byte that is no continuation and leaves it for the next round. The
        // terminating 0 is such a byte, so a cut-off sequence cannot run past the end.
        while (taken < extra && (*p & 0xC0) == 0x80) {
            cp = (cp << 6) | (*p++ & 0x3F);
            ++taken;
        }
        if (taken < extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = REPLACEMENT;
        if (cp >= 0x10000) {
            // With one unit of room left the text ends here, one unit short of the maximum.
            if (units + 2 > maxUnits)
                break;
            const wchar pair[2] = {static_cast<wchar>(0xD800 + ((cp - 0x10000) >> 10)),
                                   static_cast<wchar>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
            out->AddArray(pair, 2);
            units += 2;
        } else {
            const wchar unit = static_cast<wchar>(cp);
            out->AddArray(&unit, 1);
            ++units;
        }
    }
}

}  // namespace

bool ClipboardSetText(const wchar* text) {
    ASSERTMSG(text, "text");
    if (!text)
        return false;
    if (SystemClipboard()) {
        char* utf8 = Utf16ToUtf8(text);
        const bool result = SDL_SetClipboardText(utf8) == 0;
        MemFree(utf8);
        return result;
    }

    const uint32_t bytes = StrBytes(text);
    wchar* copy = static_cast<wchar*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_STRING));
    MemCopy(copy, text, bytes);
    CCritSectLock lock(&s_localLock);
    // Checked under the lock, so the handler is registered once however many texts are stored.
    if (!s_localFreeRegistered) {
        s_localFreeRegistered = true;
        atexit(LocalFree);
    }
    MemFree(s_localText);
    s_localText = copy;
    // The count leaves out the terminator: ten characters take 22 bytes and give 10.
    s_localChars = bytes / sizeof(wchar) - 1;
    return true;
}

void ClipboardGetText(uint32_t maxChars, TFArray<wchar>* text) {
    ASSERTMSG(maxChars, "maxChars");
    ASSERTMSG(text, "text");
    ASSERTMSG(!text->Count(), "!text->Count()");
    if (!text)
        return;
    // Keeps room for the terminator, so 5 allows four units; 0 stays 0 instead of wrapping round
    // to the largest count.
    const uint32_t limit = maxChars ? maxChars - 1 : 0;

    if (SystemClipboard()) {
        if (SDL_HasClipboardText()) {
            if (char* utf8 = SDL_GetClipboardText()) {
                Utf8ToUtf16(utf8, limit, text);
                // SDL allocated this string, so SDL has to free it, not MemFree.
                SDL_free(utf8);
            }
        }
    } else {
        CCritSectLock lock(&s_localLock);
        if (s_localText)
            text->AddArray(s_localText, s_localChars < limit ? s_localChars : limit);
    }
    const wchar terminator = 0;
    text->AddArray(&terminator, 1);
}
