/*
 * Finds both startup entries by name, runs them and checks what they leave behind: the quotients
 * in the table and the generator's first two draws.
 */
#include "Engine/Map/MapTerrainTables.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

namespace {

TEST(MapTerrainTables, ReciprocalsAreIntegerQuotientsOf256) {
    const CStartupEntry* entry = StartupTable()->Find("Engine.MapTerrainTables");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_GROUP_ENGINE, entry->Group());
    entry->Init()();
    const uint32_t* table = MapTerrainReciprocals();
    // Quotients are cut, not rounded: 256 / 7 is 36.57 and gives 36, and 129 to 255 all give 1.
    const struct {
        uint32_t i;
        uint32_t value;
    } cases[] = {{0, 0}, {1, 256}, {2, 128}, {3, 85}, {7, 36}, {128, 2}, {129, 1}, {255, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, table[c.i]) << c.i;
}

TEST(MapTerrainTables, EnvironmentGeneratorStartsAtItsSeed) {
    const CStartupEntry* entry = StartupTable()->Find("Engine.MapEnvironmentRandom");
    ASSERT_NE(nullptr, entry);
    // Seeds the generator again, so draws made earlier in the process do not shift the comparison.
    entry->Init()();
    RandState expected;
    RandSeed(&expected, MAP_ENVIRONMENT_RAND_SEED);
    EXPECT_EQ(RandNext(&expected), RandNext(MapEnvironmentRand()));
    EXPECT_EQ(RandNext(&expected), RandNext(MapEnvironmentRand()));
}

}  // namespace
