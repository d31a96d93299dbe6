#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/Startup.h"

#include <cmath>

float g_agentViewCos85;
float g_agentViewCos003;

namespace {

float CosDegrees(float degrees) {
    return std::cos(degrees * (static_cast<float>(M_PI) / 180.0f));
}

StartupExitFn AgentViewConstStartup() {
    g_agentViewCos85 = CosDegrees(85.0f);
    g_agentViewCos003 = CosDegrees(0.03f);
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_AGENT_VIEW, "Game.AgentViewConst", AgentViewConstStartup);

}  // namespace
