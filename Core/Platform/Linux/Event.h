#pragma once
// The event object behind Signal: a flag under a mutex with a condition
// variable, auto-reset or manual-reset. Alertable waits also end when an
// asynchronous procedure call is queued to the waiting thread (Apc.h); the
// call runs on that thread before the wait returns EVENT_WAIT_APC.

#include "Core/Basics/Types.h"

#include <pthread.h>

namespace Platform {

enum EEventWait : uint32_t {
    EVENT_WAIT_SIGNALED = 0,
    EVENT_WAIT_TIMEOUT = 1,
    EVENT_WAIT_APC = 2,
};

class CEvent {
public:
    CEvent(bool initiallySet, bool autoReset);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // One wait of at most timeoutMs (0xFFFFFFFF without limit). An
    // auto-reset event is consumed by the waiter that sees it set.
    EEventWait Wait(uint32_t timeoutMs, bool alertable);

    // Wakes every waiter so that each looks at its own APC queue.
    void WakeWaiters();

private:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    bool m_set;
    bool m_autoReset;
};

}  // namespace Platform
