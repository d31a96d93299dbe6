/*
 * Tells registered objects about process and Compute thread start and stop. Startup runs each
 * ProcessStartup on the caller and then ThreadStartup on every Compute thread; shutdown goes the
 * opposite way, threads first. Both hold s_lock until the last thread has reported through
 * s_pending, so no other thread can register meanwhile.
 */
#include "Services/TlsResource/TlsResource.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"

namespace {

constexpr uint32_t TLS_RESOURCE_WAIT_MS = 100;

// Constant-initialised, so that registrations from any start-up
// initialiser find them ready.
constinit ITlsResourceNotify* s_notifyArray[TLS_RESOURCE_MAX_NOTIFIES] = {};
constinit CriticalSection s_lock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
// Compute threads that have not yet run their per-thread step.
volatile int32_t s_pending;

void ThreadStartStep(void* data) {
    const uint32_t flags = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    // Read without s_lock: the caller holds it while waiting for this step, so taking it here
    // would deadlock.
    for (ITlsResourceNotify* notify : s_notifyArray) {
        if (!notify)
            break;
        notify->ThreadStartup(flags);
    }
    AtomicDecrement(&s_pending);
}

void ThreadStopStep(void* data) {
    const uint32_t flags = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    for (ITlsResourceNotify* notify : s_notifyArray) {
        if (!notify)
            break;
        notify->ThreadShutdown(flags);
    }
    AtomicDecrement(&s_pending);
}

// Runs the step on every Compute thread and waits until each has run it.
void RunOnEveryComputeThread(ThreadPoolCallback step, uint32_t flags) {
    // Set before the step is handed out, or a quick thread's decrement would be overwritten and
    // the wait would never end.
    AtomicExchange(&s_pending, static_cast<int32_t>(ThreadPoolGetComputeThreadCount()));
    ThreadPoolRunOnComputeThreads(step, reinterpret_cast<void*>(static_cast<uintptr_t>(flags)));
    while (__atomic_load_n(&s_pending, __ATOMIC_ACQUIRE) > 0)
        ThreadSleep(TLS_RESOURCE_WAIT_MS);
}

}  // namespace

uint32_t TlsResourceRegister(ITlsResourceNotify* notify) {
    CCritSectLock lock(&s_lock);
    uint32_t i = 0;
    // Slots fill from the front without gaps, which lets the other loops stop at the first null.
    while (i < TLS_RESOURCE_MAX_NOTIFIES && s_notifyArray[i])
        ++i;
    ASSERTMSG(i < TLS_RESOURCE_MAX_NOTIFIES, "i < arrsize(s_notifyArray)");
    // A full array stores nothing, and the index returned is then TLS_RESOURCE_MAX_NOTIFIES.
    if (i < TLS_RESOURCE_MAX_NOTIFIES)
        s_notifyArray[i] = notify;
    return i;
}

void TlsResourceStartup(uint32_t flags) {
    CCritSectLock lock(&s_lock);
    for (ITlsResourceNotify* notify : s_notifyArray) {
        if (!notify)
            break;
        notify->ProcessStartup(flags);
    }
    RunOnEveryComputeThread(ThreadStartStep, flags);
}

void TlsResourceShutdown(uint32_t flags) {
    CCritSectLock lock(&s_lock);
    // Threads finish first, so ThreadShutdown can still use what ProcessShutdown takes down.
    RunOnEveryComputeThread(ThreadStopStep, flags);
    for (ITlsResourceNotify* notify : s_notifyArray) {
        if (!notify)
            break;
        notify->ProcessShutdown(flags);
    }
}

void TlsResourceResetForTest() {
    CCritSectLock lock(&s_lock);
    for (ITlsResourceNotify*& notify : s_notifyArray)
        notify = nullptr;
}
