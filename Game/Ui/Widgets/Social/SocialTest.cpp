// The user status widget, the user tooltip, the user grid cells with their
// sort comparisons, and the guild message-of-the-day editor's contents.

#include "Game/Ui/Widgets/Social/GuildMotd.h"
#include "Game/Ui/Widgets/Social/SocialTestPortal.h"
#include "Game/Ui/Widgets/Social/UsrGridCells.h"
#include "Game/Ui/Widgets/Social/UsrStatus.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Portal/PortalConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgGuild.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::User;
using SocialTest::CPortal;
using SocialTest::CUser;

// The control fills the array itself: the message passes its address, and the result is copied
// into a string before the array goes.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return CtlTest::Str(coded);
}

// A null text becomes a visible marker, because a string must not be built from null. A failed
// comparison then shows which side was missing.
std::u16string Encoded(const wchar* text) {
    return text ? std::u16string(text) : std::u16string(u"<none>");
}

// Counts the cells' reports of a changed value.
class CRow final : public Ui::ICtlGridCellNotify {
public:
    // Counts calls instead of sorting, so a test can tell one report from two and see that a
    // foreign event caused none.
    void Resort() override { ++changes; }
    uint32_t changes = 0;
};

// Gives each test a portal with two users: the local player and bob, who also has a character
// name. Cells and tooltips find the portal through the property context, so it is registered
// before they are created.
class SocialFixture : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The slot does not keep the type, so the pointer is converted to the interface that its
        // readers expect.
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = static_cast<PortalClient::IContext*>(&portal);
        self = portal.AddUser(1, u"me.1234");
        bob = portal.AddUser(2, u"bob.5678");
        bob->character = u"Bobbin";
    }
    void TearDown() override {
        // The frames go while the portal is still registered, because widgets take themselves off
        // its notification list when destroyed. A new parent is then put in place for the base
        // class to take down.
        FrameDestroy(parent);
        parent = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
        CFixture::TearDown();
    }
    template <typename C>
    C* Cell(int32_t code, CRow* row = nullptr) {
        const FrameId id = FrameCreate(parent, 0x30, code, &C::Proc, nullptr);
        // The row is attached before a user is set, so the report from the first SetUser is
        // already counted. A null row is allowed for tests that do not count.
        FrameSetNotify(id, static_cast<Ui::ICtlGridCellNotify*>(row));
        return C::FromFrameId(id);
    }

    McTest::CRecordingMaterialCache cache;
    CPortal portal;
    CUser* self = nullptr;
    CUser* bob = nullptr;
};

//============================================================================
// Status
//============================================================================

TEST(UserStatus, EachStatusHasItsColourAndOthersAreMagenta) {
    // Status 4 and 77 are outside the known range of 0 to 3 and share the fallback colour instead
    // of reading past a table.
    const struct {
        uint32_t status;
        uint32_t argb;
    } cases[] = {{0, 0xFF808080}, {1, 0xFFFFA500}, {2, 0xFF00FF00}, {3, 0xFF2099F2}, {4, 0xFFFF00FF}, {77, 0xFFFF00FF}};
    for (const auto& c : cases)
        EXPECT_EQ(c.argb, UserStatusColor(c.status)) << c.status;
}

TEST_F(SocialFixture, TheIconDrawsASquareAndOpensTheStatusNameOnHover) {
    const FrameId icon = FrameCreate(parent, 0x30, 3, UiUserStatusProc, nullptr);
    FrameSetPlacement(icon, {0, 0}, {16, 16});
    EXPECT_NEAR(16.0f, FrameGetNativeSize(icon).x, 1e-4f);
    // Forgets what creation and placement requested, so the count below belongs to the one frame
    // after the status was set.
    cache.requests.clear();
    CStatus::FromFrameId(icon)->SetStatus(1);
    Frame();
    // One solid square, no art.
    ASSERT_EQ(1u, cache.requests.size());
    EXPECT_TRUE(cache.requests[0].files.empty());

    Mouse(icon, FRAME_MSG_MOUSE_OVER, 0, true);
    // Child 1 of the icon is the tooltip dialog. Its page holds another status widget, this time
    // in the text style, whose child 0 is the text.
    const FrameId page = FrameGetChild(CtlDialogGetPageFrame(FrameGetChild(icon, 1)), 0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(FrameTestStyles(page, USER_STATUS_STYLE_TEXT));
    EXPECT_EQ(Encoded(PortalStatusText(1)), Coded(FrameGetChild(page, 0)));
    // The open tooltip follows the status.
    CStatus::FromFrameId(icon)->SetStatus(3);
    EXPECT_EQ(Encoded(PortalStatusText(3)), Coded(FrameGetChild(page, 0)));
}

TEST_F(SocialFixture, TheStatusNameOfOfflineDependsOnTheStyleAndAnUnknownStatusIsNoFault) {
    // The styles differ in bit 0x200 alone. It swaps the text for status 0 and leaves status 2 as
    // it was. Status 4 has no name and falls back to text 49789.
    const struct {
        uint32_t styles;
        uint32_t status;
        std::u16string text;
    } cases[] = {
        {0x130, 0, Encoded(PortalStatusText(0))},
        {0x330, 0, Encoded(TextEncodeId(181313))},
        {0x330, 2, Encoded(PortalStatusText(2))},
        {0x130, 4, Encoded(TextEncodeId(49789))},
    };
    for (const auto& c : cases) {
        const FrameId text = FrameCreate(parent, c.styles, 4, UiUserStatusProc, nullptr);
        CStatus::FromFrameId(text)->SetStatus(c.status);
        EXPECT_EQ(c.text, Coded(FrameGetChild(text, 0))) << c.styles << " " << c.status;
        FrameDestroy(text);
    }
}

//============================================================================
// Tooltip
//============================================================================

TEST_F(SocialFixture, AStrangerShowsOnlyStatusAndNameAndACloseContactShowsTheDetails) {
    // Level 0 is chosen on purpose: the tooltip still makes a line for it, unlike the level cell
    // of the grid, which shows it as missing.
    bob->level = 0;
    bob->profession = 3;
    bob->points = 120;
    // The user goes in as an untyped parameter, so it is converted to the interface first.
    const FrameId stranger = FrameCreate(parent, 0x30, 5, UiUserTooltipProc, static_cast<PortalClient::IUser*>(bob));
    // The child codes of the details follow one another from the points to the location, which is
    // what lets one loop cover them.
    for (int32_t code = USER_TOOLTIP_CHILD_ACH_POINTS; code <= USER_TOOLTIP_CHILD_LOCATION; ++code)
        EXPECT_FALSE(FrameIsShown(FrameGetChild(stranger, code))) << code;
    EXPECT_EQ(Encoded(TextEncodeIdArgs(49787, {TextParamString(7, u"Bobbin")})),
              Coded(FrameGetChild(stranger, USER_TOOLTIP_CHILD_NAME)));
    // Kept to compare with the full tooltip later: hidden lines must not take up height.
    const Vec2 small = FrameMeasureNativeSize(stranger, {1000, 1000});

    // A following contact (kind 5) is not close enough; a mutual one is.
    SocialTest::CContact* contact = portal.AddContact(bob, PortalClient::PORTAL_CONTACT_FOLLOWING);
    const FrameId following = FrameCreate(parent, 0x30, 6, UiUserTooltipProc, static_cast<PortalClient::IUser*>(bob));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(following, USER_TOOLTIP_CHILD_ACCOUNT)));
    // The kind is changed without an event, so a new tooltip is created to pick it up; the one
    // made before is left as it is.
    contact->kind = PortalClient::PORTAL_CONTACT_MUTUAL;
    const FrameId close = FrameCreate(parent, 0x30, 7, UiUserTooltipProc, static_cast<PortalClient::IUser*>(bob));
    for (int32_t code = USER_TOOLTIP_CHILD_ACH_POINTS; code <= USER_TOOLTIP_CHILD_LOCATION; ++code)
        EXPECT_TRUE(FrameIsShown(FrameGetChild(close, code))) << code;
    EXPECT_EQ(Encoded(TextEncodeIdArgs(49787, {TextParamString(7, u"bob.5678")})),
              Coded(FrameGetChild(close, USER_TOOLTIP_CHILD_ACCOUNT)));
    // Level 0 still makes the line; the text decides how it reads.
    EXPECT_EQ(Encoded(TextEncodeIdArgs(47325, {TextParamString(13, ConstCharProfessionGetText(3)), TextParamNumber(1, 0)})),
              Coded(FrameGetChild(close, USER_TOOLTIP_CHILD_LEVEL)));
    // No location was set for bob, so the line is shown with the fallback text and not hidden.
    EXPECT_EQ(Encoded(TextEncodeId(49789)), Coded(FrameGetChild(close, USER_TOOLTIP_CHILD_LOCATION)));
    const Vec2 large = FrameMeasureNativeSize(close, {1000, 1000});
    EXPECT_GT(large.y, small.y);

    // Only its own user's events refresh it.
    bob->level = 12;
    // Bob's level has already changed to 12, but the event names the other user. The line must
    // still read 0, which shows that the tooltip compares the user before it reads anything again.
    self->level = 50;
    portal.Tell(&PortalClient::IContextNotify::OnUserLevelChange, self);
    EXPECT_EQ(Encoded(TextEncodeIdArgs(47325, {TextParamString(13, ConstCharProfessionGetText(3)), TextParamNumber(1, 0)})),
              Coded(FrameGetChild(close, USER_TOOLTIP_CHILD_LEVEL)));
    portal.Tell(&PortalClient::IContextNotify::OnUserLevelChange, bob);
    EXPECT_EQ(Encoded(TextEncodeIdArgs(47325, {TextParamString(13, ConstCharProfessionGetText(3)), TextParamNumber(1, 12)})),
              Coded(FrameGetChild(close, USER_TOOLTIP_CHILD_LEVEL)));
    // A profession the rules do not know shows an empty name, not a stop.
    bob->profession = 40;
    portal.Tell(&PortalClient::IContextNotify::OnUserProfessionChange, bob);
    EXPECT_EQ(Encoded(TextEncodeIdArgs(47325, {TextParamString(13, u""), TextParamNumber(1, 12)})),
              Coded(FrameGetChild(close, USER_TOOLTIP_CHILD_LEVEL)));

    FrameDestroy(close);
    FrameDestroy(following);
    FrameDestroy(stranger);
    // An empty list shows that each of the three tooltips took itself off the portal; one left
    // behind would be called after it was freed.
    EXPECT_TRUE(portal.notifies.empty());
}

//============================================================================
// Grid cells
//============================================================================

TEST_F(SocialFixture, TheStatusCellFollowsItsUserAndTellsItsRow) {
    CRow row;
    CStatusGridCell* cell = Cell<CStatusGridCell>(10, &row);
    cell->SetUser(bob);
    // Bob's status is 2 from the start, and setting the user takes it over and reports one change
    // without waiting for an event.
    EXPECT_EQ(2u, cell->GetSortValue());
    EXPECT_EQ(1u, row.changes);
    // The other user's status really changes, so the unchanged count shows that the cell tells
    // users apart.
    self->status = 0;
    portal.Tell(&PortalClient::IContextNotify::OnUserStatusChange, self);
    EXPECT_EQ(1u, row.changes);
    bob->status = 1;
    portal.Tell(&PortalClient::IContextNotify::OnUserStatusChange, bob);
    EXPECT_EQ(1u, cell->GetSortValue());
    // The sort value and the visible status widget are stored separately, so both are checked
    // after the event.
    EXPECT_EQ(1u, CStatus::FromFrameId(FrameGetChild(cell->ThisFrame(), 0))->GetStatus());
    EXPECT_EQ(2u, row.changes);
    FrameDestroy(cell->ThisFrame());
    EXPECT_TRUE(portal.notifies.empty());
}

// Both names are the players' own words and show as text.
TEST_F(SocialFixture, TheNameCellShowsTheAccountBesideTheDisplayName) {
    CNameGridCell* cell = Cell<CNameGridCell>(11);
    cell->SetUser(bob);
    // The expected names go through the same quoting as in the cell, so markup typed into a name
    // stays plain text on one line.
    const std::u16string display = MarkupQuoted(u"Bobbin", MARKUP_QUOTE_ONE_LINE);
    const std::u16string account = MarkupQuoted(u"bob.5678", MARKUP_QUOTE_ONE_LINE);
    EXPECT_EQ(Encoded(TextEncodeIdArgs(90551, {TextParamString(7, display.c_str()), TextParamString(8, account.c_str())})),
              Coded(FrameGetChild(cell->ThisFrame(), 0)));
    // A user without a name from the server shows "<unknown>" and is logged.
    CUser* nameless = portal.AddUser(9, u"");
    // The log is captured from before SetUser, since the error is written during that call.
    TestSupport::CLogLines log;
    cell->SetUser(nameless);
    const std::u16string unknown = MarkupQuoted(u"<unknown>", MARKUP_QUOTE_ONE_LINE);
    // This is the text with a single name, 49787 in place of 90551: without a display name there
    // is no account shown beside it.
    EXPECT_EQ(Encoded(TextEncodeIdArgs(49787, {TextParamString(7, unknown.c_str())})),
              Coded(FrameGetChild(cell->ThisFrame(), 0)));
    EXPECT_TRUE(log.Has("staticName", LOG_ERROR));
    EXPECT_GE(FrameGetNativeSize(cell->ThisFrame()).y, 25.0f);
}

TEST_F(SocialFixture, NumberCellsShowTheirValueAndNoneForMissingValues) {
    // A level of 0 counts as missing here, so the cell shows text 49789 where a plain number would
    // read 0.
    bob->level = 0;
    bob->points = 35;
    bob->shard = 1001;
    CLevelGridCell* level = Cell<CLevelGridCell>(12);
    level->SetUser(bob);
    EXPECT_EQ(Encoded(TextEncodeId(49789)), Coded(FrameGetChild(level->ThisFrame(), 0)));
    bob->level = 7;
    portal.Tell(&PortalClient::IContextNotify::OnUserLevelChange, bob);
    EXPECT_EQ(Encoded(TextEncodeIdArgs(49780, {TextParamNumber(1, 7)})), Coded(FrameGetChild(level->ThisFrame(), 0)));

    CAchPointsGridCell* points = Cell<CAchPointsGridCell>(13);
    points->SetUser(bob);
    // The sort value is the bare number and is kept apart from the text, so sorting does not
    // depend on how the number is written.
    EXPECT_EQ(35u, points->GetSortValue());
    EXPECT_EQ(Encoded(TextEncodeIdArgs(49780, {TextParamNumber(1, 35)})), Coded(FrameGetChild(points->ThisFrame(), 0)));

    // A world the content does not know.
    CShardGridCell* shard = Cell<CShardGridCell>(14);
    shard->SetUser(bob);
    EXPECT_EQ(Encoded(TextEncodeId(49789)), Coded(FrameGetChild(shard->ThisFrame(), 0)));

    // Without a tracked discipline: no rating, no icon, no tooltip.
    CCraftGridCell* craft = Cell<CCraftGridCell>(15);
    // The second argument picks one of the user's craft entries. Entry 1 is empty at this point.
    craft->SetUser(bob, 1);
    // 8 stands for no discipline and is greater than the disciplines used in these tests, which
    // puts such cells last when sorting.
    EXPECT_EQ(8u, craft->GetSortDiscipline());
    EXPECT_EQ(Encoded(TextEncodeId(49789)), Coded(FrameGetChild(craft->ThisFrame(), 0)));
    Mouse(craft->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_FALSE(FrameGetChild(craft->ThisFrame(), 1));
    // Discipline and rating are written to entry 1, the one this cell was told to follow, and are
    // taken over with the event.
    bob->discipline[1] = 4;
    bob->rating[1] = 250;
    portal.Tell(&PortalClient::IContextNotify::OnUserCraftingChange, bob);
    EXPECT_EQ(4u, craft->GetSortDiscipline());
    EXPECT_EQ(250u, craft->GetSortRating());
    EXPECT_EQ(Encoded(TextEncodeIdArgs(49780, {TextParamNumber(1, 250)})), Coded(FrameGetChild(craft->ThisFrame(), 0)));
    // The same hover that opened nothing before now creates a tooltip, so the check for a
    // discipline is made at each hover.
    Mouse(craft->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_TRUE(FrameGetChild(craft->ThisFrame(), 1));
    // A cell whose user went away keeps its values and follows nothing.
    portal.Tell(&PortalClient::IContextNotify::OnUserRemove, bob);
    portal.Tell(&PortalClient::IContextNotify::OnUserCraftingChange, bob);
    // The removal does not reset the values, so the row keeps its place in the sort order.
    EXPECT_EQ(250u, craft->GetSortRating());
}

TEST_F(SocialFixture, TheLfgCellShowsOnlyWithAUserAndMarksLookingForAGroup) {
    CRow row;
    CLfgGridCell* cell = Cell<CLfgGridCell>(16, &row);
    // No user hides the cell and reports nothing, as there is no value that the row would have to
    // sort by.
    cell->SetUser(nullptr);
    EXPECT_FALSE(FrameIsShown(cell->ThisFrame()));
    EXPECT_EQ(0u, row.changes);
    cell->SetUser(bob);
    EXPECT_TRUE(FrameIsShown(cell->ThisFrame()));
    EXPECT_EQ(0u, cell->GetSortValue());
    // Status 3 is the one that marks the search for a group, so the sort value turns from 0 to 1.
    // The row has then heard of two changes: the new user and the new status.
    bob->status = 3;
    portal.Tell(&PortalClient::IContextNotify::OnUserStatusChange, bob);
    EXPECT_EQ(1u, cell->GetSortValue());
    EXPECT_EQ(2u, row.changes);
}

TEST_F(SocialFixture, SortComparisonsOrderByTheirColumnsWeightAndMissingCellsGoLast) {
    CStatusGridCell* away = Cell<CStatusGridCell>(20);
    CStatusGridCell* offline = Cell<CStatusGridCell>(21);
    CStatusGridCell* online = Cell<CStatusGridCell>(22);
    CStatusGridCell* lfg = Cell<CStatusGridCell>(23);
    // This cell gets no user, which is a different case from a missing frame; the table below
    // covers both.
    CStatusGridCell* unknown = Cell<CStatusGridCell>(24);
    CUser* users[4];
    // Each user's status equals its index, so users[2] is the one with status 2.
    for (uint32_t s = 0; s < 4; ++s) {
        users[s] = portal.AddUser(static_cast<uint8_t>(10 + s), u"u");
        users[s]->status = s;
    }
    offline->SetUser(users[0]);
    away->SetUser(users[1]);
    online->SetUser(users[2]);
    lfg->SetUser(users[3]);
    const FrameId a = away->ThisFrame(), o = offline->ThisFrame(), n = online->ThisFrame(), l = lfg->ThisFrame(),
                  u = unknown->ThisFrame();
    // The last field says whether the first cell sorts after the second. The order is online and
    // looking for a group as equals, then offline, away and a cell without a user. A missing
    // frame, given as 0, sorts after a real one. Equal pairs give false both ways, as a sort
    // needs.
    const struct {
        FrameId first, second;
        bool after;
    } status[] = {{u, a, true}, {a, u, false}, {a, o, true}, {o, n, true}, {n, o, false},
                  {n, l, false}, {l, n, false}, {0, n, true}, {n, 0, false}, {0, 0, false}};
    for (const auto& c : status)
        EXPECT_EQ(c.after, UserGridCompareStatus(c.first, c.second)) << c.first << " " << c.second;

    CLevelGridCell* zero = Cell<CLevelGridCell>(25);
    CLevelGridCell* ten = Cell<CLevelGridCell>(26);
    // Level 0 sorts after level 10.
    users[0]->level = 0;
    users[1]->level = 10;
    zero->SetUser(users[0]);
    ten->SetUser(users[1]);
    EXPECT_TRUE(UserGridCompareLevel(zero->ThisFrame(), ten->ThisFrame()));
    EXPECT_FALSE(UserGridCompareLevel(ten->ThisFrame(), zero->ThisFrame()));

    CAchPointsGridCell* none = Cell<CAchPointsGridCell>(27);
    CAchPointsGridCell* some = Cell<CAchPointsGridCell>(28);
    // The largest unsigned value marks missing points. Compared as a plain number it would beat 1
    // by far, yet it has to sort after it.
    users[2]->points = 0xFFFFFFFF;
    users[3]->points = 1;
    none->SetUser(users[2]);
    some->SetUser(users[3]);
    EXPECT_TRUE(UserGridComparePoints(none->ThisFrame(), some->ThisFrame()));
    EXPECT_FALSE(UserGridComparePoints(some->ThisFrame(), none->ThisFrame()));

    Ui::GuildRoster::CRosterProfession* noProfession = Cell<Ui::GuildRoster::CRosterProfession>(29);
    Ui::GuildRoster::CRosterProfession* warrior = Cell<Ui::GuildRoster::CRosterProfession>(30);
    Ui::GuildRoster::CRosterProfession* ranger = Cell<Ui::GuildRoster::CRosterProfession>(31);
    // Profession 0 means none and goes last although it is the smallest number; among real
    // professions the order is ascending, so 4 comes after 2.
    users[0]->profession = 0;
    users[1]->profession = 2;
    users[2]->profession = 4;
    noProfession->SetUser(users[0]);
    warrior->SetUser(users[1]);
    ranger->SetUser(users[2]);
    EXPECT_TRUE(UserGridCompareProfession(noProfession->ThisFrame(), warrior->ThisFrame()));
    EXPECT_FALSE(UserGridCompareProfession(warrior->ThisFrame(), noProfession->ThisFrame()));
    EXPECT_TRUE(UserGridCompareProfession(ranger->ThisFrame(), warrior->ThisFrame()));

    // Texts: the location column puts empty texts last.
    CLocationGridCell* here = Cell<CLocationGridCell>(32);
    CLocationGridCell* nowhere = Cell<CLocationGridCell>(33);
    // The text is put straight into the child control, because this comparison works on what the
    // cells show and not on a stored value.
    CtlTextSetRawText(FrameGetChild(here->ThisFrame(), 0), u"Harbor 2");
    CtlTextSetRawText(FrameGetChild(nowhere->ThisFrame(), 0), u"");
    CLocationGridCell* harbor10 = Cell<CLocationGridCell>(34);
    CtlTextSetRawText(FrameGetChild(harbor10->ThisFrame(), 0), u"Harbor 10");
    EXPECT_TRUE(UserGridCompareText(nowhere->ThisFrame(), here->ThisFrame()));
    EXPECT_FALSE(UserGridCompareText(here->ThisFrame(), nowhere->ThisFrame()));
    // Digits are compared as a number, so 2 comes before 10. A comparison by character would put
    // 10 first, since 1 is less than 2.
    EXPECT_TRUE(UserGridCompareText(harbor10->ThisFrame(), here->ThisFrame()));
    EXPECT_FALSE(UserGridCompareText(here->ThisFrame(), harbor10->ThisFrame()));
}

TEST_F(SocialFixture, TheRankMenuOffersTheRanksFromOnesOwnDownAndSendsTheChoice) {
    SocialTest::CGroup guild;
    // The last byte of the id is what the test portal records as the group, so the request below
    // can be matched with 40.
    guild.id.data4[7] = 40;
    // The numbers after the name are the rank's order, where 0 is the highest, and its rights.
    // Leader and officer have the right to change ranks; member and recruit do not.
    SocialTest::CRole* leader = guild.AddRole(u"leader", 0, 1, true);
    SocialTest::CRole* officer = guild.AddRole(u"officer", 1, 1);
    SocialTest::CRole* member = guild.AddRole(u"member", 2, 0);
    SocialTest::CRole* recruit = guild.AddRole(u"recruit", 3, 0);
    CUser* carol = portal.AddUser(3, u"carol.3");
    // The local player is the officer, so the tests have one member below and one above.
    guild.members = {{self, officer}, {bob, member}, {carol, leader}};
    CRow row;
    CRankGridCell* bobCell = Cell<CRankGridCell>(50, &row);
    bobCell->SetMember(bob, &guild);
    EXPECT_EQ(member, bobCell->GetSortValue());
    EXPECT_EQ(1u, row.changes);

    // An officer may move a member to officer or recruit, not to leader.
    Mouse(bobCell->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    const FrameId menu = FrameGetChild(bobCell->ThisFrame(), 1);
    ASSERT_TRUE(FrameIsValid(menu));
    // Of the four ranks, leader is above the officer's own and member is the one bob already has.
    // That leaves officer and recruit.
    EXPECT_EQ(2u, bobCell->GetCandidateCount());
    // The entries are in rank order from code 0, so code 1 is the second candidate, recruit. The
    // choice is made when the button is released.
    Mouse(FrameGetChild(menu, 1), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_FALSE(FrameIsValid(menu));
    ASSERT_EQ(1u, portal.roleRequests.size());
    EXPECT_EQ(40, portal.roleRequests[0].group);
    EXPECT_EQ(2, portal.roleRequests[0].user);
    EXPECT_EQ(recruit, portal.roleRequests[0].role);
    // The candidates are dropped together with the menu, so a later role change cannot act on an
    // old list.
    EXPECT_EQ(0u, bobCell->GetCandidateCount());

    // No menu for a member who outranks the local player, nor without the right.
    CRankGridCell* carolCell = Cell<CRankGridCell>(51);
    carolCell->SetMember(carol, &guild);
    Mouse(carolCell->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_FALSE(FrameGetChild(carolCell->ThisFrame(), 1));
    // This takes the right from the local player's own rank. Bob still ranks lower, so the missing
    // menu is due to the right alone.
    officer->flags = 0;
    Mouse(bobCell->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_FALSE(FrameIsValid(FrameGetChild(bobCell->ThisFrame(), 1)));

    // The shown role removed: no role, and the row hears of it.
    for (PortalClient::IGroupNotify* n : portal.groupNotifies)
        n->OnGroupRoleRemove(&guild, member);
    // Bob is still listed as a member with that role; the cell goes by the removal event and lets
    // go of the role it was showing.
    EXPECT_EQ(nullptr, bobCell->GetSortValue());
    EXPECT_EQ(2u, row.changes);
    // Ranks compare by their order; no rank sorts after a rank.
    EXPECT_TRUE(UserGridCompareRank(carolCell->ThisFrame(), bobCell->ThisFrame()) == false);
    // Bob's cell has no rank after the removal, so it sorts after the leader's, and the reversed
    // call has to say no.
    EXPECT_TRUE(UserGridCompareRank(bobCell->ThisFrame(), carolCell->ThisFrame()));
}

// Craft cells order by discipline, and within one discipline by rating.
// The profession cell follows its user, tells its row and names a known
// profession on hover.
TEST_F(SocialFixture, CraftCellsSortByDisciplineThenRatingAndTheProfessionCellNamesItsProfession) {
    struct Craft {
        uint32_t discipline, rating;
    };
    // Makes a user and a cell with the given craft in entry 0. The code serves as the user id and
    // as the child code, so it must be unique and fit in one byte.
    const auto cell = [&](int32_t code, Craft c) {
        CUser* user = portal.AddUser(static_cast<uint8_t>(code), u"u");
        user->discipline[0] = c.discipline;
        user->rating[0] = c.rating;
        CCraftGridCell* craft = Cell<CCraftGridCell>(code);
        craft->SetUser(user, 0);
        return craft->ThisFrame();
    };
    // Within discipline 2 the higher rating comes first. Between disciplines the smaller number
    // comes first whatever the ratings: 5 with 10 sorts after 2 with 300. No discipline, 8, goes
    // last, and equal cells give false.
    const struct {
        Craft first, second;
        bool after;
    } crafts[] = {
        {{2, 100}, {2, 300}, true},  {{2, 300}, {2, 100}, false}, {{2, 100}, {2, 100}, false},
        {{5, 10}, {2, 300}, true},   {{2, 300}, {5, 10}, false},  {{8, 0}, {2, 1}, true},
    };
    int32_t code = 60;
    for (const auto& c : crafts) {
        // The two initialisers run in order, so the first row gets codes 60 and 61 and the sixth
        // 70 and 71, below the 90 used further down.
        const FrameId first = cell(code++, c.first), second = cell(code++, c.second);
        EXPECT_EQ(c.after, UserGridCompareCraft(first, second))
            << c.first.discipline << "/" << c.first.rating << " " << c.second.discipline << "/" << c.second.rating;
    }

    CRow row;
    auto* profession = Cell<Ui::GuildRoster::CRosterProfession>(90, &row);
    bob->profession = 0;
    profession->SetUser(bob);
    EXPECT_EQ(1u, row.changes);
    Mouse(profession->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_FALSE(FrameGetChild(profession->ThisFrame(), 0)) << "no name for no profession";
    bob->profession = 3;
    // Bob's profession has already changed, so a cell that reacted to this event by reading its
    // user again would show 3 here.
    portal.Tell(&PortalClient::IContextNotify::OnUserProfessionChange, self);
    EXPECT_EQ(0u, profession->GetSortValue()) << "another user's change";
    portal.Tell(&PortalClient::IContextNotify::OnUserProfessionChange, bob);
    EXPECT_EQ(3u, profession->GetSortValue());
    EXPECT_EQ(2u, row.changes);
    // The earlier hover created nothing, so child 0 found now is the tooltip from this one, with
    // the name on its page.
    Mouse(profession->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId tooltip = FrameGetChild(profession->ThisFrame(), 0);
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(Encoded(ConstCharProfessionGetText(3)), Coded(FrameGetChild(CtlDialogGetPageFrame(tooltip), 0)));
}

TEST(UserGridColumns, TheRosterWalksItsTenColumnsInOrder) {
    // These are the column ids by position. They are not in numeric order, so position and id must
    // not be exchanged.
    const uint32_t ids[] = {1, 2, 6, 5, 0, 7, 8, 3, 9, 4};
    const uint32_t flags[] = {2, 1, 2, 2, 2, 2, 2, 1, 4, 1};
    const bool texts[] = {false, true, true, true, false, false, false, true, false, true};
    // Positions 5 and 6 are the two craft columns and share one comparison, as do positions 7 and
    // 9, which compare the shown text.
    const Ui::CtlGridSortHandler compares[] = {
        UserGridCompareRank,   UserGridCompareName,  UserGridCompareLevel, UserGridCompareProfession,
        UserGridCompareStatus, UserGridCompareCraft, UserGridCompareCraft, UserGridCompareText,
        UserGridComparePoints, UserGridCompareText};
    for (uint32_t i = 0; i < USER_ROSTER_COLUMNS; ++i) {
        EXPECT_EQ(ids[i], USER_ROSTER_COLUMN_TABLE[i].columnId) << i;
        EXPECT_EQ(flags[i], USER_ROSTER_COLUMN_TABLE[i].flags) << i;
        EXPECT_EQ(texts[i], USER_ROSTER_COLUMN_TABLE[i].textHeader) << i;
        EXPECT_EQ(compares[i], USER_ROSTER_COLUMN_TABLE[i].compare) << i;
        // The craft columns and the points column have an icon for a header and no text. Positions
        // 0 and 4 have neither.
        EXPECT_EQ(i == 5 || i == 6 || i == 8, USER_ROSTER_COLUMN_TABLE[i].headerIcon) << i;
    }
}

//============================================================================
// Guild message of the day
//============================================================================

TEST_F(SocialFixture, TheMotdEditorStartsEmptyWithItsHintAndTheSendButtonDisabled) {
    // The page is a plain frame, because the function under test needs a parent and nothing else
    // from it.
    const FrameId page = FrameCreate(parent, 0x30, 40, FrTest::CProcs::Proc(0), 0);
    GuildMotdDialogBuildChildren(page);
    const FrameId edit = FrameGetChild(page, GUILD_MOTD_CHILD_EDIT);
    const FrameId send = FrameGetChild(page, GUILD_MOTD_CHILD_SEND);
    ASSERT_TRUE(edit && send);
    // The result is compared with the full mask, so each of the bits has to be set; a plain truth
    // test would accept any one of them.
    EXPECT_TRUE(FrameTestStyles(edit, 0x6030) == 0x6030);
    // The hint is shown in the box but is not part of its text, so an untouched editor has nothing
    // to send.
    EXPECT_EQ(u"", Text(edit));
    EXPECT_FALSE(FrameIsEnabled(send));
    // 300 characters are more than the limit allows. The text is cut to fit and not refused.
    std::u16string longText(300, u'a');
    CtlEditSetText(edit, longText.c_str());
    // The longest text counts its terminator.
    EXPECT_EQ(255u, Text(edit).size());
}

}  // namespace
