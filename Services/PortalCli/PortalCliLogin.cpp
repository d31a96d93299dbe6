// The portal login: SRP (or a domain login through SSPI) over the "Auth"
// requests, the enciphered connection after it, the re-login token, the
// password change and the logout.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Sspi/Sspi.h"
#include "Services/Base64/Base64.h"
#include "Services/Crypt/Hash.h"
#include "Services/Guid/Guid.h"
#include "Services/PortalCli/PortalCliInternal.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/SocketCrypt/CryptFilter.h"
#include "Services/Srp/Srp.h"
#include "Services/Xml/RapidXml.h"

#include <cstring>

namespace PortalCli {

namespace {

// Auth request types.
constexpr uint32_t AUTH_CHANGE_MY_PASSWORD = 6;
// Numbers of the "Auth" requests, given to StartAuthRequest, which builds the request by type. SRP
// and domain logins run the same three steps with different numbers: 22, 21, 20 for SRP and 18,
// 17, 16 for a domain login (start, key data, finish).
constexpr uint32_t AUTH_CREATE_TOKEN = 9;
constexpr uint32_t AUTH_AD_FINISH = 16;
constexpr uint32_t AUTH_AD_KEY_DATA = 17;
constexpr uint32_t AUTH_AD_START = 18;
constexpr uint32_t AUTH_SRP_FINISH = 20;
constexpr uint32_t AUTH_SRP_KEY_DATA = 21;
constexpr uint32_t AUTH_SRP_START = 22;
constexpr uint32_t AUTH_LOGOUT = 23;
constexpr uint32_t AUTH2F_WAIT_FOR_AUTHZ = 2;
// The AuthType in a finish reply that makes this client send the waiting request itself. For any
// other type the login request ends after OnSecondFactor.
constexpr uint32_t AUTH_TYPE_WAIT = 2;
constexpr uint32_t CIPHER_KEY_BYTES = 32;
constexpr uint32_t CIPHER_IV_BYTES = 16;

// The line argument is a number stored in the error record. Most callers pass a fixed literal, so
// moving code does not change what they report.
ClientErrInfo LoginError(uint16_t error, uint16_t line) {
    return Error(error, PORTAL_CLI_MODULE_LOGIN, line);
}

// The array size of 37 is the 36 characters of a GUID text and its terminator. Token creation and
// token login both format through here, which keeps the SRP user name and password texts identical
// on both sides.
void GuidText(char out[37], const Guid& guid) {
    GuidToString(out, GUID_TEXT_CHARS + 1, guid);
}

void ElemBase64(CInetMsgOut* msg, const char* name, const TFArray<uint8_t>& bytes) {
    msg->ElemBase64(name, bytes.Ptr(), bytes.Count());
}

// False for a missing body, a missing child or text that does not parse, so callers need no null
// check of their own. Use out only after true.
bool ChildGuid(const RapidXml::IXElem* body, const char* name, Guid* out) {
    const char* text = body ? body->GetChildValue(name) : nullptr;
    return text && StrParseGuid(text, out);
}

// The group is set up before the client is created. The caller owns the result and deletes it.
ISrpClient* NewSrp() {
    SrpInitGroup();
    return SrpClientCreate(SrpRandomSystem);
}

// The login's shared state, handed from one step to the next.
struct LoginState {
    IPortalCliLoginNotify* notify = nullptr;
    uint32_t status = PORTAL_CLI_STATUS_NONE;
};

// Base of the login steps. The constructor takes only an IPortalCliLoginNotify, which is what
// makes the downcasts of m_notify below valid; a null notify stays null. A login step always needs
// data from its reply, so a success without a message counts as an invalid packet.
class CLoginTrans : public CPortalTrans {
public:
    CLoginTrans(IPortalCliLoginNotify* notify, uint32_t status) : CPortalTrans(notify), m_status(status) {}
    void OnSuccessWithoutReply() override { OnFail(LoginError(CLIENT_ERR_INVALID_PACKET, 2151)); }

protected:
    IPortalCliLoginNotify* Login() const { return static_cast<IPortalCliLoginNotify*>(m_notify); }
    // For passing the notify to the next step: the caller sees one request from start to finish,
    // although several transactions carry it.
    IPortalCliLoginNotify* TakeLogin() { return static_cast<IPortalCliLoginNotify*>(TakeNotify()); }
    uint32_t m_status;
};

void SendFinish(IPortalCliLoginNotify* notify, uint32_t status, bool sspi);
void LoggedIn(CLoginTrans* from, IPortalCliLoginNotify* notify, const Guid& userId);

// One round of the key-data exchange, and the reply that follows it.
class CPortalLoginSrpKeyDataTrans final : public CLoginTrans {
public:
    // Takes ownership of the exchange object. One of the two is set, and which one it is selects
    // SRP or SSPI in the steps that follow.
    CPortalLoginSrpKeyDataTrans(IPortalCliLoginNotify* notify, uint32_t status, ISrpClient* srp, ISspi* sspi)
        : CLoginTrans(notify, status), m_srp(srp), m_sspi(sspi) {
        ASSERTMSG(srp || sspi, "srp || sspi");
    }
    // Frees what Process has not moved on. After a further round both pointers are null and the
    // deletes do nothing.
    ~CPortalLoginSrpKeyDataTrans() override {
        delete m_srp;
        delete m_sspi;
    }

    // Processes a reply of the exchange (this request's, or the start's).
    static void Process(CLoginTrans* from, IInetMsg* msg, ISrpClient*& srp, ISspi*& sspi, uint32_t status);

    void OnReply(IInetMsg* msg) override { Process(this, msg, m_srp, m_sspi, m_status); }

private:
    ISrpClient* m_srp;
    ISspi* m_sspi;
};

// Static, with the exchange objects passed by reference, because the first reply arrives at the
// start request and later ones at key-data requests. When another round is needed the objects move
// to the new request and the caller's pointers become null. Otherwise they stay with the caller,
// which still has to delete them.
void CPortalLoginSrpKeyDataTrans::Process(CLoginTrans* from, IInetMsg* msg, ISrpClient*& srp, ISspi*& sspi,
                                          uint32_t status) {
    const RapidXml::IXElem* body = msg->GetXml();
    if (!body) {
        from->OnFail(LoginError(CLIENT_ERR_INVALID_PACKET, 2151));
        return;
    }
    TFArray<uint8_t> keyData;
    body->GetChildBase64(&keyData, "KeyData");
    TFArray<uint8_t> reply;
    uint32_t done = 0;
    if (srp) {
        // Any failure of the SRP step is reported as a bad password, with no finer distinction.
        if (!srp->ProcessMessage(&done, &reply, keyData.Count(), keyData.Ptr())) {
            from->OnFail(LoginError(NET_ERR_BAD_PASSWD, 2193));
            return;
        }
    } else if (!body->GetFirstChild("KeyData")) {
        // In a domain login the portal ends the exchange by answering without KeyData. For SRP the
        // client object itself says when it is done.
        done = 1;
    } else {
        const int32_t result = sspi->Step(keyData.Ptr(), keyData.Count(), &reply, &done);
        if (result != NET_SUCCESS) {
            from->OnFail(LoginError(static_cast<uint16_t>(result), 2193));
            return;
        }
        // What Step says about completion is dropped, because its output still has to be sent.
        // Example: the start sends the first token, the reply's KeyData yields a second token that
        // goes out as request 17, and the next reply without KeyData sets done to 1 above.
        done = 0;
    }
    if (!done) {
        CInetMsgOut next;
        StartAuthRequest(&next, srp ? AUTH_SRP_KEY_DATA : AUTH_AD_KEY_DATA);
        next.ElemBegin("Request");
        ElemBase64(&next, "KeyData", reply);
        next.ElemEnd();
        // The message already holds the encoded data, so the raw bytes can be wiped before
        // sending.
        MemWipe(reply.Ptr(), reply.Count());
        auto* trans = new CPortalLoginSrpKeyDataTrans(static_cast<IPortalCliLoginNotify*>(from->TakeNotify()), status,
                                                      srp, sspi);
        // Cleared before Send, which may delete the new request at once when the client is not
        // started. That request now owns the objects, and a pointer left here would lead to a
        // second delete.
        srp = nullptr;
        sspi = nullptr;
        Send(&next, trans);
        return;
    }
    // The connection's key: the SRP session key (32 bytes of key, 16 of
    // vector), or the SHA-256 of the SSPI session key with a zero vector.
    uint8_t key[CIPHER_KEY_BYTES];
    // Stays zero for a domain login; the SRP branch overwrites it.
    uint8_t iv[CIPHER_IV_BYTES] = {};
    if (srp) {
        const SrpBytes session = srp->GetSessionKey();
        ASSERTMSG(session.data && session.bytes >= CIPHER_KEY_BYTES + CIPHER_IV_BYTES, "key && keyLen >= 32 + 16");
        // At least 48 bytes are needed: bytes 0 to 31 become the key and 32 to 47 the vector. The
        // test repeats the assertion so that a short key also ends in an error where assertions do
        // not stop the program.
        if (!session.data || session.bytes < CIPHER_KEY_BYTES + CIPHER_IV_BYTES) {
            from->OnFail(LoginError(CLIENT_ERR_INVALID_PACKET, 2193));
            return;
        }
        memcpy(key, session.data, CIPHER_KEY_BYTES);
        memcpy(iv, session.data + CIPHER_KEY_BYTES, CIPHER_IV_BYTES);
    } else {
        TFArray<uint8_t> session;
        const int32_t result = sspi->GetSessionKey(&session);
        if (result != NET_SUCCESS) {
            from->OnFail(LoginError(static_cast<uint16_t>(result), 2230));
            return;
        }
        // Hashing brings a session key of whatever length to the 32 bytes the cipher takes.
        Sha256Compute(key, session.Ptr(), session.Count());
        MemWipe(session.Ptr(), session.Count());
    }
    IStsInetSocket* socket = from->GetSocket();
    // Created before the socket is checked, so that the key material on the stack can be wiped in
    // one place for every outcome that follows.
    ITovekSocketFilter* filter = CryptFilterCreate(key, CIPHER_KEY_BYTES, iv, CIPHER_IV_BYTES);
    MemWipe(key, sizeof(key));
    MemWipe(iv, sizeof(iv));
    if (!socket || !socket->SetFilter(filter)) {
        // Without a socket nobody took the filter, so it is released here.
        if (!socket)
            filter->Release();
        from->OnFail(LoginError(CLIENT_ERR_DISCONNECTED, 2193));
        return;
    }
    // Comes after SetFilter so that the finish request already travels through the cipher. The
    // exchange object is still the caller's at this point, which is why sspi can tell the two
    // kinds of login apart.
    SendFinish(static_cast<IPortalCliLoginNotify*>(from->TakeNotify()), status, sspi != nullptr);
}

// Follows a finish reply of AuthType 2 and completes the login in its place, with the UserId from
// its own reply. It carries no presence status, since the finish request was the one to send it.
class CPortalWaitForAuthzTrans final : public CLoginTrans {
public:
    explicit CPortalWaitForAuthzTrans(IPortalCliLoginNotify* notify) : CLoginTrans(notify, PORTAL_CLI_STATUS_NONE) {}
    void OnReply(IInetMsg* msg) override {
        Guid userId;
        if (!ChildGuid(msg->GetXml(), "UserId", &userId)) {
            OnFail(LoginError(CLIENT_ERR_INVALID_PACKET, 2151));
            return;
        }
        // Passes Login() rather than TakeLogin(): the notify stays with this request, so its end
        // is reported after the success.
        LoggedIn(this, Login(), userId);
    }
};

class CPortalLoginSrpFinishTrans final : public CLoginTrans {
public:
    CPortalLoginSrpFinishTrans(IPortalCliLoginNotify* notify, uint32_t status, bool sspi)
        : CLoginTrans(notify, status), m_sspi(sspi) {}

    // Two kinds of reply are possible. One with AuthType asks for a second factor and gives no
    // user id yet; one without it must hold UserId and completes the login.
    void OnReply(IInetMsg* msg) override {
        const RapidXml::IXElem* body = msg->GetXml();
        if (!body) {
            OnFail(LoginError(CLIENT_ERR_INVALID_PACKET, 2151));
            return;
        }
        if (const char* authType = body->GetChildValue("AuthType")) {
            const uint32_t type = StrToUnsigned(authType, nullptr, 10);
            if (Login())
                Login()->OnSecondFactor(type);
            // For other types the notify stays here and the caller's request ends without a
            // success or an error. For type 2 it is handed to the waiting request, so the end
            // comes only after that one.
            if (type != AUTH_TYPE_WAIT)
                return;
            Guid requestId;
            if (!ChildGuid(body, "RequestId", &requestId)) {
                OnFail(LoginError(CLIENT_ERR_INVALID_PACKET, 2151));
                return;
            }
            CInetMsgOut wait;
            StartRequest(&wait, PortalCliAuth2fRequestName(AUTH2F_WAIT_FOR_AUTHZ), PORTAL_SERVICE_AUTH2F);
            wait.ElemBegin("Request");
            wait.ElemGuid("RequestId", requestId);
            wait.ElemEnd();
            Send(&wait, new CPortalWaitForAuthzTrans(TakeLogin()));
            return;
        }
        Guid userId;
        if (!ChildGuid(body, "UserId", &userId)) {
            OnFail(LoginError(CLIENT_ERR_INVALID_PACKET, 2151));
            return;
        }
        LoggedIn(this, Login(), userId);
    }

private:
    bool m_sspi;
};

// Status 3 (none) and values out of range leave the Status element out and the login goes on, so a
// bad status is not reported as an error.
void SendFinish(IPortalCliLoginNotify* notify, uint32_t status, bool sspi) {
    CInetMsgOut finish;
    StartAuthRequest(&finish, sspi ? AUTH_AD_FINISH : AUTH_SRP_FINISH);
    finish.ElemBegin("Request");
    if (status != PORTAL_CLI_STATUS_NONE && status < NET_PORTAL_PRES_STATUSES)
        finish.Elem("Status", PhStatusName(status));
    finish.ElemEnd();
    Send(&finish, new CPortalLoginSrpFinishTrans(notify, status, sspi));
}

// Works without a caller's notify: the login has already succeeded, and a token that cannot be
// made does not undo it. The secret is kept here until the portal names the token, because
// SetToken needs both together. A reply without a valid TokenId stores nothing.
class CPortalCreateTokenTrans final : public CPortalTrans {
public:
    explicit CPortalCreateTokenTrans(const Guid& secret) : CPortalTrans(nullptr), m_secret(secret) {}
    ~CPortalCreateTokenTrans() override { MemWipe(&m_secret, sizeof(m_secret)); }
    void OnReply(IInetMsg* msg) override {
        Guid tokenId;
        if (ChildGuid(msg->GetXml(), "TokenId", &tokenId))
            SetToken(tokenId, m_secret);
    }

private:
    Guid m_secret;
};

// A fresh token: a secret from the system's random source, registered by
// its SRP verifier. Without random bytes no token is made.
void CreateToken(const Guid& userId) {
    Guid secret;
    if (!EnvRandomFill(&secret, sizeof(secret))) {
        LogPrintf(LOG_ERROR, "PortalCli: no random bytes for a login token");
        return;
    }
    char user[37];
    char password[37];
    GuidText(user, userId);
    // The secret's GUID text serves as the SRP password and the user id's text as the user name.
    // CPortalLoginSrpStartTrans::OnReply must build the same two texts for a token login, or the
    // verifier will not match.
    GuidText(password, secret);
    ISrpClient* srp = NewSrp();
    srp->SetUserPassword(user, password);
    MemWipe(password, sizeof(password));
    TFArray<uint8_t> salt;
    TFArray<uint8_t> verifier;
    const bool made = srp->CreateVerifier(&salt, &verifier);
    delete srp;
    if (!made) {
        MemWipe(&secret, sizeof(secret));
        return;
    }
    // Only salt and verifier are sent. The secret itself stays in this process, in the request
    // object and then in the login state.
    CInetMsgOut msg;
    StartAuthRequest(&msg, AUTH_CREATE_TOKEN);
    msg.ElemBegin("Request");
    ElemBase64(&msg, "Salt", salt);
    ElemBase64(&msg, "Verifier", verifier);
    msg.ElemEnd();
    Send(&msg, new CPortalCreateTokenTrans(secret));
    MemWipe(&secret, sizeof(secret));
}

// Common end of every successful login, the token login included, so each one asks for a fresh
// token. The user id is stored first, so PortalCliGetUserId already answers inside the callbacks.
// The caller's notify hears of the login before the general listeners do.
void LoggedIn(CLoginTrans* from, IPortalCliLoginNotify* notify, const Guid& userId) {
    (void)from;
    SetUserId(userId);
    if (notify)
        notify->OnLoginSucceeded(userId);
    CreateToken(userId);
    NotifyLogin(userId);
}

// The login's start and the credentials it brings.
class CPortalLoginSrpStartTrans final : public CLoginTrans {
public:
    // The ids must start as zero: Start sends UserId and TokenId only when they are not zero, and
    // a name login leaves them untouched.
    CPortalLoginSrpStartTrans(IPortalCliLoginNotify* notify, uint32_t status) : CLoginTrans(notify, status) {
        memset(&m_userId, 0, sizeof(m_userId));
        memset(&m_tokenId, 0, sizeof(m_tokenId));
        memset(&m_secret, 0, sizeof(m_secret));
    }
    // m_sspi is still set here only when no reply came; OnReply moves it out.
    ~CPortalLoginSrpStartTrans() override {
        FreeSecret(m_loginName);
        FreeSecret(m_password);
        MemWipe(m_credential.Ptr(), m_credential.Count());
        MemWipe(&m_secret, sizeof(m_secret));
        delete m_sspi;
    }

    // Sends the start, or reports its error.
    void Start();
    void OnReply(IInetMsg* msg) override;

    char* m_loginName = nullptr;
    char* m_password = nullptr;
    TFArray<uint8_t> m_credential;
    Guid m_userId;
    Guid m_tokenId;
    Guid m_secret;
    bool m_token = false;
    ISspi* m_sspi = nullptr;
};

// Either sends the request, after which the object belongs to the transaction, or reports an error
// and deletes the object. In both cases the caller must not touch it after this call.
void CPortalLoginSrpStartTrans::Start() {
    // Remembered for PortalCliChangePassword, which takes no name. A token login has none, so the
    // name of the earlier login stays in place.
    if (m_loginName)
        SetLoginName(m_loginName);
    if (!GateConfigured()) {
        OnFail(LoginError(CLIENT_ERR_DNS_FAILED, 0));
        delete this;
        return;
    }
    const char* backslash = m_loginName ? StrChr(m_loginName, '\\') : nullptr;
    if (backslash) {
        // A domain login: "domain\user" with an optional ";..." part that
        // SSPI does not see.
        char name[PORTAL_CLI_LOGIN_NAME_BYTES + 1];
        // Splitting writes zeros into the text, so it works on a copy; m_loginName is sent
        // unchanged. Utf8Dup allocated 64 bytes for the name, the size of this buffer.
        StrCopy(name, m_loginName, sizeof(name));
        char* user = name + (backslash - m_loginName);
        *user++ = 0;
        if (char* semicolon = StrChrR(user, ';'))
            *semicolon = 0;
        m_sspi = SspiCreate("NTLM", SSPI_ROLE_CLIENT);
        if (!m_sspi) {
            OnFail(LoginError(CLIENT_ERR_NOT_IMPLEMENTED, 2025));
            delete this;
            return;
        }
        int32_t result = m_sspi->AcquireCredentials(name, user, m_password ? m_password : "");
        MemWipe(name, sizeof(name));
        if (result != NET_SUCCESS) {
            OnFail(LoginError(static_cast<uint16_t>(result), 2036));
            delete this;
            return;
        }
        TFArray<uint8_t> token;
        uint32_t done = 0;
        // The first step has no input and produces the opening token. Its done flag is not looked
        // at, because the exchange goes on with the reply in any case.
        result = m_sspi->Step(nullptr, 0, &token, &done);
        if (result != NET_SUCCESS) {
            OnFail(LoginError(static_cast<uint16_t>(result), 2045));
            delete this;
            return;
        }
        CInetMsgOut msg;
        StartAuthRequest(&msg, AUTH_AD_START);
        msg.ElemBegin("Request");
        msg.Elem("LoginName", m_loginName);
        ElemBase64(&msg, "KeyData", token);
        msg.ElemEnd();
        Send(&msg, this);
        return;
    }
    // One kind of credential is enough. An empty password text passes, since only a null pointer
    // counts as missing, while a credential that decoded to no bytes does not.
    if (!m_password && !m_credential.Count() && !m_token) {
        OnFail(LoginError(CLIENT_ERR_BAD_PARAM, 2062));
        delete this;
        return;
    }
    CInetMsgOut msg;
    StartAuthRequest(&msg, AUTH_SRP_START);
    msg.ElemBegin("Request");
    if (m_loginName)
        msg.Elem("LoginName", m_loginName);
    // A token login is identified by UserId and TokenId, a password or credential login by
    // LoginName. The secrets themselves are not part of this message.
    if (!PhGuidIsZero(m_userId))
        msg.ElemGuid("UserId", m_userId);
    if (!PhGuidIsZero(m_tokenId))
        msg.ElemGuid("TokenId", m_tokenId);
    msg.ElemEnd();
    Send(&msg, this);
}

// The SRP client is made only now, as the start request needs nothing from it. A token takes
// precedence over a credential, and a credential over a password.
void CPortalLoginSrpStartTrans::OnReply(IInetMsg* msg) {
    ISrpClient* srp = nullptr;
    if (!m_sspi) {
        srp = NewSrp();
        if (m_token) {
            char user[37];
            char secret[37];
            GuidText(user, m_userId);
            GuidText(secret, m_secret);
            srp->SetUserPassword(user, secret);
            MemWipe(secret, sizeof(secret));
        } else if (m_credential.Count()) {
            // The credential is the password hash that PortalCliMakeCredential returns, so this
            // login works without the password text.
            srp->SetUserHash(m_loginName ? m_loginName : "", m_credential.Ptr(), m_credential.Count());
        } else {
            srp->SetUserPassword(m_loginName ? m_loginName : "", m_password ? m_password : "");
        }
    }
    // Moved into a local so that the destructor does not delete it as well. Process sets the
    // locals to null when another round takes them over; the deletes below free what is left after
    // an error or a finished exchange.
    ISspi* sspi = m_sspi;
    m_sspi = nullptr;
    CPortalLoginSrpKeyDataTrans::Process(this, msg, srp, sspi, m_status);
    delete srp;
    delete sspi;
}

class CPortalChangePasswordTrans final : public CPortalTrans {
public:
    explicit CPortalChangePasswordTrans(IPortalCliTransNotify* notify) : CPortalTrans(notify) {}
    void OnReply(IInetMsg*) override { Done(); }
    void OnSuccessWithoutReply() override { Done(); }

private:
    // Success also goes through OnError, as a record with error 0, so the caller has to test the
    // code. Failures take the base class's OnFail.
    void Done() {
        if (m_notify)
            m_notify->OnError(LoginError(0, 2884));
    }
};

// Reply, bare success and failure all end in Done, so the local login state is cleared whatever
// the portal answers. The caller gets the result through OnError, with error 0 for success.
class CPortalLogoutTrans final : public CPortalTrans {
public:
    explicit CPortalLogoutTrans(IPortalCliTransNotify* notify) : CPortalTrans(notify) {}
    void OnReply(IInetMsg*) override { Done(Error(0, PORTAL_CLI_MODULE, 0)); }
    void OnSuccessWithoutReply() override { Done(Error(0, PORTAL_CLI_MODULE, 0)); }
    void OnFail(const ClientErrInfo& error) override { Done(error); }

private:
    void Done(const ClientErrInfo& result) {
        // A refused logout leaves the portal's session open: dropping the
        // connection ends it. The login state goes first, so that the lost
        // connection starts no re-login.
        ClearLoginState(true);
        // CLIENT_ERR_USER_NOT_ONLINE means there is no session left to end, so the connection is
        // kept. Any other error resets the manager, which also ends the other outstanding
        // requests.
        if (result.error && result.error != CLIENT_ERR_USER_NOT_ONLINE)
            PortalCliResetManager(false);
        if (m_notify)
            m_notify->OnError(result);
    }
};

}  // namespace

// Null stays null, which lets Start tell a missing password from an empty one. maxBytes does not
// count the terminator: a limit of 63 allocates 64 bytes, however short the text is.
char* Utf8Dup(const wchar* text, uint32_t maxBytes) {
    if (!text)
        return nullptr;
    const uint32_t bytes = maxBytes + 1;
    char* out = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_NETWORKING));
    PhUtf8Limited(out, bytes, text, maxBytes);
    return out;
}

void FreeSecret(char* text) {
    if (!text)
        return;
    // Wipes up to the terminator, so the text must still be terminated when it gets here.
    MemWipe(text, StrLen(text));
    MemFree(text);
}

// The members have to be set before Start, which reads them and may delete the object. The request
// keeps its own copy of the secret, so the caller can wipe its copy afterwards.
void StartTokenLogin(const Guid& userId, const Guid& tokenId, const Guid& secret, uint32_t status,
                     IPortalCliLoginNotify* notify) {
    auto* trans = new CPortalLoginSrpStartTrans(notify, status);
    trans->m_userId = userId;
    trans->m_tokenId = tokenId;
    trans->m_secret = secret;
    trans->m_token = true;
    trans->Start();
}

}  // namespace PortalCli

using namespace PortalCli;

void PortalCliLogin(const wchar* loginName, const wchar* password, uint32_t status, IPortalCliLoginNotify* notify) {
    auto* trans = new CPortalLoginSrpStartTrans(notify, status);
    // Copied because the request outlives this call and the caller's buffers may not. Start deals
    // with null arguments.
    trans->m_loginName = Utf8Dup(loginName, PORTAL_CLI_LOGIN_NAME_BYTES);
    trans->m_password = Utf8Dup(password, PORTAL_CLI_PASSWORD_BYTES);
    trans->Start();
}

void PortalCliLoginWithCredential(const wchar* loginName, const wchar* credentialBase64, uint32_t status,
                                  IPortalCliLoginNotify* notify) {
    auto* trans = new CPortalLoginSrpStartTrans(notify, status);
    trans->m_loginName = Utf8Dup(loginName, PORTAL_CLI_LOGIN_NAME_BYTES);
    if (credentialBase64)
        Base64Decode(credentialBase64, -1, &trans->m_credential);
    trans->Start();
}

void PortalCliLoginWithToken(const wchar* userId, const wchar* tokenId, const wchar* secret, uint32_t status,
                             IPortalCliLoginNotify* notify) {
    Guid user;
    Guid token;
    Guid key;
    const bool parsed = userId && tokenId && secret && StrParseGuid(userId, &user) && StrParseGuid(tokenId, &token) &&
                        StrParseGuid(secret, &key);
    // An unparsable or null argument goes through an empty start request, so the error and the end
    // reach the notify in the usual way. When no gate is configured, that error is reported
    // instead, since Start checks it first.
    if (!parsed) {
        auto* trans = new CPortalLoginSrpStartTrans(notify, status);
        trans->Start();  // no credentials: ErrBadParam
        return;
    }
    StartTokenLogin(user, token, key, status, notify);
    MemWipe(&key, sizeof(key));
}

// Null name or password is treated as empty text. Once out has passed the first check it is at
// least an empty string, also when the result is false because the encoded hash does not fit.
bool PortalCliMakeCredential(const wchar* loginName, const wchar* password, char* out, uint32_t outChars) {
    if (!out || !outChars)
        return false;
    out[0] = 0;
    char* name = Utf8Dup(loginName ? loginName : u"", PORTAL_CLI_LOGIN_NAME_BYTES);
    char* secret = Utf8Dup(password ? password : u"", PORTAL_CLI_PASSWORD_BYTES);
    ISrpClient* srp = NewSrp();
    srp->SetUserPassword(name, secret);
    // Encoded before srp is deleted, because the bytes belong to it.
    const SrpBytes hash = srp->GetPasswordHash();
    const bool fits = hash.data && Base64EncodeSize(hash.bytes) <= outChars;
    if (fits)
        Base64Encode(hash.data, hash.bytes, out, outChars);
    delete srp;
    FreeSecret(name);
    FreeSecret(secret);
    return fits;
}

void PortalCliChangePassword(const wchar* oldPassword, const wchar* newPassword, IPortalCliTransNotify* notify) {
    // The server keeps at most 15 bytes of a password: a longer one would
    // make a verifier of a password that the login never uses.
    const uint32_t oldBytes = oldPassword ? StrUtf8Bytes(oldPassword) - 1 : 0;
    const uint32_t newBytes = newPassword ? StrUtf8Bytes(newPassword) - 1 : 0;
    // StrUtf8Bytes counts the terminator, hence the minus one: 15 ASCII letters give 16 - 1 = 15
    // and pass, while eight two-byte characters give 17 - 1 = 16 and are refused. A null password
    // counts as 0 bytes, so it needs its own test.
    if (!oldPassword || !newPassword || oldBytes > PORTAL_CLI_STORED_PASSWORD_BYTES ||
        newBytes > PORTAL_CLI_STORED_PASSWORD_BYTES) {
        if (notify) {
            // No request object exists yet, so the error and the end are both reported by hand, in
            // that order.
            notify->OnError(LoginError(CLIENT_ERR_BAD_PARAM, __LINE__));
            notify->OnRequestEnded();
        }
        return;
    }
    char name[PORTAL_CLI_LOGIN_NAME_BYTES + 1];
    CopyLoginName(name, sizeof(name));
    char* oldText = Utf8Dup(oldPassword, PORTAL_CLI_STORED_PASSWORD_BYTES);
    char* newText = Utf8Dup(newPassword, PORTAL_CLI_STORED_PASSWORD_BYTES);
    // Two clients are needed because each holds one password: this one makes the new salt and
    // verifier, the other the hash of the old password. Both use the name remembered from the
    // login.
    ISrpClient* verifierSrp = NewSrp();
    verifierSrp->SetUserPassword(name, newText);
    TFArray<uint8_t> salt;
    TFArray<uint8_t> verifier;
    const bool made = verifierSrp->CreateVerifier(&salt, &verifier);
    ISrpClient* oldSrp = NewSrp();
    oldSrp->SetUserPassword(name, oldText);
    const SrpBytes oldHash = oldSrp->GetPasswordHash();
    CInetMsgOut msg;
    if (made) {
        StartAuthRequest(&msg, AUTH_CHANGE_MY_PASSWORD);
        msg.ElemBegin("Request");
        ElemBase64(&msg, "Salt", salt);
        ElemBase64(&msg, "Verifier", verifier);
        msg.ElemBase64("OldPasswordHash", oldHash.data, oldHash.bytes);
        msg.ElemEnd();
    }
    delete verifierSrp;
    delete oldSrp;
    FreeSecret(oldText);
    FreeSecret(newText);
    MemWipe(name, sizeof(name));
    // Checked after the clean-up, so the passwords are wiped on both ways out and before the
    // caller's code runs.
    if (!made) {
        if (notify) {
            notify->OnError(LoginError(NET_ERR_INTERNAL, __LINE__));
            notify->OnRequestEnded();
        }
        return;
    }
    Send(&msg, new CPortalChangePasswordTrans(notify));
}

void PortalCliLogout(IPortalCliTransNotify* notify) {
    // When the client is not started, only the end is reported, without a result through OnError.
    if (!PortalCliIsStarted()) {
        if (notify)
            notify->OnRequestEnded();
        return;
    }
    CInetMsgOut msg;
    StartAuthRequest(&msg, AUTH_LOGOUT);
    // The login state is still in place after this call; CPortalLogoutTrans clears it when the
    // answer or an error arrives.
    Send(&msg, new CPortalLogoutTrans(notify));
}
