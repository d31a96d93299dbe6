#include "Engine/Gr/Img/ImgDxt.h"

#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include "Engine/Gr/Img/ImgTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

void Fill(uint32_t* px, uint32_t value) {
    for (uint32_t i = 0; i < 16; ++i)
        px[i] = value;
}

uint32_t Ch(uint32_t p, uint32_t shift) {
    return (p >> shift) & 0xFF;
}

uint32_t Rgb565(uint32_t argb) {
    return ImgFmtConvertColor(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, argb);
}

TEST(ImgDxt, AllTransparentDxt1IsPixelZerosColourWithIndicesThree) {
    uint32_t px[16];
    const uint32_t colour = ImgTestArgb(0x40, 0xFF, 0x80, 0x10);
    Fill(px, colour);
    uint32_t words[4], count = 0;
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(Rgb565(colour), words[0] >> 16);
    EXPECT_EQ(Rgb565(colour) - 1, words[0] & 0xFFFF);
    EXPECT_EQ(0xFFFFFFFFu, words[1]);
    Fill(px, 0);
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(0x00010000u, words[0]);  // colour 0 = 0, colour 1 = 1
    EXPECT_EQ(0xFFFFFFFFu, words[1]);
}

TEST(ImgDxt, Dxt1ModesFollowTransparency) {
    uint32_t px[16];
    for (uint32_t i = 0; i < 16; ++i)
        px[i] = i % 5 == 0 ? ImgTestArgb(0x20, 10, 20, 30) : ImgTestArgb(0xFF, 16 * i, 255 - 16 * i, 100);
    uint32_t words[4], count = 0;
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    EXPECT_LE(words[0] & 0xFFFF, words[0] >> 16);  // three-colour mode
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(i % 5 == 0, (words[1] >> (2 * i) & 3) == 3) << i;
    // A flat opaque colour still gets four-colour end points one apart.
    for (uint32_t colour : {0xFF000000u, 0xFFFFFFFFu, ImgTestArgb(255, 100, 150, 200), ImgTestArgb(255, 255, 0, 0)}) {
        Fill(px, colour);
        ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        EXPECT_GT(words[0] & 0xFFFF, words[0] >> 16) << std::hex << colour;
        uint32_t out[16];
        ImgDxtDecodeBlock(out, words, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        for (uint32_t shift : {0u, 8u, 16u})
            EXPECT_NEAR(static_cast<int>(Ch(colour, shift)), static_cast<int>(Ch(out[0], shift)), 4) << std::hex << colour;
        EXPECT_EQ(0xFFu, out[0] >> 24);
    }
}

TEST(ImgDxt, ThreeColourIndexThreeDecodesToTheHalfwayColourTransparent) {
    const uint8_t block[8] = {0x00, 0x00, 0x1F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};  // black, blue; all index 3
    uint32_t px[16];
    ImgDxtDecodeBlock(px, block, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(ImgTestArgb(0, 0, 0, 128), px[0]);
    // Four-colour mode: red over blue, entries 2 and 3 a third of the way.
    const uint8_t four[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};  // indices 0, 1, 2, 3 then 0
    ImgDxtDecodeBlock(px, four, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(ImgTestArgb(255, 255, 0, 0), px[0]);
    EXPECT_EQ(ImgTestArgb(255, 0, 0, 255), px[1]);
    EXPECT_EQ(ImgTestArgb(255, 170, 0, 85), px[2]);
    EXPECT_EQ(ImgTestArgb(255, 85, 0, 170), px[3]);
}

TEST(ImgDxt, InterpolatedAlphaEndPoints) {
    struct Case {
        uint32_t alphas[2];  // alternating
        uint32_t a0, a1;
        uint32_t index0, index1;
    };
    const Case cases[] = {
        {{255, 255}, 254, 255, 7, 7},
        {{128, 128}, 128, 129, 0, 0},
        {{0, 255}, 254, 255, 6, 7},
    };
    for (const Case& c : cases) {
        uint32_t px[16];
        for (uint32_t i = 0; i < 16; ++i)
            px[i] = c.alphas[i & 1] << 24;
        DxtAlphaInterpBlock block;
        ImgDxtEncodeAlphaInterp(&block, px);
        EXPECT_EQ(c.a0, block.alpha0) << c.alphas[0];
        EXPECT_EQ(c.a1, block.alpha1) << c.alphas[0];
        const uint64_t bits = ImgDxtAlphaIndexBits(block);
        EXPECT_EQ(c.index0, bits & 7);
        EXPECT_EQ(c.index1, bits >> 3 & 7);
        uint32_t out[16] = {};
        ImgDxtDecodeAlphaInterp(out, &block);
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(c.alphas[i & 1], out[i] >> 24);
    }
    // Eight-value mode on a spread of alphas: every decoded alpha within a step.
    uint32_t px[16];
    for (uint32_t i = 0; i < 16; ++i)
        px[i] = (40 + 10 * i) << 24;
    DxtAlphaInterpBlock block;
    ImgDxtEncodeAlphaInterp(&block, px);
    EXPECT_GT(block.alpha0, block.alpha1);
    uint32_t out[16] = {};
    ImgDxtDecodeAlphaInterp(out, &block);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(static_cast<int>(40 + 10 * i), static_cast<int>(out[i] >> 24), 11) << i;
    ImgDxtEncodeSolidAlpha(&block, 77);
    EXPECT_EQ(77, block.alpha0);
    EXPECT_EQ(77, block.alpha1);
    EXPECT_EQ(0u, ImgDxtAlphaIndexBits(block));
}

// Alphas in pairs on either side of each step of the encoder's positions:
// the chosen mode, the end points and every index.
TEST(ImgDxt, InterpolatedAlphaIndicesFollowTheSteps) {
    struct Case {
        uint8_t alphas[16];
        uint32_t a0, a1;
        uint8_t indices[16];
    };
    const Case cases[] = {
        // Eight values over 0..255.
        {{0, 255, 18, 19, 54, 55, 91, 92, 127, 128, 164, 165, 200, 201, 236, 237},
         255, 0, {1, 0, 1, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 0}},
        // Eight values between the extremes found.
        {{40, 190, 51, 52, 72, 73, 94, 95, 115, 116, 137, 138, 158, 159, 179, 180},
         190, 40, {1, 0, 1, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 0}},
        // Six values: 0 and 255 kept exact, the rest between 100 and 150.
        {{0, 255, 100, 150, 104, 105, 114, 115, 124, 125, 134, 135, 144, 145, 149, 100},
         100, 150, {6, 7, 0, 1, 0, 2, 2, 3, 3, 4, 4, 5, 5, 1, 1, 0}},
        // The mode's bound: a span of 70 over a middle of 50 still takes eight
        // values, over 49 six.
        {{0, 70, 20, 45, 44, 33, 32, 57, 58, 0, 70, 20, 20, 20, 20, 20},
         70, 0, {1, 0, 6, 3, 4, 5, 5, 2, 2, 1, 0, 6, 6, 6, 6, 6}},
        {{0, 70, 21, 45, 44, 33, 32, 57, 58, 0, 70, 21, 21, 21, 21, 21},
         21, 70, {6, 1, 0, 3, 3, 2, 2, 5, 5, 6, 1, 0, 0, 0, 0, 0}},
        // Only 254 besides the extremes.
        {{254, 254, 254, 254, 0, 0, 0, 0, 255, 255, 255, 255, 254, 254, 254, 254},
         254, 255, {0, 0, 0, 0, 6, 6, 6, 6, 7, 7, 7, 7, 0, 0, 0, 0}},
        {{253, 253, 253, 253, 0, 0, 255, 255, 253, 253, 253, 253, 253, 253, 253, 253},
         253, 254, {0, 0, 0, 0, 6, 6, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Six values over spans of 2 and 9.
        {{0, 255, 100, 101, 102, 100, 101, 102, 100, 101, 102, 100, 101, 102, 0, 255},
         100, 102, {6, 7, 0, 3, 1, 0, 3, 1, 0, 3, 1, 0, 3, 1, 6, 7}},
        {{0, 255, 100, 109, 101, 102, 103, 104, 105, 106, 107, 108, 100, 109, 0, 255},
         100, 109, {6, 7, 0, 1, 0, 2, 2, 3, 3, 4, 4, 5, 0, 1, 6, 7}},
    };
    for (const Case& c : cases) {
        uint32_t px[16];
        for (uint32_t i = 0; i < 16; ++i)
            px[i] = static_cast<uint32_t>(c.alphas[i]) << 24 | 0x123456;
        DxtAlphaInterpBlock block;
        ImgDxtEncodeAlphaInterp(&block, px);
        EXPECT_EQ(c.a0, block.alpha0) << +c.alphas[2];
        EXPECT_EQ(c.a1, block.alpha1) << +c.alphas[2];
        const uint64_t bits = ImgDxtAlphaIndexBits(block);
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(c.indices[i], bits >> (3 * i) & 7) << +c.alphas[2] << " pixel " << i;
    }
}

TEST(ImgDxt, InterpolatedAlphaPalettes) {
    struct Case {
        uint32_t a0, a1;
        uint32_t v[8];
    };
    const Case cases[] = {
        {200, 10, {200, 10, 173, 146, 119, 91, 64, 37}},
        {10, 200, {10, 200, 48, 86, 124, 162, 0, 255}},
        {7, 7, {7, 7, 7, 7, 7, 7, 0, 255}},
        // Sums a unit either side of a multiple of the divisor.
        {1, 0, {1, 0, 1, 1, 1, 0, 0, 0}},
        {0, 1, {0, 1, 0, 0, 1, 1, 0, 255}},
    };
    for (const Case& c : cases) {
        uint32_t v[8];
        ImgDxtAlphaPalette(v, c.a0, c.a1);
        EXPECT_TRUE(std::equal(v, v + 8, c.v)) << c.a0 << " " << c.a1;
        // Decoding puts v[index] in each pixel's alpha and keeps its colour.
        DxtAlphaInterpBlock block;
        block.alpha0 = static_cast<uint8_t>(c.a0);
        block.alpha1 = static_cast<uint8_t>(c.a1);
        uint64_t bits = 0;
        for (uint32_t i = 0; i < 16; ++i)
            bits |= static_cast<uint64_t>(i % 8) << (3 * i);
        for (uint32_t i = 0; i < 6; ++i)
            block.indices[i] = static_cast<uint8_t>(bits >> (8 * i));
        uint32_t px[16];
        Fill(px, 0xAB123456);
        ImgDxtDecodeAlphaInterp(px, &block);
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(c.v[i % 8] << 24 | 0x123456, px[i]) << i;
    }
}

TEST(ImgDxt, SolidColourBlocks) {
    DxtColorBlock block;
    ImgDxtEncodeSolidColor(&block, 0xFFFFFF, false);
    EXPECT_EQ(0xFFFF, block.color0);
    EXPECT_EQ(0xFFFE, block.color1);
    EXPECT_EQ(0u, block.indices);
    ImgDxtEncodeSolidColor(&block, 0x000000, false);
    EXPECT_EQ(0x0001, block.color0);
    EXPECT_EQ(0x0000, block.color1);
    EXPECT_EQ(0x55555555u, block.indices);
    // Exactly representable with half-way allowed: equal end points, index 2.
    ImgDxtEncodeSolidColor(&block, 0x840000, true);  // red 16 of 31 widens to 132
    EXPECT_EQ(block.color0, block.color1);
    EXPECT_EQ(0xAAAAAAAAu, block.indices);
    // Half-way between two steps in every channel.
    const uint32_t mid = ((EQ_UP(8, 5, 10) + EQ_UP(8, 5, 11)) / 2) << 16 | ((EQ_UP(8, 6, 20) + EQ_UP(8, 6, 21)) / 2) << 8 |
                         ((EQ_UP(8, 5, 3) + EQ_UP(8, 5, 4)) / 2);
    ImgDxtEncodeSolidColor(&block, mid, true);
    EXPECT_LE(block.color0, block.color1);
    EXPECT_EQ(0xAAAAAAAAu, block.indices);
    ImgDxtEncodeSolidColor(&block, mid, false);
    EXPECT_GT(block.color0, block.color1);
    EXPECT_TRUE(block.indices == 0xAAAAAAAAu || block.indices == 0xFFFFFFFFu);
    // Whatever the colour, the block decodes near it.
    uint32_t state = 7;
    for (int i = 0; i < 200; ++i) {
        const uint32_t rgb = ImgTestNext(&state) & 0xFFFFFF;
        for (bool halfway : {false, true}) {
            ImgDxtEncodeSolidColor(&block, rgb, halfway);
            uint32_t palette[4];
            ImgDxtExpandPalette(palette, block);
            const uint32_t got = palette[block.indices & 3];
            EXPECT_EQ(0xFFu, got >> 24);
            for (uint32_t shift : {0u, 8u, 16u})
                EXPECT_NEAR(static_cast<int>(Ch(rgb, shift)), static_cast<int>(Ch(got, shift)), 4) << std::hex << rgb;
        }
    }
}

// A red channel whose two steps are 9 apart walks through every band of
// the position t; a second channel shows the weight's rounding.
TEST(ImgDxt, SolidColourBandsAndWeights) {
    struct Case {
        uint32_t rgb;
        bool halfway;
        uint16_t color0, color1;
        uint32_t index;
    };
    const Case cases[] = {
        {0x180000, false, 0x1801, 0x1800, 1},  // t 0
        {0x180000, true, 0x1800, 0x1800, 2},
        {0x190000, false, 0x1801, 0x1800, 1},  // t 1
        {0x190000, true, 0x1800, 0x1800, 2},
        {0x1a0000, false, 0x2000, 0x1800, 1},  // t 2
        {0x1a0000, true, 0x2000, 0x1800, 1},
        {0x1b0000, false, 0x2000, 0x1800, 3},  // t 4
        {0x1b0000, true, 0x2000, 0x1800, 3},
        {0x1c0000, false, 0x2000, 0x1800, 3},  // t 5
        {0x1c0000, true, 0x1800, 0x2000, 2},
        {0x1d0000, false, 0x2000, 0x1800, 3},  // t 6
        {0x1d0000, true, 0x1800, 0x2000, 2},
        {0x1e0000, false, 0x2000, 0x1800, 2},  // t 8
        {0x1e0000, true, 0x2000, 0x1800, 2},
        {0x1f0000, false, 0x2000, 0x1800, 2},  // t 9
        {0x1f0000, true, 0x2000, 0x1800, 2},
        {0x200000, false, 0x2001, 0x2000, 1},  // t 10
        {0x200000, true, 0x2000, 0x2000, 2},
        // Weights 9, 5 and 2 at the index bounds.
        {0x540000, false, 0x5800, 0x5000, 3},
        {0x570000, false, 0x5800, 0x5000, 2},
        {0x1f3d1a, false, 0x21e3, 0x1a04, 2},
        {0x545700, false, 0x5aa0, 0x52c0, 3},  // weights 3 and 6 round to 5
        {0x545700, true, 0x52c0, 0x5aa0, 2},
        {0x808080, false, 0x8410, 0x7bef, 3},
        {0x808080, true, 0x7bef, 0x8410, 2},
        {0xffffff, true, 0xffff, 0xffff, 2},
        {0x000000, true, 0x0000, 0x0000, 2},
    };
    for (const Case& c : cases) {
        DxtColorBlock block;
        ImgDxtEncodeSolidColor(&block, c.rgb, c.halfway);
        EXPECT_EQ(c.color0, block.color0) << std::hex << c.rgb << " " << c.halfway;
        EXPECT_EQ(c.color1, block.color1) << std::hex << c.rgb << " " << c.halfway;
        EXPECT_EQ(c.index * 0x55555555u, block.indices) << std::hex << c.rgb << " " << c.halfway;
    }
}

TEST(ImgDxt, PremultipliedAndScaledColourDecodeBack) {
    // DXTL: alpha holds the largest channel, colour is divided by it.
    uint32_t px[16];
    Fill(px, ImgTestArgb(255, 100, 50, 25));
    uint32_t words[4], count = 0;
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
    ASSERT_EQ(4u, count);
    uint32_t out[16];
    ImgDxtDecodeBlock(out, words, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
    EXPECT_EQ(0xFFu, out[0] >> 24);
    EXPECT_NEAR(100, static_cast<int>(Ch(out[0], 16)), 3);
    EXPECT_NEAR(50, static_cast<int>(Ch(out[0], 8)), 3);
    EXPECT_NEAR(25, static_cast<int>(Ch(out[0], 0)), 3);
    // DXT4: straight colour in, straight colour out; alpha 0 pixels untouched.
    for (uint32_t i = 0; i < 16; ++i)
        px[i] = i < 8 ? ImgTestArgb(128, 200, 100, 40) : ImgTestArgb(0, 0, 0, 0);
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_PREMULT);
    ImgDxtDecodeBlock(out, words, DXT_ALPHA_INTERP, DXT_COLOR_PREMULT);
    EXPECT_EQ(128u, out[0] >> 24);
    // Premultiplied 5:6:5 steps double when divided by alpha one half.
    EXPECT_NEAR(200, static_cast<int>(Ch(out[0], 16)), 16);
    EXPECT_NEAR(100, static_cast<int>(Ch(out[0], 8)), 8);
    EXPECT_EQ(0u, out[15] >> 24);
    // DXT2: explicit alpha in steps of 17.
    for (uint32_t i = 0; i < 16; ++i)
        px[i] = ImgTestArgb(17 * i, 255, 255, 255);
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(0x76543210u, words[0]);
    EXPECT_EQ(0xFEDCBA98u, words[1]);
}

TEST(ImgDxt, EncodeCountsAndUnknownAlphaModes) {
    uint32_t px[16], words[4], count = 0;
    Fill(px, 0xFF808080);
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
    EXPECT_EQ(2u, count);
    Fill(px, 0xFF808080);
    ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(4u, count);
    EXPECT_DEATH(ImgDxtDecodeBlock(px, words, 0, DXT_COLOR_STRAIGHT), "No valid case for switch variable 'alphaEnc'");
}

// Round trips of gradients and noise stay within bounds, for the quality
// and the fast encoder.
TEST(ImgDxt, RoundTripsStayCloseToTheSource) {
    uint32_t state = 12345;
    for (int block = 0; block < 300; ++block) {
        uint32_t px[16], src[16];
        const uint32_t base = ImgTestNext(&state), step = ImgTestNext(&state);
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t t = (i % 4 + i / 4) * 20;
            const uint32_t r = (Ch(base, 16) * (120 - t) + Ch(step, 16) * t) / 120;
            const uint32_t g = (Ch(base, 8) * (120 - t) + Ch(step, 8) * t) / 120;
            const uint32_t b = (Ch(base, 0) * (120 - t) + Ch(step, 0) * t) / 120;
            src[i] = ImgTestArgb(255 - 7 * i, r, g, b);
        }
        memcpy(px, src, sizeof(px));
        uint8_t bytes[16];
        ImgDxtEncodeFormatBlock(GR_FORMAT_DXT5, bytes, px);
        uint32_t out[16];
        ImgDxtDecodeFormatBlock(GR_FORMAT_DXT5, out, bytes);
        DxtColorBlock fast;
        ImgDxtEncodeColorFast(&fast, src);
        uint32_t palette[4];
        ImgDxtExpandPalette(palette, fast);
        // Four colours on a line of seven: at most a sixth of the range off,
        // plus the 5:6:5 step and the lean of the luma-weighted fit.
        int bound[3];
        for (uint32_t c = 0; c < 3; ++c) {
            int lo = 255, hi = 0;
            for (uint32_t i = 0; i < 16; ++i) {
                lo = std::min(lo, static_cast<int>(Ch(src[i], 8 * c)));
                hi = std::max(hi, static_cast<int>(Ch(src[i], 8 * c)));
            }
            bound[c] = (hi - lo) / 6 + 16;
        }
        for (uint32_t i = 0; i < 16; ++i) {
            for (uint32_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(static_cast<int>(Ch(src[i], 8 * c)), static_cast<int>(Ch(out[i], 8 * c)), bound[c])
                    << block;
                EXPECT_NEAR(static_cast<int>(Ch(src[i], 8 * c)),
                            static_cast<int>(Ch(palette[fast.indices >> (2 * i) & 3], 8 * c)), bound[c] + 4)
                    << block;
            }
            // Alphas 150 .. 255 in eight values: at most half a step off.
            EXPECT_NEAR(static_cast<int>(src[i] >> 24), static_cast<int>(out[i] >> 24), 8) << block;
        }
        EXPECT_GE(fast.color0, fast.color1);
    }
}

TEST(ImgDxt, ThreeDcKeepsGreenInTheFirstHalfAndRedInTheSecond) {
    uint32_t px[16], src[16];
    for (uint32_t i = 0; i < 16; ++i)
        src[i] = ImgTestArgb(255, 10 * i, 250 - 12 * i, 0);
    memcpy(px, src, sizeof(px));
    uint8_t bytes[16];
    ImgDxtEncodeFormatBlock(GR_FORMAT_3DC, bytes, px);
    uint32_t green[16] = {}, red[16] = {};
    ImgDxtDecodeBlock(green, bytes, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
    ImgDxtDecodeBlock(red, bytes + 8, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
    uint32_t out[16];
    ImgDxtDecodeFormatBlock(GR_FORMAT_3DC, out, bytes);
    for (uint32_t i = 0; i < 16; ++i) {
        // Eight values over ranges of 180 and 150: half a step is 13 at most.
        EXPECT_NEAR(static_cast<int>(Ch(src[i], 8)), static_cast<int>(green[i] >> 24), 13);
        EXPECT_NEAR(static_cast<int>(Ch(src[i], 16)), static_cast<int>(red[i] >> 24), 13);
        EXPECT_EQ(green[i] >> 24, Ch(out[i], 8));
        EXPECT_EQ(red[i] >> 24, Ch(out[i], 16));
    }
}

void ExpectBlock(const DxtColorBlock& block, uint16_t color0, uint16_t color1, uint32_t indices, size_t i) {
    EXPECT_EQ(color0, block.color0) << i;
    EXPECT_EQ(color1, block.color1) << i;
    EXPECT_EQ(indices, block.indices) << std::hex << block.indices << " " << i;
}

// Exact blocks of the quality encoder, worked out apart from this code from
// the fit and search rules: a gradient found by the first fit, gradients and
// noise that need several moves of the search, and three-colour blocks with
// one or several opaque pixels.
TEST(ImgDxt, QualityEncoderBlocksFollowTheFitAndTheSearch) {
    struct Case {
        uint32_t pixels[16];
        uint32_t threshold;
        uint16_t color0, color1;
        uint32_t indices;
    };
    const Case cases[] = {
        {{0xFF3C6676, 0xFF3D6971, 0xFF3E6C6D, 0xFF3F7069, 0xFF3D6971, 0xFF3E6C6D, 0xFF3F7069, 0xFF407365, 0xFF3E6C6D,
          0xFF3F7069, 0xFF407365, 0xFF417661, 0xFF3F7069, 0xFF407365, 0xFF417661, 0xFF427A5D},
         0, 0x4BEC, 0x3B2E, 0x2BAFBFFD},
        {{0xFF473BD2, 0xFF5732CE, 0xFF6729CA, 0xFF7721C6, 0xFF5732CE, 0xFF6729CA, 0xFF7721C6, 0xFF8718C2, 0xFF6729CA,
          0xFF7721C6, 0xFF8718C2, 0xFF970FBE, 0xFF7721C6, 0xFF8718C2, 0xFF970FBE, 0xFFA707BB},
         0, 0xA857, 0x41D9, 0x0B2FBDF5},
        {{0xFFA13FFE, 0xFFA03BE4, 0xFF9F38CB, 0xFF9F35B2, 0xFFA03BE4, 0xFF9F38CB, 0xFF9F35B2, 0xFF9E3299, 0xFF9F38CB,
          0xFF9F35B2, 0xFF9E3299, 0xFF9D2F80, 0xFF9F35B2, 0xFF9E3299, 0xFF9D2F80, 0xFF9D2C67},
         0, 0x99FC, 0x996C, 0x7EFAE8A0},
        {{0xFFCF256D, 0xFFA1494C, 0xFF4D3E27, 0xFF5B5FAB, 0xFF99108D, 0xFFFDE805, 0xFF34D7C1, 0xFFAB4876, 0xFF01E2BD,
          0xFFE44550, 0xFF5EDA32, 0xFF9D6B79, 0xFF45E678, 0xFFCC6929, 0xFF0C71C2, 0xFFCB9E86},
         0, 0x90AE, 0x778D, 0xE99B94A8},
        {{0xFF0422AC, 0xFF07BF84, 0xFFFD694F, 0x10AB002D, 0x10781CCA, 0x105C9B34, 0x1076FFDA, 0xFF7AC981, 0x10F86C96,
          0x10F9F91A, 0x10FE1B4C, 0xFF6EF14E, 0x10A663C3, 0x10FF64B0, 0x10110982, 0xFFA7FBDE},
         128, 0x20F0, 0xA7F1, 0x7F7F7FE8},
        {{0x10959CA6, 0x10E70148, 0x106FB8DA, 0x10DB28CE, 0x103CB7DA, 0x10A71DCA, 0x106D643F, 0x1022D7F5, 0x10A00DD6,
          0xFFF4D25C, 0x10B49646, 0x10F19934, 0x109C815A, 0x10C6C9FA, 0x104A56E1, 0x103C0272},
         128, 0xEE6B, 0xF68C, 0xFFFBFFFF},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        DxtColorBlock block;
        ImgDxtEncodeColor(&block, c.pixels, c.threshold);
        ExpectBlock(block, c.color0, c.color1, c.indices, i);
    }
}

// More exact blocks of the quality encoder, each of two colours: colour b
// where bMask has a bit, a elsewhere, and alpha 0x10 where clearMask has a
// bit. They hold the end points' rounding (down for the first, up for the
// second), the nudges of the search, and flat colours on the 5:6:5 grid
// whose equal end points are pulled apart.
TEST(ImgDxt, QualityEncoderRoundsAndNudgesTwoColourBlocks) {
    struct Case {
        uint32_t a, b;
        uint16_t bMask, clearMask;
        uint32_t threshold;
        uint16_t color0, color1;
        uint32_t indices;
    };
    const Case cases[] = {
        {0xC04F8A, 0xFF00FF, 0x61AE, 0x645D, 128, 0xBA70, 0xF81F, 0x3C3177F7},
        {0x4CCF2E, 0x4BD12E, 0x3025, 0x0000, 0, 0x5686, 0x4E65, 0xFFFFFFFF},
        {0xEF5767, 0xE95D69, 0x7364, 0xC26F, 128, 0xEAAC, 0xEAED, 0xF5ADBEFF},
        {0xA4A249, 0xB3AC49, 0x0E72, 0x0AE0, 128, 0x9D09, 0xB569, 0x00DCFD04},
        {0x275D2D, 0x00FF09, 0x46B8, 0xB3E4, 128, 0x07E2, 0x22C5, 0xCF4FFC35},
        {0xB173A6, 0x0000FF, 0x9A0B, 0x0000, 0, 0xB3B5, 0x001F, 0x41440045},
        {0xCA6C96, 0xCC6794, 0xC5CA, 0x0000, 0, 0xCB73, 0xC331, 0xFABBFAEE},
        {0xA53D7E, 0x9A00D6, 0x557A, 0x0000, 0, 0xA9F0, 0x901A, 0x11111544},
        {0x157E69, 0x346B6B, 0x047B, 0x4B9B, 128, 0x13EC, 0x3B4D, 0x30DFD7CF},
        {0xE7922A, 0xEA8A24, 0xC6F9, 0x0000, 0, 0xECA6, 0xE444, 0x5A965569},
        {0xAEAC12, 0xB5AE0F, 0x1676, 0x0000, 0, 0xBD62, 0xAD42, 0xFEEBEAEB},
        {0xE7668E, 0xCE79AC, 0xEC53, 0x2AC3, 128, 0xCBD4, 0xEB32, 0x0DCDF45F},
        {0x7FB767, 0x75D78D, 0x759B, 0xC93F, 128, 0x76B2, 0x7DAC, 0xF0C71FFF},
        {0x8E9BB5, 0x9094AF, 0xAB9B, 0x0000, 0, 0x94F7, 0x8C95, 0xEEEFEBEF},
        {0xEEBB31, 0xA9C59A, 0xDA23, 0x0000, 0, 0xE5C6, 0xAE33, 0x51440405},  // Cb's range above Cr's, both above Y's
        {0x000000, 0x123456, 0x9249, 0x9249, 128, 0x0000, 0x0001, 0xC30C30C3},
        {0xFFFFFF, 0x123456, 0x9249, 0x9249, 128, 0xFFFE, 0xFFFF, 0xD75D75D7},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        uint32_t px[16];
        for (uint32_t p = 0; p < 16; ++p)
            px[p] = (c.clearMask >> p & 1 ? 0x10000000u : 0xFF000000u) | (c.bMask >> p & 1 ? c.b : c.a);
        DxtColorBlock block;
        ImgDxtEncodeColor(&block, px, c.threshold);
        ExpectBlock(block, c.color0, c.color1, c.indices, i);
    }
}

// Exact blocks of the fast encoder, worked out the same way: noise, a
// gradient along the principal axis, and nearly flat blocks whose axis is
// too short to use, so the fixed luma weights pick the end points.
TEST(ImgDxt, FastEncoderBlocksFollowTheAxisAndTheThresholds) {
    struct Case {
        uint32_t pixels[16];
        uint16_t color0, color1;
        uint32_t indices;
    };
    const Case cases[] = {
        {{0xFF2A3A21, 0xFF6B01A1, 0xFFB09490, 0xFF6B0404, 0xFFA28F5B, 0xFF480075, 0xFF7AA654, 0xFFD7E11B, 0xFF374CB7,
          0xFFFD5E5E, 0xFFCAEA05, 0xFF79827B, 0xFFCECF8A, 0xFFF69542, 0xFF833055, 0xFF2EFF2F},
         0xCF41, 0x480E, 0xBAC926E7},
        {{0xFF1080F0, 0xFF3575CA, 0xFF5A6AA5, 0xFF806080, 0xFF3575CA, 0xFF5A6AA5, 0xFF806080, 0xFFA5555A, 0xFF5A6AA5,
          0xFF806080, 0xFFA5555A, 0xFFCA4A35, 0xFF806080, 0xFFA5555A, 0xFFCA4A35, 0xFFF04010},
         0xEA02, 0x141D, 0x0A2BAFBD},
        {{0xFFD66BA7, 0xFFD66BA7, 0xFFD66BA7, 0xFFD56AA6, 0xFFD56AA6, 0xFFD56AA6, 0xFFD56AA6, 0xFFD56AA6, 0xFFD66BA7,
          0xFFD66BA7, 0xFFD56AA6, 0xFFD56AA6, 0xFFD56AA6, 0xFFD66BA7, 0xFFD56AA6, 0xFFD56AA6},
         0xD374, 0xD354, 0xFBFAFFEA},
        {{0xFF06091E, 0xFF06091B, 0xFF060A1E, 0xFF060B1B, 0xFF030A1B, 0xFF06091B, 0xFF030A1B, 0xFF030A1B, 0xFF030A1B,
          0xFF060B1B, 0xFF030A1B, 0xFF06091E, 0xFF060A1E, 0xFF06091E, 0xFF030A1B, 0xFF060B1B},
         0x0863, 0x0063, 0xBABBFBAA},
        {{0xFF060A0D, 0xFF040B0C, 0xFF040B0B, 0xFF060A0D, 0xFF040B0C, 0xFF040B0C, 0xFF040B0C, 0xFF060A0D, 0xFF060A0D,
          0xFF050B0E, 0xFF050B0E, 0xFF060A0D, 0xFF050B0E, 0xFF040B0C, 0xFF040B0C, 0xFF060A0D},
         0x0862, 0x0861, 0xAAAAAABA},
        // Colours that narrow to one 5:6:5 value: both end points it, indices 0.
        {{0xFF336699, 0xFF346598, 0xFF336699, 0xFF346598, 0xFF336699, 0xFF346598, 0xFF336699, 0xFF346598, 0xFF336699,
          0xFF346598, 0xFF336699, 0xFF346598, 0xFF336699, 0xFF346598, 0xFF336699, 0xFF346598},
         0x3333, 0x3333, 0x00000000},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        DxtColorBlock block;
        memset(&block, 0xA5, sizeof(block));
        ImgDxtEncodeColorFast(&block, c.pixels);
        ExpectBlock(block, c.color0, c.color1, c.indices, i);
    }
}

}  // namespace
