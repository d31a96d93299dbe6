#include "Core/Basics/Geometry.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/VecNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float PI = 3.14159265f;

TEST(Geometry, TriangleNormalAndPlane) {
    const Vec3 a = {0.0f, 0.0f, 2.0f};
    const Vec3 b = {1.0f, 0.0f, 2.0f};
    const Vec3 c = {0.0f, 1.0f, 2.0f};
    Vec3 n;
    MathTriangleNormal(&n, a, b, c);
    // (c - b) x (a - b) = (-1, 1, 0) x (-1, 0, 0) = (0, 0, 1)
    EXPECT_VEC_NEAR(n, 0.0f, 0.0f, 1.0f, 1e-6f);
    PlaneF plane;
    MathPlaneFromTriangle(&plane, a, b, c);
    EXPECT_FLOAT_NEAR(plane.nz, 1.0f);
    EXPECT_FLOAT_NEAR(plane.d, -2.0f);

    MathPlaneFromTriangle(&plane, Vec3{0, 0, 0}, Vec3{3, 4, 0}, Vec3{3, 4, 5});
    // Every corner lies on the plane.
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{3, 4, 0}, Vec3{3, 4, 5}})
        EXPECT_NEAR(plane.nx * p.x + plane.ny * p.y + plane.nz * p.z + plane.d, 0.0f, 1e-5f);
    EXPECT_NEAR(plane.nx * plane.nx + plane.ny * plane.ny + plane.nz * plane.nz, 1.0f, 1e-6f);

    // A flat triangle has no normal.
    n = {9.0f, 9.0f, 9.0f};
    MathTriangleNormal(&n, a, b, Vec3{2.0f, 0.0f, 2.0f});
    EXPECT_VEC_NEAR(n, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(Geometry, ClosestPointAndDistances) {
    const Vec3 a = {0.0f, 0.0f, 0.0f};
    const Vec3 b = {4.0f, 0.0f, 0.0f};
    Vec3 out;
    MathClosestPointOnSegment(&out, Vec3{-3.0f, 2.0f, 0.0f}, a, b);
    EXPECT_VEC_NEAR(out, 0.0f, 0.0f, 0.0f, 0.0f);
    MathClosestPointOnSegment(&out, Vec3{7.0f, -1.0f, 5.0f}, a, b);
    EXPECT_VEC_NEAR(out, 4.0f, 0.0f, 0.0f, 0.0f);
    MathClosestPointOnSegment(&out, Vec3{1.5f, 3.0f, -2.0f}, a, b);
    EXPECT_VEC_NEAR(out, 1.5f, 0.0f, 0.0f, 1e-6f);
    MathClosestPointOnSegment(&out, Vec3{1.0f, 1.0f, 1.0f}, b, b);
    EXPECT_VEC_NEAR(out, 4.0f, 0.0f, 0.0f, 0.0f);

    // Lines are infinite, segments are not.
    EXPECT_FLOAT_NEAR(MathLineDistSq2d(Vec2{5.0f, 3.0f}, Vec2{0.0f, 0.0f}, Vec2{2.0f, 0.0f}), 9.0f);
    EXPECT_FLOAT_NEAR(MathSegmentDistSq2d(Vec2{5.0f, 3.0f}, Vec2{0.0f, 0.0f}, Vec2{2.0f, 0.0f}), 18.0f);
    EXPECT_FLOAT_NEAR(MathSegmentDistSq2d(Vec2{-1.0f, 1.0f}, Vec2{0.0f, 0.0f}, Vec2{2.0f, 0.0f}), 2.0f);
    EXPECT_FLOAT_NEAR(MathSegmentDistSq2d(Vec2{1.0f, -2.0f}, Vec2{0.0f, 0.0f}, Vec2{2.0f, 0.0f}), 4.0f);
    EXPECT_FLOAT_NEAR(MathLineDistSq3d(Vec3{1.0f, 2.0f, 2.0f}, Vec3{0.0f, 0.0f, 0.0f}, Vec3{3.0f, 0.0f, 0.0f}), 8.0f);
    EXPECT_NEAR(MathLineDistSq3d(Vec3{1.0f, 1.0f, 0.0f}, Vec3{-1.0f, -1.0f, 0.0f}, Vec3{1.0f, 1.0f, 0.0f}), 0.0f,
                1e-6f);

    // A zero direction measures to the origin point instead of giving NaN.
    EXPECT_FLOAT_NEAR(MathSegmentDistSq2d(Vec2{3.0f, 4.0f}, Vec2{0.0f, 0.0f}, Vec2{0.0f, 0.0f}), 25.0f);
    EXPECT_FLOAT_NEAR(MathLineDistSq2d(Vec2{3.0f, 4.0f}, Vec2{0.0f, 0.0f}, Vec2{0.0f, 0.0f}), 25.0f);
    EXPECT_FLOAT_NEAR(MathLineDistSq3d(Vec3{1.0f, 2.0f, 2.0f}, Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}), 9.0f);
}

TEST(Geometry, RayPlane) {
    const PlaneF floor = {0.0f, 0.0f, 1.0f, -1.0f};  // z = 1
    float t = 0.0f;
    EXPECT_TRUE(MathRayPlane(Vec3{0.0f, 0.0f, 5.0f}, Vec3{0.0f, 0.0f, -2.0f}, floor, &t));
    EXPECT_FLOAT_NEAR(t, 2.0f);
    EXPECT_TRUE(MathRayPlane(Vec3{0.0f, 0.0f, 5.0f}, Vec3{0.0f, 0.0f, 1.0f}, floor, &t));
    EXPECT_FLOAT_NEAR(t, -4.0f);  // behind the origin
    t = 7.0f;
    EXPECT_FALSE(MathRayPlane(Vec3{0.0f, 0.0f, 5.0f}, Vec3{1.0f, 0.0f, 0.01f}, floor, &t));
    EXPECT_FALSE(MathRayPlane(Vec3{0.0f, 0.0f, 5.0f}, Vec3{0.0f, 0.0f, 0.0f}, floor, &t));
    EXPECT_FLOAT_NEAR(t, 7.0f);
    EXPECT_TRUE(MathRayPlane(Vec3{0.0f, 0.0f, 5.0f}, Vec3{1.0f, 0.0f, -0.011f}, floor, &t));
}

TEST(Geometry, RaySphere) {
    const Vec3 centre = {10.0f, 0.0f, 0.0f};
    const struct {
        Vec3 origin;
        Vec3 direction;
        bool hit;
        float t;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, 8.0f},    // entry from in front
        {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, true, 4.0f},    // in units of the direction
        {{9.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, 3.0f},    // exit from inside
        {{9.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, true, 1.0f},   // exit backwards from inside
        {{0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, false, 0.0f},  // sphere behind
        {{0.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},   // passes by
        {{0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, true, 10.0f},   // grazes
        {{9.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, 0.0f},   // zero-length ray
    };
    for (const auto& c : cases) {
        float t = -1.0f;
        EXPECT_EQ(MathRaySphere(c.origin, c.direction, centre, 2.0f, &t), c.hit) << c.origin.x << " " << c.direction.x;
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-5f) << c.origin.x << " " << c.direction.x;
        }
    }
}

TEST(Geometry, LineIntersect2d) {
    float t0 = 0.0f;
    float t1 = 0.0f;
    // (0, 0) + (2, 0) t0 meets (3, -1) + (0, 0.5) t1 at (3, 0).
    EXPECT_TRUE(MathLineIntersect2d(Vec2{0, 0}, Vec2{2, 0}, Vec2{3, -1}, Vec2{0, 0.5f}, &t0, &t1));
    EXPECT_FLOAT_NEAR(t0, 1.5f);
    EXPECT_FLOAT_NEAR(t1, 2.0f);
    // Parameters beyond the points are still reported.
    EXPECT_TRUE(MathLineIntersect2d(Vec2{0, 0}, Vec2{1, 1}, Vec2{0, 4}, Vec2{1, -1}, &t0, &t1));
    EXPECT_FLOAT_NEAR(t0, 2.0f);
    EXPECT_FLOAT_NEAR(t1, 2.0f);
    t0 = t1 = 5.0f;
    EXPECT_FALSE(MathLineIntersect2d(Vec2{0, 0}, Vec2{1, 1}, Vec2{0, 4}, Vec2{-2, -2}, &t0, &t1));
    EXPECT_FLOAT_NEAR(t0, 5.0f);
    EXPECT_FLOAT_NEAR(t1, 5.0f);
}

TEST(Geometry, SegmentIntersections2d) {
    const struct {
        Vec2 a0, a1, b0, b1;
        bool cross;
        float s, t;
    } cases[] = {
        {{0, 0}, {4, 0}, {1, -1}, {1, 3}, true, 0.25f, 0.25f},    // plain crossing
        {{0, 0}, {4, 0}, {4, 0}, {4, 3}, true, 1.0f, 0.0f},       // touching at end points
        {{0, 0}, {4, 4}, {4, 0}, {0, 4}, true, 0.5f, 0.5f},       // diagonals
        {{4, 0}, {0, 0}, {1, -1}, {1, 3}, true, 0.75f, 0.25f},    // negative denominator
        {{0, 0}, {4, 0}, {5, -1}, {5, 1}, false, 1.25f, 0.5f},    // beyond a's end
        {{0, 0}, {4, 0}, {1, 1}, {1, 3}, false, 0.25f, -0.5f},    // beyond b's start
        {{4, 0}, {0, 0}, {1, 3}, {1, 1}, false, 0.75f, 1.5f},     // beyond b's end, reversed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathSegmentsIntersect2d(c.a0, c.a1, c.b0, c.b1), c.cross) << c.b0.x << "," << c.b0.y;
        float s = 0.0f;
        float t = 0.0f;
        EXPECT_EQ(MathSegmentIntersect2d(c.a0, c.a1, c.b0, c.b1, &s, &t), c.cross) << c.b0.x << "," << c.b0.y;
        EXPECT_FLOAT_NEAR(s, c.s) << c.b0.x << "," << c.b0.y;
        EXPECT_FLOAT_NEAR(t, c.t) << c.b0.x << "," << c.b0.y;
    }
    // Parallel and collinear segments never cross.
    float s = 0.0f;
    float t = 0.0f;
    EXPECT_FALSE(MathSegmentsIntersect2d(Vec2{0, 0}, Vec2{4, 0}, Vec2{0, 1}, Vec2{4, 1}));
    EXPECT_FALSE(MathSegmentsIntersect2d(Vec2{0, 0}, Vec2{4, 0}, Vec2{2, 0}, Vec2{6, 0}));
    EXPECT_FALSE(MathSegmentIntersect2d(Vec2{0, 0}, Vec2{4, 0}, Vec2{2, 0}, Vec2{6, 0}, &s, &t));
}

TEST(Geometry, LineClosestParams3d) {
    // Line 1 along x through the origin, line 2 along y through (2, -1, 3).
    float first = 0.0f;
    float second = 0.0f;
    EXPECT_TRUE(MathLineClosestParams3d(Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{2, -1, 3}, Vec3{0, 1, 0}, &first, &second));
    EXPECT_FLOAT_NEAR(first, 1.0f);   // on the second line: (2, 0, 3)
    EXPECT_FLOAT_NEAR(second, 1.0f);  // on the first line: (2, 0, 0)

    EXPECT_TRUE(MathLineClosestParams3d(Vec3{1, 1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 5}, Vec3{0, 2, 0}, &first, &second));
    EXPECT_FLOAT_NEAR(first, 0.5f);
    EXPECT_FLOAT_NEAR(second, -1.0f);

    EXPECT_FALSE(MathLineClosestParams3d(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{-3, 0, 0}, &first,
                                         &second));
    EXPECT_FALSE(MathLineClosestParams3d(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 0}, &first,
                                         &second));
}

TEST(Geometry, PointInTriangle) {
    const Vec3 a = {0, 0, 0};
    const Vec3 b = {4, 0, 0};
    const Vec3 c = {0, 4, 0};
    EXPECT_TRUE(MathPointInTriangle(a, b, c, Vec3{1, 1, 0}));
    EXPECT_TRUE(MathPointInTriangle(a, b, c, a));
    EXPECT_TRUE(MathPointInTriangle(a, b, c, b));
    EXPECT_TRUE(MathPointInTriangle(a, b, c, c));
    EXPECT_TRUE(MathPointInTriangle(a, b, c, Vec3{2, 2, 0}));  // on the long edge
    EXPECT_TRUE(MathPointInTriangle(a, b, c, Vec3{1, 1, 7}));  // projected along the normal
    EXPECT_FALSE(MathPointInTriangle(a, b, c, Vec3{3, 3, 0}));
    EXPECT_FALSE(MathPointInTriangle(a, b, c, Vec3{-0.1f, 1, 0}));
    // A degenerate triangle holds nothing, not even its corners.
    EXPECT_FALSE(MathPointInTriangle(a, b, Vec3{2, 0, 0}, Vec3{1, 0, 0}));
    EXPECT_FALSE(MathPointInTriangle(a, a, a, a));
}

TEST(Geometry, SphereMerge) {
    Vec3 centre;
    float radius = 0.0f;
    // Equal centres: the larger radius.
    MathSphereMerge(Vec3{1, 2, 3}, Vec3{1, 2, 3}, 1.0f, 4.0f, &centre, &radius);
    EXPECT_VEC_NEAR(centre, 1.0f, 2.0f, 3.0f, 0.0f);
    EXPECT_FLOAT_NEAR(radius, 4.0f);
    // One holds the other: unchanged, whichever comes first.
    MathSphereMerge(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 5.0f, 1.0f, &centre, &radius);
    EXPECT_VEC_NEAR(centre, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_NEAR(radius, 5.0f);
    MathSphereMerge(Vec3{1, 0, 0}, Vec3{0, 0, 0}, 1.0f, 5.0f, &centre, &radius);
    EXPECT_VEC_NEAR(centre, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_NEAR(radius, 5.0f);
    // Apart: spans the two far points.
    MathSphereMerge(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 1.0f, 3.0f, &centre, &radius);
    EXPECT_VEC_NEAR(centre, 6.0f, 0.0f, 0.0f, 1e-5f);
    EXPECT_FLOAT_NEAR(radius, 7.0f);
    MathSphereMerge(Vec3{0, 0, 0}, Vec3{0, 3, 4}, 2.0f, 2.0f, &centre, &radius);
    EXPECT_VEC_NEAR(centre, 0.0f, 1.5f, 2.0f, 1e-5f);
    EXPECT_FLOAT_NEAR(radius, 4.5f);
}

TEST(Geometry, SignedAngle) {
    const Vec3 x = {1, 0, 0};
    const Vec3 y = {0, 1, 0};
    const Vec3 z = {0, 0, 1};
    EXPECT_NEAR(MathSignedAngle(x, y, z), PI / 2.0f, 1e-5f);
    EXPECT_NEAR(MathSignedAngle(y, x, z), -PI / 2.0f, 1e-5f);
    // Out-of-plane parts are projected away; the lengths do not matter.
    EXPECT_NEAR(MathSignedAngle(Vec3{2, 0, 5}, Vec3{0, 3, -1}, z), PI / 2.0f, 1e-5f);
    EXPECT_NEAR(MathSignedAngle(x, Vec3{1, 1, 0}, z), PI / 4.0f, 1e-6f);
    EXPECT_NEAR(MathSignedAngle(Vec3{0, 1, 0}, Vec3{1, 0, 1}, Vec3{0, 0, -1}), PI / 2.0f, 1e-5f);
    // asin is steep at a right angle: a general pair is good to about 1e-3.
    EXPECT_NEAR(MathSignedAngle(Vec3{0.6f, 0.8f, 0}, Vec3{-0.8f, 0.6f, 0}, z), PI / 2.0f, 1e-3f);
    // Past a right angle.
    EXPECT_NEAR(MathSignedAngle(x, Vec3{-1, 1, 0}, z), 3.0f * PI / 4.0f, 1e-5f);
    EXPECT_NEAR(MathSignedAngle(x, Vec3{-1, -1, 0}, z), -3.0f * PI / 4.0f, 1e-5f);
    EXPECT_NEAR(MathSignedAngle(x, x, z), 0.0f, 1e-6f);
    // Opposite directions are half a turn apart.
    EXPECT_NEAR(MathSignedAngle(x, Vec3{-2, 0, 0}, z), PI, 1e-5f);
    // A direction along the axis has no projection.
    EXPECT_FLOAT_NEAR(MathSignedAngle(z, x, z), 0.0f);
    EXPECT_FLOAT_NEAR(MathSignedAngle(x, Vec3{0, 0, -3}, z), 0.0f);
}

}  // namespace
