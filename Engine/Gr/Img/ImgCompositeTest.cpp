#include "Engine/Gr/Img/ImgComposite.h"

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A 8x8 DXT5 image (four blocks) and DXTA masks of the same size.
struct Fixture {
    std::vector<uint8_t> dest, source;
    std::vector<uint8_t> masks[IMG_COMPOSITE_MAX_PASS_COUNT];
    ImgCompositeRequest request{};

    explicit Fixture(uint32_t layers) : dest(64), source(64) {
        std::mt19937 random(11);
        for (uint8_t& b : dest)
            b = static_cast<uint8_t>(random());
        for (uint8_t& b : source)
            b = static_cast<uint8_t>(random());
        // Four-colour source blocks (first end point the larger).
        for (uint32_t block = 0; block < 4; ++block) {
            source[16 * block + 9] = 0xF0;
            source[16 * block + 11] = 0x08;
        }
        request.destBits = dest.data();
        request.sourceBits = source.data();
        request.destWidth = request.destHeight = 8;
        request.sourceRect = {0, 0, 8, 8};
        request.sourceWidth = request.sourceHeight = 8;
        request.layerCount = layers;
        for (uint32_t i = 0; i < layers; ++i) {
            masks[i] = Mask(0, 0, 0);
            request.masks[i] = masks[i].data();
        }
    }
    // Four DXTA blocks of end points a0, a1 and one index everywhere.
    static std::vector<uint8_t> Mask(uint8_t a0, uint8_t a1, uint32_t index) {
        std::vector<uint8_t> mask(32, 0);
        uint64_t bits = 0;
        for (uint32_t i = 0; i < 16; ++i)
            bits |= static_cast<uint64_t>(index) << (3 * i);
        for (uint32_t block = 0; block < 4; ++block) {
            mask[8 * block] = a0;
            mask[8 * block + 1] = a1;
            std::memcpy(&mask[8 * block + 2], &bits, 6);
        }
        return mask;
    }
    void SetMask(uint32_t layer, std::vector<uint8_t> mask) {
        masks[layer] = std::move(mask);
        request.masks[layer] = masks[layer].data();
    }
};

TEST(ImgComposite, ABaseLayerWithANeutralDyeCopiesFourColourBlocks) {
    Fixture f(1);
    f.request.modes[0] = IMG_COMPOSITE_MODE_BASE;
    f.request.masks[0] = nullptr;
    ASSERT_TRUE(ImgComposite(f.request));
    EXPECT_EQ(f.source, f.dest);
}

TEST(ImgComposite, MasksDecideWhichLayersShow) {
    // Every mask transparent: the destination stays as it was.
    Fixture clear(2);
    const std::vector<uint8_t> before = clear.dest;
    ASSERT_TRUE(ImgComposite(clear.request));
    EXPECT_EQ(before, clear.dest);

    // An opaque undyed layer over a partial one: the colour half is the
    // source's, the alpha half the destination's own.
    Fixture opaque(2);
    opaque.SetMask(0, Fixture::Mask(200, 100, 3));
    opaque.SetMask(1, Fixture::Mask(255, 0, 0));
    const std::vector<uint8_t> destBefore = opaque.dest;
    ASSERT_TRUE(ImgComposite(opaque.request));
    for (uint32_t block = 0; block < 4; ++block) {
        EXPECT_EQ(0, std::memcmp(&opaque.source[16 * block + 8], &opaque.dest[16 * block + 8], 8)) << block;
        EXPECT_EQ(0, std::memcmp(&destBefore[16 * block], &opaque.dest[16 * block], 8)) << block;
    }

    // Multiply with a plain white source multiplies nothing.
    Fixture white(1);
    white.request.modes[0] = IMG_COMPOSITE_MODE_MULTIPLY;
    white.request.masks[0] = nullptr;
    for (uint32_t block = 0; block < 4; ++block) {
        uint8_t* half = &white.source[16 * block + 8];
        std::memset(half, 0, 8);
        half[0] = half[1] = 0xFF;
        half[2] = 0x34;  // the second end point does not matter
        half[3] = 0x12;
    }
    const std::vector<uint8_t> whiteBefore = white.dest;
    ASSERT_TRUE(ImgComposite(white.request));
    EXPECT_EQ(whiteBefore, white.dest);
}

TEST(ImgComposite, AlphaLayersMergeTheAlphas) {
    struct Case {
        uint8_t source, dest, merged;
    };
    // Both sides of each threshold: a source above 127 wins, then a
    // destination of 128 or more, else the destination grows toward 255.
    for (const Case& c : {Case{200, 10, 200}, Case{64, 200, 200}, Case{64, 64, 111}, Case{128, 64, 128},
                          Case{127, 64, 159}, Case{64, 128, 128}, Case{64, 127, 159}}) {
        Fixture f(1);
        f.request.modes[0] = IMG_COMPOSITE_MODE_ALPHA;
        f.SetMask(0, Fixture::Mask(255, 0, 0));
        for (uint32_t block = 0; block < 4; ++block) {
            uint8_t solid[8] = {c.source, 0, 0, 0, 0, 0, 0, 0};
            std::memcpy(&f.source[16 * block], solid, 8);
            // The destination's alpha as its second end point, index 1
            // everywhere, so that every index byte is written anew.
            uint8_t second[8] = {0, c.dest, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
            std::memcpy(&f.dest[16 * block], second, 8);
        }
        ASSERT_TRUE(ImgComposite(f.request));
        uint32_t values[8];
        ImgDxtAlphaPalette(values, f.dest[0], f.dest[1]);
        uint64_t bits = 0;
        std::memcpy(&bits, &f.dest[2], 6);
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(c.merged, values[(bits >> (3 * i)) & 7]) << int(c.source) << " over " << int(c.dest);
    }
}

// The 16 colours of a DXT5 block as 0..255 channel values.
std::vector<uint32_t> BlockColours(const uint8_t* block) {
    std::vector<uint32_t> px(16);
    ImgDxtDecodeFormatBlock(GR_FORMAT_DXT5, px.data(), block);
    return px;
}

int Channel(uint32_t pixel, uint32_t c) {
    return static_cast<int>((pixel >> (8 * c)) & 0xFF);
}

// A dyed base recolours the source's end points: a contrast of -1 turns
// every colour over, so the end points change order and the indices follow.
TEST(ImgComposite, ADyedBaseRecoloursTheEndPoints) {
    Fixture f(1);
    f.request.modes[0] = IMG_COMPOSITE_MODE_BASE;
    f.request.masks[0] = nullptr;
    f.request.dyes[0].contrast = -1.0f;
    ASSERT_TRUE(ImgComposite(f.request));
    for (uint32_t block = 0; block < 4; ++block) {
        const uint8_t* d = &f.dest[16 * block];
        EXPECT_EQ(0, std::memcmp(&f.source[16 * block], d, 8)) << block;  // alpha half copied
        EXPECT_GE(d[8] | d[9] << 8, d[10] | d[11] << 8) << block;
        const std::vector<uint32_t> before = BlockColours(&f.source[16 * block]), after = BlockColours(d);
        for (uint32_t i = 0; i < 16; ++i)
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_NEAR(255 - Channel(before[i], c), Channel(after[i], c), 9) << block << " " << i << " " << c;
    }

    // A brightness of 0.25 adds a quarter of the range to each end point.
    Fixture bright(1);
    bright.request.modes[0] = IMG_COMPOSITE_MODE_BASE;
    bright.request.masks[0] = nullptr;
    bright.request.dyes[0].brightness = 0.25f;
    ASSERT_TRUE(ImgComposite(bright.request));
    // Each end point's channels in 0..1: blue, green, red of 5:6:5.
    const auto channels = [](const uint8_t* p) {
        const uint32_t v = p[0] | p[1] << 8;
        return std::vector<float>{(v & 31) / 31.0f, ((v >> 5) & 63) / 63.0f, (v >> 11) / 31.0f};
    };
    for (uint32_t block = 0; block < 4; ++block) {
        const uint8_t* s = &bright.source[16 * block + 8];
        const uint8_t* d = &bright.dest[16 * block + 8];
        // The source's first end point is its larger one, and stays first.
        for (uint32_t e = 0; e < 2; ++e) {
            const std::vector<float> before = channels(s + 2 * e), after = channels(d + 2 * e);
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_NEAR(std::min(1.0f, before[c] + 0.25f), after[c], 0.02f) << block << " " << e << " " << c;
        }
    }
    // A contrast of 0 makes both end points the same grey: all indices 0.
    Fixture flat(1);
    flat.request.modes[0] = IMG_COMPOSITE_MODE_BASE;
    flat.request.masks[0] = nullptr;
    flat.request.dyes[0].contrast = 0.0f;
    ASSERT_TRUE(ImgComposite(flat.request));
    for (uint32_t block = 0; block < 4; ++block) {
        const uint8_t* d = &flat.dest[16 * block + 8];
        EXPECT_EQ(d[0] | d[1] << 8, d[2] | d[3] << 8) << block;
        EXPECT_EQ(0u, static_cast<uint32_t>(d[4] | d[5] << 8 | d[6] << 16 | d[7] << 24)) << block;
    }
}

// Mixed blocks are decoded and blended: multiply by the source on layer 0,
// then a partial layer laid over by its mask's alpha.
TEST(ImgComposite, PartialLayersBlendByTheirMaskAlpha) {
    // Solid colours: destination grey 0x80, source a colour of its own.
    const auto solid = [](uint8_t* half, uint16_t colour) {
        std::memset(half, 0, 8);
        half[0] = half[2] = static_cast<uint8_t>(colour);
        half[1] = half[3] = static_cast<uint8_t>(colour >> 8);
    };
    const uint16_t grey = 0x8410, colour = 0xFBE8;  // red 31, green 31 of 63, blue 8
    struct Case {
        uint32_t mode0;
        uint8_t a0, a1;
        uint32_t index;
        float alpha;  // the mask's value at that index
    };
    const Case cases[] = {
        {0, 255, 0, 2, 6.0f / 7.0f},   // eight-value palette
        {0, 0, 255, 3, 2.0f / 5.0f},   // six-value palette
        {0, 0, 255, 7, 1.0f},          // its own end of the six-value palette
        {IMG_COMPOSITE_DYED, 255, 0, 2, 6.0f / 7.0f},  // dyed: the colour turned over
    };
    for (const Case& c : cases) {
        Fixture f(1);
        f.request.modes[0] = c.mode0;
        f.request.dyes[0].contrast = -1.0f;  // an undyed layer ignores its dye
        f.SetMask(0, Fixture::Mask(c.a0, c.a1, c.index));
        for (uint32_t block = 0; block < 4; ++block) {
            solid(&f.dest[16 * block + 8], grey);
            // Black first, the colour second and every index 1.
            uint8_t* half = &f.source[16 * block + 8];
            std::memset(half, 0, 8);
            half[2] = static_cast<uint8_t>(colour);
            half[3] = static_cast<uint8_t>(colour >> 8);
            std::memset(half + 4, 0x55, 4);
        }
        const std::vector<uint32_t> d = BlockColours(&f.dest[0]), s = BlockColours(&f.source[0]);
        ASSERT_EQ(0x00FFFFFFu & s[0], 0x00FFFFFFu & s[5]);
        ASSERT_TRUE(ImgComposite(f.request));
        for (uint32_t block = 0; block < 4; ++block) {
            const std::vector<uint32_t> out = BlockColours(&f.dest[16 * block]);
            for (uint32_t ch = 0; ch < 3; ++ch) {
                const int layer = c.mode0 & IMG_COMPOSITE_DYED ? 255 - Channel(s[0], ch) : Channel(s[0], ch);
                const float want = (1 - c.alpha) * Channel(d[0], ch) + c.alpha * layer;
                EXPECT_NEAR(want, Channel(out[5], ch), 9.0f) << c.alpha << " " << block << " " << ch;
            }
        }
    }

    // Multiply on layer 0 (no mask), then nothing else: destination x source.
    Fixture m(1);
    m.request.modes[0] = IMG_COMPOSITE_MODE_MULTIPLY;
    m.request.masks[0] = nullptr;
    for (uint32_t block = 0; block < 4; ++block) {
        solid(&m.dest[16 * block + 8], 0xFFFF);
        solid(&m.source[16 * block + 8], colour);
    }
    const std::vector<uint32_t> s = BlockColours(&m.source[0]);
    ASSERT_TRUE(ImgComposite(m.request));
    for (uint32_t block = 0; block < 4; ++block) {
        const std::vector<uint32_t> out = BlockColours(&m.dest[16 * block]);
        for (uint32_t ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(Channel(s[0], ch), Channel(out[9], ch), 9) << block << " " << ch;
    }
    // A grey destination halves the source's colour.
    Fixture half(1);
    half.request.modes[0] = IMG_COMPOSITE_MODE_MULTIPLY;
    half.request.masks[0] = nullptr;
    for (uint32_t block = 0; block < 4; ++block) {
        solid(&half.dest[16 * block + 8], grey);
        solid(&half.source[16 * block + 8], colour);
    }
    const std::vector<uint32_t> g = BlockColours(&half.dest[0]);
    ASSERT_TRUE(ImgComposite(half.request));
    const std::vector<uint32_t> out = BlockColours(&half.dest[0]);
    for (uint32_t ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(Channel(s[0], ch) * Channel(g[0], ch) / 255.0f, Channel(out[0], ch), 9.0f) << ch;
}

// Layer 0 in mode 200 or 80 is settled before the masks are looked at:
// its own mask is not examined again, and examination goes on at layer 1.
TEST(ImgComposite, LayerZeroOfABaseOrMultiplyIsNotExaminedAgain) {
    // A base with a partial mask of its own is still a byte copy.
    Fixture base(2);
    base.request.modes[0] = IMG_COMPOSITE_MODE_BASE;
    base.SetMask(0, Fixture::Mask(255, 0, 2));
    ASSERT_TRUE(ImgComposite(base.request));
    EXPECT_EQ(base.source, base.dest);

    // Multiply with a partial mask on layer 0 multiplies once: grey x source.
    Fixture m(1);
    m.request.modes[0] = IMG_COMPOSITE_MODE_MULTIPLY;
    m.SetMask(0, Fixture::Mask(255, 0, 2));
    for (uint32_t block = 0; block < 4; ++block) {
        uint8_t* d = &m.dest[16 * block + 8];
        uint8_t* s = &m.source[16 * block + 8];
        std::memset(d, 0, 8);
        std::memset(s, 0, 8);
        d[0] = d[2] = 0x10;
        d[1] = d[3] = 0x84;  // grey
        s[0] = s[2] = 0xE8;
        s[1] = s[3] = 0xFB;  // red 31, green 31, blue 8
    }
    const std::vector<uint32_t> g = BlockColours(&m.dest[0]), s = BlockColours(&m.source[0]);
    ASSERT_TRUE(ImgComposite(m.request));
    const std::vector<uint32_t> out = BlockColours(&m.dest[0]);
    for (uint32_t ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(Channel(s[0], ch) * Channel(g[0], ch) / 255.0f, Channel(out[0], ch), 9.0f) << ch;

    // After a base or a multiply on layer 0, layer 1 is examined: opaque and
    // dyed, it hides what lies below with the source turned over.
    for (uint32_t mode0 : {IMG_COMPOSITE_MODE_BASE, IMG_COMPOSITE_MODE_MULTIPLY}) {
        Fixture over(2);
        over.request.modes[0] = mode0;
        over.request.masks[0] = nullptr;
        over.request.modes[1] = IMG_COMPOSITE_DYED;
        over.request.dyes[1].contrast = -1.0f;
        over.SetMask(1, Fixture::Mask(255, 0, 0));
        ASSERT_TRUE(ImgComposite(over.request));
        for (uint32_t block = 0; block < 4; ++block) {
            const std::vector<uint32_t> before = BlockColours(&over.source[16 * block]);
            const std::vector<uint32_t> after = BlockColours(&over.dest[16 * block]);
            for (uint32_t i = 0; i < 16; ++i)
                EXPECT_NEAR(255 - Channel(before[i], 2), Channel(after[i], 2), 9) << mode0 << " " << block << " " << i;
        }
    }
}

TEST(ImgComposite, BadRequestsAreRefusedAndLargeOnesRunAsJobs) {
    Fixture f(2);
    f.request.masks[1] = nullptr;
    const std::vector<uint8_t> before = f.dest;
    EXPECT_FALSE(ImgComposite(f.request));
    f.request.masks[1] = f.masks[1].data();
    f.request.sourceRect = {0, 0, 12, 8};
    EXPECT_FALSE(ImgComposite(f.request));
    f.request.layerCount = 6;
    EXPECT_FALSE(ImgComposite(f.request));
    f.request.layerCount = 2;
    // Rectangles off the block edges, each named by its check.
    TestSupport::CLogLines log;
    struct Case {
        uint16_t destX;
        Rect2u sourceRect;
        const char* text;
    };
    const Case cases[] = {
        {2, {0, 0, 4, 4}, "!(destRect.x0 & destBlockMaskX)"},
        {4, {0, 0, 2, 4}, "!(destRect.x1 & destBlockMaskX)"},
        {0, {0, 2, 4, 6}, "!(sourceRect.y0 & sourceBlockMaskY)"},
        // Clipped to the destination, and still off its own block.
        {4, {0, 0, 6, 4}, "!(sourceRect.x1 & sourceBlockMaskX)"},
    };
    for (const Case& c : cases) {
        log.Clear();
        f.request.destX = c.destX;
        f.request.sourceRect = c.sourceRect;
        EXPECT_FALSE(ImgComposite(f.request)) << c.text;
        EXPECT_TRUE(log.Has(c.text)) << c.text;
    }
    EXPECT_EQ(before, f.dest);

    EXPECT_FALSE(ImgJobWanted(false, {0, 0, 64, 64}));
    EXPECT_TRUE(ImgJobWanted(false, {0, 0, 4097, 1}));
    EXPECT_FALSE(ImgJobWanted(true, {0, 0, 4097, 1}));

    GrTestStartJobs();
    Fixture job(1);
    job.request.modes[0] = IMG_COMPOSITE_MODE_BASE;
    job.request.masks[0] = nullptr;
    JmGroup* group = JmGroupCreate();
    JmJob* record = JmJobAlloc();
    ImgCompositeJobCreate(group, record, job.request);
    JmGroupWait(group);
    EXPECT_TRUE(ImgCompositeJobDone(record));
    EXPECT_EQ(job.source, job.dest);
    JmJobFree(record);
    JmGroupDestroy(group);
}

}  // namespace
