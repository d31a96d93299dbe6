/*
 * Drives the skill and trait selection grids with mouse messages and checks what their listener
 * hears and what the entries show. The shared fixture is that listener: it appends the arguments
 * of both selection callbacks to vectors the tests read back. Each test creates a select frame,
 * fills it through AddEntry, takes the grid as child 0 and the entries as the grid's children from
 * 1 upward, then sends messages to an entry.
 */
#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"
#include "Game/Ui/Widgets/Trait/TraitSelect.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Skill flag bit 22: usable on land.
constexpr uint32_t SKILL_FLAG_LAND = 1u << 22;

class SelectTest : public CtlTest::CFixture, public Ui::ISkillSelectNotify, public Ui::ITraitSelectNotify {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The definitions start zeroed, so their content type is set by hand. The water skill's
        // flags stay 0, and that missing land bit is what later marks it unavailable.
        for (Content::CSkillDef* skill : {&m_landSkill, &m_waterSkill})
            skill->m_header.m_contentType = Content::CSkillDef::TYPE;
        m_landSkill.m_Flags = SKILL_FLAG_LAND;
        m_trait.m_header.m_contentType = Content::CTraitDef::TYPE;
    }
    void OnSkillSelected(FrameId, const Content::CSkillDef* skillDef, uint32_t value) override {
        skills.push_back(skillDef);
        values.push_back(value);
    }
    void OnTraitSelected(FrameId, const Content::CTraitDef* trait, uint32_t value) override {
        traits.push_back(trait);
        values.push_back(value);
    }
    // A press alone is the click here; no release follows. Entry children count from 1, so the
    // first entry added is reached with 1.
    void Click(FrameId grid, int32_t entryChild) {
        FrameMouseMsg msg = {0, 0, 5, 5, 1, 1, 0};
        Send(FrameGetChild(grid, entryChild), FRAME_MSG_MOUSE_DOWN, &msg, 0);
    }

    McTest::CRecordingMaterialCache materials;
    Content::CSkillDef m_landSkill = {}, m_waterSkill = {};
    Content::CTraitDef m_trait = {};
    std::vector<const Content::CSkillDef*> skills;
    std::vector<const Content::CTraitDef*> traits;
    std::vector<uint32_t> values;
};

TEST_F(SelectTest, SkillEntriesReportTheirSkillAndValue) {
    using Ui::SkillSelect::CSkillEntry;
    using Ui::SkillSelect::CSkillSelect;
    // The fixture has several bases, so the cast settles which subobject's address is handed over;
    // a plain this would have the fixture's own type.
    const FrameId id = FrameCreate(parent, 0x95, 2, &CSkillSelect::Proc, static_cast<Ui::ISkillSelectNotify*>(this));
    FrameSetNotify(id, static_cast<Ui::ISkillSelectNotify*>(this));
    CSkillSelect* select = CSkillSelect::FromFrameId(id);
    ASSERT_NE(nullptr, select);
    select->AddEntry(&m_landSkill, nullptr, 11, true, false, false);
    select->AddEntry(&m_waterSkill, nullptr, 22, true, true, true);
    // An entry without a skill still counts and can be picked: it becomes child 3 and reports a
    // null skill.
    select->AddEntry(nullptr, nullptr, 0, false, false, false);
    const FrameId grid = FrameGetChild(id, 0);
    ASSERT_EQ(3u, select->Grid()->GetEntryCount());
    // Indices count from 0 while the entry children count from 1: the current entry, added second,
    // has index 1 and is child 2.
    EXPECT_EQ(1u, select->Grid()->GetCurrentIndex());

    const CSkillEntry* land = CSkillEntry::FromFrameId(FrameGetChild(grid, 1));
    const CSkillEntry* water = CSkillEntry::FromFrameId(FrameGetChild(grid, 2));
    using namespace Ui::SkillImage;
    EXPECT_NE(0u, land->Image()->GetFlags() & FLAG_SKILL_IS_EQUIPPED);
    EXPECT_EQ(0u, land->Image()->GetFlags() & FLAG_SKILL_IS_UNAVAILABLE);
    // The current entry shows no equipped mark; a skill not usable on land
    // is marked unavailable; a locked one still answers clicks.
    EXPECT_EQ(0u, water->Image()->GetFlags() & FLAG_SKILL_IS_EQUIPPED);
    EXPECT_NE(0u, water->Image()->GetFlags() & FLAG_SKILL_IS_UNAVAILABLE);
    Click(grid, 2);
    Click(grid, 3);
    // Two presses give two reports in click order: child 2, though locked, brings the water skill
    // with 22, then child 3 the null skill.
    ASSERT_EQ(2u, skills.size());
    EXPECT_EQ(&m_waterSkill, skills[0]);
    EXPECT_EQ(22u, values[0]);
    EXPECT_EQ(nullptr, skills[1]);
}

TEST_F(SelectTest, LockedTraitEntriesIgnoreClicks) {
    using Ui::TraitSelect::CTraitSelect;
    const FrameId id = FrameCreate(parent, 0x95, 2, &CTraitSelect::Proc, nullptr);
    FrameSetNotify(id, static_cast<Ui::ITraitSelectNotify*>(this));
    CTraitSelect* select = CTraitSelect::FromFrameId(id);
    ASSERT_NE(nullptr, select);
    // Both entries share one definition, so the values 5 and 6 are what tells them apart in the
    // report.
    select->AddEntry(&m_trait, nullptr, 5, false, true, false);
    select->AddEntry(&m_trait, nullptr, 6, true, false, false);
    const FrameId grid = FrameGetChild(id, 0);
    Click(grid, 1);
    EXPECT_TRUE(traits.empty());
    Click(grid, 2);
    ASSERT_EQ(1u, traits.size());
    EXPECT_EQ(&m_trait, traits[0]);
    EXPECT_EQ(6u, values[0]);
    const Ui::CTraitImage* image =
        Ui::TraitSelect::CTraitEntry::FromFrameId(FrameGetChild(grid, 2))->Image();
    // This entry was added as assigned and not current, and its image carries the assigned mark.
    EXPECT_NE(0u, image->GetFlags() & Ui::CTraitImage::FLAG_ASSIGNED);
}

// Each entry opens its tooltip as the pointer enters and leaves its closing
// to the frame system, which ends a tip once the pointer is off its parent.
TEST_F(SelectTest, HoveredEntriesShowTheirTooltipEvenWhenLocked) {
    using Ui::SkillSelect::CSkillEntry;
    using Ui::TraitSelect::CTraitEntry;
    // These locals hide the fixture's vectors of the same names. Selection is not checked here, so
    // the selects get no listener.
    const FrameId skills = FrameCreate(parent, 0x95, 2, &Ui::SkillSelect::CSkillSelect::Proc, nullptr);
    Ui::SkillSelect::CSkillSelect::FromFrameId(skills)->AddEntry(&m_landSkill, nullptr, 1, false, false, false);
    const FrameId skill = FrameGetChild(FrameGetChild(skills, 0), 1);
    Mouse(skill, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId skillTip = FrameGetChild(skill, CSkillEntry::CHILD_TOOLTIP);
    EXPECT_NE(0u, skillTip);
    // Leaving does not make the entry close its tip, so the same tooltip frame id is still found
    // afterwards.
    Mouse(skill, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_EQ(skillTip, FrameGetChild(skill, CSkillEntry::CHILD_TOOLTIP));

    // Child code 3 keeps this select apart from the skill select, which has code 2 under the same
    // parent.
    const FrameId traits = FrameCreate(parent, 0x95, 3, &Ui::TraitSelect::CTraitSelect::Proc, nullptr);
    Ui::TraitSelect::CTraitSelect::FromFrameId(traits)->AddEntry(&m_trait, nullptr, 5, false, true, false);
    const FrameId trait = FrameGetChild(FrameGetChild(traits, 0), 1);
    Mouse(trait, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId traitTip = FrameGetChild(trait, CTraitEntry::CHILD_TOOLTIP);
    EXPECT_NE(0u, traitTip);
    Mouse(trait, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_EQ(traitTip, FrameGetChild(trait, CTraitEntry::CHILD_TOOLTIP));
    // One tip at a time: the trait's replaced the skill's.
    EXPECT_EQ(0u, FrameGetChild(skill, CSkillEntry::CHILD_TOOLTIP));
}

// The hover shading follows the pointer on an open trait entry only; a
// click is no hover.
TEST_F(SelectTest, TraitEntriesShadeOnHoverUnlessLocked) {
    using Ui::TraitSelect::CTraitEntry;
    const FrameId id = FrameCreate(parent, 0x95, 2, &Ui::TraitSelect::CTraitSelect::Proc, nullptr);
    Ui::TraitSelect::CTraitSelect* select = Ui::TraitSelect::CTraitSelect::FromFrameId(id);
    select->AddEntry(&m_trait, nullptr, 5, false, false, false);
    select->AddEntry(&m_trait, nullptr, 6, false, true, false);
    const FrameId grid = FrameGetChild(id, 0);
    // Child 1 is open and must take a hover target of 1 when the pointer enters; child 2 is locked
    // and must stay at 0.
    const struct {
        int32_t child;
        float entered;
    } CASES[] = {{1, 1.0f}, {2, 0.0f}};
    for (const auto& c : CASES) {
        const FrameId entry = FrameGetChild(grid, c.child);
        const Ui::CTraitImage* image = CTraitEntry::FromFrameId(entry)->Image();
        // The click comes before the pointer enters, so shading caused by a press would show as a
        // target other than 0.
        Click(grid, c.child);
        EXPECT_FLOAT_EQ(0.0f, image->GetHoverTarget()) << c.child;
        Mouse(entry, FRAME_MSG_MOUSE_OVER, 0, true);
        EXPECT_FLOAT_EQ(c.entered, image->GetHoverTarget()) << c.child;
        Mouse(entry, FRAME_MSG_MOUSE_OVER, 0, false);
        EXPECT_FLOAT_EQ(0.0f, image->GetHoverTarget()) << c.child;
    }
}

}  // namespace
