/*
 * Serves the portal command table through a one-entry table set, so the getter reaches s_cmd only
 * by way of that set.
 */
#include "Game/Portal/PortalTokens.h"

#include "Game/Portal/PortalTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

namespace {

TokenTable s_cmd;
constinit const CTokenTableEntry s_rows[] = {{&s_cmd, PORTAL_CMD_ROWS}};
constinit CTokenTableSet s_tables(s_rows);

TOKEN_TABLE_SET_STARTUP(STARTUP_GAME_PORTAL, "Game.Portal.Tokens", s_tables);

}  // namespace

const TokenTable* PortalGetCmdTable() {
    return s_tables.Built(&s_cmd);
}
