/*
 * Answers dye channel questions for a race and sex given as numbers. The pair is first turned into
 * a race-sex token through a table of names, and the part is then looked up under that token. A
 * zero token ends the query with material 0 or no channel, without a search of the composite data.
 */
#include "Game/Composite/CompositeChannels.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Composite/Data/CpsData.h"
#include "Services/Token/Token.h"

namespace {

constexpr uint32_t RACES = 5;
constexpr uint32_t SEXES = 2;
// By race, then sex.
constexpr const wchar* RACE_SEX_NAMES[RACES][SEXES] = {
    {u"zorodmale", u"zorodfemale"}, {u"rodormale", u"rodorfemale"}, {u"humanmale", u"humanfemale"},
    {u"zozemale", u"zozefemale"},   {u"vidirarmale", u"vidirarfemal"},
};

}  // namespace

uint64_t CompositeRaceSexToken(uint32_t race, uint32_t sex) {
    // Race 2 with sex 1 reads humanfemale; race 5 or sex 2 is past the table and gives 0.
    if (race >= RACES || sex >= SEXES)
        return 0;
    return TokenFromString(RACE_SEX_NAMES[race][sex]);
}

uint32_t CompositeGetChannelMaterial(uint32_t channel, uint32_t race, uint32_t sex, uint64_t token) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "channel < COMPOSITE_COLOR_CHANNELS");
    const uint64_t raceSex = CompositeRaceSexToken(race, sex);
    return raceSex && channel < COMPOSITE_COLOR_CHANNELS ? CompositeGetChannelMaterial(channel, raceSex, token) : 0;
}

bool CompositeUsesChannel(uint32_t channel, uint32_t race, uint32_t sex, uint64_t token) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "colorChannel < COMPOSITE_COLOR_CHANNELS");
    const uint64_t raceSex = CompositeRaceSexToken(race, sex);
    const CpsEntry* entry = raceSex && channel < COMPOSITE_COLOR_CHANNELS ? CompositeGetEntry(false, raceSex, token)
                                                                          : nullptr;
    // The channel index is within range here, since a channel out of range has left entry null.
    return entry && entry->channelMasks[channel] != nullptr;
}
