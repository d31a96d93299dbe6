/*
 * Checks the counters, the frame-time filter, the task timeline and the performance graphs. The
 * fixture replaces the millisecond clock and resets the measurements, so counter tests work out
 * exact window contents from the times they pass to Frame. Task times still come from the real
 * thread clock, so those tests compare order and levels, not durations. A recording renderer
 * stands in for the screen, and a test device lets the graph test read the queued commands. The
 * failed assertions are expected to end the process, so they run as death tests.
 */
#include "Engine/Gr/GrPerf.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t s_nowMs;
// A plain function over a static, since TimeSetTestClock is given a function and the tests move
// s_nowMs by hand.
uint32_t TestClock() {
    return s_nowMs;
}

// A controlled clock and counters from zero.
class GrPerfTest : public testing::Test {
protected:
    void SetUp() override {
        s_nowMs = 5000;
        // The clock goes in before the reset, because the reset stamps the first sample with the
        // current time, here 5000.
        TimeSetTestClock(TestClock);
        GrPerfResetForTest();
    }
    void TearDown() override {
        GrPerfResetForTest();
        TimeSetTestClock(nullptr);
    }
    // Time moves and the amount is added before the frame ends, so both belong to the sample that
    // this frame stores.
    void Frame(uint32_t counter, uint32_t amount, uint32_t advanceMs) {
        s_nowMs += advanceMs;
        GrPerfCounterAdd(counter, amount);
        GrPerfFrameEnd();
    }
};

TEST_F(GrPerfTest, CountersReadByPeriod) {
    for (uint32_t i = 0; i < 3; ++i)
        Frame(0, i == 2 ? 4 : 3, 100);
    // Added after the last frame end, so only the current period and the live total see it: 7, and
    // 10 + 7 = 17.
    GrPerfCounterAdd(0, 7);
    // Window of 3 frames, delta 10: (10 + 1) / 3.
    EXPECT_EQ(3u, GrPerfCounterGet(0, GR_PERIOD_AVERAGE));
    EXPECT_EQ(7u, GrPerfCounterGet(0, GR_PERIOD_CURRENT));
    EXPECT_EQ(4u, GrPerfCounterGet(0, GR_PERIOD_LAST_FRAME));
    EXPECT_EQ(10u, GrPerfCounterGet(0, GR_PERIOD_WINDOW));
    EXPECT_EQ(10u, GrPerfCounterGet(0, GR_PERIOD_TOTAL));
    EXPECT_EQ(17u, GrPerfCounterGetTotal(0));
    EXPECT_EQ(1u, GrPerfCounterGet(GR_COUNTER_FRAMES, GR_PERIOD_LAST_FRAME));
    // The kit's counters are read for the last frame only.
    EXPECT_EQ(0u, GrPerfCounterGet(48, GR_PERIOD_LAST_FRAME));
    EXPECT_DEATH(GrPerfCounterGet(48, GR_PERIOD_WINDOW), "GR_PERIOD_LAST_FRAME");
    // Period 0 is a valid one, so it is the counter check that stops the process.
    EXPECT_DEATH(GrPerfCounterGet(GR_COUNTERS, 0), "counter < GR_COUNTERS");
}

// Right after start there is one sample: no frames to average over and no
// frame before the newest; the average rounds to the nearest.
TEST_F(GrPerfTest, PeriodsOfAShortHistory) {
    // The reset left one sample with zero counts; these 5 are in no sample until the first frame
    // end.
    GrPerfCounterAdd(0, 5);
    EXPECT_EQ(0u, GrPerfCounterGet(0, GR_PERIOD_AVERAGE));
    EXPECT_EQ(0u, GrPerfCounterGet(0, GR_PERIOD_LAST_FRAME));
    EXPECT_EQ(5u, GrPerfCounterGet(0, GR_PERIOD_CURRENT));
    GrPerfFrameEnd();
    EXPECT_EQ(5u, GrPerfCounterGet(0, GR_PERIOD_LAST_FRAME));
    EXPECT_EQ(5u, GrPerfCounterGet(0, GR_PERIOD_AVERAGE));
    GrPerfFrameEnd();
    // 5 over 2 frames: 2.5 rounds to 3.
    EXPECT_EQ(3u, GrPerfCounterGet(0, GR_PERIOD_AVERAGE));
    EXPECT_EQ(0u, GrPerfCounterGet(0, GR_PERIOD_LAST_FRAME));
}

TEST_F(GrPerfTest, TheWindowKeepsTheNewestSampleAtLeastASecondOld) {
    Frame(1, 1, 0);
    Frame(1, 1, 400);
    // Nothing is a second old yet: the first sample stays the oldest.
    EXPECT_EQ(2u, GrPerfCounterGet(1, GR_PERIOD_WINDOW));
    // The clock is now at 6100. The frame at 5000 is the newest one at least a second old and
    // becomes the oldest sample with a total of 1; the newest has 3, so the window holds 2.
    Frame(1, 1, 700);  // 1100 ms after the first frame
    EXPECT_EQ(2u, GrPerfCounterGet(1, GR_PERIOD_WINDOW));
    // At 7100 the frame at 6100 is exactly 1000 ms old, which is enough: it becomes the oldest
    // sample, and the window is 4 - 3 = 1.
    Frame(1, 1, 1000);
    EXPECT_EQ(1u, GrPerfCounterGet(1, GR_PERIOD_WINDOW));
    // 999 ms is not yet a second: the sample before it stays the oldest.
    Frame(1, 1, 999);
    EXPECT_EQ(2u, GrPerfCounterGet(1, GR_PERIOD_WINDOW));
    // A frame counter raised outside the frame end breaks the history.
    GrPerfCounterAdd(GR_COUNTER_FRAMES, 1);
    // Five frames are sampled. The extra count and the frame end's own step make 7 where 6 is due.
    EXPECT_DEATH(GrPerfFrameEnd(), "m_frameList.Tail");
}

TEST_F(GrPerfTest, SavedCountersComeBackExceptTheLiveOnes) {
    // GR_COUNTER_FRAMES is raised with the rest, which trips no assertion because no frame ends in
    // this test.
    for (uint32_t c = 0; c < GR_COUNTERS; ++c)
        GrPerfCounterAdd(c, 5);
    GrPerfCountersSave();
    for (uint32_t c = 0; c < GR_COUNTERS; ++c)
        GrPerfCounterAdd(c, 100);
    GrPerfCountersRestore();
    const std::vector<uint32_t> live = {7, 9, 14, 15, 16, 17, 33};
    for (uint32_t c = 0; c < GR_COUNTERS; ++c) {
        const bool keeps = std::find(live.begin(), live.end(), c) != live.end();
        // Kept counters show 5 + 100 = 105; the others fall back to the saved 5.
        EXPECT_EQ(keeps ? 105u : 5u, GrPerfCounterGetTotal(c)) << "counter " << c;
    }
}

TEST_F(GrPerfTest, TheFrameTimeFilterSmoothsShortFramesAndPassesLongOnes) {
    // Starts from the reset average of 0.03, giving 0.0325 with no error to add yet; 0.0175 is
    // then owed.
    const float avg1 = 0.03f + (0.05f - 0.03f) * 0.125f;
    EXPECT_FLOAT_NEAR(avg1, GrPerfSmoothFrameTime(0.05f));
    const float error = 0.05f - avg1;
    const float avg2 = avg1 + (0.05f - avg1) * 0.125f;
    // The average is now 0.0346875, and an eighth of the owed 0.0175 brings the result to
    // 0.036875.
    const float second = avg2 + error * 0.125f;
    EXPECT_FLOAT_NEAR(second, GrPerfSmoothFrameTime(0.05f));
    // A long frame passes with the error added; the error is reset and the
    // average left as it was.
    EXPECT_FLOAT_NEAR(0.3f + error + (0.05f - second), GrPerfSmoothFrameTime(0.3f));
    // Had the long frame entered the average or left its error behind, this value would be higher.
    EXPECT_FLOAT_NEAR(avg2 + (0.05f - avg2) * 0.125f, GrPerfSmoothFrameTime(0.05f));
    // A quarter of a second is already a long frame.
    GrPerfResetForTest();
    EXPECT_FLOAT_NEAR(0.25f, GrPerfSmoothFrameTime(0.25f));
    // Starting again from 0.03 shows that the frame of exactly 0.25 did not move the average.
    EXPECT_FLOAT_NEAR(0.03f + (0.05f - 0.03f) * 0.125f, GrPerfSmoothFrameTime(0.05f));
}

// Records what the timeline draws.
class CRecordingRenderer final : public IGrPerfTimelineRenderer {
public:
    float LineHeight() override { return 10.0f; }
    // The timeline takes 16 off for its margins, which leaves 200 for the scale.
    float Width() override { return 216.0f; }
    void FillRect(float x0, float, float x1, float, const uint8_t colour[4]) override {
        fills.push_back({x0, x1, std::vector<uint8_t>(colour, colour + 4)});
    }
    void OutlineRect(float, float, float, float, const uint8_t*) override { ++outlines; }
    // Wider than any bar can be: a frame spans at most four times the scale, so 4 * 200 = 800. No
    // name is thus drawn inside a bar, and the texts recorded are labels only.
    float TextWidth(const wchar* text) override { return 1000.0f * (text[0] != 0); }
    void Text(float, float, const wchar* text) override {
        std::string s;
        // Narrowing each character is enough for the plain ASCII names used here.
        for (; *text; ++text)
            s += static_cast<char>(*text);
        texts.push_back(s);
    }
    void Flush() override { ++flushes; }

    struct Fill {
        float x0, x1;
        std::vector<uint8_t> colour;
    };
    std::vector<Fill> fills;
    std::vector<std::string> texts;
    int outlines = 0, flushes = 0;
};

// Burns processor time, because the task clock counts only that and would stand almost still
// during a sleep. The volatile variable keeps the loop from being optimised away.
void Spin() {
    volatile uint64_t x = 0;
    for (int i = 0; i < 3000000; ++i)
        x = x + static_cast<uint64_t>(i);
}

TEST_F(GrPerfTest, TasksAreRecordedOnceTheTimelineIsDrawn) {
    // This pair comes before the timeline is enabled, so it must not appear among the four records
    // counted below.
    GrPerfTaskRecordBegin("Before");
    GrPerfTaskRecordEnd();
    CRecordingRenderer renderer;
    GrPerfDrawTimeline(&renderer);
    ASSERT_TRUE(GrPerfTimelineEnabled());
    EXPECT_EQ(1, renderer.flushes);

    GrPerfTaskRecordBegin("Outer");
    Spin();
    GrPerfTaskRecordBegin("Inner");
    Spin();
    GrPerfTaskRecordEnd();
    GrPerfTaskRecordEnd();
    // Two tasks are left open on purpose, to see what the frame end does with them.
    GrPerfTaskRecordBegin("Open");
    GrPerfTaskRecordBegin("AlsoOpen");
    GrPerfFrameEnd();

    uint32_t count = 0;
    uint64_t start = 0, end = 0;
    const GrPerfTaskRecord* records = GrPerfTaskGetFinished(&count, &start, &end);
    ASSERT_EQ(4u, count);
    EXPECT_STREQ("Outer", records[0].name);
    EXPECT_EQ(0u, records[0].level);
    EXPECT_EQ(1u, records[1].level);
    EXPECT_GT(records[1].end, records[1].start);
    // The inner task ends first, so its end cannot be later than the outer one's.
    EXPECT_LE(records[1].end, records[0].end);
    // Tasks left open keep no end; the next frame starts at level 0.
    EXPECT_EQ(records[2].start, records[2].end);
    EXPECT_EQ(1u, records[3].level);
    GrPerfTaskRecordBegin("Next");
    GrPerfTaskRecordEnd();
    GrPerfFrameEnd();
    records = GrPerfTaskGetFinished(&count, &start, &end);
    // The buffer was cleared at the swap: only the new frame's single task is in it.
    ASSERT_EQ(1u, count);
    EXPECT_EQ(0u, records[0].level);
}

TEST_F(GrPerfTest, TheTimelineDrawsABarAndALabelPerTask) {
    CRecordingRenderer enable;
    // This first draw only switches recording on. What it draws goes to a renderer of its own, so
    // that the checks below see one frame alone.
    GrPerfDrawTimeline(&enable);
    GrPerfTaskRecordBegin("Outer");
    Spin();
    GrPerfTaskRecordBegin("Inner");
    Spin();
    GrPerfTaskRecordEnd();
    GrPerfTaskRecordEnd();
    GrPerfFrameEnd();
    CRecordingRenderer renderer;
    GrPerfDrawTimeline(&renderer);
    // The background comes first, then one bar for each task in the order they began.
    ASSERT_EQ(3u, renderer.fills.size());
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 128}), renderer.fills[0].colour);
    EXPECT_FLOAT_NEAR(8.0f, renderer.fills[0].x0);
    // Level 0's first bar takes palette entry 1, level 1's first entry 2.
    EXPECT_EQ((std::vector<uint8_t>{0x27, 0xFF, 0x85, 0xFF}), renderer.fills[1].colour);
    EXPECT_EQ((std::vector<uint8_t>{0x0B, 0xE7, 0xFF, 0xFF}), renderer.fills[2].colour);
    EXPECT_EQ(2, renderer.outlines);
    ASSERT_GE(renderer.texts.size(), 2u);
    // A search limited to position 0 tests the start of the text, as the percentage after it
    // varies from run to run.
    EXPECT_EQ(0u, renderer.texts[0].rfind("Outer (", 0));
    // A text of exactly "Inner" would be the name inside the bar, which the renderer's text width
    // rules out.
    EXPECT_TRUE(std::find(renderer.texts.begin(), renderer.texts.end(), "Inner") == renderer.texts.end());
}

TEST_F(GrPerfTest, MoreThanSixteenNestedTasksStop) {
    CRecordingRenderer renderer;
    GrPerfDrawTimeline(&renderer);
    // Sixteen tasks fill the name stack; the seventeenth begin fails. The death test runs in a
    // child process, so the stack here stays empty.
    EXPECT_DEATH(
        {
            for (int i = 0; i < 17; ++i)
                GrPerfTaskRecordBegin("Deep");
        },
        "s_taskLevel < arrsize\\(s_taskNameStack\\)");
}

TEST(GrPerfGraph, GraphsKeepTheirSeriesAndToggles) {
    const wchar* names[] = {u"a", u"b"};
    const uint32_t colours[] = {0xFF0000FF, 0xFF00FF00};
    // Exactly the greatest number of toggles allowed, so this creation must succeed.
    std::vector<std::u16string> toggleText(32, u"t");
    std::vector<const wchar*> toggles;
    for (const std::u16string& t : toggleText)
        toggles.push_back(t.c_str());
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"Frame", 2, names, colours, {0.0f, 100.0f}, 32, toggles.data());
    ASSERT_NE(nullptr, graph);
    const uint32_t id = GrPerfGraphGetId(graph);
    GrPerfGraphInfo info = GrPerfGraphGetInfo(id);
    EXPECT_EQ(std::u16string(u"Frame"), info.title);
    EXPECT_EQ(2u, info.seriesCount);
    EXPECT_EQ(std::u16string(u"b"), info.seriesNames[1]);
    EXPECT_EQ(0xFF00FF00u, info.seriesColors[1]);
    EXPECT_EQ(32u, info.toggleCount);
    EXPECT_EQ(0xFFFFFFFFu, info.toggleMask);
    GrPerfGraphSetToggleMask(id, 5);
    EXPECT_EQ(5u, GrPerfGraphGetInfo(id).toggleMask);
    GrPerfGraphRelease(graph);
    // The only reference is gone, so the id finds no graph and the info is the empty one.
    EXPECT_EQ(0u, GrPerfGraphGetInfo(id).seriesCount);
    EXPECT_EQ(0u, GrPerfGraphGetInfo(id).toggleCount);
    toggles.push_back(u"one more");
    // One toggle over the limit, with an array that really has 33 entries, so only the count is at
    // fault.
    EXPECT_DEATH(GrPerfGraphCreate(u"Frame", 2, names, colours, {0.0f, 1.0f}, 33, toggles.data()),
                 "toggleCount <= 32");
}

TEST(GrPerfGraph, SamplesReachTheDeviceAsCommandsOfTheGraphsCurrentValues) {
    // Without an active device AddSample would store the values but queue no command.
    CGrTestDevice device;
    ASSERT_NE(nullptr, device.Get());
    const wchar* names[] = {u"ms"};
    const uint32_t colours[] = {0xFFFFFFFF};
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"Frame Time (ms)", 1, names, colours, {0.0f, 50.0f}, 0, nullptr);
    TFArray<uint8_t>& queue = device.Get()->m_queues[GR_QUEUE_MAIN];
    // Skips whatever the queue already holds, so that the walk sees only commands added from here
    // on.
    const uint32_t before = queue.Count();
    const float first = 10.0f, second = 20.0f;
    GrPerfGraphAddSample(graph, &first);
    GrPerfGraphAddSample(graph, &second);
    std::vector<float> carried;
    // Steps through the queue by each command's own size, which passes over any commands of other
    // types.
    for (uint32_t at = before; at < queue.Count();) {
        const GrDevCommand* cmd = reinterpret_cast<const GrDevCommand*>(queue.Ptr() + at);
        if (cmd->type == GR_CMD_PERF_GRAPH) {
            const auto* graphCmd = reinterpret_cast<const GrCmdPerfGraph*>(cmd);
            EXPECT_EQ(GrPerfGraphGetId(graph), graphCmd->graphId);
            carried.push_back(*graphCmd->values.Get<const float>());
        }
        at += cmd->size;
    }
    // Both commands refer to the graph's one sample, so the first no longer shows 10.
    EXPECT_FLOAT_NEAR((std::vector<float>{20.0f, 20.0f}), carried);
    GrPerfGraphRelease(graph);
}

}  // namespace
