/*
 * Drives the camera controllers against a fake host and checks what they leave in the shared
 * camera: targets, limits, flags and the controller in charge. A typical test selects a mode,
 * feeds input through the world view or sets host fields directly, steps time, and compares camera
 * fields with values worked out by hand. Selecting a mode also selects the controller, so a
 * controller pointer taken from the manager belongs to the mode in force at that moment. The debug
 * modes additionally read global key bits and a speed factor, and exchange values with the camera
 * settings object in both directions. The stick helpers and the debug print are called directly,
 * with no frame in between.
 */
#include "Game/Char/CharTestSupport.h"
#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>

using namespace WvTest;
using namespace WorldViewInt::Camera;

namespace {

// Fixture for the tests that need a world view: one fake agent is the viewpoint, and the camera
// starts with no flags and no debug keys held.
class CameraControlsTest : public CWorldViewTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the steps below use the host, the world view and
        // the camera.
        CWorldViewTest::SetUp();
        host.viewpoint = agent.Av();
        UseGame();
        // Several tests compare the flag word as a whole or by mask, so it has to start from a
        // known value.
        Camera().m_flags = 0;
        // The key bits and the speed factor are globals that outlive a test. They are reset here
        // and again in TearDown, so neither a test before this one nor one after it sees held keys
        // or a changed speed.
        s_debugMoveKeys = 0;
        s_debugSpeedFactor = 1.0f;
    }
    void TearDown() override {
        s_debugMoveKeys = 0;
        s_debugSpeedFactor = 1.0f;
        CWorldViewTest::TearDown();
    }
    // Passing 0 for the second argument switches the mode off again, which tests use to see what a
    // controller gives back on leaving.
    void Mode(uint32_t mode, uint32_t on = 1) { WorldView()->SetCameraMode(mode, on); }
    // Steps the manager directly rather than through the world view. Both intervals get the same
    // value, so the result does not depend on which of the two clocks the settings select.
    void Frames(uint32_t count, float dt) {
        for (uint32_t i = 0; i < count; ++i)
            Manager()->Advance(dt, dt);
    }
    // The host hands out this agent's view as the viewpoint, so tests move the agent to move what
    // the camera looks at.
    CFakeAgent agent;
};

TEST_F(CameraControlsTest, KeyWalkSwingsBehindOnlyAfterAQuarterSecondWithoutInput) {
    Mode(CAMERA_MODE_KEY_WALK);
    ASSERT_STREQ("CControlKeyWalk", Manager()->GetController()->GetName());
    // A heading along +Y is a yaw of a quarter turn, the 1.5707964 expected once the camera swings
    // behind.
    host.heading = Vec3{0, 1, 0};
    const float delta[2] = {0.0f, 0.0f};
    WorldView()->MouseMove(0, delta);
    // The camera's own idle time is put far beyond a quarter second. The yaw still holds for 13
    // frames, so this field alone does not release the swing; the wait counts from the mouse move
    // above.
    Camera().m_secondsSinceInput = 1.0f;
    // The check comes before the frame's own time: 13 frames leave 0.24 s
    // at their last check.
    Frames(13, 0.02f);
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_yawTarget);
    // The check in the 14th frame sees 13 * 0.02 = 0.26 s, the first value past 0.25.
    Frames(1, 0.02f);
    EXPECT_NEAR(1.5707964f, Camera().m_yawTarget, 1e-6f);
    // The manual-heading flag holds the camera.
    Camera().m_yawTarget = 0.0f;
    // The idle wait is already over here, so without the flag this frame would turn the target
    // back to 1.5707964.
    WorldView()->SetCameraManualHeading(1);
    EXPECT_EQ(1u, WorldView()->IsCameraHeadingManual());
    Frames(1, 0.02f);
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_yawTarget);
}

TEST_F(CameraControlsTest, MouseWalkIgnoresMouseAndWheel) {
    Mode(CAMERA_MODE_MOUSE_WALK);
    const float yaw = Camera().m_yawTarget;
    const float distance = Camera().m_distanceTarget;
    // The deltas are large, so a mode that did react would move the targets well beyond the
    // comparison's tolerance.
    const float delta[2] = {100.0f, 100.0f};
    WorldView()->MouseMove(1, delta);
    WorldView()->MouseWheel(2);
    EXPECT_FLOAT_NEAR(yaw, Camera().m_yawTarget);
    EXPECT_FLOAT_NEAR(distance, Camera().m_distanceTarget);
}

// The distance is interpolated over the pitch and clamped at both ends: 145 from pitch 0 upwards,
// 300 from -0.27925268 (16 degrees down) downwards. Halfway, at 8 degrees, it is 145 + 155 / 2 =
// 222.5.
TEST_F(CameraControlsTest, StickPitchMovesTheDistanceWithThePitch) {
    const struct {
        float pitch;
        float distance;
    } table[] = {{0.1f, 145.0f}, {0.0f, 145.0f}, {-0.13962634f, 222.5f}, {-0.27925268f, 300.0f}, {-0.5f, 300.0f}};
    // The deflection is not zero, so the function does its work, yet it is too small to shift the
    // pitch that each row sets.
    host.stick = Vec2{0.0f, 1e-12f};
    for (const auto& row : table) {
        Camera().m_pitchTarget = row.pitch;
        StickPitch(&Camera(), 1.0f, 1);
        EXPECT_NEAR(row.distance, Camera().m_distanceTarget, 1e-3f) << row.pitch;
        // The current distance is set along with its target, so there is no easing between the
        // two.
        EXPECT_FLOAT_NEAR(Camera().m_distanceTarget, Camera().m_distance);
    }
    // Without deflection (and without first person) nothing moves.
    host.stick = Vec2{0, 0};
    // 111 lies outside the 145 to 300 range, so any recomputation from the pitch would show.
    Camera().m_distanceTarget = 111.0f;
    StickPitch(&Camera(), 1.0f, 1);
    EXPECT_FLOAT_NEAR(111.0f, Camera().m_distanceTarget);
}

// The full rate is a quarter turn per second, scaled by the squared deflection with its sign kept:
// half deflection for one second gives 0.25 * 1.5707964 = 0.3927. A push to positive x lowers the
// yaw.
TEST_F(CameraControlsTest, StickYawTurnsWithTheSquareOfTheDeflection) {
    Camera().m_yaw = 0.0f;
    host.stick = Vec2{0.5f, 0.0f};
    StickYaw(&Camera(), 1.0f);
    EXPECT_NEAR(-1.5707964f * 0.25f, Camera().m_yaw, 1e-6f);
    host.stick = Vec2{-1.0f, 0.0f};
    StickYaw(&Camera(), 1.0f);
    // The second call adds to the first: -0.3927 + 1.5708 = 1.1781. It reads the target where the
    // first check read the current yaw, so both fields have to move together.
    EXPECT_NEAR(-1.5707964f * 0.25f + 1.5707964f, Camera().m_yawTarget, 1e-6f);
}

// The follow rate falls with the angle between the view and the movement, and reaches zero before
// the movement points straight back. That keeps the camera from whipping round when the player
// runs towards it.
TEST_F(CameraControlsTest, GamepadDoesNotFollowAMoveStraightBehind) {
    Mode(CAMERA_MODE_GAMEPAD);
    ASSERT_STREQ("CControlGamepad", Manager()->GetController()->GetName());
    Camera().m_yaw = Camera().m_yawTarget = 0.0f;
    // With yaw 0 this movement is 180 degrees off the view, beyond the 170 degrees (2.9670596)
    // where the rate ends.
    host.moveVector = Vec3{-1, 0, 0};
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_rate);
    host.moveVector = Vec3{0, 1, 0};
    Frames(1, 0.1f);
    // Sideways is 90 degrees off: 2 * (1 - 90 / 170) = 0.941.
    EXPECT_NEAR(2.0f * (1.0f - 1.5707964f / 2.9670596f), Camera().m_rate, 1e-5f);
    // Recentring is busy for its time and makes the heading manual.
    EXPECT_EQ(1u, WorldView()->CameraCommand(129));
    EXPECT_EQ(1u, WorldView()->IsCameraHeadingManual());
    // Half a second is enough for the recentring to finish, after which the heading is no longer
    // reported as manual.
    Frames(5, 0.1f);
    EXPECT_EQ(0u, WorldView()->IsCameraHeadingManual());
}

// Entering the mode saves the flags and the pitch and replaces the flags; leaving puts both back.
// Progress blends from the values at entry to a distance of 1000 and a pitch straight down.
TEST_F(CameraControlsTest, MapTransitionZoomsOutAndGivesTheFlagsBack) {
    Camera().m_flags = CAMERA_FLAG_COLLIDE_KEEP | CAMERA_FLAG_SWEEP;
    Camera().m_distance = 300.0f;
    Camera().m_pitch = -0.5f;
    Mode(CAMERA_MODE_MAP_TRANSITION);
    EXPECT_EQ(CAMERA_FLAG_NO_AUTO_HEADING, Camera().m_flags);
    EXPECT_EQ(1u, WorldView()->SetCameraProgress(0.5f));
    // Halfway from 300 to 1000 is 650. Target and current distance are both checked, because
    // progress places the camera directly instead of easing it.
    EXPECT_FLOAT_NEAR(650.0f, Camera().m_distanceTarget);
    EXPECT_FLOAT_NEAR(650.0f, Camera().m_distance);
    // Halfway from -0.5 to -1.5707964 is about -1.0354.
    EXPECT_NEAR(-0.5f + (-1.5707964f + 0.5f) * 0.5f, Camera().m_pitchTarget, 1e-5f);
    Mode(CAMERA_MODE_MAP_TRANSITION, 0);
    EXPECT_EQ(CAMERA_FLAG_COLLIDE_KEEP | CAMERA_FLAG_SWEEP, Camera().m_flags);
    EXPECT_FLOAT_NEAR(-0.5f, Camera().m_pitchTarget);
}

// The distance is saved when a token is first set while none is active, and restored when the
// token goes back to 0. A change of token in between must not save again, or the close-up distance
// would become the one restored.
TEST_F(CameraControlsTest, PaperdollFocusTokenKeepsTheFirstSavedDistance) {
    Mode(CAMERA_MODE_PAPERDOLL);
    ASSERT_STREQ("CControlPaperdoll", Manager()->GetController()->GetName());
    EXPECT_FLOAT_NEAR(85.0f, Camera().m_distanceTarget);
    EXPECT_EQ(0u, Camera().m_flags & CAMERA_FLAG_SWEEP);
    WorldView()->SetCameraFocusToken(7, 0);
    EXPECT_FLOAT_NEAR(60.0f, Camera().m_distanceTarget);
    // If token 9 saved the distance anew, clearing it would give 70 instead of 85.
    Camera().m_distanceTarget = 70.0f;
    WorldView()->SetCameraFocusToken(9, 1);
    WorldView()->SetCameraFocusToken(0, 0);
    EXPECT_FLOAT_NEAR(85.0f, Camera().m_distanceTarget);
    // Clearing with no token active has nothing to restore and must leave the distance alone.
    WorldView()->SetCameraFocusToken(0, 0);
    EXPECT_FLOAT_NEAR(85.0f, Camera().m_distanceTarget);
}

// Steps the whole world view instead of just the manager, so that the default range has its chance
// to overwrite a mode's own limits during the frame.
TEST_F(CameraControlsTest, ModesWithLimitsOfTheirOwnKeepThemThroughTheFrame) {
    const struct {
        uint32_t mode;
        float minimum;
        float maximum;
    } table[] = {{CAMERA_MODE_PAPERDOLL, 30.0f, 150.0f}, {CAMERA_MODE_DEAD, 150.0f, 700.0f},
                 {CAMERA_MODE_DOWNED, 128.0f, 128.0f}};
    for (const auto& row : table) {
        Mode(row.mode);
        WorldView()->Advance(0.1f, 0.1f);
        EXPECT_FLOAT_NEAR(row.minimum, Camera().m_distanceMin) << row.mode;
        EXPECT_FLOAT_NEAR(row.maximum, Camera().m_distanceMax) << row.mode;
        // Each mode is left before the next row, so one mode's limits cannot pass for another's.
        Mode(row.mode, 0);
    }
    // The default mode follows the settings object's range.
    const Vec2 range{100.0f, 200.0f};
    CameraSettings()->SetDistanceRange(&range);
    WorldView()->Advance(0.1f, 0.1f);
    EXPECT_FLOAT_NEAR(200.0f, Camera().m_distanceMax);
    Mode(CAMERA_MODE_MAP_TRANSITION);
    WorldView()->SetCameraProgress(1.0f);
    WorldView()->Advance(0.1f, 0.1f);
    // The default range now ends at 200, so a target of 1000 after the frame shows that this mode
    // is not clamped to it.
    EXPECT_FLOAT_NEAR(1000.0f, Camera().m_distanceTarget);
}

// The focus is 25 units off the agent along z, but its z is capped at -25: an agent at 500 gives
// -25, one at -1000 gives -1025.
TEST_F(CameraControlsTest, DownedFocusNeverRisesAboveMinus25) {
    agent.position = Vec3{0, 0, 500.0f};
    Mode(CAMERA_MODE_DOWNED);
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(-25.0f, Camera().m_focusTarget.z);
    agent.position = Vec3{0, 0, -1000.0f};
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(-1025.0f, Camera().m_focusTarget.z);
    EXPECT_FLOAT_NEAR(128.0f, Camera().m_distanceMax);
    Mode(CAMERA_MODE_DOWNED, 0);
    // Leaving the mode must undo both the fixed distance of 128 and the roll, or the next mode
    // would inherit them.
    EXPECT_FLOAT_NEAR(450.0f, Camera().m_distanceMax);
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_rollTarget);
}

TEST_F(CameraControlsTest, DeadCameraOrbitsUntilInputAndAgainAfterFiveSeconds) {
    Mode(CAMERA_MODE_DEAD);
    auto* dead = static_cast<CControlDead*>(Manager()->GetController());
    const float yaw = Camera().m_yawTarget;
    Frames(1, 1.0f);
    // The orbit runs at 0.04 radians a second. The absolute value leaves the direction of turning
    // open.
    EXPECT_NEAR(0.04f, std::fabs(Camera().m_yawTarget - yaw), 1e-5f);
    // Wheel input resets the idle time, which stops the orbit until five seconds have passed
    // without input.
    WorldView()->MouseWheel(1);
    EXPECT_FLOAT_NEAR(0.0f, dead->GetIdleTime());
    const float held = Camera().m_yawTarget;
    Frames(4, 1.0f);
    EXPECT_FLOAT_NEAR(held, Camera().m_yawTarget);
    // Four idle seconds have gone by; these two frames carry the count past five, so the orbit
    // resumes.
    Frames(2, 1.0f);
    EXPECT_NE(held, Camera().m_yawTarget);
}

// The yaw window opens to fit the angle to the opponent but is capped at 20 degrees (0.34906584),
// so the 30 degrees here do not fit. The opponent is set before the mode starts.
TEST_F(CameraControlsTest, DuelingYawWindowNeverExceedsTheCap) {
    CFakeAgent opponent;
    opponent.position = Vec3{100, 0, 0};
    Manager()->SetDuelingAgent(opponent.Av());
    Camera().m_yaw = 0.52359879f;  // 30 degrees off
    Camera().m_pitch = 0.0f;
    Mode(CAMERA_MODE_DUELING);
    auto* dueling = static_cast<CControlDueling*>(Manager()->GetController());
    EXPECT_NEAR(0.34906584f, dueling->GetYawHardWindow(), 1e-6f);
    EXPECT_EQ(1u, WorldView()->CameraCommand(129));
    // The opponent lies along +X, so facing it means yaw 0; the command closes the 30 degrees at
    // once.
    EXPECT_NEAR(0.0f, Camera().m_yaw, 1e-6f);
}

TEST_F(CameraControlsTest, DebugKeysNeedTheDebugModeAndSetTheirBits) {
    // Starting from 9 shows that the handler writes 0 itself for a key it does not take.
    uint32_t handled = 9;
    WorldView()->KeyDown('W', &handled);
    EXPECT_EQ(0u, handled);
    EXPECT_EQ(0u, s_debugMoveKeys);
    Mode(CAMERA_MODE_DEBUG);
    // Codes 0 and 21 set the Alt and Space bits but are reported as not handled, unlike the
    // movement letters.
    WorldView()->KeyDown(0, &handled);
    EXPECT_EQ(0u, handled);
    WorldView()->KeyDown(21, &handled);
    EXPECT_EQ(0u, handled);
    EXPECT_EQ(DEBUG_KEY_ALT | DEBUG_KEY_SPACE, s_debugMoveKeys);
    WorldView()->KeyDown('D', &handled);
    WorldView()->KeyDown('A', &handled);
    EXPECT_EQ(1u, handled);
    // A pressed after D takes over: the two bits exclude each other, so the last key pressed wins.
    EXPECT_EQ(DEBUG_KEY_A, s_debugMoveKeys & (DEBUG_KEY_A | DEBUG_KEY_D));
    for (int i = 0; i < 3; ++i)
        WorldView()->KeyDown(7, &handled);
    // Each press multiplies the factor by 1.3, and 1.3 cubed is 2.197.
    EXPECT_NEAR(2.197f, s_debugSpeedFactor, 1e-5f);
    // Digits pick presets and nothing else.
    const float pitch = Camera().m_pitchTarget;
    WorldView()->KeyDown('2', &handled);
    EXPECT_EQ(1u, CameraSettings()->GetPreset());
    EXPECT_FLOAT_NEAR(pitch, Camera().m_pitchTarget);
    WorldView()->KeyDown('1', &handled);
    // K and V pick the debug camera.
    WorldView()->KeyDown('K', &handled);
    EXPECT_STREQ("CControlDebugTracking", Manager()->GetController()->GetName());
    WorldView()->KeyDown('V', &handled);
    EXPECT_STREQ("CControlDebugTravel", Manager()->GetController()->GetName());
    WorldView()->KeyDown('V', &handled);
    EXPECT_STREQ("CControlDebugScenic", Manager()->GetController()->GetName());
    WorldView()->KeyDown('U', &handled);
    EXPECT_FALSE(host.inputEnabled);
    EXPECT_FALSE(host.cursorShown);
    WorldView()->KeyDown('U', &handled);
    EXPECT_TRUE(host.inputEnabled);
    EXPECT_TRUE(host.cursorShown);
    WorldView()->KeyDown('M', &handled);
    EXPECT_EQ(0u, handled);
}

// Each movement key sets its bit and clears its pair's; the keys of the
// table but Alt and Space are handled.
TEST_F(CameraControlsTest, DebugKeysSetTheirBitClearTheirPairAndToggleTheTweaker) {
    Mode(CAMERA_MODE_DEBUG);
    const struct {
        uint32_t code, bit, opposite;
    } keys[] = {{'W', DEBUG_KEY_W, DEBUG_KEY_S}, {'S', DEBUG_KEY_S, DEBUG_KEY_W}, {'A', DEBUG_KEY_A, DEBUG_KEY_D},
                {'D', DEBUG_KEY_D, DEBUG_KEY_A}, {'R', DEBUG_KEY_R, DEBUG_KEY_F}, {'F', DEBUG_KEY_F, DEBUG_KEY_R},
                {'Q', DEBUG_KEY_Q, DEBUG_KEY_E}, {'E', DEBUG_KEY_E, DEBUG_KEY_Q}, {'Z', DEBUG_KEY_Z, DEBUG_KEY_X},
                {'X', DEBUG_KEY_X, DEBUG_KEY_Z}};
    uint32_t handled = 0;
    // Alt sets its bit alone.
    WorldView()->KeyDown(0, &handled);
    EXPECT_EQ(DEBUG_KEY_ALT, s_debugMoveKeys);
    for (const auto& key : keys) {
        // Starting with all bits set shows that a key clears its opposite and nothing else: W
        // leaves all bits but S. Starting from 0 below shows that it sets just its own bit.
        s_debugMoveKeys = ~0u;
        handled = 0;
        WorldView()->KeyDown(key.code, &handled);
        EXPECT_EQ(1u, handled) << static_cast<char>(key.code);
        EXPECT_EQ(~key.opposite, s_debugMoveKeys) << static_cast<char>(key.code);
        s_debugMoveKeys = 0;
        WorldView()->KeyDown(key.code, &handled);
        EXPECT_EQ(key.bit, s_debugMoveKeys) << static_cast<char>(key.code);
    }
    s_debugMoveKeys = 0;

    // Ctrl and C flip the tweaker's flags and back; equals slows the cameras.
    for (uint32_t code : {1u, static_cast<uint32_t>('C')}) {
        // Reads the flag that belongs to the code in hand: 1 flips whether the wheel changes the
        // field of view, C flips debug collision.
        const auto flag = [code] {
            return code == 1 ? CameraSettings()->GetWheelChangesFov() : CameraSettings()->GetDebugCollision();
        };
        const auto before = flag();
        handled = 0;
        WorldView()->KeyDown(code, &handled);
        EXPECT_EQ(1u, handled) << code;
        EXPECT_NE(before, flag()) << code;
        WorldView()->KeyDown(code, &handled);
        EXPECT_EQ(before, flag()) << code;
    }
    handled = 0;
    WorldView()->KeyDown(8, &handled);
    EXPECT_EQ(1u, handled);
    // One press divides the factor by 1.3, giving about 0.769, the inverse of the speed-up key.
    EXPECT_NEAR(1.0f / 1.3f, s_debugSpeedFactor, 1e-6f);
    handled = 0;
    WorldView()->KeyDown('3', &handled);
    EXPECT_EQ(1u, handled);
    EXPECT_EQ(2u, CameraSettings()->GetPreset());
    // A preset and the collision toggle touch nothing else.
    const auto collision = CameraSettings()->GetDebugCollision();
    WorldView()->KeyDown('3', &handled);
    EXPECT_EQ(collision, CameraSettings()->GetDebugCollision());
    const int32_t type = CameraSettings()->GetDebugControllerType();
    WorldView()->KeyDown('C', &handled);
    EXPECT_EQ(type, CameraSettings()->GetDebugControllerType());
    // The second press puts the collision flag back as it was before the toggle above.
    WorldView()->KeyDown('C', &handled);
    WorldView()->KeyDown('1', &handled);
    EXPECT_EQ(0u, CameraSettings()->GetPreset());

    // K goes from tracking to travel as well.
    CameraSettings()->SetDebugControllerType(1);
    WorldView()->KeyDown('K', &handled);
    EXPECT_STREQ("CControlDebugTravel", Manager()->GetController()->GetName());
    // V leaves the UI's input alone.
    WorldView()->KeyDown('V', &handled);
    EXPECT_STREQ("CControlDebugScenic", Manager()->GetController()->GetName());
    EXPECT_TRUE(host.inputEnabled);

    // U shows or hides the cursor only when it is not so already.
    host.cursorShown = false;
    host.calls.clear();
    s_debugMoveKeys = 0;
    WorldView()->KeyDown('U', &handled);
    EXPECT_FALSE(host.inputEnabled);
    EXPECT_EQ(0u, s_debugMoveKeys);
    EXPECT_FALSE(host.Called("ShowCursor 0"));
    host.cursorShown = true;
    WorldView()->KeyDown('U', &handled);
    EXPECT_TRUE(host.inputEnabled);
    EXPECT_FALSE(host.Called("ShowCursor 1"));
}

TEST_F(CameraControlsTest, TravelCameraSpeedsUpToItsCapAndSlowsDown) {
    Mode(CAMERA_MODE_DEBUG);
    auto* travel = static_cast<CControlDebugTravel*>(Manager()->GetController());
    ASSERT_STREQ("CControlDebugTravel", travel->GetName());
    EXPECT_TRUE(Camera().m_recording);
    s_debugMoveKeys = DEBUG_KEY_W;
    // The speed reaches its cap in the 66th frame, so 6.5 seconds must still be below it and one
    // more frame must land exactly on 5000.
    Frames(65, 0.1f);
    EXPECT_LT(travel->GetSpeed(), 5000.0f);
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(5000.0f, travel->GetSpeed());
    s_debugMoveKeys = 0;
    // Two seconds without a key bring the speed down to its floor of 50, not to 0.
    Frames(20, 0.1f);
    EXPECT_FLOAT_NEAR(50.0f, travel->GetSpeed());
    Mode(CAMERA_MODE_DEBUG, 0);
    EXPECT_FALSE(Camera().m_recording);
    EXPECT_EQ(0x23u, Camera().m_flags & 0x2F);
}

TEST_F(CameraControlsTest, ScenicYawStillToTurnIsCut) {
    CameraSettings()->SetDebugControllerType(0);
    Mode(CAMERA_MODE_DEBUG);
    auto* scenic = static_cast<CControlDebugScenic*>(Manager()->GetController());
    ASSERT_STREQ("CControlDebugScenic", scenic->GetName());
    s_debugMoveKeys = DEBUG_KEY_Q;
    // The huge factor asks for far more turning than the camera will store, so the amount left is
    // cut to 3.1394982, just short of half a turn.
    s_debugSpeedFactor = 1.0e6f;
    // One millisecond turns a thousandth of what is left to turn.
    Manager()->Advance(0.001f, 0.001f);
    EXPECT_NEAR(3.1394982f * 0.999f, scenic->GetYawToTurn(), 1e-4f);
    s_debugMoveKeys = DEBUG_KEY_ALT;
    // A step of zero time lets the controller see the Alt bit without moving anything.
    Manager()->Advance(0.0f, 0.0f);
    Mode(CAMERA_MODE_DEBUG, 0);
    EXPECT_TRUE(host.Called("MapModule 21 1"));
    EXPECT_TRUE(host.Called("MapModule 21 0"));
}

TEST_F(CameraControlsTest, TrackingCameraCentresTheTrackingViewport) {
    const RectF tile{0.0f, 0.0f, 1.0f, 1.0f};
    CameraSettings()->SetDebugTrackingViewport(&tile);
    CameraSettings()->SetDebugControllerType(1);
    Mode(CAMERA_MODE_DEBUG);
    ASSERT_STREQ("CControlDebugTracking", Manager()->GetController()->GetName());
    const RectF& viewport = Context()->GetViewport();
    EXPECT_FLOAT_NEAR(-1.5f, viewport.x0);
    EXPECT_FLOAT_NEAR(-1.5f, viewport.y0);
    EXPECT_FLOAT_NEAR(0.5f, viewport.x1);
    EXPECT_FLOAT_NEAR(0.5f, viewport.y1);
    EXPECT_FLOAT_NEAR(300.0f, Camera().m_distanceTarget);
    // The tracking distance setting moves the camera at once.
    CameraSettings()->SetDebugTrackingDistance(1000.0f);
    EXPECT_FLOAT_NEAR(1000.0f, Camera().m_distance);
    Mode(CAMERA_MODE_DEBUG, 0);
    EXPECT_FLOAT_NEAR(-1.0f, Context()->GetViewport().x0);
    EXPECT_FLOAT_NEAR(1.0f, Context()->GetViewport().y1);
}

// The tracking camera follows the tweaker's tracked character's view, and
// the controlled character's while none is tracked.
class TrackingCharacterTest : public CameraControlsTest {
protected:
    // Members are built in this order and destroyed in reverse, so the agent goes before the
    // context scope and the scope before its host.
    CharTest::CHost charHost;
    CharTest::CContextScope characters;
    CharTest::CFakeAgent charAgent{3, CharTest::MonsterWord(1)};
};

TEST_F(TrackingCharacterTest, TrackingCameraFollowsTheTrackedCharacter) {
    CharClient::CCharacter* character = characters->CharacterCreate(&charAgent);
    ASSERT_TRUE(character && character->Finalize());
    CFakeAgent controlled, tracked;
    // The two agents stand on different axes, so x and y of the focus tell which one the camera
    // follows.
    controlled.position = Vec3{100, 0, 0};
    tracked.position = Vec3{0, 500, 0};
    host.controlled = controlled.Av();
    host.characterViews[character] = tracked.Av();
    CameraSettings()->SetDebugControllerType(1);
    Mode(CAMERA_MODE_DEBUG);
    ASSERT_STREQ("CControlDebugTracking", Manager()->GetController()->GetName());
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(100.0f, Camera().m_focusTarget.x);
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_focusTarget.y);
    CameraSettings()->SetDebugTrackingCharacter(character);
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_focusTarget.x);
    EXPECT_FLOAT_NEAR(500.0f, Camera().m_focusTarget.y);
    CameraSettings()->SetDebugTrackingCharacter(nullptr);
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(100.0f, Camera().m_focusTarget.x);
    // A tracked character must have its view.
    CameraSettings()->SetDebugTrackingCharacter(character);
    host.characterViews.clear();
    // The failing frame runs in the death test's child process, so this process goes on with its
    // state unchanged. The character is still tracked without a view here, which is why it is
    // cleared before anything else runs.
    EXPECT_DEATH(Frames(1, 0.1f), "avCharacter");
    CameraSettings()->SetDebugTrackingCharacter(nullptr);
    Mode(CAMERA_MODE_DEBUG, 0);
}

// The tracking camera turns towards the mouse's goals, rolls with X and Z,
// walks its distance with W and S within its limits, and writes the field
// of view it reaches into the tweaker.
TEST_F(CameraControlsTest, TrackingCameraTurnsMovesAndZoomsTowardsItsGoals) {
    const struct {
        uint32_t key;
        float speed, dt, distance, roll;
    } cases[] = {
        {DEBUG_KEY_W, 1.0f, 0.5f, 275.0f, 0.0f},           {DEBUG_KEY_S, 1.0f, 0.5f, 325.0f, 0.0f},
        {DEBUG_KEY_X, 1.0f, 0.5f, 300.0f, 0.02617994f},     {DEBUG_KEY_Z, 1.0f, 0.5f, 300.0f, -0.02617994f},
        {DEBUG_KEY_W, 10000.0f, 0.5f, 225.25f, 0.0f},       {DEBUG_KEY_S, 1.0f, 4.0f, 300.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.speed << " " << c.dt);
        // The camera writes its distance and field of view back into the settings, so each row
        // must set them again or it would start from the previous row's result.
        CameraSettings()->SetDebugTrackingDistance(300.0f);
        CameraSettings()->SetFieldOfView(1.3089969f);
        CameraSettings()->SetWheelChangesFov(1);
        Camera().m_yaw = Camera().m_yawTarget = 0.0f;
        Camera().m_pitch = Camera().m_pitchTarget = 0.0f;
        Camera().m_roll = Camera().m_rollTarget = 0.0f;
        CameraSettings()->SetDebugControllerType(1);
        Mode(CAMERA_MODE_DEBUG);
        ASSERT_STREQ("CControlDebugTracking", Manager()->GetController()->GetName());
        // 100 pixels each way are 0.2094395 radians of goal; two clicks
        // take 10 degrees off the field of view.
        const float delta[2] = {-100.0f, 100.0f};
        WorldView()->MouseMove(1, delta);
        WorldView()->MouseWheel(2);
        s_debugMoveKeys = c.key;
        s_debugSpeedFactor = c.speed;
        const float fovFrom = Camera().m_fovTarget;
        // A rate of 0 at the start makes the eased rate checked below exact: 0.75 after half a
        // second, 1.5 after a full second or more.
        Camera().m_rate = 0.0f;
        // Rate 1 goes dt of the way (all of it from a second on); the
        // distance goes a quarter of the way (rate 0.5 for half a second)
        // to its goal 100 units on. A step that reaches the goal at once
        // leaves the distance where it was.
        Manager()->Advance(c.dt, c.dt);
        const float f = std::min(c.dt, 1.0f);
        EXPECT_NEAR(0.2094395f * f, Camera().m_yawTarget, 1e-4f);
        EXPECT_NEAR(0.2094395f * f, Camera().m_yaw, 1e-4f);
        EXPECT_NEAR(0.2094395f * f, Camera().m_pitchTarget, 1e-4f);
        EXPECT_NEAR(c.roll, Camera().m_rollTarget, 1e-5f);
        // The camera eases its own rate towards 1.5.
        EXPECT_NEAR(1.5f * f, Camera().m_rate, 1e-5f);
        EXPECT_NEAR(c.distance, Camera().m_distanceTarget, 1e-3f);
        EXPECT_NEAR(c.distance, CameraSettings()->GetDebugTrackingDistance(), 1e-3f);
        // The goal is 75 - 10 = 65 degrees (1.1344640), approached from whatever field of view the
        // camera had when the mode began.
        EXPECT_NEAR(fovFrom + f * (1.1344640f - fovFrom), CameraSettings()->GetFieldOfView(), 1e-4f) << fovFrom;
        s_debugMoveKeys = 0;
        s_debugSpeedFactor = 1.0f;
        Mode(CAMERA_MODE_DEBUG, 0);
    }
}

// The view comes from the battle's position and heading instead of an agent: the yaw is the
// heading less a quarter turn, the pitch 30 degrees down. Changed settings reach the camera
// without a frame in between.
TEST_F(CameraControlsTest, MinipetBattleLooksAtTheBattleAndFollowsItsSettings) {
    host.battle = true;
    host.battlePosition = Vec3{100, 200, 0};
    host.battleHeading = 1.0f;
    Mode(CAMERA_MODE_MINIPET_BATTLE);
    EXPECT_FLOAT_NEAR(-50.0f, Camera().m_focusTarget.z);
    EXPECT_NEAR(1.0f - 1.5707964f, Camera().m_yawTarget, 1e-6f);
    EXPECT_NEAR(-0.52359879f, Camera().m_pitchTarget, 1e-6f);
    EXPECT_FLOAT_NEAR(450.0f, Camera().m_distanceTarget);
    CameraSettings()->SetMinipetDistanceFraction(0.5f);
    EXPECT_FLOAT_NEAR(262.5f, Camera().m_distanceTarget);
    // The height is subtracted from the battle's z of 0, so 10 gives -10.
    CameraSettings()->SetMinipetFocusHeight(10.0f);
    EXPECT_FLOAT_NEAR(-10.0f, Camera().m_focusTarget.z);
    // Without a battle the settings change nothing.
    host.battle = false;
    CameraSettings()->SetMinipetFocusHeight(20.0f);
    EXPECT_FLOAT_NEAR(-10.0f, Camera().m_focusTarget.z);
    Mode(CAMERA_MODE_MINIPET_BATTLE, 0);
}

// A constant stand for the random source, so the shake behaves the same on every run.
float Half() {
    return 0.5f;
}

TEST_F(CameraControlsTest, CameraTimeIsTheRealIntervalUnlessTheTweakerSaysGameTime) {
    ShakeSetRandom(Half);
    WorldView()->StartCameraShake(0, 1.0f, 0.0f, 1.0f, 0.0f);
    // The first argument is game time, the second real time. With the default setting the shake
    // sees 0 seconds pass and lives on; switched to game time, the same call ends it.
    Manager()->Advance(5.0f, 0.0f);
    EXPECT_NE(nullptr, Manager()->GetActiveShake());
    CameraSettings()->SetUseGameTime(1);
    Manager()->Advance(5.0f, 0.0f);
    EXPECT_EQ(nullptr, Manager()->GetActiveShake());
    // The random source is set globally, so it has to be put back before other tests start a
    // shake.
    ShakeSetRandom(nullptr);
}

// Smaller z is higher: the focus lies 80 above the given point, 30 - 80 = -50. From there the eye
// goes 150 back at a pitch of 13 degrees, to x = 10 - 146.16 = -136.16 and z = -50 - 33.74 =
// -83.74.
TEST_F(CameraControlsTest, LookAtPlacesTheEyeAboveAndBehindThePoint) {
    const float position[3] = {10, 20, 30};
    WorldView()->PrepareGameRenderer(position, 0.0f, 1);
    EXPECT_TRUE(host.Called("ModelLoadMode 2"));
    EXPECT_TRUE(host.Called("ModelFilePrepare 1 0"));
    EXPECT_FLOAT_NEAR(-50.0f, Camera().m_focus.z);
    EXPECT_NEAR(-0.2268928f, Camera().m_pitch, 1e-5f);
    EXPECT_NEAR(150.0f, Camera().m_distance, 1e-3f);
    EXPECT_NEAR(10.0f - std::cos(0.2268928f) * 150.0f, Camera().m_eye.x, 1e-3f);
    EXPECT_NEAR(-50.0f - std::sin(0.2268928f) * 150.0f, Camera().m_eye.z, 1e-3f);
    EXPECT_FLOAT_NEAR(1.3089969f, Camera().m_fov);
}

TEST_F(CameraControlsTest, OwnedTurretLooksFromTheTurretsAttachment) {
    CFakeAgent turret;
    turret.character = false;
    turret.heading = 0.75f;
    agent.turret = turret.Av();
    // This yaw is saved on entry, replaced by the turret's heading of 0.75, and restored on
    // leaving.
    Camera().m_yawTarget = 0.25f;
    Mode(CAMERA_MODE_OWNED_TURRET);
    ASSERT_STREQ("CControlOwnedTurret", Manager()->GetController()->GetName());
    EXPECT_FLOAT_NEAR(0.75f, Camera().m_yawTarget);
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_pitchTarget);
    // An attachment that does not resolve leaves the focus where it was.
    const Vec3 focus = Camera().m_focusTarget;
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(focus.x, Camera().m_focusTarget.x);
    turret.attached = true;
    turret.attachment = Vec3{5, 6, -7};
    Frames(1, 0.1f);
    EXPECT_FLOAT_NEAR(5.0f, Camera().m_focusTarget.x);
    EXPECT_FLOAT_NEAR(-7.0f, Camera().m_focusTarget.z);
    Mode(CAMERA_MODE_OWNED_TURRET, 0);
    EXPECT_FLOAT_NEAR(0.25f, Camera().m_yawTarget);
    // A viewpoint without a turret is a broken invariant.
    agent.turret = nullptr;
    EXPECT_DEATH(Mode(CAMERA_MODE_OWNED_TURRET), "ownedTurret");
}

// Destroys the world view in the middle of each mode, and of each debug controller type, to show
// that a running controller can be torn down without being switched off first.
TEST_F(CameraControlsTest, TheWorldViewGoesAwayWhileAnyModeRuns) {
    CFakeAgent turret;
    // The turret, the battle and the opponent give the modes that depend on them what they need to
    // start.
    agent.turret = turret.Av();
    host.battle = true;
    CFakeAgent opponent;
    Manager()->SetDuelingAgent(opponent.Av());
    for (uint32_t mode = 0; mode < CAMERA_MODES; ++mode) {
        for (int32_t type : {0, 1, 2}) {
            // The controller type matters to the debug mode alone, so the other modes run once,
            // with type 0.
            if (mode != CAMERA_MODE_DEBUG && type)
                continue;
            CameraSettings()->SetDebugControllerType(type);
            Mode(mode);
            Frames(2, 0.05f);
            ASSERT_NE(Manager()->GetController(), nullptr) << mode;
            WorldViewDestroy();
            EXPECT_FALSE(WorldViewExists()) << mode;
            EXPECT_EQ(Manager(), nullptr) << "the camera went with the view, mode " << mode;
            WorldViewCreate();
            UseGame();
            EXPECT_STREQ("CControlDefault", Manager()->GetController()->GetName()) << "a new view starts anew";
            // The new view has a new manager, which knows nothing of the opponent set on the old
            // one.
            Manager()->SetDuelingAgent(opponent.Av());
        }
    }
}

// Needs no world view. The distance is that between eye and focus, the field of view is printed in
// degrees (1.3089969 radians is 75), and whole numbers appear without decimals.
TEST(CameraDebugPrintTest, LineFormat) {
    CControlledCamera camera;
    camera.m_focus = Vec3{100, 0, 0};
    camera.m_eye = Vec3{0, 0, 0};
    camera.m_fov = 1.3089969f;
    char line[256];
    DebugPrintCamera(&camera, line, sizeof(line));
    EXPECT_STREQ("CameraCenter: (100, 0, 0)    CameraEye: (0, 0, 0)    Yaw: (0)    Pitch: (0)    Roll: (0)    "
                 "ViewDistance: (100)    Fov: (75)",
                 line);
}

}  // namespace
