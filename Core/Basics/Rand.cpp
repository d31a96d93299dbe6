/*
 * Steps a 32-bit generator and shapes its states into ranges, unit floats, points and effect
 * values. Callers own their RandState and must seed it before drawing, while the effect spreads
 * share one process-wide state that is advanced by an atomic exchange. A Flicker carries its own
 * generator, so its sequence does not depend on the shared one.
 */
#include "Core/Basics/Rand.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"

#include <bit>

namespace {

// 2^-31 x (1 - 2^-21), the largest double below 2^-31 with a 32-bit low word of 0.
constexpr double RAND_BELOW1_SCALE = std::bit_cast<double>(0x3DFFFFFF00000000ull);
constexpr double RAND_UNIT_SCALE = 1.0 / 2147483648.0;   // 2^-31
constexpr double RAND_DISC_SCALE = 1.0 / 1073741824.0;   // 2^-30

// One MINSTD step by Schrage's decomposition in 32-bit arithmetic. A
// negative difference is corrected by 2^31 (one more than the modulus), and
// the sequence continues from that value.
uint32_t RandStep(uint32_t s) {
    // With s = k x 44488 + r this equals 48271 x r - 3399 x k. The products wrap in 32 bits, but
    // the difference fits between -2^31 and 2^31, so a set top bit means it is negative.
    uint32_t t = s * RAND_MULTIPLIER - (s / RAND_QUOTIENT) * RAND_MODULUS;
    if (t > 0x7FFFFFFF)
        t += 0x80000000u;
    // 0 would step to 0 forever. It arises from state 0x7FFFFFFF, where k is 48271 and r is 3399,
    // so both products are equal.
    if (!t)
        t = RAND_ZERO_SEED;
    return t;
}

float UnitFloat(uint32_t state) {
    // The double is below 1, but the conversion to float rounds the largest states up to 1.0, so
    // callers must accept 1.
    return static_cast<float>(static_cast<double>(state) * RAND_UNIT_SCALE);
}

RandState s_effects = {RAND_EFFECTS_SEED, RAND_EFFECTS_SEED};

float EffectsUnitFloat() {
    return UnitFloat(RandEffectsNext());
}

}  // namespace

uint32_t RandSeed(RandState* rand, uint32_t seed) {
    if (!seed)
        seed = RAND_ZERO_SEED;
    rand->seed = seed;
    rand->state = seed;
    return seed;
}

void RandReset(RandState* rand) {
    rand->state = rand->seed;
}

uint32_t RandNext(RandState* rand) {
    rand->state = RandStep(rand->state);
    return rand->state;
}

uint32_t RandRange(RandState* rand, uint32_t lo, uint32_t hi) {
    const uint32_t state = RandNext(rand);
    // Unsigned wrap makes signed bounds work: for -5 to 5 the span is 11, and an offset of 7 added
    // to 0xFFFFFFFB wraps to 2. The generator has already stepped, even when lo equals hi.
    const uint32_t span = hi - lo + 1;
    // The full 32-bit range has no span to divide by.
    if (!span)
        return lo + state;
    return lo + state % span;
}

float RandUnitFloat(RandState* rand) {
    return UnitFloat(RandNext(rand));
}

float RandUnitFloatBelow1(RandState* rand) {
    return static_cast<float>(static_cast<double>(RandNext(rand)) * RAND_BELOW1_SCALE);
}

void RandInTriangle(RandState* rand, float* out, const float* a, const float* b, const float* c) {
    float u = RandUnitFloat(rand);
    float v = RandUnitFloat(rand);
    const float abx = b[0] - a[0];
    const float aby = b[1] - a[1];
    const float acx = c[0] - a[0];
    const float acy = c[1] - a[1];
    // Twice the signed area, negative for clockwise corners. The side test below relies on this
    // orientation.
    const float det = abx * acy - aby * acx;
    ASSERT(det <= 0);
    float px = a[0] + u * abx + v * acx;
    float py = a[1] + u * aby + v * acy;
    // u and v span a parallelogram, and a positive result means the point lies beyond edge b-c.
    // Mirroring folds it back without another draw: u 0.8 and v 0.6 become 0.2 and 0.4. The
    // density stays uniform and each call takes exactly two steps.
    if ((c[0] - b[0]) * (py - b[1]) - (c[1] - b[1]) * (px - b[0]) > 0) {
        u = 1.0f - u;
        v = 1.0f - v;
        px = a[0] + u * abx + v * acx;
        py = a[1] + u * aby + v * acy;
    }
    out[0] = px;
    out[1] = py;
}

// Draws points in the enclosing square until one falls in the disc, which about 79% do, so the
// number of steps varies. Scaling a square point onto the disc instead would not be uniform.
void RandUnitDisc(RandState* rand, float* out) {
    for (;;) {
        const float x = static_cast<float>(static_cast<double>(RandNext(rand)) * RAND_DISC_SCALE - 1.0);
        const float y = static_cast<float>(static_cast<double>(RandNext(rand)) * RAND_DISC_SCALE - 1.0);
        out[0] = x;
        out[1] = y;
        if (x * x + y * y <= 1.0f)
            return;
    }
}

// The same rejection in a cube, where about 52% of the tries are kept.
void RandUnitBall(RandState* rand, float* out) {
    for (;;) {
        const float x = static_cast<float>(static_cast<double>(RandNext(rand)) * RAND_DISC_SCALE - 1.0);
        const float y = static_cast<float>(static_cast<double>(RandNext(rand)) * RAND_DISC_SCALE - 1.0);
        const float z = static_cast<float>(static_cast<double>(RandNext(rand)) * RAND_DISC_SCALE - 1.0);
        out[0] = x;
        out[1] = y;
        out[2] = z;
        if (x * x + y * y + z * z <= 1.0f)
            return;
    }
}

//============================================================================
// Effect utilities
//============================================================================

RandState* RandEffectsGenerator() {
    // RandNext on this pointer is a plain read and write, so concurrent draws must go through
    // RandEffectsNext.
    return &s_effects;
}

uint32_t RandEffectsNext() {
    uint32_t current = __atomic_load_n(&s_effects.state, __ATOMIC_RELAXED);
    for (;;) {
        const uint32_t next = RandStep(current);
        // On failure the exchange stores the value it found in current, so the next try steps from
        // there. Each caller thus returns a state that it alone installed.
        if (__atomic_compare_exchange_n(&s_effects.state, &current, next, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_RELAXED))
            return next;
    }
}

float RandSpreadValue(const RandSpread& spread) {
    // Returns without a draw, so fixed values do not advance the shared sequence.
    if (spread.spread == 0.0f)
        return spread.base;
    return EffectsUnitFloat() * spread.spread + spread.base;
}

void RandSpreadVector(const RandSpread& spread, float* out) {
    if (spread.base != 0.0f) {
        // Length 0 is rejected too, because the vector is divided by its length below.
        float x, y, z, lengthSq;
        do {
            x = 2.0f * EffectsUnitFloat() - 1.0f;
            y = 2.0f * EffectsUnitFloat() - 1.0f;
            z = 2.0f * EffectsUnitFloat() - 1.0f;
            lengthSq = x * x + y * y + z * z;
        } while (!(lengthSq > 0.0f && lengthSq <= 1.0f));
        // Dividing by the length leaves only the direction; RandSpreadValue then sets the new
        // length, with one more draw if spread is not 0.
        const float scale = RandSpreadValue(spread) / MathSqrt(lengthSq);
        out[0] = x * scale;
        out[1] = y * scale;
        out[2] = z * scale;
        return;
    }
    if (spread.spread != 0.0f) {
        const float r = spread.spread;
        const float r2 = r * r;
        float x, y, z;
        do {
            x = EffectsUnitFloat() * 2.0f * r - r;
            y = EffectsUnitFloat() * 2.0f * r - r;
            z = EffectsUnitFloat() * 2.0f * r - r;
        } while (x * x + y * y + z * z > r2);
        out[0] = x;
        out[1] = y;
        out[2] = z;
        return;
    }
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = 0.0f;
}

float FlickerWave(float x) {
    // A triangle wave from 1 to 0 and back, smoothed by 3a^2 - 2a^3. For x 0.25, a is 0.5 and the
    // result 0.5.
    const float a = MathAbs(2.0f * MathFrac(x) - 1.0f);
    return a * a * (3.0f - 2.0f * a);
}

void FlickerInit(Flicker* flicker) {
    flicker->time = 0.0f;
    RandSeed(&flicker->rand, RAND_ZERO_SEED);
    flicker->elapsed = 0.0f;
    flicker->value = FlickerWave(0.0f);
    flicker->blend = 1.0f;
    // The order matters for repeatability: next takes the first draw and prev the second.
    flicker->next = RandUnitFloat(&flicker->rand);
    flicker->prev = RandUnitFloat(&flicker->rand);
}

void FlickerSetBlend(Flicker* flicker, float x) {
    flicker->blend = MathMaxF(MathMinF(x, 1.0f), 0.0f);
}

void FlickerUpdate(Flicker* flicker, float step) {
    if (step < 0.000001f)
        return;
    const float m = MathAbs(flicker->value) + 0.01f;
    // With value 0.49, m is 0.5: blend 0 gives rate 0.5, and blend 1 gives 1.
    const float rate = m + (1.0f - m) * flicker->blend;
    const float d = step * rate;
    flicker->time += d;
    flicker->elapsed += d;
    // The overshoot is dropped, and at most one segment ends per call. The new length is at least
    // 0.2.
    if (flicker->next < flicker->elapsed) {
        flicker->prev = flicker->next;
        flicker->next = RandUnitFloat(&flicker->rand) + 0.2f;
        flicker->elapsed = 0.0f;
    }
    // Both waves read the same running clock. At the end of a segment the output is the wave of
    // next, which becomes prev with s back at 0, so the value does not jump.
    const float c = FlickerWave(flicker->prev * flicker->time);
    const float n = FlickerWave(flicker->next * flicker->time);
    const float s = MathSmoothStep(flicker->elapsed, 0.0f, flicker->next);
    flicker->value = c + s * (n - c);
}
