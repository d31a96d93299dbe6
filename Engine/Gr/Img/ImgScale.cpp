/*
 * Resamples four-byte pixels by weighing 4 x 4 source taps for each destination pixel. ImgScale
 * works out which rows and columns to read and their weights, then hands each pixel to Filter,
 * which is bound at compile time to the SSE2 or the plain form. Exact halving of power-of-two
 * images uses one fixed set of weights and masks for wrapping; other sizes compute weights per
 * column and per row. Both forms must add the same products in the same order, or their bytes
 * could differ.
 */
#include "Engine/Gr/Img/ImgScale.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
// Left undefined elsewhere, where the #if tests below read it as 0.
#define IMG_SCALE_SSE2 1
#endif

namespace {

// The weights of taps 0 .. 3 for a sample at t between taps 1 and 2.
void SplineWeights(float t, float s, float w[4]) {
    // The four weights add up to 1 for any t and s, so flat areas keep their value. At t = 0.25
    // and s = 0.5 they are about -0.070, 0.867, 0.227 and -0.023.
    const float t2 = t * t, t3 = t2 * t;
    w[0] = s * t2 * 2.0f - s * t3 - s * t;
    w[1] = (2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f;
    w[2] = (s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t;
    w[3] = s * t3 - s * t2;
}

// The outer weights can be negative, so sums may leave 0 .. 255; the clamp keeps the cast from
// wrapping around.
uint8_t Channel(float value) {
    return static_cast<uint8_t>(MathRoundToUnsigned(value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value)));
}

// One pixel from 4 x 4 taps: rows[j] + cols[i] * 4 with weight wy[j] wx[i].
// Colour is weighted by alpha unless the result is fully opaque or clear.
[[maybe_unused]] void FilterPlain(uint8_t* out, const uint8_t* const rows[4], const uint32_t cols[4], const float wy[4],
                 const float wx[4]) {
    // Two colour sums run side by side because the choice between them depends on the final alpha,
    // known only after all 16 taps.
    float alpha = 0.0f, plain[3] = {}, weighted[3] = {};
    for (uint32_t j = 0; j < 4; ++j)
        for (uint32_t i = 0; i < 4; ++i) {
            const uint8_t* p = rows[j] + cols[i] * 4;
            const float w = wy[j] * wx[i], a = w * p[3];
            alpha += a;
            for (uint32_t c = 0; c < 3; ++c) {
                plain[c] += w * p[c];
                weighted[c] += a * p[c];
            }
        }
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    out[3] = Channel(clamped);
    // Half a clear red tap and half an opaque green 200 give alpha 127.5 and a weighted green of
    // 25500; the division restores 200, where the plain sum would give 100. An alpha that rounds
    // to 0 never becomes the divisor.
    for (uint32_t c = 0; c < 3; ++c)
        out[c] = Channel(out[3] == 0 || out[3] == 255 ? plain[c] : weighted[c] / clamped);
}

#if IMG_SCALE_SSE2

// The same sums with the four channels of a tap in one vector: each lane
// adds the same products in the same order, so the bytes are the plain
// form's.
void FilterSse2(uint8_t* out, const uint8_t* const rows[4], const uint32_t cols[4], const float wy[4],
                const float wx[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128 across = _mm_loadu_ps(wx);
    __m128 plain = _mm_setzero_ps(), weighted = _mm_setzero_ps();
    for (uint32_t j = 0; j < 4; ++j) {
        const __m128 w = _mm_mul_ps(_mm_set1_ps(wy[j]), across);
        // Each shuffle copies one lane of w to all four, giving one tap's weight for every
        // channel.
        const __m128 taps[4] = {_mm_shuffle_ps(w, w, 0x00), _mm_shuffle_ps(w, w, 0x55), _mm_shuffle_ps(w, w, 0xAA),
                                _mm_shuffle_ps(w, w, 0xFF)};
        for (uint32_t i = 0; i < 4; ++i) {
            int32_t bytes;
            // memcpy reads the pixel without needing alignment; the unpacking then widens its
            // bytes to one float per lane, alpha in lane 3.
            memcpy(&bytes, rows[j] + cols[i] * 4, 4);
            const __m128 p =
                _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero));
            const __m128 product = _mm_mul_ps(taps[i], p);
            plain = _mm_add_ps(plain, product);
            // Lane 3 of product is weight times alpha; spread over all lanes it forms the a * p[c]
            // of the plain form.
            weighted = _mm_add_ps(weighted, _mm_mul_ps(_mm_shuffle_ps(product, product, 0xFF), p));
        }
    }
    const float alpha = _mm_cvtss_f32(_mm_shuffle_ps(plain, plain, 0xFF));
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    const uint32_t a = Channel(clamped);
    const __m128 colour = a == 0 || a == 255 ? plain : _mm_div_ps(weighted, _mm_set1_ps(clamped));
    // Clamped, then rounded as MathRoundToUnsigned rounds.
    const __m128 limited = _mm_min_ps(_mm_max_ps(colour, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    // The addition leaves the rounded integer in the low bits of the float, and the mask strips
    // the rest.
    const __m128i rounded = _mm_and_si128(_mm_castps_si128(_mm_add_ps(limited, _mm_set1_ps(MATH_FAST_ROUND_UNSIGNED))),
                                          _mm_set1_epi32(0x003FFFFF));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(rounded, zero), zero);
    // The vector's own alpha lane is dropped, since in the weighted case it holds no alpha; the
    // value from Channel takes its place.
    const uint32_t bgr = static_cast<uint32_t>(_mm_cvtsi128_si32(packed)) & 0x00FFFFFFu;
    const uint32_t pixel = bgr | a << 24;
    memcpy(out, &pixel, 4);
}

#endif

void Filter(uint8_t* out, const uint8_t* const rows[4], const uint32_t cols[4], const float wy[4], const float wx[4]) {
#if IMG_SCALE_SSE2
    FilterSse2(out, rows, cols, wy, wx);
#else
    FilterPlain(out, rows, cols, wy, wx);
#endif
}

// The remainder of a negative number is negative or zero in C++: for size 3, -1 becomes 2 and 4
// becomes 1. A size of 0 must be ruled out by the caller.
uint32_t Wrap(int32_t value, uint32_t size) {
    const int32_t m = value % static_cast<int32_t>(size);
    return static_cast<uint32_t>(m < 0 ? m + static_cast<int32_t>(size) : m);
}

}  // namespace

// Both images are tightly packed, four bytes a pixel. Source pixels are read while dest is being
// written, so the buffers must not overlap.
void ImgScale(uint8_t* dest, Coord2u destDims, const uint8_t* source, Coord2u sourceDims, float sharpness) {
    ASSERTMSG(dest && source, "dest && source");
    if (!destDims.x || !destDims.y || !sourceDims.x || !sourceDims.y)
        return;
    const uint32_t srcPitch = sourceDims.x * 4;
    // Power-of-two sizes are required so that a mask can do the wrapping.
    const bool halving = MathIsPow2(destDims.x) && MathIsPow2(destDims.y) && sourceDims.x == 2 * destDims.x &&
                         sourceDims.y == 2 * destDims.y;
    if (halving) {
        // These are the spline weights at t = 0.5, where every sample falls when halving: -0.0625
        // and 0.5625 for a sharpness of 0.5.
        const float b0 = -sharpness / 8.0f, b1 = 0.5f + sharpness / 8.0f;
        const float w[4] = {b0, b1, b1, b0};
        const uint32_t maskX = sourceDims.x - 1, maskY = sourceDims.y - 1;
        for (uint32_t y = 0; y < destDims.y; ++y) {
            const uint8_t* rows[4];
            // For y = 0 and j = 0 the unsigned sum wraps to its largest value and the mask turns
            // it into the last row. A source 2 rows high gives rows 1, 0, 1, 0.
            for (uint32_t j = 0; j < 4; ++j)
                rows[j] = source + ((2 * y + j - 1) & maskY) * srcPitch;
            for (uint32_t x = 0; x < destDims.x; ++x, dest += 4) {
                const uint32_t cols[4] = {(2 * x - 1) & maskX, 2 * x, 2 * x + 1, (2 * x + 2) & maskX};
                Filter(dest, rows, cols, w, w);
            }
        }
        return;
    }
    // Column taps and weights are made once per column, a strip of columns
    // at a time, and serve every row.
    constexpr uint32_t STRIP = 256;
    // The strip bounds these two arrays to 8 KB of stack at any width; a width of 600 is done as
    // 256, 256 and 88 columns.
    uint32_t stripCols[STRIP][4];
    float stripWeights[STRIP][4];
    for (uint32_t x0 = 0; x0 < destDims.x; x0 += STRIP) {
        const uint32_t n = destDims.x - x0 < STRIP ? destDims.x - x0 : STRIP;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t x = x0 + i;
            // Maps pixel centre to pixel centre: from 3 to 2 pixels, x = 0 lands on 0.25 and x = 1
            // on 1.75. When enlarging, the first positions are negative, so kx must round down,
            // not towards zero.
            const float px = (static_cast<float>(x) + 0.5f) * static_cast<float>(sourceDims.x) /
                                 static_cast<float>(destDims.x) - 0.5f;
            const int32_t kx = MathFloorToInt(px);
            SplineWeights(px - static_cast<float>(kx), sharpness, stripWeights[i]);
            for (uint32_t t = 0; t < 4; ++t)
                stripCols[i][t] = Wrap(kx - 1 + static_cast<int32_t>(t), sourceDims.x);
        }
        for (uint32_t y = 0; y < destDims.y; ++y) {
            const float py = (static_cast<float>(y) + 0.5f) * static_cast<float>(sourceDims.y) /
                                 static_cast<float>(destDims.y) - 0.5f;
            const int32_t ky = MathFloorToInt(py);
            float wy[4];
            SplineWeights(py - static_cast<float>(ky), sharpness, wy);
            const uint8_t* rows[4];
            for (uint32_t j = 0; j < 4; ++j)
                rows[j] = source + Wrap(ky - 1 + static_cast<int32_t>(j), sourceDims.y) * srcPitch;
            // The strips revisit each row, so the output position is worked out from y and x0.
            uint8_t* out = dest + (static_cast<size_t>(y) * destDims.x + x0) * 4;
            for (uint32_t i = 0; i < n; ++i, out += 4)
                Filter(out, rows, stripCols[i], wy, stripWeights[i]);
        }
    }
}
