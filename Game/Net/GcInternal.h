#pragma once
// What the parts of the game-client connection layer call in one another:
// the application events, the account state, the authentication session,
// the game connection and the connection layer. Client thread unless noted.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Game/Net/GcApi.h"
#include "Services/IoSocket/IoSocket.h"
#include "Services/PortalCli/ClientErr.h"

namespace Event {
class CContext;
}
struct MsgConn;
struct MsgQueue;

//============================================================================
// Application events (GcApi)
//============================================================================

// The event context the layer posts to (taken at GcApiInit; tests set
// their own).
void GcSetEventContext(Event::CContext* context);
// Posts code with the bytes; any thread. 1 when queued.
int GcPostEvent(uint32_t code, const void* data, uint32_t bytes, uint32_t word = 0);
int GcPostEventParts(uint32_t code, uint32_t count, const void* const* data, const uint32_t* sizes,
                     uint32_t word = 0);
// Recomputes the logged-in state and posts event 43 when it changed.
void GcApiUpdateLoggedIn();
// The poll group of the server connections.
MsgQueue* GcGetPollGroup();
// Installs the view's client over this layer (GcApiInit), or takes it away.
void GcClientConnInstall(bool on);

//============================================================================
// Account state (GcAccount)
//============================================================================

void GcAccountGetCharacterId(uint8_t out[16]);
void GcAccountSetCharacterId(const uint8_t id[16]);
void GcAccountGetAccountId(uint8_t out[16]);
// Clears the account id and the current character id (a lost login).
void GcAccountClearIds();
void GcAccountSetLastCharacterName(const wchar* name);
// The machine id sent at every connection (read once per process).
void GcAccountGetMachineId(uint8_t out[16]);
// Message handlers of the account transactions.
void GcAccountOnLoginReply(uint32_t transId, const uint8_t* msg17);
void GcAccountOnCharacter(uint32_t transId, const uint8_t* msg7, bool secondList);
void GcAccountOnConfigData(uint32_t transId, uint32_t bytes, const void* data);
void GcAccountOnFeatures(uint32_t transId, uint32_t bytes, const void* data);
void GcAccountOnLoginFinished(uint32_t transId, uint32_t value1, uint32_t value2, const ClientErrInfo& err);
// Frees the lists and zeroes the account values (logout).
void GcAccountReset();
// The config data state: 0 received, CLIENT_ERR_PENDING, or the last error.
int32_t GcAccountGetConfigDataError();
// Reads the cached datacenter record once and remembers its choice.
void GcAccountLoadDatacenterRecord();
// Test seams: the local records are read again on next use; the cached
// datacenter record as it was read.
void GcAccountForgetLocalRecordsForTest();
bool GcAccountGetDatacenterRecordForTest(uint32_t* datacenter, NetAddress* address);
// Test seams: the account's character records as a login would leave them,
// and one account feature (added or replaced).
void GcAccountSetCharactersForTest(const GcCharacterRecord* records, uint32_t count);
void GcAccountSetFeatureForTest(uint32_t key, uint32_t value);

//============================================================================
// Authentication session (GcAuthCmd)
//============================================================================

ClientErrInfo GcAuthGetStatus(uint32_t* connId);
bool GcAuthIsLoggedIn();
void GcAuthLogout(uint32_t value);
// A login that failed leaves the session not logged in; nothing is sent.
void GcAuthDropLogin();
void GcAuthSetOption(uint32_t option);
// The status record when the session is not there; else sends message 38
// and returns null.
const ClientErrInfo* GcAuthSendFlag(uint8_t value);
// The session's message connection, or null.
MsgConn* GcAuthGetConn();
// The receive handler of every authentication-server message (userData:
// the record of the connection).
int32_t GcAuthOnMessage(const void* msg, void* userData);
// The published shard entry: total, current, minimum, maximum, average.
void GcAuthGetShard(uint32_t index, uint32_t out[5]);
// Protocol 3's connection-event procedure.
int32_t GcAuthConnProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** record);
void GcAuthRegister();
void GcAuthUnregister();
// Forgets the session state (after the records are gone).
void GcAuthReset();

//============================================================================
// Game connection (GcGameCmd)
//============================================================================

ClientErrInfo GcGameGetStatus(uint32_t* connId);
// The receive handler of every game-server message of this layer.
int32_t GcGameOnMessage(const void* msg, void* userData);
// Reply 9 of the authentication server: the redirect's address and values.
void GcGameOnRedirectReply(uint32_t transId, const uint32_t values[3], const NetAddress& address, uint32_t last);
int32_t GcGameConnProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** record);
void GcGameDisconnect();
void GcGameRegister();
void GcGameUnregister();
void GcGameReset();
// Test seam: the game status record.
void GcGameSetStatusForTest(const ClientErrInfo& status);

//============================================================================
// Connection layer (GcConn) and server records (GcSrv)
//============================================================================

constexpr uint32_t GC_DATACENTERS = 4;
constexpr uint32_t GC_DATACENTER_NONE = 4;

struct GcDatacenterChoice {
    uint32_t datacenter;  // 1..3, or GC_DATACENTER_NONE
    NetAddress address;   // the preferred address, or empty
};

// Connection-event codes (application events 4 to 9).
enum EGcConnEvent : uint32_t {
    GC_EVENT_CONNECT_FAILED = 4,
    GC_EVENT_CONNECTED = 5,
    GC_EVENT_DISCONNECTED = 6,
    GC_EVENT_DESTROY = 7,
    GC_EVENT_DATA = 8,
    GC_EVENT_LOOKUP_DONE = 9,
};

// Procedure codes of the connection-event procedures.
enum EGcConnProc : uint32_t {
    GC_PROC_CONNECT_FAILED = 0,
    GC_PROC_CONNECTED = 1,
    GC_PROC_DISCONNECTED = 2,
    GC_PROC_DESTROYED = 3,
    GC_PROC_DATA = 4,
};

namespace Gc {
class GcServerConn;
}

// The payload of event 5 (pointer slots are pointer-wide).
struct GcConnectEvent {
    IoSocket* socket;
    Gc::GcServerConn* conn;
    NetAddress address;
    uint32_t protocol;
    uint32_t connId;
    uint8_t random[20];
};

void GcConnInit(uint16_t port);
int GcConnSetAuthServer(const wchar* text);
// Returns whether the datacenter changed.
bool GcConnSetDatacenter(const GcDatacenterChoice& choice);
// The current authentication connection's {datacenter, address}, if any.
bool GcConnGetCurrentAuth(GcDatacenterChoice* out);
// The remembered choice that the base Start hands the layer.
void GcConnEnsureAuth();
void GcConnRememberChoice(const GcDatacenterChoice& choice);
// Event 5 hands its reference to the server record: none when the
// connection is gone or the reference was claimed; disconnected when its
// disconnected event came before event 5 was handled.
enum EGcClaim : uint32_t {
    GC_CLAIM_NONE = 0,
    GC_CLAIM_OK = 1,
    GC_CLAIM_DISCONNECTED = 2,
};
uint32_t GcConnClaimRecordRef(uint32_t connId, const Gc::GcServerConn* conn);
ClientErrInfo GcConnGetStatus();
// 1 when the event context is replaying (nothing is connected), else 0.
int GcConnConnect(uint32_t protocol, const NetAddress& address, const void* data, uint32_t bytes);
void GcConnDisconnectProtocol(uint32_t protocol);
void GcConnShutdown();
void GcConnDestroy();
// Releases one reference of a connection (client thread; under the lock).
void GcConnRelease(Gc::GcServerConn* conn);

// The engine event 30 handler of connection events 4 to 9.
bool GcSrvOnEvent(uint32_t code, uint32_t word, const void* data, uint32_t bytes);
// Disconnects the sockets of every server record.
void GcSrvDisconnectAll();
// Destroys every record (shutdown).
void GcSrvDestroyAll();
