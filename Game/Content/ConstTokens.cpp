/*
 * Ties the map type keyword rows to the table they fill, in a set of one, and hands that table
 * out.
 */
#include "Game/Content/ConstTokens.h"

#include "Game/Content/ConstTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

namespace {

TokenTable s_mapType;
constinit const CTokenTableEntry s_rows[] = {{&s_mapType, CONST_MAP_TYPE_ROWS}};
constinit CTokenTableSet s_tables(s_rows);

TOKEN_TABLE_SET_STARTUP(STARTUP_GAME_CONST, "Game.Const.Tokens", s_tables);

}  // namespace

const TokenTable* ConstGetMapTypeTable() {
    return s_tables.Built(&s_mapType);
}
