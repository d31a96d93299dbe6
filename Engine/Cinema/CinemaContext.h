#pragma once
// The cinematics engine. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Cinema {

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
    virtual void Play(const wchar* name) { (void)name; }
    virtual bool HasPendingCinematic() { return false; }
    virtual void SetScene(void* scene) { (void)scene; }
    virtual void DetachScene() {}
    virtual void DrawOverlay(uint32_t pass) { (void)pass; }
    // The camera of the first running scene that provides one (outputs
    // untouched and false when none).
    virtual bool GetCamera(Vec3* eye, Vec3* center, Vec3* up, float* fov) {
        (void)eye, (void)center, (void)up, (void)fov;
        return false;
    }
    // A running scene covers the world: the world is not drawn.
    virtual bool IsCoveringWorld() { return false; }
    // Draws the screens of the running scenes for layer 0 or 1.
    virtual void RenderLayer(uint32_t layer) { (void)layer; }
    virtual void SetDepthRange(float zNear, float zFar) { (void)zNear, (void)zFar; }
};

}  // namespace Cinema

Cinema::IContext* CinemaContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void CinemaContextSet(Cinema::IContext* context);
