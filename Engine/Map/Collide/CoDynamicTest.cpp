#include "Engine/Map/Collide/CoDynamic.h"

#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CollideTest;

namespace {

class CollideDynamic : public testing::Test {
protected:
    CollideDynamic() { scene = CollideSceneCreate(&map, nullptr, map.GetExtent()); }
    ~CollideDynamic() override { delete scene; }

    CColliderDynamic* Make(const Point3f& at) {
        auto* c = new CColliderDynamic(scene, &owner, at, 16.0f, 100.0f);
        c->EnterScene();
        return c;
    }

    CFakeMap map;
    CCollideScene* scene;
    CRecordingOwner owner;
};

TEST(CollideDynamicLaunch, ArcReachesTheTargetAndDegenerateTargetsStayFinite) {
    const Vec3 v = DynamicLaunchVelocity(Vec3{0, 0, 5}, Vec3{10, 0, 5}, 10.0f);
    EXPECT_NEAR(v.x, 10.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 4.9f, 1e-5f);
    // Straight above, at the start, or without speed: no flight time to divide by.
    for (const Vec3& target : {Vec3{0, 0, 9}, Vec3{0, 0, 5}}) {
        for (float speed : {10.0f, 0.0f}) {
            const Vec3 w = DynamicLaunchVelocity(Vec3{0, 0, 5}, target, speed);
            EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
            EXPECT_LE(sqrtf(w.x * w.x + w.y * w.y + w.z * w.z), speed + 1e-4f);
        }
    }
}

TEST_F(CollideDynamic, LaunchedBodyLandsNearItsTargetAfterTheFlightTime) {
    // 320 map units away at 320 map units a second: one second of flight.
    CColliderDynamic* c = Make(Point3f{1000, 1000, -200, 0});
    c->Launch(Point3f{1320, 1000, -200, 0}, 320.0f);
    CollideMotionState state;
    c->GetMotionState(&state);
    EXPECT_EQ(state.mode, DYNAMIC_MODE_BALLISTIC);
    EXPECT_NEAR(state.velocity.x, 320.0f, 1e-3f);
    EXPECT_NEAR(state.velocity.z, -4.9f * 32.0f, 1e-3f);  // map z grows downward
    for (int i = 0; i < 25; ++i)
        scene->Advance(0.04f);
    Point3f p;
    c->GetPosition(&p);
    EXPECT_NEAR(p.x, 1320.0f, 8.0f);
    EXPECT_NEAR(p.z, -200.0f, 10.0f);
    c->Destroy();
}

TEST_F(CollideDynamic, TargetChangesBelowAHundredthAreIgnoredAndSpeedZeroSkipsSteering) {
    CColliderDynamic* c = Make(Point3f{1000, 1000, -200, 0});
    c->FlyTo(Point3f{1320, 1000, -200, 0}, 64.0f);
    Vec3 before;
    c->GetBodyVelocity(&before);
    EXPECT_NEAR(before.x, 64.0f, 1e-3f);
    c->SetTarget(Point3f{1320.1f, 1000, -200, 0});  // 0.003 kit units
    Point3f target;
    c->GetTarget(&target);
    EXPECT_FLOAT_NEAR(target.x, 1320.0f);
    c->SetTarget(Point3f{1000, 1320, -200, 0});
    Vec3 after;
    c->GetBodyVelocity(&after);
    EXPECT_NEAR(after.y, 64.0f * 320.0f / sqrtf(320.0f * 320.0f + 0.0f), 1.0f);
    // Entered without a speed: a target does not make it move.
    CColliderDynamic* idle = Make(Point3f{1100, 1100, -200, 0});
    idle->SetTarget(Point3f{1200, 1100, -200, 0});
    EXPECT_EQ(idle->GetMode(), DYNAMIC_MODE_NONE);
    idle->Destroy();
    c->Destroy();
}

TEST_F(CollideDynamic, GroundFollowingSinksWithoutGroundAndFliesStraightNearTheTarget) {
    // 3 kit units above the flat terrain at z 0: the probe finds no ground.
    CColliderDynamic* c = Make(Point3f{1000, 1000, -96, 0});
    c->GlideTo(Point3f{1640, 1000, -96, 0}, 64.0f);  // 2 kit units a second: a = 0.08
    Point3f p0, p1;
    c->GetPosition(&p0);
    scene->Advance(0.04f);
    scene->Advance(0.04f);
    c->GetPosition(&p1);
    EXPECT_EQ(c->GetMode(), DYNAMIC_MODE_GROUND);
    EXPECT_GT(p1.x, p0.x);
    EXPECT_GT(p1.z, p0.z);  // sank (map z grows downward)
    // Two and a half steps away (a = 2.56 map units) it still follows the
    // ground; within two steps it flies straight.
    c->GlideTo(Point3f{p1.x + 6.4f, 1000, p1.z, 0}, 64.0f);
    scene->Advance(0.04f);
    EXPECT_EQ(c->GetMode(), DYNAMIC_MODE_GROUND);
    c->GetPosition(&p1);
    c->GlideTo(Point3f{p1.x + 4.0f, 1000, p1.z, 0}, 64.0f);
    scene->Advance(0.04f);
    EXPECT_EQ(c->GetMode(), DYNAMIC_MODE_STRAIGHT);
    scene->Advance(0.04f);
    EXPECT_EQ(c->GetMode(), DYNAMIC_MODE_STRAIGHT);
    c->Destroy();
}

TEST_F(CollideDynamic, GroundFollowingWithoutSpeedOntoItsOwnPlaceStopsInsteadOfMovingNowhere) {
    // A server's motion record may hold anything: gliding at speed 0 to
    // where the body already is.
    CColliderDynamic* c = Make(Point3f{1000, 1000, -96, 0});
    CollideMotionState state{};
    state.position = state.target = Point3f{1000, 1000, -96, 0};
    state.mode = DYNAMIC_MODE_GROUND;
    c->SetMotionState(state);
    scene->Advance(0.04f);
    Point3f p;
    c->GetPosition(&p);
    Vec3 v;
    c->GetBodyVelocity(&v);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << p.x << " " << p.z;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << v.x << " " << v.z;
    EXPECT_EQ(c->GetMode(), DYNAMIC_MODE_STRAIGHT);
    c->Destroy();
}

TEST_F(CollideDynamic, OutsideTheBroadPhaseIsKeptInsideAndLeavingTheInnerBoundsLeavesTheScene) {
    CColliderDynamic* far = new CColliderDynamic(scene, &owner, Point3f{1e7f, 1000, -200, 0}, 16.0f, 100.0f);
    Point3f p;
    far->GetPosition(&p);
    EXPECT_LT(p.x, 3072.0f);
    far->Destroy();

    CColliderDynamic* c = Make(Point3f{1000, 1000, -200, 0});
    c->SetPosition(Point3f{1e7f, 1000, -200, 0});
    c->GetPosition(&p);
    EXPECT_FLOAT_NEAR(p.x, 1000.0f);
    c->SetBodyVelocity(Vec3{-3000.0f, 0, 0});
    for (int i = 0; i < 25 && c->IsInScene(); ++i)
        scene->Advance(0.04f);
    EXPECT_FALSE(c->IsInScene());
    EXPECT_EQ(owner.events.back(), "left");
    c->Destroy();
}

}  // namespace
