#pragma once
// The portal client: one Sts connection to the portal gate, requests with
// XML bodies and their replies, unsolicited events handed to listeners, the
// SRP login with its enciphered connection and re-login token, and the
// catalogue of requests the game sends.
//
// Replies and events arrive on the Sts library's threads: notify and
// listener operations run there.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Services/PortalCli/ClientErr.h"

class IInetMsg;
namespace RapidXml {
class IXElem;
}

// Module numbers of the portal client's own error records.
constexpr uint16_t PORTAL_CLI_MODULE = 7001;
constexpr uint16_t PORTAL_CLI_MODULE_LOGIN = 7005;
// The time-out of every request.
constexpr uint32_t PORTAL_CLI_TIMEOUT_MS = 30000;
// The gate's port.
constexpr uint16_t PORTAL_CLI_GATE_PORT = 6600;
// Presence status of a login: 0..2, 3 for none.
constexpr uint32_t PORTAL_CLI_STATUS_NONE = 3;
// The longest login name and password (UTF-8 bytes).
constexpr uint32_t PORTAL_CLI_LOGIN_NAME_BYTES = 63;
constexpr uint32_t PORTAL_CLI_PASSWORD_BYTES = 127;
// Passwords the server keeps are at most 15 UTF-8 bytes.
constexpr uint32_t PORTAL_CLI_STORED_PASSWORD_BYTES = 15;
constexpr uint32_t PORTAL_CLI_ALIAS_CHARS = 64;

// The caller's object per request. OnRequestEnded comes once, last, when
// the request is over; the caller may free the notify then.
class IPortalCliTransNotify {
public:
    virtual ~IPortalCliTransNotify() = default;
    virtual void OnRequestEnded() {}
    virtual void OnError(const ClientErrInfo& error) = 0;
};

class IPortalCliLoginNotify : public IPortalCliTransNotify {
public:
    virtual void OnLoginSucceeded(const Guid& userId) = 0;
    virtual void OnSecondFactor(uint32_t authType) = 0;
};

class IPortalCliListGameAccountsNotify : public IPortalCliTransNotify {
public:
    // Zero-terminated aliases (at most 64 characters each), then a zero.
    virtual void OnGameAccounts(const wchar* aliases) = 0;
};

class IPortalCliRequestGameTokenNotify : public IPortalCliTransNotify {
public:
    virtual void OnGameToken(const Guid& token) = 0;
};

// Requests whose reply is handed on as its XML body; also success without
// a body for the requests that have none (body null).
class IPortalCliResultNotify : public IPortalCliTransNotify {
public:
    virtual void OnResult(IInetMsg* reply, const RapidXml::IXElem* body) = 0;
};

// The listeners of the portal client's state and of the portal's events.
class IPortalCliEventNotify {
public:
    virtual ~IPortalCliEventNotify() = default;
    virtual void OnLogin(const Guid& userId) { (void)userId; }
    virtual void OnLogout() {}
    virtual void OnRelogin() {}
    virtual void OnChannelInfo(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnChannelTalk(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnChannelOther(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnGroupInfo(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnGroupOther(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnPresenceBroadcast(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnContactInfo(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnUserInfo(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnWhisper(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnPresenceOther(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
};

//============================================================================
// Start, stop, listeners
//============================================================================

// Starts the Sts library (unless the process already runs it) and the
// socket manager "Cli2PortalAuth"; with a gate address connects to it,
// otherwise looks the gate up by its host name ("cligate").
void PortalCliInit(uint32_t programId, const NetAddress* gateAddress, const wchar* programName);
// Waits up to 15 s for the outstanding requests, then stops everything.
void PortalCliDestroy();
bool PortalCliIsStarted();
// Stops the gate lookup.
void PortalCliStopResolver();
// Drops the queued requests, ends every outstanding one at once and drops
// the connection, which the manager then makes again. With stopping (the
// client's exit) the lost connection starts no re-login.
void PortalCliResetManager(bool stopping);
void PortalCliAddEventNotify(IPortalCliEventNotify* notify);
void PortalCliRemoveEventNotify(IPortalCliEventNotify* notify);
// With flag set and a re-login token: a token login (once at a time);
// otherwise the login state is cleared (listeners' OnLogout when a user id
// had been known).
void PortalCliReauth(uint32_t flag);
// The portal user id (zero when not logged in).
Guid PortalCliGetUserId();
// The live request objects (for shutdown).
uint32_t PortalCliLiveRequests();

//============================================================================
// Login
//============================================================================

// Each reports once to the notify: login succeeded, second factor, or error.
void PortalCliLogin(const wchar* loginName, const wchar* password, uint32_t status, IPortalCliLoginNotify* notify);
void PortalCliLoginWithCredential(const wchar* loginName, const wchar* credentialBase64, uint32_t status,
                                  IPortalCliLoginNotify* notify);
void PortalCliLoginWithToken(const wchar* userId, const wchar* tokenId, const wchar* secret, uint32_t status,
                             IPortalCliLoginNotify* notify);
// Passwords of more than 15 UTF-8 bytes are refused ({10, 1000, 7005})
// before anything is sent.
void PortalCliChangePassword(const wchar* oldPassword, const wchar* newPassword, IPortalCliTransNotify* notify);
void PortalCliLogout(IPortalCliTransNotify* notify);
// The password credential of (login name, password) as Base64 text; false
// when it cannot be made. out holds at least 64 characters.
bool PortalCliMakeCredential(const wchar* loginName, const wchar* password, char* out, uint32_t outChars);
// The current re-login token as GUID texts (empty when none), for tests.
bool PortalCliGetTokenForTest(Guid* tokenId, Guid* secret);

//============================================================================
// Requests (each returns its request id, 1 to 0x1FFFFFFF, or 0 when
// nothing was sent and the notify got the error)
//============================================================================

// A user by portal id, by name, or both.
struct PortalCliUser {
    Guid id;
    const wchar* name;
};
// A channel by name, or by its user.
struct PortalCliChannel {
    PortalCliUser user;
    const wchar* name;
};

uint32_t PortalCliListMyGameAccounts(const wchar* gameCode, IPortalCliListGameAccountsNotify* notify);
uint32_t PortalCliRequestGameToken(const wchar* gameCode, const wchar* alias, IPortalCliRequestGameTokenNotify* notify);

uint32_t PortalCliPresGetUserInfo(const PortalCliUser& target, uint32_t parts, IPortalCliResultNotify* notify);
uint32_t PortalCliPresSetStatus(uint32_t status, const wchar* text, IPortalCliResultNotify* notify);
uint32_t PortalCliPresWhisper(const PortalCliUser& target, const wchar* text, IPortalCliResultNotify* notify);
uint32_t PortalCliPresSetContactData(const PortalCliUser& contact, uint32_t dataCenter, const wchar* alias,
                                     IPortalCliResultNotify* notify);
uint32_t PortalCliPresSetContactRelation(const PortalCliUser& contact, uint32_t dataCenter, uint32_t relation,
                                         const wchar* text, IPortalCliResultNotify* notify);

uint32_t PortalCliChannelInvite(const PortalCliChannel& channel, const PortalCliUser& invitee, uint32_t type,
                                const wchar* password, const wchar* text, IPortalCliResultNotify* notify);
uint32_t PortalCliChannelJoin(const PortalCliChannel& channel, uint32_t role, uint32_t type, const wchar* password,
                              const wchar* text, const RapidXml::IXElem* appData, bool existing,
                              IPortalCliResultNotify* notify);
uint32_t PortalCliChannelSetRole(const PortalCliChannel& channel, const Guid& userId, uint32_t role,
                                 const wchar* text, IPortalCliResultNotify* notify);
uint32_t PortalCliChannelTalk(const PortalCliChannel& channel, const wchar* text, IPortalCliResultNotify* notify);

struct PortalCliEventList {
    uint32_t key;
    uint32_t mask;
};
uint32_t PortalCliGroupGetInfo(const Guid& group, uint32_t parts, IPortalCliResultNotify* notify);
uint32_t PortalCliGroupSetWatch(const Guid& group, uint32_t groupType, uint32_t parts, const PortalCliEventList* lists,
                                uint32_t listCount, IPortalCliResultNotify* notify);
uint32_t PortalCliGroupSetRoleData(const Guid& group, const wchar* name, const wchar* newName, uint32_t rank,
                                   uint32_t flags, const RapidXml::IXElem* appData, IPortalCliResultNotify* notify);
uint32_t PortalCliGroupInvite(const Guid& group, const PortalCliUser& user, uint32_t groupType,
                              const wchar* password, const wchar* text, IPortalCliResultNotify* notify);
uint32_t PortalCliGroupSetRole(const Guid& group, const Guid& userId, const wchar* role,
                               IPortalCliResultNotify* notify);

// The request names of the account ("Auth") and second-factor ("Auth2f")
// services; "Invalid" for a type without a name.
const char* PortalCliAuthRequestName(uint32_t type);
const char* PortalCliAuth2fRequestName(uint32_t type);
