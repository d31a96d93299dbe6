/*
 * Moves a camera that circles a focus point. Setters and the agent helpers write target values;
 * Advance, once per frame, eases the current values towards them, places the eye behind the focus,
 * keeps it above ground and clear of obstacles, and derives the up vectors. Each step also serves
 * a second eye for looking behind. The z axis points down, so a smaller z is higher, and a
 * positive pitch looks up. CameraSettings and the host must exist before Advance or the pitch
 * setters run.
 */
#include "Game/WorldView/WvControlledCamera.h"

#include "Core/Common/Point3f.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvAgent.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvHost.h"
#include "Game/WorldView/WvTweaker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WorldViewInt::Camera {
namespace {

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.2831855f;
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float SWEEP_RADIUS = 10.0f;
// The square of 250 units, compared with a squared length to save the square root.
constexpr float TRAIL_SPACING_SQ = 62500.0f;

float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 AddScaled(const Vec3& a, const Vec3& b, float s) {
    return Vec3{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}

// The up vector of a view from eye to focus, turned by roll about the view
// direction; a degenerate view keeps the previous one.
void UpVector(const Vec3& eye, const Vec3& focus, float roll, Vec3* up) {
    ASSERTMSG(up, "up");
    Vec3 d = Sub(focus, eye);
    // This is perpendicular to d and leans towards negative z, which is up: d = (1, 0, 0) gives
    // (0, 0, -1). It shrinks to zero when d is vertical or has no length, and then the previous up
    // vector stays.
    Vec3 u{d.x * d.z, d.y * d.z, -(d.x * d.x + d.y * d.y)};
    if (MathMagnitudeSq(u) < 1.0000001e-6f)
        return;
    MathNormalizeMinInPlace(&u, 1e-6f);
    if (roll != 0.0f) {
        // The rotation needs a unit axis, and d still has the length of the view distance.
        MathNormalizeMinInPlace(&d, 1e-6f);
        Mat34 rotation;
        MathMat34FromAxisAngle(&rotation, d, roll);
        u = MathTransformPoint(rotation, u);
    }
    *up = u;
}

}  // namespace

float AngleWrap(float a) {
    if (std::fabs(a) > 9.424778f)
        a = std::fmod(a, TWO_PI);
    if (a > PI)
        a -= TWO_PI;
    else if (a < -PI)
        a += TWO_PI;
    return a;
}

// Turns the short way round. From 3 to -3 the plain difference is 6, so b becomes 3.283 and
// halfway is about 3.142, not 0. The result is not wrapped again and can pass pi.
float AngleLerp(float a, float b, float t) {
    a = AngleWrap(a);
    b = AngleWrap(b);
    if (std::fabs(b - a) > PI) {
        if (a < b)
            a += TWO_PI;
        else
            b += TWO_PI;
    }
    return a + (b - a) * t;
}

// Covers the share rate * dt of the remaining way. At rate 1.5 and 0.1 seconds that is 15 percent;
// the clamp makes a long frame land on the target instead of overshooting.
float Approach(float a, float b, float rate, float dt) {
    return a + (b - a) * Clamp01(rate * dt);
}

float AngleApproach(float a, float b, float rate, float dt) {
    return AngleLerp(a, b, Clamp01(rate * dt));
}

Vec3 ApproachVec(const Vec3& a, const Vec3& b, float rate, float dt) {
    return MathLerp(a, b, Clamp01(rate * dt));
}

Vec3 ViewDirection(float yaw, float pitch) {
    return Vec3{std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), -std::sin(pitch)};
}

CControlledCamera::CControlledCamera() {
    Init();
}

CControlledCamera::~CControlledCamera() {
    Shutdown();
}

void CControlledCamera::Init() {
    m_trail.Truncate(0);
    m_recording = 0;
    m_fov = CAMERA_DEFAULT_FOV;
    // Reset leaves the trail alone, so only here are its old nodes dropped.
    Reset();
}

// Returns targets and current values to the same start, so nothing is left to ease. The distance
// limits become 0, which pins the distance to 0 until someone sets them.
void CControlledCamera::Reset() {
    RefCountPtrRelease(m_sphere);
    m_focusTarget = Vec3{0, 0, 0};
    m_distanceTarget = 0.0f;
    m_eyeTarget = Vec3{1, 0, 0};
    m_lookBehindEyeTarget = Vec3{1, 0, 0};
    m_pitchTarget = 0.0f;
    m_rollTarget = 0.0f;
    m_upTarget = Vec3{0, 0, -1};
    m_lookBehindUpTarget = Vec3{0, 0, -1};
    m_yawTarget = 0.0f;
    m_focus = m_focusTarget;
    m_distance = m_distanceTarget;
    m_lookBehindDistance = m_distanceTarget;
    m_eye = m_eyeTarget;
    m_lookBehindEye = m_lookBehindEyeTarget;
    m_pitch = m_pitchTarget;
    m_roll = m_rollTarget;
    m_up = m_upTarget;
    m_lookBehindUp = m_lookBehindUpTarget;
    m_yaw = m_yawTarget;
    m_rate = 1.5f;
    m_focusMotion = Vec3{0, 0, 0};
    m_recording = 0;
    m_flags = CAMERA_FLAG_COLLIDE_KEEP | CAMERA_FLAG_SWEEP;
    m_fovTarget = CAMERA_DEFAULT_FOV;
    m_fov = m_fovTarget;
    m_distanceMax = 0.0f;
    m_distanceMin = 0.0f;
    m_hits.Truncate(0);
    m_snapDistance = 150.0f;
    // Infinity means no mouse movement yet; adding frame times leaves it infinite.
    m_secondsSinceMouse = INF;
    m_secondsSinceInput = 0.0f;
}

// Drops the sphere without touching the view; the next Sweep makes a new one if a map exists.
void CControlledCamera::ReleaseCollision() {
    RefCountPtrRelease(m_sphere);
    m_hits.Truncate(0);
}

void CControlledCamera::Shutdown() {
    m_trail.Free();
    RefCountPtrRelease(m_sphere);
    m_hits.Free();
}

// Starts the camera from a given eye and focus with no easing. Flags and rate fall back to their
// defaults, so special flags must be set afterwards. The eye targets and up vectors are left to
// the next Advance.
void CControlledCamera::InitLookAt(const Vec3& eye, const Vec3& focus, float fov) {
    // Reset clears the limits, so they are carried across it.
    const float maximum = m_distanceMax;
    const float minimum = m_distanceMin;
    Reset();
    m_distanceMax = maximum;
    m_distanceMin = minimum;
    m_focusTarget = focus;
    const Vec3 d = Sub(focus, eye);
    // The lower bound keeps the divisions below valid when eye and focus coincide; pitch and yaw
    // then come out as 0.
    const float distance = std::max(MathMagnitude(d), 0.01f);
    m_distanceTarget = distance;
    // Rounding can push the quotient just past 1, where asin gives no number. The minus sign makes
    // this the inverse of ViewDirection.
    m_pitchTarget = -std::asin(std::clamp(d.z / distance, -1.0f, 1.0f));
    m_yawTarget = std::atan2(d.y / distance, d.x / distance);
    m_focus = m_focusTarget;
    m_eye = eye;
    m_lookBehindEye = Vec3{focus.x + d.x / distance, focus.y + d.y / distance, focus.z - d.z / distance};
    m_distance = distance;
    m_lookBehindDistance = distance;
    m_pitch = m_pitchTarget;
    m_yaw = m_yawTarget;
    m_fovTarget = fov;
    m_fov = fov;
}

// Moves only the target, so the focus glides after the agent. SetFocusTarget moves both and cuts
// at once.
void CControlledCamera::SetFocusFromAgent(IAvAgent* agent) {
    m_focusTarget = AgentFocusPoint(agent, m_distanceTarget, m_pitchTarget, m_yawTarget);
}

void CControlledCamera::SetFocusTarget(const Vec3& point) {
    m_focusTarget = point;
    m_focus = point;
}

// With limits 75 and 450, 500 becomes 450 and 20 becomes 75. The minimum is applied last and wins
// if the limits cross.
void CControlledCamera::SetDistance(float distance) {
    distance = std::min(distance, m_distanceMax);
    distance = std::max(distance, m_distanceMin);
    m_distanceTarget = distance;
}

float CControlledCamera::ClampPitch(float pitch) const {
    const Vec2 range = CameraSettings()->GetPitchRange();
    return std::max(range.x, std::min(pitch, range.y));
}

void CControlledCamera::SetPitch(float pitch) {
    m_pitchTarget = ClampPitch(pitch);
}

void CControlledCamera::SetPitchAndSmoothed(float pitch) {
    SetPitch(pitch);
    m_pitch = m_pitchTarget;
}

void CControlledCamera::AppendTrail(const Vec3& eye, const Vec3& focus, float fov) {
    m_trail.Add(CameraTrailNode{eye, focus, fov});
}

void CControlledCamera::Advance(float dt, float rate, float fov) {
    IHost* host = WorldViewHost();
    ICameraTweaker* tweaker = CameraSettings();
    const bool firstPerson = host->PrefGetFlag(PREF_FLAG_CAMERA_FIRST_PERSON) != 0;

    // Clamped every frame because the limits may have changed since the target was set. The
    // first-person distance is set after it and so may lie below the minimum.
    SetDistance(m_distanceTarget);
    if (firstPerson)
        m_distanceTarget = 5.0f;

    // 1.5 is the normal rate and is returned to gradually: from 10, a frame of 0.1 seconds gives
    // 9.15. Any other rate applies at once.
    if (rate == 1.5f)
        m_rate = Approach(m_rate, 1.5f, 1.0f, dt);
    else
        m_rate = rate;

    if (firstPerson) {
        m_distance = m_distanceTarget;
        m_lookBehindDistance = m_distanceTarget;
    } else {
        m_distance = Approach(m_distance, m_distanceTarget, m_rate, dt);
        m_lookBehindDistance = Approach(m_lookBehindDistance, m_distanceTarget, m_rate, dt);
    }

    m_pitch = AngleApproach(m_pitch, m_pitchTarget, m_rate, dt);
    m_roll = AngleApproach(m_roll, m_rollTarget, m_rate, dt);
    m_yaw = AngleApproach(m_yaw, m_yawTarget, m_rate, dt);

    if (m_flags & CAMERA_FLAG_WIDE_FOV) {
        // Widens the view with pitch: no change at range.x, the full wide angle at range.y, linear
        // between.
        const Vec2 range = tweaker->GetWideViewPitchRange();
        const float t = Clamp01((m_pitch - range.x) / (range.y - range.x));
        fov = fov + t * (tweaker->GetWideFieldOfView() - fov);
    }

    const float cy = std::cos(m_yaw);
    const float sy = std::sin(m_yaw);
    const float cp = std::cos(m_pitch);
    const float sp = std::sin(m_pitch);
    const Vec3 forward{cy * cp, sy * cp, -sp};
    // Reverses the horizontal part only, so the look-behind eye stands on the other side of the
    // focus at the same height.
    const Vec3 backward{-cp * cy, -cp * sy, -sp};

    bool snap = false;
    // After a large jump, such as a teleport, focus and eyes go straight to their targets instead
    // of flying across the map. An infinite snap distance turns this off.
    if (m_snapDistance != INF && MathMagnitude(Sub(m_focusTarget, m_focus)) >= m_snapDistance) {
        m_focus = m_focusTarget;
        snap = true;
    } else {
        m_focus = ApproachVec(m_focus, m_focusTarget, tweaker->GetFocusFollowRate(), dt);
    }

    // Built round the focus target, not the smoothed focus, but with smoothed distance and angles.
    m_eyeTarget = AddScaled(m_focusTarget, forward, -m_distance);
    m_lookBehindEyeTarget = AddScaled(m_focusTarget, backward, -m_lookBehindDistance);

    if (m_flags & CAMERA_FLAG_ABOVE_GROUND) {
        // The smaller z is the higher point, so this keeps the eye at least 100 above the ground.
        // It comes before the sweep, which must test the raised position.
        m_eyeTarget.z = std::min(m_eyeTarget.z, host->MapGroundHeight(m_eyeTarget) - 100.0f);
        m_lookBehindEyeTarget.z =
            std::min(m_lookBehindEyeTarget.z, host->MapGroundHeight(m_lookBehindEyeTarget) - 100.0f);
    }

    if (m_flags & CAMERA_FLAG_SWEEP) {
        m_eyeTarget = Sweep(m_focusTarget, m_eyeTarget);
        m_lookBehindEyeTarget = Sweep(m_focusTarget, m_lookBehindEyeTarget);
        // Shortens the current distance to what the obstacle allows but leaves the target, so the
        // camera eases back out from here once the way is free.
        m_distance = std::min(m_distance, MathMagnitude(Sub(m_eyeTarget, m_focusTarget)));
        m_lookBehindDistance = std::min(m_lookBehindDistance, MathMagnitude(Sub(m_lookBehindEyeTarget, m_focusTarget)));
    }

    if (snap) {
        m_eye = m_eyeTarget;
        m_lookBehindEye = m_lookBehindEyeTarget;
    } else {
        const float eyeRate = tweaker->GetEyeFollowRate();
        m_eye = ApproachVec(m_eye, m_eyeTarget, eyeRate, dt);
        m_lookBehindEye = ApproachVec(m_lookBehindEye, m_lookBehindEyeTarget, eyeRate, dt);
    }

    m_fovTarget = fov;
    // The field of view follows at its own fixed rate, whatever m_rate is.
    m_fov = AngleApproach(m_fov, m_fovTarget, 4.0f, dt);

    // Comes after the eyes and the focus have their values for this frame, as the up vectors
    // depend on both.
    UpVector(m_eyeTarget, m_focusTarget, m_rollTarget, &m_upTarget);
    UpVector(m_lookBehindEyeTarget, m_focusTarget, m_rollTarget, &m_lookBehindUpTarget);
    UpVector(m_eye, m_focus, m_roll, &m_up);
    UpVector(m_lookBehindEye, m_focus, m_roll, &m_lookBehindUp);
    m_secondsSinceMouse += dt;
    m_secondsSinceInput += dt;

    // Adds a node only after the focus has moved 250 units from the last one, so a standing camera
    // does not fill the trail.
    if (m_recording && m_trail.Count()) {
        const CameraTrailNode& last = m_trail[m_trail.Count() - 1];
        if (MathMagnitudeSq(Sub(m_focus, last.focus)) >= TRAIL_SPACING_SQ)
            AppendTrail(m_eye, m_focus, m_fov);
    }
}

// Takes the first match in list order, so the order in which the cast delivers hits matters. The
// result points into the list and is void once that changes.
const CollideHit* CameraFirstBlockingHit(const TFArray<CollideHit>& hits) {
    IHost* host = WorldViewHost();
    for (uint32_t i = 0; i < hits.Count(); ++i) {
        const CollideHit& hit = hits[i];
        // The mask with 0x1F keeps the shift below 32, past which it would be undefined.
        if (!((1u << (hit.kind & 0x1F)) & COLLIDE_MASK_STATIC))
            continue;
        uint32_t agentType = 0;
        uint32_t agentId = 0;
        // A hit without a collider cannot be traced to an agent and therefore blocks.
        if (hit.collider && host->CollideAgentOf(hit.collider, &agentType, &agentId) && agentType == 8 &&
            host->GadgetCameraMayPass(agentId))
            continue;
        return &hit;
    }
    return nullptr;
}

Vec3 CameraHitPosition(const CollideHit& hit) {
    const Point3f& p = hit.hitPosition;
    // A relative position has to be converted to world coordinates; with no converter the raw
    // numbers are used.
    if (Point3fIsRelative(p)) {
        if (Point3f::IConverter* converter = Point3fGetConverter()) {
            float out[3];
            converter->ToPosition(out, p);
            return Vec3{out[0], out[1], out[2]};
        }
    }
    return Vec3{p.x, p.y, p.z};
}

// Casts a sphere from the focus to the wanted eye and returns the place where it is first blocked,
// or the wanted eye itself. The sphere is made on first use and kept for later frames.
Vec3 CControlledCamera::Sweep(const Vec3& from, const Vec3& to) {
    IHost* host = WorldViewHost();
    if (!m_sphere) {
        // A game renderer being prepared while the cinema renderer is still
        // active shows the camera too: its prepare frame sweeps.
        ASSERTMSG(WorldViewExists() &&
                      (WorldView()->IsCameraAvailable() || WorldViewContextGet()->GetPreparedGameRenderer()),
                  "WorldView()->IsCameraAvailable()");
        // Without a map (it has gone) there is nothing to hit.
        if (!host->MapExists())
            return to;
        m_sphere = host->CollideCreateSphere(SWEEP_RADIUS);
        // No collision scene: nothing to hit.
        if (!m_sphere)
            return to;
    }
    m_hits.Truncate(0);
    m_sphere->CastAll(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, &m_hits);
    const CollideHit* hit = CameraFirstBlockingHit(m_hits);
    if (!hit)
        return to;
    // The sphere is blocked right at the start. A point 0.1 percent along the way, 0.4 units of
    // 400, keeps eye and focus apart, so the view still has a direction.
    if (hit->fraction <= 0.002f)
        return AddScaled(from, Sub(to, from), 0.001f);
    return CameraHitPosition(*hit);
}

void CControlledCamera::StartTrail(uint32_t on) {
    m_recording = static_cast<int32_t>(on);
    // Stopping keeps the recorded nodes; they are cleared only by the next start.
    if (!on)
        return;
    m_trail.Truncate(0);
    const Vec3 heading = WorldViewHost()->MovementHeading();
    // Two nodes seed the trail, the first with its focus set back along the movement heading.
    // Advance needs a last node to measure from.
    AppendTrail(m_eye, AddScaled(m_focus, heading, -m_distance), m_fov);
    AppendTrail(m_eye, m_focus, m_fov);
}

Vec3 CControlledCamera::AgentPosition(IAvAgent* agent) {
    ASSERTMSG(agent, "agent");
    Vec3 p = WvAgentPosition(agent);
    IAvCharacter* character = agent->AsCharacter();
    if (character && character->GetWaterState() == 1) {
        const float h = character->GetWaterSurfaceHeight();
        // Depth below the surface, since z points down. Above the surface the point is held at the
        // surface; below, it blends back to its true depth. With a blend depth of 100, 50 down
        // becomes 25 and 100 stays 100.
        const float d = p.z - h;
        const float depth = CameraSettings()->GetWaterBlendDepth();
        if (d < 0.0f)
            p.z = h;
        else if (d < depth)
            p.z = p.z - (1.0f - d / depth) * d;
    }
    return p;
}

Vec3 CControlledCamera::AgentFocusBase(IAvAgent* agent) {
    ASSERTMSG(agent, "avAgent");
    const Vec3 p = WvAgentFocusPoint(agent);
    IAvCharacter* character = agent->AsCharacter();
    if (!character || character->GetWaterState() != 1)
        return p;
    ICameraTweaker* tweaker = CameraSettings();
    const float d = p.z - character->GetWaterSurfaceHeight();
    // Unlike AgentPosition, this treats both sides of the surface alike: the point is drawn
    // towards it from above and from below, and left alone beyond the blend depth.
    const float f = std::fabs(d) / tweaker->GetWaterBlendDepth();
    if (f >= 1.0f)
        return p;
    const Vec3 adjusted{p.x, p.y, p.z - (1.0f - f) * d};
    // The setting chooses how much of that pull remains: 0 keeps it all, 1 gives the plain focus
    // point.
    return MathLerp(adjusted, p, tweaker->GetSurfaceBlendFactor());
}

float CControlledCamera::AgentRaceHeightFactor(IAvAgent* agent) {
    IAvCharacter* character = agent ? agent->AsCharacter() : nullptr;
    // No agent, or one that is not a character, gets the neutral factor.
    if (!character)
        return 1.0f;
    const uint32_t race = character->GetRace();
    switch (race) {
        case 0:
            return CameraSettings()->GetSmallRaceHeightFactor();
        case 1:
        case 3:
            return CameraSettings()->GetTallRaceHeightFactor();
        case 2:
        case 4:
        case 5:
            return 1.0f;
        default:
            DEFAULT_FATAL(race);
            return 1.0f;
    }
}

Vec3 CControlledCamera::AgentFocusPoint(IAvAgent* agent, float distance, float pitch, float yaw) {
    ICameraTweaker* tweaker = CameraSettings();
    Vec3 p = AgentFocusBase(agent);
    // Subtracting raises the point, by a share of the agent's height.
    p.z -= AgentRaceHeightFactor(agent) * WvAgentHeight(agent) * tweaker->GetFocusHeightFactor();
    const Vec2 range = tweaker->GetPitchRange();
    // The shift begins at 40 percent of the lower pitch limit and at 25 percent of the upper one;
    // between them the focus stays over the agent.
    const float a = range.x * 0.4f;
    const float b = range.y * 0.25f;
    float shift = 0.0f;
    if (pitch < a) {
        // Grows from 0 at the threshold to 1 at the limit, and is squared for a soft start. With a
        // lower limit of -1, pitch -0.7 gives t = 0.5; at distance 200 the shift is 0.25 * 40 = 10
        // units along the yaw.
        const float t = range.x == a ? 0.0f : (pitch - a) / (range.x - a);
        shift = t * t * std::min(distance * 0.2f, 50.0f);
    } else if (pitch > b) {
        const float t = range.y == b ? 0.0f : (pitch - b) / (range.y - b);
        // Negative, so at steep upward pitch the focus moves back against the view direction, by
        // at most 50 units.
        shift = -(t * t) * std::min(distance * 0.25f, 50.0f);
    }
    p.x += shift * std::cos(yaw);
    p.y += shift * std::sin(yaw);
    return p;
}

}  // namespace WorldViewInt::Camera
