/*
 * Turns mode flags, agents and input into the camera pose that gets drawn. Setting a flag picks a
 * control kind, and the control built for it steers the one controlled camera that every kind
 * shares. Advance runs the shake, the spring and the control once per frame; GetPose then reads
 * the camera, adds the shake, and corrects for ground, collision and water. A pose that fails the
 * validity test is not stored, so callers get the last good one. The flags and the manager pointer
 * are file-wide state, and Create must run before Get returns a manager.
 */
#include "Game/WorldView/WvCamera.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvAgent.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvHost.h"

#include <algorithm>
#include <cmath>

namespace WorldViewInt::Camera {

// Indexed by ECameraMode, nonzero meaning on. Several flags may be on at once; MODE_PRIORITY
// decides between them.
int32_t s_mode[CAMERA_MODES];
uint32_t s_debugMoveKeys = 0;
float s_debugSpeedFactor = 1.0f;

namespace {

CCameraManager* s_manager = nullptr;

// The limits are 1 and 179 degrees in radians.
constexpr float FOV_MIN = 0.017453292f;
constexpr float FOV_MAX = 3.1241393f;
constexpr uint32_t PREF_VALUE_CAMERA_DISTANCE = 6;

// Priority of the mode flags and the kind each picks.
constexpr uint32_t MODE_PRIORITY[CAMERA_MODES] = {2, 7, 8, 11, 1, 3, 10, 12, 9, 0, 4, 5, 6};
// Entry i belongs to entry i of MODE_PRIORITY, so both tables must change together. Each kind is
// its mode plus 1, because kind 0 is the default control that has no flag.
constexpr int32_t MODE_KIND[CAMERA_MODES] = {3, 8, 9, 12, 2, 4, 11, 13, 10, 1, 5, 6, 7};

// Values follow the field order of CameraPose: focus, look-behind eye, eye, fov (75 degrees),
// look-behind up, up. Up is -z, so smaller z is higher throughout this code. The pose passes
// StoreCache's tests, which gives both caches a usable answer before the first real pose.
const CameraPose START_POSE = {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 0}, 1.3089969f, Vec3{0, 0, -1},
                               Vec3{0, 0, -1}};

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Add(const Vec3& a, const Vec3& b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

// Moves the end point of eye-to-end to where the segment crosses the
// plane (normal, offset), when that lies strictly between the ends.
void CutAtPlane(const Vec3& eye, Vec3* end, const Vec3& normal, float offset) {
    const Vec3 d = Sub(*end, eye);
    const float length = MathMagnitude(d);
    // A segment of no length has no direction, and the division by length below would fail.
    if (length <= 0.0f)
        return;
    const float along = MathDot(d, normal);
    // Skips a segment nearly parallel to the plane (sine under 0.01), where t would be huge or
    // undefined.
    if (std::fabs(along / length) < 0.01f)
        return;
    // Points p of the plane satisfy dot(p, normal) + offset = 0. With normal (0, 0, 1), offset 10,
    // eye z -20 and end z 10, along is 30 and t is 10/30, so the end moves to z -10.
    const float t = -(MathDot(eye, normal) + offset) / along;
    if (t > 0.0f && t < 1.0f)
        *end = Vec3{eye.x + d.x * t, eye.y + d.y * t, eye.z + d.z * t};
}

// One water pass: the eye held at least 20 units away from z = 0 on its
// side, the view cut at 10 units from it.
void WaterPass(bool upper, Vec3* focus, Vec3* eye, Vec3* lookBehindEye) {
    // An upper eye at z -5 gets shift -15 and lands on -20. Focus and both eyes take the same
    // shift, which keeps the view direction.
    float shift = 0.0f;
    if (upper && eye->z > -20.0f)
        shift = -20.0f - eye->z;
    else if (!upper && eye->z < 20.0f)
        shift = 20.0f - eye->z;
    focus->z += shift;
    eye->z += shift;
    lookBehindEye->z += shift;
    // With offset 10 these normals describe the planes z = -10 (upper) and z = 10 (lower), each on
    // the eye's own side of the water.
    const Vec3 normal = upper ? Vec3{0, 0, 1} : Vec3{0, 0, -1};
    CutAtPlane(*eye, focus, normal, 10.0f);
    CutAtPlane(*eye, lookBehindEye, normal, 10.0f);
}

}  // namespace

uint32_t DebugMoveKeyBit(uint32_t key) {
    switch (key) {
        case 0: return DEBUG_KEY_ALT;
        case 'W': return DEBUG_KEY_W;
        case 'S': return DEBUG_KEY_S;
        case 'A': return DEBUG_KEY_A;
        case 'D': return DEBUG_KEY_D;
        case 'R': return DEBUG_KEY_R;
        case 'F': return DEBUG_KEY_F;
        case 'Q': return DEBUG_KEY_Q;
        case 'E': return DEBUG_KEY_E;
        case '2': return DEBUG_KEY_2;
        case '1': return DEBUG_KEY_1;
        case 'Z': return DEBUG_KEY_Z;
        case 'X': return DEBUG_KEY_X;
        case 21: return DEBUG_KEY_SPACE;
        // An unlisted key gives no bit, so releasing it leaves the held keys as they were.
        default: return 0;
    }
}

// The first set flag in priority order wins: with debug and dead both on, entry 0 already matches
// and the kind is 3, debug.
int32_t CameraKindFromModes(const int32_t* modes) {
    for (uint32_t i = 0; i < CAMERA_MODES; ++i) {
        if (modes[MODE_PRIORITY[i]])
            return MODE_KIND[i];
    }
    return CAMERA_KIND_DEFAULT;
}

uint8_t CameraFadeAlpha(float distance) {
    if (distance >= 45.0f)
        return 255;
    if (distance <= 10.0f)
        return 0;
    // Linear between 10 and 45 units: a distance of 27.5 gives 17.5 / 35 * 255 = 127.5, rounded to
    // 128.
    const float alpha = std::round((distance - 10.0f) / 35.0f * 255.0f);
    return static_cast<uint8_t>(std::min(alpha, 255.0f));
}

CControlBase::CControlBase(CControlledCamera* camera) : m_controlledCamera(camera) {
    ASSERTMSG(m_controlledCamera, "m_controlledCamera");
}

void CControlBase::OnMouseMove(uint32_t buttons, const Vec2& delta) {
    // Moves count only while bit 0 or bit 2 of the button mask is set.
    if (!(buttons & 5))
        return;
    CControlledCamera* camera = m_controlledCamera;
    if (delta.x != 0.0f) {
        // Target and smoothed yaw are set together, so the view follows the mouse without lag.
        camera->m_yawTarget -= delta.x * CAMERA_MOUSE_RADIANS;
        camera->m_yaw = camera->m_yawTarget;
    }
    if (delta.y != 0.0f)
        camera->SetPitchAndSmoothed(camera->m_pitchTarget + delta.y * CAMERA_MOUSE_RADIANS);
}

void CControlBase::OnWheel(int32_t clicks) {
    if (!clicks)
        return;
    CControlledCamera* camera = m_controlledCamera;
    // Positive clicks bring the camera closer. The smoothed distances are then copied from the
    // target as SetDistance left it, not from the value passed in.
    camera->SetDistance(camera->m_distanceTarget - static_cast<float>(clicks) * CAMERA_WHEEL_STEP);
    camera->m_distance = camera->m_distanceTarget;
    camera->m_lookBehindDistance = camera->m_distanceTarget;
}

CCameraManager::CCameraManager() : m_shaken(START_POSE), m_plain(START_POSE) {
    Reset();
}

CCameraManager::~CCameraManager() {
    // The control goes first because it holds a pointer to m_controlledCamera.
    MemDelete(m_controller);
    m_controller = nullptr;
    m_viewpointAgent.Set(nullptr);
    m_fadedAgent.Set(nullptr);
    m_duelingAgent.Set(nullptr);
    m_controlledCamera.Shutdown();
    m_targetAgent.Set(nullptr);
}

void CCameraManager::Create() {
    ASSERTMSG(!s_manager, "!s_manager");
    s_manager = MEM_NEW(MEM_ARENA_DEFAULT, 26, CCameraManager)();
}

void CCameraManager::Destroy() {
    ASSERTMSG(s_manager, "s_manager");
    ASSERTMSG(s_manager->m_controller, "m_controller");
    CCameraManager* manager = s_manager;
    // s_manager is cleared only after the delete, so Get still returns the manager while its
    // destructor runs.
    MemDelete(manager);
    s_manager = nullptr;
}

CCameraManager* CCameraManager::Get() {
    return s_manager;
}

// Clears the flags without notifying listeners. The agents are emptied and the kind set to default
// before SelectController, so the new control is built without a viewpoint or opponent.
void CCameraManager::Reset() {
    for (int32_t& mode : s_mode)
        mode = 0;
    MemDelete(m_controller);
    m_controller = nullptr;
    m_controlledCamera.Reset();
    m_targetAgent.Set(nullptr);
    m_duelingAgent.Set(nullptr);
    m_fadedAgent.Set(nullptr);
    m_fadeAlpha = 255;
    m_lookBehind = 0;
    m_shaken = START_POSE;
    m_plain = START_POSE;
    m_kind = CAMERA_KIND_DEFAULT;
    m_activeShake = nullptr;
    m_viewpointAgent.Set(nullptr);
    SelectController();
}

void CCameraManager::ReleaseCollision() {
    m_controlledCamera.ReleaseCollision();
    if (m_controller)
        m_controller->ReleaseCollision();
}

void CCameraManager::SetModeFlag(uint32_t mode, int32_t on) {
    ASSERTMSG(mode < CAMERA_MODES, "mode < arrsize(s_mode)");
    const int32_t old = s_mode[mode];
    s_mode[mode] = on;
    const int32_t kind = CameraKindFromModes(s_mode);
    // The control is rebuilt only when the winning kind changes. Turning dead on while debug is on
    // keeps the debug control, yet listeners still hear about the flag.
    if (kind != m_kind) {
        m_kind = kind;
        SelectController();
    }
    // Compared as on or off, so going from 1 to 2 notifies nobody. Listeners run after the new
    // control is in place.
    if ((old != 0) != (on != 0)) {
        if (TTagList<IWorldViewNotify>* list = WorldViewNotifyList())
            list->Notify2(&IWorldViewNotify::OnCameraModeChanged, mode, static_cast<uint32_t>(on));
    }
}

void CCameraManager::SelectController() {
    MemDelete(m_controller);
    m_controller = nullptr;
    // Remembers which agents the control was built with; Advance compares them with the weak
    // references to notice a change or a loss.
    m_builtViewpoint = m_viewpointAgent.Get();
    m_builtDueling = m_duelingAgent.Get();
    m_controller = CameraCreateControl(m_kind, &m_controlledCamera, m_builtViewpoint, m_builtDueling);
}

float CCameraManager::ZoomOutLimit() {
    const uint32_t value = WorldViewHost()->PrefGetValue(PREF_VALUE_CAMERA_DISTANCE);
    return value ? static_cast<float>(value) / 100.0f : 150.0f;
}

void CCameraManager::SetViewpointAgent(IAvAgent* agent) {
    IAvAgent* previous = m_viewpointAgent.Get();
    if (agent != previous) {
        m_viewpointAgent.Set(agent);
        SelectController();
    }
    if (!agent)
        return;
    float distance = ZoomOutLimit();
    // A race height factor above 1 adds room: 150 becomes 225.
    if (CControlledCamera::AgentRaceHeightFactor(agent) > 1.0f)
        distance += 75.0f;
    m_controlledCamera.SetDistance(distance);
    // The first viewpoint snaps to its distance. A later change sets only the target and leaves
    // the smoothed distances as they are.
    if (!previous) {
        m_controlledCamera.m_distance = m_controlledCamera.m_distanceTarget;
        m_controlledCamera.m_lookBehindDistance = m_controlledCamera.m_distanceTarget;
    }
}

void CCameraManager::SetTargetAgent(IAvAgent* agent) {
    if (agent == m_targetAgent.Get())
        return;
    m_targetAgent.Set(agent);
    SelectController();
}

void CCameraManager::SetDuelingAgent(IAvAgent* agent) {
    if (agent == m_duelingAgent.Get())
        return;
    m_duelingAgent.Set(agent);
    // In other kinds the rebuild waits for the next Advance, which finds that m_builtDueling no
    // longer matches.
    if (m_kind == CAMERA_KIND_DUELING)
        SelectController();
}

void CCameraManager::Advance(float elapsed, float realElapsed) {
    const float dt = CameraSettings()->GetUseGameTime() ? elapsed : realElapsed;
    // A finished shake is only unlinked; the shake objects are members of the manager and get
    // reused.
    if (m_activeShake && !m_activeShake->Update(dt))
        m_activeShake = nullptr;
    m_spring.Advance(dt);
    // A viewpoint or opponent whose view has gone takes its control with it.
    if (m_viewpointAgent.Get() != m_builtViewpoint || m_duelingAgent.Get() != m_builtDueling)
        SelectController();
    // Must follow the check above, so that a control built with a vanished agent is replaced
    // before it runs.
    m_controller->Update(dt);
    FadeViewpoint();
}

// Opacity is written only when the object or its alpha changes. The previously faded character
// goes back to full opacity first; if it is the same one, the new alpha then overrides that.
void CCameraManager::FadeViewpoint() {
    const float distance = m_lookBehind ? m_controlledCamera.m_lookBehindDistance : m_controlledCamera.m_distance;
    const uint8_t alpha = CameraFadeAlpha(distance);
    IAvAgent* object = WorldViewHost()->ControlledCharacterAv();
    if (object == m_fadedAgent.Get() && alpha == m_fadeAlpha)
        return;
    if (IAvCharacter* faded = m_fadedAgent ? m_fadedAgent->AsCharacter() : nullptr)
        faded->SetModelOpacity(1.0f);
    m_fadedAgent.Set(object);
    m_fadeAlpha = alpha;
    if (IAvCharacter* character = object ? object->AsCharacter() : nullptr)
        character->SetModelOpacity(static_cast<float>(alpha) / 255.0f);
}

bool CCameraManager::StoreCache(CameraPose* cache, const CameraPose& pose) {
    const float eps = 1e-6f * 1e-6f;
    // The negated comparisons also reject NaN, which fails every ordered comparison.
    if (!(pose.fov >= FOV_MIN && pose.fov <= FOV_MAX))
        return false;
    // Eye and focus must be apart and the up vectors nonzero, or no view direction could be
    // formed. On false the cache keeps its earlier pose.
    if (!(MathMagnitudeSq(Sub(pose.eye, pose.focus)) > eps) ||
        !(MathMagnitudeSq(Sub(pose.lookBehindEye, pose.focus)) > eps) || !(MathMagnitudeSq(pose.up) > eps) ||
        !(MathMagnitudeSq(pose.lookBehindUp) > eps))
        return false;
    *cache = pose;
    return true;
}

void CCameraManager::Answer(const CameraPose& cache, uint32_t lookBehind, Vec3* eye, Vec3* focus, Vec3* up,
                            float* fov) {
    // Needs both the caller's request and the active look-behind state; otherwise the normal eye
    // and up are returned.
    const bool behind = lookBehind && m_lookBehind;
    *eye = behind ? cache.lookBehindEye : cache.eye;
    *up = behind ? cache.lookBehindUp : cache.up;
    *focus = cache.focus;
    *fov = cache.fov;
}

void CCameraManager::GetPose(uint32_t lookBehind, Vec3* eye, Vec3* focus, Vec3* up, float* fov) {
    ASSERTMSG(eye, "eye");
    ASSERTMSG(focus, "center");
    ASSERTMSG(up, "up");
    ASSERTMSG(fov, "fov");
    IHost* host = WorldViewHost();
    CControlledCamera& camera = m_controlledCamera;
    CameraPose pose;
    // A map capture supplies the pose itself and skips shake, ground, sweep and water. Its fov is
    // the one last stored.
    if (host->MapCaptureCamera(&pose.eye, &pose.focus, &pose.up)) {
        pose.lookBehindEye = pose.eye;
        pose.lookBehindUp = pose.up;
        pose.fov = m_shaken.fov;
    } else {
        pose.focus = camera.m_focus;
        pose.eye = camera.m_eye;
        pose.lookBehindEye = camera.m_lookBehindEye;
        pose.up = camera.m_up;
        pose.lookBehindUp = camera.m_lookBehindUp;
        pose.fov = camera.m_fov;

        if (host->PrefGetFlag(PREF_FLAG_CAMERA_SHAKE) && !(camera.m_flags & CAMERA_FLAG_NO_SHAKE)) {
            Vec2 offset = m_spring.GetOffset();
            if (m_activeShake) {
                const Vec2 shake = m_activeShake->GetOffset();
                offset.x += shake.x;
                offset.y += shake.y;
            }
            if (offset.x != 0.0f || offset.y != 0.0f) {
                Vec3 forward;
                MathNormalizeMin(&forward, Sub(pose.focus, pose.eye), 1e-6f);
                // The x offset runs along right and the y offset along up. Focus and eyes move by
                // the same shift, so shaking slides the view without turning it.
                const Vec3 right = MathCross(pose.up, forward);
                const Vec3 shift{right.x * offset.x + pose.up.x * offset.y, right.y * offset.x + pose.up.y * offset.y,
                                 right.z * offset.x + pose.up.z * offset.y};
                pose.focus = Add(pose.focus, shift);
                pose.eye = Add(pose.eye, shift);
                pose.lookBehindEye = Add(pose.lookBehindEye, shift);
            }
        }
        if (camera.m_flags & CAMERA_FLAG_ABOVE_GROUND) {
            // Up is negative z, so min picks the higher point: with ground at -50 an eye at -120
            // is raised to -150, 100 units above it.
            pose.eye.z = std::min(pose.eye.z, host->MapGroundHeight(pose.eye) - 100.0f);
            pose.lookBehindEye.z = std::min(pose.lookBehindEye.z, host->MapGroundHeight(pose.lookBehindEye) - 100.0f);
        }
        if (camera.m_flags & CAMERA_FLAG_SWEEP) {
            // Comes after shake and ground, since both move the eyes that are swept from the
            // focus.
            pose.eye = camera.Sweep(pose.focus, pose.eye);
            pose.lookBehindEye = camera.Sweep(pose.focus, pose.lookBehindEye);
        }
        if (m_kind != CAMERA_KIND_DEBUG) {
            // Eye z up to 0 uses the upper pass, 5 and beyond the lower one. In between, both run
            // and are blended: z 1 gives t 0.2, which mixes -20 and 20 into -12. Without the blend
            // the eye would jump 40 units at the surface.
            const float t = std::clamp(pose.eye.z / 5.0f, 0.0f, 1.0f);
            if (t == 0.0f || t == 1.0f) {
                WaterPass(t == 0.0f, &pose.focus, &pose.eye, &pose.lookBehindEye);
            } else {
                Vec3 focusUp = pose.focus, eyeUp = pose.eye, behindUp = pose.lookBehindEye;
                Vec3 focusDown = pose.focus, eyeDown = pose.eye, behindDown = pose.lookBehindEye;
                WaterPass(true, &focusUp, &eyeUp, &behindUp);
                WaterPass(false, &focusDown, &eyeDown, &behindDown);
                pose.focus = MathLerp(focusUp, focusDown, t);
                pose.eye = MathLerp(eyeUp, eyeDown, t);
                pose.lookBehindEye = MathLerp(behindUp, behindDown, t);
            }
        }
    }
    StoreCache(&m_shaken, pose);
    Answer(m_shaken, lookBehind, eye, focus, up, fov);
}

void CCameraManager::GetPlainPose(uint32_t lookBehind, Vec3* eye, Vec3* focus, Vec3* up, float* fov) {
    ASSERTMSG(eye, "eye");
    ASSERTMSG(focus, "center");
    ASSERTMSG(up, "up");
    ASSERTMSG(fov, "fov");
    const CControlledCamera& camera = m_controlledCamera;
    // Reads the target values, so smoothing, shake and the corrections of GetPose are absent. The
    // initializer is positional: the look-behind eye and up come before the normal ones, as in
    // CameraPose.
    const CameraPose pose{camera.m_focusTarget, camera.m_lookBehindEyeTarget, camera.m_eyeTarget, camera.m_fovTarget,
                          camera.m_lookBehindUpTarget, camera.m_upTarget};
    StoreCache(&m_plain, pose);
    Answer(m_plain, lookBehind, eye, focus, up, fov);
}

void CCameraManager::AddYaw(float angle) {
    m_controlledCamera.m_yawTarget += angle;
    m_controlledCamera.m_yaw = m_controlledCamera.m_yawTarget;
}

void CCameraManager::SetYawPitch(float yaw, float pitch) {
    m_controlledCamera.m_yawTarget = yaw;
    m_controlledCamera.m_yaw = yaw;
    m_controlledCamera.SetPitchAndSmoothed(pitch);
}

void CCameraManager::SetDistanceLimits(const Vec2& limits) {
    CControlledCamera& camera = m_controlledCamera;
    const float span = camera.m_distanceMax - camera.m_distanceMin;
    // Keeps the relative zoom: a target of 100 within 50 to 150 is 0.5, which becomes 200 within
    // 100 to 300. An empty old range counts as 0 and gives the new minimum.
    const float f = span == 0.0f ? 0.0f : (camera.m_distanceTarget - camera.m_distanceMin) / span;
    camera.m_distanceMin = limits.x;
    camera.m_distanceMax = limits.y;
    camera.SetDistance(limits.x + (limits.y - limits.x) * f);
}

void CCameraManager::FollowDistanceRange(const Vec2& limits) {
    if (m_controller && m_controller->FollowsSettingsRange())
        SetDistanceLimits(limits);
}

void CCameraManager::LookAt(const Vec3& point, float yaw) {
    constexpr float PITCH = -0.22689280f;
    const float distance = ZoomOutLimit();
    // Subtracting 80 raises the point, as up is -z. The eye is then placed behind it, against the
    // view direction, at the zoom-out distance.
    const Vec3 lifted{point.x, point.y, point.z - 80.0f};
    const Vec3 direction = ViewDirection(yaw, PITCH);
    const Vec3 eye{lifted.x - direction.x * distance, lifted.y - direction.y * distance,
                   lifted.z - direction.z * distance};
    m_controlledCamera.InitLookAt(eye, lifted, CAMERA_DEFAULT_FOV);
}

// Method 0 ignores b and method 1 ignores d. Starting a shake replaces the active one, while the
// spring runs separately and its offset is added in GetPose.
void CCameraManager::StartShake(uint32_t method, float a, float b, float c, float d) {
    switch (method) {
        case 0:
            m_simpleShake.Start(a, c, d);
            m_activeShake = &m_simpleShake;
            break;
        case 1:
            m_splineShake.Start(a, b, c);
            m_activeShake = &m_splineShake;
            break;
        default:
            DEFAULT_FATAL(method);
    }
}

void CCameraManager::StartSpring(float velocity, const Vec2& direction, float stiffness, float damping) {
    m_spring.Start(velocity, direction, stiffness, damping);
}

void CCameraManager::SetLookBehind(int32_t on) {
    // Turning look-behind off works in any mode; turning it on is refused while the debug flag is
    // set.
    if (on == 0 || !s_mode[CAMERA_MODE_DEBUG])
        m_lookBehind = on;
}

void CCameraManager::SetManualHeading(uint32_t on) {
    if (on)
        m_controlledCamera.m_flags |= CAMERA_FLAG_NO_AUTO_HEADING;
    else
        m_controlledCamera.m_flags &= ~CAMERA_FLAG_NO_AUTO_HEADING;
}

void CCameraManager::OnKeyUp(uint32_t code) {
    s_debugMoveKeys &= ~DebugMoveKeyBit(code);
}

void CCameraManager::OnMouseMove(uint32_t buttons, const Vec2& delta) {
    // The control is used unchecked here and in the calls below, so SelectController must always
    // leave one in place. The mouse timer restarts even if the control ignores the move.
    m_controller->OnMouseMove(buttons, delta);
    m_controlledCamera.m_secondsSinceMouse = 0.0f;
}

void CCameraManager::OnWheel(int32_t clicks) {
    m_controller->OnWheel(clicks);
    m_controlledCamera.m_secondsSinceMouse = 0.0f;
}

uint32_t CCameraManager::OnCommand(uint32_t code) {
    // The base control answers 0 to this and the next two calls; only modes that override them
    // react.
    return m_controller->OnCommand(code);
}

uint32_t CCameraManager::SetProgress(float t) {
    return m_controller->SetProgress(t);
}

uint32_t CCameraManager::SetFocus(uint32_t tokenLow, uint32_t tokenHigh) {
    return m_controller->SetFocus(tokenLow, tokenHigh);
}

}  // namespace WorldViewInt::Camera

void CameraManagerSelectController() {
    if (WorldViewInt::Camera::CCameraManager* manager = WorldViewInt::Camera::CCameraManager::Get())
        manager->SelectController();
}
