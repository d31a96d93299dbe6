#pragma once
// How the social service's values are spelled on the wire: references to
// users, channels and groups in their text forms, the names of services,
// requests, statuses, relations, channel types and roles, role flags and
// info parts, the readers of presence and relation values, and the writers
// of the presence, channel and group request bodies.

#include "Core/Basics/Types.h"

class CInetMsgOut;
namespace RapidXml {
class IXElem;
class IXBuilder;
}  // namespace RapidXml

//============================================================================
// References and their text forms
//============================================================================

// Bytes of the text forms (terminator included).
constexpr uint32_t PH_USER_REF_CHARS = 104;
constexpr uint32_t PH_GROUP_REF_CHARS = 128;
// UTF-8 limits of the request texts.
constexpr uint32_t PH_USER_NAME_BYTES = 72;
constexpr uint32_t PH_CHANNEL_NAME_BYTES = 128;
constexpr uint32_t PH_TEXT_BYTES = 500;
constexpr uint32_t PH_GROUP_USER_NAME_BYTES = 64;
constexpr uint32_t PH_PASSWORD_BYTES = 20;
constexpr uint32_t PH_ROLE_NAME_BYTES = 16;

bool PhGuidIsZero(const Guid& guid);

// A user by name (8-bit, empty allowed), by id (zero allowed) or both.
struct PhUserRef {
    const char* name;
    Guid id;

    bool IsValid() const { return (name && name[0]) || !PhGuidIsZero(id); }
};

// A channel by name, or by the user reference it belongs to.
struct PhChannelRef {
    PhUserRef user;
    const char* channelName;

    bool IsValid() const { return user.IsValid() || (channelName && channelName[0]); }
};

// "$guid;name", "$guid" or "@name" (asserts a valid reference); the GUID's
// text is GuidToString's. A name that does not fit is cut at a character
// boundary.
void PhFormatUserRef(char out[PH_USER_REF_CHARS], const PhUserRef& user);
// "$channel", else "@user:" and the user reference.
void PhFormatChannelRef(char out[PH_USER_REF_CHARS], const PhChannelRef& channel);
void PhFormatGroupRef(char out[PH_GROUP_REF_CHARS], const Guid& group);
// "vlm.number", or "vlm" for 0 (asserts out).
void PhFormatScope(char* out, uint32_t chars, uint32_t number);

// UTF-16 to UTF-8 of at most maxBytes bytes (terminator not counted), cut
// at a character boundary, never inside a sequence.
uint32_t PhUtf8Limited(char* out, uint32_t outBytes, const wchar* text, uint32_t maxBytes);
// Cuts UTF-8 text in place to at most maxBytes bytes at a character boundary.
void PhUtf8Cut(char* text, uint32_t maxBytes);

//============================================================================
// Names
//============================================================================

// Portal services 1..10; an unknown name is 11.
enum EPortalService : uint32_t {
    PORTAL_SERVICE_AUTH = 1,
    PORTAL_SERVICE_AUTH2F = 2,
    PORTAL_SERVICE_CHANNEL = 3,
    PORTAL_SERVICE_GATE = 4,
    PORTAL_SERVICE_GAME = 5,
    PORTAL_SERVICE_GROUP = 6,
    PORTAL_SERVICE_GUILD = 7,
    PORTAL_SERVICE_PRESENCE = 8,
    PORTAL_SERVICE_PITCHING = 9,
    PORTAL_SERVICE_ECON = 10,
    PORTAL_SERVICE_UNKNOWN = 11,
};
const char* PortalServiceName(uint32_t service);
uint32_t PortalServiceFromName(const char* name);

// Presence statuses (ENetPortalPresStatus).
constexpr uint32_t NET_PORTAL_PRES_STATUS_ONLINE = 0;
constexpr uint32_t NET_PORTAL_PRES_STATUS_OFFLINE = 1;
constexpr uint32_t NET_PORTAL_PRES_STATUS_AWAY = 2;
constexpr uint32_t NET_PORTAL_PRES_STATUSES = 3;
// The name of a status (asserts it is one).
const char* PhStatusName(uint32_t status);
// The status of parent's "Status" child; NET_PORTAL_PRES_STATUSES when
// absent or unknown.
uint32_t PhReadStatus(const RapidXml::IXElem* parent);

// Contact relation bits.
constexpr uint32_t PH_RELATION_KEEP = 0x01;
constexpr uint32_t PH_RELATION_IGNORE = 0x02;
constexpr uint32_t PH_RELATION_BLOCK = 0x04;
constexpr uint32_t PH_RELATION_FOLLOW = 0x08;
constexpr uint32_t PH_RELATION_INVITE = 0x10;
constexpr uint32_t PH_RELATION_FOLLOWER = 0x20;
constexpr uint32_t PH_RELATION_INVITER = 0x40;
// A "Relation" element with one empty child per bit; none for 0.
void PhWriteRelation(RapidXml::IXBuilder* builder, uint32_t relation);
// The bits of parent's "Relation" child; 0 when absent.
uint32_t PhReadRelation(const RapidXml::IXElem* parent);

// Channel types 0..6 and roles 0..4.
constexpr uint32_t NET_PORTAL_CHANNEL_TYPES = 7;
constexpr uint32_t NET_PORTAL_CHANNEL_ROLES = 5;
const char* PhChannelTypeName(uint32_t type);  // null for a value without a name
uint32_t PhChannelTypeFromName(const char* name);  // NET_PORTAL_CHANNEL_TYPES when unknown
const char* PhChannelRoleName(uint32_t role);
uint32_t PhChannelRoleFromName(const char* name);  // 0 when unknown

// Group role flags; PH_ROLE_FLAGS_UNCHANGED in an argument writes none.
constexpr uint32_t PH_ROLE_FLAGS_UNCHANGED = 0x100;
void PhWriteRoleFlags(RapidXml::IXBuilder* builder, uint32_t flags);
uint32_t PhReadRoleFlags(const RapidXml::IXElem* flagsElem);

// Info parts: user 0x01 "Status" to 0x20 "Groups"; group 0x1 "AppData",
// 0x2 "Members", 0x4 "Rules".
void PhWriteUserParts(RapidXml::IXBuilder* builder, uint32_t parts);
void PhWriteGroupParts(RapidXml::IXBuilder* builder, uint32_t parts);

// Event names: channel "ChannelInfo" 1, "Talk" 2 (0 unknown); presence
// "Broadcast" 1 to "Whisper" 4 (0 unknown); group "GetGroupInfo" 1 and
// "GroupInfo" 7 of the group requests (0 unknown).
uint32_t PhChannelEventFromName(const char* name);
uint32_t PhPresenceEventFromName(const char* name);
uint32_t PhGroupRequestFromName(const char* name);
// Request names by value; "Invalid" for a value without a name.
const char* PhPresenceRequestName(uint32_t request);
const char* PhChannelRequestName(uint32_t request);
const char* PhGroupRequestName(uint32_t request);

// The display name of a server type: 1 and the name, or 0 and
// "(UnknownSrv)".
int ServerTypeName(uint32_t serverType, const wchar** name);

//============================================================================
// Request bodies
//============================================================================

// The group type names; only group type 0 ("vlm:Guild") exists.
constexpr uint32_t NET_PORTAL_GROUP_TYPES = 1;
const char* PhGroupTypeName(uint32_t groupType);

// One watched event list of a group: its key and the bits of its lists.
struct PhEventListPair {
    uint32_t key;
    uint32_t mask;
};

// The converter of a group type's history lists, registered by the module
// that owns the group type: it names one watched event list by its bit
// index and key. False when it has no such list (the writer leaves it out).
class IPhGroupHistoryListConverter {
public:
    virtual ~IPhGroupHistoryListConverter() = default;
    virtual bool Convert(uint32_t listIndex, uint32_t key, const char** type, char* scope, uint32_t scopeChars,
                         uint32_t* limit) {
        (void)listIndex;
        (void)key;
        (void)type;
        (void)scope;
        (void)scopeChars;
        (void)limit;
        return false;
    }
};
// Asserts a converter, a known group type and an empty slot; at start-up.
void PhRegisterGroupHistoryListConverter(uint32_t groupType, IPhGroupHistoryListConverter* converter);
// The registered converter, or null (also for an unknown group type).
IPhGroupHistoryListConverter* PhGetGroupHistoryListConverter(uint32_t groupType);

// Presence ("Presence"); target in header "t".
void PhWriteGetUserInfo(CInetMsgOut* msg, uint32_t seq, const PhUserRef& target, uint32_t parts);
void PhWriteSetStatus(CInetMsgOut* msg, uint32_t seq, const PhUserRef& self, uint32_t status, const char* text);
void PhWriteWhisper(CInetMsgOut* msg, uint32_t seq, const PhUserRef& target, const char* text);
void PhWriteSetContactData(CInetMsgOut* msg, uint32_t seq, const PhUserRef& owner, const PhUserRef& contact,
                           uint32_t dataCenter, const char* alias);
void PhWriteSetContactRelation(CInetMsgOut* msg, uint32_t seq, const PhUserRef& owner, const PhUserRef& contact,
                               uint32_t dataCenter, uint32_t relation, const char* text);

// Channel ("Channel"); channel in header "t", sender in "f".
void PhWriteChannelInvite(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const PhUserRef& sender,
                          const PhUserRef& invitee, uint32_t type, const char* password, const char* text);
void PhWriteChannelJoin(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const PhUserRef& user,
                        uint32_t role, uint32_t type, const char* password, const char* text,
                        const RapidXml::IXElem* appData, bool existing);
void PhWriteChannelSetRole(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const Guid& userId,
                           uint32_t role, const char* text);
void PhWriteChannelTalk(CInetMsgOut* msg, uint32_t seq, const PhChannelRef& channel, const PhUserRef& sender,
                        const char* text);

// Group ("Group"); group in header "t".
void PhWriteGetGroupInfo(CInetMsgOut* msg, uint32_t seq, const Guid& group, uint32_t parts);
void PhWriteSetRoleData(CInetMsgOut* msg, uint32_t seq, const Guid& group, const char* name, const char* newName,
                        uint32_t rank, uint32_t flags, const RapidXml::IXElem* appData);
void PhWriteSetWatch(CInetMsgOut* msg, uint32_t seq, const Guid& group, uint32_t groupType, uint32_t parts,
                     const PhEventListPair* lists, uint32_t listCount);
