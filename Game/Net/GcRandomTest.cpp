#include "Game/Net/GcRandom.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

namespace {

TEST(GcRandom, StartUpSeedsWithOneForTheSameSequenceEveryRun) {
    const CStartupEntry* entry = StartupTable()->Find("Game.NetRandom");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_GAME_NET, entry->Order());
    RandState expected;
    RandSeed(&expected, GC_RAND_SEED);
    for (int run = 0; run < 2; ++run) {
        entry->Init()();
        RandState copy = expected;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(RandNext(&copy), RandNext(GcRand())) << run << " " << i;
    }
}

}  // namespace
