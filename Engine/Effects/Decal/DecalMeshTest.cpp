/*
 * Checks the decal mesh builder on small triangles whose results can be worked out by hand.
 * AxisBox supplies a box from -10 to 10 aligned with the world axes, and Build runs the builder
 * into fresh arrays, so cases differ only in the parameters they change. Clipping is also tested
 * directly, and welding through the derived-frame path.
 */
#include "Engine/Effects/Decal/DecalMesh.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Half extents of 10 make the planar divisor 20, and the identity coordinate sets pass the
// projected values through unchanged.
DecalMeshParams AxisBox(uint32_t projection = DECAL_PROJECTION_PLANAR, bool derive = false) {
    DecalMeshParams p = {};
    p.position = {0, 0, 0};
    p.halfExtents = {10, 10, 10};
    p.axisX = {1, 0, 0};
    p.axisY = {0, 1, 0};
    p.axisZ = {0, 0, 1};
    p.set0 = {{1, 1}, {0, 0}};
    p.set1 = {{1, 1}, {0, 0}};
    p.projection = projection;
    p.deriveFrames = derive;
    return p;
}

struct Built {
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
};

Built Build(const DecalMeshParams& p, const std::vector<Vec3>& faces, uint32_t base = 0) {
    Built b;
    DecalBuildMesh(p, faces, base, &b.vertices, &b.indices);
    return b;
}

TEST(DecalMesh, VertexLayoutIsPinned) {
    EXPECT_EQ(sizeof(DecalVertex), 64u);
    EXPECT_EQ(DECAL_VERTEX_FORMAT, 0x369u);
}

TEST(DecalMesh, TriangleInsideBoxIsLiftedAlongZ) {
    const Built b = Build(AxisBox(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 7);
    ASSERT_EQ(b.vertices.size(), 3u);
    EXPECT_EQ(b.indices, (std::vector<uint16_t>{7, 8, 9}));
    EXPECT_FLOAT_NEAR(b.vertices[1].position.x, 1);
    EXPECT_FLOAT_NEAR(b.vertices[1].position.z, 1);
    // Without derived frames the decal's axes are the frame.
    EXPECT_FLOAT_NEAR(b.vertices[0].normal.z, 1);
    EXPECT_FLOAT_NEAR(b.vertices[0].tangent.x, 1);
    EXPECT_FLOAT_NEAR(b.vertices[0].binormal.y, 1);
}

// The first winding gives normal (0, 0, -1). The second gives (0, -1, 0), whose dot product with Z
// is exactly 0, the limit that still passes.
TEST(DecalMesh, FacingDecidesWhetherATriangleIsKept) {
    // Against Z: dropped.
    EXPECT_TRUE(Build(AxisBox(), {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}).vertices.empty());
    // Perpendicular to Z: kept.
    EXPECT_EQ(Build(AxisBox(), {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}).vertices.size(), 3u);
}

// The edges are cut at (10, 0, 0) and (10, 2.5, 0), leaving four points. Base 10 plus the two
// vertices already present makes 12 the first index, and both fan triangles start from it.
TEST(DecalMesh, TriangleCrossingOneFaceBecomesAFan) {
    std::vector<DecalVertex> vertices(2);  // indices continue after these
    std::vector<uint16_t> indices;
    DecalBuildMesh(AxisBox(), {{0, 0, 0}, {20, 0, 0}, {0, 5, 0}}, 10, &vertices, &indices);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(indices, (std::vector<uint16_t>{12, 13, 14, 12, 14, 15}));
    for (size_t i = 2; i < vertices.size(); ++i)
        EXPECT_LE(vertices[i].position.x, 10.0f + 1e-4f);
}

TEST(DecalMesh, PlanarCoordinatesAndMirroredOffset) {
    // These points lie exactly on the box faces, so they count as on the planes and survive
    // unclipped.
    const std::vector<Vec3> faces = {{-10, -10, -10}, {10, -10, -10}, {-10, 10, -10}};
    DecalMeshParams p = AxisBox();
    p.set0 = {{2, 1}, {0, 0}};
    p.set1 = {{1, 1}, {-0.25f, 0}};
    const Built b = Build(p, faces);
    ASSERT_EQ(b.vertices.size(), 3u);
    EXPECT_FLOAT_NEAR(b.vertices[0].uv0.x, 0);
    EXPECT_FLOAT_NEAR(b.vertices[0].uv0.y, 0);
    EXPECT_FLOAT_NEAR(b.vertices[0].uv1.x, 0.75f);
    // C + 2 hx X has planar u = 1 (scaled by 2 in set 0).
    EXPECT_FLOAT_NEAR(b.vertices[1].uv0.x, 2);
    EXPECT_FLOAT_NEAR(b.vertices[1].uv1.x, 0.75f - 1.0f);
    EXPECT_FLOAT_NEAR(b.vertices[2].uv0.y, 1);
}

TEST(DecalMesh, UnknownProjectionBuildsNothing) {
    // 3 is the first value past the cylindrical projection.
    EXPECT_TRUE(Build(AxisBox(3), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).vertices.empty());
}

TEST(DecalMesh, CurvedProjectionsGiveFiniteCoordinates) {
    for (uint32_t projection : {DECAL_PROJECTION_SPHERICAL, DECAL_PROJECTION_CYLINDRICAL}) {
        const Built b = Build(AxisBox(projection), {{2, 1, 3}, {5, 1, 3}, {2, 4, 3}});
        ASSERT_EQ(b.vertices.size(), 3u);
        for (const DecalVertex& v : b.vertices) {
            EXPECT_TRUE(std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y)) << projection;
        }
    }
}

TEST(DecalMesh, ClipKeepsOnPlanePolygonsAndDropsOnAndBack) {
    const DecalPlane plane = {{1, 0, 0}, 0};  // inside: x >= 0
    DecalPolygon on = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    DecalClipPolygon(&on, plane);
    EXPECT_EQ(on.size(), 3u);
    // Two points on the plane and one behind leave no front point, so nothing remains, unlike the
    // polygon above with no back point.
    DecalPolygon onAndBack = {{0, 0, 0}, {-1, 1, 0}, {0, 0, 1}};
    DecalClipPolygon(&onAndBack, plane);
    EXPECT_TRUE(onAndBack.empty());
    // The result is (0, 0, 0), (1, 0, 0), (1, 2, 0), (0, 1, 0): the edge leaving the back vertex
    // contributes its crossing first.
    DecalPolygon crossing = {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    DecalClipPolygon(&crossing, plane);
    ASSERT_EQ(crossing.size(), 4u);
    EXPECT_FLOAT_NEAR(crossing[0].x, 0);  // crossing point from the back vertex
    EXPECT_FLOAT_NEAR(crossing[1].x, 1);
}

// Inputs 3 and 5 repeat 1 and 2, so six vertices become four and the indices end as 3, 4, 5, 4, 6,
// 5. The shared corners sum two normals to (0, 0, 2), which must come back to unit length.
TEST(DecalMesh, WeldingMergesSharedEdgeAndNormalisesFrames) {
    const std::vector<Vec3> quad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Built b = Build(AxisBox(DECAL_PROJECTION_PLANAR, true), quad, 3);
    ASSERT_EQ(b.vertices.size(), 4u);
    ASSERT_EQ(b.indices.size(), 6u);
    for (uint16_t index : b.indices) {
        ASSERT_GE(index, 3u);
        ASSERT_LT(index, 7u);
    }
    // The six slots still name the two triangles' corners.
    for (size_t i = 0; i < 6; ++i) {
        const Vec3& pos = b.vertices[b.indices[i] - 3].position;
        EXPECT_FLOAT_NEAR(pos.x, quad[i].x);
        EXPECT_FLOAT_NEAR(pos.y, quad[i].y);
    }
    for (const DecalVertex& v : b.vertices) {
        EXPECT_NEAR(v.normal.z, 1, 1e-5);
        EXPECT_NEAR(v.tangent.x, 1, 1e-5);
        EXPECT_NEAR(v.binormal.y, 1, 1e-5);
    }
}

}  // namespace
