/*
 * Checks block lookup and lower-casing over all 65536 16-bit values against rules restated here,
 * and the letter test at the borders of its ranges. Fixed expectations at chosen edges back up the
 * two full sweeps.
 */
#include "Services/Unicode/UnicodeCharClass.h"

#include <gtest/gtest.h>

namespace {

struct Block {
    uint32_t first;
    uint32_t last;
};

// A second copy of the table under test, in the same index order. A change to the supported blocks
// has to be made in both places, or the sweep below fails.
constexpr Block BLOCKS[CHAR_BLOCK_COUNT] = {
    {0x0000, 0x001F}, {0x0020, 0x007E}, {0x00A1, 0x017F}, {0x0391, 0x045F}, {0x2010, 0x20B5}, {0x2100, 0x266A},
    {0x3000, 0x301F}, {0x3041, 0x3094}, {0x30A1, 0x30FE}, {0x3105, 0x3129}, {0x3131, 0x318E}, {0x4E00, 0x9FA5},
    {0xAC00, 0xD7A3}, {0xF900, 0xFA6A}, {0xFF01, 0xFF64}, {0xFF65, 0xFF9F}, {0xFFE0, 0xFFE6},
};

// The counter is 32 bits wide so that it can pass 0xFFFF and end the loop.
TEST(UnicodeCharClassTest, BlockIndexAgreesWithTheBlockListForEveryUnit) {
    for (uint32_t ch = 0; ch <= 0xFFFF; ++ch) {
        int32_t expected = -1;
        for (uint32_t i = 0; i < CHAR_BLOCK_COUNT; ++i) {
            // A plain scan over all blocks, so the expected value does not rest on the binary
            // search being tested.
            if (ch >= BLOCKS[i].first && ch <= BLOCKS[i].last)
                expected = static_cast<int32_t>(i);
        }
        // ASSERT ends the test at the first mismatch, so one wrong border does not report
        // thousands of characters.
        ASSERT_EQ(CharBlockIndex(static_cast<wchar>(ch)), expected) << std::hex << ch;
    }
}

TEST(UnicodeCharClassTest, BlockIndexAtTheEdges) {
    EXPECT_EQ(CharBlockIndex(0x0000), 0);
    EXPECT_EQ(CharBlockIndex(0x007F), -1);
    EXPECT_EQ(CharBlockIndex(0x0080), -1);
    EXPECT_EQ(CharBlockIndex(0x00A1), 2);
    EXPECT_EQ(CharBlockIndex(0x4E00), CHAR_BLOCK_CJK_IDEOGRAPHS);
    // 0xD800 falls in the gap between blocks 12 and 13, which end at 0xD7A3 and start at 0xF900.
    EXPECT_EQ(CharBlockIndex(0xD800), -1);
    EXPECT_EQ(CharBlockIndex(0xFFE6), 16);
    EXPECT_EQ(CharBlockIndex(0xFFFF), -1);
}

TEST(UnicodeCharClassTest, LetterRangesAndTheirNeighbours) {
    struct Case {
        wchar ch;
        uint32_t letter;
    };
    // Range ends are paired with characters just outside, such as 0x3094 and 0x3095, to catch a
    // border moved by one.
    const Case cases[] = {
        {'A', 1},    {'Z', 1},    {'@', 0},    {'[', 0},    {'a', 1},    {'z', 1},    {'_', 0},    {'0', 0},
        {0x00BF, 0}, {0x00C0, 1}, {0x00D7, 1}, {0x017F, 1}, {0x0180, 0}, {0x0390, 0}, {0x0391, 1}, {0x045F, 1},
        {0x0460, 0}, {0x3040, 0}, {0x3041, 1}, {0x3094, 1}, {0x3095, 0}, {0x30A0, 0}, {0x30A1, 1}, {0x30FE, 1},
        {0x30FF, 0}, {0x3105, 1}, {0x3129, 1}, {0x3131, 1}, {0x318E, 1}, {0x318F, 0}, {0x4DFF, 0}, {0x4E00, 1},
        {0x9FA5, 1}, {0x9FA6, 0}, {0xABFF, 0}, {0xAC00, 1}, {0xD7A3, 1}, {0xD7A4, 0}, {0xF900, 1}, {0xFA6A, 1},
        {0xFA6B, 0}, {0xFF20, 0}, {0xFF21, 1}, {0xFF3A, 1}, {0xFF3B, 0}, {0xFF41, 1}, {0xFF5A, 1}, {0xFF5B, 0},
        {0xD800, 0}, {0xFFFF, 0}, {0x3104, 0}, {0x312A, 0}, {0x3130, 0}, {0xF8FF, 0}, {0xFF40, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharIsLetter(c.ch), c.letter) << std::hex << static_cast<uint32_t>(c.ch);
}

TEST(UnicodeCharClassTest, LowerLatin1TouchesOnlyTheCapitalRanges) {
    for (uint32_t ch = 0; ch <= 0xFFFF; ++ch) {
        const bool capital = (ch >= 'A' && ch <= 'Z') || (ch >= 0xC0 && ch <= 0xD6) || (ch >= 0xD9 && ch <= 0xDD);
        ASSERT_EQ(CharToLowerLatin1(static_cast<wchar>(ch)), capital ? ch + 0x20 : ch) << std::hex << ch;
    }
    // Literal results that do not go through the capital rule above: 0x00C9 + 0x20 is 0x00E9,
    // while 0x00D8 and 0x00DE lie just outside the lowered ranges.
    EXPECT_EQ(CharToLowerLatin1(0x00C9), 0x00E9);
    EXPECT_EQ(CharToLowerLatin1(0x00D8), 0x00D8);
    EXPECT_EQ(CharToLowerLatin1(0x00DE), 0x00DE);
}

}  // namespace
