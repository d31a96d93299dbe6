#include "Engine/Gr/Img/ImgAdjust.h"

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgPrec.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

ImgColorMatrix Matrix(float brightness, float contrast, float hue, float saturation, float value) {
    ImgColorMatrix m;
    ImgAdjMatrixInit(&m, brightness, contrast, hue, saturation, value);
    return m;
}

bool AdjustOne(uint32_t format, std::vector<uint8_t>* bytes, Coord2u dims, const ImgColorMatrix& m) {
    uint8_t* level = bytes->data();
    return ImgAdjust(&level, format, dims, 1, &m);
}

TEST(ImgAdjust, NeutralParametersLeaveEveryUncompressedFormatUnchanged) {
    const ImgColorMatrix identity = Matrix(0, 1, 0, 1, 1);
    std::mt19937 random(3);
    for (uint32_t format : {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_1555,
                            GR_FORMAT_RGB_888, GR_FORMAT_RGB_565, GR_FORMAT_AL_88, GR_FORMAT_AL_44, GR_FORMAT_AL_8,
                            GR_FORMAT_L_8}) {
        std::vector<uint8_t> bytes(16 * ImgFmtGetBitCount(format) / 8);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        const std::vector<uint8_t> before = bytes;
        ASSERT_TRUE(AdjustOne(format, &bytes, Coord2u(4, 4), identity)) << format;
        EXPECT_EQ(before, bytes) << format;
    }
    // RGB 555 writes its unused top bit 0 and keeps the colour.
    std::vector<uint8_t> rgb555 = {0x34, 0x92};
    ASSERT_TRUE(AdjustOne(GR_FORMAT_RGB_555, &rgb555, Coord2u(1, 1), identity));
    EXPECT_EQ((std::vector<uint8_t>{0x34, 0x12}), rgb555);
}

TEST(ImgAdjust, BrightnessAddsAndSaturationZeroGreys) {
    std::vector<uint8_t> bytes(8);
    const uint32_t pixels[2] = {0x80102030, 0x00F0A050};
    std::memcpy(bytes.data(), pixels, 8);
    ASSERT_TRUE(AdjustOne(GR_FORMAT_ARGB_8888, &bytes, Coord2u(2, 1), Matrix(0.5f, 1, 0, 1, 1)));
    uint32_t out[2];
    std::memcpy(out, bytes.data(), 8);
    EXPECT_EQ(0x8090A0B0u, out[0]);
    EXPECT_EQ(0x00FFFFD0u, out[1]);

    std::memcpy(bytes.data(), pixels, 8);
    ASSERT_TRUE(AdjustOne(GR_FORMAT_ARGB_8888, &bytes, Coord2u(2, 1), Matrix(0, 1, 0, 0, 1)));
    std::memcpy(out, bytes.data(), 8);
    for (uint32_t i = 0; i < 2; ++i) {
        const int mean = static_cast<int>(((pixels[i] & 0xFF) + ((pixels[i] >> 8) & 0xFF) + ((pixels[i] >> 16) & 0xFF)) / 3);
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(mean, static_cast<int>((out[i] >> (8 * c)) & 0xFF), 1) << i << " " << c;
        EXPECT_EQ(pixels[i] >> 24, out[i] >> 24);
    }
}

TEST(ImgAdjust, DxtEndPointsMoveAndKeepTheBlocksMode) {
    // Four colours whose end points collapse under a contrast of 0: all
    // indices 0, so no pixel falls on another entry.
    std::vector<uint8_t> block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0x93};
    ASSERT_TRUE(AdjustOne(GR_FORMAT_DXT1, &block, Coord2u(4, 4), Matrix(0, 0, 0, 1, 1)));
    EXPECT_EQ(block[0] | block[1] << 8, block[2] | block[3] << 8);
    EXPECT_EQ(0u, static_cast<uint32_t>(block[4] | block[5] << 8 | block[6] << 16 | block[7] << 24));

    // Inverted colours swap the end points' order: swapped back, indices
    // XOR 0x55555555, so the decoded pixels are the inverted ones.
    std::vector<uint8_t> four = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0x93};
    std::vector<uint32_t> before(16), after(16);
    auto decode = [](const std::vector<uint8_t>& b, std::vector<uint32_t>* px) {
        const uint8_t* s = b.data();
        uint8_t* d = reinterpret_cast<uint8_t*>(px->data());
        ImgBltLevels(&d, GR_FORMAT_ARGB_8888, nullptr, &s, GR_FORMAT_DXT1, nullptr, Coord2u(4, 4), 1, 0);
    };
    decode(four, &before);
    const ImgColorMatrix invert = {{{-1, 0, 0, 255}, {0, -1, 0, 255}, {0, 0, -1, 255}}};
    ASSERT_TRUE(AdjustOne(GR_FORMAT_DXT1, &four, Coord2u(4, 4), invert));
    EXPECT_GT(four[0] | four[1] << 8, four[2] | four[3] << 8);
    decode(four, &after);
    for (uint32_t i = 0; i < 16; ++i)
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(255 - static_cast<int>((before[i] >> (8 * c)) & 0xFF),
                        static_cast<int>((after[i] >> (8 * c)) & 0xFF), 9)
                << i << " " << c;
}

// Decoded pixels of one 4x4 block.
std::vector<uint32_t> DecodeBlock(uint32_t format, const std::vector<uint8_t>& block) {
    std::vector<uint32_t> px(16);
    const uint8_t* s = block.data();
    uint8_t* d = reinterpret_cast<uint8_t*>(px.data());
    EXPECT_TRUE(ImgBltLevels(&d, GR_FORMAT_ARGB_8888, nullptr, &s, format, nullptr, Coord2u(4, 4), 1, 0));
    return px;
}

// Every block whose end points change order decodes to the inverted
// colours (transparent pixels stay transparent); end points that come out
// equal keep a three-colour block's indices and zero a colour half's.
TEST(ImgAdjust, EveryDxtBlockKindDecodesToTheAdjustedColours) {
    const ImgColorMatrix invert = {{{-1, 0, 0, 255}, {0, -1, 0, 255}, {0, 0, -1, 255}}};
    struct Case {
        uint32_t format;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        // Three colours, blue below red: inverted, yellow above cyan.
        {GR_FORMAT_DXT1, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x1B, 0x4E, 0x93}},
        // The colour half of a four-colour DXT3 block and of a DXT5 block.
        {GR_FORMAT_DXT3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0x93}},
        {GR_FORMAT_DXT5, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0x93}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = c.block;
        const std::vector<uint32_t> before = DecodeBlock(c.format, block);
        ASSERT_TRUE(AdjustOne(c.format, &block, Coord2u(4, 4), invert));
        const std::vector<uint32_t> after = DecodeBlock(c.format, block);
        for (uint32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(before[i] >> 24, after[i] >> 24) << c.format << " " << i;
            if (!(before[i] >> 24))
                continue;
            for (uint32_t ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(255 - static_cast<int>((before[i] >> (8 * ch)) & 0xFF),
                            static_cast<int>((after[i] >> (8 * ch)) & 0xFF), 9)
                    << c.format << " " << i << " " << ch;
        }
    }

    // Equal end points: DXT1 keeps its three-colour indices (index 3 stays
    // transparent); a colour half that collapses gets index 0 everywhere.
    std::vector<uint8_t> equal = {0x10, 0x84, 0x10, 0x84, 0xE4, 0x1B, 0x4E, 0x93};
    ASSERT_TRUE(AdjustOne(GR_FORMAT_DXT1, &equal, Coord2u(4, 4), Matrix(0.1f, 1, 0, 1, 1)));
    EXPECT_EQ(equal[0] | equal[1] << 8, equal[2] | equal[3] << 8);
    EXPECT_EQ(0x934E1BE4u, static_cast<uint32_t>(equal[4] | equal[5] << 8 | equal[6] << 16 | equal[7] << 24));
    std::vector<uint8_t> half = cases[1].block;
    ASSERT_TRUE(AdjustOne(GR_FORMAT_DXT3, &half, Coord2u(4, 4), Matrix(0, 0, 0, 1, 1)));
    EXPECT_EQ(0u, static_cast<uint32_t>(half[12] | half[13] << 8 | half[14] << 16 | half[15] << 24));
}

// The matrix itself: contrast and brightness as a scale and an offset, then
// hue, saturation and value in the chroma basis and back, with no offset.
TEST(ImgAdjust, TheMatrixIsBuiltFromTheChromaBasis) {
    const ImgColorMatrix bc = Matrix(0.25f, 0.5f, 0, 1, 1);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            EXPECT_NEAR(c == 3 ? 128.0f : (r == c ? 0.5f : 0.0f), bc.m[r][c], 1e-4f) << r << " " << c;

    const double basis[3][3] = {
        {0.707107, 0, -0.707107}, {-0.408248, 0.816497, -0.408248}, {0.57735, 0.57735, 0.57735}};
    const float hue = 1.1f, saturation = 0.6f, value = 0.8f;
    const double cs = saturation * std::cos(hue), sn = saturation * std::sin(hue);
    const double m[3][3] = {{cs, sn, 0}, {-sn, cs, 0}, {0, 0, value}};
    const ImgColorMatrix got = Matrix(0, 1, hue, saturation, value);
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            double want = 0;  // (basis^T m basis)[r][c]
            for (uint32_t i = 0; i < 3; ++i)
                for (uint32_t j = 0; j < 3; ++j)
                    want += basis[i][r] * m[i][j] * basis[j][c];
            EXPECT_NEAR(want, got.m[r][c], 1e-4) << r << " " << c;
        }
        EXPECT_NEAR(0.0f, got.m[r][3], 1e-4f) << r;
    }
}

// A level of two blocks side by side: each block is adjusted in its place.
TEST(ImgAdjust, EachBlockOfADxtLevelIsAdjusted) {
    const ImgColorMatrix invert = {{{-1, 0, 0, 255}, {0, -1, 0, 255}, {0, 0, -1, 255}}};
    const std::vector<uint8_t> dxt1[2] = {{0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0x93},
                                          {0xE0, 0x07, 0x10, 0x00, 0x1B, 0xE4, 0x93, 0x4E}};
    for (uint32_t format : {GR_FORMAT_DXT1, GR_FORMAT_DXT3}) {
        const uint32_t size = format == GR_FORMAT_DXT1 ? 8 : 16;
        std::vector<uint8_t> level;
        for (const std::vector<uint8_t>& colour : dxt1) {
            if (size == 16)
                level.insert(level.end(), 8, 0xFF);  // opaque explicit alpha
            level.insert(level.end(), colour.begin(), colour.end());
        }
        std::vector<std::vector<uint32_t>> before;
        for (uint32_t b = 0; b < 2; ++b)
            before.push_back(DecodeBlock(format, std::vector<uint8_t>(level.begin() + size * b,
                                                                       level.begin() + size * (b + 1))));
        ASSERT_TRUE(AdjustOne(format, &level, Coord2u(8, 4), invert));
        for (uint32_t b = 0; b < 2; ++b) {
            const std::vector<uint32_t> after =
                DecodeBlock(format, std::vector<uint8_t>(level.begin() + size * b, level.begin() + size * (b + 1)));
            for (uint32_t i = 0; i < 16; ++i)
                for (uint32_t ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(255 - static_cast<int>((before[b][i] >> (8 * ch)) & 0xFF),
                                static_cast<int>((after[i] >> (8 * ch)) & 0xFF), 9)
                        << format << " block " << b << " " << i << " " << ch;
        }
    }
}

// The chroma basis puts blue, green and red 120 degrees apart: a hue turn
// of a third moves each channel's amount to the next one.
TEST(ImgAdjust, AThirdTurnOfHueMovesEachChannelToTheNext) {
    const float third = 2.0f * 3.14159265f / 3.0f;
    struct Case {
        float hue;
        uint32_t expected;  // from 0xFF1E0AC8: red 30, green 10, blue 200
    };
    const Case cases[] = {
        {third, 0xFFC81E0Au},   // blue to red, red to green, green to blue
        {-third, 0xFF0AC81Eu},  // the other way
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(4);
        const uint32_t pixel = 0xFF1E0AC8u;
        std::memcpy(bytes.data(), &pixel, 4);
        ASSERT_TRUE(AdjustOne(GR_FORMAT_ARGB_8888, &bytes, Coord2u(1, 1), Matrix(0, 1, c.hue, 1, 1)));
        uint32_t out;
        std::memcpy(&out, bytes.data(), 4);
        for (uint32_t ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(static_cast<int>((c.expected >> (8 * ch)) & 0xFF), static_cast<int>((out >> (8 * ch)) & 0xFF),
                        2)
                << c.hue << " " << ch;
    }
    // Contrast 2 about the middle: 100 becomes 72, 200 clamps at 255.
    std::vector<uint8_t> grey = {100, 200, 128};
    ASSERT_TRUE(AdjustOne(GR_FORMAT_RGB_888, &grey, Coord2u(1, 1), Matrix(0, 2, 0, 1, 1)));
    EXPECT_NEAR(72, grey[0], 1);
    EXPECT_EQ(255, grey[1]);
    EXPECT_NEAR(128, grey[2], 1);
}

// Luminance formats take the new grey back with the luminance weights of
// red, green and blue; the alpha part stays.
TEST(ImgAdjust, LuminanceComesBackThroughTheChannelWeights) {
    struct Case {
        uint32_t row;      // the one output channel that keeps the grey
        uint32_t expected; // weight x 255 >> 16
    };
    const Case cases[] = {{0, 18}, {1, 181}, {2, 56}};  // blue, green, red
    for (const Case& c : cases) {
        ImgColorMatrix m = {};
        m.m[c.row][c.row] = 1.0f;
        std::vector<uint8_t> l8 = {255, 0};
        ASSERT_TRUE(AdjustOne(GR_FORMAT_L_8, &l8, Coord2u(2, 1), m));
        EXPECT_EQ(c.expected, l8[0]) << c.row;
        EXPECT_EQ(0, l8[1]) << c.row;
        std::vector<uint8_t> al88 = {255, 0x7B};
        ASSERT_TRUE(AdjustOne(GR_FORMAT_AL_88, &al88, Coord2u(1, 1), m));
        EXPECT_EQ(c.expected, al88[0]) << c.row;
        EXPECT_EQ(0x7B, al88[1]) << c.row;
        std::vector<uint8_t> al44 = {0x9F};
        ASSERT_TRUE(AdjustOne(GR_FORMAT_AL_44, &al44, Coord2u(1, 1), m));
        EXPECT_EQ(0x90u | EQ_DN(4, 8, c.expected), al44[0]) << c.row;
    }
}

// Each level is adjusted at its own size, and no pixel beyond it: 4 x 8,
// 2 x 4, 1 x 2, 1 x 1, 1 x 1, each stored with room for two more pixels.
TEST(ImgAdjust, EveryLevelIsAdjustedAtItsOwnSize) {
    const ImgColorMatrix invert = {{{-1, 0, 0, 255}, {0, -1, 0, 255}, {0, 0, -1, 255}}};
    const uint32_t sizes[5] = {32, 8, 2, 1, 1};
    std::vector<uint8_t> storage[5];
    uint8_t* levels[5];
    for (uint32_t n = 0; n < 5; ++n) {
        storage[n].assign(4 * (sizes[n] + 2), 0x10);
        levels[n] = storage[n].data();
    }
    ASSERT_TRUE(ImgAdjust(levels, GR_FORMAT_XRGB_8888, Coord2u(4, 8), 5, &invert));
    for (uint32_t n = 0; n < 5; ++n)
        for (uint32_t i = 0; i < sizes[n] + 2; ++i)
            EXPECT_EQ(i < sizes[n] ? 0xEF : 0x10, storage[n][4 * i]) << "level " << n << " pixel " << i;
}

// DXTL blocks are decoded, adjusted and encoded again in place, block after
// block: the pixels the codec reads back are the adjusted ones.
TEST(ImgAdjust, DxtlBlocksAreReencodedAdjusted) {
    std::vector<uint8_t> blocks(32);
    uint32_t source[2][16];
    for (uint32_t b = 0; b < 2; ++b) {
        for (uint32_t i = 0; i < 16; ++i)
            source[b][i] = b ? 0xFF3070C0u : 0xFFD0A040u;  // one colour a block
        uint32_t work[16], words[4], count = 0;
        std::memcpy(work, source[b], sizeof work);
        ImgDxtEncodeBlock(words, &count, work, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
        ASSERT_EQ(4u, count);
        std::memcpy(blocks.data() + 16 * b, words, 16);
    }
    uint32_t before[2][16], after[2][16];
    for (uint32_t b = 0; b < 2; ++b)
        ImgDxtDecodeBlock(before[b], blocks.data() + 16 * b, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
    const ImgColorMatrix invert = {{{-1, 0, 0, 255}, {0, -1, 0, 255}, {0, 0, -1, 255}}};
    ASSERT_TRUE(AdjustOne(GR_FORMAT_DXTL, &blocks, Coord2u(8, 4), invert));
    for (uint32_t b = 0; b < 2; ++b) {
        ImgDxtDecodeBlock(after[b], blocks.data() + 16 * b, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
        for (uint32_t i = 0; i < 16; ++i)
            for (uint32_t ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(255 - static_cast<int>((before[b][i] >> (8 * ch)) & 0xFF),
                            static_cast<int>((after[b][i] >> (8 * ch)) & 0xFF), 12)
                    << b << " " << i << " " << ch;
    }
}

TEST(ImgAdjust, FormatsWithoutAnAdjusterAreRefusedUnchanged) {
    TestSupport::CLogLines log;
    for (uint32_t format : {GR_FORMAT_A_8, GR_FORMAT_DXTA, GR_FORMAT_P_8}) {
        std::vector<uint8_t> bytes(64, 0x42);
        EXPECT_FALSE(AdjustOne(format, &bytes, Coord2u(4, 4), Matrix(0.5f, 1, 0, 1, 1))) << format;
        EXPECT_EQ(std::vector<uint8_t>(64, 0x42), bytes);
    }
    EXPECT_TRUE(log.Has("Image adjustment refused"));
}

}  // namespace
