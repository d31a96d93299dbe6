// The Shore module as far as it is built: no shores are placed yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CShoreManager final : public IShoreManager {};

}  // namespace

const MapModuleInfo* ShoreModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_SHORE,
        u"Shore",
        0x3,
        {MapModuleBit(21), MapModuleBit(21), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CShoreManager>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
