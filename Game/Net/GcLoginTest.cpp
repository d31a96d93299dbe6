#include "Core/Common/PropContext.h"
#include "Game/Content/ConstProgram.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Net/GcClient.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Game/Net/GcTrans.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using GcTest::Bytes16;
using GcTest::CountPosted;
using GcTest::FindPosted;
using GcTest::Tokens;
using Peers::CGcMsgBuilder;
using Peers::CGcServer;
using Peers::GcWireMsg;

[[maybe_unused]] testing::Environment* const s_sts = testing::AddGlobalTestEnvironment(new Peers::CStsEnvironment);

std::vector<uint32_t> Ids(const std::vector<GcWireMsg>& msgs) {
    std::vector<uint32_t> ids;
    for (const GcWireMsg& msg : msgs)
        ids.push_back(msg.id);
    return ids;
}

class GcLoginTest : public GcTest::CLoopback {
protected:
    void TearDown() override {
        GcTransSetTimeoutForTest(0);
        CLoopback::TearDown();
    }
    // Logs in and waits for event 14; the server side answers with the
    // replies of a successful login. start begins the login (default: the
    // account login with fixed ids and alias).
    void LogIn(const std::vector<uint8_t>& config, const std::function<void()>& start = nullptr) {
        m_auth.Run([this, config](CGcServer& s) {
            if (!OpenSession(s, &m_opening, &m_seen))
                return false;
            GcWireMsg login;
            if (!s.ReadUntil(5, &login, &m_seen)) {
                s.Fail("login request");
                return false;
            }
            m_login = login;
            if (!s.SendAll(LoginReplies(login.U32(0), config)))
                return false;
            GcWireMsg sysInfo;
            if (!s.ReadUntil(15, &sysInfo)) {
                s.Fail("system information");
                return false;
            }
            m_sysInfo = sysInfo;
            return true;
        });
        if (start)
            start();
        else
            GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Main Alias", 0);
        ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) != nullptr; }));
        ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    }

    // The server ends each of three logins with the replies fail gives for
    // its transaction id and attempt; the client logs in again with each new
    // token (between sees the attempt and the token's datacenter bits)
    // until the third failure is told.
    void FailThreeLogins(const std::function<std::vector<std::vector<uint8_t>>(uint32_t, int)>& fail,
                         const std::function<void(int, uint32_t)>& between) {
        m_auth.Run([fail](CGcServer& s) {
            std::vector<uint8_t> opening;
            std::vector<GcWireMsg> seen;
            if (!OpenSession(s, &opening, &seen))
                return false;
            for (int attempt = 0; attempt < 3; ++attempt) {
                GcWireMsg login;
                if (!s.ReadUntil(5, &login) || !s.SendAll(fail(login.U32(0), attempt)))
                    return false;
            }
            return true;
        });
        uint32_t bits = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Alias", bits);
            if (attempt < 2) {
                ASSERT_TRUE(
                    m_events.PumpUntil([&] { return Tokens().bits.size() == static_cast<size_t>(attempt + 1); }));
                bits = Tokens().bits.back();
                between(attempt, bits);
            }
        }
        ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) != nullptr; }));
        ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    }

    std::vector<uint8_t> m_opening;
    std::vector<GcWireMsg> m_seen;
    GcWireMsg m_login;
    GcWireMsg m_sysInfo;
};

TEST_F(GcLoginTest, AccountLoginOverLoopback) {
    const std::vector<uint8_t> config = {'c', 'f', 'g'};
    LogIn(config);

    // The opening record: 00 04 0C00 build program 04000000.
    ASSERT_EQ(16u, m_opening.size());
    const uint32_t build = BuildGetId();
    const uint32_t program = ConstGetProgramId();
    std::vector<uint8_t> expected = {0, 4, 12, 0};
    for (uint32_t word : {build, program, 4u})
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(word >> (8 * i)));
    EXPECT_EQ(expected, m_opening);

    // Greeting, then the session start's keep-alive and data CRC (no data file).
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0, 35}), Ids(m_seen));
    EXPECT_EQ(build, m_seen[1].U32(0));
    uint8_t machine[16];
    GcAccountGetMachineId(machine);
    const std::vector<uint8_t> machineId(machine, machine + 16);
    EXPECT_NE(std::vector<uint8_t>(16), machineId);
    EXPECT_EQ(machineId, m_seen[1].fields.at(1));
    EXPECT_EQ(1u, m_seen[2].U32(0) & 1);
    EXPECT_EQ(0u, m_seen[3].U32(0));
    // The login: portal user id, game token, no last character name.
    EXPECT_EQ(Bytes16(0x40), m_login.fields[1]);
    EXPECT_EQ(Bytes16(0x50), m_login.fields[2]);
    EXPECT_EQ(u"", m_login.Text(3));
    // The system information block goes once, 92 bytes.
    EXPECT_EQ(92u, m_sysInfo.fields[1].size());
    EXPECT_EQ(machineId, m_sysInfo.fields.at(2));

    const GcTest::PostedEvent* event = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN);
    ASSERT_EQ(sizeof(GcLoginResult), event->data.size());
    const GcLoginResult result = event->As<GcLoginResult>();
    EXPECT_EQ(0u, result.errInfo.error);
    EXPECT_EQ(std::u16string(u"Main Alias"), std::u16string(result.alias));
    EXPECT_EQ(std::u16string(u"Hero"), std::u16string(result.characterName));
    EXPECT_EQ(0, memcmp(result.accountId, Bytes16(0xA0).data(), 16));
    EXPECT_EQ(0, memcmp(result.characterId, Bytes16(0xB0).data(), 16));
    EXPECT_EQ(3u, result.valueC);
    EXPECT_EQ(4u, result.valueD);
    EXPECT_EQ(5u, result.valueE);
    EXPECT_EQ(6u, result.valueF);
    EXPECT_EQ(8u, result.finished[0]);
    EXPECT_EQ(9u, result.finished[1]);

    // The account state: features (80 bytes = 5 entries), characters, data.
    EXPECT_EQ(102u, GcApiGetAccountFeature(12));
    EXPECT_EQ(0u, GcApiGetAccountFeature(15));
    GcCharacterRecord record;
    ASSERT_EQ(1, GcApiGetCharacterInfo(0, &record));
    EXPECT_EQ(std::u16string(u"Hero"), std::u16string(record.name));
    EXPECT_EQ(3u, record.dataBytes);
    EXPECT_EQ(77u, record.value);
    EXPECT_EQ(0, GcApiGetCharacterInfo(1, &record));
    wchar alias[GC_ACCOUNT_ALIAS_CHARS];
    GcApiGetAccountAlias(alias, GC_ACCOUNT_ALIAS_CHARS);
    EXPECT_EQ(std::u16string(u"Main Alias"), std::u16string(alias));
    // The account values and ids of the reply, and the first character as
    // the last one, since the login named none.
    uint8_t id[16];
    GcAccountGetAccountId(id);
    EXPECT_EQ(Bytes16(0xA0), std::vector<uint8_t>(id, id + 16));
    GcApiGetCurrentCharacterId(id);
    EXPECT_EQ(Bytes16(0xB0), std::vector<uint8_t>(id, id + 16));
    EXPECT_EQ(3u, GcApiGetAccountValueC());
    EXPECT_EQ(5u, GcApiGetAccountValueE());
    EXPECT_EQ(std::u16string(u"Hero"), std::u16string(GcApiGetLastCharacterName()));
    TFArray<uint8_t> held;
    GcApiGetConfigData(&held);
    EXPECT_EQ(config, std::vector<uint8_t>(held.Ptr(), held.Ptr() + held.Count()));

    // Logged in: portal user id and session.
    const GcTest::PostedEvent* loggedIn = FindPosted(GC_API_EVENT_LOGGED_IN);
    ASSERT_NE(nullptr, loggedIn);
    EXPECT_EQ(1u, loggedIn->As<uint32_t>());
    EXPECT_EQ(1u, GcApiIsLoggedIn());
    // The session's connection sends without coalescing.
    EXPECT_EQ(1, GcTest::ClientNoDelay(m_auth.GetPort()));
}

// Features that come (24) while the login runs give way to the login
// reply's own table when the login ends.
TEST_F(GcLoginTest, TheLoginReplysFeaturesReplaceEarlierOnes) {
    m_auth.Run([](CGcServer& s) {
        GcWireMsg login;
        if (!GcTest::OpenSessionForLogin(s, &login))
            return false;
        std::vector<uint8_t> other(16);
        other[0] = 20;
        other[2] = 200;
        std::vector<std::vector<uint8_t>> replies = LoginReplies(login.U32(0), {1});
        replies.insert(replies.end() - 1, CGcMsgBuilder(24).U32(login.U32(0)).Buffer(other.data(), 16, 2).Bytes());
        GcWireMsg sysInfo;
        return s.SendAll(replies) && s.ReadUntil(15, &sysInfo);
    });
    GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Alias", 0);
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    EXPECT_EQ(1u, CountPosted(GC_API_EVENT_ACCOUNT_FEATURES));
    EXPECT_EQ(0u, GcApiGetAccountFeature(20));
    EXPECT_EQ(100u, GcApiGetAccountFeature(10));
}

TEST_F(GcLoginTest, ConfigDataGoInChunksAndEqualDataStayHome) {
    LogIn({1});
    // At most 1,024 bytes are stored; 1,000 go as 512 and 488.
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    std::vector<GcWireMsg> sent;
    m_auth.Run([&sent](CGcServer& s) {
        GcWireMsg msg;
        if (!s.ReadUntil(33, &msg))
            return false;
        sent.push_back(msg);
        for (int i = 0; i < 2; ++i) {
            if (!s.Read(&msg))
                return false;
            sent.push_back(msg);
        }
        return s.Send(CGcMsgBuilder(27).U32(msg.U32(0)).U32(0).U32(0).Err(0, 0, 0, 0));
    });
    EXPECT_EQ(1, GcApiSetConfigData(static_cast<uint32_t>(data.size()), data.data()));
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_CONFIG_DATA_STORED) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(1000u, sent[0].U32(1));
    std::vector<uint8_t> joined;
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(32u, sent[i].id);
        joined.insert(joined.end(), sent[i].fields[2].begin(), sent[i].fields[2].end());
    }
    EXPECT_EQ(512u, sent[1].fields[2].size());
    EXPECT_EQ(488u, sent[2].fields[2].size());
    EXPECT_EQ(data, joined);
    EXPECT_EQ(0u, FindPosted(GC_API_EVENT_CONFIG_DATA_STORED)->As<ClientErrInfo>().error);

    // Equal data: nothing is sent and no event follows.
    EXPECT_EQ(1, GcApiSetConfigData(static_cast<uint32_t>(data.size()), data.data()));
    EXPECT_EQ(0u, GcTransCount());
    m_events.Pump();
    EXPECT_EQ(1u, CountPosted(GC_API_EVENT_CONFIG_DATA_STORED));
}

// A failure at the server leads to a new game token with the datacenters
// tried so far; only the third failure is told, with its error.
TEST_F(GcLoginTest, FailedLoginsTryOtherDatacentersThroughNewTokens) {
    ASSERT_NO_FATAL_FAILURE(FailThreeLogins([](uint32_t transId, int attempt) {
        return std::vector<std::vector<uint8_t>>{CGcMsgBuilder(3).U32(transId).Err(40 + attempt, 2, 3, 4).Bytes()};
    }, [](int attempt, uint32_t bits) {
        EXPECT_EQ(attempt + 1, __builtin_popcount(bits));
        EXPECT_EQ(0u, bits & 1u);
        EXPECT_EQ(0u, bits & ~0xEu);
        EXPECT_EQ(nullptr, FindPosted(GC_API_EVENT_ACCOUNT_LOGIN));
    }));
    ASSERT_EQ(2u, Tokens().bits.size());
    // The second token keeps the first's datacenter. Which one comes first
    // depends on whether the given server's connection is current when the
    // login starts, which the test cannot hold in every build.
    EXPECT_EQ(Tokens().bits[0], Tokens().bits[1] & Tokens().bits[0]);
    const GcLoginResult result = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN)->As<GcLoginResult>();
    EXPECT_TRUE(ClientErrEqual(ClientErr(42, 2, 3, 4), result.errInfo));
}

// A login the server answers (17, 22) and then ends with an error (27) is
// a failed login: the next datacenter is tried through a new token, the
// third failure is told, and the client never counts as logged in.
TEST_F(GcLoginTest, ALoginEndedWithAnErrorAfterItsReplyIsNoLogin) {
    ASSERT_NO_FATAL_FAILURE(FailThreeLogins([](uint32_t transId, int attempt) {
        std::vector<std::vector<uint8_t>> replies = LoginReplies(transId, {1});
        replies.back() = CGcMsgBuilder(27).U32(transId).U32(8).U32(9).Err(40 + attempt, 2, 3, 4).Bytes();
        return replies;
    }, [](int attempt, uint32_t) { EXPECT_EQ(0u, GcApiIsLoggedIn()) << attempt; }));
    m_events.Pump();
    const GcLoginResult result = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN)->As<GcLoginResult>();
    EXPECT_TRUE(ClientErrEqual(ClientErr(42, 2, 3, 4), result.errInfo));
    EXPECT_EQ(0u, GcApiIsLoggedIn());
    EXPECT_EQ(0u, CountPosted(GC_API_EVENT_LOGGED_IN));
}

// A re-login (made while a character is remembered) that fails logs out of
// the server and of the portal and tells nothing: no event, no new token.
TEST_F(GcLoginTest, AFailedReLoginLogsOutAndTellsNothing) {
    LogIn({});
    ASSERT_NE(0, GcApiGetLastCharacterName()[0]);
    const uint32_t told = CountPosted(GC_API_EVENT_ACCOUNT_LOGIN);
    m_auth.Run([](CGcServer& s) {
        GcWireMsg login;
        if (!s.ReadUntil(5, &login)) {
            s.Fail("re-login");
            return false;
        }
        if (!s.Send(CGcMsgBuilder(3).U32(login.U32(0)).Err(40, 2, 3, 4)))
            return false;
        GcWireMsg logout;
        if (!s.ReadUntil(12, &logout)) {
            s.Fail("logout");
            return false;
        }
        if (logout.U32(0) != 0)
            s.Fail("logout value");
        return true;
    });
    GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Main Alias", 0);
    ASSERT_TRUE(m_events.PumpUntil([] { return Tokens().logouts == 1; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    EXPECT_EQ(told, CountPosted(GC_API_EVENT_ACCOUNT_LOGIN));
    EXPECT_TRUE(Tokens().bits.empty());
}

// A re-login that succeeds keeps the character it named as the last one,
// whatever the account's list holds, and tells nothing.
TEST_F(GcLoginTest, ASucceededReLoginKeepsTheCharacterItNamed) {
    LogIn({});
    GcAccountSetLastCharacterName(u"Z");
    const size_t told = CountPosted(GC_API_EVENT_ACCOUNT_LOGIN);
    m_auth.Run([](CGcServer& s) {
        GcWireMsg login;
        if (!s.ReadUntil(5, &login)) {
            s.Fail("re-login");
            return false;
        }
        if (login.Text(3) != u"Z")
            s.Fail("re-login name");
        return s.SendAll(LoginReplies(login.U32(0), {}));
    });
    GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Main Alias", 0);
    ASSERT_TRUE(m_events.PumpUntil([] { return GcTransCount() == 0; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    EXPECT_EQ(std::u16string(u"Z"), std::u16string(GcApiGetLastCharacterName()));
    EXPECT_EQ(told, CountPosted(GC_API_EVENT_ACCOUNT_LOGIN));
    EXPECT_EQ(1u, GcApiIsLoggedIn());
}

TEST_F(GcLoginTest, CharacterDeleteAndSelect) {
    LogIn({});
    m_auth.Run([](CGcServer& s) {
        GcWireMsg msg;
        if (!s.ReadUntil(7, &msg) || msg.Text(1) != u"Hero")
            return false;
        if (!s.Send(CGcMsgBuilder(27).U32(msg.U32(0)).U32(0).U32(0).Err(0, 0, 0, 0)))
            return false;
        if (!s.ReadUntil(10, &msg) || msg.Text(1) != u"Other")
            return false;
        const std::vector<uint8_t> id = Bytes16(0xC0);
        NetAddress address;
        AddressSetIPv4(0x7F000001, 1234, &address);
        return s.SendAll({CGcMsgBuilder(17)
                              .U32(msg.U32(0))
                              .Zeros(16)
                              .Block(id.data(), 16)
                              .U32(0)
                              .U32(0)
                              .U32(0)
                              .U32(0)
                              .Zeros(32)
                              .U16(0)
                              .Zeros(32)
                              .Bytes(),
                          CGcMsgBuilder(8).U32(msg.U32(0)).U32(55).Block(&address, 28).Err(0, 0, 0, 0).Bytes()});
    });
    GcApiCharacterDelete(u"Hero");
    // Deleting the last character clears the name at once.
    EXPECT_EQ(std::u16string(), std::u16string(GcApiGetLastCharacterName()));
    GcApiCharacterSelect(u"Other");
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_CHARACTER_SELECT) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    const GcDeleteResult deleted = FindPosted(GC_API_EVENT_CHARACTER_DELETE)->As<GcDeleteResult>();
    EXPECT_EQ(0u, deleted.errInfo.error);
    EXPECT_EQ(std::u16string(u"Hero"), std::u16string(deleted.name));
    GcCharacterRecord record;
    ASSERT_EQ(1, GcApiGetCharacterInfo(0, &record));
    EXPECT_EQ(GC_CHARACTER_STATE_DELETED, record.state);

    const GcSelectResult selected = FindPosted(GC_API_EVENT_CHARACTER_SELECT)->As<GcSelectResult>();
    EXPECT_EQ(0u, selected.errInfo.error);
    EXPECT_EQ(55u, selected.value);
    EXPECT_EQ(1234u, AddressGetPort(&selected.address));
    EXPECT_EQ(0, memcmp(selected.characterId, Bytes16(0xC0).data(), 16));
    uint8_t current[16];
    GcApiGetCurrentCharacterId(current);
    EXPECT_EQ(0, memcmp(current, Bytes16(0xC0).data(), 16));
}

// A logged-in session that drops asks for a new game token (no datacenter
// bits) and forgets the account and character ids.
TEST_F(GcLoginTest, LostLoggedInSessionAsksForANewToken) {
    LogIn({});
    m_auth.Close();
    ASSERT_TRUE(m_events.PumpUntil([] { return !Tokens().bits.empty(); }));
    EXPECT_EQ(0u, Tokens().bits[0]);
    uint8_t id[16];
    GcApiGetCurrentCharacterId(id);
    EXPECT_EQ(1, GcIdIsZero(id));
    // The state stands while the re-login runs; its failure logs out.
    m_events.PumpUntil([] { return false; }, 200);
    EXPECT_EQ(1u, GcApiIsLoggedIn());
    EXPECT_EQ(1u, CountPosted(GC_API_EVENT_LOGGED_IN));
}

// The login reply (17) only marks the session: the client counts as logged
// in when the login ends (27), by which time its configuration data are
// there.
TEST_F(GcLoginTest, TheLoginCountsAsLoggedInOnlyWhenItEnds) {
    TestSupport::CLogLines log;
    uint32_t transId = 0;
    m_auth.Run([&transId](CGcServer& s) {
        std::vector<uint8_t> opening;
        std::vector<GcWireMsg> seen;
        GcWireMsg login;
        if (!OpenSession(s, &opening, &seen) || !s.ReadUntil(5, &login))
            return false;
        transId = login.U32(0);
        std::vector<std::vector<uint8_t>> replies = LoginReplies(transId, {1});
        replies.pop_back();
        GcWireMsg sysInfo;
        return s.SendAll(replies) && s.ReadUntil(15, &sysInfo);
    });
    GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Alias", 0);
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    m_events.PumpUntil([] { return false; }, 200);
    EXPECT_EQ(0u, CountPosted(GC_API_EVENT_LOGGED_IN));
    EXPECT_EQ(0u, GcApiIsLoggedIn());
    EXPECT_EQ(nullptr, FindPosted(GC_API_EVENT_ACCOUNT_LOGIN));

    m_auth.Run([transId](CGcServer& s) { return s.SendAll({LoginReplies(transId, {1}).back()}); });
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_LOGGED_IN) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    EXPECT_EQ(1u, FindPosted(GC_API_EVENT_LOGGED_IN)->As<uint32_t>());
    EXPECT_EQ(1u, GcApiIsLoggedIn());
    EXPECT_FALSE(log.Has(std::string_view("before the account's configuration data"))) << testing::PrintToString(log.Lines());
}

// A request the server refuses for its token (ErrTokenInvalid) makes the
// client look again at whether it is logged in; one that ends otherwise
// leaves the state as it was.
TEST_F(GcLoginTest, ARequestRefusedForItsTokenLooksAgainAtTheLoggedInState) {
    LogIn({1});
    ASSERT_TRUE(m_events.PumpUntil([] { return GcApiIsLoggedIn() == 1; }));
    // The session's flag goes without a look at the state.
    GcAuthLogout(0);
    struct Case {
        uint16_t error;
        uint32_t loggedIn;
    };
    const Case cases[] = {{CLIENT_ERR_SUCCESS, 1}, {CLIENT_ERR_TOKEN_INVALID, 0}};
    for (const Case& c : cases) {
        GcApiCharacterDelete(u"Somebody");
        Gc::GcTrans* trans = GcTransHead();
        ASSERT_NE(nullptr, trans);
        ASSERT_EQ(static_cast<uint32_t>(Gc::GC_TRANS_STATE_WAIT_REPLY), trans->m_state);
        GcTransReply(trans, ClientErr(c.error, CLIENT_PRODUCT_GC, 2, 1));
        GcTransPump();
        EXPECT_EQ(c.loggedIn, GcApiIsLoggedIn()) << c.error;
    }
    ASSERT_TRUE(m_events.PumpUntil([] { return CountPosted(GC_API_EVENT_LOGGED_IN) == 2; }));
    EXPECT_EQ(0u, FindPosted(GC_API_EVENT_LOGGED_IN, 1)->As<uint32_t>());
}

// The system's clock, moved on by the test.
uint32_t s_clockAheadMs;
uint32_t ClockAhead() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + s_clockAheadMs;
}

// A login that the server accepts (17) but never ends (no 22, no 27): its
// time-out makes it a failed login, told by its error, and the client
// never counts as logged in without the account's configuration data.
TEST_F(GcLoginTest, ALoginThatNeverEndsFailsAtItsTimeOutWithoutLoggingIn) {
    TestSupport::CLogLines log;
    s_clockAheadMs = 0;
    TimeSetTestClock(ClockAhead);
    m_auth.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        std::vector<GcWireMsg> seen;
        GcWireMsg login;
        GcWireMsg sysInfo;
        if (!OpenSession(s, &opening, &seen) || !s.ReadUntil(5, &login))
            return false;
        return s.SendAll({LoginReplies(login.U32(0), {1}).front()}) && s.ReadUntil(15, &sysInfo);
    });
    GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Alias", 0);
    const bool accepted = m_events.PumpUntil([] { return GcAuthIsLoggedIn(); }) && Finish(m_auth);
    // Well short of the time-out the login still waits.
    s_clockAheadMs = Gc::GC_TRANS_TIMEOUT_MS / 2;
    m_events.Pump();
    const bool waitedBefore = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) == nullptr;
    s_clockAheadMs = Gc::GC_TRANS_TIMEOUT_MS;
    const bool ended = m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) != nullptr; });
    TimeSetTestClock(nullptr);
    ASSERT_TRUE(accepted) << m_auth.Failure();
    EXPECT_TRUE(waitedBefore);
    ASSERT_TRUE(ended);
    EXPECT_EQ(CLIENT_ERR_TIMEOUT, FindPosted(GC_API_EVENT_ACCOUNT_LOGIN)->As<GcLoginResult>().errInfo.error);
    EXPECT_EQ(0u, GcApiIsLoggedIn());
    EXPECT_EQ(0u, CountPosted(GC_API_EVENT_LOGGED_IN));
    EXPECT_FALSE(log.Has(std::string_view("before the account's configuration data"))) << testing::PrintToString(log.Lines());
}

// Logging out sends the authentication server's logout (12) and the
// portal's once; a second logout (a failure's, then the person's) finds
// nothing logged in and sends neither again.
TEST_F(GcLoginTest, EachLogoutGoesOnce) {
    LogIn({});
    int logouts = 0;
    m_auth.Run([&logouts](CGcServer& s) {
        GcWireMsg msg;
        while (s.Read(&msg, 500))
            logouts += msg.id == 12;
        return true;
    });
    GcApiLogout();
    GcApiLogout();
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    EXPECT_EQ(1, logouts);
    EXPECT_EQ(1, Tokens().logouts);
    EXPECT_EQ(0u, GcApiIsLoggedIn());
}

// A session lost after its login reply ends the login, which tries the
// next datacenter through a new token: three in all, then the error is
// told; the loss asks for no token of its own.
TEST_F(GcLoginTest, ALoginLostAfterItsReplyTriesThreeDatacentersAndTells) {
    m_auth.Run([](CGcServer& s) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<uint8_t> opening;
            std::vector<GcWireMsg> seen;
            GcWireMsg login;
            GcWireMsg sysInfo;
            if (!OpenSession(s, &opening, &seen) || !s.ReadUntil(5, &login))
                return false;
            if (!s.SendAll({LoginReplies(login.U32(0), {}).front()}) || !s.ReadUntil(15, &sysInfo))
                return false;
            s.Close();
        }
        return true;
    });
    uint32_t bits = 0;
    for (size_t attempt = 0; attempt < 3; ++attempt) {
        GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Alias", bits);
        if (attempt < 2) {
            ASSERT_TRUE(m_events.PumpUntil([&] { return Tokens().bits.size() > attempt; }));
            bits = Tokens().bits.back();
        }
    }
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    m_events.PumpUntil([] { return false; }, 200);
    EXPECT_EQ(2u, Tokens().bits.size());
    EXPECT_EQ(2, __builtin_popcount(Tokens().bits.back()));
    const GcLoginResult result = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN)->As<GcLoginResult>();
    EXPECT_NE(CLIENT_ERR_SUCCESS, result.errInfo.error);
    EXPECT_EQ(0u, GcApiIsLoggedIn());
}

// A server that takes the connection and says nothing: the login and the
// game join end with the time-out's error, and the login tries no other
// datacenter.
// While a connected record's handshake runs, a flag request is answered
// with the session layer's pending record, not the connection layer's.
TEST_F(GcLoginTest, WhileTheHandshakeRunsTheFlagIsAnsweredWithThePendingRecord) {
    GcTransSetTimeoutForTest(300);
    m_auth.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        return s.Accept(16, &opening);
    });
    GcApiCharacterSelect(u"x");
    ClientErrInfo seen = {};
    ASSERT_TRUE(m_events.PumpUntil([&seen] {
        const ClientErrInfo* status = GcAuthSendFlag(1);
        if (status)
            seen = *status;
        return status && status->line == 1110;
    })) << seen.error << " line " << seen.line;
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_PENDING, 0, 0, 1110), seen));
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_CHARACTER_SELECT) != nullptr; }));
    EXPECT_EQ(CLIENT_ERR_TIMEOUT, FindPosted(GC_API_EVENT_CHARACTER_SELECT)->As<GcSelectResult>().errInfo.error);
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
}

// A connection lost during its handshake stops counting as pending: the
// request ends with the lost connection's error at once, and the layer
// answers with that error afterwards, not as still waiting.
TEST_F(GcLoginTest, AConnectionLostDuringItsHandshakeEndsTheRequestWith425) {
    GcTransSetTimeoutForTest(5000);
    m_auth.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        if (!s.Accept(16, &opening))
            return false;
        s.Close();
        return true;
    });
    GcApiCharacterSelect(u"x");
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_CHARACTER_SELECT) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    const ClientErrInfo ended = FindPosted(GC_API_EVENT_CHARACTER_SELECT)->As<GcSelectResult>().errInfo;
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 0, 0, 425), ended))
        << ended.error << " line " << ended.line;
    m_events.Pump();
    const ClientErrInfo* status = GcAuthSendFlag(1);
    ASSERT_NE(nullptr, status);
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 0, 0, 425), *status))
        << status->error << " line " << status->line;
}

TEST_F(GcLoginTest, ASilentServerEndsTheRequestWithATimeOut) {
    GcTransSetTimeoutForTest(300);
    m_auth.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        return s.Accept(16, &opening);
    });
    GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Alias", 0);
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) != nullptr; }));
    EXPECT_EQ(CLIENT_ERR_TIMEOUT, FindPosted(GC_API_EVENT_ACCOUNT_LOGIN)->As<GcLoginResult>().errInfo.error);
    EXPECT_TRUE(Tokens().bits.empty());
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();

    m_game.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        return s.Accept(84, &opening);
    });
    NetAddress address;
    AddressSetIPv4(0x7F000001, 1, &address);
    GcApiGameJoin(11, 22, address, 33, 44);
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_GAME_JOIN) != nullptr; }));
    EXPECT_EQ(CLIENT_ERR_TIMEOUT, FindPosted(GC_API_EVENT_GAME_JOIN)->As<GcJoinResult>().errInfo.error);
    ASSERT_TRUE(Finish(m_game)) << m_game.Failure();
}

}  // namespace

namespace {

// A session that ends before its login reply leaves {58, 0, 0, 425}, which
// ends the request waiting on it.
TEST_F(GcLoginTest, SessionLostBeforeLoginEndsTheRequestWith425) {
    m_auth.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        std::vector<GcWireMsg> seen;
        if (!OpenSession(s, &opening, &seen))
            return false;
        GcWireMsg msg;
        if (!s.ReadUntil(10, &msg))
            return false;
        s.Close();
        return true;
    });
    GcApiCharacterSelect(u"Someone");
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_CHARACTER_SELECT) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    const GcSelectResult result = FindPosted(GC_API_EVENT_CHARACTER_SELECT)->As<GcSelectResult>();
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 0, 0, 425), result.errInfo));
    EXPECT_TRUE(Tokens().bits.empty());
}

// Without a connection the layer tells whether an address is known: with
// no authentication server named and no datacenter chosen there is
// nothing to look up or connect to: the request ends with the layer's
// lookup error at once.
TEST_F(GcLoginTest, WithoutAConnectionTheLayerTellsWhetherAnAddressIsKnown) {
    GcApiDestroy();
    GcApiInit(m_game.GetPort());
    GcApiCharacterSelect(u"x");
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_CHARACTER_SELECT) != nullptr; }));
    const GcSelectResult result = FindPosted(GC_API_EVENT_CHARACTER_SELECT)->As<GcSelectResult>();
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_DNS_FAILED, CLIENT_PRODUCT_GC, 5, 492), result.errInfo))
        << result.errInfo.error << " line " << result.errInfo.line;
    // A named server not yet tried is a known address with no connection.
    GcApiDestroy();
    GcApiInit(m_game.GetPort());
    ASSERT_EQ(1, GcConnSetAuthServer(u"127.0.0.1:1"));
    const ClientErrInfo* status = GcAuthSendFlag(1);
    ASSERT_NE(nullptr, status);
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, CLIENT_PRODUCT_GC, 5, 490), *status))
        << status->error << " line " << status->line;
}

// The session option goes in the greeting when it is set, and to a live
// session only when it changes to one of 0..3; a second session start (1)
// on the connection keeps its keep-alive and data CRC from going again.
TEST_F(GcLoginTest, TheSessionOptionGoesOnceForEachChange) {
    GcApiSetLanguage(2);
    LogIn({});
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 22, 0, 35}), Ids(m_seen));
    EXPECT_EQ(2u, m_seen[2].U32(0));

    std::vector<GcWireMsg> after;
    m_auth.Run([&after](CGcServer& s) {
        const std::vector<uint8_t> entry = CGcMsgBuilder(32).U32(7).U32(4242).U32(1).U32(2).U32(3).U32(4).Bytes();
        if (!s.SendAll({CGcMsgBuilder(1).U32(0x77).Bytes(), CGcMsgBuilder(30).Bytes(), entry,
                        CGcMsgBuilder(31).Bytes()}))
            return false;
        GcWireMsg flag;
        return s.ReadUntil(38, &flag, &after) && flag.U32(0) == 9;
    });
    // The shard table the server published after its second 1 is there.
    ASSERT_TRUE(m_events.PumpUntil([] {
        uint32_t shard[5];
        GcAuthGetShard(7, shard);
        return shard[0] == 4242;
    }));
    for (uint32_t option : {2u, 4u, 3u, 3u, 0xFFFFFFFFu})
        GcApiSetLanguage(option);
    EXPECT_EQ(nullptr, GcAuthSendFlag(9));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    EXPECT_EQ((std::vector<uint32_t>{22}), Ids(after));
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ(3u, after[0].U32(0));
}

// A connection that fails is tried once more; then its error ends the
// request, and a later request makes a new connection instead of taking
// the old error.
TEST_F(GcLoginTest, RefusedConnectionRetriesOnceThenFails) {
    TestSupport::CLogLines log;
    // Nobody listens on port 1.
    ASSERT_EQ(1, GcConnSetAuthServer(u"127.0.0.1:1"));
    GcApiCharacterSelect(u"x");
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_CHARACTER_SELECT) != nullptr; }));
    const GcSelectResult first = FindPosted(GC_API_EVENT_CHARACTER_SELECT)->As<GcSelectResult>();
    // Both refusals may land before the request first looks at the
    // connection: then the layer's own error (490) ends it, else the failed
    // connect's (1051).
    const ClientErrInfo fromEvent = ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 0, 0, 1051);
    const ClientErrInfo fromLayer = ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, 11, 5, 490);
    EXPECT_TRUE(ClientErrEqual(fromEvent, first.errInfo) || ClientErrEqual(fromLayer, first.errInfo))
        << first.errInfo.error << " line " << first.errInfo.line;
    const std::vector<std::u16string> retries = log.Texts(LOG_ERROR);
    EXPECT_EQ(1, std::count(retries.begin(), retries.end(), u"Retrying server connection"));

    // The server is there now.
    const std::u16string good = u"127.0.0.1:" + Widen(std::to_string(m_auth.GetPort()));
    ASSERT_EQ(1, GcConnSetAuthServer(good.c_str()));
    m_auth.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        std::vector<GcWireMsg> seen;
        if (!OpenSession(s, &opening, &seen))
            return false;
        GcWireMsg msg;
        if (!s.ReadUntil(10, &msg))
            return false;
        return s.Send(CGcMsgBuilder(3).U32(msg.U32(0)).Err(33, 1, 2, 3));
    });
    GcApiCharacterSelect(u"y");
    ASSERT_TRUE(m_events.PumpUntil([] { return CountPosted(GC_API_EVENT_CHARACTER_SELECT) == 2; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    const GcSelectResult second = FindPosted(GC_API_EVENT_CHARACTER_SELECT, 1)->As<GcSelectResult>();
    EXPECT_TRUE(ClientErrEqual(ClientErr(33, 1, 2, 3), second.errInfo));
}

}  // namespace

namespace {

// The view's client over the layer: no session answers with the status
// record; a session sends message 38 and answers null.
TEST_F(GcLoginTest, ViewClientCommand38) {
    const NetErrInfo* status = GcClient()->AccountCommand38(1);
    ASSERT_NE(nullptr, status);
    EXPECT_NE(0u, status->code);
    EXPECT_FALSE(GcClient()->SendGameBytes("abcd", 4));
    LogIn({});
    m_auth.Run([](CGcServer& s) {
        GcWireMsg msg;
        return s.ReadUntil(38, &msg) && msg.U32(0) == 1;
    });
    EXPECT_EQ(nullptr, GcClient()->AccountCommand38(1));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    EXPECT_EQ(std::u16string(u"Main Alias"), std::u16string(GcClient()->GetAccountName()));
}

// The view hands the portal login's result (event 91) to its client, which
// logs in to the account with its user id, token and alias.
TEST_F(GcLoginTest, ViewClientLogsInWithThePortalLoginResult) {
    GcPortalLoginResult portal = {};
    portal.errInfo = {0, 11, 4, 1359};
    memcpy(portal.portalUserId, Bytes16(0x60).data(), 16);
    memcpy(portal.gameToken, Bytes16(0x70).data(), 16);
    memcpy(portal.alias, u"Portal Alias", sizeof(u"Portal Alias"));
    // A record cut short starts nothing.
    GcClient()->SetCreationRecord(&portal, sizeof(portal) - 1);
    EXPECT_EQ(0u, GcTransCount());
    LogIn({}, [&] { GcClient()->SetCreationRecord(&portal, sizeof(portal)); });
    EXPECT_EQ(Bytes16(0x60), m_login.fields[1]);
    EXPECT_EQ(Bytes16(0x70), m_login.fields[2]);
    const GcLoginResult result = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN)->As<GcLoginResult>();
    EXPECT_EQ(0u, result.errInfo.error);
    EXPECT_EQ(std::u16string(u"Portal Alias"), std::u16string(result.alias));
}

}  // namespace
