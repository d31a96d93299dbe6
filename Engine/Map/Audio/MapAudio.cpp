/*
 * Keeps the map's sound regions in a box tree and, on each Update, decides which of them run near
 * the focus point and how loud the surface and underwater sound pairs are. Regions live in heap
 * entries owned through m_regions, while the tree, the two active sets and the fading list hold
 * bare pointers to the same entries, so an entry must leave them all before it is deleted. Update
 * clears m_weights, lets the regions run, then resolves the overrides gathered through
 * AddOverride. The module table at the end supplies creation and an export that drops the tool
 * records.
 */
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Map/Audio/MapAudioLayouts.h"
#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Area/MapArea.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace NMap::MapAudio {

namespace {

// Whether the map's area module finds an area at the point.
bool FocusInMapArea(CMap* map, const Vec3& point) {
    auto* areas = map ? dynamic_cast<CAreaContext*>(map->Module<IAreaContext>(MAP_MODULE_AREA)) : nullptr;
    // The mask is 0xFFFFFFFD, all bits except 0x2: an area flagged 0x1 can be found, one flagged
    // 0x2 or 0x3 is passed over.
    return areas && areas->FindAreaAt(point, static_cast<uint32_t>(-3), 0) != AREA_ID_INVALID;
}

float DayFactorOf(CMap* map) {
    if (!map)
        return 1;
    auto* env = map->Module<IEnvContext>(MAP_MODULE_ENVIRONMENT);
    return env ? env->GetCurrentValue() : 1;
}

template <typename T>
void EraseValue(std::vector<T>* list, const T& value) {
    list->erase(std::remove(list->begin(), list->end(), value), list->end());
}

}  // namespace

CMapAudioManager::CMapAudioManager(CMap* map) : m_map(map) {
    RTreeInit(&m_grid, Vec3{-MAP_AUDIO_GRID_HALF, -MAP_AUDIO_GRID_HALF, -MAP_AUDIO_GRID_HALF},
              Vec3{MAP_AUDIO_GRID_HALF, MAP_AUDIO_GRID_HALF, MAP_AUDIO_GRID_HALF});
    if (Audio::IContext* context = AudioContext()) {
        const float parked[3] = {-1e10f, -1e10f, -1e10f};
        const float forward[3] = {0, 0, 1};
        const float up[3] = {0, 0, -1};
        context->SetListener(parked, forward, up);
    }
}

CMapAudioManager::~CMapAudioManager() {
    // Clear empties the tree and deletes the regions while the rest of the manager still exists,
    // so the tree itself is destroyed last.
    Clear();
    m_surface.Reset();
    m_underwater.Reset();
    RTreeDestroy(&m_grid);
}

int32_t CMapAudioManager::CellOf(float v) {
    const float c = std::trunc(v / MAP_AUDIO_CELL + 0.5f);
    // Both tests are negated so that NaN fails the first and lands on -2000000000. The limits keep
    // the cast within int32_t, as converting a larger float is undefined. An ordinary value of 1.6
    // cells gives trunc(2.1), cell 2.
    if (!(c > -2.0e9f))
        return -2000000000;
    if (!(c < 2.0e9f))
        return 2000000000;
    return static_cast<int32_t>(c);
}

CMapAudioManager::Entry* CMapAudioManager::FindEntry(uint64_t guid) const {
    auto it = m_regions.find(guid);
    return it == m_regions.end() ? nullptr : it->second;
}

CMapAudioRegion* CMapAudioManager::FindRegion(uint64_t guid) const {
    const Entry* entry = FindEntry(guid);
    return entry ? entry->region : nullptr;
}

std::string CMapAudioManager::Describe(uint64_t guid) const {
    char text[64];
    snprintf(text, sizeof(text), "%s (%llu)", "Map Audio Region: ", static_cast<unsigned long long>(guid));
    return text;
}

void CMapAudioManager::AddOverride(const MapAudioOverride& entry) {
    // Written as a negation so that NaN is refused along with zero and negative weights.
    if (!(entry.weight > 0)) {
        LogPrintf(LOG_ERROR, "Map audio: an override of weight %f is passed over (weight.weight > 0)", entry.weight);
        return;
    }
    // Update empties this list before the regions run and again after resolving it, so an override
    // counts for one frame and only when added in between.
    m_weights.push_back(entry);
}

// Returns the guid, or 0 when the guid is taken or Create gives no region. Both failures come
// before anything is stored, so the regions and the tree stay as they were.
uint64_t CMapAudioManager::AddRegion(const MapAudioRegionRecord& record, uint64_t guid) {
    m_cellValid = false;
    if (FindEntry(guid)) {
        LogPrintf(LOG_ERROR, "%s: the guid is taken; the region is left out", Describe(guid).c_str());
        return 0;
    }
    MapAudioShape shape;
    shape.type = record.regionType;
    shape.position = record.position;
    shape.orientation = record.orientation;
    shape.radius = record.radius;
    shape.height = record.height;
    if (record.points && record.pointCount)
        shape.points.assign(record.points, record.points + record.pointCount);
    CMapAudioRegion* region = CMapAudioRegion::Create(guid, shape, record.fadeBand, this);
    if (!region)
        return 0;
    region->SetFlags(record.flags);
    if (region->IsOverride()) {
        region->SetSounds(record.filenameAmbientDay, record.filenameAmbientNight, record.filenameInterior);
        region->SetOverride(record.overrideMode, record.exteriorVolume, record.priority);
    } else {
        region->SetSounds(record.filenameSourceDay, record.filenameSourceNight, nullptr);
    }
    region->SetEnabled(!(record.flags & MAP_AUDIO_FLAG_DISABLED));
    auto* entry = new Entry;
    entry->region = region;
    Vec3 mins, maxs;
    region->GetBounds(&mins, &maxs);
    RTreeEntry item{};
    RTreeQuantize(&m_grid, mins, maxs, &item.box);
    // The tree stores the entry's address as an integer and Query turns it back, so the entry
    // needs a fixed address and must be taken out of the tree before it is freed.
    item.value = reinterpret_cast<uintptr_t>(entry);
    entry->item = RTreeInsert(&m_grid, item);
    m_regions.emplace(guid, entry);
    m_order.push_back(guid);
    // Update queries the tree again only when the cell rectangle changes or is invalid. Without
    // this, a region added near a focus that stays in the same cells would not be picked up.
    m_cellValid = false;
    return guid;
}

void CMapAudioManager::GetRegionGuids(std::vector<uint64_t>* out) const {
    out->insert(out->end(), m_order.begin(), m_order.end());
}

bool CMapAudioManager::GetRegion(uint64_t guid, MapAudioRegionRecord* out) const {
    const Entry* entry = FindEntry(guid);
    if (!entry)
        return false;
    const CMapAudioRegion* region = entry->region;
    const MapAudioShape& shape = region->GetShape();
    *out = MapAudioRegionRecord{};
    out->regionType = shape.type;
    out->flags = region->GetFlags();
    switch (shape.type) {
    case MAP_AUDIO_POINT_SOURCE:
        out->orientation = shape.orientation;
        out->position = shape.position;
        break;
    case MAP_AUDIO_POLYGON_SOURCE:
    case MAP_AUDIO_POLYGON_OVERRIDE:
        // The record borrows the region's own array, so out->points is good only while the region
        // exists.
        out->points = shape.points.data();
        out->pointCount = static_cast<uint32_t>(shape.points.size());
        out->height = shape.height;
        break;
    case MAP_AUDIO_CYLINDER_SOURCE:
    case MAP_AUDIO_CYLINDER_OVERRIDE:
        out->position = shape.position;
        out->height = shape.height;
        out->radius = shape.radius;
        break;
    default:
        out->position = shape.position;
        out->radius = shape.radius;
        break;
    }
    if (region->IsOverride()) {
        out->filenameAmbientDay = region->Pair().Day().GetName();
        out->filenameAmbientNight = region->Pair().Night().GetName();
        out->filenameInterior = region->Interior().GetName();
        out->exteriorVolume = region->GetExteriorVolume();
        out->priority = region->GetPriority();
        out->overrideMode = region->GetOverrideMode();
        out->fadeBand = region->GetFadeBand();
    } else {
        out->filenameSourceDay = region->Pair().Day().GetName();
        out->filenameSourceNight = region->Pair().Night().GetName();
    }
    return true;
}

// Takes the entry out of everything that points at it except m_regions and m_order, which Destroy
// handles. Clearing item keeps a second call from removing it from the tree twice.
void CMapAudioManager::Forget(Entry* entry) {
    EraseValue(&m_fading, entry);
    EraseValue(&m_active[0], entry);
    EraseValue(&m_active[1], entry);
    if (entry->item)
        RTreeRemove(&m_grid, entry->item);
    entry->item = nullptr;
}

void CMapAudioManager::Destroy(uint64_t guid) {
    Entry* entry = FindEntry(guid);
    if (!entry)
        return;
    Forget(entry);
    m_regions.erase(guid);
    EraseValue(&m_order, guid);
    delete entry->region;
    delete entry;
}

void CMapAudioManager::RemoveRegion(uint64_t guid) {
    if (!FindEntry(guid))
        return;
    Destroy(guid);
    m_cellValid = false;
}

// Appends the entries whose boxes meet a square around the focus, not a circle: with radius 10, a
// region at offset (9, 9) is found though it lies about 12.7 away. Height is a fixed band around z
// 0, so focus.z plays no part.
void CMapAudioManager::Query(const Vec3& focus, float radius, std::vector<Entry*>* out) {
    RTreeBox box;
    RTreeQuantize(&m_grid, Vec3{focus.x - radius, focus.y - radius, -MAP_AUDIO_QUERY_HALF_HEIGHT},
                  Vec3{focus.x + radius, focus.y + radius, MAP_AUDIO_QUERY_HALF_HEIGHT}, &box);
    m_grid.results.SetCount(0);
    RTreeQuery(&m_grid, box, nullptr, nullptr);
    for (uintptr_t value : m_grid.results)
        out->push_back(reinterpret_cast<Entry*>(value));
    m_grid.results.SetCount(0);
}

void CMapAudioManager::RemoveRegionsInRect(const RectF& rect) {
    std::vector<Entry*> found;
    RTreeBox box;
    // The hits are copied into found before anything is destroyed, because Destroy removes items
    // from the very tree that was queried.
    RTreeQuantize(&m_grid, Vec3{rect.x0, rect.y0, -MAP_AUDIO_QUERY_HALF_HEIGHT},
                  Vec3{rect.x1, rect.y1, MAP_AUDIO_QUERY_HALF_HEIGHT}, &box);
    m_grid.results.SetCount(0);
    RTreeQuery(&m_grid, box, nullptr, nullptr);
    for (uintptr_t value : m_grid.results)
        found.push_back(reinterpret_cast<Entry*>(value));
    m_grid.results.SetCount(0);
    // The active sets let go too: a destroyed region must not be updated.
    for (Entry* entry : found)
        Destroy(entry->region->GetGuid());
    // Saved states are dropped for all regions, not just those in the rectangle, so ReapplyStates
    // then has nothing to restore.
    m_savedStates.clear();
    m_cellValid = false;
}

void CMapAudioManager::Clear() {
    // The lists and the tree are emptied whole before the entries are deleted, so Forget is not
    // needed. m_cues and m_savedStates stay, and still apply to a region added again under the
    // same guid.
    m_active[0].clear();
    m_active[1].clear();
    m_fading.clear();
    RTreeClear(&m_grid);
    for (auto& [guid, entry] : m_regions) {
        delete entry->region;
        delete entry;
    }
    m_regions.clear();
    m_order.clear();
    m_cellValid = false;
}

void CMapAudioManager::SetRegionEnabled(uint64_t guid, bool enabled) {
    CMapAudioRegion* region = FindRegion(guid);
    if (!region) {
        if (m_debugLog)
            LogPrintf(LOG_DEBUG, "Cue Audio Region: Region %u not found", static_cast<uint32_t>(guid),
                      static_cast<uint32_t>(guid >> 32));
        return;
    }
    region->SetEnabled(enabled);
    if (m_debugLog)
        LogPrintf(LOG_DEBUG, "Cue Audio Region: %s: region is %s", Describe(guid).c_str(),
                  enabled ? "ENABLED" : "DISABLED");
}

void CMapAudioManager::CueRegion(uint64_t guid, uint64_t cueId, float delay) {
    // The guid is not looked up until Update, so a cue may be queued before its region is added.
    m_cues.push_back(Cue{guid, cueId, delay});
}

void CMapAudioManager::ReapplyStates() {
    for (const auto& [guid, enabled] : m_savedStates) {
        if (CMapAudioRegion* region = FindRegion(guid))
            region->SetEnabled(enabled);
    }
}

void CMapAudioManager::Update(float dt, const Vec3& listenerPos, const Vec3& listenerDir, const Vec3& listenerUp,
                              float radius, const Vec3& focus) {
    if (Audio::IContext* context = AudioContext()) {
        context->SetListener(&listenerPos.x, &listenerDir.x, &listenerUp.x);
        context->SetPlayerPosition(&focus.x);
    }
    const CellRect rect{CellOf(focus.x - radius), CellOf(focus.y - radius), CellOf(focus.x + radius),
                        CellOf(focus.y + radius)};
    if (!m_cellValid || !(rect == m_cellRect)) {
        m_cellRect = rect;
        m_cellValid = true;
        ++m_queries;
        std::vector<Entry*>& previous = m_active[m_activeIndex];
        m_activeIndex ^= 1;
        std::vector<Entry*>& current = m_active[m_activeIndex];
        current.clear();
        Query(focus, radius, &current);
        // Counting the new set up before counting the old one down keeps an entry that is in both
        // above zero: 1, 2, 1. A newcomer goes from 0 to 1 and, if still fading, comes off that
        // list so that it is not updated twice in a frame.
        for (Entry* entry : current) {
            if (entry->queryCount++ == 0 && entry->fading) {
                entry->fading = false;
                EraseValue(&m_fading, entry);
            }
        }
        for (Entry* entry : previous) {
            // A region that has left the query but can still be heard moves to m_fading, where it
            // goes on being updated until it is silent.
            if (--entry->queryCount == 0 && entry->region->IsAudible() && !entry->fading) {
                entry->fading = true;
                m_fading.push_back(entry);
            }
        }
        previous.clear();
    }
    m_weights.clear();
    const float dayFactor = m_daySource ? m_daySource(m_map) : DayFactorOf(m_map);
    const bool underwater = focus.z > 0;
    for (Entry* entry : m_active[m_activeIndex])
        entry->region->Update(underwater, dt, focus, dayFactor);
    // Removal moves the last entry into slot i and leaves i as it is, so the moved entry is looked
    // at next. With [A, B, C] and A silent, the list becomes [C, B] and C is tested.
    for (size_t i = 0; i < m_fading.size();) {
        Entry* entry = m_fading[i];
        if (entry->region->IsAudible()) {
            entry->region->Update(underwater, dt, focus, dayFactor);
            ++i;
        } else {
            entry->fading = false;
            m_fading[i] = m_fading.back();
            m_fading.pop_back();
        }
    }
    CDayNightPair& active = underwater ? m_underwater : m_surface;
    CDayNightPair& other = underwater ? m_surface : m_underwater;
    other.SetVolume(0);
    // A map with GetNoArea set counts as outside any area and skips the query. With no map the
    // m_areaQuery hook is still asked; without a hook the answer is false.
    const bool inArea = !(m_map && m_map->GetNoArea()) &&
                        (m_areaQuery ? m_areaQuery(m_map, focus) : FocusInMapArea(m_map, focus));
    active.SetVolume(MapAudioResolveOverrides(m_weights, inArea));
    m_weights.clear();
    m_surface.Advance(dt, dayFactor);
    m_underwater.Advance(dt, dayFactor);

    std::vector<Cue> cues;
    // Swapping first means that a cue queued while these are handled waits for the next Update
    // instead of growing the vector under the loop.
    cues.swap(m_cues);
    for (const Cue& cue : cues) {
        CMapAudioRegion* region = FindRegion(cue.guid);
        if (!region) {
            if (m_debugLog)
                LogPrintf(LOG_DEBUG, "Cue Audio Region: Region %u not found", static_cast<uint32_t>(cue.guid),
                          static_cast<uint32_t>(cue.guid >> 32));
            continue;
        }
        region->Cue(cue.cueId, cue.delay);
        if (m_debugLog) {
            wchar token[17] = {};
            TokenToStringW(cue.cueId, token, 17);
            char narrow[17] = {};
            for (uint32_t i = 0; i < 16 && token[i]; ++i)
                narrow[i] = token[i] < 0x80 ? static_cast<char>(token[i]) : '?';
            LogPrintf(LOG_DEBUG, "Cue Audio Region: %s: cueId = %s, delay = %f", Describe(cue.guid).c_str(), narrow,
                      cue.delay);
        }
    }
}

}  // namespace NMap::MapAudio

namespace NMap {

namespace {

// Neither the parameters nor the pack file is read, so a new manager has no regions until
// AddRegion is called.
IMapModule* CreateMapAudio(CMap* map, const MapCreateParams*, NPackFile::CPackFile*) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, MapAudio::CMapAudioManager)(map);
}

// The audio chunk goes to the target without the tools' annotations.
uint32_t MapAudioStrip(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    // A negative version means there is no audio chunk to copy, which counts as success.
    if (source->GetChunkVersion(MAP_CHUNK_AUDIO) < 0)
        return 1;
    // The filters work on the source itself and must run before the lock, which asks for the
    // current version.
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_AUDIO))
        source->ApplyFilters(1, row, nullptr);
    uint32_t bytes = 0;
    const void* chunk = source->LockChunk(MAP_CHUNK_AUDIO, MAP_AUDIO_CHUNK_VERSION, &bytes);
    if (!chunk || bytes < sizeof(MapAudioChunkData)) {
        LogPrintf(LOG_ERROR, "Map audio: the \"audi\" chunk cannot be read for copying");
        if (chunk)
            source->UnlockChunk(MAP_CHUNK_AUDIO);
        return 0;
    }
    MapAudioChunkData root;
    // Copying the root copies array pointers, not their contents. They still lead into the locked
    // chunk, so the unlock has to wait until WriteChunk is done.
    memcpy(&root, chunk, sizeof(root));
    root.audioRegionTools = {0, nullptr};
    const uint32_t written = target->WriteChunk(MAP_CHUNK_AUDIO, MAP_AUDIO_CHUNK_VERSION, Layout::MapAudio, &root);
    source->UnlockChunk(MAP_CHUNK_AUDIO);
    return written ? 1 : 0;
}

}  // namespace

const MapModuleInfo* AudioModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_AUDIO,
        u"Audio",
        0x3,
        {MapModuleBit(7), MapModuleBit(7), MAP_MODULE_DEPS_NONE},
        CreateMapAudio,
        MapModuleDestroyDefault,
        MapAudioStrip,
    };
    return &s_info;
}

}  // namespace NMap
