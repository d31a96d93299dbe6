// Threads over pthreads: a thread is created held at a start gate until it is
// registered in the thread list, then resumed. The OS thread id is gettid.

#include "Core/Platform/Common/Thread.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Linux/Apc.h"
#include "Core/Platform/Linux/Event.h"
#include "Core/Platform/Linux/Futex.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

using Platform::CThread;

namespace {

constexpr uint32_t THREAD_PERF_ALIVE = 0;
constexpr uint32_t THREAD_PERF_STARTED = 1;
// The hang report takes at most this many threads.
constexpr uint32_t THREAD_REPORT_MAX_THREADS = 256;
// The monitor's nice value: the highest normal priority, two steps up.
constexpr int THREAD_MONITOR_NICE = -2;

// The start gate moves only forward: the new thread sets ID_READY once its id is stored, and the
// creator sets RESUMED once the record is listed. Each side sleeps on the value that the other
// will replace.
constexpr uint32_t START_CREATED = 0;
constexpr uint32_t START_ID_READY = 1;
constexpr uint32_t START_RESUMED = 2;

using CThreadList = TList<CThread>;

// The list and its lock are valid before any constructor runs and are never
// destroyed, so threads that end late at exit still find them.
CriticalSection s_threadListLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
alignas(CThreadList) unsigned char s_threadListStorage[sizeof(CThreadList)];

// The local static builds the list exactly once, even if several threads make the first call
// together.
CThreadList* ThreadList() {
    static CThreadList* s_list = ::new (s_threadListStorage) CThreadList(ListLinkOffset(&CThread::m_link));
    return s_list;
}

// Set only while the thread's procedure runs; null on threads that were not made by
// CThread::Create.
thread_local CThread* t_currentThread = nullptr;
thread_local uintptr_t t_failWaitCall = 0;
thread_local wchar t_nameCopy[THREAD_NAME_CHARS + 1];
// What the calling thread's last failed start was refused with.
thread_local uint32_t t_createError = 0;
// Counts threads that ended, so that a wait for none alive is woken.
volatile uint32_t s_threadEnds = 0;
// Test seam: the error that starts fail with (0: none), and the name of the
// threads it applies to (empty: every thread).
volatile int s_failStartsWith = 0;
wchar s_failStartsOf[THREAD_NAME_CHARS + 1];

// Cleared for good when a thread fails to get its alternate signal stack.
volatile int32_t s_stackGuaranteeAvailable = 1;

// The monitor.
volatile uint32_t s_monitorFlags = 0;
// Valid only between ThreadMonitorStart and ThreadMonitorStop, which create and destroy it under
// s_monitorLifeLock.
Signal s_monitorWake;
pthread_t s_monitorThread;
volatile int32_t s_monitorQuit = 0;
volatile int32_t s_monitorStarted = 0;
pthread_mutex_t s_monitorLifeLock = PTHREAD_MUTEX_INITIALIZER;
volatile uint32_t s_lastReportMs = 0;
volatile uint32_t s_monitorPollMs = THREAD_MONITOR_POLL_MS;
ThreadKeyChordFn volatile s_keyChord = nullptr;

// After one thread fails, later threads skip the attempt and report no guarantee.
void ThreadSetupStackGuarantee() {
    int guaranteed = 0;
    if (__atomic_load_n(&s_stackGuaranteeAvailable, __ATOMIC_ACQUIRE)) {
        guaranteed = ErrorSetupThreadAltStack();
        if (!guaranteed)
            AtomicExchange(&s_stackGuaranteeAvailable, 0);
    }
    ErrorSetStackGuarantee(guaranteed);
}

void ThreadNanosleep(uint32_t ms) {
    timespec ts{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    // An interrupted nanosleep writes the time left back into ts, so the loop sleeps only the rest
    // and signals do not stretch the total.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void* ThreadMonitorProc(void*) {
    // Linux keeps nice values per thread, so passing the thread id affects the monitor alone. If
    // the change is refused, the monitor simply runs at its inherited priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), THREAD_MONITOR_NICE);
    for (;;) {
        // The wait doubles as the poll interval. ThreadMonitorStop sets the signal to end it
        // early, and the quit flag is checked before the list is touched.
        SignalWaitTimeout(&s_monitorWake, s_monitorPollMs);
        if (s_monitorQuit)
            break;
        // Held from the search to the end of the report, so the hung thread cannot leave the list
        // and be freed in between. The lock is recursive, which lets the functions called here
        // take it again.
        CCritSectLock lock(&s_threadListLock);
        const uint32_t flags = s_monitorFlags;
        CThread* hung = (flags & THREAD_MONITOR_REPORT_HUNG) ? ThreadFindHung() : nullptr;
        if (hung) {
            ThreadListReportHang(hung);
        } else if (flags & THREAD_MONITOR_REPORT_KEYS) {
            // Read once into a local, so the pointer that is tested is the one that is called,
            // even if another thread clears it meanwhile.
            const ThreadKeyChordFn chord = s_keyChord;
            if (chord && chord())
                ThreadListReportHang(nullptr);
        }
    }
    return nullptr;
}

void ThreadMonitorStart() {
    // Serializes start and stop, so the signal and thread handle are never set up while a stop is
    // still tearing them down.
    pthread_mutex_lock(&s_monitorLifeLock);
    if (!AtomicExchange(&s_monitorStarted, 1)) {
        SignalCreate(&s_monitorWake, 0, 1, nullptr);
        if (!s_monitorWake.handle)
            ErrorFatalf(__FILE__, __LINE__, "CreateEvent %#x", static_cast<unsigned>(errno));
        const int rc = pthread_create(&s_monitorThread, nullptr, ThreadMonitorProc, nullptr);
        if (rc)
            ErrorFatalf(__FILE__, __LINE__, "_beginthreadex %#x", static_cast<unsigned>(rc));
    }
    pthread_mutex_unlock(&s_monitorLifeLock);
}

}  // namespace

//============================================================================
// Platform::CThread
//============================================================================

namespace Platform {

// A null name becomes empty, and a long one is cut to fit the record. The pause signal resets
// itself, so each wakeup is used up by one wait, and repeated wakes before that wait count as one.
CThread::CThread(ThreadProc proc, void* param, const wchar* name) : m_proc(proc), m_param(param) {
    StrCopy(m_name, name ? name : u"", arrsize(m_name));
    SignalCreate(&m_pauseSignal, 0, 1, nullptr);
}

CThread::~CThread() {
    pthread_mutex_lock(&m_joinLock);
    // A started thread that nobody joined is detached so that the system can reclaim it. This also
    // covers a thread that drops the last reference to its own record.
    if (m_started && !m_joined)
        pthread_detach(m_handle);
    pthread_mutex_unlock(&m_joinLock);
    pthread_mutex_destroy(&m_joinLock);
    SignalDestroy(&m_pauseSignal);
    if (m_link.IsLinked()) {
        CCritSectLock lock(&s_threadListLock);
        m_link.Unlink();
    }
}

// Returns 1 on success and 0 on failure, when *out is null and the error is kept for
// ThreadGetCreateError. A caller that passes out owns one reference and must release it; without
// out, the record lives until the thread ends.
uint32_t CThread::Create(ThreadProc proc, void* param, const wchar* name, uint32_t stackBytes, IThread** out) {
    if (out)
        *out = nullptr;
    CThread* thread = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_THREADING, CThread)(proc, param, name);
    if (!thread->m_pauseSignal.handle) {
        LogPrintf(LOG_ERROR, "ThreadCreate failed (%d)", errno);
        ASSERTMSG(false, "CreateEvent m_pauseSignal");
    }

    const int failWith =
        s_failStartsWith && (!s_failStartsOf[0] || !StrCmp(s_failStartsOf, thread->m_name)) ? s_failStartsWith : 0;
    int rc = failWith;
    if (!failWith) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        if (stackBytes)
            pthread_attr_setstacksize(&attr, stackBytes);
        rc = pthread_create(&thread->m_handle, &attr, ThreadStart, thread);
        pthread_attr_destroy(&attr);
    }
    if (rc) {
        t_createError = static_cast<uint32_t>(rc);
        LogPrintf(LOG_ERROR, "ThreadCreate failed (%d)", rc);
        // A start the test seam refused is no broken invariant: the
        // assertion returns there, as it does when a debugger continues it.
        if (!failWith)
            ASSERTMSG(false, "_beginthreadex");
        // No reference has been taken and no thread runs, so the record is deleted directly
        // instead of through Release.
        MemDelete(thread);
        return 0;
    }
    thread->m_started = true;
    // Waiting for the id first means that a listed record always has one, which searches by id
    // depend on. The loop covers futex wakeups that come without a change.
    while (__atomic_load_n(&thread->m_startState, __ATOMIC_ACQUIRE) == START_CREATED)
        FutexWait(&thread->m_startState, START_CREATED);

    {
        CCritSectLock lock(&s_threadListLock);
        thread->AddRef();
        ThreadList()->InsertTail(thread);
    }
    if (out) {
        thread->AddRef();
        *out = thread;
    }
    // The running thread's own reference, beside those of the list and the caller. They must be in
    // place before the gate opens: a short procedure could finish at once and release two of them
    // before this function returns.
    thread->AddRef();

    // Stamped before the resume, so the hang check measures from the start of the procedure.
    thread->StampRunning();
    __atomic_store_n(&thread->m_startState, START_RESUMED, __ATOMIC_RELEASE);
    FutexWake(&thread->m_startState, 1);
    return 1;
}

// Runs on the new thread and holds it at the gate until Create has listed the record. Afterwards
// it gives back the list's reference and its own.
void* CThread::ThreadStart(void* arg) {
    CThread* thread = static_cast<CThread*>(arg);
    // The id is written before the release store below, so a creator that sees the new state
    // through its acquire load also sees the id.
    thread->m_threadId = static_cast<uint32_t>(gettid());
    __atomic_store_n(&thread->m_startState, START_ID_READY, __ATOMIC_RELEASE);
    FutexWake(&thread->m_startState, 1);
    while (__atomic_load_n(&thread->m_startState, __ATOMIC_ACQUIRE) != START_RESUMED)
        FutexWait(&thread->m_startState, START_ID_READY);

    // The OS keeps 15 bytes of the name; the full name stays in the record.
    char osName[THREAD_OS_NAME_BYTES + 1];
    StrUtf16ToUtf8(osName, thread->m_name, sizeof(osName));
    pthread_setname_np(pthread_self(), osName);
    PlatformApcRegisterThread();
    ThreadSetupStackGuarantee();

    PerfIncrement(THREAD_PERF_STARTED);
    PerfIncrement(THREAD_PERF_ALIVE);
    t_currentThread = thread;
    const uint32_t exitCode = thread->m_proc(thread, thread->m_param);
    t_currentThread = nullptr;

    {
        // Unlinking under the lock before the list's reference is dropped means that whoever walks
        // the list under the lock never meets a freed record.
        CCritSectLock lock(&s_threadListLock);
        ThreadList()->Unlink(thread);
    }
    thread->Release();
    // The count falls before s_threadEnds changes. ThreadWaitForNoneAlive reads them in the
    // opposite order, so it either sees the lower count or finds its futex value outdated and does
    // not sleep.
    PerfDecrement(THREAD_PERF_ALIVE);
    AtomicIncrement(&s_threadEnds);
    FutexWake(&s_threadEnds, INT32_MAX);
    // May delete the record, so nothing after this line may use it; the exit code was kept in a
    // local for that reason.
    thread->Release();
    return reinterpret_cast<void*>(static_cast<uintptr_t>(exitCode));
}

void CThread::Release() {
    if (!RefCountDecrement(&m_refCount))
        MemDelete(this);
}

void CThread::AddRef() {
    RefCountIncrement(&m_refCount);
}

// Asks the thread to end and blocks until it has, so the procedure must react to THREAD_WAIT_STOP
// or return by itself. The caller needs its own reference, because the record is still used after
// the thread has released its own. A repeated stop returns 0 at once; a failed join gives
// 0xFFFFFFFF.
uint32_t CThread::Stop() {
    // Set before the signal, so the woken thread finds the request and reports a stop rather than
    // a plain wake.
    m_stopRequest = 1;
    SignalSet(&m_pauseSignal);
    int rc = 0;
    pthread_mutex_lock(&m_joinLock);
    if (!m_joined) {
        rc = pthread_join(m_handle, nullptr);
        if (!rc)
            m_joined = true;
    }
    pthread_mutex_unlock(&m_joinLock);
    return rc ? 0xFFFFFFFFu : 0;
}

int CThread::Wake() {
    return SignalSet(&m_pauseSignal);
}

// A stop request wins over a wake, since both arrive through the same signal. A wait that timed
// out reports the timeout even if a stop was requested just then.
uint32_t CThread::WaitResult(bool signalled) {
    if (!signalled)
        return THREAD_WAIT_TIMEOUT;
    return m_stopRequest ? THREAD_WAIT_STOP : THREAD_WAIT_WAKE;
}

uint32_t CThread::Wait(uint32_t timeoutMs) {
    // While the flag is 0 the hang check skips this thread, so a long wait is not taken for a
    // hang.
    m_running = 0;
    // Waits on the event directly and not alertably, so queued calls stay queued; WaitAlertable is
    // the variant that runs them.
    const bool signalled =
        m_pauseSignal.handle && m_pauseSignal.handle->Wait(timeoutMs, false) == Platform::EVENT_WAIT_SIGNALED;
    StampRunning();
    return WaitResult(signalled);
}

uint32_t CThread::WaitAlertable(uint32_t timeoutMs) {
    m_running = 0;
    const bool signalled = SignalWaitTimeout(&m_pauseSignal, timeoutMs) == 1;
    StampRunning();
    return WaitResult(signalled);
}

void CThread::StampRunning() {
    // The time goes in before the flag. The other way round, the monitor could pair a running
    // thread with its stamp from before a long wait and report it as hung.
    m_watchTime = TimeGetMs();
    m_running = 1;
}

}  // namespace Platform

//============================================================================
// Flat functions
//============================================================================

uint32_t ThreadCreate(ThreadProc proc, void* param, const wchar* name, IThread** out) {
    return CThread::Create(proc, param, name, THREAD_STACK_DEFAULT, out);
}

// Kept per thread and not cleared by a successful start, so it is meaningful only right after a
// failed one on the same thread.
uint32_t ThreadGetCreateError() {
    return t_createError;
}

void ThreadFailStartsForTest(int error, const wchar* name) {
    // The name is put in place before the error, because the nonzero error is what arms the seam.
    // An error of 0 turns it off.
    StrCopy(s_failStartsOf, name ? name : u"", arrsize(s_failStartsOf));
    s_failStartsWith = error;
}

uint32_t ThreadCreateWithStack(ThreadProc proc, void* param, const wchar* name, uint32_t stackBytes,
                               IThread** out) {
    (void)stackBytes;
    return CThread::Create(proc, param, name, THREAD_STACK_DEFAULT, out);
}

// Applies to the calling thread only. While the value is nonzero, ThreadAssertCanWait fails there;
// 0 allows waits again.
void ThreadSetFailWaitCall(uintptr_t value) {
    t_failWaitCall = value;
}

uintptr_t ThreadGetFailWaitCall() {
    return t_failWaitCall;
}

void ThreadAssertCanWait() {
    ASSERTMSG(!t_failWaitCall, "AssertCanWait");
}

void ThreadSleep(uint32_t ms) {
    ThreadAssertCanWait();
    // Zero gives up the processor once instead of sleeping.
    if (!ms) {
        sched_yield();
        return;
    }
    ThreadNanosleep(ms);
}

bool ThreadWaitForNoneAlive(uint32_t timeoutMs) {
    ThreadAssertCanWait();
    const uint32_t start = TimeGetMs();
    for (;;) {
        // Read before the count: an end after this wakes the wait below.
        const uint32_t ends = __atomic_load_n(&s_threadEnds, __ATOMIC_ACQUIRE);
        if (!PerfGet(THREAD_PERF_ALIVE))
            return true;
        // Unsigned subtraction keeps the elapsed time right when the clock wraps. With a limit of
        // 500 and 120 ms gone, the next sleep is at most 380 ms.
        const uint32_t waited = TimeGetMs() - start;
        if (waited >= timeoutMs)
            return false;
        FutexWaitTimeout(&s_threadEnds, ends, timeoutMs - waited);
    }
}

// Unlike ThreadSleep, this makes no check that waiting is allowed, and zero returns without
// yielding.
void ThreadWaitForMessages(uint32_t ms) {
    if (!ms)
        return;
    ThreadNanosleep(ms);
}

// An unknown id gives an empty string. For other threads the result is a copy in the caller's
// thread-local buffer, which stays valid after that thread ends but is overwritten by the next
// such lookup.
const wchar* ThreadGetName(uint32_t threadId) {
    // The calling thread's own record needs no lock (crash reports ask here).
    if (CThread* self = t_currentThread; self && self->GetId() == threadId)
        return self->GetName();
    t_nameCopy[0] = 0;
    CCritSectLock lock(&s_threadListLock);
    CThreadList* list = ThreadList();
    for (CThread* thread = list->Head(); thread; thread = list->Next(thread)) {
        if (thread->GetId() == threadId) {
            StrCopy(t_nameCopy, thread->GetName(), arrsize(t_nameCopy));
            break;
        }
    }
    return t_nameCopy;
}

// Since the lock is recursive, a caller can hold it across several list functions to get a
// consistent view.
CriticalSection* ThreadListGetLock() {
    return &s_threadListLock;
}

// The number can be out of date on return unless the caller already holds the list lock.
uint32_t ThreadListGetCount() {
    CCritSectLock lock(&s_threadListLock);
    CThreadList* list = ThreadList();
    uint32_t count = 0;
    for (CThread* thread = list->Head(); thread; thread = list->Next(thread))
        ++count;
    return count;
}

// Pass null when no particular thread is hung; the index then stays -1. The calling thread is left
// out of the report.
void ThreadListReportHang(CThread* hung) {
    ErrorHangThread threads[THREAD_REPORT_MAX_THREADS];
    // Held through the report, because the entries point to names inside the records and do not
    // own them.
    CCritSectLock lock(&s_threadListLock);
    const uint32_t self = static_cast<uint32_t>(gettid());
    uint32_t count = 0;
    int32_t hungIndex = -1;
    CThreadList* list = ThreadList();
    for (CThread* thread = list->Head(); thread; thread = list->Next(thread)) {
        if (thread->GetId() == self)
            continue;
        uint32_t index = count;
        if (count == THREAD_REPORT_MAX_THREADS) {
            // Full: only the hung thread still gets in, in the last place.
            if (thread != hung)
                continue;
            // If 256 threads are already in and the hung one comes 300th, it replaces entry 255
            // and the count stays 256.
            index = count - 1;
        } else {
            ++count;
        }
        if (thread == hung)
            hungIndex = static_cast<int32_t>(index);
        threads[index] = {thread->GetId(), thread->GetName()};
    }
    ThreadReportHang(threads, count, hungIndex);
}

//============================================================================
// The monitor
//============================================================================

void ThreadSetMonitorFlags(uint32_t flags) {
    // Flags are only ever added here, so passing 0 changes nothing, and stopping the monitor
    // leaves them set. Any nonzero value starts the monitor unless it already runs.
    __atomic_fetch_or(&s_monitorFlags, flags, __ATOMIC_SEQ_CST);
    if (flags)
        ThreadMonitorStart();
}

uint32_t ThreadGetMonitorFlags() {
    return s_monitorFlags;
}

// Starts the quiet period during which ThreadFindHung returns nothing.
uint32_t ThreadMonitorStampReport() {
    const uint32_t now = TimeGetMs();
    s_lastReportMs = now;
    return now;
}

// The result carries no reference of its own, so a caller that uses it must hold the list lock
// from before the call.
CThread* ThreadFindHung() {
    CCritSectLock lock(&s_threadListLock);
    const uint32_t now = TimeGetMs();
    if (now - s_lastReportMs < THREAD_HANG_REPORT_QUIET_MS)
        return nullptr;
    CThreadList* list = ThreadList();
    for (CThread* thread = list->Head(); thread; thread = list->Next(thread)) {
        if (!thread->IsHangWatched() || !thread->IsRunning())
            continue;
        // Signed, because a thread may stamp itself after now was read: now 1000 and stamp 1003
        // give -3, which is not stale, while an unsigned result would look enormous.
        if (static_cast<int32_t>(now - thread->GetWatchTime()) > static_cast<int32_t>(THREAD_HANG_STALE_MS)) {
            // Restarting the watch time keeps the same hang from being reported again until
            // another full stale period has passed.
            thread->SetWatchTime(now);
            return thread;
        }
    }
    return nullptr;
}

// Does nothing if the monitor is not running, and it can be started again afterwards. The caller
// must not hold the thread list lock: the monitor may be waiting for it, and the join would never
// end.
void ThreadMonitorStop() {
    pthread_mutex_lock(&s_monitorLifeLock);
    if (s_monitorStarted) {
        // Set before the signal, so the monitor sees it as soon as it wakes. It is cleared only
        // after the join, or the old monitor could miss it and a new one would quit at once.
        s_monitorQuit = 1;
        SignalSet(&s_monitorWake);
        pthread_join(s_monitorThread, nullptr);
        s_monitorQuit = 0;
        AtomicExchange(&s_monitorStarted, 0);
        SignalDestroy(&s_monitorWake);
    }
    pthread_mutex_unlock(&s_monitorLifeLock);
}

// Null turns the key check off. The monitor calls the function on its own thread with the thread
// list lock held, so it must not wait for a thread that needs that lock.
void ThreadSetMonitorKeyChord(ThreadKeyChordFn chord) {
    s_keyChord = chord;
}

ThreadKeyChordFn ThreadGetMonitorKeyChord() {
    return s_keyChord;
}

// Takes effect from the monitor's next wait; one already in progress keeps its old length.
void ThreadMonitorSetPollMs(uint32_t ms) {
    s_monitorPollMs = ms;
}
