#include "Services/Msg/MsgPerf.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

class MsgPerfTest : public testing::Test {
protected:
    void SetUp() override {
        TimeSetTestClock(TestClock);
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        float drain[MSG_PERF_GROUPS];
        MsgPerfTakeGroups(drain);
    }
    void TearDown() override {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        TimeSetTestClock(nullptr);
    }
    // A time far from every bucket written so far: each test starts on a
    // clock of its own.
    static uint32_t FreshBase() {
        static uint32_t s_base = 512u * 100000u;
        s_base += 512u * 1000u;
        return s_base;
    }
    PropContext* m_context = nullptr;
};

TEST_F(MsgPerfTest, RateOverTheWindow) {
    const uint32_t t = FreshBase();
    s_now = t;
    // Only the current bucket: no rate yet.
    MsgPerfAdd(MSG_PERF_RECV, 1000);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 0u);
    s_now = t + 1024;
    MsgPerfAdd(MSG_PERF_RECV, 1000);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 976u);
    // Inside one bucket the time does not move.
    s_now = t + 1024 + 511;
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 976u);
    // The tables are apart.
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_SENT), 0u);
    // Once the bucket of t is more than 4096 ms old it no longer counts.
    s_now = t + 4096 + 512;
    MsgPerfAdd(MSG_PERF_RECV, 512);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 512u * 1000u / (4096u + 512u - 1024u));
}

TEST_F(MsgPerfTest, AdditionsWithinABucketAccumulate) {
    const uint32_t t = FreshBase();
    s_now = t;
    MsgPerfAdd(MSG_PERF_SENT, 100);
    s_now = t + 512;
    MsgPerfAdd(MSG_PERF_SENT, 300);
    s_now = t + 700;
    MsgPerfAdd(MSG_PERF_SENT, 212);
    // 512 bytes since the bucket of t, over 512 ms.
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_SENT), 1000u);
}

TEST_F(MsgPerfTest, GroupsAndPerIdCounts) {
    struct Case {
        uint32_t msgId;
        uint32_t group;
    };
    const Case cases[] = {{0, 0}, {5, 0}, {6, 1}, {7, 1}, {8, 2}, {260, 4}, {493, 30}, {494, 31}, {65535, 31}};
    for (const Case& c : cases)
        EXPECT_EQ(MsgPerfGroupOf(c.msgId), c.group) << c.msgId;

    MsgPerfCountRecv(7, 10);
    MsgPerfCountRecv(7, 30);
    MsgPerfCountRecv(494, 4);
    MsgPerfCountSent(2, 9);
    float groups[MSG_PERF_GROUPS];
    MsgPerfTakeGroups(groups);
    EXPECT_FLOAT_NEAR(groups[1], 2.0f);
    EXPECT_FLOAT_NEAR(groups[31], 1.0f);
    EXPECT_FLOAT_NEAR(groups[0], 0.0f);
    MsgPerfTakeGroups(groups);
    EXPECT_FLOAT_NEAR(groups[1], 0.0f);

    TFArray<MsgPerfCount> recv;
    recv.Add({99, 99});
    MsgPerfCopyRecv(&recv);
    ASSERT_EQ(recv.Count(), 495u);
    EXPECT_EQ(recv[7].count, 2u);
    EXPECT_EQ(recv[7].bytes, 40u);
    EXPECT_EQ(recv[6].count, 0u);
    EXPECT_EQ(recv[494].bytes, 4u);
    const MsgProp* prop = MsgPropGet();
    ASSERT_EQ(prop->sentCounts.Count(), 3u);
    EXPECT_EQ(prop->sentCounts[2].count, 1u);
    EXPECT_EQ(prop->sentCounts[2].bytes, 9u);
}

TEST(MsgPerfDeathTest, UnknownTableIsFatal) {
    EXPECT_DEATH(MsgPerfGetRate(2), "counter < arrsize\\(s_tables\\)");
}

}  // namespace
