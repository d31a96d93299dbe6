#include "Engine/Gr/Img/ImgScale.h"

#include "Core/Basics/Math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

Pixels Constant(Coord2u dims, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    Pixels p(dims.x * dims.y * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = b;
        p[i + 1] = g;
        p[i + 2] = r;
        p[i + 3] = a;
    }
    return p;
}

TEST(ImgScale, HalvingAConstantImageKeepsIt) {
    for (const Coord2u src : {Coord2u(16, 8), Coord2u(2, 2)}) {
        const Pixels in = Constant(src, 10, 120, 250, 255);
        const Coord2u half(src.x / 2, src.y / 2);
        Pixels out(half.x * half.y * 4, 0);
        ImgScale(out.data(), half, in.data(), src, 0.5f);
        EXPECT_EQ(Constant(half, 10, 120, 250, 255), out) << src.x;
    }
    // 2 x 2 to 1 x 1: rows -1 and 1 are the same row, so both rows count
    // alike and the result is their mean.
    Pixels two = Constant(Coord2u(2, 2), 0, 0, 0, 255);
    for (uint32_t k = 0; k < 3; ++k)
        two[k] = 200;  // the top left pixel only
    Pixels one(4);
    ImgScale(one.data(), Coord2u(1, 1), two.data(), Coord2u(2, 2), 0.5f);
    EXPECT_EQ(Pixels({50, 50, 50, 255}), one);
}

TEST(ImgScale, ClearPixelsDoNotBleedTheirColour) {
    // A clear red pixel among opaque green ones: half transparent results
    // weigh colour by alpha, so no red appears.
    Pixels in = Constant(Coord2u(4, 4), 0, 200, 0, 255);
    in[(1 * 4 + 1) * 4 + 2] = 255;
    in[(1 * 4 + 1) * 4 + 1] = 0;
    in[(1 * 4 + 1) * 4 + 3] = 0;
    Pixels out(2 * 2 * 4);
    ImgScale(out.data(), Coord2u(2, 2), in.data(), Coord2u(4, 4), 0.5f);
    EXPECT_LT(out[3], 255);
    EXPECT_GT(out[3], 0);
    EXPECT_EQ(0, out[2]);
    EXPECT_EQ(200, out[1]);
}

TEST(ImgScale, OtherSizesTakeTheWrappedGeneralPath) {
    // 3 x 3 to 2 x 2: the first row's top tap is source row 2, so a dark
    // row 2 lifts the first row above its own value (negative outer tap).
    Pixels in = Constant(Coord2u(3, 3), 200, 200, 200, 255);
    for (uint32_t x = 0; x < 3; ++x)
        for (uint32_t c = 0; c < 3; ++c)
            in[(2 * 3 + x) * 4 + c] = 0;
    Pixels out(2 * 2 * 4);
    ImgScale(out.data(), Coord2u(2, 2), in.data(), Coord2u(3, 3), 0.5f);
    EXPECT_EQ(219, out[0]);  // 200 x (w1 + w2) at t = 0.25
    EXPECT_EQ(255, out[3]);
}

// The rule written out pixel by pixel: weights of the cubic at each tap,
// 16 products summed tap row by tap row in single precision.
Pixels Reference(Coord2u dd, const Pixels& src, Coord2u sd, float s) {
    const auto weights = [s](float t, float w[4]) {
        const float t2 = t * t, t3 = t2 * t;
        w[0] = s * t2 * 2.0f - s * t3 - s * t;
        w[1] = (2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f;
        w[2] = (s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t;
        w[3] = s * t3 - s * t2;
    };
    const auto wrap = [](int32_t v, uint32_t n) {
        const int32_t size = static_cast<int32_t>(n);
        return static_cast<uint32_t>((v % size + size) % size);
    };
    const auto byte = [](float v) {
        return static_cast<uint8_t>(MathRoundToUnsigned(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v));
    };
    Pixels out(dd.x * dd.y * 4);
    for (uint32_t y = 0; y < dd.y; ++y)
        for (uint32_t x = 0; x < dd.x; ++x) {
            const float px = (x + 0.5f) * static_cast<float>(sd.x) / static_cast<float>(dd.x) - 0.5f;
            const float py = (y + 0.5f) * static_cast<float>(sd.y) / static_cast<float>(dd.y) - 0.5f;
            const int32_t kx = MathFloorToInt(px), ky = MathFloorToInt(py);
            float wx[4], wy[4];
            weights(px - static_cast<float>(kx), wx);
            weights(py - static_cast<float>(ky), wy);
            float alpha = 0.0f, plain[3] = {}, weighted[3] = {};
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t i = 0; i < 4; ++i) {
                    const uint8_t* p = &src[(wrap(ky - 1 + j, sd.y) * sd.x + wrap(kx - 1 + i, sd.x)) * 4];
                    const float w = wy[j] * wx[i], a = w * p[3];
                    alpha += a;
                    for (int c = 0; c < 3; ++c) {
                        plain[c] += w * p[c];
                        weighted[c] += a * p[c];
                    }
                }
            const float clamped = alpha < 0.0f ? 0.0f : alpha > 255.0f ? 255.0f : alpha;
            uint8_t* o = &out[(y * dd.x + x) * 4];
            o[3] = byte(clamped);
            for (int c = 0; c < 3; ++c)
                o[c] = byte(o[3] == 0 || o[3] == 255 ? plain[c] : weighted[c] / clamped);
        }
    return out;
}

TEST(ImgScale, EveryPixelIsTheWeightedSumOfItsSixteenTaps) {
    // Noise with opaque, clear and partly clear patches; up and down, over
    // more than one strip of columns, and the halving path.
    const Coord2u src(37, 23);
    Pixels in(src.x * src.y * 4);
    uint32_t seed = 3;
    for (size_t i = 0; i < in.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        in[i] = static_cast<uint8_t>(seed >> 24);
        if (i % 4 == 3 && (i / 4) % 37 < 12)
            in[i] = (i / 4) % 37 < 6 ? 255 : 0;
    }
    struct Case {
        Coord2u to;
        float sharpness;
    };
    for (const Case& c : {Case{{600, 50}, 0.5f}, Case{{11, 7}, 0.5f}, Case{{90, 31}, 0.8f}}) {
        Pixels out(c.to.x * c.to.y * 4);
        ImgScale(out.data(), c.to, in.data(), src, c.sharpness);
        EXPECT_EQ(Reference(c.to, in, src, c.sharpness), out) << c.to.x << "x" << c.to.y;
    }
    const Coord2u square(32, 16);
    Pixels half(16 * 8 * 4), source(in.begin(), in.begin() + square.x * square.y * 4);
    ImgScale(half.data(), Coord2u(16, 8), source.data(), square, 0.5f);
    EXPECT_EQ(Reference(Coord2u(16, 8), source, square, 0.5f), half);
    // Halving on one axis only, to powers of two: the general path.
    struct Near {
        Coord2u from, to;
    };
    for (const Near& c : {Near{{32, 12}, {16, 4}}, Near{{12, 16}, {4, 8}}, Near{{16, 8}, {16, 4}}, Near{{32, 4}, {16, 4}}}) {
        Pixels part(in.begin(), in.begin() + c.from.x * c.from.y * 4), out(c.to.x * c.to.y * 4);
        ImgScale(out.data(), c.to, part.data(), c.from, 0.5f);
        EXPECT_EQ(Reference(c.to, part, c.from, 0.5f), out) << c.from.x << "x" << c.from.y;
    }
}

TEST(ImgScale, AnEmptySourceOrDestinationWritesNothing) {
    const Pixels in = Constant(Coord2u(4, 4), 1, 2, 3, 4);
    for (const Coord2u from : {Coord2u(0, 4), Coord2u(4, 0)}) {
        Pixels out(2 * 2 * 4, 0xAB);
        ImgScale(out.data(), Coord2u(2, 2), in.data(), from, 0.5f);
        EXPECT_EQ(Pixels(2 * 2 * 4, 0xAB), out) << from.x << "x" << from.y;
    }
}

}  // namespace
