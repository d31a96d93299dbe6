/*
 * Builds material files in memory or in a temporary directory, makes materials of them, and
 * compares what the draw info, the ids and the captured log give back. Reading the draw info is
 * the step that resolves a material, waiting for a file's load where there is one, so tests call
 * it before they look at flags, orders or chunks. The fixture owns three ready textures and a log
 * capture; each test releases the materials it made. Tests that check for a line's absence, or go
 * through several cases, open a capture of their own so that earlier lines do not count.
 */
#include "Engine/Gr/GrMaterial.h"

#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"

#include "Kits/Gfx/Rd9Shader.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/StartupCheck.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// Taken by value, so a test can pass {} for the default material. An empty result is recorded as a
// failure but the test goes on with it.
std::vector<uint8_t> File(AmatTest::Material m) {
    std::vector<uint8_t> bytes = AmatTest::Write(m);
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

// The caller gets one reference and must release it. Sort order 0 is GR_SORT_DEFAULT, which leaves
// the order to the file; any other value is a request that wins over it.
CIGrMaterial* Create(const std::vector<uint8_t>& bytes, std::vector<CIGrTexture*> textures, uint32_t flags = 0,
                     uint32_t sortOrder = 0) {
    return GrMaterialCreate(static_cast<uint32_t>(bytes.size()), bytes.data(),
                            static_cast<uint32_t>(textures.size()), textures.data(), flags, sortOrder);
}

// Texture data whose readiness and flags the test sets.
class CSwitchedTextureData final : public CIGrTextureData {
public:
    explicit CSwitchedTextureData(uint32_t flags) : m_flags(flags) {}
    void GetDims(uint32_t* width, uint32_t* height, uint32_t* depth) const override {
        *width = *height = 4;
        *depth = 1;
    }
    // Gives an empty name: the terminator is written only when the buffer has room for it, and the
    // length is 0.
    uint32_t GetFileName(wchar* buffer, uint32_t chars) const override {
        if (chars)
            buffer[0] = 0;
        return 0;
    }
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetFormat() const override { return GR_FORMAT_ARGB_8888; }
    uint32_t GetType() const override { return 0; }
    bool IsReady() const override { return ready; }
    // No device object stands behind this data, so tests that use it check counts and masks, not
    // the device pointers.
    void* GetDeviceTexture() const override { return nullptr; }
    // Public, so that a test can change it after the handle has been made.
    bool ready = false;

private:
    uint32_t m_flags;
};

class GrMaterialF : public testing::Test {
protected:
    // The members are built before this body runs, so m_log also captures what making the textures
    // logs.
    GrMaterialF() {
        for (uint32_t i = 0; i < 3; ++i) {
            m_textures[i] = GrTest::NewReadyTexture(&m_device[i]);
        }
    }
    // Gives back only the fixture's own references. A material that is still held would keep its
    // collage, and with it the texture.
    ~GrMaterialF() override {
        for (CIGrTexture* texture : m_textures)
            texture->Release();
    }
    // Each texture is given the address of its own element, so the three can be told apart by
    // pointer.
    int m_device[3] = {};
    CIGrTexture* m_textures[3] = {};
    CGrLogCapture m_log;
};

TEST_F(GrMaterialF, EqualRequestsShareOneMaterial) {
    const std::vector<uint8_t> bytes = File({});
    CIGrMaterial* a = Create(bytes, {m_textures[0]});
    CIGrMaterial* b = Create(bytes, {m_textures[0]});
    EXPECT_EQ(a, b);
    // One reference for each of the two calls. The sharing itself adds none to the count, so the
    // material can end with its last caller.
    EXPECT_EQ(a->GetRefCount(), 2u);
    // Another texture list: another collage, the same shader.
    CIGrMaterial* c = Create(bytes, {m_textures[1]});
    EXPECT_NE(c, a);
    EXPECT_EQ(c->m_shader, a->m_shader);
    EXPECT_NE(c->m_collage, a->m_collage);
    EXPECT_TRUE(GrMaterialIsValid(a));
    EXPECT_EQ(GrMaterialIsLoaded(a), 1u);
    // The device reads the collage's textures by its id.
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(c, &info);
    std::vector<void*> deviceTextures;
    // Starts at 1 so that the 0 expected below proves the call wrote the mask.
    uint64_t vertexMask = 1;
    EXPECT_EQ(GrCollageGetDeviceTextures(info.collageId, &deviceTextures, &vertexMask), 1u);
    EXPECT_EQ(deviceTextures[0], GrTextureGetDeviceTexture(m_textures[1]));
    EXPECT_EQ(vertexMask, 0u);
    // a and b are one object, so these two releases drop its two references.
    a->Release();
    b->Release();
    c->Release();
    EXPECT_TRUE(m_log.Errors().empty());
}

TEST_F(GrMaterialF, TextureCountsAreCheckedAgainstTheFile) {
    AmatTest::Material m;
    m.grmt.texCount = 2;
    m.grmt.sortTri = 1;
    m.grmt.sortOrder = 3;
    const std::vector<uint8_t> bytes = File(m);
    // Counts lines, which the fixture's capture is not used for here: the message must come once,
    // not merely be present.
    TestSupport::CLogLines lines;
    CIGrMaterial* few = Create(bytes, {m_textures[0]});
    EXPECT_TRUE(m_log.Logged("Material expected 2 textures but got 1."));
    EXPECT_TRUE(m_log.Logged("is missing textures."));
    EXPECT_FALSE(GrMaterialIsValid(few));
    EXPECT_EQ(GrMaterialIsLoaded(few), 0u);
    // Resolved once, invalid: it takes nothing of the file.
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(few, &info);
    GrMaterialGetDrawInfo(few, &info);
    // By now the material has been asked for validity, loading and twice for draw info, yet the
    // count was checked against the file a single time.
    EXPECT_EQ(1u, lines.Count(std::string_view("Material expected 2 textures but got 1."), LOG_DEBUG));
    // In a valid material the file's sortTri of 1 would give 0x800000 here.
    EXPECT_EQ(0u, info.materialFlags);
    // The file's order 3 would map to 6; the invalid material stays at 2, the order it started
    // with.
    EXPECT_EQ(2u, info.sortOrder);
    // A new capture, because m_log already holds the "is missing textures." line of the material
    // before.
    CGrLogCapture log;
    CIGrMaterial* many = Create(bytes, {m_textures[0], m_textures[1], m_textures[2]});
    EXPECT_TRUE(log.Logged("Material expected 2 textures but got 3."));
    EXPECT_FALSE(log.Logged("is missing textures."));
    // Too many textures are logged but tolerated; only too few make the material invalid.
    EXPECT_TRUE(GrMaterialIsValid(many));
    few->Release();
    many->Release();
}

// A material waits for every texture of its collage; vertex textures do not
// count towards the file's texture count and reach the device by the mask.
TEST_F(GrMaterialF, TexturesStillLoadingHoldTheMaterialBackAndVertexTexturesAreMasked) {
    auto* pendingData = new CSwitchedTextureData(0);
    CIGrTexture* pending = GrTextureNewHandle(pendingData, false);
    // The test's own reference, given back at the end; the data pointer is used again below while
    // the handle lives.
    pending->AddRef();
    CIGrMaterial* waiting = Create(File({}), {pending});
    // Validity depends on the file and the texture count, not on readiness: a material can be
    // valid and still not loaded.
    EXPECT_TRUE(GrMaterialIsValid(waiting));
    EXPECT_EQ(GrMaterialIsLoaded(waiting), 0u);
    // Nothing tells the material of this change, so the next query has to ask the texture again.
    pendingData->ready = true;
    EXPECT_EQ(GrMaterialIsLoaded(waiting), 1u);

    auto* vertexData = new CSwitchedTextureData(DDI_TEXTURE_VERTEX);
    vertexData->ready = true;
    CIGrTexture* vertex = GrTextureNewHandle(vertexData, false);
    vertex->AddRef();
    CGrLogCapture log;
    // Two handles less one vertex texture leave one, which is the count the default file expects,
    // so no count message may appear.
    CIGrMaterial* displaced = Create(File({}), {m_textures[0], vertex});
    EXPECT_EQ(GrMaterialIsLoaded(displaced), 1u);
    EXPECT_FALSE(log.Logged("Material expected"));
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(displaced, &info);
    std::vector<void*> deviceTextures;
    uint64_t vertexMask = 0;
    EXPECT_EQ(GrCollageGetDeviceTextures(info.collageId, &deviceTextures, &vertexMask), 2u);
    // One bit for each slot of the collage: the vertex texture is in slot 1, so 1 << 1 is 0x2. It
    // still counts as one of the two device textures.
    EXPECT_EQ(vertexMask, 0x2u);
    for (CIGrMaterial* m : {waiting, displaced})
        m->Release();
    pending->Release();
    vertex->Release();
}

TEST_F(GrMaterialF, BytesThatAreNoMaterialFileMakeAnInvalidMaterial) {
    // The three cases fail at different depths: bytes that are no packfile, a packfile without a
    // GRMT chunk, and a GRMT chunk whose array range of 9 is above the limit of 8.
    const std::vector<uint8_t> junk(64, 0x5A);
    AmatTest::Material noGrmt;
    noGrmt.withGrmt = false;
    AmatTest::Material badRange;
    badRange.grmt.texArrayRange = 9;
    for (const std::vector<uint8_t>& bytes : {junk, File(noGrmt), File(badRange)}) {
        // One capture for each case, so an error logged for one cannot satisfy the check of the
        // next.
        CGrLogCapture log;
        CIGrMaterial* m = Create(bytes, {m_textures[0]});
        EXPECT_FALSE(GrMaterialIsValid(m));
        EXPECT_EQ(GrMaterialIsLoaded(m), 0u);
        EXPECT_FALSE(log.Errors().empty());
        // An invalid material is still an object with a reference for the caller.
        m->Release();
    }
}

TEST_F(GrMaterialF, SortOrdersAndFlagsComeFromTheFile) {
    AmatTest::Material m;
    m.grmt.sortOrder = 8;   // file order 8 is material order 12
    m.grmt.flags = 0x980;   // translucent; 0x800 and 0x100 render flags
    m.grmt.sortTri = 2;
    m.grmt.procAnim = 5;
    m.grmt.debugFlags = 0x1F;
    const std::vector<uint8_t> bytes = File(m);
    CIGrMaterial* a = Create(bytes, {m_textures[0]});
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(a, &info);
    EXPECT_EQ(info.sortOrder, 12u);
    EXPECT_EQ(info.shaderFlags & GR_SHADER_FLAG_TRANSLUCENT, GR_SHADER_FLAG_TRANSLUCENT);
    // sortTri 2 gives 0x1000000, procAnim 5 gives 0x80000000, file flag 0x800 gives 0x80000 and
    // 0x100 gives 0x100000. The translucent bit 0x80 goes to the shader flags and leaves nothing
    // here.
    EXPECT_EQ(info.materialFlags, 0x1000000u | 0x80000000u | 0x80000u | 0x100000u);
    // Only the low four bits are kept: 0x1F & 0xF is 0xF.
    EXPECT_EQ(info.debugFlags, 0xFu);
    // The same shader on another texture list starts at the translucent order.
    CGrLogCapture log;
    // Must come after a has been resolved: the shared shader then already carries the translucent
    // flag, so the opaque starting order 2 is refused with the message checked below.
    CIGrMaterial* b = Create(bytes, {m_textures[1]});
    EXPECT_EQ(b->m_shader, a->m_shader);
    EXPECT_TRUE(log.Logged("Sort order 2 not valid for translucent material"));
    GrMaterialGetDrawInfo(b, &info);
    EXPECT_EQ(info.sortOrder, 12u);
    // A sort parameter given at creation wins over the file's.
    CIGrMaterial* c = Create(bytes, {m_textures[2]}, 0, 9);
    GrMaterialGetDrawInfo(c, &info);
    EXPECT_EQ(info.sortOrder, 9u);
    a->Release();
    b->Release();
    c->Release();
    // The mapping is a table, not an offset: 3 becomes 6 but 14 becomes 7. Values past its end,
    // such as 15 and 200, give 2.
    struct Case {
        uint32_t file, want;
    } cases[] = {{0, 1}, {3, 6}, {8, 12}, {14, 7}, {15, 2}, {200, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(GrMaterialFileSortOrder(c.file), c.want) << c.file;
    // 0x8000 gives 0x10, 0x1 gives 0x2 and 0x4000 gives 0x40, 0x52 together; 0x2 on the next line
    // has no shader flag.
    EXPECT_EQ(GrMaterialShaderFlags(0x8000 | 0x1 | 0x4000), 0x10u | 0x2u | 0x40u);
    EXPECT_EQ(GrMaterialShaderFlags(0x2), 0u);
}

// Each flag of the file's low byte gives its shader flag, the file's other
// values their render flags, and the material flags asked for the shader
// flags of their own; triangle sorting is the file's to ask for.
TEST_F(GrMaterialF, FileAndMaterialFlagsGiveTheirShaderAndRenderFlags) {
    // Each row sets one of the four inputs and leaves the others zero, and both results are
    // compared exactly, so a stray bit shows. File flag 0x08 gives two shader bits, 0x1000 and
    // 0x800; sortTri 4 and procAnim 6 lie past the mapped values and give nothing. The last row
    // asks for triangle sorting through the material flags: 0x1000000 is dropped, and 0x1 alone
    // gives shader flag 0x2 and render flag 0x1.
    struct Case {
        uint32_t grmtFlags;
        uint8_t sortTri, procAnim;
        uint32_t materialFlags;
        uint32_t shader, render;
    } cases[] = {
        {0x01, 0, 0, 0, 0x80, 0},
        {0x02, 0, 0, 0, 0x200, 0},
        {0x04, 0, 0, 0, 0x400, 0},
        {0x08, 0, 0, 0, 0x1800, 0},
        {0x10, 0, 0, 0, 0x10000, 0},
        {0x20, 0, 0, 0, 0, 0},
        {0x40, 0, 0, 0, 0x800, 0},
        {0x80, 0, 0, 0, 0x4000, 0},
        {0x200, 0, 0, 0, 0, 0x20000},
        {0x800, 0, 0, 0, 0, 0x80000},
        {0x100, 0, 0, 0, 0, 0x100000},
        {0, 1, 0, 0, 0, 0x800000},
        {0, 2, 0, 0, 0, 0x1000000},
        {0, 3, 0, 0, 0, 0x2000000},
        {0, 4, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 0x4},
        {0, 0, 2, 0, 0, 0x2},
        {0, 0, 3, 0, 0, 0x10},
        {0, 0, 4, 0, 0, 0x20},
        {0, 0, 5, 0, 0, 0x80000000u},
        {0, 0, 6, 0, 0, 0},
        {0, 0, 0, 0x8000, 0x10, 0x8000},
        {0, 0, 0, 0x1, 0x2, 0x1},
        {0, 0, 0, 0x2000, 0x20, 0x2000},
        {0, 0, 0, 0x4000, 0x40, 0x4000},
        {0, 0, 0, 0x2, 0, 0x2},
        {0, 0, 0, 0x1000000 | 0x1, 0x2, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.grmtFlags << " " << int(c.sortTri) << " "
                                        << int(c.procAnim) << " " << c.materialFlags);
        AmatTest::Material m;
        m.grmt.flags = c.grmtFlags;
        m.grmt.sortTri = c.sortTri;
        m.grmt.procAnim = c.procAnim;
        // Opened before the material is made, so that a sort order message from creation would be
        // caught too.
        CGrLogCapture log;
        CIGrMaterial* material = Create(File(m), {m_textures[0]}, c.materialFlags);
        ASSERT_TRUE(GrMaterialIsValid(material));
        // A new shader is opaque until its file is read: order 2 stands.
        EXPECT_FALSE(log.Logged("not valid for"));
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(material, &info);
        EXPECT_EQ(c.shader, info.shaderFlags);
        EXPECT_EQ(c.render, info.materialFlags);
        material->Release();
    }
    // Up to 8 texture arrays and 7 texture transforms.
    struct Range {
        uint8_t arrays, transforms;
        bool valid;
    } ranges[] = {{8, 7, true}, {9, 0, false}, {1, 8, false}};
    // The first row sits on both limits, which are still allowed; each of the others goes past one
    // limit alone.
    for (const Range& r : ranges) {
        AmatTest::Material m;
        m.grmt.texArrayRange = r.arrays;
        m.grmt.texTransformRange = r.transforms;
        CGrLogCapture log;
        CIGrMaterial* material = Create(File(m), {m_textures[0]});
        EXPECT_EQ(r.valid, GrMaterialIsValid(material) != 0) << int(r.arrays) << " " << int(r.transforms);
        material->Release();
    }
}

TEST_F(GrMaterialF, TheDeviceReadsTheShaderChunkThroughTheShaderId) {
    AmatTest::Material m;
    // A mark to find again in the chunk below, showing that it is this file's data which comes
    // back.
    m.techniques[0].passes[0][0].flags = 0x2;
    const std::vector<uint8_t> bytes = File(m);
    CIGrMaterial* material = Create(bytes, {m_textures[0]});
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(material, &info);
    // A value the shader does not have, so the comparison below also shows that the call filled it
    // in.
    uint32_t flags = 99;
    const DxShaderFileData* chunk = GrShaderGetDx9Chunk(info.shaderId, &flags);
    // Stops the test on null, since the chunk is read through from here on.
    ASSERT_TRUE(chunk);
    EXPECT_EQ(flags, info.shaderFlags);
    ASSERT_EQ(chunk->techniques.count, 1u);
    EXPECT_EQ(AmatRef(chunk->techniques.data[0].passes.data[0].effects, 0)->passFlags, 0x2u);
    EXPECT_EQ(GrShaderGetDataId(info.shaderId), material->m_shader->m_data->GetId());
    // A file without shader data gives none.
    AmatTest::Material noShaders;
    noShaders.withDx9s = false;
    CIGrMaterial* plain = Create(File(noShaders), {m_textures[0]});
    GrMaterialGetDrawInfo(plain, &info);
    EXPECT_EQ(GrShaderGetDx9Chunk(info.shaderId, &flags), nullptr);
    material->Release();
    plain->Release();
}

// Widens byte by byte, so it expects ASCII paths: one byte, one character.
std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

TEST_F(GrMaterialF, FileMaterialsWaitForTheirLoadAndShareTheFile) {
    TestSupport::CTempDir dir;
    AmatTest::Material m;
    m.grmt.sortOrder = 3;
    const std::vector<uint8_t> bytes = File(m);
    {
        // The inner scope closes the stream, so the bytes are in the file before the background
        // load opens it.
        std::ofstream out(dir.File("a.amat"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    {
        // Opened and closed without a write: the file exists but holds no bytes, a different
        // failure from a missing one.
        std::ofstream out(dir.File("empty.amat"), std::ios::binary);
    }
    const std::u16string path = Wide(dir.File("a.amat"));
    // Counts are compared with this starting value, so paths held from elsewhere do not matter.
    const uint32_t pathsBefore = GrMaterialFilePaths();
    // The texture list is a temporary that ends with this statement, while the load may still be
    // running, so the list has to be taken within the call.
    CIGrMaterial* a = GrMaterialLoad(path.c_str(), 1, std::vector<CIGrTexture*>{m_textures[0]}.data(), 0, 0);
    CIGrMaterial* b = GrMaterialLoad(path.c_str(), 1, std::vector<CIGrTexture*>{m_textures[1]}.data(), 0, 0);
    // Equal paths share the data object from the start, without waiting for the load; the two
    // materials therefore add one path.
    EXPECT_EQ(a->m_shader->m_data, b->m_shader->m_data);
    EXPECT_EQ(GrMaterialFilePaths(), pathsBefore + 1);
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(a, &info);  // blocks until the file has loaded
    EXPECT_TRUE(GrMaterialIsValid(a));
    EXPECT_EQ(info.sortOrder, 6u);
    // Unlike the draw info, this query does not wait, so it is polled for at most 500 x 10 ms, 5
    // seconds of sleeping.
    for (int i = 0; i < 500 && !GrMaterialIsLoaded(b); ++i)
        ThreadSleep(10);
    EXPECT_EQ(GrMaterialIsLoaded(b), 1u);

    const std::u16string missing = Wide(dir.File("missing.amat"));
    const std::u16string empty = Wide(dir.File("empty.amat"));
    CIGrMaterial* c = GrMaterialLoad(missing.c_str(), 0, nullptr, 0, 0);
    CIGrMaterial* d = GrMaterialLoad(empty.c_str(), 0, nullptr, 0, 0);
    GrMaterialGetDrawInfo(c, &info);
    GrMaterialGetDrawInfo(d, &info);
    EXPECT_FALSE(GrMaterialIsValid(c));
    EXPECT_FALSE(GrMaterialIsValid(d));
    EXPECT_TRUE(m_log.Logged("file not found"));
    EXPECT_TRUE(m_log.Logged("No or insufficient data"));
    EXPECT_TRUE(m_log.Logged("Failed to load material from file"));
    // Files that failed keep their entry as long as a material holds them: a.amat, the missing one
    // and the empty one make three.
    EXPECT_EQ(GrMaterialFilePaths(), pathsBefore + 3);
    for (CIGrMaterial* x : {a, b, c, d})
        x->Release();
    // The last material of each path takes its entry along, failed or not.
    EXPECT_EQ(GrMaterialFilePaths(), pathsBefore);
}

// A file of another kind fails without a line of its own; a file-id path
// that no archive holds is given up with a warning. Both make their
// materials invalid.
TEST_F(GrMaterialF, FilesOfAnotherKindAndUnheldFileIdsFail) {
    TestSupport::CTempDir dir;
    {
        std::ofstream out(dir.File("text.amat"), std::ios::binary);
        out << "plain text where a material file should be";
    }
    const std::u16string text = Wide(dir.File("text.amat"));
    uint32_t error = 0;
    IArchive* archive = FileArchiveOpen(Wide(dir.File("Local.dat")).c_str(), 104, FILE_OPEN_READ | FILE_OPEN_WRITE,
                                        &error, nullptr, nullptr, 1);
    ASSERT_NE(nullptr, archive) << error;
    // The file-id path below is looked up in this archive, which was opened in the temporary
    // directory and given no files.
    FileSetDefaultArchive(archive);
    wchar idPath[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x1234, idPath));
    CIGrMaterial* a = GrMaterialLoad(text.c_str(), 0, nullptr, 0, 0);
    CIGrMaterial* b = GrMaterialLoad(idPath, 0, nullptr, 0, 0);
    GrMaterialDrawInfo info;
    // Waits until the load has been tried, so that validity and log lines are final when they are
    // checked.
    GrMaterialGetDrawInfo(a, &info);
    GrMaterialGetDrawInfo(b, &info);
    EXPECT_FALSE(GrMaterialIsValid(a));
    EXPECT_FALSE(GrMaterialIsValid(b));
    EXPECT_FALSE(m_log.Logged("Failed to load material from '"));
    // The id is printed in hexadecimal: 0x1234 appears as 1234.
    EXPECT_TRUE(m_log.Logged("WARNING - aborting load for material 1234."));
    EXPECT_FALSE(m_log.Logged("file not found"));
    a->Release();
    b->Release();
    // Lets the archive finish its own work before it is released, sleeping at most 4000 x 5 ms, 20
    // seconds.
    for (int i = 0; i < 4000 && !archive->IsIdle(); ++i)
        ThreadSleep(5);
    archive->Release();
}

// At exit every material file still held is reported by its name.
TEST(GrMaterialExit, FilesStillHeldAtExitAreReported) {
    // Runs in a child process, since the exit steps can't be undone for the other tests. The
    // material is deliberately not released. The exit code carries the result: 0 only if no leak
    // was logged before Exit and the named line was logged after it.
    EXPECT_EXIT(
        {
            StartupRun();
            CGrLogCapture log;
            CIGrMaterial* held = GrMaterialLoad(u"Art/Held.amat", 0, nullptr, 0, 0);
            GrMaterialDrawInfo info;
            GrMaterialGetDrawInfo(held, &info);
            const bool before = log.Logged("leaked");
            StartupTable()->Exit();
            _exit(!before && log.Logged("Material file Art/Held.amat leaked.") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The material paths and the texture operations have heaps of their own,
// built at start-up.
TEST(GrHeaps, BuiltAtStartUp) {
    // The first function expects both heap entries still waiting, the second expects both to have
    // run.
    TestSupport::ExpectStartUpBuilds(
        [] {
            return TestSupport::StartUpEntryWaits("Engine.GrMaterialPathHeap") &&
                   TestSupport::StartUpEntryWaits("Engine.GrTexOpHeap");
        },
        [] {
            return TestSupport::StartUpEntryRan("Engine.GrMaterialPathHeap") &&
                   TestSupport::StartUpEntryRan("Engine.GrTexOpHeap");
        });
}

}  // namespace

namespace {

// The built-in files make valid materials of one texture; equal requests
// share one, the variants differ in their shader.
TEST_F(GrMaterialF, BuiltInFilesMakeSharedMaterialsOfOneTexture) {
    // The built-in bytes are written once and kept, so both calls present the same contents and
    // find the same shader and material.
    CIGrMaterial* a = GrMaterialCreateTextured(m_textures[0], 1, 0, 0);
    CIGrMaterial* b = GrMaterialCreateTextured(m_textures[0], 1, 0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(GrMaterialIsValid(a));
    // 4 | 2 picks the file with GRMT flags 0x952 where variant 1 has 0x940. The bytes differ, so
    // the shader data and the shader differ as well.
    CIGrMaterial* c = GrMaterialCreateTextured(m_textures[0], 4 | 2, 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->m_shader, a->m_shader);
    CIGrMaterial* simple = GrMaterialCreateSimple(m_textures[1], 0, 0);
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(GrMaterialIsValid(simple));
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(simple, &info);
    // The simple file is written with file order 1, and a request of 0 lets its mapped order
    // through.
    EXPECT_EQ(info.sortOrder, GrMaterialFileSortOrder(1));
    EXPECT_TRUE(m_log.Errors().empty());
    for (CIGrMaterial* m : {a, b, c, simple})
        m->Release();
}

// The built-in shader chunks pass the device's checks, and their pixel
// shader reads what the generated vertex shader of their texGen words
// writes for the vertices their callers draw. Variant 1 draws the UI's quads,
// which carry no vertex colour: its colour is the model's (a vertex colour
// there is zero, so the art would be transparent); the others keep the
// vertex colour of the debug geometry.
TEST_F(GrMaterialF, BuiltInShaderChunksAreSoundForTheDevice) {
    constexpr uint32_t XYZ = 0x0002, DIFFUSE = 0x0040, TEX1 = 0x0100;
    // The low five bits of the colour's texGen word, without the component bits: 25 | 1 << 8 is
    // 0x119, and 0x119 & 0x1F is 25 again.
    constexpr uint32_t VERTEX_COLOUR = 25, MODEL_COLOUR = 16;
    const struct {
        uint32_t variant, format, colourType;
    } cases[] = {
        {0, XYZ | DIFFUSE | TEX1, VERTEX_COLOUR},
        {1, XYZ | TEX1, MODEL_COLOUR},
        {2, XYZ | DIFFUSE | TEX1, VERTEX_COLOUR},
        {4 | 2, XYZ | DIFFUSE | TEX1, VERTEX_COLOUR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        CIGrMaterial* material = GrMaterialCreateTextured(m_textures[0], c.variant, 0, 0);
        ASSERT_NE(material, nullptr);
        uint32_t shaderFlags = 0;
        GrMaterialDrawInfo info;
        // Resolves the material first, and gives the shader id by which the chunk is read.
        GrMaterialGetDrawInfo(material, &info);
        const DxShaderFileData* data = GrShaderGetDx9Chunk(info.shaderId, &shaderFlags);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->shaders.count, 1u);
        ASSERT_EQ(data->techniques.count, 1u);
        const char* reason = nullptr;
        const DxShaderCode& code = data->shaders.data[0];
        EXPECT_TRUE(DxCheckTokens(code.shader.data, code.shader.count, true, &reason)) << reason;
        const DxEffect* effect = AmatRef(data->techniques.data[0].passes.data[0].effects, 0);
        // Two words are needed: the texture coordinate first, the colour second. The colour word
        // is read by index on the next line.
        ASSERT_EQ(effect->texGen.count, 2u);
        EXPECT_EQ(effect->texGen.data[1] & 0x1F, c.colourType);
        std::vector<uint32_t> tokens;
        DxConstantMap map;
        // Uses the effect's own texGen words with the vertex format of the case, so the pair
        // checked below is the one a draw of such vertices would use.
        ASSERT_TRUE(Dx9GenerateVertexShader(0, c.format, effect->texGen.count, effect->texGen.data, 0, 0, 0x300,
                                            &tokens, &map));
        rd9::ShaderProgram vs, ps;
        rd9::ShaderGlsl vsGlsl, psGlsl;
        std::string error;
        ASSERT_TRUE(rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), &vs, &error)) << error;
        ASSERT_TRUE(rd9::ShaderParse(code.shader.data, code.shader.count, &ps, &error)) << error;
        ASSERT_TRUE(rd9::ShaderTranslate(vs, &vsGlsl, &error)) << error;
        ASSERT_TRUE(rd9::ShaderTranslate(ps, &psGlsl, &error)) << error;
        // The pixel shader reads two varyings, bits 0 and 1.
        EXPECT_EQ(psGlsl.varyings, 0x3u);
        // Whatever the pixel shader reads, the vertex shader must write. Vertex varyings of 0x7
        // would pass, as 0x3 & ~0x7 is 0; 0x1 would leave 0x2 and fail. Extra vertex outputs are
        // allowed.
        EXPECT_EQ(psGlsl.varyings & ~vsGlsl.varyings, 0u);
        material->Release();
    }
}

TEST_F(GrMaterialF, AMaterialKeepsItsTexturesAfterTheCallerReleasesThem) {
    // Declared before the texture is made, so that it outlives every use of its address.
    int device = 0;
    CIGrTexture* texture = GrTest::NewReadyTexture(&device);
    CIGrMaterial* material = GrMaterialCreateTextured(texture, 0, 0, 0);
    ASSERT_NE(material, nullptr);
    // Drops the creator's reference; from here on the texture lives only through the collage.
    texture->Release();
    // The material's collage still holds the texture: it is alive and ready.
    ASSERT_EQ(material->m_collage->m_textures.size(), 1u);
    EXPECT_TRUE(GrTextureIsLoaded(material->m_collage->m_textures[0]));
    material->Release();
}

TEST_F(GrMaterialF, ACollageHolderKeepsOneReference) {
    CIGrCollage* holder = nullptr;
    // A null holder is a valid start: there is nothing to release, and the new collage's reference
    // goes to the holder.
    GrCollageAssign(&holder, 1, &m_textures[0]);
    ASSERT_NE(holder, nullptr);
    CIGrCollage* first = holder;
    // Keeps the first collage alive past the next assignment, so that its count can still be read.
    first->AddRef();
    GrCollageAssign(&holder, 1, &m_textures[1]);
    EXPECT_NE(holder, first);
    // Two references, the holder's and the test's, less the one the assignment released.
    EXPECT_EQ(first->GetRefCount(), 1u);
    first->Release();
    holder->Release();
}

}  // namespace
