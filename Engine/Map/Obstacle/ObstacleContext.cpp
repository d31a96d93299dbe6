// The Obstacle module as far as it is built: the obstacles of the "obs" chunk are not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CObstacleContext final : public IObstacleContext {};

}  // namespace

const MapModuleInfo* ObstacleModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_OBSTACLE,
        u"Obstacle",
        0x1,
        {MapModuleBit(14), MAP_MODULE_DEPS_NONE, MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CObstacleContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
