/*
 * Checks when an obstacle is held in a scene, what box it gets there and which references it
 * keeps. Two helpers build a matrix and turn the stored centre and half extents back into corners,
 * so that the tests can state plain minimum and maximum values. An obstacle holds a reference on
 * its scene until it is released, which is why the tests release obstacles first and the scene
 * last.
 */
#include "Engine/Effects/GrObstacle.h"

#include "Engine/Gr/GrScene.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

// Row-major 3x4 layout: the translation sits in elements 3, 7 and 11, the uniform scale on the
// diagonal.
Mat34 At(float x, float y, float z, float scale = 1) {
    Mat34 m;
    MathMat34Identity(&m);
    m.m[0] = m.m[5] = m.m[10] = scale;
    m.m[3] = x;
    m.m[7] = y;
    m.m[11] = z;
    return m;
}

void ExpectBox(const IGrObstacle* obstacle, const Vec3& min, const Vec3& max) {
    const GrBound* b = GrObstacleGetBound(obstacle);
    EXPECT_NEAR(b->m_center.x - b->m_boxExtent.x, min.x, 1e-4f);
    EXPECT_NEAR(b->m_center.y - b->m_boxExtent.y, min.y, 1e-4f);
    EXPECT_NEAR(b->m_center.z - b->m_boxExtent.z, min.z, 1e-4f);
    EXPECT_NEAR(b->m_center.x + b->m_boxExtent.x, max.x, 1e-4f);
    EXPECT_NEAR(b->m_center.y + b->m_boxExtent.y, max.y, 1e-4f);
    EXPECT_NEAR(b->m_center.z + b->m_boxExtent.z, max.z, 1e-4f);
}

TEST(GrObstacle, BoxSweepsFromThePreviousPositionExceptAfterAReset) {
    CIGrScene* scene = GrSceneCreate();
    IGrObstacle* sphere = GrObstacleCreate(GR_OBSTACLE_SPHERE, GR_OBSTACLE_BOUNCE, 1, {0, 0, 0, 2}, 0, 0, 0);
    sphere->SetScene(scene);
    EXPECT_EQ(GrObstacleInScene(sphere), 0u);  // no transform yet
    // One reference is the test's own, the other is held by the obstacle even though it is not yet
    // placed.
    EXPECT_EQ(scene->GetRefCount(), 2u);

    sphere->SetTransform(At(10, 0, 0));
    EXPECT_EQ(GrObstacleInScene(sphere), 1u);
    ExpectBox(sphere, {8, -2, -2}, {12, 2, 2});

    // Until an unchanged enabled state is reported, transforms place afresh.
    sphere->SetTransform(At(20, 0, 0));
    ExpectBox(sphere, {18, -2, -2}, {22, 2, 2});
    sphere->SetEnabled(1);
    EXPECT_EQ(sphere->GetFlags() & GR_OBSTACLE_FLAG_CHANGED, 0u);
    sphere->SetTransform(At(10, 0, 0));
    // The box covers the sphere at both ends of the move: 10 - 2 = 8 up to 20 + 2 = 22.
    ExpectBox(sphere, {8, -2, -2}, {22, 2, 2});

    // A change of the enabled state places the next transform afresh.
    sphere->SetEnabled(0);
    EXPECT_EQ(sphere->GetFlags() & (GR_OBSTACLE_FLAG_DISABLED | GR_OBSTACLE_FLAG_CHANGED), 0x18u);
    EXPECT_EQ(sphere->IsEnabled(), 0u);
    sphere->SetTransform(At(30, 0, 0));
    ExpectBox(sphere, {28, -2, -2}, {32, 2, 2});

    // The same state again clears the change and the reset.
    sphere->SetEnabled(0);
    EXPECT_EQ(sphere->GetFlags() & GR_OBSTACLE_FLAG_CHANGED, 0u);
    sphere->SetTransform(At(40, 0, 0));
    ExpectBox(sphere, {28, -2, -2}, {42, 2, 2});
    Vec3 previous;
    sphere->GetPreviousPosition(&previous);
    EXPECT_FLOAT_NEAR(previous.x, 30.0f);

    IGrObstacle* found[4];
    // At x = 40 the sphere itself spans 38 to 42, so a query from 35 to 36 can hit it only through
    // the swept box, 28 to 42.
    EXPECT_EQ(GrObstacleQuery(scene, {35, -1, -1}, {36, 1, 1}, found, 4), 1u);
    EXPECT_EQ(found[0], sphere);
    EXPECT_EQ(GrObstacleQuery(scene, {100, -1, -1}, {101, 1, 1}, found, 4), 0u);

    sphere->Release();
    EXPECT_EQ(scene->GetRefCount(), 1u);
    EXPECT_EQ(GrObstacleQuery(scene, {35, -1, -1}, {36, 1, 1}, found, 4), 0u);
    scene->Release();
}

TEST(GrObstacle, SphereAndPlaneExtentsScale) {
    IGrObstacle* sphere = GrObstacleCreate(GR_OBSTACLE_SPHERE, 0, 1, {0, 0, 0, 2}, 0, 0, 0);
    Mat34 m = At(1, 2, 3, 3);
    m.m[4] = 4;  // first column (3, 4, 0): length 5, first element 3
    sphere->SetTransform(m);
    Vec3 c;
    float r = 0;
    sphere->GetSphere(&c, &r);
    EXPECT_FLOAT_NEAR(c.x, 1.0f);
    EXPECT_FLOAT_NEAR(c.z, 3.0f);
    // GetSphere scales by the length of the first column, 2 * 5 = 10, while the box below follows
    // the first element, 2 * 3 = 6.
    EXPECT_NEAR(r, 10.0f, 1e-5f);
    CIGrScene* scene = GrSceneCreate();
    sphere->SetScene(scene);
    ExpectBox(sphere, {1 - 6, 2 - 6, 3 - 6}, {1 + 6, 2 + 6, 3 + 6});
    sphere->Release();

    IGrObstacle* plane = GrObstacleCreate(GR_OBSTACLE_PLANE, 0, 1, {3, 4, 0, 0}, 0, 0, 0);
    plane->SetScene(scene);
    plane->SetTransform(At(0, 0, 0, -2));
    // (3, 4, 0) has length 5 and the scale has magnitude 2, giving 10; a negative scale must not
    // swap minimum and maximum.
    ExpectBox(plane, {-10, -10, -10}, {10, 10, 10});
    plane->Release();
    scene->Release();
}

TEST(GrObstacle, CapsulesAndCylindersStayOutOfTheScene) {
    CIGrScene* scene = GrSceneCreate();
    for (uint32_t type : {0u, 1u, 7u}) {
        IGrObstacle* obstacle = GrObstacleCreate(type, 0, 1, {1, 1, 1, 1}, 0, 0, 0);
        // The transform is set both before and after the scene, so neither order may let these
        // types in.
        obstacle->SetTransform(At(0, 0, 0));
        obstacle->SetScene(scene);
        obstacle->SetTransform(At(1, 0, 0));
        EXPECT_EQ(GrObstacleInScene(obstacle), 0u) << type;
        obstacle->Release();
    }
    // A sphere turned into a capsule leaves the scene.
    IGrObstacle* obstacle = GrObstacleCreateEmpty();
    obstacle->SetType(GR_OBSTACLE_SPHERE);
    obstacle->SetShape({0, 0, 0, 1});
    obstacle->SetScene(scene);
    obstacle->SetTransform(At(0, 0, 0));
    EXPECT_EQ(GrObstacleInScene(obstacle), 1u);
    obstacle->SetType(GR_OBSTACLE_CAPSULE);
    EXPECT_EQ(GrObstacleInScene(obstacle), 0u);
    IGrObstacle* found[4];
    EXPECT_EQ(GrObstacleQuery(scene, {-1, -1, -1}, {1, 1, 1}, found, 4), 0u);
    obstacle->Release();
    scene->Release();
}

}  // namespace
