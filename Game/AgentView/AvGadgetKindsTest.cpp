#include "Game/AgentView/AvGadgetKinds.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace AgentView;

float Radians(float degrees) {
    return degrees * 3.14159265358979f / 180.0f;
}

TEST(AvGadgetTurret, TurnsTheShortWayThroughHalfATurn) {
    // 20 degrees at 40 degrees per second: half way after a quarter second.
    float yaw = TurretTurnYaw(Radians(170), Radians(-170), 1000, Radians(40), 0.25f);
    // At the seam: either side of +-pi.
    EXPECT_NEAR(std::fabs(yaw), Radians(180), 1e-4f);
    yaw = TurretTurnYaw(yaw, Radians(-170), 1000, Radians(40), 0.25f);
    EXPECT_NEAR(yaw, Radians(-170), 1e-4f);
    // Never more than pi in size.
    const float wide = TurretTurnYaw(Radians(170), Radians(-170), 1000, Radians(40), 0.1f);
    EXPECT_LE(std::fabs(wide), Radians(180) + 1e-5f);
    EXPECT_GT(std::fabs(wide), Radians(170));
    // A zero turn time jumps.
    EXPECT_FLOAT_NEAR(TurretTurnYaw(0.5f, -1.0f, 0, 1.0f, 0.01f), -1.0f);
    EXPECT_FLOAT_NEAR(TurretTurnYaw(0.5f, -1.0f, 500, 0.0f, 0.01f), -1.0f);
}

TEST(AvGadgetMeter, FillScrubsAtTheAnimationRateAndEndsFullOrEmpty) {
    AvMeterState meter;
    meter.shown = 1.0f;
    AvMeterStep step = MeterUpdate(&meter, 0.5f, 2.0f, 0.5f);
    EXPECT_EQ(step.play, METER_ANIMATION_FILL);
    EXPECT_FLOAT_NEAR(meter.shown, 0.75f);
    EXPECT_FLOAT_NEAR(step.scrubTime, 1.5f);
    step = MeterUpdate(&meter, 0.5f, 2.0f, 1.0f);
    EXPECT_FLOAT_NEAR(meter.shown, 0.5f);
    EXPECT_EQ(step.play, METER_ANIMATION_NONE);
    step = MeterUpdate(&meter, 0.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_NEAR(meter.shown, 0.0f);
    EXPECT_EQ(step.play, METER_ANIMATION_EMPTY);
    // Without a single animation control the meter jumps.
    AvMeterState plain;
    step = MeterUpdate(&plain, 1.0f, 0.0f, 0.016f);
    EXPECT_FLOAT_NEAR(plain.shown, 1.0f);
    EXPECT_EQ(step.play, METER_ANIMATION_FULL);
}

TEST(AvGadgetTurret, EachTurnTakesTheShortWayAtItsRateAndEndsInsideHalfATurn) {
    struct Case {
        float current, target;  // degrees
        uint32_t turnMs;
        float range;  // degrees
        float dt;
        float expected;  // degrees
    };
    const Case cases[] = {
        {0, 60, 1000, 120, 0.25f, 30},        // a quarter second at 120 a second
        {0, 60, 1000, -120, 0.25f, 30},       // the rate's sign does not matter
        {0, 60, 1000, 120, 10.0f, 60},        // no overshoot
        {50, 50, 1000, 120, 0.25f, 50},       // already there
        {170, -170, 1000, 40, 0.1f, 174},     // short way up, before the seam
        {-170, 170, 1000, 40, 0.1f, -174},    // short way down, before the seam
        {178, -170, 1000, 40, 0.25f, -172},   // across the seam upwards
        {-178, 170, 1000, 40, 0.25f, 172},    // across the seam downwards
        {10, 230, 0, 40, 0.1f, -130},         // no turn time: jumps, wrapped
        {10, -230, 1000, 0, 0.1f, 130},       // no rate: jumps, wrapped
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TurretTurnYaw(Radians(c.current), Radians(c.target), c.turnMs, Radians(c.range), c.dt),
                    Radians(c.expected), 1e-4f)
            << c.current << " -> " << c.target;
}

TEST(AvGadgetMeter, FillStartsOnlyFromAnEndAndMovesEitherWayWithoutPassingTheTarget) {
    struct Case {
        AvMeterState before;
        float target, duration, dt;
        float shown;
        EMeterAnimation play;
        float scrub;  // negative: none
        bool filling;
    };
    const Case cases[] = {
        {{0.0f, false}, 0.5f, 2.0f, 0.5f, 0.25f, METER_ANIMATION_FILL, 0.5f, true},  // fills up from empty
        {{0.0f, false}, 1.0f, 0.5f, 0.1f, 0.2f, METER_ANIMATION_FILL, 0.1f, true},   // a fill shorter than a second
        {{1.0f, false}, 1.0f, 2.0f, 0.5f, 1.0f, METER_ANIMATION_NONE, -1.0f, false},  // full and staying full
        {{0.0f, false}, 0.0f, 2.0f, 0.5f, 0.0f, METER_ANIMATION_NONE, -1.0f, false},  // empty and staying empty
        {{0.3f, false}, 0.6f, 2.0f, 0.1f, 0.6f, METER_ANIMATION_NONE, -1.0f, false},  // no fill playing: jumps
        {{0.4f, true}, 0.8f, 2.0f, 0.2f, 0.5f, METER_ANIMATION_NONE, 1.0f, true},    // rising at the fill's rate
        {{0.1f, true}, 0.0f, 2.0f, 1.0f, 0.0f, METER_ANIMATION_EMPTY, -1.0f, false},  // down to empty, not past it
        {{0.9f, true}, 1.0f, 2.0f, 1.0f, 1.0f, METER_ANIMATION_FULL, -1.0f, false},   // up to full, not past it
        {{1.0f, true}, 0.5f, 0.0f, 0.1f, 0.5f, METER_ANIMATION_FILL, -1.0f, true},   // no single control: jumps
    };
    for (const Case& c : cases) {
        AvMeterState state = c.before;
        const AvMeterStep step = MeterUpdate(&state, c.target, c.duration, c.dt);
        EXPECT_NEAR(state.shown, c.shown, 1e-5f) << c.before.shown << " -> " << c.target;
        EXPECT_EQ(step.play, c.play) << c.before.shown << " -> " << c.target;
        EXPECT_EQ(state.fillPlaying, c.filling) << c.before.shown << " -> " << c.target;
        if (c.scrub < 0.0f)
            EXPECT_LT(step.scrubTime, 0.0f) << c.before.shown << " -> " << c.target;
        else
            EXPECT_NEAR(step.scrubTime, c.scrub, 1e-5f) << c.before.shown << " -> " << c.target;
    }
}

}  // namespace
