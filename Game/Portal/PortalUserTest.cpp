/*
 * Feeds user, channel, contact and talk events into a portal context and compares the outcome with
 * recorded text lines. User and Event push the input in; listener.lines holds the notifications
 * and sent.lines the requests, both in the order they were made and growing until a test clears
 * them. Users live only as long as something ties them to the client, the client's own user
 * excepted, so a test gives a user a channel, contact or player before reading it back. In
 * ChannelXml the first number is the kind of channel, 2 for a party and 4 for a squad, and the
 * second the role: 0 leaves, 1 and 2 are pending, 3 and 4 are members.
 */
#include "Game/Char/CharTestSupport.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Tests/Support/FloatNear.h"

namespace PortalTest {
namespace {

using PortalUser = CPortalFixture;

TEST_F(PortalUser, StatusByteThreeLeavesTheStatusAlone) {
    User(5, "ann", ChannelXml("vlm:c", 0, 3), "away");
    ASSERT_EQ(PORTAL_STATUS_AWAY, Find(5)->GetStatus());
    listener.lines.clear();
    // No status argument this time: the event still updates ann, but her away status must survive
    // it and no Status line may appear.
    User(5, "ann", ChannelXml("vlm:c", 0, 3));
    EXPECT_EQ(PORTAL_STATUS_AWAY, Find(5)->GetStatus());
    EXPECT_EQ(0u, listener.Count("Status"));
    // A given status fires even when it does not change.
    User(5, "ann", ChannelXml("vlm:c", 0, 3), "away");
    EXPECT_EQ(1u, listener.Count("Status ann"));
    User(5, "ann", ChannelXml("vlm:c", 0, 3), "offline");
    EXPECT_EQ(PORTAL_STATUS_OFFLINE, Find(5)->GetStatus());
}

// A user may be listed in two parties, yet only the first is current. The second keeps her as a
// plain member and takes over once the first is left.
TEST_F(PortalUser, ASecondPartyKeepsTheFirstAndLogsTheConflict) {
    User(5, "ann", ChannelXml("vlm:p1", 2, 3));
    User(5, "ann", ChannelXml("vlm:p2", 2, 3));
    CUser* ann = Find(5);
    ASSERT_NE(nullptr, ann->GetPartyChannel());
    EXPECT_EQ("vlm:p1", Name(ann->GetPartyChannel()));
    EXPECT_TRUE(m_log.Has("2:Portal channel conflict: 'ann' (" + IdText(5) +
                                            ") is in party channel (vlm:p1) and is now joining (vlm:p2)."));
    // The second one counts no active member where it is not current.
    CChannel* p2 = context->FindChannel(u"vlm:p2");
    // ann holds member role 3 in vlm:p2, but active counts go by her current party, so she counts
    // in vlm:p1 alone.
    EXPECT_EQ(0u, p2->CountActiveMembers());
    EXPECT_EQ(1u, context->FindChannel(u"vlm:p1")->CountActiveMembers());
    EXPECT_EQ(nullptr, p2->GetFirstAdmin());
    uint32_t cursor = 0;
    EXPECT_EQ(ann, p2->EnumMembers(&cursor));
    // The enumeration moves the cursor along, so it goes back to 0 before the next walk. The plain
    // walk finds ann; the active one finds nobody.
    cursor = 0;
    EXPECT_EQ(nullptr, p2->EnumActiveMembers(&cursor));
    // Leaving the first makes the second current, with its notifications.
    listener.lines.clear();
    // Role 0 is the leave. The lines below carry role 3, the one she held in each party, not the 0
    // that came in.
    User(5, "ann", ChannelXml("vlm:p1", 2, 0));
    EXPECT_EQ("vlm:p2", Name(ann->GetPartyChannel()));
    EXPECT_TRUE(listener.Has("MemberRemove vlm:p1 ann 3"));
    EXPECT_TRUE(listener.Has("MemberAdd vlm:p2 ann 3"));
}

// Once a user is a member, later role values are ignored: ann stays at 3 after both 4 and 2. bob
// starts pending at 2, so his 4 is taken and reported as a MemberAdd.
TEST_F(PortalUser, OnlyPendingToMemberChangesARole) {
    User(5, "ann", ChannelXml("vlm:c", 0, 3));
    User(5, "ann", ChannelXml("vlm:c", 0, 4));
    CChannel* channel = context->FindChannel(u"vlm:c");
    EXPECT_EQ(3u, Find(5)->GetChannelRole(channel));
    User(5, "ann", ChannelXml("vlm:c", 0, 2));
    EXPECT_EQ(3u, Find(5)->GetChannelRole(channel));
    User(6, "bob", ChannelXml("vlm:c", 0, 2));
    listener.lines.clear();
    User(6, "bob", ChannelXml("vlm:c", 0, 4));
    EXPECT_EQ(4u, Find(6)->GetChannelRole(channel));
    EXPECT_TRUE(listener.Has("MemberAdd vlm:c bob 4"));
}

TEST_F(PortalUser, TheClientJoiningItsPartyFiresInOrder) {
    User(1, "self", ChannelXml("vlm:p", 2, 4));
    // The slice takes entries 2 to 5 and needs at least six recorded lines. The user and the
    // channel must be announced before it, since the join lines refer to both.
    const std::vector<std::string> join(listener.lines.begin() + 2, listener.lines.begin() + 6);
    const std::vector<std::string> expected = {"MemberAdd vlm:p self 4", "ClientChannelJoin vlm:p self 4",
                                               "ClientPartyJoin vlm:p self 4", "PartyMemberAdd vlm:p self 4"};
    EXPECT_EQ("UserAdd self", listener.lines[0]);
    EXPECT_EQ("ChannelAdd vlm:p", listener.lines[1]);
    EXPECT_EQ(expected, join);
    // An invitation of another user reaches listeners only as pending.
    listener.lines.clear();
    User(5, "ann", ChannelXml("vlm:p", 2, 2));
    // The dash and the 5 are how a vote for nobody is recorded; an entry without a vote still
    // fires one Vote line.
    const std::vector<std::string> pending = {"UserAdd ann", "MemberPending vlm:p ann 2", "Vote vlm:p ann - 5"};
    EXPECT_EQ(pending, listener.lines);
    User(5, "ann", ChannelXml("vlm:p", 2, 3));
    EXPECT_TRUE(listener.Has("PartyMemberAdd vlm:p ann 3"));
    EXPECT_TRUE(Find(5)->IsInClientParty());
    // The client leaving takes the others with it.
    listener.lines.clear();
    User(1, "self", ChannelXml("vlm:p", 2, 0));
    // The order matters to listeners: ann goes first, while the client is still in the party, then
    // the client, then the channel. UserRemove ann comes last because the channel was her only
    // tie; the client's own user gets no such line.
    const std::vector<std::string> leave = {"MemberRemove vlm:p ann 3",  "PartyMemberRemove vlm:p ann 3",
                                            "MemberRemove vlm:p self 4", "ClientChannelLeave vlm:p",
                                            "ClientPartyLeave vlm:p self 4", "PartyMemberRemove vlm:p self 4",
                                            "ChannelRemove vlm:p",        "UserRemove ann"};
    EXPECT_EQ(leave, listener.lines);
    EXPECT_EQ(nullptr, context->GetPartyChannel());
}

// The same join and leave path as for a party, with kind 4. Client lines fire for the client's own
// membership only, and the admin checks follow role 4, so self passes and ann with role 3 does
// not.
TEST_F(PortalUser, SquadMembershipsReachTheSquadListeners) {
    User(1, "self", ChannelXml("vlm:s", 4, 4));
    User(5, "ann", ChannelXml("vlm:s", 4, 3));
    EXPECT_TRUE(listener.Has("ClientSquadJoin vlm:s self 4"));
    EXPECT_TRUE(listener.Has("SquadMemberAdd vlm:s ann 3"));
    EXPECT_FALSE(listener.Has("ClientSquadJoin vlm:s ann 3"));
    EXPECT_TRUE(context->IsClientSquadAdmin());
    EXPECT_TRUE(context->GetClientUser()->IsSquadAdmin());
    EXPECT_FALSE(Find(5)->IsSquadAdmin());
    sent.lines.clear();
    EXPECT_EQ(1u, context->LeaveSquad());
    // Leaving is sent as a role change of the client, user 1, to role 0. The first number is the
    // request id that LeaveSquad returned.
    EXPECT_EQ("SetRole 1 [vlm:s /0] 1 0", sent.lines.back());
    User(5, "ann", ChannelXml("vlm:s", 4, 0));
    EXPECT_TRUE(listener.Has("SquadMemberRemove vlm:s ann 3"));
    context->CreateSquad();
    EXPECT_TRUE(sent.gameMessages.empty());
}

// A party that is not the user's current one counts for nothing but its
// channel: no listener hears the user join it, and its end reaches only
// the channel listeners.
TEST_F(PortalUser, APartyThatIsNotTheUsersCurrentOneReachesOnlyTheChannelListeners) {
    User(1, "self", ChannelXml("vlm:p", 2, 4));
    // ann needs vlm:q first: it becomes her current party, which turns the later vlm:p into a
    // second one although it is the client's own.
    User(5, "ann", ChannelXml("vlm:q", 2, 3));
    listener.lines.clear();
    User(5, "ann", ChannelXml("vlm:p", 2, 3));
    EXPECT_EQ(0u, listener.Count("MemberAdd vlm:p ann 3"));
    EXPECT_EQ(0u, listener.Count("PartyMemberAdd vlm:p ann 3"));
    listener.lines.clear();
    User(5, "ann", ChannelXml("vlm:p", 2, 0));
    // The comparison is with the whole list, so it also proves that no PartyMemberRemove fires and
    // that ann is not released; vlm:q still holds her.
    EXPECT_EQ(std::vector<std::string>{"MemberRemove vlm:p ann 3"}, listener.lines);

    // The client's squad is no party: leaving it reaches the squad listeners only.
    User(1, "self", ChannelXml("vlm:s", 4, 4));
    listener.lines.clear();
    User(1, "self", ChannelXml("vlm:s", 4, 0));
    const std::vector<std::string> leave = {"MemberRemove vlm:s self 4", "ClientChannelLeave vlm:s",
                                            "ClientSquadLeave vlm:s self 4", "SquadMemberRemove vlm:s self 4",
                                            "ChannelRemove vlm:s"};
    EXPECT_EQ(leave, listener.lines);
}

TEST_F(PortalUser, VotesNameKnownUsersAndForgetUsersThatGo) {
    User(6, "bob", ChannelXml("vlm:c", 0, 3));
    // The last two arguments are the id of the user voted for and the role given. bob has to be
    // known before this event, or the vote could not be resolved to him.
    User(5, "ann", ChannelXml("vlm:c", 0, 3, 6, 3));
    CChannel* channel = context->FindChannel(u"vlm:c");
    ASSERT_EQ(1u, channel->GetVoteCount());
    EXPECT_EQ(Find(6), channel->GetVote(0)->vote);
    EXPECT_TRUE(listener.Has("Vote vlm:c ann bob 3"));
    // An unknown vote takes the entry back.
    User(5, "ann", ChannelXml("vlm:c", 0, 3, 9, 3));
    EXPECT_EQ(0u, channel->GetVoteCount());
    EXPECT_TRUE(listener.Has("Vote vlm:c ann - 5"));
    // A voted-for user that goes leaves no entry behind.
    User(5, "ann", ChannelXml("vlm:c", 0, 3, 6, 4));
    ASSERT_EQ(1u, channel->GetVoteCount());
    // A new vote of the member replaces its entry: user and role.
    User(7, "cy", ChannelXml("vlm:c", 0, 3));
    User(5, "ann", ChannelXml("vlm:c", 0, 3, 7, 2));
    ASSERT_EQ(1u, channel->GetVoteCount());
    EXPECT_EQ(Find(7), channel->GetVote(0)->vote);
    EXPECT_EQ(2u, channel->GetVote(0)->role);
    EXPECT_EQ("Vote vlm:c ann cy 2", listener.lines.back());
    // ann votes for bob again so that there is an entry to drop when he goes.
    User(5, "ann", ChannelXml("vlm:c", 0, 3, 6, 4));
    User(6, "bob", ChannelXml("vlm:c", 0, 0));
    // The channel was bob's last tie, so his user is gone and an entry still naming him would
    // dangle. ann and cy keep the channel itself alive, which is why its pointer can still be
    // read.
    ASSERT_EQ(nullptr, Find(6));
    EXPECT_EQ(0u, channel->GetVoteCount());
}

TEST_F(PortalUser, ChannelNamesWithoutAScopeAreSkipped) {
    // Both channels come in one event: the bad name must be skipped without losing the good one
    // behind it.
    User(5, "ann", ChannelXml("party", 2, 3) + ChannelXml("1$vlm:ok", 2, 3));
    EXPECT_EQ(nullptr, context->FindChannel(u"party"));
    // The data-center prefix is stripped before the lookup.
    ASSERT_NE(nullptr, context->FindChannel(u"vlm:ok"));
    EXPECT_TRUE(HasError("Portal: channel name 'party' without a scope"));
    // With two prefixes, one pass of PortalNameSkipDataCenter leaves 3$vlm:x, and a lookup under
    // that text must find no channel.
    User(5, "ann", ChannelXml("2$3$vlm:x", 2, 3));
    EXPECT_EQ(nullptr, context->FindChannel(u"3$vlm:x"));
}

TEST_F(PortalUser, ChannelInfoStoresTheGroupAndTheRoster) {
    // The channel does not exist yet, so its info is dropped without a notification. The same
    // group is sent again once ann's membership has created the channel.
    Event(GC_PORTAL_EVENT_CHANNEL_INFO, ChannelInfo("vlm:c", "<GroupId>" + IdText(30) + "</GroupId>"));
    EXPECT_TRUE(listener.lines.empty());
    User(5, "ann", ChannelXml("9$vlm:c", 0, 3));
    Event(GC_PORTAL_EVENT_CHANNEL_INFO,
          ChannelInfo("9$vlm:c", "<GroupId>" + IdText(30) + "</GroupId><_W>V2,a,1,2,0,b,3,4,4,c,5,6,3</_W>"));
    CChannel* channel = context->FindChannel(u"vlm:c");
    EXPECT_EQ(30u, channel->GetGroupId().data4[7]);
    EXPECT_TRUE(listener.Has("ChannelGroupChange vlm:c 30"));
    // After the V2 tag the text runs in groups of four: name, two numbers, kind. Of a,1,2,0 and
    // b,3,4,4 and c,5,6,3 the entry b with kind 4 is left out, so c moves up to index 1 with
    // second 6 and kind 3.
    ASSERT_EQ(2u, channel->GetRoster().size());
    EXPECT_EQ(u"a", channel->GetRoster()[0].name);
    EXPECT_EQ(u"c", channel->GetRoster()[1].name);
    EXPECT_FLOAT_NEAR(6.0f, channel->GetRoster()[1].second);
    EXPECT_EQ(3u, channel->GetRoster()[1].kind);
    // Without "_W" the roster stays.
    Event(GC_PORTAL_EVENT_CHANNEL_INFO, ChannelInfo("vlm:c", ""));
    EXPECT_EQ(2u, channel->GetRoster().size());
}

// The channel's own requests name it; a role outside the table is refused.
TEST_F(PortalUser, ChannelRequestsNameTheChannelAndTheClientsStandingInIt) {
    // The client is only invited here while ann is the admin, so the pending and active counts are
    // 1 each and do not overlap.
    User(1, "self", ChannelXml("vlm:p", 2, 2));
    User(5, "ann", ChannelXml("vlm:p", 2, 4));
    CChannel* channel = context->FindChannel(u"vlm:p");
    ASSERT_NE(nullptr, channel);
    EXPECT_TRUE(channel->IsClientPending());
    EXPECT_FALSE(channel->IsClientMember());
    EXPECT_EQ(1u, channel->CountPendingMembers());
    EXPECT_EQ(1u, channel->CountActiveMembers());
    EXPECT_EQ(Find(5), channel->GetFirstAdmin());
    EXPECT_EQ(4u, channel->GetValue4());
    sent.lines.clear();
    // Each request returns the next id, and the same id opens its sent line. A null user goes out
    // as id 0, and Leave as a role change of the client to 0.
    EXPECT_EQ(1u, channel->InviteSelf());
    EXPECT_EQ(2u, channel->SetMemberRole(Find(5), 3));
    EXPECT_EQ(3u, channel->SetMemberRole(nullptr, 0));
    EXPECT_EQ(4u, channel->Leave());
    EXPECT_EQ(5u, channel->SetMemberRole(Find(5), 4));
    const std::vector<std::string> expected = {"Invite 1 [vlm:p self/1] self/1 2", "SetRole 2 [vlm:p /0] 5 3",
                                               "SetRole 3 [vlm:p /0] 0 0", "SetRole 4 [vlm:p /0] 1 0",
                                               "SetRole 5 [vlm:p /0] 5 4"};
    EXPECT_EQ(expected, sent.lines);
    // Roles end at 4; 5 stops the program instead of being sent.
    EXPECT_DEATH(channel->SetMemberRole(Find(5), 5), "No valid case for switch variable 'EPortalChannelRole'");
    // Let in, the client is a member.
    User(1, "self", ChannelXml("vlm:p", 2, 3));
    EXPECT_FALSE(channel->IsClientPending());
    EXPECT_TRUE(channel->IsClientMember());
    EXPECT_EQ(0u, channel->CountPendingMembers());
    EXPECT_EQ(2u, channel->CountActiveMembers());
}

TEST_F(PortalUser, TalkReachesChannelAndPartyListeners) {
    User(1, "self", ChannelXml("vlm:p", 2, 4));
    User(5, "ann", ChannelXml("vlm:p", 2, 3));
    listener.lines.clear();
    Event(GC_PORTAL_EVENT_CHANNEL_TALK, Talk("4$vlm:p", 5, "hi"));
    // Neither of these two may leave a line: the first names a channel that does not exist, the
    // second a speaker who is not known.
    Event(GC_PORTAL_EVENT_CHANNEL_TALK, Talk("vlm:none", 5, "lost"));
    Event(GC_PORTAL_EVENT_CHANNEL_TALK, Talk("vlm:p", 9, "stranger"));
    const std::vector<std::string> expected = {"Talk vlm:p ann hi", "PartyTalk vlm:p ann hi"};
    EXPECT_EQ(expected, listener.lines);
    // Talking sends; an empty text is refused.
    EXPECT_EQ(0u, context->FindChannel(u"vlm:p")->Talk(u"yo"));
    EXPECT_EQ("Talk [vlm:p self/1] vlm:p yo", sent.lines.back());
    EXPECT_DEATH(context->FindChannel(u"vlm:p")->Talk(u""), "text != L'");
    ClientErrInfo error{3, 1000, 0, 0};
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* failure = GamePortalEventPackTalkFailure(u"vlm:p", error, &buffer, &bytes);
    context->OnAppEvent(GC_PORTAL_EVENT_TALK_FAILURE, failure, bytes);
    // The 3 at the end of the line is the first field of the packed error.
    EXPECT_EQ("ChannelTalkFailed vlm:p 3", listener.lines.back());
}

TEST_F(PortalUser, ContactKindsFollowTheFirstMatchingRule) {
    struct Case {
        uint32_t relation;
        uint32_t kind;
    };
    // Several bits can be set at once, so the order of the rules decides: block and ignore beat
    // follow, and follow beats keep. A bit outside the rules, like 0x10, gives no kind.
    const Case cases[] = {
        {PH_RELATION_BLOCK | PH_RELATION_FOLLOW, PORTAL_CONTACT_BLOCKED},
        {PH_RELATION_IGNORE | PH_RELATION_FOLLOW, PORTAL_CONTACT_IGNORED},
        {PH_RELATION_FOLLOW | PH_RELATION_FOLLOWER, PORTAL_CONTACT_MUTUAL},
        {PH_RELATION_FOLLOW | PH_RELATION_KEEP, PORTAL_CONTACT_FOLLOWING},
        {PH_RELATION_FOLLOWER, PORTAL_CONTACT_FOLLOWER},
        {PH_RELATION_KEEP, PORTAL_CONTACT_KEPT},
        {0x10, PORTAL_CONTACT_NONE},
        {0, PORTAL_CONTACT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, PortalContactKind(c.relation)) << c.relation;
    // And through the event: the XML's relation elements.
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 7, "<Follow/><Follower/>"));
    EXPECT_EQ("ContactAdd 6", listener.lines.back());
    // A second info for the same target updates the contact instead of adding another, and Block
    // wins over Follow just as in the first row.
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 7, "<Block/><Follow/>", "pal"));
    EXPECT_EQ("ContactUpdate 0", listener.lines.back());
    const IContact* contact = context->FindContact(Id(7));
    EXPECT_EQ(u"pal", std::u16string(contact->GetDisplayName()));
}

TEST_F(PortalUser, RemovingTheLastTieOfAContactReleasesItsUser) {
    User(1, "self");
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 7, "<Follow/>"));
    IContact* contact = context->FindContact(Id(7));
    // The contact can exist before its user does; until user 7 arrives it shows a placeholder name
    // and status 0.
    EXPECT_EQ(u"<unknown>", std::u16string(contact->GetDisplayName()));
    EXPECT_EQ(0u, contact->GetStatus());
    // The contact holds its user.
    User(7, "gus", "", "online");
    ASSERT_NE(nullptr, Find(7));
    EXPECT_EQ(u"gus", std::u16string(contact->GetDisplayName()));
    EXPECT_EQ(PORTAL_STATUS_ONLINE, contact->GetStatus());
    EXPECT_EQ(1u, contact->SetAlias(u"g"));
    EXPECT_EQ("SetContactData 1 /7 0 g", sent.lines.back());
    listener.lines.clear();
    // No relation elements means relation 0, which removes the contact. That was the last tie of
    // gus, so the user follows. The contact pointer must not be used from here on.
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 7, ""));
    const std::vector<std::string> expected = {"ContactRemove 7", "UserRemove gus"};
    EXPECT_EQ(expected, listener.lines);
    EXPECT_EQ(nullptr, context->FindContact(Id(7)));
}

TEST_F(PortalUser, ContactInfoThatCannotApplyIsLoggedAndSkipped) {
    // Relation 0 for a contact that does not exist.
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 7, ""));
    EXPECT_TRUE(HasError("Portal: removal of an unknown contact skipped"));
    // A zero target.
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 0, "<Follow/>"));
    EXPECT_TRUE(HasError("Portal: contact info without a target skipped"));
    // An update of another owner's contact.
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 7, "<Follow/>"));
    // Owner 1 already has this contact, so the block from owner 2 must not change its kind. The
    // single ContactAdd below shows that none of the skipped events reached a listener.
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(2, 7, "<Block/>"));
    EXPECT_TRUE(HasError("Portal: contact info with another owner skipped"));
    EXPECT_EQ(PORTAL_CONTACT_FOLLOWING, context->FindContact(Id(7))->GetKind());
    EXPECT_EQ(std::vector<std::string>{"ContactAdd 5"}, listener.lines);
}

TEST_F(PortalUser, UserInfoRepliesAndReleaseOfUntiedUsers) {
    // Nothing ties ann to the client, so she exists for this one event. The reply, which carries
    // the request number 42, has to fire before she is removed.
    Event(GC_PORTAL_EVENT_USER_INFO, UserInfo(5, "ann", "online", "", 42));
    const std::vector<std::string> expected = {"UserAdd ann", "Status ann", "UserInfoReply 42 ann", "UserRemove ann"};
    EXPECT_EQ(expected, listener.lines);
    EXPECT_EQ(nullptr, Find(5));
    // The client's own user stays without ties.
    User(1, "self");
    EXPECT_NE(nullptr, context->GetClientUser());
}

TEST_F(PortalUser, PlayersAttachAndTheirGuildAndCharacterAreReported) {
    context->Connect();
    CharClient::CContext* characters = CharClientContext();
    // The player is made before its user is known and is matched through the account id 5 when ann
    // arrives.
    CharClient::CPlayer& player = *characters->PlayerCreate(77, u"Annika", Id(5));
    User(5, "ann");
    User(1, "self");
    CharClient::CPlayer& self = *characters->PlayerCreate(78, u"Me", Id(1));
    CUser* ann = Find(5);
    ASSERT_NE(nullptr, ann);  // the player holds it
    EXPECT_EQ(77u, ann->GetPlayerId());
    // The id is known at once, but the player itself is handed out only after its character has
    // been finalized.
    EXPECT_EQ(nullptr, ann->GetPlayer());
    EXPECT_EQ(ann, context->FindUserByPlayer(&player));
    CharTest::CFakeAgent agent(501, CharTest::PlayerWord(77));
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    EXPECT_EQ(&player, ann->GetPlayer());
    EXPECT_EQ("CharacterAdd ann", listener.lines.back());
    // The guild module's guild of the player's guild id.
    struct CGuildHost final : CharClient::ICharHost {
        // Any guild id yields the same non-null address, so every lookup counts as a found guild.
        const void* FindGuild(const Guid&) override { return &value; }
        int value = 0;
    } guildHost;
    CharClient::CharSetHost(&guildHost);
    player.SetGuildGuid(Id(30));
    EXPECT_EQ("UserGuildChange ann guild", listener.lines.back());
    self.SetGuildGuid(Id(30));
    EXPECT_EQ("ClientGuildChange guild", listener.lines.back());
    // The host is a local of this test, so it is detached before it goes out of scope.
    CharClient::CharSetHost(nullptr);
    characters->CharacterDestroy(character);
    EXPECT_EQ("CharacterRemove ann", listener.lines.back());
    listener.lines.clear();
    // ann has no channel or contact, so the player was her last tie and destroying it releases
    // her.
    characters->PlayerDestroy(&player);
    EXPECT_EQ(std::vector<std::string>{"UserRemove ann"}, listener.lines);
    characters->PlayerDestroy(&self);
    context->Disconnect();
    EXPECT_FALSE(characters->IsRegistered(context.get()));
}

}  // namespace
}  // namespace PortalTest
