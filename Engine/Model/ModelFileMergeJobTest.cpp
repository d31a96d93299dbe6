#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace NModel;

namespace {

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
    EXPECT_EQ(merged->m_materials.Count(), sources[0]->m_materials.Count() + sources[1]->m_materials.Count());
    ASSERT_TRUE(merged->m_propData);
    EXPECT_FALSE(merged->m_toolData);
    delete merged;
    for (CModelFile* source : sources)
        source->Release();
    ModelShutdown();
    ModelInit();
}
