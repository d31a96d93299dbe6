/*
 * Drives both boss dialogs through real dialog frames, with button presses faked as child
 * notifications and character changes fed in as raw signals. Results are read from the messages
 * the host recorded, the dialog manager's open state, the log and a fake instance.
 */
#include "Game/Ui/Widgets/Dialog/DlgBoss.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DlgBossTest : public DlgTest::CInventoryFixture {
protected:
    // The buttons and text are children of the page inside the dialog, so Press and Coded look
    // them up under m_page, not m_dialog.
    void Open(uint32_t dialog, FrameProc proc, FrameParam param) {
        m_dialog = CtlDialogCreate(parent, 0x14, static_cast<int32_t>(dialog), 0, proc, param);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    void Press(int32_t code) const {
        FrameNotifyParent(FrameGetChild(m_page, code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    // Returns the coded text, which compares directly with TextEncodeId. A child that is not a
    // text control gives an empty string.
    std::u16string Coded(int32_t code) const {
        TFArray<wchar> coded;
        if (auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(m_page, code)))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // The boss ids the choices sent.
    std::vector<uint32_t> BossChoices() const {
        // Counts only messages that start with the boss choice code and a 0 byte, and takes the
        // third byte as the id; other traffic is skipped.
        std::vector<uint32_t> ids;
        for (const auto& wire : m_host.sent)
            if (wire.size() >= 3 && wire[0] == CharClient::CHAR_CMSG_BOSS_CHOICE && wire[1] == 0)
                ids.push_back(wire[2]);
        return ids;
    }
    void Defeat() {
        const uint8_t death[11] = {4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
        m_character->DispatchSignal(0, death, sizeof(death));
    }
    // Call it after Open: the page registers with the character in Create and would miss an
    // earlier revival.
    void Revive() {
        const uint8_t revive[2] = {20, 0};
        m_character->DispatchSignal(0, revive, sizeof(revive));
    }
    DlgTest::CPrefScope m_prefs;
};

TEST_F(DlgBossTest, EachBossHasItsTextAndAnyOtherIdTheCommonOne) {
    const uint32_t expected[] = {49672, 49673, 49674, 47579, 47579};
    for (uint32_t id = 0; id < 5; ++id)
        EXPECT_EQ(expected[id], DlgBossSelectText(id)) << id;
    // 3 is the first id past the table, checked here through the dialog as well as the function.
    const uint32_t id = 3;
    Open(17, DlgBossSelectProc, &id);
    EXPECT_EQ(std::u16string(TextEncodeId(47579)), Coded(BOSS_SELECT_CHILD_TEXT));
}

TEST_F(DlgBossTest, ChoosingSendsTheBossIdAndClosing) {
    // 3 has no description of its own, yet its choice must still be sent.
    for (const uint32_t id : {1u, 3u}) {
        Open(17, DlgBossSelectProc, &id);
        EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(17));
        Press(BOSS_SELECT_CHILD_CHOOSE);
        EXPECT_TRUE(Closing());
        // The press only starts the closing; destroying the dialog clears its open state before
        // the next round.
        FrameDestroy(m_dialog);
        EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(17));
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 3}), BossChoices());
    const uint32_t id = 2;
    Open(17, DlgBossSelectProc, &id);
    Press(BOSS_SELECT_CHILD_CLOSE);
    EXPECT_TRUE(Closing());
    // Still the two from the loop, so the close button sent nothing.
    EXPECT_EQ(2u, BossChoices().size());
}

TEST_F(DlgBossTest, ABossIdBeyondAByteIsLoggedAndNotSent) {
    // The low byte is 3, so a truncated id would show up as a choice of 3.
    const uint32_t id = 0x103;
    Open(17, DlgBossSelectProc, &id);
    Press(BOSS_SELECT_CHILD_CHOOSE);
    EXPECT_TRUE(BossChoices().empty());
    EXPECT_TRUE(m_log.Has("does not fit", LOG_ERROR));
}

TEST_F(DlgBossTest, RevivingRemovesTheDefeatDialogWithoutAPress) {
    Defeat();
    Open(16, DlgHackBossResProc, nullptr);
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(16));
    Revive();
    // Holds as soon as either frame is gone.
    EXPECT_FALSE(FrameIsValid(m_dialog) && FrameIsValid(m_page));
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(16));
}

TEST_F(DlgBossTest, LeavingAsksTheInstanceToReturnAndCloses) {
    // Declared first so that it is in place for the press and outlives it.
    InstanceTest::CFake instance;
    Defeat();
    Open(16, DlgHackBossResProc, nullptr);
    // Only the button's press leaves.
    FrameNotifyParent(FrameGetChild(m_page, HACK_BOSS_RES_CHILD_LEAVE), CTL_BTN_NOTIFY_CLICKED + 1, 0, nullptr);
    // The notification came from the right child with another id, so this shows that ChildNotify
    // checks the id too.
    EXPECT_TRUE(instance.calls.empty());
    EXPECT_FALSE(Closing());
    Press(HACK_BOSS_RES_CHILD_LEAVE);
    EXPECT_EQ(std::vector<std::string>{"Return"}, instance.calls);
    EXPECT_TRUE(Closing());
}

}  // namespace
