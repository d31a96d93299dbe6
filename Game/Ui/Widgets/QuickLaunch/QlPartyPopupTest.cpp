// The party popup of the quick-launch tray, its squad panel and the
// contacts badge, against the real portal model with its sends recorded.

#include "Game/Ui/Widgets/QuickLaunch/QlPartyPopup.h"
#include "Game/Ui/Widgets/QuickLaunch/QlAlert.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::QuickLaunch;
using PortalTest::ChannelXml;
using PortalTest::Id;

// Reads the encoded form of a text control, the text id with its arguments, so that tests can
// compare it with TextEncodeId results instead of displayed words.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return CtlTest::Str(coded);
}

// Stands in for the agent selection: the test decides what is locked, and registered listeners
// hear of it synchronously.
class CLockedSelection final : public AgentSelection::IAgentSelection {
public:
    Agent::IAgent* GetLockedSelection() override { return locked; }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { listeners.push_back(notify); }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) override {
        // Removing a listener that was not registered leaves the list as it is.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    void Lock(Agent::IAgent* agent) {
        Agent::IAgent* previous = locked;
        // Stored before the listeners run, because the popup answers the notification by asking
        // GetLockedSelection for the new target. A listener must not register or unregister during
        // the loop, since that would invalidate the iteration.
        locked = agent;
        for (AgentSelection::IAgentSelectionNotify* listener : listeners)
            listener->OnLockedSelectionChanged(previous);
    }
    Agent::IAgent* locked = nullptr;
    std::vector<AgentSelection::IAgentSelectionNotify*> listeners;
};

// Records the cues in the order played, so a test can check both which cue sounded and that no
// other did.
class CCues final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

const char* const PARTY = "vlm:party1";
const char* const SQUAD = "vlm:squad1";

// The account's portal user is Id(1), "self"; Bob (player 4, portal user
// Id(9)) stands beside the controlled character.
class PartyPopupTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        const Guid self = Id(1);
        GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
        m_portal = std::make_unique<PortalClient::CContext>();
        m_portal->SetSend(&m_sent);
        // Portal, selection and animation controller are all in place before a test opens a popup,
        // because the popup fetches the first two once in its constructor and raises the alert on
        // the third.
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = m_portal.get();
        AgentSelectionContextSet(&m_selection);
        AuContextSet(&m_cues);
        UiSetAnimController(&m_controller);
        m_context->PlayerCreate(4, u"Bob", Id(9));
        m_bob = m_context->CharacterCreate(&m_bobAgent);
        ASSERT_TRUE(m_bob && m_bob->Finalize());
    }
    void TearDown() override {
        // The base goes first, while the contexts are still installed, so that a popup destroyed
        // there can still unregister and lower the alert.
        CControlledFixture::TearDown();
        UiSetAnimController(nullptr);
        AuContextSet(nullptr);
        AgentSelectionContextSet(nullptr);
        // The slot is cleared before the portal is destroyed, so that it does not keep a dangling
        // pointer.
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
        m_portal.reset();
        GcPortalSetUserIdForTest(nullptr);
    }
    // Feeds user info in as a portal event, so the model and its listeners react as they do to a
    // real one. Calling it again for the same id changes that user.
    void User(uint8_t id, const std::string& name, const std::string& inner, const std::string& status = "") {
        const PortalTest::Bytes body = PortalTest::UserInfo(id, name, status, inner);
        m_portal->OnAppEvent(GC_PORTAL_EVENT_USER_INFO, body.data(), static_cast<uint32_t>(body.size()));
    }
    void Contact(uint8_t id, const std::string& relation) {
        const PortalTest::Bytes body = PortalTest::ContactInfo(1, id, relation);
        m_portal->OnAppEvent(GC_PORTAL_EVENT_CONTACT_INFO, body.data(), static_cast<uint32_t>(body.size()));
    }
    // The party button with its popup open; returns the popup's page.
    FrameId OpenPopup() {
        // The party button's child 0 is what gets clicked, child 1 is the dialog and child 2 the
        // error response. The popup's own frame is the page inside the dialog, and 0 is returned
        // when no dialog opened.
        m_button = FrameCreate(parent, 0x30, QL_CHILD_PARTY, QuickLaunchPartyProc, nullptr);
        FrameSetPlacement(m_button, {100.0f, 300.0f}, {32.0f, 32.0f});
        Click(m_button, 0);
        const FrameId dialog = FrameGetChild(m_button, 1);
        return dialog ? CtlDialogGetPageFrame(dialog) : 0;
    }
    void Click(FrameId frame, int32_t childCode) {
        // Builds the click notification by hand and sends it to the parent. The child's enabled
        // state plays no part in that, which is why tests check FrameIsEnabled on its own.
        FrameNotifyRec rec = {FrameGetChild(frame, childCode), childCode, CTL_BTN_NOTIFY_CLICKED, 0, nullptr};
        Send(frame, FRAME_MSG_CHILD_NOTIFY, &rec);
    }
    static std::u16string Typed(FrameId page) {
        wchar text[80] = {};
        if (Ui::INameEdit* edit = Ui::CNameEdit::FromFrameId(FrameGetChild(page, CPartyPopupFrame::CHILD_NAME)))
            edit->GetText(80, text);
        return text;
    }
    // The player types a name.
    static void Type(FrameId page, const wchar* name) {
        Ui::CNameEdit* edit = Ui::CNameEdit::FromFrameId(FrameGetChild(page, CPartyPopupFrame::CHILD_NAME));
        // A failed assertion here leaves this helper only; the calling test carries on.
        ASSERT_NE(nullptr, edit);
        edit->SetText(name);
        // Calls the notification directly, outside the popup's own writes, so m_edited is set and
        // the buttons go by the field's text.
        CPartyPopupFrame::FromFrameId(page)->OnNameChanged(CPartyPopupFrame::CHILD_NAME, edit);
    }
    bool Sent(const std::string& prefix) const {
        // Matches a prefix, since rfind with position 0 can find it only at the start of the line.
        return std::any_of(m_sent.lines.begin(), m_sent.lines.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    PortalTest::CSendLog m_sent;
    std::unique_ptr<PortalClient::CContext> m_portal;
    CLockedSelection m_selection;
    CCues m_cues;
    Ui::CController m_controller;
    CharTest::CFakeAgent m_bobAgent{7, CharTest::PlayerWord(4)};
    CharClient::CCharacter* m_bob = nullptr;
    FrameId m_button = 0;
};

TEST_F(PartyPopupTest, TheButtonsFollowThePartyAndTheLockedPlayerIsInvitedById) {
    // Role 4 in the party may invite. Being in a party at all is what disables Join and enables
    // Leave.
    User(1, "self", ChannelXml(PARTY, 2, 4));
    m_selection.Lock(&m_bobAgent);
    const FrameId page = OpenPopup();
    ASSERT_NE(0u, page);
    EXPECT_TRUE(m_controller.IsAlertShown()) << "the HUD remote stays up while the popup is open";
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, CPartyPopupFrame::CHILD_INVITE)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, CPartyPopupFrame::CHILD_JOIN)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, CPartyPopupFrame::CHILD_LEAVE)));
    EXPECT_EQ(u"Bob", Typed(page));

    // Above the button, left edges aligned, 8 units below its bottom.
    Frame();
    const RectF button = FrameGetRect(m_button);
    const RectF dialog = FrameGetRect(FrameGetChild(m_button, 1));
    EXPECT_FLOAT_NEAR(button.x0, dialog.x0);
    EXPECT_FLOAT_NEAR(button.y0 - 8.0f, dialog.y1);

    Click(page, CPartyPopupFrame::CHILD_INVITE);
    EXPECT_TRUE(Sent("Invite ")) << (m_sent.lines.empty() ? "" : m_sent.lines.back());
    // 9 is the number of Bob's portal user, so the invitation was addressed by id and not by the
    // name in the field.
    EXPECT_NE(std::string::npos, m_sent.lines.back().find(" /9 ")) << m_sent.lines.back();
    EXPECT_EQ(0u, FrameGetChild(m_button, 1)) << "the popup closes after a button";
    // The popup's destructor lowers the alert, so this also shows that the object went away
    // together with its frame.
    EXPECT_FALSE(m_controller.IsAlertShown());
}

TEST_F(PartyPopupTest, ATypedNameWinsOverTheLockedPlayerAndJoinsOutsideAParty) {
    User(1, "self", "");
    m_selection.Lock(&m_bobAgent);
    const FrameId page = OpenPopup();
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, CPartyPopupFrame::CHILD_JOIN)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, CPartyPopupFrame::CHILD_LEAVE)));
    // Bob is still locked, but typing sets m_edited, and ReadTarget then passes over his user id.
    Type(page, u"cy");
    Click(page, CPartyPopupFrame::CHILD_JOIN);
    ASSERT_FALSE(m_sent.lines.empty());
    EXPECT_EQ(0u, m_sent.lines.back().rfind("JoinExisting ", 0)) << m_sent.lines.back();
    EXPECT_NE(std::string::npos, m_sent.lines.back().find("vlm:cy/0")) << m_sent.lines.back();
}

// With nothing locked and an empty field, ReadTarget notifies the parent and closes the popup. The
// parent shows the response as its child 2, and nothing is sent to the portal.
TEST_F(PartyPopupTest, NoOneToActOnShowsTheErrorAndClosesThePopup) {
    User(1, "self", "");
    const FrameId page = OpenPopup();
    EXPECT_TRUE(Typed(page).empty());
    Click(page, CPartyPopupFrame::CHILD_INVITE);
    EXPECT_TRUE(m_sent.lines.empty());
    EXPECT_EQ(0u, FrameGetChild(m_button, 1));
    EXPECT_NE(0u, FrameGetChild(m_button, 2)) << "the error response";
    EXPECT_EQ(std::vector<uint32_t>{153}, m_cues.cues);
}

TEST_F(PartyPopupTest, LeaveLeavesThePartyAndASecondClickClosesThePopup) {
    User(1, "self", ChannelXml(PARTY, 2, 3));
    FrameId page = OpenPopup();
    Click(page, CPartyPopupFrame::CHILD_LEAVE);
    EXPECT_TRUE(Sent("SetRole ")) << (m_sent.lines.empty() ? "" : m_sent.lines.back());
    EXPECT_EQ(0u, FrameGetChild(m_button, 1));

    // The button toggles: the first click makes a new dialog, as Leave has closed the old one, and
    // the next click removes it.
    Click(m_button, 0);
    EXPECT_NE(0u, FrameGetChild(m_button, 1));
    Click(m_button, 0);
    EXPECT_EQ(0u, FrameGetChild(m_button, 1));
}

TEST_F(PartyPopupTest, LockingAnotherTargetRenamesUnlessThePlayerTyped) {
    User(1, "self", "");
    const FrameId page = OpenPopup();
    // Locking after the popup is open tests the listener path, where the field is rewritten while
    // the popup lives, and not just the fill at creation.
    m_selection.Lock(&m_bobAgent);
    EXPECT_EQ(u"Bob", Typed(page));
    m_selection.Lock(nullptr);
    EXPECT_TRUE(Typed(page).empty());
    // A typed name is what the buttons use even with a player locked.
    Type(page, u"dee");
    // Locking Bob writes his name into the field, so the name is typed once more before the click.
    // m_edited stays set throughout, which keeps ReadTarget from using his id.
    m_selection.Lock(&m_bobAgent);
    Type(page, u"dee");
    Click(page, CPartyPopupFrame::CHILD_INVITE);
    EXPECT_FALSE(Sent("Invite ")) << "no party yet: the invitation waits for the party";
    EXPECT_TRUE(Sent("Join ")) << "a party is made for it";
}

TEST(QuickLaunchPartyRoleTest, MembersAndTheAdminMayInvite) {
    // Indexed by role: 3 and 4 are allowed, the others up to 5 are not. The check of 40 below
    // covers roles too large for the bit shift.
    const bool allowed[] = {false, false, false, true, true, false};
    for (uint32_t role = 0; role < 6; ++role)
        EXPECT_EQ(allowed[role], QuickLaunchPartyRoleMayInvite(role)) << role;
    EXPECT_FALSE(QuickLaunchPartyRoleMayInvite(40));
}

//============================================================================
// Squad panel
//============================================================================

TEST_F(PartyPopupTest, TheSquadPanelShowsTheLocalUsersPlaceInItsSquad) {
    User(1, "self", "");
    FrameId page = OpenPopup();
    FrameId squad = FrameGetChild(page, CPartyPopupFrame::CHILD_SQUAD);
    ASSERT_NE(0u, squad);
    // The text ids are written out as numbers in these tests because the popup's constants are
    // local to its source file.
    EXPECT_EQ(std::u16string(TextEncodeId(29562)), Coded(FrameGetChild(squad, CPartySquadPanel::CHILD_TEXT)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(squad, CPartySquadPanel::CHILD_ROLE)));
    // "Create" needs the player's squad right.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(squad, CPartySquadPanel::CHILD_CREATE)));

    // A member: the leader's name; an admin: its own text and the pictures.
    User(5, "lead", ChannelXml(SQUAD, 4, 4));
    // The leader is made known first. The panel updates during this event and takes the leader's
    // name when it enters the member state, so the name must be there by then.
    User(1, "self", ChannelXml(SQUAD, 4, 3));
    EXPECT_EQ(CPartySquadPanel::STATE_MEMBER, CPartySquadPanel::FromFrameId(squad)->GetState());
    // The leader's name is quoted against markup.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(191811, {TextParamString(7, u"<quote=4>lead")})),
              Coded(FrameGetChild(squad, CPartySquadPanel::CHILD_TEXT)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(squad, CPartySquadPanel::CHILD_ROLE)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(squad, CPartySquadPanel::CHILD_CREATE)));
    Click(squad, CPartySquadPanel::CHILD_ROLE);
    EXPECT_TRUE(Sent("SetRole ")) << "the role button leaves the squad";

    FrameDestroy(m_button);
    m_sent.lines.clear();
    // Role 0 takes the user out of the first squad before the second one makes it an admin. The
    // popup is opened afresh, so the admin state is reached through the panel's first update.
    User(1, "self", ChannelXml(SQUAD, 4, 0));
    User(1, "self", ChannelXml("vlm:squad2", 4, 4));
    page = OpenPopup();
    squad = FrameGetChild(page, CPartyPopupFrame::CHILD_SQUAD);
    EXPECT_EQ(CPartySquadPanel::STATE_ADMIN, CPartySquadPanel::FromFrameId(squad)->GetState());
    EXPECT_EQ(std::u16string(TextEncodeId(191812)), Coded(FrameGetChild(squad, CPartySquadPanel::CHILD_TEXT)));
    // The pictures are shown by Layout and not by Update, so a frame has to run before they can be
    // checked.
    Frame();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(squad, CPartySquadPanel::CHILD_PICTURE_LEFT)));
    const Vec2 native = FrameMeasureNativeSize(squad, {0.0f, 0.0f});
    EXPECT_GE(native.x, 160.0f);
    EXPECT_GE(native.y, 28.0f + 30.0f) << "an admin's row is at least the pictures' height";
}

TEST_F(PartyPopupTest, CreateAsksForASquadOnlyWithoutOne) {
    User(1, "self", "");
    // The flag is set before the popup opens because the panel reads it when it enters the
    // no-squad state.
    m_context->PlayerFind(2)->SetServerFlags23(2);
    const FrameId squad = FrameGetChild(OpenPopup(), CPartyPopupFrame::CHILD_SQUAD);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(squad, CPartySquadPanel::CHILD_CREATE)));
    Click(squad, CPartySquadPanel::CHILD_CREATE);
    // Comparing the whole log shows that one click sends exactly one request.
    EXPECT_EQ(std::vector<std::string>{"Game 123"}, m_sent.lines);
}

//============================================================================
// Contacts
//============================================================================

// The contacts button is made before the portal may know the account's own
// user (the character list's tray): it turns enabled when the user comes.
TEST_F(PartyPopupTest, TheContactsButtonIsEnabledOnceThePortalKnowsTheLocalUser) {
    const FrameId contacts = FrameCreate(parent, 0x30, QL_CHILD_CONTACTS, QuickLaunchContactsProc, nullptr);
    const FrameId icon = FrameGetChild(contacts, 0);
    ASSERT_NE(0u, icon);
    EXPECT_FALSE(FrameIsEnabled(icon));
    // Info about another user must not enable the button; it waits for Id(1), the account's own
    // user.
    User(4, "Bob", "");
    EXPECT_FALSE(FrameIsEnabled(icon));
    User(1, "self", "");
    EXPECT_TRUE(FrameIsEnabled(icon));
}

TEST_F(PartyPopupTest, TheContactsBadgeCountsFriendsWhoAreOnline) {
    User(1, "self", "");
    const FrameId contacts = FrameCreate(parent, 0x30, QL_CHILD_CONTACTS, QuickLaunchContactsProc, nullptr);
    const FrameId alert = FrameGetChild(contacts, 1);
    ASSERT_NE(0u, alert);
    const CAlert* badge = CAlert::FromFrameId(alert);
    ASSERT_NE(nullptr, badge);
    EXPECT_FALSE(badge->IsShown());

    struct Case {
        uint8_t id;
        const char* relation;
        const char* status;
    };
    // Followed and mutual friends count while online; the others never do.
    const Case cases[] = {{5, "<Follow/>", "online"}, {6, "<Follow/><Follower/>", "online"},
                          {7, "<Follow/>", "away"},   {8, "<Keep/>", "online"},
                          {10, "<Follower/>", "online"}};
    // Users 5 and 6 are followed and online, so the count is 2. User 7 is followed but away, 8 is
    // not followed, and 10 only follows the account.
    for (const Case& c : cases) {
        User(c.id, "u" + std::to_string(c.id), ChannelXml("vlm:c", 0, 3), c.status);
        Contact(c.id, c.relation);
    }
    EXPECT_EQ(2u, QuickLaunchOnlineFriendCount(m_portal.get(), nullptr));
    EXPECT_TRUE(badge->IsShown());
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 2)})),
              Coded(FrameGetChild(alert, 0)));

    // The away friend comes online; a friend is removed.
    User(7, "u7", ChannelXml("vlm:c", 0, 3), "online");
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 3)})),
              Coded(FrameGetChild(alert, 0)));
    Contact(5, "");
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 2)})),
              Coded(FrameGetChild(alert, 0)));
    FrameDestroy(contacts);
}

}  // namespace
