// The MorphRegion module as far as it is built: no morph regions exist yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CMorphRegion final : public IMorphRegion {};

}  // namespace

const MapModuleInfo* MorphRegionModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_MORPH_REGION,
        u"MorphRegion",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CMorphRegion>,
        MapModuleDestroyDefault,
        MapModuleExportNone,
    };
    return &s_info;
}

}  // namespace NMap
