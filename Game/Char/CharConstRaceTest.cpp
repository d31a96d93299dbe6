/*
 * Checks the race and sex tokens against tokens made from spelled-out names, and the height factor
 * at the ends of its range, inside it and beyond.
 */
#include "Game/Char/CharConstRace.h"

#include "Services/Token/Token.h"

#include <gtest/gtest.h>

namespace {

TEST(CharConstRaceTest, RaceSexKeysAreTheTokensOfTheirNames) {
    const struct {
        uint32_t race;
        uint32_t sex;
        const wchar* name;
    } CASES[] = {
        {0, 0, u"zorodmale"}, {0, 1, u"zorodfemale"}, {2, 0, u"humanmale"}, {3, 1, u"zozefemale"},
        // The last name is cut as the table has it.
        {4, 1, u"vidirarfemal"},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(TokenFromString(c.name), CharConstGetRaceSexToken(c.race, c.sex)) << c.race << "/" << c.sex;
}

TEST(CharConstRaceTest, HeightFactorSpansPointNineToOnePointOneThenOne) {
    const struct {
        uint8_t value;
        float factor;
    } CASES[] = {{0, 0.9f}, {15, 1.1f}, {7, 0.9f + 0.2f * 7.0f / 15.0f}, {16, 1.0f}, {255, 1.0f}};
    // 16 is the first value past the range and falls back to 1.0, not to the 1.1 of 15. The cast
    // in the message prints the byte as a number instead of a character.
    for (const auto& c : CASES)
        EXPECT_NEAR(c.factor, CharConstGetHeightScale(c.value), 1e-5f) << int(c.value);
}

}  // namespace
