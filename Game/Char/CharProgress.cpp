/*
 * Keeps one heap record per reported definition in an array sorted by data id, so that lookup and
 * insertion share one binary search. A report is first checked against the definition's type and,
 * for masks and counters, its number of values; then the record is found or created, written, and
 * the listeners are told. A refused report therefore leaves no new record behind. Readers ask by
 * lifetime, and the definition's type decides which of the record's three stores answers. Records
 * stay in place until the manager is destroyed, even as the array grows.
 */
#include "Game/Char/CharProgress.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <bit>

namespace CharClient {

using namespace Content;

// 32 bits give (32 + 31) / 32 = 1 word and 33 bits give 2. Without a definition or a mask the
// answer is 0, which callers must not divide by.
uint32_t ProgressWordsPerLifetime(const CProgressDef* def) {
    const CProgressBitMask* mask = def ? def->GetProgressBitMask() : nullptr;
    return mask ? (mask->GetBitCount() + 31) / 32 : 0;
}

//============================================================================
// A record
//============================================================================

CProgress::CProgress(const CProgressDef* def) : m_def(def) {
    for (CBitArray& mask : m_masks)
        mask.SetGrowStep(64);
}

uint32_t CProgress::GetProgressType() const {
    return m_def->GetDataType();
}

// The result is this same record seen through one interface, so it lives as long as the record
// does. Callers are expected to know the type before they ask; the two getters below work alike.
const IProgressBit* CProgress::GetBit() const {
    ASSERTMSG(GetProgressType() == PROGRESS_DATA_TYPE_BIT, "GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT");
    return this;
}

const IProgressBitMask* CProgress::GetBitMask() const {
    ASSERTMSG(GetProgressType() == PROGRESS_DATA_TYPE_BIT_MASK,
              "GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT_MASK");
    return this;
}

// Counters and maximums share this view because both are kept in m_counts.
const IProgressCounter* CProgress::GetCounter() const {
    ASSERTMSG(GetProgressType() == PROGRESS_DATA_TYPE_COUNTER || GetProgressType() == PROGRESS_DATA_TYPE_MAXIMUM,
              "GetProgressType() == Content::PROGRESS_DATA_TYPE_COUNTER || GetProgressType() == "
              "Content::PROGRESS_DATA_TYPE_MAXIMUM");
    return this;
}

// Counts over the words received, so a lifetime that was not reported yet gives 0.
uint32_t CProgress::GetSetBitCount(uint32_t lifetime) const {
    if (lifetime >= PROGRESS_LIFETIMES)
        return 0;
    uint32_t count = 0;
    for (uint32_t word : m_masks[lifetime])
        count += static_cast<uint32_t>(std::popcount(word));
    return count;
}

bool CProgress::IsBitSet(uint32_t lifetime, uint32_t bit) const {
    // The lifetime is tested first because the second test indexes m_masks with it. A bit beyond
    // the words received reads as clear.
    if (lifetime >= PROGRESS_LIFETIMES || bit / 32 >= m_masks[lifetime].Count())
        return false;
    // Bit 37, for example, is bit 5 of word 1.
    return (m_masks[lifetime][bit / 32] >> (bit % 32)) & 1;
}

// Reduces the three kinds to one number: 1 or 0 for a flag, the count of set bits for a mask, and
// the count itself for a counter or maximum.
uint32_t CProgress::GetValue(uint32_t lifetime) const {
    switch (GetProgressType()) {
        case PROGRESS_DATA_TYPE_BIT:
            return IsSet(lifetime) ? 1 : 0;
        case PROGRESS_DATA_TYPE_BIT_MASK:
            return GetSetBitCount(lifetime);
        case PROGRESS_DATA_TYPE_COUNTER:
        case PROGRESS_DATA_TYPE_MAXIMUM:
            return GetCount(lifetime);
        default:
            ASSERTMSG(false, "No valid case for switch variable 'progress->GetProgressType()'");
            return 0;
    }
}

bool CProgress::IsComplete(uint32_t lifetime) const {
    switch (GetProgressType()) {
        case PROGRESS_DATA_TYPE_BIT:
            return IsSet(lifetime);
        case PROGRESS_DATA_TYPE_BIT_MASK: {
            const CProgressBitMask* mask = m_def->GetProgressBitMask();
            // A definition without its mask part needs 0 bits, so the record counts as complete
            // from the start. The counter case below does the same.
            const int32_t need = mask ? mask->GetCompleteCount() : 0;
            // Both sides are compared as signed 64-bit values. In 32 bits a negative requirement
            // would turn into a huge unsigned one and could not be met.
            return static_cast<int64_t>(GetSetBitCount(lifetime)) >= need;
        }
        case PROGRESS_DATA_TYPE_COUNTER:
        case PROGRESS_DATA_TYPE_MAXIMUM: {
            const CProgressCounter* counter = m_def->GetProgressCounter();
            const int32_t need = counter ? counter->GetValueMax() : 0;
            return static_cast<int64_t>(GetCount(lifetime)) >= need;
        }
        default:
            ASSERTMSG(false, "No valid case for switch variable 'progress->GetProgressType()'");
            return false;
    }
}

//============================================================================
// The manager
//============================================================================

namespace {

// Returns true when the report has to be dropped. A caller with a single valid type passes it
// twice.
bool DropWrongType(const CProgressDef* def, uint32_t expected, uint32_t alsoAllowed) {
    const uint32_t type = def->GetDataType();
    if (type == expected || type == alsoAllowed)
        return false;
    LogPrintf(LOG_ERROR, u"CharClient: progress %u is of type %u, not of the type its message reports.",
              def->GetDataId(), type);
    return true;
}


}  // namespace

CProgressMgr::~CProgressMgr() {
    // The array holds bare pointers, so the records have to be freed here. The listeners are not
    // owned and must have left by now.
    for (Entry& entry : m_records)
        delete entry.progress;
    ASSERTMSG(m_notify.IsEmpty(), "m_notifyList.IsEmpty()");
}

const CProgress* CProgressMgr::GetProgressByName(const wchar* name) const {
    ASSERTMSG(name, "progressName");
    if (!name)
        return nullptr;
    // The name leads to a definition and its data id leads to the record, so a known name still
    // gives null until a report arrives.
    const IContentDef* def = ContentContext()->FindByName(CProgressDef::TYPE, {name, ContentHashName(name)});
    const CProgressDef* progressDef = ContentDefCast<CProgressDef>(def);
    return progressDef ? GetProgress(progressDef->GetDataId()) : nullptr;
}

// Gives the first place whose id is not below the one asked for. That is Count() when every id is
// lower, so callers test the bound before they read the entry.
uint32_t CProgressMgr::LowerBound(uint32_t progressDataId) const {
    return ArrayLowerBound<Entry, EntryKey>(m_records.Ptr(), m_records.Count(), progressDataId);
}

const CProgress* CProgressMgr::GetProgress(uint32_t progressDataId) const {
    const uint32_t low = LowerBound(progressDataId);
    return low < m_records.Count() && m_records[low].dataId == progressDataId ? m_records[low].progress : nullptr;
}

CProgress* CProgressMgr::FindOrCreate(const CProgressDef* def) {
    const uint32_t dataId = def->GetDataId();
    const uint32_t low = LowerBound(dataId);
    if (low < m_records.Count() && m_records[low].dataId == dataId)
        return m_records[low].progress;
    CProgress* progress = new CProgress(def);
    // Inserting at the place found keeps the order: with ids 3 and 8, a new 5 goes in at index 1.
    m_records.InsertAt(Entry{dataId, progress}, low);
    return progress;
}

void CProgressMgr::Notify(const CProgress* progress) {
    m_notify.ForEach(&IProgressNotify::OnProgressChanged, progress);
}

void CProgressMgr::RegisterNotify(IProgressNotify* notify) {
    // A second registration is ignored, so a listener hears of a change once.
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CProgressMgr::UnregisterNotify(IProgressNotify* notify) {
    m_notify.Remove(notify);
}

bool CProgressMgr::SetProgressBits(const CProgressDef* def, uint32_t value) {
    if (DropWrongType(def, PROGRESS_DATA_TYPE_BIT, PROGRESS_DATA_TYPE_BIT))
        return false;
    CProgress* progress = FindOrCreate(def);
    // The word holds one bit per lifetime and is replaced as a whole, so a bit missing from the
    // new report is cleared.
    progress->m_bits = value;
    Notify(progress);
    return true;
}

bool CProgressMgr::SetProgressBitMasks(const CProgressDef* def, const uint32_t* words, uint32_t count) {
    if (DropWrongType(def, PROGRESS_DATA_TYPE_BIT_MASK, PROGRESS_DATA_TYPE_BIT_MASK))
        return false;
    const uint32_t perLifetime = ProgressWordsPerLifetime(def);
    // The words must divide evenly among lifetimes. The test for 0 comes first because the
    // remainder would otherwise divide by zero.
    if (perLifetime != 0 && count % perLifetime != 0) {
        LogPrintf(LOG_ERROR, u"CharClient: progress %u reports %u words, not a multiple of %u per lifetime.",
                  def->GetDataId(), count, perLifetime);
        return false;
    }
    CProgress* progress = FindOrCreate(def);
    const uint32_t lifetimes = def->GetLifetime();
    uint32_t at = 0;
    // The words come packed for the definition's lifetimes alone, lowest first. With lifetimes 0
    // and 2 and two words each, words 0 and 1 go to lifetime 0 and words 2 and 3 to lifetime 2.
    // Lifetimes beyond the end of the report keep their old masks.
    for (uint32_t i = 0; i < PROGRESS_LIFETIMES && at < count; ++i) {
        if (!((lifetimes >> i) & 1))
            continue;
        const uint32_t take = perLifetime < count - at ? perLifetime : count - at;
        // Emptied first, because AddArray appends and the old words would otherwise stay in front.
        progress->m_masks[i].SetCount(0);
        progress->m_masks[i].AddArray(words + at, take);
        at += perLifetime;
        // With no words per lifetime the position does not advance, and going on would empty the
        // masks of the remaining lifetimes too.
        if (!perLifetime)
            break;
    }
    Notify(progress);
    return true;
}

bool CProgressMgr::SetProgressCounts(const CProgressDef* def, const uint32_t* counts, uint32_t count) {
    if (DropWrongType(def, PROGRESS_DATA_TYPE_COUNTER, PROGRESS_DATA_TYPE_MAXIMUM))
        return false;
    // Bits beyond the eleven lifetimes a record can hold are dropped, so the count below matches
    // the places the loop can fill.
    const uint32_t lifetimes = def->GetLifetime() & ((1u << PROGRESS_LIFETIMES) - 1);
    if (count > static_cast<uint32_t>(std::popcount(lifetimes))) {
        LogPrintf(LOG_ERROR, u"CharClient: progress %u reports %u counts for %d lifetimes.", def->GetDataId(), count,
                  std::popcount(lifetimes));
        return false;
    }
    CProgress* progress = FindOrCreate(def);
    uint32_t used = 0;
    // Counts are packed in the same way: for lifetimes 0 and 3 the values 5 and 9 go to places 0
    // and 3. A shorter report is accepted and leaves the remaining counts as they were.
    for (uint32_t i = 0; i < PROGRESS_LIFETIMES && used < count; ++i)
        if ((lifetimes >> i) & 1)
            progress->m_counts[i] = counts[used++];
    Notify(progress);
    return true;
}

}  // namespace CharClient
