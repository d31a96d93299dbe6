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

}  // namespace
