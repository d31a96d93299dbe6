#pragma once
// The constant rule by which objectives scale with the party.

#include "Core/Basics/Types.h"

// The factor by which an escort objective multiplies its per-step amount:
// 1 unless the mode is 0 or 2 and n is below 0xFFFFFFFE, else n / 2 + 1,
// at most 6.
uint32_t ObjectiveScaleFactor(uint32_t n, uint32_t mode);
