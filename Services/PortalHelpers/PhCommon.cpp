// References, text forms, UTF-8 limits and the name tables of the portal.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Guid/Guid.h"
#include "Services/PortalHelpers/PhTokens.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Xml/RapidXml.h"

#include <cstring>
#include <iterator>

namespace {

const char* const CHANNEL_TYPES[NET_PORTAL_CHANNEL_TYPES] = {
    "vlm:All", "vlm:Guild", "vlm:Party.Ui?", "vlm:Pvp.Ui?", "vlm:Squad?", "vlm:Team?", "vlm:Tvt?",
};
const char* const CHANNEL_ROLES[NET_PORTAL_CHANNEL_ROLES] = {"none", "requested", "invited", "member", "admin"};
const char* const RELATIONS[] = {"Keep", "Ignore", "Block", "Follow", "Invite", "Follower", "Inviter"};
const char* const ROLE_FLAGS[] = {"Admin", "Applied", "Design", "Invited", "Join", "Listen", "PeerAdmin", "Talk"};
const char* const USER_PARTS[] = {"Status", "Aliases", "AppData", "Friends", "Channels", "Groups"};
const char* const GROUP_PARTS[] = {"AppData", "Members", "Rules"};
const char* const INVALID = "Invalid";

void WriteFlagElements(RapidXml::IXBuilder* builder, uint32_t bits, const char* const* names, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (bits & (1u << i)) {
            builder->ElemBegin(names[i]);
            builder->ElemEnd();
        }
    }
}

uint32_t ReadFlagElements(const RapidXml::IXElem* parent, const char* const* names, uint32_t count) {
    uint32_t bits = 0;
    if (!parent)
        return 0;
    for (const RapidXml::IXElem* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!StrCmpI(child->GetName(), names[i])) {
                bits |= 1u << i;
                break;
            }
        }
    }
    return bits;
}

const char* NameOf(const TokenTableA* table, uint32_t value) {
    const char* name = nullptr;
    return TokenTableFindName(table, value, &name) && name ? name : INVALID;
}

uint32_t ValueOf(const TokenTableA* table, const char* name, uint32_t unknown) {
    uint32_t value = 0;
    return name && TokenTableFind(table, name, &value) ? value : unknown;
}

// The bytes of text that fit in maxBytes; a sequence that the limit cuts
// goes whole.
uint32_t Utf8CutLength(const char* text, uint32_t maxBytes) {
    uint32_t length = 0;
    while (length <= maxBytes && text[length])
        ++length;
    if (length <= maxBytes)
        return length;
    uint32_t end = maxBytes;
    for (uint32_t back = 0; back < 3 && end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80; ++back)
        --end;
    return end;
}

// head (short ASCII) followed by as much of tail as fits in chars - 1 bytes.
void PutCut(char* out, uint32_t chars, const char* head, const char* tail) {
    const uint32_t headBytes = StrLen(head);
    ASSERTMSG(headBytes < chars, "headBytes < chars");
    std::memcpy(out, head, headBytes);
    const uint32_t tailBytes = Utf8CutLength(tail, chars - 1 - headBytes);
    std::memcpy(out + headBytes, tail, tailBytes);
    out[headBytes + tailBytes] = 0;
}

}  // namespace

bool PhGuidIsZero(const Guid& guid) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&guid);
    for (uint32_t i = 0; i < sizeof(Guid); ++i) {
        if (bytes[i])
            return false;
    }
    return true;
}

void PhFormatUserRef(char out[PH_USER_REF_CHARS], const PhUserRef& user) {
    ASSERTMSG(user.IsValid(), "userRef.IsValid()");
    const bool hasName = user.name && user.name[0];
    if (PhGuidIsZero(user.id)) {
        PutCut(out, PH_USER_REF_CHARS, "@", hasName ? user.name : "");
        return;
    }
    char head[GUID_TEXT_CHARS + 3] = "$";
    GuidToString(head + 1, GUID_TEXT_CHARS + 1, user.id);
    if (hasName)
        head[GUID_TEXT_CHARS + 1] = ';';
    PutCut(out, PH_USER_REF_CHARS, head, hasName ? user.name : "");
}

void PhFormatChannelRef(char out[PH_USER_REF_CHARS], const PhChannelRef& channel) {
    if (channel.channelName && channel.channelName[0]) {
        PutCut(out, PH_USER_REF_CHARS, "$", channel.channelName);
        return;
    }
    char user[PH_USER_REF_CHARS];
    PhFormatUserRef(user, channel.user);
    PutCut(out, PH_USER_REF_CHARS, "@user:", user);
}

void PhFormatGroupRef(char out[PH_GROUP_REF_CHARS], const Guid& group) {
    out[0] = '$';
    GuidToString(out + 1, PH_GROUP_REF_CHARS - 1, group);
}

void PhFormatScope(char* out, uint32_t chars, uint32_t number) {
    ASSERTMSG(out, "out");
    if (!out || !chars)
        return;
    if (number)
        StrPrintf(out, chars, "%s.%u", "vlm", number);
    else
        StrPrintf(out, chars, "%s", "vlm");
}

void PhUtf8Cut(char* text, uint32_t maxBytes) {
    if (text)
        text[Utf8CutLength(text, maxBytes)] = 0;
}

uint32_t PhUtf8Limited(char* out, uint32_t outBytes, const wchar* text, uint32_t maxBytes) {
    if (!out || !outBytes)
        return 0;
    if (maxBytes + 1 < outBytes)
        outBytes = maxBytes + 1;
    StrUtf16ToUtf8(out, text ? text : u"", outBytes);
    out[outBytes - 1] = 0;
    PhUtf8Cut(out, outBytes - 1);
    return StrLen(out);
}

const char* PortalServiceName(uint32_t service) {
    return NameOf(PhGetServiceTable(), service);
}

uint32_t PortalServiceFromName(const char* name) {
    return ValueOf(PhGetServiceTable(), name, PORTAL_SERVICE_UNKNOWN);
}

const char* PhStatusName(uint32_t status) {
    ASSERTMSG(status < NET_PORTAL_PRES_STATUSES, "status < NET_PORTAL_PRES_STATUSES");
    const char* name = nullptr;
    return status < NET_PORTAL_PRES_STATUSES && TokenTableFindName(PhGetPresenceStateTable(), status, &name) ? name
                                                                                                           : nullptr;
}

uint32_t PhReadStatus(const RapidXml::IXElem* parent) {
    const char* value = parent ? parent->GetChildValue("Status") : nullptr;
    return ValueOf(PhGetPresenceStateTable(), value, NET_PORTAL_PRES_STATUSES);
}

void PhWriteRelation(RapidXml::IXBuilder* builder, uint32_t relation) {
    relation &= (1u << std::size(RELATIONS)) - 1;
    if (!relation)
        return;
    builder->ElemBegin("Relation");
    WriteFlagElements(builder, relation, RELATIONS, static_cast<uint32_t>(std::size(RELATIONS)));
    builder->ElemEnd();
}

uint32_t PhReadRelation(const RapidXml::IXElem* parent) {
    const RapidXml::IXElem* relation = parent ? parent->GetFirstChild("Relation") : nullptr;
    return ReadFlagElements(relation, RELATIONS, static_cast<uint32_t>(std::size(RELATIONS)));
}

const char* PhChannelTypeName(uint32_t type) {
    return type < NET_PORTAL_CHANNEL_TYPES ? CHANNEL_TYPES[type] : nullptr;
}

uint32_t PhChannelTypeFromName(const char* name) {
    for (uint32_t i = 0; name && i < NET_PORTAL_CHANNEL_TYPES; ++i) {
        if (!StrCmpI(name, CHANNEL_TYPES[i]))
            return i;
    }
    return NET_PORTAL_CHANNEL_TYPES;
}

const char* PhChannelRoleName(uint32_t role) {
    return role < NET_PORTAL_CHANNEL_ROLES ? CHANNEL_ROLES[role] : nullptr;
}

uint32_t PhChannelRoleFromName(const char* name) {
    for (uint32_t i = 0; name && i < NET_PORTAL_CHANNEL_ROLES; ++i) {
        if (!StrCmpI(name, CHANNEL_ROLES[i]))
            return i;
    }
    return 0;
}

void PhWriteRoleFlags(RapidXml::IXBuilder* builder, uint32_t flags) {
    if (flags & PH_ROLE_FLAGS_UNCHANGED)
        return;
    builder->ElemBegin("Flags");
    WriteFlagElements(builder, flags, ROLE_FLAGS, static_cast<uint32_t>(std::size(ROLE_FLAGS)));
    builder->ElemEnd();
}

uint32_t PhReadRoleFlags(const RapidXml::IXElem* flagsElem) {
    return ReadFlagElements(flagsElem, ROLE_FLAGS, static_cast<uint32_t>(std::size(ROLE_FLAGS)));
}

void PhWriteUserParts(RapidXml::IXBuilder* builder, uint32_t parts) {
    WriteFlagElements(builder, parts, USER_PARTS, static_cast<uint32_t>(std::size(USER_PARTS)));
}

void PhWriteGroupParts(RapidXml::IXBuilder* builder, uint32_t parts) {
    WriteFlagElements(builder, parts, GROUP_PARTS, static_cast<uint32_t>(std::size(GROUP_PARTS)));
}

uint32_t PhChannelEventFromName(const char* name) {
    return ValueOf(PhGetChannelMsgTable(), name, 0);
}

uint32_t PhPresenceEventFromName(const char* name) {
    return ValueOf(PhGetGateMsgTable(), name, 0);
}

uint32_t PhGroupRequestFromName(const char* name) {
    return ValueOf(PhGetGroupRequestTable(), name, 0);
}

const char* PhPresenceRequestName(uint32_t request) {
    return NameOf(PhGetPresenceRequestTable(), request);
}

const char* PhChannelRequestName(uint32_t request) {
    return NameOf(PhGetChannelRequestTable(), request);
}

const char* PhGroupRequestName(uint32_t request) {
    return NameOf(PhGetGroupRequestTable(), request);
}

const char* PhGroupTypeName(uint32_t groupType) {
    ASSERTMSG(groupType < NET_PORTAL_GROUP_TYPES, "0 <= type && type < NET_PORTAL_GROUP_TYPES");
    return groupType < NET_PORTAL_GROUP_TYPES ? "vlm:Guild" : INVALID;
}

int ServerTypeName(uint32_t serverType, const wchar** name) {
    static const wchar* const SOCIAL[] = {
        u"PortalGate",   u"PortalAuth",  u"PortalPresence", u"PortalChannel", u"PortalGroup",  u"PortalDirectory",
        u"PortalMail",   u"PortalToken", u"PortalAuth2f",   u"PortalBilling", u"PortalGame",   u"PortalEvent",
        u"PortalStore",  u"PortalProxy", u"PortalRelay",    u"PortalCache",   u"PortalQueue",  u"PortalAudit",
        u"PortalLog",    u"PortalStats", u"PortalCensus",   u"PortalAlert",   u"PortalAdmin",  u"PortalConfig",
        u"PortalSearch", u"PortalLink",  u"PortalWeb",      u"PortalNotice",  u"(Unused)",     u"(Unused)",
        u"(Unused)",     u"(Unused)",     u"PortalRole",
    };
    static_assert(std::size(SOCIAL) == 33, "server types 1001 to 1033");
    const wchar* found = nullptr;
    if (serverType >= 1 && serverType <= 59) {
        if (!TokenTableFindName(PhGetServerTypeTable(), serverType, &found))
            found = nullptr;
    } else if (serverType == 1000) {
        found = u"Client";
    } else if (serverType >= 1001 && serverType <= 1033) {
        found = SOCIAL[serverType - 1001];
    }
    if (name)
        *name = found ? found : u"(UnknownSrv)";
    return found ? 1 : 0;
}
