#include "Game/Portal/PortalTokens.h"

#include "Core/Common/Startup.h"
#include "Game/Portal/PortalTokenRows.h"

#include <mutex>

namespace {

TokenTable s_cmd;
std::once_flag s_built;

void Build() {
    TokenTableInit(&s_cmd, PORTAL_CMD_ROWS);
}

void Free() {
    s_cmd.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_GAME_PORTAL, "Game.Portal.Tokens", Startup);

template <typename T>
const T* Built(const T* table) {
    std::call_once(s_built, Build);
    return table;
}

}  // namespace

const TokenTable* PortalGetCmdTable() {
    return Built(&s_cmd);
}
