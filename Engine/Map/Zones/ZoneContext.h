#pragma once
// The Zone module: the definitions and zones of the "zon2" chunk, a static
// broad phase of the zones, and the chunk window that scatters their models
// around the viewer. The view is snapped to whole 1536-unit chunks, so the
// broad phase and the window change only when the viewer crosses a chunk.

#include "Engine/Map/MapModules.h"
#include "Engine/Map/Zones/ZoneChunks.h"
#include "Engine/Map/Zones/ZoneData.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Partition/Partition.h"

namespace NMap {

class CMap;

struct ZoneEntry {
    CZone zone;
    uint32_t id = 0;
    PartitionItem part;
};

// Bits of the create parameters' flag word.
constexpr uint32_t ZONE_CREATE_FLAG = 0x8;
constexpr uint32_t ZONE_CREATE_NO_MODELS = 0x10;
constexpr float ZONE_DEFAULT_VIEW_DISTANCE = 15360.0f;

class CZoneContext final : public IZoneContext {
public:
    CZoneContext(CMap* map, uint32_t createFlag);
    ~CZoneContext() override;
    // Sets the tables up over the map rectangle and reads the chunk (none:
    // empty tables). False (logged) when the rectangle or the chunk is unusable.
    bool Load(const MapZoneChunkData* data, uint32_t bytes, const RectF& mapRect, uint32_t mapType);

    void Advance(float frameTime, const Vec3& position, const Vec3& focus, float viewDistance,
                 uint32_t flags) override;
    void ReloadModels() override;
    void SetDetailLevel(uint32_t level) override { m_maxViewDistance = static_cast<float>(level) * 3072.0f; }
    void DisableModels() override { m_manager.SetFlags(m_manager.GetFlags() | 1); }
    void EnableModels() override { m_manager.SetFlags(m_manager.GetFlags() & ~1u); }
    void SetDistanceUpdates(bool on) override { m_window.SetFlag(ZONE_WINDOW_NO_DISTANCE, !on); }
    void SetLodColouring(bool on) override;
    void ShowModels(bool show) override;
    void SetDebugView(bool on) override;
    void SetLayerTint(bool on) override;
    void CycleDebugView() override;

    // Null gives the first zone, a zone the next one, the last one null.
    const ZoneEntry* GetNextZone(const ZoneEntry* zone) const;
    const ZoneEntry* FindZone(uint32_t id) const;
    // Appends the placements of every zone inside the rectangle (all zero:
    // the whole map). Flags bit 0 skips zones with zone flag bit 0 and keeps
    // only lists with list flag bit 1; bit 1 then also keeps instanced lists.
    void CollectPlacements(TFArray<ZonePlacementRecord>* out, const RectF& rect, uint32_t flags);
    // The last model of the window hit by the ray, with a reference added;
    // *distance (infinite without one) becomes the hit's distance.
    IZoneModel* PickModel(const Vec3& start, const Vec3& end, float* distance) override;

    const CZoneDefTable& GetDefs() const { return m_defs; }
    uint32_t GetZoneCount() const { return m_zones.Count(); }
    const CZone& GetZone(uint32_t i) const { return m_zones[i]->zone; }
    float GetMaxViewDistance() const { return m_maxViewDistance; }
    const TFArray<const CZone*>& GetViewZones() const { return m_viewZones; }
    const RectF& GetLastViewRect() const { return m_lastRect; }
    const CZoneChunkWindow& GetWindow() const { return m_window; }
    const CZoneModelManager& GetManager() const { return m_manager; }
    uint32_t GetCreateFlag() const { return m_createFlag; }

private:
    void UpdateView(const Vec3& viewer, float viewDistance);
    void DebugModeToModels();
    ZonePlacementWorld World();
    static float Height(void* context, float x, float y);
    static Vec3 Normal(void* context, float x, float y);

    uint32_t m_createFlag;
    CZoneDefTable m_defs;
    CZoneChunkWindow m_window;
    CZoneModelManager m_manager;
    uint32_t m_loadFlags = 0;
    uint32_t m_detail = 2;
    CMap* m_map;
    RectF m_mapRect{};
    TFArray<const CZone*> m_viewZones;
    TFArray<uint32_t> m_ids;
    RectF m_lastRect{};
    bool m_haveView = false;
    Vec3 m_lastViewer{};
    bool m_haveViewer = false;
    float m_maxViewDistance = ZONE_DEFAULT_VIEW_DISTANCE;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    TFArray<ZoneEntry*> m_byBroadId;
    CPartition m_partition;
    uint32_t m_nextId = 1;
    TFArray<ZoneEntry*> m_zones;  // by id - 1
};

}  // namespace NMap
