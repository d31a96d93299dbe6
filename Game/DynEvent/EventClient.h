#pragma once
// Dynamic events: the happenings the server runs, each with a key, coded
// texts, a location, objectives, flags and a state number. The context
// lives in module slot 24 and tells its observers of every change. Client
// thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

#include <vector>

namespace EventClient {

// The state the server gives an event the player takes part in.
constexpr uint32_t EVENT_STATE_ACTIVE = 2;

constexpr uint32_t EVENT_MEM_CATEGORY = 128;

namespace LocationType {
constexpr uint32_t CYLINDER = 0;
constexpr uint32_t POLY = 3;
constexpr uint32_t SPHERE = 4;
constexpr uint32_t NONE = 5;
}  // namespace LocationType

struct LocationCylinder {
    float position[3];
    float values[2];
};
struct LocationSphere {
    float position[3];
    float value;
};
struct LocationPoly {
    std::vector<float> points;  // x, y pairs
    float values[2];
    uint32_t PointCount() const { return static_cast<uint32_t>(points.size() / 2); }
};

class IEvent;

class IEventBroadcastNotify {
public:
    virtual void OnEventStarted(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventAnnouncement(uint32_t eventKey, uint32_t value1, uint32_t value2, uint32_t value3,
                                     uint32_t value4, uint32_t value5) {
        (void)eventKey, (void)value1, (void)value2, (void)value3, (void)value4, (void)value5;
    }
    virtual void OnEventNotice(uint32_t eventKey) { (void)eventKey; }
    // Every event is gone; observers unregister from inside this call.
    virtual void OnEventsReset() {}
    virtual void OnEventStopped(uint32_t eventKey, uint32_t value) { (void)eventKey, (void)value; }
    virtual void OnEventEntered(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventFlag4Set(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventsRefresh() {}
    virtual void OnEventAdded(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventLeft(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventLocationSet(uint32_t eventKey) { (void)eventKey; }
    // Not raised by the module.
    virtual void OnEventReserved12() {}
    virtual void OnEventLocationMoved(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventText3Changed(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventObjectiveAdded(uint32_t eventKey, uint32_t objectiveUniqueId) {
        (void)eventKey, (void)objectiveUniqueId;
    }
    virtual void OnEventObjectiveUpdated(uint32_t eventKey, uint32_t objectiveUniqueId) {
        (void)eventKey, (void)objectiveUniqueId;
    }
    virtual void OnEventNotice2(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventStateChanged(IEvent* event, uint32_t oldState, uint32_t newState) {
        (void)event, (void)oldState, (void)newState;
    }
    virtual void OnDungeonTextChanged() {}

protected:
    ~IEventBroadcastNotify() = default;
};

class IEvent {
public:
    virtual bool IsActive() const = 0;
    // Not a dungeon event, and no tracked event follows it.
    virtual bool IsIndependent() const = 0;
    virtual bool IsDungeonEvent() const = 0;
    virtual bool IsFlagBit2Set() const = 0;
    virtual bool IsFlagBit3Set() const = 0;
    virtual bool IsFlagBit4Set() const = 0;
    virtual bool IsFlagBit5Set() const = 0;
    virtual bool IsFlagBit6Set() const = 0;
    virtual bool IsTracked() const = 0;
    virtual const wchar* GetText2() const = 0;
    virtual const wchar* GetText3() const = 0;
    virtual const wchar* GetNameText() const = 0;
    // The archive file of its icon; 0 none.
    virtual uint32_t GetIconFileId() const = 0;
    virtual uint32_t GetLocationType() const = 0;
    // Each is null unless the location is of its type.
    virtual const LocationCylinder* GetCylinder() const = 0;
    virtual const LocationPoly* GetPoly() const = 0;
    virtual const LocationSphere* GetSphere() const = 0;
    // The objective unique id at index; 0 beyond the count.
    virtual uint32_t GetObjective(uint32_t index) const = 0;
    virtual uint32_t GetObjectiveCount() const = 0;
    virtual uint32_t GetValue1() const = 0;
    virtual uint32_t GetState() const = 0;
    virtual uint32_t GetEventKey() const = 0;

protected:
    ~IEvent() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // The event at index in key order, advancing index; null at the end.
    virtual IEvent* GetNextEvent(uint32_t& index) = 0;
    virtual IEvent* GetEvent(uint32_t eventKey) = 0;
    // The tracked events that follow the key's event, or null.
    virtual const std::vector<IEvent*>* GetDependentEvents(uint32_t eventKey) = 0;
    // Deletes every event and tells OnEventsReset.
    virtual void Reset() = 0;
    virtual void AddNotify(IEventBroadcastNotify* notify) = 0;
    virtual void RemoveNotify(IEventBroadcastNotify* notify) = 0;
    // Tells OnEventStateChanged when the known event's state changes.
    virtual void SetEventState(uint32_t eventKey, uint32_t state) = 0;
    virtual const wchar* GetDungeonText() = 0;
};

// Test seam of EventClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace EventClient

// The event context of the thread's module table (slot 24), or null.
inline EventClient::IContext* EventClientContext() {
    if (EventClient::s_contextOverride)
        return EventClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<EventClient::IContext*>(prop->slot[PROP_SLOT_EVENT_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void EventClientContextSet(EventClient::IContext* context) {
    EventClient::s_contextOverride = context;
}

void* EventClientContextCreate();
void EventClientContextDestroy(void* context);
