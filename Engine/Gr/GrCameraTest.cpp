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

TEST_F(GrCameraF, TheKitCameraTakesTheNearFaceTheDepthsAndTheCameraToCellMatrix) {
    // An off-centre projection: each of the four near-face values differs.
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -50, 300, 200}, 2, 1000);
    CIGrCamera* camera = GrCameraCreate();
    Look(camera, {5, 6, 7}, 0);
    const GrOcclusionCamera* kit = camera->m_kitCamera;
    const float frustum[7] = {-100 * 0.002f, 300 * 0.002f, 200 * 0.002f, -50 * 0.002f, 2, 1000, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(frustum[i], kit->frustum[i], 1e-4f) << i;
    // Looking along +x with z up: the camera's x axis is +y, its y axis +z,
    // its view direction +x; the rows of the row-vector matrix are those axes.
    const float cameraToCell[4][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {5, 6, 7, 1}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(cameraToCell[row][column], kit->cameraToCell[row][column], 1e-5f) << row << column;

    // An orthographic view hands 1 as its last value.
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-10, -5, 10, 5}, 1, 50);
    Look(camera, {5, 6, 7}, 0);
    EXPECT_FLOAT_NEAR(1.0f, kit->frustum[6]);
    EXPECT_NEAR(-10.0f, kit->frustum[0], 1e-4f);
    camera->Release();
}

TEST_F(GrCameraF, ANewFrustumGivesTheOldOneBackAndTheLastReleaseReturnsItToThePool) {
    CIGrCamera* camera = GrCameraCreateEx(0);
    Look(camera, {0, 0, 0}, 0);
    CIGrFrustum* first = camera->m_frustum;
    EXPECT_EQ(2u, first->GetRefCount());  // the camera's and the cache's
    Look(camera, {1, 0, 0}, 0);
    // The view changed: the cache let go of the first, and so did the camera.
    EXPECT_NE(first, camera->m_frustum);
    EXPECT_EQ(DDI_INVALID_ID, first->GetId());
    const uint32_t pooled = GrFrustumPoolCount();
    CIGrFrustum* second = camera->m_frustum;
    GrTransTranslate(GR_TRANSFORM_VIEW, {0, 1, 0});
    EXPECT_NE(DDI_INVALID_ID, second->GetId());
    camera->Release();
    EXPECT_EQ(DDI_INVALID_ID, second->GetId());
    EXPECT_EQ(pooled + 1, GrFrustumPoolCount());
}

TEST_F(GrCameraF, TheFirstFrustumMeasuresTheEyeFromTheOriginOnEveryAxis) {
    for (const Vec3& eye : {Vec3{0, 120, 0}, Vec3{0, 0, 120}, Vec3{-120, 0, 0}}) {
        CIGrCamera* camera = GrCameraCreateEx(0);
        Look(camera, eye, 0);
        EXPECT_EQ(1u, camera->m_jump) << eye.x << " " << eye.y << " " << eye.z;
        camera->Release();
    }
}

TEST_F(GrCameraF, TheLastDirectionIsTheViewDirection) {
    CIGrCamera* camera = GrCameraCreateEx(0);
    const float n = std::sqrt(14.0f);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, {4, 5, 6}, {5, 7, 9}, {0, 0, 1});
    GrCameraSetCurrentFrustum(camera);
    EXPECT_NEAR(1 / n, camera->m_lastDirection.x, 1e-5f);
    EXPECT_NEAR(2 / n, camera->m_lastDirection.y, 1e-5f);
    EXPECT_NEAR(3 / n, camera->m_lastDirection.z, 1e-5f);
    camera->Release();
}

}  // namespace
