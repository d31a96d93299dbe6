#pragma once
// The game-client connection's random generator, seeded with 1 at start-up
// so that every run draws the same sequence.

#include "Core/Basics/Rand.h"

constexpr uint32_t GC_RAND_SEED = 1;

RandState* GcRand();
