#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/Model/Mesh.h"

#include "Tests/Support/FloatNear.h"

namespace {

float Length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST(Mesh, FaceNormalsAreUnnormalisedCrossProductsAddedToEachCorner) {
    // Two triangles sharing the edge 1-2; the second is twice as large.
    const Vec3 positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}};
    Vec3 normals[4] = {};
    MeshAddFaceNormal(0, 1, 2, positions, normals);
    EXPECT_FLOAT_NEAR(normals[0].z, 1.0f);
    EXPECT_FLOAT_NEAR(normals[1].z, 1.0f);
    EXPECT_FLOAT_NEAR(normals[2].z, 1.0f);
    EXPECT_FLOAT_NEAR(normals[3].z, 0.0f);
    // (1,3,2): e1 = (1,2,0), e2 = (-1,1,0): z = 1*1 - 2*-1 = 3.
    MeshAddFaceNormal(1, 3, 2, positions, normals);
    EXPECT_FLOAT_NEAR(normals[1].z, 1.0f + 3.0f);
    EXPECT_FLOAT_NEAR(normals[2].z, 1.0f + 3.0f);
    EXPECT_FLOAT_NEAR(normals[3].z, 3.0f);
    EXPECT_FLOAT_NEAR(normals[0].z, 1.0f);
    for (const Vec3& n : normals) {
        EXPECT_FLOAT_NEAR(n.x, 0.0f);
        EXPECT_FLOAT_NEAR(n.y, 0.0f);
    }
    // Each component follows its own cross-product term.
    const Vec3 skew[3] = {{1, 2, 3}, {4, 6, 5}, {2, 7, 1}};
    Vec3 out[3] = {};
    MeshAddFaceNormal(0, 1, 2, skew, out);
    // e1 = (3,4,2), e2 = (1,5,-2): (4*-2 - 2*5, 2*1 - 3*-2, 3*5 - 4*1)
    EXPECT_FLOAT_NEAR(out[2].x, -18.0f);
    EXPECT_FLOAT_NEAR(out[2].y, 8.0f);
    EXPECT_FLOAT_NEAR(out[2].z, 11.0f);
}

TEST(Mesh, ApproximateReciprocalSquareRootUsesItsOwnConstants) {
    struct Case {
        float s;
        float expected;
    };
    // Powers of four hit the estimate exactly, and 1.47 - 0.47 is 1.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{4.0f, 0.5f}, Case{0.25f, 2.0f}, Case{16.0f, 0.25f}})
        EXPECT_FLOAT_NEAR(MeshApproxRsqrt(c.s), c.expected) << c.s;
    // Elsewhere it is close to, but not, 1/sqrt(s).
    const float y = MeshApproxRsqrt(2.0f);
    EXPECT_NEAR(y, 1.0f / std::sqrt(2.0f), 0.03f);
    uint32_t bits;
    float two = 2.0f;
    memcpy(&bits, &two, 4);
    const uint32_t estimateBits = (0xBE800000u - bits) >> 1;
    float y0;
    memcpy(&y0, &estimateBits, 4);
    EXPECT_FLOAT_NEAR(y, y0 * (1.47f - 0.47f * 2.0f * y0 * y0));
}

TEST(Mesh, TangentsFollowTheTextureAxesAndAccumulate) {
    // u along x, v along y, on a triangle in the z = 0 plane.
    const Vec3 positions[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const Vec2 uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    Vec3 tangents[3] = {};
    Vec3 bitangents[3] = {};
    MeshAddFaceTangents(0, 1, 2, positions, 1, uv, tangents, bitangents);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(tangents[i].x, 1.0f, 0.03f) << i;
        EXPECT_FLOAT_NEAR(tangents[i].y, 0.0f);
        EXPECT_FLOAT_NEAR(bitangents[i].x, 0.0f);
        EXPECT_NEAR(bitangents[i].y, 1.0f, 0.03f) << i;
    }
    MeshAddFaceTangents(0, 1, 2, positions, 1, uv, tangents, bitangents);
    EXPECT_NEAR(tangents[0].x, 2.0f, 0.06f);

    // A stride of 2 reads every other pair.
    const Vec2 strided[6] = {{0, 0}, {9, 9}, {1, 0}, {9, 9}, {0, 1}, {9, 9}};
    Vec3 t2[3] = {};
    Vec3 b2[3] = {};
    MeshAddFaceTangents(0, 1, 2, positions, 2, strided, t2, b2);
    EXPECT_NEAR(t2[1].x, 1.0f, 0.03f);
    EXPECT_NEAR(b2[2].y, 1.0f, 0.03f);
}

TEST(Mesh, DegenerateTextureCoordinatesStayFinite) {
    // All corners share one texture coordinate: d is the added constant only.
    const Vec3 positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vec2 uv[3] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    Vec3 tangents[3] = {};
    Vec3 bitangents[3] = {};
    MeshAddFaceTangents(0, 1, 2, positions, 1, uv, tangents, bitangents);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(tangents[i].x) && std::isfinite(tangents[i].y) && std::isfinite(tangents[i].z));
        EXPECT_TRUE(std::isfinite(bitangents[i].x));
    }
    // The zero vector stays zero (0 * the estimate of 0).
    EXPECT_FLOAT_NEAR(Length(tangents[0]), 0.0f);
}

}  // namespace
