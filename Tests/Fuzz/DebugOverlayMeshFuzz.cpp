// The map debug overlay's mesh step: an input is written as a model file,
// which the step loads, filters and walks for the steep triangles of its
// collision meshes under a turned and scaled placement.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/MapDebugOverlay.h"
#include "Engine/Model/ModelPackTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string s_folder;
std::string s_path;
std::u16string s_widePath;

void RemoveFolder() {
    std::remove(s_path.c_str());
    rmdir(s_folder.c_str());
}

// A collision chunk of meshes, the second naming a vertex beyond its own.
FuzzBytes CollisionFile(uint32_t version) {
    using namespace ModelPackTest;
    CBuilder b;
    CPackRecord coll = b.New(Root(NModel::MODEL_CHUNK_COLL, version));
    CPackRecord meshes = b.Array(coll, "meshes", 2);
    const uint32_t meshBytes = PackDefSize(meshes.Def(), PACK_MEM_POINTER_BYTES);
    float wall[12] = {0, 0, 0, 0, 0, -100, 0, 100, 0, 50, 50, 0};
    uint16_t faces[6] = {0, 1, 2, 2, 1, 3};
    uint16_t beyond[3] = {0, 1, 9};
    CPackRecord first(meshes.Def(), meshes.Data()), second(meshes.Def(), meshes.Data() + meshBytes);
    first.SetArray("vertices", 4, wall);
    first.SetArray("indices", 6, faces);
    second.SetArray("vertices", 4, wall);
    second.SetArray("indices", 3, beyond);
    return FileBytes({{NModel::MODEL_CHUNK_COLL, version, coll}});
}

}  // namespace

void FuzzInit() {
    char folder[] = "/tmp/vl-fuzz-overlay-XXXXXX";
    if (mkdtemp(folder)) {
        s_folder = folder;
        s_path = s_folder + "/model.mdl";
        s_widePath.assign(s_path.begin(), s_path.end());
        std::atexit(RemoveFolder);
    }
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (s_path.empty())
        return;
    FILE* file = std::fopen(s_path.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return;
    {
        NMap::CDebugModelFiles files;
        std::vector<Vec3> out;
        NMap::DebugAddPlacedModel(s_widePath.c_str(), {10, 20, 30}, {0.3f, -0.2f, 1.1f}, 2.5f, &files, &out);
        FUZZ_CHECK(out.size() % 3 == 0);
        const size_t once = out.size();
        // The file is read once; the second placement walks it again.
        NMap::DebugAddPlacedModel(s_widePath.c_str(), {0, 0, 0}, {0, 0, 0}, 1.0f, &files, &out);
        FUZZ_CHECK(files.GetLoadCount() == 1);
        FUZZ_CHECK(out.size() % 3 == 0 && out.size() >= once);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"coll-v4", CollisionFile(NModel::MODEL_VERSION_COLL)});
    seeds->push_back({"coll-v2", CollisionFile(2)});
}
