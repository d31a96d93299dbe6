#pragma once
// A trait shown through the skill widgets: the wrappers answer what the
// skill image, tooltip and description ask of a skill from the trait where
// the trait has the value, else from the skill the trait grants, else a
// fixed default. A wrapper is not a content object: it has no identity.

#include "Core/Basics/Types.h"

namespace CharClient {
class ICharacter;
}
namespace Content {
struct CSkillBuff;
struct CSkillDef;
struct CSkillDescription;
struct CSkillDescriptionFact;
struct CTraitDef;
}  // namespace Content

namespace Ui {

constexpr uint32_t TRAIT_WRAPPER_CONTENT_TYPE = 31;
constexpr uint32_t TRAIT_WRAPPER_SKILL_TYPE_BUFF = 1;
constexpr uint32_t TRAIT_WRAPPER_STACKING_DEFAULT = 2;
constexpr uint32_t TRAIT_TIER_CONFIG = 152;
constexpr uint32_t TRAIT_TIER_CONTENT_TYPE = 26;
constexpr uint32_t TRAIT_TIER_MAX = 3;

class CTraitToSkillDescriptionWrapper {
public:
    uint32_t GetFactCount() const;
    const Content::CSkillDescriptionFact* GetFact(uint32_t index) const;
    // The trait's description text, else the buff description's; 0 for none.
    uint32_t GetTextDescription() const;

private:
    friend void TraitWrapperSetTrait(class CTraitToSkillDefWrapper* wrapper, const Content::CTraitDef* trait);
    const Content::CSkillDescription* m_description = nullptr;
    const Content::CTraitDef* m_trait = nullptr;
};

class CTraitToSkillBuffWrapper {
public:
    const CTraitToSkillDescriptionWrapper* GetDescription() const { return &m_description; }
    uint32_t GetEvasionFlags() const;
    uint32_t GetFlags() const;
    uint32_t GetStackingType() const;
    uint32_t GetStatus() const;
    uint32_t GetType() const;
    uint32_t GetTierCount() const;
    const Content::CSkillBuff* GetBuff() const { return m_buff; }

private:
    friend void TraitWrapperSetTrait(class CTraitToSkillDefWrapper* wrapper, const Content::CTraitDef* trait);
    const Content::CSkillBuff* m_buff = nullptr;
    CTraitToSkillDescriptionWrapper m_description;
    const Content::CTraitDef* m_trait = nullptr;
};

class CTraitToSkillDefWrapper {
public:
    uint32_t GetContentType() const { return TRAIT_WRAPPER_CONTENT_TYPE; }
    // Identity is refused: logged, zero.
    uint32_t GetContentId() const;
    Guid GetGuid() const;
    uint32_t GetDataId() const;
    // The trait's name text, else the skill's; 0 for none.
    uint32_t GetTextName() const;
    const CTraitToSkillBuffWrapper* GetBuff() const { return &m_buff; }
    uint32_t GetFlags() const;
    // The trait's icon file, else the skill's; empty for none.
    const wchar* GetIconFile() const;
    uint32_t GetType() const;
    const Content::CSkillDef* GetSkill() const { return m_skill; }
    const Content::CTraitDef* GetTrait() const { return m_trait; }

private:
    friend void TraitWrapperSetTrait(CTraitToSkillDefWrapper* wrapper, const Content::CTraitDef* trait);
    CTraitToSkillBuffWrapper m_buff;
    const Content::CSkillDef* m_skill = nullptr;
    const Content::CTraitDef* m_trait = nullptr;
};

// The trait (or none) with its skill, buff and description.
void TraitWrapperSetTrait(CTraitToSkillDefWrapper* wrapper, const Content::CTraitDef* trait);

// The highest trait tier (0 to 3) a player character has unlocked; every
// character has them all on a PvP map.
uint32_t TraitGetUnlockedTier(const CharClient::ICharacter* character);

}  // namespace Ui
