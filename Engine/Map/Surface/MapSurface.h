#pragma once
// Surfaces: what the world is made of at a point, as the 64-bit sound token
// that footsteps and impacts use. A short vertical ray into the collision
// scene finds the surface index of the model part or terrain hit; two
// override tables give single model parts and single terrain tiles their own
// sound.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"
#include "Services/Packfile/PackFilter.h"

#include <unordered_map>
#include <vector>

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class CMap;

constexpr uint32_t SURFACE_COLLIDE_FILTER = 0x600;
constexpr uint32_t SURFACE_HIT_TERRAIN = 10;
constexpr float SURFACE_RAY_ABOVE = 10.0f;
constexpr float SURFACE_RAY_BELOW = 100.0f;
constexpr uint32_t SURFACE_TILES_PER_CHUNK_SIDE = 32;

// In-memory records of the "surf" chunk, version 2.
struct __attribute__((packed)) MapSurfaceAttributeData {
    uint64_t id;
    uint64_t sound;
    uint32_t flags;
};
static_assert(sizeof(MapSurfaceAttributeData) == 20);
struct __attribute__((packed)) MapSurfaceOverrideData {
    uint64_t surfaceId;
    PackArray<uint32_t> bitArray;
};
struct __attribute__((packed)) MapSurfaceOverrideEntryData {
    uint64_t key;  // chunkCoord (x low, y high) or propId
    PackArray<MapSurfaceOverrideData> overrideArray;
};
struct __attribute__((packed)) MapSurfacesData {
    PackArray<MapSurfaceAttributeData> attributeData;
    PackArray<void> toolData;
    PackArray<MapSurfaceOverrideEntryData> terrainArray;
    PackArray<MapSurfaceOverrideEntryData> propArray;
};
constexpr uint32_t MAP_SURFACE_CHUNK_VERSION = 2;

class CSurfaceContext : public ISurfaceContext {
public:
    CSurfaceContext(CMap* map, const RectF& mapRect) : m_map(map), m_mapRect(mapRect) {}
    ~CSurfaceContext() override = default;

    // The sound of the ground at a point; false (sound 0) when none.
    bool GetSurfaceSound(const Vec3& position, uint64_t* sound, bool ignoreOverrides);
    // The sound of what the ray hits first; false when nothing is hit or the
    // surface is unknown.
    bool GetSurfaceSoundAlongRay(const Vec3& from, const Vec3& to, uint64_t* sound, Vec3* hitPosition,
                                 bool ignoreOverrides);
    // Reads the "surf" chunk; false when it is there but cannot be read.
    bool Load(NPackFile::CPackFile* packfile);
    uint32_t GetSurfaceCount() const { return m_sounds.Count(); }

protected:
    // The map's collision scene, or null.
    virtual ICollideScene* GetCollide();
    // The terrain's surface index at a point; false without a terrain.
    virtual bool GetTerrainSurface(const Vec2& position, uint16_t* index);
    // The terrain cell under a point; false off the terrain.
    virtual bool GetTerrainTile(const Vec2& position, uint32_t* x, uint32_t* y);

private:
    struct Item {
        uint64_t surfaceId;
        std::vector<uint32_t> bits;
        bool Has(uint32_t bit) const { return bit / 32 < bits.size() && (bits[bit / 32] >> (bit % 32) & 1); }
    };
    using Table = std::unordered_map<uint64_t, std::vector<Item>>;
    static bool LoadTable(const PackArray<MapSurfaceOverrideEntryData>& entries, Table* table);
    bool FindOverride(const MapCollideHit& hit, const Vec3& position, uint64_t* sound);
    bool SoundOf(uint32_t index, uint64_t* sound) const;

    CMap* m_map;
    RectF m_mapRect;
    TFArray<uint64_t> m_sounds;
    Table m_props;
    Table m_tiles;
};

// The surface key of the map at a position: the sound of the ground there,
// 0 when the map has no surface module or finds none.
uint64_t MapSurfaceQuery(const CMap* map, const Vec3& position);

}  // namespace NMap
