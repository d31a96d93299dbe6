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
//
// CDictWindowFinder<SIZE> finds exactly the window matches of
// TDictHashTable<3, SIZE>, faster: it skips the candidates that cannot be
// longer than the best so far (see there).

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

//============================================================================
// The window finder
//============================================================================

// CDictWindowFinder<SIZE> finds exactly the matches of TDictHashTable<3,
// SIZE>::FindMatch. That walk looks at every position of the bucket in turn,
// newest first, though only a candidate that shares more bytes with pos
// than the best match so far can replace it: once it holds a match, only
// those sharing 4 bytes, from a best of 5 on only those sharing 6, and from
// a best of 7 on only those sharing 8.
//
// Where bucket walks run long, this finder also keeps hash chains of the
// positions by their first 4, 6 and 8 bytes, and each position's rank in
// its bucket. It then walks the bucket until it holds a match, from there
// the sharers of 4, 6 or 8 bytes as its best grows. The ranks give
// each candidate's place in the bucket walk, so the candidate limits apply
// as there: the walk ends where the bucket walk would have ended, with the
// same match. Where walks are short (data with few repeats) those chains
// cost more than they save: the finder stops keeping them, walks buckets as
// TDictHashTable does, and starts again when walks grow; the chains serve
// once they hold every position within reach.
template <uint32_t SIZE>
class CDictWindowFinder {
public:
    static_assert(SIZE && SIZE <= 32768 && !(SIZE & (SIZE - 1)), "SIZE is a power of two up to 32768");
    static constexpr uint32_t N = 3;
    static constexpr uint32_t EMPTY = ~SIZE;
    static constexpr uint32_t MAX_LENGTH = N + CMP_DICT_MAX_EXTRA;
    static constexpr uint32_t MASK = SIZE - 1;
    // The 4-, 6- and 8-byte chains have fewer heads than positions: the tables
    // stay small, and the verified walk passes the few that collide.
    static constexpr uint32_t SIZE_BITS = static_cast<uint32_t>(__builtin_ctz(SIZE));
    static constexpr uint32_t HASH_BITS = SIZE_BITS > 14 ? 14 : SIZE_BITS;
    static constexpr uint32_t HEADS = 1u << HASH_BITS;
    // Every this many searches the finder looks at the bucket walks' mean
    // length: the chains are kept from the start and from this mean on, and
    // dropped below the other.
    static constexpr uint32_t REVIEW_SEARCHES = 4096;
    static constexpr uint32_t CHAINS_ON = 5;
    static constexpr uint32_t CHAINS_OFF = 2;

    // The chains are kept from the start when chainsAtStart; chainsOff 0
    // never drops them.
    explicit CDictWindowFinder(uint32_t chainsOn = CHAINS_ON, uint32_t chainsOff = CHAINS_OFF,
                               bool chainsAtStart = true)
        : m_chainsOn(chainsOn), m_chainsOff(chainsOff), m_chains(chainsAtStart) {
        m_head.SetCapacity(SIZE, SIZE);
        std::fill(m_head.begin(), m_head.end(), EMPTY);
        for (TFArray<uint32_t>* heads : {&m_head4, &m_head6, &m_head8}) {
            heads->SetCapacity(HEADS, HEADS);
            std::fill(heads->begin(), heads->end(), EMPTY);
        }
        m_chain.SetCapacity(SIZE, SIZE);
        for (TFArray<uint16_t>* slots : {&m_rank, &m_link4, &m_link6, &m_link8})
            slots->SetCapacity(SIZE, SIZE);
        std::fill(m_rank.begin(), m_rank.end(), uint16_t(0));
    }
    CDictWindowFinder(const CDictWindowFinder&) = delete;
    CDictWindowFinder& operator=(const CDictWindowFinder&) = delete;

    // The bucket hash of the 3 bytes at p: S(p + 3) - S(p) of CCmpHashRing.
    static uint32_t Hash(const uint8_t* p) {
        return HASH_BYTE_TABLE[p[0]] + HASH_BYTE_TABLE[p[1]] + HASH_BYTE_TABLE[p[2]];
    }

    // As TDictHashTable<3, SIZE>::FindMatch; hash is Hash(data + pos).
    // With longerThan, only a longer match is wanted: *length is the walk's
    // match when that is longer, else 0 or some match no longer. The walk
    // skips the candidates that cannot be longer; up to the early-stop
    // length N + 6 the shorter ones still count for its stop.
    __attribute__((always_inline)) void FindMatch(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t hash,
                                                  uint32_t* length, uint32_t* distance, uint32_t longerThan = 0) {
        FindFrom(data, n, pos, m_head.Ptr()[hash & MASK], length, distance, longerThan);
    }

    // FindMatch, then InsertOne of pos unless it is one of the last N: the
    // bucket's head is read once for both.
    __attribute__((always_inline)) void FindMatchInsert(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t hash,
                                                        uint32_t* length, uint32_t* distance,
                                                        uint32_t longerThan = 0) {
        const uint32_t first = m_head.Ptr()[hash & MASK];
        FindFrom(data, n, pos, first, length, distance, longerThan);
        if (uint64_t(pos) + N < n)
            InsertAfter(data, n, pos, hash, first);
    }

    // FindMatch's walk from the bucket's head first.
    __attribute__((always_inline)) void FindFrom(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t first,
                                                 uint32_t* length, uint32_t* distance, uint32_t longerThan) {
        *length = 0;
        // Whether a match passed is longer than N + 6 decides the early stop:
        // the walk's best starts no higher.
        const uint32_t best = std::max(std::min(longerThan, N + CMP_DICT_GOOD_EXTRA), N - 1);
        if (uint64_t(pos) + best >= n || longerThan >= MAX_LENGTH)
            return;
        // The chains serve once they hold every position within reach.
        const bool chains = m_chains && (!m_chainsFrom || pos - m_chainsFrom >= SIZE);
        const uint32_t walked = chains ? WalkChains(data, n, pos, first, best, longerThan, length, distance)
                                       : WalkBucket(data, n, pos, first, best, longerThan, length, distance);
        m_walked += walked;
        if (++m_searches < REVIEW_SEARCHES)
            return;
        // Keep the chains from the next position on, or drop them.
        const uint32_t mean = m_walked / REVIEW_SEARCHES;
        if (!m_chains && mean >= m_chainsOn) {
            m_chains = true;
            m_chainsFrom = std::max(pos, 1u);
        } else if (m_chains && mean < m_chainsOff) {
            m_chains = false;
        }
        m_searches = 0;
        m_walked = 0;
    }

    // As TDictHashTable<3, SIZE>::Insert, without a ring: inserts positions
    // pos .. pos + count - 1, never one of the last N.
    void Insert(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t count) {
        if (n <= N)
            return;
        const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(pos) + count, n - N));
        for (uint32_t i = pos; i < end; ++i)
            InsertOne(data, n, i, Hash(data + i));
    }
    // The same, moving the ring past each position inserted.
    void Insert(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t count, CCmpHashRing* ring) {
        if (n <= N)
            return;
        const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(pos) + count, n - N));
        if (pos >= end)
            return;
        ASSERTMSG(pos == ring->Offset(), "offset == m_offset");
        for (uint32_t i = pos; i < end; ++i) {
            InsertOne(data, n, i, Hash(data + i));
            ring->Advance(data, n);
        }
    }
    // Inserts position i (i + N < n) of bucket hash Hash(data + i).
    __attribute__((always_inline)) void InsertOne(const uint8_t* data, uint32_t n, uint32_t i, uint32_t hash) {
        InsertAfter(data, n, i, hash, m_head.Ptr()[hash & MASK]);
    }

private:
    static constexpr uint32_t AHEAD = 4;

    // InsertOne, with first the bucket's head.
    __attribute__((always_inline)) void InsertAfter(const uint8_t* data, uint32_t n, uint32_t i, uint32_t hash,
                                                    uint32_t first) {
        uint32_t* const head = m_head.Ptr();
        const uint32_t slot = i & MASK;
        const uint32_t bucket = hash & MASK;
        // The bucket head of a position a few on, ahead of its search.
        if (uint64_t(i) + AHEAD + N <= n)
            __builtin_prefetch(&head[Hash(data + i + AHEAD) & MASK], 1);
        m_chain.Ptr()[slot] = first;
        head[bucket] = i;
        if (m_chains)
            InsertChains(data, n, i, slot, first);
    }

    // Ranks and the 4-, 6- and 8-byte chains of position i; first is the
    // bucket's previous head. A rank is one more than that head's, so ranks
    // count up by one along a bucket's positions within reach (those the
    // chains serve were all inserted with them).
    __attribute__((always_inline)) void InsertChains(const uint8_t* data, uint32_t n, uint32_t i, uint32_t slot,
                                                     uint32_t first) {
        uint16_t* const rank = m_rank.Ptr();
        rank[slot] = static_cast<uint16_t>(rank[first & MASK] + 1);
        m_link4.Ptr()[slot] = Link(i, &m_head4.Ptr()[Hash4(Load32(data + i))]);
        if (uint64_t(i) + 8 <= n) {
            const uint64_t v = Load64(data + i);
            m_link6.Ptr()[slot] = Link(i, &m_head6.Ptr()[Hash6(v & LOW6)]);
            m_link8.Ptr()[slot] = Link(i, &m_head8.Ptr()[Hash8(v)]);
        } else {
            m_link6.Ptr()[slot] = uint64_t(i) + 6 <= n ? Link(i, &m_head6.Ptr()[Hash6(Load48(data + i))]) : 0;
            m_link8.Ptr()[slot] = 0;
        }
    }

    // TDictHashTable's walk (pos + best < n) from the bucket's head first,
    // for matches longer than best (N - 1 up to N + 6), and once it holds
    // one, longer than longerThan too; returns the candidates looked at.
    __attribute__((always_inline)) uint32_t WalkBucket(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t first,
                                                       uint32_t best, uint32_t longerThan, uint32_t* length,
                                                       uint32_t* distance) const {
        const uint8_t* here = data + pos;
        const uint32_t room = std::min(n - pos, MAX_LENGTH);
        const uint32_t* const chain = m_chain.Ptr();
        uint32_t found = 0;
        uint32_t at = 0;
        uint32_t count = 0;
        uint32_t p = first;
        // Most walks in data with few repeats end within two candidates that
        // share no 3 bytes with pos: those are told without a branch on each,
        // and the walk starts at the first candidate that shares them or at
        // the third.
        if (uint64_t(pos) + 4 <= n) {
            const uint32_t here3 = Load32(here) & 0xFFFFFF;
            const uint32_t in1 = Reaches(pos, p);
            const uint32_t p1 = p & (0u - in1);
            const uint32_t share1 = in1 & ((Load32(data + p1) & 0xFFFFFF) == here3);
            const uint32_t next = chain[p1 & MASK];
            const uint32_t in2 = in1 & Reaches(pos, next);
            const uint32_t p2 = next & (0u - in2);
            const uint32_t share2 = in2 & ((Load32(data + p2) & 0xFFFFFF) == here3);
            const uint32_t third = chain[p2 & MASK];
            const uint32_t in3 = in2 & Reaches(pos, third);
            if (!(share1 | share2 | in3))
                return in1 + in2;
            if (!share1) {
                p = share2 ? next : third;
                count = share2 ? 1 : 2;
            }
        }
        for (;; p = chain[p & MASK]) {
            const uint32_t d = pos - p;
            if (d > SIZE || p == EMPTY)
                break;
            ++count;
            if (!(count % CMP_DICT_CHECK_CANDIDATES) &&
                (count >= CMP_DICT_MAX_CANDIDATES || best > N + CMP_DICT_GOOD_EXTRA))
                break;
            if (Begins(data + p, here, best)) {
                const uint32_t matched = Extend(data + p, here, room);
                if (matched > best) {
                    found = matched;
                    best = std::max(matched, longerThan);
                    at = d - 1;
                    if (best == MAX_LENGTH || pos + best >= n)
                        break;
                }
            }
        }
        *length = found;
        if (found)
            *distance = at;
        return count;
    }

    // The same walk through the chains; returns the bucket walk's length to
    // the last candidate looked at.
    __attribute__((noinline)) uint32_t WalkChains(const uint8_t* data, uint32_t n, uint32_t pos, uint32_t first,
                                                  uint32_t best, uint32_t longerThan, uint32_t* length,
                                                  uint32_t* distance) const {
        const uint8_t* here = data + pos;
        const uint32_t left = n - pos;
        const uint32_t room = std::min(left, MAX_LENGTH);
        const uint32_t* const chain = m_chain.Ptr();
        const uint16_t* const rank = m_rank.Ptr();
        const uint16_t* const link4 = m_link4.Ptr();
        const uint16_t* const link6 = m_link6.Ptr();
        const uint16_t* const link8 = m_link8.Ptr();
        const uint32_t here4 = left >= 4 ? Load32(here) : 0;
        const uint64_t here6 = left >= 6 ? Load48(here) : 0;
        const uint64_t here8 = left >= 8 ? Load64(here) : 0;
        uint32_t found = 0;
        uint32_t at = 0;
        uint32_t lastCount = 0;
        uint32_t unchecked = 0;
        // The bucket walk's count at the head: known from the first candidate
        // taken from another chain, whose place follows from its rank.
        uint32_t countBase = 0;
        // 3: the bucket chain; 4, 6 and 8: the chains of that many bytes.
        uint32_t level = 3;
        uint32_t p = first;
        if (best >= N) {
            // Only sharers of best + 1 bytes are wanted: the walk starts in
            // their chain, with the bucket walk's count known from its head.
            if (!Reaches(pos, first))
                return 0;
            countBase = 1 + rank[first & MASK];
            level = Target(best);
            p = level == 8 ? m_head8.Ptr()[Hash8(here8)]
                : level == 6 ? m_head6.Ptr()[Hash6(here6)]
                             : m_head4.Ptr()[Hash4(here4)];
        }
        while (p != EMPTY && pos - p <= SIZE) {
            const uint32_t slot = p & MASK;
            if (level == 4 && Load32(data + p) != here4) {
                p = Older(p, link4[slot]);
                continue;
            }
            if (level == 6 && Load48(data + p) != here6) {
                p = Older(p, link6[slot]);
                continue;
            }
            if (level == 8 && Load64(data + p) != here8) {
                p = Older(p, link8[slot]);
                continue;
            }
            // The candidate's place in the bucket walk, from 1; that walk
            // stops at a mark of 64 passed since the last candidate counted.
            // From the other chains only a candidate that may be longer needs
            // its place (best does not change before it); the others are
            // counted now and then, to end the walk near where it ends.
            const bool may = Begins(data + p, here, best);
            uint32_t count = lastCount + 1;
            if (level == 3 || may || ++unchecked == 8) {
                unchecked = 0;
                if (level != 3)
                    count = static_cast<uint16_t>(countBase - rank[slot]);
                if (count / CMP_DICT_CHECK_CANDIDATES != lastCount / CMP_DICT_CHECK_CANDIDATES &&
                    (count >= CMP_DICT_MAX_CANDIDATES || best > N + CMP_DICT_GOOD_EXTRA))
                    break;
                lastCount = count;
            }
            if (may) {
                const uint32_t matched = Extend(data + p, here, room);
                if (matched > best) {
                    found = matched;
                    best = std::max(matched, longerThan);
                    at = pos - p - 1;
                    if (best == MAX_LENGTH || pos + best >= n)
                        break;
                }
            }
            if (level == 3 && !found) {
                p = chain[slot];
                continue;
            }
            // Only sharers of best + 1 bytes may be longer. When best has
            // just grown past a chain's length, the walk goes on in that
            // chain: from p when p shares its bytes, else from the chain's
            // newest sharer, which is older than p (a newer one would have
            // been looked at and given a longer match than best had).
            const uint32_t target = Target(best);
            if (target > level) {
                if (level == 3)
                    countBase = count + rank[slot];
                level = target;
                if (target == 8)
                    p = Load64(data + p) == here8 ? Older(p, link8[slot]) : m_head8.Ptr()[Hash8(here8)];
                else if (target == 6)
                    p = Load48(data + p) == here6 ? Older(p, link6[slot]) : m_head6.Ptr()[Hash6(here6)];
                else
                    p = Load32(data + p) == here4 ? Older(p, link4[slot]) : m_head4.Ptr()[Hash4(here4)];
            } else {
                p = Older(p, level == 4 ? link4[slot] : level == 6 ? link6[slot] : link8[slot]);
            }
        }
        *length = found;
        if (found)
            *distance = at;
        return lastCount;
    }

    // The chain of the sharers of best + 1 bytes, or of more (best >= N).
    static uint32_t Target(uint32_t best) { return best >= 7 ? 8 : best >= 5 ? 6 : 4; }
    // 1 when the walk at pos takes p (within reach, not the empty marker).
    static uint32_t Reaches(uint32_t pos, uint32_t p) { return (pos - p <= SIZE) & (p != EMPTY); }
    static uint32_t Hash4(uint32_t v) { return (v * 2654435761u) >> (32 - HASH_BITS); }
    static uint32_t Hash6(uint64_t v) {
        return static_cast<uint32_t>((v * 0xC2B2AE3D27D4EB4Full) >> (64 - HASH_BITS));
    }
    static uint32_t Hash8(uint64_t v) {
        return static_cast<uint32_t>((v * 0x9E3779B97F4A7C15ull) >> (64 - HASH_BITS));
    }
    // The chains of 4, 6 and 8 bytes hold how far back the previous position
    // lies: 0 when none lies within SIZE.
    static uint32_t Older(uint32_t p, uint32_t link) { return link ? p - link : EMPTY; }
    // Puts i at the head of a chain; the link to the previous head.
    static uint16_t Link(uint32_t i, uint32_t* head) {
        const uint32_t previous = *head;
        *head = i;
        return previous != EMPTY && i - previous <= SIZE ? static_cast<uint16_t>(i - previous) : 0;
    }
    static uint32_t Load32(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static uint64_t Load64(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static constexpr uint64_t LOW6 = (uint64_t(1) << 48) - 1;
    static uint64_t Load48(const uint8_t* p) {
        uint64_t v = 0;
        std::memcpy(&v, p, 6);
        return v;
    }
    // As TDictHashTableBase<3>::Begins and Extend.
    static bool Begins(const uint8_t* a, const uint8_t* b, uint32_t best) {
        if (best >= 3) {
            if (Load32(a + best - 3) != Load32(b + best - 3))
                return false;
        } else if (a[best] != b[best]) {
            return false;
        }
        return !std::memcmp(a, b, N);
    }
    static uint32_t Extend(const uint8_t* a, const uint8_t* b, uint32_t maxLength) {
        uint32_t length = N;
        while (length + 8 <= maxLength) {
            const uint64_t x = Load64(a + length);
            const uint64_t y = Load64(b + length);
            if (x != y)
                return length + static_cast<uint32_t>(__builtin_ctzll(x ^ y)) / 8;
            length += 8;
        }
        while (length < maxLength && a[length] == b[length])
            ++length;
        return length;
    }

    TFArray<uint32_t> m_head;
    TFArray<uint32_t> m_chain;
    TFArray<uint32_t> m_head4;
    TFArray<uint32_t> m_head6;
    TFArray<uint32_t> m_head8;
    TFArray<uint16_t> m_rank;
    TFArray<uint16_t> m_link4;
    TFArray<uint16_t> m_link6;
    TFArray<uint16_t> m_link8;
    uint32_t m_chainsOn;
    uint32_t m_chainsOff;
    bool m_chains;
    uint32_t m_chainsFrom = 0;  // the first position inserted with the chains, 0 at the start
    uint32_t m_searches = 0;
    uint32_t m_walked = 0;
};
