/*
 * Builds a chain of content records by hand, opens the trait tooltip over it and inspects the
 * skill definition that the inner skill tip shows. The expected values tell the sources apart: 100
 * and 200 come from the trait, 300 and 400 from the granted skill. The records are members of the
 * fixture because they point at one another and must outlive each tooltip.
 */
#include "Game/Ui/Widgets/ToolTip/TtTrait.h"

#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Ui::Tooltip::CSkillTipFrame;

// A trait granting the buff skill 300, whose first tier describes it with
// text 400.
class TraitTipTest : public SbTest::CControlledFixture {
protected:
    // Links the chain from the inside out: the trait's type part names the skill, the skill's type
    // part is the buff, the buff has one tier and the tier holds the description. A missing link
    // would make the tooltip fall back to defaults.
    void SetUp() override {
        CControlledFixture::SetUp();
        buffRecord.name = u"SkillBuff";
        traitBuffRecord.name = u"Buff";
        description.m_TextDescription = 400;
        tier.m_DescriptionFull = &description;
        buff.m_record = &buffRecord;
        // Differs from the default stacking type, so a test can tell whether the value came from
        // the granted buff.
        buff.m_StackingType = 1;
        buff.m_Tier = {&tierList, 1};
        skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        skill.m_TextName = 300;
        skill.m_FileIcon = {u"skill.png", 0};
        skill.m_Type = Ui::TRAIT_WRAPPER_SKILL_TYPE_BUFF;
        skill.m_TypePart = &buff;
        traitBuff.m_record = &traitBuffRecord;
        // The reference points at the skill's header, so the header's content type has to be set
        // for the skill to be recognised.
        traitBuff.m_Skill.ptr = &skill.m_header;
        trait.m_header.m_contentType = Content::CTraitDef::TYPE;
        trait.m_TypePart = &traitBuff;
    }
    // The skill the tooltip's skill tip shows.
    const Content::CSkillDef* Shown(FrameId tip) const {
        // Null when the tooltip built no skill tip, which lets a caller assert on the result
        // before reading it.
        const CSkillTipFrame* skillTip =
            CSkillTipFrame::FromFrameId(FrameGetChild(tip, Ui::Tooltip::TRAIT_TIP_CHILD_SKILL));
        return skillTip ? skillTip->GetSkill() : nullptr;
    }

    Content::TypeRecord buffRecord = {}, traitBuffRecord = {};
    Content::CSkillDescription description = {};
    Content::SkillBuffTierRecord tier = {};
    // The buff's tier array holds pointers, so this one-element list must have an address that
    // lasts.
    const Content::SkillBuffTierRecord* tierList = &tier;
    Content::CSkillBuff buff = {};
    Content::CSkillDef skill = {};
    Content::CTraitBuff traitBuff = {};
    Content::CTraitDef trait = {};
    TestSupport::CLogLines log;
};

// The second case clears the trait's texts and icon, so 300, 400 and skill.png must show through.
// The third removes the grant, so the trait's texts have to stand without any skill behind them.
TEST_F(TraitTipTest, TheTraitShowsAsItsSkillWithItsOwnNameIconAndDescription) {
    const struct {
        const char* name;
        uint32_t traitName, traitDescription;
        const wchar* traitIcon;
        bool grants;
        uint32_t shownName, shownDescription;
        std::u16string shownIcon;
    } CASES[] = {
        {"the trait's own texts", 100, 200, u"trait.png", true, 100, 200, u"trait.png"},
        {"the granted skill's texts", 0, 0, u"", true, 300, 400, u"skill.png"},
        {"no granted skill", 100, 200, u"trait.png", false, 100, 200, u"trait.png"},
    };
    for (const auto& c : CASES) {
        trait.m_TextName = c.traitName;
        trait.m_TextDescription = c.traitDescription;
        trait.m_FileIcon = {c.traitIcon, 0};
        // Dropping the type part is what makes the trait grant nothing. It is set again on each
        // pass, as the cases share one trait.
        trait.m_TypePart = c.grants ? &traitBuff : nullptr;
        const TtTraitParam param = {&trait, nullptr};
        const FrameId tip = FrameCreate(parent, 0x30, 0, TtTraitProc, &param);
        const Content::CSkillDef* shown = Shown(tip);
        ASSERT_NE(nullptr, shown) << c.name;
        // The tip must show the view and not the content's skill, whose name and icon would be the
        // wrong ones.
        EXPECT_NE(&skill, shown) << c.name;
        EXPECT_EQ(c.shownName, shown->m_TextName) << c.name;
        // Compared as strings, since equal names may lie at different addresses.
        EXPECT_EQ(c.shownIcon, std::u16string(shown->GetFileIcon().str)) << c.name;
        // Holds without a granted skill too: the trait is still presented as a buff, and its
        // stacking type is then the wrapper's default instead of 1.
        ASSERT_EQ(Ui::TRAIT_WRAPPER_SKILL_TYPE_BUFF, shown->GetType()) << c.name;
        const Content::CSkillBuff* shownBuff = shown->GetSkillBuff();
        ASSERT_NE(nullptr, shownBuff) << c.name;
        EXPECT_EQ(c.grants ? 1u : Ui::TRAIT_WRAPPER_STACKING_DEFAULT, shownBuff->GetStackingType()) << c.name;
        const Content::CSkillDescription* shownDescription =
            Ui::SkillDescription::SkillDescriptionOf(shown);
        ASSERT_NE(nullptr, shownDescription) << c.name;
        uint32_t text = 0;
        shownDescription->GetTextDescription(&text);
        EXPECT_EQ(c.shownDescription, text) << c.name;
        // The content's own records are left as they were.
        EXPECT_EQ(400u, description.m_TextDescription);
        // The skill widgets lay out and draw the view.
        FrameSetPlacement(tip, {0, 0}, FrameGetNativeSize(tip));
        // Runs a frame while the tip stands, so the copied definitions are used after creation has
        // returned.
        Frame();
        FrameDestroy(tip);
    }
}

// The parameter is present and only its trait is null; the page frame exists, but it has no skill
// child.
TEST_F(TraitTipTest, WithoutATraitNothingIsShown) {
    const TtTraitParam param = {nullptr, nullptr};
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtTraitProc, &param);
    EXPECT_EQ(0u, FrameGetChild(tip, Ui::Tooltip::TRAIT_TIP_CHILD_SKILL));
    EXPECT_TRUE(log.Has("trait tooltip has no trait", LOG_ERROR));
    FrameDestroy(tip);
}

}  // namespace
