#include "Game/Content/ConstTokens.h"

#include "Core/Common/Startup.h"
#include "Game/Content/ConstTokenRows.h"

#include <mutex>

namespace {

TokenTable s_mapType;
std::once_flag s_built;

void Build() {
    TokenTableInit(&s_mapType, CONST_MAP_TYPE_ROWS);
}

void Free() {
    s_mapType.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_GAME_CONST, "Game.Const.Tokens", Startup);

template <typename T>
const T* Built(const T* table) {
    std::call_once(s_built, Build);
    return table;
}

}  // namespace

const TokenTable* ConstGetMapTypeTable() {
    return Built(&s_mapType);
}
