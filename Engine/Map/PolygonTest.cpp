#include "Engine/Map/Polygon.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace NMap {
namespace {

const Vec2 SQUARE[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Vec2 SQUARE_CW[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(PolygonTest, WindingCountsHalfOpenEdgesAndOrientation) {
    struct Case {
        Vec2 p;
        int32_t ccw;
    } cases[] = {
        {{5, 5}, 1},    // inside
        {{5, 0}, 1},    // on the lower edge
        {{5, 10}, 0},   // on the upper edge
        {{15, 5}, 0},   // right of it
        {{-1, 5}, 0},   // left of it
        {{5, -0.5f}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolygonContainsPoint2d(c.p, SQUARE, 4), c.ccw) << c.p.x << "," << c.p.y;
        EXPECT_EQ(PolygonContainsPoint2d(c.p, SQUARE_CW, 4), -c.ccw) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(PolygonContainsPoint2d({5, 5}, SQUARE, 2), 0);
}

TEST(PolygonTest, CrossProductsBelowOneCountAsOutside) {
    // A point a hair inside the right edge, the one whose crossing counts:
    // its cross product with that edge is below one and truncates to zero.
    EXPECT_EQ(PolygonContainsPoint2d({9.95f, 5}, SQUARE, 4), 0);
    EXPECT_EQ(PolygonContainsPoint2d({9.8f, 5}, SQUARE, 4), 1);
    EXPECT_EQ(PolygonContainsPoint2d({0.05f, 5}, SQUARE, 4), 1);
    // Huge coordinates saturate instead of overflowing.
    const Vec2 big[] = {{-1e20f, -1e20f}, {1e20f, -1e20f}, {1e20f, 1e20f}, {-1e20f, 1e20f}};
    EXPECT_EQ(PolygonContainsPoint2d({0, 0}, big, 4), 1);
}

TEST(PolygonTest, ThreeDimensionalTestUsesDominantPlane) {
    // A wall across x (normal along x): tested in (y, z).
    const Vec3 wall[] = {{3, 0, 0}, {3, 10, 0}, {3, 10, 10}, {3, 0, 10}};
    EXPECT_NE(PolygonContainsPoint({100, 5, 5}, wall, 4), 0);
    EXPECT_EQ(PolygonContainsPoint({3, 5, 15}, wall, 4), 0);
    // A wall across y: tested in (x, z).
    const Vec3 wallY[] = {{0, 2, 0}, {10, 2, 0}, {10, 2, 10}, {0, 2, 10}};
    EXPECT_NE(PolygonContainsPoint({5, -50, 5}, wallY, 4), 0);
    EXPECT_EQ(PolygonContainsPoint({15, 2, 5}, wallY, 4), 0);
    // A floor: tested in (x, y).
    const Vec3 floor[] = {{0, 0, 7}, {10, 0, 7}, {10, 10, 7}, {0, 10, 7}};
    EXPECT_EQ(PolygonContainsPoint({5, 5, 0}, floor, 4), 1);
    EXPECT_EQ(PolygonContainsPoint({5, 15, 7}, floor, 4), 0);
}

TEST(PolygonTest, SimpleAfterMove) {
    Vec2 pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(PolygonIsSimpleAfterMove(4, pts, i)) << i;
    // Vertex 1 dragged across the far edge makes edges cross.
    pts[1] = {5, 20};
    EXPECT_FALSE(PolygonIsSimpleAfterMove(4, pts, 1));
    // A move that stays convex is fine.
    pts[1] = {12, -3};
    EXPECT_TRUE(PolygonIsSimpleAfterMove(4, pts, 1));
    EXPECT_FALSE(PolygonIsSimpleAfterMove(4, pts, 4));
    // Only the edge to the next vertex crosses (the left side), or only one
    // crosses the first edge of the outline.
    const struct {
        uint32_t moved;
        Vec2 to;
    } crossings[] = {{1, {-5, 5}}, {2, {5, -5}}};
    for (const auto& c : crossings) {
        Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        square[c.moved] = c.to;
        EXPECT_FALSE(PolygonIsSimpleAfterMove(4, square, c.moved)) << c.moved;
    }
}

TEST(PolygonTest, SegmentSteps) {
    Vec2 out = {-1, -1};
    uint32_t count = 0;
    EXPECT_TRUE(PolygonIntersectSegments(&out, &count, {0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_EQ(count, 1u);
    EXPECT_FLOAT_NEAR(out.x, 5);
    EXPECT_FLOAT_NEAR(out.y, 5);
    EXPECT_FALSE(PolygonIntersectSegments(&out, &count, {0, 0}, {1, 1}, {0, 10}, {10, 0}));
    EXPECT_EQ(count, 1u);

    // Records 0 and 2 are the x sides, 1 and 3 the y sides.
    const PolygonCrossing rec[4] = {{{0, 5}, 1}, {{5, 0}, 0}, {{10, 5}, 1}, {{5, 10}, 0}};
    TFArray<Vec2> pts;
    EXPECT_TRUE(PolygonAppendCrossings(rec, {0, 0}, {1, 0}, &pts));
    ASSERT_EQ(pts.Count(), 2u);
    EXPECT_FLOAT_NEAR(pts[0].x, 0);
    EXPECT_FLOAT_NEAR(pts[1].x, 10);
    EXPECT_TRUE(PolygonAppendCrossings(rec, {1, 0}, {0, 0}, &pts));
    ASSERT_EQ(pts.Count(), 4u);
    EXPECT_FLOAT_NEAR(pts[2].x, 10);
    EXPECT_FLOAT_NEAR(pts[3].x, 0);
    const PolygonCrossing yOnly[4] = {{{0, 5}, 0}, {{5, 0}, 1}, {{10, 5}, 0}, {{5, 10}, 1}};
    pts.SetCount(0);
    EXPECT_TRUE(PolygonAppendCrossings(yOnly, {0, 0}, {0, 1}, &pts));
    ASSERT_EQ(pts.Count(), 2u);
    EXPECT_FLOAT_NEAR(pts[0].y, 10);
    EXPECT_FLOAT_NEAR(pts[1].y, 0);
    const PolygonCrossing one[4] = {{{0, 5}, 0}, {{5, 0}, 0}, {{10, 5}, 1}, {{5, 10}, 0}};
    EXPECT_FALSE(PolygonAppendCrossings(one, {0, 0}, {0, 1}, &pts));
    pts.SetCount(0);
    EXPECT_TRUE(PolygonAppendFirstValid(one, &pts));
    ASSERT_EQ(pts.Count(), 1u);
    EXPECT_FLOAT_NEAR(pts[0].x, 10);
    const PolygonCrossing none[4] = {};
    EXPECT_FALSE(PolygonAppendFirstValid(none, &pts));
    EXPECT_EQ(pts.Count(), 1u);
}

double TriangleArea(const std::vector<Vec2>& p, const std::vector<uint16_t>& idx, size_t t) {
    const Vec2 &a = p[idx[t]], &b = p[idx[t + 1]], &c = p[idx[t + 2]];
    return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
}

TEST(PolygonTest, TriangulateCoversOutlineWithCounterClockwiseTriangles) {
    const std::vector<std::vector<Vec2>> shapes = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},                          // clockwise
        {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},          // L shape
        {{0, 0}, {4, 4}, {0, 10}, {10, 10}, {6, 4}, {10, 0}},          // bow tie-like, concave
        {{0, 0}, {5, 8}, {10, 0}, {10, 10}, {0, 10}},                  // notch down from the top
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        const auto& p = shapes[s];
        std::vector<uint16_t> idx = {7};  // appended after what is there
        ASSERT_TRUE(PolygonTriangulate(p.data(), static_cast<uint32_t>(p.size()), &idx)) << s;
        ASSERT_EQ(idx.size(), 1 + 3 * (p.size() - 2)) << s;
        EXPECT_EQ(idx[0], 7);
        idx.erase(idx.begin());
        double sum = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            const double a = TriangleArea(p, idx, t);
            EXPECT_GT(a, 0) << s << " triangle " << t / 3;
            sum += a;
        }
        EXPECT_NEAR(sum, std::fabs(PolygonSignedArea2(p.data(), static_cast<uint32_t>(p.size()))) / 2, 1e-6) << s;
    }
}

TEST(PolygonTest, TriangulateFailsWithoutAppending) {
    std::vector<uint16_t> idx = {1, 2};
    const Vec2 two[] = {{0, 0}, {1, 1}};
    EXPECT_FALSE(PolygonTriangulate(two, 2, &idx));
    const Vec2 line[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_FALSE(PolygonTriangulate(line, 4, &idx));
    EXPECT_EQ(idx, (std::vector<uint16_t>{1, 2}));
}

}  // namespace
}  // namespace NMap
