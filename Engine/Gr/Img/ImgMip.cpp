/*
 * Builds the smaller levels of an image by halving the level above, one after another. A table
 * leads from a format to a shrinker, which loads pixels or decodes blocks, averages two or four
 * pixels by a policy class and stores the result. Most images are handled as one piece, on the
 * calling thread or as one job. Large DXT1, DXT5, DXTL and DXTN images are split into jobs of up
 * to four block rows, with a group stage between levels because each level is read to make the
 * next. The table must be filled before a format is looked up.
 */
#include "Engine/Gr/Img/ImgMip.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Services/JobManager/JobManager.h"

#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define IMG_MIP_SSE2 1
#endif

namespace {

// Filled by ImgShrinkRegisterAll, read through ImgShrinkFind and emptied by ImgShrinkExit.
TImgConverterTable<CShrinkInterface> s_shrinkConverters;

//============================================================================
// Downsample policies: the average of four or two pixels
//============================================================================

template <uint32_t SHIFT, uint32_t BITS>
struct TField {
    // A shift by 32 is undefined for a 32-bit value, so a full-width field gets its mask directly.
    // A field of 0 bits has mask 0.
    static constexpr uint32_t MASK = BITS ? (BITS >= 32 ? 0xFFFFFFFFu : (1u << BITS) - 1) : 0;
    // A field without bits reads as 0 and writes nothing, so one policy can serve formats that
    // lack some channels, as CDownsampleBgra<0, 0, 8, 8> does.
    static uint32_t Get(uint32_t p) { return BITS ? (p >> SHIFT) & MASK : 0; }
    static uint32_t Put(uint32_t v) { return BITS ? (v & MASK) << SHIFT : 0; }
};

// Adding 2 before the shift rounds halves up: 0, 0, 1, 1 give (2 + 2) >> 2 = 1, where plain
// division would give 0. Each field is taken out before adding, so a carry cannot run into its
// neighbour.
template <uint32_t SHIFT, uint32_t BITS>
inline uint32_t Round4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
    using F = TField<SHIFT, BITS>;
    return F::Put((F::Get(p0) + F::Get(p1) + F::Get(p2) + F::Get(p3) + 2) >> 2);
}
// The same rounding for a pair: 0 and 1 give 1.
template <uint32_t SHIFT, uint32_t BITS>
inline uint32_t Round2(uint32_t p0, uint32_t p1) {
    using F = TField<SHIFT, BITS>;
    return F::Put((F::Get(p0) + F::Get(p1) + 1) >> 1);
}

// Blue, green, red fields rounded; bits above them written 0.
template <uint32_t BB, uint32_t GB, uint32_t RB>
struct CDownsampleBgr {
    // The fields lie next to each other from bit 0, so each shift is the sum of the widths below
    // it: 0, 5 and 11 for 5, 6, 5.
    static uint32_t Avg4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
        return Round4<0, BB>(p0, p1, p2, p3) | Round4<BB, GB>(p0, p1, p2, p3) | Round4<BB + GB, RB>(p0, p1, p2, p3);
    }
    static uint32_t Avg2(uint32_t p0, uint32_t p1) {
        return Round2<0, BB>(p0, p1) | Round2<BB, GB>(p0, p1) | Round2<BB + GB, RB>(p0, p1);
    }
};

// One 8-bit field at SHIFT rounded, the other bits 0.
template <uint32_t SHIFT, uint32_t BITS>
struct CDownsampleMono {
    // SHIFT 0 serves the one-byte formats. SHIFT 24 serves decoded DXTA blocks, whose value is in
    // the top byte.
    static uint32_t Avg4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) { return Round4<SHIFT, BITS>(p0, p1, p2, p3); }
    static uint32_t Avg2(uint32_t p0, uint32_t p1) { return Round2<SHIFT, BITS>(p0, p1); }
};

// All four bytes rounded, the top byte like the others.
struct CDownsampleBgrl32 {
    // The top byte gives no weight to the others: a pixel whose top byte is 0 counts as much as
    // its neighbours, unlike in CDownsampleBgra.
    static uint32_t Avg4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
        return Round4<0, 8>(p0, p1, p2, p3) | Round4<8, 8>(p0, p1, p2, p3) | Round4<16, 8>(p0, p1, p2, p3) |
               Round4<24, 8>(p0, p1, p2, p3);
    }
    static uint32_t Avg2(uint32_t p0, uint32_t p1) {
        return Round2<0, 8>(p0, p1) | Round2<8, 8>(p0, p1) | Round2<16, 8>(p0, p1) | Round2<24, 8>(p0, p1);
    }
};

// Alpha-weighted: with equal alphas the colour fields are rounded and the
// alpha kept; otherwise each colour field is the alpha-weighted mean and the
// alpha the floor of the mean.
template <uint32_t BB, uint32_t GB, uint32_t RB, uint32_t AB>
struct CDownsampleBgra {
    using FB = TField<0, BB>;
    using FG = TField<BB, GB>;
    using FR = TField<BB + GB, RB>;
    using FA = TField<BB + GB + RB, AB>;

    // Sums alpha times colour and divides by the alpha sum, rounding down. Colour 100 at alpha 255
    // beside colour 200 at alpha 0 gives 25500 / 255 = 100, so an invisible pixel does not bleed
    // in. Four products of 255 x 255 make 260100, far from overflow.
    template <typename F>
    static uint32_t Weighted(const uint32_t* p, const uint32_t* a, uint32_t n, uint32_t sum) {
        uint32_t acc = 0;
        for (uint32_t i = 0; i < n; ++i)
            acc += a[i] * F::Get(p[i]);
        return F::Put(acc / sum);
    }
    // The scalar form of the rule that ShrinkFourBgra32 applies to groups of four. Both must give
    // the same bytes, because one row can be made partly by each.
    static uint32_t Avg(const uint32_t* p, uint32_t n) {
        uint32_t a[4], sum = 0;
        bool equal = true;
        for (uint32_t i = 0; i < n; ++i) {
            a[i] = FA::Get(p[i]);
            sum += a[i];
            equal = equal && a[i] == a[0];
        }
        // This branch also takes groups whose alphas are all 0, which would otherwise divide by a
        // sum of 0. Their colours are still averaged.
        if (equal) {
            if (n == 4)
                return Round4<0, BB>(p[0], p[1], p[2], p[3]) | Round4<BB, GB>(p[0], p[1], p[2], p[3]) |
                       Round4<BB + GB, RB>(p[0], p[1], p[2], p[3]) | FA::Put(a[0]);
            return Round2<0, BB>(p[0], p[1]) | Round2<BB, GB>(p[0], p[1]) | Round2<BB + GB, RB>(p[0], p[1]) |
                   FA::Put(a[0]);
        }
        ASSERTMSG(sum, "a");
        // The alpha mean drops its fraction: alphas 255 and 0 give 255 >> 1 = 127, while the equal
        // branch keeps its alpha exactly.
        return Weighted<FB>(p, a, n, sum) | Weighted<FG>(p, a, n, sum) | Weighted<FR>(p, a, n, sum) |
               FA::Put(n == 4 ? sum >> 2 : sum >> 1);
    }
    static uint32_t Avg4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
        const uint32_t p[4] = {p0, p1, p2, p3};
        return Avg(p, 4);
    }
    static uint32_t Avg2(uint32_t p0, uint32_t p1) {
        const uint32_t p[2] = {p0, p1};
        return Avg(p, 2);
    }
};
using CDownsampleBgra32 = CDownsampleBgra<8, 8, 8, 8>;

// One-bit alpha: a pixel is opaque when its alpha field is not 0. Mixed
// groups of four average the opaque colours, opaque when two or three are;
// a mixed pair copies its opaque pixel.
template <uint32_t BB, uint32_t GB, uint32_t RB, uint32_t AB>
struct CDownsampleBgr1ba {
    using FB = TField<0, BB>;
    using FG = TField<BB, GB>;
    using FR = TField<BB + GB, RB>;
    using FA = TField<BB + GB + RB, AB>;

    static uint32_t Avg4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
        const uint32_t p[4] = {p0, p1, p2, p3};
        // k counts the opaque pixels, and the colour sums take in those alone, so the colour
        // behind a transparent pixel has no influence on a mixed group.
        uint32_t k = 0, b = 0, g = 0, r = 0;
        for (uint32_t v : p) {
            if (FA::Get(v)) {
                ++k;
                b += FB::Get(v);
                g += FG::Get(v);
                r += FR::Get(v);
            }
        }
        // With no opaque pixel there is nothing to divide by, and with four there is nothing to
        // leave out, so both cases use plain rounding. The alpha rounds to itself, as its four
        // values agree in both formats that use this policy.
        if (k == 0 || k == 4)
            return Round4<0, BB>(p0, p1, p2, p3) | Round4<BB, GB>(p0, p1, p2, p3) |
                   Round4<BB + GB, RB>(p0, p1, p2, p3) | Round4<BB + GB + RB, AB>(p0, p1, p2, p3);
        // Opaque reds of 10 and 15 give 25 / 2 = 12, rounded down. With one opaque pixel the
        // colour is kept but the alpha is 0; with two or three the whole alpha field is set, which
        // is 255 for decoded DXT1 pixels.
        return FB::Put(b / k) | FG::Put(g / k) | FR::Put(r / k) | (k >= 2 ? FA::Put(FA::MASK) : 0);
    }
    static uint32_t Avg2(uint32_t p0, uint32_t p1) {
        const bool o0 = FA::Get(p0) != 0, o1 = FA::Get(p1) != 0;
        if (o0 == o1)
            return Round2<0, BB>(p0, p1) | Round2<BB, GB>(p0, p1) | Round2<BB + GB, RB>(p0, p1) |
                   Round2<BB + GB + RB, AB>(p0, p1);
        return o0 ? p0 : p1;
    }
};

// Premultiplied colour: each pixel un-premultiplied first.
struct CDownsamplePremult {
    // Divides each colour byte by alpha / 255: 64 at alpha 128 becomes 64 * 255 / 128 = 127. A
    // colour above its alpha would pass 255, as 200 at 128 gives 398, so it is capped to stay in
    // its byte. Alpha 0 cannot be divided by and the pixel stays as it is.
    static uint32_t Unmul(uint32_t p) {
        const uint32_t a = p >> 24;
        if (!a)
            return p;
        uint32_t out = p & 0xFF000000u;
        for (uint32_t shift = 0; shift < 24; shift += 8) {
            const uint32_t c = ((p >> shift) & 0xFF) * 255 / a;
            out |= (c < 255 ? c : 255) << shift;
        }
        return out;
    }
    // The average leaves here as straight colour; the codecs of DXT2 and DXT4 name
    // DXT_COLOR_PREMULT for encoding.
    static uint32_t Avg4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
        return CDownsampleBgra32::Avg4(Unmul(p0), Unmul(p1), Unmul(p2), Unmul(p3));
    }
    static uint32_t Avg2(uint32_t p0, uint32_t p1) { return CDownsampleBgra32::Avg2(Unmul(p0), Unmul(p1)); }
};

//============================================================================
// Uncompressed downsamplers
//============================================================================

template <uint32_t BPP>
inline uint32_t LoadPixel(const uint8_t* p) {
    // Pitches come from the caller, so a pixel need not lie on a 4-byte boundary; memcpy works at
    // any address, where reading through a uint32_t pointer would not.
    if constexpr (BPP == 4) {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    } else if constexpr (BPP == 2) {
        return static_cast<uint32_t>(p[0] | p[1] << 8);
    } else if constexpr (BPP == 3) {
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    } else {
        return p[0];
    }
}

// Writes exactly BPP bytes, low byte first, matching LoadPixel. A 4-byte store for a 3-byte pixel
// would spill into the next one, or past the end of the row.
template <uint32_t BPP>
inline void StorePixel(uint8_t* p, uint32_t v) {
    if constexpr (BPP == 4) {
        memcpy(p, &v, 4);
    } else {
        for (uint32_t i = 0; i < BPP; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

#if IMG_MIP_SSE2

// Four destination pixels of 32-bit BGRA by the alpha-weighted rule from
// the eight source pixels above (r0) and below (r1): groups of equal alphas
// take the rounded means (their alpha is the common one), the others the
// alpha-weighted means and the floor of the mean alpha. The weighted means
// are divided in float: a quotient of integers below 2^18 by a divisor up
// to 1020 never rounds across a whole number, so its truncation is the
// exact floor.
inline __m128i ShrinkFourBgra32(const uint8_t* r0, const uint8_t* r1) {
    const __m128i zero = _mm_setzero_si128();
    // Each row supplies 32 bytes, two loads of four pixels. A destination pixel is made from two
    // neighbours in r0 and the two below them in r1, which is one group.
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 16));
    // Each alpha against the first of its group.
    const auto equalInPairs = [](__m128i top, __m128i bottom) {
        const __m128i alphaTop = _mm_srli_epi32(top, 24), alphaBottom = _mm_srli_epi32(bottom, 24);
        // Copies lane 0 over lane 1 and lane 2 over lane 3, so each alpha is compared with the
        // upper left one of its own group.
        const __m128i first = _mm_shuffle_epi32(alphaTop, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128i eq = _mm_and_si128(_mm_cmpeq_epi32(alphaTop, first), _mm_cmpeq_epi32(alphaBottom, first));
        // Lanes 0 and 1: group 0; lanes 2 and 3: group 1.
        return _mm_and_si128(eq, _mm_shuffle_epi32(eq, _MM_SHUFFLE(2, 3, 0, 1)));
    };
    const __m128i eq01 = equalInPairs(a0, b0), eq23 = equalInPairs(a1, b1);
    // Each eq value holds a group's mask twice. The shuffle picks one of each, and joining the low
    // halves gives one 32-bit mask per destination pixel, in order.
    const __m128i equal = _mm_unpacklo_epi64(_mm_shuffle_epi32(eq01, _MM_SHUFFLE(3, 3, 2, 0)),
                                             _mm_shuffle_epi32(eq23, _MM_SHUFFLE(3, 3, 2, 0)));
    // Channel sums of each group in 16 bits: [group 0 | group 1], [2 | 3].
    const auto groupSums = [&](__m128i top, __m128i bottom) {
        // Widening to 16 bits leaves room for four bytes, at most 1020. Top and bottom are added
        // first, then the left and right pixel of each group.
        const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
        const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
        return _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
    };
    const __m128i sum01 = groupSums(a0, b0), sum23 = groupSums(a1, b1);
    const __m128i two = _mm_set1_epi16(2);
    const __m128i rounded = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(sum01, two), 2),
                                             _mm_srli_epi16(_mm_add_epi16(sum23, two), 2));
    // Runs of one alpha, such as fully opaque areas, end here and skip the division.
    if (_mm_movemask_epi8(equal) == 0xFFFF)
        return rounded;

    // Sums of channel x alpha of one group's four pixels in 32 bits.
    const auto weighted = [&](__m128i top, __m128i bottom, bool second) {
        __m128i acc = zero;
        for (const __m128i rowPixels : {top, bottom}) {
            const __m128i px = second ? _mm_unpackhi_epi8(rowPixels, zero) : _mm_unpacklo_epi8(rowPixels, zero);
            // Spreads the alpha word of each pixel over its four words. The alpha lane then holds
            // alpha squared, which divide throws away.
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
            const __m128i product = _mm_mullo_epi16(px, alpha);  // below 2^16
            // One product can reach 65025, so two no longer fit 16 bits; the products are widened
            // to 32 bits before they are added.
            acc = _mm_add_epi32(acc, _mm_unpacklo_epi16(product, zero));
            acc = _mm_add_epi32(acc, _mm_unpackhi_epi16(product, zero));
        }
        return acc;
    };
    const __m128i alphaLane = _mm_set_epi32(-1, 0, 0, 0);
    const auto divide = [&](__m128i acc, __m128i sums16, bool second) {
        const __m128i sums = second ? _mm_unpackhi_epi16(sums16, zero) : _mm_unpacklo_epi16(sums16, zero);
        const __m128i alphaSum = _mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 3, 3, 3));
        // A group with alpha sum 0 divides by 1 instead. Its quotient is not used, since equal
        // alphas take the rounded result. The 16-bit maximum is enough because the sums stay at or
        // below 1020.
        const __m128i divisor = _mm_max_epi16(alphaSum, _mm_set1_epi32(1));
        const __m128i q = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(acc), _mm_cvtepi32_ps(divisor)));
        // Takes the three colour lanes from the quotient and puts the floor of the mean alpha into
        // the fourth, as Avg does with sum >> 2.
        return _mm_or_si128(_mm_andnot_si128(alphaLane, q), _mm_and_si128(alphaLane, _mm_srli_epi32(alphaSum, 2)));
    };
    const __m128i w0 = divide(weighted(a0, b0, false), sum01, false);
    const __m128i w1 = divide(weighted(a0, b0, true), sum01, true);
    const __m128i w2 = divide(weighted(a1, b1, false), sum23, false);
    const __m128i w3 = divide(weighted(a1, b1, true), sum23, true);
    const __m128i mixed = _mm_packus_epi16(_mm_packs_epi32(w0, w1), _mm_packs_epi32(w2, w3));
    // Chooses per pixel: where the mask is set the rounded mean, elsewhere the weighted one.
    return _mm_or_si128(_mm_and_si128(equal, rounded), _mm_andnot_si128(equal, mixed));
}

#endif

// Applies a policy to formats with BPP whole bytes per pixel. next is the size of the destination,
// and the source is taken to be exactly twice that in the halved directions. A pitch of 0 stands
// for rows without padding.
template <typename Policy, uint32_t BPP>
class CShrinkLinear final : public CShrinkInterface {
public:
    using CShrinkInterface::CShrinkInterface;

    void ShrinkBoth(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        const uint32_t dp = destPitch ? destPitch : next->x * BPP, sp = sourcePitch ? sourcePitch : 2 * next->x * BPP;
        for (uint32_t y = 0; y < next->y; ++y) {
            // The row offset is computed in size_t, since row times pitch can pass 32 bits for
            // large levels.
            const uint8_t* s0 = source + static_cast<size_t>(2 * y) * sp;
            const uint8_t* s1 = s0 + sp;
            uint8_t* d = dest + static_cast<size_t>(y) * dp;
            uint32_t x = 0;
#if IMG_MIP_SSE2
            // The vector path stands in for this one policy, so the choice is made at compile time
            // and the other instances keep just the scalar loop.
            if constexpr (std::is_same_v<Policy, CDownsampleBgra32> && BPP == 4) {
                for (; x + 4 <= next->x; x += 4, s0 += 32, s1 += 32)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), ShrinkFourBgra32(s0, s1));
            }
#endif
            // Goes on where the vector loop stopped, with x, s0 and s1 already moved on. A row of
            // 6 pixels takes one vector step of 4 and two steps here.
            for (; x < next->x; ++x, s0 += 2 * BPP, s1 += 2 * BPP)
                StorePixel<BPP>(d + x * BPP, Policy::Avg4(LoadPixel<BPP>(s0), LoadPixel<BPP>(s0 + BPP),
                                                          LoadPixel<BPP>(s1), LoadPixel<BPP>(s1 + BPP)));
        }
    }
    // For levels that keep their height of 1: each destination row comes from one source row, by
    // pairs of neighbours.
    void ShrinkHorz(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        const uint32_t dp = destPitch ? destPitch : next->x * BPP, sp = sourcePitch ? sourcePitch : 2 * next->x * BPP;
        for (uint32_t y = 0; y < next->y; ++y) {
            const uint8_t* s = source + static_cast<size_t>(y) * sp;
            uint8_t* d = dest + static_cast<size_t>(y) * dp;
            for (uint32_t x = 0; x < next->x; ++x, s += 2 * BPP)
                StorePixel<BPP>(d + x * BPP, Policy::Avg2(LoadPixel<BPP>(s), LoadPixel<BPP>(s + BPP)));
        }
    }
    void ShrinkVert(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        // The width stays the same here, so a tight source row is as long as a destination row,
        // not twice as long as in the other two methods.
        const uint32_t dp = destPitch ? destPitch : next->x * BPP, sp = sourcePitch ? sourcePitch : next->x * BPP;
        for (uint32_t y = 0; y < next->y; ++y) {
            const uint8_t* s0 = source + static_cast<size_t>(2 * y) * sp;
            const uint8_t* s1 = s0 + sp;
            uint8_t* d = dest + static_cast<size_t>(y) * dp;
            for (uint32_t x = 0; x < next->x; ++x)
                StorePixel<BPP>(d + x * BPP, Policy::Avg2(LoadPixel<BPP>(s0 + x * BPP), LoadPixel<BPP>(s1 + x * BPP)));
        }
    }
};

// Averages one float per pixel with no rounding or clamping, so negative values and values above 1
// survive, and a NaN among the sources makes the result NaN.
class CShrinkR32F final : public CShrinkInterface {
public:
    using CShrinkInterface::CShrinkInterface;

    static float Load(const uint8_t* p) {
        float v;
        memcpy(&v, p, 4);
        return v;
    }
    static void Store(uint8_t* p, float v) { memcpy(p, &v, 4); }

    void ShrinkBoth(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        const uint32_t dp = destPitch ? destPitch : next->x * 4, sp = sourcePitch ? sourcePitch : 2 * next->x * 4;
        for (uint32_t y = 0; y < next->y; ++y) {
            const uint8_t* s0 = source + static_cast<size_t>(2 * y) * sp;
            const uint8_t* s1 = s0 + sp;
            // Source pixels 2x and 2x + 1 lie at bytes 8x and 8x + 4 of each row.
            for (uint32_t x = 0; x < next->x; ++x)
                Store(dest + static_cast<size_t>(y) * dp + x * 4,
                      (Load(s0 + 8 * x) + Load(s0 + 8 * x + 4) + Load(s1 + 8 * x) + Load(s1 + 8 * x + 4)) * 0.25f);
        }
    }
    void ShrinkHorz(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        const uint32_t dp = destPitch ? destPitch : next->x * 4, sp = sourcePitch ? sourcePitch : 2 * next->x * 4;
        for (uint32_t y = 0; y < next->y; ++y) {
            const uint8_t* s = source + static_cast<size_t>(y) * sp;
            for (uint32_t x = 0; x < next->x; ++x)
                Store(dest + static_cast<size_t>(y) * dp + x * 4, (Load(s + 8 * x) + Load(s + 8 * x + 4)) * 0.5f);
        }
    }
    void ShrinkVert(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        const uint32_t dp = destPitch ? destPitch : next->x * 4, sp = sourcePitch ? sourcePitch : next->x * 4;
        for (uint32_t y = 0; y < next->y; ++y) {
            const uint8_t* s0 = source + static_cast<size_t>(2 * y) * sp;
            for (uint32_t x = 0; x < next->x; ++x)
                Store(dest + static_cast<size_t>(y) * dp + x * 4, (Load(s0 + 4 * x) + Load(s0 + sp + 4 * x)) * 0.5f);
        }
    }
};

//============================================================================
// Block downsamplers
//============================================================================

enum EDxtKind : uint32_t { KIND_DXT1, KIND_DXT23, KIND_DXT45, KIND_DXTA, KIND_3DC };

// Describes one block format: how to unpack a block to 16 pixels of 32 bits and how to pack them
// again. The kind steers decoding, the two flags steer encoding, which lets DXT2 and DXT3 share a
// kind and still be written differently.
struct DxtCodec {
    uint32_t kind;
    uint32_t blockBytes;
    uint32_t alphaEnc;  // for encoding
    uint32_t colorEnc;

    // Raw decode: colour as stored, alpha from the alpha half.
    void Decode(uint32_t* px, const uint8_t* block) const {
        switch (kind) {
        case KIND_DXT1: ImgDxtDecodeBlock(px, block, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT); break;
        case KIND_DXT23: ImgDxtDecodeBlock(px, block, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT); break;
        case KIND_DXT45: ImgDxtDecodeBlock(px, block, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT); break;
        case KIND_DXTA: ImgDxtDecodeBlock(px, block, DXT_ALPHA_INTERP, DXT_COLOR_NONE); break;
        default: {
            // A 3DC block is two alpha-style halves of 8 bytes. Each decodes into the top byte of
            // its pixels; the first is moved to bits 16 to 23 and the second to bits 8 to 15,
            // leaving the top byte 0.
            uint32_t second[16];
            ImgDxtDecodeBlock(px, block, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
            ImgDxtDecodeBlock(second, block + 8, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
            for (uint32_t i = 0; i < 16; ++i)
                px[i] = (px[i] >> 24) << 16 | (second[i] >> 24) << 8;
            break;
        }
        }
    }
    // Packs 16 pixels into a block. For 3DC the pixels in px are shifted in place, so the caller
    // must not need them afterwards.
    void Encode(uint8_t* block, uint32_t* px) const {
        uint32_t words[4], count = 0;
        if (kind == KIND_3DC) {
            // The encoder is asked for the alpha half alone, which sits in the top byte. The first
            // shift brings up bits 16 to 23, the second, after the first half is encoded, what
            // began in bits 8 to 15. The order undoes the packing in Decode.
            for (uint32_t i = 0; i < 16; ++i)
                px[i] <<= 8;
            ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
            ASSERTMSG(count == 2, "xResultCount == 2");
            for (uint32_t i = 0; i < 16; ++i)
                px[i] <<= 8;
            ImgDxtEncodeBlock(words + 2, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
            ASSERTMSG(count == 2, "yResultCount == 2");
            count = 4;
        } else {
            ImgDxtEncodeBlock(words, &count, px, alphaEnc, colorEnc);
        }
        // The words are written low byte first whatever the machine's byte order, and byte by
        // byte, so the block needs no alignment.
        for (uint32_t i = 0; i < count; ++i)
            ImgStoreU32(block + 4 * i, words[i]);
    }
};

// Rounds up to whole blocks and gives at least one: 5 pixels take 2 blocks, and both 1 and 0 take
// 1.
inline uint32_t BlocksOf(uint32_t pixels) {
    const uint32_t blocks = (pixels + 3) / 4;
    return blocks ? blocks : 1;
}

// Destination block rows [firstRow, firstRow + rows) of a level of nw x nh
// from a source of twice the size in each halved direction. The source row
// pointer is that of the destination's block row firstRow.
template <typename Policy>
void ShrinkDxtRows(const DxtCodec& codec, uint8_t* dest, uint32_t dp, const uint8_t* source, uint32_t sp,
                   uint32_t nw, uint32_t nh, uint32_t firstRow, uint32_t rows, bool horz, bool vert) {
    const uint32_t bb = codec.blockBytes, blocksX = BlocksOf(nw);
    uint32_t in[16], out[16];
    for (uint32_t row = firstRow; row < firstRow + rows; ++row) {
        // Both row pointers already start at firstRow, so offsets count from there, while y below
        // counts from the top of the level for the edge test. Two source block rows are used per
        // destination row when the height halves.
        const uint8_t* srcRow = source + static_cast<size_t>(row - firstRow) * (vert ? 2 : 1) * sp;
        uint8_t* destRow = dest + static_cast<size_t>(row - firstRow) * dp;
        const uint32_t y = 4 * row;
        for (uint32_t bxDest = 0; bxDest < blocksX; ++bxDest) {
            const uint32_t x = 4 * bxDest;
            // Up to four source blocks feed one destination block: with both directions halved,
            // each fills one 2 x 2 quarter of out.
            for (uint32_t by = 0; by < (vert ? 2u : 1u); ++by) {
                for (uint32_t bx = 0; bx < (horz ? 2u : 1u); ++bx) {
                    const bool first = !bx && !by;
                    // A source block beyond the level's edge is not read, since a narrow level
                    // does not have it. A destination 2 wide comes from a source 4 wide, which is
                    // a single block: for bx = 1 the test 0 + 2 < 2 fails, in keeps the block
                    // decoded before, and its averages fill the padding columns. The first block
                    // is inside the level by the way blocksX and rows are counted.
                    if (first || ((!horz || x + 2 * bx < nw) && (!vert || y + 2 * by < nh)))
                        codec.Decode(in, srcRow + static_cast<size_t>(by) * sp +
                                             static_cast<size_t>((horz ? 2 : 1) * bxDest + bx) * bb);
                    if (horz && vert) {
                        // Source row 2j and the row below it, 4 entries on, give output row 2 * by
                        // + j. For bx = 1, by = 0, j = 1, i = 1, pixels 10, 11, 14 and 15 become
                        // output pixel 7.
                        for (uint32_t j = 0; j < 2; ++j)
                            for (uint32_t i = 0; i < 2; ++i)
                                out[(2 * by + j) * 4 + 2 * bx + i] =
                                    Policy::Avg4(in[8 * j + 2 * i], in[8 * j + 2 * i + 1], in[8 * j + 4 + 2 * i],
                                                 in[8 * j + 4 + 2 * i + 1]);
                    } else if (horz) {
                        // The height stays, so each source block gives two columns of four rows
                        // and by has a single turn.
                        for (uint32_t j = 0; j < 4; ++j)
                            for (uint32_t i = 0; i < 2; ++i)
                                out[4 * j + 2 * bx + i] = Policy::Avg2(in[4 * j + 2 * i], in[4 * j + 2 * i + 1]);
                    } else {
                        // The width stays, so each source block gives two full rows, and bx has a
                        // single turn.
                        for (uint32_t j = 0; j < 2; ++j)
                            for (uint32_t i = 0; i < 4; ++i)
                                out[(2 * by + j) * 4 + i] = Policy::Avg2(in[8 * j + i], in[8 * j + 4 + i]);
                    }
                }
            }
            // All 16 entries of out are written again for the next block, so Encode is free to
            // change them.
            codec.Encode(destRow + static_cast<size_t>(bxDest) * bb, out);
        }
    }
}

// Joins a codec for the block layout with a policy for the averaging; the three public methods
// differ just in the directions they pass on.
template <typename Policy>
class CShrinkDxt final : public CShrinkInterface {
public:
    CShrinkDxt(uint32_t format, DxtCodec codec) : CShrinkInterface(format), m_codec(codec) {}

    void ShrinkBoth(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        Shrink(dest, destPitch, next, source, sourcePitch, true, true);
    }
    void ShrinkHorz(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        Shrink(dest, destPitch, next, source, sourcePitch, true, false);
    }
    void ShrinkVert(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source,
                    uint32_t sourcePitch) const override {
        Shrink(dest, destPitch, next, source, sourcePitch, false, true);
    }

private:
    void Shrink(uint8_t* dest, uint32_t destPitch, const Coord2u* next, const uint8_t* source, uint32_t sourcePitch,
                bool horz, bool vert) const {
        // Tight pitches count whole blocks of each level's own width.
        const uint32_t dp = destPitch ? destPitch : BlocksOf(next->x) * m_codec.blockBytes;
        // A source 4 pixels wide has one block per row. Doubling the block count of its 2-pixel
        // destination would give two and skip every other row.
        const uint32_t sp = sourcePitch ? sourcePitch : BlocksOf(horz ? 2 * next->x : next->x) * m_codec.blockBytes;
        // Does the whole level in one call from block row 0, with the routine that the split jobs
        // call for their share.
        ShrinkDxtRows<Policy>(m_codec, dest, dp, source, sp, next->x, next->y, 0, BlocksOf(next->y), horz, vert);
    }
    DxtCodec m_codec;
};

//============================================================================
// Registration
//============================================================================

constexpr DxtCodec CODEC_DXT1 = {KIND_DXT1, 8, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT};
// Decoding does not tell DXT2 from DXT3, nor DXT4 from DXT5; the colour flag for encoding is what
// separates each pair.
constexpr DxtCodec CODEC_DXT2 = {KIND_DXT23, 16, DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULT};
constexpr DxtCodec CODEC_DXT3 = {KIND_DXT23, 16, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT};
constexpr DxtCodec CODEC_DXT4 = {KIND_DXT45, 16, DXT_ALPHA_INTERP, DXT_COLOR_PREMULT};
constexpr DxtCodec CODEC_DXT5 = {KIND_DXT45, 16, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT};
constexpr DxtCodec CODEC_DXTA = {KIND_DXTA, 8, DXT_ALPHA_INTERP, DXT_COLOR_NONE};
constexpr DxtCodec CODEC_3DC = {KIND_3DC, 16, DXT_ALPHA_INTERP, DXT_COLOR_NONE};

CShrinkLinear<CDownsampleBgra32, 4> s_shrinkArgb8888(GR_FORMAT_ARGB_8888);
CShrinkLinear<CDownsampleBgra32, 4> s_shrinkXrgb8888(GR_FORMAT_XRGB_8888);
CShrinkLinear<CDownsampleBgra<4, 4, 4, 4>, 2> s_shrinkArgb4444(GR_FORMAT_ARGB_4444);
CShrinkLinear<CDownsampleBgr1ba<5, 5, 5, 1>, 2> s_shrinkArgb1555(GR_FORMAT_ARGB_1555);
CShrinkLinear<CDownsampleBgr<8, 8, 8>, 3> s_shrinkRgb888(GR_FORMAT_RGB_888);
CShrinkLinear<CDownsampleBgr<5, 6, 5>, 2> s_shrinkRgb565(GR_FORMAT_RGB_565);
CShrinkLinear<CDownsampleBgr<5, 5, 5>, 2> s_shrinkRgb555(GR_FORMAT_RGB_555);
// Two empty fields leave one 8-bit value at bit 0 and the alpha at bit 8, so the value is weighted
// by alpha like a colour.
CShrinkLinear<CDownsampleBgra<0, 0, 8, 8>, 2> s_shrinkAl88(GR_FORMAT_AL_88);
CShrinkLinear<CDownsampleBgra<0, 0, 8, 8>, 2> s_shrinkVu88(GR_FORMAT_VU_88);
CShrinkLinear<CDownsampleBgra<0, 0, 4, 4>, 1> s_shrinkAl44(GR_FORMAT_AL_44);
CShrinkLinear<CDownsampleMono<0, 8>, 1> s_shrinkAl8(GR_FORMAT_AL_8);
CShrinkLinear<CDownsampleMono<0, 8>, 1> s_shrinkL8(GR_FORMAT_L_8);
CShrinkLinear<CDownsampleMono<0, 8>, 1> s_shrinkA8(GR_FORMAT_A_8);
// The policy works on decoded pixels, where alpha fills 8 bits, although the block itself stores
// one-bit alpha.
CShrinkDxt<CDownsampleBgr1ba<8, 8, 8, 8>> s_shrinkDxt1(GR_FORMAT_DXT1, CODEC_DXT1);
CShrinkDxt<CDownsamplePremult> s_shrinkDxt2(GR_FORMAT_DXT2, CODEC_DXT2);
CShrinkDxt<CDownsampleBgra32> s_shrinkDxt3(GR_FORMAT_DXT3, CODEC_DXT3);
CShrinkDxt<CDownsamplePremult> s_shrinkDxt4(GR_FORMAT_DXT4, CODEC_DXT4);
CShrinkDxt<CDownsampleBgra32> s_shrinkDxt5(GR_FORMAT_DXT5, CODEC_DXT5);
CShrinkDxt<CDownsampleMono<24, 8>> s_shrinkDxta(GR_FORMAT_DXTA, CODEC_DXTA);
// These two share the block layout of DXT5 but average all four bytes alike, without weighting by
// the top one.
CShrinkDxt<CDownsampleBgrl32> s_shrinkDxtl(GR_FORMAT_DXTL, CODEC_DXT5);
CShrinkDxt<CDownsampleBgrl32> s_shrinkDxtn(GR_FORMAT_DXTN, CODEC_DXT5);
// Decoded 3DC pixels have a top byte of 0 throughout, so the alphas are equal and both channels
// are plainly rounded.
CShrinkDxt<CDownsampleBgra32> s_shrink3dc(GR_FORMAT_3DC, CODEC_3DC);
CShrinkR32F s_shrinkR32f(GR_FORMAT_R_32F);

// In the order of the shrinker table.
CShrinkInterface* const s_shrinkers[] = {
    &s_shrinkArgb8888, &s_shrinkXrgb8888, &s_shrinkArgb4444, &s_shrinkArgb1555, &s_shrinkRgb888,
    &s_shrinkRgb565,   &s_shrinkRgb555,   &s_shrinkAl88,     &s_shrinkVu88,     &s_shrinkAl44,
    &s_shrinkAl8,      &s_shrinkL8,       &s_shrinkA8,       &s_shrinkDxt1,     &s_shrinkDxt2,
    &s_shrinkDxt3,     &s_shrinkDxt4,     &s_shrinkDxt5,     &s_shrinkDxta,     &s_shrinkDxtl,
    &s_shrinkDxtn,     &s_shrink3dc,      &s_shrinkR32f,
};
// A new shrinker has to be added to the list as well as defined, and this count changed with it;
// one left out of the list would not be registered.
static_assert(arrsize(s_shrinkers) == 23);

void ImgShrinkExit() {
    s_shrinkConverters.Destroy();
}

// Fills the table and hands back the function that empties it again.
StartupExitFn ImgShrinkStartup() {
    ImgShrinkRegisterAll();
    return ImgShrinkExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR_CONVERTERS, "Engine.ImgShrinkers", ImgShrinkStartup);

//============================================================================
// Jobs
//============================================================================

struct MipJobData {
    // Points at the caller's level pointers, which are not copied, so the image block must stay
    // alive and in place until the job is done.
    ImgBits bits;
    volatile int32_t* finished;
    uint32_t width, height, format;
    // A copy, so the caller's pitch array may go away once the job is queued.
    uint32_t pitches[MAX_MIP_LEVEL_COUNT];
    uint32_t hasPitches;
    uint32_t levelsProvided, levelsRequested;
};
// The struct lives in the job's own storage, so a larger one would run over the end of it.
static_assert(sizeof(MipJobData) <= sizeof(JmJob::data));

// One share of up to four block rows of a level. Addresses and pitches are worked out beforehand,
// so jobs of the same level need nothing from each other and write separate rows.
struct DxtMipJobData {
    const uint8_t* source;
    uint8_t* dest;
    volatile int32_t* finished;
    DxtCodec codec;
    // Counted from the top of the level. source and dest already point at this row; the number
    // serves the test against the level's height.
    uint32_t firstRow;
    uint32_t sourcePitch;  // bytes per source block row
    uint32_t destPitch;
    uint32_t rows;
    uint32_t width, height;  // the destination level
    bool horz, vert;         // the directions that halve
};
static_assert(sizeof(DxtMipJobData) <= sizeof(JmJob::data));

// Views the job's raw storage as T without constructing or destroying anything, so T has to stay a
// plain struct of data.
template <typename T>
T* JobData(JmJob* job) {
    return reinterpret_cast<T*>(job->data);
}

// Makes all the wanted levels in one job, in order, since each one is read to make the next.
void ImgMipJobProc(JmJob* job) {
    const MipJobData* d = JobData<MipJobData>(job);
    ImgMipShrinkLevels(d->format, d->levelsRequested, d->width, d->height, d->bits, d->hasPitches ? d->pitches : nullptr,
                       d->levelsProvided);
    // Written after the last level, so a thread that reads 1 here can rely on finished pixels. The
    // split jobs count up instead; in both cases the value ends at the number of jobs.
    if (d->finished)
        __atomic_store_n(d->finished, 1, __ATOMIC_SEQ_CST);
}

void ImgDxtMipJobProc(JmJob* job) {
    const DxtMipJobData* d = JobData<DxtMipJobData>(job);
    ShrinkDxtRows<CDownsampleBgra32>(d->codec, d->dest, d->destPitch, d->source, d->sourcePitch, d->width, d->height,
                                     d->firstRow, d->rows, d->horz, d->vert);
    // Several jobs share this counter, so it is raised atomically, and after the rows are written.
    if (d->finished)
        AtomicIncrement(d->finished);
}

// ImgMipGenerate and ImgMipJobCount both ask this, which keeps the announced number of jobs equal
// to the number made.
bool IsDxtSplitFormat(uint32_t format) {
    return format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXT5 || format == GR_FORMAT_DXTL ||
           format == GR_FORMAT_DXTN;
}

// Clears the links and the queued mark, so no stale value from an earlier use of the job is left
// when a group takes it.
JmJob* NewJob(JmJobProc proc) {
    JmJob* job = JmJobAlloc();
    JmJobSetProc(job, proc);
    job->group = nullptr;
    job->next = nullptr;
    job->queued = 0;
    return job;
}

// Queues the jobs of one DXT level; returns the position after them. A
// level only halves in the directions the level loop halves it, so a level
// one pixel wide or high never averages in the padding of its blocks.
JmJob** ImgDxtMipPush(ImgBits bits, uint32_t format, Coord2u dims, uint32_t level, const uint32_t* pitches,
                      JmGroup* group, JmJob** jobs, volatile int32_t* finished) {
    // Reads level - 1, so level must be at least 1; ImgMipGenerate makes sure of that by refusing
    // levelsProvided 0.
    const Coord2u prev = ImgLevelDims(dims, level - 1);
    const Coord2u next = ImgLevelDims(dims, level);
    const DxtCodec codec = format == GR_FORMAT_DXT1 ? CODEC_DXT1 : CODEC_DXT5;
    // An entry of 0 in the pitch array means tight rows, just as a missing array does.
    const uint32_t destPitch = pitches && pitches[level] ? pitches[level] : BlocksOf(next.x) * codec.blockBytes;
    // Tight source rows are as wide as the source level's own blocks.
    const uint32_t sourcePitch =
        pitches && pitches[level - 1] ? pitches[level - 1] : BlocksOf(prev.x) * codec.blockBytes;
    const bool horz = next.x < prev.x, vert = next.y < prev.y;
    // A last block row that is only partly covered is still written.
    const uint32_t blockRows = BlocksOf(next.y);
    // Four block rows go to a job: 10 rows make jobs of 4, 4 and 2. ImgDxtMipJobCounts must divide
    // in the same way, as the job array is sized by it.
    for (uint32_t first = 0; first < blockRows; first += 4) {
        JmJob* job = NewJob(ImgDxtMipJobProc);
        DxtMipJobData* d = JobData<DxtMipJobData>(job);
        // When the height halves, destination block row first begins at source block row 2 *
        // first; otherwise the rows match one to one.
        d->source = bits[level - 1] + static_cast<size_t>(first) * (vert ? 2 : 1) * sourcePitch;
        d->dest = bits[level] + static_cast<size_t>(first) * destPitch;
        d->finished = finished;
        d->codec = codec;
        d->firstRow = first;
        d->sourcePitch = sourcePitch;
        d->destPitch = destPitch;
        d->rows = blockRows - first < 4 ? blockRows - first : 4;
        d->width = next.x;
        d->height = next.y;
        d->horz = horz;
        d->vert = vert;
        // The job's data is complete before the group receives it, so it does not matter how soon
        // the group starts it.
        JmGroupAddJob(group, job);
        *jobs++ = job;
    }
    return jobs;
}

// Halving rounds down, so from a width of 5 the fifth column would drop out of the average. A size
// of 1 is fine because it stays 1.
void CheckEven(Coord2u prev) {
    ASSERTMSG(prev.x == 1 || !(prev.x & 1), "(prevDims.x == 1) || !(prevDims.x & 1)");
    ASSERTMSG(prev.y == 1 || !(prev.y & 1), "(prevDims.y == 1) || !(prevDims.y & 1)");
}

// The common way for both public generate functions. With a group, the jobs are left to the caller
// and may still be running on return; without one, the work and its cleanup are finished here.
void ImgMipGenerate(ImgBits bits, uint32_t format, Coord2u dims, const uint32_t* pitches, uint32_t levelsProvided,
                    uint32_t levelsRequested, JmGroup* group, JmJob** jobsOut, uint32_t* jobCountOut,
                    volatile int32_t* finished) {
    // A palette index is not a colour, and the mean of two indices names an unrelated entry.
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    ASSERTMSG(levelsProvided, "levelsProvided");
    ASSERTMSG(levelsProvided <= levelsRequested, "levelsProvided <= levelsRequested");
    ASSERTMSG(levelsRequested <= MAX_MIP_LEVEL_COUNT, "levelsRequested <= MAX_MIP_LEVEL_COUNT");
    // Repeats the conditions for the case that an assertion lets execution go on: levelsProvided 0
    // would read before the first level, and too many levels would overrun MipJobData::pitches.
    if (!levelsProvided || levelsProvided > levelsRequested || levelsRequested > MAX_MIP_LEVEL_COUNT)
        return;
    // The smallest level that exists is the first to be read, so its size decides whether
    // splitting is worth it. The product is taken in 64 bits so that it cannot wrap.
    const Coord2u last = ImgLevelDims(dims, levelsProvided - 1);
    if (IsDxtSplitFormat(format) && static_cast<uint64_t>(last.x) * last.y >= IMG_MIP_DXT_JOB_PIXELS) {
        const uint32_t total = ImgDxtMipJobCounts(levelsProvided, levelsRequested, dims.x, dims.y, nullptr);
        JmGroup* own = group ? nullptr : JmGroupCreate();
        JmGroup* target = group ? group : own;
        JmJob* local[64];
        // With a group the caller's array is filled and must have room for total jobs, which
        // ImgMipJobCount tells. Otherwise 64 entries on the stack are used when they are enough,
        // and the heap when not.
        JmJob** jobs = group ? jobsOut : (total <= 64 ? local : static_cast<JmJob**>(MEM_ALLOC(
                                                                    MEM_ARENA_DEFAULT, total * sizeof(JmJob*),
                                                                    IMG_MEM_CATEGORY)));
        JmJob** cursor = jobs;
        for (uint32_t level = levelsProvided; level < levelsRequested; ++level) {
            CheckEven(ImgLevelDims(dims, level - 1));
            cursor = ImgDxtMipPush(bits, format, dims, level, pitches, target, cursor, finished);
            // The stage separates this level's jobs from those that read the level. The last level
            // has no reader, so none is added after it.
            if (level + 1 < levelsRequested)
                JmGroupAddStage(target);
        }
        // Checks that counting and queueing agreed; the array has room for exactly total jobs.
        ASSERTMSG(cursor == jobs + total, "currJobs == (jobs + totalJobs)");
        // The jobs were handed to this group, so they are freed after the group is gone, and the
        // array that lists them last. Jobs in a caller's group are not freed here but reported
        // through jobCountOut.
        if (own) {
            JmGroupDestroy(own);
            for (JmJob** job = jobs; job < cursor; ++job)
                JmJobFree(*job);
            if (jobs != local)
                MemFree(jobs);
        } else {
            *jobCountOut = static_cast<uint32_t>(cursor - jobs);
        }
        return;
    }
    if (!group) {
        ImgMipShrinkLevels(format, levelsRequested, dims.x, dims.y, bits, pitches, levelsProvided);
        return;
    }
    JmJob* job = NewJob(ImgMipJobProc);
    MipJobData* d = JobData<MipJobData>(job);
    d->bits = bits;
    d->finished = finished;
    d->width = dims.x;
    d->height = dims.y;
    d->format = format;
    d->hasPitches = pitches != nullptr;
    // Entries from levelsRequested on are set to 0 and not read from the caller, whose array may
    // end there.
    for (uint32_t i = 0; i < MAX_MIP_LEVEL_COUNT; ++i)
        d->pitches[i] = pitches && i < levelsRequested ? pitches[i] : 0;
    d->levelsProvided = levelsProvided;
    d->levelsRequested = levelsRequested;
    JmGroupAddJob(group, job);
    jobsOut[0] = job;
    *jobCountOut = 1;
}

}  // namespace

const CShrinkInterface* ImgShrinkFind(uint32_t format) {
    return s_shrinkConverters.Find(format);
}

// Calling this again is harmless: a table that already has entries is left alone, so no format is
// added twice.
void ImgShrinkRegisterAll() {
    if (s_shrinkConverters.Count())
        return;
    s_shrinkConverters.Init();
    for (CShrinkInterface* shrinker : s_shrinkers)
        s_shrinkConverters.Add(shrinker);
}

// Tells beforehand whether a chain can be made without tripping CheckEven. For 96 x 96 and 8
// levels the sizes 96, 48, 24, 12 and 6 pass, then 3 is odd and the answer is false.
// levelsProvided 0 is treated as 1.
bool ImgMipCanShrink(Coord2u dims, uint32_t levelsProvided, uint32_t levelsRequested) {
    for (uint32_t level = levelsProvided ? levelsProvided : 1; level < levelsRequested; ++level) {
        const Coord2u prev = ImgLevelDims(dims, level - 1);
        // A 1 x 1 level has nothing to halve: the chain of a size that is
        // not a power of two can count one level more than it can make.
        if ((prev.x != 1 && (prev.x & 1)) || (prev.y != 1 && (prev.y & 1)) || (prev.x == 1 && prev.y == 1))
            return false;
    }
    return true;
}

// Makes the levels from levelsProvided up to but not including levelsRequested on the calling
// thread. levelsProvided must be at least 1, because every step reads level - 1, and the level
// pointers must already lead to memory for the new levels.
void ImgMipShrinkLevels(uint32_t format, uint32_t levelsRequested, uint32_t width, uint32_t height, ImgBits bits,
                        const uint32_t* pitches, uint32_t levelsProvided) {
    const CShrinkInterface* shrink = ImgShrinkFind(format);
    ASSERTMSG(shrink, "shrink");
    if (!shrink)
        return;
    const Coord2u dims(width, height);
    for (uint32_t level = levelsProvided; level < levelsRequested; ++level) {
        const Coord2u prev = ImgLevelDims(dims, level - 1);
        CheckEven(prev);
        const Coord2u next = ImgLevelDims(dims, level);
        // The shrinkers take 0 as tight rows, so a missing array and a 0 entry come to the same.
        const uint32_t dp = pitches ? pitches[level] : 0, sp = pitches ? pitches[level - 1] : 0;
        // A direction that has reached 1 stays there and is not averaged again: 8 x 2 halves both
        // ways to 4 x 1, then goes on to 2 x 1 horizontally.
        if (next.x < prev.x && next.y < prev.y) {
            shrink->ShrinkBoth(bits[level], dp, &next, bits[level - 1], sp);
        } else if (next.x < prev.x) {
            shrink->ShrinkHorz(bits[level], dp, &next, bits[level - 1], sp);
        } else {
            // Reached when the width is already 1. If the height is 1 too there is nothing to
            // halve, and the level is left unwritten.
            ASSERTMSG(prev.y > next.y, "prevDims.y > nextDims.y");
            if (prev.y > next.y)
                shrink->ShrinkVert(bits[level], dp, &next, bits[level - 1], sp);
        }
    }
}

// Counts the split jobs without making them. The width plays no part, since jobs are cut by rows:
// from a height of 1024, level 1 has 512 lines, 128 block rows and 32 jobs, and level 2 has 16.
// perLevel is indexed by level number, so it needs levelsRequested entries, and those below
// levelsProvided are not touched.
uint32_t ImgDxtMipJobCounts(uint32_t levelsProvided, uint32_t levelsRequested, uint32_t width, uint32_t height,
                            uint32_t* perLevel) {
    uint32_t total = 0;
    for (uint32_t level = levelsProvided; level < levelsRequested; ++level) {
        const uint32_t sh = ImgLevelDims(Coord2u(width, height), level - 1).y;
        // A source height of 1 gives 0 here, which BlocksOf turns into the one block row that is
        // still written.
        const uint32_t rows = BlocksOf(sh >> 1);
        const uint32_t jobs = (rows + 3) >> 2;
        if (perLevel)
            perLevel[level] = jobs;
        total += jobs;
    }
    return total;
}

// Uses the same test as ImgMipGenerate, so callers can size the job array before they ask for the
// jobs. Everything that is not split counts as one job.
uint32_t ImgMipJobCount(uint32_t format, uint32_t levelsProvided, uint32_t width, uint32_t height,
                        uint32_t levelsRequested) {
    const Coord2u last = ImgLevelDims(Coord2u(width, height), levelsProvided ? levelsProvided - 1 : 0);
    if (IsDxtSplitFormat(format) && static_cast<uint64_t>(last.x) * last.y >= IMG_MIP_DXT_JOB_PIXELS)
        return ImgDxtMipJobCounts(levelsProvided, levelsRequested, width, height, nullptr);
    return 1;
}

// Returns with the levels made: it passes no group, so ImgMipGenerate runs the chain itself or
// uses a group of its own.
void ImgMipGenerateLevels(ImgBits bits, uint32_t format, Coord2u dims, const uint32_t* pitches,
                          uint32_t levelsProvided, uint32_t levelsRequested) {
    ImgMipGenerate(bits, format, dims, pitches, levelsProvided, levelsRequested, nullptr, nullptr, nullptr, nullptr);
}

// Queues the work in the caller's group. The image must stay in place until the jobs are done, but
// the pitch array may go, since the jobs hold their own values. The caller frees the jobs it gets
// in jobsOut.
void ImgMipGenerateJobs(ImgBits bits, uint32_t format, Coord2u dims, const uint32_t* pitches,
                        uint32_t levelsProvided, uint32_t levelsRequested, JmGroup* group, JmJob** jobsOut,
                        uint32_t* jobCountOut, volatile int32_t* finishedCounter) {
    ASSERTMSG(group, "group");
    ASSERTMSG(jobsOut, "jobsOut");
    ASSERTMSG(jobCountOut, "jobCountOut");
    // Cleared before any job exists; clearing it later could wipe out the count of a job that had
    // already finished. The job count starts at 0 too, so it is right if the arguments are
    // refused.
    if (finishedCounter)
        *finishedCounter = 0;
    *jobCountOut = 0;
    ImgMipGenerate(bits, format, dims, pitches, levelsProvided, levelsRequested, group, jobsOut, jobCountOut,
                   finishedCounter);
}
