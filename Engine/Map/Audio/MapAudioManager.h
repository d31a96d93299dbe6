#pragma once
// The map module "Audio": the map's ambient sound. Two map-wide ambient beds
// (surface and underwater, each a day and a night sound) and the audio
// regions the game adds. Each frame it places the listener, finds the
// regions near the focus through a grid (again only when the focus's cell
// rectangle changes), lets them compute their volumes, resolves competing
// override regions and crossfades the map-wide ambience against them. A
// region that leaves the query keeps playing until it falls silent.

#include "Engine/Map/Audio/MapAudioRegion.h"
#include "Engine/Map/MapModules.h"
#include "Services/RTree/RTree.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace NMap {
class CMap;
}

namespace NMap::MapAudio {

constexpr float MAP_AUDIO_CELL = 3072.0f;
constexpr float MAP_AUDIO_GRID_HALF = 60000.0f;
constexpr float MAP_AUDIO_QUERY_HALF_HEIGHT = 30000.0f;

// A region as the game describes it.
struct MapAudioRegionRecord {
    uint32_t regionType;
    // Overrides: 1 = weighted against other overrides; else its own weight.
    uint32_t overrideMode;
    const wchar* filenameSourceDay;
    const wchar* filenameAmbientDay;
    const wchar* filenameSourceNight;
    const wchar* filenameAmbientNight;
    const wchar* filenameInterior;
    float exteriorVolume;
    int32_t priority;
    const Vec3* points;
    uint32_t pointCount;
    Vec3 position;
    Vec3 orientation;
    float fadeBand;
    float height;
    float radius;
    uint32_t flags;
};

class IMapAudioContext : public IMapAudio {
public:
    virtual void SetSurfaceAmbient(const wchar* day, const wchar* night) = 0;
    virtual void SetUnderwaterAmbient(const wchar* day, const wchar* night) = 0;
    virtual void GetSurfaceAmbient(const wchar** day, const wchar** night) const = 0;
    virtual void GetUnderwaterAmbient(const wchar** day, const wchar** night) const = 0;
    // The guid; 0 (logged, nothing added) when the record is refused or the
    // guid is taken.
    virtual uint64_t AddRegion(const MapAudioRegionRecord& record, uint64_t guid) = 0;
    virtual void GetRegionGuids(std::vector<uint64_t>* out) const = 0;
    // Names point at the players' names (null when empty) and the points at
    // the region's own; valid until the region changes.
    virtual bool GetRegion(uint64_t guid, MapAudioRegionRecord* out) const = 0;
    virtual void RemoveRegion(uint64_t guid) = 0;
    // x0, y0, x1, y1.
    virtual void RemoveRegionsInRect(const RectF& rect) = 0;
    virtual void Clear() = 0;
    virtual void SetRegionEnabled(uint64_t guid, bool enabled) = 0;
    // Played at the end of the next update.
    virtual void CueRegion(uint64_t guid, uint64_t cueId, float delay) = 0;
    virtual void ReapplyStates() = 0;
    virtual void SetDebugLog(bool on) = 0;
};

class CMapAudioManager final : public IMapAudioContext, private IMapAudioOverrideSink {
public:
    explicit CMapAudioManager(CMap* map);
    ~CMapAudioManager() override;
    CMapAudioManager(const CMapAudioManager&) = delete;
    CMapAudioManager& operator=(const CMapAudioManager&) = delete;

    void Update(float dt, const Vec3& listenerPos, const Vec3& listenerDir, const Vec3& listenerUp, float radius,
                const Vec3& focus) override;
    void Reset() override { ReapplyStates(); }
    void SetSurfaceAmbient(const wchar* day, const wchar* night) override { m_surface.SetSounds(day, night, false); }
    void SetUnderwaterAmbient(const wchar* day, const wchar* night) override {
        m_underwater.SetSounds(day, night, false);
    }
    void GetSurfaceAmbient(const wchar** day, const wchar** night) const override {
        *day = m_surface.Day().GetName();
        *night = m_surface.Night().GetName();
    }
    void GetUnderwaterAmbient(const wchar** day, const wchar** night) const override {
        *day = m_underwater.Day().GetName();
        *night = m_underwater.Night().GetName();
    }
    uint64_t AddRegion(const MapAudioRegionRecord& record, uint64_t guid) override;
    void GetRegionGuids(std::vector<uint64_t>* out) const override;
    bool GetRegion(uint64_t guid, MapAudioRegionRecord* out) const override;
    void RemoveRegion(uint64_t guid) override;
    void RemoveRegionsInRect(const RectF& rect) override;
    void Clear() override;
    void SetRegionEnabled(uint64_t guid, bool enabled) override;
    void CueRegion(uint64_t guid, uint64_t cueId, float delay) override;
    void ReapplyStates() override;
    void SetDebugLog(bool on) override { m_debugLog = on; }

    // Whether the focus lies in a map area; by default the map's area
    // module answers (no module: outside every area). A map whose no-area
    // flag is set is never asked.
    void SetAreaQuery(bool (*query)(CMap* map, const Vec3& point)) { m_areaQuery = query; }
    // The time of day when the map has no environment (tests).
    void SetDayFactorSource(float (*source)(CMap* map)) { m_daySource = source; }
    // Saves an enable state that ReapplyStates gives back.
    void SaveEnableState(uint64_t guid, bool enabled) { m_savedStates[guid] = enabled; }
    CMapAudioRegion* FindRegion(uint64_t guid) const;
    uint32_t GetQueryCount() const { return m_queries; }
    uint32_t GetActiveCount() const { return static_cast<uint32_t>(m_active[m_activeIndex].size()); }
    uint32_t GetFadingCount() const { return static_cast<uint32_t>(m_fading.size()); }
    const CDayNightPair& Surface() const { return m_surface; }
    const CDayNightPair& Underwater() const { return m_underwater; }

private:
    struct Entry {
        CMapAudioRegion* region = nullptr;
        RTreeItem* item = nullptr;
        uint32_t queryCount = 0;
        bool fading = false;
    };
    struct Cue {
        uint64_t guid;
        uint64_t cueId;
        float delay;
    };
    struct CellRect {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const CellRect&) const = default;
    };
    void AddOverride(const MapAudioOverride& entry) override;
    static int32_t CellOf(float v);
    Entry* FindEntry(uint64_t guid) const;
    void Query(const Vec3& focus, float radius, std::vector<Entry*>* out);
    void Forget(Entry* entry);
    void Destroy(uint64_t guid);
    std::string Describe(uint64_t guid) const;

    CMap* m_map;
    std::unordered_map<uint64_t, Entry*> m_regions;
    std::vector<uint64_t> m_order;  // guids in the order they were added
    RTree m_grid{};
    CDayNightPair m_surface;
    CDayNightPair m_underwater;
    std::vector<Entry*> m_active[2];
    uint32_t m_activeIndex = 0;
    std::vector<Cue> m_cues;
    std::vector<Entry*> m_fading;
    std::vector<MapAudioOverride> m_weights;
    CellRect m_cellRect;
    bool m_cellValid = false;  // a rectangle of all 0 is a real one
    uint32_t m_queries = 0;
    bool m_debugLog = false;
    std::unordered_map<uint64_t, bool> m_savedStates;
    bool (*m_areaQuery)(CMap* map, const Vec3& point) = nullptr;
    float (*m_daySource)(CMap* map) = nullptr;
};

}  // namespace NMap::MapAudio
