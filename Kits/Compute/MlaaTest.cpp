#include "Kits/Compute/Mlaa.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t A = 0x000000;
constexpr uint32_t B = 0xFFFFFF;

TEST(MlaaMarks, OnePixelComparesWithItself) {
    const uint32_t pixel = 0x123456;
    uint32_t out = 0;
    MlaaColorDifferences(1, 1, 1, &pixel, &out);
    EXPECT_EQ(out, pixel);
    MlaaVisualizeColorDifferences(1, 1, 1, &pixel, &out);
    EXPECT_EQ(out, pixel);
}

TEST(MlaaMarks, OnlyTheMaskedBitsCount) {
    // Columns: dark, a step only in unmasked bits, bright; padded pitch.
    const uint32_t pitch = 4;
    const std::vector<uint32_t> image = {0x000000, 0x3F3F3F, 0xFFFFFF, 0xDEAD,
                                         0x000000, 0x3F3F3F, 0x000000, 0xDEAD};
    std::vector<uint32_t> marks(image.size(), 0), shown(image.size(), 0);
    MlaaColorDifferences(3, 2, pitch, image.data(), marks.data());
    MlaaVisualizeColorDifferences(3, 2, pitch, image.data(), shown.data());
    EXPECT_EQ(marks[0], 0u);
    EXPECT_EQ(marks[1], 0x3F3F3Fu | MLAA_RIGHT_DIFFERS);
    EXPECT_EQ(marks[2], 0xFFFFFFu | MLAA_BELOW_DIFFERS);
    EXPECT_EQ(marks[5], 0x3F3F3Fu);
    EXPECT_EQ(marks[3], 0u);  // beyond the width: untouched
    const std::vector<uint32_t> expected = {0x000000, 0x00FF00, 0xFF0000, 0, 0x000000, 0x3F3F3F, 0x000000, 0};
    EXPECT_EQ(shown, expected);
    // Both neighbours differ.
    const uint32_t corner[4] = {B, A, A, A};
    uint32_t out[4];
    MlaaVisualizeColorDifferences(2, 2, 2, corner, out);
    EXPECT_EQ(out[0], 0xFFu);
}

// Rows 0 and 1; row 0 is bright over columns 0..length-1 and dark after,
// row 1 dark: an L-shaped edge that turns up at the run's end.
TEST(MlaaBlend, LShapeBlendsByTheAreaUnderTheEdge) {
    constexpr uint32_t width = 6, length = 4;
    std::vector<uint32_t> image(width * 2, A);
    for (uint32_t x = 0; x < length; ++x)
        image[x] = B;
    std::vector<uint32_t> marks(image.size());
    MlaaColorDifferences(width, 2, width, image.data(), marks.data());
    std::vector<uint32_t> out = image;
    Mlaa(width, 2, marks.data(), out.data(), 1, width, width, 2, MLAA_BELOW_DIFFERS, 0);
    // The edge rises from 0 at the left to 0.5 at the turn: pixel i takes
    // 0.5 x (i + 0.5) / 4 of the colour across it.
    for (uint32_t x = 0; x < length; ++x) {
        const float w = 0.5f * (x + 0.5f) / length;
        const uint32_t c = static_cast<uint32_t>(255 - 255 * w + 0.5f);
        EXPECT_EQ(out[x], c | c << 8 | c << 16) << x;
        EXPECT_EQ(out[width + x], A) << x;
    }
    EXPECT_EQ(out[4], A);
}

TEST(MlaaBlend, StraightEdgeAcrossTheImageStaysSharp) {
    constexpr uint32_t width = 5;
    std::vector<uint32_t> image(width * 3, A);
    for (uint32_t x = 0; x < width; ++x)
        image[x] = B;
    std::vector<uint32_t> marks(image.size());
    MlaaColorDifferences(width, 3, width, image.data(), marks.data());
    std::vector<uint32_t> out = image;
    for (uint32_t pass = 0; pass < 2; ++pass) {
        Mlaa(width, 3, marks.data(), out.data(), 1, width, width, 3, MLAA_BELOW_DIFFERS, pass);
        Mlaa(width, 3, marks.data(), out.data(), width, 1, 3, width, MLAA_RIGHT_DIFFERS, pass);
    }
    EXPECT_EQ(out, image);
}

}  // namespace
