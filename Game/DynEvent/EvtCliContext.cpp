/*
 * Keeps the client's list of dynamic events and applies one operation at a time to it, for example
 * start, stop, enter or location set. CContext owns the events, sorted by key, so a lookup is a
 * binary search. An operation finds its event, changes it first and notifies the registered
 * observers afterwards, so an observer that reads the event sees the new values. Events in turn
 * observe their objectives and pass updates on through the context. Resetting drops the events
 * before observers are told, and each observer is expected to unregister during that callback. At
 * startup the module registers its create and destroy functions and its message handlers.
 */
#include "Game/DynEvent/EvtCliContext.h"

#include "Game/DynEvent/EvtCliMsgs.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>

namespace EventClient {

// The bit positions differ on the two sides, so each bit is translated by itself and the rest are
// ignored. For example 0x35 has bits 0, 2, 4 and 5 set and becomes DUNGEON | BIT5 | BIT6 |
// TRACKED, which is 0x02 + 0x20 + 0x40 + 0x80 = 0xE2.
uint32_t EventFlagsFromCreateFlags(uint32_t createFlags) {
    uint32_t flags = 0;
    if (createFlags & (1u << 0))
        flags |= EVENT_FLAG_DUNGEON;
    if (createFlags & (1u << 2))
        flags |= EVENT_FLAG_BIT5;
    if (createFlags & (1u << 4))
        flags |= EVENT_FLAG_BIT6;
    if (createFlags & (1u << 5))
        flags |= EVENT_FLAG_TRACKED;
    return flags;
}

// ---------------------------------------------------------------------------
// CEvent

CEvent::CEvent(CContext* context, uint32_t eventKey, const wchar* nameText, const wchar* text2, uint32_t value1,
               uint32_t createFlags, uint32_t iconFileId)
    : m_context(context),
      m_nameText(nameText ? nameText : u""),
      m_text2(text2 ? text2 : u""),
      m_flags(EventFlagsFromCreateFlags(createFlags)),
      m_iconFileId(iconFileId),
      m_value1(value1),
      m_eventKey(eventKey) {}

// The objectives hold a raw pointer to this event, so it must unregister from those it still
// follows. Objectives that went earlier were taken out by OnObjectiveDestroyed and are not touched
// here.
CEvent::~CEvent() {
    for (ObjectiveClient::IObjective* objective : m_observed)
        objective->RemoveNotify(this);
}

// An event stops being independent once RecordDependents has filed another event under its key, so
// the answer can change during the event's life.
bool CEvent::IsIndependent() const {
    return !IsDungeonEvent() && !m_context->GetDependentEvents(m_eventKey);
}

// Called while the objective is still usable. Taking it out of m_observed keeps the destructor
// from calling RemoveNotify on freed memory later.
void CEvent::OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) {
    // The id stays in the list; the objective is no longer followed.
    auto it = std::find(m_observed.begin(), m_observed.end(), objective);
    if (it == m_observed.end())
        return;
    m_observed.erase(it);
    objective->RemoveNotify(this);
}

// Each event following the objective relays the update under its own key, so an objective shared
// by two events is reported twice, once per event.
void CEvent::OnObjectiveUpdated(ObjectiveClient::IObjective* objective) {
    m_context->Tell(&IEventBroadcastNotify::OnEventObjectiveUpdated, m_eventKey, objective->GetUniqueId());
}

// The new state is stored before the observers are told, and the old one travels as an argument
// because the event no longer holds it. Setting the present state again is silent.
void CEvent::SetState(uint32_t state) {
    if (state == m_state)
        return;
    const uint32_t old = m_state;
    m_state = state;
    m_context->Tell(&IEventBroadcastNotify::OnEventStateChanged, static_cast<IEvent*>(this), old, state);
}

void CEvent::SetCylinder(const float position[3], float value0, float value1) {
    m_cylinder = std::make_unique<LocationCylinder>();
    memcpy(m_cylinder->position, position, sizeof(m_cylinder->position));
    m_cylinder->values[0] = value0;
    m_cylinder->values[1] = value1;
    m_locationType = LocationType::CYLINDER;
}

void CEvent::SetSphere(const float position[3], float value) {
    m_sphere = std::make_unique<LocationSphere>();
    memcpy(m_sphere->position, position, sizeof(m_sphere->position));
    m_sphere->value = value;
    m_locationType = LocationType::SPHERE;
}

// SetPolygon hands over the buffer that held the pending points, which may have room for far more
// than the polygon kept. shrink_to_fit asks for that spare room back, as the points stay for the
// event's life.
void CEvent::SetPoly(std::vector<float> points, const float values[2]) {
    m_poly = std::make_unique<LocationPoly>();
    m_poly->points = std::move(points);
    m_poly->points.shrink_to_fit();
    m_poly->values[0] = values[0];
    m_poly->values[1] = values[1];
    m_locationType = LocationType::POLY;
}

// The pointers tell the shape apart, which works because CheckNoLocation lets an event have just
// one. For a polygon neither branch is taken.
void CEvent::MoveLocation(const float position[3]) {
    if (m_cylinder)
        memcpy(m_cylinder->position, position, sizeof(m_cylinder->position));
    else if (m_sphere)
        memcpy(m_sphere->position, position, sizeof(m_sphere->position));
}

// The id list keeps duplicates and the order of arrival, while m_observed holds an objective once.
// A second AddNotify would register the same observer twice with one objective.
void CEvent::AddObjective(uint32_t uniqueId, ObjectiveClient::IObjective* objective) {
    m_objectiveArray.push_back(uniqueId);
    if (std::find(m_observed.begin(), m_observed.end(), objective) != m_observed.end())
        return;
    m_observed.push_back(objective);
    objective->AddNotify(this);
}

// ---------------------------------------------------------------------------
// CContext

CContext::CContext() = default;

CContext::~CContext() {
    // A module table that ends without a game reset: observers still hear
    // that the events are gone, so that none keeps the context.
    if (!m_events.empty() || !m_notifyList.IsEmpty())
        Reset();
}

// Needs m_events sorted by key in unsigned order, which AddEvent keeps. lower_bound gives the
// first key not below the one sought, so the equality test is what rules out a neighbour: with
// keys 2 and 5, a search for 3 lands on 5 and yields null.
CEvent* CContext::Find(uint32_t eventKey) const {
    auto it = std::lower_bound(m_events.begin(), m_events.end(), eventKey,
                               [](const auto& entry, uint32_t key) { return entry.second < key; });
    return it != m_events.end() && it->second == eventKey ? it->first.get() : nullptr;
}

CEvent* CContext::Require(uint32_t eventKey, const char* what) const {
    CEvent* event = Find(eventKey);
    if (!event)
        LogPrintf(LOG_ERROR, "Event: %s for unknown event %u dropped (eventKey)", what, eventKey);
    return event;
}

// Keeps the rule that a location is set once. A second one of whatever shape is refused, and the
// first stays.
bool CContext::CheckNoLocation(CEvent* event, const char* what) const {
    if (!event->HasLocation())
        return true;
    LogPrintf(LOG_ERROR, "Event: %s for event %u, which has a location, dropped (!m_locationPtr)", what,
              event->GetEventKey());
    return false;
}

// The caller starts with index 0 and passes the same variable until null comes back. The index is
// a position and not a key, so adding an event during the walk can shift the ones still to come.
IEvent* CContext::GetNextEvent(uint32_t& index) {
    if (index >= m_events.size())
        return nullptr;
    return m_events[index++].first.get();
}

// Null means that no list was recorded for the key. The pointer leads into m_dependents, so a
// later RecordDependents or Reset can invalidate it.
const std::vector<IEvent*>* CContext::GetDependentEvents(uint32_t eventKey) {
    auto it = std::lower_bound(m_dependents.begin(), m_dependents.end(), eventKey,
                               [](const auto& entry, uint32_t key) { return entry.first < key; });
    return it != m_dependents.end() && it->first == eventKey ? &it->second : nullptr;
}

// The order matters. The dependents lists hold raw event pointers and go before the events they
// point to, and the events' destructors then unregister from their objectives. Observers are told
// last, when the module is already empty.
void CContext::Reset() {
    m_pendingPoints.clear();
    m_dependents.clear();
    m_events.clear();
    m_notifyList.ForEach(&IEventBroadcastNotify::OnEventsReset);
    if (!m_notifyList.IsEmpty()) {
        LogPrintf(LOG_ERROR, "Event: observers stayed after the reset and are forgotten (!m_notifyList.Front())");
        while (!m_notifyList.IsEmpty()) {
            // A forgotten observer gets no more notifications. Its pointer is kept only for
            // comparison, so that its own later RemoveNotify is accepted.
            m_forgotten.push_back(m_notifyList.Get(m_notifyList.Head()));
            m_notifyList.Erase(m_notifyList.Head());
        }
    }
}

void CContext::AddNotify(IEventBroadcastNotify* notify) {
    ASSERTMSG(!m_notifyList.Find(notify).IsValid(), "!iterator.IsValid()");
    // An observer that comes back is registered again, so it must lose its forgotten mark.
    // Otherwise a surplus RemoveNotify would pass quietly instead of reaching the assertion.
    std::erase(m_forgotten, notify);
    m_notifyList.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IEventBroadcastNotify* notify) {
    TagListIterator iterator = m_notifyList.Find(notify);
    // One the reset forgot still thinks it is registered.
    if (!iterator.IsValid() && std::erase(m_forgotten, notify))
        return;
    ASSERTMSG(iterator.IsValid(), "iterator.IsValid()");
    m_notifyList.Erase(iterator);
}

void CContext::SetEventState(uint32_t eventKey, uint32_t state) {
    if (CEvent* event = Find(eventKey))
        event->SetState(state);
}

// A new event goes in at the lower_bound position, which keeps the keys sorted for Find. A
// duplicate key leaves the first event as it was. Observers are told after the insertion, so they
// can already look the event up.
bool CContext::AddEvent(uint32_t eventKey, const wchar* nameText, const wchar* text2, uint32_t value1,
                        uint32_t createFlags, uint32_t iconFileId) {
    auto it = std::lower_bound(m_events.begin(), m_events.end(), eventKey,
                               [](const auto& entry, uint32_t key) { return entry.second < key; });
    if (it != m_events.end() && it->second == eventKey) {
        LogPrintf(LOG_ERROR,
                  "Event: second create of event %u dropped (This is probably because there is an event added "
                  "multiple times to an event group.)",
                  eventKey);
        return false;
    }
    m_events.emplace(it, std::make_unique<CEvent>(this, eventKey, nameText, text2, value1, createFlags, iconFileId),
                     eventKey);
    Tell(&IEventBroadcastNotify::OnEventAdded, eventKey);
    return true;
}

// The return to state 0 is silent; OnEventStarted stands for it. Objectives that can no longer be
// resolved are skipped, since ids stay listed after an objective is gone, and the start still
// counts.
bool CContext::StartEvent(uint32_t eventKey, uint32_t scale) {
    CEvent* event = Require(eventKey, "start");
    if (!event)
        return false;
    event->SetFlagBits(EVENT_FLAG_ACTIVE);
    event->SetStateSilently(0);
    ObjectiveClient::IContext* objectives = ObjectiveClientContext();
    for (uint32_t i = 0; i < event->GetObjectiveCount(); ++i) {
        ObjectiveClient::IObjective* objective = objectives ? objectives->GetObjective(event->GetObjective(i)) : nullptr;
        if (!objective)
            continue;
        // The scale is handed over after the reset, so whatever the reset does to the objective
        // cannot undo it.
        objective->Reset();
        objective->SetScale(scale);
    }
    Tell(&IEventBroadcastNotify::OnEventStarted, eventKey);
    return true;
}

bool CContext::Announce(uint32_t eventKey, const uint32_t values[5]) {
    if (!Require(eventKey, "announcement"))
        return false;
    Tell(&IEventBroadcastNotify::OnEventAnnouncement, eventKey, values[0], values[1], values[2], values[3], values[4]);
    return true;
}

bool CContext::Notice(uint32_t eventKey) {
    if (!Require(eventKey, "notice"))
        return false;
    Tell(&IEventBroadcastNotify::OnEventNotice, eventKey);
    return true;
}

// Leaves the state alone, so an event stopped in state 2 still reports 2 until it is started again
// or its state is set.
bool CContext::StopEvent(uint32_t eventKey, uint32_t value) {
    CEvent* event = Require(eventKey, "stop");
    if (!event)
        return false;
    event->ClearFlagBits(EVENT_FLAG_ACTIVE | EVENT_FLAG_BIT3);
    Tell(&IEventBroadcastNotify::OnEventStopped, eventKey, value);
    return true;
}

// Observers get OnEventStateChanged first, if the state moved, and then OnEventEntered. A repeated
// entry sends only the second.
bool CContext::EnterEvent(uint32_t eventKey) {
    CEvent* event = Require(eventKey, "entry");
    if (!event)
        return false;
    event->SetFlagBits(EVENT_FLAG_BIT3);
    event->SetState(EVENT_STATE_ACTIVE);
    Tell(&IEventBroadcastNotify::OnEventEntered, eventKey);
    return true;
}

bool CContext::LeaveEvent(uint32_t eventKey) {
    CEvent* event = Require(eventKey, "leave");
    if (!event)
        return false;
    event->ClearFlagBits(EVENT_FLAG_BIT3);
    event->SetState(0);
    Tell(&IEventBroadcastNotify::OnEventLeft, eventKey);
    return true;
}

// Only setting the bit is announced, and it is announced again when the bit was set already.
// Clearing it is silent.
bool CContext::SetFlag4(uint32_t eventKey, bool set) {
    CEvent* event = Require(eventKey, set ? "flag set" : "flag clear");
    if (!event)
        return false;
    if (!set) {
        event->ClearFlagBits(EVENT_FLAG_BIT4);
        return true;
    }
    event->SetFlagBits(EVENT_FLAG_BIT4);
    Tell(&IEventBroadcastNotify::OnEventFlag4Set, eventKey);
    return true;
}

void CContext::Refresh() {
    m_notifyList.ForEach(&IEventBroadcastNotify::OnEventsRefresh);
}

// Files this event under each key named by its event-status objectives. An unknown or untracked
// event is no failure and returns true. Calling it twice for one event lists the event twice,
// because entries are appended without a check.
bool CContext::RecordDependents(uint32_t eventKey) {
    CEvent* event = Find(eventKey);
    if (!event || !event->IsTracked())
        return true;
    ObjectiveClient::IContext* objectives = ObjectiveClientContext();
    // Check every objective first, so that a bad one records nothing.
    std::vector<const ObjectiveClient::IObjectiveEventStatus*> statuses;
    for (uint32_t i = 0; i < event->GetObjectiveCount(); ++i) {
        ObjectiveClient::IObjective* objective = objectives ? objectives->GetObjective(event->GetObjective(i)) : nullptr;
        if (!objective) {
            LogPrintf(LOG_ERROR, "Event: dependents of event %u name unknown objective %u; dropped (objective)",
                      eventKey, event->GetObjective(i));
            return false;
        }
        if (objective->GetType() == ObjectiveClient::OBJECTIVE_TYPE_EVENT_STATUS)
            if (const ObjectiveClient::IObjectiveEventStatus* status = objective->GetEventStatus())
                statuses.push_back(status);
    }
    for (const ObjectiveClient::IObjectiveEventStatus* status : statuses) {
        for (uint32_t k = 0; k < status->GetEntryCount(); ++k) {
            const uint32_t key = status->GetEntryKey(k);
            auto it = std::lower_bound(m_dependents.begin(), m_dependents.end(), key,
                                       [](const auto& entry, uint32_t value) { return entry.first < value; });
            // Inserting at the lower_bound position keeps the table sorted for GetDependentEvents.
            // Keys 30 and then 10 end up as 10, 30. The iterator is taken anew from emplace, since
            // the insertion may move the storage.
            if (it == m_dependents.end() || it->first != key)
                it = m_dependents.emplace(it, key, std::vector<IEvent*>());
            it->second.push_back(event);
        }
    }
    return true;
}

bool CContext::SetCylinder(uint32_t eventKey, const float position[3], float value0, float value1) {
    CEvent* event = Require(eventKey, "cylinder location");
    if (!event || !CheckNoLocation(event, "cylinder location"))
        return false;
    event->SetCylinder(position, value0, value1);
    Tell(&IEventBroadcastNotify::OnEventLocationSet, eventKey);
    return true;
}

// Unlike the cylinder, a sphere is set without a notification.
bool CContext::SetSphere(uint32_t eventKey, const float position[3], float value) {
    CEvent* event = Require(eventKey, "sphere location");
    if (!event || !CheckNoLocation(event, "sphere location"))
        return false;
    event->SetSphere(position, value);
    return true;
}

// A polygon passes the location check, so observers hear of its move although its points stay
// where they were.
bool CContext::MoveLocation(uint32_t eventKey, const float position[3]) {
    CEvent* event = Require(eventKey, "location move");
    if (!event)
        return false;
    if (!event->HasLocation()) {
        LogPrintf(LOG_ERROR,
                  "Event: move of event %u without a location dropped (No valid case for switch variable "
                  "'m_locationType')",
                  eventKey);
        return false;
    }
    event->MoveLocation(position);
    Tell(&IEventBroadcastNotify::OnEventLocationMoved, eventKey);
    return true;
}

bool CContext::AddPendingPoints(const float points[8]) {
    // The vector holds two floats per point. With 4092 points waiting, 4092 + 4 = 4096 still fits;
    // with 4096 the next four are refused as a group and the waiting ones are kept.
    if (m_pendingPoints.size() / 2 + 4 > EVENT_PENDING_POINTS_MAX) {
        LogPrintf(LOG_ERROR, "Event: more than %u polygon points pending; four points dropped",
                  EVENT_PENDING_POINTS_MAX);
        return false;
    }
    m_pendingPoints.insert(m_pendingPoints.end(), points, points + 8);
    return true;
}

bool CContext::SetPolygon(uint32_t eventKey, const float values[2], uint32_t pointCount) {
    std::vector<float> pending;
    // The points are taken before the event is checked, so a refused polygon uses them up too and
    // they cannot leak into the next one.
    pending.swap(m_pendingPoints);
    CEvent* event = Require(eventKey, "polygon location");
    if (!event || !CheckNoLocation(event, "polygon location"))
        return false;
    const uint32_t have = static_cast<uint32_t>(pending.size() / 2);
    if (pointCount > have) {
        LogPrintf(LOG_ERROR, "Event: polygon of event %u asks for %u points where %u arrived; it takes those", eventKey,
                  pointCount, have);
        pointCount = have;
    }
    // The count was cut to what arrived, so this can only shorten the list. With 12 points pending
    // and 10 asked for, 24 floats become 20; a count of 0 leaves an empty polygon.
    pending.resize(static_cast<size_t>(pointCount) * 2);
    event->SetPoly(std::move(pending), values);
    return true;
}

bool CContext::SetText3(uint32_t eventKey, const wchar* text) {
    CEvent* event = Require(eventKey, "third text");
    if (!event)
        return false;
    event->SetText3(text);
    Tell(&IEventBroadcastNotify::OnEventText3Changed, eventKey);
    return true;
}

// Event and objective must both be known before anything is stored. Observers are told for each
// accepted message, even when the id was in the list already.
bool CContext::AddObjective(uint32_t eventKey, uint32_t objectiveUniqueId) {
    CEvent* event = Require(eventKey, "objective");
    if (!event)
        return false;
    ObjectiveClient::IContext* objectives = ObjectiveClientContext();
    ObjectiveClient::IObjective* objective = objectives ? objectives->GetObjective(objectiveUniqueId) : nullptr;
    if (!objective) {
        LogPrintf(LOG_ERROR, "Event: event %u names unknown objective %u; dropped (objective)", eventKey,
                  objectiveUniqueId);
        return false;
    }
    event->AddObjective(objectiveUniqueId, objective);
    Tell(&IEventBroadcastNotify::OnEventObjectiveAdded, eventKey, objectiveUniqueId);
    return true;
}

// Moves the event to EVENT_STATE_ACTIVE before the notice, so a state change, if there is one, is
// heard first.
bool CContext::Notice2(uint32_t eventKey) {
    if (!Require(eventKey, "second notice"))
        return false;
    SetEventState(eventKey, EVENT_STATE_ACTIVE);
    Tell(&IEventBroadcastNotify::OnEventNotice2, eventKey);
    return true;
}

void CContext::SetDungeonText(const wchar* text) {
    m_dungeonText = text ? text : u"";
    for (auto& entry : m_events) {
        CEvent* event = entry.first.get();
        // Active dungeon events are passed over, so the bit marks just those that are not running
        // when the text arrives.
        if (event->IsDungeonEvent() && !event->IsActive())
            event->SetFlagBits(EVENT_FLAG_BIT2);
    }
    m_notifyList.ForEach(&IEventBroadcastNotify::OnDungeonTextChanged);
}

namespace {

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_EVENT_CLIENT, EventClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_EVENT_CLIENT, EventClientContextDestroy);
    EvtCliRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_EVENT, "Game.Event.Client", Startup);

}  // namespace

}  // namespace EventClient

void* EventClientContextCreate() {
    // The pointer leaves as void* made from IContext*, so whoever receives it must cast back to
    // IContext* before going on to CContext*, as the destroy function does.
    return static_cast<EventClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, EventClient::EVENT_MEM_CATEGORY, EventClient::CContext)());
}

void EventClientContextDestroy(void* context) {
    // Modules destroyed after this one find no context.
    if (PropContext* prop = PropContextGet(); prop && prop->slot[PROP_SLOT_EVENT_CLIENT] == context)
        prop->slot[PROP_SLOT_EVENT_CLIENT] = nullptr;
    MemDelete(static_cast<EventClient::CContext*>(static_cast<EventClient::IContext*>(context)));
}
