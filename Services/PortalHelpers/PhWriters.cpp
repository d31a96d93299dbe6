// The bodies of the presence, channel and group requests.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Xml/RapidXml.h"

#include <iterator>

namespace {

// The longest uint32_t, 4294967295, has ten digits, so sixteen bytes hold any value with its
// terminator.
constexpr uint32_t NUMBER_CHARS = 16;
constexpr uint32_t SCOPE_CHARS = 64;

// One slot per group type, null until a module registers. The pointers are only borrowed: nothing
// here deletes them, so a converter must live as long as watches can be written.
IPhGroupHistoryListConverter* s_groupHistoryListConverters[NET_PORTAL_GROUP_TYPES];

// Every writer calls this first. A sequence of 0 means that the request carries no number, and the
// "m" header is then left out; 5 gives "m:5".
void Start(CInetMsgOut* msg, const char* request, uint32_t service, uint32_t seq) {
    msg->StartRequest(request, PortalServiceName(service));
    if (seq)
        msg->AddHeaderInt('m', static_cast<int32_t>(seq));
}

void Target(CInetMsgOut* msg, const PhUserRef& user) {
    char text[PH_USER_REF_CHARS];
    PhFormatUserRef(text, user);
    msg->AddHeaderLetter('t', text);
}

void From(CInetMsgOut* msg, const PhUserRef& user) {
    char text[PH_USER_REF_CHARS];
    PhFormatUserRef(text, user);
    msg->AddHeaderLetter('f', text);
}

// An invalid reference is allowed and simply gives no "t" header. A join that makes a new channel
// depends on this.
void ChannelTarget(CInetMsgOut* msg, const PhChannelRef& channel) {
    if (!channel.IsValid())
        return;
    char text[PH_USER_REF_CHARS];
    PhFormatChannelRef(text, channel);
    msg->AddHeaderLetter('t', text);
}

// Unlike a channel, a group has no "absent" form, so a zero id is refused.
void GroupTarget(CInetMsgOut* msg, const Guid& group) {
    ASSERTMSG(!PhGuidIsZero(group), "!m_groupId.IsZero()");
    char text[PH_GROUP_REF_CHARS];
    PhFormatGroupRef(text, group);
    msg->AddHeaderLetter('t', text);
}

// An empty string is still written, as an empty element such as <Text/>; only null is refused.
void Required(CInetMsgOut* msg, const char* name, const char* value) {
    ASSERTMSG(value != nullptr, "value != NULL");
    msg->Elem(name, value ? value : "");
}

// Null and "" give the same result, no element at all. Use Required, or test for null, where an
// empty value must reach the receiver.
void Optional(CInetMsgOut* msg, const char* name, const char* value) {
    if (value && value[0])
        msg->Elem(name, value);
}

// 0 counts as "not given" and is left out, so this cannot be used to send an explicit zero.
void Number(CInetMsgOut* msg, const char* name, uint32_t value) {
    if (!value)
        return;
    char text[NUMBER_CHARS];
    StrPrintf(text, NUMBER_CHARS, "%u", value);
    msg->Elem(name, text);
}

void GuidElem(CInetMsgOut* msg, const char* name, const Guid& value) {
    if (!PhGuidIsZero(value))
        msg->ElemGuid(name, value);
}

// The result has exactly one "AppData" element around the data. A tree already rooted at "AppData"
// is copied as it is; any other root, such as <Extra>, is wrapped first, and null writes nothing.
void AppData(CInetMsgOut* msg, const RapidXml::IXElem* appData) {
    if (!appData)
        return;
    if (!StrCmp(appData->GetName(), "AppData")) {
        msg->ElemCopy(appData);
        return;
    }
    msg->ElemBegin("AppData");
    msg->ElemCopy(appData);
    msg->ElemEnd();
}

// Opens the element that End closes. The writers add all their headers before this call and all
// their body elements after it.
void Body(CInetMsgOut* msg) {
    msg->ElemBegin("Request");
}

void End(CInetMsgOut* msg) {
    msg->ElemEnd();
}

}  // namespace

void PhRegisterGroupHistoryListConverter(uint32_t groupType, IPhGroupHistoryListConverter* converter) {
    ASSERTMSG(converter, "converter");
    ASSERTMSG(groupType < std::size(s_groupHistoryListConverters), "groupType < arrsize(s_groupHistoryListConverters)");
    // Repeats the asserted range, so that the table is not indexed past its end even if execution
    // goes on after the assertion.
    if (groupType >= std::size(s_groupHistoryListConverters))
        return;
    ASSERTMSG(!s_groupHistoryListConverters[groupType], "!s_groupHistoryListConverters[groupType]");
    s_groupHistoryListConverters[groupType] = converter;
}

// The range is tested before the table is read, so an unknown group type gives null just like an
// empty slot.
IPhGroupHistoryListConverter* PhGetGroupHistoryListConverter(uint32_t groupType) {
    return groupType < NET_PORTAL_GROUP_TYPES ? s_groupHistoryListConverters[groupType] : nullptr;
}

//============================================================================
// Presence
//============================================================================

void PhWriteGetUserInfo(CInetMsgOut* msg, uint32_t seq, const PhUserRef& target, uint32_t parts) {
    Start(msg, PhPresenceRequestName(0), PORTAL_SERVICE_PRESENCE, seq);
    Target(msg, target);
    Body(msg);
    msg->ElemBegin("Parts");
    PhWriteUserParts(msg, parts);
    msg->ElemEnd();
    End(msg);
}

void PhWriteSetStatus(CInetMsgOut* msg, uint32_t seq, const PhUserRef& self, uint32_t status, const char* text) {
    Start(msg, PhPresenceRequestName(3), PORTAL_SERVICE_PRESENCE, seq);
    Target(msg, self);
    Body(msg);
    // The status goes out by name, "away" for NET_PORTAL_PRES_STATUS_AWAY; PhStatusName asserts
    // that the value is in range.
    Required(msg, "Status", PhStatusName(status));
    Optional(msg, "Text", text);
    End(msg);
}

void PhWriteWhisper(CInetMsgOut* msg, uint32_t seq, const PhUserRef& target, const char* text) {
    Start(msg, PhPresenceRequestName(5), PORTAL_SERVICE_PRESENCE, seq);
    Target(msg, target);
    Body(msg);
    Optional(msg, "Text", text);
    End(msg);
}

// The contact's part shared by both contact requests. Id and name are written separately, so a
// contact known by only one of them sends just that one, and data center 0 is left out.
static void ContactHead(CInetMsgOut* msg, const PhUserRef& contact, uint32_t dataCenter) {
    ASSERTMSG(contact.IsValid(), "contactUserRef.IsValid()");
    GuidElem(msg, "UserId", contact.id);
    Optional(msg, "UserName", contact.name);
    Number(msg, "DataCenter", dataCenter);
}

void PhWriteSetContactData(CInetMsgOut* msg, uint32_t seq, const PhUserRef& owner, const PhUserRef& contact,
                           uint32_t dataCenter, const char* alias) {
    Start(msg, PhPresenceRequestName(1), PORTAL_SERVICE_PRESENCE, seq);
    Target(msg, owner);
    Body(msg);
    ContactHead(msg, contact, dataCenter);
    // An empty alias goes out as <Alias/>, which the receiver can tell from a missing one.
    Required(msg, "Alias", alias);
    End(msg);
}

void PhWriteSetContactRelation(CInetMsgOut* msg, uint32_t seq, const PhUserRef& owner, const PhUserRef& contact,
                               uint32_t dataCenter, uint32_t relation, const char* text) {
    Start(msg, PhPresenceRequestName(2), PORTAL_SERVICE_PRESENCE, seq);
    Target(msg, owner);
    Body(msg);
    ContactHead(msg, contact, dataCenter);
    // Relation 0 adds no element, so the body then holds only the contact and the optional text.
    PhWriteRelation(msg, relation);
    Optional(msg, "Text", text);
    End(msg);
}

//============================================================================
// Channel
//============================================================================

void PhWriteChannelInvite(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const PhUserRef& sender,
                          const PhUserRef& invitee, uint32_t type, const char* password, const char* text) {
    // Checked before the lookup below, because PhChannelTypeName returns null for a value without
    // a name and Required needs a string.
    ASSERTMSG(type < NET_PORTAL_CHANNEL_TYPES, "type < NET_PORTAL_CHANNEL_TYPES");
    Start(msg, PhChannelRequestName(1), PORTAL_SERVICE_CHANNEL, seq);
    ChannelTarget(msg, channel);
    // Two users take part: the sender goes into the "f" header, the invitee into the body.
    From(msg, sender);
    Body(msg);
    GuidElem(msg, "UserId", invitee.id);
    Optional(msg, "UserName", invitee.name);
    Required(msg, "Type", PhChannelTypeName(type));
    Optional(msg, "Password", password);
    Optional(msg, "Text", text);
    End(msg);
}

void PhWriteChannelJoin(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const PhUserRef& user,
                        uint32_t role, uint32_t type, const char* password, const char* text,
                        const RapidXml::IXElem* appData, bool existing) {
    // Only a join to an existing channel insists on a user reference; in the other request an
    // empty one just leaves out its elements.
    if (existing)
        ASSERTMSG(user.IsValid(), "userRef.IsValid()");
    ASSERTMSG(role < NET_PORTAL_CHANNEL_ROLES, "role < NET_PORTAL_CHANNEL_ROLES");
    ASSERTMSG(type < NET_PORTAL_CHANNEL_TYPES, "type < NET_PORTAL_CHANNEL_TYPES");
    // The two joins share one body layout and differ in the request name: 3 is "JoinExisting", 2
    // is "Join".
    Start(msg, PhChannelRequestName(existing ? 3 : 2), PORTAL_SERVICE_CHANNEL, seq);
    ChannelTarget(msg, channel);
    Body(msg);
    GuidElem(msg, "UserId", user.id);
    Optional(msg, "UserName", user.name);
    Required(msg, "UserRole", PhChannelRoleName(role));
    Required(msg, "Type", PhChannelTypeName(type));
    Optional(msg, "Password", password);
    Optional(msg, "Text", text);
    AppData(msg, appData);
    End(msg);
}

void PhWriteChannelSetRole(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const Guid& userId,
                           uint32_t role, const char* text) {
    ASSERTMSG(!PhGuidIsZero(userId), "!portalUserId.IsZero()");
    ASSERTMSG(role < NET_PORTAL_CHANNEL_ROLES, "role < NET_PORTAL_CHANNEL_ROLES");
    Start(msg, PhChannelRequestName(5), PORTAL_SERVICE_CHANNEL, seq);
    ChannelTarget(msg, channel);
    Body(msg);
    // The assertion above has already ruled out a zero id, so it is written without GuidElem's
    // test.
    msg->ElemGuid("UserId", userId);
    Required(msg, "UserRole", PhChannelRoleName(role));
    Optional(msg, "Text", text);
    End(msg);
}

void PhWriteChannelTalk(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const PhUserRef& sender,
                        const char* text) {
    // A name alone is not enough here, because the body identifies the sender by id only.
    ASSERTMSG(!PhGuidIsZero(sender.id), "!value.IsZero()");
    Start(msg, PhChannelRequestName(6), PORTAL_SERVICE_CHANNEL, seq);
    ChannelTarget(msg, channel);
    From(msg, sender);
    Body(msg);
    msg->ElemGuid("UserId", sender.id);
    // An empty line is still sent as <Text/>, whereas PhWriteWhisper drops an empty text.
    Required(msg, "Text", text);
    End(msg);
}

//============================================================================
// Group
//============================================================================

void PhWriteGetGroupInfo(CInetMsgOut* msg, uint32_t seq, const Guid& group, uint32_t parts) {
    Start(msg, PhGroupRequestName(1), PORTAL_SERVICE_GROUP, seq);
    GroupTarget(msg, group);
    Body(msg);
    // The part elements stand directly under "Request" here; PhWriteSetWatch puts them inside
    // "Parts".
    PhWriteGroupParts(msg, parts);
    End(msg);
}

void PhWriteSetRoleData(CInetMsgOut* msg, uint32_t seq, const Guid& group, const char* name, const char* newName,
                        uint32_t rank, uint32_t flags, const RapidXml::IXElem* appData) {
    Start(msg, PhGroupRequestName(5), PORTAL_SERVICE_GROUP, seq);
    GroupTarget(msg, group);
    Body(msg);
    Required(msg, "Name", name);
    // Null leaves the name alone, while "" writes <NewName/>. Optional would merge the two cases.
    if (newName)
        msg->Elem("NewName", newName);
    Number(msg, "Rank", rank);
    PhWriteRoleFlags(msg, flags);
    AppData(msg, appData);
    End(msg);
}

void PhWriteSetWatch(CInetMsgOut* msg, uint32_t seq, const Guid& group, uint32_t groupType, uint32_t parts,
                     const PhEventListPair* lists, uint32_t listCount) {
    Start(msg, PhGroupRequestName(6), PORTAL_SERVICE_GROUP, seq);
    GroupTarget(msg, group);
    Body(msg);
    msg->ElemBegin("Parts");
    PhWriteGroupParts(msg, parts);
    IPhGroupHistoryListConverter* converter = PhGetGroupHistoryListConverter(groupType);
    // A watch on parts alone needs no converter; it is required as soon as there are lists to
    // name.
    if (listCount)
        ASSERTMSG(converter, "historyListConverter");
    // With a null converter the loop does not run and the request holds the group parts only.
    for (uint32_t i = 0; converter && i < listCount; ++i) {
        // The bit's index is the list index given to the converter, so mask 0x5 asks for lists 0
        // and 2. The unsigned 1u keeps the shift by 31 well defined.
        for (uint32_t bit = 0; bit < 32; ++bit) {
            if (!(lists[i].mask & (1u << bit)))
                continue;
            // Declared inside the loop so that each list starts empty and no type or scope carries
            // over from the one before.
            const char* type = nullptr;
            char scope[SCOPE_CHARS] = {};
            uint32_t limit = 0;
            // A refused list or a missing type is logged and skipped; the remaining lists are
            // still written.
            if (!converter->Convert(bit, lists[i].key, &type, scope, SCOPE_CHARS, &limit) || !type) {
                LogPrintf(LOG_ERROR, "Portal: no history list %u for key %u", bit, lists[i].key);
                continue;
            }
            msg->ElemBegin("Events");
            msg->Attr("type", type);
            if (scope[0])
                msg->Attr("scope", scope);
            msg->ElemEnd();
        }
    }
    // Closes "Parts", which holds both the group parts and the events; End then closes "Request".
    msg->ElemEnd();
    End(msg);
}
