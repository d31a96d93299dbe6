/*
 * Checks which obstacle records become live obstacles and where each kind ends up. The fixture
 * owns one scene and writes a model file with a cloud and five obstacle records; the tests hand
 * the scene to a model, run animate passes and then look at the scene, the cloud's obstacle copies
 * and the scene's reference count. The second test follows the same scene through linked models
 * and lights. Cloud results are read only after GrCloudJobsSync.
 */
#include "Engine/Model/ModelEffectObstacles.h"

#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelCloudTestSupport.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using namespace NModel;
using namespace ModelTest;

namespace {

// The cloud file (its emitter collides with external obstacles) with the
// obstacle table: a bone-bound sphere and capsule, a free sphere, one of
// neither kind and a bone-bound one on a bone the skeleton lacks.
struct ObstacleRecords {
    CloudRecords cloud;
    ModelObstacleData obstacles[5]{};

    ObstacleRecords() {
        cloud.emitters[0].flags = (1u << 17) | (1u << 18);  // collides with external and scene obstacles
        cloud.emitters[0].affinity = 1;
        // The cloud's own index list is emptied, so the copies counted later come from the free
        // obstacle and the scene.
        cloud.cloud.obstacleIndices = {};
        const struct {
            uint8_t type;
            uint32_t flags;
            const char* bone;
        } made[5] = {
            {FILE_OBSTACLE_SPHERE, MODEL_OBSTACLE_FLAG_BONE_BOUND, "L:hand"},
            {FILE_OBSTACLE_CAPSULE, MODEL_OBSTACLE_FLAG_BONE_BOUND, "L:hand"},
            {FILE_OBSTACLE_SPHERE, MODEL_OBSTACLE_FLAG_FREE, "L:hand"},
            {FILE_OBSTACLE_SPHERE, 0, "L:hand"},
            {FILE_OBSTACLE_SPHERE, MODEL_OBSTACLE_FLAG_BONE_BOUND, "nowhere"},
        };
        for (int i = 0; i < 5; ++i) {
            obstacles[i].type = made[i].type;
            obstacles[i].flags = made[i].flags;
            // The token for "nowhere" matches no bone of the skeleton, which makes the fifth
            // record the missing-bone case.
            obstacles[i].bone = TokenFromStringA(made[i].bone);
            obstacles[i].affinity = 1;
            obstacles[i].radius = 1.0f;
            obstacles[i].length = 2.0f;
        }
    }
};

// Writes all five records, the two that must be dropped included, so the filtering is left to
// ModelObstaclesBuild.
std::vector<uint8_t> ObstacleFile(ObstacleRecords& records) {
    return EffectModelFile("obstacles", [&](CModelFileWriter& writer) {
        for (const ModelObstacleData& o : records.obstacles)
            writer.AddObstacle(o);
        writer.SetCloudData(&records.cloud.data);
    });
}

class ModelEffectObstaclesTest : public CEffectModelTest<ObstacleRecords, ObstacleFile> {
protected:
    void SetUp() override { m_scene = GrSceneCreate(); }
    void TearDown() override {
        m_scene->Release();
        CEffectModelTest::TearDown();
    }
    CIGrScene* m_scene = nullptr;
};

}  // namespace

TEST_F(ModelEffectObstaclesTest, BoneBoundObstaclesLiveInTheSceneAndFreeOnesMeetTheClouds) {
    ObstacleRecords records;
    CModel* model = Create(u"guard.mdl", records);
    ASSERT_TRUE(model->m_obstaclec);
    // Five records give three entries: the flagless sphere matches neither kind, and the one on
    // the missing bone fails creation.
    ASSERT_EQ(model->m_obstaclec->boneBound.size(), 2u);
    ASSERT_EQ(model->m_obstaclec->free.size(), 1u);
    EXPECT_EQ(m_log.Count("Obstacle", LOG_ERROR), 0u) << "a missing bone is left out quietly";
    // Entries keep the order of the file's table, so index 0 is the sphere and index 1 the
    // capsule.
    IGrObstacle* sphere = model->m_obstaclec->boneBound[0].obstacle.obstacle;
    IGrObstacle* capsule = model->m_obstaclec->boneBound[1].obstacle.obstacle;
    IGrObstacle* free = model->m_obstaclec->free[0].obstacle.obstacle;

    model->SetSharedRenderObject(m_scene);
    EXPECT_EQ(model->GetSharedRenderObject(), m_scene);
    ASSERT_FALSE(m_graphics.scenes.empty());
    EXPECT_EQ(m_graphics.scenes.back(), m_scene);
    Mat34 placed;
    MathMat34FromTranslation(&placed, {3, 4, 5});
    // The step of 0.05 is above the placement threshold, so the obstacles are moved to the bone
    // and not just switched.
    Pass(model, 0.05f, &placed);
    GrCloudJobsSync();
    EXPECT_EQ(GrObstacleInScene(sphere), 1u);
    EXPECT_EQ(GrObstacleInScene(capsule), 0u) << "only planes and spheres go into a scene";
    EXPECT_EQ(GrObstacleInScene(free), 0u);
    Mat34 hand;
    ASSERT_TRUE(model->GetWorldBoneMatrix(model->GetBoneIndex(TokenFromStringA("L:hand")), &hand));
    // Elements 3, 7 and 11 of the matrix hold the x, y and z of the translation.
    EXPECT_FLOAT_NEAR(GrObstacleGetData(free)->transform.m[3], hand.m[3]);
    EXPECT_FLOAT_NEAR(GrObstacleGetData(sphere)->transform.m[11], hand.m[11]);
    IGrObstacle* found[4] = {};
    // The box reaches one unit to each side of (3, 4, 5), the translation given to the pass. The
    // capsule and the free sphere follow the same bone, so a result of one shows that they are not
    // in the scene.
    EXPECT_EQ(GrObstacleQuery(m_scene, {2, 3, 4}, {4, 5, 6}, found, 4), 1u);
    EXPECT_EQ(found[0], sphere);

    // The cloud's step copies the model's enabled free obstacle, then the
    // scene's sphere once the cloud's box reaches it.
    const CIGrCloud* cloud = model->m_cloudc->clouds[0].cloud;
    for (int i = 0; i < 2; ++i) {
        Pass(model, 0.05f);
        GrCloudJobsSync();
    }
    ASSERT_EQ(cloud->m_obstacleCopies.Count(), 2u);
    EXPECT_EQ(cloud->m_obstacleCopies[0].type, static_cast<uint32_t>(GR_OBSTACLE_SPHERE));
    EXPECT_FLOAT_NEAR(cloud->m_obstacleCopies[0].transform.m[3], hand.m[3]);
    EXPECT_FLOAT_NEAR(cloud->m_obstacleCopies[1].transform.m[7], hand.m[7]);
    // Hidden, the obstacles switch off: the free one is no longer handed
    // to the cloud, and the scene's comes disabled.
    model->m_flags |= MODEL_FLAG_HIDDEN;
    // Time passes here too, so the switch goes through the full placement and not through the
    // shortcut for a zero step.
    Pass(model, 0.05f);
    GrCloudJobsSync();
    EXPECT_FALSE(free->IsEnabled());
    EXPECT_FALSE(sphere->IsEnabled());
    ASSERT_EQ(cloud->m_obstacleCopies.Count(), 1u);
    EXPECT_TRUE(cloud->m_obstacleCopies[0].flags & GR_OBSTACLE_FLAG_DISABLED);

    // Clearing the scene reaches the bone-bound obstacles through the model, so the sphere leaves
    // while the model is still alive.
    model->SetSharedRenderObject(nullptr);
    EXPECT_EQ(GrObstacleInScene(sphere), 0u);
    EXPECT_EQ(m_scene->GetRefCount(), 1u) << "only the test's reference is left";
    model->Release();
}

TEST_F(ModelEffectObstaclesTest, TheSceneReachesLinkedChildrenAndIsLetGoWithTheModel) {
    ObstacleRecords records;
    CModel* parent = Create(u"parent.mdl", records);
    CModel* early = Create(u"early.mdl", records);
    // Linked before the scene is set, so the scene has to travel down to a child that is already
    // there.
    parent->LinkModel(TokenFromStringA("L:hand"), early, 0, 0, nullptr);
    const ModelEffectLight light = {TokenFromStringA("L:hand"), {0, 0, 255}, 300, 2, 10};
    parent->BuildLights(1, &light);
    parent->PlaceLightsAndWinds();
    ASSERT_TRUE(parent->m_lightEntries[0].data);
    // The parent has no scene yet, so the light starts without one; this makes the later move
    // visible.
    EXPECT_EQ(parent->m_lightEntries[0].data->scene, nullptr);
    parent->SetSharedRenderObject(m_scene);
    EXPECT_EQ(early->GetSharedRenderObject(), m_scene);
    EXPECT_EQ(parent->m_lightEntries[0].data->scene, m_scene) << "a held light moves to the scene";
    // Switching off and on and then placing again covers a light obtained while the scene is
    // already set, apart from the held light that was moved above.
    parent->EnableLights(false);
    parent->EnableLights(true);
    parent->PlaceLightsAndWinds();
    ASSERT_TRUE(parent->m_lightEntries[0].data);
    EXPECT_EQ(parent->m_lightEntries[0].data->scene, m_scene) << "a new light starts in it";
    // A child linked later takes the parent's scene at once.
    CModel* late = Create(u"late.mdl", records);
    parent->LinkModel(TokenFromStringA("root"), late, 0, 0, nullptr);
    EXPECT_EQ(late->GetSharedRenderObject(), m_scene);
    // Both children are unlinked while the parent still exists, and then each gives up the
    // reference the test got from Create.
    parent->UnlinkModel(early);
    parent->UnlinkModel(late);
    early->Release();
    late->Release();
    parent->Release();
    // A count of 1 is the fixture's own reference, so neither the parent nor the two children kept
    // one.
    EXPECT_EQ(m_scene->GetRefCount(), 1u);
}
