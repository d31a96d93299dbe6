#include "Engine/Map/Environment/CloudLayers.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvDrawTestSupport.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace NMap::IEnv {
namespace {

// Layers without graphics: the state is computed, no model is made.
class CTestClouds final : public CEnvCloudLayers {
protected:
    CIGrGeoset* CreateDisc() override { return nullptr; }
    CIGrModel* CreateModel(const MapEnvCloudLayer&, CIGrGeoset*) override { return nullptr; }
};

MapEnvCloudLayer Layer(float altitude, float extent = 1) {
    MapEnvCloudLayer layer{};
    layer.altitude = altitude;
    layer.extent = extent;
    layer.scale = 2;
    layer.depth = 3;
    layer.cutOut = 250;
    layer.fadeEnd = 30;
    layer.fadeWidth = 10;
    for (uint32_t s = 0; s < 3; ++s)
        layer.attributes[s] = {1.0f + s, 10.0f + s, 20.0f + s, 30.0f + s, {100.0f * (s + 1), 0}};
    return layer;
}

CloudFrame Frame(float time, Vec3 camera) {
    return CloudFrame{0.5f, 1000, time, 0.5f, 2, {0, 0, 3}, {1, 2, 3}, camera};
}

TEST(CloudLayersTest, TheDiscFadesToTheRim) {
    std::vector<CloudDiscVertex> v;
    std::vector<uint16_t> idx;
    CloudBuildDisc(0.5f, 10, &v, &idx);
    ASSERT_EQ(v.size(), 121u);
    EXPECT_EQ(idx.size(), 600u);
    EXPECT_EQ(v[60].color[0], 255);               // centre
    EXPECT_EQ(v[0].color[0], 0);                  // corner
    EXPECT_EQ(v[5].color[0], 0);                  // rim, middle of the first row
    EXPECT_EQ(v[5 * 11].color[3], 0);             // rim, start of the middle row
    EXPECT_EQ(v[120].u, MathFloatToHalf(1.0f));
    EXPECT_EQ((std::vector<uint16_t>(idx.begin(), idx.begin() + 6)), (std::vector<uint16_t>{0, 1, 11, 1, 11, 12}));
}

TEST(CloudLayersTest, FartherLayersDrawFirst) {
    const MapEnvCloudLayer layers[] = {Layer(100), Layer(400), Layer(900)};
    CTestClouds clouds;
    clouds.Init(nullptr, layers, 3, nullptr);
    clouds.Update(Frame(0, {0, 0, -300}));
    EXPECT_EQ(clouds.GetState(2).sortValue, 1000u);
    EXPECT_EQ(clouds.GetState(0).sortValue, 1001u);
    EXPECT_EQ(clouds.GetState(1).sortValue, 1002u);
}

TEST(CloudLayersTest, AttributesBlendByTimeOrTakeTheThirdSetAboveZero) {
    const MapEnvCloudLayer layers[] = {Layer(100, 0)};
    CTestClouds clouds;
    clouds.Init(nullptr, layers, 1, nullptr);
    clouds.Update(Frame(1, {10, 20, -5}));
    const CloudLayerState& s = clouds.GetState(0);
    // extent 0 reaches 0.5925 of the view distance (twice the maximum).
    EXPECT_FLOAT_NEAR(s.transform.m[0], 0.5925f * 2000);
    EXPECT_FLOAT_NEAR(s.transform.m[3], 10);
    EXPECT_FLOAT_NEAR(s.transform.m[11], -100);
    EXPECT_FLOAT_NEAR(s.constants[0][3], 1.0f);         // set 0's brightness at time 1
    EXPECT_FLOAT_NEAR(s.constants[1][1], 10.0f * 2);    // density x amount
    EXPECT_FLOAT_NEAR(s.constants[2][1], 40.0f);        // fadeEnd + fadeWidth
    EXPECT_FLOAT_NEAR(s.constants[3][2], 1.0f);         // light direction normalised
    EXPECT_FLOAT_NEAR(s.constants[4][3], 30.0f * 0.5f); // light intensity x light factor
    // The scroll moved by velocity x elapsed / reach.
    EXPECT_FLOAT_NEAR(clouds.GetScroll(0).x, 100.0f * 0.5f / (0.5925f * 2000));

    clouds.Update(Frame(0, {0, 0, -5}));
    EXPECT_FLOAT_NEAR(clouds.GetState(0).constants[0][3], 2.0f);  // set 1 at time 0
    clouds.Update(Frame(0.5f, {0, 0, 5}));
    EXPECT_FLOAT_NEAR(clouds.GetState(0).constants[0][3], 3.0f);  // set 2 above z = 0
    clouds.Update(Frame(0.5f, {0, 0, 0.5f}));
    EXPECT_FLOAT_NEAR(clouds.GetState(0).constants[0][3], 3.0f);  // however little above
}

// At height 0 the two sets blend by time in every value, velocity y too;
// the disc's whole placement, the scroll in both axes and all five constants
// follow; with no view distance the disc has no reach and the scroll stays.
TEST(CloudLayersTest, EveryValueOfTheLayerReachesThePlacementAndTheConstants) {
    MapEnvCloudLayer layer = Layer(100);
    for (uint32_t s = 0; s < 3; ++s)
        layer.attributes[s].velocity[1] = 40.0f * (s + 1);
    CTestClouds clouds;
    clouds.Init(nullptr, &layer, 1, nullptr);
    clouds.Update(Frame(0.25f, {10, 20, 0}));
    const CloudLayerState& s = clouds.GetState(0);
    const float transform[12] = {2000, 0, 0, 10, 0, 2000, 0, 20, 0, 0, 1, -100};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_NEAR(s.transform.m[i], transform[i]) << i;
    // Set 1 + (set 0 - set 1) x 0.25: brightness 1.75, density 10.75, haze
    // 20.75, light intensity 30.75, velocity (175, 70).
    const float constants[5][4] = {{175 * 0.5f / 2000 + 10.0f / 2000, 70 * 0.5f / 2000 + 20.0f / 2000, 2, 1.75f},
                                   {3, 10.75f * 2, 20.75f, 250},
                                   {30, 40, 0, 0},
                                   {0, 0, 1, 0},
                                   {1, 2, 3, 30.75f * 0.5f}};
    for (uint32_t r = 0; r < 5; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            EXPECT_FLOAT_NEAR(s.constants[r][c], constants[r][c]) << r << ", " << c;
    EXPECT_FLOAT_NEAR(clouds.GetScroll(0).y, 70 * 0.5f / 2000);

    CloudFrame none = Frame(0.25f, {10, 20, 0});
    none.maxViewDistance = 0;
    clouds.Update(none);
    EXPECT_FLOAT_NEAR(clouds.GetScroll(0).x, 175 * 0.5f / 2000);
    EXPECT_FLOAT_NEAR(clouds.GetScroll(0).y, 70 * 0.5f / 2000);
    EXPECT_FLOAT_NEAR(clouds.GetState(0).constants[0][0], 175 * 0.5f / 2000);
    EXPECT_FLOAT_NEAR(clouds.GetState(0).transform.m[0], 0.0f);
}

TEST(CloudLayersTest, NoRecordsNoLayers) {
    CTestClouds clouds;
    clouds.Init(nullptr, nullptr, 0, nullptr);
    clouds.Update(Frame(0, {0, 0, 0}));
    EXPECT_EQ(clouds.GetLayerCount(), 0u);
    clouds.Destroy();
}

// The environment's renderer makes the cloud instance once the clouds
// weight rises, on the map's scene, and drops it with the weight.
class CloudsDrawTest : public testing::Test {
protected:
    void SetUp() override {
        MapFileTableAcquire();
        GrTransResetForTest();
        m_context = new CEnvContext(nullptr, 3000, true, 0);
        m_context->InitAppliers();
        m_context->SetServices(EnvGrServices());
        MapEnvSky sky;
        MapEnvSkyDefault(&sky);
        sky.dayLightIntensity = 3;
        sky.nightLightIntensity = 1;
        m_context->Global()->SetSky(sky);
        const MapEnvCloudLayer layers[3] = {Layer(100), Layer(400, 0), Layer(900)};
        m_context->Global()->SetCloudLayers(layers, 3);
        m_context->Global()->SetFlags(m_context->Global()->GetFlags() | MAP_ENV_DATA_CLOUDS);
    }
    void TearDown() override {
        delete m_context;
        MapFileTableRelease();
    }
    CEnvClouds* Clouds() const {
        return dynamic_cast<CEnvClouds*>(m_context->Global()->GetInstance(ENV_INSTANCE_CLOUDS));
    }

    CGrTestDevice m_device;
    EnvTest::CRecordingDevice m_envDevice;
    EnvTest::CRecordingPostProc m_postProc;
    CEnvContext* m_context = nullptr;
};

TEST_F(CloudsDrawTest, TheRendererMakesTheLayersAndFeedsThemEachFrame) {
    m_context->SetTime(1);
    // Seen from height 300 (z = -300).
    m_context->UpdateFrame(0.5f, {10, 20, -300}, Vec3{1, 0, 0}, {10, 20, -300}, 1000);
    CEnvClouds* clouds = Clouds();
    ASSERT_NE(clouds, nullptr);
    const CEnvCloudLayers& layers = clouds->Layers();
    ASSERT_EQ(layers.GetLayerCount(), 3u);
    EXPECT_EQ(layers.GetState(2).sortValue, 1000u);
    EXPECT_EQ(layers.GetState(0).sortValue, 1001u);
    EXPECT_EQ(layers.GetState(1).sortValue, 1002u);
    // The disc reaches the far distance (extent 1) or 0.5925 of it.
    const float far = m_context->GetFarDistance();
    EXPECT_FLOAT_NEAR(layers.GetState(0).transform.m[0], 2 * far);
    EXPECT_FLOAT_NEAR(layers.GetState(1).transform.m[0], 2 * far * 0.5925f);
    EXPECT_FLOAT_NEAR(layers.GetState(0).transform.m[11], -100);
    // Day: set 0's density times the weight, and the day light factor.
    EXPECT_FLOAT_NEAR(layers.GetState(0).constants[1][1], 10 * 1.0f);
    EXPECT_FLOAT_NEAR(layers.GetState(0).constants[4][3], 30 * 3.0f);

    // What the models show: the sort value, the layer's place and the
    // constants; without a texture file the shared checkerboard.
    CIGrTexture *invalid, *transparent;
    m_context->AcquireSharedTextures(&invalid, &transparent);
    for (uint32_t i = 0; i < 3; ++i) {
        CIGrModel* model = layers.GetModel(i);
        ASSERT_NE(model, nullptr) << i;
        EXPECT_EQ(model->Sub(0).sortValue, layers.GetState(i).sortValue);
        EXPECT_FLOAT_NEAR(EnvTest::ModelWorld(model).m[3], 10);
        EXPECT_FLOAT_NEAR(EnvTest::ModelWorld(model).m[11], layers.GetState(i).transform.m[11]);
        const auto density = EnvTest::ModelConstant(model, CLOUD_CONST_DENSITY);
        ASSERT_TRUE(density);
        EXPECT_FLOAT_NEAR((*density)[1], layers.GetState(i).constants[1][1]);
        EXPECT_EQ(EnvTest::ModelTextures(model), (std::vector<CIGrTexture*>{invalid}));
    }
    m_context->ReleaseSharedTextures();

    // The weight gone, the instance goes and gives the textures back.
    const uint32_t users = m_context->SharedTextureUsers();
    m_context->Global()->SetCloudWeight(0);
    EXPECT_EQ(Clouds(), nullptr);
    EXPECT_EQ(m_context->SharedTextureUsers(), users - 1);
}

TEST_F(CloudsDrawTest, TheCloudsSwitchOffGivesTheLayersNoAmount) {
    m_context->SetSwitch(0, false);
    m_context->UpdateFrame(0.5f, {0, 0, -300}, Vec3{1, 0, 0}, {0, 0, -300}, 1000);
    CEnvClouds* clouds = Clouds();
    ASSERT_NE(clouds, nullptr);
    EXPECT_FLOAT_NEAR(clouds->Layers().GetState(0).constants[1][1], 0.0f);
}

}  // namespace
}  // namespace NMap::IEnv
