#include "Engine/Map/Environment/CloudLayers.h"

#include "Core/Basics/Math.h"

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
    EXPECT_FLOAT_EQ(s.transform.m[0], 0.5925f * 2000);
    EXPECT_FLOAT_EQ(s.transform.m[3], 10);
    EXPECT_FLOAT_EQ(s.transform.m[11], -100);
    EXPECT_FLOAT_EQ(s.constants[0][3], 1.0f);         // set 0's brightness at time 1
    EXPECT_FLOAT_EQ(s.constants[1][1], 10.0f * 2);    // density x amount
    EXPECT_FLOAT_EQ(s.constants[2][1], 40.0f);        // fadeEnd + fadeWidth
    EXPECT_FLOAT_EQ(s.constants[3][2], 1.0f);         // light direction normalised
    EXPECT_FLOAT_EQ(s.constants[4][3], 30.0f * 0.5f); // light intensity x light factor
    // The scroll moved by velocity x elapsed / reach.
    EXPECT_FLOAT_EQ(clouds.GetScroll(0).x, 100.0f * 0.5f / (0.5925f * 2000));

    clouds.Update(Frame(0, {0, 0, -5}));
    EXPECT_FLOAT_EQ(clouds.GetState(0).constants[0][3], 2.0f);  // set 1 at time 0
    clouds.Update(Frame(0.5f, {0, 0, 5}));
    EXPECT_FLOAT_EQ(clouds.GetState(0).constants[0][3], 3.0f);  // set 2 above z = 0
}

TEST(CloudLayersTest, NoRecordsNoLayers) {
    CTestClouds clouds;
    clouds.Init(nullptr, nullptr, 0, nullptr);
    clouds.Update(Frame(0, {0, 0, 0}));
    EXPECT_EQ(clouds.GetLayerCount(), 0u);
    clouds.Destroy();
}

}  // namespace
}  // namespace NMap::IEnv
