#pragma once
// The motion rules of the gadget view kinds: a turret's yaw turning toward
// its agent's yaw the short way round, and a meter's shown fraction
// following its gadget's fraction at the fill animation's own rate.

#include "Core/Basics/Types.h"

namespace AgentView {

// The turret's yaw after dt seconds toward target (radians), at a turn of
// `range` radians per `turnMs` milliseconds; a zero time or rate jumps.
// The result lies in [-pi, pi].
float TurretTurnYaw(float current, float target, uint32_t turnMs, float range, float dt);

// Which animation the meter plays after a step.
enum EMeterAnimation : uint32_t {
    METER_ANIMATION_NONE,
    METER_ANIMATION_FILL,  // started from time 0
    METER_ANIMATION_FULL,
    METER_ANIMATION_EMPTY,
};

struct AvMeterState {
    float shown = 0.0f;
    bool fillPlaying = false;
};

struct AvMeterStep {
    EMeterAnimation play = METER_ANIMATION_NONE;
    // The fill animation's time to scrub to, or a negative value.
    float scrubTime = -1.0f;
};

// One update of a meter in state 7: the fill animation's duration (0 when
// the model has no single animation control).
AvMeterStep MeterUpdate(AvMeterState* state, float target, float fillDuration, float dt);

}  // namespace AgentView
