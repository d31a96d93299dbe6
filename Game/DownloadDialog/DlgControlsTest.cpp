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

}  // namespace
