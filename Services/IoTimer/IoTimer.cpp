/*
 * Keeps timers in a queue ordered by due time and runs their callbacks one after another on a
 * single thread, which sleeps until the first is due. IoTimerAdd and IoTimerSet change the queue
 * under s_timerLock and wake the thread when their timer comes out on top. Each pass,
 * IoTimerRunDue, empties s_deleteList before it looks at the queue. IoTimerDelete hands records to
 * that list while s_thread is set, and otherwise frees them on the caller. Callbacks run with the
 * lock released, so they may add, set or delete timers.
 */
#include "Services/IoTimer/IoTimer.h"

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Services/PriQ/PriQ.h"

struct IoTimer : TPriorityTime<IoTimer> {
    IoTimerCallback callback = nullptr;
    IoTimerDeleteCallback deleteCallback = nullptr;
    void* userObject = nullptr;
    // Linked from IoTimerDelete until the delete callback has returned, which also marks the
    // record as being deleted.
    TLink<IoTimer> deleteLink;
    bool negativeWarned = false;
    // Not copied, so the string must outlive the record.
    const char* name = nullptr;
};

namespace {

constexpr uint32_t IO_TIMER_STACK_BYTES = 0x10000;

constinit CriticalSection s_timerLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

// Distance from the start of a record to its queue base, measured on a real object because
// offsetof does not cover base classes.
int32_t PriorityLinkOffset() {
    IoTimer probe;
    TPriorityTime<IoTimer>* link = &probe;
    return static_cast<int32_t>(reinterpret_cast<unsigned_ptr>(link) - reinterpret_cast<unsigned_ptr>(&probe));
}

struct TimerProcs : TPriQ<IoTimer> {
    TimerProcs() {
        SetLinkOffset(PriorityLinkOffset());
    }
};
TimerProcs s_timerProcs;
TList<IoTimer> s_deleteList{ListLinkOffset(&IoTimer::deleteLink)};

// The function the thread executes at this moment (a timer's callback or a
// delete callback), 0 otherwise; polled without the lock.
volatile unsigned_ptr s_runningCallback;
volatile uint32_t s_running;
IThread* s_thread;
bool s_started;

void Lock() {
    CriticalSectionEnter(&s_timerLock);
}
void Unlock() {
    CriticalSectionLeave(&s_timerLock);
}

template <typename F>
void SetRunningCallback(F function) {
    __atomic_store_n(&s_runningCallback, reinterpret_cast<unsigned_ptr>(function), __ATOMIC_SEQ_CST);
}
unsigned_ptr GetRunningCallback() {
    return __atomic_load_n(&s_runningCallback, __ATOMIC_SEQ_CST);
}

// Under the lock.
void WakeThread() {
    if (s_thread)
        s_thread->Wake();
}

// Under the lock: a negative delay other than IO_TIMER_DELAY_NONE, reported
// once per timer.
int32_t CheckNegativeSleep(IoTimer* timer, int32_t delayMs) {
    // -1 passes through unchanged, while -5 is logged and becomes 120000.
    if (delayMs >= IO_TIMER_DELAY_NONE)
        return delayMs;
    if (!timer->negativeWarned) {
        timer->negativeWarned = true;
        LogPrintf(LOG_ERROR, "ExeTimer: negative sleep from %s(%p)", timer->name,
                  reinterpret_cast<void*>(timer->callback));
    }
    return IO_TIMER_NEGATIVE_SLEEP_MS;
}

// Under the lock, which is left while delete callbacks run: frees every
// record of the list, in order.
void DeleteRecords(TList<IoTimer>& list) {
    while (IoTimer* timer = list.Head()) {
        if (IoTimerDeleteCallback deleteCallback = timer->deleteCallback) {
            SetRunningCallback(deleteCallback);
            Unlock();
            deleteCallback(timer->userObject);
            SetRunningCallback(nullptr);
            Lock();
        }
        // Unlinked only after the callback, so that a second IoTimerDelete from inside it still
        // hits the assertion. The queue is checked afterwards too, since the callback may have
        // re-armed the timer.
        list.Unlink(timer);
        if (timer->IsLinked())
            s_timerProcs.Remove(timer->GetIndex());
        MemDelete(timer);
    }
}

uint32_t IoTimerThreadProc(IThreadContext* context, void*) {
    while (s_running) {
        const int32_t wait = IoTimerRunDue();
        const uint32_t timeoutMs = wait < 0 ? SIGNAL_INFINITE : static_cast<uint32_t>(wait);
        if (context->Wait(timeoutMs) == THREAD_WAIT_STOP)
            break;
    }
    return 0;
}

}  // namespace

void IoTimerAdd(IoTimer** timer, IoTimerCallback callback, int32_t delayMs, const char* name, void* userObject) {
    IoTimer* created = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, IoTimer)();
    created->callback = callback;
    created->userObject = userObject;
    created->name = name;
    // Negative delays are not replaced here: -5 gives a due time 5 ms in the past, so the timer is
    // due at once.
    created->SetTime(TimeGetMs() + static_cast<uint32_t>(delayMs));
    *timer = created;

    Lock();
    // s_started is never reset, so a timer added after shutdown does not bring the thread back.
    if (!s_started) {
        s_started = true;
        s_running = 1;
        ThreadCreateWithStack(IoTimerThreadProc, nullptr, u"IoTimer", IO_TIMER_STACK_BYTES, &s_thread);
        PlatformAddShutdownCallback(IoTimerShutdown);
    }
    if (delayMs != IO_TIMER_DELAY_NONE)
        s_timerProcs.Add(created);
    // Only a new first timer shortens the thread's sleep; behind another one, the wait already in
    // progress ends early enough.
    if (s_timerProcs.Top() == created)
        WakeThread();
    Unlock();
}

void IoTimerSet(IoTimer* timer, int32_t delayMs, uint32_t flags) {
    Lock();
    if (delayMs == IO_TIMER_DELAY_NONE) {
        if (!(flags & IO_TIMER_SET_ONLY_EARLIER) && timer->IsLinked())
            s_timerProcs.Remove(timer->GetIndex());
        Unlock();
        return;
    }
    delayMs = CheckNegativeSleep(timer, delayMs);
    const uint32_t due = TimeGetMs() + static_cast<uint32_t>(delayMs);
    if (!timer->IsLinked()) {
        timer->SetTime(due);
        s_timerProcs.Add(timer);
    } else if (!(flags & IO_TIMER_SET_ONLY_EARLIER) || static_cast<int32_t>(due - timer->GetTime()) < 0) {
        timer->SetTime(due);
        timer->Update();
    }
    if (s_timerProcs.Top() == timer)
        WakeThread();
    Unlock();
}

void IoTimerDelete(IoTimer* timer, IoTimerDeleteCallback deleteCallback) {
    Lock();
    ASSERTMSG(!timer->deleteLink.IsLinked(), "!timer->deleteLink.IsLinked()");
    timer->deleteCallback = deleteCallback;
    if (s_thread) {
        s_deleteList.InsertTail(timer);
        if (deleteCallback)
            WakeThread();
    } else {
        // No thread will pass again: delete it here. A list of its own keeps
        // it marked as being deleted while its callback runs.
        TList<IoTimer> own(ListLinkOffset(&IoTimer::deleteLink));
        own.InsertTail(timer);
        DeleteRecords(own);
    }
    Unlock();
}

void IoTimerDeleteWait(IoTimer* timer, uint32_t flags) {
    // Read before the deletion, because the thread may free the record as soon as IoTimerDelete
    // releases the lock.
    const unsigned_ptr callback =
        (flags & IO_TIMER_DELETE_WAIT_CALLBACK) ? reinterpret_cast<unsigned_ptr>(timer->callback) : 0;
    IoTimerDelete(timer, nullptr);
    if (!callback)
        return;
    // Compares functions, not timers, so another timer sharing the callback also prolongs the
    // wait. The callback itself must not get here with the flag set, as it would wait for its own
    // return.
    while (GetRunningCallback() == callback)
        ThreadSleep(1);
}

int32_t IoTimerRunDue() {
    Lock();
    uint32_t now = TimeGetMs();
    for (;;) {
        DeleteRecords(s_deleteList);
        IoTimer* timer = s_timerProcs.Top();
        if (!timer) {
            Unlock();
            return IO_TIMER_DELAY_NONE;
        }
        // The signed difference survives the clock's wrap: due 0x100 at now 0xFFFFFF00 gives 512
        // ms.
        const int32_t wait = static_cast<int32_t>(timer->GetTime() - now);
        if (wait > 0) {
            Unlock();
            return wait;
        }
        // Out of the queue during its callback, so being linked afterwards means that it was
        // re-armed meanwhile.
        s_timerProcs.Pop();

        const IoTimerCallback callback = timer->callback;
        // Published before the lock is released, so a thread that then deletes this timer sees the
        // callback as running.
        SetRunningCallback(callback);
        Unlock();
        int32_t delayMs = callback(timer->userObject);
        SetRunningCallback(nullptr);
        Lock();
        // The next delay counts from the callback's end: 30 ms of work returning 100 puts the
        // starts 130 ms apart.
        now = TimeGetMs();

        if (delayMs == IO_TIMER_DELAY_NONE)
            continue;
        delayMs = CheckNegativeSleep(timer, delayMs);
        const uint32_t due = now + static_cast<uint32_t>(delayMs);
        if (timer->IsLinked()) {
            // Re-armed during the callback: the earlier time stands.
            if (static_cast<int32_t>(due - timer->GetTime()) < 0) {
                timer->SetTime(due);
                timer->Update();
            }
        } else {
            timer->SetTime(due);
            s_timerProcs.Add(timer);
        }
    }
}

void IoTimerShutdown() {
    Lock();
    s_running = 0;
    IThread* thread = s_thread;
    // Not held across Stop, since a pass in progress must retake the lock after its callback.
    Unlock();
    if (thread)
        thread->Stop();
    Lock();
    // Cleared before the list is emptied, so deletions made by delete callbacks from here on run
    // directly on their caller.
    s_thread = nullptr;
    DeleteRecords(s_deleteList);
    ASSERTMSG(!s_timerProcs.Top(), "!s_timerProcs.Root()");
    Unlock();
    if (thread)
        thread->Release();
}
