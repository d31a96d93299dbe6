// The TerrainClient module as far as it is built: no terrain chunks are built yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Core/Platform/Common/Error.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CTerrainClient final : public ITerrainClient {};

}  // namespace

const MapModuleInfo* TerrainClientModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_TERRAIN_CLIENT,
        u"TerrainClient",
        0x3,
        {
            MapModuleBit(4) | MapModuleBit(14) | MapModuleBit(15) | MapModuleBit(20) | MapModuleBit(24),
            MapModuleBit(4) | MapModuleBit(14) | MapModuleBit(15) | MapModuleBit(20) | MapModuleBit(24),
            MAP_MODULE_DEPS_NONE,
        },
        MapModuleCreateEmpty<CTerrainClient>,
        MapModuleDestroyDefault,
        MapModuleExportNone,
    };
    return &s_info;
}

namespace {

struct TerrainClientPrefs {
    uint32_t reflections;
    uint32_t trnQuality;
};
TerrainClientPrefs s_prefs;

}  // namespace

void TerrainClientSetPref(uint32_t type, uint32_t value) {
    if (type == 1) {
        s_prefs.reflections = value;
        ASSERTMSG(s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM, "s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM");
    } else if (type == 4) {
        s_prefs.trnQuality = value;
        ASSERTMSG(s_prefs.trnQuality < MAP_PREF_TRN_QUALITY_TERM, "s_prefs.trnQuality < MAP_PREF_TRN_QUALITY_TERM");
    }
}

uint32_t TerrainClientGetPref(uint32_t type) {
    return type == 1 ? s_prefs.reflections : type == 4 ? s_prefs.trnQuality : 0;
}

}  // namespace NMap
