/*
 * Drives the manager through its notifications and OnTimer, and checks the state, the frames that
 * exist and the effect calls made. The fixture swaps the effect table for one that writes to
 * s_effects, so no real post-processing is touched. Each test builds its character first, then
 * calls Start or StartInProfessionState, which creates the manager and runs Init. Fades end only
 * when the fake UI is advanced, so tests that expect a widget to be gone have to step time.
 */
#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::Gameplay;

// First code of the timer range given to Init; the going-downed timer is this one.
constexpr uint32_t FIRST_TIMER = 100001;

std::vector<std::string> s_effects;
void SetColors(const uint8_t tint[3], const uint8_t*, float, float, float) {
    // The third component alone tells the effects apart: 231 for dead, 192 for downed and 0 for
    // the profession state.
    s_effects.push_back("colours " + std::to_string(tint[2]));
}
// The duration is dropped, so the expected lists do not depend on configuration values.
void FadeIn(float) {
    s_effects.push_back("in");
}
void FadeOut(float) {
    s_effects.push_back("out");
}
constexpr DownedEffects RECORDED = {SetColors, FadeIn, FadeOut};

class GpDownedManagerTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    GpDownedManagerTest() {
        PrefResetForTest();
        PrefInit();
        // Installed before any manager exists, so that the calls made during Init are recorded
        // too.
        CDownedManager::SetEffectsForTest(&RECORDED);
        s_effects.clear();
        // Player 2 is the one m_self refers to and the one Start gives control of the character.
        m_context->PlayerCreate(2, u"Ann", Guid{});
        m_character = m_context->CharacterCreate(&m_self);
    }
    ~GpDownedManagerTest() override {
        // The manager goes first, while the scene and the character still exist and the recording
        // table is still installed, because its destructor unregisters itself and calls fadeOut.
        m_part.reset();
        DestroyScene();
        CDownedManager::SetEffectsForTest(nullptr);
        PrefResetForTest();
    }
    // Returns void because the fatal gtest assertions need that. A failure leaves only this
    // helper, with m_part still empty.
    void Start(uint32_t lifeState = 0) {
        if (lifeState)
            m_character->SetInitialLifeState(lifeState);
        ASSERT_TRUE(m_character->Finalize());
        // Control is taken before Init, which looks up the controlled character only once.
        m_context->PlayerFind(2)->TakeControl(m_character);
        m_part = std::make_unique<CDownedManager>();
        m_part->Init(m_scene, 300030, 400030, 300018, 400018, FIRST_TIMER, 110001);
    }
    // Starts with the character in profession state 5.
    void StartInProfessionState(uint32_t lifeState) {
        ASSERT_TRUE(m_character->CreateSkillbar());
        ASSERT_TRUE(m_character->CreateProfession(new CharClient::CProfessionWarrior(m_character)));
        // Set before the manager exists, so Init finds the state itself instead of being notified
        // of it.
        m_character->GetProfession()->SetState(5);
        Start(lifeState);
    }
    bool Has(CDownedManager::EWidget widget) const { return m_part->Widget(widget) != 0; }
    bool HasAny() const {
        // The rally banner is left out because no transition hides it; counting it would keep
        // RunFades going to its limit.
        for (uint32_t w = 0; w < CDownedManager::WIDGETS; ++w)
            if (w != CDownedManager::RALLY_BANNER && Has(static_cast<CDownedManager::EWidget>(w)))
                return true;
        return false;
    }
    // Lets the fades run out (bounded).
    void RunFades() {
        // At most 100 steps of 0.05, or 5 seconds, well beyond the half-second fades. A widget
        // that never goes ends the loop and fails the caller's own check.
        for (int i = 0; i < 100 && HasAny(); ++i)
            m_ui.Advance(0.05f);
    }

    CharTest::CHost m_host;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self{3, CharTest::PlayerWord(2)};
    CharClient::CCharacter* m_character = nullptr;
    std::unique_ptr<CDownedManager> m_part;
};

TEST_F(GpDownedManagerTest, EnteringWhileDownedShowsTheBarsAtOnceWithoutBanner) {
    Start(CharClient::CHAR_LIFE_DOWNED);
    EXPECT_EQ(UI_STATE_DOWNED, m_part->GetState());
    EXPECT_TRUE(Has(CDownedManager::HEALTH_BAR));
    EXPECT_TRUE(Has(CDownedManager::SKILLBAR));
    EXPECT_FALSE(Has(CDownedManager::BANNER));
    // One effect only: the move from uninitialized to downed does not pass through the
    // going-downed state.
    EXPECT_EQ((std::vector<std::string>{"colours 192", "in"}), s_effects);
}

TEST_F(GpDownedManagerTest, ARevivalInTheFirstTwoSecondsKillsTheTimer) {
    Start();
    EXPECT_EQ(UI_STATE_NORMAL, m_part->GetState());
    m_part->OnDowned(m_character, nullptr);
    EXPECT_EQ(UI_STATE_GOING_DOWNED, m_part->GetState());
    EXPECT_TRUE(Has(CDownedManager::BANNER));
    // The timer was set by the transition itself; no time has been advanced yet.
    EXPECT_NEAR(2.0f, FrameTimerGetPending(m_scene, FIRST_TIMER), 1e-4f);
    m_part->OnRevive(m_character, 0, 0);
    EXPECT_EQ(UI_STATE_NORMAL, m_part->GetState());
    // A negative pending time stands for a timer that is not running.
    EXPECT_LT(FrameTimerGetPending(m_scene, FIRST_TIMER), 0.0f);
    EXPECT_EQ((std::vector<std::string>{"colours 192", "in", "out"}), s_effects);
    // A neighbouring code from the manager's own range is still not handled.
    EXPECT_EQ(0, m_part->OnTimer(FIRST_TIMER + 1));
}

TEST_F(GpDownedManagerTest, TheBannerOfACharacterInStateGroupOneCarriesTheSurfaceStyle) {
    Start();
    // Movement states 5 and 6 are group 1; 1 is land, 7 the other water group.
    const std::pair<uint32_t, uint32_t> cases[] = {{5, 0x400}, {1, 0}, {7, 0}, {6, 0x400}};
    for (auto [state, style] : cases) {
        const Agent::AgentStateRecord record = {0, 0, state, 0};
        ASSERT_TRUE(m_character->OnMovementState(&record));
        m_part->OnDowned(m_character, nullptr);
        const FrameId banner = m_part->Widget(CDownedManager::BANNER);
        ASSERT_NE(0u, banner) << state;
        EXPECT_EQ(style, FrameTestStyles(banner, 0x400)) << state;
        m_part->OnRevive(m_character, 0, 0);
        // The banner must be really gone before the next case, since Show reuses an existing frame
        // and the style is set only at creation.
        RunFades();
        ASSERT_FALSE(Has(CDownedManager::BANNER)) << state;
    }
}

TEST_F(GpDownedManagerTest, DeathWhileDownedSwapsTheSkillBarForTheRallyPanel) {
    Start();
    m_part->OnDowned(m_character, nullptr);
    // The timer is delivered by hand, so the test need not advance two seconds.
    EXPECT_EQ(1, m_part->OnTimer(FIRST_TIMER));
    EXPECT_EQ(UI_STATE_DOWNED, m_part->GetState());
    m_part->OnDeath(m_character, nullptr);
    EXPECT_EQ(UI_STATE_DEAD, m_part->GetState());
    EXPECT_TRUE(Has(CDownedManager::RALLY));
    // The skill bar fades out and goes; the health bar stays.
    for (int i = 0; i < 100 && Has(CDownedManager::SKILLBAR); ++i)
        m_ui.Advance(0.05f);
    EXPECT_FALSE(Has(CDownedManager::SKILLBAR));
    EXPECT_TRUE(Has(CDownedManager::HEALTH_BAR));
}

TEST_F(GpDownedManagerTest, ARallyRevivalShowsItsBannerAndBadTransitionsAreLogged) {
    Start();
    // The character is already normal, so this also shows that the rally banner does not depend on
    // a state change.
    m_part->OnRevive(m_character, 0, 1);
    EXPECT_TRUE(Has(CDownedManager::RALLY_BANNER));
    EXPECT_EQ(UI_STATE_NORMAL, m_part->GetState());
    m_part->OnDeath(m_character, nullptr);
    // Capturing starts after the valid transitions, just before the one that should be logged.
    TestSupport::CLogLines log;
    m_part->OnDowned(m_character, nullptr);
    EXPECT_TRUE(log.Has("Invalid state transition: 3 -> 1", LOG_ERROR));
    EXPECT_EQ(UI_STATE_GOING_DOWNED, m_part->GetState());
    // Another character's notification changes nothing.
    CharTest::CFakeAgent other{9, CharTest::PlayerWord(5)};
    // A real character, not a null pointer, so it is the comparison with the controlled character
    // that rejects it.
    CharClient::CCharacter* stranger = m_context->CharacterCreate(&other);
    m_part->OnDeath(stranger, nullptr);
    EXPECT_EQ(UI_STATE_GOING_DOWNED, m_part->GetState());
}

TEST_F(GpDownedManagerTest, TheRallyPanelStaysAwayWhileTheInstanceFlagBit0IsSet) {
    InstanceTest::CFake instance;
    instance.flags = 1;
    Start();
    m_part->OnDeath(m_character, nullptr);
    EXPECT_EQ(UI_STATE_DEAD, m_part->GetState());
    EXPECT_TRUE(Has(CDownedManager::HEALTH_BAR));
    EXPECT_FALSE(Has(CDownedManager::RALLY));
    m_part->OnRevive(m_character, 0, 0);
    // Cleared while the manager lives on, which shows that the flag is read at each showing and
    // not kept from Init.
    instance.flags = 0;
    m_part->OnDeath(m_character, nullptr);
    EXPECT_TRUE(Has(CDownedManager::RALLY));
}

TEST_F(GpDownedManagerTest, AnUnlistedTransitionTakesDownWhatTheOldStateShowed) {
    Start();
    m_part->OnDeath(m_character, nullptr);
    ASSERT_TRUE(Has(CDownedManager::HEALTH_BAR) && Has(CDownedManager::RALLY));
    m_part->OnDowned(m_character, nullptr);  // 3 -> 1 is not in the table
    EXPECT_TRUE(Has(CDownedManager::BANNER));
    // The fallback path has to start the timer as well, or the character would stay in the
    // going-downed state.
    EXPECT_NEAR(2.0f, FrameTimerGetPending(m_scene, FIRST_TIMER), 1e-4f);
    m_part->OnRevive(m_character, 0, 0);
    EXPECT_EQ(UI_STATE_NORMAL, m_part->GetState());
    // The health bar and the rally panel were sent away by the unlisted step, the banner by the
    // listed one from 1 to 0; all three fades must finish.
    RunFades();
    EXPECT_FALSE(Has(CDownedManager::HEALTH_BAR));
    EXPECT_FALSE(Has(CDownedManager::RALLY));
    EXPECT_FALSE(Has(CDownedManager::BANNER));
    // The last effect call comes from Revert on returning to normal.
    EXPECT_EQ("out", s_effects.back());
}

// Leaving profession state 5 goes back to dead when the character died
// meanwhile, else to normal.
class GpDownedLeaveTest : public GpDownedManagerTest,
                          public testing::WithParamInterface<std::pair<uint32_t, EDownedState>> {};

TEST_P(GpDownedLeaveTest, LeavingProfessionState5FollowsTheLifeState) {
    StartInProfessionState(GetParam().first);
    // Holds for the dead character as well, because Init tests the profession state before the
    // life state.
    EXPECT_EQ(UI_STATE_PROFESSION, m_part->GetState());
    // Reaches the manager as a notification whose previous state is 5.
    m_character->GetProfession()->SetState(0);
    EXPECT_EQ(GetParam().second, m_part->GetState());
}

INSTANTIATE_TEST_SUITE_P(LifeStates, GpDownedLeaveTest,
                         testing::Values(std::pair{CharClient::CHAR_LIFE_DEAD, UI_STATE_DEAD},
                                         std::pair{CharClient::CHAR_LIFE_ALIVE, UI_STATE_NORMAL}));

// Every bar stands centred with its bottom edge at its own height above the
// rectangle's bottom.
TEST_F(GpDownedManagerTest, TheLayoutCentresEachWidgetAtItsHeight) {
    StartInProfessionState(CharClient::CHAR_LIFE_ALIVE);
    ASSERT_TRUE(Has(CDownedManager::LIFE_FORCE_BAR) && Has(CDownedManager::SKILLBAR));
    // The centre is (100 + 900) / 2 = 500 and the lower edge is 20, so the expected bottoms are
    // 180 and 115.
    m_part->Layout({100.0f, 20.0f, 900.0f, 620.0f});
    for (const auto& [widget, bottom] : {std::pair{CDownedManager::LIFE_FORCE_BAR, 160.0f},
                                         std::pair{CDownedManager::SKILLBAR, 95.0f}}) {
        SCOPED_TRACE(widget);
        const FrameId frame = m_part->Widget(widget);
        FramePlacement placement = {};
        FrameGetPlacement(frame, &placement);
        EXPECT_FLOAT_NEAR(placement.bottom, 20.0f + bottom);
        // Uses the frame's own native width, so the test does not depend on the size of the bars.
        EXPECT_FLOAT_NEAR(placement.left, 500.0f - FrameGetNativeSize(frame).x / 2.0f);
    }
}

}  // namespace
