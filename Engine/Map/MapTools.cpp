/*
 * Entry points that forward to the shared debug overlay and, on each update, to the map's
 * collision module.
 */
#include "Engine/Map/MapTools.h"

#include "Engine/Map/Map.h"
#include "Engine/Map/MapDebugOverlay.h"

void MapDebugUpdate(NMap::CMap* map, const Vec3& position, const Vec3& focus, const Vec3& up) {
    NMap::MapDebugOverlay()->Update(map, position);
    // The overlay is updated even for a null map; the collision step needs a real one.
    if (!map)
        return;
    if (auto* collide = map->Module<NMap::ICollideScene>(NMap::MAP_MODULE_COLLIDE))
        collide->DebugUpdate(position, focus, up);
}

uint32_t MapDebugSetEnabled(NMap::CMap* map, uint32_t enabled) {
    NMap::CMapDebugOverlay* overlay = NMap::MapDebugOverlay();
    if (!enabled) {
        overlay->Disable(map);
        return 1;
    }
    const NMap::MapParamsRecord* params = map ? map->GetParams() : nullptr;
    // Without a map or its params record, the overlay gets an all-zero rectangle.
    return overlay->Enable(map, params ? params->rect : RectF{0, 0, 0, 0}) ? 1 : 0;
}

namespace {
uint32_t s_moduleEightDebug = 0;
}

uint32_t MapDebugToggleModuleEight(NMap::CMap*) {
    // Two calls cancel out: 0 becomes 1, then 0 again.
    s_moduleEightDebug ^= 1;
    return s_moduleEightDebug;
}

uint32_t MapDebugIsEnabled() {
    return NMap::MapDebugOverlay()->IsEnabled() ? 1 : 0;
}

