#include "Game/Content/ContentTokens.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentTokenRows.h"

#include <iterator>
#include <mutex>

namespace {

static_assert(std::size(Content::TOKEN_TABLE_DEFS) == CONTENT_TOKEN_TABLES);

TokenTable s_tables[CONTENT_TOKEN_TABLES];
std::once_flag s_built;

void Build() {
    for (uint32_t i = 0; i < CONTENT_TOKEN_TABLES; ++i)
        TokenTableInit(&s_tables[i], Content::TOKEN_TABLE_DEFS[i].count, Content::TOKEN_TABLE_DEFS[i].rows);
}

void Free() {
    for (TokenTable& table : s_tables)
        table.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_GAME_CONTENT, "Game.Content.Tokens", Startup);

}  // namespace

const TokenTable* ContentGetTokenTable(uint32_t index) {
    ASSERTMSG(index < CONTENT_TOKEN_TABLES, "index < CONTENT_TOKEN_TABLES");
    std::call_once(s_built, Build);
    return &s_tables[index];
}

const TokenTable* ContentGetScopeTable() {
    return ContentGetTokenTable(0);
}

const TokenTable* ContentGetTypeNameTable() {
    return ContentGetTokenTable(1);
}
