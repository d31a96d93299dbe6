/*
 * Drives a skill bar slot with mouse and notify messages and checks its selection button, flyout,
 * tooltip and chat link. Utility files skills in a palette group, MakeSlot builds the slot and
 * runs one frame, and the tests then read back child frames or the requests recorded in host.sent.
 * Skills are set up before the slot where possible; changes made later are mostly followed by
 * Frame, so that the slot can catch up before it is checked. The chat link test has its own
 * fixture, which listens to the chat context.
 */
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

#include "Engine/Frame/FrInput.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Ui/Controls/CtlChatLink.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"
#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

constexpr uint32_t SLOT_TYPE_UTILITY = 14;
// A skill needs this bit to count as usable where the test character stands; the locale test
// clears it to take a skill out of the choice.
constexpr uint32_t SKILL_LAND = 1u << 22;

// A player at level 80 with utility skills to choose for slots 1 to 3.
class SkillbarSelectTest : public SkTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        group = content.Group(palette, PROFESSION, SLOT_TYPE_UTILITY);
        // The flyout entries report this id as their value, which the pick test compares with 900.
        palette->m_DataId = 900;
    }
    // The skill lands in the one shared group, so every call adds a candidate for the same slot
    // type. With unlocked false it is still filed but not learned, which makes it a locked entry.
    Content::CSkillDef* Utility(uint32_t dataId, bool unlocked = true) {
        Content::CSkillDef* skill = content.Skill(dataId);
        skill->m_Flags = SKILL_LAND;
        content.File(palette, group, skill);
        content.Unlockable(skill, 1);
        if (unlocked)
            Mgr()->SetSkillLearned(skill);
        return skill;
    }
    // The extra frame lets the slot finish its deferred work, so callers can check the button
    // straight away.
    FrameId MakeSlot(uint32_t slot, uint32_t styles = 0x10) {
        const FrameId id = SbTest::MakeSlot(parent, m_character, slot, styles);
        Frame();
        return id;
    }
    static FrameId Button(FrameId slot) { return FrameGetChild(slot, SKILLBAR_SLOT_CHILD_SELECT_BUTTON); }
    static FrameId Flyout(FrameId slot) { return FrameGetChild(slot, SKILLBAR_SLOT_CHILD_FLYOUT); }
    static void LeftClick(FrameId id, uint32_t modifiers = 0) {
        FrameMouseMsg msg = {0, 0, 10, 10, 1, 1, modifiers};
        Send(id, FRAME_MSG_MOUSE_DOWN, &msg, 0);
    }
    // Picks the slot skill requests out of everything sent. The first two bytes are the message
    // id, low byte first, so 0x34 0x12 reads as 0x1234; the size check comes first because a
    // shorter message has no id to read.
    std::vector<std::vector<uint8_t>> SlotRequests() const {
        std::vector<std::vector<uint8_t>> out;
        for (const std::vector<uint8_t>& m : host.sent)
            if (m.size() >= 2 && (m[0] | m[1] << 8) == CharClient::CHAR_CMSG_SLOT_SKILL)
                out.push_back(m);
        return out;
    }

    Content::CSkillPaletteDef* palette = content.Palette();
    Content::CSkillPaletteSkillGroup* group = nullptr;
};

TEST_F(SkillbarSelectTest, ButtonIsOfferedOnlyWhileThereIsAChoice) {
    Utility(31);
    const FrameId slot = MakeSlot(1);
    // One unlocked skill and none assigned yet: the button offers it.
    EXPECT_TRUE(FrameIsEnabled(Button(slot)));
    EXPECT_TRUE(FrameIsShown(Button(slot)));
    EXPECT_NE(0u, CSkillbarSlotFrame::FromFrameId(slot)->GetImage()->GetFlags() &
                      Ui::SkillImage::FLAG_SLOT_IS_SELECTABLE);
    // Once that skill is the slot's, there is nothing else to pick.
    ASSERT_TRUE(Mgr()->SetStandardSlotPalette(&palette->m_header, 1));
    // The slot listens for level changes, so raising the level gives it a reason to look at its
    // skills again; the level itself does not alter the choice.
    Stats()->SetLevel(81);
    Frame();
    EXPECT_FALSE(FrameIsEnabled(Button(slot)));
    EXPECT_FALSE(FrameIsShown(Button(slot)));
    // A second unlocked skill makes a choice again, but not in combat.
    Mgr()->AddSkill(Utility(32), 0);
    Frame();
    EXPECT_TRUE(FrameIsEnabled(Button(slot)));
    // A value of 1 stands for being in combat here and 0 for being out of it; the same two skills
    // are there throughout, so only combat decides the button.
    m_character->NotifyFlag4(1);
    Frame();
    EXPECT_FALSE(FrameIsEnabled(Button(slot)));
    m_character->NotifyFlag4(0);
    Frame();
    EXPECT_TRUE(FrameIsEnabled(Button(slot)));
}

TEST_F(SkillbarSelectTest, LockedSkillsAndOtherLocalesAreNoChoice) {
    Utility(31, false);
    Content::CSkillDef* underwater = Utility(32);
    underwater->m_Flags = 0;
    const FrameId slot = MakeSlot(2);
    EXPECT_FALSE(FrameIsEnabled(Button(slot)));
    // Skill 31 has the locale bit but is locked, and skill 32 is learned but lacks the bit.
    // Counting all skips the unlock check and finds 31 alone; the normal count drops 31 as well
    // and gives 0.
    EXPECT_EQ(1u, CSkillbarSlotFrame::FromFrameId(slot)->CountSelectableSkills(true));
    EXPECT_EQ(0u, CSkillbarSlotFrame::FromFrameId(slot)->CountSelectableSkills(false));
    // Weapon slots and downed slots have no selection button at all.
    EXPECT_FALSE(FrameIsShown(Button(MakeSlot(6))));
    EXPECT_EQ(0u, Button(MakeSlot(3, 0x10 | SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR)));
}

// Follows one pick from the click on the empty slot to the request that is sent. The skill stays
// unassigned on purpose, since it is the empty slot that turns a plain click into opening the
// flyout.
TEST_F(SkillbarSelectTest, EmptySlotClickOpensTheFlyoutAndAPickIsRequested) {
    Content::CSkillDef* first = Utility(31);
    Utility(32, false);
    const FrameId slot = MakeSlot(1);
    ASSERT_TRUE(FrameIsEnabled(Button(slot)));
    LeftClick(slot);
    const FrameId flyout = Flyout(slot);
    ASSERT_NE(0u, flyout);
    auto* select = Ui::SkillSelect::CSkillSelect::FromFrameId(flyout);
    ASSERT_NE(nullptr, select);
    // Both skills of the slot's type, then the empty entry the slot holds now.
    ASSERT_EQ(3u, select->Grid()->GetEntryCount());
    // Grid indices start at 0, so the empty entry after the two skills is index 2. The child codes
    // used below start at 1, so child 1 is the first skill and child 2 the locked one.
    EXPECT_EQ(2u, select->Grid()->GetCurrentIndex());
    const FrameId grid = FrameGetChild(flyout, 0);
    auto* entry = Ui::SkillSelect::CSkillEntry::FromFrameId(FrameGetChild(grid, 1));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(first, entry->GetSkill());
    EXPECT_EQ(900u, entry->GetValue());
    auto* locked = Ui::SkillSelect::CSkillEntry::FromFrameId(FrameGetChild(grid, 2));
    EXPECT_NE(0u, locked->Image()->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_LOCKED);
    // Nothing was used: the click opened the choice instead.
    EXPECT_TRUE(SlotRequests().empty());

    LeftClick(FrameGetChild(grid, 1));
    Frame();
    // The pick closes the flyout, so select, entry and locked must not be used from here on.
    EXPECT_EQ(0u, Flyout(slot));
    const std::vector<std::vector<uint8_t>> requests = SlotRequests();
    ASSERT_EQ(1u, requests.size());
    ASSERT_GE(requests[0].size(), 7u);
    // The skill id follows the message id as four bytes, low byte first; 31, 0, 0, 0 gives 31. The
    // size check above covers the last byte read, at index 6.
    EXPECT_EQ(31u, requests[0][2] | requests[0][3] << 8 | requests[0][4] << 16 | requests[0][5] << 24);
    EXPECT_EQ(1u, requests[0][6]);
}

TEST_F(SkillbarSelectTest, ButtonTogglesTheFlyoutAndALocaleChangeClosesIt) {
    Utility(31);
    const FrameId slot = MakeSlot(3);
    // Notify id 3 is the button's click. The record is sent to the slot directly, as if the button
    // had reported it, so the same record can be reused for each toggle.
    FrameNotifyRec clicked = {Button(slot), SKILLBAR_SLOT_CHILD_SELECT_BUTTON, 3, 0, nullptr};
    Send(slot, FRAME_MSG_CHILD_NOTIFY, &clicked, 0);
    ASSERT_NE(0u, Flyout(slot));
    Send(slot, FRAME_MSG_CHILD_NOTIFY, &clicked, 0);
    EXPECT_EQ(0u, Flyout(slot));
    Send(slot, FRAME_MSG_CHILD_NOTIFY, &clicked, 0);
    ASSERT_NE(0u, Flyout(slot));
    // Called directly, so the character need not really change its state group; the flyout has to
    // be gone without waiting for a frame.
    CSkillbarSlotFrame::FromFrameId(slot)->OnAgentStateGroupChanged(m_character, 0);
    EXPECT_EQ(0u, Flyout(slot));
}

TEST_F(SkillbarSelectTest, TooltipShowsTheSlotsSkill) {
    SbTest::CAbilitySkill ability;
    m_character->GetSkillbar()->SetSlot10Skill(&ability.skill, nullptr);
    const FrameId slot = MakeSlot(10);
    Mouse(slot, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId tip = FrameGetChild(slot, SKILLBAR_SLOT_CHILD_TOOLTIP);
    ASSERT_NE(0u, tip);
    // The skill tip is nested: the tooltip child is a dialog, and its page frame holds the tip as
    // child 0.
    auto* page = Ui::Tooltip::CSkillTipFrame::FromFrameId(FrameGetChild(CtlDialogGetPageFrame(tip), 0));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(&ability.skill, page->GetSkill());
    EXPECT_EQ(10u, page->GetSlot());
}

class CInserted final : public ChatClient::IContextNotify {
public:
    // The vector stores a copy of the string, so the text can be compared after the call has
    // ended.
    void InputTextInserted(const wchar* text) override { texts.push_back(text); }
    std::vector<std::u16string> texts;
};

class SkillbarChatLinkTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        chat.chat->AddNotify(&inserted);
    }
    // The listener is a member of this fixture, so it leaves the chat context's list before the
    // fixture goes.
    void TearDown() override {
        chat.chat->RemoveNotify(&inserted);
        CControlledFixture::TearDown();
    }
    ChatTest::CScope chat;
    CInserted inserted;
};

TEST_F(SkillbarChatLinkTest, CtrlClickPutsTheSkillsLinkIntoTheChatInputAndUsesNothing) {
    SbTest::CAbilitySkill ability;
    ability.skill.m_DataId = 4321;
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    skillbar->SetSlot10Skill(&ability.skill, nullptr);
    const FrameId slot = SbTest::MakeSlot(parent, m_character, 10);
    // The last field holds the modifier keys: 2 is Ctrl, and 6 below adds Shift as 4.
    FrameMouseMsg ctrl = {0, 0, 10, 10, 1, 1, 2};
    Send(slot, FRAME_MSG_MOUSE_DOWN, &ctrl, 0);
    TStrBuf<wchar> link;
    // The expected text comes from the encoder itself, so the test holds the slot to the skill's
    // data id, not to a fixed link format.
    DataLinkEncodeSkill(&link, 4321);
    ASSERT_EQ(1u, inserted.texts.size());
    EXPECT_EQ(link.Str(), inserted.texts[0]);
    EXPECT_FALSE(skillbar->IsSlotPending(10));
    // Ctrl with Shift is no link and no use either.
    FrameMouseMsg both = {0, 0, 10, 10, 1, 1, 6};
    Send(slot, FRAME_MSG_MOUSE_DOWN, &both, 0);
    EXPECT_EQ(1u, inserted.texts.size());
}

}  // namespace
