// The self meters' pulse, the experience bar following its character's core
// stats and the death-penalty indicator following its character.

#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"
#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeters.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Content/ConstTables.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ui::AgentStatus::CAgentStatusDeathPenalty;
using Ui::AgentStatus::CExperienceBarFrame;

//============================================================================
// Pulse
//============================================================================

TEST(MeterPulseTest, RateRunsFromTheLowToTheHighThreshold) {
    // At or below the low threshold the rate is 1, at the high one 0.5, and it runs linearly
    // between them. For health 0.5 between 0.33 and 0.68 that is 0.5 + 0.5 * (0.18 / 0.35) =
    // 0.757.
    const struct {
        const MeterPulse* pulse;
        float ratio;
        float rate;
    } cases[] = {
        {&HEALTH_PULSE, 0.1f, 1.0f},
        {&HEALTH_PULSE, 0.33f, 1.0f},
        {&HEALTH_PULSE, 0.5f, 0.757f},
        {&HEALTH_PULSE, 0.68f, 0.5f},
        {&ENDURANCE_PULSE, 0.2f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.rate, MeterPulseRate(*c.pulse, c.ratio), 1e-3f) << c.ratio;
}

TEST(MeterPulseTest, ARunningPulseFinishesItsCycleAboveTheHighThresholdAndStops) {
    float phase = 0.0f;
    // Health at 0.5: 0.757 cycles a second.
    MeterPulseStep(HEALTH_PULSE, &phase, 0.5f, 0.5f);
    // Half a second at 0.757 cycles a second.
    EXPECT_NEAR(0.3786f, phase, 1e-3f);
    // Wrapped past 1.
    MeterPulseStep(HEALTH_PULSE, &phase, 1.0f, 0.5f);
    // 0.3786 + 0.7571 = 1.1357, of which the whole cycle is dropped and the rest kept.
    EXPECT_NEAR(0.1357f, phase, 1e-3f);

    // Health back up: the cycle finishes at the high threshold's rate.
    MeterPulseStep(HEALTH_PULSE, &phase, 1.0f, 0.9f);
    // One second at 0.5 cycles a second added to 0.1357. The ratio 0.9 is above the high
    // threshold, yet a phase other than 0 goes on running.
    EXPECT_NEAR(0.6357f, phase, 1e-3f);
    MeterPulseStep(HEALTH_PULSE, &phase, 1.0f, 0.9f);
    // The sum 1.1357 passes the end of the cycle. Above the threshold the remainder is not carried
    // over, so the phase is exactly 0 and can be compared without a tolerance.
    EXPECT_EQ(0.0f, phase);
    // Resting: no new pulse starts.
    MeterPulseStep(HEALTH_PULSE, &phase, 1.0f, 0.9f);
    EXPECT_EQ(0.0f, phase);

    // Endurance just above 0.20 never starts one.
    MeterPulseStep(ENDURANCE_PULSE, &phase, 0.25f, 0.21f);
    EXPECT_EQ(0.0f, phase);
    MeterPulseStep(ENDURANCE_PULSE, &phase, 0.25f, 0.2f);
    // At 0.2 itself the pulse starts, at the full rate of 1: a quarter of a second gives a quarter
    // of a cycle.
    EXPECT_NEAR(0.25f, phase, 1e-5f);
}

TEST(MeterPulseTest, AlphaIsATriangleWaveAndColourLerpsBetweenThresholds) {
    // The alpha climbs to 255 at half a cycle and falls back the same way. A quarter gives 127.5,
    // which the expected 128 rounds up.
    EXPECT_EQ(0u, MeterPulseAlpha(0.0f));
    EXPECT_EQ(128u, MeterPulseAlpha(0.25f));
    EXPECT_EQ(255u, MeterPulseAlpha(0.5f));
    EXPECT_EQ(128u, MeterPulseAlpha(0.75f));

    // The top byte is the alpha of the phase, 0xFF at 0.5 and 0x80 at 0.25. The lower three are
    // the colour: white below the low threshold, A6A4A3 above the high one.
    EXPECT_EQ(0xFFFFFFFFu, MeterPulseColor(HEALTH_PULSE, 0.5f, 0.2f));
    EXPECT_EQ(0x80A6A4A3u, MeterPulseColor(HEALTH_PULSE, 0.25f, 0.9f));
    const uint32_t between = MeterPulseColor(HEALTH_PULSE, 0.5f, 0.5f);
    const uint32_t red = (between >> 16) & 0xFF;
    // Between the thresholds only the bounds are checked: red must have left both end colours,
    // whatever the exact blend.
    EXPECT_LT(0xA6u, red);
    EXPECT_GT(0xFFu, red);
    EXPECT_EQ(0xFFu, between >> 24);
}

//============================================================================
// Experience and death penalty values
//============================================================================

TEST(ExperienceBarValuesTest, FractionThroughTheLevelAndTheNextLevelCap) {
    const uint32_t low = ConstTableGetExperienceForLevel(10);
    const uint32_t high = ConstTableGetExperienceForLevel(11);
    // The fractions below divide the span between two levels, so an empty or reversed span would
    // make them meaningless.
    ASSERT_LT(low, high);
    EXPECT_FLOAT_NEAR(0.0f, ExperienceBarFraction(10, low));
    EXPECT_FLOAT_NEAR(0.5f, ExperienceBarFraction(10, low + (high - low) / 2));
    EXPECT_FLOAT_NEAR(1.0f, ExperienceBarFraction(10, high + 1000));
    // Experience under the level's start counts as an empty bar. The condition keeps the unsigned
    // subtraction from wrapping when the level starts at 0.
    EXPECT_FLOAT_NEAR(0.0f, ExperienceBarFraction(10, low > 0 ? low - 1 : 0));

    EXPECT_EQ(2u, ExperienceBarNextLevel(1));
    EXPECT_EQ(80u, ExperienceBarNextLevel(79));
    // Level 80 is the last one, so its next level is itself.
    EXPECT_EQ(80u, ExperienceBarNextLevel(80));
}

TEST(DeathPenaltyValuesTest, LevelsPickTheirCells) {
    uint32_t cell = 99;
    EXPECT_FALSE(DeathPenaltyCell(0, &cell));
    // Levels 1 and 2 have a cell of their own; from 3 on they share cell 2. Level 0 has none and
    // is reported by the return value.
    const uint32_t want[][2] = {{1, 0}, {2, 1}, {3, 2}, {7, 2}};
    for (const auto& c : want) {
        ASSERT_TRUE(DeathPenaltyCell(c[0], &cell));
        EXPECT_EQ(c[1], cell) << c[0];
    }
}

//============================================================================
// Widgets over a controlled character
//============================================================================

class CRecordingAudio final : public Au::IAuContext {
public:
    // Makes itself the current audio context for as long as it lives. The destructor clears it
    // again so that no later test plays into a destroyed object.
    CRecordingAudio() { AuContextSet(this); }
    ~CRecordingAudio() override { AuContextSet(nullptr); }
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// A controlled character with 60 of 120 health, with recording or fake services around it. The
// widgets under test are created by each test and destroyed by it before the fixture goes.
class AgentStatusWidgetTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        ASSERT_TRUE(character->CreateHealth(60.0f, 120.0f, 0.0f));
        controlled.Control();
        stats = character->GetCoreStats();
    }
    // Reads a text frame's coded string, not its visible text. An empty answer becomes an empty
    // string without reading the array's pointer.
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // Builds the expected text with the encoder itself, so the tests compare whole coded strings
    // and need no knowledge of the coding.
    static std::u16string Number(uint32_t n) {
        return TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)});
    }
    static void ExpectNativeSize(FrameId frame, Vec2 want) {
        // Makes the frame measure anew, so that a size from before the last change cannot satisfy
        // the check.
        FrameInvalidateNativeSize(frame);
        const Vec2 got = FrameGetNativeSize(frame);
        EXPECT_NEAR(want.x, got.x, 1e-4f);
        EXPECT_NEAR(want.y, got.y, 1e-4f);
    }

    // Must stay ahead of the next two members: they are initialised from it, and members are
    // initialised in the order of their declaration.
    HudWidgetTest::CControlled controlled;
    CharTest::CFakeAgent& agent = controlled.agent;
    CharClient::CCharacter* character = controlled.character;
    McTest::CRecordingMaterialCache materials;
    CRecordingAudio audio;
    HudWidgetTest::CFakeTracker tracker;
    CharClient::CCoreStats* stats = nullptr;
};

TEST_F(AgentStatusWidgetTest, ExperienceBarShowsTheLevelsOfTheCharacterItIsGiven) {
    ASSERT_TRUE(stats->SetLevel(80));
    ASSERT_TRUE(stats->SetEffectiveLevel(80));
    const FrameId bar = FrameCreate(parent, 0x30, 0, &CExperienceBarFrame::Proc, nullptr);
    FrameSendMsg(bar, FRAME_MSG_EX, static_cast<CharClient::ICharacter*>(character), 0);
    // While the effective level equals the level, a single number is shown. At 80 the next level
    // reads 80 as well.
    EXPECT_EQ(Number(80), Coded(FrameGetChild(bar, EXPERIENCE_BAR_CHILD_LEVEL)));
    EXPECT_EQ(Number(80), Coded(FrameGetChild(bar, EXPERIENCE_BAR_CHILD_NEXT_LEVEL)));

    // An effective level of its own: both numbers and the colour.
    ASSERT_TRUE(stats->SetEffectiveLevel(20));
    const std::u16string two = Coded(FrameGetChild(bar, EXPERIENCE_BAR_CHILD_LEVEL));
    // The effective level is the first number and the character's own level the second, so
    // exchanging them would fail the comparison.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(48795, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 20),
                                                      TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, 80),
                                                      TextParamString(TEXT_PARAM_LITERAL_FIRST, u"00A000")})),
              two);
    ExpectNativeSize(bar, {1024.0f, 10.0f});
    FrameDestroy(bar);
}

TEST_F(AgentStatusWidgetTest, ExperienceBarRunsToItsTargetAndSoundsOnAGain) {
    ASSERT_TRUE(stats->SetLevel(10));
    ASSERT_TRUE(stats->SetEffectiveLevel(10));
    const uint32_t low = ConstTableGetExperienceForLevel(10);
    const uint32_t high = ConstTableGetExperienceForLevel(11);
    // Set before the bar exists, so this first quarter of the level must not count as a gain.
    stats->SetExperience(low + (high - low) / 4, 0);
    const FrameId bar = FrameCreate(parent, 0x30, 0, &CExperienceBarFrame::Proc, nullptr);
    const FrameId progress = FrameGetChild(bar, EXPERIENCE_BAR_CHILD_PROGRESS);
    FrameSendMsg(bar, FRAME_MSG_EX, static_cast<CharClient::ICharacter*>(character), 0);
    // Taken at once when the character is set.
    Frame();
    EXPECT_NEAR(0.25f, CtlProgressGetRatio(progress), 1e-3f);

    stats->SetExperience(low + (high - low) * 3 / 4, 0);
    // Comparing the whole list proves that the cue played exactly once, and that neither creating
    // the bar nor giving it a character made a sound.
    EXPECT_EQ(std::vector<uint32_t>{55}, audio.cues);
    // The bar shows whole hundredths: it leaves 0.25 within a few frames
    // and is still far from the target then.
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        // The ratio moves only as frames run, so each check has to run one first.
        Frame();
        return CtlProgressGetRatio(progress) > 0.25f;
    }));
    // The target is 0.75; a bar that jumped there would fail this bound.
    EXPECT_LT(CtlProgressGetRatio(progress), 0.6f);
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        // Half a hundredth under the target leaves room for the steps in which the bar is shown.
        return CtlProgressGetRatio(progress) > 0.745f;
    }));

    // A new level runs up from empty.
    ASSERT_TRUE(stats->SetLevel(11));
    stats->SetExperience(ConstTableGetExperienceForLevel(12), 0);
    Frame();
    // The bar stood near 0.75 and its new target is the end of level 11. Less than half after one
    // frame is possible only if it restarted.
    EXPECT_LT(CtlProgressGetRatio(progress), 0.5f);

    // Without a character the bar hears no more.
    FrameSendMsg(bar, FRAME_MSG_EX, static_cast<CharClient::ICharacter*>(nullptr), 0);
    stats->SetExperience(high, 0);
    // The second cue belongs to the gain at level 11; the change made after the character was
    // taken away adds none.
    EXPECT_EQ(2u, audio.cues.size());
    EXPECT_EQ(std::u16string(), Coded(FrameGetChild(bar, EXPERIENCE_BAR_CHILD_LEVEL)));
    FrameDestroy(bar);
}

TEST_F(AgentStatusWidgetTest, DeathPenaltyTakesRoomOnlyWithALevel) {
    const FrameId dp = FrameCreate(parent, 0x10, 8, &CAgentStatusDeathPenalty::Proc, nullptr);
    CAgentStatusDeathPenalty* object = CAgentStatusDeathPenalty::FromFrameId(dp);
    ASSERT_NE(nullptr, object);
    object->SetSource(character);
    EXPECT_EQ(character->GetDeathPenalty(), object->GetSource());
    // A character without a penalty gives the indicator no size, so it takes no place in a layout.
    ExpectNativeSize(dp, {0.0f, 0.0f});

    character->GetDeathPenalty()->SetDeathPenalty(2);
    ExpectNativeSize(dp, {24.0f, 24.0f});
    // Back at level 0 the room is given up again, without setting the source anew.
    character->GetDeathPenalty()->SetDeathPenalty(0);
    ExpectNativeSize(dp, {0.0f, 0.0f});

    object->SetSource(nullptr);
    EXPECT_EQ(nullptr, object->GetSource());
    FrameDestroy(dp);
}

TEST_F(AgentStatusWidgetTest, HealthOrbShowsTheHealthAndPulsesWhileLow) {
    const FrameId orb = FrameCreate(parent, 0x30, 6, &Ui::AgentStatus::CSelfHealthFrame::Proc, nullptr);
    ASSERT_EQ(1u, tracker.listeners.size());
    // The orb enters itself with the tracker when it is created. The list held exactly one entry,
    // so the cast reaches this orb.
    auto* object = static_cast<Ui::AgentStatus::CSelfHealthFrame*>(tracker.listeners[0]);
    ExpectNativeSize(orb, {101.0f, 101.0f});
    tracker.health = 0.5f;
    Frame();
    EXPECT_EQ(Number(60), Coded(FrameGetChild(orb, 0)));
    // A ratio of 0.5 lies under the high threshold, so one frame is enough to start the pulse.
    EXPECT_GT(object->GetPulsePhase(), 0.0f);

    // A return to the normal health state stops the pulse at once.
    HudWidgetTest::CFakeTracker::TellState(object, &agent, 1);
    EXPECT_EQ(0.0f, object->GetPulsePhase());
    // Another agent's does not.
    Frame();
    // The frame just run started the pulse again, so a reset by the wrong agent would show here.
    CharTest::CFakeAgent other{4, CharTest::MonsterWord(1)};
    HudWidgetTest::CFakeTracker::TellState(object, &other, 1);
    EXPECT_GT(object->GetPulsePhase(), 0.0f);

    // High health: no new pulse starts.
    HudWidgetTest::CFakeTracker::TellState(object, &agent, 1);
    // The phase was reset just before, since a running pulse would finish its cycle even at high
    // health.
    tracker.health = 0.9f;
    character->GetHealth()->ApplyDelta(60.0f, 0, nullptr, nullptr, 0);
    Frame();
    EXPECT_EQ(0.0f, object->GetPulsePhase());
    // The number comes from the character's health, now 60 + 60. The tracker's 0.9 would have
    // given 108.
    EXPECT_EQ(Number(120), Coded(FrameGetChild(orb, 0)));

    // The tracker stops first: the orb leaves it and lives on.
    tracker.Shutdown();
    EXPECT_TRUE(tracker.listeners.empty());
    Frame();
    FrameDestroy(orb);
    // Destroying the orb after the tracker's shutdown must neither enter it again nor fail on the
    // missing entry.
    EXPECT_TRUE(tracker.listeners.empty());
}

TEST_F(AgentStatusWidgetTest, EnduranceBarFollowsTheTrackersRatio) {
    const FrameId bar = FrameCreate(parent, 0x30, 11, &Ui::AgentStatus::CSelfEnduranceFrame::Proc, nullptr);
    ASSERT_EQ(1u, tracker.listeners.size());
    auto* object = static_cast<Ui::AgentStatus::CSelfEnduranceFrame*>(tracker.listeners[0]);
    ExpectNativeSize(bar, {227.0f, 20.0f});
    // No endurance yet: nothing moves.
    tracker.endurance = 0.1f;
    Frame();
    // The tracker's ratio is already low, but a character without endurance keeps the phase at 0.
    EXPECT_EQ(0.0f, object->GetPulsePhase());
    ASSERT_TRUE(character->CreateEndurance(10, 100, 100));
    Frame();
    EXPECT_GT(object->GetPulsePhase(), 0.0f);
    FrameDestroy(bar);
    // Here the tracker is still running, so the bar has to take itself out of the list when it is
    // destroyed.
    EXPECT_TRUE(tracker.listeners.empty());
}

}  // namespace
