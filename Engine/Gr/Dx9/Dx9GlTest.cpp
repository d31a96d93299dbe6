#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Img/ImgFormat.h"

#include <cstdlib>
#include <epoxy/gl.h>

namespace {

// Headless: SDL's offscreen driver gives a real OpenGL context through
// Mesa, unless the caller chose a driver.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// The whole path over OpenGL: the front end's records, the device context,
// the GL device; what was cleared is read back in the caller's format.
class Dx9GlTest : public testing::Test {
protected:
    void SetUp() override {
        Dx9BindSetBackend(rd9::BACKEND_GL);
        Dx9BindResetForTest();
        m_device = GrDeviceCreate(0, 0);
        ASSERT_NE(m_device, nullptr) << "no OpenGL 3.3 through SDL's video driver";
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 800);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 600);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, 0);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, 0);
        GrSetMode(GR_MODE_WINDOWED);
        ASSERT_EQ(GrFlushState(), 1);
    }
    void TearDown() override {
        if (m_device)
            m_device->Release();
        Dx9BindSetBackend(rd9::BACKEND_RECORD);
        Dx9BindResetForTest();
    }

    CGrTestDevice m_setup{false};
    CIGrDevice* m_device = nullptr;
};

TEST_F(Dx9GlTest, AClearedFrameReadsBackInTheCallersFormat) {
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH), 800u);
    EXPECT_TRUE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_PS_3_0);
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF336699);
    GrPresent();
    std::vector<uint32_t> pixels(800 * 600);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 800, 600, pixels.data()), 1);
    EXPECT_EQ(pixels[0] | 0xFF000000u, 0xFF336699u);
    EXPECT_EQ(pixels[599 * 800 + 799] | 0xFF000000u, 0xFF336699u);
}

TEST_F(Dx9GlTest, TheViewportReachesOpenGLFromTheBottomLeft) {
    GrClear(GR_CLEAR_COLOR, 0xFF000000);
    GrSetViewport({0.25f, 0.5f, 0.75f, 1.0f});
    GrClear(GR_CLEAR_COLOR, 0xFF00FF00);
    GrFlush();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 200);
    EXPECT_EQ(viewport[1], 300);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
    GrPresent();
    std::vector<uint32_t> pixels(800 * 600);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 800, 600, pixels.data()), 1);
    // The viewport is the top half's middle: (200, 0) to (600, 300).
    EXPECT_EQ(pixels[0 * 800 + 200] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(pixels[299 * 800 + 599] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(pixels[300 * 800 + 200] | 0xFF000000u, 0xFF000000u);
}

// A skinned, framed format on OpenGL: blend weights and indices, three
// frame words and two sets at their locations; the declaration goes with
// the device.
TEST_F(Dx9GlTest, ADeclaredFormatEnablesItsAttributes) {
    ASSERT_EQ(Dx9FvfSetVertexFormat(s_dxContext, Dx9FvfFromGrFvf(0x387)), rd9::RESULT_OK);
    for (GLuint location : {0u, 1u, 2u, 3u, 6u, 7u, 8u, 9u}) {
        GLint enabled = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, 1) << location;
    }
    GLint colour = -1;
    glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &colour);
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(Dx9FvfDeclarationCount(s_dxContext), 1u);
}

// The OpenGL capability table: float render targets, a depth texture to
// sample, shadow maps.
TEST_F(Dx9GlTest, TextureFormatsOfTheOpenGLDevice) {
    Dx9TexFormats formats;
    ASSERT_TRUE(Dx9TexDetectFormats(s_dxContext, rd9::FORMAT_X8R8G8B8, rd9::FORMAT_D24S8, &formats));
    EXPECT_TRUE(formats.renderTargets & 1u << GR_FORMAT_ARGB_16161616F);
    EXPECT_TRUE(formats.textures & 1u << GR_FORMAT_3DC);
    EXPECT_EQ(formats.depthTexture, static_cast<uint32_t>(rd9::FORMAT_INTZ));
    const uint32_t caps = s_dxContext->desc.devCaps;
    EXPECT_TRUE(caps & GR_DEVCAP_SHADOWMAP);
    EXPECT_TRUE(caps & GR_DEVCAP_BLEND_FLOAT16);
    EXPECT_EQ(Dx9TexChooseFormat(formats, GR_FORMAT_RGB_888, DDI_TEXTURE_RENDER_TARGET),
              static_cast<uint32_t>(GR_FORMAT_ARGB_8888));
}

// The occlusion queries' test geometry over OpenGL: samples of what
// passes the depth test are counted, and neither colour nor depth is
// written.
TEST_F(Dx9GlTest, QueryGeometryCountsSamplesAndWritesNothing) {
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF204060);
    GrFlush();
    IGrDdi* ddi = Dx9GetDdi();
    ASSERT_TRUE(ddi);
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ddi->SetDebugMatrix(identity, identity);
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    // A quad over the left half at a depth, in clip space.
    auto quad = [&](uint32_t index, float z) {
        const float vertices[4][3] = {{-1, -1, z}, {0, -1, z}, {-1, 1, z}, {0, 1, z}};
        ASSERT_EQ(1u, ddi->CreateQuery(index));
        ASSERT_EQ(1u, ddi->BeginQuery(index));
        EXPECT_EQ(GR_RESULT_OK, ddi->DrawTriangles(4, &vertices[0][0], 2, indices));
        ddi->EndQuery(index);
    };
    quad(0, 0.2f);
    quad(1, 0.6f);  // behind the first: passes only if the first wrote no depth
    quad(2, 2.0f);  // beyond the far plane
    uint32_t pixels[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(1u, ddi->GetQueryResult(i, 1, &pixels[i]));
        ddi->ReleaseQuery(i);
    }
    // The left half, give or take the edge pixels of the half-pixel offset.
    EXPECT_GT(pixels[0], 398u * 600u);
    EXPECT_LE(pixels[0], 401u * 600u);
    EXPECT_EQ(pixels[0], pixels[1]);
    EXPECT_EQ(0u, pixels[2]);
    GrPresent();
    std::vector<uint32_t> image(800 * 600);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 800, 600, image.data()), 1);
    EXPECT_EQ(image[300 * 800 + 100] | 0xFF000000u, 0xFF204060u);
}

}  // namespace
