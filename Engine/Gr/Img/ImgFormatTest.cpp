/*
 * Pins down the format tables, the mask lookup, single-pixel conversion and the precision tables
 * behind widening and narrowing of channels. Expected values are written out by hand, so a changed
 * table row shows up as a failed number. The format tests come first, then the assertions on bad
 * ids, then the precision tests, which compare the shipped table with its rules and with a spoiled
 * copy. The tests share no state and can run in any order.
 */
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the name into a string so that EXPECT_EQ compares characters; two raw pointers would be
// compared by address.
std::u16string Name(uint32_t format) {
    return ImgFmtGetName(format);
}

TEST(ImgFormat, TableRowsCarryTheirFlagsBitsBlocksAndNames) {
    EXPECT_EQ(u"ARGB 16161616F", Name(GR_FORMAT_ARGB_16161616F));
    EXPECT_EQ(u"3DC", Name(GR_FORMAT_3DC));
    EXPECT_EQ(u"SHADOWMAP", Name(GR_FORMAT_SHADOWMAP));
    // These two carry no class flags at all but still report a size, so a zero classification does
    // not mean an invalid format.
    for (uint32_t format : {GR_FORMAT_D24, GR_FORMAT_SHADOWMAP}) {
        EXPECT_EQ(0u, ImgFmtClassify(format));
        EXPECT_EQ(32u, ImgFmtGetBitCount(format));
    }
    for (uint32_t format = 0; format < GR_FORMATS; ++format) {
        // Relies on the ids from DXT1 (21) to 3DC (29) being contiguous; a new format inserted
        // between them must be block compressed or this range must change.
        const bool block = format >= GR_FORMAT_DXT1 && format <= GR_FORMAT_3DC;
        EXPECT_EQ(block ? Coord2u(4, 4) : Coord2u(1, 1), ImgFmtGetBlockDims(format)) << format;
        EXPECT_EQ(block, (ImgFmtClassify(format) & IMG_FMT_COMPRESSED) != 0) << format;
    }
    // Bits are per pixel: a 4 x 4 block at 4 bits takes 8 bytes, at 8 bits 16 bytes.
    EXPECT_EQ(4u, ImgFmtGetBitCount(GR_FORMAT_DXT1));
    EXPECT_EQ(4u, ImgFmtGetBitCount(GR_FORMAT_DXTA));
    EXPECT_EQ(8u, ImgFmtGetBitCount(GR_FORMAT_DXT3));
    // 0x1A4 is luminance 0x100, multi-bit alpha 0x80, alpha 0x20 and packed luminance 0x4.
    EXPECT_EQ(0x1A4u, ImgFmtClassify(GR_FORMAT_AL_8));
    // The X channel counts as alpha bits here, so a nonzero result does not prove that the format
    // has a usable alpha.
    EXPECT_EQ(8u, ImgFmtGetAlphaBits(GR_FORMAT_XRGB_8888));
    EXPECT_EQ(4u, ImgFmtGetLuminanceBits(GR_FORMAT_AL_44));
}

TEST(ImgFormat, MasksFollowTheChannelBitsWithTheTwoFixedFormats) {
    EXPECT_EQ((ImgFmtMasks{{0xF, 0xF0, 0xF00, 0xF000}}), ImgFmtGetMasks(GR_FORMAT_ARGB_4444));
    EXPECT_EQ((ImgFmtMasks{{0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}}), ImgFmtGetMasks(GR_FORMAT_ARGB_2101010));
    // Luminance sits in the red slot, and for AL_8 alpha shares the same eight bits, so the masks
    // of one format may overlap.
    EXPECT_EQ((ImgFmtMasks{{0, 0, 0xFF, 0xFF}}), ImgFmtGetMasks(GR_FORMAT_AL_8));
    EXPECT_EQ((ImgFmtMasks{{0, 0xFF00, 0xFF, 0}}), ImgFmtGetMasks(GR_FORMAT_VU_88));
    for (uint32_t format : {GR_FORMAT_ARGB_16161616F, GR_FORMAT_RG_3232F, GR_FORMAT_R_32F})
        EXPECT_EQ(ImgFmtMasks{}, ImgFmtGetMasks(format)) << format;
}

TEST(ImgFormat, FindByMasksTakesTheFirstFormatOfTheClass) {
    struct Case {
        ImgFmtMasks masks;
        uint32_t luminance;
        uint32_t format;
    };
    // The all-zero masks must find nothing, although ids 0, 11 and 13 report exactly those masks.
    // The ARGB 8888 masks fail with luminance set because the search is confined to the other
    // class.
    const Case cases[] = {
        {{{0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, 0, GR_FORMAT_ARGB_8888},
        {{{0x1F, 0x7E0, 0xF800, 0}}, 0, GR_FORMAT_RGB_565},
        {{{0, 0, 0xFF, 0}}, 1, GR_FORMAT_L_8},
        {{{0, 0, 0xFF, 0xFF}}, 1, GR_FORMAT_AL_8},
        {{{0, 0xFFFF, 0xFFFF0000, 0}}, 0, GR_FORMAT_RG_1616},
        {{{0, 0, 0, 0}}, 0, GR_FORMATS},
        {{{0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, 1, GR_FORMATS},
        {{{1, 2, 4, 8}}, 0, GR_FORMATS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.format, ImgFmtFindByMasks(c.masks, c.luminance)) << c.masks.mask[0] << " " << c.masks.mask[2];
}

TEST(ImgFormat, ConvertColorWidensNarrowsAndCrossesLuminance) {
    struct Case {
        uint32_t dest, source, value, expected;
    };
    // A source without alpha yields opaque pixels, as in 0x40 to 0xFF404040, while AL_8 spreads
    // its one byte over the four channels. For 0xFF102030 the average is (16 + 32 + 48) / 3 = 32,
    // or 0x20.
    const Case cases[] = {
        {GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, 0xFFFFFFFF, 0xFFFF},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF808080, 0x80},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_L_8, 0x40, 0xFF404040},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, 0x8000, 0xFF000000},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, 0x7FFF, 0x00FFFFFF},
        {GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0xFF102030, 0x20},  // (R + G + B) / 3
        {GR_FORMAT_ARGB_8888, GR_FORMAT_AL_8, 0x40, 0x40404040},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0x0821, 0xFF080408},  // EQ_UP: 1 -> 8, 1 -> 4
        {GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, 0x08080808, 0x1111},  // EQ_DN(4, 8, 8) = 1
        {GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0x7F030609, 0x7F06},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ImgFmtConvertColor(c.dest, c.source, c.value)) << c.dest << " from " << c.source;
}

TEST(ImgFormat, ShiftSignedMovesEitherWay) {
    EXPECT_EQ(0xF0u, ImgShiftSigned(0xF, 4));
    EXPECT_EQ(0xFu, ImgShiftSigned(0xF0, -4));
    // A count of zero takes the right-shift branch with a shift of 0, which leaves the value
    // alone.
    EXPECT_EQ(0xF0u, ImgShiftSigned(0xF0, 0));
}

TEST(ImgFormatDeath, AFormatOutOfRangeIsAnAssertion) {
    EXPECT_DEATH(ImgFmtClassify(GR_FORMATS), "\\(format >= 0\\) && \\(format < GR_FORMATS\\)");
    EXPECT_DEATH(ImgFmtConvertColor(GR_FORMAT_ARGB_8888, 40, 0), "sourceFormat < GR_FORMATS");
    // DXT1 is a valid id, so this passes the range check and must stop at the class check instead.
    EXPECT_DEATH(ImgFmtConvertColor(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888, 0), "s_flags\\[destFormat\\]");
}

TEST(ImgPrec, TheTableIsItsRulesAndTheSelfTestPasses) {
    // No callback is needed when just the number of mismatches matters.
    EXPECT_EQ(0u, ImgPrecCheck(g_imgPrecTable, nullptr, nullptr));
    ImgPrecSelfTest();
    // 3 x 255 / 31 is about 24.7 and the result is 24, so widening does not round to nearest.
    EXPECT_EQ(24u, EQ_UP(8, 5, 3));
    EXPECT_EQ(12u, EQ_UP(6, 4, 3));
    EXPECT_EQ(1u, EQ_DN(4, 8, 8));
    EXPECT_EQ(255u, g_imgPrecTable[IMG_PREC_5_TO_8 + 31]);
    EXPECT_EQ(15u, g_imgPrecTable[IMG_PREC_8_TO_4 + 255]);
    EXPECT_EQ(31u, g_imgPrecTable[IMG_PREC_8_TO_5 + 255]);
    EXPECT_EQ(63u, g_imgPrecTable[IMG_PREC_8_TO_6 + 255]);
}

// Widening must lose nothing: for the six pairs of a narrower and a wider width, going up and back
// down returns the input.
TEST(ImgPrec, NarrowingAfterWideningGivesTheInputBack) {
    const uint32_t widths[] = {4, 5, 6, 8};
    for (uint32_t n : widths) {
        for (uint32_t m : widths) {
            if (m <= n)
                continue;
            const uint32_t up = ImgPrecSection(n, m), down = ImgPrecSection(m, n);
            ASSERT_LT(up, IMG_PREC_ENTRIES);
            ASSERT_LT(down, IMG_PREC_ENTRIES);
            for (uint32_t a = 0; a < (1u << n); ++a)
                EXPECT_EQ(a, g_imgPrecTable[down + g_imgPrecTable[up + a]]) << n << "->" << m << " " << a;
        }
    }
    // Equal widths have no section, and the table size stands for that; an index built from it
    // would lie past the end.
    EXPECT_EQ(IMG_PREC_ENTRIES, ImgPrecSection(8, 8));
}

TEST(ImgPrec, EightToFourStepsAtItsThresholds) {
    std::vector<uint32_t> steps;
    for (uint32_t a = 1; a < 256; ++a)
        if (g_imgPrecTable[IMG_PREC_8_TO_4 + a] != g_imgPrecTable[IMG_PREC_8_TO_4 + a - 1])
            steps.push_back(a);
    // Rounding a / 17 to nearest would step at 9, 26 and so on up to 128. The table steps one
    // earlier in that lower half (8, 25, ... 127) and agrees from 145 upwards, so the rule is not
    // plain rounding.
    EXPECT_EQ((std::vector<uint32_t>{8, 25, 42, 59, 76, 93, 110, 127, 145, 162, 179, 196, 213, 230, 247}), steps);
    EXPECT_EQ(8u, g_imgPrecTable[IMG_PREC_8_TO_4 + 128]);
    // 1 x 15 / 31 is below one half, yet the result is 1; likewise 15 gives 8 where nearest
    // rounding gives 7.
    EXPECT_EQ(1u, g_imgPrecTable[IMG_PREC_5_TO_4 + 1]);
    EXPECT_EQ(8u, g_imgPrecTable[IMG_PREC_5_TO_4 + 15]);
    EXPECT_EQ(8u, g_imgPrecTable[IMG_PREC_5_TO_4 + 16]);
    EXPECT_EQ(15u, g_imgPrecTable[IMG_PREC_5_TO_4 + 31]);
}

// Shows that the check can fail: one section is overwritten with nearest rounding, and the first
// report must name that section's rule.
TEST(ImgPrec, ATableOfPlainRoundingFailsWithItsFirstSection) {
    std::vector<uint32_t> table(g_imgPrecTable, g_imgPrecTable + IMG_PREC_ENTRIES);
    // 8 to 5 bits by plain rounding of a x 31 / 255.
    for (uint32_t a = 0; a < 256; ++a)
        table[IMG_PREC_8_TO_5 + a] = (a * 31 + 127) / 255;
    std::vector<std::string> texts;
    // The lambda captures nothing and receives the vector through its param argument. One text per
    // mismatch is expected, hence the size comparison below.
    const uint32_t mismatches = ImgPrecCheck(
        table.data(), [](const char* text, uint32_t, void* param) { static_cast<std::vector<std::string>*>(param)->push_back(text); },
        &texts);
    ASSERT_GT(mismatches, 0u);
    EXPECT_EQ(mismatches, texts.size());
    EXPECT_EQ("g_imgPrecTable[offset] == EQ_DN(5, 8, a)", texts.front());
}

}  // namespace
