#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/Startup.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(AgentViewConst, AnglesHaveTheirValues) {
    const CStartupEntry* entry = StartupTable()->Find("Game.AgentViewConst");
    ASSERT_NE(nullptr, entry);
    entry->Init()();
    EXPECT_NEAR(0.08715574, g_agentViewCos85, 1e-6);
    EXPECT_NEAR(0.99999986, g_agentViewCos003, 1e-7);
    EXPECT_LT(g_agentViewCos003, 1.0f);
}

TEST(AgentViewConstStartupDeathTest, StartUpSetsTheAngles) {
    TestSupport::ExpectStartUpBuilds([] { return g_agentViewCos85 == 0.0f; },
                                     [] { return g_agentViewCos85 > 0.0871f && g_agentViewCos85 < 0.0872f; });
}

}  // namespace
