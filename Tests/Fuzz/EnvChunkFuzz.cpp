// The map environment chunk: a map packfile's 'env' chunk imported into an
// environment context, which then blends a few frames at points inside and
// outside its environments and is torn down.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Format/MapEnvHistory.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapTypes.h"

#include <cstring>

using namespace NMap;
using namespace NMap::IEnv;

// Takes a packfile through the steps a map load needs: open, convert, import, run frames, tear
// down. The pack, the file table and the context are each given up in the reverse order of their
// making, on the path where the import fails too. The seeds come from the chunk builder for the
// current layout, and from hand-filled structures for version 69, which goes through the
// conversion step first.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    // Older versions are converted as the map loader does.
    if (MapFileApplyChunkFilters(pack, MAP_TYPE_CLIENT, nullptr) == MAP_FILTER_FAILED) {
        // The pack is still held after a failed conversion, and nothing else has been acquired
        // yet, so this is the only cleanup due.
        pack->Release();
        return;
    }
    // Held around the context's whole life: the table is released only after the context is
    // deleted.
    MapFileTableAcquire();
    CEnvContext* context = new CEnvContext(nullptr, 20000, true, 0x8);
    // Frames run only on a complete import. A refused chunk skips to the delete below, so the
    // destructor also has to cope with a partly filled context.
    if (EnvDataImport(context, pack)) {
        context->InitAppliers();
        const Vec3 points[] = {{0, 0, -100}, {5, 5, 2}, {40, 0, 10}, {1e6f, 1e6f, 0}};
        float time = 1;
        for (const Vec3& p : points) {
            // The time halves after each point, giving 1, 0.5, 0.25 and 0.125, so each position is
            // blended at a different time.
            context->SetTime(time);
            context->UpdateFrame(0.05f, Vec3{p.x, p.y, p.z}, Vec3{1, 0, 0}, p, 1000);
            time *= 0.5f;
        }
        context->GetHazeFarDistance(120);
        // Resets the environments while the context is still alive, so the delete that follows
        // meets an already reset context.
        context->ResetEnvironments();
    }
    delete context;
    MapFileTableRelease();
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    {
        EnvTest::CEnvChunkBuilder b;
        b.SetWind(b.Global(), {64, 32, 10, 128, 20, 30, 40});
        b.SetLighting(b.Global(), {{{{10, 20, 30}, 1.5f, {0, 0, 1}}}, {}, {}});
        b.SetHaze(b.Global(), {{1, 2, 3, 255}, {4, 5, 6, 255}, {100, 900}, {7, 8, 9, 255}, {0, 50}, 0.5f, {0, 1}});
        b.SetNightMods(b.Global(), {128, 0, 64});
        b.SetSky(b.Global(), {1, {1, 0, 0, 16, 1, 0, 1, 0, 0, 16, 1, 1, 0}});
        seeds->push_back({"global", b.Write()});
    }
    {
        EnvTest::CEnvChunkBuilder b;
        MapEnvBaseData& sphere = b.AddLocal(0x10, 0);
        b.AddShape(0, {0, 0, 0}, 0, 10, 20);
        b.SetWind(sphere, {1, 2, 3, 4, 5, 6, 7});
        // Refers to 0x12 before that environment is added two calls later; 0x13 below names the
        // same target, so two environments share one.
        sphere.bindTarget = 0x12;
        b.AddLocal(0x11, 2);
        b.AddShape(2, {0, 0, 0}, 10, 2, 2, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        b.AddShape(1, {40, 0, 0}, 20, 5, 10);
        b.AddLocal(0x12, 3);
        b.AddLocal(0x13, 3).bindTarget = 0x12;
        seeds->push_back({"locals", b.Write()});
    }
    {
        // Version 69: particle fields whose frame rate is a word.
        static std::vector<uint8_t> field(PackDefSize(Layout::PackMapEnvDataPFieldV69, PACK_MEM_POINTER_BYTES));
        const uint16_t fps = 24;
        // Writes two bytes, at offsets 128 and 129, the place of the frame rate in this older
        // layout.
        memcpy(field.data() + 128, &fps, sizeof(fps));
        // The layout expects an array of pointers to fields, hence the extra level. The global and
        // the local data both point at this one entry.
        static void* fields[] = {field.data()};
        static MapEnvGlobalData global{};
        global.base.particleFields = {1, reinterpret_cast<MapEnvPFieldData**>(fields)};
        static MapEnvLocalData local{};
        local.base.particleFields = {1, reinterpret_cast<MapEnvPFieldData**>(fields)};
        const MapEnvChunkData root{{1, &local}, &global};
        NPackFile::CPackFile* pf = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0));
        pf->WriteChunk(MAP_CHUNK_ENV, 69, Layout::PackMapEnvironmentV69, &root);
        TFArray<uint8_t> out;
        pf->Write(&out);
        pf->Release();
        // Copies the bytes out, since the array they are in ends with this block.
        seeds->push_back({"version69", FuzzBytes(out.Ptr(), out.Ptr() + out.Count())});
    }
}
