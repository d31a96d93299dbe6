#include "Game/AgentView/AgentViewTokens.h"

#include "Core/Common/Startup.h"
#include "Game/AgentView/AgentViewTokenRows.h"

#include <mutex>

namespace {

TokenTable s_testCmd;
std::once_flag s_built;

void Build() {
    TokenTableInit(&s_testCmd, AGENT_VIEW_TEST_CMD_ROWS);
}

void Free() {
    s_testCmd.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_GAME_AGENT_VIEW, "Game.AgentView.Tokens", Startup);

template <typename T>
const T* Built(const T* table) {
    std::call_once(s_built, Build);
    return table;
}

}  // namespace

const TokenTable* AgentViewGetTestCmdTable() {
    return Built(&s_testCmd);
}
