/*
 * Builds the conversation tests' surroundings for one scope and takes them down again. Feed passes
 * wire bytes into the connection, where they reach the context, and Sent returns what the client
 * wrote in answer. Conn is a static shared by the whole program, through which the plain function
 * ConnSource finds the connection, so only one scope may live at a time.
 */
#pragma once
// Test helpers: the thread's module table with the conversation context of
// slot 19 and a game connection to feed server messages on and read the
// client's messages back from.

#include "Game/Conversation/ConvCliMsgs.h"
#include "Game/Conversation/ConversationClientContext.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgTestConn.h"

#include <memory>
#include <string>
#include <vector>

namespace ConvTest {

using MsgTest::CWire;

inline MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
inline MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

class CScope {
public:
    CScope() {
        ConvCliRegisterMsgs();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        void*& slot = PropContextGet()->slot[PROP_SLOT_CONVERSATION_CLIENT];
        // An occupied slot is left alone, as overwriting it would lose the context already there.
        if (!slot)
            slot = ConversationClientContextCreate();
        context = static_cast<ConversationClient::CContext*>(ConversationClientContext());
    }
    ~CScope() {
        void*& slot = PropContextGet()->slot[PROP_SLOT_CONVERSATION_CLIENT];
        ConversationClientContextDestroy(slot);
        // Cleared so that nothing reaches the deleted context while m_conn and then m_table are
        // destroyed after this body.
        slot = nullptr;
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

    bool Feed(const CWire& wire) { return m_conn->Feed(wire.bytes).IsSuccess(); }
    std::vector<uint8_t> Sent() { return m_conn->Sent(); }
    MsgTest::CConn& Connection() { return *m_conn; }

    ConversationClient::CContext* context = nullptr;

private:
    MsgTest::CScope m_table;
    std::unique_ptr<MsgTest::CConn> m_conn;
};

}  // namespace ConvTest
