#include "Core/Basics/Color.h"

#include "Core/Basics/Math.h"

namespace {

// Not exactly a third and two thirds.
constexpr float COLOR_THIRD = 0.333333f;
constexpr float COLOR_TWO_THIRDS = 0.666666f;

uint8_t PackChannel(float c) {
    // A channel past either end would wrap in the low 8 bits.
    if (!(c > 0.0f))
        c = 0.0f;
    else if (c > 1.0f)
        c = 1.0f;
    return static_cast<uint8_t>(MathRoundToUnsigned(c * 255.0f) & 0xFF);
}

}  // namespace

float ColorHueToRgb(float p, float q, float hue) {
    float t = hue;
    if (t < 0.0f)
        t += 1.0f;
    else if (t > 1.0f)
        t -= 1.0f;
    float v;
    if (6.0f * t < 1.0f)
        v = p + (q - p) * (6.0f * t);
    else if (2.0f * t < 1.0f)
        v = q;
    else if (3.0f * t < 2.0f)
        v = p + (q - p) * (COLOR_TWO_THIRDS - t) * 6.0f;
    else
        v = p;
    if (v > 1.0f)
        v = 1.0f;
    if (v < 0.0f)
        v = 0.0f;
    return v;
}

void ColorHslToRgb(float h, float s, float l, float* r, float* g, float* b) {
    if (s == 0.0f) {
        *r = l;
        *g = l;
        *b = l;
        return;
    }
    const float q = (l < 0.5f) ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    *r = ColorHueToRgb(p, q, h + COLOR_THIRD);
    *g = ColorHueToRgb(p, q, h);
    *b = ColorHueToRgb(p, q, h - COLOR_THIRD);
}

void ColorRgbToHsl(float r, float g, float b, float* h, float* s, float* l) {
    const float max = MathMaxF(r, MathMaxF(g, b));
    const float min = MathMinF(r, MathMinF(g, b));
    *l = (max + min) / 2.0f;
    const float d = max - min;
    if (d == 0.0f) {
        *h = 0.0f;
        *s = 0.0f;
        return;
    }
    *s = (*l < 0.5f) ? d / (max + min) : d / (2.0f - max - min);
    const float dr = (d / 2.0f + (max - r) / 6.0f) / d;
    const float dg = (d / 2.0f + (max - g) / 6.0f) / d;
    const float db = (d / 2.0f + (max - b) / 6.0f) / d;
    float hue;
    if (r == max)
        hue = db - dg;
    else if (g == max)
        hue = COLOR_THIRD + dr - db;
    else
        hue = COLOR_TWO_THIRDS + dg - dr;
    if (hue < 0.0f)
        hue += 1.0f;
    else if (hue > 1.0f)
        hue -= 1.0f;
    *h = hue;
}

ColorF ColorUnpackBgra(ColorBgra bgra) {
    return {bgra.r / 255.0f, bgra.g / 255.0f, bgra.b / 255.0f, bgra.a / 255.0f};
}

ColorBgra ColorPackBgra(const ColorF& color) {
    return {PackChannel(color.b), PackChannel(color.g), PackChannel(color.r), PackChannel(color.a)};
}

void ColorBgraToHsla(ColorBgra bgra, float* h, float* s, float* l, float* a) {
    const ColorF color = ColorUnpackBgra(bgra);
    ColorRgbToHsl(color.r, color.g, color.b, h, s, l);
    *a = color.a;
}

ColorBgra ColorHslaToBgra(float h, float s, float l, float a) {
    ColorF color;
    ColorHslToRgb(h, s, l, &color.r, &color.g, &color.b);
    color.a = a;
    return ColorPackBgra(color);
}
