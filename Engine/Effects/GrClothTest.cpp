#include "Engine/Effects/GrCloth.h"

#include "Core/Basics/Math.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Effects/GrSoftBody.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrFvf.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

Mat34 At(float x, float y, float z, float scale = 1.0f) {
    return Mat34{{scale, 0, 0, x, 0, scale, 0, y, 0, 0, scale, z}};
}

float Distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A strip hanging from two locked vertices: vertex 0 and 1 at the top,
// 2 and 3 ten units below them (+z points down), two triangles, one bone.
struct Strip {
    explicit Strip(uint32_t flags = GR_CLOTH_FLAG_NORMALS, uint32_t locked = 2) {
        const float vertices[] = {0, 0, 0, 0, 0, 10, 0, 0, 1, 0, 0, 0, 10, 0, 1, 10, 0, 10, 1, 1};
        const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
        weights[0] = {0, 1.0f};
        std::vector<GrClothVertGroupIn> groups(locked, GrClothVertGroupIn{1, weights});
        const uint32_t bones[] = {0};
        cloth = GrClothCreate(1, 4, vertices, 6, indices, locked, nullptr, nullptr, nullptr, 0, nullptr, locked,
                              groups.data(), 1, bones, flags);
    }
    ~Strip() { GrClothRelease(cloth); }
    // Vertical constraints of rest length 10 from each locked vertex.
    void Hang(float rest = 10.0f, uint16_t type = GR_CLOTH_CONSTRAINT_SYMMETRIC) {
        const GrClothConstraintIn records[] = {{MathFloatToHalf(rest), type, 0, 2}, {MathFloatToHalf(rest), type, 1, 3}};
        ASSERT_TRUE(GrClothSetConstraints(cloth, 0, 2, records));
    }
    void Update(const Mat34& at, float dt = GR_CLOTH_STEP) { GrClothUpdate(cloth, nullptr, dt, 0, {0, 0, 0}, at); }
    Vec3 Pos(uint32_t i) const {
        const Vec3* cur = nullptr;
        GrClothGetPositions(cloth, &cur, nullptr);
        return cur[i];
    }
    Vec3 Prev(uint32_t i) const {
        const Vec3* prev = nullptr;
        GrClothGetPositions(cloth, nullptr, &prev);
        return prev[i];
    }
    GrClothBoneWeight weights[1];
    CIGrCloth* cloth = nullptr;
};

}  // namespace

TEST(GrClothOutput, ConvertersInterleaveByKeyAndNegateTheBackNormal) {
    const Vec3 p[2] = {{1, 2, 3}, {4, 5, 6}};
    const Vec3 n[2] = {{0, 0, 1}, {0, 1, 0}};
    const Vec3 t[2] = {{1, 0, 0}, {1, 0, 0}};
    const Vec3 b[2] = {{0, 1, 0}, {0, 0, 1}};
    const float uv[12] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f};

    // Keys that would share a hash still name different converters.
    EXPECT_NE(GrClothOutputFind(0, 1, 1), GrClothOutputFind(0, 0, 0));
    EXPECT_EQ(GrClothOutputFind(5, 0, 0), nullptr);

    float front[2 * 18] = {};
    float back[2 * 18] = {};
    GrClothOutputFind(3, 0, 1)->Convert(front, p, n, t, b, uv, 2);
    GrClothOutputFind(3, 1, 1)->Convert(back, p, n, t, b, uv, 2);
    // Position, normal, tangent, bitangent, then three pairs read at 24-byte steps.
    const float want1[18] = {4, 5, 6, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f};
    for (int i = 0; i < 18; ++i)
        EXPECT_FLOAT_NEAR(front[18 + i], want1[i]) << i;
    EXPECT_FLOAT_NEAR(back[18 + 4], -1.0f);  // normal negated
    EXPECT_FLOAT_NEAR(back[18 + 6], 1.0f);   // tangent unchanged
    EXPECT_FLOAT_NEAR(back[18 + 11], 1.0f);  // bitangent unchanged
    EXPECT_FLOAT_NEAR(back[18 + 12], 1.1f);

    // The vertex sizes are those of the formats the cloth reports.
    for (uint32_t sets = 0; sets <= GR_CLOTH_MAX_TEX_SETS; ++sets) {
        for (uint32_t frames = 0; frames <= 1; ++frames) {
            const uint32_t fvf = GR_FVF_POSITION | (frames ? 0x68u : GR_FVF_NORMAL) | (((1u << sets) - 1u) << 8);
            EXPECT_EQ(GrFvfCalcStride(fvf), (6 + 6 * frames + 2 * sets) * 4) << sets << " " << frames;
        }
    }
}

TEST(GrCloth, TheFirstUpdatePlacesTheClothAtRestAndStepsAtThirtyHertz) {
    Strip strip;
    strip.Hang();
    GrClothParams params;
    params.gravity = 1.0f;
    GrClothSetParams(strip.cloth, params);

    // The first update places the cloth at the transform and steps once,
    // leaving it with no velocity.
    strip.Update(At(100, 0, 0));
    EXPECT_FLOAT_NEAR(strip.Pos(2).x, 100.0f);
    EXPECT_FLOAT_NEAR(strip.Pos(2).z, strip.Prev(2).z);

    // Less than a step only gathers; the next update that empties the
    // timer runs one step, however much time has passed.
    strip.Update(At(100, 0, 0), 0.01f);
    const Vec3 before = strip.Pos(2);
    strip.Update(At(100, 0, 0), 0.01f);
    EXPECT_FLOAT_NEAR(strip.Pos(2).z, before.z);
    strip.Update(At(100, 0, 0), 5.0f);
    const float afterOne = strip.Pos(2).z;
    EXPECT_GT(afterOne, before.z);  // gravity pulls towards +z
    // The rest length holds the vertex near its place below the lock.
    EXPECT_NEAR(Distance(strip.Pos(0), strip.Pos(2)), 10.0f, 0.5f);
}

TEST(GrCloth, AJumpOfMoreThanFortyUnitsCarriesEveryParticle) {
    Strip strip;
    strip.Hang();
    GrClothParams params;
    params.translateWeight = 0.0f;  // small moves would leave the cloth behind
    GrClothSetParams(strip.cloth, params);
    strip.Update(At(0, 0, 0));
    strip.Update(At(0, 500, 0), 0.001f);
    EXPECT_FLOAT_NEAR(strip.Pos(3).y, 500.0f);
    EXPECT_FLOAT_NEAR(strip.Prev(3).y, 500.0f);
    // No drag from the jump: the next step leaves the free vertex in place.
    strip.Update(At(0, 500, 0), 1.0f);
    EXPECT_NEAR(strip.Pos(3).y, 500.0f, 1e-3f);
}

TEST(GrCloth, ScalingTheAttachmentRescalesEveryRestLength) {
    Strip strip;
    strip.Hang();
    strip.Update(At(0, 0, 0, 2.0f));
    EXPECT_FLOAT_NEAR(GrClothGetRestLength(strip.cloth, 0, 0), 20.0f);
    strip.Update(At(0, 0, 0, 3.0f), 1.0f);
    EXPECT_FLOAT_NEAR(GrClothGetRestLength(strip.cloth, 0, 1), 30.0f);
}

TEST(GrCloth, DoubleSidedClothWritesABackCopyWithReversedTriangles) {
    Strip strip(GR_CLOTH_FLAG_DOUBLE_SIDED | GR_CLOTH_FLAG_NORMALS);
    strip.Hang();
    strip.Update(At(0, 0, 0));
    CIGrDynaset* dynaset = GrClothGetDynaset(strip.cloth);
    EXPECT_EQ(dynaset->GetVertexCount(), 8u);
    ASSERT_EQ(dynaset->GetIndexCount(), 12u);
    const uint32_t stride = GrFvfCalcStride(dynaset->GetVertexFormat());
    ASSERT_EQ(stride, 32u);
    std::vector<float> vertices(8 * stride / 4);
    std::vector<uint16_t> indices(12);
    const uint32_t map[] = {0};
    const Mat34 identity = At(0, 0, 0);
    const GrDynasetConvertArgs args = {nullptr, map, &identity, 0};
    uint32_t worldSpace = 0;
    dynaset->Output(8, vertices.data(), dynaset->GetVertexFormat(), 12, indices.data(), args, &worldSpace);
    EXPECT_EQ(worldSpace, 1u);
    EXPECT_EQ(indices[6], 2 + 4);
    EXPECT_EQ(indices[7], 1 + 4);
    EXPECT_EQ(indices[8], 0 + 4);
    // Free vertex 3: its back copy has the same position and the negated normal.
    const float* front = &vertices[3 * 8];
    const float* back = &vertices[(4 + 3) * 8];
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_NEAR(front[i], back[i]);
        EXPECT_FLOAT_NEAR(front[3 + i], -back[3 + i]);
    }
    EXPECT_NEAR(std::fabs(front[4]), 1.0f, 0.01f);  // the strip lies in the x-z plane
}

TEST(GrCloth, TheFineLevelIsRebuiltFromTheCoarseOne) {
    Strip strip(GR_CLOTH_FLAG_NORMALS, 1);
    strip.Hang();
    const uint16_t coarse[] = {0, 1, 2};
    const float weights[1][3] = {{0.25f, 0.25f, 0.5f}};
    const uint16_t triples[1][3] = {{0, 1, 2}};
    ASSERT_TRUE(GrClothAddLod(strip.cloth, 3, 3, coarse, weights, triples));
    EXPECT_FALSE(GrClothAddLod(strip.cloth, 3, 3, coarse, weights, triples));  // one coarse level only
    strip.Update(At(0, 0, 0));
    GrClothSetLod(strip.cloth, 7);  // clamped to the last level
    EXPECT_EQ(GrClothGetLevel(strip.cloth), 1u);
    EXPECT_EQ(GrClothGetPositions(strip.cloth, nullptr, nullptr), 3u);
    GrClothSetLod(strip.cloth, 0);
    const Vec3 p = strip.Pos(3);
    EXPECT_FLOAT_NEAR(p.x, 0.25f * 0 + 0.25f * 10 + 0.5f * 0);
    EXPECT_FLOAT_NEAR(p.z, 0.5f * 10);
    EXPECT_FLOAT_NEAR(strip.Prev(3).z, p.z);
}

TEST(GrCloth, ObstaclesPushFreeVerticesOut) {
    Strip strip;
    strip.Update(At(0, 0, 0));
    GrObstacleShape shape = {0, 0, 0, 3.0f};
    IGrObstacle* sphere = GrObstacleCreate(GR_OBSTACLE_SPHERE, GR_OBSTACLE_BOUNCE, 0, shape, 0, 0, 0);
    sphere->SetTransform(At(0, 1, 10));
    GrClothAddObstacle(strip.cloth, sphere);
    sphere->Release();  // the cloth keeps its own reference
    strip.Update(At(0, 0, 0), 1.0f);
    EXPECT_NEAR(Distance(strip.Pos(2), {0, 1, 10}), 3.0f, 1e-3f);
    EXPECT_FLOAT_NEAR(strip.Pos(0).z, 0.0f);  // locked vertices are not pushed
}

TEST(GrCloth, DisabledClothNeitherStepsNorDraws) {
    Strip strip;
    GrClothSetEnabled(0);
    strip.Update(At(50, 0, 0));
    EXPECT_FLOAT_NEAR(strip.Pos(2).x, 0.0f);
    EXPECT_EQ(GrClothGetDynaset(strip.cloth)->GetVertexCount(), 0u);
    EXPECT_EQ(GrClothGetDynaset(strip.cloth)->GetIndexCount(), 0u);
    GrClothSetEnabled(1);
    EXPECT_EQ(GrClothGetDynaset(strip.cloth)->GetIndexCount(), 6u);
}

TEST(GrCloth, DataThatDoesNotDescribeAClothIsRefused) {
    TestSupport::CLogLines log;
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t bad[] = {0, 1, 3};
    EXPECT_EQ(GrClothCreate(0, 3, vertices, 3, bad, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                            0),
              nullptr);
    const uint16_t good[] = {0, 1, 2};
    const GrClothSoftLockIn lock = {9, 0.5f};
    const GrClothBoneWeight weight = {0, 1};
    const GrClothVertGroupIn group = {1, &weight};
    const uint32_t bones[] = {0};
    EXPECT_EQ(GrClothCreate(0, 3, vertices, 3, good, 0, nullptr, nullptr, nullptr, 1, &lock, 1, &group, 1, bones, 0),
              nullptr);
    const GrClothBoneWeight farBone = {4, 1};
    const GrClothVertGroupIn farGroup = {1, &farBone};
    EXPECT_EQ(GrClothCreate(0, 3, vertices, 3, good, 1, nullptr, nullptr, nullptr, 0, nullptr, 1, &farGroup, 1, bones,
                            0),
              nullptr);

    Strip strip;
    const GrClothConstraintIn outside[] = {{0, 0, 0, 4}};
    EXPECT_FALSE(GrClothSetConstraints(strip.cloth, 0, 1, outside));
    const GrClothConstraintIn weldFirst[] = {{0, GR_CLOTH_CONSTRAINT_WELD, 0, 1}, {0, 0, 0, 2}};
    EXPECT_FALSE(GrClothSetConstraints(strip.cloth, 0, 2, weldFirst));
    EXPECT_FALSE(GrClothSetConstraints(strip.cloth, 1, 0, nullptr));  // no coarse level
    EXPECT_FLOAT_NEAR(GrClothGetRestLength(strip.cloth, 0, 0), 0.0f);
    EXPECT_GE(log.Count("Cloth:"), 6u);
}

TEST(GrSoftBody, CopiesItsBuffersOutInModelSpace) {
    const float vertices[] = {-1, 2, 3, 4, 5, -6};
    const uint16_t indices[] = {0, 1, 1};
    const uint32_t bones[] = {2};
    TestSupport::CLogLines log;
    IGrSoftBody* body = GrSoftBodyCreate(2, GR_FVF_POSITION, vertices, 3, indices, 1, bones, 0);
    ASSERT_NE(body, nullptr);
    // The log names the format by its short text form.
    char name[17];
    GrFvfGetName(name, sizeof(name), GR_FVF_POSITION);
    EXPECT_EQ(log.Count(std::string("Softbody vertex format: ") + name), 1u);
    CIGrDynaset* dynaset = body->GetDynaset();
    EXPECT_EQ(dynaset->GetVertexCount(), 2u);
    EXPECT_EQ(dynaset->GetIndexCount(), 3u);
    EXPECT_FLOAT_NEAR(dynaset->m_center.x, 1.5f);
    EXPECT_FLOAT_NEAR(dynaset->m_extent.z, 4.5f);
    float out[6] = {};
    uint16_t outIndices[3] = {};
    uint32_t worldSpace = 7;
    dynaset->Output(2, out, GR_FVF_POSITION, 3, outIndices, GrDynasetConvertArgs{}, &worldSpace);
    EXPECT_EQ(worldSpace, 0u);
    EXPECT_FLOAT_NEAR(out[5], -6.0f);
    EXPECT_EQ(outIndices[2], 1);

    // Either holder may go first: the geometry lives until both have.
    GrSoftBodyReleaseDynaset(body);
    EXPECT_EQ(dynaset->GetVertexCount(), 2u);
    body->Release();

    IGrSoftBody* empty = GrSoftBodyCreate(0, GR_FVF_POSITION, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(std::isinf(empty->GetDynaset()->m_extent.x));
    empty->Release();
    GrSoftBodyReleaseDynaset(empty);

    const uint16_t outside[] = {5};
    EXPECT_EQ(GrSoftBodyCreate(2, GR_FVF_POSITION, vertices, 1, outside, 0, nullptr, 0), nullptr);
}

TEST(GrClothDebug, ConstraintsNormalsAndObstaclesBecomeDebugLines) {
    Strip strip;
    strip.Hang();
    strip.Update(At(0, 0, 0));
    GrObstacleShape shape = {0, 0, 0, 3.0f};
    IGrObstacle* sphere = GrObstacleCreate(GR_OBSTACLE_SPHERE, GR_OBSTACLE_BOUNCE, 0, shape, 0, 0, 0);
    GrClothAddObstacle(strip.cloth, sphere);
    sphere->Release();
    CGrDebugModel* drawer = GrDebugModelCreate();
    GrClothDebugDraw(strip.cloth, drawer);
    size_t lines = 0;
    for (uint32_t group = 0; group <= drawer->GroupIndex(); ++group)
        lines += drawer->LineIndices(group).Count();
    // Two constraints with their end boxes, four normals and a sphere.
    EXPECT_GT(lines, 2u * (2 + 2 * 24) + 4u * 2);
    drawer->Release();
}
