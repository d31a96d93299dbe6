#include "Engine/Cinema/CinFraming.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

TEST(CinFramingTest, WideModeOn720pGivesLetterboxAndPillarbox) {
    Cinema::CFraming framing;
    framing.SetMode(2);
    const Cinema::CinBars bars = framing.ComputeBars(1280, 720, nullptr);
    EXPECT_TRUE(bars.first);
    EXPECT_TRUE(bars.second);
    EXPECT_TRUE(bars.sides);
    EXPECT_FLOAT_NEAR(framing.BarFirst(), 0.05f);
    EXPECT_FLOAT_NEAR(framing.BarSecond(), 0.15f);
    EXPECT_NEAR(framing.PictureWidth(), 0.9f, 1e-6f);
    EXPECT_NEAR(framing.BarLeft(), 0.05f, 1e-6f);
    EXPECT_NEAR(framing.BarRight(), 0.05f, 1e-6f);
    EXPECT_NEAR(framing.HeightScale(), 1 / 0.9f, 1e-5f);
    // Once per pass.
    const Cinema::CinBars again = framing.ComputeBars(1280, 720, nullptr);
    EXPECT_FALSE(again.first || again.second || again.sides);
    framing.BeginPass();
    EXPECT_TRUE(framing.ComputeBars(1280, 720, nullptr).first);
}

// Top 0.05 and bottom 0.15 of the height, and the sides 0.05 of the width
// each between them, y up from the bottom.
TEST(CinFramingTest, TheBarsOfWideModeCoverTheirStripsOfTheViewport) {
    Cinema::CFraming framing;
    framing.SetMode(2);
    const Cinema::CinBars bars = framing.ComputeBars(1280, 720, nullptr);
    float rects[4][4];
    ASSERT_EQ(Cinema::CinBarRects(framing, bars, rects), 4u);
    const float expected[4][4] = {
        {0, 0.95f, 1, 1}, {0, 0, 1, 0.15f}, {0, 0.15f, 0.05f, 0.95f}, {0.95f, 0.15f, 1, 0.95f}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(rects[i][j], expected[i][j], 1e-5f) << i << "," << j;
    // Without pillarbox bars (mode 1, no display viewport) only the two.
    framing.SetMode(1);
    framing.BeginPass();
    EXPECT_EQ(Cinema::CinBarRects(framing, framing.ComputeBars(1280, 720, nullptr), rects), 2u);
    framing.SetMode(0);
    framing.BeginPass();
    EXPECT_EQ(Cinema::CinBarRects(framing, framing.ComputeBars(1280, 720, nullptr), rects), 0u);
}

// A square picture in wide mode needs bars beyond their limits: a = 0.25,
// bars 0.2 and 0.3, and the projection is stretched by 0.15 + 1.15; the
// picture then fills the width.
TEST(CinFramingTest, BarsBeyondTheirLimitsStretchTheHeight) {
    Cinema::CFraming framing;
    framing.SetMode(2);
    const Cinema::CinBars bars = framing.ComputeBars(1000, 1000, nullptr);
    EXPECT_TRUE(bars.first && bars.second);
    EXPECT_FALSE(bars.sides);
    EXPECT_NEAR(framing.BarFirst(), 0.2f, 1e-6f);
    EXPECT_NEAR(framing.BarSecond(), 0.3f, 1e-6f);
    EXPECT_NEAR(framing.HeightScale(), 1.3f, 1e-5f);
    EXPECT_NEAR(framing.PictureWidth(), 1.0f, 1e-5f);
}

// Mode 3 on a wide viewport: no letterbox, and the pillarbox only with a
// display viewport.
TEST(CinFramingTest, ModeThreeDrawsSidesOnlyWithADisplayViewport) {
    const float display[4] = {0, 0, 2000, 1000};
    for (const bool valid : {false, true}) {
        Cinema::CFraming framing;
        framing.SetMode(3);
        const Cinema::CinBars bars = framing.ComputeBars(2000, 1000, valid ? display : nullptr);
        EXPECT_FALSE(bars.first || bars.second) << valid;
        EXPECT_EQ(bars.sides, valid);
        if (valid)
            EXPECT_NEAR(framing.PictureWidth(), 1000 * 1.333333f / 2000, 1e-5f);
    }
}

TEST(CinFramingTest, ModeZeroUsesTheWholeViewport) {
    Cinema::CFraming framing;
    const Cinema::CinBars bars = framing.ComputeBars(1280, 720, nullptr);
    EXPECT_FALSE(bars.first || bars.second || bars.sides);
    EXPECT_FLOAT_NEAR(framing.PictureWidth(), 1.0f);
    EXPECT_FLOAT_NEAR(framing.HeightScale(), 1.0f);
    EXPECT_FLOAT_NEAR(framing.Aspect(), 1280.0f / 720.0f);
    EXPECT_FLOAT_NEAR(framing.UiScale(), 1.0f);
}

TEST(CinFramingTest, ModeOneDrawsSidesOnlyWithADisplayViewport) {
    Cinema::CFraming framing;
    framing.SetMode(1);
    EXPECT_FALSE(framing.ComputeBars(1280, 720, nullptr).sides);
    framing.BeginPass();
    const float display[4] = {0, 0, 1280, 720};
    EXPECT_TRUE(framing.ComputeBars(1280, 720, display).sides);
    EXPECT_TRUE(framing.ViewportValid());
    const float small[4] = {0, 0, 400, 300};
    framing.BeginPass();
    framing.ComputeBars(400, 300, small);
    EXPECT_FLOAT_NEAR(framing.UiScale(), 0.5f);
}

}  // namespace
