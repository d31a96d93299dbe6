#include "Engine/Gr/GrCamera.h"

#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GrCameraF : public ::testing::Test {
protected:
    void SetUp() override {
        GrTransAddRef();
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 1, 1000);
    }
    void TearDown() override { GrTransRelease(); }

    // Eye at eye, looking along the direction of angle degrees from +x in
    // the x-y plane.
    static void Look(CIGrCamera* camera, const Vec3& eye, float degrees) {
        const float a = degrees * 3.14159265f / 180.0f;
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, eye, {eye.x + std::cos(a), eye.y + std::sin(a), eye.z}, {0, 0, 1});
        GrCameraSetCurrentFrustum(camera);
    }

    CGrTestDevice m_device;
};

TEST_F(GrCameraF, JumpFollowsEyeDistanceAndTurn) {
    CIGrCamera* camera = GrCameraCreate();
    // The first frustum compares with the origin and +x.
    Look(camera, {100, 0, 0}, 0);
    EXPECT_NEAR(1.0f, camera->m_lastDirection.x, 1e-5f);
    EXPECT_EQ(0u, camera->m_jump);
    CIGrCamera* far = GrCameraCreate();
    Look(far, {120, 0, 0}, 0);
    EXPECT_EQ(1u, far->m_jump);
    far->Release();

    Look(camera, {100, 119.9f, 0}, 0);
    EXPECT_EQ(0u, camera->m_jump);
    Look(camera, {100, 240.5f, 0}, 0);
    EXPECT_EQ(1u, camera->m_jump);
    // Turns of 45 degrees keep the flag clear; 46 set it.
    Look(camera, {100, 240.5f, 0}, 45);
    EXPECT_EQ(0u, camera->m_jump);
    Look(camera, {100, 240.5f, 0}, 90);
    EXPECT_EQ(0u, camera->m_jump);
    Look(camera, {100, 240.5f, 0}, 136);
    EXPECT_EQ(1u, camera->m_jump);
    // The flag stays until the next change.
    EXPECT_EQ(1u, camera->m_jump);
    camera->Release();
}

TEST_F(GrCameraF, KitCameraTakesTheSceneCellAndTheFrustum) {
    CIGrScene* scene = GrSceneCreate();
    CIGrCamera* camera = GrCameraCreate();
    ASSERT_NE(nullptr, camera->m_kitCamera);
    GrCameraSetScene(camera, scene);
    // No frustum yet: the cell waits for it.
    EXPECT_EQ(nullptr, camera->m_kitCamera->cell);
    Look(camera, {5, 6, 7}, 0);
    EXPECT_EQ(GrSceneGetCellAt(scene, {0, 0, 0}), camera->m_kitCamera->cell);
    EXPECT_FLOAT_NEAR(1.0f, camera->m_kitCamera->frustum[4]);
    EXPECT_FLOAT_NEAR(1000.0f, camera->m_kitCamera->frustum[5]);
    EXPECT_FLOAT_NEAR(0.0f, camera->m_kitCamera->frustum[6]);
    // Row 3 of the camera-to-cell matrix is the eye.
    EXPECT_NEAR(5.0f, camera->m_kitCamera->cameraToCell[3][0], 1e-4f);
    EXPECT_NEAR(7.0f, camera->m_kitCamera->cameraToCell[3][2], 1e-4f);
    EXPECT_FLOAT_NEAR(1.0f, camera->m_kitCamera->cameraToCell[3][3]);
    // Null releases the scene and leaves the cell as it was.
    const GrOcclusionCell* cell = camera->m_kitCamera->cell;
    scene->AddRef();
    GrCameraSetScene(camera, nullptr);
    EXPECT_EQ(2u, scene->GetRefCount());
    scene->Release();
    EXPECT_EQ(cell, camera->m_kitCamera->cell);
    GrCameraSetKitParameters(camera, 640, 480, 3);
    EXPECT_EQ(480u, camera->m_kitCamera->height);
    EXPECT_FLOAT_NEAR(1.0f, camera->m_kitCamera->scale[1]);
    camera->Release();
    scene->Release();

    // Without a kit camera the kit parameters are ignored.
    CIGrCamera* plain = GrCameraCreateEx(0);
    EXPECT_EQ(nullptr, plain->m_kitCamera);
    GrCameraSetKitParameters(plain, 640, 480, 3);
    plain->Release();
}

TEST_F(GrCameraF, PassFlagsAndFadingSets) {
    CIGrCamera* camera = GrCameraCreateEx(0);
    EXPECT_EQ(~0u, camera->m_passFlags);
    GrCameraSetPassFlags(camera, 0xff);
    EXPECT_EQ(0xffu, camera->m_passFlags);
    GrCameraSetPassFlags(camera, ~0u);
    EXPECT_DEATH(GrCameraSetPassFlags(camera, 0x100), "PASS_FLAG_MASK");
    EXPECT_EQ(63u, GrCameraGetLightSet(camera)->GetSlots().Count());
    EXPECT_EQ(3u, GrCameraGetShadowSet(camera)->GetSlots().Count());
    EXPECT_EQ(63u, GrCameraGetWindSet(camera)->GetSlots().Count());
    EXPECT_DEATH(GrCameraGetDepthRange(camera, nullptr), "frustum");
    camera->Release();
}

}  // namespace
