/*
 * Runs the thread pools, the wake-up thread and the I/O completion path of the real platform and
 * checks them from outside. The fixture stops and resets the platform around each of its tests, so
 * pool counts have to be set before PlatformInit and hold for that one run. Callbacks execute on
 * pool threads and write into small log records, while the test thread polls with WaitFor until an
 * atomic counter shows that the work is done and then reads the rest. Cases that assert or hang
 * run in a child process through the death-test macros.
 */
#include "Core/Platform/Common/ThreadPool.h"

#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/WorkerProc.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the low byte of each character, which is enough for the ASCII thread names compared here.
// A null pointer gives an empty string.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// The lookup goes by kernel thread id, so it has to run on the thread whose name is wanted; the
// callbacks below call it for that reason.
std::string CurrentThreadName() {
    return Narrow(ThreadGetName(static_cast<uint32_t>(gettid())));
}

// Waits up to two seconds for a condition.
template <typename F>
bool WaitFor(F condition) {
    // The condition is tested before the clock, so one that already holds returns without a sleep,
    // and it is evaluated at least once however late the thread is scheduled.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each test starts from a platform that is not started and stops it again.
class ThreadPoolTest : public ::testing::Test {
protected:
    // The reset has to follow the shutdown: a platform that was shut down refuses to start again,
    // and without the reset the next PlatformInit would fail. The log is cleared last so that
    // lines written by these two calls don't count in a test.
    void SetUp() override {
        PlatformShutdown();
        PlatformResetForTest();
        m_log.Clear();
    }
    void TearDown() override {
        PlatformShutdown();
    }

    TestSupport::CLogLines m_log;
};

TEST(ThreadPoolSizingTest, CountsFollowTheRequestOrTheProcessors) {
    // A request of 0 means "choose": Compute then takes processors + 2 and the other two pools
    // take 2. Both paths end at the cap of 64, so 62 processors give 64 and 100 processors still
    // give 64. A request above zero ignores the processor count.
    struct Case {
        uint32_t pool;
        uint32_t requested;
        uint32_t processors;
        uint32_t expected;
    };
    const Case cases[] = {
        {THREAD_POOL_COMPUTE, 0, 4, 6}, {THREAD_POOL_SOCKET, 0, 4, 2},  {THREAD_POOL_FILE, 0, 4, 2},
        {THREAD_POOL_COMPUTE, 3, 4, 3}, {THREAD_POOL_SOCKET, 3, 4, 3},  {THREAD_POOL_FILE, 1, 4, 1},
        {THREAD_POOL_COMPUTE, 0, 1, 3}, {THREAD_POOL_COMPUTE, 0, 62, 64}, {THREAD_POOL_COMPUTE, 0, 100, 64},
        {THREAD_POOL_FILE, 100, 4, 64}, {THREAD_POOL_SOCKET, 64, 4, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreadPoolCalcThreadCount(c.pool, c.requested, c.processors), c.expected)
            << c.pool << " " << c.requested << " " << c.processors;
    EXPECT_STREQ(ThreadPoolGetName(THREAD_POOL_COMPUTE), "Compute");
    EXPECT_STREQ(ThreadPoolGetName(THREAD_POOL_SOCKET), "Socket");
    EXPECT_STREQ(ThreadPoolGetName(THREAD_POOL_FILE), "File");
    EXPECT_GE(ThreadGetProcessorCount(), 1u);
    // The statement dies in a child process, so the tests after it still run here.
    EXPECT_DEATH(ThreadPoolCalcThreadCount(3, 0, 4), "No valid case for switch variable 'poolType'");
}

// Records each call of a run-on-every-thread callback.
struct RunLog {
    // Guards the map and the name set, which several pool threads fill at the same time.
    std::mutex mutex;
    std::map<uint32_t, uint32_t> callsByThread;
    std::multiset<std::string> names;
    std::atomic<uint32_t> calls{0};
};
void RecordRun(void* data) {
    auto* log = static_cast<RunLog*>(data);
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        // Counting per kernel thread id tells "six threads once each" apart from "one thread six
        // times", which the total alone could not.
        ++log->callsByThread[static_cast<uint32_t>(gettid())];
        log->names.insert(CurrentThreadName());
    }
    // Raised after the entries are stored. A test that sees the full count therefore finds all
    // entries present.
    log->calls.fetch_add(1);
}

// Builds the expected names, numbered from 1 with two digits: a count of 2 gives
// ThreadPoolCompute01 and ThreadPoolCompute02.
std::multiset<std::string> ComputeNames(uint32_t count) {
    std::multiset<std::string> names;
    char name[32];
    for (uint32_t i = 1; i <= count; ++i) {
        snprintf(name, sizeof(name), "ThreadPoolCompute%02u", i);
        names.insert(name);
    }
    return names;
}

TEST_F(ThreadPoolTest, WithoutRequestsThePoolsGetTheirDefaults) {
    PlatformInit();
    // Same rule as in the sizing test, applied to this machine: 8 processors give 10 threads.
    const uint32_t compute = std::min(ThreadGetProcessorCount() + 2, THREAD_POOL_MAX_THREAD_COUNT);
    EXPECT_EQ(ThreadPoolGetComputeThreadCount(), compute);
    EXPECT_EQ(ThreadPoolGetThreadCount(THREAD_POOL_SOCKET), 2u);
    EXPECT_EQ(ThreadPoolGetThreadCount(THREAD_POOL_FILE), 2u);
    // The configured counts above are exact as soon as PlatformInit returns. The performance
    // counters are polled, which leaves the threads time to come up.
    EXPECT_TRUE(WaitFor([] { return PerfGet(PERF_THREAD_POOL_SOCKET_THREADS) == 2; }));
    EXPECT_TRUE(WaitFor([] { return PerfGet(PERF_THREAD_POOL_FILE_THREADS) == 2; }));
    EXPECT_TRUE(WaitFor([&] { return PerfGet(PERF_THREAD_POOL_COMPUTE_THREADS) == compute; }));
}

TEST_F(ThreadPoolTest, RequestedCountsAreUsedAndEveryComputeThreadRunsTheCallbackOnce) {
    // Counts are given before PlatformInit because the pools are created with them there.
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 6);
    ThreadPoolSetThreadPoolCount(THREAD_POOL_SOCKET, 3);
    ThreadPoolSetThreadPoolCount(THREAD_POOL_FILE, 1);
    PlatformInit();
    EXPECT_EQ(ThreadPoolGetComputeThreadCount(), 6u);
    EXPECT_EQ(ThreadPoolGetThreadCount(THREAD_POOL_SOCKET), 3u);
    EXPECT_EQ(ThreadPoolGetThreadCount(THREAD_POOL_FILE), 1u);
    EXPECT_TRUE(WaitFor([] { return PerfGet(PERF_THREAD_POOL_SOCKET_THREADS) == 3; }));
    EXPECT_TRUE(WaitFor([] { return PerfGet(PERF_THREAD_POOL_FILE_THREADS) == 1; }));

    RunLog first;
    RunLog second;
    // The second run is requested without waiting for the first, so two runs can be under way at
    // once; separate records show that neither loses or borrows a call.
    ThreadPoolRunOnComputeThreads(RecordRun, &first);
    ThreadPoolRunOnComputeThreads(RecordRun, &second);
    ASSERT_TRUE(WaitFor([&] { return first.calls == 6 && second.calls == 6; }));
    // No further calls come late.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (RunLog* log : {&first, &second}) {
        std::lock_guard<std::mutex> lock(log->mutex);
        EXPECT_EQ(log->calls.load(), 6u);
        EXPECT_EQ(log->callsByThread.size(), 6u);
        for (const auto& entry : log->callsByThread)
            EXPECT_EQ(entry.second, 1u);
        // Comparing multisets ignores the order in which the threads ran but still fails on a
        // missing or repeated name.
        EXPECT_EQ(log->names, ComputeNames(6));
    }
    // The bookkeeping for a run has to be gone once its last thread has called back.
    EXPECT_EQ(ThreadPoolGetRunOnComputeRecordCount(), 0u);
}

TEST_F(ThreadPoolTest, TooLargeACountIsCappedWithAnErrorLineAndCountsAreSetOnce) {
    // The request is accepted with the capped value, as the count of 64 after PlatformInit shows,
    // and the log line names both numbers.
    ThreadPoolSetThreadPoolCount(THREAD_POOL_FILE, 100);
    EXPECT_TRUE(m_log.Has("ThreadPoolSetThreadPoolCount: count (100) is larger than "
                                  "THREAD_POOL_MAX_THREAD_COUNT (64)", LOG_ERROR));
    // A second count for the same pool asserts even though it is in range. The brackets are
    // escaped because the expected text is a regular expression. These calls happen in child
    // processes, so the setting of 64 made above stays as it is here.
    EXPECT_DEATH(ThreadPoolSetThreadPoolCount(THREAD_POOL_FILE, 2), "!s_threadPoolCountSpecified\\[pool\\]");
    EXPECT_DEATH(ThreadPoolSetThreadPoolCount(THREAD_POOL_SOCKET, 0), "count");
    EXPECT_DEATH(ThreadPoolSetThreadPoolCount(THREAD_POOLS, 1), "pool < THREAD_POOLS");
    PlatformInit();
    EXPECT_EQ(ThreadPoolGetThreadCount(THREAD_POOL_FILE), 64u);
    EXPECT_TRUE(WaitFor([] { return PerfGet(PERF_THREAD_POOL_FILE_THREADS) == 64; }));
}

// Callbacks append names under the mutex; the atomic count tells the test when it can read them.
struct QueueLog {
    std::mutex mutex;
    std::vector<std::string> names;
    std::atomic<uint32_t> calls{0};
};
void RecordQueued(void* data) {
    auto* log = static_cast<QueueLog*>(data);
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->names.push_back(CurrentThreadName());
    }
    log->calls.fetch_add(1);
}

TEST_F(ThreadPoolTest, QueuedCallbacksStartThePlatformAndRunOnTheirPool) {
    QueueLog compute;
    QueueLog socket;
    // The first queueing call starts the platform.
    ThreadPoolQueueCompute(RecordQueued, &compute);
    // Checked right after the first call returns, so that call has to bring the platform up before
    // it comes back.
    EXPECT_EQ(PlatformGetState(), PLATFORM_STATE_RUNNING);
    // 49 here and the one above make the 50 awaited below.
    for (int i = 0; i < 49; ++i)
        ThreadPoolQueueCompute(RecordQueued, &compute);
    for (int i = 0; i < 20; ++i)
        ThreadPoolQueueSocket(RecordQueued, &socket);
    ASSERT_TRUE(WaitFor([&] { return compute.calls == 50 && socket.calls == 20; }));
    // The queue counters are polled separately, since a callback can have raised its count before
    // the pool has finished its own accounting.
    EXPECT_TRUE(WaitFor([] {
        return PerfGet(PERF_THREAD_POOL_COMPUTE_QUEUED) == 0 && PerfGet(PERF_THREAD_POOL_SOCKET_QUEUED) == 0;
    }));
    std::lock_guard<std::mutex> lock(compute.mutex);
    // A match of rfind at position 0 is a prefix test, so the number at the end of the name is
    // left open.
    for (const std::string& name : compute.names)
        EXPECT_EQ(name.rfind("ThreadPoolCompute", 0), 0u) << name;
    std::lock_guard<std::mutex> socketLock(socket.mutex);
    for (const std::string& name : socket.names)
        EXPECT_EQ(name.rfind("ThreadPoolSocket", 0), 0u) << name;
}

// The thread name and the time below are plain variables. RecordApc writes them before it raises
// this counter, and the test reads them only after seeing the counter change, which makes the
// reads ordered.
std::atomic<uint32_t> s_apcCalls{0};
std::atomic<uintptr_t> s_apcData{0};
std::string s_apcThreadName;
Clock::time_point s_apcTime;
void RecordApc(uintptr_t data) {
    s_apcThreadName = CurrentThreadName();
    s_apcData = data;
    s_apcTime = Clock::now();
    s_apcCalls.fetch_add(1);
}

TEST_F(ThreadPoolTest, QueuedApcsRunOnTheWakeUpThreadPromptly) {
    PlatformInit();
    // Cleared because the counter is global and would keep its value if the test ran again in this
    // process.
    s_apcCalls = 0;
    const auto start = Clock::now();
    ThreadQueueApc(RecordApc, 0x1234);
    ASSERT_TRUE(WaitFor([] { return s_apcCalls == 1; }));
    EXPECT_EQ(s_apcThreadName, "ThreadPoolComputeWakeUpAndAPC");
    EXPECT_EQ(s_apcData.load(), 0x1234u);
    // The thread waits alertably, so the call does not wait for its 40 ms.
    EXPECT_LT(s_apcTime - start, std::chrono::milliseconds(500));
}

std::atomic<uint32_t> s_workerCalls{0};
std::atomic<uint32_t> s_workerMaxIndex{0};
// Counts the passes and remembers the highest index handed in, from whichever threads call it.
uint32_t CountingWorker(uint32_t index) {
    s_workerCalls.fetch_add(1);
    uint32_t seen = s_workerMaxIndex.load();
    // Raises the maximum without a lock. A failed exchange reloads the current value into seen, so
    // the loop ends when this index is stored or another thread has stored one at least as high.
    while (index > seen && !s_workerMaxIndex.compare_exchange_weak(seen, index)) {
    }
    return WORKER_PROC_NO_LIMIT;
}

TEST_F(ThreadPoolTest, TheWakeUpThreadRunsWorkerProceduresAndPublishesStatistics) {
    // With two Compute threads the indices seen below have to lie between 1 and 2.
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 2);
    PlatformInit();
    ASSERT_TRUE(WaitFor([] { return PerfGet(PERF_THREAD_POOL_COMPUTE_THREADS) == 2; }));
    // Let the first passes go by; from then on only wake-ups bring threads back.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Cleared before the procedure is added, since calls can begin as soon as it is registered.
    s_workerCalls = 0;
    s_workerMaxIndex = 0;
    WorkerProcAdd(CountingWorker);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    WorkerProcRemove(CountingWorker);
    // A wake-up every 40 ms: about ten passes, never thousands.
    EXPECT_GE(s_workerCalls.load(), 4u);
    // 400 ms at one wake-up per 40 ms is about 10 calls. The range 4 to 40 leaves room for a busy
    // machine but fails if the threads spin.
    EXPECT_LE(s_workerCalls.load(), 40u);
    EXPECT_GE(s_workerMaxIndex.load(), 1u);
    EXPECT_LE(s_workerMaxIndex.load(), 2u);
    // Each wake-up is a completion of the Compute pool; the statistics pass
    // publishes them once a second.
    EXPECT_TRUE(WaitFor([] { return PerfGet(PERF_THREAD_POOL_COMPUTE_COMPLETIONS) > 0; }));
}

// An I/O object whose completions the test watches.
class CWatchedConn final : public Platform::CIoConn {
public:
    // Has no real handle: the test posts the completion itself, so no system I/O is involved.
    CWatchedConn() : CIoConn(IO_INVALID_HANDLE, 0) {}
    // Copies out what arrived, because the test doesn't touch the operation again once it has been
    // delivered.
    int OnIoComplete(IoOp* op, uint32_t bytes) override {
        m_threadName = CurrentThreadName();
        m_result = op->overlapped.internal;
        m_bytes = bytes;
        return 1;
    }
    void OnIoIdle() override { m_idle = true; }

    // Written on the pool thread without a lock; the test reads these three after the operation's
    // id shows as retired.
    std::string m_threadName;
    uintptr_t m_result = 0;
    uint32_t m_bytes = 0;
    std::atomic<bool> m_idle{false};
};

TEST_F(ThreadPoolTest, AFailedOperationReachesItsObjectOnAPoolThread) {
    CWatchedConn conn;
    // The test's own reference. It keeps the count above zero when the operation ends, so OnIoIdle
    // can't come before the release at the end.
    conn.AddIoRef();
    auto* op = static_cast<IoOp*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(IoOp), MEM_CATEGORY_IO));
    IoOpInit(op, 0, 0, 1, Signal{});
    // Taking the id and listing the operation happen under one lock, so no other operation can
    // slip in between. The first id is 1, which the wait below relies on.
    conn.Lock();
    op->ioId = conn.NextIoId();
    conn.AddOp(op);
    conn.Unlock();
    // Not associated yet: nowhere to post to.
    EXPECT_EQ(conn.PostCompletion(op, 0), 0);

    PlatformInit();
    ASSERT_EQ(ThreadPoolAssociate(THREAD_POOL_FILE, &conn), 1);
    EXPECT_EQ(conn.GetThreadPool(), static_cast<uint32_t>(THREAD_POOL_FILE));
    // Plays the part of the system's result: the error code has to reach OnIoComplete unchanged,
    // together with the 17 bytes.
    op->overlapped.internal = EIO;
    ASSERT_EQ(conn.PostCompletion(op, 17), 1);
    ASSERT_TRUE(WaitFor([&] { return conn.IsIoIdRetired(1) == 1; }));
    EXPECT_EQ(conn.m_threadName.rfind("ThreadPoolFile", 0), 0u) << conn.m_threadName;
    EXPECT_EQ(conn.m_result, static_cast<uintptr_t>(EIO));
    EXPECT_EQ(conn.m_bytes, 17u);
    // Polled on its own because the pool thread can give up its reference a moment after the id is
    // retired. The one left is the test's.
    ASSERT_TRUE(WaitFor([&] { return conn.GetIoCount() == 1; }));
    // Dropping the last reference calls OnIoIdle before it returns, which is why the flag is
    // checked without waiting.
    conn.ReleaseIoRef();
    EXPECT_TRUE(conn.m_idle);
}

void NeverRuns(void* data) {
    *static_cast<bool*>(data) = true;
}

TEST_F(ThreadPoolTest, AfterShutdownNothingIsQueuedAndTheRestartIsRefused) {
    PlatformInit();
    PlatformShutdown();
    for (uint32_t pool = 0; pool < THREAD_POOLS; ++pool)
        EXPECT_EQ(ThreadPoolGet(pool), nullptr);
    // With no pool left to take it, a post reports failure by returning 0.
    EXPECT_EQ(ThreadPoolPost(THREAD_POOL_COMPUTE, 0, nullptr, 0), 0);
    bool ran = false;
    // Queued twice on purpose: both calls are refused, but the log line below has to appear only
    // once.
    ThreadPoolQueueCompute(NeverRuns, &ran);
    ThreadPoolQueueCompute(NeverRuns, &ran);
    EXPECT_EQ(PlatformGetState(), PLATFORM_STATE_SHUT_DOWN);
    EXPECT_EQ(PerfGet(PERF_THREAD_POOL_COMPUTE_QUEUED), 0u);
    EXPECT_EQ(ThreadPoolGetComputeThreadCount(), 0u);
    // Logged once, by the first use after the shutdown.
    EXPECT_EQ(m_log.Count("PlatformInit: attempt to reinitialize after shutdown"), 1u);
    EXPECT_FALSE(ran);
}

std::atomic<bool> s_release{false};
// Never looks at its context, so a stop request can't end it; only s_release can.
uint32_t StuckProc(IThreadContext*, void*) {
    while (!s_release)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

// In a child process: the hang report and the test's log folder stay there.
TEST_F(ThreadPoolTest, AThreadThatNeverEndsIsReportedAndShutdownGoesOn) {
    // Only the exit code and stderr come back from the child, so the three results are printed and
    // matched as text. The shutdown limit is cut to 200 ms, and 190 is accepted to allow for timer
    // rounding. s_release is set before Stop, since Stop waits for the procedure and would
    // otherwise not return. Exit code 2 means that no temporary folder could be made.
    EXPECT_EXIT(
        {
            char folder[] = "/tmp/vl-pool-test.XXXXXX";
            if (!mkdtemp(folder))
                _exit(2);
            const std::string path = folder;
            const std::u16string wide(path.begin(), path.end());
            ExeSetLogFolder(wide.c_str());
            ThreadPoolSetShutdownWaitMsForTest(200);
            PlatformInit();
            IThread* stuck = nullptr;
            ThreadCreate(StuckProc, nullptr, u"StuckThread", &stuck);
            const auto start = Clock::now();
            PlatformShutdown();
            const bool waited = Clock::now() - start >= std::chrono::milliseconds(190);
            const bool logged = m_log.Has("Deadlock on shutdown", LOG_ERROR);
            const bool done = PlatformGetState() == PLATFORM_STATE_SHUT_DOWN;
            s_release = true;
            stuck->Stop();
            stuck->Release();
            std::error_code error;
            std::filesystem::remove_all(path, error);
            fprintf(stderr, "waited=%d logged=%d done=%d\n", waited, logged, done);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "waited=1 logged=1 done=1");
}

}  // namespace
