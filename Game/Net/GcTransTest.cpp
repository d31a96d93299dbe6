#include "Game/Net/GcTrans.h"

#include "Game/Net/GcApi.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Net/GcTestSupport.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Gc::GcTrans;

std::vector<std::string> s_log;
ClientErrInfo s_authStatus;
uint32_t s_authConnId;

ClientErrInfo AuthStatus(uint32_t* connId) {
    *connId = s_authConnId;
    return s_authStatus;
}

ClientErrInfo GameStatus(uint32_t* connId) {
    *connId = 0;
    return ClientErr(0, CLIENT_PRODUCT_GC, 3, 351);
}

// A transaction that logs what the driver asks of it.
class CFakeTrans final : public GcTrans {
public:
    CFakeTrans(const std::string& name, uint32_t kind, uint32_t flags, uint32_t protocolId = Gc::GC_PROTOCOL_AUTH)
        : GcTrans(kind | flags | Gc::GC_TRANS_FLAG_ANY, protocolId), m_name(name) {}
    ~CFakeTrans() override { s_log.push_back(m_name + " deleted"); }
    int Start() override {
        s_log.push_back(m_name + " start");
        return m_startResult;
    }
    void Send() override { s_log.push_back(m_name + " send"); }
    void Complete() override {
        s_log.push_back(m_name + " complete " + std::to_string(m_errInfo.error) + "/" +
                        std::to_string(m_errInfo.line));
    }
    int m_startResult = 1;

private:
    std::string m_name;
};

class GcTransTest : public testing::Test {
protected:
    void SetUp() override {
        s_log.clear();
        s_authStatus = ClientErr(0, 0, 0, 1101);
        s_authConnId = 7;
        GcTransSetStatusSourcesForTest(AuthStatus, GameStatus);
        GcSetEventContext(m_events.Context());
    }
    void TearDown() override {
        GcTransDeleteAll();
        GcTransSetStatusSourcesForTest(nullptr, nullptr);
        GcSetEventContext(nullptr);
        GcGameSetStatusForTest(ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, 3, 0));
    }

    GcTest::CEventScope m_events;
};

TEST_F(GcTransTest, RequestsRunOneAtATimeInOrder) {
    CFakeTrans* first = new CFakeTrans("a", 1, 0);
    GcTransAdd(first);
    CFakeTrans* second = new CFakeTrans("b", 2, 0);
    GcTransAdd(second);
    EXPECT_EQ((std::vector<std::string>{"a start", "a send"}), s_log);
    EXPECT_EQ(static_cast<uint32_t>(Gc::GC_TRANS_STATE_WAIT_REPLY), first->m_state);
    EXPECT_EQ(static_cast<uint32_t>(Gc::GC_TRANS_STATE_NEW), second->m_state);
    EXPECT_EQ(7u, first->m_connId);

    // The reply ends the first; the second starts on the same pump.
    s_log.clear();
    GcTransReply(first, ClientErr(0, 0, 0, 9));
    GcTransPump();
    EXPECT_EQ((std::vector<std::string>{"a complete 0/9", "a deleted", "b start", "b send"}), s_log);
    EXPECT_EQ(second, GcTransHead());
}

TEST_F(GcTransTest, StartThatWaitsIsAskedAgainAndAPendingConnectionWaits) {
    CFakeTrans* trans = new CFakeTrans("a", 1, 0);
    trans->m_startResult = 0;
    GcTransAdd(trans);
    GcTransPump();
    EXPECT_EQ((std::vector<std::string>{"a start", "a start"}), s_log);
    s_log.clear();
    trans->m_startResult = 1;
    s_authStatus = ClientErr(CLIENT_ERR_PENDING, 0, 0, 1110);
    GcTransPump();
    EXPECT_EQ((std::vector<std::string>{"a start"}), s_log);
    EXPECT_EQ(static_cast<uint32_t>(Gc::GC_TRANS_STATE_WAIT_CONN), trans->m_state);
    // A connection that fails for good ends it with the layer's record.
    s_log.clear();
    s_authStatus = ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 11, 5, 490);
    GcTransPump();
    EXPECT_EQ((std::vector<std::string>{"a complete 58/490", "a deleted"}), s_log);
}

// A connection that went and came back with another id, or that is being
// made again, ends a waiting transaction with ErrDisconnected.
TEST_F(GcTransTest, LostConnectionWhileWaitingForTheReply) {
    GcTransAdd(new CFakeTrans("a", 1, 0));
    s_authConnId = 8;
    s_log.clear();
    GcTransPump();
    EXPECT_EQ((std::vector<std::string>{"a complete 7/598", "a deleted"}), s_log);

    s_authConnId = 8;
    GcTransAdd(new CFakeTrans("b", 1, 0));
    s_authStatus = ClientErr(CLIENT_ERR_PENDING, 0, 0, 1110);
    s_log.clear();
    GcTransPump();
    EXPECT_EQ((std::vector<std::string>{"b complete 7/602", "b deleted"}), s_log);
}

// A wait that outlasts the time-out ends the request with ErrTimeout, whose
// line tells which wait it was: the connection's (590) or the reply's
// (596). Within the time-out nothing ends.
TEST_F(GcTransTest, AWaitPastTheTimeOutEndsTheRequest) {
    struct Case {
        const char* name;
        bool connectionPending;
        const char* completion;
    };
    const Case cases[] = {
        {"connection", true, "a complete 42/590"},
        {"reply", false, "a complete 42/596"},
    };
    for (const Case& c : cases) {
        s_authStatus = c.connectionPending ? ClientErr(CLIENT_ERR_PENDING, 0, 0, 1110) : ClientErr(0, 0, 0, 1101);
        GcTransSetTimeoutForTest(60000);
        GcTransAdd(new CFakeTrans("a", 1, 0));
        GcTransCheckTimeout();
        GcTransPump();
        EXPECT_EQ(1u, GcTransCount()) << c.name;
        GcTransSetTimeoutForTest(1);
        s_log.clear();
        EXPECT_TRUE(TestSupport::WaitUntil([] {
            GcTransCheckTimeout();
            return GcTransCount() == 0;
        })) << c.name;
        EXPECT_EQ((std::vector<std::string>{c.completion, "a deleted"}), s_log) << c.name;
    }
    GcTransSetTimeoutForTest(0);
}

TEST_F(GcTransTest, CancelMasks) {
    struct Case {
        uint32_t mask;
        bool redirectCancelled;
        bool loginCancelled;
        bool gameClosed;
    };
    const Case cases[] = {
        {0xDFFFFFFFu, true, true, false},
        {0x60000000u, true, false, true},
        {0xFFFFFFFFu, true, true, true},
    };
    for (const Case& c : cases) {
        GcGameSetStatusForTest(ClientErr(0, CLIENT_PRODUCT_GC, 3, 351));
        CFakeTrans* login = new CFakeTrans("login", Gc::GC_TRANS_ACCOUNT_LOGIN, 0);
        GcTransAdd(login);
        CFakeTrans* redirect = new CFakeTrans("redirect", Gc::GC_TRANS_GAME_REDIRECT, Gc::GC_TRANS_FLAG_GAME);
        GcTransAdd(redirect);
        GcTransCancel(c.mask);
        EXPECT_EQ(c.loginCancelled, login->m_errInfo.error == CLIENT_ERR_CANCELED) << std::hex << c.mask;
        EXPECT_EQ(c.redirectCancelled, redirect->m_errInfo.error == CLIENT_ERR_CANCELED) << std::hex << c.mask;
        if (c.redirectCancelled) {
            EXPECT_EQ(465u, redirect->m_errInfo.line);
        }
        uint32_t connId = 0;
        const ClientErrInfo game = GcGameGetStatus(&connId);
        if (c.gameClosed) {
            EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_CANCELED, CLIENT_PRODUCT_GC, 3, 397), game));
        } else {
            EXPECT_EQ(0u, game.error) << std::hex << c.mask;
        }
        // The cancelled ones complete on the next pump.
        s_log.clear();
        GcTransPump();
        GcTransDeleteAll();
    }

    // A kind alone: line 467, and only that kind.
    CFakeTrans* trans = new CFakeTrans("kind", 19, 0);
    GcTransAdd(trans);
    CFakeTrans* other = new CFakeTrans("other", 14, 0);
    GcTransAdd(other);
    s_log.clear();
    GcApiCancelKind(19);
    EXPECT_EQ((std::vector<std::string>{"kind complete 1/467", "kind deleted", "other start", "other send"}), s_log);
    EXPECT_EQ(0u, other->m_errInfo.error);
}

TEST_F(GcTransTest, RepliesFindTheirTransactionByIdKindAndState) {
    GcTransSetNextIdForTest(0xFFFFFFFEu);
    CFakeTrans* first = new CFakeTrans("a", 5, 0);
    GcTransAdd(first);
    CFakeTrans* second = new CFakeTrans("b", 6, 0);
    GcTransAdd(second);
    // The counter skips 0 when it wraps.
    EXPECT_EQ(0xFFFFFFFFu, first->m_transId);
    EXPECT_EQ(1u, second->m_transId);

    EXPECT_EQ(first, GcTransFindWaiting(0xFFFFFFFFu, 5));
    EXPECT_EQ(nullptr, GcTransFindWaiting(0xFFFFFFFFu, 6));
    // Not yet waiting for its reply.
    EXPECT_EQ(nullptr, GcTransFindWaiting(1, 0));
    EXPECT_EQ(nullptr, GcTransFindWaiting(2, 0));

    // A login-finished reply for an unknown id changes nothing.
    Gc::MsgAuthFinished unknown = {};
    unknown.id = 27;
    unknown.transId = 42;
    unknown.err.error = 99;
    s_log.clear();
    EXPECT_EQ(1, GcAuthOnMessage(&unknown, nullptr));
    GcTransPump();
    EXPECT_TRUE(s_log.empty());
    // The right id ends it with the server's record.
    Gc::MsgAuthFinished reply = unknown;
    reply.transId = 0xFFFFFFFFu;
    reply.err = {0, 11, 2, 77};
    GcAuthOnMessage(&reply, nullptr);
    GcTransPump();
    EXPECT_EQ((std::vector<std::string>{"a complete 0/77", "a deleted", "b start", "b send"}), s_log);
}

}  // namespace

namespace {

// Shard entries fill the working table within its 1024 entries; an index
// from the server beyond it is dropped; the published copy follows message
// 31.
TEST(GcAuthMessages, ShardEntriesStayInTheTable) {
    const Gc::MsgU32 clear = {30, 0};
    GcAuthOnMessage(&clear, nullptr);
    for (uint32_t index : {3u, 1023u, 1024u, 5000u, 0xFFFFFFFFu}) {
        const Gc::MsgAuthShardEntry entry = {32, index, 100 + index, 2, 3, 4, 5};
        EXPECT_EQ(1, GcAuthOnMessage(&entry, nullptr));
    }
    uint32_t shard[5];
    GcAuthGetShard(3, shard);
    EXPECT_EQ(0u, shard[0]);  // not published yet
    const Gc::MsgU32 publish = {31, 0};
    GcAuthOnMessage(&publish, nullptr);
    GcAuthGetShard(3, shard);
    EXPECT_EQ((std::vector<uint32_t>{103, 2, 4, 5, 3}), std::vector<uint32_t>(shard, shard + 5));
    GcAuthGetShard(1023, shard);
    EXPECT_EQ(1123u, shard[0]);
}

// Configuration data that have not arrived (a login that ended without
// them) give no data and an Error line, and are not overwritten.
TEST(GcAccountState, PendingConfigurationDataAreNotReadNorOverwritten) {
    GcAccountReset();
    EXPECT_EQ(static_cast<int32_t>(CLIENT_ERR_PENDING), GcAccountGetConfigDataError());
    TFArray<uint8_t> data;
    data.Add(9);
    GcApiGetConfigData(&data);
    EXPECT_EQ(0u, data.Count());
    const uint8_t bytes[] = {1, 2};
    EXPECT_EQ(0, GcApiSetConfigData(sizeof(bytes), bytes));
    EXPECT_EQ(0u, GcTransCount());
    GcApiReceiveConfigData(0, nullptr);
}

}  // namespace

// The game server's data are kept whole up to their bound, cut beyond it,
// and gone with the account.
TEST(GcAccountState, ServerDataAreKeptUntilTheAccountIsReset) {
    GcAccountReset();
    GcServerData data;
    EXPECT_FALSE(GcApiGetServerData(&data));
    uint8_t a[16], b[16];
    std::vector<uint8_t> bytes(GC_SERVER_DATA_BYTES + 10);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    memset(a, 0xA1, sizeof(a));
    memset(b, 0xB2, sizeof(b));
    GcApiSetServerData(a, b, 0x1234, static_cast<uint32_t>(bytes.size()), bytes.data());
    ASSERT_TRUE(GcApiGetServerData(&data));
    EXPECT_EQ(0, memcmp(data.blockA, a, 16));
    EXPECT_EQ(0, memcmp(data.blockB, b, 16));
    EXPECT_EQ(0x1234u, data.value);
    EXPECT_EQ(GC_SERVER_DATA_BYTES, data.bytes);
    EXPECT_EQ(0, memcmp(data.data, bytes.data(), GC_SERVER_DATA_BYTES));
    GcAccountReset();
    EXPECT_FALSE(GcApiGetServerData(&data));
}
