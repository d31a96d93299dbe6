#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

namespace {

TEST(AgentViewConst, AnglesAreSetAtStartUp) {
    const CStartupEntry* entry = StartupTable()->Find("Game.AgentViewConst");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_GROUP_GAME_MODULES, entry->Group());
    entry->Init()();
    EXPECT_NEAR(0.08715574, g_agentViewCos85, 1e-6);
    EXPECT_NEAR(0.99999986, g_agentViewCos003, 1e-7);
    EXPECT_LT(g_agentViewCos003, 1.0f);
}

}  // namespace
