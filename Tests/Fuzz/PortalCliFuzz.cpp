// The portal client's reading of what the portal sends: a loopback portal
// answers one request with the input as its reply body, or sends it as an
// event, and the client's reply readers and event dispatch take it. The
// first byte picks the request or event; the client stays logged in with a
// real login between inputs (a damaged login reply ends that login, and the
// next input logs in again).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Platform.h"
#include "Services/Guid/Guid.h"
#include "Services/PortalCli/PortalCli.h"
#include "Tests/Peers/PortalServer/PortalServer.h"

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr auto WAIT_LIMIT = std::chrono::seconds(5);
const uint8_t USER_ID[16] = {0x11, 0x22, 0x33, 0x44, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Counts the ends of requests; every callback of a reply reader lands here.
class CEnds final : public IPortalCliLoginNotify,
                    public IPortalCliListGameAccountsNotify,
                    public IPortalCliRequestGameTokenNotify,
                    public IPortalCliResultNotify {
public:
    void OnRequestEnded() override { ++ended; }
    void OnError(const ClientErrInfo&) override {}
    void OnLoginSucceeded(const Guid&) override {}
    void OnSecondFactor(uint32_t) override {}
    void OnGameAccounts(const wchar* aliases) override {
        // Zero-terminated aliases, then a zero, each at most 64 characters.
        for (const wchar* a = aliases; *a;) {
            size_t n = 0;
            while (a[n])
                ++n;
            FUZZ_CHECK(n <= 64);
            a += n + 1;
        }
    }
    void OnGameToken(const Guid&) override {}
    void OnResult(IInetMsg*, const RapidXml::IXElem*) override {}

    std::atomic<int> ended{0};
};

Peers::CPortalServer* s_server = nullptr;

bool WaitForEnd(const CEnds& ends, int count) {
    const auto end = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (ends.ended.load() < count) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool LoggedIn() {
    const Guid id = PortalCliGetUserId();
    return memcmp(&id, USER_ID, sizeof(USER_ID)) == 0;
}

void EnsureLoggedIn() {
    if (LoggedIn())
        return;
    CEnds login;
    PortalCliLogin(u"ann@example.test", u"secret-pw", 0, &login);
    WaitForEnd(login, 1);
}

const char* const REPLY_NAMES[] = {"LoginSrpStart", "LoginSrpKeyData", "ListMyGameAccounts", "RequestGameToken",
                                   "GetUserInfo"};
const char* const EVENTS[][2] = {{"Channel", "Talk"}, {"Channel", "ChannelInfo"}, {"Group", "GroupInfo"},
                                 {"Presence", "Broadcast"}, {"Presence", "ContactInfo"}};
constexpr uint32_t ROADS = 10;

}  // namespace

void FuzzInit() {
    Peers::CPortalServer::StartStsForTests();
    s_server = new Peers::CPortalServer;
    Peers::PortalAccount account;
    account.password = "secret-pw";
    memcpy(account.userId, USER_ID, 16);
    account.aliases = {"First", "Second"};
    s_server->AddAccount("ann@example.test", account);
    s_server->AddAccount("bob@example.test", account);
    NetAddress gate;
    AddressSetIPv4(INADDR_LOOPBACK, s_server->GetPort(), &gate);
    PortalCliInit(104, &gate, nullptr);
    // The first login sets up the cipher library's process state, whose own
    // clean-up at exit then comes after the one below: the client, the
    // portal and the Sts library stop before the process's objects go.
    EnsureLoggedIn();
    atexit([] {
        PortalCliDestroy();
        delete s_server;
        s_server = nullptr;
        Peers::CPortalServer::StopStsForTests();
        PlatformShutdown();
    });
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size || !s_server->GetPort())
        return;
    const uint32_t road = data[0] % ROADS;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    EnsureLoggedIn();
    CEnds ends;
    if (road < 5) {
        const char* name = REPLY_NAMES[road];
        s_server->SetReply(name, body);
        switch (road) {
            case 0:
            case 1:
                PortalCliLogin(u"bob@example.test", u"secret-pw", 0, &ends);
                break;
            case 2:
                PortalCliListMyGameAccounts(u"vlm", &ends);
                break;
            case 3:
                PortalCliRequestGameToken(u"vlm", u"First", &ends);
                break;
            default:
                PortalCliPresGetUserInfo(PortalCliUser{Guid{}, u"Ann"}, 0xFF, &ends);
                break;
        }
        WaitForEnd(ends, 1);
        s_server->ClearReply(name);
    } else {
        const char* const* event = EVENTS[road - 5];
        s_server->SendEvent(event[0], event[1], "$44332211-0605-0807-090A-0B0C0D0E0F10;ann", "room", body);
        // A request sent after the event is answered after the event is read.
        s_server->SetReply("SetStatus", "");
        PortalCliPresSetStatus(1, u"here", &ends);
        WaitForEnd(ends, 1);
        s_server->ClearReply("SetStatus");
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto seed = [&](const char* name, uint8_t road, const std::string& body) {
        FuzzBytes bytes = {road};
        bytes.insert(bytes.end(), body.begin(), body.end());
        seeds->push_back({name, bytes});
    };
    seed("srp-start", 0, "<Reply><Salt>0102</Salt><B>0A0B0C</B><Iterations>2</Iterations></Reply>");
    seed("srp-key-data", 1, "<Reply><M2>00112233</M2></Reply>");
    seed("accounts", 2, "<Reply><Account><Alias>A</Alias></Account><Account><Alias>Bee</Alias></Account></Reply>");
    seed("accounts-empty", 2, "<Reply><Account/></Reply>");
    seed("game-token", 3, "<Reply><Token>{01020304-0506-0708-090A-0B0C0D0E0F10}</Token></Reply>");
    seed("user-info", 4, "<Reply><Name>Ann</Name><Status>1</Status></Reply>");
    seed("not-xml", 4, "<Reply><Name>Ann");
    seed("talk", 5, "<Event><Text>hi</Text></Event>");
    seed("channel-info", 6, "<Event><Member><Id>1</Id></Member></Event>");
    seed("group-info", 7, "<Event/>");
    seed("presence", 8, "<Event><Status>2</Status><Text>away</Text></Event>");
    seed("contact", 9, "<Event><Contact><Relation>5</Relation></Contact></Event>");
}
