#include "Game/Ui/Widgets/Pvp/PvpGameStatus.h"
#include "Game/Ui/Widgets/Pvp/PvpRespawnTimer.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui;

constexpr uint32_t TEAM_RED = 501;
constexpr uint32_t TEAM_BLUE = 502;

std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return CtlTest::Str(coded);
}

std::u16string Str(const wchar* coded) {
    return coded ? std::u16string(coded) : std::u16string();
}

class PvpWidgetTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        PvpClientContextSet(&m_pvp);
        m_pvp.StartGame(3, 0, PvpClient::PVP_GAME_FLAG_MATCH_PHASE, 0);
    }
    void TearDown() override {
        CControlledFixture::TearDown();
        PvpClientContextSet(nullptr);
    }
    FrameId Create(FrameProc proc, uint32_t styles = 0x10) {
        const FrameId id = FrameCreate(parent, styles, 7, proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {800, 64});
        return id;
    }
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }

    PvpTest::CHost m_host;
    PvpTest::CContent m_content;
    PvpClient::CContext m_pvp;
};

//============================================================================
// Game clock
//============================================================================

TEST(PvpGameTimerFormat, MinutesAndSecondsOfTheGameTime) {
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
        wchar minutes[6], seconds[6];
        PvpGameTimer::PvpGameTimerFormat(c.ms, minutes, seconds);
        EXPECT_EQ(std::u16string(c.minutes), std::u16string(minutes)) << c.ms;
        EXPECT_EQ(std::u16string(c.seconds), std::u16string(seconds)) << c.ms;
    }
}

TEST_F(PvpWidgetTest, ClockShowsTheGameTimeAndFadesIn) {
    m_pvp.StartGame(3, 61500, PvpClient::PVP_GAME_FLAG_MATCH_PHASE, 0);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    const FrameId clock = FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CLOCK);
    ASSERT_NE(0u, clock);
    const FrameId text = FrameGetChild(clock, PvpGameTimer::PVP_GAME_TIMER_CHILD_TEXT);
    ASSERT_NE(0u, text);
    EXPECT_EQ(Str(TextEncodeIdArgs(PvpGameTimer::PVP_GAME_TIMER_TEXT,
                                   {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"01"),
                                    TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"01")})),
              Coded(text));

    auto* timer = PvpGameTimer::CPvpGameTimerFrame::FromFrameId(clock);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IN}, timer->GetFade().State());
    EXPECT_LT(FrameGetOpacity(clock), 0.5f);
    Run(0.2f);
    const float midway = FrameGetOpacity(text);
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    EXPECT_FLOAT_NEAR(FrameGetOpacity(clock), midway);
    Run(5.0f);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IDLE}, timer->GetFade().State());
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(text));
    ASSERT_TRUE(FrameIsValid(text)) << "a fade-in keeps the clock's text";

    m_pvp.Advance(60000);  // the clock counts up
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
    return Str(TextEncodeIdArgs(Pvp::PVP_STATUS_TEXT_SCORE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, score)}));
}

TEST_F(PvpWidgetTest, ScoresFollowTheirTeamsByIndex) {
    PvpClient::CPvpCliStatMgr* stats = m_pvp.GetStatMgr();
    stats->AddTeam(TEAM_RED);
    stats->AddTeam(TEAM_BLUE);
    m_pvp.SetTeamScore(TEAM_RED, 4);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    const FrameId left = FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_0);
    const FrameId right = FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_1);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(0u, FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CONQUEST));
    EXPECT_EQ(ScoreText(4), Coded(left));
    EXPECT_EQ(ScoreText(0), Coded(right));

    m_pvp.SetTeamScore(TEAM_BLUE, 9);
    EXPECT_EQ(ScoreText(4), Coded(left));
    EXPECT_EQ(ScoreText(9), Coded(right));
    m_pvp.SetTeamScore(TEAM_RED, 12);
    EXPECT_EQ(ScoreText(12), Coded(left));

    // A team of no index changes nothing.
    stats->AddTeam(777);
    m_pvp.SetTeamScore(777, 50);
    EXPECT_EQ(ScoreText(12), Coded(left));
    EXPECT_EQ(ScoreText(9), Coded(right));

    FrameDestroy(bar);
    m_pvp.SetTeamScore(TEAM_RED, 13);  // no observer left behind
}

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
    EXPECT_GT(FrameGetNativeSize(one).x, 0.0f);
}

TEST_F(PvpWidgetTest, ScoresStandBesideTheClock) {
    m_pvp.GetStatMgr()->AddTeam(TEAM_RED);
    m_pvp.GetStatMgr()->AddTeam(TEAM_BLUE);
    m_pvp.SetTeamScore(TEAM_RED, 3);
    m_pvp.SetTeamScore(TEAM_BLUE, 5);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    Run(0.05f);
    const RectF clock = FrameGetRect(FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_CLOCK));
    const RectF left = FrameGetRect(FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_0));
    const RectF right = FrameGetRect(FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_1));
    EXPECT_NEAR(400.0f, (clock.x0 + clock.x1) / 2.0f, 0.5f);
    EXPECT_LE(left.x1, clock.x0 - 31.5f);
    EXPECT_GE(right.x0, clock.x1 + 31.5f);
}

TEST_F(PvpWidgetTest, HoveringAScoreNamesWhoseSideItIs) {
    m_pvp.GetStatMgr()->AddTeam(TEAM_RED);
    m_pvp.GetStatMgr()->AddTeam(TEAM_BLUE);
    m_pvp.SetTeam(TEAM_BLUE);
    const FrameId bar = Create(&Pvp::CPvpGameStatusFrame::Proc);
    Run(0.05f);
    const FrameHoverMsg left = {FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_0), 0};
    Send(bar, FRAME_MSG_HOVER_CHANGED, &left);
    EXPECT_NE(0u, FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_TOOLTIP_0));
    EXPECT_EQ(0u, FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_TOOLTIP_1));
    const FrameHoverMsg right = {FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_SCORE_1), 0};
    Send(bar, FRAME_MSG_HOVER_CHANGED, &right);
    EXPECT_NE(0u, FrameGetChild(bar, Pvp::PVP_STATUS_CHILD_TOOLTIP_1));
    const FrameHoverMsg elsewhere = {parent, 0};
    Send(bar, FRAME_MSG_HOVER_CHANGED, &elsewhere);
}

//============================================================================
// Respawn timer
//============================================================================

class PvpRespawnTest : public PvpWidgetTest {
protected:
    PvpRespawnTimer::CPvpRespawnTimerFrame* CreateTimer() {
        m_id = Create(&PvpRespawnTimer::CPvpRespawnTimerFrame::Proc, 0x30);
        return PvpRespawnTimer::CPvpRespawnTimerFrame::FromFrameId(m_id);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_id, code); }
    std::u16string CountdownText() const {
        const FrameId countdown = Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN);
        return countdown ? Coded(FrameGetChild(countdown, 0)) : std::u16string();
    }
    static std::u16string Seconds(uint32_t n) {
        return Str(TextEncodeIdArgs(PvpRespawnTimer::PVP_RESPAWN_TEXT_COUNTDOWN,
                                    {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)}));
    }

    FrameId m_id = 0;
};

TEST(PvpRespawnSeconds, CountsWholeSecondsUp) {
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {999, 1}, {1000, 2}, {9999, 10}, {10000, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], PvpRespawnTimer::PvpRespawnSeconds(c[0])) << c[0];
}

TEST_F(PvpRespawnTest, DeathShowsTheCountdownUntilTheTimeRunsOut) {
    m_pvp.SetRespawnTimer(4500);
    auto* timer = CreateTimer();
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(m_character, timer->GetCharacter());
    EXPECT_EQ(0u, Child(0));
    EXPECT_EQ(0u, Child(1));
    EXPECT_EQ(0u, Child(2));

    timer->OnDeath(m_character, nullptr);
    ASSERT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE));
    ASSERT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING));
    EXPECT_EQ(Str(TextEncodeId(PvpRespawnTimer::PVP_RESPAWN_TEXT_MESSAGE)),
              Coded(Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE)));
    EXPECT_EQ(Seconds(5), CountdownText());

    m_pvp.SetRespawnTimer(1000);
    Run(0.05f);
    EXPECT_EQ(Seconds(2), CountdownText());
    m_pvp.SetRespawnTimer(1);
    Run(0.05f);
    EXPECT_EQ(Seconds(1), CountdownText());

    // The countdown and its message give way in the same frame.
    m_pvp.SetRespawnTimer(0);
    ui.Frame(0.05f);
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    ASSERT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING));
    EXPECT_EQ(Str(TextEncodeId(PvpRespawnTimer::PVP_RESPAWN_TEXT_WAITING)),
              Coded(Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING)));

    m_pvp.SetRespawnTimer(3000);
    ui.Frame(0.05f);
    EXPECT_NE(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_WAITING));
}

TEST_F(PvpRespawnTest, FadesInAtDeathAndOutFromWhereItStandsAtRevival) {
    m_pvp.SetRespawnTimer(8000);
    auto* timer = CreateTimer();
    timer->OnDeath(m_character, nullptr);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IN}, timer->GetFade().State());
    Run(0.15f);
    const float partway = timer->GetFade().Opacity();
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 1.0f);
    EXPECT_FLOAT_NEAR(partway, FrameGetOpacity(m_id));
    EXPECT_FLOAT_NEAR(partway, FrameGetOpacity(Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE)));

    timer->OnRevive(m_character, 0, 0);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_OUT}, timer->GetFade().State());
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_MESSAGE));
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_FLOAT_NEAR(partway, timer->GetFade().Opacity());
    ui.Frame(0.05f);
    EXPECT_LT(timer->GetFade().Opacity(), partway + 0.05f);
    Run(5.0f);
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IDLE}, timer->GetFade().State());
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(m_id));
}

TEST_F(PvpRespawnTest, OtherCharactersAndAGoneCharacterAreIgnored) {
    m_pvp.SetRespawnTimer(8000);
    auto* timer = CreateTimer();
    CharTest::CFakeAgent otherAgent(4, CharTest::PlayerWord(3));
    CharClient::CCharacter* other = m_context->CharacterCreate(&otherAgent);
    ASSERT_NE(nullptr, other);
    timer->OnDeath(other, nullptr);
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
    EXPECT_EQ(uint32_t{Pvp::PVP_FADE_IDLE}, timer->GetFade().State());

    timer->OnDestroy(m_character);
    EXPECT_EQ(nullptr, timer->GetCharacter());
    timer->OnDeath(m_character, nullptr);
    EXPECT_EQ(0u, Child(PvpRespawnTimer::PVP_RESPAWN_CHILD_COUNTDOWN));
}

// No character module, so no local character.
class PvpRespawnAloneTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        PvpClientContextSet(&m_pvp);
    }
    void TearDown() override {
        CFixture::TearDown();
        PvpClientContextSet(nullptr);
    }

    PvpTest::CHost m_host;
    PvpClient::CContext m_pvp;
};

TEST_F(PvpRespawnAloneTest, WithoutALocalCharacterNothingIsObserved) {
    m_pvp.SetRespawnTimer(5000);
    const FrameId id = FrameCreate(parent, 0x30, 12, &PvpRespawnTimer::CPvpRespawnTimerFrame::Proc, nullptr);
    auto* timer = PvpRespawnTimer::CPvpRespawnTimerFrame::FromFrameId(id);
    ASSERT_NE(nullptr, timer);
    EXPECT_EQ(nullptr, timer->GetCharacter());
    for (int i = 0; i < 3; ++i)
        ui.Frame(0.05f);
    for (int32_t code = 0; code < 3; ++code)
        EXPECT_EQ(0u, FrameGetChild(id, code)) << code;
}

}  // namespace
