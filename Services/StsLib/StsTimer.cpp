/*
 * Runs timer callbacks for IStsTimerNotify objects, one at a time, from a queue ordered by due
 * time. A dedicated thread sleeps until the head is due, then hands a pass to the Compute pool;
 * the pass runs due callbacks with the lock released and re-arms each from its return value.
 * StsTimerSet and StsTimerDelete change the same queue under the same lock and wake the thread
 * when its sleep may no longer fit. Timers may be armed before StsTimerStart, but StsTimerStop
 * unlinks whatever is queued.
 */
#include "Services/StsLib/StsTimer.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Time.h"
#include "Services/PriQ/PriQ.h"

#include <unistd.h>

namespace Sts {

// Separate from its notify so that it can outlive it: while the timers run, a deleted record stays
// until a pass or the stop frees it.
class CStsTimer : public TPriorityTime<CStsTimer> {
public:
    // Must not be followed once STS_TIMER_FLAG_DELETED is set, as the owner may be gone by then.
    IStsTimerNotify* m_owner = nullptr;
    uint32_t m_flags = 0;
};

}  // namespace Sts

using Sts::CStsTimer;

namespace {

constinit CriticalSection s_lock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

int32_t TimerLinkOffset() {
    CStsTimer probe;
    TPriorityTime<CStsTimer>* link = &probe;
    return static_cast<int32_t>(reinterpret_cast<unsigned_ptr>(link) - reinterpret_cast<unsigned_ptr>(&probe));
}

struct TimerQueue : TPriQ<CStsTimer> {
    TimerQueue() {
        SetLinkOffset(TimerLinkOffset());
    }
};
TimerQueue s_queue;

// Decides whether StsTimerDelete may free a record itself or must leave that to a pass.
volatile uint32_t s_running;
// The OS id of the thread inside an OnTimer, 0 when none; under the lock.
uint32_t s_callbackThreadId;
// Manual: set when a callback that a deleting thread waits for has ended.
Signal s_callbackDone;
bool s_signalCreated;
// Set while a run pass runs; at most one runs at a time.
volatile uint32_t s_busy;
// Passes queued to the Compute pool and not yet finished, so that the stop
// waits until none can touch a timer any more.
volatile uint32_t s_passesInFlight;
IThread* s_thread;
// Counts only passes that got s_busy, not those turned away.
volatile uint32_t s_passCount;
// Callbacks ended so far; under the lock.
uint32_t s_callbacksEnded;
constexpr uint32_t STS_TIMER_WAIT_POLL_MS = 10;

void Lock() {
    CriticalSectionEnter(&s_lock);
}
void Unlock() {
    CriticalSectionLeave(&s_lock);
}

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(gettid());
}

// Signed distance from now to the due time.
int32_t Remaining(const CStsTimer* timer, uint32_t now) {
    // The unsigned subtraction survives the clock's wrap: due 5 with now 0xFFFFFFFB gives 10,
    // still ahead.
    return static_cast<int32_t>(timer->GetTime() - now);
}

// Under the lock.
void Wake() {
    if (s_thread)
        s_thread->Wake();
}

void FreeTimer(CStsTimer* timer) {
    if (timer->IsLinked())
        s_queue.Remove(timer->GetIndex());
    MemDelete(timer);
}

// Under the lock.
void StsTimerSchedule(CStsTimer* timer, uint32_t now, int32_t sleepMs, int onlyIfEarlier) {
    // Callers filter out STS_TIMER_DISARM first, so a negative value here is a mistake, logged
    // once per timer and replaced by a fixed delay.
    if (sleepMs < 0) {
        if (!(timer->m_flags & STS_TIMER_FLAG_WARNED)) {
            timer->m_flags |= STS_TIMER_FLAG_WARNED;
            // The owner's virtual table identifies its OnTimer routine.
            const bool ownerAlive = timer->m_owner && !(timer->m_flags & STS_TIMER_FLAG_DELETED);
            const void* routine = ownerAlive ? *reinterpret_cast<void* const*>(timer->m_owner) : nullptr;
            LogPrintf(LOG_ERROR, "StsTimer: negative sleep from %p", routine);
        }
        sleepMs = STS_TIMER_NEGATIVE_SLEEP_MS;
    }
    const uint32_t due = now + static_cast<uint32_t>(sleepMs);
    if (timer->IsLinked()) {
        // Positive when the new due time is earlier. Queued for 1000 with a new due of 1500 gives
        // -500: onlyIfEarlier keeps 1000, otherwise the timer moves to 1500.
        const int32_t diff = static_cast<int32_t>(timer->GetTime() - due);
        if (diff == 0 || (onlyIfEarlier && diff < 0))
            return;
        timer->SetTime(due);
        timer->Update();
        return;
    }
    timer->SetTime(due);
    s_queue.Add(timer);
}

void StsTimerRunDue(void*) {
    // The pass already running rereads the queue after each callback, so a second one has nothing
    // to add.
    if (AtomicExchange(&s_busy, 1u)) {
        AtomicDecrement(&s_passesInFlight);
        return;
    }
    AtomicIncrement(&s_passCount);
    uint32_t now = TimeGetMs();
    Lock();
    bool remains = false;
    for (;;) {
        CStsTimer* head = s_queue.Top();
        if (!head)
            break;
        // Checked before the due time and before the owner is touched; a deleted timer never gets
        // another callback.
        if (head->m_flags & STS_TIMER_FLAG_DELETED) {
            FreeTimer(head);
            continue;
        }
        if (Remaining(head, now) > 0) {
            remains = true;
            break;
        }
        s_queue.Pop();
        // Set under the same lock hold as the DELETED check, so a concurrent StsTimerDelete either
        // sees RUNNING and waits, or has marked the record before this point.
        head->m_flags |= STS_TIMER_FLAG_RUNNING;
        s_callbackThreadId = CurrentThreadId();
        IStsTimerNotify* owner = head->m_owner;
        Unlock();
        // Without the lock, the callback may set or delete timers, its own included. Afterwards
        // only the record is used, since the owner may have deleted itself.
        const int32_t sleepMs = owner->OnTimer();
        Lock();
        head->m_flags &= ~STS_TIMER_FLAG_RUNNING;
        s_callbackThreadId = 0;
        ++s_callbacksEnded;
        if (head->m_flags & STS_TIMER_FLAG_WAITING)
            SignalSet(&s_callbackDone);
        now = TimeGetMs();
        // An earlier due time set during the callback wins over the returned one. A timer deleted
        // meanwhile is already queued again, and the loop frees it at the head.
        if (sleepMs != STS_TIMER_DISARM)
            StsTimerSchedule(head, now, sleepMs, 1);
        else if (head->m_flags & STS_TIMER_FLAG_DELETED)
            FreeTimer(head);
    }
    // Cleared while the lock is held: a pass queued after the unlock would otherwise be turned
    // away and its timers left waiting.
    AtomicExchange(&s_busy, 0u);
    // The thread sleeps without limit after queuing a pass, so it must be woken to work out the
    // next wait.
    if (remains)
        Wake();
    Unlock();
    AtomicDecrement(&s_passesInFlight);
}

uint32_t StsTimerThreadProc(IThreadContext* context, void*) {
    for (;;) {
        bool due = false;
        uint32_t waitMs = SIGNAL_INFINITE;
        Lock();
        if (const CStsTimer* head = s_queue.Top()) {
            const int32_t remaining = Remaining(head, TimeGetMs());
            if (remaining < 1)
                due = true;
            else
                waitMs = static_cast<uint32_t>(remaining);
        }
        Unlock();
        if (due) {
            // Counted before queuing, so that StsTimerStop cannot read zero while the pass still
            // waits in the pool.
            AtomicIncrement(&s_passesInFlight);
            ThreadPoolQueueCompute(StsTimerRunDue, nullptr);
            waitMs = SIGNAL_INFINITE;
        }
        if (context->Wait(waitMs) == THREAD_WAIT_STOP)
            break;
    }
    return 0;
}

}  // namespace

IStsTimerNotify::~IStsTimerNotify() {
    // The owner must call StsTimerDelete before this point; its derived OnTimer no longer exists
    // here.
    ASSERTMSG(!m_stsTimer, "!m_stsTimer");
}

void StsTimerSet(IStsTimerNotify* notify, int32_t sleepMs, int onlyIfEarlier) {
    bool wake = false;
    Lock();
    CStsTimer* timer = notify->m_stsTimer;
    if (!timer) {
        timer = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CStsTimer)();
        timer->m_owner = notify;
        notify->m_stsTimer = timer;
    }
    if (sleepMs == STS_TIMER_DISARM) {
        // Disarming keeps the record for later use; with onlyIfEarlier set it changes nothing.
        if (!onlyIfEarlier && timer->IsLinked())
            s_queue.Remove(timer->GetIndex());
    } else {
        StsTimerSchedule(timer, TimeGetMs(), sleepMs, onlyIfEarlier);
        // Only a new head shortens the sleep, and during a callback the running pass looks at the
        // queue again anyway.
        wake = s_queue.Top() == timer && !s_callbackThreadId;
    }
    if (wake)
        Wake();
    Unlock();
}

void StsTimerDelete(IStsTimerNotify* notify) {
    Lock();
    CStsTimer* timer = notify->m_stsTimer;
    if (!timer) {
        Unlock();
        return;
    }
    notify->m_stsTimer = nullptr;
    if (!s_running) {
        // No pass can run: free it at once.
        FreeTimer(timer);
        Unlock();
        return;
    }
    timer->m_flags |= STS_TIMER_FLAG_DELETED;
    const uint32_t now = TimeGetMs();
    if (timer->IsLinked()) {
        // Due now, the record moves towards the head, where a pass frees it.
        if (timer->GetTime() != now) {
            timer->SetTime(now);
            timer->Update();
        }
    } else {
        timer->SetTime(now);
        s_queue.Add(timer);
    }
    bool wait = false;
    const uint32_t endedAtDelete = s_callbacksEnded;
    if (timer->m_flags & STS_TIMER_FLAG_RUNNING) {
        // On the callback's own thread, waiting would never end. Any other thread waits, so that
        // its caller may destroy the owner on return.
        if (s_callbackThreadId != CurrentThreadId()) {
            ASSERTMSG(!(timer->m_flags & STS_TIMER_FLAG_WAITING), "!(timer->m_flags & STS_TIMER_FLAG_WAITING)");
            timer->m_flags |= STS_TIMER_FLAG_WAITING;
            SignalReset(&s_callbackDone);
            wait = true;
        }
    } else if (!s_callbackThreadId) {
        Wake();
    }
    Unlock();
    if (wait) {
        // The record may be freed as soon as its callback ends, so the wait
        // watches the count of ended callbacks instead. Another waiter may
        // reset the shared signal before this one wakes; the short timeout
        // covers that.
        for (;;) {
            SignalWaitTimeout(&s_callbackDone, STS_TIMER_WAIT_POLL_MS);
            Lock();
            // Callbacks never overlap, so the first one to end after the delete is the one waited
            // for.
            const bool done = s_callbacksEnded != endedAtDelete;
            Unlock();
            if (done)
                break;
        }
    }
}

void StsTimerStart() {
    Lock();
    ASSERTMSG(!s_thread, "!s_thread");
    if (!s_signalCreated) {
        SignalCreate(&s_callbackDone, 0, 0, nullptr);
        s_signalCreated = true;
    }
    s_running = 1;
    Unlock();
    IThread* thread = nullptr;
    ThreadCreate(StsTimerThreadProc, nullptr, u"StsTimer", &thread);
    Lock();
    s_thread = thread;
    Unlock();
}

void StsTimerStop() {
    // Must not be called from an OnTimer: the loop below would wait for the very pass that is
    // running it.
    Lock();
    IThread* thread = s_thread;
    s_thread = nullptr;
    Unlock();
    if (thread) {
        thread->Stop();
        thread->Release();
    }
    // A pass the thread queued may still be on its way.
    while (__atomic_load_n(&s_passesInFlight, __ATOMIC_ACQUIRE))
        ThreadSleep(1);
    Lock();
    s_running = 0;
    // Live timers are only unlinked; their notifies still own the records and must set them again
    // after a restart.
    while (CStsTimer* head = s_queue.Pop()) {
        if (head->m_flags & STS_TIMER_FLAG_DELETED)
            MemDelete(head);
    }
    Unlock();
}

int StsTimerIsRunning() {
    return s_running != 0;
}

uint32_t StsTimerGetPassCountForTest() {
    return __atomic_load_n(&s_passCount, __ATOMIC_ACQUIRE);
}
