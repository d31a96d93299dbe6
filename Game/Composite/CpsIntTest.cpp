/*
 * Checks the dye colour arithmetic from packed bytes to transformed pixels. The table tests push
 * RGB triples through CompositeTransformColor, which builds the matrix on the way, so they cover
 * both steps at once. The last test works on bare matrices to pin down the order of concatenation.
 */
#include "Game/Composite/CpsInt.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(CpsIntTest, BytesDecodeToTheTransform) {
    CompositeColor color;
    const uint8_t neutral[5] = {128, 128, 0, 128, 128};
    CompositeColorFromBytes(neutral, &color);
    EXPECT_FLOAT_NEAR(color.brightness, 0.0f);
    EXPECT_FLOAT_NEAR(color.contrast, 1.0f);
    EXPECT_FLOAT_NEAR(color.hue, 0.0f);
    EXPECT_FLOAT_NEAR(color.saturation, 1.0f);
    EXPECT_FLOAT_NEAR(color.lightness, 1.0f);
    // By hand: 0 / 128 - 1 = -1, 255 / 128 is just under 2, 64 / 256 of a turn is half of pi, 32 /
    // 128 = 0.25 and 192 / 128 = 1.5.
    const uint8_t other[5] = {0, 255, 64, 32, 192};
    CompositeColorFromBytes(other, &color);
    EXPECT_FLOAT_NEAR(color.brightness, -1.0f);
    EXPECT_FLOAT_NEAR(color.contrast, 255.0f / 128.0f);
    EXPECT_FLOAT_NEAR(color.hue, 3.1415927f / 2.0f);
    EXPECT_FLOAT_NEAR(color.saturation, 0.25f);
    EXPECT_FLOAT_NEAR(color.lightness, 1.5f);
}

TEST(CpsIntTest, TransformTable) {
    struct Case {
        const char* what;
        CompositeColor color;
        uint8_t in[3];
        uint8_t out[3];
    };
    // Brightness is scaled by 256 into an offset, so +0.5 adds 128: 10 becomes 138, while 127 and
    // 200 stop at 255. The comparison below allows a difference of 1, because a tiny float error
    // before truncation can move a result to the next byte.
    const Case cases[] = {
        {"neutral", COMPOSITE_COLOR_NEUTRAL, {12, 200, 99}, {12, 200, 99}},
        {"contrast 0", {0, 0, 0, 1, 1}, {0, 77, 255}, {128, 128, 128}},
        {"brightness +0.5", {0.5f, 1, 0, 1, 1}, {10, 127, 200}, {138, 255, 255}},
        {"brightness -1", {-1, 1, 0, 1, 1}, {10, 127, 255}, {0, 0, 0}},
        // Saturation 0: the sum times 0.333333, truncated.
        {"grey of equal channels", {0, 1, 0, 0, 1}, {100, 100, 100}, {99, 99, 99}},
        {"grey of red", {0, 1, 0, 0, 1}, {255, 0, 0}, {84, 84, 84}},
        {"grey of mixed", {0, 1, 0, 0, 1}, {10, 20, 61}, {30, 30, 30}},
        {"lightness 2 doubles grey", {0, 1, 0, 1, 2}, {100, 100, 100}, {199, 199, 199}},
        {"lightness 2 clamps", {0, 1, 0, 1, 2}, {200, 200, 200}, {255, 255, 255}},
        {"half a turn of hue", {0, 1, 3.1415927f, 1, 1}, {255, 0, 0}, {0, 170, 170}},
    };
    for (const Case& c : cases) {
        uint8_t out[3];
        CompositeTransformColor(out, c.in, c.color);
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(int(out[i]) - int(c.out[i])), 1) << c.what << " channel " << i;
    }
}

// Brightness alone is an exact offset: each channel is truncated after the
// clamp to 0..255, so the edges land on the byte below.
TEST(CpsIntTest, ClampThenTruncate) {
    const struct {
        float brightness;
        uint8_t in[3];
        uint8_t out[3];
    } cases[] = {
        {0.5f / 256, {254, 0, 255}, {254, 0, 255}},  // +0.5
        {1.0f / 256, {255, 1, 100}, {255, 2, 101}},  // +1: 256 clamps
        {-1.0f, {10, 127, 255}, {0, 0, 0}},          // -256
    };
    // Compared exactly, unlike the table above. In the first row 254 + 0.5 truncates back to 254,
    // and 255.5 is clamped to 255.
    for (const auto& c : cases) {
        uint8_t out[3];
        CompositeTransformColor(out, c.in, CompositeColor{c.brightness, 1, 0, 1, 1});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(int(out[i]), int(c.out[i])) << c.brightness << " channel " << i;
    }
}

TEST(CpsIntTest, ConcatAppliesTheSecondAfterTheFirst) {
    // The offsets expose a swapped order: with s applied first, red' would be 2(r + 10) + 1 = 2r +
    // 21, not 2r + 11.
    CompositeColorMatrix m = {{{2, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    const CompositeColorMatrix s = {{{1, 0, 0, 10}, {1, 0, 0, 0}, {0, 0, 3, 0}}};
    CompositeMatrixConcat(&m, s);
    // red' = (2r + 1) + 10, green' = 2r + 1, blue' = 3b
    EXPECT_FLOAT_NEAR(m.m[0][0], 2.0f);
    EXPECT_FLOAT_NEAR(m.m[0][3], 11.0f);
    EXPECT_FLOAT_NEAR(m.m[1][0], 2.0f);
    EXPECT_FLOAT_NEAR(m.m[1][3], 1.0f);
    EXPECT_FLOAT_NEAR(m.m[2][2], 3.0f);
}

}  // namespace
