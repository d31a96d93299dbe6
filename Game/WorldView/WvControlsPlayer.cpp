// The player's camera modes, the shared stick steering and the factory of
// every mode.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvAgent.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvHost.h"

#include <algorithm>
#include <cmath>

namespace WorldViewInt::Camera {
namespace {

// Steers the camera in ordinary play and builds the control object for each camera kind. A
// control's Update writes focus and targets into the shared CControlledCamera, then passes its own
// rate and the current field of view to Advance. Within the gamepad update, stick input follows
// the automatic heading so that it can override it. Distance limits and field of view come from
// the world view context if there is one, otherwise from the camera settings. Some controls write
// to the camera again when destroyed, so the old control has to be gone before its successor is
// built.
constexpr uint32_t GAMEPAD_CAMERA_STICK = 1;
constexpr uint32_t PREF_FLAG_GAMEPAD_INVERT_PITCH = 17;
// Minus 13 degrees in radians, the pitch a gamepad recenter returns to.
constexpr float RECENTER_PITCH = -0.2268928f;

// A null viewpoint leaves the focus as it was. CControlDefault depends on this, because
// CameraCreateControl also builds it when no viewpoint was given.
void FollowViewpoint(CControlledCamera* camera, IAvAgent* viewpoint) {
    if (!viewpoint)
        return;
    camera->SetFocusFromAgent(viewpoint);
    camera->m_focusMotion = WvAgentVelocity(viewpoint);
}

bool FirstPerson() {
    return WorldViewHost()->PrefGetFlag(PREF_FLAG_CAMERA_FIRST_PERSON) != 0;
}

}  // namespace

Vec2 CurrentDistanceRange() {
    if (WorldViewExists())
        return WorldViewContextGet()->GetSettings().GetDistanceRange();
    return CameraSettings()->GetDistanceRange();
}

// Changes the limits only. m_distanceTarget is left alone here even if it lies outside the new
// range.
void TakeCurrentLimits(CControlledCamera* camera) {
    const Vec2 range = CurrentDistanceRange();
    camera->m_distanceMin = range.x;
    camera->m_distanceMax = range.y;
}

float CurrentFieldOfView() {
    if (WorldViewExists())
        return WorldViewContextGet()->GetSettings().GetFieldOfView();
    return CameraSettings()->GetFieldOfView();
}

// Squares the deflection but keeps its direction, for fine control near the centre: 0.5 turns at a
// quarter of the yaw speed, and -0.5 does the same the other way. Positive deflection lowers the
// yaw.
void StickYaw(CControlledCamera* camera, float dt) {
    const float s = WorldViewHost()->GamepadStick(GAMEPAD_CAMERA_STICK).x;
    if (s == 0.0f)
        return;
    const float sign = s > 0.0f ? 1.0f : -1.0f;
    // Starts from m_yaw, which discards any turn still pending in m_yawTarget. Writing the result
    // to both leaves nothing to smooth.
    camera->m_yawTarget = camera->m_yaw + CameraSettings()->GetGamepadYawSpeed() * (-sign * s * s) * dt;
    camera->m_yaw = camera->m_yawTarget;
}

// Pitch is linear in the deflection, unlike yaw. In first person the function carries on with a
// centred stick, so the distance is still derived from the pitch. Modes with a distance range of
// their own pass 0 for distanceFollowsPitch, because the derived distance runs from 145 to 300.
void StickPitch(CControlledCamera* camera, float dt, uint32_t distanceFollowsPitch) {
    IHost* host = WorldViewHost();
    const float s = host->GamepadStick(GAMEPAD_CAMERA_STICK).y;
    if (!FirstPerson() && s == 0.0f)
        return;
    const float invert = host->PrefGetFlag(PREF_FLAG_GAMEPAD_INVERT_PITCH) ? -1.0f : 1.0f;
    camera->SetPitchAndSmoothed(camera->m_pitchTarget + invert * s * dt * CameraSettings()->GetGamepadPitchSpeed());
    if (!distanceFollowsPitch)
        return;
    constexpr float FAR_PITCH = -0.27925268f;
    // Read back after SetPitchAndSmoothed, so the distance fits the pitch the camera really took.
    // Between level and FAR_PITCH (minus 16 degrees) it grows linearly and meets both ends without
    // a jump: -0.13962634 gives 145 + 0.5 * 155 = 222.5.
    const float pitch = camera->m_pitchTarget;
    float distance;
    if (pitch >= 0.0f)
        distance = 145.0f;
    else if (pitch <= FAR_PITCH)
        distance = 300.0f;
    else
        distance = 145.0f + pitch * (155.0f / FAR_PITCH);
    // Target and smoothed distance are set together so that the distance moves in step with the
    // pitch instead of trailing it.
    camera->m_distanceTarget = distance;
    camera->m_distance = distance;
    camera->m_lookBehindDistance = distance;
}

// Remembers the tweaker it registered with, so the destructor unregisters from that same object
// whatever CameraSettings returns by then. A null tweaker means no registration.
CTweakerListener::CTweakerListener() : m_tweaker(CameraSettings()) {
    if (m_tweaker)
        m_tweaker->AddNotify(this);
}

CTweakerListener::~CTweakerListener() {
    if (m_tweaker)
        m_tweaker->RemoveNotify(this);
}

// Clearing the pointer keeps the destructor from calling into a tweaker that no longer exists.
void CTweakerListener::OnTweakerDestroyed() {
    if (m_tweaker)
        m_tweaker->RemoveNotify(this);
    m_tweaker = nullptr;
}

CControlDefault::CControlDefault(CControlledCamera* camera, IAvAgent* viewpoint)
    : CControlBase(camera), m_viewpointAgent(viewpoint) {
    TakeCurrentLimits(camera);
}

void CControlDefault::Update(float dt) {
    FollowViewpoint(m_controlledCamera, m_viewpointAgent);
    m_controlledCamera->Advance(dt, 1.5f, CurrentFieldOfView());
}

void CControlDefault::OnDistanceRangeChanged(const Vec2* previous) {
    (void)previous;
    // Reads the new range itself, which is why the previous one is not needed.
    TakeCurrentLimits(m_controlledCamera);
}

void CControlKeyWalk::Update(float dt) {
    ASSERTMSG(m_viewpointAgent, "m_viewpointAgent");
    CControlledCamera* camera = m_controlledCamera;
    FollowViewpoint(camera, m_viewpointAgent);
    // The camera turns to the walking direction only after a quarter of a second without mouse or
    // other input, so it does not fight the player's own look. Both timers must have run out.
    if (camera->m_secondsSinceMouse >= 0.25f && camera->m_secondsSinceInput >= 0.25f &&
        !(camera->m_flags & CAMERA_FLAG_NO_AUTO_HEADING)) {
        const Vec3 h = WorldViewHost()->MovementHeading();
        camera->m_yawTarget = std::atan2(h.y, h.x);
    }
    camera->Advance(dt, 8.0f, CurrentFieldOfView());
}

CControlMouseWalk::CControlMouseWalk(CControlledCamera* camera, IAvAgent* viewpoint)
    : CControlBase(camera), m_viewpointAgent(viewpoint) {
    TakeCurrentLimits(camera);
}

void CControlMouseWalk::Update(float dt) {
    ASSERTMSG(m_viewpointAgent, "m_viewpointAgent");
    CControlledCamera* camera = m_controlledCamera;
    FollowViewpoint(camera, m_viewpointAgent);
    // Same waiting time as in CControlKeyWalk, but CAMERA_FLAG_NO_AUTO_HEADING plays no part here
    // and Advance gets 0.8 instead of 8.0.
    if (camera->m_secondsSinceMouse >= 0.25f && camera->m_secondsSinceInput >= 0.25f) {
        const Vec3 h = WorldViewHost()->MovementHeading();
        camera->m_yawTarget = std::atan2(h.y, h.x);
    }
    camera->Advance(dt, 0.8f, CurrentFieldOfView());
}

CControlGamepad::CControlGamepad(CControlledCamera* camera, IAvAgent* viewpoint)
    : CControlBase(camera), m_viewpointAgent(viewpoint) {
    TakeCurrentLimits(camera);
}

// Drops a turn still in progress, so the next mode starts from the yaw now on screen and not from
// an old heading.
CControlGamepad::~CControlGamepad() {
    m_controlledCamera->m_yawTarget = m_controlledCamera->m_yaw;
    m_viewpointAgent = nullptr;
}

void CControlGamepad::Update(float dt) {
    ASSERTMSG(m_viewpointAgent, "m_viewpointAgent");
    CControlledCamera* camera = m_controlledCamera;
    camera->SetFocusFromAgent(m_viewpointAgent);
    // Puts the focus straight onto its target, so it does not trail behind the agent.
    camera->m_focus = camera->m_focusTarget;
    float rate = m_recenterRate;
    // Zero means that no recenter is running. The countdown below is clamped to exactly 0.0f,
    // which makes this comparison reliable. During a recenter, stick and movement are ignored and
    // m_recenterRate applies.
    if (m_recenterTime == 0.0f) {
        ICameraTweaker* tweaker = CameraSettings();
        rate = tweaker->GetGamepadRate();
        const Vec3 m = WorldViewHost()->MovementMoveVector();
        // The limit is a squared length: a move vector up to 0.01 long counts as standing still,
        // and the target then holds the present yaw.
        if (MathMagnitudeSq(m) <= 0.0001f) {
            camera->m_yawTarget = camera->m_yaw;
        } else {
            Vec3 n;
            MathNormalizeMin(&n, m, 1e-6f);
            const float heading = std::atan2(n.y, n.x);
            const float diff = AngleWrap(heading - camera->m_yaw);
            // The further the movement points away from the view, the slower the camera follows.
            // With a heading range of 2 radians, a difference of 0.5 gives t = 0.25 and three
            // quarters of the rate; 2 or more gives zero.
            const float t = std::clamp(std::fabs(diff) / tweaker->GetGamepadHeadingRange(), 0.0f, 1.0f);
            rate *= 1.0f - t;
            camera->m_yawTarget = heading;
        }
        // Has to follow the heading code, since a deflected stick replaces the m_yawTarget set
        // there.
        StickYaw(camera, dt);
        StickPitch(camera, dt, 1);
    } else {
        m_recenterTime = std::max(m_recenterTime - dt, 0.0f);
    }
    camera->Advance(dt, rate, CurrentFieldOfView());
}

// Only prepares the recenter; the following Update calls carry it out. Returns 0 for a code it
// does not handle.
uint32_t CControlGamepad::OnCommand(uint32_t code) {
    if (code != 129)
        return 0;
    CControlledCamera* camera = m_controlledCamera;
    const Vec3 h = WorldViewHost()->MovementHeading();
    const float heading = std::atan2(h.y, h.x);
    const float d = std::max(std::fabs(heading - camera->m_yaw), std::fabs(RECENTER_PITCH - camera->m_pitch));
    m_recenterTime = CameraSettings()->GetGamepadRecenterTime();
    // The larger of the two angles sets one rate for both axes. An error of 1 radian with a
    // recenter time of 0.55 gives 1 / 0.5 = 2.
    m_recenterRate = d / (m_recenterTime - 0.05f);
    camera->m_yawTarget = heading;
    camera->SetPitch(RECENTER_PITCH);
    return 1;
}

// Returns a newly allocated control. A kind whose viewpoint or opponent is null breaks out of the
// switch and ends at CControlDefault, which accepts a null viewpoint.
CControlBase* CameraCreateControl(int32_t kind, CControlledCamera* camera, IAvAgent* viewpoint,
                                  IAvAgent* opponent) {
    constexpr uint32_t A = MEM_ARENA_DEFAULT;
    constexpr uint32_t C = 26;
    switch (kind) {
        case CAMERA_KIND_DEFAULT:
        case CAMERA_KIND_TARGET:
            break;
        case CAMERA_KIND_DEAD:
            if (viewpoint)
                return MEM_NEW(A, C, CControlDead)(camera, viewpoint);
            break;
        case CAMERA_KIND_DEBUG:
            switch (CameraSettings()->GetDebugControllerType()) {
                case 0:
                    return MEM_NEW(A, C, CControlDebugScenic)(camera);
                case 1:
                    return MEM_NEW(A, C, CControlDebugTracking)(camera);
                case 2:
                    return MEM_NEW(A, C, CControlDebugTravel)(camera);
                default:
                    DEFAULT_FATAL(CameraSettings()->GetDebugControllerType());
            }
            break;
        case CAMERA_KIND_DOWNED:
            if (viewpoint)
                return MEM_NEW(A, C, CControlDownedGround)(camera, viewpoint);
            break;
        case CAMERA_KIND_DUELING:
            if (viewpoint && opponent)
                return MEM_NEW(A, C, CControlDueling)(camera, viewpoint, opponent);
            break;
        case CAMERA_KIND_GAMEPAD:
            if (viewpoint)
                return MEM_NEW(A, C, CControlGamepad)(camera, viewpoint);
            break;
        case CAMERA_KIND_KEY_WALK:
            if (viewpoint)
                return MEM_NEW(A, C, CControlKeyWalk)(camera, viewpoint);
            break;
        case CAMERA_KIND_MAP_TRANSITION:
            if (viewpoint)
                return MEM_NEW(A, C, CControlMapTransition)(camera, viewpoint);
            break;
        // Needs no viewpoint, because this control asks the host for the position of the battle.
        case CAMERA_KIND_MINIPET_BATTLE:
            return MEM_NEW(A, C, CControlMinipetBattle)(camera);
        case CAMERA_KIND_MOUSE_LOOK:
            if (viewpoint)
                return MEM_NEW(A, C, CControlMouseLook)(camera, viewpoint);
            break;
        case CAMERA_KIND_MOUSE_WALK:
            if (viewpoint)
                return MEM_NEW(A, C, CControlMouseWalk)(camera, viewpoint);
            break;
        case CAMERA_KIND_OWNED_TURRET:
            // The control is given the turret, not the viewpoint. Its constructor calls GetFacing
            // on it at once, so the viewpoint must be a character that owns a turret.
            if (viewpoint) {
                IAvCharacter* viewpointCharacter = viewpoint->AsCharacter();
                ASSERTMSG(viewpointCharacter, "viewpointCharacter");
                IAvAgent* turret = viewpointCharacter ? viewpointCharacter->GetOwnedTurret() : nullptr;
                ASSERTMSG(turret, "ownedTurret");
                return MEM_NEW(A, C, CControlOwnedTurret)(camera, turret);
            }
            break;
        case CAMERA_KIND_PAPERDOLL:
            if (viewpoint)
                return MEM_NEW(A, C, CControlPaperdoll)(camera, viewpoint);
            break;
        default:
            DEFAULT_FATAL(kind);
    }
    return MEM_NEW(A, C, CControlDefault)(camera, viewpoint);
}

}  // namespace WorldViewInt::Camera
