// The Light module as far as it is built: no map lights are placed yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CLightContext final : public ILightContext {};

}  // namespace

const MapModuleInfo* LightModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_LIGHT,
        u"Light",
        0x3,
        {
            MapModuleBit(7) | MapModuleBit(14) | MapModuleBit(22),
            MapModuleBit(7) | MapModuleBit(14) | MapModuleBit(22),
            MAP_MODULE_DEPS_NONE,
        },
        MapModuleCreateEmpty<CLightContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
