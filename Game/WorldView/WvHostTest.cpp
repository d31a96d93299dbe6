/*
 * Drives the real host against the map's performance tool and the model runtime, with in-memory
 * assets in place of files. One test follows the capture camera through recording, playback and
 * closing; the others check how ModelFilePrepare and ModelSetLoadMode act on the model file queue.
 * The tool and the model runtime are global, so TearDown brings both back to a fresh state for the
 * next test.
 */
#include "Game/WorldView/WvHost.h"

#include "Engine/Map/MapPerfTool.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Services/Asset/AssetMemoryBackend.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The installed host over the real map and model runtime.
namespace {

// Gives the performance tool a counter source that reads 0 for everything, as these tests look
// only at the camera.
float NoCounter(uint32_t, uint32_t) {
    return 0.0f;
}

class WorldViewRealHostTest : public testing::Test {
protected:
    // Null selects the real host even if an earlier test left its own installed.
    void SetUp() override { WorldViewHostSet(nullptr); }
    // The order matters: models are released before the runtime shuts down, and only then must the
    // file count be 0. The global flags are cleared in case a test stopped while they were set,
    // and ModelInit makes the runtime usable again.
    void TearDown() override {
        MapPerf::CMapPerfTool* tool = MapPerf::MapPerfTool();
        tool->Stop();
        tool->Close();
        ModelSetGlobalFlags(0);
        for (NModel::CModel* model : m_models)
            model->Release();
        ModelShutdown();
        EXPECT_EQ(NModel::ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    WorldViewInt::IHost* Host() { return WorldViewHost(); }
    // The fixture keeps the reference and releases it in TearDown; a test that releases a model
    // itself must take it out of m_models.
    NModel::CModel* Create(const std::u16string& path) {
        m_models.push_back(ModelCreate(path.c_str(), 0, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2));
        return m_models.back();
    }

    AssetTest::CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    std::vector<NModel::CModel*> m_models;
};

TEST_F(WorldViewRealHostTest, CaptureCameraIsThePerformanceToolsPlaybackCamera) {
    // The sevens show whether a call that returns false has written to its outputs.
    Vec3 eye{7, 7, 7}, center{7, 7, 7}, up{7, 7, 7};
    EXPECT_FALSE(Host()->MapCaptureCamera(&eye, &center, &up));
    EXPECT_FLOAT_NEAR(eye.x, 7.0f);

    MapPerf::CMapPerfTool* tool = MapPerf::MapPerfTool();
    tool->SetCounterSource(NoCounter);
    tool->Open();
    tool->Record();
    // Records x from 0 to 30 in steps of 1 per 1/30 second, looking along x from a height of z =
    // -10.
    for (uint32_t i = 0; i < 31; ++i)
        tool->Update({static_cast<float>(i), 0, -10}, {1, 0, 0}, 1.0f / 30);
    tool->Record();  // stops
    // A recorded run that is not playing is no camera.
    EXPECT_FALSE(Host()->MapCaptureCamera(&eye, &center, &up));

    tool->Play();
    // The position passed in is empty, so the camera checked below can come only from the recorded
    // run.
    tool->Update({}, {}, 0.5f);
    ASSERT_TRUE(Host()->MapCaptureCamera(&eye, &center, &up));
    // Half a second lands near the fourteenth step; the tolerance admits 13.4 to 14.6, less than
    // one step either way.
    EXPECT_NEAR(eye.x, 14.0f, 0.6f);
    EXPECT_FLOAT_NEAR(eye.z, -10.0f);
    // The center is the eye plus the recorded direction (1, 0, 0), and up points along negative z.
    EXPECT_FLOAT_NEAR(center.x - eye.x, 1.0f);
    EXPECT_FLOAT_NEAR(up.z, -1.0f);
    // Outputs the caller does not want may be null.
    EXPECT_TRUE(Host()->MapCaptureCamera(nullptr, &center, nullptr));

    tool->Close();
    EXPECT_FALSE(Host()->MapCaptureCamera(&eye, &center, &up));
}

TEST_F(WorldViewRealHostTest, PrepareWithTheLoadFlagFinishesTheWaitingModels) {
    NModel::CModel* model = Create(u"prepare/missing.mdl");
    EXPECT_FALSE(model->IsLoadFinalized());
    // Pumps until nothing waits. A missing file also ends the load: the model counts as finalized
    // and the error is logged once.
    Host()->ModelFilePrepare(1, 0.0f);
    EXPECT_TRUE(model->IsLoadFinalized());
    EXPECT_EQ(m_log.Count("Model 'prepare/missing.mdl' file not found", LOG_ERROR), 1u);
}

TEST_F(WorldViewRealHostTest, PrepareAgesTheUnusedFilesBySeconds) {
    Create(u"prepare/unused.mdl");
    Host()->ModelFilePrepare(1, 0.0f);
    m_models.back()->Release();
    // Emptied so that TearDown does not release the same model again.
    m_models.clear();
    const uint32_t files = NModel::ModelFileManagerGet()->GetFileCount();
    ASSERT_GT(files, 0u);
    // The ages add up over calls: one second short of the limit keeps the files, and 2 more
    // seconds pass it by one.
    Host()->ModelFilePrepare(0, NModel::MODEL_FILE_UNUSED_SECONDS - 1.0f);
    EXPECT_EQ(NModel::ModelFileManagerGet()->GetFileCount(), files);
    Host()->ModelFilePrepare(0, 2.0f);
    EXPECT_LT(NModel::ModelFileManagerGet()->GetFileCount(), files);
}

// Files are pumped a few a frame; a model made in load mode 2 asks for its
// files first, so it finishes in the first frame behind a full queue.
TEST_F(WorldViewRealHostTest, LoadModeTwoPutsTheNewModelsFilesFirst) {
    for (uint32_t mode : {0u, 2u}) {
        SCOPED_TRACE(mode);
        std::vector<NModel::CModel*> queue;
        // Twice what one frame handles, so a model at the end cannot be reached in the first. The
        // mode is part of the names, which keeps the second round from finding files of the first.
        for (uint32_t i = 0; i < 2 * NModel::MODEL_FILE_UPDATES_PER_FRAME; ++i)
            queue.push_back(Create(u"queue" + std::u16string(1, u'a' + mode) + std::u16string(1, u'a' + i) + u".mdl"));
        Host()->ModelSetLoadMode(mode);
        NModel::CModel* last = Create(u"last" + std::u16string(1, u'a' + mode) + u".mdl");
        // Cleared before the pump, which shows that the mode counts when the model is created and
        // not when its files load.
        Host()->ModelSetLoadMode(0);
        Host()->ModelFilePrepare(0, 0.0f);
        EXPECT_EQ(last->IsLoadFinalized(), mode == 2);
        EXPECT_FALSE(queue.back()->IsLoadFinalized());
        // Empties the queue so that the next mode starts with nothing waiting.
        Host()->ModelFilePrepare(1, 0.0f);
    }
}

}  // namespace
