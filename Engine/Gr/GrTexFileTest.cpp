/*
 * Tests how file textures are completed, loaded, shared, reloaded and failed. The first two tests
 * call GrTex2dCompleteImage directly on images built in memory. The others use a fixture with
 * in-memory assets and a fake device, request textures and step frames by hand, so they can look
 * at the state before a read ends, after it ends and after its image is applied. Counts of asset
 * reads show when a file was really read again, and log lines are counted to catch repeated
 * messages.
 */
#include "Engine/Gr/GrTexFile.h"

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFileTestSupport.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Services/Asset/Asset.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using GrTest::Bytes;
using GrTest::Chain;
using GrTest::CMemoryAssets;
using GrTest::ImageFile;

// Takes the dropping rules case by case: plain chains, short chains, requests that ignore the
// level of detail, and low resolution with and without a second level.
TEST(GrTexFile, TheLevelOfDetailDropsTopLevelsWhileOneMoreRemains) {
    struct Case {
        Coord2u dims;
        uint32_t levels, requestFlags, lod;
        Coord2u wantDims;
        uint32_t wantLevels;
        // First byte of the level that ends up on top. It is one more than that level's place in
        // the original chain, so 3 means two levels were dropped.
        uint8_t wantTopByte;
    } cases[] = {
        {{256, 256}, 9, GR_TEXTURE_FORCE_MIP_LEVELS, 2, {64, 64}, 7, 3},
        {{4, 4}, 3, GR_TEXTURE_FORCE_MIP_LEVELS, 2, {4, 4}, 3, 1},
        {{256, 256}, 9, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_IGNORE_LOD, 2, {256, 256}, 9, 1},
        {{64, 16}, 7, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_LOW_RESOLUTION, 1, {16, 4}, 5, 3},
        {{32, 32}, 2, GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_LOW_RESOLUTION, 0, {16, 16}, 1, 2},
        {{32, 32}, 3, GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_LOW_RESOLUTION, 0, {16, 16}, 1, 2},
        {{32, 32}, 2, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_LOW_RESOLUTION, 0, {16, 16}, 1, 2},
        // A single level has no lower one to fall back to.
        {{32, 32}, 1, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_LOW_RESOLUTION, 0, {32, 32}, 1, 1},
        {{8, 8}, 4, GR_TEXTURE_FORCE_MIP_LEVELS, 2, {2, 2}, 2, 3},
    };
    // For 256x256 with lod 2 the result is 256 >> 2 = 64 with 9 - 2 = 7 levels. The 4x4 case has 3
    // levels, and dropping 2 would leave just one, so nothing is dropped.
    for (const Case& c : cases) {
        GrTexImage image = Chain(c.dims, c.levels);
        ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(c.requestFlags), GrTex2dLoadFlags(c.requestFlags),
                                         c.lod));
        EXPECT_EQ(c.wantDims, image.dims) << c.dims.x << " lod " << c.lod;
        EXPECT_EQ(c.wantLevels, image.levels) << c.dims.x << " lod " << c.lod;
        EXPECT_EQ(c.wantTopByte, image.bits[0][0]) << c.dims.x << " lod " << c.lod;
        // The block itself must agree with the new size and level count, not just the fields
        // beside it.
        EXPECT_EQ(1u, ImgMemValidate(image.bits, image.format, image.dims, image.levels));
        ImgMemFree(image.bits);
    }
}

TEST(GrTexFile, MissingLevelsAreGeneratedWhenTheKeyAsksForThem) {
    // Without a registered shrinker MakeableLevels leaves a chain as it is, and no level would be
    // generated.
    ImgShrinkRegisterAll();
    GrTexImage image = Chain({16, 16}, 1);
    ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(0), GrTex2dLoadFlags(0), 0));
    // 16, 8, 4, 2 and 1 make five levels.
    EXPECT_EQ(5u, image.levels);
    // The source is one even value, so the smallest generated level must still hold it.
    EXPECT_EQ(1, image.bits[4][0]);
    ImgMemFree(image.bits);

    // Generation stops where a size no longer halves evenly.
    image = Chain({12, 6}, 1);
    ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(0), GrTex2dLoadFlags(0), 0));
    // 12x6 gives 6x3, and 3 is odd, so the chain ends at two levels.
    EXPECT_EQ(2u, image.levels);
    EXPECT_EQ(1u, ImgMemValidate(image.bits, image.format, image.dims, image.levels));
    ImgMemFree(image.bits);

    // A one-level low-resolution request of a one-level file keeps the
    // generated second level.
    image = Chain({16, 16}, 1);
    const uint32_t oneLowRes = GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_LOW_RESOLUTION;
    ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(oneLowRes), GrTex2dLoadFlags(oneLowRes), 0));
    // The image is grown to two levels first, then the 16x16 one is dropped.
    EXPECT_EQ(Coord2u(8, 8), image.dims);
    EXPECT_EQ(1u, image.levels);
    ImgMemFree(image.bits);

    // One whose size does not halve evenly keeps its only level.
    image = Chain({15, 15}, 1);
    ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(oneLowRes), GrTex2dLoadFlags(oneLowRes), 0));
    // 15 does not halve, so no second level can be made and low resolution leaves the size alone.
    EXPECT_EQ(Coord2u(15, 15), image.dims);
    EXPECT_EQ(1u, image.levels);
    EXPECT_EQ(1, image.bits[0][0]);
    ImgMemFree(image.bits);
}

// Gives each test a fake device and assets held in memory, and checks afterwards that no texture
// or pending load is left over.
class GrTexFileF : public testing::Test {
protected:
    void SetUp() override {
        ImgShrinkRegisterAll();
        GrTexSetDevice(&m_device);
        // Counts are compared with this starting value, so textures alive before the test do not
        // disturb the check.
        m_countBefore = GrTex2dGetCount();
    }
    void TearDown() override {
        // The level of detail is global and would otherwise carry over into the next test.
        GrTextureSetLod(0);
        GrTexSetDevice(nullptr);
        // Fails when a test forgot a Release or a record kept its data alive.
        EXPECT_EQ(m_countBefore, GrTex2dGetCount());
        EXPECT_EQ(0u, GrTex2dGetPendingCount());
    }
    // One frame: the reads end, then the texture update applies them.
    void Frame() {
        // The order matters: with the update first, a read that ends in this frame would be
        // applied one frame later.
        AssetPumpNotifications();
        GrTextureUpdate();
    }
    GrTest::CFakeTexDevice::Texture* DeviceOf(const CIGrTexture* texture) {
        return static_cast<GrTest::CFakeTexDevice::Texture*>(GrTextureGetDeviceTexture(texture));
    }
    // The device holds the green and blue checker of a failed load.
    void ExpectErrorTexture(const CIGrTexture* texture) {
        EXPECT_TRUE(GrTextureIsLoaded(texture));
        EXPECT_TRUE(GrTex2dLoadFailed(texture));
        GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
        // A fatal assertion in a helper leaves just the helper, so the calling test goes on after
        // it.
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(GR_FORMAT_ARGB_4444, device->format);
        EXPECT_EQ(4u, device->width);
        uint16_t texels[16];
        Dx9TexCheckerTexels(1, texels);
        // Sixteen texels of two bytes each, 32 bytes in all.
        ASSERT_EQ(sizeof(texels), device->written[0].size());
        EXPECT_EQ(0, std::memcmp(texels, device->written[0].data(), sizeof(texels)));
    }

    CMemoryAssets m_assets;
    GrTest::CFakeTexDevice m_device;
    uint32_t m_countBefore = 0;
};

// Follows one file from the request to the device, together with a second request that shares it
// and a low-resolution one that does not.
TEST_F(GrTexFileF, AFileLoadsInTheBackgroundAndRequestsShareItsHandle) {
    m_assets.Put(u"Art/Stone.dds", ImageFile(u"a.dds", {16, 16}, 1));
    CIGrTexture* texture = GrTex2dCreateFromFile(u"Art/Stone.dds", 0);
    ASSERT_NE(nullptr, texture);
    // Set to 1 so that the zero checked below must have been written by the call.
    uint32_t width = 1, height = 1;
    EXPECT_EQ(0, GrTextureGetDims(texture, &width, &height));
    EXPECT_EQ(0u, width);
    EXPECT_EQ(1u, GrTex2dGetPendingCount());
    // The frame's statistics count it among the pending loads.
    const uint64_t pendingBefore = GrPerfCounterGetTotal(31);
    GrTextureFrameStats();
    // The counter adds up over its life, so the difference is checked and not the total.
    EXPECT_EQ(1u, GrPerfCounterGetTotal(31) - pendingBefore);

    // The same name in other case and with GR_TEXTURE_SUPPORT_LOD is the
    // same request; low resolution is another one.
    CIGrTexture* same = GrTex2dCreateFromFile(u"art/stone.DDS", GR_TEXTURE_SUPPORT_LOD);
    // Device textures share the handle itself, so the second request shows up as a second
    // reference.
    EXPECT_EQ(texture, same);
    EXPECT_EQ(2u, texture->GetRefCount());
    CIGrTexture* low = GrTex2dCreateFromFile(u"Art/Stone.dds", GR_TEXTURE_LOW_RESOLUTION);
    EXPECT_FALSE(GrTextureSameData(texture, low));

    // Both reads were started by the requests themselves, so a single frame is enough to finish
    // them.
    Frame();
    ASSERT_TRUE(GrTextureIsLoaded(texture));
    EXPECT_FALSE(GrTex2dLoadFailed(texture));
    EXPECT_EQ(1, GrTextureGetDims(texture, &width, &height));
    EXPECT_EQ(Coord2u(16, 16), Coord2u(width, height));
    // Missing levels are generated; every level reaches the device.
    GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
    ASSERT_NE(nullptr, device);
    // The file holds one level of 16x16; the other four are generated.
    EXPECT_EQ(5u, device->levels);
    ASSERT_EQ(5u, device->written.size());
    EXPECT_EQ(Bytes(16 * 16 * 4, 1), device->written[0]);
    EXPECT_EQ(1, GrTextureGetDims(low, &width, &height));
    // Low resolution drops the 16x16 level after the chain has been generated.
    EXPECT_EQ(Coord2u(8, 8), Coord2u(width, height));
    wchar name[64];
    EXPECT_EQ(1u, texture->m_data->GetFileName(name, 64));
    EXPECT_EQ(std::u16string(u"Art/Stone.dds"), name);
    // One read for the two shared requests and one for the low-resolution request.
    EXPECT_EQ(2u, m_assets.Reads());

    same->Release();
    texture->Release();
    low->Release();
}

// Art drawn as it is and the same art read into main memory to be
// adjusted: each request gets data of its own, both loaded.
TEST_F(GrTexFileF, ABlitSourceAndADeviceTextureOfOneFileLoadApart) {
    m_assets.Put(u"Art/Plate.dds", ImageFile(u"a.dds", {16, 16}, 1));
    const uint32_t art = GR_TEXTURE_IGNORE_LOD | GR_TEXTURE_DISABLE_MIP_MAPPING;
    // Runs in both orders, since the request that comes first must not decide what the second one
    // gets.
    for (const bool deviceFirst : {true, false}) {
        CIGrTexture* first = GrTex2dCreateFromFile(u"Art/Plate.dds", deviceFirst ? art : art | GR_TEXTURE_BLIT_SOURCE);
        CIGrTexture* second =
            GrTex2dCreateFromFile(u"Art/Plate.dds", deviceFirst ? art | GR_TEXTURE_BLIT_SOURCE : art);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        // GR_TEXTURE_BLIT_SOURCE sets GR_TEXTURE_CPU_ONLY, which changes the key, so the two find
        // different records.
        EXPECT_FALSE(GrTextureSameData(first, second));
        Frame();
        for (CIGrTexture* texture : {first, second}) {
            EXPECT_TRUE(GrTextureIsLoaded(texture));
            EXPECT_FALSE(GrTex2dLoadFailed(texture));
        }
        CIGrTexture* device = deviceFirst ? first : second;
        ASSERT_NE(nullptr, DeviceOf(device));
        // The main-memory request must not have taken the pixels meant for the device.
        EXPECT_EQ(Bytes(16 * 16 * 4, 1), DeviceOf(device)->written[0]);
        first->Release();
        second->Release();
    }
}

// A cursor asked for while its file is read is set once the file is in. A
// cursor file of another size fails its load, and so does a file the
// device makes no texture for.
TEST_F(GrTexFileF, ACursorWaitsForItsFileAndFilesTheDataCannotTakeFail) {
    m_assets.Put(u"Ui/Arrow.dds", ImageFile(u"a.dds", {32, 32}, 1));
    m_assets.Put(u"Ui/Small.dds", ImageFile(u"a.dds", {16, 16}, 1));
    m_assets.Put(u"Art/Wall.dds", ImageFile(u"a.dds", {16, 16}, 1));
    constexpr uint32_t CURSOR = GR_TEXTURE_CURSOR | GR_TEXTURE_DISABLE_MIP_MAPPING;
    CIGrTexture* cursor = GrTex2dCreateFromFile(u"Ui/Arrow.dds", CURSOR);
    ASSERT_NE(nullptr, cursor);
    ASSERT_FALSE(GrTextureIsLoaded(cursor));
    // The texture is not loaded yet, so the request has to be remembered until the file is in.
    GrTex2dSetCursor(cursor, 5, 6);
    // The device must not hear of the cursor before there are pixels for it.
    EXPECT_EQ(0u, m_device.cursorWidth);
    Frame();
    ASSERT_TRUE(GrTextureIsLoaded(cursor));
    EXPECT_EQ(32u, m_device.cursorWidth);
    EXPECT_EQ(GR_FORMAT_ARGB_8888, m_device.cursorFormat);
    EXPECT_EQ(5, m_device.hotX);
    EXPECT_EQ(6, m_device.hotY);
    // Applied once: a reload of its pixels leaves the cursor alone.
    m_device.hotX = -1;
    // If the cursor were set again, its 5 would overwrite the -1 stored above.
    GrTex2dGetData(cursor)->Reload(true);
    EXPECT_TRUE(GrTextureIsLoaded(cursor));
    EXPECT_EQ(-1, m_device.hotX);

    TestSupport::CLogLines log;
    CIGrTexture* small = GrTex2dCreateFromFile(u"Ui/Small.dds", CURSOR);
    // The 16x16 file decodes without trouble; it is refused when the data is to take it as a
    // cursor.
    Frame();
    EXPECT_TRUE(GrTex2dLoadFailed(small));
    EXPECT_EQ(1u, log.Count(std::string_view("Cursor dimensions must be 32x32"), LOG_ERROR));
    // Apply then ends in LoadFailed, which marks the data failed whether or not its checker
    // reaches the device.
    m_device.refuseCreate = true;
    CIGrTexture* wall = GrTex2dCreateFromFile(u"Art/Wall.dds", 0);
    Frame();
    EXPECT_TRUE(GrTex2dLoadFailed(wall));
    EXPECT_EQ(1u, log.Count(std::string_view("Texture 'Art/Wall.dds' could not be made from its file."), LOG_ERROR))
        << testing::PrintToString(log.Lines());
    for (CIGrTexture* texture : {cursor, small, wall})
        texture->Release();
}

// Runs one bad file after another through the same steps: one message in the log and the checker
// on the device.
TEST_F(GrTexFileF, AFailedLoadLogsOnceAndShowsTheErrorTexture) {
    // One level of 1024 bytes. Cut to 200 bytes in all, the file ends in the middle of its pixels.
    Bytes dds = ImageFile(u"a.dds", {16, 16}, 1);
    const Bytes cube = GrTest::CubeFile(dds);
    struct Case {
        const char16_t* name;
        Bytes bytes;
        // False leaves the file out of the assets, so the load ends when its size is looked up and
        // no read begins.
        bool present;
        const char* message;
    } cases[] = {
        {u"missing.dds", {}, false, "Texture 'missing.dds' (high res) could not be found."},
        {u"short.dds", Bytes(dds.begin(), dds.begin() + 200), true, "File length too short to decode texture"},
        {u"empty.dds", {}, true, "File length too short to decode texture"},
        {u"noise.dds", Bytes(64, 0x5A), true, "Failed to load texture 'noise.dds'"},
        {u"cube.dds", cube, true, "File 'cube.dds' loaded as a 2D texture but is not a 2D texture"},
        {u"tiny.dds", ImageFile(u"a.dds", {2, 2}, 1), true, "Texture 'tiny.dds' dimensions too small"},
        {u"huge.tga", ImageFile(u"a.tga", {GR_TEX_FILE_MAX_DIM + 8, 4}, 1), true,
         "Texture 'huge.tga' is too large (8200x4)"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.message));
        if (c.present)
            m_assets.Put(c.name, c.bytes);
        TestSupport::CLogLines log;
        CIGrTexture* texture = GrTex2dCreateFromFile(c.name, 0);
        ASSERT_NE(nullptr, texture);
        Frame();
        // The second frame shows that a failed record has left the pending list: a retry would log
        // the message again.
        Frame();
        ExpectErrorTexture(texture);
        // The printed lines show what was logged instead when the count is wrong.
        EXPECT_EQ(1u, log.Count(std::string_view(c.message), LOG_ERROR)) << testing::PrintToString(log.Lines());
        texture->Release();
    }
    // A read that the source breaks off fails the same way.
    m_assets.Put(u"broken.dds", dds);
    // The file is there and its size is known, so the load gets as far as the read and fails in
    // Finish.
    m_assets.failReads = true;
    TestSupport::CLogLines log;
    CIGrTexture* texture = GrTex2dCreateFromFile(u"broken.dds", 0);
    Frame();
    ExpectErrorTexture(texture);
    EXPECT_EQ(1u, log.Count(std::string_view("Texture 'broken.dds' could not be read."), LOG_ERROR));
    texture->Release();
}

TEST_F(GrTexFileF, TheLevelOfDetailShrinksFileTexturesAndReloadsThemWhenItChanges) {
    m_assets.Put(u"big.dds", ImageFile(u"a.dds", {256, 256}, 9));
    // Set before the request, so the first load already uses it.
    GrTextureSetLod(2);
    CIGrTexture* texture = GrTex2dCreateFromFile(u"big.dds", 0);
    Frame();
    uint32_t width, height;
    ASSERT_EQ(1, GrTextureGetDims(texture, &width, &height));
    EXPECT_EQ(Coord2u(64, 64), Coord2u(width, height));
    // 256x256 has 9 levels; without the top two, 7 are left and the third, filled with 3, is on
    // top.
    EXPECT_EQ(7u, DeviceOf(texture)->levels);
    EXPECT_EQ(Bytes(64 * 64 * 4, 3), DeviceOf(texture)->written[0]);

    // The same value again reloads nothing; another one reloads.
    GrTextureSetLod(2);
    // Reads the ready flag right after the call, since a reload would have cleared it at once.
    EXPECT_TRUE(GrTextureIsLoaded(texture));
    GrTextureSetLod(1);
    EXPECT_FALSE(GrTextureIsLoaded(texture));
    // The update starts the read; a later one applies it.
    Frame();
    // In this frame nothing had been read when the notifications were pumped; the update that
    // follows only opens the file.
    EXPECT_FALSE(GrTextureIsLoaded(texture));
    Frame();
    ASSERT_EQ(1, GrTextureGetDims(texture, &width, &height));
    EXPECT_EQ(Coord2u(128, 128), Coord2u(width, height));
    // One read for the first load and one for the change to level 1; setting 2 twice added none.
    EXPECT_EQ(2u, m_assets.Reads());

    // From level 10 on files are not read: one grey DXT1 block stands in,
    // at once for a new request; a texture that ignores the level of
    // detail is still read.
    GrTextureSetLod(GR_TEX_LOD_PLACEHOLDER);
    Frame();
    // The reload ends in one update, because the placeholder needs no file.
    EXPECT_EQ(0u, GrTex2dGetPendingCount());
    // This name was never put into the assets. That it loads at once shows the file was not looked
    // for.
    CIGrTexture* fresh = GrTex2dCreateFromFile(u"other.dds", 0);
    EXPECT_TRUE(GrTextureIsLoaded(fresh));
    fresh->Release();
    ASSERT_EQ(1, GrTextureGetDims(texture, &width, &height));
    EXPECT_EQ(Coord2u(4, 4), Coord2u(width, height));
    EXPECT_EQ(GR_FORMAT_DXT1, DeviceOf(texture)->format);
    // A 4x4 DXT1 image is a single block of 8 bytes.
    EXPECT_EQ(Bytes(GR_TEX_PLACEHOLDER_DXT1, GR_TEX_PLACEHOLDER_DXT1 + 8), DeviceOf(texture)->written[0]);
    CIGrTexture* ignoring = GrTex2dCreateFromFile(u"big.dds", GR_TEXTURE_IGNORE_LOD);
    EXPECT_FALSE(GrTextureIsLoaded(ignoring));
    Frame();
    ASSERT_EQ(1, GrTextureGetDims(ignoring, &width, &height));
    EXPECT_EQ(Coord2u(256, 256), Coord2u(width, height));
    // The third read belongs to the request that ignores the level of detail; the placeholders
    // added none.
    EXPECT_EQ(3u, m_assets.Reads());
    texture->Release();
    ignoring->Release();
}

TEST_F(GrTexFileF, ForcedLoadsFinishAtOnceAndMainMemoryTexturesKeepTheirPixels) {
    m_assets.Put(u"sheet.tga", ImageFile(u"a.tga", {8, 4}, 1));
    CIGrTexture* texture = GrTex2dCreateFromFile(u"sheet.tga", GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_DISABLE_MIP_MAPPING);
    EXPECT_FALSE(GrTextureIsLoaded(texture));
    // No frame is run here: the call itself pumps notifications until the read is done, then
    // applies the image.
    GrTex2dForceLoad(texture);
    ASSERT_TRUE(GrTextureIsLoaded(texture));
    // A blit source stays in main memory, so its pixels are reached through GrTex2dGetBits.
    EXPECT_EQ(nullptr, GrTextureGetDeviceTexture(texture));
    ImgBits bits = GrTex2dGetBits(texture);
    ASSERT_NE(nullptr, bits);
    EXPECT_EQ(1u, GrTex2dGetLevels(texture));
    EXPECT_EQ(1, bits[0][0]);
    // Main-memory requests share the data but each has a handle of its own.
    CIGrTexture* other = GrTex2dCreateFromFile(u"sheet.tga", GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_DISABLE_MIP_MAPPING);
    // Unlike device textures, where a second request returns the first handle.
    EXPECT_NE(texture, other);
    EXPECT_TRUE(GrTextureSameData(texture, other));

    // A blocking reload reads the file again.
    GrTex2dReload(other, true);
    // The reload went through the other handle; this one sees it because both use the same data.
    EXPECT_TRUE(GrTextureIsLoaded(texture));
    EXPECT_EQ(2u, m_assets.Reads());
    other->Release();
    texture->Release();
}

// The last handle goes while the read is running, which destroys the record but must leave the
// read its own buffer to finish into.
TEST_F(GrTexFileF, ATextureDroppedWhileItsFileIsReadLeavesTheReadItsBuffer) {
    m_assets.Put(u"late.dds", ImageFile(u"a.dds", {16, 16}, 1));
    CIGrTexture* texture = GrTex2dCreateFromFile(u"late.dds", 0);
    texture->Release();
    // Destroying the record takes it off the pending list without waiting for the read.
    EXPECT_EQ(0u, GrTex2dGetPendingCount());
    // The read of the dropped texture ends here, with no record left to apply it to.
    Frame();
    // A new request reads the file again.
    texture = GrTex2dCreateFromFile(u"late.dds", 0);
    Frame();
    EXPECT_TRUE(GrTextureIsLoaded(texture));
    // The first read left nothing behind in the registry, so the new request had to read for
    // itself.
    EXPECT_EQ(2u, m_assets.Reads());
    texture->Release();
}

}  // namespace
