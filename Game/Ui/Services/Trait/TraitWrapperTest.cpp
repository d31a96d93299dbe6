/*
 * Checks the trait wrapper against content records linked by hand, from a trait down to the
 * description of a skill buff's only tier. The fixture links them before each test; a test then
 * changes a value or cuts a link, sets the wrapper and reads its getters. The records are fixture
 * members declared before the wrapper, so they outlive the pointers it keeps.
 */
#include "Game/Ui/Services/Trait/TraitWrapper.h"

#include "Game/Content/ContentDefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A trait granting a buff skill whose first tier has a full description.
class TraitWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_traitBuffRecord.name = u"Buff";
        m_traitBuff.m_record = &m_traitBuffRecord;
        // The link holds the address of the skill's header; TraitWrapperSetTrait gets the skill
        // back from it with ContentDefCast.
        m_traitBuff.m_Skill.ptr = &m_skill.m_header;
        m_trait.m_header.m_contentType = Content::CTraitDef::TYPE;
        m_trait.m_TypePart = &m_traitBuff;

        m_skillBuffRecord.name = u"SkillBuff";
        m_skillBuff.m_record = &m_skillBuffRecord;
        // Differs from the default of 2, so a test can tell the buff's own value from the
        // fallback.
        m_skillBuff.m_StackingType = 5;
        m_description.m_TextDescription = 300;
        m_tier.m_DescriptionFull = &m_description;
        // The tier array holds pointers, so this member serves as an array of one and must live as
        // long as the buff.
        m_tierPointer = &m_tier;
        m_skillBuff.m_Tier.data = &m_tierPointer;
        m_skillBuff.m_Tier.count = 1;
        m_skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        m_skill.m_Type = 1;
        m_skill.m_TypePart = &m_skillBuff;
        m_skill.m_TextName = 100;
        m_skill.m_Flags = 0x400;
        m_skill.m_FileIcon = {u"skill.png", 0};
    }

    Content::TypeRecord m_traitBuffRecord = {}, m_skillBuffRecord = {};
    Content::CTraitBuff m_traitBuff = {};
    Content::CTraitDef m_trait = {};
    Content::CSkillDescription m_description = {};
    Content::SkillBuffTierRecord m_tier = {};
    const Content::SkillBuffTierRecord* m_tierPointer = nullptr;
    Content::CSkillBuff m_skillBuff = {};
    Content::CSkillDef m_skill = {};
    Ui::CTraitToSkillDefWrapper m_wrapper;
};

TEST_F(TraitWrapperTest, AnswersFromTheTraitThenItsSkill) {
    Ui::TraitWrapperSetTrait(&m_wrapper, &m_trait);
    EXPECT_EQ(&m_skill, m_wrapper.GetSkill());
    // The trait's own name is still 0 and its icon unset, so the skill answers.
    EXPECT_EQ(100u, m_wrapper.GetTextName());
    EXPECT_EQ(std::u16string(u"skill.png"), m_wrapper.GetIconFile());
    EXPECT_EQ(0x400u, m_wrapper.GetFlags());
    EXPECT_EQ(5u, m_wrapper.GetBuff()->GetStackingType());
    EXPECT_EQ(300u, m_wrapper.GetBuff()->GetDescription()->GetTextDescription());
    // The trait's own name, icon and description win.
    m_trait.m_TextName = 200;
    m_trait.m_TextDescription = 400;
    m_trait.m_FileIcon = {u"trait.png", 0};
    // The wrapper is not set again: it points at the trait and reads these values on each call.
    EXPECT_EQ(200u, m_wrapper.GetTextName());
    EXPECT_EQ(std::u16string(u"trait.png"), m_wrapper.GetIconFile());
    EXPECT_EQ(400u, m_wrapper.GetBuff()->GetDescription()->GetTextDescription());
}

TEST_F(TraitWrapperTest, TraitWithoutSkillTakesTheDefaults) {
    // Without its type part the trait leads to no skill, buff or description, yet its own text 401
    // must still come through.
    m_trait.m_TypePart = nullptr;
    m_trait.m_TextDescription = 401;
    Ui::TraitWrapperSetTrait(&m_wrapper, &m_trait);
    EXPECT_EQ(nullptr, m_wrapper.GetSkill());
    EXPECT_EQ(1u, m_wrapper.GetType());
    // This is the address of the embedded buff wrapper, so it is never null; the GetBuff inside it
    // is the one that can return null.
    ASSERT_NE(nullptr, m_wrapper.GetBuff());
    EXPECT_EQ(2u, m_wrapper.GetBuff()->GetStackingType());
    EXPECT_EQ(401u, m_wrapper.GetBuff()->GetDescription()->GetTextDescription());
    EXPECT_EQ(0u, m_wrapper.GetBuff()->GetDescription()->GetFactCount());
    EXPECT_EQ(std::u16string(), m_wrapper.GetIconFile());
    // An ability skill gives no buff.
    m_trait.m_TypePart = &m_traitBuff;
    // The buff pointer was chosen when the wrapper was last set, so a new skill type takes effect
    // only after setting it again.
    m_skill.m_Type = 0;
    Ui::TraitWrapperSetTrait(&m_wrapper, &m_trait);
    EXPECT_EQ(nullptr, m_wrapper.GetBuff()->GetBuff());
    // The 0 comes from the skill itself; with no skill the type would read 1.
    EXPECT_EQ(0u, m_wrapper.GetType());
    // No trait at all.
    Ui::TraitWrapperSetTrait(&m_wrapper, nullptr);
    EXPECT_EQ(nullptr, m_wrapper.GetTrait());
    EXPECT_EQ(0u, m_wrapper.GetTextName());
}

TEST_F(TraitWrapperTest, IdentityIsRefusedWithZeros) {
    Ui::TraitWrapperSetTrait(&m_wrapper, &m_trait);
    EXPECT_EQ(31u, m_wrapper.GetContentType());
    EXPECT_EQ(0u, m_wrapper.GetContentId());
    EXPECT_EQ(0u, m_wrapper.GetDataId());
    const Guid guid = m_wrapper.GetGuid();
    const Guid zero{};
    EXPECT_EQ(0, memcmp(&zero, &guid, sizeof(Guid)));
}

TEST_F(TraitWrapperTest, OnlyPlayersHaveTiers) {
    // This counts on the test not running on a PvP map, where null would give 3.
    EXPECT_EQ(0u, Ui::TraitGetUnlockedTier(nullptr));
}

}  // namespace
