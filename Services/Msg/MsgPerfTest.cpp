#include "Services/Msg/MsgPerf.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// Every byte of the current bucket and the seven before it counts, over the
// time from the oldest one's start (3584 ms before the current one's) to now.
TEST_F(MsgPerfTest, RateOverTheWindow) {
    const uint32_t t = FreshBase();
    s_now = t;
    // A lone burst counts at once.
    MsgPerfAdd(MSG_PERF_RECV, 1000);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 1000u * 1000u / 3584u);
    s_now = t + 1024;
    MsgPerfAdd(MSG_PERF_RECV, 1000);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 2000u * 1000u / 3584u);
    // Within a bucket the bytes stay and the time grows.
    s_now = t + 1024 + 511;
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 2000u * 1000u / (3584u + 511u));
    // The tables are apart.
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_SENT), 0u);
    // Once the bucket of t is eight buckets old it no longer counts.
    s_now = t + 4096 + 512;
    MsgPerfAdd(MSG_PERF_RECV, 512);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 1512u * 1000u / 3584u);
    // A quiet window reads 0.
    s_now = t + 4096 + 512 + 4096;
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 0u);
}

TEST_F(MsgPerfTest, AdditionsWithinABucketAccumulate) {
    const uint32_t t = FreshBase();
    s_now = t;
    MsgPerfAdd(MSG_PERF_SENT, 100);
    s_now = t + 512;
    MsgPerfAdd(MSG_PERF_SENT, 300);
    s_now = t + 700;
    MsgPerfAdd(MSG_PERF_SENT, 212);
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_SENT), 612u * 1000u / (3584u + 188u));
}

// What a steady or a sparse stream reads, against the bytes per second it
// carries.
TEST_F(MsgPerfTest, RateFollowsTheTraffic) {
    struct Case {
        const char* what;
        uint32_t everyMs;
        uint32_t bytes;
        double perSecond;
        // A sparse stream has one addition more or less in the window.
        double low;
        double high;
    };
    const Case cases[] = {
        {"steady, 20 a second", 50, 100, 2000.0, 0.85, 1.15},
        {"one a second", 1000, 500, 500.0, 0.7, 1.45},
        {"one every three seconds", 3000, 1500, 500.0, 0.7, 1.7},
    };
    for (const Case& c : cases) {
        const uint32_t t = FreshBase();
        // Twenty seconds of traffic, read after each addition past the
        // first window; every read stays near the stream's rate.
        double low = 1e9, high = 0.0;
        for (uint32_t at = 0; at <= 20000; at += c.everyMs) {
            s_now = t + at;
            MsgPerfAdd(MSG_PERF_RECV, c.bytes);
            for (uint32_t later : {0u, c.everyMs / 2, c.everyMs - 1}) {
                s_now = t + at + later;
                if (at < MSG_PERF_WINDOW_MS)
                    continue;
                const double rate = MsgPerfGetRate(MSG_PERF_RECV);
                low = std::min(low, rate);
                high = std::max(high, rate);
            }
        }
        EXPECT_GT(low, c.perSecond * c.low) << c.what;
        EXPECT_LT(high, c.perSecond * c.high) << c.what;
    }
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
    // The first group is taken and cleared too.
    MsgPerfCountRecv(5, 1);
    MsgPerfTakeGroups(groups);
    EXPECT_FLOAT_NEAR(groups[0], 1.0f);
    MsgPerfTakeGroups(groups);
    EXPECT_FLOAT_NEAR(groups[0], 0.0f);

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
    // The id just past the counted ones grows the table by one.
    MsgPerfCountSent(3, 5);
    ASSERT_EQ(prop->sentCounts.Count(), 4u);
    EXPECT_EQ(prop->sentCounts[3].count, 1u);
    EXPECT_EQ(prop->sentCounts[3].bytes, 5u);
}

TEST(MsgPerfDeathTest, UnknownTableIsFatal) {
    EXPECT_DEATH(MsgPerfGetRate(2), "counter < arrsize\\(s_tables\\)");
    // No group's bound lies above the largest id.
    EXPECT_DEATH(MsgPerfGroupOf(2147483647u), "index < arrsize\\(EVENT_ID_GROUPS\\)");
}

}  // namespace
