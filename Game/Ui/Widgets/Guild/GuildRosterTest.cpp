/*
 * Checks the rules that turn the filter and sort preferences into columns, then the header on its
 * own, then a whole roster page with its grid. The rule tests call plain functions; the others
 * build fake users, groups and a portal, drive the frames by notifications, and read back the
 * preferences, the recorded requests and the rows. The preferences are the shared state: the menu
 * and the grid write them and an open page follows them. The header's edit serves as invite name
 * and as search text, so an invite's outcome also reaches the grid. Fakes and preferences a page
 * starts from are set before the page is created.
 */
#include "Game/Ui/Widgets/Guild/GuildRoster.h"

#include "Game/Ui/Controls/CtlEditBox.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/Guild/GuildRanks.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Game/Ui/Widgets/Social/UsrGridCells.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Ui::GuildRoster;

// The tests write and read the preferences by number, so both numbers must match the ones the
// header and the page use. In the filter, bit n stands for column n: 0x80 is column 7.
constexpr uint32_t PREF_FILTER = 19;
// Holds the column number in the low bits and the direction in the top bit: 0x80000006 is column 6
// descending.
constexpr uint32_t PREF_SORT = 20;

TEST(GuildRosterRulesTest, TheSortPreferenceFallsBackToTheNameAscending) {
    struct Case {
        uint32_t value;
        uint32_t column;
        bool descending;
    };
    // 9 is the last valid column and 10 the first invalid one. With an invalid column the
    // direction bit is dropped too: 10 with the top bit set gives column 2 ascending, not
    // descending.
    for (const Case& c : {Case{0, 0, false}, Case{6, 6, false}, Case{9 | 0x80000000u, 9, true},
                          Case{10, 2, false}, Case{10 | 0x80000000u, 2, false}, Case{0xFFFFFFFFu, 2, false}}) {
        SCOPED_TRACE(c.value);
        // Both outputs start with values the fallback must overwrite, so a call that left them
        // untouched would fail.
        uint32_t column = 99;
        bool descending = true;
        GuildRosterSortFromPref(c.value, &column, &descending);
        EXPECT_EQ(c.column, column);
        EXPECT_EQ(c.descending, descending);
    }
    EXPECT_EQ(0x80000004u, GuildRosterSortToPref(4, true));
    EXPECT_EQ(4u, GuildRosterSortToPref(4, false));
}

TEST(GuildRosterRulesTest, TheNameColumnStaysAndTheSecondCraftFollowsTheFirst) {
    // Bit 2 (0x4) is the name column and is added even to an empty value.
    EXPECT_EQ(0x4u, GuildRosterFilterNormalize(0));
    // Bit 7 brings bit 8 along: 0x80 + 0x100 + 0x4 = 0x184.
    EXPECT_EQ(0x184u, GuildRosterFilterNormalize(0x80));
    // Bit 8 without bit 7 is cleared, since the second craft column follows the first and never
    // leads it.
    EXPECT_EQ(0x4u, GuildRosterFilterNormalize(0x100));
    // Unticking column 7 takes 0x80 and 0x100 out of 0x184, which leaves the name bit.
    EXPECT_EQ(0x4u, GuildRosterFilterSet(0x184, 7, false));
    EXPECT_EQ(0x194u, GuildRosterFilterSet(0x184, 4, true));
    // Column 12 has no bit among the ten, so unticking it is a no-op.
    EXPECT_EQ(0x184u, GuildRosterFilterSet(0x184, 12, false));
    // No column past the last: the bits stay as they were.
    EXPECT_EQ(0x184u, GuildRosterFilterSet(0x184, GUILD_ROSTER_COLUMNS, true));
}

class GuildRosterTest : public GuildWidgetTest::CFixture {
protected:
    // The portal's client is set before the header is created, so the header finds a logged-in
    // user from its first message on.
    void SetUp() override {
        CFixture::SetUp();
        m_self.id = GuildWidgetTest::Id(1);
        m_portal.client = &m_self;
        m_header = FrameCreate(parent, 0x30, 14, GuildRosterHeaderProc, nullptr);
    }
    FrameId Edit() const { return FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_EDIT); }
    FrameId Invite() const { return FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_INVITE); }
    // Sets the text first and then sends the change notice to the header by hand, so the handler
    // sees the new name. This skips the key path, which the completion test drives with Type
    // instead.
    void TypeName(const char16_t* name) {
        CtlEditSetText(Edit(), name);
        FrameNotifyParent(Edit(), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }

    GuildWidgetTest::CUser m_self;
    GuildWidgetTest::CPortal m_portal;
    FrameId m_header = 0;
};

TEST_F(GuildRosterTest, TheConfirmKeyInvitesAndASuccessEmptiesTheEdit) {
    EXPECT_FALSE(FrameIsEnabled(Invite()));
    TypeName(u"bob");
    EXPECT_TRUE(FrameIsEnabled(Invite()));
    // The confirm key reaches the header as a notice from the edit and takes the same route to a
    // request as a click on the button.
    FrameNotifyParent(Edit(), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Invite bob"}), m_portal.requests);
    // While the request is pending, button and edit are both off, so the name cannot change under
    // it.
    EXPECT_FALSE(FrameIsEnabled(Invite()));
    EXPECT_FALSE(FrameIsEnabled(Edit()));
    // Another request's answer changes nothing.
    m_portal.Finish(99, 0);
    EXPECT_FALSE(FrameIsEnabled(Edit()));
    // Requests are numbered from 1 here, and a result of 0 is success; the failure test answers
    // with 5.
    m_portal.Finish(1, 0);
    EXPECT_TRUE(FrameIsEnabled(Edit()));
    EXPECT_TRUE(FrameIsEnabled(Invite()));
    EXPECT_EQ(u"", Text(Edit()));
}

TEST_F(GuildRosterTest, AFailedInviteKeepsTheNameAndTheButtonOffUntilTheTextChanges) {
    TypeName(u"bob");
    FrameNotifyParent(Invite(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    // A second press while the first is pending sends nothing.
    FrameNotifyParent(Invite(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1u, m_portal.requests.size());
    m_portal.Finish(1, 5);
    // The edit comes back on so the name can be corrected, but the button stays off: the same text
    // would only repeat the failed request.
    EXPECT_TRUE(FrameIsEnabled(Edit()));
    EXPECT_FALSE(FrameIsEnabled(Invite()));
    EXPECT_EQ(u"bob", Text(Edit()));
    TypeName(u"bobby");
    EXPECT_TRUE(FrameIsEnabled(Invite()));
    // One letter is a name to invite; an empty edit is none.
    TypeName(u"b");
    EXPECT_TRUE(FrameIsEnabled(Invite()));
    TypeName(u"");
    EXPECT_FALSE(FrameIsEnabled(Invite()));
}

TEST_F(GuildRosterTest, TheInviteEditCompletesTheNamesOfOtherKnownPlayers) {
    chars->PlayerCreate(8, u"bob", GuildWidgetTest::Id(8));
    chars->PlayerCreate(9, u"bea", GuildWidgetTest::Id(9));
    TFArray<wchar> names;
    GuildRosterInviteCandidates(&names);
    // The controlled player ("self") is left out.
    EXPECT_EQ(std::u16string(u"bob\0bea\0", 8), std::u16string(names.Ptr(), names.Count()));
    // The header from SetUp was created before bob and bea were known. A new one is made so that
    // its edit is set up with both names present.
    FrameDestroy(m_header);
    m_header = FrameCreate(parent, 0x30, 14, GuildRosterHeaderProc, nullptr);
    FrameSetPlacement(Edit(), {0, 300}, {200, 20});
    FrameSetFocus(Edit());
    // The letters go to the inner edit, which needs the focus set above. After "b" both bob and
    // bea still fit; "o" leaves only bob, and the edit then holds the full name although two
    // letters were typed.
    Type(FrameGetChild(Edit(), CTL_EDIT_BOX_CHILD_EDIT), u"b");
    Type(FrameGetChild(Edit(), CTL_EDIT_BOX_CHILD_EDIT), u"o");
    EXPECT_EQ(u"bob", Text(Edit()));
}

TEST_F(GuildRosterTest, TheFilterMenuKeepsTheRulesInThePreference) {
    // A stored value that breaks the rules: the first craft column without the name or the second
    // craft column. Once the menu is open the preference itself reads 0x184, not just the menu's
    // view of it.
    PrefSetValue(PREF_FILTER, 0x80);
    FrameNotifyParent(FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_FILTER), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    const FrameId menu = FrameGetChild(m_header, GUILD_ROSTER_HEADER_CHILD_MENU);
    ASSERT_NE(0u, menu);
    EXPECT_EQ(0x184u, PrefGetValue(PREF_FILTER));
    // The name column has no entry; the second crafting column neither.
    EXPECT_EQ(0u, FrameGetChild(menu, 2));
    EXPECT_EQ(0u, FrameGetChild(menu, 8));
    // Menu entries are found by column number, not by position, so 7 is the first craft column.
    // Unticking it goes through the same rule as above: 0x184 becomes 0x4.
    FrameNotifyParent(FrameGetChild(menu, 7), CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_EQ(0x4u, PrefGetValue(PREF_FILTER));
    // Column 9 adds 0x200 to the remaining 0x4.
    FrameNotifyParent(FrameGetChild(menu, 9), CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    EXPECT_EQ(0x204u, PrefGetValue(PREF_FILTER));
}

// The roster page over a guild whose members the test makes.
class GuildRosterGridTest : public GuildWidgetTest::CFixture {
protected:
    using CCtlGridView = Ui::GridView::CCtlGridView;

    void SetUp() override {
        CFixture::SetUp();
        // Ties the group to the guild by id and by pointer; the group events the page acts on must
        // come from this group.
        m_group.id = guild.id;
        guild.group = &m_group;
        m_self.id = GuildWidgetTest::Id(1);
        m_portal.client = &m_self;
        // Makes four roles numbered 1 to 4 in this order, each with a guild record at the same
        // index, so m_records[0] belongs to leader. The group and the guild get plain pointers,
        // while the vectors of unique_ptr own the objects and keep their addresses fixed as they
        // grow.
        for (const char16_t* name : {u"leader", u"member", u"applied", u"invited"}) {
            m_roles.push_back(std::make_unique<GuildWidgetTest::CRole>(name, m_roles.size() + 1, &m_group));
            m_group.roles.push_back(m_roles.back().get());
            m_records.push_back(std::make_unique<GuildWidgetTest::CRecord>(m_roles.back().get(), &guild.calls));
            guild.records.push_back(m_records.back().get());
        }
        // All ten columns on, so a column that is hidden in a test was hidden by the page.
        PrefSetValue(PREF_FILTER, 0x3FF);
        // 10 is no column, which stands for no saved sort.
        PrefSetValue(PREF_SORT, 10);
    }
    // Adds a user to the group without telling any listener: a page opened later finds the member,
    // an open one learns of it only through Tell. A role that is not one of the four, such as
    // "none", leaves the user out of the group's member list. The returned pointer is owned by
    // m_users.
    GuildWidgetTest::CUser* Member(const char16_t* name, const char16_t* role, uint32_t shard = 1,
                                   uint32_t level = 0) {
        m_users.push_back(std::make_unique<GuildWidgetTest::CUser>());
        GuildWidgetTest::CUser* user = m_users.back().get();
        // Counted after the push, so the first user gets id and sequence 11, well apart from the
        // controlled player's id 1. The sequence must be unique, because it is the row key.
        user->id = GuildWidgetTest::Id(static_cast<uint8_t>(10 + m_users.size()));
        user->name = name;
        user->shard = shard;
        user->level = level;
        user->sequence = static_cast<uint32_t>(10 + m_users.size());
        user->groups.push_back({&m_group, role});
        for (const auto& r : m_roles)
            if (r->name == role)
                m_group.members.push_back({user, r.get()});
        return user;
    }
    void Open() {
        m_page = FrameCreate(parent, 0x30, 12, GuildRosterPageProc, nullptr);
        Layout(m_page, 900.0f, 600.0f);
    }
    CCtlGridView* Grid() const { return CCtlGridView::FromFrameId(GuildRosterGetGridView(m_page)); }
    // The grid's column numbers are the column ids.
    static int32_t Index(uint32_t columnId) { return static_cast<int32_t>(columnId); }
    bool ColumnShown(uint32_t columnId) const { return Grid()->IsColumnShown(Index(columnId)); }
    // The grid's row key for a user; it must match the key the page gives its rows, or lookups by
    // user find nothing.
    static int32_t Key(const PortalClient::IUser* user) { return static_cast<int32_t>(user->GetSequence()); }
    uint32_t RowCount() const {
        uint32_t n = 0;
        // -1 both starts the walk and marks its end, so it can never be a row's key.
        for (int32_t id = Grid()->GetNextRow(-1); id != -1; id = Grid()->GetNextRow(id))
            ++n;
        return n;
    }
    // The names of the shown rows from top to bottom. A frame runs first so that pending sorting
    // and filtering is done before the rows are read; keys are then mapped back to users, and a
    // key without a user in m_users adds no name.
    std::vector<std::u16string> Shown() {
        Frame();
        TFArray<int32_t> keys;
        Grid()->GetShownRows(&keys);
        std::vector<std::u16string> names;
        for (uint32_t i = 0; i < keys.Count(); ++i)
            for (const auto& user : m_users)
                if (Key(user.get()) == keys[i])
                    names.push_back(user->name);
        return names;
    }
    void Search(const char16_t* text) {
        const FrameId header = FrameGetChild(m_page, GUILD_ROSTER_CHILD_HEADER);
        const FrameId edit = FrameGetChild(header, GUILD_ROSTER_HEADER_CHILD_EDIT);
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    // Calls one notification on the group listeners. It walks a copy, since a handler may add or
    // remove listeners and so invalidate iterators into the live list. Before each call it looks
    // the listener up in the live list again, so one that left during an earlier call, for example
    // a rank cell whose row was just removed, is not called.
    template <typename... A, typename... V>
    void Tell(void (PortalClient::IGroupNotify::*slot)(A...), V... values) {
        const std::vector<PortalClient::IGroupNotify*>& live = m_portal.groupObservers;
        for (PortalClient::IGroupNotify* n : std::vector<PortalClient::IGroupNotify*>(live))
            if (std::find(live.begin(), live.end(), n) != live.end())
                (n->*slot)(values...);
    }

    GuildWidgetTest::CGroup m_group;
    GuildWidgetTest::CUser m_self;
    GuildWidgetTest::CPortal m_portal;
    std::vector<std::unique_ptr<GuildWidgetTest::CRole>> m_roles;
    std::vector<std::unique_ptr<GuildWidgetTest::CRecord>> m_records;
    // Owned through pointers because the group's member list points at the users, and those
    // addresses must survive the vector's growth.
    std::vector<std::unique_ptr<GuildWidgetTest::CUser>> m_users;
    FrameId m_page = 0;
};

TEST_F(GuildRosterGridTest, OnlyMembersProperAreListedAndSortByNameWithoutASavedSort) {
    Member(u"Zed", u"member");
    Member(u"Abe", u"leader");
    Member(u"Pat", u"applied");
    Member(u"Ivy", u"invited");
    // The role "none" matches no role of the group, so this user is not even in its member list;
    // Pat and Ivy are, and are left out for their roles.
    Member(u"Nia", u"none");
    Open();
    ASSERT_NE(nullptr, Grid());
    EXPECT_EQ(2u, RowCount());
    EXPECT_NE(nullptr, Grid()->GetRow(Key(m_users[0].get())));
    EXPECT_NE(nullptr, Grid()->GetRow(Key(m_users[1].get())));
    EXPECT_EQ(Index(GUILD_ROSTER_COLUMN_NAME), Grid()->GetSortColumn());
    EXPECT_FALSE(Grid()->IsSortDescending());
}

TEST_F(GuildRosterGridTest, TheSavedSortAppliesAndASortChangeIsSaved) {
    Member(u"Abe", u"member", 1, 30);
    Member(u"Zed", u"member", 1, 80);
    Member(u"Kim", u"member", 1, 50);
    // The level comparison puts the higher level first; descending turns it.
    PrefSetValue(PREF_SORT, 6 | 0x80000000u);
    Open();
    // Levels 30, 50 and 80: the plain order is 80, 50, 30, so descending shows Abe, Kim, Zed.
    EXPECT_EQ((std::vector<std::u16string>{u"Abe", u"Kim", u"Zed"}), Shown());
    Grid()->SortByColumn(Index(6), false);
    EXPECT_EQ((std::vector<std::u16string>{u"Zed", u"Kim", u"Abe"}), Shown());
    // Sorting through the grid writes the preference at once, with the top bit clear for the plain
    // direction.
    EXPECT_EQ(6u, PrefGetValue(PREF_SORT));
    Grid()->SortByColumn(Index(6), true);
    EXPECT_EQ(0x80000006u, PrefGetValue(PREF_SORT));
    Grid()->SortByColumn(Index(4), false);
    EXPECT_EQ(4u, PrefGetValue(PREF_SORT));
}

TEST_F(GuildRosterGridTest, TheShardColumnHidesWhenNoMemberIsElsewhereUntilTheFilterChanges) {
    struct Case {
        std::vector<uint32_t> shards;
        bool shown;
    };
    // The column appears only when the shards differ: none, one, or three members on shard 3 hide
    // it, and a single member on shard 4 among them shows it.
    for (const Case& c : {Case{{}, false}, Case{{3}, false}, Case{{3, 3, 3}, false}, Case{{3, 3, 4}, true}}) {
        SCOPED_TRACE(c.shards.size());
        // The member list points into m_users, so it is emptied first. The previous round's page
        // is already destroyed by then.
        m_group.members.clear();
        m_users.clear();
        for (uint32_t shard : c.shards)
            Member(u"Abe", u"member", shard);
        Open();
        EXPECT_EQ(c.shown, ColumnShown(GUILD_ROSTER_COLUMN_SHARD));
        EXPECT_TRUE(ColumnShown(3));
        // The next change of the filter sets it from the bits again.
        PrefSetValue(PREF_FILTER, 0x3FE);
        EXPECT_TRUE(ColumnShown(GUILD_ROSTER_COLUMN_SHARD));
        // 0x3FE lacks bit 0 but has bit 4, so column 0 goes and the shard column returns, even
        // where the members share one shard.
        EXPECT_FALSE(ColumnShown(0));
        // Puts all columns back for the next round, which opens its page from this preference.
        PrefSetValue(PREF_FILTER, 0x3FF);
        FrameDestroy(m_page);
    }
}

TEST_F(GuildRosterGridTest, HidingTheFirstCraftColumnInTheMenuHidesTheSecond) {
    Member(u"Abe", u"member");
    Open();
    EXPECT_TRUE(ColumnShown(8));
    const FrameId header = FrameGetChild(m_page, GUILD_ROSTER_CHILD_HEADER);
    FrameNotifyParent(FrameGetChild(header, GUILD_ROSTER_HEADER_CHILD_FILTER), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    const FrameId menu = FrameGetChild(header, GUILD_ROSTER_HEADER_CHILD_MENU);
    ASSERT_NE(0u, menu);
    // The menu changes the preference from 0x3FF to 0x27F, and the open grid follows it without
    // being reopened.
    FrameNotifyParent(FrameGetChild(menu, 7), CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_FALSE(ColumnShown(7));
    EXPECT_FALSE(ColumnShown(8));
    EXPECT_TRUE(ColumnShown(GUILD_ROSTER_COLUMN_NAME));
    // The cells of rows that already exist must be hidden as well, not only the column's state.
    EXPECT_FALSE(FrameIsShown(Grid()->GetCellFrame(Key(m_users[0].get()), Index(8))));
}

TEST_F(GuildRosterGridTest, TheSearchShowsNamesHoldingTheTextInAnyCase) {
    for (const char16_t* name : {u"Abe", u"Cabot", u"Bob", u"bA"})
        Member(name, u"member");
    Open();
    Search(u"ab");
    // "Abe" matches despite its capital and "Cabot" in the middle of the name. "bA" holds the same
    // letters in the other order and stays out.
    EXPECT_EQ((std::vector<std::u16string>{u"Abe", u"Cabot"}), Shown());
    Search(u"");
    EXPECT_EQ(4u, Shown().size());
    // A successful invite empties the edit, and the search with it.
    Search(u"ab");
    const FrameId header = FrameGetChild(m_page, GUILD_ROSTER_CHILD_HEADER);
    FrameNotifyParent(FrameGetChild(header, GUILD_ROSTER_HEADER_CHILD_INVITE), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    ASSERT_EQ(1u, m_portal.requests.size());
    // The pending invite leaves the text, and so the search, in place; only the successful answer
    // below clears both.
    EXPECT_EQ(2u, Shown().size());
    m_portal.Finish(1, 0);
    EXPECT_EQ(4u, Shown().size());
}

TEST_F(GuildRosterGridTest, GroupEventsOfTheGuildAddAndRemoveMembers) {
    GuildWidgetTest::CUser* abe = Member(u"Abe", u"member");
    Open();
    GuildWidgetTest::CUser* zed = Member(u"Zed", u"member");
    GuildWidgetTest::CGroup other;
    // Another group's events change nothing.
    Tell(&PortalClient::IGroupNotify::OnGroupMemberAdd, static_cast<PortalClient::IGroup*>(&other),
         static_cast<PortalClient::IUser*>(zed));
    // Zed is already in the guild's member list here, yet gets no row until an event names this
    // group.
    EXPECT_EQ(1u, RowCount());
    Tell(&PortalClient::IGroupNotify::OnGroupMemberAdd, static_cast<PortalClient::IGroup*>(&m_group),
         static_cast<PortalClient::IUser*>(zed));
    EXPECT_EQ(2u, Shown().size());
    // A second add replaces the row.
    Tell(&PortalClient::IGroupNotify::OnGroupMemberAdd, static_cast<PortalClient::IGroup*>(&m_group),
         static_cast<PortalClient::IUser*>(zed));
    EXPECT_EQ(2u, RowCount());
    // Leaving an application behind keeps the member's row.
    Tell(&PortalClient::IGroupNotify::OnGroupMemberRemove, static_cast<PortalClient::IGroup*>(&m_group),
         static_cast<PortalClient::IUser*>(zed), static_cast<const wchar*>(u"applied"), 8u);
    EXPECT_EQ(2u, RowCount());
    // A demotion out of "member" ends the membership proper and takes the row, unlike the removal
    // from "applied" above.
    Tell(&PortalClient::IGroupNotify::OnGroupMemberDemote, static_cast<PortalClient::IGroup*>(&m_group),
         static_cast<PortalClient::IUser*>(zed), static_cast<const wchar*>(u"member"), 7u);
    EXPECT_EQ((std::vector<std::u16string>{u"Abe"}), Shown());
    Tell(&PortalClient::IGroupNotify::OnGroupMemberRemove, static_cast<PortalClient::IGroup*>(&m_group),
         static_cast<PortalClient::IUser*>(abe), static_cast<const wchar*>(u"leader"), 7u);
    EXPECT_EQ(0u, RowCount());
}

TEST_F(GuildRosterGridTest, AGuildGoingAwayEmptiesTheGridAndLetsGo) {
    Member(u"Abe", u"member");
    Open();
    // Makes sure there are listeners to begin with, so the empty list checked later shows that
    // they really left.
    EXPECT_FALSE(m_portal.groupObservers.empty());
    guild.Notify(&GuildClient::IGuildNotify::OnGuildDestroyed, static_cast<GuildClient::IGuild*>(&guild));
    // The group still lists Abe, so the row went because of the guild's notice and not for lack of
    // members.
    EXPECT_EQ(0u, RowCount());
    // The grid and the rows' rank cells have all left the group listeners.
    EXPECT_TRUE(m_portal.groupObservers.empty());
    // The grid has left the guild; the header and other pages never joined it.
    EXPECT_TRUE(guild.observers.empty());
    // Destroying the page after it has let go must work without the guild and must not join the
    // listeners again.
    FrameDestroy(m_page);
    EXPECT_TRUE(m_portal.groupObservers.empty());
}

TEST_F(GuildRosterGridTest, ARowClickOpensTheUserMenuAndTheRankCellShowsTheRankIcon) {
    GuildWidgetTest::CUser* abe = Member(u"Abe", u"leader");
    // Record 0 is the leader's, Abe's role. The icon is set before the page opens so the rank cell
    // is built with it.
    m_records[0]->icon = 5;
    Open();
    const FrameId row = Grid()->GetRowBackgroundFrame(Key(abe));
    FrameMouseMsg mouse = {};
    mouse.x = 3;
    mouse.y = 4;
    // The press goes to the row's background frame, and the menu opens as that frame's child 0.
    Send(row, FRAME_MSG_MOUSE_DOWN, &mouse);
    const FrameId menu = FrameGetChild(row, 0);
    ASSERT_NE(0u, menu);
    EXPECT_TRUE(FrameIsValid(menu));
    const FrameId rank = Grid()->GetCellFrame(Key(abe), Index(1));
    EXPECT_EQ(5u, Ui::GuildRanks::GuildRankIconShown(FrameGetChild(rank, 0)));
}

}  // namespace
