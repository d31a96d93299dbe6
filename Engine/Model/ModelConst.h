#pragma once
// Constants and random generators of the model runtime, set at start-up.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Types.h"

// tan 10° and tan 30°, at single precision.
extern float g_modelTan10;
extern float g_modelTan30;

// The model runtime's two generators, seeded with fixed values, so that
// every run draws the same sequence.
constexpr uint32_t MODEL_RAND_SEED_A = 0x138D5;
constexpr uint32_t MODEL_RAND_SEED_B = 0x8273645;
RandState* ModelRandA();
RandState* ModelRandB();
