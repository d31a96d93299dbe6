// The CubeMap module as far as it is built: no cube maps are placed yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CCubeMapManager final : public ICubeMapManager {};

}  // namespace

const MapModuleInfo* CubeMapModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_CUBE_MAP,
        u"CubeMap",
        0x3,
        {MapModuleBit(14) | MapModuleBit(22), MapModuleBit(14) | MapModuleBit(22), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CCubeMapManager>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
