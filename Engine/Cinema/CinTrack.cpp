/*
 * Evaluates key tracks and steps the timers of a cinematic. The curve and step evaluators share
 * one search, FirstAfter, which relies on key times in ascending order; the trigger search does
 * its own. CinRamp and CinClock keep state between calls, so each advance builds on the one
 * before.
 */
#include "Engine/Cinema/CinTrack.h"

namespace Cinema {

namespace {

// The first index from start whose time exceeds t (count when none); four
// keys a step, then one by one.
template <typename Key>
uint32_t FirstAfter(const Key* keys, uint32_t count, float t) {
    uint32_t i = 0;
    // Testing just the fourth key is enough because times ascend; i + 4 <= count keeps that read
    // inside the array.
    while (i + 4 <= count && keys[i + 3].time <= t)
        i += 4;
    while (i < count && keys[i].time <= t)
        ++i;
    return i;
}

}  // namespace

float CinEvalCurve(const CurveKey* keys, uint32_t count, float t, float defaultValue) {
    if (count == 0)
        return defaultValue;
    // Also for a time, or a first key's time, that is not a number: no key
    // before the first is read.
    if (count == 1 || !(t > keys[0].time))
        return keys[0].value;
    if (t >= keys[count - 1].time)
        return keys[count - 1].value;
    // Here t is past the first key and before the last, so next is 1 to count - 1 and both keys
    // exist.
    const uint32_t next = FirstAfter(keys, count, t);
    const CurveKey& k0 = keys[next - 1];
    const CurveKey& k1 = keys[next];
    const float s = (t - k0.time) / (k1.time - k0.time);
    const float y0 = k0.value, y1 = k1.value;
    const float m0 = k0.outTangent, m1 = k0.inTangent;
    const float a = 2 * y0 - 2 * y1 + m0 + m1;
    const float b = 3 * y1 - 3 * y0 - 2 * m0 - m1;
    const float result = y0 + s * (m0 + s * (b + s * a));
    return result;
}

float CinEvalStep(const FlagKey* keys, uint32_t count, float t, float defaultValue) {
    if (count == 0)
        return defaultValue;
    const uint32_t after = FirstAfter(keys, count, t);
    return keys[after ? after - 1 : 0].value;
}

uint32_t CinFindTriggers(const float* times, uint32_t count, float previous, float t, uint32_t* first) {
    uint32_t i = 0;
    while (i + 4 <= count && times[i + 3] < previous)
        i += 4;
    while (i < count && times[i] < previous)
        ++i;
    uint32_t end = i;
    while (end < count && times[end] < t)
        ++end;
    *first = i;
    return end - i;
}

void CinRamp::Set(float target, float seconds) {
    elapsed = 0.0f;
    if (seconds != 0.0f) {
        // Starting from current avoids a jump when a fade is cut short: 1 to 0 over 2 s, reset
        // after 0.5 s, goes on from 0.75.
        from = current;
        duration = seconds;
    } else {
        from = current = target;
        duration = 0.0f;
    }
    to = target;
}

void CinRamp::Advance(float dt) {
    if (duration <= elapsed)
        return;
    elapsed += dt;
    if (elapsed >= duration) {
        elapsed = duration;
        current = to;
    } else {
        current = from + (elapsed / duration) * (to - from);
    }
}

void CinClock::Advance(uint64_t now) {
    double dt = static_cast<double>(now - stamp) / 10000000.0 * speed;
    // The cap follows the speed: 0.2 s at speed 2 gives 0.4, cut to 0.25. The stamp still moves to
    // now, so the rest is dropped.
    if (dt > CIN_CLOCK_MAX_STEP)
        dt = CIN_CLOCK_MAX_STEP;
    delta = dt;
    time += dt;
    stamp = now;
}

}  // namespace Cinema
