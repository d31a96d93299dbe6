#include "Game/Net/GcRandom.h"

#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

namespace {

// The first draws after a seed of GC_RAND_SEED.
bool DrawsAsSeeded() {
    RandState expected;
    RandSeed(&expected, GC_RAND_SEED);
    for (int i = 0; i < 3; ++i) {
        if (RandNext(&expected) != RandNext(GcRand()))
            return false;
    }
    return true;
}

// Every run of the program starts the generator on the same seed, and its
// start-up seeds it again.
TEST(GcRandom, StartUpSeedsWithOneForTheSameSequenceEveryRun) {
    const CStartupEntry* entry = StartupTable()->Find("Game.NetRandom");
    ASSERT_NE(nullptr, entry);
    for (int run = 0; run < 2; ++run) {
        entry->Init()();
        EXPECT_TRUE(DrawsAsSeeded()) << run;
    }
}

TEST(GcRandomStartupDeathTest, TheProgramsStartUpSeedsIt) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Game.NetRandom"); },
                                     [] { return DrawsAsSeeded(); });
}

}  // namespace
