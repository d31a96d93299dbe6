/*
 * Joins each row list of TOKEN_TABLE_DEFS to the table object at the same index and hands all the
 * pairs to one table set, through which every lookup here passes.
 */
#include "Game/Content/ContentTokens.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Content/ConstTokens.h"
#include "Game/Content/ContentTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

#include <array>
#include <iterator>

namespace {

static_assert(std::size(Content::TOKEN_TABLE_DEFS) == CONTENT_TOKEN_TABLES);

TokenTable s_tables[CONTENT_TOKEN_TABLES];

constexpr std::array<CTokenTableEntry, CONTENT_TOKEN_TABLES> Rows() {
    std::array<CTokenTableEntry, CONTENT_TOKEN_TABLES> rows;
    for (uint32_t i = 0; i < CONTENT_TOKEN_TABLES; ++i)
        rows[i] = CTokenTableEntry(&s_tables[i], Content::TOKEN_TABLE_DEFS[i].count, Content::TOKEN_TABLE_DEFS[i].rows);
    return rows;
}
// Both objects are constant-initialised, so a lookup made from another file's dynamic initialiser
// never finds the row list empty.
constinit const std::array<CTokenTableEntry, CONTENT_TOKEN_TABLES> s_rows = Rows();
constinit CTokenTableSet s_set(s_rows.data(), s_rows.size());

TOKEN_TABLE_SET_STARTUP(STARTUP_GAME_CONTENT, "Game.Content.Tokens", s_set);

}  // namespace

const TokenTable* ContentGetTokenTable(uint32_t index) {
    ASSERTMSG(index < CONTENT_TOKEN_TABLES, "index < CONTENT_TOKEN_TABLES");
    return s_set.Built(&s_tables[index]);
}

const TokenTable* ContentGetFieldTokenTable(uint32_t index) {
    if (index < CONTENT_TOKEN_TABLES)
        return ContentGetTokenTable(index);
    // Place 258 gives the map-type table and 259 upwards give null, whereas ContentGetTokenTable
    // asserts on all of these.
    return index == CONTENT_TOKEN_TABLE_MAP_TYPE ? ConstGetMapTypeTable() : nullptr;
}

const TokenTable* ContentGetScopeTable() {
    return ContentGetTokenTable(0);
}

const TokenTable* ContentGetTypeNameTable() {
    return ContentGetTokenTable(1);
}
