#pragma once
// Lookup tables of the terrain client and the map environment's random
// generator, ready before the client starts.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Types.h"

constexpr uint32_t MAP_RECIPROCALS = 256;
// Entry i is 256 / i (integer division) for i from 1 to 255; entry 0 is 0.
const uint32_t* MapTerrainReciprocals();

// Seeded with a fixed value: every run draws the same sequence.
constexpr uint32_t MAP_ENVIRONMENT_RAND_SEED = 0x75EE292B;
RandState* MapEnvironmentRand();
