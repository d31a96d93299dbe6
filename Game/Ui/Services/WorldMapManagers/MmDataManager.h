#pragma once
// The one source of the world map's static data and of the player's
// revealed sectors: flat records built from the current continent's map
// layout, and a bit array of revealed sector ids kept in step with the
// sector module.

#include "Game/Sector/SectorClient.h"
#include "Game/Ui/Services/WorldMapManagers/MmWorldMapData.h"
#include "Services/TagList/TagList.h"
#include "Services/TempHeap/TempHeap.h"

#include <map>
#include <utility>
#include <vector>

namespace Content {
struct CMapLayoutContinent;
struct CMapLayoutContinentFloor;
struct CMapLayoutMap;
}  // namespace Content

namespace Ui {
namespace WorldMapManagers {

class IWorldMapDataManagerNotify {
public:
    virtual void OnRevealedChanged() = 0;

protected:
    ~IWorldMapDataManagerNotify() = default;
};

// What the renderer draws the revealed mask from.
struct SectorState {
    const std::vector<uint32_t>* revealed;
    const DataMap* currentMap;
};

constexpr uint32_t WORLD_MAP_DATA_MEM_CATEGORY = 26;

class CWorldMapDataManager : public SectorClient::ISectorNotify {
public:
    CWorldMapDataManager();
    virtual ~CWorldMapDataManager();
    CWorldMapDataManager(const CWorldMapDataManager&) = delete;
    CWorldMapDataManager& operator=(const CWorldMapDataManager&) = delete;

    // Null (logged by the map layout) when the content has no continent.
    DataContinent* GetContinent();
    // The map, else the continent's first map (kept for that key); null when
    // no floor has a map.
    const DataMap* GetDataMap(int32_t floorId, uint32_t mapId);
    SectorState GetSectorState(int32_t floorId);
    void RefreshRevealed();
    void AddRevealed(const uint32_t* sectorIds, uint32_t count);
    void AddNotify(IWorldMapDataManagerNotify* listener);
    void RemoveNotify(IWorldMapDataManagerNotify* listener);

    bool IsRevealed(uint32_t sectorId) const;
    const std::vector<uint32_t>& GetRevealed() const { return m_revealed; }

    // The sector module's reports.
    void OnRevealBitsReplaced() override;
    void OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t flag) override;
    void OnSectorContextDestroyed() override;

protected:
    virtual const Content::CMapLayoutContinent* LayoutContinent();
    // The current map definition's data id; 0 without one.
    virtual uint32_t CurrentMapId();
    virtual SectorClient::IContext* Sectors();

private:
    void KeepCurrent();
    void BuildContinent();
    bool BuildFloor(const Content::CMapLayoutContinentFloor& def, DataFloor* floor);
    bool BuildMap(const Content::CMapLayoutMap& def, DataMap* map, std::vector<DataInterior>* interiors);
    // False (logged) for an id the continent's layout does not hold.
    bool SetRevealed(uint32_t sectorId);
    void CopyRevealed();
    void NotifyRevealed();
    template <typename T>
    T* Allocate(uint32_t count);

    std::vector<uint32_t> m_revealed;
    const DataMap* m_currentMap = nullptr;
    DataContinent* m_dataContinent = nullptr;
    const Content::CMapLayoutContinent* m_continent = nullptr;
    int64_t m_lastMapId = -1;
    TTagList<IWorldMapDataManagerNotify> m_listeners{2};
    SectorClient::IContext* m_sectorContext = nullptr;
    TempHeap m_heap;
    std::map<std::pair<int32_t, uint32_t>, const DataMap*> m_mapCache;
    // The largest sector id of the continent's layout; reveals above it
    // are refused.
    uint32_t m_maxSectorId = 0;
};

}  // namespace WorldMapManagers
}  // namespace Ui

Ui::WorldMapManagers::CWorldMapDataManager* UiGetWorldMapDataManager();
