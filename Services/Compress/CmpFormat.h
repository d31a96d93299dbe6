#pragma once
// The compressed stream format: LZ77 over a 32 KB window, block by block,
// with Huffman-coded literals, match lengths and distances. These constants
// and tables are shared by the format's decoders and its encoder.
//
// The bit stream is read in 32-bit little-endian words, each from bit 31
// down; fields are unsigned, most significant bit first.

#include <cstdint>

// Stream header: method (4 bits), window match minimum minus 1 (4 bits), and
// for the delta method the delta match minimum minus 1 (4 bits).
constexpr uint32_t CMP_METHOD_BITS = 4;
constexpr uint32_t CMP_MIN_MINUS1_BITS = 4;
constexpr uint32_t CMP_METHOD_WINDOW = 0;
constexpr uint32_t CMP_METHOD_DELTA = 1;

// Blocks: two code tables (three for the delta method), blockUnits (4 bits),
// then up to (blockUnits + 1) x 4096 symbols.
constexpr uint32_t CMP_BLOCK_UNITS_BITS = 4;
constexpr uint32_t CMP_BLOCK_UNIT_SYMBOLS = 4096;

// History reachable by a window match.
constexpr uint32_t CMP_WINDOW_BYTES = 32768;

// Alphabets.
constexpr uint32_t CMP_LITERALS = 256;
constexpr uint32_t CMP_LENGTH_CODES = 29;
constexpr uint32_t CMP_LITLEN_SYMBOLS_WINDOW = CMP_LITERALS + CMP_LENGTH_CODES;          // 285
constexpr uint32_t CMP_LITLEN_SYMBOLS_DELTA = CMP_LITERALS + 2 * CMP_LENGTH_CODES;       // 314
constexpr uint32_t CMP_WINDOW_DISTANCE_CODES = 30;
constexpr uint32_t CMP_WINDOW_DISTANCE_SYMBOLS = 32;
constexpr uint32_t CMP_DELTA_DISTANCE_SYMBOLS = 124;
// The longest length value (length minus the minimum).
constexpr uint32_t CMP_MAX_LENGTH_VALUE = 255;

// Code tables: a 16-bit symbol count N, then runs of code lengths from symbol
// N - 1 down, each one instruction byte read with the fixed code below: code
// length in the low 5 bits, repeat count (further symbols) in the high 3.
constexpr uint32_t CMP_SYMBOL_COUNT_BITS = 16;
constexpr uint32_t CMP_MAX_CODE_BITS = 31;
constexpr uint32_t CMP_RUN_LENGTH_MASK = 31;
constexpr uint32_t CMP_RUN_REPEAT_SHIFT = 5;
constexpr uint32_t CMP_RUN_SYMBOLS = 256;

// Length code c: value = CMP_LENGTH_BASE[c] | s_extraBitsLength[c] extra bits.
inline constexpr uint8_t CMP_LENGTH_BASE[CMP_LENGTH_CODES] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 14, 16,  20,  24,
    28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 255,
};
inline constexpr uint8_t s_extraBitsLength[CMP_LENGTH_CODES] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0,
};

// Window distance code c: the match copies from
// (CMP_DISTANCE_BASE[c] | s_extraBitsDistance[c] extra bits) + 1 bytes back.
inline constexpr uint16_t CMP_DISTANCE_BASE[CMP_WINDOW_DISTANCE_CODES] = {
    0,   1,   2,   3,   4,    6,    8,    12,   16,   24,   32,   48,    64,    96,    128,
    192, 256, 384, 512, 768, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288, 16384, 24576,
};
inline constexpr uint8_t s_extraBitsDistance[CMP_WINDOW_DISTANCE_CODES] = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13,
};

// Every code, the fixed one and the transmitted ones, is canonical counting
// down: walking the lengths from 1 up with a code value c that starts at 1,
// each symbol of the length in increasing order gets c and c decreases; then
// c = 2c + 1 for the next length. The shortest codes are all-ones patterns.
// A symbol of length 0 has no code, except that the only symbol of a
// one-symbol alphabet, or symbol N - 1 when no symbol has a length, gets a
// code of no bits.
//
// Code lengths (3 to 16 bits) of the fixed code of the instruction bytes,
// indexed by the byte: row r = repeat, column L = code length.
inline constexpr uint8_t CMP_RUN_CODE_BITS[CMP_RUN_SYMBOLS] = {
    // r = 0
    4, 10, 10, 7, 6, 6, 5, 4, 3, 3, 3, 4, 4, 7, 11, 15, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    // r = 1
    6, 16, 13, 9, 8, 7, 7, 7, 6, 5, 5, 6, 6, 10, 13, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    // r = 2
    6, 16, 16, 10, 10, 10, 9, 8, 7, 7, 6, 8, 8, 11, 14, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16,
    // r = 3
    9, 16, 16, 9, 11, 10, 10, 9, 9, 8, 8, 11, 11, 14, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16,
    // r = 4
    10, 16, 16, 12, 11, 11, 12, 10, 9, 9, 10, 11, 13, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16,
    // r = 5
    9, 16, 16, 16, 11, 11, 12, 12, 10, 10, 11, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16,
    // r = 6
    10, 16, 16, 16, 13, 16, 14, 12, 11, 10, 12, 16, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16,
    // r = 7
    5, 16, 16, 16, 13, 11, 13, 12, 9, 10, 15, 16, 14, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16,
};

// Length value (0..255) to its length code; 255 takes code 28, never code 27
// with all extra bits set.
constexpr uint32_t CMP_LENGTH_VALUES = CMP_MAX_LENGTH_VALUE + 1;
struct CmpLengthCodeTable {
    uint8_t code[CMP_LENGTH_VALUES];
};
constexpr CmpLengthCodeTable CmpMakeLengthCodes() {
    CmpLengthCodeTable t{};
    uint32_t c = 0;
    for (uint32_t v = 0; v < CMP_LENGTH_VALUES; ++v) {
        while (c + 1 < CMP_LENGTH_CODES && CMP_LENGTH_BASE[c + 1] <= v)
            ++c;
        t.code[v] = static_cast<uint8_t>(c);
    }
    return t;
}
inline constexpr CmpLengthCodeTable s_lengthCodeTable = CmpMakeLengthCodes();
inline constexpr const uint8_t (&s_codeLength)[CMP_LENGTH_VALUES] = s_lengthCodeTable.code;
static_assert(s_codeLength[0] == 0 && s_codeLength[8] == 8 && s_codeLength[9] == 8 && s_codeLength[254] == 27 &&
                  s_codeLength[255] == 28,
              "length codes");

// Delta distance code c (0..123) of a signed delta offset o: c = 2m + s with
// s = 1 for o <= 0 (0 is a negative zero) and m the window distance code of
// |o| continued past 29 by the same rule (m up to 61). |o| is
// CMP_DELTA_DISTANCE_BASE[c] + s_extraBitsDistanceDelta[c] extra bits; an
// odd code negates it. The largest magnitude is 2^31 - 1.
constexpr uint32_t CMP_DELTA_DISTANCE_CODES = CMP_DELTA_DISTANCE_SYMBOLS;
constexpr uint32_t CMP_DELTA_MAX_MAGNITUDE = 0x7FFFFFFFu;
struct CmpDeltaTables {
    uint32_t base[CMP_DELTA_DISTANCE_CODES];
    uint8_t extraBits[CMP_DELTA_DISTANCE_CODES];
};
constexpr CmpDeltaTables CmpMakeDeltaTables() {
    CmpDeltaTables t{};
    for (uint32_t c = 0; c < CMP_DELTA_DISTANCE_CODES; ++c) {
        t.base[c] = c < 2 * CMP_WINDOW_DISTANCE_CODES ? CMP_DISTANCE_BASE[c >> 1] : (4u + (c & 2)) << ((c >> 2) - 2);
        t.extraBits[c] = static_cast<uint8_t>(c < 8 ? 0 : ((c - 8) >> 2) + 1);
    }
    return t;
}
inline constexpr CmpDeltaTables s_deltaTables = CmpMakeDeltaTables();
inline constexpr const uint32_t (&CMP_DELTA_DISTANCE_BASE)[CMP_DELTA_DISTANCE_CODES] = s_deltaTables.base;
inline constexpr const uint8_t (&s_extraBitsDistanceDelta)[CMP_DELTA_DISTANCE_CODES] = s_deltaTables.extraBits;
static_assert(s_deltaTables.base[123] + ((1u << s_deltaTables.extraBits[123]) - 1) == CMP_DELTA_MAX_MAGNITUDE,
              "the largest delta magnitude");
static_assert(s_deltaTables.base[59] == 24576 && s_deltaTables.extraBits[59] == 13 && s_deltaTables.base[60] == 32768,
              "delta codes continue the window distance codes");
