#pragma once
// The renderer manager of one map frame (the world map window, the
// compass): it owns the frame's world map renderer, follows the player's
// floor and interior, mirrors the world map model into objects placed in
// the frame's pixel space (one UI frame each where the frame asks for it)
// and tells its listeners when the view, zoom or floor changed.

#include "Engine/Frame/Frame.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Services/WorldMapManagers/MmDataManager.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/WorldMapModel/WmmObject.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Services/TagList/TagList.h"

#include <memory>
#include <vector>

namespace Ui {
class IWorldMapCanvas;
namespace WorldMapManagers {

// What a map frame gives its manager.
class IRendererParentFrame {
public:
    virtual FrameId GetFrameId() = 0;
    // 1 for the world map window, 0 for the compass.
    virtual bool IsFullMap() = 0;
    virtual Vec2 GetEdgeIconSize() = 0;
    virtual void OnInteriorEntered(uint32_t locationFlags) = 0;
    virtual void OnInteriorLeft() = 0;
    // The frame procedure of the model's UI frame, or null when it gets none.
    virtual FrameProc GetObjectFrameSetup(WorldMapModel::IWorldMapModel* model, uint32_t* childCodeFirst,
                                          uint32_t* childCodeTerm, uint32_t* mouseFlags) = 0;
    virtual bool AcceptModel(WorldMapModel::IWorldMapModel* model) = 0;

protected:
    ~IRendererParentFrame() = default;
};

// The create parameter of an object's UI frame.
struct RendererObjectParam {
    WorldMapModel::IWorldMapModel* model;
    IRendererManager* manager;
};
// The message that tells an object's frame whether it is drawn on the edge
// (the value, 1 or 0).
constexpr uint32_t RENDERER_OBJECT_MSG_ON_EDGE = FRAME_MSG_EX;

enum : uint32_t { RENDER_EDGE_TYPE_CIRCLE = 0, RENDER_EDGE_TYPE_NONE = 1, RENDER_EDGE_TYPE_RECTANGLE = 2 };

constexpr uint32_t OBJECT_BIT_HAS_INITIALIZED = 0x1;
constexpr uint32_t OBJECT_BIT_HAS_FRAME = 0x2;
constexpr uint32_t OBJECT_BIT_SHOWN = 0x4;
constexpr uint32_t RENDERER_MANAGER_NO_CHILD = 0xFFFFFFFFu;
constexpr uint32_t RENDERER_MANAGER_INIT_BATCH = 40;
constexpr uint32_t RENDERER_MANAGER_INIT_BUDGET_MS = 30;

// Where the player stands, as the manager reads it.
struct PlayerPlace {
    Vec3 position;
    int32_t mode;
};

class CRendererManager : public IRendererManager,
                         public WorldMapModel::IWorldMapModelContextNotify,
                         public SectorClient::ISectorNotify,
                         public PointOfInterestClient::IPointOfInterestNotify,
                         public IWorldMapDataManagerNotify {
public:
    struct MapObject {
        uint32_t childCode;
        uint32_t flags;
        WorldMapModel::IWorldMapModel* model;
    };

    CRendererManager(IRendererParentFrame* parent, std::unique_ptr<::WorldMap::IWorldMapRenderer> renderer);
    ~CRendererManager() override;
    CRendererManager(const CRendererManager&) = delete;
    CRendererManager& operator=(const CRendererManager&) = delete;

    void Advance(float dt) override;
    void Init(Vec2 worldPosition, int32_t zoomLevel, const ::WorldMap::ViewportSize& viewport, const RectF& parentRect,
              float viewportHeight, float scale) override;
    void Render() override;
    uint32_t GetModelLayer(WorldMapModel::IWorldMapModel* model) override;
    void PanByFramePixels(Vec2 delta) override;
    void SetSectorState(const SectorState& state) override;
    void SetParentRect(const ::WorldMap::ViewportSize& viewport, const RectF& rect, float scale) override;
    void CenterOnContinentPoint(Vec2 point, bool immediate) override;
    void CenterOnMapWorldPoint(Vec2 point, uint32_t mapId, bool immediate) override;
    void CenterOnWorldPoint(Vec2 point, bool immediate) override;
    void SetCenter(Vec2 mapPoint, bool immediate) override;
    void SetZoom(float zoom, Vec2 mapPoint, bool immediate) override;
    void ZoomIn(Vec2 mapPoint) override;
    void SetZoomLevel(int32_t level, Vec2 mapPoint, bool immediate) override;
    void ZoomOut(Vec2 mapPoint) override;
    void WheelZoom(int32_t wheelDelta, Vec2 framePoint, float maximumZoom, float step) override;
    void WheelZoomToLevel(int32_t wheelDelta, Vec2 framePoint, int32_t maximumLevel, float step) override;
    void SetBlendTarget(bool on) override;
    void EnableSectorOutlines(bool on) override;
    void StepFloor(int32_t offset) override;
    void SetFloor(int32_t floorId) override;
    void EndStroke() override;
    void BeginStroke(Vec2 framePoint) override;
    void MoveStroke(Vec2 framePoint) override;
    void ReleaseStroke(Vec2 framePoint) override;
    Vec2 ContinentToFrame(Vec2 p) override { return ViewFractionToFrame(ContinentToViewFraction(p)); }
    Vec2 ContinentToViewFraction(Vec2 p) override { return MapToViewFraction(ContinentToMap(p)); }
    Vec2 ContinentToMap(Vec2 p) override { return m_renderer->FlipY(p); }
    Vec2 FrameToContinent(Vec2 p) override { return MapToContinent(FrameToMap(p)); }
    Vec2 FrameToWorld(Vec2 p) override { return MapToWorld(FrameToMap(p)); }
    Vec2 FrameToViewFraction(Vec2 p) override;
    Vec2 FrameToMap(Vec2 p) override { return ViewFractionToMap(FrameToViewFraction(p)); }
    Vec2 MapWorldToContinent(Vec2 p, uint32_t mapId) override { return MapToContinent(MapWorldToMap(p, mapId)); }
    Vec2 WorldToContinent(Vec2 p) override { return MapToContinent(WorldToMap(p)); }
    Vec2 WorldToFrame(Vec2 p) override { return ViewFractionToFrame(WorldToViewFraction(p)); }
    Vec2 WorldToViewFraction(Vec2 p) override { return MapToViewFraction(WorldToMap(p)); }
    Vec2 MapWorldToMap(Vec2 p, uint32_t mapId) override;
    Vec2 WorldToMap(Vec2 p) override;
    Vec2 ViewFractionToFrame(Vec2 f) override;
    Vec2 ViewFractionToMapAt(Vec2 f, Vec2 centre, float zoom) override {
        return m_renderer->ViewFractionToMapAt(f, centre, zoom);
    }
    Vec2 ViewFractionToMap(Vec2 f) override { return m_renderer->ViewFractionToMap(f); }
    Vec2 MapToContinent(Vec2 p) override { return m_renderer->FlipY(p); }
    Vec2 MapToWorld(Vec2 p) override;
    Vec2 MapToViewFraction(Vec2 p) override { return m_renderer->MapToViewFraction(p); }
    int32_t GetFloorId() override { return m_renderer->GetFloorId(); }
    Vec2 GetParentRectSize() override;
    Vec2 GetEdgeIconSize() override { return m_parentFrame->GetEdgeIconSize(); }
    ::WorldMap::IWorldMapRenderer* GetRenderer() override { return m_renderer.get(); }
    uint32_t GetParentFrameId() override { return m_parentFrame->GetFrameId(); }
    bool IsFullMap() override { return m_parentFrame->IsFullMap(); }
    float GetTargetZoom() override { return m_renderer->GetTargetZoom(); }
    Vec2 GetCenter() override { return m_renderer->GetCenter(); }
    float GetScale() override { return m_renderer->GetScale(); }
    float GetCurrentZoom() override { return m_renderer->GetCurrentZoom(); }
    int32_t GetZoomLevel() override { return m_renderer->GetZoomLevel(); }
    bool IsAnimating() override { return m_renderer->IsAnimating(); }
    void AddNotify(IRendererManagerNotify* listener) override;
    void RemoveNotify(IRendererManagerNotify* listener) override;
    void SetRotation(float radians) override;
    float GetRotation() override { return m_rotation; }
    void SetEdgeCircle(Vec2 centre, float radius) override;
    void SetEdgeRectangle(const RectF& rect) override;

    // World map model, sector context, point-of-interest and data manager
    // notices. A new revealed set of sectors or of points of interest
    // rebuilds the objects.
    void OnModelsCleared() override;
    void OnModelAdded(WorldMapModel::IWorldMapModel* model) override;
    void OnModelRemoved(WorldMapModel::IWorldMapModel* model) override;
    void OnRevealBitsReplaced() override;
    void OnRevealedChanged() override;

    // Where an object lands in frame pixels: false when it is hidden.
    bool Place(WorldMapModel::IWorldMapModel* model, Vec2* position, Vec2* size, bool* onEdge);
    // Clamps a frame position to the edge; true when it lands on it.
    bool ClampToEdge(Vec2* position, Vec2 size, uint32_t edgeFlags);
    bool ObjectVisible(const MapObject& object, bool pvpHides, Vec2 parentSize, Vec2* position, Vec2* size, bool* onEdge);
    // The edge flags of a model: it wants edge information (4) and, for a
    // marker, its fixed layer (1) and its place always on the edge (2).
    static uint32_t EdgeFlagsOf(WorldMapModel::IWorldMapModel* model);
    const std::vector<MapObject>& Objects() const { return m_objects; }
    bool IsInitPending() const { return (m_flags & 1) != 0; }
    uint32_t GetEdgeType() const { return m_edgeType; }

protected:
    // What the manager reads of the game; tests replace them.
    // The current map's floor and floor list; false without a current map.
    virtual bool CurrentMapFloors(int32_t* floorId, std::vector<int32_t>* floors);
    // The default floor of a map definition; false when there is none.
    virtual bool MapDefFloor(uint32_t mapId, int32_t* floorId);
    // False without a controlled character with an agent.
    virtual bool PlayerPlace(PlayerPlace* place);
    virtual void InteriorKeyAt(const Vec3& position, int32_t mode, int32_t key[2]);
    // The floor and location flags of an interior key.
    virtual void InteriorInfo(const int32_t key[2], int32_t* floorId, uint32_t* flags);
    virtual CWorldMapDataManager* DataManager() { return UiGetWorldMapDataManager(); }
    virtual WorldMapModel::IWorldMapModelContext* Model() { return UiGetWorldMapModel(); }
    virtual SectorClient::IContext* Sectors() { return SectorClientContext(); }
    // True while a PvP game other than the lobby is under way: markers of
    // types 0 and 14 are hidden then.
    virtual bool PvpHidesMarkers();
    // A world point of a map into map space; false (logged) when the map has
    // no definition or no place in the data manager's floors.
    virtual bool ConvertMapWorldToMap(Vec2 p, uint32_t mapId, Vec2* out);
    virtual IWorldMapCanvas* Canvas();

private:
    uint32_t NextInRange(uint32_t* cursor, uint32_t first, uint32_t term, uint32_t step);
    void AddModel(WorldMapModel::IWorldMapModel* model);
    bool PositionLabel(WorldMapModel::IWorldMapModel* model);
    void InitObject(MapObject* object);
    void TearDown(MapObject* object);
    void TearDownAll();
    void RebuildObjects();
    void CreateObjectFrame(MapObject* object);
    void DestroyObjectFrame(MapObject* object);
    void UpdateObjects();
    void ShowObject(MapObject* object);
    void FollowPlayer(int32_t previousFloor);
    void RefreshView();
    void FreeEdge();
    template <typename F>
    void Notify(F call);

    Vec2 m_halfParentSize{};
    float m_rotationCos = 1.0f;
    float m_rotationSin = 0.0f;
    Vec2 m_originFraction{};
    Vec3 m_lastPlayerPosition{};
    int32_t m_playerInteriorKey[2] = {-1, -1};
    int32_t m_lastMode = 3;
    uint32_t m_childCodeCursor[WorldMapModel::WORLD_MAP_MODEL_TYPES];
    uint32_t m_flags = 0;
    float m_parentScale = 1.0f;
    uint32_t m_initCursor = 0;
    int32_t m_appliedInteriorKey[2] = {-1, -1};
    uint32_t m_layerCursor[WorldMapModel::WORLD_MAP_MODEL_TYPES];
    TTagList<IRendererManagerNotify> m_listeners{2};
    std::vector<MapObject> m_objects;
    RectF m_parentRect{};
    IRendererParentFrame* m_parentFrame;
    std::unique_ptr<::WorldMap::IWorldMapRenderer> m_renderer;
    float m_rotation = 0.0f;
    uint32_t m_edgeType = RENDER_EDGE_TYPE_NONE;
    RectF m_edge{};
    bool m_listening = false;
    // The point-of-interest context listened to, if any.
    PointOfInterestClient::IContext* m_points = nullptr;
};

}  // namespace WorldMapManagers
}  // namespace Ui

// A manager for the map frame with a renderer of that viewport size.
Ui::WorldMapManagers::CRendererManager* RendererManagerCreate(Ui::WorldMapManagers::IRendererParentFrame* parent,
                                                              const ::WorldMap::ViewportSize& viewport);
void RendererManagerDestroy(Ui::WorldMapManagers::CRendererManager* manager);
