/*
 * Tests both redirect pages with a recording mission host and a clock that moves when a test moves
 * it. A test sets up a prompt in the mission slot, opens one of the pages inside a dialog, then
 * presses a button or advances time. It checks the messages sent, the prompt's map id and whether
 * the dialog is closing.
 */
#include "Game/Ui/Widgets/Dialog/DlgRedirectQueue.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Shared by all tests and never reset, so tests add to it and measure time relative to the
// prompt's start.
uint32_t s_now = 100000;
uint32_t Clock() {
    return s_now;
}

class CHost final : public MissionClient::IMissionHost {
public:
    void SendGameMessage(const void* message, uint32_t bytes) override {
        uint32_t words[2] = {};
        // Copies no more than the message holds. One shorter than eight bytes leaves zeros in the
        // remaining words.
        memcpy(words, message, std::min<size_t>(bytes, sizeof(words)));
        sent.push_back({words[0], words[1]});
    }
    std::vector<std::vector<uint32_t>> sent;
};

class DlgRedirectQueueTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        MissionClient::MissionSetHost(&m_host);
        TimeSetTestClock(Clock);
    }
    void TearDown() override {
        // The dialog goes first, while the clock, host and art source it was opened with are still
        // in place. The validity check covers a dialog that is already gone.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        TimeSetTestClock(nullptr);
        MissionClient::MissionSetHost(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    template <typename T>
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x14, 45, 0, &T::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // Stands in for a click by sending the button's notification straight to the page. No mouse
    // input is involved.
    void Press(int32_t code) const { FrameNotifyParent(Child(code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    bool Closing() const { return CtlDialogGetWipeState(m_dialog) == WIPE_STATE_OUT; }

    MissionTest::CSlot m_mission;
    CHost m_host;
    TestSupport::CLogLines m_log;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgRedirectQueueTest, EachQueueChoiceIsSentWhileActiveAndClearsTheMap) {
    m_mission.SetConnected(true);
    for (uint32_t choice = 0; choice < REDIRECT_CHOICES; ++choice) {
        // Each answer clears the prompt, so it is set anew for every round.
        m_mission.m_context.SetPrompt(77);
        Open<Ui::CRedirectQueueFrame>();
        for (int32_t code : {0, 1, 2, int32_t{REDIRECT_QUEUE_CHILD_TEXT}})
            EXPECT_NE(0u, Child(code)) << code;
        Press(static_cast<int32_t>(choice));
        EXPECT_EQ(0u, MissionGetPromptId());
        EXPECT_TRUE(Closing());
        FrameDestroy(m_dialog);
    }
    // The last dialog was destroyed in the loop, and this drops its stale id before teardown.
    m_dialog = 0;
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0x9F, 0}, {0x9F, 1}, {0x9F, 2}}), m_host.sent);
    // The map without a definition is named by nothing, and logged.
    EXPECT_FALSE(m_log.Texts(LOG_ERROR).empty());
}

TEST_F(DlgRedirectQueueTest, AChoiceWhileInactiveSendsNothingButClearsTheMap) {
    m_mission.m_context.StartPrompt(77, 10000, 1);
    Open<Ui::CRedirectQueueReadyFrame>();
    // Code 4, the third choice, which exists because the prompt was started with flag 1.
    Press(REDIRECT_READY_FIRST_BUTTON + 2);
    EXPECT_TRUE(m_host.sent.empty());
    EXPECT_EQ(0u, MissionGetPromptId());
    EXPECT_TRUE(Closing());
}

TEST_F(DlgRedirectQueueTest, TheReadyBarCountsDownAndTheDialogClosesAtZero) {
    m_mission.SetConnected(true);
    m_mission.m_context.StartPrompt(77, 10000, 0);
    Open<Ui::CRedirectQueueReadyFrame>();
    // Without the third-choice flag two buttons.
    EXPECT_NE(0u, Child(2));
    EXPECT_NE(0u, Child(3));
    EXPECT_EQ(0u, Child(4));
    EXPECT_FLOAT_NEAR(1.0f, CtlProgressGetRatio(Child(REDIRECT_READY_CHILD_BAR)));
    // 7500 of 10000 are used up, leaving 2500, so the ratio must be 0.25.
    s_now += 7500;
    ui.Advance();
    EXPECT_NEAR(0.25f, CtlProgressGetRatio(Child(REDIRECT_READY_CHILD_BAR)), 1e-4f);
    EXPECT_FALSE(Closing());
    // Brings the elapsed time to exactly 10000: nothing left already counts as expired.
    s_now += 2500;
    ui.Advance();
    EXPECT_TRUE(Closing());
    EXPECT_EQ(0u, MissionGetPromptId());
    EXPECT_TRUE(m_host.sent.empty());
}

TEST_F(DlgRedirectQueueTest, AReadyDialogOpenedLateClosesAtOnceAndClearsTheMap) {
    m_mission.m_context.StartPrompt(77, 1000, 1);
    // Twice the prompt's 1000 has passed before the page opens, so Create takes its early exit.
    // The missing button 2 below shows that no children were built.
    s_now += 2000;
    Open<Ui::CRedirectQueueReadyFrame>();
    EXPECT_EQ(0u, MissionGetPromptId());
    EXPECT_TRUE(Closing());
    EXPECT_EQ(0u, Child(2));
}

}  // namespace
