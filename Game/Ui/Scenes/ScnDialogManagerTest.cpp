/*
 * Drives the scene's dialog manager over a real frame tree. The base fixture creates a scene
 * frame, gives it to the manager with a base child code, and lays it out at 1024 by 768. The tests
 * then call open and close commands or send hotkeys, and find the result as the scene child whose
 * code is the base plus the dialog id. A toggled dialog stays in the tree while it wipes, so
 * closing is read from its wipe state. A derived fixture adds a controlled player and a guild for
 * the guild dialogs.
 */
#include "Game/Ui/Scenes/ScnDialogManager.h"

#include "Core/Common/PropContext.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Game/Ui/Widgets/Kennel/Kennel.h"
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include "Game/WebBrowser/WebBrowserTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Not zero, so a lookup that forgets to add the base misses its dialog: the inventory, id 26, sits
// at child code 33.
constexpr int32_t FIRST = 7;
constexpr RectF SCENE = {0.0f, 0.0f, 1024.0f, 768.0f};

// A pending request that lasts, so that its dialog stays open.
class CPendingInstance final {
public:
    // The fake holds a pointer into map, so map is declared first and is destroyed after it.
    CPendingInstance() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        fake.inviteMapDef = &map.m_header;
        fake.timeLeftMs = 10000;
    }
    Content::CMapDef map = {};
    InstanceTest::CFake fake;
};

class ScnDialogManagerTest : public testing::Test {
protected:
    // Preferences are reset before they are initialised, so values from an earlier test don't leak
    // in. The fixed seed makes random choices repeat from run to run. The manager needs Init,
    // which names its scene frame, before Layout can place that frame's children.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        RandomSeed(11);
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        m_scene = FrameCreate(0, 0x8, 8, SceneProc, nullptr);
        m_dialogs = std::make_unique<Ui::CDialogManager>();
        m_dialogs->Init(m_scene, FIRST, 60, 0);
        m_dialogs->Layout(SCENE);
    }
    // The manager goes before the scene frame it was initialised with. As a member it would
    // otherwise live on until after TearDown. The null art source undoes the one set in SetUp.
    void TearDown() override {
        m_dialogs.reset();
        if (FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
    }
    static int32_t SceneProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        return FrameDefProc(hdr, p1, p2);
    }
    // Gives 0 when no such child exists, which the tests read as "not open". A dialog that is
    // wiping out is still found.
    FrameId Dialog(uint32_t id) const { return FrameGetChild(m_scene, FIRST + static_cast<int32_t>(id)); }

    // Declared ahead of the other members, so the frame system is set up before them and torn down
    // after them.
    FrTest::CHarness m_ui;
    McTest::CRecordingMaterialCache m_cache;
    FrameId m_scene = 0;
    std::unique_ptr<Ui::CDialogManager> m_dialogs;
};

TEST_F(ScnDialogManagerTest, TheInventoryTakesItsRectangleFromWindowPreference3) {
    // The expected position (300, 200) comes from the first and the last of the four floats; 600
    // and 700 are not checked here.
    PrefSetWindow(3, {0, 300.0f, 600.0f, 700.0f, 200.0f});
    m_dialogs->OpenInventory();
    const FrameId inventory = Dialog(26);
    ASSERT_NE(0u, inventory);
    m_ui.Frame();
    EXPECT_NEAR(300.0f, FrameGetPosition(inventory).x, 0.01f);
    EXPECT_NEAR(200.0f, FrameGetPosition(inventory).y, 0.01f);
}

// The second close arrives while the first one's wipe is still running, so it reverses the wipe on
// the same frame and no new frame is opened.
TEST_F(ScnDialogManagerTest, ClosingTheHeroSheetWhileItWipesOutBringsItBack) {
    m_dialogs->OpenHero();
    const FrameId hero = Dialog(18);
    ASSERT_NE(0u, hero);
    m_dialogs->CloseDialog(18);
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(hero));
    m_dialogs->CloseDialog(18);
    EXPECT_EQ(WIPE_STATE_IN, CtlDialogGetWipeState(hero));
    // Other dialogs close: they wipe out.
    m_dialogs->OpenMail();
    m_dialogs->CloseDialog(31);
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(Dialog(31)));
}

TEST_F(ScnDialogManagerTest, TheMailCommandOpensTheMailWindowOnItsComposePage) {
    m_dialogs->OpenMail();
    // GetMailDialog returns an untyped pointer, so the cast is right only if it points at the page
    // object itself. The comparison with FromFrameId below confirms that.
    auto* mail = static_cast<Ui::Mail::CMailDialogFrame*>(m_dialogs->GetMailDialog());
    ASSERT_NE(nullptr, mail);
    const FrameId page = CtlDialogGetPageFrame(Dialog(31));
    EXPECT_EQ(mail, Ui::Mail::CMailDialogFrame::FromFrameId(page));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(page, Ui::Mail::MAIL_CHILD_COMPOSE)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(page, Ui::Mail::MAIL_CHILD_READ)));
}

TEST_F(ScnDialogManagerTest, TwoBugReportsAtDifferentOffsetsNearTheCentre) {
    m_dialogs->OpenBugReport();
    m_dialogs->OpenBugReport();
    m_ui.Frame();
    std::vector<Vec2> centres;
    // Both reports share one child code, so a lookup by code can't tell them apart. The walk over
    // the scene's children in creation order collects each one.
    for (FrameId child = FrameGetRelative(m_scene, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(m_scene, FRAME_REL_NEXT_CREATED, child)) {
        if (FrameGetChildCode(child) != FIRST + static_cast<int32_t>(DIALOG_BUG_REPORT))
            continue;
        const RectF r = FrameGetRect(child);
        centres.push_back({(r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f});
    }
    ASSERT_EQ(2u, centres.size());
    for (const Vec2& c : centres) {
        // The scene's centre is (512, 384), so a report's centre may lie from 436.5 to 587.5
        // across and from 308.5 to 459.5 down.
        EXPECT_LE(std::fabs(c.x - 512.0f), 75.5f);
        EXPECT_LE(std::fabs(c.y - 384.0f), 75.5f);
    }
    // The sum of both distances is near zero only when the two windows coincide, so a difference
    // along one axis is enough.
    EXPECT_GT(std::fabs(centres[0].x - centres[1].x) + std::fabs(centres[0].y - centres[1].y), 0.01f);
}

// A window of 100 by 50 wherever it is laid out.
int32_t BoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Answers the native size query itself, so the centring arithmetic in the test works on known
    // numbers; other messages get the default handling.
    if (hdr.msgId == FRAME_MSG_NATIVE_SIZE) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {100.0f, 50.0f};
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

TEST_F(ScnDialogManagerTest, ALayoutCentresThePromptsAndLeavesOtherWindowsWhereTheyAre) {
    const uint32_t centred[] = {16, 17, 19, 20, 21, 22, 25, 28, 43, 44, 45, 46};
    const uint32_t kept[] = {0, 1, 4, 15, 18, 26, 29, 31, 47, 52};
    // The boxes are created directly under the dialogs' child codes, without an open command, so
    // Layout has to find them by code. They start at (5, 5), which differs from the centred
    // position.
    for (uint32_t id : centred)
        FrameSetPlacement(FrameCreate(m_scene, 0, FIRST + static_cast<int32_t>(id), BoxProc, nullptr), {5, 5},
                          {100, 50});
    for (uint32_t id : kept)
        FrameSetPlacement(FrameCreate(m_scene, 0, FIRST + static_cast<int32_t>(id), BoxProc, nullptr), {5, 5},
                          {100, 50});
    m_dialogs->Layout({0.0f, 0.0f, 800.0f, 600.0f});
    // Centred in 800 by 600, a 100 by 50 box lands at ((800 - 100) / 2, (600 - 50) / 2) = (350,
    // 275).
    for (uint32_t id : centred) {
        EXPECT_NEAR(350.0f, FrameGetPosition(Dialog(id)).x, 0.01f) << id;
        EXPECT_NEAR(275.0f, FrameGetPosition(Dialog(id)).y, 0.01f) << id;
    }
    for (uint32_t id : kept)
        EXPECT_NEAR(5.0f, FrameGetPosition(Dialog(id)).x, 0.01f) << id;
}

TEST_F(ScnDialogManagerTest, TransmutationTogglesAndInstancePromptsRecentreOnResize) {
    m_dialogs->OpenTransmutation(nullptr);
    const FrameId transmutation = Dialog(48);
    ASSERT_NE(0u, transmutation);
    m_dialogs->OpenTransmutation(nullptr);
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(transmutation));

    // The kick dialog closes itself without a kick; the pending dialog is
    // centred the same way.
    CharTest::CContextScope chars;
    CPendingInstance instance;
    instance.fake.invitePlayer = chars->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    m_dialogs->OpenInstancePending();
    m_dialogs->OpenHero();
    m_ui.Frame();
    // Taken after a frame has run and before the resize, so it is the settled position the hero
    // sheet must keep.
    const Vec2 heroAt = FrameGetPosition(Dialog(18));
    m_dialogs->Layout({0.0f, 0.0f, 1600.0f, 768.0f});
    m_ui.Frame();
    // The placement, not the laid-out rect, which the 1024-wide scene frame clips.
    const float pendingCentre = FrameGetPosition(Dialog(25)).x + FrameGetNativeSize(Dialog(25)).x / 2.0f;
    // The new scene is 1600 wide, so the middle is 800; without recentring the dialog would stay
    // around 512.
    EXPECT_NEAR(800.0f, pendingCentre, 0.5f);
    EXPECT_NEAR(heroAt.x, FrameGetPosition(Dialog(18)).x, 0.01f);
    // Destroyed here because the pending instance and the character context are locals and end
    // before TearDown destroys the scene.
    FrameDestroy(Dialog(25));
}

}  // namespace

namespace {

// Prompt kind 2 opens dialog 17. The service is asked as well as the frame tree, and it must
// report the dialog closed as soon as its frame is destroyed.
TEST_F(ScnDialogManagerTest, TheBossChoiceOpensItsBuiltPage) {
    m_dialogs->OpenPlayerPrompt(2);
    EXPECT_NE(0u, Dialog(17));
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(17));
    FrameDestroy(Dialog(17));
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(17));
}

// A module event that asks again for a dialog still open (the leave button
// after the last goal and again at the quest's completion) is told and
// dropped; the open one stays.
TEST_F(ScnDialogManagerTest, ASecondRequestForAnOpenDialogIsDropped) {
    TestSupport::CLogLines log;
    m_dialogs->OpenInstanceLeaveButton();
    const FrameId button = Dialog(24);
    ASSERT_NE(0u, button);
    m_dialogs->OpenInstanceLeaveButton();
    EXPECT_EQ(button, Dialog(24));
    // Exactly one error line for two requests: the first opens the dialog without this message.
    EXPECT_EQ(1u, log.Count("dialog 24 is open already", LOG_ERROR));
    FrameDestroy(button);
}

TEST_F(ScnDialogManagerTest, TheKennelOpensForTheControlledCharacterBesideTheRightEdge) {
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
    context->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize() && character->CreateKennel(0, 0));
    // OpenKennel takes no character, so the page can show this one only by way of the controlled
    // player.
    context->PlayerFind(2)->TakeControl(character);

    m_dialogs->OpenKennel();
    const FrameId kennel = Dialog(29);
    ASSERT_NE(0u, kennel);
    const auto* page = Ui::Kennel::CDialogFrame::FromFrameId(CtlDialogGetPageFrame(kennel));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(static_cast<CharClient::ICharacter*>(character), page->GetCharacter());
    m_ui.Frame();
    // The dialog's right side is its position plus its native width, and must be 1024 - 200 = 824
    // whatever that width is.
    EXPECT_NEAR(SCENE.x1 - 200.0f, FrameGetPosition(kennel).x + FrameGetNativeSize(kennel).x, 0.01f);
    // The kennel key toggles it.
    EXPECT_EQ(1u, m_dialogs->HandleKey(172));
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(kennel));
    FrameDestroy(kennel);

    // A second unlock notice reuses the open one and shows the new companion.
    Content::CCompanionDef first = {}, second = {};
    for (Content::CCompanionDef* companion : {&first, &second})
        companion->m_header.m_contentType = Content::CCompanionDef::TYPE;
    m_dialogs->OpenCompanionUnlocked(&first);
    const FrameId notice = Dialog(5);
    ASSERT_NE(0u, notice);
    // The frame stays the same while its content changes. The page is compared by the definition's
    // address, so both definitions must outlive the notice.
    m_dialogs->OpenCompanionUnlocked(&second);
    EXPECT_EQ(notice, Dialog(5));
    const auto* shown = Ui::Kennel::CCompanionUnlockedFrame::FromFrameId(CtlDialogGetPageFrame(notice));
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(&second, shown->GetCompanion());
    FrameDestroy(notice);
}

}  // namespace

namespace {

// A second window a page opens takes the place of the first, whose browser
// goes with it; the new browser answers to the new window.
TEST_F(ScnDialogManagerTest, ANewPageWindowReplacesTheOpenOne) {
    WebTest::CRecordingBrowser first;
    WebTest::CRecordingBrowser second;
    m_dialogs->OpenWebDialog(&first);
    ASSERT_NE(0u, Dialog(2));
    EXPECT_NE(nullptr, first.notify);
    m_dialogs->OpenWebDialog(&second);
    ASSERT_NE(0u, Dialog(2));
    // The first browser's notify pointer is cleared when its window is replaced, so it can't call
    // into a destroyed window.
    EXPECT_EQ(nullptr, first.notify);
    EXPECT_NE(nullptr, second.notify);
    FrameDestroy(Dialog(2));
    EXPECT_EQ(nullptr, second.notify);
}

}  // namespace

namespace {

// The PvP key: outside a PvP game it toggles the large-scale PvP score; in a
// game it is the PvP part's.
TEST_F(ScnDialogManagerTest, ThePvpKeyTogglesTheLargeScaleScoreOnlyOutsideAPvpGame) {
    PvpClient::CContext pvp;
    PvpClientContextSet(&pvp);
    pvp.StartGame(3, 0, 0, 0);
    // 0 means the manager left the key unhandled, so another handler can take it; the same key
    // returns 1 once the game type is none.
    EXPECT_EQ(0u, m_dialogs->HandleKey(161));
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_TVT_GAME_SCORE));
    pvp.StartGame(PvpClient::PVP_GAME_TYPE_NONE, 0, 0, 0);
    EXPECT_EQ(1u, m_dialogs->HandleKey(161));
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(DIALOG_TVT_GAME_SCORE));
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_HERO)) << "the key is the score's alone";
    // The context is a local, so the global pointer to it is cleared before it goes out of scope.
    PvpClientContextSet(nullptr);
}

}  // namespace

namespace {

// Without a controlled player the guild key is taken and opens nothing.
TEST_F(ScnDialogManagerTest, TheGuildKeyWithoutAPlayerOpensNothing) {
    EXPECT_EQ(1u, m_dialogs->HandleKey(156));
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(14));
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(15));
}

// The controlled player Ann and a guild she may belong to.
class ScnDialogManagerGuildTest : public ScnDialogManagerTest {
protected:
    // The base SetUp runs first. The guild gets a non-zero id because an empty Guid stands for a
    // player without a guild.
    void SetUp() override {
        ScnDialogManagerTest::SetUp();
        player = context->PlayerCreate(2, u"Ann", Guid{});
        ASSERT_NE(nullptr, player);
        context->SetControlledPlayer(player);
        guild.id = Guid{9, 0, 0, {}};
    }
    // The controlled player is cleared while the character context still exists, then the base
    // destroys the scene; this class's members are destroyed only after that.
    void TearDown() override {
        context->SetControlledPlayer(nullptr);
        ScnDialogManagerTest::TearDown();
    }

    CharTest::CHost host;
    MsgTest::CScope scope;
    CharTest::CContextScope context;
    CharClient::CPlayer* player = nullptr;
    GuildWidgetTest::CGuild guild;
};

// The guild key of a player with a guild id opens the guild window when the
// guild context has the player's guild, else the join dialog; a player
// without a guild id gets the join dialog. The join dialog needs the
// portal's own user.
TEST_F(ScnDialogManagerGuildTest, TheGuildKeyOpensTheGuildWindowOrTheJoinDialog) {
    GuildWidgetTest::CGuilds guilds;
    GuildClientContextSet(&guilds);
    GuildWidgetTest::CPortal portal;
    GuildWidgetTest::CUser self;
    // The fourth row shows that the guild window needs no portal user. The fifth has a guild id
    // but no record and falls back to the join dialog, and the sixth, lacking the portal user too,
    // opens nothing.
    const struct {
        bool guildId, record, portalUser;
        uint32_t opens;  // 0: none
    } cases[] = {
        {false, false, true, 14}, {false, false, false, 0}, {false, true, true, 14},
        {true, true, false, 15},  {true, false, true, 14}, {true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.guildId << c.record << c.portalUser);
        player->SetGuildGuid(c.guildId ? guild.id : Guid{});
        guilds.represented = c.record ? &guild : nullptr;
        portal.client = c.portalUser ? &self : nullptr;
        // The key counts as handled in every row, also in those that open nothing.
        EXPECT_EQ(1u, m_dialogs->HandleKey(156));
        EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_TVT_GAME_SCORE)) << "the key is the guild's alone";
        for (uint32_t dialog : {14u, 15u}) {
            EXPECT_EQ(dialog == c.opens, Dialog(dialog) != 0) << dialog;
            // Each row must start with both dialogs closed, or a window left from the row before
            // would be taken for this row's result.
            if (Dialog(dialog))
                FrameDestroy(Dialog(dialog));
        }
    }
    GuildClientContextSet(nullptr);
}

// The guild window and the join dialog open once, with their chrome; the
// window only for the guild context's guild of the player; neither in the
// demo.
TEST_F(ScnDialogManagerGuildTest, TheGuildWindowsOpenOnceAndNotInTheDemo) {
    GuildWidgetTest::CGuilds guilds;
    GuildClientContextSet(&guilds);
    GuildWidgetTest::CPortal portal;
    GuildWidgetTest::CUser self;
    portal.client = &self;
    player->SetGuildGuid(guild.id);
    m_dialogs->OpenGuild();
    EXPECT_EQ(0u, Dialog(15)) << "no record of the guild";
    guilds.represented = &guild;
    for (uint32_t dialog : {14u, 15u}) {
        TestSupport::CLogLines log;
        // The second pass asks for a dialog that is already open, which must log one error and
        // leave a single frame.
        for (int i = 0; i < 2; ++i)
            dialog == 14 ? m_dialogs->OpenGuildJoin() : m_dialogs->OpenGuild();
        const FrameId frame = Dialog(dialog);
        ASSERT_NE(0u, frame) << dialog;
        EXPECT_EQ(1u, log.Count("dialog " + std::to_string(dialog) + " is open already", LOG_ERROR));
        EXPECT_EQ(0x914u, FrameTestStyles(frame, 0xFFFFu)) << dialog;
        FrameDestroy(frame);
    }
    // A named, writable string, because the parameter code is given a pointer to its buffer; it
    // lives until the reset below.
    std::u16string line = u"vl -demo";
    ParamResetForTest(line.data(), 0, nullptr);
    ParamInit();
    m_dialogs->OpenGuildJoin();
    m_dialogs->OpenGuild();
    EXPECT_EQ(0u, Dialog(14));
    EXPECT_EQ(0u, Dialog(15));
    // Drops the demo command line so that later tests don't run with it.
    ParamResetForTest(nullptr, 0, nullptr);
    GuildClientContextSet(nullptr);
}

// The hero key opens the sheet on its default tab first, then toggles it.
TEST_F(ScnDialogManagerTest, TheHeroKeyOpensTheSheetOnItsDefaultTabThenTogglesIt) {
    // Starts preference 23 at a value other than the expected 2, so the check below proves that
    // the key press wrote it.
    PrefSetValue(23, 0);
    EXPECT_EQ(1u, m_dialogs->HandleKey(163));
    EXPECT_EQ(2u, PrefGetValue(23));
    const FrameId hero = Dialog(18);
    ASSERT_NE(0u, hero);
    EXPECT_EQ(1u, m_dialogs->HandleKey(163));
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(hero));
    EXPECT_EQ(1u, m_dialogs->HandleKey(163));
    EXPECT_EQ(WIPE_STATE_IN, CtlDialogGetWipeState(hero));
    // The neighbouring key id is not a hotkey here and must be reported as unhandled.
    EXPECT_EQ(0u, m_dialogs->HandleKey(164));
}

// A guild member is invited no more, even before the guild's record has
// come; a player without a guild id is.
TEST_F(ScnDialogManagerGuildTest, AGuildInviteOpensOnlyForAPlayerWithoutAGuildId) {
    // No guild context is set in this test, so the player's guild id alone has to block the
    // invitation.
    player->SetGuildGuid(guild.id);
    m_dialogs->OpenGuildInvite(&guild);
    EXPECT_EQ(0u, Dialog(13));
    player->SetGuildGuid(Guid{});
    m_dialogs->OpenGuildInvite(&guild);
    ASSERT_NE(0u, Dialog(13));
    FrameDestroy(Dialog(13));
}

}  // namespace
