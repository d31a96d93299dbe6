/*
 * Implements CWindow and its helper functions on SDL, with a Windows-style message model on top,
 * and draws text with FreeType into plain pixel buffers. The state of each window sits in a slot
 * of s_windows, and a CWindow holds just the slot's index. WindowPumpMessages or
 * WindowDispatchOwnEvent passes an SDL event to DispatchEvent, which turns it into a WindowMsg;
 * WindowProc offers that to the owner first and then applies the default action. Painting fills a
 * BGR bitmap, lets the owner draw into it and copies it to the window surface. Owner callbacks can
 * change the table, so slots are looked up again after them.
 */
#include "Kits/Window/Window.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/WindowMsg.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr const char WINDOW_FONT_FOLDER[] = "/usr/share/fonts/truetype/dejavu/";
// By face, then bold.
// By face, then bold and italic (bit 0 bold, bit 1 italic).
constexpr const char* WINDOW_FONT_FILES[2][4] = {
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
    {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"},
};
constexpr uint32_t WINDOW_FONT_GROW_STEP = 32;
// Advances of code points below 256 are kept per font; those above are measured again each time.
constexpr uint32_t WINDOW_ADVANCE_CACHE = 256;

// A face with its metrics in whole pixels. The struct is copied as plain data, so copying it does
// not duplicate the face: the font table of the window or the WindowFontObject that ends up
// holding it releases it once.
struct WindowFont {
    FT_Face face;  // null when the font could not be created
    // The size asked for, without its sign; it also serves as line height when there is no face.
    uint32_t height;
    bool underline;
    bool mono;  // coverage cut to on or off
    int32_t ascent;
    // Counted downwards as a positive number, so ascent + descent is the line height.
    int32_t descent;
    int32_t underlinePos;  // below the baseline
    int32_t underlineThickness;
    int16_t advance[WINDOW_ADVANCE_CACHE];  // -1 until measured
};

// The paint in progress.
struct WindowPaintDc {
    // Borrowed memory: rows run from the top with no padding, so pixel (x, y) is at (y * width +
    // x) * bytesPerPixel.
    uint8_t* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;  // 3 (blue, green, red) or 4 (and alpha)
};

// The state behind one CWindow. Records live in a growing array and can move when a window is
// added, so a pointer to one must not be kept across a call into the owner; keep the index and ask
// GetRecord again.
struct WindowRecord {
    // Owned by the record, 3 bytes per pixel; the field below points to the same block.
    uint8_t* bitmap = nullptr;
    uint8_t* pixels = nullptr;
    // The size the bitmap was allocated for. It can lag behind width and height until the next
    // paint or present, which compares the two and allocates anew.
    uint32_t bitmapWidth = 0;
    uint32_t bitmapHeight = 0;
    TFArray<WindowFont> fonts;
    // Set only while the owner's OnPaint runs, and then it points to a local of Paint. MeasureText
    // and DrawText need it, and Paint uses it to turn away a nested paint.
    WindowPaintDc* memDc = nullptr;
    CWindow* owner = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    // Null when creation failed or after Close; the record itself stays until the CWindow is
    // destroyed.
    SDL_Window* window = nullptr;
    uint32_t windowId = 0;
    SDL_TimerID timer = 0;
    // Goes up at every stop, so that ticks still queued from an earlier timer can be told apart.
    uint32_t timerGeneration = 0;
    bool placed = false;  // made by the placed-window constructor
    // In the order left, top, right, bottom.
    int32_t inset[4] = {};
    CWindow::HitTestFn hitTest = nullptr;
    void* hitTestData = nullptr;
};

TFArray<WindowRecord> s_windows;
// Indices of slots without an owner, reused before the table grows.
TFArray<uint32_t> s_freeWindows;
// The id of the window, not its index; 0 when there is none.
uint32_t s_currentDialog = 0;
constinit WindowInputFn s_inputHook = nullptr;
constinit WindowKeyStateFn s_keyStateHook = nullptr;

// Set at the first attempt, so a failed start is remembered and not repeated.
bool s_videoTried = false;
bool s_videoReady = false;
// These three event types are registered together; 0 means that the registration failed and the
// feature is off.
uint32_t s_timerEvent = 0;
uint32_t s_postEvent = 0;
uint32_t s_threadTimerEvent = 0;
constinit WindowTimerFn s_threadTimerHook = nullptr;
// Links the id given to the caller with SDL's own timer id, which is needed to remove the timer.
struct ThreadTimer {
    uint32_t id;
    SDL_TimerID timer;
};
TFArray<ThreadTimer> s_threadTimers;
uint32_t s_lastThreadTimer = 0;
bool s_testScreen = false;
int32_t s_testScreenSize[2] = {};
int32_t s_testWorkArea[4] = {};
// Created at first use and then kept, indexed by the cursor number.
SDL_Cursor* s_cursors[3] = {};
FT_Library s_freeType = nullptr;
bool s_freeTypeTried = false;

// Rounds up to a multiple of 4: 301 becomes 304 and 304 stays as it is.
uint32_t RoundUp4(uint32_t value) {
    return (value + 3u) & ~3u;
}

// The range check matters because the table can be emptied when its last window goes, while a
// caller still holds an index.
WindowRecord* GetRecord(uint32_t index) {
    return index < s_windows.Count() ? &s_windows[index] : nullptr;
}

WindowRecord* FindRecordById(uint32_t windowId) {
    if (!windowId)
        return nullptr;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window)
        return nullptr;
    // The window carries its slot index plus one, so that slot 0 differs from the null SDL gives
    // for a window without this data, such as one created elsewhere in the process.
    const uintptr_t slot = reinterpret_cast<uintptr_t>(SDL_GetWindowData(window, WINDOW_CLASS_NAME));
    if (!slot)
        return nullptr;
    WindowRecord* rec = GetRecord(static_cast<uint32_t>(slot - 1));
    // The slot may by now belong to another window or to none, so it must still name this very SDL
    // window.
    return rec && rec->window == window ? rec : nullptr;
}

bool StartVideo() {
    // Later calls return the first result; the hints below must be set before SDL starts, so they
    // belong to the first call alone.
    if (s_videoTried)
        return s_videoReady;
    s_videoTried = true;
    // The core's handlers own the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Dialogs copy their back buffer into a plain software surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    WindowSetTextInputHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        LogPrintf(LOG_ERROR, "Window: video start failed: %s", SDL_GetError());
        return false;
    }
    // SDL returns the first of three consecutive numbers, or the largest uint32_t on failure. In
    // that case all three types become 0: windows still work, but timers and posted messages do
    // nothing.
    s_timerEvent = SDL_RegisterEvents(3);
    if (s_timerEvent == static_cast<uint32_t>(-1))
        s_timerEvent = 0;
    s_postEvent = s_timerEvent ? s_timerEvent + 1 : 0;
    s_threadTimerEvent = s_timerEvent ? s_timerEvent + 2 : 0;
    s_videoReady = true;
    return true;
}

//============================================================================
// Locale
//============================================================================

// The language and code set of the user's messages locale.
void GetLocale(char* language, uint32_t languageChars, char* codeset, uint32_t codesetChars) {
    const char* locale = nullptr;
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The first variable that is set and not empty wins, so LC_ALL overrides LANG.
    for (const char* name : names) {
        const char* value = getenv(name);
        if (value && value[0]) {
            locale = value;
            break;
        }
    }
    language[0] = 0;
    codeset[0] = 0;
    if (!locale)
        return;
    uint32_t i = 0;
    // For "de_AT.UTF-8@euro" the language becomes "de" and the code set "UTF-8". Both copies stop
    // one short of the buffer size to leave room for the terminator.
    while (locale[i] && locale[i] != '_' && locale[i] != '.' && locale[i] != '@' && i + 1 < languageChars) {
        language[i] = locale[i];
        ++i;
    }
    language[i] = 0;
    // A name without a dot, such as "C", leaves the code set empty, which IsKnownCodeset accepts.
    const char* dot = StrChr(locale, '.');
    if (!dot)
        return;
    i = 0;
    for (const char* p = dot + 1; *p && *p != '@' && i + 1 < codesetChars; ++p)
        codeset[i++] = *p;
    codeset[i] = 0;
}

// The code sets of the Windows code pages 932, 936, 949, 950, 1250, 1251 and
// 1252, and UTF-8, which covers them all.
bool IsKnownCodeset(const char* codeset) {
    static const char* const known[] = {"UTF-8",       "UTF8",     "ISO-8859-1", "ISO8859-1", "ISO-8859-15",
                                        "ISO8859-15",  "CP1252",   "ISO-8859-2", "ISO8859-2", "CP1250",
                                        "ISO-8859-5",  "ISO8859-5", "CP1251",    "KOI8-R",    "EUC-JP",
                                        "EUCJP",       "SJIS",     "SHIFT_JIS",  "GB2312",    "GBK",
                                        "GB18030",     "EUC-KR",   "EUCKR",      "BIG5",      "BIG5-HKSCS"};
    if (!codeset[0])
        return true;  // a locale without a code set uses ISO-8859-1
    for (const char* name : known) {
        if (!StrCmpI(codeset, name))
            return true;
    }
    return false;
}

//============================================================================
// Fonts and text
//============================================================================

uint32_t DecodeUtf8(const char*& cursor) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(cursor);
    const uint32_t lead = p[0];
    uint32_t count = 0;
    uint32_t value = lead;
    // The lead byte tells how many continuation bytes follow and gives the top bits. For E2 82 AC
    // the count is 2 and the value starts at 2; the bytes then add 02 and 2C, which makes 0x20AC,
    // and the cursor moves by 3.
    if (lead >= 0xF0 && lead < 0xF8) {
        count = 3;
        value = lead & 0x07;
    } else if (lead >= 0xE0) {
        count = lead < 0xF0 ? 2 : 0;
        value = lead & 0x0F;
    } else if (lead >= 0xC2) {
        count = 1;
        value = lead & 0x1F;
    }
    if (!count || lead >= 0xF8) {
        ++cursor;
        return lead;  // ASCII, or a stray byte shown as Latin-1
    }
    for (uint32_t i = 1; i <= count; ++i) {
        // The terminating zero is no continuation byte either, so a sequence cut short at the end
        // of the string stops here and is not read past. One byte is consumed, and decoding goes
        // on with the next.
        if ((p[i] & 0xC0) != 0x80) {
            ++cursor;
            return lead;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    cursor += count + 1;
    return value;
}

int32_t GlyphAdvance(WindowFont& font, uint32_t codePoint) {
    if (codePoint < 32 || !font.face)
        return 0;
    // Entries start at -1, so a cached width of 0 counts as measured.
    if (codePoint < WINDOW_ADVANCE_CACHE && font.advance[codePoint] >= 0)
        return font.advance[codePoint];
    int32_t advance = 0;
    // FreeType gives advances in 64ths of a pixel; adding 32 rounds to the nearest pixel, so 608
    // (9.5 pixels) gives 10 and 607 gives 9. A glyph that fails to load has width 0, and DrawRun
    // likewise does not move on for it.
    if (!FT_Load_Char(font.face, codePoint, FT_LOAD_DEFAULT))
        advance = static_cast<int32_t>((font.face->glyph->advance.x + 32) >> 6);
    if (codePoint < WINDOW_ADVANCE_CACHE)
        font.advance[codePoint] = static_cast<int16_t>(advance);
    return advance;
}

int32_t MeasureRange(WindowFont& font, const char* begin, const char* end) {
    int32_t width = 0;
    // Ends at the range end or at a terminator, whichever comes first, so a byte count larger than
    // the text is harmless. The width is the plain sum of the advances, without kerning, just as
    // DrawRun places the glyphs.
    for (const char* p = begin; p < end && *p;)
        width += GlyphAdvance(font, DecodeUtf8(p));
    return width;
}

// Bytes of the range that fit within width pixels, at character boundaries.
uint32_t FitRange(WindowFont& font, const char* begin, const char* end, int32_t width) {
    int32_t extent = 0;
    const char* p = begin;
    while (p < end && *p) {
        const char* start = p;
        extent += GlyphAdvance(font, DecodeUtf8(p));
        // The character that crosses the limit is left out whole. With three one-byte characters 7
        // pixels wide and a width of 15, the sums are 7, 14 and 21, so the result is 2.
        if (extent > width)
            return static_cast<uint32_t>(start - begin);
    }
    return static_cast<uint32_t>(p - begin);
}

// Left and top are inside the area, right and bottom are the first pixels outside.
struct WindowClip {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

void BlendCoverage(const WindowPaintDc& dc, const WindowClip& clip, int32_t x, int32_t y, const uint8_t color[3],
                   uint32_t coverage) {
    // This is the only bounds check before the write, so callers must pass a clip that lies within
    // the buffer.
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom || !coverage)
        return;
    uint8_t* px = dc.pixels + (static_cast<size_t>(y) * dc.width + static_cast<size_t>(x)) * dc.bytesPerPixel;
    // Mixes by coverage with rounding: an old value of 200 under colour 0 at coverage 128 gives
    // (200 * 127 + 127) / 255 = 100. Coverage 255 gives the colour exactly. A fourth byte, alpha,
    // is left as it was.
    for (uint32_t c = 0; c < 3; ++c)
        px[c] = static_cast<uint8_t>((px[c] * (255 - coverage) + color[c] * coverage + 127) / 255);
}

void DrawRun(const WindowPaintDc& dc, const WindowClip& clip, WindowFont& font, int32_t x, int32_t baseline,
             const uint8_t color[3], const char* begin, const char* end) {
    // Kept for the underline, since x moves on with the glyphs. The font must have a face here;
    // both callers check that before the call.
    const int32_t startX = x;
    for (const char* p = begin; p < end && *p;) {
        const uint32_t codePoint = DecodeUtf8(p);
        // Control characters draw nothing and take no width, in step with GlyphAdvance.
        if (codePoint < 32)
            continue;
        if (FT_Load_Char(font.face, codePoint, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot slot = font.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Glyph bitmaps in another format are not drawn, but their advance still counts below.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const int32_t left = x + slot->bitmap_left;
            // FreeType counts bitmap_top upwards from the baseline, while rows count downwards,
            // hence the subtraction.
            const int32_t top = baseline - slot->bitmap_top;
            for (uint32_t row = 0; row < bitmap.rows; ++row) {
                const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (uint32_t col = 0; col < bitmap.width; ++col) {
                    // A mono font cuts the coverage at the middle: 127 draws nothing and 128 draws
                    // the full colour.
                    const uint32_t coverage = font.mono ? (src[col] >= 128 ? 255u : 0u) : src[col];
                    BlendCoverage(dc, clip, left + static_cast<int32_t>(col), top + static_cast<int32_t>(row), color,
                                  coverage);
                }
            }
        }
        x += static_cast<int32_t>((slot->advance.x + 32) >> 6);
    }
    if (font.underline) {
        for (int32_t t = 0; t < font.underlineThickness; ++t) {
            // Runs from the start to the final pen position, so spaces are underlined too.
            for (int32_t px = startX; px < x; ++px)
                BlendCoverage(dc, clip, px, baseline + font.underlinePos + t, color, 255);
        }
    }
}

// Opens the face of the style (bit 0 bold, bit 1 italic) at height pixels;
// font.face stays null when it cannot be opened.
void LoadFont(WindowFont& font, int32_t height, uint32_t style, bool underline, uint32_t face) {
    // A negative height asks for the same size as its positive value, -13 for 13. The negation is
    // done in 64 bits because the smallest int32_t has no positive counterpart.
    font.height = static_cast<uint32_t>(height < 0 ? -static_cast<int64_t>(height) : height);
    font.underline = underline;
    // Marks the widths as not measured; zeroes would read as cached widths of 0.
    for (int16_t& advance : font.advance)
        advance = -1;
    // The library is started once for the process and shared by all fonts. If that fails, fonts
    // are still created, but without a face.
    if (!s_freeTypeTried) {
        s_freeTypeTried = true;
        if (FT_Init_FreeType(&s_freeType))
            s_freeType = nullptr;
    }
    // From here on an early return leaves the face null, and the height set above still gives
    // callers a line height.
    if (!s_freeType || !font.height)
        return;
    char path[256];
    StrPrintf(path, sizeof(path), "%s%s", WINDOW_FONT_FOLDER,
              WINDOW_FONT_FILES[face == WINDOW_FONT_FACE_FIXED ? 1 : 0][style & 3]);
    FT_Face ftFace = nullptr;
    if (!FT_New_Face(s_freeType, path, 0, &ftFace)) {
        // The file may open and still refuse the size; the face is then released, so that the font
        // counts as not created.
        if (FT_Set_Pixel_Sizes(ftFace, 0, font.height)) {
            FT_Done_Face(ftFace);
            ftFace = nullptr;
        }
    } else {
        ftFace = nullptr;
    }
    if (!ftFace)
        return;
    const FT_Size_Metrics& metrics = ftFace->size->metrics;
    font.face = ftFace;
    // Both metrics are rounded up so that no part of a pixel is lost: an ascender of 833 / 64
    // gives 14, and a descender of -193 / 64 gives 4.
    font.ascent = static_cast<int32_t>((metrics.ascender + 63) >> 6);
    font.descent = static_cast<int32_t>((-metrics.descender + 63) >> 6);
    const FT_Fixed scale = metrics.y_scale;
    // FreeType keeps the underline position in font units, negative below the baseline. It is
    // scaled to the pixel size, negated and rounded, and then held to at least one pixel below the
    // baseline.
    font.underlinePos = static_cast<int32_t>((-FT_MulFix(ftFace->underline_position, scale) + 32) >> 6);
    font.underlineThickness = static_cast<int32_t>((FT_MulFix(ftFace->underline_thickness, scale) + 32) >> 6);
    if (font.underlinePos < 1)
        font.underlinePos = 1;
    if (font.underlineThickness < 1)
        font.underlineThickness = 1;
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

//============================================================================
// Painting and the window procedure
//============================================================================

// Shows rows of pixels (pitch bytes apart, from the top) in the window.
void CopyToSurface(WindowRecord& rec, const uint8_t* pixels, uint32_t format, uint32_t pitch, uint32_t width,
                   uint32_t height) {
    SDL_Surface* surface = SDL_GetWindowSurface(rec.window);
    if (!surface)
        return;
    // The surface follows the real window size, which can differ from the bitmap's for a moment
    // during a resize. Copying the smaller extent of the two stays within both.
    const int32_t copyWidth = surface->w < static_cast<int32_t>(width) ? surface->w : static_cast<int32_t>(width);
    const int32_t copyHeight = surface->h < static_cast<int32_t>(height) ? surface->h : static_cast<int32_t>(height);
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // Converts to whatever format the window surface has, so callers need not know it.
    SDL_ConvertPixels(copyWidth, copyHeight, format, pixels, static_cast<int>(pitch), surface->format->format,
                      surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(rec.window);
}

void Paint(uint32_t index) {
    WindowRecord* rec = GetRecord(index);
    // A paint already in progress ends the call here, so an owner that calls Redraw from OnPaint
    // does not recurse.
    if (!rec || !rec->window || rec->memDc)
        return;
    const uint32_t width = rec->width;
    const uint32_t height = rec->height;
    // The bitmap is kept from paint to paint and replaced just when the size has changed.
    if (!rec->bitmap || rec->bitmapWidth != width || rec->bitmapHeight != height) {
        if (rec->bitmap)
            MemFree(rec->bitmap);
        rec->bitmap = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, width * height * 3, MEM_CATEGORY_UI));
        rec->pixels = rec->bitmap;
        rec->bitmapWidth = width;
        rec->bitmapHeight = height;
    }
    uint8_t* pixels = rec->pixels;
    // Each paint starts from the button face colour, stored as blue, green, red; nothing of the
    // previous picture remains for the owner to build on.
    for (uint32_t i = 0; i < width * height; ++i) {
        pixels[i * 3 + 0] = WINDOW_BUTTON_FACE_BLUE;
        pixels[i * 3 + 1] = WINDOW_BUTTON_FACE_GREEN;
        pixels[i * 3 + 2] = WINDOW_BUTTON_FACE_RED;
    }
    WindowPaintDc dc{pixels, width, height, 3};
    // Opens the time in which MeasureText and DrawText work. The structure is on this stack frame,
    // so the pointer has to be cleared before the function returns.
    rec->memDc = &dc;
    CWindow* owner = rec->owner;
    owner->OnPaint(pixels, width);
    // The table may have moved while the owner painted.
    rec = GetRecord(index);
    rec->memDc = nullptr;
    // The owner may have closed the window from OnPaint; there is then nothing to show the picture
    // in.
    if (!rec->window)
        return;
    CopyToSurface(*rec, pixels, SDL_PIXELFORMAT_BGR24, width * 3, width, height);
}

// Whether the calling thread could leave the idle class again: a return to
// normal scheduling needs the nice limit (or the capability) for nice 0.
bool CanRestorePriority() {
    if (geteuid() == 0)
        return true;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NICE, &limit) != 0)
        return false;
    // The limit is stored as 20 minus the lowest nice value allowed, so nice 0 needs at least 20.
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 20;
}

// Deactivation lowers the dialog thread to the idle class and activation
// restores normal scheduling (Linux schedules threads, not processes).
void SetActivePriority(bool active) {
    sched_param param{};
    const int policy = sched_getscheduler(0);
    if (active) {
        // Just a thread found in the idle class is raised, and below just a normally scheduled one
        // is lowered, so a thread with a real-time policy keeps it.
        if (policy == SCHED_IDLE)
            sched_setscheduler(0, SCHED_OTHER, &param);
    } else if (policy == SCHED_OTHER && CanRestorePriority()) {
        // Done only when the way back is open; otherwise the thread could stay in the idle class
        // after the window is active again.
        sched_setscheduler(0, SCHED_IDLE, &param);
    }
}

// Handles one message in a fixed order: the owner's OnMessage, the default action, the input hook
// and, for a close message, Close. A true result from OnMessage ends the handling, so neither the
// hook nor Close follows; an owner can keep its window open that way.
void WindowProc(uint32_t index, const WindowMsg& msg) {
    WindowRecord* rec = GetRecord(index);
    if (!rec || !rec->owner)
        return;
    if (rec->owner->OnMessage(msg))
        return;
    // OnMessage may have closed the window, deleted the owner or moved the table, so the earlier
    // pointer is no longer used.
    rec = GetRecord(index);
    if (!rec || !rec->owner || !rec->window)
        return;
    switch (msg.message) {
        case WINDOW_MSG_PAINT:
            // Paint messages end here and do not reach the input hook.
            Paint(index);
            return;
        case WINDOW_MSG_ACTIVATEAPP:
            SetActivePriority(msg.wParam != 0);
            break;
        case WINDOW_MSG_SYSCOMMAND:
            // The Alt key opens no menu.
            if ((msg.wParam & 0xFFF0) == WINDOW_SC_KEYMENU)
                return;
            break;
        case WINDOW_MSG_LBUTTONDOWN:
            // With the mouse captured, a drag that leaves the window still delivers its moves and
            // the release.
            SDL_CaptureMouse(SDL_TRUE);
            break;
        case WINDOW_MSG_LBUTTONUP:
            SDL_CaptureMouse(SDL_FALSE);
            break;
        default:
            break;
    }
    // Remembered to compare with after the hook: the slot may be free by then or already hold
    // another window.
    CWindow* owner = rec->owner;
    if (s_inputHook)
        s_inputHook(owner, msg);
    // The owner may have destroyed or deleted itself meanwhile.
    rec = GetRecord(index);
    if (!rec || rec->owner != owner)
        return;
    // Comes last because Close destroys the SDL window, and the hook should see the message while
    // it still exists.
    if (msg.message == WINDOW_MSG_CLOSE)
        owner->Close();
}

//============================================================================
// SDL events to window messages
//============================================================================

// US English key positions to virtual keys; bit 31 marks an extended key.
constexpr uint32_t VK_EXT = 0x80000000u;

// Maps by key position, so the user's layout plays no part; characters come separately through
// SDL_TEXTINPUT. A result of 0 means that the key has no counterpart, and DispatchEvent drops it.
uint32_t ScancodeToVirtualKey(SDL_Scancode code) {
    // SDL numbers the letters in a row, so C gives 0x41 + 2 = 0x43. The digits run from 1 to 9
    // with 0 after them, which is why 0 has its own case below.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return 0x41 + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return 0x31 + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return WINDOW_VK_F1 + (code - SDL_SCANCODE_F1);
    const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        static const uint32_t navigation[9] = {WINDOW_VK_END,  WINDOW_VK_DOWN,  WINDOW_VK_NEXT,
                                               WINDOW_VK_LEFT, WINDOW_VK_CLEAR, WINDOW_VK_RIGHT,
                                               WINDOW_VK_HOME, WINDOW_VK_UP,    WINDOW_VK_PRIOR};
        // Keypad 7 has i = 6: with Num Lock it is WINDOW_VK_NUMPAD0 + 7, without it
        // WINDOW_VK_HOME. The navigation values here lack the extended bit that the separate
        // navigation keys carry, which lets a receiver tell them apart.
        const uint32_t i = code - SDL_SCANCODE_KP_1;
        return numLock ? WINDOW_VK_NUMPAD0 + 1 + i : navigation[i];
    }
    switch (code) {
        case SDL_SCANCODE_0: return 0x30;
        case SDL_SCANCODE_RETURN: return WINDOW_VK_RETURN;
        case SDL_SCANCODE_ESCAPE: return WINDOW_VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return WINDOW_VK_BACK;
        case SDL_SCANCODE_TAB: return WINDOW_VK_TAB;
        case SDL_SCANCODE_SPACE: return WINDOW_VK_SPACE;
        case SDL_SCANCODE_MINUS: return WINDOW_VK_OEM_MINUS;
        case SDL_SCANCODE_EQUALS: return WINDOW_VK_OEM_PLUS;
        case SDL_SCANCODE_LEFTBRACKET: return WINDOW_VK_OEM_4;
        case SDL_SCANCODE_RIGHTBRACKET: return WINDOW_VK_OEM_6;
        case SDL_SCANCODE_BACKSLASH: return WINDOW_VK_OEM_5;
        case SDL_SCANCODE_NONUSHASH: return WINDOW_VK_OEM_5;
        case SDL_SCANCODE_SEMICOLON: return WINDOW_VK_OEM_1;
        case SDL_SCANCODE_APOSTROPHE: return WINDOW_VK_OEM_7;
        case SDL_SCANCODE_GRAVE: return WINDOW_VK_OEM_3;
        case SDL_SCANCODE_COMMA: return WINDOW_VK_OEM_COMMA;
        case SDL_SCANCODE_PERIOD: return WINDOW_VK_OEM_PERIOD;
        case SDL_SCANCODE_SLASH: return WINDOW_VK_OEM_2;
        case SDL_SCANCODE_CAPSLOCK: return WINDOW_VK_CAPITAL;
        case SDL_SCANCODE_PRINTSCREEN: return WINDOW_VK_SNAPSHOT;
        case SDL_SCANCODE_SCROLLLOCK: return WINDOW_VK_SCROLL;
        case SDL_SCANCODE_PAUSE: return WINDOW_VK_PAUSE;
        case SDL_SCANCODE_INSERT: return VK_EXT | WINDOW_VK_INSERT;
        case SDL_SCANCODE_HOME: return VK_EXT | WINDOW_VK_HOME;
        case SDL_SCANCODE_PAGEUP: return VK_EXT | WINDOW_VK_PRIOR;
        case SDL_SCANCODE_DELETE: return VK_EXT | WINDOW_VK_DELETE;
        case SDL_SCANCODE_END: return VK_EXT | WINDOW_VK_END;
        case SDL_SCANCODE_PAGEDOWN: return VK_EXT | WINDOW_VK_NEXT;
        case SDL_SCANCODE_RIGHT: return VK_EXT | WINDOW_VK_RIGHT;
        case SDL_SCANCODE_LEFT: return VK_EXT | WINDOW_VK_LEFT;
        case SDL_SCANCODE_DOWN: return VK_EXT | WINDOW_VK_DOWN;
        case SDL_SCANCODE_UP: return VK_EXT | WINDOW_VK_UP;
        case SDL_SCANCODE_NUMLOCKCLEAR: return VK_EXT | WINDOW_VK_NUMLOCK;
        case SDL_SCANCODE_KP_DIVIDE: return VK_EXT | WINDOW_VK_DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY: return WINDOW_VK_MULTIPLY;
        case SDL_SCANCODE_KP_MINUS: return WINDOW_VK_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS: return WINDOW_VK_ADD;
        // Both Enter keys give the same virtual key; the extended bit marks the one on the keypad.
        case SDL_SCANCODE_KP_ENTER: return VK_EXT | WINDOW_VK_RETURN;
        case SDL_SCANCODE_KP_0: return numLock ? WINDOW_VK_NUMPAD0 : WINDOW_VK_INSERT;
        case SDL_SCANCODE_KP_PERIOD: return numLock ? WINDOW_VK_DECIMAL : WINDOW_VK_DELETE;
        case SDL_SCANCODE_NONUSBACKSLASH: return WINDOW_VK_OEM_102;
        case SDL_SCANCODE_APPLICATION: return VK_EXT | WINDOW_VK_APPS;
        case SDL_SCANCODE_LCTRL: return WINDOW_VK_CONTROL;
        case SDL_SCANCODE_LSHIFT: return WINDOW_VK_SHIFT;
        case SDL_SCANCODE_LALT: return WINDOW_VK_MENU;
        case SDL_SCANCODE_LGUI: return VK_EXT | WINDOW_VK_LWIN;
        case SDL_SCANCODE_RCTRL: return VK_EXT | WINDOW_VK_CONTROL;
        case SDL_SCANCODE_RSHIFT: return WINDOW_VK_SHIFT;
        case SDL_SCANCODE_RALT: return VK_EXT | WINDOW_VK_MENU;
        case SDL_SCANCODE_RGUI: return VK_EXT | WINDOW_VK_RWIN;
        default: return 0;
    }
}

void Deliver(uint32_t windowId, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Looking up by window id drops events that were still queued when their window was destroyed.
    WindowRecord* rec = FindRecordById(windowId);
    if (!rec)
        return;
    // Passes on the index, not the pointer, since the table may move inside WindowProc.
    const uint32_t index = static_cast<uint32_t>(rec - s_windows.Ptr());
    WindowMsg msg{windowId, message, wParam, lParam, 0};
    WindowProc(index, msg);
}

void DispatchEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED: Deliver(event.window.windowID, WINDOW_MSG_PAINT, 0, 0); break;
                case SDL_WINDOWEVENT_CLOSE: Deliver(event.window.windowID, WINDOW_MSG_CLOSE, 0, 0); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    WindowRecord* rec = FindRecordById(event.window.windowID);
                    // Only windows made by the placed-window constructor take their size from the
                    // window manager; the others keep the size set by the constructor, Resize or
                    // SetRect.
                    if (!rec || !rec->placed)
                        break;
                    // Stored before the message goes out, so that GetWidth and GetHeight give the
                    // new size to an owner handling it.
                    rec->width = static_cast<uint32_t>(event.window.data1);
                    rec->height = static_cast<uint32_t>(event.window.data2);
                    Deliver(event.window.windowID, WINDOW_MSG_SIZE, WINDOW_SIZE_RESTORED,
                            WindowMakePointParam(event.window.data1, event.window.data2));
                    break;
                }
                case SDL_WINDOWEVENT_MOVED:
                    Deliver(event.window.windowID, WINDOW_MSG_MOVE, 0,
                            WindowMakePointParam(event.window.data1, event.window.data2));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Deliver(event.window.windowID, WINDOW_MSG_ACTIVATEAPP, 1, 0);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Deliver(event.window.windowID, WINDOW_MSG_ACTIVATEAPP, 0, 0);
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const uint32_t vk = ScancodeToVirtualKey(event.key.keysym.scancode);
            if (!vk)
                break;
            const bool down = event.type == SDL_KEYDOWN;
            // The Alt key itself is tested as well, so its own press and release are system key
            // messages whatever the modifier state says at that moment.
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || (vk & ~VK_EXT) == WINDOW_VK_MENU;
            // Starts with a repeat count of 1. Releasing the right arrow key, for example, adds
            // the extended, was-down and released bits; a held key that repeats adds just
            // was-down.
            intptr_t lParam = 1;
            if (vk & VK_EXT)
                lParam |= WINDOW_KEY_EXTENDED;
            if (!down)
                lParam |= WINDOW_KEY_WAS_DOWN | WINDOW_KEY_RELEASED;
            else if (event.key.repeat)
                lParam |= WINDOW_KEY_WAS_DOWN;
            const uint32_t message = down ? (alt ? WINDOW_MSG_SYSKEYDOWN : WINDOW_MSG_KEYDOWN)
                                          : (alt ? WINDOW_MSG_SYSKEYUP : WINDOW_MSG_KEYUP);
            Deliver(event.key.windowID, message, vk & ~VK_EXT, lParam);
            break;
        }
        case SDL_TEXTINPUT: {
            wchar units[SDL_TEXTINPUTEVENT_TEXT_SIZE];
            const uint32_t count = StrUtf8ToUtf16(units, event.text.text, arrsize(units));
            // Sends one message per UTF-16 unit, so a character above U+FFFF arrives as two. The
            // window is looked up for each, in case the owner closes it between them.
            for (uint32_t i = 0; i < count; ++i)
                Deliver(event.text.windowID, WINDOW_MSG_CHAR, units[i], 1);
            break;
        }
        case SDL_MOUSEMOTION:
            Deliver(event.motion.windowID, WINDOW_MSG_MOUSEMOVE, 0,
                    WindowMakePointParam(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            uint32_t message;
            uintptr_t wParam = 0;
            const WindowRecord* target = FindRecordById(event.button.windowID);
            // Just the second click of a series counts, and just in placed windows; a dialog gets
            // a plain button-down message for it.
            const bool doubleClick = down && event.button.clicks == 2 && target && target->placed;
            switch (event.button.button) {
                case SDL_BUTTON_LEFT:
                    message = doubleClick ? WINDOW_MSG_LBUTTONDBLCLK
                                          : down ? WINDOW_MSG_LBUTTONDOWN : WINDOW_MSG_LBUTTONUP;
                    break;
                case SDL_BUTTON_RIGHT: message = down ? WINDOW_MSG_RBUTTONDOWN : WINDOW_MSG_RBUTTONUP; break;
                case SDL_BUTTON_MIDDLE: message = down ? WINDOW_MSG_MBUTTONDOWN : WINDOW_MSG_MBUTTONUP; break;
                default:
                    message = down ? WINDOW_MSG_XBUTTONDOWN : WINDOW_MSG_XBUTTONUP;
                    // The upper half of wParam names the extra button: 0x10000 for the first and
                    // 0x20000 for any other.
                    wParam = static_cast<uintptr_t>(event.button.button == SDL_BUTTON_X1 ? 1 : 2) << 16;
                    break;
            }
            Deliver(event.button.windowID, message, wParam, WindowMakePointParam(event.button.x, event.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            // The position is asked for separately and is relative to the window that has the
            // mouse.
            SDL_GetMouseState(&x, &y);
            // The signed delta is cut to 16 bits and put in the upper half of wParam; a receiver
            // has to read it back as a signed 16-bit value to see a turn downwards as negative.
            const int32_t delta = event.wheel.y * WINDOW_WHEEL_DELTA;
            Deliver(event.wheel.windowID, WINDOW_MSG_MOUSEWHEEL,
                    static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16, WindowMakePointParam(x, y));
            break;
        }
        default:
            // Registered types are known at run time, so they cannot be case labels. Each is
            // tested against 0 first, the mark of a failed registration.
            if (s_threadTimerEvent && event.type == s_threadTimerEvent) {
                if (s_threadTimerHook)
                    s_threadTimerHook(static_cast<uint32_t>(event.user.code));
            } else if (s_postEvent && event.type == s_postEvent) {
                // Undoes the packing of PostMessage: the message is in code and its two parameters
                // are in data1 and data2.
                Deliver(event.user.windowID, static_cast<uint32_t>(event.user.code),
                        reinterpret_cast<uintptr_t>(event.user.data1), reinterpret_cast<intptr_t>(event.user.data2));
            } else if (s_timerEvent && event.type == s_timerEvent) {
                WindowRecord* rec = FindRecordById(event.user.windowID);
                // Drops ticks that were queued before the timer was stopped or started again:
                // after a restart from generation 4 to 6, a waiting tick that carries 4 is
                // ignored.
                if (rec && rec->timer && static_cast<uint32_t>(event.user.code) == rec->timerGeneration)
                    Deliver(event.user.windowID, WINDOW_MSG_TIMER, 1, 0);
            }
            break;
    }
}

// On SDL's timer thread: posts one tick for the window and generation packed
// into the parameter.
uint32_t TimerTick(uint32_t interval, void* param) {
    // The upper 32 bits hold the window id and the lower 32 the generation: window 3 with
    // generation 5 is 0x0000000300000005. This needs pointers of 64 bits.
    const uint64_t packed = reinterpret_cast<uintptr_t>(param);
    SDL_Event event{};
    event.type = s_timerEvent;
    event.user.windowID = static_cast<uint32_t>(packed >> 32);
    event.user.code = static_cast<int32_t>(packed & 0xFFFFFFFFu);
    // Only queues an event, which SDL allows from any thread; the owner is then called on the
    // thread that dispatches events. The window table is not touched here.
    SDL_PushEvent(&event);
    return interval;
}

// On SDL's timer thread: posts one tick of a thread timer.
uint32_t ThreadTimerTick(uint32_t interval, void* param) {
    SDL_Event event{};
    event.type = s_threadTimerEvent;
    event.user.code = static_cast<int32_t>(reinterpret_cast<uintptr_t>(param));
    SDL_PushEvent(&event);
    // Returning the interval makes SDL repeat the timer; 0 would end it.
    return interval;
}

void StopRecordTimer(WindowRecord& rec) {
    if (rec.timer) {
        SDL_RemoveTimer(rec.timer);
        rec.timer = 0;
    }
    // Raised even when no timer was running; this is what makes ticks already in the queue stale.
    ++rec.timerGeneration;
}

// Shared by Close and the destructor. A second call finds no window and does nothing, so closing
// before deleting is allowed.
void DestroyRecordWindow(WindowRecord& rec) {
    if (!rec.window)
        return;
    StopRecordTimer(rec);
    SDL_Window* window = rec.window;
    // What the destroy message does: the current dialog and the handle go.
    if (s_currentDialog == rec.windowId)
        s_currentDialog = 0;
    // The record lets go of the window before SDL destroys it, so an event that still names it
    // finds no record.
    rec.window = nullptr;
    rec.windowId = 0;
    SDL_DestroyWindow(window);
}

// Creates the SDL window of the record, which keeps the record's index.
bool CreateRecordWindow(WindowRecord& rec, uint32_t index, const char* title, int x, int y, uint32_t flags) {
    // A width or height of 0 becomes 1 for SDL, while the record keeps the value asked for.
    SDL_Window* window = SDL_CreateWindow(title ? title : "", x, y, static_cast<int>(rec.width ? rec.width : 1),
                                          static_cast<int>(rec.height ? rec.height : 1), flags);
    if (!window) {
        LogPrintf(LOG_ERROR, "Window: cannot create \"%s\": %s", title ? title : "", SDL_GetError());
        return false;
    }
    // Stored plus one, as FindRecordById expects.
    SDL_SetWindowData(window, WINDOW_CLASS_NAME, reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1));
    rec.window = window;
    rec.windowId = SDL_GetWindowID(window);
    return true;
}

}  // namespace

//============================================================================
// CWindow
//============================================================================

CWindow::CWindow(const char* title, uint32_t width, uint32_t height, uint32_t sysMenu) {
    (void)sysMenu;  // every SDL window carries the window manager's own menu
    // A freed slot is taken first; the index then stays the same for the life of this object.
    if (s_freeWindows.Count())
        m_index = s_freeWindows.Pop();
    else
        m_index = s_windows.Add(WindowRecord());
    WindowRecord& rec = s_windows[m_index];
    rec.bitmap = nullptr;
    rec.pixels = nullptr;
    rec.bitmapWidth = 0;
    rec.bitmapHeight = 0;
    rec.memDc = nullptr;
    rec.fonts.SetGrowStep(WINDOW_FONT_GROW_STEP);
    rec.owner = this;
    // Dialog sizes are rounded up to multiples of 4, so GetWidth may return more than was asked
    // for.
    rec.width = RoundUp4(width);
    rec.height = RoundUp4(height);
    rec.window = nullptr;
    rec.windowId = 0;
    rec.timer = 0;
    // Without video the object stays usable but has no window: GetWindow returns 0 and most calls
    // that need one do nothing.
    if (!StartVideo())
        return;
    // What the create message does: the window keeps its record index and
    // becomes the current dialog.
    if (CreateRecordWindow(rec, m_index, title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SDL_WINDOW_SHOWN))
        s_currentDialog = rec.windowId;
}

// Makes a window at an exact place and size, without the rounding to 4. It does not become the
// current dialog, and it follows size changes reported by the window manager.
CWindow::CWindow(const char* title, int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t flags) {
    if (s_freeWindows.Count())
        m_index = s_freeWindows.Pop();
    else
        m_index = s_windows.Add(WindowRecord());
    WindowRecord& rec = s_windows[m_index];
    // Resets the whole slot, so no inset, hit test or timer of an earlier window is carried over.
    rec = WindowRecord();
    rec.fonts.SetGrowStep(WINDOW_FONT_GROW_STEP);
    rec.owner = this;
    rec.width = width;
    rec.height = height;
    rec.placed = true;
    if (!StartVideo())
        return;
    uint32_t sdlFlags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE;
    // A popup replaces the default flags: it stays on top, is left out of the task bar and cannot
    // be resized by the user.
    if (flags & WINDOW_CREATE_POPUP)
        sdlFlags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    sdlFlags |= (flags & WINDOW_CREATE_HIDDEN) ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    CreateRecordWindow(rec, m_index, title, x, y, sdlFlags);
}

CWindow::~CWindow() {
    WindowRecord& rec = s_windows[m_index];
    if (rec.bitmap) {
        MemFree(rec.bitmap);
        rec.bitmap = nullptr;
        rec.pixels = nullptr;
    }
    for (uint32_t i = rec.fonts.Count(); i-- > 0;) {
        // The table holds plain structures, so each face is released by hand before the array
        // goes.
        if (rec.fonts[i].face)
            FT_Done_Face(rec.fonts[i].face);
    }
    rec.fonts.Free();
    // Paint still uses its record after OnPaint returns, so an owner must not be deleted from
    // within its own OnPaint.
    ASSERTMSG(!rec.memDc, "!data->memDc");
    DestroyRecordWindow(rec);
    rec.owner = nullptr;
    s_freeWindows.Add(m_index);
    // When every slot is free, both tables are released, and the next window starts again at slot
    // 0.
    if (s_freeWindows.Count() == s_windows.Count()) {
        s_windows.Free();
        s_freeWindows.Free();
    }
}

// Destroys the SDL window and stops the timer but keeps the record, so size, fonts and pixels can
// still be read until the object is deleted.
void CWindow::Close() {
    DestroyRecordWindow(s_windows[m_index]);
}

uint32_t CWindow::GetWindow() const {
    return s_windows[m_index].windowId;
}

void CWindow::StartTimer(uint32_t ms) {
    WindowRecord& rec = s_windows[m_index];
    if (!rec.window || !s_timerEvent)
        return;
    // Starting again replaces the running timer, as a window has at most one. This has to come
    // before the packing below, which needs the new generation.
    StopRecordTimer(rec);
    const uint64_t packed = (static_cast<uint64_t>(rec.windowId) << 32) | rec.timerGeneration;
    // An interval of 0 is raised to 1 ms.
    rec.timer = SDL_AddTimer(ms ? ms : 1, TimerTick, reinterpret_cast<void*>(static_cast<uintptr_t>(packed)));
}

void CWindow::StopTimer() {
    StopRecordTimer(s_windows[m_index]);
}

// Paints at once, inside the call. It sends no paint message, so the owner's OnMessage is not
// asked first.
void CWindow::Redraw() {
    Paint(m_index);
}

void CWindow::Resize(uint32_t width, uint32_t height) {
    WindowRecord& rec = s_windows[m_index];
    const int32_t newWidth = static_cast<int32_t>(RoundUp4(width));
    const int32_t newHeight = static_cast<int32_t>(RoundUp4(height));
    // The growth has to be taken before the record gets the new size below.
    const int32_t growX = newWidth - static_cast<int32_t>(rec.width);
    const int32_t growY = newHeight - static_cast<int32_t>(rec.height);
    rec.width = static_cast<uint32_t>(newWidth);
    rec.height = static_cast<uint32_t>(newHeight);
    if (!rec.window)
        return;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(rec.window, &x, &y);
    SDL_SetWindowSize(rec.window, newWidth, newHeight);
    // Moves the window by half the growth so that its centre stays put: from 200 to 260 pixels
    // wide, it goes 30 to the left.
    SDL_SetWindowPosition(rec.window, x - growX / 2, y - growY / 2);
}

uint32_t CWindow::AddFont(int32_t height, bool bold, bool underline, uint32_t face) {
    WindowRecord& rec = s_windows[m_index];
    WindowFont font{};
    LoadFont(font, height, (bold ? 1u : 0u), underline, face);
    // A font whose file cannot be opened is added too. Its index is valid, its text measures 0
    // wide and drawing with it does nothing.
    return rec.fonts.Add(font);
}

uint32_t CWindow::GetFontHeight(uint32_t font) const {
    const WindowRecord& rec = s_windows[m_index];
    ASSERT(font < rec.fonts.Count());
    return rec.fonts[font].height;
}

uint32_t CWindow::GetFontSizeClass(uint32_t font) const {
    const uint32_t height = GetFontHeight(font);
    char language[16];
    char codeset[32];
    GetLocale(language, arrsize(language), codeset, arrsize(codeset));
    // Sizes are told apart just for French and German with a known code set; any other language
    // gives 0.
    if (!IsKnownCodeset(codeset) || (StrCmp(language, "fr") && StrCmp(language, "de")))
        return 0;
    // Height 11 gives 1, 12 to 17 give 2, and 18 or more gives 3.
    return height <= 11 ? 1 : height <= 17 ? 2 : 3;
}

// Gives 0 outside the owner's OnPaint; GetTextWidth measures at any time.
uint32_t CWindow::MeasureText(uint32_t font, const char* text) const {
    WindowRecord& rec = s_windows[m_index];
    if (!rec.memDc || font >= rec.fonts.Count() || !text)
        return 0;
    return static_cast<uint32_t>(MeasureRange(rec.fonts[font], text, text + StrLen(text)));
}

uint32_t CWindow::GetTextWidth(uint32_t font, const char* text, uint32_t bytes) const {
    WindowRecord& rec = s_windows[m_index];
    if (font >= rec.fonts.Count() || !text)
        return 0;
    return static_cast<uint32_t>(MeasureRange(rec.fonts[font], text, text + bytes));
}

uint32_t CWindow::GetFontLineHeight(uint32_t font) const {
    const WindowRecord& rec = s_windows[m_index];
    ASSERT(font < rec.fonts.Count());
    const WindowFont& f = rec.fonts[font];
    return f.face ? static_cast<uint32_t>(f.ascent + f.descent) : f.height;
}

// Draws one line per call and returns where the next one starts, so a caller draws a paragraph by
// calling again with the returned text until it is at the terminator, moving the rectangle down
// itself.
const char* CWindow::DrawText(const WindowTextDraw& draw) {
    WindowRecord& rec = s_windows[m_index];
    const char* text = draw.text ? draw.text : "";
    const char* lineEnd = text;
    while (*lineEnd && *lineEnd != '\n')
        ++lineEnd;
    // When drawing is not possible, the end of the text is returned, so that a loop over the lines
    // still finishes.
    if (!rec.memDc || draw.font >= rec.fonts.Count() || !rec.fonts[draw.font].face) {
        const char* end = text + StrLen(text);
        if (draw.next)
            *draw.next = end;
        return end;
    }
    WindowFont& font = rec.fonts[draw.font];
    const WindowPaintDc& dc = *rec.memDc;

    const char* cut = lineEnd;
    if (draw.flags & WINDOW_TEXT_WRAP) {
        const uint32_t fit = FitRange(font, text, lineEnd, draw.right - draw.left);
        if (text + fit < lineEnd) {
            cut = text + fit;
            if (cut == text) {
                // Nothing fits: the first character goes on the line anyway.
                DecodeUtf8(cut);
            } else {
                // Goes back from the cut to the nearest word boundary. If 8 bytes of "hello world"
                // fit, the cut starts at the "r" and moves back to the "w", so the line is "hello
                // " and the next begins with "world". A single word wider than the line has no
                // blank to find and is split where it stops fitting.
                for (const char* p = cut; p > text; --p) {
                    if (IsBlank(*p) || IsBlank(p[-1])) {
                        cut = p;
                        break;
                    }
                }
            }
        }
    }

    const int32_t width = MeasureRange(font, text, cut);
    int32_t x;
    if (draw.flags & WINDOW_TEXT_RIGHT)
        x = draw.right - width;
    else if (draw.flags & WINDOW_TEXT_CENTER)
        x = (draw.left + draw.right) / 2 - width / 2;
    else
        x = draw.left;
    int32_t baseline;
    if (draw.flags & WINDOW_TEXT_BOTTOM) {
        baseline = draw.bottom - font.descent;
    } else if (draw.flags & WINDOW_TEXT_VCENTER) {
        const int32_t rectHeight = draw.bottom - draw.top;
        const int32_t fontHeight = static_cast<int32_t>(font.height);
        // Centres by the font height: height 16 in a rectangle from 10 to 40 leaves 14 pixels, so
        // the text starts at 17 and the baseline is the ascent below. A font taller than the
        // rectangle starts at its top.
        baseline = (fontHeight < rectHeight ? draw.top + (rectHeight - fontHeight) / 2 : draw.top) + font.ascent;
    } else {
        baseline = draw.top + font.ascent;
    }
    WindowClip clip{0, 0, static_cast<int32_t>(dc.width), static_cast<int32_t>(dc.height)};
    // Unwrapped text is cut to the rectangle, itself limited to the bitmap. Wrapped text is
    // limited by the bitmap alone and may run below the rectangle.
    if (!(draw.flags & WINDOW_TEXT_WRAP)) {
        clip.left = draw.left > clip.left ? draw.left : clip.left;
        clip.top = draw.top > clip.top ? draw.top : clip.top;
        clip.right = draw.right < clip.right ? draw.right : clip.right;
        clip.bottom = draw.bottom < clip.bottom ? draw.bottom : clip.bottom;
    }
    DrawRun(dc, clip, font, x, baseline, draw.color, text, cut);

    // Blanks at the break are dropped, so the next line does not start with them. At most one line
    // feed is taken, so an empty line in the text costs one call of its own.
    const char* next = cut;
    while (IsBlank(*next))
        ++next;
    if (*next == '\n')
        ++next;
    if (draw.next)
        *draw.next = next;
    return next;
}

uint32_t CWindow::GetWidth() const {
    return s_windows[m_index].width;
}

uint32_t CWindow::GetHeight() const {
    return s_windows[m_index].height;
}

// Null until something was painted or presented. The pointer goes stale when a later paint or
// present needs another size, and when the object is destroyed.
const uint8_t* CWindow::GetPixels() const {
    return s_windows[m_index].pixels;
}

// Copies a block of pixels to (x, y) in the window's bitmap and shows the whole bitmap. It
// bypasses OnPaint.
void CWindow::PresentPixels(const uint8_t* bgra, uint32_t width, uint32_t height, int32_t x, int32_t y) {
    WindowRecord& rec = s_windows[m_index];
    // In a placed window the bitmap covers the whole window, so a small block updates part of it
    // and the rest stays. In a dialog the bitmap takes the size of the block itself.
    const uint32_t fullWidth = rec.placed ? rec.width : width;
    const uint32_t fullHeight = rec.placed ? rec.height : height;
    if (!rec.bitmap || rec.bitmapWidth != fullWidth || rec.bitmapHeight != fullHeight) {
        if (rec.bitmap)
            MemFree(rec.bitmap);
        // A new bitmap starts at zero, so pixels that no block has covered yet show black. An
        // empty size has no bitmap at all.
        rec.bitmap = fullWidth && fullHeight ? static_cast<uint8_t*>(MEM_ALLOC_ZERO(
                                                   MEM_ARENA_DEFAULT, fullWidth * fullHeight * 3, MEM_CATEGORY_UI))
                                             : nullptr;
        rec.pixels = rec.bitmap;
        rec.bitmapWidth = fullWidth;
        rec.bitmapHeight = fullHeight;
    }
    if (!rec.bitmap)
        return;
    for (uint32_t row = 0; row < height; ++row) {
        const int32_t ty = y + static_cast<int32_t>(row);
        // Rows and columns outside the bitmap are skipped one by one, so the position may be
        // negative: with x = -2 the third source column lands in column 0.
        if (ty < 0 || ty >= static_cast<int32_t>(fullHeight))
            continue;
        for (uint32_t col = 0; col < width; ++col) {
            const int32_t tx = x + static_cast<int32_t>(col);
            if (tx < 0 || tx >= static_cast<int32_t>(fullWidth))
                continue;
            const uint8_t* src = bgra + (static_cast<size_t>(row) * width + col) * 4;
            uint8_t* dst = rec.bitmap + (static_cast<size_t>(ty) * fullWidth + static_cast<size_t>(tx)) * 3;
            // Alpha is dropped without blending; the source colours replace what was there.
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    // Without a window the pixels are still stored and GetPixels returns them.
    if (rec.window)
        CopyToSurface(rec, rec.bitmap, SDL_PIXELFORMAT_BGR24, fullWidth * 3, fullWidth, fullHeight);
}

void CWindow::SetClientInset(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    WindowRecord& rec = s_windows[m_index];
    rec.inset[0] = left;
    rec.inset[1] = top;
    rec.inset[2] = right;
    rec.inset[3] = bottom;
}

void CWindow::GetClientInset(int32_t inset[4]) const {
    const WindowRecord& rec = s_windows[m_index];
    for (int i = 0; i < 4; ++i)
        inset[i] = rec.inset[i];
}

namespace {

SDL_HitTestResult HitTestAdapter(SDL_Window* window, const SDL_Point* area, void* data) {
    (void)window;
    // The data is the slot index and not a record pointer, which would go stale when the table
    // moves.
    WindowRecord* rec = GetRecord(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
    if (!rec || !rec->hitTest)
        return SDL_HITTEST_NORMAL;
    // The hook answers with a number: 2 lets the user drag the window, 10 to 17 resize it at an
    // edge or corner, and any other number makes the spot ordinary content.
    switch (rec->hitTest(rec->hitTestData, area->x, area->y)) {
        case 2: return SDL_HITTEST_DRAGGABLE;
        case 10: return SDL_HITTEST_RESIZE_LEFT;
        case 11: return SDL_HITTEST_RESIZE_RIGHT;
        case 12: return SDL_HITTEST_RESIZE_TOP;
        case 13: return SDL_HITTEST_RESIZE_TOPLEFT;
        case 14: return SDL_HITTEST_RESIZE_TOPRIGHT;
        case 15: return SDL_HITTEST_RESIZE_BOTTOM;
        case 16: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case 17: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        default: return SDL_HITTEST_NORMAL;
    }
}

}  // namespace

void CWindow::SetHitTest(HitTestFn hook, void* data) {
    WindowRecord& rec = s_windows[m_index];
    // The hook and its data are stored without a copy, so the data must stay valid until the hook
    // is replaced or the window is gone. A null hook takes the test off the window.
    rec.hitTest = hook;
    rec.hitTestData = data;
    if (rec.window)
        SDL_SetWindowHitTest(rec.window, hook ? HitTestAdapter : nullptr,
                             reinterpret_cast<void*>(static_cast<uintptr_t>(m_index)));
}

void CWindow::SetMinimumSize(uint32_t width, uint32_t height) {
    WindowRecord& rec = s_windows[m_index];
    if (rec.window)
        SDL_SetWindowMinimumSize(rec.window, static_cast<int>(width), static_cast<int>(height));
}

void CWindow::Maximize() {
    WindowRecord& rec = s_windows[m_index];
    if (rec.window)
        SDL_MaximizeWindow(rec.window);
}

bool CWindow::IsMaximized() const {
    const WindowRecord& rec = s_windows[m_index];
    return rec.window && (SDL_GetWindowFlags(rec.window) & SDL_WINDOW_MAXIMIZED) != 0;
}

// Takes the size exactly as given, unlike Resize, and moves the window to the given place instead
// of keeping its centre.
void CWindow::SetRect(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    WindowRecord& rec = s_windows[m_index];
    rec.width = width;
    rec.height = height;
    if (!rec.window)
        return;
    SDL_SetWindowSize(rec.window, static_cast<int>(width ? width : 1), static_cast<int>(height ? height : 1));
    SDL_SetWindowPosition(rec.window, x, y);
}

// Gives (0, 0) when there is no window, which a caller cannot tell from a real position.
void CWindow::GetPosition(int32_t* x, int32_t* y) const {
    const WindowRecord& rec = s_windows[m_index];
    int px = 0;
    int py = 0;
    if (rec.window)
        SDL_GetWindowPosition(rec.window, &px, &py);
    *x = px;
    *y = py;
}

void CWindow::SetTitle(const char* title) {
    WindowRecord& rec = s_windows[m_index];
    if (rec.window)
        SDL_SetWindowTitle(rec.window, title ? title : "");
}

void CWindow::Focus() {
    WindowRecord& rec = s_windows[m_index];
    if (rec.window) {
        SDL_RaiseWindow(rec.window);
        SDL_SetWindowInputFocus(rec.window);
    }
}

void CWindow::Show(bool show) {
    WindowRecord& rec = s_windows[m_index];
    if (!rec.window)
        return;
    if (show)
        SDL_ShowWindow(rec.window);
    else
        SDL_HideWindow(rec.window);
}

void CWindow::Minimize() {
    WindowRecord& rec = s_windows[m_index];
    if (rec.window)
        SDL_MinimizeWindow(rec.window);
}

void CWindow::Restore() {
    WindowRecord& rec = s_windows[m_index];
    if (rec.window)
        SDL_RestoreWindow(rec.window);
}

// Queues the message, so the owner sees it when a later event dispatch reaches it and not during
// this call. If the window is closed first, the message is dropped at delivery, as its window id
// is no longer found.
void CWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowRecord& rec = s_windows[m_index];
    if (!rec.window || !s_postEvent)
        return;
    SDL_Event event{};
    event.type = s_postEvent;
    event.user.windowID = rec.windowId;
    event.user.code = static_cast<int32_t>(message);
    event.user.data1 = reinterpret_cast<void*>(wParam);
    event.user.data2 = reinterpret_cast<void*>(lParam);
    SDL_PushEvent(&event);
}

void WindowSetThreadTimerHook(WindowTimerFn hook) {
    s_threadTimerHook = hook;
}

// Starts a repeating timer that belongs to no window; its ticks call the hook on the thread that
// dispatches events. Returns the id for WindowThreadTimerStop, or 0 on failure.
uint32_t WindowThreadTimerStart(uint32_t ms) {
    if (!StartVideo() || !s_threadTimerEvent)
        return 0;
    uint32_t id = ++s_lastThreadTimer;
    // When the counter wraps around, 0 is passed over, since it means failure.
    if (!id)
        id = ++s_lastThreadTimer;
    const SDL_TimerID timer =
        SDL_AddTimer(ms ? ms : 1, ThreadTimerTick, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (!timer)
        return 0;
    s_threadTimers.Add(ThreadTimer{id, timer});
    return id;
}

// An id that is not found is ignored. A tick already in the queue is still delivered, so the hook
// can be called once more with an id just stopped.
void WindowThreadTimerStop(uint32_t id) {
    for (uint32_t i = 0; i < s_threadTimers.Count(); ++i) {
        if (s_threadTimers[i].id == id) {
            SDL_RemoveTimer(s_threadTimers[i].timer);
            // Puts another entry in the gap, which is fine because the order has no meaning and
            // the loop ends here.
            s_threadTimers.DeleteUnordered(i);
            if (!s_threadTimers.Count())
                s_threadTimers.Free();
            return;
        }
    }
}

uint32_t WindowGetKeyModifiers() {
    // Asks without starting video, so a process that has no window simply gets no modifiers.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    const SDL_Keymod mod = SDL_GetModState();
    return ((mod & KMOD_ALT) ? WINDOW_MOD_ALT : 0) | ((mod & KMOD_CTRL) ? WINDOW_MOD_CTRL : 0) |
           ((mod & KMOD_SHIFT) ? WINDOW_MOD_SHIFT : 0);
}

void WindowSetSystemCursor(uint32_t cursor) {
    if (cursor > WINDOW_CURSOR_SIZE_NS || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // The list and s_cursors share the same index, so their order must match the cursor numbers.
    static const SDL_SystemCursor kinds[3] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEWE,
                                              SDL_SYSTEM_CURSOR_SIZENS};
    if (!s_cursors[cursor])
        s_cursors[cursor] = SDL_CreateSystemCursor(kinds[cursor]);
    if (s_cursors[cursor])
        SDL_SetCursor(s_cursors[cursor]);
}

void WindowCaptureMouse(bool capture) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void WindowReleaseMouseCapture() {
    WindowCaptureMouse(false);
}

bool WindowGetScreenSize(int32_t* width, int32_t* height) {
    // A test screen is answered before video is started, so tests get the same size with or
    // without a display.
    if (s_testScreen) {
        *width = s_testScreenSize[0];
        *height = s_testScreenSize[1];
        return true;
    }
    SDL_Rect bounds{};
    if (!StartVideo() || SDL_GetDisplayBounds(0, &bounds) != 0)
        return false;
    *width = bounds.w;
    *height = bounds.h;
    return true;
}

bool WindowGetWorkArea(int32_t x, int32_t y, int32_t area[4]) {
    if (s_testScreen) {
        for (int i = 0; i < 4; ++i)
            area[i] = s_testWorkArea[i];
        return true;
    }
    if (!StartVideo())
        return false;
    // Display 0 is used when the point lies on none of them.
    int best = 0;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && x >= bounds.x && y >= bounds.y && x < bounds.x + bounds.w &&
            y < bounds.y + bounds.h) {
            best = i;
            break;
        }
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(best, &usable) != 0)
        return false;
    // Turns position and size into edges: a usable area at (1920, 30) of 1280 x 770 becomes 1920,
    // 30, 3200, 800.
    area[0] = usable.x;
    area[1] = usable.y;
    area[2] = usable.x + usable.w;
    area[3] = usable.y + usable.h;
    return true;
}

void WindowSetTestScreen(const int32_t size[2], const int32_t workArea[4]) {
    // Both arrays are needed; a null in either place switches back to the real display.
    s_testScreen = size && workArea;
    if (!s_testScreen)
        return;
    s_testScreenSize[0] = size[0];
    s_testScreenSize[1] = size[1];
    for (int i = 0; i < 4; ++i)
        s_testWorkArea[i] = workArea[i];
}

//============================================================================
// Fonts for buffers of their own
//============================================================================

struct WindowFontObject {
    // Wraps the internal structure so that users of the header hold it as an opaque pointer.
    WindowFont font;
};

WindowFontObject* WindowFontCreate(int32_t height, uint32_t style, uint32_t face) {
    WindowFontObject* object = static_cast<WindowFontObject*>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(WindowFontObject), MEM_CATEGORY_UI));
    // The mono bit is masked out, as LoadFont knows just bold and italic, and is stored separately
    // below. The object is returned even when no face could be opened; drawing with it then does
    // nothing.
    LoadFont(object->font, height, style & (WINDOW_FONT_STYLE_BOLD | WINDOW_FONT_STYLE_ITALIC), false, face);
    object->font.mono = (style & WINDOW_FONT_STYLE_MONO) != 0;
    return object;
}

void WindowFontDestroy(WindowFontObject* font) {
    if (!font)
        return;
    if (font->font.face)
        FT_Done_Face(font->font.face);
    MemFree(font);
}

uint32_t WindowFontTextWidth(WindowFontObject* font, const char* text, uint32_t bytes) {
    if (!font || !text)
        return 0;
    return static_cast<uint32_t>(MeasureRange(font->font, text, text + bytes));
}

uint32_t WindowFontLineHeight(const WindowFontObject* font) {
    if (!font)
        return 0;
    return font->font.face ? static_cast<uint32_t>(font->font.ascent + font->font.descent) : font->font.height;
}

void WindowFontDrawText(WindowFontObject* font, const WindowBuffer& buffer, int32_t x, int32_t top,
                        const uint8_t bgr[3], const char* text) {
    if (!font || !font->font.face || !text || !buffer.pixels)
        return;
    // The caller's buffer has 4 bytes per pixel. Text changes the three colour bytes and leaves
    // alpha alone, so the buffer needs its alpha set by other means.
    const WindowPaintDc dc{buffer.pixels, buffer.width, buffer.height, 4};
    WindowClip clip{buffer.clipLeft, buffer.clipTop, buffer.clipRight, buffer.clipBottom};
    // The caller's clip is cut to the buffer, because BlendCoverage checks against the clip alone
    // before it writes.
    clip.left = clip.left > 0 ? clip.left : 0;
    clip.top = clip.top > 0 ? clip.top : 0;
    clip.right = clip.right < static_cast<int32_t>(buffer.width) ? clip.right : static_cast<int32_t>(buffer.width);
    clip.bottom =
        clip.bottom < static_cast<int32_t>(buffer.height) ? clip.bottom : static_cast<int32_t>(buffer.height);
    // The caller gives the top of the line; adding the ascent turns it into the baseline that
    // DrawRun expects.
    DrawRun(dc, clip, font->font, x, top + font->font.ascent, bgr, text, text + StrLen(text));
}

//============================================================================
// The message pump
//============================================================================

namespace {

// A long composition comes whole, in text SDL allocates, which whoever took
// the event frees.
void FreeEventText(const SDL_Event& event) {
    // Must come after the dispatch, which may still read the text, and once per event. Other event
    // types are left alone.
    if (event.type == SDL_TEXTEDITING_EXT)
        SDL_free(event.editExt.text);
}

}  // namespace

void WindowSetTextInputHints() {
    // StartVideo calls this before it starts SDL, so the hints are in place when the input method
    // is set up.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SDL gives no candidate list to draw: the input method shows its own.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
}

// Handles at most one event per call. It returns 0 once no window is left, which ends a loop of
// the form "while it returns 1", and 1 otherwise.
int WindowPumpMessages(uint32_t wait) {
    bool any = false;
    for (const WindowRecord& rec : s_windows) {
        if (rec.window) {
            any = true;
            break;
        }
    }
    if (!any)
        return 0;
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
        DispatchEvent(event);
        FreeEventText(event);
        return 1;
    }
    // Reached only when the queue is empty. The table is indexed afresh at each step, because
    // OnIdle may add or remove windows and so move it.
    for (uint32_t i = 0; i < s_windows.Count(); ++i) {
        if (s_windows[i].window && s_windows[i].owner)
            s_windows[i].owner->OnIdle();
    }
    // The argument is a switch and not a time: any value but 0 blocks until the next event comes.
    if (!wait)
        return 1;
    if (SDL_WaitEvent(&event)) {
        DispatchEvent(event);
        FreeEventText(event);
    }
    return 1;
}

// For a host that runs its own event loop: handles the event if it belongs to this layer and
// returns whether it did. Unlike the pump, it does not free the text of a long composition, which
// stays with the caller.
bool WindowDispatchOwnEvent(const SDL_Event& event) {
    if (!s_videoReady)
        return false;
    uint32_t windowId = 0;
    switch (event.type) {
        case SDL_WINDOWEVENT: windowId = event.window.windowID; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: windowId = event.key.windowID; break;
        case SDL_TEXTINPUT: windowId = event.text.windowID; break;
        case SDL_TEXTEDITING: windowId = event.edit.windowID; break;
        case SDL_TEXTEDITING_EXT: windowId = event.editExt.windowID; break;
        case SDL_MOUSEMOTION: windowId = event.motion.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: windowId = event.button.windowID; break;
        case SDL_MOUSEWHEEL: windowId = event.wheel.windowID; break;
        default: {
            // The layer's own posted messages and timer ticks.
            const bool own = event.type >= SDL_USEREVENT && s_timerEvent &&
                             (event.type == s_timerEvent || event.type == s_postEvent ||
                              event.type == s_threadTimerEvent);
            if (own)
                DispatchEvent(event);
            return own;
        }
    }
    // Events of the host's own windows, and those with window id 0, find no record and go back to
    // the caller.
    if (!FindRecordById(windowId))
        return false;
    DispatchEvent(event);
    return true;
}

uint32_t WindowGetCurrentDialog() {
    return s_currentDialog;
}

void WindowSetInputHook(WindowInputFn hook) {
    s_inputHook = hook;
}

void WindowSetKeyStateHook(WindowKeyStateFn hook) {
    s_keyStateHook = hook;
}

int WindowKeyIsDown(uint32_t key) {
    // Read once, so the test and the call use the same pointer. Without a hook all keys count as
    // up.
    const WindowKeyStateFn keyState = s_keyStateHook;
    return keyState ? keyState(key) : 0;
}

void WindowShowCursor(bool show) {
    // Starts video if needed, whereas WindowSetSystemCursor does nothing before video runs.
    if (StartVideo())
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool WindowVideoAvailable() {
    return StartVideo();
}

void WindowPostQuit() {
    // Without a running event system there is no queue to post to. The event also wakes a pump
    // that is waiting, but DispatchEvent takes no action on it; acting on it is up to a loop that
    // looks for SDL_QUIT.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}
