/*
 * Routes each graphics preference to the module that keeps it and reads it back from there. Only
 * the reflection level also has a copy here, written together with the terrain client's and
 * returned by MapGetPref. Reflection and terrain quality pass through InRange first, while the
 * other values are handed on as they come.
 */
#include "Engine/Map/MapPref.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"

namespace {

// The map component's copy of the reflection level.
uint32_t s_reflections;

// term is one past the highest level and must be at least 1, since term - 1 would wrap at 0. With
// term 3, value 2 passes unchanged and value 7 becomes 2.
uint32_t InRange(uint32_t type, uint32_t value, uint32_t term) {
    if (value < term)
        return value;
    LogPrintf(LOG_ERROR, "Map: preference %u value %u is out of range; %u is used", type, value, term - 1);
    return term - 1;
}

}  // namespace

void MapSetPref(uint32_t type, uint32_t value) {
    switch (type) {
    case MAP_PREF_REFLECTIONS:
        value = InRange(type, value, NMap::MAP_PREF_REFLECTIONS_TERM);
        s_reflections = value;
        NMap::TerrainClientSetPref(type, value);
        break;
    case MAP_PREF_TRN_QUALITY:
        NMap::TerrainClientSetPref(type, InRange(type, value, NMap::MAP_PREF_TRN_QUALITY_TERM));
        break;
    case MAP_PREF_SHADOW_QUALITY:
    case MAP_PREF_SHADOW_MAP_SIZE:
        NMap::ShadowSetPref(type, value);
        break;
    case MAP_PREF_DECALS:
        NMap::DecalSetPrefEnabled(value);
        break;
    case MAP_PREF_PROP_DETAIL:
        NMap::PropSetDetailPref(value);
        break;
    default:
        break;
    }
}

uint32_t MapGetPref(uint32_t pref) {
    switch (pref) {
    case MAP_PREF_REFLECTIONS:
        return s_reflections;
    case MAP_PREF_SHADOW_QUALITY:
    case MAP_PREF_SHADOW_MAP_SIZE:
        return NMap::ShadowGetPref(pref);
    case MAP_PREF_TRN_QUALITY:
        return NMap::TerrainClientGetPref(pref);
    case MAP_PREF_DECALS:
        return NMap::DecalGetPrefEnabled();
    case MAP_PREF_PROP_DETAIL:
        return NMap::PropGetDetailPref();
    default:
        DEFAULT_FATAL(pref);
    }
    return 0;
}

void MapApplyPrefs(NMap::CMap* map) {
    if (map)
        map->ApplyPrefs();
}
