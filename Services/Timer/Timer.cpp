/*
 * Runs callbacks from one worker thread that sleeps until the earliest due time in a priority
 * queue. Set and TimerCreate change the queue under s_timerLock and wake the thread when their
 * timer is at the top; RunDueTimers then pops it, calls OnTimer with the lock left and queues it
 * again by the returned delay. Close and the last Release put a numbered ticket on the delete
 * list, which the thread works off before it looks at the queue. Once TimerShutdown has cleared
 * s_timerThread, deletions run on the calling thread instead.
 */
#include "Services/Timer/Timer.h"

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Services/PriQ/PriQ.h"

namespace Timer {

// Being queued or listed for deletion counts no reference, so Release takes the timer off both
// before freeing it.
class CTimer final : public ITimer {
public:
    explicit CTimer(ITimerNotify* notify) : m_notify(notify) {}

    // IRefCount
    void Release() override;
    void AddRef() override {
        RefCountIncrement(&m_refCount);
    }
    uint32_t GetRefCount() const override {
        return m_refCount.count;
    }
    // ITimer
    void Set(int32_t delayMs, bool onlyIfEarlier) override;
    void Close() override;

    // The notify's OnDelete, at most once per timer. Without the lock.
    void CallOnDelete() {
        if (m_onDeleteCalled)
            return;
        m_onDeleteCalled = true;
        m_notify->OnDelete();
    }

    // A negative delay other than TIMER_DELAY_NONE, reported once. Under the lock.
    int32_t CheckNegativeSleep(int32_t delayMs) {
        // -1 passes through, though both callers deal with it beforehand; -5, for example, comes
        // back as 120000.
        if (delayMs >= TIMER_DELAY_NONE)
            return delayMs;
        if (!m_negativeSleepReported) {
            m_negativeSleepReported = true;
            LogPrintf(LOG_ERROR, "Timer: negative sleep from %p", static_cast<void*>(m_notify));
        }
        return TIMER_NEGATIVE_SLEEP_MS;
    }

    RefCount m_refCount;
    TPriorityTime<CTimer> m_priority;
    TLink<CTimer> m_deleteLink;
    ITimerNotify* m_notify;
    bool m_negativeSleepReported = false;
    bool m_onDeleteCalled = false;
    // 0 until a deletion ticket is drawn; after that, the last Release frees the timer instead of
    // handing it over.
    uint32_t m_deleteId = 0;
};

}  // namespace Timer

using Timer::CTimer;

namespace {

// Recursive because DeleteTimer calls Release with the lock held, and Release may enter it again.
constinit CriticalSection s_timerLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

struct TimerQueues {
    TimerQueues() {
        queue.SetLinkOffset(ListLinkOffset(&CTimer::m_priority));
    }
    TPriQ<CTimer> queue;
    TList<CTimer> deleteList{ListLinkOffset(&CTimer::m_deleteLink)};
};
TimerQueues s_timers;

uint32_t s_nextDeleteId;
volatile uint32_t s_lastDeletedId;
IThread* s_timerThread;
bool s_threadStarted;

void Lock() {
    CriticalSectionEnter(&s_timerLock);
}
void Unlock() {
    CriticalSectionLeave(&s_timerLock);
}

// Under the lock.
void WakeThread() {
    if (s_timerThread)
        s_timerThread->Wake();
}

// Under the lock: gives the timer a ticket and puts it on the delete list.
uint32_t TicketDeletion(CTimer* timer) {
    // Skips 0 when the counter wraps, since 0 means that no ticket was drawn.
    if (++s_nextDeleteId == 0)
        s_nextDeleteId = 1;
    timer->m_deleteId = s_nextDeleteId;
    s_timers.deleteList.InsertTail(timer);
    return timer->m_deleteId;
}

// Under the lock, which is left while OnDelete runs.
void DeleteTimer(CTimer* timer) {
    ASSERTMSG(!s_timerThread || timer->m_deleteId, "!s_timerThread || m_deleteId");
    // Keeps the timer alive while the lock is left. A timer whose count had already dropped to 0
    // goes to 1 here, and the Release below brings it back to 0 and frees it.
    timer->AddRef();
    if (timer->m_priority.IsLinked())
        s_timers.queue.Remove(timer->m_priority.GetIndex());
    Unlock();
    timer->CallOnDelete();
    Lock();
    // Published only after OnDelete has returned, because Close polls this number to learn just
    // that.
    if (timer->m_deleteId)
        s_lastDeletedId = timer->m_deleteId;
    timer->Release();
}

// Under the lock.
void RunPendingDeletions() {
    while (CTimer* timer = s_timers.deleteList.Head()) {
        s_timers.deleteList.Unlink(timer);
        DeleteTimer(timer);
    }
}

// Under the lock, which is left while callbacks run. Returns the time to
// wait for the next due timer, TIMER_DELAY_NONE when there is none.
int32_t RunDueTimers() {
    uint32_t now = TimeGetMs();
    for (;;) {
        // Repeated after each callback: a timer closed while its OnTimer ran may have been queued
        // again below, and is removed here before it can fire.
        RunPendingDeletions();
        CTimer* timer = s_timers.queue.Top();
        if (!timer)
            return TIMER_DELAY_NONE;
        // The signed difference survives the clock's wrap: due 0x10 at now 0xFFFFFFF0 gives 32 ms
        // to wait.
        const int32_t wait = static_cast<int32_t>(timer->m_priority.GetTime() - now);
        if (wait > 0)
            return wait;
        // Popped before the callback, so that a Set made inside it finds the timer unlinked and
        // queues it afresh.
        s_timers.queue.Pop();

        Unlock();
        int32_t delayMs = timer->m_notify->OnTimer();
        Lock();
        // Read again because the callback took time; the returned delay counts from its end.
        now = TimeGetMs();

        // A time that Set chose during the callback stays in force.
        if (delayMs == TIMER_DELAY_NONE)
            continue;
        delayMs = timer->CheckNegativeSleep(delayMs);
        const uint32_t due = now + static_cast<uint32_t>(delayMs);
        TPriorityTime<CTimer>& priority = timer->m_priority;
        if (priority.IsLinked()) {
            // Set during the callback: the earlier time stands.
            if (static_cast<int32_t>(due - priority.GetTime()) < 0) {
                priority.SetTime(due);
                priority.Update();
            }
        } else {
            priority.SetTime(due);
            s_timers.queue.Add(timer);
        }
    }
}

uint32_t TimerThreadProc(IThreadContext* context, void*) {
    for (;;) {
        Lock();
        const int32_t wait = RunDueTimers();
        Unlock();
        const uint32_t timeoutMs = wait < 0 ? SIGNAL_INFINITE : static_cast<uint32_t>(wait);
        if (context->Wait(timeoutMs) == THREAD_WAIT_STOP)
            return 0;
    }
}

// Platform shutdown: no timer fires after it; deletions run on the caller.
void TimerShutdown() {
    Lock();
    IThread* thread = s_timerThread;
    Unlock();
    // Stopped without the lock, which the thread needs to finish a pass in progress.
    if (thread)
        thread->Stop();
    Lock();
    // From here on Close and Release run OnDelete themselves. s_threadStarted stays true, so
    // TimerCreate starts no second thread.
    s_timerThread = nullptr;
    RunPendingDeletions();
    Unlock();
    if (thread)
        thread->Release();
}

}  // namespace

namespace Timer {

void CTimer::Set(int32_t delayMs, bool onlyIfEarlier) {
    Lock();
    if (delayMs == TIMER_DELAY_NONE) {
        if (!onlyIfEarlier && m_priority.IsLinked())
            s_timers.queue.Remove(m_priority.GetIndex());
        Unlock();
        return;
    }
    delayMs = CheckNegativeSleep(delayMs);
    const uint32_t due = TimeGetMs() + static_cast<uint32_t>(delayMs);
    if (!m_priority.IsLinked()) {
        m_priority.SetTime(due);
        s_timers.queue.Add(this);
    } else {
        const int32_t diff = static_cast<int32_t>(due - m_priority.GetTime());
        if (diff != 0 && (!onlyIfEarlier || diff < 0)) {
            m_priority.SetTime(due);
            m_priority.Update();
        }
    }
    // Only a timer at the top can shorten the thread's present wait.
    if (s_timers.queue.Top() == this)
        WakeThread();
    Unlock();
}

void CTimer::Close() {
    Lock();
    // Stays 0 when there is no thread, as DeleteTimer has then already run OnDelete.
    uint32_t ticket = 0;
    if (s_timerThread) {
        ticket = TicketDeletion(this);
        WakeThread();
    } else {
        DeleteTimer(this);
    }
    Unlock();
    if (!ticket)
        return;
    // Signed, so that tickets may wrap: last 4 against ticket 5 gives -1 and waits. A call from
    // inside OnTimer or OnDelete on the timer thread would wait for work its own thread still has
    // to do.
    while (static_cast<int32_t>(s_lastDeletedId - ticket) < 0)
        ThreadSleep(1);
}

void CTimer::Release() {
    if (RefCountDecrement(&m_refCount))
        return;
    Lock();
    if (s_timerThread && !m_deleteId) {
        // The thread calls OnDelete and frees the timer.
        TicketDeletion(this);
        WakeThread();
        Unlock();
        return;
    }
    // Neither closed through the thread nor handed to it: OnDelete runs here, outside the lock,
    // unless an earlier Close already called it.
    if (!m_deleteId) {
        Unlock();
        CallOnDelete();
        Lock();
    }
    s_timers.deleteList.Unlink(this);
    if (m_priority.IsLinked())
        s_timers.queue.Remove(m_priority.GetIndex());
    MemDelete(this);
    Unlock();
}

}  // namespace Timer

void TimerCreate(ITimerNotify* notify, int32_t delayMs, ITimer** timer) {
    CTimer* created = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CTimer)(notify);
    created->m_priority.SetTime(TimeGetMs() + static_cast<uint32_t>(delayMs));
    created->AddRef();
    *timer = created;

    Lock();
    if (!s_threadStarted) {
        ThreadCreate(TimerThreadProc, nullptr, u"TimerThread", &s_timerThread);
        PlatformAddShutdownCallback(TimerShutdown);
        s_threadStarted = true;
    }
    if (delayMs != TIMER_DELAY_NONE)
        s_timers.queue.Add(created);
    if (s_timers.queue.Top() == created)
        WakeThread();
    Unlock();
}
