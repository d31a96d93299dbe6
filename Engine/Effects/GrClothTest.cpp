#include "Engine/Effects/GrCloth.h"

#include "Core/Basics/Math.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Effects/GrSoftBody.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModel.h"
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
    strip.Update(At(0, 0, 0, 3.0f), 1.0f);
    EXPECT_FLOAT_NEAR(GrClothGetRestLength(strip.cloth, 0, 1), 30.0f);

    Strip unscaled;
    unscaled.Hang();
    unscaled.Update(At(0, 0, 0));
    unscaled.Update(At(0, 0, 0, 2.0f), 1.0f);
    EXPECT_FLOAT_NEAR(GrClothGetRestLength(unscaled.cloth, 0, 0), 20.0f);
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
    const float weights[1][3] = {{0.2f, 0.3f, 0.5f}};
    const uint16_t triples[1][3] = {{0, 1, 2}};
    ASSERT_TRUE(GrClothAddLod(strip.cloth, 3, 3, coarse, weights, triples));
    EXPECT_FALSE(GrClothAddLod(strip.cloth, 3, 3, coarse, weights, triples));  // one coarse level only
    strip.Update(At(0, 0, 0));
    GrClothSetLod(strip.cloth, 0);  // already there: nothing is rebuilt
    EXPECT_FLOAT_NEAR(strip.Pos(3).x, 10.0f);
    GrClothSetLod(strip.cloth, 7);  // clamped to the last level
    EXPECT_EQ(GrClothGetLevel(strip.cloth), 1u);
    EXPECT_EQ(GrClothGetPositions(strip.cloth, nullptr, nullptr), 3u);
    GrClothSetLod(strip.cloth, 0);
    const Vec3 p = strip.Pos(3);
    EXPECT_FLOAT_NEAR(p.x, 0.2f * 0 + 0.3f * 10 + 0.5f * 0);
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
    EXPECT_EQ(dynaset->m_worldSpace, 0u);  // model space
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
    const BoundsVec4 centre = empty->GetDynaset()->m_center;
    EXPECT_FLOAT_NEAR(centre.x + centre.y + centre.z + centre.w, 0.0f);
    EXPECT_FLOAT_NEAR(empty->GetDynaset()->m_extent.w, 0.0f);
    EXPECT_EQ(empty->GetDynaset()->m_worldSpace, 0u);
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

namespace {

// Three free particles (nothing locked) in one triangle, for the step's rules.
struct Free {
    explicit Free(const std::vector<Vec3>& at, uint32_t flags = GR_CLOTH_FLAG_NORMALS, uint32_t texSets = 0,
                  const std::vector<float>& uv = {}) {
        std::vector<float> v;
        for (size_t i = 0; i < at.size(); ++i) {
            v.insert(v.end(), {at[i].x, at[i].y, at[i].z});
            for (uint32_t k = 0; k < 2 * texSets; ++k)
                v.push_back(uv[i * 2 * texSets + k]);
        }
        const uint16_t indices[] = {0, 1, 2};
        cloth = GrClothCreate(texSets, static_cast<uint32_t>(at.size()), v.data(), 3, indices, 0, nullptr, nullptr,
                              nullptr, 0, nullptr, 0, nullptr, 0, nullptr, flags);
    }
    ~Free() { GrClothRelease(cloth); }
    void Params(const GrClothParams& p) { GrClothSetParams(cloth, p); }
    void Update(const Mat34& at, float dt = GR_CLOTH_STEP, const Vec3& wind = {0, 0, 0}) {
        GrClothUpdate(cloth, nullptr, dt, 0, wind, at);
    }
    Vec3 Pos(uint32_t i) const {
        const Vec3* cur = nullptr;
        GrClothGetPositions(cloth, &cur, nullptr);
        return cur[i];
    }
    // The output vertices as floats, stride floats each.
    std::vector<float> Output(uint32_t* stride, const Mat34* palette = nullptr) {
        CIGrDynaset* dynaset = GrClothGetDynaset(cloth);
        *stride = GrFvfCalcStride(dynaset->GetVertexFormat()) / 4;
        std::vector<float> out(dynaset->GetVertexCount() * *stride);
        std::vector<uint16_t> indices(dynaset->GetIndexCount());
        const uint32_t map[] = {0};
        const GrDynasetConvertArgs args = {nullptr, map, palette, 0};
        uint32_t worldSpace = 0;
        dynaset->Output(dynaset->GetVertexCount(), out.data(), dynaset->GetVertexFormat(),
                        static_cast<uint32_t>(indices.size()), indices.data(), args, &worldSpace);
        return out;
    }
    CIGrCloth* cloth = nullptr;
};

const std::vector<Vec3> kTriangle = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};

// The first step moves a particle at rest by a dt squared: gravity (+z is
// down), wind and the attachment's scale, each clamped.
TEST(GrClothStep, AccelerationFromGravityWindAndScale) {
    struct Case {
        const char* name;
        float gravity, wind;
        Vec3 windForce;
        float scale;
        Vec3 accel;
    };
    const Case cases[] = {
        {"gravity", 1, 0.5f, {0, 0, 0}, 1, {0, 0, 384}},
        {"gravity clamped", 5, 0.5f, {0, 0, 0}, 1, {0, 0, 768}},
        {"gravity clamped below", -5, 0.5f, {0, 0, 0}, 1, {0, 0, -768}},
        {"wind", 0, 0.5f, {10, 0, 0}, 1, {5, 0, 0}},
        {"wind clamped", 0, 3, {10, 0, 0}, 1, {20, 0, 0}},
        {"wind clamped below", 0, -3, {10, 0, 0}, 1, {-20, 0, 0}},
        {"scaled", 1, 0.5f, {0, 2, 0}, 2, {0, 2, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Free cloth(kTriangle);
        GrClothParams p;
        p.gravity = c.gravity;
        p.wind = c.wind;
        cloth.Params(p);
        cloth.Update(At(0, 0, 0, c.scale), GR_CLOTH_STEP, c.windForce);
        const float dt2 = GR_CLOTH_STEP * GR_CLOTH_STEP;
        EXPECT_NEAR(cloth.Pos(0).x, c.accel.x * dt2, 1e-5f);
        EXPECT_NEAR(cloth.Pos(0).y, c.accel.y * dt2, 1e-5f);
        EXPECT_NEAR(cloth.Pos(0).z, c.accel.z * dt2, 1e-5f);
    }
}

// A small move of the attachment carries the particles by translateWeight
// and leaves the rest as a pull against the move, divided by the weight;
// the drag then damps the velocity.
TEST(GrClothStep, AttachmentMovesCarryAndDrag) {
    struct Case {
        const char* name;
        float translateWeight, weight, dt, x;
    };
    const float S = GR_CLOTH_STEP;
    const Case cases[] = {
        {"carried", 1, 1, S, 1},
        {"left behind", 0, 1, S, -S},
        {"heavier", 0, 2, S, -S / 2},
        {"half", 0.5f, 1, S, 0.5f - 0.5f * S},
        {"weight clamped", 0, 20, S, -S / 10},
        {"weight clamped below", 0, 0.1f, S, -S},
        {"translate weight clamped", 2, 1, S, 1},
        {"no time, no pull", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Free cloth(kTriangle);
        GrClothParams p;
        p.translateWeight = c.translateWeight;
        p.weight = c.weight;
        p.drag = 0.5f;
        cloth.Params(p);
        cloth.Update(At(0, 0, 0));
        cloth.Update(At(1, 0, 0), c.dt);
        const float x2 = cloth.Pos(0).x;
        EXPECT_NEAR(x2, c.x, 1e-5f);
        const float carried = std::min(std::max(c.translateWeight, 0.0f), 1.0f);
        cloth.Update(At(1, 0, 0));
        // Drag 0.5 keeps 0.65 of the velocity.
        EXPECT_NEAR(cloth.Pos(0).x - x2, 0.65f * (x2 - carried), 1e-5f);
    }
}

// One constraint between vertex 0 at x 0 and vertex 1 at x d, rest length L.
TEST(GrClothStep, ConstraintsRelaxTowardsTheirRestLength) {
    struct Case {
        const char* name;
        float d, rest;
        uint16_t type;
        float slack, compressibility, stretchiness;
        int32_t rigidness;
        float x0, x1;
    };
    const Case cases[] = {
        {"symmetric, stretched", 12, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0, 1, 0.865574f, 11.134426f},
        {"ordinary: the second end moves", 12, 10, GR_CLOTH_CONSTRAINT_ORDINARY, 0, 0, 0, 1, 0, 10.268852f},
        {"ordinary, full slack", 12, 10, GR_CLOTH_CONSTRAINT_ORDINARY, 1, 0, 0, 1, 0.865574f, 11.134426f},
        {"ordinary, half slack", 12, 10, GR_CLOTH_CONSTRAINT_ORDINARY, 0.5f, 0, 0, 1, 0.432787f, 10.701639f},
        {"stretchy", 12, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0.5f, 1, 0.432787f, 11.567213f},
        {"stretchiness clamped", 12, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0.9f, 1, 0.259672f, 11.740328f},
        {"compressed", 8, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0.5f, 0, 1, -0.35122f, 8.35122f},
        {"compressed, stretchy", 8, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0.5f, 1, -0.702439f, 8.702439f},
        {"two passes", 12, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0, 2, 0.974522f, 11.025478f},
        {"rigidness clamped", 12, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0, 0, 0.865574f, 11.134426f},
        {"rigidness clamped above", 20, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0.9f, 20, 4.592087f, 15.407913f},
        {"slack clamped", 12, 10, GR_CLOTH_CONSTRAINT_ORDINARY, 1.5f, 0, 0, 1, 0.865574f, 11.134426f},
        {"compressibility clamped", 8, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, -1, 0, 1, -0.702439f, 8.702439f},
        {"stretchiness clamped above", 12, 10, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, -1, 1, 0.865574f, 11.134426f},
        {"short: the reciprocal's cap", 0.6f, 0.5f, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0, 1, 0.0264f, 0.5736f},
        {"no rest length", 4, 0, GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 0, 0, 1, 1.6f, 2.4f},
        {"weld", 12, 0, GR_CLOTH_CONSTRAINT_WELD, 0, 0, 0, 1, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Free cloth({{0, 0, 0}, {c.d, 0, 0}, {0, 10, 0}});
        GrClothParams p;
        p.slack = c.slack;
        p.compressibility = c.compressibility;
        p.stretchiness = c.stretchiness;
        p.rigidness = c.rigidness;
        cloth.Params(p);
        const GrClothConstraintIn record = {MathFloatToHalf(c.rest), c.type, 0, 1};
        ASSERT_TRUE(GrClothSetConstraints(cloth.cloth, 0, 1, &record));
        cloth.Update(At(0, 0, 0));
        EXPECT_NEAR(cloth.Pos(0).x, c.x0, 1e-4f);
        EXPECT_NEAR(cloth.Pos(1).x, c.x1, 1e-4f);
        EXPECT_NEAR(cloth.Pos(2).y, 10.0f, 1e-5f);
    }
}

// Obstacles along the axis -z (the negated third column of their transform).
TEST(GrClothStep, ObstacleShapesPushParticlesOut) {
    struct Case {
        const char* name;
        uint32_t type;
        float radius, height, scale;
        Vec3 at, before, after;
        bool turned = false;  // the axis along +x
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {"plane, below it", GR_OBSTACLE_PLANE, 0, 0, 1, {0, 0, 5}, {1, 0, 7}, {1, 0, 5}},
        {"plane, above it", GR_OBSTACLE_PLANE, 0, 0, 1, {0, 0, 5}, {1, 0, 3}, {1, 0, 3}},
        {"cylinder", GR_OBSTACLE_CYLINDER, 2, 0, 1, {0, 0, 0}, {1, 0, -3}, {2, 0, -3}},
        {"behind the cylinder", GR_OBSTACLE_CYLINDER, 2, 0, 1, {0, 0, 0}, {1, 0, 3}, {1, 0, 3}},
        {"near the cylinder's start", GR_OBSTACLE_CYLINDER, 2, 0, 1, {0, 0, 0}, {1, 0, -0.5f}, {2, 0, -0.5f}},
        {"outside the cylinder", GR_OBSTACLE_CYLINDER, 2, 0, 1, {0, 0, 0}, {3, 0, -3}, {3, 0, -3}},
        {"capsule, first cap", GR_OBSTACLE_CAPSULE, 1, 6, 1, {0, 0, 0}, {0.5f, 0, -0.5f}, {h, 0, -1 + h}},
        {"capsule, side", GR_OBSTACLE_CAPSULE, 1, 6, 1, {0, 0, 0}, {0.5f, 0, -3}, {1, 0, -3}},
        {"capsule, last cap", GR_OBSTACLE_CAPSULE, 1, 6, 1, {0, 0, 0}, {0.5f, 0, -5.5f}, {h, 0, -5 - h}},
        {"past the capsule", GR_OBSTACLE_CAPSULE, 1, 6, 1, {0, 0, 0}, {0.5f, 0, -7}, {0.5f, 0, -7}},
        {"behind the capsule", GR_OBSTACLE_CAPSULE, 1, 6, 1, {0, 0, 0}, {0.5f, 0, 1}, {0.5f, 0, 1}},
        {"scaled sphere", GR_OBSTACLE_SPHERE, 1, 0, 2, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {"at the sphere's centre", GR_OBSTACLE_SPHERE, 1, 0, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"on the cylinder's axis", GR_OBSTACLE_CYLINDER, 2, 0, 1, {0, 0, 0}, {0, 0, -3}, {0, 0, -3}},
        {"a turned cylinder", GR_OBSTACLE_CYLINDER, 2, 0, 1, {1, 1, 0.5f}, {4, 1.5f, 0.5f}, {4, 3, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Free cloth({c.before, {20, 20, 20}, {20, 30, 20}});
        const GrObstacleShape shape = {0, 0, c.height, c.radius};
        IGrObstacle* obstacle = GrObstacleCreate(c.type, GR_OBSTACLE_BOUNCE, 0, shape, 0, 0, 0);
        obstacle->SetTransform(c.turned ? Mat34{{0, 0, -1, c.at.x, 0, 1, 0, c.at.y, 1, 0, 0, c.at.z}}
                                        : At(c.at.x, c.at.y, c.at.z, c.scale));
        GrClothAddObstacle(cloth.cloth, obstacle);
        obstacle->Release();
        cloth.Update(At(0, 0, 0));
        EXPECT_NEAR(cloth.Pos(0).x, c.after.x, 1e-4f);
        EXPECT_NEAR(cloth.Pos(0).y, c.after.y, 1e-4f);
        EXPECT_NEAR(cloth.Pos(0).z, c.after.z, 1e-4f);
    }
}

// A soft lock pulls its vertex towards its skinned rest place in the step,
// by 1/30 s of its pull rate per pass, and the output blends it by weight.
TEST(GrClothStep, SoftLocksPullInTheStepAndBlendInTheOutput) {
    struct Case {
        float weight;
        int32_t rigidness;
        float kept;  // of the fall
    };
    const float S = GR_CLOTH_STEP;
    const Case cases[] = {
        {0.5f, 1, 1 - S * 5},
        {1, 1, 1 - S * 18.333333f},
        {2, 1, 1 - S * 18.333333f},
        {0.5f, 2, (1 - S * 5) * (1 - S * 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        const float vertices[] = {5, 0, 0, 10, 0, 0, 0, 10, 0};
        const uint16_t indices[] = {0, 1, 2};
        const GrClothSoftLockIn lock = {0, c.weight};
        const GrClothBoneWeight bone = {0, 1};
        const GrClothVertGroupIn group = {1, &bone};
        const uint32_t bones[] = {0};
        CIGrCloth* cloth = GrClothCreate(0, 3, vertices, 3, indices, 0, nullptr, nullptr, nullptr, 1, &lock, 1, &group,
                                         1, bones, GR_CLOTH_FLAG_NORMALS);
        ASSERT_TRUE(cloth);
        GrClothParams p;
        p.gravity = 1;
        p.rigidness = c.rigidness;
        GrClothSetParams(cloth, p);
        GrClothUpdate(cloth, nullptr, S, 0, {0, 0, 0}, At(0, 0, 0));
        const Vec3* cur = nullptr;
        GrClothGetPositions(cloth, &cur, nullptr);
        const float fall = 384 * S * S;
        EXPECT_NEAR(cur[0].z, fall * c.kept, 1e-5f);
        EXPECT_NEAR(cur[0].x, 5.0f, 1e-5f);
        EXPECT_NEAR(cur[1].z, fall, 1e-5f);
        // The output: halfway (weight) towards the skinned rest place at 0.
        CIGrDynaset* dynaset = GrClothGetDynaset(cloth);
        std::vector<float> out(3 * 6);
        uint16_t outIndices[3];
        const uint32_t map[] = {0};
        const Mat34 palette = At(0, 0, 0);
        const GrDynasetConvertArgs args = {nullptr, map, &palette, 0};
        dynaset->Output(3, out.data(), dynaset->GetVertexFormat(), 3, outIndices, args, nullptr);
        EXPECT_NEAR(out[2], fall * c.kept * (1 - std::min(c.weight, 1.0f)), 1e-5f);
        GrClothRelease(cloth);
    }
}

// Normals: the face normal, normalised when the flags ask for it; the output
// of the fine level normalises again, the coarse level's takes them as they are.
TEST(GrClothStep, NormalsByFlagAndLevel) {
    struct Case {
        uint32_t flags, level;
        float z;
    };
    const Case cases[] = {
        {GR_CLOTH_FLAG_NORMALS, 0, 1},
        {0, 0, 1},
        {GR_CLOTH_FLAG_NORMALS, 1, 1},
        {0, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags + c.level * 10);
        Free cloth(kTriangle, c.flags);
        const uint16_t coarse[] = {0, 1, 2};
        ASSERT_TRUE(GrClothAddLod(cloth.cloth, 3, 3, coarse, nullptr, nullptr));
        GrClothSetLod(cloth.cloth, c.level);
        cloth.Update(At(0, 0, 0));
        cloth.Update(At(0, 0, 0));
        uint32_t stride = 0;
        const std::vector<float> out = cloth.Output(&stride);
        ASSERT_EQ(stride, 6u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(out[i * stride + 3], 0.0f, 1e-5f);
            EXPECT_NEAR(out[i * stride + 5], c.z, c.z * 0.01f) << i;
        }
    }
}

// Tangents follow +u and bitangents +v of the first texture set.
TEST(GrClothStep, TangentFramesFollowTheTextureAxes) {
    struct Case {
        std::vector<float> uv;
        Vec3 tangent, bitangent;
    };
    const Case cases[] = {
        {{0, 0, 1, 0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0, 1, 1, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Free cloth(kTriangle, GR_CLOTH_FLAG_FRAMES, 1, c.uv);
        cloth.Update(At(0, 0, 0));
        uint32_t stride = 0;
        const std::vector<float> out = cloth.Output(&stride);
        ASSERT_EQ(stride, 14u);
        for (uint32_t i = 0; i < 3; ++i) {
            const float* v = &out[i * stride];
            EXPECT_NEAR(v[5], 1.0f, 0.01f);
            EXPECT_NEAR(v[6], c.tangent.x, 0.01f) << i;
            EXPECT_NEAR(v[7], c.tangent.y, 0.01f) << i;
            EXPECT_NEAR(v[9], c.bitangent.x, 0.01f) << i;
            EXPECT_NEAR(v[10], c.bitangent.y, 0.01f) << i;
            EXPECT_FLOAT_NEAR(v[12], c.uv[2 * i]);
        }
    }
}

// The output runs between the last two steps by the part of the step interval
// that has passed; the locked vertices are skinned by the palette.
TEST(GrClothStep, OutputInterpolatesBetweenSteps) {
    Free cloth(kTriangle);
    GrClothParams p;
    p.gravity = 1;
    cloth.Params(p);
    cloth.Update(At(0, 0, 0));
    const float z1 = cloth.Pos(0).z;
    cloth.Update(At(0, 0, 0), GR_CLOTH_STEP / 4);  // steps, then waits 3/4 of a step
    const float z2 = cloth.Pos(0).z;
    ASSERT_GT(z2, z1);
    uint32_t stride = 0;
    std::vector<float> out = cloth.Output(&stride);
    EXPECT_NEAR(out[2], z1 + 0.25f * (z2 - z1), 1e-5f);
    cloth.Update(At(0, 0, 0), GR_CLOTH_STEP / 2);  // no step
    EXPECT_FLOAT_NEAR(cloth.Pos(0).z, z2);
    out = cloth.Output(&stride);
    EXPECT_NEAR(out[2], z1 + 0.75f * (z2 - z1), 1e-5f);
    EXPECT_NEAR(GrClothGetDynaset(cloth.cloth)->m_center.y, 5.0f, 1e-4f);
    // Steps missed are dropped: the output shows the last step.
    cloth.Update(At(0, 0, 0), 1.0f);
    out = cloth.Output(&stride);
    EXPECT_NEAR(out[2], cloth.Pos(0).z, 1e-5f);
    // A wind that is not a number moves nothing.
    Free calm(kTriangle);
    calm.Update(At(0, 0, 0), GR_CLOTH_STEP, {NAN, 0, 0});
    EXPECT_FLOAT_NEAR(calm.Pos(1).x, 10.0f);

    Strip strip;
    strip.Hang();
    strip.Update(At(0, 0, 0));
    CIGrDynaset* dynaset = GrClothGetDynaset(strip.cloth);
    std::vector<float> vertices(4 * 8);
    std::vector<uint16_t> indices(6);
    const uint32_t map[] = {0};
    const Mat34 palette = At(5, 0, 0);
    const GrDynasetConvertArgs args = {nullptr, map, &palette, 0};
    dynaset->Output(4, vertices.data(), dynaset->GetVertexFormat(), 6, indices.data(), args, nullptr);
    EXPECT_FLOAT_NEAR(vertices[1 * 8 + 0], 15.0f);  // locked vertex 1 at x 10
    EXPECT_FLOAT_NEAR(vertices[3 * 8 + 0], 10.0f);  // free vertex 3 stays
}

// Switching levels carries the shared particles over, keeps their normals
// until the next step recomputes them, and lets the next update step at once.
TEST(GrClothStep, SwitchingLevelsKeepsTheSharedNormals) {
    Free cloth({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    const uint16_t coarse[] = {0, 1, 2};
    const float weights[1][3] = {{0, 1, 0}};
    const uint16_t triples[1][3] = {{0, 1, 2}};
    ASSERT_TRUE(GrClothAddLod(cloth.cloth, 3, 3, coarse, weights, triples));
    cloth.Update(At(100, 0, 0));
    cloth.Update(At(100, 0, 0), GR_CLOTH_STEP / 4);  // the next step is 3/4 of a step away
    GrClothSetLod(cloth.cloth, 1);
    const Vec3* previous = nullptr;
    ASSERT_EQ(GrClothGetPositions(cloth.cloth, nullptr, &previous), 3u);
    EXPECT_FLOAT_NEAR(cloth.Pos(0).x, 100.0f);
    EXPECT_FLOAT_NEAR(cloth.Pos(1).x, 110.0f);
    EXPECT_FLOAT_NEAR(previous[1].x, 110.0f);
    uint32_t stride = 0;
    const std::vector<float> out = cloth.Output(&stride);
    ASSERT_EQ(out.size(), 3u * stride);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i * stride + 5], 1.0f, 0.01f) << i;
    GrClothParams p;
    p.gravity = 1;
    cloth.Params(p);
    cloth.Update(At(100, 0, 0), 0.001f);
    EXPECT_NEAR(cloth.Pos(1).z, 384 * GR_CLOTH_STEP * GR_CLOTH_STEP, 1e-5f);
}

}  // namespace

namespace {

// Buffers that do not fit their format are refused and logged; a request
// for another format, count or index count copies nothing.
TEST(GrSoftBody, RefusesBuffersThatDoNotFitAndCountsItsHolders) {
    TestSupport::CLogLines log;
    const float vertices[] = {-1, 2, 3, 4, 5, -6};
    const uint16_t indices[] = {0, 1, 1};
    EXPECT_EQ(GrSoftBodyCreate(2, GR_FVF_NORMAL, vertices, 3, indices, 0, nullptr, 0), nullptr);
    EXPECT_EQ(GrSoftBodyCreate(2, GR_FVF_POSITION, nullptr, 3, indices, 0, nullptr, 0), nullptr);
    EXPECT_EQ(GrSoftBodyCreate(2, GR_FVF_POSITION, vertices, 3, nullptr, 0, nullptr, 0), nullptr);
    const uint16_t last[] = {2};
    EXPECT_EQ(GrSoftBodyCreate(2, GR_FVF_POSITION, vertices, 1, last, 0, nullptr, 0), nullptr);
    EXPECT_EQ(log.Count("Softbody: unusable buffers"), 3u);
    EXPECT_EQ(log.Count("Softbody: index 0 names vertex 2 of 2"), 1u);

    IGrSoftBody* body = GrSoftBodyCreate(2, GR_FVF_POSITION, vertices, 3, indices, 0, nullptr, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetRefCount(), 1u);
    body->AddRef();
    EXPECT_EQ(body->GetRefCount(), 2u);
    body->Release();
    EXPECT_EQ(body->GetRefCount(), 1u);
    EXPECT_EQ(body->GetDynaset()->GetRefCount(), 2u);
    body->Release();
    EXPECT_EQ(body->GetDynaset()->GetRefCount(), 1u);
    GrSoftBodyReleaseDynaset(body);
}

}  // namespace

namespace {

// Locked vertices take their skinned places at every step: without a
// skeleton, their rest places under the attachment; gravity moves them not.
TEST(GrClothStep, LockedVerticesKeepTheirPlaces) {
    Strip strip;
    strip.Hang(10.0f, GR_CLOTH_CONSTRAINT_ORDINARY);
    GrClothParams p;
    p.gravity = 1;
    GrClothSetParams(strip.cloth, p);
    for (int i = 0; i < 3; ++i)
        strip.Update(At(0, 5, 0));
    EXPECT_FLOAT_NEAR(strip.Pos(0).z, 0.0f);
    EXPECT_FLOAT_NEAR(strip.Pos(1).x, 10.0f);
    EXPECT_FLOAT_NEAR(strip.Pos(1).y, 5.0f);
    EXPECT_GT(strip.Pos(3).z, 10.0f);
}

}  // namespace

namespace {

// In a model, the step skins the locked vertices and the soft locks' targets
// with the model's transforms, through the mesh's bone map: a weighted sum
// of bone matrices, not the attachment. Bones the named mesh does not have
// count for nothing; a mesh the model does not have leaves the attachment.
TEST(GrClothStep, AModelsBonesPlaceTheLockedVerticesAndTheSoftLockTargets) {
    const float vertices[] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    const uint16_t indices[] = {0, 1, 2};
    const GrClothBoneWeight first = {0, 1};
    const GrClothBoneWeight halves[] = {{0, 0.5f}, {1, 0.5f}};
    const GrClothBoneWeight second = {1, 1};
    const GrClothVertGroupIn groups[] = {{1, &first}, {2, halves}, {1, &second}};
    const GrClothSoftLockIn lock = {2, 1.0f};
    const uint32_t transforms[] = {1, 0};  // bone 0 is the model's transform 1
    CIGrCloth* cloth = GrClothCreate(0, 3, vertices, 3, indices, 2, nullptr, nullptr, nullptr, 1, &lock, 3, groups, 2,
                                     transforms, GR_CLOTH_FLAG_NORMALS);
    ASSERT_TRUE(cloth);
    Strip oneBone;  // a mesh whose only bone is the model's transform 0
    CIGrMaterial* material = GrTest::NewPlainMaterial(1);
    CIGrIdObject* geometries[] = {GrClothGetDynaset(oneBone.cloth), GrClothGetDynaset(cloth)};
    CIGrMaterial* materials[] = {material, material};
    CIGrModel* model = GrModelCreate(2, geometries, materials, 0, nullptr, nullptr);
    ASSERT_TRUE(model);
    const Mat34 bones[] = {At(100, 0, 0), At(0, 200, 0)};
    GrModelSetWorldTransforms(model, 2, bones);
    const Vec3* cur = nullptr;
    auto step = [&](uint32_t mesh) {
        GrClothUpdate(cloth, model, GR_CLOTH_STEP, mesh, {0, 0, 0}, At(0, 0, 0));
        GrClothGetPositions(cloth, &cur, nullptr);
    };

    step(7);
    EXPECT_FLOAT_NEAR(Distance(cur[0], {0, 0, 0}), 0.0f);
    EXPECT_FLOAT_NEAR(Distance(cur[1], {10, 0, 0}), 0.0f);
    EXPECT_FLOAT_NEAR(Distance(cur[2], {0, 10, 0}), 0.0f);

    step(1);
    EXPECT_FLOAT_NEAR(Distance(cur[0], {0, 200, 0}), 0.0f);
    EXPECT_FLOAT_NEAR(Distance(cur[1], {60, 100, 0}), 0.0f);
    // One pass pulls the free vertex 1/30 s of its pull rate of the way to
    // its rest place under bone 1 (the model's transform 0).
    const float pull = GR_CLOTH_STEP * (16.666666f + 1.6666667f);
    EXPECT_NEAR(cur[2].x, 100 * pull, 1e-3f);
    EXPECT_NEAR(cur[2].y, 10.0f, 1e-4f);

    step(0);
    EXPECT_FLOAT_NEAR(Distance(cur[0], {100, 0, 0}), 0.0f);
    EXPECT_FLOAT_NEAR(Distance(cur[1], {55, 0, 0}), 0.0f);

    model->Release();
    GrModelProcessPendingFrees();
    material->Release();
    GrClothRelease(cloth);
}

}  // namespace
