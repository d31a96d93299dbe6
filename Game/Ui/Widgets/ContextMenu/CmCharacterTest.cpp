// The character menu's offers by the target's relation to the player, and
// the agent and character guards of opening it.

#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Ui::ContextMenu::CharacterEntryMask;
using Ui::ContextMenu::TargetFacts;

uint32_t Bits(std::initializer_list<int32_t> codes) {
    uint32_t mask = 0;
    for (int32_t code : codes)
        mask |= 1u << code;
    return mask;
}

TEST(CharacterMenu, OnesOwnCharacterOffersOnlyLeavingThePartyAndTheGuildRank) {
    TargetFacts self;
    self.self = true;
    EXPECT_EQ(0u, CharacterEntryMask(self));
    self.inParty = true;
    EXPECT_EQ(Bits({6}), CharacterEntryMask(self));
    self.guildRole = true;
    self.isFriend = false;
    EXPECT_EQ(Bits({6, 14}), CharacterEntryMask(self));
}

TEST(CharacterMenu, OffersFollowThePartyRoles) {
    // A stranger: invite, contact, block (disabled later) and mail.
    TargetFacts stranger;
    EXPECT_EQ(Bits({1, 8, 9, 10}), CharacterEntryMask(stranger));
    struct Case {
        uint32_t targetInMine;
        uint32_t meInTheirs;
        bool pending;
        bool inParty;
        uint32_t expected;
    };
    // Roles: 1 requested, 2 invited, 3 member, 4 admin.
    for (const Case& c : {
             Case{1, 0, false, true, Bits({2, 8, 9, 10})},         // asked to join my party: accept
             Case{2, 0, false, true, Bits({0, 8, 9, 10})},         // invited by me: withdraw
             Case{0, 2, true, false, Bits({2, 3, 8, 9, 10})},      // they invited me: join or decline
             Case{0, 0, true, false, Bits({4, 8, 9, 10})},         // in a party of their own: ask to join
             Case{3, 0, false, true, Bits({1, 8, 9, 10})},         // a member already
         }) {
        TargetFacts f;
        f.kindTargetInMine = c.targetInMine;
        f.kindMeInTheirs = c.meInTheirs;
        f.pending = c.pending;
        f.inParty = c.inParty;
        EXPECT_EQ(c.expected, CharacterEntryMask(f)) << c.targetInMine << " " << c.meInTheirs;
    }
    // Their pending party is mine: code 5 takes them out of it, unless they
    // are listed in it already.
    TargetFacts mine;
    mine.pending = mine.inParty = mine.samePending = true;
    EXPECT_EQ(Bits({5, 8, 9, 10}), CharacterEntryMask(mine));
    mine.listed = true;
    EXPECT_EQ(Bits({8, 9, 10}), CharacterEntryMask(mine));
}

TEST(CharacterMenu, AnotherTeamGetsNoWhisperAndAFriendNoContactOffer) {
    TargetFacts f;
    f.isFriend = true;
    f.grouped = true;
    EXPECT_EQ(0u, CharacterEntryMask(f) & Bits({7, 8, 11}));
    f.sameTeam = true;
    EXPECT_EQ(Bits({7, 11}), CharacterEntryMask(f) & Bits({7, 8, 11}));
}

TEST(CharacterMenu, GuildEntriesFollowTheRankAndTheTargetsMembership) {
    GuildWidgetTest::CGroup group;
    GuildWidgetTest::CRole member(u"Member", 2, &group);
    GuildWidgetTest::CUser bob;
    GuildWidgetTest::CGuild guild;
    guild.group = &group;
    std::vector<std::string> calls;
    GuildWidgetTest::CRecord rank(&member, &calls);
    GuildWidgetTest::CGuilds guilds;
    struct Case {
        bool represented;
        bool holdsRank;
        bool mayInvite;
        bool bobIsMember;
        uint32_t expected;  // of codes 12, 13 and 14
    };
    for (const Case& c : {
             Case{false, false, false, false, 0},
             Case{true, false, false, false, 0},           // no rank of one's own
             Case{true, true, false, false, 0},            // a rank without the permission
             Case{true, true, true, false, Bits({12})},    // invite a stranger
             Case{true, true, true, true, Bits({13})},     // remove a member
         }) {
        guilds.represented = c.represented ? &guild : nullptr;
        guilds.ownRole = c.holdsRank ? &rank : nullptr;
        rank.granted.clear();
        if (c.mayInvite)
            rank.granted.insert(0);
        group.members.clear();
        if (c.bobIsMember)
            group.members.push_back({&bob, &member});
        TargetFacts f;
        Ui::ContextMenu::GuildFacts(&guilds, &bob, &f);
        EXPECT_EQ(c.expected, CharacterEntryMask(f) & Bits({12, 13, 14}))
            << c.represented << c.holdsRank << c.mayInvite << c.bobIsMember;
        // One's own character offers leaving the guild's representation instead.
        f.self = true;
        EXPECT_EQ(c.holdsRank && c.represented ? Bits({14}) : 0u, CharacterEntryMask(f) & Bits({12, 13, 14}));
    }
}

// The player record's group values and the characters' side values feed
// the pending, grouped and same-team facts.
TEST(CharacterMenu, ThePlayersGroupValuesAndTheSharedTeamAddTheirEntries) {
    CharTest::CContextScope context;
    CharTest::CFakeAgent selfAgent(3, CharTest::PlayerWord(1)), otherAgent(4, CharTest::PlayerWord(2));
    context->PlayerCreate(1, u"Ann", CharTest::GuidOf(1));
    context->PlayerCreate(2, u"Bob", CharTest::GuidOf(2));
    CharClient::CCharacter* self = context->CharacterCreate(&selfAgent);
    CharClient::CCharacter* other = context->CharacterCreate(&otherAgent);
    ASSERT_TRUE(self && self->Finalize() && other && other->Finalize());
    CharClient::CPlayer* bob = context->PlayerFind(2);

    TargetFacts f;
    Ui::ContextMenu::PlayerFacts(bob, other, self, &f);
    EXPECT_FALSE(f.pending || f.grouped || f.sameTeam) << "no group values, no team";
    EXPECT_EQ(Bits({1, 8, 9, 10}), CharacterEntryMask(f));

    bob->SetServerValue1(1);
    f = {};
    Ui::ContextMenu::PlayerFacts(bob, other, self, &f);
    EXPECT_TRUE(f.pending);
    EXPECT_EQ(Bits({4, 8, 9, 10}), CharacterEntryMask(f)) << "a pending member is asked to join, not invited";

    bob->SetServerValue1(0);
    bob->SetServerFlags23(1);
    other->NotifyServerDef(nullptr, 77);
    f = {};
    Ui::ContextMenu::PlayerFacts(bob, other, self, &f);
    EXPECT_TRUE(f.grouped);
    EXPECT_FALSE(f.sameTeam) << "the controlled character has no side";
    self->NotifyServerDef(nullptr, 77);
    Ui::ContextMenu::PlayerFacts(bob, other, self, &f);
    EXPECT_TRUE(f.sameTeam);
    EXPECT_EQ(Bits({1, 7, 8, 9, 10, 11}), CharacterEntryMask(f));

    // Side 0 is no team, even when both have it.
    self->NotifyServerDef(nullptr, 0);
    other->NotifyServerDef(nullptr, 0);
    f = {};
    Ui::ContextMenu::PlayerFacts(bob, other, self, &f);
    EXPECT_FALSE(f.sameTeam);
    Ui::ContextMenu::PlayerFacts(nullptr, nullptr, self, &f);
    EXPECT_FALSE(f.sameTeam);
}

class CharacterMenuOpen : public CtlTest::CFixture {};

TEST_F(CharacterMenuOpen, NoAgentOrNoPortalOpensNothing) {
    ContextMenuOpenForAgent(parent, 3, {10.0f, 10.0f}, nullptr);
    ContextMenuOpenForUser(parent, 3, {10.0f, 10.0f}, nullptr);
    EXPECT_EQ(0u, FrameGetChild(parent, 3));
}

TEST_F(CharacterMenuOpen, TheDederaPetMenuHasItsOneEntry) {
    ContextMenuOpenDederaPet(parent, 3, {10.0f, 200.0f});
    const FrameId menu = FrameGetChild(parent, 3);
    ASSERT_NE(0u, menu);
    const FrameId inner = FrameGetChild(menu, 0);
    ASSERT_NE(0u, inner);
    EXPECT_NE(0u, FrameGetChild(inner, 0));
    // Choosing something other than the entry only closes the menu.
    FrameNotifyParent(inner, Ui::CONTEXT_MENU_NOTIFY_CHOSEN, 5, nullptr);
    EXPECT_FALSE(FrameIsValid(menu));
}

}  // namespace
