#pragma once
// The game-client connection layer: the client's requests to the
// authentication server and the game servers (account login, configuration
// data, character delete and select, game redirect and join) and the portal
// side of the login. Results and changes come back only as application
// events posted to the event context taken at GcApiInit (codes below).
// Client thread only, unless noted.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Address.h"
#include "Services/PortalCli/ClientErr.h"

struct MsgConn;

//============================================================================
// Application events
//============================================================================

enum EGcApiEvent : uint32_t {
    GC_API_EVENT_ACCOUNT_LOGIN = 14,       // GcLoginResult
    GC_API_EVENT_PASSWORD_CHANGED = 19,    // ClientErrInfo
    GC_API_EVENT_CONFIG_DATA_STORED = 21,  // ClientErrInfo
    GC_API_EVENT_ACCOUNT_FEATURES = 26,    // none
    GC_API_EVENT_GAME_REDIRECT = 29,       // GcRedirectResult
    GC_API_EVENT_GAME_JOIN = 30,           // GcJoinResult
    GC_API_EVENT_GAME_CLOSED = 31,         // GcDisconnectReport
    GC_API_EVENT_CHARACTER_DELETE = 33,    // GcDeleteResult
    GC_API_EVENT_CHARACTER_SELECT = 35,    // GcSelectResult
    GC_API_EVENT_LOGGED_IN = 43,           // u32: 1 logged in, 0 not
    GC_API_EVENT_SERVER_DATA = 51,         // none
    GC_API_EVENT_PORTAL_LOGIN = 91,        // GcPortalLoginResult
    GC_API_EVENT_PORTAL_OP_FAILED = 95,    // GcPortalOpResult
    GC_API_EVENT_ROUND_TRIP = 162,         // none
};

constexpr uint32_t GC_CHAR_NAME_CHARS = 20;
constexpr uint32_t GC_ACCOUNT_ALIAS_CHARS = 64;
constexpr uint32_t GC_CONFIG_DATA_BYTES = 1024;
constexpr uint32_t GC_CHARACTER_DATA_BYTES = 512;
constexpr uint32_t GC_DISCONNECT_TEXT_CHARS = 2048;
constexpr uint32_t GC_ACCOUNT_FEATURES = 50;
// The state word of a character deleted in this session.
constexpr uint32_t GC_CHARACTER_STATE_DELETED = 3600;
// The result of a request that has not completed (GcApiConfigDataRequestDone).
constexpr int32_t GC_NET_PENDING = -1;

// One character of the account (the unit of GcApiGetCharacterInfo).
struct GcCharacterRecord {
    uint32_t state;
    uint32_t dataBytes;
    uint8_t id[16];
    wchar name[GC_CHAR_NAME_CHARS];
    uint8_t data[GC_CHARACTER_DATA_BYTES];
    uint32_t value;
};
static_assert(sizeof(GcCharacterRecord) == 580, "GcCharacterRecord is 580 bytes");

struct GcLoginResult {
    ClientErrInfo errInfo;
    wchar alias[GC_ACCOUNT_ALIAS_CHARS];
    wchar characterName[GC_CHAR_NAME_CHARS];
    NetAddress address;
    uint32_t valueE;
    uint32_t valueF;
    uint32_t zero0;
    uint32_t valueC;
    uint8_t accountId[16];
    uint8_t characterId[16];
    uint32_t zero1;
    uint8_t reserved[16];
    uint32_t valueD;
    uint32_t finished[2];
    uint8_t blockG[32];
    uint8_t blockI[32];
    uint32_t zero2;
};
static_assert(sizeof(GcLoginResult) == 352, "GcLoginResult is 352 bytes");

struct GcSelectResult {
    ClientErrInfo errInfo;
    wchar name[GC_CHAR_NAME_CHARS];
    uint8_t characterId[16];
    NetAddress address;
    uint32_t value;
};
static_assert(sizeof(GcSelectResult) == 96, "GcSelectResult is 96 bytes");

struct GcDeleteResult {
    ClientErrInfo errInfo;
    wchar name[GC_CHAR_NAME_CHARS];
};
static_assert(sizeof(GcDeleteResult) == 48, "GcDeleteResult is 48 bytes");

struct GcRedirectResult {
    ClientErrInfo errInfo;
    uint32_t r[4];
    uint32_t valueV;
    uint8_t characterId[16];
    NetAddress address;
    uint32_t valueW;
};
static_assert(sizeof(GcRedirectResult) == 76, "GcRedirectResult is 76 bytes");

struct GcJoinResult {
    ClientErrInfo errInfo;
    uint32_t j1;
    uint32_t j2;
    NetAddress address;
    uint32_t j3;
    uint32_t j4;
};
static_assert(sizeof(GcJoinResult) == 52, "GcJoinResult is 52 bytes");

struct GcDisconnectReport {
    ClientErrInfo errInfo;
    wchar text[GC_DISCONNECT_TEXT_CHARS];
    uint32_t code;
};
static_assert(sizeof(GcDisconnectReport) == 4108, "GcDisconnectReport is 4108 bytes");

struct GcPortalLoginResult {
    ClientErrInfo errInfo;
    uint8_t portalUserId[16];
    uint8_t gameToken[16];
    uint32_t datacenterBits;
    wchar alias[GC_ACCOUNT_ALIAS_CHARS];
};
static_assert(sizeof(GcPortalLoginResult) == 172, "GcPortalLoginResult is 172 bytes");

struct GcPortalOpResult {
    uint32_t tag;
    ClientErrInfo errInfo;
};
static_assert(sizeof(GcPortalOpResult) == 12, "GcPortalOpResult is 12 bytes");

//============================================================================
// Start, stop, poll, cancel (transactions)
//============================================================================

// The authentication servers' port.
constexpr uint16_t GC_AUTH_DEFAULT_PORT = 6112;

// Takes the calling thread's event context, registers the message tables,
// starts the connection layer with the authentication servers' port and the
// portal wrappers. The client's creation handler calls it, before the view
// starts; GcApiDestroy runs when the view releases the connection's
// resources at its shutdown (and at quit, when the view never started).
void GcApiInit(uint16_t port);
void GcApiDestroy();
// Once per frame: writes the sends held back by the send windows when due.
void GcApiPoll();
// Cancels the transactions of one kind, then pumps.
void GcApiCancelKind(uint32_t kind);
// Cancels everything and closes the game connection, logs out of the
// authentication server and the portal and forgets the account.
void GcApiLogout();
// 1 while the portal user id is known and the authentication session is
// logged in.
uint32_t GcApiIsLoggedIn();
// The account's language (below 4; others are ignored): kept, and sent to
// the authentication server (message 22) when it differs from the last one
// and a session is there.
void GcApiSetLanguage(uint32_t language);

//============================================================================
// Account (login, configuration data, characters)
//============================================================================

void GcApiAccountLogin(const uint8_t portalUserId[16], const uint8_t gameToken[16], const wchar* alias,
                       uint32_t datacenterBits);
// 1 when stored or unchanged, 0 while the data are still pending.
// bytes is at most GC_CONFIG_DATA_BYTES.
int GcApiSetConfigData(uint32_t bytes, const void* data);
// The configuration data received with the login (empty, with an Error
// line, while they are pending).
void GcApiGetConfigData(TFArray<uint8_t>* data);
void GcApiCharacterDelete(const wchar* name);
void GcApiCharacterSelect(const wchar* name);
// Record index (580 bytes) and 1; out of range: zeros and 0.
int GcApiGetCharacterInfo(uint32_t index, GcCharacterRecord* out);
// Zeros, then the record of name (null: the last character name) if any.
void GcApiGetCharacterByName(const wchar* name, GcCharacterRecord* out);
void GcApiSetCharacterInfo(const wchar* name, const uint8_t id[16], uint32_t bytes, const void* data);
// The game server's data for the connection (message 0x179 of the mission
// module): two blocks, a 16-bit value and up to GC_SERVER_DATA_BYTES bytes
// (more are cut); kept until the account is reset.
constexpr uint32_t GC_SERVER_DATA_BYTES = 1024;
struct GcServerData {
    uint8_t blockA[16];
    uint8_t blockB[16];
    uint32_t value;
    uint32_t bytes;
    uint8_t data[GC_SERVER_DATA_BYTES];
};
void GcApiSetServerData(const uint8_t blockA[16], const uint8_t blockB[16], uint32_t value, uint32_t bytes,
                        const void* data);
// False while none was given.
bool GcApiGetServerData(GcServerData* out);
void GcApiGetCurrentCharacterId(uint8_t out[16]);
void GcApiGetAccountAlias(wchar* dst, uint32_t chars);
uint32_t GcApiGetAccountFeature(uint32_t key);
uint32_t GcApiGetAccountValueC();
uint32_t GcApiGetAccountValueE();
// The last character name (20 characters).
const wchar* GcApiGetLastCharacterName();
// 1 when all 16 bytes are zero.
int GcIdIsZero(const uint8_t id[16]);

// Test seams of the configuration data: the account login's delivery, and a
// hook that takes the store in place of the transaction (null: none); with
// the hook the store stays pending until GcApiConfigDataRequestDone.
void GcApiReceiveConfigData(uint32_t bytes, const void* data);
using GcConfigDataSendHook = void (*)(uint32_t bytes, const void* data);
void GcApiSetConfigDataSendHook(GcConfigDataSendHook hook);
void GcApiConfigDataRequestDone(int32_t result);

//============================================================================
// Game redirect, join and the game connection
//============================================================================

struct GcRedirectParams {
    uint32_t r3;
    uint32_t r4;
    wchar characterName[GC_CHAR_NAME_CHARS];
    uint8_t characterId[16];
};

void GcApiGameRedirect();
void GcApiGameRedirectTo(uint32_t r1, uint32_t r2, const GcRedirectParams& params);
void GcApiGameJoin(uint32_t j1, uint32_t j2, const NetAddress& address, uint32_t j3, uint32_t j4);
// Closes the game connection (with a leave result when none is set); the
// game closed event follows.
void GcApiGameDisconnect();
// The current game message connection, or null.
MsgConn* GcApiGetGameConn();
// Test seam: GcApiGetGameConn answers the source's connection (null: the
// real one again).
using GcGameConnSource = MsgConn* (*)();
void GcApiSetGameConnSource(GcGameConnSource source);
// The shard of the current game connection (0 until one is set).
uint32_t GcApiGetShardId();
void GcApiSetShardId(uint16_t shardId);
void GcApiGetRoundTrip(uint32_t* latest, uint32_t* average);
uint32_t GcApiGetGameValue();

//============================================================================
// Portal
//============================================================================

void GcApiPortalLogin(const wchar* loginName, const wchar* password, uint32_t status);
void GcApiPortalLoginWithToken(const wchar* userId, const wchar* tokenId, const wchar* secret, uint32_t status);
void GcApiPortalChangePassword(const wchar* oldPassword, const wchar* newPassword);
void GcApiGetPortalUserId(uint8_t out[16]);
