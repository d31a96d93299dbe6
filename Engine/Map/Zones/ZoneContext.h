#pragma once
// The zones of a map: the definitions and zones of the "zon2" chunk.

#include "Engine/Map/MapModules.h"
#include "Engine/Map/Zones/ZoneData.h"

namespace NMap {

class CZoneContext final : public IZoneContext {
public:
    ~CZoneContext() override;
    // Reads the chunk; zones and definitions that do not fit are skipped
    // (logged). False when the chunk itself is unusable.
    bool Import(const MapZoneChunkData* data, uint32_t bytes, const RectF& mapRect);
    const CZoneDefTable& GetDefs() const { return m_defs; }
    uint32_t GetZoneCount() const { return m_zones.Count(); }
    const CZone& GetZone(uint32_t i) const { return *m_zones[i]; }

private:
    CZoneDefTable m_defs;
    TFArray<CZone*> m_zones;
};

}  // namespace NMap
