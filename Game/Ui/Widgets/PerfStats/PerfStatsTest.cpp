#include "Game/Ui/Widgets/PerfStats/PerfStats.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDebug.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<uint32_t, uint32_t> s_counters;
uint32_t s_fps = 0;
uint32_t Counter(uint32_t counter) {
    return s_counters[counter];
}
uint32_t SinceMark(uint32_t counter) {
    return counter == 4 ? s_fps : 0;
}
uint32_t Rate(uint32_t table) {
    return table == 0 ? 2500 : 10;
}
uint32_t Virtual() {
    return 2048;
}
uint32_t Models() {
    return 7;
}
constexpr PerfStatsSources FAKE = {Counter, SinceMark, Rate, Virtual, Models, Models};

class PerfStatsTest : public testing::Test {
protected:
    void SetUp() override {
        s_counters.clear();
        s_fps = 60;
        PerfStatsSetSources(&FAKE);
    }
    void TearDown() override { PerfStatsSetSources(nullptr); }
    std::vector<PerfStatsLine> Lines(bool all) {
        PerfStatsLine lines[PERF_STATS_LINES];
        const uint32_t count = PerfStatsBuildLines(all, lines);
        return {lines, lines + count};
    }
    static std::u16string Text(const PerfStatsLine& line) { return line.text; }
};

TEST(PerfStatsColour, HigherIsWorseUnlessTheLevelsRunDown) {
    const struct {
        uint32_t value, warn, bad, colour;
    } cases[] = {
        {24, 29, 24, PERF_STATS_RED},    {25, 29, 24, PERF_STATS_YELLOW}, {29, 29, 24, PERF_STATS_YELLOW},
        {30, 29, 24, PERF_STATS_GREEN},  {1, 2, 3, PERF_STATS_GREEN},     {2, 2, 3, PERF_STATS_YELLOW},
        {3, 2, 3, PERF_STATS_RED},       {159, 160, 192, PERF_STATS_GREEN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, PerfStatsColour(c.value, c.warn, c.bad)) << c.value << " " << c.warn << " " << c.bad;
}

TEST_F(PerfStatsTest, WithoutPerfOnlyVideoMemoryAndFramesShow) {
    s_counters[53] = static_cast<uint32_t>(160.4 * 1048576);
    s_fps = 27;
    const std::vector<PerfStatsLine> lines = Lines(false);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(u"Video memory: 160", Text(lines[0]));
    EXPECT_EQ(PERF_STATS_YELLOW, lines[0].colour);
    EXPECT_EQ(u"FPS: 27", Text(lines[1]));
    EXPECT_EQ(PERF_STATS_YELLOW, lines[1].colour);
    s_counters[53] = static_cast<uint32_t>(159.4 * 1048576);
    EXPECT_EQ(u"Video memory: 159", Text(Lines(false)[0]));
    EXPECT_EQ(PERF_STATS_GREEN, Lines(false)[0].colour);
    // Rounded to the nearest mebibyte, half a mebibyte up.
    s_counters[53] = 159 * 1048576 + 524288;
    EXPECT_EQ(u"Video memory: 160", Text(Lines(false)[0]));
    s_counters[53] = 159 * 1048576 + 524287;
    EXPECT_EQ(u"Video memory: 159", Text(Lines(false)[0]));
}

TEST_F(PerfStatsTest, TheFullTableKeepsItsOrderSumsAndSubLines) {
    for (uint32_t c : {40, 41, 42, 43, 46, 45})
        s_counters[c] = 100;
    s_counters[44] = 100000;  // not one of the map's
    s_counters[7] = 3;
    const std::vector<PerfStatsLine> lines = Lines(true);
    ASSERT_EQ(PERF_STATS_LINES, lines.size());
    EXPECT_EQ(u"BPS in: 2500", Text(lines[0]));
    EXPECT_EQ(PERF_STATS_YELLOW, lines[0].colour);
    EXPECT_EQ(u"    -Map: 600", Text(lines[4]));
    EXPECT_EQ(u"Models Advanced: 7", Text(lines[5]));
    EXPECT_EQ(u"Effect lights: 3", Text(lines[21]));
    EXPECT_EQ(PERF_STATS_RED, lines[21].colour);
    EXPECT_EQ(u"Virtual memory: 2048", Text(lines[25]));
    EXPECT_EQ(PERF_STATS_RED, lines[25].colour);
    EXPECT_EQ(u"FPS: 60", Text(lines[26]));
    EXPECT_EQ(PERF_STATS_GREEN, lines[26].colour);
}

class PerfStatsFrameTest : public CtlTest::CFixture {};

TEST_F(PerfStatsFrameTest, TheOverlayMeasuresItsLinesAndItsKeySwitchesTheExtendedDisplay) {
    const FrameId overlay = FrameCreate(parent, 0x10, 20, PerfStatsOverlayProc, nullptr);
    const Vec2 native = FrameGetNativeSize(overlay);
    EXPECT_FLOAT_NEAR(200.0f, native.x);
    EXPECT_FLOAT_NEAR(27.0f * GR_DEBUG_LINE_HEIGHT, native.y);
    const bool before = PerfStatsIsExtended();
    Key(overlay, FRAME_MSG_KEY_DOWN, PERF_STATS_KEY, PERF_STATS_MODIFIERS_EXTENDED);
    EXPECT_NE(before, PerfStatsIsExtended());
    Key(overlay, FRAME_MSG_KEY_DOWN, PERF_STATS_KEY + 1, PERF_STATS_MODIFIERS_EXTENDED);
    EXPECT_NE(before, PerfStatsIsExtended());
    Key(overlay, FRAME_MSG_KEY_DOWN, PERF_STATS_KEY, PERF_STATS_MODIFIERS_EXTENDED);
    EXPECT_EQ(before, PerfStatsIsExtended());
    FrameDestroy(overlay);
}

}  // namespace
