/*
 * Turns one step of character input into a movement state and a velocity; nothing here moves the
 * position. Update picks the next state from water, jump request and support, lets that state's
 * velocity method fill the output, then filters the velocity. The state, the previous state, the
 * entering bit and two support counters carry over between steps. The ground velocity method
 * advances those counters after the transition has read them, so a threshold takes effect one step
 * later.
 */
#include "Engine/Map/Collide/CoCharStates.h"

#include "Engine/Map/Collide/CoVec.h"

namespace MapCollide {

namespace {

constexpr uint8_t STATE_FLAG_ENTERING = 0x1;
// Limits of the filter in Update. At 0.04 s a step, 800 allows a velocity change of 32.
constexpr float FILTER_GAIN = 1.0f;
constexpr float FILTER_MAX_VELOCITY = 32.0f;
constexpr float FILTER_MAX_ACCELERATION = 800.0f;

// Stops at 255, since wrapping to 0 would make a long unsupported or sliding run look new.
uint8_t Saturating(uint8_t count) {
    return count == 255 ? count : uint8_t(count + 1);
}

bool IsSupported(const CharMovementInput& input) {
    return input.surface.supported != CHAR_SUPPORT_NONE;
}

// The speed of the step: the collider's, the kept horizontal speed after a
// clamped approach, or the turn class's cap.
float StepSpeed(const CharMovementInput& input) {
    // Returns before the turn caps, so a kept speed is not limited by the turn class.
    if (input.flags & CHAR_FLAG_KEEP_SPEED)
        return VLen(VHorizontal(input.velocity));
    float speed = input.speed;
    if (input.flags & CHAR_FLAG_TURN_LIMITS) {
        if (input.turnClass == 2)
            speed = fminf(speed, CHAR_TURN_CAP_SIDE);
        else if (input.turnClass == 1)
            speed = fminf(speed, CHAR_TURN_CAP_BACK);
    }
    return speed;
}

// Turns a desired velocity of the character's frame (x against the
// forward, y to the side) into a world velocity along the surface, and
// moves the current velocity toward it by at most maxDelta.
Vec3 MovementUtility(const Vec3& desired, const Vec3& forward, const Vec3& normal, const Vec3& current,
                     const Vec3& surfaceVelocity, float gain, float maxDelta) {
    // With forward +x and normal +z, tangent is -y and binormal is -x. The binormal points against
    // forward, which is why a desired x of -7.625 moves the character ahead at 7.625.
    Vec3 tangent = VNormalized(VCross(forward, normal));
    if (VLenSq(tangent) == 0.0f)
        tangent = VNormalized(VCross(Vec3{1, 0, 0}, normal));
    const Vec3 binormal = VNormalized(VCross(tangent, normal));
    const Vec3 desiredWorld = VAdd(VScale(binormal, desired.x), VScale(tangent, desired.y));
    const Vec3 relative = VSub(current, surfaceVelocity);
    // Only the part along the surface is steered; the part along the normal stays.
    const Vec3 along = VSub(relative, VScale(normal, VDot(relative, normal)));
    Vec3 change = VScale(VSub(desiredWorld, along), gain);
    const float lengthSq = VLenSq(change);
    // A maxDelta of 0 means no limit. Shortening the whole vector keeps its direction.
    if (maxDelta > 0.0f && lengthSq > maxDelta * maxDelta)
        change = VScale(change, maxDelta / sqrtf(lengthSq));
    return VAdd(VAdd(relative, change), surfaceVelocity);
}

}  // namespace

// Both limits belong to the surface band: z from -1.45 to -1.25 is surface, anything lower is
// deep. On false, waterState is left unwritten.
bool CharIsInWater(const CharMovementInput& input, uint32_t* waterState) {
    if ((input.flags & CHAR_FLAG_NO_SWIMMING) || input.position.z > CHAR_SWIM_LINE)
        return false;
    *waterState = input.position.z >= CHAR_SURFACE_BAND ? CHAR_STATE_SWIMMING_SURFACE : CHAR_STATE_SWIMMING_DEEP;
    return true;
}

void CCharacterContext::Update(const CharMovementInput& input, CharMovementOutput* output) {
    *output = CharMovementOutput{};
    // A state without a velocity case keeps the input velocity.
    output->velocity = input.velocity;
    const uint32_t next = SelectTransition(input);
    // SetState computes the velocity itself; computing it again here would advance the support
    // counters twice in one step.
    if (next != m_state)
        SetState(next, input, output);
    else
        ComputeVelocity(input, output);
    if (!m_filter)
        return;
    // The filter sees the state's whole result, gravity and take-off included. It bounds the
    // change first and the total speed second, and leaves the other outputs as they are.
    Vec3 change = VScale(VSub(output->velocity, input.velocity), FILTER_GAIN);
    const float maxChange = FILTER_MAX_ACCELERATION * input.duration;
    if (VLenSq(change) > maxChange * maxChange)
        change = VScale(change, maxChange / VLen(change));
    Vec3 v = VAdd(input.velocity, change);
    if (VLenSq(v) > FILTER_MAX_VELOCITY * FILTER_MAX_VELOCITY)
        v = VScale(v, FILTER_MAX_VELOCITY / VLen(v));
    output->velocity = v;
}

// The new state, the entering bit and the previous state must be set before ComputeVelocity, which
// dispatches on the first while SwimVelocity reads the other two. Clearing the bit afterwards
// limits the entry effect to one step.
void CCharacterContext::SetState(uint32_t state, const CharMovementInput& input, CharMovementOutput* output) {
    const uint32_t previous = m_state;
    m_state = state;
    m_stateFlags |= STATE_FLAG_ENTERING;
    m_previousState = uint8_t(previous);
    ComputeVelocity(input, output);
    m_stateFlags &= uint8_t(~STATE_FLAG_ENTERING);
}

uint32_t CCharacterContext::SelectTransition(const CharMovementInput& input) const {
    uint32_t water = 0;
    const bool inWater = CharIsInWater(input, &water);
    const bool jump = (input.flags & CHAR_FLAG_JUMP) != 0;
    switch (m_state) {
    case CHAR_STATE_ON_GROUND:
        if (inWater)
            return water;
        if (jump)
            return CHAR_STATE_JUMPING;
        // The count is still that of earlier steps, so four unsupported steps stay on the ground
        // and the fifth goes into the air.
        if (!IsSupported(input) && m_unsupportedCount >= 4)
            return CHAR_STATE_IN_AIR;
        return m_state;
    case CHAR_STATE_IN_AIR:
        if (inWater)
            return water;
        if (jump)
            return CHAR_STATE_JUMPING;
        if (IsSupported(input))
            return CHAR_STATE_ON_GROUND;
        return m_state;
    case CHAR_STATE_JUMPING:
        // Jumping lasts one step. Support is ignored here because the ground may still be reported
        // right after take-off.
        return inWater ? water : CHAR_STATE_IN_AIR;
    case CHAR_STATE_SWIMMING_DEEP:
        if (!inWater)
            return IsSupported(input) ? CHAR_STATE_ON_GROUND : CHAR_STATE_IN_AIR;
        // A swimmer facing down stays deep even inside the surface band. This test precedes the
        // jump, so a jump requested here gives way to surfacing.
        if (input.position.z >= CHAR_SURFACE_BAND && input.forward.z >= 0.0f)
            return CHAR_STATE_SWIMMING_SURFACE;
        if (jump)
            return CHAR_STATE_JUMPING;
        return m_state;
    case CHAR_STATE_SWIMMING_SURFACE:
        if (!inWater)
            return IsSupported(input) ? CHAR_STATE_ON_GROUND : CHAR_STATE_IN_AIR;
        if (input.position.z < CHAR_SURFACE_BAND)
            return CHAR_STATE_SWIMMING_DEEP;
        if (jump)
            return CHAR_STATE_JUMPING;
        return m_state;
    default:
        return m_state;
    }
}

void CCharacterContext::ComputeVelocity(const CharMovementInput& input, CharMovementOutput* output) {
    switch (m_state) {
    case CHAR_STATE_ON_GROUND:
        GroundVelocity(input, output, false);
        break;
    case CHAR_STATE_IN_AIR:
        GroundVelocity(input, output, true);
        break;
    case CHAR_STATE_JUMPING:
        JumpVelocity(input, output);
        break;
    case CHAR_STATE_SWIMMING_DEEP:
        // Deep water steers slowly: at 0.04 s the limit is 0.8 a step, against 24 at the surface.
        SwimVelocity(input, output, 0.75f, 20.0f);
        break;
    case CHAR_STATE_SWIMMING_SURFACE:
        SwimVelocity(input, output, 0.9f, 600.0f);
        break;
    default:
        break;
    }
}

void CCharacterContext::GroundVelocity(const CharMovementInput& input, CharMovementOutput* output, bool inAir) {
    float gain = 1.0f, accel = 800.0f;
    // Steering weakens in the air unless heading for a point, and on the ground from the fifth
    // sliding step in a row. At 0.04 s the limit then drops from 32 to 2.
    if (inAir ? !(input.flags & CHAR_FLAG_MOVING_TO_POINT) : m_slidingCount >= 4) {
        gain = 0.95f;
        accel = 50.0f;
    }
    // 1. Counters.
    switch (input.surface.supported) {
    case CHAR_SUPPORT_SLIDING:
        m_slidingCount = Saturating(m_slidingCount);
        m_unsupportedCount = 0;
        break;
    case CHAR_SUPPORT_FULL:
        m_slidingCount = 0;
        m_unsupportedCount = 0;
        break;
    default:
        m_unsupportedCount = Saturating(m_unsupportedCount);
        m_slidingCount = 0;
        break;
    }
    // 2. Direction.
    float inputUD = input.inputUD, inputLR = input.inputLR;
    Vec3 direction{};
    float distance = 0.0f;
    const bool toPoint = (input.flags & CHAR_FLAG_MOVING_TO_POINT) != 0;
    if (toPoint) {
        const Vec3 d = VHorizontal(VSub(input.target, input.position));
        distance = VLen(d);
        // Height is ignored and the x tolerance serves as the radius. On arrival the direction
        // stays zero and the inputs are cleared, so the character brakes.
        if (distance <= input.arrivalTolerance.x) {
            output->flags |= CHAR_OUTPUT_REACHED;
            inputUD = inputLR = 0.0f;
        } else {
            direction = VScale(d, 1.0f / distance);
        }
    } else {
        direction = VNormalized(VHorizontal(input.forward), 0.0f);
        if (VLenSq(direction) == 0.0f)
            inputUD = inputLR = 0.0f;
    }
    output->direction = direction;
    // 3, 4. Speed and the desired velocity of the character's frame.
    const float speed = StepSpeed(input);
    const Vec3 desired{speed * inputUD, speed * inputLR, 0.0f};
    output->requestedSpeed = VLen(desired);
    // 5. Along the surface.
    const Vec3 frameForward = VLenSq(direction) > 0.0f ? direction : Vec3{1, 0, 0};
    // Without support the surface normal is not used; steering is then level with respect to up.
    const Vec3 normal = input.surface.supported != CHAR_SUPPORT_NONE ? input.surface.normal : input.up;
    const float maxDelta = (input.flags & CHAR_FLAG_NO_ACCEL_LIMIT) ? 0.0f : input.duration * accel;
    Vec3 v = MovementUtility(desired, frameForward, normal, input.velocity, input.surface.velocity, gain, maxDelta);
    // 6. Ground contact or gravity.
    if (!inAir && input.surface.supported == CHAR_SUPPORT_FULL) {
        // Being in the air excludes this branch even with support, or the step after take-off
        // would lose its rise. Subtracting rise / nUp normals cancels the upward part: rise 1.6
        // with nUp 0.8 removes two normals. Downward motion is kept.
        Vec3 relative = VSub(v, input.surface.velocity);
        const float rise = VDot(relative, input.up);
        const float nUp = VDot(normal, input.up);
        if (rise > 0.001f && nUp > 0.0f)
            relative = VSub(relative, VScale(normal, rise / nUp));
        v = VAdd(relative, input.surface.velocity);
    } else {
        const float k = inAir ? 1.0f : 3.0f;
        // Steering may only change the horizontal part here; the vertical speed is taken from the
        // input again before gravity is added. On the ground state gravity counts three times,
        // -4.875 a step at 0.04 s instead of -1.625.
        const Vec3 horizontal = VSub(v, VScale(input.up, VDot(v, input.up)));
        v = VAdd(horizontal, VScale(input.up, VDot(input.up, input.velocity)));
        v = VMad(v, input.gravity, input.duration * k);
    }
    // 7. The step ends on the target.
    if (toPoint) {
        const float h = VLen(VHorizontal(v)) * input.duration;
        // With 0.1 left and 7.625 * 0.04 = 0.305 to travel, the velocity shrinks to 2.5. If the
        // step would fall short by less than the tolerance, the same factor lengthens it.
        if (h > 0.0f && distance < input.arrivalTolerance.x + h) {
            output->flags |= CHAR_OUTPUT_CLAMPED;
            v.x *= distance / h;
            v.y *= distance / h;
        }
    }
    output->velocity = v;
}

void CCharacterContext::JumpVelocity(const CharMovementInput& input, CharMovementOutput* output) const {
    float height = CHAR_DEFAULT_JUMP_HEIGHT;
    if (input.flags & CHAR_FLAG_JUMP_TIMED) {
        const float seconds = float(input.jumpMs) / 1000.0f;
        // The height of a flight that returns to its start after the given time: 0.8 s gives 0.64
        // * 40.625 / 8 = 3.25.
        height = seconds * seconds * -CHAR_GRAVITY * 0.125f;
    }
    // Adds the depth below the swim line, so the jump clears that line by the full height: z =
    // -1.35 adds 0.1.
    if (!(input.flags & CHAR_FLAG_NO_SWIMMING) && input.position.z <= CHAR_SWIM_LINE)
        height += -(input.position.z + 1.25f);
    // Take-off speed is sqrt(2 * g * height), with 81.25 twice the gravity constant; a different
    // input gravity does not enter.
    const float takeOff = sqrtf(81.25f * height);
    const float a = VDot(VSub(input.velocity, input.surface.velocity), input.up);
    // Raises the speed along up, relative to the surface, to the take-off speed. A character
    // already rising faster is not slowed.
    output->velocity = a < takeOff ? VMad(input.velocity, input.up, takeOff - a) : input.velocity;
    output->direction = input.forward;
}

void CCharacterContext::SwimVelocity(const CharMovementInput& input, CharMovementOutput* output, float blend,
                                     float accel) const {
    output->direction = input.forward;
    // The frame: forward, the side, and what completes them.
    const Vec3 axis0 = VLenSq(input.forward) < 0.0001f ? Vec3{1, 0, 0} : VNormalized(input.forward);
    // Forward keeps its pitch, so swimming ahead also dives or rises. Facing straight along up
    // leaves no side, and x stands in.
    const Vec3 side = VCross(input.up, axis0);
    const Vec3 axis1 = VLenSq(side) < 0.0001f ? Vec3{1, 0, 0} : VNormalized(side);
    const Vec3 axis2 = VCross(axis0, axis1);
    const Vec3 current{VDot(input.velocity, axis0), VDot(input.velocity, axis1), VDot(input.velocity, axis2)};
    const float speed = StepSpeed(input);
    // Both inputs are negated because these axes point ahead and left, opposite to the ground
    // frame. The zero third part damps drift across them.
    const Vec3 desired{speed * -input.inputUD, speed * -input.inputLR, 0.0f};
    output->requestedSpeed = VLen(desired);
    Vec3 change = VSub(desired, current);
    const float limit = input.duration * accel;
    // Dividing by blend cancels the multiplication below, so a capped change comes out as exactly
    // limit.
    if (!(input.flags & CHAR_FLAG_NO_ACCEL_LIMIT) && VLenSq(change) * blend > limit * limit)
        change = VScale(change, (limit / blend) / VLen(change));
    const Vec3 local = VMad(current, change, blend);
    Vec3 v = VAdd(VAdd(VScale(axis0, local.x), VScale(axis1, local.y)), VScale(axis2, local.z));
    v = VAdd(v, input.surface.velocity);
    if ((m_stateFlags & STATE_FLAG_ENTERING) && m_previousState == CHAR_STATE_IN_AIR)
        v.z *= 0.35f;
    // Keeps an upward-facing swimmer below -1.3 by allowing 98% of the remaining distance in a
    // 0.04 s step: at z = -1.5 the cap is 4.9, a rise of 0.196. Above -1.3 the cap is negative and
    // pulls the swimmer down.
    if (input.forward.z > 0.0f && input.position.z >= -2.75f)
        v.z = fminf(v.z, (-1.3f - input.position.z) * 0.98f * 25.0f);
    output->velocity = v;
}

}  // namespace MapCollide
