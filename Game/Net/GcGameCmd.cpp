// The game redirect and join transactions and the one current game-server
// connection: its status record, its connection-event procedure, its
// encryption-ready callback, the orderly close and the round-trip samples.

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrObjects.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcMsgTables.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Net/GcTrans.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>

using namespace Gc;

namespace {

// Module number put into every status record this layer creates for the game connection.
constexpr uint16_t GC_MODULE_GAME = 3;
constexpr uint32_t ROUND_TRIP_SAMPLES = 10;
// The limit itself is still accepted: a sample of 5000 is stored, 5001 is not.
constexpr uint32_t ROUND_TRIP_MAX_MS = 5000;
constexpr uint32_t SEND_WINDOW_MS = 3000;
constexpr uint32_t SEND_WINDOW_WRITES = 12;
constexpr uint32_t GAME_OPENING_BYTES = 84;
constexpr uint32_t PERF_COUNTER_FRAME = 4;
constexpr uint32_t DEFAULT_FRAME_RATE = 40;

MsgConn* s_gameConn;
// An error of zero means no reason for closing is known yet. The event and message paths write
// here only while it is zero, so the first reason survives until the closing report;
// StartGameConnection clears it for the next attempt.
ClientErrInfo s_gameStatus = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, GC_MODULE_GAME, 0);
// Nonzero from the start of a connection until it fails or is destroyed. While it is set
// GcTransGameJoin::Start holds back, which keeps the layer to one game connection.
uint32_t s_transId;
bool s_joined;
// Cleared by the first GcGameDisconnect, so a second call sends no second goodbye. s_joined stays
// set until the connection is destroyed, because the closing report depends on it.
bool s_sessionOpen;
wchar s_disconnectText[GC_DISCONNECT_TEXT_CHARS];
uint32_t s_disconnectCode;
// Newest first; a zero entry ends the filled part.
uint32_t s_roundTrip[ROUND_TRIP_SAMPLES];
uint32_t s_gameValue;

// Asks the authentication server for a redirect. m_result is both request and answer: the
// constructor stores the request in it, Send reads it from there, OnRedirectReply overwrites part
// of it and Complete posts it whole.
class GcTransGameRedirect final : public GcTrans {
public:
    GcTransGameRedirect(uint32_t r1, uint32_t r2, uint32_t r3, uint32_t r4, const uint8_t characterId[16])
        : GcTrans(GC_TRANS_GAME_REDIRECT | GC_TRANS_FLAG_ANY | GC_TRANS_FLAG_GAME, GC_PROTOCOL_AUTH) {
        // Clearing comes first, so a null characterId leaves sixteen zero bytes and values never
        // answered are posted as zero.
        memset(&m_result, 0, sizeof(m_result));
        m_result.r[0] = r1;
        m_result.r[1] = r2;
        m_result.r[2] = r3;
        m_result.r[3] = r4;
        if (characterId)
            memcpy(m_result.characterId, characterId, 16);
    }

    void Send() override {
        if (MsgConn* mc = GcAuthGetConn()) {
            // The transaction id travels along because GcGameOnRedirectReply finds the transaction
            // by it.
            const uintptr_t msg[] = {GC_AUTH_MSG_REDIRECT, m_transId, m_result.r[0], m_result.r[1], m_result.r[2],
                                     m_result.r[3]};
            MsgSend(mc, msg, 6);
        }
    }

    void SetAddress(const NetAddress& address, uint32_t value) override {
        m_result.address = address;
        m_result.valueV = value;
    }

    void Complete() override {
        m_result.errInfo = m_errInfo;
        GcPostEvent(GC_API_EVENT_GAME_REDIRECT, &m_result, sizeof(m_result));
    }

    // r[3] keeps the request's value, since the reply carries only three: a request of 7, 8, 9, 10
    // answered with 101, 102, 103 is posted as 101, 102, 103, 10.
    void OnRedirectReply(const uint32_t values[3], const NetAddress& address, uint32_t last) {
        m_result.address = address;
        m_result.r[0] = values[0];
        m_result.r[1] = values[1];
        m_result.r[2] = values[2];
        m_result.valueW = last;
    }

private:
    GcRedirectResult m_result;
};

// Fills the record exactly: a 4-byte start (zero, kind 5, the 16-bit header size 12), seven 32-bit
// words at 4 to 31, three 16-byte ids at 32, 48 and 64, and j4 at 80. The third word is the byte
// count after the header, 84 - 12 = 72. The ids are read from the account state at this moment, so
// they must be set before the join starts.
void BuildOpeningRecord(uint8_t out[GAME_OPENING_BYTES], const GcJoinResult& join) {
    memset(out, 0, GAME_OPENING_BYTES);
    out[1] = 5;
    const uint16_t headerBytes = 12;
    const uint32_t words[] = {BuildGetId(), ConstGetProgramId(), GAME_OPENING_BYTES - 12, join.j1, 0, join.j2, join.j3};
    memcpy(out + 2, &headerBytes, 2);
    memcpy(out + 4, words, sizeof(words));
    GcAccountGetAccountId(out + 32);
    GcAccountGetCharacterId(out + 48);
    GcApiGetPortalUserId(out + 64);
    memcpy(out + 80, &join.j4, 4);
}

// Resets what the previous connection left before asking for a new one. The status must go back to
// zero, or GC_PROC_CONNECTED would refuse the new socket; the text and code must be empty, or an
// unreadable message could not be recorded in them.
void StartGameConnection(uint32_t transId, const NetAddress& address, const uint8_t* record) {
    ASSERTMSG(!s_transId, "!s_transId");
    s_gameStatus = ClientErr(0, CLIENT_PRODUCT_GC, GC_MODULE_GAME, 351);
    s_transId = transId;
    memset(s_disconnectText, 0, sizeof(s_disconnectText));
    s_disconnectCode = 0;
    GcConnConnect(GC_PROTOCOL_GAME, address, record, GAME_OPENING_BYTES);
}

// Opens the game connection and waits for its outcome. The answer comes from
// GameSrvEncryptCallback with the handshake's status, or from a GC_GAME_MSG_JOINED message if the
// transaction is still waiting then.
class GcTransGameJoin final : public GcTrans {
public:
    GcTransGameJoin(uint32_t j1, uint32_t j2, const NetAddress& address, uint32_t j3, uint32_t j4)
        : GcTrans(GC_TRANS_GAME_JOIN | GC_TRANS_FLAG_ANY | GC_TRANS_FLAG_GAME, GC_PROTOCOL_GAME) {
        memset(&m_result, 0, sizeof(m_result));
        m_result.j1 = j1;
        m_result.j2 = j2;
        m_result.address = address;
        m_result.j3 = j3;
        m_result.j4 = j4;
    }

    // Returns 0 while an earlier connection still holds s_transId, which leaves the transaction in
    // its new state to be started later; returns 1 once the connection has been requested.
    int Start() override {
        if (s_transId)
            return 0;
        // The samples belong to one connection, so the old server's times stay out of the new
        // average.
        memset(s_roundTrip, 0, sizeof(s_roundTrip));
        uint8_t record[GAME_OPENING_BYTES];
        BuildOpeningRecord(record, m_result);
        StartGameConnection(m_transId, m_result.address, record);
        return 1;
    }

    // The request travels in the opening record.
    void Send() override {}

    // A join that failed is posted the same way, with the reason in errInfo.
    void Complete() override {
        m_result.errInfo = m_errInfo;
        GcPostEvent(GC_API_EVENT_GAME_JOIN, &m_result, sizeof(m_result));
    }

private:
    GcJoinResult m_result;
};

// Ends the waiting join with the four status words, whether they mean success or failure. The
// connection is kept only if the status is success and the join was still waiting: after a cancel
// or time-out no transaction is found and even a good handshake takes the error path below.
void GameSrvEncryptCallback(MsgResult* result, void* userData, const uint16_t* status) {
    (void)userData;
    const ClientErrInfo record = ClientErr(status[0], status[1], status[2], status[3]);
    GcTrans* trans = GcTransFindWaiting(s_transId, GC_TRANS_GAME_JOIN);
    if (trans)
        GcTransReply(trans, record);
    if (trans && record.error == CLIENT_ERR_SUCCESS && s_gameConn) {
        // Small writes go out at once.
        MsgConnSetDelay(s_gameConn, 0);
        MsgConnSetSendLimit(s_gameConn, SEND_WINDOW_MS, SEND_WINDOW_WRITES);
        MsgConnSetQueue(s_gameConn, GcGetPollGroup());
        // From here on a disconnect is told as GC_API_EVENT_GAME_CLOSED. A connection that never
        // gets this far is told only through its join.
        s_joined = true;
        s_sessionOpen = true;
        return;
    }
    result->error = "IGcApi_RecvError";
    result->function = "Gc::GameSrvEncryptCallback";
    result->file = "Game\\Net\\Cli\\GcGameCmd";
    result->line = 131;
    result->success = 0;
}

// Accepts having no connection, so GcGameReset may call it at any time. The connection is taken
// out of the property context before it is destroyed, so the context does not keep a dead pointer.
// Zeroing s_transId lets a waiting join start; s_gameStatus is left as the record of why the
// connection ended.
void DestroyGameConn() {
    if (s_gameConn) {
        MsgPropRemoveConn(0, s_gameConn);
        MsgConnDestroy(s_gameConn, false, 0);
        s_gameConn = nullptr;
    }
    s_transId = 0;
    s_joined = false;
    s_sessionOpen = false;
}

}  // namespace

// Follows one connection through its life: connected or failed, data, disconnected, destroyed. It
// returns 1 only for a connection or data it accepted.
int32_t GcGameConnProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** record) {
    (void)record;
    switch (code) {
        case GC_PROC_CONNECT_FAILED:
            // There is no MsgConn to destroy yet, but the id must go or no later join could start.
            s_transId = 0;
            if (!s_gameStatus.error)
                s_gameStatus = ClientErr(CLIENT_ERR_GAME_CONNECT_FAILED, CLIENT_PRODUCT_GC, GC_MODULE_GAME, 150);
            return 0;
        case GC_PROC_CONNECTED: {
            // A status error here means the attempt was already given up, for instance by
            // GcGameDisconnect while connecting. The size must match before data is read as a
            // GcConnectEvent.
            if (s_gameStatus.error || s_gameConn || !socket || bytes != sizeof(GcConnectEvent))
                return 0;
            const GcConnectEvent* event = static_cast<const GcConnectEvent*>(data);
            uint32_t paramBytes = 0;
            const MsgKeyParams* params = MsgKeyParamsGet(&paramBytes);
            s_gameConn = MsgConnCreateClient(socket, MSG_PROTOCOL_GAME, GameSrvEncryptCallback, paramBytes, params,
                                             sizeof(event->random), event->random);
            if (!s_gameConn)
                return 0;
            MsgPropSetConn(0, s_gameConn);
            return 1;
        }
        case GC_PROC_DISCONNECTED:
            // A reason already recorded wins, such as the server's session end or the client's own
            // cancel; 182 marks a close that nobody explained.
            if (!s_gameStatus.error)
                s_gameStatus = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, GC_MODULE_GAME, 182);
            // s_gameConn stays in place here; only GC_PROC_DESTROYED removes it, so a new join
            // keeps waiting between the two events.
            if (s_joined) {
                GcDisconnectReport report;
                report.errInfo = s_gameStatus;
                memcpy(report.text, s_disconnectText, sizeof(report.text));
                report.code = s_disconnectCode;
                GcPostEvent(GC_API_EVENT_GAME_CLOSED, &report, sizeof(report));
            }
            return 0;
        case GC_PROC_DESTROYED:
            DestroyGameConn();
            return 0;
        case GC_PROC_DATA: {
            if (!s_gameConn)
                return 0;
            // Success and failure of the dispatch come back in result; a failure is logged, noted
            // for the disconnect report and answered with 0.
            MsgResult result{};
            MsgConnDispatch(&result, s_gameConn, data, bytes, nullptr);
            if (result.IsSuccess())
                return 1;
            const char* error = result.error ? result.error : "dispatch failed";
            LogPrintf(LOG_ERROR, "GcGame: %s (message %d)", error, result.msgId);
            // The disconnect report names the message the client could not
            // take, unless the server's own report came first.
            if (!s_disconnectCode && !s_disconnectText[0] && result.msgId > 0) {
                s_disconnectCode = static_cast<uint32_t>(result.msgId);
                StrCopyFromAscii(s_disconnectText, error, GC_DISCONNECT_TEXT_CHARS);
            }
            return 0;
        }
        default:
            DEFAULT_FATAL(code);
            return 0;
    }
}

ClientErrInfo GcGameGetStatus(uint32_t* connId) {
    *connId = 0;
    return s_gameStatus;
}

// An id that is unknown or belongs to another kind of transaction is ignored; the kind check is
// what makes the cast below valid. The values go in before GcTransReply, so they are there when
// Complete posts the result.
void GcGameOnRedirectReply(uint32_t transId, const uint32_t values[3], const NetAddress& address, uint32_t last) {
    GcTrans* trans = GcTransFind(transId);
    if (!trans || trans->Kind() != GC_TRANS_GAME_REDIRECT)
        return;
    static_cast<GcTransGameRedirect*>(trans)->OnRedirectReply(values, address, last);
    GcTransReply(trans, ClientErr(0, CLIENT_PRODUCT_GC, GC_MODULE_GAME, 0));
}

// Reads the message id from the first four bytes. Every id returns 1, including ones not listed
// here.
int32_t GcGameOnMessage(const void* msg, void* userData) {
    (void)userData;
    uint32_t id = 0;
    memcpy(&id, msg, sizeof(id));
    switch (id) {
        // Only notes the reason; the report is posted when the disconnect event arrives.
        case GC_GAME_MSG_SESSION_END:
            if (!s_gameStatus.error)
                s_gameStatus = static_cast<const MsgGameSessionEnd*>(msg)->err.Get();
            return 1;
        case GC_GAME_MSG_DISCONNECT_EX: {
            const MsgGameDisconnectEx* report = static_cast<const MsgGameDisconnectEx*>(msg);
            // Overwrites whatever was noted before. Once text or code is set, a later dispatch
            // failure does not replace it.
            StrCopy(s_disconnectText, report->text, GC_DISCONNECT_TEXT_CHARS);
            s_disconnectCode = report->code;
            LogPrintf(LOG_DEBUG, u"DisconnectEx %s msgId %u\n", s_disconnectText, s_disconnectCode);
            return 1;
        }
        case GC_GAME_MSG_PING: {
            const uint32_t frameMs = GrPerfCounterFrameDelta(PERF_COUNTER_FRAME);
            // Whole frames per second: 25 ms gives 40 and 16 ms gives 62. A delta of zero takes
            // the default instead of dividing by zero.
            const uint32_t rate = frameMs ? 1000 / frameMs : DEFAULT_FRAME_RATE;
            if (s_gameConn) {
                const uintptr_t reply[] = {GC_GAME_MSG_FRAME_RATE, rate};
                MsgSend(s_gameConn, reply, 2);
            }
            return 1;
        }
        case GC_GAME_MSG_ROUND_TRIP: {
            const uint32_t sample = static_cast<const MsgU32*>(msg)->value;
            if (sample <= ROUND_TRIP_MAX_MS) {
                // The ranges overlap, hence memmove: nine samples move up one place and the oldest
                // drops off the end.
                memmove(s_roundTrip + 1, s_roundTrip, sizeof(s_roundTrip) - sizeof(s_roundTrip[0]));
                s_roundTrip[0] = sample;
            }
            // Posted even for a sample that was dropped, and without data; the listener reads the
            // times through GcApiGetRoundTrip.
            GcPostEvent(GC_API_EVENT_ROUND_TRIP, nullptr, 0);
            return 1;
        }
        case GC_GAME_MSG_VALUE:
            s_gameValue = static_cast<const MsgU32*>(msg)->value;
            return 1;
        case GC_GAME_MSG_JOINED: {
            const MsgGameJoined* joined = static_cast<const MsgGameJoined*>(msg);
            // Looks up the id the server sent. If the handshake callback has already answered the
            // join, nothing is waiting and the message has no effect.
            if (GcTrans* trans = GcTransFindWaiting(joined->transId, GC_TRANS_GAME_JOIN))
                GcTransReply(trans, joined->err.Get());
            return 1;
        }
        default:
            return 1;
    }
}

// The cancel is recorded first, so the disconnect event that follows reports 397 and not 182. The
// goodbye is sent and flushed before the protocol is disconnected, as it needs the connection
// still open. The MsgConn itself lives on until its destroyed event.
void GcGameDisconnect() {
    if (!s_gameStatus.error)
        s_gameStatus = ClientErr(CLIENT_ERR_CANCELED, CLIENT_PRODUCT_GC, GC_MODULE_GAME, 397);
    if (s_sessionOpen) {
        s_sessionOpen = false;
        if (s_gameConn) {
            const uintptr_t goodbye[] = {GC_GAME_MSG_GOODBYE};
            MsgSend(s_gameConn, goodbye, 1);
            MsgConnFlush(s_gameConn);
        }
    }
    GcConnDisconnectProtocol(GC_PROTOCOL_GAME);
}

void GcGameRegister() {
    GcMsgRegisterGame();
}

void GcGameUnregister() {}

// Drops the connection at once and posts no closing event.
void GcGameReset() {
    DestroyGameConn();
    s_gameStatus = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, GC_MODULE_GAME, 0);
    memset(s_roundTrip, 0, sizeof(s_roundTrip));
    s_gameValue = 0;
}

//============================================================================
// The API
//============================================================================

void GcApiGameRedirect() {
    // Cancelling must come before adding, since the new transaction carries the same flag and
    // would be cancelled too.
    GcTransCancel(GC_TRANS_FLAG_GAME);
    GcTransAdd(new GcTransGameRedirect(1, 0, 0, 0, nullptr));
}

// The name and id become the account's current character at once, before the server answers. A
// later join puts that id into its opening record.
void GcApiGameRedirectTo(uint32_t r1, uint32_t r2, const GcRedirectParams& params) {
    GcTransCancel(GC_TRANS_FLAG_GAME);
    GcAccountSetLastCharacterName(params.characterName);
    GcAccountSetCharacterId(params.characterId);
    GcTransAdd(new GcTransGameRedirect(r1, r2, params.r3, params.r4, params.characterId));
}

void GcApiGameJoin(uint32_t j1, uint32_t j2, const NetAddress& address, uint32_t j3, uint32_t j4) {
    GcTransCancel(GC_TRANS_FLAG_GAME | GC_TRANS_MASK_CLOSE_GAME);
    GcTransAdd(new GcTransGameJoin(j1, j2, address, j3, j4));
}

void GcApiGameDisconnect() {
    GcGameDisconnect();
}

namespace {
// When set, it replaces the connection that GcApiGetGameConn returns; sending, dispatch and
// closing in this layer keep using s_gameConn.
GcGameConnSource s_gameConnSource = nullptr;
}  // namespace

MsgConn* GcApiGetGameConn() {
    return s_gameConnSource ? s_gameConnSource() : s_gameConn;
}

void GcApiSetGameConnSource(GcGameConnSource source) {
    s_gameConnSource = source;
}

namespace {
uint16_t s_gameShardId = 0;
}  // namespace

uint32_t GcApiGetShardId() {
    return s_gameShardId;
}

void GcApiSetShardId(uint16_t shardId) {
    s_gameShardId = shardId;
}

// Averages the filled entries from the newest on, rounding down: 60 and 40 give 100 / 2 = 50. With
// no samples both values are 0. Either pointer may be null.
void GcApiGetRoundTrip(uint32_t* latest, uint32_t* average) {
    uint32_t sum = 0;
    uint32_t count = 0;
    while (count < ROUND_TRIP_SAMPLES && s_roundTrip[count])
        sum += s_roundTrip[count++];
    if (latest)
        *latest = s_roundTrip[0];
    if (average)
        *average = count ? sum / count : 0;
}

uint32_t GcApiGetGameValue() {
    return s_gameValue;
}

void GcGameSetStatusForTest(const ClientErrInfo& status) {
    s_gameStatus = status;
}
