/*
 * Creates a frame through the style 15 proc and reads the style back by message; a plain text
 * control is the contrast, showing that 15 is not simply the default.
 */
#include "Game/Ui/Controls/CtlTextStyle15.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrTestHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(CtlTextStyle15, ATextControlMadeWithItHasStyle15) {
    FrTest::CHarness ui;
    const FrameId text = FrameCreate(0, 0, 1, CtlTextStyle15Proc, nullptr);
    ASSERT_NE(0u, text);
    int32_t style = -1;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_TEXT_STYLE, 0, &style);
    EXPECT_EQ(CTL_TEXT_STYLE_15, style);
    const FrameId plain = FrameCreate(0, 0, 2, CtlTextProc, nullptr);
    style = 0;
    FrameSendMsg(plain, CTL_TEXT_MSG_GET_TEXT_STYLE, 0, &style);
    EXPECT_NE(CTL_TEXT_STYLE_15, style);
}

}  // namespace
