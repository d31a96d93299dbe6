#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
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

std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(rd9::ShaderAssemble(text, &tokens, &error)) << error;
    return tokens;
}

// One pass: the world-view-projection at c0 to c3, every pixel red.
class CSolidShaders final : public IDx9DrawShaders {
public:
    void Create(rd9::IDevice* device) {
        const std::vector<uint32_t> vs = Assemble("vs_3_0\ndcl_position v0\ndcl_position o0\nm4x4 o0, v0, c0\n");
        const std::vector<uint32_t> ps = Assemble("ps_3_0\ndef c0, 1, 0, 0, 1\nmov oC0, c0\n");
        ASSERT_EQ(device->CreateVertexShader(vs.data(), static_cast<uint32_t>(vs.size()), &m_vs), rd9::RESULT_OK);
        ASSERT_EQ(device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &m_ps), rd9::RESULT_OK);
        m_device = device;
    }
    void Release() {
        if (m_vs)
            m_vs->Release();
        if (m_ps)
            m_ps->Release();
        m_vs = nullptr;
        m_ps = nullptr;
    }
    uint32_t GetPassCount(uint32_t) override { return 1; }
    uint32_t GetFormatNeeds(uint32_t) override { return 0; }
    bool ApplyPass(uint32_t, uint32_t, const uint32_t*, uint32_t, Dx9DrawPass* out) override {
        out->last = true;
        return !rd9::Failed(m_device->SetPixelShader(m_ps));
    }
    bool SetVertexShader(uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                         const GrDevDrawRecord&, uint32_t registers[DX9_DRAW_REGISTERS]) override {
        registers[5] = 0 | 4u << 16;
        return !rd9::Failed(m_device->SetVertexShader(m_vs));
    }

private:
    rd9::IDevice* m_device = nullptr;
    rd9::IVertexShader* m_vs = nullptr;
    rd9::IPixelShader* m_ps = nullptr;
};

// A box model in a scene, through the camera render entry to the OpenGL
// device and read back.
TEST(Dx9DrawGl, ABoxModelDrawsAtItsProjectedPosition) {
    CGrTestDevice setup(false);
    Dx9BindSetBackend(rd9::BACKEND_GL);
    Dx9BindResetForTest();
    CIGrDevice* device = GrDeviceCreate(0, 0);
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 through SDL's video driver";
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 800);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 600);
    GrSetMode(GR_MODE_WINDOWED);
    ASSERT_EQ(GrFlushState(), 1);
    CSolidShaders shaders;
    shaders.Create(s_dxContext->device);
    Dx9DrawSetShaders(&shaders);

    GrTransResetForTest();
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 0.1f, 100);
    CIGrGeoset* geoset = GrTest::NewCubeGeoset();
    CIGrMaterial* material = GrTest::NewPlainMaterial(1);
    CIGrIdObject* geometry = geoset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    // Right of the centre: the box spans x 3 to 5 at depth 10, where the
    // view is 20 units (800 pixels) wide.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {4, 0, 10});
    GrModelSetWorldTransform(model, 0);
    CIGrScene* scene = GrSceneCreate();
    GrUpdateModels();
    GrModelSetScene(model, scene);
    CIGrCamera* camera = GrCameraCreateEx(0);
    GrCameraSetScene(camera, scene);
    GrCameraSetCurrentFrustum(camera);

    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF000000);
    GrRenderCamera(camera, 0);
    GrPresent();
    std::vector<uint32_t> pixels(800 * 600);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 800, 600, pixels.data()), 1);
    // The box's middle at (560, 300), nothing at the centre.
    EXPECT_EQ(pixels[300 * 800 + 560] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(pixels[300 * 800 + 400] | 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(pixels[10 * 800 + 10] | 0xFF000000u, 0xFF000000u);

    Dx9DrawSetShaders(nullptr);
    shaders.Release();
    camera->Release();
    GrModelSetScene(model, nullptr);
    model->Release();
    scene->Release();
    material->Release();
    geoset->Release();
    device->Release();
    Dx9BindSetBackend(rd9::BACKEND_RECORD);
    Dx9BindResetForTest();
}

}  // namespace
