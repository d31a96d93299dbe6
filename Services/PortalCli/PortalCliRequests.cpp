// The portal requests of the game: game accounts and tokens, presence,
// channels and groups.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/PortalCli/PortalCliInternal.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Xml/RapidXml.h"

#include <cstring>

using namespace PortalCli;

namespace {

// Request type numbers passed to StartAuthRequest and PhGroupRequestName, which turn the type into
// the request that is sent.
constexpr uint32_t AUTH_LIST_MY_GAME_ACCOUNTS = 15;
constexpr uint32_t AUTH_REQUEST_GAME_TOKEN = 25;
// Limit handed to Utf8Dup with the game code. The limits count UTF-8 bytes, so a text with
// non-ASCII characters reaches them with fewer characters than an ASCII one.
constexpr uint32_t GAME_CODE_BYTES = 7;
constexpr uint32_t ALIAS_BYTES = 63;
constexpr uint32_t GROUP_ROLE_REQUEST = 4;
constexpr uint32_t GROUP_INVITE_REQUEST = 2;

// Owned UTF-8 copies of a request's texts.
class CTexts {
public:
    CTexts() = default;
    ~CTexts() {
        // Passwords and ordinary texts share one array, so everything is released through
        // FreeSecret and no caller has to sort them by kind.
        for (uint32_t i = 0; i < m_count; ++i)
            FreeSecret(m_texts[i]);
    }
    // A copy would hold the same pointers and release them a second time, so copying is ruled out.
    CTexts(const CTexts&) = delete;
    CTexts& operator=(const CTexts&) = delete;

    // The returned pointer belongs to this object and is valid until its destructor runs. A null
    // text gives null and takes no slot, which lets a caller tell a missing text from an empty
    // one: u"" is copied and does take a slot.
    const char* Add(const wchar* text, uint32_t maxBytes) {
        if (!text)
            return nullptr;
        // Checked before the slot is written. The fullest use in this file is the channel invite
        // with five texts: the channel user's name, the channel name, the invitee's name, the
        // password and the message.
        ASSERTMSG(m_count < MAX, "m_count < MAX");
        char* copy = Utf8Dup(text, maxBytes);
        m_texts[m_count++] = copy;
        return copy;
    }
    // The id is taken over as it is. A null name stays null in the reference, so a user can be
    // given by id alone.
    PhUserRef User(const PortalCliUser& user) { return PhUserRef{Add(user.name, PH_USER_NAME_BYTES), user.id}; }
    // Takes up to two slots, one for the owner's name and one for the channel's own.
    PhChannelRef Channel(const PortalCliChannel& channel) {
        return PhChannelRef{User(channel.user), Add(channel.name, PH_CHANNEL_NAME_BYTES)};
    }

private:
    static constexpr uint32_t MAX = 8;
    char* m_texts[MAX] = {};
    uint32_t m_count = 0;
};

// The signed-in user, as the sender or owner of a request.
PhUserRef Self() {
    // The id is read when the request is built, so it names whoever is signed in at that moment;
    // the name is left null.
    return PhUserRef{nullptr, PortalCliGetUserId()};
}

// Turns the account list of the reply into one buffer of terminated aliases, closed by an
// additional zero. The aliases "First" and "Second" take 6 + 7 + 1 = 14 characters.
class CListGameAccountsTrans final : public CPortalTrans {
public:
    explicit CListGameAccountsTrans(IPortalCliListGameAccountsNotify* notify) : CPortalTrans(notify) {}
    void OnReply(IInetMsg* msg) override {
        const RapidXml::IXElem* body = msg->GetXml();
        if (!body) {
            // The return after OnFail matters: without it the listener would be told of a failure
            // and then of a list as well.
            OnFail(Error(CLIENT_ERR_INVALID_PACKET, PORTAL_CLI_MODULE, __LINE__));
            return;
        }
        TFArray<wchar> aliases;
        for (const RapidXml::IXElem* child = body->GetFirstChild(); child; child = child->GetNextSibling()) {
            // An entry without an Alias element makes the whole reply invalid, even when earlier
            // entries were fine. An Alias element that is present but empty is merely skipped
            // below.
            const RapidXml::IXElem* alias = child->GetFirstChild("Alias");
            if (!alias) {
                OnFail(Error(CLIENT_ERR_INVALID_PACKET, PORTAL_CLI_MODULE, __LINE__));
                return;
            }
            const char* text = alias->GetValue();
            // An empty alias would add a lone terminator, which a reader of the list takes for its
            // end, hiding the aliases behind it.
            if (!text || !text[0])
                continue;
            wchar wide[PORTAL_CLI_ALIAS_CHARS + 1];
            StrUtf8ToUtf16(wide, text, PORTAL_CLI_ALIAS_CHARS + 1);
            // Puts a terminator in the last place whatever the conversion left there, so the
            // StrLen below stays inside the buffer. A longer alias is cut to
            // PORTAL_CLI_ALIAS_CHARS characters.
            wide[PORTAL_CLI_ALIAS_CHARS] = 0;
            // The + 1 takes the alias's terminator along, which separates it from the next one.
            aliases.AddArray(wide, StrLen(wide) + 1);
        }
        // Closes the list. With no aliases at all the buffer is this single zero, so the listener
        // still gets a valid, empty list.
        aliases.Add(0);
        // The constructor accepts nothing but this listener type, which is what makes the downcast
        // from the stored base pointer valid.
        if (m_notify)
            static_cast<IPortalCliListGameAccountsNotify*>(m_notify)->OnGameAccounts(aliases.Ptr());
    }
};

class CRequestGameTokenTrans final : public CPortalTrans {
public:
    explicit CRequestGameTokenTrans(IPortalCliRequestGameTokenNotify* notify) : CPortalTrans(notify) {}
    void OnReply(IInetMsg* msg) override {
        const RapidXml::IXElem* body = msg->GetXml();
        const char* text = body ? body->GetChildValue("Token") : nullptr;
        Guid token;
        // A missing body, a missing Token element and a text that is no GUID all end here with the
        // same error.
        if (!text || !StrParseGuid(text, &token)) {
            OnFail(Error(CLIENT_ERR_INVALID_PACKET, PORTAL_CLI_MODULE, __LINE__));
            return;
        }
        // The listener gets a reference to a local that is wiped right after the call, so it has
        // to copy the token if it needs it later.
        if (m_notify)
            static_cast<IPortalCliRequestGameTokenNotify*>(m_notify)->OnGameToken(token);
        MemWipe(&token, sizeof(token));
    }
};

// Requests whose reply carries nothing to read: a success is a result
// without body.
class CNoBodyTrans final : public CPortalTrans {
public:
    explicit CNoBodyTrans(IPortalCliResultNotify* notify) : CPortalTrans(notify) {}
    // Both ways of succeeding lead to the same report, so a body that comes unasked is ignored.
    void OnReply(IInetMsg*) override { ReportNoBody(); }
    void OnSuccessWithoutReply() override { ReportNoBody(); }
};

// A group invite's success is told as an all-zero record.
class CGroupInviteTrans final : public CPortalTrans {
public:
    explicit CGroupInviteTrans(IPortalCliResultNotify* notify) : CPortalTrans(notify) {}
    void OnReply(IInetMsg*) override { OnSuccessWithoutReply(); }
    // Success arrives through OnError with four zeros, so a listener for this request has to read
    // error 0 as success. A reply with a body is sent down this same path.
    void OnSuccessWithoutReply() override {
        if (m_notify)
            m_notify->OnError(ClientErr(0, 0, 0, 0));
    }
};

// For requests whose listener reads the reply's body. Choosing between this and SendNoBody decides
// what a success without a body means to the listener.
uint32_t SendBody(CInetMsgOut* msg, IPortalCliResultNotify* notify) {
    // The transaction is on the heap because the reply can come after the calling function has
    // returned.
    return Send(msg, new CPortalTrans(notify));
}

uint32_t SendNoBody(CInetMsgOut* msg, IPortalCliResultNotify* notify) {
    return Send(msg, new CNoBodyTrans(notify));
}

}  // namespace

uint32_t PortalCliListMyGameAccounts(const wchar* gameCode, IPortalCliListGameAccountsNotify* notify) {
    // Declared ahead of the message, so it is destroyed after it: the copies outlive the message
    // that was written from them. The request functions below keep the same order.
    CTexts texts;
    const char* code = texts.Add(gameCode, GAME_CODE_BYTES);
    CInetMsgOut msg;
    StartAuthRequest(&msg, AUTH_LIST_MY_GAME_ACCOUNTS);
    msg.ElemBegin("Request");
    // A null and an empty game code are treated alike: the element is left out.
    if (code && code[0])
        msg.Elem("GameCode", code);
    msg.ElemEnd();
    return Send(&msg, new CListGameAccountsTrans(notify));
}

uint32_t PortalCliRequestGameToken(const wchar* gameCode, const wchar* alias,
                                   IPortalCliRequestGameTokenNotify* notify) {
    CTexts texts;
    const char* code = texts.Add(gameCode, GAME_CODE_BYTES);
    const char* account = texts.Add(alias, ALIAS_BYTES);
    CInetMsgOut msg;
    StartAuthRequest(&msg, AUTH_REQUEST_GAME_TOKEN);
    msg.ElemBegin("Request");
    if (code && code[0])
        msg.Elem("GameCode", code);
    // Unlike the game code, the alias element is written in every case, empty when the caller gave
    // none.
    msg.Elem("AccountAlias", account ? account : "");
    msg.ElemEnd();
    return Send(&msg, new CRequestGameTokenTrans(notify));
}

uint32_t PortalCliPresGetUserInfo(const PortalCliUser& target, uint32_t parts, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    PhWriteGetUserInfo(&msg, 0, texts.User(target), parts);
    return SendBody(&msg, notify);
}

uint32_t PortalCliPresSetStatus(uint32_t status, const wchar* text, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    PhWriteSetStatus(&msg, 0, Self(), status, texts.Add(text, PH_TEXT_BYTES));
    return SendNoBody(&msg, notify);
}

uint32_t PortalCliPresWhisper(const PortalCliUser& target, const wchar* text, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    // The order in which the arguments are evaluated is not fixed, which does no harm here: every
    // Add returns its own pointer, and the slot order matters to nothing but the release.
    PhWriteWhisper(&msg, 0, texts.User(target), texts.Add(text, PH_TEXT_BYTES));
    return SendBody(&msg, notify);
}

uint32_t PortalCliPresSetContactData(const PortalCliUser& contact, uint32_t dataCenter, const wchar* alias,
                                     IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    // A null alias is sent as an empty text, while null texts in the neighbouring requests are
    // handed on as null.
    const char* aliasText = texts.Add(alias ? alias : u"", PH_USER_NAME_BYTES);
    PhWriteSetContactData(&msg, 0, Self(), texts.User(contact), dataCenter, aliasText);
    return SendNoBody(&msg, notify);
}

uint32_t PortalCliPresSetContactRelation(const PortalCliUser& contact, uint32_t dataCenter, uint32_t relation,
                                         const wchar* text, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    PhWriteSetContactRelation(&msg, 0, Self(), texts.User(contact), dataCenter, relation,
                              texts.Add(text, PH_TEXT_BYTES));
    return SendBody(&msg, notify);
}

uint32_t PortalCliChannelInvite(const PortalCliChannel& channel, const PortalCliUser& invitee, uint32_t type,
                                const wchar* password, const wchar* text, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    PhWriteChannelInvite(&msg, 0, texts.Channel(channel), Self(), texts.User(invitee), type,
                         texts.Add(password, PH_PASSWORD_BYTES), texts.Add(text, PH_TEXT_BYTES));
    return SendBody(&msg, notify);
}

uint32_t PortalCliChannelJoin(const PortalCliChannel& channel, uint32_t role, uint32_t type, const wchar* password,
                              const wchar* text, const RapidXml::IXElem* appData, bool existing,
                              IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    PhWriteChannelJoin(&msg, 0, texts.Channel(channel), Self(), role, type, texts.Add(password, PH_PASSWORD_BYTES),
                       texts.Add(text, PH_TEXT_BYTES), appData, existing);
    return SendBody(&msg, notify);
}

uint32_t PortalCliChannelSetRole(const PortalCliChannel& channel, const Guid& userId, uint32_t role,
                                 const wchar* text, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    // The member is named by id alone, so there is no user name to convert.
    PhWriteChannelSetRole(&msg, 0, texts.Channel(channel), userId, role, texts.Add(text, PH_TEXT_BYTES));
    return SendBody(&msg, notify);
}

uint32_t PortalCliChannelTalk(const PortalCliChannel& channel, const wchar* text, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    PhWriteChannelTalk(&msg, 0, texts.Channel(channel), Self(), texts.Add(text ? text : u"", PH_TEXT_BYTES));
    return SendNoBody(&msg, notify);
}

uint32_t PortalCliGroupGetInfo(const Guid& group, uint32_t parts, IPortalCliResultNotify* notify) {
    CInetMsgOut msg;
    PhWriteGetGroupInfo(&msg, 0, group, parts);
    return SendBody(&msg, notify);
}

uint32_t PortalCliGroupSetWatch(const Guid& group, uint32_t groupType, uint32_t parts, const PortalCliEventList* lists,
                                uint32_t listCount, IPortalCliResultNotify* notify) {
    TFArray<PhEventListPair> pairs;
    // Copies the pairs into the type the writer takes. With a listCount of 0 the lists pointer is
    // not read, so it may be null then.
    for (uint32_t i = 0; i < listCount; ++i)
        pairs.Add(PhEventListPair{lists[i].key, lists[i].mask});
    CInetMsgOut msg;
    PhWriteSetWatch(&msg, 0, group, groupType, parts, pairs.Ptr(), pairs.Count());
    return SendNoBody(&msg, notify);
}

uint32_t PortalCliGroupSetRoleData(const Guid& group, const wchar* name, const wchar* newName, uint32_t rank,
                                   uint32_t flags, const RapidXml::IXElem* appData, IPortalCliResultNotify* notify) {
    CTexts texts;
    CInetMsgOut msg;
    // A null name becomes an empty text, but a null newName stays null, so the writer can tell
    // that no new name was given.
    PhWriteSetRoleData(&msg, 0, group, texts.Add(name ? name : u"", PH_ROLE_NAME_BYTES),
                       texts.Add(newName, PH_ROLE_NAME_BYTES), rank, flags, appData);
    return SendNoBody(&msg, notify);
}

uint32_t PortalCliGroupInvite(const Guid& group, const PortalCliUser& user, uint32_t groupType,
                              const wchar* password, const wchar* text, IPortalCliResultNotify* notify) {
    // Checked before anything is built, so a missing group stops here and no request goes out.
    ASSERTMSG(!PhGuidIsZero(group), "!m_groupId.IsZero()");
    CTexts texts;
    CInetMsgOut msg;
    StartRequest(&msg, PhGroupRequestName(GROUP_INVITE_REQUEST), PORTAL_SERVICE_GROUP);
    char target[PH_GROUP_REF_CHARS];
    PhFormatGroupRef(target, group);
    msg.AddHeaderLetter('t', target);
    msg.ElemBegin("Request");
    // The invited user may be given by id, by name or by both; whichever is missing leaves its
    // element out.
    if (!PhGuidIsZero(user.id))
        msg.ElemGuid("UserId", user.id);
    const char* name = texts.Add(user.name, PH_GROUP_USER_NAME_BYTES);
    if (name && name[0])
        msg.Elem("UserName", name);
    msg.Elem("Type", PhGroupTypeName(groupType));
    const char* password8 = texts.Add(password, PH_PASSWORD_BYTES);
    // An empty password or message is dropped like a null one, so the portal does not see an empty
    // element.
    if (password8 && password8[0])
        msg.Elem("Password", password8);
    const char* text8 = texts.Add(text, PH_TEXT_BYTES);
    if (text8 && text8[0])
        msg.Elem("Text", text8);
    msg.ElemEnd();
    return Send(&msg, new CGroupInviteTrans(notify));
}

uint32_t PortalCliGroupSetRole(const Guid& group, const Guid& userId, const wchar* role,
                               IPortalCliResultNotify* notify) {
    ASSERTMSG(!PhGuidIsZero(group), "!m_groupId.IsZero()");
    // A role change names its user by id alone, so here the id is required, where the invite can
    // fall back on a name.
    ASSERTMSG(!PhGuidIsZero(userId), "!m_portalUserId.IsZero()");
    CTexts texts;
    CInetMsgOut msg;
    StartRequest(&msg, PhGroupRequestName(GROUP_ROLE_REQUEST), PORTAL_SERVICE_GROUP);
    char target[PH_GROUP_REF_CHARS];
    PhFormatGroupRef(target, group);
    msg.AddHeaderLetter('t', target);
    msg.ElemBegin("Request");
    msg.ElemGuid("UserId", userId);
    // The element is written even without a role: null becomes an empty text.
    msg.Elem("UserRole", texts.Add(role ? role : u"", PH_ROLE_NAME_BYTES));
    msg.ElemEnd();
    return SendNoBody(&msg, notify);
}
