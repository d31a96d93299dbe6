// The contacts window: its tabs and list filters, the search words, the
// status selector, adding a contact from the search bar, the window's
// sizes, and the contact rows' cells.

#include "Game/Ui/Widgets/Contacts/CntDialog.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/LayoutTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Social/SocialTestPortal.h"
#include "Game/Ui/Widgets/Social/UsrStatus.h"
#include "Game/View/ViewTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Ui::Contacts;
using SocialTest::CContact;
using SocialTest::CUser;
using PortalClient::IContextNotify;

// Words may match in different texts: "ABI best" finds "abi" in Abigail and "best" in Best Friend.
// Quotes make a phrase that must occur as written, so "friend best" in quotes fails. Empty quotes
// and blanks ask for nothing.
TEST(ContactsSearch, EveryWordMustOccurInOneOfTheTextsWithoutRegardToCase) {
    const wchar* texts[] = {u"Best Friend", u"Abigail", u"abigail.1234"};
    const struct {
        const wchar* search;
        bool match;
    } cases[] = {
        {nullptr, true},
        {u"", true},
        {u"friend", true},
        {u"ABI best", true},
        {u"abi   best  ", true},
        {u"abi cd", false},
        {u"\"best friend\"", true},
        {u"\"friend best\"", false},
        {u"1234 \"\"", true},
        {u"\"\"", true},
        {u"   ", true},
        {u"zed", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, ContactsMatchWords(c.search, texts, 3)) << (c.search ? "text" : "null");
    // Null and empty entries are allowed among the texts and simply match no word.
    const wchar* none[] = {nullptr, u""};
    EXPECT_FALSE(ContactsMatchWords(u"a", none, 2));
}

// Records each whisper as the last byte of the user's id and the name. The fixture's users carry
// their AddUser number in that byte, so a whisper to friendUser is recorded with 2. A null name is
// stored as an empty string.
class CChat final : public ViewTest::CFakeChat {
public:
    void OpenWhisper(const Guid& userId, const wchar* userName) override {
        whispers.emplace_back(userId.data4[7], userName ? userName : u"");
    }
    std::vector<std::pair<uint8_t, std::u16string>> whispers;
};

// Sets up a portal with the local user, one contact of each relation, and a seeker who is a user
// but no contact. What is added before Open is there when the list is built; later changes have to
// be told through the portal's notifies.
class ContactsTest : public DlgTest::CPageFixture {
protected:
    void SetUp() override {
        CPageFixture::SetUp();
        ChatClientContextSet(&chat);
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = static_cast<PortalClient::IContext*>(&portal);
        self = portal.AddUser(1, u"me.1234");
        self->status = 2;
        friendUser = portal.AddUser(2, u"abby.1");
        friendUser->character = u"Abigail";
        follower = portal.AddUser(3, u"cd.2");
        blocked = portal.AddUser(4, u"troll.3");
        seeker = portal.AddUser(5, u"seeker.4");
        // Status 3 is looking for a group, the condition for a row on the second tab.
        seeker->status = 3;
        mutual = portal.AddContact(friendUser, PortalClient::PORTAL_CONTACT_MUTUAL);
        following = portal.AddContact(follower, PortalClient::PORTAL_CONTACT_FOLLOWING);
        followerContact = portal.AddContact(portal.AddUser(6, u"fan.5"), PortalClient::PORTAL_CONTACT_FOLLOWER);
        blockedContact = portal.AddContact(blocked, PortalClient::PORTAL_CONTACT_BLOCKED);
    }
    void TearDown() override {
        // The window is destroyed while the portal and chat contexts are still set, because its
        // frames take their notifies off the portal as they go. A fresh parent then stands in
        // before the base class tears down.
        FrameDestroy(parent);
        parent = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
        ChatClientContextSet(nullptr);
        CPageFixture::TearDown();
    }
    // Must run before the other helpers, since they all start from the page stored here.
    FrameId Open() {
        dialog = CtlDialogCreate(parent, 0xD04, 6, 0, &CContacts::Proc, nullptr);
        page = CtlDialogGetPageFrame(dialog);
        return page;
    }
    CList* List() const { return CList::FromFrameId(FrameGetChild(page, CONTACTS_CHILD_LIST)); }
    // A key without a row counts as not shown, so a false result covers both a hidden row and one
    // that does not exist.
    bool Shown(int32_t key) const {
        const auto* row = List()->Grid()->GetRow(key);
        return row && FrameIsShown(row->GetFrame());
    }
    // Contacts and users have their own keys, so the seeker's user row and a contact row for the
    // same person are looked up separately.
    bool Shown(const PortalClient::IContact* c) const { return Shown(CList::KeyOf(c)); }
    bool Shown(const PortalClient::IUser* u) const { return Shown(CList::KeyOf(u)); }
    uint32_t RowCount() const {
        uint32_t n = 0;
        // The walk uses -1 both to start and to mark the end.
        for (int32_t id = List()->Grid()->GetNextRow(-1); id != -1; id = List()->Grid()->GetNextRow(id))
            ++n;
        return n;
    }
    FrameId Search() const { return FrameGetChild(FrameGetChild(page, CONTACTS_CHILD_SEARCH), OMNI_CHILD_EDIT); }
    // The change notify is sent by hand once the text is set, so the page filters by the new
    // words.
    void TypeSearch(const wchar* text) {
        CtlEditSetText(Search(), text);
        FrameNotifyParent(Search(), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }

    // These members outlive TearDown, which clears the global pointers to chat and portal before
    // the objects themselves go.
    McTest::CRecordingMaterialCache cache;
    CChat chat;
    SocialTest::CPortal portal;
    CUser* self = nullptr;
    CUser* friendUser = nullptr;
    CUser* follower = nullptr;
    CUser* blocked = nullptr;
    CUser* seeker = nullptr;
    CContact* mutual = nullptr;
    CContact* following = nullptr;
    CContact* followerContact = nullptr;
    CContact* blockedContact = nullptr;
    FrameId dialog = 0;
    FrameId page = 0;
};

// Tab 0 shows mutual and followed contacts, tab 1 the users with status 3, tab 2 followers and tab
// 3 blocked contacts. Each row of the table also checks that the other relations are out of sight.
TEST_F(ContactsTest, EachTabShowsItsRelationsAndTheSecondOnlyUsersLookingForAGroup) {
    Open();
    ASSERT_TRUE(List());
    EXPECT_EQ(0u, List()->GetFilter());
    const struct {
        int32_t tab;
        bool mutual, following, follower, blocked, seeker, self;
    } cases[] = {
        {0, true, true, false, false, false, false},
        {1, false, false, false, false, true, false},
        {2, false, false, true, false, false, false},
        {3, false, false, false, true, false, false},
    };
    // The local user is looking for a group too, yet the self column stays false on every tab: the
    // second tab leaves the player out.
    self->status = 3;
    for (const auto& c : cases) {
        FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &c.tab, nullptr);
        EXPECT_EQ(c.mutual, Shown(mutual)) << c.tab;
        EXPECT_EQ(c.following, Shown(following)) << c.tab;
        EXPECT_EQ(c.follower, Shown(followerContact)) << c.tab;
        EXPECT_EQ(c.blocked, Shown(blockedContact)) << c.tab;
        EXPECT_EQ(c.seeker, Shown(seeker)) << c.tab;
        EXPECT_EQ(c.self, Shown(self)) << c.tab;
    }
    // A user who stops looking leaves the second tab.
    seeker->status = 2;
    // Changing the field alone tells the window nothing; the row is looked at again when the
    // notify arrives.
    portal.Tell(&IContextNotify::OnUserStatusChange, seeker);
    EXPECT_FALSE(Shown(seeker));
}

TEST_F(ContactsTest, SearchWordsHideRowsThatLackOneAndAddingAContactEmptiesTheField) {
    Open();
    // "abi" occurs in Abigail and "1" in abby.1, so the two words are met by different names of
    // one contact. The followed contact, cd.2, has no "abi".
    TypeSearch(u"abi 1");
    EXPECT_TRUE(Shown(mutual));
    EXPECT_FALSE(Shown(following));
    // Each contact has one of the two words, "ab" in abby.1 and "cd" in cd.2, but neither has
    // both, so both rows hide.
    TypeSearch(u"ab cd");
    EXPECT_FALSE(Shown(mutual));
    EXPECT_FALSE(Shown(following));
    const FrameId add = FrameGetChild(FrameGetChild(page, CONTACTS_CHILD_SEARCH), OMNI_CHILD_ADD);
    EXPECT_TRUE(FrameIsEnabled(add));
    // Enter adds the typed account and shows the whole list again.
    TypeSearch(u"newfriend.9");
    FrameNotifyParent(Search(), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    EXPECT_EQ(std::vector<std::u16string>{u"newfriend.9"}, portal.friendNames);
    // The page empties the field and refreshes the filter itself: no change notify is sent here,
    // yet the rows hidden by "newfriend.9" come back and the add button is disabled.
    EXPECT_EQ(u"", Text(Search()));
    EXPECT_FALSE(FrameIsEnabled(add));
    EXPECT_TRUE(Shown(mutual));
    EXPECT_TRUE(Shown(following));
    // An empty field adds nothing.
    FrameNotifyParent(Search(), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    EXPECT_EQ(1u, portal.friendNames.size());
}

TEST_F(ContactsTest, RowsComeAndGoWithTheirContactsAndUsers) {
    Open();
    // Taken as a baseline, so the checks do not depend on how many rows the fixture's users and
    // contacts give.
    const uint32_t rows = RowCount();
    CContact* added = portal.AddContact(portal.AddUser(7, u"late.6"), PortalClient::PORTAL_CONTACT_MUTUAL);
    portal.Tell(&IContextNotify::OnContactAdd, added);
    EXPECT_EQ(rows + 1, RowCount());
    EXPECT_TRUE(Shown(added));
    portal.Tell(&IContextNotify::OnContactRemove, added);
    EXPECT_EQ(rows, RowCount());
    // A contact that changes its relation changes tabs.
    mutual->kind = PortalClient::PORTAL_CONTACT_BLOCKED;
    portal.Tell(&IContextNotify::OnContactUpdate, static_cast<PortalClient::IContact*>(mutual));
    // The window is still on its first tab, which has no place for a blocked contact, so the row
    // leaves the view.
    EXPECT_FALSE(Shown(mutual));
}

TEST_F(ContactsTest, OnlineContactsSortBeforeAwayAndOffline) {
    Open();
    // Status 1 is away and 0 is offline. Both contacts change after the list was built, so the
    // order has to follow the notifies and not just the first sort.
    follower->status = 1;
    portal.Tell(&IContextNotify::OnUserStatusChange, follower);
    friendUser->status = 0;
    portal.Tell(&IContextNotify::OnUserStatusChange, friendUser);
    CContact* online = portal.AddContact(portal.AddUser(8, u"on.7"), PortalClient::PORTAL_CONTACT_MUTUAL);
    portal.Tell(&IContextNotify::OnContactAdd, online);
    TFArray<int32_t> keys;
    List()->Grid()->GetShownRows(&keys);
    ASSERT_EQ(3u, keys.Count());
    EXPECT_EQ(CList::KeyOf(online), keys[0]);
    // The offline contact stands ahead of the away one, so away is not ranked above offline; only
    // being online moves a row to the front.
    EXPECT_EQ(CList::KeyOf(mutual), keys[1]);
    EXPECT_EQ(CList::KeyOf(following), keys[2]);
}

TEST_F(ContactsTest, TheWindowKeepsItsNativeAndLeastSizes) {
    Open();
    DlgTest::ExpectMargins(dialog, 25.0f, 17.0f, 0.0f, 20.0f);
    const Vec2 native = FrameMeasureNativeSize(page, {1000, 1000});
    EXPECT_NEAR(325.0f, native.x, 1e-3f);
    EXPECT_NEAR(537.0f, native.y, 1e-3f);
    // Each axis is raised to its own minimum: 100 becomes 325 in width and 337 in height. The
    // least height is 200 below the native 537, while the least width equals the native width.
    // Larger values pass unchanged, as 600 by 900 shows.
    float size[2] = {100, 100};
    FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, size, nullptr);
    EXPECT_NEAR(325.0f, size[0], 1e-3f);
    EXPECT_NEAR(337.0f, size[1], 1e-3f);
    float large[2] = {600, 900};
    FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, large, nullptr);
    EXPECT_NEAR(600.0f, large[0], 1e-3f);
    EXPECT_NEAR(900.0f, large[1], 1e-3f);
}

// Laid out in less room than its least size (before the dialog adjusts it)
// the page keeps its parts in what is left and stops nothing.
TEST_F(ContactsTest, APageInLessRoomThanItsPartsNeedLaysThemOutInValidRects) {
    Open();
    // The three sizes starve both axes, then the width alone, then the height alone. The layout
    // goes straight to the page, so the dialog's size adjustment has no chance to enlarge it
    // first.
    for (const Vec2 size : {Vec2{1.0f, 1.0f}, Vec2{10.0f, 400.0f}, Vec2{325.0f, 10.0f}}) {
        const FrameLayoutRec layout = {size.x, size.y, {0.0f, 0.0f, size.x, size.y}};
        Send(page, FRAME_MSG_LAYOUT, &layout);
        ui.Advance();
        EXPECT_TRUE(WidgetTest::InvalidRectsUnder(page).empty()) << size.x << " x " << size.y;
    }
}

TEST_F(ContactsTest, TheStatusSelectorOffersLookingForAGroupOnlyInTheWorldAndFollowsTheLocalUser) {
    // Set before the window opens, so the selector meets a status it has no entry for while it is
    // being created.
    self->status = 3;
    Open();
    CStatusSelect* select = CStatusSelect::FromFrameId(FrameGetChild(page, CONTACTS_CHILD_STATUS));
    ASSERT_TRUE(select);
    const FrameId list = FrameGetChild(select->ThisFrame(), 0);
    // Not connected to a map: three statuses, and 3 reads as online.
    EXPECT_TRUE(CtlDropListHasEntry(list, 2));
    EXPECT_FALSE(CtlDropListHasEntry(list, 3));
    EXPECT_EQ(2u, select->GetStatus());
    // Another user's change leaves it; the local user's re-selects.
    friendUser->status = 1;
    portal.Tell(&IContextNotify::OnUserStatusChange, friendUser);
    EXPECT_EQ(2u, select->GetStatus());
    self->status = 0;
    portal.Tell(&IContextNotify::OnUserStatusChange, self);
    EXPECT_EQ(0u, select->GetStatus());
    // Following a change that came from the portal must not send it back as a request, or the two
    // would echo each other.
    EXPECT_TRUE(portal.statuses.empty());
    // A pick by the player goes to the portal.
    FrameSendMsg(list, CTL_DROP_LIST_MSG_SELECT, 1, nullptr);
    FrameNotifyParent(list, CTL_DROP_LIST_NOTIFY_SELECTION, 1, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{1}, portal.statuses);
    // Destroying the window has to take every notify off the portal; one left behind would be
    // called on a frame that is gone.
    FrameDestroy(dialog);
    EXPECT_TRUE(portal.notifies.empty());
}

TEST_F(ContactsTest, APlainSelectorStartsOnlineAndLeavesThePortalAlone) {
    // Style 0x2B0 contains 0x200 but not 0x100, which makes this a plain choice that neither
    // follows nor changes the player's status.
    const FrameId id = FrameCreate(parent, 0x2B0, 7, &CStatusSelect::Proc, nullptr);
    CStatusSelect* select = CStatusSelect::FromFrameId(id);
    EXPECT_EQ(2u, select->GetStatus());
    select->SetStatus(0);
    // The notify names status 1 while the list still has 0 selected. GetStatus stays 0 and no
    // request goes out, so a plain selector takes nothing from the notify.
    FrameNotifyParent(FrameGetChild(id, 0), CTL_DROP_LIST_NOTIFY_SELECTION, 1, nullptr);
    EXPECT_EQ(0u, select->GetStatus());
    EXPECT_TRUE(portal.statuses.empty());
    EXPECT_TRUE(portal.notifies.empty());
}

TEST_F(ContactsTest, TheClosedBoxShowsTheSquareAloneUnlessTheSelectorIsAPlainChoice) {
    Open();
    const FrameId own = FrameGetChild(FrameGetChild(page, CONTACTS_CHILD_STATUS), 0);
    const FrameId ownLabel = FrameGetChild(own, CTL_DROP_LIST_CHILD_LABEL);
    ASSERT_TRUE(ownLabel);
    // Child 0 of the label is the status square and child 1 the name, so the own-status box has
    // only the first and the plain one has the second as well.
    EXPECT_TRUE(FrameGetChild(ownLabel, 0));
    EXPECT_FALSE(FrameGetChild(ownLabel, 1));
    const FrameId plain = FrameGetChild(FrameCreate(parent, 0x2B0, 7, &CStatusSelect::Proc, nullptr), 0);
    const FrameId plainLabel = FrameGetChild(plain, CTL_DROP_LIST_CHILD_LABEL);
    ASSERT_TRUE(plainLabel);
    EXPECT_TRUE(FrameGetChild(plainLabel, 1));
    // The closed box shows the selected status.
    EXPECT_EQ(2u, Ui::User::CStatus::FromFrameId(FrameGetChild(ownLabel, 0))->GetStatus());
}

TEST_F(ContactsTest, RenamingAContactSendsAtMostNineteenCharactersAndBringsTheNameBack) {
    Open();
    // Column 1 is the name cell. Its child 0 is the text, and child 1 exists only while the name
    // is being edited.
    const FrameId cell = List()->Grid()->GetCellFrame(CList::KeyOf(mutual), 1);
    CNameGridCell* name = CNameGridCell::FromFrameId(cell);
    ASSERT_TRUE(name);
    // Renaming opens the edit in the cell and hides the text behind it until Enter.
    List()->RenameRequested(mutual);
    const FrameId edit = FrameGetChild(cell, 1);
    ASSERT_TRUE(edit);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(cell, 0)));
    CtlEditSetText(edit, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    ASSERT_EQ(1u, mutual->aliases.size());
    // Taken together the two checks leave one possible result: of the 26 letters typed, exactly
    // the first 19, A to S, are sent.
    EXPECT_LE(mutual->aliases[0].size(), 19u);
    EXPECT_EQ(u"ABCDEFGHIJKLMNOPQRS", mutual->aliases[0].substr(0, 19));
    EXPECT_FALSE(FrameGetChild(cell, 1));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(cell, 0)));
}

TEST_F(ContactsTest, AContactNameShowsTheSecondNameAndAnEmptyNameFromTheServerIsShownAsUnknown) {
    Open();
    // Reads the coded text and not the displayed one, so the comparison also covers the text id
    // and the quoting.
    const auto coded = [](FrameId text) {
        TFArray<wchar> out;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &out);
        return CtlTest::Str(out);
    };
    const FrameId cell = List()->Grid()->GetCellFrame(CList::KeyOf(mutual), 1);
    // The names are quoted, so "<unknown>" shows as written and not as a tag.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(90551, {TextParamString(7, u"<quote=6>abby.1"),
                                                      TextParamString(8, u"<quote=7>Abigail")})),
              coded(FrameGetChild(cell, 0)));
    // The log is captured before the new row is built, as the error is written while its name is
    // being made.
    TestSupport::CLogLines log;
    CContact* nameless = portal.AddContact(portal.AddUser(9, u"x.9"), PortalClient::PORTAL_CONTACT_MUTUAL);
    // The name is emptied after the contact is added but before the notify, so the cell is created
    // with the empty name.
    nameless->display = u"";
    portal.Tell(&IContextNotify::OnContactAdd, nameless);
    const FrameId unknown = List()->Grid()->GetCellFrame(CList::KeyOf(nameless), 1);
    // The number in a quote tag is the length of the text behind it: 9 for "<unknown>", as it is 6
    // for abby.1 and 7 for Abigail above.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, u"<quote=9><unknown>")})),
              coded(FrameGetChild(unknown, 0)));
    EXPECT_TRUE(log.Has("staticName", LOG_ERROR));
}

TEST_F(ContactsTest, ADoubleClickWhispersAContactAndARightClickOpensTheUserMenu) {
    Open();
    const FrameId contactRow = List()->Grid()->GetRowBackgroundFrame(CList::KeyOf(mutual));
    const FrameId userRow = List()->Grid()->GetRowBackgroundFrame(CList::KeyOf(seeker));
    ASSERT_TRUE(contactRow && userRow);
    // The second field is what differs between the two messages: 1 marks the double click, 0 a
    // single one. Three presses are sent, and only the double click on the contact's row may
    // whisper.
    FrameMouseMsg twice = {0, 1, 5, 5, 1, 1, 0};
    Send(contactRow, FRAME_MSG_MOUSE_DOWN, &twice);
    Send(userRow, FRAME_MSG_MOUSE_DOWN, &twice);
    FrameMouseMsg once = {0, 0, 5, 5, 1, 1, 0};
    Send(contactRow, FRAME_MSG_MOUSE_DOWN, &once);
    ASSERT_EQ(1u, chat.whispers.size());
    EXPECT_EQ(2, chat.whispers[0].first);
    EXPECT_EQ(u"abby.1", chat.whispers[0].second);

    Mouse(contactRow, FRAME_MSG_MOUSE_UP, 2, true, 0, 5, 5);
    // The row keeps its menu as child 0 and its tooltip as child 1, so both can be open together.
    const FrameId menu = FrameGetChild(contactRow, 0);
    ASSERT_TRUE(FrameIsValid(menu));
    EXPECT_TRUE(FrameGetObject(menu));
    // The mouse resting on a known user's row opens the user tooltip.
    FrameHoverMsg onto = {contactRow, 0};
    Send(contactRow, FRAME_MSG_HOVER_CHANGED, &onto);
    EXPECT_TRUE(FrameGetChild(contactRow, 1));
    // The message still names contactRow as the hovered frame, so userRow opens no tooltip.
    Send(userRow, FRAME_MSG_HOVER_CHANGED, &onto);
    EXPECT_FALSE(FrameGetChild(userRow, 1));
}

// A contact's name keeps its style's colour only while the contact is no
// block and its user is on line; the group mark shows for a seeker only,
// and the whole cell hides while the contact's user is unknown.
TEST_F(ContactsTest, TheNameGreysForBlockedOrOfflineContactsAndTheGroupMarkShowsForSeekers) {
    CContact* seeking = portal.AddContact(seeker, PortalClient::PORTAL_CONTACT_MUTUAL);
    // Shares the seeker at first, then loses its user and gets an id and a sequence of its own,
    // which sets it apart from the contact above. All of this happens before Open, so the list is
    // built with it.
    CContact* stranger = portal.AddContact(seeker, PortalClient::PORTAL_CONTACT_MUTUAL);
    stranger->user = nullptr;  // a user the portal does not know
    stranger->userId.data4[7] = 99;
    stranger->sequence = 0x199;
    Open();
    const auto colour = [&](const PortalClient::IContact* contact) {
        const FrameId cell = List()->Grid()->GetCellFrame(CList::KeyOf(contact), 1);
        const auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(cell, 0));
        // The 1 stands for a cell without a text control. It equals neither expected colour, so
        // such a cell fails the check instead of passing as uncoloured.
        return text ? text->BaseState().textColor : 1u;
    };
    const auto mark = [&](const PortalClient::IContact* contact) {
        return List()->Grid()->GetCellFrame(CList::KeyOf(contact), 2);
    };
    // Colour 0 means no override, which leaves the text style's own colour in force.
    EXPECT_EQ(0u, colour(mutual));
    EXPECT_EQ(0u, colour(seeking));
    EXPECT_EQ(0xFF808080u, colour(blockedContact));
    EXPECT_EQ(0xFF808080u, colour(stranger));
    friendUser->status = 0;
    portal.Tell(&IContextNotify::OnUserStatusChange, friendUser);
    EXPECT_EQ(0xFF808080u, colour(mutual));
    friendUser->status = 1;  // away still counts as on line
    portal.Tell(&IContextNotify::OnUserStatusChange, friendUser);
    EXPECT_EQ(0u, colour(mutual));

    EXPECT_TRUE(FrameIsShown(mark(seeking)));
    // The mark's cell is shown for a known user who is not looking for a group as well; only its
    // image is left out. That is why the image is counted separately below.
    EXPECT_TRUE(FrameIsShown(mark(mutual)));
    EXPECT_FALSE(FrameIsShown(mark(stranger)));
    // Emptied so that the count covers the next drawn frame only. One request is expected: of the
    // contacts on this tab only seeking has a known user with status 3.
    cache.requests.clear();
    ui.Frame();
    EXPECT_EQ(1u, cache.Count(465051, UI_SHADER_TEXTURED));
    seeker->status = 2;
    portal.Tell(&IContextNotify::OnUserStatusChange, seeker);
    cache.requests.clear();
    ui.Frame();
    EXPECT_EQ(0u, cache.Count(465051, UI_SHADER_TEXTURED));
}

// Picking the tab already shown keeps the rows as they are, even where a
// fresh look would change them; another tab looks at every row again.
TEST_F(ContactsTest, TheSameTabAgainLeavesTheRowsAndTheMenuKnowsContactRows) {
    Open();
    ASSERT_TRUE(Shown(mutual));
    // The list still treats the contact as mutual, because no notify follows. Selecting tab 0
    // again returns without a new look, tab 2 finds it among the followers, and going back to tab
    // 0 then hides it.
    mutual->kind = PortalClient::PORTAL_CONTACT_FOLLOWER;  // told to nobody
    List()->SetFilter(0);
    EXPECT_TRUE(Shown(mutual));
    List()->SetFilter(2);
    EXPECT_TRUE(Shown(mutual));
    EXPECT_TRUE(Shown(followerContact));
    List()->SetFilter(0);
    EXPECT_FALSE(Shown(mutual));

    const struct {
        int32_t key;
        uint32_t styles;
    } rows[] = {{CList::KeyOf(following), 0x185u}, {CList::KeyOf(seeker), 0x85u}};
    // The menu's styles differ by 0x100, which a contact's row sets and a plain user's row does
    // not. The seeker's row is not on the current tab, but its background frame exists and still
    // takes the click.
    for (const auto& r : rows) {
        const FrameId row = List()->Grid()->GetRowBackgroundFrame(r.key);
        ASSERT_TRUE(row);
        Mouse(row, FRAME_MSG_MOUSE_UP, 2, true, 0, 5, 5);
        const FrameId menu = FrameGetChild(row, 0);
        ASSERT_TRUE(FrameIsValid(menu)) << r.key;
        EXPECT_EQ(r.styles, FrameTestStyles(menu, 0x1FFu)) << r.key;
    }
}

}  // namespace
