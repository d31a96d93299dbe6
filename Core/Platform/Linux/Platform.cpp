// Platform start-up and shutdown.

#include "Core/Platform/Common/Platform.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Linux/Event.h"
#include "Core/Platform/Linux/Futex.h"

#include <cstdlib>
#include <new>
#include <pthread.h>

namespace {

using ShutdownList = TFArray<PlatformShutdownCallback>;

// Both locks are constant-initialised, so they work from the first call on,
// also from static constructors.
CriticalSection s_platformLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
CriticalSection s_shutdownListLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

constexpr uint32_t PLATFORM_SHUTDOWN_POLL_MS = 10;

volatile uint32_t s_platformState = PLATFORM_STATE_NOT_STARTED;
bool s_earlyInitDone = false;
bool s_exitRegistered = false;
// Set while PlatformInit starts the pools, so that a nested call on the
// starting thread returns instead of starting them twice.
bool s_starting = false;

// The exit event lives as long as the process: the main thread may still
// wait on it while another thread shuts the platform down.
alignas(Platform::CEvent) unsigned char s_exitEventStorage[sizeof(Platform::CEvent)];
Platform::CEvent* volatile s_exitEvent = nullptr;

ShutdownList* s_shutdownList = nullptr;

PlatformShutdownCallback volatile s_serviceShutdown[PLATFORM_SERVICES];

uint32_t PlatformLoadState() {
    return __atomic_load_n(&s_platformState, __ATOMIC_ACQUIRE);
}

// A thread waiting for another's shutdown is woken by the change.
void PlatformStoreState(uint32_t state) {
    __atomic_store_n(&s_platformState, state, __ATOMIC_RELEASE);
    FutexWake(&s_platformState, INT32_MAX);
}

// Frees a list of callbacks added after the last run, at exit.
struct CShutdownListOwner {
    ~CShutdownListOwner() { PlatformFreeShutdownCallbacks(); }
} s_shutdownListOwner;

}  // namespace

void PlatformEarlyInit() {
    CCritSectLock lock(&s_platformLock);
    if (s_earlyInitDone)
        return;
    s_earlyInitDone = true;
    __atomic_store_n(&s_exitEvent, ::new (static_cast<void*>(s_exitEventStorage)) Platform::CEvent(false, false),
                     __ATOMIC_RELEASE);
}

EPlatformState PlatformGetState() {
    return static_cast<EPlatformState>(PlatformLoadState());
}

void PlatformInit() {
    uint32_t state = PlatformLoadState();
    if (state == PLATFORM_STATE_RUNNING)
        return;
    if (state == PLATFORM_STATE_NOT_STARTED) {
        CCritSectLock lock(&s_platformLock);
        if (!s_earlyInitDone)
            PlatformEarlyInit();
        state = PlatformLoadState();
        if (state == PLATFORM_STATE_NOT_STARTED) {
            if (s_starting)
                return;
            s_starting = true;
            ThreadPoolsInit();
            if (!s_exitRegistered) {
                s_exitRegistered = true;
                atexit(PlatformExit);
            }
            s_starting = false;
            PlatformStoreState(PLATFORM_STATE_RUNNING);
            return;
        }
        if (state == PLATFORM_STATE_RUNNING)
            return;
    }
    LogPrintf(LOG_ERROR, "PlatformInit: attempt to reinitialize after shutdown");
}

void PlatformShutdown() {
    uint32_t state = PlatformLoadState();
    if (state == PLATFORM_STATE_NOT_STARTED || state == PLATFORM_STATE_SHUT_DOWN)
        return;
    {
        CCritSectLock lock(&s_platformLock);
        state = PlatformLoadState();
        if (state == PLATFORM_STATE_RUNNING)
            PlatformStoreState(PLATFORM_STATE_SHUTTING_DOWN);
    }
    if (state == PLATFORM_STATE_RUNNING) {
        PlatformRunShutdownCallbacks();
        for (uint32_t service = 0; service < PLATFORM_SERVICES; ++service) {
            if (PlatformShutdownCallback stop = __atomic_load_n(&s_serviceShutdown[service], __ATOMIC_ACQUIRE))
                stop();
        }
        ThreadPoolsShutdown();
        PlatformStoreState(PLATFORM_STATE_SHUT_DOWN);
        return;
    }
    // Another thread is shutting down: wait for it to finish, woken when the
    // state changes (the poll interval bounds each wait).
    while (PlatformLoadState() == PLATFORM_STATE_SHUTTING_DOWN) {
        ThreadAssertCanWait();
        FutexWaitTimeout(&s_platformState, PLATFORM_STATE_SHUTTING_DOWN, PLATFORM_SHUTDOWN_POLL_MS);
    }
}

void PlatformExit() {
    PlatformShutdown();
}

void PlatformSetServiceShutdown(uint32_t service, PlatformShutdownCallback stop) {
    ASSERT(service < PLATFORM_SERVICES);
    if (service < PLATFORM_SERVICES)
        __atomic_store_n(&s_serviceShutdown[service], stop, __ATOMIC_RELEASE);
}

void PlatformAddShutdownCallback(PlatformShutdownCallback callback) {
    ASSERT(callback);
    CCritSectLock lock(&s_shutdownListLock);
    if (!s_shutdownList)
        s_shutdownList = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_PLATFORM, ShutdownList)();
    s_shutdownList->Add(callback);
}

void PlatformRunShutdownCallbacks() {
    ShutdownList* list;
    {
        CCritSectLock lock(&s_shutdownListLock);
        list = s_shutdownList;
        s_shutdownList = nullptr;
    }
    if (!list)
        return;
    for (uint32_t i = 0; i < list->Count(); ++i)
        (*list)[i]();
    MemDelete(list);
}

void PlatformFreeShutdownCallbacks() {
    CCritSectLock lock(&s_shutdownListLock);
    MemDelete(s_shutdownList);
    s_shutdownList = nullptr;
}

void PlatformSignalExit() {
    PlatformEarlyInit();
    s_exitEvent->Set();
}

void PlatformWaitProcessEvent() {
    PlatformEarlyInit();
    while (s_exitEvent->Wait(SIGNAL_INFINITE, false) != Platform::EVENT_WAIT_SIGNALED) {
    }
}

void PlatformResetForTest() {
    CCritSectLock lock(&s_platformLock);
    const uint32_t state = PlatformLoadState();
    ASSERT(state == PLATFORM_STATE_NOT_STARTED || state == PLATFORM_STATE_SHUT_DOWN);
    PlatformStoreState(PLATFORM_STATE_NOT_STARTED);
    ThreadPoolResetCountsForTest();
    if (s_exitEvent)
        s_exitEvent->Reset();
}
