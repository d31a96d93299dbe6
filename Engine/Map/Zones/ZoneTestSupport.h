#pragma once
// For tests of the zones: a map of zone chunks built in memory.

#include "Engine/Map/Prop/PropTestSupport.h"
#include "Engine/Map/Zones/ZoneContext.h"

#include <vector>

namespace ZoneTest {

using namespace NMap;

// A square map of `chunks` chunks with its origin at (0, 0), one definition
// (token 1) of one layer, and one zone over the whole map whose codes are
// all empty until set.
struct ZoneMap {
    explicit ZoneMap(uint32_t chunkCount, std::vector<const char16_t*> files = {u"Art/Grass.amdl2"})
        : chunks(chunkCount), verts(chunkCount * 32), codes(verts * verts, 0) {
        for (const char16_t* file : files)
            models.push_back(MapZoneModelData{file, 0.3f, 0, {0, 0, 0}, {0, 0}});
        layer.type = 1;
        layer.tiling = 1;
        layer.scaleRange = {1, 1};
        layer.probability = 1.0f;
        layer.fadeRange = {3000, 7500};
        layer.layerFlags = 0x8F;
        layer.modelArray = {static_cast<uint32_t>(models.size()), models.data()};
        def = MapZoneDefData{nullptr, 1, {1, &layer}, 0, nullptr};
        zone.vertRect[2] = zone.vertRect[3] = verts;
        zone.seed = 5;
        zone.defToken = 1;
        zone.broadId = 1;
        bp = PropTest::BroadphaseBytes({{1, Rect()}});
    }
    RectF Rect() const { return RectF{0, 0, chunks * ZONE_CHUNK_SIZE, chunks * ZONE_CHUNK_SIZE}; }
    void Set(uint32_t cx, uint32_t cy, uint32_t dx, uint32_t dy, uint8_t code) {
        codes[(cy * 32 + dy) * verts + cx * 32 + dx] = code;
    }
    // One non-fill code of model 0 at the corner of every chunk.
    void EveryChunk() {
        for (uint32_t y = 0; y < chunks; ++y)
            for (uint32_t x = 0; x < chunks; ++x)
                Set(x, y, 0, 0, 0x10);
    }
    const MapZoneChunkData& Chunk() {
        zone.flags = {static_cast<uint32_t>(codes.size()), codes.data()};
        chunk.zoneDefArray = {1, &def};
        chunk.zoneArray = {1, &zone};
        chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), bp.data()};
        chunk.maxBroadId = 2;
        return chunk;
    }

    uint32_t chunks, verts;
    std::vector<uint8_t> codes;
    std::vector<MapZoneModelData> models;
    MapZoneLayerDefData layer{};
    MapZoneDefData def{};
    MapZoneData zone{};
    std::vector<uint8_t> bp;
    MapZoneChunkData chunk{};
};

}  // namespace ZoneTest
