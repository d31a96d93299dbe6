/*
 * Runs a sheet through its life on a fake device: two images fill it, a third is refused, a
 * released place is used again, and the remaining handles are released after the sheet.
 */
#include "Engine/Gr/GrTexSheet.h"

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTexTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GrTexSheetTest : public testing::Test {
protected:
    void SetUp() override { GrTexSetDevice(&m_device); }
    void TearDown() override { GrTexSetDevice(nullptr); }
    // A one-level block with the same value in every byte, so a pixel tells which image it came
    // from. The caller frees it.
    static ImgBits Image(Coord2u dims, uint8_t value) {
        ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, IMG_MEM_CATEGORY);
        std::memset(bits[0], value, ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, 0));
        return bits;
    }
    GrTest::CFakeTexDevice m_device;
};

TEST_F(GrTexSheetTest, ImagesShareTheSheetsTextureUntilItIsFullAndGiveTheirSpaceBack) {
    CIGrTextureSheet* sheet = GrTextureSheetCreate({64, 32}, GR_FORMAT_ARGB_8888, GR_TEXTURE_DISABLE_MIP_MAPPING);
    EXPECT_EQ(nullptr, GrTextureSheetGetTexture(sheet));
    ImgBits a = Image({32, 32}, 0x11), b = Image({40, 40}, 0x22);
    RectSheetRect first, second, none;
    CIGrTexture* one = GrTextureSheetAdd(sheet, {32, 32}, a, GR_FORMAT_ARGB_8888, {32, 32}, &first, 46);
    // Only the top left 32 x 32 of the larger image is placed.
    CIGrTexture* two = GrTextureSheetAdd(sheet, {32, 32}, b, GR_FORMAT_ARGB_8888, {40, 40}, &second, 46);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_TRUE(GrTextureSameData(one, two));
    // Two images of 32 x 32 take all 2048 pixels of the 64 x 32 sheet, so even 8 x 8 finds no
    // room, and the rectangle comes back zeroed.
    EXPECT_EQ(nullptr, GrTextureSheetAdd(sheet, {8, 8}, a, GR_FORMAT_ARGB_8888, {32, 32}, &none, 46));
    EXPECT_EQ(0u, none.x1);
    const std::vector<uint8_t>& pixels = static_cast<GrTest::CFakeTexDevice::Texture*>(
                                             GrTextureGetDeviceTexture(GrTextureSheetGetTexture(sheet)))
                                             ->written[0];
    // Rows are 64 pixels of 4 bytes. x1 and y1 lie one past the image, so the second check reads
    // its last pixel.
    EXPECT_EQ(0x11, pixels[(first.y0 * 64 + first.x0) * 4]);
    EXPECT_EQ(0x22, pixels[((second.y1 - 1) * 64 + second.x1 - 1) * 4]);

    // A released image's space takes the next one.
    one->Release();
    CIGrTexture* three = GrTextureSheetAdd(sheet, {16, 16}, a, GR_FORMAT_ARGB_8888, {32, 32}, &none, 46);
    ASSERT_NE(nullptr, three);
    // The sheet was full, so the new image can only lie in the place just freed.
    EXPECT_EQ(first.x0, none.x0);

    // Images outlive their sheet.
    GrTextureSheetRelease(sheet);
    EXPECT_TRUE(GrTextureIsLoaded(two));
    two->Release();
    three->Release();
    ImgMemFree(a);
    ImgMemFree(b);
}

}  // namespace
