/*
 * Checks how lights keep their scene membership, flags, harmonics and bounds in step with the
 * values set on them. Each test creates a light through its own interface, changes it with
 * setters, then reads the result through GrLightFrom, the scene queries or the light's getters.
 * Scene tests compare the number of linked lights before and after a change. Bound tests compare
 * boxes and spheres worked out by hand, and a few death tests pin the assertions on bad input.
 */
#include "Engine/Gr/GrLight.h"

#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Starts from an empty array on each call, so the count is the scene's present membership and
// never a running total.
uint32_t LightCount(CIGrScene* scene) {
    TFArray<CGrLight*> lights;
    GrSceneGetLights(scene, &lights);
    return lights.Count();
}

TEST(GrLight, PointLightJoinsItsSceneWhileEnabled) {
    CIGrScene* scene = GrSceneCreate();
    IGrLightPoint* point = GrLightPointCreate();
    point->SetPosition({10, 20, 30});
    point->SetRange(1, 50);
    const CGrLight* common = GrLightFrom(point);
    // The bounding sphere is the light's reach: its radius is the far range, 50, and its centre is
    // the position.
    EXPECT_FLOAT_NEAR(50.0f, common->m_bound.m_sphereRadius);
    EXPECT_FLOAT_NEAR(20.0f, common->m_bound.m_center.y);
    EXPECT_EQ(0u, LightCount(scene));
    // Enabled by default: the scene links it at once.
    point->SetScene(scene);
    EXPECT_EQ(1u, LightCount(scene));
    point->SetEnabled(0);
    EXPECT_EQ(0u, LightCount(scene));
    point->SetEnabled(1);
    EXPECT_EQ(1u, LightCount(scene));

    // Its compute object marks the frame at which the bound was seen.
    GrFrameCounterAdvance();
    // Read after the advance, because the compute run below has to stamp this very number into
    // m_visibleFrame.
    const uint32_t frame = GrGetFrameCounter();
    GrSceneRunCompute(scene, 0, nullptr, 0);
    EXPECT_EQ(frame, common->m_visibleFrame);
    TFArray<CGrLight*> seen, offline;
    GrSceneGetLightsByKey(scene, frame, &seen, &offline);
    EXPECT_EQ(1u, seen.Count());
    point->SetLightFlags(GR_LIGHT_FLAG_OFFLINE);
    // Emptied so that the light found by the first query cannot be counted again.
    seen.SetCount(0);
    GrSceneGetLightsByKey(scene, frame, &seen, &offline);
    EXPECT_EQ(0u, seen.Count());
    EXPECT_EQ(1u, offline.Count());
    seen.SetCount(0);
    // The light was stamped with frame, so a key of frame + 1 does not match it.
    GrSceneGetLightsByKey(scene, frame + 1, &seen, &offline);
    EXPECT_EQ(0u, seen.Count());
    EXPECT_EQ(1u, offline.Count());

    // The last reference to the scene can be the light's.
    scene->Release();
    EXPECT_EQ(1u, LightCount(scene));
    // This drops the light's hold on the scene too, so the scene pointer must not be used after
    // it.
    point->Release();
}

TEST(GrLight, LightFlagsFitInEightBits) {
    IGrLightPoint* point = GrLightPointCreate();
    point->SetLightFlags(255);
    // The eight light flags sit in bits 8 to 15 of m_flags: 255 << 8 is 0xff00. 256 would need a
    // ninth bit, so it asserts.
    EXPECT_EQ(0xff00u, GrLightFrom(point)->m_flags);
    EXPECT_DEATH(point->SetLightFlags(256), "LIGHT_FLAG_MASK");
    point->Release();
}

TEST(GrLight, ShFirstDirectionalIsDominantAndKeptApart) {
    IGrLightSh* sh = GrLightShCreate();
    Vec3 out;
    sh->Evaluate(&out, {0, 0, 1});
    EXPECT_FLOAT_NEAR(0.0f, out.x + out.y + out.z);
    sh->SetShMode(1);
    sh->AddDirectional({0, 0, 1}, {1, 0.5f, 0}, 2);
    sh->Evaluate(&out, {0, 0, 1});
    // The first directional went to the dominant term, which Evaluate leaves out, so the harmonics
    // are still zero even straight along the light.
    EXPECT_FLOAT_NEAR(0.0f, out.x);
    // Index 1 reads the dominant term: the length of its Y1 and Y0 parts times the intensity 2.
    // The colour plays no part.
    EXPECT_NEAR(std::sqrt(GR_SH_Y1 * GR_SH_Y1 + GR_SH_Y0 * GR_SH_Y0) * 2, sh->GetIntensity(1), 1e-5f);
    // The second reaches the rows, per channel.
    sh->AddDirectional({1, 0, 0}, {1, 0.5f, 0}, 1);
    sh->Evaluate(&out, {1, 0, 0});
    // Looking straight along the light, the linear part gives Y1 and the constant part Y0. Colour
    // then scales each channel: full red, half green, no blue.
    EXPECT_NEAR(GR_SH_Y1 + GR_SH_Y0, out.x, 1e-6f);
    EXPECT_NEAR((GR_SH_Y1 + GR_SH_Y0) * 0.5f, out.y, 1e-6f);
    EXPECT_FLOAT_NEAR(0.0f, out.z);
    const float row = std::sqrt(GR_SH_Y1 * GR_SH_Y1 + GR_SH_Y0 * GR_SH_Y0);
    // Index 0 is a luminance-weighted sum of the row lengths. Blue is zero here, so only the red
    // and green weights show.
    EXPECT_NEAR(0.2125f * row + 0.7154f * row * 0.5f, sh->GetIntensity(0), 1e-5f);
    // AddDominant in harmonics mode grows the dominant term only.
    sh->AddDominant({0, 0, 1}, 2);
    // The direction matches the earlier dominant light, so intensities simply add: 2 + 2 = 4.
    EXPECT_NEAR(row * 4, sh->GetIntensity(1), 1e-5f);
    sh->Clear();
    sh->Evaluate(&out, {1, 0, 0});
    EXPECT_FLOAT_NEAR(0.0f, out.x + out.y + out.z);
    EXPECT_FLOAT_NEAR(0.0f, sh->GetIntensity(1));
    // Without harmonics mode the dominant term is the bare direction.
    sh->SetShMode(0);
    // Clear left no dominant light, so this directional counts as the first again. Its intensity 3
    // is not in the result, which is the length of a unit vector.
    sh->AddDirectional({0, 1, 0}, {1, 1, 1}, 3);
    EXPECT_FLOAT_NEAR(1.0f, sh->GetIntensity(1));
    sh->Release();
}

TEST(GrLight, ShLightIsLinkedWheneverItHasAScene) {
    CIGrScene* scene = GrSceneCreate();
    IGrLightSh* sh = GrLightShCreate();
    sh->SetScene(scene);
    EXPECT_EQ(1u, LightCount(scene));
    // Radius 0: taken by every keyed query.
    TFArray<CGrLight*> seen, offline;
    // No compute object has run in this test, so the light is returned without ever having been
    // stamped with a frame.
    GrSceneGetLightsByKey(scene, 12345, &seen, &offline);
    EXPECT_EQ(1u, seen.Count());
    sh->SetScene(nullptr);
    EXPECT_EQ(0u, LightCount(scene));
    sh->Release();
    scene->Release();
}

TEST(GrLight, SpotBoundHoldsTheConeAndItsFarDisc) {
    IGrLightSpot* spot = GrLightSpotCreate();
    spot->SetPosition({0, 0, 0});
    spot->SetDirection({0, 0, 1});
    spot->SetCone(0.2f, 0.5f, 1, 10);
    const GrBound& bound = GrLightFrom(spot)->m_bound;
    const float r = std::tan(0.5f) * 10 * GR_SPOT_BOUND_FACTOR;
    // The box runs along z from the spot at 0 to the far disc at 10, hence centre 5 and half
    // extent 5.
    EXPECT_NEAR(5.0f, bound.m_center.z, 1e-4f);
    EXPECT_NEAR(5.0f, bound.m_boxExtent.z, 1e-4f);
    EXPECT_NEAR(r, bound.m_boxExtent.x, 1e-4f);
    EXPECT_NEAR(r, bound.m_boxExtent.y, 1e-4f);
    // Directions must have unit length, and positions must stay within the huge-extent limit; both
    // setters assert.
    EXPECT_DEATH(spot->SetDirection({0, 0, 2}), "MathIsUnitVector");
    EXPECT_DEATH(spot->SetPosition({2e6f, 0, 0}), "HUGE_EXTENT");
    spot->Release();
}

TEST(GrLight, SpotBoundsAlongEachAxisSpanTheFarDisc) {
    struct Case {
        Vec3 direction;
        Vec3 centre;  // of the box, for a spot at (1, 2, 3) reaching 10
        Vec3 extent;  // r stands for the far disc's radius
    };
    const float r = std::tan(0.5f) * 10 * GR_SPOT_BOUND_FACTOR;
    // In the last case the far disc is centred on (7, 10, 3). In y the box runs from the spot at 2
    // to 10 + 0.6r, giving centre 6 + 0.3r and half extent 4 + 0.3r. In x the disc alone spans 7 ±
    // 0.8r, which already takes in the spot's 1.
    const Case cases[] = {
        {{1, 0, 0}, {6, 2, 3}, {5, r, r}},
        {{0, 1, 0}, {1, 7, 3}, {r, 5, r}},
        {{0, 0, -1}, {1, 2, -2}, {r, r, 5}},
        {{-1, 0, 0}, {-4, 2, 3}, {5, r, r}},
        // Off the axes: the disc's axes are (0, 0, -1) and (0.8, -0.6, 0).
        {{0.6f, 0.8f, 0}, {7, 6 + 0.3f * r, 3}, {0.8f * r, 4 + 0.3f * r, r}},
    };
    for (const Case& c : cases) {
        IGrLightSpot* spot = GrLightSpotCreate();
        spot->SetPosition({1, 2, 3});
        spot->SetDirection(c.direction);
        spot->SetCone(0.2f, 0.5f, 1, 10);
        const GrBound& bound = GrLightFrom(spot)->m_bound;
        // Flattened so that the index printed on failure names the component: 0 to 2 are the
        // centre, 3 to 5 the half extent.
        const float got[6] = {bound.m_center.x,    bound.m_center.y,    bound.m_center.z,
                              bound.m_boxExtent.x, bound.m_boxExtent.y, bound.m_boxExtent.z};
        const float want[6] = {c.centre.x, c.centre.y, c.centre.z, c.extent.x, c.extent.y, c.extent.z};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(want[i], got[i], 1e-4f) << c.direction.x << " " << c.direction.y << " " << c.direction.z
                                                << " [" << i << "]";
        spot->Release();
    }
}

TEST(GrLight, APortalsBoundIsItsGroupBoxMovedAndScaledAndItsRangesAreReciprocals) {
    CGrTestDevice device;
    const float vertices[3][3] = {{0, 0, 0}, {4, 2, 6}, {0, 2, 6}};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* geoset = GrGeosetCreate(3, GR_FVF_POSITION, vertices, 3, indices, 66);
    ASSERT_NE(nullptr, geoset);
    IGrLightPortal* portal = GrLightPortalCreate();
    // Turns x into y, stretches x by 3 and z by 2, then moves.
    portal->SetTransform({{0, -1, 0, 10, 3, 0, 0, 20, 0, 0, 2, 30}});
    portal->SetGeoset(geoset);
    // Each transform row is three factors and an offset, so the centre becomes (-1 + 10, 3 * 2 +
    // 20, 2 * 3 + 30).
    const GrBound& bound = GrLightFrom(portal)->m_bound;
    // The group box: centre (2, 1, 3), half extent (2, 1, 3).
    EXPECT_NEAR(9.0f, bound.m_center.x, 1e-3f);
    EXPECT_NEAR(26.0f, bound.m_center.y, 1e-3f);
    EXPECT_NEAR(36.0f, bound.m_center.z, 1e-3f);
    // The half extent's length is sqrt(4 + 1 + 9). The sphere grows by the largest axis stretch,
    // 3, so it holds the box whichever way it is turned.
    EXPECT_NEAR(3 * std::sqrt(14.0f), bound.m_sphereRadius, 1e-3f);
    // Setting the transform after the geoset moves the bound as well; here
    // the z axis stretches most.
    portal->SetTransform({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0}});
    EXPECT_NEAR(12.0f, bound.m_center.z, 1e-3f);
    EXPECT_NEAR(4 * std::sqrt(14.0f), bound.m_sphereRadius, 1e-3f);

    GrLightPortalParams params;
    portal->SetRange(0, 0);
    ASSERT_TRUE(GrLightGetPortal(GrLightFrom(portal), &params));
    // A range of 0 is treated as 0.001 before the division, so the reciprocal stays finite at
    // 1000.
    EXPECT_NEAR(1000.0f, params.invNear, 1e-2f);
    EXPECT_NEAR(1000.0f, params.invFar, 1e-2f);
    // Near may exceed far here; each reciprocal is taken on its own.
    portal->SetRange(4, 0.5f);
    GrLightGetPortal(GrLightFrom(portal), &params);
    EXPECT_FLOAT_NEAR(0.25f, params.invNear);
    EXPECT_FLOAT_NEAR(2.0f, params.invFar);
    portal->Release();
    geoset->Release();
}

}  // namespace
