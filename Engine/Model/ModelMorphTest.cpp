/*
 * Tests the blend of morph targets at two levels. The first test calls ModelBlendMorphTargets and
 * ModelMorphWeightsByToken directly on a three-vertex mesh held in plain arrays. The second loads
 * a skinned triangle written by CModelFileWriter, gives its mesh two targets in memory, and
 * follows weight changes through SetMorphWeights and Pass into the model's own vertex buffer. Both
 * read results by casting vertex bytes to a struct, so those structs must match the vertex formats
 * byte for byte.
 */
#include "Engine/Model/ModelMorph.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelEffectTestSupport.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t FVF = GR_FVF_POSITION | GR_FVF_NORMAL;

// Mirrors the format FVF: 12 bytes of position and 12 of normal make the 24-byte stride that the
// test asserts first.
struct Vertex {
    float position[3];
    float normal[3];
};

std::vector<Vertex> Rest() {
    return {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
}

}  // namespace

TEST(ModelMorph, ZeroWeightsLeaveTheRestMeshAndWeightsAddTheirDeltas) {
    ASSERT_EQ(GrFvfCalcStride(FVF), sizeof(Vertex));
    // The index 3 is one past the last vertex of a three-vertex mesh, so it must be skipped and
    // logged.
    ModelMeshMorphVert up[2] = {{1, {0.5f, 0.25f, 2}}, {3, {5, 5, 5}}};  // the second names no vertex
    ModelMeshMorphVert tilt[1] = {{1, {0.5f, 0, 0}}};
    ModelMeshMorphTarget targets[2] = {};
    targets[0].positions = {2, up};
    targets[0].normals = {1, tilt};
    targets[0].mesh = 11;
    targets[1].positions = {1, up};
    targets[1].mesh = 12;

    TestSupport::CLogLines log;
    const std::vector<Vertex> rest = Rest();
    std::vector<Vertex> out(3);
    // Filled with a pattern first, so that any byte the blend fails to write shows up in the
    // comparison with the rest mesh.
    memset(out.data(), 0xcd, out.size() * sizeof(Vertex));
    Vec3 lo = {0, 0, 0}, hi = {1, 1, 0};
    const float zero[2] = {0, 0};
    ASSERT_TRUE(ModelBlendMorphTargets(2, targets, zero, reinterpret_cast<const uint8_t*>(rest.data()), FVF,
                                       reinterpret_cast<uint8_t*>(out.data()), FVF, 3, &lo, &hi));
    EXPECT_EQ(memcmp(out.data(), rest.data(), rest.size() * sizeof(Vertex)), 0);
    EXPECT_FLOAT_NEAR(hi.z, 0.0f);
    EXPECT_EQ(log.Count("skipped", LOG_ERROR), 0u) << "targets of no weight are not read";

    // Half of the deltas for vertex 1: x is 1 + 0.5 * 0.5 = 1.25, y is 0.5 * 0.25 = 0.125 and z is
    // 0.5 * 2 = 1, which also lifts the upper bound to 1. The second target has weight 0 and is
    // left out.
    const float half[2] = {0.5f, 0};
    ASSERT_TRUE(ModelBlendMorphTargets(2, targets, half, reinterpret_cast<const uint8_t*>(rest.data()), FVF,
                                       reinterpret_cast<uint8_t*>(out.data()), FVF, 3, &lo, &hi));
    EXPECT_FLOAT_NEAR(out[1].position[0], 1.25f);
    EXPECT_FLOAT_NEAR(out[1].position[1], 0.125f);
    EXPECT_FLOAT_NEAR(out[1].position[2], 1.0f);
    EXPECT_FLOAT_NEAR(out[1].normal[0], 0.25f) << "normals are not renormalised";
    EXPECT_FLOAT_NEAR(hi.z, 1.0f);
    EXPECT_EQ(log.Count("Morph target delta for vertex 3 of 3 skipped", LOG_ERROR), 1u);

    // The destination has no normal while the source has one, so the offsets disagree and the call
    // is refused.
    EXPECT_FALSE(ModelBlendMorphTargets(2, targets, half, reinterpret_cast<const uint8_t*>(rest.data()), FVF,
                                        reinterpret_cast<uint8_t*>(out.data()), GR_FVF_POSITION, 3, &lo, &hi))
        << "formats with different normal layouts";

    TFArray<ModelMorphWeight> table;
    // Only key 12 is in the table, so the target with token 11 gets 0 and the other gets 0.75.
    table.Add({12, 0.75f, 0});
    TFArray<float> weights;
    ModelMorphWeightsByToken(2, targets, table, &weights);
    ASSERT_EQ(weights.Count(), 2u);
    EXPECT_FLOAT_NEAR(weights[0], 0.0f) << "a target missing from the table contributes nothing";
    EXPECT_FLOAT_NEAR(weights[1], 0.75f);
}

namespace {

// A skinned triangle: position, bone weights, bone indices and normal.
struct SkinnedVertex {
    // Field order and sizes follow the layout in SkinnedRecords: 12 + 4 + 4 + 12 = 32 bytes.
    float position[3];
    uint8_t weights[4];
    uint8_t bones[4];
    float normal[3];
};

// The members point at one another, from mesh to data to vertices, so an object of this type must
// stay where it was made; a copy would still point into the first one. The arrays come before the
// records that take their addresses.
struct SkinnedRecords {
    SkinnedVertex vertices[3] = {{{0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1}},
                                 {{1, 0, 0}, {128, 127, 0, 0}, {0, 0, 0, 0}, {0, 0, 1}},
                                 {{0, 1, 0}, {0, 255, 0, 0}, {0, 0, 0, 0}, {0, 0, 1}}};
    uint16_t indices[3] = {0, 1, 2};
    Kit::KitVertexMember layout[5] = {
        {Kit::KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
        {Kit::KIT_MEMBER_NORMAL_UINT8, "BoneWeights", nullptr, 4, {}},
        {Kit::KIT_MEMBER_UINT8, "BoneIndices", nullptr, 4, {}},
        {Kit::KIT_MEMBER_REAL32, "Normal", nullptr, 3, {}},
        {Kit::KIT_MEMBER_END, nullptr, nullptr, 0, {}},
    };
    Kit::KitVertexData data{layout, 3, sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)};
    Kit::KitTopology topology{3, indices};
    Kit::KitBoneBinding bindings[2] = {{"root", {}, {}}, {"L:hand", {}, {}}};
    Kit::KitMesh mesh{"skin", &data, 0, nullptr, &topology, 2, bindings};
};

// Writes the records into a complete model file in memory. The bounds passed in are flat in z,
// which lets the test see them grow when a vertex is lifted.
std::vector<uint8_t> SkinnedFile(SkinnedRecords& records) {
    CModelFileWriter writer;
    const float min[3] = {0, 0, 0}, max[3] = {1, 1, 0};
    writer.AddMesh(records.mesh, min, max);
    writer.SetSkeleton("skin", "skeleton", ModelTest::TwoBones());
    writer.AddPermutation(0, {CModelFileWriter::Material{}});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return ModelTest::Bytes(out);
}

using ModelMorphBufferTest = ModelTest::CEffectModelTest<SkinnedRecords, SkinnedFile>;

// Looks straight into the memory of the dynamic buffer, so it shows what the last unlock left
// there.
const SkinnedVertex* Vertices(const ModelMorphBuffer& buffer) {
    return reinterpret_cast<const SkinnedVertex*>(GrAppDynasetGetData(buffer.dynaset)->vertices);
}

}  // namespace

// A skinned mesh draws from its own buffer, which holds the rest vertices
// plus the weighted deltas of the morph targets whose tokens the model's
// weight table names.
TEST_F(ModelMorphBufferTest, SkinnedSubmodelsBlendTheirMorphTargetsByToken) {
    static_assert(sizeof(SkinnedVertex) == 32);
    SkinnedRecords records;
    CModel* model = Create(u"face.mdl", records);
    ASSERT_EQ(GrFvfCalcStride(GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL), 32u);
    ASSERT_TRUE(model->m_morphc);
    ASSERT_EQ(model->m_morphc->buffers.size(), 1u);
    const ModelMorphBuffer& buffer = model->m_morphc->buffers[0];
    EXPECT_TRUE(model->m_submodelData[0].flags & SUBMODEL_FLAG_SKINNED);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_ALT_GEOSET);
    ASSERT_EQ(m_graphics.createdGeometries.size(), 1u);
    EXPECT_EQ(m_graphics.createdGeometries[0], reinterpret_cast<CIGrIdObject*>(buffer.dynaset));
    const GrAppDynasetData* data = GrAppDynasetGetData(buffer.dynaset);
    ASSERT_EQ(data->vertexCount, 3u);
    ASSERT_EQ(data->indexCount, 3u);
    EXPECT_EQ(memcmp(data->vertices, records.vertices, sizeof(records.vertices)), 0);
    EXPECT_EQ(data->indices[2], 2u);

    // The file's mesh takes two targets; only one is in the weight table.
    ModelMeshData* mesh = ModelPtrAt(model->m_geomFiles[0]->m_data->meshes, 0);
    // The test points the loaded mesh at targets on its own stack, so the original array is kept
    // here and put back before the model is released.
    const PackArray<ModelMeshMorphTarget> kept = mesh->morphTargets;
    ModelMeshMorphVert up[1] = {{1, {0, 0, 2}}};
    ModelMeshMorphVert bend[1] = {{1, {0, 1, 0}}};
    ModelMeshMorphVert away[1] = {{2, {9, 9, 9}}};
    ModelMeshMorphTarget targets[2] = {{{1, up}, {1, bend}, TokenFromStringA("smile")},
                                       {{1, away}, {}, TokenFromStringA("frown")}};
    mesh->morphTargets = {2, targets};

    // Only smile has a weight, so the target named frown must leave vertex 2 alone. For vertex 1,
    // z becomes 0.5 * 2 = 1 and the normal's y becomes 0.5 * 1.
    const ModelMorphWeight smile[1] = {{TokenFromStringA("smile"), 0.5f, 0}};
    model->SetMorphWeights(1, smile);
    Pass(model, 0.1f);
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_MORPHS_DIRTY);
    EXPECT_FLOAT_NEAR(Vertices(buffer)[1].position[2], 1.0f);
    EXPECT_FLOAT_NEAR(Vertices(buffer)[1].normal[1], 0.5f);
    EXPECT_FLOAT_NEAR(Vertices(buffer)[2].position[0], 0.0f) << "the target without a weight adds nothing";
    // Eight bytes cover the four weights and the four bone indices that follow them.
    EXPECT_EQ(memcmp(Vertices(buffer)[1].weights, records.vertices[1].weights, 8), 0) << "skinning data kept";
    // The bounds now run from 0 to 1 in z, so their centre lies at 0.5.
    EXPECT_FLOAT_NEAR(buffer.dynaset->m_center.z, 0.5f) << "the bounds take the moved vertex";

    // Faded out, the buffer waits for the next change it can show.
    model->m_fade = 1.0f;
    // Clearing the weights marks the morphs dirty, but at full fade the blend is put off and the
    // old shape stays in the buffer.
    model->SetMorphWeights(0, nullptr);
    Pass(model, 0.1f);
    EXPECT_FLOAT_NEAR(Vertices(buffer)[1].position[2], 1.0f);
    // No weight is set again here: the dirty flag left from before is enough for the next pass to
    // restore the rest mesh.
    model->m_fade = 0.0f;
    Pass(model, 0.1f);
    EXPECT_EQ(memcmp(Vertices(buffer), records.vertices, sizeof(records.vertices)), 0) << "no weights: the rest mesh";

    mesh->morphTargets = kept;
    model->Release();
}
