#pragma once
// The world view as the view drives it: its start and stop, the per-frame
// advance and render, and the camera and renderer requests of the views.
// The built-in context carries each call to the world view (IWorldView).

#include "Core/Basics/Types.h"

namespace WorldViewDrive {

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
    virtual void Render(float frameSeconds, uint32_t pass) { (void)frameSeconds; (void)pass; }
    virtual void GetProjection(float* value0, float* value1) { *value0 = 0.0f; *value1 = 0.0f; }
    virtual void SetViewport(float left, float top, float right, float bottom) { (void)left; (void)top; (void)right; (void)bottom; }
    virtual void PlaceCamera(const float* position, float facing) { (void)position; (void)facing; }
    virtual void SetCameraMode(uint32_t mode) { (void)mode; }
    virtual void TurnCamera(float yaw, float pitch) { (void)yaw; (void)pitch; }
    // Position and view direction of the camera; false when there is none.
    virtual bool GetCamera(float* position, float* direction) { (void)position; (void)direction; return false; }
    // Counted: the world is drawn only while every disable has had its
    // enable.
    virtual void DisableWorldRender() {}
    virtual void EnableWorldRender() {}
    virtual void OnMapDestroyed() {}
    // Before the map is destroyed: nothing may keep a shape of its
    // collision scene.
    virtual void ReleaseMapCollision() {}
};

}  // namespace WorldViewDrive

WorldViewDrive::IContext* WorldViewContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void WorldViewContextSet(WorldViewDrive::IContext* context);
