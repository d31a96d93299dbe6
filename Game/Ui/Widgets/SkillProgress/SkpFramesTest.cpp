/*
 * Plays skill orders to the progress root through the controlled character's own notifications and
 * reads the result back from the child frames. The fixture sets the loop counts, builds an order
 * from a small animation record and announces it; the root answers with a child frame whose
 * segments are then checked for state, span, art and place. Time passes only when a test runs UI
 * frames, so states that follow an event are read at once, while sizes and fade-outs need frames
 * first. The root numbers its children upwards from 0, and the helpers look at child 0, so a test
 * with a second order looks that frame up by its own code.
 */
#include "Game/Ui/Widgets/SkillProgress/SkpFrames.h"

#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"
#include "Game/Ui/Widgets/SkillProgress/SkpTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::SkillProgress;
using SkpTest::CAnimation;

// Set together on one step, the two flags make that step a whole loop, its start and its end at
// once.
constexpr uint8_t FIRST = CharCommon::SKILL_ANIM_STEP_LOOP_START;
constexpr uint8_t LAST = CharCommon::SKILL_ANIM_STEP_LOOP_END;

// The root under the controlled character; orders come through the
// character's own notifications.
class SkillProgressFramesTest : public SbTest::CControlledFixture {
protected:
    // The base fixture has to come first, as it supplies the parent frame and the character used
    // here. The 400 x 100 placement is twice the bar's size each way, which leaves room to see it
    // being centred.
    void SetUp() override {
        CControlledFixture::SetUp();
        m_root = FrameCreate(parent, 0x10, 22, &CSkillProgressRootFrame::Proc, nullptr);
        FrameSetPlacement(m_root, {0, 0}, {400, 100});
        FrameSendMsg(m_root, SKILL_PROGRESS_MSG_SET_CHARACTER,
                     static_cast<CharClient::ICharacter*>(m_character), nullptr);
    }
    // The loop counts go in before the order is built and announced, because the bar takes its
    // timing from that order during the notification. A failed ASSERT here leaves only this
    // helper, so the calling test runs on and has to check the frame itself.
    void Start(const CAnimation& animation, int32_t minLoop = 0, int32_t fullLoop = 0, uint32_t activation = 0) {
        m_ability.ability.m_LoopStepCount[0] = minLoop;
        m_ability.ability.m_LoopStepCount[1] = fullLoop;
        ASSERT_TRUE(m_order.InitWithRecord(&m_skill, 0, &animation.record));
        m_character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, static_cast<Agent::IAgent*>(nullptr),
                            &m_skill.m_header, activation, static_cast<const CharCommon::ISkillAnimationData*>(&m_order));
    }
    // Finds the first order's frame only; later orders get higher codes. F has to match the kind
    // that the order's timing and activation lead to.
    template <typename F>
    F* Frame0() const {
        return F::FromFrameId(FrameGetChild(m_root, 0));
    }
    CSkillProgressSegmentFrame* Segment(int32_t code) const {
        const FrameId frame = FrameGetChild(m_root, 0);
        return frame ? CSkillProgressSegmentFrame::FromFrameId(FrameGetChild(frame, code)) : nullptr;
    }
    FrameId SegmentId(int32_t code) const { return FrameGetChild(FrameGetChild(m_root, 0), code); }
    // A missing segment reads as 99, so a comparison reports a mismatch instead of going through a
    // null pointer.
    uint32_t State(int32_t code) const {
        const CSkillProgressSegmentFrame* segment = Segment(code);
        return segment ? segment->GetState() : 99u;
    }
    // With isLater at 0 this is the execute that a bar reacts to; 1 stands for a later hit of the
    // same skill.
    void Execute(uint32_t isLater = 0) {
        m_character->Notify(&CharClient::ICharacterNotify::OnSkillStepPhase, &m_skill.m_header, isLater, 0u);
    }
    // A normal end reaches the frames as OnSkillCancel and an interrupt as OnSkillEnd, the reverse
    // of what the names suggest.
    void Finish() {
        m_character->Notify(&CharClient::ICharacterNotify::OnSkillCancel, static_cast<Agent::IAgent*>(nullptr),
                            &m_skill.m_header);
    }
    void Interrupt() {
        m_character->Notify(&CharClient::ICharacterNotify::OnSkillEnd, static_cast<Agent::IAgent*>(nullptr),
                            &m_skill.m_header, 0u, static_cast<const CharCommon::ISkillAnimationData*>(&m_order));
    }
    // Cuts the wait into frames of at most 0.05 s, so delays and fades advance as they would in
    // play. The small limit keeps a rounding remainder from adding one more frame.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }

    SbTest::CAbilitySkill m_ability;
    Content::CSkillDef& m_skill = m_ability.skill;
    // Kept as a member because the notifications pass its address: Interrupt hands over the same
    // object that Start announced. Each Start builds it anew, so it describes the latest order.
    CharCommon::CSkillAnimationData m_order;
    FrameId m_root = 0;
};

// The 300 ms execute time becomes the segment's end of 0.3 s. The execute stops the segment rather
// than finishing it, so it plays the completed look while the frame waits and fades; 0.8 s covers
// the 0.55 s this takes.
TEST_F(SkillProgressFramesTest, WarmupBarEndsOnExecuteAndGoesAwayWhenFaded) {
    CAnimation animation({{0, 0, 1000}}, {{3, 300}, {3, 500}});
    Start(animation);
    CSkillProgressWarmupFrame* warmup = Frame0<CSkillProgressWarmupFrame>();
    ASSERT_NE(nullptr, warmup);
    EXPECT_TRUE(warmup->IsTracked());
    ASSERT_NE(nullptr, Segment(0));
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_RUNNING), Segment(0)->GetState());
    EXPECT_FLOAT_NEAR(0.3f, Segment(0)->GetData().end);
    m_character->Notify(&CharClient::ICharacterNotify::OnSkillStepPhase, &m_skill.m_header, 0u, 0u);
    EXPECT_FALSE(warmup->IsTracked());
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_STOPPED), Segment(0)->GetState());
    // 0.15 s, then a 0.4 s fade that destroys the frame.
    Run(0.8f);
    EXPECT_EQ(0u, FrameGetChild(m_root, 0));
}

// An execute at 0.2 s earns no bar, while 0.3 s in the test above does, so the limit lies between
// the two.
TEST_F(SkillProgressFramesTest, ShortCastGetsNoBar) {
    CAnimation animation({{0, 0, 1000}}, {{3, 200}, {3, 500}});
    Start(animation);
    EXPECT_EQ(0u, FrameGetChild(m_root, 0));
}

// With the first execute at 0 s there is no cast to show, so segment 1 is not made and the channel
// runs at once instead of waiting for an execute.
TEST_F(SkillProgressFramesTest, ImmediateChannelHasOnlyItsChannelSegment) {
    CAnimation animation({{0, 0, 2000}}, {{3, 0}, {3, 1500}});
    Start(animation);
    ASSERT_NE(nullptr, Frame0<CSkillProgressChannelFrame>());
    ASSERT_NE(nullptr, Segment(0));
    EXPECT_EQ(nullptr, Segment(1));
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_RUNNING), Segment(0)->GetState());
    EXPECT_EQ(0u, Segment(0)->GetMode());
}

TEST_F(SkillProgressFramesTest, ChargeValueStepsThroughTheStagesOneByOne) {
    CAnimation animation({{0, FIRST | LAST, 500}}, {{3, 0}, {3, 2000}}, true);
    Start(animation, 1, 3);
    CSkillProgressChargeFrame* charge = Frame0<CSkillProgressChargeFrame>();
    ASSERT_NE(nullptr, charge);
    EXPECT_EQ(0, charge->GetChargeStageIndex());
    const int32_t first = SKILL_PROGRESS_CHARGE_CHILD_FIRST;
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_RUNNING), Segment(first)->GetState());
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_IDLE), Segment(first + 1)->GetState());
    // Past both thresholds at once.
    m_character->Notify(&CharClient::ICharacterNotify::OnSkillChargeStage, static_cast<Agent::IAgent*>(nullptr),
                        &m_skill.m_header, 25u);
    // There are two stages, with indices 0 and 1, so index 2 means both are passed. The jump from
    // 0 still stops each one on the way, which is why neither is left running or idle.
    EXPECT_EQ(2, charge->GetChargeStageIndex());
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_STOPPED), Segment(first)->GetState());
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_STOPPED), Segment(first + 1)->GetState());
    // A lower charge cannot take the stages back.
    m_character->Notify(&CharClient::ICharacterNotify::OnSkillChargeStage, static_cast<Agent::IAgent*>(nullptr),
                        &m_skill.m_header, 5u);
    EXPECT_EQ(2, charge->GetChargeStageIndex());
}

// No UI frame runs between the message and the check, so the bars go at once, without the delay
// and fade of an ended order.
TEST_F(SkillProgressFramesTest, AnotherCharacterClearsTheBars) {
    CAnimation animation({{0, 0, 1000}}, {{3, 300}, {3, 500}});
    Start(animation);
    ASSERT_NE(0u, FrameGetChild(m_root, 0));
    FrameSendMsg(m_root, SKILL_PROGRESS_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(nullptr), nullptr);
    EXPECT_EQ(0u, FrameGetChild(m_root, 0));
}

// Typed as uint32_t like GetState's result, so the checks compare equal types without a cast.
constexpr uint32_t RUNNING = SEGMENT_STATE_RUNNING, STOPPED = SEGMENT_STATE_STOPPED, IDLE = SEGMENT_STATE_IDLE,
                   FINISHED = SEGMENT_STATE_FINISHED;

// Execute times 0.5 s and 2 s: a cast of 0.5 s, then a channel of 1.5 s.
class SkillProgressChannelTest : public SkillProgressFramesTest {
protected:
    void SetUp() override {
        SkillProgressFramesTest::SetUp();
        Start(m_animation);
        m_channel = Frame0<CSkillProgressChannelFrame>();
        ASSERT_NE(nullptr, m_channel);
        ASSERT_NE(nullptr, Segment(0));
        ASSERT_NE(nullptr, Segment(1));
    }
    // The later time is listed first on purpose for this check: the cast still has to end at the
    // earlier one, 0.5 s.
    CAnimation m_animation{{{0, 0, 3000}}, {{3, 2000}, {3, 500}}};
    CSkillProgressChannelFrame* m_channel = nullptr;
};

// The cast has code 1 and the channel code 0, so codes do not give the running order. Both carry
// the same total of 2 s, which lets each find its share of one bar.
TEST_F(SkillProgressChannelTest, TheCastRunsFirstAndTheChannelFollowsItsSpan) {
    const SegmentData cast = Segment(1)->GetData(), channel = Segment(0)->GetData();
    EXPECT_EQ(5u, Segment(1)->GetMode());
    EXPECT_FLOAT_NEAR(0.0f, cast.start);
    EXPECT_FLOAT_NEAR(0.5f, cast.end);
    EXPECT_FLOAT_NEAR(2.0f, cast.total);
    EXPECT_EQ(0u, Segment(0)->GetMode());
    EXPECT_FLOAT_NEAR(0.5f, channel.start);
    EXPECT_FLOAT_NEAR(2.0f, channel.end);
    EXPECT_FLOAT_NEAR(2.0f, channel.total);
    EXPECT_EQ(RUNNING, State(1));
    EXPECT_EQ(IDLE, State(0));
    EXPECT_LT(FrameGetZOrder(SegmentId(1)), FrameGetZOrder(SegmentId(0)));

    // The root centres the 200 x 50 bar; the cast takes e1 / e2 of it.
    ui.Frame(0.01f);
    const FrameId frame = FrameGetChild(m_root, 0);
    EXPECT_FLOAT_NEAR(100.0f, FrameGetPosition(frame).x);
    EXPECT_FLOAT_NEAR(25.0f, FrameGetPosition(frame).y);
    // The cast covers 0.5 of 2.0 s, a quarter of 200, so 50 wide; the channel starts there and
    // takes the other 1.5 s, 150.
    EXPECT_FLOAT_NEAR(50.0f, FrameGetSize(SegmentId(1)).x);
    EXPECT_FLOAT_NEAR(50.0f, FrameGetSize(SegmentId(1)).y);
    EXPECT_FLOAT_NEAR(50.0f, FrameGetPosition(SegmentId(0)).x);
    EXPECT_FLOAT_NEAR(150.0f, FrameGetSize(SegmentId(0)).x);

    // A later hit is no execute of the cast.
    Execute(1);
    EXPECT_EQ(RUNNING, State(1));
    Execute();
    EXPECT_EQ(STOPPED, State(1));
    EXPECT_EQ(RUNNING, State(0));
    EXPECT_TRUE(m_channel->IsTracked());
    // Only the first execute counts: a second one 1 s later neither restarts
    // the channel nor holds it past its 1.5 s.
    Run(1.0f);
    Execute();
    EXPECT_EQ(RUNNING, State(0));
    // After 1 s of 1.5 s the fraction is about 0.67; a restart by the second execute would have
    // put it back to 0.
    EXPECT_GT(Segment(0)->Fraction(), 0.6f);
    // This brings the channel to 1.6 s, past its 1.5 s, and it is stopped with no further event.
    Run(0.6f);
    EXPECT_EQ(STOPPED, State(0));
}

TEST_F(SkillProgressChannelTest, FinishingEndsBothSegmentsAndAnInterruptLeavesThem) {
    Execute();
    Finish();
    EXPECT_FALSE(m_channel->IsTracked());
    EXPECT_EQ(STOPPED, State(1));  // only a running segment finishes
    EXPECT_EQ(FINISHED, State(0));
    // Events of the ended order change nothing more.
    Execute();
    Interrupt();
    EXPECT_EQ(FINISHED, State(0));

    Start(m_animation);
    // The first frame is still waiting to fade and holds code 0, so the new order is found under
    // code 1.
    const FrameId second = FrameGetChild(m_root, 1);
    ASSERT_NE(0u, second);
    Interrupt();
    EXPECT_FALSE(CSkillProgressChannelFrame::FromFrameId(second)->IsTracked());
    // The interrupt ends the tracking but sends this kind's segments nothing, so the cast stays as
    // it was while the frame fades.
    EXPECT_EQ(RUNNING, CSkillProgressSegmentFrame::FromFrameId(FrameGetChild(second, 1))->GetState());
}

TEST_F(SkillProgressFramesTest, WarmupAndGatherBarsFinishTheirSegmentOnEitherEnd) {
    CAnimation animation({{0, 0, 1000}}, {{3, 400}, {3, 500}});
    const struct {
        uint32_t activation;
        bool interrupt;
    } cases[] = {{0, false}, {0, true}, {SKILL_PROGRESS_ACTIVATION_GATHER, false},
                 {SKILL_PROGRESS_ACTIVATION_GATHER, true}};
    int32_t code = 0;  // each order gets the root's next child code
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.activation << (c.interrupt ? " interrupted" : " finished"));
        Start(animation, 0, 0, c.activation);
        const FrameId segment = FrameGetChild(FrameGetChild(m_root, code++), 0);
        const CSkillProgressSegmentFrame* bar = CSkillProgressSegmentFrame::FromFrameId(segment);
        ASSERT_NE(nullptr, bar);
        EXPECT_FLOAT_NEAR(0.4f, bar->GetData().end);
        EXPECT_EQ(RUNNING, bar->GetState());
        // A gathering bar, unlike a warmup bar, runs on past an execute.
        if (c.activation == SKILL_PROGRESS_ACTIVATION_GATHER) {
            Execute();
            EXPECT_EQ(RUNNING, bar->GetState());
        }
        // Both kinds treat the two ends alike, unlike the channel, whose segments an interrupt
        // leaves running.
        c.interrupt ? Interrupt() : Finish();
        EXPECT_EQ(FINISHED, bar->GetState());
        // Sizes are set during a frame. The four rounds add up to 0.04 s, well inside the 0.15 s
        // delay, so the earlier bars still exist and the codes keep counting up.
        ui.Frame(0.01f);
        EXPECT_FLOAT_NEAR(200.0f, FrameGetSize(segment).x);
        EXPECT_FLOAT_NEAR(50.0f, FrameGetSize(segment).y);
    }
}

TEST_F(SkillProgressFramesTest, ChargeStagesShareTheBarAndTheLoopsEndFinishesTheStage) {
    // Step 0 is the whole loop and step 1 is what follows it; reaching step 1 is what ends the
    // charge below.
    CAnimation animation({{0, FIRST | LAST, 500}, {0, 0, 100}}, {{3, 0}, {3, 2000}}, true);
    Start(animation, 1, 3);
    CSkillProgressChargeFrame* charge = Frame0<CSkillProgressChargeFrame>();
    ASSERT_NE(nullptr, charge);
    const int32_t first = SKILL_PROGRESS_CHARGE_CHILD_FIRST;
    EXPECT_EQ(1u, Segment(first)->GetMode());
    EXPECT_EQ(2u, Segment(first + 1)->GetMode());
    // Each stage lasts one 0.5 s loop step, so the second spans 0.5 to 1.0 of a 1.0 s total and
    // gets the right half of the bar, 100 of 200.
    EXPECT_FLOAT_NEAR(0.5f, Segment(first + 1)->GetData().start);
    EXPECT_FLOAT_NEAR(1.0f, Segment(first + 1)->GetData().end);
    EXPECT_FLOAT_NEAR(1.0f, Segment(first + 1)->GetData().total);
    ui.Frame(0.01f);
    EXPECT_FLOAT_NEAR(100.0f, FrameGetSize(SegmentId(first)).x);
    EXPECT_FLOAT_NEAR(100.0f, FrameGetPosition(SegmentId(first + 1)).x);
    EXPECT_FLOAT_NEAR(100.0f, FrameGetSize(SegmentId(first + 1)).x);

    m_character->Notify(&CharClient::ICharacterNotify::OnSkillChargeStage, static_cast<Agent::IAgent*>(nullptr),
                        &m_skill.m_header, 10u);
    EXPECT_EQ(1, charge->GetChargeStageIndex());
    // A step other than the loop's term is no end.
    auto reach = [&](uint32_t step) {
        m_character->Notify(&CharClient::ICharacterNotify::OnSkillAnimationBegin,
                            static_cast<Agent::IAgent*>(nullptr), &m_skill.m_header, 0u, step,
                            static_cast<const CharCommon::ISkillAnimationData*>(&m_order));
    };
    reach(0);
    EXPECT_TRUE(charge->IsTracked());
    reach(1);
    EXPECT_FALSE(charge->IsTracked());
    // Only the stage that was running finishes; the first was stopped when the charge moved on and
    // keeps that state.
    EXPECT_EQ(FINISHED, State(first + 1));
    EXPECT_EQ(STOPPED, State(first));
}

TEST_F(SkillProgressFramesTest, ASecondOrderGetsItsOwnFrameWhileTheFirstFades) {
    CAnimation animation({{0, 0, 1000}}, {{3, 300}, {3, 500}});
    Start(animation);
    Finish();
    // Takes the first frame past its 0.15 s delay and 0.05 s into its fade, so it is still there
    // when the second order starts.
    Run(0.2f);
    Start(animation);
    const FrameId first = FrameGetChild(m_root, 0), second = FrameGetChild(m_root, 1);
    ASSERT_NE(0u, second);
    EXPECT_TRUE(CSkillProgressWarmupFrame::FromFrameId(second)->IsTracked());
    EXPECT_FALSE(CSkillProgressWarmupFrame::FromFrameId(first)->IsTracked());
    EXPECT_EQ(0, FrameGetZOrder(first));
    EXPECT_EQ(1, FrameGetZOrder(second));
    // The first frame is now 0.8 s past its end, beyond the 0.55 s it lives. The second has outrun
    // its 0.3 s cast but got no ending event, so it stays.
    Run(0.6f);
    EXPECT_EQ(0u, FrameGetChild(m_root, 0));
    EXPECT_NE(0u, FrameGetChild(m_root, 1));
}

TEST_F(SkillProgressFramesTest, StagesFromTheFourthOnTakeTheLastArt) {
    CAnimation animation({{0, FIRST | LAST, 500}}, {{3, 0}, {3, 2000}}, true, 5);
    Start(animation, 1, 3);
    ASSERT_NE(nullptr, Frame0<CSkillProgressChargeFrame>());
    // The mode is the stage number from 1, held at 4. Five stages of 0.5 s give the total of 2.5 s
    // checked below.
    const uint32_t modes[] = {1, 2, 3, 4, 4};
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_NE(nullptr, Segment(SKILL_PROGRESS_CHARGE_CHILD_FIRST + i));
        EXPECT_EQ(modes[i], Segment(SKILL_PROGRESS_CHARGE_CHILD_FIRST + i)->GetMode()) << "stage " << i;
        EXPECT_FLOAT_NEAR(2.5f, Segment(SKILL_PROGRESS_CHARGE_CHILD_FIRST + i)->GetData().total);
    }
}

}  // namespace
