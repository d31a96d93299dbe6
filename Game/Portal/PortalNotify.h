/*
 * Declares the callback interfaces through which the portal context reports to its listeners, with
 * the small value structures that two kinds of callback carry. General, group, party and squad
 * events have separate interfaces, and IContext has an add and a remove operation for each, so a
 * listener registers for just the ones it implements. Control runs from the context into the
 * listener, which reads what it needs through the raw pointers before it returns. Requests made on
 * IContext come back here as well, matched by request id in OnRequestResult.
 */
#pragma once
// The observers of the portal model. Every operation has an empty body, so
// a listener overrides only what it needs; the objects passed are valid
// only during the call unless the listener holds a reference link. The
// OnReserved operations are never called by the context and keep their
// places in the order.

#include "Core/Basics/Types.h"
#include "Services/PortalCli/ClientErr.h"

namespace PortalClient {

// Declared by name because PortalModel.h includes this header and cannot be included back.
// Pointers and references need no more than that; a listener that calls methods on the objects has
// to include PortalModel.h itself.
class IChannel;
class IContact;
class IGroup;
class IRole;
class IUser;

// One member's vote in a channel; role 5 with a null vote user reports a
// vote taken back.
struct ChannelVote {
    // Plain pointers, not TRef links: a copy of this structure kept after the callback is not
    // cleared when a user is destroyed.
    IUser* member;
    IUser* vote;
    uint32_t role;
};

// The three values of the user data key "IE" and its companions.
struct UserIeValues {
    // The same structure serves OnUserIeClear, which passes the values that were dropped, and
    // OnUserIeSet, which passes the new ones.
    uint16_t ie;
    Guid ig;
    uint16_t im;
};

class IContextNotify {
public:
    // The casts to void here and below mark the parameters as used, so the empty bodies build
    // without unused-parameter warnings.
    virtual void OnChannelAdd(IChannel* channel) { (void)channel; }
    virtual void OnChannelRemove(IChannel* channel) { (void)channel; }
    virtual void OnChannelGroupChange(IChannel* channel, const Guid& groupId) { (void)channel, (void)groupId; }
    // The number in the name is the operation's index in the class, counted from 0: this one
    // follows OnChannelAdd (0), OnChannelRemove (1) and OnChannelGroupChange (2). Taking it out
    // would move every later virtual operation up by one.
    virtual void OnReserved3(uintptr_t a, uintptr_t b) { (void)a, (void)b; }
    virtual void OnChannelTalkFailed(IChannel* channel, const ClientErrInfo& error) { (void)channel, (void)error; }
    virtual void OnReserved5(uintptr_t a, uintptr_t b) { (void)a, (void)b; }
    virtual void OnChannelMemberPending(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnChannelMemberAdd(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnChannelMemberRemove(IChannel* channel, IUser* user, uint32_t oldRole) {
        (void)channel, (void)user, (void)oldRole;
    }
    virtual void OnChannelTalk(IChannel* channel, IUser* user, const wchar* text) {
        (void)channel, (void)user, (void)text;
    }
    // Also called for a vote taken back, so check vote.vote for null before use. CListener in
    // PortalTestSupport.h writes such a call as "Vote", the channel, the member, "-" and 5.
    virtual void OnChannelMemberVote(IChannel* channel, const ChannelVote& vote) { (void)channel, (void)vote; }
    virtual void OnReset() {}
    virtual void OnClientChannelJoin(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnClientChannelLeave(IChannel* channel) { (void)channel; }
    // The guild is an untyped pointer and may be null; the test listener only compares it with
    // null and then reports "none".
    virtual void OnClientGuildChange(const void* guild) { (void)guild; }
    virtual void OnContactAdd(IContact* contact) { (void)contact; }
    virtual void OnContactRemove(IContact* contact) { (void)contact; }
    virtual void OnContactUpdate(IContact* contact) { (void)contact; }
    // The sender comes as id and name, not as an IUser; a listener that wants the object has to
    // look it up by id.
    virtual void OnBroadcast(const Guid& senderId, const wchar* senderName, const wchar* text) {
        (void)senderId, (void)senderName, (void)text;
    }
    virtual void OnRoleAppData(IRole* role, const void* keyData, uint32_t keyBytes) {
        (void)role, (void)keyData, (void)keyBytes;
    }
    // IRole has no accessor for an earlier value, so a listener that needs to know which flags
    // changed must compare with oldFlags during this call. The same holds for oldRank below.
    virtual void OnRoleFlagsChange(IRole* role, uint32_t oldFlags) { (void)role, (void)oldFlags; }
    virtual void OnRoleRankChange(IRole* role, uint32_t oldRank) { (void)role, (void)oldRank; }
    // This and the other user change callbacks that take just the user carry no old value; a
    // listener that needs the difference must keep its own copy.
    virtual void OnUserAchievementChange(IUser* user) { (void)user; }
    virtual void OnUserCraftingChange(IUser* user) { (void)user; }
    virtual void OnUserLevelChange(IUser* user) { (void)user; }
    virtual void OnUserCharacterNameChange(IUser* user) { (void)user; }
    virtual void OnUserProfessionChange(IUser* user) { (void)user; }
    virtual void OnUserAdd(IUser* user) { (void)user; }
    virtual void OnUserRemove(IUser* user) { (void)user; }
    virtual void OnUserGuildChange(IUser* user, const void* guild) { (void)user, (void)guild; }
    virtual void OnUserShardChange(IUser* user) { (void)user; }
    virtual void OnUserInfoReply(uint32_t requestId, IUser* user) { (void)requestId, (void)user; }
    virtual void OnUserIeClear(IUser* user, const UserIeValues& previous) { (void)user, (void)previous; }
    virtual void OnUserIeSet(IUser* user, const UserIeValues& values) { (void)user, (void)values; }
    virtual void OnUserLocationChange(IUser* user) { (void)user; }
    virtual void OnUserStatusChange(IUser* user) { (void)user; }
    virtual void OnUserCharacterAdd(IUser* user) { (void)user; }
    virtual void OnUserCharacterRemove(IUser* user) { (void)user; }
    virtual void OnRequestResult(uint32_t requestId, const ClientErrInfo& error) { (void)requestId, (void)error; }

protected:
    // Protected and not virtual: code that holds only an IContextNotify pointer cannot delete the
    // listener. Its lifetime stays with whoever created it. The other interfaces below do the
    // same.
    ~IContextNotify() = default;
};

// Role texts come with their character count, terminator included.
class IGroupNotify {
public:
    virtual void OnGroupAppData(IGroup* group, const void* keyData, uint32_t keyBytes) {
        (void)group, (void)keyData, (void)keyBytes;
    }
    virtual void OnGroupAdd(IGroup* group) { (void)group; }
    virtual void OnGroupRemove(IGroup* group) { (void)group; }
    virtual void OnGroupEventList(IGroup* group, const void* listData, uint32_t listBytes) {
        (void)group, (void)listData, (void)listBytes;
    }
    virtual void OnGroupInfoComplete(IGroup* group) { (void)group; }
    virtual void OnGroupRoleAdd(IGroup* group, IRole* role) { (void)group, (void)role; }
    virtual void OnGroupRoleRemove(IGroup* group, IRole* role) { (void)group, (void)role; }
    virtual void OnGroupMemberPending(IGroup* group, IUser* user) { (void)group, (void)user; }
    virtual void OnGroupMemberAdd(IGroup* group, IUser* user) { (void)group, (void)user; }
    // For an old role "Officer", oldChars is 8: seven letters and the terminator. Subtract one
    // before using it as a text length.
    virtual void OnGroupMemberRoleChange(IGroup* group, IUser* user, const wchar* oldRole, uint32_t oldChars) {
        (void)group, (void)user, (void)oldRole, (void)oldChars;
    }
    virtual void OnGroupMemberRemove(IGroup* group, IUser* user, const wchar* oldRole, uint32_t oldChars) {
        (void)group, (void)user, (void)oldRole, (void)oldChars;
    }
    virtual void OnGroupMemberDemote(IGroup* group, IUser* user, const wchar* oldRole, uint32_t oldChars) {
        (void)group, (void)user, (void)oldRole, (void)oldChars;
    }

protected:
    ~IGroupNotify() = default;
};

// The names differ from the channel callbacks of IContextNotify although the arguments match, so
// one class can implement both interfaces and still tell the two calls apart.
class IPartyNotify {
public:
    virtual void OnClientPartyJoin(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnReserved1(IChannel* channel, IUser* user, uint32_t role) { (void)channel, (void)user, (void)role; }
    virtual void OnClientPartyLeave(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    // Same name and signature as IContextNotify::OnReserved3, so a class that derives from both
    // and declares it overrides both at once.
    virtual void OnReserved3(uintptr_t a, uintptr_t b) { (void)a, (void)b; }
    virtual void OnPartyMemberPending(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnPartyMemberAdd(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnPartyMemberRemove(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnPartyTalk(IChannel* channel, IUser* user, const wchar* text) {
        (void)channel, (void)user, (void)text;
    }

protected:
    ~IPartyNotify() = default;
};

class ISquadNotify {
public:
    virtual void OnClientSquadJoin(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnClientSquadLeave(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnSquadMemberAdd(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }
    virtual void OnSquadMemberRemove(IChannel* channel, IUser* user, uint32_t role) {
        (void)channel, (void)user, (void)role;
    }

protected:
    ~ISquadNotify() = default;
};

}  // namespace PortalClient
