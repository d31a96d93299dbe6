#include "Game/Conversation/ConvCliMsgs.h"

#include "Game/Net/MsgNotBuilt.h"
#include "Services/Msg/MsgCmdTables.h"

namespace {

// The receive handler of every entry until the module's own handlers exist.
CMsgNotBuilt s_notBuilt("Conversation");
int32_t ConvCliRecvNotBuilt(const void *msg, void *) {
  return s_notBuilt.Handle(msg);
}

constexpr uint32_t MSG_SEND_00[] = {0x4D, 0x404, 0x404};
constexpr uint32_t MSG_SEND_01[] = {0x4E, 0x404};
constexpr uint32_t MSG_RECV_00[] = {0x104, 0x404, 0x404, 0x404, 0x404,
                                    0x404, 0x404, 0x404, 0x104, 0x20017};
constexpr uint32_t MSG_RECV_01[] = {0x105, 0x404, 0x404, 0x404,
                                    0x404, 0x404, 0x104, 0x20017};
constexpr uint32_t MSG_RECV_02[] = {0x106, 0x404, 0x404, 0x404, 0x104, 0x4017};
constexpr uint32_t MSG_RECV_03[] = {0x107, 0x404, 0x404, 0x404,
                                    0x404, 0x404, 0x404, 0x20017};
constexpr uint32_t MSG_RECV_04[] = {0x108, 0x404, 0x404,  0x404, 0x404, 0x104,
                                    0x404, 0x404, 0x404,  0x404, 0x104, 0x20017,
                                    0x404, 0x404, 0x4017, 0x8017};
constexpr uint32_t MSG_RECV_05[] = {0x109, 0x404, 0x404};
constexpr uint32_t MSG_RECV_06[] = {0x10A, 0x404};
constexpr uint32_t MSG_RECV_07[] = {0x10B, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_08[] = {0x1F5, 0x404, 0x404, 0x404};

const MsgCmdSendDef MSG_SEND[] = {
    MsgCmdSend(MSG_SEND_00),
    MsgCmdSend(MSG_SEND_01),
};
const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_01, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_02, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_03, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_04, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_05, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_06, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_07, ConvCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_08, ConvCliRecvNotBuilt),
};

constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_SEND, MSG_RECV);

MSG_CMD_TABLES_STARTUP(STARTUP_GAME_CONVERSATION, "Game.Conversation.Msgs",
                       s_tables);

} // namespace

const MsgCmdSendDef *ConvCliGetMsgSendTable(uint32_t *count) {
  return s_tables.Send(count);
}

const MsgCmdRecvDef *ConvCliGetMsgRecvTable(uint32_t *count) {
  return s_tables.Recv(count);
}

void ConvCliRegisterMsgs() { s_tables.Register(); }
