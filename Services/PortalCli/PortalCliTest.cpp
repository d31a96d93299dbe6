/*
 * Runs the portal client against a peer server on the loopback address and compares what the
 * listeners are told with what the server received. A recorder turns every callback into a line of
 * text; tests wait for a line, then compare whole lists or prefixes. The fixture starts the client
 * and registers one listener before a test and undoes both afterwards, so a test that stops the
 * client has to start it again. Replies set on the server stay until they are cleared, which is
 * why tests set them late and clear them early.
 */
#include "Services/PortalCli/PortalCli.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Platform.h"
#include "Kits/Sspi/SspiKit.h"
#include "Services/Guid/Guid.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Xml/RapidXml.h"
#include "Tests/Peers/PortalServer/PortalServer.h"
#include "Tests/Peers/PortalServer/StsEnvironment.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Registering is the point of this initializer: GoogleTest takes ownership of the environment and
// runs it around all tests. Nothing reads the pointer, hence the attribute.
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new Peers::CStsEnvironment);

// For states that no callback announces, such as the server's counters or the stored token. The
// condition is tested before the clock, so it is evaluated at least once even with a limit of
// zero.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 10000ms) {
    // The steady clock keeps the limit right when the system time is changed during a test.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::string Text(const Guid& guid) {
    char text[GUID_TEXT_CHARS + 1];
    GuidToString(text, sizeof(text), guid);
    return text;
}

// Records what the portal client tells a login and its listeners.
class CRecorder final : public IPortalCliLoginNotify,
                        public IPortalCliListGameAccountsNotify,
                        public IPortalCliRequestGameTokenNotify,
                        public IPortalCliResultNotify,
                        public IPortalCliEventNotify {
public:
    void OnRequestEnded() override { Add("ended"); }
    void OnError(const ClientErrInfo& e) override {
        // Error, product, module and line, as in "error 10/1000/7005/2062". The slash after the
        // error lets a test look for the prefix "error 11/" without also matching 110.
        Add("error " + std::to_string(e.error) + "/" + std::to_string(e.product) + "/" + std::to_string(e.module) +
            "/" + std::to_string(e.line));
    }
    void OnLoginSucceeded(const Guid& id) override { Add("login " + Text(id)); }
    void OnSecondFactor(uint32_t type) override { Add("second factor " + std::to_string(type)); }
    void OnGameAccounts(const wchar* aliases) override {
        std::string line = "accounts";
        // Steps from one terminator to the next until it meets an empty text, the list's end. The
        // aliases First and Second give "accounts First Second", and an empty list gives just
        // "accounts".
        for (const wchar* a = aliases; *a; a += StrLen(a) + 1)
            line += " " + std::string(a, a + StrLen(a));
        Add(line);
    }
    void OnGameToken(const Guid& token) override { Add("token " + Text(token)); }
    void OnResult(IInetMsg*, const RapidXml::IXElem* body) override {
        // Keeps the name of the body's root element, or "none", so a test can tell a result with a
        // body from one without.
        Add(body ? std::string("result ") + body->GetName() : "result none");
    }
    void OnLogin(const Guid& id) override { Add("listener login " + Text(id)); }
    void OnLogout() override { Add("listener logout"); }
    void OnRelogin() override { Add("listener relogin"); }
    void OnChannelInfo(IInetMsg* msg, const RapidXml::IXElem*) override {
        // The request name goes into the line because several event names can lead to one
        // operation; the test can then see which of them arrived.
        Add(std::string("channel info ") + msg->GetRequest());
    }
    void OnChannelTalk(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("talk ") + msg->GetRequest());
    }
    // Records no event name, so any two unlisted channel events leave the same line.
    void OnChannelOther(IInetMsg*, const RapidXml::IXElem*) override { Add("channel other"); }
    void OnGroupInfo(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("group info ") + msg->GetRequest());
    }
    void OnGroupOther(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("group other ") + msg->GetRequest());
    }
    void OnPresenceBroadcast(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("broadcast ") + msg->GetRequest());
    }
    void OnContactInfo(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("contact info ") + msg->GetRequest());
    }
    void OnUserInfo(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("user info ") + msg->GetRequest());
    }
    void OnWhisper(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("whisper ") + msg->GetRequest());
    }
    void OnPresenceOther(IInetMsg* msg, const RapidXml::IXElem*) override {
        Add(std::string("presence other ") + msg->GetRequest());
    }

    // Looks through all lines recorded so far, so a line that came before the call counts and the
    // wait ends at once. Lines are not used up: waiting again for the same text is satisfied by
    // the first one. To see a repetition, compare Count with an earlier value.
    bool Wait(const std::string& line, std::chrono::milliseconds limit = 10000ms) {
        std::unique_lock<std::mutex> hold(m_mutex);
        // The search runs with the lock held, both before the first sleep and after each wake-up,
        // so a line added in between is not missed.
        return m_changed.wait_for(hold, limit, [&] {
            for (const std::string& l : m_lines) {
                if (l == line)
                    return true;
            }
            return false;
        });
    }
    // Looks once without waiting, for checking that something has not been told by now.
    bool Has(const std::string& line) {
        std::lock_guard<std::mutex> hold(m_mutex);
        for (const std::string& l : m_lines) {
            if (l == line)
                return true;
        }
        return false;
    }
    size_t Count(const std::string& line) {
        std::lock_guard<std::mutex> hold(m_mutex);
        size_t count = 0;
        // Adds 1 for each equal line, as the comparison converts to 0 or 1.
        for (const std::string& l : m_lines)
            count += l == line;
        return count;
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Returns a copy made under the lock, since callbacks may add lines while the test is
        // still reading.
        return m_lines;
    }

private:
    void Add(const std::string& line) {
        // Callbacks can arrive on another thread than the test's, so every access to the lines
        // takes this lock.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_lines.push_back(line);
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

const uint8_t USER_ID[16] = {0x11, 0x22, 0x33, 0x44, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// USER_ID as the client prints it after the raw bytes are copied into a GUID. The first three
// fields come out byte-swapped, so 11 22 33 44 reads 44332211, while the last eight bytes keep
// their order.
const char* const USER_TEXT = "44332211-0605-0807-090A-0B0C0D0E0F10";

class PortalCliTest : public testing::Test {
protected:
    void SetUp() override {
        // Port 0 would mean that the server is not listening. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_NE(0u, m_server.GetPort());
        Peers::PortalAccount account;
        account.password = "secret-pw";
        memcpy(account.userId, USER_ID, 16);
        // The order counts: the list is expected back as "accounts First Second".
        account.aliases = {"First", "Second"};
        m_server.AddAccount("ann@example.test", account);
        NetAddress gate;
        AddressSetIPv4(INADDR_LOOPBACK, m_server.GetPort(), &gate);
        PortalCliInit(104, &gate, nullptr);
        // Follows PortalCliInit here and wherever a test starts the client anew.
        PortalCliAddEventNotify(&m_events);
    }
    void TearDown() override {
        // Takes the listener away before the client stops, so the stop itself leaves no lines in
        // it and no pointer to the fixture's member stays registered.
        PortalCliRemoveEventNotify(&m_events);
        PortalCliDestroy();
    }

    // Logs in and waits for three things: the login's own answer, the listeners' notice and the
    // re-login token. A failed ASSERT leaves this helper but not the test that called it. When
    // called again in one test, the first two waits are satisfied by the old lines, and it is the
    // token that shows the new login is through.
    void LogIn() {
        PortalCliLogin(u"ann@example.test", u"secret-pw", 0, &m_login);
        ASSERT_TRUE(m_login.Wait(std::string("login ") + USER_TEXT)) << m_login.Lines().size();
        ASSERT_TRUE(m_events.Wait(std::string("listener login ") + USER_TEXT));
        ASSERT_TRUE(WaitUntil([&] {
            Guid id, secret;
            // The token is registered by a further request after the login. Without this wait a
            // test could drop the connection before there is a token to log in again with.
            return PortalCliGetTokenForTest(&id, &secret);
        }));
    }

    Peers::CPortalServer m_server;
    // Told about the fixture's own login; m_events below is the registered listener and is told
    // about every login, logout and event.
    CRecorder m_login;
    CRecorder m_events;
};

TEST_F(PortalCliTest, SrpLoginEnciphersTheConnectionAndRegistersAToken) {
    LogIn();
    EXPECT_EQ(std::string(USER_TEXT), Text(PortalCliGetUserId()));
    EXPECT_TRUE(m_server.HasToken());
    // The start names the login, the finish carries the status.
    const std::vector<Peers::PortalRequest> requests = m_server.Requests();
    // The three steps of the login and at least one more request, since LogIn has waited for the
    // token as well.
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ("LoginSrpStart", requests[0].name);
    EXPECT_EQ("Auth", requests[0].service);
    EXPECT_NE(std::string::npos, requests[0].body.find("<LoginName>ann@example.test</LoginName>")) << requests[0].body;
    // A login by name must not mention a token. The re-login is the reverse: it sends the user's
    // id and token and no name.
    EXPECT_EQ(std::string::npos, requests[0].body.find("TokenId"));
    EXPECT_EQ("LoginSrpKeyData", requests[1].name);
    EXPECT_EQ("LoginSrpFinish", requests[2].name);
    EXPECT_NE(std::string::npos, requests[2].body.find("<Status>online</Status>"));

    // Requests after the login travel enciphered both ways.
    CRecorder accounts;
    // A return value other than zero shows that the request was accepted for sending.
    EXPECT_NE(0u, PortalCliListMyGameAccounts(u"vlm", &accounts));
    ASSERT_TRUE(accounts.Wait("accounts First Second"));
    // Waits for the end before the next request, so that the token request is the last one the
    // server has seen when back() is read below.
    ASSERT_TRUE(accounts.Wait("ended"));
    CRecorder token;
    PortalCliRequestGameToken(u"vlm", u"First", &token);
    ASSERT_TRUE(token.Wait("token 73727170-7574-7776-7879-7A7B7C7D7E7F"));
    ASSERT_TRUE(token.Wait("ended"));
    const std::vector<Peers::PortalRequest> later = m_server.Requests();
    EXPECT_NE(std::string::npos, later.back().body.find("<AccountAlias>First</AccountAlias>"));
    EXPECT_NE(std::string::npos, later.back().body.find("<GameCode>vlm</GameCode>"));
}

// Each refusal is checked from both sides: what the login is told, and that the server did not get
// the requests that would follow.
TEST_F(PortalCliTest, LoginFailures) {
    // Neither password, credential nor token: refused at once.
    CRecorder none;
    PortalCliLogin(u"ann@example.test", nullptr, 3, &none);
    // Read without waiting, which also proves that the refusal is reported before PortalCliLogin
    // returns.
    EXPECT_EQ((std::vector<std::string>{"error 10/1000/7005/2062", "ended"}), none.Lines());
    // A wrong password: the server refuses the key data.
    CRecorder wrong;
    PortalCliLogin(u"ann@example.test", u"not-it", 3, &wrong);
    ASSERT_TRUE(wrong.Wait("ended"));
    // A find result of 0 means that the line starts with this text. The rest of the record is left
    // open.
    EXPECT_EQ(0u, wrong.Lines()[0].find("error 11/")) << wrong.Lines()[0];
    EXPECT_EQ(0u, m_server.CountRequests("LoginSrpFinish"));
    // A domain name goes to SSPI, which this system does not offer.
    CRecorder domain;
    PortalCliLogin(u"CORP\\ann;12", u"pw", 3, &domain);
    ASSERT_TRUE(domain.Wait("ended"));
    const std::string error = domain.Lines()[0];
    EXPECT_EQ(0u, error.find("error ")) << error;
    // Product and module show that the client itself reports this error; the error number depends
    // on the security package and is not fixed here.
    EXPECT_NE(std::string::npos, error.find("/1000/7005/")) << error;
    EXPECT_EQ(0u, m_server.CountRequests("LoginAdStart"));
}

TEST_F(PortalCliTest, SecondFactorEndsTheLoginThere) {
    Peers::PortalAccount account;
    account.password = "pw2";
    memcpy(account.userId, USER_ID, 16);
    // Makes the server ask for a second factor at the end of an otherwise correct login.
    account.authType = 1;
    m_server.AddAccount("bob@example.test", account);
    CRecorder login;
    PortalCliLogin(u"bob@example.test", u"pw2", 3, &login);
    ASSERT_TRUE(login.Wait("ended"));
    // Comparing the whole list shows that no login line was told between the two.
    EXPECT_EQ((std::vector<std::string>{"second factor 1", "ended"}), login.Lines());
    EXPECT_FALSE(m_events.Has(std::string("listener login ") + USER_TEXT));
}

TEST_F(PortalCliTest, StoredCredentialLogsIn) {
    char credential[64];
    // Makes the credential from the password and then logs in with nothing but the name and that
    // credential.
    ASSERT_TRUE(PortalCliMakeCredential(u"ann@example.test", u"secret-pw", credential, sizeof(credential)));
    // Widens the credential one character at a time, as the login takes wide text.
    std::u16string wide(credential, credential + StrLen(credential));
    CRecorder login;
    PortalCliLoginWithCredential(u"ann@example.test", wide.c_str(), 3, &login);
    ASSERT_TRUE(login.Wait(std::string("login ") + USER_TEXT));
    ASSERT_TRUE(login.Wait("ended"));
}

TEST_F(PortalCliTest, LostConnectionLogsInAgainWithTheToken) {
    LogIn();
    m_server.DropClient();
    ASSERT_TRUE(m_events.Wait("listener relogin"));
    // The re-login's start names the user and the token.
    std::vector<Peers::PortalRequest> requests = m_server.Requests();
    const Peers::PortalRequest* start = nullptr;
    // Searches from the end, because the first login left a LoginSrpStart of its own; the last one
    // belongs to the re-login. The condition compares before it decrements, so index 0 is still
    // visited and the unsigned counter does not wrap inside the loop.
    for (size_t i = requests.size(); i-- > 0;) {
        if (requests[i].name == "LoginSrpStart") {
            start = &requests[i];
            break;
        }
    }
    // Fatal, because the following checks go through the pointer.
    ASSERT_NE(nullptr, start);
    EXPECT_NE(std::string::npos, start->body.find(std::string("<UserId>") + USER_TEXT + "</UserId>"));
    EXPECT_NE(std::string::npos, start->body.find("<TokenId>"));
    EXPECT_EQ(std::string::npos, start->body.find("LoginName"));
    // The server has counted two completed logins, so the token was accepted and not merely sent.
    EXPECT_EQ(2u, m_server.Logins());
}

// The connection that ends with the client's own stop is no lost line:
// no re-login is tried, and none fails.
TEST_F(PortalCliTest, StoppingTriesNoReLogin) {
    LogIn();
    // Starts collecting after the login, so the log lines looked at belong to the stop.
    TestSupport::CLogLines log;
    const size_t starts = m_server.CountRequests("LoginSrpStart");
    PortalCliRemoveEventNotify(&m_events);
    PortalCliDestroy();
    // Looks for the bare word, so a started, ended or failed re-login would all show up here.
    EXPECT_EQ(0u, log.Count("re-login"));
    EXPECT_EQ(starts, m_server.CountRequests("LoginSrpStart"));
    // As TearDown expects.
    NetAddress gate;
    AddressSetIPv4(INADDR_LOOPBACK, m_server.GetPort(), &gate);
    // TearDown removes the listener and destroys the client once more, so a running client with
    // m_events registered has to be there when the test ends.
    PortalCliInit(104, &gate, nullptr);
    PortalCliAddEventNotify(&m_events);
}

// A re-login still waiting for the portal when the client stops is ended by
// that stop, which is no failure of the re-login.
TEST_F(PortalCliTest, AReLoginCutShortByTheStopIsNoFailure) {
    LogIn();
    // The server still records the request but leaves it unanswered, which keeps the re-login
    // outstanding for as long as the test needs.
    m_server.SetSilent("LoginSrpStart");
    const size_t starts = m_server.CountRequests("LoginSrpStart");
    m_server.DropClient();
    // Going on earlier could stop the client before the re-login has begun, and the test would
    // pass without having checked anything.
    ASSERT_TRUE(WaitUntil([&] { return m_server.CountRequests("LoginSrpStart") > starts; }));
    TestSupport::CLogLines log;
    PortalCliRemoveEventNotify(&m_events);
    PortalCliDestroy();
    // The log text is printed on failure, since the wording of the line is the evidence.
    EXPECT_EQ(0u, log.Count("re-login failed")) << testing::PrintToString(log.Lines());
    // Without this the server would go on ignoring login starts.
    m_server.ClearReply("LoginSrpStart");
    // As TearDown expects.
    NetAddress gate;
    AddressSetIPv4(INADDR_LOOPBACK, m_server.GetPort(), &gate);
    PortalCliInit(104, &gate, nullptr);
    PortalCliAddEventNotify(&m_events);
}

// The client's exit first ends what is outstanding: a re-login still
// waiting for the portal ends at once, and the lost connection starts none.
TEST_F(PortalCliTest, ResettingForTheStopEndsAnOutstandingReLoginAtOnce) {
    LogIn();
    m_server.SetSilent("LoginSrpStart");
    const size_t starts = m_server.CountRequests("LoginSrpStart");
    m_server.DropClient();
    ASSERT_TRUE(WaitUntil([&] { return m_server.CountRequests("LoginSrpStart") > starts; }));
    TestSupport::CLogLines log;
    PortalCliRemoveEventNotify(&m_events);
    // Called while the client is still alive, ahead of PortalCliDestroy, so the end of the
    // re-login can be seen separately from the stop.
    PortalCliResetManager(true);
    // Exactly one such line: the outstanding re-login is reported as ended by the stop, and it is
    // reported once.
    EXPECT_TRUE(WaitUntil([&] { return log.Count("re-login ended by the stop") == 1; }))
        << testing::PrintToString(log.Lines());
    PortalCliDestroy();
    EXPECT_EQ(0u, log.Count("re-login failed"));
    // The one start is the re-login that the drop caused. Closing the connection during the reset
    // must not add a second.
    EXPECT_EQ(starts + 1, m_server.CountRequests("LoginSrpStart"));
    m_server.ClearReply("LoginSrpStart");
    // As TearDown expects.
    NetAddress gate;
    AddressSetIPv4(INADDR_LOOPBACK, m_server.GetPort(), &gate);
    PortalCliInit(104, &gate, nullptr);
    PortalCliAddEventNotify(&m_events);
}

// A logout the portal refuses drops the connection, which ends the portal's
// session with it; the client is logged out either way and does not log in
// again by itself. A refusal because the user is not online keeps it.
TEST_F(PortalCliTest, ARefusedLogoutDropsTheConnection) {
    struct Case {
        uint32_t error;
        bool dropped;
    };
    LogIn();
    // Error 50 stands for an ordinary refusal and 3007 for the user not being online. Both rounds
    // run on the same client, so every counter is compared with its value at the start of the
    // round.
    for (const Case c : {Case{50, true}, Case{3007, false}}) {
        m_server.SetErrorReply("LogoutMyClient", c.error);
        const uint32_t connections = m_server.Connections();
        const uint32_t logins = m_server.Logins();
        const size_t logouts = m_events.Count("listener logout");
        CRecorder logout;
        // The cast names which of the recorder's interfaces is handed over.
        PortalCliLogout(static_cast<IPortalCliLoginNotify*>(&logout));
        ASSERT_TRUE(logout.Wait("ended")) << c.error;
        EXPECT_EQ(0u, logout.Lines()[0].find("error " + std::to_string(c.error) + "/")) << c.error;
        // Counts instead of using Wait, because in the second round the line from the first would
        // satisfy a Wait at once.
        EXPECT_TRUE(WaitUntil([&] { return m_events.Count("listener logout") == logouts + 1; })) << c.error;
        Guid id, secret;
        // The token has to go with the logout, even a refused one; otherwise the dropped
        // connection would be followed by a re-login.
        EXPECT_FALSE(PortalCliGetTokenForTest(&id, &secret)) << c.error;
        // After a drop the manager connects again; the next login goes out
        // on that new connection, or else on the same one (LogIn waits for
        // its new token).
        if (c.dropped) {
            // Waits for the new connection before logging in, so the login cannot go out on the
            // one being dropped.
            ASSERT_TRUE(WaitUntil([&] { return m_server.Connections() == connections + 1; }));
        }
        LogIn();
        // Exactly one more connection after a drop and none after error 3007, which shows that the
        // old connection was used again.
        EXPECT_EQ(connections + (c.dropped ? 1 : 0), m_server.Connections()) << c.error;
        // One more login, the one made by LogIn. A re-login by the client itself would make it
        // two.
        EXPECT_EQ(logins + 1, m_server.Logins()) << c.error;
        m_server.ClearReply("LogoutMyClient");
    }
    // The client is not stopping: a connection lost now still logs in again.
    m_server.DropClient();
    // No relogin line can be left over from the rounds above, where the counters allowed no login
    // beyond the test's own, so a plain Wait is enough.
    EXPECT_TRUE(m_events.Wait("listener relogin"));
}

TEST_F(PortalCliTest, PasswordChange) {
    LogIn();
    // More than 15 bytes would be cut by the server: refused before sending.
    CRecorder tooLong;
    // This password has 20 characters, one byte each, and so is 5 bytes over the limit.
    PortalCliChangePassword(u"secret-pw", u"a-new-password-of-20", static_cast<IPortalCliLoginNotify*>(&tooLong));
    // Not waited for: the refusal has to be complete when the call returns.
    ASSERT_EQ(2u, tooLong.Lines().size());
    EXPECT_EQ(0u, tooLong.Lines()[0].find("error 10/1000/7005/"));
    EXPECT_EQ(0u, m_server.CountRequests("ChangeMyPassword"));
    // An empty reply is how the server reports success for this request.
    m_server.SetReply("ChangeMyPassword", "");
    CRecorder change;
    // Exactly 15 bytes, the longest password that is let through.
    PortalCliChangePassword(u"secret-pw", u"fifteen-bytes!!", static_cast<IPortalCliLoginNotify*>(&change));
    // A successful change is told through OnError with error 0, so the line begins with "error"
    // although nothing failed.
    ASSERT_TRUE(change.Wait("error 0/1000/7005/2884"));
    ASSERT_TRUE(change.Wait("ended"));
    const std::vector<Peers::PortalRequest> requests = m_server.Requests();
    // Refers into the requests vector above, which therefore has to be a named local and not a
    // temporary.
    const std::string& body = requests.back().body;
    EXPECT_NE(std::string::npos, body.find("<Salt>"));
    EXPECT_NE(std::string::npos, body.find("<Verifier>"));
    // The new password is represented by a salt and verifier, the old one by a hash.
    EXPECT_NE(std::string::npos, body.find("<OldPasswordHash>"));
}

TEST_F(PortalCliTest, EventsGoToListenersByServiceAndName) {
    LogIn();
    ASSERT_TRUE(m_server.SendEvent("Channel", "Talk", "$44332211-0605-0807-090A-0B0C0D0E0F10;ann", "room",
                                   "<Event><Text>hi</Text></Event>"));
    // Waits until the first Talk has arrived, so the count at the end starts from a known line.
    ASSERT_TRUE(m_events.Wait("talk Talk"));
    // Another service with the same name, or no body: nothing.
    m_server.SendEvent("Chat", "Talk", "", "", "<Event/>");
    // The same event name as in the next line, but without a body. It must leave nothing, so the
    // "channel other" waited for below comes from the second one.
    m_server.SendEvent("Channel", "Shout", "", "", "");
    m_server.SendEvent("Channel", "Shout", "", "", "<Event/>");
    // The three events travel on one connection in order. Once the last has been told, the two
    // before it have been dealt with and can be counted as having told nothing.
    ASSERT_TRUE(m_events.Wait("channel other"));
    size_t talks = 0;
    for (const std::string& line : m_events.Lines())
        talks += line == "talk Talk" ? 1 : 0;
    // Exactly one Talk: the one sent under the service Chat was not taken for a channel's.
    EXPECT_EQ(1u, talks);
}

// Uses a separate account that has no aliases; the reply is scripted below anyway.
TEST_F(PortalCliTest, AccountListWithoutAnAliasFailsWhole) {
    Peers::PortalAccount account;
    account.password = "pw3";
    memcpy(account.userId, USER_ID, 16);
    m_server.AddAccount("cat@example.test", account);
    CRecorder login;
    PortalCliLogin(u"cat@example.test", u"pw3", 3, &login);
    ASSERT_TRUE(login.Wait(std::string("login ") + USER_TEXT));
    ASSERT_TRUE(login.Wait("ended"));
    // The first account is complete and the second has no Alias element at all. That one gap makes
    // the whole list fail, and A is not told either.
    m_server.SetReply("ListMyGameAccounts", "<Reply><Account><Alias>A</Alias></Account><Account/></Reply>");
    CRecorder accounts;
    PortalCliListMyGameAccounts(u"vlm", &accounts);
    ASSERT_TRUE(accounts.Wait("ended"));
    // The first line is the error, so no accounts line came before it.
    EXPECT_EQ(0u, accounts.Lines()[0].find("error 63/1000/"));
}

// Each service's event names pick the listener's operation; the names of
// one service mean nothing under another, and a service without events is
// ignored. Every listener is told, and one removed is removed wherever it
// was added.
TEST_F(PortalCliTest, EventsPickTheListenersOperationByServiceAndName) {
    struct Case {
        const char* service;
        const char* name;
        const char* told;  // null: nobody is told
        const char* body = "<Event/>";
    };
    // Names that return under another service show that both parts count: Whisper is "channel
    // other" under Channel, a whisper under Presence and nothing under Auth.
    const Case cases[] = {
        {"Channel", "ChannelInfo", "channel info ChannelInfo"},
        {"Channel", "Whisper", "channel other"},
        {"Group", "GetGroupInfo", "group info GetGroupInfo"},
        {"Group", "GroupInfo", "group info GroupInfo"},
        {"Group", "Invite", "group other Invite"},
        {"Group", "SetRole", "group other SetRole"},
        {"Group", "Talk", "group other Talk"},
        {"Presence", "Broadcast", "broadcast Broadcast"},
        {"Presence", "ContactInfo", "contact info ContactInfo"},
        {"Presence", "UserInfo", "user info UserInfo"},
        {"Presence", "Whisper", "whisper Whisper"},
        {"Presence", "GroupInfo", "presence other GroupInfo"},
        {"Presence", "Talk", "presence other Talk"},
        {"Auth", "Whisper", nullptr},
        {"Game.vlm.Guild", "GroupInfo", nullptr},
        {"Gate", "Broadcast", nullptr},
        // An event without a body is no event.
        {"Presence", "Whisper", nullptr, ""},
        {"Channel", "Shout", nullptr, ""},
    };
    LogIn();
    // Marks the end of what the login told m_events, so the comparison with the first listener
    // leaves those lines out.
    const size_t start = m_events.Lines().size();
    CRecorder first;
    CRecorder removed;
    PortalCliRemoveEventNotify(&m_events);
    PortalCliAddEventNotify(&first);
    PortalCliAddEventNotify(&removed);
    // Added twice on purpose: the one removal below has to clear both entries, or this recorder
    // would still be told.
    PortalCliAddEventNotify(&removed);
    // Registered again as the last one. The loop waits for this listener alone, and the check
    // after the loop then reads the first listener without a wait of its own.
    PortalCliAddEventNotify(&m_events);
    PortalCliRemoveEventNotify(&removed);
    for (const Case& c : cases) {
        const size_t before = m_events.Lines().size();
        ASSERT_TRUE(m_server.SendEvent(c.service, c.name, "", "", c.body)) << c.service << " " << c.name;
        // The next event, which every listener is told, marks the end of
        // this one on the connection.
        ASSERT_TRUE(m_server.SendEvent("Channel", "Talk", "", "", "<Event/>"));
        // Two new lines when the event is told and one when it is not, as the Talk that follows is
        // told either way.
        ASSERT_TRUE(WaitUntil([&] { return m_events.Lines().size() >= before + (c.told ? 2 : 1); }));
        const std::vector<std::string> lines = m_events.Lines();
        const std::vector<std::string> told(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
        const std::vector<std::string> expected =
            c.told ? std::vector<std::string>{c.told, "talk Talk"} : std::vector<std::string>{"talk Talk"};
        // Compares the exact lines in order, so an event told twice or to the wrong operation
        // fails as well.
        EXPECT_EQ(expected, told) << c.service << " " << c.name;
    }
    // The listener added first was told the same, each event once.
    const std::vector<std::string> lines = m_events.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end()), first.Lines());
    EXPECT_TRUE(removed.Lines().empty()) << testing::PrintToString(removed.Lines());
    // The recorder is a local of this test, so it has to be taken off before it goes out of scope.
    PortalCliRemoveEventNotify(&first);
}

}  // namespace

namespace {

// What a lost connection leads to: with a re-login token a token login
// (one start) and the listeners' OnRelogin; without a token, or when the
// token login is refused, the user is logged out.
TEST_F(PortalCliTest, ALostConnectionLogsInAgainOnlyWithAToken) {
    // Each row tells which part of the login or re-login is refused, the line the listener must
    // get and how many login starts the lost connection may cause.
    struct Case {
        const char* name;
        bool token;
        bool reloginRefused;
        const char* told;
        size_t starts;
        bool secondFactor = false;
    };
    const Case cases[] = {
        {"token", true, false, "listener relogin", 1},
        {"no token", false, false, "listener logout", 0},
        {"re-login refused", true, true, "listener logout", 1},
        {"re-login asks a second factor", true, false, "listener logout", 1, true},
    };
    // The checks in this loop do not abort the test. Leaving early would keep the local recorder
    // registered and the server's replies changed.
    for (const Case& c : cases) {
        // A fresh client, logged out.
        PortalCliRemoveEventNotify(&m_events);
        PortalCliDestroy();
        NetAddress gate;
        AddressSetIPv4(INADDR_LOOPBACK, m_server.GetPort(), &gate);
        PortalCliInit(104, &gate, nullptr);
        CRecorder events;
        PortalCliAddEventNotify(&events);
        // Refuses the token but not the login, so the user is logged in with nothing to log in
        // again with.
        if (!c.token)
            m_server.SetErrorReply("CreateToken", 50);
        CRecorder login;
        PortalCliLogin(u"ann@example.test", u"secret-pw", 3, &login);
        const bool loggedIn = events.Wait(std::string("listener login ") + USER_TEXT) &&
                              WaitUntil([&] { return PortalCliLiveRequests() == 0; });
        Guid id, secret;
        const bool token = PortalCliGetTokenForTest(&id, &secret);
        // Set after the login, since the first login begins with the same request and would be
        // refused too. The same goes for the finish below.
        if (c.reloginRefused)
            m_server.SetErrorReply("LoginSrpStart", 50);
        if (c.secondFactor)
            m_server.SetReply("LoginSrpFinish", "<Reply><AuthType>1</AuthType></Reply>");
        // Taken after the first login, so the difference checked later counts the re-login's
        // starts alone.
        const size_t starts = m_server.CountRequests("LoginSrpStart");
        TestSupport::CLogLines log;
        m_server.DropClient();
        // Skips the wait when the login did not succeed, so a broken row fails quickly and does
        // not sit out the whole limit.
        const bool told = loggedIn && events.Wait(c.told);
        // A request after it has passed every start the client sent.
        CRecorder accounts;
        PortalCliListMyGameAccounts(u"vlm", &accounts);
        // Ended is enough here. Whether the list succeeds is beside the point; the request is a
        // marker behind anything sent before it.
        EXPECT_TRUE(accounts.Wait("ended")) << c.name;
        EXPECT_TRUE(loggedIn) << c.name << testing::PrintToString(login.Lines());
        EXPECT_EQ(c.token, token) << c.name;
        EXPECT_TRUE(told) << c.name << testing::PrintToString(events.Lines());
        EXPECT_EQ(starts + c.starts, m_server.CountRequests("LoginSrpStart")) << c.name;
        const bool loggedOut = std::string(c.told) == "listener logout";
        // A zero user id is how the client shows that nobody is logged in.
        EXPECT_EQ(loggedOut, PhGuidIsZero(PortalCliGetUserId())) << c.name;
        EXPECT_EQ(loggedOut ? 0u : 1u, events.Count("listener relogin")) << c.name;
        // A second factor during a re-login also logs the user out, but it is no refusal by the
        // portal and so leaves no such log line.
        EXPECT_EQ(c.reloginRefused ? 1u : 0u, log.Count("re-login failed (50)")) << c.name;
        // The re-login registers a new token.
        if (loggedOut)
            EXPECT_FALSE(PortalCliGetTokenForTest(&id, &secret)) << c.name;
        else
            EXPECT_TRUE(WaitUntil([&] { return PortalCliGetTokenForTest(&id, &secret); })) << c.name;
        // Back to the server's own answers, which the logins further down and the next row rely
        // on.
        m_server.ClearReply("CreateToken");
        m_server.ClearReply("LoginSrpStart");
        m_server.ClearReply("LoginSrpFinish");
        // A re-login that ended leaves the next lost connection its own.
        if (!loggedOut) {
            m_server.DropClient();
            // Counts to 2, because the relogin line from the first drop is already there.
            EXPECT_TRUE(WaitUntil([&] { return events.Count("listener relogin") == 2; })) << c.name;
        }
        // The two rows where the re-login itself did not succeed. After a new login by the user a
        // lost connection has to lead to a re-login again, so the failed one left nothing behind
        // that blocks it.
        if (c.token && loggedOut) {
            CRecorder again;
            PortalCliLogin(u"ann@example.test", u"secret-pw", 3, &again);
            EXPECT_TRUE(again.Wait(std::string("login ") + USER_TEXT)) << c.name;
            // Dropping the connection before the new token is stored would end in a logout
            // instead.
            EXPECT_TRUE(WaitUntil([&] { return PortalCliGetTokenForTest(&id, &secret); })) << c.name;
            m_server.DropClient();
            EXPECT_TRUE(events.Wait("listener relogin")) << c.name;
        }
        // Puts the fixture's listener back in place of the local one, both for TearDown and for
        // the start of the next row.
        PortalCliRemoveEventNotify(&events);
        PortalCliAddEventNotify(&m_events);
    }
}

// While a re-login runs, another lost connection starts none.
TEST_F(PortalCliTest, OneReLoginAtATime) {
    LogIn();
    m_server.SetSilent("LoginSrpStart");
    const size_t starts = m_server.CountRequests("LoginSrpStart");
    // Calls the re-login directly, so the connection stays up and can carry the marker request
    // below.
    PortalCliReauth(1);
    // The first re-login has to be outstanding before the second call, or the two would not
    // overlap.
    ASSERT_TRUE(WaitUntil([&] { return m_server.CountRequests("LoginSrpStart") == starts + 1; }));
    PortalCliReauth(1);
    CRecorder accounts;
    PortalCliListMyGameAccounts(u"vlm", &accounts);
    // This request was sent after the second call on the same connection. Once it has ended, a
    // second start would already have been counted.
    ASSERT_TRUE(accounts.Wait("ended"));
    EXPECT_EQ(starts + 1, m_server.CountRequests("LoginSrpStart"));
    // The ignored second attempt must not count as a failed re-login, which would log the user
    // out.
    EXPECT_EQ(0u, m_events.Count("listener logout"));
    // Ends the unanswered start at once.
    PortalCliRemoveEventNotify(&m_events);
    // The listener is away during the reset, so whatever the reset tells does not reach it.
    PortalCliResetManager(true);
    PortalCliAddEventNotify(&m_events);
    m_server.ClearReply("LoginSrpStart");
}

}  // namespace

namespace {

// A security package that records the identity it is given and answers
// each step from a script.
class CScriptedSspi final : public SspiKit::IProvider {
public:
    // Writes the identity down as "domain/user/password". The texts come with lengths and are cut
    // by them, not by a terminator.
    SspiKit::EStatus AcquireCredentials(const char*, bool, const SspiKit::Identity* identity,
                                        SspiKit::Handle* credentials) override {
        // Inside this method the parameter hides the member of the same name, hence the this->
        // below.
        if (identity)
            this->identity = std::string(identity->domain, identity->domainLength) + "/" +
                             std::string(identity->user, identity->userLength) + "/" +
                             std::string(identity->password, identity->passwordLength);
        *credentials = 1;
        return acquire;
    }
    // One call is one step of the exchange. It notes the input, "none" when there is none, and
    // answers with a token numbered by the step, so the key data of the two rounds differ and can
    // be told apart on the server.
    SspiKit::EStatus InitializeContext(SspiKit::Handle, SspiKit::Handle* context, uint32_t, const void* in,
                                       uint32_t inBytes, TFArray<uint8_t>* outToken) override {
        *context = 2;
        inputs.push_back(in ? std::string(static_cast<const char*>(in), inBytes) : "none");
        const std::string token = "tok" + std::to_string(inputs.size());
        outToken->Copy(reinterpret_cast<const uint8_t*>(token.data()), static_cast<uint32_t>(token.size()));
        // The input was added before this comparison, so steps count from 1 and a failingStep of 0
        // matches no step. The script does not report completion itself; it is the portal's reply
        // without key data that ends the exchange.
        return inputs.size() == failingStep ? SspiKit::STATUS_LOGON_DENIED : SspiKit::STATUS_CONTINUE_NEEDED;
    }
    // The accepting side plays no part in a client's login, so it just fails.
    SspiKit::EStatus AcceptContext(SspiKit::Handle, SspiKit::Handle*, uint32_t, const void*, uint32_t,
                                   TFArray<uint8_t>*) override {
        return SspiKit::STATUS_FAILED;
    }
    SspiKit::EStatus QueryNames(SspiKit::Handle, TFArray<char>*) override { return SspiKit::STATUS_FAILED; }
    // Having no session key is what ends the otherwise successful rows of the test below, with
    // error 51.
    SspiKit::EStatus QuerySessionKey(SspiKit::Handle, TFArray<uint8_t>*) override { return SspiKit::STATUS_FAILED; }
    void FreeCredentials(SspiKit::Handle) override {}
    void DeleteContext(SspiKit::Handle) override {}

    // Set by the test before the login. The two fields after failingStep are filled by the calls
    // and read afterwards.
    SspiKit::EStatus acquire = SspiKit::STATUS_OK;
    size_t failingStep = 0;
    std::string identity;
    std::vector<std::string> inputs;
};

// The body of the last request of that name after the first skip ones.
std::string LastBody(Peers::CPortalServer& server, const std::string& name, size_t skip) {
    const std::vector<Peers::PortalRequest> requests = server.Requests();
    // Goes from the newest request back to index skip. With 5 requests and a skip of 3 it looks at
    // 4 and then 3; with nothing new it looks at none.
    for (size_t i = requests.size(); i-- > skip;) {
        if (requests[i].name == name)
            return requests[i].body;
    }
    // A text in place of a body, so a test can expect "(not sent)" with the same comparison it
    // uses for real bodies.
    return "(not sent)";
}

// A domain name logs in through the security package: the domain and the
// user without the ";..." after the backslash, the whole name to the
// portal; each reply's key data is a step, a reply without it ends the
// exchange and the session key is asked for.
TEST_F(PortalCliTest, ADomainLoginGoesThroughTheSecurityPackage) {
    struct Case {
        const char16_t* name;
        const char* wholeName;
        SspiKit::EStatus acquire;
        size_t failingStep;
        const char* identity;
        const char* error;  // error, product, module and line
        const char* keyData;  // the second round's, or "(not sent)"
    };
    // The user name is cut at its last semicolon, and semicolons in the domain stay:
    // "CO;RP\ann;1;2" gives the domain "CO;RP" and the user "ann;1". In the last three rows the
    // failure comes when the credentials are acquired, at the first step and at the second step,
    // each one request later or not sending any.
    const Case cases[] = {
        // The package gives no session key: its error after the exchange.
        {u"CORP\\ann;12", "CORP\\ann;12", SspiKit::STATUS_OK, 0, "CORP/ann/pw", "error 51/1000/7005/2230",
         "<KeyData>dG9rMg==</KeyData>"},
        {u"CO;RP\\ann;1;2", "CO;RP\\ann;1;2", SspiKit::STATUS_OK, 0, "CO;RP/ann;1/pw", "error 51/1000/7005/2230",
         "<KeyData>dG9rMg==</KeyData>"},
        {u"CORP\\ann", "CORP\\ann", SspiKit::STATUS_LOGON_DENIED, 0, "CORP/ann/pw", "error 48/1000/7005/2036",
         "(not sent)"},
        {u"CORP\\ann", "CORP\\ann", SspiKit::STATUS_OK, 1, "CORP/ann/pw", "error 11/1000/7005/2045", "(not sent)"},
        {u"CORP\\ann", "CORP\\ann", SspiKit::STATUS_OK, 2, "CORP/ann/pw", "error 11/1000/7005/2193", "(not sent)"},
    };
    // The key data in this reply causes the second step. The empty reply to LoginAdKeyData then
    // ends the exchange.
    m_server.SetReply("LoginAdStart", "<Reply><KeyData>Y2g=</KeyData></Reply>");
    m_server.SetReply("LoginAdKeyData", "<Reply/>");
    for (const Case& c : cases) {
        CScriptedSspi sspi;
        sspi.acquire = c.acquire;
        sspi.failingStep = c.failingStep;
        SspiKit::SetProvider(&sspi);
        // Requests of earlier rows stay in the server's list, so LastBody must look only at those
        // after this index.
        const size_t skip = m_server.Requests().size();
        // Neither a password login nor the finish may be sent in any row, so one sum of both
        // counters is enough.
        const size_t others = m_server.CountRequests("LoginSrpStart") + m_server.CountRequests("LoginAdFinish");
        CRecorder login;
        PortalCliLogin(reinterpret_cast<const wchar*>(c.name), u"pw", 3, &login);
        EXPECT_TRUE(login.Wait("ended")) << c.wholeName;
        // The provider is a local of this loop, so the pointer has to be taken back before the
        // object goes. The wait above does not abort the test, so this line is reached even when
        // it fails.
        SspiKit::SetProvider(nullptr);
        EXPECT_EQ(c.identity, sspi.identity) << c.wholeName;
        EXPECT_EQ((std::vector<std::string>{c.error, "ended"}), login.Lines()) << c.wholeName;
        // The first step's token is part of the LoginAdStart request. A failure while acquiring
        // credentials or at step 1 therefore means that the portal hears nothing.
        const bool started = c.acquire == SspiKit::STATUS_OK && c.failingStep != 1;
        const std::string start = LastBody(m_server, "LoginAdStart", skip);
        if (started) {
            EXPECT_NE(std::string::npos, start.find(std::string("<LoginName>") + c.wholeName + "</LoginName>"))
                << start;
            EXPECT_NE(std::string::npos, start.find("<KeyData>dG9rMQ==</KeyData>")) << start;
            // The first step has no input, and the second gets the key data from the portal's
            // reply. There are exactly two steps.
            EXPECT_EQ((std::vector<std::string>{"none", "ch"}), sspi.inputs) << c.wholeName;
        } else {
            EXPECT_EQ("(not sent)", start) << c.wholeName;
        }
        const std::string second = LastBody(m_server, "LoginAdKeyData", skip);
        // Works for unsent requests too, as LastBody returns the very text "(not sent)" that such
        // rows expect.
        EXPECT_NE(std::string::npos, second.find(c.keyData)) << c.wholeName << ": " << second;
        EXPECT_EQ(others, m_server.CountRequests("LoginSrpStart") + m_server.CountRequests("LoginAdFinish"))
            << c.wholeName;
    }
}

}  // namespace

namespace {

// A request whose connection is lost fails with the transport's error,
// told as the portal client's (product 1000).
TEST_F(PortalCliTest, ARequestOnALostConnectionFailsAsThePortalClients) {
    LogIn();
    // Without an answer from the server the request is still outstanding when the connection goes.
    m_server.SetSilent("ListMyGameAccounts");
    CRecorder accounts;
    PortalCliListMyGameAccounts(u"vlm", &accounts);
    // Waits until the server has the request; a drop before that would test a request not yet
    // sent.
    ASSERT_TRUE(WaitUntil([&] { return m_server.CountRequests("ListMyGameAccounts") == 1; }));
    m_server.DropClient();
    ASSERT_TRUE(accounts.Wait("ended"));
    const std::vector<std::string> lines = accounts.Lines();
    // One error and the end. The re-login that follows the drop must not repeat the request or
    // report it twice.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines[0].find("error ")) << lines[0];
    // Product 1000 and module 9001: the error comes from the transport but is told under the
    // client's product.
    EXPECT_NE(std::string::npos, lines[0].find("/1000/9001/")) << lines[0];
    m_server.ClearReply("ListMyGameAccounts");
}

}  // namespace

namespace {

// The finish's reply: a second factor of type 2 waits for the
// authorisation, whose reply names the user; any other reply without a
// user id fails the login with {63}.
TEST_F(PortalCliTest, TheFinishReplyEndsTheLoginOrWaitsForTheAuthorisation) {
    const std::string user = std::string("<UserId>") + USER_TEXT + "</UserId>";
    // The id that the finish's reply hands out. The wait for the authorisation has to send it back
    // unchanged.
    const std::string request = "<RequestId>00112233-4455-6677-8899-AABBCCDDEEFF</RequestId>";
    struct Case {
        std::string finish;
        std::string wait;  // the wait's reply; empty: not expected
        std::vector<std::string> told;
    };
    const std::string bad = "error 63/1000/7005/2151";
    const std::string loggedIn = std::string("login ") + USER_TEXT;
    // Type 2 without a request id fails at once, as there is nothing to wait with. The last three
    // rows have no second factor and differ in how the user id is missing: malformed, absent, or
    // no body at all.
    const Case cases[] = {
        {"<Reply><AuthType>2</AuthType>" + request + "</Reply>", "<Reply>" + user + "</Reply>",
         {"second factor 2", loggedIn, "ended"}},
        {"<Reply><AuthType>2</AuthType></Reply>", "", {"second factor 2", bad, "ended"}},
        {"<Reply><AuthType>2</AuthType>" + request + "</Reply>", "<Reply/>", {"second factor 2", bad, "ended"}},
        {"<Reply><UserId>not-an-id</UserId></Reply>", "", {bad, "ended"}},
        {"<Reply/>", "", {bad, "ended"}},
        {"", "", {bad, "ended"}},
    };
    for (const Case& c : cases) {
        // A fresh connection for each login.
        PortalCliRemoveEventNotify(&m_events);
        PortalCliDestroy();
        NetAddress gate;
        AddressSetIPv4(INADDR_LOOPBACK, m_server.GetPort(), &gate);
        PortalCliInit(104, &gate, nullptr);
        CRecorder events;
        PortalCliAddEventNotify(&events);
        m_server.SetReply("LoginSrpFinish", c.finish);
        // An empty text means that no wait is expected, so the server's reply is left alone.
        if (!c.wait.empty())
            m_server.SetReply("WaitForAuthz", c.wait);
        const size_t waits = m_server.CountRequests("WaitForAuthz");
        CRecorder login;
        PortalCliLogin(u"ann@example.test", u"secret-pw", 3, &login);
        EXPECT_TRUE(login.Wait("ended")) << c.finish;
        EXPECT_EQ(c.told, login.Lines()) << c.finish;
        EXPECT_EQ(waits + (c.wait.empty() ? 0 : 1), m_server.CountRequests("WaitForAuthz")) << c.finish;
        if (!c.wait.empty()) {
            // Goes through the waits of earlier rows as well. They all carry the same request id,
            // so the check holds for every one.
            for (const Peers::PortalRequest& sent : m_server.Requests()) {
                if (sent.name != "WaitForAuthz")
                    continue;
                EXPECT_EQ("Auth2f", sent.service);
                EXPECT_NE(std::string::npos, sent.body.find(request)) << sent.body;
            }
        }
        // Every row has at least two lines, so index 1 exists. It is the login line in the first
        // row alone; elsewhere it is the error or "ended".
        const bool succeeded = c.told[1] == loggedIn;
        EXPECT_EQ(succeeded, !PhGuidIsZero(PortalCliGetUserId())) << c.finish;
        EXPECT_EQ(succeeded, events.Has(std::string("listener login ") + USER_TEXT)) << c.finish;
        // A successful login is followed by further requests. They have to be finished before the
        // local listener is removed and the next row destroys the client.
        EXPECT_TRUE(WaitUntil([&] { return PortalCliLiveRequests() == 0; }));
        PortalCliRemoveEventNotify(&events);
        PortalCliAddEventNotify(&m_events);
        m_server.ClearReply("LoginSrpFinish");
        m_server.ClearReply("WaitForAuthz");
    }
}

// A request whose reply carries its result fails with {63} when the reply
// has no body; one whose reply carries nothing succeeds without one.
TEST_F(PortalCliTest, AReplyWithoutABodyFailsTheRequestsThatReadOne) {
    LogIn();
    // Given by name with a zero id.
    const PortalCliUser bob = {{}, u"bob"};
    struct Case {
        // The name under which the server's reply is set; it has to be the request that send
        // produces.
        const char* request;
        std::function<void(CRecorder*)> send;
        bool fails;
    };
    const Case cases[] = {
        {"ListMyGameAccounts", [](CRecorder* r) { PortalCliListMyGameAccounts(u"vlm", r); }, true},
        {"RequestGameToken", [](CRecorder* r) { PortalCliRequestGameToken(u"vlm", u"First", r); }, true},
        {"GetUserInfo", [&](CRecorder* r) { PortalCliPresGetUserInfo(bob, 1, r); }, true},
        {"Whisper", [&](CRecorder* r) { PortalCliPresWhisper(bob, u"hi", r); }, true},
        {"SetStatus", [](CRecorder* r) { PortalCliPresSetStatus(0, u"", r); }, false},
    };
    for (const Case& c : cases) {
        // An empty reply is a success without a body, which is the case under test and not a
        // refusal.
        m_server.SetReply(c.request, "");
        CRecorder result;
        c.send(&result);
        ASSERT_TRUE(result.Wait("ended")) << c.request;
        const std::vector<std::string> lines = result.Lines();
        // Both outcomes are one line followed by "ended", so no request reports twice.
        ASSERT_EQ(2u, lines.size()) << c.request;
        if (c.fails)
            EXPECT_EQ(0u, lines[0].find("error 63/1000/")) << c.request << ": " << lines[0];
        else
            EXPECT_EQ("result none", lines[0]) << c.request;
        m_server.ClearReply(c.request);
    }
    // The portal's own refusal keeps its record: only the transport's
    // errors are told as the portal client's.
    m_server.SetErrorReply("Whisper", 50);
    CRecorder refused;
    PortalCliPresWhisper(bob, u"hi", &refused);
    ASSERT_TRUE(refused.Wait("ended"));
    EXPECT_EQ(0u, refused.Lines()[0].find("error 50/")) << refused.Lines()[0];
    EXPECT_EQ(std::string::npos, refused.Lines()[0].find("/1000/")) << refused.Lines()[0];
    m_server.ClearReply("Whisper");
}

// A request type without a name is named "Invalid".
TEST(PortalCliNames, TypesWithoutANameAreInvalid) {
    // 30 is the last type with a name and 31 the first beyond it, while 0 lies before the first.
    // These are the edges of the range.
    EXPECT_STREQ("SetRole", PortalCliAuthRequestName(30));
    EXPECT_STREQ("Invalid", PortalCliAuthRequestName(31));
    EXPECT_STREQ("Invalid", PortalCliAuthRequestName(0));
    EXPECT_STREQ("WaitForAuthz", PortalCliAuth2fRequestName(2));
    EXPECT_STREQ("Invalid", PortalCliAuth2fRequestName(3));
}

}  // namespace

namespace {

// Given as numbers field by field, so its text begins 01020304-0506-0708 with no bytes swapped,
// unlike USER_ID, which is copied in as raw bytes.
const Guid GROUP_ID = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

// History lists named "list<bit>", scoped by their key.
class CHistoryLists final : public IPhGroupHistoryListConverter {
public:
    // Knows the lists 0 and 1 and returns false for any higher index. The key becomes the scope as
    // decimal text.
    bool Convert(uint32_t listIndex, uint32_t key, const char** type, char* scope, uint32_t scopeChars,
                 uint32_t* limit) override {
        static const char* const NAMES[] = {"list0", "list1"};
        if (listIndex >= 2)
            return false;
        *type = NAMES[listIndex];
        StrPrintf(scope, scopeChars, "%u", key);
        *limit = 0;
        return true;
    }
};

// Every request the game sends: its service, name, addressing and the
// elements it carries; and how a success without a body ends it: the
// requests that read a reply fail with {63}, those whose reply carries
// nothing report a result without a body, and a group invite reports the
// all-zero record.
TEST_F(PortalCliTest, EachRequestGoesToItsServiceAndEndsAsItsKindDoes) {
    LogIn();
    // Uses the group's id as the user's id, so the checks for <UserId> look for the same digits as
    // those for the group.
    const PortalCliUser bob = {GROUP_ID, u"bob"};
    // A channel without an owner, given by name alone, which is why the address header starts with
    // "$room".
    const PortalCliChannel room = {{{}, nullptr}, u"room"};
    // The three ways a success without a body can end, according to the transaction that the
    // request was sent with.
    enum Ending { READS_BODY, NO_BODY, ZERO_RECORD };
    struct Case {
        const char* service;
        const char* request;
        std::function<void(CRecorder*)> send;
        std::vector<std::string> body;  // in this order
        const char* to;                 // header "t" starts so; null: none
        bool from;                      // header "f" present
        Ending ending;
    };
    // The table below holds pointers into this string, so it has to outlive the table.
    const std::string group = "$01020304-0506-0708-090A-0B0C0D0E0F10";
    const Case cases[] = {
        {"Auth", "ListMyGameAccounts", [](CRecorder* r) { PortalCliListMyGameAccounts(u"", r); }, {"<Request"},
         nullptr, false, READS_BODY},
        {"Auth", "RequestGameToken", [](CRecorder* r) { PortalCliRequestGameToken(u"vlm", u"First", r); },
         {"<GameCode>vlm</GameCode>", "<AccountAlias>First</AccountAlias>"}, nullptr, false, READS_BODY},
        {"Presence", "GetUserInfo", [&](CRecorder* r) { PortalCliPresGetUserInfo(bob, 4 | 32, r); },
         {"<Parts>", "<AppData", "<Groups"}, "$01020304-", false, READS_BODY},
        {"Presence", "SetStatus", [](CRecorder* r) { PortalCliPresSetStatus(0, u"away", r); },
         {"<Status>", "<Text>away</Text>"}, "$44332211-", false, NO_BODY},
        {"Presence", "Whisper", [&](CRecorder* r) { PortalCliPresWhisper(bob, u"psst", r); },
         {"<Text>psst</Text>"}, "$01020304-", false, READS_BODY},
        {"Presence", "SetContactData", [&](CRecorder* r) { PortalCliPresSetContactData(bob, 7, u"Bobby", r); },
         {"<UserId>01020304-", "<UserName>bob</UserName>", "<DataCenter>7</DataCenter>", "<Alias>Bobby</Alias>"},
         "$44332211-", false, NO_BODY},
        {"Presence", "SetContactRelation",
         [&](CRecorder* r) { PortalCliPresSetContactRelation(bob, 0, 2 | 64, u"no", r); },
         {"<UserId>01020304-", "<Relation>", "<Ignore", "<Inviter", "</Relation>", "<Text>no</Text>"},
         "$44332211-", false, READS_BODY},
        {"Channel", "Invite",
         [&](CRecorder* r) { PortalCliChannelInvite(room, bob, 0, nullptr, u"come", r); },
         {"<UserId>01020304-", "<UserName>bob</UserName>", "<Text>come</Text>"}, "$room", true, READS_BODY},
        {"Channel", "JoinExisting",
         [&](CRecorder* r) { PortalCliChannelJoin(room, 0, 0, nullptr, nullptr, nullptr, true, r); },
         {"<UserId>44332211-"}, "$room", false, READS_BODY},
        {"Channel", "Talk", [&](CRecorder* r) { PortalCliChannelTalk(room, u"hello", r); },
         {"<Text>hello</Text>"}, "$room", true, NO_BODY},
        {"Group", "GetGroupInfo", [](CRecorder* r) { PortalCliGroupGetInfo(GROUP_ID, 2, r); }, {"<Members"},
         group.c_str(), false, READS_BODY},
        {"Group", "SetRoleData",
         [](CRecorder* r) { PortalCliGroupSetRoleData(GROUP_ID, u"officer", nullptr, 3, 0x100, nullptr, r); },
         {"<Name>officer</Name>", "<Rank>3</Rank>"}, group.c_str(), false, NO_BODY},
        {"Group", "Invite",
         [](CRecorder* r) { PortalCliGroupInvite(GROUP_ID, PortalCliUser{{}, u"b"}, 0, u"", u"", r); },
         {"<UserName>b</UserName>", "<Type>vlm:Guild</Type>"}, group.c_str(), false, ZERO_RECORD},
        {"Group", "Invite",
         [&](CRecorder* r) { PortalCliGroupInvite(GROUP_ID, PortalCliUser{GROUP_ID, nullptr}, 0, u"pw", u"join", r); },
         {"<UserId>01020304-", "<Type>vlm:Guild</Type>", "<Password>pw</Password>", "<Text>join</Text>"},
         group.c_str(), false, ZERO_RECORD},
        {"Channel", "SetRole", [&](CRecorder* r) { PortalCliChannelSetRole(room, GROUP_ID, 1, u"up", r); },
         {"<UserId>01020304-", "<UserRole>", "<Text>up</Text>"}, "$room", false, READS_BODY},
        {"Group", "SetWatch",
         [](CRecorder* r) {
             // The second value of a pair is a mask of lists. The key 5 with 0x2 selects list 1
             // and gives list1 with scope 5; the key 6 with 0x1 selects list 0 and gives list0
             // with scope 6.
             const PortalCliEventList lists[] = {{5, 0x2}, {6, 0x1}};
             PortalCliGroupSetWatch(GROUP_ID, 0, 4, lists, 2, r);
         },
         {"<Parts>", "<Rules", "type=\"list1\"", "scope=\"5\"", "type=\"list0\"", "scope=\"6\"", "</Parts>"},
         group.c_str(), false, NO_BODY},
        {"Group", "SetRole", [](CRecorder* r) { PortalCliGroupSetRole(GROUP_ID, GROUP_ID, u"officer", r); },
         {"<UserId>01020304-", "<UserRole>officer</UserRole>"}, group.c_str(), false, NO_BODY},
    };
    // Static, so that a registered pointer stays valid after this test has ended. The check below
    // keeps a repeated run from registering it twice.
    static CHistoryLists s_lists;
    if (!PhGetGroupHistoryListConverter(0))
        PhRegisterGroupHistoryListConverter(0, &s_lists);
    for (const Case& c : cases) {
        // Replies are set by request name alone, and Invite, Talk and SetRole exist under more
        // than one service. Clearing the reply at the end of the round keeps one row from
        // affecting another.
        m_server.SetReply(c.request, "");
        const size_t before = m_server.Requests().size();
        CRecorder result;
        c.send(&result);
        ASSERT_TRUE(result.Wait("ended")) << c.request;
        const std::vector<Peers::PortalRequest> sent = m_server.Requests();
        // Exactly one request per call. It also makes sure that back() below is this row's request
        // and not a leftover.
        ASSERT_EQ(before + 1, sent.size()) << c.request;
        const Peers::PortalRequest& request = sent.back();
        EXPECT_EQ(c.service, request.service) << c.request;
        EXPECT_EQ(c.request, request.name);
        size_t at = 0;
        for (const std::string& element : c.body) {
            // The next search starts where the last text was found, so the elements have to appear
            // in the order of the table. A text that is found only earlier in the body fails.
            at = request.body.find(element, at);
            ASSERT_NE(std::string::npos, at) << c.request << ": " << element << " in " << request.body;
        }
        if (c.to)
            EXPECT_EQ(0u, request.to.find(c.to)) << c.request << ": " << request.to;
        else
            EXPECT_EQ("", request.to) << c.request;
        // Only some of the channel requests name their sender in the header; others carry the user
        // in the body.
        EXPECT_EQ(c.from, !request.from.empty()) << c.request;
        EXPECT_EQ("", request.seq) << c.request;
        const std::vector<std::string> lines = result.Lines();
        ASSERT_EQ(2u, lines.size()) << c.request;
        if (c.ending == READS_BODY)
            EXPECT_EQ(0u, lines[0].find("error 63/1000/")) << c.request << ": " << lines[0];
        else if (c.ending == NO_BODY)
            EXPECT_EQ("result none", lines[0]) << c.request;
        else
            EXPECT_EQ("error 0/0/0/0", lines[0]) << c.request;
        m_server.ClearReply(c.request);
    }
    // Empty texts are left out of a group invite, and so is an empty game
    // code.
    for (const Peers::PortalRequest& request : m_server.Requests()) {
        // Picks the invite that was sent by name alone with empty texts. The other group invite
        // has an id and no name, so it does not match.
        if (request.service == "Group" && request.name == "Invite" &&
            request.body.find("<UserName>b<") != std::string::npos) {
            EXPECT_EQ(std::string::npos, request.body.find("<UserId>")) << request.body;
            EXPECT_EQ(std::string::npos, request.body.find("<Password")) << request.body;
            EXPECT_EQ(std::string::npos, request.body.find("<Text")) << request.body;
        }
        // The one account list sent in this test had an empty game code.
        if (request.name == "ListMyGameAccounts") {
            EXPECT_EQ(std::string::npos, request.body.find("GameCode")) << request.body;
        }
    }
}

// The typed results: the account list keeps its non-empty aliases, each
// cut to 64 characters, in one buffer with an extra terminator; a token is
// a GUID, and a malformed one fails the request with {63}.
TEST_F(PortalCliTest, AccountAliasesAndTheGameToken) {
    LogIn();
    // Six characters over the limit of 64.
    const std::string longAlias(70, 'x');
    // One ordinary alias, one that is present but empty, and one that is too long. The empty one
    // must be skipped without ending the list, or the third would be lost.
    m_server.SetReply("ListMyGameAccounts", "<Reply><Account><Alias>A</Alias></Account><Account><Alias/></Account>"
                                            "<Account><Alias>" + longAlias + "</Alias></Account></Reply>");
    CRecorder accounts;
    PortalCliListMyGameAccounts(u"vlm", &accounts);
    ASSERT_TRUE(accounts.Wait("ended"));
    // The expected line holds A and 64 of the 70 characters, which shows both the skipping and the
    // cut.
    EXPECT_EQ((std::vector<std::string>{"accounts A " + std::string(64, 'x'), "ended"}), accounts.Lines());
    m_server.ClearReply("ListMyGameAccounts");

    struct Case {
        const char* reply;
        const char* told;  // prefix
    };
    // A complete GUID, one that breaks off after three groups, and a reply with no Token element.
    const Case cases[] = {
        {"<Reply><Token>01020304-0506-0708-090A-0B0C0D0E0F10</Token></Reply>",
         "token 01020304-0506-0708-090A-0B0C0D0E0F10"},
        {"<Reply><Token>01020304-0506-0708</Token></Reply>", "error 63/1000/"},
        {"<Reply><Other/></Reply>", "error 63/1000/"},
    };
    for (const Case& c : cases) {
        m_server.SetReply("RequestGameToken", c.reply);
        CRecorder token;
        PortalCliRequestGameToken(u"vlm", u"First", &token);
        ASSERT_TRUE(token.Wait("ended")) << c.reply;
        ASSERT_EQ(2u, token.Lines().size()) << c.reply;
        EXPECT_EQ(0u, token.Lines()[0].find(c.told)) << c.reply << ": " << token.Lines()[0];
    }
    m_server.ClearReply("RequestGameToken");

    // The game code goes with both requests when it is not empty; the
    // alias always goes, empty when there is none.
    PortalCliListMyGameAccounts(u"vlm", &accounts);
    CRecorder noCode;
    PortalCliRequestGameToken(u"", nullptr, &noCode);
    ASSERT_TRUE(noCode.Wait("ended"));
    // Two lists in all: the one at the top of the test and the one just sent.
    ASSERT_TRUE(WaitUntil([&] { return m_server.CountRequests("ListMyGameAccounts") == 2; }));
    for (const Peers::PortalRequest& request : m_server.Requests()) {
        if (request.name == "ListMyGameAccounts") {
            EXPECT_NE(std::string::npos, request.body.find("<GameCode>vlm</GameCode>")) << request.body;
        }
    }
    // The token request was sent after the second list, so it is the last on the connection once
    // both have arrived.
    const Peers::PortalRequest last = m_server.Requests().back();
    ASSERT_EQ("RequestGameToken", last.name);
    EXPECT_EQ(std::string::npos, last.body.find("GameCode")) << last.body;
    // Without the closing bracket, so both an empty pair of tags and a self-closed element match.
    EXPECT_NE(std::string::npos, last.body.find("<AccountAlias")) << last.body;
}

// A reply whose body is no XML fails a request that reads one; a request
// whose reply carries nothing succeeds even when a body comes.
TEST_F(PortalCliTest, RepliesThatCarryNoResultToRead) {
    LogIn();
    // The server does send a body, but it yields no XML element, so the client treats it as if
    // there were none.
    m_server.SetReply("ListMyGameAccounts", "not xml");
    CRecorder accounts;
    PortalCliListMyGameAccounts(u"vlm", &accounts);
    ASSERT_TRUE(accounts.Wait("ended"));
    EXPECT_EQ(0u, accounts.Lines()[0].find("error 63/1000/")) << accounts.Lines()[0];
    m_server.ClearReply("ListMyGameAccounts");
    m_server.SetReply("SetStatus", "<Reply><Status>online</Status></Reply>");
    CRecorder status;
    PortalCliPresSetStatus(0, u"", &status);
    ASSERT_TRUE(status.Wait("ended"));
    // The body that came is not handed on: the line is "result none", not "result Reply".
    EXPECT_EQ((std::vector<std::string>{"result none", "ended"}), status.Lines());
    m_server.ClearReply("SetStatus");
}

// A group request needs a group, and a role change a user too.
TEST(PortalCliDeathTest, GroupRequestsNeedTheirIds) {
    const Guid zero = {};
    // A single non-zero field is enough for an id to count as present.
    const Guid some = {1, 0, 0, {}};
    EXPECT_DEATH(PortalCliGroupInvite(zero, PortalCliUser{some, nullptr}, 0, nullptr, nullptr, nullptr),
                 "m_groupId.IsZero");
    // The user id is valid here and the group id in the next line, so each call can fail on just
    // one of the two asserts.
    EXPECT_DEATH(PortalCliGroupSetRole(zero, some, u"r", nullptr), "m_groupId.IsZero");
    EXPECT_DEATH(PortalCliGroupSetRole(some, zero, u"r", nullptr), "m_portalUserId.IsZero");
}

}  // namespace
