/*
 * Drives cube textures through an in-memory asset store and a fake device that records the pixels
 * written to it, and checks the cube and volume decoders on plain byte buffers. A file-based
 * texture test puts bytes in the store, requests a handle, runs a frame to deliver the read and
 * apply it, and then looks at what the device received. The device keeps its writes under the key
 * face * 32 + level, so 5 * 32 + 4 is level 4 of face 5. The GrImageFaces tests need no device or
 * frame: they call a decoder or the waiting loader and judge it by its return value, its outputs
 * and the log.
 */
#include "Engine/Gr/GrTexCube.h"

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTexFileTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using GrTest::Bytes;
using GrTest::CubeFile;
using GrTest::ImageFile;
using GrTest::VolumeFile;

// A test has to release each handle it takes before it ends, because TearDown compares the cube
// count with the one noted in SetUp and expects no pending loads.
class GrTexCubeF : public testing::Test {
protected:
    void SetUp() override {
        ImgShrinkRegisterAll();
        GrTexSetDevice(&m_device);
        m_countBefore = GrTexCubeGetCount();
    }
    void TearDown() override {
        // The device is a member of the fixture and dies with it, so the texture code must let go
        // of the pointer here, while the object still exists.
        GrTexSetDevice(nullptr);
        EXPECT_EQ(m_countBefore, GrTexCubeGetCount());
        EXPECT_EQ(0u, GrTexCubeGetPendingCount());
    }
    // One frame as the engine runs it. Notifications are pumped first so that a read that has
    // finished reaches its record before GrTextureUpdate runs the cube pass; the other way round
    // the pass would find nothing to apply yet.
    void Frame() {
        AssetPumpNotifications();
        GrTextureUpdate();
    }
    // The cast is unchecked and holds only while m_device is the device in use. The result is null
    // when the texture has no device object, so callers test it before they read from it.
    GrTest::CFakeTexDevice::Texture* DeviceOf(const CIGrTexture* texture) {
        return static_cast<GrTest::CFakeTexDevice::Texture*>(GrTextureGetDeviceTexture(texture));
    }
    // Ready, failed, and every face of the device texture one FF block.
    void ExpectErrorImage(const CIGrTexture* texture) {
        EXPECT_TRUE(GrTextureIsLoaded(texture));
        EXPECT_TRUE(GrTexCubeLoadFailed(texture));
        GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
        // A fatal assertion leaves only this helper, not the test that called it; it is here to
        // keep the reads below off a null pointer.
        ASSERT_NE(nullptr, device);
        EXPECT_TRUE(device->cube);
        EXPECT_EQ(GR_FORMAT_DXT1, device->format);
        EXPECT_EQ(4u, device->width);
        EXPECT_EQ(4u, device->height);
        EXPECT_EQ(1u, device->levels);
        // Six writes are one level for each of six faces. A 4 x 4 DXT1 image is a single block of
        // 8 bytes, which is what each write must hold.
        EXPECT_EQ(6u, device->written.size());
        for (uint32_t face = 0; face < 6; ++face)
            EXPECT_EQ(Bytes(8, 0xFF), device->written[face * 32]) << "face " << face;
    }

    GrTest::CMemoryAssets m_assets;
    GrTest::CFakeTexDevice m_device;
    uint32_t m_countBefore = 0;
};

TEST_F(GrTexCubeF, CubeFilesShareOneHandleAndEveryFaceReachesTheDevice) {
    m_assets.Put(u"Sky/Night.dds", CubeFile(ImageFile(u"a.dds", {16, 16}, 5)));
    CIGrTexture* texture = GrTexCubeCreateFromFile(u"Sky/Night.dds", 0);
    CIGrTexture* same = GrTexCubeCreateFromFile(u"sky/night.dds", 0);
    EXPECT_EQ(texture, same);
    // Each request added a reference to the shared handle, so both pointers are released at the
    // end although they are equal.
    EXPECT_EQ(2u, texture->GetRefCount());
    EXPECT_EQ(DDI_TEXTURE_CUBE, IGrTextureGetType(*texture));
    // The read is delivered only by the pump in Frame, so the handle exists before its pixels do
    // and the record counts as pending.
    EXPECT_FALSE(GrTextureIsLoaded(texture));
    EXPECT_EQ(1u, GrTexCubeGetPendingCount());
    Frame();
    ASSERT_TRUE(GrTextureIsLoaded(texture));
    EXPECT_FALSE(GrTexCubeLoadFailed(texture));
    GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
    ASSERT_NE(nullptr, device);
    EXPECT_TRUE(device->cube);
    EXPECT_EQ(5u, device->levels);
    // 6 faces * 5 levels (16, 8, 4, 2 and 1 pixels) make 30 writes. Level n of the source image is
    // filled with byte n + 1: level 0 of face 3 is 16 * 16 * 4 bytes of 1, and level 4 of face 5
    // is one pixel, 4 bytes of 5.
    EXPECT_EQ(30u, device->written.size());
    EXPECT_EQ(Bytes(16 * 16 * 4, 1), device->written[3 * 32]);
    EXPECT_EQ(Bytes(4, 5), device->written[5 * 32 + 4]);
    same->Release();
    texture->Release();
}

TEST_F(GrTexCubeF, CubeFilesThatCannotBeUsedShowTheErrorImage) {
    const Bytes good = CubeFile(ImageFile(u"a.dds", {16, 16}, 1));
    // Each entry breaks one rule, or its message shows which check comes first: 128 x 96 is
    // neither square nor a power of two and must be reported as the latter. 2 x 2 is square but
    // below 4, and 16 x 8 has two valid sides that differ.
    struct Case {
        const char16_t* name;
        Bytes bytes;
        bool present;
        const char* message;
    } cases[] = {
        {u"missing.dds", {}, false, "Cube texture 'missing.dds' file not found"},
        {u"flat.dds", ImageFile(u"a.dds", {16, 16}, 1), true, "Cube texture 'flat.dds' format unrecognized"},
        {u"short.dds", Bytes(good.begin(), good.end() - 100), true, "EOF while trying to read an image."},
        {u"odd.dds", CubeFile(ImageFile(u"a.dds", {128, 96}, 1)), true,
         "Cube texture 'odd.dds' dimensions not a power of two"},
        {u"tiny.dds", CubeFile(ImageFile(u"a.dds", {2, 2}, 1)), true, "Cube texture 'tiny.dds' dimensions too small"},
        {u"wide.dds", CubeFile(ImageFile(u"a.dds", {16, 8}, 1)), true, "Cube texture 'wide.dds' faces are not square"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.message));
        if (c.present)
            m_assets.Put(c.name, c.bytes);
        // A new log for each case, so the count of one below cannot be met by a line from an
        // earlier case.
        TestSupport::CLogLines log;
        CIGrTexture* texture = GrTexCubeCreateFromFile(c.name, 0);
        ASSERT_NE(nullptr, texture);
        Frame();
        ExpectErrorImage(texture);
        EXPECT_EQ(1u, log.Count(std::string_view(c.message), LOG_ERROR)) << testing::PrintToString(log.Lines());
        texture->Release();
    }
}

// Loaded here means that the load is settled, not that a device texture exists. Nothing is stored
// under this name and no frame is run, so the request itself must notice the missing file, fail to
// make the error image and still come out ready and failed.
TEST_F(GrTexCubeF, AFailedLoadIsOverEvenWhenTheDeviceRefusesTheErrorImage) {
    m_device.refuseCreate = true;
    CIGrTexture* texture = GrTexCubeCreateFromFile(u"gone.dds", 0);
    EXPECT_TRUE(GrTextureIsLoaded(texture));
    EXPECT_TRUE(GrTexCubeLoadFailed(texture));
    EXPECT_EQ(nullptr, GrTextureGetDeviceTexture(texture));
    m_device.refuseCreate = false;
    texture->Release();
}

TEST_F(GrTexCubeF, APassDecodesFilesUntilItsByteBudgetIsSpent) {
    // About 33 KB each: two of them spend the budget of a pass.
    const Bytes file = CubeFile(ImageFile(u"a.dds", {32, 32}, 6));
    // The two bounds fix the scenario. A 32 x 32 chain has 1365 pixels, or 5460 bytes; six faces
    // and a 128-byte header give 32888 bytes. One file stays below the budget of 65536, two come
    // to 65776 and pass it.
    ASSERT_GT(file.size() * 2, GR_TEX_CUBE_PASS_BYTES);
    ASSERT_LT(file.size(), GR_TEX_CUBE_PASS_BYTES);
    CIGrTexture* textures[3];
    for (int i = 0; i < 3; ++i) {
        const std::u16string name = u"cube" + std::u16string(1, char16_t(u'0' + i)) + u".dds";
        m_assets.Put(name, file);
        textures[i] = GrTexCubeCreateFromFile(name.c_str(), 0);
    }
    // All three reads are delivered in this frame. The second file starts with budget left and is
    // still decoded although it crosses the limit; the third has to wait for the next pass.
    Frame();
    EXPECT_TRUE(GrTextureIsLoaded(textures[0]));
    EXPECT_TRUE(GrTextureIsLoaded(textures[1]));
    EXPECT_FALSE(GrTextureIsLoaded(textures[2]));
    Frame();
    EXPECT_TRUE(GrTextureIsLoaded(textures[2]));
    for (CIGrTexture* texture : textures)
        texture->Release();
}

// The texture owns the first block through the transfer flag, so the test never frees it. Blocks
// handed to GrTexCubeUpdate remain the test's and are freed here, after refused and accepted
// updates alike.
TEST_F(GrTexCubeF, CubesFromMemoryTakeUpdatesOfTheirOwnLayoutOnly) {
    ImgBits* faces = ImgMemAllocCube(GR_FORMAT_ARGB_8888, {8, 8}, 1);
    for (uint32_t face = 0; face < 6; ++face)
        std::memset(faces[face][0], int(face + 10), 8 * 8 * 4);
    CIGrTexture* texture = GrTexCubeCreate(faces, GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_TRANSFER_OWNERSHIP);
    ASSERT_TRUE(GrTextureIsLoaded(texture));
    GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
    EXPECT_EQ(1u, device->levels);
    // Face n was filled with n + 10, so face 2 must hold 12; a mix-up of faces would show as
    // another byte.
    EXPECT_EQ(Bytes(8 * 8 * 4, 12), device->written[2 * 32]);

    ImgBits* other = ImgMemAllocCube(GR_FORMAT_ARGB_8888, {8, 8}, 2);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < 2; ++level)
            std::memset(other[face][level], 7, ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, {8, 8}, level));
    // This block is true to its arguments but has one level more than the texture. The next call
    // names another format, which also does not fit the block.
    EXPECT_FALSE(GrTexCubeUpdate(texture, other, GR_FORMAT_ARGB_8888, {8, 8}, 2));
    EXPECT_FALSE(GrTexCubeUpdate(texture, other, GR_FORMAT_XRGB_8888, {8, 8}, 1));
    // Blocks true to their own layout, in another format or size.
    struct Other {
        uint32_t format;
        Coord2u dims;
    } others[] = {{GR_FORMAT_XRGB_8888, {8, 8}}, {GR_FORMAT_ARGB_8888, {16, 16}}};
    // Because these blocks match the arguments passed with them, only the comparison with the
    // texture's own format and size can refuse them.
    for (const Other& o : others) {
        ImgBits* block = ImgMemAllocCube(o.format, o.dims, 1);
        for (uint32_t face = 0; face < 6; ++face)
            std::memset(block[face][0], 7, ImgCalcFmtLevelSize(o.format, o.dims, 0));
        EXPECT_FALSE(GrTexCubeUpdate(texture, block, o.format, o.dims, 1)) << o.format << " " << o.dims.x;
        ImgMemFree(block);
    }
    // Face 0 still holds its first value, 10, and not the 7 of the refused blocks: a refusal must
    // leave the device contents alone.
    EXPECT_EQ(Bytes(8 * 8 * 4, 10), device->written[0]);
    // A block of two levels is not a one-level block.
    EXPECT_FALSE(GrTexCubeUpdate(texture, other, GR_FORMAT_ARGB_8888, {8, 8}, 1));
    ImgMemFree(other);
    other = ImgMemAllocCube(GR_FORMAT_ARGB_8888, {8, 8}, 1);
    for (uint32_t face = 0; face < 6; ++face)
        std::memset(other[face][0], 7, 8 * 8 * 4);
    // Format, size and level count now agree with the texture, and the new bytes are in the same
    // device texture as soon as the call returns.
    EXPECT_TRUE(GrTexCubeUpdate(texture, other, GR_FORMAT_ARGB_8888, {8, 8}, 1));
    EXPECT_EQ(Bytes(8 * 8 * 4, 7), device->written[0]);
    ImgMemFree(other);
    texture->Release();
}

TEST_F(GrTexCubeF, CreationFlagsDecideTheDataFlagsAndTheLevelCount) {
    // A 16 x 16 block of three levels (its full chain is five).
    const uint32_t mipOff = GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_IGNORE_LOD;
    // flags go into the creation call; dataFlags and levels are what must come out. Cursor and
    // render target textures gain both mipOff bits and drop to one level. Forcing mip levels keeps
    // all three even with mipping disabled, and the ownership flag is not kept in the data flags.
    struct Case {
        uint32_t flags, dataFlags, levels;
    } cases[] = {
        {0, 0, 3},
        {GR_TEXTURE_TRANSFER_OWNERSHIP, 0, 3},
        {GR_TEXTURE_CURSOR, GR_TEXTURE_CURSOR | mipOff, 1},
        {DDI_TEXTURE_RENDER_TARGET, DDI_TEXTURE_RENDER_TARGET | mipOff, 1},
        {GR_TEXTURE_DISABLE_MIP_MAPPING, mipOff, 1},
        {GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FORCE_MIP_LEVELS, mipOff | GR_TEXTURE_FORCE_MIP_LEVELS, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        // Each level of each face gets its own byte, face * 3 + level + 1, from 1 to 18. Level 0
        // of face 5 is therefore 16, the value checked below.
        ImgBits* faces = ImgMemAllocCube(GR_FORMAT_ARGB_8888, {16, 16}, 3);
        for (uint32_t face = 0; face < 6; ++face)
            for (uint32_t level = 0; level < 3; ++level)
                std::memset(faces[face][level], int(face * 3 + level + 1),
                            ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, {16, 16}, level));
        CIGrTexture* texture = GrTexCubeCreate(faces, GR_FORMAT_ARGB_8888, {16, 16}, 3, c.flags);
        // Without the transfer flag the block is still the test's. It is freed before the results
        // are read, so the texture must not depend on it after creation.
        if (!(c.flags & GR_TEXTURE_TRANSFER_OWNERSHIP))
            ImgMemFree(faces);
        EXPECT_EQ(c.dataFlags, texture->m_data->GetFlags());
        GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(c.levels, device->levels);
        EXPECT_EQ(6 * c.levels, device->written.size());
        EXPECT_EQ(Bytes(16 * 16 * 4, 16), device->written[5 * 32]);
        texture->Release();
    }
}

TEST_F(GrTexCubeF, ALevelCountBeyondTheFullChainIsLoweredToIt) {
    // 4 x 4 has three levels: 4, 2 and 1 pixels.
    ImgBits* faces = ImgMemAllocCube(GR_FORMAT_ARGB_8888, {4, 4}, 3);
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < 3; ++level)
            std::memset(faces[face][level], 9, ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, {4, 4}, level));
    // Five levels are asked for while the block has three for each face; taking the count as given
    // would read level pointers past the end of the chain. 6 * 3 gives the 18 writes, and level 2
    // is a single pixel of 4 bytes.
    CIGrTexture* texture = GrTexCubeCreate(faces, GR_FORMAT_ARGB_8888, {4, 4}, 5, GR_TEXTURE_TRANSFER_OWNERSHIP);
    GrTest::CFakeTexDevice::Texture* device = DeviceOf(texture);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(3u, device->levels);
    EXPECT_EQ(18u, device->written.size());
    EXPECT_EQ(Bytes(4, 9), device->written[4 * 32 + 2]);
    texture->Release();
}

TEST(GrImageFaces, CubeAndVolumeFilesDecodeOnlyAsTheirOwnKind) {
    const Bytes flat = ImageFile(u"a.dds", {8, 8}, 4);
    const Bytes cube = CubeFile(flat), volume = VolumeFile(flat, 3);
    TestSupport::CLogLines log;
    ImgBits* faces = nullptr;
    uint32_t format = 0, levels = 0, depth = 0;
    Coord2u dims;
    ASSERT_EQ(1u, GrImageDecodeVolume(static_cast<uint32_t>(volume.size()), volume.data(), &faces, &format, &dims,
                                      &depth, &levels, GR_TEX_CUBE_CATEGORY));
    EXPECT_EQ(GR_FORMAT_ARGB_8888, format);
    EXPECT_EQ(Coord2u(8, 8), dims);
    EXPECT_EQ(3u, depth);
    EXPECT_EQ(4u, levels);
    // Level n of every slice holds byte n + 1.
    for (uint32_t slice = 0; slice < depth; ++slice)
        for (uint32_t level = 0; level < levels; ++level) {
            // Sides run 8, 4, 2, 1, so the last level is one pixel: 4 bytes of value 4.
            const uint32_t side = 8 >> level;
            EXPECT_EQ(Bytes(side * side * 4, static_cast<uint8_t>(level + 1)),
                      Bytes(faces[slice][level], faces[slice][level] + side * side * 4))
                << "slice " << slice << " level " << level;
        }
    // The block is freed but the pointer keeps its old value, so the null check further down
    // passes only if the failing decodes clear it.
    ImgMemFree(faces);
    // The wrong kind fails without a word and leaves the outputs cleared.
    EXPECT_EQ(0u, GrImageDecodeVolume(static_cast<uint32_t>(cube.size()), cube.data(), &faces, &format, &dims, &depth,
                                      &levels, GR_TEX_CUBE_CATEGORY));
    EXPECT_EQ(0u, GrImageDecodeCube(static_cast<uint32_t>(volume.size()), volume.data(), &faces, &format, &dims, &levels,
                                    GR_TEX_CUBE_CATEGORY));
    EXPECT_EQ(0u, GrImageDecodeVolume(static_cast<uint32_t>(flat.size()), flat.data(), &faces, &format, &dims, &depth,
                                      &levels, GR_TEX_CUBE_CATEGORY));
    EXPECT_EQ(nullptr, faces);
    // GR_FORMATS is the value a failed decode leaves for the format, in place of a usable one.
    EXPECT_EQ(uint32_t(GR_FORMATS), format);
    EXPECT_EQ(0u, depth);
    // This check has to come before the truncated decode, which does log an error into the same
    // log.
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
    // A truncated volume says so.
    EXPECT_EQ(0u, GrImageDecodeVolume(static_cast<uint32_t>(volume.size() - 10), volume.data(), &faces, &format, &dims,
                                      &depth, &levels, GR_TEX_CUBE_CATEGORY));
    EXPECT_TRUE(log.Has("EOF while trying to read an image."));
}

TEST(GrImageFaces, ACompressedVolumeIsRefusedWithItsReason) {
    Bytes flat = ImageFile(u"a.dds", {8, 8}, 1);
    // DXT1 in place of the pixels: the header's four-character code and the
    // 32 bytes of four blocks.
    Bytes dxt(flat.begin(), flat.begin() + 128);
    const uint32_t pfFlags = 0x4, fourCc = 0x31545844;  // "DXT1"
    // In a DDS file the pixel format flags lie at byte 80 and the four-character code at byte 84,
    // counted from the start with the magic included. Flag 0x4 says that the code is valid;
    // without it the DXT1 code would not count.
    std::memcpy(&dxt[80], &pfFlags, 4);
    std::memcpy(&dxt[84], &fourCc, 4);
    dxt.insert(dxt.end(), 32, 0);
    const Bytes volume = VolumeFile(dxt, 2);
    TestSupport::CLogLines log;
    ImgBits* faces = nullptr;
    uint32_t format = 0, levels = 0, depth = 0;
    Coord2u dims;
    EXPECT_EQ(0u, GrImageDecodeVolume(static_cast<uint32_t>(volume.size()), volume.data(), &faces, &format, &dims,
                                      &depth, &levels, GR_TEX_CUBE_CATEGORY));
    EXPECT_EQ(nullptr, faces);
    EXPECT_TRUE(log.Has("compressed volume images are not supported")) << testing::PrintToString(log.Texts());
}

TEST(GrImageFaces, ACubeFileIsReadWholeByItsName) {
    GrTest::CMemoryAssets assets;
    assets.Put(u"Cube/sky.dds", CubeFile(ImageFile(u"a.dds", {16, 16}, 5)));
    ImgBits* faces = nullptr;
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    // The call waits for the read itself, so no frame or pump is needed, and on success the caller
    // owns the block and frees it.
    ASSERT_EQ(1u, GrImageLoadCubeFile(u"Cube/sky.dds", &faces, &format, &dims, &levels));
    EXPECT_EQ(Coord2u(16, 16), dims);
    EXPECT_EQ(5u, levels);
    EXPECT_EQ(1u, ImgMemValidateCube(faces, format, dims, levels));
    EXPECT_EQ(Bytes(16 * 16 * 4, 1), Bytes(faces[5][0], faces[5][0] + 16 * 16 * 4));
    ImgMemFree(faces);
}

// Each way a read fails: one Error line that says why, and outputs cleared.
TEST(GrImageFaces, ACubeFileThatCannotBeReadLeavesNothing) {
    GrTest::CMemoryAssets assets;
    assets.Put(u"Cube/sky.dds", CubeFile(ImageFile(u"a.dds", {16, 16}, 5)));
    assets.Put(u"Cube/flat.dds", ImageFile(u"flat.dds", {16, 16}, 1));
    // The missing file must fail before a read is started, while the other two fail after exactly
    // one.
    struct Case {
        const wchar* name;
        bool failReads;
        uint32_t reads;     // reads started
        const char* error;  // null: no message of its own
    };
    const Case cases[] = {
        {u"Cube/gone.dds", false, 0, "Cube file 'Cube/gone.dds' is not there."},
        {u"Cube/sky.dds", true, 1, "Cube file 'Cube/sky.dds' could not be read."},
        {u"Cube/flat.dds", false, 1, nullptr},  // a 2-D image is no cube
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that the failure switched on for the second does not reach
        // the third.
        assets.failReads = c.failReads;
        // The outputs start with values that are not the cleared ones, here a non-null pointer
        // that is never followed, so the checks below prove that the loader resets them.
        ImgBits* faces = reinterpret_cast<ImgBits*>(&assets);
        uint32_t format = 1, levels = 1;
        Coord2u dims(1, 1);
        TestSupport::CLogLines log;
        // Reads counts up over the whole test, so each case compares the difference.
        const uint32_t reads = assets.Reads();
        EXPECT_EQ(0u, GrImageLoadCubeFile(c.name, &faces, &format, &dims, &levels)) << testing::PrintToString(c.name);
        EXPECT_EQ(c.reads, assets.Reads() - reads);
        EXPECT_EQ(nullptr, faces);
        EXPECT_EQ(static_cast<uint32_t>(GR_FORMATS), format);
        EXPECT_EQ(Coord2u(0, 0), dims);
        EXPECT_EQ(0u, levels);
        EXPECT_EQ(c.error ? 1u : 0u, log.Texts(LOG_ERROR).size()) << testing::PrintToString(log.Texts());
        if (c.error) {
            EXPECT_TRUE(log.Has(c.error)) << testing::PrintToString(log.Texts());
        }
    }
}

namespace {

// The backend functions are plain functions without a context argument, so the test passes the
// size in, and gets the number of loads back, through these two variables.
uint64_t s_reportedBytes;
uint32_t s_loads;

// Claims that the file exists, whatever its name, with the size set by the current case.
bool ReportedInfo(const wchar*, AssetInfo* info) {
    info->bytes = s_reportedBytes;
    return true;
}
// A read that breaks off.
void FailingLoad(const wchar*, uint32_t, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
    ++s_loads;
    // Completion is reported from inside the load call, with 0 bytes and failure, so the loader
    // must cope with an answer that comes before the call returns.
    notify->OnAssetLoaded(buffer, 0, false);
}

}  // namespace

// Up to 64 MiB a file is read; one byte more and it is refused unread.
TEST(GrImageFaces, ACubeFileAboveSixtyFourMebibytesIsNotRead) {
    GrTest::CMemoryAssets assets;
    AssetShutdown();
    // The two functions above take the place of the in-memory store, so the limit can be tested by
    // a reported size alone, without a file that large.
    AssetSetBackend(ReportedInfo, FailingLoad, nullptr);
    struct Case {
        uint64_t bytes;
        uint32_t loads;
        const char* error;
    };
    // At exactly 64 << 20 = 67108864 bytes the size check passes, one load starts, and the message
    // is about the failed read. At 67108865 no load may start and the message is about the size.
    const Case cases[] = {
        {64u << 20, 1, "Cube file 'Cube/huge.dds' could not be read."},
        {(64u << 20) + 1, 0, "Cube file 'Cube/huge.dds' is too large."},
    };
    for (const Case& c : cases) {
        s_reportedBytes = c.bytes;
        s_loads = 0;
        ImgBits* faces = nullptr;
        uint32_t format = 0, levels = 0;
        Coord2u dims;
        TestSupport::CLogLines log;
        EXPECT_EQ(0u, GrImageLoadCubeFile(u"Cube/huge.dds", &faces, &format, &dims, &levels));
        EXPECT_EQ(c.loads, s_loads) << c.bytes;
        EXPECT_TRUE(log.Has(c.error)) << testing::PrintToString(log.Texts());
    }
}

}  // namespace
