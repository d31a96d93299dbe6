#include "Game/Ui/Widgets/Dialog/DlgEula.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t CHILD = 11;

class CAnswers final : public Ui::IEulaNotify {
public:
    void OnEulaAccepted() override { heard.push_back(EULA_NOTIFY_ACCEPTED); }
    void OnEulaDeclined() override { heard.push_back(EULA_NOTIFY_DECLINED); }
    std::vector<uint32_t> heard;
};

class DlgEulaTest : public DlgTest::CPageFixture {
protected:
    // The agreement as the scene opens it, or with a notify interface.
    void Open(Ui::IEulaNotify* notify = nullptr) {
        m_dialog = notify ? CtlDialogCreate(parent, 0, CHILD, FRAME_STYLE_NOTIFY_PARAM, &Ui::CEula::Proc, notify)
                          : CtlDialogCreate(parent, 0, CHILD, 0, &Ui::CEula::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        ASSERT_NE(0u, m_page);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    void Click(int32_t code) { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, 0, 0); }
    std::vector<uint32_t> Answers() const {
        std::vector<uint32_t> out;
        for (const CtlTest::Notice& n : notices)
            if (n.childCode == CHILD && n.notifyId != FRAME_NOTIFY_DESTROYED && n.notifyId != FRAME_NOTIFY_CLOSE)
                out.push_back(n.notifyId);
        return out;
    }

    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgEulaTest, AcceptWorksOnlyWhileTheBoxIsTicked) {
    Open();
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    Click(EULA_CHILD_ACCEPT);
    EXPECT_TRUE(Answers().empty());
    Click(EULA_CHILD_CHECK);
    EXPECT_TRUE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    Click(EULA_CHILD_CHECK);
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    Click(EULA_CHILD_CHECK);
    Click(EULA_CHILD_ACCEPT);
    EXPECT_EQ(std::vector<uint32_t>{EULA_NOTIFY_ACCEPTED}, Answers());
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
}

TEST_F(DlgEulaTest, DecliningLeavesTheDialogOpen) {
    Open();
    Click(EULA_CHILD_DECLINE);
    Click(EULA_CHILD_DECLINE);
    EXPECT_EQ((std::vector<uint32_t>{EULA_NOTIFY_DECLINED, EULA_NOTIFY_DECLINED}), Answers());
    EXPECT_NE(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    EXPECT_TRUE(FrameIsValid(m_page));
}

TEST_F(DlgEulaTest, ANotifyInterfaceHearsTheAnswersInsteadOfTheParent) {
    CAnswers answers;
    Open(&answers);
    Click(EULA_CHILD_DECLINE);
    Click(EULA_CHILD_CHECK);
    Click(EULA_CHILD_ACCEPT);
    EXPECT_EQ((std::vector<uint32_t>{EULA_NOTIFY_DECLINED, EULA_NOTIFY_ACCEPTED}), answers.heard);
    EXPECT_TRUE(Answers().empty());
}

}  // namespace
