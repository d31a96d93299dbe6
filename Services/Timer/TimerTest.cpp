/*
 * Drives the timer service from the test thread while its callbacks arrive on the timer thread.
 * The TimerTest cases replace the clock by s_clock and move it with At, which also makes the
 * thread run a pass; the TimerThreadTest cases use real time to check how Close, Release and
 * shutdown hand over deletion. CNotify counts the calls in atomics that the tests poll with
 * WaitUntil. The shutdown case must stay last, since no timer fires after it.
 */
#include "Services/Timer/Timer.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using TestSupport::WaitUntil;

// The test clock, advanced by hand.
std::atomic<uint32_t> s_clock{0};
// Changing s_clock wakes nobody by itself, which is why At follows it with Poke.
uint32_t TestClock() {
    return s_clock.load();
}

// The run's log lines.
std::optional<TestSupport::CLogLines> s_log;

bool OnTimerThread() {
    return std::u16string(ThreadGetName(static_cast<uint32_t>(gettid()))) == u"TimerThread";
}

// Records which thread each call came on and leaves the behaviour to optional functions; without
// onTimer the timer fires once and stays unscheduled.
class CNotify : public ITimerNotify {
public:
    int32_t OnTimer() override {
        // Numbered from 1, so that onTimer can act differently on its first call.
        const int fire = ++fires;
        onTimerThread = OnTimerThread();
        return onTimer ? onTimer(fire) : TIMER_DELAY_NONE;
    }
    void OnDelete() override {
        if (onDelete)
            onDelete();
        deleteOnTimerThread = OnTimerThread();
        // Raised last: a test that sees the count can rely on deleteOnTimerThread and on onDelete
        // having finished.
        ++deletes;
    }

    std::function<int32_t(int)> onTimer;
    std::function<void()> onDelete;
    std::atomic<int> fires{0};
    std::atomic<int> deletes{0};
    std::atomic<bool> onTimerThread{false};
    std::atomic<bool> deleteOnTimerThread{false};
};

// Close returns only after OnDelete has run, so a CNotify on the caller's stack may go out of
// scope after this.
void CloseAndRelease(ITimer* timer) {
    timer->Close();
    timer->Release();
}

// Makes the timer thread run a pass at the present test-clock time: a timer
// due long ago becomes the top, wakes the thread and fires first.
void Poke() {
    CNotify poke;
    ITimer* timer = nullptr;
    // 2^30 ms in the past still counts as overdue in the signed 32-bit comparison. TimerCreate,
    // unlike Set, does not replace a negative delay.
    TimerCreate(&poke, -0x40000000, &timer);
    EXPECT_TRUE(WaitUntil([&] { return poke.fires == 1; }));
    CloseAndRelease(timer);
}

// Sets the clock and lets the thread look at it.
void At(uint32_t time) {
    s_clock = time;
    // The poke fires ahead of other due timers, so tests still have to wait for their own counts.
    Poke();
}

class TimerEnvironment : public testing::Environment {
public:
    void SetUp() override { s_log.emplace(); }
    // Stops the timer thread, so that the program ends cleanly.
    void TearDown() override {
        PlatformRunShutdownCallbacks();
        TimeSetTestClock(nullptr);
        s_log.reset();
    }
};
// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new TimerEnvironment);

class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        // 256 ms before the wrap, so due times a few hundred milliseconds ahead pass through 0.
        s_clock = 0xFFFFFF00u;  // near the wrap of the clock
        TimeSetTestClock(TestClock);
    }
    void TearDown() override {
        TimeSetTestClock(nullptr);
    }
};

TEST_F(TimerTest, NegativeSleepIsReportedOnceAndWaitsTwoMinutes) {
    const uint32_t start = s_clock;
    CNotify notify;
    // Each -5 is replaced by 120000 ms, which puts the fires two minutes apart on the test clock.
    notify.onTimer = [](int) { return -5; };
    char expected[64];
    StrPrintf(expected, sizeof(expected), "2:Timer: negative sleep from %p", static_cast<void*>(&notify));

    ITimer* timer = nullptr;
    TimerCreate(&notify, 0, &timer);
    ASSERT_TRUE(WaitUntil([&] { return notify.fires == 1; }));
    EXPECT_TRUE(notify.onTimerThread);
    At(start + 119999);
    EXPECT_EQ(notify.fires, 1);
    At(start + 120000);
    ASSERT_TRUE(WaitUntil([&] { return notify.fires == 2; }));
    At(start + 240000);
    ASSERT_TRUE(WaitUntil([&] { return notify.fires == 3; }));
    EXPECT_EQ(s_log->Count(expected), 1u);

    // From Set as well, and again only once for the timer.
    timer->Set(-7, false);
    // One millisecond short of the replaced delay. The report flag belongs to the timer and is
    // shared by Set and the callback's result, so the log count stays at 1.
    At(start + 240000 + 119999);
    EXPECT_EQ(notify.fires, 3);
    EXPECT_EQ(s_log->Count(expected), 1u);
    CloseAndRelease(timer);
    EXPECT_EQ(notify.deletes, 1);
}

TEST_F(TimerTest, SetSchedulesMovesAndUnschedules) {
    const uint32_t t = s_clock;
    CNotify notify;
    ITimer* timer = nullptr;
    TimerCreate(&notify, TIMER_DELAY_NONE, &timer);
    At(t + 1000);
    EXPECT_EQ(notify.fires, 0) << "created unscheduled";

    // Only-if-earlier keeps the earlier due time.
    s_clock = t;
    // The timer is unscheduled, so the flag has nothing to compare with and it becomes due at t +
    // 100; the 300 that follows is later and changes nothing.
    timer->Set(100, true);
    timer->Set(300, true);
    At(t + 99);
    EXPECT_EQ(notify.fires, 0);
    At(t + 100);
    ASSERT_TRUE(WaitUntil([&] { return notify.fires == 1; }));

    // Without the flag a later time moves it later; -1 with the flag keeps it.
    timer->Set(100, false);
    // The clock stands at t + 100, so this moves the due time from t + 200 to t + 400.
    timer->Set(300, false);
    timer->Set(TIMER_DELAY_NONE, true);
    At(t + 399);
    EXPECT_EQ(notify.fires, 1);
    At(t + 400);
    ASSERT_TRUE(WaitUntil([&] { return notify.fires == 2; }));

    // -1 without the flag unschedules.
    timer->Set(100, false);
    timer->Set(TIMER_DELAY_NONE, false);
    At(t + 1000);
    EXPECT_EQ(notify.fires, 2);

    // A callback returning -1 is not called again; it can be set again.
    timer->Set(0, false);
    // Needs no poke: a timer set to 0 goes to the top of the queue and Set wakes the thread.
    ASSERT_TRUE(WaitUntil([&] { return notify.fires == 3; }));
    At(t + 100000);
    EXPECT_EQ(notify.fires, 3);
    CloseAndRelease(timer);
}

TEST_F(TimerTest, SetDuringCallbackKeepsTheEarlierTime) {
    struct Case {
        int32_t setDelay;
        int32_t returned;
        int32_t expectedNext;
    };
    // In turn: the time from Set beats a later returned one, an earlier returned one replaces it,
    // and a returned -1 leaves it alone.
    for (const Case& c : {Case{10, 1000, 10}, Case{1000, 10, 10}, Case{50, TIMER_DELAY_NONE, 50}}) {
        const uint32_t t = s_clock;
        CNotify notify;
        ITimer* timer = nullptr;
        notify.onTimer = [&](int fire) {
            // Works from inside the callback because the service calls OnTimer without holding its
            // lock.
            if (fire == 1)
                timer->Set(c.setDelay, false);
            return fire == 1 ? c.returned : TIMER_DELAY_NONE;
        };
        TimerCreate(&notify, TIMER_DELAY_NONE, &timer);
        timer->Set(0, false);
        ASSERT_TRUE(WaitUntil([&] { return notify.fires == 1; }));
        // The count rises before the callback sets the timer and returns:
        // the clock moves only once that pass is over.
        Poke();
        At(t + static_cast<uint32_t>(c.expectedNext) - 1);
        EXPECT_EQ(notify.fires, 1) << c.setDelay << " " << c.returned;
        At(t + static_cast<uint32_t>(c.expectedNext));
        EXPECT_TRUE(WaitUntil([&] { return notify.fires == 2; })) << c.setDelay << " " << c.returned;
        CloseAndRelease(timer);
        // Beyond every due time of this case, so the next one starts from a fresh base.
        s_clock = t + 5000;
    }
}

TEST_F(TimerTest, DueTimersFireInOrder) {
    const uint32_t t = s_clock;
    std::mutex orderMutex;
    std::vector<int> order;
    // With the clock at 0xFFFFFF00, the 300 ms timer's due time wraps to 44, numerically below all
    // the others. It must still sort last, or it would hold up the nine that are due.
    const int delays[] = {70, 10, 40, 300, 20, 90, 30, 60, 50, 80};
    CNotify notifies[10];
    ITimer* timers[10];
    for (int i = 0; i < 10; ++i) {
        notifies[i].onTimer = [&, i](int) {
            // The callbacks append on the timer thread while the test thread reads the size.
            std::lock_guard<std::mutex> lock(orderMutex);
            order.push_back(delays[i]);
            return TIMER_DELAY_NONE;
        };
        TimerCreate(&notifies[i], delays[i], &timers[i]);
    }
    At(t + 100);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(orderMutex);
        return order.size() == 9;
    }));
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
    for (ITimer* timer : timers)
        CloseAndRelease(timer);
    EXPECT_EQ(notifies[3].fires, 0);
}

// Without the fixture no test clock is set, so delays here are real milliseconds.
TEST(TimerThreadTest, CloseWaitsForRunningCallbackAndOnDelete) {
    CNotify notify;
    std::atomic<bool> inCallback{false}, letGo{false}, closed{false};
    notify.onTimer = [&](int) {
        inCallback = true;
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Asks for another fire in 5 ms, which must not happen: the ticket drawn by Close is
        // handled before the queue is looked at again.
        return 5;
    };
    notify.onDelete = [&] {
        EXPECT_FALSE(closed);
        // Gives a Close that did not wait for OnDelete time to return and be noticed by the
        // checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    ITimer* timer = nullptr;
    TimerCreate(&notify, 0, &timer);
    ASSERT_TRUE(WaitUntil([&] { return inCallback.load(); }));
    std::thread closer([&] {
        timer->Close();
        closed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(closed) << "Close returned while the callback ran";
    letGo = true;
    closer.join();
    EXPECT_EQ(notify.deletes, 1);
    EXPECT_TRUE(notify.deleteOnTimerThread);
    EXPECT_EQ(notify.fires, 1) << "no fire after Close";
    timer->Release();
    EXPECT_EQ(notify.deletes, 1) << "Release after Close calls no second OnDelete";
}

TEST(TimerThreadTest, LastReleaseHandsDeletionToTheThread) {
    CNotify notify;
    std::atomic<bool> letGo{false};
    notify.onDelete = [&] {
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ITimer* timer = nullptr;
    // Far enough ahead that the timer cannot fire during the test.
    TimerCreate(&notify, 60000, &timer);
    timer->AddRef();
    EXPECT_EQ(timer->GetRefCount(), 2u);
    timer->Release();
    timer->Release();  // returns although OnDelete is held up
    EXPECT_EQ(notify.deletes, 0);
    letGo = true;
    // Also keeps notify and letGo alive until the timer thread has finished with them.
    ASSERT_TRUE(WaitUntil([&] { return notify.deletes == 1; }));
    EXPECT_TRUE(notify.deleteOnTimerThread);
    EXPECT_EQ(notify.fires, 0);
}

TEST(TimerThreadTest, RealClockDelay) {
    CNotify notify;
    ITimer* timer = nullptr;
    TimerCreate(&notify, TIMER_DELAY_NONE, &timer);
    // Taken before Set, so the measured span includes the whole delay; the check below allows 1 ms
    // for the service counting in whole milliseconds.
    const auto start = std::chrono::steady_clock::now();
    timer->Set(30, true);
    ASSERT_TRUE(WaitUntil([&] { return notify.fires == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
    CloseAndRelease(timer);
}

// Last: the thread does not start again after shutdown.
TEST(TimerThreadTest, AfterShutdownNothingFiresAndOnDeleteRunsOnce) {
    CNotify pending, closed, released;
    ITimer* pendingTimer = nullptr;
    ITimer* closedTimer = nullptr;
    ITimer* releasedTimer = nullptr;
    TimerCreate(&pending, 50, &pendingTimer);
    TimerCreate(&closed, 50, &closedTimer);
    TimerCreate(&released, TIMER_DELAY_NONE, &releasedTimer);
    // Clears the service's thread pointer while the first two timers are still pending.
    PlatformRunShutdownCallbacks();

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pending.fires + closed.fires, 0);

    ITimer* late = nullptr;
    CNotify lateNotify;
    // Is queued, but no thread is started again to fire it.
    TimerCreate(&lateNotify, 0, &late);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(lateNotify.fires, 0);

    // Without a thread, Close runs OnDelete right here and draws no ticket; the timer's own flag
    // then keeps Release from calling it again.
    closedTimer->Close();
    EXPECT_EQ(closed.deletes, 1);
    EXPECT_FALSE(closed.deleteOnTimerThread);
    closedTimer->Release();
    EXPECT_EQ(closed.deletes, 1) << "OnDelete once for a closed and released timer";

    // Never closed, so the last Release itself calls OnDelete on this thread.
    releasedTimer->Release();
    EXPECT_EQ(released.deletes, 1);
    CloseAndRelease(pendingTimer);
    CloseAndRelease(late);
    EXPECT_EQ(pending.deletes, 1);
    EXPECT_EQ(lateNotify.deletes, 1);
}

}  // namespace
