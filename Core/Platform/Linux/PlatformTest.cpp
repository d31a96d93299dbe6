/*
 * Tests the start and stop of the platform layer, whose state is shared by the whole process and
 * so is reset before each test. The tests start it from several threads at once and after a
 * shutdown, and stop it with callbacks and service functions registered. Those functions append
 * characters to s_order, which the tests compare with the expected order. The last two tests use a
 * second thread to check what blocks: a shutdown that meets another one, and the wait for the exit
 * event.
 */
#include "Core/Platform/Common/Platform.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the reset, a platform shut down by an earlier test would refuse the next
        // PlatformInit.
        PlatformShutdown();
        PlatformResetForTest();
        m_log.Clear();
    }
    void TearDown() override {
        // The service functions are cleared only after the shutdown, so they still run for what
        // the test started and none reaches the next test.
        PlatformShutdown();
        for (uint32_t service = 0; service < PLATFORM_SERVICES; ++service)
            PlatformSetServiceShutdown(service, nullptr);
    }

    TestSupport::CLogLines m_log;
};

TEST_F(PlatformTest, ThreadsStartingThePlatformTogetherCreateThePoolsOnce) {
    ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, 4);
    // The counter may hold threads of earlier tests, so only its growth is compared.
    const uint32_t startedBefore = PerfGet(PERF_THREAD_POOL_COMPUTE_STARTED);
    constexpr uint32_t CALLERS = 8;
    std::atomic<uint32_t> ready{0};
    std::atomic<ThreadPool*> seen[CALLERS];
    std::vector<std::thread> callers;
    for (uint32_t i = 0; i < CALLERS; ++i) {
        callers.emplace_back([&, i] {
            // A gate: each caller counts itself in and spins until all eight are there, so the
            // PlatformInit calls overlap as closely as they can.
            ready.fetch_add(1);
            while (ready < CALLERS)
                std::this_thread::yield();
            PlatformInit();
            // Every caller returns with the pools in place.
            seen[i] = ThreadPoolGet(THREAD_POOL_COMPUTE);
        });
    }
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(PlatformGetState(), PLATFORM_STATE_RUNNING);
    ASSERT_NE(seen[0].load(), nullptr);
    for (uint32_t i = 1; i < CALLERS; ++i)
        EXPECT_EQ(seen[i].load(), seen[0].load());
    EXPECT_EQ(ThreadPoolGetComputeThreadCount(), 4u);
    // Pool threads count themselves some time after PlatformInit returns, so the test polls for up
    // to two seconds.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (PerfGet(PERF_THREAD_POOL_COMPUTE_STARTED) - startedBefore < 4 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Four threads are expected by now. The extra wait gives surplus ones from a second start time
    // to be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(PerfGet(PERF_THREAD_POOL_COMPUTE_STARTED) - startedBefore, 4u);
}

TEST_F(PlatformTest, StartingAfterShutdownIsLoggedAndStartsNothing) {
    PlatformInit();
    PlatformShutdown();
    EXPECT_EQ(PlatformGetState(), PLATFORM_STATE_SHUT_DOWN);
    PlatformInit();
    EXPECT_EQ(PlatformGetState(), PLATFORM_STATE_SHUT_DOWN);
    for (uint32_t pool = 0; pool < THREAD_POOLS; ++pool)
        EXPECT_EQ(ThreadPoolGet(pool), nullptr);
    // The whole list is compared: the refused start logs exactly one line and the rest of the test
    // logs none.
    EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"2:PlatformInit: attempt to reinitialize after shutdown"});
}

std::string s_order;
std::mutex s_orderMutex;
// Each function leaves its own character, so the finished string spells the order of the calls.
void Note(char c) {
    std::lock_guard<std::mutex> lock(s_orderMutex);
    s_order += c;
}
void Late() {
    Note('L');
}
void First() {
    Note('1');
}
void Second() {
    Note('2');
    // Added while the list runs: never run by this shutdown.
    PlatformAddShutdownCallback(Late);
}
void Third() {
    Note('3');
}

TEST_F(PlatformTest, ShutdownCallbacksRunInOrderOnceEachAndLateOnesNever) {
    s_order.clear();
    PlatformAddShutdownCallback(First);
    PlatformAddShutdownCallback(Second);
    PlatformAddShutdownCallback(Third);
    // A platform that never started does not shut down.
    PlatformShutdown();
    EXPECT_EQ(s_order, "");
    PlatformInit();
    // Second registers Late during this run, yet the result is "123" and not "123L".
    PlatformShutdown();
    EXPECT_EQ(s_order, "123");
    PlatformShutdown();
    EXPECT_EQ(s_order, "123");
    // Leave no callback behind for the next test.
    s_order.clear();
    // Late was kept although it did not run, so running the list by hand gives "L".
    PlatformRunShutdownCallbacks();
    EXPECT_EQ(s_order, "L");
}

// A capital letter means that the pool still existed when the service stopped, a small one that it
// was gone.
void FilesStop() {
    Note(ThreadPoolGet(THREAD_POOL_FILE) ? 'F' : 'f');
}
void SocketsStop() {
    Note(ThreadPoolGet(THREAD_POOL_SOCKET) ? 'S' : 's');
}
void LookupStop() {
    Note('A');
}
void MonitorsStop() {
    Note('M');
}
void CallbackStop() {
    Note('C');
}

TEST_F(PlatformTest, ServicesStopAfterTheCallbacksInOrderWhileThePoolsStillRun) {
    s_order.clear();
    // Registered in another order than they stop.
    PlatformSetServiceShutdown(PLATFORM_SERVICE_CHANGE_MONITORS, MonitorsStop);
    PlatformSetServiceShutdown(PLATFORM_SERVICE_SOCKETS, SocketsStop);
    PlatformSetServiceShutdown(PLATFORM_SERVICE_ADDRESS_LOOKUP, LookupStop);
    PlatformSetServiceShutdown(PLATFORM_SERVICE_FILES, FilesStop);
    PlatformAddShutdownCallback(CallbackStop);
    PlatformInit();
    PlatformShutdown();
    // C is the callback, then come files, sockets, address lookup and monitors. The capitals F and
    // S show both pools still there.
    EXPECT_EQ(s_order, "CFSAM");
    EXPECT_EQ(ThreadPoolGet(THREAD_POOL_COMPUTE), nullptr);
}

std::atomic<bool> s_slowStarted{false};
// Holds the first shutdown open for 150 ms, long enough for the second call to arrive in the
// middle.
void SlowCallback() {
    s_slowStarted = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

TEST_F(PlatformTest, ASecondShutdownWaitsForTheFirstToFinish) {
    PlatformInit();
    s_slowStarted = false;
    PlatformAddShutdownCallback(SlowCallback);
    std::atomic<int64_t> firstDone{0};
    auto now = [] { return Clock::now().time_since_epoch() / std::chrono::microseconds(1); };
    std::thread first([&] {
        PlatformShutdown();
        firstDone = now();
    });
    // Once the callback has begun, the first shutdown is certainly under way.
    while (!s_slowStarted)
        std::this_thread::yield();
    EXPECT_EQ(PlatformGetState(), PLATFORM_STATE_SHUTTING_DOWN);
    PlatformShutdown();
    // Either thread may note its time first, hence the absolute difference below; the limit is
    // 1000000 microseconds, one second.
    const int64_t secondDone = now();
    EXPECT_EQ(PlatformGetState(), PLATFORM_STATE_SHUT_DOWN);
    first.join();
    // The waiting one is woken by the change, not left to its poll.
    EXPECT_LT(std::abs(secondDone - firstDone), 1000000);
}

TEST_F(PlatformTest, WaitingForTheExitEventEndsOnlyOnceItIsSignalled) {
    PlatformEarlyInit();
    PlatformEarlyInit();
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        PlatformWaitProcessEvent();
        returned = true;
    });
    // Gives a wait that wrongly returns early the time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    PlatformSignalExit();
    waiter.join();
    EXPECT_TRUE(returned);
    // It stays set: later waits return at once.
    PlatformWaitProcessEvent();
    PlatformWaitProcessEvent();
}

}  // namespace
