/*
 * Drives the sliders and the slider rows with mouse and key events sent through a test root, then
 * checks the caller's floats, the recorded notifications and some painted pixels. Most sliders
 * here are 118 wide, which leaves a track of 100 pixels after the two insets of 9. Over a range of
 * 0 to 10 the value v therefore lies at x = 9 + 10 * v. The row tests need a native window and are
 * skipped without SDL video. Tests that press or focus a control clear the focus at the end,
 * because CControl holds it statically and it would outlast the root.
 */
#include "Services/Panel/PnCtlSlider.h"

#include "Core/Basics/Str.h"
#include "Services/Panel/PnCtlSliderGroup.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

using namespace NPanel;

namespace {

// Runs during static initialisation, before any test can start SDL. The final 0 keeps a driver
// already chosen in the environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Keeps the arguments in order of arrival. The object is passed as the user pointer, so it must
// live as long as the control can notify.
struct Calls {
    std::vector<int> seen;
    static void Record(void* user, const char* name, int argument) {
        (void)name;
        static_cast<Calls*>(user)->seen.push_back(argument);
    }
};

// Makes the control fill a root of the given size, so root coordinates are also the control's own.
CControl* Put(CPanelTestRoot& root, CControl* control, int32_t width, int32_t height = 14, bool native = false) {
    root.SetSize(Size{width, height});
    if (native)
        root.CreateNativeWindow(0, nullptr);
    control->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    root.AddChild(control);
    root.Layout();
    root.Layout();  // the children of a group take its new size
    return control;
}

TEST(PanelSliderTest, TrackMapsValuesAndPixelsBothWays) {
    struct Case {
        float value;
        float minimum, maximum;
        int32_t width;
        int32_t pixel;
    };
    // At width 118 the value 0.5 gives 50, and values outside the range stop at 0 or 100. Width 18
    // leaves no track and an empty range has no span; both give 0. At width 109 the track is 91
    // pixels, and 0.333 * 91 = 30.3 gives 30.
    const Case cases[] = {
        {0.5f, 0, 1, 118, 50}, {2.0f, 0, 1, 118, 100}, {-3.0f, 0, 1, 118, 0},
        {0.5f, 0, 1, 18, 0},   {7.0f, 7, 7, 118, 0},   {0.333f, 0, 1, 109, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderValueToPixel(c.value, c.minimum, c.maximum, c.width), c.pixel) << c.value << " " << c.width;
    // Pixel 59 is 50 into the track of 100, hence 0.5; pixels 0 and 500 lie off the track and
    // clamp to its ends.
    EXPECT_FLOAT_NEAR(SliderPixelToValue(59, 0, 1, 118), 0.5f);
    EXPECT_FLOAT_NEAR(SliderPixelToValue(0, 0, 1, 118), 0.0f);
    EXPECT_FLOAT_NEAR(SliderPixelToValue(500, 0, 1, 118), 1.0f);
    EXPECT_FLOAT_NEAR(SliderPixelToValue(3, 2, 6, 18), 4.0f);  // too narrow: the middle
}

TEST(PanelSliderTest, DragWritesTheBoundFloatAndNotifiesAtTheEnd) {
    CPanelTestRoot root;
    float value = 0;
    Calls calls;
    CControl* slider = Put(root, PanelSliderCreate(&value, 0, 10), 118);
    slider->SetCallback(Calls::Record, &calls);
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{59, 7});
    EXPECT_FLOAT_NEAR(value, 5.0f);
    root.OnMouseMove(0, Point{500, 7});  // captured: beyond the end clamps
    EXPECT_FLOAT_NEAR(value, 10.0f);
    // The release takes its own point as the last value, 0 at x = 9, and reports a single 1, not a
    // further 0 before it.
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{9, 7});
    EXPECT_FLOAT_NEAR(value, 0.0f);
    root.OnMouseMove(0, Point{59, 7});  // not dragging
    EXPECT_FLOAT_NEAR(value, 0.0f);
    EXPECT_EQ(calls.seen, (std::vector<int>{0, 0, 1}));
    CControl::SetFocusControl(nullptr);

    // The thumb of a value: outline at p and p + 17, black inner lines, the
    // track visible through its middle row.
    value = 5;
    // The slider holds a copy of the value, so a change made by the caller shows only after a
    // refresh.
    slider->RefreshValue();
    CPanelTestPicture picture(118, 14);
    root.Paint(picture.Painter());
    // Value 5 of 10 puts the thumb's left edge at 50, and its 18 pixels end at 67. Row 7 is the
    // middle of the 14 rows.
    const int p = 50;
    const int a = 7;
    uint32_t track = 0;
    PanelGetColor(&track, 4);
    EXPECT_EQ(picture.At(p, a), 0x646464u);
    EXPECT_EQ(picture.At(p + 17, a), 0x646464u);
    EXPECT_EQ(picture.At(p + 5, a - 1), 0u);
    EXPECT_EQ(picture.At(p + 5, a), track & 0xFFFFFF);
}

TEST(PanelSliderTest, RangeSliderGrabsOneThumbBothOrTheMiddle) {
    CPanelTestRoot root;
    float pair[2] = {2, 6};
    Calls calls;
    auto* range = static_cast<ISliderRange::CSliderRange*>(Put(root, PanelSliderRangeCreate(pair, 0, 10), 118));
    range->SetCallback(Calls::Record, &calls);
    // Middle drag: both ends move and stop at the limits keeping the span.
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{9 + 40, 7});  // v = 4
    // The press at 4 lies between 2 and 6, so both thumbs are held, each at a distance of 2 from
    // the mouse.
    EXPECT_EQ(range->GetMode(), ISliderRange::SLIDER_RANGE_BOTH);
    // At 10 the high end would be 12; it stops at 10 and low stays 4 below it.
    root.OnMouseMove(0, Point{9 + 100, 7});  // v = 10
    EXPECT_FLOAT_NEAR(pair[0], 6.0f);
    EXPECT_FLOAT_NEAR(pair[1], 10.0f);
    root.OnMouseMove(0, Point{0, 7});
    EXPECT_FLOAT_NEAR(pair[0], 0.0f);
    EXPECT_FLOAT_NEAR(pair[1], 4.0f);
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{0, 7});
    EXPECT_EQ(calls.seen.back(), 1);

    // Below the low thumb: the low thumb alone, kept under the high one.
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{9, 7});
    EXPECT_EQ(range->GetMode(), ISliderRange::SLIDER_RANGE_LOW);
    // The pair is {0, 4} here, so dragging low towards 8 stops at 4.
    root.OnMouseMove(0, Point{9 + 80, 7});
    EXPECT_FLOAT_NEAR(pair[0], 4.0f);
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{9 + 80, 7});

    // Thumbs closer than 5 pixels are taken together.
    pair[0] = 5.0f;
    // 5.0 and 5.3 lie at track pixels 50 and 53, only 3 apart. Taking both also closes the gap
    // between them.
    pair[1] = 5.3f;
    range->RefreshValue();
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{9 + 53, 7});  // at the high thumb
    EXPECT_EQ(range->GetMode(), ISliderRange::SLIDER_RANGE_BOTH);
    EXPECT_FLOAT_NEAR(pair[0], pair[1]);
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{9 + 53, 7});
    CControl::SetFocusControl(nullptr);
}

TEST(PanelSliderTest, GroupFieldChangesTheValueOnlyOnCommit) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CPanelTestRoot root;
    float value = 1;
    Calls calls;
    auto* group = static_cast<ISliderGroup::CSliderGroup*>(
        Put(root, PanelSliderGroupCreate(u"Speed", &value, 0, 10, 70, 64), 300, 14, true));
    group->SetCallback(Calls::Record, &calls);
    wchar text[64];
    ASSERT_TRUE(group->GetValueText(text, 64));
    EXPECT_EQ(std::u16string(text), u"1");
    EXPECT_STRNE(group->GetField()->GetName(), group->GetSlider()->GetName());

    // With the text selected, the typed 5 replaces the 1 instead of being added to it.
    CControl::SetFocusControl(group->GetField());  // selects the whole text
    EXPECT_TRUE(root.OnChar(u'5', 0));
    EXPECT_FLOAT_NEAR(value, 1.0f);
    root.OnChar(PANEL_KEY_ENTER, 0);
    // The field's commit is delivered by this flush; the slider drag further down is seen without
    // one.
    root.FlushNotifies();
    EXPECT_FLOAT_NEAR(value, 5.0f);
    EXPECT_FLOAT_NEAR(group->GetValue(), 5.0f);
    EXPECT_EQ(calls.seen, std::vector<int>{1});
    CControl::SetFocusControl(nullptr);

    // A slider drag rewrites the text.
    const Point at{70 + 2 + 64 + 2 + 9, 7};
    root.OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
    root.OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
    EXPECT_FLOAT_NEAR(value, 0.0f);
    ASSERT_TRUE(group->GetValueText(text, 64));
    EXPECT_EQ(std::u16string(text), u"0");
    EXPECT_EQ(calls.seen, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(group->SetValueText(u"2.5"));
    EXPECT_FLOAT_NEAR(value, 2.5f);
    CControl::SetFocusControl(nullptr);
}

TEST(PanelSliderTest, RangeGroupRepairsAReversedPairTowardsTheTypedEnd) {
    struct Case {
        bool low;  // which field is typed into
        const char16_t* text;
        float expectLow, expectHigh;
    };
    // The pair starts at {2, 6}.
    const Case cases[] = {
        {true, u"8", 8, 8},   // low typed above high: high follows
        {false, u"1", 1, 1},  // high typed below low: low follows
        {true, u"3", 3, 6},   // in order: as typed
    };
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    for (const Case& c : cases) {
        // A new root and row for each case, so the accepted pair is {2, 6} again and no earlier
        // entry affects the repair.
        CPanelTestRoot root;
        float pair[2] = {2, 6};
        Calls calls;
        auto* group = static_cast<ISliderRangeGroup::CSliderRangeGroup*>(
            Put(root, PanelSliderRangeGroupCreate(u"Range", pair, 0, 10, 70, 40), 300, 14, true));
        group->SetCallback(Calls::Record, &calls);
        CControl::SetFocusControl(c.low ? group->GetLowField() : group->GetHighField());
        for (const char16_t* p = c.text; *p; ++p)
            root.OnChar(*p, 0);
        root.OnChar(PANEL_KEY_ENTER, 0);
        root.FlushNotifies();
        SCOPED_TRACE(std::string(1, static_cast<char>(c.text[0])));
        EXPECT_FLOAT_NEAR(pair[0], c.expectLow);
        EXPECT_FLOAT_NEAR(pair[1], c.expectHigh);
        // A repair changes both ends and both texts but still reports one commit.
        EXPECT_EQ(calls.seen, std::vector<int>{1});
        wchar text[64];
        // The high text must follow as well: after 8 is typed as low, the high field reads 8
        // although nobody typed there.
        ASSERT_TRUE(group->GetHighText(text, 64));
        EXPECT_FLOAT_NEAR(StrToFloat(text, nullptr), c.expectHigh);
        CControl::SetFocusControl(nullptr);
    }
}

TEST(PanelSliderDeathTest, MinimumAboveMaximumFails) {
    EXPECT_DEATH(PanelSliderCreate(nullptr, 2, 1), "minValue <= maxValue");
    EXPECT_DEATH(PanelSliderRangeCreate(nullptr, 2, 1), "minValue <= maxValue");
    // The rows check the limits themselves before they create any part, with the same message as
    // the bare sliders.
    EXPECT_DEATH(PanelSliderGroupCreate(u"x", nullptr, 2, 1, 70, 64), "minValue <= maxValue");
    EXPECT_DEATH(PanelSliderRangeGroupCreate(u"x", nullptr, 2, 1, 70, 64), "minValue <= maxValue");
}

}  // namespace
