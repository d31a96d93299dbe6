/*
 * Checks the rule tables and the time arithmetic through the public getters, with expected numbers
 * written out separately from the code that builds the tables. Expected texts are built with the
 * same encoder from raw text and slot numbers, then compared as strings. Death tests match the
 * assertion messages, so rewording an assertion breaks them. The tests of local time change the
 * process's TZ through CTimeZone, which puts it back when the test ends.
 */
#include "Game/Content/ConstTables.h"

#include "Engine/Text/Text.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Weapon types are given as raw numbers, so this also pins the order of the weapon list: 6 is the
// greatsword, 8 the pistol, 9 the polearm and 16 the shield.
TEST(ConstTablesTest, Proficiency) {
    EXPECT_EQ(ConstProficiencyGet(7, 6, 0), 10u) << "Diruzo's greatsword from level 10";
    EXPECT_EQ(ConstProficiencyGet(7, 6, 1), 0u);
    EXPECT_EQ(ConstProficiencyGet(2, 16, 1), 1u) << "a warrior's shield";
    EXPECT_EQ(ConstProficiencyGet(2, 16, 0), 0u);
    EXPECT_EQ(ConstProficiencyGet(3, 8, 1), 1u);
    EXPECT_EQ(ConstProficiencyGet(6, 9, 0), 0u) << "nobody wields a polearm";
    // Counts the usable pairs over the whole table, which catches an extra or a lost weapon that
    // the single checks above would miss.
    uint32_t usable = 0;
    for (uint32_t profession = 1; profession < CONST_PROFESSION_MONSTER; ++profession) {
        for (uint32_t hand = 0; hand < 2; ++hand) {
            EXPECT_EQ(ConstProficiencyGet(profession, CONST_WEAPON_BUNDLE_SMALL, hand), 1u);
            EXPECT_EQ(ConstProficiencyGet(profession, CONST_WEAPON_BUNDLE_LARGE, hand), 1u);
            // Any nonzero level counts as one, so the entry with level 10 weighs the same as those
            // with level 1.
            for (uint32_t weapon = 0; weapon < CONST_WEAPON_TYPES; ++weapon)
                usable += ConstProficiencyGet(profession, weapon, hand) != 0;
        }
    }
    // The listed weapons of both hands, and the two bundles in both.
    EXPECT_EQ(usable, 12u + 15 + 6 + 12 + 9 + 7 + 11 + 10 + 8 * 4);
}

TEST(ConstTablesTest, LevelTablesFollowTheirRulesAndNeverFall) {
    EXPECT_EQ(ConstTableGetExperienceForLevel(75), 1489900u);
    EXPECT_EQ(ConstTableGetExperienceForLevel(100), 2604025u);
    EXPECT_FLOAT_NEAR(ConstTableGetCriticalDefense(0), 1.0f);
    // Level 20 is still in the first band, so twenty steps of one tenth on top of 1.0 give 3.0.
    EXPECT_FLOAT_NEAR(ConstTableGetCriticalDefense(20), 3.0f);
    EXPECT_FLOAT_NEAR(ConstTableGetCriticalDefense(100), 31.0f);
    EXPECT_EQ(ConstTableGetPlayerAttributeBase(100), 1340u);
    EXPECT_EQ(ConstTableGetItemUpgradeAttributeBase(100), 4038u);
    EXPECT_EQ(ConstTableGetPlayerHealth(100), 10580u);
    // The last level of the first band: 19 steps of 20. An end taken as exclusive would show here.
    EXPECT_EQ(ConstTableGetPlayerHealth(19), 380u);
    EXPECT_EQ(ConstTableGetPlayerItemPower(100), 1162u);
    EXPECT_EQ(ConstTableGetMonsterPower(50), 1164u);
    EXPECT_EQ(ConstTableGetPlayerItemDefense(100), 1501u);
    EXPECT_EQ(ConstTableGetMonsterDefense(70), 1000u);
    EXPECT_EQ(ConstTableGetMonsterAttribute(0), 5u);
    EXPECT_EQ(ConstTableGetPlayerAttributeMax(90), 3050u);
    // The getters that return whole numbers; critical defense returns a float and doesn't fit this
    // pointer type.
    uint32_t (*const tables[])(uint32_t) = {
        ConstTableGetExperienceForLevel,  ConstTableGetItemUpgradeAttributeBase, ConstTableGetMonsterAttribute,
        ConstTableGetMonsterDefense,      ConstTableGetMonsterHealth,            ConstTableGetMonsterPower,
        ConstTableGetPlayerAttributeBase, ConstTableGetPlayerAttributeMax,       ConstTableGetPlayerHealth,
        ConstTableGetPlayerItemDefense,   ConstTableGetPlayerItemPower,
    };
    for (auto* table : tables) {
        // Starts at 1 because each level is compared with the one below. ASSERT_GE ends the test
        // at the first fall, and the message gives the level.
        for (uint32_t level = 1; level < CONST_LEVELS; ++level)
            ASSERT_GE(table(level), table(level - 1)) << level;
    }
    for (uint32_t level = 0; level < CONST_LEVELS; ++level) {
        // Holds at each level, so it tests the rounding between the points as well as the points
        // themselves.
        EXPECT_EQ(ConstTableGetPlayerAttributeMax(level) % 10, 0u) << level;
        EXPECT_EQ(ConstTableGetMonsterHealth(level), ConstTableGetPlayerHealth(level));
    }
}

// Every tenth level of each table, the band rules summed by hand.
TEST(ConstTablesTest, LevelTablesAtEveryTenthLevel) {
    // values[i] belongs to level i * 10. Monster health and player health are listed with equal
    // numbers, as both getters must agree.
    const struct {
        const char* name;
        uint32_t (*get)(uint32_t);
        uint32_t values[11];
    } tables[] = {
        {"experience", ConstTableGetExperienceForLevel,
         {0, 15600, 78400, 192700, 365800, 601800, 904500, 1276700, 1712725, 2158375, 2604025}},
        {"upgrade base", ConstTableGetItemUpgradeAttributeBase,
         {150, 276, 462, 708, 1014, 1380, 1806, 2292, 2838, 3438, 4038}},
        {"monster attribute", ConstTableGetMonsterAttribute, {5, 62, 124, 206, 339, 516, 744, 1028, 1374, 1786, 2237}},
        {"monster defence", ConstTableGetMonsterDefense, {123, 175, 255, 354, 482, 629, 804, 1000, 1223, 1463, 1703}},
        {"monster health", ConstTableGetMonsterHealth, {0, 200, 430, 930, 1480, 2480, 3530, 5030, 6580, 8580, 10580}},
        {"monster power", ConstTableGetMonsterPower, {112, 194, 331, 528, 805, 1164, 1626, 2195, 2891, 3707, 4602}},
        {"attribute base", ConstTableGetPlayerAttributeBase, {20, 62, 124, 206, 308, 430, 572, 734, 916, 1118, 1340}},
        {"attribute max", ConstTableGetPlayerAttributeMax, {80, 200, 370, 590, 860, 1190, 1580, 2010, 2500, 3050, 3660}},
        {"health", ConstTableGetPlayerHealth, {0, 200, 430, 930, 1480, 2480, 3530, 5030, 6580, 8580, 10580}},
        {"item defence", ConstTableGetPlayerItemDefense, {115, 162, 232, 319, 431, 560, 714, 885, 1081, 1291, 1501}},
        {"item power", ConstTableGetPlayerItemPower, {170, 202, 253, 315, 396, 488, 599, 721, 862, 1012, 1162}},
    };
    // A worked entry: health at level 30 is 19 * 20 for the first band plus 11 * 50 for the
    // second, 380 + 550 = 930.
    for (const auto& table : tables) {
        for (uint32_t i = 0; i < 11; ++i)
            EXPECT_EQ(table.values[i], table.get(i * 10)) << table.name << " at level " << i * 10;
    }
    // Kept apart because this getter returns a float. Level 30 is 1.0 plus 20 steps of 0.1 and 10
    // of 0.2, which is 5.
    const float critical[11] = {1, 2, 3, 5, 7, 10, 13, 17, 21, 26, 31};
    for (uint32_t i = 0; i < 11; ++i)
        EXPECT_FLOAT_NEAR(critical[i], ConstTableGetCriticalDefense(i * 10)) << i * 10;
    // Past level 75 experience rises by the same amount each level.
    for (uint32_t level = 76; level < CONST_LEVELS; ++level)
        EXPECT_EQ(44565u, ConstTableGetExperienceForLevel(level) - ConstTableGetExperienceForLevel(level - 1)) << level;
}

TEST(ConstTablesDeathTest, LevelPastTheTableAsserts) {
    // CONST_LEVELS is 101, the first index past the end. The pattern is a regular expression, so
    // the parentheses of the message are escaped.
    EXPECT_DEATH(ConstTableGetPlayerHealth(CONST_LEVELS), "level < arrsize\\(s_playerHealthLut\\)");
}

TEST(ConstTimeTest, DurationTextIsTheCountOfItsLargestUnit) {
    struct Case {
        uint32_t seconds, count, unitText;
    };
    // Covers all seven units, and durations that don't divide evenly: 119 seconds are 1 minute
    // with 59 dropped. Zero falls through to seconds with count 0.
    const Case cases[] = {
        {40, 40, 47546},      {119, 1, 48963},       {7200, 2, 48222},     {3 * 86400, 3, 49355},
        {1209600, 2, 47307}, {2592000, 1, 49161}, {63072000, 2, 49318}, {0, 0, 47546},
    };
    for (const Case& c : cases) {
        // The slots are raw numbers, 1 for the count and 13 for the unit's text, so the test also
        // pins the parameter numbers used by the formatter.
        const std::u16string expected = TextEncodeIdArgs(
            49177, {TextParamNumber(1, c.count), TextParamString(13, TextEncodeId(c.unitText))});
        // Wrapped in a string so that the characters are compared and not two pointers.
        EXPECT_EQ(expected, std::u16string(ConstTimeFormatDurationAlt(c.seconds))) << c.seconds;
    }
}

TEST(ConstTimeTest, ClockTextHasAnHourPartFromOneHourOnAndDurationUsesItsOwnUnitTexts) {
    // 3599 is the last second without an hour part. Slots 8 and 9 hold minutes and seconds here
    // and in the longer text, where slot 7 holds the hours.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(46818, {TextParamString(8, u"59"), TextParamString(9, u"59")})),
              std::u16string(ConstTimeFormatClock(3599)));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(
                  48612, {TextParamString(7, u"01"), TextParamString(8, u"00"), TextParamString(9, u"05")})),
              std::u16string(ConstTimeFormatClock(3605)));
    // 7198 is 3600 + 59 * 60 + 58, so each part shows a different number and a swap would be seen.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(
                  48612, {TextParamString(7, u"01"), TextParamString(8, u"59"), TextParamString(9, u"58")})),
              std::u16string(ConstTimeFormatClock(7198)));
    const std::pair<uint32_t, uint32_t> units[] = {{31536000, 46769}, {86399, 47713}, {59, 47687}};
    for (const auto& [seconds, unitText] : units) {
        uint32_t count = 0;
        // The count comes from the function itself, so this loop tests the choice of unit text;
        // the counts are tested elsewhere.
        ConstTimeDurationUnit(seconds, &count);
        const std::u16string expected = TextEncodeIdArgs(
            49177, {TextParamNumber(1, count), TextParamString(13, TextEncodeId(unitText))});
        EXPECT_EQ(expected, std::u16string(ConstTimeFormatDuration(seconds))) << seconds;
    }
}

TEST(ConstTimeTest, DurationsClocksAndTimesOfDay) {
    struct Case {
        uint32_t seconds, unit, count;
    };
    // Each unit at its exact threshold, where the comparison must already accept it, and 59 and
    // 86399 one second below the next unit.
    const Case cases[] = {
        {59, CONST_TIME_SECONDS, 59}, {60, CONST_TIME_MINUTES, 1},   {86399, CONST_TIME_HOURS, 23},
        {86400, CONST_TIME_DAYS, 1},  {604800, CONST_TIME_WEEKS, 1}, {2592000, CONST_TIME_MONTHS, 1},
        {31536000, CONST_TIME_YEARS, 1}, {0, CONST_TIME_SECONDS, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a call that leaves count unwritten fails,
        // even for a duration of 0.
        uint32_t count = 99;
        EXPECT_EQ(ConstTimeDurationUnit(c.seconds, &count), c.unit) << c.seconds;
        EXPECT_EQ(count, c.count) << c.seconds;
    }
    ConstClockText clock;
    ConstTimeClockParts(3599, &clock);
    EXPECT_STREQ(clock.hours, "");
    EXPECT_STREQ(clock.minutes, "59");
    EXPECT_STREQ(clock.seconds, "59");
    // One second later the hour part appears, and the minutes and seconds go back to 00. The same
    // object is used again, so the empty hours must be overwritten.
    ConstTimeClockParts(3600, &clock);
    EXPECT_STREQ(clock.hours, "01");
    EXPECT_STREQ(clock.minutes, "00");
    EXPECT_STREQ(clock.seconds, "00");

    char hour[4], minute[4];
    // Starts as true so that the check for false below proves the call wrote it.
    bool pm = true;
    ConstTimeOfDayParts(0, 5, CONST_TIME_SHOW_AM_PM, hour, minute, &pm);
    EXPECT_STREQ(hour, "12");
    EXPECT_STREQ(minute, "05");
    EXPECT_FALSE(pm);
    // Noon shows the same 12 as midnight above; pm alone tells them apart.
    ConstTimeOfDayParts(12, 5, CONST_TIME_SHOW_AM_PM, hour, minute, &pm);
    EXPECT_STREQ(hour, "12");
    EXPECT_TRUE(pm);
    // Padding works together with the 24 hour form.
    ConstTimeOfDayParts(7, 30, CONST_TIME_USE24 | CONST_TIME_PAD_HOURS, hour, minute, &pm);
    EXPECT_STREQ(hour, "07");
    // With no flags the form is twelve hours without padding, so 19 becomes a plain 7.
    ConstTimeOfDayParts(19, 30, 0, hour, minute, &pm);
    EXPECT_STREQ(hour, "7");
}

TEST(ConstTimeTest, MonthNamesComeInTwoFormsThroughTheLiteralText) {
    // Builds the expected text by placing the name in literal slot 7 of text 49787, the way the
    // function under test does.
    const auto literal = [](const char16_t* name) {
        return std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, name)}));
    };
    EXPECT_EQ(literal(u"January"), std::u16string(ConstTimeGetMonthName(1, 0)));
    EXPECT_EQ(literal(u"December"), std::u16string(ConstTimeGetMonthName(12, 0)));
    EXPECT_EQ(literal(u"Sep"), std::u16string(ConstTimeGetMonthName(9, 1)));
}

TEST(ConstTablesDeathTest, MonthOutsideOneToTwelveAsserts) {
    EXPECT_DEATH(ConstTimeGetMonthName(0, 0), "month");
    // 13 is the first month past the row, and passes the check for zero before it fails the upper
    // bound.
    EXPECT_DEATH(ConstTimeGetMonthName(13, 0), "month < arrsize");
}

namespace {

// A time zone for the length of a test.
class CTimeZone {
public:
    // Keeps the old TZ before replacing it. TZ belongs to the whole process, so anything else that
    // reads local time meanwhile sees the new zone too.
    explicit CTimeZone(const char* zone) {
        if (const char* old = getenv("TZ"))
            m_old = old, m_had = true;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; the destructor does the same after it restores the
        // old value.
        tzset();
    }
    // An unset TZ must become unset again, since an empty value is a different setting; m_had
    // keeps the two apart.
    ~CTimeZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore the old zone a second time from its own destructor, so copying is ruled
    // out.
    CTimeZone(const CTimeZone&) = delete;
    CTimeZone& operator=(const CTimeZone&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

// Builds the expected text. An amPm of 0 selects the form without AM or PM; otherwise its coded
// text goes into slot 15, two after the first segment slot 13.
std::u16string TimeOfDay(const wchar* hour, const wchar* minute, uint32_t amPm) {
    if (!amPm)
        return TextEncodeIdArgs(CONST_TEXT_TIME_OF_DAY, {TextParamString(7, hour), TextParamString(8, minute)});
    return TextEncodeIdArgs(CONST_TEXT_TIME_OF_DAY_AM_PM,
                            {TextParamString(7, hour), TextParamString(8, minute), TextParamString(15, TextEncodeId(amPm))});
}

// The hour shows by the flags (of 24, or of 12 with 0 shown as 12, padded
// or not), the minute always with two digits, and AM before noon.
TEST(ConstTimeTest, ATimeOfDayIsItsHourAndMinuteWithAmOrPmWhenAsked) {
    struct Case {
        int32_t hour, minute;
        uint32_t flags;
        const wchar *hourText, *minuteText;
        uint32_t amPm;
    };
    // Includes both edges of the half day: 11:59 is AM and 12:05 is PM. Hour 0 shows as 12 with or
    // without AM and PM, and as 0 in the 24 hour form.
    const Case cases[] = {
        {0, 5, CONST_TIME_SHOW_AM_PM, u"12", u"05", CONST_TEXT_AM},
        {11, 59, CONST_TIME_SHOW_AM_PM, u"11", u"59", CONST_TEXT_AM},
        {12, 5, CONST_TIME_SHOW_AM_PM, u"12", u"05", CONST_TEXT_PM},
        {21, 0, CONST_TIME_SHOW_AM_PM | CONST_TIME_PAD_HOURS, u"09", u"00", CONST_TEXT_PM},
        {23, 59, CONST_TIME_SHOW_AM_PM, u"11", u"59", CONST_TEXT_PM},
        {9, 3, 0, u"9", u"03", 0},
        {0, 30, 0, u"12", u"30", 0},
        {9, 3, CONST_TIME_PAD_HOURS, u"09", u"03", 0},
        {21, 7, CONST_TIME_USE24, u"21", u"07", 0},
        {0, 0, CONST_TIME_USE24, u"0", u"00", 0},
    };
    for (const Case& c : cases) {
        // The date fields stay the same in each case, as the formatter reads just the hour and
        // minute.
        const TimeDesc time = {2026, 12, 31, 4, c.hour, c.minute, 0};
        EXPECT_EQ(TimeOfDay(c.hourText, c.minuteText, c.amPm), std::u16string(ConstTimeFormatTimeOfDay(time, c.flags)))
            << c.hour << ":" << c.minute << " flags " << c.flags;
    }
}

TEST(ConstTimeDeathTest, AmAndPmGoWithTwelveHoursOnly) {
    const TimeDesc time = {2026, 12, 31, 4, 9, 30, 0};
    // The bars are escaped because an unescaped bar means a choice in a regular expression.
    EXPECT_DEATH(ConstTimeFormatTimeOfDay(time, CONST_TIME_SHOW_AM_PM | CONST_TIME_USE24), "!showAmPm \\|\\| !use24");
}

// A file time shows in local time: two hours east of UTC, half past eleven
// at night on the last day of a year is the next year's first day.
TEST(ConstTimeTest, ADateAndATimeOfDayOfAFileTimeAreLocal) {
    // POSIX zones count westward, so -2 means two hours ahead of UTC. The object must live until
    // the last check, as each call converts to local time anew.
    CTimeZone zone("XST-2");
    const uint64_t fileTime = TimeDescToFileTime({2026, 12, 31, 4, 23, 30, 0});
    // Ends the test if the conversion gave 0, since the comparisons below would then be about
    // another moment.
    ASSERT_NE(0u, fileTime);
    // 23:30 plus two hours is 01:30 on the first of January 2027, so the day, month and year all
    // differ from the input.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(CONST_TEXT_DATE,
                                              {TextParamNumber(1, 1), TextParamNumber(2, 1), TextParamNumber(3, 2027)})),
              std::u16string(ConstTimeFormatDate(fileTime)));
    EXPECT_EQ(TimeOfDay(u"01", u"30", 0),
              std::u16string(ConstTimeFormatFileTimeOfDay(fileTime, CONST_TIME_USE24 | CONST_TIME_PAD_HOURS)));
    // The same moment with other flags: the hour loses its padding and gains the AM text.
    EXPECT_EQ(TimeOfDay(u"1", u"30", CONST_TEXT_AM),
              std::u16string(ConstTimeFormatFileTimeOfDay(fileTime, CONST_TIME_SHOW_AM_PM)));
}

}  // namespace
