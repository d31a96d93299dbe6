/*
 * Checks the return values of the atomic helpers, the ownership rules of critical sections, and
 * how signals behave with timeouts and queued calls. The call tests start a thread that registers
 * itself, publishes its id and then waits, while the test thread queues calls to that id and
 * watches atomics that the calls update. Times are taken from a steady clock, with bounds wide
 * enough to tell a right wait from a wrong one. Signals and records live on the test's stack, so
 * the waiting threads are joined before these go away.
 */
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Linux/Apc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(AtomicTest, ReturnConventions) {
    volatile int32_t word = 5;
    // The expected value comes before the new one, and the result is a success flag, not the old
    // value: 4 does not match 5, so the word stays; then 5 matches and 9 goes in.
    EXPECT_EQ(AtomicCompareExchange(&word, 4, 9), 0);
    EXPECT_EQ(word, 5);
    EXPECT_EQ(AtomicCompareExchange(&word, 5, 9), 1);
    EXPECT_EQ(word, 9);
    EXPECT_EQ(AtomicAdd(&word, 3), 9);        // previous
    EXPECT_EQ(AtomicIncrement(&word), 13);    // new
    EXPECT_EQ(AtomicDecrement(&word), 12);    // new
    EXPECT_EQ(AtomicExchange(&word, 0), 12);  // previous
    EXPECT_EQ(AtomicExchange(&word, 1), 0);
}

TEST(CriticalSectionTest, IsRecursiveForItsOwner) {
    CCritSect section;
    section.Enter();
    section.Enter();
    // The third hold by the same thread. One Leave follows, so two holds remain when the other
    // thread tries.
    EXPECT_TRUE(section.TryEnter());
    section.Leave();
    std::atomic<int> other{-1};
    // The attempt has to come from another thread, since the owner would simply get in again.
    std::thread([&] { other = section.TryEnter() ? 1 : 0; }).join();
    EXPECT_EQ(other, 0);
    section.Leave();
    section.Leave();
    std::thread([&] {
        // A thread that got in must also leave, because the section belongs to the thread that
        // entered it.
        other = section.TryEnter() ? 1 : 0;
        if (other)
            section.Leave();
    }).join();
    EXPECT_EQ(other, 1);
}

TEST(SignalTest, AutoResetIsConsumedManualResetStays) {
    Signal autoSignal;
    Signal manualSignal;
    SignalCreate(&autoSignal, 0, 1, nullptr);
    SignalCreate(&manualSignal, 1, 0, nullptr);
    EXPECT_EQ(SignalWaitTimeout(&autoSignal, 0), 0);
    EXPECT_EQ(SignalSet(&autoSignal), 1);
    // This wait takes the signal and resets it, so the same poll on the next line times out.
    EXPECT_EQ(SignalWaitTimeout(&autoSignal, 0), 1);
    EXPECT_EQ(SignalWaitTimeout(&autoSignal, 0), 0);
    // A manual-reset signal survives a successful wait, so the untimed wait after it returns at
    // once, until SignalReset clears it.
    EXPECT_EQ(SignalWaitTimeout(&manualSignal, 0), 1);
    EXPECT_EQ(SignalWait(&manualSignal), 1);
    EXPECT_EQ(SignalReset(&manualSignal), 1);
    EXPECT_EQ(SignalWaitTimeout(&manualSignal, 0), 0);
    SignalDestroy(&autoSignal);
    SignalDestroy(&manualSignal);
    // A destroyed or missing signal fails every operation at once.
    for (Signal* gone : {&autoSignal, static_cast<Signal*>(nullptr)}) {
        EXPECT_EQ(SignalSet(gone), 0);
        EXPECT_EQ(SignalReset(gone), 0);
        EXPECT_EQ(SignalWait(gone), 0);
        EXPECT_EQ(SignalWaitTimeout(gone, 0), 0);
        // An endless wait on a missing signal must also return 0 instead of blocking.
        EXPECT_EQ(SignalWaitTimeout(gone, SIGNAL_INFINITE), 0);
    }
}

TEST(SignalTest, SetWakesOneAutoResetWaiterOrAllManualResetWaiters) {
    for (int autoReset : {1, 0}) {
        Signal signal;
        SignalCreate(&signal, 0, autoReset, nullptr);
        std::atomic<int> woken{0};
        // Each wait adds 1 if signaled and 0 if timed out, so the sum counts the released threads.
        // The 400 ms limit lets the thread that an auto-reset signal leaves behind finish.
        std::thread a([&] { woken += SignalWaitTimeout(&signal, 400); });
        std::thread b([&] { woken += SignalWaitTimeout(&signal, 400); });
        // Gives both threads time to fall asleep, so the wakeup itself is exercised. A late thread
        // does not change the sum, because the signal stays set until it is consumed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SignalSet(&signal);
        a.join();
        b.join();
        EXPECT_EQ(woken, autoReset ? 1 : 2) << "autoReset " << autoReset;
        SignalDestroy(&signal);
    }
}

TEST(SignalTest, TimeoutZeroReturnsAtOnceAndTimeoutsHold) {
    Signal signal;
    SignalCreate(&signal, 0, 0, nullptr);
    auto start = Clock::now();
    EXPECT_EQ(SignalWaitTimeout(&signal, 0), 0);
    // At once, not after a wait: the bound leaves room for a loaded machine.
    EXPECT_LT(MsSince(start), 1000);
    start = Clock::now();
    EXPECT_EQ(SignalWaitTimeout(&signal, 60), 0);
    // MsSince drops fractions of a millisecond, and the bound allows one millisecond less than the
    // 60 asked for.
    EXPECT_GE(MsSince(start), 59);
    SignalDestroy(&signal);
}

struct ApcRecord {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> threadId{0};
    Clock::time_point at;
};

// The counter is raised last, so a thread that sees the new count also sees the thread id and time
// stored before it.
void RecordApc(uintptr_t data) {
    auto* record = reinterpret_cast<ApcRecord*>(data);
    record->threadId = static_cast<uint32_t>(gettid());
    record->at = Clock::now();
    ++record->calls;
}

// With the call at about 300 ms, some 700 ms remain and the wait ends near 1000 ms. Starting the
// full time anew would end it near 1300 ms, beyond the upper bound of about 1200 ms.
TEST(ApcTest, CallDuringTimedWaitLeavesOnlyTheRemainingTime) {
    Signal signal;
    SignalCreate(&signal, 0, 1, nullptr);
    ApcRecord record;
    std::atomic<uint32_t> waiterId{0};
    std::atomic<int> result{-1};
    std::atomic<bool> go{false};
    Clock::time_point start;
    int64_t elapsed = 0;
    std::thread waiter([&] {
        // Registration comes before the id is published, so whoever reads a nonzero id can already
        // queue calls to this thread.
        PlatformApcRegisterThread();
        waiterId = static_cast<uint32_t>(gettid());
        // Holds the wait back until the start time is written; start is a plain variable, and the
        // store to go is what publishes it.
        while (!go) {
        }
        result = SignalWaitTimeout(&signal, 1000);
        elapsed = MsSince(start);
    });
    while (!waiterId) {
    }
    start = Clock::now();
    go = true;
    // The call comes well inside the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PlatformQueueApc(waiterId, RecordApc, reinterpret_cast<uintptr_t>(&record)), 1);
    waiter.join();
    EXPECT_EQ(result, 0);
    // Stops the test here if the call never ran, since the time read below would then mean
    // nothing.
    ASSERT_EQ(record.calls, 1);
    EXPECT_EQ(record.threadId, waiterId.load());
    // One 1000 ms wait in all, not the time to the call and then a new
    // 1000 ms: measured from when the call really ran.
    const int64_t callAt = std::chrono::duration_cast<std::chrono::milliseconds>(record.at - start).count();
    EXPECT_GE(elapsed, 995);
    EXPECT_LT(elapsed, callAt + 900) << "the call ran at " << callAt << " ms";
    SignalDestroy(&signal);
}

// A thread that takes calls and makes one wait; its id is known once it runs.
class CApcWaiter {
public:
    // Returns only once the thread has registered and published its id, so Id() is usable at once.
    // The thread keeps a pointer to this object, and whatever the wait refers to must outlive
    // Join.
    explicit CApcWaiter(std::function<int()> wait)
        : m_thread([this, wait] {
              PlatformApcRegisterThread();
              m_id = static_cast<uint32_t>(gettid());
              m_result = wait();
          }) {
        while (!m_id) {
        }
    }
    uint32_t Id() const { return m_id; }
    // Stays -1 until the wait has returned, which lets a test see that the thread is still
    // waiting.
    int Result() const { return m_result; }
    // Has to be called before destruction, because destroying a std::thread that is still joinable
    // ends the program.
    void Join() { m_thread.join(); }

private:
    std::atomic<uint32_t> m_id{0};
    std::atomic<int> m_result{-1};
    // Declared last so that the id and result are initialized before the thread starts and writes
    // to them.
    std::thread m_thread;
};

// A call that outlasts the wait's time ends the wait as a timeout.
struct SlowApc {
    std::atomic<bool> running{false};
    std::atomic<bool> release{false};
};

// Keeps the waiting thread inside the call until the test lets go, so the test decides how far
// past the deadline it runs.
void RunSlowApc(uintptr_t data) {
    auto* slow = reinterpret_cast<SlowApc*>(data);
    slow->running = true;
    while (!slow->release) {
    }
}

// The call is held until 1500 ms after queueing, while the wait's deadline falls near 1000 ms. The
// remaining time is then negative, and the wait must return 0 without sleeping again.
TEST(ApcTest, CallOutlastingTheTimedWaitEndsItAsATimeout) {
    Signal signal;
    SignalCreate(&signal, 0, 1, nullptr);
    SlowApc slow;
    // A wait long enough that the call reaches it on a loaded machine.
    CApcWaiter waiter([&] { return SignalWaitTimeout(&signal, 1000); });
    const Clock::time_point queued = Clock::now();
    ASSERT_EQ(PlatformQueueApc(waiter.Id(), RunSlowApc, reinterpret_cast<uintptr_t>(&slow)), 1);
    while (!slow.running && MsSince(queued) < 10000) {
    }
    EXPECT_TRUE(slow.running);
    // Held until well past the wait's time.
    while (MsSince(queued) < 1500) {
    }
    slow.release = true;
    const Clock::time_point released = Clock::now();
    while (waiter.Result() == -1 && MsSince(released) < 10000) {
    }
    // If the wait wrongly went on, setting the signal frees the thread for Join, and the result
    // check fails instead of the test hanging.
    if (waiter.Result() == -1)
        SignalSet(&signal);
    waiter.Join();
    EXPECT_EQ(waiter.Result(), 0);
    SignalDestroy(&signal);
}

TEST(ApcTest, UntimedWaitRunsCallsAndGoesOnWaiting) {
    // Both untimed waits: SignalWait and SignalWaitTimeout without limit.
    for (const bool timed : {false, true}) {
        Signal signal;
        SignalCreate(&signal, 0, 0, nullptr);
        ApcRecord record;
        CApcWaiter waiter([&] { return timed ? SignalWaitTimeout(&signal, SIGNAL_INFINITE) : SignalWait(&signal); });
        // Lets the thread reach its wait, so that the calls interrupt a sleep and are not found on
        // entry.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(PlatformQueueApc(waiter.Id(), RecordApc, reinterpret_cast<uintptr_t>(&record)), 1);
        ASSERT_EQ(PlatformQueueApc(waiter.Id(), RecordApc, reinterpret_cast<uintptr_t>(&record)), 1);
        while (record.calls < 2) {
        }
        EXPECT_EQ(waiter.Result(), -1) << timed;  // still waiting
        SignalSet(&signal);
        waiter.Join();
        EXPECT_EQ(waiter.Result(), 1) << timed;
        SignalDestroy(&signal);
    }
}

TEST(ApcTest, QueuedCallsWaitForAnAlertableWait) {
    ApcRecord record;
    // No queue for a thread that never registered, nor for an ended one.
    uint32_t endedId = 0;
    // Joining makes sure the thread has ended before its id is used, and makes the plain variable
    // safe to read.
    std::thread([&] {
        PlatformApcRegisterThread();
        endedId = static_cast<uint32_t>(gettid());
    }).join();
    EXPECT_EQ(PlatformQueueApc(endedId, RecordApc, reinterpret_cast<uintptr_t>(&record)), 0);

    // Registering twice is on purpose: a repeat must keep the thread working, and the single
    // queued call must still run once.
    PlatformApcRegisterThread();
    PlatformApcRegisterThread();
    const uint32_t self = static_cast<uint32_t>(gettid());
    ASSERT_EQ(PlatformQueueApc(self, RecordApc, reinterpret_cast<uintptr_t>(&record)), 1);
    EXPECT_EQ(record.calls, 0);
    Signal signal;
    SignalCreate(&signal, 1, 1, nullptr);
    // A set signal ends the wait before the call runs; the next wait runs it.
    EXPECT_EQ(SignalWaitTimeout(&signal, 0), 1);
    EXPECT_EQ(record.calls, 0);
    // The poll finds the signal consumed but a call pending, so it runs the call. It then has no
    // time left and returns 0, although the call did run.
    EXPECT_EQ(SignalWaitTimeout(&signal, 0), 0);
    EXPECT_EQ(record.calls, 1);
    ASSERT_EQ(PlatformQueueApc(self, RecordApc, reinterpret_cast<uintptr_t>(&record)), 1);
    // Calls can also be run without a wait. The result is how many ran, so the second run finds
    // none.
    EXPECT_EQ(PlatformRunApcs(), 1u);
    EXPECT_EQ(PlatformRunApcs(), 0u);
    EXPECT_EQ(record.calls, 2);
    SignalDestroy(&signal);
}

}  // namespace
