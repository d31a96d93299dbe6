// The AREA module as far as it is built: the areas of the "area" chunk are not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CAreaContext final : public IAreaContext {};

}  // namespace

const MapModuleInfo* AreaModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_AREA,
        u"AREA",
        0x7,
        {MapModuleBit(14), MapModuleBit(14), MapModuleBit(14)},
        MapModuleCreateEmpty<CAreaContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
