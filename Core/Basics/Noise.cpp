/*
 * Eases from one random level to the next. NoiseInit must run first, as it seeds both generators
 * and draws the opening levels and lengths. Each accepted NoiseAdvance moves the phase, steps over
 * finished segments and recomputes the value, which in turn sets the speed of the next call.
 */
#include "Core/Basics/Noise.h"

#include <cmath>

#include "Core/Basics/Math.h"

namespace {

constexpr float NOISE_MIN_SEGMENT = 0.2f;
constexpr float NOISE_MIN_ADVANCE = 1e-6f;

float DrawLength(NoiseState* noise) {
    return NOISE_MIN_SEGMENT + RandUnitFloatBelow1(&noise->lengths);
}

}  // namespace

void NoiseInit(NoiseState* noise) {
    *noise = {};
    RandSeed(&noise->levels, RAND_ZERO_SEED);
    RandSeed(&noise->lengths, RAND_ZERO_SEED);
    noise->from = RandUnitFloatBelow1(&noise->levels);
    noise->to = RandUnitFloatBelow1(&noise->levels);
    noise->interval = DrawLength(noise);
    noise->nextInterval = DrawLength(noise);
    noise->value = noise->from;
}

void NoiseSetFrequency(NoiseState* noise, float frequency) {
    noise->frequency = MathClamp(frequency, 0.0f, 1.0f);
}

constexpr uint32_t NOISE_MAX_SEGMENTS = 64;

void NoiseAdvance(NoiseState* noise, float amount) {
    // The negated comparison also rejects NaN, and the second test rejects infinity.
    if (!(amount >= NOISE_MIN_ADVANCE) || !std::isfinite(amount))
        return;
    noise->total += amount;
    const float level = (noise->value < 0 ? -noise->value : noise->value) + 0.01f;
    // The rate runs from level at frequency 0 to 1 at frequency 1: value 0.49 and frequency 0.5
    // give 0.75. The added 0.01 keeps the phase moving at value 0.
    noise->phase += amount * (level + noise->frequency * (1.0f - level));
    if (!std::isfinite(noise->phase))
        noise->phase = 0.0f;
    // A long jump passes a bounded number of segments and lands inside the
    // last one, so that any amount ends the call at once.
    for (uint32_t passed = 0; noise->phase >= noise->interval; ++passed) {
        // At a phase of 1e9, subtracting a length near 1 leaves a float unchanged, so the loop
        // would not end without this cap.
        if (passed == NOISE_MAX_SEGMENTS) {
            noise->phase = std::fmod(noise->phase, noise->interval);
            break;
        }
        noise->phase -= noise->interval;
        noise->from = noise->to;
        noise->to = RandUnitFloatBelow1(&noise->levels);
        noise->interval = noise->nextInterval;
        noise->nextInterval = DrawLength(noise);
    }
    const float t = MathSmoothStep(noise->phase, 0.0f, noise->interval);
    noise->value = noise->from + (noise->to - noise->from) * t;
}
