// The Surface module as far as it is built: the surfaces of the "surf" chunk are not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CSurfaceContext final : public ISurfaceContext {};

}  // namespace

const MapModuleInfo* SurfaceModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_SURFACE,
        u"Surface",
        0x7,
        {MapModuleBit(14), MapModuleBit(14), MapModuleBit(14)},
        MapModuleCreateEmpty<CSurfaceContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
