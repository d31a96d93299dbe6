/*
 * Drives the guild join dialog through simulated frame messages and checks what the player sees
 * and which requests go out. The fixture sets up one user, four groups and three known guilds; a
 * test fills the user's groups, opens the dialog and then reads its frames or presses its buttons.
 * Requests show up as recorded strings in m_portal.requests, guilds.created and commands.heard.
 * Groups and the represented guild are mostly set before Open, because the dialog builds its lists
 * and the creation form from them when it is created; later changes must reach it through a
 * notification.
 */
#include "Game/Ui/Widgets/Guild/GuildJoin.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"
#include "Game/Ui/Widgets/ToolTip/TtGuild.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildJoin;

// Holds the objects the dialog looks at for the whole test: m_portal points at m_user, and
// guilds.known points at m_second and m_third, so none of them may be a local of a test that ends
// before the dialog does.
class GuildJoinTest : public GuildWidgetTest::CFixture {
protected:
    // A group is tied to its guild by sharing its id. m_unknown gets id 40, which is not added to
    // guilds.known, so it stands for a membership whose guild cannot be found.
    void SetUp() override {
        CFixture::SetUp();
        m_user.id = GuildWidgetTest::Id(1);
        m_user.player = player;
        m_portal.client = &m_user;
        m_second.id = GuildWidgetTest::Id(31);
        guilds.known.push_back(&m_second);
        m_third.id = GuildWidgetTest::Id(32);
        guilds.known.push_back(&m_third);
        m_group30.id = guild.id;
        m_group31.id = m_second.id;
        m_group32.id = m_third.id;
        m_unknown.id = GuildWidgetTest::Id(40);
    }
    // Call this after the groups are set. The assertion returns from this helper alone, not from
    // the test, so a test still goes on after a failed Open.
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x914, 41, 0, GuildJoinDialogProc, nullptr);
        m_content = GuildJoinGetContent(CtlDialogGetPageFrame(m_dialog));
        ASSERT_NE(0u, m_content);
    }
    // Collects the item codes of a section in list order. Codes are not restarted for each
    // section: with two memberships and one invitation, the invitation has code 2 in the pending
    // list.
    std::vector<int32_t> Rows(int32_t section) const {
        std::vector<int32_t> out;
        Ui::GuildDialog::GuildForEachItem(GuildJoinGetList(m_content, section),
                                          [&out](FrameId, int32_t code) { out.push_back(code); });
        return out;
    }
    FrameId Row(int32_t section, int32_t code) const {
        return CtlFrameListGetItemFrameId(GuildJoinGetList(m_content, section), code);
    }
    // Sends the click notification straight from the child to its owner, without the mouse. That
    // way a click arrives even from a disabled button, which the creation test uses to check the
    // form's own guard.
    static void Press(FrameId owner, int32_t child) {
        ASSERT_NE(0u, FrameGetChild(owner, child));
        FrameNotifyParent(FrameGetChild(owner, child), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }

    GuildWidgetTest::CUser m_user;
    GuildWidgetTest::CPortal m_portal;
    GuildWidgetTest::CGuild m_second, m_third;
    GuildWidgetTest::CGroup m_group30, m_group31, m_group32, m_unknown;
    FrameId m_dialog = 0;
    FrameId m_content = 0;
};

TEST_F(GuildJoinTest, RolesSortMembershipsFromPendingOnes) {
    struct Case {
        const char16_t* role;
        bool member;
        bool pending;
    };
    for (const Case& c : {Case{u"leader", true, false}, Case{u"member", true, false}, Case{u"officer", true, false},
                          Case{u"applied", false, true}, Case{u"invited", false, true}, Case{u"none", false, false},
                          Case{u"", false, false}}) {
        // Narrows the role character by character for the failure message, which is enough for
        // these ASCII names. It tells which case of the table failed.
        SCOPED_TRACE(std::string(c.role, c.role + std::char_traits<char16_t>::length(c.role)));
        EXPECT_EQ(c.member, GuildRoleIsMember(c.role));
        EXPECT_EQ(c.pending, GuildRoleIsPending(c.role));
    }
    // A null role must be answered like a missing membership instead of being read.
    EXPECT_FALSE(GuildRoleIsMember(nullptr));
}

TEST_F(GuildJoinTest, TheDialogKeepsItsMarginsWideAtTheBottom) {
    Open();
    DlgTest::ExpectMargins(m_dialog, 15.0f, 17.0f, 15.0f, 30.0f);
}

TEST_F(GuildJoinTest, TwoGuildsOneRepresentedAreListedWithTheirLabelsAndNoCreation) {
    CharTest::CCombatTexts texts;
    texts.Add(46755, u"Represented");
    texts.Add(47748, u"Represent");
    texts.Install();
    // Four groups give two rows and three watched guilds. 30 and 31 are listed; 32 has the role
    // "none", so it is watched but has no row; 40 has no known guild and is left out of both.
    m_user.groups = {
        {&m_group30, u"member"}, {&m_group31, u"officer"}, {&m_unknown, u"member"}, {&m_group32, u"none"}};
    Open();
    // A membership with the role "none" is listed nowhere.
    EXPECT_EQ((std::vector<int32_t>{0, 1}), Rows(GUILD_JOIN_CHILD_MEMBERSHIPS));
    for (int32_t section : {GUILD_JOIN_CHILD_MEMBERSHIPS, GUILD_JOIN_CHILD_PENDING})
        EXPECT_TRUE(FrameHasClass(GuildJoinGetList(m_content, section), Ui::CtlStripedListProc)) << section;
    EXPECT_TRUE(Rows(GUILD_JOIN_CHILD_PENDING).empty());
    // The fixture's player already represents a guild, so the creation section must be absent and
    // not merely hidden.
    EXPECT_EQ(0u, FrameGetChild(m_content, GUILD_JOIN_CHILD_CREATE));
    EXPECT_NE(0u, FrameGetChild(m_content, GUILD_JOIN_CHILD_INFO));
    // A row names its guild and tag in the row's text style.
    const FrameId name = FrameGetChild(Row(GUILD_JOIN_CHILD_MEMBERSHIPS, 1), GUILD_JOIN_ROW_CHILD_NAME);
    // Compares the coded text, so the check covers the text id and its two arguments and needs no
    // entry for 49027 in the installed texts.
    EXPECT_EQ(Str(TextEncodeIdArgs(
                  49027, {TextParamString(13, m_second.name.c_str()), TextParamString(14, m_second.tag.c_str())})),
              Coded(name));
    // Starts at -1 so that a missing text object fails the comparison below instead of passing
    // unnoticed.
    int32_t style = -1;
    if (auto* text = Ui::GuildDialog::GuildObject<CtlText::CCtlText>(name))
        text->GetTextStyle(&style);
    EXPECT_EQ(5, style);
    // The guild the module does not know is neither listed nor watched.
    EXPECT_EQ(3u, GuildJoinWatchedCount(m_content));
    // The labels are compared as readable text, so the text system is advanced before they are
    // read.
    TextAdvance(40);
    TFArray<wchar> label;
    CtlBtnGetLabel(FrameGetChild(Row(GUILD_JOIN_CHILD_MEMBERSHIPS, 0), GUILD_JOIN_ROW_CHILD_REPRESENT), &label);
    EXPECT_EQ(u"Represented", std::u16string(label.Ptr()));
    CtlBtnGetLabel(FrameGetChild(Row(GUILD_JOIN_CHILD_MEMBERSHIPS, 1), GUILD_JOIN_ROW_CHILD_REPRESENT), &label);
    EXPECT_EQ(u"Represent", std::u16string(label.Ptr()));
    FrameDestroy(m_dialog);
    // Destroying the dialog must release its watch on the guild. The exact count of one also
    // catches a watch that is released twice.
    EXPECT_TRUE(guild.observers.empty());
    EXPECT_EQ(1, std::count(guild.calls.begin(), guild.calls.end(), "Unwatch 3"));
}

TEST_F(GuildJoinTest, TheRepresentButtonTogglesAndTheLeaveButtonDeclines) {
    CharTest::CCombatTexts texts;
    texts.Add(46755, u"Represented");
    texts.Add(47748, u"Represent");
    texts.Install();
    m_user.groups = {{&m_group30, u"member"}, {&m_group31, u"member"}, {&m_group32, u"invited"}};
    Open();
    const FrameId represented = Row(GUILD_JOIN_CHILD_MEMBERSHIPS, 0);
    Press(represented, GUILD_JOIN_ROW_CHILD_REPRESENT);
    // Pressing the button of the guild already represented asks to represent none; the same button
    // on another row names that row's guild, as the "Represent 31" below shows.
    EXPECT_EQ((std::vector<std::string>{"Represent none"}), m_portal.requests);
    // The button says at once that the guild can be represented again.
    TextAdvance(40);
    TFArray<wchar> label;
    CtlBtnGetLabel(FrameGetChild(represented, GUILD_JOIN_ROW_CHILD_REPRESENT), &label);
    EXPECT_EQ(u"Represent", std::u16string(label.Ptr()));
    // A row's action keeps the dialog busy for five seconds.
    EXPECT_FALSE(FrameIsEnabled(m_content));
    // The busy time is timer 0 of the content frame, and its length matches
    // GUILD_JOIN_BUSY_SECONDS. The test sends the timer message itself instead of waiting.
    EXPECT_NEAR(5.0f, FrameTimerGetPending(m_content, 0), 0.001f);
    // A timer with another id must not end the busy time, even when it carries the same interval.
    const FrameTimerMsg other = {1, 5.0f};
    Send(m_content, FRAME_MSG_TIMER, &other);
    EXPECT_FALSE(FrameIsEnabled(m_content));
    const FrameTimerMsg busy = {0, 5.0f};
    Send(m_content, FRAME_MSG_TIMER, &busy);
    EXPECT_TRUE(FrameIsEnabled(m_content));
    // Only the two lists' rows make it busy.
    FrameNotifyParent(FrameGetChild(m_content, GUILD_JOIN_CHILD_INFO), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    // Comes from a list, but with a notification other than the click, so both the sender and the
    // kind of notification have to match.
    FrameNotifyParent(FrameGetChild(m_content, GUILD_JOIN_CHILD_MEMBERSHIPS), CTL_BTN_NOTIFY_CLICKED + 1, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(m_content));
    Press(Row(GUILD_JOIN_CHILD_MEMBERSHIPS, 1), GUILD_JOIN_ROW_CHILD_REPRESENT);
    EXPECT_EQ("Represent 31", m_portal.requests.back());
    // Group 32 is third among the user's groups, hence code 2, although it is the sole row of the
    // pending list.
    const FrameId invite = Row(GUILD_JOIN_CHILD_PENDING, 2);
    ASSERT_NE(0u, invite);
    Press(invite, GUILD_JOIN_ROW_CHILD_LEAVE);
    EXPECT_EQ("Role 32 none", m_portal.requests.back());
    // Declining shuts both buttons of the row, so the invitation can be neither declined again nor
    // accepted while the request is on its way.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(invite, GUILD_JOIN_ROW_CHILD_LEAVE)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(invite, GUILD_JOIN_ROW_CHILD_REPRESENT)));
}

// Resting on a row shows its guild's tooltip, with the guild's crest.
TEST_F(GuildJoinTest, ARowsTooltipShowsItsGuild) {
    m_user.groups = {{&m_group30, u"member"}};
    Open();
    const FrameId row = Row(GUILD_JOIN_CHILD_MEMBERSHIPS, 0);
    ASSERT_NE(0u, row);
    Send(row, FRAME_MSG_MOUSE_OVER, 0u);
    // A mouse-over message with 0 means the pointer is not inside, so no tooltip may appear; the
    // one with 1 creates it.
    EXPECT_EQ(0u, FrameGetChild(row, GUILD_JOIN_ROW_CHILD_TOOLTIP));
    Send(row, FRAME_MSG_MOUSE_OVER, 1u);
    const FrameId tip = FrameGetChild(row, GUILD_JOIN_ROW_CHILD_TOOLTIP);
    ASSERT_NE(0u, tip);
    // The dialog's page hosts the guild tooltip as its content.
    const FrameId page = FrameGetChild(CtlDialogGetPageFrame(tip), 0);
    ASSERT_NE(0u, page);
    ASSERT_NE(0u, FrameGetChild(page, Ui::ToolTip::GUILD_TIP_CHILD_NAME));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(page, Ui::ToolTip::GUILD_TIP_CHILD_CREST), Ui::GuildDialog::GuildCrestProc));
}

TEST_F(GuildJoinTest, RepresentingAGuildClosesTheDialogForTheGuildWindow) {
    // The represented guild is cleared before opening, so that setting it afterwards is a real
    // change the dialog has to notice.
    player->SetGuildGuid(Guid{});
    m_user.groups = {{&m_group30, u"member"}};
    Open();
    EXPECT_NE(0u, FrameGetChild(m_content, GUILD_JOIN_CHILD_CREATE));
    player->SetGuildGuid(guild.id);
    EXPECT_EQ((std::vector<std::string>{"CloseDialog", "OpenGuild"}), commands.heard);
}

// Ceasing to represent brings the creation form back and ends the busy time.
TEST_F(GuildJoinTest, RepresentingNoGuildBringsBackTheCreationFormAndFreesTheDialog) {
    m_user.groups = {{&m_group30, u"member"}};
    Open();
    EXPECT_EQ(0u, FrameGetChild(m_content, GUILD_JOIN_CHILD_CREATE));
    Press(Row(GUILD_JOIN_CHILD_MEMBERSHIPS, 0), GUILD_JOIN_ROW_CHILD_REPRESENT);
    ASSERT_FALSE(FrameIsEnabled(m_content));
    // Clearing the represented guild ends the busy time at once; no timer message is sent here.
    player->SetGuildGuid(Guid{});
    EXPECT_NE(0u, FrameGetChild(m_content, GUILD_JOIN_CHILD_CREATE));
    EXPECT_TRUE(FrameIsEnabled(m_content));
    EXPECT_TRUE(commands.heard.empty());
}

TEST_F(GuildJoinTest, TheCreateButtonWaitsForValidTextsAndAgainWhileARequestIsOpen) {
    player->SetGuildGuid(Guid{});
    Open();
    const FrameId section = FrameGetChild(m_content, GUILD_JOIN_CHILD_CREATE);
    ASSERT_NE(0u, section);
    const FrameId form = CtlCollapsibleGetContentFrame(section);
    const FrameId button = FrameGetChild(form, GUILD_CREATE_CHILD_BUTTON);
    // Typing reaches the edit control inside each name editor.
    auto control = [&](int32_t code) {
        // The path goes from the form to the name editor, to its child 2 and then to the edit
        // control. It is looked up on every call, so no frame id is kept between steps.
        return FrameGetChild(FrameGetChild(FrameGetChild(form, code), 2), CTL_EDIT_BOX_CHILD_EDIT);
    };
    auto type = [&](int32_t code, const std::u16string& text) {
        for (char16_t c : text) {
            FrameKeyMsg msg = {c, 0, 0, 0};
            Send(control(code), FRAME_MSG_CHAR, &msg, 0);
        }
    };
    ASSERT_NE(0u, control(GUILD_CREATE_CHILD_NAME));
    ASSERT_NE(0u, control(GUILD_CREATE_CHILD_TAG));
    EXPECT_FALSE(FrameIsEnabled(button));
    type(GUILD_CREATE_CHILD_NAME, u"Lantern Keepers");
    EXPECT_FALSE(FrameIsEnabled(button));
    // A press that reaches the form while a text is missing asks for nothing.
    Press(form, GUILD_CREATE_CHILD_BUTTON);
    // The button is disabled at this point, yet the click was delivered, so it is the form itself
    // that turned the request down.
    EXPECT_TRUE(guilds.created.empty());
    type(GUILD_CREATE_CHILD_TAG, u"LK");
    EXPECT_TRUE(FrameIsEnabled(button));
    // Only the button's click asks.
    FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED + 1, 0, nullptr);
    EXPECT_TRUE(guilds.created.empty());

    Press(form, GUILD_CREATE_CHILD_BUTTON);
    EXPECT_EQ((std::vector<std::u16string>{u"Lantern Keepers/LK"}), guilds.created);
    EXPECT_FALSE(FrameIsEnabled(button));
    // Nor one while a request is open.
    Press(form, GUILD_CREATE_CHILD_BUTTON);
    EXPECT_EQ(1u, guilds.created.size());
    // Another request's answer and an edit change leave it waiting.
    guilds.Finish(guilds.lastRequest + 1, 0, 1);
    // The tag becomes LKX here while the first request is still open. The edit is kept, as the
    // second request below carries LKX, but it must not enable the button.
    type(GUILD_CREATE_CHILD_TAG, u"X");
    EXPECT_FALSE(FrameIsEnabled(button));
    // A failure, whichever of its eight bytes says so, opens it again; a
    // success leaves it shut.
    guilds.Finish(guilds.lastRequest, 7, 1);
    EXPECT_TRUE(FrameIsEnabled(button));
    Press(form, GUILD_CREATE_CHILD_BUTTON);
    guilds.Finish(guilds.lastRequest, 0, 0);
    EXPECT_FALSE(FrameIsEnabled(button));
    EXPECT_EQ((std::vector<std::u16string>{u"Lantern Keepers/LK", u"Lantern Keepers/LKX"}), guilds.created);
    // A text the tag's rules refuse shuts it.
    guilds.Finish(guilds.lastRequest, 0, 1);
    // Two backspaces cut the tag from LKX to L. LK was accepted earlier, so a single letter is
    // what gets refused.
    for (int i = 0; i < 2; ++i)
        Key(control(GUILD_CREATE_CHILD_TAG), FRAME_MSG_KEY_DOWN, 18);  // Backspace
    EXPECT_FALSE(FrameIsEnabled(button));
}

TEST_F(GuildJoinTest, AMembershipArrivingWatchesItsGuildAndListsIt) {
    Open();
    EXPECT_TRUE(Rows(GUILD_JOIN_CHILD_MEMBERSHIPS).empty());
    // The user's groups are changed before the notification is sent, so that the dialog finds the
    // new state when it reacts.
    m_user.groups = {{&m_group31, u"member"}};
    // Iterates over a copy of the observers, because a handler that adds or removes an observer
    // would otherwise invalidate the loop's iterators.
    for (PortalClient::IGroupNotify* n : std::vector<PortalClient::IGroupNotify*>(m_portal.groupObservers))
        n->OnGroupMemberAdd(&m_group31, &m_user);
    EXPECT_EQ((std::vector<int32_t>{0}), Rows(GUILD_JOIN_CHILD_MEMBERSHIPS));
    EXPECT_EQ(1u, GuildJoinWatchedCount(m_content));
    // Someone else's membership changes nothing.
    GuildWidgetTest::CUser other;
    // Id 9 differs from the account's id 1, so this removal of the same group has to be ignored
    // and the guild stays watched.
    other.id = GuildWidgetTest::Id(9);
    for (PortalClient::IGroupNotify* n : std::vector<PortalClient::IGroupNotify*>(m_portal.groupObservers))
        n->OnGroupMemberRemove(&m_group31, &other, u"member", 7);
    EXPECT_EQ(1u, GuildJoinWatchedCount(m_content));
    m_user.groups.clear();
    for (PortalClient::IGroupNotify* n : std::vector<PortalClient::IGroupNotify*>(m_portal.groupObservers))
        n->OnGroupMemberRemove(&m_group31, &m_user, u"member", 7);
    EXPECT_EQ(0u, GuildJoinWatchedCount(m_content));
    EXPECT_TRUE(Rows(GUILD_JOIN_CHILD_MEMBERSHIPS).empty());
}

}  // namespace
