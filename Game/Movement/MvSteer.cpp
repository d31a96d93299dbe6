/*
 * Turns input readings into an evade direction and a world move vector, tests for the stop zone
 * near a duel target, and decides when a move is due to be sent. The sender compares with the last
 * move and facing it recorded, so skipped moves must not be recorded.
 */
#include "Game/Movement/MvSteer.h"

#include "Game/Movement/MvInput.h"
#include "Game/Movement/MovementConst.h"

namespace Movement {

namespace {

Tunables s_tunables;

constexpr float kEpsilon = 1e-6f;

}  // namespace

Tunables* MovementTunables() {
    return &s_tunables;
}

bool MovementEvadeDirection(float lateral, float forward, float turn, bool forced, uint32_t* direction) {
    if (lateral == 0 && forward == 0 && !forced)
        return false;
    // Negative turn means right, so it adds to lateral. A strafe right of 1 with a left turn
    // cancels to 0.
    if (turn < 0)
        lateral += 1;
    else if (turn > 0)
        lateral -= 1;
    // Nothing left to go by: evade backward. Past this point lateral and forward are not both 0.
    if (lateral == 0 && forward == 0)
        forward = -1;
    if (forward > 0)
        *direction = lateral < 0 ? EVADE_FORWARD_LEFT : lateral > 0 ? EVADE_FORWARD_RIGHT : EVADE_FORWARD;
    else if (forward < 0)
        *direction = lateral < 0 ? EVADE_BACKWARD_LEFT : lateral > 0 ? EVADE_BACKWARD_RIGHT : EVADE_BACKWARD;
    else
        *direction = lateral > 0 ? EVADE_RIGHT : EVADE_LEFT;
    return true;
}

bool MovementComposeMove(const Vec3& facing, const Vec3& input, uint32_t stateGroup, Vec3* move) {
    float z = input.z;
    if (stateGroup == STATE_GROUP_SURFACE && z < 0)
        z = 0;
    *move = Vec3{0, 0, 0};
    // No input is a success with a zero move; false is kept for a vector that cannot be
    // normalized.
    if (input.x == 0 && input.y == 0 && z == 0)
        return true;
    // Facing turned a quarter to the right: facing (0, 1) gives (1, 0).
    const Vec3 lateral{input.x * facing.y, input.x * -facing.x, 0};
    const Vec3 forward{input.y * facing.x, input.y * facing.y, input.y * facing.z};
    Vec3 m;
    if (input.y == 0)
        m = lateral;
    else if (input.x == 0)
        m = forward;
    else
        m = Vec3{lateral.x + forward.x, lateral.y + forward.y, lateral.z + forward.z};
    // Vertical input replaces the height that came from facing.
    if (z != 0)
        m.z = z;
    if (!MathNormalize(&m, kEpsilon) || !MathIsUnitVector(m, 0.01f))
        return false;
    *move = m;
    return true;
}

bool MovementInDuelStop(const Vec3& move, const Vec3& toTarget, float distanceSq, float radii,
                        const Tunables& tunables) {
    // With radii 80 and stopDistance 20, the zone runs from above 90 up to 100.
    const float inner = radii + tunables.stopDistance * 0.5f;
    const float outer = radii + tunables.stopDistance;
    return inner * inner < distanceSq && distanceSq <= outer * outer &&
           MathDot(move, toTarget) > tunables.stopAngleCos;
}

bool CMoveSender::Differs(const Vec3& move, const Vec3& facing) const {
    const float cos1 = MovementGetAngles()->cos1;
    return MathDot(move, m_lastMove) < cos1 || MathDot(facing, m_lastFacing) < cos1;
}

void CMoveSender::Record(const Vec3& move, const Vec3& facing, uint32_t nowMs) {
    // 0 stands for nothing sent yet in Send.
    m_lastSendMs = nowMs ? nowMs : 1;
    m_lastMove = move;
    m_lastFacing = facing;
}

bool CMoveSender::SendUnthrottled(const Vec3& move, const Vec3& facing, bool forced, uint32_t nowMs) {
    if (!forced && !Differs(move, facing))
        return false;
    Record(move, facing, nowMs);
    return true;
}

bool CMoveSender::Send(const Vec3& move, const Vec3& facing, bool forced, bool changed, uint32_t nowMs,
                       const Tunables& tunables) {
    if (forced)
        return SendUnthrottled(move, facing, true, nowMs);
    if (!tunables.throttling || m_lastSendMs == 0)
        return SendUnthrottled(move, facing, changed, nowMs);
    // Even a changed move waits here. It is not recorded, so a later call still sees the
    // difference.
    if (nowMs - m_lastSendMs < tunables.throttlingMs)
        return false;
    if (!changed && !Differs(move, facing))
        return false;
    Record(move, facing, nowMs);
    return true;
}

}  // namespace Movement
