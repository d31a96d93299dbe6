/*
 * Keeps the event context in a file-local slot, with CNoEvents named as the slot's built-in type.
 * That class answers each lookup with null and ignores observers.
 */
#include "Game/DynEvent/EventClient.h"

#include "Core/Common/ContextSlot.h"

namespace {

// The built-in context: no event is known.
class CNoEvents final : public EventClient::IContext {
public:
    // Ends a walk over the events at once, whatever previous is.
    EventClient::IEvent* GetNextEvent(EventClient::IEvent* previous) override {
        (void)previous;
        return nullptr;
    }
    EventClient::IEvent* FindEvent(uint32_t eventKey) override {
        (void)eventKey;
        return nullptr;
    }
    const uint32_t* FindRecord(uint32_t eventKey) override {
        (void)eventKey;
        return nullptr;
    }
    void AddNotify(EventClient::IEventBroadcastNotify* notify) override { (void)notify; }
    void RemoveNotify(EventClient::IEventBroadcastNotify* notify) override { (void)notify; }
    // Gives an empty string, not null, so the result can be read as text without a check.
    const wchar* GetDungeonTitle() override { return u""; }
};

TContextSlot<EventClient::IContext, CNoEvents> s_slot;

}  // namespace

EventClient::IContext* EventClientContext() {
    return s_slot.Get();
}

void EventClientContextSet(EventClient::IContext* context) {
    s_slot.Set(context);
}
