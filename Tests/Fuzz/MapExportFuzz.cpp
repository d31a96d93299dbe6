// The prop and zone exports over a map file from outside: the chunks are
// converted by the full map's table, as an exporter's caller does, then
// written into a client map whose prop chunk must read back.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Map/Prop/PropExport.h"
#include "Engine/Map/Zones/ZoneExport.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFile.h"

using namespace NMap;

// Converts the input's chunks, exports props and zones into a new client pack, writes that pack to
// bytes and opens it again to lock the prop chunk. Conversion has to succeed before either export
// reads the pack; if it fails, only the file table and the input pack are released. The seed is
// built the other way round, from records in memory that are packed into a full map, so that both
// exports have something to work on.
void FuzzOne(const uint8_t* data, size_t size) {
    // The packfile reader takes no empty buffer.
    if (!size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    MapFileTableAcquire();
    if (MapFileApplyChunkFilters(pack, MAP_TYPE_FULL, nullptr) != MAP_FILTER_FAILED) {
        NPackFile::CPackFile* copy = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_CLIENT, 0));
        IMapIdRemapper* remapper = nullptr;
        MapExportOptions options{MAP_TYPE_CLIENT, &remapper, MAP_EXPORT_MERGE_BUCKETS};
        const uint32_t props = PropExport(&options, pack, copy);
        // The options carry the address of the null pointer above, and PropExport is expected to
        // fill it even when it exports no props. The caller owns the remapper and deletes it here.
        FUZZ_CHECK(remapper);
        uint64_t id = 0;
        remapper->Remap(12345, &id);
        MemDelete(remapper);
        ZoneExport(MAP_TYPE_CLIENT, pack, copy);
        TFArray<uint8_t> out;
        FUZZ_CHECK(copy->Write(&out));
        copy->Release();
        // The reopened pack is given the memory of out, which lives until the end of this block,
        // after back is released.
        NPackFile::CPackFile* back = PackFileFromMemory(0, out.Count(), out.Ptr());
        FUZZ_CHECK(back);
        if (props && back->GetChunkVersion(MAP_CHUNK_PROP) >= 0) {
            // The client table has to run over the written pack as well before its prop chunk is
            // locked at version 20.
            FUZZ_CHECK(MapFileApplyChunkFilters(back, MAP_TYPE_CLIENT, nullptr) != MAP_FILTER_FAILED);
            FUZZ_CHECK(back->LockChunk(MAP_CHUNK_PROP, 20, nullptr));
            back->UnlockChunk(MAP_CHUNK_PROP);
        }
        back->Release();
    }
    MapFileTableRelease();
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    MapPropObjData props[4] = {};
    // Two props share bucket 7 and two carry 0xFFFF, so the bucket merging asked for in FuzzOne
    // meets both repeated values.
    const uint16_t buckets[4] = {7, 7, 0xFFFF, 0xFFFF};
    for (uint16_t i = 0; i < 4; ++i) {
        props[i].filename = u"Art/Tree.amdl2";
        props[i].guid = 10 + i;
        props[i].position = Vec3{100.0f * i, 50.0f, 0.0f};
        props[i].bounds[2] = props[i].bounds[3] = 20.0f;
        props[i].scale = 1.0f;
        props[i].broadId = static_cast<uint16_t>(i + 1);
        props[i].bucketId = buckets[i];
    }
    // The guid 13 is that of the last prop, 10 + 3. The struct is packed because WriteChunk reads
    // it through a layout, with no room for padding.
    struct __attribute__((packed)) Tool {
        uint64_t guid;
        uint32_t layerMask;
        uint8_t glomType;
        PackArray<uint64_t> children;
    } tool{13, 0, 2, {0, nullptr}};
    IBroadphase* bp = BroadphaseStaticCreate();
    IBroadphaseBatch* batch = bp->CreateBatch();
    // Each box reaches 10 units either way from its prop: the third, at x 200 and y 50, gets 190
    // to 210 by 40 to 60.
    for (const MapPropObjData& p : props)
        batch->AddBox(p.broadId, RectF{p.position.x - 10, p.position.y - 10, p.position.x + 10, p.position.y + 10});
    batch->Commit();
    TFArray<uint8_t> bytes;
    bp->Save(&bytes);
    bp->Release();
    MapPropChunkData chunk{};
    chunk.propArray = {4, props};
    chunk.propToolArray = {1, &tool};
    // The chunk only points at the saved bytes, so they must stay alive until WriteChunk has run.
    chunk.broadPhase.broadphaseData = {bytes.Count(), bytes.Ptr()};
    // One above the highest id in use, 4.
    chunk.nextBroadId = 5;

    MapZoneModelData model{u"Art/Grass.amdl2", 1.0f, 0, {0, 0, 0}, {0, 0}};
    MapZoneLayerDefData layer{};
    layer.modelArray = {1, &model};
    MapZoneDefData def{u"Zones/A.zdef", 1, {1, &layer}, 0, nullptr};
    Vec2 vertices[1] = {{1, 2}};
    MapZoneData zone{};
    // Ties the zone to the definition above, whose token is also 1.
    zone.defToken = 1;
    zone.vertices = {1, vertices};
    MapZoneChunkData zones{};
    zones.zoneDefArray = {1, &def};
    zones.zoneArray = {1, &zone};

    NPackFile::CPackFile* pf = PackFileCreate(MapPackfileTypeOf(MAP_TYPE_FULL, 0));
    pf->WriteChunk(MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &chunk);
    pf->WriteChunk(MAP_CHUNK_ZONE, 20, Layout::PackMapZonesV21, &zones);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    seeds->push_back({"props-and-zones", FuzzBytes(out.Ptr(), out.Ptr() + out.Count())});
}
