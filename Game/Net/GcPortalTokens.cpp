#include "Game/Net/GcPortalTokens.h"

#include "Core/Common/Startup.h"
#include "Game/Net/GcPortalTokenRows.h"

#include <mutex>

namespace {

TokenTableA s_groupState;
TokenTableA s_channelKind;
TokenTableA s_roleFlag;
std::once_flag s_built;

void Build() {
    TokenTableInit(&s_groupState, GC_GROUP_STATE_ROWS);
    TokenTableInit(&s_channelKind, GC_CHANNEL_KIND_ROWS);
    TokenTableInit(&s_roleFlag, GC_ROLE_FLAG_ROWS);
}

void Free() {
    s_groupState.Free();
    s_channelKind.Free();
    s_roleFlag.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_GAME_NET, "Game.Net.PortalTokens", Startup);

template <typename T>
const T* Built(const T* table) {
    std::call_once(s_built, Build);
    return table;
}

}  // namespace

const TokenTableA* GcGetGroupStateTable() {
    return Built(&s_groupState);
}
const TokenTableA* GcGetChannelKindTable() {
    return Built(&s_channelKind);
}
const TokenTableA* GcGetRoleFlagTable() {
    return Built(&s_roleFlag);
}
