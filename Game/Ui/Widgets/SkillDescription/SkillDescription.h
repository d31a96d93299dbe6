#pragma once
// The skill description: the facts of one skill for a character's stats.
// This form keeps the skill and the stats it is given and draws nothing
// yet; the facts and their formats are still to be built.

#include "Engine/Controls/CtlInstance.h"

namespace Content {
struct CSkillDef;
}

namespace Ui {
namespace SkillDescription {

constexpr uint32_t STATS_VALUES = 12;

// The character's values a description reads: 0 unused, 1..7 effective
// attributes, 8 effective level, 9 base endurance maximum, 10 whether a
// player, 11 profession value.
struct CharacterStats {
    uint32_t values[STATS_VALUES];
};

class ISkillDescriptionRoot {
public:
    virtual void SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) = 0;

protected:
    ~ISkillDescriptionRoot() = default;
};

class CSkillDescriptionRoot final : public TFrame<CSkillDescriptionRoot, ISkillDescriptionRoot> {
public:
    void SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) override {
        m_skill = skill;
        m_stats = stats;
    }
    const Content::CSkillDef* GetSkill() const { return m_skill; }
    const CharacterStats& GetStats() const { return m_stats; }

private:
    const Content::CSkillDef* m_skill = nullptr;
    CharacterStats m_stats = {};
};

}  // namespace SkillDescription
}  // namespace Ui
