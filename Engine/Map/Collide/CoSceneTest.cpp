/*
 * Checks the collision scene against a fake map with no packfile, so the scene holds only terrain
 * plus whatever a test adds. A test adjusts the map, calls Build, then steps the scene with
 * Advance or queries it, and the fixture deletes the scene afterwards. Test positions are in map
 * units with z growing downwards; the physics world uses kit units of 32 map units with z upwards,
 * so bounds and shape sizes are converted by 32 and heights change sign. Notifies and colliders
 * made by a test are removed or destroyed before the scene goes, except where teardown itself is
 * checked.
 */
#include "Engine/Map/Collide/CollideTestSupport.h"

#include "Engine/Map/Collide/CoModels.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CollideTest;

namespace {

// The destructor body runs before the members are destroyed, so the map, whose address the scene
// was given, outlives the scene.
class CollideScene : public testing::Test {
protected:
    // Set the map's fields before this call, as the terrain is made here. A block spans 32 sample
    // intervals: 33 samples give one block, 65 give 2 x 2 and 129 give 4 x 4. Call it once per
    // test, because a second call would overwrite the pointer without deleting the first scene.
    void Build(int32_t samples = 33) {
        map.samples = samples;
        scene = CollideSceneCreate(&map, nullptr, RectF{-1e9f, -1e9f, 1e9f, 1e9f});
    }
    ~CollideScene() override { delete scene; }

    CFakeMap map;
    CCollideScene* scene = nullptr;
};

TEST_F(CollideScene, StepsAreFixedAndNumberedWithoutGaps) {
    Build();
    std::vector<std::string> log;
    CRecordingStep step(&log, "a");
    scene->AddNotify(&step, 0);
    // Uneven frames adding up to one second.
    for (float frame : {0.013f, 0.3f, 0.0005f, 0.1865f, 0.25f, 0.25f})
        scene->Advance(frame);
    const uint32_t steps = scene->GetStepCounter();
    // One second holds 25 steps of 0.04 s. The range allows one fewer for float rounding and one
    // more because the world may run a step ahead of the frame time.
    EXPECT_GE(steps, 24u);
    EXPECT_LE(steps, 26u);
    // Two lines per step, a begin and an end. This must stop the test on failure, since the loop
    // indexes the log by step number: step 3 is read from entries 4 and 5.
    ASSERT_EQ(log.size(), 2 * steps);
    for (uint32_t n = 1; n <= steps; ++n) {
        EXPECT_EQ(log[2 * (n - 1)], "a:begin 40 " + std::to_string(n));
        EXPECT_EQ(log[2 * (n - 1) + 1], "a:end 40 " + std::to_string(n));
    }
    // The notify lives on the test's stack while the scene lives until the fixture is destroyed,
    // so it has to be unregistered before the test returns.
    scene->RemoveNotify(&step);
}

TEST_F(CollideScene, OneLongFrameTakesItsStepsAndAShortOneNone) {
    Build();
    std::vector<std::string> log;
    CRecordingStep step(&log, "a");
    scene->AddNotify(&step, 0);
    // 0.2 s is exactly five steps of 0.04 s. The next call brings the total to 0.21 s, past that
    // end, so a sixth step carries the world to 0.24 s.
    scene->Advance(0.2f);
    EXPECT_EQ(scene->GetStepCounter(), 5u);
    // Past the marker by a little: the world runs one step ahead of it.
    scene->Advance(0.01f);
    EXPECT_EQ(scene->GetStepCounter(), 6u);
    // Emptied so that anything found below was written by the two short frames alone.
    log.clear();
    // Still behind the simulated time: no step and no notify.
    scene->Advance(0.01f);
    // The frames now total 0.24 s, just where the sixth step ends, so a seventh is not yet due.
    scene->Advance(0.02f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scene->GetStepCounter(), 6u);
    scene->RemoveNotify(&step);
}

TEST_F(CollideScene, NotifiesRunByPriorityThenInsertionOrder) {
    Build();
    std::vector<std::string> log;
    CRecordingStep a(&log, "a"), b(&log, "b"), c(&log, "c");
    scene->AddNotify(&a, 5);
    scene->AddNotify(&b, 5);
    // Added last but with the lowest number, so it must run first; the other two tie at 5 and keep
    // the order they were added in.
    scene->AddNotify(&c, 1);
    scene->Advance(0.04f);
    ASSERT_GE(log.size(), 3u);
    // The first three entries are all begin lines, which also shows that all three notifies begin
    // a step before one of them ends it.
    EXPECT_EQ(log[0], "c:begin 40 1");
    EXPECT_EQ(log[1], "a:begin 40 1");
    EXPECT_EQ(log[2], "b:begin 40 1");
    scene->RemoveNotify(&a);
    scene->RemoveNotify(&b);
    scene->RemoveNotify(&c);
}

// Layer 0 meets every layer; among 1..31 only the pairs of the table meet.
TEST_F(CollideScene, LayerPairsCollideAsTheLayerTableSays) {
    Build();
    auto in = [](uint32_t v, std::initializer_list<uint32_t> set) {
        for (uint32_t s : set)
            if (s == v)
                return true;
        return false;
    };
    // The table is written in one direction only, so the check below asks it both ways round.
    // Layers 9 and 4 meet through meets(9, 4), while meets(4, 9) is false. A layer need not meet
    // itself: 4 meets 4, but 3 does not meet 3.
    auto meets = [&](uint32_t a, uint32_t b) {
        return (in(a, {4, 9, 10, 11, 12}) && in(b, {1, 2, 3, 4, 5, 6})) || (a == 7 && in(b, {1, 2, 5})) ||
               (a == 8 && b == 2) || (a == 3 && in(b, {1, 2}));
    };
    const Physics::CWorld* world = scene->GetWorld();
    for (uint32_t a = 0; a < 32; ++a)
        for (uint32_t b = 0; b < 32; ++b)
            EXPECT_EQ(world->LayersCollide(a, b), a == 0 || b == 0 || meets(a, b) || meets(b, a)) << a << " " << b;
}

TEST_F(CollideScene, MovingPlatformsAreSteppedBeforeTheCollidersThatMayRideThem) {
    Build();
    CRecordingOwner owner;
    std::vector<CTestCollider*> order;
    CTestCollider* a = new CTestCollider(scene, &owner, Vec3{1500, 1500, -100}, 40.0f);
    CTestCollider* platform = new CTestCollider(scene, &owner, Vec3{1700, 1500, -100}, 40.0f);
    CTestCollider* b = new CTestCollider(scene, &owner, Vec3{1900, 1500, -100}, 40.0f);
    // The platform enters and wakes second, between the other two, so finding it first in the step
    // order cannot be a result of insertion order.
    platform->platform = true;
    for (CTestCollider* c : {a, platform, b}) {
        c->stepLog = &order;
        c->EnterScene();
        c->Wake();
    }
    scene->Advance(0.04f);
    // Only the first three entries matter; colliders append again if more than one step is taken.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ((std::vector<CTestCollider*>{order.begin(), order.begin() + 3}),
              (std::vector<CTestCollider*>{platform, a, b}));
    for (CTestCollider* c : {a, platform, b})
        c->Destroy();
}

TEST_F(CollideScene, MapWithoutChunkGetsTerrainOnlyWithDefaultDepth) {
    Build(129);
    EXPECT_FLOAT_NEAR(scene->GetContentMin().z, -468.75f);
    EXPECT_FLOAT_NEAR(scene->GetContentMax().z, 937.5f);
    // 128 sample intervals at 32 per block make 4 x 4 blocks.
    EXPECT_EQ(scene->GetTerrainCount(), 16u);
    EXPECT_EQ(scene->GetPropCount(), 0u);
    Vec3 lo, hi;
    scene->GetWorldBounds(&lo, &hi);
    // Flipping z swaps the ends: the highest kit z becomes the smallest map z, so the lower bound
    // comes from the inner maximum.
    EXPECT_FLOAT_NEAR(lo.z, -scene->GetInnerMax().z * 32.0f);
    EXPECT_FLOAT_NEAR(hi.z, -scene->GetInnerMin().z * 32.0f);
    EXPECT_FLOAT_NEAR(lo.x, 96.0f);  // three kit units in from the extent
}

TEST_F(CollideScene, BlocksFlaggedWithoutCollisionGetNoBody) {
    // Block column 1, row 2, which covers samples 32 to 64 in x and 64 to 96 in y. Sample (48, 80)
    // is its centre, and (80, 80) is the centre of its neighbour in column 2.
    map.noCollision = {{1, 2}};
    Build(129);
    EXPECT_EQ(scene->GetTerrainCount(), 15u);
    // A ray down onto the missing block finds nothing there.
    const Vec3 at = map.SamplePosition(48, 80);
    CollideHit hit;
    EXPECT_EQ(scene->CastRayFirst(Point3f{at.x, at.y, at.z - 500, 0}, Point3f{at.x, at.y, at.z + 500, 0}, 0, &hit),
              0u);
    const Vec3 other = map.SamplePosition(80, 80);
    EXPECT_EQ(
        scene->CastRayFirst(Point3f{other.x, other.y, -500, 0}, Point3f{other.x, other.y, 500, 0}, 0, &hit), 1u);
}

TEST_F(CollideScene, RayDownOntoTerrainHitsTheSampleHeight) {
    // A plane, so the height between samples does not depend on how a cell is split into
    // triangles. Sample (5, 7) lies at -50 + 28 = -22, which puts the hit 1978 units down a 4000
    // unit ray, at fraction 0.4945.
    map.height = [](int32_t x, int32_t y) { return -10.0f * float(x) + 4.0f * float(y); };
    Build(65);
    // With 65 samples, (32, 32) is the corner shared by all four blocks; the other two points lie
    // inside a block.
    for (auto [sx, sy] : {std::pair{5, 7}, std::pair{32, 32}, std::pair{40, 10}}) {
        const Vec3 at = map.SamplePosition(sx, sy);
        CollideHit hit;
        ASSERT_EQ(scene->CastRayFirst(Point3f{at.x, at.y, -2000, 0}, Point3f{at.x, at.y, 2000, 0}, 0, &hit), 1u)
            << sx << "," << sy;
        EXPECT_EQ(hit.kind, 10u);
        // Terrain is reported as kind 10 and has no collider to point to.
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_NEAR(hit.hitPosition.z, at.z, 0.05f) << sx << "," << sy;
        EXPECT_NEAR(hit.hitPosition.x, at.x, 0.01f);
        EXPECT_NEAR(hit.distance, at.z + 2000.0f, 0.1f);
        EXPECT_NEAR(hit.fraction, (at.z + 2000.0f) / 4000.0f, 1e-4f);
        // Map normals point up (negative z) off the ground.
        EXPECT_LT(hit.normal.z, 0.0f);
    }
}

TEST_F(CollideScene, RayOutsideTheBoundsOnOneSideRunsNoKitQuery) {
    Build();
    // The world's own query counter tells a ray rejected by clipping from one that was run and
    // simply missed; the result is 0 in both cases.
    const uint32_t queries = scene->GetWorld()->GetStats().queries;
    CollideHit hit;
    // Both ends west of the inner bounds.
    EXPECT_EQ(scene->CastRayFirst(Point3f{-500, 100, -100, 0}, Point3f{-200, 2000, 100, 0}, 0, &hit), 0u);
    EXPECT_EQ(hit.kind, 0u);
    TFArray<CollideHit> hits;
    EXPECT_EQ(scene->CastRayAll(Point3f{-500, 100, -100, 0}, Point3f{-200, 2000, 100, 0}, 0, &hits), 0u);
    EXPECT_EQ(scene->GetWorld()->GetStats().queries, queries);
}

// Only the axes a cast moves along are clipped: a ground test in the strip
// outside the inner bounds still runs, while a slanted cast ends where it
// leaves them.
TEST_F(CollideScene, CastsAreClippedOnlyAlongTheAxesTheyMove) {
    Build();
    // Inner bounds are in kit units. x and y keep their sign in map units, so the factor of 32 is
    // enough here.
    const float left = scene->GetInnerMin().x * 32.0f;
    const float right = scene->GetInnerMax().x * 32.0f;
    const float top = scene->GetInnerMin().y * 32.0f;
    struct Case {
        const char* name;
        Point3f from, to;
        bool hits;
    };
    // The ground is at z 0. The ray slanting out starts at z -96 and crosses the boundary a third
    // of the way along, at z -48, so it is cut while still above ground; uncut, it would land two
    // thirds along. The one inside reaches z 0 at left + 96 and hits.
    const Case cases[] = {
        {"down west of the bounds", {left - 48, 1500, -500, 0}, {left - 48, 1500, 500, 0}, true},
        {"down east of the bounds", {right + 48, 1500, -500, 0}, {right + 48, 1500, 500, 0}, true},
        {"down north of the bounds", {1500, top - 48, -500, 0}, {1500, top - 48, 500, 0}, true},
        // Meets the ground 48 units west of the bounds, past where it is cut.
        {"slanted out of the bounds", {left + 48, 1500, -96, 0}, {left - 96, 1500, 48, 0}, false},
        {"slanted inside the bounds", {left + 192, 1500, -96, 0}, {left + 48, 1500, 48, 0}, true},
        // Enters the bounds and ends above the ground: cut at its start only.
        {"slanted into the bounds", {left - 48, 1500, -144, 0}, {left + 96, 1500, -48, 0}, false},
    };
    for (const Case& c : cases) {
        CollideHit hit;
        EXPECT_EQ(scene->CastRayFirst(c.from, c.to, 0, &hit), c.hits ? 1u : 0u) << c.name;
        if (c.hits)
            EXPECT_NEAR(hit.hitPosition.z, 0.0f, 0.05f) << c.name;
    }
    // Straight down far above everything: the height is clipped too.
    const uint32_t queries = scene->GetWorld()->GetStats().queries;
    CollideHit hit;
    // The content ends 937.5 kit units up, which is 30000 map units, and this ray stays at least
    // 35000 up. It moves along z, so clipping leaves nothing of it to query.
    EXPECT_EQ(scene->CastRayFirst(Point3f{1500, 1500, -40000, 0}, Point3f{1500, 1500, -35000, 0}, 0, &hit), 0u);
    EXPECT_EQ(scene->GetWorld()->GetStats().queries, queries);
}

TEST_F(CollideScene, DistanceOfAClippedRayCountsFromTheCallersStart) {
    map.flatHeight = -64.0f;
    Build();
    const float left = scene->GetInnerMin().x * 32.0f;
    // Slanted down onto flat ground, starting 10 map units outside.
    const Point3f from{left - 10.0f, 1500.0f, -164.0f, 0};
    // The ray drops one unit for each unit it moves in x, so it meets z -64 after 100 of each, at
    // left + 90.
    const Point3f to{left + 190.0f, 1500.0f, 36.0f, 0};
    CollideHit hit;
    ASSERT_EQ(scene->CastRayFirst(from, to, 0, &hit), 1u);
    const float dx = hit.hitPosition.x - from.x, dz = hit.hitPosition.z - from.z;
    // Expected is sqrt(100² + 100²), about 141.4. Counting from the clipped start, 10 units
    // further in, would give about 127.3. y is constant and adds nothing.
    EXPECT_NEAR(hit.distance, sqrtf(dx * dx + dz * dz), 0.05f);
    EXPECT_NEAR(hit.hitPosition.z, -64.0f, 0.05f);
    EXPECT_NEAR(hit.hitPosition.x, left + 90.0f, 0.1f);
}

TEST_F(CollideScene, RayCastNeverReportsACollider) {
    Build();
    CRecordingOwner owner;
    const Vec3 at{1500, 1500, -100};
    auto* collider = new CTestCollider(scene, &owner, at, 40.0f);
    collider->EnterScene();
    CollideHit hit;
    // Shows first that the collider really stands in the ray's way, so that the RayCast results
    // below mean it was passed over.
    ASSERT_EQ(scene->CastRayFirst(Point3f{at.x, at.y, -1000, 0}, Point3f{at.x, at.y, 1000, 0}, 0, &hit), 1u);
    EXPECT_EQ(hit.kind, 1u);
    EXPECT_EQ(hit.collider, static_cast<ICollider*>(collider));
    // No mask brings the collider back, not even one with all bits set: the hit stays the ground
    // at z 0 behind it.
    for (uint32_t mask : {0u, 0xFFFFFFFFu, 0x2u}) {
        CollideRayHit ray;
        ASSERT_EQ(scene->RayCast(Vec3{at.x, at.y, -1000}, Vec3{at.x, at.y, 1000}, mask, &ray), 1u) << mask;
        EXPECT_EQ(ray.kind, 10u);
        EXPECT_NEAR(ray.hitPosition.z, 0.0f, 0.05f);
    }
    collider->Destroy();
}

TEST_F(CollideScene, SphereOfRadius64UsesTheCachedKitSphereOfRadius2) {
    Build();
    ICollideShapeSphere* sphere = scene->CreateShapeSphere(64.0f);
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_NEAR(sphere->GetRadius(), 64.0f);
    // 64 map units are 2 kit units. The getter hands out a reference of its own, which this test
    // has to release.
    Physics::CShape* cached = scene->GetSphereShape(2.0f);
    EXPECT_FLOAT_NEAR(cached->GetRadius(), 2.0f);
    // The cache, the sphere and this test hold it.
    EXPECT_EQ(cached->GetRefCount(), 3u);
    cached->Release();
    sphere->Release();
}

TEST_F(CollideScene, SpherePenetrationListsTerrainOnceAcrossBlocks) {
    Build(65);
    ICollideShapeSphere* sphere = scene->CreateShapeSphere(64.0f);
    // On the edge between the first two blocks.
    const Vec3 edge = map.SamplePosition(32, 10);
    TFArray<CollidePenetration> found;
    EXPECT_EQ(sphere->PenetrationAll(Point3f{edge.x, edge.y, edge.z, 0}, &found), 1u);
    ASSERT_EQ(found.Count(), 1u);
    EXPECT_EQ(found[0].kind, 10u);
    EXPECT_TRUE(sphere->PenetrationAny(Point3f{edge.x, edge.y, edge.z, 0}));
    // Centred at -200 with radius 64, the sphere reaches down to -136 and stays clear of the
    // ground at 0.
    EXPECT_FALSE(sphere->PenetrationAny(Point3f{edge.x, edge.y, -200, 0}));
    sphere->Release();
}

TEST_F(CollideScene, SphereCastStopsAboveTheGround) {
    Build();
    Point3f at{};
    ASSERT_EQ(scene->SphereCast(Vec3{1500, 1500, -1000}, Vec3{1500, 1500, 1000}, 64.0f, &at), 1u);
    // The centre stops one radius above the ground.
    EXPECT_NEAR(at.z, -64.0f, 1.0f);
    ICollideShapeSphere* sphere = scene->CreateShapeSphere(32.0f);
    TFArray<CollideHit> hits;
    EXPECT_EQ(sphere->CastAll(Point3f{1500, 1500, -1000, 0}, Point3f{1500, 1500, 1000, 0}, &hits), 1u);
    for (uint32_t i = 1; i < hits.Count(); ++i)
        EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    sphere->Release();
}

TEST_F(CollideScene, EntitiesOfABatchJoinTheWorldAtTheOutermostEnd) {
    Build();
    CRecordingOwner owner;
    auto* collider = new CTestCollider(scene, &owner, Vec3{1500, 1500, -100}, 40.0f);
    const uint32_t before = scene->GetWorld()->GetBodyCount();
    scene->BeginBatch();
    scene->BeginBatch();
    collider->EnterScene();
    // Batches nest by count. This call closes only the inner one, so the body is still held back
    // and the world's body count has not changed.
    scene->EndBatch();
    EXPECT_EQ(scene->GetWorld()->GetBodyCount(), before);
    scene->EndBatch();
    EXPECT_EQ(scene->GetWorld()->GetBodyCount(), before + 1);
    collider->Destroy();
}

TEST_F(CollideScene, QueryCollidersFindsByTypeInsideTheBox) {
    Build();
    CRecordingOwner a, b;
    auto* character = new CTestCollider(scene, &a, Vec3{1000, 1000, -100}, 40.0f);
    auto* dynamic = new CTestCollider(scene, &b, Vec3{1200, 1000, -100}, 40.0f, COLLIDE_LAYER_DYNAMIC);
    character->EnterScene();
    dynamic->EnterScene();
    TFArray<void*> out;
    // Both colliders lie inside the box, so the type mask alone decides which is found.
    scene->QueryColliders(Vec3{900, 900, -200}, Vec3{1300, 1100, 0}, COLLIDER_TYPE_CHAR, &out);
    ASSERT_EQ(out.Count(), 1u);
    // The results are untyped pointers, so the comparison has to use the ICollider address, which
    // can differ from that of the derived object.
    EXPECT_EQ(out[0], static_cast<ICollider*>(character));
    // Emptied so that the next count covers one query only.
    out.SetCount(0);
    scene->QueryColliders(Vec3{900, 900, -200}, Vec3{1300, 1100, 0}, COLLIDER_TYPE_CHAR | COLLIDER_TYPE_DYNAMIC,
                          &out);
    EXPECT_EQ(out.Count(), 2u);
    out.SetCount(0);
    // Below the two (larger z is deeper).
    scene->QueryColliders(Vec3{900, 900, 100}, Vec3{1300, 1100, 300}, 7, &out);
    EXPECT_EQ(out.Count(), 0u);
    character->Destroy();
    dynamic->Destroy();
}

TEST_F(CollideScene, ShapeCacheHashesArePinned) {
    // Reference values of the float and pair mixing.
    EXPECT_EQ(CollideHashFloat(0.0f), 0u);
    EXPECT_EQ(CollideHashFloat(1.0f), 0x417FC77Eu);
    EXPECT_EQ(CollideHashFloatPair(2.0f, 0.5f), 0xF24A277Cu);
    // Boxes and capsules come back shared.
    Build();
    Physics::CShape* a = scene->GetBoxShape(1.0f, 2.0f);
    Physics::CShape* b = scene->GetBoxShape(1.0f, 2.0f);
    Physics::CShape* c = scene->GetCapsuleShape(1.0f, 4.0f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Each getter call gave one reference, so the shared box is released twice, through a and
    // through b.
    a->Release();
    b->Release();
    c->Release();
}

// Whether a shape placed at a point overlaps a small ball fixed at the origin
// of a spot high above the terrain.
class CBallProbe final : public Physics::IContactCollector {
public:
    // The ball goes straight into the world without the scene knowing of it. The reference from
    // creating the shape is dropped once the body exists.
    explicit CBallProbe(Physics::CWorld* world) : m_world(world) {
        Physics::BodyInfo info;
        info.shape = Physics::ShapeCreateSphere(0.05f);
        info.position = SPOT;
        m_ball = new Physics::CBody(info);
        info.shape->Release();
        m_world->AddBodies(&m_ball, 1, false);
    }
    // Needs the world to be alive still, so a probe must be destroyed before its scene. The ball
    // leaves the world before it is deleted.
    ~CBallProbe() {
        m_world->RemoveBodies(&m_ball, 1);
        delete m_ball;
    }
    // The shape's origin placed at the ball's spot minus the offset.
    bool Overlaps(Physics::CShape* shape, const Vec3& offset) {
        // AddContact only ever sets the flag, so a hit from an earlier call would otherwise
        // linger.
        m_met = false;
        // Moving the shape by the negated offset puts the fixed ball at that offset in the shape's
        // own space. For offset x 1.4 the box sits at 38.6 and ends at 39.6, short of the ball,
        // which starts at 39.95.
        const Vec3 at{SPOT.x - offset.x, SPOT.y - offset.y, SPOT.z - offset.z};
        m_world->Penetrations(shape, at, Quat{0, 0, 0, 1}, 0, this);
        return m_met;
    }
    void AddContact(const Physics::ContactHit& hit) override {
        // Contacts with other bodies do not count, nor do those at zero or positive distance,
        // where the surfaces do not penetrate.
        if (hit.body == m_ball && hit.distance < 0.0f)
            m_met = true;
    }

private:
    static constexpr Vec3 SPOT{40.0f, 40.0f, 30.0f};
    Physics::CWorld* m_world;
    Physics::CBody* m_ball = nullptr;
    bool m_met = false;
};

TEST_F(CollideScene, CachedBoxesAndCapsulesHaveTheSizeOfTheirKeys) {
    Build();
    CBallProbe probe(scene->GetWorld());
    // Box key (2, 4): half extents 1, 1 and 2 around its origin.
    Physics::CShape* box = scene->GetBoxShape(2.0f, 4.0f);
    // Capsule key (0.5, 3): radius 0.5, spanning 0 to 3 upwards from its origin.
    Physics::CShape* capsule = scene->GetCapsuleShape(0.5f, 3.0f);
    struct Case {
        Physics::CShape* shape;
        Vec3 offset;  // of the ball from the shape's origin
        bool overlaps;
    };
    // The offsets fall on either side of each surface tested, such as 0.6 and 1.4 for a half
    // extent of 1, or 0.3 and 0.8 for a radius of 0.5. The capsule rows also fix its origin at the
    // bottom: centred, it would span -1.5 to 1.5, meeting the ball at -0.3 and missing it at 2.8.
    const Case cases[] = {
        {box, {0.6f, 0, 0}, true},      {box, {1.4f, 0, 0}, false},    {box, {0, 0.6f, 0}, true},
        {box, {0, -1.4f, 0}, false},    {box, {0, 0, -1.6f}, true},    {box, {0, 0, 2.4f}, false},
        {capsule, {0, 0, 0.2f}, true},  {capsule, {0, 0, -0.3f}, false}, {capsule, {0, 0, 2.8f}, true},
        {capsule, {0, 0, 3.3f}, false}, {capsule, {0.3f, 0, 1.5f}, true}, {capsule, {0, 0.8f, 1.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probe.Overlaps(c.shape, c.offset), c.overlaps)
            << (c.shape == box ? "box" : "capsule") << " at " << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    box->Release();
    capsule->Release();
}

TEST_F(CollideScene, TeardownDestroysCollidersLeftInTheScene) {
    Build();
    CRecordingOwner owner;
    auto* collider = new CTestCollider(scene, &owner, Vec3{1500, 1500, -100}, 40.0f);
    collider->EnterScene();
    delete scene;
    // The fixture's destructor deletes this pointer again, which does nothing once it is null.
    scene = nullptr;
    // The owner heard of the collider entering and of nothing else, so destroying it with the
    // scene sends no further event. The owner must outlive the scene for this check.
    EXPECT_EQ(owner.events, std::vector<std::string>{"entered"});
}

}  // namespace
