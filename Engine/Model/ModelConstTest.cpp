#include "Engine/Model/ModelConst.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ModelConst, StartUpSetsAnglesAndSeedsTheGenerators) {
    const CStartupEntry* entry = StartupTable()->Find("Engine.ModelConst");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_GROUP_ENGINE, entry->Group());
    entry->Init()();
    EXPECT_NEAR(0.17632698, g_modelTan10, 1e-6);
    EXPECT_NEAR(0.57735027, g_modelTan30, 1e-6);
    // The same sequence as a generator seeded by hand, and different
    // sequences for the two seeds.
    RandState a;
    RandState b;
    RandSeed(&a, MODEL_RAND_SEED_A);
    RandSeed(&b, MODEL_RAND_SEED_B);
    for (int i = 0; i < 4; ++i) {
        const uint32_t fromA = RandNext(ModelRandA());
        EXPECT_EQ(RandNext(&a), fromA);
        EXPECT_EQ(RandNext(&b), RandNext(ModelRandB()));
    }
    EXPECT_NE(RandNext(ModelRandA()), RandNext(ModelRandB()));
}

}  // namespace
