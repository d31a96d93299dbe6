// The Shadow module as far as it is built: no shadow map is built yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CShadow final : public IShadow {};

}  // namespace

const MapModuleInfo* ShadowModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_SHADOW,
        u"Shadow",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CShadow>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

namespace {

uint32_t s_quality;
uint32_t s_mapSize;

}  // namespace

void ShadowSetPref(uint32_t type, uint32_t value) {
    (type == 2 ? s_quality : s_mapSize) = value;
}

uint32_t ShadowGetPref(uint32_t type) {
    return type == 2 ? s_quality : s_mapSize;
}

}  // namespace NMap
