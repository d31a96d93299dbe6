// The Zone module as far as it is built: it reads the definitions and zones
// of the "zon2" chunk; placing their models is not built yet, so Advance
// places nothing.

#include "Engine/Map/Zones/ZoneContext.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t ZONE_VERSION = 20;

}  // namespace

CZoneContext::~CZoneContext() {
    for (CZone* zone : m_zones)
        MemDelete(zone);
}

bool CZoneContext::Import(const MapZoneChunkData* data, uint32_t bytes, const RectF& mapRect) {
    if (bytes < sizeof(MapZoneChunkData)) {
        LogPrintf(LOG_ERROR, "Map: the \"zon2\" chunk is too short (%u bytes)", bytes);
        return false;
    }
    for (uint32_t i = 0; i < data->zoneDefArray.count; ++i) {
        MapZoneDefData def;
        memcpy(&def, &data->zoneDefArray.data[i], sizeof(def));
        m_defs.Load(def);
    }
    for (uint32_t i = 0; i < data->zoneArray.count; ++i) {
        MapZoneData record;
        memcpy(&record, &data->zoneArray.data[i], sizeof(record));
        auto* zone = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZone)();
        if (zone->Load(record, mapRect))
            m_zones.Add(zone);
        else
            MemDelete(zone);
    }
    return true;
}

namespace {

IMapModule* CreateZones(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile) {
    auto* context = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZoneContext)();
    if (!packfile || packfile->GetChunkVersion(MAP_CHUNK_ZONE) < 0)
        return context;
    uint32_t bytes = 0;
    const auto* data =
        static_cast<const MapZoneChunkData*>(packfile->LockChunk(MAP_CHUNK_ZONE, ZONE_VERSION, &bytes));
    if (!data) {
        LogPrintf(LOG_ERROR, "Map: the \"zon2\" chunk cannot be read at version %u", ZONE_VERSION);
        MemDelete(context);
        return nullptr;
    }
    // Zone vertices count from the corner of the map's own rectangle.
    const MapParamsRecord* mapParams = map ? map->GetParams() : nullptr;
    const bool ok = context->Import(data, bytes, mapParams ? mapParams->rect : params->rect);
    packfile->UnlockChunk(MAP_CHUNK_ZONE);
    if (!ok) {
        MemDelete(context);
        return nullptr;
    }
    return context;
}

}  // namespace

const MapModuleInfo* ZoneModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_ZONE,
        u"Zone",
        0x3,
        {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        CreateZones,
        MapModuleDestroyDefault,
        MapModuleExportNotBuilt,
    };
    return &s_info;
}

}  // namespace NMap
