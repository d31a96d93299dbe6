/*
 * Moves a turret's yaw and a meter's shown fraction on by one dt, as plain arithmetic that touches
 * no model. The turret keeps no state here, so its caller passes the last yaw back in, while the
 * meter carries AvMeterState from call to call and returns what to play or scrub.
 */
#include "Game/AgentView/AvGadgetKinds.h"

#include <algorithm>
#include <cmath>

namespace AgentView {

namespace {

constexpr float PI = 3.14159265358979f;

float Wrap(float a) {
    while (a > PI)
        a -= 2.0f * PI;
    while (a < -PI)
        a += 2.0f * PI;
    return a;
}

}  // namespace

float TurretTurnYaw(float current, float target, uint32_t turnMs, float range, float dt) {
    const float seconds = static_cast<float>(turnMs) / 1000.0f;
    const float rate = seconds > 0.0f ? range / seconds : 0.0f;
    if (!turnMs || rate == 0.0f || !std::isfinite(rate))
        return Wrap(target);
    if (current == target)
        return Wrap(current);
    // From 170 to -170 degrees, current becomes -190, leaving 20 degrees to turn instead of 340.
    if (current - target > PI)
        current -= 2.0f * PI;
    else if (target - current > PI)
        current += 2.0f * PI;
    const float difference = std::fabs(target - current);
    const float fraction = std::clamp(dt / (difference / std::fabs(rate)), 0.0f, 1.0f);
    return Wrap(current + (target - current) * fraction);
}

AvMeterStep MeterUpdate(AvMeterState* state, float target, float fillDuration, float dt) {
    AvMeterStep step;
    const float before = state->shown;
    // A fill starts only when leaving an exact end; fillPlaying then stays set while the meter
    // rests between the ends, so a later target is followed gradually too.
    if ((state->shown == 0.0f && target != 0.0f) || (state->shown == 1.0f && target != 1.0f)) {
        state->fillPlaying = true;
        step.play = METER_ANIMATION_FILL;
    }
    if (state->fillPlaying && fillDuration > 0.0f) {
        const float move = dt / fillDuration;
        if (state->shown < target)
            state->shown = std::min(target, state->shown + move);
        else
            state->shown = std::max(target, state->shown - move);
        if (state->shown > 0.0f && state->shown < 1.0f)
            step.scrubTime = state->shown * fillDuration;
    } else {
        state->shown = target;
    }
    if (state->shown != before) {
        if (state->shown == 1.0f) {
            step.play = METER_ANIMATION_FULL;
            state->fillPlaying = false;
        } else if (state->shown == 0.0f) {
            step.play = METER_ANIMATION_EMPTY;
            state->fillPlaying = false;
        }
    }
    return step;
}

}  // namespace AgentView
