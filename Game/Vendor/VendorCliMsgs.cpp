#include "Game/Vendor/VendorCliMsgs.h"

#include "Core/Common/Startup.h"
#include "Game/Net/MsgNotBuilt.h"

#include <cstddef>
#include <iterator>
#include <mutex>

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

StartupExitFn VendorCliMsgsStartup() {
    VendorCliRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_VENDOR, "Game.Vendor.Msgs", VendorCliMsgsStartup);

}  // namespace

const MsgCmdSendDef* VendorCliGetMsgSendTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(MSG_SEND));
    return MSG_SEND;
}

const MsgCmdRecvDef* VendorCliGetMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(MSG_RECV));
    return MSG_RECV;
}

void VendorCliRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegisterCmds(MSG_PROTOCOL_GAME, 0, MSG_SEND, static_cast<uint32_t>(std::size(MSG_SEND)), MSG_RECV,
                               static_cast<uint32_t>(std::size(MSG_RECV)));
    });
}
