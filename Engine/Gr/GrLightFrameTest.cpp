#include "Engine/Gr/GrLightFrame.h"

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A camera at the origin looking along +x, in a scene of its own.
class GrLightFrameF : public ::testing::Test {
protected:
    void SetUp() override {
        GrTransAddRef();
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 1, 1000);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateEx(0);
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetCurrentFrustum(m_camera);
        m_ddi = Dx9GetDdi();
        ASSERT_NE(nullptr, m_ddi);
    }
    void TearDown() override {
        for (IGrLightPoint* point : m_points)
            point->Release();
        for (IGrLightSh* sh : m_sh)
            sh->Release();
        for (IGrLightSpot* spot : m_spots)
            spot->Release();
        m_camera->Release();
        m_scene->Release();
        GrLightsReset();
        GrTransRelease();
    }

    IGrLightPoint* Point(float x, float far = 100) {
        IGrLightPoint* point = GrLightPointCreate();
        point->SetPosition({x, 0, 0});
        point->SetRange(0, far);
        point->SetScene(m_scene);
        m_points.push_back(point);
        return point;
    }
    IGrLightSpot* Spot(float x, uint32_t flags, float far = 100) {
        IGrLightSpot* spot = GrLightSpotCreate();
        spot->SetPosition({x, 0, 0});
        spot->SetDirection({1, 0, 0});
        spot->SetCone(0.5f, 0.7f, 0, far);
        spot->SetLightFlags(flags);
        spot->SetScene(m_scene);
        m_spots.push_back(spot);
        return spot;
    }
    IGrLightSh* Sh() {
        IGrLightSh* sh = GrLightShCreate();
        sh->SetScene(m_scene);
        m_sh.push_back(sh);
        return sh;
    }
    uint32_t Gather(uint32_t flags = GR_RENDER_ALL_LIGHTS) {
        return GrLightsGather(m_ddi, m_camera, flags);
    }
    // The table's weight of a light, or -1 when it is not in the table.
    static float WeightOf(IGrLightPoint* point) {
        const GrLightTable& table = GrLightsGetTable();
        for (uint32_t i = 0; i < table.count[DDI_LIGHTS]; ++i) {
            if (table.light[i] == GrLightFrom(point))
                return table.weight[i];
        }
        return -1;
    }

    CGrTestDevice m_device;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    IGrDdi* m_ddi = nullptr;
    std::vector<IGrLightPoint*> m_points;
    std::vector<IGrLightSh*> m_sh;
    std::vector<IGrLightSpot*> m_spots;
};

TEST_F(GrLightFrameF, TableGroupsKindsAndSubmitsRecords) {
    Point(50);
    Sh();
    IGrLightPortal* portal = GrLightPortalCreate();
    portal->SetScene(m_scene);
    Point(20);
    Sh();
    EXPECT_EQ(5u, Gather());
    const GrLightTable& table = GrLightsGetTable();
    EXPECT_EQ(5u, table.count[DDI_LIGHTS]);
    EXPECT_EQ(2u, table.count[DDI_LIGHT_SH]);
    EXPECT_EQ(0u, table.first[DDI_LIGHT_SH]);
    EXPECT_EQ(2u, table.first[DDI_LIGHT_POINT]);
    EXPECT_EQ(4u, table.first[DDI_LIGHT_PORTAL]);
    // Points front to back along +x.
    EXPECT_EQ(GrLightFrom(m_points[1]), table.light[2]);
    EXPECT_EQ(GrLightFrom(m_points[0]), table.light[3]);
    EXPECT_EQ(DDI_LIGHT_SH, s_dxContext->lights[1].kind);
    EXPECT_EQ(DDI_LIGHT_POINT, s_dxContext->lights[2].kind);
    EXPECT_FLOAT_NEAR(20.0f, s_dxContext->lights[2].record.values[0]);
    EXPECT_FLOAT_NEAR(100.0f, s_dxContext->lights[2].record.values[7]);
    // New lights enter at full weight.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_NEAR(1.0f, table.weight[i]);
    EXPECT_EQ(0x3u, GrLightGetShMask());
    portal->Release();
}

TEST_F(GrLightFrameF, MasksHoldEveryShLightAndTheOverlappingPoints) {
    Sh();
    Sh();
    Point(10, 5);
    IGrLightPoint* offline = Point(100, 5);
    offline->SetLightFlags(GR_LIGHT_FLAG_OFFLINE);
    Gather();
    EXPECT_EQ(0x3ull, GrLightGetMask({500, 0, 0}, 1));
    EXPECT_EQ(0x7ull, GrLightGetMask({12, 0, 0}, 1));
    // Offline lights never reach a mask.
    EXPECT_EQ(0x3ull, GrLightGetMask({100, 0, 0}, 1));
    // Without the all-lights flag they are not even collected.
    EXPECT_EQ(2u, Gather(0));
    EXPECT_EQ(2u, GrLightsGetTable().count[DDI_LIGHTS]);
}

TEST_F(GrLightFrameF, KeyedGatherTakesLightsSeenThisFrame) {
    Point(10);
    Point(20);
    GrFrameCounterAdvance();
    GrSceneRunCompute(m_scene, 0, nullptr, 0);
    EXPECT_EQ(2u, Gather(0));
    GrFrameCounterAdvance();
    EXPECT_EQ(0u, Gather(0));
    EXPECT_EQ(0u, GrLightsGetTable().count[DDI_LIGHTS]);
}

TEST_F(GrLightFrameF, SeventyLightsFillSixtyThreeSlotsAndGiveWayOneAtATime) {
    // Priorities (x / 100)^2 grow with x.
    for (uint32_t i = 0; i < 70; ++i)
        Point(10.0f + i);
    EXPECT_EQ(70u, Gather());
    const GrLightTable& table = GrLightsGetTable();
    EXPECT_EQ(63u, table.count[DDI_LIGHTS]);
    EXPECT_FLOAT_NEAR(-1.0f, WeightOf(m_points[63]));
    EXPECT_FLOAT_NEAR(1.0f, WeightOf(m_points[62]));

    // A candidate only slightly better than the worst held light does not
    // displace it: 72.0 x 1.1 is above 72.
    m_points[69]->SetPosition({71.9f, 0, 0});
    Gather();
    EXPECT_FLOAT_NEAR(1.0f, WeightOf(m_points[62]));
    EXPECT_FLOAT_NEAR(-1.0f, WeightOf(m_points[69]));

    // Two much better candidates: the worst held light fades out over eight
    // gathers, one light per gather, and stays in the table meanwhile.
    m_points[68]->SetPosition({1, 0, 0});
    m_points[67]->SetPosition({2, 0, 0});
    Gather();
    EXPECT_EQ(63u, table.count[DDI_LIGHTS]);
    EXPECT_FLOAT_NEAR(1.0f, WeightOf(m_points[62]));
    EXPECT_FLOAT_NEAR(-1.0f, WeightOf(m_points[68]));
    float last = 1.0f;
    uint32_t gathers = 0;
    while (WeightOf(m_points[62]) >= 0 && gathers < 20) {
        Gather();
        ++gathers;
        const float weight = WeightOf(m_points[62]);
        if (weight >= 0) {
            EXPECT_NEAR(last - 4.0f / 30.0f, weight, 1e-5f);
            last = weight;
        }
        EXPECT_FLOAT_NEAR(1.0f, WeightOf(m_points[61]));
        EXPECT_EQ(63u, table.count[DDI_LIGHTS]);
    }
    EXPECT_EQ(8u, gathers);
    // The freed slot goes to the best waiting candidate, which fades in from
    // 0; the other waits for the next light to give way.
    EXPECT_FLOAT_NEAR(0.0f, WeightOf(m_points[68]));
    EXPECT_FLOAT_NEAR(-1.0f, WeightOf(m_points[67]));
    EXPECT_FLOAT_NEAR(1.0f, WeightOf(m_points[61]));
}

TEST_F(GrLightFrameF, RemovedLightLeavesAtOnce) {
    IGrLightPoint* a = Point(10);
    Point(20);
    Gather();
    a->SetEnabled(0);
    Gather();
    EXPECT_FLOAT_NEAR(-1.0f, WeightOf(a));
    a->SetEnabled(1);
    Gather();
    EXPECT_FLOAT_NEAR(1.0f, WeightOf(a));
}

TEST_F(GrLightFrameF, LightWithoutRangeRanksLast) {
    for (uint32_t i = 0; i < 63; ++i)
        Point(10.0f + i);
    // At the eye with far 0: 0 / 0 without the guard.
    IGrLightPoint* empty = Point(0, 0);
    Gather();
    EXPECT_FLOAT_NEAR(-1.0f, WeightOf(empty));
    EXPECT_EQ(63u, GrLightsGetTable().count[DDI_LIGHTS]);
}

// Spots follow the points in the table and in masks, offline or not (only
// points leave offline lights out); with 0x20 offline lights are numbered
// like the others; only shadow-casting spots get a shadow weight.
TEST_F(GrLightFrameF, SpotsFollowThePointsAndOnlyShadowSpotsGetAShadowWeight) {
    IGrLightPoint* offline = Point(10, 5);
    offline->SetLightFlags(GR_LIGHT_FLAG_OFFLINE);
    IGrLightSpot* plain = Spot(30, GR_LIGHT_FLAG_OFFLINE);
    IGrLightSpot* shadow = Spot(50, GR_LIGHT_FLAG_SHADOW);
    GrLightFrom(plain)->m_shadowWeight = 0.5f;
    GrLightFrom(shadow)->m_shadowWeight = 0.5f;
    EXPECT_EQ(3u, Gather());
    const GrLightTable& table = GrLightsGetTable();
    ASSERT_EQ(3u, table.count[DDI_LIGHTS]);
    EXPECT_EQ(1u, table.count[DDI_LIGHT_POINT]);
    EXPECT_EQ(2u, table.count[DDI_LIGHT_SPOT]);
    EXPECT_EQ(0u, table.first[DDI_LIGHT_POINT]);
    EXPECT_EQ(1u, table.first[DDI_LIGHT_SPOT]);
    EXPECT_EQ(GrLightFrom(offline), table.light[0]);
    EXPECT_EQ(GrLightFrom(plain), table.light[1]);
    EXPECT_EQ(GrLightFrom(shadow), table.light[2]);
    EXPECT_EQ(0x6ull, GrLightGetMask({0, 0, 0}, 1000));
    EXPECT_EQ(0x0ull, GrLightGetMask({0, 0, 5000}, 1));
    EXPECT_FLOAT_NEAR(0.5f, GrLightFrom(plain)->m_shadowWeight);
    EXPECT_FLOAT_NEAR(1.0f, GrLightFrom(shadow)->m_shadowWeight);
}

// Along a positive view axis the nearer light comes first, whichever is
// asked first; a light without bound radius as the first compares equal
// within its rank.
TEST_F(GrLightFrameF, OrderFollowsTheViewAxis) {
    IGrLightPoint* near = Point(20);
    IGrLightPoint* far = Point(40);
    Gather();
    ASSERT_EQ(0u, GrLightsGetTable().axis);
    ASSERT_TRUE(GrLightsGetTable().axisPositive);
    EXPECT_EQ(-1, GrLightCompare(GrLightFrom(near), GrLightFrom(far)));
    EXPECT_EQ(1, GrLightCompare(GrLightFrom(far), GrLightFrom(near)));
    IGrLightSh* sh = Sh();
    IGrLightSh* other = Sh();
    EXPECT_EQ(0, GrLightCompare(GrLightFrom(sh), GrLightFrom(other)));
}

// Sixty-three harmonics lights fill every bit below 63, in both masks.
TEST_F(GrLightFrameF, AFullTableOfHarmonicsFillsTheMasksBelowBit63) {
    for (uint32_t i = 0; i < 63; ++i)
        Sh();
    EXPECT_EQ(63u, Gather());
    EXPECT_EQ(0x7FFFFFFFFFFFFFFFull, GrLightGetShMask());
    EXPECT_EQ(0x7FFFFFFFFFFFFFFFull, GrLightGetMask({0, 0, 0}, 1));
}

// Three shadow slots: the fourth shadow spot's weight goes back to 0; a
// spot that was offered and now gets a slot fades in.
TEST_F(GrLightFrameF, ShadowSpotsBeyondTheSlotsHaveNoShadowWeight) {
    std::vector<IGrLightSpot*> spots;
    for (uint32_t i = 0; i < 4; ++i) {
        spots.push_back(Spot(10.0f + 10 * i, GR_LIGHT_FLAG_SHADOW));
        GrLightFrom(spots.back())->m_shadowWeight = 0.5f;
    }
    Gather();
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_NEAR(1.0f, GrLightFrom(spots[i])->m_shadowWeight) << i;
    EXPECT_FLOAT_NEAR(0.0f, GrLightFrom(spots[3])->m_shadowWeight);
}

TEST(GrLightFrame, CompareOrdersByRankThenAlongTheView) {
    IGrLightSh* sh = GrLightShCreate();
    IGrLightPoint* a = GrLightPointCreate();
    IGrLightPoint* b = GrLightPointCreate();
    a->SetRange(0, 10);
    b->SetRange(0, 10);
    EXPECT_LT(GrLightCompare(GrLightFrom(sh), GrLightFrom(a)), 0);
    EXPECT_GT(GrLightCompare(GrLightFrom(a), GrLightFrom(sh)), 0);
    EXPECT_EQ(0, GrLightCompare(GrLightFrom(sh), GrLightFrom(sh)));
    // Equal coordinates: a first while the view axis component is >= 0.
    const int32_t ab = GrLightCompare(GrLightFrom(a), GrLightFrom(b));
    EXPECT_EQ(GrLightsGetTable().axisPositive ? -1 : 1, ab);
    sh->Release();
    a->Release();
    b->Release();
}

TEST(GrLightFrame, VectorTests) {
    EXPECT_EQ(2u, MathDominantAxis({1, 1, 1}));
    EXPECT_EQ(1u, MathDominantAxis({-1, 1, 0}));
    EXPECT_EQ(0u, MathDominantAxis({-2, 1, 1}));
    EXPECT_TRUE(MathSpheresOverlap({0, 0, 0}, 1, {3, 0, 0}, 2));
    EXPECT_FALSE(MathSpheresOverlap({0, 0, 0}, 1, {3.01f, 0, 0}, 2));
    EXPECT_TRUE(MathIsUnitVector({0, 0, 1}));
    EXPECT_FALSE(MathIsUnitVector({0, 0, 1.001f}));
}

}  // namespace
