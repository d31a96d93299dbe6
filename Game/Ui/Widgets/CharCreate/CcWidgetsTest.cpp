#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

#include "Services/Token/Token.h"

#include <gtest/gtest.h>

namespace {

TEST(CcWidgetsTest, RaceSexTokenIsRaceNameSexLetterAndFlag) {
    const struct {
        uint32_t race;
        uint32_t sex;
        bool s;
        bool h;
        const char* text;
    } CASES[] = {
        {0, 0, true, false, "ZorodMS"}, {1, 1, true, false, "RodorFS"}, {2, 1, false, true, "HumanFH"},
        {4, 0, false, false, "VidirarM"}, {3, 2, true, false, "ZozeMS"},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(TokenFromStringA(c.text), CharCreateRaceSexToken(c.race, c.sex, c.s, c.h)) << c.text;
}

}  // namespace
