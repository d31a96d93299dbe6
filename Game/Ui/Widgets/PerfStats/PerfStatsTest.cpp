/*
 * Checks the overlay's text, colours, rounding, row order and key handling. The line tests swap in
 * fake sources whose counters come from a map each test fills, then compare what
 * PerfStatsBuildLines returns. The frame test instead creates a real overlay and sends it
 * messages, looking only at its size and the extended flag. Counter ids and levels are written out
 * again as plain numbers, so a change to a row in the table has to be repeated here.
 */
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
// Indexing the map inserts a zero for an absent id, so counters a test leaves unset read as 0.
uint32_t Counter(uint32_t counter) {
    return s_counters[counter];
}
// Answers for id 4 alone, which ties the FPS row to that id: reading another would show 0 instead
// of s_fps.
uint32_t SinceMark(uint32_t counter) {
    return counter == 4 ? s_fps : 0;
}
// The two rates differ so that swapped in and out rows would show; 2500 also lies between the
// levels 2000 and 3000, making that row yellow.
uint32_t Rate(uint32_t table) {
    return table == 0 ? 2500 : 10;
}
// Exactly the row's bad level, so the line must come out red.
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
    // The sources pointer outlives a single test, so null puts the real table back for whatever
    // runs next.
    void TearDown() override { PerfStatsSetSources(nullptr); }
    // Copies just the filled elements, so the vector's size is the returned count.
    std::vector<PerfStatsLine> Lines(bool all) {
        PerfStatsLine lines[PERF_STATS_LINES];
        const uint32_t count = PerfStatsBuildLines(all, lines);
        return {lines, lines + count};
    }
    static std::u16string Text(const PerfStatsLine& line) { return line.text; }
};

// The first four cases use falling levels and the rest rising ones, with values on and beside the
// boundaries.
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
    // 160.4 MiB rounds down to 160, which is exactly the warn level and hence yellow; 159.4 below
    // becomes 159 and green.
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
    // One byte short of the half, so the result drops back to 159.
    s_counters[53] = 159 * 1048576 + 524287;
    EXPECT_EQ(u"Video memory: 159", Text(Lines(false)[0]));
}

TEST_F(PerfStatsTest, TheFullTableKeepsItsOrderSumsAndSubLines) {
    for (uint32_t c : {40, 41, 42, 43, 46, 45})
        s_counters[c] = 100;
    // If this counter were included, the map line would read 100600 instead of 600.
    s_counters[44] = 100000;  // not one of the map's
    // Equals the bad level of the effect lights row, which expects red at index 21.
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

TEST_F(PerfStatsTest, EveryLineReadsItsOwnCounter) {
    // Counter c holds (100 + c) MiB, so a line shows which counter it read.
    for (uint32_t c = 0; c < 54; ++c)
        s_counters[c] = (100 + c) << 20;
    // The expected values are computed separately from the code under test. The largest, the sum
    // over 40 to 43, 45 and 46, is 857 MiB or 898629632, which still fits 32 bits.
    auto raw = [](uint32_t c) { return std::to_string((100u + c) << 20); };
    auto mb = [](uint32_t c) { return std::to_string(100 + c); };
    auto sum = [](std::initializer_list<uint32_t> cs) {
        uint32_t total = 0;
        for (uint32_t c : cs)
            total += (100 + c) << 20;
        return std::to_string(total);
    };
    const std::string expected[PERF_STATS_LINES] = {
        "BPS in: 2500",
        "BPS out: 10",
        "Triangles: " + raw(34),
        "    -Char: " + raw(36),
        "    -Map: " + sum({40, 41, 42, 43, 46, 45}),
        "Models Advanced: 7",
        "Models Animated: 7",
        "Video memory: " + mb(53),
        "Image memory: " + mb(9),
        "Texture memory: " + mb(33),
        "Buffer capacity: " + mb(5),
        "Buffer used memory: " + mb(6),
        "Draw Calls: " + raw(2),
        "Submodels: " + raw(18),
        "    -Char: " + raw(20),
        "    -Map: " + sum({24, 25, 26, 27, 30, 29}),
        "    -UI: " + raw(28),
        "Occluded queries: " + raw(14),
        "Unoccluded queries: " + raw(16),
        "Occlusion stalls: " + raw(15),
        "Lights: " + raw(10),
        "Effect lights: " + raw(7),
        "Materials: " + raw(11),
        "Vis Queries: " + raw(48),
        "VisObj Updates: " + raw(49),
        "Virtual memory: 2048",
        "FPS: 60",
    };
    const std::vector<PerfStatsLine> lines = Lines(true);
    ASSERT_EQ(PERF_STATS_LINES, lines.size());
    for (uint32_t i = 0; i < PERF_STATS_LINES; ++i) {
        const std::u16string text = Text(lines[i]);
        // Narrowing character by character is enough because the labels and digits are all ASCII.
        EXPECT_EQ(expected[i], std::string(text.begin(), text.end())) << "line " << i;
    }
}

TEST_F(PerfStatsTest, EachLineTurnsYellowAndRedAtItsOwnLevels) {
    // {line, counter read, warn, bad}; the MB lines are set in whole MiB.
    const struct {
        uint32_t line, counter, warn, bad;
        bool mb;
    } cases[] = {
        {2, 34, 300000, 337500, false}, {3, 36, 80207, 100000, false}, {4, 40, 143404, 160000, false},
        {15, 24, 300, 325, false}, {7, 53, 160, 192, true},
        {8, 9, 256, 512, true},         {9, 33, 512, 768, true},       {10, 5, 48, 64, true},
        {11, 6, 48, 64, true},          {12, 2, 300, 500, false},      {13, 18, 500, 700, false},
        {14, 20, 125, 150, false},      {16, 28, 48, 64, false},       {17, 14, 300, 500, false},
        {18, 16, 300, 500, false},      {19, 15, 300, 500, false},     {20, 10, 32, 64, false},
        {21, 7, 2, 3, false},           {22, 11, 150, 250, false},     {23, 48, 5, 6, false},
        {24, 49, 1000, 2500, false},
    };
    for (const auto& c : cases) {
        const struct {
            // Probes each side of both levels. Where the levels are neighbours, as with 2 and 3,
            // the two yellow steps are the same value.
            uint32_t value, colour;
        } steps[] = {{c.warn - 1, PERF_STATS_GREEN}, {c.warn, PERF_STATS_YELLOW}, {c.bad - 1, PERF_STATS_YELLOW},
                     {c.bad, PERF_STATS_RED}};
        for (const auto& step : steps) {
            // Clearing first keeps the previous step's counter out of the sums and the other rows.
            s_counters.clear();
            s_counters[c.counter] = c.mb ? step.value << 20 : step.value;
            EXPECT_EQ(step.colour, Lines(true)[c.line].colour) << "line " << c.line << " at " << step.value;
        }
    }
}

// Doesn't install the fake sources, as no test on it checks a figure.
class PerfStatsFrameTest : public CtlTest::CFixture {};

TEST_F(PerfStatsFrameTest, TheOverlayMeasuresItsLinesAndItsKeySwitchesTheExtendedDisplay) {
    const FrameId overlay = FrameCreate(parent, 0x10, 20, PerfStatsOverlayProc, nullptr);
    const Vec2 native = FrameGetNativeSize(overlay);
    EXPECT_FLOAT_NEAR(200.0f, native.x);
    EXPECT_FLOAT_NEAR(27.0f * GR_DEBUG_LINE_HEIGHT, native.y);
    // The flag is file-wide and survives the overlay, so the test compares with its starting value
    // instead of assuming false.
    const bool before = PerfStatsIsExtended();
    Key(overlay, FRAME_MSG_KEY_DOWN, PERF_STATS_KEY, PERF_STATS_MODIFIERS_EXTENDED);
    EXPECT_NE(before, PerfStatsIsExtended());
    // A different key with the right modifiers must leave the flag as the first press set it.
    Key(overlay, FRAME_MSG_KEY_DOWN, PERF_STATS_KEY + 1, PERF_STATS_MODIFIERS_EXTENDED);
    EXPECT_NE(before, PerfStatsIsExtended());
    // The second press toggles back, which also leaves the shared flag as it was found.
    Key(overlay, FRAME_MSG_KEY_DOWN, PERF_STATS_KEY, PERF_STATS_MODIFIERS_EXTENDED);
    EXPECT_EQ(before, PerfStatsIsExtended());
    FrameDestroy(overlay);
}

}  // namespace
