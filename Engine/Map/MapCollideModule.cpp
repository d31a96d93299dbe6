// The Collide module record of the map: the map creates it and calls it like the full module.
// The collision scene itself (Engine.MapCollide) is not wired to it yet, so every call does nothing.

#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CCollideScene final : public ICollideScene {};

}  // namespace

const MapModuleInfo* CollideModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_COLLIDE,
        u"Collide",
        0x7,
        {MapModuleBit(14) | MapModuleBit(20), MapModuleBit(14) | MapModuleBit(20), MapModuleBit(14) | MapModuleBit(20)},
        MapModuleCreateEmpty<CCollideScene>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap

void MapCollideSetup() {
    const NMap::MapModuleInfo infos[] = {*NMap::CollideModuleInfo(), *NMap::WaterModuleInfo()};
    MapDataInit(2, infos);
}
