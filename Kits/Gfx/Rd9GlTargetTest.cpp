#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"

#include <epoxy/gl.h>
#include <vector>

namespace {

constexpr uint32_t W = 200;
constexpr uint32_t H = 100;
constexpr uint32_t TW = 64;
constexpr uint32_t TH = 32;

struct Coloured {
    float x, y, z, rhw;
    uint32_t argb;
};
struct Textured {
    float x, y, z, rhw;
    uint32_t argb;
    float u, v;
};

class Rd9GlTargetTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Open(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        m_device = m_gl.device;
        ASSERT_EQ(m_device->GetBackBuffer(&m_back), rd9::RESULT_OK);
        ASSERT_EQ(m_device->GetDepthStencilSurface(&m_depth), rd9::RESULT_OK);
    }
    void TearDown() override {
        if (m_depth)
            m_depth->Release();
        if (m_back)
            m_back->Release();
    }
    rd9::ITexture* Make(uint32_t usage, uint32_t format, uint32_t w = TW, uint32_t h = TH) {
        rd9::ITexture* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, w, h, 1, 1, usage, format, rd9::POOL_DEFAULT, &texture),
                  rd9::RESULT_OK);
        return texture;
    }
    // A target's texels as ARGB words, rows from the top.
    std::vector<uint32_t> ReadTarget(rd9::ISurface* target, uint32_t w, uint32_t h) {
        rd9::ISurface* plain = nullptr;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(w, h, rd9::FORMAT_A8R8G8B8, &plain), rd9::RESULT_OK);
        EXPECT_EQ(m_device->GetRenderTargetData(target, plain), rd9::RESULT_OK);
        rd9::LockedRect locked;
        if (plain->LockRect(&locked, true) == rd9::RESULT_OK) {
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    pixels.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                                       y * locked.pitch)[x]);
            plain->UnlockRect();
        }
        plain->Release();
        return pixels;
    }
    // A green quad over pixels (0, 0) to (15, 7), clockwise on the screen so
    // that the default culling keeps it.
    void DrawCorner() {
        const Coloured quad[] = {
            {-0.5f, -0.5f, 0, 1, 0xFF00FF00}, {15.5f, -0.5f, 0, 1, 0xFF00FF00},
            {15.5f, 7.5f, 0, 1, 0xFF00FF00}, {-0.5f, 7.5f, 0, 1, 0xFF00FF00},
        };
        ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE), rd9::RESULT_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Coloured)), rd9::RESULT_OK);
    }

    rd9test::CGlHarness m_gl;
    rd9::IDevice* m_device = nullptr;
    rd9::ISurface* m_back = nullptr;
    rd9::ISurface* m_depth = nullptr;
};

// A clear and a quad drawn into a texture read back with their rows from
// the top, and the texture then samples the same way up on the back buffer.
TEST_F(Rd9GlTargetTest, ATextureDrawnIntoReadsBackAndSamplesTheRightWayUp) {
    rd9::ITexture* texture = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8);
    ASSERT_NE(texture, nullptr);
    rd9::ISurface* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, target), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), rd9::RESULT_OK);
    // Setting the target sets the viewport to all of it; beyond it is refused.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(TW));
    EXPECT_EQ(viewport[3], static_cast<GLint>(TH));
    EXPECT_EQ(m_device->SetViewport({0, 0, TW, TH + 1, 0.0f, 1.0f}), rd9::RESULT_INVALID_CALL);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    DrawCorner();
    // A clear of a viewport in the bottom right lands there.
    ASSERT_EQ(m_device->SetViewport({TW - 4, TH - 2, 4, 2, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFF0000, 1.0f, 0), rd9::RESULT_OK);

    const std::vector<uint32_t> texels = ReadTarget(target, TW, TH);
    ASSERT_EQ(texels.size(), TW * TH);
    EXPECT_EQ(texels[0], 0xFF00FF00u);
    EXPECT_EQ(texels[7 * TW + 15], 0xFF00FF00u);
    EXPECT_EQ(texels[7 * TW + 16], 0xFF0000FFu);
    EXPECT_EQ(texels[8 * TW + 0], 0xFF0000FFu);
    EXPECT_EQ(texels[(TH - 1) * TW + TW - 1], 0xFFFF0000u);
    EXPECT_EQ(texels[(TH - 3) * TW + TW - 1], 0xFF0000FFu);
    // The back buffer was left alone.
    std::vector<uint32_t> back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    EXPECT_NE(back[0], 0xFF00FF00u);

    ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(W));
    EXPECT_EQ(viewport[3], static_cast<GLint>(H));
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetTexture(0, texture), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MINFILTER, rd9::TEXF_POINT), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MAGFILTER, rd9::TEXF_POINT), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MIPFILTER, rd9::TEXF_NONE), rd9::RESULT_OK);
    const float w = W - 0.5f, h = H - 0.5f;
    const Textured screen[] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
        {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
        {w, h, 0, 1, 0xFFFFFFFF, 1, 1},
        {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},
    };
    ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE | (1u << rd9::FVF_TEX_SHIFT)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, screen, sizeof(Textured)), rd9::RESULT_OK);
    back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    // The green corner covers a quarter of the width and of the height.
    EXPECT_EQ(back[5 * W + 5], 0xFF00FF00u);
    EXPECT_EQ(back[20 * W + 45], 0xFF00FF00u);
    EXPECT_EQ(back[5 * W + 60], 0xFF0000FFu);
    EXPECT_EQ(back[30 * W + 5], 0xFF0000FFu);
    EXPECT_EQ(back[(H - 1) * W + W - 1], 0xFFFF0000u);
    m_device->SetTexture(0, nullptr);
    target->Release();
    texture->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Depth textures take the depth of a draw into a colour texture, or of a
// draw without colour (the null format); each stays its own depth.
TEST_F(Rd9GlTargetTest, DepthTexturesTakeTheDepthOfTheirTarget) {
    for (const uint32_t format : {rd9::FORMAT_D24X8, rd9::FORMAT_INTZ}) {
        SCOPED_TRACE(format);
        for (const uint32_t colourFormat : {rd9::FORMAT_A8R8G8B8, rd9::FORMAT_NULL}) {
            rd9::ITexture* colour = Make(rd9::USAGE_RENDER_TARGET, colourFormat);
            rd9::ITexture* depth = Make(rd9::USAGE_DEPTH_STENCIL, format);
            ASSERT_TRUE(colour && depth);
            rd9::ISurface* c = nullptr;
            rd9::ISurface* d = nullptr;
            ASSERT_EQ(colour->GetSurfaceLevel(0, &c), rd9::RESULT_OK);
            ASSERT_EQ(depth->GetSurfaceLevel(0, &d), rd9::RESULT_OK);
            ASSERT_EQ(m_device->SetRenderTarget(0, c), rd9::RESULT_OK);
            ASSERT_EQ(m_device->SetDepthStencilSurface(d), rd9::RESULT_OK);
            ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            ASSERT_EQ(m_device->Clear(rd9::CLEAR_ZBUFFER | rd9::CLEAR_STENCIL, 0, 0.25f, 0), rd9::RESULT_OK);
            GLint name = 0;
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            ASSERT_NE(name, 0);
            std::vector<uint32_t> words(TW * TH);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, words.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            EXPECT_NEAR(static_cast<double>(words[0] >> 8) / 0xFFFFFF, 0.25, 1e-3);
            EXPECT_NEAR(static_cast<double>(words.back() >> 8) / 0xFFFFFF, 0.25, 1e-3);
            // A colour target without texels cannot be read back.
            if (colourFormat == rd9::FORMAT_NULL) {
                rd9::ISurface* plain = nullptr;
                ASSERT_EQ(m_device->CreateOffscreenPlainSurface(TW, TH, rd9::FORMAT_NULL, &plain),
                          rd9::RESULT_INVALID_CALL);
            }
            // A colour target smaller than the back buffer can take its depth buffer.
            if (colourFormat != rd9::FORMAT_NULL) {
                ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
                GLint type = 0;
                glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
                EXPECT_EQ(type, GL_RENDERBUFFER);
                EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            }
            ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
            ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
            c->Release();
            d->Release();
            colour->Release();
            depth->Release();
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture released while drawn into gives the back buffer back; what is
// not a target is refused.
TEST_F(Rd9GlTargetTest, ReleasedTargetsGiveTheBackBufferBackAndOthersAreRefused) {
    rd9::ITexture* texture = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8, 16, 16);
    rd9::ISurface* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), rd9::RESULT_OK);
    EXPECT_EQ(m_device->SetRenderTarget(0, target), rd9::RESULT_OK);
    target->Release();
    texture->Release();
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFF0000, 1.0f, 0), rd9::RESULT_OK);
    const std::vector<uint32_t> back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    EXPECT_EQ(back[(H - 1) * W + W - 1], 0xFFFF0000u);

    rd9::ITexture* plain = nullptr;
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 16, 16, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED,
                                      &plain),
              rd9::RESULT_OK);
    rd9::ISurface* surface = nullptr;
    EXPECT_EQ(plain->GetSurfaceLevel(0, &surface), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(surface, nullptr);
    plain->Release();

    rd9::ITexture* colour = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8);
    rd9::ITexture* depth = Make(rd9::USAGE_DEPTH_STENCIL, rd9::FORMAT_D24X8);
    rd9::ISurface* c = nullptr;
    rd9::ISurface* d = nullptr;
    ASSERT_EQ(colour->GetSurfaceLevel(0, &c), rd9::RESULT_OK);
    ASSERT_EQ(depth->GetSurfaceLevel(0, &d), rd9::RESULT_OK);
    EXPECT_EQ(colour->GetSurfaceLevel(1, &surface), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->SetRenderTarget(0, d), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->SetDepthStencilSurface(c), rd9::RESULT_INVALID_CALL);
    // A read-back needs a plain surface of the target's size and format.
    rd9::ISurface* small = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(TW / 2, TH, rd9::FORMAT_A8R8G8B8, &small), rd9::RESULT_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(c, small), rd9::RESULT_INVALID_CALL);
    small->Release();
    c->Release();
    d->Release();
    colour->Release();
    depth->Release();
}

}  // namespace

namespace {

// Copies between textures and the back buffer keep the picture the right
// way up.
TEST_F(Rd9GlTargetTest, CopiesBetweenTexturesAndTheBackBufferKeepTheirRows) {
    rd9::ITexture* a = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8, W, H);
    rd9::ITexture* b = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8, W, H);
    ASSERT_TRUE(a && b);
    rd9::ISurface* sa = nullptr;
    rd9::ISurface* sb = nullptr;
    ASSERT_EQ(a->GetSurfaceLevel(0, &sa), rd9::RESULT_OK);
    ASSERT_EQ(b->GetSurfaceLevel(0, &sb), rd9::RESULT_OK);
    // The back buffer: blue with a green top-left corner.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetViewport({0, 0, 16, 8, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF00FF00, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetViewport({0, 0, W, H, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->StretchRect(m_back, sa), rd9::RESULT_OK);
    ASSERT_EQ(m_device->StretchRect(sa, sb), rd9::RESULT_OK);
    std::vector<uint32_t> texels = ReadTarget(sb, W, H);
    ASSERT_EQ(texels.size(), W * H);
    EXPECT_EQ(texels[0] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(texels[7 * W + 15] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(texels[8 * W] | 0xFF000000u, 0xFF0000FFu);
    EXPECT_EQ(texels[(H - 1) * W] | 0xFF000000u, 0xFF0000FFu);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->StretchRect(sb, m_back), rd9::RESULT_OK);
    const std::vector<uint32_t> back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    EXPECT_EQ(back[0], 0xFF00FF00u);
    EXPECT_EQ(back[(H - 1) * W], 0xFF0000FFu);
    EXPECT_EQ(m_device->StretchRect(m_depth, sa), rd9::RESULT_NOT_AVAILABLE);
    sa->Release();
    sb->Release();
    a->Release();
    b->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
