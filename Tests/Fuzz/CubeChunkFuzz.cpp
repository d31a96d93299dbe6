// The map cube-map chunk: a map packfile's "cube" chunk imported into a
// cube-map manager over recorded graphics whose images are made in memory,
// which then advances a few frames at points near and far from its cube
// maps, marks shapes, and is copied by the strip step and torn down.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/CubeMap/CubeMapTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapModuleInfos.h"

using namespace CubeMapTest;

void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    MapFileTableAcquire();
    {
        CFakeCubeGraphics graphics;
        graphics.Add(u"Cube/day.dds", 8, 200);
        graphics.Add(u"Cube/night.dds", 4, 100);
        graphics.Add(u"Cube/wide.dds", 8, 1, 4);
        CCubeMapManager manager(nullptr);
        manager.Import(pack);
        const Vec3 points[] = {{0, 0, 0}, {9216, -9216, 10}, {1e30f, -1e30f, 0}, {0, 0, 0}};
        float time = 1;
        for (const Vec3& p : points) {
            manager.Advance(p, 10000, 0.5f, time);
            time *= 0.5f;
        }
        manager.MarkInSphere({0, 0, 0}, 1e6f, 1);
        const Vec2 square[] = {{-1e9f, -1e9f}, {1e9f, -1e9f}, {1e9f, 1e9f}, {-1e9f, 1e9f}};
        manager.MarkInPolygon(square, 4, {-1e9f, 1e9f}, 0);
        manager.Advance({0, 0, 0}, 10000, 11, 1);
        NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
        CubeMapModuleInfo()->exportFn(pack, target);
        target->Release();
    }
    MapFileTableRelease();
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    {
        CCubeChunkBuilder b;
        b.AddSample({0, 0, 0}, u"Cube/day.dds", u"Cube/night.dds", nullptr, nullptr, 0);
        b.AddSample({9000, -9000, 0}, u"Cube/day.dds", u"Cube/night.dds", u"Cube/night.dds", u"Cube/day.dds", 0);
        b.AddSample({-100, 0, 0}, u"Cube/wide.dds", u"Cube/missing.dds", nullptr, nullptr, 5);
        b.AddParams(u"Volume");
        seeds->push_back({"samples", b.Write()});
    }
    seeds->push_back({"version2", WriteV2Chunk({1, 2, 3}, u"Cube/day.dds", u"Cube/night.dds")});
}
