/*
 * Turns one input reading per frame into orders to the host. Update collects the surroundings,
 * reads the input, spends pending jumps and evades, then either waits for a key release, turns
 * about, applies the input or, when the character cannot move, follows the agent; camera mode
 * changes come last. FacingAndMove works out the directions and ApplyInput sends orders by
 * comparing m_reading with m_previous. m_facing and m_moving carry the last directions into the
 * next frame.
 */
#include "Game/Movement/MvUpdate.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Movement/MovementConst.h"

#include <cmath>

namespace Movement {

namespace {

constexpr float kEpsilon = 1e-6f;
// Compared with squared lengths, so a vector up to 0.01 long counts as zero.
constexpr float kZeroSq = 1e-4f;
constexpr float kDefaultRate = 2.0943952f;

bool IsZero(const Vec3& v) {
    return MathMagnitudeSq(v) <= kZeroSq;
}

// Compares exactly, without the tolerance of IsZero, so the slightest input counts.
bool IsNonZero(const InputReading& r) {
    return r.vector.x != 0 || r.vector.y != 0 || r.vector.z != 0;
}

// Drops the vertical part and normalises again.
void Flatten(Vec3* v) {
    // A level vector stays untouched. One pointing straight up or down has nothing left to
    // normalise, so callers that need a direction must test the result.
    if (v->z == 0)
        return;
    v->z = 0;
    MathNormalize(v, kEpsilon);
}

}  // namespace

// Assigning a fresh object puts input, sender, flags and directions back to their initial values
// together. Only the host pointer survives.
void CUpdate::Reset() {
    IUpdateHost* host = m_host;
    *this = CUpdate(host);
}

void CUpdate::SetFacing(const Vec3& facing) {
    Vec3 f = facing;
    // Facing from outside may be off unit length or zero.
    if (MathNormalize(&f, kEpsilon))
        m_facing = f;
}

void CUpdate::SyncFacing() {
    Vec3 facing{1, 0, 0}, velocity{0, 0, 0};
    bool atRest = true;
    // Without a character or an agent both directions return to their start values rather than
    // keep stale ones.
    if (!m_host->HasCharacter() || !m_host->Agent(&facing, &velocity, &atRest)) {
        m_facing = Vec3{1, 0, 0};
        m_moving = Vec3{0, 0, 0};
        return;
    }
    SetFacing(facing);
    m_moving = Vec3{0, 0, 0};
    if (!atRest && !IsZero(velocity)) {
        m_moving = velocity;
        MathNormalize(&m_moving, kEpsilon);
    }
}

Vec3 CUpdate::CameraForward() {
    Vec3 position, lookAt;
    Vec3 forward{0, 0, 0};
    if (m_host->CameraFrame(&position, &lookAt))
        forward = Vec3{lookAt.x - position.x, lookAt.y - position.y, lookAt.z - position.z};
    // A missing camera leaves forward at zero, so it meets the camera looking at its own position
    // here. Both return the last good direction, {1, 0, 0} at first.
    if (IsZero(forward))
        return m_cameraFallback;
    MathNormalize(&forward, kEpsilon);
    m_cameraFallback = forward;
    return forward;
}

Vec3 CUpdate::TargetDirection(float* distanceSq, float* radii) {
    *distanceSq = 0;
    *radii = 0;
    Vec3 t;
    if (!m_host->Target(&t, radii) || MathMagnitudeSq(t) <= kZeroSq)
        return Vec3{0, 0, 0};
    *distanceSq = MathMagnitudeSq(t);
    // The squared distance was taken before the height is dropped: {30, 0, -30} gives 1800 with
    // direction {1, 0, 0}.
    if (m_host->StateGroup() != STATE_GROUP_UNDER_WATER)
        t.z = 0;
    MathNormalize(&t, kEpsilon);
    return t;
}

// Picks the facing in order of priority: turn keys outside a chase, the duelled target, the chased
// agent, the held facing, the camera. The move follows from that facing. May clear
// m_reading.vector.
void CUpdate::FacingAndMove(float dt, const Vec3& camera, Vec3* facing, Vec3* move) {
    float distanceSq = 0, radii = 0;
    const Vec3 toTarget = TargetDirection(&distanceSq, &radii);
    const bool hasTarget = !IsZero(toTarget);
    const Vec3 t = hasTarget ? toTarget : camera;

    const InputReading& in = m_reading;
    const uint32_t group = m_host->StateGroup();
    Vec3 f{};
    if (in.turn != 0 && !m_chasing) {
        // Turns the level part of the last facing: a turn of 1 over 0.1 s adds 0.209 radians, 12
        // degrees. The result is level, so this branch needs no Flatten.
        const float yaw = std::atan2(m_facing.y, m_facing.x) + in.turn * dt * kDefaultRate;
        f = Vec3{std::cos(yaw), std::sin(yaw), 0};
    } else {
        Vec3 chased = m_toChased;
        // Holding the right button hands a duel's facing back to the later branches. During a key
        // walk, free look or walk flip the old facing is kept, or a swinging camera would drag the
        // character round.
        if ((m_flags & FLAG_DUELING) && !(m_input.MouseMask() & MOUSE_RIGHT))
            f = t;
        else if (m_chasing)
            f = MathNormalize(&chased, kEpsilon) ? chased : m_facing;
        else if (m_walkFlipMs != 0 || m_host->IsCameraFreeLooking() ||
                 ((m_flags & FLAG_KEY_WALK_CAMERA) && !(m_flags & FLAG_GAMEPAD_CAMERA)))
            f = m_facing;
        else
            f = camera;
        bool keepVertical = false;
        if (group == STATE_GROUP_UNDER_WATER) {
            // Purely vertical input levels the facing; any level input, or none, keeps the pitch.
            keepVertical = !(in.vector.x == 0 && in.vector.y == 0 && in.vector.z != 0);
        } else if (group == STATE_GROUP_SURFACE) {
            const float horizontal = std::sqrt(f.x * f.x + f.y * f.y);
            // The vertical grows downward, so this asks for a pitch of more than 30 degrees down
            // and no upward input.
            keepVertical = in.vector.z >= 0 && std::atan2(f.z, horizontal) * 57.29578f > 30.0f;
        }
        if (!keepVertical)
            Flatten(&f);
    }

    if (m_chasing) {
        *move = f;
    } else if (!MovementComposeMove(f, in.vector, group, move) && !m_composeLogged) {
        // Logs a failed composition once until Reset, not on each frame the keys are held.
        m_composeLogged = true;
        LogPrintf(LOG_ERROR, "Movement: no move direction for facing %f %f %f and input %f %f %f", f.x, f.y, f.z,
                  in.vector.x, in.vector.y, in.vector.z);
    }
    if (hasTarget && MovementInDuelStop(*move, toTarget, distanceSq, radii, *MovementTunables()))
        *move = Vec3{0, 0, 0};
    // ApplyInput tells moving from standing by this vector, so clearing it makes a stop in the
    // band act like released keys and brings out MoveStop.
    if (IsZero(*move))
        m_reading.vector = Vec3{0, 0, 0};
    *facing = f;
}

// Expects a character that can move. Both ways out store m_reading in m_previous, after the
// comparisons that need the old one.
void CUpdate::ApplyInput(float dt, bool force, bool* keyWalk, bool* gamepad) {
    *gamepad = m_host->GamepadUiShown();
    const bool firstPerson = m_host->FirstPerson();
    const Vec3 c = CameraForward();
    Vec3 f, m;
    FacingAndMove(dt, c, &f, &m);
    if (m_reading.walk != m_previous.walk) {
        if (m_reading.walk)
            m_host->EnterWalkMode();
        else
            m_host->LeaveWalkMode();
    }
    const bool moving = IsNonZero(m_reading), turning = m_reading.turn != 0;
    const bool wasMoving = IsNonZero(m_previous), wasTurning = m_previous.turn != 0;
    if (!moving && !turning) {
        if (wasMoving || wasTurning)
            m_host->MoveStop();
        // A cosine below the limit means an angle above 7.5 degrees: a camera 7 degrees off leaves
        // a standing character alone, 8 turns it.
        if (firstPerson && MathDot(m_facing, c) < MovementGetAngles()->cos7_5 && m_walkFlipMs == 0) {
            m_host->Face(c);
            m_facing = c;
        }
        *keyWalk = false;
        m_previous = m_reading;
        m_moving = Vec3{0, 0, 0};
        return;
    }
    if (firstPerson) {
        if (turning)
            m_host->RotateCamera(2 * m_reading.turn * kDefaultRate * dt);
        if (m_walkFlipMs == 0)
            f = c;
    } else if (*gamepad) {
        Vec3 unused;
        float radii;
        // Without a target the character faces where it moves, and free look keeps both old
        // directions. With a target the facing stays, so a strafe remains a strafe.
        if (!m_host->Target(&unused, &radii)) {
            if (m_host->IsCameraFreeLooking() && !IsZero(m_moving)) {
                m = m_moving;
                f = m_facing;
            } else if (!IsZero(m)) {
                f = m;
            }
        }
    }
    if (moving) {
        const bool changed = MathVecNotEqual(m_reading.vector, m_previous.vector) || m_reading.walk != m_previous.walk;
        // Send records what it approves, so it must come last: an unusable vector must not be
        // recorded as sent.
        if (MathIsUnitVector(m, 0.01f) && MathIsUnitVector(f, 0.01f) &&
            m_sender.Send(m, f, force, changed, m_host->NowMs(), *MovementTunables()))
            m_host->MoveDir(m, f);
    } else if (m_reading.turn != m_previous.turn) {
        m_host->Rotate(m_reading.turn);
    }
    m_previous = m_reading;
    SetFacing(f);
    m_moving = m;
    *keyWalk = turning || (moving && !(m_input.MouseMask() & MOUSE_RIGHT));
}

void CUpdate::DoEvade(bool forced) {
    if (!m_host->CanMove() || m_host->IsAirborne() || m_host->StateGroup() == STATE_GROUP_SURFACE)
        return;
    uint32_t direction = 0;
    if (MovementEvadeDirection(m_reading.vector.x, m_reading.vector.y, m_reading.turn, forced, &direction))
        m_host->Evade(direction);
}

void CUpdate::AboutFace() {
    Vec3 f = CameraForward();
    f = MathNegate(f);
    if (m_host->StateGroup() != STATE_GROUP_UNDER_WATER)
        Flatten(&f);
    // The flag is cleared on this path too, or the flip would be tried again every frame.
    if (IsZero(f)) {
        // A camera looking straight down leaves no level direction to face.
        m_flags &= ~FLAG_WALK_FLIP;
        return;
    }
    m_host->Face(f);
    m_facing = f;
    Vec3 facing, velocity;
    bool atRest = true;
    if (m_host->Agent(&facing, &velocity, &atRest) && !atRest)
        m_moving = f;
    m_flags &= ~FLAG_WALK_FLIP;
}

void CUpdate::Interrupt() {
    if (m_host->IsQueuedOrderInterruptible())
        m_host->Interrupt();
}

void CUpdate::Update(float dt, bool force) {
    // A host call may lead back into Update; the inner call returns at once. The character check
    // below comes before the flag is set, so its early return leaves nothing to clear.
    if (m_flags & FLAG_UPDATING)
        return;
    if (!m_host->HasCharacter())
        return;
    m_flags |= FLAG_UPDATING;

    InputEnv env;
    env.stateGroup = m_host->StateGroup();
    env.gamepadCamera = (m_flags & FLAG_GAMEPAD_CAMERA) != 0;
    env.duelingCamera = (m_flags & FLAG_DUELING) != 0;
    env.freeLooking = m_host->IsCameraFreeLooking();
    Vec3 facing, velocity;
    bool atRest = true;
    m_host->Agent(&facing, &velocity, &atRest);
    env.agentAtRest = atRest;
    env.firstPerson = m_host->FirstPerson();
    env.cameraDueling = m_host->CameraDueling();
    Vec3 unused;
    float radii;
    env.hasTarget = m_host->Target(&unused, &radii);
    m_chasing = m_host->ChaseTarget(&m_toChased);
    env.chasing = m_chasing;
    env.leftStick = m_host->Stick(0);
    env.rightStick = m_host->Stick(1);
    env.maxRotationRate = MovementTunables()->maxRotationRate;
    m_reading = m_input.Read(dt, env);

    // A jump that is not possible now is dropped, not kept for later.
    if (m_flags & FLAG_JUMP) {
        if (m_host->CanMove() && m_host->CanJump())
            m_host->Jump();
        m_flags &= ~FLAG_JUMP;
    }
    // Runs before steering, which may clear the input vector the evade direction is taken from.
    if (m_flags & (FLAG_EVADE | FLAG_DOUBLE_TAP_EVADE)) {
        DoEvade((m_flags & FLAG_EVADE) != 0);
        m_flags &= ~(FLAG_EVADE | FLAG_DOUBLE_TAP_EVADE);
    }

    bool keyWalk = false, gamepad = false;
    bool steer = true;
    if (m_flags & FLAG_WAIT_RELEASE) {
        const bool released = (IsNonZero(m_previous) && !IsNonZero(m_reading)) ||
                              (m_previous.turn != 0 && m_reading.turn == 0);
        if (released) {
            m_flags &= ~FLAG_WAIT_RELEASE;
        } else {
            SyncFacing();
            steer = false;
        }
    }
    if (steer) {
        if (m_host->CanMove()) {
            if (m_flags & FLAG_WALK_FLIP)
                AboutFace();
            else
                ApplyInput(dt, force, &keyWalk, &gamepad);
        } else {
            Vec3 f, m;
            // The directions are discarded; the call still matters because a stop in the band
            // clears the input tested next.
            FacingAndMove(dt, CameraForward(), &f, &m);
            if (IsNonZero(m_reading) || m_reading.turn != 0) {
                Interrupt();
                // Forgetting the previous input makes keys still held look new once the character
                // can move, so their order goes out again.
                m_previous.vector = Vec3{0, 0, 0};
                m_previous.turn = 0;
            }
            SyncFacing();
        }
    }

    if (m_walkFlipMs != 0) {
        // Unsigned subtraction stays right when the clock wraps. At 499 ms the window still holds,
        // at 500 it closes.
        if (m_host->NowMs() - m_walkFlipMs > kWalkFlipWindowMs)
            m_walkFlipMs = 0;
        else
            keyWalk = true;
    }
    // The flag mirrors what the host was last told, so a mode is sent only when it changes.
    if (keyWalk != ((m_flags & FLAG_KEY_WALK_CAMERA) != 0)) {
        m_host->SetCameraMode(CAMERA_MODE_KEY_WALK, keyWalk);
        m_flags ^= FLAG_KEY_WALK_CAMERA;
    }
    if (gamepad != ((m_flags & FLAG_GAMEPAD_CAMERA) != 0)) {
        m_host->SetCameraMode(CAMERA_MODE_GAMEPAD, gamepad);
        m_flags ^= FLAG_GAMEPAD_CAMERA;
    }
    m_flags &= ~FLAG_UPDATING;
}

}  // namespace Movement
