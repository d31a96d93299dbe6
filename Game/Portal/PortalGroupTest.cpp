/*
 * Tests groups, roles, watches and invitations by feeding events to the context and comparing the
 * text lines logged by two recorders. The sent log holds outgoing requests, and the listener log
 * holds the notifications. Group data is written as XML, turned into posted events by the
 * game-client layer and then replayed into the context, so both layers are exercised. Many checks
 * look at the last line or the line count, so the order of steps within a test matters.
 */
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcTestSupport.h"
#include "Game/Portal/PortalTestSupport.h"

namespace PortalTest {
namespace {

// Adds builders for group XML to the portal fixture. Unless told otherwise, they describe group
// 30, which Knights() looks up.
class PortalGroup : public CPortalFixture {
protected:
    // The group events of one group element, as the game-client layer
    // posts them.
    std::vector<GcTest::PostedEvent> GroupEvents(const std::string& inner, uint8_t id = 30) {
        // The event context is installed just for this call: it has to be set before the post,
        // pumped so that the events arrive, and reset before the scope's object is destroyed.
        GcTest::CEventScope events;
        GcSetEventContext(events.Context());
        CXml xml("<Event><Type>vlm:Guild</Type><GroupId>" + IdText(id) + "</GroupId><GroupName>vlm:Knights</GroupName>" +
                 inner + "</Event>");
        GamePortalEventPostGroup(xml.Root());
        events.Pump();
        GcSetEventContext(nullptr);
        return GcTest::Posted();
    }
    // Replays the recorded events in order, as the context would receive them.
    void Group(const std::string& inner, uint8_t id = 30) {
        for (const GcTest::PostedEvent& event : GroupEvents(inner, id))
            Event(event.code, event.data);
    }
    static std::string Role(const std::string& name, uint32_t rank, const std::string& flags = "") {
        return "<Role><Name>" + name + "</Name><Rank>" + std::to_string(rank) + "</Rank><Flags>" + flags +
               "</Flags></Role>";
    }
    static std::string Rules(const std::string& name, const std::string& roles) {
        return "<Rules><Name>" + name + "</Name><Roles>" + roles + "</Roles></Rules>";
    }
    static std::string Member(uint8_t id, const std::string& name, const std::string& role) {
        return "<Member><UserId>" + IdText(id) + "</UserId><UserName>" + name + "</UserName><UserRole>" + role +
               "</UserRole></Member>";
    }
    // Looks the group up afresh on each call, so it gives null once the group is gone, while a
    // pointer kept by a test would dangle.
    CGroup* Knights() { return static_cast<CGroup*>(context->FindGroup(Id(30))); }
};

TEST_F(PortalGroup, WatchingTwiceAndUnwatchingOnceSendsOnce) {
    User(5, "ann", GroupXml(30, "Knights", "member"));
    CGroup* group = Knights();
    ASSERT_NE(nullptr, group);
    // Bits 0 and 2 go to one reference and are sent as 5. The second Watch raises both to two and
    // the Unwatch returns them to one, so neither sends.
    group->Watch(0x5);
    group->Watch(0x5);
    group->Unwatch(0x5);
    EXPECT_EQ(std::vector<std::string>{"SetWatch 30 0 5"}, sent.lines);
    // Bit 0 loses its last reference here, leaving bit 2, which is 4.
    group->Unwatch(0x1);
    EXPECT_EQ("SetWatch 30 0 4", sent.lines.back());
    // Lists are watched per scope, one bit per list id.
    const uint32_t ids[] = {1, 3};
    // Lists 1 and 3 set bits 2 and 8, hence the mask 10.
    group->WatchEventLists(7, 2, ids);
    EXPECT_EQ("SetWatch 30 0 4 {7,10}", sent.lines.back());
    // List 1 now has two references, so the count of messages stays at three and it takes two
    // unwatch calls to remove it, leaving mask 8.
    group->WatchEventLists(7, 1, ids);
    EXPECT_EQ(3u, sent.lines.size());
    group->UnwatchEventLists(7, 1, ids);
    group->UnwatchEventLists(7, 1, ids);
    EXPECT_EQ("SetWatch 30 0 4 {7,8}", sent.lines.back());
    // A list id beyond the 32 bits of a pair's mask is asked for in no pair.
    const uint32_t far[] = {40};
    // The reference for list 40 is new, so a fifth message goes out although its contents equal
    // the fourth.
    group->WatchEventLists(7, 1, far);
    EXPECT_EQ("SetWatch 30 0 4 {7,8}", sent.lines.back());
    EXPECT_EQ(5u, sent.lines.size());
    // A group that goes stops watching.
    User(5, "ann", GroupXml(30, "Knights", "none"));
    // Ann was the only member, so the group goes with her, and its remaining watches are cleared
    // by one last empty message.
    EXPECT_EQ(nullptr, Knights());
    EXPECT_EQ("SetWatch 30 0 0", sent.lines.back());
}

TEST_F(PortalGroup, RulesWithANameReplaceTheRolesAndRulesWithoutOneKeepThem) {
    Group(Rules("std", Role("leader", 1, "<Admin/>") + Role("member", 3)) + "<Members>" + Member(5, "ann", "leader") +
          "</Members>");
    CGroup* group = Knights();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(u"Knights", std::u16string(group->GetName()));
    // The length 7 counts the terminator, and the lookup drops it.
    ASSERT_NE(nullptr, group->FindRole(u"leader", 7));
    // Role names are matched by case.
    EXPECT_EQ(nullptr, group->FindRole(u"Leader", -1));
    EXPECT_EQ(Find(5), group->GetLeader());
    EXPECT_TRUE(listener.Has("GroupRoleAdd 30 leader"));
    EXPECT_TRUE(listener.Has("GroupMemberAdd 30 ann"));
    EXPECT_EQ("GroupInfoComplete 30", listener.lines.back());

    listener.lines.clear();
    // With an empty rules name, the empty role list is not taken as a removal of all roles.
    Group(Rules("", ""));
    EXPECT_NE(nullptr, group->FindRole(u"member", -1));
    EXPECT_EQ(0u, listener.Count("GroupRole"));

    Group(Rules("std", Role("leader", 2, "<Talk/>") + Role("member", 3)));
    // The event carries the old rank: the leader goes from 1 to 2 and the line says 1.
    EXPECT_TRUE(listener.Has("RoleRankChange leader 1"));
    EXPECT_TRUE(listener.Has("RoleFlagsChange leader 1"));

    listener.lines.clear();
    // A named rule set with no roles does empty the table, one removal for each of the two roles.
    Group(Rules("std", ""));
    EXPECT_EQ(nullptr, group->EnumRoles(nullptr));
    EXPECT_EQ(2u, listener.Count("GroupRoleRemove 30"));
}

// Walks one user through invited, member, officer, applied and none, which covers the branches of
// UpdateGroupMembership that fire an event. The number at the end of a line is the old role's
// length with its terminator, so "officer" gives 8.
TEST_F(PortalGroup, RoleTextChangesFireByKind) {
    User(5, "ann", GroupXml(30, "Knights", "invited"));
    EXPECT_TRUE(listener.Has("GroupMemberPending 30 ann"));
    User(5, "ann", GroupXml(30, "Knights", "member"));
    EXPECT_EQ("GroupMemberAdd 30 ann", listener.lines.back());
    User(5, "ann", GroupXml(30, "Knights", "officer"));
    EXPECT_EQ("GroupMemberRoleChange 30 ann member 7", listener.lines.back());
    User(5, "ann", GroupXml(30, "Knights", "applied"));
    EXPECT_EQ("GroupMemberDemote 30 ann officer 8", listener.lines.back());
    // Bob keeps the group alive when ann leaves; without him its own removal would add to the
    // expected lines.
    User(6, "bob", GroupXml(30, "Knights", "member"));
    listener.lines.clear();
    User(5, "ann", GroupXml(30, "Knights", "none"));
    // Ann has no other group here, so the user goes as well, after her membership event.
    const std::vector<std::string> expected = {"GroupMemberRemove 30 ann applied 8", "UserRemove ann"};
    EXPECT_EQ(expected, listener.lines);
    // A user who never was a member and says "none" makes no group.
    User(7, "cy", GroupXml(31, "Other", "none"));
    EXPECT_EQ(nullptr, context->FindGroup(Id(31)));
}

TEST_F(PortalGroup, RolesRankAndRefuseLeaderFlags) {
    Group(Rules("std", Role("leader", 1) + Role("officer", 2, "<Talk/>") + Role("member", 3)) + "<Members>" +
          Member(1, "self", "leader") + Member(5, "ann", "member") + "</Members>");
    CGroup* group = Knights();
    IRole* leader = group->FindRole(u"leader", -1);
    IRole* officer = group->FindRole(u"officer", -1);
    IRole* member = group->FindRole(u"member", -1);
    ASSERT_TRUE(leader && officer && member);
    // The rank is already 2, so no request id is used, and the next request is number 1.
    EXPECT_EQ(0u, officer->SetRank(2));
    EXPECT_TRUE(sent.lines.empty());
    // A new rank and a removal leave the flags as they are (0x100: no
    // flags written), even for a role that has some.
    EXPECT_EQ(1u, officer->SetRank(4));
    // The word null marks a name that was not given, while the removal below sends an empty one,
    // shown as ''.
    EXPECT_EQ("SetRoleData 1 30 officer null 4 256", sent.lines.back());
    EXPECT_EQ(2u, member->Remove());
    EXPECT_EQ("SetRoleData 2 30 member '' 0 256", sent.lines.back());
    // Each forbidden bit is paired with 0x01, which is allowed by itself, to show that one bad bit
    // refuses the set.
    for (uint32_t flag : {0x02u, 0x08u, 0x10u})
        EXPECT_EQ(0u, leader->AllowsFlags(flag | 0x01)) << flag;
    EXPECT_EQ(1u, leader->AllowsFlags(0x01 | 0x80));
    // 0x1A is 0x02, 0x08 and 0x10 together, the very bits refused to the leader.
    EXPECT_EQ(1u, officer->AllowsFlags(0x1A));
    EXPECT_EQ(1u, officer->Outranks(member));
    EXPECT_EQ(0u, member->Outranks(officer));
    // Rank 1 passes the test even against itself.
    EXPECT_EQ(1u, leader->Outranks(leader));
    // A role of another group is outranked by none.
    Group(Rules("std", Role("member", 3)) + "<Members>" + Member(6, "bob", "member") + "</Members>", 31);
    IRole* otherMember = static_cast<CGroup*>(context->FindGroup(Id(31)))->FindRole(u"member", -1);
    ASSERT_NE(nullptr, otherMember);
    EXPECT_EQ(0u, officer->Outranks(otherMember));
    // Rank 1 gives no standing in another group, because the group is compared first.
    EXPECT_EQ(0u, leader->Outranks(otherMember));
    EXPECT_TRUE(leader->IsLeader() && leader->IsMemberOrLeader() && !leader->IsRealNonLeader());
    EXPECT_TRUE(officer->IsRealNonLeader());
    EXPECT_EQ(leader, group->GetMemberRole(context->GetClientUser()));
    EXPECT_EQ(2u, group->CountMembers());
    // Inviting needs a real role of the client.
    EXPECT_EQ(3u, context->InviteToGroup(Id(30), Guid{}, u"dora"));
    EXPECT_EQ("GroupInvite 3 30 vlm:dora/0", sent.lines.back());
    context->SetGroupMemberRole(Id(30), Id(5), officer);
    // A null role is sent as "none", which takes the member out of the group.
    context->SetGroupMemberRole(Id(30), Id(5), nullptr);
    EXPECT_EQ("GroupSetRole 30 5 none", sent.lines.back());
    // With no parts asked for nothing is sent, so the last line is still the one from before.
    context->RequestGroupInfo(Id(30), 0);
    EXPECT_EQ("GroupSetRole 30 5 none", sent.lines.back());
    // Bit 0x8 is dropped from the request, and 0x7 goes out.
    context->RequestGroupInfo(Id(30), 0x7 | 0x8);
    EXPECT_EQ("GetGroupInfo 30 7", sent.lines.back());
}

// Only a client with a real role in the group may invite to it.
TEST_F(PortalGroup, InvitingNeedsARealRoleOfTheClientInTheGroup) {
    User(1, "self", GroupXml(30, "Knights", "invited"));
    User(5, "ann", GroupXml(31, "Others", "member"));
    // An invited client is pending in group 30 and absent from group 31, so both calls return 0
    // and send nothing.
    EXPECT_EQ(0u, context->InviteToGroup(Id(30), Guid{}, u"dora"));
    EXPECT_EQ(0u, context->InviteToGroup(Id(31), Id(6), nullptr));
    EXPECT_TRUE(sent.lines.empty());
    User(1, "self", GroupXml(30, "Knights", "member"));
    EXPECT_NE(0u, context->InviteToGroup(Id(30), Id(6), nullptr));
    EXPECT_EQ(1u, sent.lines.size());
}

TEST_F(PortalGroup, AppDataAndEventListsReachListenersOfKnownGroupsAndRoles) {
    Group(Rules("std", Role("leader", 1)));
    listener.lines.clear();
    // Head: group id, (role name,) byte count; then the bytes.
    auto head = [](uint8_t group, const char16_t* role, const Bytes& data) {
        // The group id takes 16 bytes with its number in the last one, as the test ids are built.
        // A role name follows as a fixed field of 16 characters, padded with zeros.
        Bytes out(16, 0);
        out[15] = group;
        if (role) {
            wchar name[16] = {};
            StrCopy(name, role, 16);
            const uint8_t* p = reinterpret_cast<const uint8_t*>(name);
            out.insert(out.end(), p, p + sizeof(name));
        }
        const uint32_t bytes = static_cast<uint32_t>(data.size());
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&bytes);
        out.insert(out.end(), b, b + 4);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    };
    const Bytes data = {1, 2, 3};
    Event(GC_PORTAL_EVENT_GROUP_APP_DATA, head(30, nullptr, data));
    Event(GC_PORTAL_EVENT_GROUP_EVENT_LIST, head(30, nullptr, data));
    Event(GC_PORTAL_EVENT_ROLE_APP_DATA, head(30, u"leader", data));
    Event(GC_PORTAL_EVENT_ROLE_APP_DATA, head(30, u"nobody", data));
    Event(GC_PORTAL_EVENT_GROUP_APP_DATA, head(31, nullptr, data));
    Event(GC_PORTAL_EVENT_GROUP_DONE, head(31, nullptr, {}));
    // Six events give three lines: the unknown role "nobody" and the two events for unknown group
    // 31 are dropped.
    const std::vector<std::string> expected = {"GroupAppData 30 3", "GroupEventList 30 3", "RoleAppData leader 3"};
    EXPECT_EQ(expected, listener.lines);
    // A count that does not match the bytes, and an empty part, are skipped.
    Bytes wrong = head(30, nullptr, data);
    // Offset 16 is the low byte of the count, right after the group id, so the head now says 9
    // while 3 bytes follow.
    wrong[16] = 9;
    Event(GC_PORTAL_EVENT_GROUP_APP_DATA, wrong);
    Event(GC_PORTAL_EVENT_GROUP_EVENT_LIST, head(30, nullptr, {}));
    // Five bytes cannot hold the 16-byte group id, so the event is dropped for its size.
    Event(GC_PORTAL_EVENT_GROUP_DONE, Bytes(5, 0));
    EXPECT_EQ(expected, listener.lines);
    EXPECT_TRUE(HasError("Portal: group app data event says 9 bytes and carries 3"));
}

}  // namespace
}  // namespace PortalTest
