// A model content drawn on the OpenGL device (headless through SDL's
// offscreen driver) through the built-in draw, and read back.

#include "Engine/Cinema/CinModel.h"

#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Gr/Dx9/Dx9DrawTestSupport.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrModel.h"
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

using namespace Cinema;

constexpr uint32_t W = 160;
constexpr uint32_t H = 120;

// The content's one model is a graphics cube placed by the content.
struct CubeModels : CinTest::ModelsStub {
    CIGrModel* cube = nullptr;
    void* Create(const std::u16string&) override { return ++held, cube; }
    void SetTransform(void*, const float rows[12]) override {
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransScaleTranslate(GR_TRANSFORM_WORLD, {rows[0], rows[0], rows[0]}, {rows[3], rows[7], rows[11]});
        GrModelSetWorldTransform(cube, 0);
        GrUpdateModels();
    }
    void SetScene(void*, void* scene) override { GrModelSetScene(cube, static_cast<CIGrScene*>(scene)); }
    void Submodels(void*, std::vector<CIGrModel*>* out) override { *out = {cube}; }
};

// A host whose screen gives the default camera of screen-space models.
struct ScreenCameraHost : CinTest::ScreenHost {
    CScreen screen;
    void ApplyDefaultCamera(float fov) override { screen.ApplyDefaultCamera(fov); }
};

class CinModelGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Create(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        m_shaders.Create(s_dxContext->device);
        Dx9DrawSetShaders(&m_shaders);
        GrTransResetForTest();
        m_geoset = GrTest::NewCubeGeoset();
        m_material = GrTest::NewPlainMaterial(1);
        CIGrIdObject* geometry = m_geoset;
        m_models.cube = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        CinModelsSet(&m_models);
    }
    void TearDown() override {
        m_playing.Drop();
        PostProcPasses()->Release();
        PostProcRenderTargets()->Release();
        CinModelsSet(nullptr);
        EXPECT_EQ(m_models.held, 0);
        Dx9DrawSetShaders(nullptr);
        m_shaders.Release();
        if (m_models.cube) {
            GrModelSetScene(m_models.cube, nullptr);
            m_models.cube->Release();
        }
        if (m_material)
            m_material->Release();
        if (m_geoset)
            m_geoset->Release();
        m_gl.Release();
    }

    // One sequence with the cube as a screen-space model scaled 20, past
    // its anchor updates.
    void LoadCube() {
        CinTest::Scene scene;
        scene.sequences[0].name = 1;
        scene.sequences[0].length = 10;
        CinTest::Group model;
        model.name = 1;
        model.kind = CIN_KIND_MODEL;
        model.props = {{37, 0, u"cube.mdl"}, {43, 1, u""}};
        CinTest::Track scale;
        scale.type = 30;
        scale.curve = {{0, 20, 0, 0}};
        model.tracks = {scale};
        scene.sequences[0].groups = {model};
        uint64_t now = 9000000000ull;
        m_playing.Load(scene, &m_host, nullptr, &now);
        for (int i = 0; i < 5; ++i)
            m_playing.scene->RenderPass(1);
    }
    CModelContent* Cube() { return static_cast<CModelContent*>(m_playing.Content(0)); }
    static std::vector<uint32_t> ReadBack() {
        std::vector<uint32_t> pixels = PostProcReadBackBuffer(W, H);
        EXPECT_EQ(pixels.size(), size_t{W} * H);
        return pixels;
    }

    CGrGlTestDevice m_gl;
    Dx9Test::CSolidShaders m_shaders;
    CIGrGeoset* m_geoset = nullptr;
    CIGrMaterial* m_material = nullptr;
    CubeModels m_models;
    ScreenCameraHost m_host;
    CinTest::PlayingScene m_playing;
};

// A screen-space model at the default camera's focus, drawn by pass 0's
// colour passes (no post-processing surfaces are made here, so the scene
// surface is the back buffer), and its anchor projected to the screen.
TEST_F(CinModelGl, AScreenSpaceModelDrawsAtTheCentreOfThePicture) {
    LoadCube();
    GrClear(3, 0xFF000000);
    Cube()->Render(0);
    const std::vector<uint32_t> pixels = ReadBack();
    EXPECT_EQ(pixels[(H / 2) * W + W / 2], 0xFFFF0000u);
    EXPECT_EQ(pixels[2 * W + 2], 0xFF000000u);
    // The centre of the host's 1000 x 500 screen.
    const float* at = Cube()->ScreenPos();
    EXPECT_NEAR(at[0], 500, 0.5);
    EXPECT_NEAR(at[1], 250, 0.5);
}

// A later pass draws the model over the finished picture in the back
// buffer, through the scene render of post-processing: frame after frame
// the cube shows and the picture around it stays.
TEST_F(CinModelGl, ALaterPassDrawsTheModelOverTheFinishedPicture) {
    LoadCube();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        GrClear(3, 0xFF0000FF);
        Cube()->Render(1);
        const std::vector<uint32_t> pixels = ReadBack();
        EXPECT_EQ(pixels[(H / 2) * W + W / 2], 0xFFFF0000u);
        EXPECT_EQ(pixels[2 * W + 2], 0xFF0000FFu);
    }
}

}  // namespace

