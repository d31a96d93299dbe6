#pragma once
// Areas: named regions of a map found by position. An area is a prism over a
// polygon or a box volume; each has a 64-bit id and a category mask, and
// sits in a coarse box tree so that a point query looks at a few candidates.
// Areas come from the "area" chunk and from the game at run time.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"
#include "Services/Packfile/PackFilter.h"
#include "Services/RTree/RTree.h"

#include <unordered_map>

namespace NPackFile {
class CPackFile;
}

namespace NMap {

using AreaId = uint64_t;
constexpr AreaId AREA_ID_INVALID = ~0ull;

enum EAreaType : uint32_t {
    AREA_TYPE_POLYGON = 0,
    AREA_TYPE_VOLUME = 1,
};

// The grid's extent on every axis, and the half-size of a point query box.
constexpr float AREA_GRID_EXTENT = 60000.0f;
constexpr float AREA_QUERY_HALF_SIZE = 10.0f;

struct AreaPortal {
    Vec3 position;
    Vec3 rotation;
    Vec3 extents;
};

// What the game hands in and gets back.
struct AreaData {
    uint32_t type = AREA_TYPE_POLYGON;
    int32_t floor = 0;
    TFArray<Vec3> points;
    float height = 0;
    Vec3 position{};
    Vec3 extents{};
    Vec3 pointInterior{};
    Vec3 pointExterior{};
    TFArray<AreaPortal> portals;
    uint32_t flags = 0;
};

// In-memory records of the "area" chunk, version 4.
struct __attribute__((packed)) MapAreaPortalData {
    Vec3 position;
    Vec3 extents;
    Vec3 rotation;
};
static_assert(sizeof(MapAreaPortalData) == 36);
struct __attribute__((packed)) MapAreaRecordData {
    uint64_t token;
    uint8_t type;
    int8_t floor;
    uint32_t flags;
    PackArray<Vec3> points;
    float height;
    PackArray<MapAreaPortalData> portals;
    Vec3 position;
    Vec3 extents;
    Vec3 pointInterior;
    Vec3 pointExterior;
};
struct __attribute__((packed)) MapAreaToolData {
    const wchar* annotation;
    float renderOffset;
};
struct __attribute__((packed)) MapAreasData {
    PackArray<MapAreaRecordData> areas;
    PackArray<MapAreaToolData> areaTools;
};
constexpr uint32_t MAP_AREA_CHUNK_VERSION = 4;

class CAreaContext;

class CArea {
public:
    CArea(AreaId id, uint32_t type, int32_t floor, uint32_t flags) : m_id(id), m_type(type), m_floor(floor), m_flags(flags) {}
    virtual ~CArea() = default;
    virtual void GetData(AreaData* out) const;
    virtual bool Contains(const Vec3& point) const = 0;

    AreaId GetId() const { return m_id; }
    uint32_t GetFlags() const { return m_flags; }

private:
    friend class CAreaContext;
    AreaId m_id;
    RTreeItem* m_gridItem = nullptr;
    uint32_t m_type;
    int32_t m_floor;
    uint32_t m_flags;
};

class CAreaContext final : public IAreaContext {
public:
    CAreaContext();
    ~CAreaContext() override;
    CAreaContext(const CAreaContext&) = delete;
    CAreaContext& operator=(const CAreaContext&) = delete;

    // Adds the area under id and returns id. Only one area may use
    // AREA_ID_INVALID; the type must be known.
    AreaId AddArea(const AreaData& data, AreaId id);
    // The area must exist.
    void RemoveArea(AreaId id);
    // The first polygon area containing the point whose flags c pass
    // (c & include) == c and (c & exclude) == 0; AREA_ID_INVALID for none
    // (and, with an Error line, for a position that is not finite).
    AreaId FindAreaAt(const Vec3& position, uint32_t includeMask, uint32_t excludeMask);
    void EnumerateAreas(TFArray<AreaData>* out) const;
    // The area must exist.
    void GetArea(AreaId id, AreaData* out) const;
    void GetAreaIds(TFArray<AreaId>* out) const;
    bool HasArea(AreaId id) const { return m_areas.count(id) != 0; }
    uint32_t GetAreaCount() const { return static_cast<uint32_t>(m_areas.size()); }
    // Reads the "area" chunk. Records the module cannot take (unknown type,
    // a second AREA_ID_INVALID) are logged and skipped; false when the
    // chunk is there but cannot be read.
    bool LoadPack(uint32_t mapType, NPackFile::CPackFile* packfile);

private:
    CArea* Find(AreaId id) const;
    std::unordered_map<AreaId, CArea*> m_areas;
    RTree m_grid;
    TFArray<uintptr_t> m_candidates;
};

}  // namespace NMap
