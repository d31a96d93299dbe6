#pragma once
// The trait tooltip: the skill tooltip shown for a trait seen as a skill
// (its name, icon and description where the trait has them, else those of
// the skill it grants).

#include "Engine/Frame/Frame.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"

namespace CharClient {
class ICharacter;
}

// The create parameter of the page.
struct TtTraitParam {
    const Content::CTraitDef* trait;
    CharClient::ICharacter* character;
};

namespace Ui::Tooltip {

constexpr int32_t TRAIT_TIP_CHILD_SKILL = 0;

// A skill definition made of a trait wrapper's answers, for the skill
// widgets that read definitions. A buff skill's first tier carries the
// wrapper's description; any other skill is the granted one renamed.
class CTraitSkillView {
public:
    CTraitSkillView() = default;
    CTraitSkillView(const CTraitSkillView&) = delete;
    CTraitSkillView& operator=(const CTraitSkillView&) = delete;

    void Set(const CTraitToSkillDefWrapper& wrapper);
    const Content::CSkillDef* GetSkill() const { return &m_skill; }

private:
    Content::CSkillDef m_skill = {};
    Content::CSkillBuff m_buff = {};
    Content::SkillBuffTierRecord m_tier = {};
    const Content::SkillBuffTierRecord* m_tierList = &m_tier;
    Content::CSkillDescription m_description = {};
};

}  // namespace Ui::Tooltip

int32_t TtTraitProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
