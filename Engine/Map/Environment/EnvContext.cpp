// The Environment module as far as it is built: no environments are read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CEnvContext final : public IEnvContext {};

}  // namespace

const MapModuleInfo* EnvironmentModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_ENVIRONMENT,
        u"Environment",
        0x3,
        {MapModuleBit(21), MapModuleBit(21), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CEnvContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
