// Image filters beside plain code of the same work.
//
// Mip chains: ImgMipGenerateLevels building every level of an ARGB 8888
// image from level 0, beside plain code of the same alpha-weighted rule
// (equal alphas: each channel rounded, alpha kept; otherwise each colour the
// alpha-weighted mean and alpha the floor of the mean), and, on an opaque
// image where the two rules agree, beside a plain box filter. Images of
// 256, 1024 and 2048 pixels square, photo-like colour; opaque, or with an
// alpha gradient plus noise.
//
// Upscaling: ImgScale with sharpness 0.5 (Catmull-Rom, wrapping edges)
// beside plain float Catmull-Rom code of the same weights and alpha rule,
// from 256 x 256 to 1024 x 1024 and from 300 x 200 to 1280 x 720.
//
// Before timing, each case checks that both sides give the same bytes.

#include "Bench/Support/BenchMain.h"
#include "Core/Basics/Math.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgScale.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// BGRA, photo-like colour; alpha 255, or a gradient with noise.
Bytes Texture(uint32_t width, uint32_t height, bool opaque) {
    Bytes pixels(static_cast<size_t>(width) * height * 4);
    // The seed depends only on the arguments, so equal arguments give equal pictures. An opaque
    // 256 x 256 image uses 1792 + 256 + 1 = 2049.
    std::mt19937 rng(width * 7 + height + opaque);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(width);
            const float fy = static_cast<float>(y) / static_cast<float>(height);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            for (uint32_t c = 0; c < 4; ++c) {
                // Alpha climbs from 0 at the left edge towards 255 at the right, so neighbouring
                // pixels often differ in alpha and the weighted path gets exercised.
                const float base = c == 3 ? 255.0f * fx
                                          : 128.0f + std::sin(fx * (6.0f + 2.0f * c) + fy * 4.0f) * 80.0f +
                                                30.0f * (fy - fx);
                // The remainder is made signed before 6 is taken off, giving noise from -6 to 6;
                // in unsigned arithmetic the negative values would wrap.
                const float v = base + static_cast<float>(static_cast<int32_t>(rng() % 13) - 6);
                // Clamped first, because converting a float outside the range of uint8_t is
                // undefined.
                p[c] = static_cast<uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
            }
            if (opaque)
                p[3] = 255;
        }
    return pixels;
}

//============================================================================
// Mip chains
//============================================================================

// Plain code of the alpha-weighted rule over n pixels (4, or 2 at an edge).
void PlainWeighted(uint8_t* out, const uint8_t* const* p, uint32_t n) {
    // The sum of the alphas is the divisor of the weighted mean. It can't be zero there: if all
    // alphas are 0 they are equal, and the other branch runs.
    uint32_t sum = 0;
    bool equal = true;
    for (uint32_t i = 0; i < n; ++i) {
        sum += p[i][3];
        equal = equal && p[i][3] == p[0][3];
    }
    for (uint32_t c = 0; c < 3; ++c) {
        uint32_t acc = 0;
        if (equal) {
            for (uint32_t i = 0; i < n; ++i)
                acc += p[i][c];
            // Adding n / 2 rounds to nearest: 10, 10, 11, 11 sum to 42, and (42 + 2) / 4 gives 11.
            out[c] = static_cast<uint8_t>((acc + n / 2) / n);
        } else {
            for (uint32_t i = 0; i < n; ++i)
                acc += p[i][3] * p[i][c];
            // Rounds down. With colours 200 and 100 at alphas 255 and 0, acc is 51000 and sum 255,
            // so the result is 200: the clear pixel adds nothing. Four pixels reach at most 4 x
            // 255 x 255 = 260,100, far below the 32-bit limit.
            out[c] = static_cast<uint8_t>(acc / sum);
        }
    }
    out[3] = equal ? p[0][3] : static_cast<uint8_t>(sum / n);
}

// Plain box filter: each byte the rounded mean.
void PlainBox(uint8_t* out, const uint8_t* const* p, uint32_t n) {
    // Treats alpha like any colour. Four alphas of 255 give (1020 + 2) / 4 = 255, so an opaque
    // image stays opaque.
    for (uint32_t c = 0; c < 4; ++c) {
        uint32_t acc = 0;
        for (uint32_t i = 0; i < n; ++i)
            acc += p[i][c];
        out[c] = static_cast<uint8_t>((acc + n / 2) / n);
    }
}

using PixelRule = void (*)(uint8_t*, const uint8_t* const*, uint32_t);

// Levels 1 .. levels - 1 of a tight chain, each from the one before.
template <PixelRule RULE>
void PlainChain(ImgBits bits, Coord2u dims, uint32_t levels) {
    // Levels must be built in rising order, since each one reads the level just written. Level 0
    // is only read.
    for (uint32_t n = 1; n < levels; ++n) {
        const Coord2u prev = ImgLevelDims(dims, n - 1), next = ImgLevelDims(dims, n);
        const uint8_t* src = bits[n - 1];
        uint8_t* dst = bits[n];
        // Decides which neighbours are averaged: a 2 x 2 block when both sides shrink, otherwise a
        // pair along the side that does. The test of horz comes after both, so there it means that
        // the width alone shrinks.
        const bool both = next.x < prev.x && next.y < prev.y, horz = next.x < prev.x;
        for (uint32_t y = 0; y < next.y; ++y)
            for (uint32_t x = 0; x < next.x; ++x) {
                const uint8_t* p[4];
                uint32_t count = 2;
                if (both) {
                    // The top left pixel of the block. With a previous width of 256, target pixel
                    // x = 3, y = 1 starts at (2 x 256 + 6) x 4 = 2072, and covers columns 6 and 7
                    // of rows 2 and 3.
                    const uint8_t* row = src + (2 * y * prev.x + 2 * x) * 4;
                    p[0] = row;
                    p[1] = row + 4;
                    p[2] = row + prev.x * 4;
                    p[3] = row + prev.x * 4 + 4;
                    count = 4;
                } else if (horz) {
                    p[0] = src + (y * prev.x + 2 * x) * 4;
                    p[1] = p[0] + 4;
                } else {
                    p[0] = src + (2 * y * prev.x + x) * 4;
                    p[1] = p[0] + prev.x * 4;
                }
                RULE(dst + (y * next.x + x) * 4, p, count);
            }
    }
}

// One image block with its whole chain. Both sides write their levels into it through bits, even
// when they hold a const MipImage.
struct MipImage {
    ImgBits bits;
    Coord2u dims;
    // Counts level 0 as well, so the generated levels are 1 to levels - 1.
    uint32_t levels;
    uint64_t bytes;  // of every level
};

// Makes each image on first request and keeps it for the run. Only level 0 is filled here; the
// levels after it hold whatever the last generator left there.
const MipImage& GetMip(uint32_t side, bool opaque) {
    static std::map<std::pair<uint32_t, bool>, std::unique_ptr<MipImage>> s_made;
    std::unique_ptr<MipImage>& made = s_made[{side, opaque}];
    if (!made) {
        made = std::make_unique<MipImage>();
        made->dims = Coord2u(side, side);
        made->bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, made->dims, 0, IMG_MEM_CATEGORY);
        made->levels = ImgMemCountLevels(made->bits);
        const Bytes pixels = Texture(side, side, opaque);
        memcpy(made->bits[0], pixels.data(), pixels.size());
        made->bytes = ImgCalcLevelsSize(32, Coord2u(1, 1), made->dims, made->levels);
    }
    return *made;
}

void MipOurs(const MipImage& m) {
    ImgMipGenerateLevels(m.bits, GR_FORMAT_ARGB_8888, m.dims, nullptr, 1, m.levels);
}

// The levels after level 0, laid end to end.
Bytes Levels(const MipImage& m) {
    // A copy, so it stays valid when the chain is generated again.
    Bytes out;
    for (uint32_t n = 1; n < m.levels; ++n)
        out.insert(out.end(), m.bits[n], m.bits[n] + ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, m.dims, n));
    return out;
}

// Both sides write to the same levels, so our result has to be copied out before the plain code
// overwrites it.
template <PixelRule RULE>
bool MipAgrees(const MipImage& m) {
    MipOurs(m);
    const Bytes ours = Levels(m);
    PlainChain<RULE>(m.bits, m.dims, m.levels);
    return ours == Levels(m);
}

// RULE picks the plain code for the check as well as for the timing, so the yardstick that is
// timed is the one that was compared.
template <PixelRule RULE>
void RunMip(benchmark::State& state, uint32_t side, bool opaque, bool ours) {
    ImgShrinkRegisterAll();
    const MipImage& m = GetMip(side, opaque);
    if (!MipAgrees<RULE>(m)) {
        state.SkipWithError("the two sides give other levels");
        return;
    }
    for (auto _ : state) {
        if (ours)
            MipOurs(m);
        else
            PlainChain<RULE>(m.bits, m.dims, m.levels);
        // The last level depends on all those before it, so reading it keeps the whole chain's
        // work alive.
        benchmark::DoNotOptimize(m.bits[m.levels - 1][0]);
    }
    // Counts the bytes of the whole chain, the source level included.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m.bytes));
}

//============================================================================
// Upscaling
//============================================================================

// Catmull-Rom taps for a sample at t between taps 1 and 2 (sharpness s).
void CatmullRom(float t, float w[4]) {
    // The weights sum to 1. At t = 0 they are 0, 1, 0, 0, which returns tap 1 unchanged; at t =
    // 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625. The constant s must match the sharpness that
    // RunScale passes to ImgScale.
    const float s = 0.5f, t2 = t * t, t3 = t2 * t;
    w[0] = s * t2 * 2.0f - s * t3 - s * t;
    w[1] = (2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f;
    w[2] = (s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t;
    w[3] = s * t3 - s * t2;
}

uint8_t ToByte(float v) {
    // The outer taps have negative weights, so a sum can fall below 0 or rise above 255 near a
    // sharp edge; hence the clamp before rounding.
    return static_cast<uint8_t>(MathRoundToUnsigned(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)));
}

uint32_t WrapIndex(int32_t v, uint32_t size) {
    // The remainder takes the sign of v in C++, so negative results need the size added: for size
    // 256, -1 becomes 255, and 257 becomes 1.
    const int32_t m = v % static_cast<int32_t>(size);
    return static_cast<uint32_t>(m < 0 ? m + static_cast<int32_t>(size) : m);
}

// Plain float code: taps and weights per column and per row, then 4 x 4
// taps per pixel, colour weighted by alpha unless the result is opaque or
// clear.
void PlainUpscale(uint8_t* dest, Coord2u dd, const uint8_t* src, Coord2u sd) {
    std::vector<float> wx(dd.x * 4);
    std::vector<uint32_t> cx(dd.x * 4);
    for (uint32_t x = 0; x < dd.x; ++x) {
        // Maps pixel centres to pixel centres. From 256 to 1024, x = 0 gives 0.5 x 256 / 1024 -
        // 0.5 = -0.375, so k is -1, t is 0.625, and the taps -2, -1, 0, 1 wrap to columns 254,
        // 255, 0, 1.
        const float p = (static_cast<float>(x) + 0.5f) * static_cast<float>(sd.x) / static_cast<float>(dd.x) - 0.5f;
        // Has to round down, not towards zero: with k = 0 the example would give t = -0.375,
        // outside the 0 to 1 range that the weights are made for.
        const int32_t k = MathFloorToInt(p);
        CatmullRom(p - static_cast<float>(k), &wx[x * 4]);
        // Stored as byte offsets, four per pixel, ready to be added to a row pointer.
        for (uint32_t i = 0; i < 4; ++i)
            cx[x * 4 + i] = WrapIndex(k - 1 + static_cast<int32_t>(i), sd.x) * 4;
    }
    for (uint32_t y = 0; y < dd.y; ++y) {
        const float p = (static_cast<float>(y) + 0.5f) * static_cast<float>(sd.y) / static_cast<float>(dd.y) - 0.5f;
        const int32_t k = MathFloorToInt(p);
        float wy[4];
        CatmullRom(p - static_cast<float>(k), wy);
        const uint8_t* rows[4];
        for (uint32_t j = 0; j < 4; ++j)
            rows[j] = src + static_cast<size_t>(WrapIndex(k - 1 + static_cast<int32_t>(j), sd.y)) * sd.x * 4;
        for (uint32_t x = 0; x < dd.x; ++x, dest += 4) {
            // Both colour sums are gathered in one pass, because which of them applies is known
            // only once the alpha is complete.
            float alpha = 0.0f, plain[3] = {}, weighted[3] = {};
            for (uint32_t j = 0; j < 4; ++j)
                for (uint32_t i = 0; i < 4; ++i) {
                    const uint8_t* q = rows[j] + cx[x * 4 + i];
                    const float w = wy[j] * wx[x * 4 + i], a = w * q[3];
                    alpha += a;
                    for (uint32_t c = 0; c < 3; ++c) {
                        plain[c] += w * q[c];
                        weighted[c] += a * q[c];
                    }
                }
            const float clamped = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
            dest[3] = ToByte(clamped);
            // An alpha byte of 0 or 255 takes the plain sum, which also avoids dividing by a
            // clamped alpha of zero. Otherwise dividing by the alpha undoes the weighting.
            for (uint32_t c = 0; c < 3; ++c)
                dest[c] = ToByte(dest[3] == 0 || dest[3] == 255 ? plain[c] : weighted[c] / clamped);
        }
    }
}

struct ScaleCase {
    Coord2u from, to;
    const char* name;
};
// The first case scales by exactly 4, so t takes just the four values 0.625, 0.875, 0.125 and
// 0.375. The second scales by about 4.27 across and 3.6 down, which gives more varied weights.
constexpr ScaleCase SCALES[] = {
    {{256, 256}, {1024, 1024}, "256x256_to_1024x1024"},
    {{300, 200}, {1280, 720}, "300x200_to_1280x720"},
};

void RunScale(benchmark::State& state, const ScaleCase* c, bool opaque, bool ours) {
    const Bytes src = Texture(c->from.x, c->from.y, opaque);
    // Allocated outside the loop, so that neither side is timed with the allocation of its output.
    // The second buffer serves only the check.
    Bytes a(static_cast<size_t>(c->to.x) * c->to.y * 4), b(a.size());
    ImgScale(a.data(), c->to, src.data(), c->from, 0.5f);
    PlainUpscale(b.data(), c->to, src.data(), c->from);
    if (a != b) {
        state.SkipWithError("the two sides give other pixels");
        return;
    }
    for (auto _ : state) {
        if (ours)
            ImgScale(a.data(), c->to, src.data(), c->from, 0.5f);
        else
            PlainUpscale(a.data(), c->to, src.data(), c->from);
        benchmark::DoNotOptimize(a[0]);
    }
    // Counts output bytes: 1024 x 1024 x 4 = 4,194,304 per round in the first case.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.size()));
}

[[maybe_unused]] const bool s_registered = [] {
    for (const uint32_t edge : {256u, 1024u, 2048u}) {
        for (const bool opaque : {true, false}) {
            const std::string base =
                std::string("Mip/argb8888/") + std::to_string(edge) + (opaque ? "/opaque" : "/alpha");
            for (const bool ours : {true, false}) {
                const std::string side = ours ? "/ours" : "/yardstick";
                // The lambda copies what it captures, since it runs long after these loop
                // variables are gone.
                VlBenchRegister(base + "/plain_weighted_rule" + side,
                                [=](benchmark::State& s) { RunMip<PlainWeighted>(s, edge, opaque, ours); })
                    ->Unit(benchmark::kMicrosecond);
                // Opaque images only: where alphas differ, the box filter ignores them in the
                // colours, so the check before timing would fail.
                if (opaque)
                    VlBenchRegister(base + "/plain_box_filter" + side,
                                    [=](benchmark::State& s) { RunMip<PlainBox>(s, edge, opaque, ours); })
                        ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    for (const ScaleCase& c : SCALES) {
        for (const bool opaque : {true, false}) {
            const std::string base =
                std::string("Upscale/") + c.name + (opaque ? "/opaque" : "/alpha") + "/plain_float_catmull_rom";
            // Points into SCALES, which lives for the whole program, so the pointer is still valid
            // when the benchmark runs.
            const ScaleCase* p = &c;
            for (const bool ours : {true, false})
                VlBenchRegister(base + (ours ? "/ours" : "/yardstick"),
                                [=](benchmark::State& s) { RunScale(s, p, opaque, ours); })
                    ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace
