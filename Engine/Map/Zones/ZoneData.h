#pragma once
// The run-time records of the zones of a map: definitions (what to scatter:
// layers of models with their placement ranges), zones (where: a rectangle of
// terrain vertices with one placement code per vertex, raw or run-length
// encoded) and pages of painted cells. Built from the "zon2" chunk; data that
// does not fit is refused with a log line.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Map/Format/MapObjectLayouts.h"

namespace NMap {

constexpr uint32_t MAX_LAYERS_PER_ZONE = 15;
constexpr uint32_t ZONE_LAYER_FLAGS_MASK = 0x1FFu;
constexpr float ZONE_VERTEX_DIMS = 48.0f;
constexpr uint32_t ZONE_PAGE_CELLS = 32;

// Placement codes: bit 0 fill, bits 1-3 the model, bits 4-7 the layer + 1.
inline bool ZoneCodeIsFill(uint8_t code) { return (code & 1) != 0; }
inline uint32_t ZoneCodeModel(uint8_t code) { return (code >> 1) & 7; }
inline uint32_t ZoneCodeLayer(uint8_t code) { return code >> 4; }  // 0: empty

// The run-time model flags from the stored ones (other bits are dropped).
uint32_t ZoneModelFlagsFromStored(uint32_t stored);

struct ZoneModel {
    const wchar* fileName;  // pooled
    uint32_t flags;
    float probability;
    Vec3 hslOffset;
    uint8_t zOffsets[2];
};

struct ZoneLayer {
    const wchar* materialName = nullptr;
    uint32_t type = 2;
    uint8_t height = 6, width = 6, radiusGround = 2, sortGroup = 1, tiling = 1;
    Vec2 scaleRange{1, 1};
    float probability = 1.0f;
    Vec2 fadeRange{3000, 7500};
    Vec2 rotRange[3] = {{0, 90}, {0, 90}, {0, 360}};
    Vec2 hslRanges[4] = {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    float instanceScaleJitter = 500.0f;
    uint8_t noise = 0;
    uint32_t layerFlags = 0x8F;
    TFArray<ZoneModel> models;
    float totalProbability = 0.0f;
    bool hasSubModel = false;
    ZoneModel subModel{};
};

struct ZonePage {
    uint32_t chunkCoord[2];
    uint32_t defToken;
    uint8_t seed;
    uint8_t codes[ZONE_PAGE_CELLS * ZONE_PAGE_CELLS];
};

struct ZoneDef {
    uint32_t token = 0;
    TFArray<ZoneLayer*> layers;
    TDictionary<uint64_t, ZonePage*>* pages = nullptr;  // null without a page table
    ~ZoneDef();
};

// The stored page record.
struct __attribute__((packed)) MapZonePageDataRaw {
    PackArray<uint8_t> flags;
    uint32_t chunkCoord[2];
    uint8_t seed;
    PackArray<uint32_t> paintFlags;
};

struct __attribute__((packed)) ZoneRowIndex {
    uint16_t pairIndex;
    uint8_t offset;
};

class CZone {
public:
    // False (logged) when the record does not describe a usable zone.
    bool Load(const MapZoneData& record, const RectF& mapRect);

    uint32_t GetDefToken() const { return m_defToken; }
    const uint32_t* GetVertRect() const { return m_vertRect; }
    const RectF& GetWorldRect() const { return m_worldRect; }
    uint16_t GetBroadId() const { return m_broadId; }
    uint8_t GetSeed() const { return m_seed; }
    uint32_t GetFlags() const { return m_flags; }
    // The collision record of an index, or null.
    const Vec3* GetCollide(uint32_t index) const { return index < m_collide.Count() ? &m_collide[index] : nullptr; }
    // The first collision index of map chunk (cx, cy), or false when the
    // zone has none for it.
    bool GetCollideOffset(uint32_t cx, uint32_t cy, uint32_t* index) const;
    // Writes the codes of row y from startX to endX (relative to the
    // rectangle's x0) into out; false (logged) when the request lies outside
    // the zone or the stored codes end early (the rest is zero then).
    bool DecodeRow(uint32_t y, uint32_t startX, uint32_t endX, uint8_t* out) const;

private:
    uint32_t m_vertRect[4] = {};
    RectF m_worldRect{};
    uint32_t m_chunkRect[4] = {};
    uint32_t m_defToken = 1;
    TFArray<uint8_t> m_codes;
    TFArray<ZoneRowIndex> m_rowIndex;
    TFArray<Vec3> m_collide;
    TFArray<uint16_t> m_collideOffsets;
    uint16_t m_broadId = 0;
    uint8_t m_seed = 0;
    uint32_t m_flags = 0;
};

// The definitions of a map, with the generic definition under token 0.
class CZoneDefTable {
public:
    CZoneDefTable();
    ~CZoneDefTable();
    // False (logged) when the definition is refused; the table is unchanged.
    bool Load(const MapZoneDefData& record);
    // The definition of a token, or the generic one.
    const ZoneDef* Find(uint32_t token) const;
    uint32_t GetMaxLayerCount() const { return m_maxLayers; }
    // Calls fn(def) for every definition, the generic one included.
    template <typename FN>
    void ForEach(FN fn) const {
        for (auto it = m_defs.begin(); it != m_defs.end(); ++it)
            fn(*it.Value());
    }

private:
    TDictionary<uint32_t, ZoneDef*> m_defs{16};
    uint32_t m_maxLayers = 0;
};

}  // namespace NMap
