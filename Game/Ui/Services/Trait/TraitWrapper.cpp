/*
 * Resolves a trait once into nested wrappers and then answers the skill widgets from the stored
 * pointers. TraitWrapperSetTrait walks from the trait to its trait buff, the granted skill, the
 * skill buff and the first tier's description, and a link that is missing leaves null from there
 * on. The getters test those pointers on each call, so changed texts and icons show at once, while
 * a changed link needs the wrapper to be set again. The unlocked-tier query shares none of this
 * state and reads the player's progress instead.
 */
#include "Game/Ui/Services/Trait/TraitWrapper.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharProgress.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"

namespace Ui {
namespace {

void RefuseIdentity() {
    LogPrintf(LOG_ERROR, "Ui: I'm not actually a content object!");
}

// The first tier's full description of a buff.
const Content::CSkillDescription* BuffDescription(const Content::CSkillBuff* buff) {
    // The count is tested before tier 0 is fetched, so a buff without tiers gives null, and the
    // description wrapper then reports no facts.
    if (!buff || !buff->GetTierCount() || !buff->GetTier(0))
        return nullptr;
    return buff->GetTier(0)->GetDescriptionFull();
}

}  // namespace

uint32_t CTraitToSkillDescriptionWrapper::GetFactCount() const {
    return m_description ? m_description->GetFactCount() : 0;
}

const Content::CSkillDescriptionFact* CTraitToSkillDescriptionWrapper::GetFact(uint32_t index) const {
    return m_description && index < m_description->GetFactCount() ? m_description->GetFact(index) : nullptr;
}

uint32_t CTraitToSkillDescriptionWrapper::GetTextDescription() const {
    uint32_t text = 0;
    // A text of 0 counts as absent. With 0 from the trait and 300 from the buff description the
    // result is 300; once the trait has 400, the description is not asked.
    if (m_trait)
        m_trait->GetTextDescription(&text);
    if (!text && m_description)
        m_description->GetTextDescription(&text);
    return text;
}

uint32_t CTraitToSkillBuffWrapper::GetEvasionFlags() const {
    return m_buff ? m_buff->GetEvasionFlags() : 0;
}
uint32_t CTraitToSkillBuffWrapper::GetFlags() const {
    return m_buff ? m_buff->GetFlags() : 0;
}
uint32_t CTraitToSkillBuffWrapper::GetStackingType() const {
    // Unlike its neighbours, this getter does not fall back to 0.
    return m_buff ? m_buff->GetStackingType() : TRAIT_WRAPPER_STACKING_DEFAULT;
}
uint32_t CTraitToSkillBuffWrapper::GetStatus() const {
    return m_buff ? m_buff->GetStatus() : 0;
}
uint32_t CTraitToSkillBuffWrapper::GetType() const {
    return m_buff ? m_buff->GetType() : 0;
}
uint32_t CTraitToSkillBuffWrapper::GetTierCount() const {
    return m_buff ? m_buff->GetTierCount() : 0;
}

uint32_t CTraitToSkillDefWrapper::GetContentId() const {
    RefuseIdentity();
    return 0;
}

Guid CTraitToSkillDefWrapper::GetGuid() const {
    RefuseIdentity();
    return Guid{};
}

uint32_t CTraitToSkillDefWrapper::GetDataId() const {
    RefuseIdentity();
    return 0;
}

uint32_t CTraitToSkillDefWrapper::GetTextName() const {
    uint32_t text = 0;
    if (m_trait)
        m_trait->GetTextName(&text);
    if (!text && m_skill)
        m_skill->GetTextName(&text);
    return text;
}

uint32_t CTraitToSkillDefWrapper::GetFlags() const {
    return m_skill ? m_skill->GetFlags() : 0;
}

const wchar* CTraitToSkillDefWrapper::GetIconFile() const {
    // An empty file name counts as no icon, just like a null one, so the skill's icon is tried
    // next.
    if (m_trait && m_trait->GetFileIcon().str && m_trait->GetFileIcon().str[0])
        return m_trait->GetFileIcon().str;
    if (m_skill && m_skill->GetFileIcon().str && m_skill->GetFileIcon().str[0])
        return m_skill->GetFileIcon().str;
    return u"";
}

uint32_t CTraitToSkillDefWrapper::GetType() const {
    return m_skill ? m_skill->GetType() : TRAIT_WRAPPER_SKILL_TYPE_BUFF;
}

void TraitWrapperSetTrait(CTraitToSkillDefWrapper* wrapper, const Content::CTraitDef* trait) {
    // The description wrapper gets its own trait pointer because it has no way back to the outer
    // wrapper when it is asked for its text.
    wrapper->m_trait = trait;
    wrapper->m_buff.m_trait = trait;
    wrapper->m_buff.m_description.m_trait = trait;
    const Content::CTraitBuff* traitBuff = trait ? trait->GetTraitBuff() : nullptr;
    wrapper->m_skill = traitBuff ? Content::ContentDefCast<Content::CSkillDef>(traitBuff->GetSkill()) : nullptr;
    const Content::CSkillDef* skill = wrapper->m_skill;
    // Only a skill of the buff type is asked for a buff. Another type leaves null here, which also
    // clears the buff of a trait set earlier, while m_skill still supplies name, icon and flags.
    wrapper->m_buff.m_buff =
        skill && skill->GetType() == TRAIT_WRAPPER_SKILL_TYPE_BUFF ? skill->GetSkillBuff() : nullptr;
    wrapper->m_buff.m_description.m_description = BuffDescription(wrapper->m_buff.m_buff);
}

uint32_t TraitGetUnlockedTier(const CharClient::ICharacter* character) {
    // Tested before the character, so on a PvP map even a null character gets 3.
    if (MissionIsPvpMap())
        return TRAIT_TIER_MAX;
    if (!character || !character->IsPlayer()) {
        LogPrintf(LOG_ERROR, "Ui: character->IsPlayer()");
        return 0;
    }
    const Content::CProgressDef* def =
        Content::ContentDefCast<Content::CProgressDef>(CfgTableGetTargetDef(TRAIT_TIER_CONFIG, TRAIT_TIER_CONTENT_TYPE));
    const CharClient::CPlayer* player = character->GetPlayer();
    if (!def || !player)
        return 0;
    const CharClient::CProgress* progress = player->GetProgressMgr()->GetProgress(def->m_DataId);
    if (!progress)
        return 0;
    const uint32_t tier = progress->GetValue(TRAIT_TIER_MAX);
    // Progress values past the last tier are capped: 2 stays 2, 5 becomes 3.
    return tier < TRAIT_TIER_MAX ? tier : TRAIT_TIER_MAX;
}

}  // namespace Ui
