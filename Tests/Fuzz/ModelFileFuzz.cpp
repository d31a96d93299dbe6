// Model packfiles from outside: parsed by a model file, which either
// reaches a usable stage with sound meshes and skeleton or falls back to the
// cube; geometry is built from every mesh and animations are looked up, and
// a model shown from the file builds its submodels and plays.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelClothTestSupport.h"
#include "Engine/Model/ModelCloudTestSupport.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelLightningTestSupport.h"
#include "Engine/Model/ModelStreakTestSupport.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/File3/Archive.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"

#include <string>

#include <unistd.h>

using namespace NModel;

namespace {

ModelTest::CMemoryAssets* s_assets;

// A default archive in a temporary file, as the program always has one:
// material files named by inputs are looked up (and not found) there.
class CFuzzArchive {
public:
    CFuzzArchive() {
        m_path = "/tmp/vl-model-fuzz-" + std::to_string(getpid()) + ".dat";
        const std::u16string wide(m_path.begin(), m_path.end());
        uint32_t error = 0;
        m_archive = FileArchiveOpen(wide.c_str(), 104, FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
        if (m_archive)
            FileSetDefaultArchive(m_archive);
    }
    ~CFuzzArchive() {
        if (m_archive) {
            for (int i = 0; i < 1000 && !m_archive->IsIdle(); ++i)
                ThreadSleep(5);
            m_archive->Release();
        }
        unlink(m_path.c_str());
    }

private:
    std::string m_path;
    IArchive* m_archive = nullptr;
};

std::vector<uint8_t> Write(CModelFileWriter* writer) {
    TFArray<uint8_t> out;
    writer->Write(&out);
    return ModelTest::Bytes(out);
}

}  // namespace

void FuzzInit() {
    static CFuzzArchive s_archive;
    s_assets = new ModelTest::CMemoryAssets();
    s_assets->Put(u"fuzz-skeleton.mdl", ModelTest::QuadModelFile());
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!s_assets)
        FuzzInit();
    CModelFile* file =
        ModelFileManagerGet()->Open(u"fuzz.mdl", data, static_cast<uint32_t>(size), false, MODEL_MEM_CATEGORY, 2);
    file->AddRef();
    file->Update(true);
    FUZZ_CHECK(file->IsReady());
    FUZZ_CHECK(file->m_data && file->GetSkeletonData() && file->GetSkeletonData()->grannyModel);
    const Kit::KitSkeleton* skeleton = file->GetSkeletonData()->grannyModel->Skeleton;
    for (uint32_t i = 0; i < file->m_data->meshes.count; ++i) {
        const ModelMeshData* meshData = ModelPtrAt(file->m_data->meshes, i);
        const Kit::KitMesh* mesh = reinterpret_cast<const Kit::KitMesh*>(meshData->mesh.data);
        const char* error = nullptr;
        FUZZ_CHECK(Kit::KitMeshIsSound(mesh, &error));
        FUZZ_CHECK(ModelGrannyMeshFvf(mesh, false));
        CIGrGeoset* lods[2] = {};
        if (CIGrGeoset* geoset = file->GetGeoset(i, skeleton, &lods[0], &lods[1]))
            geoset->Release();
        for (CIGrGeoset* lod : lods)
            if (lod)
                lod->Release();
        uint32_t fvf = 0;
        if (CIGrAppDynaset* dynaset = file->CreateSkinnedDynaset(i, skeleton, &fvf))
            dynaset->Release();
    }
    if (const ModelFileAnimationBank* anim = file->m_animData)
        for (uint32_t i = 0; i < anim->animations.count; ++i)
            ModelGrannyFindAnimation(anim, ModelPtrAt(anim->animations, i)->token);
    for (uint32_t b = 0; skeleton && b < skeleton->BoneCount; ++b)
        ModelGrannyFindBone(skeleton, ModelGrannyBoneToken(skeleton, b));
    {
        // A model over the file: its submodels, materials, texture
        // animations, levels of detail and animations.
        ModelTest::CRecordingGraphics graphics;
        CModel* model = ModelCreate(u"fuzz.mdl", MODEL_LOAD_NOW, ~0ull, nullptr, MODEL_MEM_CATEGORY, 2);
        FUZZ_CHECK(model->IsReady());
        model->m_animTime = 2.5f;
        model->AnimateNow();
        model->SetLod(2);
        model->Update(0.3f);
        CModelAnimRequest request;
        request.Set(static_cast<uint32_t>(TokenFromStringA("walk")), 0);
        request.flags = REQUEST_FLAG_QUIET;
        model->PlayAnimation(0, &request);
        model->Release();
    }
    // The file merged with itself, with every merge option.
    for (uint32_t flags : {0u, MODEL_MERGE_BAKE_MORPHS | MODEL_MERGE_CLOTH_TO_MESH}) {
        CModelFile* merged = new CModelFile(u"fuzz-merged", nullptr, 0, MODEL_MEM_CATEGORY, 2);
        CModelFile* sources[2] = {file, file};
        const ModelMorphWeight morph = {TokenFromStringA("smile"), 0.5f, 0};
        merged->BeginMerge();
        merged->Merge(file->GetSkeletonData(), 2, sources, 1, &morph, flags, 0);
        FUZZ_CHECK(merged->IsReady() && merged->m_data);
        delete merged;
    }
    file->Release();
    ModelShutdown();
    ModelInit();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"quad", ModelTest::QuadModelFile()});
    const float zero[3] = {};
    {
        ModelTest::CQuadMesh quad;
        CModelFileWriter writer;
        writer.AddMesh(quad.mesh, zero, zero, {{0, 1, 2}, {2, 1, 3}});
        writer.SetSkeleton("lods", "s", ModelTest::TwoBones());
        float weights[2] = {1.0f, 0.5f};
        writer.AddTrackMask(TokenFromStringA("upper"), Kit::KitTrackMask{0.0f, 2, weights});
        CModelFileWriter::Material material, withFile;
        material.sortOrder = 3;
        withFile.filename = u"materials/none.amat";
        withFile.textures = {u"", u"t.dds"};
        writer.AddPermutation(TokenFromStringA("base"), {material, withFile});
        seeds->push_back({"lods-masks-material", Write(&writer)});
    }
    {
        float times[2] = {0.0f, 1.0f};
        float positions[6] = {0, 0, 0, 1, 2, 3};
        float rotationTimes[1] = {0.0f};
        float rotations[4] = {0, 0, 0, 1};
        Kit::KitTransformTrack track{"root", 2, times, 6, positions, 1, rotationTimes, 4, rotations};
        Kit::KitTrackGroup group{"group", 1, &track, 0, nullptr};
        Kit::KitAnimation animation{"walk", 1.0f, 1.0f / 30, 1, &group};
        CModelFileWriter writer;
        writer.SetSkeleton("anim", "s", ModelTest::TwoBones());
        writer.AddAnimation(TokenFromStringA("walk"), animation, {1});
        writer.AddAnimation(TokenFromStringA("walkb"), animation);
        writer.AddImport(u"bank.mdl");
        seeds->push_back({"animations", Write(&writer)});
    }
    {
        ModelTest::CQuadMesh quad;
        CModelFileWriter writer;
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeletonReference(u"fuzz-skeleton.mdl");
        seeds->push_back({"skeleton-reference", Write(&writer)});
    }
    {
        // Cloth with its obstacle and a soft body.
        ModelTest::ClothStrip strip;
        strip.WithObstacle();
        static float vertices[3][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}};
        static uint16_t indices[3] = {0, 1, 2};
        static uint64_t bones[1] = {TokenFromStringA("L:hand")};
        ModelSoftBodyData body{};
        body.vertexFvf = GR_FVF_POSITION | GR_FVF_TEXCOORD0;
        body.vertBytes = {sizeof(vertices), reinterpret_cast<uint8_t*>(vertices)};
        body.indices = {3, indices};
        body.bones = {1, bones};
        seeds->push_back({"cloth", ModelTest::ClothFile(strip, {body})});
    }
    {
        // A particle cloud with an emitter on a bone, one on a missing bone
        // and an obstacle.
        ModelTest::CloudRecords records;
        seeds->push_back({"cloud", ModelTest::CloudFile(records)});
    }
    {
        // A streak with anchors on a bone and one on a missing bone.
        ModelTest::StreakRecords records;
        seeds->push_back({"streak", ModelTest::StreakFile(records)});
    }
    {
        // A lightning bolt with a root node, a child and a node on a missing
        // bone.
        ModelTest::LightningRecords records;
        seeds->push_back({"lightning", ModelTest::LightningFile(records)});
    }
}
