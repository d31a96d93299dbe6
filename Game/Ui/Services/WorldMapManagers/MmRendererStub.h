/*
 * Answers the map renderer, renderer manager and model context interfaces from plain public
 * members, so a test assigns a field and sees the result through the interface. The manager holds
 * its renderer by value and reads floor, zoom, icon scale and the scaled conversions from it, so a
 * field set on the inner renderer shows through both. Calls on the two renderer classes leave a
 * trace only in the object map, the requested floor and the render count. No listener is ever
 * called back, so a test has to invoke a listener's methods itself.
 */
#pragma once
// Test helpers: a renderer and a renderer manager that do nothing but
// answer settable values, for tests that need one without a graphics
// device. Conversions are the identity scaled by `scale`.

#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"

#include <map>
#include <vector>

namespace MmTest {

// SetZoom, SetCenter and the other empty setters leave the fields below untouched. To change the
// zoom, a test assigns `zoom` directly.
class CStubRenderer : public WorldMap::IWorldMapRenderer {
public:
    void Advance(Vec2, float) override {}
    void Render() override {}
    // Reading the flag does not clear it, so the answer stays true until the test sets the field
    // to false.
    bool PictureChanged() override { return pictureChanged; }
    RectF GetCurrentBounds() const override { return {}; }
    RectF GetTargetBounds() const override { return {}; }
    // Target and current zoom share one field, so they never differ, which agrees with IsAnimating
    // answering false.
    float GetTargetZoom() const override { return zoom; }
    // Returns `iconScale`, not `scale`: the first is only reported, the second only multiplies
    // points in the conversions.
    float GetScale() override { return iconScale; }
    float GetCurrentZoom() const override { return zoom; }
    void SetZoom(float, Vec2, bool) override {}
    int32_t GetZoomLevel() const override { return 0; }
    void SetZoomLevel(int32_t, Vec2, bool) override {}
    void ZoomInOneLevel(Vec2, bool) override {}
    void ZoomOutOneLevel(Vec2, bool) override {}
    WorldMap::ViewportSize GetViewportSize() const override { return {1024, 768}; }
    void SetViewportSize(const WorldMap::ViewportSize&) override {}
    void SetCenter(Vec2, bool) override {}
    Vec2 GetCenter() const override { return {}; }
    int32_t GetFloorId() const override { return floorId; }
    float GetFloorFade() const override { return floorFade; }
    int32_t GetRequestedFloorId() const override { return requestedFloorId; }
    // Records the request without carrying it out. After RequestFloor(3) on a fresh object,
    // GetRequestedFloorId gives 3 while GetFloorId still gives 0, until the test assigns
    // `floorId`.
    void RequestFloor(int32_t id) override { requestedFloorId = id; }
    void PanByViewFraction(Vec2) override {}
    bool IsAnimating() const override { return false; }
    bool IsFullyZoomedOut() const override { return false; }
    // The rectangles and ids are ignored and `scale` is not applied, unlike in WorldToMap.
    Vec2 WorldToMapInRects(Vec2 world, const RectF&, const int32_t[4]) const override { return world; }
    // The data map is ignored, so null will do, but `out` is written unchecked and must point to a
    // real Vec2. With `scale` 2, the point (3, 4) becomes (6, 8).
    bool WorldToMap(Vec2* out, Vec2 world, const WorldMap::DataMap*) const override {
        *out = {world.x * scale, world.y * scale};
        return true;
    }
    // Copies the point without dividing by `scale`, so a trip through WorldToMap and back returns
    // the starting point only while `scale` is 1.
    bool MapToWorld(Vec2* out, Vec2 point, const WorldMap::DataMap*) const override {
        *out = point;
        return true;
    }
    // Multiplies both axes by `scale` and changes no sign; tests that expect a mirrored y will not
    // see one here.
    Vec2 FlipY(Vec2 point) const override { return {point.x * scale, point.y * scale}; }
    Vec2 FlipYBack(Vec2 point) const override { return point; }
    Vec2 MapToViewportPixels(Vec2 point) const override { return point; }
    Vec2 MapToViewFraction(Vec2 point) const override { return point; }
    Vec2 MapToViewFractionAt(Vec2 point, Vec2, float) const override { return point; }
    Vec2 ViewFractionToMap(Vec2 fraction) const override { return fraction; }
    Vec2 ViewFractionToMapAt(Vec2 fraction, Vec2, float) const override { return fraction; }
    // Adding the same object twice keeps one entry, with the layer of the last call.
    void AddObject(WorldMap::IWorldMapRendererObject* object, uint32_t layer) override { objects[object] = layer; }
    // Erasing an object that was never added has no effect.
    void RemoveObject(WorldMap::IWorldMapRendererObject* object) override { objects.erase(object); }
    void ClearObjects() override { objects.clear(); }
    // Does the same as AddObject, so setting the layer of an unknown object also registers it.
    void SetObjectLayer(WorldMap::IWorldMapRendererObject* object, uint32_t layer) override { objects[object] = layer; }
    void SetSectorState(const WorldMap::SectorState&) override {}
    void SetContinent(WorldMap::DataFloor*, uint32_t, int32_t) override {}
    void SetInterior(const uint32_t[2], uint32_t) override {}
    void ClearInterior() override {}
    void SetBlendTarget(bool) override {}
    void EnableClouds(bool) override {}
    void SetViewportHeight(float) override {}
    void EnableSectorOutlines(bool) override {}
    void SetDrawnPart(const RectF&) override {}

    // Holds borrowed pointers that are never deleted here. Iteration follows pointer order, not
    // the order in which objects were added.
    std::map<WorldMap::IWorldMapRendererObject*, uint32_t> objects;
    bool pictureChanged = true;
    int32_t floorId = 0;
    int32_t requestedFloorId = 0;
    float floorFade = 0.5f;
    float zoom = 0.0f;
    float iconScale = 1.0f;
    // Read by WorldToMap and FlipY only; the remaining conversions return their input as it is.
    float scale = 1.0f;
};

// Frame, continent and view fraction conversions return their input, while the routes from world
// or continent to map go through the inner renderer and so pick up its `scale`.
class CStubRendererManager : public Ui::WorldMapManagers::IRendererManager {
public:
    void Advance(float) override {}
    void Init(Vec2, int32_t, const WorldMap::ViewportSize&, const RectF&, float, float) override {}
    // Only counts; the inner renderer's Render is not called.
    void Render() override { ++renders; }
    uint32_t GetModelLayer(WorldMapModel::IWorldMapModel*) override { return 0; }
    void PanByFramePixels(Vec2) override {}
    void SetSectorState(const Ui::WorldMapManagers::SectorState&) override {}
    void SetParentRect(const WorldMap::ViewportSize&, const RectF&, float) override {}
    void CenterOnContinentPoint(Vec2, bool) override {}
    void CenterOnMapWorldPoint(Vec2, uint32_t, bool) override {}
    void CenterOnWorldPoint(Vec2, bool) override {}
    void SetCenter(Vec2, bool) override {}
    void SetZoom(float, Vec2, bool) override {}
    void ZoomIn(Vec2) override {}
    void SetZoomLevel(int32_t, Vec2, bool) override {}
    void ZoomOut(Vec2) override {}
    void WheelZoom(int32_t, Vec2, float, float) override {}
    void WheelZoomToLevel(int32_t, Vec2, int32_t, float) override {}
    void SetBlendTarget(bool) override {}
    void EnableSectorOutlines(bool) override {}
    void StepFloor(int32_t) override {}
    void SetFloor(int32_t) override {}
    void EndStroke() override {}
    void BeginStroke(Vec2) override {}
    void MoveStroke(Vec2) override {}
    void ReleaseStroke(Vec2) override {}
    Vec2 ContinentToFrame(Vec2 p) override { return p; }
    Vec2 ContinentToViewFraction(Vec2 p) override { return p; }
    // Takes the FlipY route, so with the renderer's `scale` at 2 the point (1, 5) becomes (2, 10).
    Vec2 ContinentToMap(Vec2 p) override { return renderer.FlipY(p); }
    Vec2 FrameToContinent(Vec2 p) override { return p; }
    Vec2 FrameToWorld(Vec2 p) override { return p; }
    Vec2 FrameToViewFraction(Vec2 p) override { return p; }
    Vec2 FrameToMap(Vec2 p) override { return p; }
    Vec2 MapWorldToContinent(Vec2 p, uint32_t) override { return p; }
    Vec2 WorldToContinent(Vec2 p) override { return p; }
    Vec2 WorldToFrame(Vec2 p) override { return p; }
    Vec2 WorldToViewFraction(Vec2 p) override { return p; }
    // Drops the map id, so one point gives the same result for every map.
    Vec2 MapWorldToMap(Vec2 p, uint32_t) override { return WorldToMap(p); }
    // Passes a null data map, which the inner renderer ignores. Its result can go unchecked
    // because that renderer always fills `out` and returns true.
    Vec2 WorldToMap(Vec2 p) override {
        Vec2 out{};
        renderer.WorldToMap(&out, p, nullptr);
        return out;
    }
    Vec2 ViewFractionToFrame(Vec2 f) override { return f; }
    Vec2 ViewFractionToMapAt(Vec2 f, Vec2, float) override { return f; }
    Vec2 ViewFractionToMap(Vec2 f) override { return f; }
    Vec2 MapToContinent(Vec2 p) override { return p; }
    Vec2 MapToWorld(Vec2 p) override { return p; }
    Vec2 MapToViewFraction(Vec2 p) override { return p; }
    int32_t GetFloorId() override { return renderer.GetFloorId(); }
    Vec2 GetParentRectSize() override { return {}; }
    Vec2 GetEdgeIconSize() override { return {64.0f, 64.0f}; }
    // Points into this object, so the pointer is good only as long as the manager lives and must
    // not be deleted.
    WorldMap::IWorldMapRenderer* GetRenderer() override { return &renderer; }
    uint32_t GetParentFrameId() override { return 0; }
    bool IsFullMap() override { return true; }
    float GetTargetZoom() override { return renderer.GetTargetZoom(); }
    Vec2 GetCenter() override { return {}; }
    float GetScale() override { return renderer.GetScale(); }
    float GetCurrentZoom() override { return renderer.GetCurrentZoom(); }
    int32_t GetZoomLevel() override { return 0; }
    bool IsAnimating() override { return false; }
    // Listeners are not stored, so adding one twice or removing an unknown one makes no
    // difference.
    void AddNotify(Ui::WorldMapManagers::IRendererManagerNotify*) override {}
    void RemoveNotify(Ui::WorldMapManagers::IRendererManagerNotify*) override {}
    void SetRotation(float) override {}
    float GetRotation() override { return 0.0f; }
    void SetEdgeCircle(Vec2, float) override {}
    void SetEdgeRectangle(const RectF&) override {}

    // Public so that tests can set floor, zoom and scales on it directly.
    CStubRenderer renderer;
    int renders = 0;
};

// A world map model context that hands out the test's models.
class CStubModelContext : public WorldMapModel::IWorldMapModelContext {
public:
    void ShowCharacter(uint32_t, uint32_t) override {}
    void Update(float) override {}
    void Close() override {}
    uint32_t Open() override { return 0; }
    void RebuildLabels() override {}
    void RefreshBugs() override {}
    void AddStrokePoint(uint8_t, uint32_t, const float[2], uint32_t, float) override {}
    // Reports success but keeps nothing, so no ping can be found afterwards.
    bool AddPing(const float[2], uint32_t, uint32_t) override { return true; }
    uint32_t GetModelCount() const override { return static_cast<uint32_t>(models.size()); }
    // Null on the first call ends an enumeration at once, and the caller's index is left as it
    // was.
    WorldMapModel::IWorldMapLabel* GetNextLabel(uint32_t*) override { return nullptr; }
    WorldMapModel::IWorldMapMarker* GetNextMarker(uint32_t*) override { return nullptr; }
    // The caller owns the cursor and starts it at 0. With two models, three calls give models[0],
    // models[1] and then null, leaving the index at 2. A null entry in the vector would look like
    // the end to a loop that stops on null.
    WorldMapModel::IWorldMapModel* GetNextModel(uint32_t* index) override {
        return *index < models.size() ? models[(*index)++] : nullptr;
    }
    WorldMapModel::IWorldMapStroke* FindStroke(uint8_t, uint32_t) override { return nullptr; }
    void GetMarkersByOwner(uint32_t, std::vector<WorldMapModel::IWorldMapMarker*>*) override {}
    void AddNotify(WorldMapModel::IWorldMapModelContextNotify*) override {}
    void RemoveNotify(WorldMapModel::IWorldMapModelContextNotify*) override {}
    bool HasMarker(uint32_t) override { return false; }

    // Borrowed pointers: the test keeps the models alive while the context is in use. Inserting or
    // erasing during an enumeration shifts what the caller's index refers to.
    std::vector<WorldMapModel::IWorldMapModel*> models;
};

}  // namespace MmTest
