/*
 * Classifies 16-bit characters with two constant range tables: a binary search finds the block
 * index, and a linear scan answers the letter test. Lower-casing works from fixed Latin-1 ranges
 * instead of a table. No state is kept, so the calls do not depend on each other.
 */
#include "Services/Unicode/UnicodeCharClass.h"

namespace {

struct CharRange {
    wchar first;
    wchar last;
};

// Sorted, disjoint; the position is the block index.
constexpr CharRange CHAR_BLOCKS[CHAR_BLOCK_COUNT] = {
    {0x0000, 0x001F}, {0x0020, 0x007E}, {0x00A1, 0x017F}, {0x0391, 0x045F}, {0x2010, 0x20B5}, {0x2100, 0x266A},
    {0x3000, 0x301F}, {0x3041, 0x3094}, {0x30A1, 0x30FE}, {0x3105, 0x3129}, {0x3131, 0x318E}, {0x4E00, 0x9FA5},
    {0xAC00, 0xD7A3}, {0xF900, 0xFA6A}, {0xFF01, 0xFF64}, {0xFF65, 0xFF9F}, {0xFFE0, 0xFFE6},
};

constexpr CharRange LETTER_RANGES[] = {
    {'A', 'Z'},       {'a', 'z'},       {0x00C0, 0x017F}, {0x0391, 0x045F}, {0x3041, 0x3094},
    {0x30A1, 0x30FE}, {0x3105, 0x3129}, {0x3131, 0x318E}, {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3},
    {0xF900, 0xFA6A}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
};

}  // namespace

int32_t CharBlockIndex(wchar ch) {
    // The first block whose last character is not below ch.
    uint32_t lo = 0;
    uint32_t hi = CHAR_BLOCK_COUNT;
    // For 0x3042 the probes 8, 4, 6 and 7 leave lo at 7, the block 0x3041-0x3094.
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (CHAR_BLOCKS[mid].last < ch)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search ignores gaps, so first is checked here: 0x007F lands on block 2, which starts at
    // 0x00A1. Above 0xFFE6 lo equals CHAR_BLOCK_COUNT and must not index the table.
    if (lo < CHAR_BLOCK_COUNT && ch >= CHAR_BLOCKS[lo].first)
        return static_cast<int32_t>(lo);
    return CHAR_BLOCK_NONE;
}

uint32_t CharIsLetter(wchar ch) {
    for (const CharRange& range : LETTER_RANGES) {
        if (ch >= range.first && ch <= range.last)
            return 1;
    }
    return 0;
}

wchar CharToLowerLatin1(wchar ch) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 0x00C0 && ch <= 0x00D6) || (ch >= 0x00D9 && ch <= 0x00DD))
        return static_cast<wchar>(ch + 0x20);
    return ch;
}
