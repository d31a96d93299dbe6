#include "Game/Mission/MissionCliMsgs.h"

#include "Game/Net/MsgNotBuilt.h"
#include "Services/Msg/MsgCmdTables.h"

namespace {

// The receive handler of every entry until the module's own handlers exist.
CMsgNotBuilt s_notBuilt("Mission");
int32_t MissionCliRecvNotBuilt(const void* msg, void*) {
    return s_notBuilt.Handle(msg);
}

constexpr uint32_t MSG_SEND_00[] = {0x6A};
constexpr uint32_t MSG_SEND_01[] = {0x6B};
constexpr uint32_t MSG_SEND_02[] = {0x6C};
constexpr uint32_t MSG_SEND_03[] = {0x6D};
constexpr uint32_t MSG_SEND_04[] = {0x6E, 0x1417, 0x2C05, 0x404, 0x404, 0x404, 0x200B, 0x6, 0x6005};
constexpr uint32_t MSG_SEND_05[] = {0x6F};
constexpr uint32_t MSG_SEND_06[] = {0x70};
constexpr uint32_t MSG_SEND_07[] = {0x71};
constexpr uint32_t MSG_SEND_08[] = {0x72, 0x404};
constexpr uint32_t MSG_SEND_09[] = {0x73};
constexpr uint32_t MSG_SEND_10[] = {0x74, 0x104, 0x104};
constexpr uint32_t MSG_SEND_11[] = {0x75, 0x4017};
constexpr uint32_t MSG_SEND_12[] = {0x76, 0x104};
constexpr uint32_t MSG_SEND_13[] = {0x77, 0x104};
constexpr uint32_t MSG_SEND_14[] = {0xA1};
constexpr uint32_t MSG_SEND_15[] = {0x9F, 0x104};
constexpr uint32_t MSG_SEND_16[] = {0xA0, 0x104};
constexpr uint32_t MSG_RECV_00[] = {0x173, 0x104};
constexpr uint32_t MSG_RECV_01[] = {0x174, 0x104};
constexpr uint32_t MSG_RECV_02[] = {0x175};
constexpr uint32_t MSG_RECV_03[] = {0x176, 0x104, 0x104, 0x104, 0x104};
constexpr uint32_t MSG_RECV_04[] = {0x177, 0x1417};
constexpr uint32_t MSG_RECV_05[] = {0x178, 0x404};
constexpr uint32_t MSG_RECV_06[] = {0x179, 0x1005, 0x1005, 0x1417, 0x204, 0x4000B, 0x6};
constexpr uint32_t MSG_RECV_07[] = {0x17A};
constexpr uint32_t MSG_RECV_08[] = {0x17B};
constexpr uint32_t MSG_RECV_09[] = {0x17C, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_10[] = {0x17D, 0x104};
constexpr uint32_t MSG_RECV_11[] = {0x17E};
constexpr uint32_t MSG_RECV_12[] = {0x17F, 0x804, 0x104, 0x404};
constexpr uint32_t MSG_RECV_13[] = {0x180, 0x204};
constexpr uint32_t MSG_RECV_14[] = {0x181};
constexpr uint32_t MSG_RECV_15[] = {0x187, 0x204};
constexpr uint32_t MSG_RECV_16[] = {0x182, 0x104};
constexpr uint32_t MSG_RECV_17[] = {0x184};
constexpr uint32_t MSG_RECV_18[] = {0x183, 0x12, 0x12, 0x12, 0x204, 0x104};
constexpr uint32_t MSG_RECV_19[] = {0x185};
constexpr uint32_t MSG_RECV_20[] = {0x186, 0x50, 0x204, 0x404, 0x104, 0x404, 0x404};
constexpr uint32_t MSG_RECV_21[] = {0x188, 0x7A17};
constexpr uint32_t MSG_RECV_22[] = {0x189, 0x404, 0x204, 0x204, 0x104, 0x104, 0x104, 0x20C, 0x104, 0x104, 0x104,
                                    0x104, 0x104, 0x104, 0x104, 0x204, 0x104, 0x3017};
constexpr uint32_t MSG_RECV_23[] = {0x18A};
constexpr uint32_t MSG_RECV_24[] = {0x18B, 0x50, 0x204, 0x404, 0x104, 0x104, 0x12, 0x104, 0x1417};
constexpr uint32_t MSG_RECV_25[] = {0x18C, 0x1C05, 0x404, 0x404, 0x204, 0x404, 0x204};
constexpr uint32_t MSG_RECV_26[] = {0x18D, 0x3};
constexpr uint32_t MSG_RECV_27[] = {0x18E, 0x7A17};
constexpr uint32_t MSG_RECV_28[] = {0x18F, 0x404};
constexpr uint32_t MSG_RECV_29[] = {0x190, 0x404};
constexpr uint32_t MSG_RECV_30[] = {0x230, 0x204};
constexpr uint32_t MSG_RECV_31[] = {0x231, 0x204, 0x404, 0x104};

const MsgCmdSendDef MSG_SEND[] = {
    MsgCmdSend(MSG_SEND_00),
    MsgCmdSend(MSG_SEND_01),
    MsgCmdSend(MSG_SEND_02),
    MsgCmdSend(MSG_SEND_03),
    MsgCmdSend(MSG_SEND_04),
    MsgCmdSend(MSG_SEND_05),
    MsgCmdSend(MSG_SEND_06),
    MsgCmdSend(MSG_SEND_07),
    MsgCmdSend(MSG_SEND_08),
    MsgCmdSend(MSG_SEND_09),
    MsgCmdSend(MSG_SEND_10),
    MsgCmdSend(MSG_SEND_11),
    MsgCmdSend(MSG_SEND_12),
    MsgCmdSend(MSG_SEND_13),
    MsgCmdSend(MSG_SEND_14),
    MsgCmdSend(MSG_SEND_15),
    MsgCmdSend(MSG_SEND_16),
};
const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_01, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_02, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_03, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_04, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_05, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_06, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_07, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_08, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_09, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_10, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_11, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_12, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_13, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_14, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_15, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_16, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_17, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_18, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_19, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_20, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_21, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_22, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_23, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_24, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_25, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_26, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_27, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_28, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_29, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_30, MissionCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_31, MissionCliRecvNotBuilt),
};

constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_SEND, MSG_RECV);

MSG_CMD_TABLES_STARTUP(STARTUP_GAME_MISSION, "Game.Mission.Msgs", s_tables);

}  // namespace

const MsgCmdSendDef* MissionCliGetMsgSendTable(uint32_t* count) {
    return s_tables.Send(count);
}

const MsgCmdRecvDef* MissionCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

void MissionCliRegisterMsgs() {
    s_tables.Register();
}
