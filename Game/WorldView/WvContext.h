/*
 * Declares the interface through which the client steers the camera and draws the world, the one
 * class behind it, and the free functions that create, find and destroy the single instance.
 * WorldViewCreate comes first and WorldViewDestroy last; in between, PrepareGameRenderer builds a
 * game renderer and UseGameRenderer makes it the active one. The context keeps what outlives a
 * renderer: the camera settings, the viewport, the count of disable calls and the list of
 * observers.
 */
#pragma once
// The world view: the one object through which the client reaches the
// camera and the renderer that draws the world.

#include "Core/Basics/Vector.h"
#include "Services/TagList/TagList.h"
#include "Game/WorldView/WvSettings.h"

namespace Agent {
class IAgent;
}
namespace Content {
struct CCameraDef;
}

// The kind of the active renderer. A prepared game renderer does not count as active until
// UseGameRenderer takes it over.
enum EWorldViewRenderer : uint32_t {
    WV_RENDERER_CINEMA = 0,
    WV_RENDERER_GAME = 1,
    WV_RENDERER_NONE = 2,
};

constexpr uint32_t WV_DEBUG_CAMERA_KEYS = 22;
constexpr uint32_t WV_DEBUG_CAMERA_BUTTONS = 1;

// The world view does not own its observers: each must be removed again before WorldViewDestroy,
// which asserts that the list is empty.
class IWorldViewNotify {
public:
    virtual void OnCameraModeChanged(uint32_t mode, uint32_t value) = 0;

protected:
    // Protected and not virtual, so no one can delete an observer through this interface.
    ~IWorldViewNotify() = default;
};

class IWorldView {
public:
    virtual void Advance(float elapsed, float realElapsed) = 0;
    virtual void AddCameraYaw(float delta) = 0;
    // Calls nest: after two disables the world stays undrawn until two enables have come. The rest
    // of the frame, such as post-processing, still runs.
    virtual void DisableWorldRender() = 0;
    // Needs an outstanding disable; with the count at zero it asserts instead of wrapping below
    // zero.
    virtual void EnableWorldRender() = 0;
    virtual void StartCameraTrail() = 0;
    virtual void StopCameraTrail() = 0;
    virtual void GetDebugCameraKeys(uint32_t* keyCount, const uint32_t** keyArray) = 0;
    virtual uint32_t IsCameraHeadingManual() = 0;
    virtual Vec3* GetCameraHeading(Vec3* out) = 0;
    virtual void GetDebugCameraButtons(uint32_t* buttonCount, const uint32_t** buttonArray) = 0;
    virtual float GetCameraPitch() = 0;
    virtual void GetCameraPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) = 0;
    virtual void GetCameraPlainPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) = 0;
    // Without a renderer it answers 1 and 2, so callers still get a range that is not empty.
    virtual void GetDepthRange(float* zNear, float* zFar) = 0;
    // Also nonzero while a game renderer is merely prepared and no renderer is active. It is zero
    // under the cinema renderer, even during a prepare.
    virtual uint32_t IsCameraAvailable() = 0;
    // Adding the same observer twice registers it once, so it hears each change a single time.
    virtual void AddNotify(IWorldViewNotify* notify) = 0;
    // Removing an observer that is not registered does nothing.
    virtual void RemoveNotify(IWorldViewNotify* notify) = 0;
    virtual uint32_t CameraCommand(uint32_t code) = 0;
    virtual void KeyDown(uint32_t key, uint32_t* handled) = 0;
    virtual void KeyUp(uint32_t key) = 0;
    // Reads two floats, the vertical movement second. Buttons 1 and 4 turn the camera; others
    // leave its pitch alone.
    virtual void MouseMove(uint32_t buttons, const float* delta) = 0;
    virtual void MouseWheel(int32_t clicks) = 0;
    virtual uint32_t PrepareGameRenderer(const float* position, float heading, uint32_t loadFlag) = 0;
    virtual void Render(float elapsed, uint32_t eye) = 0;
    virtual void SetCameraTargetAgent(Agent::IAgent* agent) = 0;
    virtual void SetCameraYawPitch(float yaw, float pitch) = 0;
    virtual void SetCameraManualHeading(uint32_t on) = 0;
    virtual void SetCameraDuelingAgent(Agent::IAgent* agent) = 0;
    // Switching on is ignored while the debug camera mode is set; switching off works there too.
    virtual void SetCameraLookBehind(uint32_t on) = 0;
    // Observers are told only when the mode's flag really changes, so setting a mode twice gives
    // one notification.
    virtual uint32_t SetCameraMode(uint32_t mode, uint32_t on) = 0;
    virtual void SetCameraOverride(const Content::CCameraDef* definition) = 0;
    virtual void StartCameraShake(uint32_t method, float amplitude, float period, float duration, float fadeTime) = 0;
    virtual void StartCameraSpring(float velocity, const float* direction, float stiffness, float damping) = 0;
    virtual uint32_t SetCameraFocusToken(uint32_t tokenLow, uint32_t tokenHigh) = 0;
    virtual uint32_t SetCameraProgress(float t) = 0;
    // Four floats, with the far corner in rect[2] and rect[3]. Returns 1 if the rectangle differs
    // from the stored one, else 0.
    virtual uint32_t SetViewport(const float* rect) = 0;
    // Does not displace an active game renderer. If cinema is already active, it keeps that
    // renderer and drops a prepared game renderer.
    virtual void UseCinemaRenderer() = 0;
    // Needs a prepared game renderer and asserts without one; the prepared pointer is null
    // afterwards.
    virtual void UseGameRenderer() = 0;
    virtual void ReleaseRenderers() = 0;
    // Before the map goes: the cameras free their shapes of its collision
    // scene.
    virtual void ReleaseMapCollision() = 0;
    // Both results are zero vectors when there is no renderer, so a caller must not normalize the
    // direction blindly.
    virtual void GetWorldRay(const float* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) = 0;
    virtual void ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) = 0;
    // Whether the left mouse button turns the camera (the gameplay mouse sets it).
    virtual uint32_t IsLeftButtonLook() = 0;
    virtual void SetLeftButtonLook(uint32_t on) = 0;
    virtual ~IWorldView() = default;
};

namespace WorldViewInt {

class IRenderer;
class CGameRenderer;

class CContext final : public IWorldView {
public:
    CContext();
    ~CContext() override;
    // The context holds raw renderer pointers, so a copy would refer to the same renderers.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(float elapsed, float realElapsed) override;
    void AddCameraYaw(float delta) override;
    void DisableWorldRender() override;
    void EnableWorldRender() override;
    void StartCameraTrail() override;
    void StopCameraTrail() override;
    void GetDebugCameraKeys(uint32_t* keyCount, const uint32_t** keyArray) override;
    uint32_t IsCameraHeadingManual() override;
    Vec3* GetCameraHeading(Vec3* out) override;
    void GetDebugCameraButtons(uint32_t* buttonCount, const uint32_t** buttonArray) override;
    float GetCameraPitch() override;
    void GetCameraPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) override;
    void GetCameraPlainPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) override;
    void GetDepthRange(float* zNear, float* zFar) override;
    uint32_t IsCameraAvailable() override;
    void AddNotify(IWorldViewNotify* notify) override;
    void RemoveNotify(IWorldViewNotify* notify) override;
    uint32_t CameraCommand(uint32_t code) override;
    void KeyDown(uint32_t key, uint32_t* handled) override;
    void KeyUp(uint32_t key) override;
    void MouseMove(uint32_t buttons, const float* delta) override;
    void MouseWheel(int32_t clicks) override;
    uint32_t PrepareGameRenderer(const float* position, float heading, uint32_t loadFlag) override;
    void Render(float elapsed, uint32_t eye) override;
    void SetCameraTargetAgent(Agent::IAgent* agent) override;
    void SetCameraYawPitch(float yaw, float pitch) override;
    void SetCameraManualHeading(uint32_t on) override;
    void SetCameraDuelingAgent(Agent::IAgent* agent) override;
    void SetCameraLookBehind(uint32_t on) override;
    uint32_t SetCameraMode(uint32_t mode, uint32_t on) override;
    void SetCameraOverride(const Content::CCameraDef* definition) override;
    void StartCameraShake(uint32_t method, float amplitude, float period, float duration, float fadeTime) override;
    void StartCameraSpring(float velocity, const float* direction, float stiffness, float damping) override;
    uint32_t SetCameraFocusToken(uint32_t tokenLow, uint32_t tokenHigh) override;
    uint32_t SetCameraProgress(float t) override;
    uint32_t SetViewport(const float* rect) override;
    void UseCinemaRenderer() override;
    void UseGameRenderer() override;
    void ReleaseRenderers() override;
    void ReleaseMapCollision() override;
    void GetWorldRay(const float* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) override;
    void ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) override;
    uint32_t IsLeftButtonLook() override { return m_leftButtonLook; }
    // Stores exactly 0 or 1, whatever nonzero value comes in.
    void SetLeftButtonLook(uint32_t on) override { m_leftButtonLook = on ? 1 : 0; }

    uint32_t GetRendererKind() const { return m_kind; }
    IRenderer* GetRenderer() const { return m_renderer; }
    CGameRenderer* GetPreparedGameRenderer() const { return m_preparedGameRenderer; }
    uint32_t GetDisableCount() const { return m_disableWorldRender; }
    const RectF& GetViewport() const { return m_viewport; }
    CCameraSettings& GetSettings() { return m_settings; }
    TTagList<IWorldViewNotify>& GetNotifyList() { return m_notifier; }

private:
    CCameraSettings m_settings;
    uint32_t m_kind = WV_RENDERER_NONE;
    // Outstanding disable calls; the world is drawn only at zero.
    uint32_t m_disableWorldRender = 0;
    // Set between a prepare and the switch to it. It can be set while another renderer is active,
    // so m_renderer and this one may both exist.
    CGameRenderer* m_preparedGameRenderer = nullptr;
    IRenderer* m_renderer = nullptr;
    // The whole view. Setting this same rectangle on a fresh context reports no change, and
    // renderers made later start from the stored value.
    RectF m_viewport{-1.0f, -1.0f, 1.0f, 1.0f};
    TTagList<IWorldViewNotify> m_notifier;
    uint32_t m_leftButtonLook = 0;
};

}  // namespace WorldViewInt

// Asserts that a context exists; code that may run without one should ask WorldViewExists or
// WorldViewFind first.
IWorldView* WorldView();
uint32_t WorldViewExists();
// The world view, or null when there is none.
IWorldView* WorldViewFind();
// Tests: a world view in place of the context (null: the context again).
void WorldViewSetForTest(IWorldView* view);
// Asserts that no context exists yet, so each create needs its own destroy.
void WorldViewCreate();
void WorldViewDestroy();
// The context (tests and the view's bridge); asserts that it exists.
WorldViewInt::CContext* WorldViewContextGet();
// The observer list of the existing context, or null.
TTagList<IWorldViewNotify>* WorldViewNotifyList();
