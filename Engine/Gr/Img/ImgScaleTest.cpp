#include "Engine/Gr/Img/ImgScale.h"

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

}  // namespace
