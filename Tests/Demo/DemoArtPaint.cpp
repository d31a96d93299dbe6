/*
 * Paints simple shapes and pixel-font text into the canvas's pixel buffer on the CPU. Border and
 * Gradient reduce to Fill, which overwrites pixels through Set, while Ring, Line and Glyph go
 * through Blend and ArtOver and so mix with what is already there. Order therefore matters: a fill
 * drawn after a ring or a text erases it within its rectangle, even with a clear colour. Both
 * pixel writers drop coordinates off the canvas, so shapes may hang over its edges.
 */
#include "Tests/Demo/DemoArtPaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Demo {
namespace {

// Rows of five bits, the leftmost pixel the highest bit.
struct GlyphRows {
    char c;
    uint8_t rows[7];
};

constexpr GlyphRows GLYPHS[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
};

// Lower case is folded to the capitals the table holds. A character without an entry, such as a
// space, gives null, which the caller must check.
const GlyphRows* FindGlyph(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    for (const GlyphRows& glyph : GLYPHS)
        if (glyph.c == c)
            return &glyph;
    return nullptr;
}

uint32_t Channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

}  // namespace

// Straight alpha, not premultiplied: colours are weighted by alpha, then divided by the resulting
// alpha. Half-opaque red 0x80FF0000 over opaque black gives alpha 128 + 127 = 255 and red 255 *
// 128 / 255 = 128, so 0xFF800000.
uint32_t ArtOver(uint32_t a, uint32_t b) {
    const uint32_t aa = Channel(a, 24), ba = Channel(b, 24);
    const uint32_t outA = aa + ba * (255 - aa) / 255;
    // Two clear pixels would otherwise divide by zero below.
    if (outA == 0)
        return 0;
    uint32_t out = outA << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (Channel(a, shift) * aa + Channel(b, shift) * ba * (255 - aa) / 255) / outA;
        // Integer division can round outA down and push a channel past 255: 0x01FFFFFF over itself
        // has outA 1 and c = 255 + 254 = 509, which would spill into the next channel without the
        // clamp.
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

void CArtCanvas::Blend(int32_t x, int32_t y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(m_width) || y >= static_cast<int32_t>(m_height))
        return;
    // Widened before multiplying, so the index is not computed in 32 bits.
    uint32_t& p = m_pixels[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)];
    p = ArtOver(argb, p);
}

void CArtCanvas::Set(int32_t x, int32_t y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(m_width) || y >= static_cast<int32_t>(m_height))
        return;
    m_pixels[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)] = argb;
}

void CArtCanvas::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    // Clipping the bounds first keeps a huge rectangle from looping over pixels off the canvas; an
    // empty or reversed one does nothing.
    for (int32_t y = std::max(y0, 0); y < std::min(y1, static_cast<int32_t>(m_height)); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, static_cast<int32_t>(m_width)); ++x)
            Set(x, y, argb);
}

void CArtCanvas::Border(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness, uint32_t argb) {
    Fill(x0, y0, x1, y0 + thickness, argb);
    Fill(x0, y1 - thickness, x1, y1, argb);
    // The sides run only between the top and bottom bands, which already cover the corners.
    Fill(x0, y0 + thickness, x0 + thickness, y1 - thickness, argb);
    Fill(x1 - thickness, y0 + thickness, x1, y1 - thickness, argb);
}

void CArtCanvas::Gradient(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t top, uint32_t bottom) {
    // The last row has to reach t = 255, hence the minus one: four rows give t = 0, 85, 170, 255.
    // A single row would divide by zero, so the divisor is at least 1 and that row takes the top
    // colour.
    const int32_t rows = std::max(y1 - y0 - 1, 1);
    for (int32_t y = y0; y < y1; ++y) {
        const uint32_t t = static_cast<uint32_t>((y - y0) * 255 / rows);
        uint32_t c = 0;
        // Runs to 32 so that alpha is shaded along with the colours.
        for (int shift = 0; shift < 32; shift += 8)
            c |= ((Channel(top, shift) * (255 - t) + Channel(bottom, shift) * t) / 255) << shift;
        Fill(x0, y, x1, y + 1, c);
    }
}

void CArtCanvas::Ring(float cx, float cy, float outer, float inner, uint32_t argb) {
    const uint32_t alpha = Channel(argb, 24);
    for (uint32_t y = 0; y < m_height; ++y) {
        for (uint32_t x = 0; x < m_width; ++x) {
            // Measured from the pixel's centre, hence the half. With outer 10, a pixel at distance
            // 9.5 is fully covered by the outer edge, one at 10 half and one at 10.5 not at all.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // One pixel of soft edge on each side.
            const float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f) * std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            if (cover > 0.0f)
                Blend(static_cast<int32_t>(x), static_cast<int32_t>(y),
                      ArtAlpha(argb, static_cast<uint32_t>(static_cast<float>(alpha) * cover)));
        }
    }
}

void CArtCanvas::Line(float x0, float y0, float x1, float y1, float width, uint32_t argb) {
    const float dx = x1 - x0, dy = y1 - y0;
    // Keeps the division below defined when both ends coincide; the line then becomes a round dot.
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    const uint32_t alpha = Channel(argb, 24);
    for (uint32_t y = 0; y < m_height; ++y) {
        for (uint32_t x = 0; x < m_width; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The nearest point on the line as a share of its length. The clamp stops it at the
            // ends, which gives them round caps.
            const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f);
            const float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            const float cover = std::clamp(width / 2.0f - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0.0f)
                Blend(static_cast<int32_t>(x), static_cast<int32_t>(y),
                      ArtAlpha(argb, static_cast<uint32_t>(static_cast<float>(alpha) * cover)));
        }
    }
}

void CArtCanvas::Glyph(char c, int32_t x, int32_t y, int32_t scale, uint32_t argb) {
    const GlyphRows* glyph = FindGlyph(c);
    if (!glyph)
        return;
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t col = 0; col < 5; ++col)
            if (glyph->rows[row] & (0x10 >> col))
                for (int32_t sy = 0; sy < scale; ++sy)
                    for (int32_t sx = 0; sx < scale; ++sx)
                        Blend(x + col * scale + sx, y + row * scale + sy, argb);
}

void CArtCanvas::Text(const char* text, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    const int32_t count = static_cast<int32_t>(std::strlen(text));
    if (count == 0)
        return;
    // Each letter is 5 wide with a gap of 1; the text keeps a margin of a
    // quarter of the height.
    const int32_t w = x1 - x0, h = y1 - y0;
    // For "AB" on 64 x 32, the width allows 48 / 11 = 4 and the height 24 / 7 = 3, so the scale is
    // 3 and the text 33 x 21, starting 15 right and 5 down. Text too long for scale 1 still draws
    // at 1 and runs over the rectangle on both sides.
    const int32_t scale = std::max(1, std::min((w * 3 / 4) / (count * 6 - 1), (h * 3 / 4) / 7));
    const int32_t tw = (count * 6 - 1) * scale, th = 7 * scale;
    int32_t x = x0 + (w - tw) / 2;
    const int32_t y = y0 + (h - th) / 2;
    // The step is taken for characters without a glyph too, so a space leaves a gap.
    for (int32_t i = 0; i < count; ++i, x += 6 * scale)
        Glyph(text[i], x, y, scale, argb);
}

}  // namespace Demo
