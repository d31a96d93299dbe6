/*
 * Checks the meter's arithmetic with explicit times, then the health and endurance objects with a
 * listener attached. The meter tests pass their own milliseconds and need no clock. The later
 * tests run in a fixture that installs a settable clock and owns the listener, which turns each
 * callback into a line of text. Comparing the whole list of lines at the end proves the content,
 * the order and the absence of extra announcements. The objects are deleted before that
 * comparison, so their farewell is part of the list.
 */
#include "Game/Char/CharMeter.h"

#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharComponents.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

// The last case runs 0x2000 = 8192 ms from 0xFFFFF000 to 0x1000: the unsigned difference stays
// 8192, so 40 + 8.192 * 1 = 48.192.
TEST(CharMeterTest, ExtrapolatesAndClampsBetweenUpdates) {
    struct Case {
        float value, max, rate;
        uint32_t start, elapsedMs;
        float expected;
    } const cases[] = {
        {50.0f, 100.0f, -10.0f, 1000, 2500, 25.0f},
        {50.0f, 100.0f, -10.0f, 1000, 10000, 0.0f},   // never below 0
        {90.0f, 100.0f, 10.0f, 1000, 5000, 100.0f},   // never above the maximum
        {40.0f, 100.0f, 1.0f, 0xFFFFF000u, 0x2000u, 48.192f},  // across the clock wrap
    };
    for (const Case& c : cases) {
        CharMeter meter;
        // The maximum goes first: a new meter has a maximum of 0, and SetValue asserts that the
        // value does not exceed it.
        meter.SetMax(c.start, c.max);
        meter.SetValue(c.start, c.value);
        meter.SetRate(c.start, c.rate);
        EXPECT_FLOAT_NEAR(c.expected, meter.ValueAt(c.start + c.elapsedMs)) << c.value << " " << c.elapsedMs;
        meter.Advance(c.start + c.elapsedMs);  // a wrapped clock is no step backwards
        EXPECT_FLOAT_NEAR(c.expected, meter.ValueAt(c.start + c.elapsedMs));
    }
}

// With now at 0 the stored time stays 0, so the rate of -10 has no start to count from and 60
// still stands at 50000.
TEST(CharMeterTest, NeverUpdatedMeterAnswersItsStoredValue) {
    CharMeter meter;
    meter.SetMax(0, 100.0f);
    meter.SetValue(0, 60.0f);
    meter.SetRate(0, -10.0f);
    EXPECT_FLOAT_NEAR(60.0f, meter.ValueAt(50000));
}

TEST(CharMeterTest, SetMaxKeepsTheFilledFractionAndDeltasClamp) {
    CharMeter meter;
    meter.SetMax(10, 100.0f);
    meter.SetValue(10, 50.0f);
    // Half full stays half full: 50 / 100 * 200 = 100. Setting 200 again below takes the early
    // return for an equal maximum.
    meter.SetMax(20, 200.0f);
    EXPECT_FLOAT_NEAR(100.0f, meter.ValueAt(20));
    meter.SetMax(30, 200.0f);
    EXPECT_FLOAT_NEAR(100.0f, meter.ValueAt(30));
    meter.AddDelta(40, 500.0f);
    EXPECT_FLOAT_NEAR(200.0f, meter.ValueAt(40));
    meter.AddDelta(50, -500.0f);
    EXPECT_FLOAT_NEAR(0.0f, meter.ValueAt(50));
    meter.Clear();
    EXPECT_FLOAT_NEAR(0.0f, meter.GetMax());
}

TEST(CharMeterTest, ChangesFirstBringTheValueUpToTheirTime) {
    // 50 of 100 rising 10 a second from t = 1000: 70 at t = 3000.
    auto rising = [] {
        CharMeter meter;
        meter.SetMax(1000, 100.0f);
        meter.SetValue(1000, 50.0f);
        meter.SetRate(1000, 10.0f);
        return meter;
    };
    CharMeter grown = rising();
    // The two seconds are added before the fraction is taken: 70 / 100 * 200 = 140. Scaling the
    // stored 50 would give 100.
    grown.SetMax(3000, 200.0f);  // 70 % of the new maximum
    EXPECT_FLOAT_NEAR(140.0f, grown.ValueAt(3000));
    CharMeter hit = rising();
    hit.AddDelta(3000, -60.0f);  // from 70, not from 50 (which would clamp to 0)
    EXPECT_FLOAT_NEAR(10.0f, hit.ValueAt(3000));
    // The delta leaves the rate running: 10 plus one more second at 10.
    EXPECT_FLOAT_NEAR(20.0f, hit.ValueAt(4000));
    // A meter that ran dry meanwhile heals from 0.
    CharMeter drained;
    drained.SetMax(1000, 100.0f);
    drained.SetValue(1000, 50.0f);
    drained.SetRate(1000, -10.0f);
    // Six seconds at -10 would take 50 to -10; the clamp at 0 comes before the delta, so the
    // result is 20 and not 10.
    drained.AddDelta(7000, 20.0f);
    EXPECT_FLOAT_NEAR(20.0f, drained.ValueAt(7000));
}

TEST(CharMeterTest, FractionsBelowOneStandAndAFullOrEmptyMeterKeepsItsFill) {
    CharMeter meter;
    meter.SetMax(10, 100.0f);
    meter.SetValue(10, 1.5f);
    meter.SetRate(10, -1.0f);
    EXPECT_FLOAT_NEAR(0.5f, meter.ValueAt(1010));  // not clamped to 0 above 0
    meter.AddDelta(1010, 0.25f);
    EXPECT_FLOAT_NEAR(0.75f, meter.ValueAt(1010));
    // Stops the drift, or the full meter would lose 0.01 in the 10 ms before its maximum changes.
    meter.SetRate(1010, 0.0f);
    meter.SetValue(1010, 100.0f);
    meter.SetMax(1020, 50.0f);  // full stays full
    EXPECT_FLOAT_NEAR(50.0f, meter.ValueAt(1020));
    CharMeter empty;
    empty.SetMax(10, 80.0f);  // from a maximum of 0: empty stays empty
    EXPECT_FLOAT_NEAR(0.0f, empty.ValueAt(10));
}

TEST(CharMeterTest, ResetTakesOnlyValuesInsideTheRules) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float max, rate, current;
        float wantMax, wantRate, wantCurrent;
    } const cases[] = {
        {100.0f, -2.0f, 40.0f, 100.0f, -2.0f, 40.0f},
        {0.5f, 0.0f, 0.25f, 0.5f, 0.0f, 0.25f},       // fractions stand
        {-5.0f, 1.0f, 3.0f, 0.0f, 1.0f, 0.0f},        // no negative maximum
        {100.0f, nan, 3.0f, 100.0f, 0.0f, 3.0f},      // no rate that is not a number
        {100.0f, 1.0f, -3.0f, 100.0f, 1.0f, 0.0f},    // no negative value
        {100.0f, 1.0f, 130.0f, 100.0f, 1.0f, 100.0f}, // nor one above the maximum
    };
    for (const Case& c : cases) {
        CharMeter meter;
        // Leaves an earlier rate and time behind, so the checks show that Reset replaces them.
        meter.SetRate(5, 7.0f);
        meter.Reset(10, c.max, c.rate, c.current);
        EXPECT_FLOAT_NEAR(c.wantMax, meter.GetMax()) << c.max << " " << c.rate << " " << c.current;
        EXPECT_FLOAT_NEAR(c.wantRate, meter.GetRate()) << c.max << " " << c.rate << " " << c.current;
        // Asked at the very time of the reset, the meter returns its stored value with no drift
        // mixed in.
        EXPECT_FLOAT_NEAR(c.wantCurrent, meter.ValueAt(10)) << c.max << " " << c.rate << " " << c.current;
    }
}

// Shared by the tests and kept between them, so a test that depends on the time sets it first.
uint32_t s_nowMs = 1000;
uint32_t TestClock() {
    return s_nowMs;
}

// Records callbacks as text in the order they arrive. The health or endurance pointer is not owned
// and must be set before the object is destroyed, because the farewell callbacks unregister
// through it. Floats are cut to whole numbers, so the tests use values that survive this.
class CHeard final : public IHealthNotify, public IEnduranceNotify {
public:
    void OnHealthDelta(ICharacter*, float delta, uint32_t kind, const Content::CSkillDef*, Agent::IAgent*,
                       uint32_t detail) override {
        Say("delta " + std::to_string(static_cast<int>(delta)) + " kind " + std::to_string(kind) + " detail " +
            std::to_string(detail));
    }
    void OnHealthValueSet(ICharacter*, float value) override { Say("value " + std::to_string(static_cast<int>(value))); }
    void OnHealthMaxChanged(ICharacter*, float max) override { Say("max " + std::to_string(static_cast<int>(max))); }
    void OnHealthRateChanged(ICharacter*, float rate) override { Say("rate " + std::to_string(static_cast<int>(rate))); }
    void OnHealthDestroyed(ICharacter*) override {
        Say("health gone");
        health->UnregisterNotify(this);
    }
    void OnEnduranceChanged(ICharacter*, uint32_t previous) override {
        // Reads the points back from the object, so the line is right only if the new value is
        // stored before the callback.
        Say("points was " + std::to_string(previous) + " now " + std::to_string(endurance->GetPoints()));
    }
    void OnEnduranceDestroyed(ICharacter*) override {
        Say("endurance gone");
        endurance->UnregisterNotify(this);
    }
    void Say(const std::string& what) { events.push_back(what); }
    std::vector<std::string> events;
    CHealth* health = nullptr;
    CEndurance* endurance = nullptr;
};

// GoogleTest builds a new fixture for each test, so the event list starts empty; the destructor
// takes the test clock out again for whatever runs next.
class CharHealthTest : public ::testing::Test {
protected:
    CharHealthTest() { TimeSetTestClock(TestClock); }
    ~CharHealthTest() override { TimeSetTestClock(nullptr); }
    CHeard heard;
};

TEST_F(CharHealthTest, ServerChangesAreAnnouncedAndTheValueRunsOnTheClock) {
    s_nowMs = 1000;
    auto* health = new CHealth(nullptr, 50.0f, 100.0f, -10.0f);
    heard.health = health;
    health->RegisterNotify(&heard);
    EXPECT_FLOAT_NEAR(100.0f, health->GetMaxValue());
    EXPECT_FLOAT_NEAR(-10.0f, health->GetRate());
    // 2.5 seconds at -10 a second: 50 - 25 = 25. The clock then stands still, so later changes
    // come from the calls alone.
    s_nowMs = 3500;
    EXPECT_FLOAT_NEAR(25.0f, health->GetCurrentValue());
    EXPECT_FLOAT_NEAR(25.0f, health->GetValue(3500));

    health->ApplyDelta(-5.0f, 0, nullptr, nullptr, 7);
    health->ApplyDelta(-5.0f, 1, nullptr, nullptr, 0);
    health->ApplyDelta(-5.0f, 2, nullptr, nullptr, 0);
    // All three deltas count, whatever their kind: 25 - 3 * 5 = 10. Doubling the maximum below
    // then turns 10 of 100 into 20 of 200.
    EXPECT_FLOAT_NEAR(10.0f, health->GetCurrentValue());
    health->SetHealthRate(0.0f);
    health->SetHealthMax(200.0f);
    EXPECT_FLOAT_NEAR(20.0f, health->GetCurrentValue());
    health->SetHealthValue(20.0f);  // unchanged, still announced
    delete health;
    // The order matters too: the kind 1 delta is expected after the kind 2 one, although it was
    // applied before it.
    EXPECT_EQ((std::vector<std::string>{"delta -5 kind 0 detail 7", "delta -5 kind 2 detail 0",
                                        "delta -5 kind 1 detail 0", "rate 0", "max 200", "value 20", "health gone"}),
              heard.events);
}

TEST_F(CharHealthTest, EnduranceLowersItsPointsOnlyWhenTheMaximumFallsBelowThem) {
    auto* endurance = new CEndurance(nullptr, 30, 25, 40);
    heard.endurance = endurance;
    endurance->RegisterNotify(&heard);
    // The arguments are points, base maximum and effective maximum: 30 / 25 = 1.2 and 30 / 40 =
    // 0.75, so points may exceed the base.
    EXPECT_FLOAT_NEAR(1.2f, endurance->GetFractionOfBase());
    EXPECT_FLOAT_NEAR(0.75f, endurance->GetFractionOfEffective());
    // The effective maximum is the limit: 30 points fall to 20, not to the base of 10.
    endurance->SetMaximum(10, 20);
    EXPECT_EQ(20u, endurance->GetPoints());
    EXPECT_EQ(10u, endurance->GetBaseMaximum());
    EXPECT_EQ(20u, endurance->GetEffectiveMaximum());
    endurance->SetPoints(15);
    endurance->SetMaximum(15, 30);  // 15 points fit: nothing announced
    endurance->SetMaximum(15, 15);  // nor when they just fit
    endurance->SetPoints(15);       // unchanged, still announced
    delete endurance;
    EXPECT_EQ((std::vector<std::string>{"points was 30 now 20", "points was 20 now 15", "points was 15 now 15",
                                        "endurance gone"}),
              heard.events);

    // Both maxima are 0, and the fractions are expected to be 0 rather than the NaN of 0/0.
    CEndurance empty(nullptr, 0, 0, 0);  // no defined fraction, but no failure
    EXPECT_FLOAT_NEAR(0.0f, empty.GetFractionOfBase());
    EXPECT_FLOAT_NEAR(0.0f, empty.GetFractionOfEffective());
}

}  // namespace
