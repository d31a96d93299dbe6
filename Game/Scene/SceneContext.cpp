#include "Game/Scene/SceneContext.h"

namespace {

Scene::IContext s_builtIn;
Scene::IContext* s_context = &s_builtIn;

}  // namespace

Scene::IContext* SceneContext() {
    return s_context;
}

void SceneContextSet(Scene::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
