// The capture area's outline and the band along it.

#include "Game/AgentView/AvCapturePoint.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include "Game/AgentView/AvCollideTestSupport.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace AgentView;

namespace {

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Walks the point count across its thresholds: 80 / 8 = 10 is raised to 12, 100 / 8 = 12.5 rounds
// up to 13, 104 gives exactly 13, 104.5 just tips over to 14, and radius 0 still yields 12
// coincident points.
TEST(AvCaptureOutline, CirclesTakeOnePointPerEightUnitsAndAtLeastThirteen) {
    struct Case {
        float radius;
        uint32_t points;
    };
    for (const Case c : {Case{80.0f, 12}, Case{100.0f, 13}, Case{104.0f, 13}, Case{104.5f, 14}, Case{0.0f, 12}}) {
        TFArray<Vec2> outline;
        ASSERT_TRUE(AvCaptureCircleOutline(c.radius, &outline));
        ASSERT_EQ(c.points, outline.Count()) << c.radius;
        for (const Vec2& p : outline)
            EXPECT_FLOAT_NEAR(c.radius, std::hypot(p.x, p.y));
        // Point 0 sits at angle 0, so its x is the whole radius.
        EXPECT_FLOAT_NEAR(c.radius, outline[0].x);
    }
    TestSupport::CLogLines log;
    TFArray<Vec2> outline;
    // -1 and NaN fail the sign test, infinity and 1e9 the upper limit. Each must log one error and
    // leave the outline empty.
    for (float bad : {-1.0f, NAN, INFINITY, 1e9f})
        EXPECT_FALSE(AvCaptureCircleOutline(bad, &outline));
    EXPECT_EQ(4u, log.Count(LOG_ERROR));
    EXPECT_EQ(0u, outline.Count());
}

TEST(AvCaptureOutline, SharpCornersBecomeArcsAndGentleOnesStay) {
    const Vec2 square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    TFArray<Vec2> outline;
    AvCapturePolygonOutline(square, 4, &outline);
    // Four right angles at 5 arc points each.
    ASSERT_EQ(20u, outline.Count());
    // Each arc lies on a circle of 12.5 around the corner moved back by its
    // offset along the bisector.
    for (uint32_t corner = 0; corner < 4; ++corner) {
        const Vec2 c = square[corner];
        const Vec2 inward = {c.x == 0 ? 1.0f : -1.0f, c.y == 0 ? 1.0f : -1.0f};
        // The offset of 12.5 lies on the diagonal, so each axis takes 12.5 / sqrt(2), about 8.84.
        const float s = 12.5f / std::sqrt(2.0f);
        const Vec2 centre = {c.x - inward.x * s, c.y - inward.y * s};
        for (uint32_t j = 0; j < 5; ++j)
            EXPECT_FLOAT_NEAR(12.5f, Distance(outline[corner * 5 + j], centre)) << corner << " " << j;
    }

    // A regular dodecagon turns by 30 degrees at each corner, under the 45 degree limit, so its
    // points must come back unchanged.
    Vec2 dodecagon[12];
    for (uint32_t i = 0; i < 12; ++i)
        dodecagon[i] = {100.0f * std::cos(i * 3.14159265f / 6.0f), 100.0f * std::sin(i * 3.14159265f / 6.0f)};
    AvCapturePolygonOutline(dodecagon, 12, &outline);
    ASSERT_EQ(12u, outline.Count());
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_NEAR(0.0f, Distance(outline[i], dodecagon[i]));
}

TEST(AvCaptureBand, TwoClosedPassesOfLowerAndUpperVertices) {
    const Vec3 points[] = {{0, 0, 5}, {100, 0, 5}, {100, 50, 7}, {0, 50, 5}};
    TFArray<AvCaptureBandVertex> vertices;
    TFArray<uint16_t> indices;
    ASSERT_TRUE(AvCaptureBuildBand(points, 4, &vertices, &indices));
    // Two passes of 4 points with 2 vertices each give 16 vertices; two passes of 4 index pairs
    // plus a closing pair give 20 indices.
    ASSERT_EQ(16u, vertices.Count());
    ASSERT_EQ(20u, indices.Count());
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(1, indices[1]);
    EXPECT_EQ(0, indices[8]);  // first pass closed
    EXPECT_EQ(1, indices[9]);
    EXPECT_EQ(8, indices[10]);  // second pass after the first's vertices
    EXPECT_EQ(8, indices[18]);
    for (uint32_t i = 0; i < 16; i += 2) {
        // Dividing by 2 turns a vertex index into a point index, and the modulo folds the second
        // pass onto the same four points.
        const Vec3& ground = points[(i / 2) % 4];
        EXPECT_FLOAT_NEAR(ground.z + 25.0f, vertices[i].position.z);
        EXPECT_FLOAT_NEAR(ground.z - 75.0f, vertices[i + 1].position.z);
        EXPECT_FLOAT_NEAR(1.0f, vertices[i].v);
        EXPECT_FLOAT_NEAR(0.0f, vertices[i + 1].v);
        EXPECT_FLOAT_NEAR(1.0f, std::hypot(vertices[i].normal.x, vertices[i].normal.y));
        EXPECT_FLOAT_NEAR(0.0f, vertices[i].normal.z);
    }
    // The first edge runs along +x: its normal is (0, -1).
    EXPECT_FLOAT_NEAR(0.0f, vertices[0].normal.x);
    EXPECT_FLOAT_NEAR(-1.0f, vertices[0].normal.y);
    // u goes up on odd points, down on even ones, and the other way in the
    // second pass.
    EXPECT_FLOAT_NEAR(0.0f, vertices[0].u);
    EXPECT_FLOAT_NEAR(1.0f, vertices[2].u);
    // Vertex 4 belongs to point 2. Its edge climbs 2 units over a run of 50, and that height
    // difference counts in the length.
    EXPECT_FLOAT_NEAR(1.0f - std::hypot(50.0f, 2.0f) / 100.0f, vertices[4].u);
    // Vertex 10 is point 1 of the second pass, where the first edge of 100 units counts downwards.
    EXPECT_FLOAT_NEAR(-1.0f, vertices[10].u);

    TestSupport::CLogLines log;
    // The arrays still hold the band built above, so this also shows that a refusal empties them.
    EXPECT_FALSE(AvCaptureBuildBand(points, 2, &vertices, &indices));
    EXPECT_TRUE(log.Has("pointCount > 2", LOG_ERROR));
    EXPECT_EQ(0u, vertices.Count());
}

TEST(AvCaptureBand, BuildsOnTheFirstFrameThenOnlyAfterFiveUnits) {
    CAvCaptureBand band;
    EXPECT_TRUE(band.Advance(0.5f, {10, 20, 30}));
    EXPECT_FALSE(band.Advance(0.5f, {13, 23, 30}));  // 4.24 units
    // The offset from the first build is (4, 3, 0): 16 + 9 = 25, and the limit itself already
    // triggers a rebuild.
    EXPECT_TRUE(band.Advance(0.5f, {14, 23, 30}));   // exactly 5 units is not below
    // From the build at (14, 23, 30) this is 1 + 9 = 10 in squared units; the next position is 36
    // away and rebuilds.
    EXPECT_FALSE(band.Advance(0.5f, {15, 20, 30}));  // measured from the new build
    EXPECT_TRUE(band.Advance(0.5f, {20, 23, 30}));
    // All five calls count, also the two that returned false: 5 x 0.5 x 0.25 = 0.625.
    EXPECT_FLOAT_NEAR(5 * 0.5f * 0.25f, band.GetScroll());
}

// Rays over a slope: ground at z = x / 10 inside the height range.
class CSlopeScene final : public AvTest::CCollideScene {
public:
    // Ignores the ray's z range, so it can report a hit outside it and put the caller's clamp to
    // the test. Beyond x = 500 it reports a miss.
    uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t layerMask, CollideRayHit* out) override {
        masks.push_back(layerMask);
        rays.push_back({from, to});
        *out = CollideRayHit{};
        if (from.x > 500.0f)
            return 0;
        out->hitPosition = {from.x, from.y, from.x / 10.0f};
        return 1;
    }
    std::vector<uint32_t> masks;
    std::vector<std::pair<Vec3, Vec3>> rays;
};

TEST(AvCaptureBand, OutlinePointsDropOntoTheGroundInsideTheRange) {
    TFArray<Vec3> points;
    CSlopeScene scene;
    TFArray<Vec2> outline;
    outline.Add({0, 0});
    outline.Add({100, 0});
    outline.Add({900, 0});  // over nothing
    outline.Add({-400, 0});  // ground above the range
    // With the centre at x = 100 the rays stand at x = 100, 200, 1000 and -300. The scene answers
    // 10, 20, a miss and -30; the miss takes the centre's height 12, and -30 is clamped to -20.
    AvCaptureDropOutline(outline, {100, 50, 12}, -20.0f, 40.0f, AV_CAPTURE_RAY_FLAGS, &points);
    ASSERT_EQ(4u, points.Count());
    EXPECT_FLOAT_NEAR(10.0f - 12.0f, points[0].z);  // x 100 in the world
    EXPECT_FLOAT_NEAR(20.0f - 12.0f, points[1].z);
    EXPECT_FLOAT_NEAR(0.0f, points[2].z);
    EXPECT_FLOAT_NEAR(-20.0f - 12.0f, points[3].z);
    EXPECT_FLOAT_NEAR(100.0f, points[1].x);
    EXPECT_EQ(7680u, scene.masks[0]);
    EXPECT_FLOAT_NEAR(-20.0f, scene.rays[0].first.z);
    EXPECT_FLOAT_NEAR(40.0f, scene.rays[0].second.z);
    EXPECT_FLOAT_NEAR(100.0f, scene.rays[0].first.x);
    EXPECT_FLOAT_NEAR(50.0f, scene.rays[0].first.y);
}

}  // namespace
