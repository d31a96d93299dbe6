// The Decal module as far as it is built: no decals are placed yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CMapDecal final : public IMapDecal {};

}  // namespace

const MapModuleInfo* DecalModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_DECAL,
        u"Decal",
        0x3,
        {MapModuleBit(15) | MapModuleBit(21), MapModuleBit(15) | MapModuleBit(21), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CMapDecal>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

namespace {

uint32_t s_enabled;

}  // namespace

void DecalSetPrefEnabled(uint32_t value) {
    s_enabled = value;
}

uint32_t DecalGetPrefEnabled() {
    return s_enabled;
}

}  // namespace NMap
