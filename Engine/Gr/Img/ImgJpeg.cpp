#include "Engine/Gr/Img/ImgJpeg.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Image/ImageCodec.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define IMG_JPEG_SSE2 1
#endif

namespace {

// Natural positions in zig-zag order; a corrupt run past the end lands on
// the last coefficient.
constexpr uint8_t ZIGZAG[64 + 15] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
};

constexpr uint32_t FAST_BITS = 10;
constexpr uint8_t FAST_NONE = 255;

enum : uint8_t {
    M_SOF0 = 0xC0,
    M_SOF1 = 0xC1,
    M_DHT = 0xC4,
    M_RST0 = 0xD0,
    M_RST7 = 0xD7,
    M_SOI = 0xD8,
    M_EOI = 0xD9,
    M_SOS = 0xDA,
    M_DQT = 0xDB,
    M_DRI = 0xDD,
    M_APP0 = 0xE0,
    M_APP15 = 0xEF,
    M_COM = 0xFE,
    M_NONE = 0xFF,
};

struct Huffman {
    uint8_t fast[1 << FAST_BITS];
    // AC codes whose magnitude bits follow within FAST_BITS: value << 8 |
    // run << 4 | bits used; 0 for the others.
    int16_t fastAc[1 << FAST_BITS];
    uint16_t code[256];
    uint8_t values[256];
    uint8_t size[257];
    uint32_t maxCode[18];
    int32_t delta[17];
    bool defined;
};

struct Component {
    uint32_t id, h, v, tq;
    uint32_t x, y;    // size in samples
    uint32_t w2, h2;  // sample buffer size
    uint8_t* raw;
    uint8_t* data;    // 16-byte aligned inside raw
    uint8_t* line;    // one upsampled row
    uint32_t dc;      // prediction (wraps on corrupt data)
    uint32_t hd, ha;
};

// The arithmetic of the transform wraps in 32 bits so that corrupt
// coefficients give garbage pixels, not undefined behaviour.
using IdctWord = uint32_t;
inline int32_t Sar(IdctWord value, int shift) {
    return static_cast<int32_t>(value) >> shift;
}
constexpr IdctWord K(int32_t constant) {
    return static_cast<IdctWord>(constant);
}
inline uint8_t Clamp255(int32_t value) {
    return static_cast<uint32_t>(value) > 255 ? (value < 0 ? 0 : 255) : static_cast<uint8_t>(value);
}

#define IMG_JPEG_IDCT_1D(s0, s1, s2, s3, s4, s5, s6, s7)                 \
    IdctWord t0, t1, t2, t3, p1, p2, p3, p4, p5, x0, x1, x2, x3;          \
    p2 = (s2);                                                            \
    p3 = (s6);                                                            \
    p1 = (p2 + p3) * K(2217);                                             \
    t2 = p1 + p3 * K(-7567);                                              \
    t3 = p1 + p2 * K(3135);                                               \
    p2 = (s0);                                                            \
    p3 = (s4);                                                            \
    t0 = (p2 + p3) << 12;                                                 \
    t1 = (p2 - p3) << 12;                                                 \
    x0 = t0 + t3;                                                         \
    x3 = t0 - t3;                                                         \
    x1 = t1 + t2;                                                         \
    x2 = t1 - t2;                                                         \
    t0 = (s7);                                                            \
    t1 = (s5);                                                            \
    t2 = (s3);                                                            \
    t3 = (s1);                                                            \
    p3 = t0 + t2;                                                         \
    p4 = t1 + t3;                                                         \
    p1 = t0 + t3;                                                         \
    p2 = t1 + t2;                                                         \
    p5 = (p3 + p4) * K(4816);                                             \
    t0 = t0 * K(1223);                                                    \
    t1 = t1 * K(8410);                                                    \
    t2 = t2 * K(12586);                                                   \
    t3 = t3 * K(6149);                                                    \
    p1 = p5 + p1 * K(-3685);                                              \
    p2 = p5 + p2 * K(-10497);                                             \
    p3 = p3 * K(-8034);                                                   \
    p4 = p4 * K(-1597);                                                   \
    t3 += p1 + p4;                                                        \
    t2 += p2 + p3;                                                        \
    t1 += p2 + p4;                                                        \
    t0 += p1 + p3;

}  // namespace

void ImgJpegIdctPlain(uint8_t* out, uint32_t stride, const int16_t* coeffs) {
    IdctWord temp[64];
    for (uint32_t i = 0; i < 8; ++i) {
        const int16_t* d = coeffs + i;
        IdctWord* v = temp + i;
        if (!(d[8] | d[16] | d[24] | d[32] | d[40] | d[48] | d[56])) {
            const IdctWord dc = static_cast<IdctWord>(d[0]) << 2;
            v[0] = v[8] = v[16] = v[24] = v[32] = v[40] = v[48] = v[56] = dc;
            continue;
        }
        IMG_JPEG_IDCT_1D(static_cast<IdctWord>(d[0]), static_cast<IdctWord>(d[8]), static_cast<IdctWord>(d[16]),
                         static_cast<IdctWord>(d[24]), static_cast<IdctWord>(d[32]), static_cast<IdctWord>(d[40]),
                         static_cast<IdctWord>(d[48]), static_cast<IdctWord>(d[56]))
        x0 += 512;
        x1 += 512;
        x2 += 512;
        x3 += 512;
        v[0] = static_cast<IdctWord>(Sar(x0 + t3, 10));
        v[56] = static_cast<IdctWord>(Sar(x0 - t3, 10));
        v[8] = static_cast<IdctWord>(Sar(x1 + t2, 10));
        v[48] = static_cast<IdctWord>(Sar(x1 - t2, 10));
        v[16] = static_cast<IdctWord>(Sar(x2 + t1, 10));
        v[40] = static_cast<IdctWord>(Sar(x2 - t1, 10));
        v[24] = static_cast<IdctWord>(Sar(x3 + t0, 10));
        v[32] = static_cast<IdctWord>(Sar(x3 - t0, 10));
    }
    const IdctWord* v = temp;
    for (uint32_t i = 0; i < 8; ++i, v += 8, out += stride) {
        IMG_JPEG_IDCT_1D(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7])
        x0 += 65536;
        x1 += 65536;
        x2 += 65536;
        x3 += 65536;
        out[0] = Clamp255(Sar(x0 + t3, 17) + 128);
        out[7] = Clamp255(Sar(x0 - t3, 17) + 128);
        out[1] = Clamp255(Sar(x1 + t2, 17) + 128);
        out[6] = Clamp255(Sar(x1 - t2, 17) + 128);
        out[2] = Clamp255(Sar(x2 + t1, 17) + 128);
        out[5] = Clamp255(Sar(x2 - t1, 17) + 128);
        out[3] = Clamp255(Sar(x3 + t0, 17) + 128);
        out[4] = Clamp255(Sar(x3 - t0, 17) + 128);
    }
}

namespace {

#if IMG_JPEG_SSE2

// The same transform eight lanes at a time: the products of each rotation
// are pairs of 16-bit lanes multiplied and added (the plain form's sums,
// regrouped by coefficient), the first pass is kept in 16 bits.
inline __m128i Pair(int16_t a, int16_t b) {
    const uint32_t pair = static_cast<uint16_t>(a) | static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16;
    return _mm_set1_epi32(static_cast<int32_t>(pair));
}

inline void Transpose8(__m128i r[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

// One pass over r[k] = input k of eight lanes; results rounded by bias,
// shifted and saturated to 16 bits.
template <int SHIFT>
inline void IdctPass(__m128i r[8], __m128i bias) {
    const __m128i e26Lo = _mm_unpacklo_epi16(r[2], r[6]), e26Hi = _mm_unpackhi_epi16(r[2], r[6]);
    const __m128i e04Lo = _mm_unpacklo_epi16(r[0], r[4]), e04Hi = _mm_unpackhi_epi16(r[0], r[4]);
    const __m128i o13Lo = _mm_unpacklo_epi16(r[1], r[3]), o13Hi = _mm_unpackhi_epi16(r[1], r[3]);
    const __m128i o57Lo = _mm_unpacklo_epi16(r[5], r[7]), o57Hi = _mm_unpackhi_epi16(r[5], r[7]);
    const __m128i cT2 = Pair(2217, 2217 - 7567), cT3 = Pair(2217 + 3135, 2217);
    const __m128i cSum = Pair(4096, 4096), cDiff = Pair(4096, -4096);
    const __m128i c0a = Pair(1131, -3218), c0b = Pair(4816, -5680);
    const __m128i c1a = Pair(3219, -5681), c1b = Pair(1132, 4816);
    const __m128i c2a = Pair(4816, -1129), c2b = Pair(-5681, -3218);
    const __m128i c3a = Pair(5683, 4816), c3b = Pair(3219, 1131);
    __m128i out[2][8];
    for (int half = 0; half < 2; ++half) {
        const __m128i e26 = half ? e26Hi : e26Lo, e04 = half ? e04Hi : e04Lo;
        const __m128i o13 = half ? o13Hi : o13Lo, o57 = half ? o57Hi : o57Lo;
        const __m128i t2 = _mm_madd_epi16(e26, cT2), t3 = _mm_madd_epi16(e26, cT3);
        const __m128i t0 = _mm_add_epi32(_mm_madd_epi16(e04, cSum), bias);
        const __m128i t1 = _mm_add_epi32(_mm_madd_epi16(e04, cDiff), bias);
        const __m128i x0 = _mm_add_epi32(t0, t3), x3 = _mm_sub_epi32(t0, t3);
        const __m128i x1 = _mm_add_epi32(t1, t2), x2 = _mm_sub_epi32(t1, t2);
        const __m128i y0 = _mm_add_epi32(_mm_madd_epi16(o13, c0a), _mm_madd_epi16(o57, c0b));
        const __m128i y1 = _mm_add_epi32(_mm_madd_epi16(o13, c1a), _mm_madd_epi16(o57, c1b));
        const __m128i y2 = _mm_add_epi32(_mm_madd_epi16(o13, c2a), _mm_madd_epi16(o57, c2b));
        const __m128i y3 = _mm_add_epi32(_mm_madd_epi16(o13, c3a), _mm_madd_epi16(o57, c3b));
        __m128i* o = out[half];
        o[0] = _mm_srai_epi32(_mm_add_epi32(x0, y3), SHIFT);
        o[7] = _mm_srai_epi32(_mm_sub_epi32(x0, y3), SHIFT);
        o[1] = _mm_srai_epi32(_mm_add_epi32(x1, y2), SHIFT);
        o[6] = _mm_srai_epi32(_mm_sub_epi32(x1, y2), SHIFT);
        o[2] = _mm_srai_epi32(_mm_add_epi32(x2, y1), SHIFT);
        o[5] = _mm_srai_epi32(_mm_sub_epi32(x2, y1), SHIFT);
        o[3] = _mm_srai_epi32(_mm_add_epi32(x3, y0), SHIFT);
        o[4] = _mm_srai_epi32(_mm_sub_epi32(x3, y0), SHIFT);
    }
    for (int k = 0; k < 8; ++k)
        r[k] = _mm_packs_epi32(out[0][k], out[1][k]);
}

void IdctSse2(uint8_t* out, uint32_t stride, const int16_t* coeffs) {
    __m128i r[8];
    for (int k = 0; k < 8; ++k)
        r[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k));
    IdctPass<10>(r, _mm_set1_epi32(512));
    Transpose8(r);
    IdctPass<17>(r, _mm_set1_epi32(65536 + (128 << 17)));
    Transpose8(r);
    for (int k = 0; k < 8; k += 2, out += 2 * stride) {
        const __m128i bytes = _mm_packus_epi16(r[k], r[k + 1]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + stride), _mm_srli_si128(bytes, 8));
    }
}

#endif

// A block whose AC coefficients are all 0 is its rounded DC, as the
// transform gives it.
void IdctDcOnly(uint8_t* out, uint32_t stride, int16_t dc) {
    const uint8_t value = Clamp255(((static_cast<int32_t>(dc) + 4) >> 3) + 128);
    uint64_t row;
    memset(&row, value, 8);
    for (uint32_t i = 0; i < 8; ++i, out += stride)
        memcpy(out, &row, 8);
}

}  // namespace

void ImgJpegIdct(uint8_t* out, uint32_t stride, const int16_t* coeffs) {
#if IMG_JPEG_SSE2
    IdctSse2(out, stride, coeffs);
#else
    ImgJpegIdctPlain(out, stride, coeffs);
#endif
}

namespace {

#undef IMG_JPEG_IDCT_1D

// Upsampling of one component row to full width.
using Resample = const uint8_t* (*)(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w, uint32_t hs);

const uint8_t* ResampleRow1(uint8_t*, const uint8_t* near, const uint8_t*, uint32_t, uint32_t) {
    return near;
}

const uint8_t* ResampleV2(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w, uint32_t) {
    for (uint32_t i = 0; i < w; ++i)
        out[i] = static_cast<uint8_t>((3 * near[i] + far[i] + 2) >> 2);
    return out;
}

const uint8_t* ResampleH2(uint8_t* out, const uint8_t* in, const uint8_t*, uint32_t w, uint32_t) {
    if (w == 1) {
        out[0] = out[1] = in[0];
        return out;
    }
    out[0] = in[0];
    out[1] = static_cast<uint8_t>((3 * in[0] + in[1] + 2) >> 2);
    for (uint32_t i = 1; i + 1 < w; ++i) {
        const uint32_t n = 3 * in[i] + 2;
        out[2 * i] = static_cast<uint8_t>((n + in[i - 1]) >> 2);
        out[2 * i + 1] = static_cast<uint8_t>((n + in[i + 1]) >> 2);
    }
    out[2 * w - 2] = static_cast<uint8_t>((in[w - 2] + 3 * in[w - 1] + 2) >> 2);
    out[2 * w - 1] = in[w - 1];
    return out;
}

const uint8_t* ResampleHv2(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w, uint32_t) {
    if (w == 1) {
        out[0] = out[1] = static_cast<uint8_t>((3 * near[0] + far[0] + 2) >> 2);
        return out;
    }
    // Sample i's column sum t(i) = 3 near + far; between samples i and i + 1
    // the outputs 2i + 1 and 2i + 2 weigh them 3:1 and 1:3.
    out[0] = static_cast<uint8_t>((3 * near[0] + far[0] + 2) >> 2);
    uint32_t i = 0;
#if IMG_JPEG_SSE2
    const __m128i zero = _mm_setzero_si128(), three = _mm_set1_epi16(3), eight = _mm_set1_epi16(8);
    for (; i + 9 <= w; i += 8) {
        const auto sums = [&](uint32_t at) {
            const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + at)), zero);
            const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(far + at)), zero);
            return _mm_add_epi16(_mm_mullo_epi16(n, three), f);
        };
        const __m128i t0 = sums(i), t1 = sums(i + 1);
        const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t0, three), t1), eight), 4);
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t1, three), t0), eight), 4);
        const __m128i mixed = _mm_packus_epi16(_mm_unpacklo_epi16(odd, even), _mm_unpackhi_epi16(odd, even));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 1), mixed);
    }
#endif
    uint32_t t1 = 3 * near[i] + far[i];
    for (++i; i < w; ++i) {
        const uint32_t t0 = t1;
        t1 = 3 * near[i] + far[i];
        out[2 * i - 1] = static_cast<uint8_t>((3 * t0 + t1 + 8) >> 4);
        out[2 * i] = static_cast<uint8_t>((t0 + 3 * t1 + 8) >> 4);
    }
    out[2 * w - 1] = static_cast<uint8_t>((t1 + 2) >> 2);
    return out;
}

const uint8_t* ResampleGeneric(uint8_t* out, const uint8_t* near, const uint8_t*, uint32_t w, uint32_t hs) {
    for (uint32_t i = 0; i < w; ++i)
        for (uint32_t j = 0; j < hs; ++j)
            out[i * hs + j] = near[i];
    return out;
}

// Y'CbCr to BGRX, one row: colour = Y + the chroma terms of 16-bit
// fixed-point factors, each rounded. The factors above 1 are split into a
// whole part and a fraction so that the vector form multiplies 16-bit
// lanes; both forms give the same bytes.
void ConvertRow(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w) {
    uint32_t i = 0;
#if IMG_JPEG_SSE2
    const __m128i zero = _mm_setzero_si128(), centre = _mm_set1_epi16(128), round = _mm_set1_epi32(32768);
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i fb = Pair(-14942, 0), fg = Pair(-22554, 18734), fr = Pair(0, 26345);
    for (; i + 8 <= w; i += 8, out += 32) {
        const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ys + i)), zero);
        const __m128i cb = _mm_sub_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cbs + i)), zero), centre);
        const __m128i cr = _mm_sub_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(crs + i)), zero), centre);
        const __m128i lo = _mm_unpacklo_epi16(cb, cr), hi = _mm_unpackhi_epi16(cb, cr);
        const auto term = [&](__m128i factors) {
            const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(lo, factors), round), 16);
            const __m128i b = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(hi, factors), round), 16);
            return _mm_packs_epi32(a, b);
        };
        const __m128i b = _mm_add_epi16(_mm_add_epi16(y, _mm_add_epi16(cb, cb)), term(fb));
        const __m128i g = _mm_add_epi16(_mm_sub_epi16(y, cr), term(fg));
        const __m128i r = _mm_add_epi16(_mm_add_epi16(y, cr), term(fr));
        const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
        const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bg, ra));
    }
#endif
    for (; i < w; ++i, out += 4) {
        const int32_t y = ys[i];
        const int32_t cr = static_cast<int32_t>(crs[i]) - 128, cb = static_cast<int32_t>(cbs[i]) - 128;
        out[0] = Clamp255(y + 2 * cb + ((cb * -14942 + 32768) >> 16));
        out[1] = Clamp255(y - cr + ((cb * -22554 + cr * 18734 + 32768) >> 16));
        out[2] = Clamp255(y + cr + ((cr * 26345 + 32768) >> 16));
        out[3] = 255;
    }
}

class CJpegDecoder {
public:
    CJpegDecoder(const uint8_t* data, uint32_t bytes) : m_in(data), m_end(data + bytes) {}
    ~CJpegDecoder() {
        for (Component& c : m_comp) {
            MemFree(c.raw);
            MemFree(c.line);
        }
    }
    CJpegDecoder(const CJpegDecoder&) = delete;
    CJpegDecoder& operator=(const CJpegDecoder&) = delete;

    // Up to the frame header; with allocate the sample buffers too.
    bool ParseHeader(bool allocate);
    // The scans up to EOI, then the pixels into out (pitch bytes a row).
    bool DecodeImage(uint8_t* out, uint32_t pitch);

    uint32_t Components() const { return m_count; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    bool Need(uint32_t bytes) const { return static_cast<size_t>(m_end - m_in) >= bytes; }
    uint32_t Byte() { return *m_in++; }
    uint32_t Word() {
        const uint32_t v = static_cast<uint32_t>(m_in[0]) << 8 | m_in[1];
        m_in += 2;
        return v;
    }
    // The next marker code, skipping bytes that are not 0xFF and fill
    // bytes; M_NONE at the end of the input.
    uint8_t NextMarker();
    // A segment's length field; false unless at least 2 and inside the file.
    bool SegmentLength(uint32_t* length);
    bool ProcessMarker(uint8_t marker);
    bool ParseFrame(bool allocate);
    bool ParseScan();
    bool DecodeScan();
    bool BuildHuffman(Huffman* h, const uint8_t* counts);

    void ResetEntropy();
    void Fill();
    void Consume(uint32_t n) {
        m_bitBuf <<= n;
        m_bitCount -= n;
    }
    int32_t DecodeHuffman(const Huffman& h);
    int32_t ExtendReceive(uint32_t n);
    bool DecodeBlock(Component& c, uint8_t* out);
    // After a block or MCU: restarts; false when the scan ends here.
    bool CountRestart(bool* fail);
    void Load(uint8_t* out, uint32_t pitch);

    const uint8_t* m_in;
    const uint8_t* m_end;
    uint32_t m_count = 0, m_width = 0, m_height = 0;
    Component m_comp[4] = {};
    Huffman m_dcTables[4] = {};
    Huffman m_acTables[4] = {};
    uint8_t m_quant[4][64] = {};
    uint32_t m_hmax = 1, m_vmax = 1, m_mcusX = 0, m_mcusY = 0;
    // The next bits of the scan from the top bit down, m_bitCount of them.
    uint64_t m_bitBuf = 0;
    uint32_t m_bitCount = 0;
    uint8_t m_marker = M_NONE;
    bool m_noMore = false;
    bool m_pastEnd = false;
    uint32_t m_scanCount = 0;
    uint32_t m_order[4] = {};
    uint32_t m_restartInterval = 0;
    uint32_t m_todo = 0;
    // Markers read ahead by the entropy decoder and not yet handled.
    uint8_t m_pending = M_NONE;
};

uint8_t CJpegDecoder::NextMarker() {
    if (m_pending != M_NONE) {
        const uint8_t marker = m_pending;
        m_pending = M_NONE;
        return marker;
    }
    while (m_in < m_end) {
        if (Byte() != 0xFF)
            continue;
        while (m_in < m_end && *m_in == 0xFF)
            ++m_in;
        if (m_in == m_end)
            break;
        const uint32_t code = Byte();
        // Stuffed data bytes and restart markers left over from a scan.
        if (code == 0x00 || (code >= M_RST0 && code <= M_RST7))
            continue;
        return static_cast<uint8_t>(code);
    }
    return M_NONE;
}

bool CJpegDecoder::SegmentLength(uint32_t* length) {
    if (!Need(2))
        return false;
    *length = Word();
    return *length >= 2 && Need(*length - 2);
}

bool CJpegDecoder::BuildHuffman(Huffman* h, const uint8_t* counts) {
    uint32_t k = 0;
    for (uint32_t i = 0; i < 16; ++i)
        for (uint32_t j = 0; j < counts[i]; ++j)
            h->size[k++] = static_cast<uint8_t>(i + 1);
    h->size[k] = 0;
    uint32_t code = 0;
    k = 0;
    for (uint32_t j = 1; j <= 16; ++j) {
        h->delta[j] = static_cast<int32_t>(k) - static_cast<int32_t>(code);
        if (h->size[k] == j) {
            while (h->size[k] == j)
                h->code[k++] = static_cast<uint16_t>(code++);
            // More codes of this length than its bits can hold.
            if (code - 1 >= (1u << j))
                return false;
        }
        h->maxCode[j] = code << (16 - j);
        code <<= 1;
    }
    h->maxCode[17] = 0xFFFFFFFFu;
    memset(h->fast, FAST_NONE, sizeof(h->fast));
    for (uint32_t i = 0; i < k; ++i) {
        const uint32_t s = h->size[i];
        if (s > FAST_BITS)
            continue;
        const uint32_t first = static_cast<uint32_t>(h->code[i]) << (FAST_BITS - s);
        for (uint32_t j = 0; j < (1u << (FAST_BITS - s)); ++j)
            h->fast[first + j] = static_cast<uint8_t>(i);
    }
    for (uint32_t i = 0; i < (1u << FAST_BITS); ++i) {
        h->fastAc[i] = 0;
        const uint32_t fast = h->fast[i];
        if (fast == FAST_NONE)
            continue;
        const uint32_t rs = h->values[fast], run = rs >> 4, s = rs & 15, len = h->size[fast];
        if (!s || len + s > FAST_BITS)
            continue;
        int32_t v = static_cast<int32_t>(((i << len) & ((1u << FAST_BITS) - 1)) >> (FAST_BITS - s));
        if (v < (1 << (s - 1)))
            v -= (1 << s) - 1;
        if (v >= -128 && v <= 127)
            h->fastAc[i] = static_cast<int16_t>(v * 256 + static_cast<int32_t>(run * 16 + len + s));
    }
    h->defined = true;
    return true;
}

bool CJpegDecoder::ProcessMarker(uint8_t marker) {
    uint32_t length = 0;
    switch (marker) {
    case M_DHT: {
        if (!SegmentLength(&length))
            return false;
        int32_t left = static_cast<int32_t>(length) - 2;
        while (left > 0) {
            if (left < 17)
                return false;
            const uint32_t q = Byte();
            const uint32_t tc = q >> 4, th = q & 15;
            if (tc > 1 || th > 3)
                return false;
            uint8_t counts[16];
            uint32_t n = 0;
            for (uint8_t& count : counts) {
                count = static_cast<uint8_t>(Byte());
                n += count;
            }
            left -= 17;
            if (n > 256 || static_cast<int32_t>(n) > left)
                return false;
            Huffman* h = tc ? &m_acTables[th] : &m_dcTables[th];
            memcpy(h->values, m_in, n);
            m_in += n;
            if (!BuildHuffman(h, counts))
                return false;
            left -= static_cast<int32_t>(n);
        }
        return left == 0;
    }
    case M_DQT: {
        if (!SegmentLength(&length))
            return false;
        int32_t left = static_cast<int32_t>(length) - 2;
        while (left > 0) {
            if (left < 65)
                return false;
            const uint32_t q = Byte();
            if (q >> 4 || (q & 15) > 3)
                return false;
            for (uint32_t i = 0; i < 64; ++i)
                m_quant[q & 15][ZIGZAG[i]] = static_cast<uint8_t>(Byte());
            left -= 65;
        }
        return left == 0;
    }
    case M_DRI:
        if (!SegmentLength(&length) || length != 4)
            return false;
        m_restartInterval = Word();
        return true;
    default:
        if ((marker >= M_APP0 && marker <= M_APP15) || marker == M_COM) {
            if (!SegmentLength(&length))
                return false;
            m_in += length - 2;
            return true;
        }
        return false;
    }
}

bool CJpegDecoder::ParseFrame(bool allocate) {
    uint32_t length = 0;
    if (!SegmentLength(&length) || length < 8)
        return false;
    const uint32_t precision = Byte();
    m_height = Word();
    m_width = Word();
    m_count = Byte();
    if (precision != 8 || (m_count != 1 && m_count != 3) || length != 8 + 3 * m_count || !m_width || !m_height)
        return false;
    for (uint32_t i = 0; i < m_count; ++i) {
        Component& c = m_comp[i];
        c.id = Byte();
        const uint32_t hv = Byte();
        c.h = hv >> 4;
        c.v = hv & 15;
        c.tq = Byte();
        if ((c.id != i && c.id != i + 1) || c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.tq > 3)
            return false;
        m_hmax = c.h > m_hmax ? c.h : m_hmax;
        m_vmax = c.v > m_vmax ? c.v : m_vmax;
    }
    // Sampling ratios must be whole: a component of 3 beside one of 4
    // would be read past its rows.
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_hmax % m_comp[i].h || m_vmax % m_comp[i].v)
            return false;
    if (0x40000000u / m_width / m_count < m_height)
        return false;
    if (!allocate)
        return true;
    const uint32_t mcuW = 8 * m_hmax, mcuH = 8 * m_vmax;
    m_mcusX = (m_width + mcuW - 1) / mcuW;
    m_mcusY = (m_height + mcuH - 1) / mcuH;
    for (uint32_t i = 0; i < m_count; ++i) {
        Component& c = m_comp[i];
        c.x = (m_width * c.h + m_hmax - 1) / m_hmax;
        c.y = (m_height * c.v + m_vmax - 1) / m_vmax;
        c.w2 = m_mcusX * c.h * 8;
        c.h2 = m_mcusY * c.v * 8;
        const uint64_t bytes = static_cast<uint64_t>(c.w2) * c.h2 + 15;
        if (bytes > 0x7FFFFFFFu)
            return false;
        c.raw = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0, 1, __FILE__,
                                               __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
        c.line = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, m_width + 3, 0, 0, __FILE__, __LINE__,
                                                IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
        if (!c.raw || !c.line)
            return false;
        c.data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(c.raw) + 15) & ~uintptr_t(15));
    }
    return true;
}

bool CJpegDecoder::ParseHeader(bool allocate) {
    if (!Need(2) || m_in[0] != 0xFF || m_in[1] != M_SOI)
        return false;
    m_in += 2;
    for (;;) {
        const uint8_t marker = NextMarker();
        if (marker == M_SOF0 || marker == M_SOF1)
            return ParseFrame(allocate);
        if (marker == M_NONE || !ProcessMarker(marker))
            return false;
    }
}

bool CJpegDecoder::ParseScan() {
    uint32_t length = 0;
    if (!SegmentLength(&length) || length < 3)
        return false;
    m_scanCount = Byte();
    if (m_scanCount < 1 || m_scanCount > 4 || m_scanCount > m_count || length != 6 + 2 * m_scanCount)
        return false;
    for (uint32_t i = 0; i < m_scanCount; ++i) {
        const uint32_t id = Byte(), tables = Byte();
        uint32_t which = 0;
        while (which < m_count && m_comp[which].id != id)
            ++which;
        if (which == m_count)
            return false;
        Component& c = m_comp[which];
        c.hd = tables >> 4;
        c.ha = tables & 15;
        if (c.hd > 3 || c.ha > 3 || !m_dcTables[c.hd].defined || !m_acTables[c.ha].defined)
            return false;
        m_order[i] = which;
    }
    const uint32_t ss = Byte();
    m_in += 1;  // Se
    const uint32_t ahal = Byte();
    return ss == 0 && ahal == 0;
}

void CJpegDecoder::ResetEntropy() {
    m_bitBuf = 0;
    m_bitCount = 0;
    m_marker = M_NONE;
    m_noMore = false;
    for (Component& c : m_comp)
        c.dc = 0;
    m_todo = m_restartInterval ? m_restartInterval : 0x7FFFFFFF;
}

// Tops the buffer up to more than 56 bits; past a marker or the end of
// the input with zeros.
void CJpegDecoder::Fill() {
    // Whole bytes at once while none of them is 0xFF.
    if (!m_noMore && m_bitCount <= 55 && m_end - m_in >= 8) {
        uint64_t word;
        memcpy(&word, m_in, 8);
        word = __builtin_bswap64(word);
        const uint32_t take = (63 - m_bitCount) >> 3;
        const uint64_t taken = word >> (64 - 8 * take);
        const uint64_t inverted = ~taken & ((uint64_t(1) << (8 * take)) - 1);
        const uint64_t low = 0x0101010101010101ull >> (64 - 8 * take);
        if (!((inverted - low) & ~inverted & (low << 7))) {
            m_bitBuf |= taken << (64 - m_bitCount - 8 * take);
            m_bitCount += 8 * take;
            m_in += take;
            return;
        }
    }
    while (m_bitCount <= 56) {
        uint32_t c = 0;
        if (!m_noMore) {
            if (m_in == m_end) {
                m_noMore = true;
                m_pastEnd = true;
            } else {
                c = Byte();
                if (c == 0xFF) {
                    if (m_in == m_end) {
                        m_noMore = true;
                        m_pastEnd = true;
                        c = 0;
                    } else if (*m_in == 0x00) {
                        ++m_in;
                    } else {
                        m_marker = static_cast<uint8_t>(Byte());
                        m_noMore = true;
                        c = 0;
                    }
                }
            }
        }
        m_bitBuf |= static_cast<uint64_t>(c) << (56 - m_bitCount);
        m_bitCount += 8;
    }
}

// The callers keep at least 32 bits in the buffer: a code and its
// magnitude bits.
int32_t CJpegDecoder::DecodeHuffman(const Huffman& h) {
    const uint32_t fast = h.fast[m_bitBuf >> (64 - FAST_BITS)];
    if (fast != FAST_NONE) {
        Consume(h.size[fast]);
        return h.values[fast];
    }
    const uint32_t temp = static_cast<uint32_t>(m_bitBuf >> 48);
    uint32_t k = FAST_BITS + 1;
    while (temp >= h.maxCode[k])
        ++k;
    if (k == 17) {
        Consume(16);
        return -1;
    }
    const int32_t index = static_cast<int32_t>(m_bitBuf >> (64 - k)) + h.delta[k];
    Consume(k);
    return h.values[index & 255];
}

// n is 1 to 16.
int32_t CJpegDecoder::ExtendReceive(uint32_t n) {
    const int32_t v = static_cast<int32_t>(m_bitBuf >> (64 - n));
    Consume(n);
    return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
}

// Coefficients are dequantised as they are read, in 16 bits (wrapping on
// corrupt data).
inline int16_t Dequantise(int32_t value, uint32_t quant) {
    return static_cast<int16_t>(static_cast<uint32_t>(value) * quant);
}

bool CJpegDecoder::DecodeBlock(Component& c, uint8_t* out) {
    alignas(16) int16_t coeffs[64];
#if IMG_JPEG_SSE2
    for (uint32_t i = 0; i < 64; i += 8)
        _mm_store_si128(reinterpret_cast<__m128i*>(coeffs + i), _mm_setzero_si128());
#else
    memset(coeffs, 0, sizeof(coeffs));
#endif
    const uint8_t* quant = m_quant[c.tq];
    if (m_bitCount < 32)
        Fill();
    const int32_t t = DecodeHuffman(m_dcTables[c.hd]);
    if (t < 0 || t > 16)
        return false;
    c.dc += static_cast<IdctWord>(t ? ExtendReceive(static_cast<uint32_t>(t)) : 0);
    coeffs[0] = Dequantise(static_cast<int32_t>(c.dc), quant[0]);
    const Huffman& ac = m_acTables[c.ha];
    bool anyAc = false;
    // The bits stay in locals on the short codes' path.
    uint64_t buf = m_bitBuf;
    uint32_t count = m_bitCount;
    uint32_t k = 1;
    do {
        if (count < 32) {
            m_bitBuf = buf;
            m_bitCount = count;
            Fill();
            buf = m_bitBuf;
            count = m_bitCount;
        }
        const int32_t fast = ac.fastAc[buf >> (64 - FAST_BITS)];
        if (fast) {
            k += (fast >> 4) & 15;
            buf <<= fast & 15;
            count -= fast & 15;
            const uint32_t z = ZIGZAG[k++];
            coeffs[z] = Dequantise(fast >> 8, quant[z]);
            anyAc = true;
            continue;
        }
        m_bitBuf = buf;
        m_bitCount = count;
        const int32_t rs = DecodeHuffman(ac);
        if (rs < 0)
            return false;
        const uint32_t s = rs & 15, r = static_cast<uint32_t>(rs) >> 4;
        if (!s) {
            buf = m_bitBuf;
            count = m_bitCount;
            if (rs != 0xF0)
                break;
            k += 16;
        } else {
            k += r;
            const uint32_t z = ZIGZAG[k++];
            coeffs[z] = Dequantise(ExtendReceive(s), quant[z]);
            anyAc = true;
            buf = m_bitBuf;
            count = m_bitCount;
        }
    } while (k < 64);
    m_bitBuf = buf;
    m_bitCount = count;
    if (anyAc)
        ImgJpegIdct(out, c.w2, coeffs);
    else
        IdctDcOnly(out, c.w2, coeffs[0]);
    return !m_pastEnd;
}

bool CJpegDecoder::CountRestart(bool* fail) {
    if (--m_todo)
        return true;
    Fill();
    if (m_marker < M_RST0 || m_marker > M_RST7) {
        // Another marker (or none) ends the scan; it is handled next.
        m_pending = m_marker;
        *fail = false;
        return false;
    }
    ResetEntropy();
    return true;
}

bool CJpegDecoder::DecodeScan() {
    ResetEntropy();
    bool fail = false;
    if (m_scanCount == 1) {
        Component& c = m_comp[m_order[0]];
        const uint32_t blocksX = (c.x + 7) / 8, blocksY = (c.y + 7) / 8;
        for (uint32_t by = 0; by < blocksY; ++by)
            for (uint32_t bx = 0; bx < blocksX; ++bx) {
                if (!DecodeBlock(c, c.data + (by * c.w2 + bx) * 8))
                    return false;
                if (!CountRestart(&fail))
                    return !fail;
            }
    } else {
        for (uint32_t my = 0; my < m_mcusY; ++my)
            for (uint32_t mx = 0; mx < m_mcusX; ++mx) {
                for (uint32_t k = 0; k < m_scanCount; ++k) {
                    Component& c = m_comp[m_order[k]];
                    for (uint32_t y = 0; y < c.v; ++y)
                        for (uint32_t x = 0; x < c.h; ++x) {
                            const uint32_t row = (my * c.v + y) * 8, col = (mx * c.h + x) * 8;
                            if (!DecodeBlock(c, c.data + row * c.w2 + col))
                                return false;
                        }
                }
                if (!CountRestart(&fail))
                    return !fail;
            }
    }
    m_pending = m_marker;
    return true;
}

void CJpegDecoder::Load(uint8_t* out, uint32_t pitch) {
    struct Resampler {
        Resample resample;
        const uint8_t* line0;
        const uint8_t* line1;
        uint32_t hs, vs, wLores, ystep, ypos;
    } r[3];
    for (uint32_t k = 0; k < m_count; ++k) {
        Component& c = m_comp[k];
        Resampler& s = r[k];
        s.hs = m_hmax / c.h;
        s.vs = m_vmax / c.v;
        s.ystep = s.vs >> 1;
        s.wLores = (m_width + s.hs - 1) / s.hs;
        s.ypos = 0;
        s.line0 = s.line1 = c.data;
        if (s.hs == 1 && s.vs == 1)
            s.resample = ResampleRow1;
        else if (s.hs == 1 && s.vs == 2)
            s.resample = ResampleV2;
        else if (s.hs == 2 && s.vs == 1)
            s.resample = ResampleH2;
        else if (s.hs == 2 && s.vs == 2)
            s.resample = ResampleHv2;
        else
            s.resample = ResampleGeneric;
    }
    for (uint32_t j = 0; j < m_height; ++j, out += pitch) {
        const uint8_t* rows[3];
        for (uint32_t k = 0; k < m_count; ++k) {
            Resampler& s = r[k];
            const bool bottom = s.ystep >= (s.vs >> 1);
            rows[k] = s.resample(m_comp[k].line, bottom ? s.line1 : s.line0, bottom ? s.line0 : s.line1, s.wLores,
                                 s.hs);
            if (++s.ystep >= s.vs) {
                s.ystep = 0;
                s.line0 = s.line1;
                if (++s.ypos < m_comp[k].y)
                    s.line1 += m_comp[k].w2;
            }
        }
        if (m_count == 1) {
            memcpy(out, rows[0], m_width);
            continue;
        }
        ConvertRow(out, rows[0], rows[1], rows[2], m_width);
    }
}

bool CJpegDecoder::DecodeImage(uint8_t* out, uint32_t pitch) {
    for (;;) {
        const uint8_t marker = NextMarker();
        if (marker == M_EOI)
            break;
        if (marker == M_NONE)
            return false;
        if (marker == M_SOS) {
            if (!ParseScan() || !DecodeScan())
                return false;
        } else if (!ProcessMarker(marker)) {
            return false;
        }
    }
    Load(out, pitch);
    return true;
}

}  // namespace

uint32_t ImgJpegProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    CJpegDecoder decoder(data, bytes);
    if (!decoder.ParseHeader(false))
        return 0;
    return ImgPictureFound(decoder.Components() == 3 ? GR_FORMAT_XRGB_8888 : GR_FORMAT_L_8,
                           Coord2u(decoder.Width(), decoder.Height()), 1, format, dims, levels);
}

uint32_t ImgJpegDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                       int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_L_8,
              "format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_L_8");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    CJpegDecoder decoder(data, bytes);
    const uint32_t want = format == GR_FORMAT_XRGB_8888 ? 3 : 1;
    if (!decoder.ParseHeader(true) || decoder.Components() != want || decoder.Width() != dims.x ||
        decoder.Height() != dims.y || !decoder.DecodeImage(bits[0], ImgCalcFmtPitch(format, dims.x, 0))) {
        LogPrintf(LOG_ERROR, "Error decoding JPEG data!");
        return 0;
    }
    return 1;
}

uint32_t ImgJpegEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                       int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    if ((format != GR_FORMAT_XRGB_8888 && format != GR_FORMAT_RGB_888) || levels != 1 || !dims.x || !dims.y)
        return 0;
    const uint32_t layout = format == GR_FORMAT_XRGB_8888 ? IMAGE_LAYOUT_BGRX : IMAGE_LAYOUT_BGR;
    return CGdiplusEncoder::Get(CGdiplusEncoder::CODEC_JPEG)
        ->EncodeJpeg(bits[0], dims.x, dims.y, ImgCalcFmtPitch(format, dims.x, 0), layout, 95, output);
}
