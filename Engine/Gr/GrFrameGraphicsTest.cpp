/*
 * Exercises the function table returned by GrFrameGraphics, first with no device and then with a
 * test device. With a device, a texture goes into a material, and the material and a geoset go
 * into a model, before one reference to each is given back. The image test needs no device: pixels
 * go from 32 to 24 bits and back in memory, then into a bitmap file whose bytes are checked.
 */
#include "Engine/Gr/GrFrameGraphics.h"

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"

#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::CLogLines;

// Without a device nothing is drawn or read, and read-back says so.
TEST(GrFrameGraphics, WithoutADeviceNothingIsDrawnOrRead) {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    EXPECT_EQ(nullptr, gr->ActiveDevice());
    uint8_t bits[16] = {};
    EXPECT_EQ(0, gr->GrReadPixels(GR_FORMAT_ARGB_8888, 2, 2, bits));
    CIGrModel* none = nullptr;
    gr->GrDrawModels(1, &none, nullptr, 0);
    // A file texture that cannot be found is ready as the error texture.
    CLogLines log;
    // A failed load still returns an object, so callers must ask GrTex2dLoadFailed instead of
    // testing for null, and they owe a Release either way.
    CIGrTexture* texture = gr->GrTex2dCreateFromFile(u"a.tga", 0, 0);
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(GrTex2dLoadFailed(texture));
    EXPECT_EQ(1u, log.Size());
    texture->Release();
}

// The installed layer hands out the graphics layer's own objects: a
// textured material of a built colour texture, a geoset and a model of
// them, and reads the device's back buffer.
TEST(GrFrameGraphics, ObjectsAreTheGraphicsLayersOwn) {
    // Declared first and so destroyed last, after the releases at the end of the test.
    CGrTestDevice device;
    ASSERT_NE(nullptr, device.Get());
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    EXPECT_EQ(static_cast<CRefObject*>(device.Get()), gr->ActiveDevice());
    const uint8_t colour[4] = {0x40, 0x80, 0xC0, 0xFF};
    CIGrTexture* texture = gr->GrBuildColorTexture(colour, 0, 0);
    ASSERT_NE(nullptr, texture);
    CIGrMaterial* material = gr->GrMaterialCreateTextured(texture, 0, 0, 0);
    ASSERT_NE(nullptr, material);
    EXPECT_TRUE(GrMaterialIsValid(material));
    // Each row is three floats of position and two of texture coordinate, matching
    // GR_FVF_XYZ_TEX1. The indices form a unit square from triangles 0-1-2 and 2-1-3, which share
    // edge 1-2 and wind the same way.
    const float vertices[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    const uint32_t format = GR_FVF_XYZ_TEX1;
    CIGrGeoset* geoset = gr->GrGeosetCreateMulti(1, &format, 4, vertices, 6, indices, 0);
    ASSERT_NE(nullptr, geoset);
    CIGrModel* model = gr->GrModelCreate(1, &geoset, &material);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(1u, GrModelGetSubmodelCount(model));
    uint32_t pixels[4] = {};
    EXPECT_EQ(1, gr->GrReadPixels(GR_FORMAT_ARGB_8888, 2, 2, pixels));
    gr->HandleRelease(model);
    gr->HandleRelease(geoset);
    gr->HandleRelease(material);
    gr->HandleRelease(texture);
}

TEST(GrFrameGraphics, ConvertsAndWritesBitmapsOnly) {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    TestSupport::CTempDir dir;
    const uint8_t argb[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    void* rgb = gr->GrImageAlloc(GR_FORMAT_RGB_888, 2, 1, 1);
    // Going to 24 bits drops the fourth byte of each pixel: 1 2 3 4 5 6 7 8 becomes 1 2 3 5 6 7.
    ASSERT_EQ(1, gr->GrImageBlt(rgb, GR_FORMAT_RGB_888, argb, GR_FORMAT_ARGB_8888, 2, 1, 1, 0));
    EXPECT_EQ(0, memcmp("\x01\x02\x03\x05\x06\x07", rgb, 6));
    // Back to 32 bits, opaque.
    void* back = gr->GrImageAlloc(GR_FORMAT_ARGB_8888, 2, 1, 1);
    ASSERT_EQ(1, gr->GrImageBlt(back, GR_FORMAT_ARGB_8888, rgb, GR_FORMAT_RGB_888, 2, 1, 1, 0));
    EXPECT_EQ(0, memcmp("\x01\x02\x03\xFF\x05\x06\x07\xFF", back, 8));
    gr->GrImageFree(back);
    std::u16string name;
    for (char c : dir.File("one.bmp"))
        name += static_cast<char16_t>(c);
    ASSERT_EQ(1, gr->GrImageWriteFile(name.c_str(), rgb, GR_FORMAT_RGB_888, 2, 1, 1, 0, 0));
    const std::string file = TestSupport::ReadFileText(dir.File("one.bmp"));
    // Asserted, not just expected, because the comparison below reads 8 bytes from offset 54 and
    // needs them to exist.
    ASSERT_EQ(54u + 8u, file.size());  // one row of 6 bytes padded to 8
    EXPECT_EQ(0, memcmp("\x01\x02\x03\x05\x06\x07\x00\x00", file.data() + 54, 8));

    // Opened after the successful calls, so the two lines belong to the refused .png name and the
    // refused format 99.
    CLogLines log;
    EXPECT_EQ(0, gr->GrImageWriteFile(u"x.png", rgb, GR_FORMAT_RGB_888, 2, 1, 1, 0, 0));
    EXPECT_EQ(0, gr->GrImageBlt(rgb, 99, argb, GR_FORMAT_ARGB_8888, 2, 1, 1, 0));
    EXPECT_EQ(2u, log.Size());
    gr->GrImageFree(rgb);
}
