#pragma once
// The world map objects as a map renderer draws them: one renderer object
// per (renderer manager, object), handed to the manager's renderer while
// the object is in its scene.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/WorldMapModel/WmmObject.h"

namespace WorldMapModel {

class CSceneObject final : public WorldMap::IWorldMapRendererObject {
public:
    CSceneObject(IWorldMapObject* object, Renderer* renderer) : m_object(object), m_renderer(renderer) {}
    uint32_t GetCoordMode() const override { return m_object->GetCoordType(); }
    CIGrModel* GetModel() override { return m_object->GetGrModel(m_renderer); }
    Vec2 GetPosition() override;
    float GetRotation() override { return m_object->GetRotation(m_renderer); }
    float GetScale() override { return m_object->GetScale(m_renderer); }
    bool IsOnFloor(int32_t) const override { return true; }
    IWorldMapObject* GetObject() const { return m_object; }

private:
    IWorldMapObject* m_object;
    Renderer* m_renderer;
};

// Puts the object into the manager's scene (or moves it to the layer).
void WmmSceneAdd(Renderer* renderer, IWorldMapObject* object, uint32_t layer);
// Takes it out; nothing when it is not in the scene.
void WmmSceneRemove(Renderer* renderer, IWorldMapObject* object);
void WmmSceneSetLayer(Renderer* renderer, IWorldMapObject* object, uint32_t layer);
bool WmmSceneHas(Renderer* renderer, IWorldMapObject* object);
// A point of the coordinate type (continent pixels or world) in map space.
void WmmToRenderer(Renderer* renderer, const float in[2], uint32_t coordType, float out[2]);

}  // namespace WorldMapModel
