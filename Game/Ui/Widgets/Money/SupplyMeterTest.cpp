/*
 * Checks that the meter's setters reach its text child, and that its icon has the expected
 * rectangle and is requested once for each content build. The frames are real ones made under the
 * fixture's parent; a recording material cache stands in for the art.
 */
#include "Game/Ui/Widgets/Money/SupplyMeter.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/UiServices.h"

#include <gtest/gtest.h>

namespace {

class SupplyMeterSetTest : public CtlTest::CFixture {};

TEST_F(SupplyMeterSetTest, ColourAndTextStyleReachTheText) {
    const FrameId frame = FrameCreate(parent, 0x30, 3, &Ui::CSupplyMeter::Proc, nullptr);
    Ui::ISupplyMeter* meter = Ui::CSupplyMeter::FromFrameId(frame);
    ASSERT_NE(meter, nullptr);
    CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(frame, SUPPLY_METER_CHILD_TEXT));
    ASSERT_NE(text, nullptr);
    meter->SetColor(0xFFFF0000u);
    meter->SetTextStyle(5);
    // Both setters pass the address of a local value, so reading the state back after they return
    // shows that the control kept the value itself.
    EXPECT_EQ(text->BaseState().textColor, 0xFFFF0000u);
    EXPECT_EQ(text->TextStyle(), 5);
    FrameDestroy(frame);
}

// The supply icon's whole art stands at the meter's right edge and bottom,
// at the size the meter's style asks for; each build asks for it once.
TEST_F(SupplyMeterSetTest, TheIconStandsAtTheRightEdgeAtItsSize) {
    // The last case is a meter only 8 units wider than the large icon, which puts the left edge at
    // 8.
    const struct {
        float width;
        bool large;
        RectF icon;
    } CASES[] = {{120.0f, false, {104.0f, 0.0f, 120.0f, 16.0f}}, {120.0f, true, {88.0f, 0.0f, 120.0f, 32.0f}},
                 {40.0f, true, {8.0f, 0.0f, 40.0f, 32.0f}}};
    for (const auto& c : CASES) {
        const RectF icon = Ui::SupplyMeterIconRect(c.width, c.large);
        EXPECT_NEAR(c.icon.x0, icon.x0, 0.01f) << c.width << c.large;
        EXPECT_NEAR(c.icon.y0, icon.y0, 0.01f) << c.width << c.large;
        EXPECT_NEAR(c.icon.x1, icon.x1, 0.01f) << c.width << c.large;
        EXPECT_NEAR(c.icon.y1, icon.y1, 0.01f) << c.width << c.large;
    }
    McTest::CRecordingMaterialCache cache;
    // 0x100 is the style bit that the meter tests for the large icon.
    for (const uint32_t styles : {0u, 0x100u}) {
        // Cleared before the frame is made, so the counts below cover this pass alone, including
        // anything requested during creation.
        cache.requests.clear();
        const FrameId frame = FrameCreate(parent, 0x30 | styles, 3, &Ui::CSupplyMeter::Proc, nullptr);
        FrameBuildContentRec rec = {120.0f, 40.0f, {0.0f, 0.0f, 120.0f, 40.0f}, 0, 0};
        Send(frame, FRAME_MSG_BUILD_CONTENT, &rec);
        EXPECT_EQ(1u, cache.requests.size()) << styles;
        EXPECT_EQ(1u, cache.Count(355025, UI_SHADER_TEXTURED)) << styles;
        FrameDestroy(frame);
    }
}

}  // namespace
