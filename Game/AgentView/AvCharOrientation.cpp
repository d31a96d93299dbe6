/*
 * Keeps a smoothed facing, moving direction, position and agent state for a character's model, fed
 * from the host and its agent. OrientationReset takes the current values at once; after that
 * OrientationUpdate runs per frame, first settling the agent state, then reporting sharp turns,
 * then smoothing. The facing and moving direction are each held as a quaternion and a vector that
 * are updated together. A resting state may arrive later through the timer instead of during an
 * update.
 */
#include "Game/AgentView/AvCharOrientation.h"

#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AvUtil.h"

#include <cmath>

namespace AgentView {

namespace {

bool IsIdentity(const Quat& q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

constexpr Quat IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

CAvCharOrientation::CAvCharOrientation(IAvCharOrientationHost* host) : m_host(host) {}

// Asks the host again when the wait ends, so the state shown is the current one and not the one
// that started the wait.
void CAvCharOrientation::CStateTimer::OnQueuedTimer(uint32_t key, IParam* param) {
    (void)param;
    if (key == AV_ORIENT_TIMER_STATE)
        m_owner->m_agentState = m_owner->m_host->GetAgentState();
}

Vec3 CAvCharOrientation::AgentPosition() {
    Point3f p{};
    if (Agent::IAgent* agent = m_host->GetOrientationAgent())
        agent->GetInterpolatedPosition(&p);
    return Vec3{p.x, p.y, p.z};
}

void CAvCharOrientation::OrientationReset() {
    m_groundPosition = AgentPosition();
    m_modelPosition = m_groundPosition;
    m_secondModelPosition = m_groundPosition;
    m_facingVector = OrientationFacing();
    if (MathIsUnitVector(m_facingVector, 0.01f))
        m_facingQuat = QuatFromForward(m_facingVector);
    m_movingVector = OrientationMoveDirection();
    m_agentState = m_host->GetAgentState();
    // Identity doubles as the mark for "no moving direction", which Smooth tests before it decides
    // to swing or to jump.
    m_movingQuat = MathMagnitudeSq(m_movingVector) <= 1e-4f ? IDENTITY : QuatFromForward(m_movingVector);
}

// Levels a direction except in states 5 and 6 when these are not at rest, where the slope is kept.
// A nearly vertical vector has no usable level part, so it comes back unchanged instead of as
// zero.
Vec3 CAvCharOrientation::Flattened(const Vec3& v, uint32_t agentState) {
    const bool underWater = agentState == 5 || agentState == 6;
    if (underWater && !AgentStateIsAtRest(agentState))
        return v;
    const Vec3 flat = Flatten2D(v);
    return MathIsUnitVector(flat, 0.01f) ? flat : v;
}

Vec3 CAvCharOrientation::OrientationFacing() {
    Vec3 facing{1.0f, 0.0f, 0.0f};
    if (m_host->IsLocallyControlled())
        facing = m_host->GetControlledFacing();
    else if (Agent::IAgent* agent = m_host->GetOrientationAgent())
        agent->GetFacing(&facing);
    return Flattened(facing, m_host->GetAgentState());
}

Vec3 CAvCharOrientation::OrientationMoveDirection() {
    const uint32_t state = m_host->GetAgentState();
    Vec3 direction{};
    if (m_host->IsLocallyControlled()) {
        direction = m_host->GetControlledMoveDirection();
    } else if (Agent::IAgent* agent = m_host->GetOrientationAgent()) {
        Vec3 velocity{};
        agent->GetVelocity(&velocity);
        direction = AgentMoveDirection(velocity, state);
    }
    // Anything shorter than about 0.01 becomes exactly zero, because Smooth compares the result
    // with 0.0f to detect standing still.
    if (MathMagnitudeSq(direction) <= 1e-4f)
        return Vec3{};
    return Flattened(direction, state);
}

// Joins the smoothed moving direction with the agent's real speed, so the result bends gradually
// through a turn. It is zero while m_movingVector is zero.
Vec3 CAvCharOrientation::OrientationVelocity() {
    Vec3 velocity{};
    if (Agent::IAgent* agent = m_host->GetOrientationAgent())
        agent->GetVelocity(&velocity);
    const float speed = MathMagnitude(velocity);
    return Vec3{m_movingVector.x * speed, m_movingVector.y * speed, m_movingVector.z * speed};
}

void CAvCharOrientation::OrientationTransform(Mat34* out) const {
    MathMat34FromQuatTranslation(out, m_facingQuat, m_modelPosition);
}

// Turns the offset by the smoothed facing, not the agent's own, so the offset stays fixed relative
// to the model as drawn.
Vec3 CAvCharOrientation::OrientationModelPosition() {
    const Vec3 position = AgentPosition();
    Vec3 offset{};
    if (!m_host->GetSpeciesModelOffset(&offset) || MathMagnitudeSq(offset) == 0.0f)
        return position;
    Mat34 rotation{};
    MathMat34FromQuat(&rotation, m_facingQuat);
    const Vec3 turned = MathTransformPoint(rotation, offset);
    return Vec3{position.x + turned.x, position.y + turned.y, position.z + turned.z};
}

// Delays only one change: a non-player going from a moving state to a resting one. If 1 is shown
// and the host reports 0, the timer starts and 1 stays; a moving state reported before it ends
// cancels it.
void CAvCharOrientation::AdoptAgentState() {
    const uint32_t s = m_host->GetAgentState();
    const bool player = m_host->IsPlayer();
    if (player || !AgentStateIsAtRest(s)) {
        m_agentState = s;
        if (!player)
            m_timer.Cancel(AV_ORIENT_TIMER_STATE);
        return;
    }
    if (AgentStateIsAtRest(m_agentState)) {
        m_agentState = s;
        return;
    }
    // A wait already running is not restarted, otherwise updates arriving faster than the delay
    // would postpone the resting state forever.
    if (m_timer.HasKey(AV_ORIENT_TIMER_STATE))
        return;
    // Without an agent world there is no clock to wait on.
    if (!AgentWorldGet()) {
        m_agentState = s;
        return;
    }
    m_timer.Schedule(AV_ORIENT_TIMER_STATE, AV_ORIENT_REST_DEBOUNCE_MS, nullptr);
}

void CAvCharOrientation::OrientationUpdate(float dt) {
    AdoptAgentState();
    Agent::IAgent* agent = m_host->GetOrientationAgent();
    const uint32_t state = m_host->GetAgentState();
    if (agent && state <= 2)
        m_groundPosition = AgentPosition();
    // Must come before Smooth, which moves m_facingVector toward the target and would shrink or
    // remove the angle measured here.
    const AvTurn turn = ClassifyTurn(m_facingVector, OrientationFacing());
    if (turn.horizontal == 2 || turn.horizontal == 4 || turn.horizontal == 6)
        m_host->PlayTurn(turn.horizontal);
    Smooth(dt);
}

Quat CAvCharOrientation::RotateToward(const Quat& q, const Quat& t, float dt) {
    const float dot = q.x * t.x + q.y * t.y + q.z * t.z + q.w * t.w;
    // The dot product is the cosine of half the angle, and the double-angle formula gives the full
    // one: for 40 degrees, dot is 0.94 and c is 0.77. Squaring also makes q and -q, the same
    // rotation, count alike. Very small and very large angles both go straight to t.
    const float c = 2.0f * dot * dot - 1.0f;
    if (c > g_agentViewCos003 || c < g_agentViewCos85)
        return t;
    Quat out{};
    // Covers a share of the remaining angle, so the turn slows as it nears t. At dt 0.02 the share
    // is 0.3; from about 0.067 s on it is capped at 1 to prevent overshoot.
    MathQuatSlerp(&out, q, t, std::min(AV_ORIENT_ROTATION_RATE * dt, 1.0f));
    // The interpolation's weights are estimates: keep the rotation unit.
    MathQuatNormalize(&out, out);
    return out;
}

void CAvCharOrientation::Smooth(float dt) {
    const Vec3 facing = OrientationFacing();
    if (MathIsUnitVector(facing, 0.01f)) {
        m_facingQuat = RotateToward(m_facingQuat, QuatFromForward(facing), dt);
        // Read back from the quaternion so that vector and rotation agree. A facing that is not
        // unit length leaves both as they were.
        m_facingVector = ForwardFromQuat(m_facingQuat);
    }
    const Vec3 moving = OrientationMoveDirection();
    if (MathMagnitudeSq(moving) == 0.0f) {
        m_movingQuat = IDENTITY;
        m_movingVector = Vec3{};
    } else if (MathIsUnitVector(moving, 0.01f)) {
        const Quat target = QuatFromForward(moving);
        // Starting to move takes the new direction at once, as there is no earlier direction to
        // swing from.
        if (IsIdentity(m_movingQuat)) {
            m_movingQuat = target;
            m_movingVector = moving;
        } else {
            m_movingQuat = RotateToward(m_movingQuat, target, dt);
            m_movingVector = ForwardFromQuat(m_movingQuat);
        }
    }
    // Needs the m_facingQuat set above, since the model offset is turned by it.
    const Vec3 target = OrientationModelPosition();
    m_blendTime -= dt;
    if (m_blendTime > 0.0f) {
        // The factor 2 is one over AV_ORIENT_BLEND_SECONDS, so the weight of the old position
        // falls from 1 to 0; change both together. With 0.25 s left the weight is 0.5, halfway
        // between the current model position and the target.
        const Vec3 p = MathLerp(target, m_modelPosition, 2.0f * m_blendTime);
        m_modelPosition = p;
        m_secondModelPosition = p;
    } else {
        m_blendTime = 0.0f;
        m_modelPosition = target;
        m_secondModelPosition = target;
    }
}

}  // namespace AgentView
