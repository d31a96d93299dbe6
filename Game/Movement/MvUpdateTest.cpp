/*
 * Drives CUpdate through whole frames against CFakeHost, which records the orders it receives.
 * Keys go in through Down and Up, and Frame then advances the clock and runs one Update; the
 * checks look at order counts, sent directions and flags. Input, previous reading and last send
 * carry over from frame to frame, so the steps inside a test depend on their order. Many steps use
 * Frame(200) to get past the 120 ms of throttling, so that a missing order means no change rather
 * than a delay.
 */
#include "Game/Movement/MvFakeHost.h"

#include "Game/Movement/MovementTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Movement;
using MovementTest::CFakeHost;

// Lets one EXPECT_FLOAT_NEAR compare all three components.
std::array<float, 3> Arr(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// The host is declared before the update that keeps a pointer to it, so it is built first and
// destroyed last.
struct UpdateFixture : MovementTest::CAnglesFixture {
    CFakeHost host;
    CUpdate update{&host};

    void Down(uint32_t control) {
        uint32_t requests = 0;
        update.Input().ControlDown(control, host.now, false, &requests);
        // The input reports what a key press asks for; only the jump, double-tap and walk flip
        // bits are passed on as movement flags.
        update.SetFlags(requests & (FLAG_JUMP | FLAG_DOUBLE_TAP_EVADE | FLAG_WALK_FLIP));
        // The flip time is the moment of the key press, before Frame advances the clock, so the
        // first frame's milliseconds already count toward the window.
        if (requests & FLAG_WALK_FLIP)
            update.SetWalkFlipTime(host.now);
    }
    void Up(uint32_t control) {
        update.Input().ControlUp(control, [](uint32_t) { return false; });
    }
    // Moves the clock first and passes the same span in seconds, so NowMs and dt agree. Orders are
    // never forced from here.
    void Frame(uint32_t ms = 16) {
        host.now += ms;
        update.Update(ms / 1000.0f, false);
    }
    size_t Count(const char* order) const { return host.Count(order); }
};

TEST_F(UpdateFixture, SteadyForwardSendsOnceUntilTheCameraTurns) {
    // With the right button held the camera steers.
    update.Input().MouseButtons(MOUSE_RIGHT);
    Down(CONTROL_WALK_FORWARD);
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(host.moves[0]));
    // Twenty frames of 16 ms make 320 ms, well past the throttling time, so the missing second
    // order comes from the unchanged direction.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(1u, Count("MoveDir"));

    // Five degrees is past the sender's one-degree limit, and the last send is 336 ms old, so the
    // order goes out at once.
    const float r = 5 * 0.017453292f;
    host.cameraForward = Vec3{std::cos(r), std::sin(r), 0};
    Frame();
    EXPECT_EQ(2u, Count("MoveDir"));
    EXPECT_NEAR(std::sin(r), host.moves.back().y, 1e-4);
    host.cameraForward = Vec3{1, 0, 0};
    // The camera is back by five degrees, but only 50 ms have passed since the last send. The next
    // frame makes it 130 ms, and the waiting change goes out.
    Frame(50);
    EXPECT_EQ(2u, Count("MoveDir")) << "inside the throttling time";
    Frame(80);
    EXPECT_EQ(3u, Count("MoveDir"));
}

TEST_F(UpdateFixture, TheCameraForwardIsUnitAndTheLastOneStandsInWhenThereIsNone) {
    update.Input().MouseButtons(MOUSE_RIGHT);
    // A length of 5 shows that the forward vector is normalised before use.
    host.cameraForward = Vec3{0, -5, 0};
    Down(CONTROL_WALK_FORWARD);
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({0, -1, 0}), Arr(host.moves[0]));

    // Walking backward along the remembered forward {0, -1, 0} gives a move of {0, 1, 0}, while
    // the facing stays that of the camera.
    host.cameraFrame = false;
    Up(CONTROL_WALK_FORWARD);
    Down(CONTROL_WALK_BACKWARD);
    Frame(200);
    ASSERT_EQ(2u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(host.moves[1]));
    EXPECT_FLOAT_NEAR(Arr({0, -1, 0}), Arr(update.Facing()));

    // A camera looking at its own position gives no direction either.
    host.cameraFrame = true;
    host.cameraForward = Vec3{0, 0, 0};
    Up(CONTROL_WALK_BACKWARD);
    Down(CONTROL_STRAFE_RIGHT);
    Frame(200);
    ASSERT_EQ(3u, Count("MoveDir"));
    // The right of the remembered facing {0, -1} is {-1, 0}, by the rule {y, -x}.
    EXPECT_FLOAT_NEAR(Arr({-1, 0, 0}), Arr(host.moves[2]));
}

// Level unit vector at an angle from +x toward +y, used here as a camera forward.
Vec3 YawDeg(float degrees) {
    const float r = degrees * 0.017453292f;
    return Vec3{std::cos(r), std::sin(r), 0};
}

TEST_F(UpdateFixture, InFirstPersonTheCharacterFacesTheCamera) {
    host.firstPerson = true;
    // Standing: a camera turned by less than 7.5 degrees leaves the facing.
    host.cameraForward = YawDeg(7);
    Frame();
    EXPECT_EQ(0u, Count("Face"));
    // The frame at 7 degrees left the facing at 0, so this is a full 8 degrees off and not one.
    host.cameraForward = YawDeg(8);
    Frame();
    ASSERT_EQ(1u, Count("Face"));
    EXPECT_FLOAT_NEAR(Arr(YawDeg(8)), Arr(host.faces[0]));
    EXPECT_FLOAT_NEAR(Arr(YawDeg(8)), Arr(update.Facing()));
    // The facing now equals the camera's, so standing on sends no further Face.
    Frame();
    EXPECT_EQ(1u, Count("Face"));

    // The turn keys turn the camera at twice the turn rate.
    Down(CONTROL_TURN_LEFT);
    Frame(20);
    ASSERT_EQ(1u, host.cameraTurns.size());
    // Two times 2.0943952 radians per second over 0.02 s is about 0.084 radians.
    EXPECT_FLOAT_NEAR(2 * 2.0943952f * 0.02f, host.cameraTurns[0]);
    Up(CONTROL_TURN_LEFT);
    Frame();

    // Walking on the keys still faces the camera, which the key walk does not.
    Down(CONTROL_WALK_FORWARD);
    Frame();
    // The key walk flag is set by now, so FacingAndMove keeps the old facing; ApplyInput's
    // first-person branch then puts the camera's in its place.
    host.cameraForward = YawDeg(30);
    Frame(200);
    EXPECT_FLOAT_NEAR(Arr(YawDeg(30)), Arr(update.Facing()));
    ASSERT_FALSE(host.moveFacings.empty());
    EXPECT_FLOAT_NEAR(Arr(YawDeg(30)), Arr(host.moveFacings.back()));
}

// While m_walkFlipMs is set, the first-person branches leave the facing alone; otherwise the next
// frame would turn the character straight back to the camera.
TEST_F(UpdateFixture, AWalkFlipHoldsTheFirstPersonFacingOffTheCamera) {
    host.firstPerson = true;
    Down(CONTROL_WALK_FLIP);
    Frame();
    ASSERT_EQ(1u, Count("Face"));
    Up(CONTROL_WALK_FLIP);
    // 116 ms after the key press, with the facing a half turn away from the camera.
    Frame(100);
    EXPECT_EQ(1u, Count("Face")) << "inside the walk flip window";
    EXPECT_FLOAT_NEAR(Arr({-1, 0, 0}), Arr(update.Facing()));
    // This frame still counts as inside the window when the input is applied, since Update closes
    // the window only afterwards. The extra frame is the first that may face the camera again.
    Frame(500);
    Frame();
    EXPECT_EQ(2u, Count("Face")) << "after it";
}

TEST_F(UpdateFixture, WithTheGamepadTheCharacterFacesWhereItMoves) {
    // The camera looks along +y and the strafe goes along +x, so facing and move can be told apart
    // in the checks.
    host.gamepadUi = true;
    host.agentFacing = Vec3{0, 1, 0};
    update.SyncFacing();
    update.Input().MouseButtons(MOUSE_RIGHT);
    host.cameraForward = Vec3{0, 1, 0};
    Down(CONTROL_STRAFE_RIGHT);
    Frame();
    EXPECT_TRUE(update.Flags() & FLAG_GAMEPAD_CAMERA);
    ASSERT_EQ(1u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(host.moves[0]));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(host.moveFacings[0]));

    // A free-looking camera keeps the way and the facing, whatever the turn
    // keys do (the gamepad camera's walk flag sends them once more).
    host.freeLooking = true;
    host.cameraForward = Vec3{-1, 0, 0};
    Down(CONTROL_TURN_LEFT);
    Frame(200);
    Up(CONTROL_TURN_LEFT);
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(update.Facing()));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(update.MoveDirection()));
    ASSERT_EQ(2u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(host.moves[1]));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(host.moveFacings[1]));

    // Without free look a new way is taken, and faced.
    host.freeLooking = false;
    // Free look off, forward follows the camera to {0, 1, 0}, and the facing is set to that move.
    host.cameraForward = Vec3{0, 1, 0};
    Up(CONTROL_STRAFE_RIGHT);
    Down(CONTROL_WALK_FORWARD);
    Frame(200);
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(update.Facing()));
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(update.MoveDirection()));
    Up(CONTROL_WALK_FORWARD);
    Down(CONTROL_STRAFE_RIGHT);

    // With a target the strafe stays a strafe.
    host.freeLooking = false;
    host.cameraForward = Vec3{0, 1, 0};
    // A target makes ApplyInput skip the gamepad facing, so the character keeps the camera's
    // facing and moves sideways. At 500 it is far from the stop band.
    host.hasTarget = true;
    host.toTarget = Vec3{0, 500, 0};
    Frame(200);
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(update.Facing()));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(update.MoveDirection()));

    host.gamepadUi = false;
    Frame();
    EXPECT_FALSE(update.Flags() & FLAG_GAMEPAD_CAMERA);
    const std::vector<std::pair<uint32_t, bool>> gamepadModes = {{CAMERA_MODE_GAMEPAD, true},
                                                                 {CAMERA_MODE_GAMEPAD, false}};
    // The turn key also switches the key walk mode, so the gamepad entries are picked out. Exactly
    // one on and one off means that nothing was sent on the frames between.
    std::vector<std::pair<uint32_t, bool>> seen;
    for (const auto& mode : host.modes)
        if (mode.first == CAMERA_MODE_GAMEPAD)
            seen.push_back(mode);
    EXPECT_EQ(gamepadModes, seen);
}

TEST_F(UpdateFixture, ReleasingAllKeysStopsOnce) {
    Down(CONTROL_WALK_FORWARD);
    Down(CONTROL_STRAFE_LEFT);
    Frame();
    Up(CONTROL_WALK_FORWARD);
    Up(CONTROL_STRAFE_LEFT);
    // The first frame without keys sends the stop and stores an empty reading; the later ones find
    // nothing that was moving.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(1u, Count("MoveStop"));
    EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(update.MoveDirection()));
}

TEST_F(UpdateFixture, TurningInPlaceRotatesThenStops) {
    Down(CONTROL_TURN_LEFT);
    Frame();
    // The turn input is the same in both frames, and Rotate goes out only when it changes.
    Frame();
    EXPECT_EQ(1u, Count("Rotate"));
    EXPECT_EQ(0u, Count("MoveDir"));
    EXPECT_GT(update.Facing().y, 0.0f) << "turn left turns toward +y";
    Up(CONTROL_TURN_LEFT);
    Frame();
    Frame();
    EXPECT_EQ(1u, Count("MoveStop"));
}

// The turn keys set the facing and forward follows it, so move and facing end up equal. A tenth of
// a second at the full rate is 12 degrees; slowed to 0.425 it is 5.1.
TEST_F(UpdateFixture, WalkingWhileTurningTurnsTheWalkLevelByTheTurnRate) {
    Down(CONTROL_WALK_FORWARD);
    Down(CONTROL_TURN_LEFT);
    Frame(100);
    ASSERT_EQ(1u, Count("MoveDir"));
    // 120 degrees a second, slowed to 0.425 for the first half second, for
    // a tenth of a second.
    const float yaw = 2.0943952f * 0.425f * 0.1f;
    EXPECT_FLOAT_NEAR(Arr({std::cos(yaw), std::sin(yaw), 0}), Arr(host.moves[0]));
    EXPECT_FLOAT_NEAR(Arr({std::cos(yaw), std::sin(yaw), 0}), Arr(update.Facing()));
}

TEST_F(UpdateFixture, TheDuelingCameraWalksAtTheTargetUnlessTheRightButtonSteers) {
    host.hasTarget = true;
    host.toTarget = Vec3{0, 500, 0};  // far outside the stop band
    host.radii = 40;
    // Camera and target lie at right angles, {1, 0, 0} and {0, 1, 0}, so the sent move shows which
    // of them steered.
    update.SetFlags(FLAG_DUELING);
    update.Input().MouseButtons(MOUSE_RIGHT);
    Down(CONTROL_WALK_FORWARD);
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(host.moves[0])) << "the camera's way";
    // Letting go of the button changes no key input; the order goes out because the direction
    // swings by 90 degrees.
    update.Input().MouseButtons(0);
    Frame(200);
    ASSERT_EQ(2u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(host.moves.back())) << "the target's way";
}

TEST_F(UpdateFixture, AWalkOnTheKeysKeepsItsWayWhileTheCameraSwingsAround) {
    // No right button is held, so the first frame takes the camera's way and turns the key walk
    // flag on. From then on the stored facing is used.
    Down(CONTROL_WALK_FORWARD);
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    host.cameraForward = Vec3{0, 1, 0};
    Frame(200);
    EXPECT_EQ(1u, Count("MoveDir"));
    EXPECT_EQ(0u, Count("MoveStop"));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(update.Facing()));
}

// The cases on either side of 30 degrees, 30.5 and 29.5, pin the limit at the surface. Each case
// has its own host and update, so no facing or flag carries over to the next.
TEST_F(UpdateFixture, InTheWaterTheCamerasPitchSteersUpAndDown) {
    struct Case {
        const char* what;
        uint32_t group;
        float pitchDown;  // degrees
        std::vector<uint32_t> controls;
        // True when the facing is to lose its vertical part, false when it is to keep the camera's
        // pitch.
        bool level;
    };
    const Case cases[] = {
        {"under water a walk follows the pitch", STATE_GROUP_UNDER_WATER, 20, {CONTROL_WALK_FORWARD}, false},
        {"under water a walk and a rise follow the pitch", STATE_GROUP_UNDER_WATER, 20,
         {CONTROL_WALK_FORWARD, CONTROL_MOVE_UP}, false},
        {"under water a pure rise levels the facing", STATE_GROUP_UNDER_WATER, 20, {CONTROL_MOVE_UP}, true},
        {"under water a pure dive levels the facing", STATE_GROUP_UNDER_WATER, 20, {CONTROL_MOVE_DOWN_WALK}, true},
        {"at the surface a dive steeper than 30 degrees follows the pitch", STATE_GROUP_SURFACE, 30.5f,
         {CONTROL_WALK_FORWARD}, false},
        {"at the surface a pitch under 30 degrees stays level", STATE_GROUP_SURFACE, 29.5f, {CONTROL_WALK_FORWARD},
         true},
        {"at the surface a rise stays level", STATE_GROUP_SURFACE, 45, {CONTROL_WALK_FORWARD, CONTROL_MOVE_UP}, true},
        {"on land the pitch is ignored", STATE_GROUP_LAND, 45, {CONTROL_WALK_FORWARD}, true},
    };
    for (const Case& c : cases) {
        CFakeHost h;
        CUpdate water{&h};
        h.group = c.group;
        const float r = c.pitchDown * 0.017453292f;
        // The vertical grows downward, so a positive z looks down.
        h.cameraForward = Vec3{std::cos(r), 0, std::sin(r)};
        // The held button keeps the facing tied to the camera, which is where the pitch comes
        // from.
        water.Input().MouseButtons(MOUSE_RIGHT);
        for (uint32_t control : c.controls) {
            uint32_t requests = 0;
            // The requests are dropped on purpose of the case: a rise key that also asks for a
            // jump changes only the input vector here.
            water.Input().ControlDown(control, h.now, false, &requests);
        }
        h.now += 16;
        water.Update(0.016f, false);
        const std::array<float, 3> facing =
            c.level ? std::array<float, 3>{1, 0, 0} : std::array<float, 3>{std::cos(r), 0, std::sin(r)};
        EXPECT_FLOAT_NEAR(facing, Arr(water.Facing())) << c.what;
    }
}

TEST_F(UpdateFixture, EvadesFollowInputAndState) {
    // FLAG_EVADE is forced, so it goes backward when no key gives a direction.
    update.SetFlags(FLAG_EVADE);
    Frame();
    EXPECT_EQ(std::vector<uint32_t>{EVADE_BACKWARD}, host.evades);

    Down(CONTROL_STRAFE_RIGHT);
    update.SetFlags(FLAG_DOUBLE_TAP_EVADE);
    Frame();
    EXPECT_EQ(EVADE_RIGHT, host.evades.back());

    // In the air and at the surface the evade is refused, yet its flag is cleared all the same. It
    // must not go off later, once the state allows it.
    host.airborne = true;
    update.SetFlags(FLAG_EVADE);
    Frame();
    host.airborne = false;
    host.group = STATE_GROUP_SURFACE;
    update.SetFlags(FLAG_EVADE);
    Frame();
    EXPECT_EQ(2u, host.evades.size());
    EXPECT_EQ(0u, update.Flags() & (FLAG_EVADE | FLAG_DOUBLE_TAP_EVADE));
}

TEST_F(UpdateFixture, WalkingAtADuelledTargetStopsInTheBand) {
    host.hasTarget = true;
    host.radii = 40;
    update.SetFlags(FLAG_DUELING);
    Down(CONTROL_WALK_FORWARD);
    // The radii sum of 40 puts the band between 65 and 90, so 120 is still outside.
    host.toTarget = Vec3{120, 0, 0};
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    // At 80 the move is set to zero and the input vector is cleared with it, so the held key
    // counts as released and a single stop goes out.
    host.toTarget = Vec3{80, 0, 0};
    Frame(200);
    EXPECT_EQ(1u, Count("MoveStop")) << "inside radii + 25 .. radii + 50";
    EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(update.InputVector()));

    // Strafing around it goes on.
    Up(CONTROL_WALK_FORWARD);
    // The strafe lies at 90 degrees to the target, outside the 30-degree stop angle, so the same
    // distance does not stop it.
    Down(CONTROL_STRAFE_RIGHT);
    Frame(200);
    EXPECT_EQ(2u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({0, -1, 0}), Arr(host.moves.back()));
}

TEST_F(UpdateFixture, WalkFlipFacesAwayFromTheCameraAndHoldsTheKeyWalkCamera) {
    Down(CONTROL_WALK_FLIP);
    Frame();
    EXPECT_EQ(1u, Count("Face"));
    EXPECT_FLOAT_NEAR(Arr({-1, 0, 0}), Arr(update.Facing()));
    EXPECT_TRUE(update.Flags() & FLAG_KEY_WALK_CAMERA);
    // 416 ms after the key press the window still holds the camera mode; the 200 ms that follow
    // bring it to 616 and end it.
    Frame(400);
    EXPECT_TRUE(update.Flags() & FLAG_KEY_WALK_CAMERA);
    Frame(200);
    EXPECT_FALSE(update.Flags() & FLAG_KEY_WALK_CAMERA);
    // One switch on and one off: the frames in between repeat nothing to the host.
    ASSERT_EQ(2u, host.modes.size());
    EXPECT_EQ(CAMERA_MODE_KEY_WALK, host.modes[1].first);
    EXPECT_FALSE(host.modes[1].second);
}

TEST_F(UpdateFixture, LateralInputFacingStraightDownUnderWaterDoesNotMove) {
    host.group = STATE_GROUP_UNDER_WATER;
    // Under water the pitch is kept, so the facing stays vertical and no sideways direction
    // exists. The zero move clears the input, and the update takes the standing branch.
    host.cameraForward = Vec3{0, 0, 1};
    Down(CONTROL_STRAFE_RIGHT);
    Frame();
    Frame();
    EXPECT_EQ(0u, Count("MoveDir"));
}

// The key is let go and pressed again here once the character can move, so the order comes from a
// new key press.
TEST_F(UpdateFixture, InputWhileUnableToMoveInterruptsAndWaitsForRelease) {
    host.canMove = false;
    Down(CONTROL_WALK_FORWARD);
    Frame();
    EXPECT_EQ(1u, Count("Interrupt"));
    EXPECT_EQ(0u, Count("MoveDir"));

    host.canMove = true;
    Up(CONTROL_WALK_FORWARD);
    Frame();
    Down(CONTROL_WALK_FORWARD);
    Frame();
    EXPECT_EQ(1u, Count("MoveDir"));
}

TEST_F(UpdateFixture, AFacingSyncTakesTheAgentsFacingAndWay) {
    host.agentFacing = Vec3{0, 1, 0};
    host.agentVelocity = Vec3{0, 300, 0};
    host.agentAtRest = false;
    update.SyncFacing();
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(update.Facing()));
    EXPECT_FLOAT_NEAR(Arr({0, 1, 0}), Arr(update.MoveDirection()));

    // The squared speed is 0.000025, under the limit of 0.0001, so this counts as standing even
    // though the agent is not at rest.
    host.agentVelocity = Vec3{0.005f, 0, 0};
    update.SyncFacing();
    EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(update.MoveDirection())) << "crawling";

    host.agentVelocity = Vec3{0, 300, 0};
    update.SyncFacing();
    // The velocity is still 300 here, so the rest flag alone must clear the move direction.
    host.agentAtRest = true;
    update.SyncFacing();
    EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(update.MoveDirection())) << "at rest";

    // Each round takes away one of the two, character or agent. The first sync loads a facing and
    // a way that differ from the defaults, so that the fall back to them can be seen.
    for (bool character : {false, true}) {
        host.agentAtRest = false;
        host.hasAgent = host.hasCharacter = true;
        update.SyncFacing();
        host.hasCharacter = character;
        host.hasAgent = !character;
        update.SyncFacing();
        EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(update.Facing())) << character;
        EXPECT_FLOAT_NEAR(Arr({0, 0, 0}), Arr(update.MoveDirection())) << character;
    }
}

TEST_F(UpdateFixture, TheWalkFlipWindowIs499MsAndAMovingAgentTurnsItsWayToo) {
    host.agentAtRest = false;
    Down(CONTROL_WALK_FLIP);
    Up(CONTROL_WALK_FLIP);
    // The clock now stands exactly 499 ms after the key press, the last moment inside the window.
    // One more millisecond closes it.
    Frame(499);
    // The agent is reported as moving, so the flip turns the move direction along with the facing.
    EXPECT_FLOAT_NEAR(Arr({-1, 0, 0}), Arr(update.MoveDirection()));
    EXPECT_TRUE(update.Flags() & FLAG_KEY_WALK_CAMERA);
    Frame(1);
    EXPECT_FALSE(update.Flags() & FLAG_KEY_WALK_CAMERA);
}

TEST_F(UpdateFixture, AnUpdateNeedsACharacterAndNeverRunsInsideAnother) {
    host.hasCharacter = false;
    Down(CONTROL_WALK_FORWARD);
    // Update returns before it reads or stores any input, so the held key still counts as new when
    // the character appears.
    Frame();
    EXPECT_TRUE(host.orders.empty());
    EXPECT_TRUE(host.modes.empty());

    host.hasCharacter = true;
    int nested = 0;
    // The inner calls are forced, so throttling would not hold them back; only the updating flag
    // does. The counter ends the nesting after a few rounds should that flag fail, so the test
    // reports an error instead of overflowing the stack.
    host.onMoveDir = [&] {
        if (++nested < 3)
            update.Update(0, true);
    };
    Frame();
    EXPECT_EQ(1u, Count("MoveDir"));
    EXPECT_FALSE(update.Flags() & FLAG_UPDATING);
}

TEST_F(UpdateFixture, ADuelledTargetIsFacedLevelOnLandAndAlongItsPitchUnderWater) {
    update.SetFlags(FLAG_DUELING);
    host.hasTarget = true;
    host.toTarget = Vec3{100, 0, -100};  // ahead and above
    // The camera points along +y, away from the target, so a facing along +x can only come from
    // the target.
    host.cameraForward = Vec3{0, 1, 0};
    Down(CONTROL_WALK_FORWARD);
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({1, 0, 0}), Arr(host.moves[0]));

    host.group = STATE_GROUP_UNDER_WATER;
    // Keeping the height turns {100, 0, -100} into {0.707, 0, -0.707}, 45 degrees off the last
    // move and enough for a new order.
    Frame(200);
    ASSERT_EQ(2u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({0.70710678f, 0, -0.70710678f}), Arr(host.moves[1]));

    // Its pitch does not keep a walk at it on land out of the stop band.
    host.group = STATE_GROUP_LAND;
    // The distance includes the height, about 42.4, but the direction compared with the move is
    // level. The pitch of 45 degrees therefore does not count against the stop angle.
    host.toTarget = Vec3{30, 0, -30};
    Frame(200);
    EXPECT_EQ(1u, Count("MoveStop"));
    Up(CONTROL_WALK_FORWARD);
    Frame();
    Down(CONTROL_WALK_FORWARD);

    // A target on the character's own spot gives no direction: the camera's.
    host.group = STATE_GROUP_LAND;
    // A target only 0.005 away is under the 0.01 that counts as zero, so the duel falls back on
    // the camera's direction.
    host.toTarget = Vec3{0.005f, 0, 0};
    host.cameraForward = Vec3{0, -1, 0};
    Frame(200);
    ASSERT_EQ(3u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({0, -1, 0}), Arr(host.moves[2]));
}

TEST_F(UpdateFixture, WhileItCannotMoveTheFacingFollowsTheAgentAndHeldKeysCountAsNew) {
    host.canMove = false;
    Frame();
    EXPECT_EQ(0u, Count("Interrupt")) << "no input";
    // The agent's facing differs from the camera's {1, 0, 0}, so the check shows that the sync has
    // the last word while the character cannot move.
    host.agentFacing = Vec3{0, -1, 0};
    Down(CONTROL_WALK_FORWARD);
    Frame();
    EXPECT_EQ(1u, Count("Interrupt"));
    EXPECT_FLOAT_NEAR(Arr({0, -1, 0}), Arr(update.Facing()));
    // Able again with the key still held: the walk goes out.
    host.canMove = true;
    // The key was never let go. Clearing the previous reading during the block makes it look newly
    // pressed.
    Frame();
    EXPECT_EQ(1u, Count("MoveDir"));
    Up(CONTROL_WALK_FORWARD);
    Frame();

    host.canMove = false;
    Down(CONTROL_TURN_LEFT);
    Frame();
    // The key walk mode is asked for only where input is applied, which does not happen while the
    // character cannot move.
    EXPECT_FALSE(update.Flags() & FLAG_KEY_WALK_CAMERA);
    host.canMove = true;
    Frame();
    EXPECT_EQ(1u, Count("Rotate"));

    // Keys held across a spell of no control go out again after it.
    auto spellWithoutControl = [this] {
        host.canMove = false;
        Frame(200);
        host.canMove = true;
        Frame(200);
    };
    spellWithoutControl();
    EXPECT_EQ(2u, Count("Rotate"));
    Up(CONTROL_TURN_LEFT);
    Down(CONTROL_WALK_FORWARD);
    Frame(200);
    ASSERT_EQ(2u, Count("MoveDir"));
    // Agent and camera are lined up with the current facing, so the direction is the same before
    // and after the spell. The third order can then come only from the held key counting as new.
    host.agentFacing = host.cameraForward = update.Facing();
    spellWithoutControl();
    EXPECT_EQ(3u, Count("MoveDir"));
}

TEST_F(UpdateFixture, WaitingForReleaseTheFacingFollowsTheAgentWhileATurnKeyIsHeld) {
    Down(CONTROL_TURN_LEFT);
    Frame();
    // The frame before stored a turn in the previous reading, and a release is recognised against
    // that.
    update.SetFlags(FLAG_WAIT_RELEASE);
    host.agentFacing = Vec3{0, -1, 0};
    // The turn key would normally move the facing on from its own last value; while waiting, the
    // agent's facing replaces it.
    Frame();
    EXPECT_TRUE(update.Flags() & FLAG_WAIT_RELEASE);
    EXPECT_FLOAT_NEAR(Arr({0, -1, 0}), Arr(update.Facing()));
    Up(CONTROL_TURN_LEFT);
    Frame();
    EXPECT_FALSE(update.Flags() & FLAG_WAIT_RELEASE);
}

TEST_F(UpdateFixture, ADoubleTapEvadeNeedsADirectionAndTheSticksSteer) {
    // A double tap is not forced, so without a direction there is no evade, in contrast to
    // FLAG_EVADE, which then goes backward.
    update.SetFlags(FLAG_DOUBLE_TAP_EVADE);
    Frame();
    EXPECT_EQ(0u, Count("Evade"));

    host.sticks[0] = Vec2{1, 0};
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    EXPECT_FLOAT_NEAR(Arr({0, -1, 0}), Arr(host.moves[0])) << "the left stick strafes right";
    host.sticks[0] = Vec2{0, 0};
    Frame();

    host.firstPerson = true;
    // A right deflection gives a negative turn, opposite to the left turn key, at the same doubled
    // camera rate.
    host.sticks[1] = Vec2{1, 0};
    Frame(20);
    ASSERT_EQ(1u, host.cameraTurns.size());
    EXPECT_FLOAT_NEAR(-2 * 2.0943952f * 0.02f, host.cameraTurns[0]) << "in first person the right stick turns";
}

TEST_F(UpdateFixture, PendingJumpsAndTurnsNeedTheCharacterFreeAndAtRest) {
    host.canMove = false;
    update.SetFlags(FLAG_JUMP);
    // The flag is cleared in the frame that cannot jump, so regaining control does not set off a
    // late jump.
    Frame();
    host.canMove = true;
    Frame();
    EXPECT_EQ(0u, Count("Jump")) << "a jump asked while unable to move is dropped";
    EXPECT_FALSE(update.Flags() & FLAG_JUMP);

    // A moving agent does not turn in place on the turn keys.
    host.agentAtRest = false;
    Down(CONTROL_TURN_LEFT);
    Frame();
    EXPECT_EQ(0u, Count("Rotate"));
}

TEST_F(UpdateFixture, WaitForReleaseHoldsSteeringUntilTheKeysGoUp) {
    Down(CONTROL_WALK_FORWARD);
    Frame();
    ASSERT_EQ(1u, Count("MoveDir"));
    update.SetFlags(FLAG_WAIT_RELEASE);
    // Pressing another key is no release: the input vector was not zero before and is not zero
    // now.
    Down(CONTROL_STRAFE_LEFT);
    Frame(200);
    EXPECT_EQ(1u, Count("MoveDir")) << "held input waits for a release";
    Up(CONTROL_WALK_FORWARD);
    Up(CONTROL_STRAFE_LEFT);
    // The release ends the wait and steering resumes in the same update, so the next key press is
    // handled normally.
    Frame();
    EXPECT_FALSE(update.Flags() & FLAG_WAIT_RELEASE);
    Down(CONTROL_STRAFE_LEFT);
    Frame(200);
    EXPECT_EQ(2u, Count("MoveDir"));
}

// A jump is a request spent by one update, whereas walk mode lasts as long as its key: enter and
// leave are sent when the walk state of two readings differs.
TEST_F(UpdateFixture, JumpAndWalkMode) {
    Down(CONTROL_MOVE_UP);
    Frame();
    EXPECT_EQ(1u, Count("Jump"));
    Down(CONTROL_MOVE_DOWN_WALK);
    Frame();
    Up(CONTROL_MOVE_DOWN_WALK);
    Frame();
    EXPECT_EQ(1u, Count("EnterWalk"));
    EXPECT_EQ(1u, Count("LeaveWalk"));
}

}  // namespace

namespace {

TEST_F(UpdateFixture, AChaseTargetRunsTheCharacterStraightAtItWhateverTheKeys) {
    host.chasing = true;
    // Levelled and normalised, {0, 30, 5} becomes {0, 1, 0}, used for both facing and move.
    host.toChased = Vec3{0, 30, 5};  // above: the facing stays level on land
    Down(CONTROL_TURN_LEFT);         // turning does not bend a chase
    // No movement key is held. MoveDir needs a non-zero input vector, so during a chase that
    // vector comes from the input reader, which is told of the chase.
    Frame();
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_FLOAT_NEAR(Arr(host.moves[0]), Arr({0, 1, 0}));
    EXPECT_FLOAT_NEAR(Arr(update.Facing()), Arr({0, 1, 0}));
    // The chased agent gone, the turn key turns in place again.
    host.chasing = false;
    Frame();
    EXPECT_EQ(host.Count("Rotate"), 1u);
}

}  // namespace

namespace {

// Negated and levelled, the camera's forward leaves no length, so AboutFace returns without an
// order and the facing keeps its start value. The flag must still go, or every later frame would
// try the flip again instead of applying input.
TEST_F(UpdateFixture, WalkFlipUnderACameraLookingStraightDownFacesNothing) {
    host.cameraForward = Vec3{0, 0, 1};  // straight down (the vertical grows downward)
    Down(CONTROL_WALK_FLIP);
    Frame();
    EXPECT_EQ(host.Count("Face"), 0u);
    EXPECT_FALSE(update.Flags() & FLAG_WALK_FLIP);
    EXPECT_FLOAT_NEAR(Arr(update.Facing()), Arr({1, 0, 0}));
}

}  // namespace
