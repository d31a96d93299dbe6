#pragma once
// Zone placement: turns the codes of a zone into model placements for one
// map chunk (32 x 32 vertices) at a time, one list per layer of the zone's
// definition. Every vertex reseeds the generator from the zone's seed and
// its coordinates, so a chunk always gives the same placements in any order.

#include "Core/Collections/Array.h"
#include "Engine/Map/Zones/ZoneData.h"

namespace NMap {

struct ZonePlacementRecord {
    const wchar* model;
    Vec3 position;
    Vec3 rotation;  // radians
    float scale;
    uint32_t flags;  // the model's flags, bit 0 for pattern points
};

struct ZoneLayerList {
    TFArray<ZonePlacementRecord> placements;
    const wchar* material = nullptr;
    float fadeNear = 0.0f;
    float fadeFar = 0.0f;
    uint32_t defToken = 0;
    uint16_t listFlags = 0;
    uint8_t layerIndex = 0;
};

// What placement asks of the map: the clamped ground height and the smooth
// ground normal at a point.
struct ZonePlacementWorld {
    RectF mapRect;
    float (*height)(void* context, float x, float y);
    Vec3 (*normal)(void* context, float x, float y);
    void* context;
};

// The generator seed of vertex (col, row) at index i of a zone or page.
uint32_t ZoneVertexSeed(uint32_t seed, uint32_t col, uint32_t row, uint32_t i);
// The fade scale of a detail index (0 to 2).
float ZoneFadeScale(uint32_t detail);

// Appends the placements of the zone in chunk (cx, cy) to the lists, which
// are resized to the definition's layer count. Codes that name a missing
// layer or model are skipped with a log line.
void ZonePlaceChunk(const CZone& zone, const CZoneDefTable& defs, uint32_t cx, uint32_t cy, uint32_t detail,
                    const ZonePlacementWorld& world, TFArray<ZoneLayerList>* lists);

// Appends the fills of every definition's page at chunk (cx, cy) to the
// lists (each definition's own lists, keyed by its token; new lists come
// from MEM_NEW and are the caller's to MemDelete).
void ZonePlacePages(const CZoneDefTable& defs, uint32_t cx, uint32_t cy, uint32_t detail,
                    const ZonePlacementWorld& world, TDictionary<uint32_t, TFArray<ZoneLayerList>*>* lists);

}  // namespace NMap
