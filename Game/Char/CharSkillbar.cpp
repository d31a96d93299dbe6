/*
 * Works out which skill a skill bar slot shows, from content palettes and the state behind
 * ISkillbarCommon. GetSlotSkill picks the slot's palette with GetSlotPalette and hands it to
 * ResolvePaletteSkill, which finds the group for the slot's key and takes its first candidate that
 * passes CandidateMatches. The preview functions run the same path on a wrapper that stands in for
 * the real bar, so a hypothetical weapon or locale needs no rules of its own. Null is the usual
 * answer for an empty slot. Apart from the cache in CCommonSkillPalettes, the code here keeps no
 * state.
 */
#include "Game/Char/CharSkillbar.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <iterator>

namespace CharCommon {

namespace {

using Content::ContentDefCast;

// These bounds must agree with GetSlotPalette, where 5 to 7 use the main hand and 8 to 9 the off
// hand.
constexpr uint32_t FIRST_WEAPON_SLOT = 5;
constexpr uint32_t LAST_WEAPON_SLOT = 9;
// Two bits are set here, and a skill with either one counts.
constexpr uint32_t WATER_SKILL_FLAGS = 0x3000000;
constexpr uint32_t LAND_SKILL_FLAGS = 0x400000;

// The position in this table is the palette index used by GetName and Get, so the order matters.
// The strings are also the lookup keys into the content and must match its names exactly.
const wchar* const COMMON_PALETTE_NAMES[CHAR_COMMON_SKILL_PALETTES] = {
    u"Vlm.Common.SkillPalette.Downed",
    u"Vlm.Common.SkillPalette.Reaction Bleeding Source",
    u"Vlm.Common.SkillPalette.Reaction Bleeding Target",
    u"Vlm.Common.SkillPalette.Reaction Blindness Source",
    u"Vlm.Common.SkillPalette.Reaction Blindness Target",
    u"Vlm.Common.SkillPalette.Reaction Blowout Source",
    u"Vlm.Common.SkillPalette.Reaction Blowout Target",
    u"Vlm.Common.SkillPalette.Reaction Burning Source",
    u"Vlm.Common.SkillPalette.Reaction Burning Target",
    u"Vlm.Common.SkillPalette.Reaction Cripple Source",
    u"Vlm.Common.SkillPalette.Reaction Cripple Target",
    u"Vlm.Common.SkillPalette.Reaction Diplomacy",
    u"Vlm.Common.SkillPalette.Reaction Freeze Source",
    u"Vlm.Common.SkillPalette.Reaction Freeze Target",
    u"Vlm.Common.SkillPalette.Reaction Hit Critical Source",
    u"Vlm.Common.SkillPalette.Reaction Hit Critical Target",
    u"Vlm.Common.SkillPalette.Reaction Hit Fumble Source",
    u"Vlm.Common.SkillPalette.Reaction Hit Fumble Target",
    u"Vlm.Common.SkillPalette.Reaction Kill Source",
    u"Vlm.Common.SkillPalette.Reaction Knockback Source",
    u"Vlm.Common.SkillPalette.Reaction Knockback Target",
    u"Vlm.Common.SkillPalette.Reaction Knockdown Source",
    u"Vlm.Common.SkillPalette.Reaction Knockdown Target",
    u"Vlm.Common.SkillPalette.Reaction Poison Source",
    u"Vlm.Common.SkillPalette.Reaction Poison Target",
    u"Vlm.Common.SkillPalette.Reaction Polymorph Source",
    u"Vlm.Common.SkillPalette.Reaction Polymorph Target",
    u"Vlm.Common.SkillPalette.Reaction Stun Source",
    u"Vlm.Common.SkillPalette.Reaction Stun Target",
    u"Vlm.Common.SkillPalette.Reaction Vulnerability Source",
    u"Vlm.Common.SkillPalette.Reaction Vulnerability Target",
    u"Vlm.Common.SkillPalette.Reaction Weakness Source",
    u"Vlm.Common.SkillPalette.Reaction Weakness Target",
};

const Content::CSkillDef* AsSkill(const Content::IContentDef* def) {
    return ContentDefCast<Content::CSkillDef>(def);
}

// Whether a weapon slot, tried in rising order, resolves to a skill with
// one of the flags.
bool WeaponSlotHasFlags(const ISkillbarCommon* skillbar, uint32_t flags) {
    for (uint32_t s = FIRST_WEAPON_SLOT; s <= LAST_WEAPON_SLOT; ++s) {
        const Content::CSkillDef* skill = GetSlotSkill(s, skillbar);
        // The slot is resolved for the bar's present state, so the answer can change with level,
        // buffs, traits or locale.
        if (skill && (skill->GetFlags() & flags))
            return true;
    }
    return false;
}

}  // namespace

//============================================================================
// Items and wrappers
//============================================================================

const Content::CSkillPaletteDef* GetItemSkillPalette(const Content::CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    if (!itemDef)
        return nullptr;
    // The item type decides which block holds the palette. A missing block gives null, as does an
    // item that is neither a tool nor a weapon.
    if (itemDef->GetType() == CHAR_ITEM_TYPE_GATHERING) {
        const Content::CItemGathering* tool = itemDef->GetItemGathering();
        return tool ? ContentDefCast<Content::CSkillPaletteDef>(tool->GetSkillPalette()) : nullptr;
    }
    if (itemDef->GetType() == CHAR_ITEM_TYPE_WEAPON) {
        const Content::CItemWeapon* weapon = itemDef->GetItemWeapon();
        return weapon ? ContentDefCast<Content::CSkillPaletteDef>(
                            static_cast<const Content::IContentDef*>(weapon->m_SkillPalette.ptr))
                      : nullptr;
    }
    return nullptr;
}

uint32_t GetItemWeaponType(const Content::CItemDef* itemDef) {
    // Accepts a null item, unlike GetItemSkillPalette, and reports no weapon for it. A gathering
    // tool also counts as no weapon, though it can have a palette.
    const Content::CItemWeapon* weapon =
        itemDef && itemDef->GetType() == CHAR_ITEM_TYPE_WEAPON ? itemDef->GetItemWeapon() : nullptr;
    return weapon ? weapon->GetType() : CHAR_WEAPON_TYPE_NONE;
}

const Content::CSkillPaletteDef* CSkillbarWrapperForWeaponPreview::GetMainHandPalette() const {
    // An empty hand is normal in a preview, so it is tested here to keep it from the assert in
    // GetItemSkillPalette. The weapon type getters need no such test.
    return m_mainHand ? GetItemSkillPalette(m_mainHand) : nullptr;
}
uint32_t CSkillbarWrapperForWeaponPreview::GetMainHandWeaponType() const {
    return GetItemWeaponType(m_mainHand);
}
const Content::CSkillPaletteDef* CSkillbarWrapperForWeaponPreview::GetOffHandPalette() const {
    return m_offHand ? GetItemSkillPalette(m_offHand) : nullptr;
}
uint32_t CSkillbarWrapperForWeaponPreview::GetOffHandWeaponType() const {
    return GetItemWeaponType(m_offHand);
}

//============================================================================
// Common palettes
//============================================================================

const wchar* CCommonSkillPalettes::GetName(uint32_t commonSkillPalette) {
    // An index out of range gives null without an assert, unlike in Get.
    return commonSkillPalette < CHAR_COMMON_SKILL_PALETTES ? COMMON_PALETTE_NAMES[commonSkillPalette] : nullptr;
}

const Content::CSkillPaletteDef* CCommonSkillPalettes::Get(uint32_t commonSkillPalette) {
    ASSERTMSG(commonSkillPalette < CHAR_COMMON_SKILL_PALETTES, "commonSkillPalette < arrsize(m_skillPaletteDefs)");
    if (commonSkillPalette >= CHAR_COMMON_SKILL_PALETTES)
        return nullptr;
    // A reference to the cache entry, so that the assignment below fills the cache.
    const Content::CSkillPaletteDef*& cached = m_skillPaletteDefs[commonSkillPalette];
    if (!cached) {
        const wchar* name = COMMON_PALETTE_NAMES[commonSkillPalette];
        cached = ContentDefCast<Content::CSkillPaletteDef>(
            ContentContext()->FindByName(Content::CSkillPaletteDef::TYPE, {name, ContentHashName(name)}));
        // A failed lookup leaves the entry null, so the next call searches the content and logs
        // again.
        if (!cached)
            LogPrintf(LOG_ERROR, u"SkillPalette: the content lacks \"%s\" (m_skillPaletteDefs[commonSkillPalette]).",
                      name);
    }
    return cached;
}

//============================================================================
// Resolution
//============================================================================

bool CandidateMatches(const Content::CSkillPaletteSkill* candidate, const ISkillbarCommon* skillbar) {
    if (!candidate)
        return false;
    const Content::CSkillDef* skill = AsSkill(candidate->GetName());
    if (!skill)
        return false;
    const Content::CSkillDef* buff = AsSkill(candidate->GetBuffSkill());
    // A buff reference that is set but does not lead to a skill rejects the candidate, rather than
    // counting as no condition.
    if (candidate->GetBuffSkill() && !(buff && skillbar->HasBuffOfSkill(buff)))
        return false;
    if (candidate->GetProfessionState() != CHAR_PROFESSION_STATE_ANY &&
        candidate->GetProfessionState() != skillbar->GetProfessionState())
        return false;
    if (candidate->GetGameType() != CHAR_PVP_FLAG_ANY &&
        candidate->GetGameType() != skillbar->IsPvp())
        return false;
    // Widened to signed 64 bits so that a signed requirement is not compared as a huge unsigned
    // number. A level equal to the requirement passes.
    if (static_cast<int64_t>(skillbar->GetLevel()) < candidate->GetLevel())
        return false;
    if (const Content::IContentDef* value = candidate->GetSkillChainSkill()) {
        const Content::CSkillDef* condition = skillbar->GetConditionSkill();
        // The chain compares content definitions by address: the bar's condition skill must be the
        // very one the candidate refers to.
        if (!condition || &condition->m_header != value)
            return false;
        // With a chain count of 3, a condition value of 3 passes and 2 fails. The count is ignored
        // when the candidate names no chain skill.
        if (static_cast<int64_t>(skillbar->GetConditionValue()) < candidate->GetSkillChainCount())
            return false;
    }
    if (!skillbar->IsSkillAvailable(skill))
        return false;
    if (!ConstCharGetSkillLocaleFlag(skill, skillbar->GetCharLocale()))
        return false;
    // As with the buff, a reference that is not a trait rejects the candidate.
    if (const Content::IContentDef* traitDef = candidate->GetTrait()) {
        const auto* trait = ContentDefCast<Content::CTraitDef>(traitDef);
        if (!trait || !skillbar->IsTraitActive(trait))
            return false;
    }
    // Both hands must meet their requirement, whichever hand's palette the candidate came from.
    return WeaponTypeRequirementMet(candidate->GetWeaponMainhand(), skillbar->GetMainHandWeaponType()) &&
           WeaponTypeRequirementMet(candidate->GetWeaponOffhand(), skillbar->GetOffHandWeaponType());
}

// The tests run in rising order, so each needs only its upper bound. The weapon and tool palettes
// come from the bar, which lets a preview wrapper swap them.
const Content::CSkillPaletteDef* GetSlotPalette(uint32_t slot, const ISkillbarCommon* skillbar) {
    if (slot <= 4)
        return skillbar->GetStandardSlotPalette(slot);
    if (slot <= 7)
        return skillbar->GetMainHandPalette();
    if (slot <= 9)
        return skillbar->GetOffHandPalette();
    // Slots 10 to 15 have no palette by design, so they return null without the error logged for
    // slots past 16. GetProfessionSlotSkill answers for 12 to 15.
    if (slot <= 15)
        return nullptr;
    if (slot == 16)
        return skillbar->GetGatherToolPalette();
    LogPrintf(LOG_ERROR, u"SkillPalette: skill bar slot %u has no palette.", slot);
    return nullptr;
}

const Content::CSkillDef* ResolvePaletteSkill(const Content::CSkillPaletteDef* palette, uint32_t slot,
                                              const ISkillbarCommon* skillbar) {
    ASSERTMSG(palette, "skillPaletteDef");
    if (!palette)
        return nullptr;
    // Preview palettes give nothing on a bar that is not in preview mode, whatever their groups
    // hold.
    if ((palette->GetFlags() & CHAR_SKILL_PALETTE_FLAG_PREVIEW) && !skillbar->IsPreviewMode())
        return nullptr;
    // The palette's type selects which of two slot-to-key tables applies, so one slot can look for
    // different groups in different palettes.
    const uint32_t key = palette->GetType() == CHAR_SKILL_PALETTE_KIND_OWN_KEYS
                             ? ConstCharSkillbarSlotKeyKind10(slot)
                             : ConstCharSkillbarSlotKey(slot);
    if (key == CHAR_SKILLBAR_SLOT_KEY_NONE)
        return nullptr;
    const uint32_t profession = skillbar->GetProfessionValue();
    for (uint32_t g = 0; g < palette->GetSkillGroupCount(); ++g) {
        const Content::CSkillPaletteSkillGroup* entry = palette->GetSkillGroup(g);
        // A group with profession 0 suits every profession; otherwise it must equal the bar's.
        if (!entry || entry->GetSlotType() != key || (entry->GetProfession() && entry->GetProfession() != profession))
            continue;
        // Candidates are tried in content order, so a special case must stand before a general one
        // to be chosen.
        for (uint32_t c = 0; c < entry->GetSkillCount(); ++c)
            if (CandidateMatches(entry->GetSkill(c), skillbar))
                return AsSkill(entry->GetSkill(c)->GetName());
        // Only the first fitting group counts. If a group for all professions comes first and its
        // candidates fail, a later group with the same key for this profession is not tried.
        return nullptr;
    }
    return nullptr;
}

const Content::CSkillDef* GetSlotSkill(uint32_t slot, const ISkillbarCommon* skillbar) {
    const Content::CSkillPaletteDef* palette = GetSlotPalette(slot, skillbar);
    return palette ? ResolvePaletteSkill(palette, slot, skillbar) : nullptr;
}

const Content::CSkillDef* GetHighLevelSlotSkill(uint32_t slot, const ISkillbarCommon* skillbar) {
    // A skill the bar already has in the slot wins; the preview is only for slots where it has
    // none.
    if (const Content::CSkillDef* skill = skillbar->GetSlotSkillDef(slot))
        return skill;
    const CSkillbarWrapperForHighLevelPreview preview(skillbar);
    return GetSlotSkill(slot, &preview);
}

const Content::CSkillDef* GetProfessionSlotSkill(uint32_t slot, const ISkillbarCommon* skillbar) {
    if (slot < 12 || slot > 15)
        return nullptr;
    // Slots 12 to 15 follow standard slots 0 to 3: slot 14 takes the skill linked from whatever
    // slot 2 resolves to now. Standard slot 4 has no counterpart.
    const Content::CSkillDef* standard = GetSlotSkill(slot - 12, skillbar);
    // The type is checked before the ability block is read; a skill of another type leaves the
    // slot empty.
    const Content::CSkillAbility* ability =
        standard && standard->GetType() == 0 ? standard->GetSkillAbility() : nullptr;
    return ability ? AsSkill(static_cast<const Content::IContentDef*>(ability->m_SkillToolbelt.ptr)) : nullptr;
}

const Content::CSkillDef* GetLocalePreviewSkill(uint32_t kind, const ISkillbarCommon* data, uint32_t charLocale) {
    uint32_t slot;
    // Only these three kinds have a slot to preview; another kind is logged and gives null.
    switch (kind) {
        case 1: slot = 4; break;
        case 4: slot = 0; break;
        case 9: slot = 1; break;
        default:
            LogPrintf(LOG_ERROR, u"SkillPalette: no preview slot for kind %u.", kind);
            return nullptr;
    }
    // The wrapper takes the requested locale, so candidates are judged for charLocale and not for
    // the bar's own.
    const CSkillbarWrapperForCharLocalePreview preview(data, charLocale);
    return GetSlotSkill(slot, &preview);
}

bool HasWaterSkill(const ISkillbarCommon* skillbar) {
    // Looks at the weapon slots only, so a matching skill in a standard slot does not count.
    return WeaponSlotHasFlags(skillbar, WATER_SKILL_FLAGS);
}

bool HasLandSkill(const ISkillbarCommon* skillbar) {
    return WeaponSlotHasFlags(skillbar, LAND_SKILL_FLAGS);
}

bool WeaponFitsLocale(const ISkillbarCommon* skillbar, const Content::CItemDef* itemDef) {
    ASSERTMSG(skillbar, "skillbar");
    ASSERTMSG(itemDef, "itemDef");
    if (!skillbar || !itemDef || itemDef->GetType() != CHAR_ITEM_TYPE_WEAPON || !itemDef->GetItemWeapon())
        return false;
    // Locale 2 is judged as locale 1, both for the preview's candidates and for the final choice.
    const uint32_t locale = skillbar->GetCharLocale() == 2 ? 1 : skillbar->GetCharLocale();
    // The item is put in both hands so that slots 5 to 9 all draw on its palette, whichever hand
    // it is meant for.
    const CSkillbarWrapperForWeaponPreview preview(skillbar, locale, itemDef, itemDef);
    const bool water = HasWaterSkill(&preview);
    const bool land = HasLandSkill(&preview);
    // A weapon is refused only when it has skills of the other kind and none of the wanted one. In
    // locale 1, land skills alone fail, while water skills, both kinds or neither pass.
    return locale == 1 ? water || !land : land || !water;
}

}  // namespace CharCommon
