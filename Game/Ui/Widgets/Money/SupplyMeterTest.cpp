#include "Game/Ui/Widgets/Money/SupplyMeter.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"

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
    EXPECT_EQ(text->BaseState().textColor, 0xFFFF0000u);
    EXPECT_EQ(text->TextStyle(), 5);
    FrameDestroy(frame);
}

}  // namespace
