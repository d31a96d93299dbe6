/*
 * Draws into textures, off-screen surfaces and depth surfaces through an rd9 device running on
 * OpenGL, then compares what is read back with expected values. The fixture opens a device, holds
 * one reference to the back buffer and one to its depth surface, and lends the tests helpers that
 * create textures, set a colour and depth pair, draw a small quad and fetch texels. A typical test
 * sets a target, clears or draws, reads it back with rows from the top, and returns to the back
 * buffer before it samples or releases the texture. The winding test stands outside the fixture
 * because it opens a device twice, under different environment settings.
 */
#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <epoxy/gl.h>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Size of the back buffer. It is not square and differs from TW by TH on both axes, so a swapped
// axis or a viewport left over from the other target shows up in the checks.
constexpr uint32_t W = 200;
constexpr uint32_t H = 100;
// Default size of the textures drawn into.
constexpr uint32_t TW = 64;
constexpr uint32_t TH = 32;

// Memory layout for FVF_XYZRHW with FVF_DIFFUSE: four floats and one packed colour, 20 bytes. The
// position is in pixels, already transformed. Field order must follow the flags, since the draw
// passes raw memory and a stride.
struct Coloured {
    float x, y, z, rhw;
    uint32_t argb;
};
// Same as Coloured with one pair of texture coordinates behind the colour, 28 bytes; the FVF for
// it must also announce one coordinate set.
struct Textured {
    float x, y, z, rhw;
    uint32_t argb;
    float u, v;
};

// googletest builds a new fixture object for each test, so render states, shaders and targets left
// set by one test do not reach the next. TearDown runs before the members are destroyed, so the
// two surfaces go before m_gl does.
class Rd9GlTargetTest : public testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body but still run TearDown.
    void SetUp() override {
        ASSERT_TRUE(m_gl.Open(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        m_device = m_gl.device;
        // Both getters hand over a reference that TearDown gives back.
        ASSERT_EQ(m_device->GetBackBuffer(&m_back), rd9::RESULT_OK);
        ASSERT_EQ(m_device->GetDepthStencilSurface(&m_depth), rd9::RESULT_OK);
    }
    void TearDown() override {
        // Null when SetUp stopped before this surface was fetched.
        if (m_depth)
            m_depth->Release();
        if (m_back)
            m_back->Release();
    }
    // Creates a texture of one level in the default pool. The caller owns the result and should
    // check it for null before use.
    rd9::ITexture* Make(uint32_t usage, uint32_t format, uint32_t w = TW, uint32_t h = TH) {
        rd9::ITexture* texture = nullptr;
        // An ASSERT macro returns without a value, so a function that returns one has to use
        // EXPECT and carry on after a failure.
        EXPECT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, w, h, 1, 1, usage, format, rd9::POOL_DEFAULT, &texture),
                  rd9::RESULT_OK);
        return texture;
    }
    // A target's texels as ARGB words, rows from the top.
    std::vector<uint32_t> ReadTarget(rd9::ISurface* target, uint32_t w, uint32_t h) {
        // The target is copied into a plain surface that can be locked. The copy needs equal size
        // and format, so this helper suits A8R8G8B8 targets whose real size is passed in.
        rd9::ISurface* plain = nullptr;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(w, h, rd9::FORMAT_A8R8G8B8, &plain), rd9::RESULT_OK);
        EXPECT_EQ(m_device->GetRenderTargetData(target, plain), rd9::RESULT_OK);
        rd9::LockedRect locked;
        // If the lock fails the vector stays empty, which is why callers check the size before
        // they index into it.
        if (plain->LockRect(&locked, true) == rd9::RESULT_OK) {
            // Rows are found through the pitch, which may be larger than w * 4, and packed without
            // gaps: texel (x, y) ends up at y * w + x.
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    pixels.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                                       y * locked.pitch)[x]);
            plain->UnlockRect();
        }
        plain->Release();
        return pixels;
    }
    // Level 0 of a colour and a depth texture as the targets, with their
    // surfaces (one reference each).
    void DrawInto(rd9::ITexture* colour, rd9::ITexture* depth, rd9::ISurface** c, rd9::ISurface** d) {
        // The ASSERTs leave only this helper, not the test that called it, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE. On success the caller must release both *c and *d, and
        // should set other targets first unless it means to test a release in use.
        ASSERT_EQ(colour->GetSurfaceLevel(0, c), rd9::RESULT_OK);
        ASSERT_EQ(depth->GetSurfaceLevel(0, d), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetRenderTarget(0, *c), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetDepthStencilSurface(*d), rd9::RESULT_OK);
    }
    // A green quad over pixels (0, 0) to (15, 7), clockwise on the screen so
    // that the default culling keeps it.
    void DrawCorner() {
        // Pixel centres lie on whole coordinates in this convention, so edges at -0.5 and 15.5
        // take in centres 0 to 15, and 7.5 ends the quad after row 7: 16 by 8 pixels with no edge
        // running through a centre.
        const Coloured quad[] = {
            {-0.5f, -0.5f, 0, 1, 0xFF00FF00}, {15.5f, -0.5f, 0, 1, 0xFF00FF00},
            {15.5f, 7.5f, 0, 1, 0xFF00FF00}, {-0.5f, 7.5f, 0, 1, 0xFF00FF00},
        };
        ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE), rd9::RESULT_OK);
        // Four vertices as a fan give two triangles. The FVF set above stays in force after the
        // call.
        ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Coloured)), rd9::RESULT_OK);
    }

    // Owns the GL context and the device; it must outlive the surfaces below.
    rd9test::CGlHarness m_gl;
    // Borrowed from m_gl and not released by the fixture.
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
    // No depth surface, so this part depends on colour alone and the back buffer's depth is not
    // touched.
    ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), rd9::RESULT_OK);
    // Setting the target sets the viewport to all of it; beyond it is refused.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(TW));
    EXPECT_EQ(viewport[3], static_cast<GLint>(TH));
    // One row too many, 33 against 32. The refusal has to leave the full viewport in force,
    // because the blue clear that follows is expected far outside the green corner.
    EXPECT_EQ(m_device->SetViewport({0, 0, TW, TH + 1, 0.0f, 1.0f}), rd9::RESULT_INVALID_CALL);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    DrawCorner();
    // A clear of a viewport in the bottom right lands there.
    ASSERT_EQ(m_device->SetViewport({TW - 4, TH - 2, 4, 2, 0.0f, 1.0f}), rd9::RESULT_OK);
    // Clears are confined to the viewport: this one paints columns 60 to 63 of rows 30 and 31.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFF0000, 1.0f, 0), rd9::RESULT_OK);

    const std::vector<uint32_t> texels = ReadTarget(target, TW, TH);
    ASSERT_EQ(texels.size(), TW * TH);
    // Index is row * 64 + column. 7 * 64 + 15 is the last green texel, the next one to the right
    // and the first of row 8 are still blue. The red block ends at row 31, column 63, while row 29
    // in the same column is blue. A picture turned over would put the green in the last rows.
    EXPECT_EQ(texels[0], 0xFF00FF00u);
    EXPECT_EQ(texels[7 * TW + 15], 0xFF00FF00u);
    EXPECT_EQ(texels[7 * TW + 16], 0xFF0000FFu);
    EXPECT_EQ(texels[8 * TW + 0], 0xFF0000FFu);
    EXPECT_EQ(texels[(TH - 1) * TW + TW - 1], 0xFFFF0000u);
    EXPECT_EQ(texels[(TH - 3) * TW + TW - 1], 0xFF0000FFu);
    // The back buffer was left alone.
    std::vector<uint32_t> back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    // This test has not cleared the back buffer yet, so its content is unknown; the check only
    // rules out that the green quad landed there.
    EXPECT_NE(back[0], 0xFF00FF00u);

    // The texture has to leave the framebuffer before it is sampled: reading a texture while
    // drawing into it is undefined in OpenGL.
    ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
    // Setting the target again must also replace the small 4 by 2 viewport with the full 200 by
    // 100.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(W));
    EXPECT_EQ(viewport[3], static_cast<GLint>(H));
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetTexture(0, texture), rd9::RESULT_OK);
    // Point filtering gives each back buffer pixel exactly one texel. Linear filtering would mix
    // colours along the borders, and the exact comparisons below could fail. There is one level,
    // so no mip filter.
    ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MINFILTER, rd9::TEXF_POINT), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MAGFILTER, rd9::TEXF_POINT), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetSamplerState(0, rd9::SAMPLER_MIPFILTER, rd9::TEXF_NONE), rd9::RESULT_OK);
    // 199.5 and 99.5: with the -0.5 at the other side the quad covers the whole back buffer. Its
    // diffuse colour is white, so multiplying by it leaves a texel as it is.
    const float w = W - 0.5f, h = H - 0.5f;
    const Textured screen[] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
        {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
        {w, h, 0, 1, 0xFFFFFFFF, 1, 1},
        {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},
    };
    // The shifted 1 is the number of texture coordinate sets and matches the u, v pair in
    // Textured.
    ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE | (1u << rd9::FVF_TEX_SHIFT)), rd9::RESULT_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, screen, sizeof(Textured)), rd9::RESULT_OK);
    back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    // The green corner covers a quarter of the width and of the height.
    EXPECT_EQ(back[5 * W + 5], 0xFF00FF00u);
    // 16 of 64 columns become 50 of 200, and 8 of 32 rows become 25 of 100. So column 45, row 20
    // is inside the corner, column 60 lies right of it and row 30 below it. The last pixel maps to
    // u = 199.5 / 200, texel 63, in the red block.
    EXPECT_EQ(back[20 * W + 45], 0xFF00FF00u);
    EXPECT_EQ(back[5 * W + 60], 0xFF0000FFu);
    EXPECT_EQ(back[30 * W + 5], 0xFF0000FFu);
    EXPECT_EQ(back[(H - 1) * W + W - 1], 0xFFFF0000u);
    // Unbound before the release, so that the sampler is not left with a texture this test has
    // finished with.
    m_device->SetTexture(0, nullptr);
    target->Release();
    texture->Release();
    // OpenGL keeps an error flag until it is read, so one check at the end also catches errors
    // raised by earlier calls in the test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Depth textures take the depth of a draw into a colour texture, or of a
// draw without colour (the null format); each stays its own depth.
TEST_F(Rd9GlTargetTest, DepthTexturesTakeTheDepthOfTheirTarget) {
    // Two depth formats times two colour formats: four rounds, each with new textures.
    for (const uint32_t format : {rd9::FORMAT_D24X8, rd9::FORMAT_INTZ}) {
        SCOPED_TRACE(format);
        for (const uint32_t colourFormat : {rd9::FORMAT_A8R8G8B8, rd9::FORMAT_NULL}) {
            rd9::ITexture* colour = Make(rd9::USAGE_RENDER_TARGET, colourFormat);
            rd9::ITexture* depth = Make(rd9::USAGE_DEPTH_STENCIL, format);
            ASSERT_TRUE(colour && depth);
            rd9::ISurface* c = nullptr;
            rd9::ISurface* d = nullptr;
            ASSERT_NO_FATAL_FAILURE(DrawInto(colour, depth, &c, &d));
            // Has to hold for the null format too, where the colour side has no texels to offer.
            ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            // The colour argument is unused because CLEAR_TARGET is not among the flags.
            ASSERT_EQ(m_device->Clear(rd9::CLEAR_ZBUFFER | rd9::CLEAR_STENCIL, 0, 0.25f, 0), rd9::RESULT_OK);
            // The GL texture behind the depth surface is looked up through the framebuffer, which
            // relies on the device leaving its own framebuffer bound after the clear. The name
            // stays 0 if the query finds no such attachment.
            GLint name = 0;
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            ASSERT_NE(name, 0);
            std::vector<uint32_t> words(TW * TH);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
            // Each word holds 24 bits of depth above 8 bits of stencil, hence the shift by 8
            // below. A depth of 0.25 comes out near 0x400000 of 0xFFFFFF.
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, words.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            EXPECT_NEAR(static_cast<double>(words[0] >> 8) / 0xFFFFFF, 0.25, 1e-3);
            // First and last word are opposite corners, so a clear that reached only part of the
            // texture would be noticed.
            EXPECT_NEAR(static_cast<double>(words.back() >> 8) / 0xFFFFFF, 0.25, 1e-3);
            // A colour target without texels cannot be read back.
            if (colourFormat == rd9::FORMAT_NULL) {
                rd9::ISurface* plain = nullptr;
                // A read-back needs a plain surface of the target's own format, and one of the
                // null format cannot even be created.
                ASSERT_EQ(m_device->CreateOffscreenPlainSurface(TW, TH, rd9::FORMAT_NULL, &plain),
                          rd9::RESULT_INVALID_CALL);
            }
            // A colour target smaller than the back buffer can take its depth buffer.
            if (colourFormat != rd9::FORMAT_NULL) {
                // The colour texture is 64 by 32 and this depth buffer 200 by 100. OpenGL 3
                // accepts attachments of different sizes in one framebuffer.
                ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
                GLint type = 0;
                glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
                // The depth texture would report GL_TEXTURE, so a renderbuffer here proves that
                // the attachment really changed.
                EXPECT_EQ(type, GL_RENDERBUFFER);
                EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            }
            // Both targets go back before the releases, so the textures are no longer in use and
            // the next round starts from the back buffer.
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
    // These two calls drop the test's only references while the texture is still the current
    // target.
    target->Release();
    texture->Release();
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFF0000, 1.0f, 0), rd9::RESULT_OK);
    const std::vector<uint32_t> back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    // Pixel (199, 99) lies far outside 16 by 16, so this also shows that the viewport grew back to
    // the whole back buffer.
    EXPECT_EQ(back[(H - 1) * W + W - 1], 0xFFFF0000u);

    rd9::ITexture* plain = nullptr;
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 16, 16, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED,
                                      &plain),
              rd9::RESULT_OK);
    rd9::ISurface* surface = nullptr;
    // A managed texture without the render target usage gives out no surface, and the out pointer
    // must stay null.
    EXPECT_EQ(plain->GetSurfaceLevel(0, &surface), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(surface, nullptr);
    plain->Release();

    rd9::ITexture* colour = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8);
    rd9::ITexture* depth = Make(rd9::USAGE_DEPTH_STENCIL, rd9::FORMAT_D24X8);
    rd9::ISurface* c = nullptr;
    rd9::ISurface* d = nullptr;
    ASSERT_EQ(colour->GetSurfaceLevel(0, &c), rd9::RESULT_OK);
    ASSERT_EQ(depth->GetSurfaceLevel(0, &d), rd9::RESULT_OK);
    // The texture was made with one level, so level 0 is the only valid index.
    EXPECT_EQ(colour->GetSurfaceLevel(1, &surface), rd9::RESULT_INVALID_CALL);
    // Each surface is offered to the other's slot: depth as colour, then colour as depth. Neither
    // may be accepted.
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
    // Same size as the back buffer, so the copies below move every row without scaling.
    rd9::ITexture* a = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8, W, H);
    rd9::ITexture* b = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8, W, H);
    ASSERT_TRUE(a && b);
    rd9::ISurface* sa = nullptr;
    rd9::ISurface* sb = nullptr;
    ASSERT_EQ(a->GetSurfaceLevel(0, &sa), rd9::RESULT_OK);
    ASSERT_EQ(b->GetSurfaceLevel(0, &sb), rd9::RESULT_OK);
    // The back buffer: blue with a green top-left corner.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    // The viewport limits the next clear, which makes the green corner of 16 by 8 pixels without a
    // draw.
    ASSERT_EQ(m_device->SetViewport({0, 0, 16, 8, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF00FF00, 1.0f, 0), rd9::RESULT_OK);
    // Needed for the black clear further down, which would otherwise reach only the corner.
    ASSERT_EQ(m_device->SetViewport({0, 0, W, H, 0.0f, 1.0f}), rd9::RESULT_OK);
    // The picture travels from the back buffer to sa, on to sb, and later from sb to the back
    // buffer. Reading sb checks the first two copies, ReadBack the third.
    ASSERT_EQ(m_device->StretchRect(m_back, sa), rd9::RESULT_OK);
    ASSERT_EQ(m_device->StretchRect(sa, sb), rd9::RESULT_OK);
    std::vector<uint32_t> texels = ReadTarget(sb, W, H);
    ASSERT_EQ(texels.size(), W * H);
    // The alpha byte is forced to FF on this side, so only red, green and blue count for what came
    // from the back buffer.
    EXPECT_EQ(texels[0] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(texels[7 * W + 15] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(texels[8 * W] | 0xFF000000u, 0xFF0000FFu);
    EXPECT_EQ(texels[(H - 1) * W] | 0xFF000000u, 0xFF0000FFu);
    // Wipes the original picture, so whatever is found afterwards must have come from sb.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->StretchRect(sb, m_back), rd9::RESULT_OK);
    const std::vector<uint32_t> back = m_gl.ReadBack(true);
    ASSERT_EQ(back.size(), W * H);
    EXPECT_EQ(back[0], 0xFF00FF00u);
    EXPECT_EQ(back[(H - 1) * W], 0xFF0000FFu);
    // Copying depth into colour is reported as not available, not as an invalid call.
    EXPECT_EQ(m_device->StretchRect(m_depth, sa), rd9::RESULT_NOT_AVAILABLE);
    sa->Release();
    sb->Release();
    a->Release();
    b->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// A system-memory texture of one level of that format (a staging copy).
rd9::ITexture* MakeStaging(rd9::IDevice* device, uint32_t format, uint32_t w, uint32_t h) {
    // Usage is 0, yet a level of a texture in this pool can be fetched as a surface, unlike the
    // managed texture tested above.
    rd9::ITexture* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(rd9::TEXTURE_2D, w, h, 1, 1, 0, format, rd9::POOL_SYSTEM_MEMORY, &texture),
              rd9::RESULT_OK);
    return texture;
}

// Reads a target into a staging texture's level and hands its rows over.
template <typename Check>
void ReadStaging(rd9::IDevice* device, rd9::ISurface* target, uint32_t format, uint32_t w, uint32_t h,
                 Check check) {
    // Copies the target into level 0, locks it and calls check with the first byte and the pitch.
    // The pointer is valid only during that call, as the level is unlocked right after. If an
    // ASSERT fails on the way, check is not run, but the test is still marked as failed.
    rd9::ITexture* staging = MakeStaging(device, format, w, h);
    ASSERT_NE(staging, nullptr);
    rd9::ISurface* level = nullptr;
    ASSERT_EQ(staging->GetSurfaceLevel(0, &level), rd9::RESULT_OK);
    ASSERT_EQ(device->GetRenderTargetData(target, level), rd9::RESULT_OK);
    rd9::LockedRect locked;
    ASSERT_EQ(level->LockRect(&locked, true), rd9::RESULT_OK);
    // Rows must be tight. Three R5G6B5 pixels take 6 bytes, while OpenGL's default pack alignment
    // of 4 would pad them to 8.
    EXPECT_EQ(static_cast<uint32_t>(locked.pitch), rd9::TextureRowBytes(format, w));
    check(static_cast<const uint8_t*>(locked.bits), static_cast<uint32_t>(locked.pitch));
    level->UnlockRect();
    level->Release();
    staging->Release();
}

// Staging textures take colour targets (rows of any byte length) and
// depth textures, and are never sampled.
TEST_F(Rd9GlTargetTest, StagingTexturesTakeColourAndDepthReadBacks) {
    // Three pixels of 16 bits: rows of 6 bytes.
    for (const auto& [format, w, colour, packed] :
         {std::tuple{rd9::FORMAT_A8R8G8B8, TW, 0xFF112233u, 0xFF112233u},
          std::tuple{rd9::FORMAT_R5G6B5, 3u, 0xFFFF0000u, 0xF800u}}) {
        SCOPED_TRACE(format);
        rd9::ITexture* texture = Make(rd9::USAGE_RENDER_TARGET, format, w, TH);
        ASSERT_NE(texture, nullptr);
        rd9::ISurface* target = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &target), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetRenderTarget(0, target), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), rd9::RESULT_OK);
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0), rd9::RESULT_OK);
        // Only the last row takes the test colour; the rest stays black. A read-back with its rows
        // turned over would swap the two values checked below.
        ASSERT_EQ(m_device->SetViewport({0, TH - 1, w, 1, 0.0f, 1.0f}), rd9::RESULT_OK);
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, colour, 1.0f, 0), rd9::RESULT_OK);
        ReadStaging(m_device, target, format, w, TH, [&](const uint8_t* bits, uint32_t pitch) {
            const uint32_t bytes = rd9::FormatBits(format) / 8;
            // Zeroed first because a 16-bit format fills just two of the four bytes.
            uint32_t first = 0, last = 0;
            memcpy(&first, bits, bytes);
            // Last pixel of the last row. For R5G6B5 that is 31 * 6 + 2 * 2 = 190, the final two
            // bytes of 192; for A8R8G8B8 it is 31 * 256 + 63 * 4 = 8188 of 8192.
            memcpy(&last, bits + (TH - 1) * pitch + (w - 1) * bytes, bytes);
            // R5G6B5 has no alpha bits, so opaque black is 0 there. Full red fills the top five
            // bits, which gives 0xF800.
            EXPECT_EQ(first, format == rd9::FORMAT_R5G6B5 ? 0u : 0xFF000000u);
            EXPECT_EQ(last, packed);
        });
        ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
        target->Release();
        texture->Release();
    }

    // One colour texture serves both depth formats and the refusals at the end, so it is released
    // last.
    rd9::ITexture* colour = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8);
    for (const uint32_t format : {rd9::FORMAT_INTZ, rd9::FORMAT_DF16}) {
        SCOPED_TRACE(format);
        rd9::ITexture* depth = Make(rd9::USAGE_DEPTH_STENCIL, format);
        ASSERT_TRUE(colour && depth);
        rd9::ISurface* c = nullptr;
        rd9::ISurface* d = nullptr;
        ASSERT_NO_FATAL_FAILURE(DrawInto(colour, depth, &c, &d));
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_ZBUFFER, 0, 0.5f, 0), rd9::RESULT_OK);
        ReadStaging(m_device, d, format, TW, TH, [&](const uint8_t* bits, uint32_t pitch) {
            // Offsets of the first and the last 16-bit word. DF16 has a pitch of 128, which gives
            // 31 * 128 + 126 = 4094. INTZ has 256, which gives 8190, and the mask below rounds
            // that down to 8188, where the last 32-bit word starts.
            for (const uint32_t at : {0u, (TH - 1) * pitch + pitch - 2}) {
                if (format == rd9::FORMAT_DF16) {
                    uint16_t word;
                    memcpy(&word, bits + at, 2);
                    EXPECT_NEAR(word / 65535.0, 0.5, 1e-3);
                } else {
                    uint32_t word;
                    memcpy(&word, bits + (at & ~3u), 4);
                    // Depth sits in the upper 24 bits. The low byte is dropped, which matters here
                    // because the clear did not include stencil.
                    EXPECT_NEAR((word >> 8) / double(0xFFFFFF), 0.5, 1e-3);
                }
            }
        });
        ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
        ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
        c->Release();
        d->Release();
        depth->Release();
    }

    // Another size, a sampler, or a target in system memory are refused.
    rd9::ISurface* c = nullptr;
    ASSERT_EQ(colour->GetSurfaceLevel(0, &c), rd9::RESULT_OK);
    // Half the height, 16 rows against 32, so the read-back must be refused.
    rd9::ITexture* small = MakeStaging(m_device, rd9::FORMAT_A8R8G8B8, TW, TH / 2);
    rd9::ISurface* level = nullptr;
    ASSERT_EQ(small->GetSurfaceLevel(0, &level), rd9::RESULT_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(c, level), rd9::RESULT_INVALID_CALL);
    // A staging texture can be neither sampled nor drawn into, and asking for the render target
    // usage in system memory already fails at creation.
    EXPECT_EQ(m_device->SetTexture(0, small), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->SetRenderTarget(0, level), rd9::RESULT_INVALID_CALL);
    rd9::ITexture* refused = nullptr;
    EXPECT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, TW, TH, 1, 1, rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8,
                                      rd9::POOL_SYSTEM_MEMORY, &refused),
              rd9::RESULT_INVALID_CALL);
    level->Release();
    small->Release();
    c->Release();
    colour->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A pixel shader writing two colours draws into two targets at once, and
// clears reach both; a second target of another size is left out.
TEST_F(Rd9GlTargetTest, TwoColourTargetsTakeOneDraw) {
    rd9::ITexture* a = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8);
    rd9::ITexture* b = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8);
    // Same height but half the width, for the size check on the second slot.
    rd9::ITexture* other = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8, TW / 2, TH);
    ASSERT_TRUE(a && b && other);
    rd9::ISurface* sa = nullptr;
    rd9::ISurface* sb = nullptr;
    rd9::ISurface* so = nullptr;
    ASSERT_EQ(a->GetSurfaceLevel(0, &sa), rd9::RESULT_OK);
    ASSERT_EQ(b->GetSurfaceLevel(0, &sb), rd9::RESULT_OK);
    ASSERT_EQ(other->GetSurfaceLevel(0, &so), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, sa), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderTarget(1, sb), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), rd9::RESULT_OK);
    // One clear has to fill both targets; the untouched right halves prove it later.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);

    std::vector<uint32_t> vs, ps;
    std::string error;
    ASSERT_TRUE(rd9::ShaderAssemble("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n", &vs, &error)) << error;
    // Each output copies one constant, so the two targets receive different colours from the same
    // draw.
    ASSERT_TRUE(rd9::ShaderAssemble("ps_3_0\nmov oC0, c0\nmov oC1, c1\n", &ps, &error)) << error;
    rd9::IVertexShader* vertex = nullptr;
    rd9::IPixelShader* pixel = nullptr;
    // The size passed is the number of 32-bit tokens, not of bytes.
    ASSERT_EQ(m_device->CreateVertexShader(vs.data(), static_cast<uint32_t>(vs.size()), &vertex), rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &pixel), rd9::RESULT_OK);
    // Three floats per vertex; the missing w is filled in as 1, so the positions are clip
    // coordinates as they stand.
    const rd9::VertexElement elements[] = {{0, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_POSITION, 0},
                                           rd9::DECL_END};
    rd9::IVertexDeclaration* decl = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &decl), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(decl), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetVertexShader(vertex), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetPixelShader(pixel), rd9::RESULT_OK);
    // Two registers of four floats: c0 is red and c1 is green.
    const float colours[8] = {1, 0, 0, 1, 0, 1, 0, 1};
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, colours, 2), rd9::RESULT_OK);
    // The quad below runs counter-clockwise in clip space, which the default culling would drop.
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0), rd9::RESULT_OK);
    // The left half of the target.
    const float left[] = {-1, -1, 0.5f, 0, -1, 0.5f, 0, 1, 0.5f, -1, 1, 0.5f};
    // The stride is 12 bytes, three floats, as in the declaration.
    ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, left, 12), rd9::RESULT_OK);
    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);
    m_device->SetVertexDeclaration(nullptr);

    const std::vector<uint32_t> ta = ReadTarget(sa, TW, TH), tb = ReadTarget(sb, TW, TH);
    ASSERT_EQ(ta.size(), TW * TH);
    ASSERT_EQ(tb.size(), TW * TH);
    // Row 16, column 2 lies in the drawn half, columns 0 to 31. Column 62 lies outside it and
    // keeps the blue of the clear in both targets.
    EXPECT_EQ(ta[TH / 2 * TW + 2], 0xFFFF0000u);
    EXPECT_EQ(tb[TH / 2 * TW + 2], 0xFF00FF00u);
    EXPECT_EQ(ta[TH / 2 * TW + TW - 2], 0xFF0000FFu);
    EXPECT_EQ(tb[TH / 2 * TW + TW - 2], 0xFF0000FFu);

    EXPECT_EQ(m_device->SetRenderTarget(1, so), rd9::RESULT_INVALID_CALL);
    // With slot 1 empty again, the white clear may reach only the first target, so sb must still
    // be blue.
    ASSERT_EQ(m_device->SetRenderTarget(1, nullptr), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), rd9::RESULT_OK);
    EXPECT_EQ(ReadTarget(sb, TW, TH)[TW - 2], 0xFF0000FFu);
    // Valid slots end at MAX_RENDER_TARGETS - 1.
    EXPECT_EQ(m_device->SetRenderTarget(rd9::MAX_RENDER_TARGETS, sb), rd9::RESULT_INVALID_CALL);
    ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
    decl->Release();
    vertex->Release();
    pixel->Release();
    sa->Release();
    sb->Release();
    so->Release();
    a->Release();
    b->Release();
    other->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A multisampled surface takes clears and draws, is read back resolved and
// resolves into a texture by a copy.
TEST_F(Rd9GlTargetTest, AMultisampledSurfaceResolvesIntoATexture) {
    rd9::ISurface* surface = nullptr;
    ASSERT_EQ(m_device->CreateRenderTarget(TW, TH, rd9::FORMAT_A8R8G8B8, 4, 0, &surface), rd9::RESULT_OK);
    rd9::ISurface* refused = nullptr;
    // DXT1 stores compressed blocks and cannot be drawn into. The refusal must leave the out
    // pointer null.
    EXPECT_EQ(m_device->CreateRenderTarget(TW, TH, rd9::FORMAT_DXT1, 4, 0, &refused), rd9::RESULT_NOT_AVAILABLE);
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), rd9::RESULT_OK);
    // The back buffer's depth surface is still set at this point. OpenGL wants the same number of
    // samples in all attachments, so a complete framebuffer shows that the device copes with the
    // pair.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0), rd9::RESULT_OK);
    DrawCorner();
    const std::vector<uint32_t> read = ReadTarget(surface, TW, TH);
    ASSERT_EQ(read.size(), TW * TH);
    // (2, 2) lies well inside the quad, where the samples of a pixel agree and resolving them
    // gives the exact colour.
    EXPECT_EQ(read[2 * TW + 2], 0xFF00FF00u);
    EXPECT_EQ(read[(TH - 1) * TW + TW - 1], 0xFF0000FFu);

    rd9::ITexture* texture = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8);
    rd9::ISurface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), rd9::RESULT_OK);
    // Source and destination have the same size, so this copy only turns several samples per pixel
    // into one.
    ASSERT_EQ(m_device->StretchRect(surface, level), rd9::RESULT_OK);
    const std::vector<uint32_t> resolved = ReadTarget(level, TW, TH);
    ASSERT_EQ(resolved.size(), TW * TH);
    EXPECT_EQ(resolved[2 * TW + 2], 0xFF00FF00u);
    EXPECT_EQ(resolved[20 * TW + 40], 0xFF0000FFu);
    // Released while drawn into, it gives the back buffer back.
    surface->Release();
    // The surface lost its only reference just above while it was the target, so this clear must
    // land in the back buffer.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFF0000, 1.0f, 0), rd9::RESULT_OK);
    EXPECT_EQ(m_gl.ReadBack(true)[0], 0xFFFF0000u);
    level->Release();
    texture->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// A shadow-map depth texture on a pixel sampler compares instead of
// reading depth: texld compares z, texldp z / w, a pass where the
// reference is nearer or equal. Other depth formats read depth as before.
TEST_F(Rd9GlTargetTest, ShadowMapsOnPixelSamplersCompareDepth) {
    rd9::ITexture* map = Make(rd9::USAGE_DEPTH_STENCIL, rd9::FORMAT_D24X8);
    // Lets the depth be written without any colour storage.
    rd9::ITexture* null = Make(rd9::USAGE_RENDER_TARGET, rd9::FORMAT_NULL);
    ASSERT_TRUE(map && null);
    rd9::ISurface* c = nullptr;
    rd9::ISurface* d = nullptr;
    ASSERT_NO_FATAL_FAILURE(DrawInto(null, map, &c, &d));
    // Depth 1 in the right half of the map, 0.25 in the left.
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_ZBUFFER, 0, 1.0f, 0), rd9::RESULT_OK);
    // Limits the second clear to columns 0 to 31; the right half keeps depth 1.
    ASSERT_EQ(m_device->SetViewport({0, 0, TW / 2, TH, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_ZBUFFER, 0, 0.25f, 0), rd9::RESULT_OK);
    // The map must stop being the depth target before it is sampled. Setting the back buffer also
    // replaces the viewport that covered half of the map.
    ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
    c->Release();
    d->Release();

    std::vector<uint32_t> vsTokens, plainTokens, projectedTokens;
    std::string error;
    ASSERT_TRUE(rd9::ShaderAssemble("vs_3_0\ndcl_position v0\ndcl_texcoord v1\ndcl_position o0\ndcl_texcoord o1\n"
                                    "mov o0, v0\nmov o1, v1\n",
                                    &vsTokens, &error))
        << error;
    // Writing r0.x to all four channels turns a pass into opaque white and a failure into zero in
    // each channel.
    ASSERT_TRUE(rd9::ShaderAssemble("ps_3_0\ndcl_texcoord v0\ndcl_2d s0\ntexld r0, v0, s0\nmov oC0, r0.xxxx\n",
                                    &plainTokens, &error))
        << error;
    ASSERT_TRUE(rd9::ShaderAssemble("ps_3_0\ndcl_texcoord v0\ndcl_2d s0\ntexldp r0, v0, s0\nmov oC0, r0.xxxx\n",
                                    &projectedTokens, &error))
        << error;
    rd9::IVertexShader* vs = nullptr;
    rd9::IPixelShader* plain = nullptr;
    rd9::IPixelShader* projected = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(vsTokens.data(), static_cast<uint32_t>(vsTokens.size()), &vs),
              rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreatePixelShader(plainTokens.data(), static_cast<uint32_t>(plainTokens.size()), &plain),
              rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreatePixelShader(projectedTokens.data(), static_cast<uint32_t>(projectedTokens.size()),
                                          &projected),
              rd9::RESULT_OK);
    // The offsets follow Vertex below: position at byte 0, texture coordinates at byte 16, 32
    // bytes in all.
    const rd9::VertexElement elements[] = {
        {0, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_POSITION, 0},
        {0, 16, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_TEXCOORD, 0},
        rd9::DECL_END,
    };
    rd9::IVertexDeclaration* decl = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &decl), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(decl), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetVertexShader(vs), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0), rd9::RESULT_OK);

    struct Vertex {
        float x, y, z, w, u, v, r, q;
    };
    // The map over the whole back buffer, its reference r, divided by q
    // where projected.
    auto draw = [&](rd9::IPixelShader* ps, float r, float q) {
        // u and v are scaled by q because texldp divides them by it as well: with q = 2 the far
        // corner (2, 2) becomes (1, 1) again. With q = 1 the same quad serves texld.
        const Vertex quad[] = {{-1, 1, 0, 1, 0, 0, r, q},
                               {1, 1, 0, 1, q, 0, r, q},
                               {1, -1, 0, 1, q, q, r, q},
                               {-1, -1, 0, 1, 0, q, r, q}};
        EXPECT_EQ(m_device->SetPixelShader(ps), rd9::RESULT_OK);
        // Blue is neither a pass nor a failure, so a draw that covered nothing cannot be taken for
        // a result.
        EXPECT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
        EXPECT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Vertex)), rd9::RESULT_OK);
        return m_gl.ReadBack(true);
    };
    ASSERT_EQ(m_device->SetTexture(0, map), rd9::RESULT_OK);
    // Stored depth is 0.25 left and 1 right. A reference of 0.5 is farther than 0.25 and fails
    // left, but passes right; 0.1 passes on both sides. Projected, 1 / 2 = 0.5 acts like the first
    // row. In the last, 0.4 / 2 = 0.2 passes left, whereas an undivided 0.4 would fail, so that
    // row proves the division.
    const struct {
        bool projected;
        float reference, q;
        uint32_t left, right;
    } cases[] = {
        {false, 0.5f, 1.0f, 0xFF000000u, 0xFFFFFFFFu},
        {false, 0.1f, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {true, 1.0f, 2.0f, 0xFF000000u, 0xFFFFFFFFu},
        {true, 0.4f, 2.0f, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "projected " << k.projected << " reference " << k.reference);
        const std::vector<uint32_t> back = draw(k.projected ? projected : plain, k.reference, k.q);
        ASSERT_EQ(back.size(), W * H);
        // Columns 50 and 150 of row 50 are the middles of the two halves, far from the border
        // where the depth changes.
        EXPECT_EQ(back[(H / 2) * W + W / 4], k.left);
        EXPECT_EQ(back[(H / 2) * W + 3 * W / 4], k.right);
    }
    // A raw depth texture is read as depth.
    rd9::ITexture* raw = Make(rd9::USAGE_DEPTH_STENCIL, rd9::FORMAT_INTZ);
    ASSERT_NE(raw, nullptr);
    // c and d were released above and are filled again here with new references.
    ASSERT_NO_FATAL_FAILURE(DrawInto(null, raw, &c, &d));
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_ZBUFFER, 0, 0.25f, 0), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
    c->Release();
    d->Release();
    ASSERT_EQ(m_device->SetTexture(0, raw), rd9::RESULT_OK);
    const std::vector<uint32_t> back = draw(plain, 0.5f, 1.0f);
    ASSERT_EQ(back.size(), W * H);
    // 0.25 * 255 is about 64. A comparison would give 0 or 255, and the cleared background has 255
    // in this byte, so neither fits within the tolerance.
    EXPECT_NEAR(static_cast<double>(back[(H / 2) * W + W / 4] & 0xFF), 0.25 * 255, 2.0);

    m_device->SetTexture(0, nullptr);
    m_device->SetPixelShader(nullptr);
    m_device->SetVertexShader(nullptr);
    m_device->SetVertexDeclaration(nullptr);
    decl->Release();
    vs->Release();
    plain->Release();
    projected->Release();
    raw->Release();
    null->Release();
    map->Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// Drawing into a texture keeps the device's picture and winding with clip
// control and without it (the picture then turned over in the vertex
// stage, its winding with it): a clockwise quad is kept and lands in the
// first rows, a counter-clockwise one is culled, for the built-in vertex
// stage and a translated shader alike.
TEST(Rd9GlTargetWinding, TexturesDrawnIntoKeepPictureAndWindingWithAndWithoutClipControl) {
    for (const bool clipControl : {true, false}) {
        SCOPED_TRACE(clipControl ? "clip control" : "turned over in the vertex stage");
        if (!clipControl)
            setenv("RD9_GL_NO_CLIP_CONTROL", "1", 1);
        // A new harness for each round, since the variable is set only while it opens. It is
        // destroyed at the end of the loop body, after the releases.
        rd9test::CGlHarness gl;
        const bool open = gl.Open(W, H);
        // Removed before the result of Open is checked, so that a failed round does not leave the
        // variable set for later tests in the process.
        unsetenv("RD9_GL_NO_CLIP_CONTROL");
        ASSERT_TRUE(open) << "no OpenGL 3.3 through SDL's video driver";
        rd9::IDevice* device = gl.device;
        rd9::ITexture* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(rd9::TEXTURE_2D, TW, TH, 1, 1, rd9::USAGE_RENDER_TARGET,
                                        rd9::FORMAT_A8R8G8B8, rd9::POOL_DEFAULT, &texture),
                  rd9::RESULT_OK);
        rd9::ISurface* target = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &target), rd9::RESULT_OK);
        ASSERT_EQ(device->SetRenderTarget(0, target), rd9::RESULT_OK);
        ASSERT_EQ(device->SetDepthStencilSurface(nullptr), rd9::RESULT_OK);
        ASSERT_EQ(device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
        ASSERT_EQ(device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE), rd9::RESULT_OK);
        // Clockwise on the screen over pixels (0, 0) to (15, 7); the same
        // quad counter-clockwise over (32, 0) to (47, 7).
        const Coloured kept[] = {{-0.5f, -0.5f, 0, 1, 0xFF00FF00}, {15.5f, -0.5f, 0, 1, 0xFF00FF00},
                                 {15.5f, 7.5f, 0, 1, 0xFF00FF00}, {-0.5f, 7.5f, 0, 1, 0xFF00FF00}};
        // Goes down the left side first, which reverses the winding. It is red, so it would be
        // seen at (40, 4) if it were not culled.
        const Coloured culled[] = {{31.5f, -0.5f, 0, 1, 0xFFFF0000}, {31.5f, 7.5f, 0, 1, 0xFFFF0000},
                                   {47.5f, 7.5f, 0, 1, 0xFFFF0000}, {47.5f, -0.5f, 0, 1, 0xFFFF0000}};
        ASSERT_EQ(device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, kept, sizeof(Coloured)), rd9::RESULT_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, culled, sizeof(Coloured)), rd9::RESULT_OK);

        // A translated pair: the right half of the bottom row band, white,
        // clockwise in clip space (y up).
        std::vector<uint32_t> vsTokens, psTokens;
        std::string error;
        ASSERT_TRUE(rd9::ShaderAssemble("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n", &vsTokens, &error))
            << error;
        // The constant is defined inside the shader, so no constant has to be set on the device.
        ASSERT_TRUE(rd9::ShaderAssemble("ps_3_0\ndef c0, 1, 1, 1, 1\nmov oC0, c0\n", &psTokens, &error)) << error;
        rd9::IVertexShader* vs = nullptr;
        rd9::IPixelShader* ps = nullptr;
        ASSERT_EQ(device->CreateVertexShader(vsTokens.data(), static_cast<uint32_t>(vsTokens.size()), &vs),
                  rd9::RESULT_OK);
        ASSERT_EQ(device->CreatePixelShader(psTokens.data(), static_cast<uint32_t>(psTokens.size()), &ps),
                  rd9::RESULT_OK);
        const rd9::VertexElement elements[] = {{0, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_POSITION, 0},
                                               rd9::DECL_END};
        rd9::IVertexDeclaration* decl = nullptr;
        ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), rd9::RESULT_OK);
        device->SetVertexDeclaration(decl);
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        // y from -0.5 to -1 is the lowest quarter of clip space, rows 24 to 31 of 32; x from 0 to
        // 1 is columns 32 to 63. The order goes right and then down, clockwise with y up.
        const float clockwise[4][4] = {{0, -0.5f, 0, 1}, {1, -0.5f, 0, 1}, {1, -1, 0, 1}, {0, -1, 0, 1}};
        // Same rows in the left half, going down and then right, so it must be culled.
        const float counter[4][4] = {{-1, -0.5f, 0, 1}, {-1, -1, 0, 1}, {0, -1, 0, 1}, {0, -0.5f, 0, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, clockwise, sizeof(clockwise[0])),
                  rd9::RESULT_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, counter, sizeof(counter[0])),
                  rd9::RESULT_OK);

        rd9::ISurface* plain = nullptr;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(TW, TH, rd9::FORMAT_A8R8G8B8, &plain), rd9::RESULT_OK);
        ASSERT_EQ(device->GetRenderTargetData(target, plain), rd9::RESULT_OK);
        rd9::LockedRect locked;
        ASSERT_EQ(plain->LockRect(&locked, true), rd9::RESULT_OK);
        // Reads through locked.bits, so it may be called only until UnlockRect below. Alpha is
        // forced to FF and does not take part in the comparison.
        auto at = [&](uint32_t x, uint32_t y) {
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch)[x] |
                   0xFF000000u;
        };
        EXPECT_EQ(at(0, 0), 0xFF00FF00u);
        EXPECT_EQ(at(15, 7), 0xFF00FF00u);
        EXPECT_EQ(at(0, 8), 0xFF0000FFu);
        // (40, 4) is inside the culled red quad and must show the clear colour.
        EXPECT_EQ(at(40, 4), 0xFF0000FFu);
        EXPECT_EQ(at(TW - 1, TH - 1), 0xFFFFFFFFu);
        EXPECT_EQ(at(TW / 2, TH - 1), 0xFFFFFFFFu);
        // (32, 16) lies above the white band, and (4, 31) in the culled quad beside it. With the
        // picture turned over, the band would sit in the first rows instead.
        EXPECT_EQ(at(TW / 2, TH / 2), 0xFF0000FFu);
        EXPECT_EQ(at(4, TH - 1), 0xFF0000FFu);
        plain->UnlockRect();
        plain->Release();
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetVertexDeclaration(nullptr);
        decl->Release();
        vs->Release();
        ps->Release();
        target->Release();
        texture->Release();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
