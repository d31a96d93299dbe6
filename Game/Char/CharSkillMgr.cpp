/*
 * Answers skill questions from two sources: state held here (learned bits, a progress map, points,
 * slot palettes) and content definitions, walked from a skill or an item to its palettes. AddSkill
 * and RemoveSkill change the state first, then refresh the skill bar, then tell the observers, so
 * an observer that reads back sees the new values. PurchaseSkill and RequestSlotSkill alter
 * nothing here and just send a message. Skill challenge states are not stored: they are read from
 * the player's progress record through a key index built on first use. The player's progress
 * manager must still exist when the destructor runs.
 */
#include "Game/Char/CharSkillMgr.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"

#include <algorithm>
#include <vector>

namespace CharClient {

namespace {

// Compared with the palette kind in CanPurchaseSkill. A skill without a palette has kind 11, so it
// does not count as not for sale.
constexpr uint32_t PALETTE_KIND_NOT_FOR_SALE = 2;
constexpr uint32_t RECHARGING_TEXT = 48175;
constexpr uint32_t REFUSAL_CHANNEL = 1;
constexpr uint32_t REFUSAL_KIND = 6;
// The lifetime of the progress record whose bits are the entries' states.
constexpr uint32_t SKILL_POINT_LIFETIME = 3;

bool WeaponGrants(const Content::CItemWeapon* weapon, const Content::CSkillDef* skill);

// Whether a skill palette lists the skill.
bool PaletteHolds(const Content::IContentDef* paletteDef, const Content::CSkillDef* skill) {
    // A null result of the cast fails the loop condition at once, so a missing palette lists
    // nothing.
    const auto* palette = Content::ContentDefCast<Content::CSkillPaletteDef>(paletteDef);
    for (uint32_t g = 0; palette && g < palette->GetSkillGroupCount(); ++g) {
        const Content::CSkillPaletteSkillGroup* group = palette->GetSkillGroup(g);
        // The match is by definition pointer, not by id or name, so the caller must pass the
        // content system's own object.
        for (uint32_t s = 0; group && s < group->GetSkillCount(); ++s)
            if (group->GetSkill(s) && group->GetSkill(s)->m_Name.ptr == skill)
                return true;
    }
    return false;
}

bool WeaponGrants(const Content::CItemWeapon* weapon, const Content::CSkillDef* skill) {
    return weapon && PaletteHolds(static_cast<const Content::IContentDef*>(weapon->m_SkillPalette.ptr), skill);
}

// An item's skill lists: its weapon's, or its gathering tool's.
bool ItemGrants(const ItemClient::IItem* item, const Content::CSkillDef* skill, bool gathering) {
    // The flag picks which record of the item is read. An item of another type is quietly refused
    // as a gathering tool, but on the weapon path it is logged, and WeaponGrants then answers
    // false for the null weapon.
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    if (!def)
        return false;
    if (gathering) {
        const Content::CItemGathering* tool =
            def->GetType() == ConstItem::ITEM_TYPE_GATHERING ? def->GetItemGathering() : nullptr;
        return tool && PaletteHolds(tool->GetSkillPalette(), skill);
    }
    const Content::CItemWeapon* weapon = def->GetType() == CHAR_ITEM_TYPE_WEAPON ? def->GetItemWeapon() : nullptr;
    if (!weapon)
        LogPrintf(LOG_ERROR, u"SkillMgr: item %u grants skills without a weapon record (weapon).", item->GetId());
    return WeaponGrants(weapon, skill);
}

}  // namespace

// The registration makes OnProgressChanged run on progress changes; the destructor undoes it under
// the same null check.
CSkillMgr::CSkillMgr(CPlayer* player) : m_player(player) {
    if (m_player)
        m_player->GetProgressMgr()->RegisterNotify(this);
}

CSkillMgr::~CSkillMgr() {
    // Observers are told while the members are still whole, and must remove themselves during this
    // call: the assert that follows expects an empty list.
    Notify(&ISkillMgrNotify::OnSkillMgrDestroy);
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    if (m_player)
        m_player->GetProgressMgr()->UnregisterNotify(this);
}

// Looks the definition up once and caches it, which is why the members it fills are mutable. A
// failed lookup is not cached, so a later call tries again, and the entry index is built just
// once, on the first success.
const Content::CProgressDef* CSkillMgr::SkillPointDef() const {
    if (m_skillPointDef)
        return m_skillPointDef;
    const auto* def = Content::ContentDefCast<Content::CProgressDef>(ConstCharGetSkillPointsProgress());
    if (!def)
        return nullptr;
    m_skillPointDef = def;
    const Content::CProgressBitMask* mask = def->GetProgressBitMask();
    for (uint32_t i = 0; mask && i < mask->GetBitCount(); ++i)
        if (const Content::CProgressBitMaskBit* bit = mask->GetBit(i)) {
            // Entries are bucketed by hash and told apart by their text, since two names can share
            // a hash. The stored number is the bit's position in the mask. Only the name pointer
            // is kept, so the definition's strings must outlive this map.
            auto& bucket = m_skillPointEntries[bit->GetName().hash];
            // The first entry of a key keeps it.
            const wchar* name = bit->GetName().str;
            const bool known = std::any_of(bucket.begin(), bucket.end(), [name](const auto& e) {
                // StrCmp runs only when both names are present; otherwise the pointers are
                // compared, so a null name equals just another null name.
                return (e.first && name) ? StrCmp(e.first, name) == 0 : e.first == name;
            });
            if (!known)
                bucket.emplace_back(name, i);
        }
    return def;
}

int32_t CSkillMgr::GetSkillPointEntryIndex(const Content::NameKey& key) const {
    // This call also fills the entry map on first use, so it has to come before the search.
    if (!SkillPointDef())
        return -1;
    const auto found = m_skillPointEntries.find(key.hash);
    if (found == m_skillPointEntries.end())
        return -1;
    for (const auto& [name, index] : found->second)
        if ((name && key.str) ? StrCmp(name, key.str) == 0 : name == key.str)
            return static_cast<int32_t>(index);
    return -1;
}

// A result of 0 means either that the key is no entry or that its bit is not set;
// GetSkillPointEntryIndex tells the two apart.
uint32_t CSkillMgr::GetSkillPointEntryState(const Content::NameKey& key) const {
    const int32_t index = GetSkillPointEntryIndex(key);
    return index < 0 ? 0 : GetSkillPointEntryStateAt(static_cast<uint32_t>(index));
}

uint32_t CSkillMgr::GetSkillPointEntryStateAt(uint32_t index) const {
    const Content::CProgressDef* def = SkillPointDef();
    const Content::CProgressBitMask* mask = def ? def->GetProgressBitMask() : nullptr;
    // The index comes straight from callers such as IsSkillChallengeComplete, so it is checked
    // against the mask before the record is asked for that bit.
    if (!mask || index >= mask->GetBitCount() || !m_player)
        return 0;
    const CProgress* record = m_player->GetProgressMgr()->GetProgress(def->GetDataId());
    // The record's type is checked before its bit mask is taken; a record of another type reads as
    // nothing done.
    const IProgressBitMask* bits =
        record && record->GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT_MASK ? record->GetBitMask() : nullptr;
    return bits && bits->IsBitSet(SKILL_POINT_LIFETIME, index) ? 1 : 0;
}

// With a map, the challenges are counted one by one; without, the totals come from the mask. Zero
// of zero answers true, so a map without a layout record or challenges counts as complete.
bool CSkillMgr::GetSkillPointProgress(const Content::IContentDef* mapDef, uint32_t* done, uint32_t* total) const {
    uint32_t doneCount = 0, totalCount = 0;
    if (mapDef) {
        // A challenge whose key is no entry is none; an entry listed twice
        // counts once.
        const Content::CMapLayoutMap* map = CharHost()->FindLayoutMap(mapDef);
        std::vector<int32_t> seen;
        for (uint32_t i = 0; map && i < map->GetSkillChallengeCount(); ++i) {
            const Content::CMapLayoutSkillChallenge* challenge = map->GetSkillChallenge(i);
            const int32_t index = challenge ? GetSkillPointEntryIndex(challenge->GetProgressBitMaskBit()) : -1;
            // For challenges with entry indices 4, 4 and -1, the repeat and the unknown key are
            // skipped and the total is 1.
            if (index < 0 || std::find(seen.begin(), seen.end(), index) != seen.end())
                continue;
            seen.push_back(index);
            ++totalCount;
            doneCount += GetSkillPointEntryStateAt(static_cast<uint32_t>(index)) != 0;
        }
    } else if (const Content::CProgressDef* def = SkillPointDef()) {
        if (const Content::CProgressBitMask* mask = def->GetProgressBitMask()) {
            // The complete count is signed, so it is raised to 0 before the cast; a negative one
            // would otherwise turn into a huge number. It is then capped by the number of bits: -1
            // gives 0, and 50 with 40 bits gives 40.
            totalCount = std::min(static_cast<uint32_t>(std::max(mask->GetCompleteCount(), 0)), mask->GetBitCount());
            const CProgress* record = m_player ? m_player->GetProgressMgr()->GetProgress(def->GetDataId()) : nullptr;
            const IProgressBitMask* bits = record && record->GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT_MASK
                                               ? record->GetBitMask()
                                               : nullptr;
            // Capped at the total, so more set bits than the complete count demands still give
            // done == total.
            doneCount = std::min(totalCount, bits ? bits->GetSetBitCount(SKILL_POINT_LIFETIME) : 0u);
        }
    }
    if (done)
        *done = doneCount;
    if (total)
        *total = totalCount;
    return doneCount == totalCount;
}

void CSkillMgr::OnProgressChanged(const CProgress* progress) {
    const Content::CProgressDef* def = SkillPointDef();
    // Changes of other progress records arrive here too; comparing definitions lets just the skill
    // point record through.
    if (def && progress && progress->GetProgressDef() == def)
        Notify(&ISkillMgrNotify::OnSkillChallengeChanged);
}

template <typename F, typename... A>
void CSkillMgr::Notify(F func, A&&... args) {
    // The manager is passed ahead of the caller's arguments. These go on as plain lvalues rather
    // than forwarded, because the same values are handed to each observer in turn and must not be
    // moved from.
    CSkillMgr* self = this;
    m_notifyList.ForEach(func, self, args...);
}

bool CSkillMgr::IsLearned(uint32_t dataId) const {
    // Ids are packed 32 to a word: id 70 is bit 6 of word 2. An id beyond the array is simply not
    // learned, so the array need only reach the highest id set so far.
    return dataId / 32 < m_learned.Count() && ((m_learned[dataId / 32] >> (dataId % 32)) & 1);
}

bool CSkillMgr::IsSkillNotLearned(const Content::CSkillDef* skill) const {
    ASSERTMSG(skill, "skillDef");
    // Reads the learned bits directly, so unlike IsSkillUnlocked it is not affected by a PvP map.
    // A null skill counts as not learned.
    return !skill || !IsLearned(skill->m_DataId);
}

const Content::CSkillPaletteDef* CSkillMgr::FindSkillPalette(const Content::CSkillDef* skill, uint32_t slotType,
                                                             uint32_t profession) {
    // The iterator carries the position between calls and must start at 0. The walk goes over the
    // definitions that refer to the skill and ends at the first null.
    uint32_t iterator = 0;
    while (skill) {
        const Content::IContentDef* source = ContentContext()->IterateRefSources(&skill->m_header, &iterator);
        if (!source)
            break;
        const auto* palette = Content::ContentDefCast<Content::CSkillPaletteDef>(source);
        for (uint32_t g = 0; palette && g < palette->GetSkillGroupCount(); ++g) {
            const Content::CSkillPaletteSkillGroup* group = palette->GetSkillGroup(g);
            // Slot type and profession must both match on the same group that names the skill; a
            // match spread over two groups does not count.
            if (!group || group->GetSlotType() != slotType || group->GetProfession() != profession)
                continue;
            for (uint32_t s = 0; s < group->GetSkillCount(); ++s)
                if (group->GetSkill(s) && group->GetSkill(s)->m_Name.ptr == skill)
                    return palette;
        }
    }
    return nullptr;
}

bool CSkillMgr::FindNextPaletteSkill(uint32_t slotType, const Content::CUnlockableSkill** entry,
                                     const Content::CSkillPaletteDef** palette, uint32_t* cursor) const {
    *entry = nullptr;
    *palette = nullptr;
    const CCharacter* character = m_player ? m_player->GetCharOwned() : nullptr;
    const CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!stats)
        return false;
    const uint32_t profession = stats->GetProfessionValue();
    const auto* professionDef =
        Content::ContentDefCast<Content::CProfessionDef>(ConstCharGetProfessionDef(profession));
    const auto* raceDef = Content::ContentDefCast<Content::CRaceDef>(ConstCharGetRaceDef(stats->GetRace()));
    // The cursor runs over both lists as if they were one. With 10 profession skills and 4 race
    // skills the total is 14, and cursor 12 reads race entry 2.
    const uint32_t professionCount = professionDef ? professionDef->m_Skill.count : 0;
    const uint32_t total = professionCount + (raceDef ? raceDef->m_Skill.count : 0);
    const CSkillbar* skillbar = character->GetSkillbar();
    const bool preview = skillbar && skillbar->IsPreviewMode();
    for (; *cursor < total; ++*cursor) {
        const uint32_t i = *cursor;
        const Content::CUnlockableSkill* candidate =
            i < professionCount ? professionDef->m_Skill.Get(i) : raceDef->m_Skill.Get(i - professionCount);
        const auto* skill = candidate ? Content::ContentDefCast<Content::CSkillDef>(candidate->GetName()) : nullptr;
        const Content::CSkillPaletteDef* found = FindSkillPalette(skill, slotType, profession);
        // A palette with flag bit 0 set is passed over unless the skill bar is in preview mode.
        // Only the first palette FindSkillPalette returns is judged.
        if (!found || ((found->GetFlags() & 1) && !preview))
            continue;
        *entry = candidate;
        *palette = found;
        // The return skips the loop's own increment, so the cursor is moved past the hit here;
        // otherwise the next call would find the same skill again.
        ++*cursor;
        return true;
    }
    return false;
}

bool CSkillMgr::CanPurchaseSkill(const Content::CSkillDef* skill) const {
    return IsSkillNotLearned(skill) && GetSkillPaletteKind(skill) != PALETTE_KIND_NOT_FOR_SALE;
}

uint32_t CSkillMgr::GetSkillPaletteInfo(const Content::CSkillDef* skill, uint32_t* value) const {
    uint32_t iterator = 0;
    while (skill) {
        const Content::IContentDef* source = ContentContext()->IterateRefSources(&skill->m_header, &iterator);
        if (!source)
            break;
        // Unlike FindSkillPalette this ignores groups, slot types and professions: the first
        // referring definition that is a palette decides.
        if (const auto* palette = Content::ContentDefCast<Content::CSkillPaletteDef>(source)) {
            if (value)
                *value = palette->GetWeaponType();
            return palette->GetType();
        }
    }
    if (value)
        *value = CHAR_SKILL_PALETTE_VALUE_NONE;
    return CHAR_SKILL_PALETTE_KIND_NONE;
}

uint32_t CSkillMgr::GetTotalSkillPoints() const {
    uint32_t total = m_skillPoints;
    const CCharacter* character = m_player ? m_player->GetCharOwned() : nullptr;
    const CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    const auto* profession = Content::ContentDefCast<Content::CProfessionDef>(
        stats ? ConstCharGetProfessionDef(stats->GetProfessionValue()) : nullptr);
    // With 5 points left and unlocked skills costing 3 and 6, the total is 14. A negative cost
    // adds nothing. On a PvP map IsSkillUnlocked is true throughout, so the whole profession list
    // is added.
    for (uint32_t i = 0; profession && i < profession->m_Skill.count; ++i) {
        const Content::CUnlockableSkill* entry = profession->m_Skill.Get(i);
        const auto* skill = entry ? Content::ContentDefCast<Content::CSkillDef>(entry->GetName()) : nullptr;
        if (skill && IsSkillUnlocked(skill))
            total += static_cast<uint32_t>(std::max(entry->GetPointCost(), 0));
    }
    return total;
}

float CSkillMgr::GetSlotUnlockProgress(const Content::CSkillDef* skill, uint32_t unlockKind) const {
    if (IsSkillAvailable(skill))
        return 1.0f;
    // Kinds other than 6 to 9 require nothing.
    const uint32_t requirement = ConstCharWeaponSlotUnlockLevel(unlockKind);
    // Returning here also keeps the division below from having a zero divisor. With a requirement
    // of 120, progress 30 gives 0.25 and progress 150 is capped at 1.
    if (requirement == 0)
        return 0.0f;
    return std::min(static_cast<float>(GetSkillProgress(skill)) / static_cast<float>(requirement), 1.0f);
}

const Content::IContentDef* CSkillMgr::GetStandardSlotPalette(uint32_t slot) const {
    // The slot is unsigned and the first slot is 0, so one upper comparison covers the range.
    ASSERTMSG(slot <= CHAR_SKILLBAR_SLOT_STANDARD_LAST,
              "MathInRangeFirstLast(slot, CHAR_SKILLBAR_SLOT_STANDARD_FIRST, CHAR_SKILLBAR_SLOT_STANDARD_LAST)");
    return slot <= CHAR_SKILLBAR_SLOT_STANDARD_LAST ? m_standardSlotPalettes[slot] : nullptr;
}

bool CSkillMgr::IsSkillUnlocked(const Content::CSkillDef* skill) const {
    // The map decides before the learned bits are read, which also affects callers such as
    // SetSkillProgress and GetTotalSkillPoints.
    if (CharHost()->IsPvpMap())
        return true;
    return skill && IsLearned(skill->m_DataId);
}

void CSkillMgr::PurchaseSkill(const Content::CSkillDef* skill) {
    ASSERTMSG(CanPurchaseSkill(skill), "CanPurchaseSkill(skillDef)");
    // Only the request is sent. The learned bit and the points stay as they are until the setters
    // are called.
    if (skill)
        CharSendPurchaseSkill(skill->m_DataId);
}

void CSkillMgr::RequestSlotSkill(const Content::CSkillDef* skill, uint32_t slot) {
    ASSERTMSG(skill, "skillDef");
    if (!skill)
        return;
    CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    // The recharge test uses the controlled character, while the other methods use the player's
    // owned one. With no character or skill bar the test is skipped and the request goes out.
    const CSkillbar* skillbar = controlled ? controlled->GetSkillbar() : nullptr;
    if (skillbar && skillbar->IsSlotRecharging(slot)) {
        CharHost()->AddChatLine(REFUSAL_CHANNEL, REFUSAL_KIND, TextEncodeId(RECHARGING_TEXT));
        return;
    }
    CharSendSlotSkill(skill->m_DataId, slot);
}

void CSkillMgr::AddNotify(ISkillMgrNotify* notify) {
    // An observer is listed at most once, so a single RemoveNotify is enough to take it off.
    const bool registered = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!registered, "!iter.IsValid()");
    if (!registered)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CSkillMgr::RemoveNotify(ISkillMgrNotify* notify) {
    const bool removed = m_notifyList.Remove(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

bool CSkillMgr::IsSkillAvailable(const Content::CSkillDef* skill) const {
    const CCharacter* character = m_player ? m_player->GetCharOwned() : nullptr;
    const CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (skill && inventory) {
        // The bundle and equipment slot 33 are read through their weapon record, slots 34 to 39
        // through their gathering tool record. Without an owned character these grants are skipped
        // and the unlocked state alone decides.
        if (ItemGrants(inventory->GetBundleItem(), skill, false) || ItemGrants(inventory->GetEquipmentSlotItem(33), skill, false))
            return true;
        for (uint32_t slot = 34; slot <= 39; ++slot)
            if (ItemGrants(inventory->GetEquipmentSlotItem(slot), skill, true))
                return true;
    }
    const CProfession* profession = character ? character->GetProfession() : nullptr;
    if (skill && profession && profession->IsProfessionBarSkill(skill->m_DataId))
        return true;
    if (skill && character && character->GetTransformationMgr()->IsSkillOfTransformation(skill))
        return true;
    return IsSkillUnlocked(skill);
}

uint32_t CSkillMgr::GetSkillProgress(const Content::CSkillDef* skill) const {
    const auto found = skill ? m_progress.find(skill->m_DataId) : m_progress.end();
    // A skill without an entry reads as 0, the same as one whose stored progress is 0.
    return found != m_progress.end() ? found->second : 0;
}

void CSkillMgr::RefreshSkillbar() {
    CCharacter* character = m_player ? m_player->GetCharOwned() : nullptr;
    if (CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr)
        skillbar->RefreshSkills();
}

// Sets the bit and nothing more: no refresh, no notification, and any progress entry stays.
// AddSkill does the full change.
void CSkillMgr::SetSkillLearned(const Content::CSkillDef* skill) {
    if (!skill)
        return;
    const uint32_t id = skill->m_DataId;
    // Id 100 needs word 3, so an array of 2 words grows to 4 and words 2 and 3 are zeroed. Without
    // the fill, whatever they held could read as learned skills.
    if (m_learned.Count() <= id / 32) {
        const uint32_t old = m_learned.Count();
        m_learned.SetCount(id / 32 + 1);
        std::fill(m_learned.begin() + old, m_learned.end(), 0u);
    }
    m_learned[id / 32] |= 1u << (id % 32);
}

void CSkillMgr::AddSkill(const Content::CSkillDef* skill, uint32_t flag) {
    if (!skill)
        return;
    // The erase result is the one trace that the skill was in progress, so it is taken here and
    // handed to the observers.
    const bool wasInProgress = m_progress.erase(skill->m_DataId) != 0;
    SetSkillLearned(skill);
    RefreshSkillbar();
    Notify(&ISkillMgrNotify::OnSkillAdded, skill, wasInProgress, flag);
}

void CSkillMgr::RemoveSkill(const Content::CSkillDef* skill) {
    if (!skill)
        return;
    m_progress.erase(skill->m_DataId);
    // The bound is checked because a skill may be removed whose word was never allocated; the
    // array does not shrink.
    if (skill->m_DataId / 32 < m_learned.Count())
        m_learned[skill->m_DataId / 32] &= ~(1u << (skill->m_DataId % 32));
    RefreshSkillbar();
    Notify(&ISkillMgrNotify::OnSkillRemoved, skill);
}

void CSkillMgr::SetSkillProgress(const Content::CSkillDef* skill, uint32_t value) {
    // Progress is kept just for skills still locked. On a PvP map all count as unlocked, so
    // updates arriving there are dropped.
    if (!skill || IsSkillUnlocked(skill))
        return;
    // Read before the write, since observers receive the old value and can get the new one from
    // GetSkillProgress.
    const uint32_t old = GetSkillProgress(skill);
    m_progress[skill->m_DataId] = value;
    Notify(&ISkillMgrNotify::OnSkillProgressChanged, skill, old);
}

void CSkillMgr::SetSkillPoints(uint32_t value) {
    m_skillPoints = value;
    Notify(&ISkillMgrNotify::OnSkillPointsChanged, value);
}

bool CSkillMgr::SetStandardSlotPalette(const Content::IContentDef* palette, uint32_t slot) {
    // The check guards the write into the five-element array below. A refused slot leaves the
    // palettes and the skill bar untouched.
    if (slot > CHAR_SKILLBAR_SLOT_STANDARD_LAST) {
        LogPrintf(LOG_ERROR, u"SkillMgr: standard slot %u refused.", slot);
        return false;
    }
    m_standardSlotPalettes[slot] = palette;
    // The skill bar is refreshed after the palette is stored; observers are not told of this
    // change.
    RefreshSkillbar();
    return true;
}

}  // namespace CharClient
