/*
 * Tests textures against a fake device that records what is created, written, locked and freed,
 * and can be told to refuse. The cases follow texture data from its creation out of image blocks,
 * device textures or nothing, through updates, copies, blits and locks, to the release of the last
 * handle. Expected pixels come from repeatable patterns, so a block that was handed over can be
 * built again for comparison. The fixture compares the number of live texture data before and
 * after a test, so each test must release its handles.
 */
#include "Engine/Gr/GrTex.h"

#include "Core/Common/Startup.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

class GrTexTest : public testing::Test {
protected:
    void SetUp() override {
        ImgShrinkRegisterAll();
        GrTexSetDevice(&m_device);
        // The count is compared with this start value and not with zero, so data that lives
        // outside the test does not matter.
        m_countBefore = GrTex2dGetCount();
    }
    void TearDown() override {
        GrTexSetDevice(nullptr);
        EXPECT_EQ(m_countBefore, GrTex2dGetCount());
    }
    GrTest::CFakeTexDevice::Texture* DeviceOf(const CIGrTexture* texture) {
        // The cast holds because the fixture's fake is the current device, so its textures are of
        // the fake's type. A texture without a device texture gives null.
        return static_cast<GrTest::CFakeTexDevice::Texture*>(GrTextureGetDeviceTexture(texture));
    }
    // Byte i of level n is i * 7 + n, cut to eight bits: byte 1 of level 0 is 7, byte 40 is 280 -
    // 256 = 24. The same arguments give the same bytes again, and level 0 does not depend on the
    // number of levels. The caller owns the block.
    static ImgBits Pattern(uint32_t format, Coord2u dims, uint32_t levels) {
        ImgBits bits = ImgMemAlloc(format, dims, levels, IMG_MEM_CATEGORY);
        for (uint32_t level = 0; level < levels; ++level) {
            const uint64_t size = ImgCalcFmtLevelSize(format, dims, level);
            for (uint64_t i = 0; i < size; ++i)
                bits[level][i] = static_cast<uint8_t>(i * 7 + level);
        }
        return bits;
    }

    GrTest::CFakeTexDevice m_device;
    uint32_t m_countBefore = 0;
};

TEST(GrTexFlags, DataFlagsFollowTheirRule) {
    EXPECT_EQ(0x1u, GR_TEXTURE_AUTOGEN_MIPMAPS);
    EXPECT_EQ(0x80000u, DDI_TEXTURE_RENDER_TARGET);
    // Creation flags on the left, the flags kept with the data on the right.
    // GR_TEXTURE_TRANSFER_OWNERSHIP leaves no trace, since it concerns the caller's block and not
    // the texture. Disabling mip mapping gives 0x60, and those bits also appear for depth textures
    // and cursors.
    struct Case {
        uint32_t flags, data;
    } cases[] = {
        {0, 0},
        {GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_CPU_ONLY, GR_TEXTURE_CPU_ONLY},
        {DDI_TEXTURE_DEPTH, 0x10060},
        {DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_FORCE_MIP_LEVELS, 0x80160},
        {GR_TEXTURE_CURSOR, 0x68},
        {GR_TEXTURE_DISABLE_MIP_MAPPING, 0x60},
        {GR_TEXTURE_IGNORE_LOD | GR_TEXTURE_LOW_RESOLUTION, 0x220},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.data, ConvertTo2dDataFlags(c.flags)) << std::hex << c.flags;
}

TEST(GrTexFlags, KeyAndLoadFlagsOfFileRequests) {
    // The rows show which flags matter to which result. Forcing mip levels changes the key from
    // 0x05 to 0x01 when alone, but makes no difference once mip mapping is disabled. Of the flags
    // tried here, only GR_TEXTURE_LOW_RESOLUTION changes the load flags.
    struct Case {
        uint32_t flags, key, load;
    } cases[] = {
        {0, 0x05, 0x40},
        {GR_TEXTURE_DISABLE_MIP_MAPPING, 0x21, 0x40},
        {GR_TEXTURE_FORCE_MIP_LEVELS, 0x01, 0x40},
        {GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FORCE_MIP_LEVELS, 0x21, 0x40},
        {GR_TEXTURE_LOW_RESOLUTION, 0x06, 0x140},
        {GR_TEXTURE_CURSOR | GR_TEXTURE_IGNORE_LOD | GR_TEXTURE_FORCE_MIP_LEVELS, 0x19, 0x40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, GrTex2dKeyFlags(c.flags)) << std::hex << c.flags;
        EXPECT_EQ(c.load, GrTex2dLoadFlags(c.flags)) << std::hex << c.flags;
    }
    // A DXT1 block takes eight bytes, so the comparison covers one whole block.
    const uint8_t block[8] = {0x10, 0x84, 0xEF, 0x7B, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, std::memcmp(block, GR_TEX_PLACEHOLDER_DXT1, 8));
    EXPECT_EQ(10u, GR_TEX_LOD_PLACEHOLDER);
}

TEST_F(GrTexTest, HandlesShareDataAndTheReleaseCallbackRunsWhileTheDataIsOwned) {
    CIGrTexture* first = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {8, 8}, 0, GR_TEXTURE_BLIT_SOURCE, 46);
    ASSERT_NE(first, nullptr);
    CIGrTextureData* data = first->m_data;
    EXPECT_EQ(GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_CPU_ONLY, data->GetFlags());
    // Asking for 0 levels gives the full chain: 8, 4, 2 and 1 pixels wide.
    EXPECT_EQ(4u, GrTex2dGetLevels(first));
    CIGrTexture* second = GrTextureNewHandle(data, true);
    // A new handle needs this reference from its user; the Release below gives it back and ends
    // the handle.
    second->AddRef();
    EXPECT_TRUE(GrTextureSameData(first, second));
    EXPECT_EQ(2u, data->GetOwnerCount());
    EXPECT_EQ(second, data->GetReadOnlyTexture());

    // Static because a lambda that converts to a plain function pointer cannot capture a local.
    static uint32_t s_ownersSeen;
    s_ownersSeen = 0;
    GrTextureSetReleaseCallback(
        second, [](CIGrTexture* texture, uint32_t arg) { s_ownersSeen = texture->m_data->GetOwnerCount() * arg; },
        10);
    second->Release();
    // Two owners times the argument 10: the callback still saw the handle being released among the
    // owners. Had it run after the handle let go of the data, the result would be 10.
    EXPECT_EQ(20u, s_ownersSeen);
    EXPECT_EQ(1u, data->GetOwnerCount());
    // The data forgets its read-only handle with that handle's release, so no stale pointer stays
    // behind.
    EXPECT_EQ(nullptr, data->GetReadOnlyTexture());
    // The count is of texture data and not of handles: one more than at the start, although there
    // were two handles.
    EXPECT_EQ(m_countBefore + 1, GrTex2dGetCount());
    first->Release();
}

TEST_F(GrTexTest, DeviceTexturesGetTheirLevelCountAndIdAndAreFreedWithTheData) {
    // Expected counts: a forced count of 3 is kept, while 8 x 8 in DXT1 stops at 2 of the 5 asked
    // for, 8 and 4 pixels wide, as a block covers 4 x 4. Asking for 0 at 256 x 64 follows the
    // longer side, 256 down to 1, which makes 9. With automatic generation the texture is created
    // with 1.
    struct Case {
        uint32_t format;
        Coord2u dims;
        uint32_t levels, flags, expected;
    } cases[] = {
        {GR_FORMAT_ARGB_8888, {256, 256}, 3, GR_TEXTURE_FORCE_MIP_LEVELS, 3},
        {GR_FORMAT_DXT1, {8, 8}, 5, GR_TEXTURE_FORCE_MIP_LEVELS, 2},
        {GR_FORMAT_ARGB_8888, {256, 64}, 0, 0, 9},
        {GR_FORMAT_ARGB_8888, {256, 64}, 0, GR_TEXTURE_AUTOGEN_MIPMAPS, 1},
    };
    for (const Case& c : cases) {
        CIGrTexture* texture = GrTex2dCreate(c.format, c.dims, c.levels, c.flags);
        ASSERT_NE(texture, nullptr);
        GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(c.expected, device->levels);
        EXPECT_EQ(c.expected, GrTex2dGetLevels(texture));
        // The device texture carries the id of the data it belongs to, which leads from the device
        // side back to the texture.
        EXPECT_EQ(GrTextureGetId(texture), device->owner);
        EXPECT_TRUE(GrIdIsLive(DDI_ID_TEXTURE, device->owner));
        EXPECT_TRUE(GrTextureIsLoaded(texture));
        // Copied first, because the release below destroys both the data and the fake's record of
        // it.
        const uint32_t id = device->owner;
        const uint32_t freed = m_device.freed;
        texture->Release();
        EXPECT_EQ(freed + 1, m_device.freed);
        EXPECT_FALSE(GrIdIsLive(DDI_ID_TEXTURE, id));
    }
}

TEST_F(GrTexTest, TargetsFollowTheDisplayOnlyWithTheBackBufferFlag) {
    CIGrTexture* colour = GrTex2dCreateColorTarget({128, 64}, true);
    CIGrTexture* follow = GrTex2dCreateTarget({16, 16}, 46, GR_FORMAT_XRGB_8888, DDI_TEXTURE_BACKBUFFER_SIZE, 1);
    CIGrTexture* depth = GrTex2dCreateDepth(GR_FORMAT_ARGB_8888, {2048, 2048}, 46);
    EXPECT_EQ(0x80160u, colour->m_data->GetFlags());
    EXPECT_EQ(0xC0560u, follow->m_data->GetFlags());
    EXPECT_EQ(0x10060u, depth->m_data->GetFlags());
    EXPECT_EQ(GR_FORMAT_ARGB_8888, DeviceOf(colour)->format);
    // The caller passes the display's size in. A target that follows the display leaves it alone,
    // so 800 x 600 comes back; the other one overwrites it with its own 128 x 64.
    uint32_t width = 800, height = 600;
    GrTextureGetTargetDims(follow, &width, &height);
    EXPECT_EQ(800u, width);
    EXPECT_EQ(600u, height);
    GrTextureGetTargetDims(colour, &width, &height);
    EXPECT_EQ(128u, width);
    EXPECT_EQ(64u, height);
    colour->Release();
    follow->Release();
    depth->Release();
}

TEST_F(GrTexTest, ADeviceThatCannotCreateLeavesTheTextureUnreadyWithALogLine) {
    m_device.refuseCreate = true;
    CGrLogCapture log;
    CIGrTexture* texture = GrTex2dCreate(GR_FORMAT_ARGB_8888, {64, 64}, 0, 0);
    // A refused creation still returns a handle, so callers must ask GrTextureIsLoaded and cannot
    // go by null.
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(GrTextureIsLoaded(texture));
    // Starting at 1 shows that the failed call writes zeros and does not just leave the values
    // alone.
    uint32_t width = 1, height = 1;
    EXPECT_EQ(0, GrTextureGetDims(texture, &width, &height));
    EXPECT_EQ(0u, width + height);
    EXPECT_EQ(1u, log.Errors().size());
    texture->Release();
}

TEST_F(GrTexTest, ImageBlocksGoToTheDeviceWithTheMissingLevelsGenerated) {
    const Coord2u dims(16, 8);
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, dims, 1);
    CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {dims, 1, GR_TEXTURE_TRANSFER_OWNERSHIP});
    ASSERT_NE(texture, nullptr);
    GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
    ASSERT_NE(device, nullptr);
    // A 16 x 8 image has levels of 16, 8, 4, 2 and 1 pixels in width, four of which the caller did
    // not supply.
    ASSERT_EQ(5u, device->levels);
    ASSERT_EQ(5u, device->written.size());
    // The first block went to the texture with the transfer and may not be read any more, so the
    // same pattern is built again.
    ImgBits expected = Pattern(GR_FORMAT_ARGB_8888, dims, 1);
    ImgBits chain = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 5, IMG_MEM_CATEGORY);
    std::memcpy(chain[0], expected[0], 16 * 8 * 4);
    // Level 0 is given; levels 1 up to but not including 5 are computed from it.
    ImgMipGenerateLevels(chain, GR_FORMAT_ARGB_8888, dims, nullptr, 1, 5);
    for (uint32_t level = 0; level < 5; ++level) {
        const uint64_t size = ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, level);
        EXPECT_EQ(std::vector<uint8_t>(chain[level], chain[level] + size), device->written[level]) << level;
    }
    // For a device texture, the handle that GrTextureCreate returns is also the data's read-only
    // handle. A main-memory texture has none, as a later test shows.
    EXPECT_EQ(texture, texture->m_data->GetReadOnlyTexture());
    ImgMemFree(chain);
    ImgMemFree(expected);
    texture->Release();
}

TEST_F(GrTexTest, ALevelThatCannotBeWrittenFreesTheDeviceTextureAndLeavesTheDataUnready) {
    // Creation still succeeds and just the writes fail, so there is a device texture to clean up.
    m_device.refuseWrite = true;
    CGrLogCapture log;
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, {8, 8}, 4);
    CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {{8, 8}, 4, GR_TEXTURE_TRANSFER_OWNERSHIP});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(nullptr, GrTextureGetDeviceTexture(texture));
    EXPECT_EQ(1u, m_device.freed);
    EXPECT_FALSE(GrTextureIsLoaded(texture));
    // One line for the whole texture, not one for each of its four levels.
    EXPECT_EQ(1u, log.Errors().size());
    texture->Release();
}

TEST_F(GrTexTest, MainMemoryBlocksAreAdoptedWhenTheirLayoutFitsElseCopied) {
    const Coord2u dims(8, 8);
    ImgBits whole = Pattern(GR_FORMAT_ARGB_8888, dims, 4);
    CIGrTexture* adopted = GrTextureCreate(
        whole, GR_FORMAT_ARGB_8888, {dims, 4, GR_TEXTURE_CPU_ONLY | GR_TEXTURE_TRANSFER_OWNERSHIP});
    // The same pointer proves that nothing was copied. The texture now owns the block, so the test
    // must not free it, but may read it until the texture is released.
    EXPECT_EQ(whole, GrTex2dGetBits(adopted));
    EXPECT_EQ(nullptr, adopted->m_data->GetReadOnlyTexture());
    // The transfer flag is used up at creation and is not kept with the data.
    EXPECT_EQ(GR_TEXTURE_CPU_ONLY, adopted->m_data->GetFlags());

    // One level where the texture has four: copied, the rest generated, and
    // the caller's block freed (the sanitizer sees a leak otherwise).
    ImgBits top = Pattern(GR_FORMAT_ARGB_8888, dims, 1);
    CIGrTexture* copied =
        GrTextureCreate(top, GR_FORMAT_ARGB_8888, {dims, 1, GR_TEXTURE_CPU_ONLY | GR_TEXTURE_TRANSFER_OWNERSHIP});
    ImgBits bits = GrTex2dGetBits(copied);
    ASSERT_NE(nullptr, bits);
    EXPECT_EQ(4u, GrTex2dGetLevels(copied));
    EXPECT_EQ(0, std::memcmp(bits[0], whole[0], 8 * 8 * 4));
    // Levels 1 to 3 of this block are overwritten by the next call; what counts is level 0, which
    // equals the one in top.
    ImgBits chain = Pattern(GR_FORMAT_ARGB_8888, dims, 4);
    ImgMipGenerateLevels(chain, GR_FORMAT_ARGB_8888, dims, nullptr, 1, 4);
    for (uint32_t level = 1; level < 4; ++level)
        EXPECT_EQ(0, std::memcmp(bits[level], chain[level], ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, level)))
            << level;
    ImgMemFree(chain);
    EXPECT_TRUE(GrTextureIsLoaded(copied));
    adopted->Release();
    copied->Release();

    // Without the transfer the caller keeps its block: it is copied, not
    // freed, for a device texture as for a main-memory one.
    for (const uint32_t flags : {0u, static_cast<uint32_t>(GR_TEXTURE_CPU_ONLY)}) {
        ImgBits kept = Pattern(GR_FORMAT_ARGB_8888, dims, 1);
        CIGrTexture* texture = GrTextureCreate(kept, GR_FORMAT_ARGB_8888, {dims, 1, flags});
        EXPECT_TRUE(GrTextureIsLoaded(texture)) << flags;
        texture->Release();
        ImgMemFree(kept);
    }
}

TEST_F(GrTexTest, CursorsMustBe32By32AndAreHandedToTheDevice) {
    CGrLogCapture log;
    ImgBits small = Pattern(GR_FORMAT_ARGB_8888, {16, 16}, 1);
    // The handle is made even though the size is wrong, but it never gets pixels. With the
    // transfer the refused block is no longer the caller's, so the test does not free it.
    CIGrTexture* wrong = GrTextureCreate(
        small, GR_FORMAT_ARGB_8888, {{16, 16}, 1, GR_TEXTURE_CURSOR | GR_TEXTURE_TRANSFER_OWNERSHIP});
    EXPECT_TRUE(log.Logged("Cursor dimensions must be 32x32"));
    EXPECT_FALSE(GrTextureIsLoaded(wrong));
    EXPECT_EQ(nullptr, GrTex2dGetBits(wrong));
    // Without the transfer the refused block stays the caller's.
    ImgBits kept = Pattern(GR_FORMAT_ARGB_8888, {16, 16}, 1);
    CIGrTexture* refused = GrTextureCreate(kept, GR_FORMAT_ARGB_8888, {{16, 16}, 1, GR_TEXTURE_CURSOR});
    EXPECT_FALSE(GrTextureIsLoaded(refused));
    refused->Release();
    // Still the test's to free, as the refused texture did not take it over.
    ImgMemFree(kept);

    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, {32, 32}, 1);
    CIGrTexture* cursor = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {{32, 32}, 1, GR_TEXTURE_CURSOR});
    // Freed before the cursor is used, so the pixels checked below must be the texture's own copy.
    ImgMemFree(bits);
    ASSERT_TRUE(GrTextureIsLoaded(cursor));
    // A cursor has one level without being asked to disable mip mapping.
    EXPECT_EQ(1u, GrTex2dGetLevels(cursor));
    GrTex2dSetCursor(cursor, 3, 4);
    // The device is handed the texture's own pixels and not a copy of them.
    EXPECT_EQ(GrTex2dGetBits(cursor)[0], m_device.cursorPixels);
    EXPECT_EQ(32u, m_device.cursorWidth);
    EXPECT_EQ(4, m_device.hotY);
    // A null texture removes the cursor. The hot spot passed with it is ignored: the device gets
    // 0, 0 and not 3, 4.
    GrTex2dSetCursor(nullptr, 3, 4);
    EXPECT_EQ(nullptr, m_device.cursorPixels);
    EXPECT_EQ(GR_FORMATS, m_device.cursorFormat);
    EXPECT_EQ(0u, m_device.cursorWidth);
    EXPECT_EQ(0u, m_device.cursorHeight);
    EXPECT_EQ(0, m_device.hotX);
    EXPECT_EQ(0, m_device.hotY);
    wrong->Release();
    cursor->Release();
}

TEST_F(GrTexTest, ARectangleOfAnImageReachesItsPlaceOnTheDeviceCutToTheTexture) {
    CIGrTexture* texture = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    ASSERT_TRUE(GrTextureIsLoaded(texture));
    ImgBits image = Pattern(GR_FORMAT_ARGB_8888, {4, 4}, 1);
    // Source 1,1 to 4,4 at 6,6: only 2 x 2 pixels fit.
    ASSERT_TRUE(GrTex2dUpdateRect(texture, image, GR_FORMAT_ARGB_8888, {4, 4}, {6, 6}, 1, 1, 4, 4));
    // The fake keeps the whole level, so places are found by texture row and column.
    const std::vector<uint8_t>& written = DeviceOf(texture)->written[0];
    ASSERT_EQ(8u * 8 * 4, written.size());
    // The first pixel goes from source 1,1, byte (1 * 4 + 1) * 4 = 20, to texture 6,6, byte (6 * 8
    // + 6) * 4 = 216. The rows differ in length: 4 pixels in the image, 8 in the texture.
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            EXPECT_EQ(0, std::memcmp(&written[((6 + y) * 8 + 6 + x) * 4], &image[0][((1 + y) * 4 + 1 + x) * 4], 4))
                << x << "," << y;
    EXPECT_EQ(1u, m_device.rectWrites);
    // Outside the texture or empty: nothing is written.
    EXPECT_FALSE(GrTex2dUpdateRect(texture, image, GR_FORMAT_ARGB_8888, {4, 4}, {8, 0}, 0, 0, 4, 4));
    // The source rectangle starts at x 5 in an image 4 pixels wide, so nothing is left of it after
    // the cut.
    EXPECT_FALSE(GrTex2dUpdateRect(texture, image, GR_FORMAT_ARGB_8888, {4, 4}, {0, 0}, 5, 0, 9, 4));
    EXPECT_EQ(1u, m_device.rectWrites);
    ImgMemFree(image);
    texture->Release();
}

TEST_F(GrTexTest, AResizedTargetGetsANewDeviceTextureOrIsLeftUnready) {
    CIGrTexture* target = GrTex2dCreateColorTarget({128, 64}, true);
    // The id belongs to the data and survives the resize, while the device texture behind it is
    // replaced.
    const uint32_t id = GrTextureGetId(target);
    GrTex2dResizeTarget(target, {256, 32}, GR_FORMAT_XRGB_8888, 46);
    ASSERT_TRUE(GrTextureIsLoaded(target));
    EXPECT_EQ(256u, DeviceOf(target)->width);
    EXPECT_EQ(GR_FORMAT_XRGB_8888, DeviceOf(target)->format);
    EXPECT_EQ(id, DeviceOf(target)->owner);
    EXPECT_EQ(1u, m_device.freed);
    // The old device texture is given up even when no new one can be made: the target ends up with
    // none, and not with one of the wrong size.
    m_device.refuseCreate = true;
    CGrLogCapture log;
    GrTex2dResizeTarget(target, {64, 64}, GR_FORMAT_XRGB_8888, 46);
    EXPECT_FALSE(GrTextureIsLoaded(target));
    EXPECT_EQ(nullptr, GrTextureGetDeviceTexture(target));
    EXPECT_EQ(1u, log.Errors().size());
    target->Release();
}

TEST_F(GrTexTest, MainMemoryLevelsAreCopiedToADeviceTextureOfTheirLayout) {
    CIGrTexture* source = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {8, 8}, 0, GR_TEXTURE_CPU_ONLY, 46);
    ImgBits bits = GrTex2dGetBits(source);
    // Each level gets a byte of its own, level + 1, so a level copied to the wrong place would
    // show.
    for (uint32_t level = 0; level < 4; ++level)
        std::memset(bits[level], static_cast<int>(level + 1), ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, {8, 8}, level));
    CIGrTexture* dest = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 8}, 0, 0);
    GrTex2dCopy(dest, source);
    ASSERT_EQ(4u, DeviceOf(dest)->written.size());
    // Level 3 of an 8 x 8 texture is a single pixel: four bytes, each holding 3 + 1 = 4.
    EXPECT_EQ(std::vector<uint8_t>(4, 4), DeviceOf(dest)->written[3]);
    m_device.refuseWrite = true;
    CGrLogCapture log;
    GrTex2dCopy(dest, source);
    // A refused write ends in one log line, although four levels were to be copied.
    EXPECT_EQ(1u, log.Errors().size());
    dest->Release();
    source->Release();
}

// At namespace scope because the callback is a plain function. Tests share it, so each one that
// uses it sets it to zero first.
uint32_t s_lockCalls;
uint32_t CountLockCall(uint32_t argument) {
    ++s_lockCalls;
    // Handing the argument back lets a test see that the stored value reached the callback, and
    // that the runner returns its result.
    return argument;
}

TEST_F(GrTexTest, LocksHandOutTheTopLevelAndRunTheirCallbackOnce) {
    s_lockCalls = 0;
    CIGrTexture* texture = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 4}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    uint32_t pitch = 0;
    uint8_t* bits = static_cast<uint8_t*>(GrTextureLock(texture, &pitch, CountLockCall, 77));
    ASSERT_NE(nullptr, bits);
    // Eight pixels of 4 bytes make a row of 32 bytes.
    EXPECT_EQ(32u, pitch);
    // Byte 3 of the second row, offset 35: it arrives in the right place only if the pitch is the
    // true row length.
    bits[pitch + 3] = 0x5A;
    // A second lock while locked gets nothing.
    uint32_t again = 1;
    EXPECT_EQ(nullptr, GrTextureLock(texture, &again, nullptr, 0));
    EXPECT_EQ(77u, GrTextureIdRunLockCallback(GrTextureGetId(texture)));
    // The first run takes the callback away, so a second run finds none and gives 0.
    EXPECT_EQ(0u, GrTextureIdRunLockCallback(GrTextureGetId(texture)));
    EXPECT_EQ(1u, s_lockCalls);
    GrTextureUnlock(texture, 0, 0);
    // A second unlock without a lock is ignored and does not reach the device, hence one unlock in
    // the count.
    GrTextureUnlock(texture, 0, 0);
    EXPECT_EQ(1u, m_device.unlocks);
    EXPECT_EQ(0x5A, DeviceOf(texture)->written[0][pitch + 3]);

    // Main-memory textures hand out their own pixels; a callback still
    // kept runs when the data goes.
    CIGrTexture* cpu = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {8, 4}, 1, GR_TEXTURE_CPU_ONLY, 46);
    EXPECT_EQ(GrTex2dGetBits(cpu)[0], GrTextureLock(cpu, &pitch, CountLockCall, 5));
    // Released while still locked and without the callback having run, so this release runs it and
    // brings the count to 2.
    cpu->Release();
    EXPECT_EQ(2u, s_lockCalls);
    texture->Release();
}

TEST_F(GrTexTest, DeviceBlitsCopyEachLevelFromTheOffsetLevelOfTheSource) {
    CIGrTexture* source = GrTex2dCreate(GR_FORMAT_ARGB_8888, {16, 16}, 0, 0);
    CIGrTexture* dest = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 8}, 0, 0);
    // Source level n holds byte n + 1.
    for (uint32_t level = 0; level < 5; ++level) {
        // The pattern block just supplies memory laid out for five levels; the level about to be
        // written is overwritten in full.
        ImgBits fill = Pattern(GR_FORMAT_ARGB_8888, {16, 16}, 5);
        std::memset(fill[level], static_cast<int>(level + 1), ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, {16, 16}, level));
        ASSERT_TRUE(m_device.WriteLevel(DeviceOf(source), level, GR_FORMAT_ARGB_8888, fill[level]));
        ImgMemFree(fill);
    }
    // With a level offset of 1, level n of the 8 x 8 texture is filled from level n + 1 of the 16
    // x 16 one, which has the same size. UINT32_MAX as the right and lower edge stands for the
    // whole source.
    GrTex2dBlitDevice(dest, source, {0, 0}, 0, 0, UINT32_MAX, UINT32_MAX, 1, 0);
    GrTest::CFakeTexDevice::Texture* device = DeviceOf(dest);
    for (uint32_t level = 0; level < 4; ++level) {
        const uint64_t size = ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, {8, 8}, level);
        // Source level n + 1 holds the byte n + 2, so that is what level n must hold now.
        EXPECT_EQ(std::vector<uint8_t>(size, static_cast<uint8_t>(level + 2)), device->written[level]) << level;
    }
    // Each lock taken for the copy was given back.
    EXPECT_EQ(m_device.locks, m_device.unlocks);

    // A source rectangle beyond the source's right edge changes nothing.
    CGrLogCapture log;
    // An unchanged lock count shows that the rectangle, starting at 20 in a source 16 wide, is
    // turned down before the device is touched.
    const uint32_t locks = m_device.locks;
    GrTex2dBlitDevice(dest, source, {0, 0}, 20, 0, 30, 4, 0, 0);
    EXPECT_EQ(locks, m_device.locks);
    EXPECT_EQ(1u, log.Errors().size());
    dest->Release();
    source->Release();
}

// The rectangle is cut to the source level and to the room right and below
// the destination position; what is left is copied pixel for pixel.
TEST_F(GrTexTest, DeviceBlitsCutTheirRectangleToBothTextures) {
    constexpr uint32_t ALL = UINT32_MAX;
    // First row: from 4,5 the 16 x 16 source has 12 x 11 pixels left, but the 8 x 8 destination
    // has 6 x 5 left at 2,3, so 6 x 5 are copied. Second row: offset 2 selects a 4 x 4 level, and
    // 1,1 to 4,3 leaves 3 x 2. The last three rows leave nothing: a destination beyond the edge,
    // an empty rectangle and a source row past the end.
    struct Case {
        Coord2u destPos;
        uint32_t x0, y0, x1, y1, levelOffset;
        Coord2u copied;  // 0 x 0: outside, logged
    } cases[] = {
        {{2, 3}, 4, 5, ALL, ALL, 0, {6, 5}},
        {{0, 0}, 1, 1, ALL, 3, 2, {3, 2}},
        {{0, 0}, 0, 0, ALL, ALL, 4, {1, 1}},
        {{0, 6}, 12, 0, 14, 9, 0, {2, 2}},
        {{9, 0}, 0, 0, 4, 4, 0, {0, 0}},
        {{0, 0}, 3, 0, 3, 4, 0, {0, 0}},
        {{0, 0}, 0, 16, 4, ALL, 0, {0, 0}},
    };
    CIGrTexture* source = GrTex2dCreate(GR_FORMAT_ARGB_8888, {16, 16}, 0, 0);
    // Source pixel (x, y) of level n holds x + 16 y + 256 n.
    for (uint32_t level = 0; level < 5; ++level) {
        // The source is square, so one length does for both sides: 16, 8, 4, 2, 1.
        const uint32_t side = 16 >> level;
        std::vector<uint32_t> pixels(side * side);
        for (uint32_t i = 0; i < pixels.size(); ++i)
            pixels[i] = i % side + 16 * (i / side) + 256 * level;
        ASSERT_TRUE(m_device.WriteLevel(DeviceOf(source), level, GR_FORMAT_ARGB_8888,
                                        reinterpret_cast<const uint8_t*>(pixels.data())));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destPos.x << "," << c.destPos.y << " " << c.x0 << "," << c.y0);
        CIGrTexture* dest = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
        // Filled with a value that no source pixel has, so an untouched pixel can be told from a
        // copied one.
        std::vector<uint32_t> zero(64, 0xFFFFFFFF);
        ASSERT_TRUE(m_device.WriteLevel(DeviceOf(dest), 0, GR_FORMAT_ARGB_8888,
                                        reinterpret_cast<const uint8_t*>(zero.data())));
        CGrLogCapture log;
        GrTex2dBlitDevice(dest, source, c.destPos, c.x0, c.y0, c.x1, c.y1, c.levelOffset, 0);
        // An empty result is logged as an error; a rectangle that was merely cut is not.
        EXPECT_EQ(c.copied.x ? 0u : 1u, log.Errors().size());
        const std::vector<uint8_t>& written = DeviceOf(dest)->written[0];
        ASSERT_EQ(64u * 4, written.size());
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                uint32_t got;
                std::memcpy(&got, &written[(y * 8 + x) * 4], 4);
                // The whole destination is checked, so a copy that writes too much fails as well
                // as one that writes too little.
                const bool inside = x >= c.destPos.x && x < c.destPos.x + c.copied.x && y >= c.destPos.y &&
                                    y < c.destPos.y + c.copied.y;
                // In the first row, destination 2,3 comes from source 4,5 of level 0: 4 + 16 * 5 =
                // 84. In the second, 0,0 comes from 1,1 of level 2: 1 + 16 + 512 = 529.
                const uint32_t want =
                    inside ? (c.x0 + x - c.destPos.x) + 16 * (c.y0 + y - c.destPos.y) + 256 * c.levelOffset
                           : 0xFFFFFFFF;
                EXPECT_EQ(want, got) << x << "," << y;
            }
        dest->Release();
    }
    EXPECT_EQ(m_device.locks, m_device.unlocks);
    CIGrTexture* dest = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    // A side that the level offset takes below one pixel counts as one.
    for (const Coord2u dims : {Coord2u(16, 4), Coord2u(4, 16)}) {
        CIGrTexture* thin = GrTex2dCreate(GR_FORMAT_ARGB_8888, dims, 0, 0);
        const std::vector<uint8_t> zero(ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, 3), 0);
        ASSERT_TRUE(m_device.WriteLevel(DeviceOf(thin), 3, GR_FORMAT_ARGB_8888, zero.data()));
        // The fake's memory is refilled directly, so the zeros counted below come from this blit.
        DeviceOf(dest)->written[0].assign(64 * 4, 0xFF);
        CGrLogCapture log;
        GrTex2dBlitDevice(dest, thin, {0, 0}, 0, 0, ALL, ALL, 3, 0);
        EXPECT_TRUE(log.Errors().empty()) << dims.x;
        const std::vector<uint8_t>& written = DeviceOf(dest)->written[0];
        // Two pixels of 4 zero bytes; the rest keeps 0xFF.
        EXPECT_EQ(2u * 4, static_cast<size_t>(std::count(written.begin(), written.end(), 0))) << dims.x;
        thin->Release();
    }
    // The source has levels 0 to 4, so an offset of 5 is a caller's error and asserts, where a
    // rectangle outside the texture is just logged. The call runs in a child process, so both
    // textures stay usable here.
    EXPECT_DEATH(GrTex2dBlitDevice(dest, source, {0, 0}, 0, 0, ALL, ALL, 5, 0), "levelOffset < src.m_levels");
    dest->Release();
    source->Release();
}

// A cursor asked for before its data is ready is set when the pixels come
// in; a later request or the empty cursor replaces the one waiting.
TEST_F(GrTexTest, ACursorWaitsForItsPixelsUnlessALaterRequestReplacesIt) {
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, {32, 32}, 1);
    CIGrTexture* ready = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {{32, 32}, 1, GR_TEXTURE_CURSOR});
    // Both textures copy the same block, as neither is given its ownership.
    CIGrTexture* waiting = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {{32, 32}, 1, GR_TEXTURE_CURSOR});
    ImgMemFree(bits);
    enum Later { NONE, READY, EMPTY };
    struct Case {
        Later later;
        int32_t hotX;  // after the waiting texture's pixels came in
    } cases[] = {{NONE, 1}, {READY, 7}, {EMPTY, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        // A hot spot that no call passes, so a cursor set too early would show.
        m_device.hotX = -1;
        // Each round must start from an unready texture again, since the previous one ended with
        // its pixels in place.
        GrTex2dSetReady(waiting, false);
        GrTex2dSetCursor(waiting, 1, 2);
        EXPECT_EQ(-1, m_device.hotX);
        if (c.later != NONE)
            GrTex2dSetCursor(c.later == READY ? ready : nullptr, 7, 8);
        // The waiting texture's pixels come in again.
        CIGrTexture2dData* data = GrTex2dGetData(waiting);
        // The old block is freed and the pointer cleared by hand, so the data is without pixels,
        // as if they had not come in yet.
        ImgMemFree(data->m_bits);
        data->m_bits = nullptr;
        bool rejected = false;
        ASSERT_TRUE(data->SetData(Pattern(GR_FORMAT_ARGB_8888, {32, 32}, 1), GR_FORMAT_ARGB_8888, {32, 32}, 1, 1, true,
                                  &rejected, 46, 2));
        // With no later request the waiting cursor is set now, with hot spot 1. In the other
        // rounds the arrival changes nothing: 7 stays from the ready cursor, 0 from the empty one.
        EXPECT_EQ(c.hotX, m_device.hotX);
        EXPECT_EQ(c.later == EMPTY ? 0u : 32u, m_device.cursorWidth);
    }
    ready->Release();
    waiting->Release();
}

// Render targets take only the flags of their kind.
TEST_F(GrTexTest, ATargetWithAFlagOfAnotherKindStopsTheProgram) {
    // The expected text is a regular expression, so its brackets are escaped.
    EXPECT_DEATH(GrTex2dCreateTarget({8, 8}, 46, GR_FORMAT_ARGB_8888, GR_TEXTURE_CPU_ONLY, 0),
                 "!\\(flags & ~validFlags\\)");
}

TEST_F(GrTexTest, MainMemoryTexturesFlipAndTakeColourAdjustmentsOverEveryLevel) {
    // The flippers, as start-up fills them.
    const CStartupEntry* flips = StartupTable()->Find("Engine.ImgFlips");
    ASSERT_NE(nullptr, flips);
    // If start-up has already filled the table, it is left alone and there is no exit function to
    // run. Otherwise the entry runs here and its exit function is kept for the end.
    StartupExitFn flipsExit = flips->HasRun() ? nullptr : flips->Init()();
    CIGrTexture* texture = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {4, 4}, 0, GR_TEXTURE_CPU_ONLY, 46);
    ImgBits bits = GrTex2dGetBits(texture);
    for (uint32_t x = 0; x < 4; ++x) {
        // The colour depends on the column alone: column 0 is 0xFF002000, column 3 is 0xFFC02030.
        // A flip from left to right is therefore visible, and one from top to bottom would not be.
        const uint32_t pixel = 0xFF000000u | (x * 0x40u) << 16 | 0x2000u | (0x10u * x);
        for (uint32_t y = 0; y < 4; ++y)
            std::memcpy(bits[0] + (y * 4 + x) * 4, &pixel, 4);
    }
    uint32_t first, last;
    // The last pixel of the first row, which the flip must bring to the front.
    std::memcpy(&last, bits[0] + 3 * 4, 4);
    ASSERT_TRUE(GrTex2dFlip(texture, 1));
    std::memcpy(&first, bits[0], 4);
    EXPECT_EQ(last, first);

    // No saturation: every pixel grey.
    ASSERT_TRUE(GrTextureAdjustColors(texture, 0, 1, 0, 0, 1));
    // A 4 x 4 texture has three levels, 4, 2 and 1 pixels wide. Equal colour bytes in the first
    // pixel of each show that the adjustment did not stop at the top level.
    for (uint32_t level = 0; level < 3; ++level) {
        const uint8_t* p = GrTex2dGetBits(texture)[level];
        EXPECT_EQ(p[0], p[1]) << level;
        EXPECT_EQ(p[1], p[2]) << level;
    }
    texture->Release();
    // Undone only if this test did the start-up, so a table filled by others stays as it was.
    if (flipsExit)
        flipsExit();
}

TEST_F(GrTexTest, DeviceLevelsAreReadBackIntoAMainMemoryTexture) {
    const Coord2u dims(8, 4);
    CIGrTexture* device = GrTextureCreate(Pattern(GR_FORMAT_ARGB_8888, dims, 4), GR_FORMAT_ARGB_8888,
                                          {dims, 4, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_TRANSFER_OWNERSHIP});
    CIGrTexture* cpu = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, dims, 4, GR_TEXTURE_CPU_ONLY, 46);
    ASSERT_TRUE(device && cpu);
    GrTex2dCopyToCpu(cpu, device, 0);
    // One read from the device for each of the four levels.
    EXPECT_EQ(4u, m_device.reads);
    ImgBits bits = GrTex2dGetBits(cpu);
    for (uint32_t level = 0; level < 4; ++level) {
        const std::vector<uint8_t>& written = DeviceOf(device)->written[level];
        ASSERT_EQ(written.size(), ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, level));
        EXPECT_EQ(0, std::memcmp(bits[level], written.data(), written.size())) << level;
    }
    // The fake's refusal covers reading back too, so the same copy now fails, with one log line.
    m_device.refuseWrite = true;
    CGrLogCapture log;
    GrTex2dCopyToCpu(cpu, device, 0);
    EXPECT_EQ(1u, log.Errors().size());
    cpu->Release();
    device->Release();
}

TEST_F(GrTexTest, DataAroundADeviceTextureTakesItsDescriptionAndFreesIt) {
    uint32_t levels = 3;
    // Made directly on the device, without a handle or data around it; size, format and levels
    // must be read back from it.
    void* texture = m_device.CreateTexture(16, 8, &levels, GR_FORMAT_DXT1, 0, 46, 2);
    CIGrTexture* handle = GrTex2dCreateFromDevice(texture, 0);
    ASSERT_NE(nullptr, handle);
    EXPECT_TRUE(GrTextureIsLoaded(handle));
    uint32_t width = 0, height = 0;
    EXPECT_EQ(1, GrTextureGetDims(handle, &width, &height));
    EXPECT_EQ(16u, width);
    EXPECT_EQ(8u, height);
    EXPECT_EQ(3u, GrTex2dGetLevels(handle));
    EXPECT_EQ(texture, GrTextureGetDeviceTexture(handle));
    // Taking the texture over also marks it with the new data's id, as for one the engine created
    // itself.
    EXPECT_EQ(GrTextureGetId(handle), DeviceOf(handle)->owner);
    const uint32_t freed = m_device.freed;
    handle->Release();
    // The handle's release frees a device texture that the test had made: ownership went over with
    // the call.
    EXPECT_EQ(freed + 1, m_device.freed);

    uint32_t one = 1;
    void* cube = m_device.CreateCubeTexture(8, &one, GR_FORMAT_ARGB_8888, 0, 46, 2);
    CGrLogCapture log;
    EXPECT_EQ(nullptr, GrTex2dCreateFromDevice(cube, 0));
    EXPECT_EQ(1u, log.Errors().size());
    // A cube texture is refused and not taken over, so it is still the test's to free.
    m_device.FreeTexture(cube);
}

TEST_F(GrTexTest, TexturesWithAnArenaMayStartEmptyOrSmallWithOneLevel) {
    CIGrTexture* empty = IGrTextureCreate(nullptr, GR_FORMAT_ARGB_8888, {{16, 16}, 2, GR_TEXTURE_FORCE_MIP_LEVELS, 46, 2});
    ASSERT_NE(nullptr, empty);
    // Ready without pixels: the device texture exists with its two levels, though nothing was
    // written to it.
    EXPECT_TRUE(GrTextureIsLoaded(empty));
    EXPECT_EQ(2u, GrTex2dGetLevels(empty));
    EXPECT_TRUE(DeviceOf(empty)->written.empty());
    CIGrTexture* small = IGrTextureCreate(Pattern(GR_FORMAT_ARGB_8888, {2, 2}, 1), GR_FORMAT_ARGB_8888,
                                          {{2, 2}, 1,
                                           GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP |
                                               GR_TEXTURE_CPU_ONLY,
                                           46, 2});
    ASSERT_NE(nullptr, small);
    // Byte 1 of the pattern is 1 * 7 + 0 = 7, so the pixels handed over are the ones found here.
    EXPECT_EQ(static_cast<uint8_t>(7), GrTex2dGetBits(small)[0][1]);
    // A main-memory one without pixels stays without them.
    CIGrTexture* none = IGrTextureCreate(nullptr, GR_FORMAT_ARGB_8888, {{8, 8}, 1, GR_TEXTURE_CPU_ONLY, 46, 2});
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(nullptr, GrTex2dGetBits(none));
    // The level count follows the size, 8 down to 1, although one level was asked for and there
    // are no pixels.
    EXPECT_EQ(4u, GrTex2dGetLevels(none));
    none->Release();
    small->Release();
    empty->Release();
}

TEST_F(GrTexTest, MainMemoryTexturesSaveEveryLevelByTheNamesExtension) {
    TestSupport::CTempDir dir;
    CIGrTexture* cpu = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {8, 8}, 0, GR_TEXTURE_CPU_ONLY, 46);
    ASSERT_NE(nullptr, cpu);
    std::memset(GrTex2dGetBits(cpu)[0], 0x5A, 8 * 8 * 4);
    const std::string dds = dir.File("saved.dds"), none = dir.File("saved.xyz");
    // Widened character by character, which is right as long as the path is plain ASCII.
    const std::u16string ddsName(dds.begin(), dds.end()), noneName(none.begin(), none.end());
    EXPECT_EQ(1u, cpu->m_data->SaveToFile(reinterpret_cast<const wchar*>(ddsName.c_str())));
    const std::string bytes = TestSupport::ReadFileText(dds);
    // The top level alone takes 256 bytes, so a file of a header without pixels would fail.
    ASSERT_GT(bytes.size(), 8u * 8u * 4u);
    EXPECT_EQ("DDS ", bytes.substr(0, 4));
    // An unknown extension makes the save return 0 and leaves no content behind.
    EXPECT_EQ(0u, cpu->m_data->SaveToFile(reinterpret_cast<const wchar*>(noneName.c_str())));
    EXPECT_TRUE(TestSupport::ReadFileText(none).empty());
    cpu->Release();
}

// A duplicate copies the top level whichever side either texture lives on.
TEST_F(GrTexTest, AnUnlockForgetsTheCallbackAndCubeDataHasNoPixelsToLock) {
    s_lockCalls = 0;
    CIGrTexture* texture = GrTex2dCreate(GR_FORMAT_ARGB_8888, {8, 4}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING);
    uint32_t pitch = 0;
    ASSERT_NE(nullptr, GrTextureLock(texture, &pitch, CountLockCall, 77));
    // Unlocking drops the callback without running it. That differs from a release under lock,
    // which runs it.
    GrTextureUnlock(texture, 0, 0);
    EXPECT_EQ(0u, GrTextureIdRunLockCallback(GrTextureGetId(texture)));
    EXPECT_EQ(0u, s_lockCalls);
    texture->Release();

    ImgBits* faces = ImgMemAllocCube(GR_FORMAT_ARGB_8888, {8, 8}, 1);
    CIGrTexture* cube = GrTexCubeCreate(faces, GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
    ASSERT_NE(nullptr, cube);
    // Set to something other than 0, so the check sees the failed lock clear it.
    pitch = 9;
    EXPECT_EQ(nullptr, GrTextureLock(cube, &pitch, CountLockCall, 5));
    EXPECT_EQ(0u, pitch);
    // A lock that fails does not keep its callback either.
    EXPECT_EQ(0u, GrTextureIdRunLockCallback(GrTextureGetId(cube)));
    GrTextureUnlock(cube, 0, 0);
    EXPECT_EQ(0u, cube->m_data->SaveToFile(u"cube.png"));
    EXPECT_EQ(0u, s_lockCalls);
    cube->Release();
}

TEST_F(GrTexTest, NullHandlesAndASecondReadOnlyHandleStopTheProgram) {
    uint32_t width = 0, height = 0, pitch = 0;
    // The expected text is the name of the pointer in the failed assertion, so a crash for some
    // other reason does not pass. Each call dies in a child process and the test goes on.
    EXPECT_DEATH(GrTextureIsLoaded(nullptr), "texturePtr");
    EXPECT_DEATH(GrTextureGetDims(nullptr, &width, &height), "texturePtr");
    EXPECT_DEATH(GrTextureSetReleaseCallback(nullptr, nullptr, 0), "texturePtr");
    EXPECT_DEATH(GrTextureLock(nullptr, &pitch, nullptr, 0), "texturePtr");
    EXPECT_DEATH(GrTextureUnlock(nullptr, 0, 0), "texturePtr");
    CIGrTexture* texture = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_CPU_ONLY, 46);
    ASSERT_NE(nullptr, texture);
    // The handle made at creation is not the read-only one for a main-memory texture, so this
    // first request succeeds and only the next asserts.
    CIGrTexture* readOnly = GrTextureNewHandle(texture->m_data, true);
    readOnly->AddRef();
    EXPECT_DEATH(GrTextureNewHandle(texture->m_data, true), "m_readOnlyTexture");
    readOnly->Release();
    texture->Release();
}

TEST_F(GrTexTest, DuplicatesCopyTheTopLevelBetweenMainMemoryAndTheDevice) {
    const Coord2u dims(8, 4);
    const size_t top = ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, 0);
    ImgBits pattern = Pattern(GR_FORMAT_ARGB_8888, dims, 1);
    // Copied before the block is handed over to the device texture below, after which it may not
    // be read.
    std::vector<uint8_t> expected(pattern[0], pattern[0] + top);
    CIGrTexture* device = GrTextureCreate(pattern, GR_FORMAT_ARGB_8888,
                                          {dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP});
    CIGrTexture* cpu = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_CPU_ONLY, 46);
    ASSERT_TRUE(device && cpu);
    std::memcpy(GrTex2dGetBits(cpu)[0], expected.data(), top);
    // In order: device to memory, memory to memory, memory to device, device to device. The flags
    // passed decide where the copy lives, not the side of its source.
    CIGrTexture* copies[4] = {
        GrTextureDuplicate(device, GR_TEXTURE_CPU_ONLY, 46), GrTextureDuplicate(cpu, GR_TEXTURE_CPU_ONLY, 46),
        GrTextureDuplicate(cpu, 0, 46), GrTextureDuplicate(device, 0, 46)};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, copies[i]);
        EXPECT_EQ(1u, GrTex2dGetLevels(copies[i]));
        // The first two copies are in main memory and the last two on the device, so their bytes
        // are found in different places.
        const uint8_t* bytes = i < 2 ? GrTex2dGetBits(copies[i])[0] : DeviceOf(copies[i])->written[0].data();
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(0, std::memcmp(bytes, expected.data(), top));
        copies[i]->Release();
    }
    cpu->Release();
    device->Release();
}

}  // namespace
