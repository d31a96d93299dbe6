#include "Game/Account/AcctCliMsgs.h"

#include "Game/Char/CharClient.h"

#include "Core/Common/Startup.h"
#include "Game/Net/MsgNotBuilt.h"

#include <cstddef>
#include <iterator>
#include <mutex>

namespace {

// The receive handler of every entry until the module's own handlers exist.
CMsgNotBuilt s_notBuilt("Account");
int32_t AcctCliRecvNotBuilt(const void* msg, void*) {
    return s_notBuilt.Handle(msg);
}

constexpr uint32_t MSG_RECV_00[] = {0x6, 0x204, 0x204, 0x204};
constexpr uint32_t MSG_RECV_01[] = {0x7, 0x7A17};

const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, AcctCliRecvNotBuilt),
    MsgCmdRecv(MSG_RECV_01, AcctCliRecvText),
};

StartupExitFn AcctCliMsgsStartup() {
    AcctCliRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_ACCOUNT, "Game.Account.Msgs", AcctCliMsgsStartup);

}  // namespace

const MsgCmdRecvDef* AcctCliGetMsgRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(MSG_RECV));
    return MSG_RECV;
}

void AcctCliRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegisterCmds(MSG_PROTOCOL_GAME, 0, nullptr, 0, MSG_RECV,
                               static_cast<uint32_t>(std::size(MSG_RECV)));
    });
}
