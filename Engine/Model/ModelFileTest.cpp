/*
 * Drives model files through their load stages against an in-memory asset backend and checks the
 * stage, the data and the log lines that come out. A test builds file bytes with the writer, puts
 * them under a path, opens that path through the file manager and steps it with Update, which
 * takes one stage at a time or, when told to wait, runs to the end. A file that cannot be used
 * still ends with data, the fallback cube, so tests look at the stage as well as at readiness. The
 * manager is shared by the whole process and keeps released files until they are aged out, so
 * cases that reuse a path age it between rounds. The fixture restarts the model library after each
 * test.
 */
#include "Engine/Model/ModelFile.h"

#include "Core/Platform/Common/Allocator.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <utility>

using namespace NModel;
using namespace ModelTest;

namespace {

// There is no SetUp: a test expects the model library to be running when it starts, and TearDown
// leaves it running again for the next one.
class ModelFileTest : public testing::Test {
protected:
    // GoogleTest calls this before it destroys the fixture's members, so the asset backend and the
    // log capture still exist while the library shuts down.
    void TearDown() override {
        ModelShutdown();
        // Tests release their files but mostly do not age them out, so shutdown itself must drop
        // what the manager still holds.
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    // Opens a file, takes a reference that the caller must release, and runs the load to its end.
    // The end may be FAILED as well as READY, so a caller who cares must check the stage.
    CModelFile* OpenReady(const std::u16string& path) {
        CModelFile* file = ModelFileManagerGet()->Open(path.c_str(), true, MODEL_MEM_CATEGORY, 2);
        file->AddRef();
        file->Update(true);
        return file;
    }
    // Reads the record's blob as a mesh in place. That works only after loading, when the offsets
    // inside the blob have been turned into pointers; before that the strings and arrays reached
    // from it are not addresses. The index is not checked here, so tests assert the mesh count
    // first.
    static const Kit::KitMesh* KitMesh(const CModelFile* file, uint32_t index) {
        return reinterpret_cast<const Kit::KitMesh*>(ModelPtrAt(file->m_data->meshes, index)->mesh.data);
    }

    CMemoryAssets m_assets;
    // Collects lines over the whole test, so in a test that loads several files a count covers all
    // of them together.
    TestSupport::CLogLines m_log;
};

// A file of the quad mesh that takes its skeleton from another file.
std::vector<uint8_t> SkeletonReferencingFile(const char16_t* skeletonFile) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {};
    // An all-zero box has a diagonal of 0, which is below the threshold for stored boxes, so the
    // loader measures the bounds from the vertices.
    writer.AddMesh(quad.mesh, zero, zero);
    // The file carries no skeleton of its own, so it cannot become ready before the named file
    // has.
    writer.SetSkeletonReference(skeletonFile);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// An arena of its own that counts its blocks of at least a given size.
class CCountingAllocator : public Platform::CBaseAllocator {
public:
    // Blocks of at least countFrom bytes are the ones counted as large; passing a file's size
    // leaves smaller blocks out of the count.
    CCountingAllocator(uint32_t memArena, uint32_t countFrom)
        : CBaseAllocator(memArena, NO_PARENT_ARENA), m_countFrom(countFrom) {}
    // Goes through Alloc so that the block is recorded like any other. The usable size is the size
    // asked for, not the rounded size, and so agrees with what Size returns.
    void* AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                     uint32_t category, uint32_t flags, uint32_t* usable) override {
        void* block = Alloc(bytes, alignment, zeroFill, file, line, category, flags);
        *usable = bytes;
        return block;
    }
    void* Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char*, unsigned, uint32_t,
                uint32_t) override {
        // An alignment of 0 or a small one is raised to 16, so the division below never has a zero
        // divisor.
        const size_t align = std::max<size_t>(alignment, 16);
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: with alignment 16, 20 bytes become (20 + 15) / 16 * 16 = 32. A request for 0 bytes
        // counts as 1 and takes 16, so it still gets a block of its own.
        void* block = std::aligned_alloc(align, (std::max<size_t>(bytes, 1) + align - 1) / align * align);
        if (zeroFill)
            std::memset(block, 0, bytes);
        // The requested size is stored, not the rounded one.
        m_sizes[block] = bytes;
        // Equality counts, so a block of exactly the threshold is large. Free does not lower the
        // count: it tells how many large blocks were ever handed out, not how many are live.
        if (bytes >= m_countFrom)
            ++m_large;
        return block;
    }
    // A null pointer passes through without effect, since erasing an absent key and freeing null
    // both do nothing.
    void Free(void* ptr) override {
        m_sizes.erase(ptr);
        std::free(ptr);
    }
    // Returns 1 only when the block came from this arena and has now been freed; a foreign pointer
    // is left alone.
    uint32_t FreeIfOwned(void* ptr) override {
        if (!Owns(ptr))
            return 0;
        Free(ptr);
        return 1;
    }
    // Refuses each request and leaves the block as it is, so the recorded size stays true.
    uint32_t ResizeInPlace(void*, uint32_t) override { return 0; }
    // The pointer must be a live block of this arena; for another one the map's at() throws.
    uint32_t Size(const void* ptr) override { return m_sizes.at(const_cast<void*>(ptr)); }
    uint32_t Owns(const void* ptr) override { return m_sizes.count(const_cast<void*>(ptr)) ? 1 : 0; }
    void Dump(Platform::IMemDumpNotify*) override {}

    uint32_t Large() const { return m_large; }
    // Blocks handed out and not yet freed; 0 means the arena has everything back.
    size_t Live() const { return m_sizes.size(); }

private:
    uint32_t m_countFrom;
    uint32_t m_large = 0;
    // Maps the address of each live block to its requested size. Ownership, size and the live
    // count are all answered from it, so allocation and release must both keep it up to date.
    std::unordered_map<void*, uint32_t> m_sizes;
};

}  // namespace

// The plain path: one mesh, its own skeleton and no materials. The other tests change one thing
// from here.
TEST_F(ModelFileTest, ValidFileLoadsWithRebasedMeshAndComputedBounds) {
    m_assets.Put(u"quad.mdl", QuadModelFile());
    CModelFile* file = OpenReady(u"quad.mdl");
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
    EXPECT_EQ(m_log.Count(LOG_ERROR), 0u);
    ASSERT_EQ(file->m_data->meshes.count, 1u);
    const Kit::KitMesh* mesh = KitMesh(file, 0);
    // The names are reached through pointers inside the blob, the second through the binding array
    // as well, so reading them shows that nested offsets were rebased too.
    EXPECT_STREQ(mesh->Name, "quad");
    EXPECT_STREQ(mesh->BoneBindings[1].BoneName, "L:hand");
    EXPECT_EQ(ModelGrannyMeshFvf(mesh, false), 0x109u);
    const ModelMeshData* meshData = ModelPtrAt(file->m_data->meshes, 0);
    // The expected box runs from 0 to 2, 3 and 4 along the axes, the extent of the quad's
    // vertices.
    EXPECT_FLOAT_NEAR(meshData->minBound[0], 0.0f);
    EXPECT_FLOAT_NEAR(meshData->maxBound[0], 2.0f);
    EXPECT_FLOAT_NEAR(meshData->maxBound[1], 3.0f);
    EXPECT_FLOAT_NEAR(meshData->maxBound[2], 4.0f);
    const ModelSkeletonData* skeleton = file->GetSkeletonData();
    // Both pointers are tested before the lines below go through them; ASSERT ends the test here
    // where EXPECT would go on and crash.
    ASSERT_TRUE(skeleton && skeleton->grannyModel);
    EXPECT_STREQ(skeleton->grannyModel->Name, "quad model");
    EXPECT_EQ(skeleton->grannyModel->Skeleton->BoneCount, 2u);
    EXPECT_EQ(file->m_materials.Count(), 0u);
    file->Release();
}

// Proper bounds are kept; with two permutations the model object chooses the
// materials, so the file makes none.
TEST_F(ModelFileTest, ProperBoundsAreKeptAndTwoPermutationsMakeNoMaterials) {
    CQuadMesh quad;
    CModelFileWriter writer;
    // The diagonal is 6 along each axis, so its square is 36 * 3 = 108, far above the threshold,
    // and the stored box is used as it stands.
    const float lo[3] = {-1, -1, -1}, hi[3] = {5, 5, 5};
    writer.AddMesh(quad.mesh, lo, hi);
    writer.SetSkeleton("m", "s", TwoBones());
    CModelFileWriter::Material material;
    material.filename = u"nowhere.amat";
    // Each permutation names one material, so an empty material list further down comes from the
    // number of permutations and not from a lack of materials.
    writer.AddPermutation(1, {material});
    writer.AddPermutation(2, {material});
    TFArray<uint8_t> out;
    ASSERT_TRUE(writer.Write(&out));
    m_assets.Put(u"bounded", Bytes(out));
    CModelFile* file = OpenReady(u"bounded");
    EXPECT_FLOAT_NEAR(ModelPtrAt(file->m_data->meshes, 0)->minBound[0], -1.0f);
    EXPECT_FLOAT_NEAR(ModelPtrAt(file->m_data->meshes, 0)->maxBound[2], 5.0f);
    EXPECT_EQ(file->m_data->permutations.count, 2u);
    EXPECT_EQ(file->m_materials.Count(), 0u);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
    file->Release();
}

// A stored box is kept unless its squared diagonal is below 0.0001; a box
// that small is measured from the vertices, whatever their format.
TEST_F(ModelFileTest, OnlyABoxBelowTheThresholdIsMeasuredFromTheVertices) {
    // The mesh and its parts point at members of this same object, so it must be used where it was
    // built: a copy would still point into the original.
    struct PositionMesh {
        float vertices[3][3] = {{-1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
        uint16_t indices[3] = {0, 1, 2};
        // A layout is a list closed by an END member. This one has positions only, so measuring
        // the box cannot rely on the quad's vertex layout.
        Kit::KitVertexMember layout[2] = {{Kit::KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
                                          {Kit::KIT_MEMBER_END, nullptr, nullptr, 0, {}}};
        // Three vertices of three floats give 36 bytes, which is what sizeof(vertices) passes.
        Kit::KitVertexData data{layout, 3, sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)};
        Kit::KitTopology topology{3, indices};
        Kit::KitBoneBinding bindings[1] = {{"root", {}, {}}};
        Kit::KitMesh mesh{"points", &data, 0, nullptr, &topology, 1, bindings};
    } positions;
    CQuadMesh quad;
    // A box 0.5 long on one axis has a squared diagonal of 0.25 and is kept; trying the axes
    // singly shows that all three count. At 0.01 the square is 0.0001, which is not below the
    // threshold, so that box is kept as well. At 0.005 it is 0.000025, so the stored corner at 1
    // gives way to the quad's measured box from 0 to 2, 3, 4.
    struct Case {
        const char* what;
        const Kit::KitMesh* mesh;
        Vec3 lo, hi;
        bool measured;
        Vec3 expectLo, expectHi;
    } cases[] = {
        {"long in x only", &quad.mesh, {0, 0, 0}, {0.5f, 0, 0}, false, {0, 0, 0}, {0.5f, 0, 0}},
        {"long in y only", &quad.mesh, {0, 0, 0}, {0, 0.5f, 0}, false, {0, 0, 0}, {0, 0.5f, 0}},
        {"long in z only", &quad.mesh, {0, 0, 0}, {0, 0, 0.5f}, false, {0, 0, 0}, {0, 0, 0.5f}},
        {"at the threshold", &quad.mesh, {0, 0, 0}, {0.01f, 0, 0}, false, {0, 0, 0}, {0.01f, 0, 0}},
        {"below it", &quad.mesh, {1, 1, 1}, {1.005f, 1, 1}, true, {0, 0, 0}, {2, 3, 4}},
        {"positions only", &positions.mesh, {0, 0, 0}, {0, 0, 0}, true, {-1, 0, 0}, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CModelFileWriter writer;
        // The writer takes a pointer to three floats, so this needs x, y and z to lie one after
        // another in Vec3; the comparison below indexes from x in the same way.
        writer.AddMesh(*c.mesh, &c.lo.x, &c.hi.x);
        writer.SetSkeleton("m", "s", TwoBones());
        TFArray<uint8_t> out;
        ASSERT_TRUE(writer.Write(&out));
        m_assets.Put(u"boxed", Bytes(out));
        CModelFile* file = OpenReady(u"boxed");
        ASSERT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
        const ModelMeshData* mesh = ModelPtrAt(file->m_data->meshes, 0);
        for (int a = 0; a < 3; ++a) {
            EXPECT_FLOAT_NEAR(mesh->minBound[a], (&c.expectLo.x)[a]) << a;
            EXPECT_FLOAT_NEAR(mesh->maxBound[a], (&c.expectHi.x)[a]) << a;
        }
        file->Release();
        // The cases share one path, and a released file stays in the manager until it is aged out.
        // Without this the next Open could find the file of the previous case.
        ModelFileManagerGet()->AgeUnused(MODEL_FILE_UNUSED_SECONDS);
    }
}

// Every file outside the format ends FAILED with the fallback cube and a log
// line, never at an assertion.
TEST_F(ModelFileTest, FilesOutsideTheFormatGetTheFallbackCube) {
    // Each case pairs the bytes with a piece of the error line they must produce. The paths
    // differ, so no case meets a file cached by an earlier one.
    struct Case {
        const char16_t* path;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    std::vector<Case> cases;
    cases.push_back({u"not-a-packfile", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "is not a valid model file"});
    {
        // A well-formed packfile of another type: only the type in its header is wrong, so reading
        // the container is not enough to accept it.
        NPackFile::CPackFile* other = PackFileCreate(PackChunkId("TEXT"));
        TFArray<uint8_t> out;
        other->Write(&out);
        other->Release();
        cases.push_back({u"other-type", Bytes(out), "is not a valid model file"});
    }
    {
        // No model data: once it waited forever at the file-loaded stage.
        CModelFileWriter writer;
        writer.SetSkeleton("m", "s", TwoBones());
        writer.OmitModelChunk();
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"no-modl", Bytes(out), "is not a valid model file"});
    }
    {
        CModelFileWriter writer;
        CQuadMesh quad;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero);
        // Neither a skeleton nor a reference to one is written, so nothing could ever supply the
        // skeleton data.
        writer.OmitSkeletonChunk();
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"no-skeleton", Bytes(out), "is not a valid model file"});
    }
    {
        CQuadMesh quad;
        // The attribute name decides how a vertex member is understood, so an unknown name fails
        // the file, and the log line repeats the name.
        quad.layout[1].Name = "Sparkle";
        CModelFileWriter writer;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("m", "s", TwoBones());
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"unknown-attribute", Bytes(out), "Unknown granny vertex attribute - Sparkle"});
    }
    {
        CQuadMesh quad;
        // Only the last index of the mesh itself is bad; the LOD list added below stays within the
        // vertices and so cannot be the cause.
        quad.indices[5] = 9;
        CModelFileWriter writer;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero, {{0, 1, 2}});
        writer.SetSkeleton("m", "s", TwoBones());
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"index-beyond", Bytes(out), "index beyond the vertices"});
    }
    {
        // Only the second texture set: the graphics layer's vertex of these
        // bits holds both sets, so it would read past the vertices.
        CQuadMesh quad;
        quad.layout[2].Name = "TextureCoordinates1";
        CModelFileWriter writer;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("m", "s", TwoBones());
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"stride-mismatch", Bytes(out), "does not match its vertex format 0x209"});
    }
    {
        CQuadMesh quad;
        // The index array is still there; it is the count of 0 that makes the mesh one without
        // triangles.
        quad.topology.IndexCount = 0;
        CModelFileWriter writer;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("m", "s", TwoBones());
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"no-triangles", Bytes(out), "no triangles"});
    }
    {
        CQuadMesh quad;
        CModelFileWriter writer;
        const float zero[3] = {};
        // Here the mesh's own indices are good and the LOD list holds the bad one, 7. The LOD
        // lists are thus checked too, though they end in the general message and not in the one
        // for mesh indices.
        writer.AddMesh(quad.mesh, zero, zero, {{0, 1, 7}});
        writer.SetSkeleton("m", "s", TwoBones());
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"lod-index-beyond", Bytes(out), "is not a valid model file"});
    }
    {
        CModelFileWriter writer;
        CQuadMesh quad;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("m", "s", TwoBones());
        CModelFileWriter::Material material;
        material.filename = u"m.amat";
        // The sort order selects an entry of a table, and 17 lies outside it. The file must fail
        // before the value is used as an index.
        material.sortOrder = 17;
        writer.AddPermutation(1, {material});
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"sort-order-17", Bytes(out), "sort order outside the table"});
    }
    {
        std::vector<Kit::KitBone> bones = TwoBones();
        // A parent has to come before its children in the bone array. Bone 0 naming bone 1 breaks
        // that order. The file has no mesh, which alone is no reason to fail.
        bones[0].ParentIndex = 1;
        CModelFileWriter writer;
        writer.SetSkeleton("m", "s", bones);
        TFArray<uint8_t> out;
        writer.Write(&out);
        cases.push_back({u"parent-after-bone", Bytes(out), "is not a valid model file"});
    }
    {
        // A mesh blob whose vertex data offset leaves the blob.
        std::vector<uint8_t> bytes = QuadModelFile();
        CQuadMesh quad;
        TFArray<uint8_t> blob;
        // Writing the same mesh again yields the bytes the file holds for it, and searching for
        // them finds the blob without knowing the layout of the file around it.
        Kit::KitWriteBlob(Kit::KIT_MESH_TYPE, &quad.mesh, &blob);
        auto at = std::search(bytes.begin(), bytes.end(), blob.Ptr(), blob.Ptr() + blob.Count());
        // If the bytes were not found, the write below would go past the end of the vector.
        ASSERT_NE(at, bytes.end());
        const uint64_t far = 0x7FFFFFF0;
        // The blob starts with the mesh: an 8-byte name offset, then at byte 8 the 8-byte offset
        // of the vertex data. The new offset is about 2 GB, far past a blob of this size, so
        // rebasing it would give a wild pointer.
        memcpy(&*at + 8, &far, sizeof(far));
        cases.push_back({u"blob-offset", bytes, "is not a valid model file"});
    }
    for (Case& c : cases) {
        m_assets.Put(c.path, c.bytes);
        CModelFile* file = OpenReady(c.path);
        EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FAILED)) << "stage " << file->GetLoadStage();
        // A failed file counts as ready as well, so code that waits for readiness is not left
        // waiting; only the stage tells the two ends apart.
        EXPECT_TRUE(file->IsReady());
        EXPECT_TRUE(m_log.Has(c.logged, LOG_ERROR)) << c.logged;
        ASSERT_TRUE(file->m_data);
        ASSERT_EQ(file->m_data->meshes.count, 1u);
        const Kit::KitMesh* cube = KitMesh(file, 0);
        EXPECT_EQ(cube->PrimaryVertexData->VertexCount, 8u);
        // Six faces of two triangles each make 12 triangles, or 36 indices, over the 8 shared
        // corners.
        EXPECT_EQ(cube->PrimaryTopology->IndexCount, 36u);
        EXPECT_EQ(ModelGrannyMeshFvf(cube, false), 0x101u);
        // The skeleton is replaced together with the mesh, so a caller finds a model and one bone
        // even where the file had no skeleton at all.
        EXPECT_STREQ(file->GetSkeletonData()->grannyModel->Name, "Load Failure");
        EXPECT_EQ(file->GetSkeletonData()->grannyModel->Skeleton->LODType, 1);
        EXPECT_EQ(file->GetSkeletonData()->grannyModel->Skeleton->BoneCount, 1u);
        // The cube has no permutations even where the file had one, as in the sort order case, so
        // nothing of the refused data shows through.
        EXPECT_EQ(file->m_data->permutations.count, 0u);
        file->Release();
    }
}

TEST_F(ModelFileTest, MissingFileLogsOnceAndFails) {
    CModelFile* file = OpenReady(u"nowhere/missing.mdl");
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FAILED));
    EXPECT_EQ(m_log.Count("Model 'nowhere/missing.mdl' file not found", LOG_ERROR), 1u);
    // The lookup of the path fails before a read is started, so the backend counts none.
    EXPECT_EQ(m_assets.Reads(), 0u);
    file->Release();
}

TEST_F(ModelFileTest, OneUpdateTakesOneStepAndWaitingTakesAll) {
    m_assets.Put(u"steps", QuadModelFile());
    CModelFile* file = ModelFileManagerGet()->Open(u"steps", false, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    // Opening without waiting does no loading work: the first stage is left only by an update.
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_START));
    // This step finds the file and starts the read, whose end is only reported when notifications
    // are pumped.
    file->Update(false);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FILE_OPEN));
    file->Update(false);  // the read has not ended
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FILE_OPEN));
    // Delivers the end of the read. The stage itself moves in the next update.
    AssetPumpNotifications();
    file->Update(false);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    file->Update(false);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING));
    // The quad file makes no materials, so there is nothing to wait for and a single update ends
    // the material stage.
    file->Update(false);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
    file->Release();
}

// A read that ends before the file asks again still leaves the next stage to
// the next update; a read that fails gives the cube.
TEST_F(ModelFileTest, AReadDoneAtOnceIsTakenUpByTheNextStepAndAFailedOneFails) {
    // A backend that finishes a read inside the call that starts it. Its functions are static
    // because the backend is set as plain function pointers.
    struct Immediate {
        // A local class cannot have static data members, so the bytes live in a static inside this
        // function. They are built once, and the size reported and the bytes copied therefore
        // agree.
        static std::vector<uint8_t>& Bytes() {
            static std::vector<uint8_t> s_bytes = QuadModelFile();
            return s_bytes;
        }
        // Answers for whatever path is asked, so the file opened below needs no entry in the
        // memory assets.
        static bool GetInfo(const wchar*, AssetInfo* info) {
            info->bytes = Bytes().size();
            return true;
        }
        static void Load(const wchar*, uint32_t size, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
            memcpy(buffer, Bytes().data(), size);
            // The notification arrives before Load has returned, that is, while the file is still
            // inside its opening step. The loader must cope with being told that early.
            notify->OnAssetLoaded(buffer, size, true);
        }
        static bool Write(const wchar*, uint32_t, const void*) { return false; }
    };
    m_assets.Put(u"broken.mdl", QuadModelFile());
    // The path is known and only its read fails, which takes a different way to FAILED, with a
    // different log line, than a path that is not found.
    m_assets.failReads = true;
    CModelFile* broken = OpenReady(u"broken.mdl");
    EXPECT_TRUE(broken->CheckLoadStage(LOAD_STAGE_FAILED));
    EXPECT_STREQ(broken->GetSkeletonData()->grannyModel->Name, "Load Failure");
    EXPECT_EQ(m_log.Count("Model 'broken.mdl' could not be read", LOG_ERROR), 1u);
    broken->Release();

    // The file above is finished and released before the assets are shut down and the backend is
    // replaced, so no read is pending across the change.
    AssetShutdown();
    AssetSetBackend(Immediate::GetInfo, Immediate::Load, Immediate::Write);
    CModelFile* file = ModelFileManagerGet()->Open(u"cached.mdl", false, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    file->Update(false);
    // The data is already in memory, yet the stage is still the open one: finishing early does not
    // let one update take two steps.
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FILE_OPEN));
    file->Update(false);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    file->Release();
}

// Counts allocations as large as the whole file. The read needs one such block; a packfile that
// copied its input would need a second.
TEST_F(ModelFileTest, TheReadBufferBecomesThePackfilesUncopied) {
    constexpr uint32_t ARENA = 9;
    const std::vector<uint8_t> bytes = QuadModelFile();
    m_assets.Put(u"read.mdl", bytes);
    void* storage = MemArenaCreate(u"Model Read", ARENA, Platform::CBaseAllocator::NO_PARENT_ARENA);
    // The allocator is constructed in the storage the arena call returned, and it must be
    // registered before the file is opened, or the file's allocations would not reach it.
    auto* arena = ::new (storage) CCountingAllocator(ARENA, static_cast<uint32_t>(bytes.size()));
    MemArenaSetAllocator(ARENA, arena);
    // The last argument names the arena, here the counting one instead of the usual 2.
    CModelFile* file = ModelFileManagerGet()->Open(u"read.mdl", true, MODEL_MEM_CATEGORY, ARENA);
    file->AddRef();
    file->Update(true);
    EXPECT_TRUE(file->IsReady());
    EXPECT_EQ(arena->Large(), 1u) << "the read's buffer only, not a copy of it";
    file->Release();
    // Releasing the file leaves it in the manager, and its blocks in the arena. Shutting down
    // drops it, so the live count can be checked and the arena destroyed with nothing left in it.
    ModelShutdown();
    EXPECT_EQ(arena->Live(), 0u);
    MemArenaDestroy(ARENA);
    // TearDown shuts the library down again, so it has to be running by then.
    ModelInit();
}

TEST_F(ModelFileTest, SkeletonOfAnotherFileIsUsedOnlyOnceReady) {
    m_assets.Put(u"skeleton.mdl", QuadModelFile());
    m_assets.Put(u"body.mdl", SkeletonReferencingFile(u"skeleton.mdl"));

    // Neither file is waited for here, so the test can stop the body between its own load and that
    // of its skeleton.
    CModelFile* body = ModelFileManagerGet()->Open(u"body.mdl", false, MODEL_MEM_CATEGORY, 2);
    body->AddRef();
    body->Update(false);
    AssetPumpNotifications();
    body->Update(false);
    ASSERT_TRUE(body->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    // The body's bytes are in, but it may not go on without the skeleton, so the update leaves the
    // stage alone, however often it is called before the other file is ready.
    body->Update(false);  // the skeleton file is not ready
    EXPECT_TRUE(body->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    EXPECT_FALSE(body->GetSkeletonData());
    // The name is given in other letter case than the reference used, so finding it also shows
    // that file keys ignore case. The test takes no reference to this file.
    CModelFile* skeleton = ModelFileManagerGet()->Find(u"SKELETON.mdl");
    ASSERT_TRUE(skeleton);
    EXPECT_FALSE(body->IsReady());
    // Waiting on the body also carries the skeleton file to its end; the test never updates that
    // file itself.
    body->Update(true);
    EXPECT_TRUE(body->IsReady());
    // The same pointer, not equal contents: the body borrows the data, which stays the property of
    // the skeleton file.
    EXPECT_EQ(body->GetSkeletonData(), skeleton->GetSkeletonData());
    body->Release();
    // The skeleton file keeps its data when the body goes.
    ModelFileManagerGet()->AgeUnused(MODEL_FILE_UNUSED_SECONDS);
    EXPECT_TRUE(skeleton->GetSkeletonData() && skeleton->GetSkeletonData()->grannyModel);
}

// A file waiting for itself could never get ready, and a waiting update on it would not return, so
// the loader fails it.
TEST_F(ModelFileTest, SkeletonReferenceToItselfFails) {
    m_assets.Put(u"self.mdl", SkeletonReferencingFile(u"self.mdl"));
    CModelFile* file = OpenReady(u"self.mdl");
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FAILED));
    file->Release();
}

TEST_F(ModelFileTest, BadBoneMatricesAreReportedForTheFirstFileOnly) {
    std::vector<Kit::KitBone> bones = TwoBones();
    // An all-zero matrix cannot be the inverse of a bone's placement. Only bone 1 is changed,
    // which is the bone the log line names.
    memset(bones[1].InverseWorld4x4, 0, sizeof(bones[1].InverseWorld4x4));
    for (const char16_t* path : {u"bad-bones-1", u"bad-bones-2"}) {
        CModelFileWriter writer;
        writer.SetSkeleton("m", "s", bones);
        TFArray<uint8_t> out;
        writer.Write(&out);
        m_assets.Put(path, Bytes(out));
    }
    CModelFile* first = OpenReady(u"bad-bones-1");
    CModelFile* second = OpenReady(u"bad-bones-2");
    // A bad matrix is reported but does not refuse the file, so both files end READY.
    EXPECT_TRUE(first->CheckLoadStage(LOAD_STAGE_READY));
    EXPECT_TRUE(second->CheckLoadStage(LOAD_STAGE_READY));
    // Both files have the same fault and the log holds one line, so the report is held back across
    // files and not just within one.
    EXPECT_EQ(m_log.Count("InverseWorld4x4 bone(1,L:hand)"), 1u);
    first->Release();
    second->Release();
}

TEST_F(ModelFileTest, NotifiersAreStoredOnceAndToldAtOnceWhenReady) {
    struct Notifier : CModelFile::CMFNotifier {
        int calls = 0;
        void FileLoaded(CModelFile*) override { ++calls; }
    } a, b;
    m_assets.Put(u"told", QuadModelFile());
    CModelFile* file = ModelFileManagerGet()->Open(u"told", true, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    file->AddNotifier(&a);
    // Added twice on purpose: the single call counted below shows that the second add is ignored.
    file->AddNotifier(&a);
    ModelUpdate(true, 0.0f, 1.0f);
    EXPECT_EQ(a.calls, 1);
    // The file is already loaded, so the call comes from inside AddNotifier, on an object that
    // must be fully set up by then. The notifier is stored all the same, as the later count of 2
    // shows.
    file->AddNotifier(&b);
    EXPECT_EQ(b.calls, 1);
    // A removed notifier is told no more; the others still are.
    file->RemoveNotifier(&a);
    file->NotifyLoaded();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
    file->RemoveNotifier(&b);
    file->NotifyLoaded();
    EXPECT_EQ(b.calls, 2);
    file->Release();
}

TEST_F(ModelFileTest, GeosetsAreCachedForTheFilesOwnSkeleton) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {};
    // One LOD list of three indices, so a first LOD geoset can be made but no second.
    writer.AddMesh(quad.mesh, zero, zero, {{0, 1, 2}});
    writer.SetSkeleton("m", "s", TwoBones());
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"geo", Bytes(out));
    CModelFile* file = OpenReady(u"geo");
    // The cache is meant for this skeleton, so the test passes the file's own pointer and not an
    // equal copy.
    const Kit::KitSkeleton* own = file->GetSkeletonData()->grannyModel->Skeleton;
    CIGrGeoset* lod1 = nullptr;
    CIGrGeoset* lod2 = nullptr;
    CIGrGeoset* geoset = file->GetGeoset(0, own, &lod1, &lod2);
    ASSERT_TRUE(geoset);
    EXPECT_TRUE(lod1);
    EXPECT_FALSE(lod2);  // one LOD list only
    // The LOD outputs may be null when the caller does not want them. The same geoset comes back,
    // with a further reference for the caller.
    CIGrGeoset* again = file->GetGeoset(0, own, nullptr, nullptr);
    EXPECT_EQ(again, geoset);
    EXPECT_EQ(m_log.Count("Unable to match mesh bone binding"), 0u);
    // Another skeleton: a new geoset; bindings it lacks go to bone 0.
    Kit::KitBone bone = TwoBones()[0];
    // This skeleton has only the first bone, so the mesh's binding 1, to L:hand, finds no match.
    // It points at the local bone, which must outlive it.
    Kit::KitSkeleton other{"other", 1, &bone, 0, {}};
    CIGrGeoset* fresh = file->GetGeoset(0, &other, nullptr, nullptr);
    EXPECT_NE(fresh, geoset);
    EXPECT_EQ(m_log.Count("Unable to match mesh bone binding 1:L:hand"), 1u);
    // A mesh the file does not have.
    EXPECT_FALSE(file->GetGeoset(3, own, nullptr, nullptr));
    uint32_t fvf = 0;
    CIGrAppDynaset* dynaset = file->CreateSkinnedDynaset(0, own, &fvf);
    ASSERT_TRUE(dynaset);
    // The format comes back through the last parameter and matches what the loaded quad mesh
    // reports.
    EXPECT_EQ(fvf, 0x109u);
    dynaset->Release();
    EXPECT_FALSE(file->CreateSkinnedDynaset(1, own, &fvf));
    // Each successful GetGeoset gave a reference of its own, so geoset and again are both released
    // although they are one object.
    for (CIGrGeoset* g : {geoset, again, lod1, fresh})
        g->Release();
    file->Release();
}

// Blobs of their own bytes are rebased where the chunk holds them, however
// close they lie: nothing is copied.
TEST_F(ModelFileTest, BlobsOfTheirOwnBytesAreUsedInPlace) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {};
    writer.AddMesh(quad.mesh, zero, zero);
    // The same source mesh is added twice, but the writer gives each record its own copy of the
    // blob, so the two do not overlap.
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("m", "s", TwoBones());
    TFArray<uint8_t> out;
    ASSERT_TRUE(writer.Write(&out));
    m_assets.Put(u"apart", Bytes(out));
    CModelFile* file = OpenReady(u"apart");
    ASSERT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
    ASSERT_EQ(file->m_data->meshes.count, 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_STREQ(KitMesh(file, i)->BoneBindings[1].BoneName, "L:hand");
    // This list holds the copies made for blobs that could not be rebased where they lay; none
    // were needed.
    EXPECT_EQ(file->m_kitBlocks.Count(), 0u);
    file->Release();
}

// Two meshes, two animations and two track masks, each pair sharing one
// blob's bytes of its chunk: one of a pair is rebased in a copy, so each
// rebases from the file's bytes (rebasing both in place once refused the
// second and dropped the whole file). Pairs of blobs that only touch are
// rebased in place.
TEST_F(ModelFileTest, RecordsSharingOneBlobAllLoad) {
    // The two rounds use the same doubled blobs and differ only in where the second record of a
    // pair points.
    for (bool touching : {false, true}) {
        SCOPED_TRACE(touching);
        // Each blob's bytes twice over: the second record of a pair reads the
        // first copy too, or the second one right after it.
        auto twice = [](TFArray<uint8_t>* blob) {
            // Returns the size of one copy, not of the doubled array. A blob of 100 bytes becomes
            // 200, with the second copy at offset 100. The pointers are read after growing, since
            // that may move the array.
            const uint32_t n = blob->Count();
            blob->SetCount(2 * n);
            memcpy(blob->Ptr() + n, blob->Ptr(), n);
            return n;
        };
        CQuadMesh quad;
        TFArray<uint8_t> blob;
        Kit::KitWriteBlob(Kit::KIT_MESH_TYPE, &quad.mesh, &blob);
        const uint32_t meshBytes = twice(&blob);
        ModelMeshData meshes[2];
        memset(meshes, 0, sizeof(meshes));
        // With i = 1 the record starts at meshBytes when the blobs touch, right after the first
        // one's last byte, and at 0 when they are shared.
        for (uint32_t i = 0; i < 2; ++i)
            meshes[i].mesh = {meshBytes, blob.Ptr() + (touching ? i * meshBytes : 0)};
        // Meshes and animations are stored as arrays of pointers to records, whereas the track
        // masks below are an array of the records themselves.
        ModelMeshData* pointers[2] = {&meshes[0], &meshes[1]};
        ModelFileData data;
        memset(&data, 0, sizeof(data));
        data.meshes = {2, pointers};

        std::vector<Kit::KitBone> bones = TwoBones();
        Kit::KitSkeleton skeleton{"s", 2, bones.data(), 0, {}};
        Kit::KitModel model{};
        model.Name = "shared";
        model.Skeleton = &skeleton;
        Kit::KitMakeIdentity(&model.InitialPlacement);
        ModelSkeletonData skeletonData;
        memset(&skeletonData, 0, sizeof(skeletonData));
        skeletonData.grannyModel = &model;
        float weights[2] = {0.25f, 0.75f};
        Kit::KitTrackMask mask{1.0f, 2, weights};
        TFArray<uint8_t> maskBlob;
        Kit::KitWriteBlob(Kit::KIT_TRACK_MASK_TYPE, &mask, &maskBlob);
        const uint32_t maskBytes = twice(&maskBlob);
        // The same two layouts for the masks: the second starts either where the first starts or
        // where it ends.
        ModelTrackMask masks[2] = {{{maskBytes, maskBlob.Ptr()}, 1},
                                   {{maskBytes, maskBlob.Ptr() + (touching ? maskBytes : 0)}, 2}};
        skeletonData.trackMasks = {2, masks};
        ModelFileSkeleton skel{&skeletonData, nullptr};

        Kit::KitAnimation animation{"walk", 1.0f, 0.0f, 0, nullptr};
        TFArray<uint8_t> animationBlob;
        Kit::KitWriteBlob(Kit::KIT_ANIMATION_TYPE, &animation, &animationBlob);
        const uint32_t animationBytes = twice(&animationBlob);
        ModelAnimationData animations[2];
        memset(animations, 0, sizeof(animations));
        for (uint32_t i = 0; i < 2; ++i)
            animations[i].data = {animationBytes, animationBlob.Ptr() + (touching ? i * animationBytes : 0)};
        ModelAnimationData* animationPointers[2] = {&animations[0], &animations[1]};
        ModelFileAnimationBank bank;
        memset(&bank, 0, sizeof(bank));
        bank.animations = {2, animationPointers};

        // The chunks are written directly because the records have to point at chosen places in
        // one buffer, while the file writer gives each mesh bytes of its own.
        NPackFile::CPackFile* pack = PackFileCreate(MODEL_FILE_TYPE);
        ASSERT_TRUE(pack->WriteChunk(MODEL_CHUNK_MODL, MODEL_VERSION_MODL, MODEL_FILE_DATA_DEF, &data));
        ASSERT_TRUE(pack->WriteChunk(MODEL_CHUNK_SKEL, MODEL_VERSION_SKEL, MODEL_FILE_SKELETON_DEF, &skel));
        ASSERT_TRUE(pack->WriteChunk(MODEL_CHUNK_ANIM, MODEL_VERSION_ANIM, MODEL_FILE_ANIMATION_BANK_DEF, &bank));
        TFArray<uint8_t> out;
        pack->Write(&out);
        // The packed bytes are already in the output array, so the packfile is not needed past
        // this point.
        pack->Release();
        m_assets.Put(u"shared", Bytes(out));

        CModelFile* file = OpenReady(u"shared");
        EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
        ASSERT_EQ(file->m_data->meshes.count, 2u);
        // Even when the file stores the blob once, the two records must end at different
        // addresses. Rebasing overwrites offsets with pointers, so doing it twice on the same
        // bytes would treat pointers as offsets.
        EXPECT_NE(KitMesh(file, 0), KitMesh(file, 1));
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_STREQ(KitMesh(file, i)->BoneBindings[1].BoneName, "L:hand");
        // Reading the name of each animation, and a weight of each mask below, goes through
        // rebased pointers in the other two chunks.
        ASSERT_EQ(file->m_animData->animations.count, 2u);
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_STREQ(reinterpret_cast<const Kit::KitAnimation*>(
                             ModelPtrAt(file->m_animData->animations, i)->data.data)->Name,
                         "walk");
        const ModelSkeletonData* loaded = file->GetSkeletonData();
        ASSERT_EQ(loaded->trackMasks.count, 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            const auto* m = reinterpret_cast<const Kit::KitTrackMask*>(loaded->trackMasks.data[i].data.data);
            ASSERT_EQ(m->BoneWeightCount, 2u);
            EXPECT_FLOAT_NEAR(m->BoneWeights[1], 0.75f);
        }
        // Three pairs share a blob, and each pair needs one copy while its other record stays in
        // place, which makes 3. Blobs that only touch have no byte in common, so they need 0.
        EXPECT_EQ(file->m_kitBlocks.Count(), touching ? 0u : 3u);
        file->Release();
        // The next round stores different bytes under the same path, so this file has to leave the
        // manager first.
        ModelFileManagerGet()->AgeUnused(MODEL_FILE_UNUSED_SECONDS);
    }
}

// A file of one permutation makes its materials: one from the material file
// with its two textures (one of them a file that is not there), and the
// simple material for the one without a file. A waiting update does not poll
// them.
TEST_F(ModelFileTest, MaterialsAreMadeForASinglePermutation) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("m", "s", TwoBones());
    CModelFileWriter::Material withFile, withoutFile;
    withFile.filename = u"materials/nowhere.amat";
    withFile.sortOrder = 5;
    // Slot 0 has an empty name and slot 1 a file that does not exist. They must come out
    // differently: the first as the checkerboard, the second as a texture of its own.
    withFile.textures = {u"", u"t.dds"};
    writer.AddPermutation(1, {withFile, withoutFile});
    TFArray<uint8_t> out;
    writer.Write(&out);
    m_assets.Put(u"mat-wait", Bytes(out));

    CModelFile* waited = OpenReady(u"mat-wait");
    // The texture file is missing, but a waiting update ends the material stage without asking the
    // materials.
    EXPECT_TRUE(waited->CheckLoadStage(LOAD_STAGE_READY));
    ASSERT_EQ(waited->m_materials.Count(), 2u);
    ASSERT_TRUE(waited->m_materials[0]);
    // The material without a file is the simple one over the checkerboard.
    ASSERT_TRUE(waited->m_materials[1]);
    // This hands out a reference, which is released at the end of the test; until then the pointer
    // can be compared with the textures in use.
    CIGrTexture* checkerboard = ModelFileManagerGet()->GetDefaultTexture();
    ASSERT_TRUE(waited->m_materials[1]->m_collage);
    EXPECT_EQ(waited->m_materials[1]->m_collage->m_textures, std::vector<CIGrTexture*>{checkerboard});
    // The texture without a file is the checkerboard; the other is read from its file.
    const std::vector<CIGrTexture*>& textures = waited->m_materials[0]->m_collage->m_textures;
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0], checkerboard);
    EXPECT_NE(textures[1], checkerboard);
    wchar name[64] = {};
    // The texture object remembers the name it was made for, which shows that the slot's own name
    // was passed on.
    textures[1]->m_data->GetFileName(name, 64);
    EXPECT_EQ(std::u16string(u"t.dds"), std::u16string(name));
    checkerboard->Release();
    waited->Release();
}

namespace {

// Texture data whose readiness the test switches.
class CSwitchedTextureData final : public CIGrTextureData {
public:
    void GetDims(uint32_t* width, uint32_t* height, uint32_t* depth) const override {
        *width = *height = 4;
        *depth = 1;
    }
    // Ends the buffer with a terminator only when there is room for one; a length of 0 writes
    // nothing.
    uint32_t GetFileName(wchar* buffer, uint32_t chars) const override {
        if (chars)
            buffer[0] = 0;
        return 0;
    }
    uint32_t GetFlags() const override { return 0; }
    uint32_t GetFormat() const override { return GR_FORMAT_ARGB_8888; }
    uint32_t GetType() const override { return 0; }
    bool IsReady() const override { return ready; }
    void* GetDeviceTexture() const override { return nullptr; }
    // Read afresh on each IsReady call, so the test can finish the load between two updates.
    bool ready = false;
};

}  // namespace

// An update that does not wait ends the material stage once every material
// has loaded; an invalid one fails the file, which gets the cube. Entries
// left out (null) are passed over.
TEST_F(ModelFileTest, AnUpdateWithoutWaitingPollsTheMaterials) {
    auto* pendingData = new CSwitchedTextureData;
    CIGrTexture* pendingTexture = GrTextureNewHandle(pendingData, false);
    // This reference lasts through all the cases, so the raw data pointer kept beside it can be
    // switched in each of them.
    pendingTexture->AddRef();
    AmatTest::Material twoTextures;
    // The material data asks for two textures, while the INVALID entry below is created with only
    // one. That mismatch is what makes the material invalid.
    twoTextures.grmt.texCount = 2;
    const std::vector<uint8_t> bytes = AmatTest::Write(twoTextures);
    ASSERT_FALSE(bytes.empty());
    // PENDING waits for its texture, INVALID can never be used, and LEFT_OUT stands for a null
    // pointer in the list.
    enum Entry { PENDING, INVALID, LEFT_OUT };
    struct Case {
        std::vector<Entry> materials;
        uint32_t endStage;
    } cases[] = {
        {{PENDING}, LOAD_STAGE_READY},
        {{INVALID}, LOAD_STAGE_FAILED},
        {{LEFT_OUT, INVALID}, LOAD_STAGE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endStage);
        // The READY case switches the flag on, so each case starts by switching it off.
        pendingData->ready = false;
        m_assets.Put(u"polled", QuadModelFile());
        CModelFile* file = ModelFileManagerGet()->Open(u"polled", false, MODEL_MEM_CATEGORY, 2);
        file->AddRef();
        // The limit of 8 steps turns a file that gets stuck into a failed assertion below, not an
        // endless loop.
        for (int step = 0; step < 8 && !file->CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING); ++step) {
            AssetPumpNotifications();
            file->Update(false);
        }
        ASSERT_TRUE(file->CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING));
        // The quad file brings no materials, so the list polled below holds exactly what this case
        // adds.
        ASSERT_EQ(file->m_materials.Count(), 0u);
        for (Entry entry : c.materials) {
            CIGrMaterial* material = nullptr;
            if (entry == PENDING)
                material = GrMaterialCreateSimple(pendingTexture, 0, 0);
            else if (entry == INVALID)
                material = GrMaterialCreate(static_cast<uint32_t>(bytes.size()), bytes.data(), 1, &pendingTexture,
                                            0, 0);
            // The test keeps no reference of its own and does not release the material here. For
            // LEFT_OUT a null is added.
            file->m_materials.Add(material);
        }
        // Only the pending case gets this extra update: it must leave the stage unchanged while
        // the texture is not ready, and the next update may then end it.
        if (c.endStage == LOAD_STAGE_READY) {
            file->Update(false);
            EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING)) << "its texture has not loaded";
            pendingData->ready = true;
        }
        // One update decides all three cases. In the third, the null entry is skipped and does not
        // end the scan, so the invalid material behind it is still found.
        file->Update(false);
        EXPECT_TRUE(file->CheckLoadStage(c.endStage));
        if (c.endStage == LOAD_STAGE_FAILED) {
            EXPECT_STREQ(file->GetSkeletonData()->grannyModel->Name, "Load Failure");
        }
        file->Release();
        ModelFileManagerGet()->AgeUnused(MODEL_FILE_UNUSED_SECONDS);
    }
    pendingTexture->Release();
}

// The graphics layer's own material build reads the record's texture files
// as the file's material list does; a slot without a file name, or past the
// record's textures, is the checkerboard.
TEST_F(ModelFileTest, GraphicsMaterialsReadTheirTextureFiles) {
    ModelTextureData textures[2] = {};
    // Slot 0 stays zeroed, so its file name is a null pointer, unlike the empty string used for
    // the file's own material list.
    textures[1].filename = u"skin.dds";
    ModelMaterialData record{};
    record.filename = u"materials/nowhere.amat";
    record.textures = {2, textures};
    IModelGraphics graphics;
    CIGrTexture* checkerboard = ModelFileManagerGet()->GetDefaultTexture();
    CIGrMaterial* material = graphics.BuildMaterial(&record, 14);
    ASSERT_TRUE(material && material->m_collage);
    // This refers into the material, so the checks on it come before the material is released.
    const std::vector<CIGrTexture*>& made = material->m_collage->m_textures;
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], checkerboard);
    ASSERT_NE(made[1], checkerboard);
    wchar name[64] = {};
    made[1]->m_data->GetFileName(name, 64);
    EXPECT_EQ(std::u16string(u"skin.dds"), std::u16string(name));
    graphics.ReleaseMaterial(material);

    CIGrTexture* slot = graphics.GetMaterialTexture(&record, 1);
    ASSERT_TRUE(slot);
    slot->m_data->GetFileName(name, 64);
    EXPECT_EQ(std::u16string(u"skin.dds"), std::u16string(name));
    graphics.ReleaseTexture(slot);
    // The record has slots 0 and 1, so index 2 is the first one past the end.
    CIGrTexture* past = graphics.GetMaterialTexture(&record, 2);
    EXPECT_EQ(past, checkerboard);
    // The lookup returned a reference even though it is the shared checkerboard, so it is released
    // here as well as through the pointer taken from the manager.
    graphics.ReleaseTexture(past);
    checkerboard->Release();
}

// The bone-binding report names the file one part per line, the parts being
// what lies between the key's underscores (a merged file's sources).
TEST_F(ModelFileTest, AnUnmatchedBindingNamesTheFileOnePartALine) {
    // Cut at the underscores this gives body, an empty part, head and another empty part; the
    // expected report shows only the two that are not empty.
    m_assets.Put(u"body__head_", QuadModelFile());
    CModelFile* file = OpenReady(u"body__head_");
    Kit::KitBone bone = TwoBones()[0];
    // With only the first bone present, the quad's second binding is the one without a match,
    // which triggers the report.
    Kit::KitSkeleton other{"other", 1, &bone, 0, {}};
    CIGrGeoset* geoset = file->GetGeoset(0, &other, nullptr, nullptr);
    EXPECT_EQ(m_log.Count("ModelFile:\n    'body'\n'head'\n Unable to match mesh bone binding 1:L:hand to a bone in "
                          "the skeleton"),
              1u);
    if (geoset)
        geoset->Release();
    file->Release();
}

// The first LOD geoset needs a first list with indices; the second needs
// exactly two lists and indices in the second.
TEST_F(ModelFileTest, LodGeosetsFollowTheMeshsIndexLists) {
    const std::vector<uint16_t> tri = {0, 1, 2}, other = {2, 1, 3};
    // The second geoset does not depend on the first: an empty first list followed by a full one
    // gives only lod2. A third list takes lod2 away again, even though the second list has
    // indices.
    const struct {
        std::vector<std::vector<uint16_t>> lods;
        bool lod1, lod2;
    } cases[] = {
        {{}, false, false},
        {{tri}, true, false},
        {{tri, other}, true, true},
        {{tri, {}}, true, false},
        {{{}, other}, false, true},
        {{tri, other, tri}, true, false},
    };
    auto indices = [](const CIGrGeoset* g) {
        // Copies the geoset's 16-bit indices out so that they can be compared with the list that
        // was written.
        const uint16_t* data = static_cast<const uint16_t*>(g->m_index->m_data);
        return std::vector<uint16_t>(data, data + g->IndexCount());
    };
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        CQuadMesh quad;
        CModelFileWriter writer;
        const float zero[3] = {};
        writer.AddMesh(quad.mesh, zero, zero, cases[i].lods);
        writer.SetSkeleton("m", "s", TwoBones());
        TFArray<uint8_t> out;
        writer.Write(&out);
        std::u16string name = u"lods";
        // Adds the case number as one digit, so case 3 loads lods3. With a path for each case
        // nothing has to be aged out, but this works for no more than ten cases.
        name += static_cast<char16_t>(u'0' + i);
        m_assets.Put(name, Bytes(out));
        CModelFile* file = OpenReady(name);
        ASSERT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
        const Kit::KitSkeleton* own = file->GetSkeletonData()->grannyModel->Skeleton;
        Kit::KitBone bone = TwoBones()[0];
        // Hides the index list of the same name above; the case table already holds its own copies
        // of that list.
        Kit::KitSkeleton other{"other", 1, &bone, 0, {}};
        // The file's own skeleton goes through the cached geosets and the other one has them built
        // anew, and both must follow the same rule. The cast gives the two list elements one type,
        // which the braced list needs.
        for (const Kit::KitSkeleton* skeleton : {own, static_cast<const Kit::KitSkeleton*>(&other)}) {
            CIGrGeoset* lod1 = nullptr;
            CIGrGeoset* lod2 = nullptr;
            CIGrGeoset* geoset = file->GetGeoset(0, skeleton, &lod1, &lod2);
            ASSERT_TRUE(geoset);
            EXPECT_EQ(lod1 != nullptr, cases[i].lod1);
            EXPECT_EQ(lod2 != nullptr, cases[i].lod2);
            if (lod1)
                EXPECT_EQ(indices(lod1), cases[i].lods[0]);
            if (lod2)
                EXPECT_EQ(indices(lod2), cases[i].lods[1]);
            for (CIGrGeoset* g : {geoset, lod1, lod2})
                if (g)
                    g->Release();
        }
        file->Release();
    }
}

// A file given its bytes parses them at once and is queued, so that the pump
// tells its notifiers; it goes on as far as it can without waiting.
TEST_F(ModelFileTest, AFileGivenItsBytesLoadsAtOnceAndIsQueued) {
    CModelFileManager* manager = ModelFileManagerGet();
    const std::vector<uint8_t> quad = QuadModelFile();
    // This form of Open takes the bytes themselves, so the path serves as the file's name and
    // nothing has to be stored in the assets.
    CModelFile* file = manager->Open(u"inline.mdl", quad.data(), static_cast<uint32_t>(quad.size()), false,
                                     MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    // No update has run yet. The quad has its own skeleton and no materials, so nothing stops it
    // on the way to READY.
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_READY));
    // The file is queued even though it has finished, because the pump is what tells its
    // notifiers; the update below then empties the queue.
    EXPECT_EQ(manager->GetPendingCount(), 1u);
    manager->Update(false);
    EXPECT_EQ(manager->GetPendingCount(), 0u);

    // Waiting for its skeleton file, it stops at its loaded stage.
    m_assets.Put(u"skeleton.mdl", QuadModelFile());
    const std::vector<uint8_t> bodyBytes = SkeletonReferencingFile(u"skeleton.mdl");
    CModelFile* body = manager->Open(u"body.mdl", bodyBytes.data(), static_cast<uint32_t>(bodyBytes.size()), false,
                                     MODEL_MEM_CATEGORY, 2);
    body->AddRef();
    // Opening parsed the bytes, but the skeleton file still has to be read, and an Open without
    // waiting stops there.
    EXPECT_TRUE(body->CheckLoadStage(LOAD_STAGE_FILE_LOADED));
    EXPECT_EQ(manager->GetPendingCount(), 2u) << "the body and its skeleton file";
    manager->Update(true);
    EXPECT_TRUE(body->IsReady());
    EXPECT_EQ(body->GetSkeletonData(), manager->Find(u"skeleton.mdl")->GetSkeletonData());

    // Its materials are polled, not waited for.
    CQuadMesh mesh;
    const float zero[3] = {};
    CModelFileWriter dressed;
    dressed.AddMesh(mesh.mesh, zero, zero);
    dressed.SetSkeleton("m", "s", TwoBones());
    CModelFileWriter::Material material;
    material.filename = u"materials/nowhere.amat";
    material.textures = {u"t.dds"};
    dressed.AddPermutation(1, {material});
    TFArray<uint8_t> dressedBytes;
    dressed.Write(&dressedBytes);
    CModelFile* clad = manager->Open(u"clad.mdl", dressedBytes.Ptr(), dressedBytes.Count(), false,
                                     MODEL_MEM_CATEGORY, 2);
    clad->AddRef();
    // Opening made the materials and stopped at this stage; the waiting pump below carries the
    // file on to READY.
    EXPECT_TRUE(clad->CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING));
    manager->Update(true);
    EXPECT_TRUE(clad->CheckLoadStage(LOAD_STAGE_READY));

    // Bytes of another kind fail at once; nothing is read.
    const uint8_t junk[16] = {1, 2, 3};
    CModelFile* bad = manager->Open(u"junk.mdl", junk, sizeof junk, false, MODEL_MEM_CATEGORY, 2);
    bad->AddRef();
    EXPECT_TRUE(bad->CheckLoadStage(LOAD_STAGE_FAILED));
    EXPECT_STREQ(bad->GetSkeletonData()->grannyModel->Name, "Load Failure");
    // A file that fails while being opened is not left in the queue, unlike the first file above,
    // which was ready and still queued.
    EXPECT_EQ(manager->GetPendingCount(), 0u);
    EXPECT_EQ(m_assets.Reads(), 1u) << "the skeleton file only";
    for (CModelFile* f : {file, body, clad, bad})
        f->Release();
}
