#include "Services/Stress/Stress.h"

#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Time.h"
#include "Kits/Window/ShellLaunch.h"
#include "Services/Url/Url.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unistd.h>

namespace {

// A clock that hands out queued values, then repeats the last one.
std::deque<uint32_t> s_clockValues;
uint32_t s_clockLast;
uint32_t QueuedClock() {
    if (!s_clockValues.empty()) {
        s_clockLast = s_clockValues.front();
        s_clockValues.pop_front();
    }
    return s_clockLast;
}

class StressTest : public ::testing::Test {
protected:
    void SetUp() override {
        StressResetForTest();
        s_clockValues.clear();
        s_clockLast = 1000;
        TimeSetTestClock(QueuedClock);
    }
    void TearDown() override {
        TimeSetTestClock(nullptr);
        StressResetForTest();
    }
    static StressTestState State() {
        StressTestState state;
        StressGetStateForTest(&state);
        return state;
    }
};

TEST(StressTableTest, StoredResultsAreWhatThisBuildComputes) {
    static uint32_t computed[STRESS_PASSES];
    StressComputeExpectedForTest(STRESS_PASSES, computed);
    const uint32_t* stored = StressGetExpectedForTest();
    for (uint32_t pass = 0; pass < STRESS_PASSES; ++pass)
        ASSERT_EQ(stored[pass], computed[pass]) << "pass " << pass;
}

TEST_F(StressTest, EightBuildStepsComeFirstAndTheNinthIsCompared) {
    // With no time passing every call runs one step.
    EXPECT_EQ(StressRun(5), 1);
    StressTestState state = State();
    ASSERT_NE(state.raw, nullptr);
    const uintptr_t raw = reinterpret_cast<uintptr_t>(state.raw);
    const uintptr_t base = reinterpret_cast<uintptr_t>(state.tables);
    EXPECT_EQ(base, (raw & ~uintptr_t(0xFFF)) + 4096);
    EXPECT_LE(base + STRESS_TABLES * STRESS_TABLE_ENTRIES * sizeof(double), raw + STRESS_BLOCK_BYTES);
    EXPECT_EQ(state.pass, STRESS_PASS_NOT_BUILT);
    EXPECT_EQ(state.tableIndex, 1u);
    EXPECT_EQ(state.totalSteps, 1u);

    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(StressRun(5), 1);
    state = State();
    EXPECT_EQ(state.pass, 0u);
    EXPECT_EQ(state.tableIndex, 0u);
    for (uint32_t table = 0; table < STRESS_TABLES; ++table) {
        const double* entries = state.tables + table * STRESS_TABLE_ENTRIES;
        EXPECT_FLOAT_NEAR(entries[0], 1.0);
        EXPECT_FLOAT_NEAR(entries[STRESS_TABLE_ENTRIES - 1], 65536.0);
    }

    EXPECT_EQ(StressRun(5), 1);
    state = State();
    EXPECT_EQ(state.pass, 0u);
    EXPECT_EQ(state.tableIndex, 1u);
    EXPECT_EQ(state.failed, 0u);
}

// The first run registers the block's release for the end of the process,
// once: the shutdown frees it and clears the table base.
TEST_F(StressTest, TheBlockIsFreedAtShutdown) {
    EXPECT_EXIT(
        {
            StressRun(5);
            StressResetForTest();
            StressRun(5);
            const bool held = State().raw && State().tables;
            PlatformRunShutdownCallbacks();
            const StressTestState state = State();
            _exit(held && !state.raw && !state.tables ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(StressTest, AFaultIsFinalAndLaterCallsRunNoStep) {
    for (int i = 0; i < 8 + 3; ++i)
        ASSERT_EQ(StressRun(5), 1);
    StressInjectFaultForTest();
    EXPECT_EQ(StressRun(5), 0);
    StressTestState state = State();
    EXPECT_EQ(state.failed, 1u);
    // The failing table and pass stay where they were.
    EXPECT_EQ(state.pass, 0u);
    EXPECT_EQ(state.tableIndex, 3u);
    const uint32_t steps = state.totalSteps;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(StressRun(5), 0);
    EXPECT_EQ(State().totalSteps, steps);
}

TEST_F(StressTest, AFullCycleMatchesOnSoundHardwareAndTheTablesAreRebuilt) {
    const uint32_t cycle = STRESS_TABLES + STRESS_TABLES * STRESS_PASSES;
    for (uint32_t i = 0; i < cycle; ++i)
        ASSERT_EQ(StressRun(5), 1) << "step " << i;
    StressTestState state = State();
    EXPECT_EQ(state.pass, STRESS_PASSES);
    EXPECT_EQ(state.tableIndex, 0u);
    // Eight more steps rebuild; the compared seeds then start over.
    for (uint32_t i = 0; i < STRESS_TABLES + 1; ++i)
        ASSERT_EQ(StressRun(5), 1);
    state = State();
    EXPECT_EQ(state.pass, 0u);
    EXPECT_EQ(state.tableIndex, 1u);
}

TEST_F(StressTest, StepsFollowTheMeasuredSpeedAndTheBudget) {
    struct Case {
        uint32_t budgetMs;
        uint32_t startMs, endMs;
        uint32_t steps;  // run by this call
    };
    const Case cases[] = {
        {5, 100, 110, 1},    // the first call runs one step: 1 step in 10 ms
        {50, 200, 210, 5},   // 1 x 50 / 10
        {0, 300, 300, 1},    // a budget of 0 still runs one step
        {3, 400, 400, 1},    // 7 x 3 / 20 rounds down to 1
        {60, 500, 500, 24},  // 8 x 60 / 20
    };
    for (const Case& c : cases) {
        s_clockValues = {c.startMs, c.endMs};
        const uint32_t before = State().totalSteps;
        EXPECT_EQ(StressRun(c.budgetMs), 1);
        EXPECT_EQ(State().totalSteps - before, c.steps) << "budget " << c.budgetMs;
    }
    EXPECT_EQ(State().totalSteps, 32u);
    EXPECT_EQ(State().totalMs, 20u);
}

// Beside the clock's milliseconds, the slices count the CPU time their thread
// spent in them (a measurement's share of the stress check): it grows with
// each call, however the clock runs, and goes with a reset.
TEST_F(StressTest, SlicesCountTheCpuTimeOfTheirThread) {
    EXPECT_EQ(State().cpuNs, 0u);
    s_clockValues = {100, 200};
    StressRun(50);
    const uint64_t first = State().cpuNs;
    EXPECT_GT(first, 0u);
    s_clockValues = {300, 300};
    StressRun(50);
    EXPECT_GT(State().cpuNs, first);
    StressResetForTest();
    EXPECT_EQ(State().cpuNs, 0u);
}

TEST_F(StressTest, ATotalThatWouldOverflowRestartsBothFromTheLatestCall) {
    s_clockValues = {0, 0xFFFFFFF0u};
    StressRun(5);
    EXPECT_EQ(State().totalMs, 0xFFFFFFF0u);
    s_clockValues = {0, 0x20};
    StressRun(5);
    EXPECT_EQ(State().totalSteps, 1u);
    EXPECT_EQ(State().totalMs, 0x20u);
    // The speed is now the latest call's: 1 step in 32 ms.
    s_clockValues = {0, 0};
    StressRun(64);
    EXPECT_EQ(State().totalSteps, 3u);
}

// The totals restart only when a sum would not fit in 32 bits: a sum of
// exactly 0xFFFFFFFF is kept, one of 2^32 restarts both.
TEST_F(StressTest, ATotalThatJustFitsIsKept) {
    s_clockValues = {0, 0xFFFFFFF0u};
    StressRun(5);
    s_clockValues = {0, 0x0F};
    StressRun(5);
    EXPECT_EQ(State().totalSteps, 2u);
    EXPECT_EQ(State().totalMs, 0xFFFFFFFFu);
    s_clockValues = {0, 1};
    StressRun(5);
    EXPECT_EQ(State().totalSteps, 1u);
    EXPECT_EQ(State().totalMs, 1u);
}

// Stands in for the opener: shows what it would have started.
int PrintingLauncher(const char* const* argv) {
    fprintf(stderr, "launch[%s %s]\n", argv[0], argv[1]);
    return 1;
}
int ForbiddenLauncher(const char* const*) {
    _exit(3);
}

void FailWithName(const char* name, bool setName, WindowShellLauncher launcher) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowSetShellLauncher(launcher);
    UrlSetLanguage(0);
    if (setName)
        StressSetAppName(name);
    StressFail();
}

TEST(StressFailTest, ReportsOpensTheSupportPageAndEndsWithCodeOne) {
    EXPECT_EXIT(FailWithName("Velgrimmar 2 Demo", true, PrintingLauncher), ::testing::ExitedWithCode(1),
                "launch\\[xdg-open https://www\\.velgrimmar2\\.com/support/hardware-failure\\.html\\]"
                "(.|\n)*Velgrimmar 2 Demo: Velgrimmar 2 Demo detected a possible hardware malfunction\\. This may be "
                "due to a faulty or overheating processor or memory chip\\. The application will now terminate\\.");
    EXPECT_EXIT(FailWithName(nullptr, false, PrintingLauncher), ::testing::ExitedWithCode(1),
                "The application: The application detected a possible hardware malfunction\\.");
}

TEST(StressFailTest, AnEmptyNameOpensNoPage) {
    EXPECT_EXIT(FailWithName("", true, ForbiddenLauncher), ::testing::ExitedWithCode(1),
                ":  detected a possible hardware malfunction\\.");
}

}  // namespace
