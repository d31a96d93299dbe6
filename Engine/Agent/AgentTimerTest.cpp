/*
 * Checks heap order, firing times and the keyed queue's bookkeeping on a world stepped by hand.
 * Each test opens a CWorldScope first, because scheduling needs its world, and a step then
 * advances the clock by 40 ms. The timer and queue subclasses record when or with which key they
 * fire and can reschedule themselves from the callback. Timers are declared after the scope, so
 * they are destroyed while the world still exists.
 */
#include "Engine/Agent/AgentTestSupport.h"

#include <gtest/gtest.h>

using namespace AgentTest;

namespace {

class CCountingTimer : public CAgentTimer {
public:
    void OnTimer() override {
        fired.push_back(AgentWorldGetTime());
        // Firings come to again + 1, since the first one needs no reschedule.
        if (again-- > 0)
            Schedule(0);
    }
    std::vector<uint32_t> fired;
    int again = 0;
};

TEST(AgentTimer, HeapOrderIsWrapSafeThenBySequence) {
    CWorldScope scope;
    CCountingTimer a;
    CCountingTimer b;
    a.ScheduleAt(0xFFFFFFF0u, 5);
    // Out of the heap again: the order alone is compared.
    a.Cancel();
    b.ScheduleAt(0x10u, 1);
    b.Cancel();
    // 0xFFFFFFF0 - 0x10 is 0xFFFFFFE0, or -32 as a signed number, so a comes first although its
    // raw value is larger.
    EXPECT_TRUE(a.IsBefore(b));  // 0x10 lies after the wrap
    EXPECT_FALSE(b.IsBefore(a));
    CCountingTimer c;
    c.ScheduleAt(0xFFFFFFF0u, 6);
    c.Cancel();
    EXPECT_TRUE(a.IsBefore(c));
    EXPECT_FALSE(c.IsBefore(a));
}

TEST(AgentTimer, RescheduleAtDelayZeroFiresAgainInTheSamePass) {
    CWorldScope scope;
    CCountingTimer timer;
    timer.again = 3;
    // Due at 0, it fires when the first step reaches 40, then three more times at due time 40
    // within that pass.
    timer.Schedule(0);
    scope.Step();
    EXPECT_EQ(timer.fired, (std::vector<uint32_t>{40, 40, 40, 40}));
    EXPECT_FALSE(timer.IsLinked());
}

TEST(AgentTimer, FiresAtTheFirstStepThatReachesItsTime) {
    CWorldScope scope;
    CCountingTimer timer;
    // Steps reach 40, 80 and 120; 81 is one past the second, so the third fires it.
    timer.Schedule(81);
    scope.StepTo(2);
    EXPECT_TRUE(timer.fired.empty());
    scope.Step();
    EXPECT_EQ(timer.fired, (std::vector<uint32_t>{120}));
}

class CParam : public CAgentTimerQueue::IParam {
public:
    CParam(std::vector<int>* deleted, int id) : m_deleted(deleted), m_id(id) {}
    ~CParam() override { m_deleted->push_back(m_id); }

private:
    std::vector<int>* m_deleted;
    int m_id;
};

class CQueue : public CAgentTimerQueue {
public:
    void OnQueuedTimer(uint32_t key, IParam*) override {
        fired.push_back(key);
        hasOwnKey.push_back(HasKey(key));
        // The key is tested first, so other keys do not use up repeats.
        if (key == repeatKey && repeats-- > 0)
            Schedule(key, 0, nullptr);
    }
    std::vector<uint32_t> fired;
    std::vector<bool> hasOwnKey;
    uint32_t repeatKey = 0xFFFFFFFF;
    int repeats = 0;
};

TEST(AgentTimerQueue, EqualDueTimesFireNewestFirstAndTheFiringKeyIsGone) {
    CWorldScope scope;
    CQueue queue;
    queue.ScheduleAt(1, 40, nullptr);
    queue.ScheduleAt(2, 40, nullptr);
    queue.ScheduleAt(3, 80, nullptr);
    // Goes in front of 2 and 1, which share its due time, and ahead of 3 at 80.
    queue.ScheduleAt(4, 40, nullptr);
    EXPECT_TRUE(queue.IsLinked());
    scope.Step();
    EXPECT_EQ(queue.fired, (std::vector<uint32_t>{4, 2, 1}));
    EXPECT_EQ(queue.hasOwnKey, (std::vector<bool>{false, false, false}));
    scope.Step();
    EXPECT_EQ(queue.fired.back(), 3u);
    EXPECT_FALSE(queue.IsLinked());
}

TEST(AgentTimerQueue, RescheduleMovesEntriesAndReArms) {
    CWorldScope scope;
    CQueue queue;
    queue.ScheduleAt(1, 400, nullptr);
    queue.ScheduleAt(2, 800, nullptr);
    EXPECT_EQ(queue.GetDue(), 400u);
    queue.ScheduleAt(2, 40, nullptr);  // earlier: first, re-armed
    EXPECT_EQ(queue.GetDue(), 40u);
    // Entry 2 drops behind entry 1, so the heap timer returns to 400.
    queue.ScheduleAt(2, 1200, nullptr);  // later again
    EXPECT_EQ(queue.GetDue(), 400u);
    queue.Cancel(1);
    EXPECT_EQ(queue.GetDue(), 1200u);
    queue.Cancel(2);
    EXPECT_FALSE(queue.IsLinked());
    EXPECT_FALSE(queue.HasKey(2));
    EXPECT_EQ(queue.Count(), 0u);
}

TEST(AgentTimerQueue, ParamsAreOwnedAndDeletedOnce) {
    CWorldScope scope;
    std::vector<int> deleted;
    {
        CQueue queue;
        CParam* same = new CParam(&deleted, 1);
        queue.ScheduleAt(7, 40, same);
        queue.ScheduleAt(7, 80, same);  // same param: kept
        EXPECT_TRUE(deleted.empty());
        queue.ScheduleAt(7, 80, new CParam(&deleted, 2));  // replaced at once
        EXPECT_EQ(deleted, (std::vector<int>{1}));
        queue.ScheduleAt(8, 40, new CParam(&deleted, 3));
        queue.ScheduleAt(9, 400, new CParam(&deleted, 4));
        // Step 1 reaches 40 and frees param 3; step 2 reaches 80 and frees param 2. Key 9 waits
        // for 400.
        scope.StepTo(2);  // 8 fires, then 7
        EXPECT_EQ(deleted, (std::vector<int>{1, 3, 2}));
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 3, 2, 4}));  // destructor cancels 9
}

TEST(AgentTimerQueue, OwnKeyRescheduledAtZeroFiresInTheSameStep) {
    CWorldScope scope;
    CQueue queue;
    queue.repeatKey = 5;
    queue.repeats = 2;
    queue.Schedule(5, 0, nullptr);
    scope.Step();
    EXPECT_EQ(queue.fired, (std::vector<uint32_t>{5, 5, 5}));
}

}  // namespace
