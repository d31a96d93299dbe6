// The map module "Light": owns the map's placed lights, reads them from the
// light chunk, and once per frame updates those near the focus point.

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Light/LightLayouts.h"
#include "Engine/Map/Light/MapLight.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace MapLightNs {

namespace {

// One clock for the whole process, not one per context: constructing a context sets it to 0 and
// each Update adds its dt.
float s_lightClock;

// SetBroadId takes 16 bits, so the largest id that can be given out is 65535.
constexpr uint32_t MAX_BROAD_IDS = 0x10000;

// The callers' order tests already fail on NaN, but a box from -infinity to infinity would pass
// them; this check stops it.
bool RectIsFinite(const RectF& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

}  // namespace

CIGrScene* LightContextScene(const CLightContext* context) {
    return context->GetScene();
}

float LightClockGet() {
    return s_lightClock;
}

CLightContext::CLightContext() {
    s_lightClock = 0;
    // Slot 0 stays null because id 0 means "no broad id" and also ends the query walk.
    m_items.push_back(nullptr);
}

CLightContext::~CLightContext() {
    // Lights go before the broad phase. This also empties the id slots, so an OnBoxLeave arriving
    // during the release finds no light to call.
    DestroyLights();
    ReleaseBroadphase();
    m_defaults.clear();
}

// m_order is the owning list; m_lights and m_items only point at the same objects. The slot table
// keeps its size here and is cut down by ReleaseBroadphase.
void CLightContext::DestroyLights() {
    for (CBaseLight* light : m_order)
        delete light;
    m_order.clear();
    m_lights.clear();
    std::fill(m_items.begin(), m_items.end(), nullptr);
}

void CLightContext::ReleaseBroadphase() {
    // The query was created by the broad phase, so it is released first.
    if (m_query)
        m_query->Release();
    m_query = nullptr;
    if (m_broadphase)
        m_broadphase->Release();
    m_broadphase = nullptr;
    m_items.assign(1, nullptr);
    m_freeIds.clear();
}

void CLightContext::SetupBroadphase(uint32_t bytes, const void* data, uint32_t maxBroadId) {
    ReleaseBroadphase();
    // Lights are moved by edits, which the static broad phase cannot do; the
    // dynamic one reads the same data.
    m_broadphase = bytes && data ? BroadphaseDynamicCreateFromData(bytes, data) : BroadphaseDynamicCreate();
    m_query = m_broadphase->CreateCachingQuery(this);
    // Valid ids are 1 to maxBroadId, hence one slot more. The cast comes before the addition so
    // that the largest 32-bit value does not wrap to 0 where size_t is wider.
    m_items.assign(static_cast<size_t>(maxBroadId) + 1, nullptr);
}

// Takes ownership only when it returns true. Both checks run before the first change, so a refused
// light leaves no entry in the three tables and the caller deletes it.
bool CLightContext::Store(CBaseLight* light) {
    const uint64_t guid = light->GetGuid();
    const uint32_t id = light->GetBroadId();
    if (m_lights.count(guid)) {
        LogPrintf(LOG_ERROR, "Map lights: a second light has guid %016llx; it is left out",
                  static_cast<unsigned long long>(guid));
        return false;
    }
    if (id == 0 || id >= m_items.size() || m_items[id]) {
        LogPrintf(LOG_ERROR,
                  "Map lights: light %016llx has broad id %u, which is 0, beyond the %u ids or taken (index < m_count); "
                  "it is left out",
                  static_cast<unsigned long long>(guid), id, static_cast<uint32_t>(m_items.size()));
        return false;
    }
    m_lights.emplace(guid, light);
    // GetNextLight and DestroyLight rely on this index being the light's position in m_order.
    light->m_orderIndex = m_order.size();
    m_order.push_back(light);
    m_items[id] = light;
    return true;
}

// False means that at least one light was left out, not that loading stopped; the remaining
// records are still read.
bool CLightContext::Import(const MapLightChunkData* data, uint32_t bytes) {
    if (bytes < sizeof(MapLightChunkData)) {
        LogPrintf(LOG_ERROR, "Map lights: the \"lght\" chunk is too short (%u bytes)", bytes);
        SetupBroadphase(0, nullptr, 0);
        return false;
    }
    // This has to come before the first Store, which checks ids against the slot table sized here.
    SetupBroadphase(data->broadphaseData.data ? data->broadphaseData.count : 0, data->broadphaseData.data,
                    data->maxBroadId);
    bool ok = true;
    // Takes over the light: Store keeps it or it is deleted here. Defaults are copied only after
    // Store succeeds, so a duplicate guid cannot overwrite the first light's defaults.
    auto file = [&](CBaseLight* light, bool loaded, const MapLightDefaults* defaults) {
        if (!loaded || !Store(light)) {
            delete light;
            ok = false;
            return;
        }
        if (defaults)
            m_defaults[light->GetGuid()] = *defaults;
    };
    for (uint32_t i = 0; data->pointLights.data && i < data->pointLights.count; ++i) {
        // The record may lie at an address that does not suit its type's alignment; memcpy into a
        // local works at any address.
        MapPointGroupData group;
        memcpy(&group, &data->pointLights.data[i], sizeof(group));
        CPointLight* light = new CPointLight(this, group.guid);
        MapLightDefaults defaults{};
        // Arguments are evaluated before the call, so Load has filled the defaults by the time the
        // lambda copies them.
        file(light, light->Load(group, &defaults), &defaults);
    }
    for (uint32_t i = 0; data->portalLights.data && i < data->portalLights.count; ++i) {
        MapPortalLightData record;
        memcpy(&record, &data->portalLights.data[i], sizeof(record));
        CPortalLight* light = new CPortalLight(this, record.guid);
        light->Load(record);
        // Portals pass no defaults, so RestoreDefaults finds no record for them.
        file(light, true, nullptr);
    }
    for (uint32_t i = 0; data->spotLights.data && i < data->spotLights.count; ++i) {
        MapSpotGroupData group;
        memcpy(&group, &data->spotLights.data[i], sizeof(group));
        CSpotLight* light = new CSpotLight(this, group.guid);
        MapLightDefaults defaults{};
        file(light, light->Load(group, &defaults), &defaults);
    }
    for (uint32_t i = 0; data->volumeLights.data && i < data->volumeLights.count; ++i) {
        MapVolumeLightData record;
        memcpy(&record, &data->volumeLights.data[i], sizeof(record));
        CVolumeLight* light = new CVolumeLight(this, record.guid);
        MapLightDefaults defaults{};
        file(light, light->Load(record, &defaults), &defaults);
    }
    return ok;
}

bool CLightContext::Load(NPackFile::CPackFile* packfile) {
    DestroyLights();
    // A missing pack or chunk is a valid map without lights and returns true; a chunk that is
    // there but cannot be locked returns false.
    if (!packfile || packfile->GetChunkVersion(MAP_CHUNK_LIGHT) < 0) {
        SetupBroadphase(0, nullptr, 0);
        return true;
    }
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_LIGHT))
        packfile->ApplyFilters(1, row, nullptr);
    uint32_t bytes = 0;
    auto* data =
        static_cast<const MapLightChunkData*>(packfile->LockChunk(MAP_CHUNK_LIGHT, MAP_LIGHT_CHUNK_VERSION, &bytes));
    if (!data) {
        LogPrintf(LOG_ERROR, "Map lights: the map has no readable \"lght\" chunk of version %u",
                  MAP_LIGHT_CHUNK_VERSION);
        SetupBroadphase(0, nullptr, 0);
        return false;
    }
    const bool ok = Import(data, bytes);
    packfile->UnlockChunk(MAP_CHUNK_LIGHT);
    return ok;
}

void CLightContext::Update(const Vec3& focus, float dt, float time) {
    // The clock advances before the early returns, so time also runs without a query or with an
    // unusable focus point.
    s_lightClock += dt;
    if (!m_query)
        return;
    const RectF rect{focus.x - MAP_LIGHT_QUERY_HALF_SIDE, focus.y - MAP_LIGHT_QUERY_HALF_SIDE,
                     focus.x + MAP_LIGHT_QUERY_HALF_SIDE, focus.y + MAP_LIGHT_QUERY_HALF_SIDE};
    // Far from the origin the half side is lost to float rounding: at x = 1e30 both edges are
    // equal and the frame ends here.
    if (!RectIsFinite(rect) || !(rect.x0 < rect.x1) || !(rect.y0 < rect.y1))
        return;
    m_query->SetRect(rect);
    // An id without a light (stale data) is passed over; only the end of the
    // walk (id 0) stops it.
    uint32_t cursor = 0;
    for (uint32_t id = m_query->GetNext(&cursor); id; id = m_query->GetNext(&cursor)) {
        if (id < m_items.size() && m_items[id])
            m_items[id]->Update(focus, dt, time);
    }
}

// prev must still be alive, since its index is read. Removals reorder the list: with lights A, B,
// C and the walk at B, destroying A moves C to index 0 and the walk ends without C.
CBaseLight* CLightContext::GetNextLight(CBaseLight* prev) const {
    const size_t next = prev ? prev->m_orderIndex + 1 : 0;
    return next < m_order.size() ? m_order[next] : nullptr;
}

CBaseLight* CLightContext::FindLight(uint64_t guid) const {
    auto it = m_lights.find(guid);
    return it == m_lights.end() ? nullptr : it->second;
}

void CLightContext::RestoreDefaults() {
    for (const auto& [guid, record] : m_defaults) {
        if (CBaseLight* light = FindLight(guid))
            light->RestoreDefaults(record);
    }
}

void CLightContext::SetScene(CIGrScene* scene) {
    m_scene = scene;
    // Only lights present now are told; CreateLight makes no such call for later ones.
    for (CBaseLight* light : m_order)
        light->SetScene(scene);
}

// Returns null for a guid in use or an unknown type. The new light belongs to the context but has
// no broad id until Reregister gives it one.
CBaseLight* CLightContext::CreateLight(uint32_t type, uint64_t guid) {
    if (FindLight(guid))
        return nullptr;
    if (!m_broadphase)
        SetupBroadphase(0, nullptr, 0);
    CBaseLight* light = nullptr;
    switch (type) {
    case MAP_LIGHT_POINT:
        light = new CPointLight(this, guid);
        break;
    case MAP_LIGHT_SPOT:
        light = new CSpotLight(this, guid);
        break;
    case MAP_LIGHT_VOLUME:
        light = new CVolumeLight(this, guid);
        break;
    case MAP_LIGHT_PORTAL:
        light = new CPortalLight(this, guid);
        break;
    default:
        return nullptr;
    }
    m_lights.emplace(guid, light);
    light->m_orderIndex = m_order.size();
    m_order.push_back(light);
    return light;
}

void CLightContext::DestroyLight(CBaseLight* light) {
    // The pointer itself is compared, so a light of another context with the same guid is left
    // alone.
    if (!light || FindLight(light->GetGuid()) != light)
        return;
    m_lights.erase(light->GetGuid());
    // The last light takes the removed one's place.
    CBaseLight* last = m_order.back();
    // With a, b, c and a removed, the list becomes c, b. If the light is itself the last, these
    // lines assign it to itself and the pop removes it.
    m_order[light->m_orderIndex] = last;
    last->m_orderIndex = light->m_orderIndex;
    m_order.pop_back();
    const uint16_t id = light->GetBroadId();
    if (id && id < m_items.size() && m_items[id] == light) {
        if (m_broadphase->IsValid(id)) {
            IBroadphaseBatch* batch = m_broadphase->CreateBatch();
            batch->RemoveBox(id);
            batch->Commit();
        }
        m_items[id] = nullptr;
        // The id is offered again only after its box is gone and its slot is empty.
        m_freeIds.push_back(id);
    }
    delete light;
}

// A light with a box has it moved; one without gets an id if needed and a new box. The early
// returns leave an earlier box where it was.
void CLightContext::Reregister(CBaseLight* light) {
    if (!m_broadphase)
        SetupBroadphase(0, nullptr, 0);
    RectF rect = light->GetBounds2D();
    if (!RectIsFinite(rect)) {
        LogPrintf(LOG_ERROR, "Map lights: light %016llx has no finite bounds; it is not placed",
                  static_cast<unsigned long long>(light->GetGuid()));
        return;
    }
    // A point at (5, 5) becomes the box 4 to 6 on both axes.
    if (!(rect.x0 < rect.x1) || !(rect.y0 < rect.y1))
        rect = RectF{rect.x0 - 1, rect.y0 - 1, rect.x1 + 1, rect.y1 + 1};
    // Widening does not help a box reversed by 2 or more, nor one at 1e9, where adding 1 is lost
    // in a float.
    if (!(rect.x0 < rect.x1) || !(rect.y0 < rect.y1)) {
        LogPrintf(LOG_ERROR, "Map lights: light %016llx has empty bounds; it is not placed",
                  static_cast<unsigned long long>(light->GetGuid()));
        return;
    }
    uint32_t id = light->GetBroadId();
    if (id && id < m_items.size() && m_items[id] == light && m_broadphase->IsValid(id)) {
        m_broadphase->UpdateBox(id, rect);
        return;
    }
    if (!id || id >= m_items.size() || m_items[id] != light) {
        // Released ids are reused newest first; otherwise the table grows by one slot and the old
        // size is the new id.
        if (!m_freeIds.empty()) {
            id = m_freeIds.back();
            m_freeIds.pop_back();
        } else if (m_items.size() < MAX_BROAD_IDS) {
            id = static_cast<uint32_t>(m_items.size());
            m_items.push_back(nullptr);
        } else {
            LogPrintf(LOG_ERROR, "Map lights: every broad id is taken; light %016llx is not placed",
                      static_cast<unsigned long long>(light->GetGuid()));
            return;
        }
        m_items[id] = light;
        light->SetBroadId(static_cast<uint16_t>(id));
    }
    IBroadphaseBatch* batch = m_broadphase->CreateBatch();
    batch->AddBox(id, rect);
    batch->Commit();
}

void CLightContext::OnBoxEnter(uint32_t id) {
    // The chunk's broad phase can name ids whose lights Import refused, so this is logged and
    // passed over.
    if (id >= m_items.size() || !m_items[id]) {
        LogPrintf(LOG_ERROR, "Map lights: the broad phase names id %u, which holds no light (index < m_count)", id);
        return;
    }
    m_items[id]->Activate();
}

void CLightContext::OnBoxLeave(uint32_t id) {
    if (id >= m_items.size() || !m_items[id])
        return;
    m_items[id]->Deactivate();
}

}  // namespace MapLightNs

namespace {

IMapModule* CreateLights(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* context = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, MapLightNs::CLightContext)();
    // The result is not needed: after a failed load the context still holds the lights that were
    // accepted.
    context->Load(packfile);
    // The scene is set after Load so that it reaches the loaded lights.
    if (packfile && map)
        context->SetScene(map->GetScene());
    return context;
}

// The light chunk goes to the target unchanged.
uint32_t ExportLights(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    // Having no light chunk to copy counts as success.
    if (source->GetChunkVersion(MAP_CHUNK_LIGHT) < 0)
        return 1;
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_LIGHT))
        source->ApplyFilters(1, row, nullptr);
    void* chunk = source->LockChunk(MAP_CHUNK_LIGHT, MAP_LIGHT_CHUNK_VERSION, nullptr);
    if (!chunk) {
        LogPrintf(LOG_ERROR, "Map lights: the \"lght\" chunk cannot be read for copying");
        return 0;
    }
    const uint32_t written =
        target->WriteChunk(MAP_CHUNK_LIGHT, MAP_LIGHT_CHUNK_VERSION, Layout::PackMapLightsV14, chunk);
    // WriteChunk reads from the locked memory, so the unlock has to follow it.
    source->UnlockChunk(MAP_CHUNK_LIGHT);
    return written ? 1 : 0;
}

}  // namespace

const MapModuleInfo* LightModuleInfo() {
    // Built on the first call; later calls return the same address.
    static const MapModuleInfo s_info = {
        MAP_MODULE_LIGHT,
        u"Light",
        0x3,
        {
            MapModuleBit(7) | MapModuleBit(14) | MapModuleBit(22),
            MapModuleBit(7) | MapModuleBit(14) | MapModuleBit(22),
            MAP_MODULE_DEPS_NONE,
        },
        CreateLights,
        MapModuleDestroyDefault,
        ExportLights,
    };
    return &s_info;
}

}  // namespace NMap
