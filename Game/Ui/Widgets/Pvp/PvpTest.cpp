/*
 * Tests the PvP widgets on a live frame tree: a test builds a widget under the fixture's parent,
 * changes the PvP context or sends messages, runs frames, and reads back texts, rects, sent
 * messages or draw requests. PvpWidgetTest installs a context already in its match phase; the
 * fixtures derived from it add teams, a combat tracker, maps, markers or hosts that record what is
 * sent. Texts are mostly compared in coded form, so expected values are built with the same
 * encoding calls the widgets use. In rects y grows upward, so y1 is the top and y0 the bottom.
 * Several tests change the context after destroying the widget, to prove that no observer stays
 * registered.
 */
#include "Game/Ui/Widgets/Pvp/CtlNumber.h"
#include "Game/Ui/Widgets/Pvp/PvpArt.h"
#include "Game/Ui/Widgets/Pvp/PvpBanners.h"
#include "Game/Ui/Widgets/Pvp/PvpConquest.h"
#include "Game/Ui/Widgets/Pvp/PvpDialogue.h"
#include "Game/Ui/Widgets/Pvp/PvpGameBrowser.h"
#include "Game/Ui/Widgets/Pvp/PvpGameStatus.h"
#include "Game/Ui/Widgets/Pvp/PvpInfoScreen.h"
#include "Game/Ui/Widgets/Pvp/PvpKillFeed.h"
#include "Game/Ui/Widgets/Pvp/PvpPrompts.h"
#include "Game/Ui/Widgets/Pvp/PvpRespawnTimer.h"
#include "Game/Ui/Widgets/Pvp/PvpScoreDetails.h"
#include "Game/Ui/Widgets/Pvp/PvpScoreboard.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Marker/MkrCliContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Tournament/TournamentClientContext.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace Ui;

// The conquest fixture looks both ids up as team definitions, so the content installed by the base
// fixture has to know them.
constexpr uint32_t TEAM_RED = 501;
constexpr uint32_t TEAM_BLUE = 502;

// Asks the text control for the coded text instead of the decoded one. That makes the comparison
// independent of loaded text packs and of decoding that is still under way.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return CtlTest::Str(coded);
}

// Turns null into an empty string, so that results which may be null can be compared directly.
std::u16string Str(const wchar* coded) {
    return coded ? std::u16string(coded) : std::u16string();
}

// Adds a running PvP context to a fixture that already has a controlled local character. The tests
// below rely on that character belonging to player 2, named Ann.
class PvpWidgetTest : public SbTest::CControlledFixture {
protected:
    // The base comes first because it sets up the frame system and the character; the game is then
    // started in the match phase, which also keeps the scoreboard's marker column off.
    void SetUp() override {
        CControlledFixture::SetUp();
        PvpClientContextSet(&m_pvp);
        m_pvp.StartGame(3, 0, PvpClient::PVP_GAME_FLAG_MATCH_PHASE, 0);
    }
    // The base is torn down while the PvP context is still installed, so whatever it destroys can
    // still reach the context to unregister.
    void TearDown() override {
        CControlledFixture::TearDown();
        PvpClientContextSet(nullptr);
    }
    // Places the widget 800 wide and 64 high at the origin; the tests that expect a centre at x =
    // 400 depend on this.
    FrameId Create(FrameProc proc, uint32_t styles = 0x10) {
        const FrameId id = FrameCreate(parent, styles, 7, proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {800, 64});
        return id;
    }
    // Advances in steps of at most 0.05 s, so 0.12 s becomes 0.05, 0.05 and 0.02. The small
    // threshold absorbs the rounding left by the subtraction, which would otherwise add a tiny
    // extra frame.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }

    // Members are destroyed in reverse order, so the PvP context below goes before the host and
    // the content it may refer to.
    PvpTest::CHost m_host;
    PvpTest::CContent m_content;
    PvpClient::CContext m_pvp;
};

//============================================================================
// Game clock
//============================================================================

TEST(PvpGameTimerFormat, MinutesAndSecondsOfTheGameTime) {
    // Milliseconds are cut off, not rounded: 59999 is still 00:59 and 61500 is 01:01. Minutes grow
    // past two digits instead of wrapping into hours, and the largest 32-bit value leaves 47295 ms
    // after 71582 minutes, hence 47.
    const struct {
        uint32_t ms;
        const char16_t* minutes;
        const char16_t* seconds;
    } cases[] = {
        {0, u"00", u"00"},         {999, u"00", u"00"},      {59999, u"00", u"59"},
        {60000, u"01", u"00"},     {61500, u"01", u"01"},    {6000000, u"100", u"00"},
        {4294967295u, u"71582", u"47"},
    };
    for (const auto& c : cases) {
        // Six characters hold the five digits of 71582 and the terminator, so the largest input
        // just fits.
        wchar minutes[6], seconds[6];
        PvpGameTimer::PvpGameTimerFormat(c.ms, minutes, seconds);
        EXPECT_EQ(std::u16string(c.minutes), std::u16string(minutes)) << c.ms;
        EXPECT_EQ(std::u16string(c.seconds), std::u16string(seconds)) << c.ms;
    }
}

// Follows one clock from its creation through the end of the fade-in and on to a later game time.
TEST_F(PvpWidgetTest, ClockShowsTheGameTimeAndFadesIn) {
    // Starts the game again with 61500 ms already on the clock, before the bar is created, so the
    // first text must come from the context's time.
    m_pvp.StartGame(3, 61500, PvpClient::PVP_GAME_FLAG_MATCH_PHASE, 0);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    const FrameId clock = FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CLOCK);
    ASSERT_NE(0u, clock);
    const FrameId text = FrameGetChild(clock, PvpGameTimer::PVP_GAME_TIMER_CHILD_TEXT);
    ASSERT_NE(0u, text);
    // Minutes and seconds are passed as two literal strings, already padded, in consecutive
    // parameters.
    EXPECT_EQ(Str(TextEncodeIdArgs(PvpGameTimer::PVP_GAME_TIMER_TEXT,
                                   {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"01"),
                                    TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"01")})),
              Coded(text));

    auto* timer = PvpGameTimer::CPvpGameTimerFrame::FromFrameId(clock);
    ASSERT_NE(nullptr, timer);
    // The fade must be running right after creation, before a single frame has passed.
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IN}, timer->GetFade().State());
    EXPECT_LT(FrameGetOpacity(clock), 0.5f);
    // Long enough for the opacity to leave 0 but short enough not to reach 1. The text has to
    // carry the same opacity as its clock at that moment.
    Run(0.2f);
    const float midway = FrameGetOpacity(text);
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    EXPECT_FLOAT_NEAR(FrameGetOpacity(clock), midway);
    // Far longer than the fade, so the state must have gone back to idle with full opacity.
    Run(5.0f);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IDLE}, timer->GetFade().State());
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(text));
    // Guards against a fade that destroys its frames when it ends, which would be right for a
    // fade-out but not here.
    ASSERT_TRUE(FrameIsValid(text)) << "a fade-in keeps the clock's text";

    m_pvp.Advance(60000);  // the clock counts up
    // 61500 + 60000 ms is 02:01. The seconds spent in Run before this do not count: the game time
    // moves with Advance, not with frames. One frame is enough for the clock to refresh.
    Run(0.05f);
    EXPECT_EQ(Str(TextEncodeIdArgs(PvpGameTimer::PVP_GAME_TIMER_TEXT,
                                   {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"02"),
                                    TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"01")})),
              Coded(text));
}

//============================================================================
// Status bar
//============================================================================

std::u16string ScoreText(uint32_t score) {
    // Encodes with the status bar's text id. The scoreboard tests use this helper too, which works
    // because both widgets show scores through the same text.
    return Str(TextEncodeIdArgs(Pvp::PVP_STATUS_TEXT_SCORE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, score)}));
}

// Team index 0 belongs to the left score and index 1 to the right one, in the order in which the
// teams are added.
TEST_F(PvpWidgetTest, ScoresFollowTheirTeamsByIndex) {
    PvpClient::CPvpCliStatMgr* stats = m_pvp.GetStatMgr();
    stats->AddTeam(TEAM_RED);
    stats->AddTeam(TEAM_BLUE);
    // Set before the bar exists, so the 4 has to be read at creation and not from a notification.
    m_pvp.SetTeamScore(TEAM_RED, 4);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    const FrameId left = FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_0);
    const FrameId right = FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_1);
    ASSERT_TRUE(left && right);
    // The map here is no conquest map, so the bar leaves the strip out.
    EXPECT_EQ(0u, FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CONQUEST));
    EXPECT_EQ(ScoreText(4), Coded(left));
    EXPECT_EQ(ScoreText(0), Coded(right));

    // From here on the texts change through notifications alone: no frame is run between the
    // change and the check.
    m_pvp.SetTeamScore(TEAM_BLUE, 9);
    EXPECT_EQ(ScoreText(4), Coded(left));
    EXPECT_EQ(ScoreText(9), Coded(right));
    m_pvp.SetTeamScore(TEAM_RED, 12);
    EXPECT_EQ(ScoreText(12), Coded(left));

    // A team of no index changes nothing.
    stats->AddTeam(777);
    // Team 777 is the third, with index 2, for which the bar has no score frame. Both scores must
    // keep their values.
    m_pvp.SetTeamScore(777, 50);
    EXPECT_EQ(ScoreText(12), Coded(left));
    EXPECT_EQ(ScoreText(9), Coded(right));

    FrameDestroy(bar);
    m_pvp.SetTeamScore(TEAM_RED, 13);  // no observer left behind
}

// The bar creates its scores from the teams known at that moment. With none it has no score child,
// with one it has just the first.
TEST_F(PvpWidgetTest, OnlyTheTeamsThatExistGetAScore) {
    const FrameId none = Create(&Pvp::CPvpGameStatusFrame::Proc);
    EXPECT_EQ(0u, FrameGetChild(none, Pvp::PVP_STATUS_CHILD_SCORE_0));
    EXPECT_EQ(0u, FrameGetChild(none, Pvp::PVP_STATUS_CHILD_SCORE_1));
    FrameDestroy(none);

    m_pvp.GetStatMgr()->AddTeam(TEAM_RED);
    const FrameId one = Create(&Pvp::CPvpGameStatusFrame::Proc);
    EXPECT_NE(0u, FrameGetChild(one, Pvp::PVP_STATUS_CHILD_SCORE_0));
    EXPECT_EQ(0u, FrameGetChild(one, Pvp::PVP_STATUS_CHILD_SCORE_1));
    Run(0.05f);
    // With a single score the bar must still be able to measure itself.
    EXPECT_GT(FrameGetNativeSize(one).x, 0.0f);
}

// Checks the placing around the clock and that the native size agrees with it.
TEST_F(PvpWidgetTest, ScoresStandBesideTheClock) {
    m_pvp.GetStatMgr()->AddTeam(TEAM_RED);
    m_pvp.GetStatMgr()->AddTeam(TEAM_BLUE);
    m_pvp.SetTeamScore(TEAM_RED, 3);
    m_pvp.SetTeamScore(TEAM_BLUE, 5);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    Run(0.05f);
    // The clock is centred in the 800-wide bar, so its middle lies at 400 and the scores keep 32
    // away from its edges.
    const RectF clock = FrameGetRect(FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CLOCK));
    const RectF left = FrameGetRect(FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_0));
    const RectF right = FrameGetRect(FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_1));
    EXPECT_NEAR(400.0f, (clock.x0 + clock.x1) / 2.0f, 0.5f);
    EXPECT_NEAR(clock.x0 - 32.0f, left.x1, 0.5f);
    EXPECT_NEAR(clock.x1 + 32.0f, right.x0, 0.5f);
    // Room for the wider score on both sides of the clock, as high as the
    // highest part.
    const float score = std::max(left.x1 - left.x0, right.x1 - right.x0);
    // The narrower score gets as much room as the wider one, so that the clock stays in the
    // middle. With scores 20 and 30 wide and a clock of 60, the width is 2 * 30 + 64 + 60 = 184.
    const Vec2 native = FrameMeasureNativeSize(bar, {800.0f, 64.0f});
    EXPECT_NEAR(2.0f * score + 64.0f + (clock.x1 - clock.x0), native.x, 0.5f);
    EXPECT_NEAR(std::max({clock.y1 - clock.y0, left.y1 - left.y0, right.y1 - right.y0}), native.y, 0.5f);
}

// The tooltip depends on the local player's team, not on the side of the bar.
TEST_F(PvpWidgetTest, HoveringAScoreNamesWhoseSideItIs) {
    m_pvp.GetStatMgr()->AddTeam(TEAM_RED);
    m_pvp.GetStatMgr()->AddTeam(TEAM_BLUE);
    // The local team is the second one, so the right score is the player's own and the left one
    // the other team's. Leaving the default order would not tell side and ownership apart.
    m_pvp.SetTeam(TEAM_BLUE);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    Run(0.05f);
    // An absent tooltip reads as an empty string, so a missing one fails the comparison instead of
    // crashing.
    const auto body = [bar](int32_t code) {
        const FrameId tooltip = FrameGetChild(bar, code);
        return tooltip ? Coded(CtlTooltipGetTextBody(tooltip)) : std::u16string();
    };
    const FrameHoverMsg left = {FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_0), 0};
    // The message goes to the bar itself and names the hovered child. Only that child's tooltip
    // may appear, which the check on the other code confirms.
    Send(bar, FRAME_MSG_HOVER_CHANGED, &left);
    EXPECT_EQ(Str(TextEncodeId(Pvp::PVP_STATUS_TEXT_OTHER_TEAM)), body(Pvp::PVP_STATUS_CHILD_TOOLTIP_0));
    EXPECT_EQ(0u, FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_TOOLTIP_1));
    const FrameHoverMsg right = {FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_1), 0};
    Send(bar, FRAME_MSG_HOVER_CHANGED, &right);
    EXPECT_EQ(Str(TextEncodeId(Pvp::PVP_STATUS_TEXT_OWN_TEAM)), body(Pvp::PVP_STATUS_CHILD_TOOLTIP_1));
    // A hover that belongs to neither score; the bar has to accept it without finding a child for
    // it.
    const FrameHoverMsg elsewhere = {parent, 0};
    Send(bar, FRAME_MSG_HOVER_CHANGED, &elsewhere);
}

//============================================================================
// Respawn timer
//============================================================================

class PvpRespawnTest : public PvpWidgetTest {
protected:
    // Remembers the frame id for Child and CountdownText, so it has to be called before either of
    // them.
    PvpRespawnTimer::CPvpRespawnTimerFrame* CreateTimer() {
        m_id = Create(&PvpRespawnTimer::CPvpRespawnTimerFrame::Proc, 0x30);
        return PvpRespawnTimer::CPvpRespawnTimerFrame::FromFrameId(m_id);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_id, code); }
    // The number sits in child 0 of the countdown frame. Without a countdown the result is empty,
    // which no real countdown text equals.
    std::u16string CountdownText() const {
        const FrameId countdown = Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN);
        return countdown ? Coded(FrameGetChild(countdown, 0)) : std::u16string();
    }
    // The expected countdown text for n whole seconds.
    static std::u16string Seconds(uint32_t n) {
        return Str(TextEncodeIdArgs(PvpRespawnTimer::PVP_RESPAWN_TEXT_COUNTDOWN,
                                    {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)}));
    }

    FrameId m_id = 0;
};

TEST(PvpRespawnSeconds, CountsWholeSecondsUp) {
    // The whole seconds plus one: 0 to 999 ms show 1, 1000 shows 2 and 9999 shows 10. A countdown
    // therefore does not show 0 while time is left.
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {999, 1}, {1000, 2}, {9999, 10}, {10000, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], PvpRespawnTimer::PvpRespawnSeconds(c[0])) << c[0];
}

// Walks through the states: nothing before death, message and countdown after it, the waiting text
// at zero, and the countdown again when a new time arrives.
TEST_F(PvpRespawnTest, DeathShowsTheCountdownUntilTheTimeRunsOut) {
    // The time is running before the death. By itself it must not show anything, as the three
    // checks on the children confirm.
    m_pvp.SetRespawnTimer(4500);
    auto* timer = CreateTimer();
    ASSERT_NE(nullptr, timer);
    // Without being told, the timer picks the locally controlled character to watch.
    EXPECT_EQ(m_character, timer->GetCharacter());
    EXPECT_EQ(0u, Child(0));
    EXPECT_EQ(0u, Child(1));
    EXPECT_EQ(0u, Child(2));

    // The notification is called directly instead of killing the character, so just the timer's
    // own reaction is tested. The children must exist as soon as the call returns.
    timer->OnDeath(m_character, nullptr);
    ASSERT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE));
    ASSERT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING));
    EXPECT_EQ(Str(TextEncodeId(PvpRespawnTimer::PVP_RESPAWN_TEXT_MESSAGE)),
              Coded(Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE)));
    // 4500 ms are four whole seconds plus one.
    EXPECT_EQ(Seconds(5), CountdownText());

    m_pvp.SetRespawnTimer(1000);
    Run(0.05f);
    // At exactly 1000 ms the display still reads 2; it changes to 1 below that.
    EXPECT_EQ(Seconds(2), CountdownText());
    m_pvp.SetRespawnTimer(1);
    Run(0.05f);
    EXPECT_EQ(Seconds(1), CountdownText());

    // The countdown and its message give way in the same frame.
    m_pvp.SetRespawnTimer(0);
    // A single frame on purpose: a later removal of either child would show up here as both old
    // and new children present.
    ui.Frame(0.05f);
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    ASSERT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING));
    EXPECT_EQ(Str(TextEncodeId(PvpRespawnTimer::PVP_RESPAWN_TEXT_WAITING)),
              Coded(Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING)));

    m_pvp.SetRespawnTimer(3000);
    // The waiting state is not final: a new time brings the countdown back and takes the waiting
    // text away within one frame.
    ui.Frame(0.05f);
    EXPECT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING));
}

// A revival during the fade-in must turn the fade around at its present opacity, without a jump to
// full or to zero.
TEST_F(PvpRespawnTest, FadesInAtDeathAndOutFromWhereItStandsAtRevival) {
    m_pvp.SetRespawnTimer(8000);
    auto* timer = CreateTimer();
    timer->OnDeath(m_character, nullptr);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IN}, timer->GetFade().State());
    // Stops inside the fade. Both comparisons with 0 and 1 are needed, as the rest of the test
    // means nothing if the fade has already ended.
    Run(0.15f);
    const float partway = timer->GetFade().Opacity();
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 1.0f);
    // The frame and its message child have to carry the opacity of the fade object.
    EXPECT_FLOAT_NEAR(partway, FrameGetOpacity(m_id));
    EXPECT_FLOAT_NEAR(partway, FrameGetOpacity(Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE)));

    // The texts go at once, while the opacity has not moved yet: the fade-out starts from the
    // value reached.
    timer->OnRevive(m_character, 0, 0);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_OUT}, timer->GetFade().State());
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_FLOAT_NEAR(partway, timer->GetFade().Opacity());
    ui.Frame(0.05f);
    // After one frame the opacity may not have risen noticeably; a fade restarted from 1 would
    // fail here.
    EXPECT_LT(timer->GetFade().Opacity(), partway + 0.05f);
    Run(5.0f);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IDLE}, timer->GetFade().State());
    // Once faded out, the frame remains at opacity 0 with the fade idle.
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(m_id));
}

// Death notices count just for the character being watched, and for none after that character is
// destroyed.
TEST_F(PvpRespawnTest, OtherCharactersAndAGoneCharacterAreIgnored) {
    m_pvp.SetRespawnTimer(8000);
    auto* timer = CreateTimer();
    // Makes a second character from its own agent, so that the notice carries a valid pointer that
    // differs from the local one.
    CharTest::CFakeAgent otherAgent(4, CharTest::PlayerWord(3));
    CharClient::CCharacter* other = m_context->CharacterCreate(&otherAgent);
    ASSERT_NE(nullptr, other);
    timer->OnDeath(other, nullptr);
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IDLE}, timer->GetFade().State());

    // The timer has to forget its pointer here. The same address comes again in the next call, and
    // a timer still holding it would start the countdown.
    timer->OnDestroy(m_character);
    EXPECT_EQ(nullptr, timer->GetCharacter());
    timer->OnDeath(m_character, nullptr);
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
}

// No character module, so no local character.
class PvpRespawnAloneTest : public CtlTest::CFixture {
protected:
    // The base is the plain control fixture, so the PvP context is there but no character module
    // is installed.
    void SetUp() override {
        CFixture::SetUp();
        PvpClientContextSet(&m_pvp);
    }
    void TearDown() override {
        CFixture::TearDown();
        PvpClientContextSet(nullptr);
    }

    // Declared before the context, so it outlives it.
    PvpTest::CHost m_host;
    PvpClient::CContext m_pvp;
};

TEST_F(PvpRespawnAloneTest, WithoutALocalCharacterNothingIsObserved) {
    // A time is running, so the missing character is the one reason for showing nothing.
    m_pvp.SetRespawnTimer(5000);
    const FrameId id = FrameCreate(parent, 0x30, 12, &PvpRespawnTimer::CPvpRespawnTimerFrame::Proc, nullptr);
    auto* timer = PvpRespawnTimer::CPvpRespawnTimerFrame::FromFrameId(id);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(nullptr, timer->GetCharacter());
    // Several frames, since the per-frame update must cope with the missing character as well as
    // the creation.
    for (int i = 0; i < 3; ++i)
        ui.Frame(0.05f);
    // The three codes cover the message, the countdown and the waiting text.
    for (int32_t code = 0; code < 3; ++code)
        EXPECT_EQ(0u, FrameGetChild(id, code)) << code;
}

//============================================================================
// Scoreboard
//============================================================================

using namespace Ui::PvpScoreboard;

// Adds two teams to the game. Red comes first and gets index 0, which puts it on the left; blue
// gets index 1 and the mirrored right panel.
class PvpScoreboardTest : public PvpWidgetTest {
protected:
    void SetUp() override {
        PvpWidgetTest::SetUp();
        PvpClient::CPvpCliStatMgr* stats = m_pvp.GetStatMgr();
        stats->AddTeam(TEAM_RED);
        stats->AddTeam(TEAM_BLUE);
    }
    // The player has to be known before a score can be set for it, so the order of the two calls
    // matters.
    void AddPlayer(uint32_t team, uint32_t id, const wchar* name, uint32_t score) {
        m_pvp.AddPlayer(team, id, name, 1, 0);
        m_pvp.SetPlayerScore(id, score);
    }
    // The board reads teams, players and statistics while it is created. Tests therefore add their
    // data first and call this afterwards.
    FrameId Open() {
        m_board = FrameCreate(parent, 0x10, 42, &CPvpScoreboardFrame::Proc, nullptr);
        FrameSetPlacement(m_board, {0, 0}, {800, 600});
        return m_board;
    }
    FrameId Panel(int32_t code) const { return FrameGetChild(m_board, code); }
    // List items carry their sorted position as code, so index 0 is the first row of the team.
    // Past the last row the result is 0.
    FrameId Row(int32_t panel, int32_t index) const {
        return CtlFrameListGetItemFrameId(FrameGetChild(Panel(panel), PVP_TEAM_CHILD_LIST), index);
    }
    // The row's class behind the same index; tests that expect the row check it or rely on a
    // player having been added.
    CPvpScoreboardTeamScorePlayerEntry* Entry(int32_t panel, int32_t index) const {
        return CPvpScoreboardTeamScorePlayerEntry::FromFrameId(Row(panel, index));
    }
    std::u16string RowScore(int32_t panel, int32_t index) const {
        return Coded(FrameGetChild(Row(panel, index), PVP_PLAYER_CHILD_SCORE));
    }
    // The rows have consecutive codes starting at 0, so counting stops at the first code that has
    // no item.
    uint32_t DetailRows(int32_t panel) const {
        const FrameId list = FrameGetChild(Panel(panel), PVP_DETAILS_CHILD_LIST);
        uint32_t rows = 0;
        while (CtlFrameListGetItemFrameId(list, static_cast<int32_t>(rows)))
            ++rows;
        return rows;
    }

    FrameId m_board = 0;
};

// The scores go in as 5, 9 and 7, so neither the order of adding nor its reverse gives the
// expected 12, 13, 11.
TEST_F(PvpScoreboardTest, PlayersListByScoreHighestFirstUnderTheirTeam) {
    AddPlayer(TEAM_RED, 11, u"Ada", 5);
    AddPlayer(TEAM_RED, 12, u"Bo", 9);
    AddPlayer(TEAM_RED, 13, u"Cy", 7);
    m_pvp.SetTeamScore(TEAM_RED, 21);
    Open();
    auto* red = CPvpScoreboardTeamScore::FromFrameId(Panel(PVP_SCOREBOARD_CHILD_TEAM_LEFT));
    auto* blue = CPvpScoreboardTeamScore::FromFrameId(Panel(PVP_SCOREBOARD_CHILD_TEAM_RIGHT));
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(TEAM_RED, red->GetTeam());
    EXPECT_EQ(TEAM_BLUE, blue->GetTeam());
    // The mirrored bit is what turns a team panel around, so exactly the right one may carry it.
    EXPECT_TRUE(FrameTestStyles(Panel(PVP_SCOREBOARD_CHILD_TEAM_RIGHT), PVP_SCOREBOARD_STYLE_MIRRORED));
    EXPECT_FALSE(FrameTestStyles(Panel(PVP_SCOREBOARD_CHILD_TEAM_LEFT), PVP_SCOREBOARD_STYLE_MIRRORED));

    // Ids rather than names identify the rows, which checks the row's own player and not just its
    // text.
    EXPECT_EQ(12u, Entry(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0)->GetPlayer());
    EXPECT_EQ(13u, Entry(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 1)->GetPlayer());
    EXPECT_EQ(11u, Entry(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 2)->GetPlayer());
    EXPECT_EQ(ScoreText(9), RowScore(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0));
    EXPECT_EQ(ScoreText(5), RowScore(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 2));
    EXPECT_EQ(u"Bo", Coded(FrameGetChild(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0), PVP_PLAYER_CHILD_NAME)));
    // Three players make codes 0 to 2, so code 3 must not exist.
    EXPECT_EQ(0u, Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 3));
    // A team without players has an empty list under its heading.
    EXPECT_EQ(0u, Row(PVP_SCOREBOARD_CHILD_TEAM_RIGHT, 0));
    EXPECT_NE(0u, FrameGetChild(Panel(PVP_SCOREBOARD_CHILD_TEAM_RIGHT), PVP_TEAM_CHILD_HEADING));

    const FrameId redScore = FrameGetChild(Panel(PVP_SCOREBOARD_CHILD_TEAM_LEFT), PVP_TEAM_CHILD_SCORE);
    const FrameId blueScore = FrameGetChild(Panel(PVP_SCOREBOARD_CHILD_TEAM_RIGHT), PVP_TEAM_CHILD_SCORE);
    EXPECT_EQ(ScoreText(21), Coded(redScore));
    EXPECT_EQ(ScoreText(0), Coded(blueScore));
    // The board is already open, so this reaches the panel through its notification. The first
    // check makes sure that the other panel compares the team id.
    m_pvp.SetTeamScore(TEAM_BLUE, 6);
    EXPECT_EQ(ScoreText(21), Coded(redScore)) << "another team's score changes nothing";
    EXPECT_EQ(ScoreText(6), Coded(blueScore));
    EXPECT_EQ(Str(TextEncodeId(0)), Coded(FrameGetChild(Panel(PVP_SCOREBOARD_CHILD_TEAM_LEFT), PVP_TEAM_CHILD_NAME)));

    // Destroying the board has to unregister panels and rows. The calls after it would otherwise
    // notify frames that are gone.
    FrameDestroy(m_board);
    m_pvp.SetTeamScore(TEAM_RED, 22);  // every panel and row is gone from the observers
    m_pvp.SetChosenPlayer(11);
}

// Hovering and clicking depend on the choice timer, on the row not being the local player's, and
// on the mouse button.
TEST_F(PvpScoreboardTest, WhileTheChoiceIsOpenAClickChoosesAnotherPlayersRow) {
    AddPlayer(TEAM_RED, 2, u"Ann", 3);  // the local player
    AddPlayer(TEAM_RED, 21, u"Dee", 8);
    AddPlayer(TEAM_BLUE, 31, u"Eve", 4);
    Open();
    // With 8 points against 3, Dee takes row 0 and Ann row 1; the rest of the test relies on these
    // positions.
    CPvpScoreboardTeamScorePlayerEntry* dee = Entry(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0);
    CPvpScoreboardTeamScorePlayerEntry* ann = Entry(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 1);
    CPvpScoreboardTeamScorePlayerEntry* eve = Entry(PVP_SCOREBOARD_CHILD_TEAM_RIGHT, 0);
    ASSERT_TRUE(dee && ann && eve);
    ASSERT_EQ(2u, ann->GetPlayer());

    // Closed: neither hover nor click does anything.
    Send(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0), FRAME_MSG_MOUSE_OVER, 1);
    // The timer has not been set yet, so both the hover sent before and this click must leave
    // flags and choice untouched.
    Mouse(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(0u, dee->GetFlags());
    EXPECT_EQ(0u, m_pvp.GetChosenPlayer());

    // A running timer opens the choice; the same messages now take effect.
    m_pvp.SetChoiceTimer(5000);
    Send(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0), FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(uint32_t{PVP_PLAYER_FLAG_HOVERED}, dee->GetFlags());
    Send(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0), FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(0u, dee->GetFlags());

    // The click passes the id to the context, which reports the choice back to the rows. The flag
    // on Eve's row therefore proves the whole round trip.
    Mouse(Row(PVP_SCOREBOARD_CHILD_TEAM_RIGHT, 0), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(31u, m_pvp.GetChosenPlayer());
    EXPECT_EQ(uint32_t{PVP_PLAYER_FLAG_CHOSEN}, eve->GetFlags());
    // Choosing a second player must clear the first: each row compares the new id with its own
    // when the notice arrives.
    Mouse(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(21u, m_pvp.GetChosenPlayer());
    EXPECT_EQ(uint32_t{PVP_PLAYER_FLAG_CHOSEN}, dee->GetFlags());
    EXPECT_EQ(0u, eve->GetFlags()) << "every row follows the choice";

    // The local row is never hovered or chosen; another button does nothing.
    Send(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 1), FRAME_MSG_MOUSE_OVER, 1);
    // Ann is the local player, so the choice stays with 21 although the timer still runs.
    Mouse(Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 1), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(0u, ann->GetFlags());
    // Button 1 instead of 0, on a row that could otherwise be chosen.
    Mouse(Row(PVP_SCOREBOARD_CHILD_TEAM_RIGHT, 0), FRAME_MSG_MOUSE_DOWN, 1, true);
    EXPECT_EQ(21u, m_pvp.GetChosenPlayer());
}

TEST(PvpScoreboardRowColour, LocalAndOtherRowsWithTheirHoverAndChoice) {
    // The top byte is the alpha: 50 is 0x32, 75 is 0x4B and 125 is 0x7D. With both flags set the
    // chosen alpha wins, and the local row keeps its own colour under a hover.
    const struct {
        bool local;
        uint32_t flags;
        uint32_t argb;
    } cases[] = {
        {true, 0, 0x32DEE482u},
        {false, 0, 0x0064AF64u},
        {false, PVP_PLAYER_FLAG_HOVERED, 0x4B64AF64u},
        {false, PVP_PLAYER_FLAG_CHOSEN, 0x7D64AF64u},
        {false, PVP_PLAYER_FLAG_CHOSEN | PVP_PLAYER_FLAG_HOVERED, 0x7D64AF64u},
        {true, PVP_PLAYER_FLAG_HOVERED, 0x4BDEE482u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.argb, PvpScoreboardRowColour(c.local, c.flags)) << c.local << " " << c.flags;
}

// Runs twice, first with the column off as the fixture's match phase demands, then with a game
// whose setting turns it on.
TEST_F(PvpScoreboardTest, TheMarkerColumnShowsThePlayersFlagOnlyWhenItIsOn) {
    AddPlayer(TEAM_RED, 21, u"Dee", 8);
    Open();
    const FrameId row = Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0);
    // The row has no marker child at all, rather than a hidden one.
    EXPECT_EQ(0u, FrameGetChild(row, PVP_PLAYER_CHILD_MARKER));
    m_pvp.SetPlayerValue(21, 1);  // nothing to show it on
    FrameDestroy(m_board);

    // Both conditions are needed: the setting is on and the match phase flag is left out. Teams
    // and the player are then entered again for the new game.
    m_pvp.StartGame(3, 0, 0, PvpClient::PVP_SETTING_1);
    m_pvp.GetStatMgr()->AddTeam(TEAM_RED);
    m_pvp.GetStatMgr()->AddTeam(TEAM_BLUE);
    AddPlayer(TEAM_RED, 21, u"Dee", 8);
    // Set before the board opens, so the first picture has to come from SetPlayer reading the
    // value.
    m_pvp.SetPlayerValue(21, 1);
    Open();
    const FrameId marked = Row(PVP_SCOREBOARD_CHILD_TEAM_LEFT, 0);
    auto* marker = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(marked, PVP_PLAYER_CHILD_MARKER));
    ASSERT_NE(nullptr, marker);
    EXPECT_NE(nullptr, marker->GetFileName());
    // Now the row is open and follows the notification: a value of 0 clears the file name.
    m_pvp.SetPlayerValue(21, 0);
    EXPECT_EQ(nullptr, marker->GetFileName());
    // Player 99 has no row, and a row that failed to compare ids would show its marker again.
    m_pvp.SetPlayerValue(99, 1);
    EXPECT_EQ(nullptr, marker->GetFileName());
}

// Even indexes go to the left panel, odd ones to the right.
TEST_F(PvpScoreboardTest, StatisticsSplitBetweenTheDetailPanels) {
    Open();
    // Without statistics the lists are empty but the headings still stand.
    EXPECT_EQ(0u, DetailRows(PVP_SCOREBOARD_CHILD_DETAILS_LEFT));
    EXPECT_EQ(0u, DetailRows(PVP_SCOREBOARD_CHILD_DETAILS_RIGHT));
    EXPECT_NE(0u, FrameGetChild(Panel(PVP_SCOREBOARD_CHILD_DETAILS_LEFT), PVP_DETAILS_CHILD_HEADING));
    FrameDestroy(m_board);

    // Ids 1, 2 and 3 take the indexes 0, 1 and 2. The left panel shows 0 and 2, the right panel 1,
    // hence two rows and one.
    for (uint32_t stat = 1; stat <= 3; ++stat)
        m_pvp.GetStatMgr()->AddStat(stat, 0);
    // Statistic 2 has index 1 and is the one shown in the right panel, whose values are compared
    // below.
    m_pvp.GetStatMgr()->AddStatValue(2, 40);
    Open();
    EXPECT_EQ(2u, DetailRows(PVP_SCOREBOARD_CHILD_DETAILS_LEFT));
    EXPECT_EQ(1u, DetailRows(PVP_SCOREBOARD_CHILD_DETAILS_RIGHT));
    const FrameId list = FrameGetChild(Panel(PVP_SCOREBOARD_CHILD_DETAILS_RIGHT), PVP_DETAILS_CHILD_LIST);
    // Item code 0 of the right-hand list is the statistic of index 1: list codes count rows, not
    // statistics.
    const FrameId second = CtlFrameListGetItemFrameId(list, 0);
    PvpClient::CPvpCliStatMgr* stats = m_pvp.GetStatMgr();
    EXPECT_EQ(Str(TextEncodeId(stats->GetStatName(1))), Coded(FrameGetChild(second, PVP_DETAILS_COLUMN_NAME)));
    EXPECT_EQ(ScoreText(stats->GetStatEventCount(1)), Coded(FrameGetChild(second, PVP_DETAILS_COLUMN_TEAM0)));
    EXPECT_EQ(ScoreText(stats->GetStatTotal(1)), Coded(FrameGetChild(second, PVP_DETAILS_COLUMN_TEAM1)));
}

// Counts the draw requests by file and shader, first for the layout as it comes and then with the
// heading moved down.
TEST_F(PvpScoreboardTest, EachPanelDrawsItsSidesHeaderAndTheArtAboveItsHeading) {
    Open();
    Run(0.05f);
    const auto drawn = [this](uint32_t fileId) { return materials.Count(fileId, UI_SHADER_TEXTURED); };
    EXPECT_GT(drawn(PVP_SCOREBOARD_ART_HEADER), 0u);
    EXPECT_GT(drawn(PVP_SCOREBOARD_ART_HEADER_MIRRORED), 0u);
    // The harness's texts take no height, so the heading stands at the top
    // and there is no area above it to draw on.
    EXPECT_EQ(0u, drawn(PVP_SCOREBOARD_ART_TOP));

    const FrameId panel = Panel(PVP_SCOREBOARD_CHILD_TEAM_LEFT);
    const RectF rect = FrameGetRect(panel);
    // Moves the heading to end 40 below the panel's top, which opens an area above it for the art.
    // The rect is set directly, without going through the layout.
    FrameSetRect(FrameGetChild(panel, PVP_TEAM_CHILD_HEADING), {rect.x0, rect.y1 - 60.0f, rect.x1, rect.y1 - 40.0f});
    // Drops the requests of the first part, so that the count of 1 belongs to this repaint alone.
    materials.requests.clear();
    FrameInvalidateContent(panel);
    Run(0.05f);
    EXPECT_EQ(1u, drawn(PVP_SCOREBOARD_ART_TOP));
}

// Builds a row and a heading by themselves, in the four combinations of marker column and side,
// and checks that their columns share the same edges.
TEST_F(PvpScoreboardTest, RowsReadIconNameScoreMarkerFromTheOuterEdgeUnderTheirTitles) {
    const float width = 400.0f, height = 40.0f;
    for (const bool markers : {false, true}) {
        // The setting stays on in both rounds; the match phase flag alone switches the marker
        // column.
        m_pvp.StartGame(3, 0, markers ? 0 : PvpClient::PVP_GAME_FLAG_MATCH_PHASE, PvpClient::PVP_SETTING_1);
        m_pvp.GetStatMgr()->AddTeam(TEAM_RED);
        AddPlayer(TEAM_RED, 21, u"Dee", 8);
        for (const bool mirrored : {false, true}) {
            SCOPED_TRACE(testing::Message() << "markers " << markers << " mirrored " << mirrored);
            // Both frames need the mirrored bit, as neither asks its parent for it.
            const uint32_t side = mirrored ? PVP_SCOREBOARD_STYLE_MIRRORED : 0;
            const FrameId row = FrameCreate(parent, 0x30 | side, 8, &CPvpScoreboardTeamScorePlayerEntry::Proc, nullptr);
            const FrameId heading = FrameCreate(parent, 0xB0 | side, 9, &CPvpScoreboardTeamScoreHeading::Proc, nullptr);
            // Fills the row, so that name and score are present when the layout runs.
            CPvpScoreboardTeamScorePlayerEntry::FromFrameId(row)->SetPlayer(21, 8);
            FrameSetPlacement(row, {0, 0}, {width, height});
            // Stands clear of the row, at y from 100 to 140. The horizontal range is the same,
            // which allows the columns to be compared.
            FrameSetPlacement(heading, {0, 100}, {width, height});
            Run(0.05f);
            const RectF r = FrameGetRect(row), h = FrameGetRect(heading);
            const RectF icon = FrameGetRect(FrameGetChild(row, PVP_PLAYER_CHILD_PROFESSION));
            const RectF name = FrameGetRect(FrameGetChild(row, PVP_PLAYER_CHILD_NAME));
            const RectF score = FrameGetRect(FrameGetChild(row, PVP_PLAYER_CHILD_SCORE));
            const RectF scoreTitle = FrameGetRect(FrameGetChild(heading, 1));
            const RectF playerTitle = FrameGetRect(FrameGetChild(heading, 0));
            // The width that the marker column takes at the inner edge. The score column of 75
            // follows it on the way outwards.
            const float inner = markers ? 32.0f : 0.0f;
            // The titles stand centred above the heading's 5-pixel foot.
            EXPECT_FLOAT_NEAR((h.y0 + 5.0f + h.y1) / 2.0f, (scoreTitle.y0 + scoreTitle.y1) / 2.0f);
            EXPECT_FLOAT_NEAR(24.0f, icon.x1 - icon.x0);
            EXPECT_FLOAT_NEAR(24.0f, icon.y1 - icon.y0);
            EXPECT_FLOAT_NEAR((r.y0 + r.y1) / 2.0f, (icon.y0 + icon.y1) / 2.0f);
            if (!mirrored) {
                // Not mirrored: icon at 0, name at 29, and the score column at 400 - 75 = 325, or
                // at 293 with markers. The score title has to start at the same x as the scores.
                EXPECT_FLOAT_NEAR(r.x0, icon.x0);
                EXPECT_FLOAT_NEAR(r.x0 + 29.0f, name.x0);
                EXPECT_FLOAT_NEAR(r.x1 - inner - 75.0f, score.x0);
                EXPECT_FLOAT_NEAR(h.x0, playerTitle.x0);
                EXPECT_FLOAT_NEAR(h.x1 - inner - 75.0f, scoreTitle.x0);
            } else {
                // Mirrored, the same distances count from the other side, so right edges are
                // compared: the name ends at 371 and the score at 75, or at 107 with markers.
                EXPECT_FLOAT_NEAR(r.x1, icon.x1);
                EXPECT_FLOAT_NEAR(r.x1 - 29.0f, name.x1);
                EXPECT_FLOAT_NEAR(r.x0 + inner + 75.0f, score.x1);
                EXPECT_FLOAT_NEAR(h.x1, playerTitle.x1);
                EXPECT_FLOAT_NEAR(h.x0 + inner + 75.0f, scoreTitle.x1);
            }
            const FrameId markerFrame = FrameGetChild(row, PVP_PLAYER_CHILD_MARKER);
            // Asserted, because the block below is skipped without a marker and would hide one
            // that is missing.
            ASSERT_EQ(markers, markerFrame != 0);
            if (markerFrame) {
                const RectF marker = FrameGetRect(markerFrame);
                EXPECT_FLOAT_NEAR(24.0f, marker.x1 - marker.x0);
                // The marker touches the inner edge, which is the left one in a mirrored row.
                EXPECT_FLOAT_NEAR(mirrored ? r.x0 : r.x1, mirrored ? marker.x0 : marker.x1);
            }
            FrameDestroy(row);
            FrameDestroy(heading);
        }
    }
}

// Uses a panel of 400 by 300 on its own, once per side, to check the strip with name and total and
// what stands below it.
TEST_F(PvpScoreboardTest, TheTeamNameStandsOutsideAndTheScoreInsideAboveTheHeading) {
    // Style 7 is the one the panel gives to its name and total, so both become 20 high here.
    FrameTextStyleSet(7, 0, 0, {1, 0}, 0xFFFFFFFF);  // the fixed font: lines 20 high
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        const FrameId panel = FrameCreate(parent, 0xB0 | (mirrored ? PVP_SCOREBOARD_STYLE_MIRRORED : 0), 8,
                                          &CPvpScoreboardTeamScore::Proc, nullptr);
        CPvpScoreboardTeamScore::FromFrameId(panel)->SetTeam(TEAM_RED);
        // A raw text needs no text pack, so the name really takes up its line.
        CtlTextSetRawText(FrameGetChild(panel, PVP_TEAM_CHILD_NAME), u"Red");
        FrameSetPlacement(panel, {0, 0}, {400, 300});
        Run(0.05f);
        const RectF p = FrameGetRect(panel);
        const RectF name = FrameGetRect(FrameGetChild(panel, PVP_TEAM_CHILD_NAME));
        const RectF score = FrameGetRect(FrameGetChild(panel, PVP_TEAM_CHILD_SCORE));
        const RectF heading = FrameGetRect(FrameGetChild(panel, PVP_TEAM_CHILD_HEADING));
        const RectF list = FrameGetRect(FrameGetChild(panel, PVP_TEAM_CHILD_LIST));
        EXPECT_FLOAT_NEAR(mirrored ? p.x1 : p.x0, mirrored ? name.x1 : name.x0);
        // The total keeps 20 away from the inner edge: it ends at 380, or starts at 20 when
        // mirrored.
        EXPECT_FLOAT_NEAR(mirrored ? p.x0 + 20.0f : p.x1 - 20.0f, mirrored ? score.x0 : score.x1);
        EXPECT_FLOAT_NEAR(p.y1, name.y1);
        EXPECT_FLOAT_NEAR(p.y1, score.y1);
        EXPECT_FLOAT_NEAR(20.0f, name.y1 - name.y0);
        // The strip is 20 high, so the heading's top is at 280.
        EXPECT_FLOAT_NEAR(p.y1 - 20.0f, heading.y1) << "the heading starts under the name";
        EXPECT_FLOAT_NEAR(p.x0, heading.x0);
        EXPECT_FLOAT_NEAR(p.x1, heading.x1);
        // Heading and list have to join without a gap, and the list must reach the panel's bottom.
        EXPECT_FLOAT_NEAR(heading.y0, list.y1);
        EXPECT_FLOAT_NEAR(p.y0, list.y0);
        FrameDestroy(panel);
    }
}

// Runs the same expectations over a row and over the heading, since the two share one layout
// function.
TEST_F(PvpScoreboardTest, StatisticRowsReadNameThenTheTwoTeamsInColumnsAtTheRight) {
    m_pvp.GetStatMgr()->AddStat(1, 0);
    for (const bool heading : {false, true}) {
        SCOPED_TRACE(heading);
        const FrameId row = FrameCreate(parent, 0x30, 8,
                                        heading ? &CPvpScoreboardScoreDetailsHeading::Proc
                                                : &CPvpScoreboardScoreDetailsEntry::Proc,
                                        nullptr);
        // The index of the statistic, not its id: the one with id 1 was added first and has index
        // 0.
        if (!heading)
            CPvpScoreboardScoreDetailsEntry::FromFrameId(row)->SetStat(0);
        FrameSetPlacement(row, {0, 0}, {400, 30});
        Run(0.05f);
        const RectF r = FrameGetRect(row);
        // At 400 wide the name starts at 5 and the team columns at 250 and 325, each 75 wide.
        EXPECT_FLOAT_NEAR(r.x0 + 5.0f, FrameGetRect(FrameGetChild(row, PVP_DETAILS_COLUMN_NAME)).x0);
        EXPECT_FLOAT_NEAR(r.x1 - 150.0f, FrameGetRect(FrameGetChild(row, PVP_DETAILS_COLUMN_TEAM0)).x0);
        EXPECT_FLOAT_NEAR(r.x1 - 75.0f, FrameGetRect(FrameGetChild(row, PVP_DETAILS_COLUMN_TEAM1)).x0);
        FrameDestroy(row);
    }
}

// Measures with less room than the limit, with exactly the limit and with far more.
TEST_F(PvpScoreboardTest, TheBoardIsNeverWiderThan800) {
    AddPlayer(TEAM_RED, 21, u"Dee", 8);
    for (uint32_t stat = 1; stat <= 3; ++stat)
        m_pvp.GetStatMgr()->AddStat(stat, 0);
    Open();
    for (const float offered : {300.0f, 800.0f, 2000.0f}) {
        const Vec2 size = FrameMeasureNativeSize(m_board, {offered, 0.0f});
        EXPECT_LE(size.x, 800.0f) << offered;
        // The team panels have a least height of 300, so the board cannot ask for less, whatever
        // the width.
        EXPECT_GE(size.y, 300.0f) << offered;
    }
    Run(0.05f);
    const RectF details = FrameGetRect(Panel(PVP_SCOREBOARD_CHILD_DETAILS_LEFT));
    const RectF team = FrameGetRect(Panel(PVP_SCOREBOARD_CHILD_TEAM_LEFT));
    // The gap between details and teams is 15; the half pixel allows for rounding.
    EXPECT_GE(team.y0, details.y1 + 14.5f) << "the team panels stand above the details";
}

//============================================================================
// Kill feed
//============================================================================

class CEvent final : public Ui::ICombatTrackerEvent {
public:
    // A combat event reduced to its type, two agents and a skill. The pointers are not owned and
    // must outlive the event; the other getters answer neutral values.
    CEvent(uint32_t type, Agent::IAgent* source, Agent::IAgent* target, const void* skill = nullptr)
        : m_type(type), m_source(source), m_target(target), m_skill(skill) {}
    float GetAge() const override { return 0.0f; }
    uint32_t GetType() const override { return m_type; }
    uint32_t GetCode() const override { return 0; }
    float GetAmount() const override { return 0.0f; }
    const void* GetRelated() const override { return nullptr; }
    Agent::IAgent* GetSourceAgent() const override { return m_source; }
    const void* GetSkill() const override { return m_skill; }
    Agent::IAgent* GetTargetAgent() const override { return m_target; }
    float GetEnergy() const override { return 0.0f; }
    float GetExperience() const override { return 0.0f; }
    uint32_t GetExperienceBonus() const override { return 0; }
    float GetHealth() const override { return 0.0f; }
    float GetKarma() const override { return 0.0f; }
    // Writes a zero position, so a caller does not read an uninitialised point.
    void GetPosition(Point3f* out) const override { *out = {}; }
    bool HasFlag0() const override { return false; }
    bool HasFlag1() const override { return false; }
    bool HasFlag2() const override { return false; }

private:
    uint32_t m_type;
    Agent::IAgent* m_source;
    Agent::IAgent* m_target;
    const void* m_skill;
};

// Adds a second player, Bea, with a character of her own, and a kill feed that listens to the fake
// tracker.
class PvpKillFeedTest : public PvpWidgetTest {
protected:
    void SetUp() override {
        PvpWidgetTest::SetUp();
        // The player must exist before its character: the agent's player word carries the same id,
        // 4, and the names in the feed are resolved through it.
        ASSERT_NE(nullptr, m_context->PlayerCreate(4, u"Bea", Guid{4, 0, 0, {}}));
        m_other = m_context->CharacterCreate(&m_otherAgent);
        ASSERT_TRUE(m_other && m_other->Finalize());
        m_feed = FrameCreate(parent, 0x30, 1, &Pvp::CPvpKillAnnouncementsFrame::Proc, nullptr);
        FrameSetPlacement(m_feed, {0, 0}, {512, 128});
    }
    // Destroys the feed before the base takes down the frames and characters. A test that has
    // destroyed it already sets the id to 0.
    void TearDown() override {
        if (m_feed)
            FrameDestroy(m_feed);
        PvpWidgetTest::TearDown();
    }
    Pvp::CPvpKillAnnouncementsFrame* Feed() const { return Pvp::CPvpKillAnnouncementsFrame::FromFrameId(m_feed); }
    FrameId Line(int32_t code) const { return CtlFrameListGetItemFrameId(FrameGetChild(m_feed, 0), code); }
    // Goes through a copy of the listener list, because a listener may register or unregister
    // during the call and would invalidate the iteration. The event lives only for the call.
    void Tell(uint32_t type, Agent::IAgent* source, Agent::IAgent* target, const void* skill = nullptr) {
        const CEvent event(type, source, target, skill);
        for (Ui::ICombatTrackerNotify* notify : std::vector<Ui::ICombatTrackerNotify*>(m_tracker.listeners))
            notify->OnCombatEvent(&event);
    }
    // Player names are compared as shown text, unlike the coded comparisons elsewhere.
    std::u16string Plain(FrameId text) const {
        TFArray<wchar> plain;
        CtlTextGetPlainText(text, &plain);
        return CtlTest::Str(plain);
    }

    HudWidgetTest::CFakeTracker m_tracker;
    // The word for player 4 is what ties this agent to Bea.
    CharTest::CFakeAgent m_otherAgent{5, CharTest::PlayerWord(4)};
    CharClient::CCharacter* m_other = nullptr;
    FrameId m_feed = 0;
};

TEST_F(PvpKillFeedTest, APlayerDefeatAddsALineWithKillerSkillAndVictim) {
    // Creating the feed has to register exactly one listener, otherwise Tell would add several
    // lines or none.
    ASSERT_EQ(1u, m_tracker.listeners.size());
    // Bea defeats the local player. The first line gets code 0, and the feed's next code goes to
    // 1.
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, &m_self);
    const FrameId line = Line(0);
    ASSERT_NE(0u, line);
    EXPECT_EQ(1u, Feed()->GetNextEntryCode());
    EXPECT_EQ(u"Bea", Plain(FrameGetChild(line, Pvp::PVP_KILL_CHILD_KILLER_NAME)));
    const FrameId victim = FrameGetChild(line, Pvp::PVP_KILL_CHILD_VICTIM_NAME);
    EXPECT_EQ(u"Ann", Plain(victim));
    auto* skill = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(line, Pvp::PVP_KILL_CHILD_SKILL));
    ASSERT_NE(nullptr, skill);
    // The event carries no skill, so the picture must come from a fallback and not stay empty.
    EXPECT_NE(nullptr, skill->GetFileName()) << "no skill shows the default art";

    // An environmental defeat shows no killer.
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, nullptr, &m_self);
    // Without a source agent a line is still added, but the killer's name is empty and the icon
    // frame exists without a picture.
    const FrameId environmental = Line(1);
    ASSERT_NE(0u, environmental);
    EXPECT_EQ(u"", Plain(FrameGetChild(environmental, Pvp::PVP_KILL_CHILD_KILLER_NAME)));
    auto* killerIcon =
        SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(environmental, Pvp::PVP_KILL_CHILD_KILLER_ICON));
    ASSERT_NE(nullptr, killerIcon);
    EXPECT_EQ(nullptr, killerIcon->GetFileName());
}

// The line is tied to the downed event of a target that is a player's character.
TEST_F(PvpKillFeedTest, OtherEventsAndDefeatsOfNonPlayersAddNothing) {
    CharTest::CFakeAgent stranger(9, CharTest::MonsterWord(7));
    // The same two players as in the first test, but the event is a death. It must not add a
    // second line to a defeat already reported by the downed event.
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DEATH, &m_otherAgent, &m_self);
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, nullptr);
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, &stranger);  // no character at all
    // The next code is checked along with the line, which also rules out a line that was added and
    // removed again.
    EXPECT_EQ(0u, Feed()->GetNextEntryCode());
    EXPECT_EQ(0u, Line(0));
}

// The feed holds five lines. Removing old ones does not renumber the rest: six defeats leave the
// codes 1 to 5 and the next code at 6.
TEST_F(PvpKillFeedTest, TheSixthLineRemovesTheFirstWhileTheCodesCountOn) {
    for (int i = 0; i < 6; ++i)
        Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, &m_self);
    EXPECT_EQ(6u, Feed()->GetNextEntryCode());
    EXPECT_EQ(0u, Line(0));
    for (int32_t code = 1; code <= 5; ++code)
        EXPECT_NE(0u, Line(code)) << code;
    // The seventh takes code 6 and pushes out code 1, so the limit holds beyond the first removal.
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, &m_self);
    EXPECT_EQ(0u, Line(1));
    EXPECT_NE(0u, Line(6));
}

// After the tracker has shut down, the feed must not try to unregister again when it is destroyed.
TEST_F(PvpKillFeedTest, TheTrackerShuttingDownEndsTheRegistration) {
    m_tracker.Shutdown();
    EXPECT_TRUE(m_tracker.listeners.empty());
    FrameDestroy(m_feed);
    // Tells TearDown that the frame is gone.
    m_feed = 0;
    EXPECT_TRUE(m_tracker.listeners.empty());
}

// Checks the pictures, the native size and the order of a full line.
TEST_F(PvpKillFeedTest, ALineRunsKillerSkillVictimFromTheRightEdge) {
    // The profession is part of the core stats, which are created here if the character has none
    // yet.
    for (CharClient::CCharacter* character : {m_other, m_character})
        ASSERT_TRUE(character->GetCoreStats() || character->CreateCoreStats());
    // Different values, so that swapped icons would be noticed.
    m_other->GetCoreStats()->SetProfessionValue(3);
    m_character->GetCoreStats()->SetProfessionValue(5);
    SbTest::CAbilitySkill skill;
    // A file of its own, to tell the skill's picture from the default art.
    skill.skill.m_FileIcon.str = u"strike.png";
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, &m_self, &skill.skill);
    const FrameId line = Line(0);
    ASSERT_NE(0u, line);
    using namespace Pvp;
    const auto image = [line](int32_t code) {
        const auto* frame = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(line, code));
        return frame && frame->GetFileName() ? std::u16string(frame->GetFileName()) : std::u16string();
    };
    EXPECT_EQ(Str(UiProfessionIcon(3, false)), image(PVP_KILL_CHILD_KILLER_ICON));
    EXPECT_EQ(Str(UiProfessionIcon(5, false)), image(PVP_KILL_CHILD_VICTIM_ICON));
    EXPECT_EQ(u"strike.png", image(PVP_KILL_CHILD_SKILL));

    const Vec2 killerName = FrameGetNativeSize(FrameGetChild(line, PVP_KILL_CHILD_KILLER_NAME));
    const Vec2 victimName = FrameGetNativeSize(FrameGetChild(line, PVP_KILL_CHILD_VICTIM_NAME));
    ASSERT_GT(killerName.x, 0.0f);
    const Vec2 native = FrameGetNativeSize(line);
    // Three icons of 32 and four gaps of 4 between the five parts: 96 + 16 on top of the two
    // names.
    EXPECT_FLOAT_NEAR(killerName.x + victimName.x + 3.0f * 32.0f + 16.0f, native.x);
    EXPECT_FLOAT_NEAR(std::max({killerName.y, victimName.y, 32.0f}), native.y);

    // Placed wider than it needs, the row keeps to the right edge, 4 apart.
    FrameSetPlacement(line, {0, 0}, {native.x + 100.0f, 40.0f});
    // One frame applies the placement. The line is 100 wider than needed and 40 high, so alignment
    // to the right and vertical centring both become visible.
    ui.Frame(0.05f);
    const RectF box = FrameGetRect(line);
    // Walks from the right edge to the left: each part must end where the one before it started,
    // less 4. The list names the parts in that order, victim first.
    float right = box.x1;
    for (const int32_t code : {PVP_KILL_CHILD_VICTIM_ICON, PVP_KILL_CHILD_VICTIM_NAME, PVP_KILL_CHILD_SKILL,
                               PVP_KILL_CHILD_KILLER_NAME, PVP_KILL_CHILD_KILLER_ICON}) {
        SCOPED_TRACE(code);
        const RectF r = FrameGetRect(FrameGetChild(line, code));
        EXPECT_FLOAT_NEAR(right, r.x1);
        EXPECT_FLOAT_NEAR((box.y0 + box.y1) / 2.0f, (r.y0 + r.y1) / 2.0f);
        // The names are as wide as their text, so the fixed width is checked for the icons alone.
        if (code != PVP_KILL_CHILD_VICTIM_NAME && code != PVP_KILL_CHILD_KILLER_NAME)
            EXPECT_FLOAT_NEAR(32.0f, r.x1 - r.x0);
        right = r.x0 - 4.0f;
    }
}

// The background is drawn from the first line on, also after old lines have begun to drop out.
TEST_F(PvpKillFeedTest, TheBackgroundComesWithTheFirstLineAndStays) {
    // Returns the number of background requests since the last call and clears them, so each call
    // covers the frames in between.
    const auto asked = [this] {
        const size_t n = materials.Count(Pvp::PVP_KILL_FEED_ART_BACKGROUND, UI_SHADER_TEXTURED);
        materials.requests.clear();
        return n;
    };
    ui.Frame(0.05f);
    EXPECT_EQ(0u, asked()) << "no line yet";
    // Seven lines pass the limit of five. Each new line causes a repaint, which must ask for the
    // background just once.
    for (int i = 0; i < 7; ++i) {
        Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, &m_self);
        ui.Frame(0.05f);
        EXPECT_EQ(1u, asked()) << "line " << i;
    }
}

// The frame starts at (100, 50), so the centre must be at (475, 114); an origin of zero would not
// show whether the offset is added. The rotation is half of pi, a quarter turn.
TEST(PvpKillFeedBackground, AQuarterTurnAbout375By64OfTheFrame) {
    const Pvp::PvpArt art = Pvp::PvpKillFeedBackground({100.0f, 50.0f, 612.0f, 178.0f});
    EXPECT_EQ(Pvp::PVP_KILL_FEED_ART_BACKGROUND, art.fileId);
    EXPECT_FLOAT_NEAR(512.0f, art.artSize.x);
    EXPECT_FLOAT_NEAR(256.0f, art.artSize.y);
    EXPECT_FLOAT_NEAR(100.0f + 375.0f, (art.rect.x0 + art.rect.x1) / 2.0f);
    EXPECT_FLOAT_NEAR(50.0f + 64.0f, (art.rect.y0 + art.rect.y1) / 2.0f);
    EXPECT_FLOAT_NEAR(175.0f, art.rect.x1 - art.rect.x0);
    EXPECT_FLOAT_NEAR(300.0f, art.rect.y1 - art.rect.y0);
    EXPECT_FLOAT_NEAR(1.5707964f, art.rotation);
}

// The list is as wide as its line and stands at the bottom, so it must not stretch over the width
// that is left.
TEST_F(PvpKillFeedTest, TheLinesStand25InFromTheRightOnTheBottom) {
    Tell(Ui::COMBAT_TRACKER_EVENT_TYPE_DOWNED, &m_otherAgent, &m_self);
    ui.Frame(0.05f);
    const RectF feed = FrameGetRect(m_feed);
    const RectF list = FrameGetRect(FrameGetChild(m_feed, 0));
    EXPECT_FLOAT_NEAR(feed.x1 - 25.0f, list.x1);
    EXPECT_FLOAT_NEAR(feed.y0, list.y0);
    EXPECT_LT(list.x1 - list.x0, feed.x1 - feed.x0 - 25.0f + 0.01f);
    // With far more room on offer the feed still asks for 512 by 128.
    const Vec2 native = FrameMeasureNativeSize(m_feed, {2000.0f, 2000.0f});
    EXPECT_FLOAT_NEAR(512.0f, native.x);
    EXPECT_FLOAT_NEAR(128.0f, native.y);
}

//============================================================================
// Banners
//============================================================================

std::u16string StateSeconds(uint32_t textId, uint32_t n) {
    // Several banners show a text with one number of seconds; the text id selects which.
    return Str(TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)}));
}

// Goes through the rules from the last to the first, and then shows what happens when none applies
// any more.
TEST_F(PvpWidgetTest, TheGameStateBannerTakesTheFirstRuleThatApplies) {
    using namespace Ui::PvpGameState;
    // Without flags, countdowns or a team no rule applies, so the function answers null and the
    // banner has nothing to show.
    m_pvp.StartGame(3, 0, 0, 0);
    const FrameId banner = Create(&CPvpGameStateBanner::Proc, 0x30);
    const FrameId text = FrameGetChild(banner, 0);
    ASSERT_NE(0u, text);
    EXPECT_EQ(nullptr, PvpGameStateText());
    ui.Frame(0.05f);
    EXPECT_EQ(u"", Coded(text)) << "no rule: the text stays empty";

    m_pvp.SetTeam(TEAM_RED);  // the result team, last rule
    EXPECT_EQ(Str(TextEncodeIdArgs(PVP_GAME_STATE_TEXT_RESULT, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(0))})),
              Str(PvpGameStateText()));
    // One flag selects the text of phase 2, both flags together that of phase 4.
    m_pvp.StartGame(3, 0, PvpClient::PVP_GAME_FLAG_1, 0);
    EXPECT_EQ(Str(TextEncodeId(PVP_GAME_STATE_TEXT_PHASE_2)), Str(PvpGameStateText()));
    m_pvp.StartGame(3, 0, PvpClient::PVP_GAME_FLAG_1 | PvpClient::PVP_GAME_FLAG_2, 0);
    EXPECT_EQ(Str(TextEncodeId(PVP_GAME_STATE_TEXT_PHASE_4)), Str(PvpGameStateText()));

    // The first timer wins when both run, as {1, 5000} shows; the second is used when the first is
    // 0. Seconds are whole seconds plus one, so 999 ms give 1 and 1000 ms give 2.
    const struct {
        uint32_t a, b;
        uint32_t textId, seconds;
    } timers[] = {
        {0, 1, PVP_GAME_STATE_TEXT_TIMER_B, 1},       {0, 999, PVP_GAME_STATE_TEXT_TIMER_B, 1},
        {0, 1000, PVP_GAME_STATE_TEXT_TIMER_B, 2},    {1, 5000, PVP_GAME_STATE_TEXT_TIMER_A, 1},
        {999, 0, PVP_GAME_STATE_TEXT_TIMER_A, 1},     {1000, 0, PVP_GAME_STATE_TEXT_TIMER_A, 2},
    };
    // The flags of the last game started above are still set when the loop begins, so the timers
    // also have to outrank the phase texts.
    for (const auto& t : timers) {
        m_pvp.SetCountdown(t.a);
        m_pvp.SetCountdown2(t.b);
        EXPECT_EQ(StateSeconds(t.textId, t.seconds), Str(PvpGameStateText())) << t.a << " " << t.b;
    }
    ui.Frame(0.05f);
    // The last pair, 1000 and 0, is what the frame leaves on the banner.
    EXPECT_EQ(StateSeconds(PVP_GAME_STATE_TEXT_TIMER_A, 2), Coded(text));
    m_pvp.SetCountdown(0);
    m_pvp.SetCountdown2(0);
    // A started countdown ends phase 4 in the context; with no result team
    // no rule applies and the banner keeps its last text.
    EXPECT_EQ(nullptr, PvpGameStateText());
    // An answer of null means that the text is left alone, not that it is cleared.
    ui.Frame(0.05f);
    EXPECT_EQ(StateSeconds(PVP_GAME_STATE_TEXT_TIMER_A, 2), Coded(text));
    m_pvp.SetTeam(TEAM_BLUE);
    EXPECT_NE(nullptr, PvpGameStateText()) << "a timer of 0 ms falls through to the next rule";
    EXPECT_EQ(0xFFFFFFFFu, PvpGameStateTint()) << "a team without colour leaves the art white";
    // Takes the context away while the banner is alive. The rule, the tint and the next frame must
    // all cope without it.
    PvpClientContextSet(nullptr);
    EXPECT_EQ(nullptr, PvpGameStateText()) << "no PvP context, no rule";
    EXPECT_EQ(0xFFFFFFFFu, PvpGameStateTint());
    ui.Frame(0.05f);
    EXPECT_EQ(StateSeconds(PVP_GAME_STATE_TEXT_TIMER_A, 2), Coded(text));
}

// Both art widths are 64, so the art reaches 32 to either side of the middle. In the second case
// the frame is 40 wide from 10 to 50, and the art runs from -2 to 62.
TEST(PvpArtCentred, StandsAtItsOwnWidthAndTheFrameHeight) {
    const struct {
        RectF content;
        float width, middle;
    } cases[] = {
        {{0.0f, 0.0f, 800.0f, 40.0f}, Ui::PvpGameState::PVP_GAME_STATE_ART_WIDTH, 400.0f},  // not a square of the height
        {{10.0f, 5.0f, 50.0f, 205.0f}, Ui::PvpRespawnTimer::PVP_RESPAWN_ART_WIDTH, 30.0f},  // overhangs a narrow frame
    };
    for (const auto& c : cases) {
        const RectF art = Pvp::PvpArtCentred(c.content, c.width);
        EXPECT_FLOAT_NEAR(c.middle - 32.0f, art.x0);
        EXPECT_FLOAT_NEAR(c.middle + 32.0f, art.x1);
        EXPECT_FLOAT_NEAR(c.content.y0, art.y0);
        EXPECT_FLOAT_NEAR(c.content.y1, art.y1);
    }
}

// A request without files is a solid fill, which is how it is told from pictures. There must be
// one, and the screen needs no child for it.
TEST_F(PvpWidgetTest, TheDemoBlackScreenDrawsOneSolidRect) {
    const FrameId screen = Create(&Ui::Pvp::CPvpDemoBlackScreenFrame::Proc);
    ui.Frame(0.05f);
    EXPECT_EQ(1, std::count_if(materials.requests.begin(), materials.requests.end(),
                               [](const auto& r) { return r.files.empty(); }));
    EXPECT_EQ(0u, FrameGetChild(screen, 0));
}

// 2500 ms are two whole seconds plus one.
TEST_F(PvpWidgetTest, TheAutobalanceBannerCountsWholeSeconds) {
    // Created before the value is set, so the text has to come from the frame update.
    const FrameId banner = Create(&Ui::PvpAutobalance::CPvpAutobalanceBanner::Proc, 0x30);
    m_pvp.SetStatusValue(2500);
    ui.Frame(0.05f);
    EXPECT_EQ(StateSeconds(Ui::PvpAutobalance::PVP_AUTOBALANCE_TEXT, 3), Coded(FrameGetChild(banner, 0)));
}

// The opposite order: the announcement is current before the banner exists, and no frame is run,
// so the text must be set at creation.
TEST_F(PvpWidgetTest, TheAnnouncementBannerShowsTheCurrentAnnouncement) {
    m_pvp.GetAnnouncements()->Queue(1, 1, u"Go", nullptr);
    ASSERT_NE(nullptr, m_pvp.GetAnnouncements()->GetCurrentText());
    const FrameId banner = Create(&Ui::PvpAnnouncement::CPvpAnnouncementBanner::Proc, 0x30);
    EXPECT_EQ(Str(m_pvp.GetAnnouncements()->GetCurrentText()), Coded(FrameGetChild(banner, 0)));
    FrameDestroy(banner);
    // Leaves no current announcement for the second banner.
    m_pvp.GetAnnouncements()->Reset();
    // Without an announcement the banner stays empty.
    const FrameId empty = Create(&Ui::PvpAnnouncement::CPvpAnnouncementBanner::Proc, 0x30);
    EXPECT_EQ(u"", Coded(FrameGetChild(empty, 0)));
}

//============================================================================
// Prompts
//============================================================================

TEST_F(PvpWidgetTest, ThePromptConfirmsOnceAndClosesEitherWay) {
    // Both buttons close the prompt, but confirming alone sends something.
    for (const int32_t button : {Pvp::PVP_PROMPT_CHILD_CONFIRM, Pvp::PVP_PROMPT_CHILD_CANCEL}) {
        // Each round counts its own messages.
        m_host.sent.clear();
        const FrameId prompt = FrameCreate(parent, 0x10, 39, Pvp::PvpPromptProc, nullptr);
        EXPECT_EQ(Str(TextEncodeId(Pvp::PVP_PROMPT_TEXT)), Coded(FrameGetChild(prompt, Pvp::PVP_PROMPT_CHILD_TEXT)));
        FrameSendMsg(FrameGetChild(prompt, button), CTL_BTN_MSG_CLICK, 0, 0);
        // The prompt is gone after the next frame, so the click is followed by one before the
        // check.
        ui.Frame(0.05f);
        EXPECT_FALSE(FrameIsValid(prompt)) << button;
        // One message with id 87 after confirming, none after cancelling. Comparing the whole list
        // also catches one sent twice.
        const std::vector<uint16_t> expected =
            button == Pvp::PVP_PROMPT_CHILD_CONFIRM ? std::vector<uint16_t>{87} : std::vector<uint16_t>{};
        EXPECT_EQ(expected, m_host.Ids()) << button;
    }
}

// The text shows the present state, from the opening on and after each click.
TEST_F(PvpWidgetTest, TheToggleDialogShowsTheToggleFromTheStartAndFlipsIt) {
    const std::u16string on = Str(TextEncodeId(Pvp::PVP_TOGGLE_TEXT_ON));
    const std::u16string off = Str(TextEncodeId(Pvp::PVP_TOGGLE_TEXT_OFF));
    // The button's label is the other text; only its shown form can be read.
    const auto state = [&](FrameId dialog) { return Coded(FrameGetChild(dialog, Pvp::PVP_TOGGLE_CHILD_TEXT)); };
    const FrameId dialog = FrameCreate(parent, 0x10, 41, Pvp::PvpToggleProc, nullptr);
    EXPECT_EQ(off, state(dialog));
    const FrameId button = FrameGetChild(dialog, Pvp::PVP_TOGGLE_CHILD_BUTTON);
    // The click changes the local state, the text and the server's knowledge in one go: the state
    // is 1, the text says on, and one message of id 145 is sent.
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(1u, m_pvp.GetLocalState());
    EXPECT_EQ(on, state(dialog));
    EXPECT_EQ(std::vector<uint16_t>{145}, m_host.Ids());
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(0u, m_pvp.GetLocalState());
    EXPECT_EQ(off, state(dialog));
    FrameDestroy(dialog);

    // Opened while the toggle is on, it says so.
    m_pvp.SetLocalState(1);
    // This time the state is already 1 at creation, which a dialog that starts out as off would
    // get wrong.
    const FrameId again = FrameCreate(parent, 0x10, 41, Pvp::PvpToggleProc, nullptr);
    EXPECT_EQ(on, state(again));
}

// Below the text and its 5-pixel gap the two buttons stand centred in the
// height left, 5 apart; with too little height they follow the gap at once.
TEST_F(PvpWidgetTest, ThePromptsButtonsStandCentredBelowItsText) {
    // Text, confirm and cancel are stacked from the top down; the checks compare top edges, worked
    // out from position and size.
    const FrameId prompt = FrameCreate(parent, 0x10, 39, Pvp::PvpPromptProc, nullptr);
    const FrameId text = FrameGetChild(prompt, Pvp::PVP_PROMPT_CHILD_TEXT);
    const FrameId confirm = FrameGetChild(prompt, Pvp::PVP_PROMPT_CHILD_CONFIRM);
    const FrameId cancel = FrameGetChild(prompt, Pvp::PVP_PROMPT_CHILD_CANCEL);
    const auto top = [](FrameId f) { return FrameGetPosition(f).y + FrameGetSize(f).y; };
    // A first layout with plenty of room, just to learn the sizes of the text and the buttons.
    FrameSetPlacement(prompt, {0, 0}, {300, 400});
    ui.Frame(0.05f);
    // The height at which everything fits exactly, with a gap of 5 under the text and 5 between
    // the buttons.
    const float needed = FrameGetSize(text).y + 5.0f + FrameGetSize(confirm).y + FrameGetSize(cancel).y + 5.0f;
    // With 200 to spare the buttons move down by 100. With 4 too few nothing is spared, and they
    // start right after the gap instead of moving up into the text.
    for (const float height : {needed + 200.0f, needed - 4.0f}) {
        SCOPED_TRACE(height);
        FrameSetPlacement(prompt, {0, 0}, {300, height});
        ui.Frame(0.05f);
        const float below = FrameGetPosition(text).y - 5.0f;
        const float buttons = FrameGetSize(confirm).y + FrameGetSize(cancel).y + 5.0f;
        ASSERT_GT(FrameGetSize(confirm).y, 0.0f);
        // Half of what is left over goes above the buttons; a shortage counts as 0.
        const float excess = below > buttons ? (below - buttons) / 2.0f : 0.0f;
        EXPECT_FLOAT_NEAR(below - excess, top(confirm));
        EXPECT_FLOAT_NEAR(FrameGetPosition(confirm).y - 5.0f, top(cancel));
    }
}

// Only the dialog's button flips the toggle.
TEST_F(PvpWidgetTest, TheToggleFlipsOnlyForItsButton) {
    const FrameId dialog = FrameCreate(parent, 0x10, 41, Pvp::PvpToggleProc, nullptr);
    // The same notification from the text child. The dialog has to look at the sender as well as
    // at the kind of notification.
    FrameNotifyParent(FrameGetChild(dialog, Pvp::PVP_TOGGLE_CHILD_TEXT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(0u, m_pvp.GetLocalState());
    EXPECT_TRUE(m_host.Ids().empty());
    // The button's notice is sent by hand too, so the sender is the one difference between the two
    // halves.
    FrameNotifyParent(FrameGetChild(dialog, Pvp::PVP_TOGGLE_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1u, m_pvp.GetLocalState());
}

//============================================================================
// Information screen
//============================================================================

class PvpInfoScreenTest : public PvpWidgetTest {
protected:
    // Created without a placement; the tests that check positions set one.
    FrameId Open() { return FrameCreate(parent, 0x10, 10, &Pvp::CPvpInfoScreen::Proc, nullptr); }
    // Each entry of the list is a frame with its text in child 0. The codes are consecutive, so
    // the first missing one ends the loop.
    static std::vector<std::u16string> Instructions(FrameId screen) {
        const FrameId list = FrameGetChild(screen, Pvp::PVP_INFO_CHILD_INSTRUCTIONS);
        std::vector<std::u16string> texts;
        for (int32_t code = 0; FrameGetChild(list, code); ++code)
            texts.push_back(Coded(FrameGetChild(FrameGetChild(list, code), 0)));
        return texts;
    }

    HudWidgetTest::CMap m_map;
};

// The screen lists what the map names, in the map's order, and adds its own closing text last.
TEST_F(PvpInfoScreenTest, TheMapsInstructionsComeBeforeTheClosingOne) {
    const std::u16string closing = Str(TextEncodeId(Pvp::PVP_INFO_TEXT_CLOSING));
    const FrameId bare = Open();
    EXPECT_EQ(std::vector<std::u16string>{closing}, Instructions(bare)) << "a map without a PvP part";
    FrameDestroy(bare);
    // Destroying the screen is what sets the flag, so it can be checked only after FrameDestroy.
    EXPECT_EQ(1u, m_pvp.GetLocalFlag()) << "closing marks the screen seen";

    Content::CMapPvpInfoInstruction first = {}, second = {};
    first.m_TextInstruction = 51001;
    second.m_TextInstruction = 51002;
    // A list entry that names nothing is passed over.
    const Content::CMapPvpInfoInstruction* list[] = {&first, nullptr, &second};
    // The count of 3 includes the null entry, which must not end the list or leave a gap in the
    // codes that Instructions walks through.
    Content::CMapPvp pvp = {};
    pvp.m_InfoInstruction = {list, 3};
    // The definitions are locals, so the map points to this test's data until the test ends.
    m_map.map.m_Pvp = &pvp;
    const FrameId screen = Open();
    EXPECT_EQ((std::vector<std::u16string>{Str(TextEncodeId(51001)), Str(TextEncodeId(51002)), closing}),
              Instructions(screen));
    // With ample room the screen asks for 800 in width, and for the picture's 512 plus 45 in
    // height.
    EXPECT_FLOAT_NEAR(800.0f, FrameMeasureNativeSize(screen, {2000.0f, 2000.0f}).x);
    EXPECT_FLOAT_NEAR(512.0f + 45.0f, FrameMeasureNativeSize(screen, {2000.0f, 2000.0f}).y);
}

// Uses two maps in turn, one without a usable file name and one with a picture.
TEST_F(PvpInfoScreenTest, ThePictureIsTheMapsInfoArtOrAGreenPlaceholder) {
    // An empty name asks for the solid requests, another one for the pictures drawn from that
    // file.
    const auto drawn = [this](const std::u16string& file) {
        return std::count_if(materials.requests.begin(), materials.requests.end(), [&](const auto& r) {
            return file.empty() ? r.files.empty() : !r.files.empty() && r.files[0] == file;
        });
    };
    // A PvP part whose art names no file is a map without info art.
    static const char16_t noArt[] = u"";
    Content::CMapPvp empty = {};
    empty.m_FileInfoImage.str = noArt;
    m_map.map.m_Pvp = &empty;
    const FrameId bare = Open();
    FrameSetPlacement(bare, {0, 0}, {800, 600});
    ui.Frame(0.05f);
    EXPECT_GT(drawn(u""), 0) << "no info art: the solid placeholder";
    // The request alone does not tell the colour, so it is looked up in the list of solids: full
    // alpha and full green.
    EXPECT_NE(materials.solids.end(), std::find(materials.solids.begin(), materials.solids.end(), 0xFF00FF00u))
        << "opaque green";
    FrameDestroy(bare);

    Content::CMapPvp pvp = {};
    pvp.m_FileInfoImage.str = u"pvpinfo.png";
    m_map.map.m_Pvp = &pvp;
    // Removes the placeholder's requests; the last check would count them otherwise.
    materials.requests.clear();
    const FrameId screen = Open();
    FrameSetPlacement(screen, {0, 0}, {800, 600});
    ui.Frame(0.05f);
    EXPECT_GT(drawn(u"pvpinfo.png"), 0);
    EXPECT_EQ(0, drawn(u""));
}

// Checks the screen at 800 by 600: the picture at the left, the list in the remaining width, and
// the spacing inside the list.
TEST_F(PvpInfoScreenTest, ThePictureStandsTopLeftAndTheInstructionsRunDownBesideIt) {
    Content::CMapPvpInfoInstruction first = {};
    first.m_TextInstruction = 51001;
    const Content::CMapPvpInfoInstruction* list[] = {&first};
    Content::CMapPvp pvp = {};
    pvp.m_InfoInstruction = {list, 1};
    m_map.map.m_Pvp = &pvp;
    const FrameId screen = Open();
    FrameSetPlacement(screen, {0, 0}, {800, 600});
    // The test has no text packs: a plain text gives the first line a height.
    const FrameId listFrame = FrameGetChild(screen, Pvp::PVP_INFO_CHILD_INSTRUCTIONS);
    // The raw text replaces the coded one in the first instruction, which otherwise would have no
    // height to check.
    CtlTextSetRawText(FrameGetChild(FrameGetChild(listFrame, 0), 0), u"Hold the flag");
    ui.Frame(0.05f);
    const RectF box = FrameGetRect(screen);
    const RectF picture = FrameGetRect(FrameGetChild(screen, Pvp::PVP_INFO_CHILD_IMAGE));
    EXPECT_FLOAT_NEAR(box.x0, picture.x0);
    // The picture starts 45 below the top, at 555, and is 512 high. The list beside it has the
    // same top but goes down to the bottom edge.
    EXPECT_FLOAT_NEAR(box.y1 - 45.0f, picture.y1);
    EXPECT_FLOAT_NEAR(512.0f, picture.x1 - picture.x0);
    EXPECT_FLOAT_NEAR(512.0f, picture.y1 - picture.y0);
    const RectF beside = FrameGetRect(listFrame);
    EXPECT_FLOAT_NEAR(picture.x1, beside.x0);
    EXPECT_FLOAT_NEAR(box.x1, beside.x1);
    EXPECT_FLOAT_NEAR(box.y1 - 45.0f, beside.y1);
    EXPECT_FLOAT_NEAR(box.y0, beside.y0);

    // 15 in from the left, 10 down from the top, 15 between instructions;
    // each text 1 below its instruction's top.
    const RectF one = FrameGetRect(FrameGetChild(listFrame, 0));
    // The closing text forms the second instruction, so one entry in the map is enough to check
    // the distance between two.
    const RectF two = FrameGetRect(FrameGetChild(listFrame, 1));
    EXPECT_FLOAT_NEAR(beside.x0 + 15.0f, one.x0);
    EXPECT_FLOAT_NEAR(beside.y1 - 10.0f, one.y1);
    EXPECT_GT(one.y1 - one.y0, 2.0f);
    EXPECT_FLOAT_NEAR(one.y0 - 15.0f, two.y1);
    EXPECT_FLOAT_NEAR(beside.x0 + 15.0f, two.x0);
    const RectF text = FrameGetRect(FrameGetChild(FrameGetChild(listFrame, 0), 0));
    EXPECT_FLOAT_NEAR(one.y1 - 1.0f, text.y1);
    EXPECT_FLOAT_NEAR(one.x0, text.x0);

    // A text too long for one line wraps short of the right edge's 5 (the
    // test font wraps in whole glyphs of 10).
    std::u16string wide;
    // 400 glyphs, far more than a line can hold, so the text has to wrap into several.
    for (int i = 0; i < 200; ++i)
        wide += u"a ";
    CtlTextSetRawText(FrameGetChild(FrameGetChild(listFrame, 0), 0), wide.c_str());
    ui.Frame(0.05f);
    const RectF wrapped = FrameGetRect(FrameGetChild(listFrame, 0));
    // More than twice the single-line height shows that the instruction grew with its text.
    EXPECT_GT(wrapped.y1 - wrapped.y0, 2.0f * (one.y1 - one.y0));
    EXPECT_LE(wrapped.x1, beside.x1 - 5.0f + 0.01f);
    // The wrapped text must also make use of the width: it may end at most 20, two glyphs, short
    // of the limit.
    EXPECT_GT(wrapped.x1, beside.x1 - 5.0f - 20.0f);
}

//============================================================================
// Game browser
//============================================================================

TEST(PvpServerNameCompare, FoldsOnlyAsciiLetters) {
    // The pair Z and underscore shows that letters are folded to lower case: z comes after the
    // underscore, while a capital Z would come before it. The accented pair differs in case alone
    // and still compares unequal. A shorter name sorts before a longer one with the same start,
    // and null counts as empty.
    const struct {
        const char16_t* a;
        const char16_t* b;
        int32_t sign;
    } cases[] = {
        {u"Arena", u"aRENA", 0},     {u"b", u"A", 1},           {u"A", u"b", -1},
        {u"Z", u"_", 1},             {u"ab", u"ABC", -1},       {u"\u00C9", u"\u00E9", -1},
        {u"", u"", 0},               {nullptr, u"", 0},
    };
    for (const auto& c : cases) {
        const int32_t r = PvpServerNameCompare(c.a, c.b);
        // Reduced to -1, 0 or 1, because only the sign of the result matters. The message has to
        // guard against the null name.
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << (c.a ? std::string(c.a, c.a + std::char_traits<char16_t>::length(c.a)) : "null");
    }
}

// Fills the PvP context with games and reads the list's grid back. The grid's rows exist only
// after ListUtConfigs has been called.
class PvpGameBrowserTest : public PvpWidgetTest {
protected:
    // The number goes into the first and the last part of the id, so ids differ at both ends.
    static Guid Game(uint32_t n) {
        Guid g{};
        g.data1 = n;
        g.data4[7] = static_cast<uint8_t>(n);
        return g;
    }
    // Makes a game in three steps: its configuration, its map rotation entry, and an update with
    // the current count. Without rotation the second step is left out; game n uses map 900 + n.
    void AddGame(uint32_t n, const wchar* name, uint32_t count, uint32_t maximum, bool rotation = true) {
        m_pvp.AddUtConfig(Game(n), 0, name, 0);
        if (rotation)
            m_pvp.AddUtMapRotation(Game(n), 0, 900 + n, maximum, 0);
        m_pvp.UpdateGame(0, 900 + n, count, maximum, Game(n), 0);
    }
    // The page is the dialog's inner frame and the list sits two children deeper. If one of them
    // is missing, the list stays null, which the tests assert before using it.
    FrameId Open() {
        dialog = CtlDialogCreate(parent, 0x900, 9, 0x30, &GameBrowser::CPvpGameBrowserDialogFrame::Proc, nullptr);
        FrameSetPlacement(dialog, {0, 0}, {660, 600});
        page = CtlDialogGetPageFrame(dialog);
        const FrameId serverPage = page ? FrameGetChild(page, 0) : 0;
        list = PvpServerList::CPvpServerListListFrame::FromFrameId(serverPage ? FrameGetChild(serverPage, 0) : 0);
        return dialog;
    }
    // Counts the messages with id 0x58, which the browser sends to ask for the list.
    size_t Requests() const {
        size_t n = 0;
        for (uint16_t id : m_host.Ids())
            n += id == 0x58;
        return n;
    }
    // Counts the messages with id 0x5A, which are sent to join a game.
    size_t Joins() const {
        size_t n = 0;
        for (uint16_t id : m_host.Ids())
            n += id == 0x5A;
        return n;
    }
    FrameId Cell(int32_t row, int32_t column) const { return list->Grid()->GetCellFrame(row, column); }
    // Walks the grid's row ids, starting from -1 and ending when -1 comes back, so it does not
    // assume consecutive ids.
    uint32_t RowCount() const {
        uint32_t n = 0;
        for (int32_t id = list->Grid()->GetNextRow(-1); id != -1; id = list->Grid()->GetNextRow(id))
            ++n;
        return n;
    }
    std::u16string CellText(int32_t row, int32_t column) const { return Coded(FrameGetChild(Cell(row, column), 0)); }
    // The last argument tells whether the pointer is inside the frame, which decides what a
    // release does.
    static void Click(FrameId frame, uint32_t msg, bool inside) { Mouse(frame, msg, 0, inside); }

    FrameId dialog = 0;
    FrameId page = 0;
    PvpServerList::CPvpServerListListFrame* list = nullptr;
};

// The request goes out when the browser opens and again whenever timer 0 fires, five seconds later
// each time.
TEST_F(PvpGameBrowserTest, AsksForTheListAtOnceAndOnEveryTimerZero) {
    Open();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1u, Requests());
    auto* browser = GameBrowser::CPvpGameBrowserDialogFrame::FromFrameId(page);
    ASSERT_NE(nullptr, browser);
    EXPECT_EQ(0u, browser->GetActiveTab());
    // The size of the page follows from the margins: 15 on each side make 660 into 630, and 45 at
    // top and bottom together make 600 into 555.
    const CtlDialogMargins margins = CtlDialogGetMargins(dialog);
    EXPECT_FLOAT_NEAR(15.0f, margins.left);
    EXPECT_FLOAT_NEAR(30.0f, margins.bottom);
    const Vec2 size = FrameMeasureNativeSize(page, {2000.0f, 2000.0f});
    EXPECT_FLOAT_NEAR(630.0f, size.x) << "660 less the side margins";
    EXPECT_FLOAT_NEAR(555.0f, size.y) << "600 less the top and bottom margins";
    EXPECT_FLOAT_NEAR(5.0f, FrameTimerGetPending(page, 0));

    // Without a pending timer the check below can tell whether the message armed it again; a timer
    // still running would hide that.
    FrameTimerKill(page, 0);
    // Timer id 1 is not the browser's own. It may neither send a request nor start timer 0.
    const FrameTimerMsg other = {1, 5.0f};
    Send(page, FRAME_MSG_TIMER, &other);
    EXPECT_EQ(1u, Requests());
    EXPECT_FLOAT_NEAR(-1.0f, FrameTimerGetPending(page, 0)) << "another timer id re-arms nothing";

    // Sent by hand, so the time passed does not matter: one request and a timer of 5 seconds.
    const FrameTimerMsg zero = {0, 5.0f};
    Send(page, FRAME_MSG_TIMER, &zero);
    EXPECT_EQ(2u, Requests());
    EXPECT_FLOAT_NEAR(5.0f, FrameTimerGetPending(page, 0));
    // Just past the interval, so the timer now fires by itself, once.
    Run(5.1f);
    EXPECT_EQ(3u, Requests());
}

// Covers how rows are filled, sorted, updated and cleared.
TEST_F(PvpGameBrowserTest, ListedGamesBecomeRowsAndClearingStartsTheIdsAgain) {
    Open();
    ASSERT_NE(nullptr, list);
    AddGame(1, u"Bravo", 3, 8);
    AddGame(2, u"alpha", 5, 10);
    // Shows how a game looks whose map and maximum are unknown: the row is there, with the text
    // for no map and 0 of 0 players.
    AddGame(3, u"Charlie", 0, 6, false);  // a configuration without its rotation entry
    m_pvp.ListUtConfigs();
    ASSERT_EQ(3u, RowCount());
    EXPECT_EQ(3u, list->GetNextRowId());

    // The test does not assume an order of rows, so it finds each game's row by the name it sorts
    // under.
    std::map<std::u16string, int32_t> rowOf;
    for (int32_t row = 0; row < 3; ++row) {
        const auto* name = CServerName::FromFrameId(Cell(row, 0));
        ASSERT_NE(nullptr, name);
        rowOf[name->GetSortKey()] = row;
        EXPECT_EQ(Str(TextEncodeIdArgs(PVP_SERVER_TEXT_NAME, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name->GetSortKey())})),
                  CellText(row, 0));
    }
    // Builds the expected text of the player column from the count and the maximum.
    const auto players = [](uint32_t count, uint32_t maximum) {
        return Str(TextEncodeIdArgs(PVP_SERVER_TEXT_PLAYERS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count),
                                                              TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, maximum)}));
    };
    EXPECT_EQ(players(3, 8), CellText(rowOf[u"Bravo"], 2));
    EXPECT_EQ(players(5, 10), CellText(rowOf[u"alpha"], 2));
    EXPECT_EQ(players(0, 0), CellText(rowOf[u"Charlie"], 2));
    EXPECT_EQ(Str(TextEncodeId(PVP_SERVER_TEXT_NO_MAP)), CellText(rowOf[u"Charlie"], 1));

    // Name order ignores case; the player column orders by count.
    TFArray<int32_t> keys;
    // The test accepts either direction: alpha and Charlie must stand at the two ends with Bravo
    // between them. With case respected, alpha would come after Charlie and Bravo would not be in
    // the middle.
    list->Grid()->SortByColumn(0, false);
    list->Grid()->GetShownRows(&keys);
    ASSERT_EQ(3u, keys.Count());
    const bool ascending = keys[0] == rowOf[u"alpha"];
    EXPECT_EQ(ascending ? rowOf[u"Charlie"] : rowOf[u"alpha"], keys[2]);
    EXPECT_EQ(rowOf[u"Bravo"], keys[1]);
    // The counts are 3, 5 and 0, so Bravo is in the middle again, whichever direction is used.
    list->Grid()->SortByColumn(2, false);
    list->Grid()->GetShownRows(&keys);
    EXPECT_EQ(rowOf[u"Bravo"], keys[1]);
    // Each column has a comparison of its own. Two missing cells must compare as not less, since a
    // sort needs a strict order.
    for (uint32_t column = 0; column < 3; ++column) {
        const CtlGridSortHandler compare = column == 0   ? &CServerName::Compare
                                           : column == 1 ? &CServerMap::Compare
                                                         : &CServerPlayers::Compare;
        const FrameId cell = Cell(0, column);
        EXPECT_TRUE(compare(0, cell)) << "a missing cell sorts after a present one, column " << column;
        EXPECT_FALSE(compare(cell, 0)) << column;
        EXPECT_FALSE(compare(0, 0)) << column;
    }

    // Updates change the listed game in place; an unlisted game changes nothing.
    m_pvp.UpdateGame(0, 901, 7, 8, Game(1), 0);
    // Game 77 was not configured, so the update finds no row; the other rows are checked for
    // unwanted changes.
    m_pvp.UpdateGame(0, 977, 9, 9, Game(77), 0);
    EXPECT_EQ(players(7, 8), CellText(rowOf[u"Bravo"], 2));
    EXPECT_EQ(players(5, 10), CellText(rowOf[u"alpha"], 2));
    EXPECT_EQ(players(0, 0), CellText(rowOf[u"Charlie"], 2));
    // The number kept for sorting has to follow the update along with the text.
    EXPECT_EQ(7u, CServerPlayers::FromFrameId(Cell(rowOf[u"Bravo"], 2))->GetPlayerCount());

    // Rows and the counter for the next id go back to the start, so listing again uses the ids
    // from 0.
    m_pvp.ClearGames();
    EXPECT_EQ(0u, RowCount());
    EXPECT_EQ(0u, list->GetNextRowId());
    m_pvp.ListUtConfigs();
    EXPECT_EQ(3u, RowCount());
    EXPECT_NE(0u, list->Grid()->GetRowBackgroundFrame(0));
}

// A join needs a press and a release inside the same row. The loop tries the incomplete gestures
// on both rows, then one full click follows.
TEST_F(PvpGameBrowserTest, ReleaseInsideAPressedRowJoinsOnceAndDisablesIt) {
    Open();
    ASSERT_NE(nullptr, list);
    AddGame(4, u"Delta", 1, 4);
    AddGame(5, u"Echo", 1, 4);
    m_pvp.ListUtConfigs();
    ASSERT_EQ(2u, RowCount());

    for (int32_t key = 0; key < 2; ++key) {
        const FrameId row = list->Grid()->GetRowBackgroundFrame(key);
        auto* fill = CServerFill::FromFrameId(row);
        ASSERT_NE(nullptr, fill);
        // The same value is read again after the cancelled press, to show that the row still takes
        // the mouse.
        EXPECT_EQ(17u, FrameMouseGetEnable(row));
        Click(row, FRAME_MSG_MOUSE_UP, true);
        EXPECT_EQ(0u, Joins()) << "a release without a press does nothing";

        // Hovered and pressed have a colour each, and the pressed one wins while the pointer is
        // also over the row.
        Send(row, FRAME_MSG_MOUSE_OVER, 1);
        EXPECT_EQ(PVP_SERVER_FILL_HOVERED, fill->FillColour());
        Click(row, FRAME_MSG_MOUSE_DOWN, true);
        EXPECT_EQ(PVP_SERVER_FILL_PRESSED, fill->FillColour());
        // Released outside: both states are dropped, the fill goes back to no colour, and nothing
        // is joined.
        Click(row, FRAME_MSG_MOUSE_UP, false);
        EXPECT_FALSE(fill->IsPressed());
        EXPECT_FALSE(fill->IsHovered());
        EXPECT_EQ(0u, fill->FillColour());
        EXPECT_EQ(0u, Joins()) << "released outside";
        EXPECT_EQ(17u, FrameMouseGetEnable(row));
    }

    const FrameId row = list->Grid()->GetRowBackgroundFrame(1);
    // Which of the two games got row 1 is not assumed; its name tells which id to expect.
    const Guid game = Game(std::u16string(CServerName::FromFrameId(Cell(1, 0))->GetSortKey()) == u"Echo" ? 5 : 4);
    Click(row, FRAME_MSG_MOUSE_DOWN, true);
    Click(row, FRAME_MSG_MOUSE_UP, true);
    // A second release on a row that has joined already must not send another message.
    Click(row, FRAME_MSG_MOUSE_UP, true);
    ASSERT_EQ(1u, Joins());
    // The row stops taking the mouse after joining but keeps its hover.
    EXPECT_EQ(0u, FrameMouseGetEnable(row));
    EXPECT_TRUE(CServerFill::FromFrameId(row)->IsHovered());
    // The message is a two-byte id followed by the game's id, which is compared byte by byte.
    const auto& sent = m_host.sent.back();
    ASSERT_EQ(2u + sizeof(Guid), sent.size());
    EXPECT_EQ(0, memcmp(sent.data() + 2, &game, sizeof(Guid))) << "the row's own game is joined";
}

// Maps 901 and 902 with names of text 7001 and 7002.
class CMapContent final : public Content::IContext {
public:
    // Installs itself as the content context and, on destruction, leaves none. It replaces the
    // fixture's content for as long as it lives.
    CMapContent() {
        for (uint32_t i = 0; i < 2; ++i) {
            m_maps[i].m_header.m_contentType = Content::CMapDef::TYPE;
            m_maps[i].m_DataId = 901 + i;
            m_maps[i].m_TextName = 7001 + i;
        }
        ContentContextSet(this);
    }
    ~CMapContent() override { ContentContextSet(nullptr); }
    // The context holds this object's address, so a copy could uninstall it too early.
    CMapContent(const CMapContent&) = delete;
    CMapContent& operator=(const CMapContent&) = delete;
    // The range check comes before the subtraction, which keeps the index within the two maps.
    // Other types and ids answer null, as for a map that is not known.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == Content::CMapDef::TYPE && dataId >= 901 && dataId <= 902)
            return &m_maps[dataId - 901].m_header;
        return nullptr;
    }

private:
    Content::CMapDef m_maps[2]{};
};

// The cell's text has to be looked up again whenever an update moves the game to another map.
TEST_F(PvpGameBrowserTest, TheMapCellFollowsTheGamesMap) {
    // Made before the browser opens, so the first lookup already finds the names.
    CMapContent maps;
    Open();
    ASSERT_NE(nullptr, list);
    AddGame(1, u"Bravo", 3, 8);  // rotation entry on map 901
    m_pvp.ListUtConfigs();
    ASSERT_EQ(1u, RowCount());
    EXPECT_EQ(Str(TextEncodeId(7001)), CellText(0, 1));

    // Map 902 was not in the rotation entry, so the name must come from the update.
    m_pvp.UpdateGame(0, 902, 3, 8, Game(1), 0);
    EXPECT_EQ(Str(TextEncodeId(7002)), CellText(0, 1));
    // A map that the content does not know brings the substitute text, and no decoding of the old
    // name may be left pending.
    m_pvp.UpdateGame(0, 999, 3, 8, Game(1), 0);
    EXPECT_EQ(Str(TextEncodeId(PVP_SERVER_TEXT_NO_MAP)), CellText(0, 1));
    EXPECT_FALSE(CServerMap::FromFrameId(Cell(0, 1))->IsDecodePending());
}

//============================================================================
// PvP dialogue
//============================================================================

TEST(CtlNumberFormat, DecimalDigitsOfTheWholeValue) {
    // The cases include zero, which needs one digit, a value past 32 bits, and the largest 64-bit
    // value.
    const struct {
        uint64_t value;
        const char16_t* digits;
    } cases[] = {
        {0, u"0"}, {7, u"7"}, {1000, u"1000"}, {4294967296ull, u"4294967296"}, {18446744073709551615ull, u"18446744073709551615"},
    };
    for (const auto& c : cases) {
        // The largest value has 20 digits, and one more character holds the terminator.
        wchar digits[21];
        CtlNumberFormat(c.value, digits);
        EXPECT_EQ(std::u16string(c.digits), std::u16string(digits)) << c.value;
    }
}

// The number control shows its digits as a literal string, not as a numeric parameter.
std::u16string NumberText(const char16_t* digits) {
    return Str(TextEncodeIdArgs(CTL_NUMBER_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, digits)}));
}

// Stands in for the tournament service and counts the requests. It installs itself on construction
// and uninstalls on destruction, so copying is ruled out.
class CTournament final : public TournamentClient::IContext {
public:
    CTournament() { TournamentClientContextSet(this); }
    ~CTournament() override { TournamentClientContextSet(nullptr); }
    CTournament(const CTournament&) = delete;
    CTournament& operator=(const CTournament&) = delete;
    void SendTournamentRequest() override { ++requests; }
    void NotifyTournamentResult(uint32_t) override {}
    void AddNotify(TournamentClient::ITournamentContextNotify*) override {}
    void RemoveNotify(TournamentClient::ITournamentContextNotify*) override {}
    uint32_t requests = 0;
};

// Records each message as its own copy of the bytes, since the sender's buffer is valid only
// during the call.
class CMissionHost final : public MissionClient::IMissionHost {
public:
    CMissionHost() { MissionClient::MissionSetHost(this); }
    ~CMissionHost() { MissionClient::MissionSetHost(nullptr); }
    CMissionHost(const CMissionHost&) = delete;
    CMissionHost& operator=(const CMissionHost&) = delete;
    void SendGameMessage(const void* message, uint32_t bytes) override {
        const auto* p = static_cast<const uint8_t*>(message);
        sent.emplace_back(p, p + bytes);
    }
    std::vector<std::vector<uint8_t>> sent;
};

// The dialogue needs a map, a tournament context and a mission host; all three are members, so
// they exist for the whole test.
class PvpDialogueTest : public PvpWidgetTest {
protected:
    // Placed at its native size of 350 by 245, which the layout test relies on.
    FrameId Open() {
        const FrameId dialogue = FrameCreate(parent, 0x30, 40, &PvpDialogue::CPvpDialogue::Proc, nullptr);
        FrameSetPlacement(dialogue, {0, 0}, {350, 245});
        return dialogue;
    }
    // Each counter is a frame of its own, with the value as one of its children.
    static std::u16string Value(FrameId dialogue, int32_t glory) {
        return Coded(FrameGetChild(FrameGetChild(dialogue, glory), PvpDialogue::PVP_GLORY_CHILD_VALUE));
    }
    CharClient::CPlayer* Player() { return m_context->PlayerFind(2); }

    HudWidgetTest::CMap m_map;
    CTournament m_tournament;
    CMissionHost m_mission;
};

// The second counter is 2 to the power of 32 plus 5. Cut to 32 bits it would read 5.
TEST_F(PvpDialogueTest, ShowsThePlayersTwoCountersWholeAndFollowsThem) {
    Player()->GetAccountMgr()->SetAccountCounters(12, 4294967301ull);
    const FrameId dialogue = Open();
    // The open dialog is known to the dialog manager, and the check at the end makes sure that it
    // is signed off again.
    EXPECT_EQ(1u, UiGetDialogMgr()->IsDialogOpen(PvpDialogue::PVP_DIALOGUE_DIALOG));
    EXPECT_EQ(Str(TextEncodeId(PvpDialogue::PVP_DIALOGUE_TEXT_GLORY_FIRST)),
              Coded(FrameGetChild(FrameGetChild(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_FIRST),
                                  PvpDialogue::PVP_GLORY_CHILD_LABEL)));
    EXPECT_EQ(Str(TextEncodeId(PvpDialogue::PVP_DIALOGUE_TEXT_GLORY_SECOND)),
              Coded(FrameGetChild(FrameGetChild(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_SECOND),
                                  PvpDialogue::PVP_GLORY_CHILD_LABEL)));
    EXPECT_EQ(NumberText(u"12"), Value(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_FIRST));
    EXPECT_EQ(NumberText(u"4294967301"), Value(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_SECOND))
        << "a counter past 32 bits is not cut";

    // No frame is run between the change and the checks, so the values follow the notification
    // directly.
    Player()->GetAccountMgr()->SetAccountCounters(13, 0);
    EXPECT_EQ(NumberText(u"13"), Value(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_FIRST));
    EXPECT_EQ(NumberText(u"0"), Value(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_SECOND));

    // The change after this must not reach the destroyed dialogue.
    FrameDestroy(dialogue);
    EXPECT_EQ(0u, UiGetDialogMgr()->IsDialogOpen(PvpDialogue::PVP_DIALOGUE_DIALOG));
    Player()->GetAccountMgr()->SetAccountCounters(14, 1);  // no observer left behind
}

// Each button has its own receiver, so the counts on both sides are checked after each click.
TEST_F(PvpDialogueTest, TheButtonsAskForATournamentAndTheLobby) {
    const FrameId dialogue = Open();
    FrameSendMsg(FrameGetChild(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_TOURNAMENT), CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(1u, m_tournament.requests);
    EXPECT_TRUE(m_mission.sent.empty());

    FrameSendMsg(FrameGetChild(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_LOBBY), CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(1u, m_tournament.requests);
    ASSERT_EQ(1u, m_mission.sent.size());
    // The id 0xA1 as a 32-bit word, low byte first, without further data.
    const std::vector<uint8_t> request = {0xA1, 0, 0, 0};  // the id word alone
    EXPECT_EQ(request, m_mission.sent[0]);

    // Another notification of a button does nothing.
    FrameNotifyParent(FrameGetChild(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_LOBBY), CTL_BTN_NOTIFY_CHECKED, 0,
                      nullptr);
    EXPECT_EQ(1u, m_mission.sent.size());
    EXPECT_TRUE(FrameIsValid(dialogue));
}

// Reads the dialogue from top to bottom: a title area of 32, the two counters, a gap of 25, the
// text, and the two buttons on the bottom edge.
TEST_F(PvpDialogueTest, RowsStandUnderTheTitleAndTheButtonsSideBySideAtTheBottom) {
    const FrameId dialogue = Open();
    EXPECT_FLOAT_NEAR(350.0f, FrameGetNativeSize(dialogue).x);
    EXPECT_FLOAT_NEAR(245.0f, FrameGetNativeSize(dialogue).y);
    Run(0.05f);
    const auto rect = [dialogue](int32_t code) { return FrameGetRect(FrameGetChild(dialogue, code)); };
    const RectF first = rect(PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_FIRST);
    const RectF second = rect(PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_SECOND);
    const RectF text = rect(PvpDialogue::PVP_DIALOGUE_CHILD_TEXT);
    const RectF tournament = rect(PvpDialogue::PVP_DIALOGUE_CHILD_TOURNAMENT);
    const RectF lobby = rect(PvpDialogue::PVP_DIALOGUE_CHILD_LOBBY);
    // The first row's top is at 245 - 32 = 213, and the second follows without a gap.
    EXPECT_NEAR(245.0f - 32.0f, first.y1, 0.5f);
    EXPECT_NEAR(first.y0, second.y1, 0.5f);
    EXPECT_NEAR(0.0f, first.x0, 0.5f);
    EXPECT_NEAR(350.0f, first.x1, 0.5f) << "the rows fill the width";
    EXPECT_NEAR(second.y0 - 25.0f, text.y1, 0.5f);
    EXPECT_NEAR(0.0f, tournament.y0, 0.5f);
    EXPECT_NEAR(0.0f, lobby.y0, 0.5f);
    EXPECT_NEAR(0.0f, tournament.x0, 0.5f);
    // The buttons touch: the lobby button starts where the tournament button ends.
    EXPECT_NEAR(tournament.x1, lobby.x0, 0.5f);

    // The value stands at the right, the label at the left, 75 wide at least.
    const FrameId glory = FrameGetChild(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_GLORY_FIRST);
    const RectF label = FrameGetRect(FrameGetChild(glory, PvpDialogue::PVP_GLORY_CHILD_LABEL));
    const RectF value = FrameGetRect(FrameGetChild(glory, PvpDialogue::PVP_GLORY_CHILD_VALUE));
    EXPECT_NEAR(0.0f, label.x0, 0.5f);
    EXPECT_NEAR(350.0f, value.x1, 0.5f);
    // The label asks for at least 75. It has no decoded text here, so the row's width is 75 plus
    // the value's.
    EXPECT_FLOAT_NEAR(75.0f + (value.x1 - value.x0), FrameGetNativeSize(glory).x);
}

// On the lobby map the same button uses the text with the next higher id.
TEST_F(PvpDialogueTest, TheLobbyButtonTakesTheNextTextInTheLobbyMap) {
    // Real texts are installed, since a button's label can be read only as shown text.
    CharTest::CCombatTexts texts;
    texts.Add(PvpDialogue::PVP_DIALOGUE_TEXT_LOBBY, u"Lobby");
    texts.Add(PvpDialogue::PVP_DIALOGUE_TEXT_LOBBY + 1, u"Leave the lobby");
    texts.Install();
    std::vector<std::u16string> labels;
    for (const uint32_t gameType : {MISSION_PVP_GAME_TYPE_NONE, MISSION_PVP_GAME_TYPE_LOBBY}) {
        m_map.map.m_PvpGameType = gameType;
        const FrameId dialogue = Open();
        // Gives the texts time to be decoded before the label is read.
        TextAdvance(40);
        TFArray<wchar> label;
        CtlBtnGetLabel(FrameGetChild(dialogue, PvpDialogue::PVP_DIALOGUE_CHILD_LOBBY), &label);
        labels.push_back(CtlTest::Str(label));
        FrameDestroy(dialogue);
    }
    // The order of the labels is the order of the two game types in the loop.
    EXPECT_EQ((std::vector<std::u16string>{u"Lobby", u"Leave the lobby"}), labels);
}

//============================================================================
// Conquest strip
//============================================================================

class PvpConquestTest : public PvpWidgetTest {
protected:
    // Text ids for the tooltips. They are compared in coded form, so no texts need to exist for
    // them.
    static constexpr uint32_t FRIEND_TEXT = 61001;
    static constexpr uint32_t FOE_TEXT = 61002;
    static constexpr uint32_t MINE_NAME = 61003;

    // Builds a conquest map with three lists of markers. An icon appears for a list when one of
    // its entries has its marker on the map.
    void SetUp() override {
        PvpWidgetTest::SetUp();
        // The context is created as an interface. The concrete class is needed because the tests
        // add and remove markers as the server would.
        m_markers = static_cast<MarkerClient::CContext*>(
            static_cast<MarkerClient::IContext*>(MarkerClientContextCreate()));
        MarkerClientContextSet(m_markers);
        Def(m_millRed, 300, u"millred.png", 0);
        Def(m_millBlue, 301, u"millblue.png", 0);
        Def(m_mine, 302, u"mine.png", MINE_NAME);
        const Content::IContentDef* red = m_content.FindByUid(Content::CTeamDef::TYPE, TEAM_RED);
        const Content::IContentDef* blue = m_content.FindByUid(Content::CTeamDef::TYPE, TEAM_BLUE);
        // The mill changes hands between the teams; the mine names no team,
        // and a second list shows the mine again for the blue team.
        m_entries[0] = {nullptr, {&m_millRed.m_header, 0}, {red, 0}};
        // The entry's last part names the team that holds the point: the same team as the player's
        // gives the friend tooltip, another one the foe tooltip, and none the marker's own
        // description.
        m_entries[1] = {nullptr, {&m_millBlue.m_header, 0}, {blue, 0}};
        m_entries[2] = {nullptr, {&m_mine.m_header, 0}, {nullptr, 0}};
        m_entries[3] = {nullptr, {&m_mine.m_header, 0}, {blue, 0}};
        m_millList[0] = &m_entries[0];
        m_millList[1] = &m_entries[1];
        m_mineList[0] = &m_entries[2];
        m_againList[0] = &m_entries[3];
        m_lists[0].m_CapPointMarker = {m_millList, 2};
        m_lists[1].m_CapPointMarker = {m_mineList, 1};
        m_lists[2].m_CapPointMarker = {m_againList, 1};
        for (uint32_t i = 0; i < 3; ++i)
            m_listPtrs[i] = &m_lists[i];
        m_config.m_CapPointMarkerList = {m_listPtrs, 3};
        m_config.m_TextMarkerToolTipFriend = FRIEND_TEXT;
        m_config.m_TextMarkerToolTipFoe = FOE_TEXT;
        m_mapPvp.m_UiConquestConfig = &m_config;
        m_map.map.m_PvpGameType = Pvp::PVP_PVP_GAME_TYPE_CONQUEST;
        m_map.map.m_Pvp = &m_mapPvp;
        // The local player is on the red team, so red entries are friends and blue ones foes.
        m_pvp.SetTeam(TEAM_RED);
    }
    // The marker context has to outlive the widgets that observe it, so it is unset and destroyed
    // after the base has finished.
    void TearDown() override {
        PvpWidgetTest::TearDown();
        MarkerClientContextSet(nullptr);
        MarkerClientContextDestroy(static_cast<MarkerClient::IContext*>(m_markers));
    }
    // Fills the parts of a marker definition that the strip reads. The description is used where
    // an entry names no team.
    static void Def(Content::CMarkerDef& def, uint32_t uid, const wchar* icon, uint32_t description) {
        def.m_header.m_contentType = Content::CMarkerDef::TYPE;
        def.m_header.m_uid = uid;
        def.m_FileIcon = {icon, 0};
        def.m_TextDescription = description;
    }
    // Adds a marker as the server would report it. The default type is the capture point; other
    // types are used to check that the strip passes them over.
    void AddMarker(uint32_t markerId, const Content::CMarkerDef& def, uint8_t type = Pvp::PVP_MARKER_TYPE_CAPTURE_POINT) {
        const MarkerClient::CContext::ServerMarker marker = {0, markerId, &def, type, 0, 0, {{255, 255, 255, 255}},
                                                             u"", {0.0f, 0.0f, 0.0f}};
        ASSERT_TRUE(m_markers->AddPositionMarker(marker, MarkerCommon::MARKER_COORD_WORLD, 0.0f, 0));
    }
    FrameId Strip(FrameId bar) const { return FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CONQUEST); }
    static Pvp::CCapturePointIconFrame* Icon(FrameId strip, int32_t code) {
        return Pvp::CCapturePointIconFrame::FromFrameId(FrameGetChild(strip, code));
    }
    // Each icon as "art tooltip".
    static std::vector<std::u16string> Icons(FrameId strip) {
        // The codes run from 0 without gaps, so the first missing icon ends the loop. A missing
        // picture appears as the word none.
        std::vector<std::u16string> out;
        for (int32_t code = 0; Pvp::CCapturePointIconFrame* icon = Icon(strip, code); ++code) {
            auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(
                FrameGetChild(icon->ThisFrame(), Pvp::PVP_CAPTURE_POINT_CHILD_ICON));
            out.push_back((image && image->GetFileName() ? std::u16string(image->GetFileName()) : u"none") + u" " +
                          icon->GetTooltip());
        }
        return out;
    }
    static std::u16string Text(uint32_t id) { return Str(TextEncodeId(id)); }

    HudWidgetTest::CMap m_map;
    // Created in SetUp and destroyed in TearDown. A test that destroys it earlier has to put a new
    // one in its place.
    MarkerClient::CContext* m_markers = nullptr;
    Content::CMarkerDef m_millRed{}, m_millBlue{}, m_mine{};
    // The lists point to these entries and the configuration points to the lists, so they are
    // members and live as long as the fixture.
    Content::CMapPvpUiConquestCapPointMarker m_entries[4]{};
    const Content::CMapPvpUiConquestCapPointMarker* m_millList[2] = {};
    const Content::CMapPvpUiConquestCapPointMarker* m_mineList[1] = {};
    const Content::CMapPvpUiConquestCapPointMarker* m_againList[1] = {};
    Content::CMapPvpUiConquestCapPointMarkerList m_lists[3]{};
    const Content::CMapPvpUiConquestCapPointMarkerList* m_listPtrs[3] = {};
    Content::CMapPvpUiConquestConfig m_config{};
    Content::CMapPvp m_mapPvp{};
};

// The order of the icons is that of the lists in the map, not that in which the markers arrive.
TEST_F(PvpConquestTest, OneIconPerListedCapturePointWithItsSideOrItsName) {
    AddMarker(1, m_millRed);
    AddMarker(2, m_mine);
    // The blue mill has a marker too, but of type 4. If types were ignored, the first icon could
    // come out as the blue mill.
    AddMarker(3, m_millBlue, 4);  // another type names no capture point
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    const FrameId strip = Strip(bar);
    ASSERT_NE(0u, strip);
    EXPECT_EQ((std::vector<std::u16string>{u"millred.png " + Text(FRIEND_TEXT), u"mine.png " + Text(MINE_NAME),
                                           u"mine.png " + Text(FOE_TEXT)}),
              Icons(strip));
    // The mine is named by two lists, so it appears twice, once under its description and once
    // with the tooltip for a foe.
    EXPECT_EQ(Icon(strip, 1)->GetMarker(), Icon(strip, 2)->GetMarker()) << "two entries, one marker";

    // The blue team takes the mill: the server swaps the mill's marker.
    m_markers->RemoveMarker(0, 1);
    // Between the removal and the new marker the mill has none, so its icon goes away and the
    // others close up.
    EXPECT_EQ((std::vector<std::u16string>{u"mine.png " + Text(MINE_NAME), u"mine.png " + Text(FOE_TEXT)}),
              Icons(strip));
    // The new marker matches the second entry of the mill's list, the one of the blue team. The
    // icon returns to its first place with the other art and the foe tooltip.
    AddMarker(4, m_millBlue);
    EXPECT_EQ((std::vector<std::u16string>{u"millblue.png " + Text(FOE_TEXT), u"mine.png " + Text(MINE_NAME),
                                           u"mine.png " + Text(FOE_TEXT)}),
              Icons(strip));

    // A marker of another type leaves the icons as they are.
    const FrameId first = FrameGetChild(strip, 0);
    // Compares frame ids: had the strip been rebuilt for these two calls, child 0 would be a
    // different frame.
    AddMarker(5, m_mine, 4);
    m_markers->RemoveMarker(0, 5);
    EXPECT_EQ(first, FrameGetChild(strip, 0));

    // Hovering an icon with a tooltip opens it.
    Send(first, FRAME_MSG_MOUSE_OVER, 1);
    // The tooltip is a child that does not exist until the pointer enters.
    EXPECT_NE(0u, FrameGetChild(first, Pvp::PVP_CAPTURE_POINT_CHILD_TOOLTIP));
}

// Two markers give three icons, as the mine is listed twice.
TEST_F(PvpConquestTest, IconsStandInARowBelowTheClock) {
    AddMarker(1, m_millRed);
    AddMarker(2, m_mine);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    const FrameId strip = Strip(bar);
    Run(0.05f);
    // Three icons of 32 with two gaps of 2 make 100.
    EXPECT_FLOAT_NEAR(3 * 32.0f + 2 * 2.0f, FrameGetNativeSize(strip).x);
    EXPECT_FLOAT_NEAR(32.0f, FrameGetNativeSize(strip).y);
    const RectF clock = FrameGetRect(FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CLOCK));
    const RectF icons = FrameGetRect(strip);
    EXPECT_LE(icons.y1, clock.y0 + 0.5f) << "the clock stands above the capture points";
    EXPECT_NEAR(400.0f, (icons.x0 + icons.x1) / 2.0f, 0.5f);
    // The step from one icon to the next is 32 + 2.
    float x = 0.0f;
    for (int32_t code = 0; code < 3; ++code, x += 34.0f)
        EXPECT_NEAR(icons.x0 + x, FrameGetRect(FrameGetChild(strip, code)).x0, 0.5f) << code;
}

// The strip depends on the map's game type, the icons on its configuration. A missing type removes
// the child, a missing configuration leaves it empty.
TEST_F(PvpConquestTest, OnlyConquestMapsGetTheStripAndAMapWithoutItsConfigurationShowsNoIcons) {
    AddMarker(1, m_millRed);
    m_map.map.m_PvpGameType = 9;
    const FrameId other = Create(&Pvp::CPvpGameStatusFrame::Proc);
    EXPECT_EQ(0u, Strip(other));
    EXPECT_NE(0u, FrameGetChild(other, Pvp::PVP_STATUS_CHILD_CLOCK));
    FrameDestroy(other);

    m_map.map.m_PvpGameType = Pvp::PVP_PVP_GAME_TYPE_CONQUEST;
    m_mapPvp.m_UiConquestConfig = nullptr;
    // Starts collecting log lines before the bar is created, because the error is reported while
    // it is built.
    TestSupport::CLogLines log;
    const FrameId bare = Create(&Pvp::CPvpGameStatusFrame::Proc);
    ASSERT_NE(0u, Strip(bare));
    EXPECT_TRUE(Icons(Strip(bare)).empty());
    EXPECT_TRUE(log.Has("config", LOG_ERROR));
}

// The marker context can go away before the widget does. The strip then has to drop its pointer,
// so that its own destruction does not unregister from it.
TEST_F(PvpConquestTest, TheStripLetsGoOfAMarkerContextThatGoesAway) {
    AddMarker(1, m_millRed);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    ASSERT_EQ(1u, Icons(Strip(bar)).size());
    MarkerClientContextDestroy(static_cast<MarkerClient::IContext*>(m_markers));
    // A fresh context takes the place of the old one, so TearDown has something valid to destroy.
    m_markers = static_cast<MarkerClient::CContext*>(
        static_cast<MarkerClient::IContext*>(MarkerClientContextCreate()));
    MarkerClientContextSet(m_markers);
    FrameDestroy(bar);  // must not reach the context that is gone
}

}  // namespace
