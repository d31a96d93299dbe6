// The morph region drawn on the OpenGL device (headless through SDL's
// offscreen driver): its objects, its published texture and where the
// stamps land in it.

#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Map/MorphRegion/MorphRegion.h"
#include "Engine/Map/MorphRegion/MorphRegionGraphics.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace NMap;

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr float S = MORPH_REGION_SIZE;
constexpr uint32_t N = 512;

class MorphRegionGlTest : public testing::Test {
protected:
    void SetUp() override {
        ImgShrinkRegisterAll();
        Dx9BindSetBackend(rd9::BACKEND_GL);
        Dx9BindResetForTest();
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        m_device = GrDeviceCreate(0, 0);
        ASSERT_NE(m_device, nullptr) << "no OpenGL 3.3 through SDL's video driver";
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 64);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 48);
        GrSetMode(GR_MODE_WINDOWED);
        ASSERT_EQ(GrFlushState(), 1);
        MorphRegionSetGraphics(nullptr);
    }
    void TearDown() override {
        MorphRegionSetQuality(MORPH_QUALITY_UNCHOSEN);
        if (m_device)
            m_device->Release();
        GrTexSetDevice(m_texDevice);
        Dx9BindSetBackend(rd9::BACKEND_RECORD);
        Dx9BindResetForTest();
    }

    // The red channel of the region's current texture (the float format),
    // copied into main memory.
    std::vector<float> ReadRed(const CMorphRegion& region) {
        CIGrTexture* target = MorphRegionGrTarget(region.GetCurrentTexture());
        EXPECT_NE(target, nullptr);
        std::vector<float> red(N * N);
        if (!target)
            return red;
        CIGrTexture* copy = GrTex2dCreateCpu(GR_FORMAT_RG_3232F, {N, N}, 1,
                                             GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_CPU_ONLY, 46);
        EXPECT_NE(copy, nullptr);
        if (!copy)
            return red;
        GrTex2dCopyToCpu(copy, target, 0);
        const ImgBits bits = GrTex2dGetBits(copy);
        EXPECT_NE(bits, nullptr);
        if (bits) {
            const float* texels = reinterpret_cast<const float*>(bits[0]);
            for (uint32_t i = 0; i < N * N; ++i)
                red[i] = texels[2 * i];
        }
        copy->Release();
        return red;
    }

    TestSupport::CLogLines m_log;
    CGrTestDevice m_setup{false};
    CIGrDevice* m_device = nullptr;
    IGrTexDevice* m_texDevice = nullptr;
};

// The texel column and row of a world coordinate.
float Texel(float world) {
    return world / S * static_cast<float>(N);
}

}  // namespace

// On the device the region makes its objects, clears the texture the first
// frame reads, turns active and publishes its constant for the world.
TEST_F(MorphRegionGlTest, TheRegionTurnsActiveAndPublishesItsTexture) {
    MorphRegionSetQuality(2);
    CMorphRegion region(nullptr, S);
    region.Update(0.0f, {0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(region.IsActive());
    EXPECT_NE(MorphRegionGrTarget(0), nullptr);
    EXPECT_NE(MorphRegionGrTarget(1), nullptr);
    float published[4] = {};
    ASSERT_EQ(GrGetShaderConstant(MORPH_CONSTANT_GLOBAL, published), 1);
    EXPECT_FLOAT_NEAR(published[0], 1.0f / S);
    EXPECT_FLOAT_NEAR(published[1], static_cast<float>(N));
    const std::vector<float> red = ReadRed(region);
    EXPECT_FLOAT_NEAR(*std::max_element(red.begin(), red.end()), 0.0f);
    EXPECT_EQ(m_log.Count(u"MorphRegion", LOG_ERROR), 0u);
}

// A stamp lands at its place in the texture with its weight; one at x = -1
// shows on both sides of the texture's edge and nowhere in between.
TEST_F(MorphRegionGlTest, AStampLandsInTheTargetAndWrapsAroundItsEdge) {
    MorphRegionSetQuality(2);
    CMorphRegion region(nullptr, S);
    region.CreateMorpher()->Set({1000, 2000, 0}, {1000, 2000, 0}, 200.0f, 1.0f);
    region.CreateMorpher()->Set({-1, 1500, 0}, {-1, 1500, 0}, 200.0f, 1.0f);
    region.Update(0.0f, {0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(region.IsActive());
    const std::vector<float> red = ReadRed(region);
    // The texel of the first stamp's centre, in whichever row order the
    // device reads back, holds the stamp's weight (the distance factor; it
    // faces the camera).
    const uint32_t x = static_cast<uint32_t>(Texel(1000)), y = static_cast<uint32_t>(Texel(2000));
    const bool flipped = red[y * N + x] == 0.0f;
    auto at = [&](uint32_t tx, uint32_t ty) { return red[(flipped ? N - 1 - ty : ty) * N + tx]; };
    const float f = (std::sqrt(1000.0f * 1000.0f + 2000.0f * 2000.0f) + 200.0f) / (S / 2);
    EXPECT_NEAR(at(x, y), 1.0f - f * f, 0.05f);
    // It is the brightest texel of its neighbourhood and covers its radius.
    EXPECT_GE(at(x, y), at(x + 3, y));
    EXPECT_GE(at(x, y), at(x, y + 3));
    EXPECT_GT(at(x + 10, y), 0.0f);
    EXPECT_FLOAT_NEAR(at(x + 20, y), 0.0f);
    EXPECT_FLOAT_NEAR(at(400, 400), 0.0f);
    const uint32_t wy = static_cast<uint32_t>(Texel(1500));
    EXPECT_GT(at(N - 1, wy), 0.1f);
    EXPECT_GT(at(0, wy), 0.1f);
    EXPECT_FLOAT_NEAR(at(N / 2, wy), 0.0f);
    EXPECT_EQ(m_log.Count(u"MorphRegion", LOG_ERROR), 0u);
}

// The second frame copies the first one's marks into the other texture,
// faded, and adds its own stamps there.
TEST_F(MorphRegionGlTest, TheNextFrameCarriesTheMarksOverAndFadesThem) {
    MorphRegionSetQuality(2);
    CMorphRegion region(nullptr, S);
    IMapMorpher* morpher = region.CreateMorpher();
    morpher->Set({1000, 2000, 0}, {1000, 2000, 0}, 200.0f, 1.0f);
    region.Update(0.0f, {0, 0, 0}, {1, 0, 0});
    const uint32_t x = static_cast<uint32_t>(Texel(1000)), y = static_cast<uint32_t>(Texel(2000));
    std::vector<float> red = ReadRed(region);
    const bool flipped = red[y * N + x] == 0.0f;
    auto at = [&](uint32_t tx, uint32_t ty) { return red[(flipped ? N - 1 - ty : ty) * N + tx]; };
    const float first = at(x, y);
    ASSERT_GT(first, 0.3f);
    // One second later, with the morpher elsewhere: the mark is in the
    // other texture, a quarter lower.
    morpher->Set({-1, 1500, 0}, {-1, 1500, 0}, 200.0f, 1.0f);
    const uint32_t firstTexture = region.GetCurrentTexture();
    region.Update(1.0f, {0, 0, 0}, {1, 0, 0});
    EXPECT_NE(region.GetCurrentTexture(), firstTexture);
    red = ReadRed(region);
    EXPECT_NEAR(at(x, y), first - 0.25f, 0.02f);
    EXPECT_GT(at(N - 1, static_cast<uint32_t>(Texel(1500))), 0.1f);
}

TEST_F(MorphRegionGlTest, TheBrushIsAThirtyTwoSquareDxt5ImageThatDecodes) {
    ImgByteArray file;
    ASSERT_TRUE(MorphBrushImage(&file));
    ASSERT_GE(file.Count(), 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Ptr()), 8), "ATEXDXT5");
    CIGrTexture* brush = MorphBrushTexture();
    ASSERT_NE(brush, nullptr);
    uint32_t w = 0, h = 0;
    EXPECT_EQ(GrTextureGetDims(brush, &w, &h), 1);
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 32u);
    brush->Release();
}
