/*
 * Drives the simple collider through a fake flat map, stepping the scene 0.04 s at a time and
 * reading the result back in map units. The cases cover how waypoints are used up, when the
 * collider sleeps and wakes, and how its body finds the ground. A collider must enter the scene
 * before it is stepped, and each test destroys its own before the fixture deletes the scene.
 */
#include "Engine/Map/Collide/CoCharacterSimple.h"

#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CollideTest;

namespace {

class CollideCharacterSimple : public testing::Test {
protected:
    CollideCharacterSimple() {
        map.flatHeight = 96.0f;  // the ground at kit z -3
        scene = CollideSceneCreate(&map, nullptr, map.GetExtent());
    }
    ~CollideCharacterSimple() override { delete scene; }

    // The default radius equals the cap, so it passes through unchanged.
    CColliderCharacterSimple* Make(const Point3f& at, float radius = 1.6f) {
        auto* c = new CColliderCharacterSimple(scene, &owner, 0, at, 64.0f, radius, 55.0f);
        c->EnterScene();
        return c;
    }
    Point3f Where(CColliderCharacterSimple* c) {
        Point3f p;
        c->GetPosition(&p);
        return p;
    }

    CFakeMap map;
    CCollideScene* scene;
    CRecordingOwner owner;
};

TEST_F(CollideCharacterSimple, OneStepConsumesThreeWaypointsATenthApartAndEndsPastTheThird) {
    CColliderCharacterSimple* c = Make(Point3f{1000, 1000, 96, 0});
    std::vector<Point3f> path;
    for (int i = 1; i <= 6; ++i)
        path.push_back(Point3f{1000 + 3.2f * float(i), 1000, 96, 0});
    c->AppendPath(path.data(), uint32_t(path.size()), 0);
    scene->Advance(0.04f);
    EXPECT_EQ(c->GetWaypointCount(), 3u);
    EXPECT_NEAR(Where(c).x, 1000.0f + 0.305f * 32.0f, 0.01f);
    c->Destroy();
}

TEST_F(CollideCharacterSimple, AWaypointMarkedAtOnceIsReachedWhateverItsDistance) {
    CColliderCharacterSimple* c = Make(Point3f{1000, 1000, 96, 0});
    // At 244 map units a second these 1000 units would take about four seconds; the bit makes it
    // one step.
    const Point3f far{2000, 1000, 96, SIMPLE_WAYPOINT_AT_ONCE};
    c->MoveToPoint(far, 0);
    scene->Advance(0.04f);
    EXPECT_EQ(c->GetWaypointCount(), 0u);
    EXPECT_FLOAT_NEAR(Where(c).x, 2000.0f);
    // The mark must not leak into the section of the position reached.
    EXPECT_EQ(Where(c).section, 0u);
    c->Destroy();
}

TEST_F(CollideCharacterSimple, RestsWhenItHasNothingToDoAndAMoveWakesIt) {
    CColliderCharacterSimple* c = Make(Point3f{1000, 1000, 96, 0});
    for (int i = 0; i < 4; ++i)
        scene->Advance(0.04f);
    EXPECT_FALSE(c->TestFlags(COLLIDER_FLAG_AWAKE));
    EXPECT_EQ(owner.events.back(), "sleep");
    c->MoveToPoint(Point3f{1010, 1000, 96, 0}, 1);
    EXPECT_TRUE(c->TestFlags(COLLIDER_FLAG_AWAKE));
    // Ten map units are just over one step of 9.76, so the arrival needs a second step.
    for (int i = 0; i < 4; ++i)
        scene->Advance(0.04f);
    EXPECT_NEAR(Where(c).x, 1010.0f, 0.01f);
    Vec3 facing;
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-3f);
    c->Destroy();
}

TEST_F(CollideCharacterSimple, RadiusIsCappedAndTheProbeKeepsToTheGroundButNotUnderWater) {
    // Map z 32 is kit -1, still above the water line at -1.25, so the ground is looked for.
    CColliderCharacterSimple* wide = Make(Point3f{1000, 1000, 32, 0}, 32.0f);
    EXPECT_NEAR(wide->GetRadius(), 1.6f, 1e-5f);
    Point3f feet;
    wide->GetInterpolatedBodyPosition(&feet);
    EXPECT_NEAR(feet.z, 96.0f, 0.5f);  // on the ground below
    CColliderCharacterSimple* swimmer = Make(Point3f{1200, 1000, 48, 0});
    swimmer->GetInterpolatedBodyPosition(&feet);
    EXPECT_NEAR(feet.z, 48.0f, 0.01f);  // kit -1.5: no look below
    EXPECT_EQ(swimmer->GetMovementState(), 3u);
    wide->Destroy();
    swimmer->Destroy();
}

}  // namespace
