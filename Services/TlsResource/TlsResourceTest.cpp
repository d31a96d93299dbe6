/*
 * Checks which notify calls a start or stop makes, in what order, on which threads and with which
 * flags, using a pool of three Compute threads. Recording notifies append one event per call to a
 * shared list; a test takes the list after the call returns and compares it with the expected
 * sequence. Registrations and platform state outlive a single test, so the fixture resets both.
 * Two further cases cover the wait for the slowest thread and the limit on registrations.
 */
#include "Services/TlsResource/TlsResource.h"

#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// One notify call. The thread id tells the process steps, made on the caller's thread, from the
// thread steps made on the pool.
struct Event {
    std::string what;  // notify name and operation
    uint32_t flags;
    std::thread::id thread;
};

// Guards s_events while several Compute threads append to it during the same step.
std::mutex s_eventMutex;
std::vector<Event> s_events;

class CRecordingNotify final : public ITlsResourceNotify {
public:
    explicit CRecordingNotify(const char* name) : m_name(name) {}
    void ProcessStartup(uint32_t flags) override { Record("process-start", flags); }
    void ProcessShutdown(uint32_t flags) override { Record("process-stop", flags); }
    void ThreadStartup(uint32_t flags) override { Record("thread-start", flags); }
    void ThreadShutdown(uint32_t flags) override { Record("thread-stop", flags); }

private:
    // Runs on the thread that made the notify call, so the stored id is that thread's. Events of
    // one thread keep their order in the list; those of different threads may interleave.
    void Record(const char* what, uint32_t flags) {
        std::lock_guard<std::mutex> lock(s_eventMutex);
        s_events.push_back({m_name + " " + what, flags, std::this_thread::get_id()});
    }
    std::string m_name;
};

constexpr uint32_t COMPUTE_THREADS = 3;

class TlsResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformShutdown();
        PlatformResetForTest();
        ThreadPoolSetThreadPoolCount(THREAD_POOL_COMPUTE, COMPUTE_THREADS);
        TlsResourceResetForTest();
        s_events.clear();
    }
    void TearDown() override {
        PlatformShutdown();
        // The notifies registered by a test are locals of its body and are gone by now, so the
        // pointers to them must be dropped before another test starts anything.
        TlsResourceResetForTest();
    }
    // Swapping empties the list, so the events of the next call are counted from index 0 again.
    static std::vector<Event> TakeEvents() {
        std::lock_guard<std::mutex> lock(s_eventMutex);
        std::vector<Event> events;
        events.swap(s_events);
        return events;
    }
};

// The per-thread events of one call: on each of the Compute threads (never
// the caller's), every notify in registration order.
void ExpectPerThread(const std::vector<Event>& events, size_t first, const char* what, uint32_t flags) {
    // Guards the indexing below. A failed assertion here leaves only this helper; the calling test
    // goes on.
    ASSERT_GE(events.size(), first + 2 * COMPUTE_THREADS);
    std::set<std::thread::id> threads;
    for (size_t i = first; i < first + 2 * COMPUTE_THREADS; ++i) {
        EXPECT_EQ(events[i].flags, flags);
        EXPECT_NE(events[i].thread, std::this_thread::get_id());
        threads.insert(events[i].thread);
    }
    EXPECT_EQ(threads.size(), COMPUTE_THREADS);
    // Threads may interleave, so the order is checked for each thread on its own: its events,
    // picked out of the range, must be exactly A then B.
    for (std::thread::id thread : threads) {
        std::vector<std::string> order;
        for (size_t i = first; i < first + 2 * COMPUTE_THREADS; ++i) {
            if (events[i].thread == thread)
                order.push_back(events[i].what);
        }
        EXPECT_EQ(order, (std::vector<std::string>{std::string("A ") + what, std::string("B ") + what}));
    }
}

TEST_F(TlsResourceTest, StartAndStopReachEveryNotifyAndEveryComputeThreadInOrder) {
    CRecordingNotify a("A"), b("B");
    EXPECT_EQ(TlsResourceRegister(&a), 0u);
    EXPECT_EQ(TlsResourceRegister(&b), 1u);

    TlsResourceStartup(1);
    // Everything has run by the time the call returns.
    std::vector<Event> events = TakeEvents();
    // Two process steps at 0 and 1, then two notifies on three threads at 2 to 7: eight events.
    ASSERT_EQ(events.size(), 2 + 2 * COMPUTE_THREADS);
    EXPECT_EQ(events[0].what, "A process-start");
    EXPECT_EQ(events[1].what, "B process-start");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].thread, std::this_thread::get_id());
        EXPECT_EQ(events[i].flags, 1u);
    }
    ExpectPerThread(events, 2, "thread-start", 1);

    // A flags word different from the start's 1 shows that the stop passes on its own. Here the
    // thread events come first, at 0 to 5, and the process events follow at 6 and 7.
    TlsResourceShutdown(7);
    events = TakeEvents();
    ASSERT_EQ(events.size(), 2 * COMPUTE_THREADS + 2);
    ExpectPerThread(events, 0, "thread-stop", 7);
    EXPECT_EQ(events[2 * COMPUTE_THREADS].what, "A process-stop");
    EXPECT_EQ(events[2 * COMPUTE_THREADS + 1].what, "B process-stop");
    EXPECT_EQ(events[2 * COMPUTE_THREADS].thread, std::this_thread::get_id());
    EXPECT_EQ(events[2 * COMPUTE_THREADS + 1].flags, 7u);
}

TEST_F(TlsResourceTest, WithoutNotifiesTheStepStillRunsOnEveryComputeThread) {
    TlsResourceStartup(1);
    // With no notify registered there are no events to look at, so the pool's record count is read
    // after each call instead.
    EXPECT_EQ(ThreadPoolGetRunOnComputeRecordCount(), 0u);
    TlsResourceShutdown(1);
    EXPECT_EQ(ThreadPoolGetRunOnComputeRecordCount(), 0u);
    EXPECT_TRUE(TakeEvents().empty());
}

// The call returns only once the slowest Compute thread has run its step.
TEST_F(TlsResourceTest, TheCallWaitsForTheLastComputeThread) {
    struct CSlowNotify final : ITlsResourceNotify {
        void ProcessStartup(uint32_t) override {}
        void ProcessShutdown(uint32_t) override {}
        void ThreadStartup(uint32_t) override {
            // fetch_add returns the count before the call, so the third thread to arrive reads 2
            // and sleeps. A start that did not wait for it would find done at 2 instead of 3.
            if (arrived.fetch_add(1) == COMPUTE_THREADS - 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            done.fetch_add(1);
        }
        void ThreadShutdown(uint32_t) override {}
        std::atomic<uint32_t> arrived{0};
        std::atomic<uint32_t> done{0};
    } slow;
    TlsResourceRegister(&slow);
    TlsResourceStartup(1);
    EXPECT_EQ(slow.done.load(), COMPUTE_THREADS);
    TlsResourceShutdown(1);
}

TEST(TlsResourceDeathTest, ANinthRegistrationIsAnAssertion) {
    static CRecordingNotify notifies[TLS_RESOURCE_MAX_NOTIFIES + 1] = {
        CRecordingNotify("0"), CRecordingNotify("1"), CRecordingNotify("2"), CRecordingNotify("3"),
        CRecordingNotify("4"), CRecordingNotify("5"), CRecordingNotify("6"), CRecordingNotify("7"),
        CRecordingNotify("8")};
    // The statement runs in a child process, so the full array of registrations never reaches the
    // other tests.
    EXPECT_DEATH(
        {
            TlsResourceResetForTest();
            for (uint32_t i = 0; i < TLS_RESOURCE_MAX_NOTIFIES; ++i) {
                // A wrong index returns from the statement without dying, which fails the death
                // test.
                if (TlsResourceRegister(&notifies[i]) != i)
                    return;
            }
            TlsResourceRegister(&notifies[TLS_RESOURCE_MAX_NOTIFIES]);
        },
        "i < arrsize\\(s_notifyArray\\)");
}

}  // namespace
