/*
 * Binds the game server's messages 6 and 7 to their handlers in one receive table, which a startup
 * entry covers and which can also be registered or read on demand.
 */
#include "Game/Account/AcctCliMsgs.h"

#include "Game/Account/AcctCli.h"

#include "Services/Msg/MsgCmdTables.h"

namespace {

constexpr uint32_t MSG_RECV_00[] = {ACCT_CLI_MSG_VALUE, 0x204, 0x204, 0x204};
constexpr uint32_t MSG_RECV_01[] = {ACCT_CLI_MSG_TEXT, 0x7A17};

const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, AcctCliRecvValue),
    MsgCmdRecv(MSG_RECV_01, AcctCliRecvText),
};

constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_RECV);

MSG_CMD_TABLES_STARTUP(STARTUP_GAME_ACCOUNT, "Game.Account.Msgs", s_tables);

}  // namespace

const MsgCmdRecvDef* AcctCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

void AcctCliRegisterMsgs() {
    s_tables.Register();
}
