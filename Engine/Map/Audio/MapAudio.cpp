// The Audio module as far as it is built: no ambient audio is placed yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CMapAudio final : public IMapAudio {};

}  // namespace

const MapModuleInfo* AudioModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_AUDIO,
        u"Audio",
        0x3,
        {MapModuleBit(7), MapModuleBit(7), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CMapAudio>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
