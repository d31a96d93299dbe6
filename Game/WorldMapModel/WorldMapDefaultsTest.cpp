/*
 * Compares each entry of the shared defaults record with literal values.
 */
#include "Game/WorldMapModel/WorldMapDefaults.h"

#include "Core/Basics/Str.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldMapDefaults, HoldTheDefaultValuesUnsetIndicesAndAnyFirst) {
    const WorldMapDefaults* defaults = WorldMapGetDefaults();
    const uint32_t values[WORLD_MAP_DEFAULT_VALUES] = {100, 100, 550, 330};
    for (uint32_t i = 0; i < WORLD_MAP_DEFAULT_VALUES; ++i)
        EXPECT_EQ(values[i], defaults->values[i]) << i;
    for (uint32_t i = 0; i < WORLD_MAP_DEFAULT_INDICES; ++i)
        EXPECT_EQ(-1, defaults->indices[i]) << i;
    // A fatal check, so StrCmp never receives a null name.
    ASSERT_NE(nullptr, defaults->names[0]);
    EXPECT_EQ(0, StrCmp(u"Any", defaults->names[0]));
    // Names the initializer leaves out are null, because aggregate initialization zeroes the rest
    // of the array.
    for (uint32_t i = 1; i < WORLD_MAP_DEFAULT_NAMES; ++i)
        EXPECT_EQ(nullptr, defaults->names[i]) << i;
}

}  // namespace
