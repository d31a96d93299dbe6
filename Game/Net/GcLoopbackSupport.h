#pragma once
// The loopback fixtures of the connection layer's tests: fake
// authentication and game servers on 127.0.0.1, the layer started on the
// test's thread with the authentication server as its explicit server; and
// the portal road, a fake portal at the gate with the layer started.

#include "Core/Platform/Common/Platform.h"
#include "Game/Param/Param.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcMsgTables.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTestSupport.h"
#include "Services/Msg/MsgConn.h"
#include "Tests/Peers/GcServer/GcServer.h"
#include "Tests/Peers/PortalServer/PortalServer.h"
#include "Tests/Peers/PortalServer/StsEnvironment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace GcTest {

inline void SetClientSchemas(Peers::CGcServer& server, const MsgCmdSendDef* table, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        server.SetClientSchema(table[i].cmds[0],
                               std::vector<uint32_t>(table[i].cmds + 1, table[i].cmds + table[i].count));
}

// The fake authentication server's key parameters for the client's
// handshakes, and the client's schemas for the server to read them by.
inline void UseAuthServer(Peers::CGcServer& auth) {
    MsgKeyParams params;
    memcpy(&params, auth.GetKeyParams(), sizeof(params));
    MsgKeyParamsSet(&params, "test.keyParams");
    uint32_t count = 0;
    const MsgCmdSendDef* table = GcMsgGetAuthSendTable(&count);
    SetClientSchemas(auth, table, count);
}

// TCP_NODELAY of the client's socket connected to 127.0.0.1:port; -1
// without one.
inline int ClientNoDelay(uint16_t port) {
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in peer = {};
        socklen_t bytes = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &bytes) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != port || ntohl(peer.sin_addr.s_addr) != 0x7F000001)
            continue;
        int value = 0;
        bytes = sizeof(value);
        return getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &bytes) == 0 ? value : -1;
    }
    return -1;
}

inline std::vector<uint8_t> Bytes16(uint8_t first) {
    std::vector<uint8_t> id(16);
    for (uint32_t i = 0; i < 16; ++i)
        id[i] = static_cast<uint8_t>(first + i);
    return id;
}

struct TokenRequests {
    std::vector<uint32_t> bits;
    int logouts = 0;
};

inline TokenRequests& Tokens() {
    static TokenRequests s_tokens;
    return s_tokens;
}

// The server side of a connection up to the session start: the opening
// record, the handshake with message 1, the greeting (1, 2) and the
// keep-alive (0) and data CRC (35) that the session start brings.
inline bool OpenSession(Peers::CGcServer& s, std::vector<uint8_t>* opening, std::vector<Peers::GcWireMsg>* seen) {
    if (!s.Accept(16, opening)) {
        s.Fail("accept");
        return false;
    }
    if (!s.Handshake({Peers::CGcMsgBuilder(1).U32(0x5E55).Bytes()})) {
        s.Fail("handshake");
        return false;
    }
    Peers::GcWireMsg msg;
    if (!s.ReadUntil(35, &msg, seen)) {
        s.Fail("greeting");
        return false;
    }
    seen->push_back(msg);
    return true;
}

// The replies of a successful login: 17, one character 7, 22 and 27.
// Opens the session and reads the account login (5) that follows.
inline bool OpenSessionForLogin(Peers::CGcServer& s, Peers::GcWireMsg* login) {
    std::vector<uint8_t> opening;
    std::vector<Peers::GcWireMsg> seen;
    return OpenSession(s, &opening, &seen) && s.ReadUntil(5, login);
}

inline std::vector<std::vector<uint8_t>> LoginReplies(uint32_t transId, const std::vector<uint8_t>& config) {
    std::vector<uint8_t> features(80);
    for (uint32_t i = 0; i < 5; ++i) {
        features[i * 16] = static_cast<uint8_t>(10 + i);
        features[i * 16 + 2] = static_cast<uint8_t>(100 + i);
    }
    const std::vector<uint8_t> accountId = Bytes16(0xA0);
    const std::vector<uint8_t> characterId = Bytes16(0xB0);
    std::vector<uint8_t> data = {1, 2, 3};
    return {
        Peers::CGcMsgBuilder(17)
            .U32(transId)
            .Block(accountId.data(), 16)
            .Block(characterId.data(), 16)
            .U32(3)
            .U32(4)
            .U32(5)
            .U32(6)
            .Zeros(32)
            .Buffer(features.data(), features.size(), 2)
            .Zeros(32)
            .Bytes(),
        Peers::CGcMsgBuilder(7)
            .U32(transId)
            .Block(characterId.data(), 16)
            .U32(77)
            .Text(u"Hero")
            .Buffer(data.data(), data.size())
            .Bytes(),
        Peers::CGcMsgBuilder(22).U32(transId).Buffer(config.data(), config.size()).Bytes(),
        Peers::CGcMsgBuilder(27).U32(transId).U32(8).U32(9).Err(0, 0, 0, 0).Bytes(),
    };
}


class CLoopback : public testing::Test {
protected:
    void SetUp() override {
        Tokens() = TokenRequests();
        static const GcPortalTestHooks s_hooks = {[](uint32_t bits) { Tokens().bits.push_back(bits); },
                                                  [] { ++Tokens().logouts; }};
        GcPortalSetTestHooks(&s_hooks);
        GcPortalSetUserIdForTest(Bytes16(0x40).data());
        UseAuthServer(m_auth);
        uint32_t count = 0;
        const MsgCmdSendDef* game = GcMsgGetGameSendTable(&count);
        SetClientSchemas(m_game, game, count);
        GcApiInit(m_game.GetPort());
        GcMsgRegisterPortal();
        const std::u16string address = u"127.0.0.1:" + Widen(std::to_string(m_auth.GetPort()));
        ASSERT_EQ(1, GcConnSetAuthServer(address.c_str()));
    }
    void TearDown() override {
        GcApiDestroy();
        GcPortalSetTestHooks(nullptr);
        const uint8_t zero[16] = {};
        GcPortalSetUserIdForTest(zero);
        m_auth.Close();
        m_game.Close();
        EXPECT_TRUE(m_auth.Failure().empty()) << m_auth.Failure();
        EXPECT_TRUE(m_game.Failure().empty()) << m_game.Failure();
    }

    // Waits for a server's script while the client's events are pumped, so
    // that a reply the script waits for is never held back by the test.
    bool Finish(Peers::CGcServer& server) {
        m_events.PumpUntil([&] { return server.Ended(); }, 10000);
        return server.Join();
    }

    static std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

    static bool OpenSession(Peers::CGcServer& s, std::vector<uint8_t>* opening,
                            std::vector<Peers::GcWireMsg>* seen) {
        return GcTest::OpenSession(s, opening, seen);
    }
    static std::vector<std::vector<uint8_t>> LoginReplies(uint32_t transId, const std::vector<uint8_t>& config) {
        return GcTest::LoginReplies(transId, config);
    }

    // Joins the game server: the server reads the opening record, runs the
    // handshake, and then the rest of the script.
    void Join(std::function<bool(Peers::CGcServer&)> rest) {
        m_game.Run([this, rest](Peers::CGcServer& s) {
            if (!s.Accept(84, &m_opening)) {
                s.Fail("accept");
                return false;
            }
            if (!s.Handshake()) {
                s.Fail("handshake");
                return false;
            }
            return rest(s);
        });
        NetAddress address;
        AddressSetIPv4(0x7F000001, 1, &address);  // the layer's port replaces 1
        GcApiGameJoin(11, 22, address, 33, 44);
        ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_GAME_JOIN) != nullptr; }));
    }

    CEventScope m_events;
    Peers::CGcServer m_auth;
    Peers::CGcServer m_game;
    std::vector<uint8_t> m_opening;
};

// The portal road: a fake portal as the gate (launch string 51, no alias
// chosen) and a fake authentication server, the layer started on the
// test's thread. Tests add the portal's accounts.
class CPortalLoopback : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0u, m_portal.GetPort());
        const std::string gate = "127.0.0.1:" + std::to_string(m_portal.GetPort());
        const std::u16string wide(gate.begin(), gate.end());
        ParamSetString(PARAM_STRING_PORTAL, wide.c_str());
        ParamSetString(PARAM_STRING_PORTALALIAS, u"");
        UseAuthServer(m_auth);
        // No preference store runs here: the login remembers nothing.
        GcPortalSetPrefs(nullptr);
        GcApiInit(m_auth.GetPort());
    }
    void TearDown() override {
        GcApiDestroy();
        ParamSetString(PARAM_STRING_PORTAL, u"");
        ParamSetString(PARAM_STRING_PORTALALIAS, u"");
        m_auth.Close();
    }

    CEventScope m_events;
    Peers::CPortalServer m_portal;
    Peers::CGcServer m_auth;
};

}  // namespace GcTest
