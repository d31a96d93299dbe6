/*
 * Declares the object graph behind the portal interfaces. One context keeps hash tables of
 * channels, groups, users and contacts, while roles sit in a table of their group. Requests leave
 * through the context's ISend; application events come in through OnAppEvent and request outcomes
 * through OnRequestResultMsg, and listeners hear of changes through the context's notify lists.
 * Users, channels and groups refer to one another by raw pointers held on both sides, so a
 * membership change has to touch both objects, and an object must be unlinked from the others
 * before it is destroyed.
 */
#pragma once
// The objects of the portal model and the context that owns them.

#include "Core/Basics/Ref.h"
#include "Core/Collections/Hash.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalSend.h"
#include "Game/Portal/PortalUserData.h"
#include "Services/TagList/TagList.h"

#include <string>
#include <vector>

namespace PortalClient {

// The membership structs and CUser hold pointers to classes defined further down, so the names
// have to be known here.
class CChannel;
class CContext;
class CGroup;
class CRole;

// A GUID key, hashed with GuidHash.
class CHashKeyGuid {
public:
    using KeyArg = const Guid&;
    virtual ~CHashKeyGuid() = default;
    // Static, so a bare Guid can be hashed for a lookup without building an object. It must agree
    // with KeyEquals: equal Guids have to give equal hashes, or a lookup searches the wrong chain.
    static uint32_t KeyHash(const Guid& key);
    bool KeyEquals(const Guid& key) const { return !GuidNotEqual(m_guid, key); }

    // The key itself. It must not change while the object is linked in a table, because the object
    // would stay filed under the old hash and no longer be found.
    Guid m_guid;

protected:
    // Protected, so the key exists just as a base of a real object. For a user or a group it is
    // the object's own id; for a contact it is the id of the target user, not of the owner.
    explicit CHashKeyGuid(const Guid& guid) : m_guid(guid) {}
};

// The next member from the index cursor that match accepts; null after the
// last.
template <typename Member, typename Match>
Member* NextMember(const std::vector<Member*>& members, uint32_t* cursor, Match match) {
    // The loop below tests the cursor again, so a null one that gets past the assertion ends in a
    // null result and not in a bad read.
    ASSERTMSG(cursor, "index");
    while (cursor && *cursor < members.size()) {
        // The cursor moves on before the test, so the next call resumes behind the member
        // returned. With members A, B, C and a match that refuses B, a cursor of 0 gives A and
        // becomes 1, then gives C and becomes 3, then gives null and stays 3. Erasing an entry
        // already passed shifts the rest down, and the walk misses one.
        Member* member = members[(*cursor)++];
        if (match(member))
            return member;
    }
    return nullptr;
}

// The user's side of a group membership. The role is kept as text and not as a CRole pointer, so
// the entry does not dangle when the role object is destroyed; rank and flags have to be looked up
// through the group's role table.
struct GroupMembership {
    CGroup* group;
    std::u16string role;
};

// The user's side of a channel membership, and the place where the role number lives: the
// channel's own member list holds bare user pointers. The channel pointer is not owning, so the
// entry must go before the channel does.
struct ChannelMembership {
    CChannel* channel;
    uint32_t role;
};

// Keyed by user id in the context's table. It listens to its player through IPlayerNotify, which
// is how a guild change of the player reaches the model.
class CUser final : public IUser, public CHashKeyGuid, public CharClient::IPlayerNotify {
public:
    CUser(CContext* context, const Guid& userId, uint32_t sequence);
    ~CUser() override;
    // Copying is barred because channels, groups and the table refer to this very object by
    // address; a copy would share the hash link and reference chain state without being known to
    // any of them.
    CUser(const CUser&) = delete;
    CUser& operator=(const CUser&) = delete;

    // The head of the chain of TRefs to this user is stored in the user, so the references can be
    // reached from the object they refer to. There is no count: a null head means an empty chain.
    TRef<IUser>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IUser>* first) override { m_refFirst = first; }
    void ClearRefs() override;
    IGroup* EnumGroups(uint32_t* cursor) const override;
    IGroup* EnumPendingGroups(uint32_t* cursor) const override;
    IGroup* EnumMemberGroups(uint32_t* cursor) const override;
    IChannel* EnumChannels(uint32_t* cursor, uint32_t* role) const override;
    IChannel* EnumPendingChannels(uint32_t* cursor, uint32_t* role) const override;
    IChannel* EnumMemberChannels(uint32_t* cursor, uint32_t* role) const override;
    IChannel* GetTeamChannel() const override;
    IChannel* GetSquadChannel() const override;
    uint32_t GetSequence() const override { return m_sequence; }
    CharClient::CPlayer* GetPlayer() const override;
    uint32_t GetPlayerId() const override;
    const Guid& GetUserId() const override { return m_guid; }
    const wchar* GetName() const override { return m_name; }
    uint32_t GetStatus() const override;
    const wchar* GetGroupRole(const IGroup* group, uint32_t* chars) const override;
    uint32_t GetChannelRole(const IChannel* channel) const override;
    bool IsInClientGuild() const override;
    bool IsClient() const override;
    IChannel* GetPartyChannel() const override;
    bool HasPendingParty() const override;
    bool IsInParty() const override;
    bool IsInClientParty() const override;
    uint32_t InviteToParty() override;
    uint32_t KickFromParty() override;
    bool IsSquadAdmin() const override;
    // This and the similar getters read m_data as last stored and send nothing to the portal, so
    // they can lag behind until new user data arrives.
    uint32_t GetAchievementPoints() const override { return m_data.achievementPoints; }
    uint32_t GetCraftingDiscipline(uint32_t index) const override;
    uint32_t GetCraftingRating(uint32_t index) const override;
    uint32_t GetLevel() const override { return m_data.level; }
    uint32_t GetMapId() const override { return m_data.mapId; }
    const wchar* GetCharacterName() const override;
    void GetPvpPair(uint32_t* first, uint32_t* second) const override;
    uint32_t GetProfession() const override { return m_data.profession; }
    uint32_t GetSectorId() const override { return m_data.sectorId; }
    const wchar* GetDisplayName() const override;
    uint32_t GetIe() const override { return m_data.ie; }
    uint32_t GetShard() const override { return m_data.shard; }

    void OnGuildChanged(CharClient::CPlayer* player, const Guid* previous) override;

    // The entry belongs to m_channels, so the pointer must not be kept across a change of the
    // user's memberships.
    ChannelMembership* FindMembership(const CChannel* channel);
    GroupMembership* FindGroupMembership(const Guid& groupId);
    // The user's current channel of the type, for party, squad and team;
    // null for the other types.
    CChannel** CurrentSlot(uint32_t type);
    bool IsCurrent(const CChannel* channel);
    void SetName(const wchar* name);

    THashNode<CUser> m_hashNode;
    CContext* m_context;
    // Entries are held by value in this vector and the next one. Adding or erasing one may move
    // the others, which invalidates pointers and iterators into the vector.
    std::vector<GroupMembership> m_groups;
    std::vector<ChannelMembership> m_channels;
    CUserData m_data;
    // GetName hands out this buffer itself, so text that must outlive a rename or the user has to
    // be copied.
    wchar m_name[PORTAL_USER_NAME_CHARS] = {};
    // The current channel for each of three types, not owned. CurrentSlot gives out the address of
    // one of these pointers, so a caller can replace or clear it as well as read it. A slot must
    // be cleared before its channel is destroyed.
    CChannel* m_party = nullptr;
    CChannel* m_squad = nullptr;
    CChannel* m_team = nullptr;
    TRef<IUser>* m_refFirst = nullptr;
    // Null while no player is attached. The context sets and clears the link through AttachPlayer
    // and DetachPlayer, since the player belongs to the character module and can go away first.
    CharClient::CPlayer* m_player = nullptr;
    // ENetPortalPresStatus: 0 online, 1 offline, 2 away.
    uint32_t m_presStatus = 1;
    // Channels keep their votes sorted by this number, so changing it while the user has a vote
    // entry would break that order.
    uint32_t m_sequence;
};

// A contact is keyed by its target user's id and stores no CUser pointer. The target's name and
// the alias are kept here, so both remain available when there is no user object for the target.
class CContact final : public IContact, public CHashKeyGuid {
public:
    CContact(CContext* context, const Guid& ownerId, const Guid& targetId, uint32_t sequence);
    ~CContact() override;
    CContact(const CContact&) = delete;
    CContact& operator=(const CContact&) = delete;

    TRef<IContact>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IContact>* first) override { m_refFirst = first; }
    void ClearRefs() override;
    uint32_t GetSequence() const override { return m_sequence; }
    IUser* GetUser() const override;
    const Guid& GetTargetUserId() const override { return m_guid; }
    const wchar* GetTargetName() const override { return m_targetName; }
    // Points into m_alias, so it is valid until the alias next changes. Without an alias it is an
    // empty string and not null.
    const wchar* GetAlias() const override { return m_alias.c_str(); }
    uint32_t GetKind() const override { return m_kind; }
    const wchar* GetDisplayName() const override;
    uint32_t GetStatus() const override;
    uint32_t SetAlias(const wchar* alias) override;

    THashNode<CContact> m_hashNode;
    CContext* m_context;
    Guid m_ownerId;
    wchar m_targetName[PORTAL_USER_NAME_CHARS] = {};
    uint32_t m_kind = PORTAL_CONTACT_NONE;
    uint32_t m_dataCenter = 0;
    std::u16string m_alias;
    TRef<IContact>* m_refFirst = nullptr;
    uint32_t m_sequence;
};

// One entry of a channel's "_W" roster.
struct ChannelRosterEntry {
    std::u16string name;
    float first;
    float second;
    uint32_t kind;
};

// Found by name in the context's table, unlike users, groups and contacts, which are found by
// Guid. m_groupId is an ordinary field and plays no part in the lookup.
class CChannel final : public IChannel, public THashKeyStrPtr<wchar, THashKeyStrCmpI> {
public:
    CChannel(CContext* context, const wchar* name, uint32_t type, uint32_t sequence);
    ~CChannel() override;
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    TRef<IChannel>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IChannel>* first) override { m_refFirst = first; }
    void ClearRefs() override;
    IUser* EnumMembers(uint32_t* cursor) const override;
    IUser* EnumPendingMembers(uint32_t* cursor) const override;
    IUser* EnumActiveMembers(uint32_t* cursor) const override;
    const Guid& GetGroupId() const override { return m_groupId; }
    uint32_t CountPendingMembers() const override;
    uint32_t CountActiveMembers() const override;
    IUser* GetFirstAdmin() const override;
    uint32_t GetSequence() const override { return m_sequence; }
    const wchar* GetName() const override { return m_name; }
    uint32_t GetType() const override { return m_type; }
    uint32_t GetValue4() const override { return m_value4; }
    bool IsClientPending() const override;
    bool IsClientMember() const override;
    // Valid indexes for GetVote run from 0 to this count less one. SetVote and RemoveVotesOf can
    // change the list, so read the count again after either.
    uint32_t GetVoteCount() const override { return static_cast<uint32_t>(m_votes.size()); }
    const ChannelVote* GetVote(uint32_t index) const override;
    uint32_t SetMemberRole(IUser* user, uint32_t role) override;
    uint32_t InviteSelf() override;
    uint32_t Leave() override;
    uint32_t Talk(const wchar* text) override;

    // The member's role as the role-filtered counts see it: member roles
    // count in a party, squad or team channel only where it is current.
    uint32_t CountedRole(CUser* user) const;
    // Stores the member's vote (vote user null: taken back) and returns the
    // entry listeners get.
    ChannelVote SetVote(CUser* member, CUser* vote, uint32_t role);
    // Drops the member's entry and, with asVoteToo, the entries that name
    // the user as the vote.
    void RemoveVotesOf(const CUser* user, bool asVoteToo);
    const std::vector<ChannelRosterEntry>& GetRoster() const { return m_roster; }

    THashNode<CChannel> m_hashNode;
    CContext* m_context;
    std::vector<ChannelRosterEntry> m_roster;
    Guid m_groupId{};
    // Pending and active members share this one list. Roles are not stored here, so telling the
    // two apart means asking the user for its role in this channel.
    std::vector<CUser*> m_members;
    uint32_t m_type;
    uint32_t m_value4 = 4;
    wchar m_name[PORTAL_CHANNEL_NAME_CHARS] = {};
    // Sorted by the member's sequence number.
    std::vector<ChannelVote> m_votes;
    TRef<IChannel>* m_refFirst = nullptr;
    uint32_t m_sequence;
};

// Belongs to one group, whose table finds it by name; it has no context pointer and reaches the
// context through m_group. Unlike users, contacts and channels it keeps no chain of references, so
// a plain role pointer must not be held past DestroyRole.
class CRole final : public IRole, public THashKeyStrCopy<wchar, THashKeyStrCmp> {
public:
    CRole(CGroup* group, const wchar* name, uint32_t sequence);

    bool IsMemberOrLeader() const override;
    bool IsRealNonLeader() const override;
    bool IsReal() const override;
    bool IsOfficerOrMember() const override { return IsRealNonLeader(); }
    uint32_t Outranks(const IRole* other) const override;
    uint32_t AllowsFlags(uint32_t flags) const override;
    uint32_t GetSequence() const override { return m_sequence; }
    void GetFlags(uint32_t* flags) const override;
    IGroup* GetGroup() const override;
    IGroup* GetOwningGroup() const override { return GetGroup(); }
    const wchar* GetName(uint32_t* chars) const override;
    uint32_t GetRank() const override { return m_rank; }
    // Returns the overlapping bits, not a yes or no. Flags 6 with mask 3 give 2, so nonzero means
    // at least one bit matches; to require the whole mask, compare the result with the mask.
    uint32_t HasFlags(uint32_t mask) const override { return m_flags & mask; }
    bool IsPending() const override;
    bool IsRealRole() const override { return IsReal(); }
    // Leadership is rank 1 exactly. A role starts with rank 0, so it does not count as the
    // leader's role until its rank has been filled in.
    bool IsLeader() const override { return m_rank == 1; }
    uint32_t Remove() override;
    uint32_t Update(uint32_t flags, const wchar* newName, uint32_t rank) override;
    uint32_t SetRank(uint32_t rank) override;

    THashNode<CRole> m_hashNode;
    bool m_known = false;
    CGroup* m_group;
    uint32_t m_rank = 0;
    uint32_t m_flags = 0;
    uint32_t m_sequence;
};

// One counted watch per flag bit, so several watchers can share a flag. A flags value of 5
// concerns the entries with keys 0 and 2.
struct WatchFlagRef {
    uint32_t key;  // the flag's bit index
    uint32_t references;
};
struct WatchListRef {
    // Scope 2 with list 7 gives 0x0000000200000007, so equal list ids in different scopes stay
    // apart. The scope must be widened to 64 bits before the shift, because shifting a 32-bit
    // value by 32 is undefined.
    uint64_t key;  // scope value << 32 | list id
    uint32_t references;
};

// Keyed by group id. It holds its roles in a table of its own, so role names need to be distinct
// within one group but may repeat between groups. Its members are plain pointers to users kept by
// the context.
class CGroup final : public IGroup, public CHashKeyGuid {
public:
    CGroup(CContext* context, const Guid& groupId, uint32_t type);
    ~CGroup() override;
    CGroup(const CGroup&) = delete;
    CGroup& operator=(const CGroup&) = delete;

    const Guid& GetGroupId() const override { return m_guid; }
    const wchar* GetName() const override { return m_name; }
    uint32_t GetType() const override { return m_groupType; }
    IUser* GetLeader() const override;
    uint32_t CountMembers() const override;
    uint32_t CountOnlineMembers() const override;
    IRole* GetMemberRole(const IUser* user) const override;
    IRole* GetRoleOfMember(const IUser* user) const override { return GetMemberRole(user); }
    IRole* FindRole(const wchar* name, int32_t chars) const override;
    IUser* EnumMembers(uint32_t* cursor) const override;
    IUser* EnumActiveMembers(uint32_t* cursor) const override;
    IRole* EnumRoles(const IRole* previous) const override;
    void WatchEventLists(uint32_t scope, uint32_t count, const uint32_t* listIds) override;
    void UnwatchEventLists(uint32_t scope, uint32_t count, const uint32_t* listIds) override;
    void Watch(uint32_t flags) override;
    void Unwatch(uint32_t flags) override;

    CRole* FindRoleByName(const wchar* name) const { return m_roles.Find(name); }
    // Takes just a name and a sequence number, so the new role has rank 0 and no flags, and
    // m_known is false, until the caller fills these in.
    CRole* AddRole(const wchar* name, uint32_t sequence);
    void DestroyRole(CRole* role);
    // Sends "SetWatch" with what is watched now.
    void SendWatch();
    // Empties both watch tables; sends once more when anything was watched.
    void ClearWatches();

    THashNode<CGroup> m_hashNode;
    CContext* m_context;
    std::vector<CUser*> m_members;
    wchar m_name[PORTAL_GROUP_NAME_CHARS] = {};
    uint32_t m_groupType;
    THash<CRole> m_roles;
    std::vector<WatchFlagRef> m_watchFlags;
    std::vector<WatchListRef> m_watchLists;
};

// Prints one line of "/.partycli".
using PortalPrintFn = void (*)(void* user, const wchar* line);

// Listens to the character module and is the source of the portal model's own notifications, so it
// stands on both sides of a notify interface.
class CContext final : public IContext, public CharClient::IContextNotify {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void AddNotify(PortalClient::IContextNotify* notify) override;
    // The namespace is spelled out because the character module has an IContextNotify too, and it
    // is a base of this class: the bare name would mean that base here.
    void RemoveNotify(PortalClient::IContextNotify* notify) override;
    void Connect() override;
    void Disconnect() override;
    void Reset() override;
    void Start() override;
    // Stopping is a full Reset, so a change to Reset changes Stop as well.
    void Stop() override { Reset(); }
    void PartyCliCommand(const wchar* text) override;
    // The result is a request id, not an outcome. Listeners later get that id with the outcome:
    // the loopback test sees 0 for an accepted status and 3007 for an invite the portal refuses.
    uint32_t SetStatus(uint32_t status) override;
    Guid GetClientUserId() const override;
    IUser* GetClientUser() const override { return m_clientUser.Get(); }
    IChannel* EnumChannels(const IChannel* previous) const override;
    IGroup* EnumGroups(const IGroup* previous) const override;
    IGroup* FindGroup(const Guid& groupId) const override;
    void AddGroupNotify(IGroupNotify* notify) override;
    void RemoveGroupNotify(IGroupNotify* notify) override;
    void RequestGroupInfo(const Guid& groupId, uint32_t parts) override;
    uint32_t InviteToGroup(const Guid& groupId, const Guid& userId, const wchar* userName) override;
    void SetGroupMemberRole(const Guid& groupId, const Guid& userId, const IRole* role) override;
    void RepresentGuild(const Guid* guildId) override;
    uint32_t InviteToGuildByName(const wchar* userName) override;
    uint32_t InviteToGuildById(const Guid& userId) override;
    IUser* EnumUsers(const IUser* previous) const override;
    IUser* FindUserByPlayer(const CharClient::CPlayer* player) const override;
    IUser* FindUser(const Guid& userId) const override;
    uint32_t RequestUserInfoByName(const wchar* name, uint32_t parts) override;
    IChannel* GetPartyChannel() const override;
    uint32_t GetClientPartyRole() const override;
    void AddPartyNotify(IPartyNotify* notify) override;
    void RemovePartyNotify(IPartyNotify* notify) override;
    uint32_t CreateParty() override;
    uint32_t InviteToPartyByName(const wchar* userName) override;
    uint32_t InviteToPartyById(const Guid& userId) override;
    uint32_t JoinPartyOfName(const wchar* userName) override;
    uint32_t JoinPartyOfUser(const Guid& userId) override;
    uint32_t KickFromParty(const Guid& userId) override;
    IChannel* GetSquadChannel() const override;
    uint32_t GetClientSquadRole() const override;
    bool IsClientSquadAdmin() const override;
    void AddSquadNotify(ISquadNotify* notify) override;
    void RemoveSquadNotify(ISquadNotify* notify) override;
    void CreateSquad() override;
    uint32_t InviteToSquadByName(const wchar* userName) override;
    uint32_t InviteToSquadById(const Guid& userId) override;
    uint32_t LeaveSquad() override;
    IContact* EnumContacts(const IContact* previous) const override;
    IContact* FindContact(const Guid& targetUserId) const override;
    uint32_t AddFriendByName(const wchar* userName) override;
    uint32_t AddFriendById(const Guid& userId) override;
    uint32_t RemoveContact(const Guid& userId) override;
    uint32_t BlockUser(const Guid& userId) override;
    uint32_t RemoveContactAgain(const Guid& userId) override { return RemoveContact(userId); }

    // CharClient::IContextNotify
    void OnCharacterCreated(CharClient::CCharacter* character) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnPlayerCreated(CharClient::CPlayer* player) override;
    // A user may still hold this player as its raw m_player, so the link has to be dropped before
    // the player is gone.
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

    // One application event (code, payload); unknown codes are ignored and
    // bodies that do not read are skipped with an Error line.
    void OnAppEvent(uint32_t code, const void* data, uint32_t bytes);
    // Game message 446.
    void OnRequestResultMsg(uint32_t requestId, const ClientErrInfo& error);

    // Test seams.
    void SetSend(ISend* send) { m_send = send ? send : PortalSendDefault(); }
    // The user word is handed back unchanged as the first argument of the print function, so what
    // it points to must stay alive as long as the function is set.
    void SetPrint(PortalPrintFn print, void* user) {
        m_print = print;
        m_printUser = user;
    }
    void SetRequestCounterForTest(uint32_t counter) { m_requestCounter = counter; }
    void SetSequenceForTest(uint32_t sequence) { m_sequence = sequence; }

    // For the model objects.
    uint32_t NextRequestId();
    uint32_t NextSequence();
    ISend* Send() const { return m_send; }
    // The downcast relies on m_clientUser holding nothing but CUser objects of this model. A null
    // reference gives null, so callers must allow for a client user not yet known.
    CUser* ClientUser() const { return static_cast<CUser*>(m_clientUser.Get()); }
    CUser* FindUserObject(const Guid& userId) const;
    CChannel* FindChannel(const wchar* name) const;
    TTagList<PortalClient::IContextNotify>& ContextListeners() { return m_notify; }
    uint32_t SetChannelRole(CChannel* channel, const Guid& userId, uint32_t role);
    uint32_t SendPartyInvite(uint32_t requestId, CChannel* party, const Guid& userId, const wchar* userName);

private:
    // Gives the event code access to the private create, destroy, membership and notify steps
    // below.
    friend class CContextEvents;

    // Takes both an id and a name because the public ById and ByName calls each know just one of
    // the two.
    uint32_t InviteToParty(const Guid& userId, const wchar* userName);
    uint32_t InviteToGuild(const Guid& userId, const wchar* userName);
    uint32_t InviteToSquad(const Guid& userId, const wchar* userName);
    uint32_t JoinPartyOf(const Guid& userId, const wchar* userName);
    uint32_t SetRelation(const Guid& userId, const wchar* userName, uint32_t relation);
    // Arguments travel as C varargs, so their types must match the format exactly; pass a string
    // object as its c_str().
    void Print(const wchar* format, ...);
    void RequestResult(uint32_t requestId, const ClientErrInfo& error);

    // Users.
    CUser* CreateUser(const Guid& userId, const wchar* name);
    bool IsHeld(CUser* user) const;
    // Destroys the user when nothing holds it.
    void MaybeRelease(CUser* user);
    // Unconditional, unlike MaybeRelease. Channels, groups and votes hold raw user pointers, so
    // none may still name this user. After either call the caller must treat its own pointer as
    // possibly dead.
    void DestroyUser(CUser* user);
    void AttachPlayer(CUser* user, CharClient::CPlayer* player);
    void DetachPlayer(CUser* user);

    // Channels.
    CChannel* CreateChannel(const wchar* name, uint32_t type);
    void DestroyChannel(CChannel* channel);
    // Dropped users are collected as ids and not as pointers, because an id stays usable even if
    // the user is destroyed before the list is read.
    void UpdateMembership(CUser* user, CChannel* channel, uint32_t role, std::vector<Guid>* dropped);
    void MakeCurrent(CUser* user, CChannel* channel);
    void RemoveMembership(CUser* user, CChannel* channel);
    void FireMemberActive(CChannel* channel, CUser* user, uint32_t role);
    // The old role and the current state are passed in because they can no longer be read from the
    // user once the membership has been removed.
    void FireMemberRemoved(CChannel* channel, CUser* user, uint32_t oldRole, bool wasCurrent);

    // Groups.
    CGroup* CreateGroup(const Guid& groupId, uint32_t type);
    void DestroyGroup(CGroup* group);
    void UpdateGroupMembership(CUser* user, CGroup* group, const wchar* role);

    // Contacts.
    void DestroyContact(CContact* contact);

    TRef<IUser> m_clientUser;
    uint32_t m_pendingPartyRequest = 0;
    TTagList<PortalClient::IContextNotify> m_notify;
    TTagList<IGroupNotify> m_groupNotify;
    TTagList<IPartyNotify> m_partyNotify;
    TTagList<ISquadNotify> m_squadNotify;
    uint32_t m_requestCounter = 0;
    // Members are destroyed in reverse order of declaration: contacts, users, groups, channels,
    // and after them the listener lists and m_clientUser above. Moving a table changes what still
    // exists when its objects are destroyed.
    THash<CChannel> m_channels;
    THash<CGroup> m_groups;
    THash<CUser> m_users;
    THash<CContact> m_contacts;
    wchar m_pendingInviteName[PORTAL_USER_NAME_CHARS] = {};
    Guid m_pendingInviteId{};
    bool m_hasPendingInvite = false;
    uint32_t m_pendingInviteRequest = 0;
    uint32_t m_sequence = 1;

    // Has no initializer, so the constructor must set it before anything is sent. SetSend turns
    // null into the default sender.
    ISend* m_send;
    PortalPrintFn m_print = nullptr;
    void* m_printUser = nullptr;
    bool m_connected = false;
};

}  // namespace PortalClient

// The event handler and the game message handler of the module.
int32_t PortalCliRecvRequestResult(uintptr_t userWord, void* received);
