/*
 * Drives the party widgets the way the running game does: portal user messages go in, and the
 * tests read back the resulting frames, coded texts, drawn materials and sent requests. The main
 * fixture installs a portal context for the local user Id(1) and records what it sends. Its
 * helpers then turn a root frame into the list of member entry codes and the users behind them. A
 * derived fixture adds an agent world and a chat context to follow a called target down to a chat
 * line. Widgets read the portal, the preferences and the mission through process-wide slots and
 * setters, so what a test puts there has to be taken out again before its locals go.
 */
#include "Game/Ui/Widgets/Party/Party.h"

#include "Core/Common/PropContext.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Widgets/Common/LayoutTestSupport.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::Party;
using PortalTest::ChannelXml;
using PortalTest::Id;

// Reads the text back in its coded form, so that tests compare text ids and parameters and do not
// depend on a translation.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return CtlTest::Str(coded);
}

// A null pointer and an empty string both come back empty, so a test that cares about the
// difference has to check the pointer itself first.
std::u16string Str(const wchar* coded) {
    return coded ? std::u16string(coded) : std::u16string();
}

const char* const PARTY = "vlm:party1";

// The account's portal user is Id(1), "self".
class PartyTest : public SbTest::CControlledFixture {
protected:
    // The user id is set before the context is built, and the context goes into its slot last,
    // once it can already send. Every request it makes then ends up in m_sent.
    void SetUp() override {
        CControlledFixture::SetUp();
        const Guid self = Id(1);
        GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
        m_portal = std::make_unique<PortalClient::CContext>();
        m_portal->SetSend(&m_sent);
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = m_portal.get();
    }
    // The base teardown runs while the portal is still in its slot, so whatever it takes down can
    // still reach it. Only then is the slot emptied and the context freed, in that order, so the
    // slot does not point at a freed object.
    void TearDown() override {
        CControlledFixture::TearDown();
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
        m_portal.reset();
        GcPortalSetUserIdForTest(nullptr);
    }
    // Sends a whole user-info message through the portal's event entry; a second call for the same
    // id updates that user. Inner holds the channel entries. In the role argument of ChannelXml
    // the tests here use 1 for a user asking to join, 2 for an invited one, 3 for a member, 4 for
    // the local user in its own party or the owner of another, and 0 to take the user out.
    void User(uint8_t id, const std::string& name, const std::string& inner = "") {
        const PortalTest::Bytes body = PortalTest::UserInfo(id, name, "", inner);
        m_portal->OnAppEvent(GC_PORTAL_EVENT_USER_INFO, body.data(), static_cast<uint32_t>(body.size()));
    }
    // The result is null once the user has gone from the portal, which the tests that reset it
    // rely on. Pointers taken before a reset must not be followed after it.
    PortalClient::IUser* Find(uint8_t id) { return m_portal->FindUser(Id(id)); }
    PortalClient::IChannel* Channel(const char16_t* name) { return static_cast<PortalClient::IChannel*>(m_portal->FindChannel(name)); }
    // Some tests make the root before the members arrive and some after, so both following events
    // and building from what the portal already holds are covered.
    FrameId Root() {
        const FrameId root = FrameCreate(parent, 0x10, PARTY_SCENE_CHILD, &CPartyRoot::Proc, nullptr);
        FrameSetPlacement(root, {0, 0}, {400, 600});
        return root;
    }
    FrameId List(FrameId root) { return FrameGetChild(FrameGetChild(root, CPartyRoot::CHILD_PARTY), CPartyFrame::CHILD_LIST); }
    // The entry codes of the member frames, in the list's order.
    std::vector<int32_t> Codes(FrameId root) {
        // Without a list the loop does not run and the result is empty, just as for a list with no
        // members. Tests that need the column to exist therefore check its frame separately.
        std::vector<int32_t> codes;
        const FrameId list = List(root);
        for (FrameId item = list ? FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0) : 0; item;
             item = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, item))
            codes.push_back(FrameGetChildCode(item));
        return codes;
    }
    // Goes through the member frame's own message rather than the portal, so it tells which user
    // the frame really shows. The result stays null when no item has this code.
    PortalClient::IUser* MemberUser(FrameId root, int32_t code) {
        PortalClient::IUser* user = nullptr;
        if (const FrameId member = CtlFrameListGetItemFrameId(List(root), code))
            FrameSendMsg(member, MEMBER_MSG_GET_USER, &user, nullptr);
        return user;
    }

    TestSupport::CLogLines m_log;
    MissionTest::CSlot m_mission;
    // Declared before the portal context, which holds a pointer to it, so that it is destroyed
    // after the context.
    PortalTest::CSendLog m_sent;
    std::unique_ptr<PortalClient::CContext> m_portal;
};

//============================================================================
// Column
//============================================================================

TEST_F(PartyTest, MembersKeepTheirJoiningOrderAndNeverReuseAnEntryCode) {
    // The local user belongs to the party from the start, which is enough for the column to exist
    // with an empty list.
    User(1, "self", ChannelXml(PARTY, 2, 4));
    const FrameId root = Root();
    ASSERT_NE(0u, FrameGetChild(root, CPartyRoot::CHILD_PARTY));
    EXPECT_TRUE(Codes(root).empty()) << "the local player has no member frame";

    User(5, "ann", ChannelXml(PARTY, 2, 3));
    User(6, "bob", ChannelXml(PARTY, 2, 3));
    User(7, "cy", ChannelXml(PARTY, 2, 3));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Codes(root));
    EXPECT_EQ(Find(6), MemberUser(root, 2));

    // Bob leaves and joins again: a new code, and with it another frame variant.
    User(6, "bob", ChannelXml(PARTY, 2, 0));
    // The other two keep their codes and places: 1, 2, 3 becomes 1, 3 and nothing moves up to fill
    // the gap.
    EXPECT_EQ((std::vector<int32_t>{1, 3}), Codes(root));
    User(6, "bob", ChannelXml(PARTY, 2, 3));
    EXPECT_EQ((std::vector<int32_t>{1, 3, 4}), Codes(root));
    const FrameId bob = CtlFrameListGetItemFrameId(List(root), 4);
    const auto* portrait = CPortraitFrame::FromFrameId(FrameGetChild(bob, CMemberFrame::CHILD_PORTRAIT));
    ASSERT_NE(nullptr, portrait);
    // The variant is the entry code modulo four, so code 4 gives 0, where Bob's first code 2 gave
    // 2.
    EXPECT_EQ(0u, portrait->GetVariant());
    // Its clicks (target, menu) and its hover (tooltip) reach it.
    constexpr uint32_t TAKEN = FRAME_MOUSE_ENABLE_LEFT | FRAME_MOUSE_ENABLE_RIGHT | FRAME_MOUSE_ENABLE_HOVER;
    // Masked with the three wanted flags, so that other mouse flags on the portrait do not fail
    // the test.
    EXPECT_EQ(TAKEN, FrameMouseGetEnable(portrait->ThisFrame()) & TAKEN);

    // The simple layout rebuilds the list with new codes in the channel's order.
    PrefSetFlag(PARTY_PREF_SIMPLE_UI, 1);
    const std::vector<int32_t> rebuilt = Codes(root);
    ASSERT_EQ(3u, rebuilt.size());
    // The last code handed out was 4, so the rebuild goes on at 5 instead of starting again at 1.
    EXPECT_EQ(5, rebuilt[0]);
    const FrameId first = CtlFrameListGetItemFrameId(List(root), 5);
    EXPECT_TRUE(FrameTestStyles(first, PARTY_STYLE_SIMPLE));
    EXPECT_EQ(0u, FrameGetChild(first, CMemberFrame::CHILD_PORTRAIT)) << "no portrait in the simple layout";
    EXPECT_NE(0u, FrameGetChild(first, CMemberFrame::CHILD_NAME));
    // The flag is set through a global preference call and not held in the fixture, so the test
    // puts it back itself.
    PrefSetFlag(PARTY_PREF_SIMPLE_UI, 0);
}

// A member's frame in less room than its portrait and bars need, in either
// layout, lays them out in what is left and stops nothing.
TEST_F(PartyTest, AMemberInLessRoomThanItsPartsNeedLaysThemOutInValidRects) {
    // Ann plays a character, so that her member frame shows its buffs.
    HudWidgetTest::CFakeTracker tracker;
    // Three links make portal user 5 a character in the game: the player carries the guid Id(5),
    // the creation word of agent 7 names player 5, and SetOwnedCharacter points the player at
    // agent 7. The character has to be finalized before the player can own it.
    CharClient::CPlayer* player = m_context->PlayerCreate(5, u"Ann", Id(5));
    CharTest::CFakeAgent agent{7, CharTest::PlayerWord(5)};
    CharClient::CCharacter* character = m_context->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    ASSERT_TRUE(player->SetOwnedCharacter(7));
    User(1, "self", ChannelXml(PARTY, 2, 4));
    const FrameId root = Root();
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    for (const uint32_t simple : {0u, 1u}) {
        PrefSetFlag(PARTY_PREF_SIMPLE_UI, simple);
        // Switching the layout rebuilds the list with new codes, so the code and the member frame
        // are fetched again in each pass.
        const std::vector<int32_t> codes = Codes(root);
        ASSERT_EQ(1u, codes.size());
        const FrameId member = CtlFrameListGetItemFrameId(List(root), codes[0]);
        // Too small both ways, then barely larger, then narrow but tall, then wide but low, so
        // width and height run out separately as well as together.
        for (const Vec2 size : {Vec2{1.0f, 1.0f}, Vec2{10.0f, 10.0f}, Vec2{30.0f, 200.0f}, Vec2{200.0f, 12.0f}}) {
            FrameSetPlacement(member, {0.0f, 0.0f}, size);
            // One UI frame is run between the placement and the reading of the rectangles, so that
            // they are those of the new size.
            Frame();
            EXPECT_TRUE(WidgetTest::InvalidRectsUnder(member).empty()) << simple << ": " << size.x << " x " << size.y;
        }
    }
    PrefSetFlag(PARTY_PREF_SIMPLE_UI, 0);
    // In room enough the health bar is directly below the portrait and as
    // wide as it, and the buffs start 5 right of it at the top.
    const FrameId member = CtlFrameListGetItemFrameId(List(root), Codes(root).at(0));
    FrameSetPlacement(member, {0.0f, 0.0f}, {300.0f, 120.0f});
    Frame();
    // Layout distances are in units and the rectangles in pixels, so every expected distance is
    // multiplied by the pixel size.
    const float ps = FrameGetPixelSize();
    const RectF own = FrameGetRect(member);
    const RectF portrait = FrameGetRect(FrameGetChild(member, CMemberFrame::CHILD_PORTRAIT));
    const RectF health = FrameGetRect(FrameGetChild(member, CMemberFrame::CHILD_HEALTH));
    const RectF buffs = FrameGetRect(FrameGetChild(member, CMemberFrame::CHILD_BUFFS));
    // In a layout that had collapsed to nothing, edges could coincide by accident; a portrait with
    // real height rules that out.
    ASSERT_GT(portrait.y1 - portrait.y0, 0.0f);
    EXPECT_NEAR(own.x0 + 22.0f * ps, portrait.x0, 0.01f);
    // The y axis grows upwards: y1 is the top edge and y0 the bottom. The portrait's top is 2
    // units below the member's top, and the health bar's y1 meets the portrait's y0.
    EXPECT_NEAR(own.y1 - 2.0f * ps, portrait.y1, 0.01f);
    EXPECT_NEAR(portrait.x0, health.x0, 0.01f);
    EXPECT_NEAR(portrait.x1, health.x1, 0.01f);
    EXPECT_NEAR(portrait.y0, health.y1, 0.01f);
    EXPECT_NEAR(portrait.x1 + 5.0f * ps, buffs.x0, 0.01f);
    EXPECT_NEAR(portrait.y1, buffs.y1, 0.01f);
}

TEST_F(PartyTest, LeavingThePartyTakesTheColumnAway) {
    User(1, "self", ChannelXml(PARTY, 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    // The root is created after both users are known, so the list is built from the portal's
    // present state and not from join events.
    const FrameId root = Root();
    EXPECT_EQ(std::vector<int32_t>{1}, Codes(root));
    // Only the local user's own role changes. Ann is still in the channel, yet the whole column
    // has to go.
    User(1, "self", ChannelXml(PARTY, 2, 0));
    EXPECT_EQ(0u, FrameGetChild(root, CPartyRoot::CHILD_PARTY));
    User(1, "self", ChannelXml("vlm:party2", 2, 3));
    EXPECT_NE(0u, FrameGetChild(root, CPartyRoot::CHILD_PARTY)) << "joining a party builds it again";
}

// In a match the column shows the PvP team, except on maps whose mode
// keeps the party.
TEST_F(PartyTest, AMatchShowsTheTeamUnlessTheMapKeepsTheParty) {
    PvpTest::CHost host;
    PvpClient::CContext pvp;
    // The context is a local of this test, so the pointer set here is cleared again at the end.
    PvpClientContextSet(&pvp);
    Content::CMapDef map = {};
    // The mission holds just a pointer to the header, so the header's content type has to say that
    // it is the start of a map definition.
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    m_mission.m_context.m_mapDef = &map.m_header;
    // The local user is in both channels, Ann only in the party and Bob only in the team. Either
    // column then has exactly one entry with code 1, and the user behind it tells which channel is
    // shown.
    User(1, "self", ChannelXml(PARTY, 2, 4) + ChannelXml("vlm:team1", 5, 3));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    User(6, "bob", ChannelXml("vlm:team1", 5, 3));
    pvp.StartGame(3, 0, PvpClient::PVP_GAME_FLAG_MATCH_PHASE, 0);
    ASSERT_TRUE(pvp.IsInMatch());
    const struct {
        uint32_t mode;
        uint8_t shown;
    } cases[] = {{PARTY_MAP_MODE_KEEPS_PARTY, 5}, {PARTY_MAP_MODE_KEEPS_PARTY - 1, 6}};
    for (const auto& c : cases) {
        map.m_PvpGameType = c.mode;
        // The mode is written straight into the map definition and no event announces it, so each
        // case builds a new root that reads it afresh.
        const FrameId root = Root();
        EXPECT_EQ(std::vector<int32_t>{1}, Codes(root)) << c.mode;
        EXPECT_EQ(Find(c.shown), MemberUser(root, 1)) << c.mode;
        FrameDestroy(root);
    }
    // The map is a local too, so the mission must let go of it before this function returns.
    m_mission.m_context.m_mapDef = nullptr;
    PvpClientContextSet(nullptr);
}

TEST_F(PartyTest, AnEventForAnUnlistedMemberIsLoggedAndIgnored) {
    User(1, "self", ChannelXml(PARTY, 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const FrameId root = Root();
    const FrameId frame = FrameGetChild(root, CPartyRoot::CHILD_PARTY);
    // The handlers are called directly on the column object, past the portal, because the portal
    // itself would not send events that contradict its member list.
    auto* party = CPartyFrame::FromFrameId(frame);
    ASSERT_NE(nullptr, party);
    // The portal still lists Ann as a member, but her entry is gone.
    party->OnChannelMemberRemove(Channel(u"vlm:party1"), Find(5), 3);
    // The call before has taken Ann's key out of the map, so this lookup fails. It has to leave a
    // log line and must not create an entry for her again.
    party->OnUserCharacterAdd(Find(5));
    EXPECT_TRUE(m_log.Has("m_memberMap.Contains(key)"));
    EXPECT_TRUE(Codes(root).empty());
}

// Other players' words, wherever the party shows them, are their own
// characters: markup stays text, and control words show nothing.
TEST(PartyQuoted, APlayersTextIsQuotedAndControlWordsAreRefused) {
    TestSupport::CLogLines log;
    // Not every control character is refused: the newline passes, while the tab and the character
    // 1 do not. An empty text passes as well and must be told apart from a refusal.
    const struct {
        const wchar* text;
        bool shown;
    } rows[] = {
        {u"Ann", true},
        {u"<c=#FF0000>red</c> [x] \\ <a=1>link</a>", true},
        {u"two\nlines", true},
        {u"", true},
        {u"bad\x01word", false},
        {u"bad\x09tab", false},
    };
    for (const auto& row : rows) {
        // Labels a failure with the row's index.
        SCOPED_TRACE(&row - rows);
        TFArray<wchar> quoted;
        // The two helpers have to agree on each row: one reports a refusal by returning false, the
        // other by returning null.
        ASSERT_EQ(row.shown, PartyQuoted(row.text, &quoted));
        const wchar* coded = PartyQuotedCoded(row.text);
        if (!row.shown) {
            EXPECT_EQ(nullptr, coded);
            continue;
        }
        // The expected value comes from the markup quoting itself in its one-line mode, so the
        // test pins which mode the party uses and not the quoting rules.
        EXPECT_EQ(MarkupQuoted(row.text, MARKUP_QUOTE_ONE_LINE), Str(quoted.Ptr()));
        ASSERT_NE(nullptr, coded);
        EXPECT_TRUE(TextValidateCoded(coded));
        EXPECT_EQ(Str(MarkupQuoteCoded(PARTY_TEXT_LITERAL, row.text, MARKUP_QUOTE_ONE_LINE)), Str(coded));
    }
    EXPECT_TRUE(log.Has("control words", LOG_ERROR));
}

TEST_F(PartyTest, AVoteNamesItsCallerAsTextAndPartyTalkWithControlWordsShowsNoBubble) {
    const std::u16string caller = u"<c=#FF0000>bob</c>";
    User(1, "self", ChannelXml(PARTY, 2, 4));
    // The message body is XML, so the angle brackets are escaped there; once parsed, Bob's name is
    // the same as the caller string above.
    User(6, "&lt;c=#FF0000&gt;bob&lt;/c&gt;", ChannelXml(PARTY, 2, 3));
    // The last two arguments are the vote: user 6 is the caller and 3 the role that goes with it.
    // Bob was added first, so the caller is known when Ann's entry names him.
    User(5, "ann", ChannelXml(PARTY, 2, 3, 6, 3));
    const FrameId root = Root();
    FrameId ann = 0;
    // Bob joined first and has the first code, so Ann's frame is looked up by its user and not by
    // a fixed code.
    for (int32_t code : Codes(root))
        if (MemberUser(root, code) == Find(5))
            ann = CtlFrameListGetItemFrameId(List(root), code);
    ASSERT_NE(0u, ann);
    const FrameId vote = FrameGetChild(ann, CMemberFrame::CHILD_VOTE);
    ASSERT_NE(0u, vote);
    const std::u16string quoted = MarkupQuoted(caller.c_str(), MARKUP_QUOTE_ONE_LINE);
    EXPECT_EQ(Str(TextEncodeIdArgs(47929, {TextParamString(TEXT_PARAM_LITERAL_FIRST, quoted.c_str())})),
              Coded(FrameGetChild(vote, CVote::CHILD_TITLE)));

    const auto talk = [&](const std::string& text) {
        const PortalTest::Bytes body = PortalTest::Talk(PARTY, 5, text);
        m_portal->OnAppEvent(GC_PORTAL_EVENT_CHANNEL_TALK, body.data(), static_cast<uint32_t>(body.size()));
    };
    // The character reference is XML for the control character 1, so it reaches the party only
    // after parsing. The line is dropped whole and logged, and no empty bubble appears.
    talk("hi&#1;there");
    EXPECT_EQ(0u, FrameGetChild(ann, CMemberFrame::CHILD_BUBBLE));
    EXPECT_TRUE(m_log.Has("control words", LOG_ERROR));
    // Markup characters are no reason to refuse a line; they are quoted and the bubble appears.
    talk("&lt;c=#FF0000&gt;hi&lt;/c&gt;");
    EXPECT_NE(0u, FrameGetChild(ann, CMemberFrame::CHILD_BUBBLE));
}

// The vote panel on its subject's frame: the member who called the vote
// sees "keep", every other member "remove", the subject neither unless it
// called the vote itself. A click asks the channel for the subject's role;
// once the channel has gone the panel places nothing and asks nothing.
TEST_F(PartyTest, VoteButtonsFollowTheViewerAndThePanelOutlivesItsChannel) {
    User(1, "self", ChannelXml(PARTY, 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    User(6, "bob", ChannelXml(PARTY, 2, 3));
    PortalClient::IChannel* party = Channel(u"vlm:party1");
    ASSERT_NE(nullptr, party);
    // The viewer is user 1 in each case. Read with that in mind, the rows are another member's
    // vote about a third person, the viewer's own vote, another member's vote about the viewer,
    // and the viewer's vote about itself.
    const struct {
        uint8_t first, subject;
        uint32_t title, text;
        int32_t button;
        std::string sent;  // the subject and the role asked for
    } cases[] = {
        {6, 5, 47929, 47333, CVote::CHILD_REMOVE, " 5 0"},
        {1, 5, 49440, 49516, CVote::CHILD_KEEP, " 5 3"},
        {6, 1, 46641, 48772, -1, ""},
        {1, 1, 46641, 48772, CVote::CHILD_KEEP, " 1 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " on " + std::to_string(c.subject));
        // The panel stands alone under the test's parent, without a member frame, so its contents
        // depend only on what Setup is given.
        const FrameId panel = CVote::CreateChild<CVote>(parent, 0x10, 9, nullptr, nullptr);
        CVote* vote = CVote::FromFrameId(panel);
        ASSERT_NE(nullptr, vote);
        vote->Setup(party, {Find(c.first), Find(c.subject), false});
        // Both texts name the caller and not the subject, so in the second row they carry the
        // local user's name although the vote is about Ann.
        const auto name = [&](uint32_t id) {
            TFArray<wchar> quoted;
            PartyQuoted(Find(c.first)->GetDisplayName(), &quoted);
            return Str(TextEncodeIdArgs(id, {TextParamString(TEXT_PARAM_LITERAL_FIRST, quoted.Ptr())}));
        };
        EXPECT_EQ(name(c.title), Coded(FrameGetChild(panel, CVote::CHILD_TITLE)));
        EXPECT_EQ(name(c.text), Coded(FrameGetChild(panel, CVote::CHILD_TEXT)));
        // Both buttons are looked at in every case, so a superfluous one fails as well as an
        // absent one.
        for (const int32_t button : {CVote::CHILD_REMOVE, CVote::CHILD_KEEP})
            EXPECT_EQ(button == c.button, FrameGetChild(panel, button) != 0) << button;
        if (c.button >= 0) {
            m_sent.lines.clear();
            // Notification 4 is sent first and must leave the log empty; notification 3 is the
            // click.
            FrameNotifyParent(FrameGetChild(panel, c.button), 4, 0, nullptr);
            EXPECT_TRUE(m_sent.lines.empty()) << "only a click votes";
            FrameNotifyParent(FrameGetChild(panel, c.button), 3, 0, nullptr);
            ASSERT_EQ(1u, m_sent.lines.size());
            const std::string& line = m_sent.lines[0];
            // A reverse search limited to position 0 finds the word only at the very start of the
            // line.
            EXPECT_EQ(0u, line.rfind("SetRole", 0)) << line;
            // Compares the end of the line only. The expected text starts with a blank, so that
            // for \" 5 0\" a user number such as 15 would not match.
            EXPECT_EQ(c.sent, line.substr(line.size() - c.sent.size())) << line;
        }
        FrameDestroy(panel);
    }

    const FrameId panel = CVote::CreateChild<CVote>(parent, 0x10, 9, nullptr, nullptr);
    CVote::FromFrameId(panel)->Setup(party, {Find(6), Find(5), false});
    // With its channel the panel is wider than the 5 units that remain later, which shows that the
    // later measurement is a real change.
    EXPECT_GT(FrameGetNativeSize(panel).x, 5.0f);
    // The pointers to the party and its users are not to be used from here on; the panel has to
    // notice by itself that the channel is gone.
    m_portal->Reset();  // the channel goes
    m_sent.lines.clear();
    FrameNotifyParent(FrameGetChild(panel, CVote::CHILD_REMOVE), 3, 0, nullptr);
    EXPECT_TRUE(m_sent.lines.empty());
    // With nothing placed, 5 by 5 units remain of the native size, whatever room is offered.
    const Vec2 native = FrameMeasureNativeSize(panel, {400.0f, 400.0f});
    EXPECT_NEAR(5.0f, native.x, 0.01f);
    EXPECT_NEAR(5.0f, native.y, 0.01f);
    FrameDestroy(panel);
}

// A vote shows on its subject's frame when it starts; the same caller's
// vote about another member moves the panel there.
TEST_F(PartyTest, VoteEventsShowThePanelOnTheSubjectAndMoveItWithTheCallersNextVote) {
    User(1, "self", ChannelXml(PARTY, 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    User(6, "bob", ChannelXml(PARTY, 2, 3));
    User(7, "cid", ChannelXml(PARTY, 2, 3));
    const FrameId root = Root();
    // Returns 0 when the member's frame has no vote panel. A member without any frame would look
    // the same, so that case is reported as a failure of its own.
    const auto vote = [&](uint8_t member) -> FrameId {
        for (int32_t code : Codes(root))
            if (MemberUser(root, code) == Find(member))
                return FrameGetChild(CtlFrameListGetItemFrameId(List(root), code), CMemberFrame::CHILD_VOTE);
        ADD_FAILURE() << "no frame for " << int(member);
        return 0;
    };
    EXPECT_EQ(0u, vote(5));
    // Ann's entry is sent again with the vote added; her role 3 is unchanged, so the vote is the
    // only news in it.
    User(5, "ann", ChannelXml(PARTY, 2, 3, 6, 3));  // Bob calls a vote on Ann
    const FrameId onAnn = vote(5);
    ASSERT_NE(0u, onAnn);
    EXPECT_EQ(Find(5), CVote::FromFrameId(onAnn)->GetVote().subject);
    EXPECT_EQ(0u, vote(6));
    EXPECT_EQ(0u, vote(7));
    // Only Cid's entry is sent. Nothing new arrives for Ann, so her panel has to disappear because
    // of Bob's next vote alone.
    User(7, "cid", ChannelXml(PARTY, 2, 3, 6, 3));  // and then on Cid
    EXPECT_EQ(0u, vote(5)) << "the caller's earlier vote is over";
    ASSERT_NE(0u, vote(7));
    EXPECT_EQ(Find(6), CVote::FromFrameId(vote(7))->GetVote().first);
}

// A member out of the game has no buffs and, in the simple layout, shows
// its account name; each party line replaces the last bubble at once.
TEST_F(PartyTest, AMemberOutOfTheGameShowsItsAccountNameAndEachLineItsOwnBubble) {
    // Set before the root is made, so the list is built in the simple layout at once and its codes
    // start at 1.
    PrefSetFlag(PARTY_PREF_SIMPLE_UI, 1);
    User(1, "self", ChannelXml(PARTY, 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const FrameId root = Root();
    ASSERT_EQ(1u, Codes(root).size());
    const FrameId ann = CtlFrameListGetItemFrameId(List(root), Codes(root)[0]);
    ASSERT_NE(0u, ann);
    EXPECT_EQ(0u, FrameGetChild(ann, CMemberFrame::CHILD_BUFFS));
    EXPECT_EQ(0u, FrameGetChild(ann, CMemberFrame::CHILD_PORTRAIT));
    // Ann has a portal user but no character, so the name can only come from the account, quoted
    // like any other player's text.
    EXPECT_EQ(Str(PartyQuotedCoded(u"ann")), Coded(FrameGetChild(ann, CMemberFrame::CHILD_NAME)));

    // Returns the bubble that is there directly after the event, or 0 if there is none.
    const auto talk = [&](const std::string& text) {
        const PortalTest::Bytes body = PortalTest::Talk(PARTY, 5, text);
        m_portal->OnAppEvent(GC_PORTAL_EVENT_CHANNEL_TALK, body.data(), static_cast<uint32_t>(body.size()));
        return FrameGetChild(ann, CMemberFrame::CHILD_BUBBLE);
    };
    const FrameId first = talk("one");
    ASSERT_NE(0u, first);
    const FrameId second = talk("two");
    ASSERT_NE(0u, second);
    EXPECT_NE(first, second);
    // No UI frame runs between the two lines, so the first bubble has to go with the second event
    // and cannot have timed out. The comparison above shows that a new frame was made and not the
    // old one given new text.
    EXPECT_FALSE(FrameIsValid(first)) << "the first bubble is gone";
    PrefSetFlag(PARTY_PREF_SIMPLE_UI, 0);
}

// The call of a target, through the character module's notification, the
// agent world and the agent's view, to the party's chat line.
class PartyCallOut : public PartyTest {
protected:
    // The chat scope's module table hides the world's: it takes the world too.
    PartyCallOut() {
        // When m_agentSlot is initialized the world's module is still in the slot, and the chat
        // scope then brings in its own table. The swap puts the world into that table and keeps
        // the chat scope's entry for the destructor.
        std::swap(PropContextGet()->slot[PROP_SLOT_AGENT], m_agentSlot);
        m_av->Connect();
    }
    // Undoes the constructor in reverse: the view disconnects while the world is still in the
    // slot, and the slot gets its former content back before the scopes, being members, are
    // destroyed.
    ~PartyCallOut() override {
        m_av->Disconnect();
        m_av->BeginLoadPhase();
        std::swap(PropContextGet()->slot[PROP_SLOT_AGENT], m_agentSlot);
    }
    // The chat context follows the portal's channels, the party's among them.
    void SetUp() override {
        // The base has to come first because it creates the portal that the chat context is added
        // to.
        PartyTest::SetUp();
        m_portal->AddNotify(m_chat.chat);
    }
    void TearDown() override {
        // The characters go first, and the chat context leaves the portal while the portal still
        // exists; the base teardown then frees it.
        for (CharClient::CCharacter* character : m_characters)
            m_context->CharacterDestroy(character);
        m_portal->RemoveNotify(m_chat.chat);
        PartyTest::TearDown();
    }
    // A character on an agent of the world.
    CharClient::CCharacter* NewCharacter(AgentId id, uint32_t creationWord) {
        const Agent::AgentCreateParams params{id, creationWord, AGENT_TYPE_CHAR, AGENT_FLAG_CREATED, 1.0f, {}, nullptr};
        const AgentBehavior behavior{};
        // The world needs a slot for the id before an agent is created in it.
        m_world.World()->PrepareAgentSlot(id);
        // Uses the creation function registered for the character category, the way the world
        // makes its agents. The cast holds only as long as the class registered there is the test
        // agent.
        Agent::IAgent* agent = static_cast<AgentTest::CTestAgent*>(
            Agent::AgentGetClassCreate(AGENT_CATEGORY_CHAR)(m_world.World(), params, behavior));
        CharClient::CCharacter* character = m_context->CharacterCreate(agent);
        // This function returns a value, so the fatal ASSERT form cannot be used. A null character
        // is reported and left out of the teardown list, and the caller has to check for it.
        EXPECT_NE(nullptr, character);
        if (character)
            m_characters.push_back(character);
        return character;
    }
    // The party lines since the last call.
    std::vector<std::u16string> TakeLines() {
        // Lines of other channels are skipped but cleared along with the rest, so the next call
        // sees only what came after this one.
        std::vector<std::u16string> out;
        for (const auto& line : m_chat.recorder.lines)
            if (line.channel == CHAT_CHANNEL_PARTY)
                out.push_back(line.text);
        m_chat.recorder.lines.clear();
        return out;
    }
    // A coded text as the string parameter of the code, without the line's terminator.
    static std::u16string Param(uint32_t code, const wchar* coded) {
        std::u16string param(1, static_cast<char16_t>(WORD_VALUE_BASE + code));
        param += coded;
        param += static_cast<char16_t>(TERM_INTERMEDIATE);
        return param;
    }

    // The order of these members matters. The world fills the agent slot, the next member reads
    // it, the chat scope then replaces the table, and the view context is fetched last.
    AgentTest::CWorldScope m_world;
    void* m_agentSlot = PropContextGet()->slot[PROP_SLOT_AGENT];
    ChatTest::CScope m_chat;
    AgentView::CContext* m_av = AgentView::AvContextGet();
    std::vector<CharClient::CCharacter*> m_characters;
};

TEST_F(PartyCallOut, TheLineGivesTheCallersAndTheTargetsNamesAsCodedText) {
    User(1, "self", ChannelXml(PARTY, 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const FrameId root = Root();
    ASSERT_NE(0u, FrameGetChild(root, CPartyRoot::CHILD_PARTY));
    const std::u16string caller = Str(m_context->PlayerFind(2)->GetDisplayName());
    ASSERT_TRUE(TextValidateCoded(caller.c_str()));

    // A coded text id serves as the monster's name, which is the form that may go into the line
    // unchanged.
    const std::u16string wolf = Str(TextEncodeId(4242));
    CharClient::CCharacter* monster = NewCharacter(40, CharTest::MonsterWord(4));
    ASSERT_TRUE(monster && monster->SetNameText(wolf.c_str()));
    // A player's name is the player's own words, markup and the coder's
    // escapes included.
    const std::u16string name = u"Cy <c=#FF0000>[red]</c> \\";
    ASSERT_NE(nullptr, m_context->PlayerCreate(7, name.c_str(), Guid{7, 0, 0, {}}));
    CharClient::CCharacter* player = NewCharacter(41, CharTest::PlayerWord(7));
    // A monster's name from the server that is no coded text.
    CharClient::CCharacter* odd = NewCharacter(42, CharTest::MonsterWord(4));
    ASSERT_TRUE(player && odd && odd->SetNameText(u"plain"));
    // Names are set before finalizing. The check on the view makes sure each agent has one, since
    // the call reaches the chat through it.
    for (CharClient::CCharacter* character : {monster, player, odd}) {
        ASSERT_TRUE(character->Finalize());
        ASSERT_NE(nullptr, AvGetFromAgent(character->GetAgent()));
    }

    const struct {
        CharClient::CCharacter* character;
        std::u16string target;  // empty: no line
    } rows[] = {
        {monster, wolf},
        {player, Str(MarkupQuoteCoded(PARTY_TEXT_LITERAL, name.c_str(), MARKUP_QUOTE_ONE_LINE))},
        {odd, u""},
    };
    CharClient::CPlayer* self = m_context->PlayerFind(2);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.character->GetAgentId());
        // Starts at the player object, so the whole chain down to the recorded chat line runs and
        // not just its last step.
        self->SetCalledTarget(2, row.character->GetAgentId());
        const std::vector<std::u16string> lines = TakeLines();
        if (row.target.empty()) {
            // A name that is not valid coded text would spoil the whole line, so no line is sent
            // at all and an error is logged instead.
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(m_log.Has("no line", LOG_ERROR));
            continue;
        }
        ASSERT_EQ(1u, lines.size());
        EXPECT_TRUE(TextValidateCoded(lines[0].c_str()));
        // The two parameters must follow each other directly, caller first and target second. They
        // are searched for within the line, so the text id in front of them is not pinned here.
        EXPECT_NE(std::u16string::npos,
                  lines[0].find(Param(TEXT_PARAM_SEGMENT_FIRST, caller.c_str()) +
                                Param(TEXT_PARAM_SEGMENT_FIRST + 1, row.target.c_str())));
    }
}

//============================================================================
// Requests
//============================================================================

TEST_F(PartyTest, RequestsPageThroughEveryPendingEntryAndAnswerEachByItsKind) {
    // Three entries result: index 0 is the local user's own invitation to the other party, index 1
    // is Ann's request and index 2 is Bob's invitation. Each is of a different kind and so has
    // different buttons.
    User(1, "self", ChannelXml(PARTY, 2, 4) + ChannelXml("vlm:other", 2, 2));
    User(9, "owner", ChannelXml("vlm:other", 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 1));  // asks to join the local party
    User(6, "bob", ChannelXml(PARTY, 2, 2));  // invited by the local party
    const FrameId root = Root();
    const FrameId requests = FrameGetChild(root, CPartyRoot::CHILD_REQUESTS);
    ASSERT_NE(0u, requests);
    auto* object = static_cast<CRequestsFrame*>(FrameGetObject(requests));
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(3u, object->GetEntryCount());
    EXPECT_EQ(Find(1), object->GetEntry(0).user) << "the local user's own invitation first";
    EXPECT_EQ(Find(5), object->GetEntry(1).user);

    const auto counter = [&] { return Coded(FrameGetChild(requests, CRequestsFrame::CHILD_COUNTER)); };
    // The counter shows the index plus one, so entry 0 reads as 1.
    const auto number = [](uint32_t n) {
        return Str(TextEncodeIdArgs(PARTY_TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)}));
    };
    // Hands the panel a child notification with id 3, a click, as if the button with this code had
    // sent it.
    const auto press = [&](int32_t code) {
        FrameNotifyRec rec = {FrameGetChild(requests, code), code, 3, 0, nullptr};
        Send(requests, FRAME_MSG_CHILD_NOTIFY, &rec);
    };
    EXPECT_EQ(number(1), counter());
    EXPECT_TRUE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_ACCEPT)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_DECLINE)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_CANCEL)));
    // Paging wraps both ways: back from index 0 leads to index 2, shown as 3, and the two steps
    // forward below go through 1 to 2.
    press(CRequestsFrame::CHILD_PREVIOUS);
    EXPECT_EQ(number(3), counter()) << "back from the first is the last";
    // An invitation the local party sent: only cancel.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_CANCEL)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_ACCEPT)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_DECLINE)));
    press(CRequestsFrame::CHILD_NEXT);
    press(CRequestsFrame::CHILD_NEXT);
    EXPECT_EQ(number(2), counter());
    EXPECT_EQ(Str(TextEncodeId(48079)), Coded(FrameGetChild(requests, CRequestsFrame::CHILD_MESSAGE)));

    // Accepting a join request invites the user; accepting an invitation joins.
    m_sent.lines.clear();
    // The panel is at index 1, Ann's request to join. Accepting it sends an invitation for user 5
    // to the local party's channel.
    press(CRequestsFrame::CHILD_ACCEPT);
    ASSERT_EQ(1u, m_sent.lines.size());
    EXPECT_NE(std::string::npos, m_sent.lines[0].find("Invite 1 [vlm:party1 self/1] /5")) << m_sent.lines[0];
    // Back to index 0. Requests are only recorded and no answer comes from a server, so all three
    // entries are still there after being accepted.
    press(CRequestsFrame::CHILD_PREVIOUS);
    m_sent.lines.clear();
    press(CRequestsFrame::CHILD_ACCEPT);
    ASSERT_EQ(1u, m_sent.lines.size());
    EXPECT_NE(std::string::npos, m_sent.lines[0].find("other")) << m_sent.lines[0];

    // Declining the invitation leaves its channel; cancelling the party's
    // invitation takes the invited user out again.
    const struct {
        int32_t index, button;
        const char* line;
    } answers[] = {{0, CRequestsFrame::CHILD_DECLINE, "[vlm:other /0] 1 0"},
                   {2, CRequestsFrame::CHILD_CANCEL, "[vlm:party1 /0] 6 0"}};
    for (const auto& a : answers) {
        // Pages forward until the counter shows the wanted entry, so the rows do not depend on
        // where the one before stopped.
        while (counter() != number(static_cast<uint32_t>(a.index) + 1))
            press(CRequestsFrame::CHILD_NEXT);
        m_sent.lines.clear();
        press(a.button);
        ASSERT_EQ(1u, m_sent.lines.size()) << a.button;
        EXPECT_NE(std::string::npos, m_sent.lines[0].find(a.line)) << m_sent.lines[0];
    }
}

TEST_F(PartyTest, ASingleRequestHidesThePagingAndTheFrameGoesWhenNothingIsLeft) {
    // The local user has no party here, only a request of its own, so the panel has to work
    // without a member column.
    User(1, "self", ChannelXml("vlm:other", 2, 1));  // the local user's own join request
    User(9, "owner", ChannelXml("vlm:other", 2, 4));
    const FrameId root = Root();
    const FrameId requests = FrameGetChild(root, CPartyRoot::CHILD_REQUESTS);
    ASSERT_NE(0u, requests);
    for (int32_t code : {CRequestsFrame::CHILD_NEXT, CRequestsFrame::CHILD_PREVIOUS, CRequestsFrame::CHILD_COUNTER})
        EXPECT_FALSE(FrameIsShown(FrameGetChild(requests, code))) << code;
    EXPECT_TRUE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_CANCEL)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_ACCEPT)));
    EXPECT_EQ(Str(TextEncodeId(46648)), Coded(FrameGetChild(requests, CRequestsFrame::CHILD_MESSAGE)));
    // The owner is the person shown.
    const auto* portrait =
        static_cast<CPortraitFrame*>(FrameGetObject(FrameGetChild(requests, CRequestsFrame::CHILD_PORTRAIT)));
    ASSERT_NE(nullptr, portrait);
    // The local user made the request, so showing itself would say nothing; the panel shows the
    // owner of the party it wants to join.
    EXPECT_EQ(Find(9), portrait->GetUser());
    EXPECT_EQ(Str(PartyUserName(Find(9))), Coded(FrameGetChild(requests, CRequestsFrame::CHILD_NAME)));
    // The one entry is answered like any other.
    m_sent.lines.clear();
    FrameNotifyRec cancel = {FrameGetChild(requests, CRequestsFrame::CHILD_CANCEL), CRequestsFrame::CHILD_CANCEL, 3, 0,
                             nullptr};
    Send(requests, FRAME_MSG_CHILD_NOTIFY, &cancel);
    EXPECT_EQ(1u, m_sent.lines.size());
    // Only a click answers.
    cancel.notifyId = 4;
    // The log is not cleared after the click, so a count that stays at 1 shows that notification 4
    // sent nothing.
    Send(requests, FRAME_MSG_CHILD_NOTIFY, &cancel);
    EXPECT_EQ(1u, m_sent.lines.size());

    User(1, "self", ChannelXml("vlm:other", 2, 0));
    // The panel is destroyed with the event itself; no UI frame has run since.
    EXPECT_FALSE(FrameIsValid(requests));
}

//============================================================================
// Small parts
//============================================================================

TEST_F(PartyTest, RequestButtonsAreSquaresOf32AndThePagingRowOf20SitsAtTheBottomLeft) {
    User(1, "self", ChannelXml(PARTY, 2, 4));
    User(5, "ann", ChannelXml(PARTY, 2, 1));
    User(6, "bob", ChannelXml(PARTY, 2, 1));
    // Two requests are needed here, because with a single one the paging row is hidden.
    const FrameId requests = FrameGetChild(Root(), CPartyRoot::CHILD_REQUESTS);
    ASSERT_NE(0u, requests);
    Frame();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(requests, CRequestsFrame::CHILD_PREVIOUS))) << "two entries page";
    const float ps = FrameGetPixelSize();
    const auto rect = [&](int32_t code) { return FrameGetRect(FrameGetChild(requests, code)); };
    const RectF own = FrameGetRect(requests), accept = rect(CRequestsFrame::CHILD_ACCEPT),
                decline = rect(CRequestsFrame::CHILD_DECLINE);
    for (const RectF& button : {accept, decline}) {
        EXPECT_NEAR(32.0f * ps, button.x1 - button.x0, 0.01f);
        EXPECT_NEAR(32.0f * ps, button.y1 - button.y0, 0.01f);
    }
    EXPECT_NEAR(accept.x1, decline.x0, 0.01f);
    const RectF previous = rect(CRequestsFrame::CHILD_PREVIOUS), counter = rect(CRequestsFrame::CHILD_COUNTER),
                next = rect(CRequestsFrame::CHILD_NEXT);
    for (const RectF& button : {previous, next}) {
        EXPECT_NEAR(20.0f * ps, button.x1 - button.x0, 0.01f);
        EXPECT_NEAR(20.0f * ps, button.y1 - button.y0, 0.01f);
        // The y axis grows upwards, so sharing y0 with the panel means standing on its bottom
        // edge.
        EXPECT_NEAR(own.y0, button.y0, 0.01f);
    }
    EXPECT_NEAR(own.x0 + 30.0f * ps, previous.x0, 0.01f);
    EXPECT_NEAR(previous.x1, counter.x0, 0.01f);
    EXPECT_NEAR(counter.x1, next.x0, 0.01f);
    // The native width counts the two answer buttons at 32 each.
    const Vec2 native = FrameGetNativeSize(requests);
    const float portrait = FrameGetNativeSize(FrameGetChild(requests, CRequestsFrame::CHILD_PORTRAIT)).x;
    const float name = FrameGetNativeSize(FrameGetChild(requests, CRequestsFrame::CHILD_NAME)).x;
    const float message = FrameGetNativeSize(FrameGetChild(requests, CRequestsFrame::CHILD_MESSAGE)).x;
    // Native sizes are in units, without the pixel size. The 64 is the two buttons of 32 side by
    // side. With a portrait of 64 and shorter texts the sum is 20 + 64 + 5 + 64 = 153, and 157
    // with the margin; a sum below 120 is raised to 120, which gives 124.
    EXPECT_NEAR(std::max(20.0f + portrait + 5.0f + std::max({name, message, 64.0f}), 120.0f) + 4.0f, native.x, 0.01f);
}

TEST(PartyParts, ProfessionIconsDownedPulseAndFrameVariants) {
    // Indexed by profession: 3 gives icon 12 and 8 gives icon 9. Profession 0 has no icon and
    // gives 0.
    const uint32_t icons[9] = {0, 6, 5, 12, 7, 8, 11, 10, 9};
    for (uint32_t p = 0; p < 9; ++p)
        EXPECT_EQ(icons[p], PartyProfessionIcon(p)) << p;
    {
        TestSupport::CLogLines log;
        // Nine is the first value past the table. It gives 0 as well, but unlike profession 0 it
        // is logged.
        EXPECT_EQ(0u, PartyProfessionIcon(9));
        EXPECT_TRUE(log.Has("'prof'"));
    }
    EXPECT_EQ(111677u, PartyIconArt(1));
    EXPECT_EQ(111337u, PartyIconArt(12));
    // The grey rises from 0 to 255 over the phase 0 to 1 and falls back over 1 to 2. At 1.5 that
    // is (2 - 1.5) * 255 = 127.5, and at 1.999 it is 0.255.
    const struct {
        float phase;
        float grey;
    } pulse[] = {{0.0f, 0.0f}, {0.5f, 127.5f}, {0.999f, 254.745f}, {1.0f, 255.0f}, {1.5f, 127.5f}, {1.999f, 0.255f}};
    for (const auto& c : pulse)
        EXPECT_NEAR(c.grey, PartyDownedGrey(c.phase), 0.01f) << c.phase;
    // The low bit of the variant picks the column and the next bit the row, with rows counted from
    // the top: variant 2 is column 0, row 1, hence {0, 128, 128, 256}.
    const RectF quadrants[4] = {{0, 0, 128, 128}, {128, 0, 256, 128}, {0, 128, 128, 256}, {128, 128, 256, 256}};
    for (uint32_t v = 0; v < 4; ++v) {
        const RectF q = PartyFrameQuadrant(v);
        EXPECT_EQ((std::vector<float>{quadrants[v].x0, quadrants[v].y0, quadrants[v].x1, quadrants[v].y1}),
                  (std::vector<float>{q.x0, q.y0, q.x1, q.y1}))
            << v;
    }
}

// The widgets name their art's regions in texels from the top left; the
// frame takes texture rectangles of 0 to 1 with v growing upwards. A texel
// region handed on as it is samples one edge texel over the whole quad.
TEST(PartyParts, ArtRegionsInTexelsBecomeTextureRectangles) {
    // The x values are divided by the width. For v the two edges swap: the lower one is 1 - y1 /
    // height, so quadrant 0 runs from 1 - 128 / 256 = 0.5 up to 1. The last row is centred and
    // would look the same without the flip, so the two quadrant rows are the ones that test it.
    const struct {
        Vec2 art;
        RectF texels, uv;
    } cases[] = {
        {{256, 32}, {0, 0, 256, 32}, {0, 0, 1, 1}},           // the health bar
        {{256, 256}, {0, 0, 128, 128}, {0, 0.5f, 0.5f, 1}},   // frame quadrant 0, top left
        {{256, 256}, {128, 128, 256, 256}, {0.5f, 0, 1, 0.5f}},  // quadrant 3, bottom right
        {{128, 128}, {32, 32, 96, 96}, {0.25f, 0.25f, 0.75f, 0.75f}},
    };
    for (const auto& c : cases) {
        const RectF uv = PartyArtUv(c.art, c.texels);
        // Exact comparison works because all the sizes are powers of two, which makes the
        // quotients exact in floating point.
        EXPECT_EQ((std::vector<float>{c.uv.x0, c.uv.y0, c.uv.x1, c.uv.y1}),
                  (std::vector<float>{uv.x0, uv.y0, uv.x1, uv.y1}))
            << c.texels.x0 << " " << c.texels.y0 << " of " << c.art.x;
    }
}

TEST_F(PartyTest, PortraitVariantsFollowTheEntryCodeAndALevelOfZeroHidesTheLevel) {
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const FrameId portrait = FrameCreate(parent, 0x130, 2, WidgetObjectProc<CPortraitFrame>, nullptr);
    auto* object = static_cast<CPortraitFrame*>(FrameGetObject(portrait));
    ASSERT_NE(nullptr, object);
    // The entry code modulo four for codes 1 to 5, so neighbours in a freshly filled list differ
    // in their frames.
    const uint32_t variants[] = {1, 2, 3, 0, 1};
    for (int32_t code = 1; code <= 5; ++code) {
        FrameSendMsg(portrait, PORTRAIT_MSG_SET_ENTRY_CODE, &code, nullptr);
        EXPECT_EQ(variants[code - 1], object->GetVariant()) << code;
    }
    // Ann is a portal user without a character, so there is no image to show.
    FrameSendMsg(portrait, PORTRAIT_MSG_SET_USER, Find(5), nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(portrait, CPortraitFrame::CHILD_IMAGE))) << "not in the game";

    const FrameId level = FrameCreate(parent, 0x10, 3, &CProfessionLevelFrame::Proc, nullptr);
    CProfessionLevelFrame::FromFrameId(level)->SetUser(Find(5));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(level, CProfessionLevelFrame::CHILD_LEVEL)));
    // The icon frame exists although the level is hidden; the two do not depend on each other.
    EXPECT_NE(0u, FrameGetChild(level, CProfessionLevelFrame::CHILD_ICON));

    // The icon at the top, centred, 20 square; the level at the bottom.
    FrameSetPlacement(level, {0, 0}, {40, 40});
    Frame();
    const float ps = FrameGetPixelSize();
    const RectF own = FrameGetRect(level), icon = FrameGetRect(FrameGetChild(level, CProfessionLevelFrame::CHILD_ICON));
    EXPECT_NEAR(20.0f * ps, icon.x1 - icon.x0, 0.01f);
    EXPECT_NEAR(20.0f * ps, icon.y1 - icon.y0, 0.01f);
    // Matching y1 means aligned at the top, as y grows upwards.
    EXPECT_NEAR(own.y1, icon.y1, 0.01f);
    EXPECT_NEAR((own.x0 + own.x1) / 2, (icon.x0 + icon.x1) / 2, 0.01f);
}

// The portrait's frame art is drawn as it is while the member lives (its
// shader's dead look at 0) and with the dead look once the member is dead;
// the state shader, which takes a brightness, would draw it black.
TEST_F(PartyTest, ThePortraitFrameTakesTheDeadLookOnlyWhenTheMemberIsDead) {
    CharClient::CPlayer* player = m_context->PlayerCreate(5, u"Bob", Id(5));
    CharTest::CFakeAgent agent{7, CharTest::PlayerWord(5)};
    CharClient::CCharacter* character = m_context->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    ASSERT_TRUE(player->SetOwnedCharacter(7));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const FrameId portrait = FrameCreate(parent, 0x130, 2, WidgetObjectProc<CPortraitFrame>, nullptr);
    FrameSetPlacement(portrait, {0, 0}, {64, 64});
    FrameSendMsg(portrait, PORTRAIT_MSG_SET_USER, Find(5), nullptr);
    // Clears the recorded draws, runs one frame and looks at that frame alone. The first scalar
    // recorded is taken as the frame art's dead look.
    const auto frameArt = [this](float dead) {
        materials.requests.clear();
        materials.scalars.clear();
        Frame();
        EXPECT_EQ(0u, materials.Count(111654, UI_SHADER_STATE));
        EXPECT_NE(0u, materials.Count(111654, 13));
        ASSERT_FALSE(materials.scalars.empty());
        EXPECT_FLOAT_NEAR(dead, materials.scalars.front());
    };
    frameArt(0.0f);
    // Life state 1 is dead. No event is sent to the portrait here, so the test asks for the redraw
    // itself on the next line.
    character->SetInitialLifeState(1);
    FrameInvalidateContent(portrait);
    frameArt(1.0f);
    FrameDestroy(portrait);
}

// The bar shows the health of the user's character in the game and keeps the
// last fraction once the user has none.
TEST_F(PartyTest, AHealthBarFollowsTheMembersCharacterAndKeepsItsLastFraction) {
    HudWidgetTest::CFakeTracker tracker;
    // The fake tracker answers for the character's health, so the test can set the fraction
    // directly.
    tracker.health = 0.25f;
    CharClient::CPlayer* player = m_context->PlayerCreate(5, u"Bob", Id(5));
    CharTest::CFakeAgent agent{7, CharTest::PlayerWord(5)};
    CharClient::CCharacter* character = m_context->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    ASSERT_TRUE(player->SetOwnedCharacter(7));
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    // Makes sure the portal user and the player are linked; without that the bar would have no
    // character to follow.
    ASSERT_EQ(player, Find(5)->GetPlayer());

    const FrameId health = FrameCreate(parent, 0x30, 4, WidgetObjectProc<CHealthFrame>, Find(5));
    ASSERT_NE(0u, health);
    Frame();
    ASSERT_FALSE(materials.scalars.empty());
    EXPECT_FLOAT_NEAR(0.25f, materials.scalars.back());
    // No event goes with this change, so the bar has to read the health again in each frame.
    tracker.health = 0.6f;
    Frame();
    EXPECT_FLOAT_NEAR(0.6f, materials.scalars.back());
    auto* bar = static_cast<CHealthFrame*>(FrameGetObject(health));
    ASSERT_NE(nullptr, bar);
    EXPECT_FALSE(bar->IsDowned());
    // Life state 2 is downed, which the bar picks up in its next frame.
    character->SetInitialLifeState(2);
    Frame();
    EXPECT_TRUE(bar->IsDowned()) << "the downed colours";

    m_context->CharacterDestroy(character);
    ASSERT_EQ(nullptr, Find(5)->GetPlayer());
    // The tracker now offers another value, so a bar that still read it would show 0.1 and not the
    // kept 0.6. The scalars are cleared to make sure that the value checked comes from a new draw.
    tracker.health = 0.1f;
    materials.scalars.clear();
    Frame();
    ASSERT_FALSE(materials.scalars.empty());
    EXPECT_FLOAT_NEAR(0.6f, materials.scalars.back());
    EXPECT_FALSE(bar->IsDowned()) << "cleared without a character";
    FrameDestroy(health);
}

// The pulse runs at two phase units a second and stays in [0, 2) however
// long a frame is; the icon art's 24-unit centre covers its rect.
TEST(PartyParts, ThePulsePhaseWrapsAndTheIconsCentreFillsItsRect) {
    // The next phase is phase + 2 * dt, modulo 2: 1.9 + 0.2 wraps to 0.1, 0.5 + 1.5 lands exactly
    // on 2 and becomes 0, and 1 + 20.5 = 21.5 leaves 1.5 after ten whole turns.
    const struct {
        float phase, dt, next;
    } steps[] = {{0.0f, 0.25f, 0.5f}, {1.9f, 0.1f, 0.1f}, {0.5f, 0.75f, 0.0f}, {0.5f, 3.0f, 0.5f}, {1.0f, 10.25f, 1.5f}};
    for (const auto& c : steps) {
        const float next = PartyAdvancePhase(c.phase, c.dt);
        EXPECT_NEAR(c.next, next, 1e-4f) << c.phase << " + " << c.dt;
        EXPECT_LE(PartyDownedGrey(next), 255.0f);
    }
    // The art is 32 units for a centre of 24, so each side sticks out by 4/24 of the content's
    // size: 4 for a width of 24 and 8 for a width of 48. Both axes scale on their own.
    const struct {
        RectF content, art;
    } icons[] = {{{10, 20, 34, 44}, {6, 16, 38, 48}}, {{0, 0, 48, 24}, {-8, -4, 56, 28}}};
    for (const auto& c : icons) {
        const RectF r = PartyIconRect(c.content);
        EXPECT_NEAR(c.art.x0, r.x0, 1e-4f);
        EXPECT_NEAR(c.art.y0, r.y0, 1e-4f);
        EXPECT_NEAR(c.art.x1, r.x1, 1e-4f);
        EXPECT_NEAR(c.art.y1, r.y1, 1e-4f);
    }
}

// A downed member's overlay pulses from the portrait's per-frame advance,
// which a long frame cannot push out of range; its end stops the pulse and
// the next downing starts it again.
TEST_F(PartyTest, ADownedMembersPortraitPulsesUntilItsLifeStateChanges) {
    CharClient::CPlayer* player = m_context->PlayerCreate(5, u"Bob", Id(5));
    CharTest::CFakeAgent agent{7, CharTest::PlayerWord(5)};
    CharClient::CCharacter* character = m_context->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    ASSERT_TRUE(player->SetOwnedCharacter(7));
    // Downed before the portrait gets its user, so setting the user has to pick up the state
    // without an event.
    character->SetInitialLifeState(2);
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const FrameId portrait = FrameCreate(parent, 0x130, 2, WidgetObjectProc<CPortraitFrame>, nullptr);
    auto* object = static_cast<CPortraitFrame*>(FrameGetObject(portrait));
    ASSERT_NE(nullptr, object);
    FrameSetPlacement(portrait, {0, 0}, {64, 64});
    FrameSendMsg(portrait, PORTRAIT_MSG_SET_USER, Find(5), nullptr);
    materials.requests.clear();
    ui.Frame(0.25f);
    // A quarter of a second at two units a second gives 0.5.
    EXPECT_NEAR(0.5f, object->GetPhase(), 1e-4f);
    EXPECT_NE(0u, materials.Count(111656, UI_SHADER_TEXTURED)) << "the overlay";
    EXPECT_EQ(0u, materials.Count(111659, UI_SHADER_TEXTURED)) << "no placeholder while in the game";
    // Three seconds add 6 units, three whole turns of 2, so the phase comes back to 0.5.
    ui.Frame(3.0f);
    EXPECT_NEAR(0.5f, object->GetPhase(), 1e-3f) << "three whole pulses";
    FrameSendMsg(portrait, PORTRAIT_MSG_SET_USER, Find(5), nullptr);
    EXPECT_NEAR(0.0f, object->GetPhase(), 1e-4f) << "a user set again starts the pulse over";
    ui.Frame(0.25f);

    // Another character's life events change nothing here.
    m_context->PlayerCreate(6, u"Cid", Id(6));
    CharTest::CFakeAgent otherAgent{8, CharTest::PlayerWord(6)};
    CharClient::CCharacter* other = m_context->CharacterCreate(&otherAgent);
    ASSERT_TRUE(other && other->Finalize());
    // The handler is called with a character that is not the portrait's, which has to compare them
    // before it stops anything. The phase goes from 0.5 to 1.0 in the next frame.
    object->OnDeath(other, nullptr);
    ui.Frame(0.25f);
    EXPECT_NEAR(1.0f, object->GetPhase(), 1e-3f) << "still pulsing";

    character->SetInitialLifeState(0);
    // The life state is changed first, so that the handler already sees the new one when it looks.
    object->OnRevive(character, 2, 0);
    materials.requests.clear();
    ui.Frame(0.25f);
    EXPECT_NEAR(1.0f, object->GetPhase(), 1e-3f) << "no advance once revived";
    EXPECT_NE(0u, materials.Count(111654, 13)) << "redrawn";
    EXPECT_EQ(0u, materials.Count(111656, UI_SHADER_TEXTURED)) << "without the overlay";
    object->OnDowned(other, nullptr);
    ui.Frame(0.25f);
    EXPECT_NEAR(1.0f, object->GetPhase(), 1e-3f) << "another's downing starts no pulse";

    character->SetInitialLifeState(2);
    object->OnDowned(character, nullptr);
    ui.Frame(0.25f);
    // The pulse goes on from 1.0, where it stopped, to 1.5. Only setting the user resets the
    // phase; a reset here would give 0.5.
    EXPECT_NEAR(1.5f, object->GetPhase(), 1e-3f);
    // The portrait and the second character go while the agents, which are locals, still exist.
    FrameDestroy(portrait);
    m_context->CharacterDestroy(other);
}

// The requests panel's portrait takes the single frame art; a user out of
// the game shows the placeholder.
TEST_F(PartyTest, TheSingleFrameStyleAndThePlaceholder) {
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const struct {
        uint32_t styles, art;
    } cases[] = {{0x130, 111654}, {0x230, 111657}};
    // The two styles differ only in the bit that selects the single frame art, which is also drawn
    // with another shader.
    for (const auto& c : cases) {
        const FrameId portrait = FrameCreate(parent, c.styles, 2, WidgetObjectProc<CPortraitFrame>, nullptr);
        FrameSetPlacement(portrait, {0, 0}, {64, 64});
        FrameSendMsg(portrait, PORTRAIT_MSG_SET_USER, Find(5), nullptr);
        materials.requests.clear();
        Frame();
        // The sum shows that exactly one of the two arts is drawn, once; the next line shows that
        // it is the right one.
        EXPECT_EQ(1u, materials.Count(111654, 13) + materials.Count(111657, UI_SHADER_TEXTURED)) << c.styles;
        EXPECT_NE(0u, materials.Count(c.art, c.art == 111654 ? 13 : UI_SHADER_TEXTURED)) << c.styles;
        EXPECT_NE(0u, materials.Count(111659, UI_SHADER_TEXTURED)) << c.styles;
        FrameDestroy(portrait);
    }
}

// The level and the profession's icon follow the user's summary.
TEST_F(PartyTest, TheLevelAndProfessionIconFollowTheUsersSummary) {
    // In this list the second number is the level and the third the profession, so \"1,80,4\" is
    // level 80 with profession 4, whose icon is 7.
    const auto summary = [](const std::string& cs) { return "<AppData><CS>" + cs + "</CS></AppData>" + ChannelXml(PARTY, 2, 3); };
    User(5, "ann", summary("1,80,4,0,8,0,8,0"));
    const FrameId frame = FrameCreate(parent, 0x10, 3, &CProfessionLevelFrame::Proc, nullptr);
    CProfessionLevelFrame::FromFrameId(frame)->SetUser(Find(5));
    const FrameId level = FrameGetChild(frame, CProfessionLevelFrame::CHILD_LEVEL);
    auto* icon = static_cast<CPartyIcon*>(FrameGetObject(FrameGetChild(frame, CProfessionLevelFrame::CHILD_ICON)));
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(FrameIsShown(level));
    EXPECT_EQ(Str(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 80)})), Coded(level));
    EXPECT_EQ(7u, icon->GetIcon());

    // Each change alone reaches the frame.
    User(5, "ann", summary("1,81,4,0,8,0,8,0"));
    EXPECT_EQ(Str(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 81)})), Coded(level));
    User(5, "ann", summary("1,81,2,0,8,0,8,0"));
    EXPECT_EQ(5u, icon->GetIcon());
    User(5, "ann", summary("1,0,8,0,8,0,8,0"));
    EXPECT_FALSE(FrameIsShown(level));
    EXPECT_EQ(9u, icon->GetIcon()) << "the icon stays with a level of 0";

    // Another user's change leaves it as it is.
    User(6, "bob", summary("1,40,1,0,8,0,8,0"));
    EXPECT_EQ(9u, icon->GetIcon());
    FrameDestroy(frame);
}

TEST_F(PartyTest, AHealthBarOutlivesItsUser) {
    User(5, "ann", ChannelXml(PARTY, 2, 3));
    const FrameId health = FrameCreate(parent, 0x30, 4, &CHealthFrame::Proc, Find(5));
    ASSERT_NE(0u, health);
    Frame();
    // The bar was created with a pointer to this user, so it has to let go of it before the next
    // frame draws.
    m_portal->Reset();  // every user goes
    ASSERT_EQ(nullptr, Find(5));
    Frame();  // the bar draws on without its user
    EXPECT_TRUE(FrameIsValid(health));
    FrameDestroy(health);
}

}  // namespace
