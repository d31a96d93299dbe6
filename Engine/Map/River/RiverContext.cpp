// The River module as far as it is built: no rivers are placed yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CRiverContext final : public IRiverContext {};

}  // namespace

const MapModuleInfo* RiverModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_RIVER,
        u"River",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CRiverContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
