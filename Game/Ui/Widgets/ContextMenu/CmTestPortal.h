/*
 * Answers the menus' portal calls with fixed results, so that their entries and requests can be
 * checked without a running service. Lookups and enumerations return null, and the other requests
 * do nothing or return 0; only AddFriendById and BlockUser change state, each raising its own
 * counter. A request therefore has no effect on what a later lookup returns. A test puts the
 * object in the portal client slot before it opens a menu, and takes it out again before the
 * object dies.
 */
#pragma once
// Test support of the menus: a portal client with no users, contacts or
// channels, whose own user is SELF; it counts the requests the menus send.

#include "Game/Portal/PortalModel.h"

namespace CmTest {

using namespace PortalClient;

// The two ids differ in their first field, which is enough for a bytewise comparison to tell them
// apart. Both are nonzero, so the user menu sends the contact request by id and not by name.
inline const Guid SELF = {1, 0, 0, {0}};
inline const Guid BOB = {2, 0, 0, {0}};

class CFakePortal : public IContext {
public:
    // A menu opened on SELF compares equal to this and gets no entries.
    Guid GetClientUserId() const override { return SELF; }
    // Without a contact the target is neither a friend nor blocked, so the user menu offers code 6
    // and not code 7.
    IContact* FindContact(const Guid&) const override { return nullptr; }
    void AddNotify(IContextNotify*) override {}
    void RemoveNotify(IContextNotify*) override {}
    void Connect() override {}
    void Disconnect() override {}
    void Reset() override {}
    void Start() override {}
    void Stop() override {}
    void PartyCliCommand(const wchar*) override {}
    uint32_t SetStatus(uint32_t) override { return 0; }
    IUser* GetClientUser() const override { return nullptr; }
    IChannel* EnumChannels(const IChannel*) const override { return nullptr; }
    IGroup* EnumGroups(const IGroup*) const override { return nullptr; }
    IGroup* FindGroup(const Guid&) const override { return nullptr; }
    void AddGroupNotify(IGroupNotify*) override {}
    void RemoveGroupNotify(IGroupNotify*) override {}
    void RequestGroupInfo(const Guid&, uint32_t) override {}
    uint32_t InviteToGroup(const Guid&, const Guid&, const wchar*) override { return 0; }
    void SetGroupMemberRole(const Guid&, const Guid&, const IRole*) override {}
    void RepresentGuild(const Guid*) override {}
    uint32_t InviteToGuildByName(const wchar*) override { return 0; }
    uint32_t InviteToGuildById(const Guid&) override { return 0; }
    IUser* EnumUsers(const IUser*) const override { return nullptr; }
    IUser* FindUserByPlayer(const CharClient::CPlayer*) const override { return nullptr; }
    // With no user and no contact to ask, the target's status stays 0, which the user menu takes
    // as offline.
    IUser* FindUser(const Guid&) const override { return nullptr; }
    uint32_t RequestUserInfoByName(const wchar*, uint32_t) override { return 0; }
    IChannel* GetPartyChannel() const override { return nullptr; }
    uint32_t GetClientPartyRole() const override { return 0; }
    void AddPartyNotify(IPartyNotify*) override {}
    void RemovePartyNotify(IPartyNotify*) override {}
    uint32_t CreateParty() override { return 0; }
    uint32_t InviteToPartyByName(const wchar*) override { return 0; }
    uint32_t InviteToPartyById(const Guid&) override { return 0; }
    uint32_t JoinPartyOfName(const wchar*) override { return 0; }
    uint32_t JoinPartyOfUser(const Guid&) override { return 0; }
    uint32_t KickFromParty(const Guid&) override { return 0; }
    IChannel* GetSquadChannel() const override { return nullptr; }
    uint32_t GetClientSquadRole() const override { return 0; }
    bool IsClientSquadAdmin() const override { return 0; }
    void AddSquadNotify(ISquadNotify*) override {}
    void RemoveSquadNotify(ISquadNotify*) override {}
    void CreateSquad() override {}
    uint32_t InviteToSquadByName(const wchar*) override { return 0; }
    uint32_t InviteToSquadById(const Guid&) override { return 0; }
    uint32_t LeaveSquad() override { return 0; }
    IContact* EnumContacts(const IContact*) const override { return nullptr; }
    uint32_t AddFriendByName(const wchar*) override { return 0; }
    // Returns the raised count, so the first request yields 1.
    uint32_t AddFriendById(const Guid&) override { return ++friendRequests; }
    uint32_t RemoveContact(const Guid&) override { return 0; }
    uint32_t BlockUser(const Guid&) override { return ++blockRequests; }
    uint32_t RemoveContactAgain(const Guid&) override { return 0; }

    // The counters belong to the instance. A fixture that holds the portal as a member starts each
    // test at 0, because gtest builds a new fixture object per test.
    uint32_t friendRequests = 0;
    uint32_t blockRequests = 0;
};

}  // namespace CmTest
