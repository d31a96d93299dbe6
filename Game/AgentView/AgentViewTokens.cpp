/*
 * Builds the test command table from its rows through a table set registered with start-up;
 * lookups go through Built, so they may come before start-up.
 */
#include "Game/AgentView/AgentViewTokens.h"

#include "Game/AgentView/AgentViewTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

namespace {

TokenTable s_testCmd;
constinit const CTokenTableEntry s_rows[] = {{&s_testCmd, AGENT_VIEW_TEST_CMD_ROWS}};
constinit CTokenTableSet s_tables(s_rows);

TOKEN_TABLE_SET_STARTUP(STARTUP_GAME_AGENT_VIEW, "Game.AgentView.Tokens", s_tables);

}  // namespace

const TokenTable* AgentViewGetTestCmdTable() {
    return s_tables.Built(&s_testCmd);
}
