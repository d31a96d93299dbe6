/*
 * Runs CPvp against a real PvP context and checks which child frames exist, where they sit and
 * which dialog commands are sent. A test that starts a game before Start covers the refresh made
 * by Init; a change after Start also reaches the part through its callbacks. The context must be
 * installed before the part is built, because the constructor fetches it and registers there.
 */
#include "Game/Ui/Scenes/Gameplay/GpPvp.h"

#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pvp/PvpCliContext.h"

#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Widgets/Pvp/PvpGameBrowser.h"
#include "Game/Ui/Widgets/Pvp/PvpGameStatus.h"
#include "Game/Ui/Widgets/Pvp/PvpInfoScreen.h"
#include "Game/Ui/Widgets/Pvp/PvpKillFeed.h"
#include "Game/Ui/Widgets/Pvp/PvpRespawnTimer.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

#include <utility>

#include <string>

namespace {

using namespace Ui::Gameplay;

// First child code of the part; the frame of an EChild value has this code plus the value.
constexpr uint32_t FIRST_CODE = 600033;

class GpPvpTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    // The info screen and the browser are titled dialogs, which read preferences.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        PvpClientContextSet(&m_context);
    }
    // The part unregisters from the context first, then the scene destroys the widgets while the
    // context is still installed, and only then is it withdrawn.
    void TearDown() override {
        m_part.reset();
        DestroyScene();
        PvpClientContextSet(nullptr);
        PrefResetForTest();
    }
    // Kept apart from SetUp so that a test can set the context's state before Init reads it.
    // Layers start at 500026, which the z-order checks build on.
    void Start() {
        m_part = std::make_unique<CPvp>();
        m_part->Init(m_scene, FIRST_CODE, 700033, 500026, 600026);
    }
    // A match of game type 3 with the given flags.
    void InMatch(uint32_t flags) { m_context.StartGame(3, 0, flags, 0); }
    bool Has(CPvp::EChild child) const { return m_part->Child(child) != 0; }

    PvpClient::CContext m_context;
    std::unique_ptr<CPvp> m_part;
};

TEST_F(GpPvpTest, OutsideAMatchTheRangeIsEmptyAndKeysAreNotTaken) {
    // Offset 20 belongs to no EChild value, so this frame can only be removed by the clearing of
    // the whole code range.
    const FrameId stale = FrameCreate(m_scene, 0, FIRST_CODE + 20, FrTest::CProcs::Proc(1), nullptr);
    Start();
    EXPECT_FALSE(FrameIsValid(stale));
    EXPECT_EQ(0, m_part->OnKeyDown(161));
    EXPECT_EQ(1, m_part->OnKeyUp(162));  // the scoreboard closes in or out of a match
    // The lobby is not a match.
    m_context.StartGame(PvpClient::PVP_GAME_TYPE_LOBBY, 0, 0, 0);
    m_part->Refresh();
    EXPECT_FALSE(Has(CPvp::RESPAWN_TIMER));
}

TEST_F(GpPvpTest, AMatchBeforeItRunsShowsTheGameStateBannerAndTheInfoScreen) {
    // Flags of 0 start a match whose match phase has not begun.
    InMatch(0);
    Start();
    EXPECT_TRUE(Has(CPvp::RESPAWN_TIMER));
    EXPECT_TRUE(Has(CPvp::GAME_STATE));
    EXPECT_TRUE(Has(CPvp::INFO_SCREEN));
    EXPECT_FALSE(Has(CPvp::GAME_STATUS));
    EXPECT_TRUE(m_context.GetAnnouncements()->IsPaused());
    // The respawn timer has layer 11, so its z-order is 500037.
    EXPECT_EQ(500026 + 11, FrameGetZOrder(m_part->Child(CPvp::RESPAWN_TIMER)));
    // Once it runs: the status bar and kill feed, and the banner goes.
    m_context.StartMatchPhase();
    m_part->Refresh();
    EXPECT_TRUE(Has(CPvp::GAME_STATUS));
    EXPECT_TRUE(Has(CPvp::KILL_FEED));
    EXPECT_FALSE(Has(CPvp::GAME_STATE));
    EXPECT_FALSE(m_context.GetAnnouncements()->IsPaused());
}

TEST_F(GpPvpTest, TheInfoScreenKeyTogglesItAndMarksItSeen) {
    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    Start();
    ASSERT_TRUE(Has(CPvp::INFO_SCREEN));
    EXPECT_EQ(1, m_part->OnKeyDown(161));
    EXPECT_FALSE(Has(CPvp::INFO_SCREEN));
    EXPECT_EQ(1u, m_context.GetLocalFlag());
    // The refresh would open the info screen if closing it with the key had not set the local
    // flag.
    m_part->Refresh();
    EXPECT_FALSE(Has(CPvp::INFO_SCREEN));
    // The key opens the screen even though the flag is still set; only Refresh respects the flag.
    EXPECT_EQ(1, m_part->OnKeyDown(161));
    EXPECT_TRUE(Has(CPvp::INFO_SCREEN));
}

TEST_F(GpPvpTest, TheInfoScreenIsATitledClosableDialogThatLaysOutItsPage) {
    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    Start();
    const FrameId info = m_part->Child(CPvp::INFO_SCREEN);
    ASSERT_NE(0u, info);
    EXPECT_EQ(0x910u, FrameTestStyles(info, ~0u));
    // The child with the INFO_SCREEN code is the dialog around the widget. The widget itself is
    // the dialog's page, so its class and its 0x30 styles are checked there.
    const FrameId page = CtlDialogGetPageFrame(info);
    ASSERT_NE(nullptr, Ui::Pvp::CPvpInfoScreen::FromFrameId(page));
    EXPECT_EQ(0x30u, FrameTestStyles(page, 0x30u));
}

TEST_F(GpPvpTest, AutobalanceReplacesTheAnnouncementAndItsEndRemovesIt) {
    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    Start();
    // The match phase is running and nothing has paused the announcements, so a queued one starts
    // at once and its banner appears.
    m_context.GetAnnouncements()->Queue(1, 1, u"Go", nullptr);
    EXPECT_TRUE(Has(CPvp::ANNOUNCEMENT));
    m_context.NotifyEvent3();
    EXPECT_FALSE(Has(CPvp::ANNOUNCEMENT));
    EXPECT_TRUE(Has(CPvp::AUTOBALANCE));
    EXPECT_TRUE(m_context.GetAnnouncements()->IsPaused());
    // The end of the autobalance has to lift the pause as well as remove the banner, or later
    // announcements would stay held back.
    m_context.NotifyEvent4();
    EXPECT_FALSE(Has(CPvp::AUTOBALANCE));
    EXPECT_FALSE(m_context.GetAnnouncements()->IsPaused());
}

TEST_F(GpPvpTest, TheKillFeedSitsTopRight400BelowTheTopAndTheInfoScreen150) {
    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    Start();
    m_part->Layout({1000.0f, 800.0f});
    // The rectangles are read after one harness frame has run on the new placement.
    m_ui.Advance();
    const RectF feed = FrameGetRect(m_part->Child(CPvp::KILL_FEED));
    EXPECT_FLOAT_NEAR(1000.0f, feed.x1);
    // The y axis points up and y1 is the top edge: 800 - 400 = 400 here, and 800 - 150 = 650 for
    // the info screen.
    EXPECT_FLOAT_NEAR(400.0f, feed.y1);
    const RectF info = FrameGetRect(m_part->Child(CPvp::INFO_SCREEN));
    EXPECT_FLOAT_NEAR(650.0f, info.y1);
}

TEST_F(GpPvpTest, TheStatusBarKillFeedAndRespawnTimerAreTheMatchWidgets) {
    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    Start();
    const FrameId status = m_part->Child(CPvp::GAME_STATUS);
    // FromFrameId gives null for a frame of another class, so these checks tie each child code to
    // its widget class, which a check for existence alone would not.
    ASSERT_NE(nullptr, Ui::Pvp::CPvpGameStatusFrame::FromFrameId(status));
    EXPECT_NE(0u, FrameGetChild(status, Ui::Pvp::PVP_STATUS_CHILD_CLOCK));
    EXPECT_NE(nullptr, Ui::PvpRespawnTimer::CPvpRespawnTimerFrame::FromFrameId(m_part->Child(CPvp::RESPAWN_TIMER)));
    EXPECT_NE(nullptr, Ui::Pvp::CPvpKillAnnouncementsFrame::FromFrameId(m_part->Child(CPvp::KILL_FEED)));
}

TEST_F(GpPvpTest, AClearedGameListInAGameOpensTheBrowserThatAsksForTheList) {
    // Must exist before the browser opens, as it records the message the browser sends.
    PvpTest::CHost host;
    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    Start();
    EXPECT_FALSE(Has(CPvp::GAME_BROWSER));
    m_context.ClearGames();
    const FrameId browser = m_part->Child(CPvp::GAME_BROWSER);
    ASSERT_NE(0u, browser);
    EXPECT_TRUE(FrameTestStyles(browser, CTL_DIALOG_STYLE_TITLE));
    EXPECT_NE(nullptr, Ui::GameBrowser::CPvpGameBrowserDialogFrame::FromFrameId(CtlDialogGetPageFrame(browser)));
    // The list holds exactly one id, so opening the browser asks for the games once.
    EXPECT_EQ(std::vector<uint16_t>{0x58}, host.Ids());
    m_context.ClearGames();  // an open browser is kept
    // The same frame id shows that the browser was kept, not destroyed and created again.
    EXPECT_EQ(browser, m_part->Child(CPvp::GAME_BROWSER));
}

TEST_F(GpPvpTest, TheDemoLobbyIsABlackScreenAndNothingElse) {
    std::u16string line = u"vl -pvpdemo";
    // The parameters are set before Start because the refresh in Init already asks for the demo
    // flag.
    ParamResetForTest(line.data(), 0, nullptr);
    ParamInit();
    m_context.StartGame(PvpClient::PVP_GAME_TYPE_LOBBY, 0, 0, 0);
    Start();
    EXPECT_TRUE(Has(CPvp::DEMO_BLACK_SCREEN));
    EXPECT_EQ(500026 + 12, FrameGetZOrder(m_part->Child(CPvp::DEMO_BLACK_SCREEN)));
    // The lobby counts as a game, so the callback does try to show the browser; the blackout test
    // in Show is what stops it.
    m_context.ClearGames();  // the game browser stays away too
    EXPECT_FALSE(Has(CPvp::GAME_BROWSER));
    m_part->Layout({1000.0f, 800.0f});
    m_ui.Advance();
    const RectF screen = FrameGetRect(m_part->Child(CPvp::DEMO_BLACK_SCREEN));
    // The black screen takes no margin and fills the whole 1000 by 800 scene.
    EXPECT_FLOAT_NEAR(1000.0f, screen.x1 - screen.x0);
    EXPECT_FLOAT_NEAR(800.0f, screen.y1 - screen.y0);
    // A match of the demo has its widgets and no black screen.
    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    m_part->Refresh();
    EXPECT_FALSE(Has(CPvp::DEMO_BLACK_SCREEN));
    EXPECT_TRUE(Has(CPvp::GAME_STATUS));
    std::u16string plain = u"vl";
    ParamResetForTest(plain.data(), 0, nullptr);
    ParamInit();
    m_context.StartGame(PvpClient::PVP_GAME_TYPE_LOBBY, 0, 0, 0);
    m_part->Refresh();
    EXPECT_FALSE(Has(CPvp::DEMO_BLACK_SCREEN)) << "outside the demo the lobby stays open";
    // Drops this test's parameters so that later tests do not run with them.
    ParamResetForTest(nullptr, 0, nullptr);
}

// The PvP dialogs go through the dialog manager service: the scoreboard
// while its key is held (released even after the match), the prompt and
// its close, the scoreboard at the end of the match phase, the notice of a
// match that has not begun and its close. Outside a match none opens.
TEST_F(GpPvpTest, TheScoreboardKeyAndTheMatchNotificationsOpenAndCloseThePvpDialogs) {
    using Heard = std::vector<std::string>;
    GuildWidgetTest::CCommands commands;
    Ui::CDialogMgr* mgr = UiGetDialogMgr();
    // The dialog manager outlives this test while the recorder is a local, so the pointer is
    // cleared again at the end.
    mgr->SetCommand(&commands);
    Start();
    m_context.NotifyEvent5();
    EXPECT_EQ(0, m_part->OnKeyDown(162));
    EXPECT_EQ(Heard{}, commands.heard);

    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    // Starting the match may send commands of its own; clearing them leaves only the answer to the
    // key.
    commands.heard.clear();
    EXPECT_EQ(1, m_part->OnKeyDown(162));
    // The exchange empties the record while reading it, so each check sees only the commands since
    // the last one.
    EXPECT_EQ(Heard{"OpenPvpScoreboard"}, std::exchange(commands.heard, {}));
    // The test reports the dialog as open itself, under the same id 42 that the key release passes
    // to CloseDialog.
    mgr->DialogOpened(42);
    EXPECT_EQ(0, m_part->OnKeyUp(161));  // only its own key closes it
    EXPECT_EQ(Heard{}, commands.heard);
    // The match ends with the key still held, and the release must still close the scoreboard.
    m_context.ClearGame();
    EXPECT_EQ(1, m_part->OnKeyUp(162));
    EXPECT_EQ(Heard{"CloseDialog"}, std::exchange(commands.heard, {}));
    mgr->DialogClosed(42);

    InMatch(PvpClient::PVP_GAME_FLAG_MATCH_PHASE);
    commands.heard.clear();
    m_context.NotifyEvent5();
    EXPECT_EQ(Heard{"OpenPvpPrompt"}, std::exchange(commands.heard, {}));
    mgr->DialogOpened(39);
    m_context.NotifyEvent4();
    EXPECT_EQ(Heard{"CloseDialog"}, std::exchange(commands.heard, {}));
    mgr->DialogClosed(39);
    m_context.EndMatchPhase();
    EXPECT_EQ(Heard{"OpenPvpScoreboard"}, std::exchange(commands.heard, {}));

    // The notice is for a match with setting 1 that has not begun.
    m_context.StartGame(3, 0, PvpClient::PVP_GAME_FLAG_MATCH_PHASE, PvpClient::PVP_SETTING_1);
    // The start before had setting 1 but was already in its match phase; this one has not begun
    // but lacks the setting. Neither condition alone opens the notice, and the next start meets
    // both.
    m_context.StartGame(3, 0, 0, 0);
    EXPECT_EQ(Heard{}, commands.heard);
    m_context.StartGame(3, 0, 0, PvpClient::PVP_SETTING_1);
    EXPECT_EQ(Heard{"OpenPvpNotice"}, std::exchange(commands.heard, {}));
    mgr->DialogOpened(41);
    m_context.SetFlag2();
    EXPECT_EQ(Heard{"CloseDialog"}, std::exchange(commands.heard, {}));
    mgr->DialogClosed(41);
    mgr->SetCommand(nullptr);
}

}  // namespace
