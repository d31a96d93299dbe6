/*
 * Checks the bounds code against values worked out by hand. Each test builds a bound or box, runs
 * one family of functions on it and compares the results, often with a pair of inputs just either
 * side of a limit. The frustum tests share s_box, whose outward-facing planes make each distance
 * easy to follow.
 */
#include "Engine/Gr/GrBound.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

TEST(GrBound, Constructors) {
    GrBound b = {};
    const float point[4] = {1, 2, 3, 99};
    // A single point becomes the centre, with zero extent and radius. The 99 is padding within the
    // 16-byte stride and must not show up in the bound.
    GrBoundSetPoints(&b, 1, point, 16);
    EXPECT_FLOAT_NEAR(0.0f, b.m_sphereRadius);
    EXPECT_FLOAT_NEAR(2.0f, b.m_center.y);
    EXPECT_FLOAT_NEAR(0.0f, b.m_boxExtent.x);
    GrBoundSetPoints(&b, 0, nullptr, 12);
    EXPECT_FLOAT_NEAR(0.0f, b.m_center.y);
    // The radius is the farthest point from the box centre, not the corner.
    const Vec3 points[3] = {{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    // The box spans x -2 to 2 and y 0 to 1, so its centre is (0, 0.5, 0). The points at x = 2 and
    // x = -2 are farthest, at sqrt(4 + 0.25).
    GrBoundSetPoints(&b, 3, points, sizeof(Vec3));
    EXPECT_FLOAT_NEAR(std::sqrt(4.25f), b.m_sphereRadius);
    EXPECT_FLOAT_NEAR(0.5f, b.m_center.y);
    GrBoundSetMinMax(&b, {0, 0, 0}, {2, 4, 4});
    EXPECT_FLOAT_NEAR(3.0f, b.m_sphereRadius);
    EXPECT_FLOAT_NEAR(2.0f, b.m_center.z);
    // In x the spheres cover -1 to 1 and 2 to 6, together -1 to 6: centre 2.5, extent 3.5. In y
    // the larger sphere alone decides, with extent 2.
    const float spheres[2][4] = {{0, 0, 0, 1}, {4, 0, 0, 2}};
    GrBoundSetSpheres(&b, 2, spheres);
    EXPECT_FLOAT_NEAR(2.5f, b.m_center.x);
    EXPECT_FLOAT_NEAR(3.5f, b.m_boxExtent.x);
    EXPECT_FLOAT_NEAR(2.0f, b.m_boxExtent.y);
    // A death test runs its statement in a separate process, so the failed assertion doesn't end
    // this one.
    EXPECT_DEATH(GrBoundSetSpheres(&b, 0, spheres), "count");
}

TEST(GrBound, RayConeAndCapsule) {
    GrBound b = {};
    const float sphere[4] = {0, 0, 10, 2};
    GrBoundSetSphere(&b, sphere);
    EXPECT_FLOAT_NEAR(8.0f, GrBoundRayDistance(&b, {0, 0, 0}, {0, 0, 1}));
    // The origin is inside the sphere: t is 1 and the half chord 2, and the -1 is clamped to 0.
    EXPECT_FLOAT_NEAR(0.0f, GrBoundRayDistance(&b, {0, 0, 9}, {0, 0, 1}));
    // The ray passes 3 from the centre, beyond the radius of 2.
    EXPECT_FLOAT_NEAR(INF, GrBoundRayDistance(&b, {3, 0, 0}, {0, 0, 1}));
    // Pointing away: tested at t = 0, the origin is 10 away.
    EXPECT_FLOAT_NEAR(INF, GrBoundRayDistance(&b, {0, 0, 0}, {0, 0, -1}));
    // The centre is 5 off the axis at distance 10. A spread of 0.31 reaches 3.1 + 2 = 5.1, while
    // 0.29 reaches only 4.9.
    EXPECT_EQ(1u, GrBoundTestCone(&b, {5, 0, 0}, {0, 0, 1}, 0.31f));
    EXPECT_EQ(0u, GrBoundTestCone(&b, {5, 0, 0}, {0, 0, 1}, 0.29f));
    EXPECT_EQ(1u, GrBoundTestCapsule(&b, {5, 0, 0}, {0, 0, 1}, 3.0f));
    EXPECT_EQ(0u, GrBoundTestCapsule(&b, {5, 0, 0}, {0, 0, 1}, 2.9f));
}

// An axis-aligned frustum-like volume: x and y in [-10, 10], z in [0, 100].
const PlaneF s_box[5] = {{-1, 0, 0, -10}, {0, -1, 0, -10}, {1, 0, 0, -10}, {0, 1, 0, -10}, {0, 0, 1, -100}};

TEST(GrBound, FrustumTest) {
    GrBound b = {};
    float depth = -1;
    const float inside[4] = {0, 0, 50, 2};
    GrBoundSetSphere(&b, inside);
    EXPECT_EQ(1u, GrBoundTestFrustum(&b, s_box, 100, &depth));
    EXPECT_FLOAT_NEAR((-50 + 100 - 2) / 100.0f, depth);
    // The centre is 3 past the far plane, more than the radius of 2.
    const float beyond[4] = {0, 0, 103, 2};
    GrBoundSetSphere(&b, beyond);
    EXPECT_EQ(0u, GrBoundTestFrustum(&b, s_box, 100, nullptr));
    // Here the far plane distance is -103, below the limit of -(100 + 2) that stands for the near
    // plane.
    const float behind[4] = {0, 0, -3, 2};
    GrBoundSetSphere(&b, behind);
    EXPECT_EQ(0u, GrBoundTestFrustum(&b, s_box, 100, nullptr));
    // The centre is 1 outside the right plane, but the sphere still reaches in.
    const float crossing[4] = {11, 0, 50, 2};
    GrBoundSetSphere(&b, crossing);
    EXPECT_EQ(1u, GrBoundTestFrustum(&b, s_box, 100, nullptr));
    // Corner case: the sphere reaches over the corner (x, y > 10) but the
    // thin box lies wholly outside the marked right plane.
    GrBoundSetMinMax(&b, {10.5f, 8, 40}, {10.6f, 14, 60});
    EXPECT_LT(BoundsPlaneDistance(s_box[2], b.m_center), b.m_sphereRadius);
    EXPECT_EQ(0u, GrBoundTestFrustum(&b, s_box, 100, nullptr));
    // Widened to x = 9.5, the box now crosses the right plane. The top plane is still marked, but
    // the inner corner at y = 8 passes it.
    GrBoundSetMinMax(&b, {9.5f, 8, 40}, {10.6f, 14, 60});
    EXPECT_EQ(1u, GrBoundTestFrustum(&b, s_box, 100, nullptr));
}

// Spheres past each plane (and just on it); thin boxes whose sphere crosses
// a plane while the box lies wholly outside it, or whose centre is past it
// but whose inner corner reaches in.
TEST(GrBound, FrustumPlanesAndMarkedCorners) {
    // Rows come in pairs, one outside and one touching or reaching in. The first six pairs cover
    // left, bottom, right, top, far and near with spheres, the other five the same planes except
    // near with thin boxes.
    const struct {
        Vec3 min, max;
        uint32_t inside;
    } cases[] = {
        {{-15, -2, 48}, {-11, 2, 52}, 0},     {{-14, -2, 48}, {-10, 2, 52}, 1},
        {{-2, -15, 48}, {2, -11, 52}, 0},     {{-2, -14, 48}, {2, -10, 52}, 1},
        {{11, -2, 48}, {15, 2, 52}, 0},       {{10, -2, 48}, {14, 2, 52}, 1},
        {{-2, 11, 48}, {2, 15, 52}, 0},       {{-2, 10, 48}, {2, 14, 52}, 1},
        {{-2, -2, 101}, {2, 2, 105}, 0},      {{-2, -2, 100}, {2, 2, 104}, 1},
        {{-2, -2, -5}, {2, 2, -1}, 0},        {{-2, -2, -4}, {2, 2, 0}, 1},
        {{-10.6f, -3, 40}, {-10.5f, 3, 60}, 0}, {{-11.5f, -3, 50}, {-9.5f, 3, 50.2f}, 1},
        {{-3, -10.6f, 40}, {3, -10.5f, 60}, 0}, {{-3, -11.5f, 50}, {3, -9.5f, 50.2f}, 1},
        {{10.5f, -3, 40}, {10.6f, 3, 60}, 0},   {{9.5f, -3, 50}, {11.5f, 3, 50.2f}, 1},
        {{-3, 10.5f, 40}, {3, 10.6f, 60}, 0},   {{-3, 9.5f, 50}, {3, 11.5f, 50.2f}, 1},
        {{-3, -3, 100.5f}, {3, 3, 100.6f}, 0},  {{-3, 0, 99.5f}, {3, 0.2f, 101.5f}, 1},
    };
    for (const auto& c : cases) {
        // Adds the row index to a failure message.
        SCOPED_TRACE(&c - cases);
        GrBound b = {};
        const Vec3 centre = {(c.min.x + c.max.x) / 2, (c.min.y + c.max.y) / 2, (c.min.z + c.max.z) / 2};
        const float sphere[4] = {centre.x, centre.y, centre.z, 2};
        // A footprint of 4 by 4 marks a sphere row, with radius 2. The box rows are 6 wide along x
        // or y, so they don't match.
        if (c.max.x - c.min.x == 4 && c.max.y - c.min.y == 4)
            GrBoundSetSphere(&b, sphere);
        else
            GrBoundSetMinMax(&b, c.min, c.max);
        // A value that no row produces, so the last check can tell that a rejected bound left
        // depth untouched.
        float depth = -1;
        EXPECT_EQ(c.inside, GrBoundTestFrustum(&b, s_box, 100, &depth));
        if (c.inside)
            EXPECT_FLOAT_NEAR((b.m_center.z - 100 + 100 - b.m_sphereRadius) / 100, depth);
        else
            EXPECT_FLOAT_NEAR(-1.0f, depth);
    }
}

// These numbers are exact in binary, so equality is really tested: 10 x 0.25 + 2 and 2 + 2.5 are
// both 4.5, the distance of the centre from the axis.
TEST(GrBound, ConeAndCapsuleTouchingExactlyCount) {
    GrBound b = {};
    const float sphere[4] = {0, 0, 10, 2};
    GrBoundSetSphere(&b, sphere);
    EXPECT_EQ(1u, GrBoundTestCone(&b, {4.5f, 0, 0}, {0, 0, 1}, 0.25f));
    EXPECT_EQ(1u, GrBoundTestCapsule(&b, {4.5f, 0, 0}, {0, 0, 1}, 2.5f));
}

// With exponent 31 in ordinary use, halves from 65536 up step by 64. 70000 is 69.75 steps above
// that and rounds to 70, giving 65536 + 70 x 64 = 70016. Larger magnitudes than 131008 clamp to it
// and keep their sign.
TEST(GrBound, PackedHalves) {
    const struct {
        float value;
        uint16_t half;
        float back;
    } cases[] = {
        {1.0f, 0x3C00, 1.0f},
        {70000.0f, 0x7C46, 70016.0f},
        {131039.0f, 0x7FFF, 131008.0f},
        {200000.0f, 0x7FFF, 131008.0f},
        {-200000.0f, 0xFFFF, -131008.0f},
        {0.0f, 0x0000, 0.0f},
    };
    for (const auto& c : cases) {
        uint16_t half[3];
        BoundsVecToHalf({c.value, c.value, c.value}, half);
        EXPECT_EQ(c.half, half[0]) << c.value;
        EXPECT_FLOAT_NEAR(c.back, BoundsHalfToVec(half).z) << c.value;
    }
}

TEST(GrBound, BoxArithmetic) {
    const BoundsBox box = BoundsFromMinMax({0, 0, 0, 0}, {2, 4, 6, 0});
    EXPECT_FLOAT_NEAR(1.0f, box.center.x);
    EXPECT_FLOAT_NEAR(3.0f, box.extent.z);
    // A quarter turn about z with a translation.
    const Mat34 turn = {{0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30}};
    // The turn maps (x, y) to (10 - y, 20 + x), so centre (1, 2) goes to (8, 21) and the x and y
    // extents swap.
    const BoundsBox moved = BoundsTransformBox(box, turn);
    EXPECT_FLOAT_NEAR(8.0f, moved.center.x);
    EXPECT_FLOAT_NEAR(21.0f, moved.center.y);
    EXPECT_FLOAT_NEAR(2.0f, moved.extent.x);
    EXPECT_FLOAT_NEAR(1.0f, moved.extent.y);
    EXPECT_FLOAT_NEAR(1.0f, moved.center.w);
    // In x, 0 to 2 joins 9 to 11, giving 0 to 11. In y, 0 to 4 joins -1 to 1, giving extent 2.5.
    const BoundsBox u = BoundsUnion(box, {{10, 0, 0, 1}, {1, 1, 1, 0}});
    EXPECT_FLOAT_NEAR(5.5f, u.center.x);
    EXPECT_FLOAT_NEAR(5.5f, u.extent.x);
    EXPECT_FLOAT_NEAR(2.5f, u.extent.y);
    GrPackedBox run[2], all;
    BoundsPack(box, &run[0]);
    BoundsPack({{-5, 0, 0, 1}, {1, 1, 1, 0}}, &run[1]);
    // The run covers x -6 to 2 and z -1 to 6. These small values fit halves exactly, so packing
    // loses nothing.
    BoundsPackGroups(run, 2, &all);
    const BoundsBox back = BoundsUnpack(all);
    EXPECT_FLOAT_NEAR(-2.0f, back.center.x);
    EXPECT_FLOAT_NEAR(4.0f, back.extent.x);
    EXPECT_FLOAT_NEAR(3.5f, back.extent.z);
}

}  // namespace
