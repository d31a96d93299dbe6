// The light buffer's passes and the built-in light and debug shaders on the
// OpenGL device (headless through SDL's offscreen driver), read back.

#include "Engine/Gr/GrLightBuffer.h"

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightBufferMaterials.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t W = 64;
constexpr uint32_t H = 32;

class GrLightBufferGl : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Create(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        // A camera at the origin looking along +x, z up, 45 degrees to
        // every side.
        GrTransAddRef();
        m_transforms = true;
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-1000, -1000, 1000, 1000}, 1, 1000);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateEx(0);
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetCurrentFrustum(m_camera);
        // Every pixel sees a surface facing up (+z), halfway into the depth.
        m_normals = Texture(0xFF8080FFu);
        m_depth = Texture(0xFF808080u);
        m_buffer = GrLightBufferCreate();
        m_buffer->SetDepth(m_depth);
        m_buffer->SetNormalSpec(m_normals);
        // Ambient light of (0.5, 0.25, 0) from every side.
        m_sh = GrLightShCreate();
        m_sh->AddDirectional({0, 0, 1}, {0, 0, 0}, 1);
        const float intensity = 0.5f / (GR_SH_Y0 + GR_SH_Y1);
        m_sh->AddDirectional({0, 0, 1}, {1, 0.5f, 0}, intensity);
        m_sh->SetScene(m_scene);
    }
    void TearDown() override {
        RefCountPtrRelease(m_buffer);
        RefCountPtrRelease(m_point);
        RefCountPtrRelease(m_spot);
        RefCountPtrRelease(m_sh);
        RefCountPtrRelease(m_normals);
        RefCountPtrRelease(m_depth);
        RefCountPtrRelease(m_camera);
        RefCountPtrRelease(m_scene);
        GrBuildReleaseCached();
        if (m_transforms)
            GrTransRelease();
        m_device.Release();
    }
    static CIGrTexture* Texture(uint32_t argb) {
        ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(W, H), 1, IMG_MEM_CATEGORY);
        for (uint32_t i = 0; i < W * H; ++i)
            std::memcpy(static_cast<uint8_t*>(bits[0]) + 4 * i, &argb, 4);
        return GrTextureCreate(bits, GR_FORMAT_ARGB_8888,
                               {Coord2u(W, H), 1, GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_DISABLE_MIP_MAPPING});
    }
    // One frame of the light buffer into the back buffer, read back.
    std::vector<uint32_t> Frame() {
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF000000u);
        GrLightFrom(m_sh)->m_visibleFrame = GrGetFrameCounter();
        if (m_point)
            GrLightFrom(m_point)->m_visibleFrame = GrGetFrameCounter();
        if (m_spot)
            GrLightFrom(m_spot)->m_visibleFrame = GrGetFrameCounter();
        m_buffer->Render(m_camera);
        GrFlush();
        std::vector<uint32_t> pixels(W * H);
        EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels.data()), 1);
        GrPresent();
        return pixels;
    }
    // Renders until the lights have faded in; the red of the top and the
    // bottom row's middle pixels, the bottom row's green kept at the
    // ambient (the lights are red only).
    void TopAndBottomRed(uint32_t* top, uint32_t* bottom) {
        std::vector<uint32_t> pixels;
        for (uint32_t frame = 0; frame < 40; ++frame)
            pixels = Frame();
        *top = Red(pixels[W / 2]);
        *bottom = Red(pixels[(H - 1) * W + W / 2]);
        EXPECT_NEAR(Green(pixels[(H - 1) * W + W / 2]), 64, 2);
    }
    static uint32_t Red(uint32_t pixel) { return (pixel >> 16) & 0xFF; }
    static uint32_t Green(uint32_t pixel) { return (pixel >> 8) & 0xFF; }

    CGrGlTestDevice m_device;
    bool m_transforms = false;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    CIGrTexture* m_normals = nullptr;
    CIGrTexture* m_depth = nullptr;
    IGrLightBuffer* m_buffer = nullptr;
    IGrLightSh* m_sh = nullptr;
    IGrLightPoint* m_point = nullptr;
    IGrLightSpot* m_spot = nullptr;
};

TEST_F(GrLightBufferGl, TheHarmonicsPassCoversTheTargetWithItsAmbientLight) {
    const std::vector<uint32_t> pixels = Frame();
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < W * H; ++i) {
        const uint32_t p = pixels[i];
        if ((Red(p) < 126 || Red(p) > 130 || Green(p) < 62 || Green(p) > 66 || (p & 0xFF) > 2) && wrong++ < 3)
            ADD_FAILURE() << "pixel " << i << ": " << std::hex << p;
    }
    EXPECT_EQ(wrong, 0u);
}

// A red point light at the eye lights the surfaces facing up from below
// the eye (the lower rows) and leaves those above dark; a darkening one
// takes light away from the same rows.
TEST_F(GrLightBufferGl, PointLightsAroundTheEyeLightOrDarkenWhatFacesThem) {
    for (const float sign : {1.0f, -1.0f}) {
        RefCountPtrRelease(m_point);
        m_point = GrLightPointCreate();
        m_point->SetPosition({0, 0, 0});
        m_point->SetRange(0, 10000);
        m_point->SetColor({sign, 0, 0}, 1);
        m_point->SetScene(m_scene);
        uint32_t top = 0, bottom = 0;
        TopAndBottomRed(&top, &bottom);
        EXPECT_NEAR(top, 128, 2) << sign;
        if (sign > 0)
            EXPECT_GT(bottom, 200u);
        else
            EXPECT_LT(bottom, 80u);
        ASSERT_FALSE(m_buffer->LastPasses().empty());
        EXPECT_TRUE(m_buffer->LastPasses().back().fullScreen);
    }
}

// A red spot at the eye whose cone holds the whole view lights what faces
// it as the point light does; turned away, it lights nothing in view.
TEST_F(GrLightBufferGl, SpotLightsLightOnlyWithinTheirCone) {
    for (const float x : {1.0f, -1.0f}) {
        RefCountPtrRelease(m_spot);
        m_spot = GrLightSpotCreate();
        m_spot->SetPosition({0, 0, 0});
        m_spot->SetDirection({x, 0, 0});
        m_spot->SetCone(0.9f, 1.2f, 0, 10000);
        m_spot->SetColor({1, 0, 0}, 1);
        m_spot->SetScene(m_scene);
        uint32_t top = 0, bottom = 0;
        TopAndBottomRed(&top, &bottom);
        EXPECT_NEAR(top, 128, 2) << x;
        if (x > 0)
            EXPECT_GT(bottom, 200u);
        else
            EXPECT_NEAR(bottom, 128, 2);
    }
}

// Every built-in light and debug shader is taken by the GL device.
TEST_F(GrLightBufferGl, EveryBuiltInLightAndDebugShaderIsTranslated) {
    std::vector<const std::vector<uint8_t>*> files;
    for (uint32_t pass = 0; pass < GR_LBUF_PASSES; ++pass)
        for (const bool raw : {true, false})
            files.push_back(&GrLightBufferMaterialFile(pass, raw, 2));
    for (uint32_t set = GR_DEBUG_SET_CATEGORIES; set <= GR_DEBUG_SET_MODEL_COLOR; ++set)
        for (const bool second : {false, true})
            files.push_back(&GrDebugMaterialFile(set, second));
    rd9::IDevice* device = s_dxContext->device;
    ASSERT_NE(device, nullptr);
    uint32_t shaders = 0;
    for (const std::vector<uint8_t>* file : files) {
        NPackFile::CPackFile* packfile = AmatLoadFromMemory(static_cast<uint32_t>(file->size()), file->data());
        ASSERT_NE(packfile, nullptr);
        const auto* data =
            static_cast<const DxShaderFileData*>(packfile->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
        ASSERT_NE(data, nullptr);
        for (uint32_t i = 0; i < data->shaders.count; ++i) {
            const PackArray<uint32_t>& tokens = data->shaders.data[i].shader;
            ASSERT_GT(tokens.count, 0u);
            if ((tokens.data[0] & 0xFFFF0000u) == 0xFFFF0000u) {
                rd9::IPixelShader* ps = nullptr;
                EXPECT_EQ(device->CreatePixelShader(tokens.data, tokens.count, &ps), rd9::RESULT_OK) << i;
                if (ps)
                    ps->Release();
            } else {
                rd9::IVertexShader* vs = nullptr;
                EXPECT_EQ(device->CreateVertexShader(tokens.data, tokens.count, &vs), rd9::RESULT_OK) << i;
                if (vs)
                    vs->Release();
            }
            ++shaders;
        }
        packfile->UnlockChunk(AMAT_CHUNK_DX9S);
        packfile->Release();
    }
    EXPECT_GE(shaders, 30u);
}

}  // namespace
