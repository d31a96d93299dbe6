#include "Services/Random/RandomService.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

namespace {

// The start-up step sets the effects' shared generator back to its seed, so
// that every run of the client draws the same sequence from it.
TEST(RandomService, StartsTheSharedGeneratorAtItsSeedEveryRun) {
    const CStartupEntry* entry = StartupTable()->Find("Services.Random");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_GROUP_SERVICES, entry->Group());
    RandState expected;
    RandSeed(&expected, RANDOM_SERVICE_SEED);
    const uint32_t first = RandNext(&expected);
    const uint32_t second = RandNext(&expected);
    for (int run = 0; run < 2; ++run) {
        RandEffectsNext();
        RandEffectsNext();
        RandEffectsNext();
        entry->Init()();
        EXPECT_EQ(first, RandEffectsNext()) << run;
        EXPECT_EQ(second, RandEffectsNext()) << run;
    }
}

}  // namespace
