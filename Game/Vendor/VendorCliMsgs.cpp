/*
 * Defines the field layouts of the vendor messages and hands them to the message layer. Each
 * schema array is wrapped in a send or receive definition, the two definition tables are joined in
 * s_tables, and that one object serves start-up registration, the explicit register call and the
 * table getters. Received messages share a single handler, which tells them apart by id.
 */
#include "Game/Vendor/VendorCliMsgs.h"

#include "Services/Msg/MsgCmdTables.h"

namespace {

constexpr uint32_t MSG_SEND_00[] = {0x86, 0x404, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_SEND_01[] = {0x87, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_SEND_02[] = {0x89, 0x404, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_SEND_03[] = {0x8A, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_SEND_04[] = {0x8B, 0x404};
constexpr uint32_t MSG_RECV_00[] = {0x1E6, 0x404, 0x404};
constexpr uint32_t MSG_RECV_01[] = {0x1E7, 0x404, 0x404, 0x404, 0x404, 0x404, 0x104, 0x4017, 0x20017};
constexpr uint32_t MSG_RECV_02[] = {0x1E8, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_03[] = {0x1E9, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_04[] = {0x1EA, 0x404, 0x404};
constexpr uint32_t MSG_RECV_05[] = {0x1EB, 0x404};
constexpr uint32_t MSG_RECV_06[] = {0x1EC, 0x404, 0x404};
constexpr uint32_t MSG_RECV_07[] = {0x1ED, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_08[] = {0x1EE, 0x404};
constexpr uint32_t MSG_RECV_09[] = {0x1EF, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_10[] = {0x1F0, 0x404};
constexpr uint32_t MSG_RECV_11[] = {0x1F1, 0x404, 0x404, 0x104};

const MsgCmdSendDef MSG_SEND[] = {
    MsgCmdSend(MSG_SEND_00),
    MsgCmdSend(MSG_SEND_01),
    MsgCmdSend(MSG_SEND_02),
    MsgCmdSend(MSG_SEND_03),
    MsgCmdSend(MSG_SEND_04),
};
// Each entry names the same handler, so a new received message needs both a row here and a branch
// in VendorCliRecvMsg.
const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_01, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_02, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_03, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_04, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_05, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_06, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_07, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_08, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_09, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_10, VendorCliRecvMsg),
    MsgCmdRecv(MSG_RECV_11, VendorCliRecvMsg),
};

// constinit forces initialisation at compile time, so the object is complete before any start-up
// code can register it.
constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_SEND, MSG_RECV);

MSG_CMD_TABLES_STARTUP(STARTUP_GAME_VENDOR, "Game.Vendor.Msgs", s_tables);

}  // namespace

const MsgCmdSendDef* VendorCliGetMsgSendTable(uint32_t* count) {
    return s_tables.Send(count);
}

const MsgCmdRecvDef* VendorCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

// Counts one 32-bit slot per schema word, the id included: 0x1E8 has five words and gives 20
// bytes. An unknown id gives 4, enough for the id alone. String fields also count as one slot, so
// the result does not cover the inline text of 0x1E7.
uint32_t VendorCliRecvBytes(uint32_t msgId) {
    for (const MsgCmdRecvDef& def : MSG_RECV)
        if (def.cmds[0] == msgId)
            return 4 * def.count;
    return 4;
}

void VendorCliRegisterMsgs() {
    s_tables.Register();
}
