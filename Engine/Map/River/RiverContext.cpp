/*
 * Keeps the set of river reaches near the viewer up to date and answers ray and ground questions
 * about them. Loading fills m_broadPhaseReaches, a table indexed by broad phase id, and every
 * later lookup goes from an id through that table to a reach. Update moves the caching query's
 * rectangle with the viewer, rebuilds m_inView from it and then updates the reaches. A reach that
 * leaves the view but cannot be released at once moves to m_waiting and is updated there until it
 * is idle. Advance drives this each frame, and DestroyAll is the shared teardown for reload,
 * rejected data and destruction.
 */
#include "Engine/Map/River/RiverContext.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/River/RiverLayouts.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

uint32_t s_riverFrame = 0;

// Collects the ids a plain query reports.
class CIdCollector final : public IBroadphaseQueryNotify {
public:
    void OnBoxEnter(uint32_t id) override { ids.push_back(id); }
    void OnBoxLeave(uint32_t) override {}
    std::vector<uint32_t> ids;
};

}  // namespace

CRiverContext::CRiverContext(CMap* map) : m_map(map) {}

CRiverContext::~CRiverContext() {
    DestroyAll();
}

// Leaves the context as a new one would be for its rivers, lists and broad phase, so LoadRivers
// can run again on the same object. The reach lists hold plain pointers and are emptied before
// m_rivers goes. The table keeps one null entry because id 0 stands for no reach.
void CRiverContext::DestroyAll() {
    // No job may still write into a reach that goes.
    RiverJobsShutdown();
    for (RiReach* reach : m_broadPhaseReaches)
        if (reach)
            reach->Release(true);
    // The query was made by the broad phase, so it is released first.
    if (m_query)
        m_query->Release();
    m_query = nullptr;
    if (m_broadphase)
        m_broadphase->Release();
    m_broadphase = nullptr;
    m_inView.clear();
    m_waiting.clear();
    m_broadPhaseReaches.assign(1, nullptr);
    m_rivers.clear();
}

// Refuses to replace an existing broad phase, so callers run DestroyAll first. With no chunk, or
// one without broad phase data, it makes an empty broad phase, which lets Update and RayCast run
// normally and find nothing. If only the query fails, m_broadphase stays set until DestroyAll.
bool CRiverContext::CreateBroadphase(const MapRiversData* chunk) {
    if (m_broadphase)
        return false;
    if (chunk && chunk->broadphaseData.count && chunk->broadphaseData.data)
        m_broadphase = BroadphaseStaticCreateFromData(chunk->broadphaseData.count, chunk->broadphaseData.data);
    else
        m_broadphase = BroadphaseStaticCreate();
    if (!m_broadphase)
        return false;
    // The context itself is the listener, so this query's enter and leave reports arrive in
    // OnBoxEnter and OnBoxLeave.
    m_query = m_broadphase->CreateCachingQuery(this);
    return m_query != nullptr;
}

bool CRiverContext::LoadRivers(NPackFile::CPackFile* packfile) {
    // Chosen before any early return, so the limit is valid even for a map without a river chunk.
    m_viewDistance = (m_map && (m_map->GetParamsFlags() & RIVER_MAP_VIEW_FLAG)) ? RIVER_VIEW_DISTANCE_FAR
                                                                                : RIVER_VIEW_DISTANCE_NEAR;
    DestroyAll();
    MapRiversData* chunk = nullptr;
    if (packfile) {
        if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_RIVER))
            packfile->ApplyFilters(1, row, nullptr);
        chunk = static_cast<MapRiversData*>(packfile->LockChunk(MAP_CHUNK_RIVER, MAP_RIVER_CHUNK_VERSION, nullptr));
    }
    if (!chunk)
        return CreateBroadphase(nullptr);
    bool ok = true;
    // A reach table far beyond what the file's reaches could fill is not
    // allocated.
    if (chunk->nextBroadId > PACK_MAX_VARIABLE_ARRAY_COUNT) {
        LogPrintf(LOG_ERROR, "River: the river chunk asks for a reach table of %u entries", chunk->nextBroadId);
        ok = false;
    }
    if (ok && chunk->rivers.count && !chunk->rivers.data) {
        LogPrintf(LOG_ERROR, "River: the river chunk lists %u rivers without their records", chunk->rivers.count);
        ok = false;
    }
    if (ok) {
        // The table gets its full size before the rivers load, since each Load is handed its
        // address.
        m_broadPhaseReaches.assign(chunk->nextBroadId, nullptr);
        ok = CreateBroadphase(chunk);
    }
    for (uint32_t i = 0; ok && i < chunk->rivers.count; ++i) {
        MapRiverData data;
        // Copying the bytes out works whatever the alignment of the record inside the chunk.
        memcpy(&data, &chunk->rivers.data[i], sizeof(data));
        const uint64_t guid = data.guid;
        // Emplacing a second river under the same guid would keep the first one and could leave
        // the loaded pointer dangling, so a duplicate ends the load.
        if (m_rivers.count(guid)) {
            LogPrintf(LOG_ERROR, "River: river %llu appears twice in the river chunk",
                      static_cast<unsigned long long>(guid));
            ok = false;
            break;
        }
        auto river = std::make_unique<CRiver>(guid, this);
        CRiver* loaded = river.get();
        // The river is stored before it loads, so that after a failed Load the DestroyAll below
        // clears it together with the others.
        m_rivers.emplace(guid, std::move(river));
        ok = loaded->Load(data, &m_broadPhaseReaches);
    }
    // Reached on success and failure alike. A chunk can only come from a packfile, so packfile is
    // not null here.
    packfile->UnlockChunk(MAP_CHUNK_RIVER);
    if (!ok) {
        LogPrintf(LOG_ERROR, "River: the river chunk is rejected; the map has no rivers");
        DestroyAll();
        // An empty broad phase replaces the rejected one, so the context stays usable although the
        // result is false.
        CreateBroadphase(nullptr);
    }
    return ok;
}

void CRiverContext::OnBoxEnter(uint32_t id) {
    if (id >= m_broadPhaseReaches.size() || !m_broadPhaseReaches[id])
        return;
    m_broadPhaseReaches[id]->SetFlags(RIVER_REACH_IN_VIEW);
}

void CRiverContext::OnBoxLeave(uint32_t id) {
    if (id >= m_broadPhaseReaches.size() || !m_broadPhaseReaches[id])
        return;
    RiReach* reach = m_broadPhaseReaches[id];
    // Release(false) returns false when the reach cannot go yet. It then waits in m_waiting,
    // entered once however often it leaves, until Update finds it idle or back in view.
    if (!reach->Release(false) && std::find(m_waiting.begin(), m_waiting.end(), reach) == m_waiting.end())
        m_waiting.push_back(reach);
}

void CRiverContext::Advance(float frameTime, const Vec3& position, const MapParamsRecord* params, float viewDistance,
                            IWater* water) {
    // The water redraws its height texture for the reaches drawn with it.
    if (params && Update(frameTime, position, params->rect, viewDistance) && water)
        water->RequestHeightTexture();
}

bool CRiverContext::Update(float frameTime, const Vec3& viewer, const RectF& mapBounds, float viewDistance) {
    m_time += frameTime;
    m_mapBounds = mapBounds;
    viewDistance = std::min(viewDistance, m_viewDistance);
    // Far outside the map only the time and the bounds move on; no query is made and no reach is
    // updated. Written as a negated test, it also turns away a NaN position.
    if (!(mapBounds.x0 - RIVER_MAP_MARGIN <= viewer.x && viewer.x < mapBounds.x1 + RIVER_MAP_MARGIN &&
          mapBounds.y0 - RIVER_MAP_MARGIN <= viewer.y && viewer.y < mapBounds.y1 + RIVER_MAP_MARGIN))
        return false;
    const float dx = viewer.x - m_center.x, dy = viewer.y - m_center.y, dz = viewer.z - m_center.z;
    // Distance is measured from the centre of the last query, so small steps add up until they
    // pass 111 units. A move of 100 in x and 60 in z is about 117 units and counts, though the
    // rectangle itself ignores height. On the first call m_radius is 0, so any view distance above
    // 111 counts as a change.
    const bool changed = dx * dx + dy * dy + dz * dz > RIVER_QUERY_THRESHOLD * RIVER_QUERY_THRESHOLD ||
                         std::fabs(viewDistance - m_radius) > RIVER_QUERY_THRESHOLD;
    if (changed) {
        m_center = viewer;
        m_radius = viewDistance;
        m_rect = RectF{viewer.x - viewDistance, viewer.y - viewDistance, viewer.x + viewDistance,
                       viewer.y + viewDistance};
    }
    if ((changed || (m_flags & 0x10)) && m_query && m_rect.x0 < m_rect.x1 && m_rect.y0 < m_rect.y1) {
        m_query->SetRect(m_rect);
        m_inView.clear();
        uint32_t cursor = 0;
        // Id 0 ends the walk, which is why no reach can sit in slot 0 of the table.
        while (const uint32_t id = m_query->GetNext(&cursor)) {
            if (id < m_broadPhaseReaches.size() && m_broadPhaseReaches[id])
                m_inView.push_back(m_broadPhaseReaches[id]);
        }
        m_flags &= ~0x10u;
        std::sort(m_inView.begin(), m_inView.end());
        std::sort(m_waiting.begin(), m_waiting.end());
    }
    ++s_riverFrame;
    // Asked once per frame, so all reaches updated below see the same job state.
    const bool allJobsDone = RiverJobsFrame();
    bool refresh = false;
    for (RiReach* reach : m_inView) {
        if (changed && !(m_flags & 0x4))
            reach->UpdateLod(viewer);
        // The call stands left of the || so that each reach is updated even after an earlier one
        // has asked for a refresh.
        refresh = reach->Update(m_time, allJobsDone) || refresh;
    }
    // A waiting reach back in view is updated with the others; the rest
    // build to their end, where the reach lets its model go, and leave.
    std::erase_if(m_waiting, [](RiReach* reach) { return (reach->Flags() & RIVER_REACH_IN_VIEW) != 0; });
    // The result is ignored, as a reach out of view does not ask for a refresh.
    for (RiReach* reach : m_waiting)
        reach->Update(m_time, allJobsDone);
    std::erase_if(m_waiting, [](RiReach* reach) { return reach->Idle(); });
    return refresh;
}

float CRiverContext::RiverGroundHeight(float x, float y) const {
    if (m_ground)
        return m_ground(x, y);
    if (!m_map)
        return 0.0f;
    // Points outside the map take the height of its border, held one unit inside the upper edges:
    // with x from 0 to 1000, 1200 becomes 999. The inner max keeps the upper limit from falling
    // below the lower one, which std::clamp requires. The bounds are those of the last Update.
    const Vec2 point{std::clamp(x, m_mapBounds.x0, std::max(m_mapBounds.x0, m_mapBounds.x1 - 1.0f)),
                     std::clamp(y, m_mapBounds.y0, std::max(m_mapBounds.y0, m_mapBounds.y1 - 1.0f))};
    return m_map->GetTerrainHeight(point, 0);
}

CIGrScene* CRiverContext::RiverScene() const {
    return m_map ? m_map->GetScene() : nullptr;
}

CRiver* CRiverContext::FindRiver(uint64_t guid) const {
    auto it = m_rivers.find(guid);
    return it == m_rivers.end() ? nullptr : it->second.get();
}

bool CRiverContext::RayCast(const Vec3& origin, const Vec3& direction, const RectF& mapBounds, float* distance) {
    if (!m_broadphase)
        return false;
    // The window is cut to the map: an origin at x 1000 on a map from 0 to 20000 searches 0 to
    // 7144. An origin more than 6144 units outside leaves an empty rectangle and no hit.
    const RectF rect{std::max(origin.x - RIVER_RAY_WINDOW, mapBounds.x0), std::max(origin.y - RIVER_RAY_WINDOW, mapBounds.y0),
                     std::min(origin.x + RIVER_RAY_WINDOW, mapBounds.x1), std::min(origin.y + RIVER_RAY_WINDOW, mapBounds.y1)};
    if (!(rect.x0 < rect.x1 && rect.y0 < rect.y1))
        return false;
    CIdCollector collector;
    // A separate query with its own listener keeps the ray from disturbing m_query and the in-view
    // state of the reaches.
    IBroadphaseQuery* query = m_broadphase->CreateQuery(&collector);
    if (!query)
        return false;
    query->SetRect(rect);
    query->Release();
    bool hit = false;
    for (uint32_t id : collector.ids) {
        if (id >= m_broadPhaseReaches.size() || !m_broadPhaseReaches[id])
            continue;
        // All candidates are tested, even after a hit, and share one distance, because the ids
        // come in no order along the ray.
        hit = m_broadPhaseReaches[id]->RayTest(origin, direction, distance) || hit;
    }
    return hit;
}

namespace {

IMapModule* CreateRivers(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CRiverContext)(map);
    // The result is not passed on: a map with a rejected river chunk still gets its module, only
    // without rivers.
    module->LoadRivers(packfile);
    return module;
}

uint32_t RiverExport(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_RIVER))
        source->ApplyFilters(1, row, nullptr);
    void* chunk = source->LockChunk(MAP_CHUNK_RIVER, MAP_RIVER_CHUNK_VERSION, nullptr);
    // A source without rivers counts as success, since there is nothing to write. Zero is left for
    // a null pack or a failed write.
    if (!chunk)
        return 1;
    const uint32_t written = target->WriteChunk(MAP_CHUNK_RIVER, MAP_RIVER_CHUNK_VERSION, Layout::PackMapRiversV2, chunk);
    // The write reads from the locked chunk, so the lock is held until it is done.
    source->UnlockChunk(MAP_CHUNK_RIVER);
    return written ? 1 : 0;
}

}  // namespace

const MapModuleInfo* RiverModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_RIVER, u"River", 0x3, {MapModuleBit(14), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        CreateRivers,     MapModuleDestroyDefault, RiverExport,
    };
    return &s_info;
}

}  // namespace NMap
