#include "Engine/Gr/Img/ImgScale.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"

namespace {

// The weights of taps 0 .. 3 for a sample at t between taps 1 and 2.
void SplineWeights(float t, float s, float w[4]) {
    const float t2 = t * t, t3 = t2 * t;
    w[0] = s * t2 * 2.0f - s * t3 - s * t;
    w[1] = (2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f;
    w[2] = (s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t;
    w[3] = s * t3 - s * t2;
}

uint8_t Channel(float value) {
    return static_cast<uint8_t>(MathRoundToUnsigned(value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value)));
}

// One pixel from 4 x 4 taps: rows[j] + cols[i] * 4 with weight wy[j] wx[i].
// Colour is weighted by alpha unless the result is fully opaque or clear.
void Filter(uint8_t* out, const uint8_t* const rows[4], const uint32_t cols[4], const float wy[4], const float wx[4]) {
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
    for (uint32_t c = 0; c < 3; ++c)
        out[c] = Channel(out[3] == 0 || out[3] == 255 ? plain[c] : weighted[c] / clamped);
}

uint32_t Wrap(int32_t value, uint32_t size) {
    const int32_t m = value % static_cast<int32_t>(size);
    return static_cast<uint32_t>(m < 0 ? m + static_cast<int32_t>(size) : m);
}

}  // namespace

void ImgScale(uint8_t* dest, Coord2u destDims, const uint8_t* source, Coord2u sourceDims, float sharpness) {
    ASSERTMSG(dest && source, "dest && source");
    if (!destDims.x || !destDims.y || !sourceDims.x || !sourceDims.y)
        return;
    const uint32_t srcPitch = sourceDims.x * 4;
    const bool halving = MathIsPow2(destDims.x) && MathIsPow2(destDims.y) && sourceDims.x == 2 * destDims.x &&
                         sourceDims.y == 2 * destDims.y;
    if (halving) {
        const float b0 = -sharpness / 8.0f, b1 = 0.5f + sharpness / 8.0f;
        const float w[4] = {b0, b1, b1, b0};
        const uint32_t maskX = sourceDims.x - 1, maskY = sourceDims.y - 1;
        for (uint32_t y = 0; y < destDims.y; ++y) {
            const uint8_t* rows[4];
            for (uint32_t j = 0; j < 4; ++j)
                rows[j] = source + ((2 * y + j - 1) & maskY) * srcPitch;
            for (uint32_t x = 0; x < destDims.x; ++x, dest += 4) {
                const uint32_t cols[4] = {(2 * x - 1) & maskX, 2 * x, 2 * x + 1, (2 * x + 2) & maskX};
                Filter(dest, rows, cols, w, w);
            }
        }
        return;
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
        for (uint32_t x = 0; x < destDims.x; ++x, dest += 4) {
            const float px = (static_cast<float>(x) + 0.5f) * static_cast<float>(sourceDims.x) /
                                 static_cast<float>(destDims.x) - 0.5f;
            const int32_t kx = MathFloorToInt(px);
            float wx[4];
            SplineWeights(px - static_cast<float>(kx), sharpness, wx);
            uint32_t cols[4];
            for (uint32_t i = 0; i < 4; ++i)
                cols[i] = Wrap(kx - 1 + static_cast<int32_t>(i), sourceDims.x);
            Filter(dest, rows, cols, wy, wx);
        }
    }
}
