#pragma once
// A module's form B tables on one protocol's channel (side 0), registered
// once: by the module's start-up initialiser or by its first caller,
// whichever comes first.
//
//     const MsgCmdSendDef MSG_SEND[] = {MsgCmdSend(...), ...};
//     const MsgCmdRecvDef MSG_RECV[] = {MsgCmdRecv(..., Handler), ...};
//     constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_SEND, MSG_RECV);
//     MSG_CMD_TABLES_STARTUP(STARTUP_..., "Module.Msgs", s_tables);

#include "Core/Common/Startup.h"
#include "Services/Msg/MsgSchema.h"

#include <cstddef>
#include <mutex>

class CMsgCmdTables {
public:
    template <size_t S, size_t R>
    constexpr CMsgCmdTables(uint32_t protocolId, const MsgCmdSendDef (&send)[S], const MsgCmdRecvDef (&recv)[R])
        : m_protocolId(protocolId), m_send(send), m_sendCount(S), m_recv(recv), m_recvCount(R) {}
    // Receive entries only.
    template <size_t R>
    constexpr CMsgCmdTables(uint32_t protocolId, const MsgCmdRecvDef (&recv)[R])
        : m_protocolId(protocolId), m_recv(recv), m_recvCount(R) {}
    CMsgCmdTables(const CMsgCmdTables&) = delete;
    CMsgCmdTables& operator=(const CMsgCmdTables&) = delete;

    void Register() {
        std::call_once(m_registered, [this] {
            MsgChannelRegisterCmds(m_protocolId, 0, m_send, m_sendCount, m_recv, m_recvCount);
        });
    }
    // Null and 0 for a table of receive entries only.
    const MsgCmdSendDef* Send(uint32_t* count) const {
        *count = m_sendCount;
        return m_send;
    }
    const MsgCmdRecvDef* Recv(uint32_t* count) const {
        *count = m_recvCount;
        return m_recv;
    }

private:
    uint32_t m_protocolId;
    const MsgCmdSendDef* m_send = nullptr;
    uint32_t m_sendCount = 0;
    const MsgCmdRecvDef* m_recv;
    uint32_t m_recvCount;
    std::once_flag m_registered;
};

// Registers the start-up initialiser that registers the tables (a
// CMsgCmdTables at namespace scope).
#define MSG_CMD_TABLES_STARTUP(order, name, tables)    \
    STARTUP_INIT(order, name, []() -> StartupExitFn { \
        (tables).Register();                           \
        return nullptr;                                \
    })
