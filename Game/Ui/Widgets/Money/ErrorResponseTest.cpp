#include "Game/Ui/Widgets/Money/ErrorResponse.h"
#include "Game/Ui/Widgets/Money/SupplyMeter.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ErrorResponseTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        if (const FrameId box = FrameGetChild(parent, 5))
            FrameDestroy(box);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
};

TEST_F(ErrorResponseTest, ASecondBoxReplacesTheFirstAndKeepsItsStyles) {
    const FrameId first = ErrorResponseFrameCreate(parent, 5, true, TextEncodeId(1001));
    ASSERT_NE(first, 0u);
    const FrameId page = CtlDialogGetPageFrame(first);
    const FrameId button = FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON);
    ASSERT_NE(button, 0u);
    EXPECT_TRUE(FrameTestStyles(button, 0x200));
    // A later set changes nothing.
    const Ui::ErrorResponseParam again = {false, TextEncodeId(1002)};
    FrameSendMsg(page, ERROR_RESPONSE_MSG_SET, &again, nullptr);
    EXPECT_EQ(FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON), button);
    EXPECT_TRUE(FrameTestStyles(button, 0x200));

    const FrameId second = ErrorResponseFrameCreate(parent, 5, false, TextEncodeId(1002));
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(FrameGetChild(parent, 5), second);
    const FrameId plain = FrameGetChild(CtlDialogGetPageFrame(second), ERROR_RESPONSE_CHILD_BUTTON);
    EXPECT_FALSE(FrameTestStyles(plain, 0x200));
    EXPECT_FLOAT_NEAR(FrameGetNativeSize(CtlDialogGetPageFrame(second)).x, 250.0f);
}

TEST_F(ErrorResponseTest, TheButtonClosesTheBox) {
    const FrameId box = ErrorResponseFrameCreate(parent, 5, false, TextEncodeId(1001));
    const FrameId page = CtlDialogGetPageFrame(box);
    FrameNotifyParent(FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(page));
}

}  // namespace

namespace {

class SupplyMeterTest : public CtlTest::CFixture {};

TEST_F(SupplyMeterTest, ValueTextFollowsTheStyleAndTheIconWidensTheMeter) {
    for (const uint32_t styles : {0x30u, 0x330u}) {
        const FrameId frame = FrameCreate(parent, styles, 3, &Ui::CSupplyMeter::Proc, nullptr);
        Ui::CSupplyMeter* meter = Ui::CSupplyMeter::FromFrameId(frame);
        ASSERT_NE(meter, nullptr);
        meter->SetValue(0);
        const uint32_t textId = (styles & 0x200) ? 49784 : 49780;
        const std::u16string expected = TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 0)});
        CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(FrameGetChild(frame, SUPPLY_METER_CHILD_TEXT));
        ASSERT_NE(control, nullptr);
        TFArray<wchar> coded;
        control->GetCodedText(&coded);
        ASSERT_TRUE(coded.Count());
        EXPECT_EQ(std::u16string(coded.Ptr()), expected) << styles;
        const FrameId text = FrameGetChild(frame, SUPPLY_METER_CHILD_TEXT);
        const float icon = (styles & 0x100) ? 32.0f : 16.0f;
        EXPECT_FLOAT_NEAR(FrameGetNativeSize(frame).x, FrameGetNativeSize(text).x + 2.0f + icon);
        FrameDestroy(frame);
    }
}

}  // namespace
