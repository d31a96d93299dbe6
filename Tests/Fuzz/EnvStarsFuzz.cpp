// The star file of the sky: a packfile's "STAR" chunk read into the star
// field's quads.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/Environment/EnvSky.h"
#include "Services/Packfile/PackFile.h"

using namespace NMap::IEnv;

// Reads the star chunk into geometry and a texture name, then checks that the index list fits the
// vertex list. The geometry is examined only when the read succeeds, and the pack is released
// either way. The seeds differ in one number, the star count, so one is consistent and the other
// claims more stars than it carries.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    EnvStarGeometry geometry;
    wchar texture[260];
    if (EnvStarsRead(pack, 500, &geometry, texture, 260)) {
        // Four vertices and six indices a quad: 3 stars make 12 vertices and 12 / 4 * 6 = 18
        // indices.
        FUZZ_CHECK(geometry.indices.Count() == geometry.vertices.Count() / 4 * 6);
        for (uint16_t index : geometry.indices)
            FUZZ_CHECK(index < geometry.vertices.Count());
    }
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    EnvStarRecord records[3] = {{0.1f, 0.2f, 0, 0.1f, 0, 0.1f}, {1, 2, 0.5f, 0.6f, 0.5f, 0.6f}, {}};
    // The second count says 40 while the chunk still holds 3 records.
    const uint32_t counts[2] = {3, 40};
    const char* names[2] = {"stars", "overcounted"};
    for (uint32_t i = 0; i < 2; ++i) {
        EnvStarChunkData chunk{0.02f, counts[i], {3, records}, u"Sky/stars.dds"};
        NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("strs"));
        pf->WriteChunk(ENV_STAR_CHUNK, ENV_STAR_CHUNK_VERSION, StarLayout::EnvStarChunk, &chunk);
        TFArray<uint8_t> out;
        pf->Write(&out);
        pf->Release();
        seeds->push_back({names[i], FuzzBytes(out.Ptr(), out.Ptr() + out.Count())});
    }
}
