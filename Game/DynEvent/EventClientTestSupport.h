#pragma once
// Test stand-ins of the event module: events whose values the test sets and
// a context that lists them and tells its listeners what the test reports.

#include "Game/DynEvent/EventClient.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace EventTest {

class CEvent final : public EventClient::IEvent {
public:
    explicit CEvent(uint32_t eventKey) : key(eventKey) {}
    bool IsFlagBit0() const override { return flag0; }
    bool IsShownInSecondList() const override { return second; }
    bool IsDungeonEvent() const override { return dungeon; }
    bool IsFlagBit2() const override { return false; }
    bool IsFlagBit3() const override { return flag3; }
    bool IsFlagBit4() const override { return flag4; }
    bool IsFlagBit5() const override { return false; }
    bool IsFlagBit6() const override { return flag6; }
    bool IsShownInFirstList() const override { return first; }
    const wchar* GetDescription() const override { return description.c_str(); }
    const wchar* GetName() const override { return name.c_str(); }
    uint32_t GetIconFileId() const override { return 0; }
    uint32_t GetObjectiveId(uint32_t index) const override { return objectives.at(index); }
    uint32_t GetObjectiveCount() const override { return static_cast<uint32_t>(objectives.size()); }
    uint32_t GetLevel() const override { return level; }
    uint32_t GetState() const override { return state; }
    uint32_t GetKey() const override { return key; }

    uint32_t key;
    bool flag0 = true, second = true, dungeon = false, first = false, flag3 = false, flag4 = false, flag6 = false;
    std::u16string name = u"event", description;
    std::vector<uint32_t> objectives;
    uint32_t level = 1, state = EventClient::EVENT_STATE_ACTIVE;
};

class CContext final : public EventClient::IContext {
public:
    CContext() { EventClientContextSet(this); }
    ~CContext() override { EventClientContextSet(nullptr); }
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    EventClient::IEvent* GetNextEvent(EventClient::IEvent* previous) override {
        auto it = events.begin();
        if (previous)
            it = std::find_if(events.begin(), events.end(),
                              [previous](const std::unique_ptr<CEvent>& e) { return e.get() == previous; }) +
                 1;
        return it < events.end() ? it->get() : nullptr;
    }
    EventClient::IEvent* FindEvent(uint32_t eventKey) override {
        for (const std::unique_ptr<CEvent>& e : events)
            if (e->key == eventKey)
                return e.get();
        return nullptr;
    }
    const uint32_t* FindRecord(uint32_t) override { return nullptr; }
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override { std::erase(listeners, notify); }
    const wchar* GetDungeonTitle() override { return u"dungeon"; }

    CEvent& Add(uint32_t key) {
        events.push_back(std::make_unique<CEvent>(key));
        return *events.back();
    }
    template <typename F>
    void Tell(F&& f) {
        for (EventClient::IEventBroadcastNotify* listener : std::vector(listeners))
            f(listener);
    }

    std::vector<std::unique_ptr<CEvent>> events;
    std::vector<EventClient::IEventBroadcastNotify*> listeners;
};

}  // namespace EventTest
