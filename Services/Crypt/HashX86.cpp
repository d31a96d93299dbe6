// SHA-1 and SHA-256 compression on x86-64: the SHA extensions where the
// processor has them, otherwise an SSSE3 message schedule beside scalar
// rounds. Hash.cpp chooses between these and the portable code.

#include "Services/Crypt/HashPaths.h"
#include "Services/Crypt/HashRounds.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace HashPaths {

namespace {

#define HASH_SSSE3 __attribute__((target("ssse3")))
#define HASH_SHA_NI __attribute__((target("sha,sse4.1,ssse3")))

// Big-endian 32-bit words to host order, in each of four lanes.
HASH_SSSE3 inline __m128i LoadWords(const uint8_t* p) {
    const __m128i swap = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swap);
}

template <int N>
HASH_SSSE3 inline __m128i RolLanes(__m128i v) {
    return _mm_or_si128(_mm_slli_epi32(v, N), _mm_srli_epi32(v, 32 - N));
}

template <int N>
HASH_SSSE3 inline __m128i RorLanes(__m128i v) {
    return _mm_or_si128(_mm_srli_epi32(v, N), _mm_slli_epi32(v, 32 - N));
}

HASH_SSSE3 inline void Store(uint32_t* p, __m128i v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
}

}  // namespace

//============================================================================
// SHA-1, SSSE3 schedule
//============================================================================

// The message words of the schedule below, round constants included.
#define SHA1_WK(t) wk[(t)]
// The twenty steps that share a round function.
#define SHA1_WK_TWENTY(F, first)                       \
    _Pragma("GCC unroll 4") for (int t = (first); t < (first) + 20; t += 5) { \
        SHA1_FIVE(F, 0u, t, SHA1_WK);                  \
    }

HASH_SSSE3 void Sha1CompressSsse3(uint32_t* state, const uint8_t* block, size_t count) {
    static const uint32_t K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    alignas(16) uint32_t wk[80];
    uint32_t h0 = state[0], h1 = state[1], h2 = state[2], h3 = state[3], h4 = state[4];
    for (; count; --count, block += 64) {
        // x0..x3 hold W[t-16..t-1] as the schedule moves on.
        __m128i x0 = LoadWords(block), x1 = LoadWords(block + 16);
        __m128i x2 = LoadWords(block + 32), x3 = LoadWords(block + 48);
        const __m128i k0 = _mm_set1_epi32(static_cast<int>(K[0]));
        Store(wk, _mm_add_epi32(x0, k0));
        Store(wk + 4, _mm_add_epi32(x1, k0));
        Store(wk + 8, _mm_add_epi32(x2, k0));
        Store(wk + 12, _mm_add_epi32(x3, k0));
        for (int t = 16; t < 80; t += 4) {
            // W[t+3] needs W[t], made in this same step: its term is left
            // out of lane 3 and folded in afterwards.
            const __m128i v = _mm_xor_si128(_mm_xor_si128(x0, _mm_alignr_epi8(x1, x0, 8)),
                                            _mm_xor_si128(x2, _mm_srli_si128(x3, 4)));
            __m128i w = RolLanes<1>(v);
            w = _mm_xor_si128(w, RolLanes<2>(_mm_slli_si128(v, 12)));
            Store(wk + t, _mm_add_epi32(w, _mm_set1_epi32(static_cast<int>(K[t / 20]))));
            x0 = x1;
            x1 = x2;
            x2 = x3;
            x3 = w;
        }
        uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;
        SHA1_WK_TWENTY(SHA1_F0, 0);
        SHA1_WK_TWENTY(SHA1_F1, 20);
        SHA1_WK_TWENTY(SHA1_F2, 40);
        SHA1_WK_TWENTY(SHA1_F1, 60);
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    state[0] = h0;
    state[1] = h1;
    state[2] = h2;
    state[3] = h3;
    state[4] = h4;
}

//============================================================================
// SHA-256, SSSE3 schedule
//============================================================================

// Round constants plus message words, made by the schedule below.
#define SHA256_WK(t) wk[(t)]

namespace {

HASH_SSSE3 inline __m128i Sigma0Lanes(__m128i x) {
    return _mm_xor_si128(_mm_xor_si128(RorLanes<7>(x), RorLanes<18>(x)), _mm_srli_epi32(x, 3));
}

HASH_SSSE3 inline __m128i Sigma1Lanes(__m128i x) {
    return _mm_xor_si128(_mm_xor_si128(RorLanes<17>(x), RorLanes<19>(x)), _mm_srli_epi32(x, 10));
}

HASH_SSSE3 inline __m128i LoadK(int t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(SHA256_K + t));
}

}  // namespace

HASH_SSSE3 void Sha256CompressSsse3(uint32_t* state, const uint8_t* block, size_t count) {
    alignas(16) uint32_t wk[64];
    for (; count; --count, block += 64) {
        __m128i x0 = LoadWords(block), x1 = LoadWords(block + 16);
        __m128i x2 = LoadWords(block + 32), x3 = LoadWords(block + 48);
        Store(wk, _mm_add_epi32(x0, LoadK(0)));
        Store(wk + 4, _mm_add_epi32(x1, LoadK(4)));
        Store(wk + 8, _mm_add_epi32(x2, LoadK(8)));
        Store(wk + 12, _mm_add_epi32(x3, LoadK(12)));
        for (int t = 16; t < 64; t += 4) {
            // W[t+2] and W[t+3] need W[t] and W[t+1] of this same step, so
            // the sigma-1 terms go in two halves.
            __m128i w = _mm_add_epi32(_mm_add_epi32(x0, Sigma0Lanes(_mm_alignr_epi8(x1, x0, 4))),
                                      _mm_alignr_epi8(x3, x2, 4));
            w = _mm_add_epi32(w, _mm_srli_si128(Sigma1Lanes(x3), 8));
            w = _mm_add_epi32(w, _mm_slli_si128(Sigma1Lanes(w), 8));
            Store(wk + t, _mm_add_epi32(w, LoadK(t)));
            x0 = x1;
            x1 = x2;
            x2 = x3;
            x3 = w;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 8
        for (int t = 0; t < 64; t += 8) {
            SHA256_EIGHT(t, SHA256_WK);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

//============================================================================
// SHA-1, SHA extensions
//============================================================================

// Four rounds of group g (0 to 19): e holds the next E plus the message
// words; the schedule of the later groups is advanced beside them.
#define SHA1_NI_ROUNDS(g, eNext, eOther, cur)                          \
    do {                                                               \
        eNext = _mm_sha1nexte_epu32(eNext, cur);                       \
        eOther = abcd;                                                 \
        abcd = _mm_sha1rnds4_epu32(abcd, eNext, (g) / 5);              \
    } while (0)

HASH_SHA_NI void Sha1CompressShaNi(uint32_t* state, const uint8_t* block, size_t count) {
    const __m128i swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // ABCD with A in the top lane; E in the top lane of its own register.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    __m128i e1;
    for (; count; --count, block += 64) {
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e0;
        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), swap);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16)), swap);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 32)), swap);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 48)), swap);

        // Rounds 0-3: E enters by a plain add.
        e0 = _mm_add_epi32(e0, m0);
        e1 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
        // 4-15.
        SHA1_NI_ROUNDS(1, e1, e0, m1);
        m0 = _mm_sha1msg1_epu32(m0, m1);
        SHA1_NI_ROUNDS(2, e0, e1, m2);
        m1 = _mm_sha1msg1_epu32(m1, m2);
        m0 = _mm_xor_si128(m0, m2);
        m0 = _mm_sha1msg2_epu32(m0, m3);
        SHA1_NI_ROUNDS(3, e1, e0, m3);
        m2 = _mm_sha1msg1_epu32(m2, m3);
        m1 = _mm_xor_si128(m1, m3);

        // 16-67: every group finishes one schedule vector, starts another
        // and feeds a third. The message registers rotate m0, m1, m2, m3.
#define SHA1_NI_FULL(g, eNext, eOther, cur, done, fed, started) \
    done = _mm_sha1msg2_epu32(done, cur);                       \
    SHA1_NI_ROUNDS(g, eNext, eOther, cur);                      \
    started = _mm_sha1msg1_epu32(started, cur);                 \
    fed = _mm_xor_si128(fed, cur)
        SHA1_NI_FULL(4, e0, e1, m0, m1, m2, m3);
        SHA1_NI_FULL(5, e1, e0, m1, m2, m3, m0);
        SHA1_NI_FULL(6, e0, e1, m2, m3, m0, m1);
        SHA1_NI_FULL(7, e1, e0, m3, m0, m1, m2);
        SHA1_NI_FULL(8, e0, e1, m0, m1, m2, m3);
        SHA1_NI_FULL(9, e1, e0, m1, m2, m3, m0);
        SHA1_NI_FULL(10, e0, e1, m2, m3, m0, m1);
        SHA1_NI_FULL(11, e1, e0, m3, m0, m1, m2);
        SHA1_NI_FULL(12, e0, e1, m0, m1, m2, m3);
        SHA1_NI_FULL(13, e1, e0, m1, m2, m3, m0);
        SHA1_NI_FULL(14, e0, e1, m2, m3, m0, m1);
        SHA1_NI_FULL(15, e1, e0, m3, m0, m1, m2);
        SHA1_NI_FULL(16, e0, e1, m0, m1, m2, m3);
#undef SHA1_NI_FULL
        // 68-79: the schedule winds down.
        m2 = _mm_sha1msg2_epu32(m2, m1);
        SHA1_NI_ROUNDS(17, e1, e0, m1);
        m3 = _mm_xor_si128(m3, m1);
        m3 = _mm_sha1msg2_epu32(m3, m2);
        SHA1_NI_ROUNDS(18, e0, e1, m2);
        SHA1_NI_ROUNDS(19, e1, e0, m3);

        e0 = _mm_sha1nexte_epu32(e0, eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

#undef SHA1_NI_ROUNDS

//============================================================================
// SHA-256, SHA extensions
//============================================================================

HASH_SHA_NI void Sha256CompressShaNi(uint32_t* state, const uint8_t* block, size_t count) {
    const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // The state as the instructions hold it: ABEF and CDGH.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);
    for (; count; --count, block += 64) {
        const __m128i abefSaved = state0;
        const __m128i cdghSaved = state1;
        __m128i m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), swap);
        // Group g: four rounds on m[g % 4]; the schedule makes m[(g + 1) % 4]
        // for group g + 1 (from group 3 on) and starts m[(g + 3) % 4].
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            __m128i& cur = m[g & 3];
            __m128i msg = _mm_add_epi32(cur, LoadK(4 * g));
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            if (g >= 3 && g <= 14) {
                __m128i& next = m[(g + 1) & 3];
                next = _mm_add_epi32(next, _mm_alignr_epi8(cur, m[(g + 3) & 3], 4));
                next = _mm_sha256msg2_epu32(next, cur);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            if (g >= 1 && g <= 12) {
                __m128i& later = m[(g + 3) & 3];
                later = _mm_sha256msg1_epu32(later, cur);
            }
        }
        state0 = _mm_add_epi32(state0, abefSaved);
        state1 = _mm_add_epi32(state1, cdghSaved);
    }
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(tmp, state1, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(state1, tmp, 8));
}

}  // namespace HashPaths

#endif
