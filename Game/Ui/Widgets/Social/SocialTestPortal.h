/*
 * Each fake object answers from plain fields, so a test prepares a scene by adding users and
 * contacts and editing those fields. Editing a field notifies nobody; the test then calls Tell
 * with the matching observer operation, and widgets read the new values back through the
 * interfaces. Requests go the other way: SetStatus, AddFriendByName, SetAlias and
 * SetGroupMemberRole append to vectors and leave the fake state as it was. The portal owns users
 * and contacts, and a group owns its roles, all through unique_ptr, so raw pointers handed out
 * stay valid while the vectors grow.
 */
#pragma once
// Test support of the social widgets: users and contacts whose values the
// test sets, and a portal client over them that tells its observers what
// the test changes and records the requests the widgets send.

#include "Core/Basics/Str.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SocialTest {

using namespace PortalClient;

class CUser final : public IUser, public TRefTarget<IUser> {
public:
    // The qualified call reaches the list head kept by TRefTarget. Unqualified, the name would
    // resolve to this override and recurse without end.
    TRef<IUser>* GetRefFirst() override { return TRefTarget<IUser>::GetRefFirst(); }
    void SetRefFirst(TRef<IUser>* first) override { TRefTarget<IUser>::SetRefFirst(first); }
    void ClearRefs() override {}
    IGroup* EnumGroups(uint32_t*) const override { return nullptr; }
    IGroup* EnumPendingGroups(uint32_t*) const override { return nullptr; }
    IGroup* EnumMemberGroups(uint32_t*) const override { return nullptr; }
    IChannel* EnumChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    IChannel* EnumPendingChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    IChannel* EnumMemberChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    IChannel* GetTeamChannel() const override { return nullptr; }
    IChannel* GetSquadChannel() const override { return nullptr; }
    uint32_t GetSequence() const override { return sequence; }
    CharClient::CPlayer* GetPlayer() const override { return nullptr; }
    uint32_t GetPlayerId() const override { return 0; }
    const Guid& GetUserId() const override { return id; }
    // An empty name is reported as null, so a test reaches a caller's no-name path by leaving the
    // field empty.
    const wchar* GetName() const override { return name.empty() ? nullptr : name.c_str(); }
    uint32_t GetStatus() const override { return status; }
    // The length is set to 0 along with the null result, so a caller that reads the count first
    // finds no stale value. A null chars is accepted.
    const wchar* GetGroupRole(const IGroup*, uint32_t* chars) const override {
        if (chars)
            *chars = 0;
        return nullptr;
    }
    uint32_t GetChannelRole(const IChannel*) const override { return 0; }
    bool IsInClientGuild() const override { return false; }
    bool IsClient() const override { return client; }
    IChannel* GetPartyChannel() const override { return nullptr; }
    bool HasPendingParty() const override { return false; }
    bool IsInParty() const override { return false; }
    bool IsInClientParty() const override { return false; }
    uint32_t InviteToParty() override { return 0; }
    uint32_t KickFromParty() override { return 0; }
    bool IsSquadAdmin() const override { return false; }
    uint32_t GetAchievementPoints() const override { return points; }
    // Two slots exist. Index 2 and above answer 8 with rating 0, the same values an untouched slot
    // starts with.
    uint32_t GetCraftingDiscipline(uint32_t index) const override { return index < 2 ? discipline[index] : 8; }
    uint32_t GetCraftingRating(uint32_t index) const override { return index < 2 ? rating[index] : 0; }
    uint32_t GetLevel() const override { return level; }
    uint32_t GetMapId() const override { return mapId; }
    const wchar* GetCharacterName() const override { return character.empty() ? nullptr : character.c_str(); }
    // Both outputs are written without a check, so callers must pass two valid pointers.
    void GetPvpPair(uint32_t* first, uint32_t* second) const override { *first = *second = 0; }
    uint32_t GetProfession() const override { return profession; }
    uint32_t GetSectorId() const override { return 0; }
    // The character name wins over the user name, and null comes back when both are empty.
    const wchar* GetDisplayName() const override {
        return !character.empty() ? character.c_str() : name.empty() ? nullptr : name.c_str();
    }
    uint32_t GetIe() const override { return 0; }
    uint32_t GetShard() const override { return shard; }

    Guid id{};
    std::u16string name;
    std::u16string character;
    // A new user starts at 2, which keeps it apart from a contact without a user, whose GetStatus
    // gives 0.
    uint32_t status = 2;
    uint32_t points = 0;
    uint32_t discipline[2] = {8, 8};
    uint32_t rating[2] = {0, 0};
    uint32_t level = 0;
    uint32_t mapId = 0;
    uint32_t profession = 0;
    uint32_t shard = 0;
    uint32_t sequence = 0;
    bool client = false;
};

// Status and target name are read through the user on each call, so a change to the user's fields
// shows in the contact at once. The id is a separate copy.
class CContact final : public IContact, public TRefTarget<IContact> {
public:
    TRef<IContact>* GetRefFirst() override { return TRefTarget<IContact>::GetRefFirst(); }
    void SetRefFirst(TRef<IContact>* first) override { TRefTarget<IContact>::SetRefFirst(first); }
    void ClearRefs() override {}
    uint32_t GetSequence() const override { return sequence; }
    IUser* GetUser() const override { return user; }
    const Guid& GetTargetUserId() const override { return userId; }
    const wchar* GetTargetName() const override { return user ? user->GetName() : nullptr; }
    const wchar* GetAlias() const override { return alias.empty() ? nullptr : alias.c_str(); }
    uint32_t GetKind() const override { return kind; }
    // Falls back in the order display, alias, user name, "<unknown>", so the result is null in no
    // case. A display that points at an empty string still counts as set. The text behind display
    // is not copied and must outlive its use here.
    const wchar* GetDisplayName() const override {
        if (display)
            return display;
        return !alias.empty() ? alias.c_str() : user && user->GetName() ? user->GetName() : u"<unknown>";
    }
    uint32_t GetStatus() const override { return user ? user->GetStatus() : 0; }
    // Records the request and reports 1, but leaves alias alone. A test that wants the new alias
    // to take effect sets the field and calls Tell itself. Null is recorded as an empty string.
    uint32_t SetAlias(const wchar* text) override {
        aliases.emplace_back(text ? text : u"");
        return 1;
    }

    Guid userId{};
    // Borrowed, not owned; users made by CPortal::AddUser belong to the portal. Null is allowed
    // and gives status 0 and no target name.
    CUser* user = nullptr;
    std::u16string alias;
    uint32_t kind = PORTAL_CONTACT_MUTUAL;
    uint32_t sequence = 0;
    // In place of the alias and the user's name when set.
    const wchar* display = nullptr;
    std::vector<std::u16string> aliases;
};

// Lower rank numbers stand higher. The leader field is independent of rank, so a test has to set
// both in a way that fits together.
class CRole final : public IRole {
public:
    bool IsMemberOrLeader() const override { return true; }
    bool IsRealNonLeader() const override { return !leader; }
    bool IsReal() const override { return true; }
    bool IsOfficerOrMember() const override { return !leader; }
    // Rank 1 outranks rank 3; equal ranks do not outrank each other, and a null role is not
    // outranked.
    uint32_t Outranks(const IRole* other) const override { return other && rank < other->GetRank(); }
    // Needs every bit of the mask, where HasFlags is satisfied by one. With flags 1 and mask 3,
    // this gives 0 and HasFlags gives 1.
    uint32_t AllowsFlags(uint32_t mask) const override { return (flags & mask) == mask; }
    uint32_t GetSequence() const override { return 0; }
    void GetFlags(uint32_t* out) const override { *out = flags; }
    IGroup* GetGroup() const override { return group; }
    IGroup* GetOwningGroup() const override { return group; }
    // The count includes the terminator: a role named "Ace" reports 4.
    const wchar* GetName(uint32_t* chars) const override {
        if (chars)
            *chars = static_cast<uint32_t>(name.size() + 1);
        return name.c_str();
    }
    uint32_t GetRank() const override { return rank; }
    uint32_t HasFlags(uint32_t mask) const override { return flags & mask; }
    bool IsPending() const override { return false; }
    bool IsRealRole() const override { return true; }
    bool IsLeader() const override { return leader; }
    uint32_t Remove() override { return 0; }
    uint32_t Update(uint32_t, const wchar*, uint32_t) override { return 0; }
    uint32_t SetRank(uint32_t) override { return 0; }

    std::u16string name;
    uint32_t rank = 0;
    uint32_t flags = 0;
    bool leader = false;
    // Back pointer set by AddRole. The group must stay at its address once it has roles.
    IGroup* group = nullptr;
};

// A guild: its roles in order and the role of each member.
class CGroup final : public IGroup {
public:
    // Roles are enumerated in the order they were added, not by rank. The returned pointer belongs
    // to the group and survives later additions, because the vector moves the unique_ptrs and not
    // the roles.
    CRole* AddRole(const std::u16string& name, uint32_t rank, uint32_t flags, bool leader = false) {
        auto role = std::make_unique<CRole>();
        role->name = name;
        role->rank = rank;
        role->flags = flags;
        role->leader = leader;
        role->group = this;
        roles.push_back(std::move(role));
        return roles.back().get();
    }
    const Guid& GetGroupId() const override { return id; }
    const wchar* GetName() const override { return u"Guild"; }
    uint32_t GetType() const override { return 0; }
    IUser* GetLeader() const override { return nullptr; }
    uint32_t CountMembers() const override { return static_cast<uint32_t>(members.size()); }
    uint32_t CountOnlineMembers() const override { return CountMembers(); }
    // Compares by address, so the same user object must be used in members and in the query. With
    // duplicate entries the first one wins.
    IRole* GetMemberRole(const IUser* user) const override {
        for (const auto& m : members)
            if (m.first == user)
                return m.second;
        return nullptr;
    }
    IRole* GetRoleOfMember(const IUser* user) const override { return GetMemberRole(user); }
    IRole* FindRole(const wchar*, int32_t) const override { return nullptr; }
    IUser* EnumMembers(uint32_t*) const override { return nullptr; }
    IUser* EnumActiveMembers(uint32_t*) const override { return nullptr; }
    // Null starts the walk. With three roles, passing the second stops at index 1, steps to 2 and
    // returns the third; passing the third gives index 3 and so null. An unknown role also ends
    // the walk, since the index passes the end.
    IRole* EnumRoles(const IRole* previous) const override {
        size_t i = 0;
        if (previous) {
            while (i < roles.size() && roles[i].get() != previous)
                ++i;
            ++i;
        }
        return i < roles.size() ? roles[i].get() : nullptr;
    }
    void WatchEventLists(uint32_t, uint32_t, const uint32_t*) override {}
    void UnwatchEventLists(uint32_t, uint32_t, const uint32_t*) override {}
    void Watch(uint32_t) override {}
    void Unwatch(uint32_t) override {}

    Guid id{};
    std::vector<std::unique_ptr<CRole>> roles;
    // Filled directly by the test. Neither pointer is owned, and CountMembers is the number of
    // these entries.
    std::vector<std::pair<const IUser*, CRole*>> members;
};

// Users and contacts by the last byte of their id (1 is the local user).
class CPortal : public CmTest::CFakePortal {
public:
    // Only the last id byte differs between users, so n must be unique: FindUser returns the first
    // match. For n = 5 the sequence is 5 and client stays false.
    CUser* AddUser(uint8_t n, const std::u16string& name) {
        auto user = std::make_unique<CUser>();
        user->id.data4[7] = n;
        user->name = name;
        user->client = n == 1;
        user->sequence = n;
        users.push_back(std::move(user));
        return users.back().get();
    }
    // The user must not be null, as its id and sequence are read here. Later changes to either do
    // not reach the contact.
    CContact* AddContact(CUser* user, uint32_t kind) {
        auto contact = std::make_unique<CContact>();
        contact->user = user;
        contact->userId = user->id;
        contact->kind = kind;
        // User numbers fit in a byte, so the offset keeps the initial sequences apart: user 5 has
        // 5 and its contact 0x105.
        contact->sequence = user->sequence + 0x100;
        contacts.push_back(std::move(contact));
        return contacts.back().get();
    }
    // Tells every observer through the operation, with the user or contact.
    template <typename F, typename A>
    void Tell(F operation, A* subject) {
        // Observers that leave during the call are not called again.
        const std::vector<IContextNotify*> copy = notifies;
        // Walking the copy keeps the loop valid when a callback changes the list. If A removes B
        // during its call, the search in the live list skips B. An observer added meanwhile waits
        // for the next Tell.
        for (IContextNotify* n : copy)
            if (std::find(notifies.begin(), notifies.end(), n) != notifies.end())
                (n->*operation)(subject);
    }

    void AddNotify(IContextNotify* n) override { notifies.push_back(n); }
    // Drops every entry of this observer, so one call undoes repeated registrations.
    void RemoveNotify(IContextNotify* n) override {
        notifies.erase(std::remove(notifies.begin(), notifies.end(), n), notifies.end());
    }
    // Group observers sit in their own list, which Tell does not walk; a test calls them through
    // groupNotifies.
    void AddGroupNotify(IGroupNotify* n) override { groupNotifies.push_back(n); }
    void RemoveGroupNotify(IGroupNotify* n) override {
        groupNotifies.erase(std::remove(groupNotifies.begin(), groupNotifies.end(), n), groupNotifies.end());
    }
    // Null until a user with the client flag exists, which AddUser sets for number 1.
    IUser* GetClientUser() const override {
        for (const auto& u : users)
            if (u->client)
                return u.get();
        return nullptr;
    }
    IUser* FindUser(const Guid& id) const override {
        for (const auto& u : users)
            if (!std::memcmp(&u->id, &id, sizeof(Guid)))
                return u.get();
        return nullptr;
    }
    IUser* EnumUsers(const IUser* previous) const override { return Next(users, previous); }
    IContact* EnumContacts(const IContact* previous) const override { return Next(contacts, previous); }
    // Matches the target user's id, not an id of the contact itself. Two contacts of one user
    // share it, and the first is returned.
    IContact* FindContact(const Guid& id) const override {
        for (const auto& c : contacts)
            if (!std::memcmp(&c->userId, &id, sizeof(Guid)))
                return c.get();
        return nullptr;
    }
    uint32_t SetStatus(uint32_t status) override {
        statuses.push_back(status);
        return 1;
    }
    uint32_t AddFriendByName(const wchar* name) override {
        friendNames.emplace_back(name ? name : u"");
        return 1;
    }
    // Keeps just the last byte of each id, so ids used in a test should differ there. The role
    // pointer is stored as given, which allows comparing it with the result of AddRole.
    void SetGroupMemberRole(const Guid& groupId, const Guid& userId, const IRole* role) override {
        roleRequests.push_back({groupId.data4[7], userId.data4[7], role});
    }

    struct RoleRequest {
        uint8_t group;
        uint8_t user;
        const IRole* role;
    };
    // Declared before contacts, so it is destroyed after them and the contacts' borrowed user
    // pointers do not outlast the users.
    std::vector<std::unique_ptr<CUser>> users;
    std::vector<std::unique_ptr<CContact>> contacts;
    std::vector<IContextNotify*> notifies;
    std::vector<IGroupNotify*> groupNotifies;
    std::vector<uint32_t> statuses;
    std::vector<std::u16string> friendNames;
    std::vector<RoleRequest> roleRequests;

private:
    // The walk behind EnumUsers and EnumContacts. Null begins at the first entry, and an unknown
    // previous returns null instead of starting over, which keeps a caller's loop finite.
    template <typename T, typename P>
    static T* Next(const std::vector<std::unique_ptr<T>>& list, const P* previous) {
        size_t i = 0;
        if (previous) {
            while (i < list.size() && list[i].get() != previous)
                ++i;
            ++i;
        }
        return i < list.size() ? list[i].get() : nullptr;
    }
};

}  // namespace SocialTest
