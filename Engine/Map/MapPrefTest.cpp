/*
 * Checks that preferences read back what was set, that excessive levels are capped and logged, and
 * that asking for a type without a value ends the process. The values are process-wide, so the
 * first two tests set what they changed back to 0.
 */
#include "Engine/Map/MapPref.h"

#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

TEST(MapPref, EachPreferenceKeepsItsValueAndTypeFiveIsNothing) {
    struct Case {
        uint32_t type;
        uint32_t value;
    };
    const Case cases[] = {{MAP_PREF_REFLECTIONS, 2}, {MAP_PREF_SHADOW_QUALITY, 4}, {MAP_PREF_SHADOW_MAP_SIZE, 1},
                          {MAP_PREF_TRN_QUALITY, 1}, {MAP_PREF_DECALS, 1},         {MAP_PREF_PROP_DETAIL, 0x12345}};
    for (const Case& c : cases)
        MapSetPref(c.type, c.value);
    // Neither call may disturb a stored value: the loop below reads all six back afterwards.
    MapSetPref(MAP_PREF_NONE, 9);
    MapSetPref(42, 9);
    for (const Case& c : cases)
        EXPECT_EQ(MapGetPref(c.type), c.value) << c.type;
    for (const Case& c : cases)
        MapSetPref(c.type, 0);
    MapApplyPrefs(nullptr);
}

TEST(MapPref, OutOfRangeReflectionAndTerrainQualityFromOutsideAreCappedBeforeTheyAreStored) {
    TestSupport::CLogLines log;
    MapSetPref(MAP_PREF_REFLECTIONS, 7);
    MapSetPref(MAP_PREF_TRN_QUALITY, 0xFFFFFFFFu);
    EXPECT_EQ(MapGetPref(MAP_PREF_REFLECTIONS), 2u);
    EXPECT_EQ(MapGetPref(MAP_PREF_TRN_QUALITY), 2u);
    EXPECT_EQ(log.Count(u"out of range", LOG_ERROR), 2u);
    MapSetPref(MAP_PREF_REFLECTIONS, 0);
    MapSetPref(MAP_PREF_TRN_QUALITY, 0);
}

TEST(MapPrefDeathTest, AskingForNoPreferenceStops) {
    // The expected text contains the name of MapGetPref's parameter, so renaming that parameter in
    // its definition breaks these checks.
    EXPECT_DEATH(MapGetPref(MAP_PREF_NONE), "No valid case for switch variable 'pref'");
    EXPECT_DEATH(MapGetPref(0), "No valid case for switch variable 'pref'");
    EXPECT_DEATH(MapGetPref(8), "No valid case for switch variable 'pref'");
}
