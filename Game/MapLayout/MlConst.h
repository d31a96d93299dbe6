#pragma once
// The map layout: continents of floors, floors of regions, regions of maps.
// These functions find things in the first map-layout definition of the
// content and convert positions between world and continent coordinates
// (the continent's y axis runs the other way from the world's).

#include "Core/Basics/Types.h"
#include "Game/Content/ContentDefs.h"

// The map a continent is chosen by when the current map is in no layout.
constexpr uint32_t MAP_LAYOUT_FALLBACK_MAP = 15;
// The rectangles of a map that no layout holds (x0, y0, x1, y1).
constexpr float MAP_LAYOUT_DEFAULT_WORLD[4] = {-43008.0f, -27648.0f, 43008.0f, 30720.0f};
constexpr float MAP_LAYOUT_DEFAULT_CONTINENT[4] = {9856.0f, 11648.0f, 13440.0f, 14080.0f};
// A region key's halves when there is no map.
constexpr uint64_t MAP_LAYOUT_NO_REGION = ~0ull;
// Region flag: the region does not change the current floor.
constexpr uint32_t MAP_LAYOUT_REGION_KEEPS_FLOOR = 0x100;

// The first map-layout definition of the content; null without one.
const Content::CMapLayoutDef* MapLayoutGetLayout();
// The continent that holds the current map, else the one holding map 15;
// null (logged) when neither exists or there is no layout.
const Content::CMapLayoutContinent* MapLayoutGetCurrentContinent();
const Content::CMapLayoutMap* MapLayoutFindMap(const Content::CMapLayoutContinent* continent, uint32_t mapId);
// The data id of a layout map's map definition, 0 without one.
uint32_t MapLayoutMapId(const Content::CMapLayoutMap* map);

// Calls fn with every map of a continent: each floor, region and map.
template <typename F>
void MapLayoutForEachMap(const Content::CMapLayoutContinent* continent, F&& fn) {
    for (uint32_t f = 0; continent && f < continent->GetFloorCount(); ++f) {
        const Content::CMapLayoutContinentFloor* floor = continent->GetFloor(f);
        for (uint32_t r = 0; floor && r < floor->GetRegionCount(); ++r) {
            const Content::CMapLayoutRegion* region = floor->GetRegion(r);
            for (uint32_t m = 0; region && m < region->GetMapCount(); ++m)
                fn(region->GetMap(m));
        }
    }
}
// Over every continent; isCurrentContinent (may be null) tells whether the
// continent found is the current one.
const Content::CMapLayoutMap* MapLayoutFindLayoutMap(uint32_t mapId, bool* isCurrentContinent);
const Content::CMapLayoutPointOfInterest* MapLayoutFindLayoutPoi(uint32_t dataId, bool* isCurrentContinent);
const Content::CMapLayoutContinentFloor* MapLayoutFindContinentFloor(int32_t floor);

// out and the positions are three floats; the height is copied to the world
// and left to the caller toward the continent.
void MapLayoutContinentToWorld(float* out, const float* continentPosition, uint32_t mapId);
void MapLayoutWorldToContinent(float* out, const float* worldPosition, uint32_t mapId);
// The conversions over given rectangles (x0, y0, x1, y1).
void MapLayoutContinentToWorldIn(float* out, const float* continentPosition, const float* world,
                                 const float* continent);
void MapLayoutWorldToContinentIn(float* out, const float* worldPosition, const float* world,
                                 const float* continent);

// The current map's floor-region key at a world position (MAP_LAYOUT_NO_REGION
// without a map), and the floor and flags of a key.
uint64_t MapLayoutGetFloorRegionKey(const float* position, int32_t hint);
int32_t MapLayoutFloorFromRegionKey(uint64_t key, uint32_t* flags);
int32_t MapLayoutFloorAtPosition(const float* position, int32_t hint);
