/*
 * Drives CInput through presses, releases and mouse masks, then checks its states, raised requests
 * and readings. The fixture stands in for the keyboard: it records which controls are down and
 * answers the poll that ControlUp makes for a partner. Time moves only when a test changes the
 * clock or passes a dt, so double-tap windows and turn ramps come out the same on each run. Tests
 * with several rounds call Reset between them, because states, tap times and the turn ramp carry
 * over from one call to the next.
 */
#include "Game/Movement/MvInput.h"

#include "Game/Movement/MovementTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <vector>

namespace {

using namespace Movement;

// The clock starts at 1000, away from the special case of a press at 0. Down and Up also expect
// the control to be handled, so neither suits an unknown id, and Up does not suit auto-run or walk
// flip.
struct InputFixture : MovementTest::CAnglesFixture {
    CInput input;
    uint32_t now = 1000;
    std::set<uint32_t> physicallyHeld;

    uint32_t Down(uint32_t control, bool doubleTapToEvade = false) {
        uint32_t requests = 0;
        EXPECT_TRUE(input.ControlDown(control, now, doubleTapToEvade, &requests));
        physicallyHeld.insert(control);
        return requests;
    }
    void Up(uint32_t control) {
        // Erased before the call, so the poll already sees this control as released.
        physicallyHeld.erase(control);
        EXPECT_TRUE(input.ControlUp(control, [this](uint32_t c) { return physicallyHeld.count(c) != 0; }));
    }
    // The default environment has the agent at rest on land, so a turn key alone turns it in
    // place.
    InputReading Read(const InputEnv& env = {}, float dt = 0.1f) { return input.Read(dt, env); }
};

// The absolute values fold the four quadrants into 0 to 90 degrees, so a backward diagonal is
// measured from straight back.
float DegreesOffForward(const Vec3& v) {
    return std::atan2(std::fabs(v.x), std::fabs(v.y)) * 57.29578f;
}

TEST_F(InputFixture, DiagonalsAreScaled) {
    // Forward and right are both 1 before scaling, which gives (0.5, 0.866), 30 degrees off
    // forward.
    Down(CONTROL_WALK_FORWARD);
    Down(CONTROL_STRAFE_RIGHT);
    InputReading r = Read();
    EXPECT_FLOAT_NEAR(0.5f, r.vector.x);
    EXPECT_FLOAT_NEAR(0.8660254f, r.vector.y);
    EXPECT_NEAR(30.0f, DegreesOffForward(r.vector), 1e-3);

    Down(CONTROL_WALK_BACKWARD);  // clears forward
    r = Read();
    // The strafe is still held, so backward makes a diagonal with it, this time at 45 degrees.
    EXPECT_FLOAT_NEAR(0.70710678f, r.vector.x);
    EXPECT_FLOAT_NEAR(-0.70710678f, r.vector.y);
    EXPECT_NEAR(45.0f, DegreesOffForward(r.vector), 1e-3);
}

TEST_F(InputFixture, ReleasingAPairedControlRestoresItsHeldPartner) {
    Down(CONTROL_STRAFE_RIGHT);
    Down(CONTROL_STRAFE_LEFT);
    // Left was pressed last and cleared right, so the reading is -1 and not a cancelled 0.
    EXPECT_FLOAT_NEAR(-1.0f, Read().vector.x);
    // Right was never released, so the poll finds it down and brings its state back.
    Up(CONTROL_STRAFE_LEFT);
    EXPECT_FLOAT_NEAR(1.0f, Read().vector.x);
    Up(CONTROL_STRAFE_RIGHT);
    EXPECT_FALSE(input.HasInput({0, 0}));
}

// Every pair: the second press clears the first; releasing the second
// gives the first back while it is held, and releasing that clears it.
struct PairedControls {
    // The control ids go to Down and Up, the state indices to State. The two enums number
    // differently and cannot stand in for each other.
    uint32_t first, second;
    uint32_t firstState, secondState;
};
// Each pair twice, in both orders: rows 2k and 2k + 1.
const PairedControls kPairs[] = {
    {CONTROL_MOVE_UP, CONTROL_MOVE_DOWN_WALK, STATE_MOVE_UP, STATE_MOVE_DOWN_WALK},
    {CONTROL_MOVE_DOWN_WALK, CONTROL_MOVE_UP, STATE_MOVE_DOWN_WALK, STATE_MOVE_UP},
    {CONTROL_STRAFE_LEFT, CONTROL_STRAFE_RIGHT, STATE_STRAFE_LEFT, STATE_STRAFE_RIGHT},
    {CONTROL_STRAFE_RIGHT, CONTROL_STRAFE_LEFT, STATE_STRAFE_RIGHT, STATE_STRAFE_LEFT},
    {CONTROL_TURN_LEFT, CONTROL_TURN_RIGHT, STATE_TURN_LEFT, STATE_TURN_RIGHT},
    {CONTROL_TURN_RIGHT, CONTROL_TURN_LEFT, STATE_TURN_RIGHT, STATE_TURN_LEFT},
    {CONTROL_WALK_FORWARD, CONTROL_WALK_BACKWARD, STATE_FORWARD, STATE_BACKWARD},
    {CONTROL_WALK_BACKWARD, CONTROL_WALK_FORWARD, STATE_BACKWARD, STATE_FORWARD},
};

TEST_F(InputFixture, EachPairedReleaseRestoresOnlyItsOwnPartner) {
    for (const PairedControls& p : kPairs) {
        input.Reset();
        // Has to be emptied along with Reset, or a control left from the last row would be
        // reported as held and restored by a release.
        physicallyHeld.clear();
        Down(p.first);
        Down(p.second);
        EXPECT_FALSE(input.State(p.firstState)) << p.first;
        Up(p.second);
        EXPECT_TRUE(input.State(p.firstState)) << p.first;
        EXPECT_FALSE(input.State(p.secondState)) << p.first;
        Up(p.first);
        EXPECT_FALSE(input.HasInput({0, 0})) << p.first;
    }
}

// A release leaves the other pairs as they were, each with its second
// control winning over its held first.
TEST_F(InputFixture, AReleaseTouchesNoOtherPair) {
    // Runs 8 releases with 2 press orders for the other pairs. Rows 2k and 2k + 1 share row / 2,
    // so released = 5 with order = 0 leaves rows 0, 2 and 6.
    for (uint32_t released = 0; released < std::size(kPairs); ++released) {
        for (uint32_t order = 0; order < 2; ++order) {
            input.Reset();
            physicallyHeld.clear();
            std::vector<const PairedControls*> others;
            for (uint32_t row = order; row < std::size(kPairs); row += 2)
                if (row / 2 != released / 2)
                    others.push_back(&kPairs[row]);
            for (const PairedControls* o : others) {
                // Both controls of each other pair stay physically held, so a release that polled
                // too widely would switch a first state back on and be noticed.
                Down(o->first);
                Down(o->second);
            }
            Down(kPairs[released].first);
            Down(kPairs[released].second);
            Up(kPairs[released].second);
            for (const PairedControls* o : others) {
                EXPECT_FALSE(input.State(o->firstState)) << released << " " << o->first;
                EXPECT_TRUE(input.State(o->secondState)) << released << " " << o->second;
            }
        }
    }
}

TEST_F(InputFixture, AutoRunAndWalkControlsClearEachOther) {
    Down(CONTROL_AUTO_RUN);
    EXPECT_TRUE(input.State(STATE_AUTO_RUN));
    Down(CONTROL_WALK_FORWARD);
    EXPECT_FALSE(input.State(STATE_AUTO_RUN));
    // Now the other direction: auto-run switched on over a held backward key clears it, and the
    // reading is a plain 1 instead of 1 - 1.
    Down(CONTROL_WALK_BACKWARD);
    Down(CONTROL_AUTO_RUN);
    EXPECT_FALSE(input.State(STATE_BACKWARD));
    EXPECT_FLOAT_NEAR(1.0f, Read().vector.y);

    uint32_t requests = 0;
    // An id outside the handled set is refused by both calls. The null poll function is not
    // reached, as the release returns first.
    EXPECT_FALSE(input.ControlDown(42, now, true, &requests));
    EXPECT_FALSE(input.ControlUp(42, nullptr));
}

TEST_F(InputFixture, BothMouseButtonsRunForwardAndStopAutoRun) {
    Down(CONTROL_AUTO_RUN);
    // One button alone neither runs nor stops auto-run.
    EXPECT_FALSE(input.MouseButtons(MOUSE_LEFT));
    EXPECT_TRUE(input.State(STATE_AUTO_RUN));
    EXPECT_TRUE(input.MouseButtons(MOUSE_LEFT | MOUSE_RIGHT));
    EXPECT_FALSE(input.State(STATE_AUTO_RUN));
    EXPECT_FLOAT_NEAR(1.0f, Read().vector.y);
    EXPECT_TRUE(input.HasInput({0, 0}));
    // Auto-run was cleared and not just suspended, so letting go of the buttons leaves the input
    // idle.
    input.MouseButtons(0);
    EXPECT_FALSE(input.HasInput({0, 0}));
    // There is no dead zone: a deflection of 0.1 already counts.
    EXPECT_TRUE(input.HasInput({0.1f, 0}));
}

TEST_F(InputFixture, DoubleTapRequestsOneEvadeInsideTheWindow) {
    // Opens a window at 1000. The press at 1150 lies inside it and uses it up, so the one at 1200
    // opens a new window instead of a second evade.
    EXPECT_EQ(0u, Down(CONTROL_STRAFE_LEFT, true) & REQUEST_EVADE);
    now += 150;
    EXPECT_EQ(uint32_t(REQUEST_EVADE), Down(CONTROL_STRAFE_LEFT, true) & REQUEST_EVADE);
    now += 50;
    EXPECT_EQ(0u, Down(CONTROL_STRAFE_LEFT, true) & REQUEST_EVADE) << "a third press starts a new window";

    now += 250;
    // This press at 1450 comes 250 ms after the last and opens a fresh window; the next, at 1700,
    // misses that one as well.
    Down(CONTROL_STRAFE_LEFT, true);
    now += 250;
    EXPECT_EQ(0u, Down(CONTROL_STRAFE_LEFT, true) & REQUEST_EVADE) << "outside the window";

    now += 1000;
    Down(CONTROL_STRAFE_LEFT, true);
    now += 50;
    // Starting a tap for right wipes the one for left, so left at 100 ms after its first press
    // finds nothing pending.
    Down(CONTROL_STRAFE_RIGHT, true);  // another code cancels the first tap
    now += 50;
    EXPECT_EQ(0u, Down(CONTROL_STRAFE_LEFT, true) & REQUEST_EVADE);

    now += 1000;
    Down(CONTROL_WALK_FORWARD, false);
    now += 50;
    EXPECT_EQ(0u, Down(CONTROL_WALK_FORWARD, false) & REQUEST_EVADE) << "preference clear";
}

// In the clock's first moments: a press at 0 still opens a window, a third
// press opens a new one, and another control's press closes every window.
TEST_F(InputFixture, DoubleTapsRightAfterTheClockStarts) {
    // The press at 0 is stored as 1 and still pairs with the one at 1. At 120, left fails because
    // right's press at 100 cleared all pending taps.
    const struct {
        uint32_t at;
        uint32_t control;
        bool evade;
    } presses[] = {
        {0, CONTROL_STRAFE_LEFT, false},    {1, CONTROL_STRAFE_LEFT, true},
        {50, CONTROL_STRAFE_LEFT, false},   {60, CONTROL_STRAFE_LEFT, true},
        {100, CONTROL_STRAFE_RIGHT, false}, {120, CONTROL_STRAFE_LEFT, false},
    };
    for (const auto& p : presses) {
        now = p.at;
        EXPECT_EQ(p.evade ? uint32_t(REQUEST_EVADE) : 0u, Down(p.control, true) & REQUEST_EVADE) << p.at;
    }
}

TEST_F(InputFixture, MoveUpRequestsAJumpAndWalkFlipNeedsFreeMouse) {
    EXPECT_EQ(uint32_t(REQUEST_JUMP), Down(CONTROL_MOVE_UP));
    uint32_t requests = 0;
    EXPECT_TRUE(input.ButtonDown(BUTTON_MOVE_UP, &requests));
    EXPECT_EQ(uint32_t(REQUEST_JUMP), requests);
    // The refused button also sets requests to 0, though nothing below reads that value.
    EXPECT_FALSE(input.ButtonDown(134, &requests));
    EXPECT_EQ(uint32_t(REQUEST_WALK_FLIP), Down(CONTROL_WALK_FLIP));
    // Bit 2 is neither MOUSE_LEFT nor MOUSE_RIGHT but belongs to MOUSE_ANY, which is enough to
    // hold back the flip.
    input.MouseButtons(2);
    EXPECT_EQ(0u, Down(CONTROL_WALK_FLIP));
}

TEST_F(InputFixture, StickWalksBelowTheThreshold) {
    InputEnv env;
    env.gamepadCamera = true;
    const struct {
        float stick;
        bool walk;
    } cases[] = {{0.6f, true}, {0.7f, true}, {0.75f, false}, {1.0f, false}};
    // Squared deflections are compared with 0.49: 0.6 gives 0.36 and walks, 0.75 gives 0.5625 and
    // runs. The vector keeps the stick's own value either way.
    for (const auto& c : cases) {
        env.leftStick = {0, c.stick};
        InputReading r = Read(env);
        EXPECT_EQ(c.walk, r.walk) << c.stick;
        EXPECT_FLOAT_NEAR(c.stick, r.vector.y);
    }
    // A deflection whose squares add up to 0.49 exactly (in floats) runs.
    env.leftStick = {0.001f, 0.699999273f};
    EXPECT_FALSE(Read(env).walk);
    // Without the gamepad camera the deflection no longer matters and only the walk control
    // decides.
    env.gamepadCamera = false;
    env.leftStick = {0, 0.6f};
    EXPECT_FALSE(Read(env).walk);
    Down(CONTROL_MOVE_DOWN_WALK);
    EXPECT_TRUE(Read(env).walk);
}

TEST_F(InputFixture, WaterGivesVerticalInputAndNeverWalks) {
    InputEnv env;
    env.stateGroup = STATE_GROUP_UNDER_WATER;
    Down(CONTROL_MOVE_DOWN_WALK);
    InputReading r = Read(env);
    // The same control that means walk on land means down here, so it fills z and leaves the flag
    // false.
    EXPECT_FALSE(r.walk);
    EXPECT_FLOAT_NEAR(1.0f, r.vector.z);
    // Up replaces down instead of adding to it, hence -1 and not 0.
    Down(CONTROL_MOVE_UP);
    EXPECT_FLOAT_NEAR(-1.0f, Read(env).vector.z);
}

TEST_F(InputFixture, TurningRampsUpWhileMovingOnly) {
    Down(CONTROL_TURN_LEFT);
    InputReading r = Read({}, 0.3f);
    EXPECT_FLOAT_NEAR(1.0f, r.turn) << "in place: full rate";
    // The infinite turn time marks a turn begun in place, which would carry the full rate into
    // walking. Reset clears it so that the ramp below starts at 0.
    EXPECT_TRUE(std::isinf(input.TurnTime()));
    input.Reset();
    physicallyHeld.clear();

    Down(CONTROL_TURN_LEFT);
    Down(CONTROL_WALK_FORWARD);
    // With steps of 0.3 s the readings see turn times of 0, 0.3, 0.6, 0.9 and 1.2.
    const float expected[] = {0.425f, 0.425f, 0.565f, 0.752f, 1.0f};
    for (float e : expected)
        EXPECT_FLOAT_NEAR(e, Read({}, 0.3f).turn);

    Up(CONTROL_TURN_LEFT);
    // The ramp restarts on a reading with no turn, not on the release itself, so this call is
    // needed before the check.
    Read();
    EXPECT_FLOAT_NEAR(0.0f, input.TurnTime());

    InputEnv moving;
    moving.agentAtRest = false;
    input.Reset();
    Down(CONTROL_TURN_RIGHT);
    // The turn key alone is ignored while the agent still moves without movement input.
    EXPECT_FLOAT_NEAR(0.0f, Read(moving).turn) << "no input and a moving agent";
}

// Keys and sticks add up and are cut to one; a stick pulled back takes
// away from a held key.
TEST_F(InputFixture, KeysAndSticksAddUpToAtMostOne) {
    InputEnv env;
    env.firstPerson = true;
    Down(CONTROL_WALK_FORWARD);
    Down(CONTROL_STRAFE_RIGHT);
    Down(CONTROL_TURN_LEFT);
    // Each sum passes 1 before the cut: forward and lateral are 1 + 0.5, and turn is 1 - (-0.5).
    env.leftStick = {0.5f, 0.5f};
    env.rightStick = {-0.5f, 0};
    InputReading r = Read(env);
    EXPECT_FLOAT_NEAR(0.5f, r.vector.x);  // 1 after the cut, times sin 30
    EXPECT_FLOAT_NEAR(0.8660254f, r.vector.y);
    EXPECT_FLOAT_NEAR(0.425f, r.turn);  // 1 after the cut, at the ramp's start
    input.Reset();
    physicallyHeld.clear();
    Down(CONTROL_WALK_FORWARD);
    env = {};
    env.leftStick = {0, -0.5f};
    // 1 - 0.5, with no diagonal factor because lateral is 0.
    EXPECT_FLOAT_NEAR(0.5f, Read(env).vector.y);
}

// The turn scales with the rotation rate, ramps up at 0.5, 0.75 and 1 s of
// turning while moving, and a moving agent with input turns too.
TEST_F(InputFixture, TurnRateAndRampSteps) {
    InputEnv fast;
    fast.maxRotationRate = 2.0f * 2.0943952f;
    Down(CONTROL_TURN_LEFT);
    // In place there is no ramp, so the factor of 2 shows unchanged and is not cut back to 1.
    EXPECT_FLOAT_NEAR(2.0f, Read(fast).turn);
    input.Reset();
    physicallyHeld.clear();

    InputEnv moving;
    moving.agentAtRest = false;
    Down(CONTROL_TURN_LEFT);
    Down(CONTROL_WALK_FORWARD);
    // Steps of 0.25 s land exactly on 0.5, 0.75 and 1, so this also pins that each threshold
    // already belongs to the faster step.
    const float expected[] = {0.425f, 0.425f, 0.565f, 0.752f, 1.0f};
    for (float e : expected)
        EXPECT_FLOAT_NEAR(e, Read(moving, 0.25f).turn);
}

TEST_F(InputFixture, TurnKeysStrafeInDuelingAndRightMouse) {
    Down(CONTROL_TURN_RIGHT);
    InputEnv env;
    env.duelingCamera = true;
    InputReading r = Read(env);
    EXPECT_FLOAT_NEAR(1.0f, r.vector.x);
    EXPECT_FLOAT_NEAR(0.0f, r.turn);

    // Holding the right button has the same effect as the dueling camera, until free look gives
    // the key back to turning.
    input.MouseButtons(MOUSE_RIGHT);
    env.duelingCamera = false;
    EXPECT_FLOAT_NEAR(1.0f, Read(env).vector.x);
    env.freeLooking = true;
    r = Read(env);
    EXPECT_FLOAT_NEAR(0.0f, r.vector.x);
    EXPECT_FLOAT_NEAR(-1.0f, r.turn);
}

TEST_F(InputFixture, StrafeAroundALostTargetContinuesUntilTheKeyChanges) {
    for (const uint32_t key : {CONTROL_TURN_LEFT, CONTROL_TURN_RIGHT}) {
        const float side = key == CONTROL_TURN_LEFT ? -1.0f : 1.0f;
        input.Reset();
        physicallyHeld.clear();
        Down(key);
        InputEnv env;
        env.cameraDueling = true;
        env.duelingCamera = true;
        env.hasTarget = true;
        // The turn key strafes under the dueling camera, and the reading also notes its direction
        // because a target exists.
        EXPECT_FLOAT_NEAR(side, Read(env).vector.x);
        EXPECT_FLOAT_NEAR(side, input.RememberedStrafe());

        // The target is lost: the dueling camera goes off but the strafe stays.
        env.hasTarget = false;
        env.duelingCamera = false;
        InputReading r = Read(env);
        // With that camera off the key no longer strafes by itself; this value comes from the
        // remembered direction, which still matches the key.
        EXPECT_FLOAT_NEAR(side, r.vector.x);

        Up(key);
        // The released key reads 0, which differs from the remembered side, so the memory is
        // dropped.
        EXPECT_FLOAT_NEAR(0.0f, Read(env).vector.x);
        EXPECT_FLOAT_NEAR(0.0f, input.RememberedStrafe());
    }
}

// A strafe key of its own ends the remembered strafe, though the turn key
// that made it is still held.
TEST_F(InputFixture, AStrafeKeyEndsTheRememberedStrafe) {
    Down(CONTROL_TURN_LEFT);
    InputEnv env;
    env.cameraDueling = true;
    env.duelingCamera = true;
    env.hasTarget = true;
    Read(env);
    env.hasTarget = false;
    env.duelingCamera = false;
    Down(CONTROL_STRAFE_RIGHT);
    // Lateral input of its own wins and clears the memory. Releasing it later brings nothing back,
    // though the turn key is still down.
    EXPECT_FLOAT_NEAR(1.0f, Read(env).vector.x);
    EXPECT_FLOAT_NEAR(0.0f, input.RememberedStrafe());
    Up(CONTROL_STRAFE_RIGHT);
    EXPECT_FLOAT_NEAR(0.0f, Read(env).vector.x);
}

TEST_F(InputFixture, ChasingRunsForward) {
    // Backward would read as -1; chasing overrides the held key.
    Down(CONTROL_WALK_BACKWARD);
    InputEnv env;
    env.chasing = true;
    InputReading r = Read(env);
    EXPECT_FLOAT_NEAR(1.0f, r.vector.y);
    EXPECT_FLOAT_NEAR(0.0f, r.vector.x);
}

}  // namespace
