/*
 * Checks the drop, icon and permission rules of the ranks page against a fake guild. The rule
 * tests call the free functions directly, while the page tests send mouse, drag and notification
 * messages to real frames over fake roles and records. They then compare what the frames show, or
 * the call strings collected in guild.calls. Data a page has to show from the start is set before
 * Open, and a later change reaches it through a notification. The permission tests build on the
 * same six roles, so the player is a veteran at position 3 there too.
 */
#include "Game/Ui/Widgets/Guild/GuildRanks.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Ui::GuildRanks;
using GuildWidgetTest::CRecord;
using GuildWidgetTest::CRole;

// The height grows upward, so zone 0, below, is the strip at small y. In a block of height 50 with
// strips of 10, y = 9.9 is still below and y = 40.1 is already above. The borders 10 and 40
// themselves belong to the join zone.
TEST(GuildRankRulesTest, DropZonesAreTheStripsAtTheEdges) {
    struct Case {
        float y;
        uint32_t zone;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{9.9f, 0}, Case{10.0f, 1}, Case{30.0f, 1}, Case{40.0f, 1}, Case{40.1f, 2},
                          Case{50.0f, 2}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.zone, GuildRankDropZone(c.y, 50.0f));
    }
}

// A higher number is a lower rank. For a player at position 3, blocks from 4 on take a drop in all
// three zones and blocks 1 and 2 take none. The player's own block takes one only on its lower
// strip, since joining it or going above it would put the rank level with the player or higher.
TEST(GuildRankRulesTest, APlayerMovesRanksOnlyBelowTheirOwn) {
    struct Case {
        uint32_t own, position;
        bool below, join, above;
    };
    const Case cases[] = {
        {3, 4, true, true, true}, {3, 9, true, true, true}, {3, 3, true, false, false},
        {3, 2, false, false, false}, {3, 1, false, false, false}, {1, 1, true, false, false},
        {1, 2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " on " << c.position);
        EXPECT_EQ(c.below, GuildRankDropAccepted(c.own, c.position, RANK_DROP_BELOW));
        EXPECT_EQ(c.join, GuildRankDropAccepted(c.own, c.position, RANK_DROP_JOIN));
        EXPECT_EQ(c.above, GuildRankDropAccepted(c.own, c.position, RANK_DROP_ABOVE));
    }
}

// Index 11 is the last valid one and 12 the first past the table. The largest unsigned value is
// tried as well, so the clamp must hold at the far end of the range and not just one past the
// table.
TEST(GuildRankRulesTest, AnIconIndexPastTheTableShowsTheLastIcon) {
    EXPECT_EQ(143553u, GuildRankIconArt(0));
    EXPECT_EQ(465138u, GuildRankIconArt(11));
    EXPECT_EQ(465138u, GuildRankIconArt(12));
    EXPECT_EQ(465138u, GuildRankIconArt(0xFFFFFFFFu));
}

// Sets up a guild whose group roles and roster records match one to one. The vectors own the roles
// and records, while the group and the guild hold plain pointers to them, so both must stay alive
// until the page is done with them.
class GuildRanksTest : public GuildWidgetTest::CFixture {
protected:
    // Positions 1 to 5 are filled so that the interesting cases exist: two ranks share position 3,
    // one rank lies below the player's, and the only role at position 5 is pending. The ranks are
    // made before Member and Record are called, because both look a role up by its name.
    void SetUp() override {
        CFixture::SetUp();
        m_group.id = guild.id;
        guild.group = &m_group;
        m_self.id = GuildWidgetTest::Id(1);
        m_portal.client = &m_self;
        Rank(u"leader", 1);
        Rank(u"officer", 2);
        Rank(u"veteran", 3);
        Rank(u"member", 3);
        Rank(u"recruit", 4);
        Rank(u"applied", 5, true);
        Member(&m_self, u"veteran");
        guilds.ownRole = Record(u"veteran");
    }
    // Adds the role to the group and a record for it to the guild, and the record logs to
    // guild.calls. Each object sits behind its own unique_ptr, so the raw pointers stay valid when
    // the vectors grow.
    CRole* Rank(const char16_t* name, uint32_t rank, bool pending = false) {
        m_roles.push_back(std::make_unique<CRole>(name, rank, &m_group, pending));
        m_group.roles.push_back(m_roles.back().get());
        m_records.push_back(std::make_unique<CRecord>(m_roles.back().get(), &guild.calls));
        guild.records.push_back(m_records.back().get());
        return m_roles.back().get();
    }
    CRole* Role(const char16_t* name) const {
        for (const auto& r : m_roles)
            if (r->name == name)
                return r.get();
        return nullptr;
    }
    CRecord* Record(const char16_t* name) { return static_cast<CRecord*>(guild.FindRole(Role(name))); }
    void Member(PortalClient::IUser* user, const char16_t* role) { m_group.members.push_back({user, Role(role)}); }
    // The explicit layout gives the blocks and entries real sizes. The drop tests derive their y
    // values from a block's height, and the permission tests compare rectangles.
    FrameId Open() {
        m_page = FrameCreate(parent, 0x30, 12, GuildRanksPageProc, nullptr);
        Layout(m_page, 900.0f, 600.0f);
        return m_page;
    }
    // A block's item code is its position, so a position without a block gives 0.
    FrameId Block(uint32_t position) const {
        return CtlFrameListGetItemFrameId(GuildRanksGetBlocks(m_page), static_cast<int32_t>(position));
    }
    std::vector<std::u16string> Names(uint32_t position) const {
        std::vector<std::u16string> out;
        Ui::GuildDialog::GuildForEachItem(GuildRankBlockGetEntries(Block(position)), [&out](FrameId entry, int32_t) {
            uint32_t chars = 0;
            out.emplace_back(GuildRankEntryGetRole(entry)->GetName(&chars));
        });
        return out;
    }
    // Sends the query and then the drop, even if the query was refused, so the drop handler has to
    // reject a bad zone by itself. The drag data is the address of the role pointer, not the role.
    // The return value is the effect the query wrote, 0 for a refusal.
    int32_t Drop(uint32_t position, float y, PortalClient::IRole* role) {
        int32_t accept = 0;
        FrameDragMsg msg = {10.0f, y, RANK_DRAG_TYPE, &role, 0, &accept, 0, 0};
        Send(Block(position), FRAME_MSG_DRAG_QUERY, &msg);
        Send(Block(position), FRAME_MSG_DROP, &msg);
        return accept;
    }
    std::vector<std::string> Moves() const {
        std::vector<std::string> out;
        for (const std::string& c : guild.calls)
            if (c.rfind("Move", 0) == 0)
                out.push_back(c);
        return out;
    }

    GuildWidgetTest::CGroup m_group;
    GuildWidgetTest::CUser m_self;
    GuildWidgetTest::CPortal m_portal;
    std::vector<std::unique_ptr<CRole>> m_roles;
    std::vector<std::unique_ptr<CRecord>> m_records;
    FrameId m_page = 0;
};

// Position 3 shows both its ranks in the order they were added. The pending role is the only one
// at position 5, so leaving it out means that block 5 does not exist at all, rather than being
// empty.
TEST_F(GuildRanksTest, RanksStandInBlocksByPositionAndPendingRolesAreLeftOut) {
    Open();
    std::vector<int32_t> positions;
    Ui::GuildDialog::GuildForEachItem(GuildRanksGetBlocks(m_page),
                                      [&positions](FrameId, int32_t code) { positions.push_back(code); });
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), positions);
    EXPECT_EQ((std::vector<std::u16string>{u"veteran", u"member"}), Names(3));
    EXPECT_EQ(0u, Block(5));
}

TEST_F(GuildRanksTest, ADroppedRankMovesByTheZoneItLandsIn) {
    Open();
    const float h = FrameGetSize(Block(4)).y;
    // The two strips take 10 units each. A block no taller than 20 would have no middle left, and
    // the drop at h / 2 would not test joining.
    ASSERT_GT(h, 20.0f);
    CRole* recruit = Role(u"recruit");
    // The middle of block 4 joins position 4. The bottom strip of a block inserts one position
    // further down: 2 units up in block 4 gives 5, and the same height in block 3 gives 4.
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, Drop(4, h / 2.0f, recruit));
    Drop(4, h - 2.0f, recruit);
    Drop(4, 2.0f, recruit);
    Drop(3, 2.0f, recruit);
    EXPECT_EQ((std::vector<std::string>{"Move recruit 4 join", "Move recruit 3 insert", "Move recruit 5 insert",
                                        "Move recruit 4 insert"}),
              Moves());
    // The own block takes a drop only on its bottom strip, the blocks above never.
    guild.calls.clear();
    EXPECT_EQ(0, Drop(3, h / 2.0f, recruit));
    EXPECT_EQ(0, Drop(2, 2.0f, recruit));
    EXPECT_TRUE(Moves().empty());
}

// Only ranks below the player's own offer deletion on a right click and
// are dragged once the pointer moves past the threshold.
TEST_F(GuildRanksTest, OnlyRanksBelowTheOwnOfferDeletionAndAreDragged) {
    Open();
    auto entryOf = [this](const char16_t* name) {
        const CRole* role = Role(name);
        FrameId found = 0;
        Ui::GuildDialog::GuildForEachItem(GuildRankBlockGetEntries(Block(role->rank)), [&](FrameId entry, int32_t) {
            if (GuildRankEntryGetRole(entry) == role)
                found = entry;
        });
        return found;
    };
    // The player stands at position 3. The member shares that position, so it counts as not below,
    // just like the officer and the leader above it; recruit at 4 is the one rank the player may
    // delete or drag.
    const struct {
        const char16_t* name;
        bool below;
    } cases[] = {{u"recruit", true}, {u"member", false}, {u"officer", false}, {u"leader", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        const FrameId entry = entryOf(c.name);
        ASSERT_TRUE(entry);
        FrameMouseMsg right = {2, 0, 10.0f, 10.0f, 1, 1, 0};
        Send(entry, FRAME_MSG_MOUSE_DOWN, &right);
        Send(entry, FRAME_MSG_MOUSE_UP, &right);
        const FrameId menu = FrameGetChild(entry, GUILD_RANK_ENTRY_CHILD_MENU);
        EXPECT_EQ(c.below, menu != 0);
        if (menu) {
            EXPECT_TRUE(FrameGetChild(menu, 0)) << "the delete entry";
            guild.calls.clear();
            // Another entry, another notification or another child deletes nothing.
            FrameNotifyParent(menu, Ui::CONTEXT_MENU_NOTIFY_CHOSEN, 1, nullptr);
            FrameNotifyParent(menu, Ui::CONTEXT_MENU_NOTIFY_CHOSEN + 1, 0, nullptr);
            FrameNotifyParent(FrameGetChild(entry, GUILD_RANK_ENTRY_CHILD_ICON), Ui::CONTEXT_MENU_NOTIFY_CHOSEN, 0,
                              nullptr);
            EXPECT_TRUE(guild.calls.empty());
            FrameNotifyParent(menu, Ui::CONTEXT_MENU_NOTIFY_CHOSEN, 0, nullptr);
            ASSERT_EQ(1u, guild.calls.size());
            EXPECT_EQ("Delete " + std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)),
                      guild.calls[0]);
            FrameDestroy(menu);
        }
        // Squared distances 8 and 10 are short of the threshold, 13 past it;
        // only a press starts a drag, once.
        FrameMouseMsg press = {0, 0, 10.0f, 10.0f, 1, 1, 0};
        FrameMouseMsg near = {0, 0, 12.0f, 12.0f, 1, 1, 0};
        FrameMouseMsg edge = {0, 0, 11.0f, 13.0f, 1, 1, 0};
        FrameMouseMsg far = {0, 0, 13.0f, 12.0f, 1, 1, 0};
        // Without a button held even a long move must not start a drag. The same move is sent
        // again after the press, so the press is the only difference between the two.
        Send(entry, FRAME_MSG_MOUSE_MOVE, &far);
        EXPECT_FALSE(FrameIsDragSource(entry)) << "no press";
        Send(entry, FRAME_MSG_MOUSE_DOWN, &press);
        Send(entry, FRAME_MSG_MOUSE_MOVE, &near);
        Send(entry, FRAME_MSG_MOUSE_MOVE, &edge);
        EXPECT_FALSE(FrameIsDragSource(entry));
        Send(entry, FRAME_MSG_MOUSE_MOVE, &far);
        EXPECT_EQ(c.below, FrameIsDragSource(entry));
        if (c.below)
            EXPECT_EQ(RANK_DRAG_TYPE, FrameDragGetType());
        FrameDragCancel();
        // The button is still down here. Cancelling the drag must not arm the entry again, so
        // another far move from the same press starts nothing.
        Send(entry, FRAME_MSG_MOUSE_MOVE, &far);
        EXPECT_FALSE(FrameIsDragSource(entry)) << "a second drag from one press";
        FrameDragCancel();
        Send(entry, FRAME_MSG_MOUSE_UP, &far);
    }
}

// A drop of another kind, one without its data, or of a role the roster
// keeps no record of moves nothing.
TEST_F(GuildRanksTest, ADropOfAnotherKindOrOfARoleWithoutARecordMovesNothing) {
    Open();
    const float h = FrameGetSize(Block(4)).y;
    PortalClient::IRole* recruit = Role(u"recruit");
    int32_t accept = 0;
    FrameDragMsg other = {10.0f, h / 2.0f, RANK_DRAG_TYPE + 1, &recruit, 0, &accept, 0, 0};
    Send(Block(4), FRAME_MSG_DRAG_QUERY, &other);
    EXPECT_EQ(0, accept);
    // The drop is sent with the effect already filled in as if the query had agreed. The handler
    // must still look at the type itself.
    other.accept = MOUSE_OP_EFFECT_MOVE;
    Send(Block(4), FRAME_MSG_DROP, &other);
    FrameDragMsg empty = {10.0f, h / 2.0f, RANK_DRAG_TYPE, nullptr, MOUSE_OP_EFFECT_MOVE, nullptr, 0, 0};
    Send(Block(4), FRAME_MSG_DROP, &empty);
    // The stray role belongs to the group object but was never given a record through Rank, so the
    // guild has nothing to move.
    CRole stray(u"stray", 4, &m_group, false);
    Drop(4, h / 2.0f, &stray);
    EXPECT_TRUE(Moves().empty());
}

// The record's icon is changed after the role was set, and the new value shows without setting the
// role again, so the index is read when asked for. Index 12 is clamped to 11, whereas
// RANK_ICON_COUNT as an answer means that no icon is drawn.
TEST_F(GuildRanksTest, TheRankIconShowsItsRecordsIconClamped) {
    const FrameId icon = FrameCreate(parent, 0x30, 13, GuildRankIconProc, nullptr);
    GuildRankIconSetRole(icon, Role(u"member"));
    Record(u"member")->icon = 3;
    EXPECT_EQ(3u, GuildRankIconShown(icon));
    Record(u"member")->icon = 12;
    EXPECT_EQ(11u, GuildRankIconShown(icon));
    GuildRankIconSetRole(icon, nullptr);
    EXPECT_EQ(RANK_ICON_COUNT, GuildRankIconShown(icon));
}

class GuildPermissionsTest : public GuildRanksTest {
protected:
    // The arguments are the definition's id, its permission number and its sort key. Permission 5
    // appears twice, with keys 10 and 40, to test duplicates, and 14 is the hidden permission. Key
    // 300 lies past the limit of the left column.
    void SetUp() override {
        GuildRanksTest::SetUp();
        content.Permission(100, 12, 300);
        content.Permission(101, 5, 10);
        content.Permission(102, 14, 20);
        content.Permission(103, 9, 150);
        content.Permission(104, 5, 40);
    }
    // Entries are found by permission number, not by definition id: definition 101 is reached as
    // Entry(5).
    FrameId Entry(uint32_t permission) const {
        return CtlFrameListGetItemFrameId(GuildRanksGetPermissions(m_page), static_cast<int32_t>(permission));
    }
    FrameId Check(uint32_t permission) const { return FrameGetChild(Entry(permission), GUILD_PERMISSION_CHILD_CHECK); }
    static bool Ticked(FrameId check) {
        uint32_t checked = 0;
        FrameSendMsg(check, CTL_BTN_MSG_GET_CHECKED, 0, &checked);
        return checked != 0;
    }
    // Presses the mouse on the role's entry as a player would. The block is found through the
    // role's position, so the name must be one of the ranks that have a block.
    void Select(const char16_t* name) {
        const CRole* role = Role(name);
        Ui::GuildDialog::GuildForEachItem(GuildRankBlockGetEntries(Block(role->rank)), [role](FrameId entry, int32_t) {
            if (GuildRankEntryGetRole(entry) == role)
                Mouse(entry, FRAME_MSG_MOUSE_DOWN, 0, true);
        });
    }
};

// Sorted by key, 10, 150 and 300 give permissions 5, 9 and 12. The second definition of 5, with
// key 40, adds no further entry.
TEST_F(GuildPermissionsTest, PermissionsAreListedOnceBySortKeyWithoutTheHiddenOne) {
    Open();
    std::vector<int32_t> codes;
    Ui::GuildDialog::GuildForEachItem(GuildRanksGetPermissions(m_page),
                                      [&codes](FrameId, int32_t code) { codes.push_back(code); });
    EXPECT_EQ((std::vector<int32_t>{5, 9, 12}), codes);
    // The right column starts at the first key above 199.
    const RectF left = FrameGetRect(Entry(9));
    const RectF right = FrameGetRect(Entry(12));
    EXPECT_GT(right.x0, left.x0 + 1.0f);
}

TEST_F(GuildPermissionsTest, ATickAsksTheGuildAndWaitsForItsReport) {
    Record(u"member")->canSet = {5, 9};
    Record(u"member")->granted = {9};
    Open();
    Select(u"member");
    EXPECT_TRUE(FrameIsEnabled(Check(5)));
    EXPECT_FALSE(FrameIsEnabled(Check(12)));
    EXPECT_TRUE(Ticked(Check(9)));
    EXPECT_FALSE(Ticked(Check(5)));
    // The guild is asked with definition id 101, the one of permission 5 that sorts first. The box
    // stays unticked after the request; it changes when the role report arrives with the new
    // grant, so the page never shows a right the guild has not confirmed.
    FrameNotifyParent(Check(5), CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    EXPECT_EQ("Permission 101 1", guild.calls.back());
    EXPECT_FALSE(Ticked(Check(5)));
    Record(u"member")->granted.insert(5);
    guild.Notify(&GuildClient::IGuildNotify::OnRoleChanged, static_cast<GuildClient::IGuild*>(&guild),
                 static_cast<GuildClient::IRole*>(Record(u"member")));
    EXPECT_TRUE(Ticked(Check(5)));
}

// The record itself allows changing all three permissions, so the boxes are disabled because of
// the rank's top position and not for lack of a right. The ticks still follow the grants: 5 and 12
// are on, 9 is off.
TEST_F(GuildPermissionsTest, TheTopRankShowsItsGrantsButCannotBeChanged) {
    Record(u"leader")->canSet = {5, 9, 12};
    Record(u"leader")->granted = {5, 12};
    Open();
    Select(u"leader");
    for (uint32_t permission : {5u, 9u, 12u}) {
        SCOPED_TRACE(permission);
        EXPECT_FALSE(FrameIsEnabled(Check(permission)));
        EXPECT_EQ(permission != 9, Ticked(Check(permission)));
    }
}

// The check box takes the pointer, so its description follows the hover
// focus onto the box and away from it.
TEST_F(GuildPermissionsTest, APermissionsDescriptionShowsWhileThePointerIsOnItsBox) {
    content.Permission(105, 7, 50)->m_TextDescription = 1;
    Open();
    const FrameId entry = Entry(7);
    ASSERT_TRUE(entry);
    FrameHoverMsg onto = {Check(7), entry};
    Send(entry, FRAME_MSG_HOVER_CHANGED, &onto);
    EXPECT_TRUE(FrameGetChild(entry, GUILD_PERMISSION_CHILD_TOOLTIP));
    FrameHoverMsg away = {entry, Check(7)};
    Send(entry, FRAME_MSG_HOVER_CHANGED, &away);
    EXPECT_FALSE(FrameGetChild(entry, GUILD_PERMISSION_CHILD_TOOLTIP));
    // A permission without a description opens nothing.
    FrameHoverMsg other = {Check(5), 0};
    Send(Entry(5), FRAME_MSG_HOVER_CHANGED, &other);
    EXPECT_FALSE(FrameGetChild(Entry(5), GUILD_PERMISSION_CHILD_TOOLTIP));
}

// The header keeps the icon's slot whichever of the icon and its selector is
// shown, and the name's slot whichever of the name and its editor is.
TEST_F(GuildPermissionsTest, TheHeaderKeepsTheNameClearOfTheIconAndTheButtonsClearOfTheName) {
    guild.mayCreateRoles = true;
    Open();
    Select(u"member");
    // Lets a frame pass after the selection so that the rectangles read below belong to the
    // header's new state.
    Frame();
    const FrameId header = FrameGetChild(m_page, GUILD_RANKS_CHILD_HEADER);
    auto rect = [&](int32_t child) { return FrameGetRect(FrameGetChild(header, child)); };
    ASSERT_EQ(GUILD_RANK_HEADER_MODE_IDLE, GuildRankHeaderGetMode(header));
    // An icon without width would let the next check pass without proving that the name keeps
    // clear of it.
    ASSERT_GT(rect(GUILD_RANK_HEADER_CHILD_ICON).x1, rect(GUILD_RANK_HEADER_CHILD_ICON).x0);
    EXPECT_GE(rect(GUILD_RANK_HEADER_CHILD_NAME).x0, rect(GUILD_RANK_HEADER_CHILD_ICON).x1 + 10.0f - 0.01f);

    const FrameId list = FrameGetChild(m_page, GUILD_RANKS_CHILD_LIST);
    FrameNotifyParent(FrameGetChild(list, GUILD_RANK_LIST_CHILD_NEW), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    Frame();
    ASSERT_EQ(GUILD_RANK_HEADER_MODE_NEW, GuildRankHeaderGetMode(header));
    const RectF edit = rect(GUILD_RANK_HEADER_CHILD_NAME_EDIT);
    EXPECT_GE(edit.x0, rect(GUILD_RANK_HEADER_CHILD_ICON_SELECT).x1 + 10.0f - 0.01f);
    for (int32_t button : {GUILD_RANK_HEADER_CHILD_CANCEL, GUILD_RANK_HEADER_CHILD_COMMIT})
        EXPECT_GE(rect(button).x0, rect(GUILD_RANK_HEADER_CHILD_NAME).x1 - 0.01f) << button;
}

// The member stays the selected rank while the new one is being named. Its tick and enabled state
// therefore have to be hidden in the new mode and come back once the commit returns the header to
// idle.
TEST_F(GuildPermissionsTest, ANewRankShowsNoTicksUntilItIsNamed) {
    guild.mayCreateRoles = true;
    Record(u"member")->canSet = {5};
    Record(u"member")->granted = {5};
    Open();
    Select(u"member");
    ASSERT_TRUE(Ticked(Check(5)));
    const FrameId list = FrameGetChild(m_page, GUILD_RANKS_CHILD_LIST);
    FrameNotifyParent(FrameGetChild(list, GUILD_RANK_LIST_CHILD_NEW), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    const FrameId header = FrameGetChild(m_page, GUILD_RANKS_CHILD_HEADER);
    EXPECT_EQ(GUILD_RANK_HEADER_MODE_NEW, GuildRankHeaderGetMode(header));
    EXPECT_FALSE(Ticked(Check(5)));
    EXPECT_FALSE(FrameIsEnabled(Check(5)));
    auto* edit = Ui::GuildDialog::GuildObject<Ui::CNameEdit>(FrameGetChild(header, GUILD_RANK_HEADER_CHILD_NAME_EDIT));
    ASSERT_NE(nullptr, edit);
    edit->SetText(u"Scouts");
    // The icon comes from the selector's pop-up.
    const FrameId selector = FrameGetChild(header, GUILD_RANK_HEADER_CHILD_ICON_SELECT);
    Mouse(selector, FRAME_MSG_MOUSE_DOWN, 0, true);
    auto* grid = Ui::GuildDialog::GuildObject<Ui::GridSelect::CGridSelect>(FrameGetChild(selector, 1));
    ASSERT_NE(nullptr, grid);
    // Picking grid entry 5 closes the pop-up, seen by the selector losing its child 1, and
    // supplies the 5 in the expected call string.
    Mouse(grid->GetEntryFrame(5), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(0u, FrameGetChild(selector, 1));
    FrameNotifyParent(FrameGetChild(header, GUILD_RANK_HEADER_CHILD_COMMIT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ("Create Scouts 5", guild.calls.back());
    EXPECT_EQ(GUILD_RANK_HEADER_MODE_IDLE, GuildRankHeaderGetMode(header));
    EXPECT_TRUE(Ticked(Check(5)));
}

}  // namespace
