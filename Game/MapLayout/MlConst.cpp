/*
 * Finds continents, maps, points of interest and floors by walking the content's first layout
 * definition, and converts positions between world and continent coordinates. The lookups start
 * from that layout afresh on each call and keep no results. A conversion by map id looks up the
 * map's two rectangles, checks them, and passes them or the defaults to the plain formulas. Floor
 * questions go to the installed host, except for the key that means no region, which the current
 * map's definition answers.
 */
#include "Game/MapLayout/MlConst.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/Mission/MissionContext.h"

#include <cstring>

using namespace Content;

namespace {

constexpr uint32_t CONTENT_TYPE_MAP_LAYOUT = 21;


// W needs a positive width and height, C no negative one; a content map
// that breaks either converts with the default rectangles (logged once).
bool RectsUsable(const float* world, const float* continent) {
    // Strict comparisons, because both formulas divide by these sizes: a size of 0 must fail as
    // well as a negative one. A NaN edge fails too.
    return world[2] > world[0] && world[3] > world[1] && continent[2] > continent[0] && continent[3] > continent[1];
}

// The map's rectangles; its continent corners are whole pixels, cut toward
// zero.
void RectsOf(uint32_t mapId, float world[4], float continent[4]) {
    // The defaults are written first, so each early return below leaves a complete pair. They make
    // 24 world units per continent unit on both axes: 86016 / 3584 and 58368 / 2432.
    memcpy(world, MAP_LAYOUT_DEFAULT_WORLD, sizeof(MAP_LAYOUT_DEFAULT_WORLD));
    memcpy(continent, MAP_LAYOUT_DEFAULT_CONTINENT, sizeof(MAP_LAYOUT_DEFAULT_CONTINENT));
    const CMapLayoutMap* map = MapLayoutFindLayoutMap(mapId, nullptr);
    if (!map)
        return;
    int32_t pixels[4] = {};
    float corners[4];
    const bool whole = ContentMapContinentRect(map, pixels);
    // The check has to see the cut corners, since two edges that differ can become equal: 100.2
    // and 100.9 both become 100.
    for (int i = 0; i < 4; ++i)
        corners[i] = static_cast<float>(pixels[i]);
    if (!whole || !RectsUsable(map->GetMapRect(), corners)) {
        // One message for the whole run, naming the first such map; later ones fall back silently.
        static bool s_logged = false;
        if (!s_logged) {
            s_logged = true;
            LogPrintf(LOG_ERROR, "MapLayout: map %u has an empty rectangle; converted with the defaults", mapId);
        }
        return;
    }
    // Both rectangles are replaced together; a map's own one is never paired with a default one.
    memcpy(world, map->GetMapRect(), 4 * sizeof(float));
    memcpy(continent, corners, sizeof(corners));
}

}  // namespace

const CMapLayoutDef* MapLayoutGetLayout() {
    Content::IContext* content = ContentContext();
    uint32_t iterator = 0;
    // A fresh iterator makes this the first definition each time. Null comes back both without a
    // content context and without a layout.
    return content ? ContentDefCast<CMapLayoutDef>(content->Iterate(CONTENT_TYPE_MAP_LAYOUT, &iterator)) : nullptr;
}

// 0 stands for a null map as well as for one whose name is no map definition.
uint32_t MapLayoutMapId(const CMapLayoutMap* map) {
    const auto* def = ContentDefCast<CMapDef>(map ? map->GetName() : nullptr);
    return def ? def->GetDataId() : 0;
}

const CMapLayoutMap* MapLayoutFindMap(const CMapLayoutContinent* continent, uint32_t mapId) {
    if (!continent)
        return nullptr;
    for (uint32_t f = 0; f < continent->GetFloorCount(); ++f) {
        const CMapLayoutContinentFloor* floor = continent->GetFloor(f);
        for (uint32_t r = 0; floor && r < floor->GetRegionCount(); ++r) {
            const CMapLayoutRegion* region = floor->GetRegion(r);
            for (uint32_t m = 0; region && m < region->GetMapCount(); ++m) {
                // The test of mapId itself keeps id 0 from matching an entry without a definition,
                // whose id also reads as 0.
                if (MapLayoutMapId(region->GetMap(m)) == mapId && mapId)
                    return region->GetMap(m);
            }
        }
    }
    return nullptr;
}

// Two passes: all continents are tried for the current map before any is tried for the fallback,
// so a fallback continent listed earlier cannot win. Each failed call writes a log line.
const CMapLayoutContinent* MapLayoutGetCurrentContinent() {
    const CMapLayoutDef* layout = MapLayoutGetLayout();
    const auto* map = ContentDefCast<CMapDef>(MissionGetMapDef());
    if (layout && map) {
        for (uint32_t c = 0; c < layout->GetContinentCount(); ++c) {
            if (MapLayoutFindMap(layout->GetContinent(c), map->GetDataId()))
                return layout->GetContinent(c);
        }
    }
    for (uint32_t c = 0; layout && c < layout->GetContinentCount(); ++c) {
        if (MapLayoutFindMap(layout->GetContinent(c), MAP_LAYOUT_FALLBACK_MAP))
            return layout->GetContinent(c);
    }
    LogPrintf(LOG_ERROR, "Unable to find map layout.");
    return nullptr;
}

// Takes the first continent that holds the map. The flag is cleared before the search, so it is
// false on a miss, and the current continent is worked out only after a hit.
const CMapLayoutMap* MapLayoutFindLayoutMap(uint32_t mapId, bool* isCurrentContinent) {
    if (isCurrentContinent)
        *isCurrentContinent = false;
    const CMapLayoutDef* layout = MapLayoutGetLayout();
    for (uint32_t c = 0; layout && c < layout->GetContinentCount(); ++c) {
        if (const CMapLayoutMap* map = MapLayoutFindMap(layout->GetContinent(c), mapId)) {
            if (isCurrentContinent)
                *isCurrentContinent = layout->GetContinent(c) == MapLayoutGetCurrentContinent();
            return map;
        }
    }
    return nullptr;
}

const CMapLayoutPointOfInterest* MapLayoutFindLayoutPoi(uint32_t dataId, bool* isCurrentContinent) {
    if (isCurrentContinent)
        *isCurrentContinent = false;
    const CMapLayoutDef* layout = MapLayoutGetLayout();
    for (uint32_t c = 0; layout && c < layout->GetContinentCount(); ++c) {
        const CMapLayoutContinent* continent = layout->GetContinent(c);
        for (uint32_t f = 0; continent && f < continent->GetFloorCount(); ++f) {
            const CMapLayoutContinentFloor* floor = continent->GetFloor(f);
            for (uint32_t r = 0; floor && r < floor->GetRegionCount(); ++r) {
                const CMapLayoutRegion* region = floor->GetRegion(r);
                for (uint32_t m = 0; region && m < region->GetMapCount(); ++m) {
                    const CMapLayoutMap* map = region->GetMap(m);
                    for (uint32_t p = 0; map && p < map->GetPointOfInterestCount(); ++p) {
                        const CMapLayoutPointOfInterest* poi = map->GetPointOfInterest(p);
                        const auto* def = ContentDefCast<CPointOfInterestDef>(poi ? poi->GetName() : nullptr);
                        // Entries without a point-of-interest definition are passed over, so
                        // unlike the map search this one needs no special case for id 0.
                        if (def && def->GetDataId() == dataId) {
                            if (isCurrentContinent)
                                *isCurrentContinent = continent == MapLayoutGetCurrentContinent();
                            return poi;
                        }
                    }
                }
            }
        }
    }
    return nullptr;
}

// Searches the current continent only; a floor number found just on another continent gives null.
const CMapLayoutContinentFloor* MapLayoutFindContinentFloor(int32_t floor) {
    const CMapLayoutContinent* continent = MapLayoutGetCurrentContinent();
    for (uint32_t f = 0; continent && f < continent->GetFloorCount(); ++f) {
        if (continent->GetFloor(f) && continent->GetFloor(f)->GetFloor() == floor)
            return continent->GetFloor(f);
    }
    return nullptr;
}

void MapLayoutContinentToWorldIn(float* out, const float* c, const float* world, const float* continent) {
    // With world x from -1000 to 3000 and continent x from 100 to 300, 150 becomes 50 / 200 * 4000
    // - 1000 = 0. The continent's width and height are the divisors and must not be 0.
    out[0] = ((c[0] - continent[0]) / (continent[2] - continent[0])) * (world[2] - world[0]) + world[0];
    out[1] = ((continent[3] - c[1]) / (continent[3] - continent[1])) * (world[3] - world[1]) + world[1];
    out[2] = c[2];
}

// The inverse of the formula above, dividing by the world's sizes instead. It writes two floats
// only; out[2] keeps what the caller had there.
void MapLayoutWorldToContinentIn(float* out, const float* w, const float* world, const float* continent) {
    out[0] = continent[0] + (continent[2] - continent[0]) * ((w[0] - world[0]) / (world[2] - world[0]));
    out[1] = continent[3] - (continent[3] - continent[1]) * ((w[1] - world[1]) / (world[3] - world[1]));
}

void MapLayoutContinentToWorld(float* out, const float* continentPosition, uint32_t mapId) {
    float world[4];
    float continent[4];
    RectsOf(mapId, world, continent);
    MapLayoutContinentToWorldIn(out, continentPosition, world, continent);
}

void MapLayoutWorldToContinent(float* out, const float* worldPosition, uint32_t mapId) {
    float world[4];
    float continent[4];
    RectsOf(mapId, world, continent);
    MapLayoutWorldToContinentIn(out, worldPosition, world, continent);
}

uint64_t MapLayoutGetFloorRegionKey(const float* position, int32_t hint) {
    return MapLayoutClient::MapLayoutHost()->GetFloorRegionKey(position, hint);
}

int32_t MapLayoutFloorFromRegionKey(uint64_t key, uint32_t* flags) {
    *flags = 0;
    // This key is never passed to the host: the answer is the current map's default floor, or 0
    // without a map.
    if (key == MAP_LAYOUT_NO_REGION) {
        const auto* map = ContentDefCast<CMapDef>(MissionGetMapDef());
        return map ? map->GetWorldMapFloorDefault() : 0;
    }
    int32_t floor = 0;
    // When the host knows no such region its flags are dropped, and the floor stays 0 unless the
    // host wrote one.
    if (!MapLayoutClient::MapLayoutHost()->GetFloorRegion(key, &floor, flags))
        *flags = 0;
    return floor;
}

// The flags are discarded, so a region marked as keeping the floor still answers with its own
// floor here. Code that must respect the flag has to call MapLayoutFloorFromRegionKey.
int32_t MapLayoutFloorAtPosition(const float* position, int32_t hint) {
    uint32_t flags;
    return MapLayoutFloorFromRegionKey(MapLayoutGetFloorRegionKey(position, hint), &flags);
}
