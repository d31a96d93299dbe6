#pragma once
// The compressor's match finders: hash chains over one buffer, with the hash
// of the N bytes at a position taken from a rolling sum of the core's byte
// hash table (HASH_BYTE_TABLE).
//
// TDictHashTable<N, SIZE> has SIZE buckets and SIZE chain slots (a power of
// two); position p links through slot p & (SIZE - 1), so a chain is good
// for SIZE positions back. SIZE 0 is the unbounded form: 2^24 buckets and one
// chain slot per position of the buffer.
//
// FindMatch searches the buffer itself before pos (the window); FindMatchOther
// searches another buffer, all of whose positions were inserted first. Both
// walk at most 255 candidates, stop at each 64-candidate mark once a match of
// more than N + 6 bytes is known, and keep the first longest match of at
// least N bytes (at most N + 255).

#include "Core/Basics/Hash.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cstring>

constexpr uint32_t CMP_DICT_MAX_EXTRA = 255;          // a match is at most N + 255 bytes
constexpr uint32_t CMP_DICT_MAX_CANDIDATES = 256;     // the walk stops at this candidate
constexpr uint32_t CMP_DICT_CHECK_CANDIDATES = 64;    // the early stop is tested every 64
constexpr uint32_t CMP_DICT_GOOD_EXTRA = 6;           // early stop once best > N + 6
constexpr uint32_t CMP_DICT_UNBOUNDED_BUCKETS = 1u << 24;
constexpr uint32_t CMP_DICT_RING = 8;

// S(k), the sum of the table entries of the first k bytes, for k = i .. i + 7
// where i is the next position to insert. The hash of the N bytes at i is
// S(i + N) - S(i).
class CCmpHashRing {
public:
    CCmpHashRing(const uint8_t* data, uint32_t n) {
        uint32_t sum = 0;
        m_sum[0] = 0;
        for (uint32_t k = 1; k < CMP_DICT_RING; ++k) {
            if (k <= n)
                sum += HASH_BYTE_TABLE[data[k - 1]];
            m_sum[k] = sum;
        }
    }
    uint32_t Offset() const { return m_offset; }
    // The hash of the count (1..7) bytes at the current offset.
    uint32_t Hash(uint32_t count) const {
        return m_sum[(m_offset + count) & (CMP_DICT_RING - 1)] - m_sum[m_offset & (CMP_DICT_RING - 1)];
    }
    // Moves past the current offset; S(i + 8) is only known while i + 7 < n.
    void Advance(const uint8_t* data, uint32_t n) {
        const uint32_t i = m_offset;
        if (uint64_t(i) + 7 < n)
            m_sum[i & (CMP_DICT_RING - 1)] = m_sum[(i + 7) & (CMP_DICT_RING - 1)] + HASH_BYTE_TABLE[data[i + 7]];
        m_offset = i + 1;
    }

private:
    uint32_t m_sum[CMP_DICT_RING];
    uint32_t m_offset = 0;
};

template <uint32_t N>
class TDictHashTableBase {
public:
    static_assert(N >= 1 && N < CMP_DICT_RING, "the ring holds the sums of up to 7 bytes");
    virtual ~TDictHashTableBase() = default;

    // The longest match at pos of data (n bytes) in other, whose positions
    // were all inserted: *length 0 when none, else its length and *source
    // its position in other.
    virtual void FindMatchOther(const uint8_t* other, uint32_t otherBytes, const uint8_t* data, uint32_t n,
                                uint32_t pos, uint32_t hash, uint32_t* length, uint32_t* source) const = 0;
    // The longest match at pos with the positions before it: *length 0 when
    // none, else its length and *distance the distance minus 1.
    virtual void FindMatch(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t hash, uint32_t* length,
                           uint32_t* distance) const = 0;
    // Inserts positions pos .. pos + count - 1, never one of the last N; the
    // ring must stand at pos and moves past each inserted position.
    virtual void Insert(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t count, CCmpHashRing* ring) = 0;

protected:
    // Whether a and b may agree in their first best + 1 bytes: the first N
    // and byte best (and the 3 before it) are compared. The bytes up to a[best]
    // and b[best] must be readable.
    static bool Begins(const uint8_t* a, const uint8_t* b, uint32_t best) {
        if (best >= 3) {
            uint32_t x, y;
            std::memcpy(&x, a + best - 3, 4);
            std::memcpy(&y, b + best - 3, 4);
            if (x != y)
                return false;
        } else if (a[best] != b[best]) {
            return false;
        }
        return !std::memcmp(a, b, N);
    }

    // N + the bytes after the first N that agree, up to maxLength.
    static uint32_t Extend(const uint8_t* a, const uint8_t* b, uint32_t maxLength) {
        uint32_t length = N;
        while (length + 8 <= maxLength) {
            uint64_t x, y;
            std::memcpy(&x, a + length, 8);
            std::memcpy(&y, b + length, 8);
            if (x != y)
                return length + static_cast<uint32_t>(__builtin_ctzll(x ^ y)) / 8;
            length += 8;
        }
        while (length < maxLength && a[length] == b[length])
            ++length;
        return length;
    }
};

template <uint32_t N, uint32_t SIZE>
class TDictHashTable final : public TDictHashTableBase<N> {
    using Base = TDictHashTableBase<N>;

public:
    static_assert(!(SIZE & (SIZE - 1)), "SIZE is a power of two");
    static constexpr uint32_t BUCKETS = SIZE ? SIZE : CMP_DICT_UNBOUNDED_BUCKETS;
    static constexpr uint32_t EMPTY = SIZE ? ~SIZE : 0xFFFFFFFFu;
    static constexpr uint32_t MAX_LENGTH = N + CMP_DICT_MAX_EXTRA;

    // bufferBytes: the size of the buffer that will be inserted (the chain
    // length of the unbounded form).
    explicit TDictHashTable(uint32_t bufferBytes = 0) {
        m_head.SetCapacity(BUCKETS, BUCKETS);
        std::fill(m_head.begin(), m_head.end(), EMPTY);
        const uint32_t chainSlots = SIZE ? SIZE : std::max(bufferBytes, 1u);
        m_chain.SetCapacity(chainSlots, chainSlots);
        m_headData = m_head.Ptr();
        m_chainData = m_chain.Ptr();
    }
    TDictHashTable(const TDictHashTable&) = delete;
    TDictHashTable& operator=(const TDictHashTable&) = delete;

    void FindMatchOther(const uint8_t* other, uint32_t otherBytes, const uint8_t* data, uint32_t n, uint32_t pos,
                        uint32_t hash, uint32_t* length, uint32_t* source) const override {
        *length = 0;
        uint32_t best = N - 1;
        if (uint64_t(pos) + best >= n)
            return;
        const uint32_t limit = std::min(n, otherBytes);
        const uint8_t* here = data + pos;
        const uint32_t* chain = m_chainData;
        uint32_t found = 0;
        uint32_t at = 0;
        uint32_t count = 0;
        for (uint32_t p = m_headData[hash & (BUCKETS - 1)]; p != EMPTY; p = chain[Slot(p)]) {
            if (!Candidate(&count, best))
                break;
            if (uint64_t(p) + best < limit && Base::Begins(other + p, here, best)) {
                const uint32_t room = std::min({n - pos, otherBytes - p, MAX_LENGTH});
                const uint32_t matched = Base::Extend(other + p, here, room);
                if (matched > best) {
                    best = found = matched;
                    at = p;
                    // Done at the longest match, or when no longer one fits.
                    if (best == MAX_LENGTH || pos + best >= n)
                        break;
                }
            }
        }
        *length = found;
        if (found)
            *source = at;
    }

    void FindMatch(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t hash, uint32_t* length,
                   uint32_t* distance) const override {
        *length = 0;
        ASSERTMSG(SIZE, "the window needs a bounded table");
        uint32_t best = N - 1;
        if (uint64_t(pos) + best >= n)
            return;
        const uint8_t* here = data + pos;
        const uint32_t room = std::min(n - pos, MAX_LENGTH);
        const uint32_t* chain = m_chainData;
        uint32_t found = 0;
        uint32_t at = 0;
        uint32_t count = 0;
        for (uint32_t p = m_headData[hash & (BUCKETS - 1)];; p = chain[Slot(p)]) {
            // The empty marker is farther than any slot can reach.
            const uint32_t d = pos - p;
            if (d > SIZE || p == EMPTY)
                break;
            if (!Candidate(&count, best))
                break;
            if (Base::Begins(data + p, here, best)) {
                const uint32_t matched = Base::Extend(data + p, here, room);
                if (matched > best) {
                    best = found = matched;
                    at = d - 1;
                    if (best == MAX_LENGTH || pos + best >= n)
                        break;
                }
            }
        }
        *length = found;
        if (found)
            *distance = at;
    }

    void Insert(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t count, CCmpHashRing* ring) override {
        if (n <= N)
            return;
        const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(pos) + count, n - N));
        if (pos >= end)
            return;
        ASSERT(SIZE || end <= m_chain.Count());
        ASSERTMSG(pos == ring->Offset(), "offset == m_offset");
        for (uint32_t i = pos; i < end; ++i) {
            const uint32_t bucket = ring->Hash(N) & (BUCKETS - 1);
            m_chainData[Slot(i)] = m_headData[bucket];
            m_headData[bucket] = i;
            ring->Advance(data, n);
        }
    }

private:
    static uint32_t Slot(uint32_t p) { return SIZE ? p & (SIZE - 1) : p; }

    // Counts one more candidate; false when the walk should stop before it.
    static bool Candidate(uint32_t* count, uint32_t best) {
        const uint32_t c = ++*count;
        if (c % CMP_DICT_CHECK_CANDIDATES)
            return true;
        return c < CMP_DICT_MAX_CANDIDATES && best <= N + CMP_DICT_GOOD_EXTRA;
    }

    TFArray<uint32_t> m_head;
    TFArray<uint32_t> m_chain;
    uint32_t* m_headData;
    uint32_t* m_chainData;
};
