#include "Engine/Cinema/CinTrack.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace Cinema;

TEST(CinCurve, SegmentTakesBothSlopesFromItsFirstKey) {
    // The second key's tangents must not matter.
    const CurveKey keys[] = {{0, 0, 0, 0}, {1, 1, 9, -9}};
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys, 2, 0.5f, 7), 0.5f);
    const CurveKey sloped[] = {{0, 0, 1, 2}, {2, 1, 0, 0}};
    // s = 0.5: y0 + s (m0 + s (B + s A)), A = 0 + 2 + 1 - 2 = 1, B = 3 - 4 - 1 = -2.
    EXPECT_FLOAT_NEAR(CinEvalCurve(sloped, 2, 1.0f, 7), 0.5f * (2 + 0.5f * (-2 + 0.5f * 1)));
}

TEST(CinCurve, EndsAndMissingKeys) {
    const CurveKey keys[] = {{1, 3, 0, 0}, {2, 4, 0, 0}, {3, 5, 0, 0}, {4, 6, 0, 0}, {5, 7, 0, 0}, {6, 8, 0, 0}};
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys, 0, 1.0f, 42), 42);
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys, 1, 9.0f, 42), 3);
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys, 6, 0.0f, 42), 3);
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys, 6, 7.0f, 42), 8);
    // On a key past the first four: that key's value starts its segment.
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys, 6, 5.0f, 42), 7);
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys, 6, 5.5f, 42), 7.5f);
}

// Scene files are outside data: a key time that is not a number once made
// the search read the key before the first.
TEST(CinCurve, TimesThatAreNotNumbersGiveTheFirstKey) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<CurveKey> badFirst = {{nan, 3, 0, 0}, {1, 4, 0, 0}};
    EXPECT_FLOAT_NEAR(CinEvalCurve(badFirst.data(), 2, 0.5f, 42), 3);
    const std::vector<CurveKey> keys = {{0, 3, 0, 0}, {1, 4, 0, 0}};
    EXPECT_FLOAT_NEAR(CinEvalCurve(keys.data(), 2, nan, 42), 3);
    const std::vector<FlagKey> steps = {{nan, 5}, {1, 7}};
    EXPECT_FLOAT_NEAR(CinEvalStep(steps.data(), 2, 0.5f, -1), 5);
}

// The search jumps four keys at a time: it must neither read past the last
// key nor jump over the segment's end.
TEST(CinCurve, SearchFindsTheSegmentWhateverTheKeyCount) {
    for (uint32_t count = 2; count <= 13; ++count) {
        std::vector<CurveKey> keys;
        for (uint32_t k = 0; k < count; ++k)
            keys.push_back({static_cast<float>(k), static_cast<float>(k), 1, 1});
        // With both slopes 1 on a unit rise the curve is the straight line.
        for (uint32_t k = 0; k + 1 < count; ++k) {
            const float t = static_cast<float>(k) + 0.5f;
            EXPECT_FLOAT_NEAR(CinEvalCurve(keys.data(), count, t, -1), t) << count << " " << t;
        }
        const float last = static_cast<float>(count - 1);
        EXPECT_FLOAT_NEAR(CinEvalCurve(keys.data(), count, last, -1), last) << count;
        EXPECT_FLOAT_NEAR(CinEvalCurve(keys.data(), count, 0.0f, -1), 0.0f) << count;
    }
}

TEST(CinStep, HoldsTheLastKeyReached) {
    const FlagKey keys[] = {{1, 5}, {2, 7}};
    const struct {
        float t, value;
    } cases[] = {{0, 5}, {1, 5}, {1.5f, 5}, {2, 7}, {10, 7}};
    for (const auto& c : cases)
        EXPECT_FLOAT_NEAR(CinEvalStep(keys, 2, c.t, -1), c.value) << c.t;
    EXPECT_FLOAT_NEAR(CinEvalStep(keys, 0, 1, -1), -1);
}

TEST(CinTrigger, WindowIncludesThePreviousTimeButNotThePresent) {
    const float times[] = {0.5f, 1.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    uint32_t first = 99;
    EXPECT_EQ(CinFindTriggers(times, 6, 1.0f, 2.0f, &first), 2u);
    EXPECT_EQ(first, 1u);
    // The key at 2.0 fires in the next window.
    EXPECT_EQ(CinFindTriggers(times, 6, 2.0f, 3.5f, &first), 2u);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(CinFindTriggers(times, 6, 2.0f, 2.0f, &first), 0u);
    EXPECT_EQ(CinFindTriggers(times, 6, 5.0f, 6.0f, &first), 0u);
}

TEST(CinRampTest, RampsAndJumps) {
    CinRamp ramp;
    ramp.Set(1, 0);
    EXPECT_FLOAT_NEAR(ramp.current, 1);
    EXPECT_TRUE(ramp.Done());
    ramp.Set(0, 2);
    EXPECT_FALSE(ramp.Done());
    ramp.Advance(0.5f);
    EXPECT_FLOAT_NEAR(ramp.current, 0.75f);
    ramp.Advance(5);
    EXPECT_FLOAT_NEAR(ramp.current, 0);
    EXPECT_TRUE(ramp.Done());
}

TEST(CinClockTest, LongUpdateAdvancesAtMostAQuarterSecond) {
    CinClock clock;
    clock.speed = 1.0;
    clock.stamp = 1000;
    clock.Advance(1000 + 10 * 10000000ull);
    EXPECT_FLOAT_NEAR(clock.time, 0.25);
    EXPECT_FLOAT_NEAR(clock.delta, 0.25);
    clock.speed = 0.5;
    clock.Advance(clock.stamp + 2000000);  // 0.2 s at half speed
    EXPECT_FLOAT_NEAR(clock.delta, 0.1);
    clock.speed = 0.0;
    clock.Advance(clock.stamp + 10000000);
    EXPECT_FLOAT_NEAR(clock.time, 0.35);
}

}  // namespace
