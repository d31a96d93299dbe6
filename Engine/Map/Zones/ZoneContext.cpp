/*
 * Holds the zones of one map and feeds those near the viewer to a window of model chunks.
 * CreateZones locks the map file's chunk, and Load turns its records into entries reachable by id,
 * by broad-phase id and through a spatial partition. Advance asks the broad phase for the ids
 * around the viewer, maps them to zones and moves the window over them. Load has to succeed before
 * the first Advance, because it creates the query. CollectPlacements works from the zones
 * themselves and ignores the current view.
 */
#include "Engine/Map/Zones/ZoneContext.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/Zones/ZoneExport.h"
#include "Engine/Map/TerrainClient/TerrainClient.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace NMap {

namespace {

// LockChunk is asked for this version. A null answer fails the module, whereas an absent chunk
// gives a map without zones.
constexpr uint32_t ZONE_VERSION = 20;
// 16 times 96 gives 1536 units, so the limit of 255 in Load comes to 391680 units a side.
constexpr uint32_t PARTITION_CHUNK = 16;
constexpr float PARTITION_CELL = 96.0f;

}  // namespace

CZoneContext::CZoneContext(CMap* map, uint32_t createFlag) : m_createFlag(createFlag), m_map(map) {
    m_viewZones.SetGrowStep(64);
    m_ids.SetGrowStep(64);
    m_byBroadId.SetGrowStep(64);
    m_partition.Init(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY);
    // The partition is handed ZoneEntry pointers, so it is told where its link sits inside them.
    // Measuring a real object keeps the offset right when ZoneEntry changes.
    const ZoneEntry probe;
    m_partition.m_itemOffset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(&probe.part) -
                                                     reinterpret_cast<const uint8_t*>(&probe));
}

// m_zones owns the entries; m_viewZones and m_byBroadId only borrow pointers to them.
CZoneContext::~CZoneContext() {
    m_viewZones.Free();
    m_ids.Free();
    for (ZoneEntry* entry : m_zones) {
        // The partition's link is a member of the entry, so the entry has to leave the partition
        // before its memory goes.
        m_partition.RemoveItem(entry);
        MemDelete(entry);
    }
    m_zones.Free();
    m_window.ClearAll();
    // Both pointers are still null when Load never ran or refused its input early. The query goes
    // before the broad phase that made it.
    if (m_query)
        m_query->Release();
    if (m_broadphase)
        m_broadphase->Release();
}

// The rectangle and size checks come before any member is changed. A refused definition fails the
// whole load halfway, and the destructor then cleans up; a refused zone is merely skipped.
bool CZoneContext::Load(const MapZoneChunkData* data, uint32_t bytes, const RectF& mapRect, uint32_t mapType) {
    // Written as a negation so that a NaN edge, for which every comparison is false, is refused
    // too. An empty rectangle passes.
    if (!(mapRect.x0 <= mapRect.x1 && mapRect.y0 <= mapRect.y1)) {
        LogPrintf(LOG_ERROR, "Map: the zones were given an invalid map rectangle (%g, %g, %g, %g)", mapRect.x0,
                  mapRect.y0, mapRect.x1, mapRect.y1);
        return false;
    }
    // The partition holds at most 255 cells of 1536 units a side.
    const float limit = 255.0f * PARTITION_CHUNK * PARTITION_CELL;
    // An infinite edge can pass the order check above, but its side is then infinite or NaN and
    // fails here.
    if (!(mapRect.x1 - mapRect.x0 < limit && mapRect.y1 - mapRect.y0 < limit)) {
        LogPrintf(LOG_ERROR, "Map: the map rectangle (%g, %g, %g, %g) is too large for the zones", mapRect.x0,
                  mapRect.y0, mapRect.x1, mapRect.y1);
        return false;
    }
    if (data && bytes < sizeof(MapZoneChunkData)) {
        LogPrintf(LOG_ERROR, "Map: the \"zon2\" chunk is too short (%u bytes)", bytes);
        return false;
    }
    m_mapRect = mapRect;
    m_nextId = 1;
    // OR-ed in, so that bit 0, which DisableModels and EnableModels switch, keeps its value.
    if (mapType == 1)
        m_manager.SetFlags(m_manager.GetFlags() | 2);
    m_window.Setup(mapRect);
    m_partition.Create(mapRect, PARTITION_CHUNK, PARTITION_CELL);

    // Without stored data an empty broad phase is made, so m_query exists and UpdateView needs no
    // null check.
    const uint32_t bpBytes = data ? data->broadPhase.broadphaseData.count : 0;
    m_broadphase = bpBytes ? BroadphaseStaticCreateFromData(bpBytes, data->broadPhase.broadphaseData.data)
                           : BroadphaseStaticCreate();
    m_query = m_broadphase->CreateCachingQuery(nullptr);
    if (!data)
        return true;
    // Usable ids run from 1 to maxBroadId - 1. Null marks a free slot, which the duplicate check
    // below and UpdateView both read.
    m_byBroadId.SetCount(data->maxBroadId);
    std::fill(m_byBroadId.begin(), m_byBroadId.end(), nullptr);

    for (uint32_t i = 0; i < data->zoneDefArray.count; ++i) {
        // Copying the record into a local means nothing depends on how records are aligned in the
        // chunk.
        MapZoneDefData def;
        memcpy(&def, &data->zoneDefArray.data[i], sizeof(def));
        if (!m_defs.Load(def))
            return false;
    }
    for (uint32_t i = 0; i < data->zoneArray.count; ++i) {
        MapZoneData record;
        memcpy(&record, &data->zoneArray.data[i], sizeof(record));
        auto* entry = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, ZoneEntry)();
        if (!entry->zone.Load(record, mapRect)) {
            MemDelete(entry);
            continue;
        }
        // Numbered only after the zone has loaded, so ids stay contiguous and m_zones[id - 1]
        // holds. If the second of three records is refused, the third becomes zone 2.
        entry->id = m_nextId++;
        m_zones.Add(entry);
        const uint16_t broadId = entry->zone.GetBroadId();
        // The range test guards the index after it. The first zone keeps a contested id; a later
        // one is logged but stays in m_zones, so FindZone and CollectPlacements still reach it. Id
        // 0 is never stored.
        if (broadId >= m_byBroadId.Count() || m_byBroadId[broadId])
            LogPrintf(LOG_ERROR, "Map: zone %u has the broad-phase id %u, out of range or taken; it is never in view",
                      entry->id, broadId);
        else if (broadId)
            m_byBroadId[broadId] = entry;
        m_partition.SetItemRect(entry, entry->zone.GetWorldRect());
    }
    return true;
}

//============================================================================
// Per frame
//============================================================================

float CZoneContext::Height(void* context, float x, float y) {
    // The pointer is the m_map that World passed along. Without a map the ground is flat at height
    // 0.
    auto* map = static_cast<CMap*>(context);
    return map ? map->GetTerrainHeightClamped(Vec2{x, y}, 0.0f) : 0.0f;
}

// The normal stays straight up when there is no map or no terrain module.
Vec3 CZoneContext::Normal(void* context, float x, float y) {
    auto* map = static_cast<CMap*>(context);
    Vec3 n{0, 0, 1};
    if (auto* terrain = map ? map->Module<ITerrainClientTool>(MAP_MODULE_TERRAIN_CLIENT) : nullptr)
        terrain->GetSmoothNormal(TrnCircle{x, y, ZONE_VERTEX_DIMS}, &n);
    return n;
}

ZonePlacementWorld CZoneContext::World() {
    return ZonePlacementWorld{m_mapRect, Height, Normal, m_map};
}

// The flags are stored first because UpdateView hands them to the chunks it builds. The view moves
// before the models update, so new chunks take part in the same frame.
void CZoneContext::Advance(float frameTime, const Vec3& position, const Vec3&, float viewDistance, uint32_t flags) {
    m_loadFlags = flags;
    UpdateView(position, viewDistance);
    m_window.ForEachModel([&](IChunkModel* model) { model->Update(frameTime); });
    // Distances are recomputed only after the viewer has moved; m_haveViewer makes the first frame
    // count even at the origin.
    if (!m_haveViewer || position.x != m_lastViewer.x || position.y != m_lastViewer.y ||
        position.z != m_lastViewer.z) {
        m_haveViewer = true;
        m_lastViewer = position;
        m_window.UpdateDistances(position);
    }
}

// Grows the view square outwards to whole chunks. A viewer at x 19200 with a reach of 15360 sees
// 3840 to 34560, which grows to 3072 to 35328: chunks 2 to 22, 21 in all.
void CZoneContext::UpdateView(const Vec3& viewer, float viewDistance) {
    const float r = std::min(m_maxViewDistance, viewDistance);
    const RectF rect{viewer.x - r, viewer.y - r, viewer.x + r, viewer.y + r};
    // Compares the square before it is snapped, so a step inside a chunk still runs the query and
    // calls Move with an unchanged rectangle. New load flags alone do not get past this check.
    if (m_haveView && rect.x0 == m_lastRect.x0 && rect.y0 == m_lastRect.y0 && rect.x1 == m_lastRect.x1 &&
        rect.y1 == m_lastRect.y1)
        return;
    m_haveView = true;
    m_lastRect = rect;
    const RectF grown{std::floor(rect.x0 / ZONE_CHUNK_SIZE) * ZONE_CHUNK_SIZE,
                      std::floor(rect.y0 / ZONE_CHUNK_SIZE) * ZONE_CHUNK_SIZE,
                      std::ceil(rect.x1 / ZONE_CHUNK_SIZE) * ZONE_CHUNK_SIZE,
                      std::ceil(rect.y1 / ZONE_CHUNK_SIZE) * ZONE_CHUNK_SIZE};
    m_viewZones.SetCount(0);
    m_ids.SetCount(0);
    // An empty or NaN rectangle fails this test and leaves the id list empty. Move still runs, so
    // the window can drop what it held.
    if (grown.x0 < grown.x1 && grown.y0 < grown.y1) {
        m_query->SetRect(grown);
        m_query->CopyIds(&m_ids);
    }
    // The broad phase may return ids that no zone registered or that lie past the table; both are
    // passed over.
    for (uint32_t id : m_ids)
        if (id < m_byBroadId.Count() && m_byBroadId[id])
            m_viewZones.Add(&m_byBroadId[id]->zone);
    const ZonePlacementWorld world = World();
    IWater* water = m_map ? m_map->Module<IWater>(MAP_MODULE_WATER) : nullptr;
    IMorphRegion* morph = m_map ? m_map->Module<IMorphRegion>(MAP_MODULE_MORPH_REGION) : nullptr;
    // Points at the local world as well as at members, so it is valid only during the Move call.
    const ZoneBuildSource source{&m_defs,    &m_viewZones, m_detail, &world, &m_manager,
                                 m_map ? m_map->GetScene() : nullptr, m_loadFlags, water,
                                 morph ? morph->GetHalfSize() : 0.0f};
    m_window.Move(grown, source);
}

//============================================================================
// Operations
//============================================================================

void CZoneContext::ReloadModels() {
    // Preference values 0 and 1 give flags 2, a value of 2 or more gives 3.
    const uint32_t flags = MapGetPref(1) > 1 ? 3 : 2;
    m_window.ForEachModel([&](IChunkModel* model) { model->SetRenderFlags(flags); });
}

void CZoneContext::SetLodColouring(bool on) {
    m_window.SetFlag(ZONE_WINDOW_LOD_COLOURING, on);
    m_window.ForEachModel([&](IChunkModel* model) { model->SetLodColouring(on); });
}

// Live models are told directly; the window flag lets chunks built later start in the same state.
void CZoneContext::ShowModels(bool show) {
    m_window.SetFlag(ZONE_WINDOW_SHOWN, show);
    m_window.ForEachModel([&](IChunkModel* model) { model->ShowModels(show, true); });
}

void CZoneContext::SetDebugView(bool on) {
    m_window.SetFlag(ZONE_WINDOW_DEBUG_A, on);
    m_window.ForEachModel([&](IChunkModel* model) { model->SetDebugMode(on ? 2 : 0); });
}

void CZoneContext::SetLayerTint(bool on) {
    m_window.SetFlag(ZONE_WINDOW_LAYER_TINT, on);
    m_window.ForEachModel([&](IChunkModel* model) { model->SetLayerTint(on); });
}

// Steps from off to A (mode 2), then B (mode 3), then off (mode 0). The window flags are the only
// record of the current step.
void CZoneContext::CycleDebugView() {
    uint32_t mode = 0;
    if (m_window.GetFlags() & ZONE_WINDOW_DEBUG_A) {
        m_window.SetFlag(ZONE_WINDOW_DEBUG_A, false);
        m_window.SetFlag(ZONE_WINDOW_DEBUG_B, true);
        mode = 3;
    } else if (m_window.GetFlags() & ZONE_WINDOW_DEBUG_B) {
        m_window.SetFlag(ZONE_WINDOW_DEBUG_B, false);
    } else {
        m_window.SetFlag(ZONE_WINDOW_DEBUG_A, true);
        mode = 2;
    }
    m_window.ForEachModel([&](IChunkModel* model) { model->SetDebugMode(mode); });
}

const ZoneEntry* CZoneContext::GetNextZone(const ZoneEntry* zone) const {
    // An id is its index plus one, so the id of one zone is the index of the next.
    const uint32_t next = zone ? zone->id : 0;  // ids count from 1
    return next < m_zones.Count() ? m_zones[next] : nullptr;
}

const ZoneEntry* CZoneContext::FindZone(uint32_t id) const {
    // Testing id first keeps id - 1 from wrapping at 0.
    return id && id <= m_zones.Count() ? m_zones[id - 1] : nullptr;
}

// Scatters the touched chunks afresh for each zone and appends to out without clearing it. A
// chunk's placements come whole, even where they lie outside the rectangle.
void CZoneContext::CollectPlacements(TFArray<ZonePlacementRecord>* out, const RectF& rectIn, uint32_t flags) {
    RectF rect = rectIn;
    if (rect.x0 == 0 && rect.y0 == 0 && rect.x1 == 0 && rect.y1 == 0)
        rect = m_mapRect;
    auto vertDown = [](float v) { return static_cast<int64_t>(std::floor(v / ZONE_VERTEX_DIMS)); };
    auto vertUp = [](float v) { return static_cast<int64_t>(std::ceil(v / ZONE_VERTEX_DIMS)); };
    // Rounds a vertex count up to chunks: 32 gives 1, 33 gives 2. Negative counts give 0, so a
    // rectangle left of the map ends up with an empty range.
    auto chunkUp = [](int64_t v) { return v <= 0 ? int64_t{0} : (v + 31) / 32; };
    const int64_t want[4] = {
        std::max<int64_t>(vertDown(rect.x0 - m_mapRect.x0), 0) / 32,
        std::max<int64_t>(vertDown(rect.y0 - m_mapRect.y0), 0) / 32,
        chunkUp(vertUp(rect.x1 - m_mapRect.x0)),
        chunkUp(vertUp(rect.y1 - m_mapRect.y0)),
    };
    const ZonePlacementWorld world = World();
    for (const ZoneEntry* entry : m_zones) {
        const CZone& zone = entry->zone;
        if ((flags & 1) && (zone.GetFlags() & 1))
            continue;
        const uint32_t* vr = zone.GetVertRect();
        // Intersects the zone's chunks with the wanted ones as half-open ranges. Vertices 62 up to
        // but excluding 65 give chunks 1 and 2.
        const int64_t x0 = std::max<int64_t>(vr[0] / 32, want[0]), y0 = std::max<int64_t>(vr[1] / 32, want[1]);
        const int64_t x1 = std::min<int64_t>(chunkUp(vr[2]), want[2]), y1 = std::min<int64_t>(chunkUp(vr[3]), want[3]);
        TFArray<ZoneLayerList> lists;
        for (int64_t cy = y0; cy < y1; ++cy)
            for (int64_t cx = x0; cx < x1; ++cx)
                ZonePlaceChunk(zone, m_defs, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), m_detail, world,
                               &lists);
        for (const ZoneLayerList& list : lists) {
            // With flags 1 a list needs bit 1 set and bit 0 clear; flags 3 drops the second
            // condition. Flag bit 1 alone filters nothing.
            if ((flags & 1) && !(list.listFlags & 2))
                continue;
            if (!(flags & 2) && (flags & 1) && (list.listFlags & 1))
                continue;
            out->AddArray(list.placements.Ptr(), list.placements.Count());
        }
    }
}

// The shared d is the limit for each later model, so a hit at 50 followed by one at 20 leaves the
// nearer. Only the final hit gains a reference, which the caller has to release.
IZoneModel* CZoneContext::PickModel(const Vec3& start, const Vec3& end, float* distance) {
    float d = distance ? *distance : std::numeric_limits<float>::infinity();
    IZoneModel* hit = nullptr;
    m_window.ForEachModel([&](IChunkModel* model) {
        IZoneModel* found = nullptr;
        if (model->RayTest(start, end, &d, &found) && found)
            hit = found;
    });
    if (hit)
        hit->AddRef();
    if (distance)
        *distance = d;
    return hit;
}

//============================================================================
// The module
//============================================================================

namespace {

// The map's own rectangle wins over the one in params. When Load fails, the context is deleted and
// null is returned.
IMapModule* CreateZones(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile) {
    const uint32_t createFlags = params ? params->flags : 0;
    auto* context = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZoneContext)(map, createFlags & ZONE_CREATE_FLAG);
    const MapParamsRecord* mapParams = map ? map->GetParams() : nullptr;
    const RectF mapRect = mapParams ? mapParams->rect : params ? params->rect : RectF{};
    const uint32_t mapType = map ? map->GetMapType() : 0;
    bool ok;
    if (!packfile || packfile->GetChunkVersion(MAP_CHUNK_ZONE) < 0) {
        // As with props, a map file without the chunk is a map without zones.
        if (packfile)
            LogPrintf(LOG_DEBUG, "Map: the map file has no \"zon2\" chunk; it has no zones");
        ok = context->Load(nullptr, 0, mapRect, mapType);
    } else {
        uint32_t bytes = 0;
        const auto* data =
            static_cast<const MapZoneChunkData*>(packfile->LockChunk(MAP_CHUNK_ZONE, ZONE_VERSION, &bytes));
        if (!data) {
            LogPrintf(LOG_ERROR, "Map: the \"zon2\" chunk cannot be read at version %u", ZONE_VERSION);
            MemDelete(context);
            return nullptr;
        }
        ok = context->Load(data, bytes, mapRect, mapType);
        // Unlocked whether or not Load succeeded, before ok is examined.
        packfile->UnlockChunk(MAP_CHUNK_ZONE);
    }
    if (!ok) {
        MemDelete(context);
        return nullptr;
    }
    if (createFlags & ZONE_CREATE_NO_MODELS)
        context->DisableModels();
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
        ZoneModuleExport,
    };
    return &s_info;
}

}  // namespace NMap
