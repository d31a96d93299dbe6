#include "Engine/Model/ModelDebug.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Model/ModelTestGraphics.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

class ModelDebugTest : public testing::Test {
protected:
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    CMemoryAssets m_assets;
};

}  // namespace

TEST_F(ModelDebugTest, ModelAndLayerSkeletonsAreDrawnInTheirColours) {
    // "hold" keeps the hand at x 1, "push" at x 3.
    m_assets.Put(u"posed.mdl", HandHoldFile({{"hold", 1.0f}, {"push", 3.0f}}));
    CModel* model = ModelCreate(u"posed.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    for (uint32_t layer : {0u, 1u}) {
        const uint64_t token = TokenFromStringA(layer ? "push" : "hold");
        CModelAnimRequest request;
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        model->PlayAnimation(layer, &request);
    }
    model->SetLayerWeight(1, 0.5f);
    model->SetDebugVis(MODEL_DEBUG_SKELETON | MODEL_DEBUG_LAYER_SKELETONS | MODEL_DEBUG_SHORT_AXES);

    // Per pose of two bones: the hand-to-root line, then three axes a bone.
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(0);
    ASSERT_EQ(lines.Count(), 3u * 7 * 2);
    EXPECT_EQ(ModelDebugLines(1).Count(), 0u);
    const float hands[3] = {2.0f, 1.0f, 3.0f};  // the model's pose, layer 0, layer 1
    const uint8_t colours[3][4] = {{0, 0, 0xFF, 0xFF}, {0, 0xFF, 0, 0xFF}, {0xFF, 0, 0, 0xFF}};
    for (uint32_t pose = 0; pose < 3; ++pose) {
        const ModelDebugVertex* first = &lines[pose * 14];
        // Bone 0 draws its axes first (a root has no parent line).
        const ModelDebugVertex* parentLine = first + 6;
        EXPECT_NEAR(parentLine[0].position[0], hands[pose], 1e-5) << "pose " << pose;
        EXPECT_EQ(parentLine[1].position[0], 0.0f);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(parentLine[0].color[c], colours[pose][c]) << "pose " << pose;
        EXPECT_NEAR(first[1].position[0] - first[0].position[0], MODEL_DEBUG_SHORT_AXIS, 1e-7);
        EXPECT_EQ(first[0].color[3], 0xA0);
    }
    EXPECT_NEAR(model->m_debugVis->GetBounds().max.x, 3.0f + MODEL_DEBUG_SHORT_AXIS, 1e-5);

    model->SetDebugVis(MODEL_DEBUG_BONE_LABELS);
    EXPECT_TRUE(ModelDebugHasLabels(model));
    EXPECT_EQ(ModelDebugLines(0).Count(), 0u) << "each rebuild starts empty";
    model->SetDebugVis(MODEL_DEBUG_SKELETON);
    EXPECT_FALSE(ModelDebugHasLabels(model));
    model->SetDebugVis(MODEL_DEBUG_BONE_LABELS);
    model->SetDebugVis(0);
    EXPECT_EQ(ModelDebugLabelCount(), 0u) << "destroying the visualisation leaves the list";
    model->Release();
}

TEST_F(ModelDebugTest, BoxesHaveTwelveTransformedEdges) {
    const uint32_t before = ModelDebugLines(1).Count();
    Mat34 move;
    MathMat34Identity(&move);
    move.m[3] = 10.0f;
    ModelDebugBounds bounds = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    ModelDebugAddBox(1, &move, {-1, -2, -3}, {1, 2, 3}, &bounds);
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(1);
    ASSERT_EQ(lines.Count(), before + 24);
    EXPECT_EQ(bounds.min.x, 9.0f);
    EXPECT_EQ(bounds.max.x, 11.0f);
    EXPECT_EQ(bounds.max.z, 3.0f);
    for (uint32_t i = before; i < lines.Count(); i += 2) {
        int differing = 0;
        for (int k = 0; k < 3; ++k)
            differing += lines[i].position[k] != lines[i + 1].position[k];
        EXPECT_EQ(differing, 1) << "an edge runs along one axis";
        EXPECT_EQ(lines[i].color[3], 0x40);
    }
}

// The lines are drawn through the visualisation's own graphics model: one
// application dynaset per line list holding its vertices, a draw callback
// that rebuilds them and the lines' bounds as the callback's box.
TEST_F(ModelDebugTest, LinesAreDrawnThroughTheDebugModelsDynasets) {
    CRecordingGraphics graphics;
    m_assets.Put(u"drawn.mdl", HandHoldFile({{"hold", 1.0f}}));
    CModel* model = ModelCreate(u"drawn.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    const int modelsBefore = graphics.liveModels;
    TFArray<CIGrModel*> collected;
    model->CollectDebugGraphics(&collected);
    EXPECT_EQ(collected.Count(), 0u);

    model->SetDebugVis(MODEL_DEBUG_SKELETON);
    ASSERT_EQ(graphics.liveModels, modelsBefore + 1);
    ASSERT_EQ(graphics.createdGeometries.size(), 2u);
    CIGrAppDynaset* lines = model->m_debugVis->GetDynaset(0);
    ASSERT_TRUE(lines);
    EXPECT_EQ(graphics.createdGeometries[0], static_cast<CIGrIdObject*>(lines));
    model->CollectDebugGraphics(&collected);
    ASSERT_EQ(collected.Count(), 1u);
    EXPECT_EQ(collected[0], model->m_debugVis->GetGraphicsModel());

    const GrAppDynasetData* data = GrAppDynasetGetData(lines);
    ASSERT_EQ(data->vertexCount, ModelDebugLines(0).Count());
    ASSERT_GT(data->vertexCount, 0u);
    EXPECT_EQ(memcmp(data->vertices, ModelDebugLines(0).Ptr(), data->vertexCount * sizeof(ModelDebugVertex)), 0);
    EXPECT_EQ(GrAppDynasetGetData(model->m_debugVis->GetDynaset(1))->vertexCount, 0u);
    // The callback's box is the lines' bounds.
    float maxX = -INFINITY, minX = INFINITY;
    for (const ModelDebugVertex& v : ModelDebugLines(0)) {
        maxX = std::max(maxX, v.position[0]);
        minX = std::min(minX, v.position[0]);
    }
    EXPECT_EQ(graphics.drawBoxMin.x, minX);
    EXPECT_EQ(graphics.drawBoxMax.x, maxX);

    // Shorter axes give a smaller box; drawing rebuilds the dynaset.
    ASSERT_TRUE(graphics.drawCallback);
    model->SetDebugVis(MODEL_DEBUG_SKELETON | MODEL_DEBUG_SHORT_AXES);
    EXPECT_LT(graphics.drawBoxMax.x, maxX);
    const_cast<TFArray<ModelDebugVertex>&>(ModelDebugLines(0)).SetCount(0);
    graphics.drawCallback(graphics.drawCallbackData);
    EXPECT_GT(ModelDebugLines(0).Count(), 0u);
    EXPECT_EQ(GrAppDynasetGetData(lines)->vertexCount, ModelDebugLines(0).Count());

    model->SetDebugVis(0);
    EXPECT_EQ(graphics.liveModels, modelsBefore);
    EXPECT_FALSE(graphics.drawCallback) << "the callback goes with the debug model";
    model->Release();
}

// Switch 0x4 outlines the oriented box of each bone binding of the meshes,
// placed by the bone's world matrix.
TEST_F(ModelDebugTest, BoneBindingBoxesFollowTheirBones) {
    CQuadMesh quad;
    quad.bindings[1].OBBMin[0] = -0.5f;
    quad.bindings[1].OBBMax[0] = 0.5f;
    quad.bindings[1].OBBMax[1] = 2.0f;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("boxed", "skeleton", TwoBones());
    writer.AddPermutation(0, {CModelFileWriter::Material{}});
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"boxed.mdl", Bytes(out));
    CModel* model = ModelCreate(u"boxed.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    model->SetDebugVis(MODEL_DEBUG_BONE_BOXES);
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(0);
    ASSERT_EQ(lines.Count(), 2u * 24) << "twelve edges for each of the two bindings";
    Mat34 hand;
    ASSERT_TRUE(model->GetWorldBoneMatrix(1, &hand));
    const Vec3 corner = MathTransformPoint(hand, {-0.5f, 0.0f, 0.0f});
    const ModelDebugVertex& first = lines[24];
    EXPECT_NEAR(first.position[0], corner.x, 1e-5);
    EXPECT_NEAR(first.position[1], corner.y, 1e-5);
    EXPECT_NEAR(first.position[2], corner.z, 1e-5);
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0x40};
    EXPECT_EQ(memcmp(first.color, white, 4), 0);
    model->Release();
}
