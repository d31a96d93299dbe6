/*
 * Decodes packed dye bytes into a colour transform, turns the transform into a matrix through the
 * image library, and runs single RGB triples through that matrix.
 */
#include "Game/Composite/CpsInt.h"

void CompositeColorFromBytes(const uint8_t bytes[5], CompositeColor* out) {
    constexpr double TWO_PI = 2.0 * double(3.1415927f);
    out->brightness = static_cast<float>(bytes[0] / 128.0 - 1.0);
    out->contrast = static_cast<float>(bytes[1] / 128.0);
    // Hue spans one full turn over 256 steps, so byte 64 is a quarter turn and 255 stops just
    // short of a whole one.
    out->hue = static_cast<float>(bytes[2] / 256.0 * TWO_PI);
    out->saturation = static_cast<float>(bytes[3] / 128.0);
    out->lightness = static_cast<float>(bytes[4] / 128.0);
}

void CompositeColorMatrixBuild(const CompositeColor& color, CompositeColorMatrix* out) {
    ImgAdjMatrixInit(out, color.brightness, color.contrast, color.hue, color.saturation, color.lightness);
}

void CompositeMatrixConcat(CompositeColorMatrix* m, const CompositeColorMatrix& s) {
    ImgColorMatrixConcat(m, s);
}

void CompositeTransformColor(uint8_t out[3], const uint8_t in[3], const CompositeColor& color) {
    CompositeColorMatrix m;
    CompositeColorMatrixBuild(color, &m);
    for (uint32_t i = 0; i < 3; ++i) {
        float v = m.m[i][0] * in[0] + m.m[i][1] * in[1] + m.m[i][2] * in[2] + m.m[i][3];
        // Clamp before the cast, since converting a float outside the range of uint8_t is
        // undefined.
        v = v > 255.0f ? 255.0f : (v < 0.0f ? 0.0f : v);
        out[i] = static_cast<uint8_t>(v);
    }
}
