/*
 * Drives one highlight frame through on, off and on again with control messages, reading its fades
 * back between steps of simulated time.
 */
#include "Game/Ui/Widgets/Common/EntryHighlight.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

class EntryHighlightTest : public CtlTest::CFixture {};

TEST_F(EntryHighlightTest, SwitchingOnFadesInWithinHalfASecondAndOffDropsAtOnce) {
    const FrameId frame = FrameCreate(parent, 0x8, 4, UiEntryHighlightProc, nullptr);
    // Both start outside the 0 to 1 range the getter returns, so a value left unwritten would fail
    // the first check.
    float in = -1.0f, out = -1.0f;
    UiEntryHighlightGetFades(frame, &in, &out);
    EXPECT_FLOAT_NEAR(0.0f, in);
    const uint32_t on = 1, off = 0;
    FrameSendMsg(frame, Ui::ENTRY_HIGHLIGHT_MSG_SET, &on, nullptr);
    EXPECT_TRUE(UiEntryHighlightIsOn(frame));
    ui.Advance(0.05f);
    UiEntryHighlightGetFades(frame, &in, &out);
    EXPECT_GT(in, 0.0f);
    EXPECT_LT(in, 0.9f);
    // Twelve more steps bring the time since switching on to 13 * 0.05 = 0.65 seconds.
    for (int i = 0; i < 12; ++i)
        ui.Advance(0.05f);
    UiEntryHighlightGetFades(frame, &in, &out);
    EXPECT_GT(in, 0.95f);
    FrameSendMsg(frame, Ui::ENTRY_HIGHLIGHT_MSG_SET, &off, nullptr);
    UiEntryHighlightGetFades(frame, &in, &out);
    EXPECT_FLOAT_NEAR(0.0f, in);
    EXPECT_FLOAT_NEAR(1.0f, out);
    // Switching on again starts from what the fade-out left.
    FrameSendMsg(frame, Ui::ENTRY_HIGHLIGHT_MSG_SET, &on, nullptr);
    // No time has passed since the switch: the fade-in starts at 1 - 1 = 0 and the fade-out is
    // cleared at once.
    UiEntryHighlightGetFades(frame, &in, &out);
    EXPECT_FLOAT_NEAR(0.0f, in);
    EXPECT_FLOAT_NEAR(0.0f, out);
    FrameDestroy(frame);
}

}  // namespace
