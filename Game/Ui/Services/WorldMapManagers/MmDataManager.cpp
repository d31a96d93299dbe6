/*
 * Turns the current continent's map layout into flat records for the world map renderer and keeps
 * a bit array of the player's revealed sectors. Lookups and reveal updates first run KeepCurrent,
 * which rebuilds the records when the layout's continent changes and joins the sector module once
 * there is one. The records live in a temp heap reset only in the destructor, so pointers handed
 * out earlier, and those in the map cache, stay valid across continents. Reports from the sector
 * module change the bits first and reach the listeners afterwards.
 */
#include "Game/Ui/Services/WorldMapManagers/MmDataManager.h"

#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Mission/MissionContext.h"

#include <algorithm>
#include <cstring>

using namespace Content;

namespace Ui {
namespace WorldMapManagers {

namespace {

constexpr uint32_t DATA_HEAP_ARENA = 2;

// An empty name and a missing one both become null, so a record has a single form for "no image".
// Otherwise the content's own string is returned, not a copy.
const wchar* FileOf(const NameKey& key) {
    return key.str && key.str[0] ? key.str : nullptr;
}

// A map whose name leads to no map definition gets id 0.
uint32_t MapIdOf(const CMapLayoutMap& map) {
    const auto* def = ContentDefCast<CMapDef>(map.GetName());
    return def ? def->GetDataId() : 0;
}

uint32_t SectorIdOf(const CMapLayoutSector& sector) {
    const auto* def = ContentDefCast<CSectorDef>(sector.GetName());
    return def ? def->GetDataId() : 0;
}

DataLayerImage Layer(const NameKey& image, uint32_t w, uint32_t h, const NameKey& second, uint32_t sw, uint32_t sh) {
    return {FileOf(image), w, h, FileOf(second), sw, sh};
}

}  // namespace

// Nothing is read from the layout here: LayoutContinent, CurrentMapId and Sectors are virtual, and
// a derived override would not be reached from this constructor.
CWorldMapDataManager::CWorldMapDataManager() {
    TempHeapInit(&m_heap, DATA_HEAP_ARENA, WORLD_MAP_DATA_MEM_CATEGORY);
}

CWorldMapDataManager::~CWorldMapDataManager() {
    // Uses the stored pointer, since a call to the virtual Sectors here would no longer reach a
    // derived override.
    if (m_sectorContext)
        m_sectorContext->RemoveNotify(this);
    // The cached pointers lead into the heap, so they go before its memory does.
    m_mapCache.clear();
    TempHeapReset(&m_heap);
    m_listeners.Destroy();
}

const CMapLayoutContinent* CWorldMapDataManager::LayoutContinent() {
    return MapLayoutGetCurrentContinent();
}

uint32_t CWorldMapDataManager::CurrentMapId() {
    const auto* map = ContentDefCast<CMapDef>(MissionGetMapDef());
    return map ? map->GetDataId() : 0;
}

SectorClient::IContext* CWorldMapDataManager::Sectors() {
    return SectorClientContext();
}

// The zero fill matters: the build methods increment floorCount, mapCount and sectorCount without
// setting them first. No constructor runs on the memory, so T has to be a plain record.
template <typename T>
T* CWorldMapDataManager::Allocate(uint32_t count) {
    if (count == 0)
        return nullptr;
    return static_cast<T*>(TempHeapAllocZero(&m_heap, static_cast<uint32_t>(sizeof(T) * count)));
}

// The continent is compared by address, so an unchanged one costs a single comparison. It is
// stored before the build, which keeps a null continent from being handled again at each call.
void CWorldMapDataManager::KeepCurrent() {
    const CMapLayoutContinent* continent = LayoutContinent();
    if (continent != m_continent) {
        m_continent = continent;
        BuildContinent();
    }
    // Tried at each call until a context exists, and again after OnSectorContextDestroyed has
    // cleared the pointer.
    if (!m_sectorContext) {
        m_sectorContext = Sectors();
        if (m_sectorContext)
            m_sectorContext->AddNotify(this);
    }
}

void CWorldMapDataManager::BuildContinent() {
    // The old records are only let go of, not freed, because m_mapCache and m_currentMap may still
    // point into them. The largest sector id starts over and is raised again by BuildMap.
    m_dataContinent = nullptr;
    m_maxSectorId = 0;
    if (!m_continent)
        return;
    DataContinent* continent = Allocate<DataContinent>(1);
    continent->floors = Allocate<DataFloor>(m_continent->GetFloorCount());
    for (uint32_t i = 0; i < m_continent->GetFloorCount(); ++i) {
        const CMapLayoutContinentFloor* def = m_continent->GetFloor(i);
        // A rejected floor leaves floorCount as it was, so the next one is built into the same
        // slot and the kept floors stay contiguous. With floors 1 and 2 rejected, floor 3 sits at
        // index 0.
        if (def && BuildFloor(*def, &continent->floors[continent->floorCount]))
            ++continent->floorCount;
    }
    m_dataContinent = continent;
}

// Both rejections come before any counter is raised, because the caller reuses the slot for the
// next floor.
bool CWorldMapDataManager::BuildFloor(const CMapLayoutContinentFloor& def, DataFloor* floor) {
    floor->floorId = def.GetFloor();
    const int32_t* dims = def.GetDimsTexture();
    // Checked while still signed: a width of -1 would turn into a huge unsigned one.
    if (dims[0] <= 0 || dims[1] <= 0) {
        LogPrintf(LOG_ERROR, "WorldMap: floor %d has an image of %d x %d; left out", floor->floorId, dims[0], dims[1]);
        return false;
    }
    const uint32_t w = static_cast<uint32_t>(dims[0]), h = static_cast<uint32_t>(dims[1]);
    floor->width = w;
    floor->height = h;
    floor->placeholderImage = FileOf(def.GetFileUnderground());
    floor->cloudImage0 = FileOf(def.GetFileCloudsHigh());
    floor->cloudImage1 = FileOf(def.GetFileCloudsLow());

    // The layout counts y from the bottom edge and the record from the top, so y is flipped and
    // the two y values trade places. On a 4096 x 2048 image {100, 50, 5000, 3000} becomes (100, 0,
    // 4096, 1998).
    const int32_t* c = def.GetClampView();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0)
        floor->clampedView = {0.0f, 0.0f, fw, fh};
    else
        floor->clampedView = {std::max(static_cast<float>(c[0]), 0.0f), std::max(fh - static_cast<float>(c[3]), 0.0f),
                              std::min(static_cast<float>(c[2]), fw), std::min(fh - static_cast<float>(c[1]), fh)};
    // Catches inverted rectangles: {0, 50, 0, 0} on a height of 2048 gives y0 = 2048 and y1 =
    // 1998.
    if (!MathRectIsValid(floor->clampedView)) {
        LogPrintf(LOG_ERROR, "WorldMap: floor %d has an empty view rectangle (MathRectIsValid(dataFloor->clampedView)); left out",
                  floor->floorId);
        return false;
    }

    // The image shrinks with each level: a floor 4096 wide has levels of 4096, 2048, 1024 and 512
    // and a base of 128. Levels 0 and 1 share one parchment image, at half size in both.
    floor->levels[0] = Layer(def.GetFileSectorSatellite(), w, h, def.GetFileMapParchment(), w >> 1, h >> 1);
    floor->levels[1] = Layer(def.GetFileMapSatellite(), w >> 1, h >> 1, def.GetFileMapParchment(), w >> 1, h >> 1);
    floor->levels[2] = Layer(def.GetFileRegionSatellite(), w >> 2, h >> 2, def.GetFileRegionParchment(), w >> 2, h >> 2);
    floor->levels[3] =
        Layer(def.GetFileContinentSatellite(), w >> 3, h >> 3, def.GetFileContinentParchment(), w >> 3, h >> 3);
    floor->base = Layer(def.GetFileBackdropSatellite(), w >> 5, h >> 5, def.GetFileBackdropParchment(), w >> 5, h >> 5);

    // Counted first so the array is allocated once and never moves, as GetDataMap hands out
    // pointers into it. The count is an upper bound; null and rejected maps take no slot.
    uint32_t mapCount = 0;
    for (uint32_t r = 0; r < def.GetRegionCount(); ++r)
        if (const CMapLayoutRegion* region = def.GetRegion(r))
            mapCount += region->GetMapCount();
    floor->maps = Allocate<DataMap>(mapCount);
    std::vector<DataInterior> interiors;
    for (uint32_t r = 0; r < def.GetRegionCount(); ++r) {
        const CMapLayoutRegion* region = def.GetRegion(r);
        for (uint32_t m = 0; region && m < region->GetMapCount(); ++m) {
            const CMapLayoutMap* map = region->GetMap(m);
            if (map && BuildMap(*map, &floor->maps[floor->mapCount], &interiors))
                ++floor->mapCount;
        }
    }
    floor->interiors = Allocate<DataInterior>(static_cast<uint32_t>(interiors.size()));
    floor->interiorCount = static_cast<uint32_t>(interiors.size());
    std::copy(interiors.begin(), interiors.end(), floor->interiors);
    return true;
}

// Interiors of every kept map go into one list for the floor. As in BuildFloor, the rejections
// precede all counting and appending.
bool CWorldMapDataManager::BuildMap(const CMapLayoutMap& def, DataMap* map, std::vector<DataInterior>* interiors) {
    map->mapId = MapIdOf(def);
    const float* world = def.GetMapRect();
    // Written as a negated comparison so that a NaN corner is rejected too.
    if (!(world[2] > world[0]) || !(world[3] > world[1])) {
        LogPrintf(LOG_ERROR, "WorldMap: map %u has an empty world rectangle (mapSize.x > 0, mapSize.y > 0); left out",
                  map->mapId);
        return false;
    }
    if (!ContentMapContinentRect(&def, map->continentRect)) {
        LogPrintf(LOG_ERROR,
                  "WorldMap: map %u has a continent rectangle corner out of range (m_continentRect.x0 >= 0); left out",
                  map->mapId);
        return false;
    }
    map->worldRect = {world[0], world[1], world[2], world[3]};
    map->sectors = Allocate<DataSector>(def.GetSectorCount());
    for (uint32_t s = 0; s < def.GetSectorCount(); ++s) {
        const CMapLayoutSector* sector = def.GetSector(s);
        if (!sector)
            continue;
        DataSector& out = map->sectors[map->sectorCount++];
        const TContentArray<Float2> vertices = sector->GetVertices();
        out.points = vertices.data;
        out.pointCount = vertices.count;
        out.sectorId = SectorIdOf(*sector);
        // Runs over the whole continent. It decides which ids SetRevealed accepts and how many
        // words CopyRevealed keeps.
        m_maxSectorId = std::max(m_maxSectorId, out.sectorId);
    }
    for (uint32_t i = 0; i < def.GetInteriorColorCount(); ++i) {
        const CMapLayoutInteriorColor* interior = def.GetInteriorColor(i);
        if (!interior)
            continue;
        // The low half comes first: 0x0000000700000003 becomes {3, 7}.
        const uint64_t id = interior->GetId();
        interiors->push_back({FileOf(interior->GetFileColor()),
                              {static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32)},
                              interior->GetRatio()});
    }
    return true;
}

DataContinent* CWorldMapDataManager::GetContinent() {
    KeepCurrent();
    return m_dataContinent;
}

const DataMap* CWorldMapDataManager::GetDataMap(int32_t floorId, uint32_t mapId) {
    KeepCurrent();
    const auto key = std::make_pair(floorId, mapId);
    // Asked before the continent is, so an answer found under an earlier continent still holds.
    if (auto cached = m_mapCache.find(key); cached != m_mapCache.end())
        return cached->second;
    if (!m_dataContinent)
        return nullptr;
    const DataMap* found = nullptr;
    for (uint32_t f = 0; f < m_dataContinent->floorCount && !found; ++f) {
        const DataFloor& floor = m_dataContinent->floors[f];
        if (floor.floorId != floorId)
            continue;
        for (uint32_t m = 0; m < floor.mapCount && !found; ++m)
            if (floor.maps[m].mapId == mapId)
                found = &floor.maps[m];
    }
    // The fallback ignores floorId. With floor 1 empty and maps 20 and 21 on floor 2, a request
    // for map 21 on floor 1 gives map 20.
    for (uint32_t f = 0; f < m_dataContinent->floorCount && !found; ++f)
        if (m_dataContinent->floors[f].mapCount)
            found = &m_dataContinent->floors[f].maps[0];
    if (!found) {
        LogPrintf(LOG_ERROR, "WorldMap: no floor of the continent has a map (dataMap != NULL)");
        return nullptr;
    }
    m_mapCache[key] = found;
    return found;
}

// The map and the bits are fetched only when the current map's id changes; another floorId alone
// changes nothing. m_lastMapId is 64 bits wide, so its initial -1 differs from every 32-bit id and
// the first call always fetches.
SectorState CWorldMapDataManager::GetSectorState(int32_t floorId) {
    KeepCurrent();
    const uint32_t mapId = CurrentMapId();
    if (static_cast<int64_t>(mapId) != m_lastMapId) {
        m_currentMap = GetDataMap(floorId, mapId);
        if (m_sectorContext)
            CopyRevealed();
        m_lastMapId = mapId;
    }
    return {&m_revealed, m_currentMap};
}

void CWorldMapDataManager::CopyRevealed() {
    m_sectorContext->GetRevealBits(&m_revealed);
    // Nothing beyond the continent's own sectors is kept.
    const size_t words = m_maxSectorId / 32 + 1;
    // A largest id of 70 keeps 70 / 32 + 1 = 3 words. A shorter array stays short, since
    // IsRevealed reads missing words as not revealed.
    if (m_revealed.size() > words)
        m_revealed.resize(words);
}

void CWorldMapDataManager::RefreshRevealed() {
    KeepCurrent();
    ASSERTMSG(m_sectorContext != nullptr, "m_sectorContext != NULL");
    CopyRevealed();
    NotifyRevealed();
}

bool CWorldMapDataManager::SetRevealed(uint32_t sectorId) {
    // Refused before the resize below, where an id of 0xFFFFFFF0 would ask for 134217728 words.
    if (sectorId > m_maxSectorId) {
        LogPrintf(LOG_ERROR, "WorldMap: sector %u is not on the continent's layout; reveal ignored", sectorId);
        return false;
    }
    const size_t word = sectorId / 32;
    if (word >= m_revealed.size())
        m_revealed.resize(word + 1, 0);
    // Sector 70 is bit 6 of word 2.
    m_revealed[word] |= 1u << (sectorId % 32);
    return true;
}

bool CWorldMapDataManager::IsRevealed(uint32_t sectorId) const {
    const size_t word = sectorId / 32;
    return word < m_revealed.size() && (m_revealed[word] >> (sectorId % 32) & 1) != 0;
}

// The whole batch ends in one notice, sent even when ids were refused.
void CWorldMapDataManager::AddRevealed(const uint32_t* sectorIds, uint32_t count) {
    KeepCurrent();
    for (uint32_t i = 0; i < count; ++i)
        SetRevealed(sectorIds[i]);
    NotifyRevealed();
}

void CWorldMapDataManager::NotifyRevealed() {
    m_listeners.ForEach(&IWorldMapDataManagerNotify::OnRevealedChanged);
}

void CWorldMapDataManager::AddNotify(IWorldMapDataManagerNotify* listener) {
    if (!m_listeners.Find(listener).IsValid())
        m_listeners.InsertAfter(listener, nullptr);
}

void CWorldMapDataManager::RemoveNotify(IWorldMapDataManagerNotify* listener) {
    m_listeners.Remove(listener);
}

void CWorldMapDataManager::OnRevealBitsReplaced() {
    RefreshRevealed();
}

void CWorldMapDataManager::OnSectorRevealed(const CSectorDef* sectorDef, uint8_t) {
    if (!sectorDef) {
        LogPrintf(LOG_ERROR, "WorldMap: a sector reveal without a sector (sectorDef != NULL)");
        return;
    }
    // Brings m_maxSectorId up to the current continent before the id is tested against it.
    KeepCurrent();
    if (SetRevealed(sectorDef->GetDataId()))
        NotifyRevealed();
}

// Clearing the pointer keeps the destructor from calling into the destroyed context. The bits
// copied so far stay.
void CWorldMapDataManager::OnSectorContextDestroyed() {
    ASSERTMSG(m_sectorContext != nullptr, "m_sectorContext != NULL");
    m_sectorContext->RemoveNotify(this);
    m_sectorContext = nullptr;
}

}  // namespace WorldMapManagers
}  // namespace Ui

Ui::WorldMapManagers::CWorldMapDataManager* UiGetWorldMapDataManager() {
    // Built at the first call and shared by all callers, who must not delete it.
    static Ui::WorldMapManagers::CWorldMapDataManager s_manager;
    return &s_manager;
}
