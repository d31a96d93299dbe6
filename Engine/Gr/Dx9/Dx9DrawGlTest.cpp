#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9DrawTestSupport.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

using Dx9Test::CSolidShaders;

// The OpenGL device drawing with the solid shaders, a cube geoset and a
// plain material, models placed in one scene.
class Dx9DrawGlF : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Create(800, 600)) << "no OpenGL 3.3 through SDL's video driver";
        m_shaders.Create(s_dxContext->device);
        Dx9DrawSetShaders(&m_shaders);
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 0.1f, 100);
        m_geoset = GrTest::NewCubeGeoset();
        m_material = GrTest::NewPlainMaterial(1);
        m_scene = GrSceneCreate();
    }
    void TearDown() override {
        Dx9DrawSetShaders(nullptr);
        m_shaders.Release();
        if (m_camera)
            m_camera->Release();
        for (CIGrModel* model : m_models) {
            GrModelSetScene(model, nullptr);
            model->Release();
        }
        if (m_scene)
            m_scene->Release();
        if (m_material)
            m_material->Release();
        if (m_geoset)
            m_geoset->Release();
        m_gl.Release();
    }

    // The cube (edge 2) scaled and placed in the scene.
    CIGrModel* Model(const Vec3& at, float scale = 1) {
        CIGrIdObject* geometry = m_geoset;
        CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        Place(model, at, scale);
        GrModelSetScene(model, m_scene);
        m_models.push_back(model);
        return model;
    }
    static void Place(CIGrModel* model, const Vec3& at, float scale = 1) {
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransScaleTranslate(GR_TRANSFORM_WORLD, {scale, scale, scale}, at);
        GrModelSetWorldTransform(model, 0);
        GrUpdateModels();
    }
    void Camera(uint32_t withKit) {
        m_camera = GrCameraCreateEx(withKit);
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetCurrentFrustum(m_camera);
    }
    // One frame: the submodels it queued, and its pixels.
    uint64_t Frame(std::vector<uint32_t>* pixels = nullptr) {
        GrCameraSetCurrentFrustum(m_camera);
        const uint64_t queued = GrPerfCounterGetTotal(18);
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF000000);
        GrRenderCamera(m_camera, 0);
        GrPresent();
        if (pixels) {
            pixels->assign(800 * 600, 0);
            EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 800, 600, pixels->data()), 1);
        }
        return GrPerfCounterGetTotal(18) - queued;
    }

    CGrGlTestDevice m_gl;
    CSolidShaders m_shaders;
    CIGrGeoset* m_geoset = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    std::vector<CIGrModel*> m_models;
};

// A box model in a scene, through the camera render entry to the OpenGL
// device and read back.
TEST_F(Dx9DrawGlF, ABoxModelDrawsAtItsProjectedPosition) {
    // Right of the centre: the box spans x 3 to 5 at depth 10, where the
    // view is 20 units (800 pixels) wide.
    Model({4, 0, 10});
    Camera(0);
    std::vector<uint32_t> pixels;
    Frame(&pixels);
    // The box's middle at (560, 300), nothing at the centre.
    EXPECT_EQ(pixels[300 * 800 + 560] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(pixels[300 * 800 + 400] | 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(pixels[10 * 800 + 10] | 0xFF000000u, 0xFF000000u);
}

// Through the occlusion layer: a box behind a wall is left out once its
// query has answered, and comes back once it is moved out from behind.
TEST_F(Dx9DrawGlF, ABoxBehindAWallIsHiddenByItsQuery) {
    Model({0, 0, 10}, 2);  // hides x and y within 7.5 at depth 30
    CIGrModel* box = Model({0, 0, 30});
    Camera(1);
    EXPECT_EQ(2u, Frame());  // nothing answered yet
    // Answers are read without waiting: allow them a few frames.
    uint64_t queued = 2;
    std::vector<uint32_t> pixels;
    for (uint32_t frame = 0; frame < 5 && queued != 1; ++frame)
        queued = Frame(&pixels);
    EXPECT_EQ(1u, queued);
    EXPECT_EQ(pixels[300 * 800 + 400] | 0xFF000000u, 0xFFFF0000u);  // the wall
    Place(box, {20, 0, 30});
    for (uint32_t frame = 0; frame < 5 && queued != 2; ++frame)
        queued = Frame(&pixels);
    EXPECT_EQ(2u, queued);
    // At depth 30 the view is 60 units wide: the box's middle at x 666.
    EXPECT_EQ(pixels[300 * 800 + 666] | 0xFF000000u, 0xFFFF0000u);
}

}  // namespace
