#pragma once
// Draws one floor of the current continent's world map into an off-screen
// view: the floor image at four levels over a coarse base, the interior
// overlay, the clouds, the fade used while the floor changes, and the
// models of the world map objects its owner hands it. It owns the animated
// view and converts points between world, continent-pixel, map and view
// spaces, and builds the revealed-sector mask the map shader reads.

#include "Game/Ui/Services/WorldMapManagers/MmDataManager.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapInterior.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapViewBounds.h"

#include <map>
#include <memory>
#include <vector>

class CGrDebugRender2d;
class CIGrCamera;
namespace WorldMap {

// What the renderer reads of a world map object (its owner adapts the
// world map model's objects): the space of its position (0 continent
// pixels, 1 world), its model, position, rotation about z, uniform scale,
// and whether it lies on a floor.
class IWorldMapRendererObject {
public:
    virtual uint32_t GetCoordMode() const = 0;
    virtual CIGrModel* GetModel() = 0;
    virtual Vec2 GetPosition() = 0;
    virtual float GetRotation() = 0;
    virtual float GetScale() = 0;
    virtual bool IsOnFloor(int32_t floorId) const = 0;

protected:
    ~IWorldMapRendererObject() = default;
};

constexpr uint32_t WORLD_MAP_OBJECT_CONTINENT = 0;
constexpr uint32_t WORLD_MAP_OBJECT_WORLD = 1;

using Ui::WorldMapManagers::DataFloor;
using Ui::WorldMapManagers::DataMap;
using Ui::WorldMapManagers::SectorState;

constexpr uint32_t WORLD_MAP_LEVEL_ITEMS = 4;
constexpr int32_t WORLD_MAP_BASE_INDEX = -1;
constexpr int32_t WORLD_MAP_CLOUD_INDEX = 5;
constexpr int32_t WORLD_MAP_FADE_INDEX = 6;

enum : uint32_t { FLOOR_IDLE = 0, FLOOR_FADING_OUT = 1, FLOOR_FADING_IN = 2 };

class IWorldMapRenderer {
public:
    virtual ~IWorldMapRenderer() = default;
    virtual void Advance(Vec2 playerWorld, float dt) = 0;
    virtual void Render() = 0;
    virtual RectF GetCurrentBounds() const = 0;
    virtual RectF GetTargetBounds() const = 0;
    virtual float GetTargetZoom() const = 0;
    virtual float GetScale() = 0;
    virtual float GetCurrentZoom() const = 0;
    virtual void SetZoom(float zoom, Vec2 point, bool immediate) = 0;
    virtual int32_t GetZoomLevel() const = 0;
    virtual void SetZoomLevel(int32_t level, Vec2 point, bool immediate) = 0;
    virtual void ZoomInOneLevel(Vec2 point, bool immediate) = 0;
    virtual void ZoomOutOneLevel(Vec2 point, bool immediate) = 0;
    virtual ViewportSize GetViewportSize() const = 0;
    virtual void SetViewportSize(const ViewportSize& size) = 0;
    virtual void SetCenter(Vec2 point, bool immediate) = 0;
    virtual Vec2 GetCenter() const = 0;
    virtual int32_t GetFloorId() const = 0;
    virtual float GetFloorFade() const = 0;
    virtual int32_t GetRequestedFloorId() const = 0;
    virtual void RequestFloor(int32_t id) = 0;
    virtual void PanByViewFraction(Vec2 delta) = 0;
    virtual bool IsAnimating() const = 0;
    virtual bool IsFullyZoomedOut() const = 0;
    virtual Vec2 WorldToMapInRects(Vec2 world, const RectF& worldRect, const int32_t continentRect[4]) const = 0;
    // Null means the current map; false (nothing written) without a map.
    virtual bool WorldToMap(Vec2* out, Vec2 world, const DataMap* map) const = 0;
    virtual bool MapToWorld(Vec2* out, Vec2 point, const DataMap* map) const = 0;
    virtual Vec2 FlipY(Vec2 point) const = 0;
    virtual Vec2 FlipYBack(Vec2 point) const = 0;
    virtual Vec2 MapToViewportPixels(Vec2 point) const = 0;
    virtual Vec2 MapToViewFraction(Vec2 point) const = 0;
    virtual Vec2 MapToViewFractionAt(Vec2 point, Vec2 centre, float zoom) const = 0;
    virtual Vec2 ViewFractionToMap(Vec2 fraction) const = 0;
    virtual Vec2 ViewFractionToMapAt(Vec2 fraction, Vec2 centre, float zoom) const = 0;
    virtual void AddObject(IWorldMapRendererObject* object, uint32_t layer) = 0;
    virtual void RemoveObject(IWorldMapRendererObject* object) = 0;
    virtual void ClearObjects() = 0;
    virtual void SetObjectLayer(IWorldMapRendererObject* object, uint32_t layer) = 0;
    virtual void SetSectorState(const SectorState& state) = 0;
    virtual void SetContinent(DataFloor* floors, uint32_t count, int32_t floorId) = 0;
    virtual void SetInterior(const uint32_t key[2], uint32_t flags) = 0;
    virtual void ClearInterior() = 0;
    virtual void SetBlendTarget(bool on) = 0;
    virtual void EnableClouds(bool on) = 0;
    virtual void SetViewportHeight(float height) = 0;
    virtual void EnableSectorOutlines(bool on) = 0;
    // Only this part of the view is drawn, as fractions of the viewport (x
    // right, y down), for a frame that never shows the rest (a mask hides
    // it): the rest of the target is only cleared. The whole view by default.
    virtual void SetDrawnPart(const RectF& part) = 0;
    // Whether Render would now draw another picture than the one it drew
    // last (true before the first). Asked after Advance: a frame that keeps
    // its picture need not draw it again.
    virtual bool PictureChanged() { return true; }
};


constexpr uint32_t RENDERER_FLAG_SCALE_STALE = 0x1;
constexpr uint32_t RENDERER_FLAG_SECTOR_OUTLINES = 0x2;
constexpr uint32_t RENDERER_FLAG_CLOUDS = 0x8;

class CWorldMapManager final : public IWorldMapRenderer, public IWorldMapMaskProvider, public IWorldMapOverlayProvider {
public:
    explicit CWorldMapManager(const ViewportSize& viewport);
    ~CWorldMapManager() override;
    CWorldMapManager(const CWorldMapManager&) = delete;
    CWorldMapManager& operator=(const CWorldMapManager&) = delete;

    void Advance(Vec2 playerWorld, float dt) override;
    void Render() override;
    RectF GetCurrentBounds() const override { return m_bounds.GetCurrent(); }
    RectF GetTargetBounds() const override { return m_bounds.GetTarget(); }
    float GetTargetZoom() const override { return m_bounds.GetTargetZoom(); }
    float GetScale() override;
    float GetCurrentZoom() const override { return m_bounds.GetZoom(); }
    void SetZoom(float zoom, Vec2 point, bool immediate) override;
    int32_t GetZoomLevel() const override;
    void SetZoomLevel(int32_t level, Vec2 point, bool immediate) override;
    void ZoomInOneLevel(Vec2 point, bool immediate) override;
    void ZoomOutOneLevel(Vec2 point, bool immediate) override;
    ViewportSize GetViewportSize() const override { return m_viewport; }
    void SetViewportSize(const ViewportSize& size) override;
    void SetCenter(Vec2 point, bool immediate) override;
    Vec2 GetCenter() const override { return m_bounds.GetCentre(); }
    int32_t GetFloorId() const override { return m_dataFloor ? m_dataFloor->floorId : 0; }
    float GetFloorFade() const override { return m_floorFade.m_value; }
    int32_t GetRequestedFloorId() const override { return m_requestedFloor; }
    void RequestFloor(int32_t id) override;
    void PanByViewFraction(Vec2 delta) override;
    bool IsAnimating() const override;
    bool IsFullyZoomedOut() const override { return m_bounds.IsFullyZoomedOut(); }
    Vec2 WorldToMapInRects(Vec2 world, const RectF& worldRect, const int32_t continentRect[4]) const override;
    bool WorldToMap(Vec2* out, Vec2 world, const DataMap* map) const override;
    bool MapToWorld(Vec2* out, Vec2 point, const DataMap* map) const override;
    Vec2 FlipY(Vec2 point) const override;
    Vec2 FlipYBack(Vec2 point) const override { return FlipY(point); }
    Vec2 MapToViewportPixels(Vec2 point) const override;
    Vec2 MapToViewFraction(Vec2 point) const override;
    Vec2 MapToViewFractionAt(Vec2 point, Vec2 centre, float zoom) const override;
    Vec2 ViewFractionToMap(Vec2 fraction) const override;
    Vec2 ViewFractionToMapAt(Vec2 fraction, Vec2 centre, float zoom) const override;
    void AddObject(IWorldMapRendererObject* object, uint32_t layer) override;
    void RemoveObject(IWorldMapRendererObject* object) override;
    void ClearObjects() override {
        m_objects.clear();
        ++m_objectRevision;
    }
    void SetObjectLayer(IWorldMapRendererObject* object, uint32_t layer) override;
    void SetSectorState(const SectorState& state) override;
    void SetContinent(DataFloor* floors, uint32_t count, int32_t floorId) override;
    void SetInterior(const uint32_t key[2], uint32_t flags) override;
    void ClearInterior() override;
    void SetBlendTarget(bool on) override;
    void EnableClouds(bool on) override { SetFlag(RENDERER_FLAG_CLOUDS, on); }
    void SetViewportHeight(float height) override;
    void EnableSectorOutlines(bool on) override { SetFlag(RENDERER_FLAG_SECTOR_OUTLINES, on); }
    void SetDrawnPart(const RectF& part) override;
    bool PictureChanged() override;

    // The mask and overlay providers the items use.
    bool IsRevealedInRect(const RectI& rect) override;
    CIGrTexture* GetMaskTexture() override;
    uint32_t AddOverlay(NMap::IPagedImage* texture, uint32_t subImage, float scale) override;
    void RemoveOverlay(uint32_t id) override;
    void RemoveAllOverlays() override;

    // What the owner and the tests read.
    uint32_t GetFloorState() const { return m_floorState; }
    uint32_t GetCloudOpacity() const { return m_cloudOpacity; }
    const CWorldMapItemImagePaged& GetLevelItem(uint32_t level) const { return *m_levels[level]; }
    const CWorldMapInterior& GetInterior() const { return m_interior; }
    // The mask pixels of the current floor (null before it is built).
    const uint8_t* GetMaskPixels() const;
    // A world point in mask pixels (rounded).
    bool WorldToMask(int32_t out[2], Vec2 world, const DataMap& map) const;

private:
    struct MaskEntry {
        std::vector<uint8_t> pixels;
        CIGrTexture* texture = nullptr;
    };

    void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    void LoadFloor(int32_t id);
    void StepFloorTransition(float dt);
    // Draws the revealed sectors into the mask; with a previous set only the
    // sectors that changed. The map-space rectangle of the changed sectors.
    RectF BuildMask(const std::vector<uint32_t>* previous);
    void ClearMaskCache();
    bool IsRevealed(const std::vector<uint32_t>& bits, uint32_t id) const;
    const DataMap* MapOr(const DataMap* map) const;
    RectF RectAt(Vec2 centre, float zoom) const;
    template <typename F>
    void ForEachPaged(F visit);
    // Where an object's model goes in map space; false when it is not drawn.
    bool PlaceObject(IWorldMapRendererObject* object, int32_t floorId, Vec2* position, bool report) const;
    // Everything the picture shows, in words: view, drawn part, floor,
    // fade, clouds, mask, items, objects and their models' state.
    void BuildPictureKey(std::vector<uint32_t>* key) const;

    CIGrCamera* m_camera = nullptr;
    CGrDebugRender2d* m_debug = nullptr;
    DataFloor* m_floors = nullptr;
    uint32_t m_floorCount = 0;
    std::vector<uint32_t> m_revealed;
    const DataMap* m_currentMap = nullptr;
    DataFloor* m_dataFloor = nullptr;
    uint32_t m_flags = RENDERER_FLAG_SCALE_STALE | RENDERER_FLAG_CLOUDS;
    CIGrScene* m_scene = nullptr;
    CWorldMapInterior m_interior;
    float m_halfExtent = 0.0f;
    std::unique_ptr<CWorldMapItemImagePaged> m_levels[WORLD_MAP_LEVEL_ITEMS];
    std::unique_ptr<CWorldMapItemImagePaged> m_base;
    std::vector<IWorldMapRendererObject*> m_objects;
    std::map<int32_t, MaskEntry> m_maskCache;
    CWorldMapCoverage m_coverage;
    CWorldMapViewBounds m_bounds;
    ViewportSize m_viewport{};
    std::unique_ptr<CWorldMapItemClouds> m_clouds;
    std::unique_ptr<CWorldMapItemImageSimple> m_fade;
    int32_t m_requestedFloor = 0;
    CSpringDamper m_floorFade{0.1f, 1.0f, 1.0f, 0.0f};
    uint32_t m_floorState = FLOOR_IDLE;
    uint32_t m_cloudOpacity = 0;
    RectF m_drawnPart{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<uint32_t> m_drawnKey;
    std::vector<uint32_t> m_nextKey;
    bool m_drawn = false;
    // Counts the changes of the objects' set and layers.
    uint32_t m_objectRevision = 0;
};

}  // namespace WorldMap

WorldMap::CWorldMapManager* WorldMapRendererCreate(const WorldMap::ViewportSize& viewport);
void WorldMapRendererDestroy(WorldMap::CWorldMapManager* renderer);

// Tells the renderers that an object's model changed its look outside them
// (opacity, colour, shown or not, geometry): their next pictures differ.
void WorldMapNoteObjectLook();
uint32_t WorldMapObjectLookCount();
