// The progress bar: ratios, the text in fraction and percentage form (also
// past the 32-bit product), the bar ends with and without animation, tick
// places; the busy spinner's steps.

#include "Game/Ui/Controls/CtlProgress.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class ProgressTest : public CtlTest::CFixture {
protected:
    FrameId Make(uint32_t styles, const CtlProgressState* state = nullptr) {
        const FrameId bar = FrameCreate(parent, styles, 5, CtlProgressProc, state);
        FrameSetPlacement(bar, {0, 0}, {200, 17});
        return bar;
    }
    static std::u16string Text(FrameId bar) {
        TFArray<wchar> text;
        CtlTextGetDecodedText(FrameGetChild(bar, CTL_PROGRESS_CHILD_TEXT), &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    static float BarEnd(FrameId bar) {
        float end = 0, extra = 0;
        CtlProgressGetEnds(bar, &end, &extra);
        return end;
    }
    static float ExtraEnd(FrameId bar) {
        float end = 0, extra = 0;
        CtlProgressGetEnds(bar, &end, &extra);
        return extra;
    }

    McTest::CRecordingMaterialCache materials;
};

TEST_F(ProgressTest, RatiosAreClampedAndARatioSetsAValueOfAHundred) {
    const FrameId bar = Make(0x30);
    EXPECT_FALSE(CtlProgressHasValue(bar));
    EXPECT_FLOAT_NEAR(0.0f, CtlProgressGetRatio(bar));
    CtlProgressSetRatio(bar, 0.25f);
    EXPECT_FLOAT_NEAR(0.25f, CtlProgressGetRatio(bar));
    EXPECT_TRUE(CtlProgressHasValue(bar));
    CtlProgressSetValue(bar, 150, 100);
    EXPECT_FLOAT_NEAR(1.0f, CtlProgressGetRatio(bar));
    // A ratio outside 0..1 (game data) is clamped, not fatal.
    CtlProgressSetRatio(bar, 1.5f);
    EXPECT_FLOAT_NEAR(1.0f, CtlProgressGetRatio(bar));
    CtlProgressSetRatio(bar, -0.5f);
    EXPECT_FLOAT_NEAR(0.0f, CtlProgressGetRatio(bar));
    // An empty bar of a known maximum, or a value without one, has a value;
    // without a maximum the ratio is 0.
    for (auto [value, max] : {std::pair{0u, 10u}, {7u, 0u}}) {
        CtlProgressSetValue(bar, value, max);
        EXPECT_TRUE(CtlProgressHasValue(bar)) << value << " of " << max;
        EXPECT_FLOAT_NEAR(0.0f, CtlProgressGetRatio(bar));
    }
    CtlProgressSetValue(bar, 0, 0);
    EXPECT_FALSE(CtlProgressHasValue(bar));
}

TEST_F(ProgressTest, TheTextShowsTheFractionOrThePercentage) {
    const struct {
        uint32_t styles;
        CtlProgressState state;
        const char16_t* text;
    } CASES[] = {
        {0x230, {3, 0, 8}, u"3 / 8"},
        {0x330, {3, 0, 8}, u"3 / 8"},
        {0x130, {3, 0, 8}, u"37%"},
        {0x130, {150, 0, 100}, u"150%"},
        {0x130, {0, 0, 0}, u""},
        // value x 100 does not fit in 32 bits.
        {0x130, {50000000, 0, 100000000}, u"50%"},
    };
    for (const auto& c : CASES) {
        const FrameId bar = Make(c.styles, &c.state);
        EXPECT_EQ(std::u16string(c.text), Text(bar)) << c.state.value;
        FrameDestroy(bar);
    }
    // The extra amount alone leaves the text.
    const CtlProgressState state = {1, 0, 4};
    const FrameId bar = Make(0x130, &state);
    CtlProgressSetState(bar, {1, 2, 4});
    EXPECT_EQ(u"25%", Text(bar));
    // The value alone changes it.
    CtlProgressSetState(bar, {2, 2, 4});
    EXPECT_EQ(u"50%", Text(bar));
    // A maximum that falls to 0 empties the text.
    CtlProgressSetState(bar, {1, 0, 0});
    EXPECT_EQ(u"", Text(bar));
}

// A gliding bar is drawn again every frame until its ends settle, then no more.
TEST_F(ProgressTest, AGlideRedrawsUntilItSettles) {
    const FrameId bar = Make(0xC30);
    Frame();
    CtlProgressSetState(bar, {1, 1, 4});
    CtlProgressSetSmoothTime(bar, 0.1f);
    Frame();
    CtlProgressSetState(bar, {3, 1, 4});
    const auto drawnNext = [&] {
        materials.requests.clear();
        Frame();
        return materials.Count(110884, UI_SHADER_TEXTURED);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1u, drawnNext()) << i;
    for (int i = 0; i < 600 && (BarEnd(bar) != 150.0f || ExtraEnd(bar) != 200.0f); ++i)
        Frame();
    EXPECT_FLOAT_NEAR(150.0f, BarEnd(bar));
    Frame();
    EXPECT_EQ(0u, drawnNext());
}

TEST_F(ProgressTest, WithoutAnimationTheEndsJumpAndWithItTheyGlideAfterTheFirstState) {
    const FrameId plain = Make(0x430);
    Frame();
    CtlProgressSetState(plain, {1, 1, 4});
    EXPECT_FLOAT_NEAR(50.0f, BarEnd(plain));
    EXPECT_FLOAT_NEAR(100.0f, ExtraEnd(plain));

    const FrameId animated = Make(0xC30);
    Frame();
    CtlProgressSetState(animated, {1, 0, 4});
    EXPECT_FLOAT_NEAR(50.0f, BarEnd(animated));
    CtlProgressSetSmoothTime(animated, 0.1f);
    CtlProgressSetState(animated, {3, 0, 4});
    EXPECT_FLOAT_NEAR(50.0f, BarEnd(animated));
    Frame();
    EXPECT_GT(BarEnd(animated), 50.0f);
    EXPECT_LT(BarEnd(animated), 150.0f);
    for (int i = 0; i < 100 && BarEnd(animated) != 150.0f; ++i)
        Frame();
    EXPECT_FLOAT_NEAR(150.0f, BarEnd(animated));
}

TEST_F(ProgressTest, TicksDivideTheBarIntoEqualParts) {
    const RectF r = {10.0f, 0.0f, 210.0f, 17.0f};
    EXPECT_FLOAT_NEAR(60.0f, CtlProgressTickCenter(r, 1, 3));
    EXPECT_FLOAT_NEAR(110.0f, CtlProgressTickCenter(r, 2, 3));
    EXPECT_FLOAT_NEAR(160.0f, CtlProgressTickCenter(r, 3, 3));
    const FrameId bar = Make(0x30);
    CtlProgressSetTickCount(bar, 3);
    Frame();
    EXPECT_LT(0u, materials.Count(110887, UI_SHADER_TEXTURED));
}

// The end cap is as tall as the bar and keeps its art's shape, whatever the
// bar's width; it ends 8 before the end and never starts before the bar.
TEST_F(ProgressTest, TheEndCapKeepsItsShapeAndStaysOnTheBar) {
    const struct {
        RectF bar;
        float end;
        float x0, x1;
    } CASES[] = {
        {{0.0f, 0.0f, 200.0f, 17.0f}, 100.0f, 67.2727f, 92.0f},
        {{10.0f, 0.0f, 210.0f, 17.0f}, 100.0f, 77.2727f, 102.0f},
        {{0.0f, 0.0f, 1024.0f, 17.0f}, 1024.0f, 991.2727f, 1016.0f},
        {{0.0f, 0.0f, 200.0f, 34.0f}, 100.0f, 42.5455f, 92.0f},
        {{0.0f, 0.0f, 200.0f, 17.0f}, 10.0f, 0.0f, 24.7273f},
    };
    for (const auto& c : CASES) {
        const RectF cap = CtlProgressCapRect(c.bar, c.end);
        EXPECT_NEAR(c.x0, cap.x0, 0.01f) << c.bar.x1 << " " << c.end;
        EXPECT_NEAR(c.x1, cap.x1, 0.01f) << c.bar.x1 << " " << c.end;
        // The art's cap rows (10 to 21 of 32) cover the bar's height.
        const float scale = (cap.y1 - cap.y0) / 32.0f;
        EXPECT_NEAR(c.bar.y0, cap.y0 + 10.0f * scale, 0.01f);
        EXPECT_NEAR(c.bar.y1, cap.y0 + 21.0f * scale, 0.01f);
    }
}

// A cap for each bar that holds an amount; the extra bar only with its style.
TEST_F(ProgressTest, CapsAndFillsFollowTheAmounts) {
    const struct {
        uint32_t styles;
        CtlProgressState state;
        size_t fills, caps;
    } CASES[] = {
        {0x30, {0, 0, 4}, 1, 0},
        {0x30, {1, 2, 4}, 1, 1},
        {0x430, {1, 0, 4}, 2, 1},
        {0x430, {0, 2, 4}, 2, 1},
        {0x430, {1, 2, 4}, 2, 2},
    };
    for (const auto& c : CASES) {
        const FrameId bar = Make(c.styles, &c.state);
        materials.requests.clear();
        Frame();
        EXPECT_EQ(c.fills, materials.Count(110885, 0x18)) << c.styles << " " << c.state.value;
        EXPECT_EQ(c.caps, materials.Count(110888, 3)) << c.styles << " " << c.state.value;
        EXPECT_EQ(1u, materials.Count(110884, UI_SHADER_TEXTURED));
        FrameDestroy(bar);
    }
}

TEST_F(ProgressTest, TheSpinnerStepsThroughItsEightFrames) {
    const FrameId spinner = FrameCreate(parent, 0x230, 6, CtlSpinnerProc, nullptr);
    EXPECT_FLOAT_NEAR(64.0f, FrameMeasureNativeSize(spinner, {500, 500}).x);
    Frame();
    const uint32_t first = CtlSpinnerGetFrame(spinner);
    for (int i = 0; i < 8; ++i)
        ui.Frame(0.11f);
    EXPECT_EQ(first, CtlSpinnerGetFrame(spinner));
    ui.Frame(0.11f);
    EXPECT_EQ((first + 1) % 8, CtlSpinnerGetFrame(spinner));
}

}  // namespace
