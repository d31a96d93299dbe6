#pragma once
// The dye channels of composite parts, named by a 64-bit composite token for
// a race and sex. Least form until race and sex are turned into the
// race-sex token of the composite data (CompositeGetChannelMaterial by
// token): no part is known, so every channel has material type 0 and is not
// used.

#include "Core/Basics/Types.h"
#include "Game/Composite/Data/CpsData.h"

// The material type (0, 1 or 2) of a channel of the part; 0 for an unknown part.
inline uint32_t CompositeGetChannelMaterial(uint32_t channel, uint32_t race, uint32_t sex, uint64_t token) {
    (void)channel, (void)race, (void)sex, (void)token;
    return 0;
}
// Whether the part has that colour channel; false for an unknown part.
inline bool CompositeUsesChannel(uint32_t channel, uint32_t race, uint32_t sex, uint64_t token) {
    (void)channel, (void)race, (void)sex, (void)token;
    return false;
}
