// The GL device on an X11 window (the tests run under Xvfb; without a
// display they are skipped): where the back buffer is drawn, what reaches
// the window at a present, and what a move between the window's framebuffer
// and the device's framebuffer object keeps.

#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Window/ScreenPixels.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t W = 160;
constexpr uint32_t H = 96;

constexpr uint32_t BLUE = 0xFF0000FFu;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

struct Coloured {
    float x, y, z, rhw;
    uint32_t argb;
};

class Rd9GlWindowTest : public testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X11 display";
        const char* driver = getenv("SDL_VIDEODRIVER");
        m_hadDriver = driver != nullptr;
        m_driver = driver ? driver : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        if (m_back)
            m_back->Release();
        if (m_depth)
            m_depth->Release();
        m_gl.Close();
        if (m_hadDriver)
            setenv("SDL_VIDEODRIVER", m_driver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    bool Open(const rd9::PresentParameters& params, uint32_t windowWidth, uint32_t windowHeight) {
        if (!m_gl.Open(params, windowWidth, windowHeight))
            return false;
        m_device = m_gl.device;
        return m_device->GetBackBuffer(&m_back) == rd9::RESULT_OK &&
               (!params.enableAutoDepthStencil || m_device->GetDepthStencilSurface(&m_depth) == rd9::RESULT_OK);
    }
    // Whether the device draws into the window's framebuffer now.
    static bool DrawsIntoWindow() {
        GLint framebuffer = -1;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        return framebuffer == 0;
    }
    void Quad(float x0, float y0, float x1, float y1, float z, uint32_t argb) {
        const Coloured quad[] = {{x0 - 0.5f, y0 - 0.5f, z, 1, argb},
                                 {x1 - 0.5f, y0 - 0.5f, z, 1, argb},
                                 {x1 - 0.5f, y1 - 0.5f, z, 1, argb},
                                 {x0 - 0.5f, y1 - 0.5f, z, 1, argb}};
        ASSERT_EQ(m_device->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE), rd9::RESULT_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Coloured)), rd9::RESULT_OK);
    }
    void SetStencil(uint32_t func, uint32_t pass) {
        m_device->SetRenderState(rd9::RENDER_STATE_STENCILENABLE, 1);
        m_device->SetRenderState(rd9::RENDER_STATE_STENCILFUNC, func);
        m_device->SetRenderState(rd9::RENDER_STATE_STENCILPASS, pass);
        m_device->SetRenderState(rd9::RENDER_STATE_STENCILREF, 1);
    }
    // Blue, a red near quad on the left half that writes stencil 1.
    void DrawFirstHalf() {
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER | rd9::CLEAR_STENCIL, BLUE, 1.0f, 0),
                  rd9::RESULT_OK);
        SetStencil(rd9::CMP_ALWAYS, rd9::STENCILOP_REPLACE);
        Quad(0, 0, W / 2, H, 0.25f, RED);
        m_device->SetRenderState(rd9::RENDER_STATE_STENCILENABLE, 0);
    }
    // A farther green quad over everything, which the red one's depth hides,
    // then white on the top quarter where the stencil is 1.
    void DrawSecondHalf() {
        Quad(0, 0, W, H, 0.5f, GREEN);
        SetStencil(rd9::CMP_EQUAL, rd9::STENCILOP_KEEP);
        m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
        Quad(0, 0, W, H / 4, 0.5f, WHITE);
        m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 1);
        m_device->SetRenderState(rd9::RENDER_STATE_STENCILENABLE, 0);
    }
    // The picture both halves make, at points of each part.
    static void ExpectScene(const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h) {
        ASSERT_EQ(pixels.size(), size_t{w} * h);
        const auto at = [&](uint32_t x, uint32_t y) { return pixels[size_t{y} * w + x] | 0xFF000000u; };
        EXPECT_EQ(at(2, 2), WHITE);
        EXPECT_EQ(at(w / 2 - 2, h / 4 - 2), WHITE);
        EXPECT_EQ(at(2, h / 2), RED);
        EXPECT_EQ(at(w / 2 - 2, h - 2), RED);
        EXPECT_EQ(at(w / 2 + 2, 2), GREEN);
        EXPECT_EQ(at(w - 2, h - 2), GREEN);
    }
    // Draws and presents frames until the window on the screen shows the
    // colour at a point of the back buffer (scaled to the window's size),
    // within five seconds.
    bool ScreenShows(const std::function<void()>& draw, uint32_t x, uint32_t y, uint32_t argb,
                     uint32_t windowWidth, uint32_t windowHeight, uint32_t* seen) {
        rd9::Rect client = {};
        m_gl.window->GetClientRect(&client);
        const uint32_t w = m_backWidth, h = m_backHeight;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            SDL_PumpEvents();
            draw();
            EXPECT_EQ(m_device->Present(), rd9::RESULT_OK);
            uint32_t pixel = 0;
            if (WindowReadScreenPixels(client.left + static_cast<int32_t>(x * windowWidth / w),
                                       client.top + static_cast<int32_t>(y * windowHeight / h), 1, 1, &pixel)) {
                *seen = pixel;
                if (pixel == argb)
                    return true;
            }
            SDL_Delay(10);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    rd9test::CGlHarness m_gl;
    rd9::IDevice* m_device = nullptr;
    rd9::ISurface* m_back = nullptr;
    rd9::ISurface* m_depth = nullptr;
    uint32_t m_backWidth = W;
    uint32_t m_backHeight = H;
    bool m_hadDriver = false;
    std::string m_driver;
};

// A back buffer the window's framebuffer has (its size, 8-bit colour, D24S8)
// is drawn there; any other is drawn into the device's object and scaled
// into the window. Either way its depth and stencil work, it reads back,
// and a present shows it on the screen.
TEST_F(Rd9GlWindowTest, TheBackBufferIsTheWindowsWhereTheWindowHasItsFormat) {
    struct Case {
        const char* name;
        uint32_t width, height;  // the back buffer's
        uint32_t depthFormat;
        bool intoWindow;
    } const cases[] = {
        {"the window's size and D24S8", W, H, rd9::FORMAT_D24S8, true},
        {"smaller than the window", W / 2, H / 2, rd9::FORMAT_D24S8, false},
        {"larger than the window", W * 2, H, rd9::FORMAT_D24S8, false},
        {"a 16-bit depth buffer", W, H, rd9::FORMAT_D16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rd9::PresentParameters params = rd9test::CGlHarness::Params(c.width, c.height);
        params.autoDepthStencilFormat = c.depthFormat;
        ASSERT_TRUE(Open(params, W, H)) << "no OpenGL 3.3 on the X11 display";
        m_backWidth = c.width;
        m_backHeight = c.height;
        m_gl.window->Show(true);
        const uint32_t cw = c.width, ch = c.height;
        const auto draw = [&] {
            ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER | rd9::CLEAR_STENCIL, BLUE, 1.0f, 0),
                      rd9::RESULT_OK);
            EXPECT_EQ(DrawsIntoWindow(), c.intoWindow);
            SetStencil(rd9::CMP_ALWAYS, rd9::STENCILOP_REPLACE);
            Quad(0, 0, static_cast<float>(cw / 2), static_cast<float>(ch), 0.25f, RED);
            m_device->SetRenderState(rd9::RENDER_STATE_STENCILENABLE, 0);
            Quad(0, 0, static_cast<float>(cw), static_cast<float>(ch), 0.5f, GREEN);
        };
        draw();
        const std::vector<uint32_t> pixels = m_gl.ReadBack(true);
        ASSERT_EQ(pixels.size(), size_t{cw} * ch);
        EXPECT_EQ(pixels[size_t{ch / 2} * cw + 2] | 0xFF000000u, RED);
        EXPECT_EQ(pixels[size_t{ch / 2} * cw + cw - 2] | 0xFF000000u, GREEN);
        // The 16-bit depth buffer has no stencil: the stencil test passes.
        if (c.depthFormat == rd9::FORMAT_D24S8) {
            SetStencil(rd9::CMP_EQUAL, rd9::STENCILOP_KEEP);
            m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
            Quad(0, 0, static_cast<float>(cw), static_cast<float>(ch / 4), 0.5f, WHITE);
            m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 1);
            m_device->SetRenderState(rd9::RENDER_STATE_STENCILENABLE, 0);
            ExpectScene(m_gl.ReadBack(true), cw, ch);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The screen shows the frame: red at the left, green at the right.
        uint32_t seen = 0;
        EXPECT_TRUE(ScreenShows(draw, 2, ch / 2, RED, W, H, &seen)) << std::hex << seen;
        EXPECT_TRUE(ScreenShows(draw, cw - 3, ch / 2, GREEN, W, H, &seen)) << std::hex << seen;
        EXPECT_EQ(DrawsIntoWindow(), c.intoWindow);
        if (m_back)
            m_back->Release();
        if (m_depth)
            m_depth->Release();
        m_back = m_depth = nullptr;
        m_gl.Close();
    }
}

// What the window's framebuffer cannot do moves the back buffer into the
// object mid-frame, with its colour, depth and stencil so far: a texture
// drawn with the back buffer's depth buffer (it draws with the rows of depth
// it covers, and what it writes there is the back buffer's depth), the back
// buffer drawn without its depth buffer or with a depth texture. Frames that
// no longer need the object go back to the window, with the depth and
// stencil buffer's contents.
TEST_F(Rd9GlWindowTest, TheBackBufferMovesToTheObjectAndBackWithItsContents) {
    enum Way { TEXTURE_WITH_ITS_DEPTH, WITHOUT_DEPTH, WITH_A_DEPTH_TEXTURE };
    for (const Way way : {TEXTURE_WITH_ITS_DEPTH, WITHOUT_DEPTH, WITH_A_DEPTH_TEXTURE}) {
        SCOPED_TRACE(way == TEXTURE_WITH_ITS_DEPTH ? "a texture with the back buffer's depth"
                     : way == WITHOUT_DEPTH        ? "the back buffer drawn without its depth"
                                                   : "the back buffer drawn with a depth texture");
        ASSERT_TRUE(Open(rd9test::CGlHarness::Params(W, H), W, H)) << "no OpenGL 3.3 on the X11 display";
        ASSERT_NO_FATAL_FAILURE(DrawFirstHalf());
        ASSERT_TRUE(DrawsIntoWindow());
        if (way == WITHOUT_DEPTH) {
            // No depth test: a far quad draws over the near one's pixels,
            // and leaves the depth buffer as it was.
            ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), rd9::RESULT_OK);
            Quad(W / 2 - 8, 0, W / 2 - 4, H, 0.9f, GREEN);
            EXPECT_FALSE(DrawsIntoWindow());
            ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
        } else if (way == WITH_A_DEPTH_TEXTURE) {
            // The depth texture's own depth lets the far quad through.
            rd9::ITexture* texture = nullptr;
            ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, W, H, 1, 1, rd9::USAGE_DEPTH_STENCIL,
                                              rd9::FORMAT_D24X8, rd9::POOL_DEFAULT, &texture),
                      rd9::RESULT_OK);
            rd9::ISurface* level = nullptr;
            ASSERT_EQ(texture->GetSurfaceLevel(0, &level), rd9::RESULT_OK);
            ASSERT_EQ(m_device->SetDepthStencilSurface(level), rd9::RESULT_OK);
            ASSERT_EQ(m_device->Clear(rd9::CLEAR_ZBUFFER, 0, 1.0f, 0), rd9::RESULT_OK);
            Quad(W / 2 - 8, 0, W / 2 - 4, H, 0.9f, GREEN);
            EXPECT_FALSE(DrawsIntoWindow());
            ASSERT_EQ(m_device->SetDepthStencilSurface(m_depth), rd9::RESULT_OK);
            level->Release();
            texture->Release();
        } else {
            // The texture's quad is hidden where the red one is nearer, and
            // writes its depth into the bottom rows it covers.
            constexpr uint32_t TW = 128, TH = 16;
            rd9::ITexture* texture = nullptr;
            ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, TW, TH, 1, 1, rd9::USAGE_RENDER_TARGET,
                                              rd9::FORMAT_A8R8G8B8, rd9::POOL_DEFAULT, &texture),
                      rd9::RESULT_OK);
            rd9::ISurface* level = nullptr;
            ASSERT_EQ(texture->GetSurfaceLevel(0, &level), rd9::RESULT_OK);
            ASSERT_EQ(m_device->SetRenderTarget(0, level), rd9::RESULT_OK);
            ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, GREEN, 1.0f, 0), rd9::RESULT_OK);
            Quad(0, 0, TW, TH, 0.5f, WHITE);
            rd9::ISurface* plain = nullptr;
            ASSERT_EQ(m_device->CreateOffscreenPlainSurface(TW, TH, rd9::FORMAT_A8R8G8B8, &plain), rd9::RESULT_OK);
            ASSERT_EQ(m_device->GetRenderTargetData(level, plain), rd9::RESULT_OK);
            rd9::LockedRect locked;
            ASSERT_EQ(plain->LockRect(&locked, true), rd9::RESULT_OK);
            const uint32_t* row = static_cast<const uint32_t*>(locked.bits);
            EXPECT_EQ(row[2] | 0xFF000000u, GREEN);
            EXPECT_EQ(row[W / 2 - 2] | 0xFF000000u, GREEN);
            EXPECT_EQ(row[W / 2 + 2] | 0xFF000000u, WHITE);
            plain->UnlockRect();
            plain->Release();
            ASSERT_EQ(m_device->SetRenderTarget(0, m_back), rd9::RESULT_OK);
            level->Release();
            texture->Release();
            // Back on the back buffer, the texture's depth hides a farther
            // quad in those rows only.
            Quad(W / 2, 0, W, H, 0.6f, WHITE);
            EXPECT_FALSE(DrawsIntoWindow());
            const std::vector<uint32_t> pixels = m_gl.ReadBack(true);
            ASSERT_EQ(pixels.size(), size_t{W} * H);
            EXPECT_EQ(pixels[size_t{H - 4} * W + W / 2 + 20] | 0xFF000000u, BLUE);
            EXPECT_EQ(pixels[size_t{H / 2} * W + W / 2 + 20] | 0xFF000000u, WHITE);
            EXPECT_EQ(pixels[size_t{H - 4} * W + TW + 4] | 0xFF000000u, WHITE);
        }
        ASSERT_NO_FATAL_FAILURE(DrawSecondHalf());
        EXPECT_FALSE(DrawsIntoWindow());
        const std::vector<uint32_t> scene = m_gl.ReadBack(true);
        ExpectScene(scene, W, H);
        if (way != TEXTURE_WITH_ITS_DEPTH) {
            EXPECT_EQ(scene[size_t{H / 2} * W + W / 2 - 6] | 0xFF000000u, GREEN);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        bool back = false;
        for (int i = 0; i < 1000 && !back; ++i) {
            ASSERT_EQ(m_device->Present(), rd9::RESULT_OK);
            back = DrawsIntoWindow();
        }
        ASSERT_TRUE(back);
        // The depth buffer still hides a farther quad behind both quads (the
        // green one drawn in the object), and the stencil still holds the
        // near one's 1.
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, BLUE, 1.0f, 0), rd9::RESULT_OK);
        Quad(0, 0, W, H, 0.75f, GREEN);
        SetStencil(rd9::CMP_EQUAL, rd9::STENCILOP_KEEP);
        m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
        Quad(0, 0, W, H / 4, 0.5f, WHITE);
        m_device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 1);
        m_device->SetRenderState(rd9::RENDER_STATE_STENCILENABLE, 0);
        const std::vector<uint32_t> pixels = m_gl.ReadBack(true);
        ASSERT_EQ(pixels.size(), size_t{W} * H);
        EXPECT_EQ(pixels[2] | 0xFF000000u, WHITE);
        EXPECT_EQ(pixels[size_t{H / 2} * W + 2] | 0xFF000000u, BLUE);
        EXPECT_EQ(pixels[size_t{H / 2} * W + W / 2 + 2] | 0xFF000000u, BLUE);
        EXPECT_TRUE(DrawsIntoWindow());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        m_back->Release();
        m_depth->Release();
        m_back = m_depth = nullptr;
        m_gl.Close();
    }
}

// A reset to another size than the window's draws into the object, one back
// to the window's size into the window; a window that changes size before
// the reset takes the object from the next frame, scaled into the window.
TEST_F(Rd9GlWindowTest, ResetsAndResizesChooseWhereTheBackBufferIs) {
    rd9::PresentParameters params = rd9test::CGlHarness::Params(W, H);
    ASSERT_TRUE(Open(params, W, H)) << "no OpenGL 3.3 on the X11 display";
    m_gl.window->Show(true);
    const struct {
        uint32_t width, height;
        bool intoWindow;
    } resets[] = {{W / 2, H, false}, {W, H, true}};
    for (const auto& r : resets) {
        SCOPED_TRACE(r.width);
        m_back->Release();
        m_depth->Release();
        m_back = m_depth = nullptr;
        params.backBufferWidth = r.width;
        params.backBufferHeight = r.height;
        ASSERT_EQ(m_device->Reset(&params), rd9::RESULT_OK);
        ASSERT_EQ(m_device->GetBackBuffer(&m_back), rd9::RESULT_OK);
        ASSERT_EQ(m_device->GetDepthStencilSurface(&m_depth), rd9::RESULT_OK);
        m_gl.Resized(r.width, r.height);
        m_backWidth = r.width;
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER | rd9::CLEAR_STENCIL, BLUE, 1.0f, 0),
                  rd9::RESULT_OK);
        EXPECT_EQ(DrawsIntoWindow(), r.intoWindow);
        Quad(0, 0, static_cast<float>(r.width / 2), H, 0.25f, RED);
        const std::vector<uint32_t> pixels = m_gl.ReadBack(true);
        ASSERT_EQ(pixels.size(), size_t{r.width} * H);
        EXPECT_EQ(pixels[size_t{H / 2} * r.width + 2] | 0xFF000000u, RED);
        EXPECT_EQ(pixels[size_t{H / 2} * r.width + r.width - 2] | 0xFF000000u, BLUE);
        EXPECT_EQ(m_device->Present(), rd9::RESULT_OK);
    }

    // The window grows; until the device is reset the frames are scaled.
    m_gl.window->Move(0, 0, W * 2, H);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int w = 0, h = 0;
    while (w != static_cast<int>(W * 2) && std::chrono::steady_clock::now() < end) {
        SDL_PumpEvents();
        SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
        SDL_Delay(5);
    }
    ASSERT_EQ(w, static_cast<int>(W * 2));
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, BLUE, 1.0f, 0), rd9::RESULT_OK);
    EXPECT_TRUE(DrawsIntoWindow());
    EXPECT_EQ(m_device->Present(), rd9::RESULT_OK);
    const auto draw = [&] {
        ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, BLUE, 1.0f, 0), rd9::RESULT_OK);
        EXPECT_FALSE(DrawsIntoWindow());
        Quad(0, 0, W / 2, H, 0.25f, RED);
    };
    uint32_t seen = 0;
    EXPECT_TRUE(ScreenShows(draw, W / 2 - 3, H / 2, RED, W * 2, H, &seen)) << std::hex << seen;
    EXPECT_TRUE(ScreenShows(draw, W / 2 + 3, H / 2, BLUE, W * 2, H, &seen)) << std::hex << seen;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
