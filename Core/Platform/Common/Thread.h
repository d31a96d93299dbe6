#pragma once
// Threads with names, a pause signal and a watch time, listed in one global
// thread list; the thread monitor that reports hung threads.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"

#include <pthread.h>

class IThreadContext;

// The procedure of a thread; its result is the thread's exit code.
using ThreadProc = uint32_t (*)(IThreadContext* context, void* param);

// Names are cut to this many characters, the terminator not counted.
constexpr uint32_t THREAD_NAME_CHARS = 63;
// The OS keeps at most this many bytes of a name.
constexpr uint32_t THREAD_OS_NAME_BYTES = 15;
// Compute pool threads ask for one megabyte minus one page; 0 is the
// process's default stack.
constexpr uint32_t THREAD_STACK_DEFAULT = 0;

// IThreadContext::Wait results.
enum EThreadWait : uint32_t {
    THREAD_WAIT_STOP = 0,     // woken with the stop request set
    THREAD_WAIT_TIMEOUT = 1,  // timed out or failed
    THREAD_WAIT_WAKE = 2,     // woken without a stop request
};

// Monitor flag bits.
constexpr uint32_t THREAD_MONITOR_REPORT_KEYS = 1u << 0;  // report all threads on Ctrl+Alt+Shift+D+L
constexpr uint32_t THREAD_MONITOR_REPORT_HUNG = 1u << 1;  // report a hung thread

constexpr uint32_t THREAD_MONITOR_POLL_MS = 5000;
// No hang is reported this soon after an error report.
constexpr uint32_t THREAD_HANG_REPORT_QUIET_MS = 60000;
// A watched thread that has not waited for longer than this is hung.
constexpr uint32_t THREAD_HANG_STALE_MS = 120000;

class IThread : public IRefCount {
public:
    // Sets the stop request and the pause signal, then waits without limit
    // for the thread to end: 0, or 0xFFFFFFFF when the wait failed.
    virtual uint32_t Stop() = 0;
    // Sets the pause signal; 1 on success.
    virtual int Wake() = 0;
    // The OS thread id.
    virtual uint32_t GetId() = 0;
};

class IThreadContext {
public:
    // Lets the thread take part in the hang check.
    virtual void SetHangWatch() = 0;
    // Waits (not alertable) on the pause signal; timeoutMs 0xFFFFFFFF is
    // without limit. Returns an EThreadWait.
    virtual uint32_t Wait(uint32_t timeoutMs) = 0;
    virtual ~IThreadContext() = default;
};

namespace Platform {

class CThread final : public IThread, public IThreadContext {
public:
    // Creates, registers and starts a thread (stackBytes 0: the default
    // stack); with out, also stores a reference for the caller. Returns 1,
    // the suspend count the thread was started from.
    static uint32_t Create(ThreadProc proc, void* param, const wchar* name, uint32_t stackBytes, IThread** out);

    static CThread* FromContext(IThreadContext* context) { return static_cast<CThread*>(context); }

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    // IThread
    uint32_t Stop() override;
    int Wake() override;
    uint32_t GetId() override { return m_threadId; }
    // IThreadContext
    void SetHangWatch() override { m_hangWatch = 1; }
    uint32_t Wait(uint32_t timeoutMs) override;

    // The alertable form of Wait: calls queued to the thread run during the
    // wait, which then goes on for the rest of the time.
    uint32_t WaitAlertable(uint32_t timeoutMs);
    // Around waits of other kinds (a pool thread on its completion queue):
    // clear running before, stamp the watch time and set running after.
    void ClearRunning() { m_running = 0; }
    void StampRunning();

    const wchar* GetName() const { return m_name; }
    bool IsHangWatched() const { return m_hangWatch != 0; }
    bool IsRunning() const { return m_running != 0; }
    uint32_t GetWatchTime() const { return m_watchTime; }
    bool IsStopRequested() const { return m_stopRequest != 0; }

    // Used by the thread list and the monitor; under the thread-list lock.
    TLink<CThread> m_link;
    void SetWatchTime(uint32_t ms) { m_watchTime = ms; }

    CThread(ThreadProc proc, void* param, const wchar* name);
    ~CThread() override;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

private:
    static void* ThreadStart(void* arg);
    uint32_t WaitResult(bool signalled);

    RefCount m_refCount;
    volatile uint32_t m_stopRequest = 0;
    volatile uint32_t m_hangWatch = 0;
    volatile uint32_t m_running = 0;
    volatile uint32_t m_watchTime = 0;
    Signal m_pauseSignal;
    pthread_t m_handle{};
    volatile uint32_t m_threadId = 0;
    ThreadProc m_proc;
    void* m_param;
    wchar m_name[THREAD_NAME_CHARS + 1];
    // Start-up handshake: 0 created, 1 the thread has published its id,
    // 2 resumed by the creator.
    volatile uint32_t m_startState = 0;
    // Stop and the destructor agree on who joins or detaches the OS thread.
    pthread_mutex_t m_joinLock = PTHREAD_MUTEX_INITIALIZER;
    bool m_started = false;
    bool m_joined = false;
};

}  // namespace Platform

// Creating threads. Both return 1 (the suspend count the thread resumed from).
// A start the system refuses is logged and asserted; should the assertion
// return, the result is 0 and ThreadGetCreateError tells why.
uint32_t ThreadCreate(ThreadProc proc, void* param, const wchar* name, IThread** out = nullptr);
// stackBytes is not used: the thread gets the process's default stack.
uint32_t ThreadCreateWithStack(ThreadProc proc, void* param, const wchar* name, uint32_t stackBytes,
                               IThread** out = nullptr);
// The error number (errno values) the calling thread's last failed start was
// refused with; 0 while none failed.
uint32_t ThreadGetCreateError();
// Test seam: starts of threads of that name (null: every start) fail with
// error (an errno value; 0 lets them start again). Such a failure is logged,
// and its assertion returns.
void ThreadFailStartsForTest(int error, const wchar* name = nullptr);

// Sleeps without running queued calls; asserts "AssertCanWait" on a thread
// marked as one that must not wait.
void ThreadSleep(uint32_t ms);
// Waits until no Platform::CThread is alive (performance counter 0), for at
// most timeoutMs; woken by each thread that ends. False on time-out. Asserts
// "AssertCanWait" as ThreadSleep does.
bool ThreadWaitForNoneAlive(uint32_t timeoutMs);
// Waits until ms have passed; returns at once for 0. Window messages do not
// end the wait early yet.
void ThreadWaitForMessages(uint32_t ms);

// The must-not-wait mark of the calling thread (nonzero: marked).
void ThreadSetFailWaitCall(uintptr_t value);
uintptr_t ThreadGetFailWaitCall();
// Asserts "AssertCanWait" when the calling thread is marked.
void ThreadAssertCanWait();

// The name of the registered thread with that OS id, or an empty string.
// The text stays valid until the calling thread asks again.
const wchar* ThreadGetName(uint32_t threadId);

// The thread list's lock (recursive); also guards the Compute pool's
// run-on-every-thread records.
CriticalSection* ThreadListGetLock();
uint32_t ThreadListGetCount();
// Under the thread-list lock: hands every listed thread except the caller
// to ThreadReportHang, with hung as the hung one (null: a log of all
// threads, which returns).
void ThreadListReportHang(Platform::CThread* hung);

// The monitor.
// ORs flags into the monitor flags; starts the monitor when flags is nonzero.
void ThreadSetMonitorFlags(uint32_t flags);
uint32_t ThreadGetMonitorFlags();
// Stores TimeGetMs as the time of the last error report and returns it.
uint32_t ThreadMonitorStampReport();
// The first watched thread that is running and has not waited for more than
// THREAD_HANG_STALE_MS (its watch time is stamped again); null within
// THREAD_HANG_REPORT_QUIET_MS of the last error report. Takes the lock.
Platform::CThread* ThreadFindHung();
// Ends the monitor thread (platform shutdown); a later ThreadSetMonitorFlags
// starts it again.
void ThreadMonitorStop();
// Nonzero while D, L, Alt, Shift and Ctrl are all held; the client's start
// sets the input layer's. Without it the manual report never fires.
using ThreadKeyChordFn = int (*)();
void ThreadSetMonitorKeyChord(ThreadKeyChordFn chord);
ThreadKeyChordFn ThreadGetMonitorKeyChord();
// Test seam: the monitor's poll interval (THREAD_MONITOR_POLL_MS).
void ThreadMonitorSetPollMs(uint32_t ms);
