/*
 * Checks the built-in pictures, the DXT1 encoder and the parsing of picture records. Pictures are
 * compared either as decoded texels or by drawing controls into a bitmap in memory, so no window
 * is needed. The tests on transparency guard what the dialogs depend on: the pattern under the
 * texts and the glint under the logo must show through.
 */
#include "Core/Platform/Common/Mem.h"
#include "Game/DownloadDialog/DlgDxt1.h"
#include "Game/DownloadDialog/DlgPictures.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace MessageBox;
using namespace IDownload;

namespace {

// A drawing target with 3 bytes per pixel and a stride counted in pixels. context.pixels points
// into the vector: moving a Bitmap keeps that buffer, but the context of a copy would still point
// at the first one's pixels.
struct Bitmap {
    Bitmap(uint32_t w, uint32_t h, uint8_t fill) : width(w), pixels(size_t(w) * h * 3, fill) {
        context.pixels = pixels.data();
        context.stride = w;
    }
    const uint8_t* At(uint32_t x, uint32_t y) const { return pixels.data() + (size_t(y) * width + x) * 3; }
    uint32_t width;
    std::vector<uint8_t> pixels;
    CDrawContext context;
};

// The dialogs' controls come from the program's allocator.
struct CtlDelete {
    void operator()(CCtl* control) const { MemDelete(control); }
};
using CtlPtr = std::unique_ptr<CCtl, CtlDelete>;

// The decoded texels of a picture.
std::vector<ColorBgra> Texels(const DlgPicture& picture) {
    std::vector<ColorBgra> out(size_t(picture.width) * picture.height);
    // A DXT1 block is 8 bytes for 4 x 4 texels, and the blocks run row by row. In a picture 80
    // wide, with 20 blocks to a row, block 21 starts at x = 4, y = 4. The width must be a multiple
    // of 4.
    for (size_t b = 0; b < picture.blocks.size() / 8; ++b) {
        ColorBgra texels[16];
        DlgDecodeDxt1Block(picture.blocks.data() + b * 8, texels);
        const size_t bx = b % (picture.width / 4) * 4, by = b / (picture.width / 4) * 4;
        for (size_t i = 0; i < 16; ++i)
            out[(by + i / 4) * picture.width + bx + i % 4] = texels[i];
    }
    return out;
}

TEST(DlgPicturesTest, BuiltInPicturesLoadWithTheirSizesAndTransparency) {
    struct Case {
        EDlgPicture which;
        uint32_t width, height;
    };
    for (const Case c : {Case{DLG_PICTURE_BACKGROUND, 512, 360}, Case{DLG_PICTURE_LOGO, 80, 64},
                         Case{DLG_PICTURE_BAND, 512, 84}, Case{DLG_PICTURE_FOLDER, 16, 16}}) {
        DlgPicture picture;
        ASSERT_TRUE(DlgGetPicture(c.which, &picture)) << c.which;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
    }
    DlgPicture background;
    ASSERT_TRUE(DlgGetPicture(DLG_PICTURE_BACKGROUND, &background));
    const std::vector<ColorBgra> texels = Texels(background);
    auto alpha = [&](uint32_t x, uint32_t y) { return texels[size_t(y) * 512 + x].a; };
    // Art above, the dialog's own pattern under every text below.
    EXPECT_EQ(alpha(10, 10), 255);
    EXPECT_EQ(alpha(500, 160), 255);
    // Samples every fourth row and every third column, which is enough for areas this large.
    // Columns stop before 410, left of the logo's place at 415.
    for (uint32_t y = 176; y < 360; y += 4) {
        for (uint32_t x = 0; x < 410; x += 3)
            ASSERT_EQ(alpha(x, y), 0) << x << "," << y;
    }
    // The banded picture modulates, so it has no holes.
    DlgPicture band;
    ASSERT_TRUE(DlgGetPicture(DLG_PICTURE_BAND, &band));
    for (const ColorBgra& t : Texels(band))
        ASSERT_EQ(t.a, 255);
    DlgPicture folder;
    ASSERT_TRUE(DlgGetPicture(DLG_PICTURE_FOLDER, &folder));
    const std::vector<ColorBgra> icon = Texels(folder);
    // The icon's corner is transparent and its middle, texel 8, 8, is opaque.
    EXPECT_EQ(icon[0].a, 0);
    EXPECT_EQ(icon[8 * 16 + 8].a, 255);
}

// The glint brightens greys within its bounds under the logo: the logo's
// plate in the background must lie within them and the logo must let it
// through.
TEST(DlgPicturesTest, TheGlintShowsThroughTheLogoOverItsPlate) {
    // Draws in the order the install dialog adds its controls: background, glint, logo. The two
    // bitmaps differ only by the glint.
    auto draw = [](bool glint) {
        Bitmap bitmap(512, 360, 255);
        CtlPtr background(DlgBackground());
        background->Draw(bitmap.context);
        if (glint) {
            // The same place, grey (0xE0 is 224) and bounds as in CInstallDlg::Intro. Position 70
            // is where the glint stands there after 140 ms.
            CCtlGlint band(1, Rect{415, 292, 495, 356}, 0xFFE0E0E0, 106, 64);
            band.SetPosition(70);
            band.Draw(bitmap.context);
        }
        CtlPtr logo(DlgLogo());
        logo->Draw(bitmap.context);
        return bitmap;
    };
    const Bitmap plain = draw(false), shining = draw(true);
    uint32_t brightened = 0, kept = 0;
    for (uint32_t y = 292; y < 356; ++y) {
        for (uint32_t x = 415; x < 495; ++x) {
            // Compares the middle byte of each pixel. The bytes are promoted to int, so a darkened
            // pixel would give a negative delta and fail the test.
            const int delta = shining.At(x, y)[1] - plain.At(x, y)[1];
            ASSERT_GE(delta, 0);
            brightened += delta > 8;
            kept += delta == 0;
        }
    }
    // The area has 80 * 64 = 5120 pixels. Both counts are needed: a glint that brightened
    // everything would be as wrong as one that is hidden.
    EXPECT_GT(brightened, 300u);
    EXPECT_GT(kept, 300u);  // the logo's own strokes and the band's far side
}

TEST(DlgPicturesTest, Dxt1EncoderKeepsExactColoursAndTransparency) {
    // Both colours come from 565 values, the format in which DXT1 stores its end colours, so they
    // can come back without loss.
    const ColorBgra red = DlgDxt1::Expand565(0xF800), blue = DlgDxt1::Expand565(0x001F);
    ColorBgra texels[16];
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = i % 3 == 0 ? red : blue;
    // The second round makes texels 5 and 10 transparent, both blue before, so both colours stay
    // in use beside the holes.
    for (const bool holes : {false, true}) {
        if (holes)
            texels[5] = texels[10] = ColorBgra{0, 0, 0, 0};
        uint8_t block[8];
        DlgDxt1::Encode(texels, block);
        ColorBgra decoded[16];
        DlgDecodeDxt1Block(block, decoded);
        for (uint32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(decoded[i].a, texels[i].a) << holes << " " << i;
            // A transparent texel has no colour worth comparing. The comparison covers the three
            // colour bytes; alpha is checked above.
            if (texels[i].a) {
                EXPECT_EQ(memcmp(&decoded[i], &texels[i], 3), 0) << holes << " " << i;
            }
        }
    }
    // One colour, opaque: never the transparent index.
    for (ColorBgra& t : texels)
        t = red;
    // With equal end colours a DXT1 block is in its three-colour mode, where index 3 decodes as
    // transparent, so the encoder has to keep clear of that index.
    uint8_t block[8];
    DlgDxt1::Encode(texels, block);
    ColorBgra decoded[16];
    DlgDecodeDxt1Block(block, decoded);
    for (const ColorBgra& t : decoded)
        EXPECT_EQ(t.a, 255);
}

TEST(DlgPicturesTest, RecordsWhoseSizesDoNotFitAreRefused) {
    TestSupport::CLogLines log;
    DlgPicture picture;
    // 4 x 4, 8 bytes stored as they are.
    std::vector<uint8_t> record = {4, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 0, 0, 0};
    ASSERT_TRUE(DlgPictureParse(record.data(), record.size(), &picture));
    EXPECT_EQ(picture.blocks, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Cut to 23 bytes, the record has room for 7 compressed bytes but still names 8.
    const std::vector<uint8_t> cut(record.begin(), record.end() - 1);
    EXPECT_FALSE(DlgPictureParse(cut.data(), cut.size(), &picture));
    // 10 bytes do not even hold the header.
    EXPECT_FALSE(DlgPictureParse(record.data(), 10, &picture));
    record[8] = 200;  // a compressed size past the record
    EXPECT_FALSE(DlgPictureParse(record.data(), record.size(), &picture));
    // The first parse filled the picture, so this shows that a refused record also clears what was
    // there.
    EXPECT_TRUE(picture.blocks.empty());
    // One line for each of the three refusals, none for the good record.
    EXPECT_EQ(log.Texts(LOG_ERROR).size(), 3u);
    // A control over an unusable picture draws nothing.
    CCtlImage empty(0, Rect{0, 0, 4, 4}, DlgPicture(), false);
    Bitmap bitmap(4, 4, 7);
    empty.Draw(bitmap.context);
    EXPECT_EQ(bitmap.At(3, 3)[0], 7);
}

}  // namespace
