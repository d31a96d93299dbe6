/*
 * Keeps a player's active traits, equipped traits and trait lines as the server reports them, and
 * tells registered observers what changed. The request methods only send messages; the local lists
 * change when one of the methods for the server's changes is called. Unspent points are not stored
 * but worked out on each query from the owned character's level and the points in the lines.
 * Registered core stats report level changes, which can reach observers as a change of points. New
 * state is stored before observers are told, so a query made inside a callback sees it.
 */
#include "Game/Char/CharTraitMgr.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>

namespace CharClient {

namespace {

constexpr wchar DEV_ALL_GEAR_TRAIT[] = u"Vlm.Common.Trait.Dev All Gear";

// The result can be null for an id that does not resolve to a trait, so callers test it or store
// it as an empty slot.
const Content::CTraitDef* FindTrait(uint32_t traitId) {
    return Content::ContentDefCast<Content::CTraitDef>(
        ContentContext()->FindByDataId(Content::CTraitDef::TYPE, traitId));
}

}  // namespace

CTraitMgr::~CTraitMgr() {
    // Leaving the core stats comes first, so that no level change can reach a manager that is
    // being torn down.
    if (m_registeredCoreStats)
        m_registeredCoreStats->UnregisterNotify(this);
    // Observers must remove themselves during this call, as the assertion after it checks. The
    // lines are deleted only afterwards, so observers can still read them here.
    Notify(&ITraitMgrNotify::OnTraitMgrDestroy);
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    for (Line* line : m_lines)
        delete line;
}

// Puts the manager in front of the arguments, as the observer methods expect. The arguments are
// passed on as lvalues and not forwarded, because the same values have to serve each observer in
// the list.
template <typename F, typename... A>
void CTraitMgr::Notify(F func, A&&... args) {
    CTraitMgr* self = this;
    m_notifyList.ForEach(func, self, args...);
}

// The caller starts with an index of 0 and calls until null comes back; at the end the index is
// not advanced. Deactivating a trait between calls reorders the list, so a walk in progress can
// miss an entry.
const Content::CTraitDef* CTraitMgr::EnumActiveTraits(uint32_t* index) const {
    ASSERTMSG(index, "index");
    if (!index || *index >= m_activeTraits.Count())
        return nullptr;
    return m_activeTraits[(*index)++];
}

const CTraitMgr::Line* CTraitMgr::EnumTraitLines(uint32_t* index) const {
    ASSERTMSG(index, "index");
    if (!index || *index >= m_lines.Count())
        return nullptr;
    return m_lines[(*index)++];
}

const CTraitMgr::Line* CTraitMgr::FindLine(uint32_t lineKey) const {
    for (const Line* line : m_lines)
        if (line->key == lineKey)
            return line;
    return nullptr;
}

// Lines are held by pointer and owned by the manager until its destructor, so a Line keeps its
// address when the array grows. The cast only removes the const that FindLine added; the objects
// themselves are not const.
CTraitMgr::Line* CTraitMgr::FindOrAddLine(uint32_t lineKey) {
    if (const Line* line = FindLine(lineKey))
        return const_cast<Line*>(line);
    Line* line = new Line;
    line->key = lineKey;
    m_lines.Add(line);
    return line;
}

// Null can mean an unknown line, an index past the line's end or an empty slot; the caller cannot
// tell these apart. Asking does not create the line.
const Content::CTraitDef* CTraitMgr::GetLineTrait(uint32_t lineKey, uint32_t traitIndex) const {
    const Line* line = FindLine(lineKey);
    return line && traitIndex < line->traits.Count() ? line->traits[traitIndex] : nullptr;
}

uint32_t CTraitMgr::GetLinePoints(uint32_t lineKey) const {
    const Line* line = FindLine(lineKey);
    return line ? line->points : 0;
}

// Falls back to level 0 while there is no player, owned character or core stats, so the point
// queries work before the character exists and after it is gone.
uint32_t CTraitMgr::OwnedLevel() const {
    const CCharacter* character = m_player ? m_player->GetCharOwned() : nullptr;
    const CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetLevel() : 0;
}

// Takes the level as an argument so that OnLevelChanged can also ask about the level before the
// change. The result stops at 0 instead of wrapping: with a total of 2 and 3 points spent it is 0.
uint32_t CTraitMgr::UnspentAt(uint32_t level) const {
    const uint32_t total = ConstCharTraitPoints(level);
    uint32_t spent = 0;
    for (const Line* line : m_lines)
        spent += line->points;
    return spent < total ? total - spent : 0;
}

bool CTraitMgr::IsTraitActive(const Content::CTraitDef* trait) const {
    ASSERTMSG(trait, "traitDef");
    return std::find(m_activeTraits.begin(), m_activeTraits.end(), trait) != m_activeTraits.end();
}

bool CTraitMgr::IsTraitEquipped(const Content::CTraitDef* trait) const {
    ASSERTMSG(trait, "traitDef");
    return std::find(m_equippedTraits.begin(), m_equippedTraits.end(), trait) != m_equippedTraits.end();
}

bool CTraitMgr::IsTraitSkillUnlocked(const Content::CTraitDef* trait) const {
    ASSERTMSG(trait, "traitDef");
    const Content::CTraitBuff* buff = trait ? trait->GetTraitBuff() : nullptr;
    const auto* skill = buff ? Content::ContentDefCast<Content::CSkillDef>(buff->GetSkill()) : nullptr;
    return skill && m_player && m_player->GetSkillMgr()->IsSkillUnlocked(skill);
}

void CTraitMgr::AddNotify(ITraitMgrNotify* notify) {
    const bool registered = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!registered, "!iter.IsValid()");
    if (!registered)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CTraitMgr::RemoveNotify(ITraitMgrNotify* notify) {
    const bool removed = m_notifyList.Remove(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

void CTraitMgr::RequestTraitReset() {
    CharSendTraitReset();
}

void CTraitMgr::SelectMajorTrait(uint32_t majorTraitIndex, const Content::CTraitDef* trait) {
    ASSERTMSG(majorTraitIndex <= 0xFF, "message.majorTraitIndex == majorTraitIndex");
    // The index has to fit in 8 bits: 255 is sent, while 256 is dropped without a message.
    if (trait && majorTraitIndex <= 0xFF)
        CharSendSelectMajorTrait(trait->m_DataId, majorTraitIndex);
}

void CTraitMgr::RequestTraitPair(uint32_t first, uint32_t second) {
    CharSendTraitPair(first, second);
}

void CTraitMgr::RequestTrait(const Content::CTraitDef* trait) {
    if (trait)
        CharSendRequestTrait(trait->m_DataId);
}

void CTraitMgr::RefreshSkillbar() {
    CCharacter* character = m_player ? m_player->GetCharOwned() : nullptr;
    if (CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr)
        skillbar->RefreshSkills();
}

// The flag is only ever set here, and unequipping the trait leaves it set. The name is compared
// without regard to case, and a trait with no name is skipped.
void CTraitMgr::NoteDevTrait(const Content::CTraitDef* trait) {
    const wchar* name = trait->m_header.m_name.full;
    if (name && !StrCmpI(name, DEV_ALL_GEAR_TRAIT))
        m_flags |= FLAG_DEV_ALL_GEAR;
}

//============================================================================
// The server's changes
//============================================================================

bool CTraitMgr::ActivateTrait(const Content::CTraitDef* trait) {
    if (!trait || IsTraitActive(trait)) {
        LogPrintf(LOG_ERROR, u"TraitMgr: activation refused (!IsTraitActive(traitDef)).");
        return false;
    }
    m_activeTraits.Add(trait);
    // The skillbar is refreshed after the trait is in the list and before observers hear of it.
    RefreshSkillbar();
    Notify(&ITraitMgrNotify::OnTraitActivated, trait);
    return true;
}

bool CTraitMgr::DeactivateTrait(const Content::CTraitDef* trait) {
    // A null trait yields the end iterator, so it takes the same refusal path as a trait that is
    // not active.
    const auto found = trait ? std::find(m_activeTraits.begin(), m_activeTraits.end(), trait) : m_activeTraits.end();
    if (found == m_activeTraits.end()) {
        LogPrintf(LOG_ERROR, u"TraitMgr: Unable to find active trait");
        return false;
    }
    // The last entry fills the gap, so order is lost: removing the first of A, B, C leaves C, B.
    m_activeTraits.DeleteUnordered(static_cast<uint32_t>(found - m_activeTraits.begin()));
    Notify(&ITraitMgrNotify::OnTraitDeactivated, trait);
    return true;
}

bool CTraitMgr::EquipTrait(const Content::CTraitDef* trait) {
    if (!trait || IsTraitEquipped(trait)) {
        LogPrintf(LOG_ERROR, u"TraitMgr: equip refused (!IsTraitEquipped(traitDef)).");
        return false;
    }
    m_equippedTraits.Add(trait);
    NoteDevTrait(trait);
    Notify(&ITraitMgrNotify::OnTraitEquipped, trait);
    return true;
}

bool CTraitMgr::UnequipTrait(const Content::CTraitDef* trait) {
    const auto found =
        trait ? std::find(m_equippedTraits.begin(), m_equippedTraits.end(), trait) : m_equippedTraits.end();
    if (found == m_equippedTraits.end()) {
        LogPrintf(LOG_ERROR, u"TraitMgr: unequip refused (IsTraitEquipped(traitDef)).");
        return false;
    }
    // Unlike the active list, this one keeps its order, so the later entries move up by one.
    m_equippedTraits.RemoveAt(static_cast<uint32_t>(found - m_equippedTraits.begin()));
    Notify(&ITraitMgrNotify::OnTraitUnequipped, trait);
    return true;
}

// Makes the line exactly count slots long, creating it if needed, and reports each slot that
// differs. A null id array is accepted only with a count of 0, which empties the line.
bool CTraitMgr::SetLineTraits(uint32_t lineKey, uint32_t count, const uint32_t* traitIds) {
    if (count && !traitIds)
        return false;
    Line* line = FindOrAddLine(lineKey);
    if (line->traits.Count() > count) {
        const uint32_t old = line->traits.Count();
        // The array is cut before the reports, so an observer that looks up a removed index gets
        // null. Going from 4 slots to 2 reports indices 2 and 3.
        line->traits.SetCount(count);
        for (uint32_t i = count; i < old; ++i)
            Notify(&ITraitMgrNotify::OnLineTraitChanged, lineKey, i);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // New slots start as null, so an id of 0 in a new slot counts as no change and is not
        // reported.
        while (line->traits.Count() < i + 1)
            line->traits.Add(nullptr);
        const Content::CTraitDef* trait = traitIds[i] ? FindTrait(traitIds[i]) : nullptr;
        if (trait != line->traits[i]) {
            line->traits[i] = trait;
            Notify(&ITraitMgrNotify::OnLineTraitChanged, lineKey, i);
        }
    }
    return true;
}

// Replaces the whole state at once. The line count and each id are checked before anything is
// stored, so a refused message leaves the old state as it was. Observers hear of changed line
// points, but the replaced active and equipped lists bring no activation or equip calls.
bool CTraitMgr::SetTraitState(const uint32_t* activeIds, uint32_t activeCount, const uint32_t* equippedIds,
                              uint32_t equippedCount, const uint8_t* linePoints, uint32_t lineCount) {
    const CCharacter* character = m_player ? m_player->GetCharOwned() : nullptr;
    const CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    const auto* profession = Content::ContentDefCast<Content::CProfessionDef>(
        stats ? ConstCharGetProfessionDef(stats->GetProfessionValue()) : nullptr);
    // The later loop reads linePoints and the profession's lines by the same index, so the two
    // counts have to agree.
    if (!profession || profession->m_TraitLine.count != lineCount) {
        LogPrintf(LOG_ERROR, u"TraitMgr: trait state with %u lines refused "
                             u"(professionDef->GetTraitLineCount() == lineCount).",
                  lineCount);
        return false;
    }
    TFArray<const Content::CTraitDef*> equipped, active;
    // One loop runs over both id arrays, equipped first. With 2 equipped and 3 active ids, i = 3
    // reads activeIds[1].
    for (uint32_t i = 0; i < equippedCount + activeCount; ++i) {
        const uint32_t id = i < equippedCount ? equippedIds[i] : activeIds[i - equippedCount];
        const Content::CTraitDef* trait = FindTrait(id);
        if (!trait) {
            LogPrintf(LOG_ERROR, u"TraitMgr: trait state names trait %u, which the content lacks (traitDef).", id);
            return false;
        }
        (i < equippedCount ? equipped : active).Add(trait);
    }
    m_equippedTraits.Assign(equipped);
    for (const Content::CTraitDef* trait : m_equippedTraits)
        NoteDevTrait(trait);
    m_activeTraits.Assign(active);
    RefreshSkillbar();
    for (uint32_t j = 0; j < lineCount; ++j) {
        const Content::CProfessionTraitLine* lineDef = profession->m_TraitLine.Get(j);
        // Lines are keyed by the profession's line type; the position j serves as the key only
        // where the profession has no definition there.
        Line* line = FindOrAddLine(lineDef ? lineDef->m_LineType : j);
        if (line->points == linePoints[j])
            continue;
        // This must be read before the new points are stored, as observers receive the old value
        // and query the new one. With 10 unspent, a line going from 0 to 3 reports 10 while the
        // query gives 7, and the next changed line then reports 7.
        const uint32_t unspent = GetUnspentTraitPoints();
        line->points = linePoints[j];
        Notify(&ITraitMgrNotify::OnLinePointsChanged, line->key);
        Notify(&ITraitMgrNotify::OnTraitPointsChanged, unspent);
    }
    return true;
}

void CTraitMgr::RegisterCoreStats(CCoreStats* coreStats) {
    ASSERTMSG(!m_registeredCoreStats, "!m_registeredCoreStats");
    // One set of core stats is followed at a time; a second one is ignored until the first is
    // unregistered.
    if (m_registeredCoreStats || !coreStats)
        return;
    coreStats->RegisterNotify(this);
    m_registeredCoreStats = coreStats;
}

void CTraitMgr::UnregisterCoreStats(CCoreStats* coreStats) {
    // A call for core stats other than the followed ones has no effect, so it cannot cut the
    // current registration.
    if (!coreStats || coreStats != m_registeredCoreStats)
        return;
    m_registeredCoreStats->UnregisterNotify(this);
    m_registeredCoreStats = nullptr;
}

void CTraitMgr::OnLevelChanged(ICharacter* character, uint32_t previous) {
    ASSERTMSG(m_player && character == static_cast<ICharacter*>(m_player->GetCharOwned()),
              "character == CPlayer::FromTraitMgr(this).GetCharOwned()");
    // The core stats must already hold the new level, since OwnedLevel reads it from there. Levels
    // that give the same total are not reported.
    if (ConstCharTraitPoints(previous) == ConstCharTraitPoints(OwnedLevel()))
        return;
    Notify(&ITraitMgrNotify::OnTraitPointsChanged, UnspentAt(previous));
}

void CTraitMgr::OnCoreStatsDestroyed(ICharacter* character) {
    (void)character;
    ASSERTMSG(m_registeredCoreStats, "m_registeredCoreStats");
    if (!m_registeredCoreStats)
        return;
    m_registeredCoreStats->UnregisterNotify(this);
    // Clearing the pointer keeps the destructor from calling into core stats that no longer exist,
    // and lets a later RegisterCoreStats succeed.
    m_registeredCoreStats = nullptr;
}

}  // namespace CharClient
