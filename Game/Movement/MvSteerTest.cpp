/*
 * Checks the steering arithmetic on literal inputs: evade directions and the stop band from
 * tables, move composition from single calls, the move sender from runs of Send calls. A sender
 * remembers the last sent move, facing and time, so the order of calls inside those tests matters:
 * a call that returns true becomes the reference for the next ones, a refused call changes
 * nothing. Time is passed in as a plain number, so a test can step to either side of the
 * throttling limit exactly.
 */
#include "Game/Movement/MvSteer.h"

#include "Game/Movement/MovementConst.h"
#include "Game/Movement/MovementTestSupport.h"
#include "Game/Movement/MvInput.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using namespace Movement;

// Packs the components into an array so that one EXPECT_FLOAT_NEAR compares all three.
std::array<float, 3> Arr(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// Level unit vector at an angle from +x toward +y: 0 gives {1, 0, 0} and 90 gives {0, 1, 0}.
Vec3 Yaw(float degrees) {
    const float r = degrees * 0.017453292f;
    return Vec3{std::cos(r), std::sin(r), 0};
}

// A turn counts against the lateral input: forward with turn -1 leans right, and lateral 1 with
// turn 1 cancels to straight forward. It bends an existing direction but does not make one, as the
// last row shows.
TEST(MovementEvade, DirectionTable) {
    const struct {
        float lateral, forward, turn;
        bool forced;
        bool goes;
        uint32_t direction;
    } cases[] = {
        {0, 0, 0, false, false, 0},
        {0, 0, 0, true, true, EVADE_BACKWARD},
        {0, 1, 0, false, true, EVADE_FORWARD},
        {-1, 1, 0, false, true, EVADE_FORWARD_LEFT},
        {1, 1, 0, false, true, EVADE_FORWARD_RIGHT},
        {0, -1, 0, false, true, EVADE_BACKWARD},
        {-1, -1, 0, false, true, EVADE_BACKWARD_LEFT},
        {1, -1, 0, false, true, EVADE_BACKWARD_RIGHT},
        {-1, 0, 0, false, true, EVADE_LEFT},
        {1, 0, 0, false, true, EVADE_RIGHT},
        {0, 1, -1, false, true, EVADE_FORWARD_RIGHT},  // the turn keys bend it
        {0, 1, 1, false, true, EVADE_FORWARD_LEFT},
        {1, 0, -1, false, true, EVADE_RIGHT},
        {1, 1, 1, false, true, EVADE_FORWARD},  // bent straight
        {-1, 0, -1, true, true, EVADE_BACKWARD},  // bent back to nothing
        {0, 0, 1, false, false, 0},             // turning alone is no evade
    };
    for (const auto& c : cases) {
        // 99 lies outside the enum's 0 to 7, so a call that returns true without writing the
        // direction fails the comparison.
        uint32_t direction = 99;
        EXPECT_EQ(c.goes, MovementEvadeDirection(c.lateral, c.forward, c.turn, c.forced, &direction))
            << c.lateral << " " << c.forward << " " << c.turn;
        // Rows without an evade carry a filler 0, which is also EVADE_BACKWARD, so the direction
        // is compared only on success.
        if (c.goes) {
            EXPECT_EQ(c.direction, direction) << c.lateral << " " << c.forward << " " << c.turn;
        }
    }
}

TEST(MovementCompose, LateralAndForwardFollowTheFacing) {
    Vec3 m;
    ASSERT_TRUE(MovementComposeMove(Vec3{0, 1, 0}, Vec3{0, 1, 0}, STATE_GROUP_LAND, &m));
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(m));
    // Lateral input 1 is to the right, which for a facing {x, y} is {y, -x}: facing +y strafes
    // toward +x.
    ASSERT_TRUE(MovementComposeMove(Vec3{0, 1, 0}, Vec3{1, 0, 0}, STATE_GROUP_LAND, &m));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(m));
    // 0.866 of forward {1, 0} plus 0.5 of right {0, -1} gives {0.866, -0.5}, already of unit
    // length.
    ASSERT_TRUE(MovementComposeMove(Vec3{1, 0, 0}, Vec3{0.5f, 0.8660254f, 0}, STATE_GROUP_LAND, &m));
    EXPECT_FLOAT_NEAR(Arr({0.8660254f, -0.5f, 0}), Arr(m));
    ASSERT_TRUE(MovementComposeMove(Vec3{1, 0, 0}, Vec3{1, 1, 0}, STATE_GROUP_LAND, &m));
    EXPECT_FLOAT_NEAR(Arr({0.70710678f, -0.70710678f, 0}), Arr(m)) << "strafe and forward add up";
    // No input is a valid result, true with a zero move, unlike the false of a direction that
    // cannot be normalised.
    ASSERT_TRUE(MovementComposeMove(Vec3{1, 0, 0}, Vec3{0, 0, 0}, STATE_GROUP_LAND, &m));
    EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(m));
}

TEST(MovementCompose, WaterVerticalInput) {
    Vec3 m;
    // At the surface the character cannot go up.
    ASSERT_TRUE(MovementComposeMove(Vec3{1, 0, 0}, Vec3{0, 0, -1}, STATE_GROUP_SURFACE, &m));
    EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(m));
    ASSERT_TRUE(MovementComposeMove(Vec3{1, 0, 0}, Vec3{0, 0, -1}, STATE_GROUP_UNDER_WATER, &m));
    EXPECT_FLOAT_NEAR(Arr({0, 0, -1}), Arr(m));
    ASSERT_TRUE(MovementComposeMove(Vec3{1, 0, 0}, Vec3{0, 1, 1}, STATE_GROUP_UNDER_WATER, &m));
    EXPECT_NEAR(0.70710678, m.x, 1e-3);
    EXPECT_NEAR(0.70710678, m.z, 1e-3);
}

TEST(MovementCompose, LateralInputFacingStraightDownIsNoMoveAndNoCrash) {
    // The non-zero start value proves that a failing call still writes a zero move. A vertical
    // facing has no level part, so there is no right-hand direction to strafe in.
    Vec3 m{5, 5, 5};
    EXPECT_FALSE(MovementComposeMove(Vec3{0, 0, 1}, Vec3{1, 0, 0}, STATE_GROUP_UNDER_WATER, &m));
    EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(m));
}

// With radii 40 and the default stop distance 50 the band lies above 65 and reaches up to and
// including 90. The angle between move and target must also stay under 30 degrees, hence the rows
// at 29 and 31.
TEST(MovementDuel, StopBand) {
    const Tunables t;
    const float radii = 40;
    const Vec3 toTarget{1, 0, 0};
    const struct {
        float distance;
        float angle;
        bool stops;
    } cases[] = {
        {60, 0, false},  {65, 0, false}, {66, 0, true},   {80, 0, true},  {90, 0, true},
        {90.5f, 0, false}, {80, 29, true}, {80, 31, false}, {80, 90, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stops, MovementInDuelStop(Yaw(c.angle), toTarget, c.distance * c.distance, radii, t))
            << c.distance << " " << c.angle;
    // The move's x is the limit itself and the target lies along +x, so their dot product hits the
    // limit without rounding from a cosine call. Equality does not stop.
    EXPECT_FALSE(MovementInDuelStop(Vec3{t.stopAngleCos, 0.5f, 0}, toTarget, 80 * 80, radii, t))
        << "exactly at the stop angle";
}

class MovementSender : public MovementTest::CAnglesFixture {};

TEST_F(MovementSender, SteadyInputSendsOnceThenThrottles) {
    const Tunables t;
    CMoveSender sender;
    const Vec3 f{1, 0, 0};
    // The direction equals the sender's start values, so it is the changed flag that lets this
    // first order out.
    EXPECT_TRUE(sender.Send(f, f, false, true, 1000, t));
    EXPECT_FALSE(sender.Send(f, f, false, false, 1016, t));
    EXPECT_FALSE(sender.Send(f, f, false, false, 1500, t)) << "no direction change";
    EXPECT_FALSE(sender.Send(Yaw(0.5f), Yaw(0.5f), false, false, 1500, t)) << "below 1 degree";
    // Refused calls record nothing, so the clock may step back here: the reference is still the
    // send at 1000, and 100 ms is less than the 120 needed.
    EXPECT_FALSE(sender.Send(Yaw(2), Yaw(2), false, false, 1100, t)) << "inside the throttling time";
    EXPECT_TRUE(sender.Send(Yaw(2), Yaw(2), false, false, 1120, t));
    EXPECT_EQ(1120u, sender.LastSendMs());
    EXPECT_FALSE(sender.Send(Yaw(2), Yaw(2), false, true, 1200, t)) << "a change waits too";
    EXPECT_TRUE(sender.Send(Yaw(2), Yaw(2), false, true, 1240, t));
    EXPECT_TRUE(sender.Send(Yaw(2), Yaw(2), true, false, 1241, t)) << "forced";
}

TEST_F(MovementSender, WithoutThrottlingAChangeOfOneDegreeSends) {
    Tunables t;
    t.throttling = false;
    CMoveSender sender;
    EXPECT_FALSE(sender.Send(Vec3{1, 0, 0}, Vec3{1, 0, 0}, false, false, 0, t)) << "same as the start values";
    EXPECT_TRUE(sender.Send(Yaw(2), Yaw(2), false, false, 0, t));
    EXPECT_EQ(1u, sender.LastSendMs()) << "a time of 0 is stored as 1";
    EXPECT_FALSE(sender.Send(Yaw(2), Yaw(2), false, false, 5, t));
    EXPECT_TRUE(sender.Send(Yaw(2), Yaw(2), false, true, 5, t));
}

TEST_F(MovementSender, OneDegreeExactlyIsNoChangeAndEitherVectorPastItIs) {
    Tunables t;
    t.throttling = false;
    const float cos1 = MovementGetAngles()->cos1;
    // The dot product of atOne with f is exactly cos1, which puts the pair right on the limit.
    const Vec3 f{1, 0, 0}, atOne{cos1, std::sqrt(1 - cos1 * cos1), 0};
    CMoveSender sender;
    EXPECT_FALSE(sender.Send(atOne, f, false, false, 10, t));
    EXPECT_FALSE(sender.Send(f, atOne, false, false, 10, t));
    EXPECT_TRUE(sender.Send(Yaw(2), f, false, false, 10, t)) << "the move alone";
    EXPECT_TRUE(sender.Send(Yaw(2), Yaw(4), false, false, 10, t)) << "the facing alone";
}

TEST_F(MovementSender, AFirstSendAtTimeZeroStillThrottlesTheNext) {
    const Tunables t;
    CMoveSender sender;
    EXPECT_TRUE(sender.Send(Vec3{1, 0, 0}, Vec3{1, 0, 0}, false, true, 0, t));
    EXPECT_FALSE(sender.Send(Yaw(2), Yaw(2), false, true, 50, t));
    // The first send was stored as time 1, so 121 is the earliest time that completes the 120 ms.
    EXPECT_TRUE(sender.Send(Yaw(2), Yaw(2), false, true, 121, t));
}

}  // namespace
