#pragma once
// The dynamic events as the tracker reads them: the events the server
// reports, each with its flags, name, objectives and state, and the
// listeners told of every change. Until the event module is built the
// built-in context knows no event.

#include "Core/Basics/Types.h"

namespace EventClient {

constexpr uint32_t EVENT_STATE_ACTIVE = 2;

class IEvent {
public:
    virtual bool IsFlagBit0() const = 0;
    // Flag bit 1 is clear and the module keeps no record for the key.
    virtual bool IsShownInSecondList() const = 0;
    // Flag bit 1: an event of the dungeon panel.
    virtual bool IsDungeonEvent() const = 0;
    virtual bool IsFlagBit2() const = 0;
    virtual bool IsFlagBit3() const = 0;
    virtual bool IsFlagBit4() const = 0;
    virtual bool IsFlagBit5() const = 0;
    virtual bool IsFlagBit6() const = 0;
    // Flag bit 7: an event of the first list.
    virtual bool IsShownInFirstList() const = 0;
    virtual void Slot9() const {}
    virtual const wchar* GetDescription() const = 0;
    virtual const wchar* GetName() const = 0;
    // The archive file of its icon; 0 none.
    virtual uint32_t GetIconFileId() const = 0;
    virtual void Slot13() const {}
    virtual void Slot14() const {}
    virtual void Slot15() const {}
    virtual void Slot16() const {}
    virtual uint32_t GetObjectiveId(uint32_t index) const = 0;
    virtual uint32_t GetObjectiveCount() const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetState() const = 0;
    virtual uint32_t GetKey() const = 0;

protected:
    ~IEvent() = default;
};

// The event module's listeners; every operation has an empty default.
class IEventBroadcastNotify {
public:
    virtual void OnEventSlot0(uint32_t eventKey) { (void)eventKey; }
    // The player's result of an event: reward values a and c, coins b,
    // participation level d (0 .. 3), success e.
    virtual void OnEventResult(uint32_t eventKey, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
        (void)eventKey, (void)a, (void)b, (void)c, (void)d, (void)e;
    }
    virtual void OnEventSlot2(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventModuleDestroyed() {}
    virtual void OnEventRemoved(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventJoined(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventSlot6(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventSlot7() {}
    virtual void OnEventSlot8() {}
    virtual void OnEventLeft(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventSlot10(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventSlot11() {}
    virtual void OnEventSlot12() {}
    virtual void OnEventDescriptionChanged(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventSlot14() {}
    virtual void OnEventSlot15() {}
    virtual void OnEventSlot16(uint32_t eventKey) { (void)eventKey; }
    virtual void OnEventStateChanged(IEvent* event, uint32_t previousState, uint32_t newState) {
        (void)event, (void)previousState, (void)newState;
    }
    virtual void OnDungeonTitleChanged() {}

protected:
    ~IEventBroadcastNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // The event after previous (null: the first), or null.
    virtual IEvent* GetNextEvent(IEvent* previous) = 0;
    virtual IEvent* FindEvent(uint32_t eventKey) = 0;
    // The words of the record kept for a key, or null.
    virtual const uint32_t* FindRecord(uint32_t eventKey) = 0;
    virtual void Slot3() {}
    virtual void AddNotify(IEventBroadcastNotify* notify) = 0;
    virtual void RemoveNotify(IEventBroadcastNotify* notify) = 0;
    virtual void Slot6() {}
    // The title of the dungeon panel.
    virtual const wchar* GetDungeonTitle() = 0;
};

}  // namespace EventClient

EventClient::IContext* EventClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void EventClientContextSet(EventClient::IContext* context);
