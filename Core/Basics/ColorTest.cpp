#include "Core/Basics/Color.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

struct Hsl {
    float h;
    float s;
    float l;
};

Hsl ToHsl(float r, float g, float b) {
    Hsl hsl = {-1.0f, -1.0f, -1.0f};
    ColorRgbToHsl(r, g, b, &hsl.h, &hsl.s, &hsl.l);
    return hsl;
}

TEST(Color, RgbToHsl) {
    const struct {
        float r, g, b;
        float h, s, l;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f},        // red
        {0.0f, 1.0f, 0.0f, 0.333333f, 1.0f, 0.5f},   // green
        {0.0f, 0.0f, 1.0f, 0.666666f, 1.0f, 0.5f},   // blue
        {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f},        // grey
        {0.2f, 0.4f, 0.8f, 0.611111f, 0.6f, 0.5f},   // 220 degrees
        {1.0f, 0.0f, 0.5f, 0.916667f, 1.0f, 0.5f},   // a negative hue wraps
        {0.1f, 0.2f, 0.1f, 0.333333f, 0.333333f, 0.15f},
        {0.9f, 0.8f, 0.7f, 0.083333f, 0.5f, 0.8f},
    };
    for (const auto& c : cases) {
        const Hsl hsl = ToHsl(c.r, c.g, c.b);
        EXPECT_NEAR(hsl.h, c.h, 1e-5f) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsl.s, c.s, 1e-5f) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsl.l, c.l, 1e-6f) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(Color, HslToRgb) {
    float r = -1.0f;
    float g = -1.0f;
    float b = -1.0f;
    ColorHslToRgb(0.333333f, 1.0f, 0.5f, &r, &g, &b);
    EXPECT_NEAR(r, 0.0f, 1e-5f);
    EXPECT_NEAR(g, 1.0f, 1e-5f);
    EXPECT_NEAR(b, 0.0f, 1e-5f);
    ColorHslToRgb(0.7f, 0.0f, 0.25f, &r, &g, &b);
    EXPECT_FLOAT_NEAR(r, 0.25f);
    EXPECT_FLOAT_NEAR(g, 0.25f);
    EXPECT_FLOAT_NEAR(b, 0.25f);

    // Back and forth through HSL.
    const float colours[][3] = {{0.2f, 0.4f, 0.8f}, {1.0f, 0.0f, 0.5f}, {0.9f, 0.8f, 0.7f}, {0.05f, 0.6f, 0.3f}};
    for (const auto& c : colours) {
        const Hsl hsl = ToHsl(c[0], c[1], c[2]);
        ColorHslToRgb(hsl.h, hsl.s, hsl.l, &r, &g, &b);
        EXPECT_NEAR(r, c[0], 1e-5f);
        EXPECT_NEAR(g, c[1], 1e-5f);
        EXPECT_NEAR(b, c[2], 1e-5f);
    }
}

TEST(Color, HueToRgbSegmentsAndClamp) {
    const float p = 0.2f;
    const float q = 0.8f;
    EXPECT_NEAR(ColorHueToRgb(p, q, 0.1f), p + (q - p) * 0.6f, 1e-6f);  // rising
    EXPECT_FLOAT_NEAR(ColorHueToRgb(p, q, 0.3f), q);                            // top
    EXPECT_NEAR(ColorHueToRgb(p, q, 0.6f), p + (q - p) * (0.666666f - 0.6f) * 6.0f, 1e-6f);  // falling
    EXPECT_FLOAT_NEAR(ColorHueToRgb(p, q, 0.8f), p);                            // bottom
    EXPECT_NEAR(ColorHueToRgb(p, q, -0.9f), ColorHueToRgb(p, q, 0.1f), 1e-6f);  // wraps once
    EXPECT_NEAR(ColorHueToRgb(p, q, 1.3f), q, 1e-6f);
    EXPECT_FLOAT_NEAR(ColorHueToRgb(-0.5f, 1.5f, 0.3f), 1.0f);
    EXPECT_FLOAT_NEAR(ColorHueToRgb(-0.5f, 1.5f, 0.9f), 0.0f);
}

TEST(Color, PackAndUnpack) {
    const ColorBgra packed = ColorPackBgra(ColorF{1.0f, 0.5f, 0.0f, 1.0f});
    uint8_t bytes[4];
    std::memcpy(bytes, &packed, 4);
    EXPECT_EQ(bytes[0], 0);    // blue
    EXPECT_EQ(bytes[1], 128);  // 127.5 rounds to even
    EXPECT_EQ(bytes[2], 255);  // red
    EXPECT_EQ(bytes[3], 255);  // alpha
    uint32_t word;
    std::memcpy(&word, &packed, 4);
    EXPECT_EQ(word, 0xFFFF8000u);

    const ColorF c = ColorUnpackBgra(ColorBgra{0, 0, 255, 128});
    EXPECT_FLOAT_NEAR(c.r, 1.0f);
    EXPECT_FLOAT_NEAR(c.g, 0.0f);
    EXPECT_FLOAT_NEAR(c.b, 0.0f);
    EXPECT_NEAR(c.a, 0.50196f, 1e-5f);

    // Channels past the ends saturate rather than wrap in the low byte.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColorBgra held = ColorPackBgra(ColorF{1.002f, -0.1f, nan, 2.0f});
    EXPECT_EQ(held.r, 255);
    EXPECT_EQ(held.g, 0);
    EXPECT_EQ(held.b, 0);
    EXPECT_EQ(held.a, 255);
}

TEST(Color, HslaThroughPackedColour) {
    const ColorBgra colours[] = {{0, 0, 255, 255}, {200, 100, 50, 7}, {10, 10, 10, 0}, {255, 255, 255, 128},
                                 {17, 230, 99, 200}};
    for (const ColorBgra& in : colours) {
        float h, s, l, a;
        ColorBgraToHsla(in, &h, &s, &l, &a);
        EXPECT_FLOAT_NEAR(a, in.a / 255.0f);
        const ColorBgra out = ColorHslaToBgra(h, s, l, a);
        EXPECT_EQ(out.b, in.b);
        EXPECT_EQ(out.g, in.g);
        EXPECT_EQ(out.r, in.r);
        EXPECT_EQ(out.a, in.a);
    }
    float h, s, l, a;
    ColorBgraToHsla(ColorBgra{0, 0, 255, 64}, &h, &s, &l, &a);
    EXPECT_FLOAT_NEAR(h, 0.0f);
    EXPECT_FLOAT_NEAR(s, 1.0f);
    EXPECT_FLOAT_NEAR(l, 0.5f);
}

}  // namespace
