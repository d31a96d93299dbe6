/*
 * Tests the time-of-day client in two parts: the conversions from milliseconds to a clock and from
 * a clock to a daylight level, and the context that keeps the running time. For the context, the
 * fixture installs a fake host that records the daylight levels it is given and fake content with
 * a single map. A test then sets the time, loads the map or advances, and compares the clock with
 * what reached the host. The cases rest on a day of 7200000 ms, an hour of 300000 and a minute of
 * 5000.
 */
#include "Game/TimeOfDay/TodCliContext.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace TimeOfDayClient;

class CHost final : public ITodHost {
public:
    bool IsGameplayView() override { return m_gameplay; }
    void SetDaylight(float level) override { m_levels.push_back(level); }
    bool m_gameplay = true;
    // Keeps each level in order of arrival, so a test can count the calls as well as check their
    // values.
    std::vector<float> m_levels;
};

class CContent final : public Content::IContext {
public:
    CContent() {
        m_map.m_header.m_contentType = Content::CMapDef::TYPE;
        m_map.m_DataId = 30;
    }
    // Knows one map, so OnMapLoaded(31) gets null here while OnMapLoaded(30) finds m_map.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == 20 && dataId == m_map.m_DataId ? &m_map.m_header : nullptr;
    }
    Content::CMapDef m_map = {};
};

class TodCliContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        TodCliSetHost(&m_host);
        ContentContextSet(&m_content);
    }
    // Both globals point at members of this fixture and must be cleared before those members are
    // destroyed.
    void TearDown() override {
        ContentContextSet(nullptr);
        TodCliSetHost(nullptr);
    }
    CHost m_host;
    CContent m_content;
    CContext m_tod;
};

TEST(TimeOfDayClock, DayHourMinuteAndSecondByIntegerDivision) {
    struct Case {
        uint32_t ms;
        uint8_t hour, minute, second;
    };
    // A second is 83 ms, which does not divide 5000: remainders from 4980 to 4999 give second 60,
    // as 4999 / 83 does in the first case. Whole days drop out in the third case, and the largest
    // uint32_t works out at 12:33:27.
    const Case cases[] = {
        {7199999, 23, 59, 60},  // the last 83 ms of a minute read 60
        {7200000, 0, 0, 0},
        {7200000u * 3 + 300000 * 5 + 5000 * 7 + 83 * 9, 5, 7, 9},
        {0xFFFFFFFFu, static_cast<uint8_t>(0xFFFFFFFFu % 7200000 / 300000),
         static_cast<uint8_t>(0xFFFFFFFFu % 300000 / 5000), static_cast<uint8_t>(0xFFFFFFFFu % 5000 / 83)},
    };
    for (const Case& c : cases) {
        const TodClock clock = TimeOfDayFromMs(c.ms);
        EXPECT_EQ(c.hour, clock.hour) << c.ms;
        EXPECT_EQ(c.minute, clock.minute) << c.ms;
        EXPECT_EQ(c.second, clock.second) << c.ms;
    }
}

TEST(TimeOfDayClock, DaylightCurveWithInclusiveEnds) {
    struct Case {
        uint8_t hour, minute, second;
        float daylight;
    };
    // Daylight rises from 0 at 5:00 to 1 at 6:00 and falls from 1 at 20:00 to 0 at 21:00. At
    // 5:59:60 the 60 seconds complete the hour, so the level is already 1.
    const Case cases[] = {
        {5, 30, 0, 0.5f}, {20, 15, 0, 0.75f}, {12, 0, 0, 1.0f}, {3, 0, 0, 0.0f},
        {6, 0, 0, 1.0f},  {20, 0, 0, 1.0f},   {21, 0, 0, 0.0f}, {5, 0, 0, 0.0f},
        {23, 59, 60, 0.0f}, {0, 0, 0, 0.0f},  {5, 59, 60, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.daylight, TimeOfDayDaylight({c.hour, c.minute, c.second}), 1e-5f)
            << int(c.hour) << ":" << int(c.minute) << ":" << int(c.second);
}

TEST_F(TodCliContextTest, SetTimeSetsClockRateAndDaylight) {
    m_tod.SetTime(7199999, 1.0f);
    EXPECT_EQ(23, m_tod.GetClock().hour);
    EXPECT_EQ(59, m_tod.GetClock().minute);
    EXPECT_EQ(60, m_tod.GetClock().second);
    ASSERT_EQ(1u, m_host.m_levels.size());
    EXPECT_NEAR(0.0f, m_host.m_levels[0], 1e-6f);
    // This is 5:30, halfway up the morning ramp, hence the level of 0.5 below.
    m_tod.SetTime(300000 * 5 + 5000 * 30, 2.0f);
    EXPECT_NEAR(2.0f, m_tod.GetRate(), 1e-6f);
    ASSERT_EQ(2u, m_host.m_levels.size());
    EXPECT_NEAR(0.5f, m_host.m_levels[1], 1e-5f);
}

TEST_F(TodCliContextTest, FractionsOfAMillisecondCarry) {
    m_tod.SetTime(1000, 0.5f);
    std::vector<uint32_t> steps;
    uint32_t last = m_tod.GetTime();
    for (int i = 0; i < 4; ++i) {
        m_tod.Advance(1);
        steps.push_back(m_tod.GetTime() - last);
        last = m_tod.GetTime();
    }
    // At rate 0.5 each millisecond adds half a one: the first call leaves 0.5 pending and the
    // second completes a whole step. Dropping the fraction on each call would leave the clock
    // standing still.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0, 1}), steps);
}

TEST_F(TodCliContextTest, DaylightOnlyInTheGameplayView) {
    m_host.m_gameplay = false;
    m_tod.SetTime(0, 1.0f);
    m_tod.Advance(1000);
    m_tod.ApplyDaylight();
    EXPECT_TRUE(m_host.m_levels.empty());
    // The time runs on outside the gameplay view; just the host call is held back until
    // ApplyDaylight finds the view active.
    EXPECT_EQ(1000u, m_tod.GetTime());
    m_host.m_gameplay = true;
    m_tod.ApplyDaylight();
    EXPECT_EQ(1u, m_host.m_levels.size());
}

TEST_F(TodCliContextTest, AFrozenMapStopsAdvanceUntilTheFlagsAreCleared) {
    m_tod.SetTime(0, 1.0f);
    m_tod.OnMapLoaded(30);
    m_tod.Advance(100);
    EXPECT_EQ(100u, m_tod.GetTime());

    m_content.m_map.m_Flags = TIME_OF_DAY_MAP_FLAG_FROZEN;
    // The map is loaded again after its flags change, and from here Advance leaves the time at
    // 100.
    m_tod.OnMapLoaded(30);
    m_tod.Advance(100);
    EXPECT_EQ(100u, m_tod.GetTime());
    // The message still sets the time and the daylight.
    const size_t levels = m_host.m_levels.size();
    m_tod.SetTime(300000 * 12, 1.0f);
    EXPECT_EQ(300000u * 12, m_tod.GetTime());
    EXPECT_EQ(levels + 1, m_host.m_levels.size());
    // An unknown map changes nothing.
    m_tod.OnMapLoaded(31);
    EXPECT_TRUE(m_tod.GetFlags() & TIME_OF_DAY_FLAG_FROZEN);
    m_tod.ClearFlags();
    m_tod.Advance(5);
    EXPECT_EQ(300000u * 12 + 5, m_tod.GetTime());
}

// A server rate that is negative, not a number or huge never steps the clock
// back nor past the floor's range.
TEST_F(TodCliContextTest, BadRatesAreClamped) {
    struct Case {
        float rate;
        uint32_t ms;
        uint32_t step;
    };
    const Case cases[] = {
        {-1.0f, 100, 0},
        {std::numeric_limits<float>::quiet_NaN(), 100, 0},
        {std::numeric_limits<float>::infinity(), 100, TIME_OF_DAY_ADVANCE_MAX},
        {1000.0f, 60000, TIME_OF_DAY_ADVANCE_MAX},
    };
    for (const Case& c : cases) {
        // Setting the time to 10 again keeps the cases from adding up. The last one asks for 1000
        // * 60000 = 60000000 ms and gets TIME_OF_DAY_ADVANCE_MAX.
        m_tod.SetTime(10, c.rate);
        m_tod.Advance(c.ms);
        EXPECT_EQ(10u + c.step, m_tod.GetTime()) << c.rate;
    }
}

}  // namespace
