// A collision geometry file: its "havk" chunk loaded under a name into a
// geometry cache, and the kit shapes of every variant built at two scales.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/Collide/CollideTestSupport.h"

using namespace CollideTest;

// Loads one geometry from the input's collision chunk and asks for its shapes, surfaces and
// variant differences. The cache hands back a geometry only for a chunk it accepted, so a refused
// one skips the queries. The variant tokens come from the chunk itself, so the lookups ask for
// names the data really holds. Only a crash or a failed check inside the engine can show a
// problem, as the answers are not compared with anything.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    CGeometryCache cache;
    if (const PackMapCollideV14* chunk = CollideChunkLock(pack)) {
        CGeometry* geometry = cache.GetGeometry(cache.LoadChunk(chunk, u"Fuzzed"));
        pack->UnlockChunk(HAVK_CHUNK_ID);
        if (geometry) {
            // At most eight variants are tried, so a chunk that declares thousands does not slow
            // down a run.
            for (uint32_t v = 0; v < chunk->animations.count && v < 8; ++v) {
                const uint64_t token = chunk->animations.data[v].sequence;
                for (float scale : {1.0f, 2.5f})
                    if (Physics::CShape* shape = geometry->GetShape(token, scale))
                        shape->Release();
                geometry->SurfaceOf(token, 0, 3);
                geometry->VariantsDiffer(token, 0);
            }
        }
    }
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CChunkBuilder one;
    one.AddGeometry(MapCollide::COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {4, 5}}, {2.0f, 1.0f, {}}}, 1);
    seeds->push_back({"one-geometry", one.Write()});
    CChunkBuilder two;
    two.AddGeometry(MapCollide::COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    two.AddGeometry(0x55, {{3.0f, 0.0f, {1}}});
    seeds->push_back({"two-geometries", two.Write()});
}
