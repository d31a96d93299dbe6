// The guild context over the real portal model: guilds follow the portal's
// groups, the player's guild and role, role data and renumbering, guild
// creation, app data and history.

#include "Game/Guild/GuildTestSupport.h"

#include "Game/Emblem/EmblemTestSupport.h"

#include <gtest/gtest.h>

namespace GuildTest {
namespace {

constexpr const char* AUTHOR = "00000007-0000-0000-0000-000000000009";

class GuildContext : public CGuildFixture {};

TEST_F(GuildContext, GuildsFollowThePortalsGroupsAndInitTwiceRegistersOnce) {
    Knights();
    guilds->Init();
    ASSERT_NE(nullptr, Guild30());
    EXPECT_EQ(Group30(), Guild30()->GetGroup());
    // A second Init registers nothing twice: one role add makes one role.
    guilds->Init();
    Group(Rules(Role("leader", 1, "<Admin/>") + Role("officer", 2) + Role("member", 3) + Role("recruit", 4)));
    EXPECT_NE(nullptr, Guild30()->GetRoster()->FindRole(PortalRole(u"recruit")));
    EXPECT_FALSE(m_log.Has("2:Guild: a role that does not belong"));
    // A second group becomes a guild; a group that goes takes its guild along.
    Group(Rules(Role("leader", 1)) + "<Members>" + Member(1, "self", "leader") + "</Members>", 31);
    ASSERT_NE(nullptr, guilds->Find(Id(31)));
    guilds->Find(Id(31))->AddNotify(&recorder);
    guilds->OnGroupRemove(context->FindGroup(Id(31)));
    EXPECT_EQ(nullptr, guilds->Find(Id(31)));
    EXPECT_EQ(std::vector<std::string>{"Destroyed"}, recorder.lines);
    EXPECT_EQ(nullptr, guilds->FindGuild(Guid{}));
}

TEST_F(GuildContext, ThePlayersGuildNeedsAValidMembershipOfTheClient) {
    Knights("officer", "<Admin/>");
    guilds->Init();
    EXPECT_EQ(nullptr, guilds->GetPlayerGuild());
    EXPECT_FALSE(guilds->HasPermission(GuildClient::GUILD_PERMISSION_ADMIN));
    ControlPlayer(30);
    ASSERT_EQ(Guild30(), guilds->GetPlayerGuild());
    GuildClient::IRole* role = guilds->GetPlayerRole();
    ASSERT_NE(nullptr, role);
    EXPECT_EQ(std::u16string(u"officer"), role->GetRoleName());
    EXPECT_TRUE(guilds->HasPermission(GuildClient::GUILD_PERMISSION_ADMIN));
    EXPECT_FALSE(guilds->HasPermission(GuildClient::GUILD_PERMISSION_EDIT_RANK));
    // The player record still names guild 30; the portal says the client left.
    User(1, "self", PortalTest::GroupXml(30, "Knights", "none"));
    ASSERT_NE(nullptr, Group30());
    EXPECT_NE(nullptr, Guild30());
    EXPECT_EQ(nullptr, guilds->GetPlayerGuild());
    EXPECT_EQ(nullptr, guilds->GetGuildOfPlayer(m_player));
    EXPECT_EQ(nullptr, guilds->GetPlayerRole());
    EXPECT_FALSE(guilds->HasPermission(GuildClient::GUILD_PERMISSION_ADMIN));
}

TEST_F(GuildContext, RolePermissionsComeFromTheirBitsAndChangeOnce) {
    Knights();
    guilds->Init();
    defs.Permission(0, GuildClient::GUILD_PERMISSION_CHAT_MEMBER_READ);
    defs.Permission(5, GuildClient::GUILD_PERMISSION_EDIT_MOTD);
    defs.Permission(6, GuildClient::GUILD_PERMISSION_DEPOSIT_STASH);
    Guild30()->AddNotify(&recorder);
    RoleAppData(u"member", "<permissions scope=\"vlm\">IQA=</permissions>");
    RoleAppData(u"member", "<permissions scope=\"vlm\">IQA=</permissions>");
    RoleAppData(u"member", "<icon scope=\"vlm\">4</icon>");
    RoleAppData(u"member", "<icon scope=\"vlm\">4</icon>");
    EXPECT_EQ((std::vector<std::string>{"Role", "RoleIcon"}), recorder.lines);
    const GuildClient::IRole* member = Guild30()->GetRoster()->FindRole(PortalRole(u"member"));
    ASSERT_NE(nullptr, member);
    EXPECT_EQ(4u, member->GetIcon());
    EXPECT_TRUE(member->HasPermission(GuildClient::GUILD_PERMISSION_CHAT_MEMBER_READ));
    EXPECT_TRUE(member->HasPermission(GuildClient::GUILD_PERMISSION_EDIT_MOTD));
    EXPECT_FALSE(member->HasPermission(GuildClient::GUILD_PERMISSION_DEPOSIT_STASH));
    // Admin is the portal role's flag, not a bit.
    EXPECT_FALSE(member->HasPermission(GuildClient::GUILD_PERMISSION_ADMIN));
    const GuildClient::IRole* leader = Guild30()->GetRoster()->FindRole(PortalRole(u"leader"));
    EXPECT_TRUE(leader->HasPermission(GuildClient::GUILD_PERMISSION_ADMIN));
    // App data of an unknown role is logged and dropped.
    const Bytes entry = Entry("<icon scope=\"vlm\">4</icon>", true);
    guilds->Find(Id(30))->Roster()->ApplyRoleAppData(nullptr, entry.data(), static_cast<uint32_t>(entry.size()));
    EXPECT_TRUE(HasError("Guild: app data for an unknown role"));
}

TEST_F(GuildContext, EditingRolesNeedsRankAndThePermissionItself) {
    Group(Rules(Role("leader", 1, "<Admin/><Design/>") + Role("officer", 2, "<Design/>") + Role("member", 3)) +
          "<Members>" + Member(1, "self", "officer") + "</Members>");
    guilds->Init();
    ControlPlayer(30);
    defs.Permission(5, GuildClient::GUILD_PERMISSION_EDIT_MOTD);
    defs.Permission(6, GuildClient::GUILD_PERMISSION_DEPOSIT_STASH);
    defs.Permission(15, GuildClient::GUILD_PERMISSION_STARTING_ROLE);
    RoleAppData(u"officer", "<permissions scope=\"vlm\">IA==</permissions>");  // bit 5
    GuildClient::IRoster* roster = Guild30()->GetRoster();
    GuildClient::IRole* member = roster->FindRole(PortalRole(u"member"));
    GuildClient::IRole* leader = roster->FindRole(PortalRole(u"leader"));
    ASSERT_TRUE(member && leader);
    EXPECT_TRUE(roster->CanCreateRoles());
    EXPECT_TRUE(member->CanEdit());
    EXPECT_FALSE(leader->CanEdit());
    EXPECT_TRUE(member->CanSetPermission(GuildClient::GUILD_PERMISSION_EDIT_MOTD));
    EXPECT_FALSE(member->CanSetPermission(GuildClient::GUILD_PERMISSION_DEPOSIT_STASH));
    EXPECT_TRUE(member->CanSetPermission(GuildClient::GUILD_PERMISSION_STARTING_ROLE));

    Sent();
    sent.lines.clear();
    member->SetPermission(6, true);
    Bytes permission;
    Put(permission, 0xac, 2);
    Put(permission, 0, 4);
    Put(permission, 1, 1);
    Put(permission, 6, 4);
    PutText(permission, u"member");
    EXPECT_EQ(permission, Sent());
    // A permission that is a portal flag changes the portal role's flags.
    member->SetPermission(15, true);
    EXPECT_EQ(std::vector<std::string>{"SetRoleData 1 30 member null 0 16"}, sent.lines);
    member->SetPermission(99, true);
    EXPECT_EQ(1u, sent.lines.size());
    EXPECT_TRUE(Sent().empty());

    roster->CreateRole(u"recruit", 2);
    Bytes created;
    Put(created, 0xab, 2);
    Put(created, 0, 4);
    Put(created, 2, 1);
    PutText(created, u"recruit");
    PutText(created, u"");
    EXPECT_EQ(created, Sent());
    roster->CreateRole(u"a name past sixteen", 2);
    EXPECT_TRUE(Sent().empty());
}

// Setting a permission needs a player role that outranks the role (the
// leader outranks all), a role of full membership, a flag the role may
// change (the leader's starting-role flag may not), the rank-editing
// permission and, but for the starting role, the permission itself.
TEST_F(GuildContext, SettingAPermissionNeedsEachOfItsConditions) {
    struct Case {
        const char* client;
        const char16_t* role;
        uint32_t permission;
        bool can;
    };
    const Case cases[] = {
        {"officer", u"member", GuildClient::GUILD_PERMISSION_EDIT_MOTD, true},
        {"officer", u"leader", GuildClient::GUILD_PERMISSION_EDIT_MOTD, false},
        {"officer", u"officer", GuildClient::GUILD_PERMISSION_EDIT_MOTD, false},
        {"officer", u"invited", GuildClient::GUILD_PERMISSION_EDIT_MOTD, false},
        {"member", u"recruit", GuildClient::GUILD_PERMISSION_STARTING_ROLE, false},
        {"leader", u"leader", GuildClient::GUILD_PERMISSION_ADMIN, true},
        {"leader", u"leader", GuildClient::GUILD_PERMISSION_STARTING_ROLE, false},
        {"leader", u"member", GuildClient::GUILD_PERMISSION_STARTING_ROLE, true},
    };
    defs.Permission(5, GuildClient::GUILD_PERMISSION_EDIT_MOTD);
    for (const Case& c : cases) {
        Group(Rules(Role("leader", 1, "<Admin/><Design/>") + Role("officer", 2, "<Design/>") + Role("member", 3) +
                    Role("recruit", 4) + Role("invited", 5)) +
              "<Members>" + Member(1, "self", c.client) + "</Members>");
        guilds->Init();
        ControlPlayer(30);
        RoleAppData(u"officer", "<permissions scope=\"vlm\">IA==</permissions>");  // bit 5
        RoleAppData(u"member", "<permissions scope=\"vlm\">IA==</permissions>");
        const GuildClient::IRole* role = Guild30()->GetRoster()->FindRole(PortalRole(c.role));
        ASSERT_NE(nullptr, role) << c.client;
        EXPECT_EQ(c.can, role->CanSetPermission(c.permission)) << c.client << " " << c.permission;
        ReleasePlayer();
    }
}

TEST_F(GuildContext, MovingAndDeletingRolesRenumbersTheOthersDensely) {
    Group(Rules(Role("leader", 1) + Role("a", 2) + Role("b", 3) + Role("c", 3) + Role("d", 4)) + "<Members>" +
          Member(1, "self", "leader") + "</Members>");
    guilds->Init();
    sent.lines.clear();
    Guild30()->GetRoster()->FindRole(PortalRole(u"d"))->Move(2, true);
    // d takes 2; a, b and c move down to 3, 4 and 4.
    // A new rank leaves the flags as they are (0x100).
    const std::vector<std::string> moved = {"SetRoleData 1 30 d null 2 256", "SetRoleData 2 30 a null 3 256",
                                            "SetRoleData 3 30 b null 4 256", "SetRoleData 4 30 c null 4 256"};
    EXPECT_EQ(moved, sent.lines);

    Group(Rules(Role("leader", 1) + Role("a", 2) + Role("b", 3) + Role("c", 5)));
    sent.lines.clear();
    Guild30()->GetRoster()->FindRole(PortalRole(u"b"))->Delete();
    // b is removed; a keeps 2 (the portal sends no unchanged rank) and c gets 3.
    const std::vector<std::string> deleted = {"SetRoleData 5 30 b '' 0 256", "SetRoleData 6 30 c null 3 256"};
    EXPECT_EQ(deleted, sent.lines);

    Group(Rules(Role("leader", 1) + Role("a", 2) + Role("b", 3) + Role("c", 3) + Role("d", 4)));
    sent.lines.clear();
    Guild30()->GetRoster()->FindRole(PortalRole(u"d"))->Move(3, false);
    // Without the shift d joins b and c at 3; nobody moves down.
    EXPECT_EQ(std::vector<std::string>{"SetRoleData 7 30 d null 3 256"}, sent.lines);
}

TEST_F(GuildContext, CreationMakesRoleNamesDistinctSendsOnceAndForgetsTheRecord) {
    const uint32_t id = guilds->CreateGuild(u"Knights", u"KN");
    for (uint32_t role = 0; role < 3; ++role)
        EXPECT_TRUE(guilds->RoleNameDecoded(id, role, u"A"));
    Bytes expected;
    Put(expected, 0x81, 2);
    Put(expected, id, 4);
    PutText(expected, u"Knights");
    PutText(expected, u"KN");
    PutText(expected, u"A");
    PutText(expected, u"A 1");
    PutText(expected, u"A 2");
    EXPECT_EQ(expected, Sent());
    EXPECT_EQ(0u, guilds->PendingCreationCount());
    EXPECT_FALSE(guilds->RoleNameDecoded(id, 0, u"B"));

    // An empty decoded name keeps the creation waiting; nothing is sent.
    const uint32_t second = guilds->CreateGuild(u"Other", u"OT");
    EXPECT_EQ(id + 1, second);
    guilds->RoleNameDecoded(second, 0, u"leader");
    guilds->RoleNameDecoded(second, 1, u"");
    guilds->RoleNameDecoded(second, 2, u"member");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(1u, guilds->PendingCreationCount());

    // A name too long for the message is refused, not sent.
    const uint32_t third = guilds->CreateGuild(u"A name far longer than thirty-two characters", u"X");
    for (uint32_t role = 0; role < 3; ++role)
        guilds->RoleNameDecoded(third, role, role ? u"b" : u"a");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(HasError("Guild: a guild creation's texts do not fit"));
}

TEST_F(GuildContext, AppDataSetsTheMotdAndEmblemOfItsShardOnly) {
    Knights();
    guilds->Init();
    Guild30()->AddNotify(&recorder);
    AppData(std::string("<motd scope=\"vlm\">1;") + AUTHOR + ";Hello</motd>");
    EXPECT_EQ(std::vector<std::string>{"Motd"}, recorder.lines);
    EXPECT_EQ(7u, Guild30()->GetMotdAuthorId()->data1);
    EXPECT_NE(nullptr, Guild30()->GetMotd());

    // An emblem with a missing colour is not set.
    defs.Color(10);
    defs.Color(11);
    recorder.lines.clear();
    AppData("<emblem scope=\"vlm\">1,2,0,10,11,12</emblem>");
    EXPECT_FALSE(Guild30()->GetEmblem()->HasEmblem());
    defs.Color(12);
    AppData("<emblem scope=\"vlm\">1,2,0,10,11,12</emblem>");
    EXPECT_TRUE(Guild30()->GetEmblem()->HasEmblem());
    EXPECT_EQ(std::vector<std::string>{"Emblem"}, recorder.lines);
    AppData("<emblem scope=\"vlm\">nonsense</emblem>");
    EXPECT_EQ(1u, recorder.lines.size());

    // Sharded keys of another shard are ignored.
    recorder.lines.clear();
    GcApiSetShardId(3);
    AppData("<inf_available scope=\"vlm.12\">250</inf_available>");
    EXPECT_EQ(0, Guild30()->GetInfluence()->GetInfluenceAvailable());
    GcApiSetShardId(12);
    AppData("<inf_available scope=\"vlm.12\">250</inf_available>");
    GcApiSetShardId(0);
    EXPECT_EQ(250, Guild30()->GetInfluence()->GetInfluenceAvailable());
    EXPECT_EQ(std::vector<std::string>{"Influence 0->250"}, recorder.lines);
    // A negative amount is dropped.
    GcApiSetShardId(12);
    AppData("<inf_available scope=\"vlm.12\">-1</inf_available>");
    GcApiSetShardId(0);
    EXPECT_EQ(250, Guild30()->GetInfluence()->GetInfluenceAvailable());
    // Bytes that are no entry are logged and dropped.
    const uint8_t junk[] = {7, 0, 1, 2};
    guilds->OnGroupAppData(Group30(), junk, sizeof(junk));
    EXPECT_TRUE(HasError("Guild: an app data entry that does not unpack"));
}

// An emblem module that hands out background and foreground images by id.
class CEmblemImages final : public EmblemTest::CIdleContext {
public:
    CEmblemImages() : m_previous(EmblemContext()) { EmblemContextSet(this); }
    ~CEmblemImages() override { EmblemContextSet(m_previous); }
    const Content::CEmblemImage* GetBackgroundById(uint16_t id) override { return id < 4 ? &backgrounds[id] : nullptr; }
    const Content::CEmblemImage* GetForegroundById(uint16_t id) override { return id < 4 ? &foregrounds[id] : nullptr; }

    Content::CEmblemImage backgrounds[4] = {};
    Content::CEmblemImage foregrounds[4] = {};

private:
    Emblem::IContext* m_previous;
};

// What a listener finds in the guild when it is told of a change.
class CSeenAtNotify final : public GuildClient::IGuildNotify {
public:
    void OnGuildEmblemChanged(GuildClient::IGuild* guild) override {
        lines.push_back(guild->GetEmblem()->HasEmblem() ? "emblem set" : "emblem not set");
    }
    void OnMotdChanged(GuildClient::IGuild* guild) override {
        lines.push_back("motd by " + std::to_string(guild->GetMotdAuthorId()->data1));
    }
    std::vector<std::string> lines;
};

// The emblem takes the images of its ids, its flags as sent and its colours
// in order. One with a colour that is not known keeps the new images and
// flags but changes neither the has-emblem state nor tells anyone; a value
// that is no emblem changes nothing. Listeners find the new state.
TEST_F(GuildContext, AnEmblemTakesItsImagesFlagsAndColoursInOrder) {
    CEmblemImages images;
    Knights();
    guilds->Init();
    Guild30()->AddNotify(&recorder);
    CSeenAtNotify seen;
    Guild30()->AddNotify(&seen);
    AppData(std::string("<motd scope=\"vlm\">1;") + AUTHOR + ";Hi</motd>");
    const Content::CColorDef* colors[4] = {defs.Color(10), defs.Color(11), defs.Color(12), defs.Color(13)};
    AppData("<emblem scope=\"vlm\">1,2,0x5,12,10,11</emblem>");
    const GuildClient::IEmblem* emblem = Guild30()->GetEmblem();
    ASSERT_TRUE(emblem->HasEmblem());
    EXPECT_EQ(&images.backgrounds[1], emblem->GetBackground());
    EXPECT_EQ(&images.foregrounds[2], emblem->GetForeground());
    EXPECT_EQ(5u, emblem->GetFlags());
    ASSERT_NE(nullptr, emblem->GetColors());
    EXPECT_EQ(colors[2], emblem->GetColors()[0]);
    EXPECT_EQ(colors[0], emblem->GetColors()[1]);
    EXPECT_EQ(colors[1], emblem->GetColors()[2]);

    AppData("<emblem scope=\"vlm\">3,0,7,13,99,10</emblem>");
    EXPECT_TRUE(emblem->HasEmblem());
    EXPECT_EQ(&images.backgrounds[3], emblem->GetBackground());
    EXPECT_EQ(&images.foregrounds[0], emblem->GetForeground());
    EXPECT_EQ(7u, emblem->GetFlags());
    EXPECT_EQ(colors[3], emblem->GetColors()[0]);
    EXPECT_EQ(colors[0], emblem->GetColors()[1]);

    // An id beyond 16 bits names no image.
    AppData("<emblem scope=\"vlm\">65536,65537,0,10,11,12</emblem>");
    EXPECT_EQ(nullptr, emblem->GetBackground());
    EXPECT_EQ(nullptr, emblem->GetForeground());
    AppData("<emblem scope=\"vlm\">3,0,7,13,99,10</emblem>");

    AppData("<emblem scope=\"vlm\">2,1,9,x</emblem>");
    EXPECT_EQ(&images.backgrounds[3], emblem->GetBackground());
    EXPECT_EQ(&images.foregrounds[0], emblem->GetForeground());
    EXPECT_EQ(7u, emblem->GetFlags());
    EXPECT_EQ((std::vector<std::string>{"Motd", "Emblem", "Emblem"}), recorder.lines);
    EXPECT_EQ((std::vector<std::string>{"motd by 7", "emblem set", "emblem set"}), seen.lines);
    Guild30()->RemoveNotify(&seen);
}

TEST_F(GuildContext, HistoryMergesOnceSortedNewestFirst) {
    Knights();
    guilds->Init();
    Guild30()->AddNotify(&recorder);
    PortalTest::CXml xml("<Events type=\"inf_combined\" scope=\"vlm.1\"><Event age=\"100\">1;3;2;50;</Event>"
                         "<Event age=\"10\">1;4;1;5;</Event><Event age=\"50\">1;4;1;5;</Event></Events>");
    TFArray<uint8_t> buffer;
    const void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(GuildPackEventList(xml.Root(), &buffer, &data, &bytes, 10000));
    guilds->OnGroupEventList(Group30(), data, bytes);
    guilds->OnGroupEventList(Group30(), data, bytes);
    const std::vector<std::string> added = {"History 0 9900", "History 0 9990", "History 0 9950"};
    EXPECT_EQ(added, recorder.lines);
    uint32_t index = 0;
    std::vector<uint32_t> times;
    while (GuildClient::IGuildHistoryListEvent* event = Guild30()->GetHistoryEvent(&index))
        times.push_back(event->GetEventTime());
    EXPECT_EQ((std::vector<uint32_t>{9990, 9950, 9900}), times);
    index = 0;
    EXPECT_EQ(nullptr, Guild30()->GetHistoryEvent(&index, GUILD_HISTORY_LIST_TYPE_MOTD));

    // Upgrade events of a definition nobody knows are not kept.
    recorder.lines.clear();
    PortalTest::CXml upgrades(std::string("<Events type=\"upgrades\" scope=\"vlm.1\"><Event age=\"5\">1;77;2;-3;") +
                              AUTHOR + "</Event></Events>");
    ASSERT_TRUE(GuildPackEventList(upgrades.Root(), &buffer, &data, &bytes, 10000));
    guilds->OnGroupEventList(Group30(), data, bytes);
    EXPECT_TRUE(recorder.lines.empty());
    index = 0;
    EXPECT_EQ(nullptr, Guild30()->GetHistoryEvent(&index, GUILD_HISTORY_LIST_TYPE_UPGRADES));

    const uint8_t junk[] = {0, 0, 9};
    guilds->OnGroupEventList(Group30(), junk, sizeof(junk));
    EXPECT_TRUE(HasError("Guild: an event list that does not unpack"));
}

}  // namespace
}  // namespace GuildTest
