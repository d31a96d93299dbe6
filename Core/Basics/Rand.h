#pragma once
// The MINSTD pseudo-random generator (multiplier 48271, modulus 2^31 - 1),
// with integer, float and range draws, random points in a triangle, the unit
// disc and the unit ball, and the random spread and flicker of the effects.
//
// Points and vectors are plain float arrays: 2 floats (x, y) or 3 (x, y, z).

#include "Core/Basics/Types.h"

constexpr uint32_t RAND_MULTIPLIER = 48271;
constexpr uint32_t RAND_MODULUS = 0x7FFFFFFF;
constexpr uint32_t RAND_QUOTIENT = 44488;  // RAND_MODULUS / RAND_MULTIPLIER
constexpr uint32_t RAND_ZERO_SEED = 0x75BD924;
constexpr uint32_t RAND_EFFECTS_SEED = 0x35855C60;

struct RandState {
    uint32_t seed;
    uint32_t state;  // the last value produced; never 0 once seeded
};
static_assert(sizeof(RandState) == 8);

// Seed 0 becomes RAND_ZERO_SEED; seed and state take it; returns it.
uint32_t RandSeed(RandState* rand, uint32_t seed);
// Starts the sequence again from the seed.
void RandReset(RandState* rand);
// Steps the generator; the new state, 1 to 2^31 - 1.
uint32_t RandNext(RandState* rand);
// lo + state mod (hi - lo + 1), modulo 2^32; negative bounds work as their
// 32-bit patterns.
uint32_t RandRange(RandState* rand, uint32_t lo, uint32_t hi);
// state x 2^-31, in (0, 1].
float RandUnitFloat(RandState* rand);
// state x 2^-31 x (1 - 2^-21), in (0, 1).
float RandUnitFloatBelow1(RandState* rand);

// A uniform point of the triangle a, b, c, whose corners must be clockwise
// (x to the right, y up) or collinear.
void RandInTriangle(RandState* rand, float* out, const float* a, const float* b, const float* c);
// A uniform point with x^2 + y^2 <= 1.
void RandUnitDisc(RandState* rand, float* out);
// A uniform point with x^2 + y^2 + z^2 <= 1.
void RandUnitBall(RandState* rand, float* out);

//============================================================================
// Effect utilities
//============================================================================

// A float range of an effect definition; a spread of 0 means no randomness.
struct RandSpread {
    float base;
    float spread;
};

// The process-wide generator of the effects, safe for concurrent callers.
RandState* RandEffectsGenerator();
// Steps the effects generator atomically; the new state.
uint32_t RandEffectsNext();

// base, or base + u x spread with u from the effects generator.
float RandSpreadValue(const RandSpread& spread);
// A random direction with a length from base to base + spread; with base 0,
// a point uniform in the ball of radius spread; with both 0, zero.
void RandSpreadVector(const RandSpread& spread, float* out);

// A smoothly wandering intensity around 1.
struct Flicker {
    float time;     // the flicker's own clock
    RandState rand;
    float next;     // the current segment's rate and length
    float prev;     // the previous segment's rate
    float elapsed;  // flicker time since the current segment began
    float value;    // the output
    float blend;    // 1: the clock runs at the caller's rate; 0: scaled by the output
};

void FlickerInit(Flicker* flicker);
void FlickerSetBlend(Flicker* flicker, float x);
void FlickerUpdate(Flicker* flicker, float step);
// 1 at every whole number, 0 at every half.
float FlickerWave(float x);
