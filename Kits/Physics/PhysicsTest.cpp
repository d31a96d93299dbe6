/*
 * Exercises the physics layer through its public interface, with numbers small enough to work out
 * by hand. A typical test creates a world, lets MakeBody wrap a shape in a body, adds it, then
 * steps the world or casts a ray and checks what the collector, phantom or listener recorded.
 * Tests that make bodies delete them at their end, while the world is still alive.
 */
#include "Kits/Physics/Physics.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Physics;

namespace {

// Keeps the nearest hit whatever order hits arrive in: 0.7, 0.45, 0.6 leaves 0.45. The comparison
// is strict, so the first of equal hits stays and a hit at exactly 1 is not recorded.
struct CNearest final : IRayCollector {
    void AddRayHit(const RayHit& hit) override {
        if (hit.fraction < m_earlyOutFraction) {
            m_earlyOutFraction = hit.fraction;
            nearest = hit;
            found = true;
        }
    }
    RayHit nearest{};
    bool found = false;
};

// Its box never moves, so the log, one mark per call in order, changes only through what bodies
// do.
struct CPhantomBox final : CPhantom {
    CPhantomBox(const Vec3& lo, const Vec3& hi) : lo(lo), hi(hi) {}
    void CalcAabb(Vec3* min, Vec3* max) const override {
        *min = lo;
        *max = hi;
    }
    void AddOverlap(CBody*) override { log.push_back("+"); }
    void RemoveOverlap(CBody*) override { log.push_back("-"); }
    Vec3 lo, hi;
    std::vector<std::string> log;
};

// Takes over the caller's reference: the body adds its own and the creator's is dropped, so the
// shape's life then hangs on the body. The shape must not be null, since it is released here
// unchecked.
CBody* MakeBody(CShape* shape, const Vec3& at, EMotion motion, uint32_t layer = 1, bool impacts = false) {
    BodyInfo info;
    info.shape = shape;
    info.position = at;
    info.motion = motion;
    info.layer = layer;
    info.mass = 1.0f;
    info.reportImpacts = impacts;
    CBody* body = new CBody(info);
    shape->Release();
    return body;
}

TEST(PhysicsWorld, TimeRunsInFixedStepsUpToTheMarker) {
    CWorld world{WorldInfo{}};
    world.SetFrameTimeMarker(0.1);
    world.AdvanceTime();
    // The current time cannot pass the simulated time, which is still 0 before the first step.
    EXPECT_FLOAT_NEAR(world.GetCurrentTime(), 0.0);
    int steps = 0;
    while (world.IsShortOfMarker()) {
        world.Step(0.04f);
        ++steps;
    }
    // The simulated time goes 0.04, 0.08, 0.12; at 0.08 the marker is still ahead, so a third step
    // runs.
    EXPECT_EQ(steps, 3);
    // Simulated past the marker: the current time stays at the marker.
    EXPECT_NEAR(world.GetSimulatedTime(), 0.12, 1e-6);
    EXPECT_NEAR(world.GetCurrentTime(), 0.1, 1e-6);
}

TEST(PhysicsWorld, LayerTableFiltersQueriesAndBodiesMeetOnlyWhenEnabled) {
    CWorld world{WorldInfo{}};
    CBody* box = MakeBody(ShapeCreateBox(Vec3{1, 1, 1}), Vec3{0, 0, 0}, MOTION_FIXED, 9);
    world.AddBodies(&box, 1, true);
    // The pair is switched off as (9, 1) but queried as (1, 9) and switched on again as (1, 9), so
    // the table has to work the same both ways round.
    world.EnableLayerPair(9, 1, false);
    CNearest blocked;
    world.CastRay(Vec3{0, 0, 10}, Vec3{0, 0, -10}, 1, &blocked);
    EXPECT_FALSE(blocked.found);
    EXPECT_FALSE(world.LayersCollide(1, 9));
    world.EnableLayerPair(1, 9, true);
    CNearest hit;
    world.CastRay(Vec3{0, 0, 10}, Vec3{0, 0, -10}, 1, &hit);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.nearest.body, box);
    // The ray is 20 long and meets the box's top at z = 1 after 9 units: 9 / 20 = 0.45.
    EXPECT_NEAR(hit.nearest.fraction, 0.45f, 1e-4f);
    EXPECT_NEAR(hit.nearest.normal.z, 1.0f, 1e-4f);
    delete box;
}

TEST(PhysicsWorld, HeightFieldSamplesLieWhereTheyAreAsked) {
    CWorld world{WorldInfo{}};
    // The last sample breaks the even slope, so the middle of the height range, 10, differs from
    // the centre sample, 4. A field centred on the wrong height would miss every expected value.
    const float heights[9] = {0, 1, 2, 3, 4, 5, 6, 7, 20};
    CBody* field = MakeBody(ShapeCreateHeightField(3, 3, heights, 3.0f, 0.5f), Vec3{10, 20, 0}, MOTION_FIXED);
    world.AddBodies(&field, 1, true);
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Just inside the field at its edges.
            const float dx = i == 2 ? -0.01f : 0.01f, dy = j == 2 ? 0.01f : -0.01f;
            const Vec3 at{10 + 3.0f * float(i) + dx, 20 - 3.0f * float(j) + dy, 0};
            CNearest hit;
            world.CastRay(Vec3{at.x, at.y, 100}, Vec3{at.x, at.y, -100}, 0, &hit);
            EXPECT_TRUE(hit.found) << i << "," << j;
            // Turns the fraction back into a height: sample (1, 1) is 4 · 0.5 = 2, hit at fraction
            // 0.49. The tolerance covers the inset of 0.01, which at the steep last corner shifts
            // the height by less than 0.047.
            EXPECT_NEAR(100 - 200 * hit.nearest.fraction, heights[j * 3 + i] * 0.5f, 0.05f) << i << "," << j;
        }
    }
    // The body answers the position it was given, the first sample's corner, although the native
    // shape's origin lies at (13, 17, 5).
    EXPECT_NEAR(field->GetPosition().x, 10.0f, 1e-5f);
    EXPECT_NEAR(field->GetPosition().y, 20.0f, 1e-5f);
    delete field;
}

TEST(PhysicsShapes, MeshesRefuseBrokenTrianglesAndScaledMeshesShareTheTree) {
    std::vector<std::string> reports;
    // Only a lambda without captures converts to ErrorFn, so the handler reaches the local vector
    // through a static pointer.
    static std::vector<std::string>* s_reports;
    s_reports = &reports;
    KitSetErrorHandler([](uint32_t, uint32_t, const char* text, const char*, int) -> uint32_t {
        s_reports->push_back(text);
        return 0;
    });
    const float vertices[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0};
    // Index 3 is one past the last of three vertices.
    const uint16_t bad[] = {0, 1, 3};
    const MeshPart broken{vertices, 3, bad, 3};
    EXPECT_EQ(ShapeCreateMesh(&broken, 1), nullptr);
    const uint16_t two[] = {0, 1};
    const MeshPart partial{vertices, 3, two, 2};
    EXPECT_EQ(ShapeCreateMesh(&partial, 1), nullptr);
    EXPECT_EQ(reports.size(), 2u);
    // The handler is global and writes into a local vector, so it must be taken out before that
    // vector dies.
    KitSetErrorHandler(nullptr);

    const uint16_t good[] = {0, 1, 2};
    const MeshPart part{vertices, 3, good, 3};
    CShape* mesh = ShapeCreateMesh(&part, 1);
    ASSERT_NE(mesh, nullptr);
    // Scaled by 4, the triangle has corners (-4, -4), (4, -4) and (4, 4). The ray at (3, -3) falls
    // inside it but outside the unscaled one, which ends at x = 1.
    CShape* scaled = ShapeCreateScaledMesh(mesh, 4.0f);
    EXPECT_EQ(mesh->GetRefCount(), 2u);
    // The scaled mesh now holds the only reference, and the cast below still needs the tree.
    mesh->Release();
    CWorld world{WorldInfo{}};
    CBody* body = MakeBody(scaled, Vec3{0, 0, 0}, MOTION_FIXED);
    world.AddBodies(&body, 1, true);
    CNearest hit;
    // Inside the scaled triangle only.
    world.CastRay(Vec3{3, -3, 5}, Vec3{3, -3, -5}, 0, &hit);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.nearest.part, 0);
    EXPECT_EQ(hit.nearest.triangle, 0);
    delete body;
}

TEST(PhysicsPhantoms, OverlapsFollowStepsAndRemovalsAtOnce) {
    CWorld world{WorldInfo{}};
    CPhantomBox phantom(Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    world.AddPhantoms(std::vector<CPhantom*>{&phantom}.data(), 1);
    CBody* ball = MakeBody(ShapeCreateSphere(0.5f), Vec3{-3, 0, 0}, MOTION_KEYFRAMED);
    world.AddBodies(&ball, 1, true);
    EXPECT_TRUE(phantom.log.empty());
    ball->SetLinearVelocity(Vec3{25, 0, 0});
    world.Step(0.04f);  // to x = -2
    EXPECT_TRUE(phantom.log.empty());
    // The ball moves 25 · 0.04 = 1 per step. At x = -2 its box ends at -1.5, short of the
    // phantom's side at -1; at x = -1 it reaches -0.5 and overlaps.
    world.Step(0.04f);  // to x = -1: touching
    EXPECT_EQ(phantom.log, std::vector<std::string>{"+"});
    EXPECT_EQ(phantom.GetOverlaps().Count(), 1u);
    // No step follows, so the "-" has to come from the removal itself.
    world.RemoveBodies(&ball, 1);
    EXPECT_EQ(phantom.log, (std::vector<std::string>{"+", "-"}));
    EXPECT_EQ(phantom.GetOverlaps().Count(), 0u);
    world.RemovePhantom(&phantom);
    delete ball;
}

TEST(PhysicsWorld, BorderIsReportedOncePerCrossing) {
    struct CBorder final : IBorderListener {
        void OnBodyLeftWorld(CBody*) override { ++count; }
        int count = 0;
    } border;
    WorldInfo info;
    info.boxMin = Vec3{-10, -10, -10};
    info.boxMax = Vec3{10, 10, 10};
    CWorld world(info);
    world.SetBorderListener(&border);
    CBody* ball = MakeBody(ShapeCreateSphere(0.5f), Vec3{8, 0, 0}, MOTION_KEYFRAMED);
    world.AddBodies(&ball, 1, true);
    // At 2 units per step the ball goes from 8 to 18 in five steps and stays outside after
    // crossing, so later checks must not report it again.
    ball->SetLinearVelocity(Vec3{50, 0, 0});
    for (int i = 0; i < 5; ++i)
        world.Step(0.04f);
    EXPECT_EQ(border.count, 1);
    delete ball;
}

TEST(PhysicsWorld, ImpactOfAFallingSphereIsReportedOnceAndDisabledPairsPassThrough) {
    struct CContacts final : IContactListener {
        void OnContactPoint(ContactEvent* event) override {
            types.push_back(event->type);
            event->disabled = disable;
        }
        std::vector<uint32_t> types;
        bool disable = false;
    } contacts;
    CWorld world{WorldInfo{}};
    world.SetContactListener(&contacts);
    CBody* floor = MakeBody(ShapeCreateBox(Vec3{10, 10, 1}), Vec3{0, 0, -1}, MOTION_FIXED);
    CBody* ball = MakeBody(ShapeCreateSphere(0.5f), Vec3{0, 0, 1}, MOTION_DYNAMIC, 3, true);
    world.AddBodies(std::vector<CBody*>{floor, ball}.data(), 2, true);
    // The ball's underside starts 0.5 above the floor and would travel 0.8 in one step, so the
    // impact falls within the first step.
    ball->SetLinearVelocity(Vec3{0, 0, -20});
    world.Step(0.04f);
    ASSERT_FALSE(contacts.types.empty());
    EXPECT_EQ(contacts.types[0], 0u);
    for (int i = 0; i < 5; ++i)
        world.Step(0.04f);
    // Later reports may be resting contacts of type 1; only type 0 must not repeat.
    int impacts = 0;
    for (uint32_t type : contacts.types)
        impacts += type == 0;
    EXPECT_EQ(impacts, 1);
    // Resting: above the floor.
    EXPECT_GT(ball->GetPosition().z, 0.3f);
    // Disabled on contact: the ball falls through.
    contacts.disable = true;
    // This step lets the listener disable the pair while the ball rests, before it is sent down
    // again.
    world.Step(0.04f);
    ball->SetLinearVelocity(Vec3{0, 0, -20});
    for (int i = 0; i < 5; ++i)
        world.Step(0.04f);
    // The floor fills z from -2 to 0, so a centre below -1 is already past its middle. Five steps
    // at 20 per second cover about 4 units.
    EXPECT_LT(ball->GetPosition().z, -1.0f);
    delete ball;
    delete floor;
}

}  // namespace
