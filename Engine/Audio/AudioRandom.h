#pragma once
// The audio engine's random generator, seeded with the millisecond clock at
// start-up.

#include "Core/Basics/Rand.h"

RandState* AudioRand();
