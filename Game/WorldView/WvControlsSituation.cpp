// The camera modes of special situations: dead, downed, dueling, map
// transition, minipet battle, owned turret and paperdoll.

#include "Core/Platform/Common/Error.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvAgent.h"
#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WorldViewInt::Camera {
namespace {

// Frames the camera for special situations by taking it over for the lifetime of a control.
// Several constructors save the targets, limits or flags they are about to change and the
// destructor puts them back, so lifetimes must not overlap: a control built before its predecessor
// is destroyed would save borrowed values and then have its own overwritten. Mostly the targets
// are restored and not the smoothed values, so the camera moves back from where it stands. In
// between, Update adjusts the targets and lets Advance move the camera. World z grows downwards,
// so raising a point means subtracting from z.
constexpr float INF = std::numeric_limits<float>::infinity();
// A tenth of a degree for each mouse unit, so a movement of 100 units turns the view by 10
// degrees.
constexpr float DOWNED_MOUSE_RADIANS = 0.0017453292f;

bool StickDeflected() {
    const Vec2 s = WorldViewHost()->GamepadStick(1);
    return s.x != 0.0f || s.y != 0.0f;
}

// Subtracts the scaled height because up is negative z. CControlDueling blends two of these points
// to place its focus between the fighters.
Vec3 HeadPoint(IAvAgent* agent) {
    Vec3 p = CControlledCamera::AgentPosition(agent);
    p.z -= WvAgentHeight(agent) * CControlledCamera::AgentRaceHeightFactor(agent) *
           CameraSettings()->GetFocusHeightFactor();
    return p;
}

// max(floor, min(window, cap)).
float Window(float angle, float floor, float cap) {
    // The floor is applied last and therefore wins over the cap: an angle of 0.2 with floor 0.6
    // and cap 0.5 gives 0.6.
    return std::max(floor, std::min(angle, cap));
}

}  // namespace

// Picks a pitch from the target distance, from minus 15 degrees at the minimum to minus 45 at the
// maximum. The exponent makes the pitch change fastest close in. With limits 150 and 700, a target
// of 425 gives a = 7.15 and b = 9.11, so t is about 0.76 although the distance is only halfway.
float PitchRangeBlend(const CControlledCamera* camera) {
    const float lo = camera->m_distanceMin;
    const float hi = camera->m_distanceMax;
    ASSERTMSG(lo <= hi, "startDistance <= stopDistance");
    // Adding 1 makes a exactly 1 at the minimum distance. The max keeps pow from getting a
    // negative base, which would yield NaN for a target far below the minimum.
    const float a = std::pow(std::max(camera->m_distanceTarget + 1.0f - lo, 0.0f), 0.35f);
    const float b = std::pow(hi + 1.0f - lo, 0.35f);
    float t;
    // Tested first so that equal limits, where b is 1, never reach the division by b - 1.
    // CControlDownedGround uses such limits.
    if (a <= 1.0f)
        t = 0.0f;
    else if (a >= b)
        t = 1.0f;
    else
        t = (a - 1.0f) / (b - 1.0f);
    return AngleLerp(-0.2617994f, -0.7853982f, t);
}

//----------------------------------------------------------------------------
// Dead

CControlDead::CControlDead(CControlledCamera* camera, IAvAgent* viewpoint)
    : CControlBase(camera), m_viewpointAgent(viewpoint) {
    const float yaw = camera->m_yaw;
    const Vec3 f = WvAgentDirection(viewpoint);
    const float facing = std::atan2(f.y, f.x);
    // Chooses the orbit direction that reaches the agent's facing by the shorter way. Yaw 0 and
    // facing 1 give +1. Yaw -3 and facing 3 lie more than half a turn apart numerically, so the
    // result is -1 and the orbit crosses the wrap at pi.
    m_orbit = ((yaw < facing) != (std::fabs(facing - yaw) < 3.14159265f)) ? -1.0f : 1.0f;
    // The targets must be saved before the limits and the distance are changed below.
    m_savedDistance = camera->m_distanceTarget;
    m_savedPitch = camera->m_pitchTarget;
    m_savedYaw = camera->m_yawTarget;
    camera->m_distanceMin = 150.0f;
    camera->m_distanceMax = 700.0f;
    camera->SetDistance(700.0f);
    camera->m_flags |= CAMERA_FLAG_NO_SHAKE;
    // Cancels a turn still pending from the previous mode. The old target is already in
    // m_savedYaw.
    camera->m_yawTarget = yaw;
}

CControlDead::~CControlDead() {
    CControlledCamera* camera = m_controlledCamera;
    // The limits are read afresh and not saved, so a range changed in the meantime takes effect.
    TakeCurrentLimits(camera);
    camera->m_distanceTarget = m_savedDistance;
    camera->m_pitchTarget = m_savedPitch;
    camera->m_yawTarget = m_savedYaw;
    camera->m_flags &= ~CAMERA_FLAG_NO_SHAKE;
}

void CControlDead::Update(float dt) {
    ASSERTMSG(m_viewpointAgent, "m_viewpointAgent");
    CControlledCamera* camera = m_controlledCamera;
    // After five seconds without input the camera circles at 0.04 radians per second, about 157
    // seconds for a full turn, and the pitch follows the distance. Until then only the timer runs.
    if (m_idle >= 5.0f) {
        camera->m_yawTarget += m_orbit * 0.04f * dt;
        camera->SetPitch(PitchRangeBlend(camera));
    } else {
        m_idle += dt;
    }
    Vec3 focus = WvAgentPosition(m_viewpointAgent);
    focus.z -= 36.0f;
    camera->m_focusTarget = focus;
    // Passes 0 because this mode keeps its own distance range of 150 to 700. Both stick calls come
    // after the orbit step, so a deflected stick overrides it in the same update.
    StickPitch(camera, dt, 0);
    StickYaw(camera, dt);
    if (StickDeflected())
        m_idle = 0.0f;
    camera->Advance(dt, 0.5f, CurrentFieldOfView());
}

void CControlDead::OnMouseMove(uint32_t buttons, const Vec2& delta) {
    CControlBase::OnMouseMove(buttons, delta);
    // Reset whatever the buttons are, so moving the mouse alone stops the orbit for another five
    // seconds.
    m_idle = 0.0f;
}

void CControlDead::OnWheel(int32_t clicks) {
    CControlBase::OnWheel(clicks);
    m_idle = 0.0f;
}

//----------------------------------------------------------------------------
// Downed

CControlDownedGround::CControlDownedGround(CControlledCamera* camera, IAvAgent* viewpoint)
    : CControlBase(camera), m_viewpointAgent(viewpoint) {
    const bool large = viewpoint->AsCharacter() && viewpoint->AsCharacter()->GetRace() == 1;
    m_savedDistance = camera->m_distanceTarget;
    const float distance = large ? 208.0f : 128.0f;
    // Equal limits leave a single permitted distance. PitchRangeBlend then yields its shallow end,
    // minus 15 degrees, for a target at that distance.
    camera->m_distanceMin = distance;
    camera->m_distanceMax = distance;
    camera->SetDistance(distance);
    m_focusDrop = large ? 50.0f : 25.0f;
    camera->m_flags |= CAMERA_FLAG_NO_SHAKE;
}

CControlDownedGround::~CControlDownedGround() {
    CControlledCamera* camera = m_controlledCamera;
    TakeCurrentLimits(camera);
    camera->m_distanceTarget = m_savedDistance;
    camera->m_flags &= ~CAMERA_FLAG_NO_SHAKE;
    // Update sets the roll target on each call, so it has to be levelled here or the tilt would
    // outlast the mode.
    camera->m_rollTarget = 0.0f;
}

void CControlDownedGround::Update(float dt) {
    ASSERTMSG(m_viewpointAgent, "m_viewpointAgent");
    CControlledCamera* camera = m_controlledCamera;
    if (m_autoPitch)
        camera->SetPitch(PitchRangeBlend(camera));
    const Vec3 p = WvAgentPosition(m_viewpointAgent);
    // Horizontal direction from eye to focus. z is left at zero so that the sideways shift below
    // stays level and does not depend on the pitch.
    Vec3 v{camera->m_focus.x - camera->m_eye.x, camera->m_focus.y - camera->m_eye.y, 0.0f};
    MathNormalizeMinInPlace(&v, 1e-6f);
    // Moves the focus 20 units at right angles to the view: for v = (1, 0) the offset is (0, -20).
    // The min keeps the focus at least 25 units above z = 0; p.z = 10 with a drop of 25 would give
    // -15 and becomes -25.
    camera->m_focusTarget = Vec3{p.x + 20.0f * v.y, p.y - 20.0f * v.x, std::min(p.z - m_focusDrop, -25.0f)};
    // Six degrees of tilt.
    camera->m_rollTarget = 0.10471976f;
    StickPitch(camera, dt, 0);
    StickYaw(camera, dt);
    if (StickDeflected())
        m_autoPitch = 0;
    camera->Advance(dt, 1.2f, CurrentFieldOfView());
}

// Does its own turning and does not call the base class. Yaw and pitch are written to target and
// smoothed value alike, so the view follows the mouse at once. Automatic pitch ends even if no
// button is held, as it would otherwise undo the player's pitch in the next Update.
void CControlDownedGround::OnMouseMove(uint32_t buttons, const Vec2& delta) {
    CControlledCamera* camera = m_controlledCamera;
    if (buttons & 5) {
        camera->m_yawTarget -= delta.x * DOWNED_MOUSE_RADIANS;
        camera->m_yaw = camera->m_yawTarget;
        camera->SetPitchAndSmoothed(camera->m_pitch + delta.y * DOWNED_MOUSE_RADIANS);
    }
    m_autoPitch = 0;
}

void CControlDownedGround::OnWheel(int32_t clicks) {
    CControlBase::OnWheel(clicks);
    m_autoPitch = 0;
}

//----------------------------------------------------------------------------
// Dueling

CControlDueling::CControlDueling(CControlledCamera* camera, IAvAgent* viewpoint,
                                 IAvAgent* opponent)
    : CControlBase(camera), m_duelingAgent(opponent), m_viewpointAgent(viewpoint) {
    // Starting from the present offsets lets the duel begin without forcing the view round, as
    // long as they are within the caps.
    CaptureWindows();
}

// Angles from the viewpoint to the opponent. The z difference is negated because z grows
// downwards: an opponent 100 units away and 100 units higher gives a pitch of +0.785.
void CControlDueling::AnglesToOpponent(float* yawTo, float* pitchTo) const {
    ASSERTMSG(m_viewpointAgent, "m_viewpointAgent");
    ASSERTMSG(m_duelingAgent, "m_duelingAgent");
    const Vec3 me = CControlledCamera::AgentPosition(m_viewpointAgent);
    const Vec3 op = CControlledCamera::AgentPosition(m_duelingAgent);
    const float dx = op.x - me.x;
    const float dy = op.y - me.y;
    *yawTo = std::atan2(dy, dx);
    *pitchTo = std::atan2(-(op.z - me.z), std::sqrt(dx * dx + dy * dy));
}

// Records how far the view may stand off the opponent, as the current offset held between floor
// and cap. The hard window is enforced at once in Update, the soft one by gradual approach. They
// share a cap and differ in their floors.
void CControlDueling::CaptureWindows() {
    ICameraTweaker* tweaker = CameraSettings();
    float yawTo, pitchTo;
    AnglesToOpponent(&yawTo, &pitchTo);
    const float dy = std::fabs(AngleWrap(m_controlledCamera->m_yaw - yawTo));
    const float dp = std::fabs(AngleWrap(m_controlledCamera->m_pitch - pitchTo));
    m_yawHard = Window(dy, tweaker->GetDuelingYawFloor1(), tweaker->GetDuelingYawCap());
    m_yawSoft = Window(dy, tweaker->GetDuelingYawFloor2(), tweaker->GetDuelingYawCap());
    m_pitchHard = Window(dp, tweaker->GetDuelingPitchFloor1(), tweaker->GetDuelingPitchCap());
    m_pitchSoft = Window(dp, tweaker->GetDuelingPitchFloor2(), tweaker->GetDuelingPitchCap());
}

void CControlDueling::Update(float dt) {
    if (!m_duelingAgent)
        return;
    CControlledCamera* camera = m_controlledCamera;
    ICameraTweaker* tweaker = CameraSettings();
    const bool firstPerson = WorldViewHost()->PrefGetFlag(PREF_FLAG_CAMERA_FIRST_PERSON) != 0;
    // Automatic framing pauses for a quarter of a second after input. CaptureWindows still runs
    // below, so framing resumes from where the player left the view.
    if (camera->m_secondsSinceMouse > 0.25f && camera->m_secondsSinceInput > 0.25f &&
        !(camera->m_flags & CAMERA_FLAG_NO_AUTO_HEADING) && !firstPerson) {
        const Vec3 c = MathLerp(HeadPoint(m_viewpointAgent), HeadPoint(m_duelingAgent), tweaker->GetDuelingCenterBlend());
        camera->m_focus = ApproachVec(camera->m_focus, c, tweaker->GetDuelingFollowRate(), dt);
        // The smoothing has been done by ApproachVec, so the target is set equal to the focus and
        // Advance finds no difference left to close.
        camera->m_focusTarget = camera->m_focus;
        camera->m_focusMotion = WvAgentVelocity(m_viewpointAgent);

        float yawTo, pitchTo;
        AnglesToOpponent(&yawTo, &pitchTo);

        float d = AngleWrap(camera->m_yaw - yawTo);
        // The window can shrink to the current offset but not grow, except up to its floor. With a
        // window of 0.5 and a lower floor, an offset of 0.3 narrows it to 0.3, while 0.6 leaves it
        // at 0.5 and the yaw is moved to that edge.
        m_yawHard = std::max(tweaker->GetDuelingYawFloor1(), std::min(m_yawHard, std::fabs(d)));
        if (d > m_yawHard)
            camera->m_yaw = camera->m_yawTarget = yawTo + m_yawHard;
        else if (d < -m_yawHard)
            camera->m_yaw = camera->m_yawTarget = yawTo - m_yawHard;
        // Measured again because the hard limit may just have moved the yaw.
        d = AngleWrap(camera->m_yaw - yawTo);
        m_yawSoft = std::max(tweaker->GetDuelingYawFloor2(), std::min(m_yawSoft, std::fabs(d)));
        // Acts on offsets the hard window lets through. With floors of 0.2 (hard) and 0.1 (soft),
        // a captured offset of 0.15 that grows to 0.18 is within the hard window and is eased back
        // towards 0.15.
        if (m_yawSoft < std::fabs(d)) {
            const float goal = d > 0.0f ? yawTo + m_yawSoft : yawTo - m_yawSoft;
            camera->m_yaw = camera->m_yawTarget = AngleApproach(camera->m_yaw, goal, tweaker->GetDuelingYawRate(), dt);
        }

        // Pitch gets the same two steps as yaw, but through SetPitchAndSmoothed instead of direct
        // writes to the fields.
        d = AngleWrap(camera->m_pitch - pitchTo);
        m_pitchHard = std::max(tweaker->GetDuelingPitchFloor1(), std::min(m_pitchHard, std::fabs(d)));
        if (d > m_pitchHard)
            camera->SetPitchAndSmoothed(pitchTo + m_pitchHard);
        else if (d < -m_pitchHard)
            camera->SetPitchAndSmoothed(pitchTo - m_pitchHard);
        d = AngleWrap(camera->m_pitch - pitchTo);
        m_pitchSoft = std::max(tweaker->GetDuelingPitchFloor2(), std::min(m_pitchSoft, std::fabs(d)));
        if (m_pitchSoft < std::fabs(d)) {
            const float goal = d > 0.0f ? pitchTo + m_pitchSoft : pitchTo - m_pitchSoft;
            camera->SetPitchAndSmoothed(AngleApproach(camera->m_pitch, goal, tweaker->GetDuelingPitchRate(), dt));
        }
    }
    // Must come before CaptureWindows, so that a turn made with the stick becomes the new
    // permitted offset, up to the cap, and is not pulled back in the next update.
    StickYaw(camera, dt);
    CaptureWindows();
    StickPitch(camera, dt, 1);
    camera->Advance(dt, 1.5f, CAMERA_DEFAULT_FOV);
}

// Faces the opponent at once. Target and smoothed values are both set, unlike the timed recenter
// in CControlGamepad.
uint32_t CControlDueling::OnCommand(uint32_t code) {
    if (code != 129 || !m_duelingAgent)
        return 0;
    float yawTo, pitchTo;
    AnglesToOpponent(&yawTo, &pitchTo);
    m_controlledCamera->m_yawTarget = yawTo;
    m_controlledCamera->m_yaw = yawTo;
    m_controlledCamera->SetPitchAndSmoothed(pitchTo);
    return 1;
}

//----------------------------------------------------------------------------
// Map transition

CControlMapTransition::CControlMapTransition(CControlledCamera* camera, IAvAgent* viewpoint)
    : CControlBase(camera), m_viewpointAgent(viewpoint) {
    m_savedMaximum = camera->m_distanceMax;
    // Makes room for SetProgress to pull the camera out beyond the normal maximum.
    camera->m_distanceMax = 1000.0f;
    if (viewpoint) {
        camera->SetFocusFromAgent(viewpoint);
        camera->m_focusMotion = WvAgentVelocity(viewpoint);
    }
    m_startDistance = camera->m_distance;
    m_startPitch = camera->m_pitch;
    m_savedDistance = camera->m_distanceTarget;
    // Packs the three flags into bits 0 to 2, because they are changed just below and the
    // destructor needs each one's earlier state.
    m_savedFlags = ((camera->m_flags & CAMERA_FLAG_SWEEP) ? 1u : 0u) |
                   ((camera->m_flags & CAMERA_FLAG_COLLIDE_KEEP) ? 2u : 0u) |
                   ((camera->m_flags & CAMERA_FLAG_NO_AUTO_HEADING) ? 4u : 0u);
    camera->m_flags &= ~(CAMERA_FLAG_SWEEP | CAMERA_FLAG_COLLIDE_KEEP);
    camera->m_flags |= CAMERA_FLAG_NO_AUTO_HEADING;
}

CControlMapTransition::~CControlMapTransition() {
    CControlledCamera* camera = m_controlledCamera;
    camera->m_distanceMax = m_savedMaximum;
    camera->m_distanceTarget = m_savedDistance;
    camera->m_pitchTarget = m_startPitch;
    // All three are cleared first so that only those recorded in m_savedFlags come back.
    camera->m_flags &= ~(CAMERA_FLAG_SWEEP | CAMERA_FLAG_COLLIDE_KEEP | CAMERA_FLAG_NO_AUTO_HEADING);
    if (m_savedFlags & 1u)
        camera->m_flags |= CAMERA_FLAG_SWEEP;
    if (m_savedFlags & 2u)
        camera->m_flags |= CAMERA_FLAG_COLLIDE_KEEP;
    if (m_savedFlags & 4u)
        camera->m_flags |= CAMERA_FLAG_NO_AUTO_HEADING;
}

// Places the camera directly at fraction t between start and end: 200 to 800 at t = 0.25 gives
// 350. Values of t outside 0 to 1 are not clamped here.
uint32_t CControlMapTransition::SetProgress(float t) {
    CControlledCamera* camera = m_controlledCamera;
    camera->SetDistance(m_startDistance + (m_endDistance - m_startDistance) * t);
    // Copies the target after SetDistance, so all three distances hold the value that call settled
    // on.
    camera->m_distance = camera->m_distanceTarget;
    camera->m_lookBehindDistance = camera->m_distanceTarget;
    camera->SetPitchAndSmoothed(m_startPitch + (m_endPitch - m_startPitch) * t);
    return 1;
}

void CControlMapTransition::Update(float dt) {
    CControlledCamera* camera = m_controlledCamera;
    const Vec3 h = WorldViewHost()->MovementHeading();
    camera->m_yawTarget = std::atan2(h.y, h.x);
    if (m_viewpointAgent) {
        camera->SetFocusFromAgent(m_viewpointAgent);
        camera->m_focusMotion = WvAgentVelocity(m_viewpointAgent);
    }
    camera->Advance(dt, 5.0f, CurrentFieldOfView());
}

//----------------------------------------------------------------------------
// Minipet battle

CControlMinipetBattle::CControlMinipetBattle(CControlledCamera* camera) : CControlBase(camera) {
    ApplyRange();
    ASSERTMSG(ApplyFocus(), "battle");
    ApplyYaw();
    ApplyPitch();
    // The battle has a fixed position, so motion left over from the previous mode's agent is
    // cleared.
    camera->m_focusMotion = Vec3{0, 0, 0};
    ApplyDistance();
}

void CControlMinipetBattle::ApplyRange() {
    const Vec2 range = CameraSettings()->GetMinipetDistanceRange();
    m_controlledCamera->m_distanceMin = range.x;
    m_controlledCamera->m_distanceMax = range.y;
}

void CControlMinipetBattle::ApplyDistance() {
    ICameraTweaker* tweaker = CameraSettings();
    const Vec2 range = tweaker->GetMinipetDistanceRange();
    m_controlledCamera->m_distanceTarget =
        (range.y - range.x) * tweaker->GetMinipetDistanceFraction() + CurrentDistanceRange().x;
}

// Returns false and leaves the focus untouched when the host reports no battle.
bool CControlMinipetBattle::ApplyFocus() {
    Vec3 position;
    float heading;
    if (!WorldViewHost()->MinipetBattle(&position, &heading))
        return false;
    position.z -= CameraSettings()->GetMinipetFocusHeight();
    m_controlledCamera->m_focusTarget = position;
    return true;
}

void CControlMinipetBattle::ApplyPitch() {
    Vec3 position;
    float heading;
    if (WorldViewHost()->MinipetBattle(&position, &heading))
        m_controlledCamera->SetPitch(CameraSettings()->GetMinipetPitch());
}

void CControlMinipetBattle::ApplyYaw() {
    Vec3 position;
    float heading;
    if (WorldViewHost()->MinipetBattle(&position, &heading))
        m_controlledCamera->m_yawTarget = heading - CameraSettings()->GetMinipetYawOffset();
}

// Like the handlers below, it takes effect only while a battle exists, so changing a setting at
// other times does not disturb the camera.
void CControlMinipetBattle::OnMinipetDistanceRangeChanged(const Vec2* previous) {
    (void)previous;
    Vec3 position;
    float heading;
    if (WorldViewHost()->MinipetBattle(&position, &heading))
        ApplyRange();
}

void CControlMinipetBattle::OnMinipetDistanceFractionChanged(float previous) {
    (void)previous;
    Vec3 position;
    float heading;
    if (WorldViewHost()->MinipetBattle(&position, &heading))
        ApplyDistance();
}

void CControlMinipetBattle::OnMinipetFocusHeightChanged(float previous) {
    (void)previous;
    ApplyFocus();
}

void CControlMinipetBattle::OnMinipetPitchChanged(float previous) {
    (void)previous;
    ApplyPitch();
}

void CControlMinipetBattle::OnMinipetYawOffsetChanged(float previous) {
    (void)previous;
    ApplyYaw();
}

// Sets no targets. They change only in the constructor and in the handlers for changed settings.
void CControlMinipetBattle::Update(float dt) {
    m_controlledCamera->Advance(dt, 1.5f, CurrentFieldOfView());
}

//----------------------------------------------------------------------------
// Owned turret

CControlOwnedTurret::CControlOwnedTurret(CControlledCamera* camera, IAvAgent* turret)
    : CControlBase(camera), m_turret(turret) {
    TakeCurrentLimits(camera);
    m_savedYaw = camera->m_yawTarget;
    m_savedPitch = camera->m_pitchTarget;
    m_savedDistance = camera->m_distanceTarget;
    // Looks along the turret's facing with a level pitch. The player's own angles were saved just
    // above.
    camera->m_yawTarget = turret->GetFacing();
    camera->SetPitch(0.0f);
}

CControlOwnedTurret::~CControlOwnedTurret() {
    m_controlledCamera->m_yawTarget = m_savedYaw;
    m_controlledCamera->m_pitchTarget = m_savedPitch;
    m_controlledCamera->m_distanceTarget = m_savedDistance;
    m_turret = nullptr;
}

void CControlOwnedTurret::Update(float dt) {
    if (m_turret) {
        IAvGadget* gadget = m_turret->AsGadget();
        // Infinity in all three components stands for a missing point. The focus then keeps its
        // last good position instead of jumping away.
        const Vec3 p = gadget ? gadget->GetGadgetAttachmentPoint(52605987u, 0x10000000u) : Vec3{INF, INF, INF};
        if (!(p.x == INF && p.y == INF && p.z == INF)) {
            m_controlledCamera->m_focusTarget = p;
            m_controlledCamera->m_focusMotion = WvAgentVelocity(m_turret);
        }
    }
    m_controlledCamera->Advance(dt, 1.5f, CurrentFieldOfView());
}

void CControlOwnedTurret::OnDistanceRangeChanged(const Vec2* previous) {
    (void)previous;
    TakeCurrentLimits(m_controlledCamera);
}

//----------------------------------------------------------------------------
// Paperdoll

CControlPaperdoll::CControlPaperdoll(CControlledCamera* camera, IAvAgent* viewpoint)
    : CControlBase(camera), m_viewpointAgent(viewpoint) {
    m_savedDistance = camera->m_distanceTarget;
    m_savedPitch = camera->m_pitchTarget;
    m_savedYaw = camera->m_yawTarget;
    // Holds just the CAMERA_FLAG_SWEEP bit, so the destructor can OR it back without touching
    // flags changed in the meantime.
    m_savedCollision = camera->m_flags & CAMERA_FLAG_SWEEP;
    camera->m_distanceMin = 30.0f;
    camera->m_distanceMax = 150.0f;
    camera->SetDistance(85.0f);
    camera->SetPitch(-0.17453292f);
    camera->m_flags &= ~CAMERA_FLAG_SWEEP;
    // Sets the focus target before the first Update.
    SetFocusPoint();
}

CControlPaperdoll::~CControlPaperdoll() {
    CControlledCamera* camera = m_controlledCamera;
    TakeCurrentLimits(camera);
    camera->m_distanceTarget = m_savedDistance;
    camera->m_flags = (camera->m_flags & ~CAMERA_FLAG_SWEEP) | m_savedCollision;
    camera->m_pitchTarget = m_savedPitch;
    camera->m_yawTarget = m_savedYaw;
}

// The output is filled with infinity before the lookup, so a lookup that succeeds without writing
// a position is still reported as a failure.
bool CControlPaperdoll::AttachmentPosition(uint64_t token, Vec3* position) {
    ASSERTMSG(position, "position");
    IAvCharacter* character = m_viewpointAgent->AsCharacter();
    ASSERTMSG(m_focusToken != 0 || character,
              "m_focusToken != TOKEN64_INVALID || m_viewpointAgent->AsCharacter()");
    *position = Vec3{INF, INF, INF};
    if (!token || !character)
        return false;
    if (!character->GetAttachmentPosition(token, position))
        return false;
    return !(position->x == INF && position->y == INF && position->z == INF);
}

void CControlPaperdoll::SetFocusPoint() {
    ASSERTMSG(m_viewpointAgent, "m_viewpointAgent");
    CControlledCamera* camera = m_controlledCamera;
    const Vec3 position = WvAgentPosition(m_viewpointAgent);
    Vec3 head;
    // With z growing downwards, the agent's z minus the head's z is a positive height. The agent's
    // general height is used if the attachment cannot be found.
    const float h = AttachmentPosition(132264u, &head) ? position.z - head.z : WvAgentHeight(m_viewpointAgent);
    Vec3 focus;
    if (m_focusToken && AttachmentPosition(m_focusToken, &focus)) {
        camera->m_focusTarget = focus;
    } else {
        const Vec3 facing = WvAgentDirection(m_viewpointAgent);
        // Aims 5 units in front of the agent and 0.55 of its height up. With position.z = 0,
        // head.z = -80 and a level facing, the focus is at z = -44.
        camera->m_focusTarget =
            Vec3{position.x + facing.x * 5.0f, position.y + facing.y * 5.0f, position.z + facing.z * 5.0f - 0.55f * h};
    }
    camera->m_focusMotion = WvAgentVelocity(m_viewpointAgent);
}

uint32_t CControlPaperdoll::SetFocus(uint32_t tokenLow, uint32_t tokenHigh) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const uint64_t token = static_cast<uint64_t>(tokenLow) | (static_cast<uint64_t>(tokenHigh) << 32);
    CControlledCamera* camera = m_controlledCamera;
    // Only the change between no focus and some focus alters the distance. From 85, a first token
    // moves the target to 60, a second token keeps 60, and token 0 restores 85. A negative
    // m_preFocusDistance means that none is stored.
    if (!m_focusToken && token) {
        ASSERTMSG(m_preFocusDistance < 0.0f, "m_preFocusDistance < 0.0f");
        m_preFocusDistance = camera->m_distanceTarget;
        camera->m_distanceTarget = 60.0f;
    } else if (m_focusToken && !token) {
        camera->m_distanceTarget = m_preFocusDistance;
        m_preFocusDistance = -1.0f;
    }
    m_focusToken = token;
    return 1;
}

void CControlPaperdoll::Update(float dt) {
    SetFocusPoint();
    StickYaw(m_controlledCamera, dt);
    // Passes 0 because the distances derived from pitch, 145 to 300, do not suit this mode's range
    // of 30 to 150.
    StickPitch(m_controlledCamera, dt, 0);
    m_controlledCamera->Advance(dt, 1.0f, CAMERA_DEFAULT_FOV);
}

}  // namespace WorldViewInt::Camera
