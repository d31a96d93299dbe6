#include "Game/Account/AcctCliMsgs.h"

#include "Game/Account/AcctCli.h"

#include "Services/Msg/MsgCmdTables.h"

namespace {

constexpr uint32_t MSG_RECV_00[] = {0x6, 0x204, 0x204, 0x204};
constexpr uint32_t MSG_RECV_01[] = {0x7, 0x7A17};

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
