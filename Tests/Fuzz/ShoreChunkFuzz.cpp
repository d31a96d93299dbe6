// The map shore chunk: a map packfile's 'shor' chunk read by the shore
// module, whose chains then build the ribbons of the squares they lie in
// and answer distance tests; the chunk is also copied into a new map file.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/Shore2/ShoreManager.h"
#include "Engine/Map/Shore2/ShoreTestSupport.h"

#include <cmath>

using namespace NMap;

// Loads the shore chunk and, for at most 16 chains, builds the ribbon of the square around the
// first point and asks for the distance from that point. The input packfile is then exported into
// a new one. The file table is held around both steps, and the manager ends before it is released.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    MapFileTableAcquire();
    {
        CShoreChunkManager module(nullptr);
        module.Load(pack);
        const CShoreChainManager& chains = module.Chains();
        for (uint32_t c = 0; c < chains.Count() && c < 16; ++c) {
            const CShoreChain* chain = chains.Chain(c);
            // Loading must drop shorter chains, such as the one-point chain of the seeds; the
            // access to the first point relies on it.
            FUZZ_CHECK(chain->Points().size() >= 2);
            const Vec2 p = chain->Points()[0];
            // Near 1e9 floats lie 64 apart, so adding the side of a square could be lost in
            // rounding.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e9f || std::fabs(p.y) > 1e9f)
                continue;
            // floor also goes down below zero, so a point just under 0 gets the square that ends
            // at 0.
            const float x0 = std::floor(p.x / SHORE_SQUARE) * SHORE_SQUARE;
            const float y0 = std::floor(p.y / SHORE_SQUARE) * SHORE_SQUARE;
            ShoreRibbon ribbon;
            if (chain->BuildRibbon(RectF{x0, y0, x0 + SHORE_SQUARE, y0 + SHORE_SQUARE}, &ribbon)) {
                // Indices have 16 bits, so 65535 is the highest vertex they can name.
                FUZZ_CHECK(ribbon.vertices.size() < 0x10000);
                for (uint16_t index : ribbon.indices)
                    FUZZ_CHECK(index < ribbon.vertices.size());
            }
            float distance = 0;
            chain->DistanceTo(p, &distance);
        }
    }
    NPackFile::CPackFile* copy = PackFileCreate(PackChunkId("mapc"));
    ShoreExport(pack, copy);
    copy->Release();
    MapFileTableRelease();
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    std::vector<ShoreTest::Chain> chains(3);
    chains[0].points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    chains[0].looped = true;
    chains[1].points = {{5, 5}};
    chains[2].points = {{-5, -5}, {-50, -5}, {-80, 30}};
    chains[2].material = u"Shore/wave.amat";
    chains[2].textures = {u"Shore/a.dds", u"Shore/b.dds"};
    seeds->push_back({"v3", ShoreTest::WriteShore(chains)});
    // The same chains written with 2 as the version, so the older form is read too.
    seeds->push_back({"v2", ShoreTest::WriteShore(chains, 2)});
}
