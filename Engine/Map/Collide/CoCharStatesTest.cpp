/*
 * Drives CCharacterContext through Update with hand-built inputs and checks the state, velocity
 * and flags that come out. The context does not move the character, so a test sets positions
 * itself and feeds the output velocity back where steps build on each other. The output filter
 * stays on throughout, and steps last the default 0.04 s.
 */
#include "Engine/Map/Collide/CoCharStates.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MapCollide;

namespace {

// Height 10 is far above the swim line. The forward must be set, as the default zero vector would
// cancel the movement inputs on the ground; the other defaults give full support, rest and no
// flags.
CharMovementInput Standing() {
    CharMovementInput in;
    in.forward = Vec3{1, 0, 0};
    in.position = Vec3{0, 0, 10};
    return in;
}

TEST(CollideCharStates, WalkingOffALedgeFallsAtThreeTimesGravityForFourStepsThenIsInAir) {
    CCharacterContext context(CHAR_STATE_ON_GROUND);
    CharMovementInput in = Standing();
    in.surface.supported = CHAR_SUPPORT_NONE;
    CharMovementOutput out;
    // Each step adds -4.875, reaching -19.5 after four. The fifth adds -1.625 for -21.125, still
    // below the filter's speed cap of 32, so the differences stay exact.
    for (int step = 1; step <= 4; ++step) {
        const float before = in.velocity.z;
        context.Update(in, &out);
        EXPECT_EQ(context.GetState(), CHAR_STATE_ON_GROUND) << step;
        EXPECT_NEAR(out.velocity.z - before, 3.0f * CHAR_GRAVITY * 0.04f, 1e-4f) << step;
        in.velocity = out.velocity;
    }
    EXPECT_EQ(context.m_unsupportedCount, 4);
    const float before = in.velocity.z;
    context.Update(in, &out);
    EXPECT_EQ(context.GetState(), CHAR_STATE_IN_AIR);
    EXPECT_NEAR(out.velocity.z - before, CHAR_GRAVITY * 0.04f, 1e-4f);
    // Landing again.
    in.velocity = out.velocity;
    in.surface.supported = CHAR_SUPPORT_FULL;
    context.Update(in, &out);
    EXPECT_EQ(context.GetState(), CHAR_STATE_ON_GROUND);
}

TEST(CollideCharStates, JumpTakesOffInOneStepAndWaterAddsToItsHeight) {
    // Each expected speed is sqrt(81.25 * height): the default 1.75, the same plus 0.1 of depth at
    // z = -1.35, and 3.25 from 800 ms.
    struct Case {
        uint32_t from;
        float z;
        uint32_t flags;
        uint32_t ms;
        float speed;
    } cases[] = {
        {CHAR_STATE_ON_GROUND, 10.0f, 0, 0, sqrtf(81.25f * 1.75f)},                     // ≈ 11.92
        {CHAR_STATE_SWIMMING_SURFACE, -1.35f, 0, 0, sqrtf(81.25f * 1.85f)},             // ≈ 12.26
        {CHAR_STATE_ON_GROUND, 10.0f, CHAR_FLAG_JUMP_TIMED, 800, sqrtf(81.25f * 3.25f)},  // 0.8 s apex
    };
    for (const Case& c : cases) {
        CCharacterContext context(c.from);
        CharMovementInput in = Standing();
        in.position.z = c.z;
        in.flags = CHAR_FLAG_JUMP | c.flags;
        in.jumpMs = c.ms;
        CharMovementOutput out;
        context.Update(in, &out);
        EXPECT_EQ(context.GetState(), CHAR_STATE_JUMPING);
        EXPECT_NEAR(out.velocity.z, c.speed, 1e-3f) << c.z;
        // The position and full support are unchanged, so this step shows that jumping ends by
        // depth alone and does not land at once.
        in.flags = 0;
        in.velocity = out.velocity;
        context.Update(in, &out);
        const uint32_t next = c.z <= CHAR_SWIM_LINE ? CHAR_STATE_SWIMMING_SURFACE : CHAR_STATE_IN_AIR;
        EXPECT_EQ(context.GetState(), next);
    }
    EXPECT_NEAR(sqrtf(81.25f * 1.75f), 11.92f, 0.01f);
}

// Both contexts get the same input and differ in their starting state, which isolates the entry
// damping. Surface swimming removes 0.9 of the fall, -10 to -1, and entry from the air scales that
// to -0.35.
TEST(CollideCharStates, FallingIntoWaterDampsTheFirstVerticalSwimmingVelocity) {
    CharMovementInput in = Standing();
    in.position.z = -1.3f;
    in.velocity = Vec3{0, 0, -10};
    in.surface.supported = CHAR_SUPPORT_NONE;
    CharMovementOutput fromAir, swimming;
    CCharacterContext falling(CHAR_STATE_IN_AIR);
    falling.Update(in, &fromAir);
    EXPECT_EQ(falling.GetState(), CHAR_STATE_SWIMMING_SURFACE);
    CCharacterContext already(CHAR_STATE_SWIMMING_SURFACE);
    already.Update(in, &swimming);
    // Guards the comparison below, which would prove little if the swimming velocity were near
    // zero.
    ASSERT_LT(swimming.velocity.z, -0.5f);
    EXPECT_NEAR(fromAir.velocity.z, 0.35f * swimming.velocity.z, 1e-4f);
    // The next step is an ordinary swimming step.
    falling.Update(in, &fromAir);
    EXPECT_NEAR(fromAir.velocity.z, swimming.velocity.z, 1e-4f);
}

TEST(CollideCharStates, SwimmersDiveAndSurfaceByTheirForward) {
    CharMovementInput in = Standing();
    // This depth lies in the surface band, so the pitch of the forward alone decides between deep
    // and surface.
    in.position.z = -1.3f;
    in.forward = Vec3{0.6f, 0.0f, -0.8f};
    CCharacterContext context(CHAR_STATE_SWIMMING_DEEP);
    CharMovementOutput out;
    context.Update(in, &out);
    EXPECT_EQ(context.GetState(), CHAR_STATE_SWIMMING_DEEP);
    in.forward = Vec3{0.6f, 0.0f, 0.8f};
    in.inputUD = -1.0f;
    // Unlimited, the rise would be 7.625 * 0.9 * 0.8 = 5.49; at this depth the cap brings it to
    // about zero.
    context.Update(in, &out);
    EXPECT_EQ(context.GetState(), CHAR_STATE_SWIMMING_SURFACE);
    // Rising stops short of the surface line.
    EXPECT_LE(out.velocity.z, (-1.3f - in.position.z) * 0.98f * 25.0f + 1e-5f);
    // Swimming disabled: out of the water at once, onto the ground.
    in.flags = CHAR_FLAG_NO_SWIMMING;
    // The default full support sends the swimmer to the ground state rather than into the air.
    context.Update(in, &out);
    EXPECT_EQ(context.GetState(), CHAR_STATE_ON_GROUND);
}

TEST(CollideCharStates, ApproachIsClampedOntoTheTargetAndArrivalIsReported) {
    CCharacterContext context(CHAR_STATE_ON_GROUND);
    CharMovementInput in = Standing();
    // Without the acceleration limit, full speed is requested from rest. One step would cover
    // 0.305, well past a target 0.1 away, so the velocity becomes 2.5.
    in.flags = CHAR_FLAG_MOVING_TO_POINT | CHAR_FLAG_NO_ACCEL_LIMIT;
    in.inputUD = -1.0f;
    in.target = Vec3{0.1f, 0, 10};
    CharMovementOutput out;
    context.Update(in, &out);
    EXPECT_EQ(out.flags, CHAR_OUTPUT_CLAMPED);
    EXPECT_NEAR(out.velocity.x * 0.04f, 0.1f, 1e-4f);
    EXPECT_NEAR(out.direction.x, 1.0f, 1e-6f);
    // A distance of 0.01 is inside the 0.02 tolerance, so the inputs are dropped and the requested
    // speed is zero.
    in.target = Vec3{0.01f, 0, 10};
    context.Update(in, &out);
    EXPECT_TRUE(out.flags & CHAR_OUTPUT_REACHED);
    EXPECT_FLOAT_NEAR(out.requestedSpeed, 0.0f);
}

// The requested speed is taken before steering and filtering, so it shows the chosen speed
// exactly. In the last case 2.5 is the length of the sideways velocity, which replaces the
// collider's speed.
TEST(CollideCharStates, TurnLimitsCapTheSpeedAndAKeptSpeedFollowsTheVelocity) {
    struct Case {
        uint32_t flags;
        uint32_t turnClass;
        float speed;
    } cases[] = {
        {0, 2, 7.625f},
        {CHAR_FLAG_TURN_LIMITS, 2, 5.625f},
        {CHAR_FLAG_TURN_LIMITS, 1, 3.28125f},
        {CHAR_FLAG_TURN_LIMITS, 0, 7.625f},
        {CHAR_FLAG_KEEP_SPEED | CHAR_FLAG_TURN_LIMITS, 1, 2.5f},
    };
    for (const Case& c : cases) {
        CCharacterContext context(CHAR_STATE_ON_GROUND);
        CharMovementInput in = Standing();
        in.flags = c.flags;
        in.turnClass = c.turnClass;
        in.inputUD = -1.0f;
        in.velocity = Vec3{0, 2.5f, 0};
        CharMovementOutput out;
        context.Update(in, &out);
        EXPECT_NEAR(out.requestedSpeed, c.speed, 1e-5f) << c.flags << " " << c.turnClass;
    }
}

TEST(CollideCharStates, GroundVelocityStaysOnTheGroundAndFollowsTheForward) {
    CCharacterContext context(CHAR_STATE_ON_GROUND);
    CharMovementInput in = Standing();
    in.inputUD = -1.0f;
    in.velocity = Vec3{0, 0, 3.0f};  // rising: flattened on full support
    CharMovementOutput out;
    // The first step already removes the rise and reaches 7.625, as that change is below the 32
    // allowed. The remaining steps show that the velocity holds without drift.
    for (int i = 0; i < 10; ++i) {
        context.Update(in, &out);
        in.velocity = out.velocity;
    }
    EXPECT_NEAR(out.velocity.x, 7.625f, 1e-3f);
    EXPECT_NEAR(out.velocity.y, 0.0f, 1e-5f);
    EXPECT_NEAR(out.velocity.z, 0.0f, 1e-5f);
}

}  // namespace
