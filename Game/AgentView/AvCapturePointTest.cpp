// The capture area's outline and the band along it.

#include "Game/AgentView/AvCapturePoint.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AgentView;

namespace {

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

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
        EXPECT_FLOAT_NEAR(c.radius, outline[0].x);
    }
    TestSupport::CLogLines log;
    TFArray<Vec2> outline;
    for (float bad : {-1.0f, NAN, INFINITY, 1e9f})
        EXPECT_FALSE(AvCaptureCircleOutline(bad, &outline));
    EXPECT_EQ(4u, log.Count(LOG_ERROR));
    EXPECT_EQ(0u, outline.Count());
}

TEST(AvCaptureOutline, SharpCornersBecomeArcsAndGentleOnesStay) {
    const Vec2 square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    TFArray<Vec2> outline;
    AvCapturePolygonOutline(square, 4, &outline);
    ASSERT_EQ(20u, outline.Count());
    // Each arc lies on a circle of 12.5 around the corner moved back by its
    // offset along the bisector.
    for (uint32_t corner = 0; corner < 4; ++corner) {
        const Vec2 c = square[corner];
        const Vec2 inward = {c.x == 0 ? 1.0f : -1.0f, c.y == 0 ? 1.0f : -1.0f};
        const float s = 12.5f / std::sqrt(2.0f);
        const Vec2 centre = {c.x - inward.x * s, c.y - inward.y * s};
        for (uint32_t j = 0; j < 5; ++j)
            EXPECT_FLOAT_NEAR(12.5f, Distance(outline[corner * 5 + j], centre)) << corner << " " << j;
    }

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
    ASSERT_EQ(16u, vertices.Count());
    ASSERT_EQ(20u, indices.Count());
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(1, indices[1]);
    EXPECT_EQ(0, indices[8]);  // first pass closed
    EXPECT_EQ(1, indices[9]);
    EXPECT_EQ(8, indices[10]);  // second pass after the first's vertices
    EXPECT_EQ(8, indices[18]);
    for (uint32_t i = 0; i < 16; i += 2) {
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
    EXPECT_FLOAT_NEAR(1.0f - std::hypot(50.0f, 2.0f) / 100.0f, vertices[4].u);
    EXPECT_FLOAT_NEAR(-1.0f, vertices[10].u);

    TestSupport::CLogLines log;
    EXPECT_FALSE(AvCaptureBuildBand(points, 2, &vertices, &indices));
    EXPECT_TRUE(log.Has("pointCount > 2", LOG_ERROR));
    EXPECT_EQ(0u, vertices.Count());
}

}  // namespace
