#pragma once
// What the world map model uses of the game UI: the world map renderers,
// the UI material cache (MaterialCache/McMaterial.h), the confidence
// colours of level differences.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace WorldMapModel {
class IWorldMapModel;
class IWorldMapModelContext;
}

namespace WorldMap {
class IWorldMapRenderer;
struct ViewportSize;
}

namespace Ui {
namespace WorldMapManagers {

struct SectorState;
class IRendererManager;

class IRendererManagerNotify {
public:
    virtual void OnViewMoved(IRendererManager* manager, Vec2 centre) { (void)manager, (void)centre; }
    virtual void OnZoomChanged(IRendererManager* manager, float previousZoom) { (void)manager, (void)previousZoom; }
    virtual void OnPlayerFloorChanged(IRendererManager* manager, int32_t previousFloor, int32_t floor) {
        (void)manager, (void)previousFloor, (void)floor;
    }
    virtual void OnFloorChanged(IRendererManager* manager, int32_t previousFloor, int32_t floor) {
        (void)manager, (void)previousFloor, (void)floor;
    }
    virtual void OnManagerDestroyed(IRendererManager* manager) { (void)manager; }

protected:
    ~IRendererManagerNotify() = default;
};

// The bridge between the world map model and one map frame (the world map
// window, the compass, the task region): it owns the frame's renderer,
// places the model's objects in the frame and converts between frame
// pixels, view fractions, map space, continent pixels and world points.
// Immediate set jumps, clear animates.
class IRendererManager {
public:
    virtual ~IRendererManager() = default;
    virtual void Advance(float dt) = 0;
    virtual void Init(Vec2 worldPosition, int32_t zoomLevel, const ::WorldMap::ViewportSize& viewport,
                      const RectF& parentRect, float viewportHeight, float scale) = 0;
    virtual void Render() = 0;
    virtual uint32_t GetModelLayer(WorldMapModel::IWorldMapModel* model) = 0;
    virtual void PanByFramePixels(Vec2 delta) = 0;
    virtual void SetSectorState(const SectorState& state) = 0;
    virtual void SetParentRect(const ::WorldMap::ViewportSize& viewport, const RectF& rect, float scale) = 0;
    virtual void CenterOnContinentPoint(Vec2 point, bool immediate) = 0;
    virtual void CenterOnMapWorldPoint(Vec2 point, uint32_t mapId, bool immediate) = 0;
    virtual void CenterOnWorldPoint(Vec2 point, bool immediate) = 0;
    virtual void SetCenter(Vec2 mapPoint, bool immediate) = 0;
    virtual void SetZoom(float zoom, Vec2 mapPoint, bool immediate) = 0;
    virtual void ZoomIn(Vec2 mapPoint) = 0;
    virtual void SetZoomLevel(int32_t level, Vec2 mapPoint, bool immediate) = 0;
    virtual void ZoomOut(Vec2 mapPoint) = 0;
    virtual void WheelZoom(int32_t wheelDelta, Vec2 framePoint, float maximumZoom, float step) = 0;
    virtual void WheelZoomToLevel(int32_t wheelDelta, Vec2 framePoint, int32_t maximumLevel, float step) = 0;
    virtual void SetBlendTarget(bool on) = 0;
    virtual void EnableSectorOutlines(bool on) = 0;
    virtual void StepFloor(int32_t offset) = 0;
    virtual void SetFloor(int32_t floorId) = 0;
    virtual void EndStroke() = 0;
    virtual void BeginStroke(Vec2 framePoint) = 0;
    virtual void MoveStroke(Vec2 framePoint) = 0;
    virtual void ReleaseStroke(Vec2 framePoint) = 0;
    virtual Vec2 ContinentToFrame(Vec2 p) = 0;
    virtual Vec2 ContinentToViewFraction(Vec2 p) = 0;
    virtual Vec2 ContinentToMap(Vec2 p) = 0;
    virtual Vec2 FrameToContinent(Vec2 p) = 0;
    virtual Vec2 FrameToWorld(Vec2 p) = 0;
    virtual Vec2 FrameToViewFraction(Vec2 p) = 0;
    virtual Vec2 FrameToMap(Vec2 p) = 0;
    virtual Vec2 MapWorldToContinent(Vec2 p, uint32_t mapId) = 0;
    virtual Vec2 WorldToContinent(Vec2 p) = 0;
    virtual Vec2 WorldToFrame(Vec2 p) = 0;
    virtual Vec2 WorldToViewFraction(Vec2 p) = 0;
    virtual Vec2 MapWorldToMap(Vec2 p, uint32_t mapId) = 0;
    virtual Vec2 WorldToMap(Vec2 p) = 0;
    virtual Vec2 ViewFractionToFrame(Vec2 f) = 0;
    virtual Vec2 ViewFractionToMapAt(Vec2 f, Vec2 centre, float zoom) = 0;
    virtual Vec2 ViewFractionToMap(Vec2 f) = 0;
    virtual Vec2 MapToContinent(Vec2 p) = 0;
    virtual Vec2 MapToWorld(Vec2 p) = 0;
    virtual Vec2 MapToViewFraction(Vec2 p) = 0;
    virtual int32_t GetFloorId() = 0;
    virtual Vec2 GetParentRectSize() = 0;
    virtual Vec2 GetEdgeIconSize() = 0;
    virtual ::WorldMap::IWorldMapRenderer* GetRenderer() = 0;
    virtual uint32_t GetParentFrameId() = 0;
    virtual bool IsFullMap() = 0;
    virtual float GetTargetZoom() = 0;
    virtual Vec2 GetCenter() = 0;
    virtual float GetScale() = 0;
    virtual float GetCurrentZoom() = 0;
    virtual int32_t GetZoomLevel() = 0;
    virtual bool IsAnimating() = 0;
    virtual void AddNotify(IRendererManagerNotify* listener) = 0;
    virtual void RemoveNotify(IRendererManagerNotify* listener) = 0;
    virtual void SetRotation(float radians) = 0;
    virtual float GetRotation() = 0;
    virtual void SetEdgeCircle(Vec2 centre, float radius) = 0;
    virtual void SetEdgeRectangle(const RectF& rect) = 0;
};

}  // namespace WorldMapManagers

}  // namespace Ui

// The world map model as the world map services reach it: the model's own
// module installs it at start-up (it sits below them yet links against
// them, so they cannot name its getter); null before.
WorldMapModel::IWorldMapModelContext* UiGetWorldMapModel();
void UiSetWorldMapModel(WorldMapModel::IWorldMapModelContext* model);

namespace Agent {
class IAgent;
}

namespace Ui {

// Whether an agent is on the player's side: the agent of the locally
// controlled character, or one its kennel reports as its own; false for
// null.
bool IsOwnSideAgent(Agent::IAgent* agent);

}  // namespace Ui
