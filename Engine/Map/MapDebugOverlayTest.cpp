#include "Engine/Map/MapDebugOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace NMap {
namespace {

const Mat34 IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

// Triangles whose normal z is the given value.
void Tilted(float nz, Vec3* a, Vec3* b, Vec3* c) {
    // A triangle in the plane with normal (sin, 0, cos).
    const float s = std::sqrt(1 - nz * nz);
    *a = {0, 0, 0};
    *b = {0, 10, 0};
    *c = {10 * nz, 0, -10 * s};
}

TEST(MapDebugOverlayTest, TerrainIsStrictAndMeshesInclusiveAtTheThreshold) {
    struct Case {
        float nz;
        bool terrain;
        bool mesh;
    } cases[] = {{0.0f, true, true}, {1.0f, false, false}, {0.5f, true, true}, {0.9f, false, false}};
    for (const Case& c : cases) {
        Vec3 a, b, d;
        Tilted(c.nz, &a, &b, &d);
        std::vector<Vec3> out;
        EXPECT_EQ(DebugAddTerrainTriangle(a, b, d, &out), c.terrain) << c.nz;
        EXPECT_EQ(DebugAddMeshTriangle(a, b, d, IDENTITY, &out), c.mesh) << c.nz;
    }
    std::vector<Vec3> out;
    const Vec3 p{0, 0, 0}, r{0, 10, 0};
    // A degenerate triangle never counts.
    EXPECT_FALSE(DebugAddMeshTriangle(p, p, r, IDENTITY, &out));
}

TEST(MapDebugOverlayTest, LiftedAlongTheNormalUpwards) {
    // A wall facing +x: lifted 1.1 along +x (its normal z is 0, so + normal).
    std::vector<Vec3> out;
    ASSERT_TRUE(DebugAddMeshTriangle({0, 0, 0}, {0, 0, -10}, {0, 10, 0}, IDENTITY, &out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(std::fabs(out[0].x), 1.1f, 1e-5);
    // Placement moves the corners.
    const Mat34 moved = {{1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0}};
    out.clear();
    ASSERT_TRUE(DebugAddMeshTriangle({0, 0, 0}, {0, 0, -10}, {0, 10, 0}, moved, &out));
    EXPECT_NEAR(std::fabs(out[0].x - 100), 1.1f, 1e-5);
}

TEST(MapDebugOverlayTest, MeshIndicesBeyondTheVerticesAreSkipped) {
    const Vec3 v[] = {{0, 0, 0}, {0, 0, -10}, {0, 10, 0}};
    const uint16_t idx[] = {0, 1, 2, 0, 1, 7};
    std::vector<Vec3> out;
    EXPECT_EQ(DebugAddMesh(v, 3, idx, 6, IDENTITY, &out), 1u);
    EXPECT_EQ(out.size(), 3u);
}

bool Flat(void*, float, float, float* h) {
    *h = -100;
    return true;
}
bool Ramp(void*, float x, float, float* h) {
    *h = -2 * x;  // steep along x
    return true;
}

TEST(MapDebugOverlayTest, TerrainCells) {
    const RectF map{0, 0, 6144, 6144};
    const RectF cell{0, 3072, 3072, 6144};
    std::vector<Vec3> out;
    DebugAddTerrainCell(map, cell, 65, 65, Flat, nullptr, &out);
    EXPECT_TRUE(out.empty());
    // All 32 x 32 tiles of the cell, its last row and column too.
    DebugAddTerrainCell(map, cell, 65, 65, Ramp, nullptr, &out);
    EXPECT_EQ(out.size(), 32u * 32u * 2u * 3u);
    // The two cells side by side cover the 64 tiles of the row between them.
    std::vector<Vec3> left, right;
    DebugAddTerrainCell(map, RectF{0, 0, 3072, 3072}, 65, 65, Ramp, nullptr, &left);
    DebugAddTerrainCell(map, RectF{3072, 0, 6144, 3072}, 65, 65, Ramp, nullptr, &right);
    EXPECT_EQ(left.size() + right.size(), 64u * 32u * 2u * 3u);
    // The terrain's edge stops the walk.
    out.clear();
    DebugAddTerrainCell(map, cell, 17, 65, Ramp, nullptr, &out);
    EXPECT_EQ(out.size(), 16u * 32u * 2u * 3u);
}

class CCountingOverlay final : public CMapDebugOverlay {
protected:
    CIGrModel* BuildCell(CMap*, const RectF&) override { return nullptr; }
};

TEST(MapDebugOverlayTest, OnlyCellsThatEnterAreBuilt) {
    CCountingOverlay overlay;
    const RectF map{-30720, -30720, 30720, 30720};
    overlay.Update(nullptr, {0, 0, 0});
    EXPECT_TRUE(overlay.Enable(nullptr, map));
    EXPECT_FALSE(overlay.Enable(nullptr, map));
    EXPECT_EQ(overlay.GetBuildCount(), 25u);
    overlay.Update(nullptr, {100, 100, 0});  // the same cells
    EXPECT_EQ(overlay.GetBuildCount(), 25u);
    overlay.Update(nullptr, {3072, 0, 0});  // one column over
    EXPECT_EQ(overlay.GetBuildCount(), 30u);
    overlay.Update(nullptr, {6144, 3072, 0});  // diagonally
    EXPECT_EQ(overlay.GetBuildCount(), 39u);
    overlay.Disable(nullptr);
    EXPECT_TRUE(overlay.Enable(nullptr, map));  // rebuilt at the last camera
    EXPECT_EQ(overlay.GetBuildCount(), 64u);
}

}  // namespace
}  // namespace NMap
