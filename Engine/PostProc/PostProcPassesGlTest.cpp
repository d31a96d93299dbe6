// The pass materials drawn on the OpenGL device (headless through SDL's
// offscreen driver) and read back.

#include "Engine/PostProc/PostProcShaderPasses.h"

#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr uint32_t W = 64;
constexpr uint32_t H = 32;
constexpr uint32_t SURFACES = 0x7E;

class PostProcPassesGl : public ::testing::Test {
protected:
    void SetUp() override {
        Dx9BindSetBackend(rd9::BACKEND_GL);
        Dx9BindResetForTest();
        // The device's texture maker, which a program gets at start-up.
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        m_device = GrDeviceCreate(0, 0);
        ASSERT_NE(m_device, nullptr) << "no OpenGL 3.3 through SDL's video driver";
        SetBackBuffer(W, H);
    }
    void TearDown() override {
        m_passes.Release();
        m_targets.Release();
        for (CIGrTexture* t : m_uploads)
            t->Release();
        if (m_device)
            m_device->Release();
        GrTexSetDevice(m_texDevice);
        Dx9BindSetBackend(rd9::BACKEND_RECORD);
        Dx9BindResetForTest();
    }
    void SetBackBuffer(uint32_t width, uint32_t height) {
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, width);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, height);
        GrSetMode(GR_MODE_WINDOWED);
        ASSERT_EQ(GrFlushState(), 1);
        ASSERT_TRUE(m_passes.BeginFrame());
    }

    // Surface `surface` read from a texture of ARGB words, rows from the top.
    void Source(uint32_t surface, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
        CIGrTexture* texture = Upload(pixels, width, height);
        ASSERT_NE(texture, nullptr);
        m_passes.SetSourceTexture(surface, texture, {width, height});
    }
    // A texture of ARGB words (or of 32-bit floats), released at the end.
    CIGrTexture* Upload(const void* pixels, uint32_t width, uint32_t height, uint32_t format = GR_FORMAT_ARGB_8888) {
        ImgBits bits = ImgMemAlloc(format, Coord2u(width, height), 1, IMG_MEM_CATEGORY);
        std::memcpy(bits[0], pixels, size_t{width} * height * 4);
        CIGrTexture* texture =
            GrTextureCreate(bits, format, {Coord2u(width, height), 1, GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_DISABLE_MIP_MAPPING});
        if (texture)
            m_uploads.push_back(texture);
        return texture;
    }
    CIGrTexture* Upload(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
        return Upload(pixels.data(), width, height);
    }
    // The back buffer as ARGB words.
    std::vector<uint32_t> ReadBack() {
        m_targets.SetTarget(POST_SURFACE_BACK_BUFFER, true);
        const PostProcDims dims = m_targets.GetDims(POST_SURFACE_BACK_BUFFER);
        std::vector<uint32_t> pixels(dims.width * dims.height);
        EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, dims.width, dims.height, pixels.data()), 1);
        return pixels;
    }
    // Columns alternately black and grey 200.
    static std::vector<uint32_t> Stripes() {
        std::vector<uint32_t> stripes(W * H);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x)
                stripes[y * W + x] = (x & 1) ? 0xFFC8C8C8u : 0xFF000000u;
        return stripes;
    }
    // Opaque pixels of pseudo-random colours.
    static std::vector<uint32_t> Noise() {
        std::vector<uint32_t> pattern(W * H);
        uint32_t seed = 12345;
        for (uint32_t& p : pattern) {
            seed = seed * 1664525u + 1013904223u;
            p = seed | 0xFF000000u;
        }
        return pattern;
    }
    static float Channel(uint32_t pixel, uint32_t shift) { return static_cast<float>((pixel >> shift) & 0xFF); }

    CGrTestDevice m_setup{false};
    CIGrDevice* m_device = nullptr;
    IGrTexDevice* m_texDevice = nullptr;
    std::vector<CIGrTexture*> m_uploads;
    PostProc::CRenderTargets m_targets;
    PostProc::CShaderPasses m_passes{&m_targets};
};

TEST_F(PostProcPassesGl, CopyThroughTheShaderReproducesEveryTexel) {
    const std::vector<uint32_t> pattern = Noise();
    Source(POST_SURFACE_WORK, pattern, W, H);
    for (const bool bilinear : {false, true}) {
        m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, bilinear);
        const std::vector<uint32_t> back = ReadBack();
        ASSERT_EQ(back.size(), pattern.size());
        uint32_t wrong = 0;
        for (size_t i = 0; i < back.size(); ++i)
            if ((back[i] | 0xFF000000u) != pattern[i] && wrong++ < 3)
                fprintf(stderr, "at %zu: %08X want %08X\n", i, back[i], pattern[i]);
        EXPECT_EQ(wrong, 0u) << (bilinear ? "bilinear" : "point");
    }
}

// The scene goes into a surface of its size by the device's surface copy,
// and from there through the shader to the back buffer unchanged.
TEST_F(PostProcPassesGl, TheSceneIsCopiedIntoASurfaceOfItsSize) {
    const std::vector<uint32_t> pattern = Noise();
    m_targets.Release();
    m_targets.Request(SURFACES);
    ASSERT_TRUE(m_targets.Update());
    ASSERT_TRUE(m_passes.BeginFrame());
    ASSERT_EQ(m_targets.GetDims(POST_SURFACE_SCENE).width, m_targets.GetDims(POST_SURFACE_LIGHT).width);
    ASSERT_NE(m_targets.GetTexture(POST_SURFACE_SCENE), nullptr);
    Source(POST_SURFACE_WORK, pattern, W, H);
    m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_SCENE, false);
    m_passes.Copy(POST_SURFACE_SCENE, POST_SURFACE_LIGHT, false);
    m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
    const std::vector<uint32_t> back = ReadBack();
    ASSERT_EQ(back.size(), pattern.size());
    uint32_t wrong = 0;
    for (size_t i = 0; i < back.size(); ++i)
        wrong += (back[i] | 0xFF000000u) != pattern[i];
    EXPECT_EQ(wrong, 0u);
}

// Once the surfaces are made, a pass drawn into one right after a pass into
// the back buffer lands in that surface: the device applies the queued
// switch of targets before the pass draws (the 2-D renderer draws at once).
TEST_F(PostProcPassesGl, APassDrawnIntoASurfaceAfterTheBackBufferLandsThere) {
    const std::vector<uint32_t> pattern = Noise();
    Source(POST_SURFACE_WORK, pattern, W, H);
    m_targets.Release();
    m_targets.Request(SURFACES);
    ASSERT_TRUE(m_targets.Update());
    ASSERT_TRUE(m_passes.BeginFrame());
    for (int frame = 0; frame < 2; ++frame) {
        m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, false);
        m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_LIGHT, false);
        m_targets.SetTarget(POST_SURFACE_LIGHT, false);
        std::vector<uint32_t> light(W * H);
        ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, light.data()), 1);
        uint32_t wrong = 0;
        for (size_t i = 0; i < light.size(); ++i)
            wrong += (light[i] | 0xFF000000u) != pattern[i];
        EXPECT_EQ(wrong, 0u) << frame;
        m_targets.ResetTarget();
    }
}

// A one-pixel impulse through the horizontal blur against the four taps
// worked out on the CPU: each tap's weight split between the two pixels
// its offset falls between.
// Each blur spreads an impulse along its own axis only.
TEST_F(PostProcPassesGl, BlursSpreadAnImpulseByTheTapWeights) {
    constexpr float VALUE = 120;
    const float offsets[4] = {-2.24766f, -0.444672f, 1.33924f, 3.0f};
    const float weights[4] = {0.147914f, 0.487427f, 0.328026f, 0.0366328f};
    const struct {
        bool vertical;
        uint32_t x0, y0;
        float intensity;
    } cases[] = {{false, 30, 10, 0.5f}, {true, 20, 12, 1.0f}};
    for (const auto& c : cases) {
        std::vector<uint32_t> pattern(W * H, 0xFF000000u);
        pattern[c.y0 * W + c.x0] = 0xFF000000u | static_cast<uint32_t>(VALUE) << 16;
        Source(POST_SURFACE_WORK, pattern, W, H);
        if (c.vertical)
            m_passes.BlurVertical(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, 1.0f, c.intensity);
        else
            m_passes.BlurHorizontal(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, 1.0f, c.intensity);
        const std::vector<uint32_t> out = ReadBack();
        // Along the axis: the taps' tent weights; beside it: black.
        const uint32_t length = c.vertical ? H : W, centre = c.vertical ? c.y0 : c.x0;
        float total = 0;
        for (uint32_t i = 0; i < length; ++i) {
            float expected = 0;
            for (int k = 0; k < 4; ++k)
                expected += weights[k] * std::max(0.0f, 1.0f - std::fabs(i + offsets[k] - centre));
            expected *= VALUE * (1 + c.intensity);
            const uint32_t at = c.vertical ? i * W + c.x0 : c.y0 * W + i;
            const uint32_t beside = c.vertical ? i * W + c.x0 + 1 : (c.y0 + 1) * W + i;
            const float got = Channel(out[at], 16);
            EXPECT_NEAR(got, expected, 2.0f) << c.vertical << " at " << i;
            total += got;
            EXPECT_EQ(out[beside] & 0xFFFFFF, 0u) << c.vertical << " at " << i;
            EXPECT_EQ(out[at] & 0xFFFF, 0u) << c.vertical << " at " << i;
        }
        EXPECT_NEAR(total, VALUE * (1 + c.intensity), 6.0f) << c.vertical;
    }
}

// The quarter-size copy averages each 4 x 4 block, less the threshold.
TEST_F(PostProcPassesGl, DownSampleAveragesBlocksLessTheThreshold) {
    std::vector<uint32_t> pattern(4 * W * 4 * H, 0xFF000000u);
    // Block (1, 0) half lit: 8 of 16 pixels at 200 red.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 4; x < 6; ++x)
            pattern[y * 4 * W + x] = 0xFFC80000u;
    Source(POST_SURFACE_WORK, pattern, 4 * W, 4 * H);
    const float threshold[4] = {20.0f / 255, 0, 0, 0};
    m_passes.DownSample(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, threshold, false);
    const std::vector<uint32_t> out = ReadBack();
    EXPECT_NEAR(Channel(out[1], 16), 80.0f, 2.0f);
    EXPECT_EQ(out[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(out[2] & 0xFFFFFF, 0u);
    EXPECT_EQ(out[W + 1] & 0xFFFFFF, 0u);
}

TEST_F(PostProcPassesGl, CombineAddsTwiceTheTintedBloomAndDesaturates) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF404040u), W, H);
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0xFF202020u), W / 4, H / 4);
    PostProc::CombineParams p = {};
    p.bloomTint[0] = 1;
    p.bloomTint[1] = 0.5f;
    p.bloomTint[3] = 1;
    p.saturation = 1;
    m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
    const uint32_t centre = ReadBack()[(H / 2) * W + W / 2];
    EXPECT_NEAR(Channel(centre, 16), 0x40 + 2 * 0x20, 2.0f);
    EXPECT_NEAR(Channel(centre, 8), 0x40 + 0x20, 2.0f);
    EXPECT_NEAR(Channel(centre, 0), 0x40, 2.0f);

    // With no bloom, saturation s keeps s x 0.98 + 0.008 of the colour over
    // the luminance: 0.8% at 0, 49.8% at 0.5.
    p.variant = 0x10;
    p.bloomTint[0] = p.bloomTint[1] = 0;
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFFFF0000u), W, H);
    for (const float saturation : {0.0f, 0.5f}) {
        p.saturation = saturation;
        m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
        const uint32_t grey = ReadBack()[(H / 2) * W + W / 2];
        const float kept = saturation * 0.98f + 0.008f;
        EXPECT_NEAR(Channel(grey, 16), 255 * (0.2125f * (1 - kept) + kept), 1.0f) << saturation;
        EXPECT_NEAR(Channel(grey, 8), 255 * 0.2125f * (1 - kept), 1.0f) << saturation;
    }

    // A black key colour is held at 0.004 a channel: no division by zero
    // turns the picture black or white.
    p.variant = 0x8;
    p.keyStrength = 1;
    p.keyExponent = 1;
    p.tint[0] = p.tint[1] = p.tint[2] = 1;
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF808080u), W, H);
    m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
    const uint32_t keyed = ReadBack()[(H / 2) * W + W / 2];
    // Grey matches the (equal-channel) key fully: c + (tint x L - c) = L.
    EXPECT_NEAR(Channel(keyed, 16), 128.0f, 2.0f);
    EXPECT_NEAR(Channel(keyed, 0), 128.0f, 2.0f);

    // A blue key of (0, 0, 1) counts as (0.004, 0.004, 1): pure blue is
    // keyed to 98.4%, not fully.
    p.keyColour[2] = 1;
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF0000FFu), W, H);
    m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
    const uint32_t blue = ReadBack()[(H / 2) * W + W / 2];
    const float keyMean = (0.004f + 0.004f + 1) / 3;
    const float k = 1 - (0.004f / keyMean + 0.004f / keyMean + std::fabs(3 - 1 / keyMean)) / 3;
    EXPECT_NEAR(Channel(blue, 0), 255 * (1 + k * (0.0721f - 1)), 1.0f);
    EXPECT_NEAR(Channel(blue, 16), 255 * k * 0.0721f, 1.0f);
}

// A pass goes to the device at once; a clear queued before it must not
// land on top of it.
TEST_F(PostProcPassesGl, APassDrawsAfterWhatWasQueuedBeforeIt) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF102030u), W, H);
    m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, false);
    GrClear(GR_CLEAR_COLOR, 0xFF00FF00u);
    m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, false);
    EXPECT_EQ(ReadBack()[5] & 0xFFFFFF, 0x102030u);
}

TEST_F(PostProcPassesGl, MaterialsAreMadeOnceAndDroppedWhenTheSurfacesAreRemade) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF102030u), W, H);
    m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, false);
    m_passes.ClearSurface(POST_SURFACE_BACK_BUFFER);
    m_passes.ClearSurface(POST_SURFACE_BACK_BUFFER);
    // The clear zeroes alpha and keeps the picture.
    EXPECT_EQ(ReadBack()[5], 0x00102030u);
    m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, false);
    m_passes.Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, true);
    EXPECT_EQ(m_passes.CachedMaterials(), 3u);
    EXPECT_EQ(ReadBack()[5] & 0xFFFFFF, 0x102030u);
    SetBackBuffer(W * 2, H);
    EXPECT_EQ(m_passes.CachedMaterials(), 0u);
}

}  // namespace

namespace {

// Sky is where frac(alpha x 15.9426) > 0.5: alpha 0x2C (frac 0.75) is sky,
// alpha 0x30 (frac 0.001) and 0 are not.
TEST_F(PostProcPassesGl, ShaftMaskCountsTheSkyTaps) {
    std::vector<uint32_t> scene(W * H, 0x30000000u);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = W / 2; x < W; ++x)
            scene[y * W + x] = 0x2C000000u;
    Source(POST_SURFACE_WORK, scene, W, H);
    m_passes.ShaftMask(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER);
    const std::vector<uint32_t> out = ReadBack();
    const uint32_t row = (H / 2) * W;
    EXPECT_NEAR(Channel(out[row + 4], 16), 0.0f, 1.0f);
    EXPECT_NEAR(Channel(out[row + W - 4], 16), 255.0f, 1.0f);
    // On the edge: the pixel and the two taps to its right, three of five.
    EXPECT_NEAR(Channel(out[row + W / 2], 8), 0.6f * 255, 1.5f);
    EXPECT_NEAR(Channel(out[row + W / 2 - 1], 0), 0.4f * 255, 1.5f);
}

// With decay 0 only the first step adds: sum = scene + weight x the scene
// one step toward the sun where the mask allows.
TEST_F(PostProcPassesGl, ShaftsAddTheDecayedStepsTowardTheSun) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF101010u), W, H);
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0xFF000000u), W / 4, H / 4);
    const float sun[2] = {0.5f, 0.5f};
    m_passes.Shafts(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, POST_SURFACE_QUARTER_A, sun, 0.8f, 0.0f, 0.5f, 1.0f);
    uint32_t pixel = ReadBack()[(H / 4) * W + W / 4];
    EXPECT_NEAR(Channel(pixel, 16), 0x10 * 1.5f, 1.5f);
    // Decay 1 and weight 0.25: all 32 steps add a quarter each: 9 x.
    m_passes.Shafts(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, POST_SURFACE_QUARTER_A, sun, 0.8f, 1.0f, 0.25f, 1.0f);
    pixel = ReadBack()[(H / 4) * W + W / 4];
    EXPECT_NEAR(Channel(pixel, 8), 0x10 * 9.0f, 2.0f);
    // A mask without sky adds nothing.
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0x00000000u), W / 4, H / 4);
    m_passes.Shafts(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, POST_SURFACE_QUARTER_A, sun, 0.8f, 1.0f, 0.25f, 1.0f);
    pixel = ReadBack()[(H / 4) * W + W / 4];
    EXPECT_NEAR(Channel(pixel, 0), 0x10, 1.5f);
}

}  // namespace

namespace {

// Near pixels stay sharp; far ones are averaged over the eight taps; the
// sky (depth 1) stays sharp however far.
TEST_F(PostProcPassesGl, DepthBlurGrowsWithDepthAndSparesTheSky) {
    Source(POST_SURFACE_WORK, Stripes(), W, H);
    // Depth in red: left third near (0), middle far (0.5), right third sky.
    std::vector<uint32_t> depth(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            depth[y * W + x] = x < W / 3 ? 0xFF000000u : x < 2 * W / 3 ? 0xFF800000u : 0xFFFF0000u;
    Source(POST_SURFACE_LINEAR_DEPTH, depth, W, H);
    // Scale 2, start 0, length 1: the middle has amount 1 and radius 0.66.
    m_passes.DepthBlur(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, false, 2.0f, 0.0f, 1.0f);
    const std::vector<uint32_t> out = ReadBack();
    const uint32_t row = (H / 2) * W;
    EXPECT_EQ(out[row + 3] & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(out[row + 4] & 0xFFFFFF, 0u);
    EXPECT_EQ(out[row + W - 3] & 0xFFFFFF, 0xC8C8C8u);
    // Far: every tap mixes both stripes, so no pixel stays at either.
    const float far = Channel(out[row + W / 2], 16);
    EXPECT_GT(far, 20.0f);
    EXPECT_LT(far, 180.0f);
}

}  // namespace

namespace {

// In focus everywhere (start far away), the edge form still blurs where the
// depth steps, and only there.
TEST_F(PostProcPassesGl, DepthEdgeBlurSoftensOnlyDepthSteps) {
    Source(POST_SURFACE_WORK, Stripes(), W, H);
    std::vector<uint32_t> depth(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            depth[y * W + x] = x < W / 2 ? 0xFF000000u : 0xFFC00000u;
    Source(POST_SURFACE_LINEAR_DEPTH, depth, W, H);
    m_passes.DepthBlur(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, true, 1.34f, 10.0f, 1.0f);
    std::vector<uint32_t> out = ReadBack();
    const uint32_t row = (H / 2) * W;
    EXPECT_EQ(out[row + 9] & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(out[row + W - 9] & 0xFFFFFF, 0xC8C8C8u);
    // The near pixel by the step: its scaled neighbour depth differs by a
    // whole unit, so e = 1/8 and six of the eight taps reach 0.0825 texels
    // into the black stripes beside it (about 188 of 200).
    const float edge = Channel(out[row + W / 2 - 1], 16);
    EXPECT_LT(edge, 195.0f);
    EXPECT_GT(edge, 180.0f);
    // The plain form leaves the same picture sharp.
    m_passes.DepthBlur(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, false, 1.34f, 10.0f, 1.0f);
    out = ReadBack();
    EXPECT_EQ(out[row + W / 2 - 1] & 0xFFFFFF, 0xC8C8C8u);
}

}  // namespace

// The surface set is made on the OpenGL device (its render targets and the
// scene depth among them, every surface in the end: on this 64 x 32 back
// buffer the sixteenth-size ones are 4 x 2), a surface takes a clear as
// target and reads it back.
TEST_F(PostProcPassesGl, TheSurfacesAreMadeAndTakeDrawsAsTargets) {
    for (const uint32_t mask : {0x7Eu, 0x47Eu, 0x3FFFFEu}) {
        SCOPED_TRACE(mask);
        m_targets.Release();
        m_targets.Request(mask);
        ASSERT_TRUE(m_targets.Update());
        EXPECT_FALSE(m_targets.Failed());
        ASSERT_NE(m_targets.GetTexture(POST_SURFACE_WORK), nullptr);
        if (mask & (1u << POST_SURFACE_SIXTEENTH_A)) {
            EXPECT_NE(m_targets.GetTexture(POST_SURFACE_SIXTEENTH_A), nullptr);
        }
        m_targets.SetTargetAndClear(POST_SURFACE_WORK, GR_CLEAR_COLOR, 0xFF3366CCu);
        const PostProcDims dims = m_targets.GetDims(POST_SURFACE_WORK);
        std::vector<uint32_t> pixels(dims.width * dims.height);
        ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, dims.width, dims.height, pixels.data()), 1);
        EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x3366CCu);
        EXPECT_EQ(pixels.back() & 0x00FFFFFFu, 0x3366CCu);
        m_targets.ResetTarget();
    }
}

namespace {

// The mask classes by the scene's alpha, on both sides of each threshold
// (0.491961 lies between 125 and 126, 0.24098 between 61 and 62); the
// colour underneath is kept.
TEST_F(PostProcPassesGl, SelectionMaskMarksTheClassesInAlphaOnly) {
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(W * H, 0x80336699u), W, H);
    m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
    const struct {
        uint32_t alpha;
        uint32_t mask;
    } cases[] = {{0, 128}, {61, 128}, {62, 0}, {100, 0}, {125, 0}, {126, 255}, {255, 255}};
    std::vector<uint32_t> scene(W * H, 0xFF000000u);
    for (uint32_t x = 0; x < W; ++x)
        for (uint32_t y = 0; y < H; ++y)
            scene[y * W + x] = cases[x % std::size(cases)].alpha << 24 | 0xFFFFFFu;
    Source(POST_SURFACE_WORK, scene, W, H);
    m_passes.SelectionMask(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER);
    const std::vector<uint32_t> out = ReadBack();
    for (uint32_t x = 0; x < W; ++x) {
        const uint32_t pixel = out[(H / 2) * W + x];
        EXPECT_NEAR(Channel(pixel, 24), float(cases[x % std::size(cases)].mask), 1.0f)
            << "alpha " << cases[x % std::size(cases)].alpha;
        EXPECT_EQ(pixel & 0xFFFFFF, 0x336699u);
    }
}

}  // namespace

namespace {

// A grey picture as the pass sees it: texels in 0..1, clamped at the edges,
// filtered bilinearly between texel centres.
struct GreyImage {
    uint32_t w, h;
    std::vector<float> v;
    float At(int x, int y) const {
        x = std::clamp(x, 0, int(w) - 1);
        y = std::clamp(y, 0, int(h) - 1);
        return v[y * w + x];
    }
    float Sample(const float uv[2]) const {
        const float x = uv[0] * w - 0.5f, y = uv[1] * h - 0.5f;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        const float top = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * fx;
        const float bottom = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * fx;
        return top + (bottom - top) * fy;
    }
};

// FXAA's quality form written plainly, with its branches, for one pixel.
// `close` is set when a decision of the end search lies within the
// device's filtering precision of its threshold (either answer is right).
float FxaaReference(const GreyImage& img, int px, int py, bool* close) {
    constexpr float PRECISION = 1.5f / 255;
    const float rx = 1.0f / img.w, ry = 1.0f / img.h;
    float posM[2] = {(px + 0.5f) * rx, (py + 0.5f) * ry};
    auto L = [&](int dx, int dy) { return img.At(px + dx, py + dy); };
    const float M = L(0, 0), E = L(1, 0), Wl = L(-1, 0);
    float S = L(0, 1), N = L(0, -1);
    const float rangeMax = std::max({M, S, E, N, Wl}), rangeMin = std::min({M, S, E, N, Wl});
    const float range = rangeMax - rangeMin;
    if (range < std::max(0.0833f, rangeMax * 0.166f))
        return M;
    const float NW = L(-1, -1), SE = L(1, 1), NE = L(1, -1), SW = L(-1, 1);
    const float edgeH = std::fabs(-2 * Wl + NW + SW) + std::fabs(-2 * M + N + S) * 2 + std::fabs(-2 * E + NE + SE);
    const float edgeV = std::fabs(-2 * S + SW + SE) + std::fabs(-2 * M + Wl + E) * 2 + std::fabs(-2 * N + NW + NE);
    const bool horz = edgeH >= edgeV;
    const float subpixA = 2 * (N + S + Wl + E) + NW + SW + NE + SE;
    if (!horz) {
        N = Wl;
        S = E;
    }
    float lengthSign = horz ? ry : rx;
    const float subpixB = subpixA / 12 - M;
    const float gN = N - M, gS = S - M;
    const bool pairN = std::fabs(gN) >= std::fabs(gS);
    const float gradient = std::max(std::fabs(gN), std::fabs(gS));
    if (pairN)
        lengthSign = -lengthSign;
    const float subpixC = std::clamp(std::fabs(subpixB) / range, 0.0f, 1.0f);
    const float off[2] = {horz ? rx : 0, horz ? 0 : ry};
    float posB[2] = {posM[0], posM[1]};
    posB[horz ? 1 : 0] += lengthSign * 0.5f;
    float posN[2] = {posB[0] - off[0], posB[1] - off[1]}, posP[2] = {posB[0] + off[0], posB[1] + off[1]};
    const float halfNN = (pairN ? N + M : S + M) * 0.5f;
    const float gScaled = gradient / 4;
    const bool mBelow = M - halfNN < 0;
    float endN = img.Sample(posN) - halfNN, endP = img.Sample(posP) - halfNN;
    auto near = [&](float end) {
        if (std::fabs(std::fabs(end) - gScaled) < PRECISION)
            *close = true;
    };
    near(endN);
    near(endP);
    bool doneN = std::fabs(endN) >= gScaled, doneP = std::fabs(endP) >= gScaled;
    const float steps[4] = {1.5f, 2.0f, 4.0f, 12.0f};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 2; ++i) {
            if (!doneN)
                posN[i] -= off[i] * steps[k];
            if (!doneP)
                posP[i] += off[i] * steps[k];
        }
        if (k == 3)
            break;
        if (!doneN)
            near(endN = img.Sample(posN) - halfNN);
        if (!doneP)
            near(endP = img.Sample(posP) - halfNN);
        doneN = std::fabs(endN) >= gScaled;
        doneP = std::fabs(endP) >= gScaled;
    }
    const int a = horz ? 0 : 1;
    const float dstN = posM[a] - posN[a], dstP = posP[a] - posM[a];
    const bool good = dstN < dstP ? (endN < 0) != mBelow : (endP < 0) != mBelow;
    const float pixelOffset = good ? 0.5f - std::min(dstN, dstP) / (dstN + dstP) : 0.0f;
    const float subpixF = (3 - 2 * subpixC) * subpixC * subpixC;
    posM[horz ? 1 : 0] += std::max(pixelOffset, subpixF * subpixF * 0.75f) * lengthSign;
    return img.Sample(posM);
}

// Two stepped edges (one near vertical, one near horizontal) through FXAA,
// pixel by pixel against the plain form: flat areas stay as they were and
// the stairs are softened. Both sides carry a faint pattern, below the edge
// threshold, so that the end search rarely meets its threshold exactly.
TEST_F(PostProcPassesGl, FxaaSoftensSteppedEdgesAndLeavesFlatAreas) {
    GreyImage img = {W, H, std::vector<float>(W * H)};
    std::vector<uint32_t> pixels(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const bool lit = x < W / 2 ? x > 6 + y / 4 : y > 6 + (x - W / 2) / 6;
            const uint32_t g = lit ? 190 + (x * 7 + y * 13) % 11 * 2 : 20 + (x * 5 + y * 3) % 7 * 2;
            pixels[y * W + x] = 0xFF000000u | g << 16 | g << 8 | g;
            img.v[y * W + x] = g / 255.0f;
        }
    Source(POST_SURFACE_LIGHT, pixels, W, H);
    m_passes.Fxaa(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER);
    const std::vector<uint32_t> out = ReadBack();
    uint32_t wrong = 0, softened = 0, flat = 0, close = 0;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            bool tie = false;
            const float expected = FxaaReference(img, int(x), int(y), &tie) * 255;
            const float got = Channel(out[y * W + x], 8);
            close += tie;
            if (!tie && std::fabs(got - expected) > 3.0f && wrong++ < 5)
                fprintf(stderr, "at (%u, %u): %.1f want %.1f\n", x, y, got, expected);
            const float before = img.v[y * W + x] * 255;
            if (!tie && std::fabs(expected - before) > 20)
                ++softened;
            if (std::fabs(expected - before) < 0.01f) {
                ++flat;
                EXPECT_EQ(out[y * W + x] & 0xFFFFFF, pixels[y * W + x] & 0xFFFFFF) << x << ", " << y;
            }
        }
    EXPECT_EQ(wrong, 0u);
    // Of about 60 softened pixels, a few have a close decision.
    EXPECT_GT(softened, 30u) << close << " close";
    EXPECT_GT(flat, W * H / 2);
}

}  // namespace

namespace {

// The wave variant draws the grid with its texture coordinates moved: with
// amplitude 0.1 and phase pi/2 the centre reads 0.1 of the width further
// right, while the border vertices stay put: the pixels beside them, a
// part of a grid cell inside, move by little more than a pixel at most.
TEST_F(PostProcPassesGl, WaveCombineMovesTheCentreButNotTheBorder) {
    std::vector<uint32_t> ramp(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            ramp[y * W + x] = 0xFF000000u | (x * 4) << 16;
    Source(POST_SURFACE_WORK, ramp, W, H);
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0xFF000000u), W / 4, H / 4);
    PostProc::CombineParams p = {};
    p.saturation = 1;
    m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
    const std::vector<uint32_t> flat = ReadBack();
    EXPECT_NEAR(Channel(flat[(H / 2) * W + W / 2], 16), 4.0f * (W / 2), 1.0f);

    p.variant = 0x1;
    p.distortionAmplitude = 0.1f;
    p.distortionPhase = 1.5707964f;
    m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
    const std::vector<uint32_t> out = ReadBack();
    EXPECT_NEAR(Channel(out[(H / 2) * W + W / 2], 16), 4.0f * (W / 2 + 0.1f * W), 6.0f);
    for (uint32_t y = 0; y < H; ++y) {
        EXPECT_NEAR(Channel(out[y * W], 16), 0.0f, 6.0f) << y;
        EXPECT_NEAR(Channel(out[y * W + W - 1], 16), 4.0f * (W - 1), 6.0f) << y;
    }
    EXPECT_EQ(m_passes.CachedMaterials(), 2u);
}

}  // namespace

namespace {

// The outline stage reads the classes the mask writes: selected pixels are
// multiplied by the second colour, background beside a selection takes the
// first, background far from one is left alone.
TEST_F(PostProcPassesGl, CombineOutlinesTheMaskedSelection) {
    std::vector<uint32_t> scene(W * H, 0x80808080u);
    for (uint32_t y = 10; y < 20; ++y)
        for (uint32_t x = 20; x < 30; ++x)
            scene[y * W + x] = 0xFF808080u;
    Source(POST_SURFACE_WORK, scene, W, H);
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0xFF000000u), W / 4, H / 4);
    PostProc::CombineParams p = {};
    p.variant = 0x2;
    p.saturation = 1;
    const float selection[4][4] = {{1, 0, 0, 1}, {0.5f, 1, 1, 1}, {0, 0, 1, 1}, {0.25f, 0.25f, 0.25f, 1}};
    std::memcpy(p.selection, selection, sizeof(selection));
    m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
    const std::vector<uint32_t> out = ReadBack();
    auto at = [&](uint32_t x, uint32_t y) { return out[y * W + x]; };
    EXPECT_NEAR(Channel(at(25, 15), 16), 64.0f, 2.0f);
    EXPECT_NEAR(Channel(at(25, 15), 8), 128.0f, 2.0f);
    for (const uint32_t x : {19u, 30u}) {
        EXPECT_NEAR(Channel(at(x, 15), 16), 255.0f, 2.0f) << x;
        EXPECT_NEAR(Channel(at(x, 15), 8), 0.0f, 2.0f) << x;
    }
    EXPECT_EQ(at(5, 5) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(at(40, 25) & 0xFFFFFF, 0x808080u);
}

}  // namespace

namespace {

// Each quarter-size pixel holds the largest of its 4 x 4 block, channel by
// channel.
TEST_F(PostProcPassesGl, MaxDepthTakesTheLargestOfEachBlock) {
    std::vector<uint32_t> pattern(4 * W * 4 * H);
    uint32_t seed = 777;
    for (uint32_t& p : pattern) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    Source(POST_SURFACE_WORK, pattern, 4 * W, 4 * H);
    m_passes.MaxDepth(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER);
    const std::vector<uint32_t> out = ReadBack();
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            for (const uint32_t shift : {0u, 8u, 16u}) {
                uint32_t most = 0;
                for (uint32_t j = 0; j < 4; ++j)
                    for (uint32_t i = 0; i < 4; ++i)
                        most = std::max(most, (pattern[(4 * y + j) * 4 * W + 4 * x + i] >> shift) & 0xFF);
                if (((out[y * W + x] >> shift) & 0xFF) != most && wrong++ < 3)
                    fprintf(stderr, "at (%u, %u) >> %u: %02X want %02X\n", x, y, shift,
                            (out[y * W + x] >> shift) & 0xFF, most);
            }
    EXPECT_EQ(wrong, 0u);
}

// The destination times twice the source times v.
TEST_F(PostProcPassesGl, Mod2xDoublesTheModulatedSourceOntoTheDestination) {
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(W * H, 0xFF404040u), W, H);
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFFC08000u), W, H);
    for (const float v : {1.0f, 0.5f}) {
        m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
        m_passes.Mod2x(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, v);
        const uint32_t pixel = ReadBack()[(H / 2) * W + W / 2];
        EXPECT_NEAR(Channel(pixel, 16), 64 * 2 * (192 / 255.0f) * v, 1.5f) << v;
        EXPECT_NEAR(Channel(pixel, 8), 64 * 2 * (128 / 255.0f) * v, 1.5f) << v;
        EXPECT_NEAR(Channel(pixel, 0), 0.0f, 1.0f) << v;
    }
}

}  // namespace

namespace {

// A flat picture stays flat where the depth is flat; across a depth step
// each outer tap is pulled toward 0.5 by the step (here a whole unit).
TEST_F(PostProcPassesGl, BilateralBlurPullsTapsAcrossDepthStepsToHalf) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFFC8C8C8u), W, H);
    std::vector<uint32_t> depth(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            depth[y * W + x] = x < W / 2 && y < H / 2 ? 0xFF000000u : 0xFFFF0000u;
    Source(POST_SURFACE_LINEAR_DEPTH, depth, W, H);
    const float s = 200, half = 127.5f;
    // Across the step at the left: both taps to the right; further in: the
    // +8 tap only; vertically: the two taps below; and a step across the
    // axis, which no tap meets.
    const float both = 0.375f * s + 0.25f * (s + half) + 0.0625f * (s + half);
    const struct {
        bool vertical;
        uint32_t x, y;
        float expected;
    } cases[] = {
        {false, 8, 4, s},
        {false, W / 2 - 2, 4, both},
        {false, W / 2 - 6, 4, 0.9375f * s + 0.0625f * half},
        {true, 8, H / 2 - 2, both},
        {true, W / 2 - 2, 4, s},
    };
    for (const auto& c : cases) {
        m_passes.BilateralBlur(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, POST_SURFACE_LINEAR_DEPTH, c.vertical);
        const uint32_t pixel = ReadBack()[c.y * W + c.x];
        EXPECT_NEAR(Channel(pixel, 8), c.expected, 1.5f) << c.vertical << " " << c.x << ", " << c.y;
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
}

}  // namespace

namespace {

// Bytes of a rotation texel: two directions, (d + 1) / 2 each.
uint32_t Rotation(float x1, float y1, float x2, float y2) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround((v + 1.0f) * 127.5f)); };
    return b(y2) << 24 | b(x1) << 16 | b(y1) << 8 | b(x2);
}

uint32_t Grey(uint32_t v) {
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// Depth in red: a flat field, a bump nearer than its ring of samples, a
// pit farther than its ring, and the sky.
TEST_F(PostProcPassesGl, AmbientOcclusionWeighsTheEightSamplesAroundEachPixel) {
    std::vector<uint32_t> depth(W * H, Grey(128));
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = W / 2; x < W; ++x)
            depth[y * W + x] = Grey(102);
    depth[16 * W + 16] = Grey(64);
    depth[16 * W + 48] = Grey(128);
    depth[8 * W + 40] = Grey(255);
    Source(POST_SURFACE_QUARTER_DEPTH, depth, W, H);
    const std::vector<uint32_t> rotation(16, Rotation(1, 0, 0.7071f, 0.7071f));
    CIGrTexture* texture = Upload(rotation, 4, 4);
    ASSERT_NE(texture, nullptr);
    constexpr float A = 0.2f, B = 0.8f;
    m_passes.AmbientOcclusion(POST_SURFACE_QUARTER_DEPTH, POST_SURFACE_BACK_BUFFER, texture, 1.0f, A, 6.0f, B);
    const std::vector<uint32_t> out = ReadBack();
    // The pit's ring is 102 against its 128: half the relative gap each.
    const float pit = 0.5f * (26.0f / 102.0f);
    const struct {
        uint32_t x, y;
        float ao;
    } cases[] = {
        {8, 8, A},                        // flat: no sample nearer or farther
        {16, 16, B},                      // every sample farther
        {48, 16, A + pit * (B - A)},      // every sample nearer
        {40, 8, 0.5f},                    // sky
    };
    for (const auto& c : cases) {
        const uint32_t pixel = out[c.y * W + c.x];
        for (const uint32_t shift : {0u, 8u, 16u})
            EXPECT_NEAR(Channel(pixel, shift), c.ao * 255, 2.0f) << c.x << ", " << c.y;
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
}

// Every pixel of a cell tests one bin against the cell's sample, taken at
// the frame's offset in the cell.
TEST_F(PostProcPassesGl, HistogramBinsLightTheBinsOfEachCellsSample) {
    constexpr uint32_t OX = 5, OY = 3, FRAME = OY * 16 + OX;
    std::vector<uint32_t> pattern(W * H, 0xFF0A0B0Cu);
    auto sample = [](uint32_t cx, uint32_t cy) {
        return 0xFF000000u | (20 + cx + 4 * cy) << 16 | (100 + cy) << 8 | 250;
    };
    for (uint32_t cy = 0; cy < H / 16; ++cy)
        for (uint32_t cx = 0; cx < W / 16; ++cx)
            pattern[(16 * cy + OY) * W + 16 * cx + OX] = sample(cx, cy);
    Source(POST_SURFACE_1024_COLOUR, pattern, W, H);
    m_passes.HistogramBins(POST_SURFACE_1024_COLOUR, POST_SURFACE_BACK_BUFFER, 16, FRAME);
    const std::vector<uint32_t> out = ReadBack();
    uint32_t wrong = 0, lit = 0;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const uint32_t s = sample(x / 16, y / 16);
            const uint32_t bin = 16 * (y % 16) + x % 16;
            const bool expected = bin == ((s >> 16) & 0xFF) || bin == ((s >> 8) & 0xFF) || bin == (s & 0xFF);
            const bool got = Channel(out[y * W + x], 16) > 128;
            lit += got;
            if (got != expected && wrong++ < 3)
                fprintf(stderr, "at (%u, %u): bin %u %s\n", x, y, bin, got ? "lit" : "dark");
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(lit, 3u * (W / 16) * (H / 16));
}

// Each quarter-size pixel sums its own place in the 4 x 4 cells of 16 x 16
// pixels behind its cell.
TEST_F(PostProcPassesGl, HistogramReduceSumsThePlaceAcrossTheCells) {
    std::vector<uint32_t> pattern(4 * W * 4 * H);
    for (uint32_t y = 0; y < 4 * H; ++y)
        for (uint32_t x = 0; x < 4 * W; ++x) {
            uint32_t v = 1 + ((x / 16) % 4 + (y / 16) % 4) % 2;
            if (x % 16 == y % 16)
                v += 5;
            v += x / 64 + 4 * (y / 64);
            pattern[y * 4 * W + x] = 0xFF000000u | v << 16;
        }
    Source(POST_SURFACE_HISTOGRAM_1024, pattern, 4 * W, 4 * H);
    m_passes.HistogramReduce(POST_SURFACE_HISTOGRAM_1024, POST_SURFACE_BACK_BUFFER);
    const std::vector<uint32_t> out = ReadBack();
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const float expected = 24.0f + (x % 16 == y % 16 ? 80.0f : 0.0f) + 16.0f * (x / 16 + 4 * (y / 16));
            const float got = Channel(out[y * W + x], 16);
            if (std::fabs(got - expected) > 1.0f && wrong++ < 3)
                fprintf(stderr, "at (%u, %u): %.0f want %.0f\n", x, y, got, expected);
        }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(PostProcPassesGl, HistogramSmoothBlendsAQuarterOfTheNewOverTheOld) {
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(W * H, Grey(200)), W, H);
    Source(POST_SURFACE_HISTOGRAM_16, std::vector<uint32_t>(16 * 16, Grey(40)), 16, 16);
    m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
    m_passes.HistogramSmooth(POST_SURFACE_HISTOGRAM_16, POST_SURFACE_BACK_BUFFER, 0.25f);
    EXPECT_NEAR(Channel(ReadBack()[5 * W + 7], 16), 0.25f * 40 + 0.75f * 200, 1.5f);
}

// Bin b holds 192 b / 255, so its bar covers b / 255 of the chart from the
// bottom; the chart is 256 x 326 pixels at the bottom left.
TEST_F(PostProcPassesGl, HistogramChartDrawsOneBarABin) {
    constexpr uint32_t CW = 320, CH = 360, CHART_H = 326;
    SetBackBuffer(CW, CH);
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(CW * CH, 0xFF000000u), CW, CH);
    m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
    std::vector<float> bins(256);
    for (uint32_t b = 0; b < 256; ++b)
        bins[b] = 192.0f * b / 255.0f;
    CIGrTexture* histogram = Upload(bins.data(), 16, 16, GR_FORMAT_R_32F);
    ASSERT_NE(histogram, nullptr);
    m_passes.SetSourceTexture(POST_SURFACE_HISTOGRAM_SMOOTH, histogram, {16, 16});
    m_passes.HistogramDraw(POST_SURFACE_HISTOGRAM_SMOOTH, POST_SURFACE_BACK_BUFFER, 16);
    const std::vector<uint32_t> out = ReadBack();
    const uint32_t top = CH - CHART_H;
    for (uint32_t y = 0; y < CH; ++y) {
        const bool inside = y >= top && y < top + CHART_H;
        EXPECT_EQ((out[y * CW] & 0xFFFFFF) != 0, inside) << "row " << y;
        EXPECT_EQ(out[y * CW + 256] & 0xFFFFFF, 0u) << "row " << y;
    }
    auto bar = [&](uint32_t x, uint32_t y) { return Channel(out[(top + y) * CW + x], 0) > 100; };
    uint32_t wrong = 0;
    for (const uint32_t b : {0u, 40u, 128u, 200u, 255u}) {
        for (uint32_t y = 0; y < CHART_H; ++y) {
            const float fromBottom = (CHART_H - y - 0.5f) / CHART_H;
            if (std::fabs(fromBottom - b / 255.0f) < 0.01f)
                continue;
            if (bar(b, y) != (fromBottom < b / 255.0f) && wrong++ < 3)
                fprintf(stderr, "bin %u row %u: %08X\n", b, y, out[(top + y) * CW + b]);
        }
    }
    EXPECT_EQ(wrong, 0u);
    // See-through at 0.7 over black.
    const float fromBottom = (CHART_H - 300 - 0.5f) / CHART_H;
    EXPECT_NEAR(Channel(out[(top + 300) * CW + 250], 0), 0.7f * 255 * (0.9f + 0.1f * fromBottom), 3.0f);
}

// Straight normals toward the viewer: the wrapped light term by the light's
// angle, the rebuilt distance in blue (high) and alpha (low), green on
// geometry only.
TEST_F(PostProcPassesGl, RampProjectWritesLightTermAndDistance) {
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(W * H, 0xFF808000u), W, H);
    std::vector<uint32_t> depth(W * H, Grey(204));
    depth[4 * W + 4] = Grey(255);
    Source(POST_SURFACE_DEPTH, depth, W, H);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float halved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    const float range[2] = {0, 2};
    const float ndcX = 2 * (32.5f / W) - 1, ndcY = 1 - 2 * (16.5f / H);
    const float length = std::sqrt(ndcX * ndcX + ndcY * ndcY + 0.8f * 0.8f);
    // The stored normal, (128, 128, 0) in bytes.
    const float nxy = 128 / 127.5f - 1, nl = std::sqrt(2 * nxy * nxy + 1);
    auto term = [&](const float l[3]) {
        const float t = std::clamp(2 * ((nxy * l[0] + nxy * l[1] - l[2]) / nl + 0.25f), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    const struct {
        const float* matrix;
        float light[3];
        float distance;
    } cases[] = {
        {identity, {0, 0, -1}, length / 2},
        {identity, {1, 0, 0}, length / 2},
        {identity, {0, 0, 1}, length / 2},
        {halved, {0.6f, 0, -0.8f}, length / 4},
    };
    for (const auto& c : cases) {
        m_passes.RampProject(POST_SURFACE_BACK_BUFFER, POST_SURFACE_LIGHT, POST_SURFACE_DEPTH, c.matrix, range,
                             c.light);
        const std::vector<uint32_t> out = ReadBack();
        const uint32_t pixel = out[16 * W + 32];
        EXPECT_NEAR(Channel(pixel, 16), term(c.light) * 255, 1.5f) << c.light[0];
        EXPECT_FLOAT_NEAR(Channel(pixel, 8), 255.0f);
        const float scaled = c.distance * 255;
        EXPECT_FLOAT_NEAR(Channel(pixel, 0), std::floor(scaled));
        EXPECT_NEAR(Channel(pixel, 24), (scaled - std::floor(scaled)) * 255, 3.0f);
        EXPECT_FLOAT_NEAR(Channel(out[4 * W + 4], 8), 0.0f) << "depth 1 is no geometry";
    }
}

// The stored distance picks the ramp colour, overlaid on the light buffer
// (2ab below a half, 1 - 2(1 - a)(1 - b) above) where there is geometry.
TEST_F(PostProcPassesGl, RampOverlayBlendsTheRampColourAtEachDistance) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0x8040BF00u), W, H);
    std::vector<uint32_t> ramp(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const uint32_t high = x < W / 2 ? 25 : 229;
            const uint32_t geometry = y < H / 2 ? 255 : 0;
            ramp[y * W + x] = 0x80000000u | geometry << 8 | high;
        }
    Source(POST_SURFACE_REFLECTION, ramp, W, H);
    // Black below a quarter of the range, white above three quarters.
    CIGrTexture* colours = Upload(std::vector<uint32_t>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                        0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu},
                                  4, 2);
    ASSERT_NE(colours, nullptr);
    const float rampRange[2] = {0, 100}, depthRange[2] = {0, 100};
    m_passes.RampOverlay(POST_SURFACE_BACK_BUFFER, POST_SURFACE_WORK, POST_SURFACE_REFLECTION, colours, rampRange,
                         depthRange);
    const std::vector<uint32_t> out = ReadBack();
    const uint32_t nearBlack = out[4 * W + 4], farWhite = out[4 * W + W - 4], sky = out[(H - 4) * W + 4];
    EXPECT_NEAR(Channel(nearBlack, 16), 0, 2.0f);     // a 0.25, b 0
    EXPECT_NEAR(Channel(nearBlack, 8), 127.5f, 2.0f);   // a 0.75, b 0
    EXPECT_NEAR(Channel(farWhite, 16), 128, 2.0f);    // a 0.25, b 1
    EXPECT_NEAR(Channel(farWhite, 8), 255, 2.0f);     // a 0.75, b 1
    EXPECT_FLOAT_NEAR(Channel(nearBlack, 24), 128.0f);
    EXPECT_NEAR(Channel(sky, 16), 64, 1.0f);
    EXPECT_NEAR(Channel(sky, 8), 191, 1.0f);
}

}  // namespace

namespace {

// The rectangle's fractions have y up from the bottom; the colour is
// blended by its alpha.
TEST_F(PostProcPassesGl, FillRectBlendsItsColourOverTheRectangleOnly) {
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(W * H, 0xFF0000FFu), W, H);
    m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f}, colour[4] = {1, 0, 0, 0.5f};
    m_passes.FillRect(POST_SURFACE_BACK_BUFFER, rect, colour);
    const std::vector<uint32_t> out = ReadBack();
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const bool inside = x >= W / 4 && x < 3 * W / 4 && y < H / 2;
            const float red = Channel(out[y * W + x], 16), blue = Channel(out[y * W + x], 0);
            const bool ok = inside ? std::fabs(red - 127.5f) < 2 && std::fabs(blue - 127.5f) < 2
                                   : red == 0 && blue == 255;
            if (!ok && wrong++ < 3)
                fprintf(stderr, "at (%u, %u): %08X\n", x, y, out[y * W + x]);
        }
    EXPECT_EQ(wrong, 0u);
    // Modulating keeps the rectangle's share of each channel.
    m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
    const float half[4] = {1, 1, 0.5f, 1};
    m_passes.ModulateRect(POST_SURFACE_BACK_BUFFER, rect, half);
    const std::vector<uint32_t> modulated = ReadBack();
    EXPECT_NEAR(Channel(modulated[2 * W + W / 2], 0), 127.5f, 1.5f);
    EXPECT_FLOAT_NEAR(Channel(modulated[(H - 2) * W + W / 2], 0), 255.0f);
}

// The source's red over a blue picture: by the opacity, or by the
// opacity times the source's alpha when weighted.
TEST_F(PostProcPassesGl, BlendScaledWeighsTheOpacityByTheSourceAlphaWhenAsked) {
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(W * H, 0xFF0000FFu), W, H);
    const struct {
        uint32_t alpha;
        float opacity;
        bool weighted;
        float share;
    } cases[] = {{0x80, 1.0f, false, 1.0f}, {0x80, 1.0f, true, 128 / 255.0f}, {0x80, 0.5f, true, 64 / 255.0f},
                 {0x00, 0.75f, false, 0.75f}, {0x00, 0.75f, true, 0.0f}, {0xFF, 0.5f, true, 0.5f}};
    const float scale[2] = {1, 1};
    for (const auto& c : cases) {
        Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, c.alpha << 24 | 0xFF0000u), W, H);
        m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
        m_passes.BlendScaled(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, c.opacity, scale, c.weighted);
        const uint32_t pixel = ReadBack()[(H / 2) * W + W / 2];
        EXPECT_NEAR(Channel(pixel, 16), 255 * c.share, 1.5f) << c.alpha << " " << c.opacity << " " << c.weighted;
        EXPECT_NEAR(Channel(pixel, 0), 255 * (1 - c.share), 1.5f) << c.alpha << " " << c.opacity << " " << c.weighted;
    }
}

// A pass into part of the back buffer leaves the device's viewport there
// until the targets go back to the back buffer.
TEST_F(PostProcPassesGl, ResettingTheTargetPutsBackTheViewportThePassesChanged) {
    auto viewport = [] {
        std::vector<float> r(4);
        Dx9GetDdi()->GetViewport(r.data());
        return r;
    };
    const std::vector<float> before = viewport();
    Source(POST_SURFACE_LIGHT, std::vector<uint32_t>(W * H, 0xFF0000FFu), W, H);
    m_passes.Copy(POST_SURFACE_LIGHT, POST_SURFACE_WORK, false);
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f}, colour[4] = {1, 0, 0, 0.5f};
    m_passes.FillRect(POST_SURFACE_BACK_BUFFER, rect, colour);
    ASSERT_NE(viewport(), before);
    m_targets.ResetTarget();
    EXPECT_FLOAT_NEAR(viewport(), before);
    // Once put back, a later reset leaves what others set alone.
    const float other[4] = {0, 0, 0.5f, 0.5f};
    Dx9GetDdi()->SetViewportNow(other);
    m_targets.ResetTarget();
    EXPECT_FLOAT_NEAR(viewport(), std::vector<float>(other, other + 4));
}

}  // namespace

namespace {

// The intensity down-sample weighs the block's colour by its luminance
// before the threshold comes off.
TEST_F(PostProcPassesGl, IntensityDownSampleWeighsTheColourByItsLuminance) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(4 * W * 4 * H, 0xFFC86432u), 4 * W, 4 * H);
    const float threshold[4] = {0.05f, 0, 0.02f, 0};
    m_passes.DownSample(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, threshold, true);
    const uint32_t pixel = ReadBack()[(H / 2) * W + W / 2];
    const float c[3] = {200 / 255.0f, 100 / 255.0f, 50 / 255.0f};
    const float l = 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
    EXPECT_NEAR(Channel(pixel, 16), 255 * (c[0] * l - threshold[0]), 1.5f);
    EXPECT_NEAR(Channel(pixel, 8), 255 * (c[1] * l - threshold[1]), 1.5f);
    EXPECT_NEAR(Channel(pixel, 0), 255 * (c[2] * l - threshold[2]), 1.5f);
}

// Screen-mode bloom: 1 - (1 - c) x (1 - 2b) in place of c + 2b.
TEST_F(PostProcPassesGl, ScreenModeBloomNeverPassesWhite) {
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0xFF203060u), W / 4, H / 4);
    PostProc::CombineParams p = {};
    p.variant = 0x4;
    p.bloomTint[0] = p.bloomTint[1] = p.bloomTint[2] = p.bloomTint[3] = 1;
    p.saturation = 1;
    for (const uint32_t grey : {0x40u, 0xC0u}) {
        Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF000000u | grey * 0x010101u), W, H);
        m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
        const uint32_t pixel = ReadBack()[(H / 2) * W + W / 2];
        const float c = grey / 255.0f;
        const uint32_t shifts[3] = {16, 8, 0};
        const float bloom[3] = {0x20 / 255.0f, 0x30 / 255.0f, 0x60 / 255.0f};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Channel(pixel, shifts[i]), 255 * (1 - (1 - c) * (1 - 2 * bloom[i])), 1.5f)
                << grey << " channel " << i;
    }
    // The wave bit (no amplitude) keeps the bloom added.
    p.variant = 0x1;
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFF404040u), W, H);
    m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
    const uint32_t added = ReadBack()[(H / 2) * W + W / 2];
    EXPECT_NEAR(Channel(added, 16), 0x40 + 2 * 0x20, 1.5f);
    EXPECT_NEAR(Channel(added, 0), 0x40 + 2 * 0x60, 1.5f);
}

// The colour key compares hues channel by channel, with the exponent held
// to 0..1: 3 acts as 1, -1 as 0 (a full key of the strength).
TEST_F(PostProcPassesGl, ColourKeyUsesEachKeyChannelAndClampsTheExponent) {
    Source(POST_SURFACE_WORK, std::vector<uint32_t>(W * H, 0xFFC86464u), W, H);
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0xFF000000u), W / 4, H / 4);
    PostProc::CombineParams p = {};
    p.variant = 0x8;
    p.saturation = 1;
    p.keyStrength = 0.5f;
    p.keyColour[0] = 1;
    p.keyColour[1] = 0.5f;
    p.keyColour[2] = 0.25f;
    p.tint[0] = 1;
    p.tint[1] = 0.5f;
    p.tint[2] = 0;
    const float c[3] = {200 / 255.0f, 100 / 255.0f, 100 / 255.0f};
    const float l = 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
    const float keyMean = (1 + 0.5f + 0.25f) / 3, pixMean = (c[0] + c[1] + c[2]) / 3;
    float distance = 0;
    for (int i = 0; i < 3; ++i)
        distance += std::fabs(c[i] / pixMean - p.keyColour[i] / keyMean) / 3;
    const struct {
        float exponent, used;
    } cases[] = {{3.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-1.0f, 0.0f}};
    for (const auto& e : cases) {
        p.keyExponent = e.exponent;
        m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
        const uint32_t pixel = ReadBack()[(H / 2) * W + W / 2];
        const float k = std::pow(1 - distance, e.used) * p.keyStrength;
        const uint32_t shifts[3] = {16, 8, 0};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Channel(pixel, shifts[i]), 255 * (c[i] + k * (p.tint[i] * l - c[i])), 1.5f)
                << e.exponent << " channel " << i;
    }
    // Without its bit (here with only the wave bit) the key does nothing,
    // whatever its strength.
    for (const uint32_t variant : {0x0u, 0x1u}) {
        p.variant = variant;
        m_passes.Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, p);
        const uint32_t pixel = ReadBack()[(H / 2) * W + W / 2];
        EXPECT_NEAR(Channel(pixel, 16), 200.0f, 1.5f) << variant;
        EXPECT_NEAR(Channel(pixel, 8), 100.0f, 1.5f) << variant;
    }
}

// A scale of 1.5 shows the middle half of the source across the target:
// column x samples the source at 0.5 (x + 0.5) / W + 0.25.
TEST_F(PostProcPassesGl, BlendScaledScalesTheSourceAboutTheCentre) {
    std::vector<uint32_t> ramp(W * H);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            ramp[y * W + x] = 0xFF000000u | (x * 4) << 16;
    // Scale 1 copies texel for texel: the half-texel shift is the source's
    // own, not that of the pass before.
    Source(POST_SURFACE_QUARTER_A, std::vector<uint32_t>((W / 4) * (H / 4), 0xFF000000u), W / 4, H / 4);
    m_passes.Copy(POST_SURFACE_QUARTER_A, POST_SURFACE_BACK_BUFFER, false);
    Source(POST_SURFACE_WORK, Stripes(), W, H);
    const float unscaled[2] = {1, 1};
    m_passes.BlendScaled(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, 1.0f, unscaled, false);
    const std::vector<uint32_t> copy = ReadBack();
    for (uint32_t x = 0; x < W; ++x)
        EXPECT_NEAR(Channel(copy[(H / 2) * W + x], 16), (x & 1) ? 200.0f : 0.0f, 2.0f) << x;

    Source(POST_SURFACE_WORK, ramp, W, H);
    const float scale[2] = {1.5f, 1.5f};
    m_passes.BlendScaled(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, 1.0f, scale, false);
    const std::vector<uint32_t> out = ReadBack();
    for (const uint32_t x : {2u, 16u, 32u, 48u, 61u}) {
        const float u = 0.5f * (x + 0.5f) / W + 0.25f;
        EXPECT_NEAR(Channel(out[(H / 2) * W + x], 16), 4 * (u * W - 0.5f), 3.0f) << x;
    }
}

}  // namespace
