#include "Services/IoTimer/IoTimer.h"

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

std::atomic<uint32_t> s_clock{0};
uint32_t TestClock() {
    return s_clock.load();
}

// The run's log lines.
std::optional<TestSupport::CLogLines> s_log;

std::u16string CurrentThreadName() {
    return ThreadGetName(static_cast<uint32_t>(gettid()));
}

// The user object of a test timer: counts calls and runs the test's code.
struct User {
    std::atomic<int> fires{0};
    std::atomic<int> deletes{0};
    std::u16string fireThread;
    std::u16string deleteThread;
    std::function<int32_t(int)> onTimer;
    std::function<void()> onDelete;
};

int32_t UserCallback(void* userObject) {
    User* user = static_cast<User*>(userObject);
    user->fireThread = CurrentThreadName();
    const int fire = ++user->fires;
    return user->onTimer ? user->onTimer(fire) : IO_TIMER_DELAY_NONE;
}

void UserDeleteCallback(void* userObject) {
    User* user = static_cast<User*>(userObject);
    user->deleteThread = CurrentThreadName();
    if (user->onDelete)
        user->onDelete();
    ++user->deletes;
}

// Deletes with a callback and waits until the record is gone.
void DeleteAndWait(IoTimer* timer, User& user) {
    const int before = user.deletes;
    IoTimerDelete(timer, UserDeleteCallback);
    EXPECT_TRUE(WaitUntil([&] { return user.deletes == before + 1; }));
}

// Makes the thread run a pass at the present test-clock time: a timer due
// long ago becomes the root, wakes the thread and runs first.
void Poke() {
    User poke;
    IoTimer* timer = nullptr;
    IoTimerAdd(&timer, UserCallback, -0x40000000, "poke", &poke);
    EXPECT_TRUE(WaitUntil([&] { return poke.fires == 1; }));
    DeleteAndWait(timer, poke);
}

void At(uint32_t time) {
    s_clock = time;
    Poke();
}

class IoTimerEnvironment : public testing::Environment {
public:
    void SetUp() override { s_log.emplace(); }
    // Stops the thread, so that the program ends cleanly.
    void TearDown() override {
        PlatformRunShutdownCallbacks();
        TimeSetTestClock(nullptr);
        s_log.reset();
    }
};
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new IoTimerEnvironment);

class IoTimerTest : public testing::Test {
protected:
    void SetUp() override {
        s_clock = 0xFFFFFF00u;  // near the wrap of the clock
        TimeSetTestClock(TestClock);
    }
    void TearDown() override {
        TimeSetTestClock(nullptr);
    }
};

TEST_F(IoTimerTest, MinusOneStopsUntilSetRearms) {
    const uint32_t t = s_clock;
    User user;
    IoTimer* timer = nullptr;
    IoTimerAdd(&timer, UserCallback, 0, "stopper", &user);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 1; }));
    EXPECT_EQ(user.fireThread, u"IoTimer");
    At(t + 1000000);
    EXPECT_EQ(user.fires, 1);
    IoTimerSet(timer, 10, 0);
    At(t + 1000009);
    EXPECT_EQ(user.fires, 1);
    At(t + 1000010);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 2; }));
    DeleteAndWait(timer, user);
    EXPECT_EQ(user.fires, 2);
}

TEST_F(IoTimerTest, NegativeSleepIsReportedOnceAndWaitsTwoMinutes) {
    const uint32_t t = s_clock;
    User user;
    user.onTimer = [](int) { return -5; };
    char expected[128];
    StrPrintf(expected, sizeof(expected), "2:ExeTimer: negative sleep from %s(%p)", "sleeper",
              reinterpret_cast<void*>(UserCallback));
    IoTimer* timer = nullptr;
    IoTimerAdd(&timer, UserCallback, 0, "sleeper", &user);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 1; }));
    At(t + 119999);
    EXPECT_EQ(user.fires, 1);
    At(t + 120000);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 2; }));
    IoTimerSet(timer, -3, 0);  // again only the one report
    At(t + 239999);
    EXPECT_EQ(user.fires, 2);
    At(t + 240000);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 3; }));
    EXPECT_EQ(s_log->Count(expected), 1u);
    DeleteAndWait(timer, user);
}

TEST_F(IoTimerTest, SetRules) {
    const uint32_t t = s_clock;
    User user;
    IoTimer* timer = nullptr;
    IoTimerAdd(&timer, UserCallback, 100, "rules", &user);

    // A later time with bit 0 leaves the earlier due time; -1 with bit 0 does nothing.
    IoTimerSet(timer, 500, IO_TIMER_SET_ONLY_EARLIER);
    IoTimerSet(timer, IO_TIMER_DELAY_NONE, IO_TIMER_SET_ONLY_EARLIER);
    At(t + 99);
    EXPECT_EQ(user.fires, 0);
    At(t + 100);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 1; }));

    // Without bit 0 a later time moves it; an earlier one with bit 0 moves it.
    s_clock = t;
    IoTimerSet(timer, 100, 0);
    IoTimerSet(timer, 300, 0);
    At(t + 299);
    EXPECT_EQ(user.fires, 1);
    s_clock = t;
    IoTimerSet(timer, 200, IO_TIMER_SET_ONLY_EARLIER);
    At(t + 199);
    EXPECT_EQ(user.fires, 1);
    At(t + 200);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 2; }));

    // -1 without bit 0 stops it.
    IoTimerSet(timer, 10, 0);
    IoTimerSet(timer, IO_TIMER_DELAY_NONE, 0);
    At(t + 100000);
    EXPECT_EQ(user.fires, 2);
    DeleteAndWait(timer, user);
}

// Re-arming a scheduled timer to an earlier time than the others' puts it
// first, wherever it stood in the queue; moving the first one later puts it
// behind.
TEST_F(IoTimerTest, RearmingReordersTheQueue) {
    const uint32_t t = s_clock;
    User users[4];
    IoTimer* timers[4] = {};
    const int32_t delays[4] = {100, 200, 250, 400};
    for (int i = 0; i < 4; ++i)
        IoTimerAdd(&timers[i], UserCallback, delays[i], "queued", &users[i]);
    IoTimerSet(timers[3], 50, 0);
    At(t + 50);
    ASSERT_TRUE(WaitUntil([&] { return users[3].fires == 1; }));
    EXPECT_EQ(users[0].fires, 0);
    s_clock = t;
    IoTimerSet(timers[0], 300, 0);
    At(t + 200);
    ASSERT_TRUE(WaitUntil([&] { return users[1].fires == 1; }));
    EXPECT_EQ(users[0].fires, 0);
    At(t + 300);
    ASSERT_TRUE(WaitUntil([&] { return users[0].fires == 1 && users[2].fires == 1; }));
    for (int i = 0; i < 4; ++i)
        DeleteAndWait(timers[i], users[i]);
}

TEST_F(IoTimerTest, RearmDuringCallbackKeepsTheEarlierTime) {
    struct Case {
        int32_t setDelay;
        int32_t returned;
        int32_t expectedNext;
    };
    for (const Case& c : {Case{10, 1000, 10}, Case{1000, 10, 10}, Case{50, IO_TIMER_DELAY_NONE, 50}}) {
        const uint32_t t = s_clock;
        User user;
        IoTimer* timer = nullptr;
        user.onTimer = [&](int fire) {
            if (fire == 1)
                IoTimerSet(timer, c.setDelay, 0);
            return fire == 1 ? c.returned : IO_TIMER_DELAY_NONE;
        };
        IoTimerAdd(&timer, UserCallback, IO_TIMER_DELAY_NONE, "rearm", &user);
        IoTimerSet(timer, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return user.fires == 1; }));
        At(t + static_cast<uint32_t>(c.expectedNext) - 1);
        EXPECT_EQ(user.fires, 1) << c.setDelay << " " << c.returned;
        At(t + static_cast<uint32_t>(c.expectedNext));
        EXPECT_TRUE(WaitUntil([&] { return user.fires == 2; })) << c.setDelay << " " << c.returned;
        DeleteAndWait(timer, user);
        s_clock = t + 5000;
    }
}

TEST(IoTimerThreadTest, DeleteCallbackRunsOnceOnTheThreadBeforeTheFree) {
    User user;
    IoTimer* timer = nullptr;
    // Scheduled, so the record is also in the queue when it is deleted.
    IoTimerAdd(&timer, UserCallback, 60000, "deleted", &user);
    user.onDelete = [&] {
        // The record is still there: this touches it.
        IoTimerSet(timer, 5, 0);
    };
    IoTimerDelete(timer, UserDeleteCallback);
    ASSERT_TRUE(WaitUntil([&] { return user.deletes == 1; }));
    EXPECT_EQ(user.deleteThread, u"IoTimer");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(user.deletes, 1);
    EXPECT_EQ(user.fires, 0);
}

TEST(IoTimerThreadTest, DeleteWaitReturnsOnlyAfterTheRunningCallback) {
    User user;
    std::atomic<bool> inCallback{false}, letGo{false}, returned{false}, waited{false};
    user.onTimer = [&](int) {
        inCallback = true;
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        returned = true;
        return 5;
    };
    IoTimer* timer = nullptr;
    IoTimerAdd(&timer, UserCallback, 0, "waited", &user);
    ASSERT_TRUE(WaitUntil([&] { return inCallback.load(); }));
    std::thread waiter([&] {
        IoTimerDeleteWait(timer, IO_TIMER_DELETE_WAIT_CALLBACK);
        EXPECT_TRUE(returned);
        waited = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(waited) << "returned while the callback ran";
    letGo = true;
    waiter.join();
    // Deleted before it could run again.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(user.fires, 1);
}

TEST(IoTimerThreadTest, RealClockDelay) {
    User user;
    IoTimer* timer = nullptr;
    const auto start = std::chrono::steady_clock::now();
    IoTimerAdd(&timer, UserCallback, 30, "real", &user);
    ASSERT_TRUE(WaitUntil([&] { return user.fires == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
    IoTimerDeleteWait(timer, IO_TIMER_DELETE_WAIT_CALLBACK);
}

int32_t DeleteVictimTwice(void* victim) {
    IoTimerDelete(static_cast<IoTimer*>(victim), nullptr);
    IoTimerDelete(static_cast<IoTimer*>(victim), nullptr);
    return IO_TIMER_DELAY_NONE;
}

int32_t NeverCalled(void*) {
    return IO_TIMER_DELAY_NONE;
}

TEST(IoTimerDeathTest, Misuse) {
    // On the thread, so that the first deletion cannot be carried out before the second.
    EXPECT_DEATH(
        {
            IoTimer* victim = nullptr;
            IoTimer* trigger = nullptr;
            IoTimerAdd(&victim, NeverCalled, IO_TIMER_DELAY_NONE, "victim", nullptr);
            IoTimerAdd(&trigger, DeleteVictimTwice, 0, "trigger", victim);
            ThreadSleep(10000);
        },
        "!timer->deleteLink.IsLinked\\(\\)");
    EXPECT_DEATH(
        {
            IoTimer* timer = nullptr;
            IoTimerAdd(&timer, NeverCalled, 100000, "left", nullptr);
            IoTimerShutdown();
        },
        "!s_timerProcs.Root\\(\\)");
}

// Last: the thread does not start again after shutdown.
TEST(IoTimerThreadTest, ShutdownRunsPendingDeletionsAndLaterOnesRunOnTheCaller) {
    User pending, later;
    IoTimer* pendingTimer = nullptr;
    IoTimer* laterTimer = nullptr;
    IoTimerAdd(&pendingTimer, UserCallback, IO_TIMER_DELAY_NONE, "pending", &pending);
    IoTimerAdd(&laterTimer, UserCallback, 20, "later", &later);
    IoTimerDelete(pendingTimer, nullptr);  // no wake: left to a later pass or to shutdown
    IoTimerSet(laterTimer, IO_TIMER_DELAY_NONE, 0);
    PlatformRunShutdownCallbacks();

    // No thread: nothing fires, and a deletion runs at once on the caller.
    IoTimerSet(laterTimer, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(later.fires, 0);
    IoTimerDelete(laterTimer, UserDeleteCallback);
    EXPECT_EQ(later.deletes, 1);
    EXPECT_EQ(later.deleteThread, CurrentThreadName());
}

}  // namespace
