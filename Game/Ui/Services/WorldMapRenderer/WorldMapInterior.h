#pragma once
// The interior image laid over the finest map level while the player stands
// in an interior: at most one overlay at a time.

#include "Game/Ui/Services/WorldMapManagers/MmWorldMapData.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapProviders.h"

#include <vector>

namespace WorldMap {

constexpr uint32_t WORLD_MAP_INTERIOR_TEXTURE_CATEGORY = 140;

class CWorldMapInterior {
public:
    CWorldMapInterior() = default;
    CWorldMapInterior(const CWorldMapInterior&) = delete;
    CWorldMapInterior& operator=(const CWorldMapInterior&) = delete;
    ~CWorldMapInterior();

    void SetOverlayProvider(IWorldMapOverlayProvider* provider) { m_overlayProvider = provider; }
    void SetEntries(const Ui::WorldMapManagers::DataInterior* list, uint32_t count);
    // Shows the interior of that key; whether the shown interior changed.
    bool Select(const uint32_t key[2]);
    // Whether one was shown.
    bool Clear();

    const Ui::WorldMapManagers::DataInterior* GetCurrent() const { return m_current; }
    uint32_t GetOverlayId() const { return m_overlayId; }

private:
    const Ui::WorldMapManagers::DataInterior* m_current = nullptr;
    uint32_t m_overlayId = 0;
    IWorldMapOverlayProvider* m_overlayProvider = nullptr;
    std::vector<Ui::WorldMapManagers::DataInterior> m_entries;
};

}  // namespace WorldMap
