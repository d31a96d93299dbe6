#include "Game/Char/CharSkillRechargeQueue.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Agent/AgentWorld.h"

#include <gtest/gtest.h>

using namespace CharCommon;

namespace {

// Skills are only compared by address.
const Content::CSkillDef* Skill(uintptr_t n) {
    return reinterpret_cast<const Content::CSkillDef*>(n * 16);
}

class CharSkillRechargeQueueTest : public ::testing::Test {
protected:
    bool Recharging(const Content::CSkillDef* skill) const {
        SkillRechargeInfo info;
        return queue.GetRecharge(skill, &info);
    }
    // Steps the world until the skill ends (at most 60 s); the agent time
    // it took.
    uint32_t StepUntilEnded(const Content::CSkillDef* skill) {
        const uint32_t start = AgentWorldGetTime();
        for (uint32_t i = 0; i < 60000 / Agent::AGENT_STEP_MS && Recharging(skill); ++i)
            agents.Step();
        EXPECT_FALSE(Recharging(skill));
        return AgentWorldGetTime() - start;
    }

    AgentTest::CWorldScope agents;
    CSkillRechargeQueue queue;
};

TEST_F(CharSkillRechargeQueueTest, RateScalesTheRealTimeAndAChangeKeepsTheTimeCounted) {
    queue.SetRateScale(2.0f);
    queue.StartRecharge(Skill(1), 10000, 10000);
    SkillRechargeInfo info;
    ASSERT_TRUE(queue.GetRecharge(Skill(1), &info));
    EXPECT_EQ(5000u, info.remainingMs);
    EXPECT_EQ(10000u, info.remainingUnscaledMs);
    EXPECT_EQ(10000u, info.totalUnscaledMs);
    EXPECT_EQ(Skill(1), info.skill);
    const uint32_t took = StepUntilEnded(Skill(1));
    EXPECT_GE(took, 5000u);
    EXPECT_LT(took, 5000u + Agent::AGENT_STEP_MS);

    queue.SetRateScale(1.0f);
    queue.StartRecharge(Skill(2), 10000, 12000);
    const uint32_t start = AgentWorldGetTime();
    while (AgentWorldGetTime() - start < 4000)
        agents.Step();
    queue.SetRateScale(3.0f);  // 6000 unscaled left: 2000 real
    ASSERT_TRUE(queue.GetRecharge(Skill(2), &info));
    EXPECT_EQ(6000u, info.remainingUnscaledMs);
    EXPECT_EQ(2000u, info.remainingMs);
    EXPECT_EQ(12000u, info.totalUnscaledMs);
    const uint32_t rest = StepUntilEnded(Skill(2));
    EXPECT_GE(rest, 2000u);
    EXPECT_LT(rest, 2000u + Agent::AGENT_STEP_MS);
}

TEST_F(CharSkillRechargeQueueTest, TinyAndHugeServerRatesGiveTheLongestAndTheShortestTimes) {
    // 1000 unscaled ms at a rate of 1e-30: past the 32-bit range of real time.
    queue.SetRateScale(1e-30f);
    queue.StartRecharge(Skill(1), 1000, 1000);
    SkillRechargeInfo info;
    ASSERT_TRUE(queue.GetRecharge(Skill(1), &info));
    EXPECT_EQ(UINT32_MAX, info.remainingMs);
    EXPECT_EQ(1000u, info.remainingUnscaledMs);
    // A rate of 1e30 counts any real time past the recharge's end.
    agents.Step();
    queue.SetRateScale(1e30f);
    StepUntilEnded(Skill(1));
}

TEST_F(CharSkillRechargeQueueTest, ARechargePastFloatPrecisionEndsAfterItsTimerRoundsShort) {
    // 2^30 + 60 unscaled ms at rate 1: in float the timer's time rounds to
    // 2^30, short of the end, and so does the time counted when it fires;
    // the queue waits on rather than stopping.
    const uint32_t remaining = (1u << 30) + 60;
    queue.StartRecharge(Skill(1), remaining, remaining);
    const uint32_t start = AgentWorldGetTime();
    while (AgentWorldGetTime() - start < remaining - 2 * Agent::AGENT_STEP_MS)
        agents.Step();
    EXPECT_TRUE(Recharging(Skill(1)));
    StepUntilEnded(Skill(1));
}

TEST_F(CharSkillRechargeQueueTest, RestartReplacesCancelEndsAndEqualEndsGoTogether) {
    queue.StartRecharge(Skill(1), 3000, 3000);
    queue.StartRecharge(Skill(2), 1000, 1000);
    queue.StartRecharge(Skill(3), 1000, 2000);
    queue.StartRecharge(Skill(1), 400, 3000);  // restarted: now the first to end
    queue.StartRecharge(Skill(2), 0, 0);       // cancelled silently
    queue.StartRecharge(Skill(4), 0, 0);       // not recharging: nothing
    EXPECT_FALSE(Recharging(Skill(2)));
    EXPECT_FALSE(Recharging(Skill(4)));
    SkillRechargeInfo info;
    ASSERT_TRUE(queue.GetRecharge(Skill(1), &info));
    EXPECT_EQ(400u, info.remainingUnscaledMs);
    EXPECT_EQ(3000u, info.totalUnscaledMs);

    const uint32_t first = StepUntilEnded(Skill(1));
    EXPECT_GE(first, 400u);
    EXPECT_LT(first, 400u + Agent::AGENT_STEP_MS);
    EXPECT_TRUE(Recharging(Skill(3)));

    queue.StartRecharge(Skill(5), 1000 - first, 1000);  // ends with skill 3
    StepUntilEnded(Skill(3));
    EXPECT_FALSE(Recharging(Skill(5)));
    EXPECT_FALSE(queue.GetRecharge(Skill(5), &info));
    EXPECT_EQ(0u, info.remainingMs);
    EXPECT_EQ(nullptr, info.skill);

    queue.StartRecharge(Skill(6), 5000, 5000);  // left for the queue's end to free
}

}  // namespace
