#pragma once
// The character constants of the race-and-sex key and the height factor.

#include "Core/Basics/Types.h"

// The token of "zorodmale", "zorodfemale", ... for race 0 to 4 and sex 0
// (male) or 1 (female).
uint64_t CharConstGetRaceSexToken(uint32_t race, uint32_t sex);
// The height factor of an appearance height value: 0.9 to 1.1 over 0 to
// 15, 1.0 above.
float CharConstGetHeightScale(uint8_t value);
