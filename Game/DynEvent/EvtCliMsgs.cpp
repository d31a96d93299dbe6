#include "Game/DynEvent/EvtCliMsgs.h"

#include "Game/Net/MsgNotBuilt.h"
#include "Services/Msg/MsgCmdTables.h"

namespace {

// The receive handler of every entry until the module's own handlers exist.
CMsgNotBuilt s_notBuilt("Event");
int32_t EvtCliRecvNotBuilt(const void* msg, void*) {
    return s_notBuilt.Handle(msg);
}

constexpr uint32_t MSG_RECV_00[] = {0x117, 0x404, 0x404};
constexpr uint32_t MSG_RECV_01[] = {0x118, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_02[] = {0x119, 0x404};
constexpr uint32_t MSG_RECV_03[] = {0x11A, 0x404, 0x404};
constexpr uint32_t MSG_RECV_04[] = {0x11B, 0x404};
constexpr uint32_t MSG_RECV_05[] = {0x11C, 0x404};
constexpr uint32_t MSG_RECV_06[] = {0x11D};
constexpr uint32_t MSG_RECV_07[] = {0x11E, 0x404, 0x817, 0x817, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_08[] = {0x3A, 0x404};
constexpr uint32_t MSG_RECV_09[] = {0x11F, 0x404};
constexpr uint32_t MSG_RECV_10[] = {0x120, 0x404};
constexpr uint32_t MSG_RECV_11[] = {0x121, 0x404, 0x3, 0x1, 0x1};
constexpr uint32_t MSG_RECV_12[] = {0x122, 0x404, 0x3};
constexpr uint32_t MSG_RECV_13[] = {0x124, 0x404, 0x2, 0x404};
constexpr uint32_t MSG_RECV_14[] = {0x123, 0x2, 0x2, 0x2, 0x2};
constexpr uint32_t MSG_RECV_15[] = {0x125, 0x404, 0x3, 0x1};
constexpr uint32_t MSG_RECV_16[] = {0x126, 0x404, 0x404};
constexpr uint32_t MSG_RECV_17[] = {0x266, 0x404, 0x817};
constexpr uint32_t MSG_RECV_18[] = {0x127, 0x404};
constexpr uint32_t MSG_RECV_19[] = {0x128, 0x817};
constexpr uint32_t MSG_RECV_20[] = {0x129, 0x404, 0x104};

const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_01, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_02, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_03, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_04, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_05, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_06, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_07, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_08, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_09, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_10, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_11, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_12, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_13, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_14, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_15, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_16, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_17, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_18, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_19, EvtCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_20, EvtCliRecvNotBuilt),
};

constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_RECV);

MSG_CMD_TABLES_STARTUP(STARTUP_GAME_EVENT, "Game.Event.Msgs", s_tables);

}  // namespace

const MsgCmdRecvDef* EvtCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

void EvtCliRegisterMsgs() {
    s_tables.Register();
}
