/*
 * Turns control, button and mouse events, character notifications and teleport requests into state
 * in m_update and calls on the host. Input handlers record into m_update.Input() and then call
 * RefreshIdle, which derives the idle flag and tells the observers. Jump, evade and walk-flip
 * requests wait as flags for the next update, which runs per frame while the context is active.
 * Some notifications run an update at once through ImmediateUpdate instead, and FLAG_IMMEDIATE_RAN
 * keeps these from repeating or nesting before the next frame.
 */
#include "Game/Movement/MvContext.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>

namespace Movement {

namespace {

const uint32_t kButtons[] = {BUTTON_MOVE_UP};
constexpr uint32_t PREF_CAMERA_DUELING = 5;
constexpr float kFaceEpsilon = 1e-6f;
constexpr float kFaceMinSq = 1e-4f;
constexpr float kScreenRayLength = 100000.0f;
constexpr uint32_t kTeleportRayMask = 7696;
// The animation data's step records: 17 bytes, bit 7 of byte 5 keeps the
// character's facing.
constexpr uint32_t kSkillStepBytes = 17;
constexpr uint32_t kSkillStepFacingByte = 5;
constexpr uint8_t kSkillStepKeepFacing = 0x80;

}  // namespace

void CContext::SetHost(IContextHost* host) {
    // Deactivating first sends the chase release and the detach to the old host, which holds the
    // character.
    if (Active())
        Deactivate();
    m_host = host;
    m_update.SetHost(Host());
}

void CContext::StopEverything() {
    m_update.Reset();
    IContextHost* host = Host();
    host->SetCameraMode(CAMERA_MODE_GAMEPAD, false);
    host->SetCameraMode(CAMERA_MODE_KEY_WALK, false);
}

void CContext::Update(float dt) {
    if (!Active())
        return;
    // Cleared before the update, so notifications from this frame on may run one immediate update
    // again.
    m_update.ClearFlags(FLAG_IMMEDIATE_RAN);
    m_update.Update(dt, (m_update.Flags() & FLAG_FORCE_SEND) != 0);
    // A forced send lasts one frame: it is read for the call above and dropped after it.
    m_update.ClearFlags(FLAG_FORCE_SEND);
}

bool CContext::RequestEvade() {
    if (!Host()->CanMove())
        return false;
    // True means only that the request was recorded; the evade is left to a later update.
    m_update.SetFlags(FLAG_EVADE);
    return true;
}

void CContext::FaceAgent(Agent::IAgent* agent) {
    IContextHost* host = Host();
    Vec3 offset{0, 0, 0};
    if (!agent || !host->CanMove() || !host->OffsetToAgent(agent, &offset))
        return;
    // Only the heading counts. An offset of (3, 4, 10) becomes (3, 4, 0) and then (0.6, 0.8, 0);
    // an agent straight overhead leaves no heading, so nothing turns.
    offset.z = 0;
    if (!MathNormalize(&offset, kFaceEpsilon) || MathMagnitudeSq(offset) <= kFaceMinSq)
        return;
    host->Face(offset);
    // Keeps the stored facing in step with the one just given to the host.
    m_update.SetFacing(offset);
}

void CContext::Shutdown() {
    if (Active())
        Deactivate();
}

void CContext::Activate() {
    if (Active())
        return;
    // The reset has to come before the facing is synced and the active flag is set, or it would
    // wipe both.
    StopEverything();
    if (Host()->AttachCharacter())
        m_update.SyncFacing();
    m_update.SetFlags(FLAG_ACTIVE);
}

void CContext::Deactivate() {
    if (!Active())
        return;
    // A chase left set would run the next character at the old agent.
    Host()->ReleaseChase(false);
    m_tweaker.Close();
    Host()->DetachCharacter();
    // The reset loses the facing, so it is saved here and put back afterwards.
    const Vec3 facing = m_update.Facing();
    StopEverything();
    m_update.SetFacing(facing);
}

void CContext::AddNotify(IMovementNotify* notify) {
    if (notify && std::find(m_notify.begin(), m_notify.end(), notify) == m_notify.end())
        m_notify.push_back(notify);
}

void CContext::RemoveNotify(IMovementNotify* notify) {
    // Blanking the entry instead of erasing it keeps the indexes of a running RefreshIdle walk
    // valid. The empty slot stays until the next idle change.
    auto it = std::find(m_notify.begin(), m_notify.end(), notify);
    if (it != m_notify.end())
        *it = nullptr;  // cleared; compacted after a walk
}

void CContext::StopAutoRun() {
    m_update.Input().ClearAutoRun();
    Host()->ReleaseChase(false);
}

bool CContext::TeleportToPick(const PickRecord& pick) {
    // When both flags are set, the second point wins.
    if (pick.flags & PICK_FLAG_SECOND_POINT)
        return Host()->Teleport(pick.second);
    if (pick.flags & PICK_FLAG_FIRST_POINT)
        return Host()->Teleport(pick.first);
    return false;
}

bool CContext::TeleportToMapLocation(uint32_t index) {
    IContextHost* host = Host();
    Vec3 position, direction;
    if (!host->HasCharacter() || !host->MapLocation(index, &position, &direction))
        return false;
    const bool teleported = host->Teleport(position);
    const float horizontal = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The camera turns even if the teleport was refused. Pitch has the opposite sign to the slope:
    // direction (0, 1, -1) gives a yaw of 90 degrees and a pitch of +45, in radians.
    host->SetCameraYawPitch(std::atan2(direction.y, direction.x), -std::atan2(direction.z, horizontal));
    return teleported;
}

bool CContext::TeleportToScreenPoint(const Vec2& point) {
    IContextHost* host = Host();
    Vec3 origin, direction;
    if (!host->HasCharacter() || !host->ScreenRay(point, &origin, &direction))
        return false;
    // Without unit length, the ray's reach would vary with the direction's size.
    if (!MathNormalize(&direction, kFaceEpsilon))
        return false;
    const Vec3 end{origin.x + direction.x * kScreenRayLength, origin.y + direction.y * kScreenRayLength,
                   origin.z + direction.z * kScreenRayLength};
    Vec3 hit;
    if (!host->CastRay(origin, end, kTeleportRayMask, &hit))
        return false;
    return host->Teleport(hit);
}

void CContext::GetButtons(uint32_t* count, const uint32_t** array) {
    *count = 1;
    *array = kButtons;
}

void CContext::GetControls(uint32_t* count, const uint32_t** array) {
    *count = CONTROL_COUNT;
    *array = kControls;
}

// Being unable to move counts as idle even with input held. Observers hear changes only, since an
// unchanged state returns early. The walk goes by index and rereads the size, so an observer added
// during it is safe and is called too.
void CContext::RefreshIdle() {
    IContextHost* host = Host();
    const bool idle = !host->CanMove() || !m_update.Input().HasInput(host->Stick(0));
    if (idle == IsIdle())
        return;
    if (idle)
        m_update.SetFlags(FLAG_IDLE);
    else
        m_update.ClearFlags(FLAG_IDLE);
    // Observers may remove themselves during the walk.
    for (size_t i = 0; i < m_notify.size(); ++i)
        if (m_notify[i])
            m_notify[i]->OnIdleChanged(idle);
    m_notify.erase(std::remove(m_notify.begin(), m_notify.end(), nullptr), m_notify.end());
}

void CContext::ControlDown(uint32_t control, bool* consumed) {
    IContextHost* host = Host();
    uint32_t requests = 0;
    *consumed = m_update.Input().ControlDown(control, host->NowMs(), host->DoubleTapToEvade(), &requests);
    if (!*consumed)
        return;
    if (Active()) {
        // Request bits share the values of the flags, so they can be masked straight in; other
        // bits are dropped here.
        m_update.SetFlags(requests & (FLAG_JUMP | FLAG_DOUBLE_TAP_EVADE));
        if ((requests & REQUEST_WALK_FLIP) && host->CanMove()) {
            m_update.SetFlags(FLAG_WALK_FLIP);
            m_update.SetWalkFlipTime(host->NowMs());
        }
    }
    // A movement control breaks off a chase and the action behind it.
    host->ReleaseChase(true);
    RefreshIdle();
}

void CContext::ControlUp(uint32_t control) {
    IContextHost* host = Host();
    // The lambda lets the input code ask the host which controls are still down.
    if (m_update.Input().ControlUp(control, [host](uint32_t c) { return host->IsControlDown(c); }))
        RefreshIdle();
}

bool CContext::ButtonDown(uint32_t button) {
    uint32_t requests = 0;
    if (!m_update.Input().ButtonDown(button, &requests))
        return false;
    if (Active())
        m_update.SetFlags(requests & FLAG_JUMP);
    RefreshIdle();
    return true;
}

bool CContext::ButtonUp(uint32_t button) {
    if (!m_update.Input().ButtonUp(button))
        return false;
    RefreshIdle();
    return true;
}

void CContext::MouseButtonDown(uint32_t button, uint32_t held) {
    (void)button;
    const bool both = m_update.Input().MouseButtons(held);
    RefreshIdle();
    if (both)
        StopAutoRun();
}

void CContext::MouseButtonUp(uint32_t button, uint32_t held) {
    (void)button;
    // The result is not needed here: only a press with both buttons ends an auto-run.
    m_update.Input().MouseButtons(held);
    RefreshIdle();
}

void CContext::ImmediateUpdate() {
    // Set before the update, so that a notification raised from inside it sees the flag and does
    // not start another. The next frame's Update clears it.
    m_update.SetFlags(FLAG_IMMEDIATE_RAN);
    m_update.Update(0, true);
}

void CContext::OnAgentControlChanged(uint32_t kind, bool enabled) {
    if (kind != 0)
        return;
    if (!enabled) {
        const Vec3 v = m_update.InputVector();
        // Input still held when control is lost is marked as waiting for release; regaining
        // control lifts the mark.
        if (v.x != 0 || v.y != 0 || v.z != 0 || m_update.TurnInput() != 0)
            m_update.SetFlags(FLAG_WAIT_RELEASE);
        return;
    }
    m_update.ClearFlags(FLAG_WAIT_RELEASE);
    // With an order queued, the send is left to the next frame; otherwise it happens now, unless
    // an immediate update already ran.
    if (Host()->HasQueuedOrder())
        m_update.SetFlags(FLAG_FORCE_SEND);
    else if (!(m_update.Flags() & FLAG_IMMEDIATE_RAN))
        ImmediateUpdate();
}

void CContext::OnOrderRemoved(bool secondary) {
    if (secondary || !Host()->CanMove() || (m_update.Flags() & FLAG_IMMEDIATE_RAN))
        return;
    // The immediate update sends by force itself, so a pending forced send would only repeat it
    // next frame.
    m_update.ClearFlags(FLAG_FORCE_SEND);
    ImmediateUpdate();
}

void CContext::OnAgentFacingSet(const Vec3& facing) {
    m_update.SetFacing(facing);
}

void CContext::OnSkillStep(const uint8_t* steps, uint32_t stepCount, uint32_t stepIndex) {
    IContextHost* host = Host();
    const Vec3 input = m_update.InputVector();
    // Movement or turn input from the player takes precedence over the skill's facing.
    if (!host->CanMove() || input.x != 0 || input.y != 0 || input.z != 0 || m_update.TurnInput() != 0)
        return;
    if (!steps) {
        LogPrintf(LOG_ERROR, "Movement: a skill step without its animation");
        return;
    }
    if (stepIndex >= stepCount) {
        LogPrintf(LOG_ERROR, "Movement: skill step %u beyond the animation's %u steps", stepIndex, stepCount);
        return;
    }
    // For step 2 this tests byte 2 * 17 + 5 = 39. The range check above keeps the index inside the
    // records.
    if (steps[stepIndex * kSkillStepBytes + kSkillStepFacingByte] & kSkillStepKeepFacing)
        return;
    Vec3 facing, velocity;
    bool atRest = true;
    if (host->Agent(&facing, &velocity, &atRest))
        m_update.SetFacing(facing);
}

void CContext::OnDeath() {
    StopAutoRun();
}

void CContext::OnDowned() {
    // Going down under water leaves an auto-run going.
    if (!Host()->IsUnderWater())
        StopAutoRun();
}

void CContext::OnPetChanged() {
    StopAutoRun();
    Host()->MoveStop();
}

}  // namespace Movement

namespace Movement {

void CContext::PrefFlagChanged(uint32_t pref, bool value) {
    (void)value;
    // The new value is ignored because EvaluateDueling asks the host for the current state.
    if (pref == PREF_CAMERA_DUELING)
        EvaluateDueling();
}

// Dueling needs both a target and the camera's dueling state. A chase of anyone but the target is
// released first, and the camera mode and FLAG_DUELING are then set from the same result so that
// they agree. The two values filled in by Target are not used; only its success counts.
void CContext::EvaluateDueling() {
    IContextHost* host = Host();
    Vec3 toTarget;
    float radii;
    if (host->ChasesOtherThanTarget())
        host->ReleaseChase(false);
    const bool dueling = host->Target(&toTarget, &radii) && host->CameraDueling();
    host->SetCameraTargetToSelection();
    host->SetCameraMode(CAMERA_MODE_DUELING, dueling);
    if (dueling)
        m_update.SetFlags(FLAG_DUELING);
    else
        m_update.ClearFlags(FLAG_DUELING);
}

}  // namespace Movement
