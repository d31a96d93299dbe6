/*
 * Keeps the client's record of active task regions, their sub-regions, and which sub-regions were
 * ever completed or encountered. The manager owns the regions and each region owns its
 * sub-regions; lookups go by data id through short linear searches. Changes enter through the
 * manager, which finds the region, lets it act and tell its listeners, then updates its own bit
 * sets and tells its own. Completion counts do not use the active regions: they walk the layout
 * maps and test every task found against the completed bits.
 */
#include "Game/Char/CharTask.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharBits.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <type_traits>
#include <unordered_set>

namespace CharClient {

using namespace Content;

//============================================================================
// Sub-regions and regions
//============================================================================

CTaskSubRegion::CTaskSubRegion(const CTaskSubRegionCommonDef* def, uint32_t value, const uint32_t* words,
                               uint32_t wordCount, const wchar* shortText, const wchar* longText)
    : m_shortText(shortText ? shortText : u""), m_longText(longText ? longText : u""), m_value(value), m_def(def) {
    // The growth step is set before the first words are added. Null texts became empty strings
    // above, and null words or a zero count leave the array empty.
    m_words.SetGrowStep(64);
    if (words && wordCount)
        m_words.AddArray(words, wordCount);
}

const wchar* CTaskSubRegion::GetName() const {
    uint32_t textId = 0;
    // The definition is used without a null check here and in the getters below. AddSubRegion
    // keeps that valid by refusing an id without a definition.
    m_def->GetTextObjective(&textId);
    return TextEncodeId(textId);
}

uint32_t CTaskSubRegion::GetSubRegionDataId() const {
    return m_def->GetDataId();
}

uint32_t CTaskSubRegion::GetCommonDefValue() const {
    return static_cast<uint32_t>(m_def->GetLevel());
}

CTaskRegion::~CTaskRegion() {
    // Listeners hear of the end while the sub-regions still exist, and must unregister during this
    // call: the assertion after it expects an empty list.
    m_notify.ForEach(&ITaskRegionNotify::OnTaskRegionDestroyed, this);
    ASSERTMSG(m_notify.IsEmpty(), "m_notifyList.IsEmpty()");
    for (CTaskSubRegion* subRegion : m_subRegions)
        delete subRegion;
}

CTaskSubRegion* CTaskRegion::GetSubRegion(uint32_t index) const {
    ASSERTMSG(index < m_subRegions.Count(), "index < m_count");
    // The assertion reports a bad index, and the second test still returns null where assertions
    // do not stop the program.
    return index < m_subRegions.Count() ? m_subRegions[index] : nullptr;
}

void CTaskRegion::RegisterNotify(ITaskRegionNotify* notify) {
    // Registering twice has no effect, so a listener is called once per event and one removal is
    // enough.
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CTaskRegion::UnregisterNotify(ITaskRegionNotify* notify) {
    m_notify.Remove(notify);
}

CTaskSubRegion* CTaskRegion::FindSubRegion(uint32_t subRegionDataId) const {
    for (CTaskSubRegion* subRegion : m_subRegions)
        if (subRegion->GetSubRegionDataId() == subRegionDataId)
            return subRegion;
    return nullptr;
}

void CTaskRegion::RemoveSubRegion(uint32_t subRegionDataId, uint32_t value1, uint32_t value2, uint32_t value3) {
    for (uint32_t i = 0; i < m_subRegions.Count(); ++i) {
        CTaskSubRegion* subRegion = m_subRegions[i];
        if (subRegion->GetSubRegionDataId() != subRegionDataId)
            continue;
        // Listeners run first, while the object is alive and still in the list. They must not keep
        // the pointer, since it is deleted right after.
        m_notify.ForEach(&ITaskRegionNotify::OnSubRegionRemoved, this, subRegion, value1, value2, value3);
        delete subRegion;
        // Does not keep the order of the list, so indexes given to GetSubRegion may name another
        // sub-region afterwards. The loop ends here and never goes on with a changed array.
        m_subRegions.DeleteUnordered(i);
        return;
    }
}

void CTaskRegion::SetTracked(uint32_t subRegionDataId, bool tracked) {
    CTaskSubRegion* subRegion = FindSubRegion(subRegionDataId);
    if (!subRegion)
        return;
    if (tracked) {
        // Bit 0 of the flags is the tracked mark; the other bits stay as they are. It changes
        // before the call, so listeners already see the new state.
        subRegion->m_flags |= 1;
        m_notify.ForEach(&ITaskRegionNotify::OnSubRegionTracked, this, subRegion);
    } else {
        subRegion->m_flags &= ~1u;
        m_notify.ForEach(&ITaskRegionNotify::OnSubRegionUntracked, this, subRegion);
    }
}

//============================================================================
// The manager
//============================================================================

CTaskMgr::CTaskMgr() {
    m_completed.SetGrowStep(64);
    m_encountered.SetGrowStep(64);
    m_regions.SetGrowStep(64);
}

CTaskMgr::~CTaskMgr() {
    // Told first, while all regions can still be read. Deleting the regions then makes each one
    // notify its own listeners.
    m_notify.ForEach(&ITaskMgrNotify::OnTaskMgrDestroyed, this);
    for (CTaskRegion* region : m_regions)
        delete region;
    ASSERTMSG(m_notify.IsEmpty(), "m_notifyList.IsEmpty()");
}

CTaskRegion* CTaskMgr::GetTaskRegion(uint32_t index) const {
    ASSERTMSG(index < m_regions.Count(), "index < m_count");
    return index < m_regions.Count() ? m_regions[index] : nullptr;
}

CTaskRegion* CTaskMgr::GetActiveTaskRegion(uint32_t regionId) const {
    for (CTaskRegion* region : m_regions)
        if (region->GetRegionId() == regionId)
            return region;
    return nullptr;
}

bool CTaskMgr::IsSubRegionCompleted(uint32_t subRegionDataId) const {
    return CharBitIsSet(m_completed, subRegionDataId);
}

bool CTaskMgr::IsSubRegionEncountered(uint32_t subRegionDataId) const {
    return CharBitIsSet(m_encountered, subRegionDataId);
}

namespace {

// Map flag: the map's tasks count toward the continent's and the world's
// completion.
constexpr uint32_t MAP_FLAG_COUNTS_TASKS = 0x80;

// A map without a definition does not count, the same as one whose flag is unset.
bool CountsTasks(const CMapLayoutMap* map) {
    const CMapDef* def = ContentDefCast<CMapDef>(map ? map->GetName() : nullptr);
    return def && (def->GetFlags() & MAP_FLAG_COUNTS_TASKS);
}

// Calls fn with the sub-region data id of each task of a layout map; a task
// without a sub-region definition is none.
template <typename F>
void ForEachTask(const CMapLayoutMap* map, F&& fn) {
    for (uint32_t i = 0; map && i < map->GetPacingTaskCount(); ++i) {
        const CMapLayoutPacingTask* task = map->GetPacingTask(i);
        if (const auto* def = ContentDefCast<CTaskSubRegionCommonDef>(task ? task->GetCommonSubRegionDef() : nullptr))
            fn(def->GetDataId());
    }
}

// Passes a callable through the host's plain function pointer: the lambda captures nothing, and
// the address of fn travels as the context. That address is good only until this function returns,
// so the host has to make its calls before then.
template <typename F>
void ForEachLayoutMap(bool world, F&& fn) {
    using Fn = std::remove_reference_t<F>;
    CharHost()->ForEachLayoutMap(
        world, [](void* context, const CMapLayoutMap* map) { (*static_cast<Fn*>(context))(map); }, &fn);
}

// Stores the counts where the caller gave a place for them; either pointer may be null. Zero of
// zero counts as complete, so a map without tasks answers true.
bool Answer(uint32_t doneCount, uint32_t totalCount, uint32_t* done, uint32_t* total) {
    if (done)
        *done = doneCount;
    if (total)
        *total = totalCount;
    return doneCount == totalCount;
}

}  // namespace

bool CTaskMgr::GetContinentCompletion(uint32_t* done, uint32_t* total) const {
    uint32_t doneCount = 0, totalCount = 0;
    ForEachLayoutMap(false, [&](const CMapLayoutMap* map) {
        if (!CountsTasks(map))
            return;
        ForEachTask(map, [&](uint32_t subRegionDataId) {
            ++totalCount;
            // The bool adds 1 for a completed task and 0 otherwise.
            doneCount += IsSubRegionCompleted(subRegionDataId);
        });
    });
    return Answer(doneCount, totalCount, done, total);
}

// Counts one map, whatever its flag for continent and world completion says. A null definition
// leads to no map, hence to 0 of 0 and true.
bool CTaskMgr::GetMapTaskCounts(const IContentDef* mapDef, uint32_t* done, uint32_t* total) const {
    uint32_t doneCount = 0, totalCount = 0;
    std::unordered_set<uint32_t> seen;
    ForEachTask(mapDef ? CharHost()->FindLayoutMap(mapDef) : nullptr, [&](uint32_t subRegionDataId) {
        // A sub-region placed more than once counts once: ids 7, 7 and 9 give a total of 2.
        if (!seen.insert(subRegionDataId).second)
            return;
        ++totalCount;
        doneCount += IsSubRegionCompleted(subRegionDataId);
    });
    return Answer(doneCount, totalCount, done, total);
}

bool CTaskMgr::GetWorldTaskCounts(uint32_t* done, uint32_t* total) const {
    uint32_t doneCount = 0, totalCount = 0;
    // Shared by all maps of the walk, so a sub-region that appears on two maps also counts once.
    std::unordered_set<uint32_t> seen;
    ForEachLayoutMap(true, [&](const CMapLayoutMap* map) {
        if (!CountsTasks(map))
            return;
        ForEachTask(map, [&](uint32_t subRegionDataId) {
            if (!seen.insert(subRegionDataId).second)
                return;
            ++totalCount;
            doneCount += IsSubRegionCompleted(subRegionDataId);
        });
    });
    return Answer(doneCount, totalCount, done, total);
}

void CTaskMgr::SendTaskRequest() {
    CharSendTaskRequest();
}

void CTaskMgr::RegisterNotify(ITaskMgrNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CTaskMgr::UnregisterNotify(ITaskMgrNotify* notify) {
    m_notify.Remove(notify);
}

// Replaces the completed set as a whole and notifies nobody. It has to come after
// ResetTaskRegions, which would empty the set again.
void CTaskMgr::SetTaskState(uint32_t stateValue, uint32_t completedCount, const uint32_t* words, uint32_t count) {
    m_stateValue = stateValue;
    m_completedCount = completedCount;
    CharBitAssign(&m_completed, words, count);
}

void CTaskMgr::SetEncounteredSet(const uint32_t* words, uint32_t count) {
    CharBitAssign(&m_encountered, words, count);
}

bool CTaskMgr::CreateTaskRegion(uint32_t regionId, uint32_t value) {
    // Region ids stay unique among the active regions, which is why the lookup can stop at its
    // first hit.
    if (GetActiveTaskRegion(regionId)) {
        LogPrintf(LOG_ERROR, u"CharClient: task region %u is active already.", regionId);
        return false;
    }
    m_regions.Add(new CTaskRegion(regionId, value));
    return true;
}

void CTaskMgr::ResetTaskRegions() {
    for (CTaskRegion* region : m_regions)
        delete region;
    m_regions.SetCount(0);
    m_completed.Free();
    m_encountered.Free();
    // Comes last, so listeners find no regions and two empty sets. Pointers to regions or
    // sub-regions they still hold are dead by now.
    m_notify.ForEach(&ITaskMgrNotify::OnTaskRegionsReset, this);
}

bool CTaskMgr::AddSubRegion(uint32_t regionId, uint32_t value, const uint32_t* words, uint32_t wordCount,
                            const wchar* shortText, const wchar* longText, uint32_t subRegionDataId) {
    CTaskRegion* region = GetActiveTaskRegion(regionId);
    const CTaskSubRegionCommonDef* def =
        ContentDefCast<CTaskSubRegionCommonDef>(ContentContext()->GetTaskSubRegionCommonDef(subRegionDataId));
    // The order matters: the region is searched only once it is known to exist. The message names
    // the first reason that applies, in the same order.
    if (!region || !def || region->FindSubRegion(subRegionDataId)) {
        LogPrintf(LOG_ERROR, u"CharClient: task sub-region %u cannot join region %u (%s).", subRegionDataId,
                  regionId,
                  !region ? u"no such region" : !def ? u"no such sub-region definition" : u"it is there already");
        return false;
    }
    // From here on the region owns the object and deletes it on removal or in its destructor.
    region->AddSubRegion(new CTaskSubRegion(def, value, words, wordCount, shortText, longText));
    // Joining a region is what marks a sub-region as encountered, and the mark stays after the
    // sub-region leaves.
    BitArraySetBit(m_encountered, subRegionDataId);
    return true;
}

bool CTaskMgr::CompleteSubRegion(uint32_t regionId, uint32_t subRegionDataId, uint32_t value1, uint32_t value2,
                                 uint32_t value3) {
    CTaskRegion* region = GetActiveTaskRegion(regionId);
    if (!region) {
        LogPrintf(LOG_ERROR, u"CharClient: task region %u is not active.", regionId);
        return false;
    }
    // The region's listeners are told before the completed bit is set; the manager's listeners,
    // called last, already see both the bit and the new count. By then the sub-region object is
    // gone, so they receive its data id.
    region->RemoveSubRegion(subRegionDataId, value1, value2, value3);
    BitArraySetBit(m_completed, subRegionDataId);
    ++m_completedCount;
    m_notify.ForEach(&ITaskMgrNotify::OnSubRegionCompleted, this, subRegionDataId);
    return true;
}

bool CTaskMgr::TrackSubRegion(uint32_t regionId, uint32_t subRegionDataId, bool tracked) {
    CTaskRegion* region = GetActiveTaskRegion(regionId);
    if (!region) {
        LogPrintf(LOG_ERROR, u"CharClient: task region %u is not active.", regionId);
        return false;
    }
    region->SetTracked(subRegionDataId, tracked);
    // True means that the region is active. An id the region does not hold is passed over silently
    // by SetTracked.
    return true;
}

bool CTaskMgr::NotifySubRegionEvent(uint32_t regionId, uint32_t subRegionDataId, uint32_t value) {
    CTaskRegion* region = GetActiveTaskRegion(regionId);
    CTaskSubRegion* subRegion = region ? region->FindSubRegion(subRegionDataId) : nullptr;
    // One test covers both a region that is not active and a sub-region it does not hold.
    if (!subRegion) {
        LogPrintf(LOG_ERROR, u"CharClient: task region %u holds no sub-region %u.", regionId, subRegionDataId);
        return false;
    }
    // Only passes the value on to the manager's listeners; no stored state changes.
    m_notify.ForEach(&ITaskMgrNotify::OnSubRegionEvent, this, region, subRegion, value);
    return true;
}

}  // namespace CharClient
