// The ToolFs module as far as it is built: the tool file store is not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CToolFsManager final : public IToolFsManager {};

}  // namespace

const MapModuleInfo* ToolFsModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_TOOL_FS,
        u"ToolFs",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CToolFsManager>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
