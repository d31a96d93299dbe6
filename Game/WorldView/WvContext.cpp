/*
 * Owns the world view's renderers, camera settings and notify list, and forwards calls to
 * whichever renderer or camera manager serves them. There are two renderer slots: an active one
 * that draws, and a game renderer that is prepared in advance and later moved into the active
 * slot. PrepareGameRenderer must therefore come before UseGameRenderer, and a running game
 * renderer is left only through ReleaseRenderers. The camera manager is created and destroyed with
 * the context, so it outlives every change of renderer. Free functions at the end create, find and
 * destroy the single context, and let a test view stand in for it.
 */
#include "Game/WorldView/WvContext.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/WorldView/WvAgent.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvHost.h"
#include "Game/WorldView/WvRenderer.h"

#include <cmath>

namespace WorldViewInt {
namespace {

// Set once the constructor has returned and cleared once the destructor has. Code run by the
// constructor can't reach the context through it, while code run by the destructor still can.
CContext* s_context = nullptr;

constexpr uint32_t MEM_CATEGORY_WORLD_VIEW = 26;
constexpr uint32_t PREF_FLAG_CAMERA_INVERT_MOUSE = 22;
constexpr uint32_t PREF_VALUE_CAMERA_DISTANCE = 6;

constexpr uint32_t DEBUG_CAMERA_KEYS[WV_DEBUG_CAMERA_KEYS] = {0x31, 0x32, 0x33, 0x41, 0x43, 0x44, 0x45, 0x46,
                                                               0x4B, 0x51, 0x52, 0x53, 0x55, 0x57, 0x56, 0x58,
                                                               0x5A, 0,    7,    8,    21,   1};
constexpr uint32_t DEBUG_CAMERA_BUTTONS[WV_DEBUG_CAMERA_BUTTONS] = {0x81};

Camera::CCameraManager* Manager() {
    return Camera::CCameraManager::Get();
}

}  // namespace

// The settings object registers with the tweaker before the camera's first
// control mode does, so it has followed a change before the mode reads it.
CContext::CContext() : m_notifier(MEM_ARENA_DEFAULT) {
    m_settings.Init();
    Camera::CCameraManager::Create();
}

CContext::~CContext() {
    // Every listener must have been removed before the context goes.
    ASSERTMSG(m_notifier.IsEmpty(), "m_notifier.IsEmpty()");
    // Renderers are made after the camera manager and go before it.
    ReleaseRenderers();
    Camera::CCameraManager::Destroy();
}

// Precondition of the camera calls that use it: an active or prepared renderer must report a
// camera. The manager's mere existence is not enough.
#define WV_ASSERT_CAMERA() ASSERTMSG(IsCameraAvailable(), "IsCameraAvailable()")

// The renderer steps before the settings, so it works with the settings as the previous call left
// them. The settings follow elapsed, not realElapsed. A prepared renderer doesn't advance until it
// becomes the active one.
void CContext::Advance(float elapsed, float realElapsed) {
    if (m_renderer)
        m_renderer->Advance(elapsed, realElapsed);
    m_settings.Update(elapsed);
}

void CContext::AddCameraYaw(float delta) {
    Manager()->AddYaw(delta);
}

void CContext::DisableWorldRender() {
    // A count rather than a flag, so callers can nest: after two disables, one enable still leaves
    // the world off.
    ++m_disableWorldRender;
}

void CContext::EnableWorldRender() {
    // An enable without its disable would move the count off 0, which Render takes as disabled.
    ASSERTMSG(m_disableWorldRender, "m_disableWorldRender");
    --m_disableWorldRender;
}

void CContext::StartCameraTrail() {
    Manager()->GetCamera().StartTrail(1);
}

void CContext::StopCameraTrail() {
    Manager()->GetCamera().StopTrail();
}

// Hands out the static table itself, so the caller must not free it and may keep the pointer.
void CContext::GetDebugCameraKeys(uint32_t* keyCount, const uint32_t** keyArray) {
    ASSERTMSG(keyCount, "keyCount");
    ASSERTMSG(keyArray, "keyArray");
    WV_ASSERT_CAMERA();
    *keyCount = WV_DEBUG_CAMERA_KEYS;
    *keyArray = DEBUG_CAMERA_KEYS;
}

uint32_t CContext::IsCameraHeadingManual() {
    WV_ASSERT_CAMERA();
    // The flag decides first; the controller is asked only when the flag is clear.
    if (Manager()->GetCamera().m_flags & Camera::CAMERA_FLAG_NO_AUTO_HEADING)
        return 1;
    return Manager()->GetController()->IsBusy() ? 1 : 0;
}

// Unit vector in the horizontal plane, with the pitch ignored: yaw 0 gives (1, 0, 0), and a
// quarter turn gives about (0, 1, 0).
Vec3* CContext::GetCameraHeading(Vec3* out) {
    WV_ASSERT_CAMERA();
    const float yaw = Manager()->GetCamera().m_yaw;
    *out = Vec3{std::cos(yaw), std::sin(yaw), 0.0f};
    return out;
}

void CContext::GetDebugCameraButtons(uint32_t* buttonCount, const uint32_t** buttonArray) {
    ASSERTMSG(buttonCount, "buttonCount");
    ASSERTMSG(buttonArray, "buttonArray");
    WV_ASSERT_CAMERA();
    *buttonCount = WV_DEBUG_CAMERA_BUTTONS;
    *buttonArray = DEBUG_CAMERA_BUTTONS;
}

float CContext::GetCameraPitch() {
    WV_ASSERT_CAMERA();
    return Manager()->GetCamera().m_pitch;
}

void CContext::GetCameraPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) {
    WV_ASSERT_CAMERA();
    // The manager also returns an up vector, which this interface doesn't pass on.
    Vec3 up;
    Manager()->GetPose(lookBehind, eye, center, &up, fov);
}

void CContext::GetCameraPlainPose(uint32_t lookBehind, Vec3* eye, Vec3* center, float* fov) {
    WV_ASSERT_CAMERA();
    Vec3 up;
    Manager()->GetPlainPose(lookBehind, eye, center, &up, fov);
}

// Without an active renderer the range is 1 to 2, which keeps near above 0 and below far for a
// caller that builds a projection from it. A prepared renderer is not asked.
void CContext::GetDepthRange(float* zNear, float* zFar) {
    ASSERTMSG(zNear, "depthZNear");
    ASSERTMSG(zFar, "depthZFar");
    if (m_renderer) {
        m_renderer->GetDepthRange(zNear, zFar);
        return;
    }
    *zNear = 1.0f;
    *zFar = 2.0f;
}

// The active renderer answers alone if there is one. Otherwise the prepared one does, so the
// camera can be set up before UseGameRenderer.
uint32_t CContext::IsCameraAvailable() {
    if (m_renderer)
        return m_renderer->IsCameraAvailable();
    if (m_preparedGameRenderer)
        return m_preparedGameRenderer->IsCameraAvailable();
    return 0;
}

void CContext::AddNotify(IWorldViewNotify* notify) {
    // A listener added twice is inserted once.
    if (!m_notifier.Find(notify).IsValid())
        m_notifier.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IWorldViewNotify* notify) {
    m_notifier.Remove(notify);
}

uint32_t CContext::CameraCommand(uint32_t code) {
    return Manager()->OnCommand(code);
}

void CContext::KeyDown(uint32_t key, uint32_t* handled) {
    Manager()->OnKeyDown(key, handled);
}

void CContext::KeyUp(uint32_t key) {
    Manager()->OnKeyUp(key);
}

void CContext::MouseMove(uint32_t buttons, const float* delta) {
    // Works on a copy, so the caller's array keeps its sign: with the preference on, (3, 5) is
    // passed on as (3, -5).
    Vec2 copy{delta[0], delta[1]};
    if (WorldViewHost()->PrefGetFlag(PREF_FLAG_CAMERA_INVERT_MOUSE))
        copy.y = -copy.y;
    Manager()->OnMouseMove(buttons, copy);
}

void CContext::MouseWheel(int32_t clicks) {
    Camera::CCameraManager* manager = Manager();
    manager->OnWheel(clicks);
    switch (manager->GetKind()) {
        case Camera::CAMERA_KIND_DEFAULT:
        case Camera::CAMERA_KIND_DUELING:
        case Camera::CAMERA_KIND_KEY_WALK:
        case Camera::CAMERA_KIND_MOUSE_LOOK:
        case Camera::CAMERA_KIND_MOUSE_WALK: {
            // The preference holds hundredths, cut to a whole number: 300.5 is stored as 30050.
            // Kinds not listed above leave the player's stored distance alone.
            const float stored = manager->GetCamera().m_distance * 100.0f;
            WorldViewHost()->PrefSetValue(PREF_VALUE_CAMERA_DISTANCE, static_cast<uint32_t>(std::trunc(stored)));
            break;
        }
        default:
            break;
    }
}

// Replaces any earlier prepared renderer, while the active one goes on drawing. If that is already
// a game renderer, UseGameRenderer returns at once and the new one stays waiting, so
// ReleaseRenderers has to be called before this.
uint32_t CContext::PrepareGameRenderer(const float* position, float heading, uint32_t loadFlag) {
    MemDelete(m_preparedGameRenderer);
    m_preparedGameRenderer = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_WORLD_VIEW, CGameRenderer)();
    // SetViewport reaches only renderers that exist at the time, so a new one has to be given the
    // stored rectangle.
    m_preparedGameRenderer->SetViewport(m_viewport);
    return m_preparedGameRenderer->Prepare(Vec3{position[0], position[1], position[2]}, heading, loadFlag);
}

void CContext::Render(float elapsed, uint32_t eye) {
    // With no active renderer the frame is still cleared, so no old picture stays behind.
    if (m_renderer) {
        m_renderer->Render(elapsed, eye, m_disableWorldRender != 0);
        return;
    }
    IHost* host = WorldViewHost();
    // Opaque black: red, green, blue 0, alpha 255.
    host->GrClear(1, 0xFF000000u);
    host->GrFlush();
}

void CContext::SetCameraTargetAgent(Agent::IAgent* agent) {
    WV_ASSERT_CAMERA();
    Manager()->SetTargetAgent(AvGetFromAgent(agent));
}

void CContext::SetCameraYawPitch(float yaw, float pitch) {
    WV_ASSERT_CAMERA();
    Manager()->SetYawPitch(yaw, pitch);
}

void CContext::SetCameraManualHeading(uint32_t on) {
    WV_ASSERT_CAMERA();
    Manager()->SetManualHeading(on);
}

void CContext::SetCameraDuelingAgent(Agent::IAgent* agent) {
    WV_ASSERT_CAMERA();
    Manager()->SetDuelingAgent(AvGetFromAgent(agent));
}

void CContext::SetCameraLookBehind(uint32_t on) {
    WV_ASSERT_CAMERA();
    Manager()->SetLookBehind(static_cast<int32_t>(on));
}

// Setting a flag need not change the camera, because the flags have priorities: with the debug
// flag on, adding the dead flag keeps the debug controller. The result is 1 either way.
uint32_t CContext::SetCameraMode(uint32_t mode, uint32_t on) {
    WV_ASSERT_CAMERA();
    Manager()->SetModeFlag(mode, static_cast<int32_t>(on));
    return 1;
}

void CContext::SetCameraOverride(const Content::CCameraDef* definition) {
    WV_ASSERT_CAMERA();
    m_settings.SetOverride(definition);
}

void CContext::StartCameraShake(uint32_t method, float amplitude, float period, float duration, float fadeTime) {
    WV_ASSERT_CAMERA();
    Manager()->StartShake(method, amplitude, period, duration, fadeTime);
}

void CContext::StartCameraSpring(float velocity, const float* direction, float stiffness, float damping) {
    WV_ASSERT_CAMERA();
    Manager()->StartSpring(velocity, Vec2{direction[0], direction[1]}, stiffness, damping);
}

uint32_t CContext::SetCameraFocusToken(uint32_t tokenLow, uint32_t tokenHigh) {
    return Manager()->SetFocus(tokenLow, tokenHigh);
}

uint32_t CContext::SetCameraProgress(float t) {
    return Manager()->SetProgress(t);
}

uint32_t CContext::SetViewport(const float* rect) {
    const RectF r{rect[0], rect[1], rect[2], rect[3]};
    // An exact comparison: an unchanged rectangle returns 0 and reaches no renderer.
    if (r.x0 == m_viewport.x0 && r.y0 == m_viewport.y0 && r.x1 == m_viewport.x1 && r.y1 == m_viewport.y1)
        return 0;
    m_viewport = r;
    if (m_renderer)
        m_renderer->SetViewport(r);
    if (m_preparedGameRenderer)
        m_preparedGameRenderer->SetViewport(r);
    return 1;
}

// A running game renderer wins and the call does nothing. Otherwise any prepared game renderer is
// dropped, even when the cinema renderer is already active.
void CContext::UseCinemaRenderer() {
    if (m_kind == WV_RENDERER_GAME)
        return;
    MemDelete(m_preparedGameRenderer);
    m_preparedGameRenderer = nullptr;
    if (m_kind == WV_RENDERER_CINEMA)
        return;
    MemDelete(m_renderer);
    // Cleared before the new one is built, so anything that asks during construction finds no
    // renderer rather than a deleted one.
    m_renderer = nullptr;
    ASSERTMSG(!m_renderer, "!m_renderer");
    m_renderer = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_WORLD_VIEW, CCinemaRenderer)();
    m_renderer->SetViewport(m_viewport);
    m_kind = WV_RENDERER_CINEMA;
}

void CContext::UseGameRenderer() {
    if (m_kind == WV_RENDERER_GAME)
        return;
    MemDelete(m_renderer);
    m_renderer = nullptr;
    ASSERTMSG(m_preparedGameRenderer, "m_preparedGameRenderer");
    // Runs while the renderer is still in the prepared slot, where IsCameraAvailable can find it
    // although the active slot is empty.
    m_preparedGameRenderer->AttachViewpoint();
    ASSERTMSG(!m_renderer, "!m_renderer");
    m_renderer = m_preparedGameRenderer;
    // Ownership has moved to m_renderer; a pointer left here would be deleted a second time.
    m_preparedGameRenderer = nullptr;
    m_renderer->SetViewport(m_viewport);
    m_kind = WV_RENDERER_GAME;
}

void CContext::ReleaseMapCollision() {
    // Does nothing when there is no camera manager.
    if (Camera::CCameraManager* manager = Manager())
        manager->ReleaseCollision();
}

void CContext::ReleaseRenderers() {
    // Comes before the check of the kind, since a prepared renderer can exist while the kind is
    // still none.
    MemDelete(m_preparedGameRenderer);
    m_preparedGameRenderer = nullptr;
    if (m_kind == WV_RENDERER_NONE)
        return;
    MemDelete(m_renderer);
    m_renderer = nullptr;
    ASSERTMSG(!m_preparedGameRenderer, "!m_preparedGameRenderer");
    ASSERTMSG(!m_renderer, "!m_renderer");
    m_kind = WV_RENDERER_NONE;
}

// Without an active renderer both results are zero. Callers must expect a direction of no length,
// which can't be normalized.
void CContext::GetWorldRay(const float* screenPoint, Vec3* worldRayOrigin, Vec3* worldRayDirection) {
    ASSERTMSG(worldRayOrigin, "worldRayOrigin");
    ASSERTMSG(worldRayDirection, "worldRayDirection");
    if (m_renderer) {
        m_renderer->GetWorldRay(Vec2{screenPoint[0], screenPoint[1]}, worldRayOrigin, worldRayDirection);
        return;
    }
    *worldRayOrigin = Vec3{0, 0, 0};
    *worldRayDirection = Vec3{0, 0, 0};
}

// Either output may be null if the caller doesn't need it; a local then takes the value, so the
// renderer gets two valid pointers.
void CContext::ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) {
    Vec2 scratchPoint;
    float scratchDistance;
    if (!screenPoint)
        screenPoint = &scratchPoint;
    if (!distanceFromViewPlane)
        distanceFromViewPlane = &scratchDistance;
    if (m_renderer) {
        m_renderer->ProjectToScreen(worldPoint, screenPoint, distanceFromViewPlane);
        return;
    }
    *screenPoint = Vec2{0, 0};
    *distanceFromViewPlane = 0.0f;
}

}  // namespace WorldViewInt

namespace {
// Takes precedence over the context in WorldView and WorldViewFind. The other functions below look
// at the real context alone.
IWorldView* s_testView = nullptr;
}

// The view stays the caller's and is never deleted here; null brings the real context back.
void WorldViewSetForTest(IWorldView* view) {
    s_testView = view;
}

IWorldView* WorldView() {
    if (s_testView)
        return s_testView;
    ASSERTMSG(WorldViewInt::s_context, "WorldViewInt::s_context");
    return WorldViewInt::s_context;
}

WorldViewInt::CContext* WorldViewContextGet() {
    ASSERTMSG(WorldViewInt::s_context, "WorldViewInt::s_context");
    return WorldViewInt::s_context;
}

// Ignores the test view: with only that set, this returns 0 although WorldViewFind returns a view.
uint32_t WorldViewExists() {
    return WorldViewInt::s_context ? 1 : 0;
}

// Unlike WorldView, returns null instead of asserting when there is neither a test view nor a
// context.
IWorldView* WorldViewFind() {
    if (s_testView)
        return s_testView;
    return WorldViewInt::s_context;
}

void WorldViewCreate() {
    ASSERTMSG(!WorldViewInt::s_context, "!WorldViewInt::s_context");
    // Must come first, because the context's constructor initializes the settings, which register
    // with the tweaker.
    CameraTweakerCreate();
    WorldViewInt::s_context = MEM_NEW(MEM_ARENA_DEFAULT, WorldViewInt::MEM_CATEGORY_WORLD_VIEW, WorldViewInt::CContext)();
}

void WorldViewDestroy() {
    ASSERTMSG(WorldViewInt::s_context, "WorldViewInt::s_context");
    CameraTweakerDestroy();
    WorldViewInt::CContext* context = WorldViewInt::s_context;
    MemDelete(context);
    WorldViewInt::s_context = nullptr;
}

// Null when there is no context, so callers must check.
TTagList<IWorldViewNotify>* WorldViewNotifyList() {
    return WorldViewInt::s_context ? &WorldViewInt::s_context->GetNotifyList() : nullptr;
}

// Asserts without a context. The settings are part of it, so the pointer is dead after
// WorldViewDestroy.
WorldViewInt::CCameraSettings* WorldViewCameraSettings() {
    return &WorldViewContextGet()->GetSettings();
}
