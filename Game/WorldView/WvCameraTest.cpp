#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>

using namespace WvTest;
using namespace WorldViewInt::Camera;

namespace {

using CameraManagerTest = CWorldViewTest;

TEST(CameraModesTest, PriorityOfTheModeFlags) {
    int32_t modes[CAMERA_MODES] = {};
    EXPECT_EQ(CAMERA_KIND_DEFAULT, CameraKindFromModes(modes));
    // Each flag alone picks its kind.
    const int32_t kinds[CAMERA_MODES] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (uint32_t i = 0; i < CAMERA_MODES; ++i) {
        int32_t one[CAMERA_MODES] = {};
        one[i] = 1;
        EXPECT_EQ(kinds[i], CameraKindFromModes(one)) << i;
    }
    // Flags added in priority order never change the winner.
    const uint32_t priority[CAMERA_MODES] = {2, 7, 8, 11, 1, 3, 10, 12, 9, 0, 4, 5, 6};
    for (uint32_t i = 0; i < CAMERA_MODES; ++i)
        modes[priority[CAMERA_MODES - 1 - i]] = 1;
    EXPECT_EQ(CAMERA_KIND_DEBUG, CameraKindFromModes(modes));
    modes[2] = 0;
    EXPECT_EQ(CAMERA_KIND_MAP_TRANSITION, CameraKindFromModes(modes));
    modes[7] = modes[8] = modes[11] = 0;
    EXPECT_EQ(CAMERA_KIND_DEAD, CameraKindFromModes(modes));
}

TEST(CameraFadeTest, AlphaOfTheViewpointModel) {
    const struct {
        float distance;
        uint8_t alpha;
    } table[] = {{45.0f, 255}, {100.0f, 255}, {10.0f, 0}, {2.0f, 0}, {27.5f, 128}, {44.99f, 255}};
    for (const auto& row : table)
        EXPECT_EQ(row.alpha, CameraFadeAlpha(row.distance)) << row.distance;
}

TEST_F(CameraManagerTest, AFlagThatKeepsTheWinningKindKeepsTheController) {
    CFakeAgent agent;
    host.viewpoint = agent.Av();
    UseGame();
    EXPECT_STREQ("CControlDefault", Manager()->GetController()->GetName());
    WorldView()->SetCameraMode(CAMERA_MODE_DEBUG, 1);
    CControlBase* debug = Manager()->GetController();
    EXPECT_STREQ("CControlDebugTravel", debug->GetName());
    WorldView()->SetCameraMode(CAMERA_MODE_DEAD, 1);
    EXPECT_EQ(debug, Manager()->GetController());
    WorldView()->SetCameraMode(CAMERA_MODE_DEBUG, 0);
    EXPECT_STREQ("CControlDead", Manager()->GetController()->GetName());
    WorldView()->SetCameraMode(CAMERA_MODE_DEAD, 0);
    // Flag 0 rebuilds a default mode.
    WorldView()->SetCameraMode(CAMERA_MODE_TARGET, 1);
    EXPECT_EQ(CAMERA_KIND_TARGET, Manager()->GetKind());
    EXPECT_STREQ("CControlDefault", Manager()->GetController()->GetName());
}

// The camera's references to agent views are weak: a viewpoint whose view
// goes (its character left) leaves the camera without it, and the control
// built with it is rebuilt before it is used again.
TEST_F(CameraManagerTest, AViewpointWhoseViewGoesLeavesTheCameraWithoutIt) {
    auto agent = std::make_unique<CFakeAgent>();
    host.viewpoint = agent->Av();
    UseGame();
    EXPECT_EQ(agent->Av(), Manager()->GetViewpointAgent());
    host.viewpoint = nullptr;
    agent.reset();
    EXPECT_EQ(nullptr, Manager()->GetViewpointAgent());
    WorldView()->Advance(0.1f, 0.1f);
    EXPECT_STREQ("CControlDefault", Manager()->GetController()->GetName());
}

TEST_F(CameraManagerTest, ModesThatNeedAnAgentFallBackToTheDefault) {
    UseGame();
    for (uint32_t mode : {CAMERA_MODE_DEAD, CAMERA_MODE_GAMEPAD, CAMERA_MODE_PAPERDOLL, CAMERA_MODE_DUELING}) {
        WorldView()->SetCameraMode(mode, 1);
        EXPECT_STREQ("CControlDefault", Manager()->GetController()->GetName()) << mode;
        WorldView()->SetCameraMode(mode, 0);
    }
}

TEST_F(CameraManagerTest, TheOpponentRebuildsOnlyTheDuelingMode) {
    CFakeAgent me, ahead, aside;
    ahead.position = Vec3{100, 0, 0};
    aside.position = Vec3{0, 100, 0};
    host.viewpoint = me.Av();
    UseGame();
    Manager()->SetDuelingAgent(ahead.Av());
    CControlBase* before = Manager()->GetController();
    Manager()->SetDuelingAgent(aside.Av());
    EXPECT_EQ(before, Manager()->GetController());
    Camera().m_yaw = 0.0f;
    Camera().m_pitch = 0.0f;
    WorldView()->SetCameraMode(CAMERA_MODE_DUELING, 1);
    ASSERT_STREQ("CControlDueling", Manager()->GetController()->GetName());
    // The opponent aside, 90 degrees off: the widest window.
    EXPECT_NEAR(0.34906584f, static_cast<CControlDueling*>(Manager()->GetController())->GetYawHardWindow(), 1e-6f);
    // A new opponent straight ahead rebuilds the mode around it.
    Manager()->SetDuelingAgent(ahead.Av());
    EXPECT_NEAR(0.15707964f, static_cast<CControlDueling*>(Manager()->GetController())->GetYawHardWindow(), 1e-6f);
    WorldView()->SetCameraMode(CAMERA_MODE_DUELING, 0);
}

TEST_F(CameraManagerTest, ViewpointSetsTheZoomOutDistanceAndTallRacesGoFarther) {
    const struct {
        uint32_t pref;
        uint32_t race;
        float distance;
    } table[] = {{0, 2, 150.0f}, {30050, 2, 300.5f}, {0, 1, 225.0f}, {30000, 3, 375.0f}, {0, 0, 150.0f}};
    for (const auto& row : table) {
        CFakeAgent agent;
        agent.race = row.race;
        host.prefValues[6] = row.pref;
        Prepare();
        Camera().m_distanceMin = 75.0f;
        Camera().m_distanceMax = 450.0f;
        Manager()->SetViewpointAgent(agent.Av());
        EXPECT_FLOAT_NEAR(row.distance, Camera().m_distanceTarget) << row.race;
        // The first viewpoint makes the smoothed distances jump.
        EXPECT_FLOAT_NEAR(row.distance, Camera().m_distance);
        Manager()->SetViewpointAgent(nullptr);
    }
}

TEST_F(CameraManagerTest, DistanceLimitsKeepTheFraction) {
    UseGame();
    Camera().m_distanceMin = 100.0f;
    Camera().m_distanceMax = 200.0f;
    Camera().m_distanceTarget = 125.0f;
    Manager()->SetDistanceLimits(Vec2{200.0f, 600.0f});
    EXPECT_FLOAT_NEAR(300.0f, Camera().m_distanceTarget);
    Camera().m_distanceMin = Camera().m_distanceMax = 50.0f;
    Manager()->SetDistanceLimits(Vec2{80.0f, 90.0f});
    EXPECT_FLOAT_NEAR(80.0f, Camera().m_distanceTarget);
}

TEST_F(CameraManagerTest, CloseCameraFadesTheControlledCharacter) {
    CFakeAgent me;
    host.controlled = me.Av();
    UseGame();
    Camera().m_distance = 27.5f;
    WorldView()->Advance(0.0f, 0.0f);
    EXPECT_EQ(128, Manager()->GetFadeAlpha());
    EXPECT_FLOAT_NEAR(128.0f / 255.0f, me.opacity);
    // The same alpha and object change nothing.
    const uint32_t calls = me.opacityCalls;
    Camera().m_distance = 27.5f;
    WorldView()->Advance(0.0f, 0.0f);
    EXPECT_EQ(calls, me.opacityCalls);
    // A new object: the old one gets full opacity back.
    CFakeAgent other;
    host.controlled = other.Av();
    Camera().m_distance = 5.0f;
    WorldView()->Advance(0.0f, 0.0f);
    EXPECT_FLOAT_NEAR(1.0f, me.opacity);
    EXPECT_FLOAT_NEAR(0.0f, other.opacity);
}

// A camera looking level along +x at a height; the controlled camera's
// values are the pose's starting point.
void PlaceLevel(CControlledCamera& camera, float z) {
    camera.m_flags = 0;
    camera.m_eye = Vec3{0, 0, z};
    camera.m_lookBehindEye = Vec3{200, 0, z};
    camera.m_focus = Vec3{100, 0, z};
    camera.m_up = camera.m_lookBehindUp = Vec3{0, 0, -1};
    camera.m_fov = 1.0f;
}

TEST_F(CameraManagerTest, WaterPassesKeepTheEyeOffTheSurface) {
    UseGame();
    Vec3 eye, focus, up;
    float fov;
    const struct {
        float z;
        float eyeZ;
    } table[] = {{-100.0f, -100.0f}, {-5.0f, -20.0f}, {2.5f, 0.0f}, {5.0f, 20.0f}, {50.0f, 50.0f}};
    for (const auto& row : table) {
        PlaceLevel(Camera(), row.z);
        Manager()->GetPose(0, &eye, &focus, &up, &fov);
        EXPECT_NEAR(row.eyeZ, eye.z, 1e-4f) << row.z;
        EXPECT_NEAR(row.eyeZ, focus.z, 1e-4f) << row.z;
    }
    // A view from above down through the surface stops at z = -10.
    PlaceLevel(Camera(), -100.0f);
    Camera().m_focus = Vec3{100, 0, 100};
    Manager()->GetPose(0, &eye, &focus, &up, &fov);
    EXPECT_NEAR(-10.0f, focus.z, 1e-3f);
    EXPECT_NEAR(45.0f, focus.x, 1e-3f);
}

TEST_F(CameraManagerTest, PoseCacheKeepsThePreviousPoseForABadFieldOfView) {
    UseGame();
    Vec3 eye, focus, up;
    float fov;
    PlaceLevel(Camera(), -100.0f);
    Manager()->GetPose(0, &eye, &focus, &up, &fov);
    EXPECT_FLOAT_NEAR(1.0f, fov);
    for (float bad : {0.01f, 3.2f}) {
        PlaceLevel(Camera(), -300.0f);
        Camera().m_fov = bad;
        Manager()->GetPose(0, &eye, &focus, &up, &fov);
        EXPECT_FLOAT_NEAR(1.0f, fov);
        EXPECT_FLOAT_NEAR(-100.0f, eye.z);
    }
    // A degenerate view (eye on the focus) is refused too.
    PlaceLevel(Camera(), -300.0f);
    Camera().m_eye = Camera().m_focus;
    Manager()->GetPose(0, &eye, &focus, &up, &fov);
    EXPECT_FLOAT_NEAR(-100.0f, eye.z);
}

float s_random = 0.75f;
float FixedRandom() {
    return s_random;
}

TEST_F(CameraManagerTest, ShakeAndSpringShiftThePoseInTheScreenPlane) {
    ShakeSetRandom(FixedRandom);
    UseGame();
    Vec3 eye, focus, up;
    float fov;
    WorldView()->StartCameraShake(0, 8.0f, 0.0f, 1.0f, 0.5f);
    Manager()->Advance(0.1f, 0.1f);
    // Shift only with the camera-shake preference.
    PlaceLevel(Camera(), -100.0f);
    Manager()->GetPose(0, &eye, &focus, &up, &fov);
    EXPECT_NEAR(-100.0f, eye.z, 1e-4f);
    host.prefFlags[7] = 1;
    Manager()->GetPose(0, &eye, &focus, &up, &fov);
    // Offset (2, 2): right of a view along +x with up -z is -y... times 2,
    // and up (-z) times 2.
    EXPECT_NEAR(-102.0f, eye.z, 1e-4f);
    EXPECT_NEAR(2.0f, std::fabs(eye.y), 1e-4f);
    // Flag 0x8 turns it off.
    Camera().m_flags |= CAMERA_FLAG_NO_SHAKE;
    Manager()->GetPose(0, &eye, &focus, &up, &fov);
    EXPECT_NEAR(-100.0f, eye.z, 1e-4f);
    EXPECT_DEATH(WorldView()->StartCameraShake(2, 1, 1, 1, 1), "No valid case for switch variable 'method'");
    ShakeSetRandom(nullptr);
}

TEST(CameraShakeTest, SimpleShakeHoldsThenFadesWithTheSquare) {
    ShakeSetRandom(FixedRandom);
    CSimpleShake shake;
    shake.Start(4.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_NEAR(1.5f, shake.GetTimeLeft());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(shake.Update(0.25f));
        EXPECT_FLOAT_NEAR(1.0f, shake.GetOffset().x) << i;  // (0.75 - 0.5) * 4
        EXPECT_FLOAT_NEAR(1.0f, shake.GetOffset().y) << i;
    }
    ASSERT_TRUE(shake.Update(0.25f));
    EXPECT_FLOAT_NEAR(0.25f, shake.GetOffset().x);  // (0.25 / 0.5)^2
    EXPECT_FLOAT_NEAR(0.25f, shake.GetOffset().y);
    EXPECT_FALSE(shake.Update(0.25f));
    EXPECT_FALSE(shake.Update(0.25f));
    EXPECT_FLOAT_NEAR(0.0f, shake.GetOffset().x);
    ShakeSetRandom(nullptr);
}

uint32_t s_counter = 0;
float CountingRandom() {
    return static_cast<float>(++s_counter % 10) / 10.0f;
}

TEST(CameraShakeTest, SplineShakeShiftsItsPointsEachPeriod) {
    s_counter = 0;
    ShakeSetRandom(CountingRandom);
    CSplineShake shake;
    shake.Start(10.0f, 0.2f, 5.0f);
    // Draws 0.1 to 0.6 give (r - 0.5) times the amplitude.
    const Vec2 expected[3] = {{-4.0f, -3.0f}, {-2.0f, -1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(expected[i].x, shake.GetPoints()[i].x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, shake.GetPoints()[i].y, 1e-5f) << i;
    }
    const Vec2 p2 = shake.GetPoints()[2];
    // At phase 0 the curve is at p1.
    EXPECT_FLOAT_NEAR(shake.GetPoints()[1].x, shake.GetOffset().x);
    ASSERT_TRUE(shake.Update(0.5f));
    EXPECT_NEAR(0.5f, shake.GetPhase(), 1e-5f);
    // Two shifts: the old p2 is now p0.
    EXPECT_FLOAT_NEAR(p2.x, shake.GetPoints()[0].x);
    EXPECT_EQ(10u, s_counter);
    // Its time used up, it ends and rests at no offset.
    EXPECT_TRUE(shake.Update(4.0f));
    EXPECT_FALSE(shake.Update(0.5f));
    EXPECT_FALSE(shake.Update(0.1f));
    EXPECT_FLOAT_NEAR(0.0f, shake.GetOffset().x);
    EXPECT_FLOAT_NEAR(0.0f, shake.GetPhase());
    ShakeSetRandom(nullptr);
}

// A period of 0, or one so short that a frame spans millions of periods,
// once counted its periods one by one for ever.
TEST(CameraShakeTest, SplineShakeOfNoPeriodEndsItsStep) {
    s_counter = 0;
    ShakeSetRandom(CountingRandom);
    // Each shift draws two numbers; three shifts renew every point.
    const struct {
        float period, dt, phase;
        uint32_t draws;
    } cases[] = {{0.0f, 0.1f, 0.0f, 6},    {1e-9f, 0.1f, 0.0f, 6}, {-1.0f, 0.1f, 0.0f, 6}, {0.01f, 0.0425f, 0.25f, 6},
                 {0.25f, 1.0f, 0.0f, 6},   {0.1f, 0.35f, 0.5f, 6}, {1.0f, 0.25f, 0.25f, 0}, {1.0f, 0.0f, 0.0f, 0},
                 {0.25f, 0.25f, 0.0f, 2}};
    for (const auto& c : cases) {
        CSplineShake shake;
        shake.Start(10.0f, c.period, 5.0f);
        const uint32_t drawn = s_counter;
        ASSERT_TRUE(shake.Update(c.dt)) << c.period;
        EXPECT_NEAR(c.phase, shake.GetPhase(), 1e-3f) << c.period;
        EXPECT_EQ(drawn + c.draws, s_counter) << c.period << " " << c.dt;
        const Vec2 offset = shake.GetOffset();
        EXPECT_TRUE(std::fabs(offset.x) <= 5.0f && std::fabs(offset.y) <= 5.0f) << c.period;
    }
    ShakeSetRandom(nullptr);
}

// Starting a running shake again starts it afresh: no offset before its
// first step, and a spline back at phase 0.
TEST(CameraShakeTest, RestartingAShakeStartsItAfresh) {
    ShakeSetRandom(FixedRandom);
    CSimpleShake simple;
    simple.Start(4.0f, 1.0f, 0.5f);
    ASSERT_TRUE(simple.Update(0.25f));
    ASSERT_FLOAT_NEAR(1.0f, simple.GetOffset().x);
    simple.Start(4.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_NEAR(0.0f, simple.GetOffset().x);
    EXPECT_FLOAT_NEAR(0.0f, simple.GetOffset().y);
    EXPECT_FLOAT_NEAR(1.5f, simple.GetTimeLeft());

    CSplineShake spline;
    spline.Start(10.0f, 1.0f, 5.0f);
    ASSERT_TRUE(spline.Update(0.5f));
    ASSERT_NEAR(0.5f, spline.GetPhase(), 1e-5f);
    spline.Start(10.0f, 1.0f, 5.0f);
    EXPECT_FLOAT_NEAR(0.0f, spline.GetPhase());
    ShakeSetRandom(nullptr);
}

TEST(CameraShakeTest, SpringStepsAreAtMostASixtiethOfASecond) {
    CCameraSpring spring;
    EXPECT_EQ(0u, spring.Advance(0.04f));
    spring.Start(1000.0f, Vec2{1, 0}, 10.0f, 0.5f);
    EXPECT_EQ(0u, spring.Advance(0.0f));
    EXPECT_EQ(3u, spring.Advance(0.04f));
    EXPECT_FALSE(spring.IsAtRest());
    EXPECT_GT(spring.GetOffset().x, 0.0f);
    // Damped hard, it comes to rest and stays at 0.
    spring.Start(2.0f, Vec2{0, 1}, 1.0f, 100.0f);
    spring.Advance(1.0f);
    EXPECT_TRUE(spring.IsAtRest());
    EXPECT_FLOAT_NEAR(0.0f, spring.GetOffset().y);
}

// One step: a = -stiffness * x - damping * v, x += v h + a h^2 / 2, v += a h.
// The spring rests only once both the displacement and |v| + |a| are below 1.
TEST(CameraShakeTest, SpringStepsAndComesToRestByBothLimits) {
    CCameraSpring spring;
    spring.Start(100.0f, Vec2{0, 1}, 10.0f, 0.5f);
    EXPECT_EQ(1u, spring.Advance(CCameraSpring::STEP));
    EXPECT_NEAR(1.6597222f, spring.GetDisplacement(), 1e-5f);
    EXPECT_NEAR(99.166664f, spring.GetVelocity(), 1e-4f);
    EXPECT_NEAR(1.6597222f, spring.GetOffset().y, 1e-5f);
    EXPECT_FLOAT_NEAR(0.0f, spring.GetOffset().x);

    const struct {
        float velocity, damping, seconds;
    } moving[] = {
        {1.5f, 0.0f, 0.05f},  // |v| + |a| is 1.5 near the rest point
        {2.0f, 1.0f, 2.0f},   // slowed down, but 1.5 and more from rest
    };
    for (const auto& c : moving) {
        spring.Start(c.velocity, Vec2{1, 0}, 0.0f, c.damping);
        spring.Advance(c.seconds);
        EXPECT_FALSE(spring.IsAtRest()) << c.velocity;
        EXPECT_GT(spring.GetDisplacement(), 0.0f) << c.velocity;
    }
    // Slow and near: at rest at once, at 0.
    spring.Start(0.5f, Vec2{1, 0}, 0.0f, 0.0f);
    EXPECT_EQ(1u, spring.Advance(0.05f));
    EXPECT_TRUE(spring.IsAtRest());
    EXPECT_FLOAT_NEAR(0.0f, spring.GetDisplacement());
}

}  // namespace
