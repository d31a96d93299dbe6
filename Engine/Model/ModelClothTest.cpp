/*
 * Checks that cloth and soft body records become submodels, that free particles fall while locked
 * ones stay with their bone, and that an unusable record costs only its cloth. The fixture stores
 * file bytes under a path, loads a model from them and drives it by setting m_animPendingTime and
 * calling Animate; the tests then read particles, obstacles, submodel counts and log lines. Each
 * test releases its model before the shutdown, after which no file may be left. The last test does
 * without the fixture and its recording graphics, and repeats the shutdown steps itself.
 */
#include "Engine/Model/ModelCloth.h"
#include "Engine/Model/ModelClothTestSupport.h"

#include "Core/Basics/Math.h"
#include "Engine/Effects/GrCloth.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// The recorder, the assets and the log live in the fixture, so they outlast the test body and
// TearDown can still read the counters.
class ModelClothTest : public testing::Test {
protected:
    void TearDown() override {
        // The counts are read after the shutdown, to show what is left once everything should be
        // gone. ModelInit then sets the system up again for the next test.
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        EXPECT_EQ(m_graphics.liveModels, 0);
        EXPECT_EQ(m_graphics.liveMaterials, 0);
        ModelInit();
    }
    CModel* Create(const char16_t* path, const std::vector<uint8_t>& file) {
        // The bytes must be stored before ModelCreate, which loads at once and is expected to
        // return a ready model. The caller releases it.
        m_assets.Put(path, file);
        CModel* model = ModelCreate(path, MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        return model;
    }
    // Sets the pending time by hand so that a pass advances by t, then clears it so that the same
    // time is not left for a later Animate.
    static void Pass(CModel* model, float t) {
        model->m_animPendingTime = t;
        model->Animate();
        model->m_animPendingTime = 0.0f;
    }
    // Looks only at the first cloth and needs a component, so tests assert m_clothc beforehand. It
    // returns a copy, which lets a value from before a pass be compared with one after it.
    static Vec3 Particle(const CModel* model, uint32_t i) {
        const Vec3* current = nullptr;
        GrClothGetPositions(model->m_clothc->cloth[0].cloth, &current, nullptr);
        return current[i];
    }
    CRecordingGraphics m_graphics;
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
};

}  // namespace

TEST_F(ModelClothTest, ClothRecordBecomesASubmodelWhoseFreeParticlesFallEachPass) {
    ClothStrip strip;
    CModel* model = Create(u"cape.mdl", ClothFile(strip));
    ASSERT_TRUE(model->m_clothc);
    ASSERT_EQ(model->m_clothc->cloth.size(), 1u);
    const ModelClothEntry& entry = model->m_clothc->cloth[0];
    // One element, since the cloth lists a bone once however many weights name it.
    EXPECT_EQ(entry.bones, (std::vector<uint32_t>{0}));
    // The quad's submodel, then the cloth's, drawn from the cloth's dynaset.
    ASSERT_EQ(model->GetSubmodelCount(), 2u);
    EXPECT_EQ(entry.submodel, 1u);
    EXPECT_EQ(model->m_effectSubmodelCount, 1u);
    ASSERT_EQ(m_graphics.createdGeometries.size(), 2u);
    EXPECT_EQ(m_graphics.createdGeometries[1], reinterpret_cast<CIGrIdObject*>(GrClothGetDynaset(entry.cloth)));
    EXPECT_TRUE(model->AnimateIsNeeded()) << "cloth animates a model that would otherwise stand still";

    const float wind[3] = {0.5f, 0, 0};
    ModelSetWindForce(wind);
    Pass(model, GR_CLOTH_STEP);
    // The setter takes no model, so the wind is set back to zero before the fall is measured and
    // before another test runs.
    const float still[3] = {0, 0, 0};
    ModelSetWindForce(still);
    ASSERT_FALSE(m_graphics.clothSteps.empty());
    EXPECT_EQ(m_graphics.clothSteps.back().submodel, 1u);
    EXPECT_FLOAT_NEAR(m_graphics.clothSteps.back().wind.x, 0.5f);
    // Taken after the windy pass, so the drop of more than 1 has to come from the five passes that
    // follow.
    const float start = Particle(model, 2).z;
    for (int i = 0; i < 5; ++i)
        Pass(model, GR_CLOTH_STEP);
    EXPECT_LT(Particle(model, 2).z, start - 1.0f) << "the free edge swings down";
    EXPECT_LT(Particle(model, 3).z, start - 1.0f);
    EXPECT_FLOAT_NEAR(Particle(model, 0).z, 0.0f) << "the locked edge stays on its bone";

    // Hidden models leave their cloth alone.
    const size_t steps = m_graphics.clothSteps.size();
    model->m_flags |= MODEL_FLAG_HIDDEN;
    Pass(model, GR_CLOTH_STEP);
    EXPECT_EQ(m_graphics.clothSteps.size(), steps);
    // The model's cloth state reaches its cloth piece.
    model->SetClothState(3);
    EXPECT_EQ(GrClothGetState(model->m_clothc->cloth[0].cloth), 3u);
    model->Release();
}

TEST_F(ModelClothTest, ObstaclesFollowTheirBoneAfterTheirLocalTransform) {
    ClothStrip strip;
    strip.WithObstacle();
    CModel* model = Create(u"obstacle.mdl", ClothFile(strip));
    ASSERT_TRUE(model->m_clothc);
    ASSERT_EQ(model->m_clothc->cloth[0].obstacles.size(), 1u);
    const ModelClothObstacle& obstacle = model->m_clothc->cloth[0].obstacles[0];
    EXPECT_EQ(obstacle.bone, 1);
    Mat34 moved;
    MathMat34Identity(&moved);
    moved.m[3] = 7.0f;
    model->SetTransform(&moved);
    // The pass needs a time above zero, as ModelClothUpdate does not move cloth obstacles
    // otherwise.
    Pass(model, GR_CLOTH_STEP);
    const GrObstacleData* data = GrObstacleGetData(obstacle.obstacle);
    // Elements 3 and 11 are the x and z offsets. The 7 comes from the model's transform, which has
    // no z offset, so the 5 has to come from the file.
    EXPECT_FLOAT_NEAR(data->transform.m[3], 7.0f);
    EXPECT_FLOAT_NEAR(data->transform.m[11], 5.0f);
    EXPECT_TRUE(obstacle.obstacle->IsEnabled());
    model->Release();
}

TEST_F(ModelClothTest, UnusableClothRecordsAreLoggedAndSkipped) {
    // Static, so that the lambdas can name these arrays without capturing them and the records can
    // point to them while the file is built.
    static uint32_t farObstacle[1] = {4};
    static ModelClothBoneWeight stranger[1] = {{TokenFromStringA("nobody"), 255}};
    static ModelClothConstraint wild[1] = {{MathFloatToHalf(1.0f), GR_CLOTH_CONSTRAINT_SYMMETRIC, 0, 9}};
    static ModelClothSoftLock badLock[1] = {{128, 7}};
    // Each edit breaks one thing, and message is a piece of the one line it should log. The
    // obstacle, constraint and second level cases fail after the cloth exists, so they also run
    // ReleaseEntry on a live cloth. The last asks for 3 of 4 vertices, which leaves one vertex
    // without its three weights.
    const struct {
        const char* name;
        std::function<void(ModelClothData&)> edit;
        const char* message;
    } cases[] = {
        {"no position", [](ModelClothData& r) { r.mesh.fvf = GR_FVF_NORMAL | GR_FVF_TEXCOORD0; }, "vertex format"},
        {"missing obstacle", [](ModelClothData& r) { r.obstacleIndices = {1, farObstacle}; }, "uses obstacle 4"},
        {"missing bone", [](ModelClothData& r) { r.groups.data[0].weights = {1, stranger}; }, "skeleton lacks"},
        {"constraint outside", [](ModelClothData& r) { r.lod0Constraints = {1, wild}; }, "constraints"},
        {"too many locks", [](ModelClothData& r) { r.lockCount = 5; }, "locks 5 of 4"},
        {"soft lock outside", [](ModelClothData& r) { r.softLocks = {1, badLock}; }, "soft-locks vertex 7"},
        {"second level without weights", [](ModelClothData& r) { r.lod1VertexCount = 3; }, "second level"},
    };
    uint32_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClothStrip strip;
        c.edit(strip.record);
        // Gives each case its own path, bada.mdl, badb.mdl and so on, so that none can be handed
        // an earlier case's file.
        const std::u16string path = u"bad" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".mdl";
        // The log is shared by all cases, so the line is counted before and after; one more means
        // it was logged exactly once.
        const size_t before = m_log.Count(c.message, LOG_ERROR);
        CModel* model = Create(path.c_str(), ClothFile(strip));
        EXPECT_EQ(m_log.Count(c.message, LOG_ERROR), before + 1);
        EXPECT_FALSE(model->m_clothc);
        EXPECT_EQ(model->GetSubmodelCount(), 1u) << "the meshes are drawn without the cloth";
        // Animating must also work with a null component.
        Pass(model, GR_CLOTH_STEP);
        model->Release();
    }
}

TEST_F(ModelClothTest, SoftBodyWithAMissingBoneIsBoundToTheFirst) {
    static float vertices[3][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}};
    static uint16_t indices[3] = {0, 1, 2};
    static uint64_t bones[2] = {TokenFromStringA("L:hand"), TokenFromStringA("nobody")};
    ModelSoftBodyData body{};
    body.vertexFvf = GR_FVF_POSITION | GR_FVF_TEXCOORD0;
    // Three floats of position and two of texture make a stride of 20, so these 60 bytes are 3
    // vertices, with no remainder to refuse.
    body.vertBytes = {sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)};
    body.indices = {3, indices};
    body.bones = {2, bones};
    ClothStrip strip;
    CModel* model = Create(u"soft.mdl", ClothFile(strip, {body}));
    ASSERT_TRUE(model->m_clothc);
    EXPECT_EQ(model->m_clothc->softBodies.size(), 1u);
    EXPECT_EQ(model->GetSubmodelCount(), 3u);
    // The quad is submodel 0 and the cloth 1, so the soft body, built after the cloth, is 2.
    EXPECT_EQ(model->m_clothc->softBodies[0].submodel, 2u);
    EXPECT_EQ(m_log.Count("Soft body uses bone", LOG_ERROR), 1u);
    model->Release();
}

TEST_F(ModelClothTest, ClothFollowsTheModelsLevelOfDetail) {
    static uint16_t coarseIndices[3] = {0, 1, 2};
    static float coords[3] = {0.25f, 0.25f, 0.5f};
    static uint16_t triples[3] = {0, 1, 2};
    static ModelClothConstraint coarse[1] = {{MathFloatToHalf(10.0f), GR_CLOTH_CONSTRAINT_ORDINARY, 0, 2}};
    ClothStrip strip;
    // Leaves out one of the 4 vertices, so exactly one weight triple and one index triple are
    // needed. The weights 0.25, 0.25 and 0.5 add up to 1.
    strip.record.lod1VertexCount = 3;
    strip.record.lod1Indices = {3, coarseIndices};
    strip.record.barycentricCoords = {1, coords};  // one element of three weights
    strip.record.barycentricIndices = {3, triples};
    strip.record.lod1Constraints = {1, coarse};
    CModel* model = Create(u"lod.mdl", ClothFile(strip));
    ASSERT_TRUE(model->m_clothc);
    CIGrCloth* cloth = model->m_clothc->cloth[0].cloth;
    Pass(model, GR_CLOTH_STEP);
    // Asks for a level beyond the cloth's two, 0 and 1, and expects it to end on 1.
    model->SetLod(2);
    EXPECT_EQ(GrClothGetLevel(cloth), 1u) << "the cloth's last level";
    // With null pointers the call is used only for its result, the vertex count of the current
    // level: 3 here and 4 after the return to level 0.
    EXPECT_EQ(GrClothGetPositions(cloth, nullptr, nullptr), 3u);
    Pass(model, GR_CLOTH_STEP);
    model->SetLod(0);
    EXPECT_EQ(GrClothGetLevel(cloth), 0u);
    EXPECT_EQ(GrClothGetPositions(cloth, nullptr, nullptr), 4u);
    model->Release();
}

// No recording graphics is made here, so the cloth is stepped through the graphics model that is
// in place by default.
TEST(ModelClothGraphics, ClothHangsFromTheBuiltInGraphicsModel) {
    CMemoryAssets assets;
    TestSupport::CLogLines log;
    ClothStrip strip;
    assets.Put(u"real.mdl", ClothFile(strip));
    CModel* model = ModelCreate(u"real.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    ASSERT_TRUE(model->m_clothc);
    ASSERT_TRUE(model->m_model);
    const Vec3* current = nullptr;
    for (int i = 0; i < 6; ++i) {
        model->m_animPendingTime = GR_CLOTH_STEP;
        model->Animate();
    }
    model->m_animPendingTime = 0.0f;
    GrClothGetPositions(model->m_clothc->cloth[0].cloth, &current, nullptr);
    EXPECT_LT(current[2].z, -1.0f);
    EXPECT_NEAR(current[0].z, 0.0f, 1e-4f) << "the locked edge follows its bone";
    Mat34 moved;
    MathMat34Identity(&moved);
    moved.m[3] = 7.0f;
    model->SetTransform(&moved);
    for (int i = 0; i < 2; ++i) {
        model->m_animPendingTime = GR_CLOTH_STEP;
        model->Animate();
    }
    model->m_animPendingTime = 0.0f;
    // The positions are fetched again after the passes instead of trusting the earlier pointer.
    GrClothGetPositions(model->m_clothc->cloth[0].cloth, &current, nullptr);
    EXPECT_NEAR(current[0].x, 7.0f, 1e-4f) << "and moves with the model";
    // Vertex 1 is locked 10 along x from vertex 0, so moving the model by 7 puts it at 17.
    EXPECT_NEAR(current[1].x, 17.0f, 1e-4f);
    model->Release();
    // Does by hand what the fixture's TearDown does, ending with ModelInit for whichever test
    // comes next.
    ModelShutdown();
    EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
    ModelInit();
}
