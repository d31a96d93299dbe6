#pragma once
// CmpDict2: the streaming decoder of the compressed format (CmpFormat.h),
// window method only. It takes the compressed bytes in pieces and fills the
// caller's output space as far as input and space allow; it can stop in the
// middle of any code and resume on the next call. The last 32 KB of earlier
// calls' output are kept in the state, so the caller may reuse its output
// buffer between calls.
//
//     CmpDict2Reset(state);
//     state->totalUncompressedSize = size;
//     loop: set input/inputBytes and output/outputBytes, then
//           CmpDict2Decode(state, last piece of input?) until CmpDict2IsDone
//           (or 0: corrupt data).
//
// Input is taken in whole 32-bit words. Bytes not taken stay at
// state->input / state->inputBytes (fewer than 4 when it stopped for input);
// the caller keeps them in front of the next piece. At the end of the final
// input the missing bits read as 0; input left over at the end is corrupt.

#include "Core/Basics/Types.h"
#include "Services/Compress/CmpFormat.h"
#include "Services/Compress/CmpWide.h"

constexpr uint32_t CMP_DICT2_FAST_BITS = 8;
constexpr uint32_t CMP_DICT2_FAST_ENTRIES = 1u << CMP_DICT2_FAST_BITS;
// Codes longer than the fast table: at most this many per table.
constexpr uint32_t CMP_DICT2_MAX_LONG_CODES = 512;
constexpr uint32_t CMP_DICT2_MAX_RANGES = CMP_MAX_CODE_BITS - CMP_DICT2_FAST_BITS;
constexpr uint32_t CMP_DICT2_MAX_SYMBOLS = 65536;
constexpr uint16_t CMP_DICT2_NO_SYMBOL = 0xFFFF;

enum ECmpDict2State : uint32_t {
    CMP_DICT2_HEADER = 0,
    CMP_DICT2_LITLEN_COUNT = 1,
    CMP_DICT2_LITLEN_LENGTHS = 2,
    CMP_DICT2_DIST_COUNT = 3,
    CMP_DICT2_DIST_LENGTHS = 4,
    CMP_DICT2_BLOCK_UNITS = 5,
    CMP_DICT2_SYMBOL = 6,
    CMP_DICT2_LENGTH_EXTRA = 7,
    CMP_DICT2_DISTANCE = 8,
    CMP_DICT2_DISTANCE_EXTRA = 9,
    CMP_DICT2_COPY = 10,
    CMP_DICT2_LITERAL = 11,
    CMP_DICT2_DONE = 12,
    CMP_DICT2_CORRUPT = 13,
};

// Fast-table entry length beside 0..8. An entry that no code fills is
// {0, 0}: it yields symbol 0 and takes no bits.
constexpr int8_t CMP_DICT2_CODE_LONG = -1;  // the code is longer than 8 bits

struct CmpDict2FastEntry {
    int8_t bits;
    uint16_t symbol;
};

// The codes of one length above 8 bits: threshold is the smallest code,
// shifted to fill 32 bits; its symbol is at lastIndex, larger codes below.
struct CmpDict2Range {
    uint32_t threshold;
    uint16_t lastIndex;
    uint16_t firstIndex;
    uint32_t bits;
};

struct CmpDict2Table {
    CmpDict2FastEntry fast[CMP_DICT2_FAST_ENTRIES];
    CmpDict2Range ranges[CMP_DICT2_MAX_RANGES];
    uint32_t rangeCount;
    uint16_t longSymbols[CMP_DICT2_MAX_LONG_CODES];
};

// Wider look-up tables for the decoding loop: one entry gives a code of up to
// this many bits with what it means (the literal; the match length's base
// and extra bits; the distance's base and extra bits); longer codes, and
// bits that match none, go through the table above (CmpWide.h).
constexpr uint32_t CMP_DICT2_LITLEN_WIDE_BITS = 11;
constexpr uint32_t CMP_DICT2_DIST_WIDE_BITS = 10;

struct CmpDict2State {
    // Set by the caller before each call; advanced by the decoder.
    const uint8_t* input;
    uint32_t inputBytes;
    uint8_t* output;
    uint32_t outputBytes;

    uint32_t bytesProduced;          // by all calls
    uint32_t totalUncompressedSize;  // set by the caller after the reset, > 0
    uint32_t state;                  // ECmpDict2State
    int32_t codeIterator;            // next symbol to receive a length, counting down
    uint64_t bitBuffer;              // most significant bit first
    uint32_t bitCount;
    uint32_t minMatchLength;
    uint32_t blockSymbolsLeft;
    uint32_t pending;                // the literal, the length symbol, then the match length
    uint32_t pendingDistance;

    uint8_t window[CMP_WINDOW_BYTES];  // the last bytes of earlier calls, a ring
    uint32_t windowFilled;
    uint32_t windowPos;

    CmpDict2Table litLenTable;
    CmpDict2Table distTable;
    uint32_t litLenWide[1u << CMP_DICT2_LITLEN_WIDE_BITS];
    uint32_t distWide[1u << CMP_DICT2_DIST_WIDE_BITS];
    uint32_t usualLiteralBits;  // of the block's literals (CmpUsualLiteralBits), or 0
    CCmpFlatCodes flatCodes;    // of a near-flat block (CmpFindFlatCodes)

    // Scratch while a code table is read.
    uint32_t symbolCount;
    uint32_t lengthCounts[CMP_MAX_CODE_BITS + 1];
    uint16_t lengthHeads[CMP_MAX_CODE_BITS + 1];
    uint16_t nextSymbol[CMP_DICT2_MAX_SYMBOLS];
    uint32_t symbolsWithLength;
};

// State 0, empty bit buffer, nothing produced, empty window.
void CmpDict2Reset(CmpDict2State* state);
// Decodes as far as input and output space allow. 1 when it stopped for more
// input or space, or finished; 0 on corrupt data (and on every later call).
int CmpDict2Decode(CmpDict2State* state, int inputIsFinal);
// The same decoder taking every symbol one state at a time, without its
// decoding loop: the same results, outputs and input taken on every call.
// It is there to check that loop against.
int CmpDict2DecodeOneStepAtATime(CmpDict2State* state, int inputIsFinal);
bool CmpDict2IsDone(const CmpDict2State* state);
