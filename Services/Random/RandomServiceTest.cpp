#include "Services/Random/RandomService.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomService, StartsAtItsSeedEveryRun) {
    const CStartupEntry* entry = StartupTable()->Find("Services.Random");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_GROUP_SERVICES, entry->Group());
    RandState expected;
    RandSeed(&expected, RANDOM_SERVICE_SEED);
    const uint32_t first = RandNext(&expected);
    for (int run = 0; run < 2; ++run) {
        entry->Init()();
        EXPECT_EQ(first, RandNext(RandomServiceGet())) << run;
    }
}

}  // namespace
