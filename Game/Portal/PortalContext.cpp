/*
 * Holds the client's model of the portal: users, channels, groups and contacts in hash tables,
 * with listener lists that hear of changes. Startup registers how the model is created and
 * destroyed in its property slot, and engine messages and request results find it there through
 * PortalModelContext. Calls that ask for a change take a request id, send a message and return the
 * id, or 0 when nothing was asked; the answer comes back later through RequestResult. An
 * invitation made before there is a party is held in the pending fields until the party request is
 * settled. Reset takes the whole model down in an order that keeps its links valid.
 */
#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Event.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcMsgTables.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Portal/PortalInternal.h"
#include "Game/Portal/PortalTokens.h"
#include "Game/Pvp/PvpUtConfig.h"
#include "Services/Guid/Guid.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/PortalHelpers/PortalHelpers.h"

#include <cstdarg>
#include <cstring>

namespace PortalClient {

namespace {

// Keeps request ids within 29 bits.
constexpr uint32_t REQUEST_ID_MASK = 0x1FFFFFFF;
constexpr uint32_t TABLE_SLOTS = 64;
constexpr int32_t EVENT_PRIORITY = 0;

// Adds a listener once: a pointer already in the list is not added again, so one removal is enough
// to end its calls.
template <typename T>
void AddListener(TTagList<T>* list, T* notify) {
    ASSERTMSG(notify, "notify");
    if (notify && !list->Find(notify).IsValid())
        list->InsertAfter(notify, nullptr);
}

void EmptyList(CTagList* list) {
    while (!list->IsEmpty())
        list->Erase(list->Head());
}

// Unpacks an engine message into code and payload for the model. Data too short for the head is
// dropped, as is a message that comes while no model exists.
void OnEngineMessage(const EventInfo* info, const void* data) {
    if (!data || info->bytes < sizeof(EventMessageHead))
        return;
    IContext* model = PortalModelContext();
    if (!model)
        return;
    const auto* head = static_cast<const EventMessageHead*>(data);
    uint32_t bytes = head->bytes;
    // The length in the head is cut to what really arrived: with 10 bytes after the head and a
    // stated length of 50, the model is given 10. The subtraction cannot wrap, because the size
    // was checked above.
    if (bytes > info->bytes - sizeof(EventMessageHead))
        bytes = info->bytes - static_cast<uint32_t>(sizeof(EventMessageHead));
    static_cast<CContext*>(model)->OnAppEvent(head->code, static_cast<const uint8_t*>(data) + sizeof(EventMessageHead),
                                              bytes);
}

// The event calls need the event slot of the current property context, so registering and
// unregistering both ask here first.
bool EventContextActive() {
    PropContext* prop = PropContextGet();
    return prop && prop->slot[PROP_SLOT_EVENT];
}

// The slot stores a CContext pointer as void, so readers have to cast back to CContext first, as
// SlotDestroy and PortalModelContext do.
void* SlotCreate() {
    return new CContext;
}

void SlotDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// Sets up the slot and the handler for request results; the returned function takes the handler
// out again at exit.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_PORTAL_CLIENT, SlotCreate);
    PropSetDestroyFunc(PROP_SLOT_PORTAL_CLIENT, SlotDestroy);
    GcMsgSetPortalResultHandler(PortalCliRecvRequestResult);
    return [] { GcMsgSetPortalResultHandler(nullptr); };
}

STARTUP_INIT(STARTUP_GAME_PORTAL, "Game.Portal.Context", Startup);

const wchar* RoleWord(uint32_t role) {
    switch (role) {
        case PORTAL_CHANNEL_ROLE_REQUESTED:
            return u"Self Invitee";
        case PORTAL_CHANNEL_ROLE_INVITED:
            return u"Invitee";
        case PORTAL_CHANNEL_ROLE_MEMBER:
            return u"Member";
        case PORTAL_CHANNEL_ROLE_ADMIN:
            return u"Leader";
        default:
            return u"No role";
    }
}

// The line goes in as an argument, not as the format, so a percent sign in a user name is printed
// as it is.
void DefaultPrint(void* user, const wchar* line) {
    (void)user;
    LogPrintf(LOG_DEBUG, u"%s", line);
}

}  // namespace

uint32_t CHashKeyGuid::KeyHash(const Guid& key) {
    return GuidHash(key);
}

// Reduces the relation bits to one kind, and the order of the tests decides: block, ignore,
// mutual, following, follower, kept. A user with both the follow and block bits is therefore
// blocked, and one with follow and keep is following.
uint32_t PortalContactKind(uint32_t relation) {
    if (relation & PH_RELATION_BLOCK)
        return PORTAL_CONTACT_BLOCKED;
    if (relation & PH_RELATION_IGNORE)
        return PORTAL_CONTACT_IGNORED;
    // Has to come before the single tests below, which would otherwise claim a relation with both
    // bits.
    if ((relation & PH_RELATION_FOLLOW) && (relation & PH_RELATION_FOLLOWER))
        return PORTAL_CONTACT_MUTUAL;
    if (relation & PH_RELATION_FOLLOW)
        return PORTAL_CONTACT_FOLLOWING;
    if (relation & PH_RELATION_FOLLOWER)
        return PORTAL_CONTACT_FOLLOWER;
    if (relation & PH_RELATION_KEEP)
        return PORTAL_CONTACT_KEPT;
    return PORTAL_CONTACT_NONE;
}

CContext::CContext() : m_send(PortalSendDefault()) {
    // The tables link objects through a node inside the object, so each is given the offset of
    // that node in its type.
    m_channels.Init(ListLinkOffset(&CChannel::m_hashNode), nullptr, TABLE_SLOTS);
    m_groups.Init(ListLinkOffset(&CGroup::m_hashNode), nullptr, TABLE_SLOTS);
    m_users.Init(ListLinkOffset(&CUser::m_hashNode), nullptr, TABLE_SLOTS);
    m_contacts.Init(ListLinkOffset(&CContact::m_hashNode), nullptr, TABLE_SLOTS);
    PlRegisterPacker();
    if (EventContextActive())
        EventRegister(EVENT_MESSAGE, OnEngineMessage, EVENT_PRIORITY);
}

// The event handler goes first so that no engine message reaches a model being taken down. Reset
// runs while the listeners are still in their lists, so they hear of it; the lists are emptied
// last.
CContext::~CContext() {
    if (EventContextActive())
        EventUnregister(EVENT_MESSAGE, OnEngineMessage);
    if (m_connected)
        Disconnect();
    Reset();
    m_clientUser.Set(nullptr);
    EmptyList(&m_notify);
    EmptyList(&m_groupNotify);
    EmptyList(&m_partyNotify);
    EmptyList(&m_squadNotify);
}

// Steps to the next id and skips 0, which stands for no request in the return values and pending
// fields. After 0x1FFFFFFF the mask gives 0, the loop runs once more and the result is 1.
uint32_t CContext::NextRequestId() {
    do {
        m_requestCounter = (m_requestCounter + 1) & REQUEST_ID_MASK;
    } while (!m_requestCounter);
    return m_requestCounter;
}

// After 0xFFFFFFFF the numbers go on from 1, so 0 is not given out. Channels take theirs here when
// created.
uint32_t CContext::NextSequence() {
    m_sequence = m_sequence == 0xFFFFFFFFu ? 1 : m_sequence + 1;
    return m_sequence;
}

void CContext::AddNotify(PortalClient::IContextNotify* notify) {
    AddListener(&m_notify, notify);
}

void CContext::RemoveNotify(PortalClient::IContextNotify* notify) {
    m_notify.Remove(notify);
}

void CContext::AddGroupNotify(IGroupNotify* notify) {
    AddListener(&m_groupNotify, notify);
}

void CContext::RemoveGroupNotify(IGroupNotify* notify) {
    m_groupNotify.Remove(notify);
}

void CContext::AddPartyNotify(IPartyNotify* notify) {
    AddListener(&m_partyNotify, notify);
}

void CContext::RemovePartyNotify(IPartyNotify* notify) {
    m_partyNotify.Remove(notify);
}

void CContext::AddSquadNotify(ISquadNotify* notify) {
    AddListener(&m_squadNotify, notify);
}

void CContext::RemoveSquadNotify(ISquadNotify* notify) {
    m_squadNotify.Remove(notify);
}

// The flag lets the destructor know that the character context still holds this object as a
// listener.
void CContext::Connect() {
    CharClientContext()->RegisterNotify(this);
    m_connected = true;
}

void CContext::Disconnect() {
    CharClientContext()->UnregisterNotify(this);
    m_connected = false;
}

// Empties the model and starts the request ids again from 1. Listeners hear OnReset first, while
// the objects still exist, and then of the removals as they happen.
void CContext::Reset() {
    m_notify.ForEach(&PortalClient::IContextNotify::OnReset);
    m_hasPendingInvite = false;
    m_pendingInviteRequest = 0;
    m_pendingPartyRequest = 0;
    m_requestCounter = 0;
    // Every user goes with its memberships; channels that empty go with them.
    while (CUser* user = m_users.Head()) {
        while (!user->m_channels.empty()) {
            // The pointer is taken out first because RemoveMembership drops the entry it came
            // from, and the channel is still needed to see whether it is now empty.
            CChannel* channel = user->m_channels.front().channel;
            RemoveMembership(user, channel);
            if (channel->m_members.empty())
                DestroyChannel(channel);
        }
        // A null role ends the membership. The loop takes the front entry until none is left, so
        // it depends on the call removing it.
        while (!user->m_groups.empty())
            UpdateGroupMembership(user, user->m_groups.front().group, nullptr);
        DestroyUser(user);
    }
    // Channels and groups still in the tables here had no user left to take them along.
    while (CChannel* channel = m_channels.Head())
        DestroyChannel(channel);
    while (CGroup* group = m_groups.Head())
        DestroyGroup(group);
    while (CContact* contact = m_contacts.Head()) {
        m_notify.ForEach(&PortalClient::IContextNotify::OnContactRemove, static_cast<IContact*>(contact));
        DestroyContact(contact);
    }
}

// Finds the client's own user once the portal id is known. A second call after success does
// nothing; when the user is not in the table yet the field stays empty and a later call can try
// again.
void CContext::Start() {
    if (m_clientUser)
        return;
    // The portal's logout clears the id on its own thread, so a logged-in
    // state may arrive here after it: that start waits for the next one.
    const Guid id = GetClientUserId();
    if (!GuidNotEqual(id, Guid{})) {
        LogPrintf(LOG_ERROR, "Portal: start without a portal user id");
        return;
    }
    if (CUser* user = FindUserObject(id))
        m_clientUser.Set(user);
}

Guid CContext::GetClientUserId() const {
    Guid id{};
    uint8_t bytes[16];
    GcApiGetPortalUserId(bytes);
    memcpy(&id, bytes, sizeof(id));
    return id;
}

// Formats into a buffer of 512 characters and hands the line to the print function that was set,
// or to the debug log when there is none.
void CContext::Print(const wchar* format, ...) {
    wchar line[512];
    va_list args;
    va_start(args, format);
    StrPrintfV(line, static_cast<uint32_t>(sizeof(line) / sizeof(line[0])), format, args);
    va_end(args);
    (m_print ? m_print : DefaultPrint)(m_printUser, line);
}

// Runs the text command for looking at the model. The first word is taken after leading spaces and
// tabs; token 0 prints the state, and an empty, unknown or overlong word prints the help.
void CContext::PartyCliCommand(const wchar* text) {
    const wchar* p = text ? text : u"";
    while (*p == u' ' || *p == u'\t')
        ++p;
    wchar word[32] = {};
    uint32_t length = 0;
    while (p[length] && p[length] != u' ' && p[length] != u'\t')
        ++length;
    uint32_t command = TOKEN_TABLE_NOT_FOUND;
    // Up to 31 characters fit; the array starts zeroed, so the copied word is terminated. A longer
    // word is not looked up and keeps the not-found value.
    if (length < sizeof(word) / sizeof(word[0])) {
        memcpy(word, p, length * sizeof(wchar));
        TokenTableFind(PortalGetCmdTable(), word, &command);
    }
    if (command != 0) {
        Print(u"PartyCli commands:\n  /.partycli info - Print client state\n");
        return;
    }
    Print(u"PartyCli: Info");
    uint32_t number = 0;
    for (CChannel* channel = m_channels.Head(); channel; channel = m_channels.Next(channel)) {
        Print(u"Party %u. %s", ++number, channel->m_name);
        uint32_t member = 0;
        for (CUser* user : channel->m_members) {
            const ChannelMembership* membership = user->FindMembership(channel);
            wchar id[GUID_TEXT_CHARS + 1];
            GuidToString(id, GUID_TEXT_CHARS + 1, user->m_guid);
            // A user may have no player here, and a player no character; both print as agent 0.
            const CharClient::ICharacter* character = user->m_player ? user->m_player->GetOwnedCharacter() : nullptr;
            Print(u"  %u.  %s | %s | Player: %u / Agent: %u\n    %s", ++member,
                  RoleWord(membership ? membership->role : 0), user->m_name, user->GetPlayerId(),
                  character ? character->GetAgentId() : 0u, id);
        }
    }
    Print(u"Solo players:");
    for (CUser* user = m_users.Head(); user; user = m_users.Next(user)) {
        // A membership of any role in a party channel counts, so a user who is just invited to a
        // party is not listed as solo.
        bool inParty = false;
        for (const ChannelMembership& membership : user->m_channels)
            inParty |= membership.channel->m_type == PORTAL_CHANNEL_TYPE_PARTY;
        if (inParty)
            continue;
        wchar id[GUID_TEXT_CHARS + 1];
        GuidToString(id, GUID_TEXT_CHARS + 1, user->m_guid);
        const CharClient::ICharacter* character = user->m_player ? user->m_player->GetOwnedCharacter() : nullptr;
        Print(u"%s | Player: %u / Agent: %u\n  %s", user->m_name, user->GetPlayerId(),
              character ? character->GetAgentId() : 0u, id);
    }
}

// Asks for a new presence status. Returns 0 and sends nothing when there is no client user, the
// status is out of range or it is already set.
uint32_t CContext::SetStatus(uint32_t status) {
    CUser* client = ClientUser();
    ASSERTMSG(client, "clientUser");
    ASSERTMSG(status <= PORTAL_STATUS_LOOKING_FOR_GROUP, "No valid case for switch variable 'EPortalStatus'");
    if (!client || status > PORTAL_STATUS_LOOKING_FOR_GROUP || client->GetStatus() == status)
        return 0;
    const uint32_t requestId = NextRequestId();
    // The game server hears just whether the player is looking for a group, and that only while
    // connected. The presence service gets the full status, and the returned id belongs to that
    // request.
    if (MissionIsPlayerConnected()) {
        const Gc::MsgPortalLookingForGroup msg{
            Gc::GC_PORTAL_MSG_LOOKING_FOR_GROUP, static_cast<uint8_t>(status == PORTAL_STATUS_LOOKING_FOR_GROUP ? 1 : 0)};
        m_send->GameMessage(&msg, sizeof(msg));
    }
    m_send->PresSetStatus(requestId, PortalStatusToNet(status));
    return requestId;
}

// Null starts at the head and the last entry gives null. The previous entry must still be in the
// table, so one that is to be removed has to be stepped past first.
IChannel* CContext::EnumChannels(const IChannel* previous) const {
    return previous ? m_channels.Next(static_cast<const CChannel*>(previous)) : m_channels.Head();
}

IGroup* CContext::EnumGroups(const IGroup* previous) const {
    return previous ? m_groups.Next(static_cast<const CGroup*>(previous)) : m_groups.Head();
}

// The zero id means no group and is not looked up; users and contacts are treated the same way.
IGroup* CContext::FindGroup(const Guid& groupId) const {
    if (!GuidNotEqual(groupId, Guid{}))
        return nullptr;
    return m_groups.Find(groupId);
}

IUser* CContext::EnumUsers(const IUser* previous) const {
    return previous ? m_users.Next(static_cast<const CUser*>(previous)) : m_users.Head();
}

IContact* CContext::EnumContacts(const IContact* previous) const {
    return previous ? m_contacts.Next(static_cast<const CContact*>(previous)) : m_contacts.Head();
}

IContact* CContext::FindContact(const Guid& targetUserId) const {
    if (!GuidNotEqual(targetUserId, Guid{}))
        return nullptr;
    return m_contacts.Find(targetUserId);
}

CUser* CContext::FindUserObject(const Guid& userId) const {
    if (!GuidNotEqual(userId, Guid{}))
        return nullptr;
    return m_users.Find(userId);
}

IUser* CContext::FindUser(const Guid& userId) const {
    return FindUserObject(userId);
}

IUser* CContext::FindUserByPlayer(const CharClient::CPlayer* player) const {
    return player ? FindUserObject(*player->GetUserGuid()) : nullptr;
}

CChannel* CContext::FindChannel(const wchar* name) const {
    return name ? m_channels.Find(name) : nullptr;
}

// Asks for a group's data. With no parts named, a group already in the table needs no message,
// while an unknown one is still requested; with parts named the request goes out in both cases.
void CContext::RequestGroupInfo(const Guid& groupId, uint32_t parts) {
    ASSERTMSG(GuidNotEqual(groupId, Guid{}), "!groupId.IsZero()");
    if (!GuidNotEqual(groupId, Guid{}))
        return;
    if (m_groups.Find(groupId) && !parts)
        return;
    m_send->GroupGetInfo(groupId, PortalGroupPartsToNet(parts));
}

// Invites by id, by name or both. The group must be known and the client must hold a real role in
// it, otherwise 0 is returned and no id is used up.
uint32_t CContext::InviteToGroup(const Guid& groupId, const Guid& userId, const wchar* userName) {
    ASSERTMSG((userName && *userName) || GuidNotEqual(userId, Guid{}), "(userName && *userName) || !userId.IsZero()");
    ASSERTMSG(GuidNotEqual(groupId, Guid{}), "!groupId.IsZero()");
    CGroup* group = m_groups.Find(groupId);
    ASSERTMSG(group, "group");
    CUser* client = ClientUser();
    ASSERTMSG(client, "user");
    if (!group || !client)
        return 0;
    const GroupMembership* membership = client->FindGroupMembership(groupId);
    if (!membership || !PortalRoleIsReal(membership->role.c_str()))
        return 0;
    const uint32_t requestId = NextRequestId();
    wchar local[PORTAL_USER_NAME_CHARS] = {};
    if (userName && *userName)
        PortalMakeLocalUserName(userName, local, PORTAL_USER_NAME_CHARS);
    // The struct points into the local buffer, which therefore has to live until the send call is
    // done. An empty buffer is passed as null, leaving the id to name the user.
    PortalCliUser user{userId, local[0] ? local : nullptr};
    m_send->GroupInvite(requestId, groupId, user);
    return requestId;
}

// A null role is sent as the name for no role.
void CContext::SetGroupMemberRole(const Guid& groupId, const Guid& userId, const IRole* role) {
    m_send->GroupSetRole(groupId, userId, role ? role->GetName(nullptr) : PortalRoleNameNone());
}

// A null guild id leaves the field zeroed, and the message goes out with the zero id.
void CContext::RepresentGuild(const Guid* guildId) {
    Gc::MsgPortalRepresentGuild msg{Gc::GC_PORTAL_MSG_REPRESENT_GUILD, {}};
    if (guildId)
        memcpy(msg.guildId, guildId, sizeof(msg.guildId));
    m_send->GameMessage(&msg, sizeof(msg));
}

// Takes the group id from the guild of the controlled player, so it returns 0 when there is no
// player or no guild; the checks of InviteToGroup follow.
uint32_t CContext::InviteToGuild(const Guid& userId, const wchar* userName) {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    const void* guild = player ? player->GetGuild() : nullptr;
    ASSERTMSG(guild, "guild");
    return guild ? InviteToGroup(*player->GetGuildGuid(), userId, userName) : 0;
}

uint32_t CContext::InviteToGuildByName(const wchar* userName) {
    return InviteToGuild(Guid{}, userName);
}

uint32_t CContext::InviteToGuildById(const Guid& userId) {
    return InviteToGuild(userId, nullptr);
}

uint32_t CContext::RequestUserInfoByName(const wchar* name, uint32_t parts) {
    ASSERTMSG(name && *name, "name && *name");
    if (!name || !*name)
        return 0;
    const uint32_t requestId = NextRequestId();
    wchar local[PORTAL_USER_NAME_CHARS];
    PortalMakeLocalUserName(name, local, PORTAL_USER_NAME_CHARS);
    m_send->PresGetUserInfo(requestId, PortalCliUser{Guid{}, local}, PortalUserPartsToNet(parts));
    return requestId;
}

IChannel* CContext::GetPartyChannel() const {
    const CUser* client = ClientUser();
    return client ? client->m_party : nullptr;
}

// 0 covers three cases: no client user, no party, and no role in it.
uint32_t CContext::GetClientPartyRole() const {
    CUser* client = ClientUser();
    return client && client->m_party ? client->GetChannelRole(client->m_party) : 0;
}

IChannel* CContext::GetSquadChannel() const {
    const CUser* client = ClientUser();
    return client ? client->m_squad : nullptr;
}

uint32_t CContext::GetClientSquadRole() const {
    CUser* client = ClientUser();
    return client && client->m_squad ? client->GetChannelRole(client->m_squad) : 0;
}

bool CContext::IsClientSquadAdmin() const {
    return GetClientSquadRole() == PORTAL_CHANNEL_ROLE_ADMIN;
}

// Asks for a new party with the client as its admin. While a request is open, repeated calls
// return its id and send nothing more; RequestResult clears it. With a party already there the
// result is 0.
uint32_t CContext::CreateParty() {
    CUser* client = ClientUser();
    if (!client || client->m_party)
        return 0;
    if (m_pendingPartyRequest)
        return m_pendingPartyRequest;
    const uint32_t requestId = NextRequestId();
    m_send->ChannelJoin(requestId, PortalCliChannel{PortalCliUser{Guid{}, nullptr}, nullptr},
                        PORTAL_CHANNEL_ROLE_ADMIN, PORTAL_CHANNEL_TYPE_PARTY, false);
    m_pendingPartyRequest = requestId;
    return requestId;
}

// Sends under an id the caller has already taken, so an invitation can keep the id it was
// promised. An empty name is sent as null.
uint32_t CContext::SendPartyInvite(uint32_t requestId, CChannel* party, const Guid& userId, const wchar* userName) {
    CUser* client = ClientUser();
    if (!client)
        return 0;
    m_send->ChannelInvite(requestId, PortalCliChannel{PortalCliUser{client->m_guid, client->m_name}, party->m_name},
                          PortalCliUser{userId, userName && *userName ? userName : nullptr},
                          PORTAL_CHANNEL_TYPE_PARTY);
    return requestId;
}

// Sends the invitation at once when there is a party. Otherwise it asks for a party and stores the
// invitation under the id it returns. Just one can wait: a second call before the first is settled
// returns 0.
uint32_t CContext::InviteToParty(const Guid& userId, const wchar* userName) {
    CUser* client = ClientUser();
    if (!client)
        return 0;
    // Taken before CreateParty takes its own: from a fresh counter the invitation gets 1 and the
    // party request 2.
    const uint32_t requestId = NextRequestId();
    if (client->m_party)
        return SendPartyInvite(requestId, client->m_party, userId, userName);
    if (!m_pendingPartyRequest)
        CreateParty();
    if (m_hasPendingInvite)
        return 0;
    m_hasPendingInvite = true;
    m_pendingInviteId = userId;
    // Copied, because the caller's string may be gone by the time the party exists.
    StrCopy(m_pendingInviteName, userName ? userName : u"", PORTAL_USER_NAME_CHARS);
    m_pendingInviteRequest = requestId;
    return requestId;
}

uint32_t CContext::InviteToPartyByName(const wchar* userName) {
    ASSERTMSG(userName && *userName, "userName && *userName");
    if (!userName || !*userName)
        return 0;
    return InviteToParty(Guid{}, userName);
}

uint32_t CContext::InviteToPartyById(const Guid& userId) {
    ASSERTMSG(GuidNotEqual(userId, Guid{}), "!userId.IsZero()");
    if (!GuidNotEqual(userId, Guid{}))
        return 0;
    return InviteToParty(userId, nullptr);
}

// The channel is named by a user in it, with no channel name, and the role asked for is REQUESTED,
// so the client joins as pending.
uint32_t CContext::JoinPartyOf(const Guid& userId, const wchar* userName) {
    CUser* client = ClientUser();
    if (!client)
        return 0;
    const uint32_t requestId = NextRequestId();
    m_send->ChannelJoin(requestId, PortalCliChannel{PortalCliUser{userId, userName}, nullptr},
                        PORTAL_CHANNEL_ROLE_REQUESTED, PORTAL_CHANNEL_TYPE_PARTY, true);
    return requestId;
}

uint32_t CContext::JoinPartyOfName(const wchar* userName) {
    return JoinPartyOf(Guid{}, userName);
}

uint32_t CContext::JoinPartyOfUser(const Guid& userId) {
    return JoinPartyOf(userId, nullptr);
}

// The shared way to change a role: leaving, kicking and SetMemberRole on a channel end here. The
// channel is identified by its name alone, with the zero id as its user, and the role NONE asks
// for removal.
uint32_t CContext::SetChannelRole(CChannel* channel, const Guid& userId, uint32_t role) {
    const uint32_t requestId = NextRequestId();
    m_send->ChannelSetRole(requestId, PortalCliChannel{PortalCliUser{Guid{}, nullptr}, channel->m_name}, userId, role);
    return requestId;
}

uint32_t CContext::KickFromParty(const Guid& userId) {
    ASSERTMSG(GuidNotEqual(userId, Guid{}), "!userId.IsZero()");
    CUser* client = ClientUser();
    if (!GuidNotEqual(userId, Guid{}) || !client || !client->m_party)
        return 0;
    return SetChannelRole(client->m_party, userId, PORTAL_CHANNEL_ROLE_NONE);
}

void CContext::CreateSquad() {
    CUser* client = ClientUser();
    if (client && client->m_squad)
        return;
    const Gc::MsgPortalCreateSquad msg{Gc::GC_PORTAL_MSG_CREATE_SQUAD, NextRequestId()};
    m_send->GameMessage(&msg, sizeof(msg));
}

uint32_t CContext::InviteToSquad(const Guid& userId, const wchar* userName) {
    CUser* client = ClientUser();
    if (!client)
        return 0;
    const uint32_t requestId = NextRequestId();
    m_send->ChannelInvite(requestId, PortalCliChannel{PortalCliUser{userId, userName}, nullptr},
                          PortalCliUser{client->m_guid, client->m_name}, PORTAL_CHANNEL_TYPE_SQUAD);
    return requestId;
}

uint32_t CContext::InviteToSquadByName(const wchar* userName) {
    return InviteToSquad(Guid{}, userName);
}

uint32_t CContext::InviteToSquadById(const Guid& userId) {
    return InviteToSquad(userId, nullptr);
}

uint32_t CContext::LeaveSquad() {
    CUser* client = ClientUser();
    if (!client || !client->m_squad)
        return 0;
    return SetChannelRole(client->m_squad, client->m_guid, PORTAL_CHANNEL_ROLE_NONE);
}

// Sends the relation as a whole value, so 0 asks for no relation at all, which is how
// RemoveContact works. A null name is passed on as null, and the id then names the user.
uint32_t CContext::SetRelation(const Guid& userId, const wchar* userName, uint32_t relation) {
    CUser* client = ClientUser();
    ASSERTMSG(client, "clientUser");
    if (!client)
        return 0;
    const uint32_t requestId = NextRequestId();
    wchar local[PORTAL_USER_NAME_CHARS] = {};
    if (userName)
        PortalMakeLocalUserName(userName, local, PORTAL_USER_NAME_CHARS);
    m_send->PresSetContactRelation(requestId, PortalCliUser{userId, userName ? local : nullptr}, relation);
    return requestId;
}

// Null is turned into an empty string, so SetRelation takes the path for names even then.
uint32_t CContext::AddFriendByName(const wchar* userName) {
    return SetRelation(Guid{}, userName ? userName : u"", PH_RELATION_FOLLOW);
}

uint32_t CContext::AddFriendById(const Guid& userId) {
    return SetRelation(userId, nullptr, PH_RELATION_FOLLOW);
}

uint32_t CContext::RemoveContact(const Guid& userId) {
    return SetRelation(userId, nullptr, 0);
}

uint32_t CContext::BlockUser(const Guid& userId) {
    return SetRelation(userId, nullptr, PH_RELATION_BLOCK);
}

// Settles the pending party and invitation before passing the result on. Example: invitation 1
// waits for party request 2 and that fails; listeners hear 1 with the error, then 2 with the same
// error.
void CContext::RequestResult(uint32_t requestId, const ClientErrInfo& error) {
    // The test for zero is needed because a pending field of 0 means none is open, and a result
    // with id 0 would match it.
    if (requestId && requestId == m_pendingPartyRequest) {
        m_pendingPartyRequest = 0;
        // The code is read as a signed 16-bit number: 5 fails the invitation, while 0 or 0x8001,
        // which becomes negative, leaves it waiting.
        if (static_cast<int16_t>(error.error) > 0 && m_pendingInviteRequest) {
            // The invitation waited for this party; it fails with it, and
            // its caller hears so once.
            const uint32_t invite = m_pendingInviteRequest;
            // Cleared before the listeners are called, so one that invites again from its callback
            // finds the place free.
            m_hasPendingInvite = false;
            m_pendingInviteRequest = 0;
            m_notify.ForEach(&PortalClient::IContextNotify::OnRequestResult, invite, error);
        }
    }
    // The invitation itself was answered. On an error the client also asks to leave its current
    // party.
    if (requestId && requestId == m_pendingInviteRequest) {
        m_hasPendingInvite = false;
        m_pendingInviteRequest = 0;
        CUser* client = ClientUser();
        if (error.error && client && client->m_party)
            SetChannelRole(client->m_party, client->m_guid, PORTAL_CHANNEL_ROLE_NONE);
    }
    m_notify.ForEach(&PortalClient::IContextNotify::OnRequestResult, requestId, error);
}

void CContext::OnRequestResultMsg(uint32_t requestId, const ClientErrInfo& error) {
    RequestResult(requestId, error);
}

}  // namespace PortalClient

// Null when there is no property context or its slot is empty. The slot holds a void pointer made
// from a CContext, so the cast goes to that type first and then converts to the interface.
PortalClient::IContext* PortalModelContext() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<PortalClient::CContext*>(prop->slot[PROP_SLOT_PORTAL_CLIENT]) : nullptr;
}

// Receives the game server's message with a request result and hands it to the model. Without data
// or without a model the message is dropped, and the return value is 1 in each case.
int32_t PortalCliRecvRequestResult(uintptr_t userWord, void* received) {
    (void)userWord;
    if (!received)
        return 1;
    Gc::MsgPortalRequestResult msg;
    // Copied into a local struct, so the received bytes need no particular alignment.
    memcpy(&msg, received, sizeof(msg));
    if (PortalClient::IContext* model = PortalModelContext())
        static_cast<PortalClient::CContext*>(model)->OnRequestResultMsg(msg.requestId, msg.Err());
    return 1;
}
