#pragma once
// The services layer's shared random generator, seeded with a fixed value
// before the client starts, so that every run draws the same sequence.

#include "Core/Basics/Rand.h"

constexpr uint32_t RANDOM_SERVICE_SEED = 0x35855C60;

RandState* RandomServiceGet();
