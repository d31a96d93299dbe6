// The Prop module as far as it is built: the props of the "prp2" chunk are not read yet. The map
// creates it and calls it like the full module; each call does nothing yet.

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"

namespace NMap {

namespace {

class CPropContext final : public IPropContext {};

}  // namespace

const MapModuleInfo* PropModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_PROP,
        u"Prop",
        0x3,
        {MapModuleBit(14) | MapModuleBit(22), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        MapModuleCreateEmpty<CPropContext>,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

namespace {

uint32_t s_detail;

}  // namespace

void PropSetDetailPref(uint32_t value) {
    s_detail = value;
}

uint32_t PropGetDetailPref() {
    return s_detail;
}

}  // namespace NMap
