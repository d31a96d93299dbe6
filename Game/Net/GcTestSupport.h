/*
 * Gives a test its own event context and keeps a copy of the application messages that arrive in
 * it. CEventScope makes the context current and registers RecordMessage, which appends to the list
 * behind Posted; FindPosted and CountPosted read that list. Nothing runs in the background here: a
 * test calls Pump or PumpUntil to have events handled. The list is shared by the whole test
 * program and cleared at both ends of a scope, so scopes must not overlap.
 */
#pragma once
// Test helpers of the game-client connection layer: an event context on the
// test's thread whose application events are recorded, and pumping with a
// time limit.

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Game/Net/GcApi.h"
#include "Services/TimeEvent/TimeEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace GcTest {

struct PostedEvent {
    uint32_t code;
    uint32_t word;
    std::vector<uint8_t> data;

    // T must be trivially copyable. A payload shorter than T leaves the rest zero and a longer one
    // is cut: 4 bytes read as an 8-byte struct leave its last 4 bytes zero.
    template <typename T>
    T As() const {
        T value;
        memset(&value, 0, sizeof(value));
        memcpy(&value, data.data(), data.size() < sizeof(T) ? data.size() : sizeof(T));
        return value;
    }
};

inline std::vector<PostedEvent>& Posted() {
    static std::vector<PostedEvent> s_posted;
    return s_posted;
}

inline void RecordMessage(const EventInfo* info, const void* data) {
    if (info->bytes < sizeof(EventMessageHead))
        return;
    const EventMessageHead* head = static_cast<const EventMessageHead*>(data);
    const uint8_t* payload = static_cast<const uint8_t*>(data) + sizeof(EventMessageHead);
    Posted().push_back(PostedEvent{head->code, head->word, std::vector<uint8_t>(payload, payload + head->bytes)});
}

// An event context for the test's thread; application events below code 4
// and above 9 are recorded.
class CEventScope {
public:
    CEventScope() {
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
        EventResetForTest();
        // Kept so that the destructor can make the test's earlier context current again.
        m_previous = PropContextGet();
        m_context = EventContextCreate(nullptr, 0, nullptr);
        PropContextSet(m_context->m_prop);
        EventRegister(EVENT_MESSAGE, RecordMessage, -1000);
        Posted().clear();
    }
    // Undoes the constructor in reverse: the handler goes while the scope's context is still
    // current, and no context is current while this one is destroyed.
    ~CEventScope() {
        EventUnregister(EVENT_MESSAGE, RecordMessage);
        PropContext* prop = m_context->m_prop;
        PropContextSet(nullptr);
        PropContextDestroy(prop);
        PropContextSet(m_previous);
        EventResetForTest();
        Posted().clear();
    }
    CEventScope(const CEventScope&) = delete;
    CEventScope& operator=(const CEventScope&) = delete;

    Event::CContext* Context() const { return m_context; }
    // One pass: the posted events are handled.
    void Pump() {
        EventContextFrame(TimeGetMs(), m_context);
        GcApiPoll();
    }
    // Pumps until the condition holds, at most limitMs.
    bool PumpUntil(const std::function<bool()>& condition, uint32_t limitMs = 5000) {
        // The pass and the condition come before the deadline check, so a limit of 0 still gives
        // one pass, and a condition met in the last pass counts.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            Pump();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    PropContext* m_previous = nullptr;
    Event::CContext* m_context = nullptr;
};

// The pointer leads into Posted() and is good only until the next event is recorded or the list is
// cleared.
inline const PostedEvent* FindPosted(uint32_t code, size_t nth = 0) {
    for (const PostedEvent& event : Posted()) {
        // nth drops only on a matching code. With codes 10, 12, 10 and nth 1, the first 10 lowers
        // it to 0, 12 leaves it alone and the second 10 is returned.
        if (event.code == code && nth-- == 0)
            return &event;
    }
    return nullptr;
}

inline size_t CountPosted(uint32_t code) {
    size_t count = 0;
    for (const PostedEvent& event : Posted())
        count += event.code == code ? 1 : 0;
    return count;
}

}  // namespace GcTest
