/*
 * Checks the timing sums and the choice of bar on small hand-built animations. Each case runs Init
 * on a CAnimation with chosen loop counts, then compares the times or passes the result to
 * SkillProgressChooseKind. Times go in as milliseconds and come out as seconds.
 */
#include "Game/Ui/Widgets/SkillProgress/SkpSkillTiming.h"

#include "Game/Ui/Widgets/SkillProgress/SkpTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::SkillProgress;
using SkpTest::CAnimation;

// Links a type record to an ability and the ability to a skill definition, which is enough for
// Init to accept it. The parts are members because the definition points at them and they must
// live through the test.
class SkillTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_abilityRecord.name = u"SkillAbility";
        m_ability.m_record = &m_abilityRecord;
        m_skill.m_TypePart = &m_ability;
        m_skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    }
    Content::TypeRecord m_abilityRecord = {};
    Content::CSkillAbility m_ability = {};
    Content::CSkillDef m_skill = {};
};

constexpr uint8_t FIRST = CharCommon::SKILL_ANIM_STEP_LOOP_START;
constexpr uint8_t LAST = CharCommon::SKILL_ANIM_STEP_LOOP_END;

TEST_F(SkillTimingTest, ExecuteTimesChooseTheBar) {
    const struct {
        uint32_t e1, e2;
        ESkillProgressKind kind;
    } cases[] = {
        {200, 500, SKILL_PROGRESS_NONE},
        {300, 500, SKILL_PROGRESS_WARMUP},
        {0, 1000, SKILL_PROGRESS_CHANNEL},
        {100, 1100, SKILL_PROGRESS_CHANNEL},
        {100, 1099, SKILL_PROGRESS_NONE},
    };
    // The rows sit on the limits: 300 ms is the first warmup, a gap of 1000 ms the first channel.
    // 100 to 1099 misses the channel by 1 ms and starts too early for a warmup.
    for (const auto& c : cases) {
        // The later execute comes first, with a trigger of another kind between, so neither order
        // nor foreign triggers may affect the result.
        CAnimation animation({{0, 0, 2000}}, {{3, c.e2}, {1, 50}, {3, c.e1}});
        SkillTiming timing;
        ASSERT_TRUE(timing.Init(&m_skill, &animation.record, 0, 0));
        EXPECT_EQ(c.kind, SkillProgressChooseKind(0, timing)) << c.e1 << " " << c.e2;
        EXPECT_FLOAT_NEAR(c.e1 / 1000.0f, timing.GetExecuteTime1());
        EXPECT_FLOAT_NEAR(c.e2 / 1000.0f, timing.GetExecuteTime2());
    }
    // No execute trigger: no bar, unless gathering.
    CAnimation none({{0, 0, 2000}}, {{1, 50}});
    SkillTiming timing;
    ASSERT_TRUE(timing.Init(&m_skill, &none.record, 0, 0));
    EXPECT_FALSE(timing.HasExecute1());
    EXPECT_EQ(SKILL_PROGRESS_NONE, SkillProgressChooseKind(0, timing));
    EXPECT_EQ(SKILL_PROGRESS_GATHER, SkillProgressChooseKind(SKILL_PROGRESS_ACTIVATION_GATHER, timing));
}

// Steps 100 | loop 200 (timed), 300 (charge) | 400: pre 0.1, a pass 0.5.
TEST_F(SkillTimingTest, LoopCountsStretchTheTimes) {
    CAnimation animation({{0, 0, 100}, {0, FIRST, 200}, {1, LAST, 300}, {0, 0, 400}}, {{3, 150}, {3, 700}});
    SkillTiming timing;
    ASSERT_TRUE(timing.Init(&m_skill, &animation.record, 1, 5));
    EXPECT_EQ(1u, timing.m_loopFirstStepIndex);
    EXPECT_EQ(3u, timing.m_loopTermStepIndex);
    EXPECT_FLOAT_NEAR(0.1f, timing.m_preLoopTime);
    EXPECT_FLOAT_NEAR(0.4f, timing.m_postLoopTime);
    // One loop step is just the first one, 0.2 s.
    EXPECT_FLOAT_NEAR(0.2f, timing.m_minLoopTime);
    // Five loop steps: two passes and the first step again.
    EXPECT_FLOAT_NEAR(1.2f, timing.m_fullLoopTime);
    EXPECT_EQ(5u, timing.m_fullLoopStepCount);
    // e1 falls within the first pass and stays; e2 moves by 1.2 - 0.5.
    EXPECT_FLOAT_NEAR(0.15f, timing.GetExecuteTime1());
    EXPECT_FLOAT_NEAR(1.4f, timing.GetExecuteTime2());

    // A huge loop count is summed, not walked.
    ASSERT_TRUE(timing.Init(&m_skill, &animation.record, 0, 2000000000));
    // 2,000,000,000 steps are 1,000,000,000 passes of 0.5 s. The tolerance is wide because
    // neighbouring floats of this size are 32 apart.
    EXPECT_NEAR(5.0e8f, timing.m_fullLoopTime, 1.0e3f);
    EXPECT_FLOAT_NEAR(0.0f, timing.m_minLoopTime);

    // No loop at all moves the last execute back by a pass, not before the
    // first one.
    CAnimation late({{0, 0, 100}, {0, FIRST, 200}, {1, LAST, 300}, {0, 0, 400}}, {{3, 500}, {3, 550}});
    // The stretch is 0 - 0.5. The first execute at 0.5 lies within the pass, which ends at 0.6,
    // and stays; the last would drop from 0.55 to 0.05 and is raised to 0.5.
    ASSERT_TRUE(timing.Init(&m_skill, &late.record, 0, 0));
    EXPECT_FLOAT_NEAR(0.5f, timing.GetExecuteTime1());
    EXPECT_FLOAT_NEAR(0.5f, timing.GetExecuteTime2());
}

TEST_F(SkillTimingTest, ChargeBarNeedsALongerFullLoopAndStages) {
    // One step carries both marks, so the loop is that step alone and a pass takes 0.5 s.
    CAnimation charged({{0, FIRST | LAST, 500}}, {{3, 0}, {3, 2000}}, true);
    SkillTiming timing;
    ASSERT_TRUE(timing.Init(&m_skill, &charged.record, 1, 3));
    EXPECT_EQ(SKILL_PROGRESS_CHARGE, SkillProgressChooseKind(0, timing));
    // Equal counts leave nothing to charge, so the choice falls to the execute times: the last
    // moves to 2.0 + (1.5 - 0.5) = 3.0 s, far enough from 0 for a channel.
    ASSERT_TRUE(timing.Init(&m_skill, &charged.record, 3, 3));
    EXPECT_EQ(SKILL_PROGRESS_CHANNEL, SkillProgressChooseKind(0, timing));
    CAnimation plain({{0, FIRST | LAST, 500}}, {{3, 0}, {3, 2000}});
    ASSERT_TRUE(timing.Init(&m_skill, &plain.record, 1, 3));
    EXPECT_EQ(SKILL_PROGRESS_CHANNEL, SkillProgressChooseKind(0, timing));
    // A channel looping past 15 s is a warmup bar at best.
    ASSERT_TRUE(timing.Init(&m_skill, &plain.record, 1, 40));
    EXPECT_EQ(SKILL_PROGRESS_NONE, SkillProgressChooseKind(0, timing));
}

// Content that breaks the rules logs and gives no bar instead of ending the
// program.
TEST_F(SkillTimingTest, BadAnimationDataIsRefused) {
    // One object serves all the cases, which also shows that Init clears what an earlier call left
    // behind.
    SkillTiming timing;
    EXPECT_FALSE(timing.Init(&m_skill, nullptr, 0, 0));
    // Step kind 2 is unknown and counts as 0, so only the second step's 0.2 s remains.
    CAnimation badStep({{2, 0, 100}, {0, 0, 200}}, {{3, 300}});
    EXPECT_FALSE(timing.Init(&m_skill, &badStep.record, 0, 0));
    EXPECT_FLOAT_NEAR(0.2f, timing.m_preLoopTime);
    // Kind 14 is one past SKILL_PROGRESS_TRIGGER_LAST.
    CAnimation badTrigger({{0, 0, 100}}, {{14, 50}, {3, 300}});
    EXPECT_FALSE(timing.Init(&m_skill, &badTrigger.record, 0, 0));
    CAnimation loopWithoutEnd({{0, FIRST, 100}}, {{3, 300}});
    EXPECT_FALSE(timing.Init(&m_skill, &loopWithoutEnd.record, 1, 1));
    Content::CSkillDef notAnAbility = {};
    CAnimation fine({{0, 0, 100}}, {{3, 300}});
    EXPECT_FALSE(timing.Init(&notAnAbility, &fine.record, 0, 0));
    EXPECT_TRUE(timing.Init(&m_skill, &fine.record, 0, 0));
}

}  // namespace
