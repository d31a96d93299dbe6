/*
 * Runs the portal login chain and wraps portal operations so that their outcomes reach the
 * application as posted events. A login moves through three requests, each started from the
 * callback of the one before: the login, the list of game accounts, then the game token. Every
 * request gets a heap-allocated notify object that deletes itself in OnRequestEnded, while one
 * static listener receives the unsolicited notices. The user id, alias and login name are shared
 * by these callbacks and the callers' threads and are accessed under one lock. GcPortalInit
 * registers the listener and GcPortalShutdown takes it off again.
 */
#include "Game/Net/GcPortal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Net/GamePortalEvent.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcTrans.h"
#include "Game/Param/Param.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/PortalCli/PortalCli.h"

#include <atomic>
#include <cstring>

namespace {

constexpr uint16_t GC_MODULE_PORTAL = 4;
constexpr const wchar* GAME_CODE = u"vlm";
// Sizes both the narrow and the wide credential buffer, so the character-by-character widening in
// GcApiPortalLogin has equal room on both sides.
constexpr uint32_t CREDENTIAL_CHARS = 64;
constexpr uint32_t LOGIN_NAME_CHARS = 64;
constexpr uint32_t CHANNEL_NAME_CHARS = 128;
constexpr uint32_t WHISPER_TEXT_CHARS = 500;

// The lock is a function-local static, so it is constructed on first use and exists whichever
// thread or initializer asks first. It guards s_portalUserId, s_loginName and s_alias.
CCritSect& Lock() {
    static CCritSect s_lock;
    return s_lock;
}

// All zeros means that no portal user is logged in; SetUserId(nullptr) restores that state.
uint8_t s_portalUserId[16];
wchar s_loginName[LOGIN_NAME_CHARS];
wchar s_alias[GC_ACCOUNT_ALIAS_CHARS];
// The hooks and the preferences are held as pointers, not copies, so the structures behind them
// must stay alive while they are set. Null means none.
const GcPortalTestHooks* s_hooks;
const GcPortalPrefs* s_prefs;

// Takes 16 raw bytes, or null to clear. Both happen under the lock, so a reader in
// GcApiGetPortalUserId cannot see half of an old id and half of a new one.
void SetUserId(const uint8_t* id) {
    CCritSectLock hold(Lock());
    if (id)
        memcpy(s_portalUserId, id, 16);
    else
        memset(s_portalUserId, 0, 16);
}

void SetAlias(const wchar* alias) {
    CCritSectLock hold(Lock());
    StrCopy(s_alias, alias ? alias : u"", GC_ACCOUNT_ALIAS_CHARS);
}

// Hands out a copy so that callers can use the alias after the lock is released. The parameter is
// really a pointer, so the caller's buffer must have the full GC_ACCOUNT_ALIAS_CHARS: the whole
// array is copied, not just the text up to its terminator.
void CopyAlias(wchar out[GC_ACCOUNT_ALIAS_CHARS]) {
    CCritSectLock hold(Lock());
    memcpy(out, s_alias, sizeof(s_alias));
}

// A success record: the error code is 0, but product, module and line are filled in, and the line
// tells which operation finished.
ClientErrInfo Ok(uint16_t line) {
    return ClientErr(0, CLIENT_PRODUCT_GC, GC_MODULE_PORTAL, line);
}

// The one event code carries failures and successes alike, despite its name. The receiver has to
// look at the error code in errInfo, and matches the tag to the call that it made.
void PostOp(uint32_t tag, const ClientErrInfo& error) {
    GcPortalOpResult result;
    result.tag = tag;
    result.errInfo = error;
    GcPostEvent(GC_API_EVENT_PORTAL_OP_FAILED, &result, sizeof(result));
}

// Posts nothing when the packer returned null or no bytes. The data may point into the caller's
// buffer, so that buffer has to outlive this call.
void PostPacked(uint32_t code, const uint8_t* data, uint32_t bytes) {
    if (data && bytes)
        GcPostEvent(code, data, bytes);
}

void PostPortalState() {
    GcPostEvent(GC_EVENT_PORTAL_STATE, nullptr, 0);
}

// The portal side of the login: login, game accounts, game token. Its
// requests are counted; it goes when the last has ended and the chain is
// done or failed.
class CPortalLoginTransNotify final : public IPortalCliLoginNotify,
                                      public IPortalCliListGameAccountsNotify,
                                      public IPortalCliRequestGameTokenNotify {
public:
    // The state names the step in progress. Only DONE and FAILED allow the object to be deleted.
    enum EState : uint32_t { LOGGING_IN = 0, LISTING = 1, REQUESTING = 2, DONE = 3, FAILED = 4 };

    // The datacenter bits are only carried through to the result event: 0 for a full login, the
    // caller's value for a token request made later.
    CPortalLoginTransNotify(uint32_t state, uint32_t datacenterBits) : m_state(state), m_bits(datacenterBits) {}

    // Counts the login request while the call's arguments are being evaluated, so the count is
    // already 1 before the portal client can call back.
    IPortalCliLoginNotify* ForLogin() {
        ++m_pending;
        return this;
    }
    // Entered from the chain after an account was chosen, or directly by GcPortalRequestGameToken,
    // which relies on the alias that an earlier login stored.
    void RequestToken() {
        m_state = REQUESTING;
        wchar alias[GC_ACCOUNT_ALIAS_CHARS];
        CopyAlias(alias);
        // Counted before the request is issued, because its callbacks may run on another thread
        // before the call returns.
        ++m_pending;
        PortalCliRequestGameToken(GAME_CODE, alias, this);
    }

    // Example of a full login: the count is 1 at the start, 2 when the listing is issued, 1 when
    // the login request ends, 2 with the token request, 1 when the listing ends, and 0 when the
    // token request ends with the state at DONE. The state test keeps the object alive should the
    // count touch 0 between two steps. Nothing may use the object after this call.
    void OnRequestEnded() override {
        if (--m_pending == 0 && (m_state == DONE || m_state == FAILED))
            delete this;
    }

    // Shared by all three steps and by the check for an empty account list. A zero code is no
    // failure: it posts nothing and leaves the state alone.
    void OnError(const ClientErrInfo& error) override {
        if (!error.error)
            return;
        // The login's result record with the error and nothing else.
        GcLoginResult result;
        // Cleared first so that the fields not set here reach the receiver as zeros and not as
        // stack contents.
        memset(&result, 0, sizeof(result));
        result.errInfo = error;
        GcPostEvent(GC_API_EVENT_ACCOUNT_LOGIN, &result, sizeof(result));
        m_state = FAILED;
    }

    // The id is stored before the next request goes out, since OnGameToken reads it back for the
    // result. The listing is counted here, while the login request is still counted itself.
    void OnLoginSucceeded(const Guid& userId) override {
        SetUserId(reinterpret_cast<const uint8_t*>(&userId));
        m_state = LISTING;
        ++m_pending;
        PortalCliListMyGameAccounts(GAME_CODE, this);
    }

    void OnSecondFactor(uint32_t authType) override { (void)authType; }

    // The aliases come as one block of consecutive terminated strings, closed by an additional
    // terminator. A null block or an empty first string means there is no game account, which ends
    // the chain as a failure.
    void OnGameAccounts(const wchar* aliases) override {
        if (!aliases || !aliases[0]) {
            OnError(ClientErr(CLIENT_ERR_NO_GAME_ACCOUNT, CLIENT_PRODUCT_GC, GC_MODULE_PORTAL, 1301));
            return;
        }
        // Looks at the character just after the first string's terminator. For "ab", 0, 0 the
        // length is 2 and index 3 is the closing 0, so there is one account; for "ab", 0, "cd", 0,
        // 0 index 3 is 'c', so there are more.
        const bool single = !aliases[StrLen(aliases) + 1];
        const wchar* chosen = aliases;
        if (!single && !ParamIsStringEmpty(PARAM_STRING_PORTALALIAS))
            chosen = ParamGetString(PARAM_STRING_PORTALALIAS);
        // With one account the alias parameter is ignored; with several it wins if set, and
        // otherwise the first one listed is used. The choice is stored because RequestToken and
        // the result event both read it from the shared state.
        SetAlias(chosen);
        RequestToken();
    }

    void OnGameToken(const Guid& token) override {
        GcPortalLoginResult result;
        memset(&result, 0, sizeof(result));
        result.errInfo = ClientErr(0, CLIENT_PRODUCT_GC, GC_MODULE_PORTAL, 1359);
        // The id comes from the shared state and not from this object, so a token request that had
        // no login step of its own still reports the user.
        GcApiGetPortalUserId(result.portalUserId);
        memcpy(result.gameToken, &token, 16);
        result.datacenterBits = m_bits;
        CopyAlias(result.alias);
        GcPostEvent(GC_API_EVENT_PORTAL_LOGIN, &result, sizeof(result));
        // The token is a secret and the record lives on the stack, so this copy is wiped as soon
        // as it has been posted.
        MemWipe(result.gameToken, sizeof(result.gameToken));
        // Set last; from here on the final OnRequestEnded may delete the object.
        m_state = DONE;
    }

private:
    std::atomic<uint32_t> m_state;
    std::atomic<int32_t> m_pending{0};
    uint32_t m_bits;
};

// One operation of the portal context: its result becomes event 95.
class COpNotify : public IPortalCliResultNotify {
public:
    COpNotify(uint32_t tag, uint16_t successLine) : m_tag(tag), m_line(successLine) {}
    // These objects have no other owner: they are created with new at the call and live until the
    // portal client reports the end of the request.
    void OnRequestEnded() override { delete this; }
    void OnError(const ClientErrInfo& error) override { PostOp(m_tag, error); }
    void OnResult(IInetMsg*, const RapidXml::IXElem*) override {
        if (m_line)
            PostOp(m_tag, Ok(m_line));
    }

protected:
    uint32_t m_tag;
    uint16_t m_line;
};

// Operations whose outcome is told to nobody.
class CQuietNotify final : public IPortalCliResultNotify {
public:
    void OnRequestEnded() override { delete this; }
    void OnError(const ClientErrInfo&) override {}
    void OnResult(IInetMsg*, const RapidXml::IXElem*) override {}
};

class CUserInfoNotify final : public COpNotify {
public:
    explicit CUserInfoNotify(uint32_t tag) : COpNotify(tag, 0) {}
    void OnResult(IInetMsg*, const RapidXml::IXElem* body) override {
        if (!body)
            return;
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackUserInfo(body, m_tag, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_USER_INFO, packed, bytes);
    }
};

// Serves both the group query and the group watch. A failure is only logged and reaches the
// application through no event, which is why these calls take no tag.
class CGroupInfoNotify final : public IPortalCliResultNotify {
public:
    void OnRequestEnded() override { delete this; }
    void OnError(const ClientErrInfo& error) override {
        LogPrintf(LOG_ERROR, "GcPortal: group information failed (%u)", error.error);
    }
    void OnResult(IInetMsg*, const RapidXml::IXElem* body) override {
        if (body)
            GamePortalEventPostGroup(body);
    }
};

class CTalkNotify final : public IPortalCliResultNotify {
public:
    // Keeps its own copy of the channel name, as a failure is reported after the call has returned
    // and the caller's string may be gone by then. A successful talk posts nothing.
    explicit CTalkNotify(const wchar* channel) { StrCopy(m_channel, channel ? channel : u"", CHANNEL_NAME_CHARS); }
    void OnRequestEnded() override { delete this; }
    void OnError(const ClientErrInfo& error) override {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackTalkFailure(m_channel, error, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_TALK_FAILURE, packed, bytes);
    }
    void OnResult(IInetMsg*, const RapidXml::IXElem*) override {}

private:
    wchar m_channel[CHANNEL_NAME_CHARS];
};

// Remembers the target and the text so that the result event can show which whisper it belongs to;
// there is no tag to match it by.
class CWhisperNotify final : public IPortalCliResultNotify {
public:
    CWhisperNotify(const PortalCliUser& target, const wchar* text) {
        memcpy(m_id, &target.id, 16);
        StrCopy(m_name, target.name ? target.name : u"", 64);
        StrCopy(m_text, text ? text : u"", WHISPER_TEXT_CHARS);
    }
    void OnRequestEnded() override { delete this; }
    void OnError(const ClientErrInfo& error) override { Post(nullptr, &error); }
    void OnResult(IInetMsg*, const RapidXml::IXElem* body) override { Post(body, nullptr); }

private:
    // Success and failure share one packed record: a reply passes its body and a null error, a
    // failure passes the error and a null body.
    void Post(const RapidXml::IXElem* body, const ClientErrInfo* error) {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackWhisperResult(body, error, m_id, m_name, m_text, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_WHISPER_RESULT, packed, bytes);
    }
    uint8_t m_id[16];
    wchar m_name[64];
    wchar m_text[WHISPER_TEXT_CHARS];
};

class CChangePasswordNotify final : public IPortalCliTransNotify {
public:
    void OnRequestEnded() override { delete this; }
    // The payload is the bare error record without a tag, posted whatever its code is, zero
    // included.
    void OnError(const ClientErrInfo& error) override {
        GcPostEvent(GC_API_EVENT_PASSWORD_CHANGED, &error, sizeof(error));
    }
};

class CLogoutNotify final : public IPortalCliTransNotify {
public:
    void OnRequestEnded() override { delete this; }
    void OnError(const ClientErrInfo&) override {}
};

// The listener of the portal client.
class CPortalEventNotify final : public IPortalCliEventNotify {
public:
    // Only stores the id and posts no state event; the login chain reports its progress through
    // its own events.
    void OnLogin(const Guid& userId) override { SetUserId(reinterpret_cast<const uint8_t*>(&userId)); }
    // The inner scope releases the lock before SetAlias and SetUserId, which take it themselves.
    // The state event goes last, so whoever handles it finds the id already cleared.
    void OnLogout() override {
        {
            CCritSectLock hold(Lock());
            memset(s_loginName, 0, sizeof(s_loginName));
        }
        SetAlias(nullptr);
        SetUserId(nullptr);
        PostPortalState();
    }
    // The stored id and alias stay as they are; the client thread is only told to look at the
    // state again.
    void OnRelogin() override { PostPortalState(); }
    void OnChannelInfo(IInetMsg* msg, const RapidXml::IXElem* body) override {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackChannelInfo(msg, body, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_CHANNEL_INFO, packed, bytes);
    }
    void OnChannelTalk(IInetMsg* msg, const RapidXml::IXElem* body) override {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackTalk(msg, body, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_CHANNEL_TALK, packed, bytes);
    }
    void OnGroupInfo(IInetMsg*, const RapidXml::IXElem* body) override { GamePortalEventPostGroup(body); }
    void OnPresenceBroadcast(IInetMsg* msg, const RapidXml::IXElem* body) override {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        // Broadcasts and whispers share one packer; the flag is false here and true for a whisper.
        const uint8_t* packed = GamePortalEventPackMessage(msg, body, false, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_BROADCAST, packed, bytes);
    }
    void OnContactInfo(IInetMsg*, const RapidXml::IXElem* body) override {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackContactInfo(body, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_CONTACT_INFO, packed, bytes);
    }
    void OnUserInfo(IInetMsg*, const RapidXml::IXElem* body) override {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        // Tag 0 marks user information that nobody requested, as opposed to a reply, which carries
        // its caller's tag.
        const uint8_t* packed = GamePortalEventPackUserInfo(body, 0, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_USER_INFO, packed, bytes);
    }
    void OnWhisper(IInetMsg* msg, const RapidXml::IXElem* body) override {
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackMessage(msg, body, true, &buffer, &bytes);
        PostPacked(GC_PORTAL_EVENT_WHISPER, packed, bytes);
    }
};

// Static, so unlike the request notifies it is never deleted; it is only registered and removed.
CPortalEventNotify s_listener;
bool s_listening;

}  // namespace

//============================================================================
// Start and stop
//============================================================================

void GcPortalInit() {
    NetAddress gate;
    AddressClear(&gate);
    const wchar* gateText = ParamGetString(PARAM_STRING_PORTAL);
    // Only text that parses as an address, with the gate port as the default, is passed on. If the
    // parameter is empty or does not parse, the portal client gets null in place of a gate
    // address.
    const bool numeric = gateText && gateText[0] && AddressParse(&gate, gateText, PORTAL_CLI_GATE_PORT);
    // A client that is already running is kept as it is, and the gate address parsed above then
    // has no effect. The listener is added in both cases.
    if (!PortalCliIsStarted())
        PortalCliInit(ConstGetProgramId(), numeric ? &gate : nullptr, nullptr);
    PortalCliAddEventNotify(&s_listener);
    s_listening = true;
}

void GcPortalShutdown() {
    // The listener goes first, so the teardown below does not reach it as notices. The flag makes
    // this step a no-op when GcPortalInit was not called or shutdown has already run.
    if (s_listening)
        PortalCliRemoveEventNotify(&s_listener);
    s_listening = false;
    PortalCliStopResolver();
    PortalCliResetManager(true);
    PortalCliDestroy();
    // Cleared after the client is gone; done earlier, a late login callback could store an id
    // again.
    SetUserId(nullptr);
    SetAlias(nullptr);
}

void GcPortalSetTestHooks(const GcPortalTestHooks* hooks) {
    s_hooks = hooks;
}

void GcPortalSetUserIdForTest(const uint8_t userId[16]) {
    SetUserId(userId);
}

void GcPortalSetPrefs(const GcPortalPrefs* prefs) {
    s_prefs = prefs;
}

//============================================================================
// Login
//============================================================================

void GcApiPortalLogin(const wchar* loginName, const wchar* password, uint32_t status) {
    GcTransCancel(0xDFFFFFFFu);
    GcTransPump();
    // The remembered credential: equivalent to the password, so it is kept
    // only by the preference store's protection, never logged, and wiped.
    char credential[CREDENTIAL_CHARS] = {};
    // A credential is made only from a typed password and only if the store exists and wants
    // logins remembered. This happens before the login is sent, so its outcome is not yet known.
    if (password && password[0] && s_prefs && s_prefs->rememberLogin && s_prefs->rememberLogin() &&
        s_prefs->storeCredential && PortalCliMakeCredential(loginName, password, credential, CREDENTIAL_CHARS))
        s_prefs->storeCredential(credential);
    MemWipe(credential, sizeof(credential));
    {
        CCritSectLock hold(Lock());
        StrCopy(s_loginName, loginName ? loginName : u"", LOGIN_NAME_CHARS);
    }
    CPortalLoginTransNotify* notify = new CPortalLoginTransNotify(CPortalLoginTransNotify::LOGGING_IN, 0);
    // Only an empty, non-null password selects the remembered credential. A null password takes
    // this branch just like a typed one.
    if (!password || password[0]) {
        PortalCliLogin(loginName, password, status, notify->ForLogin());
        return;
    }
    char stored[CREDENTIAL_CHARS] = {};
    const bool found = s_prefs && s_prefs->loadCredential && s_prefs->loadCredential(stored, CREDENTIAL_CHARS);
    wchar wide[CREDENTIAL_CHARS] = {};
    if (found)
        StrCopyFromAscii(wide, stored, CREDENTIAL_CHARS);
    MemWipe(stored, sizeof(stored));
    // Without a stored credential the login still goes out, with null in its place, so the outcome
    // arrives through the same notify as for any other login.
    PortalCliLoginWithCredential(loginName, found ? wide : nullptr, status, notify->ForLogin());
    MemWipe(wide, sizeof(wide));
}

// Joins the same chain as the password login from the account list onwards, but leaves the stored
// credential and the login name untouched.
void GcApiPortalLoginWithToken(const wchar* userId, const wchar* tokenId, const wchar* secret, uint32_t status) {
    GcTransCancel(0xDFFFFFFFu);
    GcTransPump();
    CPortalLoginTransNotify* notify = new CPortalLoginTransNotify(CPortalLoginTransNotify::LOGGING_IN, 0);
    PortalCliLoginWithToken(userId, tokenId, secret, status, notify->ForLogin());
}

void GcPortalRequestGameToken(uint32_t datacenterBits) {
    if (s_hooks && s_hooks->requestGameToken) {
        s_hooks->requestGameToken(datacenterBits);
        return;
    }
    // Starts in REQUESTING because the login and the listing are skipped. A failure is still
    // posted as an account login result, by the shared OnError.
    CPortalLoginTransNotify* notify = new CPortalLoginTransNotify(CPortalLoginTransNotify::REQUESTING, datacenterBits);
    notify->RequestToken();
}

void GcPortalLogout() {
    // Logged out from now on; the portal's own notice comes later.
    SetUserId(nullptr);
    if (s_hooks && s_hooks->logout) {
        s_hooks->logout();
        return;
    }
    // The notify is created only when the client runs, because only the client's OnRequestEnded
    // would free it.
    if (PortalCliIsStarted())
        PortalCliLogout(new CLogoutNotify);
}

void GcApiPortalChangePassword(const wchar* oldPassword, const wchar* newPassword) {
    PortalCliChangePassword(oldPassword, newPassword, new CChangePasswordNotify);
}

// Gives all zeros before a login and after a logout.
void GcApiGetPortalUserId(uint8_t out[16]) {
    CCritSectLock hold(Lock());
    memcpy(out, s_portalUserId, 16);
}

//============================================================================
// Operations of the portal context
//============================================================================

uint32_t GcPortalChannelInvite(uint32_t tag, const PortalCliChannel& channel, const PortalCliUser& invitee,
                               uint32_t type, const wchar* password, const wchar* text) {
    // The last number given to the notify is its success line, here and in the wrappers below. The
    // return value is the portal client's own; the outcome itself comes later as an event.
    return PortalCliChannelInvite(channel, invitee, type, password, text, new COpNotify(tag, 520));
}

uint32_t GcPortalChannelJoin(uint32_t tag, const PortalCliChannel& channel, uint32_t role, uint32_t type,
                             const wchar* password, const wchar* text, const RapidXml::IXElem* appData,
                             bool existing) {
    return PortalCliChannelJoin(channel, role, type, password, text, appData, existing, new COpNotify(tag, 579));
}

uint32_t GcPortalChannelSetRole(uint32_t tag, const PortalCliChannel& channel, const Guid& userId, uint32_t role,
                                const wchar* text) {
    return PortalCliChannelSetRole(channel, userId, role, text, new COpNotify(tag, 697));
}

uint32_t GcPortalChannelTalk(const PortalCliChannel& channel, const wchar* channelName, const wchar* text) {
    // The channel name is used only to label a failure event; the message itself is addressed by
    // the channel.
    return PortalCliChannelTalk(channel, text, new CTalkNotify(channelName));
}

uint32_t GcPortalGroupGetInfo(const Guid& group, uint32_t parts) {
    return PortalCliGroupGetInfo(group, parts, new CGroupInfoNotify);
}

uint32_t GcPortalGroupInvite(uint32_t tag, const Guid& group, const PortalCliUser& user, const wchar* password,
                             const wchar* text) {
    return PortalCliGroupInvite(group, user, 0, password, text, new COpNotify(tag, 0));
}

uint32_t GcPortalGroupSetRoleData(uint32_t tag, const Guid& group, const wchar* name, const wchar* newName,
                                  uint32_t rank, uint32_t flags, const RapidXml::IXElem* appData) {
    return PortalCliGroupSetRoleData(group, name, newName, rank, flags, appData, new COpNotify(tag, 0));
}

uint32_t GcPortalGroupSetRole(const Guid& group, const Guid& userId, const wchar* role) {
    // Neither success nor failure is posted, so the caller cannot learn the outcome from an event.
    return PortalCliGroupSetRole(group, userId, role, new CQuietNotify);
}

uint32_t GcPortalGroupSetWatch(const Guid& group, uint32_t parts, const PortalCliEventList* lists, uint32_t count) {
    // Uses the same notify as the group query, so a reply body is posted as group information here
    // too.
    return PortalCliGroupSetWatch(group, 0, parts, lists, count, new CGroupInfoNotify);
}

uint32_t GcPortalPresSetContactData(uint32_t tag, const PortalCliUser& contact, uint32_t dataCenter,
                                    const wchar* alias) {
    return PortalCliPresSetContactData(contact, dataCenter, alias, new COpNotify(tag, 904));
}

uint32_t GcPortalPresSetContactRelation(uint32_t tag, const PortalCliUser& contact, uint32_t dataCenter,
                                        uint32_t relation, const wchar* text) {
    return PortalCliPresSetContactRelation(contact, dataCenter, relation, text, new COpNotify(tag, 973));
}

uint32_t GcPortalPresGetUserInfo(uint32_t tag, const PortalCliUser& user, uint32_t parts) {
    return PortalCliPresGetUserInfo(user, parts, new CUserInfoNotify(tag));
}

uint32_t GcPortalPresSetStatus(uint32_t tag, uint32_t status, const wchar* text) {
    return PortalCliPresSetStatus(status, text, new COpNotify(tag, 1115));
}

uint32_t GcPortalPresWhisper(const PortalCliUser& target, const wchar* text) {
    // The portal client receives the caller's full text, while the notify keeps a copy bounded by
    // WHISPER_TEXT_CHARS for the result event.
    return PortalCliPresWhisper(target, text, new CWhisperNotify(target, text));
}
