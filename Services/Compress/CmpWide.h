#pragma once
// The decoders' wide look-up tables and the bit reader of their decoding
// loops. One entry of a wide table gives a code of up to its index bits with
// what it means: a literal, a match length's base and extra bits, or a
// distance's base and extra bits. Longer codes, bits that match none and
// symbols outside the match tables are slow entries, which the decoder's own
// tables take.

#include "Services/Compress/CmpFormat.h"

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Entries: the code's bits in the low byte, the extra bits that follow it
// in the next, two flags, and the value in the top 16 bits: the literal, the
// match length without its extra bits (the base plus the minimum), or the
// distance without its extra bits (the base plus 1). Codes are at most 11
// bits, so the low 6 bits of an entry are the code's bits.
constexpr uint32_t WIDE_LITERAL = 1u << 14;
constexpr uint32_t WIDE_SLOW = 1u << 15;
constexpr uint32_t WIDE_MAX_BITS = 11;

constexpr uint32_t WideEntry(uint32_t bits, uint32_t extra, uint32_t value) {
    return bits | extra << 8 | value << 16;
}

struct CmpLitLenEntry {
    uint32_t minMatch;
    uint32_t operator()(uint32_t symbol, uint32_t bits) const {
        if (symbol < CMP_LITERALS)
            return WIDE_LITERAL | WideEntry(bits, 0, symbol);
        if (symbol >= CMP_LITLEN_SYMBOLS_WINDOW)
            return WIDE_SLOW;
        const uint32_t code = symbol - CMP_LITERALS;
        return WideEntry(bits, s_extraBitsLength[code], CMP_LENGTH_BASE[code] + minMatch);
    }
};

struct CmpDistEntry {
    uint32_t operator()(uint32_t symbol, uint32_t bits) const {
        if (symbol >= CMP_WINDOW_DISTANCE_CODES)
            return WIDE_SLOW;
        return WideEntry(bits, s_extraBitsDistance[symbol], CMP_DISTANCE_BASE[symbol] + 1u);
    }
};

// The code length of most literals of a block, when one length holds at
// least CMP_USUAL_SHARE_PERCENT of the code space of the literals, else 0.
// In data that no model shrinks much (compressed or random bytes) nearly
// every literal is coded in 8 bits: a decoding loop then looks up the entry
// after the next literal beside the next one, taking it when the next has
// the usual bits. The length is at most 8 (a length of 9 bits cannot hold 75
// percent of the space with 256 literals).
constexpr uint32_t CMP_USUAL_SHARE_PERCENT = 75;

template <uint32_t BITS>
uint32_t CmpUsualLiteralBits(const uint32_t* wide) {
    constexpr uint32_t ENTRIES = 1u << BITS;
    uint32_t share[BITS + 1] = {};
    // Each code of up to BITS bits fills the entries that begin with it.
    for (uint32_t i = 0; i < ENTRIES;) {
        const uint32_t entry = wide[i];
        const uint32_t bits = entry & 0xFF;
        if ((entry & WIDE_SLOW) || !bits) {
            ++i;
            continue;
        }
        const uint32_t span = 1u << (BITS - bits);
        if (entry & WIDE_LITERAL)
            share[bits] += span;
        i += span;
    }
    uint32_t usual = 1;
    for (uint32_t bits = 2; bits <= BITS; ++bits)
        usual = share[bits] > share[usual] ? bits : usual;
    return 100 * share[usual] >= CMP_USUAL_SHARE_PERCENT * ENTRIES ? usual : 0;
}

// Sets n table entries to v, four at a time where it can.
constexpr void CmpFillEntries(uint32_t* entries, uint32_t n, uint32_t v) {
    uint32_t i = 0;
    if (!std::is_constant_evaluated()) {
        const __m128i four = _mm_set1_epi32(static_cast<int>(v));
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(entries + i), four);
    }
    for (; i < n; ++i)
        entries[i] = v;
}

inline uint32_t CmpLoadWord(const uint8_t* in) {
    uint32_t word;
    std::memcpy(&word, in, 4);
    return word;
}
static_assert(std::endian::native == std::endian::little, "input words are read in host order");

// The bit reader of the loops: most significant bit first, refilled to at
// least 32 bits with the input known to be there. The next code's table
// index may be taken from the bits before the refill (at least 16 of them
// remain after any wide code with its extra bits), so the refill stays off
// the chain from one code to the next; the words are taken exactly when a
// refill below 32 bits takes them.
struct CCmpLoopBits {
    uint64_t buffer;
    uint32_t count;
    const uint8_t* in;

    void Refill() {
        // The word's top bits also land below the count when no word is due:
        // they are the bits it will bring, and Settled clears them.
        buffer |= (static_cast<uint64_t>(CmpLoadWord(in)) << 32) >> count;
        in += ((63 - count) >> 5) << 2;
        count |= 32;
    }
    // The bits of a wide entry's code and of the extra bits behind it; gives
    // the entry's value plus the extra bits.
    uint32_t Take(uint32_t entry) {
        const uint32_t codeBits = entry & 0xFF;
        const uint32_t extra = (entry >> 8) & 0xFF;
        buffer <<= codeBits;
        const uint32_t value = (entry >> 16) + static_cast<uint32_t>((buffer >> 32) >> (32 - extra));
        buffer <<= extra;
        count -= codeBits + extra;
        return value;
    }
    // The bits of a literal entry's code.
    void TakeLiteral(uint32_t entry) {
        buffer <<= entry & 63;
        count -= entry & 0xFF;
    }
    // The bits of a literal known to have the usual bits: the shift does not
    // wait for its entry.
    void TakeUsualLiteral(uint32_t usual) {
        buffer <<= usual;
        count -= usual;
    }
    template <uint32_t BITS>
    uint32_t Index() const {
        return static_cast<uint32_t>(buffer >> (64 - BITS));
    }
    // The buffer without the bits below the count.
    uint64_t Settled() const { return count ? buffer & (~uint64_t(0) << (64 - count)) : 0; }
};

// After a refill, with entry the wide entry at the top of the buffer: while
// it is a literal of the usual bits and the budget holds more than four
// literals, looks up the three entries behind it at once (each begins usual
// bits further on, so none waits for another) and, when all three are
// literals of the usual bits too, writes the four and takes their bits with
// one refill. Gives the entry at the top of the buffer after them.
template <uint32_t BITS>
inline uint32_t CmpTakeUsualQuads(CCmpLoopBits& bits, const uint32_t* litLen, uint32_t usual, uint32_t entry,
                                  uint8_t*& out, uint32_t& budget) {
    constexpr uint32_t MASK = WIDE_LITERAL | 0xFF;
    const uint32_t want = WIDE_LITERAL | usual;
    while (budget > 4 && (entry & MASK) == want) {
        const uint64_t b = bits.buffer;
        const uint32_t e1 = litLen[(b << usual) >> (64 - BITS)];
        const uint32_t e2 = litLen[(b << 2 * usual) >> (64 - BITS)];
        const uint32_t e3 = litLen[(b << 3 * usual) >> (64 - BITS)];
        if (((e1 ^ want) | (e2 ^ want) | (e3 ^ want)) & MASK)
            break;
        out[0] = static_cast<uint8_t>(entry >> 16);
        out[1] = static_cast<uint8_t>(e1 >> 16);
        out[2] = static_cast<uint8_t>(e2 >> 16);
        out[3] = static_cast<uint8_t>(e3 >> 16);
        out += 4;
        budget -= 4;
        bits.TakeUsualLiteral(4 * usual);
        bits.Refill();
        entry = litLen[bits.Index<BITS>()];
    }
    return entry;
}

// The 8-bit literal codes of a near-flat block, where they fall in a range
// of codes that counts the literals down. Codes are handed out counting
// down in increasing symbol order, so where nearly every literal takes 8
// bits the literal of code c is top - c, less one for each literal of other
// bits between it and the range's first code: for each such literal the
// codes from one place up (a step) give one less. In [first, first + span]
// the literal of code c is top - c - (the number of the width steps at or
// below c); the steps that no literal asks for are 0, and top counts them.
// on is false when no range of at most CMP_FLAT_MAX_STEPS steps covers at
// least CMP_FLAT_MIN_CODES codes.
constexpr uint32_t CMP_FLAT_MIN_CODES = 192;
constexpr uint32_t CMP_FLAT_MAX_STEPS = 16;

struct CCmpFlatCodes {
    uint8_t steps[CMP_FLAT_MAX_STEPS][16];  // each repeated in 16 bytes
    uint8_t first;
    uint8_t span;
    uint8_t top;
    uint8_t width;  // 1, 4 or CMP_FLAT_MAX_STEPS
    bool on;
};

template <uint32_t BITS>
CCmpFlatCodes CmpFindFlatCodes(const uint32_t* wide) {
    static_assert(BITS >= 8, "an 8-bit code is a whole entry's prefix");
    // The literal of each 8-bit code, or -1 where the 8 bits are not a literal's whole code.
    int32_t literal[256];
    for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t entry = wide[c << (BITS - 8)];
        literal[c] = (entry & (WIDE_LITERAL | WIDE_SLOW | 0xFF)) == (WIDE_LITERAL | 8) ? static_cast<int32_t>(entry >> 16)
                                                                                      : -1;
    }
    // The widest range [low, high] of literal codes whose skipped literals
    // (the steps) number at most the maximum. Below a literal code the next
    // one's literal is larger (a range ends where it is not).
    int32_t bestLow = 0;
    int32_t bestHigh = -1;
    for (int32_t high = 255, low = 255, steps = 0; low >= 0; --low) {
        if (literal[low] < 0) {
            high = low - 1;
            steps = 0;
            continue;
        }
        if (low < high && literal[low] <= literal[low + 1]) {
            high = low;
            steps = 0;
        }
        if (low < high)
            steps += literal[low] - literal[low + 1] - 1;
        while (steps > static_cast<int32_t>(CMP_FLAT_MAX_STEPS)) {
            steps -= literal[high - 1] - literal[high] - 1;
            --high;
        }
        if (high - low > bestHigh - bestLow) {
            bestLow = low;
            bestHigh = high;
        }
    }
    CCmpFlatCodes flat{};
    if (bestHigh - bestLow + 1 < static_cast<int32_t>(CMP_FLAT_MIN_CODES))
        return flat;
    uint8_t found[CMP_FLAT_MAX_STEPS];
    uint32_t used = 0;
    for (int32_t c = bestLow; c < bestHigh; ++c) {
        for (int32_t k = literal[c] - literal[c + 1] - 1; k > 0; --k)
            found[used++] = static_cast<uint8_t>(c + 1);
    }
    flat.width = static_cast<uint8_t>(used <= 1 ? 1 : used <= 4 ? 4 : CMP_FLAT_MAX_STEPS);
    const uint32_t unused = flat.width - used;
    for (uint32_t k = unused; k < flat.width; ++k)
        std::memset(flat.steps[k], found[k - unused], sizeof(flat.steps[k]));
    flat.first = static_cast<uint8_t>(bestLow);
    flat.span = static_cast<uint8_t>(bestHigh - bestLow);
    flat.top = static_cast<uint8_t>(literal[bestHigh] + bestHigh + flat.width);
    flat.on = true;
    return flat;
}

// The literals of sixteen codes of the flat range (CmpFindFlatCodes), and
// in inRange 0xFF where a code is in the range.
template <uint32_t WIDTH>
inline __m128i CmpFlatLiterals(const CCmpFlatCodes& flat, __m128i codes, __m128i first, __m128i span, __m128i top,
                               __m128i* inRange) {
    *inRange = _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(codes, first), span), span);
    __m128i literals = _mm_sub_epi8(top, codes);
    for (uint32_t k = 0; k < WIDTH; ++k) {
        const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flat.steps[k]));
        // 0xFF (minus one) where the code is at or above the step.
        literals = _mm_add_epi8(literals, _mm_cmpeq_epi8(_mm_max_epu8(codes, step), codes));
    }
    return literals;
}

// After a refill, in a near-flat block (flat.on): while the budget holds
// more than sixteen literals, takes the 8-bit literal codes at the top of the
// stream in groups of sixteen, stopping at the first code outside the flat
// range. Sixteen such codes move the stream by four whole words, so they are
// read straight from the input words at a fixed bit offset, all at once.
// The input from inBegin to inEnd may be read; the codes are taken only when
// the words of the buffer lie in it (not when they came from an earlier
// input). Gives the entry at the top of the buffer after them.
template <uint32_t BITS, uint32_t WIDTH>
inline uint32_t CmpTakeFlatGroups(CCmpLoopBits& bits, const uint32_t* litLen, const CCmpFlatCodes& flat,
                                  const uint8_t* inBegin, const uint8_t* inEnd, uint32_t entry, uint8_t*& out,
                                  uint32_t& budget) {
    // A group reads 20 bytes from p; the buffer after it two words from at most 16 bytes on.
    constexpr ptrdiff_t GROUP_INPUT = 24;
    // The buffer's bits begin shift bits into the word held words before in
    // (count is 32 to 63).
    const uint32_t held = (bits.count + 31) >> 5;
    if (budget <= 16 || bits.in - inBegin < 4 * static_cast<ptrdiff_t>(held) || inEnd - bits.in < GROUP_INPUT - 8)
        return entry;
    const uint8_t* p = bits.in - 4 * held;
    uint32_t shift = (32 - bits.count) & 31;
    if (inEnd - p < GROUP_INPUT)
        return entry;
    const __m128i left = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m128i right = _mm_cvtsi32_si128(static_cast<int>(32 - shift));
    const __m128i first = _mm_set1_epi8(static_cast<char>(flat.first));
    const __m128i span = _mm_set1_epi8(static_cast<char>(flat.span));
    const __m128i top = _mm_set1_epi8(static_cast<char>(flat.top));
    uint8_t* o = out;
    uint32_t n = budget;
    uint32_t taken = 0;
    for (;;) {
        // Each 32-bit lane: the stream word at the bit offset, then its bytes
        // in stream order (most significant first).
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        __m128i codes = _mm_or_si128(_mm_sll_epi32(a, left), _mm_srl_epi32(b, right));
        codes = _mm_shufflehi_epi16(_mm_shufflelo_epi16(codes, 0xB1), 0xB1);
        codes = _mm_or_si128(_mm_slli_epi16(codes, 8), _mm_srli_epi16(codes, 8));
        __m128i inRange;
        const __m128i literals = CmpFlatLiterals<WIDTH>(flat, codes, first, span, top, &inRange);
        // The output has room for the whole group; only the codes in range count.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), literals);
        const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(inRange));
        if (mask != 0xFFFF) {
            taken = static_cast<uint32_t>(std::countr_one(mask));
            break;
        }
        o += 16;
        n -= 16;
        p += 16;
        if (n <= 16 || inEnd - p < GROUP_INPUT)
            break;
    }
    o += taken;
    n -= taken;
    if (o == out)
        return entry;
    out = o;
    budget = n;
    // Back to the buffer: the rest of the word the next code begins in, and the word after it.
    shift += 8 * taken;
    p += 4 * (shift >> 5);
    shift &= 31;
    uint64_t pair;
    std::memcpy(&pair, p, 8);
    bits.buffer = std::rotl(pair, 32) << shift;
    if (shift) {
        bits.count = 64 - shift;
        bits.in = p + 8;
    } else {
        bits.count = 32;
        bits.in = p + 4;
    }
    return litLen[bits.Index<BITS>()];
}

// CmpTakeFlatGroups for the block's width of steps.
template <uint32_t BITS>
inline uint32_t CmpTakeFlatLiterals(CCmpLoopBits& bits, const uint32_t* litLen, const CCmpFlatCodes& flat,
                                    const uint8_t* inBegin, const uint8_t* inEnd, uint32_t entry, uint8_t*& out,
                                    uint32_t& budget) {
    switch (flat.width) {
        case 1:
            return CmpTakeFlatGroups<BITS, 1>(bits, litLen, flat, inBegin, inEnd, entry, out, budget);
        case 4:
            return CmpTakeFlatGroups<BITS, 4>(bits, litLen, flat, inBegin, inEnd, entry, out, budget);
        default:
            return CmpTakeFlatGroups<BITS, CMP_FLAT_MAX_STEPS>(bits, litLen, flat, inBegin, inEnd, entry, out, budget);
    }
}
