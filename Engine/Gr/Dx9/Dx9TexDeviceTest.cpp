/*
 * Creates textures through the object layer and then locks the Direct3D 9 records beneath them to
 * compare the bytes that arrived. The fixture owns a test device and makes the Direct3D 9 texture
 * device the active one, so each call travels from the object layer through that device into a
 * record. Covered are full mip chains, cube faces, converted and block-compressed rectangles,
 * direct locks and textures that outlive their device. Every successful lock is paired with an
 * unlock before the texture is released.
 */
#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Kits/Gfx/Rd9.h"
#include "Tests/Support/LogLines.h"

#include <cstring>

namespace {

class Dx9TexDeviceF : public testing::Test {
protected:
    void SetUp() override {
        // The device is a member, constructed with the fixture, so the context must already exist
        // here. Without it the device would create no textures and each test would fail further
        // from the cause.
        ASSERT_NE(nullptr, s_dxContext);
        ImgShrinkRegisterAll();
        GrTexSetDevice(Dx9GetTexDevice());
    }
    // Runs before m_device is destroyed, so the object layer has let go of the texture device by
    // the time the context goes.
    void TearDown() override { GrTexSetDevice(nullptr); }
    CGrTestDevice m_device;
};

TEST_F(Dx9TexDeviceF, ATextureFromAnImageBlockFillsEveryLevelOfItsRecord) {
    const Coord2u dims(16, 8);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, IMG_MEM_CATEGORY);
    // Neighbouring rows begin 64 apart in value (64 x 13 = 832, which is 64 modulo 256), so a row
    // written one place off shows up in the comparison.
    for (uint32_t i = 0; i < 16 * 8 * 4; ++i)
        bits[0][i] = static_cast<uint8_t>(i * 13);
    // The reference chain is built from a copy, because the creation below takes ownership of the
    // original block and this test must not touch it afterwards. A 16 x 8 image has 5 levels: 16 x
    // 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    ImgBits chain = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 5, IMG_MEM_CATEGORY);
    std::memcpy(chain[0], bits[0], 16 * 8 * 4);
    ImgMipGenerateLevels(chain, GR_FORMAT_ARGB_8888, dims, nullptr, 1, 5);

    CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {dims, 1, GR_TEXTURE_TRANSFER_OWNERSHIP});
    ASSERT_TRUE(GrTextureIsLoaded(texture));
    Dx9Texture* record = static_cast<Dx9Texture*>(GrTextureGetDeviceTexture(texture));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(5u, Dx9TextureGetInfo(record).levels);
    for (uint32_t level = 0; level < 5; ++level) {
        rd9::LockedBox locked;
        uint32_t format;
        ASSERT_TRUE(Dx9TexLock(record, 0, level, &locked, &format));
        const uint32_t width = dims.x >> level ? dims.x >> level : 1, height = dims.y >> level ? dims.y >> level : 1;
        // Compared row by row, since the locked pitch may be wider than the packed rows of the
        // chain.
        for (uint32_t row = 0; row < height; ++row)
            EXPECT_EQ(0, std::memcmp(static_cast<const uint8_t*>(locked.bits) + row * locked.rowPitch,
                                     chain[level] + row * width * 4, width * 4))
                << "level " << level << " row " << row;
        Dx9TexUnlock(record, 0, level);
    }
    ImgMemFree(chain);
    texture->Release();
}

// Textures that outlive their device lose their device textures with it;
// freeing them afterwards touches nothing of the device that is gone.
TEST_F(Dx9TexDeviceF, TexturesFreedAfterTheirDeviceIsDestroyedAreSafe) {
    // One render target and one plain texture, as the two live in different pools and are dropped
    // in different ways.
    CIGrTexture* target = GrTex2dCreateColorTarget(Coord2u(64, 32), true);
    CIGrTexture* plain = GrTex2dCreate(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    ASSERT_TRUE(target && plain);
    Dx9Texture* record = static_cast<Dx9Texture*>(GrTextureGetDeviceTexture(plain));
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, Dx9TextureGetInfo(record).device);
    m_device.Release();
    ASSERT_EQ(nullptr, s_dxContext);
    // The record itself still exists, held by its texture object; only its device texture is gone.
    EXPECT_EQ(nullptr, Dx9TextureGetInfo(record).device);
    rd9::LockedBox locked;
    uint32_t format;
    EXPECT_FALSE(Dx9TexLock(record, 0, 0, &locked, &format));
    // There is nothing to check afterwards: the bind passes by returning without touching the
    // missing device.
    Dx9TexBind(record, 0);
    target->Release();
    plain->Release();
    // A new device starts with a texture list of its own.
    ASSERT_TRUE(m_device.Create());
    CIGrTexture* again = GrTex2dCreate(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    ASSERT_TRUE(again);
    EXPECT_NE(nullptr, Dx9TextureGetInfo(static_cast<Dx9Texture*>(GrTextureGetDeviceTexture(again))).device);
    again->Release();
}

TEST_F(Dx9TexDeviceF, CubeFacesAndRectanglesAreWrittenIntoTheirRecords) {
    ImgBits* faces = ImgMemAllocCube(GR_FORMAT_ARGB_8888, {8, 8}, 1);
    for (uint32_t face = 0; face < 6; ++face)
        std::memset(faces[face][0], static_cast<int>(0x10 + face), 8 * 8 * 4);
    CIGrTexture* cube = GrTexCubeCreate(faces, GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
    ASSERT_TRUE(GrTextureIsLoaded(cube));
    Dx9Texture* record = static_cast<Dx9Texture*>(GrTextureGetDeviceTexture(cube));
    ASSERT_NE(nullptr, record);
    rd9::LockedBox locked;
    uint32_t format;
    for (uint32_t face = 0; face < 6; ++face) {
        ASSERT_TRUE(Dx9TexLock(record, face, 0, &locked, &format));
        // Row 7, byte 31 is the last byte of an 8 x 8 face at 4 bytes a pixel, so a short copy
        // would miss it.
        EXPECT_EQ(0x10 + face, static_cast<const uint8_t*>(locked.bits)[7 * locked.rowPitch + 31]) << face;
        Dx9TexUnlock(record, face, 0);
    }
    cube->Release();

    // A rectangle converted on its way: ARGB 8888 pixels into ARGB 4444.
    CIGrTexture* texture = GrTex2dCreate(GR_FORMAT_ARGB_4444, {8, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    ImgBits image = ImgMemAlloc(GR_FORMAT_ARGB_8888, {4, 4}, 1, IMG_MEM_CATEGORY);
    for (uint32_t i = 0; i < 16; ++i) {
        // Both hex digits of each channel are equal, so reducing to 4 bits gives F, 1, 2 and 3
        // exactly, whether the conversion truncates or rounds.
        const uint32_t pixel = 0xFF112233;
        std::memcpy(image[0] + i * 4, &pixel, 4);
    }
    // Covers x 2 to 5 and y 4 to 7 of the texture.
    ASSERT_TRUE(GrTex2dUpdateRect(texture, image, GR_FORMAT_ARGB_8888, {4, 4}, {2, 4}, 0, 0, 4, 4));
    record = static_cast<Dx9Texture*>(GrTextureGetDeviceTexture(texture));
    ASSERT_TRUE(Dx9TexLock(record, 0, 0, &locked, &format));
    uint16_t texel, outside;
    // Texel (3, 5) lies inside the rectangle and (1, 5) just left of it, at 2 bytes a texel; the
    // second catches a write that ignores the x position.
    std::memcpy(&texel, static_cast<const uint8_t*>(locked.bits) + 5 * locked.rowPitch + 3 * 2, 2);
    std::memcpy(&outside, static_cast<const uint8_t*>(locked.bits) + 5 * locked.rowPitch + 1 * 2, 2);
    Dx9TexUnlock(record, 0, 0);
    EXPECT_EQ(0xF123, texel);
    EXPECT_NE(0xF123, outside);
    ImgMemFree(image);
    texture->Release();

    // Block formats take whole blocks only.
    CIGrTexture* dxt = GrTex2dCreate(GR_FORMAT_DXT1, {8, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    ImgBits blocks = ImgMemAlloc(GR_FORMAT_DXT1, {8, 8}, 1, IMG_MEM_CATEGORY);
    // An 8 x 8 DXT1 image is 2 x 2 blocks of 8 bytes, 32 in all.
    std::memset(blocks[0], 0xAB, 32);
    TestSupport::CLogLines log;
    // Column 2 is not a multiple of the block width 4, so WriteRect returns false and the object
    // layer logs the refusal.
    EXPECT_FALSE(GrTex2dUpdateRect(dxt, blocks, GR_FORMAT_DXT1, {8, 8}, {2, 0}, 0, 0, 4, 4));
    EXPECT_EQ(1u, log.Count(std::string_view("GrTex2dUpdateRect(): the device refused"), LOG_ERROR));
    ASSERT_TRUE(GrTex2dUpdateRect(dxt, blocks, GR_FORMAT_DXT1, {8, 8}, {4, 4}, 0, 0, 4, 4));
    record = static_cast<Dx9Texture*>(GrTextureGetDeviceTexture(dxt));
    ASSERT_TRUE(Dx9TexLock(record, 0, 0, &locked, &format));
    // Pixel (4, 4) starts the second block of the second block row: one pitch down and 8 bytes in.
    EXPECT_EQ(0xAB, static_cast<const uint8_t*>(locked.bits)[locked.rowPitch + 8]);
    Dx9TexUnlock(record, 0, 0);
    ImgMemFree(blocks);
    dxt->Release();
}

TEST_F(Dx9TexDeviceF, ALockedTopLevelIsTheRecordsOwn) {
    CIGrTexture* texture = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    uint32_t pitch = 0;
    uint8_t* bits = static_cast<uint8_t*>(GrTextureLock(texture, &pitch, nullptr, 0));
    ASSERT_NE(nullptr, bits);
    ASSERT_GE(pitch, 32u);
    // An offset inside row 2 only matches below if both sides step by the pitch they were given.
    bits[2 * pitch + 5] = 0x3C;
    // The lock has to end before the record is locked again directly, which then must show the
    // same byte.
    GrTextureUnlock(texture, 0, 0);
    Dx9Texture* record = static_cast<Dx9Texture*>(GrTextureGetDeviceTexture(texture));
    rd9::LockedBox locked;
    uint32_t format;
    ASSERT_TRUE(Dx9TexLock(record, 0, 0, &locked, &format));
    EXPECT_EQ(0x3C, static_cast<const uint8_t*>(locked.bits)[2 * locked.rowPitch + 5]);
    Dx9TexUnlock(record, 0, 0);
    texture->Release();
}

}  // namespace
