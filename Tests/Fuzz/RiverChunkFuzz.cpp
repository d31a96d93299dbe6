// The map river chunk: a map packfile's 'rive' chunk read by the river
// module, which then follows a viewer over a few frames and casts rays.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/River/RiverContext.h"
#include "Engine/Map/River/RiverTestSupport.h"

using namespace NMap;

// Loads the input as a packfile and runs a river context over it: twelve frames at the origin,
// then jumps to other viewers with a ray at each, then direct calls on the reaches in its table.
// The same packfile then goes through the module's export into a new one. The file table is held
// from before the context is made until after the export.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    MapFileTableAcquire();
    {
        // The block ends the context while the file table and the packfile are still held.
        CRiverContext context(nullptr);
        const bool loaded = context.LoadRivers(pack);
        // Checked before looking at loaded: the broadphase must exist even when loading failed,
        // while a failed load may leave no rivers.
        FUZZ_CHECK(context.Broadphase());
        if (!loaded)
            FUZZ_CHECK(context.RiverCount() == 0);
        const RectF map{-20000, -20000, 20000, 20000};
        // Enough frames at the first viewer for the reaches to build.
        for (int frame = 0; frame < 12; ++frame)
            context.Update(0.05f, {0, 0, 0}, map, 3000);
        const Vec3 viewers[] = {{0, 0, 0}, {500, 10, 0}, {9000, 9000, 0}, {1e9f, 0, 0}};
        for (const Vec3& v : viewers) {
            context.Update(0.05f, v, map, 3000);
            // Set anew for each viewer, because the ray cast can change it.
            float distance = 1e5f;
            context.RayCast(Vec3{v.x, v.y, -100}, Vec3{0, 0, 1}, map, &distance);
        }
        // The table may have empty places, so each entry is tested.
        for (RiReach* reach : context.ReachTable()) {
            if (!reach)
                continue;
            reach->Depth().SetBounds({-100, -100, 0, 100, 100, 10});
            reach->Depth().VertexAlpha({0, 0, -5});
        }
    }
    NPackFile::CPackFile* copy = PackFileCreate(PackChunkId("mapc"));
    RiverModuleInfo()->exportFn(pack, copy);
    copy->Release();
    MapFileTableRelease();
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    RiverTest::CRiverChunkBuilder b;
    RiverTest::River river;
    river.guid = 0x1122334455667788ull;
    river.points = {{0, 0, 0}, {1000, 0, 0}, {1500, 700, 0}};
    RiverTest::Reach first;
    first.broadId = 1;
    first.fvf = 0;
    RiverTest::Material material;
    material.file = u"River/water.amat";
    material.textures = {u"River/a.dds", u""};
    material.tokens = {0x357970D9};
    material.values = {{{1, 2, 3, 4}}};
    material.maps = {{1, 0.5f, 0.25f, 2, 0}};
    first.materials = {material};
    RiverTest::Reach second;
    second.broadId = 2;
    second.width = 120;
    river.reaches = {first, second};
    b.rivers.push_back(river);
    seeds->push_back({"two-reaches", b.Write()});
    // The builder keeps the river from the first seed, so this one differs just in the missing
    // broadphase.
    b.withBroadphase = false;
    seeds->push_back({"no-broadphase", b.Write()});
}
