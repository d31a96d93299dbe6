#pragma once
// The game's model of the social service, as other modules and widgets see
// it: users, contacts, channels, groups and roles, and the portal client
// context that owns them (module slot 40). Only the context creates and
// destroys the objects; holders keep reference links (TRef), which an
// object's destruction clears. Client thread only.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Portal/PortalUtil.h"

namespace CharClient {
class CPlayer;
}
namespace PortalCli {
class IContext;
}

namespace PortalClient {

enum EPortalChannelType : uint32_t {
    PORTAL_CHANNEL_TYPE_ALL = 0,
    PORTAL_CHANNEL_TYPE_GUILD = 1,
    PORTAL_CHANNEL_TYPE_PARTY = 2,
    PORTAL_CHANNEL_TYPE_PVP_TEAM = 3,
    PORTAL_CHANNEL_TYPE_SQUAD = 4,
    PORTAL_CHANNEL_TYPE_TEAM = 5,
    PORTAL_CHANNEL_TYPE_TVT_TEAM = 6,
    PORTAL_CHANNEL_TYPES = 7,
};

enum EPortalChannelRole : uint32_t {
    PORTAL_CHANNEL_ROLE_NONE = 0,
    PORTAL_CHANNEL_ROLE_REQUESTED = 1,
    PORTAL_CHANNEL_ROLE_INVITED = 2,
    PORTAL_CHANNEL_ROLE_MEMBER = 3,
    PORTAL_CHANNEL_ROLE_ADMIN = 4,
    // The role of a vote entry that reports a vote taken back.
    PORTAL_CHANNEL_ROLE_VOTE_CLEARED = 5,
};
// Masks of 1 << role.
constexpr uint32_t PORTAL_CHANNEL_ROLE_MASK_PENDING = 0x06;
constexpr uint32_t PORTAL_CHANNEL_ROLE_MASK_MEMBER = 0x18;

enum EPortalContactKind : uint32_t {
    PORTAL_CONTACT_BLOCKED = 0,
    PORTAL_CONTACT_IGNORED = 1,
    PORTAL_CONTACT_NONE = 2,
    PORTAL_CONTACT_KEPT = 3,
    PORTAL_CONTACT_FOLLOWER = 4,
    PORTAL_CONTACT_FOLLOWING = 5,
    PORTAL_CONTACT_MUTUAL = 6,
};

// Parts of RequestGroupInfo.
constexpr uint32_t PORTAL_GROUP_PART_APP_DATA = 0x1;
constexpr uint32_t PORTAL_GROUP_PART_MEMBERS = 0x2;
constexpr uint32_t PORTAL_GROUP_PART_RULES = 0x4;

constexpr uint32_t PORTAL_GROUP_TYPES = 1;
constexpr uint32_t PORTAL_TRACKED_CRAFTING_DISCIPLINES = 2;
// A tracked crafting slot without discipline.
constexpr uint32_t PORTAL_CRAFTING_NONE = 8;
constexpr uint32_t PORTAL_USER_NAME_CHARS = 72;
constexpr uint32_t PORTAL_CHANNEL_NAME_CHARS = 128;
constexpr uint32_t PORTAL_GROUP_NAME_CHARS = 120;

// Contact kind of relation bits: the first rule that matches.
uint32_t PortalContactKind(uint32_t relation);

class IChannel;
class IGroup;
class IRole;

// Enumerations take an index cursor that the caller sets to 0; each call
// returns the next matching entry and moves the cursor past it; null ends.
class IUser : public IRefTarget<IUser> {
public:
    virtual void ClearRefs() = 0;
    virtual ~IUser() = default;
    virtual IGroup* EnumGroups(uint32_t* cursor) const = 0;
    virtual IGroup* EnumPendingGroups(uint32_t* cursor) const = 0;
    virtual IGroup* EnumMemberGroups(uint32_t* cursor) const = 0;
    // role (may be null) receives the membership's role value.
    virtual IChannel* EnumChannels(uint32_t* cursor, uint32_t* role) const = 0;
    virtual IChannel* EnumPendingChannels(uint32_t* cursor, uint32_t* role) const = 0;
    virtual IChannel* EnumMemberChannels(uint32_t* cursor, uint32_t* role) const = 0;
    virtual IChannel* GetTeamChannel() const = 0;
    virtual IChannel* GetSquadChannel() const = 0;
    virtual uint32_t GetSequence() const = 0;
    // The attached player while it has a character, else null.
    virtual CharClient::CPlayer* GetPlayer() const = 0;
    virtual uint32_t GetPlayerId() const = 0;
    virtual const Guid& GetUserId() const = 0;
    virtual const wchar* GetName() const = 0;
    // EPortalStatus.
    virtual uint32_t GetStatus() const = 0;
    // The role text in the group and its characters (terminator included);
    // null and 0 when not a member.
    virtual const wchar* GetGroupRole(const IGroup* group, uint32_t* chars) const = 0;
    virtual uint32_t GetChannelRole(const IChannel* channel) const = 0;
    virtual bool IsInClientGuild() const = 0;
    virtual bool IsClient() const = 0;
    virtual IChannel* GetPartyChannel() const = 0;
    virtual bool HasPendingParty() const = 0;
    virtual bool IsInParty() const = 0;
    virtual bool IsInClientParty() const = 0;
    virtual uint32_t InviteToParty() = 0;
    virtual uint32_t KickFromParty() = 0;
    virtual bool IsSquadAdmin() const = 0;
    virtual uint32_t GetAchievementPoints() const = 0;
    virtual uint32_t GetCraftingDiscipline(uint32_t index) const = 0;
    virtual uint32_t GetCraftingRating(uint32_t index) const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetMapId() const = 0;
    // Null when the user data give none.
    virtual const wchar* GetCharacterName() const = 0;
    virtual void GetPvpPair(uint32_t* first, uint32_t* second) const = 0;
    virtual uint32_t GetProfession() const = 0;
    virtual uint32_t GetSectorId() const = 0;
    virtual const wchar* GetDisplayName() const = 0;
    virtual uint32_t GetIe() const = 0;
    virtual uint32_t GetShard() const = 0;
};

class IContact : public IRefTarget<IContact> {
public:
    virtual void ClearRefs() = 0;
    virtual ~IContact() = default;
    virtual uint32_t GetSequence() const = 0;
    virtual IUser* GetUser() const = 0;
    virtual const Guid& GetTargetUserId() const = 0;
    virtual const wchar* GetTargetName() const = 0;
    virtual const wchar* GetAlias() const = 0;
    // EPortalContactKind.
    virtual uint32_t GetKind() const = 0;
    // The alias, else the user's name, else "<unknown>".
    virtual const wchar* GetDisplayName() const = 0;
    virtual uint32_t GetStatus() const = 0;
    // Sends the new alias; the request id.
    virtual uint32_t SetAlias(const wchar* alias) = 0;
};

class IChannel : public IRefTarget<IChannel> {
public:
    virtual void ClearRefs() = 0;
    virtual ~IChannel() = default;
    virtual IUser* EnumMembers(uint32_t* cursor) const = 0;
    virtual IUser* EnumPendingMembers(uint32_t* cursor) const = 0;
    virtual IUser* EnumActiveMembers(uint32_t* cursor) const = 0;
    virtual const Guid& GetGroupId() const = 0;
    virtual uint32_t CountPendingMembers() const = 0;
    virtual uint32_t CountActiveMembers() const = 0;
    virtual IUser* GetFirstAdmin() const = 0;
    virtual uint32_t GetSequence() const = 0;
    virtual const wchar* GetName() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetValue4() const = 0;
    virtual bool IsClientPending() const = 0;
    virtual bool IsClientMember() const = 0;
    virtual uint32_t GetVoteCount() const = 0;
    virtual const ChannelVote* GetVote(uint32_t index) const = 0;
    virtual uint32_t SetMemberRole(IUser* user, uint32_t role) = 0;
    virtual uint32_t InviteSelf() = 0;
    virtual uint32_t Leave() = 0;
    virtual uint32_t Talk(const wchar* text) = 0;
};

class IGroup {
public:
    virtual const Guid& GetGroupId() const = 0;
    virtual const wchar* GetName() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual IUser* GetLeader() const = 0;
    virtual uint32_t CountMembers() const = 0;
    virtual uint32_t CountOnlineMembers() const = 0;
    virtual IRole* GetMemberRole(const IUser* user) const = 0;
    // The same as GetMemberRole.
    virtual IRole* GetRoleOfMember(const IUser* user) const = 0;
    // chars counts the terminator, or -1 for a terminated name.
    virtual IRole* FindRole(const wchar* name, int32_t chars) const = 0;
    virtual IUser* EnumMembers(uint32_t* cursor) const = 0;
    virtual IUser* EnumActiveMembers(uint32_t* cursor) const = 0;
    // The role after previous (null: the first); null at the end.
    virtual IRole* EnumRoles(const IRole* previous) const = 0;
    virtual void WatchEventLists(uint32_t scope, uint32_t count, const uint32_t* listIds) = 0;
    virtual void UnwatchEventLists(uint32_t scope, uint32_t count, const uint32_t* listIds) = 0;
    virtual void Watch(uint32_t flags) = 0;
    virtual void Unwatch(uint32_t flags) = 0;

protected:
    ~IGroup() = default;
};

class IRole {
public:
    virtual bool IsMemberOrLeader() const = 0;
    virtual bool IsRealNonLeader() const = 0;
    virtual bool IsReal() const = 0;
    // The same as IsRealNonLeader.
    virtual bool IsOfficerOrMember() const = 0;
    virtual uint32_t Outranks(const IRole* other) const = 0;
    virtual uint32_t AllowsFlags(uint32_t flags) const = 0;
    virtual uint32_t GetSequence() const = 0;
    virtual void GetFlags(uint32_t* flags) const = 0;
    virtual IGroup* GetGroup() const = 0;
    // The same as GetGroup.
    virtual IGroup* GetOwningGroup() const = 0;
    // chars receives the characters with the terminator.
    virtual const wchar* GetName(uint32_t* chars) const = 0;
    virtual uint32_t GetRank() const = 0;
    virtual uint32_t HasFlags(uint32_t mask) const = 0;
    virtual bool IsPending() const = 0;
    // The same as IsReal.
    virtual bool IsRealRole() const = 0;
    virtual bool IsLeader() const = 0;
    virtual uint32_t Remove() = 0;
    virtual uint32_t Update(uint32_t flags, const wchar* newName, uint32_t rank) = 0;
    virtual uint32_t SetRank(uint32_t rank) = 0;

protected:
    ~IRole() = default;
};

// Operations that send a request return its id (1 to 0x1FFFFFFF; 0 when
// nothing was sent); the outcome comes back once through OnRequestResult.
// Enumerations of the context take the previous object (null starts) and
// return null at the end.
class IContext {
public:
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void Reset() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void PartyCliCommand(const wchar* text) = 0;
    virtual uint32_t SetStatus(uint32_t status) = 0;
    virtual Guid GetClientUserId() const = 0;
    virtual IUser* GetClientUser() const = 0;
    virtual IChannel* EnumChannels(const IChannel* previous) const = 0;
    virtual IGroup* EnumGroups(const IGroup* previous) const = 0;
    virtual IGroup* FindGroup(const Guid& groupId) const = 0;
    virtual void AddGroupNotify(IGroupNotify* notify) = 0;
    virtual void RemoveGroupNotify(IGroupNotify* notify) = 0;
    virtual void RequestGroupInfo(const Guid& groupId, uint32_t parts) = 0;
    virtual uint32_t InviteToGroup(const Guid& groupId, const Guid& userId, const wchar* userName) = 0;
    virtual void SetGroupMemberRole(const Guid& groupId, const Guid& userId, const IRole* role) = 0;
    // guild: the guild's id, or null for none.
    virtual void RepresentGuild(const Guid* guildId) = 0;
    virtual uint32_t InviteToGuildByName(const wchar* userName) = 0;
    virtual uint32_t InviteToGuildById(const Guid& userId) = 0;
    virtual IUser* EnumUsers(const IUser* previous) const = 0;
    virtual IUser* FindUserByPlayer(const CharClient::CPlayer* player) const = 0;
    virtual IUser* FindUser(const Guid& userId) const = 0;
    virtual uint32_t RequestUserInfoByName(const wchar* name, uint32_t parts) = 0;
    virtual IChannel* GetPartyChannel() const = 0;
    virtual uint32_t GetClientPartyRole() const = 0;
    virtual void AddPartyNotify(IPartyNotify* notify) = 0;
    virtual void RemovePartyNotify(IPartyNotify* notify) = 0;
    virtual uint32_t CreateParty() = 0;
    virtual uint32_t InviteToPartyByName(const wchar* userName) = 0;
    virtual uint32_t InviteToPartyById(const Guid& userId) = 0;
    virtual uint32_t JoinPartyOfName(const wchar* userName) = 0;
    virtual uint32_t JoinPartyOfUser(const Guid& userId) = 0;
    virtual uint32_t KickFromParty(const Guid& userId) = 0;
    virtual IChannel* GetSquadChannel() const = 0;
    virtual uint32_t GetClientSquadRole() const = 0;
    virtual bool IsClientSquadAdmin() const = 0;
    virtual void AddSquadNotify(ISquadNotify* notify) = 0;
    virtual void RemoveSquadNotify(ISquadNotify* notify) = 0;
    virtual void CreateSquad() = 0;
    virtual uint32_t InviteToSquadByName(const wchar* userName) = 0;
    virtual uint32_t InviteToSquadById(const Guid& userId) = 0;
    virtual uint32_t LeaveSquad() = 0;
    virtual IContact* EnumContacts(const IContact* previous) const = 0;
    virtual IContact* FindContact(const Guid& targetUserId) const = 0;
    virtual uint32_t AddFriendByName(const wchar* userName) = 0;
    virtual uint32_t AddFriendById(const Guid& userId) = 0;
    virtual uint32_t RemoveContact(const Guid& userId) = 0;
    virtual uint32_t BlockUser(const Guid& userId) = 0;
    // The same as RemoveContact, in a second place of the interface.
    virtual uint32_t RemoveContactAgain(const Guid& userId) = 0;

protected:
    ~IContext() = default;
};

}  // namespace PortalClient

// The context of module slot 40 (null while the slot holds none).
PortalClient::IContext* PortalModelContext();
// The module as the view drives it; the start-up initialiser installs it
// as PortalClientContext.
PortalCli::IContext* PortalViewContext();
