#include "Game/DownloadDialog/DlgControls.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MessageBox;

namespace {

// An off-screen bitmap and a draw context over it (no fonts).
struct Bitmap {
    Bitmap(uint32_t w, uint32_t h, uint8_t fill) : width(w), height(h), pixels(size_t(w) * h * 3, fill) {
        context.pixels = pixels.data();
        context.stride = w;
    }
    const uint8_t* At(uint32_t x, uint32_t y) const { return pixels.data() + (size_t(y) * width + x) * 3; }
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> pixels;
    CDrawContext context;
};

TEST(DlgControlsTest, FourColourPatternDrawsTwoPixelStripes) {
    Bitmap bitmap(16, 3, 0);
    const uint32_t colors[] = {0xFF737373, 0xFF737373, 0xFF7D7D7D, 0xFF7D7D7D};
    CCtlPattern pattern(0, Rect{0, 0, 16, 3}, colors, 4);
    pattern.Draw(bitmap.context);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 16; ++x)
            EXPECT_EQ(bitmap.At(x, y)[0], (x / 2) % 2 ? 125 : 115) << x << "," << y;
    }
}

TEST(DlgControlsTest, Dxt1BlockWithoutOrderHasTransparentIndexThree) {
    // c0 (white) <= c1 (white): index 2 is the mean, index 3 transparent.
    const uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0x00, 0x00, 0x00};  // indices 0,1,2,3 in row 0
    ColorBgra texels[16];
    DlgDecodeDxt1Block(block, texels);
    EXPECT_EQ(texels[0].r, 0);
    EXPECT_EQ(texels[1].r, 255);
    EXPECT_EQ(texels[2].r, 128);
    EXPECT_EQ(texels[3].a, 0);
    // c0 > c1: index 3 is a third of the way.
    const uint8_t ordered[8] = {0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00};
    DlgDecodeDxt1Block(ordered, texels);
    EXPECT_EQ(texels[3].a, 255);
    EXPECT_EQ(texels[3].r, 85);
    // A transparent texel leaves the pixel as it was.
    DlgPicture picture;
    picture.width = 4;
    picture.height = 4;
    picture.blocks.assign(block, block + 8);
    Bitmap bitmap(4, 4, 9);
    CCtlImage image(0, Rect{0, 0, 4, 4}, picture, false);
    image.Draw(bitmap.context);
    EXPECT_EQ(bitmap.At(3, 0)[0], 9);
    EXPECT_EQ(bitmap.At(1, 0)[0], 255);
}

TEST(DlgControlsTest, ProgressValuesPastTheEndDrawFull) {
    Bitmap bitmap(100, 4, 0);
    CCtlProgressLine line(1, Rect{0, 0, 100, 4}, 0xFFFFFFFF);
    line.SetValue(5000);
    line.Draw(bitmap.context);
    EXPECT_EQ(bitmap.At(99, 0)[0], 255);
    CCtlProgressPercent bar(2, Rect{0, 0, 104, 20}, 0xFFFFFFFF, 0xFF000000);
    bar.SetValue(150);
    EXPECT_STREQ(bar.GetShownText(), "100%");
    EXPECT_EQ(bar.BarRight(), 102);
    bar.SetValue(50);
    EXPECT_EQ(bar.BarRight(), 2 + 50);
    bar.SetValue(1);
    EXPECT_EQ(bar.BarRight(), 3);  // (100 x 1 + 50) / 100
}

TEST(DlgControlsTest, PictureRecordMustFitItsSizes) {
    const std::vector<uint8_t> blocks(8, 0);
    DlgPicture picture;
    EXPECT_TRUE(DlgPictureLoad(4, 4, blocks.data(), 8, 8, &picture));
    EXPECT_EQ(picture.blocks.size(), 8u);
    EXPECT_FALSE(DlgPictureLoad(8, 4, blocks.data(), 8, 8, &picture));
    EXPECT_FALSE(DlgPictureLoad(0, 4, blocks.data(), 8, 0, &picture));
    EXPECT_TRUE(picture.blocks.empty());
}


// One DXT1 block of a single opaque 5:6:5 colour.
std::vector<uint8_t> SolidBlock(uint16_t color) {
    return {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color),
            static_cast<uint8_t>(color >> 8), 0, 0, 0, 0};
}

TEST(DlgControlsTest, PatternCopiesEveryChannel) {
    Bitmap bitmap(3, 1, 0);
    const uint32_t colors[] = {0x80102030};
    CCtlPattern pattern(0, Rect{0, 0, 3, 1}, colors, 1);
    pattern.Draw(bitmap.context);
    EXPECT_EQ(bitmap.At(2, 0)[0], 0x30);
    EXPECT_EQ(bitmap.At(2, 0)[1], 0x20);
    EXPECT_EQ(bitmap.At(2, 0)[2], 0x10) << "alpha is ignored";
}

// Blocks run left to right, then down, and the picture repeats over a
// larger rectangle; a modulating picture multiplies each channel with
// rounding.
TEST(DlgControlsTest, PicturesTileTheirBlocksAndModulateEachChannel) {
    // Red 31, green 32 (130), blue 8 (66); then white; then black.
    const uint16_t mixed = 31 << 11 | 32 << 5 | 8;
    DlgPicture wide;
    wide.width = 8;
    wide.height = 4;
    wide.blocks = SolidBlock(mixed);
    const std::vector<uint8_t> white = SolidBlock(0xFFFF);
    wide.blocks.insert(wide.blocks.end(), white.begin(), white.end());
    Bitmap bitmap(12, 8, 9);
    CCtlImage image(0, Rect{0, 0, 12, 8}, wide, false);
    image.Draw(bitmap.context);
    for (uint32_t y : {0u, 3u, 4u, 7u}) {
        EXPECT_EQ(bitmap.At(3, y)[2], 255) << y;
        EXPECT_EQ(bitmap.At(3, y)[0], 66) << y;
        EXPECT_EQ(bitmap.At(4, y)[0], 255) << y;
        EXPECT_EQ(bitmap.At(8, y)[1], 130) << y;
    }
    DlgPicture tall;
    tall.width = 4;
    tall.height = 8;
    tall.blocks = white;
    const std::vector<uint8_t> black = SolidBlock(0x0000);
    tall.blocks.insert(tall.blocks.end(), black.begin(), black.end());
    Bitmap column(4, 8, 9);
    CCtlImage(0, Rect{0, 0, 4, 8}, tall, false).Draw(column.context);
    EXPECT_EQ(column.At(0, 3)[0], 255);
    EXPECT_EQ(column.At(0, 4)[0], 0);

    // Each channel of the pixel times the texel's, rounded; white over
    // white stays white.
    DlgPicture one;
    one.width = 4;
    one.height = 4;
    one.blocks = SolidBlock(16 << 11 | 32 << 5 | 8);  // R 132, G 130, B 66
    Bitmap lit(4, 4, 0);
    for (size_t i = 0; i < lit.pixels.size(); i += 3) {
        lit.pixels[i] = 200;
        lit.pixels[i + 1] = 150;
        lit.pixels[i + 2] = 100;
    }
    CCtlImage(0, Rect{0, 0, 4, 4}, one, true).Draw(lit.context);
    EXPECT_EQ(lit.At(1, 1)[0], 52);  // (66 x 200 + 128) / 255
    EXPECT_EQ(lit.At(1, 1)[1], 76);  // (130 x 150 + 128) / 255
    EXPECT_EQ(lit.At(1, 1)[2], 52);  // (132 x 100 + 128) / 255
    one.blocks = white;
    Bitmap full(4, 4, 255);
    CCtlImage(0, Rect{0, 0, 4, 4}, one, true).Draw(full.context);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(full.At(2, 2)[c], 255) << c;
}

// The glint adds ramp[63 - min(h, 63)], ramp[k] = k x (colour - upper) / 63,
// to pixels whose three channels lie within [lower, upper], in a band of
// diagonals d with d < position < d + 128, strongest at d = position - 64.
TEST(DlgControlsTest, GlintBrightensInRangeGreysByTheirDiagonal) {
    Bitmap bitmap(8, 8, 80);
    auto set = [&](uint32_t x, uint32_t y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* px = &bitmap.pixels[(y * 8 + x) * 3];
        px[0] = b;
        px[1] = g;
        px[2] = r;
    };
    // Out of range in one channel each; exactly on the bounds.
    set(5, 1, 80, 107, 80);
    set(1, 5, 80, 80, 63);
    set(4, 2, 107, 80, 80);
    set(2, 4, 64, 64, 64);
    set(6, 0, 106, 106, 106);
    CCtlGlint glint(0, Rect{0, 0, 8, 8}, 0xFFAA96E0, 106, 64);  // R 170, G 150, B 224
    glint.SetPosition(70);
    glint.Draw(bitmap.context);
    // d = 6 is the band's centre: the full ramp.
    EXPECT_EQ(bitmap.At(3, 3)[0], 80 + 118);
    EXPECT_EQ(bitmap.At(3, 3)[1], 80 + 44);
    EXPECT_EQ(bitmap.At(3, 3)[2], 80 + 64);
    EXPECT_EQ(bitmap.At(2, 4)[0], 64 + 118);
    EXPECT_EQ(bitmap.At(6, 0)[2], 106 + 64);
    EXPECT_EQ(bitmap.At(0, 0)[0], 80 + 57 * 118 / 63);  // h = 6
    EXPECT_EQ(bitmap.At(7, 7)[0], 80 + 55 * 118 / 63);  // h = 8
    EXPECT_EQ(bitmap.At(3, 4)[0], 80 + 62 * 118 / 63);  // h = 1
    EXPECT_EQ(bitmap.At(5, 1)[0], 80);
    EXPECT_EQ(bitmap.At(1, 5)[0], 80);
    EXPECT_EQ(bitmap.At(4, 2)[1], 80);

    // Near the band's ends the ramp runs out: at position 5, d = 0 is 59
    // from the centre and gets ramp[4].
    Bitmap edge(8, 8, 80);
    CCtlGlint early(0, Rect{0, 0, 8, 8}, 0xFFE0E0E0, 106, 64);
    early.SetPosition(5);
    early.Draw(edge.context);
    EXPECT_EQ(edge.At(0, 0)[0], 80 + 4 * 118 / 63);
    EXPECT_EQ(edge.At(4, 0)[0], 80);
    // A colour below the upper bound gives an empty ramp.
    Bitmap dark(4, 4, 80);
    CCtlGlint dim(0, Rect{0, 0, 4, 4}, 0xFF323232, 106, 64);
    dim.SetPosition(64);
    dim.Draw(dark.context);
    EXPECT_EQ(dark.At(0, 0)[0], 80);
}

TEST(DlgControlsTest, PercentBarRoundsItsWidthToTheNearestPixel) {
    CCtlProgressPercent odd(2, Rect{0, 0, 153, 20}, 0xFFFFFFFF, 0xFF000000);  // 149 pixels inside
    odd.SetValue(1);
    EXPECT_EQ(odd.BarRight(), 2 + 1);  // 1.49 rounds down
    CCtlProgressPercent even(2, Rect{0, 0, 154, 20}, 0xFFFFFFFF, 0xFF000000);  // 150 pixels inside
    even.SetValue(1);
    EXPECT_EQ(even.BarRight(), 2 + 2);  // 1.5 rounds up
    // A text button without text draws nothing.
    Bitmap bitmap(4, 4, 7);
    CCtlTextButton empty(1, Rect{0, 0, 4, 4}, 0xFFFFFFFF, 0xFFFFFFFF, 0, "");
    empty.Draw(bitmap.context);
    EXPECT_EQ(bitmap.At(0, 0)[0], 7);
}

}  // namespace
