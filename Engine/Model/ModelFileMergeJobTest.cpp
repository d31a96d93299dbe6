/*
 * Merges two small model files that differ only in name and checks the result at three levels. The
 * first test drives the stages of a merged file by hand, the second goes through the file manager
 * and follows reference counts and keys, and the third gives a model several parts and waits for
 * it to show their merge. Both quads share one material, so a correct merge is a single mesh of 8
 * vertices throughout. The tests share the global model system, so each one shuts it down and
 * starts it again at its end.
 */
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

using namespace NModel;

namespace {

// Builds a complete model file in memory: one quad, two bones and one material. Only the skeleton
// name varies, so the materials of two such files count as equal and their meshes can be combined.
std::vector<uint8_t> PartFile(const char* name) {
    ModelTest::CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton(name, "s", ModelTest::TwoBones());
    CModelFileWriter::Material material;
    material.sortOrder = 1;
    writer.AddPermutation(0, {material});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return ModelTest::Bytes(out);
}

}  // namespace

TEST(ModelFileMergeJob, MergedFileTakesTheSourcesRecordsAndMaterials) {
    ModelTest::CMemoryAssets assets;
    const std::vector<uint8_t> bytes[2] = {PartFile("a"), PartFile("b")};
    CModelFile* sources[2];
    for (int i = 0; i < 2; ++i) {
        sources[i] = ModelFileManagerGet()->Open(i ? u"b.mdl" : u"a.mdl", bytes[i].data(),
                                                 static_cast<uint32_t>(bytes[i].size()), false, MODEL_MEM_CATEGORY, 2);
        sources[i]->AddRef();
        sources[i]->Update(true);
        ASSERT_TRUE(sources[i]->IsReady());
    }
    // Built directly, not through the manager, so the test itself has to call BeginMerge before
    // Merge and delete the file afterwards.
    CModelFile* merged = new CModelFile(u"a_b_", nullptr, 0, MODEL_MEM_CATEGORY, 2);
    merged->BeginMerge();
    EXPECT_TRUE(merged->CheckLoadStage(LOAD_STAGE_MERGING));
    merged->Merge(sources[0]->GetSkeletonData(), 2, sources, 0, nullptr, 0, 0);
    EXPECT_TRUE(merged->CheckLoadStage(LOAD_STAGE_READY));
    ASSERT_TRUE(merged->m_data);
    // One material, so the two quads are one mesh.
    ASSERT_EQ(merged->m_data->meshes.count, 1u);
    const Kit::KitMesh* kit = reinterpret_cast<const Kit::KitMesh*>(ModelPtrAt(merged->m_data->meshes, 0)->mesh.data);
    EXPECT_EQ(kit->PrimaryVertexData->VertexCount, 8u);
    // Equal materials are kept once in the merged record, but the file's material list is simply
    // the sources' lists joined, so the counts add up.
    EXPECT_EQ(merged->m_materials.Count(), sources[0]->m_materials.Count() + sources[1]->m_materials.Count());
    ASSERT_TRUE(merged->m_propData);
    // Neither part has a tool record, so none is made.
    EXPECT_FALSE(merged->m_toolData);
    // Goes before the sources, since merged records may point into their data.
    delete merged;
    for (CModelFile* source : sources)
        source->Release();
    ModelShutdown();
    ModelInit();
}

namespace {

class ModelMergedFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_assets.Put(u"a.mdl", PartFile("a"));
        m_assets.Put(u"b.mdl", PartFile("b"));
    }
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        EXPECT_EQ(m_graphics.liveModels, 0);
        ModelInit();
    }
    void OpenParts(CModelFile* parts[2]) {
        for (int i = 0; i < 2; ++i) {
            parts[i] = ModelFileManagerGet()->Open(i ? u"b.mdl" : u"a.mdl", false, MODEL_MEM_CATEGORY, 2);
            parts[i]->AddRef();
            parts[i]->Update(true);
            ASSERT_TRUE(parts[i]->IsReady());
        }
    }
    // Gives 0 unless there is exactly one mesh, so comparing with 8 checks the mesh count as well
    // as the vertices.
    static uint32_t MergedVertices(const CModelFile* file) {
        if (!file->m_data || file->m_data->meshes.count != 1)
            return 0;
        const Kit::KitMesh* kit = reinterpret_cast<const Kit::KitMesh*>(ModelPtrAt(file->m_data->meshes, 0)->mesh.data);
        return kit->PrimaryVertexData->VertexCount;
    }

    ModelTest::CRecordingGraphics m_graphics;
    ModelTest::CMemoryAssets m_assets;
};

}  // namespace

// Equal parts and key give one merged file; the parts stay referenced only
// while the merge needs them, on a worker or at once.
TEST_F(ModelMergedFileTest, MergedFilesAreSharedByPartsAndKeyAndHoldThePartsUntilReady) {
    CModelFile* parts[2];
    OpenParts(parts);
    CModelFileManager* manager = ModelFileManagerGet();
    CModelFile* now = manager->CreateMerged(parts[0], 2, parts, 0, nullptr, 0, true, 0, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(now->IsReady());
    EXPECT_EQ(MergedVertices(now), 8u);
    EXPECT_EQ(parts[0]->GetRefCount(), 2u);  // ours and the merged file's skeleton
    // Only the test's own reference is left: the merge was made at once and has already let go of
    // its parts.
    EXPECT_EQ(parts[1]->GetRefCount(), 1u);
    // The same parts and key return the existing file with one more reference, which the release
    // loop at the end has to balance.
    EXPECT_EQ(manager->CreateMerged(parts[0], 2, parts, 0, nullptr, 0, true, 0, MODEL_MEM_CATEGORY, 2), now);
    EXPECT_EQ(now->GetRefCount(), 2u);

    const uint64_t key = TokenFromStringA("red");
    // Another key makes another file even for the same parts. Passing false here leaves the merge
    // pending, so the counts can be checked before it finishes.
    CModelFile* later = manager->CreateMerged(parts[0], 2, parts, 0, nullptr, 0, false, key, MODEL_MEM_CATEGORY, 2);
    ASSERT_NE(later, now);
    // Each part's name is followed by an underscore, then comes the key's text, which is empty for
    // key 0.
    EXPECT_EQ(std::u16string(now->GetKey()), u"a.mdl_b.mdl_");
    EXPECT_EQ(std::u16string(later->GetKey()), u"a.mdl_b.mdl_red");
    // The test's reference plus the one the pending merge holds on its source.
    EXPECT_EQ(parts[1]->GetRefCount(), 2u);
    manager->Update(true);
    ASSERT_TRUE(later->IsReady());
    EXPECT_FALSE(later->IsMergeRunning());
    EXPECT_EQ(MergedVertices(later), 8u);
    EXPECT_EQ(parts[1]->GetRefCount(), 1u);
    // One material from each part, still listed after the sources were released because the merged
    // file holds its own references.
    EXPECT_EQ(later->m_materials.Count(), 2u);

    // The parts' order is part of the key.
    CModelFile* swapped[2] = {parts[1], parts[0]};
    // The skeleton still comes from the first part; only the order of the parts differs, and that
    // alone gives a new file.
    CModelFile* reversed = manager->CreateMerged(parts[0], 2, swapped, 0, nullptr, 0, true, 0, MODEL_MEM_CATEGORY, 2);
    EXPECT_NE(reversed, now);
    EXPECT_EQ(std::u16string(reversed->GetKey()), u"b.mdl_a.mdl_");

    // The first merged file appears twice because two CreateMerged calls returned it.
    for (CModelFile* file : {now, now, later, reversed, parts[0], parts[1]})
        file->Release();
}

// A model given several parts shows their merge, made at once or on a worker.
TEST_F(ModelMergedFileTest, AModelGivenPartsShowsTheirMergedFile) {
    // Covers the load made at once, the default one and the one merging on a worker; all must end
    // in the same state.
    for (const uint32_t flags : {MODEL_LOAD_NOW, 0u, MODEL_LOAD_ASYNC_MERGE}) {
        CModel* model = ModelCreate(u"a.mdl", flags, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        // The model is brought to ready with its own geometry first, so the checks below see the
        // change made by SetGeometry.
        ModelFileManagerGet()->Update(true);
        ASSERT_TRUE(model->IsReady());
        const wchar* parts[2] = {u"a.mdl", u"b.mdl"};
        model->SetGeometry(2, parts);
        // Only the immediate load is ready when SetGeometry returns; the other two still need
        // manager updates.
        EXPECT_EQ(model->IsReady(), flags == MODEL_LOAD_NOW);
        // Without waiting: the manager finishes the model once its merge is done.
        for (int i = 0; i < 1000 && !model->IsReady(); ++i) {
            // Passing false polls without blocking. The loop's limit of 1000 rounds, each sleeping
            // 1 ms, turns a merge that never finishes into a failed test instead of a hang.
            ModelFileManagerGet()->Update(false);
            ThreadSleep(1);
        }
        ASSERT_TRUE(model->IsReady()) << flags;
        CModelFile* file = model->GetGeometryFile();
        ASSERT_TRUE(file);
        EXPECT_EQ(MergedVertices(file), 8u) << flags;
        EXPECT_TRUE(model->m_flags & MODEL_FLAG_REPLACED_GEOMETRY);
        EXPECT_EQ(model->GetSubmodelCount(), 1u);
        // A finished model must also have left the manager's waiting list before it is released.
        EXPECT_FALSE(ModelFileManagerGet()->IsWaiting(model));
        model->Release();
    }
}
