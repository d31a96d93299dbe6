/*
 * Keeps the client's objectives in step with the server: messages create, change and remove them,
 * and the context owns them in a list sorted by id. A message enters through RecvChecked, which
 * tests its text lengths and passes it to the handler of its kind; the handler copies the packed
 * message, finds or creates the objective and calls a setter, which tells the observers. Content
 * the handlers refuse is logged and dropped, and the connection stays up. Startup installs the
 * context's create and destroy functions and registers the message tables, which are filled once,
 * before the channel receives them.
 */
#include "Game/Objective/ObjectiveClient.h"

#include "Game/Objective/ObjectiveHandlers.h"
#include "Game/Objective/ObjectiveAgents.h"
#include "Game/Objective/ObjectiveKinds.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Msg/MsgSchema.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

namespace ObjectiveClient {

namespace {

// The check string names the condition that failed, so a log line can be traced to its test in the
// code.
void Dropped(const char* what, const char* check) {
    LogPrintf(LOG_ERROR, "Objective: %s dropped (%s)", what, check);
}

}  // namespace

//============================================================================
// Base
//============================================================================

CObjective::~CObjective() {
    // The derived part is already destroyed when this body runs, so virtual calls on the pointer
    // reach only the base. An observer should do no more here than drop its own references and
    // call RemoveNotify.
    m_notify.Notify(&IObjectiveNotify::OnObjectiveDestroyed, static_cast<IObjective*>(this));
    if (!m_notify.IsEmpty()) {
        LogPrintf(LOG_ERROR, "Objective: observers stayed past the destruction of objective %u (!m_head)", m_uniqueId);
        // Each pass erases the head, so the list ends up empty whatever number of observers
        // stayed.
        while (!m_notify.IsEmpty())
            m_notify.Erase(m_notify.Head());
    }
}

// An observer may be listed once only, so each AddNotify needs exactly one RemoveNotify.
void CObjective::AddNotify(IObjectiveNotify* notify) {
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    m_notify.InsertAfter(notify, nullptr);
}

void CObjective::RemoveNotify(IObjectiveNotify* notify) {
    TagListIterator iterator = m_notify.Find(notify);
    ASSERTMSG(iterator.IsValid(), "iterator.IsValid()");
    m_notify.Erase(iterator);
}

// Observers are told at each call, even if the state is the same as before. The new value is
// stored first, so an observer that reads the objective during the call sees it.
void CObjective::SetState(uint32_t state) {
    m_state = state;
    m_notify.Notify2(&IObjectiveNotify::OnObjectiveStateChanged, static_cast<IObjective*>(this), state);
}

void CObjective::NotifyUpdated() {
    m_notify.Notify(&IObjectiveNotify::OnObjectiveUpdated, static_cast<IObjective*>(this));
}

// A null text becomes the empty text. The buffer holds OBJECTIVE_TEXT_WORDS words with the
// terminator, the same limit that TextsFit applies to incoming messages.
void CFixedText::Set(const wchar* text) {
    if (!text) {
        m_words[0] = 0;
        return;
    }
    StrCopy(m_words, text, OBJECTIVE_TEXT_WORDS);
}

//============================================================================
// Counter
//============================================================================

CObjectiveCounter::CObjectiveCounter(uint32_t uniqueId, const wchar* text, uint32_t flags, uint32_t value)
    : CObjective(uniqueId), m_value(value), m_flags(flags) {
    m_text.Set(text);
}

// Tests the flags and numbers before allocating, so a refused message leaves nothing to free. A
// null result has been logged here already, and HandlerCreate ignores it.
CObjectiveCounter* CObjectiveCounter::CreateCounting(uint32_t uniqueId, const wchar* text, uint32_t flags,
                                                     uint32_t targetCount, uint32_t startValue, uint32_t value) {
    const bool down = flags & OBJECTIVE_COUNTER_BIT_COUNTING_DOWN;
    if (flags & OBJECTIVE_COUNTER_BIT_SCALING) {
        Dropped("counting counter", "!IsScaling()");
        return nullptr;
    }
    // Counting up from 0 towards a target of 0 would leave nothing to count, and so would counting
    // down from 0 in the next check. Only the end that matters for the direction is tested: a
    // countdown may well have target 0.
    if (!down && !targetCount) {
        Dropped("counting counter", "IsCountingDown() || m_targetCount != 0");
        return nullptr;
    }
    if (down && !startValue) {
        Dropped("counting counter", "!IsCountingDown() || m_startValue != 0");
        return nullptr;
    }
    auto* counter = MEM_NEW(MEM_ARENA_DEFAULT, OBJECTIVE_MEM_CATEGORY, CObjectiveCounter)(uniqueId, text, flags, value);
    // Only counting counters get a target and a start; CreateScaling leaves both as the
    // constructor set them.
    counter->m_targetCount = targetCount;
    counter->m_startValue = startValue;
    return counter;
}

CObjectiveCounter* CObjectiveCounter::CreateScaling(uint32_t uniqueId, const wchar* text, uint32_t flags,
                                                    uint32_t value) {
    if (!(flags & OBJECTIVE_COUNTER_BIT_SCALING)) {
        Dropped("scaling counter", "IsScaling()");
        return nullptr;
    }
    return MEM_NEW(MEM_ARENA_DEFAULT, OBJECTIVE_MEM_CATEGORY, CObjectiveCounter)(uniqueId, text, flags, value);
}

// A scaling counter is described by its percent alone, so asking it for a count is a caller's
// mistake and gives 0. Callers test IsScaling first, as they do for GetTargetCount.
uint32_t CObjectiveCounter::GetCount() const {
    if (IsScaling()) {
        LogPrintf(LOG_ERROR, "Objective: count of scaling counter %u asked (!IsScaling())", GetUniqueId());
        return 0;
    }
    return m_count;
}

uint32_t CObjectiveCounter::GetTargetCount() const {
    if (IsScaling()) {
        LogPrintf(LOG_ERROR, "Objective: target of scaling counter %u asked (!IsScaling())", GetUniqueId());
        return 0;
    }
    return m_targetCount;
}

// The fraction of the way from start to target, whichever of them is larger. Counting up from 0 to
// 10, a count of 4 gives 4 / 10 = 0.4; counting down from 10 to 0, it gives (4 - 10) / (0 - 10) =
// 0.6. A scaling counter uses the percent it was sent, inverted when counting down.
float CObjectiveCounter::GetPercent() const {
    if (IsScaling())
        return IsCountingDown() ? 1.0f - m_countPercent : m_countPercent;
    // Both numbers become floats before the subtraction, because a countdown's target lies below
    // its start and the unsigned difference would wrap.
    const float span = static_cast<float>(m_targetCount) - static_cast<float>(m_startValue);
    // A counter whose start is its target is done.
    if (span == 0.0f)
        return 1.0f;
    const float percent = (static_cast<float>(m_count) - static_cast<float>(m_startValue)) / span;
    return std::clamp(percent, 0.0f, 1.0f);
}

void CObjectiveCounter::SetCount(uint32_t count) {
    m_count = count;
    // The bounds swap with the direction: start 0 and target 10 give 0..10 when counting up, and a
    // countdown from 10 to 0 gives the same range.
    const uint32_t low = IsCountingDown() ? m_targetCount : m_startValue;
    const uint32_t high = IsCountingDown() ? m_startValue : m_targetCount;
    if (m_count < low || m_count > high) {
        // std::clamp requires low <= high, so it runs only then. Counting up from 10 with a target
        // of 5 gives low 10 and high 5, where any count lands outside; the count is then stored as
        // sent.
        if (low <= high) {
            LogPrintf(LOG_ERROR, "Objective: count %u of counter %u outside %u..%u; clamped", count, GetUniqueId(),
                      low, high);
            m_count = std::clamp(m_count, low, high);
        } else {
            // A start past the target leaves no count that fits.
            LogPrintf(LOG_ERROR, "Objective: count %u of counter %u outside its range, from %u past %u; kept", count,
                      GetUniqueId(), m_startValue, m_targetCount);
        }
    }
    NotifyUpdated();
}

void CObjectiveCounter::SetPercent(float percent) {
    // Written as a negation so that NaN, which fails both comparisons, is caught too. The
    // correction then turns 1.5 into 1 and both -0.2 and NaN into 0.
    if (!(percent >= 0.0f && percent <= 1.0f)) {
        LogPrintf(LOG_ERROR, "Objective: percent %f of counter %u outside 0..1; clamped", static_cast<double>(percent),
                  GetUniqueId());
        percent = percent > 1.0f ? 1.0f : 0.0f;
    }
    m_countPercent = percent;
    NotifyUpdated();
}

//============================================================================
// Cull
//============================================================================

CObjectiveCull::CObjectiveCull(uint32_t uniqueId, const wchar* text, uint32_t flags, uint32_t target)
    : CObjective(uniqueId), m_text(text ? text : u""), m_flags(flags), m_target(target) {}

// A target of 0 would divide by 0, so it counts as reached once the count is above 0. Otherwise 3
// of 4 gives 0.75, and 12 of 10 is held at 1.
float CObjectiveCull::GetPercent() const {
    if (!m_target)
        return m_count ? 1.0f : 0.0f;
    return std::clamp(static_cast<float>(m_count) / static_cast<float>(m_target), 0.0f, 1.0f);
}

// Count and target arrive together, so the target may move while the objective runs, and
// GetPercent can go down as well as up.
void CObjectiveCull::Update(uint32_t count, uint32_t target) {
    m_count = count;
    m_target = target;
    NotifyUpdated();
}

//============================================================================
// Event status
//============================================================================

CObjectiveEventStatus::CObjectiveEventStatus(uint32_t uniqueId, uint8_t flags, const wchar* text)
    : CObjective(uniqueId), m_flags(flags) {
    m_text.Set(text);
}

// Counted afresh at each call over the entries. An entry in a state other than 1 or 2 shows up in
// neither count, so the two need not add up to the number of entries.
uint32_t CObjectiveEventStatus::GetCountState2() const {
    return static_cast<uint32_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.state == 2; }));
}

uint32_t CObjectiveEventStatus::GetCountState1() const {
    return static_cast<uint32_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.state == 1; }));
}

// An index past the end gives 0, which an entry may also hold as its real state, so the result
// alone does not reveal a bad index.
uint32_t CObjectiveEventStatus::GetEntryState(uint32_t index) const {
    if (index >= m_entries.size()) {
        LogPrintf(LOG_ERROR, "Objective: entry %u of event status %u asked (index < m_count)", index, GetUniqueId());
        return 0;
    }
    return m_entries[index].state;
}

uint32_t CObjectiveEventStatus::GetEntryKey(uint32_t index) const {
    if (index >= m_entries.size()) {
        LogPrintf(LOG_ERROR, "Objective: entry %u of event status %u asked (index < m_count)", index, GetUniqueId());
        return 0;
    }
    return m_entries[index].key;
}

// Until Finalize a call inserts an entry for its key; afterwards the set of keys is fixed and only
// listed ones can change state. False means just that a finalised list lacks the key.
bool CObjectiveEventStatus::SetEntry(uint32_t key, uint8_t state) {
    // The entries stay sorted by key, which this binary search relies on, so a new entry has to go
    // in exactly at this position.
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, uint32_t k) { return e.key < k; });
    if (!m_finalized) {
        // The iterator is taken again from insert, as the old one is no longer valid. The entry
        // starts in the common new state and gets the sent state below.
        at = m_entries.insert(at, Entry{OBJECTIVE_EVENT_STATUS_NEW_STATE, key});
    } else if (at == m_entries.end() || at->key != key) {
        return false;
    }
    // An unchanged state is a success without a notification. That includes a new entry whose sent
    // state is the one new entries start with.
    if (at->state == state)
        return true;
    at->state = state;
    NotifyUpdated();
    return true;
}

// Works once: a second call returns false and the handler logs it. There is no way back to adding
// entries.
bool CObjectiveEventStatus::Finalize() {
    if (m_finalized)
        return false;
    m_finalized = true;
    return true;
}

//============================================================================
// The context
//============================================================================

namespace {

bool IdLess(const std::pair<uint32_t, IObjective*>& entry, uint32_t id) {
    return entry.first < id;
}

void DeleteObjective(IObjective* objective) {
    MemDelete(objective);
}

}  // namespace

CContext::~CContext() {
    RemoveAll();
}

// The registry is sorted by id, so the search gives the first entry not below the id, which then
// has to be compared for equality. The pointer stays owned by the context and is good until the
// objective is removed.
IObjective* CContext::GetObjective(uint32_t uniqueId) {
    auto at = std::lower_bound(m_registry.begin(), m_registry.end(), uniqueId, IdLess);
    return at != m_registry.end() && at->first == uniqueId ? at->second : nullptr;
}

void CContext::RemoveAll() {
    // Taken out first: an observer that asks the context during its call
    // finds nothing half deleted.
    std::vector<std::pair<uint32_t, IObjective*>> registry;
    registry.swap(m_registry);
    for (auto& [id, objective] : registry)
        DeleteObjective(objective);
}

// Takes ownership whatever the outcome: a newcomer whose id is in use is deleted and the live
// objective stays. After false the caller's pointer is dead.
bool CContext::Register(IObjective* objective) {
    const uint32_t id = objective->GetUniqueId();
    auto at = std::lower_bound(m_registry.begin(), m_registry.end(), id, IdLess);
    if (at != m_registry.end() && at->first == id) {
        LogPrintf(LOG_ERROR, "Objective: a second create for live objective %u dropped (!findResult)", id);
        DeleteObjective(objective);
        return false;
    }
    m_registry.insert(at, {id, objective});
    return true;
}

bool CContext::Remove(uint32_t uniqueId) {
    auto at = std::lower_bound(m_registry.begin(), m_registry.end(), uniqueId, IdLess);
    if (at == m_registry.end() || at->first != uniqueId)
        return false;
    IObjective* objective = at->second;
    // Erased before the delete, because the destructor calls observers: one that looks up this id
    // finds nothing, and one that changes the registry cannot upset the iterator, which is no
    // longer used.
    m_registry.erase(at);
    DeleteObjective(objective);
    return true;
}

// Returns a copy in ascending order, so a caller may remove objectives while walking it.
std::vector<uint32_t> CContext::Ids() const {
    std::vector<uint32_t> ids;
    for (const auto& entry : m_registry)
        ids.push_back(entry.first);
    return ids;
}

//============================================================================
// Messages
//============================================================================

namespace {

#pragma pack(push, 1)
// The structs are packed to match the unpacked message byte for byte, with the fields in the order
// of the R_ schema of the same message. A field added to one has to be added to the other, or
// those after it are read from the wrong place.
struct MsgId {
    uint16_t msgId;
    uint32_t uniqueId;
};
struct MsgSetState {
    uint16_t msgId;
    uint32_t uniqueId;
    uint8_t state;
};
struct MsgCounterCounting {
    uint16_t msgId;
    uint32_t uniqueId;
    const wchar* text;
    uint32_t flags;
    uint32_t targetCount;
    uint32_t startValue;
    uint32_t value;
};
struct MsgCounterScaling {
    uint16_t msgId;
    uint32_t uniqueId;
    const wchar* text;
    uint32_t flags;
    uint32_t value;
};
struct MsgIdValue {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t value;
};
struct MsgIdFloat {
    uint16_t msgId;
    uint32_t uniqueId;
    float value;
};
struct MsgCullCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    const wchar* text;
    uint32_t flags;
    uint32_t target;
};
struct MsgCullUpdate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t count;
    uint32_t target;
};
// The one-byte flags put the text pointer at offset 7, after 2 bytes of message id, 4 of objective
// id and 1 of flags. It is therefore unaligned, and the message is read through a copy.
struct MsgEventStatusCreate {
    uint16_t msgId;
    uint32_t uniqueId;
    uint8_t flags;
    const wchar* text;
};
struct MsgEventStatusEntry {
    uint16_t msgId;
    uint32_t uniqueId;
    uint32_t key;
    uint8_t state;
};
#pragma pack(pop)

}  // namespace

CContext* HandlerContext() {
    // The cast gives null both when no context is set and when the one set is of another class, so
    // callers need a single null test.
    auto* context = dynamic_cast<CContext*>(ObjectiveClientContext());
    if (!context)
        LogPrintf(LOG_ERROR, "Objective: a message arrived without the module's context");
    return context;
}

// Owns the objective from here: it goes to the registry or is deleted, so a handler must not touch
// it afterwards.
void HandlerCreate(IObjective* objective) {
    if (!objective)
        return;
    if (CContext* context = HandlerContext())
        context->Register(objective);
    else
        MemDelete(objective);
}

// Null tells the handler to drop the message, and the reason has been logged by then. With
// checkZero, id 0 is refused before the lookup; without it, 0 is looked up like other ids.
IObjective* HandlerFind(uint32_t uniqueId, bool checkZero) {
    if (checkZero && !uniqueId) {
        Dropped("update of objective 0", "objectiveUniqueId");
        return nullptr;
    }
    CContext* context = HandlerContext();
    IObjective* objective = context ? context->GetObjective(uniqueId) : nullptr;
    // Logged only with a context, as HandlerContext has already reported a missing one.
    if (context && !objective)
        LogPrintf(LOG_ERROR, "Objective: message for unknown objective %u dropped (objectiveData)", uniqueId);
    return objective;
}

namespace {

// Like the other handlers, it returns 1 even when the message is dropped, so an update for an
// unknown objective does not cost the connection.
int32_t RecvSetState(uintptr_t, void* msg) {
    const auto m = Read<MsgSetState>(msg);
    if (IObjective* objective = HandlerFind(m.uniqueId, false))
        objective->SetState(m.state);
    return 1;
}

int32_t RecvRemove(uintptr_t, void* msg) {
    const auto m = Read<MsgId>(msg);
    CContext* context = HandlerContext();
    // Goes to the context directly, since Remove does its own lookup and reports a missing id by
    // returning false.
    if (context && !context->Remove(m.uniqueId))
        LogPrintf(LOG_ERROR, "Objective: removal of unknown objective %u dropped (objectiveData)", m.uniqueId);
    return 1;
}

int32_t RecvCounterCounting(uintptr_t, void* msg) {
    const auto m = Read<MsgCounterCounting>(msg);
    // A null from the factory passes straight through, so a refused counter needs no branch here.
    HandlerCreate(CObjectiveCounter::CreateCounting(m.uniqueId, m.text, m.flags, m.targetCount, m.startValue, m.value));
    return 1;
}

int32_t RecvCounterScaling(uintptr_t, void* msg) {
    const auto m = Read<MsgCounterScaling>(msg);
    HandlerCreate(CObjectiveCounter::CreateScaling(m.uniqueId, m.text, m.flags, m.value));
    return 1;
}

int32_t RecvCounterCount(uintptr_t, void* msg) {
    const auto m = Read<MsgIdValue>(msg);
    // The getter picks the kind: the message acts only if the objective has counter data, and is
    // dropped otherwise.
    if (auto* counter = HandlerFindKind(m.uniqueId, &IObjective::GetCounterData, "objectiveCounter"))
        counter->SetCount(m.value);
    return 1;
}

int32_t RecvCounterPercent(uintptr_t, void* msg) {
    const auto m = Read<MsgIdFloat>(msg);
    if (auto* counter = HandlerFindKind(m.uniqueId, &IObjective::GetCounterData, "objectiveCounter"))
        counter->SetPercent(m.value);
    return 1;
}

int32_t RecvCullCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgCullCreate>(msg);
    // The casts turn the packed fields into plain values, so no reference to an unaligned member
    // is formed.
    HandlerCreate(MEM_NEW(MEM_ARENA_DEFAULT, OBJECTIVE_MEM_CATEGORY, CObjectiveCull)(static_cast<uint32_t>(m.uniqueId),
                                                                   static_cast<const wchar*>(m.text),
                                                                   static_cast<uint32_t>(m.flags),
                                                                   static_cast<uint32_t>(m.target)));
    return 1;
}

int32_t RecvCullUpdate(uintptr_t, void* msg) {
    const auto m = Read<MsgCullUpdate>(msg);
    if (auto* cull = HandlerFindKind(m.uniqueId, &IObjective::GetCullData, "objectiveCull"))
        cull->Update(m.count, m.target);
    return 1;
}

int32_t RecvEventStatusCreate(uintptr_t, void* msg) {
    const auto m = Read<MsgEventStatusCreate>(msg);
    HandlerCreate(MEM_NEW(MEM_ARENA_DEFAULT, OBJECTIVE_MEM_CATEGORY, CObjectiveEventStatus)(
        static_cast<uint32_t>(m.uniqueId), static_cast<uint8_t>(m.flags), static_cast<const wchar*>(m.text)));
    return 1;
}

int32_t RecvEventStatusEntry(uintptr_t, void* msg) {
    const auto m = Read<MsgEventStatusEntry>(msg);
    auto* status = HandlerFindKind(m.uniqueId, &IObjective::GetEventStatusData, "objectiveEventStatus");
    // SetEntry fails only for a key that a finalised list lacks; before finalising, an unknown key
    // is simply added.
    if (status && !status->SetEntry(m.key, m.state))
        LogPrintf(LOG_ERROR, "Objective: entry %u of finalised event status %u is unknown; dropped (data)", m.key,
                  m.uniqueId);
    return 1;
}

int32_t RecvEventStatusFinalize(uintptr_t, void* msg) {
    const auto m = Read<MsgId>(msg);
    auto* status = HandlerFindKind(m.uniqueId, &IObjective::GetEventStatusData, "objectiveEventStatus");
    if (status && !status->Finalize())
        Dropped("second finalisation", "!m_eventStatusFlags.TestBit(BIT_FINALIZED)");
    return 1;
}

using namespace Field;

// Each schema lists the fields of the struct its handler reads, in the same order, starting with
// the message id and closed by END, which TextsFit needs to stop.
MsgFieldDef R_SET_STATE[] = {ID(0x1ae), DW, BY, END};
MsgFieldDef R_REMOVE[] = {ID(0x1b7), DW, END};
MsgFieldDef R_COUNTER_COUNTING[] = {ID(0x199), DW, TEXT, DW, DW, DW, DW, END};
MsgFieldDef R_COUNTER_SCALING[] = {ID(0x19b), DW, TEXT, DW, DW, END};
MsgFieldDef R_COUNTER_COUNT[] = {ID(0x198), DW, DW, END};
// The percent is a float in MsgIdFloat; the schema treats it as a plain 4-byte word, which leaves
// its bits as they are.
MsgFieldDef R_COUNTER_PERCENT[] = {ID(0x19a), DW, DW, END};
MsgFieldDef R_CULL_CREATE[] = {ID(0x1a0), DW, TEXT, DW, DW, END};
MsgFieldDef R_CULL_UPDATE[] = {ID(0x19f), DW, DW, DW, END};
MsgFieldDef R_STATUS_CREATE[] = {ID(0x229), DW, BY, TEXT, END};
MsgFieldDef R_STATUS_ENTRY[] = {ID(0x228), DW, DW, BY, END};
MsgFieldDef R_STATUS_FINALIZE[] = {ID(0x22a), DW, END};

// Pairs each schema with the handler that reads the matching struct. Its length goes into
// RECV_COUNT by itself, so a new row needs no separate count.
const MsgRecvDef RECV[] = {
    {R_SET_STATE, RecvSetState},
    {R_REMOVE, RecvRemove},
    {R_COUNTER_COUNTING, RecvCounterCounting},
    {R_COUNTER_SCALING, RecvCounterScaling},
    {R_COUNTER_COUNT, RecvCounterCount},
    {R_COUNTER_PERCENT, RecvCounterPercent},
    {R_CULL_CREATE, RecvCullCreate},
    {R_CULL_UPDATE, RecvCullUpdate},
    {R_STATUS_CREATE, RecvEventStatusCreate},
    {R_STATUS_ENTRY, RecvEventStatusEntry},
    {R_STATUS_FINALIZE, RecvEventStatusFinalize},
};

// The create function is set before the messages are registered. The null result means there is no
// exit function to run.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_OBJECTIVE_CLIENT, ObjectiveClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_OBJECTIVE_CLIENT, ObjectiveClientContextDestroy);
    ObjectiveClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_OBJECTIVE, "Game.Objective.Client", Startup);

}  // namespace

}  // namespace ObjectiveClient

void* ObjectiveClientContextCreate() {
    // The pointer is turned into IContext* before it becomes void*, so whoever takes it from the
    // slot has to cast it back to IContext* first.
    return static_cast<ObjectiveClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, ObjectiveClient::OBJECTIVE_MEM_CATEGORY, ObjectiveClient::CContext)());
}

void ObjectiveClientContextDestroy(void* context) {
    // Retraces the casts of the create function in reverse. Going from void* straight to CContext*
    // would give a wrong address if IContext did not lie at the start of the object.
    MemDelete(static_cast<ObjectiveClient::CContext*>(static_cast<ObjectiveClient::IContext*>(context)));
}

namespace ObjectiveClient {
namespace {

constexpr uint32_t RECV_COUNT = std::size(RECV) + OBJECTIVE_PROGRESS_RECV_COUNT + OBJECTIVE_AGENT_RECV_COUNT;
// The module's receive definitions as the kinds give them; the channel gets
// them with RecvChecked as every handler.
MsgRecvDef s_kindRecv[RECV_COUNT];

// True when every text of the unpacked message fits a kind's text member.
bool TextsFit(const MsgFieldDef* schema, const uint8_t* msg) {
    // Runs in step with the schema: the message id entry is included, so the offset starts at 0
    // and grows by each field's size in the unpacked struct.
    uint32_t offset = 0;
    for (const MsgFieldDef* def = schema; def->fieldType != MP_END; ++def) {
        if (def->fieldType == MP_STRING) {
            const wchar* text = nullptr;
            // Copied bytewise, as the pointer may lie at an odd offset such as 7.
            memcpy(&text, msg + offset, sizeof text);
            // The length excludes the terminator, so a text of exactly OBJECTIVE_TEXT_WORDS words
            // is already one too long. A null text passes.
            if (text && StrLen(text) >= OBJECTIVE_TEXT_WORDS)
                return false;
        }
        offset += MsgFieldStructBytes(def->fieldType);
    }
    return true;
}

// A message whose text does not fit is logged and dropped, the connection
// kept; the others go to their kind's handler.
int32_t RecvChecked(uintptr_t user, void* msg) {
    // The channel calls this one function for all the module's messages, so the id at the front of
    // the message is what leads back to the real schema and handler.
    uint16_t msgId = 0;
    memcpy(&msgId, msg, sizeof msgId);
    for (const MsgRecvDef& def : s_kindRecv) {
        if (def.defArray[0].param != msgId)
            continue;
        if (TextsFit(def.defArray, static_cast<const uint8_t*>(msg)))
            return def.dispatch(user, msg);
        LogPrintf(LOG_ERROR, "Objective: message 0x%x with a text of more than %u words dropped (text)", msgId,
                  OBJECTIVE_TEXT_WORDS - 1);
        return 1;
    }
    return 1;
}

}  // namespace
}  // namespace ObjectiveClient

void ObjectiveClientRegisterMsgs() {
    using namespace ObjectiveClient;
    // Both startup and other callers may ask for the registration; the flag lets the first call do
    // the work and makes later ones return without effect.
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        uint32_t count = 0;
        for (const MsgRecvDef& def : RECV)
            s_kindRecv[count++] = def;
        // Each call writes behind the entries already there and returns how many it added, so
        // count is both the total and the next free index.
        count += ObjectiveProgressRecvDefs(s_kindRecv + count);
        count += ObjectiveAgentRecvDefs(s_kindRecv + count);
        // A smaller count would leave zeroed entries at the end of s_kindRecv, and RecvChecked
        // reads through the defArray of the entries it passes.
        ASSERTMSG(count == RECV_COUNT, "count == RECV_COUNT");
        // The channel gets the same schemas with RecvChecked in place of the real handlers, which
        // stay in s_kindRecv. The table is static so that it outlives this call, and both are
        // complete before the channel can deliver a message.
        static MsgRecvDef s_recv[RECV_COUNT];
        for (uint32_t i = 0; i < count; ++i)
            s_recv[i] = {s_kindRecv[i].defArray, RecvChecked};
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, count, s_recv);
    });
}
