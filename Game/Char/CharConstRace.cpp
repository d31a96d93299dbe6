/*
 * Turns a race and sex into their name token and a height value into a scale factor, without
 * keeping any state.
 */
#include "Game/Char/CharConstRace.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Char/CharConst.h"
#include "Game/Composite/CompositeChannels.h"

namespace {

constexpr uint8_t HEIGHT_VALUES = 15;

}  // namespace

uint64_t CharConstGetRaceSexToken(uint32_t race, uint32_t sex) {
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    ASSERTMSG(sex != CHAR_SEX_NONE, "sex != CHAR_SEX_NONE");
    // Execution that goes on past the asserts still gets 0, for CHAR_SEX_NONE too.
    if (race >= CHAR_RACES || sex >= CHAR_SEX_NONE)
        return 0;
    return CompositeRaceSexToken(race, sex);
}

float CharConstGetHeightScale(uint8_t value) {
    if (value > HEIGHT_VALUES)
        return 1.0f;
    // Value 7 gives 0.9 + 1.4 / 15, about 0.993.
    return 0.9f + 0.2f * static_cast<float>(value) / static_cast<float>(HEIGHT_VALUES);
}
