// The portal wrappers against the fake portal, and the whole login road:
// portal login to a game token, then the account login with that token.

#include "Core/Basics/Str.h"
#include "Game/Net/GamePortalEvent.h"
#include "Game/Net/GcClient.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Game/Param/Param.h"
#include "Services/Msg/MsgPack.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Tests/Peers/PortalServer/PortalServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using GcTest::CountPosted;
using GcTest::FindPosted;
using Peers::CGcMsgBuilder;
using Peers::CGcServer;
using Peers::GcWireMsg;

// Sixteen different bytes, so a shortened or reordered copy of the id fails the comparisons.
const uint8_t USER_ID[16] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                             0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F};

// The preference store as a test keeps it.
struct FakePrefs {
    bool remember = false;
    std::string credential;
    int stores = 0;
};
// The hooks are plain functions without captures and cannot reach the fixture, so the store is a
// static that SetUp resets before each test.
FakePrefs& Prefs() {
    static FakePrefs s_prefs;
    return s_prefs;
}
const GcPortalPrefs PREF_HOOKS = {
    [] { return Prefs().remember; },
    [](const char* credential) {
        // A null credential is kept as an empty string, which the load hook below reports as
        // nothing stored.
        Prefs().credential = credential ? credential : "";
        ++Prefs().stores;
    },
    [](char* out, uint32_t chars) {
        // With nothing stored the hook returns false and leaves the caller's buffer untouched.
        if (Prefs().credential.empty())
            return false;
        StrCopy(out, Prefs().credential.c_str(), chars);
        return true;
    },
};

// Gives each test a portal with two accounts, one with the aliases Main and Alt and one with none,
// and points the client at the fixture's own authentication server on loopback.
class GcPortalTest : public GcTest::CPortalLoopback {
protected:
    void SetUp() override {
        Prefs() = FakePrefs();
        CPortalLoopback::SetUp();
        GcPortalSetPrefs(&PREF_HOOKS);
        Peers::PortalAccount account;
        account.password = "pw-1";
        memcpy(account.userId, USER_ID, 16);
        account.aliases = {"Main", "Alt"};
        m_portal.AddAccount("ann@example.test", account);
        Peers::PortalAccount empty;
        empty.password = "pw-2";
        memcpy(empty.userId, USER_ID, 16);
        m_portal.AddAccount("none@example.test", empty);
        // The port is known only once the server exists, so the address is built at run time.
        // Widening it character by character is enough because it holds only digits, dots and a
        // colon.
        const std::string address = "127.0.0.1:" + std::to_string(m_auth.GetPort());
        const std::u16string authWide(address.begin(), address.end());
        // A fatal failure in SetUp makes the test body be skipped, so no test runs against a wrong
        // server.
        ASSERT_EQ(1, GcConnSetAuthServer(authWide.c_str()));
    }
    void TearDown() override {
        // The hooks stay installed until the base fixture is torn down and are removed afterwards,
        // so they do not leak into other tests. The last check turns a recorded server failure
        // into a test failure even when the body did not look at it.
        CPortalLoopback::TearDown();
        GcPortalSetPrefs(nullptr);
        EXPECT_TRUE(m_auth.Failure().empty()) << m_auth.Failure();
    }

    // Logs in to the portal and waits for the outcome. A success comes as the portal login event
    // and a failure as the account login event, so the wait ends on either; after a failure the
    // result is zeroed. A second login in one test must clear the posted events first, or the wait
    // ends at once on the old one.
    GcPortalLoginResult PortalLogin(const char16_t* name, const char16_t* password) {
        GcApiPortalLogin(name, password, 0);
        EXPECT_TRUE(m_events.PumpUntil([] {
            return FindPosted(GC_API_EVENT_PORTAL_LOGIN) || FindPosted(GC_API_EVENT_ACCOUNT_LOGIN);
        }));
        const GcTest::PostedEvent* event = FindPosted(GC_API_EVENT_PORTAL_LOGIN);
        return event ? event->As<GcPortalLoginResult>() : GcPortalLoginResult{};
    }
};

TEST_F(GcPortalTest, WholeLoginRoadFromPortalToAccount) {
    const GcPortalLoginResult portal = PortalLogin(u"ann@example.test", u"pw-1");
    const GcTest::PostedEvent* event = FindPosted(GC_API_EVENT_PORTAL_LOGIN);
    ASSERT_NE(nullptr, event);
    // The record's size is pinned as well as its fields. A success still carries a filled error
    // record: the error is 0 and the last number tells where the login ended.
    ASSERT_EQ(172u, event->data.size());
    EXPECT_TRUE(ClientErrEqual(ClientErr(0, 11, 4, 1359), portal.errInfo));
    EXPECT_EQ(0, memcmp(portal.portalUserId, USER_ID, 16));
    // Two accounts and no launch string 52: the first.
    EXPECT_EQ(std::u16string(u"Main"), std::u16string(portal.alias));
    uint8_t userId[16];
    GcApiGetPortalUserId(userId);
    EXPECT_EQ(0, memcmp(userId, USER_ID, 16));
    // Without the remember flag nothing is stored.
    EXPECT_EQ(0, Prefs().stores);

    // The client answers event 91 with the account login.
    m_auth.Run([&portal](CGcServer& s) {
        // The script plays the server's side of one session. Returning false ends it as failed,
        // and Join reports that to the test below.
        std::vector<uint8_t> opening;
        std::vector<GcWireMsg> seen;
        if (!GcTest::OpenSession(s, &opening, &seen))
            return false;
        GcWireMsg login;
        if (!s.ReadUntil(5, &login))
            return false;
        // Field 1 must be the portal user id and field 2 the game token, 16 bytes each and exactly
        // as the portal login returned them. This ties the two logins together.
        if (login.fields[1] != std::vector<uint8_t>(portal.portalUserId, portal.portalUserId + 16) ||
            login.fields[2] != std::vector<uint8_t>(portal.gameToken, portal.gameToken + 16)) {
            s.Fail("login ids");
            return false;
        }
        // The number in the request's field 0 is passed on to the replies.
        return s.SendAll(GcTest::LoginReplies(login.U32(0), {7}));
    });
    GcApiAccountLogin(portal.portalUserId, portal.gameToken, portal.alias, portal.datacenterBits);
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_ACCOUNT_LOGIN) != nullptr; }));
    ASSERT_TRUE(m_auth.Join()) << m_auth.Failure();
    const GcLoginResult account = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN)->As<GcLoginResult>();
    EXPECT_EQ(0u, account.errInfo.error);
    EXPECT_EQ(std::u16string(u"Main"), std::u16string(account.alias));
    // Being logged in has its own event after the login result, so the state is read only once
    // that event has arrived.
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_LOGGED_IN) != nullptr; }));
    EXPECT_EQ(1u, GcApiIsLoggedIn());
}

// The account login's mode goes to the portal as the presence status to
// log in with.
TEST_F(GcPortalTest, AccountLoginSendsItsModeAsThePresenceStatus) {
    GcClient()->AccountLogin(u"ann@example.test", u"pw-1", 1);
    ASSERT_TRUE(m_events.PumpUntil([] {
        return FindPosted(GC_API_EVENT_PORTAL_LOGIN) || FindPosted(GC_API_EVENT_ACCOUNT_LOGIN);
    }));
    std::string finish;
    // The loop keeps the body of the last LoginSrpFinish request; the check after it fails when
    // none was sent.
    for (const Peers::PortalRequest& request : m_portal.Requests()) {
        if (request.name == "LoginSrpFinish")
            finish = request.body;
    }
    ASSERT_FALSE(finish.empty());
    // The brackets around the name make it the whole text of an element, so a longer text that
    // merely contains the status name does not match.
    EXPECT_NE(std::string::npos, finish.find(std::string(">") + PhStatusName(1) + "<")) << finish;
}

TEST_F(GcPortalTest, LaunchStringChoosesTheAliasEvenWhenNotListed) {
    // The account lists only Main and Alt, so Elsewhere can come only from the launch string. It
    // must appear both in the result and in the last request the portal received.
    ParamSetString(PARAM_STRING_PORTALALIAS, u"Elsewhere");
    const GcPortalLoginResult portal = PortalLogin(u"ann@example.test", u"pw-1");
    EXPECT_EQ(std::u16string(u"Elsewhere"), std::u16string(portal.alias));
    const std::vector<Peers::PortalRequest> requests = m_portal.Requests();
    EXPECT_NE(std::string::npos, requests.back().body.find("<AccountAlias>Elsewhere</AccountAlias>"));

    // With a single game account the launch string is not asked.
    Peers::PortalAccount solo;
    // The launch string is still Elsewhere during this login, so getting Only shows that a single
    // alias wins over it.
    solo.password = "pw-3";
    memcpy(solo.userId, USER_ID, 16);
    solo.aliases = {"Only"};
    m_portal.AddAccount("solo@example.test", solo);
    GcTest::Posted().clear();
    EXPECT_EQ(std::u16string(u"Only"), std::u16string(PortalLogin(u"solo@example.test", u"pw-3").alias));
    // Cleared so that the choice does not reach tests that run later in the same process.
    ParamSetString(PARAM_STRING_PORTALALIAS, u"");
}

// The password is accepted but the account has no alias to choose. The login then ends on the
// account login event, with a whole GcLoginResult, and no portal login event is posted.
TEST_F(GcPortalTest, AccountWithoutGameAccountsEndsWith1038) {
    PortalLogin(u"none@example.test", u"pw-2");
    const GcTest::PostedEvent* event = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN);
    ASSERT_NE(nullptr, event);
    ASSERT_EQ(sizeof(GcLoginResult), event->data.size());
    const GcLoginResult result = event->As<GcLoginResult>();
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_NO_GAME_ACCOUNT, 11, 4, 1301), result.errInfo));
    EXPECT_EQ(nullptr, FindPosted(GC_API_EVENT_PORTAL_LOGIN));
}

// A step of the portal login that the portal answers with nothing ends
// the login with the error on the login's event, not in silence.
TEST_F(GcPortalTest, AStepAnsweredWithNothingEndsTheLoginWithItsError) {
    // Each pass blanks the reply of one step and expects the same error whichever step it was.
    // ClearReply at the end restores that step, so the next pass fails at its own step and not at
    // an earlier one.
    for (const char* step : {"ListMyGameAccounts", "RequestGameToken", "LoginSrpFinish"}) {
        m_portal.SetReply(step, "");
        // Without this the wait would find the event of the previous pass and end before this
        // login has answered.
        GcTest::Posted().clear();
        PortalLogin(u"ann@example.test", u"pw-1");
        const GcTest::PostedEvent* event = FindPosted(GC_API_EVENT_ACCOUNT_LOGIN);
        ASSERT_NE(nullptr, event) << step;
        EXPECT_EQ(CLIENT_ERR_INVALID_PACKET, event->As<GcLoginResult>().errInfo.error) << step;
        EXPECT_EQ(nullptr, FindPosted(GC_API_EVENT_PORTAL_LOGIN)) << step;
        m_portal.ClearReply(step);
    }
}

// Three logins in a row: one with a password stores a credential, one with an empty password uses
// it, and one with a password again stores it anew. The store count goes 1, 1, 2.
TEST_F(GcPortalTest, RememberedCredentialLogsInWithoutThePassword) {
    Prefs().remember = true;
    PortalLogin(u"ann@example.test", u"pw-1");
    ASSERT_EQ(1, Prefs().stores);
    const std::string stored = Prefs().credential;
    EXPECT_FALSE(stored.empty());
    // Never the password itself.
    EXPECT_EQ(std::string::npos, stored.find("pw-1"));

    GcTest::Posted().clear();
    PortalLogin(u"ann@example.test", u"");
    ASSERT_NE(nullptr, FindPosted(GC_API_EVENT_PORTAL_LOGIN));
    // An empty password leaves the stored credential alone.
    EXPECT_EQ(1, Prefs().stores);
    EXPECT_EQ(stored, Prefs().credential);

    // A login with a password stores its credential again.
    GcTest::Posted().clear();
    // Emptied so that the comparison below proves a fresh store. The same name and password must
    // give the same credential again.
    Prefs().credential.clear();
    PortalLogin(u"ann@example.test", u"pw-1");
    EXPECT_EQ(2, Prefs().stores);
    EXPECT_EQ(stored, Prefs().credential);
}

TEST_F(GcPortalTest, EventsAndResultsArePostedToTheClientThread) {
    PortalLogin(u"ann@example.test", u"pw-1");
    // The sender is USER_ID in text form. The first three groups are little-endian numbers, so
    // bytes 40 41 42 43 read as 43424140 and 44 45 as 4544; the remaining bytes keep their order.
    ASSERT_TRUE(m_portal.SendEvent("Channel", "Talk", "$43424140-4544-4746-4849-4A4B4C4D4E4F;ann", "room",
                                   "<Event><Text>hi all</Text></Event>"));
    // On a timeout the message lists the codes that did arrive.
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_PORTAL_EVENT_CHANNEL_TALK) != nullptr; })) << [] {
        std::string codes;
        for (const GcTest::PostedEvent& e : GcTest::Posted())
            codes += std::to_string(e.code) + " ";
        return codes;
    }();
    const GcTest::PostedEvent* talk = FindPosted(GC_PORTAL_EVENT_CHANNEL_TALK);
    TFArray<uint8_t> out;
    // The event's data is a packed message. Unpacking it with the schema of the same event code
    // must give a record.
    const uint8_t* record = static_cast<const uint8_t*>(MsgUnpackFromBuffer(
        &out, GamePortalEventSchema(GC_PORTAL_EVENT_CHANNEL_TALK), talk->data.data(),
        static_cast<uint32_t>(talk->data.size())));
    ASSERT_NE(nullptr, record);

    // An operation's success carries its tag and line; its failure the error.
    m_portal.SetReply("SetStatus", "");
    // Success and failure arrive under the same event code, told apart by the error value, so the
    // wait below is for two of them.
    GcPortalPresSetStatus(41, 2, u"away for a bit");
    m_portal.SetErrorReply("SetContactData", 3007);
    PortalCliUser contact = {};
    contact.name = u"pal";
    GcPortalPresSetContactData(42, contact, 0, u"buddy");
    ASSERT_TRUE(m_events.PumpUntil([] { return CountPosted(GC_API_EVENT_PORTAL_OP_FAILED) == 2; }));
    // The results are matched by tag, so the test does not depend on which comes first.
    for (size_t i = 0; i < 2; ++i) {
        const GcPortalOpResult result = FindPosted(GC_API_EVENT_PORTAL_OP_FAILED, i)->As<GcPortalOpResult>();
        if (result.tag == 41) {
            EXPECT_TRUE(ClientErrEqual(ClientErr(0, 11, 4, 1115), result.errInfo));
        } else {
            EXPECT_EQ(42u, result.tag);
            EXPECT_EQ(3007u, result.errInfo.error);
        }
    }
}

// Each operation of the portal context that the portal accepts tells its
// tag with the line of its success; a group invite's success is an
// all-zero record; a group role change tells nothing either way, and a
// role's new data nothing when they are taken.
TEST_F(GcPortalTest, EachOperationTellsItsSuccessWithItsLine) {
    PortalLogin(u"ann@example.test", u"pw-1");
    // The replies are replaced only after the login, so the login itself runs on the portal's
    // usual answers. From here on these requests get a bare reply that counts as accepted.
    for (uint32_t i = 0; i < 8; ++i) {
        for (const char* name : {PhChannelRequestName(i), PhPresenceRequestName(i), PhGroupRequestName(i)})
            m_portal.SetReply(name, "<Reply/>");
    }
    const Guid group = {7, 0, 0, {}};
    const Guid someone = {9, 0, 0, {}};
    PortalCliUser pal = {someone, u"pal"};
    PortalCliChannel channel = {pal, u"room"};
    // send starts the operation under the given tag, and told is the exact record its success must
    // carry. Both kinds of channel join end with the same record.
    struct Case {
        const char* what;
        std::function<void(uint32_t tag)> send;
        ClientErrInfo told;
    };
    const std::vector<Case> cases = {
        {"channel invite", [&](uint32_t tag) { GcPortalChannelInvite(tag, channel, pal, 1, nullptr, u"come"); },
         ClientErr(0, 11, 4, 520)},
        {"channel join",
         [&](uint32_t tag) { GcPortalChannelJoin(tag, channel, 3, 1, nullptr, nullptr, nullptr, false); },
         ClientErr(0, 11, 4, 579)},
        {"channel join existing",
         [&](uint32_t tag) { GcPortalChannelJoin(tag, channel, 3, 1, nullptr, nullptr, nullptr, true); },
         ClientErr(0, 11, 4, 579)},
        {"channel set role", [&](uint32_t tag) { GcPortalChannelSetRole(tag, channel, someone, 4, nullptr); },
         ClientErr(0, 11, 4, 697)},
        {"contact data", [&](uint32_t tag) { GcPortalPresSetContactData(tag, pal, 1, u"buddy"); },
         ClientErr(0, 11, 4, 904)},
        {"contact relation", [&](uint32_t tag) { GcPortalPresSetContactRelation(tag, pal, 1, 2, nullptr); },
         ClientErr(0, 11, 4, 973)},
        {"status", [&](uint32_t tag) { GcPortalPresSetStatus(tag, 2, u"away"); }, ClientErr(0, 11, 4, 1115)},
        {"group invite", [&](uint32_t tag) { GcPortalGroupInvite(tag, group, pal, nullptr, u"join us"); },
         ClientErr(0, 0, 0, 0)},
    };
    // The tag is raised before each send, so the eight cases use 101 to 108 and a result from
    // another case cannot pass for the current one.
    uint32_t tag = 100;
    for (const Case& c : cases) {
        GcTest::Posted().clear();
        // Two requests go first that tell nothing; the portal answers in
        // order, so the operation's result comes after theirs.
        GcPortalGroupSetRole(group, someone, u"officer");
        // Tag 99 lies outside the range of the cases, so a result for this request could not be
        // mistaken for the expected one.
        GcPortalGroupSetRoleData(99, group, u"officer", nullptr, 2, 0x100, nullptr);
        c.send(++tag);
        ASSERT_TRUE(m_events.PumpUntil([] { return CountPosted(GC_API_EVENT_PORTAL_OP_FAILED) != 0; })) << c.what;
        // Exactly one result proves that the two requests sent first stayed silent.
        ASSERT_EQ(1u, CountPosted(GC_API_EVENT_PORTAL_OP_FAILED)) << c.what;
        const GcPortalOpResult result = FindPosted(GC_API_EVENT_PORTAL_OP_FAILED)->As<GcPortalOpResult>();
        EXPECT_EQ(tag, result.tag) << c.what;
        EXPECT_TRUE(ClientErrEqual(c.told, result.errInfo))
            << c.what << ": " << result.errInfo.error << "/" << result.errInfo.line;
    }
}

TEST_F(GcPortalTest, PasswordChangeIsTold) {
    PortalLogin(u"ann@example.test", u"pw-1");
    // The client refuses this change by itself: the event carries a bare error record with a
    // bad-parameter error, and the request count of zero shows that the portal was never asked.
    GcApiPortalChangePassword(u"pw-1", u"a-password-of-sixteen");
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_PASSWORD_CHANGED) != nullptr; }));
    const ClientErrInfo refused = FindPosted(GC_API_EVENT_PASSWORD_CHANGED)->As<ClientErrInfo>();
    EXPECT_EQ(CLIENT_ERR_BAD_PARAM, refused.error);
    EXPECT_EQ(0u, m_portal.CountRequests("ChangeMyPassword"));
}

}  // namespace
