#pragma once
// The decoders' wide look-up tables and the bit reader of their decoding
// loops. One entry of a wide table gives a code of up to its index bits with
// what it means: a literal, a match length's base and extra bits, or a
// distance's base and extra bits. Longer codes, bits that match none and
// symbols outside the match tables are slow entries, which the decoder's own
// tables take.

#include "Services/Compress/CmpFormat.h"

#include <bit>
#include <cstdint>
#include <cstring>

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
