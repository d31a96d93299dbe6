// The portal client's connection: start-up and shutdown, the gate, the
// connection notify, incoming events and their listeners, the common shape
// of every request, the login state and the re-login after a lost
// connection.

#include "Services/PortalCli/PortalCli.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/DnsName/DnsName.h"
#include "Services/IoAddress/IoAddress.h"
#include "Services/PortalCli/PortalCliInternal.h"
#include "Services/PortalCli/PortalCliTokens.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/StsLib/StsApp.h"

#include <cstring>

namespace {

using PortalCli::CPortalTrans;

// Limits each of the two waits in PortalCliDestroy separately, so a shutdown can take about 30
// seconds in all.
constexpr uint32_t DESTROY_WAIT_MS = 15000;
constexpr uint32_t DNS_NAME_CHARS = 128;
constexpr uint32_t MANAGER_BUILD = 1002;
// Request ids run from 1 to this value and then start again at 1.
constexpr uint32_t REQUEST_ID_LIMIT = 0x1FFFFFFF;

class CPortalCliConn;

// Gives each socket of the manager its own CPortalCliConn, which later deletes itself in OnClosed.
class CConnFactory final : public IStsInetSocketFactory {
public:
    IStsInetSocketNotify* CreateNotify(IStsInetSocket* socket) override;
};

// Guards the connection pointers, the listener list and the login state below. Being a local
// static, it is constructed on first use. Code holding it calls no listener, and functions that
// take it themselves are called after it is released.
CCritSect& Lock() {
    static CCritSect s_lock;
    return s_lock;
}

IStsInetSocketManager* s_socketManager;
CConnFactory s_factory;
CPortalCliConn* s_current;
volatile int32_t s_liveConnections;
// CPortalTrans objects alive, counted from constructor to destructor. PortalCliDestroy waits for
// it to reach 0.
volatile int32_t s_liveTrans;
volatile int32_t s_requestId;
// Set when PortalCliInit started the Sts application itself, so that PortalCliDestroy shuts down
// only what this client started.
bool s_ownsSts;
wchar s_dnsName[DNS_NAME_CHARS];
// A gate address was given or its host name can be formed.
bool s_gateConfigured;
TFArray<IPortalCliEventNotify*> s_cliEventNotify;

// Login state.
Guid s_userId;
char s_loginName[PORTAL_CLI_LOGIN_NAME_BYTES + 1];
Guid s_tokenId;
Guid s_tokenSecret;
// The token id and secret above mean something only while this is true.
bool s_hasToken;
// Set under the lock by PortalCliReauth and cleared by the re-login's notify, so that two
// re-logins do not run at once.
bool s_reloginRunning;
// The client stops the socket manager: its connections end without a lost
// line, so nothing logs in again.
bool s_stopping;

// Copies the list under the lock so that callers can run the callbacks without it, and a callback
// may add or remove listeners. Such a change takes effect with the next event, not the one being
// delivered.
void Listeners(TFArray<IPortalCliEventNotify*>* out) {
    CCritSectLock hold(Lock());
    out->SetCount(0);
    out->AddArray(s_cliEventNotify.Ptr(), s_cliEventNotify.Count());
}

// Turns the service and request name into one listener method, then calls that method on a
// snapshot of the listeners. Messages without an XML body and services other than the three
// handled here are dropped.
void DispatchEvent(IInetMsg* msg) {
    const RapidXml::IXElem* body = msg->GetXml();
    if (!body)
        return;
    const uint32_t service = PortalServiceFromName(msg->GetService());
    const char* name = msg->GetRequest();
    using Op = void (IPortalCliEventNotify::*)(IInetMsg*, const RapidXml::IXElem*);
    // Stays null only on the path that returns, so the loop at the end has a method to call
    // whenever it is reached.
    Op op = nullptr;
    switch (service) {
        case PORTAL_SERVICE_CHANNEL:
            switch (PhChannelEventFromName(name)) {
                case 1:
                    op = &IPortalCliEventNotify::OnChannelInfo;
                    break;
                case 2:
                    op = &IPortalCliEventNotify::OnChannelTalk;
                    break;
                default:
                    op = &IPortalCliEventNotify::OnChannelOther;
                    break;
            }
            break;
        case PORTAL_SERVICE_GROUP: {
            const uint32_t request = PhGroupRequestFromName(name);
            // Requests 1 and 7 both carry group information and share a callback.
            op = request == 1 || request == 7 ? &IPortalCliEventNotify::OnGroupInfo : &IPortalCliEventNotify::OnGroupOther;
            break;
        }
        case PORTAL_SERVICE_PRESENCE:
            switch (PhPresenceEventFromName(name)) {
                case 1:
                    op = &IPortalCliEventNotify::OnPresenceBroadcast;
                    break;
                case 2:
                    op = &IPortalCliEventNotify::OnContactInfo;
                    break;
                case 3:
                    op = &IPortalCliEventNotify::OnUserInfo;
                    break;
                case 4:
                    op = &IPortalCliEventNotify::OnWhisper;
                    break;
                default:
                    op = &IPortalCliEventNotify::OnPresenceOther;
                    break;
            }
            break;
        default:
            return;
    }
    TFArray<IPortalCliEventNotify*> listeners;
    Listeners(&listeners);
    for (uint32_t i = 0; i < listeners.Count(); ++i)
        (listeners[i]->*op)(msg, body);
}

// One connection's events. Between OnConnected and OnDisconnected it counts as live, and OnClosed
// ends the object.
class CPortalCliConn final : public IStsInetSocketNotify {
public:
    explicit CPortalCliConn(IStsInetSocket* socket) : m_socket(socket) {}

    void OnConnected() override {
        {
            CCritSectLock hold(Lock());
            s_current = this;
        }
        AtomicIncrement(&s_liveConnections);
        m_socket->FlushQueued();
    }
    void OnDisconnected() override {
        {
            CCritSectLock hold(Lock());
            // A newer connection may already have taken the slot, so a connection clears it only
            // when it is still the one stored there.
            if (s_current == this)
                s_current = nullptr;
        }
        AtomicDecrement(&s_liveConnections);
        // Runs outside the lock, which PortalCliReauth takes itself. A user with a stored token is
        // logged in again; otherwise the login state is cleared and listeners hear of the logout.
        PortalCliReauth(1);
    }
    void OnMessage(IInetMsg* msg) override { DispatchEvent(msg); }
    void OnUnmatched(IInetMsg* msg) override {
        // An unmatched reply belongs to no waiting request and is dropped. Anything else the
        // server sent on its own is an event.
        if (!msg->IsReply())
            DispatchEvent(msg);
    }
    // Removes the last pointer to this object before deleting it. Nothing may touch the connection
    // after this call.
    void OnClosed() override {
        {
            CCritSectLock hold(Lock());
            if (s_current == this)
                s_current = nullptr;
        }
        delete this;
    }

private:
    IStsInetSocket* m_socket;
};

IStsInetSocketNotify* CConnFactory::CreateNotify(IStsInetSocket* socket) {
    return new CPortalCliConn(socket);
}

void GateLookupDone(void* userData, const wchar* hostText, uint32_t count, const NetAddress* addresses) {
    (void)userData;
    (void)hostText;
    // The lock is held across the connect because PortalCliDestroy clears the manager under the
    // same lock before deleting it. A lookup that found nothing has count 0 and connects nowhere.
    CCritSectLock hold(Lock());
    if (count && s_socketManager)
        s_socketManager->ConnectAddresses(count, addresses, 0);
}

}  // namespace

//============================================================================
// Requests
//============================================================================

namespace PortalCli {

CPortalTrans::CPortalTrans(IPortalCliTransNotify* notify)
    : IStsInetTransNotifyOne(STS_TRANS_ACCEPT_RESULT | STS_TRANS_ACCEPT_SINGLE), m_notify(notify) {
    AtomicIncrement(&s_liveTrans);
}

// OnRequestEnded is the last call a notify receives and comes after any result or error, so a
// notify may delete itself there. After TakeNotify there is none to call.
CPortalTrans::~CPortalTrans() {
    AtomicDecrement(&s_liveTrans);
    if (m_notify)
        m_notify->OnRequestEnded();
}

void CPortalTrans::OnTransMessage(IInetMsg* msg) {
    // Set before the reply is handled, so that OnTransComplete can tell a finished request from
    // one that succeeded without an answer.
    m_replied = true;
    OnReply(msg);
}

// Reports a failure, or a success that brought no reply. After a reply there is nothing left to
// report, as OnReply has already done so.
void CPortalTrans::OnTransComplete(const NetErrInfo& error) {
    if (error.code != static_cast<uint32_t>(NET_SUCCESS)) {
        ClientErrInfo record = ClientErrInfoFromNet(error);
        // An error from the socket module that names no product is reported as the portal client's
        // own, product 1000.
        if (!record.product && record.module == STS_INET_MODULE_SOCKET)
            record.product = CLIENT_PRODUCT_PORTAL;
        OnFail(record);
        return;
    }
    if (!m_replied)
        OnSuccessWithoutReply();
}

void CPortalTrans::OnTransDone() {
    delete this;
}

void CPortalTrans::OnReply(IInetMsg* msg) {
    const RapidXml::IXElem* body = msg->GetXml();
    if (!body) {
        OnFail(Error(CLIENT_ERR_INVALID_PACKET, PORTAL_CLI_MODULE, __LINE__));
        return;
    }
    // The cast gives null both for a missing notify and for one that does not take results, so
    // either is passed over.
    if (IPortalCliResultNotify* result = dynamic_cast<IPortalCliResultNotify*>(m_notify))
        result->OnResult(msg, body);
}

void CPortalTrans::OnSuccessWithoutReply() {
    OnFail(Error(CLIENT_ERR_INVALID_PACKET, PORTAL_CLI_MODULE, __LINE__));
}

// Reports success with neither message nor body, so a result notify reached this way must accept
// two null pointers.
void CPortalTrans::ReportNoBody() {
    if (IPortalCliResultNotify* result = dynamic_cast<IPortalCliResultNotify*>(m_notify))
        result->OnResult(nullptr, nullptr);
}

void CPortalTrans::OnFail(const ClientErrInfo& error) {
    if (m_notify)
        m_notify->OnError(error);
}

// Hands the notify over and forgets it. This transaction then reports nothing more, not even
// OnRequestEnded, so the new holder has to see to that.
IPortalCliTransNotify* CPortalTrans::TakeNotify() {
    IPortalCliTransNotify* notify = m_notify;
    m_notify = nullptr;
    return notify;
}

// Safe to call from several threads without the lock. Past the limit, say at 0x20000000, the id is
// refused, the counter goes back to 0 and the loop tries again.
uint32_t NextRequestId() {
    for (;;) {
        const int32_t id = AtomicIncrement(&s_requestId);
        if (id > 0 && static_cast<uint32_t>(id) <= REQUEST_ID_LIMIT)
            return static_cast<uint32_t>(id);
        // Resets only while the counter still holds the refused value, so a thread that comes late
        // does not undo a reset and hand out the same ids again.
        AtomicCompareExchange(&s_requestId, id, 0);
    }
}

// Takes ownership of trans on both paths. Without a manager the request fails at once with
// NET_ERR_SHUTDOWN, trans is deleted and the result is 0, which is not a valid request id.
uint32_t Send(CInetMsgOut* msg, CPortalTrans* trans) {
    IStsInetSocketManager* manager = nullptr;
    {
        CCritSectLock hold(Lock());
        manager = s_socketManager;
    }
    if (!manager) {
        trans->OnFail(Error(NET_ERR_SHUTDOWN, PORTAL_CLI_MODULE, __LINE__));
        delete trans;
        return 0;
    }
    trans->m_requestId = NextRequestId();
    // Copied before sending because the transaction deletes itself when done, which may happen
    // before SendRequest returns.
    const uint32_t id = trans->m_requestId;
    manager->SendRequest(msg, trans, PORTAL_CLI_TIMEOUT_MS);
    return id;
}

void StartRequest(CInetMsgOut* msg, const char* request, uint32_t service) {
    msg->StartRequest(request, PortalServiceName(service));
}

void StartAuthRequest(CInetMsgOut* msg, uint32_t type) {
    StartRequest(msg, PortalCliAuthRequestName(type), PORTAL_SERVICE_AUTH);
}

//============================================================================
// Login state
//============================================================================

void SetUserId(const Guid& userId) {
    CCritSectLock hold(Lock());
    s_userId = userId;
}

void SetLoginName(const char* loginName) {
    CCritSectLock hold(Lock());
    StrCopy(s_loginName, loginName ? loginName : "", sizeof(s_loginName));
    // The copy is limited in bytes and may end inside a multi-byte UTF-8 character, so the cut has
    // to follow it.
    PhUtf8Cut(s_loginName, PORTAL_CLI_LOGIN_NAME_BYTES);
}

void CopyLoginName(char* out, uint32_t bytes) {
    CCritSectLock hold(Lock());
    StrCopy(out, s_loginName, bytes);
}

// Sets all three under one lock, so PortalCliReauth cannot pair the id of one token with the
// secret of another.
void SetToken(const Guid& tokenId, const Guid& secret) {
    CCritSectLock hold(Lock());
    s_tokenId = tokenId;
    s_tokenSecret = secret;
    s_hasToken = true;
}

void ClearToken() {
    CCritSectLock hold(Lock());
    MemWipe(&s_tokenId, sizeof(s_tokenId));
    MemWipe(&s_tokenSecret, sizeof(s_tokenSecret));
    s_hasToken = false;
}

void ClearLoginState(bool notifyLogout) {
    bool hadUser = false;
    {
        CCritSectLock hold(Lock());
        // Remembered before the wipe and under the same lock, so of two calls only the first sees
        // a user, and listeners get one OnLogout for each login.
        hadUser = !PhGuidIsZero(s_userId);
        memset(&s_userId, 0, sizeof(s_userId));
        MemWipe(s_loginName, sizeof(s_loginName));
    }
    ClearToken();
    if (!notifyLogout || !hadUser)
        return;
    TFArray<IPortalCliEventNotify*> listeners;
    Listeners(&listeners);
    for (uint32_t i = 0; i < listeners.Count(); ++i)
        listeners[i]->OnLogout();
}

void NotifyLogin(const Guid& userId) {
    TFArray<IPortalCliEventNotify*> listeners;
    Listeners(&listeners);
    for (uint32_t i = 0; i < listeners.Count(); ++i)
        listeners[i]->OnLogin(userId);
}

void NotifyRelogin() {
    TFArray<IPortalCliEventNotify*> listeners;
    Listeners(&listeners);
    for (uint32_t i = 0; i < listeners.Count(); ++i)
        listeners[i]->OnRelogin();
}

bool GateConfigured() {
    CCritSectLock hold(Lock());
    return s_gateConfigured;
}

void SetReloginRunning(bool running) {
    CCritSectLock hold(Lock());
    s_reloginRunning = running;
}

bool Stopping() {
    CCritSectLock hold(Lock());
    return s_stopping;
}

}  // namespace PortalCli

namespace {

// The re-login's notify: a failure logs the user out.
class CPortalReauthNotify final : public IPortalCliLoginNotify {
public:
    // Comes last, after the error or success call, so the object can end itself here.
    void OnRequestEnded() override { delete this; }
    void OnError(const ClientErrInfo& error) override {
        // The client's own stop ends a re-login still on its way: no failure.
        if (PortalCli::Stopping())
            LogPrintf(LOG_DEBUG, "PortalCli: re-login ended by the stop (%u)", error.error);
        else
            LogPrintf(LOG_ERROR, "PortalCli: re-login failed (%u)", error.error);
        // The flag goes down first, so a listener told of the logout finds no re-login running.
        // Passing 0 then clears the login state without trying again.
        PortalCli::SetReloginRunning(false);
        PortalCliReauth(0);
    }
    // A request for a second factor ends the re-login as a failure does: the user is logged out.
    void OnSecondFactor(uint32_t) override {
        PortalCli::SetReloginRunning(false);
        PortalCliReauth(0);
    }
    void OnLoginSucceeded(const Guid&) override {
        // The token is used up. Until SetToken stores another, the next lost connection logs the
        // user out instead of in again.
        PortalCli::ClearToken();
        PortalCli::SetReloginRunning(false);
        PortalCli::NotifyRelogin();
    }
};

}  // namespace

//============================================================================
// Interfaces
//============================================================================

void PortalCliInit(uint32_t programId, const NetAddress* gateAddress, const wchar* programName) {
    // A second start without a PortalCliDestroy between is refused and leaves the running manager
    // as it is.
    ASSERTMSG(!s_socketManager, "!s_socketManager");
    if (s_socketManager)
        return;
    if (StsAppGetMode() == APPMODE_UNINITIALIZED) {
        StsAppInitConsole(programName ? programName : u"VLMPortalCli");
        s_ownsSts = true;
    }
    const bool gateGiven = gateAddress && !AddressIsEmpty(gateAddress);
    // Without the portal's base domain there is no host to look up: every
    // log-in fails at once rather than after the transaction's time-out.
    const bool gateNamed = DnsNameGetBase(DNS_NAME_BASE_PORTAL)[0] != 0;
    IStsInetSocketManager* manager =
        StsInetSocketManagerCreate(u"Cli2PortalAuth", &s_factory, STS_INET_PORTAL_CONNTYPE, 0, 0,
                                   STS_INET_PORTAL_MANAGER_FLAGS, STS_INET_PORTAL_PARSER_BLOCK_BYTES, MANAGER_BUILD, programId, 0);
    {
        // Published before the lookup starts, because GateLookupDone discards the addresses it
        // finds when no manager is set.
        CCritSectLock hold(Lock());
        s_socketManager = manager;
        s_gateConfigured = gateGiven || gateNamed;
    }
    // A given address takes precedence, and no host name is looked up.
    if (gateGiven) {
        manager->ConnectAddresses(1, gateAddress, 0);
        return;
    }
    if (!gateNamed) {
        LogPrintf(LOG_ERROR, "PortalCli: no portal host is configured ([Services.DnsName] baseName or the portal "
                             "launch parameter): log-ins fail");
        return;
    }
    // The name goes into a static buffer, so the text outlives this call while the lookup is still
    // running.
    DnsNameFormat(DNS_NAME_BASE_PORTAL, u"cligate", 0, programId, DNS_NAME_CHARS, s_dnsName);
    ASSERTMSG(s_dnsName[0], "s_dnsName && s_dnsName[0]");
    IoAddressLookupStart(nullptr, GateLookupDone, s_dnsName, PORTAL_CLI_GATE_PORT, nullptr);
}

void PortalCliStopResolver() {
    IoAddressLookupCancel(GateLookupDone, 0);
}

void PortalCliDestroy() {
    {
        CCritSectLock hold(Lock());
        // Listeners must have removed themselves before the shutdown.
        ASSERTMSG(s_cliEventNotify.Count() == 0, "s_cliEventNotify.Count() == 0");
    }
    // Done first, so that a late answer does not open a connection on a manager about to stop.
    PortalCliStopResolver();
    IStsInetSocketManager* manager = nullptr;
    {
        CCritSectLock hold(Lock());
        manager = s_socketManager;
    }
    if (!manager)
        return;
    // Gives requests in flight time to finish, polling every 10 ms. When the time is up the
    // shutdown goes on regardless.
    for (uint32_t waited = 0; waited < DESTROY_WAIT_MS && __atomic_load_n(&s_liveTrans, __ATOMIC_ACQUIRE);
         waited += 10)
        ThreadSleep(10);
    {
        CCritSectLock hold(Lock());
        // Must come before Stop: the connections it ends call PortalCliReauth(1), which would
        // otherwise begin a new login.
        s_stopping = true;
    }
    manager->Stop();
    for (uint32_t waited = 0; !manager->QueryStopped(); waited += 10) {
        if (waited >= DESTROY_WAIT_MS) {
            LogPrintf(LOG_ERROR, "PortalCli: the socket manager did not stop");
            break;
        }
        ThreadSleep(10);
    }
    {
        CCritSectLock hold(Lock());
        // From here on Send fails its requests at once, and PortalCliInit may start a new manager.
        s_socketManager = nullptr;
        s_current = nullptr;
    }
    // A manager that has not stopped may still be working, so it is left undeleted rather than
    // destroyed under its own threads.
    if (manager->QueryStopped())
        delete manager;
    PortalCli::ClearLoginState(false);
    PortalCli::SetReloginRunning(false);
    {
        CCritSectLock hold(Lock());
        // Lowered again so that a later PortalCliInit gets its re-logins back.
        s_stopping = false;
    }
    if (s_ownsSts) {
        StsAppShutdownConsole();
        s_ownsSts = false;
    }
}

void PortalCliResetManager(bool stopping) {
    IStsInetSocketManager* manager = nullptr;
    {
        // The flag goes up before the queue is dropped, so a re-login lost with the queue is
        // logged as part of the stop and not as an error. Without a manager it stays down, since
        // PortalCliDestroy would return early and not clear it.
        CCritSectLock hold(Lock());
        manager = s_socketManager;
        // PortalCliDestroy follows and clears it.
        if (manager && stopping)
            s_stopping = true;
    }
    if (manager)
        manager->DropQueued();
}

// True from PortalCliInit until PortalCliDestroy, whether or not a connection is up.
bool PortalCliIsStarted() {
    CCritSectLock hold(Lock());
    return s_socketManager != nullptr;
}

// Does not look for duplicates: a listener added twice gets each event twice.
void PortalCliAddEventNotify(IPortalCliEventNotify* notify) {
    CCritSectLock hold(Lock());
    s_cliEventNotify.Add(notify);
}

void PortalCliRemoveEventNotify(IPortalCliEventNotify* notify) {
    CCritSectLock hold(Lock());
    // Removes every copy. Going backwards, closing a gap moves only entries already checked:
    // taking A from {A, B, A} leaves {A, B} and then {B}.
    for (uint32_t i = s_cliEventNotify.Count(); i-- > 0;) {
        if (s_cliEventNotify[i] == notify) {
            for (uint32_t j = i; j + 1 < s_cliEventNotify.Count(); ++j)
                s_cliEventNotify[j] = s_cliEventNotify[j + 1];
            s_cliEventNotify.SetCount(s_cliEventNotify.Count() - 1);
        }
    }
    if (!s_cliEventNotify.Count())
        s_cliEventNotify.Free();
}

// A nonzero flag asks for a token login with the stored user, and falls back to a logout when that
// is not possible. Zero logs out directly.
void PortalCliReauth(uint32_t flag) {
    Guid userId;
    Guid tokenId;
    Guid secret;
    {
        CCritSectLock hold(Lock());
        // A connection lost during a re-login changes nothing, as the running attempt's notify
        // decides the outcome.
        if (flag && s_reloginRunning)
            return;
        // The check and the raised flag share one lock, so two threads cannot both start a
        // re-login. The token is copied out because the login starts after the lock is released.
        if (flag && !PhGuidIsZero(s_userId) && s_hasToken && s_socketManager && !s_stopping) {
            s_reloginRunning = true;
            userId = s_userId;
            tokenId = s_tokenId;
            secret = s_tokenSecret;
        } else {
            flag = 0;
        }
    }
    if (flag) {
        PortalCli::StartTokenLogin(userId, tokenId, secret, PORTAL_CLI_STATUS_NONE, new CPortalReauthNotify);
        // Removes this function's own copy of the secret from the stack; the stored one stays
        // until ClearToken.
        MemWipe(&secret, sizeof(secret));
        return;
    }
    PortalCli::ClearLoginState(true);
}

Guid PortalCliGetUserId() {
    CCritSectLock hold(Lock());
    return s_userId;
}

// Includes requests whose reply has arrived but whose object is not yet deleted.
uint32_t PortalCliLiveRequests() {
    return static_cast<uint32_t>(__atomic_load_n(&s_liveTrans, __ATOMIC_ACQUIRE));
}

bool PortalCliGetTokenForTest(Guid* tokenId, Guid* secret) {
    CCritSectLock hold(Lock());
    *tokenId = s_tokenId;
    *secret = s_tokenSecret;
    return s_hasToken;
}

// Falls back to a fixed text for an unknown type or an entry without a name, so callers get a
// usable string and not null.
const char* PortalCliAuthRequestName(uint32_t type) {
    const char* name = nullptr;
    return TokenTableFindName(PortalCliGetAccountRequestTable(), type, &name) && name ? name : "Invalid";
}

const char* PortalCliAuth2fRequestName(uint32_t type) {
    const char* name = nullptr;
    return TokenTableFindName(PortalCliGetAuthzRequestTable(), type, &name) && name ? name : "Invalid";
}
