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

constexpr uint8_t FIRST = CharCommon::SKILL_ANIM_STEP_LOOP_START;
constexpr uint8_t LAST = CharCommon::SKILL_ANIM_STEP_LOOP_END;

// The root under the controlled character; orders come through the
// character's own notifications.
class SkillProgressFramesTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        m_root = FrameCreate(parent, 0x10, 22, &CSkillProgressRootFrame::Proc, nullptr);
        FrameSetPlacement(m_root, {0, 0}, {400, 100});
        FrameSendMsg(m_root, SKILL_PROGRESS_MSG_SET_CHARACTER,
                     static_cast<CharClient::ICharacter*>(m_character), nullptr);
    }
    void Start(const CAnimation& animation, int32_t minLoop = 0, int32_t fullLoop = 0) {
        m_ability.ability.m_LoopStepCount[0] = minLoop;
        m_ability.ability.m_LoopStepCount[1] = fullLoop;
        ASSERT_TRUE(m_order.InitWithRecord(&m_skill, 0, &animation.record));
        m_character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, static_cast<Agent::IAgent*>(nullptr),
                            &m_skill.m_header, 0u, static_cast<const CharCommon::ISkillAnimationData*>(&m_order));
    }
    template <typename F>
    F* Frame0() const {
        return F::FromFrameId(FrameGetChild(m_root, 0));
    }
    CSkillProgressSegmentFrame* Segment(int32_t code) const {
        const FrameId frame = FrameGetChild(m_root, 0);
        return frame ? CSkillProgressSegmentFrame::FromFrameId(FrameGetChild(frame, code)) : nullptr;
    }
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }

    SbTest::CAbilitySkill m_ability;
    Content::CSkillDef& m_skill = m_ability.skill;
    CharCommon::CSkillAnimationData m_order;
    FrameId m_root = 0;
};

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

TEST_F(SkillProgressFramesTest, ShortCastGetsNoBar) {
    CAnimation animation({{0, 0, 1000}}, {{3, 200}, {3, 500}});
    Start(animation);
    EXPECT_EQ(0u, FrameGetChild(m_root, 0));
}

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
    EXPECT_EQ(2, charge->GetChargeStageIndex());
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_STOPPED), Segment(first)->GetState());
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_STOPPED), Segment(first + 1)->GetState());
    // A lower charge cannot take the stages back.
    m_character->Notify(&CharClient::ICharacterNotify::OnSkillChargeStage, static_cast<Agent::IAgent*>(nullptr),
                        &m_skill.m_header, 5u);
    EXPECT_EQ(2, charge->GetChargeStageIndex());
}

TEST_F(SkillProgressFramesTest, AnotherCharacterClearsTheBars) {
    CAnimation animation({{0, 0, 1000}}, {{3, 300}, {3, 500}});
    Start(animation);
    ASSERT_NE(0u, FrameGetChild(m_root, 0));
    FrameSendMsg(m_root, SKILL_PROGRESS_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(nullptr), nullptr);
    EXPECT_EQ(0u, FrameGetChild(m_root, 0));
}

}  // namespace
