#pragma once
// Puts one UI frame per unlocked resurrection shrine of the current
// continent on a world map, under the renderer manager's parent frame: it
// hands out their child codes and z-orders from the owner's ranges, fades
// them out as the map zooms away and keeps their layout in step with the
// view.

#include "Engine/Frame/Frame.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Ui/Services/UiServices.h"

#include <vector>

namespace Ui {
namespace WorldMapManagers {

constexpr uint32_t RES_SHRINE_MODES = 2;
constexpr uint32_t RES_SHRINE_POI_TYPE = 1;

// A point of interest as the manager reads it.
struct ShrinePoint {
    uint32_t id;
    uint32_t type;
    const void* pointOfInterest;
};

// What a shrine frame is created with.
struct ResShrineCreateParam {
    uint32_t mode;
    const void* pointOfInterest;
    IRendererManager* rendererManager;
};

// The shrines' opacity at a map zoom: 1 up to zoom 1, 0 from zoom 2.
float ResShrineZoomOpacity(float zoom);

class CWorldMapResShrineManager : public IRendererManagerNotify,
                                  private PointOfInterestClient::IPointOfInterestNotify {
public:
    // Listens to the point-of-interest module for shrines unlocked later.
    CWorldMapResShrineManager();
    virtual ~CWorldMapResShrineManager();
    CWorldMapResShrineManager(const CWorldMapResShrineManager&) = delete;
    CWorldMapResShrineManager& operator=(const CWorldMapResShrineManager&) = delete;

    void Init(IRendererManager* manager, uint32_t childCodeFirst, uint32_t childCodeTerm, uint32_t layersFirst,
              uint32_t layersTerm, FrameProc frameProc, uint32_t mode);
    void SetMode(uint32_t mode);
    void SetOpacity(float factor);
    void AddShrine(const ShrinePoint& point);

    void OnViewMoved(IRendererManager* manager, Vec2 centre) override;
    void OnZoomChanged(IRendererManager* manager, float previousZoom) override;
    void OnManagerDestroyed(IRendererManager* manager) override;

protected:
    // The points of interest of the current continent's map layout; with
    // mapsOfCurrent only those on the current map's maps (and maps of kind
    // 5).
    virtual void ContinentPoints(bool mapsOfCurrent, std::vector<ShrinePoint>* out);
    // Whether the point-of-interest module has the point revealed.
    virtual bool IsUnlocked(uint32_t pointId);
    // The current map is one of 688 to 690, where no shrines show.
    virtual bool IsShrinelessMap();
    // The PvP state lets shrines be travelled to (states 7 and 12).
    virtual bool PvpAllowsShrines();
    // A point of interest became available: a shrine of the continent is added.
    void OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) override;

private:

    template <typename F>
    void ForEachShrineFrame(F visit);
    void InvalidateAll();
    bool Shown(uint32_t id) const;

    uint32_t m_childNext = 0, m_childFirst = 0, m_childTerm = 0;
    std::vector<uint32_t> m_shown;
    FrameProc m_frameProc = nullptr;
    uint32_t m_layerNext = 0, m_layerFirst = 0, m_layerTerm = 0;
    float m_opacity = 0.0f;
    IRendererManager* m_rendererManager = nullptr;
    uint32_t m_mode = RES_SHRINE_MODES;
};

}  // namespace WorldMapManagers
}  // namespace Ui
