// The Zone module as far as it is built: the zones of the "zon2" chunk are not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CZoneContext final : public IZoneContext {};

}  // namespace

const MapModuleInfo* ZoneModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_ZONE,
        u"Zone",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CZoneContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
