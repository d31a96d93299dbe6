// The dynamic collision manifest: its "main" chunk loaded and every model
// file looked up.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/Collide/CoGeometry.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"

using namespace MapCollide;

// Loads a manifest from the input, then looks up one model by name and a range of models by file
// id. FuzzSeeds writes a manifest whose entries those lookups can meet. A refused manifest ends
// the run without any lookup.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    CDynamicManifest manifest;
    if (manifest.LoadPackfile(pack)) {
        manifest.Find(u"models/tree");
        // The range stops at 0x4F, which takes in both ids the seed uses, 0x21 for the model and
        // 0x41 for its collision file.
        for (uint32_t id = 0; id < 0x50; ++id)
            manifest.CollisionFileOf(id);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    wchar model[FILE_ID_PATH_CHARS], collision[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(0x21, model) || !FileMakeIdPath(0x41, collision))
        return;
    float scales[2] = {1.0f, 2.0f};
    // The first entry has every field filled; the second has no name, no collision file and an
    // empty scale list, so the optional fields are covered too.
    CollideModelManifestFile files[2] = {{u"models/tree", model, collision, {2, scales}},
                                         {nullptr, u"models/rock", nullptr, {0, nullptr}}};
    CollideModelManifest root{{2, files}};
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("mani"));
    pack->WriteChunk(MANIFEST_CHUNK_ID, MANIFEST_VERSION, COLLIDE_MODEL_MANIFEST_V1, &root);
    TFArray<uint8_t> bytes;
    pack->Write(&bytes);
    pack->Release();
    // The bytes were written to a separate array, so they outlive the pack released above.
    seeds->push_back({"manifest", FuzzBytes(bytes.begin(), bytes.end())});
}
