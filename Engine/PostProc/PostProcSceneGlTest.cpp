// The manager's scene render on the OpenGL device (headless through SDL's
// offscreen driver): a model drawn into the back buffer and read back.

#include "Engine/PostProc/PostProcManager.h"

#include "Engine/Gr/Dx9/Dx9DrawTestSupport.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/PostProc/PostProcPasses.h"
#include "Engine/PostProc/PostProcTargets.h"

#include "Engine/PostProc/PostProcTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t W = 80;
constexpr uint32_t H = 60;
constexpr uint32_t BLUE = 0xFF0000FFu;
constexpr uint32_t RED = 0xFFFF0000u;

// A red cube below the ground plane (as the cinematic screen's models
// stand) before a camera on the occlusion layer, over a blue picture in
// the back buffer.
class PostProcSceneGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Create(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        m_shaders.Create(s_dxContext->device);
        Dx9DrawSetShaders(&m_shaders);
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 0.1f, 100);
        GrTransLookAt(GR_TRANSFORM_VIEW, Vec3{0, 0, -20}, Vec3{0, 0, -10}, Vec3{0, 1, 0});
        m_geoset = GrTest::NewCubeGeoset();
        m_material = GrTest::NewPlainMaterial(1);
        m_scene = GrSceneCreate();
        CIGrIdObject* geometry = m_geoset;
        m_cube = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, {0, 0, -10});
        GrModelSetWorldTransform(m_cube, 0);
        GrModelSetScene(m_cube, m_scene);
        GrUpdateModels();
        m_camera = GrCameraCreate();
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetCurrentFrustum(m_camera);
    }
    void TearDown() override {
        PostProcPasses()->Release();
        PostProcRenderTargets()->Release();
        Dx9DrawSetShaders(nullptr);
        m_shaders.Release();
        if (m_camera) {
            GrCameraSetScene(m_camera, nullptr);
            m_camera->Release();
        }
        if (m_cube) {
            GrModelSetScene(m_cube, nullptr);
            m_cube->Release();
        }
        if (m_scene)
            m_scene->Release();
        if (m_material)
            m_material->Release();
        if (m_geoset)
            m_geoset->Release();
        m_gl.Release();
    }
    static std::vector<uint32_t> ReadBack() {
        std::vector<uint32_t> pixels = PostProcReadBackBuffer(W, H);
        EXPECT_EQ(pixels.size(), size_t{W} * H);
        return pixels;
    }

    CGrGlTestDevice m_gl;
    Dx9Test::CSolidShaders m_shaders;
    CIGrGeoset* m_geoset = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrScene* m_scene = nullptr;
    CIGrModel* m_cube = nullptr;
    CIGrCamera* m_camera = nullptr;
};

// Drawn over the finished picture as the cinematic screen draws its later
// passes: the depth cleared, then the scene's colour passes into the back
// buffer. Frame after frame (once the cube is known, its query box is
// drawn before it) the cube shows and the picture around it stays.
TEST_F(PostProcSceneGl, AModelRenderedIntoTheBackBufferShowsOverThePicture) {
    PostProc::CManager manager;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, BLUE);
        PostProcRenderTargets()->SetTargetAndClear(POST_SURFACE_BACK_BUFFER, GR_CLEAR_DEPTH, 0);
        manager.RenderScene(m_camera, nullptr, POST_SURFACE_BACK_BUFFER, 3);
        const std::vector<uint32_t> pixels = ReadBack();
        // The cube spans 8 of the 80 pixels across the middle.
        EXPECT_EQ(pixels[(H / 2) * W + W / 2], RED);
        EXPECT_EQ(pixels[(H / 2) * W + W / 2 + 6], BLUE);
        EXPECT_EQ(pixels[2 * W + 2], BLUE);
    }
}

}  // namespace
