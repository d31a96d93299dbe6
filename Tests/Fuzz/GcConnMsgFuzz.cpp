// The game-client connection's handlers of what its servers send. The first
// byte picks the server: even, the authentication server, which opens the
// session and reads the account login before it sends the input; odd, the
// game server, joined through a game join, which sends the input after its
// handshake. The input is the server's plain stream, enciphered as it goes
// out; then the server closes its end, so that the layer reads every message
// before it sees the connection go.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Address.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Game/Net/GcMsgTables.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTestSupport.h"
#include "Game/Net/GcTrans.h"
#include "Services/Msg/MsgConn.h"
#include "Tests/Peers/GcServer/GcServer.h"

#include <cstring>
#include <string>

namespace {

// Transaction ids start after this one in every run.
constexpr uint32_t TRANS_ID_BEFORE = 40;
constexpr uint32_t LOGIN_TRANS_ID = TRANS_ID_BEFORE + 1;
constexpr uint32_t WAIT_MS = 5000;

const uint8_t USER_ID[16] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                             0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F};
const uint8_t TOKEN[16] = {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
                           0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F};

// Token requests and log-outs that a failed login asks of the portal go
// nowhere.
const GcPortalTestHooks QUIET_PORTAL = {[](uint32_t) {}, [] {}};

bool OpenAuthSession(Peers::CGcServer& s) {
    std::vector<uint8_t> opening;
    std::vector<Peers::GcWireMsg> seen;
    Peers::GcWireMsg login;
    return GcTest::OpenSession(s, &opening, &seen) && s.ReadUntil(5, &login, nullptr, WAIT_MS);
}

bool OpenGameSession(Peers::CGcServer& s) {
    std::vector<uint8_t> opening;
    return s.Accept(84, &opening, WAIT_MS) && s.Handshake({}, WAIT_MS);
}

}  // namespace

void FuzzInit() {}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const bool game = data[0] & 1;
    const std::vector<uint8_t> stream(data + 1, data + size);
    GcTest::CEventScope events;
    Peers::CGcServer auth;
    Peers::CGcServer gameServer;
    GcTest::UseAuthServer(auth);
    uint32_t count = 0;
    const MsgCmdSendDef* gameTable = GcMsgGetGameSendTable(&count);
    GcTest::SetClientSchemas(gameServer, gameTable, count);
    GcPortalSetTestHooks(&QUIET_PORTAL);
    GcPortalSetUserIdForTest(USER_ID);
    GcApiInit(gameServer.GetPort());
    GcMsgRegisterPortal();
    const std::string address = "127.0.0.1:" + std::to_string(auth.GetPort());
    const std::u16string wide(address.begin(), address.end());
    FUZZ_CHECK(GcConnSetAuthServer(wide.c_str()) == 1);
    GcTransSetNextIdForTest(TRANS_ID_BEFORE);

    Peers::CGcServer& server = game ? gameServer : auth;
    server.Run([game, &stream](Peers::CGcServer& s) {
        const bool open = game ? OpenGameSession(s) : OpenAuthSession(s);
        if (open)
            s.SendAll({stream});
        s.Close();
        return open;
    });
    if (game) {
        NetAddress join;
        AddressSetIPv4(0x7F000001, 1, &join);  // the layer's port replaces 1
        GcApiGameJoin(11, 22, join, 33, 44);
    } else {
        GcApiAccountLogin(USER_ID, TOKEN, u"Fuzz Alias", 0);
    }
    // The layer reads what was sent before it sees the connection go.
    events.PumpUntil([&] { return server.Ended() && !(game ? GcApiGetGameConn() : GcAuthGetConn()); }, WAIT_MS);
    server.Join();
    // What the messages left behind reads back whole.
    GcCharacterRecord record;
    for (uint32_t i = 0; i < 8 && GcApiGetCharacterInfo(i, &record); ++i)
        FUZZ_CHECK(record.dataBytes <= sizeof(record.data));
    GcApiDestroy();
    GcPortalSetTestHooks(nullptr);
    const uint8_t zero[16] = {};
    GcPortalSetUserIdForTest(zero);
    auth.Close();
    gameServer.Close();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using Peers::CGcMsgBuilder;
    std::vector<std::vector<uint8_t>> login = GcTest::LoginReplies(LOGIN_TRANS_ID, {'c', 'f', 'g'});
    // The shards' table, and a keep-alive.
    login.insert(login.end() - 1, {CGcMsgBuilder(30).Bytes(),
                                   CGcMsgBuilder(32).U32(2).U32(10).U32(4).U32(3).U32(1).U32(7).Bytes(),
                                   CGcMsgBuilder(31).Bytes()});
    login.push_back(CGcMsgBuilder(0).U32(1).Bytes());
    FuzzBytes authStream = {0};
    for (const std::vector<uint8_t>& msg : login)
        authStream.insert(authStream.end(), msg.begin(), msg.end());
    seeds->push_back({"auth-login", authStream});
    FuzzBytes failed = {0};
    const std::vector<uint8_t> error = CGcMsgBuilder(27).U32(LOGIN_TRANS_ID).U32(0).U32(0).Err(5, 3, 2, 1).Bytes();
    failed.insert(failed.end(), error.begin(), error.end());
    seeds->push_back({"auth-login-failed", failed});

    // The game server: the join's reply, a ping, a round trip, a value, the
    // session's end with its error and the disconnect report.
    std::vector<std::vector<uint8_t>> session = {
        CGcMsgBuilder(0x1E5).U32(TRANS_ID_BEFORE + 1).U16(0).U16(0).U16(0).U16(0).Bytes(),
        CGcMsgBuilder(3).Bytes(),
        CGcMsgBuilder(4).U32(120).Bytes(),
        CGcMsgBuilder(5).U32(9).Bytes(),
        CGcMsgBuilder(2).U16(7).Text(u"Kicked").Bytes(),
        CGcMsgBuilder(1).Err(4, 3, 2, 1).Bytes(),
    };
    FuzzBytes gameStream = {1};
    for (const std::vector<uint8_t>& msg : session)
        gameStream.insert(gameStream.end(), msg.begin(), msg.end());
    seeds->push_back({"game-session", gameStream});
}
