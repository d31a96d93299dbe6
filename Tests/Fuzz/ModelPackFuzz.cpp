// Model packfiles of any chunk version from outside: the model filter
// brings them up to date or refuses them, and what it hands on locks at the
// newest versions and reads as their records. A seed of every version of
// every chunk starts each upgrade step.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelPackTestSupport.h"
#include "Engine/Model/ModelPackValues.h"
#include "Services/Token/Token.h"

using namespace NModel;
using namespace ModelPackTest;

void FuzzOne(const uint8_t* data, size_t size) {
    // The model file reader takes only what reads as a model packfile.
    if (PackFileGetType(static_cast<uint32_t>(size), data) != MODEL_FILE_TYPE)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(size), data);
    if (!pack)
        return;
    const uint32_t filtered = ModelPackfileFilter(pack);
    uint32_t count = 0;
    const PackFilterRow* rows = ModelFileFilterRows(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t version = pack->GetChunkVersion(rows[i].chunkId);
        if (version < 0)
            continue;
        // A refused pass leaves none of the model's chunks behind.
        FUZZ_CHECK(filtered);
        // A chunk the packfile refused stays behind, and locks as nothing.
        void* root = pack->LockChunk(rows[i].chunkId, rows[i].versionCount - 1, nullptr);
        FUZZ_CHECK(root || version != static_cast<int32_t>(rows[i].versionCount - 1) ||
                   pack->GetChunkVersion(rows[i].chunkId) >= 0);
        if (root && rows[i].chunkId == MODEL_CHUNK_MODL) {
            const ModelFileData* model = static_cast<const ModelFileData*>(root);
            for (uint32_t m = 0; m < model->meshes.count; ++m)
                if (const ModelMeshData* mesh = ModelPtrAt(model->meshes, m))
                    FUZZ_CHECK(mesh->lods.count < 0x1000000);
        } else if (root && rows[i].chunkId == MODEL_CHUNK_ANIM) {
            TFArray<uint64_t> tokens;
            ModelAnimBankList(static_cast<const ModelFileAnimationBank*>(root), &tokens, nullptr, nullptr, nullptr,
                              nullptr);
        }
        if (root)
            pack->UnlockChunk(rows[i].chunkId);
    }
    pack->Release();
}

namespace {

// A record of the layout with one element in each array and a record
// behind each pointer, as deep as levels goes.
void Fill(CBuilder* b, CPackRecord record, uint32_t levels) {
    if (!levels)
        return;
    for (const PackTypeDef* m = record.Def(); PACK_DEF_TYPE(m->type) != PACK_DEF_END; ++m) {
        switch (PACK_DEF_TYPE(m->type)) {
            case PACK_DEF_ARRAY:
                Fill(b, b->Array(record, m->name, 1), levels - 1);
                break;
            case PACK_DEF_POINTER_ARRAY:
                Fill(b, b->Pointers(record, m->name, 1)[0], levels - 1);
                break;
            case PACK_DEF_PTR:
                Fill(b, b->Pointer(record, m->name), levels - 1);
                break;
            case PACK_DEF_WSTRING:
            case PACK_DEF_FILENAME:
            case PACK_DEF_FILENAME_OPT:
                record.Set(m->name, b->Text(u"a.mdl"));
                break;
            case PACK_DEF_STRING:
                record.Set(m->name, b->Text("a"));
                break;
            default:
                break;
        }
    }
}

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Each version of each chunk, its arrays and pointers filled two deep;
    // the meshes of models hold a sound mesh, so that every older model
    // goes through each upgrade up to the newest version.
    ModelTest::CQuadMesh quad;
    TFArray<uint8_t> meshBlob;
    Kit::KitWriteBlob(Kit::KIT_MESH_TYPE, &quad.mesh, &meshBlob);
    uint32_t count = 0;
    const PackFilterRow* rows = ModelFileFilterRows(&count);
    for (uint32_t i = 0; i < count; ++i) {
        char id[5] = {};
        memcpy(id, &rows[i].chunkId, 4);
        for (uint32_t version = 0; version < rows[i].versionCount; ++version) {
            const PackTypeDef* layout = Root(rows[i].chunkId, version);
            if (!layout)
                continue;
            CBuilder b;
            CPackRecord root = b.New(layout);
            Fill(&b, root, 2);
            if (rows[i].chunkId == MODEL_CHUNK_MODL)
                for (uint32_t m = 0; m < root.Count("meshes"); ++m)
                    root.At("meshes", m).Inline("mesh").SetArray("mesh", meshBlob.Count(), meshBlob.Ptr());
            FuzzBytes bytes = FileBytes({{rows[i].chunkId, version, root}});
            if (!bytes.empty())
                seeds->push_back({std::string(id) + "-v" + std::to_string(version), std::move(bytes)});
        }
    }
    seeds->push_back({"model-v5", OldModelFile()});
    {
        CBuilder b;
        CPackRecord bank = b.New(Root(MODEL_CHUNK_ANIM, 13));
        CPackRecord animation = b.Pointers(bank, "animations", 1)[0];
        CPackRecord track = b.Array(animation, "visTrackData", 1);
        track.Set<uint32_t>("boneIndex", 1);
        b.Array(track, "keys", 2);
        CPackRecord skeleton = b.New(MODEL_FILE_SKELETON_DEF);
        skeleton.Set("fileReference", b.Text(u"missing-skeleton.mdl"));
        seeds->push_back({"anim-v13-reference", FileBytes({{MODEL_CHUNK_ANIM, 13, bank}, {MODEL_CHUNK_SKEL, 0, skeleton}})});
    }
    {
        CBuilder b;
        CPackRecord tool = b.New(Root(MODEL_CHUNK_TOOL, 0));
        b.Array(b.Pointer(tool, "cloudData"), "obstacleNames", 1);
        CPackRecord coll = b.New(Root(MODEL_CHUNK_COLL, 0));
        CPackRecord cube = b.Array(coll, "cubes", 1);
        const float transform[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        cube.Set("transform", transform);
        seeds->push_back({"tool-v0-coll-v0", FileBytes({{MODEL_CHUNK_TOOL, 0, tool}, {MODEL_CHUNK_COLL, 0, coll}})});
    }
    {
        CBuilder b;
        CPackRecord root = b.New(Root(MODEL_CHUNK_MODL, 51));
        CPackRecord cloth = b.Array(root, "clothData", 1);
        cloth.Set<uint16_t>("lockCount", 1);
        CPackRecord constraint = b.Array(cloth, "lod0Constraints", 1);
        constraint.Set<uint16_t>("vertIndexB", 3);
        constraint.Set("distance", 0.5f);
        b.Array(cloth, "softLocks", 2);
        CPackRecord lightning = b.Pointer(root, "lightningData");
        b.Array(lightning, "nodes", 1).Set("radius", 2.0f);
        root.Set("modelReference", b.Text(u"skeleton.mdl"));
        seeds->push_back({"model-v51-cloth", FileBytes({{MODEL_CHUNK_MODL, 51, root}})});
    }
}
