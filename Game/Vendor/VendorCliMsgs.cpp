#include "Game/Vendor/VendorCliMsgs.h"

#include "Game/Net/MsgNotBuilt.h"
#include "Services/Msg/MsgCmdTables.h"

namespace {

// The receive handler of every entry until the module's own handlers exist.
CMsgNotBuilt s_notBuilt("Vendor");
int32_t VendorCliRecvNotBuilt(const void* msg, void*) {
    return s_notBuilt.Handle(msg);
}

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
const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_01, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_02, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_03, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_04, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_05, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_06, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_07, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_08, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_09, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_10, VendorCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_11, VendorCliRecvNotBuilt),
};

constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_SEND, MSG_RECV);

MSG_CMD_TABLES_STARTUP(STARTUP_GAME_VENDOR, "Game.Vendor.Msgs", s_tables);

}  // namespace

const MsgCmdSendDef* VendorCliGetMsgSendTable(uint32_t* count) {
    return s_tables.Send(count);
}

const MsgCmdRecvDef* VendorCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

void VendorCliRegisterMsgs() {
    s_tables.Register();
}
