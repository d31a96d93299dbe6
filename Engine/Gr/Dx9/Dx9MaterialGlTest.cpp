// Materials written in memory drawn into a render texture on the OpenGL
// device (headless through SDL's offscreen driver) and read back: frame
// after frame, and with materials made again after others were released.

#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr uint32_t SIZE = 16;
constexpr uint32_t CATEGORY = 46;
// A named constant: the colour the first pixel shader writes.
constexpr uint32_t COLOUR_CONSTANT = 0x12345678u;

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(rd9::ShaderAssemble(text, &tokens, &error)) << error;
    return tokens;
}

// A material file of one effect: positions already in clip space, and a
// pixel shader that writes c0, bound to the colour constant when named.
std::vector<uint8_t> WriteMaterial(const char* pixelShader, bool named) {
    AmatGr grmt = {0, 0, 0, 0, 0, 0, 0, 0x40, 0, {0, 0, 0, 0}};
    std::vector<uint32_t> vs = Assemble("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n");
    std::vector<uint32_t> ps = Assemble(pixelShader);
    std::vector<uint32_t> registers, names;
    if (named) {
        registers = {0 | 1u << 16};
        names = {COLOUR_CONSTANT};
    }
    std::vector<uint32_t> none;
    std::vector<DxShaderCode> shaders = {{ArrayOf(vs), ArrayOf(none), ArrayOf(none), 1},
                                         {ArrayOf(ps), ArrayOf(registers), ArrayOf(names), 1}};
    // Depth test and writes off, no culling.
    std::vector<uint32_t> renderStates = {1u << 7 | 1u << 14 | 1u << 22, 0, 0, 0, 1};
    std::vector<DxStateBlock> samplers;
    std::vector<uint32_t> samplerIndex, texGen;
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 1, 0, ArrayOf(texGen),
                       {0, nullptr}, 0, 0};
    return AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
}

class Dx9MaterialGlF : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Create(64, 48)) << "no OpenGL 3.3 through SDL's video driver";
        m_target = GrTex2dCreateTarget(Coord2u(SIZE, SIZE), CATEGORY, GR_FORMAT_ARGB_8888, 0, 0);
        ASSERT_NE(m_target, nullptr);
        const float corners[4][3] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}, {-1, 1, 0.5f}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_quad = GrGeosetCreateDefault(4, GR_FVF_POSITION, corners, 6, indices);
        ASSERT_NE(m_quad, nullptr);
    }
    void TearDown() override {
        RefCountPtrRelease(m_model);
        RefCountPtrRelease(m_material);
        RefCountPtrRelease(m_quad);
        RefCountPtrRelease(m_target);
        m_gl.Release();
    }

    // The quad's model with a material of the file, in place of the last.
    void Make(const std::vector<uint8_t>& file) {
        RefCountPtrRelease(m_model);
        RefCountPtrRelease(m_material);
        ASSERT_FALSE(file.empty());
        m_material = GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), 0, nullptr, 0, 0);
        ASSERT_NE(m_material, nullptr);
        CIGrIdObject* quad = m_quad;
        m_model = GrModelCreate(1, &quad, &m_material, 0, nullptr, nullptr);
        ASSERT_NE(m_model, nullptr);
        GrModelResetTransform(m_model, 0);
        GrSubmodelRenderData* data = m_model->Sub(0).renderData;
        GrSubmodelRenderDataSetRenderFlags(data, GrSubmodelRenderDataGetRenderFlags(data) | GR_RENDER_FLAG_NO_CULL);
    }

    // One frame: the target cleared to black, the model drawn into it with
    // the colour, the target read back (its centre texel returned), then
    // presented.
    uint32_t Frame(const float colour[4]) {
        GrModelSetConstant(m_model, COLOUR_CONSTANT, colour);
        GrTransPush(GR_TRANSFORM_VIEW);
        GrTransPush(GR_TRANSFORM_PROJECTION);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransOrtho(GR_TRANSFORM_PROJECTION, {-2, -2, 2, 2}, -10.0f, 10.0f);
        GrModelSetCurrentFrustum(m_model);
        GrTransPop(GR_TRANSFORM_PROJECTION, 1);
        GrTransPop(GR_TRANSFORM_VIEW, 1);
        GrSetRenderTarget(m_target, 0);
        GrClear(GR_CLEAR_COLOR, 0xFF000000u);
        GrDrawModels(1, &m_model, nullptr, 0);
        m_pixels.assign(SIZE * SIZE, 0);
        EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, SIZE, SIZE, m_pixels.data()), 1);
        GrSetRenderTarget(nullptr, 1);
        GrPresent();
        return m_pixels[SIZE / 2 * SIZE + SIZE / 2];
    }

    CGrGlTestDevice m_gl;
    CIGrTexture* m_target = nullptr;
    CIGrGeoset* m_quad = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_model = nullptr;
    std::vector<uint32_t> m_pixels;
};

const float RED[4] = {1, 0, 0, 1};
const float GREEN[4] = {0, 1, 0, 1};

// Every frame's draw lands in the render texture, not only the first
// one's: the shaders a batch left unset are set again by the next.
TEST_F(Dx9MaterialGlF, EveryFrameDrawsIntoTheRenderTexture) {
    Make(WriteMaterial("ps_3_0\nmov oC0, c0\n", true));
    EXPECT_EQ(Frame(RED), 0xFFFF0000u);
    EXPECT_EQ(Frame(GREEN), 0xFF00FF00u);
    EXPECT_EQ(Frame(RED), 0xFFFF0000u);
}

// A material released and another made in its place (which may take the
// released shader's id) draws with its own shaders; the device keeps
// nothing of the released material's data.
TEST_F(Dx9MaterialGlF, AMaterialMadeAfterAReleasedOneDrawsItsOwnShaders) {
    Make(WriteMaterial("ps_3_0\nmov oC0, c0\n", true));
    EXPECT_EQ(Frame(RED), 0xFFFF0000u);
    Make(WriteMaterial("ps_3_0\ndef c1, 0, 0, 1, 1\nmov oC0, c1\n", false));
    EXPECT_EQ(Frame(RED), 0xFF0000FFu);
    // The first file again, after the second went.
    Make(WriteMaterial("ps_3_0\nmov oC0, c0\n", true));
    EXPECT_EQ(Frame(GREEN), 0xFF00FF00u);
}

// A geoset released and another made in its place (taking its ids) draws
// its own vertices, not those the device uploaded for the first.
TEST_F(Dx9MaterialGlF, AGeosetMadeAfterAReleasedOneDrawsItsOwnVertices) {
    const std::vector<uint8_t> file = WriteMaterial("ps_3_0\nmov oC0, c0\n", true);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    // The left half of the target, then the right half, twice: the ids of
    // drawn geosets come round again.
    for (const float x0 : {-1.0f, 0.0f, -1.0f, 0.0f}) {
        const float corners[4][3] = {{x0, -1, 0.5f}, {x0 + 1, -1, 0.5f}, {x0 + 1, 1, 0.5f}, {x0, 1, 0.5f}};
        // A model's last release waits for the frame's end, and the geoset
        // with it.
        RefCountPtrRelease(m_model);
        RefCountPtrRelease(m_quad);
        GrPresent();
        m_quad = GrGeosetCreateDefault(4, GR_FVF_POSITION, corners, 6, indices);
        ASSERT_NE(m_quad, nullptr);
        Make(file);
        Frame(RED);
        const uint32_t row = SIZE / 2 * SIZE;
        EXPECT_EQ(m_pixels[row + SIZE / 4], x0 < 0 ? 0xFFFF0000u : 0xFF000000u) << x0;
        EXPECT_EQ(m_pixels[row + 3 * SIZE / 4], x0 < 0 ? 0xFF000000u : 0xFFFF0000u) << x0;
    }
}

// A float RG render texture reads back its own values in its own format;
// the shader's red and green land in the two channels.
TEST_F(Dx9MaterialGlF, AFloatRgTargetReadsBackWhatWasDrawn) {
    CIGrTexture* rg = GrTex2dCreateTarget(Coord2u(SIZE, SIZE), CATEGORY, GR_FORMAT_RG_3232F, 0, 0);
    ASSERT_NE(rg, nullptr);
    std::swap(rg, m_target);
    Make(WriteMaterial("ps_3_0\nmov oC0, c0\n", true));
    const float colour[4] = {0.25f, 0.75f, 0, 1};
    Frame(colour);
    GrSetRenderTarget(m_target, 0);
    std::vector<float> texels(SIZE * SIZE * 2, -1.0f);
    EXPECT_EQ(GrReadPixels(GR_FORMAT_RG_3232F, SIZE, SIZE, texels.data()), 1);
    GrSetRenderTarget(nullptr, 1);
    std::swap(rg, m_target);
    rg->Release();
    const uint32_t centre = SIZE / 2 * SIZE + SIZE / 2;
    EXPECT_FLOAT_NEAR(texels[2 * centre], 0.25f);
    EXPECT_FLOAT_NEAR(texels[2 * centre + 1], 0.75f);
}

}  // namespace
