/*
 * Tests one entry of the skills page by sending its frames simulated mouse messages and reading
 * the outcome from child frames, recorded messages and chat lines. SetUp files one skill under a
 * palette, Make shows it in an entry frame, and the helpers then find overlay, button and icon
 * through the stored frame id, so Make has to run before them. Points, level and owned skills are
 * changed through the fixture's managers; a change made after Make has to reach the existing entry
 * by itself.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Services/File3/FileArchive.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skills;

class SkSkillTest : public SkTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        skill = content.Skill(77);
        content.File(palette, content.Group(palette, PROFESSION, SKILL_SLOT_TYPE_STANDARD), skill);
    }
    // Builds the entry without the page around it and keeps its frame id in m_entry, which the
    // other helpers start from. The default weapon type 23 is the same value the content helpers
    // use for palettes and their entries.
    CSkillFrame* Make(uint32_t skillbarSlot, uint32_t cost, uint32_t weaponType = 23) {
        m_entry = FrameCreate(parent, 0x30, 5, SkSkillProc, nullptr);
        FrameSetPlacement(m_entry, {0.0f, 0.0f}, {60.0f, 60.0f});
        CSkillFrame* entry = CSkillFrame::FromFrameId(m_entry);
        entry->SetSkill(skill, skillbarSlot, weaponType, cost);
        return entry;
    }
    // Looked up on every call because the overlay is destroyed and created again as the skill is
    // unlocked and locked; 0 means there is none.
    FrameId Overlay() const { return FrameGetChild(m_entry, SKILL_FRAME_CHILD_LOCKED); }
    FrameId Button() const { return FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_BUY); }
    // Presses on the overlay, not on the button inside it. No mouse-up follows, since the press
    // alone counts as the click.
    void Click() const { Mouse(Overlay(), FRAME_MSG_MOUSE_DOWN, 0, true, 1); }
    // Reports the pointer's move to the overlay alone, even when the new frame lies outside it;
    // that is how leaving is simulated.
    void Hover(FrameId now, FrameId before) const {
        FrameHoverMsg msg = {now, before};
        Send(Overlay(), FRAME_MSG_HOVER_CHANGED, &msg);
    }
    size_t PurchasesSent() const {
        size_t n = 0;
        // The message id is in the first two bytes, low byte first, so 0x34 0x12 reads as 0x1234.
        // Shorter messages are skipped. The count covers the whole test, which makes the
        // expectations running totals.
        for (const std::vector<uint8_t>& m : host.sent)
            n += m.size() >= 2 && (m[0] | m[1] << 8) == CharClient::CHAR_CMSG_PURCHASE_SKILL;
        return n;
    }
    Ui::SkillImage::CSkillImage* Icon() const {
        return Ui::SkillImage::CSkillImage::FromFrameId(FrameGetChild(m_entry, SKILL_FRAME_CHILD_ICON));
    }

    // Made while the fixture is constructed; content belongs to the base class and so exists by
    // then.
    Content::CSkillPaletteDef* palette = content.Palette();
    Content::CSkillDef* skill = nullptr;
    FrameId m_entry = 0;
};

TEST_F(SkSkillTest, TwoClicksBuyAndTheUnlockRemovesTheOverlay) {
    Mgr()->SetSkillPoints(10);
    Make(1, 5);
    ASSERT_TRUE(Overlay());
    const FrameId hint = FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_HINT);
    Hover(Overlay(), 0);
    EXPECT_TRUE(FrameIsShown(hint));

    // With 10 points against a cost of 5 the first press arms the button: hint and cost give way
    // to the armed picture, and nothing is sent yet.
    Click();
    EXPECT_FALSE(FrameIsShown(hint));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Button(), SKILL_BUY_CHILD_ARMED)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Button(), SKILL_BUY_CHILD_COST)));
    EXPECT_EQ(0u, PurchasesSent());

    Click();
    EXPECT_EQ(1u, PurchasesSent());
    ASSERT_TRUE(Overlay());  // until the server's unlock
    Mgr()->AddSkill(skill, 0);
    EXPECT_FALSE(Overlay());
    EXPECT_TRUE(CSkillFrame::FromFrameId(m_entry)->GetFlags() & CSkillFrame::FLAG_UNLOCKED);
}

TEST_F(SkSkillTest, LeavingTheOverlayDisarms) {
    Mgr()->SetSkillPoints(10);
    Make(1, 5);
    Hover(Overlay(), 0);
    Click();
    Hover(Button(), Overlay());  // still ours
    // Moving to the parent leaves the overlay and drops the armed state, so two more presses are
    // needed for one purchase.
    Hover(parent, Button());
    Click();  // arms again, buys nothing
    EXPECT_EQ(0u, PurchasesSent());
    Click();
    EXPECT_EQ(1u, PurchasesSent());
}

TEST_F(SkSkillTest, TooFewPointsPostsTheNoticeAndDoesNotArm) {
    Mgr()->SetSkillPoints(2);
    Make(1, 5);
    auto* button = CSkillBuyButton::FromFrameId(Button());
    EXPECT_EQ(SKILL_BUY_COLOR_UNAFFORDABLE, button->GetCostColor());
    Click();
    Click();
    EXPECT_EQ(0u, PurchasesSent());
    // Two presses, two notices: had the first press armed the button, the second would have taken
    // the purchase path instead.
    ASSERT_EQ(2u, host.chatLines.size());
    EXPECT_EQ(4u, host.chatLines[0].channel);
    EXPECT_EQ(6u, host.chatLines[0].kind);
    EXPECT_EQ(std::u16string(TextEncodeId(61132)), host.chatLines[0].text);
}

TEST_F(SkSkillTest, BelowTheSlotsLevelTheLockShowsAndClicksDoNothing) {
    content.SetInt(Content::CfgKey(u"Configuration.Skillbar Slot Min Level Utility 1"), 30);
    ASSERT_TRUE(Stats()->SetLevel(10));
    // 10 points cover the cost of 5, so level 10 against the required 30 is what stops the
    // purchase.
    Mgr()->SetSkillPoints(10);
    Make(1, 5);
    auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(Button(), SKILL_BUY_CHILD_IMAGE));
    wchar locked[FILE_ID_PATH_CHARS] = {};
    ASSERT_TRUE(FileMakeIdPath(356996, locked));
    ASSERT_TRUE(image->GetFileName());
    EXPECT_EQ(std::u16string(locked), std::u16string(image->GetFileName()));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Button(), SKILL_BUY_CHILD_COST)));

    Hover(Overlay(), 0);
    const FrameId tip = FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_TOOLTIP);
    ASSERT_TRUE(tip);
    // The 30 in the expected text is the configured level, passed as parameter 1.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(169115, {TextParamNumber(1, 30)})),
              Coded(FrameGetChild(CtlDialogGetPageFrame(tip), 0)));
    Click();
    Click();
    EXPECT_EQ(0u, PurchasesSent());
    EXPECT_TRUE(host.chatLines.empty());
}

TEST_F(SkSkillTest, AWeaponSkillShowsItsProgressAndNoOverlay) {
    content.SetInt(Content::CfgKey(u"Configuration.Skillbar Unlock Slot Main 2"), 20);
    Mgr()->SetSkillProgress(skill, 5);
    // Slot 6 with weapon type 0 is a weapon slot. Progress of 5 towards the configured 20 makes
    // the icon both locked and unlocking, and there is nothing to buy, hence no overlay.
    CSkillFrame* entry = Make(6, 0, 0);
    EXPECT_FALSE(Overlay());
    EXPECT_TRUE(entry->GetFlags() & CSkillFrame::FLAG_WEAPON);
    EXPECT_TRUE(Icon()->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_LOCKED);
    EXPECT_TRUE(Icon()->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_UNLOCKING);
    Mgr()->AddSkill(skill, 0);
    EXPECT_FALSE(Icon()->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_LOCKED);
    EXPECT_FALSE(Overlay());
}

TEST_F(SkSkillTest, ALockedSkillGetsItsOverlayBack) {
    // Owned before Make, the skill starts without an overlay; removing it must create one on the
    // entry that already exists.
    Mgr()->AddSkill(skill, 0);
    Make(1, 5);
    EXPECT_FALSE(Overlay());
    Mgr()->RemoveSkill(skill);
    EXPECT_TRUE(Overlay());
}

TEST_F(SkSkillTest, TheEntryLosesItsHighlightWhenItsSlotChanges) {
    CSkillFrame* entry = Make(1, 5);
    // The highlight lives in two places, the entry's own flag and the icon's equipped flag, and
    // both have to be cleared together.
    entry->SetHighlighted(true);
    EXPECT_TRUE(Icon()->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_EQUIPPED);
    // The bar's slot 1 now holds another skill than ours.
    entry->OnSlotSkillChanged(m_character, 1, skill);
    EXPECT_FALSE(entry->GetFlags() & CSkillFrame::FLAG_HIGHLIGHTED);
    EXPECT_FALSE(Icon()->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_EQUIPPED);
}

TEST_F(SkSkillTest, FixedKeyHintsOfTheWeaponSlots) {
    PrefSetFlag(19, 1);
    const uint32_t expected[][2] = {{0, 22}, {1, 23}, {2, 25}, {3, 26}, {4, 24}, {5, 25}, {6, 26}, {7, 21}, {8, 23},
                                    {9, 21}};
    for (const auto& [slot, hint] : expected)
        EXPECT_EQ(hint, SkSkillKeyHint(slot)) << slot;
    // The preference is not part of the fixture, so it is put back by hand. The loop uses EXPECT,
    // which lets the test run on to this line after a mismatch.
    PrefSetFlag(19, 0);
}

TEST_F(SkSkillTest, TheTooltipShowsTheSkill) {
    Make(1, 5);
    // The tooltip exists just while the pointer is over the entry: entering creates it and leaving
    // destroys it.
    Mouse(m_entry, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId tip = FrameGetChild(m_entry, SKILL_FRAME_CHILD_TOOLTIP);
    ASSERT_TRUE(tip);
    auto* page = Ui::Tooltip::CSkillTipFrame::FromFrameId(FrameGetChild(CtlDialogGetPageFrame(tip), 0));
    ASSERT_TRUE(page);
    EXPECT_EQ(skill, page->GetSkill());
    Mouse(m_entry, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_FALSE(FrameGetChild(m_entry, SKILL_FRAME_CHILD_TOOLTIP));
}

}  // namespace
