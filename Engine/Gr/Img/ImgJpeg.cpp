/*
 * Turns baseline Huffman-coded JPEG data into BGRX or 8-bit grey rows, and hands encoding to an
 * external codec. ParseHeader stores the tables and the frame layout, and DecodeImage then walks
 * the remaining markers and runs DecodeScan for each scan. Inside a scan, ReadSegment strips the
 * byte stuffing, DecodeBlock fills coefficients, TransformPending turns them into samples, and
 * EmitRows upsamples the chroma and converts the colours. The decoder object carries all state
 * between these steps, so header parsing must succeed before the image is decoded. The vector
 * paths sit beside plain ones, and AVX2 is chosen at run time.
 */
#include "Engine/Gr/Img/ImgJpeg.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Image/ImageCodec.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
// Where this is undefined the #if tests read it as 0 and the scalar code is built. SSE2 is thus
// settled at compile time, while the AVX2 functions carry their own target attribute and may run
// only after HasAvx2 says so.
#define IMG_JPEG_SSE2 1
#if defined(__x86_64__)
#include <immintrin.h>
#define IMG_JPEG_AVX2 1
#endif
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

// Codes up to this long are decoded with one look-up.
constexpr uint32_t LOOKUP_BITS = 11;
// A look-up entry: the code's length plus its magnitude bits, the magnitude
// bits alone, the zero run before the value and end of block; 0 when the
// code is longer or there is none.
constexpr uint32_t LOOKUP_EOB = 1u << 14;
// A short code of a DC category beyond 16.
constexpr uint32_t LOOKUP_BAD = 1u << 15;
// Zero bytes after a segment's data. A block reads at most 250 bytes: a
// reader past SEGMENT_SLACK of them after a block is moved back to their
// start, so that it never reads past the pad.
constexpr uint32_t SEGMENT_PAD = 1024;
// A block may start up to 256 bytes past the data, read 250 more and load 8 bytes at once: 256 +
// 250 + 8 = 514, well within the pad of 1024. Keep this sum in mind when changing either constant.
constexpr uint32_t SEGMENT_SLACK = 256;

// The byte that follows 0xFF in the file. 0xFF itself can stand for "no marker" because a run of
// 0xFF bytes is skipped as fill and so never comes out as a code.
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

// One canonical Huffman table. Codes of up to LOOKUP_BITS bits are answered by lookup alone;
// longer ones go through maxCode and delta to an index into values. The values must be in place
// before BuildHuffman runs, since the look-up entries are made from them.
struct Huffman {
    uint16_t lookup[1 << LOOKUP_BITS];
    uint16_t code[256];
    uint8_t values[256];
    // One more than the 256 possible codes, for the 0 that ends the list.
    uint8_t size[257];
    // By code length: the first code past those of that length, shifted left to 16 bits. Entry 17
    // is a sentinel that stops the search.
    uint32_t maxCode[18];
    // By code length: what to add to a code to get its index in values.
    int32_t delta[17];
    bool ac;
    bool defined;
};

// One colour plane: its sampling, its sizes, its sample buffer and its decoding state. The
// decoder's destructor frees raw and line; data points into raw and must not be freed.
struct Component {
    uint32_t id, h, v, tq;
    uint32_t x, y;    // size in samples
    uint32_t w2, h2;  // size of the block grid in samples
    uint32_t rows;    // rows the buffer holds: all of them, or two bands
    uint8_t* raw;
    uint8_t* data;    // 16-byte aligned inside raw
    uint8_t* line;    // one upsampled row
    uint32_t dc;      // prediction (wraps on corrupt data)
    // Indices of the DC and AC tables, set by ParseScan for each scan that holds the component.
    uint32_t hd, ha;

    // The buffer is a ring when it holds two bands: with 32 rows, row 35 lies where row 3 was. A
    // pointer is therefore good only until the band two further on is decoded. With whole planes
    // the modulo changes nothing.
    uint8_t* Row(uint32_t row) const { return data + static_cast<size_t>(row % rows) * w2; }
};

// The arithmetic of the transform wraps in 32 bits so that corrupt
// coefficients give garbage pixels, not undefined behaviour.
using IdctWord = uint32_t;
// Sums are made unsigned, where wrapping is defined, and become signed only here so that the shift
// copies the sign bit.
inline int32_t Sar(IdctWord value, int shift) {
    return static_cast<int32_t>(value) >> shift;
}
constexpr IdctWord K(int32_t constant) {
    return static_cast<IdctWord>(constant);
}
// The cast makes negative values huge, so one comparison finds both kinds of overflow and the
// common case takes a single branch.
inline uint8_t Clamp255(int32_t value) {
    return static_cast<uint32_t>(value) > 255 ? (value < 0 ? 0 : 255) : static_cast<uint8_t>(value);
}

// One 8-point inverse transform. It leaves the even half in x0..x3 and the odd half in t0..t3; the
// caller forms outputs 0 and 7 as x0 ± t3, 1 and 6 as x1 ± t2, 2 and 5 as x2 ± t1, 3 and 4 as x3 ±
// t0. Results are scaled by 4096: an input of s0 = 1 alone gives x0..x3 = 4096. The macro declares
// its own variables, so it can be used once per scope.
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

// Columns first into temp, then rows into out. For a lone DC of 80 the first pass gives 320, the
// second (320 * 4096 + 65536) >> 17 = 10, and the sample is 138. Stride is in bytes, and eight
// bytes are written on each of eight rows.
void ImgJpegIdctPlain(uint8_t* out, uint32_t stride, const int16_t* coeffs) {
    IdctWord temp[64];
    for (uint32_t i = 0; i < 8; ++i) {
        const int16_t* d = coeffs + i;
        IdctWord* v = temp + i;
        // With only the first coefficient set the full pass would give (d[0] * 4096 + 512) >> 10,
        // which is exactly d[0] * 4, so the short cut doesn't change the result.
        if (!(d[8] | d[16] | d[24] | d[32] | d[40] | d[48] | d[56])) {
            const IdctWord dc = static_cast<IdctWord>(d[0]) << 2;
            v[0] = v[8] = v[16] = v[24] = v[32] = v[40] = v[48] = v[56] = dc;
            continue;
        }
        // Of the 12 fraction bits the shift by 10 leaves 2, which carry precision into the row
        // pass. The 512 added to x0..x3 is half of 1 << 10 and reaches both outputs of each pair,
        // so it is added once per pair.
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
        // The shift by 17 takes off the 12 bits of the constants, the 2 kept by the column pass
        // and 3 more for the transform's division by 8. 65536 is half of 1 << 17. Adding 128
        // afterwards moves the signed samples to 0..255.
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
    // a goes to the low lane and b to the high one, matching lanes interleaved as (x, y), so that
    // _mm_madd_epi16 gives x * a + y * b. The casts through uint16_t keep a negative a from
    // spilling its sign into b.
    const uint32_t pair = static_cast<uint16_t>(a) | static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16;
    return _mm_set1_epi32(static_cast<int32_t>(pair));
}

// Interleaves 16-, then 32-, then 64-bit units, after which lane j of r[k] is the old lane k of
// r[j]. IdctSse2 needs it after both passes: once to bring the rows into lanes, once to put the
// finished samples back in row order.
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
    // Inputs that are multiplied together are put side by side, so a single multiply-add yields
    // the 32-bit sum of two products and nothing is lost in 16 bits.
    const __m128i e26Lo = _mm_unpacklo_epi16(r[2], r[6]), e26Hi = _mm_unpackhi_epi16(r[2], r[6]);
    const __m128i e04Lo = _mm_unpacklo_epi16(r[0], r[4]), e04Hi = _mm_unpackhi_epi16(r[0], r[4]);
    const __m128i o13Lo = _mm_unpacklo_epi16(r[1], r[3]), o13Hi = _mm_unpackhi_epi16(r[1], r[3]);
    const __m128i o57Lo = _mm_unpacklo_epi16(r[5], r[7]), o57Hi = _mm_unpackhi_epi16(r[5], r[7]);
    // Taken from the macro by multiplying out: t2 = (s2 + s6) * 2217 - s6 * 7567 is s2 * 2217 + s6
    // * (2217 - 7567), and t3 likewise gathers 2217 + 3135 on s2.
    const __m128i cT2 = Pair(2217, 2217 - 7567), cT3 = Pair(2217 + 3135, 2217);
    const __m128i cSum = Pair(4096, 4096), cDiff = Pair(4096, -4096);
    // The odd half multiplied out per input. In y0, for instance, s1 gets 4816 - 3685 = 1131 and
    // s3 gets 4816 - 8034 = -3218. A change to a constant of the macro has to be carried into all
    // of these pairs.
    const __m128i c0a = Pair(1131, -3218), c0b = Pair(4816, -5680);
    const __m128i c1a = Pair(3219, -5681), c1b = Pair(1132, 4816);
    const __m128i c2a = Pair(4816, -1129), c2b = Pair(-5681, -3218);
    const __m128i c3a = Pair(5683, 4816), c3b = Pair(3219, 1131);
    __m128i out[2][8];
#pragma GCC unroll 2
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
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
        r[k] = _mm_packs_epi32(out[0][k], out[1][k]);
}

// The coefficients must be 16-byte aligned, as the loads are the aligned kind. Writing out needs
// no alignment.
void IdctSse2(uint8_t* out, uint32_t stride, const int16_t* coeffs) {
    __m128i r[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
        r[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(coeffs + 8 * k));
    IdctPass<10>(r, _mm_set1_epi32(512));
    Transpose8(r);
    // Rounding and the level shift in one bias: 128 << 17 becomes 128 after the shift by 17, so
    // nothing needs to be added to the bytes later.
    IdctPass<17>(r, _mm_set1_epi32(65536 + (128 << 17)));
    Transpose8(r);
#pragma GCC unroll 4
    // Each pack holds two finished rows and clamps them to 0..255; the low eight bytes are row k,
    // the high eight row k + 1.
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
    // The two passes come down to a rounded division by 8: a DC of 20 gives (20 + 4) >> 3 = 3 and
    // the sample 131, a DC of -20 gives -16 >> 3 = -2 and 126.
    const uint8_t value = Clamp255(((static_cast<int32_t>(dc) + 4) >> 3) + 128);
    uint64_t row;
    memset(&row, value, 8);
    for (uint32_t i = 0; i < 8; ++i, out += stride)
        memcpy(out, &row, 8);
}

}  // namespace

// Callers must pass 16-byte aligned coefficients, because the SSE2 form loads them that way. The
// coefficients are left unchanged; clearing them is the caller's work.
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

// Nothing to upsample, so the sample row itself is returned and out stays untouched. Callers must
// use the returned pointer and not assume the result is in their line buffer.
const uint8_t* ResampleRow1(uint8_t*, const uint8_t* near, const uint8_t*, uint32_t, uint32_t) {
    return near;
}

// Full width, half height: each output is three parts the nearer row and one part the other.
// Samples of 100 near and 60 far give (300 + 60 + 2) >> 2 = 90.
const uint8_t* ResampleV2(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w, uint32_t) {
    for (uint32_t i = 0; i < w; ++i)
        out[i] = static_cast<uint8_t>((3 * near[i] + far[i] + 2) >> 2);
    return out;
}

// Doubles the width within one row and writes 2 * w bytes. An input of 10, 20 gives 10, 13, 18,
// 20: the ends are copied, having no outer neighbour, and the inner ones mix 3:1. A width of 1 is
// handled apart because in[1] would not exist.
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

// Sample i's column sum t(i) = 3 near + far; between samples i and i + 1
// the outputs 2i + 1 and 2i + 2 weigh them 3:1 and 1:3. The outputs from
// 2i + 1 on, w at least 2; with vectors SSE2 where it has it.
void ResampleHv2From(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w, uint32_t i, bool vectors) {
#if IMG_JPEG_SSE2
    const __m128i zero = _mm_setzero_si128(), three = _mm_set1_epi16(3), eight = _mm_set1_epi16(8);
    // sums(i + 1) reads eight samples from i + 1, so sample i + 8 must exist, hence 9 and not 8.
    // The 16 bytes stored end at 2i + 16, which is at most 2w - 2 and stays inside the output.
    for (; vectors && i + 9 <= w; i += 8) {
        const auto sums = [&](uint32_t at) {
            const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + at)), zero);
            const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(far + at)), zero);
            return _mm_add_epi16(_mm_mullo_epi16(n, three), f);
        };
        const __m128i t0 = sums(i), t1 = sums(i + 1);
        // A column sum is at most 4 * 255 = 1020, so 3 * t0 + t1 + 8 is at most 4088 and fits a
        // 16-bit lane.
        const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t0, three), t1), eight), 4);
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(t1, three), t0), eight), 4);
        const __m128i mixed = _mm_packus_epi16(_mm_unpacklo_epi16(odd, even), _mm_unpackhi_epi16(odd, even));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 1), mixed);
    }
#endif
    // The scalar loop starts again from column i, whether the vector loop ran or not, and carries
    // each sum over to the next step. Column i is always still there, as the vector loop stops
    // with at least one left.
    uint32_t t1 = 3 * near[i] + far[i];
    for (++i; i < w; ++i) {
        const uint32_t t0 = t1;
        t1 = 3 * near[i] + far[i];
        out[2 * i - 1] = static_cast<uint8_t>((3 * t0 + t1 + 8) >> 4);
        out[2 * i] = static_cast<uint8_t>((t0 + 3 * t1 + 8) >> 4);
    }
    // The last column has no right neighbour, so its own sum is just divided by 4 with rounding.
    out[2 * w - 1] = static_cast<uint8_t>((t1 + 2) >> 2);
}

// The first output has no left neighbour and is made here; the helper writes from output 1 on. It
// needs two columns, so a width of 1 simply repeats the sample.
const uint8_t* ResampleHv2(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w, uint32_t) {
    out[0] = static_cast<uint8_t>((3 * near[0] + far[0] + 2) >> 2);
    if (w == 1)
        out[1] = out[0];
    else
        ResampleHv2From(out, near, far, w, 0, true);
    return out;
}

#if IMG_JPEG_AVX2
// The same, 16 samples at a time.
[[gnu::target("avx2")]] __m256i ColumnSums(const uint8_t* near, const uint8_t* far) {
    const __m256i n = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(near)));
    const __m256i f = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(far)));
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(n, n), n), f);
}

[[gnu::target("avx2")]] const uint8_t* ResampleHv2Avx2(uint8_t* out, const uint8_t* near, const uint8_t* far,
                                                       uint32_t w, uint32_t hs) {
    // The loop below needs 17 columns for one turn, 16 plus the next one, so narrower rows go to
    // the other form.
    if (w < 17)
        return ResampleHv2(out, near, far, w, hs);
    out[0] = static_cast<uint8_t>((3 * near[0] + far[0] + 2) >> 2);
    const __m256i eight = _mm256_set1_epi16(8);
    uint32_t i = 0;
    for (; i + 17 <= w; i += 16) {
        const __m256i t0 = ColumnSums(near + i, far + i), t1 = ColumnSums(near + i + 1, far + i + 1);
        const __m256i t0x3 = _mm256_add_epi16(_mm256_add_epi16(t0, t0), t0);
        const __m256i t1x3 = _mm256_add_epi16(_mm256_add_epi16(t1, t1), t1);
        const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t0x3, t1), eight), 4);
        const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t1x3, t0), eight), 4);
        // Unpack and pack both work within 128-bit halves, and here their effects cancel: the 32
        // bytes come out in order and no permute is needed.
        const __m256i mixed =
            _mm256_packus_epi16(_mm256_unpacklo_epi16(odd, even), _mm256_unpackhi_epi16(odd, even));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 1), mixed);
    }
    ResampleHv2From(out, near, far, w, i, true);
    return out;
}
#endif

// Repeats each sample hs times and takes the nearer row as it is, with no smoothing. It serves the
// ratios without a filter of their own, such as 4:1. It writes w * hs bytes, which can pass the
// picture's width by up to 3.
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
void ConvertRowFrom(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w, uint32_t i,
                    bool vectors) {
    // Callers pass the start of the row with the pixel to begin at, so out is moved here to match
    // i.
    out += 4 * i;
#if IMG_JPEG_SSE2
    const __m128i zero = _mm_setzero_si128(), centre = _mm_set1_epi16(128), round = _mm_set1_epi32(32768);
    const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
    // Each pair is the factor for cb, then for cr. Blue needs 1.772 * cb = 2 * cb - 14942 / 65536
    // * cb, red 1.402 * cr = cr + 26345 / 65536 * cr, and green takes -1 * cr + 18734 / 65536 *
    // cr. The fractions alone fit in 16 signed bits.
    const __m128i fb = Pair(-14942, 0), fg = Pair(-22554, 18734), fr = Pair(0, 26345);
    for (; vectors && i + 8 <= w; i += 8, out += 32) {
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
        // Packing clamps to 0..255. Interleaving bytes as B, G and R, 255 and then 16-bit units
        // gives B, G, R, 255 for each pixel.
        const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
        const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bg, ra));
    }
#endif
    for (; i < w; ++i, out += 4) {
        const int32_t y = ys[i];
        const int32_t cr = static_cast<int32_t>(crs[i]) - 128, cb = static_cast<int32_t>(cbs[i]) - 128;
        // With y = 100, cb = 128 and cr = 228 the centred values are 0 and 100: blue is 100, green
        // 100 - 100 + 29 = 29 and red 100 + 100 + 40 = 240.
        out[0] = Clamp255(y + 2 * cb + ((cb * -14942 + 32768) >> 16));
        out[1] = Clamp255(y - cr + ((cb * -22554 + cr * 18734 + 32768) >> 16));
        out[2] = Clamp255(y + cr + ((cr * 26345 + 32768) >> 16));
        out[3] = 255;
    }
}

void ConvertRow(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w) {
    ConvertRowFrom(out, ys, cbs, crs, w, 0, true);
}

#if IMG_JPEG_AVX2
// Rounds the 32-bit sums and narrows them. lo and hi come from lane-wise unpacks, and the
// lane-wise pack undoes that split, so the results line up with the 16-bit y, cb and cr.
[[gnu::target("avx2")]] __m256i ChromaTerm(__m256i lo, __m256i hi, __m256i factors) {
    const __m256i round = _mm256_set1_epi32(32768);
    const __m256i a = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(lo, factors), round), 16);
    const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(hi, factors), round), 16);
    return _mm256_packs_epi32(a, b);
}

// The same, 16 pixels at a time; the lane-wise unpacks and packs keep the
// pixels in order within each half, which the last permutes put together.
[[gnu::target("avx2")]] void ConvertRowAvx2(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs,
                                            uint32_t w) {
    const __m256i centre = _mm256_set1_epi16(128), opaque = _mm256_set1_epi8(static_cast<char>(0xFF));
    const auto pair = [](int16_t a, int16_t b) {
        return static_cast<int32_t>(static_cast<uint16_t>(a) | static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16);
    };
    const __m256i fb = _mm256_set1_epi32(pair(-14942, 0)), fg = _mm256_set1_epi32(pair(-22554, 18734));
    const __m256i fr = _mm256_set1_epi32(pair(0, 26345));
    uint32_t i = 0;
    for (; i + 16 <= w; i += 16) {
        const __m256i y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + i)));
        const __m256i cb =
            _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cbs + i))), centre);
        const __m256i cr =
            _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(crs + i))), centre);
        const __m256i lo = _mm256_unpacklo_epi16(cb, cr), hi = _mm256_unpackhi_epi16(cb, cr);
        const __m256i b = _mm256_add_epi16(_mm256_add_epi16(y, _mm256_add_epi16(cb, cb)), ChromaTerm(lo, hi, fb));
        const __m256i g = _mm256_add_epi16(_mm256_sub_epi16(y, cr), ChromaTerm(lo, hi, fg));
        const __m256i r = _mm256_add_epi16(_mm256_add_epi16(y, cr), ChromaTerm(lo, hi, fr));
        const __m256i bg = _mm256_unpacklo_epi8(_mm256_packus_epi16(b, b), _mm256_packus_epi16(g, g));
        const __m256i ra = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, r), opaque);
        const __m256i first = _mm256_unpacklo_epi16(bg, ra), second = _mm256_unpackhi_epi16(bg, ra);
        // first holds pixels 0-3 and 8-11, second 4-7 and 12-15. 0x20 joins the two low halves
        // into pixels 0-7, and 0x31 the two high halves into 8-15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 32),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
    // Up to 15 pixels remain; eight of them may still take the SSE2 loop and the rest the scalar
    // one.
    ConvertRowFrom(out, ys, cbs, crs, w, i, true);
}
#endif

using Convert = void (*)(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w);

// The processor is asked once, on the first call, and the answer is kept. Calling a function built
// for AVX2 without this test would stop older processors with an illegal instruction.
bool HasAvx2() {
#if IMG_JPEG_AVX2
    static const bool s_avx2 = __builtin_cpu_supports("avx2");
    return s_avx2;
#else
    return false;
#endif
}

}  // namespace

void ImgJpegConvertRow(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w) {
#if IMG_JPEG_AVX2
    if (HasAvx2())
        return ConvertRowAvx2(out, ys, cbs, crs, w);
#endif
    ConvertRow(out, ys, cbs, crs, w);
}

// The whole row through the scalar loop, whatever the processor offers.
void ImgJpegConvertRowPlain(uint8_t* out, const uint8_t* ys, const uint8_t* cbs, const uint8_t* crs, uint32_t w) {
    ConvertRowFrom(out, ys, cbs, crs, w, 0, false);
}

// Writes 2 * w bytes to out from w samples of each row. w must be at least 1, since the first
// column is read without a test.
void ImgJpegUpsampleRow(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w) {
#if IMG_JPEG_AVX2
    if (HasAvx2()) {
        ResampleHv2Avx2(out, near, far, w, 2);
        return;
    }
#endif
    ResampleHv2(out, near, far, w, 2);
}

void ImgJpegUpsampleRowPlain(uint8_t* out, const uint8_t* near, const uint8_t* far, uint32_t w) {
    out[0] = static_cast<uint8_t>((3 * near[0] + far[0] + 2) >> 2);
    if (w == 1)
        out[1] = out[0];
    else
        ResampleHv2From(out, near, far, w, 0, false);
}

namespace {

// The entropy-coded bits of one segment, from the top bit down: count of
// them are valid, the bytes from p on follow.
struct BitReader {
    uint64_t buf;
    // buf may hold further true bits below these, left by the last refill. They aren't counted,
    // and the next refill ORs the same bits over them, which changes nothing.
    uint32_t count;
    const uint8_t* p;
};

// Serves one picture: ParseHeader once, then DecodeImage at most once. The input is not copied and
// must outlive the object. After a false result the state is half updated and the object is good
// only for destruction.
class CJpegDecoder {
public:
    CJpegDecoder(const uint8_t* data, uint32_t bytes) : m_in(data), m_end(data + bytes) {}
    // Also runs after a failure part way through, when buffers that were never allocated are still
    // null from their initialisers.
    ~CJpegDecoder() {
        for (Component& c : m_comp) {
            MemFree(c.raw);
            MemFree(c.line);
        }
        MemFree(m_segment);
        MemFree(m_blocks);
    }
    CJpegDecoder(const CJpegDecoder&) = delete;
    CJpegDecoder& operator=(const CJpegDecoder&) = delete;

    // Up to the frame header.
    bool ParseHeader();
    // The scans up to EOI, and the pixels into out (pitch bytes a row).
    bool DecodeImage(uint8_t* out, uint32_t pitch);

    uint32_t Components() const { return m_count; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    bool Need(uint32_t bytes) const { return static_cast<size_t>(m_end - m_in) >= bytes; }
    // Neither this nor Word checks the end of the input. Callers first secure the bytes with Need
    // or SegmentLength.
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
    // Handles one table, restart interval or skipped segment; false for a malformed one and for
    // markers it doesn't take.
    bool ProcessMarker(uint8_t marker);
    bool ParseFrame();
    bool ParseScan();
    bool BuildHuffman(Huffman* h, const uint8_t* counts, bool ac);

    // The sample buffers: two bands of block rows each while one scan
    // holding every component is turned into rows as it is decoded, the
    // whole planes (zeroed) otherwise.
    bool AllocateBuffers(bool bands);
    bool DecodeScan(uint8_t* out, uint32_t pitch);
    // The entropy-coded bytes from m_in up to the next marker, unstuffed,
    // into m_segment; m_in goes past the marker.
    void ReadSegment();
    // One block's coefficients into coeffs (zeros on entry); full is false
    // when only the DC is there.
    bool DecodeBlock(BitReader& bits, Component& c, int16_t* coeffs, bool* full);
    // The transforms of the blocks of the unit before the current one: they
    // run one unit late, once the coefficient stores are done.
    void TransformPending();
    // Zero samples for the units of band `band` from `unit` on, where the
    // scan ended early.
    void ZeroUnits(uint32_t band, uint32_t unit);
    void StartRows();
    // Output rows from m_nextRow on, while each component's rows below
    // avail[k] cover them.
    void EmitRows(uint8_t* out, uint32_t pitch, const uint32_t* avail);

    const uint8_t* m_in;
    const uint8_t* m_end;
    uint32_t m_count = 0, m_width = 0, m_height = 0;
    Component m_comp[4] = {};
    Huffman m_dcTables[4] = {};
    Huffman m_acTables[4] = {};
    // Stored in natural order, not the file's zig-zag order, so the index of a coefficient is also
    // that of its factor.
    uint8_t m_quant[4][64] = {};
    uint32_t m_hmax = 1, m_vmax = 1, m_mcusX = 0, m_mcusY = 0;
    uint32_t m_scanCount = 0;
    // Maps a position in the scan to the index in m_comp, as a scan may list its components in its
    // own order.
    uint32_t m_order[4] = {};
    uint32_t m_restartInterval = 0;
    // Markers read ahead by the entropy decoder and not yet handled.
    uint8_t m_pending = M_NONE;

    // The current segment: its bytes, SEGMENT_PAD zeros after them, the
    // marker that ended it (M_NONE at the end of the input).
    uint8_t* m_segment = nullptr;
    // Where the real data stops and the zeros begin; DecodeBlock measures overruns from here.
    const uint8_t* m_segmentEnd = nullptr;
    uint8_t m_segmentMarker = M_NONE;

    // Where a decoded block's samples go once it is transformed, and whether it needs the full
    // transform or just its DC.
    struct BlockJob {
        uint8_t* out;
        uint32_t stride;
        bool full;
    };
    // Two units' coefficients, and the blocks of the pending one.
    int16_t* m_blocks = nullptr;
    uint32_t m_unitBlocks = 0;
    // m_parity is the half of m_blocks and m_jobs now being filled; the other half holds the unit
    // waiting for its transform, with m_pendingBlocks blocks.
    uint32_t m_parity = 0, m_pendingBlocks = 0;
    // 48 is the largest unit ParseFrame lets through: 3 components of 4 x 4 blocks.
    BlockJob m_jobs[2][48] = {};

    enum EBuffers : uint8_t { BUFFERS_NONE, BUFFERS_BANDS, BUFFERS_PLANES };
    // Chosen at the first scan, by whether it holds every component, and not changed after that.
    EBuffers m_buffers = BUFFERS_NONE;
    // A band scan has been decoded: the rows are out, later scans are
    // skipped.
    bool m_banded = false;

    // Tracks, for one component, which two sample rows the next output row lies between. It lives
    // across EmitRows calls, so output can stop at a band's end and go on later.
    struct Resampler {
        Resample resample;
        uint32_t row0, row1;  // the nearer rows, as indices
        // hs and vs are the widening factors, wLores the samples used per row, ystep the output
        // row's place within a sample row and ypos the number of sample rows passed.
        uint32_t hs, vs, wLores, ystep, ypos;
    };
    Resampler m_resamplers[3] = {};
    uint32_t m_nextRow = 0;
    Convert m_convert = ConvertRow;
};

uint8_t CJpegDecoder::NextMarker() {
    // A marker that ended the last segment comes first: ReadSegment has already moved m_in beyond
    // it, so it can't be found again in the input.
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

// The length counts its own two bytes, so length - 2 bytes of content follow, and on success all
// of them are known to be readable.
bool CJpegDecoder::SegmentLength(uint32_t* length) {
    if (!Need(2))
        return false;
    *length = Word();
    return *length >= 2 && Need(*length - 2);
}

// The look-up entry of a code of len bits for symbol.
uint32_t LookupEntry(uint32_t len, uint32_t symbol, bool ac) {
    // A DC symbol is just the number of magnitude bits, without a run. It sits in bits 5 and up,
    // over the total length in the low five bits.
    if (!ac)
        return symbol > 16 ? LOOKUP_BAD : (len + symbol) | symbol << 5;
    const uint32_t s = symbol & 15, run = symbol >> 4;
    // Size 0 ends the block, but for the run of 16 zeros.
    if (!s && symbol != 0xF0)
        return len | LOOKUP_EOB;
    // A 4-bit code for symbol 0x23 means a run of 2 and 3 magnitude bits: 7 | 3 << 5 | 2 << 10 =
    // 2151. ReadSymbol and DecodeBlock take the fields apart again with the same shifts.
    return (len + s) | s << 5 | run << 10;
}

// Gives consecutive codes to the symbols of each length, then appends a 0 bit on moving to the
// next length. Two codes of length 2 and one of length 3 become 00, 01 and 100. The caller has
// made sure that the counts add up to at most 256.
bool CJpegDecoder::BuildHuffman(Huffman* h, const uint8_t* counts, bool ac) {
    uint32_t k = 0;
    for (uint32_t i = 0; i < 16; ++i)
        for (uint32_t j = 0; j < counts[i]; ++j)
            h->size[k++] = static_cast<uint8_t>(i + 1);
    // No length is 0, so this ends the inner loop below after the last code, even when all 256
    // entries are used.
    h->size[k] = 0;
    uint32_t code = 0;
    k = 0;
    for (uint32_t j = 1; j <= 16; ++j) {
        // In the example above k is 2 and code is 4 at length 3, so delta is -2 and code 100 leads
        // to index 2.
        h->delta[j] = static_cast<int32_t>(k) - static_cast<int32_t>(code);
        if (h->size[k] == j) {
            while (h->size[k] == j)
                h->code[k++] = static_cast<uint16_t>(code++);
            // More codes of this length than its bits can hold.
            if (code - 1 >= (1u << j))
                return false;
        }
        // Aligned to 16 bits so that LongCode can compare the same 16 bits of input with every
        // length.
        h->maxCode[j] = code << (16 - j);
        code <<= 1;
    }
    h->maxCode[17] = 0xFFFFFFFFu;
    memset(h->lookup, 0, sizeof(h->lookup));
    for (uint32_t i = 0; i < k; ++i) {
        const uint32_t s = h->size[i];
        if (s > LOOKUP_BITS)
            continue;
        // Every index that begins with the code gets its entry: code 01 fills the 512 entries from
        // 512 on. The check on too many codes above keeps this inside the array.
        const uint32_t first = static_cast<uint32_t>(h->code[i]) << (LOOKUP_BITS - s);
        const uint16_t entry = static_cast<uint16_t>(LookupEntry(s, h->values[i], ac));
        for (uint32_t j = 0; j < (1u << (LOOKUP_BITS - s)); ++j)
            h->lookup[first + j] = entry;
    }
    h->ac = ac;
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
            // A table takes at least 17 bytes: one for its class and number, 16 for the counts.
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
            // The first limit guards values and size, the second keeps the copy inside this
            // segment.
            if (n > 256 || static_cast<int32_t>(n) > left)
                return false;
            Huffman* h = tc ? &m_acTables[th] : &m_dcTables[th];
            memcpy(h->values, m_in, n);
            m_in += n;
            if (!BuildHuffman(h, counts, tc != 0))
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
            // One byte for precision and number, then 64 factors. Only 8-bit factors are taken.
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
        // An interval of 0 means that no restart markers are expected.
        m_restartInterval = Word();
        return true;
    default:
        // Skipped unread, so nothing in these segments affects the colours: three components are
        // taken as Y'CbCr in every case.
        if ((marker >= M_APP0 && marker <= M_APP15) || marker == M_COM) {
            if (!SegmentLength(&length))
                return false;
            m_in += length - 2;
            return true;
        }
        // Anything else ends decoding, which includes progressive frames and, after the header, a
        // second frame.
        return false;
    }
}

bool CJpegDecoder::ParseFrame() {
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
        // Numbering may start at 0 or at 1; other identifiers are refused.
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
    // Refuses pictures with more than 2^30 samples over all components. Dividing instead of
    // multiplying keeps the test itself from overflowing.
    if (0x40000000u / m_width / m_count < m_height)
        return false;
    const uint32_t mcuW = 8 * m_hmax, mcuH = 8 * m_vmax;
    // The picture is rounded up to whole MCUs. At a width of 100 with factors 2 and 1 an MCU is 16
    // wide and 7 are needed: the half-width component has x = 50 real samples but w2 = 56 in its
    // grid.
    m_mcusX = (m_width + mcuW - 1) / mcuW;
    m_mcusY = (m_height + mcuH - 1) / mcuH;
    for (uint32_t i = 0; i < m_count; ++i) {
        Component& c = m_comp[i];
        c.x = (m_width * c.h + m_hmax - 1) / m_hmax;
        c.y = (m_height * c.v + m_vmax - 1) / m_vmax;
        c.w2 = m_mcusX * c.h * 8;
        c.h2 = m_mcusY * c.v * 8;
    }
    return true;
}

// Tables that come before the frame header are kept for the scans. It returns right after the
// frame header, with m_in at the next marker.
bool CJpegDecoder::ParseHeader() {
    if (!Need(2) || m_in[0] != 0xFF || m_in[1] != M_SOI)
        return false;
    m_in += 2;
    for (;;) {
        const uint8_t marker = NextMarker();
        if (marker == M_SOF0 || marker == M_SOF1)
            return ParseFrame();
        if (marker == M_NONE || !ProcessMarker(marker))
            return false;
    }
}

// Fails when a component is unknown or a table it names hasn't been defined yet, so the block
// decoder never meets an empty table. On success m_in stands at the entropy-coded data.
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
    // The coefficients must start at 0 with no successive approximation, as this decoder reads
    // each block whole in one go.
    const uint32_t ss = Byte();
    m_in += 1;  // Se
    const uint32_t ahal = Byte();
    return ss == 0 && ahal == 0;
}

bool CJpegDecoder::AllocateBuffers(bool bands) {
    m_buffers = bands ? BUFFERS_BANDS : BUFFERS_PLANES;
    for (uint32_t i = 0; i < m_count; ++i) {
        Component& c = m_comp[i];
        // Two bands because smoothing reaches across their border: the last rows of a band can be
        // output only once the next one is there. A scan of one component has bands of a single
        // block row, whatever its v.
        c.rows = bands ? 2 * 8 * (m_scanCount == 1 ? 1 : c.v) : c.h2;
        const uint64_t bytes = static_cast<uint64_t>(c.w2) * c.rows + 15;
        if (bytes > 0x7FFFFFFFu)
            return false;
        // Whole planes start zeroed because a component without a scan, or the blocks after an
        // early end, are still turned into pixels. Bands are filled or cleared before use.
        c.raw = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0, bands ? 0 : 1,
                                               __FILE__, __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
        // Upsampling writes whole groups of hs samples, at most 4, so a row can run up to 3 bytes
        // past the width: width 5 at 4:1 writes 8.
        c.line = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, m_width + 3, 0, 0, __FILE__, __LINE__,
                                                IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
        if (!c.raw || !c.line)
            return false;
        c.data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(c.raw) + 15) & ~uintptr_t(15));
    }
    StartRows();
    return true;
}

// Removing stuffing never lengthens the data, so a buffer as large as the input left at the first
// scan, plus the pad, holds any later segment as well.
void CJpegDecoder::ReadSegment() {
    uint8_t* out = m_segment;
    const uint8_t* in = m_in;
    m_segmentMarker = M_NONE;
    for (;;) {
#if IMG_JPEG_SSE2
        const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
        uint32_t mask = 0;
        while (m_end - in >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            // All 16 bytes are stored even when a 0xFF is among them; out then advances just to
            // that byte, and what lies beyond is overwritten later.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ff)));
            if (mask)
                break;
            in += 16;
            out += 16;
        }
        // The lowest set bit is the position of the first 0xFF, and the bytes before it are
        // already copied. Without one, fewer than 16 bytes are left and the loop below takes them
        // singly.
        if (mask) {
            const uint32_t n = static_cast<uint32_t>(__builtin_ctz(mask));
            in += n;
            out += n;
        }
#endif
        while (in < m_end && *in != 0xFF)
            *out++ = *in++;
        if (in == m_end)
            break;
        // A 0xFF: stuffing before a 0, else fill bytes and a marker.
        ++in;
        while (in < m_end && *in == 0xFF)
            ++in;
        if (in == m_end)
            break;
        const uint8_t code = *in++;
        // The pair FF 00 in the file stands for a data byte 0xFF, and copying goes on. Any other
        // code ends the segment.
        if (!code) {
            *out++ = 0xFF;
            continue;
        }
        m_segmentMarker = code;
        break;
    }
    m_in = in;
    m_segmentEnd = out;
    // The reader loads eight bytes at a time and may run past the data, so it has to find defined
    // zeros there and not the remains of a longer segment.
    memset(out, 0, SEGMENT_PAD);
}

inline int32_t Dequantise(int32_t value, uint32_t quant) {
    // The product wraps and is cut to 16 bits, so wild values from corrupt data remain valid
    // coefficients.
    return static_cast<int16_t>(static_cast<uint32_t>(value) * quant);
}

// The look-up entry of a code longer than LOOKUP_BITS; 0 when no code
// matches, LOOKUP_BAD for a DC category beyond 16.
[[gnu::noinline]] uint32_t LongCode(const Huffman& h, uint64_t buf) {
    const uint32_t temp = static_cast<uint32_t>(buf >> 48);
    uint32_t k = LOOKUP_BITS + 1;
    // Lengths up to 11 are already ruled out by the look-up. The sentinel at 17 exceeds every
    // 16-bit value, so the loop ends there at the latest.
    while (temp >= h.maxCode[k])
        ++k;
    if (k == 17)
        return 0;
    // The mask keeps the index inside values whatever the table holds.
    const int32_t index = static_cast<int32_t>(buf >> (64 - k)) + h.delta[k];
    return LookupEntry(k, h.values[index & 255], h.ac);
}

// Tops the reader up to more than 55 bits.
inline void Refill(BitReader& bits) {
    // Always eight bytes, however few are wanted; near the end of a segment they come from the
    // pad.
    uint64_t word;
    memcpy(&word, bits.p, 8);
    bits.buf |= __builtin_bswap64(word) >> bits.count;
    // With 20 bits left there is room for (63 - 20) >> 3 = 5 whole bytes, and 20 | 56 = 60 is 20 +
    // 40. The bits of the sixth byte that went in too are not counted.
    bits.p += (63 - bits.count) >> 3;
    bits.count |= 56;
}

// Reads one code and its magnitude bits (at least 32 bits are in the
// reader); false when no code matches. The value is 0 for none.
inline bool ReadSymbol(BitReader& bits, const Huffman& h, uint32_t* entry, int32_t* value) {
    uint32_t e = h.lookup[bits.buf >> (64 - LOOKUP_BITS)];
    // 0 (a longer code) or LOOKUP_BAD.
    if (e - 1 >= LOOKUP_BAD - 1) {
        // Subtracting 1 wraps an entry of 0 round to the top, so a single comparison caught both
        // cases. A nonzero entry here is a bad one; 0 asks for the slow search, whose result gets
        // the same test.
        if (e || (e = LongCode(h, bits.buf), e - 1 >= LOOKUP_BAD - 1))
            return false;
    }
    const uint32_t total = e & 31, s = (e >> 5) & 31;
    // For s = 3 the bits 101 have their top bit set and mean 5; 010 has it clear and means 2 - 7 =
    // -5. With s = 0 both the magnitude and the correction are 0.
    const uint32_t magnitude = static_cast<uint32_t>(bits.buf >> (64 - total)) & ((1u << s) - 1);
    // A clear top bit is a negative value: magnitude - (2^s - 1).
    const uint32_t high = (magnitude << 1) >> s;
    *value = static_cast<int32_t>(magnitude + ((high - 1) & (1u - (1u << s))));
    bits.buf <<= total;
    bits.count -= total;
    *entry = e;
    return true;
}

// Stores just the coefficients the data names, which is why the buffer must be zero beforehand. A
// false result means a code without a match or data that ran out, and fails the whole picture.
inline bool CJpegDecoder::DecodeBlock(BitReader& bits, Component& c, int16_t* coeffs, bool* full) {
    const uint8_t* quant = m_quant[c.tq];
    // One AC code and its magnitude take at most 16 + 15 = 31 bits, so testing once per symbol is
    // enough.
    if (bits.count < 32)
        Refill(bits);
    uint32_t e;
    int32_t value;
    if (!ReadSymbol(bits, m_dcTables[c.hd], &e, &value))
        return false;
    // The file holds the difference from the component's previous block, so blocks must be decoded
    // in file order and the sum reset at each restart.
    c.dc += static_cast<IdctWord>(value);
    coeffs[0] = static_cast<int16_t>(Dequantise(static_cast<int32_t>(c.dc), quant[0]));
    const Huffman& ac = m_acTables[c.ha];
    uint32_t k = 1;
    do {
        if (bits.count < 32)
            Refill(bits);
        if (!ReadSymbol(bits, ac, &e, &value))
            return false;
        if (e & LOOKUP_EOB)
            break;
        // A run of 16 zeros stores a 0 at the end of its run.
        k += (e >> 10) & 15;
        // k is at most 63 before the run and 63 + 15 = 78 after it, the last index of the table.
        const uint32_t z = ZIGZAG[k++];
        coeffs[z] = static_cast<int16_t>(Dequantise(value, quant[z]));
    } while (k < 64);
    *full = k > 1;
    // Past the end of the input (no marker) the scan fails.
    const size_t read = static_cast<size_t>(bits.p - m_segment) * 8 - bits.count;
    // If a marker ended the segment, decoding goes on over zeros, and moving back to their start
    // lets this last for any number of blocks. The bits still in the reader are zeros too, so the
    // move doesn't disturb it.
    if (bits.p > m_segmentEnd + SEGMENT_SLACK) {
        if (m_segmentMarker == M_NONE)
            return false;
        bits.p = m_segmentEnd;
    }
    // At the end of the input even one bit taken from the pad is a failure. read was worked out
    // before p could be moved, so it is the true position.
    return m_segmentMarker != M_NONE || read <= static_cast<size_t>(m_segmentEnd - m_segment) * 8;
}

// Works on the half that m_parity does not select. It clears each block after use, which gives
// DecodeBlock its zeros when the halves swap. With nothing pending it does nothing.
void CJpegDecoder::TransformPending() {
    int16_t* coeffs = m_blocks + (m_parity ^ 1) * m_unitBlocks * 64;
    for (uint32_t i = 0; i < m_pendingBlocks; ++i, coeffs += 64) {
        const BlockJob& job = m_jobs[m_parity ^ 1][i];
        if (job.full)
            ImgJpegIdct(job.out, job.stride, coeffs);
        else
            IdctDcOnly(job.out, job.stride, coeffs[0]);
#if IMG_JPEG_SSE2
        for (uint32_t j = 0; j < 64; j += 8)
            _mm_store_si128(reinterpret_cast<__m128i*>(coeffs + j), _mm_setzero_si128());
#else
        memset(coeffs, 0, 64 * sizeof(int16_t));
#endif
    }
    m_pendingBlocks = 0;
}

// Needed for bands because their buffers are reused: without it the rest of the band would show
// samples from two bands earlier.
void CJpegDecoder::ZeroUnits(uint32_t band, uint32_t unit) {
    for (uint32_t k = 0; k < m_scanCount; ++k) {
        const Component& c = m_comp[m_order[k]];
        const uint32_t units = m_scanCount == 1 ? 1 : c.v, wide = m_scanCount == 1 ? 8 : 8 * c.h;
        const uint32_t from = unit * wide;
        if (from >= c.w2)
            continue;
        for (uint32_t row = band * 8 * units; row < (band + 1) * 8 * units; ++row)
            memset(c.Row(row) + from, 0, c.w2 - from);
    }
}

// Decodes unit by unit, band by band. With band buffers each finished band goes straight to out;
// with planes the samples wait there, and out isn't touched.
bool CJpegDecoder::DecodeScan(uint8_t* out, uint32_t pitch) {
    const bool bands = m_buffers == BUFFERS_BANDS;
    for (uint32_t k = 0; k < m_scanCount; ++k)
        m_comp[m_order[k]].dc = 0;
    ReadSegment();
    BitReader bits = {0, 0, m_segment};
    // Without an interval the counter starts so high that no picture allowed by ParseFrame can
    // bring it to 0.
    uint32_t todo = m_restartInterval ? m_restartInterval : 0xFFFFFFFFu;
    // One band is a row of MCUs, or of blocks in a scan of one component.
    const bool single = m_scanCount == 1;
    Component& first = m_comp[m_order[0]];
    // A scan of one component holds just the blocks that cover its real samples, not the padding
    // up to whole MCUs: 50 samples take 7 blocks, even where the MCU grid has 8.
    const uint32_t bandsY = single ? (first.y + 7) / 8 : m_mcusY;
    const uint32_t unitsX = single ? (first.x + 7) / 8 : m_mcusX;
    bool ended = false;
    uint32_t avail[3] = {};
    for (uint32_t band = 0; band < bandsY; ++band) {
        uint32_t unit = 0;
        while (!ended && unit < unitsX) {
            int16_t* coeffs = m_blocks + m_parity * m_unitBlocks * 64;
            BlockJob* job = m_jobs[m_parity];
            for (uint32_t k = 0; k < m_scanCount; ++k) {
                Component& c = m_comp[m_order[k]];
                const uint32_t bh = single ? 1 : c.h, bv = single ? 1 : c.v;
                for (uint32_t y = 0; y < bv; ++y) {
                    uint8_t* row = c.Row((band * bv + y) * 8) + unit * bh * 8;
                    for (uint32_t x = 0; x < bh; ++x, coeffs += 64, ++job) {
                        if (!DecodeBlock(bits, c, coeffs, &job->full))
                            return false;
                        job->out = row + x * 8;
                        job->stride = c.w2;
                    }
                }
            }
            // The order matters: transform the previous unit, record this one as pending, then
            // swap halves. Swapping first would transform the unit just decoded and overwrite the
            // other half's jobs.
            TransformPending();
            m_pendingBlocks = static_cast<uint32_t>(job - m_jobs[m_parity]);
            m_parity ^= 1;
            ++unit;
            if (--todo)
                continue;
            // Any of the eight restart codes will do; their sequence isn't checked.
            if (m_segmentMarker < M_RST0 || m_segmentMarker > M_RST7) {
                // Another marker (or none) ends the scan here.
                ended = true;
                break;
            }
            // A restart begins on a fresh byte, so the reader and the DC predictions start from
            // nothing.
            ReadSegment();
            bits = {0, 0, m_segment};
            for (uint32_t k = 0; k < m_scanCount; ++k)
                m_comp[m_order[k]].dc = 0;
            todo = m_restartInterval;
        }
        // The band's last unit is still waiting, and its samples must be in place before rows are
        // read.
        TransformPending();
        if (!bands)
            continue;
        if (ended)
            ZeroUnits(band, unit);
        // Row counts from the top of the picture, not of the ring; EmitRows compares them with its
        // own running row numbers.
        for (uint32_t k = 0; k < m_count; ++k)
            avail[k] = (band + 1) * 8 * (single ? 1 : m_comp[k].v);
        EmitRows(out, pitch, avail);
    }
    // Handed to NextMarker, as m_in is already past it. At the end of the input this stays M_NONE,
    // and DecodeImage then fails for want of an EOI.
    m_pending = m_segmentMarker;
    return true;
}

void CJpegDecoder::StartRows() {
    for (uint32_t k = 0; k < m_count; ++k) {
        const Component& c = m_comp[k];
        Resampler& s = m_resamplers[k];
        // Both divisions are exact, as ParseFrame refuses ratios that are not whole.
        s.hs = m_hmax / c.h;
        s.vs = m_vmax / c.v;
        // Starting half way puts the first output row in the lower half of sample row 0, with row0
        // = row1 = 0, so the top edge is mixed with itself.
        s.ystep = s.vs >> 1;
        s.wLores = (m_width + s.hs - 1) / s.hs;
        s.ypos = 0;
        s.row0 = s.row1 = 0;
        if (s.hs == 1 && s.vs == 1)
            s.resample = ResampleRow1;
        else if (s.hs == 1 && s.vs == 2)
            s.resample = ResampleV2;
        else if (s.hs == 2 && s.vs == 1)
            s.resample = ResampleH2;
        else if (s.hs == 2 && s.vs == 2)
#if IMG_JPEG_AVX2
            s.resample = HasAvx2() ? ResampleHv2Avx2 : ResampleHv2;
#else
            s.resample = ResampleHv2;
#endif
        else
            s.resample = ResampleGeneric;
    }
    m_nextRow = 0;
#if IMG_JPEG_AVX2
    m_convert = HasAvx2() ? ConvertRowAvx2 : ConvertRow;
#endif
}

// Returns as soon as a needed sample row is missing and goes on from the same row at the next
// call. At 2:1 with 8 chroma rows ready, output rows 0 to 14 are written; row 15 lies between
// chroma rows 7 and 8 and waits for the next band.
void CJpegDecoder::EmitRows(uint8_t* out, uint32_t pitch, const uint32_t* avail) {
    for (; m_nextRow < m_height; ++m_nextRow) {
        for (uint32_t k = 0; k < m_count; ++k)
            if (m_resamplers[k].row1 >= avail[k] || m_resamplers[k].row0 >= avail[k])
                return;
        const uint8_t* rows[3];
        for (uint32_t k = 0; k < m_count; ++k) {
            Resampler& s = m_resamplers[k];
            const Component& c = m_comp[k];
            // In the lower half of a sample row row1 is the nearer one, in the upper half row0. At
            // 2:1 the (near, far) pairs run (0, 0), (0, 1), (1, 0), (1, 2).
            const bool bottom = s.ystep >= (s.vs >> 1);
            const uint8_t* line0 = c.Row(s.row0);
            const uint8_t* line1 = c.Row(s.row1);
            rows[k] = s.resample(c.line, bottom ? line1 : line0, bottom ? line0 : line1, s.wLores, s.hs);
            if (++s.ystep >= s.vs) {
                s.ystep = 0;
                s.row0 = s.row1;
                // row1 stops at the component's last real row, so the bottom edge repeats it and
                // doesn't mix in padding.
                if (++s.ypos < c.y)
                    ++s.row1;
            }
        }
        uint8_t* row = out + static_cast<size_t>(m_nextRow) * pitch;
        if (m_count == 1)
            memcpy(row, rows[0], m_width);
        else
            m_convert(row, rows[0], rows[1], rows[2], m_width);
    }
}

// Takes markers until EOI; tables may change between scans. A failure can leave rows already
// written in out, so the caller must not use the picture then.
bool CJpegDecoder::DecodeImage(uint8_t* out, uint32_t pitch) {
    for (;;) {
        const uint8_t marker = NextMarker();
        if (marker == M_EOI)
            break;
        if (marker == M_NONE)
            return false;
        if (marker != M_SOS) {
            if (!ProcessMarker(marker))
                return false;
            continue;
        }
        if (!ParseScan())
            return false;
        // After a scan that gave the rows, the others are left out.
        if (m_banded)
            continue;
        // The first scan settles the kind of buffer: all components at once can be output band by
        // band, while separate scans need whole planes until the last has been read.
        if (m_buffers == BUFFERS_NONE) {
            if (!m_segment) {
                // Keeps the size of the segment buffer, pad included, within 31 bits.
                if (static_cast<size_t>(m_end - m_in) > 0x7FFFFFFFu - SEGMENT_PAD)
                    return false;
                for (uint32_t k = 0; k < m_count; ++k)
                    m_unitBlocks += m_comp[k].h * m_comp[k].v;
                // Room for two units, so that one can be decoded while the other waits. The
                // transform's aligned loads need the 16 bytes of alignment, and DecodeBlock needs
                // the first units zeroed.
                m_blocks = static_cast<int16_t*>(MemAlloc(MEM_ARENA_DEFAULT, 2 * m_unitBlocks * 64 * sizeof(int16_t),
                                                          16, 1, __FILE__, __LINE__, IMG_MEM_CATEGORY,
                                                          MEM_FLAG_MAY_FAIL));
                if (!m_blocks)
                    return false;
                m_segment = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT,
                                                           static_cast<uint32_t>(m_end - m_in) + SEGMENT_PAD, 0, 0,
                                                           __FILE__, __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
                if (!m_segment)
                    return false;
            }
            if (!AllocateBuffers(m_scanCount == m_count))
                return false;
        }
        if (!DecodeScan(out, pitch))
            return false;
        // From here on NextMarker steps over the entropy-coded bytes of later scans, since it
        // passes by plain data, stuffed 0xFF bytes and restart markers.
        m_banded = m_buffers == BUFFERS_BANDS;
    }
    // EOI came without any scan: the zeroed planes then supply the rows.
    if (m_buffers == BUFFERS_NONE && !AllocateBuffers(false))
        return false;
    if (m_buffers == BUFFERS_PLANES) {
        // The planes are complete, so no row has to wait.
        const uint32_t all[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        EmitRows(out, pitch, all);
    }
    return true;
}

}  // namespace

// Reads up to the frame header and decodes no pixels, returning 0 when that fails. The decoder
// sits on the stack with over 40 KB of tables, which matters for threads with small stacks.
uint32_t ImgJpegProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    CJpegDecoder decoder(data, bytes);
    if (!decoder.ParseHeader())
        return 0;
    return ImgPictureFound(decoder.Components() == 3 ? GR_FORMAT_XRGB_8888 : GR_FORMAT_L_8,
                           Coord2u(decoder.Width(), decoder.Height()), 1, format, dims, levels);
}

// Expects the format and size that ImgJpegProbe reports for the same data, and writes to bits[0]
// with the pitch for them. Returns 1, or 0 after logging an error.
uint32_t ImgJpegDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                       int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_L_8,
              "format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_L_8");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    CJpegDecoder decoder(data, bytes);
    const uint32_t want = format == GR_FORMAT_XRGB_8888 ? 3 : 1;
    // The order protects the caller's buffer: its size follows from format and dims, so both must
    // match the header before DecodeImage writes a byte.
    if (!decoder.ParseHeader() || decoder.Components() != want || decoder.Width() != dims.x ||
        decoder.Height() != dims.y || !decoder.DecodeImage(bits[0], ImgCalcFmtPitch(format, dims.x, 0))) {
        LogPrintf(LOG_ERROR, "Error decoding JPEG data!");
        return 0;
    }
    return 1;
}

// Takes one level of 24- or 32-bit colour and returns 0 for anything else, grey included, even
// though grey can be decoded. Otherwise the result is whatever the codec returns.
uint32_t ImgJpegEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                       int32_t platform, uint32_t) {
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    if ((format != GR_FORMAT_XRGB_8888 && format != GR_FORMAT_RGB_888) || levels != 1 || !dims.x || !dims.y)
        return 0;
    // The layout tells the codec whether a pixel takes four bytes or three; the pitch below comes
    // from the same format, so the two agree.
    const uint32_t layout = format == GR_FORMAT_XRGB_8888 ? IMAGE_LAYOUT_BGRX : IMAGE_LAYOUT_BGR;
    return CGdiplusEncoder::Get(CGdiplusEncoder::CODEC_JPEG)
        ->EncodeJpeg(bits[0], dims.x, dims.y, ImgCalcFmtPitch(format, dims.x, 0), layout, 95, output);
}
