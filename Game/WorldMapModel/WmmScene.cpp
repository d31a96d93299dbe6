/*
 * Keeps the scene objects of all renderers in one process-wide map and passes each change on to
 * the renderer concerned. The map owns the objects and the renderer is given raw pointers, so an
 * object must leave the renderer before its entry is erased.
 */
#include "Game/WorldMapModel/WmmScene.h"

#include <map>
#include <memory>
#include <utility>

namespace WorldMapModel {

namespace {

using SceneKey = std::pair<Renderer*, IWorldMapObject*>;

std::map<SceneKey, std::unique_ptr<CSceneObject>>& Scene() {
    static std::map<SceneKey, std::unique_ptr<CSceneObject>> s_scene;
    return s_scene;
}

}  // namespace

Vec2 CSceneObject::GetPosition() {
    float p[2] = {0.0f, 0.0f};
    m_object->GetPosition(p, m_renderer);
    return {p[0], p[1]};
}

void WmmSceneAdd(Renderer* renderer, IWorldMapObject* object, uint32_t layer) {
    // Indexing creates an empty slot for a new pair, so a null slot means a first add; a repeated
    // add only changes the layer.
    auto& slot = Scene()[{renderer, object}];
    if (slot) {
        renderer->GetRenderer()->SetObjectLayer(slot.get(), layer);
        return;
    }
    slot = std::make_unique<CSceneObject>(object, renderer);
    renderer->GetRenderer()->AddObject(slot.get(), layer);
}

void WmmSceneRemove(Renderer* renderer, IWorldMapObject* object) {
    auto iter = Scene().find({renderer, object});
    if (iter == Scene().end())
        return;
    renderer->GetRenderer()->RemoveObject(iter->second.get());
    Scene().erase(iter);
}

void WmmSceneSetLayer(Renderer* renderer, IWorldMapObject* object, uint32_t layer) {
    auto iter = Scene().find({renderer, object});
    if (iter != Scene().end())
        renderer->GetRenderer()->SetObjectLayer(iter->second.get(), layer);
}

bool WmmSceneHas(Renderer* renderer, IWorldMapObject* object) {
    return Scene().count({renderer, object}) != 0;
}

void WmmToRenderer(Renderer* renderer, const float in[2], uint32_t coordType, float out[2]) {
    const Vec2 p{in[0], in[1]};
    // Every type other than WORLD_MAP_COORD_CONTINENT is converted as a world position.
    const Vec2 m = coordType == WORLD_MAP_COORD_CONTINENT ? renderer->ContinentToMap(p) : renderer->WorldToMap(p);
    out[0] = m.x;
    out[1] = m.y;
}

}  // namespace WorldMapModel
