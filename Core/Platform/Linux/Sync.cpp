// Critical sections over recursive pthread mutexes; signals over our own
// event object.

#include "Core/Platform/Common/Sync.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Linux/Apc.h"
#include "Core/Platform/Linux/Event.h"

#include <cerrno>
#include <ctime>

namespace {

// The value wraps to zero after 2^32 ms, about 49.7 days, so two readings may be compared only
// through their difference.
uint32_t SyncNowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace

// Critical sections.

CriticalSection* CriticalSectionInit(CriticalSection* section) {
    // The attribute object is needed because a default mutex would deadlock or fail when its owner
    // enters again. The mutex copies what it needs, so the attributes can be destroyed at once.
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return section;
}

void CriticalSectionDestroy(CriticalSection* section) {
    pthread_mutex_destroy(&section->mutex);
}

void CriticalSectionEnter(CriticalSection* section) {
    pthread_mutex_lock(&section->mutex);
}

// Must run on the thread that entered, once for each successful Enter or TryEnter; the section
// stays held until the last of them is matched.
void CriticalSectionLeave(CriticalSection* section) {
    pthread_mutex_unlock(&section->mutex);
}

// Never blocks. The owner gets 1 again and then owes one more Leave.
int CriticalSectionTryEnter(CriticalSection* section) {
    return pthread_mutex_trylock(&section->mutex) == 0 ? 1 : 0;
}

// The event object.

namespace Platform {

CEvent::CEvent(bool initiallySet, bool autoReset) : m_set(initiallySet), m_autoReset(autoReset) {
    pthread_mutex_init(&m_mutex, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // Wait computes its deadline from CLOCK_MONOTONIC, and the condition variable must measure by
    // the same clock. With the default realtime clock, timed waits would end at the wrong moment.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&m_cond, &attr);
    pthread_condattr_destroy(&attr);
}

// No thread may still be waiting here: destroying a condition variable in use is undefined.
CEvent::~CEvent() {
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

void CEvent::Set() {
    pthread_mutex_lock(&m_mutex);
    // Changed under the mutex, so a waiter that has just found the event unset is already asleep
    // on the condition before the wakeup comes. Sets are not counted: two in a row before a wait
    // release an auto-reset waiter once.
    m_set = true;
    // Waiters woken for their APCs leave a set auto-reset event to the
    // others, so every waiter may be woken either way.
    if (m_autoReset)
        pthread_cond_signal(&m_cond);
    else
        pthread_cond_broadcast(&m_cond);
    pthread_mutex_unlock(&m_mutex);
}

void CEvent::Reset() {
    pthread_mutex_lock(&m_mutex);
    m_set = false;
    pthread_mutex_unlock(&m_mutex);
}

// Leaves m_set alone and only makes the waiters run their checks again. Taking the mutex keeps the
// wakeup from falling between a waiter's ApcPending check and its sleep.
void CEvent::WakeWaiters() {
    pthread_mutex_lock(&m_mutex);
    pthread_cond_broadcast(&m_cond);
    pthread_mutex_unlock(&m_mutex);
}

// A set event wins over pending calls, and pending calls win over the timeout. A timeout of 0 only
// polls. EVENT_WAIT_APC means that calls were run and the event was not consumed, so the caller
// decides whether to wait again.
EEventWait CEvent::Wait(uint32_t timeoutMs, bool alertable) {
    if (alertable)
        ApcSetWaitingEvent(this);
    timespec deadline{};
    if (timeoutMs != SIGNAL_INFINITE && timeoutMs) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000u;
        // Both parts are below one second, so one carry is enough: 600,000,000 ns plus 700 ms
        // gives 1,300,000,000, which becomes one more second and 300,000,000 ns.
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000u) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_nsec -= 1000000000L;
            ++deadline.tv_sec;
        }
    }
    EEventWait result;
    bool timedOut = false;
    pthread_mutex_lock(&m_mutex);
    // Each wakeup, spurious ones included, goes back through the checks. A timed-out sleep does so
    // too, so a Set that arrives right at the deadline still counts as signaled.
    for (;;) {
        if (m_set) {
            if (m_autoReset)
                m_set = false;
            result = EVENT_WAIT_SIGNALED;
            break;
        }
        if (alertable && ApcPending()) {
            result = EVENT_WAIT_APC;
            break;
        }
        if (timedOut || !timeoutMs) {
            result = EVENT_WAIT_TIMEOUT;
            break;
        }
        if (timeoutMs == SIGNAL_INFINITE)
            pthread_cond_wait(&m_cond, &m_mutex);
        else if (pthread_cond_timedwait(&m_cond, &m_mutex, &deadline) == ETIMEDOUT)
            timedOut = true;
    }
    pthread_mutex_unlock(&m_mutex);
    // Calls run only after the mutex is released and the event withdrawn, so a call may set, reset
    // or wait on this same event without deadlock.
    if (alertable) {
        ApcSetWaitingEvent(nullptr);
        if (result == EVENT_WAIT_APC)
            PlatformRunApcs();
    }
    return result;
}

}  // namespace Platform

// Signals.

void SignalCreate(Signal* signal, int initiallySet, int autoReset, const wchar* name) {
    ASSERT(signal);
    // Names are not shared between signals: no caller opens one by name.
    (void)name;
    signal->handle =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_THREADING, Platform::CEvent)(initiallySet != 0, autoReset != 0);
}

// Clearing the handle makes a second destroy do nothing and later operations return 0. No thread
// may be using the signal meanwhile.
void SignalDestroy(Signal* signal) {
    if (!signal || !signal->handle)
        return;
    MemDelete(signal->handle);
    signal->handle = nullptr;
}

int SignalSet(Signal* signal) {
    if (!signal || !signal->handle)
        return 0;
    signal->handle->Set();
    return 1;
}

int SignalReset(Signal* signal) {
    if (!signal || !signal->handle)
        return 0;
    signal->handle->Reset();
    return 1;
}

// Running calls does not end the wait; it starts over until the signal is set. 0 comes back only
// for a missing signal.
int SignalWait(Signal* signal) {
    if (!signal || !signal->handle)
        return 0;
    for (;;) {
        const Platform::EEventWait result = signal->handle->Wait(SIGNAL_INFINITE, true);
        if (result != Platform::EVENT_WAIT_APC)
            return result == Platform::EVENT_WAIT_SIGNALED ? 1 : 0;
    }
}

int SignalWaitTimeout(Signal* signal, uint32_t timeoutMs) {
    if (!signal || !signal->handle)
        return 0;
    if (timeoutMs == SIGNAL_INFINITE)
        return SignalWait(signal);
    // After calls ran, wait again for what is left of the time, not anew.
    // The real clock keeps the deadline even while a test clock is set.
    uint32_t deadline = SyncNowMs() + timeoutMs;
    uint32_t waitMs = timeoutMs;
    for (;;) {
        const Platform::EEventWait result = signal->handle->Wait(waitMs, true);
        if (result != Platform::EVENT_WAIT_APC)
            return result == Platform::EVENT_WAIT_SIGNALED ? 1 : 0;
        const uint32_t now = SyncNowMs();
        // The signed difference survives the clock's wrap: deadline 50 and now 4294967290 leave 56
        // ms. A call that ran 300 ms too long gives -300 and ends the wait as a timeout, while
        // exactly 0 still polls once more.
        const int32_t remaining = static_cast<int32_t>(deadline - now);
        if (remaining < 0)
            return 0;
        waitMs = static_cast<uint32_t>(remaining);
        deadline = now + waitMs;
    }
}
