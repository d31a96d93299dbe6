#pragma once
// The dye channels of composite parts, named by a 64-bit composite token for
// a character race and sex (the player races 0 to 4, sexes 0 and 1).

#include "Core/Basics/Types.h"

// The race-sex token of the composite data; 0 for a race or sex without one.
uint64_t CompositeRaceSexToken(uint32_t race, uint32_t sex);
// The material type (0, 1 or 2) of a channel of the part; 0 for an unknown part.
uint32_t CompositeGetChannelMaterial(uint32_t channel, uint32_t race, uint32_t sex, uint64_t token);
// Whether the part has that colour channel; false for an unknown part.
bool CompositeUsesChannel(uint32_t channel, uint32_t race, uint32_t sex, uint64_t token);
