/*
 * Drives zone models over model objects loaded from a test asset, and checks what reaches the
 * model object or graphics model underneath. The models come from ZoneModelObjectCreate, called
 * directly or through the chunk manager, and where a test needs the load to happen it calls
 * ModelUpdate. The fixture compares the number of live models at teardown with the number at the
 * start, so a test that leaves a model behind fails there.
 */
#include "Engine/Map/Zones/ZoneModelSource.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NMap;

namespace {

// Counts the loads it is told of; can drop the model's last reference there.
struct CLoadObserver final : IZoneModelNotify {
    void OnModelLoaded(IZoneModel* model) override {
        ++told;
        // Read before the release below, which gives up the reference that entitles the observer
        // to use the pointer.
        loadedAtTell = model->IsLoaded();
        if (releaseOnLoad)
            model->Release();
    }
    int told = 0;
    bool loadedAtTell = false;
    bool releaseOnLoad = false;
};

class ZoneModelSourceTest : public testing::Test {
protected:
    void SetUp() override { m_assets.Put(u"zones/grass.amdl2", ModelTest::QuadModelFile()); }
    void TearDown() override {
        // Frees models still queued by a release inside a load notice; the count below would
        // include them otherwise.
        ZoneModelObjectCollect();
        EXPECT_EQ(ModelGetCount(), m_models);
        ModelShutdown();
        ModelInit();
    }
    // The cast is unchecked, so it holds only for models that ZoneModelObjectCreate made.
    static NModel::CModel* ModelOf(IZoneModel* model) { return static_cast<CZoneModelObject*>(model)->GetModel(); }

    ModelTest::CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    // Taken when the fixture is constructed, before SetUp and the test body, so the checks see
    // only what the test adds.
    uint32_t m_models = ModelGetCount();
};

}  // namespace

TEST_F(ZoneModelSourceTest, AModelObjectTakesTheChunkSettingsAndTellsItsLoadOnce) {
    IZoneModel* zone = ZoneModelObjectCreate(u"zones/grass.amdl2", 0, ZONE_MODEL_KIND_MODELS, nullptr);
    ASSERT_TRUE(zone);
    NModel::CModel* model = ModelOf(zone);
    EXPECT_EQ(ModelGetCount(), m_models + 1);
    EXPECT_FALSE(zone->SupportsInstancing());

    Mat34 placement;
    MathMat34FromEulerScale(&placement, Vec3{100, 200, 3}, 1.5f, Vec3{0, 0, 0.25f});
    zone->SetTransform(placement);
    Mat34 got;
    // The three pointers are the starts of the matrix's rows of four, so together they fill it and
    // it can be compared byte for byte.
    model->GetTransformRows(&got.m[0], &got.m[4], &got.m[8]);
    EXPECT_EQ(memcmp(&got, &placement, sizeof(got)), 0);
    zone->SetColor(0x80402010u);
    // The lowest byte of the colour word comes first and the highest last.
    EXPECT_EQ(model->m_color[0], 0x10);
    EXPECT_EQ(model->m_color[3], 0x80);
    zone->SetVisible(0);
    EXPECT_FALSE(model->IsVisible());
    zone->SetFade(0.5f, 1);
    EXPECT_FLOAT_NEAR(model->GetFade(), 0.5f);
    zone->SetRenderType(ZONE_MODEL_KIND_MODELS);
    EXPECT_TRUE(model->m_flags & NModel::MODEL_FLAG_CATEGORY_11);
    zone->SetRenderFlags(0x103);  // the reflection pass too; one byte kept
    EXPECT_EQ(model->m_passFlags, 3u);
    // Outside the model object's categories: left as it was.
    zone->SetRenderType(7);
    EXPECT_TRUE(model->m_flags & NModel::MODEL_FLAG_CATEGORY_11);

    CLoadObserver observer;
    zone->SetNotify(&observer);
    EXPECT_FALSE(zone->IsLoaded());
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_EQ(observer.told, 1);
    EXPECT_TRUE(observer.loadedAtTell);
    // The load has been reported already, so another update must not report it again.
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_EQ(observer.told, 1);

    // No operation of the model object behind these: no hit, nothing kept.
    float distance = 1e9f;
    // The ray runs straight down through the position the model was placed at, x 100 and y 200,
    // and still reports no hit.
    EXPECT_FALSE(zone->RayTest(Vec3{100, 200, 1000}, Vec3{100, 200, -1000}, &distance));
    EXPECT_FLOAT_NEAR(distance, 1e9f);
    // Starts as true so that the check below proves GetLod wrote to it.
    bool forced = true;
    EXPECT_EQ(zone->GetLod(&forced), 0u);
    EXPECT_FALSE(forced);

    // The count goes 1, 2, 1 and the model must survive. The Release after that takes it to 0 and
    // frees it at once, since no load notice is running.
    zone->AddRef();
    zone->Release();
    EXPECT_EQ(ModelGetCount(), m_models + 1);
    zone->Release();
    EXPECT_EQ(ModelGetCount(), m_models);
}

// Instanced ground cover: the loaded model's geometry goes to one graphics
// model that takes the run's instances and shows and hides for the chunk,
// while the model object itself stays hidden.
TEST_F(ZoneModelSourceTest, InstancedGroundCoverDrawsItsRunThroughOneGraphicsModel) {
    // The scene is null, so the graphics model is built and configured without joining one.
    IZoneModel* zone = ZoneModelObjectCreate(u"zones/grass.amdl2", 0, ZONE_MODEL_KIND_INSTANCED, nullptr);
    ASSERT_TRUE(zone);
    auto* cover = static_cast<CZoneGroundCoverModel*>(zone);
    EXPECT_TRUE(zone->SupportsInstancing());
    EXPECT_FALSE(ModelOf(zone)->IsVisible());
    // Nothing to draw before the model has loaded.
    zone->SetInstances(0, nullptr, nullptr);
    EXPECT_EQ(cover->GetGraphicsModel(), nullptr);
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(zone->IsLoaded());
    // A technique asked for before the graphics model exists is its first.
    zone->SetShaderKey(0x481311EC, 1);
    ASSERT_TRUE(zone->BuildGroundCover(0, nullptr, false, false));
    CIGrModel* gr = cover->GetGraphicsModel();
    ASSERT_NE(gr, nullptr);
    uint32_t key[2] = {};
    GrSubmodelRenderDataGetShaderKey(gr->Sub(0).renderData, &key[0], &key[1]);
    EXPECT_EQ(key[0], 0x481311ECu);
    EXPECT_EQ(key[1], 1u);
    // With the graphics model in place, a new key goes straight to it and replaces the one applied
    // by the build.
    zone->SetShaderKey(0x61370654, 0x0051C590);
    GrSubmodelRenderDataGetShaderKey(gr->Sub(0).renderData, &key[0], &key[1]);
    EXPECT_EQ(key[0], 0x61370654u);
    EXPECT_EQ(key[1], 0x0051C590u);
    EXPECT_NE(cover->GetMaterial(), nullptr);
    Mat34 placements[3];
    for (uint32_t i = 0; i < 3; ++i)
        MathMat34FromEulerScale(&placements[i], Vec3{100.0f * static_cast<float>(i), 0, 0}, 1.0f, Vec3{0, 0, 0});
    const uint32_t colours[3] = {0xFF808080u, 0xFF808080u, 0xFF808080u};
    zone->SetInstances(3, placements, colours);
    uint32_t count = 0, visible = 0;
    const Mat34* matrices = nullptr;
    uint32_t* bits = nullptr;
    const uint32_t* words = nullptr;
    GrModelGetInstanceInfo(gr, &count, &matrices, &visible, &bits, &words);
    EXPECT_EQ(count, 3u);
    ASSERT_NE(matrices, nullptr);
    // The third placement has x = 100 * 2 = 200, which sits in m[3], the last element of the first
    // row.
    EXPECT_FLOAT_NEAR(matrices[2].m[3], 200.0f);
    // Hiding clears the enable bit of the submodel and leaves the graphics model and its instances
    // in existence.
    zone->SetVisible(0);
    EXPECT_FALSE(gr->Sub(0).info & GrSubmodel::ENABLE);
    zone->SetVisible(1);
    EXPECT_TRUE(gr->Sub(0).info & GrSubmodel::ENABLE);
    // A second build keeps the model it has.
    EXPECT_TRUE(zone->BuildGroundCover(0, nullptr, false, false));
    // The same pointer shows that the second call returned early instead of building a
    // replacement, which would have lost the instances.
    EXPECT_EQ(cover->GetGraphicsModel(), gr);
    zone->Release();
    EXPECT_EQ(ModelGetCount(), m_models);
}

// The references go from 1 at creation to 2 while the wrapper guards itself, to 1 after the
// observer's release and to 0 after the wrapper's own. The notice is still under way at 0, so the
// object is queued.
TEST_F(ZoneModelSourceTest, TheLastReleaseInsideTheLoadNoticeWaitsUntilTheNoticeIsOver) {
    IZoneModel* zone = ZoneModelObjectCreate(u"zones/grass.amdl2", 0, ZONE_MODEL_KIND_MODELS, nullptr);
    ASSERT_TRUE(zone);
    CLoadObserver observer;
    observer.releaseOnLoad = true;
    zone->SetNotify(&observer);
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_EQ(observer.told, 1);
    // The update does not empty the queue, so the model still counts until the explicit collect.
    EXPECT_EQ(ModelGetCount(), m_models + 1);
    ZoneModelObjectCollect();
    EXPECT_EQ(ModelGetCount(), m_models);
}

TEST_F(ZoneModelSourceTest, TheChunkManagerConfiguresTheModelObjects) {
    ZoneSetModelSource(ZoneModelObjectCreate);
    CZoneModelManager manager;
    const ZoneLoadRequest request{u"zones/grass.amdl2", ZONE_MODEL_KIND_MODELS, nullptr, 1, 0, 0};
    IZoneModel* zone = manager.CreateModel(request);
    // Cleared before the assertion, because a failing ASSERT_TRUE returns from the test and would
    // leave the source installed for later ones.
    ZoneSetModelSource(nullptr);
    ASSERT_TRUE(zone);
    NModel::CModel* model = ModelOf(zone);
    // No update has run yet, so visibility, fade and category are what the manager set on a model
    // that is still to load.
    EXPECT_TRUE(model->IsVisible());
    EXPECT_FLOAT_NEAR(model->GetFade(), 0.0f);
    EXPECT_TRUE(model->m_flags & NModel::MODEL_FLAG_CATEGORY_11);
    zone->Release();
}
