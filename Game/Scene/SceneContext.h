#pragma once
// Scenes. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace CharClient {
class ICharacter;
}

namespace Scene {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // Stops the current scene and starts the named one; stops it.
    virtual void PlayScene(const wchar* name) { (void)name; }
    virtual void StopScene() {}
    // A character's chatter (its id) to be spoken or shown.
    virtual void Chatter(CharClient::ICharacter* character, uint8_t chatterId) {
        (void)character;
        (void)chatterId;
    }
};

}  // namespace Scene

Scene::IContext* SceneContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void SceneContextSet(Scene::IContext* context);
