/*
 * Drives the skill tooltip and its learning line with a test character and reads the outcome from
 * the description child, the coded text or the observer lists. The fixture makes the character's
 * parts and then the tooltip; a test hands over a character, a skill or a slot. Later changes are
 * made on the character, not on the tooltip, so the new state can only have arrived through
 * notifications. Teardown is checked by destroying the frame and asking the observed parts whether
 * they still hold it.
 */
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"

#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Text/Text.h"

namespace {

using Ui::SkillDescription::CharacterStats;
using Ui::SkillDescription::CSkillDescriptionRoot;
using Ui::Tooltip::CSkillTipFrame;
using std::u16string;

class SkillTipTest : public SbTest::CControlledFixture {
protected:
    // The base class runs first because m_character and parent come from it. Core stats and
    // endurance are both observed by the tooltip, so they are made before any test hands the
    // character over.
    void SetUp() override {
        CControlledFixture::SetUp();
        ASSERT_TRUE(m_character->CreateCoreStats());
        ASSERT_TRUE(m_character->CreateEndurance(50, 100, 120));
        m_id = FrameCreate(parent, 0x30, 4, &CSkillTipFrame::Proc, {});
        m_tip = CSkillTipFrame::FromFrameId(m_id);
        ASSERT_NE(nullptr, m_tip);
        m_description = CSkillDescriptionRoot::FromChild(&m_id, Ui::Tooltip::SKILL_TIP_CHILD_DESCRIPTION);
        ASSERT_NE(nullptr, m_description);
        m_skill = m_skills.Ability(700);
    }
    // Asks the description on each call, so a check made after a change reads the record of that
    // moment.
    const CharacterStats& Stats() const { return m_description->GetStats(); }

    CharTest::CSkills m_skills;
    const Content::CSkillDef* m_skill = nullptr;
    FrameId m_id = 0;
    CSkillTipFrame* m_tip = nullptr;
    CSkillDescriptionRoot* m_description = nullptr;
};

TEST_F(SkillTipTest, SkillWithoutCharacterGetsTheDefaultRecord) {
    m_tip->SetSkill(nullptr, m_skill);
    EXPECT_EQ(m_skill, m_description->GetSkill());
    // Stops one short of the end: the last value, values[11], is 10 in the default record and not
    // zero.
    for (uint32_t i = 0; i + 1 < Ui::SkillDescription::STATS_VALUES; ++i)
        EXPECT_EQ(0u, Stats().values[i]) << i;
    EXPECT_EQ(10u, Stats().values[11]);
    EXPECT_EQ(Ui::Tooltip::SKILL_TIP_SLOT_NONE, m_tip->GetSlot());
}

// Covers two paths. Values set before SetSkill must be picked up when the record is built; the one
// set afterwards must arrive by notification, without a second SetSkill.
TEST_F(SkillTipTest, CharacterRecordHoldsItsStatsAndFollowsTheirChanges) {
    CharClient::CCoreStats* core = m_character->GetCoreStats();
    for (uint32_t i = 1; i <= 7; ++i)
        ASSERT_TRUE(core->SetEffectiveAttribute(i, 100 + i));
    ASSERT_TRUE(core->SetEffectiveLevel(12));
    core->SetProfessionValue(4);
    m_tip->SetSkill(m_character, m_skill);
    EXPECT_EQ(0u, Stats().values[0]);
    // Attribute i sits at values[i], from 101 to 107. As each value differs, two swapped entries
    // would show.
    for (uint32_t i = 1; i <= 7; ++i)
        EXPECT_EQ(100 + i, Stats().values[i]) << i;
    EXPECT_EQ(12u, Stats().values[8]);
    EXPECT_EQ(100u, Stats().values[9]);
    EXPECT_EQ(1u, Stats().values[10]);
    EXPECT_EQ(4u, Stats().values[11]);

    ASSERT_TRUE(core->SetEffectiveAttribute(3, 555));
    EXPECT_EQ(555u, Stats().values[3]);
}

TEST_F(SkillTipTest, ObservedPartGoneDropsTheCharacterAndKeepsTheSkillShown) {
    // Losing any one of these parts must make the tooltip let go of the whole character, not just
    // of that part. Each is put back at the end of its round, so the next round again starts with
    // a complete character.
    for (const char* part : {"core stats", "endurance", "skill bar"}) {
        SCOPED_TRACE(part);
        m_tip->SetSkill(m_character, m_skill);
        ASSERT_EQ(m_character, m_tip->GetCharacter());
        const std::string name = part;
        if (name == "core stats") {
            ASSERT_TRUE(m_character->DestroyCoreStats());
        } else if (name == "endurance") {
            ASSERT_TRUE(m_character->DestroyEndurance());
        } else {
            ASSERT_TRUE(m_character->DestroySkillbar());
        }
        EXPECT_EQ(nullptr, m_tip->GetCharacter());
        // 10 marks the default record, so the description was refreshed and no longer shows the
        // character's numbers.
        EXPECT_EQ(10u, Stats().values[11]);
        // Put the part back for the next case.
        if (!m_character->GetCoreStats()) {
            ASSERT_TRUE(m_character->CreateCoreStats());
        }
        if (!m_character->GetEndurance()) {
            ASSERT_TRUE(m_character->CreateEndurance(50, 100, 120));
        }
        if (!m_character->GetSkillbar()) {
            ASSERT_TRUE(m_character->CreateSkillbar());
        }
    }
}

TEST_F(SkillTipTest, FollowedSlotTakesTheSkillNowInItOtherSlotsDoNothing) {
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    m_tip->SetSkillbarSlot(m_character, 10);
    const Content::CSkillDef* other = m_skills.Ability(701);
    skillbar->SetSlot10Skill(other, nullptr);
    // Makes sure the skill bar took the skill; otherwise the check on the tooltip would prove
    // nothing.
    ASSERT_EQ(other, skillbar->GetSlotSkillDef(10));
    EXPECT_EQ(other, m_description->GetSkill());
    EXPECT_EQ(10u, m_tip->GetSlot());

    // A slot the tooltip does not follow leaves the skill alone.
    m_tip->SetSkillbarSlot(m_character, 5);
    const Content::CSkillDef* inFive = m_description->GetSkill();
    skillbar->SetSlot10Skill(m_skill, nullptr);
    EXPECT_EQ(inFive, m_description->GetSkill());
}

TEST_F(SkillTipTest, DestroyedTooltipIsNoLongerAnObserver) {
    m_tip->SetSkill(m_character, m_skill);
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    CharClient::CSkillMgr* mgr = m_character->GetPlayer()->GetSkillMgr();
    ASSERT_TRUE(skillbar->HasNotify(m_tip));
    ASSERT_TRUE(mgr->HasNotify(m_tip));
    // The interface pointers are taken while the tooltip is alive, since converting m_tip after
    // its destruction would not be valid. Afterwards they serve only as addresses to look up.
    const CharClient::ISkillbarNotify* asSkillbar = m_tip;
    const CharClient::ISkillMgrNotify* asMgr = m_tip;
    FrameDestroy(m_id);
    EXPECT_FALSE(skillbar->HasNotify(asSkillbar));
    EXPECT_FALSE(mgr->HasNotify(asMgr));
    // Changes after the tooltip is gone reach nothing freed.
    ASSERT_TRUE(m_character->GetCoreStats()->SetEffectiveAttribute(2, 9));
}

TEST_F(SkillTipTest, LearningLineShowsTheWholePercentLearned) {
    Content::CSkillDef* skill = m_skills.Ability(702);
    skill->m_TextName = 4321;
    struct Case {
        float fraction;
        uint32_t percent;
    };
    // The percent is cut off, not rounded: 0.999 gives 99, so 100 appears only for a skill learned
    // in full.
    for (const Case& c : {Case{0.999f, 99}, Case{0.5f, 50}, Case{0.0f, 0}, Case{1.0f, 100}}) {
        SCOPED_TRACE(c.fraction);
        const u16string expected = TextEncodeIdArgs(
            48689, {TextParamString(13, TextEncodeId(4321)), TextParamNumber(1, c.percent)});
        EXPECT_EQ(expected, u16string(Ui::Tooltip::CSkillTipLearningFrame::LearningText(skill, c.fraction)));
    }
}

TEST_F(SkillTipTest, LearningTooltipFollowsThePlayersSkillsUntilTheyGo) {
    // Uses child code 5 because the fixture's tooltip already has code 4 under the same parent.
    const FrameId id = FrameCreate(parent, 0x30, 5, &Ui::Tooltip::CSkillTipLearningFrame::Proc, {});
    auto* learning = Ui::Tooltip::CSkillTipLearningFrame::FromFrameId(id);
    ASSERT_NE(nullptr, learning);
    learning->SetSkillbarSlot(m_character, 6);
    CharClient::CSkillMgr* mgr = m_character->GetPlayer()->GetSkillMgr();
    const CharClient::ISkillMgrNotify* asMgr = learning;
    EXPECT_TRUE(mgr->HasNotify(asMgr));
    FrameDestroy(id);
    EXPECT_FALSE(mgr->HasNotify(asMgr));
}

TEST_F(SkillTipTest, LearningTooltipTakesOneWeaponSlotOfThePlayerOnce) {
    const FrameId id = FrameCreate(parent, 0x30, 5, &Ui::Tooltip::CSkillTipLearningFrame::Proc, {});
    auto* learning = Ui::Tooltip::CSkillTipLearningFrame::FromFrameId(id);
    ASSERT_NE(nullptr, learning);
    // A death test runs its statement in a child process, so the refused calls leave this tooltip
    // without a character and the call with slot 9 is the first to count.
    EXPECT_DEATH(learning->SetSkillbarSlot(m_character, 4), "ConstCharSkillSlotIsWeapon");
    EXPECT_DEATH(learning->SetSkillbarSlot(nullptr, 6), "character");
    learning->SetSkillbarSlot(m_character, 9);
    EXPECT_EQ(m_character, learning->GetCharacter());
    // Slot 6 is a valid weapon slot, as the test above shows, so the refusal comes from the
    // character already set.
    EXPECT_DEATH(learning->SetSkillbarSlot(m_character, 6), "!m_character");
    FrameDestroy(id);
}

}  // namespace
