#pragma once
// Test helpers for skill bars: skills, palette candidates, entries and
// palettes built by hand (every candidate starts as one that fits any bar),
// kept alive by the builder.

#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace CharTest {

// The locale bits of a skill usable on land, under water, at the surface.
constexpr uint32_t SKILL_LAND = 0x400000;
constexpr uint32_t SKILL_UNDERWATER = 0x1000000;
constexpr uint32_t SKILL_SURFACE = 0x2000000;

class CSkills {
public:
    // An ability of a range (second value of the pair) and flags.
    Content::CSkillDef* Ability(uint32_t dataId, float range = 0.0f, uint32_t flags = SKILL_LAND) {
        auto* ability = Keep(std::make_unique<Content::CSkillAbility>());
        ability->m_record = &ABILITY_RECORD;
        ability->m_Range[1] = range;
        auto* skill = Keep(std::make_unique<Content::CSkillDef>());
        skill->m_header.m_contentType = Content::CSkillDef::TYPE;
        skill->m_DataId = dataId;
        skill->m_Flags = flags;
        skill->m_Type = 0;
        skill->m_TypePart = ability;
        return skill;
    }
    static Content::CSkillAbility* AbilityOf(const Content::CSkillDef* skill) {
        return const_cast<Content::CSkillAbility*>(skill->GetSkillAbility());
    }
    // A candidate without conditions: buff 0, any profession state, any
    // PvP flag, level 0, no palette value, no trait, any weapons.
    Content::CSkillPaletteSkill* Candidate(const Content::CSkillDef* skill) {
        auto* candidate = Keep(std::make_unique<Content::CSkillPaletteSkill>());
        candidate->m_Name.ptr = skill ? &skill->m_header : nullptr;
        candidate->m_ProfessionState = 9;
        candidate->m_GameType = 2;
        candidate->m_WeaponMainhand = 23;
        candidate->m_WeaponOffhand = 23;
        return candidate;
    }
    Content::CSkillPaletteSkillGroup* Entry(uint32_t slotKey, std::vector<const Content::CSkillPaletteSkill*> candidates,
                                            uint32_t profession = 0) {
        auto* entry = Keep(std::make_unique<Content::CSkillPaletteSkillGroup>());
        entry->m_SlotType = slotKey;
        entry->m_Profession = profession;
        m_candidateLists.push_back(std::move(candidates));
        entry->m_Skill.data = m_candidateLists.back().data();
        entry->m_Skill.count = static_cast<uint32_t>(m_candidateLists.back().size());
        return entry;
    }
    Content::CSkillPaletteDef* Palette(std::vector<const Content::CSkillPaletteSkillGroup*> entries, uint32_t kind = 0,
                                       uint32_t flags = 0) {
        auto* palette = Keep(std::make_unique<Content::CSkillPaletteDef>());
        palette->m_header.m_contentType = Content::CSkillPaletteDef::TYPE;
        palette->m_Type = kind;
        palette->m_Flags = flags;
        m_entryLists.push_back(std::move(entries));
        palette->m_SkillGroup.data = m_entryLists.back().data();
        palette->m_SkillGroup.count = static_cast<uint32_t>(m_entryLists.back().size());
        return palette;
    }
    // A palette of kind 0 giving each listed slot its skill through one
    // unconditional candidate.
    Content::CSkillPaletteDef* SlotPalette(const std::vector<std::pair<uint32_t, const Content::CSkillDef*>>& slots) {
        std::vector<const Content::CSkillPaletteSkillGroup*> entries;
        for (const auto& [slot, skill] : slots)
            entries.push_back(Entry(ConstCharSkillbarSlotKey(slot), {Candidate(skill)}));
        return Palette(std::move(entries));
    }
    // A palette that gives every slot 0..16 the same skill.
    Content::CSkillPaletteDef* EverySlot(const Content::CSkillDef* skill) {
        std::vector<std::pair<uint32_t, const Content::CSkillDef*>> slots;
        for (uint32_t slot = 0; slot < 17; ++slot)
            slots.push_back({slot, skill});
        return SlotPalette(slots);
    }
    Content::CTraitDef* Trait(uint32_t dataId) {
        auto* trait = Keep(std::make_unique<Content::CTraitDef>());
        trait->m_header.m_contentType = Content::CTraitDef::TYPE;
        trait->m_DataId = dataId;
        return trait;
    }

private:
    template <typename T>
    T* Keep(std::unique_ptr<T> object) {
        T* raw = object.get();
        m_kept.push_back(std::shared_ptr<void>(std::move(object)));
        return raw;
    }
    static constexpr Content::TypeRecord ABILITY_RECORD = {0, u"SkillAbility", 0, 0, nullptr, 0, nullptr};
    std::vector<std::shared_ptr<void>> m_kept;
    std::deque<std::vector<const Content::CSkillPaletteSkill*>> m_candidateLists;
    std::deque<std::vector<const Content::CSkillPaletteSkillGroup*>> m_entryLists;
};

}  // namespace CharTest
