#include "Engine/Gr/GrTex.h"

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

constexpr uint32_t ARGB = GR_FORMAT_ARGB_8888;

// A main-memory texture of one colour.
CIGrTexture* Filled(Coord2u dims, uint32_t colour, uint32_t flags, uint32_t levels = 1) {
    CIGrTexture* texture = GrTex2dCreateCpu(ARGB, dims, levels, flags, GR_TEX2D_CATEGORY);
    ImgBits bits = GrTex2dGetBits(texture);
    for (uint32_t i = 0; i < dims.x * dims.y; ++i)
        memcpy(bits[0] + 4 * i, &colour, 4);
    return texture;
}

uint32_t Pixel(CIGrTexture* texture, uint32_t x, uint32_t y, uint32_t level = 0) {
    ImgBits bits = GrTex2dGetBits(texture);
    const uint32_t width = std::max(1u, GrTex2dGetData(texture)->m_dims.x >> level);
    uint32_t value;
    memcpy(&value, bits[level] + 4 * (y * width + x), 4);
    return value;
}

// Frames until the texture's operations have run (at most ten seconds).
void RunUntilReady(CIGrTexture* texture) {
    for (int frame = 0; frame < 10000 && !GrTextureIsLoaded(texture); ++frame) {
        GrTextureUpdate();
        if (!GrTextureIsLoaded(texture))
            usleep(1000);
    }
}

class GrTexOpsTest : public testing::Test {
protected:
    void SetUp() override { GrTestStartJobs(); }
    void TearDown() override {
        GrTextureDiscardOperations();
        EXPECT_EQ(GrTex2dGetQueuedCount(), 0u);
    }
    static constexpr uint32_t SOURCE = GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE;
    static constexpr uint32_t DEST = GR_TEXTURE_CPU_ONLY;
};

}  // namespace

TEST_F(GrTexOpsTest, ABlitFromASourceStillLoadingWaitsAndRunsWhenItArrives) {
    CIGrTexture* source = Filled({16, 16}, 0xFF112233, SOURCE);
    CIGrTexture* dest = Filled({16, 16}, 0, DEST);
    GrTex2dSetReady(source, false);
    GrTex2dBltArgs args;
    args.source = source;
    args.x1 = args.y1 = UINT32_MAX;
    args.category = 1;
    const uint32_t opsBefore = GrTex2dOpsLive();
    GrTex2dBlt(dest, {0, 0}, args);
    EXPECT_FALSE(GrTextureIsLoaded(dest));  // queued
    EXPECT_EQ(GrTex2dOpsLive(), opsBefore + 1);
    EXPECT_EQ(Pixel(dest, 5, 5), 0u);
    GrTex2dSetReady(source, true);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(GrTex2dOpsLive(), opsBefore);
    EXPECT_EQ(Pixel(dest, 5, 5), 0xFF112233u);

    // A source that fails leaves the destination's pixels as they were.
    CIGrTexture* broken = Filled({16, 16}, 0xFFFFFFFF, SOURCE);
    GrTex2dSetReady(broken, false);
    args.source = broken;
    GrTex2dBlt(dest, {0, 0}, args);
    GrTex2dGetData(broken)->m_failed = 1;
    GrTex2dSetReady(broken, true);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 5, 5), 0xFF112233u);
    for (CIGrTexture* t : {source, dest, broken})
        t->Release();
}

TEST_F(GrTexOpsTest, SmallBlitsRunInlineLargeOnesAsJobsAndQueuedOnesInOrder) {
    CIGrTexture* red = Filled({128, 128}, 0xFFFF0000, SOURCE);
    CIGrTexture* green = Filled({128, 128}, 0xFF00FF00, SOURCE);
    CIGrTexture* dest = Filled({128, 128}, 0, DEST);
    GrTex2dBltArgs args;
    args.source = red;
    args.x1 = 64;
    args.y1 = 64;  // exactly 4,096 pixels: inline
    GrTex2dBlt(dest, {0, 0}, args);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 63, 63), 0xFFFF0000u);
    EXPECT_EQ(Pixel(dest, 64, 64), 0u);

    // 65 x 64 without wait: a job; a second blit queues behind it.
    args.x1 = 65;
    GrTex2dBlt(dest, {0, 64}, args);
    EXPECT_FALSE(GrTextureIsLoaded(dest));
    args.source = green;
    args.x1 = 16;
    args.y1 = 16;
    GrTex2dBlt(dest, {20, 70}, args);
    RunUntilReady(dest);
    ASSERT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 25, 75), 0xFF00FF00u);   // the second wrote over the first
    EXPECT_EQ(Pixel(dest, 60, 120), 0xFFFF0000u);  // the first's own part
    EXPECT_EQ(Pixel(dest, 100, 100), 0u);
    for (CIGrTexture* t : {red, green, dest})
        t->Release();
}

TEST_F(GrTexOpsTest, ARectangleOutsideTheSourceIsLoggedAndSkipped) {
    CIGrTexture* source = Filled({16, 16}, 0xFF445566, SOURCE);
    CIGrTexture* dest = Filled({16, 16}, 0, DEST);
    TestSupport::CLogLines log;
    GrTex2dBltArgs args;
    args.source = source;
    args.x0 = 20;
    args.y0 = 0;
    args.x1 = 30;
    args.y1 = 8;
    GrTex2dBlt(dest, {0, 0}, args);
    EXPECT_TRUE(log.Has("Source rect entirely outside bounds"));
    EXPECT_EQ(Pixel(dest, 0, 0), 0u);
    source->Release();
    dest->Release();
}

TEST_F(GrTexOpsTest, MipGenerationFillsTheLowerLevels) {
    CIGrTexture* texture = Filled({8, 8}, 0xFF808080, DEST, 4);
    ASSERT_EQ(GrTex2dGetLevels(texture), 4u);
    GrTex2dGenerateMips(texture);
    RunUntilReady(texture);
    ASSERT_TRUE(GrTextureIsLoaded(texture));
    EXPECT_EQ(Pixel(texture, 0, 0, 3), 0xFF808080u);
    texture->Release();
}

TEST_F(GrTexOpsTest, CompositesQueueOnlyPassesThatDoSomethingAndDiscardingCancels) {
    CIGrTexture* source =
        GrTex2dCreateCpu(IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT, {16, 16}, 1, SOURCE, GR_TEX2D_CATEGORY);
    CIGrTexture* dest = GrTex2dCreateCpu(IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT, {16, 16}, 1, DEST, GR_TEX2D_CATEGORY);
    // A pass without a mask and without the maskless flag does nothing.
    const GrTex2dCompositePass idle = {nullptr, nullptr, 0};
    GrTex2dComposite(dest, {0, 0}, source, 0, 0, 16, 16, 1, &idle, 0, 1);
    EXPECT_EQ(GrTex2dGetQueuedCount(), 0u);
    EXPECT_TRUE(GrTextureIsLoaded(dest));

    // A mask still loading keeps the composite queued until it is discarded.
    CIGrTexture* mask = GrTex2dCreateCpu(IMG_COMPOSITE_MASK_FORMAT, {16, 16}, 1, SOURCE, GR_TEX2D_CATEGORY);
    GrTex2dSetReady(mask, false);
    const GrTex2dCompositePass masked = {mask, nullptr, IMG_COMPOSITE_MODE_MULTIPLY & ~0x40u};
    GrTex2dComposite(dest, {0, 0}, source, 0, 0, 16, 16, 1, &masked, 0, 1);
    EXPECT_EQ(GrTex2dGetQueuedCount(), 1u);
    EXPECT_FALSE(GrTextureIsLoaded(dest));
    GrTextureDiscardOperations();
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    GrTex2dSetReady(mask, true);  // nothing waits on it any more
    for (CIGrTexture* t : {source, dest, mask})
        t->Release();
}

TEST_F(GrTexOpsTest, AQueuedOperationKeepsItsDestinationAliveAfterTheCallerLetsGo) {
    CIGrTexture* source = Filled({16, 16}, 0xFF010203, SOURCE);
    CIGrTexture* dest = Filled({16, 16}, 0, DEST);
    GrTex2dSetReady(source, false);
    GrTex2dBltArgs args;
    args.source = source;
    args.x1 = args.y1 = UINT32_MAX;
    GrTex2dBlt(dest, {0, 0}, args);
    dest->Release();  // the operation still holds the data
    GrTex2dSetReady(source, true);
    EXPECT_EQ(GrTex2dGetQueuedCount(), 0u);
    source->Release();
}
