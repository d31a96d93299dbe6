/*
 * Covers the counter arithmetic with its return values and wrap-around, the rounding to megabytes,
 * and the two figures measured from the running process. Counters are shared by the process, so
 * the test sets its own to zero first.
 */
#include "Core/Platform/Common/Perf.h"

#include "Core/Platform/Common/OsMem.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Indexes no service of the core uses.
constexpr uint32_t FREE_COUNTER = 9;
constexpr uint32_t FREE_COUNTER_2 = 10;

}  // namespace

TEST(Perf, AtomicCounters) {
    PerfSet(FREE_COUNTER, 0);
    EXPECT_EQ(PerfIncrement(FREE_COUNTER), 1u);
    EXPECT_EQ(PerfIncrement(FREE_COUNTER), 2u);
    EXPECT_EQ(PerfDecrement(FREE_COUNTER), 1u);
    // Setting returns the old value, here the 1 left by the decrement.
    EXPECT_EQ(PerfSet(FREE_COUNTER, 40), 1u);
    PerfAdd(FREE_COUNTER, 10);
    PerfSubtract(FREE_COUNTER, 10);
    EXPECT_EQ(PerfGet(FREE_COUNTER), 40u);
    // 40 minus 41 wraps to the largest 32-bit value, and the next increment wraps back to 0.
    PerfSubtract(FREE_COUNTER, 41);
    EXPECT_EQ(PerfGet(FREE_COUNTER), 0xFFFFFFFFu);
    EXPECT_EQ(PerfIncrement(FREE_COUNTER), 0u);

    PerfSet(FREE_COUNTER_2, 0);
    PerfAdd(FREE_COUNTER_2, 7);
    EXPECT_EQ(PerfGet(FREE_COUNTER_2), 7u);
    EXPECT_EQ(PerfGet(FREE_COUNTER), 0u);
    PerfSet(FREE_COUNTER_2, 0);

    // The count itself is the first index out of range.
    EXPECT_DEATH(PerfGet(PERF_COUNTER_COUNT), "perf < arrsize\\(s_perfs\\)");
    EXPECT_DEATH(PerfIncrement(PERF_COUNTER_COUNT), "perf < arrsize\\(s_perfs\\)");
}

TEST(Perf, VirtualAddressSpace) {
    EXPECT_EQ(PerfBytesToMb(1610612736ull), 1536u);
    // Rounding is to the nearest megabyte: one byte under half gives 0, exactly half gives 1.
    EXPECT_EQ(PerfBytesToMb((512u << 10) - 1), 0u);
    EXPECT_EQ(PerfBytesToMb(512u << 10), 1u);
    // 2^47 bytes divided by 2^20 is 2^27 megabytes, which still fits the 32-bit result.
    EXPECT_EQ(PerfBytesToMb(uint64_t(1) << 47), 134217728u);

    // In use grows with a reservation of 1 GB.
    const uint32_t before = PerfGet(PERF_VIRTUAL_USED_MB);
    // Reserved but not committed, since the figure counts address space and not memory in use.
    void* reserved = OsReserve(1u << 30);
    const uint32_t during = PerfGet(PERF_VIRTUAL_USED_MB);
    OsRelease(reserved, 1u << 30);
    EXPECT_GT(before, 0u);
    // The margin of 16 MB allows for other mappings that change between the two readings.
    EXPECT_NEAR(static_cast<double>(during) - before, 1024.0, 16.0);
    EXPECT_GE(PerfGet(PERF_VIRTUAL_TOTAL_MB), PerfGet(PERF_VIRTUAL_USED_MB));

    // The total is the address-space limit when the process has one.
    EXPECT_EXIT(
        {
            rlimit limit;
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(3) << 40;
            if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < limit.rlim_cur)
                limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_AS, &limit);
            _exit(PerfGet(PERF_VIRTUAL_TOTAL_MB) == PerfBytesToMb(limit.rlim_cur) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
