#include "Engine/Gr/Img/ImgNormalMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

struct Maps {
    ImgBits heights, normals;
    Coord2u dims;
    Maps(Coord2u d, uint32_t levels) : dims(d) {
        heights = ImgMemAlloc(GR_FORMAT_L_8, d, levels, IMG_MEM_CATEGORY);
        normals = ImgMemAlloc(GR_FORMAT_ARGB_8888, d, levels, IMG_MEM_CATEGORY);
    }
    ~Maps() {
        ImgMemFree(heights);
        ImgMemFree(normals);
    }
    const uint8_t* At(uint32_t level, uint32_t x, uint32_t y) const {
        return normals[level] + (y * ImgLevelDims(dims, level).x + x) * 4;
    }
};

TEST(ImgNormalMap, FlatMapsAndScaleZeroGiveTheFlatColour) {
    Maps m(Coord2u(8, 4), 4);
    for (uint32_t n = 0; n < 4; ++n)
        memset(m.heights[n], 90, ImgCalcFmtLevelSize(GR_FORMAT_L_8, m.dims, n));
    ImgNormalMapBuild(m.heights, m.normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, m.dims, 4, 3.0f);
    const uint8_t flat[4] = {255, 127, 127, 255};
    for (uint32_t n = 0; n < 4; ++n)  // the last level is 1 x 1
        EXPECT_EQ(0, memcmp(flat, m.At(n, 0, 0), 4)) << n;
    for (uint32_t i = 0; i < 32; ++i)
        m.heights[0][i] = static_cast<uint8_t>(i * 37);
    ImgNormalMapBuild(m.heights, m.normals, GR_FORMAT_L_8, GR_FORMAT_XRGB_8888, m.dims, 1, 0.0f);
    for (uint32_t i = 0; i < 32; ++i)
        ASSERT_EQ(0, memcmp(flat, m.normals[0] + 4 * i, 4)) << i;
}

TEST(ImgNormalMap, SlopesTiltTheNormalAndWrapAtTheEdges) {
    Maps m(Coord2u(8, 8), 1);
    // Heights rising to the right in the middle columns.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            m.heights[0][y * 8 + x] = static_cast<uint8_t>(x * 20);
    ImgNormalMapBuild(m.heights, m.normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, m.dims, 1, 0.05f);
    EXPECT_GT(m.At(0, 3, 4)[2], 127);   // red: the normal's x follows the gradient
    EXPECT_EQ(127, m.At(0, 3, 4)[1]);
    // The step from 140 back to 0 at the right edge reaches the left edge.
    EXPECT_LT(m.At(0, 0, 4)[2], 127);
    EXPECT_LT(m.At(0, 7, 4)[2], 127);

    // Heights rising downward: green above 127.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            m.heights[0][y * 8 + x] = static_cast<uint8_t>(y * 20);
    ImgNormalMapBuild(m.heights, m.normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, m.dims, 1, 0.05f);
    EXPECT_GT(m.At(0, 4, 3)[1], 127);
    EXPECT_EQ(127, m.At(0, 4, 3)[2]);
}

// One raised pixel seen through every tap of both kernels: each output
// pixel against the normal worked out here from the kernel as written.
TEST(ImgNormalMap, ARaisedPixelShowsEveryTapOfBothKernels) {
    static const int KX[5][5] = {
        {-1, -2, 0, 2, 1}, {-2, -3, 0, 3, 2}, {-3, -4, 0, 4, 3}, {-2, -3, 0, 3, 2}, {-1, -2, 0, 2, 1},
    };
    Maps m(Coord2u(8, 8), 1);
    memset(m.heights[0], 0, 64);
    const uint32_t px = 1, py = 6;  // near two edges, so taps wrap
    m.heights[0][py * 8 + px] = 230;
    const float scale = 0.05f;
    ImgNormalMapBuild(m.heights, m.normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, m.dims, 1, scale);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            // The tap that lands on the raised pixel, if any.
            const int i = static_cast<int>((px - x + 8 + 2) % 8) - 2, j = static_cast<int>((py - y + 8 + 2) % 8) - 2;
            double gx = 0, gy = 0;
            if (i >= -2 && i <= 2 && j >= -2 && j <= 2) {
                gx = KX[j + 2][i + 2] * 230.0 / 46.0;
                gy = KX[i + 2][j + 2] * 230.0 / 46.0;
            }
            const double nx = scale * gx, ny = scale * gy, len = std::sqrt(nx * nx + ny * ny + 1);
            const uint8_t* out = m.At(0, x, y);
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_NEAR(std::floor((nx / len + 1) * 127.5), out[2], 1.0);
            EXPECT_NEAR(std::floor((ny / len + 1) * 127.5), out[1], 1.0);
            EXPECT_NEAR(std::floor((1 / len + 1) * 127.5), out[0], 1.0);
            EXPECT_EQ(255, out[3]);
        }
}

// Heights rising by one a pixel: gx is the sum of the taps times their
// offsets, 64, over 46, and gy is 0. A scale of 46/64 x 4/3 makes the
// normal (4/3, 0, 1) / (5/3), whose red is 1.8 x 127.5 = 229.5.
TEST(ImgNormalMap, ALinearSlopeGivesTheKernelsGradient) {
    Maps m(Coord2u(16, 8), 1);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            m.heights[0][y * 16 + x] = static_cast<uint8_t>(x);
    ImgNormalMapBuild(m.heights, m.normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, m.dims, 1, 46.0f / 64.0f * 4.0f / 3.0f);
    for (uint32_t x = 2; x < 14; ++x) {  // taps inside the row
        EXPECT_EQ(229, m.At(0, x, 4)[2]) << x;
        EXPECT_EQ(127, m.At(0, x, 4)[1]) << x;
    }
}

}  // namespace
