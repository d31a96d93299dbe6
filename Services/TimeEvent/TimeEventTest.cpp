/*
 * Checks the clock through a real prop context: the fixture registers the slot functions and makes
 * a context current, and the tests then compare TimeEventAdvance's results with the fields read
 * straight from the slot.
 */
#include "Services/TimeEvent/TimeEvent.h"

#include "Core/Common/PropContext.h"

#include <gtest/gtest.h>

namespace {

// A prop context of the calling thread whose slot 3 holds a fresh clock.
class TimeEventTest : public testing::Test {
protected:
    void SetUp() override {
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
        // Comes after the registrations, because Clock() needs the slot filled by
        // TimeEventContextCreate.
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
    }
    void TearDown() override {
        // The thread lets go of the context before it is destroyed, and the destroy function stays
        // registered until the clock has been freed.
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, nullptr);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, nullptr);
    }
    TimeEventContext* Clock() { return static_cast<TimeEventContext*>(m_context->slot[PROP_SLOT_TIME_EVENT]); }

    PropContext* m_context = nullptr;
};

constexpr uint64_t SOME_FILETIME = 132000000000000000ull;

TEST_F(TimeEventTest, SlotStartsUnset) {
    ASSERT_NE(Clock(), nullptr);
    EXPECT_EQ(Clock()->realTime, 0u);
    EXPECT_EQ(Clock()->elapsedMs, 0u);
}

TEST_F(TimeEventTest, AdvanceAddsToBothClocks) {
    TimeEventSetRealTime(250, SOME_FILETIME);
    EXPECT_EQ(Clock()->elapsedMs, 250u);
    EXPECT_EQ(TimeEventAdvance(1000), 1250u);
    // 1000 ms at 10,000 units each make 10,000,000 units.
    EXPECT_EQ(Clock()->realTime, SOME_FILETIME + 10000000ull);
    EXPECT_EQ(TimeEventAdvance(0), 1250u);
    EXPECT_EQ(Clock()->realTime, SOME_FILETIME + 10000000ull);
}

TEST_F(TimeEventTest, CounterWrapsWhileRealTimeKeepsCounting) {
    TimeEventSetRealTime(0xFFFFFF00u, SOME_FILETIME);
    // The product needs 64 bits: 0xFFFFFFFF ms is 42,949,672,950,000 units.
    EXPECT_EQ(TimeEventAdvance(0xFFFFFFFFu), 0xFFFFFEFFu);
    EXPECT_EQ(Clock()->realTime, SOME_FILETIME + 0xFFFFFFFFull * 10000ull);
    // 0xFFFFFEFF + 0x101 is exactly 2^32, so the counter lands on 0 while the 64-bit stamp goes on
    // growing.
    EXPECT_EQ(TimeEventAdvance(0x101u), 0u);
    EXPECT_EQ(Clock()->realTime, SOME_FILETIME + 0xFFFFFFFFull * 10000ull + 0x101ull * 10000ull);
}

TEST_F(TimeEventTest, ClocksArePerThread) {
    TimeEventSetRealTime(5, SOME_FILETIME);
    PropContext* other = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(other);
    TimeEventSetRealTime(7, SOME_FILETIME + 1);
    EXPECT_EQ(TimeEventAdvance(1), 8u);
    PropContextSet(m_context);
    // The first context resumes from its own 5, untouched by the 7 and 8 counted in the other one.
    EXPECT_EQ(TimeEventAdvance(1), 6u);
    PropContextDestroy(other);
}

using TimeEventDeathTest = TimeEventTest;

TEST_F(TimeEventDeathTest, MisuseStops) {
    // The clock is still unset here. Each death statement runs in a child process, so the real
    // start below is the first one this process sees.
    EXPECT_DEATH(TimeEventAdvance(1), "context->realTime");
    EXPECT_DEATH(TimeEventSetRealTime(1, 0), "realTime");
    TimeEventSetRealTime(1, SOME_FILETIME);
    EXPECT_DEATH(TimeEventSetRealTime(1, SOME_FILETIME), "!context->realTime");
}

}  // namespace
