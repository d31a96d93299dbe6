/*
 * Keeps portal users, their contacts and their channel memberships in step, and tells listeners
 * about changes. A membership change enters at UpdateMembership, which edits the lists on both the
 * user and the channel, adjusts the user's current party, squad or team, and only then fires
 * notifications. A user object lives as long as something holds it: a membership, a group, a
 * player, a contact or being the client. The query methods read this state without changing it,
 * while invites, kicks and alias edits are passed on as requests.
 */
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Portal/PortalInternal.h"
#include "Services/Guid/Guid.h"
#include "Services/PortalCli/PortalCli.h"

namespace PortalClient {

namespace {

// Must list the same types as CUser::CurrentSlot. FireMemberActive and FireMemberRemoved use it to
// hold back events for a channel that is not the user's current one of its type.
bool TypeHasCurrent(uint32_t type) {
    return type == PORTAL_CHANNEL_TYPE_PARTY || type == PORTAL_CHANNEL_TYPE_SQUAD || type == PORTAL_CHANNEL_TYPE_TEAM;
}

template <typename Match>
IGroup* NextGroup(const std::vector<GroupMembership>& groups, uint32_t* cursor, Match match) {
    ASSERTMSG(cursor, "index");
    if (!cursor)
        return nullptr;
    // The cursor moves on before the test, so it is already past the entry that is returned and
    // the next call resumes there. With three memberships of which only the second matches, a
    // cursor of 0 returns the second and becomes 2; the next call returns null and leaves it at 3.
    // Changing the list between calls can skip or repeat entries.
    while (*cursor < groups.size()) {
        const GroupMembership& membership = groups[(*cursor)++];
        if (match(membership))
            return membership.group;
    }
    return nullptr;
}

IChannel* NextChannel(const std::vector<ChannelMembership>& channels, uint32_t* cursor, uint32_t* role,
                      uint32_t mask) {
    ASSERTMSG(cursor, "index");
    if (!cursor)
        return nullptr;
    while (*cursor < channels.size()) {
        const ChannelMembership& membership = channels[(*cursor)++];
        // The mask has one bit per role value, so role 2 passes only if bit 4 is set. Roles must
        // stay below 32 for the shift to be valid.
        if ((1u << membership.role) & mask) {
            if (role)
                *role = membership.role;
            return membership.channel;
        }
    }
    return nullptr;
}

}  // namespace

//============================================================================
// CUser
//============================================================================

CUser::CUser(CContext* context, const Guid& userId, uint32_t sequence)
    : CHashKeyGuid(userId), m_context(context), m_sequence(sequence) {}

CUser::~CUser() {
    ClearRefs();
}

// Resets the chain head too, so a later call, such as the one from the destructor, starts from an
// empty chain.
void CUser::ClearRefs() {
    TRef<IUser>::ClearChain(m_refFirst);
    m_refFirst = nullptr;
}

// A null name is stored as an empty string, so m_name can be read without a null check.
void CUser::SetName(const wchar* name) {
    StrCopy(m_name, name ? name : u"", PORTAL_USER_NAME_CHARS);
}

IGroup* CUser::EnumGroups(uint32_t* cursor) const {
    return NextGroup(m_groups, cursor, [](const GroupMembership&) { return true; });
}

IGroup* CUser::EnumPendingGroups(uint32_t* cursor) const {
    return NextGroup(m_groups, cursor, [](const GroupMembership& m) { return PortalRoleIsPending(m.role.c_str()); });
}

IGroup* CUser::EnumMemberGroups(uint32_t* cursor) const {
    return NextGroup(m_groups, cursor, [](const GroupMembership& m) { return PortalRoleIsReal(m.role.c_str()); });
}

IChannel* CUser::EnumChannels(uint32_t* cursor, uint32_t* role) const {
    return NextChannel(m_channels, cursor, role, ~0u);
}

IChannel* CUser::EnumPendingChannels(uint32_t* cursor, uint32_t* role) const {
    return NextChannel(m_channels, cursor, role, PORTAL_CHANNEL_ROLE_MASK_PENDING);
}

IChannel* CUser::EnumMemberChannels(uint32_t* cursor, uint32_t* role) const {
    return NextChannel(m_channels, cursor, role, PORTAL_CHANNEL_ROLE_MASK_MEMBER);
}

IChannel* CUser::GetTeamChannel() const {
    return m_team;
}

IChannel* CUser::GetSquadChannel() const {
    return m_squad;
}

IChannel* CUser::GetPartyChannel() const {
    return m_party;
}

// Returns the player only while it owns a character. GetPlayerId has no such condition, so a user
// can have a player id while this returns null.
CharClient::CPlayer* CUser::GetPlayer() const {
    return m_player && m_player->GetOwnedCharacter() ? m_player : nullptr;
}

uint32_t CUser::GetPlayerId() const {
    return m_player ? m_player->GetPlayerId() : 0;
}

// The looking-for-group flag counts only when the presence value is 0. Values 0 to 2 are otherwise
// translated by PortalStatusFromNet, and anything higher reads as offline: 0 with the flag set
// gives looking for group, 1 with the flag set is still translated, and 3 gives offline.
uint32_t CUser::GetStatus() const {
    if (m_presStatus == 0 && (m_data.flags & 1))
        return PORTAL_STATUS_LOOKING_FOR_GROUP;
    return m_presStatus <= 2 ? PortalStatusFromNet(m_presStatus) : PORTAL_STATUS_OFFLINE;
}

// The length reported through chars includes the terminator, so a role of 6 characters gives 7.
// Without a membership it is 0 and the result is null. The returned text belongs to the membership
// and lasts only as long as that entry is unchanged.
const wchar* CUser::GetGroupRole(const IGroup* group, uint32_t* chars) const {
    for (const GroupMembership& membership : m_groups) {
        if (membership.group == group) {
            if (chars)
                *chars = static_cast<uint32_t>(membership.role.size()) + 1;
            return membership.role.c_str();
        }
    }
    if (chars)
        *chars = 0;
    return nullptr;
}

// A result of 0 means no membership, matching UpdateMembership, where role 0 means leaving.
uint32_t CUser::GetChannelRole(const IChannel* channel) const {
    for (const ChannelMembership& membership : m_channels) {
        if (membership.channel == channel)
            return membership.role;
    }
    return 0;
}

// Both sides must have a guild: the user's player needs a guild guid other than the default one,
// and the client's player needs a guild object. Without the default check, an unset guid would be
// compared as if it named a guild.
bool CUser::IsInClientGuild() const {
    const Guid none{};
    const Guid* guildId = m_player ? m_player->GetGuildGuid() : nullptr;
    GuildClient::IContext* guilds = GuildClientContext();
    const GuildClient::IGuild* guild = guilds ? guilds->GetPlayerGuild() : nullptr;
    return guildId && GuidNotEqual(*guildId, none) && guild && !GuidNotEqual(guild->GetGroupId(), *guildId);
}

bool CUser::IsClient() const {
    return m_context->ClientUser() == this;
}

// Scans the memberships instead of reading m_party, because a pending role is never placed in the
// current slot by UpdateMembership. A user can be in one party and pending in another, so this and
// IsInParty can both be true.
bool CUser::HasPendingParty() const {
    for (const ChannelMembership& membership : m_channels) {
        if (membership.channel->m_type == PORTAL_CHANNEL_TYPE_PARTY && PortalChannelRoleIsPending(membership.role))
            return true;
    }
    return false;
}

bool CUser::IsInParty() const {
    for (const ChannelMembership& membership : m_channels) {
        if (membership.channel->m_type == PORTAL_CHANNEL_TYPE_PARTY && PortalChannelRoleIsMember(membership.role))
            return true;
    }
    return false;
}

// The client's party is tested for null first; otherwise two users without a party would compare
// equal.
bool CUser::IsInClientParty() const {
    const CUser* client = m_context->ClientUser();
    return client && client->m_party && client->m_party == m_party &&
           PortalChannelRoleIsMember(GetChannelRole(m_party));
}

uint32_t CUser::InviteToParty() {
    return m_context->InviteToPartyById(m_guid);
}

uint32_t CUser::KickFromParty() {
    return m_context->KickFromParty(m_guid);
}

// Only the first admin of the current squad qualifies, so any further admin gets false.
bool CUser::IsSquadAdmin() const {
    return m_squad && m_squad->GetFirstAdmin() == this;
}

// An index out of range asserts, and where asserts do not stop execution it still yields the
// "none" value instead of reading past the array. GetCraftingRating does the same with 0.
uint32_t CUser::GetCraftingDiscipline(uint32_t index) const {
    ASSERTMSG(index < PORTAL_TRACKED_CRAFTING_DISCIPLINES, "activeIndex < PORTAL_TRACKED_CRAFTING_DISCIPLINES");
    return index < PORTAL_TRACKED_CRAFTING_DISCIPLINES ? m_data.crafting[index].discipline : PORTAL_CRAFTING_NONE;
}

uint32_t CUser::GetCraftingRating(uint32_t index) const {
    ASSERTMSG(index < PORTAL_TRACKED_CRAFTING_DISCIPLINES, "activeIndex < PORTAL_TRACKED_CRAFTING_DISCIPLINES");
    return index < PORTAL_TRACKED_CRAFTING_DISCIPLINES ? m_data.crafting[index].rating : 0;
}

const wchar* CUser::GetCharacterName() const {
    return m_data.characterName[0] ? m_data.characterName : nullptr;
}

void CUser::GetPvpPair(uint32_t* first, uint32_t* second) const {
    if (first)
        *first = m_data.pvpPair[0];
    if (second)
        *second = m_data.pvpPair[1];
}

// Prefers the character name and falls back to the user name, so unlike GetCharacterName it does
// not return null.
const wchar* CUser::GetDisplayName() const {
    return m_data.characterName[0] ? m_data.characterName : m_name;
}

// Called through the player's notification list, which AttachPlayer joins. Listeners get a null
// guild if there is no player. For the client the general event goes out before the
// client-specific one.
void CUser::OnGuildChanged(CharClient::CPlayer* player, const Guid* previous) {
    (void)previous;
    const void* value = player ? player->GetGuild() : nullptr;
    m_context->ContextListeners().ForEach(&PortalClient::IContextNotify::OnUserGuildChange, static_cast<IUser*>(this), value);
    if (IsClient())
        m_context->ContextListeners().ForEach(&PortalClient::IContextNotify::OnClientGuildChange, value);
}

// The pointer refers into the m_channels vector, so adding or erasing a membership invalidates it.
// Copy what is needed before changing the list.
ChannelMembership* CUser::FindMembership(const CChannel* channel) {
    for (ChannelMembership& membership : m_channels) {
        if (membership.channel == channel)
            return &membership;
    }
    return nullptr;
}

GroupMembership* CUser::FindGroupMembership(const Guid& groupId) {
    for (GroupMembership& membership : m_groups) {
        if (!GuidNotEqual(membership.group->GetGroupId(), groupId))
            return &membership;
    }
    return nullptr;
}

// Returns the address of the slot so that callers can replace the current channel as well as read
// it. Null means the type has no current channel, and callers must check for that.
CChannel** CUser::CurrentSlot(uint32_t type) {
    switch (type) {
        case PORTAL_CHANNEL_TYPE_PARTY:
            return &m_party;
        case PORTAL_CHANNEL_TYPE_SQUAD:
            return &m_squad;
        case PORTAL_CHANNEL_TYPE_TEAM:
            return &m_team;
        default:
            return nullptr;
    }
}

bool CUser::IsCurrent(const CChannel* channel) {
    CChannel** slot = CurrentSlot(channel->m_type);
    return slot && *slot == channel;
}

//============================================================================
// CContact
//============================================================================

CContact::CContact(CContext* context, const Guid& ownerId, const Guid& targetId, uint32_t sequence)
    : CHashKeyGuid(targetId), m_context(context), m_ownerId(ownerId), m_sequence(sequence) {}

CContact::~CContact() {
    ClearRefs();
}

void CContact::ClearRefs() {
    TRef<IContact>::ClearChain(m_refFirst);
    m_refFirst = nullptr;
}

// Looks the user up on each call instead of keeping a pointer, so a contact copes with its user
// not being present. Callers must handle null.
IUser* CContact::GetUser() const {
    return m_context->FindUser(m_guid);
}

// The alias wins over the user's own name, and the placeholder appears only when there is neither
// an alias nor a known user.
const wchar* CContact::GetDisplayName() const {
    if (!m_alias.empty())
        return m_alias.c_str();
    if (const IUser* user = GetUser())
        return user->GetName();
    return u"<unknown>";
}

uint32_t CContact::GetStatus() const {
    const IUser* user = GetUser();
    return user ? user->GetStatus() : 0;
}

// Sends the change and returns its request id without touching m_alias here. A null alias is sent
// as an empty string. With no client user nothing is sent and the result is 0.
uint32_t CContact::SetAlias(const wchar* alias) {
    CUser* client = m_context->ClientUser();
    ASSERTMSG(client, "clientUser");
    if (!client)
        return 0;
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Send()->PresSetContactData(requestId, PortalCliUser{m_guid, m_targetName}, 0, alias ? alias : u"");
    return requestId;
}

//============================================================================
// Users, players and channel memberships in the context
//============================================================================

CUser* CContext::CreateUser(const Guid& userId, const wchar* name) {
    // The id must not be in the table yet; the assert is the only check, and the code below adds
    // the user regardless.
    ASSERTMSG(!FindUserObject(userId), "!Find(portalUserId)");
    CUser* user = new CUser(this, userId, NextSequence());
    m_users.Add(user, CUser::KeyHash(userId));
    // The client reference, player and name are all set before OnUserAdd fires, so listeners see a
    // complete user and IsClient already answers correctly.
    if (!m_clientUser && !GuidNotEqual(userId, GetClientUserId()))
        m_clientUser.Set(user);
    if (CharClient::CPlayer* player = CharClientContext()->FindPlayerByPortalUserId(userId))
        AttachPlayer(user, player);
    user->SetName(name);
    m_notify.ForEach(&PortalClient::IContextNotify::OnUserAdd, static_cast<IUser*>(user));
    return user;
}

// Lists the reasons to keep a user. A contact counts even when the user shares no channel or
// group, because CContact::GetUser finds its user through the table.
bool CContext::IsHeld(CUser* user) const {
    return !user->m_channels.empty() || !user->m_groups.empty() || ClientUser() == user || user->m_player ||
           m_contacts.Find(user->m_guid);
}

// Call this after dropping a reason to hold the user. The pointer may be dangling afterwards, so
// do not use it again.
void CContext::MaybeRelease(CUser* user) {
    if (user && !IsHeld(user))
        DestroyUser(user);
}

void CContext::DestroyUser(CUser* user) {
    // Listeners are told first, while the user is still in the table and still has its player.
    // Votes and the player link are then cleared before the delete, so that neither the channels
    // nor the player's notification list is left referring to freed memory.
    m_notify.ForEach(&PortalClient::IContextNotify::OnUserRemove, static_cast<IUser*>(user));
    for (CChannel* channel = m_channels.Head(); channel; channel = m_channels.Next(channel))
        channel->RemoveVotesOf(user, true);
    if (user->m_player)
        DetachPlayer(user);
    m_users.Remove(user);
    delete user;
}

// Also registers the user for the player's notifications, so each attach needs a matching
// DetachPlayer. A second player is refused and the first one stays.
void CContext::AttachPlayer(CUser* user, CharClient::CPlayer* player) {
    ASSERTMSG(!user->m_player, "!m_player");
    if (user->m_player)
        return;
    user->m_player = player;
    player->RegisterNotify(user);
}

void CContext::DetachPlayer(CUser* user) {
    ASSERTMSG(user->m_player, "m_player");
    if (!user->m_player)
        return;
    // Unregistering needs the player pointer, so it comes before the pointer is cleared.
    user->m_player->UnregisterNotify(user);
    user->m_player = nullptr;
}

// Covers a player that appears after its user. The opposite order is handled in CreateUser, which
// looks for an existing player.
void CContext::OnPlayerCreated(CharClient::CPlayer* player) {
    if (CUser* user = player ? FindUserObject(*player->GetUserGuid()) : nullptr)
        AttachPlayer(user, player);
}

void CContext::OnPlayerDestroyed(CharClient::CPlayer* player) {
    CUser* user = player ? FindUserObject(*player->GetUserGuid()) : nullptr;
    // A user may be linked to a different player object with the same guid; destroying this one
    // must then leave that link alone.
    if (!user || user->m_player != player)
        return;
    DetachPlayer(user);
    // The player may have been the last thing holding the user, so this can delete it.
    MaybeRelease(user);
}

void CContext::OnCharacterCreated(CharClient::CCharacter* character) {
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    CUser* user = player ? FindUserObject(*player->GetUserGuid()) : nullptr;
    if (user && user->m_player == player)
        m_notify.ForEach(&PortalClient::IContextNotify::OnUserCharacterAdd, static_cast<IUser*>(user));
}

void CContext::OnCharacterDestroyed(CharClient::CCharacter* character) {
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    CUser* user = player ? FindUserObject(*player->GetUserGuid()) : nullptr;
    if (user && user->m_player == player)
        m_notify.ForEach(&PortalClient::IContextNotify::OnUserCharacterRemove, static_cast<IUser*>(user));
}

namespace {

const char* TypeWord(uint32_t type) {
    switch (type) {
        case PORTAL_CHANNEL_TYPE_PARTY:
            return "party";
        case PORTAL_CHANNEL_TYPE_PVP_TEAM:
            return "pvp team";
        case PORTAL_CHANNEL_TYPE_SQUAD:
            return "squad";
        case PORTAL_CHANNEL_TYPE_TEAM:
            return "team";
        case PORTAL_CHANNEL_TYPE_TVT_TEAM:
            return "tvt team";
        default:
            return "<unknown>";
    }
}

}  // namespace

// Fills an empty slot but never replaces an occupied one. If a user in party A also joins party B,
// A stays current, the conflict is logged, and B is still kept as a membership. RemoveMembership
// can promote B once A is left.
void CContext::MakeCurrent(CUser* user, CChannel* channel) {
    CChannel** slot = user->CurrentSlot(channel->m_type);
    if (!slot || *slot == channel)
        return;
    if (!*slot) {
        *slot = channel;
        return;
    }
    wchar id[GUID_TEXT_CHARS + 1];
    GuidToString(id, GUID_TEXT_CHARS + 1, user->m_guid);
    LogPrintf(LOG_ERROR, u"Portal channel conflict: '%s' (%s) is in %S channel (%s) and is now joining (%s).",
              user->m_name, id, TypeWord(channel->m_type), (*slot)->m_name, channel->m_name);
}

void CContext::FireMemberActive(CChannel* channel, CUser* user, uint32_t role) {
    // A channel that lost the conflict in MakeCurrent is not announced here. Types without a slot,
    // such as a PvP team, pass straight through.
    if (TypeHasCurrent(channel->m_type) && !user->IsCurrent(channel))
        return;
    IChannel* ichannel = channel;
    IUser* iuser = user;
    m_notify.ForEach(&PortalClient::IContextNotify::OnChannelMemberAdd, ichannel, iuser, role);
    CUser* client = ClientUser();
    if (user == client) {
        m_notify.ForEach(&PortalClient::IContextNotify::OnClientChannelJoin, ichannel, iuser, role);
        if (channel == client->m_party) {
            m_partyNotify.ForEach(&IPartyNotify::OnClientPartyJoin, ichannel, iuser, role);
            if (m_hasPendingInvite) {
                // Cleared before sending, so the invite that waited for a party goes out once even
                // if sending leads back here.
                m_hasPendingInvite = false;
                SendPartyInvite(m_pendingInviteRequest, channel, m_pendingInviteId, m_pendingInviteName);
            }
        }
    }
    // Listeners have just run and may have changed the client user or its channels, so the client
    // is fetched again before each following test.
    client = ClientUser();
    if (client && channel == client->m_party)
        m_partyNotify.ForEach(&IPartyNotify::OnPartyMemberAdd, ichannel, iuser, role);
    client = ClientUser();
    if (user == client && client && channel == client->m_squad)
        m_squadNotify.ForEach(&ISquadNotify::OnClientSquadJoin, ichannel, iuser, role);
    client = ClientUser();
    if (client && channel == client->m_squad)
        m_squadNotify.ForEach(&ISquadNotify::OnSquadMemberAdd, ichannel, iuser, role);
}

// Runs after the lists and the slot have been updated, so the caller passes in the old role and
// whether the channel was current.
void CContext::FireMemberRemoved(CChannel* channel, CUser* user, uint32_t oldRole, bool wasCurrent) {
    IChannel* ichannel = channel;
    IUser* iuser = user;
    m_notify.ForEach(&PortalClient::IContextNotify::OnChannelMemberRemove, ichannel, iuser, oldRole);
    // A pending party, squad or team member has no current slot, so its removal ends with the
    // general event above.
    if (TypeHasCurrent(channel->m_type) && !wasCurrent)
        return;
    CUser* client = ClientUser();
    // The client's own slot no longer points at this channel, so its case relies on wasCurrent and
    // the channel type. For another user, the client's slot is still valid and is compared
    // directly.
    const bool isClient = client && user == client;
    const bool party = isClient ? (wasCurrent && channel->m_type == PORTAL_CHANNEL_TYPE_PARTY)
                                : (client && channel == client->m_party);
    const bool squad = isClient ? (wasCurrent && channel->m_type == PORTAL_CHANNEL_TYPE_SQUAD)
                                : (client && channel == client->m_squad);
    const bool wasMember = PortalChannelRoleIsMember(oldRole);
    if (isClient && wasMember)
        m_notify.ForEach(&PortalClient::IContextNotify::OnClientChannelLeave, ichannel);
    if (isClient && party && wasMember) {
        m_partyNotify.ForEach(&IPartyNotify::OnClientPartyLeave, ichannel, iuser, oldRole);
        // An invite waiting for the client to have a party is dropped when the client leaves one.
        m_hasPendingInvite = false;
    }
    if (party)
        m_partyNotify.ForEach(&IPartyNotify::OnPartyMemberRemove, ichannel, iuser, oldRole);
    if (isClient && squad && wasMember)
        m_squadNotify.ForEach(&ISquadNotify::OnClientSquadLeave, ichannel, iuser, oldRole);
    if (squad)
        m_squadNotify.ForEach(&ISquadNotify::OnSquadMemberRemove, ichannel, iuser, oldRole);
}

void CContext::RemoveMembership(CUser* user, CChannel* channel) {
    ChannelMembership* membership = user->FindMembership(channel);
    if (!membership)
        return;
    // Saved before the erase, which invalidates the membership pointer. The pointer's offset from
    // the start of the vector gives the index to erase.
    const uint32_t oldRole = membership->role;
    user->m_channels.erase(user->m_channels.begin() + (membership - user->m_channels.data()));
    for (size_t i = 0; i < channel->m_members.size(); ++i) {
        if (channel->m_members[i] == user) {
            channel->m_members.erase(channel->m_members.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    channel->RemoveVotesOf(user, false);
    CChannel** slot = user->CurrentSlot(channel->m_type);
    const bool wasCurrent = slot && *slot == channel;
    CChannel* next = nullptr;
    if (wasCurrent) {
        *slot = nullptr;
        // Looks for another full membership of the same type to take over the slot; pending ones
        // are passed over. With A current and B held back by a conflict, leaving A makes B
        // current.
        for (const ChannelMembership& other : user->m_channels) {
            if (other.channel->m_type == channel->m_type && PortalChannelRoleIsMember(other.role)) {
                next = other.channel;
                break;
            }
        }
        *slot = next;
    }
    FireMemberRemoved(channel, user, oldRole, wasCurrent);
    // The new party's join was held back while the old one was current, so it is announced now,
    // after the old party's removal. The membership is looked up again because removal listeners
    // may have ended it.
    if (next && channel->m_type == PORTAL_CHANNEL_TYPE_PARTY) {
        if (const ChannelMembership* now = user->FindMembership(next))
            FireMemberActive(next, user, now->role);
    }
}

// Role 0 means the user is leaving; any other value joins or confirms. Guids of other members
// removed along with the client are appended to dropped when it is given; the leaving user is not.
// No user is released here, so callers must do that themselves.
void CContext::UpdateMembership(CUser* user, CChannel* channel, uint32_t role, std::vector<Guid>* dropped) {
    ChannelMembership* membership = user->FindMembership(channel);
    if (role && !membership) {
        user->m_channels.push_back({channel, role});
        channel->m_members.push_back(user);
        if (PortalChannelRoleIsMember(role)) {
            // The slot must be set before firing, because FireMemberActive ignores a party, squad
            // or team that is not current.
            MakeCurrent(user, channel);
            FireMemberActive(channel, user, role);
        } else {
            m_notify.ForEach(&PortalClient::IContextNotify::OnChannelMemberPending, static_cast<IChannel*>(channel),
                             static_cast<IUser*>(user), role);
        }
        return;
    }
    if (role && membership) {
        // Accepting an invite takes this path: the entry already exists, so only its role changes
        // before the join is announced. Repeating the same role does nothing.
        if (membership->role != role && PortalChannelRoleIsPending(membership->role) &&
            PortalChannelRoleIsMember(role)) {
            membership->role = role;
            MakeCurrent(user, channel);
            FireMemberActive(channel, user, role);
        }
        return;
    }
    if (!role && membership) {
        if (user == ClientUser()) {
            // The client leaving takes every other member's membership first.
            std::vector<CUser*> others = channel->m_members;
            // Works on a copy because RemoveMembership erases from the channel's member list. The
            // client goes last, so its slot still points at the channel and the party or squad
            // listeners hear of the others' removal.
            for (CUser* other : others) {
                if (other == user)
                    continue;
                RemoveMembership(other, channel);
                if (dropped)
                    dropped->push_back(other->m_guid);
            }
        }
        RemoveMembership(user, channel);
    }
}

}  // namespace PortalClient
