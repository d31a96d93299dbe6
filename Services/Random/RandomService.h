#pragma once
// The shared random generator of the effects (the core's RandEffectsGenerator,
// which RandEffectsNext and the spread functions draw from) is seeded with a
// fixed value before the client starts, so that every run draws the same
// sequence.

#include "Core/Basics/Rand.h"

constexpr uint32_t RANDOM_SERVICE_SEED = RAND_EFFECTS_SEED;
