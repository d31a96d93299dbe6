#include "Engine/Gr/Img/ImgBlt.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using TestSupport::CLogLines;

// One pixel of a source format converted into a destination format.
uint32_t Convert(uint32_t destFormat, uint32_t sourceFormat, uint32_t value, uint32_t* passes = nullptr) {
    uint32_t out = 0xDEADBEEF;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(&value);
    uint8_t* dest = reinterpret_cast<uint8_t*>(&out);
    if (ImgFmtGetBitCount(destFormat) < 32)
        out = 0;
    EXPECT_TRUE(ImgBltLevels(&dest, destFormat, nullptr, &source, sourceFormat, nullptr, Coord2u(1, 1), 1, 0,
                             passes));
    return out;
}

TEST(ImgBlt, PixelRulesOfTheUncompressedFormats) {
    struct Case {
        uint32_t dest, source, value, expected;
    };
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_4444, 0xF80F, 0xFF8800FF},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, 0xFF8800FF, 0xF80F},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, 0x7FFF, 0x00FFFFFF},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x80000000, 0x8000},
        {GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0x7F000000, 0x0000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0xFFFF, 0xFFFFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0x0000, 0xFF000000},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFFFFFFFF, 255},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFFFF0000, 56},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF00FF00, 181},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF0000FF, 18},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_2101010, 0xFFFFFFFF, 0xFFFFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_2101010, 0x40000000, 0x55000000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_A_8, 0x80, 0x80FFFFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_L_8, 0x80, 0xFF808080},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_VU_88, 0x7F00, 0xFF80FFFF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_VU_88, 0x8180, 0xFF0001FF},
        {GR_FORMAT_VU_88, GR_FORMAT_ARGB_8888, 0xFF0001FF, 0x8180},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, 0x00123456, 0xFF123456},
        {GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, 0x00123456, 0x00123456},
        {GR_FORMAT_ARGB_4444, GR_FORMAT_A_8, 0x80, 0x8FFF},
        {GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0x80FFFFFF, 0x80FF},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_44, 0x5A, 0x55AAAAAA},
        // Luminance of coloured pixels: each weight moved by one changes one
        // of these (14443 x 245 + 46649 x 45 + 4701 x 153 = 97.9 x 65536).
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFFF52D99, 97},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF7794E5, 147},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF0000ED, 17},  // 4701 x 237 = 17 x 65536 + 25
        {GR_FORMAT_AL_8, GR_FORMAT_ARGB_8888, 0x12F52D99, 97},
        {GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0x40F52D99, 0x4061},
        {GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0xC07794E5, 0xC093},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Convert(c.dest, c.source, c.value)) << c.dest << " from " << c.source;
}

TEST(ImgBlt, PairsWithoutADirectConverterGoThroughArgb) {
    uint32_t passes = 0;
    Convert(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_4444, 0xF80F, &passes);
    EXPECT_EQ(2u, passes);
    Convert(GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0xFFFF, &passes);
    EXPECT_EQ(1u, passes);
    // Through ARGB: 4444 white-ish red to 565.
    EXPECT_EQ(0xF800u, Convert(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_4444, 0xFF00));
}

TEST(ImgBlt, EveryLevelIsBlittedAtItsOwnSize) {
    // 8x2 in four levels: 8x2, 4x1, 2x1, 1x1 of L8 into ARGB.
    std::vector<uint8_t> source[4] = {std::vector<uint8_t>(16, 1), std::vector<uint8_t>(4, 2),
                                      std::vector<uint8_t>(2, 3), std::vector<uint8_t>(1, 4)};
    std::vector<uint32_t> dest[4] = {std::vector<uint32_t>(17, 0), std::vector<uint32_t>(5, 0),
                                     std::vector<uint32_t>(3, 0), std::vector<uint32_t>(2, 0)};
    const uint8_t* sourceBits[4];
    uint8_t* destBits[4];
    for (uint32_t i = 0; i < 4; ++i) {
        sourceBits[i] = source[i].data();
        destBits[i] = reinterpret_cast<uint8_t*>(dest[i].data());
    }
    ASSERT_TRUE(ImgBltLevels(destBits, GR_FORMAT_ARGB_8888, nullptr, sourceBits, GR_FORMAT_L_8, nullptr,
                             Coord2u(8, 2), 4, 0));
    const uint32_t sizes[4] = {16, 4, 2, 1};
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t p = 0; p < sizes[i]; ++p)
            EXPECT_EQ(0xFF000000u | (i + 1) * 0x010101u, dest[i][p]) << i;
        EXPECT_EQ(0u, dest[i][sizes[i]]) << "past level " << i;
    }
}

TEST(ImgBlt, FloatSourcesAreNormalisedOrClamped) {
    const float values[3] = {1.0f, 2.0f, 3.0f};
    uint32_t out[3] = {};
    const uint8_t* source = reinterpret_cast<const uint8_t*>(values);
    uint8_t* dest = reinterpret_cast<uint8_t*>(out);
    ASSERT_TRUE(ImgBltLevels(&dest, GR_FORMAT_ARGB_8888, nullptr, &source, GR_FORMAT_R_32F, nullptr, Coord2u(3, 1),
                             1, 0));
    EXPECT_EQ(0xFF000000u, out[0]);
    EXPECT_EQ(0xFF7F7F7Fu, out[1]);
    EXPECT_EQ(0xFFFFFFFFu, out[2]);
    const float flat[2] = {5.0f, 5.0f};
    source = reinterpret_cast<const uint8_t*>(flat);
    ASSERT_TRUE(ImgBltLevels(&dest, GR_FORMAT_ARGB_8888, nullptr, &source, GR_FORMAT_R_32F, nullptr, Coord2u(2, 1),
                             1, 0));
    EXPECT_EQ(0xFF000000u, out[0]);
    // Red and green pairs share one range; blue stays 0.
    const float pairs[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    source = reinterpret_cast<const uint8_t*>(pairs);
    ASSERT_TRUE(ImgBltLevels(&dest, GR_FORMAT_ARGB_8888, nullptr, &source, GR_FORMAT_RG_3232F, nullptr,
                             Coord2u(2, 1), 1, 0));
    EXPECT_EQ(0xFF007F00u, out[0]);
    EXPECT_EQ(0xFFFF0000u, out[1]);
    // Half floats in the order red, green, blue, alpha, each clamped to
    // 0..1 (not a number as 1) and scaled down to a byte.
    const uint16_t halves[8] = {MathFloatToHalf(0.5f), MathFloatToHalf(2.0f),  MathFloatToHalf(-1.0f),
                                MathFloatToHalf(1.0f), 0x7E00,                  MathFloatToHalf(0.25f),
                                MathFloatToHalf(1.0f), MathFloatToHalf(0.0f)};
    source = reinterpret_cast<const uint8_t*>(halves);
    ASSERT_TRUE(ImgBltLevels(&dest, GR_FORMAT_ARGB_8888, nullptr, &source, GR_FORMAT_ARGB_16161616F, nullptr,
                             Coord2u(2, 1), 1, 0));
    EXPECT_EQ(0xFF7FFF00u, out[0]);
    EXPECT_EQ(0x00FF3FFFu, out[1]);
    // Into R 32F: red over 255, the other channels left out.
    for (const uint32_t argb : {0xFF800000u, 0x0080FFFFu}) {
        const uint32_t bits = Convert(GR_FORMAT_R_32F, GR_FORMAT_ARGB_8888, argb);
        float red;
        std::memcpy(&red, &bits, 4);
        EXPECT_NEAR(128.0f / 255.0f, red, 1e-6f) << std::hex << argb;
    }
    // One red half float: clamped to 0..1 and shown as grey, no longer
    // always black.
    EXPECT_EQ(0xFF7F7F7Fu, Convert(GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, MathFloatToHalf(0.5f)));
    EXPECT_EQ(0xFFFFFFFFu, Convert(GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, MathFloatToHalf(7.0f)));
    EXPECT_EQ(0xFF000000u, Convert(GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, MathFloatToHalf(-1.0f)));
}

TEST(ImgBlt, ASameFormatCopyLeavesThePaddingOfWiderRows) {
    uint8_t source[2][6] = {{1, 2, 3, 4, 0xAA, 0xAA}, {5, 6, 7, 8, 0xAA, 0xAA}};
    uint8_t dest[2][6] = {};
    std::memset(dest, 0x77, sizeof dest);
    const uint8_t* s = &source[0][0];
    uint8_t* d = &dest[0][0];
    const uint32_t pitch = 6;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_RGB_565, &pitch, &s, GR_FORMAT_RGB_565, &pitch, Coord2u(2, 2), 1, 0));
    EXPECT_EQ(0, std::memcmp(source[0], dest[0], 4));
    EXPECT_EQ(0, std::memcmp(source[1], dest[1], 4));
    EXPECT_EQ(0x77, dest[0][4]);
    EXPECT_EQ(0x77, dest[1][5]);
}

// With one pitch tight and the other wide the rows are still copied one by
// one: the region is one block only when both are tight.
TEST(ImgBlt, ASameFormatCopyWithOneTightPitchCopiesRowByRow) {
    struct Case {
        uint32_t destPitch, sourcePitch;
    };
    for (const Case c : {Case{4, 6}, Case{6, 4}, Case{4, 4}}) {
        uint8_t source[12], dest[12];
        for (uint32_t i = 0; i < sizeof source; ++i)
            source[i] = uint8_t(i + 1);
        std::memset(dest, 0x77, sizeof dest);
        const uint8_t* s = source;
        uint8_t* d = dest;
        ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_RGB_565, &c.destPitch, &s, GR_FORMAT_RGB_565, &c.sourcePitch,
                                 Coord2u(2, 2), 1, 0));
        for (uint32_t row = 0; row < 2; ++row) {
            EXPECT_EQ(0, std::memcmp(dest + row * c.destPitch, source + row * c.sourcePitch, 4))
                << c.destPitch << " " << c.sourcePitch << " row " << row;
        }
        for (uint32_t i = 2 * c.destPitch; i < sizeof dest; ++i)
            EXPECT_EQ(0x77, dest[i]) << c.destPitch << " " << c.sourcePitch << " byte " << i;
        if (c.destPitch > 4) {
            EXPECT_EQ(0x77, dest[4]);
            EXPECT_EQ(0x77, dest[5]);
        }
    }
}

// One DXT block decoded into 16 ARGB pixels.
std::vector<uint32_t> DecodeBlock(uint32_t format, const uint8_t* block) {
    std::vector<uint32_t> out(16);
    const uint8_t* source = block;
    uint8_t* dest = reinterpret_cast<uint8_t*>(out.data());
    const uint32_t sourcePitch = format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXTA ? 8 : 16, destPitch = 16;
    EXPECT_TRUE(ImgBltLevels(&dest, GR_FORMAT_ARGB_8888, &destPitch, &source, format, &sourcePitch, Coord2u(4, 4), 1,
                             0));
    return out;
}

TEST(ImgBlt, DxtPalettesOfFourAndThreeColourBlocks) {
    const uint8_t four[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    const std::vector<uint32_t> p = DecodeBlock(GR_FORMAT_DXT1, four);
    EXPECT_EQ(0xFFFF0000u, p[0]);
    EXPECT_EQ(0xFF0000FFu, p[1]);
    EXPECT_EQ(0xFFAA0055u, p[2]);
    EXPECT_EQ(0xFF5500AAu, p[3]);
    const uint8_t three[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
    const std::vector<uint32_t> q = DecodeBlock(GR_FORMAT_DXT1, three);
    EXPECT_EQ(0xFF800080u, q[2]);
    EXPECT_EQ(0x00800080u, q[3]);
}

TEST(ImgBlt, NormalsAreRebuiltFromTheirTwoComponents) {
    // 3Dc: first half Y, second half X; each half all index 0 of its end point.
    struct Case {
        uint8_t x, y;
        uint32_t blue;
    };
    for (const Case& c : {Case{128, 128, 255}, Case{0, 128, 127}, Case{255, 128, 143}}) {
        uint8_t block[16] = {c.y, c.y, 0, 0, 0, 0, 0, 0, c.x, c.x, 0, 0, 0, 0, 0, 0};
        const std::vector<uint32_t> p = DecodeBlock(GR_FORMAT_3DC, block);
        EXPECT_EQ(0xFF000000u | c.x << 16 | c.y << 8 | c.blue, p[5]) << int(c.x);
    }
}

TEST(ImgBlt, BlockToBlockConversions) {
    // DXTA onto nothing: the colour half is the fixed white block.
    const uint8_t dxta[8] = {200, 100, 0, 0, 0, 0, 0, 0};
    uint8_t dxt5[16] = {};
    const uint8_t* s = dxta;
    uint8_t* d = dxt5;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT5, nullptr, &s, GR_FORMAT_DXTA, nullptr, Coord2u(4, 4), 1, 0));
    EXPECT_EQ(0, std::memcmp(dxta, dxt5, 8));
    const uint8_t white[8] = {0xFF, 0xFF, 0xFE, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(white, dxt5 + 8, 8));

    // A DXT3 block with opaque alpha becomes its colour half, even a
    // three-colour one.
    uint8_t dxt3[16];
    std::memset(dxt3, 0xFF, 8);
    const uint8_t colour[8] = {0x1F, 0x00, 0x00, 0xF8, 0x1B, 0x2C, 0x3D, 0x4E};
    std::memcpy(dxt3 + 8, colour, 8);
    uint8_t dxt1[8] = {};
    s = dxt3;
    d = dxt1;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT1, nullptr, &s, GR_FORMAT_DXT3, nullptr, Coord2u(4, 4), 1, 0));
    EXPECT_EQ(0, std::memcmp(colour, dxt1, 8));

    // DXTL: opaque (a0 255, all indices 0) keeps its colour; all 0 is black.
    uint8_t dxtl[16] = {255, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(dxtl + 8, colour, 8);
    s = dxtl;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT1, nullptr, &s, GR_FORMAT_DXTL, nullptr, Coord2u(4, 4), 1, 0));
    EXPECT_EQ(0, std::memcmp(colour, dxt1, 8));
    dxtl[0] = 0;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT1, nullptr, &s, GR_FORMAT_DXTL, nullptr, Coord2u(4, 4), 1, 0));
    const uint8_t black[8] = {0x01, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(0, std::memcmp(black, dxt1, 8));
}

// DXT1 onto DXT1 keeping the destination's colour: fully clear onto clear
// and opaque onto opaque leave it; otherwise it keeps its end points, its
// visible pixels take the smaller one, and the source's clear pixels stay
// clear.
TEST(ImgBlt, Dxt1OntoDxt1KeepingTheColourTakesOnlyTheSourcesClearPixels) {
    struct Block {
        uint16_t c0, c1;
        uint32_t indices;
    };
    struct Case {
        Block source, dest, want;
    };
    const Case cases[] = {
        {{0x0001, 0x0002, 0xFFFFFFFF}, {0x0010, 0x0020, 0xFFFFFFFF}, {0x0010, 0x0020, 0xFFFFFFFF}},
        {{0xF800, 0x001F, 0x000000E4}, {0x07E0, 0x001F, 0x1B1B1B1B}, {0x07E0, 0x001F, 0x1B1B1B1B}},
        {{0x0001, 0x0002, 0xFFFFFFFF}, {0xF800, 0x001F, 0x1B1B1B1B}, {0x001F, 0xF800, 0xFFFFFFFF}},
        {{0x0001, 0x0002, 0x000000E4}, {0xF800, 0x001F, 0x1B1B1B1B}, {0x001F, 0xF800, 0x000000C0}},
        {{0x0003, 0x0003, 0xC0000000}, {0xF800, 0x001F, 0x1B1B1B1B}, {0x001F, 0xF800, 0xC0000000}},
        {{0xF800, 0x001F, 0xFFFFFFFF}, {0x0010, 0x0020, 0xFFFFFFFF}, {0x0010, 0x0020, 0x00000000}},
        {{0x0001, 0x0002, 0x7FFFFFFF}, {0x0010, 0x0020, 0xFFFFFFFF}, {0x0010, 0x0020, 0x3FFFFFFF}},
        {{0x0001, 0x0002, 0xFFFFFFFF}, {0x0010, 0x0020, 0xFFFFFFFE}, {0x0010, 0x0020, 0xFFFFFFFF}},
        // Equal end points are three-colour: an opaque source rewrites them.
        {{0xF800, 0x001F, 0x00000000}, {0x0040, 0x0040, 0x55555555}, {0x0040, 0x0040, 0x00000000}},
    };
    const auto bytes = [](const Block& b) {
        std::vector<uint8_t> out(8);
        ImgStoreU32(out.data(), b.c0 | static_cast<uint32_t>(b.c1) << 16);
        ImgStoreU32(out.data() + 4, b.indices);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.source.c0 << " " << c.source.indices << " onto "
                                        << c.dest.c0 << " " << c.dest.indices);
        const std::vector<uint8_t> source = bytes(c.source);
        std::vector<uint8_t> dest = bytes(c.dest);
        const uint8_t* s = source.data();
        uint8_t* d = dest.data();
        ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT1, nullptr, &s, GR_FORMAT_DXT1, nullptr, Coord2u(4, 4), 1,
                                 GR_BLT_PRESERVE_DEST_RGB));
        EXPECT_EQ(bytes(c.want), dest);
    }
}

TEST(ImgBlt, EncodersRepeatTheLastPixelReadIntoAPartialBlock) {
    const uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    uint8_t block[8] = {};
    const uint8_t* s = reinterpret_cast<const uint8_t*>(pixels);
    uint8_t* d = block;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT1, nullptr, &s, GR_FORMAT_ARGB_8888, nullptr, Coord2u(2, 2), 1, 0));
    uint32_t full[16];
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            full[y * 4 + x] = y == 0 ? (x == 0 ? pixels[0] : pixels[1]) : (y == 1 && x == 0 ? pixels[2] : pixels[3]);
    uint32_t words[4], count = 0;
    ImgDxtEncodeBlock(words, &count, full, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(0, std::memcmp(words, block, 8));
    // DXTN moves red into the alpha half and sets red and blue to 255.
    const uint32_t normal[16] = {0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF,
                                 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF,
                                 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF, 0xFF80C0FF};
    uint8_t dxtn[16];
    s = reinterpret_cast<const uint8_t*>(normal);
    d = dxtn;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXTN, nullptr, &s, GR_FORMAT_ARGB_8888, nullptr, Coord2u(4, 4), 1, 0));
    uint32_t moved[16];
    for (uint32_t& p : moved)
        p = 0x80FFC0FF;
    uint8_t expected[16];
    ImgDxtEncodeBlock(words, &count, moved, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(expected + 4 * i, &words[i], 4);
    EXPECT_EQ(0, std::memcmp(expected, dxtn, 16));
}

// Images of every level down to 1x1, tight rows, one colour each.
struct Image {
    uint32_t format;
    Coord2u dims;
    uint32_t levels;
    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> pointers;
    ImgBits bits;
    Image(uint32_t f, Coord2u d, uint32_t l) : format(f), dims(d), levels(l), storage(l), pointers(l) {
        for (uint32_t level = 0; level < l; ++level) {
            storage[level].resize(LevelBytes(level));
            pointers[level] = storage[level].data();
        }
        bits = pointers.data();
    }
    Image(uint32_t f, Coord2u d, uint32_t l, uint32_t argb) : Image(f, d, l) {
        Image source(GR_FORMAT_ARGB_8888, d, l);
        for (uint32_t level = 0; level < l; ++level)
            for (uint32_t i = 0; i < source.LevelBytes(level) / 4; ++i)
                ImgStoreU32(source.bits[level] + 4 * i, argb);
        EXPECT_TRUE(ImgBltLevels(bits, f, nullptr, source.bits, GR_FORMAT_ARGB_8888, nullptr, d, l, 0));
    }
    uint64_t LevelBytes(uint32_t level) const { return ImgCalcFmtLevelSize(format, dims, level); }
};

// Rebuilt levels come from the mip generator's downsamplers.
class ImgBltRectTest : public testing::Test {
protected:
    void SetUp() override { ImgShrinkRegisterAll(); }
};

// The level above, shrunk by the mip generator.
std::vector<uint8_t> Shrunk(const Image& image, uint32_t level) {
    Image copy(image.format, ImgLevelDims(image.dims, level - 1), 2);
    copy.storage[0] = image.storage[level - 1];
    copy.pointers[0] = copy.storage[0].data();
    ImgMipGenerateLevels(copy.bits, image.format, copy.dims, nullptr, 1, 2);
    return copy.storage[1];
}

TEST_F(ImgBltRectTest, ARectangleThatEndsHalfAPixelInRebuildsTheLastLevel) {
    Image source(GR_FORMAT_ARGB_8888, Coord2u(64, 64), 7, 0xFFFF0000u);
    Image dest(GR_FORMAT_ARGB_8888, Coord2u(64, 64), 7, 0xFF0000FFu);
    uint32_t passes = 0;
    ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(32, 32), dest.dims, nullptr, source.bits, source.format,
                           {0, 0, 64, 64}, source.dims, nullptr, 7, 0, &passes));
    EXPECT_EQ(1u, passes);
    // Levels 0..5: the lower right quadrant is red, the rest blue.
    for (uint32_t level = 0; level < 6; ++level) {
        const Coord2u ld = ImgLevelDims(dest.dims, level);
        for (uint32_t y = 0; y < ld.y; ++y)
            for (uint32_t x = 0; x < ld.x; ++x) {
                const uint32_t want = x >= ld.x / 2 && y >= ld.y / 2 ? 0xFFFF0000u : 0xFF0000FFu;
                ASSERT_EQ(want, ImgLoadU32(dest.bits[level] + 4 * (y * ld.x + x))) << level << " " << x << "," << y;
            }
    }
    // Level 6 is the shrunk level 5.
    EXPECT_EQ(Shrunk(dest, 6), dest.storage[6]);
    EXPECT_NE(0xFFFF0000u, ImgLoadU32(dest.bits[6]));
}

TEST_F(ImgBltRectTest, ADxtDestinationRebuildsTheLevelsThatNoLongerHoldWholeBlocks) {
    Image source(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 4, 0xFFFF0000u);
    Image dest(GR_FORMAT_DXT1, Coord2u(16, 16), 4, 0xFF0000FFu);
    Image before(GR_FORMAT_DXT1, Coord2u(16, 16), 4, 0xFF0000FFu);
    ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(4, 4), dest.dims, nullptr, source.bits, source.format,
                           {0, 0, 8, 8}, source.dims, nullptr, 4, 0));
    // Level 0: blocks 1 and 2 on each axis are red, the others untouched.
    Image red(GR_FORMAT_DXT1, Coord2u(4, 4), 1, 0xFFFF0000u);
    for (uint32_t by = 0; by < 4; ++by)
        for (uint32_t bx = 0; bx < 4; ++bx) {
            const uint8_t* block = dest.bits[0] + (by * 4 + bx) * 8;
            const bool inside = bx >= 1 && bx <= 2 && by >= 1 && by <= 2;
            const uint8_t* want = inside ? red.bits[0] : before.bits[0] + (by * 4 + bx) * 8;
            EXPECT_EQ(0, std::memcmp(want, block, 8)) << bx << "," << by;
        }
    // Levels 1 to 3 over the whole rebuilt rectangles: each the shrunk level above.
    for (uint32_t level = 1; level < 4; ++level)
        EXPECT_EQ(Shrunk(dest, level), dest.storage[level]) << level;
}

// Levels that are not the shrunk level above show which pixels were blitted
// and which rebuilt: a blitted pixel has its source level's colour.
TEST_F(ImgBltRectTest, PixelsInPhaseOnBothSidesAreBlittedAtEveryLevel) {
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    Image source(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 3);
    for (uint32_t level = 0; level < 3; ++level)
        for (uint32_t i = 0; i < source.LevelBytes(level) / 4; ++i)
            ImgStoreU32(source.bits[level] + 4 * i, colours[level]);
    Image dest(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 3, 0xFF000000u);
    // Both sides start at 2: half a pixel into pixel 0 of level 2, where
    // pixel 1 is still whole on both sides.
    ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(2, 2), dest.dims, nullptr, source.bits, source.format,
                           {2, 2, 10, 10}, source.dims, nullptr, 3, 0));
    EXPECT_EQ(colours[0], ImgLoadU32(dest.bits[0] + 4 * (2 * 16 + 2)));
    EXPECT_EQ(colours[1], ImgLoadU32(dest.bits[1] + 4 * (1 * 8 + 1)));
    EXPECT_EQ(colours[2], ImgLoadU32(dest.bits[2] + 4 * (1 * 4 + 1)));
    // Its border is rebuilt from level 1: neither the source's blue nor black.
    const uint32_t corner = ImgLoadU32(dest.bits[2]);
    EXPECT_NE(colours[2], corner);
    EXPECT_NE(0xFF000000u, corner);
}

// Two levels in the given format: level 0 blue, level 1 red but for green
// pixels in [from, to) on both axes.
Image TwoLevels(uint32_t format, uint32_t from, uint32_t to) {
    Image argb(GR_FORMAT_ARGB_8888, Coord2u(32, 32), 2, 0xFF0000FFu);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ImgStoreU32(argb.bits[1] + 4 * (y * 16 + x),
                        x >= from && x < to && y >= from && y < to ? 0xFF00FF00u : 0xFFFF0000u);
    if (format == GR_FORMAT_ARGB_8888)
        return argb;
    Image out(format, argb.dims, 2);
    EXPECT_TRUE(ImgBltLevels(out.bits, format, nullptr, argb.bits, argb.format, nullptr, argb.dims, 2, 0));
    return out;
}

// Sides of different block sizes meet at the same pixel when one starts
// inside a block; sides whose blocks no longer line up are rebuilt.
TEST_F(ImgBltRectTest, EachSideStartsAtTheSamePixelAcrossBlockSizes) {
    const Image green(GR_FORMAT_DXT1, Coord2u(4, 4), 1, 0xFF00FF00u);
    {
        // Pixels into blocks: level 1 starts half a destination block in;
        // the first whole block takes source pixels 4 to 7.
        const Image source = TwoLevels(GR_FORMAT_ARGB_8888, 4, 8);
        Image dest(GR_FORMAT_DXT1, Coord2u(32, 32), 2, 0xFF000000u);
        ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(4, 4), dest.dims, nullptr, source.bits,
                               source.format, {4, 4, 20, 20}, source.dims, nullptr, 2, 0));
        EXPECT_EQ(0, std::memcmp(green.bits[0], dest.bits[1] + (1 * 4 + 1) * 8, 8));
    }
    {
        // Blocks into pixels: the destination starts at the pixel of the
        // source's first whole block.
        const Image source = TwoLevels(GR_FORMAT_DXT1, 4, 8);
        Image dest(GR_FORMAT_ARGB_8888, Coord2u(32, 32), 2, 0xFF000000u);
        ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(4, 4), dest.dims, nullptr, source.bits,
                               source.format, {4, 4, 20, 20}, source.dims, nullptr, 2, 0));
        for (const uint32_t at : {4u, 6u, 7u})
            EXPECT_EQ(0xFF00FF00u, ImgLoadU32(dest.bits[1] + 4 * (at * 16 + at))) << at;
        EXPECT_EQ(0xFFFF0000u, ImgLoadU32(dest.bits[1] + 4 * (8 * 16 + 8)));
    }
    {
        // Blocks into blocks half a block apart: level 1 is rebuilt from
        // the destination's level 0, not blitted across block edges.
        const Image source = TwoLevels(GR_FORMAT_DXT1, 0, 16);
        Image dest(GR_FORMAT_DXT1, Coord2u(32, 32), 2, 0xFF000000u);
        ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(4, 4), dest.dims, nullptr, source.bits,
                               source.format, {0, 0, 16, 16}, source.dims, nullptr, 2, 0));
        EXPECT_EQ(Shrunk(dest, 1), dest.storage[1]);
    }
    {
        // Blocks into blocks, both half a block in: still in phase, so the
        // whole blocks of level 1 are blitted, not rebuilt.
        const Image source = TwoLevels(GR_FORMAT_DXT1, 0, 16);
        Image dest(GR_FORMAT_DXT1, Coord2u(32, 32), 2, 0xFF000000u);
        ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(4, 4), dest.dims, nullptr, source.bits,
                               source.format, {4, 4, 32, 32}, source.dims, nullptr, 2, 0));
        EXPECT_EQ(0, std::memcmp(green.bits[0], dest.bits[1] + (1 * 4 + 1) * 8, 8));
    }
    {
        // A quarter block in at level 2 (after half a block at level 1):
        // the first whole block takes source pixels 4 to 7 of that level,
        // not the red column and row 3 before them.
        Image source(GR_FORMAT_ARGB_8888, Coord2u(32, 32), 3, 0xFF00FF00u);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                if (x == 3 || y == 3)
                    ImgStoreU32(source.bits[2] + 4 * (y * 8 + x), 0xFFFF0000u);
        Image dest(GR_FORMAT_DXT1, Coord2u(32, 32), 3, 0xFF000000u);
        ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, Coord2u(4, 4), dest.dims, nullptr, source.bits,
                               source.format, {4, 4, 32, 32}, source.dims, nullptr, 3, 0));
        EXPECT_EQ(0, std::memcmp(green.bits[0], dest.bits[2] + (1 * 2 + 1) * 8, 8));
    }
}

// Out of phase on one axis only is out of phase: the level is rebuilt from
// the destination's level above, not blitted.
TEST_F(ImgBltRectTest, ALevelOutOfPhaseOnOneAxisIsRebuilt) {
    struct Case {
        uint32_t format;
        Coord2u destPos;
    };
    for (const Case& c : {Case{GR_FORMAT_ARGB_8888, Coord2u(1, 0)}, Case{GR_FORMAT_ARGB_8888, Coord2u(0, 1)},
                          Case{GR_FORMAT_DXT1, Coord2u(4, 0)}, Case{GR_FORMAT_DXT1, Coord2u(0, 4)}}) {
        SCOPED_TRACE(testing::Message() << c.format << " at " << c.destPos.x << "," << c.destPos.y);
        const Image source = TwoLevels(c.format, 0, 16);
        Image dest(c.format, Coord2u(32, 32), 2, 0xFF000000u);
        ASSERT_TRUE(ImgBltRect(dest.bits, dest.format, c.destPos, dest.dims, nullptr, source.bits, source.format,
                               {0, 0, 32, 32}, source.dims, nullptr, 2, 0));
        EXPECT_EQ(Shrunk(dest, 1), dest.storage[1]);
    }
}

TEST_F(ImgBltRectTest, RefusedRectanglesAndPairsLeaveTheDestinationUntouched) {
    CLogLines log;
    Image source(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1, 0xFFFF0000u);
    Image dest(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1, 0xFF0000FFu);
    const std::vector<uint8_t> before = dest.storage[0];
    struct Case {
        Coord2u destPos;
        Rect2u sourceRect;
        uint32_t flags;
        const char* text;
    };
    const Case cases[] = {
        // A rectangle that ends past the source would read outside it.
        {Coord2u(0, 0), {0, 0, 16, 8}, 0, "sourceRect.x1 <= sourceDims.x"},
        {Coord2u(0, 0), {4, 0, 2, 8}, 0, "sourceRect.x1 >= sourceRect.x0"},
        {Coord2u(9, 0), {0, 0, 8, 8}, 0, "destPos.x <= destDims.x"},
        {Coord2u(8, 0), {0, 0, 8, 8}, 0, "level"},
        {Coord2u(0, 0), {0, 0, 8, 8}, GR_BLT_PRESERVE_DEST_RGB | GR_BLT_PRESERVE_DEST_ALPHA,
         "!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || !(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA)"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(ImgBltRect(dest.bits, dest.format, c.destPos, dest.dims, nullptr, source.bits, source.format,
                                c.sourceRect, source.dims, nullptr, 1, c.flags))
            << c.text;
        EXPECT_TRUE(log.Has(c.text)) << c.text;
    }
    Image rgb(GR_FORMAT_RGB_565, Coord2u(8, 8), 1, 0xFF0000FFu);
    log.Clear();
    EXPECT_FALSE(ImgBltRect(rgb.bits, rgb.format, Coord2u(0, 0), rgb.dims, nullptr, source.bits, source.format,
                            {0, 0, 8, 8}, source.dims, nullptr, 1, GR_BLT_PRESERVE_DEST_ALPHA));
    // Pairs with no converter either way.
    for (uint32_t format : {GR_FORMAT_RG_1616F, GR_FORMAT_D24, GR_FORMAT_SHADOWMAP}) {
        log.Clear();
        EXPECT_FALSE(ImgBltRect(dest.bits, dest.format, Coord2u(0, 0), dest.dims, nullptr, source.bits, format,
                                {0, 0, 8, 8}, source.dims, nullptr, 1, 0));
        EXPECT_TRUE(log.Has("*passOne")) << format;
    }
    log.Clear();
    EXPECT_FALSE(ImgBltRect(dest.bits, GR_FORMAT_RG_1616, Coord2u(0, 0), dest.dims, nullptr, source.bits,
                            source.format, {0, 0, 8, 8}, source.dims, nullptr, 1, 0));
    EXPECT_TRUE(log.Has("*passTwo"));
    EXPECT_EQ(before, dest.storage[0]);

    // Block sides: each corner off its block is named by its own check.
    Image dxt(GR_FORMAT_DXT1, Coord2u(8, 8), 1, 0xFF0000FFu);
    Image dxtSource(GR_FORMAT_DXT1, Coord2u(8, 8), 1, 0xFFFF0000u);
    const std::vector<uint8_t> dxtBefore = dxt.storage[0];
    const Case blockCases[] = {
        {Coord2u(2, 0), {0, 0, 4, 4}, 0, "!(destRect.x0 & destBlockMaskX)"},
        {Coord2u(0, 6), {0, 0, 4, 4}, 0, "!(destRect.y0 & destBlockMaskY)"},
        // 8 - 4 clipped to a width of 2 ends off the block.
        {Coord2u(4, 0), {0, 0, 2, 4}, 0, "!(destRect.x1 & destBlockMaskX)"},
    };
    const Rect2u sourceCorners[] = {{2, 0, 6, 4}, {0, 2, 4, 6}, {0, 0, 6, 4}, {0, 0, 4, 6}};
    const char* sourceTexts[] = {"!(sourceRect.x0 & sourceBlockMaskX)", "!(sourceRect.y0 & sourceBlockMaskY)",
                                 "!(sourceRect.x1 & sourceBlockMaskX)", "!(sourceRect.y1 & sourceBlockMaskY)"};
    for (const Case& c : blockCases) {
        log.Clear();
        EXPECT_FALSE(ImgBltRect(dxt.bits, dxt.format, c.destPos, dxt.dims, nullptr, source.bits, source.format,
                                c.sourceRect, source.dims, nullptr, 1, 0))
            << c.text;
        EXPECT_TRUE(log.Has(c.text)) << c.text;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        log.Clear();
        EXPECT_FALSE(ImgBltRect(dest.bits, dest.format, Coord2u(0, 0), dest.dims, nullptr, dxtSource.bits,
                                dxtSource.format, sourceCorners[i], dxtSource.dims, nullptr, 1, 0));
        EXPECT_TRUE(log.Has(sourceTexts[i])) << sourceTexts[i];
    }
    Image dxtOdd(GR_FORMAT_DXT1, Coord2u(2, 8), 1, 0xFF0000FFu);
    // Images off their block size are named before a zero level count.
    for (const uint32_t levels : {1u, 0u}) {
        log.Clear();
        EXPECT_FALSE(ImgBltRect(dxtOdd.bits, dxtOdd.format, Coord2u(0, 0), dxtOdd.dims, nullptr, source.bits,
                                source.format, {0, 0, 4, 4}, source.dims, nullptr, levels, 0));
        EXPECT_TRUE(log.Has("!(destDims.x & destBlockMaskX)")) << levels;
    }
    log.Clear();
    EXPECT_FALSE(ImgBltRect(dxt.bits, dxt.format, Coord2u(0, 0), dxt.dims, nullptr, source.bits, source.format,
                            {0, 0, 4, 4}, source.dims, nullptr, 0, 0));
    EXPECT_TRUE(log.Has("Image blit refused: levels"));
    EXPECT_EQ(dxtBefore, dxt.storage[0]);
    EXPECT_EQ(before, dest.storage[0]);
}

}  // namespace

namespace {

// One pixel of a source blended onto one of a destination.
uint32_t BlendOnto(uint32_t destFormat, uint32_t dest, uint32_t sourceFormat, uint32_t source) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(&source);
    uint8_t* d = reinterpret_cast<uint8_t*>(&dest);
    EXPECT_TRUE(ImgBltLevels(&d, destFormat, nullptr, &s, sourceFormat, nullptr, Coord2u(1, 1), 1, GR_BLT_BLEND));
    return dest;
}

TEST(ImgBltBlend, TheSourceIsWeighedByItsAlphaLevelAndTheLargerAlphaWins) {
    struct Case {
        uint32_t destFormat, dest, sourceFormat, source, expected;
    };
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, 0xC80000FF, GR_FORMAT_ARGB_8888, 0x80FF0000, 0xC8880077},
        // Alphas 0 to 8 are level 0: the colour stays, the alpha is the larger.
        {GR_FORMAT_ARGB_8888, 0x10123456, GR_FORMAT_ARGB_8888, 0x08FFFFFF, 0x10123456},
        {GR_FORMAT_ARGB_8888, 0x00123456, GR_FORMAT_ARGB_8888, 0x08FFFFFF, 0x08123456},
        // 247 and above are level 15: the colour is the source's.
        {GR_FORMAT_ARGB_8888, 0x00123456, GR_FORMAT_ARGB_8888, 0xF7ABCDEF, 0xF7ABCDEF},
        {GR_FORMAT_ARGB_8888, 0x64123456, GR_FORMAT_ARGB_8888, 0x00FFFFFF, 0x64123456},
        // A 1555 source without its alpha bit leaves the destination as it was.
        {GR_FORMAT_ARGB_1555, 0x1234, GR_FORMAT_ARGB_1555, 0x7FFF, 0x1234},
        {GR_FORMAT_ARGB_1555, 0x1234, GR_FORMAT_ARGB_1555, 0xFC00, 0xFC00},
        // ARGB onto 1555: alpha 127 stores bit 0, 128 stores 1.
        {GR_FORMAT_ARGB_1555, 0x0000, GR_FORMAT_ARGB_8888, 0x7F000000, 0x0000},
        {GR_FORMAT_ARGB_1555, 0x0000, GR_FORMAT_ARGB_8888, 0x80000000, 0x8000},
        {GR_FORMAT_A_8, 0x40, GR_FORMAT_A_8, 0x90, 0x90},
        {GR_FORMAT_A_8, 0x90, GR_FORMAT_A_8, 0x40, 0x90},
        {GR_FORMAT_AL_8, 0x40, GR_FORMAT_AL_8, 0xFF, 0xFF},
        {GR_FORMAT_AL_8, 0x40, GR_FORMAT_AL_8, 0x00, 0x40},
        // Formats without alpha: a plain copy.
        {GR_FORMAT_RGB_565, 0x1234, GR_FORMAT_RGB_565, 0xABCD, 0xABCD},
        // The top byte of XRGB is an alpha like any other.
        {GR_FORMAT_XRGB_8888, 0x00000000, GR_FORMAT_XRGB_8888, 0x80FF0000, 0x80880000},
        {GR_FORMAT_XRGB_8888, 0x00000000, GR_FORMAT_ARGB_8888, 0x80FF0000, 0x80880000},
        // 4-bit fields at level 8: 255 parts weigh 136 and 119 (8 and 7 x 17).
        {GR_FORMAT_ARGB_4444, 0x0F00, GR_FORMAT_ARGB_4444, 0x80F0, 0x8780},
        {GR_FORMAT_ARGB_4444, 0x0F00, GR_FORMAT_ARGB_8888, 0x8800FF00, 0x8780},
        // Three bytes a pixel: the fourth stays.
        {GR_FORMAT_RGB_888, 0xAB0000FF, GR_FORMAT_ARGB_8888, 0x80FF0000, 0xAB880077},
        // 136 and 119 narrowed to 5 bits are 17 and 15; the top bit of 555 is 0.
        {GR_FORMAT_RGB_565, 0x001F, GR_FORMAT_ARGB_8888, 0x80FF0000, 0x880F},
        {GR_FORMAT_RGB_555, 0x801F, GR_FORMAT_ARGB_8888, 0x80FF0000, 0x440F},
        // Luminance formats store the weighted sum of the blend and the larger
        // alpha; pure blue weighs 18, pure green 181.
        {GR_FORMAT_AL_88, 0x4000, GR_FORMAT_AL_88, 0x80FF, 0x8088},
        {GR_FORMAT_AL_88, 0x4000, GR_FORMAT_ARGB_8888, 0xFF0000FF, 0xFF12},
        {GR_FORMAT_AL_44, 0x40, GR_FORMAT_AL_44, 0x8F, 0x88},
        {GR_FORMAT_AL_44, 0x40, GR_FORMAT_ARGB_8888, 0xFF00FF00, 0xFB},
        {GR_FORMAT_L_8, 0x00, GR_FORMAT_ARGB_8888, 0xFF00FF00, 0xB5},
        {GR_FORMAT_L_8, 0x10, GR_FORMAT_ARGB_8888, 0x00FFFFFF, 0x10},
        {GR_FORMAT_AL_8, 0x40, GR_FORMAT_ARGB_8888, 0xFF0000FF, 0x12},
        {GR_FORMAT_A_8, 0x40, GR_FORMAT_ARGB_8888, 0x90000000, 0x90},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BlendOnto(c.destFormat, c.dest, c.sourceFormat, c.source))
            << std::hex << c.destFormat << " " << c.dest << " <- " << c.source;
    // Other sources are converted to ARGB first and blended in the second pass.
    uint32_t passes = 0;
    uint32_t dest = 0xFF000000, source = 0xF00F;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(&source);
    uint8_t* d = reinterpret_cast<uint8_t*>(&dest);
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_ARGB_8888, nullptr, &s, GR_FORMAT_ARGB_4444, nullptr, Coord2u(1, 1), 1,
                             GR_BLT_BLEND, &passes));
    EXPECT_EQ(2u, passes);
    EXPECT_EQ(0xFF0000FFu, dest);
}

TEST(ImgBltBlend, OnlyTheRegisteredPairsBlend) {
    struct Case {
        uint32_t destFormat, sourceFormat, bltFlags, passes;  // 0: none
    };
    const uint32_t keepAlpha = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA;
    const uint32_t keepRgb = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB;
    const Case cases[] = {
        {GR_FORMAT_VU_88, GR_FORMAT_VU_88, GR_BLT_BLEND, 1},
        {GR_FORMAT_VU_88, GR_FORMAT_ARGB_8888, GR_BLT_BLEND, 0},
        {GR_FORMAT_RGB_888, GR_FORMAT_RGB_888, GR_BLT_BLEND, 1},
        {GR_FORMAT_L_8, GR_FORMAT_L_8, GR_BLT_BLEND, 1},
        {GR_FORMAT_L_8, GR_FORMAT_AL_8, GR_BLT_BLEND, 2},
        {GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_BLT_BLEND, 1},
        {GR_FORMAT_DXTL, GR_FORMAT_DXTL, GR_BLT_BLEND, 1},
        {GR_FORMAT_ARGB_16161616F, GR_FORMAT_ARGB_8888, GR_BLT_BLEND, 0},
        {GR_FORMAT_ARGB_2101010, GR_FORMAT_ARGB_8888, GR_BLT_BLEND, 0},
        {GR_FORMAT_R_32F, GR_FORMAT_ARGB_8888, GR_BLT_BLEND, 0},
        {GR_FORMAT_P_8, GR_FORMAT_P_8, GR_BLT_BLEND, 0},
        {GR_FORMAT_DXTN, GR_FORMAT_DXTN, GR_BLT_BLEND, 0},
        {GR_FORMAT_3DC, GR_FORMAT_ARGB_8888, GR_BLT_BLEND, 0},
        // Uncompressed destinations blend under the blend flag alone.
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, keepAlpha, 0},
        // DXT destinations: both flag words for pixels, keeping the colour
        // for DXT5 onto DXT5 only.
        {GR_FORMAT_DXT3, GR_FORMAT_ARGB_8888, keepAlpha, 1},
        {GR_FORMAT_DXTA, GR_FORMAT_ARGB_8888, keepAlpha, 1},
        {GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, GR_BLT_BLEND, 1},
        {GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, keepAlpha, 2},
        {GR_FORMAT_DXT5, GR_FORMAT_DXT5, keepRgb, 1},
        {GR_FORMAT_DXT4, GR_FORMAT_DXT4, keepRgb, 0},
        {GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888, keepRgb, 0},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT5, keepAlpha, 1},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT5, GR_BLT_BLEND, 2},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_BLT_BLEND, 1},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT2, keepAlpha, 1},
        {GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_BLT_BLEND, 2},
    };
    CLogLines log;
    for (const Case& c : cases) {
        const CBltInterface *one = nullptr, *two = nullptr;
        const bool found = ImgBltFindPasses(c.destFormat, c.sourceFormat, c.bltFlags, &one, &two);
        EXPECT_EQ(c.passes != 0, found) << c.destFormat << " <- " << c.sourceFormat << " " << c.bltFlags;
        EXPECT_EQ(c.passes == 2, two != nullptr) << c.destFormat << " <- " << c.sourceFormat << " " << c.bltFlags;
    }
}

TEST(ImgBltBlend, TheTablesAreCheckedAtStartUp) {
    EXPECT_EQ(0u, g_alphaBlendTable[8][1]);
    EXPECT_EQ(1u, g_alphaBlendTable[7][1]);
    EXPECT_EQ(0u, ImgAlphaCheckTables(g_alphaBlendTable, g_alphaExpandTable));
    static uint32_t naive[16][256];
    for (uint32_t a = 0; a < 16; ++a)
        for (uint32_t v = 0; v < 256; ++v)
            naive[a][v] = (v * a + 8) / 15;
    EXPECT_DEATH(ImgAlphaCheckTables(naive, g_alphaExpandTable),
                 "g_alphaBlendTable\\[0xf - alpha\\]\\[value\\] == value - g_alphaBlendTable\\[alpha\\]\\[value\\]");
}

}  // namespace

namespace {

// One DXT block of one colour.
std::vector<uint8_t> SolidBlock(uint32_t format, uint32_t argb) {
    std::vector<uint32_t> pixels(16, argb);
    std::vector<uint8_t> block(format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXTA ? 8 : 16);
    const uint8_t* s = reinterpret_cast<const uint8_t*>(pixels.data());
    uint8_t* d = block.data();
    EXPECT_TRUE(ImgBltLevels(&d, format, nullptr, &s, GR_FORMAT_ARGB_8888, nullptr, Coord2u(4, 4), 1, 0));
    return block;
}

// Rows and pixels after the first, in rows wider than the region.
TEST(ImgBltBlend, ARegionOfSeveralRowsBlendsEachPixelInItsPlace) {
    // ARGB 1555 onto itself: set alpha bits replace, clear ones leave.
    const uint16_t source[2][3] = {{0xFC00, 0x7FFF, 0x83E0}, {0x7C00, 0xFFFF, 0x801F}};
    uint16_t dest[2][4] = {{0x1234, 0x1234, 0x1234, 0xBEEF}, {0x1234, 0x1234, 0x1234, 0xBEEF}};
    const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
    uint8_t* d = reinterpret_cast<uint8_t*>(dest);
    const uint32_t destPitch = sizeof(dest[0]), sourcePitch = sizeof(source[0]);
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_ARGB_1555, &destPitch, &s, GR_FORMAT_ARGB_1555, &sourcePitch,
                             Coord2u(3, 2), 1, GR_BLT_BLEND));
    const uint16_t expected[2][4] = {{0xFC00, 0x1234, 0x83E0, 0xBEEF}, {0x1234, 0xFFFF, 0x801F, 0xBEEF}};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(expected[y][x], dest[y][x]) << x << "," << y;

    // Pixels onto two DXT3 blocks keeping the destination's alpha: each
    // block takes the colour of its own source pixels and keeps alpha 136.
    std::vector<uint8_t> blocks = SolidBlock(GR_FORMAT_DXT3, 0x880000FF);
    const std::vector<uint8_t> second = blocks;
    blocks.insert(blocks.end(), second.begin(), second.end());
    std::vector<uint32_t> pixels(8 * 4);
    for (uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 8 < 4 ? 0xFFFF0000u : 0xFF00FF00u;
    s = reinterpret_cast<const uint8_t*>(pixels.data());
    d = blocks.data();
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT3, nullptr, &s, GR_FORMAT_ARGB_8888, nullptr, Coord2u(8, 4), 1,
                             GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA));
    for (uint32_t b = 0; b < 2; ++b)
        for (const uint32_t p : DecodeBlock(GR_FORMAT_DXT3, blocks.data() + 16 * b))
            EXPECT_EQ(b ? 0x8800FF00u : 0x88FF0000u, p) << b;
}

TEST(ImgBltBlend, PixelsBlendOntoDxtBlocks) {
    // A 2x2 level: the block's four pixels inside the region are blended.
    std::vector<uint8_t> block = SolidBlock(GR_FORMAT_DXT5, 0xFF0000FF);
    const uint32_t red[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    const uint8_t* s = reinterpret_cast<const uint8_t*>(red);
    uint8_t* d = block.data();
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT5, nullptr, &s, GR_FORMAT_ARGB_8888, nullptr, Coord2u(2, 2), 1,
                             GR_BLT_BLEND));
    const std::vector<uint32_t> px = DecodeBlock(GR_FORMAT_DXT5, block.data());
    EXPECT_EQ(0xFFFF0000u, px[0]);
    EXPECT_EQ(0xFFFF0000u, px[5]);
    EXPECT_EQ(0xFF0000FFu, px[2]);
    EXPECT_EQ(0xFF0000FFu, px[15]);

    // Keeping the destination alpha: a transparent DXT1 pixel stays transparent.
    std::vector<uint8_t> clear = SolidBlock(GR_FORMAT_DXT1, 0x00000000);
    const std::vector<uint32_t> opaque(16, 0xFF00FF00);
    s = reinterpret_cast<const uint8_t*>(opaque.data());
    d = clear.data();
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT1, nullptr, &s, GR_FORMAT_ARGB_8888, nullptr, Coord2u(4, 4), 1,
                             GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA));
    for (uint32_t p : DecodeBlock(GR_FORMAT_DXT1, clear.data()))
        EXPECT_EQ(0u, p >> 24);

    // A DXT source without a block blend of its own: decoded, then blended.
    std::vector<uint8_t> dest = SolidBlock(GR_FORMAT_DXT5, 0xFF0000FF);
    const std::vector<uint8_t> source = SolidBlock(GR_FORMAT_DXT3, 0xFFFF0000);
    uint32_t passes = 0;
    s = source.data();
    d = dest.data();
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXT5, nullptr, &s, GR_FORMAT_DXT3, nullptr, Coord2u(4, 4), 1,
                             GR_BLT_BLEND, &passes));
    EXPECT_EQ(2u, passes);
    EXPECT_EQ(0xFFFF0000u, DecodeBlock(GR_FORMAT_DXT5, dest.data())[7]);
}

TEST(ImgBlt, ThreeDcBecomesDxtnWithRedInTheAlphaHalf) {
    const uint8_t threeDc[16] = {100, 100, 0, 0, 0, 0, 0, 0, 200, 200, 0, 0, 0, 0, 0, 0};
    uint8_t dxtn[16];
    const uint8_t* s = threeDc;
    uint8_t* d = dxtn;
    ASSERT_TRUE(ImgBltLevels(&d, GR_FORMAT_DXTN, nullptr, &s, GR_FORMAT_3DC, nullptr, Coord2u(4, 4), 1, 0));
    uint32_t moved[16], words[4], count = 0;
    for (uint32_t& p : moved)
        p = 0xC8FF64FF;
    ImgDxtEncodeBlock(words, &count, moved, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT);
    EXPECT_EQ(0, std::memcmp(words, dxtn, 16));
    // Decoding it gives back the normal's two components.
    const std::vector<uint32_t> px = DecodeBlock(GR_FORMAT_DXTN, dxtn);
    EXPECT_EQ(200u, (px[0] >> 16) & 0xFF);
    EXPECT_EQ(100u, (px[0] >> 8) & 0xFF);
}

}  // namespace

namespace {

// One block of a DXT source blended onto one of a DXT destination.
void BlendBlock(uint32_t destFormat, std::vector<uint8_t>* dest, uint32_t sourceFormat,
                const std::vector<uint8_t>& source, uint32_t flags, uint32_t* passes = nullptr) {
    const uint8_t* s = source.data();
    uint8_t* d = dest->data();
    EXPECT_TRUE(ImgBltLevels(&d, destFormat, nullptr, &s, sourceFormat, nullptr, Coord2u(4, 4), 1, flags, passes));
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) { return bytes; }

void Store16Le(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

TEST(ImgBltBlendDxt, OpaqueSourceBlocksReplaceAndTransparentOnesLeave) {
    const uint32_t keepAlpha = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA;
    const std::vector<uint8_t> destDxt1 = Bytes({0x34, 0x12, 0x78, 0x56, 0x1B, 0x2C, 0x3D, 0x4E});
    // DXT1: four colours are copied; three colours all transparent leave.
    const std::vector<uint8_t> four = Bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x4E, 0x93});
    std::vector<uint8_t> d = destDxt1;
    uint32_t passes = 0;
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT1, four, GR_BLT_BLEND, &passes);
    EXPECT_EQ(1u, passes);
    EXPECT_EQ(four, d);
    // Also one that encoding its pixels again would change (every pixel the
    // colour between the two ends).
    const std::vector<uint8_t> between = Bytes({0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA});
    d = destDxt1;
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT1, between, GR_BLT_BLEND);
    EXPECT_EQ(between, d);
    d = destDxt1;
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT1, Bytes({0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF}),
               GR_BLT_BLEND);
    EXPECT_EQ(destDxt1, d);

    // DXT3: an opaque alpha half copies the block (only its colour half when
    // the destination keeps its alpha); a clear one leaves it.
    std::vector<uint8_t> dxt3(16, 0xFF);
    for (uint32_t i = 8; i < 16; ++i)
        dxt3[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> dest3(16);
    for (uint32_t i = 0; i < 16; ++i)
        dest3[i] = static_cast<uint8_t>(i * 13 + 1);
    d = dest3;
    BlendBlock(GR_FORMAT_DXT3, &d, GR_FORMAT_DXT3, dxt3, GR_BLT_BLEND);
    EXPECT_EQ(dxt3, d);
    d = dest3;
    BlendBlock(GR_FORMAT_DXT3, &d, GR_FORMAT_DXT3, dxt3, keepAlpha);
    EXPECT_EQ(0, std::memcmp(dest3.data(), d.data(), 8));
    EXPECT_EQ(0, std::memcmp(dxt3.data() + 8, d.data() + 8, 8));
    std::vector<uint8_t> clear3 = dxt3;
    std::memset(clear3.data(), 0, 8);
    d = dest3;
    BlendBlock(GR_FORMAT_DXT3, &d, GR_FORMAT_DXT3, clear3, GR_BLT_BLEND);
    EXPECT_EQ(dest3, d);

    // DXT3 onto DXT1, opaque: the colour half is copied bit for bit, even in
    // three-colour order.
    std::vector<uint8_t> threeColour = dxt3;
    const uint8_t half[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    std::memcpy(threeColour.data() + 8, half, 8);
    d = destDxt1;
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT3, threeColour, GR_BLT_BLEND);
    EXPECT_EQ(0, std::memcmp(half, d.data(), 8));

    // DXT5 alpha classes, and GR_BLT_PRESERVE_DEST_RGB copying only the alpha half.
    struct Class {
        uint8_t a0, a1;
        uint32_t index;
        bool opaque;
    };
    const Class classes[] = {{255, 3, 0, true},   {10, 20, 7, true},  {255, 255, 3, true}, {0, 9, 0, false},
                             {9, 0, 1, false},    {10, 20, 6, false}, {0, 0, 2, false}};
    std::vector<uint8_t> dest5(16);
    for (uint32_t i = 0; i < 16; ++i)
        dest5[i] = static_cast<uint8_t>(i * 17 + 3);
    for (const Class& c : classes) {
        std::vector<uint8_t> source(16);
        source[0] = c.a0;
        source[1] = c.a1;
        uint64_t bits = 0;
        for (uint32_t i = 0; i < 16; ++i)
            bits |= static_cast<uint64_t>(c.index) << (3 * i);
        std::memcpy(source.data() + 2, &bits, 6);
        for (uint32_t i = 8; i < 16; ++i)
            source[i] = static_cast<uint8_t>(i * 5);
        d = dest5;
        BlendBlock(GR_FORMAT_DXT5, &d, GR_FORMAT_DXT5, source, GR_BLT_BLEND);
        EXPECT_EQ(c.opaque ? source : dest5, d) << int(c.a0) << "," << int(c.a1) << " " << c.index;
        d = dest5;
        BlendBlock(GR_FORMAT_DXT5, &d, GR_FORMAT_DXT5, source, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB);
        EXPECT_EQ(0, std::memcmp(dest5.data() + 8, d.data() + 8, 8));
        if (c.opaque) {
            EXPECT_EQ(0, std::memcmp(source.data(), d.data(), 8));
        }
    }
}

TEST(ImgBltBlendDxt, KeepingTheDestinationAlphaKeepsItsAlphaHalf) {
    std::mt19937 random(5);
    for (uint32_t format : {GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_FORMAT_DXT5}) {
        for (uint32_t trial = 0; trial < 20; ++trial) {
            std::vector<uint8_t> source(16), dest(16);
            for (uint8_t& b : source)
                b = static_cast<uint8_t>(random());
            for (uint8_t& b : dest)
                b = static_cast<uint8_t>(random());
            // Explicit alphas are their own 4-bit levels and encode back
            // unchanged; DXT5 does not rewrite its alpha half at all.
            std::vector<uint8_t> d = dest;
            BlendBlock(format, &d, format, source, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA);
            EXPECT_EQ(0, std::memcmp(dest.data(), d.data(), 8)) << format;
        }
    }
    // DXT1 keeping its alpha: transparent pixels stay transparent, opaque
    // source pixels give their colour.
    const std::vector<uint8_t> clear = Bytes({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    std::vector<uint8_t> d = clear;
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT1, Bytes({0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0}),
               GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA);
    for (uint32_t p : DecodeBlock(GR_FORMAT_DXT1, d.data()))
        EXPECT_EQ(0u, p >> 24);
    // DXT5 onto a three-colour DXT1 keeping its alpha: the same.
    std::vector<uint8_t> opaque5(16);
    opaque5[0] = 255;
    d = Bytes({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT5, opaque5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA);
    for (uint32_t p : DecodeBlock(GR_FORMAT_DXT1, d.data()))
        EXPECT_EQ(0u, p >> 24);
}

// A three-colour DXT1 source with clear pixels is blended pixel by pixel:
// its columns are black, white, clear, clear.
TEST(ImgBltBlendDxt, ClearPixelsOfAThreeColourSourceShowTheDestination) {
    const std::vector<uint8_t> source = Bytes({0x00, 0x00, 0xFF, 0xFF, 0xF4, 0xF4, 0xF4, 0xF4});
    // Onto white: black, white, white, white, all opaque.
    std::vector<uint8_t> d = Bytes({0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0});
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT1, source, GR_BLT_BLEND);
    std::vector<uint32_t> px = DecodeBlock(GR_FORMAT_DXT1, d.data());
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(i % 4 ? 0xFFFFFFFFu : 0xFF000000u, px[i]) << i;
    // Keeping the alpha of a destination of columns white, black, clear,
    // white: the source's black and white, then clear and white.
    d = Bytes({0x00, 0x00, 0xFF, 0xFF, 0x71, 0x71, 0x71, 0x71});
    BlendBlock(GR_FORMAT_DXT1, &d, GR_FORMAT_DXT1, source, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA);
    px = DecodeBlock(GR_FORMAT_DXT1, d.data());
    for (uint32_t i = 0; i < 16; ++i) {
        if (i % 4 == 2) {
            EXPECT_EQ(0u, px[i] >> 24) << i;
        } else {
            EXPECT_EQ(i % 4 ? 0xFFFFFFFFu : 0xFF000000u, px[i]) << i;
        }
    }
}

TEST(ImgBltBlendDxt, AnOpaqueDxt4SourceReplacesTheHalvesItsFlagsAllow) {
    std::vector<uint8_t> source(16), dest(16);
    source[0] = 255;  // alpha 255 at every index 0
    for (uint32_t i = 8; i < 16; ++i)
        source[i] = static_cast<uint8_t>(i * 5);
    for (uint32_t i = 0; i < 16; ++i)
        dest[i] = static_cast<uint8_t>(i * 11 + 3);
    std::vector<uint8_t> d = dest;
    BlendBlock(GR_FORMAT_DXT4, &d, GR_FORMAT_DXT4, source, GR_BLT_BLEND);
    EXPECT_EQ(source, d);
    d = dest;
    BlendBlock(GR_FORMAT_DXT4, &d, GR_FORMAT_DXT4, source, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA);
    EXPECT_EQ(0, std::memcmp(dest.data(), d.data(), 8));
    EXPECT_EQ(0, std::memcmp(source.data() + 8, d.data() + 8, 8));
}

// A mixed DXT5 source (red at alpha 176, level 10) over blue at alpha 100:
// the colour weighs 170 and 85, the alpha is the larger one; keeping the
// colour blends the alpha alone.
TEST(ImgBltBlendDxt, AMixedInterpolatedAlphaBlendsByItsLevel) {
    std::vector<uint8_t> source(16), dest(16);
    source[0] = 200;
    source[1] = 30;
    const uint64_t twos = 0x492492492492ull;
    std::memcpy(source.data() + 2, &twos, 6);
    Store16Le(source.data() + 8, 0xF800);
    dest[0] = 100;
    Store16Le(dest.data() + 8, 0x001F);
    struct Case {
        uint32_t bltFlags, red, blue;
    };
    for (const Case& c : {Case{GR_BLT_BLEND, 170, 85}, Case{GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB, 0, 255}}) {
        std::vector<uint8_t> d = dest;
        BlendBlock(GR_FORMAT_DXT5, &d, GR_FORMAT_DXT5, source, c.bltFlags);
        for (uint32_t p : DecodeBlock(GR_FORMAT_DXT5, d.data())) {
            EXPECT_NEAR(176, static_cast<int>(p >> 24), 2) << c.bltFlags;
            EXPECT_NEAR(static_cast<int>(c.red), static_cast<int>((p >> 16) & 0xFF), 8) << c.bltFlags;
            EXPECT_NEAR(static_cast<int>(c.blue), static_cast<int>(p & 0xFF), 8) << c.bltFlags;
        }
    }
}

TEST(ImgBltBlendDxt, BothFormsOfTheFullAlphaBlendGiveTheBlendedColour) {
    // Solid colour halves and one mixed alpha (index 2 of 200 and 30: 176)
    // everywhere, so the block holds one blended colour.
    std::vector<uint8_t> source(16), dest(16);
    source[0] = 200;
    source[1] = 30;
    const uint64_t twos = 0x492492492492ull;
    std::memcpy(source.data() + 2, &twos, 6);
    Store16Le(source.data() + 8, 0xF800);  // red
    Store16Le(dest.data() + 8, 0x001F);    // blue
    for (uint32_t i = 0; i < 8; ++i)
        dest[i] = static_cast<uint8_t>(i * 31 + 7);
    const uint32_t alpha = 176;
    const uint32_t red = 255 * alpha / 255, blue = 255 * (255 - alpha) / 255;
    for (bool sse2 : {false, true}) {
        std::vector<uint8_t> d = dest;
        const Coord2u dims(4, 4);
        ImgBltDxt5KeepAlphaForm(sse2)->Blt(d.data(), 16, source.data(), 16, &dims);
        EXPECT_EQ(0, std::memcmp(dest.data(), d.data(), 8)) << sse2;
        const std::vector<uint32_t> px = DecodeBlock(GR_FORMAT_DXT5, d.data());
        for (uint32_t p : px) {
            EXPECT_NEAR(static_cast<int>(red), static_cast<int>((p >> 16) & 0xFF), 8) << sse2;
            EXPECT_NEAR(0, static_cast<int>((p >> 8) & 0xFF), 4) << sse2;
            EXPECT_NEAR(static_cast<int>(blue), static_cast<int>(p & 0xFF), 8) << sse2;
        }
    }
}

}  // namespace
