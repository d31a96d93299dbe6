// The Terrain module as far as it is built: the height field of the "trn" chunk is not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CTerrain final : public ITerrain {};

}  // namespace

const MapModuleInfo* TerrainModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_TERRAIN,
        u"Terrain",
        0x7,
        {MapModuleBit(1) | MapModuleBit(14), MapModuleBit(1) | MapModuleBit(14), MapModuleBit(14)},
        MapModuleCreateEmpty<CTerrain>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
