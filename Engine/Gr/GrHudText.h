#pragma once
// Antialiased text into 8-bit coverage images, for the performance HUD's
// labels and the debug overlay's glyph sheet. The faces come from font
// files (FreeType) chosen by settings; a file that cannot be opened logs an
// Error and leaves the face empty, so text drawn with it covers nothing.

#include "Core/Basics/Types.h"

// Default font files; settings may name others.
constexpr const wchar* GR_HUD_DEFAULT_FONT = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const wchar* GR_DEBUG_DEFAULT_FONT = u"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";

// The HUD's label font and the debug overlay's font (null or empty: the
// default). Used by textures made afterwards; the getters copy the path
// (cut to fit dstChars).
constexpr uint32_t GR_FONT_PATH_CHARS = 1024;
void GrHudSetFontFile(const wchar* path);
void GrHudGetFontFile(wchar* dst, uint32_t dstChars);
void GrDebugSetFontFile(const wchar* path);
void GrDebugGetFontFile(wchar* dst, uint32_t dstChars);

class CGrTextFace {
public:
    // cellHeight: the height is ascent plus descent (a positive GDI height);
    // otherwise it is the em size (a negative GDI height).
    CGrTextFace(const wchar* path, uint32_t pixels, bool cellHeight);
    ~CGrTextFace();
    CGrTextFace(const CGrTextFace&) = delete;
    CGrTextFace& operator=(const CGrTextFace&) = delete;

    bool IsOpen() const { return m_face != nullptr; }
    // Ascent plus descent in pixels (0 when not open).
    uint32_t LineHeight() const { return m_ascent + m_descent; }
    uint32_t Advance(uint32_t codePoint);
    uint32_t Measure(const wchar* text);
    // Draws text with its cell's top at (x, top) into a coverage image,
    // keeping the larger coverage where glyphs overlap; clipped to the image.
    void Draw(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch, int32_t x, int32_t top,
              const wchar* text);

private:
    void* m_library = nullptr;
    void* m_face = nullptr;
    uint32_t m_ascent = 0;
    uint32_t m_descent = 0;
};
