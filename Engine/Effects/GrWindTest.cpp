#include "Engine/Effects/GrWind.h"

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrWindPoint.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Written {
    std::vector<uint32_t> indices;
    std::vector<const CIGrWindPoint*> winds;
};

void Record(void* drawData, uint32_t index, const CIGrWindPoint* wind, float) {
    Written* w = static_cast<Written*>(drawData);
    w->indices.push_back(index);
    w->winds.push_back(wind);
}

class GrWindF : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreate();
        GrCameraSetScene(m_camera, m_scene);
    }
    void TearDown() override {
        for (IGrWindPoint* wind : m_winds)
            wind->Release();
        m_camera->Release();
        m_scene->Release();
    }
    IGrWindPoint* Add(const Vec3& position, float farDist) {
        IGrWindPoint* wind = GrWindPointCreate();
        wind->SetDistances(0, farDist);
        wind->SetPosition(position);
        wind->SetScene(m_scene);
        m_winds.push_back(wind);
        return wind;
    }

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    std::vector<IGrWindPoint*> m_winds;
};

TEST_F(GrWindF, SourcesAreOrderedAlongTheDominantViewAxis) {
    Add({30, 0, 0}, 5);
    Add({-10, 0, 0}, 5);
    Add({10, 1, 0}, 5);
    for (bool forward : {true, false}) {
        m_camera->m_lastDirection = forward ? Vec3{0.9f, 0.1f, -0.3f} : Vec3{-0.9f, 0.1f, 0.3f};
        Written w;
        EXPECT_EQ(GrWindCollect(&w, Record, m_camera), 3u);
        ASSERT_EQ(GrWindGetCount(), 3u);
        EXPECT_EQ(w.indices, (std::vector<uint32_t>{0, 1, 2}));
        const float first = forward ? -10.0f : 30.0f;
        const float last = forward ? 30.0f : -10.0f;
        EXPECT_FLOAT_NEAR(GrWindGetSlot(0)->wind->m_bound.m_center.x, first);
        EXPECT_FLOAT_NEAR(GrWindGetSlot(1)->wind->m_bound.m_center.x, 10.0f);
        EXPECT_FLOAT_NEAR(GrWindGetSlot(2)->wind->m_bound.m_center.x, last);
        EXPECT_EQ(w.winds[0], GrWindGetSlot(0)->wind);
    }
    EXPECT_EQ(GrWindGetSlot(3), nullptr);
}

// The dominant axis of the view decides the order: the largest component
// (x before y before z on ties), increasing when it is not negative.
// Neighbours lie half a unit apart on every axis.
TEST_F(GrWindF, TheDominantAxisAndItsSignOrderTheTable) {
    const IGrWindPoint* s1 = Add({0.5f, 1.5f, 1}, 5);
    const IGrWindPoint* s2 = Add({1, 0.5f, 1.5f}, 5);
    const IGrWindPoint* s3 = Add({1.5f, 1, 0.5f}, 5);
    const struct {
        Vec3 direction;
        const IGrWindPoint* order[3];
    } cases[] = {
        {{0.9f, 0.1f, -0.3f}, {s1, s2, s3}},  // x increasing
        {{0.1f, -0.9f, 0.3f}, {s1, s3, s2}},  // y decreasing
        {{0.2f, 0.3f, 0.9f}, {s3, s1, s2}},   // z increasing
        {{0.6f, 0.6f, 0.1f}, {s1, s2, s3}},   // x over y on a tie
        {{0.1f, 0.6f, -0.6f}, {s2, s3, s1}},  // y over z on a tie
        {{-0.6f, 0.1f, 0.6f}, {s3, s2, s1}},  // x over z on a tie, decreasing
        {{0.5f, 0.9f, 0.1f}, {s2, s3, s1}},   // y
        {{0, 0, 0}, {s1, s2, s3}},            // no direction: x, increasing
    };
    for (const auto& c : cases) {
        m_camera->m_lastDirection = c.direction;
        EXPECT_EQ(GrWindCollect(nullptr, nullptr, m_camera), 3u);
        ASSERT_EQ(GrWindGetCount(), 3u);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(GrWindGetSlot(i)->wind, GrWindPointFrom(const_cast<IGrWindPoint*>(c.order[i])))
                << c.direction.x << " " << c.direction.y << " " << c.direction.z << " slot " << i;
    }
}

// A source without a far distance compares equal to any other, so the
// sort leaves it where the scene listed it.
TEST_F(GrWindF, AZeroRadiusSourceKeepsItsPlace) {
    IGrWindPoint* point = Add({5, 0, 0}, 0);
    IGrWindPoint* wide = Add({1, 0, 0}, 5);
    m_camera->m_lastDirection = {1, 0, 0};
    GrWindCollect(nullptr, nullptr, m_camera);
    ASSERT_EQ(GrWindGetCount(), 2u);
    EXPECT_EQ(GrWindGetSlot(0)->wind, GrWindPointFrom(point));
    EXPECT_EQ(GrWindGetSlot(1)->wind, GrWindPointFrom(wide));
}

// The camera's set keeps the 63 sources nearest the eye, measured to their
// spheres: a far source with a huge sphere beats the farthest small one.
TEST_F(GrWindF, TheNearestSpheresWinTheSlots) {
    std::vector<IGrWindPoint*> small;
    for (int i = 1; i <= 63; ++i)
        small.push_back(Add({static_cast<float>(i) * 100, 0, 0}, 10));
    IGrWindPoint* huge = Add({0, 10000, 0}, 9999);
    m_camera->m_lastDirection = {1, 0, 0};
    EXPECT_EQ(GrWindCollect(nullptr, nullptr, m_camera), 64u);
    ASSERT_EQ(GrWindGetCount(), 63u);
    std::vector<const CIGrWindPoint*> kept;
    for (uint32_t i = 0; i < 63; ++i)
        kept.push_back(GrWindGetSlot(i)->wind);
    auto has = [&](IGrWindPoint* w) { return std::count(kept.begin(), kept.end(), GrWindPointFrom(w)) == 1; };
    EXPECT_TRUE(has(huge));
    EXPECT_FALSE(has(small.back()));  // the one at 6300
    for (size_t i = 0; i + 1 < small.size(); ++i)
        EXPECT_TRUE(has(small[i])) << i;
    for (uint32_t i = 0; i < 63; ++i)
        EXPECT_FLOAT_NEAR(GrWindGetSlot(i)->weight, 1.0f);
}

TEST_F(GrWindF, SixtyFourSourcesFillTheTableAndTheRestAreDropped) {
    for (int i = 0; i < 64; ++i)
        Add({static_cast<float>(i) * 100, 0, 0}, 10);
    Written w;
    EXPECT_EQ(GrWindCollect(&w, Record, m_camera), 64u);
    EXPECT_EQ(GrWindGetCount(), DDI_WIND_MAX_COUNT);
    ASSERT_EQ(w.indices.size(), 63u);
    EXPECT_EQ(w.indices.back(), 62u);

    // A bound that touches every source: bits 0 to 62 only.
    GrBound everything;
    GrBoundSetMinMax(&everything, {-10, -10, -10}, {6400, 10, 10});
    EXPECT_EQ(GrWindAffectMask(&everything), (uint64_t{1} << 63) - 1);
}

TEST_F(GrWindF, AffectMaskTestsSphereOverlap) {
    Add({0, 0, 0}, 10);
    Add({100, 0, 0}, 10);
    m_camera->m_lastDirection = {1, 0, 0};
    GrWindCollect(nullptr, nullptr, m_camera);
    ASSERT_EQ(GrWindGetCount(), 2u);
    const float sphere[4][4] = {{15, 0, 0, 5}, {15, 0, 0, 4.9f}, {50, 0, 0, 40}, {85, 0, 0, 5}};
    const uint64_t expected[4] = {1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        GrBound b;
        GrBoundSetSphere(&b, sphere[i]);
        EXPECT_EQ(GrWindAffectMask(&b), expected[i]) << i;
    }
    // A disabled source is no longer collected.
    m_winds[0]->SetEnabled(0);
    EXPECT_EQ(GrWindCollect(nullptr, nullptr, m_camera), 1u);
}

// The device's selection before a camera is drawn: each source's record
// reaches the driver's effect-wind table, and draws get their keys.
TEST_F(GrWindF, TheDeviceSelectionWritesTheWindRecords) {
    CGrTestDevice device;
    IGrWindPoint* near = Add({5, 0, 0}, 20);
    near->SetDistances(2, 20);
    near->SetStrength(0.75f);
    Add({300, 0, 0}, 8);
    m_camera->m_lastDirection = {1, 0, 0};
    EXPECT_EQ(GrWindSelectForCamera(m_camera), 2u);
    const GrDdiWind& first = s_dxContext->effectWind[0];
    EXPECT_EQ(first.kind, 0u);
    EXPECT_FLOAT_NEAR(first.position[0], 5.0f);
    EXPECT_FLOAT_NEAR(first.innerRadius, 2.0f);
    EXPECT_FLOAT_NEAR(first.outerRadius, 20.0f);
    EXPECT_FLOAT_NEAR(first.strength, 0.75f);
    EXPECT_FLOAT_NEAR(s_dxContext->effectWind[1].position[0], 300.0f);
    GrBound b;
    const float sphere[4] = {0, 0, 0, 1};
    GrBoundSetSphere(&b, sphere);
    EXPECT_EQ(GrWindKeyForBound(&b), 1u);
}

}  // namespace
