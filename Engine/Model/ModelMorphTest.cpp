#include "Engine/Model/ModelMorph.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NModel;

namespace {

constexpr uint32_t FVF = GR_FVF_POSITION | GR_FVF_NORMAL;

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
    ModelMeshMorphVert up[2] = {{1, {0, 0, 2}}, {7, {5, 5, 5}}};  // the second names no vertex
    ModelMeshMorphVert tilt[1] = {{1, {0.5f, 0, 0}}};
    ModelMeshMorphTarget targets[2] = {};
    targets[0].positions = {2, up};
    targets[0].normals = {1, tilt};
    targets[0].mesh = 11;
    targets[1].positions = {1, up};
    targets[1].mesh = 12;

    const std::vector<Vertex> rest = Rest();
    std::vector<Vertex> out(3);
    memset(out.data(), 0xcd, out.size() * sizeof(Vertex));
    Vec3 lo = {0, 0, 0}, hi = {1, 1, 0};
    const float zero[2] = {0, 0};
    ASSERT_TRUE(ModelBlendMorphTargets(2, targets, zero, reinterpret_cast<const uint8_t*>(rest.data()), FVF,
                                       reinterpret_cast<uint8_t*>(out.data()), FVF, 3, &lo, &hi));
    EXPECT_EQ(memcmp(out.data(), rest.data(), rest.size() * sizeof(Vertex)), 0);
    EXPECT_EQ(hi.z, 0.0f);

    TestSupport::CLogLines log;
    const float half[2] = {0.5f, 0};
    ASSERT_TRUE(ModelBlendMorphTargets(2, targets, half, reinterpret_cast<const uint8_t*>(rest.data()), FVF,
                                       reinterpret_cast<uint8_t*>(out.data()), FVF, 3, &lo, &hi));
    EXPECT_EQ(out[1].position[2], 1.0f);
    EXPECT_EQ(out[1].normal[0], 0.25f) << "normals are not renormalised";
    EXPECT_EQ(hi.z, 1.0f);
    EXPECT_EQ(log.Count("Morph target delta for vertex 7 of 3 skipped", LOG_ERROR), 1u);

    EXPECT_FALSE(ModelBlendMorphTargets(2, targets, half, reinterpret_cast<const uint8_t*>(rest.data()), FVF,
                                        reinterpret_cast<uint8_t*>(out.data()), GR_FVF_POSITION, 3, &lo, &hi))
        << "formats with different normal layouts";

    TFArray<ModelMorphWeight> table;
    table.Add({12, 0.75f, 0});
    TFArray<float> weights;
    ModelMorphWeightsByToken(2, targets, table, &weights);
    ASSERT_EQ(weights.Count(), 2u);
    EXPECT_EQ(weights[0], 0.0f) << "a target missing from the table contributes nothing";
    EXPECT_EQ(weights[1], 0.75f);
}
