#pragma once
// A small canvas for the demo's art: fills, borders, rings, lines and the
// letters of a 5 x 7 pixel font, top row first, 0xAARRGGBB.

#include <cstdint>
#include <vector>

namespace Demo {

class CArtCanvas {
public:
    CArtCanvas(uint32_t width, uint32_t height) : m_width(width), m_height(height), m_pixels(width * height, 0) {}

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

    // Pixel x, y (0, 0 top left) over the old one by its alpha; outside
    // the canvas nothing.
    void Blend(int32_t x, int32_t y, uint32_t argb);
    void Set(int32_t x, int32_t y, uint32_t argb);
    // The half-open rectangle [x0, x1) x [y0, y1).
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);
    // A border of the given thickness inside the rectangle.
    void Border(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness, uint32_t argb);
    // Rows y0 to y1 shaded from top to bottom.
    void Gradient(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t top, uint32_t bottom);
    // A ring (inner radius 0 fills a disc) about the centre.
    void Ring(float cx, float cy, float outer, float inner, uint32_t argb);
    // A line of the given width.
    void Line(float x0, float y0, float x1, float y1, float width, uint32_t argb);
    // A letter or digit scaled by scale, its top left at x, y; other
    // characters draw nothing.
    void Glyph(char c, int32_t x, int32_t y, int32_t scale, uint32_t argb);
    // The letters centred on the rectangle at the largest scale that fits.
    void Text(const char* text, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);

private:
    uint32_t m_width;
    uint32_t m_height;
    std::vector<uint32_t> m_pixels;
};

// a over b by a's alpha.
uint32_t ArtOver(uint32_t a, uint32_t b);
// The colour with its alpha replaced.
constexpr uint32_t ArtAlpha(uint32_t argb, uint32_t alpha) {
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace Demo
