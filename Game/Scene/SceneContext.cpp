/*
 * Getter and setter share one file-local slot, so a newly set context serves later SceneContext()
 * calls.
 */
#include "Game/Scene/SceneContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Scene::IContext> s_slot;

}  // namespace

Scene::IContext* SceneContext() {
    return s_slot.Get();
}

void SceneContextSet(Scene::IContext* context) {
    s_slot.Set(context);
}
