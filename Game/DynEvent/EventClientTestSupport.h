/*
 * Offers two ways to test code that asks EventClientContext for its events. CSlots puts the real
 * context into the module table and takes it out again, while CContext installs itself as the
 * override and serves CEvent objects whose fields the test writes. With the second, nothing is
 * announced by itself: the test changes a field and then calls Tell with the matching
 * notification.
 */
#pragma once
// Test helpers of the event module: the real context in the module slot
// with the objective context beside it, and stand-ins for widget tests:
// events whose values the test sets and a context that lists them and
// tells its listeners what the test reports.

#include "Game/DynEvent/EvtCliContext.h"
#include "Game/DynEvent/EvtCliMsgs.h"
#include "Game/Objective/ObjectiveTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace EventTest {

// The thread's module table with the event and objective contexts in their
// slots and both modules' messages registered.
class CSlots {
public:
    // m_objectives is constructed before this body runs, so the objective side is in place first.
    // A context already in the slot is used as it is, and the destructor destroys that one too.
    CSlots() {
        EvtCliRegisterMsgs();
        void*& slot = PropContextGet()->slot[PROP_SLOT_EVENT_CLIENT];
        if (!slot)
            slot = EventClientContextCreate();
    }
    // The slot must still hold a context here. It stays reachable during Reset and is cleared
    // before the context is destroyed, so a lookup through the slot then gets null instead of a
    // dying object. m_objectives goes after this body.
    ~CSlots() {
        void*& slot = PropContextGet()->slot[PROP_SLOT_EVENT_CLIENT];
        // Events leave their objectives before the objectives go.
        static_cast<EventClient::CContext*>(static_cast<EventClient::IContext*>(slot))->Reset();
        void* context = slot;
        slot = nullptr;
        EventClientContextDestroy(context);
    }
    CSlots(const CSlots&) = delete;
    CSlots& operator=(const CSlots&) = delete;

    // Goes through EventClientContext, so the result is null while the test's own CContext is
    // installed as the override: that is not an EventClient::CContext.
    EventClient::CContext* Events() const { return dynamic_cast<EventClient::CContext*>(EventClientContext()); }
    ObjectiveClient::CContext* Objectives() const { return m_objectives.Get(); }

private:
    ObjectiveTest::CSlot m_objectives;
};

class CEvent final : public EventClient::IEvent {
public:
    explicit CEvent(uint32_t eventKey) : key(eventKey) {}
    bool IsActive() const override { return active; }
    bool IsIndependent() const override { return independent; }
    bool IsDungeonEvent() const override { return dungeon; }
    bool IsFlagBit2Set() const override { return flag2; }
    bool IsFlagBit3Set() const override { return flag3; }
    bool IsFlagBit4Set() const override { return flag4; }
    bool IsFlagBit5Set() const override { return false; }
    bool IsFlagBit6Set() const override { return flag6; }
    bool IsTracked() const override { return tracked; }
    // The text getters point into the event's own strings, so a pointer is good only until the
    // test changes that string or the event goes.
    const wchar* GetText2() const override { return text2.c_str(); }
    const wchar* GetText3() const override { return text3.c_str(); }
    const wchar* GetNameText() const override { return name.c_str(); }
    uint32_t GetIconFileId() const override { return 0; }
    uint32_t GetLocationType() const override { return EventClient::LocationType::NONE; }
    const EventClient::LocationCylinder* GetCylinder() const override { return nullptr; }
    const EventClient::LocationPoly* GetPoly() const override { return nullptr; }
    const EventClient::LocationSphere* GetSphere() const override { return nullptr; }
    uint32_t GetObjective(uint32_t index) const override { return objectives.at(index); }
    uint32_t GetObjectiveCount() const override { return static_cast<uint32_t>(objectives.size()); }
    uint32_t GetValue1() const override { return level; }
    uint32_t GetState() const override { return state; }
    uint32_t GetEventKey() const override { return key; }

    uint32_t key;
    bool active = true, independent = true, dungeon = false, tracked = false, flag2 = false, flag3 = false, flag4 = false,
         flag6 = false;
    std::u16string name = u"event", text2, text3;
    std::vector<uint32_t> objectives;
    uint32_t level = 1, state = EventClient::EVENT_STATE_ACTIVE;
};

// Installs itself for its whole lifetime. The destructor sets the override to null and does not
// bring back an earlier one, so use one at a time.
class CContext final : public EventClient::IContext {
public:
    CContext() { EventClientContextSet(this); }
    ~CContext() override { EventClientContextSet(nullptr); }
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // Start with index 0. Events come in the order they were added; past the last one the result
    // is null and index stays put.
    EventClient::IEvent* GetNextEvent(uint32_t& index) override {
        return index < events.size() ? events[index++].get() : nullptr;
    }
    EventClient::IEvent* GetEvent(uint32_t eventKey) override {
        for (const std::unique_ptr<CEvent>& e : events)
            if (e->key == eventKey)
                return e.get();
        return nullptr;
    }
    const std::vector<EventClient::IEvent*>* GetDependentEvents(uint32_t) override { return nullptr; }
    void Reset() override {}
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override { listeners.push_back(notify); }
    // Removes every entry of this listener, so one call undoes repeated adds.
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override { std::erase(listeners, notify); }
    void SetEventState(uint32_t, uint32_t) override {}
    const wchar* GetDungeonText() override { return dungeonText.c_str(); }

    // The reference stays valid as more events are added, because the vector moves only the owning
    // pointers. Keys are not checked for duplicates; GetEvent returns the first match.
    CEvent& Add(uint32_t key) {
        events.push_back(std::make_unique<CEvent>(key));
        return *events.back();
    }
    template <typename F>
    void Tell(F&& f) {
        // Walks a copy, so a listener may unregister from inside its call. One that another
        // listener removes in the same round is still called, and so must still be alive.
        for (EventClient::IEventBroadcastNotify* listener : std::vector(listeners))
            f(listener);
    }

    std::vector<std::unique_ptr<CEvent>> events;
    std::vector<EventClient::IEventBroadcastNotify*> listeners;
    std::u16string dungeonText = u"dungeon";
};

}  // namespace EventTest
