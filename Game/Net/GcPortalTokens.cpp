/*
 * Binds three token tables to their keyword rows in one set. The getters go through Built, so a
 * lookup made before the start-up entry has run still gets a filled table.
 */
#include "Game/Net/GcPortalTokens.h"

#include "Game/Net/GcPortalTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

namespace {

TokenTableA s_groupState;
TokenTableA s_channelKind;
TokenTableA s_roleFlag;
// A further table needs its entry here.
constinit const CTokenTableEntry s_rows[] = {
    {&s_groupState, GC_GROUP_STATE_ROWS},
    {&s_channelKind, GC_CHANNEL_KIND_ROWS},
    {&s_roleFlag, GC_ROLE_FLAG_ROWS},
};
constinit CTokenTableSet s_tables(s_rows);

TOKEN_TABLE_SET_STARTUP(STARTUP_GAME_NET, "Game.Net.PortalTokens", s_tables);

}  // namespace

const TokenTableA* GcGetGroupStateTable() {
    return s_tables.Built(&s_groupState);
}
const TokenTableA* GcGetChannelKindTable() {
    return s_tables.Built(&s_channelKind);
}
const TokenTableA* GcGetRoleFlagTable() {
    return s_tables.Built(&s_roleFlag);
}
