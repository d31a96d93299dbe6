/*
 * Checks the camera's angle math, sweep, smoothing, focus point and trail with scripted collision
 * hits and a fake agent. The fixture hands its own sphere to the host, the camera fetches it from
 * there, and a sweep then reads the hits that the test loaded. Each fixture test also ends with a
 * count of the sphere's references, so a camera that keeps its sphere fails in TearDown. Tests of
 * Advance set targets and smoothed values by hand; with a dt of 0 the targets are computed but
 * nothing eases.
 */
#include "Game/WorldView/WvTestSupport.h"

#include "Tests/Support/FloatNear.h"

#include <cmath>

using namespace WvTest;
using namespace WorldViewInt::Camera;

namespace {

TEST(CameraAngleTest, AngleLerpTakesTheShortWayRound) {
    // The two angles lie 6 apart, more than pi, so -3 is lifted to 3.2832 and the midpoint is pi.
    // Without the lift it would be 0, the opposite direction.
    EXPECT_NEAR(3.14159265f, AngleLerp(3.0f, -3.0f, 0.5f), 1e-5f);
    EXPECT_NEAR(0.0f, AngleLerp(-0.5f, 0.5f, 0.5f), 1e-6f);
    // Angles beyond 3 pi are reduced first.
    EXPECT_NEAR(1.0f, AngleLerp(1.0f + 4.0f * 3.14159265f, 1.0f, 0.0f), 1e-4f);
    EXPECT_FLOAT_NEAR(5.0f, Approach(0.0f, 10.0f, 5.0f, 0.1f));
    EXPECT_FLOAT_NEAR(10.0f, Approach(0.0f, 10.0f, 50.0f, 0.1f));
}

// A sphere whose cast answers the hits the test gives, in order.
class CScriptedSphere final : public ICollideShapeSphere {
public:
    std::vector<CollideHit> hits;
    uint32_t casts = 0;
    // Starts at 1 for the fixture's own hold. Release only counts down and deletes nothing,
    // because the sphere is a member of the fixture.
    int32_t refs = 1;
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(refs); }
    uint32_t PenetrationAll(const Point3f&, TFArray<CollidePenetration>*) override { return 0; }
    uint32_t PenetrationAny(const Point3f&) override { return 0; }
    uint32_t CastFirst(const Point3f&, const Point3f&, CollideHit*) override { return 0; }
    uint32_t CastAllMask(const Point3f&, const Point3f&, uint32_t, TFArray<CollideHit>*) override { return 0; }
    uint32_t CastAll(const Point3f& from, const Point3f& to, TFArray<CollideHit>* out) override {
        (void)from, (void)to;
        ++casts;
        // Hits are appended in the order given, not sorted by fraction, and the list is not
        // emptied first.
        for (const CollideHit& hit : hits)
            out->Add(hit);
        return static_cast<uint32_t>(hits.size());
    }
    float GetRadius() override { return 10.0f; }
};

CollideHit Hit(uint32_t kind, float fraction, Vec3 position, uintptr_t collider = 0) {
    CollideHit hit{};
    hit.kind = kind;
    hit.fraction = fraction;
    hit.hitPosition = Point3f{position.x, position.y, position.z, 0};
    hit.normal = Vec3{0, 0, -1};
    // The collider is a small number cast to a pointer. It works as an id only and must not be
    // dereferenced.
    hit.collider = reinterpret_cast<ICollider*>(collider);
    return hit;
}

class ControlledCameraTest : public CWorldViewTest {
protected:
    void SetUp() override {
        CWorldViewTest::SetUp();
        host.sphere = &sphere;
        UseGame();
    }
    void TearDown() override {
        // The base teardown runs first, so that the camera has dropped its reference before the
        // count is compared with the starting 1.
        CWorldViewTest::TearDown();
        EXPECT_EQ(1, sphere.refs);
    }
    CScriptedSphere sphere;
};

TEST_F(ControlledCameraTest, SweepStopsAtTheFirstBlockingHit) {
    const Vec3 from{0, 0, 0};
    const Vec3 to{100, 0, 0};
    const struct {
        std::vector<CollideHit> hits;
        float x;
    } table[] = {
        {{}, 100.0f},
        {{Hit(9, 0.5f, {50, 0, 0})}, 50.0f},
        // Kinds outside 4, 9, 10, 11 and 12 never block.
        {{Hit(1, 0.2f, {20, 0, 0}), Hit(13, 0.3f, {30, 0, 0}), Hit(12, 0.6f, {60, 0, 0})}, 60.0f},
        // A gadget that lets the camera pass (odd id) is skipped; one that does not blocks.
        {{Hit(4, 0.1f, {10, 0, 0}, 3), Hit(4, 0.4f, {40, 0, 0}, 2)}, 40.0f},
        // A hit at the very start leaves the eye 0.1 % of the way out.
        {{Hit(10, 0.002f, {0.2f, 0, 0})}, 0.1f},
    };
    for (const auto& row : table) {
        sphere.hits = row.hits;
        const Vec3 eye = Camera().Sweep(from, to);
        EXPECT_NEAR(row.x, eye.x, 1e-4f);
    }
}

// The map's collision scene goes with the map: the camera frees its
// sphere first, and without a map a sweep hits nothing (it never makes a
// sphere of a scene that is gone).
TEST_F(ControlledCameraTest, TheSweepSphereGoesBeforeTheMapAndNoMapHitsNothing) {
    const Vec3 from{0, 0, 0};
    const Vec3 to{100, 0, 0};
    sphere.hits = {Hit(9, 0.5f, {50, 0, 0})};
    EXPECT_NEAR(50.0f, Camera().Sweep(from, to).x, 1e-4f);
    // One reference belongs to the fixture and one to the camera, which keeps the sphere between
    // sweeps.
    EXPECT_EQ(2, sphere.refs);
    WorldView()->ReleaseMapCollision();
    EXPECT_EQ(1, sphere.refs);
    host.mapExists = false;
    // The scripted hit at 50 is still loaded, so reaching 100 shows that no cast result was used.
    EXPECT_NEAR(100.0f, Camera().Sweep(from, to).x, 1e-4f);
    EXPECT_EQ(1, sphere.refs);
}

TEST_F(ControlledCameraTest, FocusSnapsFromTheSnapDistanceOn) {
    CControlledCamera& camera = Camera();
    camera.m_flags = 0;
    // A gap equal to the snap distance of 150 jumps, and the eye jumps with it. At 149 the focus
    // covers a tenth of the gap in this frame, 14.9.
    for (float gap : {150.0f, 149.0f}) {
        camera.m_focus = Vec3{0, 0, -100};
        camera.m_focusTarget = Vec3{gap, 0, -100};
        camera.Advance(0.01f, 1.5f, 1.3089969f);
        if (gap >= 150.0f) {
            EXPECT_FLOAT_NEAR(gap, camera.m_focus.x);
            EXPECT_FLOAT_NEAR(camera.m_eyeTarget.x, camera.m_eye.x);
        } else {
            EXPECT_NEAR(149.0f * 0.1f, camera.m_focus.x, 1e-3f);
        }
    }
}

TEST_F(ControlledCameraTest, FirstPersonHoldsTheDistanceAtFive) {
    CControlledCamera& camera = Camera();
    camera.m_flags = 0;
    // This preference switches first person on. The distance then stays at 5, whatever the target
    // of 300 or the wheel asks for.
    host.prefFlags[6] = 1;
    camera.m_distanceTarget = 300.0f;
    camera.Advance(0.1f, 1.5f, 1.0f);
    EXPECT_FLOAT_NEAR(5.0f, camera.m_distance);
    WorldView()->MouseWheel(-3);
    camera.Advance(0.1f, 1.5f, 1.0f);
    EXPECT_FLOAT_NEAR(5.0f, camera.m_distance);
    EXPECT_FLOAT_NEAR(5.0f, camera.m_lookBehindDistance);
}

TEST_F(ControlledCameraTest, EyeAboveTheGroundAndTheUpVectorOfALevelView) {
    CControlledCamera& camera = Camera();
    camera.m_flags = CAMERA_FLAG_ABOVE_GROUND;
    host.groundHeight = -50.0f;
    camera.m_pitchTarget = camera.m_pitch = 0.0f;
    camera.m_yawTarget = camera.m_yaw = 0.0f;
    camera.m_focusTarget = camera.m_focus = Vec3{0, 0, 0};
    camera.Advance(0.0f, 1.5f, 1.0f);
    // A level view puts the eye at z 0, which is 50 below the ground at -50 since negative z is
    // up. It is raised to 100 above the ground, -150.
    EXPECT_FLOAT_NEAR(-150.0f, camera.m_eyeTarget.z);
    // Level view from below the focus's height: up points to -z.
    camera.m_flags = 0;
    camera.Advance(0.0f, 1.5f, 1.0f);
    EXPECT_NEAR(-1.0f, camera.m_upTarget.z, 1e-6f);
}

TEST_F(ControlledCameraTest, SwimmingAgentsAreLiftedTowardTheSurface) {
    CFakeAgent agent;
    agent.waterState = 1;
    agent.waterSurface = 0.0f;
    const struct {
        float z;
        // Depth below the surface fades the lift out over 300 units: at z 10 the lift is (1 -
        // 10/300) * 10 = 9.667, leaving 0.333. From 300 down there is none, and a position above
        // the surface is brought to it.
        float lifted;
    } table[] = {{10.0f, 10.0f - (1.0f - 10.0f / 300.0f) * 10.0f}, {300.0f, 300.0f}, {400.0f, 400.0f}, {-5.0f, 0.0f}};
    for (const auto& row : table) {
        agent.position = Vec3{1, 2, row.z};
        EXPECT_NEAR(row.lifted, CControlledCamera::AgentPosition(agent.Av()).z, 1e-4f) << row.z;
    }
    agent.waterState = 0;
    agent.position = Vec3{1, 2, 10.0f};
    EXPECT_FLOAT_NEAR(10.0f, CControlledCamera::AgentPosition(agent.Av()).z);
}

TEST_F(ControlledCameraTest, FocusPointRisesWithHeightAndMovesWithPitch) {
    CFakeAgent agent;
    agent.height = 100.0f;
    agent.race = 1;  // tall: 1.2
    Vec3 p = CControlledCamera::AgentFocusPoint(agent.Av(), 300.0f, 0.0f, 0.0f);
    // The height of 100 times 1.2 is 120, and the focus sits at 0.8 of that, upward and so
    // negative.
    EXPECT_NEAR(-96.0f, p.z, 1e-4f);
    EXPECT_FLOAT_NEAR(0.0f, p.x);
    // Looking steeply down (pitch at the lower limit) moves the focus ahead.
    p = CControlledCamera::AgentFocusPoint(agent.Av(), 300.0f, -1.2566371f, 0.0f);
    EXPECT_NEAR(50.0f, p.x, 1e-3f);
    // With yaw 0 ahead is +x, so at the upper pitch limit the focus moves back, against the view.
    p = CControlledCamera::AgentFocusPoint(agent.Av(), 100.0f, 1.2566371f, 0.0f);
    EXPECT_NEAR(-25.0f, p.x, 1e-3f);
    agent.race = 6;
    EXPECT_DEATH(CControlledCamera::AgentRaceHeightFactor(agent.Av()), "No valid case for switch variable 'race'");
}

TEST_F(ControlledCameraTest, TrailRecordsEvery250Units) {
    CControlledCamera& camera = Camera();
    camera.m_flags = 0;
    WorldView()->StartCameraTrail();
    EXPECT_EQ(2u, camera.GetTrail().Count());
    // With a snap distance of 1 each step below jumps at once, even though dt is 0.
    camera.m_snapDistance = 1.0f;
    for (float x : {100.0f, 249.0f, 260.0f, 400.0f, 600.0f}) {
        camera.m_focusTarget = Vec3{x, 0, camera.m_focus.z};
        camera.Advance(0.0f, 1.5f, 1.0f);
    }
    // The two starting nodes gain one at 260 and one at 600. The stop at 400 is only 140 past the
    // node at 260.
    EXPECT_EQ(4u, camera.GetTrail().Count());
    WorldView()->StopCameraTrail();
    camera.m_focusTarget = Vec3{2000, 0, 0};
    camera.Advance(0.0f, 1.5f, 1.0f);
    EXPECT_EQ(4u, camera.GetTrail().Count());
}

}  // namespace
