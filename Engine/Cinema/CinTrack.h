#pragma once
// Track evaluation of the cinematics: curves (a cubic per segment, both
// slopes from the segment's first key), steps and trigger windows; the
// ramps that fade sequences and contents; the sequence clock.

#include "Core/Basics/Types.h"

namespace Cinema {

struct CurveKey {
    float time;
    float value;
    float inTangent;
    float outTangent;
};

struct FlagKey {
    float time;
    float value;
};

// No key: the default; before the first or after the last key: its value.
float CinEvalCurve(const CurveKey* keys, uint32_t count, float t, float defaultValue);
// The value of the last key at or before t; the first key's before that.
float CinEvalStep(const FlagKey* keys, uint32_t count, float t, float defaultValue);
// The keys whose times lie in [previous, t): the first index and the count
// (0 when none). times are in key order.
uint32_t CinFindTriggers(const float* times, uint32_t count, float previous, float t, uint32_t* first);

struct CinRamp {
    float from = 0.0f;
    float current = 0.0f;
    float to = 0.0f;
    float elapsed = 0.0f;
    float duration = 0.0f;

    void Set(float target, float seconds);
    void Advance(float dt);
    bool Done() const { return duration <= elapsed; }
};

// The sequence clock: file-time stamps (100 ns), seconds of sequence time.
struct CinClock {
    double speed = 0.0;
    uint64_t stamp = 0;
    double time = 0.0;
    double delta = 0.0;

    // At most 0.25 s of sequence time per advance, after the speed.
    void Advance(uint64_t now);
};

constexpr double CIN_CLOCK_MAX_STEP = 0.25;

}  // namespace Cinema
