#pragma once
// Keywords of the game constants.
// Row order is part of each table.

#include "Services/TokenTable/TokenTable.h"

// Map types.
inline constexpr TokenPair CONST_MAP_TYPE_ROWS[] = {
    {u"AutoRedirect", 0}, {u"CharCreate", 1}, {u"CompetitivePvp", 2}, {u"GuildBattle", 3}, {u"Instance", 4},
    {u"Public", 5}, {u"Tournament", 6}, {u"Tutorial", 7}, {u"UserTourn", 8}, {u"WorldPvp", 9},
    {u"TvtBlueHome", 10}, {u"TvtGreenHome", 11}, {u"TvtRedHome", 12},
};
