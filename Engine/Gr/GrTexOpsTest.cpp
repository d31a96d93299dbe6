#include "Engine/Gr/GrTex.h"

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTexFileTestSupport.h"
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
// Runs the texture updates until done holds, for ten seconds at the most.
template <typename Done>
void RunUntil(Done done) {
    for (int frame = 0; frame < 10000 && !done(); ++frame) {
        GrTextureUpdate();
        if (!done())
            usleep(1000);
    }
}

void RunUntilReady(CIGrTexture* texture) {
    RunUntil([texture] { return GrTextureIsLoaded(texture); });
}

// A source whose pixel (x, y) is 0xFF00yyxx.
CIGrTexture* Gradient(Coord2u dims, uint32_t levels = 1) {
    CIGrTexture* texture = GrTex2dCreateCpu(ARGB, dims, levels, GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE,
                                            GR_TEX2D_CATEGORY);
    ImgBits bits = GrTex2dGetBits(texture);
    for (uint32_t level = 0; level < levels; ++level) {
        const uint32_t w = std::max(1u, dims.x >> level), h = std::max(1u, dims.y >> level);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t value = 0xFF000000u | (level << 16) | y << 8 | x;
                memcpy(bits[level] + 4 * (y * w + x), &value, 4);
            }
    }
    return texture;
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

    // A source that fails leaves the destination's pixels as they were:
    // queued, blitted at once, or waited for.
    CIGrTexture* broken = Filled({16, 16}, 0xFFFFFFFF, SOURCE);
    GrTex2dSetReady(broken, false);
    args.source = broken;
    GrTex2dBlt(dest, {0, 0}, args);
    GrTex2dGetData(broken)->m_failed = 1;
    GrTex2dSetReady(broken, true);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 5, 5), 0xFF112233u);
    GrTex2dBlt(dest, {0, 0}, args);
    EXPECT_EQ(Pixel(dest, 5, 5), 0xFF112233u);
    GrTex2dSetReady(broken, false);
    args.wait = true;
    GrTex2dBlt(dest, {0, 0}, args);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 5, 5), 0xFF112233u);
    GrTex2dSetReady(broken, true);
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
    // A pass without a mask and without the maskless flag does nothing,
    // whatever its other flags.
    for (const uint32_t flags : {0x00u, 0x01u, 0x3Fu, 0xBFu}) {
        const GrTex2dCompositePass idle = {nullptr, nullptr, flags};
        GrTex2dComposite(dest, {0, 0}, source, 0, 0, 16, 16, 1, &idle, 0, 1);
        EXPECT_EQ(GrTex2dGetQueuedCount(), 0u) << flags;
        EXPECT_TRUE(GrTextureIsLoaded(dest)) << flags;
    }
    // A maskless pass without the colour-shift flag takes no shift.
    const GrTex2dCompositePass plain = {nullptr, nullptr, 0x41};
    GrTex2dComposite(dest, {0, 0}, source, 0, 0, 16, 16, 1, &plain, 0, 1);
    RunUntilReady(dest);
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

// Two queued operations both run when their source arrives after the
// caller has let the destination go.
TEST_F(GrTexOpsTest, QueuedOperationsOfADestinationTheCallerLetGoAllRun) {
    CIGrTexture* source = Filled({16, 16}, 0xFF010203, SOURCE);
    CIGrTexture* dest = Filled({16, 16}, 0, DEST);
    GrTex2dSetReady(source, false);
    const uint32_t opsBefore = GrTex2dOpsLive();
    GrTex2dBltArgs args;
    args.source = source;
    args.x1 = args.y1 = UINT32_MAX;
    GrTex2dBlt(dest, {0, 0}, args);
    GrTex2dBlt(dest, {4, 4}, args);
    EXPECT_EQ(GrTex2dOpsLive(), opsBefore + 2);
    dest->Release();
    GrTex2dSetReady(source, true);
    EXPECT_EQ(GrTex2dOpsLive(), opsBefore);
    EXPECT_EQ(GrTex2dGetQueuedCount(), 0u);
    source->Release();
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

// Rectangles reaching past the source or the destination are cut to fit:
// every pixel of the destination is the source pixel it maps to, or left
// as it was.
TEST_F(GrTexOpsTest, BlitRectanglesAreClampedToTheSourceAndToWhatFitsAtThePosition) {
    struct Case {
        const char* what;
        Coord2u pos;
        uint32_t x0, y0, x1, y1;
    } cases[] = {
        {"reaching past the destination", {10, 12}, 0, 0, 16, 16},
        {"reaching past the source", {0, 0}, 4, 6, 100, 100},
        {"both", {9, 3}, 5, 2, UINT32_MAX, UINT32_MAX},
        {"inside", {2, 3}, 1, 1, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CIGrTexture* source = Gradient({16, 16});
        CIGrTexture* dest = Filled({16, 16}, 0x12345678, DEST);
        GrTex2dBltArgs args;
        args.source = source;
        args.x0 = c.x0;
        args.y0 = c.y0;
        args.x1 = c.x1;
        args.y1 = c.y1;
        GrTex2dBlt(dest, c.pos, args);
        RunUntilReady(dest);
        ASSERT_TRUE(GrTextureIsLoaded(dest));
        const uint32_t x1 = std::min(c.x1, 16u), y1 = std::min(c.y1, 16u);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const uint32_t sx = x - c.pos.x + c.x0, sy = y - c.pos.y + c.y0;
                const bool inside = x >= c.pos.x && y >= c.pos.y && sx < x1 && sy < y1;
                ASSERT_EQ(Pixel(dest, x, y), inside ? 0xFF000000u | sy << 8 | sx : 0x12345678u)
                    << "at " << x << ", " << y;
            }
        source->Release();
        dest->Release();
    }
}

// A position past the destination's edge leaves nothing to copy.
TEST_F(GrTexOpsTest, APositionPastTheDestinationCopiesNothing) {
    CIGrTexture* source = Gradient({16, 16});
    CIGrTexture* dest = Filled({16, 16}, 0x12345678, DEST);
    TestSupport::CLogLines log;
    GrTex2dBltArgs args;
    args.source = source;
    args.x1 = args.y1 = UINT32_MAX;
    GrTex2dBlt(dest, {40, 0}, args);
    EXPECT_TRUE(log.Has("Source rect entirely outside bounds"));
    GrTex2dBlt(dest, {0, 40}, args);
    EXPECT_EQ(2u, log.Count("Source rect entirely outside bounds"));
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(Pixel(dest, i, 15 - i), 0x12345678u);
    source->Release();
    dest->Release();
}

// A destination without pixels gets them: zeros where a partial copy does
// not reach; a copy of the whole source into a destination of its size
// copies every level.
TEST_F(GrTexOpsTest, ADestinationWithoutPixelsGetsThemZeroedOutsideTheCopy) {
    CIGrTexture* source = Gradient({16, 16}, 2);
    // Copies of 8 x 8, 16 x 8, 8 x 16 and the whole source.
    for (const Coord2u size : {Coord2u(8, 8), Coord2u(16, 8), Coord2u(8, 16), Coord2u(16, 16)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        const bool whole = size.x == 16 && size.y == 16;
        CIGrTexture* dest = Filled({16, 16}, 0x12345678, DEST, 2);
        CIGrTexture2dData* data = GrTex2dGetData(dest);
        ImgMemFree(data->m_bits);
        data->m_bits = nullptr;
        GrTex2dBltArgs args;
        args.source = source;
        args.x1 = size.x;
        args.y1 = size.y;
        GrTex2dBlt(dest, {0, 0}, args);
        ASSERT_NE(nullptr, data->m_bits);
        EXPECT_EQ(Pixel(dest, 7, 7), 0xFF000707u);
        EXPECT_EQ(Pixel(dest, 15, 15), whole ? 0xFF000F0Fu : 0u);
        EXPECT_EQ(Pixel(dest, 15, 0), size.x == 16 ? 0xFF00000Fu : 0u);
        EXPECT_EQ(Pixel(dest, 0, 15), size.y == 16 ? 0xFF000F00u : 0u);
        // Level 1 takes the rectangle at half size.
        EXPECT_EQ(Pixel(dest, 3, 4, 1), 3 < size.x / 2 && 4 < size.y / 2 ? 0xFF010403u : 0u);
        dest->Release();
    }
    source->Release();
}

// A queued blit large enough for a job runs as one once its source is
// ready; an operation queued behind it waits for it and then for its own
// source.
TEST_F(GrTexOpsTest, AQueuedLargeBlitRunsAsAJobAndTheNextWaitsForItsOwnSource) {
    CIGrTexture* big = Filled({128, 128}, 0xFFAA0000, SOURCE);
    CIGrTexture* small = Filled({16, 16}, 0xFF00BB00, SOURCE);
    CIGrTexture* dest = Filled({128, 128}, 0, DEST);
    GrTex2dSetReady(big, false);
    GrTex2dBltArgs args;
    args.source = big;
    args.x1 = args.y1 = UINT32_MAX;
    GrTex2dBlt(dest, {0, 0}, args);
    GrTex2dSetReady(big, true);
    EXPECT_FALSE(GrTextureIsLoaded(dest)) << "alone, it runs as a job";
    RunUntilReady(dest);
    ASSERT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 127, 127), 0xFFAA0000u);

    memset(GrTex2dGetBits(dest)[0], 0, 128 * 128 * 4);
    GrTex2dSetReady(big, false);
    GrTex2dSetReady(small, false);
    GrTex2dBlt(dest, {0, 0}, args);
    args.source = small;
    GrTex2dBlt(dest, {8, 8}, args);
    GrTex2dSetReady(big, true);
    EXPECT_FALSE(GrTextureIsLoaded(dest)) << "the first blit runs as a job";
    RunUntil([dest] { return Pixel(dest, 100, 100) != 0; });
    GrTextureUpdate();
    EXPECT_EQ(Pixel(dest, 100, 100), 0xFFAA0000u);
    EXPECT_EQ(Pixel(dest, 10, 10), 0xFFAA0000u);
    EXPECT_FALSE(GrTextureIsLoaded(dest)) << "the second waits for its source";
    EXPECT_EQ(GrTex2dGetQueuedCount(), 1u);
    GrTex2dSetReady(small, true);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 10, 10), 0xFF00BB00u);
    EXPECT_EQ(GrTex2dGetQueuedCount(), 0u);
    // The queue is empty again: a new blit runs at once, and one that must
    // wait is queued afresh.
    GrTex2dBlt(dest, {40, 40}, args);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 41, 41), 0xFF00BB00u);
    GrTex2dSetReady(small, false);
    GrTex2dBlt(dest, {80, 80}, args);
    EXPECT_FALSE(GrTextureIsLoaded(dest));
    GrTex2dSetReady(small, true);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 81, 81), 0xFF00BB00u);
    for (CIGrTexture* t : {big, small, dest})
        t->Release();
}

// A texture that is itself the destination of a queued blit is not ready;
// a blit from it waits and runs once its own blit has.
TEST_F(GrTexOpsTest, ABlitFromATextureWithQueuedWorkRunsWhenThatWorkIsDone) {
    CIGrTexture* first = Filled({16, 16}, 0xFF0000CC, SOURCE);
    CIGrTexture* middle = Filled({16, 16}, 0, SOURCE);
    CIGrTexture* last = Filled({16, 16}, 0, DEST);
    GrTex2dSetReady(first, false);
    GrTex2dBltArgs args;
    args.source = first;
    args.x1 = args.y1 = UINT32_MAX;
    GrTex2dBlt(middle, {0, 0}, args);
    args.source = middle;
    GrTex2dBlt(last, {0, 0}, args);
    EXPECT_FALSE(GrTextureIsLoaded(last));
    GrTex2dSetReady(first, true);
    EXPECT_TRUE(GrTextureIsLoaded(middle));
    EXPECT_TRUE(GrTextureIsLoaded(last));
    EXPECT_EQ(Pixel(last, 3, 3), 0xFF0000CCu);
    for (CIGrTexture* t : {first, middle, last})
        t->Release();
}

// A blit that waits loads its source file at once; a source that failed,
// waited for or not, leaves the destination as it was.
TEST_F(GrTexOpsTest, AWaitingBlitLoadsItsSourceAndAFailedSourceCopiesNothing) {
    GrTest::CMemoryAssets assets;
    assets.Put(u"Emblem/Base.dds", GrTest::ImageFile(u"a.dds", {16, 16}, 1));
    CIGrTexture* dest = Filled({16, 16}, 0x12345678, DEST);
    GrTex2dBltArgs args;
    args.x1 = args.y1 = UINT32_MAX;
    args.wait = true;
    args.source = GrTex2dCreateFromFile(u"Emblem/Base.dds", GR_TEXTURE_BLIT_SOURCE, GR_TEX2D_CATEGORY);
    GrTex2dBlt(dest, {0, 0}, args);
    EXPECT_TRUE(GrTextureIsLoaded(dest));
    EXPECT_EQ(Pixel(dest, 4, 4), 0x01010101u);
    args.source->Release();

    CIGrTexture* clean = Filled({16, 16}, 0x12345678, DEST);
    {
        TestSupport::CLogLines log;
        args.source = GrTex2dCreateFromFile(u"Emblem/Missing.dds", GR_TEXTURE_BLIT_SOURCE, GR_TEX2D_CATEGORY);
        GrTex2dBlt(clean, {0, 0}, args);
        EXPECT_TRUE(GrTextureIsLoaded(clean));
        EXPECT_EQ(Pixel(clean, 4, 4), 0x12345678u);
        // Ready and failed: a blit that does not wait copies nothing either.
        args.wait = false;
        GrTex2dBlt(clean, {0, 0}, args);
        EXPECT_EQ(Pixel(clean, 4, 4), 0x12345678u);
        args.source->Release();
    }
    dest->Release();
    clean->Release();
}

// A composite whose inputs are ready starts at once; a maskless base pass
// with a neutral dye copies the source, an opaque mask lets its pass's
// colours show.
TEST_F(GrTexOpsTest, ACompositeWithReadyInputsRunsAndItsPassesReachTheCompositor) {
    const uint32_t format = IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT;
    CIGrTexture* source = GrTex2dCreateCpu(format, {16, 16}, 1, SOURCE, GR_TEX2D_CATEGORY);
    uint8_t* bits = GrTex2dGetBits(source)[0];
    for (uint32_t i = 0; i < 16 * 16; ++i)
        bits[i] = static_cast<uint8_t>(i * 37 + 11);
    for (uint32_t block = 0; block < 16; ++block) {  // four-colour blocks
        bits[16 * block + 9] = 0xF0;
        bits[16 * block + 11] = 0x08;
    }
    const std::vector<uint8_t> expected(bits, bits + 256);
    CIGrTexture* mask = GrTex2dCreateCpu(IMG_COMPOSITE_MASK_FORMAT, {16, 16}, 1, SOURCE, GR_TEX2D_CATEGORY);
    uint8_t* maskBits = GrTex2dGetBits(mask)[0];
    memset(maskBits, 0, 128);
    for (uint32_t block = 0; block < 16; ++block)
        maskBits[8 * block] = maskBits[8 * block + 1] = 0xFF;  // opaque
    ImgDyeParams neutral;
    uint32_t words[5];
    memcpy(words, &neutral, sizeof(words));
    const GrTex2dCompositePass passes[] = {
        {nullptr, words, IMG_COMPOSITE_MODE_BASE},
        {mask, words, IMG_COMPOSITE_MODE_BASE & ~0x40u},
    };
    for (const GrTex2dCompositePass& pass : passes) {
        SCOPED_TRACE(pass.mask ? "masked" : "maskless");
        CIGrTexture* dest = GrTex2dCreateCpu(format, {16, 16}, 1, DEST, GR_TEX2D_CATEGORY);
        memset(GrTex2dGetBits(dest)[0], 0, 256);
        GrTex2dComposite(dest, {0, 0}, source, 0, 0, 16, 16, 1, &pass, 0, 1);
        RunUntilReady(dest);
        ASSERT_TRUE(GrTextureIsLoaded(dest));
        // The colour half of every block is the source's (a masked layer
        // leaves the alpha half to the layers that set alpha).
        const uint8_t* out = GrTex2dGetBits(dest)[0];
        for (uint32_t block = 0; block < 16; ++block)
            EXPECT_EQ(0, memcmp(&expected[16 * block + 8], out + 16 * block + 8, 8)) << "block " << block;
        if (!pass.mask)
            EXPECT_EQ(expected, std::vector<uint8_t>(out, out + 256));
        dest->Release();
    }
    source->Release();
    mask->Release();
}
