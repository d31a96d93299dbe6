// The Block module as far as it is built: the block table and block files are not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CBlockContext final : public IBlockContext {};

}  // namespace

const MapModuleInfo* BlockModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_BLOCK,
        u"Block",
        0x7,
        {MapModuleBit(14), MapModuleBit(14), MapModuleBit(14)},
        MapModuleCreateEmpty<CBlockContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
