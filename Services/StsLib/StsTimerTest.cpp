/*
 * Drives the timer service with small owners whose OnTimer is scripted, gated or made to delete or
 * re-arm itself, and checks when and how often it runs. The callbacks run on a Compute thread
 * while the test thread polls their counts, so counts and flags are atomic or sit behind a mutex.
 * Tests of exact due times install a replacement clock that jumps only when told; since the
 * service does not notice a jump, they then arm a second timer with sleep 0 to bring on a pass.
 * Each owner deletes its timer in its destructor, before its members go.
 */
#include "Services/StsLib/StsTimer.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using TestSupport::WaitUntil;

using namespace std::chrono_literals;

// Returns the scripted sleeps one per call and records the pass each call ran in. The mutex lets
// the test thread read the records while a callback may be adding to them.
class CScripted : public IStsTimerNotify {
public:
    explicit CScripted(std::vector<int32_t> sleeps, int tag = 0) : m_sleeps(std::move(sleeps)), m_tag(tag) {}
    // Deleting here, not in the base, waits out a running callback while the mutex and vectors
    // still exist, and satisfies the base destructor's assert.
    ~CScripted() override { StsTimerDelete(this); }

    int32_t OnTimer() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_passes.push_back(StsTimerGetPassCountForTest());
        // The count and the push to s_order happen under one lock hold, so a test that sees the
        // new count through Calls also finds the tag in the vector.
        const size_t call = m_calls++;
        if (s_order)
            s_order->push_back(m_tag);
        // A call past the end of the script disarms, so an empty or short script cannot run for
        // ever.
        return call < m_sleeps.size() ? m_sleeps[call] : STS_TIMER_DISARM;
    }
    size_t Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::vector<uint32_t> Passes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_passes;
    }

    // Where callbacks append their tags, or null for no recording. It is shared by every
    // CScripted, while m_mutex belongs to one; the order relies on callbacks running one at a
    // time.
    static std::vector<int>* s_order;

private:
    std::mutex m_mutex;
    std::vector<int32_t> m_sleeps;
    std::vector<uint32_t> m_passes;
    size_t m_calls = 0;
    int m_tag;
};
std::vector<int>* CScripted::s_order;

class StsTimerTest : public testing::Test {
protected:
    void SetUp() override { StsTimerStart(); }
    // Runs after the test body's locals are destroyed, so their timers were deleted while the
    // service was still running. s_order must be cleared because it may point at a vector of that
    // body.
    void TearDown() override {
        StsTimerStop();
        TimeSetTestClock(nullptr);
        CScripted::s_order = nullptr;
    }
};

TEST_F(StsTimerTest, ZeroSleepRunsAgainInTheSamePass) {
    // The four zeros each ask for another run and the fifth return disarms, giving exactly five
    // calls.
    CScripted timer({0, 0, 0, 0, STS_TIMER_DISARM});
    StsTimerSet(&timer, 0);
    ASSERT_TRUE(WaitUntil([&] { return timer.Calls() == 5; }));
    const std::vector<uint32_t> passes = timer.Passes();
    for (uint32_t pass : passes)
        EXPECT_EQ(passes[0], pass);
    // Disarmed: nothing more.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(5u, timer.Calls());
}

TEST_F(StsTimerTest, PeriodicTimerKeepsFiring) {
    // The first call comes from the 5 ms passed to StsTimerSet, the next three from the returned
    // fives; the fourth return disarms.
    CScripted timer({5, 5, 5, STS_TIMER_DISARM});
    StsTimerSet(&timer, 5);
    ASSERT_TRUE(WaitUntil([&] { return timer.Calls() == 4; }));
}

// What a second StsTimerSet does to a timer armed for 30 ms.
TEST_F(StsTimerTest, RearmRules) {
    struct Case {
        const char* name;
        int32_t sleepMs;
        int onlyIfEarlier;
        // True when the callback should still run near the first due time, false when it is
        // cancelled or moved out to 60 seconds.
        bool firesSoon;
    };
    const Case cases[] = {
        {"disarm ignored with onlyIfEarlier", STS_TIMER_DISARM, 1, true},
        {"disarm", STS_TIMER_DISARM, 0, false},
        {"later kept earlier with onlyIfEarlier", 60000, 1, true},
        {"later replaces without onlyIfEarlier", 60000, 0, false},
        {"earlier wins with onlyIfEarlier", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScripted timer({STS_TIMER_DISARM});
        StsTimerSet(&timer, 30);
        StsTimerSet(&timer, c.sleepMs, c.onlyIfEarlier);
        if (c.firesSoon) {
            // Three seconds is generous for a 30 ms timer yet far below 60000 ms, so a timer
            // wrongly moved later fails here.
            EXPECT_TRUE(WaitUntil([&] { return timer.Calls() == 1; }, std::chrono::milliseconds(3000)));
        } else {
            // Five times the first due time: a timer that had kept its 30 ms would have fired by
            // now.
            std::this_thread::sleep_for(150ms);
            EXPECT_EQ(0u, timer.Calls());
        }
    }
}

// A callback that deletes its own timer and then asks to run again.
class CSelfDeleting : public IStsTimerNotify {
public:
    ~CSelfDeleting() override { StsTimerDelete(this); }
    // The flag is set only after the delete returns, so a delete that waited for its own callback
    // would leave it false. The returned 0 would mean another run at once if the deleted record
    // were still honoured.
    int32_t OnTimer() override {
        ++m_calls;
        StsTimerDelete(this);
        m_deleteReturned = true;
        return 0;
    }
    std::atomic<int> m_calls{0};
    std::atomic<bool> m_deleteReturned{false};
};

TEST_F(StsTimerTest, DeleteInsideOwnCallbackDoesNotBlockAndNeverRunsAgain) {
    CSelfDeleting timer;
    StsTimerSet(&timer, 0);
    ASSERT_TRUE(WaitUntil([&] { return timer.m_deleteReturned.load(); }));
    // Seeing the atomic flag orders this read after the callback's delete, so the pointer can be
    // read here without the timer lock.
    EXPECT_EQ(nullptr, timer.m_stsTimer);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(1, timer.m_calls.load());
}

// A callback held inside OnTimer until released.
class CGated : public IStsTimerNotify {
public:
    ~CGated() override { StsTimerDelete(this); }
    // Announces its entry, then blocks until Open; the wait releases m_mutex, so the test thread
    // can get in. The returned 0 asks for a further run that a delete made meanwhile must
    // suppress.
    int32_t OnTimer() override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_open; });
        m_finished = true;
        return 0;
    }
    // Gives up after five seconds, so the caller checks m_entered itself.
    void WaitEntered() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, 5s, [&] { return m_entered; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_open = false;
    std::atomic<bool> m_finished{false};
};

TEST_F(StsTimerTest, DeleteFromAnotherThreadWaitsForTheRunningCallback) {
    CGated timer;
    StsTimerSet(&timer, 0);
    timer.WaitEntered();
    ASSERT_TRUE(timer.m_entered);
    std::atomic<bool> deleted{false};
    std::atomic<bool> finishedAtReturn{false};
    // Samples m_finished right after the delete returns, which shows whether the callback had
    // ended by then.
    std::thread deleter([&] {
        StsTimerDelete(&timer);
        finishedAtReturn = timer.m_finished.load();
        deleted = true;
    });
    // Time for a delete that does not wait to return. The gate is still closed, so the callback
    // cannot have ended.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(deleted.load());
    // The gate must open before the join, as the deleter waits for the callback and the callback
    // for the gate.
    timer.Open();
    deleter.join();
    EXPECT_TRUE(finishedAtReturn.load());
}

// The clock starts 200 ms before the wrap of the 32-bit millisecond clock.
std::atomic<uint32_t> s_clockBase;
std::chrono::steady_clock::time_point s_clockStart;
// The unsigned sum wraps by itself: from a base of 0xFFFFFF37 it gives 0 after 201 ms and 49 after
// 250 ms.
uint32_t WrappingClock() {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s_clockStart);
    return s_clockBase.load() + static_cast<uint32_t>(elapsed.count());
}

TEST_F(StsTimerTest, DueTimesOrderAcrossTheClockWrap) {
    s_clockBase = 0xFFFFFFFFu - 200;
    // The start is a plain variable, so it is set before the clock that reads it is installed.
    s_clockStart = std::chrono::steady_clock::now();
    TimeSetTestClock(WrappingClock);
    // Declared before the timers so that it outlives them; a callback may append to it until its
    // timer is deleted.
    std::vector<int> order;
    CScripted::s_order = &order;
    // Due before the wrap, just after it, and well after it.
    CScripted late({STS_TIMER_DISARM}, 3);
    CScripted early({STS_TIMER_DISARM}, 1);
    CScripted middle({STS_TIMER_DISARM}, 2);
    // Counted from the clock's start, early is due at 0xFFFFFF9B, middle at 49, and late at 199,
    // then at 99 after the re-arm below. Compared as plain numbers, middle and late would both
    // come before early.
    StsTimerSet(&late, 400);
    StsTimerSet(&early, 100);
    StsTimerSet(&middle, 250);
    // An earlier re-arm across the wrap still counts as earlier.
    StsTimerSet(&late, 300, 1);
    ASSERT_TRUE(WaitUntil([&] { return late.Calls() == 1; }));
    // Lets a wrong second call show up, so that the size of three is exact.
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ(1, order[0]);
    EXPECT_EQ(2, order[1]);
    EXPECT_EQ(3, order[2]);
    EXPECT_EQ(1u, early.Calls());
    EXPECT_EQ(1u, middle.Calls());
}

std::atomic<uint32_t> s_jumpClock;
uint32_t JumpClock() {
    return s_jumpClock.load();
}

TEST_F(StsTimerTest, NegativeSleepIsLoggedOnceAndBecomesTwoMinutes) {
    TestSupport::CLogLines log;
    s_jumpClock = 1000;
    TimeSetTestClock(JumpClock);
    // The first call, at clock 1000, returns -5, which is replaced by 120000, so the second is due
    // at 121000. The second -5 is replaced too but must not be logged again.
    CScripted timer({-5, -5, STS_TIMER_DISARM});
    CScripted waker({STS_TIMER_DISARM});
    StsTimerSet(&timer, 0);
    ASSERT_TRUE(WaitUntil([&] { return timer.Calls() == 1; }));
    // Not due one millisecond early.
    s_jumpClock = 1000 + STS_TIMER_NEGATIVE_SLEEP_MS - 1;
    StsTimerSet(&waker, 0);
    ASSERT_TRUE(WaitUntil([&] { return waker.Calls() == 1; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(1u, timer.Calls());
    s_jumpClock = 1000 + STS_TIMER_NEGATIVE_SLEEP_MS;
    StsTimerSet(&waker, 0);
    ASSERT_TRUE(WaitUntil([&] { return timer.Calls() == 2; }));
    EXPECT_EQ(1u, log.Count("StsTimer: negative sleep from"));
}

// Due order after re-arms, on a clock that only moves when told: fresh
// timers queued one after another, a re-arm that moves the last of them
// ahead of all, and one earlier by a single millisecond with onlyIfEarlier.
TEST_F(StsTimerTest, RearmsKeepTheQueueInDueOrder) {
    s_jumpClock = 1000;
    TimeSetTestClock(JumpClock);
    std::vector<std::unique_ptr<CScripted>> timers;
    // The clock stands at 1000 throughout, so the timers are due at exactly 1100, 1200 and so on
    // up to 1600.
    for (int32_t i = 0; i < 6; ++i) {
        timers.push_back(std::make_unique<CScripted>(std::vector<int32_t>{STS_TIMER_DISARM}));
        StsTimerSet(timers.back().get(), 100 * (i + 1));
    }
    // Moves the last timer from 1600 to 1050, ahead of all the others; the next line moves the
    // first from 1100 to 1099.
    StsTimerSet(timers[5].get(), 50);
    StsTimerSet(timers[0].get(), 99, 1);
    CScripted waker(std::vector<int32_t>(8, STS_TIMER_DISARM));
    struct Step {
        uint32_t clock;
        std::vector<size_t> calls;
    };
    // Total calls per timer once the clock reaches each step. At 1199 the timer due at 1200 must
    // still wait, the jump to 1400 makes two due at once, and at 1600 the last timer stays at one
    // call because its old due time is gone.
    const Step steps[] = {
        {1050, {0, 0, 0, 0, 0, 1}},
        {1099, {1, 0, 0, 0, 0, 1}},
        {1199, {1, 0, 0, 0, 0, 1}},
        {1200, {1, 1, 0, 0, 0, 1}},
        {1400, {1, 1, 1, 1, 0, 1}},
        {1600, {1, 1, 1, 1, 1, 1}},
    };
    size_t wakes = 0;
    auto calls = [&] {
        std::vector<size_t> got;
        for (auto& timer : timers)
            got.push_back(timer->Calls());
        return got;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.clock);
        s_jumpClock = step.clock;
        StsTimerSet(&waker, 0);
        ++wakes;
        ASSERT_TRUE(WaitUntil([&] { return waker.Calls() == wakes; }));
        // Waits only for counts that are too low. One that is too high ends the wait and fails the
        // exact comparison below.
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<size_t> got = calls();
            for (size_t i = 0; i < got.size(); ++i) {
                if (got[i] < step.calls[i])
                    return false;
            }
            return true;
        }));
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(step.calls, calls());
    }
}

// A deleted record is queued as due now, so a pass frees it at once rather
// than when its old due time comes; also when it was disarmed first.
TEST_F(StsTimerTest, DeletedTimersAreFreedByTheNextPass) {
    for (bool disarmFirst : {false, true}) {
        SCOPED_TRACE(disarmFirst);
        CScripted timer({STS_TIMER_DISARM});
        StsTimerSet(&timer, 60000);
        if (disarmFirst)
            StsTimerSet(&timer, STS_TIMER_DISARM);
        // Read before the delete: read after it, the count might already include the pass the
        // delete brought on, and the wait would look for another.
        const uint32_t passes = StsTimerGetPassCountForTest();
        StsTimerDelete(&timer);
        EXPECT_TRUE(WaitUntil([&] { return StsTimerGetPassCountForTest() != passes; }));
        EXPECT_EQ(0u, timer.Calls());
    }
}

// A callback that moves the clock on, re-arms itself, then returns a sleep.
class CRearming : public IStsTimerNotify {
public:
    CRearming(uint32_t advanceMs, int32_t rearmMs, int32_t returnMs)
        : m_advanceMs(advanceMs), m_rearmMs(rearmMs), m_returnMs(returnMs) {}
    ~CRearming() override { StsTimerDelete(this); }
    int32_t OnTimer() override {
        // Only the first call moves the clock and re-arms; the second just proves that the timer
        // came due again.
        if (m_calls++)
            return STS_TIMER_DISARM;
        s_jumpClock += m_advanceMs;
        // A negative value means no re-arm inside the callback.
        if (m_rearmMs >= 0)
            StsTimerSet(this, m_rearmMs);
        return m_returnMs;
    }
    std::atomic<int> m_calls{0};

private:
    uint32_t m_advanceMs;
    int32_t m_rearmMs;
    int32_t m_returnMs;
};

// The returned sleep counts from the end of the callback, and a re-arm made
// inside it that is due sooner wins over it.
TEST_F(StsTimerTest, TheReturnedSleepCountsFromTheCallbacksEnd) {
    struct Case {
        const char* name;
        uint32_t advanceMs;
        int32_t rearmMs;
        int32_t returnMs;
        uint32_t dueAt;  // from the first call's clock
    };
    // The slow callback starts at 1000 and ends at 1500, so its 100 is due at 1600, not 1100. In
    // the other case the re-arm is due at 1010 and the returned sleep at 2000, so 1010 stands.
    const Case cases[] = {
        {"a slow callback", 500, -1, 100, 600},
        {"a sooner re-arm", 0, 10, 1000, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_jumpClock = 1000;
        TimeSetTestClock(JumpClock);
        CRearming timer(c.advanceMs, c.rearmMs, c.returnMs);
        CScripted waker({STS_TIMER_DISARM, STS_TIMER_DISARM});
        StsTimerSet(&timer, 0);
        ASSERT_TRUE(WaitUntil([&] { return timer.m_calls.load() == 1; }));
        s_jumpClock = 1000 + c.dueAt - 1;
        StsTimerSet(&waker, 0);
        ASSERT_TRUE(WaitUntil([&] { return waker.Calls() == 1; }));
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(1, timer.m_calls.load());
        s_jumpClock = 1000 + c.dueAt;
        StsTimerSet(&waker, 0);
        EXPECT_TRUE(WaitUntil([&] { return timer.m_calls.load() == 2; }));
        // Deleted while the test clock still runs, so the due time is not judged by the real
        // clock. The destructor's second delete then finds no timer.
        StsTimerDelete(&timer);
        TimeSetTestClock(nullptr);
    }
}

// Not a fixture test, because it stops the service itself halfway through.
TEST(StsTimerStopped, TimersAfterStopAreFreedAtOnceAndNeverRun) {
    StsTimerStart();
    CScripted armed({STS_TIMER_DISARM});
    // Sixty seconds keeps the timer queued when the service stops.
    StsTimerSet(&armed, 60000);
    StsTimerStop();
    EXPECT_FALSE(StsTimerIsRunning());
    StsTimerDelete(&armed);
    EXPECT_EQ(nullptr, armed.m_stsTimer);
    // Armed while stopped, then deleted: never runs, nothing leaks.
    CScripted idle({STS_TIMER_DISARM});
    StsTimerSet(&idle, 0);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(0u, idle.Calls());
    StsTimerDelete(&idle);
    EXPECT_EQ(0u, armed.Calls());
}

}  // namespace
