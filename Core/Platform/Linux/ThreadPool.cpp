// The thread pools on our completion ports.

#include "Core/Platform/Common/ThreadPool.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/CompletionPort.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Common/WorkerProc.h"
#include "Core/Platform/Linux/Apc.h"

#include <sched.h>
#include <unistd.h>

using Platform::CThread;

namespace {

// Runs three groups of threads, Compute, Socket and File, each fed by one completion port that
// carries both I/O completions and the pool's own PoolMsg packets. Queueing a callback wraps it in
// a message and posts it; a pool thread removes it in ThreadPoolCompletionPass, runs it and frees
// it. Compute threads also run worker procs between passes, while one extra thread wakes that pool
// regularly, refreshes the statistics and takes queued calls. ThreadPoolsInit publishes the pools
// before that thread starts, and ThreadPoolsShutdown ends the thread before it frees them.
constexpr uint32_t THREAD_POOL_COMPUTE_STACK_BYTES = (1u << 20) - 4096u;
constexpr uint32_t THREAD_POOL_WAIT_MS = 1000;
constexpr uint32_t THREAD_POOL_MAX_REMOVE = 8;
constexpr uint32_t THREAD_POOL_WAKE_UP_MS = 40;
constexpr uint32_t THREAD_POOL_STATS_MS = 1000;
constexpr uint32_t THREAD_POOL_PEAK_WINDOW_MS = 60000;
constexpr uint32_t THREAD_POOL_WAKE_ALL_WAIT_MS = 1000;
constexpr uint32_t THREAD_POOL_SHUTDOWN_WAIT_MS = 10000;

// State of one pool thread. The thread adds to the counters while ThreadPoolUpdateStats collects
// them from another thread, so the alignment keeps neighbouring slots from sharing 64 bytes.
struct alignas(64) ThreadPoolSlot {
    ThreadPool* pool;
    IThread* thread;
    // Counted from 1, not 0; ThreadPoolRunRecords shifts by index - 1.
    uint32_t index;
    volatile uint32_t completions;
    volatile uint32_t longestPassMs;
    volatile uint32_t inWorkerProcs;
    volatile uint32_t quit;
};
static_assert(sizeof(ThreadPoolSlot) == 64, "slots are padded to 64 bytes");

// A packet posted with key 0. op must stay the first member, because the receiver casts the IoOp
// pointer straight back to PoolMsg.
struct PoolMsg {
    IoOp op;
    uint32_t type;
    ThreadPoolCallback callback;
    void* data;
};

struct RunRecord {
    ThreadPoolCallback callback;
    void* data;
    // One bit for each Compute thread that has still to take this record; the record is removed
    // when the last bit clears.
    uint64_t mask;
};

struct PoolDesc {
    const wchar* name;
    uint32_t perfThreads;
    uint32_t perfStarted;
    uint32_t perfCompletions;
};

// Indexed by pool number, as is POOL_NAMES8, so the rows of both tables must stay in the order of
// the pool constants.
const PoolDesc POOL_DESCS[THREAD_POOLS] = {
    {u"Compute", PERF_THREAD_POOL_COMPUTE_THREADS, PERF_THREAD_POOL_COMPUTE_STARTED,
     PERF_THREAD_POOL_COMPUTE_COMPLETIONS},
    {u"Socket", PERF_THREAD_POOL_SOCKET_THREADS, PERF_THREAD_POOL_SOCKET_STARTED, PERF_THREAD_POOL_SOCKET_COMPLETIONS},
    {u"File", PERF_THREAD_POOL_FILE_THREADS, PERF_THREAD_POOL_FILE_STARTED, PERF_THREAD_POOL_FILE_COMPLETIONS},
};
const char* const POOL_NAMES8[THREAD_POOLS] = {"Compute", "Socket", "File"};

}  // namespace

struct ThreadPool {
    uint32_t number;
    Platform::CCompletionPort* port;
    uint32_t threadCount;
    Signal wakeAllSignal;
    // How many threads are inside ThreadPoolWakeAll at the moment.
    volatile int32_t wakeAllCount;
    uint32_t perfThreads;
    uint32_t perfStarted;
    uint32_t perfCompletions;
    ThreadPoolSlot slots[THREAD_POOL_MAX_THREAD_COUNT];
    uint32_t peakBusy;
    uint32_t peakWindowStart;
    volatile uint32_t stopping;
};

namespace {

ThreadPool* volatile s_threadPools[THREAD_POOLS];
// Zero means no count was asked for and the default applies. ThreadPoolCreate reads this, so later
// changes do not resize a running pool.
uint32_t s_threadPoolCountSpecified[THREAD_POOLS];
volatile int32_t s_platformInitialized = 0;
IThread* s_apcThread = nullptr;
// Calls are queued by id: a thread that has ended just refuses them.
volatile uint32_t s_apcThreadId = 0;
Signal s_apcThreadReady;
volatile uint32_t s_processorCount = 0;
volatile uint32_t s_shutdownWaitMs = THREAD_POOL_SHUTDOWN_WAIT_MS;
// Guarded by the thread-list lock.
constinit TFArray<RunRecord> s_runRecords;

// Acquire pairs with the release store in ThreadPoolsInit: whoever sees the pointer also sees the
// finished pool. Gives null for a bad number, before start and after shutdown.
ThreadPool* ThreadPoolLoad(uint32_t pool) {
    return pool < THREAD_POOLS ? __atomic_load_n(&s_threadPools[pool], __ATOMIC_ACQUIRE) : nullptr;
}

// Starts the platform on first use. A caller that comes while another
// thread is starting it waits in PlatformInit until the pools exist.
void ThreadPoolEnsurePlatform() {
    // The exchange lets the first caller through. Later callers find 1 and go on to PlatformInit
    // only while the state still reads as not started.
    if (!AtomicExchange(&s_platformInitialized, 1) || PlatformGetState() == PLATFORM_STATE_NOT_STARTED)
        PlatformInit();
}

// The thread count before the cap of 64.
uint32_t ThreadPoolRawThreadCount(uint32_t poolType, uint32_t requested, uint32_t processors) {
    // A nonzero request wins over the default. With no request, 8 processors give 10 Compute
    // threads, while Socket and File get 2 whatever the machine.
    uint32_t count = requested;
    if (!count) {
        switch (poolType) {
            case THREAD_POOL_COMPUTE:
                count = processors + 2;
                break;
            case THREAD_POOL_SOCKET:
            case THREAD_POOL_FILE:
                count = 2;
                break;
            default:
                DEFAULT_FATAL(poolType);
                count = 1;
                break;
        }
    }
    return count <= 1 ? 1 : count;
}

// Returns 1 once the message is queued; from then on the thread that removes it owns it and may
// already have freed it. With a null pool or a failed post the message is freed here and the
// result is 0.
int ThreadPoolPostMessage(ThreadPool* pool, uint32_t type, ThreadPoolCallback callback, void* data,
                          uint32_t arena) {
    auto* msg = static_cast<PoolMsg*>(MEM_ALLOC(arena, sizeof(PoolMsg), MEM_CATEGORY_THREADING));
    IoOpInit(&msg->op, 0, 0, 1, Signal{});
    msg->type = type;
    msg->callback = callback;
    msg->data = data;
    if (pool && pool->port->Post(0, &msg->op.overlapped, 0))
        return 1;
    msg->op.link.~TLink();
    MemFree(msg);
    return 0;
}

// The link is destroyed by hand because the message came from raw memory, and MemFree gets only a
// pointer to release.
void ThreadPoolFreeMessage(PoolMsg* msg) {
    msg->op.link.~TLink();
    MemFree(msg);
}

// Holds each thread that takes the message until the others have been woken too. With 3 threads
// the count goes 1, 2, 3: the first two each post another message and wait, the third skips the
// loop, lowers the count to 2 and sets the signal to let a waiter go.
void ThreadPoolWakeAll(ThreadPool* pool) {
    int32_t n = AtomicIncrement(&pool->wakeAllCount);
    // The limit is a performance counter that threads raise on entry and lower on exit, so that
    // counter steers this loop and is more than a statistic.
    while (static_cast<uint32_t>(n) < PerfGet(pool->perfThreads)) {
        // The next packet goes to a thread that is not held here.
        ThreadPoolPostMessage(pool, POOL_MSG_WAKE_ALL, nullptr, nullptr, MEM_ARENA_DEFAULT);
        if (SignalWaitTimeout(&pool->wakeAllSignal, THREAD_POOL_WAKE_ALL_WAIT_MS))
            break;
        // After a timeout, leaving and entering again yields a fresh count, since n would
        // otherwise keep the value from this thread's arrival.
        AtomicDecrement(&pool->wakeAllCount);
        n = AtomicIncrement(&pool->wakeAllCount);
    }
    n = AtomicDecrement(&pool->wakeAllCount);
    // Threads still held remain, so the release is passed on; the last one out leaves the signal
    // alone.
    if (n)
        SignalSet(&pool->wakeAllSignal);
}

// Takes ownership of msg and frees it after the switch, so a callback must not keep anything that
// points into the message.
void ThreadPoolHandleMessage(ThreadPool* pool, PoolMsg* msg) {
    switch (msg->type) {
        case POOL_MSG_WAKE_UP:
            break;
        case POOL_MSG_WAKE_ALL:
            ThreadPoolWakeAll(pool);
            break;
        case POOL_MSG_CALLBACK:
            msg->callback(msg->data);
            // Lowered after the callback returns, so the queued figure includes callbacks that are
            // still running. The File pool has no such counter.
            if (pool->number == THREAD_POOL_COMPUTE)
                PerfDecrement(PERF_THREAD_POOL_COMPUTE_QUEUED);
            else if (pool->number == THREAD_POOL_SOCKET)
                PerfDecrement(PERF_THREAD_POOL_SOCKET_QUEUED);
            break;
        default:
            DEFAULT_FATAL(msg->type);
            break;
    }
    ThreadPoolFreeMessage(msg);
}

// One pass over the pool's port: the number of packets dispatched.
uint32_t ThreadPoolCompletionPass(ThreadPool* pool, CThread* thread, uint32_t waitMs) {
    CompletionPacket packets[THREAD_POOL_MAX_REMOVE];
    // Starts at 0 so that a wait that ends without delivering anything dispatches nothing.
    uint32_t removed = 0;
    // The running mark is off only while the thread waits in the port, and is stamped afresh
    // before the batch is dispatched.
    thread->ClearRunning();
    pool->port->GetEx(packets, THREAD_POOL_MAX_REMOVE, &removed, waitMs, false);
    thread->StampRunning();
    uint32_t dispatched = 0;
    // Up to 8 packets belong to this thread once removed and run one after another, so a long
    // callback delays those behind it in the batch.
    for (uint32_t i = 0; i < removed; ++i) {
        const CompletionPacket& packet = packets[i];
        if (!packet.overlapped)
            continue;
        IoOp* op = IoOpFromOverlapped(packet.overlapped);
        // The key tells the two kinds apart: nonzero is the CIoConn that owns the operation, zero
        // is a message from ThreadPoolPostMessage.
        if (packet.key)
            reinterpret_cast<Platform::CIoConn*>(packet.key)->DispatchCompletion(op, packet.bytes);
        else
            ThreadPoolHandleMessage(pool, reinterpret_cast<PoolMsg*>(op));
        ++dispatched;
    }
    return dispatched;
}

// Body of a pool thread. quit is tested only between passes, so a thread blocked in the port has
// to be woken, or its wait must run out, before it ends.
uint32_t ThreadPoolThreadProc(IThreadContext* context, void* param) {
    auto* slot = static_cast<ThreadPoolSlot*>(param);
    ThreadPool* pool = slot->pool;
    CThread* thread = CThread::FromContext(context);
    context->SetHangWatch();
    // Must precede the first pass: ThreadPoolWakeAll compares its count with this number of live
    // threads.
    PerfIncrement(pool->perfThreads);
    PerfIncrement(pool->perfStarted);
    // The first pass only polls, so worker procs run at once; after that their result decides how
    // long the next wait may last.
    uint32_t waitMs = 0;
    while (!__atomic_load_n(&slot->quit, __ATOMIC_ACQUIRE)) {
        if (pool->number == THREAD_POOL_COMPUTE) {
            AtomicAdd(&slot->completions, ThreadPoolCompletionPass(pool, thread, waitMs));
            slot->inWorkerProcs = 1;
            const uint32_t start = TimeGetMs();
            waitMs = WorkerProcRun(slot->index);
            slot->inWorkerProcs = 0;
            // Unsigned subtraction stays right when the millisecond clock wraps: a start of
            // 0xFFFFFFF0 and an end of 0x10 give 32.
            const uint32_t passMs = TimeGetMs() - start;
            if (passMs > __atomic_load_n(&slot->longestPassMs, __ATOMIC_RELAXED))
                __atomic_store_n(&slot->longestPassMs, passMs, __ATOMIC_RELAXED);
        } else {
            AtomicAdd(&slot->completions, ThreadPoolCompletionPass(pool, thread, THREAD_POOL_WAIT_MS));
        }
    }
    PerfDecrement(pool->perfThreads);
    return 0;
}

ThreadPool* ThreadPoolCreate(uint32_t poolType) {
    ASSERTMSG(poolType < THREAD_POOLS, "poolType < THREAD_POOLS");
    const PoolDesc& desc = POOL_DESCS[poolType];
    // The explicit alignment is what puts the slots on 64-byte boundaries. Fields not assigned
    // below are relied on to start at zero; a nonzero quit, for example, would end its thread
    // immediately.
    auto* pool = static_cast<ThreadPool*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(ThreadPool), alignof(ThreadPool), 1,
                                                   __FILE__, __LINE__, MEM_CATEGORY_THREADING, 0));
    pool->number = poolType;
    pool->perfThreads = desc.perfThreads;
    pool->perfStarted = desc.perfStarted;
    pool->perfCompletions = desc.perfCompletions;
    pool->port = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_THREADING, Platform::CCompletionPort)();
    SignalCreate(&pool->wakeAllSignal, 0, 1, nullptr);
    if (!pool->wakeAllSignal.handle) {
        LogPrintf(LOG_ERROR, "WakeAllSignal CreateEvent");
        ASSERTMSG(false, "CreateEvent m_wakeAllSignal");
    }

    const uint32_t requested = s_threadPoolCountSpecified[poolType];
    // Taken before the cap so that the log can show the full figure: 100 processors ask for 102
    // Compute threads.
    uint32_t count = ThreadPoolRawThreadCount(poolType, requested, ThreadGetProcessorCount());
    if (count > THREAD_POOL_MAX_THREAD_COUNT) {
        LogPrintf(LOG_PERF, "Number of cores is capped at %d (requested %u)",
                  static_cast<int>(THREAD_POOL_MAX_THREAD_COUNT), count);
        count = THREAD_POOL_MAX_THREAD_COUNT;
    }
    pool->threadCount = count;

    const uint32_t stackBytes = poolType == THREAD_POOL_COMPUTE ? THREAD_POOL_COMPUTE_STACK_BYTES : 0;
    // A thread may run before this function returns, so the port, signal, counters and its slot's
    // pool and index are all filled in before Create.
    for (uint32_t i = 1; i <= count; ++i) {
        wchar name[THREAD_NAME_CHARS + 1];
        // Gives names such as ThreadPoolCompute01, with the same number as slot.index.
        StrPrintf(name, arrsize(name), u"ThreadPool%s%02u", desc.name, i);
        ThreadPoolSlot& slot = pool->slots[i - 1];
        slot.pool = pool;
        slot.index = i;
        CThread::Create(ThreadPoolThreadProc, &slot, name, stackBytes, &slot.thread);
    }
    return pool;
}

// Stops the threads, drains the port and frees the pool. The caller has already taken the pointer
// out of s_threadPools, so lookups no longer find it.
void ThreadPoolDestroy(ThreadPool* pool) {
    __atomic_store_n(&pool->stopping, 1u, __ATOMIC_RELEASE);
    // Flags go up before the wake-up is posted, so a woken thread sees quit when it next tests its
    // loop.
    for (uint32_t i = 0; i < pool->threadCount; ++i)
        __atomic_store_n(&pool->slots[i].quit, 1u, __ATOMIC_RELEASE);
    ThreadPoolPostMessage(pool, POOL_MSG_WAKE_ALL, nullptr, nullptr, MEM_ARENA_DEFAULT);
    for (uint32_t i = 0; i < pool->threadCount; ++i) {
        if (IThread* thread = pool->slots[i].thread) {
            thread->Stop();
            thread->Release();
            pool->slots[i].thread = nullptr;
        }
    }
    // Messages no thread took (wake-ups, callbacks queued during the stop)
    // are freed; their callbacks do not run.
    CompletionPacket packet;
    while (pool->port->Get(&packet, 0)) {
        // Packets with a key carry an operation of a connection, not a PoolMsg, so they must not
        // be freed as messages.
        if (packet.key)
            continue;
        auto* msg = reinterpret_cast<PoolMsg*>(IoOpFromOverlapped(packet.overlapped));
        if (msg->type == POOL_MSG_CALLBACK) {
            // Balances the increment made in ThreadPoolQueue, since ThreadPoolHandleMessage never
            // saw this message.
            if (pool->number == THREAD_POOL_COMPUTE)
                PerfDecrement(PERF_THREAD_POOL_COMPUTE_QUEUED);
            else if (pool->number == THREAD_POOL_SOCKET)
                PerfDecrement(PERF_THREAD_POOL_SOCKET_QUEUED);
        }
        ThreadPoolFreeMessage(msg);
    }
    SignalDestroy(&pool->wakeAllSignal);
    MemDelete(pool->port);
    MemFree(pool);
}

// Publishes the figures gathered since the previous call. The exchanges read and clear in one
// step, so completions added meanwhile count towards the next period.
void ThreadPoolUpdateStats(ThreadPool* pool) {
    uint32_t completions = 0;
    uint32_t busy = 0;
    uint32_t longest = 0;
    for (uint32_t i = 0; i < pool->threadCount; ++i) {
        ThreadPoolSlot& slot = pool->slots[i];
        completions += AtomicExchange(&slot.completions, 0u);
        if (pool->number == THREAD_POOL_COMPUTE) {
            // A snapshot: a thread counts as busy only if it is inside its worker procs at this
            // instant.
            if (slot.inWorkerProcs)
                ++busy;
            const uint32_t pass = AtomicExchange(&slot.longestPassMs, 0u);
            if (pass > longest)
                longest = pass;
        }
    }
    PerfSet(pool->perfCompletions, completions);
    if (pool->number != THREAD_POOL_COMPUTE)
        return;
    const uint32_t now = TimeGetMs();
    // The peak starts over once the window has passed and then takes the current busy count as its
    // first value.
    if (now - pool->peakWindowStart > THREAD_POOL_PEAK_WINDOW_MS) {
        pool->peakWindowStart = now;
        pool->peakBusy = 0;
    }
    if (busy > pool->peakBusy)
        pool->peakBusy = busy;
    PerfSet(PERF_THREAD_POOL_COMPUTE_BUSY, busy);
    PerfSet(PERF_THREAD_POOL_COMPUTE_PEAK_BUSY, pool->peakBusy);
    // If threads are busy but no pass has finished, longest is 0 only because the result is not in
    // yet, so the earlier figure stays.
    if (longest || !busy)
        PerfSet(PERF_THREAD_POOL_COMPUTE_LONGEST_MS, longest);
}

// Wakes the Compute pool at short intervals so that threads blocked in the port return to their
// worker procs, and serves calls queued through ThreadQueueApc during its alertable waits.
uint32_t ThreadPoolWakeUpProc(IThreadContext* context, void*) {
    CThread* thread = CThread::FromContext(context);
    // Calls can be queued to this thread from here on.
    PlatformApcRegisterThread();
    SignalSet(&s_apcThreadReady);
    uint32_t sinceStats = 0;
    for (;;) {
        if (thread->WaitAlertable(THREAD_POOL_WAKE_UP_MS) == THREAD_WAIT_STOP) {
            // Run the last calls, then end.
            thread->WaitAlertable(1);
            PlatformRunApcs();
            return 0;
        }
        ThreadPoolPostMessage(ThreadPoolLoad(THREAD_POOL_COMPUTE), POOL_MSG_WAKE_UP, nullptr, nullptr,
                              MEM_ARENA_TRANSIENT);
        // Adds 40 per return of the wait, whatever time really passed, so statistics are refreshed
        // on each 25th round.
        sinceStats += THREAD_POOL_WAKE_UP_MS;
        if (sinceStats >= THREAD_POOL_STATS_MS) {
            sinceStats = 0;
            for (uint32_t i = 0; i < THREAD_POOLS; ++i) {
                if (ThreadPool* pool = ThreadPoolLoad(i))
                    ThreadPoolUpdateStats(pool);
            }
        }
    }
}

// Runs the run-on-every-thread records due on the Compute thread index.
uint32_t ThreadPoolRunRecords(uint32_t index) {
    // Index 3 owns bit 0x4. An index of 0 would make the shift invalid.
    const uint64_t bit = uint64_t(1) << (index - 1);
    CriticalSection* lock = ThreadListGetLock();
    // The search restarts from the front after each callback, because the list may have changed
    // while the lock was free.
    for (;;) {
        CriticalSectionEnter(lock);
        uint32_t i = 0;
        while (i < s_runRecords.Count() && !(s_runRecords[i].mask & bit))
            ++i;
        if (i == s_runRecords.Count()) {
            CriticalSectionLeave(lock);
            return WORKER_PROC_NO_LIMIT;
        }
        RunRecord& record = s_runRecords[i];
        // Copied out because RemoveAt below can invalidate the reference.
        const ThreadPoolCallback callback = record.callback;
        void* data = record.data;
        // Cleared before the callback runs, so this thread cannot pick the same record twice.
        record.mask &= ~bit;
        if (!record.mask) {
            s_runRecords.RemoveAt(i);
            // Unregistering under the lock that ThreadPoolRunOnComputeThreads holds while adding
            // keeps a new record from being left without its worker proc.
            if (!s_runRecords.Count())
                WorkerProcRemove(ThreadPoolRunRecords);
        }
        CriticalSectionLeave(lock);
        // Runs outside the lock, so a callback may itself queue another record.
        callback(data);
    }
}

void ThreadPoolQueue(uint32_t poolType, uint32_t perfQueued, ThreadPoolCallback callback, void* data) {
    ThreadPoolEnsurePlatform();
    // Raised before posting, because a pool thread may run the callback and lower the counter
    // before the post returns. A failed post takes it back, and the callback does not run.
    PerfIncrement(perfQueued);
    if (!ThreadPoolPostMessage(ThreadPoolLoad(poolType), POOL_MSG_CALLBACK, callback, data, MEM_ARENA_DEFAULT))
        PerfDecrement(perfQueued);
}

}  // namespace

//============================================================================
// Interface
//============================================================================

void ThreadPoolSetThreadPoolCount(uint32_t pool, uint32_t count) {
    ASSERTMSG(count, "count");
    ASSERTMSG(pool < THREAD_POOLS, "pool < THREAD_POOLS");
    if (pool >= THREAD_POOLS)
        return;
    ASSERTMSG(!s_threadPoolCountSpecified[pool], "!s_threadPoolCountSpecified[pool]");
    if (count > THREAD_POOL_MAX_THREAD_COUNT) {
        LogPrintf(LOG_ERROR,
                  "ThreadPoolSetThreadPoolCount: count (%u) is larger than THREAD_POOL_MAX_THREAD_COUNT (%u)", count,
                  THREAD_POOL_MAX_THREAD_COUNT);
        count = THREAD_POOL_MAX_THREAD_COUNT;
    }
    s_threadPoolCountSpecified[pool] = count;
}

// Returns the counts to unspecified, which also lets ThreadPoolSetThreadPoolCount pass its
// assertion again.
void ThreadPoolResetCountsForTest() {
    for (uint32_t pool = 0; pool < THREAD_POOLS; ++pool)
        s_threadPoolCountSpecified[pool] = 0;
}

void ThreadPoolSetShutdownWaitMsForTest(uint32_t ms) {
    s_shutdownWaitMs = ms;
}

// Counts the processors the calling thread is allowed to run on, which can be fewer than the
// machine has. The first answer is cached, so later affinity changes go unnoticed.
uint32_t ThreadGetProcessorCount() {
    uint32_t count = __atomic_load_n(&s_processorCount, __ATOMIC_ACQUIRE);
    if (count)
        return count;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        count = static_cast<uint32_t>(CPU_COUNT(&set));
    // Reached when the affinity call fails, for instance because the kernel's mask does not fit
    // cpu_set_t. The result is at least 1, which keeps 0 free to mean not counted yet.
    if (!count) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 ? static_cast<uint32_t>(online) : 1u;
    }
    __atomic_store_n(&s_processorCount, count, __ATOMIC_RELEASE);
    return count;
}

uint32_t ThreadPoolCalcThreadCount(uint32_t pool, uint32_t requested, uint32_t processors) {
    const uint32_t count = ThreadPoolRawThreadCount(pool, requested, processors);
    return count > THREAD_POOL_MAX_THREAD_COUNT ? THREAD_POOL_MAX_THREAD_COUNT : count;
}

const char* ThreadPoolGetName(uint32_t pool) {
    return pool < THREAD_POOLS ? POOL_NAMES8[pool] : "";
}

// Runs once per start: pools first, because the waker thread looks them up, then that thread, and
// its id last, when its queue is registered.
void ThreadPoolsInit() {
    ASSERTMSG(!ThreadPoolLoad(0), "!s_threadPools[0]");
    for (uint32_t pool = 0; pool < THREAD_POOLS; ++pool)
        __atomic_store_n(&s_threadPools[pool], ThreadPoolCreate(pool), __ATOMIC_RELEASE);
    SignalCreate(&s_apcThreadReady, 0, 0, nullptr);
    ThreadCreate(ThreadPoolWakeUpProc, nullptr, u"ThreadPoolComputeWakeUpAndAPC", &s_apcThread);
    // Calls queued from now on find the thread's queue.
    SignalWait(&s_apcThreadReady);
    SignalDestroy(&s_apcThreadReady);
    __atomic_store_n(&s_apcThreadId, s_apcThread->GetId(), __ATOMIC_RELEASE);
    __atomic_store_n(&s_platformInitialized, 1, __ATOMIC_RELEASE);
}

void ThreadPoolsShutdown() {
    // Cleared first so that ThreadQueueApc stops handing calls to a thread about to end.
    __atomic_store_n(&s_apcThreadId, 0u, __ATOMIC_RELEASE);
    if (s_apcThread) {
        // This thread reads pool memory for the statistics, so it has to be gone before any pool
        // is destroyed.
        s_apcThread->Stop();
        s_apcThread->Release();
        s_apcThread = nullptr;
    }
    for (uint32_t i = 0; i < THREAD_POOLS; ++i) {
        ThreadPool* pool = AtomicExchangePtr(&s_threadPools[i], static_cast<ThreadPool*>(nullptr));
        if (pool)
            ThreadPoolDestroy(pool);
    }
    ThreadMonitorStop();

    ThreadWaitForNoneAlive(s_shutdownWaitMs);
    {
        CCritSectLock lock(ThreadListGetLock());
        // Threads still listed after the wait are reported, and shutdown then carries on
        // regardless.
        if (ThreadListGetCount()) {
            LogPrintf(LOG_ERROR, "Deadlock on shutdown");
            ThreadListReportHang(nullptr);
        }
        // Records whose remaining threads are gone can no longer complete, so they are dropped
        // without running their callbacks there.
        s_runRecords.Free();
        WorkerProcRemove(ThreadPoolRunRecords);
    }
    // Last step: the next call that needs the platform will start it again.
    AtomicExchange(&s_platformInitialized, 0);
}

void ThreadPoolQueueCompute(ThreadPoolCallback callback, void* data) {
    ASSERTMSG(callback, "callback");
    ThreadPoolQueue(THREAD_POOL_COMPUTE, PERF_THREAD_POOL_COMPUTE_QUEUED, callback, data);
}

void ThreadPoolQueueSocket(ThreadPoolCallback callback, void* data) {
    ASSERTMSG(callback, "callback");
    ThreadPoolQueue(THREAD_POOL_SOCKET, PERF_THREAD_POOL_SOCKET_QUEUED, callback, data);
}

// Has each Compute thread run callback once, without waiting for them, so data must stay valid
// until the last one has finished. Does nothing if the pool does not exist.
void ThreadPoolRunOnComputeThreads(ThreadPoolCallback callback, void* data) {
    ASSERTMSG(callback, "callback");
    ThreadPoolEnsurePlatform();
    ThreadPool* pool = ThreadPoolLoad(THREAD_POOL_COMPUTE);
    if (!pool)
        return;
    {
        CCritSectLock lock(ThreadListGetLock());
        const uint32_t count = pool->threadCount;
        // Ten threads give 0x3FF. A full 64 is handled apart because shifting a 64-bit value by 64
        // is undefined; the mask also means the thread cap cannot go above 64.
        const uint64_t mask = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
        s_runRecords.Add(RunRecord{callback, data, mask});
        WorkerProcAdd(ThreadPoolRunRecords);
    }
    // Posted after the record is in the list, so threads woken by it find the record when they
    // reach their worker procs.
    ThreadPoolPostMessage(pool, POOL_MSG_WAKE_ALL, nullptr, nullptr, MEM_ARENA_DEFAULT);
}

// Zero means each record has been taken by its threads, not that the callbacks have returned,
// since the bit is cleared before the call.
uint32_t ThreadPoolGetRunOnComputeRecordCount() {
    CCritSectLock lock(ThreadListGetLock());
    return s_runRecords.Count();
}

// Starts the platform if needed, whereas ThreadPoolGetThreadCount reports 0 for a pool that is not
// there.
uint32_t ThreadPoolGetComputeThreadCount() {
    ThreadPoolEnsurePlatform();
    return ThreadPoolGetThreadCount(THREAD_POOL_COMPUTE);
}

void ThreadQueueApc(ThreadApcCallback callback, uintptr_t data) {
    ASSERTMSG(callback, "callback");
    ThreadPoolEnsurePlatform();
    // An id of 0 means the thread is not up or is shutting down, and the call is dropped without
    // notice.
    if (const uint32_t threadId = __atomic_load_n(&s_apcThreadId, __ATOMIC_ACQUIRE))
        PlatformQueueApc(threadId, callback, data);
}

// No reference is taken: the pointer is good only until ThreadPoolsShutdown frees the pool.
ThreadPool* ThreadPoolGet(uint32_t pool) {
    return ThreadPoolLoad(pool);
}

uint32_t ThreadPoolGetThreadCount(uint32_t pool) {
    const ThreadPool* threadPool = ThreadPoolLoad(pool);
    return threadPool ? threadPool->threadCount : 0;
}

// Records the pool number on the connection; returns 0 and leaves it untouched if that pool does
// not exist.
int ThreadPoolAssociate(uint32_t pool, Platform::CIoConn* ioConn) {
    ASSERT(ioConn);
    if (!ThreadPoolLoad(pool))
        return 0;
    ioConn->SetThreadPool(pool);
    return 1;
}

// A nonzero key must be a CIoConn pointer, because the pool thread calls through it; with key 0
// the overlapped would be taken for part of a PoolMsg. Returns 0 if there is no such pool.
int ThreadPoolPost(uint32_t pool, uintptr_t key, IoOverlapped* overlapped, uint32_t bytes) {
    ThreadPool* threadPool = ThreadPoolLoad(pool);
    return threadPool ? threadPool->port->Post(key, overlapped, bytes) : 0;
}
