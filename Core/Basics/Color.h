#pragma once
// Colour conversions between RGB and HSL in floats, and between the packed
// 4-byte colour (memory order B, G, R, A: a little-endian 0xAARRGGBB word)
// and a float colour. Every channel runs from 0 to 1; hue 1 equals hue 0.

#include "Core/Basics/Types.h"

struct ColorF {
    float r;
    float g;
    float b;
    float a;
};

struct ColorBgra {
    uint8_t b;
    uint8_t g;
    uint8_t r;
    uint8_t a;
};
static_assert(sizeof(ColorBgra) == 4);

// One RGB channel of an HSL colour, held to [0, 1].
float ColorHueToRgb(float p, float q, float hue);
void ColorHslToRgb(float h, float s, float l, float* r, float* g, float* b);
void ColorRgbToHsl(float r, float g, float b, float* h, float* s, float* l);

// Bytes / 255.
ColorF ColorUnpackBgra(ColorBgra bgra);
// Each channel held to [0, 1] (a NaN gives 0), times 255, rounded to nearest,
// ties to even.
ColorBgra ColorPackBgra(const ColorF& color);

void ColorBgraToHsla(ColorBgra bgra, float* h, float* s, float* l, float* a);
ColorBgra ColorHslaToBgra(float h, float s, float l, float a);
