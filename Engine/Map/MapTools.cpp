#include "Engine/Map/MapTools.h"

#include "Engine/Map/Map.h"

namespace {

uint32_t s_debugEnabled;

}  // namespace

void MapDebugUpdate(NMap::CMap* map, const Vec3& position, const Vec3& focus, const Vec3& up) {
    if (auto* collide = map->Module<NMap::ICollideScene>(NMap::MAP_MODULE_COLLIDE))
        collide->DebugUpdate(position, focus, up);
}

void MapDebugSetEnabled(NMap::CMap*, uint32_t enabled) {
    s_debugEnabled = enabled;
}

uint32_t MapDebugIsEnabled() {
    return s_debugEnabled;
}

