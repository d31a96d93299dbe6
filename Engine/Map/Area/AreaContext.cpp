// The AREA module: areas from the "area" chunk and from the game, a box tree
// over them, and point queries.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Area/MapArea.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Polygon.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>

namespace NMap {

namespace {

class CAreaPolygon final : public CArea {
public:
    CAreaPolygon(AreaId id, const AreaData& data) : CArea(id, data.type, data.floor, data.flags), m_height(data.height) {
        m_points.AddArray(data.points.Ptr(), data.points.Count());
    }
    void GetData(AreaData* out) const override {
        CArea::GetData(out);
        out->points.SetCount(0);
        out->points.AddArray(m_points.Ptr(), m_points.Count());
        out->height = m_height;
    }
    bool Contains(const Vec3& point) const override {
        return PolygonContainsPoint(point, m_points.Ptr(), m_points.Count()) != 0;
    }

private:
    TFArray<Vec3> m_points;
    float m_height;
};

class CAreaVolume final : public CArea {
public:
    CAreaVolume(AreaId id, const AreaData& data)
        : CArea(id, data.type, data.floor, data.flags), m_interior(data.pointInterior), m_exterior(data.pointExterior) {
        m_min = {data.position.x - data.extents.x, data.position.y - data.extents.y, data.position.z - data.extents.z};
        m_max = {data.position.x + data.extents.x, data.position.y + data.extents.y, data.position.z + data.extents.z};
        m_portals.AddArray(data.portals.Ptr(), data.portals.Count());
    }
    void GetData(AreaData* out) const override {
        CArea::GetData(out);
        out->position = {(m_min.x + m_max.x) / 2, (m_min.y + m_max.y) / 2, (m_min.z + m_max.z) / 2};
        out->extents = {(m_max.x - m_min.x) / 2, (m_max.y - m_min.y) / 2, (m_max.z - m_min.z) / 2};
        out->pointInterior = m_interior;
        out->pointExterior = m_exterior;
        out->portals.SetCount(0);
        out->portals.AddArray(m_portals.Ptr(), m_portals.Count());
    }
    // Volumes are carried for the game; point queries never find them.
    bool Contains(const Vec3&) const override { return false; }

private:
    Vec3 m_min;
    Vec3 m_max;
    Vec3 m_interior;
    Vec3 m_exterior;
    TFArray<AreaPortal> m_portals;
};

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void CArea::GetData(AreaData* out) const {
    out->type = m_type;
    out->floor = m_floor;
    out->flags = m_flags;
}

CAreaContext::CAreaContext() {
    RTreeInit(&m_grid, {-AREA_GRID_EXTENT, -AREA_GRID_EXTENT, -AREA_GRID_EXTENT},
              {AREA_GRID_EXTENT, AREA_GRID_EXTENT, AREA_GRID_EXTENT});
    m_candidates.SetGrowStep(64);
}

CAreaContext::~CAreaContext() {
    for (auto& entry : m_areas)
        MemDelete(entry.second);
    m_areas.clear();
    RTreeDestroy(&m_grid);
}

CArea* CAreaContext::Find(AreaId id) const {
    const auto it = m_areas.find(id);
    return it == m_areas.end() ? nullptr : it->second;
}

AreaId CAreaContext::AddArea(const AreaData& data, AreaId id) {
    ASSERTMSG(id != AREA_ID_INVALID || !Find(id), "id != AREA_ID_INVALID || m_areas.Find(id) == NULL");
    CArea* area = nullptr;
    Vec3 min{}, max{};
    switch (data.type) {
    case AREA_TYPE_POLYGON: {
        area = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CAreaPolygon)(id, data);
        if (data.points.Count()) {
            min = max = data.points[0];
            for (const Vec3& p : data.points) {
                min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
                max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
            }
        }
        // Up is -z: the prism rises from the polygon by the height.
        min.z -= data.height;
        break;
    }
    case AREA_TYPE_VOLUME: {
        area = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CAreaVolume)(id, data);
        const Vec3 &c = data.position, &e = data.extents;
        min = {c.x - e.x, c.y - e.y, c.z - e.z};
        max = {c.x + e.x, c.y + e.y, c.z + e.z};
        break;
    }
    default:
        DEFAULT_FATAL(data.type);
    }
    RTreeEntry entry{};
    RTreeQuantize(&m_grid, min, max, &entry.box);
    entry.value = reinterpret_cast<uintptr_t>(area);
    area->m_gridItem = RTreeInsert(&m_grid, entry);
    // A second area under an id already used replaces the first in the
    // table; the first leaves with it.
    if (CArea* old = Find(id)) {
        RTreeRemove(&m_grid, old->m_gridItem);
        MemDelete(old);
    }
    m_areas[id] = area;
    return id;
}

void CAreaContext::RemoveArea(AreaId id) {
    CArea* area = Find(id);
    ASSERTMSG(area, "area != NULL");
    RTreeRemove(&m_grid, area->m_gridItem);
    m_areas.erase(id);
    MemDelete(area);
}

AreaId CAreaContext::FindAreaAt(const Vec3& position, uint32_t includeMask, uint32_t excludeMask) {
    if (!IsFinite(position)) {
        LogPrintf(LOG_ERROR, "Map areas: a query position is not finite "
                             "(position.x * 0 == 0 && position.y * 0 == 0 && position.z * 0 == 0)");
        return AREA_ID_INVALID;
    }
    m_grid.results.SetCount(0);
    const float h = AREA_QUERY_HALF_SIZE;
    RTreeBox box;
    RTreeQuantize(&m_grid, {position.x - h, position.y - h, position.z - h},
                  {position.x + h, position.y + h, position.z + h}, &box);
    RTreeQuery(&m_grid, box, nullptr, nullptr);
    m_candidates.SetCount(0);
    m_candidates.AddArray(m_grid.results.Ptr(), m_grid.results.Count());
    m_grid.results.SetCount(0);
    for (uintptr_t value : m_candidates) {
        const CArea* area = reinterpret_cast<const CArea*>(value);
        const uint32_t c = area->GetFlags();
        if ((c & includeMask) == c && (c & excludeMask) == 0 && area->Contains(position))
            return area->GetId();
    }
    return AREA_ID_INVALID;
}

void CAreaContext::EnumerateAreas(TFArray<AreaData>* out) const {
    for (const auto& entry : m_areas) {
        const uint32_t index = out->Count();
        out->SetCount(index + 1);
        entry.second->GetData(&(*out)[index]);
    }
}

void CAreaContext::GetArea(AreaId id, AreaData* out) const {
    const CArea* area = Find(id);
    ASSERTMSG(area, "area != NULL");
    area->GetData(out);
}

void CAreaContext::GetAreaIds(TFArray<AreaId>* out) const {
    for (const auto& entry : m_areas)
        out->Add(entry.first);
}

bool CAreaContext::LoadPack(uint32_t mapType, NPackFile::CPackFile* packfile) {
    (void)mapType;
    if (packfile->GetChunkVersion(MAP_CHUNK_AREA) < 0)
        return true;
    uint32_t bytes = 0;
    const auto* pack =
        static_cast<const MapAreasData*>(packfile->LockChunk(MAP_CHUNK_AREA, MAP_AREA_CHUNK_VERSION, &bytes));
    if (!pack) {
        LogPrintf(LOG_ERROR, "Map areas: the \"area\" chunk cannot be read at version %u", MAP_AREA_CHUNK_VERSION);
        return false;
    }
    if (bytes < sizeof(MapAreasData) || (pack->areas.count && !pack->areas.data)) {
        LogPrintf(LOG_ERROR, "Map areas: the \"area\" chunk is damaged (%u bytes)", bytes);
        packfile->UnlockChunk(MAP_CHUNK_AREA);
        return false;
    }
    // The tool records are not used here; a count that differs only means
    // the annotations do not match the areas.
    if (pack->areaTools.count != 0 && pack->areaTools.count != pack->areas.count)
        LogPrintf(LOG_ERROR, "Map areas: %u tool records for %u areas "
                             "(pack->areaCount == pack->areaToolCount || pack->areaToolCount == 0)",
                  pack->areaTools.count, pack->areas.count);
    for (uint32_t i = 0; i < pack->areas.count; ++i) {
        // Records are 82 bytes in the file and need not be aligned.
        MapAreaRecordData src;
        memcpy(&src, &pack->areas.data[i], sizeof(src));
        AreaId id;
        memcpy(&id, &src.token, sizeof(id));
        if (id == AREA_ID_INVALID && Find(id)) {
            LogPrintf(LOG_ERROR, "Map areas: area %u is a second area without an id; skipped "
                                 "(id != AREA_ID_INVALID || m_areas.Find(id) == NULL)", i);
            continue;
        }
        if (Find(id)) {
            LogPrintf(LOG_ERROR, "Map areas: area %u repeats the id %llu; skipped", i,
                      static_cast<unsigned long long>(id));
            continue;
        }
        AreaData data;
        data.type = src.type;
        data.floor = src.floor;
        data.flags = src.flags;
        switch (src.type) {
        case AREA_TYPE_POLYGON:
            if (src.points.count && !src.points.data) {
                LogPrintf(LOG_ERROR, "Map areas: area %u has %u points and no data; skipped", i, src.points.count);
                continue;
            }
            data.points.SetCount(src.points.count);
            if (src.points.count)
                memcpy(data.points.Ptr(), src.points.data, src.points.count * sizeof(Vec3));
            data.height = src.height;
            break;
        case AREA_TYPE_VOLUME:
            if (src.portals.count && !src.portals.data) {
                LogPrintf(LOG_ERROR, "Map areas: area %u has %u portals and no data; skipped", i, src.portals.count);
                continue;
            }
            data.portals.SetCount(src.portals.count);
            for (uint32_t p = 0; p < src.portals.count; ++p) {
                MapAreaPortalData portal;
                memcpy(&portal, &src.portals.data[p], sizeof(portal));
                data.portals[p] = {portal.position, portal.rotation, portal.extents};
            }
            data.position = src.position;
            data.extents = src.extents;
            data.pointInterior = src.pointInterior;
            data.pointExterior = src.pointExterior;
            break;
        default:
            LogPrintf(LOG_ERROR, "Map areas: area %u has the unknown type %u; skipped "
                                 "(No valid case for switch variable 'areaSrc.type')",
                      i, src.type);
            continue;
        }
        AddArea(data, id);
    }
    packfile->UnlockChunk(MAP_CHUNK_AREA);
    return true;
}

namespace {

IMapModule* CreateAreas(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CAreaContext)();
    if (packfile)
        module->LoadPack(map ? map->GetMapType() : 0, packfile);
    return module;
}

// Copies the chunk without its tool records.
uint32_t ExportAreas(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    if (source->GetChunkVersion(MAP_CHUNK_AREA) < 0)
        return 1;
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_AREA))
        source->ApplyFilters(1, row, nullptr);
    uint32_t bytes = 0;
    const auto* chunk =
        static_cast<const MapAreasData*>(source->LockChunk(MAP_CHUNK_AREA, MAP_AREA_CHUNK_VERSION, &bytes));
    if (!chunk || bytes < sizeof(MapAreasData)) {
        LogPrintf(LOG_ERROR, "Map areas: the \"area\" chunk cannot be read for copying");
        if (chunk)
            source->UnlockChunk(MAP_CHUNK_AREA);
        return 0;
    }
    MapAreasData copy;
    memcpy(&copy, chunk, sizeof(copy));
    copy.areaTools.count = 0;
    copy.areaTools.data = nullptr;
    const uint32_t written = target->WriteChunk(MAP_CHUNK_AREA, MAP_AREA_CHUNK_VERSION, Layout::PackMapAreasV4, &copy);
    source->UnlockChunk(MAP_CHUNK_AREA);
    return written ? 1 : 0;
}

}  // namespace

const MapModuleInfo* AreaModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_AREA,
        u"AREA",
        0x7,
        {MapModuleBit(14), MapModuleBit(14), MapModuleBit(14)},
        CreateAreas,
        MapModuleDestroyDefault,
        ExportAreas,
    };
    return &s_info;
}

}  // namespace NMap
