// The Water module as far as it is built: no water surfaces are placed yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CWater final : public IWater {};

}  // namespace

const MapModuleInfo* WaterModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_WATER,
        u"Water",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CWater>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
