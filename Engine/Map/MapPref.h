#pragma once
// The world's graphics preferences: process-wide values, kept across map
// loads, set by the view and applied to the current map.

#include "Core/Basics/Types.h"

namespace NMap {
class CMap;
}

enum EMapPref : uint32_t {
    MAP_PREF_REFLECTIONS = 1,     // 0 to 2
    MAP_PREF_SHADOW_QUALITY = 2,  // 0 to 4
    MAP_PREF_SHADOW_MAP_SIZE = 3, // 0 to 2
    MAP_PREF_TRN_QUALITY = 4,     // 0 to 2
    MAP_PREF_NONE = 5,
    MAP_PREF_DECALS = 6,          // 0 or nonzero
    MAP_PREF_PROP_DETAIL = 7,
};

// Type 5 and unknown types do nothing. A reflection or terrain-quality value
// out of range (a preference file may hold anything) is brought to the
// highest level, logged, before it is stored.
void MapSetPref(uint32_t type, uint32_t value);
// Type 5 and types outside 1 to 7 are fatal.
uint32_t MapGetPref(uint32_t type);
// Applies the preferences to the map's modules; null does nothing.
void MapApplyPrefs(NMap::CMap* map);
