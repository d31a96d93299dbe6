// The developer cameras and the debug camera keys.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/WorldView/WvAgent.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvHost.h"

#include <algorithm>
#include <cmath>

namespace WorldViewInt::Camera {
namespace {

constexpr float DEGREES = 57.295776f;
constexpr uint32_t MAP_MODULE_DEBUG_CAMERA = 21;
// Only these six keys build up the speed of the travel camera. Turning, rolling, Space and Alt do
// not.
constexpr uint32_t MOVE_KEYS = DEBUG_KEY_W | DEBUG_KEY_S | DEBUG_KEY_A | DEBUG_KEY_D | DEBUG_KEY_R | DEBUG_KEY_F;

// With several bits given, one held key is enough; the travel camera asks for X or Z this way.
bool Held(uint32_t bit) {
    return (s_debugMoveKeys & bit) != 0;
}

void FollowDebugCollision(CControlledCamera* camera) {
    if (CameraSettings()->GetDebugCollision())
        camera->m_flags |= CAMERA_FLAG_COLLIDE_KEEP | CAMERA_FLAG_SWEEP;
    else
        camera->m_flags &= ~(CAMERA_FLAG_COLLIDE_KEEP | CAMERA_FLAG_SWEEP);
}

// Copies back what SetDistance stored, not the argument, so target and smoothed distances agree.
// With no gap left between them the view jumps instead of easing.
void SetDistanceAll(CControlledCamera* camera, float distance) {
    camera->SetDistance(distance);
    camera->m_distance = camera->m_distanceTarget;
    camera->m_lookBehindDistance = camera->m_distanceTarget;
}

// Play values of the flags after a free-flying debug camera.
void RestorePlayFlags(CControlledCamera* camera) {
    // The free-flying modes set 0, which makes the focus take its target at once. From here on
    // only gaps of 150 or more jump again.
    camera->m_snapDistance = 150.0f;
    camera->m_flags &= ~(CAMERA_FLAG_NO_SHAKE | CAMERA_FLAG_NO_AUTO_HEADING);
    camera->m_flags |= CAMERA_FLAG_WIDE_FOV | CAMERA_FLAG_SWEEP | CAMERA_FLAG_COLLIDE_KEEP;
}

// Taken from the smoothed eye and focus, not from yaw and pitch, so movement follows the view as
// last computed. Eye and focus must lie apart, or there is no direction to take.
Vec3 ViewForward(const CControlledCamera* camera) {
    Vec3 d{camera->m_focus.x - camera->m_eye.x, camera->m_focus.y - camera->m_eye.y,
           camera->m_focus.z - camera->m_eye.z};
    MathNormalizeMinInPlace(&d, 1e-6f);
    return d;
}

// The roll of the scenic and tracking cameras: Space levels it, X and Z turn it.
void DebugRoll(CControlledCamera* camera, float* rollGoal, float k, float dt) {
    ICameraTweaker* tweaker = CameraSettings();
    // Space acts before X and Z, so holding it together with X leaves a goal of one step, not 0.
    if (Held(DEBUG_KEY_SPACE))
        *rollGoal = 0.0f;
    const float step = k * tweaker->GetDebugCameraRollSpeed() * dt;
    if (Held(DEBUG_KEY_X))
        *rollGoal += step;
    if (Held(DEBUG_KEY_Z))
        *rollGoal -= step;
    // The goal is not wrapped here; AngleApproach does that and takes the shorter way. A goal more
    // than pi ahead of the roll is therefore approached from the other side.
    camera->m_rollTarget = AngleApproach(camera->m_roll, *rollGoal, tweaker->GetDebugCameraTurnRate(), dt);
    // Writing the smoothed roll as well leaves Advance nothing to ease, so the tweaker's turn rate
    // alone decides the speed.
    camera->m_roll = camera->m_rollTarget;
}

void DebugMouse(uint32_t buttons, const Vec2& delta, float* yawGoal, float* pitchGoal) {
    // Bit 0 or bit 2 of the buttons must be set; otherwise the movement is ignored.
    if (!(buttons & 5))
        return;
    // A caller may pass null to leave the yaw alone, while pitchGoal is required. A movement of
    // 100 turns by 0.2094 radians, 12 degrees.
    if (yawGoal)
        *yawGoal -= delta.x * CAMERA_MOUSE_RADIANS;
    const Vec2 range = CameraSettings()->GetPitchRange();
    *pitchGoal = std::clamp(*pitchGoal + delta.y * CAMERA_MOUSE_RADIANS, range.x, range.y);
}

void DebugWheelFov(int32_t clicks, float* fovGoal) {
    ICameraTweaker* tweaker = CameraSettings();
    if (!tweaker->GetWheelChangesFov())
        return;
    const Vec2 range = tweaker->GetFieldOfViewRange();
    // Works in degrees so that a click is 5 of them, then clamps in radians. From 75 degrees one
    // positive click gives 70, or 1.2217 radians.
    const float degrees = *fovGoal * DEGREES;
    *fovGoal = std::clamp((degrees - static_cast<float>(clicks) * 5.0f) * 0.017453292f, range.x, range.y);
}

// Creates the sphere on first use and again after a release. The reference belongs to the field
// passed in. Update tests the result before sweeping, because there may be no sphere to get.
ICollideShapeSphere* SphereOf(ICollideShapeSphere** sphere) {
    if (!*sphere)
        *sphere = WorldViewHost()->CollideCreateSphere(10.0f);
    return *sphere;
}

}  // namespace

//----------------------------------------------------------------------------
// Keys

void CCameraManager::OnKeyDown(uint32_t code, uint32_t* handled) {
    *handled = 0;
    // Without a debug mode the key stays unhandled and changes nothing.
    if (!s_mode[CAMERA_MODE_DEBUG])
        return;
    ICameraTweaker* tweaker = CameraSettings();
    IHost* host = WorldViewHost();
    // Keys work in opposite pairs and the last one pressed wins: W drops S, so the two cannot be
    // held against each other.
    auto press = [](uint32_t bit, uint32_t opposite) {
        s_debugMoveKeys |= bit;
        s_debugMoveKeys &= ~opposite;
    };
    switch (code) {
        case 0:
            // Alt and Space set their bit but return with handled still 0, so that others can use
            // the key as well.
            s_debugMoveKeys |= DEBUG_KEY_ALT;
            return;
        case 21:
            s_debugMoveKeys |= DEBUG_KEY_SPACE;
            return;
        case 1:
            tweaker->SetWheelChangesFov(!tweaker->GetWheelChangesFov());
            break;
        case 7:
            // The factor multiplies, so three presses give 2.197 and one press of the other key
            // undoes one of them. Scenic and tracking share it; the travel camera has its own
            // speed.
            s_debugSpeedFactor *= 1.3f;
            break;
        case 8:
            s_debugSpeedFactor /= 1.3f;
            break;
        case '1':
        case '2':
        case '3':
            // Keys 1 to 3 become presets 0 to 2.
            tweaker->SetPreset(code - '1');
            break;
        case 'C':
            tweaker->SetDebugCollision(!tweaker->GetDebugCollision());
            break;
        case 'K':
            // K switches between types 1 and 2 and takes any other type to 1. V below switches
            // between 2 and 0.
            tweaker->SetDebugControllerType(tweaker->GetDebugControllerType() == 1 ? 2 : 1);
            break;
        case 'V':
            tweaker->SetDebugControllerType(tweaker->GetDebugControllerType() == 2 ? 0 : 2);
            break;
        case 'U':
            // The cursor follows the input state and is touched only when it differs from the
            // wanted one.
            if (host->FrameIsInputEnabled()) {
                host->FrameEnableInput(false);
                if (host->FrameIsCursorShown())
                    host->FrameShowCursor(false);
            } else {
                host->FrameEnableInput(true);
                if (!host->FrameIsCursorShown())
                    host->FrameShowCursor(true);
            }
            break;
        case 'W': press(DEBUG_KEY_W, DEBUG_KEY_S); break;
        case 'S': press(DEBUG_KEY_S, DEBUG_KEY_W); break;
        case 'A': press(DEBUG_KEY_A, DEBUG_KEY_D); break;
        case 'D': press(DEBUG_KEY_D, DEBUG_KEY_A); break;
        case 'R': press(DEBUG_KEY_R, DEBUG_KEY_F); break;
        case 'F': press(DEBUG_KEY_F, DEBUG_KEY_R); break;
        case 'Q': press(DEBUG_KEY_Q, DEBUG_KEY_E); break;
        case 'E': press(DEBUG_KEY_E, DEBUG_KEY_Q); break;
        case 'Z': press(DEBUG_KEY_Z, DEBUG_KEY_X); break;
        case 'X': press(DEBUG_KEY_X, DEBUG_KEY_Z); break;
        default:
            // Other keys leave handled at 0.
            return;
    }
    *handled = 1;
}

//----------------------------------------------------------------------------
// Slide sweep and print

Vec3 DebugSlideSweep(const Vec3& from, const Vec3& to, ICollideShapeSphere* sphere, TFArray<CollideHit>* hits) {
    ASSERTMSG(sphere, "collideShape");
    Vec3 result = to;
    // The cast appends, so hits of an earlier sweep would be taken for the first hits of this one.
    hits->Truncate(0);
    sphere->CastAll(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, hits);
    for (uint32_t i = 0; i < hits->Count(); ++i) {
        const CollideHit& hit = (*hits)[i];
        // The mask keeps the shift below 32, where it is defined. Hits outside the static kinds
        // are passed over.
        if (!((1u << (hit.kind & 0x1F)) & COLLIDE_MASK_STATIC))
            continue;
        const Vec3 p = CameraHitPosition(hit);
        const Vec3 d{to.x - p.x, to.y - p.y, to.z - p.z};
        // For a unit normal n this is d without its part along n, the direction along the surface.
        // With n (-1, 0, 0) and d (30, 40, 0) it is (0, 40, 0).
        Vec3 w = MathCross(MathCross(hit.normal, d), hit.normal);
        MathNormalizeMinInPlace(&w, 1e-6f);
        const float length = MathMagnitude(d);
        // The slide keeps the full remaining length: in that example it runs 50 along y from the
        // hit, not 40. Only the first static hit in the cast's order counts.
        result = Vec3{p.x + w.x * length, p.y + w.y * length, p.z + w.z * length};
        break;
    }
    // Up is negative, so the smaller z is the higher one. With ground at -50 the result lies at
    // -60 or above, also when nothing was hit.
    result.z = std::min(result.z, WorldViewHost()->MapGroundHeight(result) - 10.0f);
    return result;
}

void DebugPrintCamera(const CControlledCamera* camera, char* buffer, uint32_t capacity) {
    const Vec3 f = camera->m_focus;
    const Vec3 e = camera->m_eye;
    const Vec3 d{f.x - e.x, f.y - e.y, f.z - e.z};
    const float length = MathMagnitude(d);
    const float yaw = std::atan2(d.y, d.x) * DEGREES;
    // The z of the view direction is -sin(pitch), hence eye minus focus. An eye 30 above the focus
    // at length 60 gives -0.5, or -30 degrees. The clamp keeps rounding from pushing asin out of
    // its domain, and a zero length prints 0.
    const float pitch = length > 0.0f ? std::asin(std::clamp((e.z - f.z) / length, -1.0f, 1.0f)) * DEGREES : 0.0f;
    // Writes at most 256 characters even into a larger buffer, and a smaller capacity limits it
    // further.
    StrPrintf(buffer, std::min(capacity, 256u),
              "CameraCenter: (%.0f, %.0f, %.0f)    CameraEye: (%.0f, %.0f, %.0f)    Yaw: (%.0f)    Pitch: (%.0f)    "
              "Roll: (%.0f)    ViewDistance: (%.0f)    Fov: (%.0f)",
              f.x, f.y, f.z, e.x, e.y, e.z, yaw, pitch, camera->m_roll * DEGREES, length, camera->m_fov * DEGREES);
    LogPrintf(LOG_DEBUG, "%s", buffer);
}

//----------------------------------------------------------------------------
// Scenic

CControlDebugScenic::CControlDebugScenic(CControlledCamera* camera) : CControlBase(camera) {
    SphereOf(&m_sphere);
    m_goal = camera->m_focusTarget;
    m_fovGoal = CurrentFieldOfView();
    m_pitchGoal = camera->m_pitchTarget;
    m_rollGoal = camera->m_rollTarget;
    // Has to be read before SetDistanceAll below overwrites the target.
    m_savedDistance = camera->m_distanceTarget;
    // The limits come first, so that the distance set next, their lower end, already lies inside
    // them.
    TakeCurrentLimits(camera);
    SetDistanceAll(camera, CurrentDistanceRange().x);
    camera->m_flags &= ~CAMERA_FLAG_WIDE_FOV;
    camera->m_flags |= CAMERA_FLAG_NO_SHAKE | CAMERA_FLAG_NO_AUTO_HEADING;
    camera->m_snapDistance = 0.0f;
    FollowDebugCollision(camera);
    WorldViewHost()->MapSwitchModule(MAP_MODULE_DEBUG_CAMERA, 1);
}

CControlDebugScenic::~CControlDebugScenic() {
    IHost* host = WorldViewHost();
    // The mode can outlive the map, and without a map there is no module to switch back.
    if (host->MapExists())
        host->MapSwitchModule(MAP_MODULE_DEBUG_CAMERA, 0);
    RestorePlayFlags(m_controlledCamera);
    // Restores only the target, so the smoothed distance eases back to the play value. Tracking
    // and travel restore both and jump.
    m_controlledCamera->m_distanceTarget = m_savedDistance;
    RefCountPtrRelease(m_sphere);
    m_hits.Free();
}

void CControlDebugScenic::ReleaseCollision() {
    RefCountPtrRelease(m_sphere);
    // The hits hold collider pointers into the scene that is going away, so they are dropped with
    // the sphere.
    m_hits.Truncate(0);
}

void CControlDebugScenic::Update(float dt) {
    ICameraTweaker* tweaker = CameraSettings();
    CControlledCamera* camera = m_controlledCamera;
    const float k = s_debugSpeedFactor;
    const float turnRate = tweaker->GetDebugCameraTurnRate();

    const float yawStep = k * tweaker->GetDebugCameraYawSpeed() * dt;
    if (Held(DEBUG_KEY_Q))
        m_yawToTurn += yawStep;
    if (Held(DEBUG_KEY_E))
        m_yawToTurn -= yawStep;
    // Beyond pi AngleApproach would turn the other way round. The limit stops one mouse unit,
    // 0.0021, short of it.
    m_yawToTurn = std::clamp(m_yawToTurn, -3.1394982f, 3.1394982f);
    const float yaw = AngleApproach(camera->m_yaw, camera->m_yaw + m_yawToTurn, turnRate, dt);
    // Takes off what was turned in this frame. From yaw 0 with 1 left to turn and a rate times dt
    // of 0.25, the yaw becomes 0.25 and 0.75 remains.
    m_yawToTurn -= yaw - camera->m_yaw;
    camera->m_yawTarget = yaw;
    camera->m_yaw = yaw;

    camera->SetPitchAndSmoothed(AngleApproach(camera->m_pitch, m_pitchGoal, turnRate, dt));
    DebugRoll(camera, &m_rollGoal, k, dt);
    const float fov = AngleApproach(camera->m_fovTarget, m_fovGoal, tweaker->GetDebugCameraFovRate(), dt);

    const Vec3 d = ViewForward(camera);
    const float move = tweaker->GetDebugCameraMoveSpeed() * k * dt;
    const float climb = tweaker->GetDebugCameraClimbSpeed() * k * dt;
    // W and S follow the full view direction, so looking down also moves the focus down.
    if (Held(DEBUG_KEY_W))
        m_goal = Vec3{m_goal.x + d.x * move, m_goal.y + d.y * move, m_goal.z + d.z * move};
    if (Held(DEBUG_KEY_S))
        m_goal = Vec3{m_goal.x - d.x * move, m_goal.y - d.y * move, m_goal.z - d.z * move};
    // Sideways is the view direction turned by 90 degrees in the plane, with z unchanged. It is
    // not brought back to unit length: at a pitch of 60 degrees down the step is half as long.
    if (Held(DEBUG_KEY_A))
        m_goal = Vec3{m_goal.x - d.y * move, m_goal.y + d.x * move, m_goal.z};
    if (Held(DEBUG_KEY_D))
        m_goal = Vec3{m_goal.x + d.y * move, m_goal.y - d.x * move, m_goal.z};
    if (Held(DEBUG_KEY_R))
        m_goal.z -= climb;
    if (Held(DEBUG_KEY_F))
        m_goal.z += climb;
    Vec3 position = ApproachVec(camera->m_focus, m_goal, tweaker->GetDebugCameraMoveRate(), dt);
    if (tweaker->GetDebugCollision() && SphereOf(&m_sphere)) {
        // Sweeps from the last focus target to the eased position, not to the goal.
        position = DebugSlideSweep(camera->m_focusTarget, position, m_sphere, &m_hits);
        // The goal is pulled back to where the sweep ended. Left beyond a wall, it would keep
        // pulling there and have to be flown back first.
        m_goal = position;
    }
    camera->SetFocusTarget(position);

    if (Held(DEBUG_KEY_ALT)) {
        // The latch gives one line for each press of Alt, not one for each frame it is held.
        if (!m_printLatch) {
            char line[256];
            DebugPrintCamera(camera, line, sizeof(line));
            m_printLatch = 1;
        }
    } else {
        m_printLatch = 0;
    }

    camera->Advance(dt, 1.5f, fov);
    // Comes after Advance on purpose of the notice this raises: the handler skips a value equal to
    // m_fovTarget. Sent earlier, the half-eased value would replace m_fovGoal and the easing would
    // stop short.
    tweaker->SetFieldOfView(fov);
}

void CControlDebugScenic::OnMouseMove(uint32_t buttons, const Vec2& delta) {
    // Starts at 0 to collect only this movement, since m_yawToTurn is a remainder and not an
    // absolute yaw.
    float yawGoal = 0.0f;
    DebugMouse(buttons, delta, &yawGoal, &m_pitchGoal);
    m_yawToTurn += yawGoal;
}

void CControlDebugScenic::OnWheel(int32_t clicks) {
    DebugWheelFov(clicks, &m_fovGoal);
}

void CControlDebugScenic::OnDistanceRangeChanged(const Vec2* previous) {
    (void)previous;
    TakeCurrentLimits(m_controlledCamera);
    SetDistanceAll(m_controlledCamera, CurrentDistanceRange().x);
}

void CControlDebugScenic::OnFieldOfViewChanged(float previous) {
    (void)previous;
    const float fov = CurrentFieldOfView();
    if (fov != m_controlledCamera->m_fovTarget) {
        m_fovGoal = fov;
        // A dt of 0 applies the new field of view at once without moving time on for the rest.
        m_controlledCamera->Advance(0.0f, 1.5f, fov);
    }
}

void CControlDebugScenic::OnDebugCollisionChanged(uint32_t previous) {
    (void)previous;
    FollowDebugCollision(m_controlledCamera);
}

//----------------------------------------------------------------------------
// Tracking

CControlDebugTracking::CControlDebugTracking(CControlledCamera* camera) : CControlBase(camera) {
    ICameraTweaker* tweaker = CameraSettings();
    m_distanceGoal = tweaker->GetDebugTrackingDistance();
    m_fovGoal = CurrentFieldOfView();
    m_pitchGoal = camera->m_pitchTarget;
    m_rollGoal = camera->m_rollTarget;
    m_yawGoal = camera->m_yawTarget;
    m_savedDistance = camera->m_distanceTarget;
    // Replaces the play limits with a far wider range before the distance is set. The destructor
    // takes the current limits back.
    camera->m_distanceMin = 1.0f;
    camera->m_distanceMax = 300000.0f;
    SetDistanceAll(camera, tweaker->GetDebugTrackingDistance());
    FollowDebugCollision(camera);
    ApplyViewport();
}

CControlDebugTracking::~CControlDebugTracking() {
    CControlledCamera* camera = m_controlledCamera;
    // Limits before distance, so that the saved distance is set under the play range and not under
    // 1 to 300000.
    TakeCurrentLimits(camera);
    SetDistanceAll(camera, m_savedDistance);
    camera->m_flags |= CAMERA_FLAG_COLLIDE_KEEP | CAMERA_FLAG_SWEEP;
    // The mode may be destroyed when the world view is already gone, and then there is no viewport
    // to reset.
    if (WorldViewExists()) {
        const float whole[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        WorldView()->SetViewport(whole);
    }
}

void CControlDebugTracking::ApplyViewport() {
    if (!WorldViewExists())
        return;
    const RectF r = CameraSettings()->GetDebugTrackingViewport();
    const float cx = (r.x0 + r.x1) * 0.5f;
    const float cy = (r.y0 + r.y1) * 0.5f;
    // Only the centre of the tweaker's rectangle counts; the result stays 2 by 2 and shifts the
    // opposite way. For x from 0 to 1 the centre is 0.5, giving -1.5 to 0.5.
    const float rect[4] = {-cx - 1.0f, -cy - 1.0f, -cx + 1.0f, -cy + 1.0f};
    WorldView()->SetViewport(rect);
}

void CControlDebugTracking::ApplyDistance() {
    SetDistanceAll(m_controlledCamera, CameraSettings()->GetDebugTrackingDistance());
}

void CControlDebugTracking::Update(float dt) {
    ICameraTweaker* tweaker = CameraSettings();
    CControlledCamera* camera = m_controlledCamera;
    const float k = s_debugSpeedFactor;
    const float turnRate = tweaker->GetDebugCameraTurnRate();
    camera->m_yawTarget = AngleApproach(camera->m_yaw, m_yawGoal, turnRate, dt);
    camera->m_yaw = camera->m_yawTarget;
    camera->SetPitchAndSmoothed(AngleApproach(camera->m_pitch, m_pitchGoal, turnRate, dt));
    const float fov = AngleApproach(camera->m_fovTarget, m_fovGoal, tweaker->GetDebugCameraFovRate(), dt);
    DebugRoll(camera, &m_rollGoal, k, dt);

    const float step = k * tweaker->GetDebugCameraMoveSpeed() * dt;
    if (Held(DEBUG_KEY_W))
        m_distanceGoal -= step;
    if (Held(DEBUG_KEY_S))
        m_distanceGoal += step;
    m_distanceGoal = std::clamp(m_distanceGoal, camera->m_distanceMin, camera->m_distanceMax);
    // The same step as Approach: from 400 toward 300 with a rate times dt of 0.25 it gives 375.
    const float d = camera->m_distance +
                    std::clamp(tweaker->GetDebugCameraMoveRate() * dt, 0.0f, 1.0f) * (m_distanceGoal - camera->m_distance);
    // The camera's distance is not written here. The tweaker stores it and its notice runs
    // ApplyDistance, which sets target and smoothed values together. Once the goal is reached
    // nothing more is sent.
    if (m_distanceGoal != d)
        tweaker->SetDebugTrackingDistance(d);

    // The tweaker's tracked character, else the controlled one.
    IAvAgent* agent = nullptr;
    if (CharClient::CCharacter* tracked = tweaker->GetDebugTrackingCharacter()) {
        agent = WorldViewHost()->CharacterAv(tracked);
        ASSERTMSG(agent, "avCharacter");
    } else {
        agent = WorldViewHost()->ControlledCharacterAv();
    }
    // Without an agent the focus stays where it was, while turning and zooming still work.
    if (agent)
        camera->SetFocusFromAgent(agent);
    camera->Advance(dt, 1.5f, fov);
    // After Advance for the same reason as in the scenic camera: the notice must find m_fovTarget
    // already up to date.
    tweaker->SetFieldOfView(fov);
}

void CControlDebugTracking::OnMouseMove(uint32_t buttons, const Vec2& delta) {
    DebugMouse(buttons, delta, &m_yawGoal, &m_pitchGoal);
}

void CControlDebugTracking::OnWheel(int32_t clicks) {
    DebugWheelFov(clicks, &m_fovGoal);
}

void CControlDebugTracking::OnPresetChanged(uint32_t previous) {
    (void)previous;
    // A preset can change viewport and distance together, so both are read again.
    ApplyViewport();
    ApplyDistance();
}

void CControlDebugTracking::OnDebugTrackingDistanceChanged(float previous) {
    (void)previous;
    ApplyDistance();
}

void CControlDebugTracking::OnDebugTrackingViewportChanged(const RectF* previous) {
    (void)previous;
    ApplyViewport();
}

void CControlDebugTracking::OnFieldOfViewChanged(float previous) {
    (void)previous;
    const float fov = CurrentFieldOfView();
    if (fov != m_controlledCamera->m_fovTarget) {
        m_fovGoal = fov;
        m_controlledCamera->Advance(0.0f, 1.5f, fov);
    }
}

void CControlDebugTracking::OnDebugCollisionChanged(uint32_t previous) {
    (void)previous;
    FollowDebugCollision(m_controlledCamera);
}

//----------------------------------------------------------------------------
// Travel

CControlDebugTravel::CControlDebugTravel(CControlledCamera* camera) : CControlBase(camera) {
    SphereOf(&m_sphere);
    m_savedDistance = camera->m_distanceTarget;
    SetDistanceAll(camera, CurrentDistanceRange().x);
    camera->m_snapDistance = 0.0f;
    // The camera's own eye sweep is off whatever the debug collision setting says. That setting
    // only decides in Update whether the focus slides along walls.
    camera->m_flags &= ~(CAMERA_FLAG_WIDE_FOV | CAMERA_FLAG_SWEEP | CAMERA_FLAG_COLLIDE_KEEP);
    camera->m_flags |= CAMERA_FLAG_NO_SHAKE | CAMERA_FLAG_NO_AUTO_HEADING;
    camera->StartTrail(1);
}

CControlDebugTravel::~CControlDebugTravel() {
    CControlledCamera* camera = m_controlledCamera;
    RestorePlayFlags(camera);
    SetDistanceAll(camera, m_savedDistance);
    RefCountPtrRelease(m_sphere);
    // Ends the recording but keeps the nodes, so the trail can still be read afterwards.
    camera->StopTrail();
    m_hits.Free();
}

void CControlDebugTravel::ReleaseCollision() {
    RefCountPtrRelease(m_sphere);
    m_hits.Truncate(0);
}

void CControlDebugTravel::Update(float dt) {
    CControlledCamera* camera = m_controlledCamera;
    // Repeated in each frame because no notice tells this mode that the distance range has
    // changed.
    SetDistanceAll(camera, CurrentDistanceRange().x);
    const Vec3 d = ViewForward(camera);
    // Uses the speed reached in the last frame; the ramp below takes effect in the next one.
    const float step = m_speed * dt;
    Vec3 p = camera->m_focusTarget;
    if (Held(DEBUG_KEY_W))
        p = Vec3{p.x + d.x * step, p.y + d.y * step, p.z + d.z * step};
    if (Held(DEBUG_KEY_S))
        p = Vec3{p.x - d.x * step, p.y - d.y * step, p.z - d.z * step};
    if (Held(DEBUG_KEY_A))
        p = Vec3{p.x - d.y * step, p.y + d.x * step, p.z};
    if (Held(DEBUG_KEY_D))
        p = Vec3{p.x + d.y * step, p.y - d.x * step, p.z};
    // Climbing and sinking go at a fifth of the flying speed.
    if (Held(DEBUG_KEY_R))
        p.z -= m_speed * 0.2f * dt;
    if (Held(DEBUG_KEY_F))
        p.z += m_speed * 0.2f * dt;
    // The sweep needs the old target as its start, so m_focusTarget is written only after it.
    if (CameraSettings()->GetDebugCollision() && SphereOf(&m_sphere))
        p = DebugSlideSweep(camera->m_focusTarget, p, m_sphere, &m_hits);
    camera->m_focusTarget = p;

    float roll = camera->m_rollTarget;
    if (Held(DEBUG_KEY_SPACE))
        roll = 0.0f;
    if (Held(DEBUG_KEY_X))
        roll += m_rollSpeed * dt;
    if (Held(DEBUG_KEY_Z))
        roll -= m_rollSpeed * dt;
    camera->m_rollTarget = roll;
    // No goal and no easing here: the roll follows the keys directly, and Space levels it in one
    // frame.
    camera->m_roll = roll;

    if (s_debugMoveKeys & MOVE_KEYS)
        m_speed = std::min(m_speed + 750.0f * dt, 5000.0f);
    else
        m_speed = std::max(m_speed - 2500.0f * dt, 50.0f);
    if (Held(DEBUG_KEY_X | DEBUG_KEY_Z))
        m_rollSpeed = std::min(m_rollSpeed + 0.87266463f * dt, 2.3561945f);
    else
        m_rollSpeed = 0.5235988f;
    camera->Advance(dt, 1.5f, CurrentFieldOfView());
}

void CControlDebugTravel::OnWheel(int32_t clicks) {
    ICameraTweaker* tweaker = CameraSettings();
    if (!tweaker->GetWheelChangesFov())
        return;
    const Vec2 range = tweaker->GetFieldOfViewRange();
    const float degrees = tweaker->GetFieldOfView() * DEGREES;
    // Keeps no goal of its own: the tweaker is changed directly and Update picks the value up
    // through CurrentFieldOfView.
    tweaker->SetFieldOfView(std::clamp((degrees - static_cast<float>(clicks) * 5.0f) * 0.017453292f, range.x, range.y));
}

}  // namespace WorldViewInt::Camera
