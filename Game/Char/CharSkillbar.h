#pragma once
// Skill palettes: which skill a skill bar slot offers, chosen from the
// palettes of the slot (standard slot palettes, weapons, gathering tool,
// profession bar, common palettes) and the state of a skill bar read
// through ISkillbarCommon; and the wrappers that answer what a slot would
// show at a high level, in another char locale or with other weapons.

#include "Core/Basics/Types.h"

namespace Content {
class IContentDef;
struct CItemDef;
struct CSkillDef;
struct CSkillPaletteDef;
struct CSkillPaletteSkill;
struct CTraitDef;
}  // namespace Content

namespace CharCommon {

constexpr uint32_t CHAR_WEAPON_TYPE_NONE = 23;
constexpr uint32_t CHAR_PROFESSION_STATE_ANY = 9;
constexpr uint32_t CHAR_PVP_FLAG_ANY = 2;
constexpr uint32_t CHAR_PREVIEW_LEVEL = 80;
constexpr uint32_t CHAR_SKILL_PALETTE_FLAG_PREVIEW = 1u << 0;

// What palette resolution, the skill-use test and the previews read of a
// skill bar.
class ISkillbarCommon {
public:
    virtual bool CanAffordEnduranceCost(const Content::CSkillDef* skill) const = 0;
    virtual bool CanAffordProfessionCost(const Content::CSkillDef* skill) const = 0;
    virtual bool HasSlot10Skill() const = 0;
    virtual bool IsSkillReady(const Content::CSkillDef* skill) const = 0;
    // 0 on land, 1 under water, 2 at the water surface.
    virtual uint32_t GetCharLocale() const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetEffectiveLevel() const = 0;
    // The game type: 0 or 1 on a real skill bar; CHAR_PVP_FLAG_ANY matches
    // only candidates for any game type.
    virtual uint32_t IsPvp() const = 0;
    virtual const Content::CSkillPaletteDef* GetGatherToolPalette() const = 0;
    virtual const Content::CSkillPaletteDef* GetMainHandPalette() const = 0;
    // 23 for an empty hand.
    virtual uint32_t GetMainHandWeaponType() const = 0;
    virtual const Content::CSkillPaletteDef* GetOffHandPalette() const = 0;
    virtual uint32_t GetOffHandWeaponType() const = 0;
    virtual uint32_t GetProfessionValue() const = 0;
    virtual uint32_t GetProfessionState() const = 0;
    // The pair the server sets with the condition skill: the second and
    // the first palette value.
    virtual uint32_t GetConditionValue() const = 0;
    virtual const Content::CSkillDef* GetConditionSkill() const = 0;
    virtual const Content::CSkillDef* GetSlotSkillDef(uint32_t slot) const = 0;
    // Slots 0..4.
    virtual const Content::CSkillPaletteDef* GetStandardSlotPalette(uint32_t slot) const = 0;
    virtual bool HasBuffOfSkill(const Content::CSkillDef* skill) const = 0;
    virtual bool IsPreviewMode() const = 0;
    virtual bool IsSkillAvailable(const Content::CSkillDef* skill) const = 0;
    virtual bool IsTraitActive(const Content::CTraitDef* trait) const = 0;
    virtual bool IsTraitEquipped(const Content::CTraitDef* trait) const = 0;

protected:
    ~ISkillbarCommon() = default;
};

// Forwards every operation to the wrapped skill bar.
class CSkillbarWrapperBase : public ISkillbarCommon {
public:
    explicit CSkillbarWrapperBase(const ISkillbarCommon* wrapped) : m_wrapped(wrapped) {}

    bool CanAffordEnduranceCost(const Content::CSkillDef* skill) const override {
        return m_wrapped->CanAffordEnduranceCost(skill);
    }
    bool CanAffordProfessionCost(const Content::CSkillDef* skill) const override {
        return m_wrapped->CanAffordProfessionCost(skill);
    }
    bool HasSlot10Skill() const override { return m_wrapped->HasSlot10Skill(); }
    bool IsSkillReady(const Content::CSkillDef* skill) const override { return m_wrapped->IsSkillReady(skill); }
    uint32_t GetCharLocale() const override { return m_wrapped->GetCharLocale(); }
    uint32_t GetLevel() const override { return m_wrapped->GetLevel(); }
    uint32_t GetEffectiveLevel() const override { return m_wrapped->GetEffectiveLevel(); }
    uint32_t IsPvp() const override { return m_wrapped->IsPvp(); }
    const Content::CSkillPaletteDef* GetGatherToolPalette() const override { return m_wrapped->GetGatherToolPalette(); }
    const Content::CSkillPaletteDef* GetMainHandPalette() const override { return m_wrapped->GetMainHandPalette(); }
    uint32_t GetMainHandWeaponType() const override { return m_wrapped->GetMainHandWeaponType(); }
    const Content::CSkillPaletteDef* GetOffHandPalette() const override { return m_wrapped->GetOffHandPalette(); }
    uint32_t GetOffHandWeaponType() const override { return m_wrapped->GetOffHandWeaponType(); }
    uint32_t GetProfessionValue() const override { return m_wrapped->GetProfessionValue(); }
    uint32_t GetProfessionState() const override { return m_wrapped->GetProfessionState(); }
    uint32_t GetConditionValue() const override { return m_wrapped->GetConditionValue(); }
    const Content::CSkillDef* GetConditionSkill() const override { return m_wrapped->GetConditionSkill(); }
    const Content::CSkillDef* GetSlotSkillDef(uint32_t slot) const override { return m_wrapped->GetSlotSkillDef(slot); }
    const Content::CSkillPaletteDef* GetStandardSlotPalette(uint32_t slot) const override {
        return m_wrapped->GetStandardSlotPalette(slot);
    }
    bool HasBuffOfSkill(const Content::CSkillDef* skill) const override { return m_wrapped->HasBuffOfSkill(skill); }
    bool IsPreviewMode() const override { return m_wrapped->IsPreviewMode(); }
    bool IsSkillAvailable(const Content::CSkillDef* skill) const override {
        return m_wrapped->IsSkillAvailable(skill);
    }
    bool IsTraitActive(const Content::CTraitDef* trait) const override { return m_wrapped->IsTraitActive(trait); }
    bool IsTraitEquipped(const Content::CTraitDef* trait) const override { return m_wrapped->IsTraitEquipped(trait); }

protected:
    const ISkillbarCommon* m_wrapped;
};

// A high-level character with every skill available.
class CSkillbarWrapperForHighLevelPreview final : public CSkillbarWrapperBase {
public:
    using CSkillbarWrapperBase::CSkillbarWrapperBase;
    uint32_t GetEffectiveLevel() const override { return CHAR_PREVIEW_LEVEL; }
    bool IsSkillAvailable(const Content::CSkillDef*) const override { return true; }
};

// The same skill bar in another char locale.
class CSkillbarWrapperForCharLocalePreview final : public CSkillbarWrapperBase {
public:
    CSkillbarWrapperForCharLocalePreview(const ISkillbarCommon* wrapped, uint32_t charLocale)
        : CSkillbarWrapperBase(wrapped), m_charLocale(charLocale) {}
    uint32_t GetCharLocale() const override { return m_charLocale; }

private:
    uint32_t m_charLocale;
};

// The same skill bar with other weapons in the hands, every skill available.
class CSkillbarWrapperForWeaponPreview final : public CSkillbarWrapperBase {
public:
    CSkillbarWrapperForWeaponPreview(const ISkillbarCommon* wrapped, uint32_t charLocale,
                                     const Content::CItemDef* mainHand, const Content::CItemDef* offHand)
        : CSkillbarWrapperBase(wrapped), m_charLocale(charLocale), m_mainHand(mainHand), m_offHand(offHand) {}
    uint32_t GetCharLocale() const override { return m_charLocale; }
    const Content::CSkillPaletteDef* GetMainHandPalette() const override;
    uint32_t GetMainHandWeaponType() const override;
    const Content::CSkillPaletteDef* GetOffHandPalette() const override;
    uint32_t GetOffHandWeaponType() const override;
    bool IsSkillAvailable(const Content::CSkillDef*) const override { return true; }

private:
    uint32_t m_charLocale;
    const Content::CItemDef* m_mainHand;
    const Content::CItemDef* m_offHand;
};

// The common palettes (0 downed, 1..32 the reactions), loaded by name on
// first use. A palette the content lacks is logged and stays null.
constexpr uint32_t CHAR_COMMON_SKILL_PALETTES = 33;
constexpr uint32_t CHAR_COMMON_SKILL_PALETTE_DOWNED = 0;
class CCommonSkillPalettes {
public:
    const Content::CSkillPaletteDef* Get(uint32_t commonSkillPalette);
    static const wchar* GetName(uint32_t commonSkillPalette);

private:
    const Content::CSkillPaletteDef* m_skillPaletteDefs[CHAR_COMMON_SKILL_PALETTES] = {};
};

// The palette of a gathering tool (item type 6) or a weapon (item type 18);
// null for another item.
const Content::CSkillPaletteDef* GetItemSkillPalette(const Content::CItemDef* itemDef);
// A weapon's weapon type; 23 for another item or none.
uint32_t GetItemWeaponType(const Content::CItemDef* itemDef);
bool CandidateMatches(const Content::CSkillPaletteSkill* candidate, const ISkillbarCommon* skillbar);

// The palette that supplies a slot: 0..4 the standard slot palettes, 5..7
// the main hand's, 8..9 the off hand's, 16 the gathering tool's, none for
// 10..15 and (logged) for a slot above 16.
const Content::CSkillPaletteDef* GetSlotPalette(uint32_t slot, const ISkillbarCommon* skillbar);
// The first candidate of the slot's entry that matches; null for none.
const Content::CSkillDef* ResolvePaletteSkill(const Content::CSkillPaletteDef* palette, uint32_t slot,
                                              const ISkillbarCommon* skillbar);
const Content::CSkillDef* GetSlotSkill(uint32_t slot, const ISkillbarCommon* skillbar);
// The skill the bar reports for the slot, else the slot's palette skill as
// a high-level character with every skill would see it.
const Content::CSkillDef* GetHighLevelSlotSkill(uint32_t slot, const ISkillbarCommon* skillbar);
// Slots 12..15: the profession-slot skill that the skill of standard slot
// (slot - 12) names; null for other slots.
const Content::CSkillDef* GetProfessionSlotSkill(uint32_t slot, const ISkillbarCommon* skillbar);
// Kind 1 of a definition selects slot 4, kind 4 slot 0, kind 9 slot 1,
// resolved in the char locale given; null for another kind (logged).
const Content::CSkillDef* GetLocalePreviewSkill(uint32_t kind, const ISkillbarCommon* data, uint32_t charLocale);
// Whether a weapon slot (5..9) resolves to a water or a land skill.
bool HasWaterSkill(const ISkillbarCommon* skillbar);
bool HasLandSkill(const ISkillbarCommon* skillbar);
// Whether the weapon, in both hands, suits the skill bar's char locale.
bool WeaponFitsLocale(const ISkillbarCommon* skillbar, const Content::CItemDef* itemDef);

}  // namespace CharCommon
