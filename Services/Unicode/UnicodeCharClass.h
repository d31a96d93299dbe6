#pragma once
// Unicode character classes over 16-bit units: the supported script blocks,
// the letter test of text input, and lower-casing of Latin-1 letters.

#include "Core/Basics/Types.h"

// The supported script blocks, by index; CharBlockIndex gives one of these.
enum ECharBlock : int32_t {
    CHAR_BLOCK_NONE = -1,
    CHAR_BLOCK_CONTROL = 0,             // 0x0000-0x001F
    CHAR_BLOCK_ASCII = 1,               // 0x0020-0x007E
    CHAR_BLOCK_LATIN = 2,               // 0x00A1-0x017F
    CHAR_BLOCK_GREEK_CYRILLIC = 3,      // 0x0391-0x045F
    CHAR_BLOCK_PUNCTUATION = 4,         // 0x2010-0x20B5
    CHAR_BLOCK_SYMBOLS = 5,             // 0x2100-0x266A
    CHAR_BLOCK_CJK_PUNCTUATION = 6,     // 0x3000-0x301F
    CHAR_BLOCK_HIRAGANA = 7,            // 0x3041-0x3094
    CHAR_BLOCK_KATAKANA = 8,            // 0x30A1-0x30FE
    CHAR_BLOCK_BOPOMOFO = 9,            // 0x3105-0x3129
    CHAR_BLOCK_HANGUL_JAMO = 10,        // 0x3131-0x318E
    CHAR_BLOCK_CJK_IDEOGRAPHS = 11,     // 0x4E00-0x9FA5
    CHAR_BLOCK_HANGUL_SYLLABLES = 12,   // 0xAC00-0xD7A3
    CHAR_BLOCK_CJK_COMPATIBILITY = 13,  // 0xF900-0xFA6A
    CHAR_BLOCK_FULL_WIDTH = 14,         // 0xFF01-0xFF64
    CHAR_BLOCK_HALF_WIDTH = 15,         // 0xFF65-0xFF9F
    CHAR_BLOCK_FULL_WIDTH_SIGNS = 16,   // 0xFFE0-0xFFE6
};

constexpr uint32_t CHAR_BLOCK_COUNT = 17;

// The index of the block holding ch, or -1 when no block does.
int32_t CharBlockIndex(wchar ch);

// 1 for the letters of the supported scripts (Latin, Greek, Cyrillic, kana,
// Bopomofo, Hangul, CJK ideographs, full-width Latin), else 0.
uint32_t CharIsLetter(wchar ch);

// 'A'-'Z', 0x00C0-0x00D6 and 0x00D9-0x00DD lowered by 0x20; every other
// character unchanged.
wchar CharToLowerLatin1(wchar ch);
