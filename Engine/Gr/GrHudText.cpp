/*
 * Stores two font paths behind one lock and draws UTF-16 text through FreeType into 8-bit coverage
 * images. Setting a path opens nothing; a CGrTextFace opens the file it is handed when it is
 * built. Its constructor fixes the pixel size and the whole-pixel ascent and descent, and Draw
 * derives its baseline from that ascent. Measuring and drawing share one surrogate decoder and
 * load glyphs into the same FreeType face.
 */
#include "Engine/Gr/GrHudText.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace {

constexpr uint32_t FONT_PATH_CHARS = GR_FONT_PATH_CHARS;

std::mutex s_fontLock;
wchar s_hudFont[FONT_PATH_CHARS];
wchar s_debugFont[FONT_PATH_CHARS];

void SetPath(wchar* dst, const wchar* path) {
    std::lock_guard<std::mutex> hold(s_fontLock);
    if (path && *path)
        StrCopy(dst, path, FONT_PATH_CHARS);
    else
        dst[0] = 0;
}

void GetPath(const wchar* path, const wchar* fallback, wchar* dst, uint32_t dstChars) {
    std::lock_guard<std::mutex> hold(s_fontLock);
    StrCopy(dst, path[0] ? path : fallback, dstChars);
}

// The glyph of a UTF-16 text at *at; moves past it.
uint32_t NextCodePoint(const wchar*& at) {
    const uint32_t first = *at++;
    // A high surrogate in last place is followed by the terminator, which fails the range test, so
    // nothing past the end is read. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600;
    // an unpaired half is returned as it is.
    if (first >= 0xD800 && first < 0xDC00 && *at >= 0xDC00 && *at < 0xE000) {
        const uint32_t second = *at++;
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
    return first;
}

FT_Face Face(void* face) {
    return static_cast<FT_Face>(face);
}

}  // namespace

void GrHudSetFontFile(const wchar* path) {
    SetPath(s_hudFont, path);
}

void GrHudGetFontFile(wchar* dst, uint32_t dstChars) {
    GetPath(s_hudFont, GR_HUD_DEFAULT_FONT, dst, dstChars);
}

void GrDebugSetFontFile(const wchar* path) {
    SetPath(s_debugFont, path);
}

void GrDebugGetFontFile(wchar* dst, uint32_t dstChars) {
    GetPath(s_debugFont, GR_DEBUG_DEFAULT_FONT, dst, dstChars);
}

CGrTextFace::CGrTextFace(const wchar* path, uint32_t pixels, bool cellHeight) {
    char file[FONT_PATH_CHARS * 3];
    StrUtf16ToUtf8(file, path ? path : u"", sizeof(file));
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        LogPrintf(LOG_ERROR, "Text: the font library could not start\n");
        return;
    }
    // Stored before the face is opened, so the destructor frees the library even when a later step
    // fails.
    m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file, 0, &face)) {
        LogPrintf(LOG_ERROR, "Text: font file '%s' could not be opened\n", file);
        return;
    }
    uint32_t size = pixels;
    // Scales the em size so that the cell comes to the wanted height: with 1000 units per em,
    // ascender 900 and descender -300, 24 pixels give 24 * 1000 / 1200 = 20.
    if (cellHeight && face->units_per_EM && face->ascender - face->descender > 0) {
        const int64_t cell = static_cast<int64_t>(face->ascender) - face->descender;
        size = static_cast<uint32_t>(static_cast<int64_t>(pixels) * face->units_per_EM / cell);
    }
    if (!size || FT_Set_Pixel_Sizes(face, 0, size)) {
        LogPrintf(LOG_ERROR, "Text: font file '%s' has no size of %u pixels\n", file, pixels);
        // m_face is still unset here, so the destructor would not free this face.
        FT_Done_Face(face);
        return;
    }
    m_face = face;
    const FT_Size_Metrics& metrics = face->size->metrics;
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline; adding
    // 63 rounds up, so 1165 becomes 19.
    m_ascent = static_cast<uint32_t>((metrics.ascender + 63) >> 6);
    m_descent = static_cast<uint32_t>((-metrics.descender + 63) >> 6);
    if (cellHeight && m_ascent + m_descent > pixels) {
        // Rounding up both parts can pass the cell: the descent gives way.
        m_descent = m_ascent < pixels ? pixels - m_ascent : 0;
        if (m_ascent > pixels)
            m_ascent = pixels;
    }
}

CGrTextFace::~CGrTextFace() {
    // The face goes first, because FT_Done_FreeType also destroys the library's remaining faces.
    if (m_face)
        FT_Done_Face(Face(m_face));
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

uint32_t CGrTextFace::Advance(uint32_t codePoint) {
    if (!m_face || FT_Load_Char(Face(m_face), codePoint, FT_LOAD_DEFAULT))
        return 0;
    const FT_Pos advance = Face(m_face)->glyph->advance.x;
    return advance > 0 ? static_cast<uint32_t>((advance + 32) >> 6) : 0;
}

uint32_t CGrTextFace::Measure(const wchar* text) {
    uint32_t width = 0;
    for (const wchar* at = text; at && *at;)
        width += Advance(NextCodePoint(at));
    return width;
}

void CGrTextFace::Draw(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch, int32_t x, int32_t top,
                       const wchar* text) {
    if (!m_face || !text)
        return;
    const FT_Face face = Face(m_face);
    const int32_t baseline = top + static_cast<int32_t>(m_ascent);
    for (const wchar* at = text; *at;) {
        const uint32_t codePoint = NextCodePoint(at);
        // The pen stays put for a glyph that fails to load; the text position has already moved,
        // so the loop still ends.
        if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (uint32_t row = 0; row < bitmap.rows; ++row) {
                // bitmap_top counts upwards from the baseline: baseline 29 and bitmap_top 14 put
                // row 0 at 15.
                const int32_t py = baseline - slot->bitmap_top + static_cast<int32_t>(row);
                if (py < 0 || py >= static_cast<int32_t>(height))
                    continue;
                const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (uint32_t column = 0; column < bitmap.width; ++column) {
                    const int32_t px = x + slot->bitmap_left + static_cast<int32_t>(column);
                    if (px < 0 || px >= static_cast<int32_t>(width))
                        continue;
                    uint8_t& dst = pixels[static_cast<size_t>(py) * pitch + static_cast<size_t>(px)];
                    if (source[column] > dst)
                        dst = source[column];
                }
            }
        }
        // Bitmaps in other pixel modes draw nothing but still move the pen.
        x += static_cast<int32_t>((slot->advance.x + 32) >> 6);
    }
}
