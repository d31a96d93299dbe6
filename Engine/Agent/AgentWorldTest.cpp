#include "Engine/Agent/AgentTestSupport.h"

#include "Engine/Agent/AgentAbsorb.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using namespace AgentTest;

namespace {

std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Events());
    return out;
}

// A received-looking command for agentId at a server tick, as the message
// handler queues it.
void QueueSignal(CWorld* world, AgentId agentId, uint32_t serverTick, uint32_t flags, uint32_t id) {
    CCommand* command = new CCommandSignal();
    command->m_flags |= flags;
    command->m_behavior.id = id;
    world->QueueServerCommand(0, agentId, serverTick, command);
}

TEST(AgentWorld, ContextIsMadePerPropContextAndClientWhenInteractive) {
    {
        MsgTest::CScope scope;
        ASSERT_NE(AgentContextGet(), nullptr);
        EXPECT_EQ(AgentContextGet()->type, CONTEXT_TYPE_CLIENT);
        EXPECT_EQ(AgentWorldGet()->GetTick(), AGENT_TICK_NONE);
        AgentBehavior b;
        AgentBehaviorInit(&b);
        EXPECT_EQ(b.id, 0x80000001u);
    }
    {
        MsgTest::CScope scope(0);
        EXPECT_EQ(AgentContextGet()->type, CONTEXT_TYPE_STANDALONE);
        AgentBehavior b;
        AgentBehaviorInit(&b);
        EXPECT_EQ(b.id, 1u);
    }
}

TEST(AgentWorld, LookupsOutsideTheArrayAreNoAgent) {
    CWorldScope scope;
    EXPECT_EQ(AgentGet(0), nullptr);
    EXPECT_EQ(AgentGet(5000), nullptr);
    scope.Create(7, AGENT_CATEGORY_DYNAMIC);
    EXPECT_NE(AgentGet(7), nullptr);
    EXPECT_EQ(AgentGet(6), nullptr);
    EXPECT_EQ(scope.World()->CategoryCount(AGENT_CATEGORY_DYNAMIC), 1u);
    EXPECT_EQ(scope.World()->TypeCount(TYPE_OTHER), 1u);
}

TEST(AgentWorld, FactoryTableGrowsToTheType) {
    MsgTest::CScope scope;
    CTestFactory factory;
    AgentRegisterFactory(255, &factory);
    EXPECT_EQ(AgentContextGet()->factoryTable.Count(), 256u);
    EXPECT_EQ(AgentGetFactory(255), &factory);
    EXPECT_EQ(AgentGetFactory(254), nullptr);
    EXPECT_DEATH(AgentRegisterFactory(255, &factory), "factoryTable");
}

TEST(AgentWorld, AgentDestroyedInAStepIsDeletedAtTheNextStepBegin) {
    CWorldScope scope;
    CTestAgent* agent = scope.Create(3, AGENT_CATEGORY_DYNAMIC);
    agent->Destroy();  // a local Destroy runs at once
    EXPECT_EQ(AgentGet(3), nullptr);
    EXPECT_TRUE(agent->TestFlags(AGENT_FLAG_DELETING));
    EXPECT_EQ(scope.World()->CategoryCount(AGENT_CATEGORY_DYNAMIC), 0u);
    scope.Step();  // deleted here; ASan sees any later use
    EXPECT_EQ(Take(), (std::vector<std::string>{"3:created", "3:destroy"}));
}

TEST(AgentWorld, CommandsIssuedTogetherRunInIssueOrder) {
    CWorldScope scope;
    CTestAgent* agent = scope.Create(2, AGENT_CATEGORY_DYNAMIC);
    Take();
    for (uint32_t i = 0; i < 5; ++i) {
        AgentBehavior b{};
        b.id = 10 + i;
        agent->Signal(0, &b);
    }
    scope.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:signal 10", "2:signal 11", "2:signal 12", "2:signal 13",
                                                "2:signal 14"}));
}

TEST(AgentWorld, FirstServerCommandGetsThreeTicksAndReportsTheDelay) {
    CWorldScope scope;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    MsgPropSetConn(0, conn.mc);
    scope.Create(2, AGENT_CATEGORY_DYNAMIC);
    // Before the first step the tick is 0xFFFFFFFF: far above the last report.
    QueueSignal(scope.World(), 2, 0xFFFFFFFF, 0, 1);
    EXPECT_EQ(scope.World()->Delay().delayMs, 120u);
    EXPECT_EQ(conn.Sent(), (std::vector<uint8_t>{0x8E, 0x00, 0x78, 0x00}));
    EXPECT_EQ(AgentWorldGetCommandDelay(0), 120u);
    EXPECT_NEAR(AgentGetClientAbsorb(0), 120.0f, 1e-3f);
    MsgPropRemoveConn(0, conn.mc);
}

TEST(AgentWorld, DelayReportGoesOutAtMostEveryThirteenTicks) {
    CWorldScope scope;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    MsgPropSetConn(0, conn.mc);
    scope.Create(2, AGENT_CATEGORY_DYNAMIC);
    std::vector<uint32_t> reportTicks;
    for (uint32_t tick = 1; tick <= 40; ++tick) {
        scope.StepTo(tick);
        QueueSignal(scope.World(), 2, tick, 0, tick);
        if (!conn.Sent().empty())
            reportTicks.push_back(tick);
    }
    EXPECT_EQ(reportTicks, (std::vector<uint32_t>{13, 26, 39}));
    MsgPropRemoveConn(0, conn.mc);
}

TEST(AgentWorld, DelayEstimatorFollowsTheSpecifiedSteps) {
    CWorldScope scope;
    CWorld* w = scope.World();
    // d = tick - serverTick. The first estimate gives 3 ticks.
    EXPECT_EQ(w->ComputeServerDelay(2000, 1990), 120u);
    EXPECT_EQ(w->Delay().offset, 13);
    // A late command (d = 20) climbs the offset by at most 2 ticks; it would
    // run at once, but never before the previous target (tick 2003).
    EXPECT_EQ(w->ComputeServerDelay(2001, 1981), 80u);
    EXPECT_EQ(w->Delay().offset, 15);
    EXPECT_EQ(w->ComputeServerDelay(2010, 1995), 0u);
    // An early command waits offset - d ticks.
    EXPECT_EQ(w->ComputeServerDelay(2011, 2000), 160u);
    // A delay above 24 ticks restarts at 3.
    w->Delay() = {};
    w->ComputeServerDelay(3000, 2990);
    EXPECT_EQ(w->ComputeServerDelay(3001, 3013), 120u);
    // During the first 1500 ticks any delay above 3 restarts.
    w->Delay() = {};
    w->ComputeServerDelay(100, 90);
    EXPECT_EQ(w->ComputeServerDelay(101, 92), 120u);
}

TEST(AgentWorld, EarlyCommandsLowerTheOffsetByOneTickAfterTwelveTicksOfSlack) {
    CWorldScope scope;
    CWorld* w = scope.World();
    EXPECT_EQ(w->ComputeServerDelay(2000, 1990), 120u);  // d = 10, offset 13
    for (uint32_t tick = 2001; tick <= 2011; ++tick)
        w->ComputeServerDelay(tick, tick - 10);
    EXPECT_EQ(w->Delay().offset, 13);
    EXPECT_EQ(w->Delay().slack, 11u);
    EXPECT_EQ(w->ComputeServerDelay(2012, 2002), 80u);
    EXPECT_EQ(w->Delay().offset, 12);
    EXPECT_EQ(w->Delay().slack, 0u);
    // Slack counts ticks, not commands: one command 12 ticks later lowers it again.
    EXPECT_EQ(w->ComputeServerDelay(2024, 2014), 40u);
    EXPECT_EQ(w->Delay().offset, 11);
    // A command exactly on the offset climbs nothing and clears the slack.
    w->ComputeServerDelay(2030, 2020);
    EXPECT_EQ(w->Delay().slack, 6u);
    EXPECT_EQ(w->ComputeServerDelay(2031, 2020), 0u);  // d = 11 = offset
    EXPECT_EQ(w->Delay().offset, 11);
    EXPECT_EQ(w->Delay().slack, 0u);
    // One tick late climbs one tick, and the delay is the one tick left.
    EXPECT_EQ(w->ComputeServerDelay(2040, 2028), 0u);  // d = 12
    EXPECT_EQ(w->Delay().offset, 12);
    EXPECT_EQ(w->ComputeServerDelay(2041, 2030), 40u);  // d = 11: one tick ahead
}

TEST(AgentWorld, TheDelayRestartsPast24TicksAndDuringTheFirst1500PastThree) {
    struct Case {
        uint32_t tick;
        int32_t ahead;  // offset - d of the second command
        uint32_t delayMs;
    };
    const Case cases[] = {
        {3000, 24, 960}, {3000, 25, 120}, {1500, 4, 160}, {1499, 4, 120}, {1499, 3, 120}, {100, 2, 80},
    };
    for (const Case& k : cases) {
        CWorldScope scope;
        CWorld* w = scope.World();
        w->ComputeServerDelay(k.tick - 1, k.tick - 11);  // offset 13 for d = 10
        w->Delay().slack = 5;
        w->Delay().lastTarget = 0;
        // d = 13 - ahead keeps the offset where it is (an early command).
        const uint32_t got = w->ComputeServerDelay(k.tick, k.tick - uint32_t(13 - k.ahead));
        EXPECT_EQ(got, k.delayMs) << k.tick << " ahead " << k.ahead;
        const bool restarted = k.delayMs == 120 && k.ahead != 3;
        if (restarted) {
            EXPECT_EQ(w->Delay().offset, 13 - k.ahead + 3) << k.tick << " ahead " << k.ahead;
            EXPECT_EQ(w->Delay().slack, 0u);
        }
    }
}

TEST(AgentWorld, ALaterCommandNeverRunsBeforeAnEarlierOnesTarget) {
    CWorldScope scope;
    CWorld* w = scope.World();
    EXPECT_EQ(w->ComputeServerDelay(2000, 1990), 120u);  // target 2003
    // Ever later commands would run at once; they wait for tick 2003.
    EXPECT_EQ(w->ComputeServerDelay(2001, 1971), 80u);
    EXPECT_EQ(w->Delay().lastTarget, 2003u);
    EXPECT_EQ(w->ComputeServerDelay(2002, 1962), 40u);
    EXPECT_EQ(w->ComputeServerDelay(2003, 1950), 0u);
    EXPECT_EQ(w->Delay().lastTarget, 2003u);
}

TEST(AgentWorld, ServerCommandsForMissingOrDestroyingAgentsAreDeleted) {
    CWorldScope scope;
    CTestAgent* agent = scope.Create(2, AGENT_CATEGORY_DYNAMIC);
    Take();
    QueueSignal(scope.World(), 9, 0, 0, 1);  // no such agent
    agent->m_agentFlags |= AGENT_FLAG_DESTROYING;
    QueueSignal(scope.World(), 2, 0, 0, 2);
    agent->m_agentFlags &= ~AGENT_FLAG_DESTROYING;
    EXPECT_EQ(scope.World()->TimerCount(), 0u);
    // A destroy command for an agent that is gone is dropped; one that may go
    // without its agent is kept.
    CCommand* destroy = new CCommandSignal();
    destroy->m_type = 6;
    destroy->m_flags |= CMD_FLAG_NO_AGENT;
    scope.World()->QueueServerCommand(0, 9, 0, destroy);
    EXPECT_EQ(scope.World()->TimerCount(), 0u);
    CCommand* other = new CCommandSignal();
    other->m_flags |= CMD_FLAG_NO_AGENT;
    scope.World()->QueueServerCommand(0, 9, 0, other);
    EXPECT_EQ(scope.World()->TimerCount(), 1u);
}

TEST(AgentWorld, AnOverrideTakesTheLayerItNamesOnlyWithInitiative) {
    struct Case {
        uint32_t flags;
        bool layer0, layer1;
    };
    const Case cases[] = {
        {CMD_FLAG_OVERRIDE | CMD_FLAG_INITIATIVE, false, true},
        {CMD_FLAG_OVERRIDE | CMD_FLAG_INITIATIVE | CMD_FLAG_LAYER, true, false},
        {CMD_FLAG_OVERRIDE, true, true},
        {CMD_FLAG_INITIATIVE, true, true},
    };
    for (const Case& k : cases) {
        CWorldScope scope;
        CTestAgent* me = scope.Create(4, AGENT_CATEGORY_CHAR);
        CTestAgent* other = scope.Create(5, AGENT_CATEGORY_CHAR);
        scope.World()->SetControlledAgent(4);
        me->m_clientControl[0] = me->m_clientControl[1] = true;
        other->m_clientControl[0] = other->m_clientControl[1] = true;
        QueueSignal(scope.World(), 4, 0, k.flags, 1);
        EXPECT_EQ(me->m_clientControl[0], k.layer0) << k.flags;
        EXPECT_EQ(me->m_clientControl[1], k.layer1) << k.flags;
        // Any character's layer goes, controlled or not.
        QueueSignal(scope.World(), 5, 0, k.flags, 2);
        EXPECT_EQ(other->m_clientControl[0], k.layer0) << k.flags;
        EXPECT_EQ(other->m_clientControl[1], k.layer1) << k.flags;
    }
}

TEST(AgentWorld, ServerTicksFarFromOursDoNotOverflowTheEstimate) {
    CWorldScope scope;
    CWorld* w = scope.World();
    EXPECT_EQ(w->ComputeServerDelay(2000, 2000u - 0x7FFFFFFFu), 120u);
    EXPECT_EQ(w->ComputeServerDelay(2001, 2001u + 0x7FFFFFFFu), 80u);  // not before tick 2003
    EXPECT_LE(w->ComputeServerDelay(2002, 2002u - 0x7FFFFFFFu), AGENT_DELAY_MAX_MS);
}

TEST(AgentWorld, DecreasingServerTicksRunInArrivalOrder) {
    CWorldScope scope;
    scope.Create(2, AGENT_CATEGORY_DYNAMIC);
    scope.StepTo(2000);
    Take();
    QueueSignal(scope.World(), 2, 1990, 0, 1);
    QueueSignal(scope.World(), 2, 1980, 0, 2);  // stamped earlier, arrives later
    QueueSignal(scope.World(), 2, 1999, 0, 3);
    scope.StepTo(2030);
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:signal 1", "2:signal 2", "2:signal 3"}));
}

TEST(AgentWorld, ServerCommandsForTheControlledCharacterNeedTheOverrideFlag) {
    CWorldScope scope;
    CTestAgent* me = scope.Create(4, AGENT_CATEGORY_CHAR);
    scope.World()->SetControlledAgent(4);
    ASSERT_TRUE(me->IsControlled());
    Take();
    QueueSignal(scope.World(), 4, 0, 0, 1);  // dropped
    EXPECT_EQ(scope.World()->TimerCount(), 0u);
    // Initiative with override on layer 1 switches that layer's client control off.
    QueueSignal(scope.World(), 4, 0, CMD_FLAG_OVERRIDE | CMD_FLAG_INITIATIVE | CMD_FLAG_LAYER, 2);
    EXPECT_FALSE(me->m_clientControl[1]);
    EXPECT_TRUE(me->m_clientControl[0]);
    scope.StepTo(5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"4:signal 2"}));
    // Another character is not the controlled one.
    scope.Create(5, AGENT_CATEGORY_CHAR);
    EXPECT_FALSE(static_cast<CTestAgent*>(scope.World()->GetAgent(5))->IsControlled());
    scope.World()->SetControlledAgent(5);
    EXPECT_FALSE(me->IsControlled());
}

TEST(AgentWorld, DeferredDestroyReleasesLaterCommandsButDestroyStillRuns) {
    CWorldScope scope;
    CTestAgent* agent = scope.Create(6, AGENT_CATEGORY_DYNAMIC);
    scope.StepTo(100);
    Take();
    // All due in the same pass: Destroy (dynamic: waits its turn), a signal,
    // then another Destroy.
    CCommand* destroy = new CCommandDestroy();
    destroy->m_flags &= ~CMD_FLAG_IMMEDIATE;
    scope.World()->QueueServerCommand(0, 6, 100, destroy);
    QueueSignal(scope.World(), 6, 100, 0, 7);
    CCommand* again = new CCommandDestroy();
    again->m_flags &= ~CMD_FLAG_IMMEDIATE;
    scope.World()->QueueServerCommand(0, 6, 100, again);
    EXPECT_FALSE(agent->IsDestroying());
    scope.StepTo(110);
    EXPECT_EQ(AgentGet(6), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"6:destroy"}));
}

TEST(AgentWorld, CommandsWaitingOnADestroyedAgentAreReleased) {
    CWorldScope scope;
    CTestAgent* agent = scope.Create(6, AGENT_CATEGORY_DYNAMIC);
    QueueSignal(scope.World(), 6, 0, 0, 1);
    EXPECT_EQ(scope.World()->TimerCount(), 1u);
    agent->DestroyNow();
    EXPECT_EQ(scope.World()->TimerCount(), 0u);
}

TEST(AgentWorld, LongServerCommandRunAtOnceRunsOnlyOnce) {
    // A flags byte may carry the run-at-once bit on any kind; a long command
    // that stays active must not fire again from the heap (it would end
    // itself and run after its release).
    CWorldScope scope;
    scope.Create(2, AGENT_CATEGORY_DYNAMIC)->EnterWorld(0.0f);
    Take();
    CCommandAction* action = new CCommandAction();
    action->m_durationMs = 100;
    action->m_behavior.id = 9;
    action->m_flags |= CMD_FLAG_IMMEDIATE;
    scope.World()->QueueServerCommand(0, 2, 0, action);
    EXPECT_EQ(scope.World()->TimerCount(), 0u);
    scope.StepTo(10);
    EXPECT_EQ(Take(), (std::vector<std::string>{"2:action 9 100", "2:begin 9", "2:end 9"}));
}

TEST(AgentWorld, CreationInsideAStepOverAnOccupiedIdDefersTheOldAgent) {
    // Agents are never destroyed inside a step; a creation that a timer runs
    // over an id in use takes the slot and the old agent goes at step end.
    CWorldScope scope;
    CTestAgent* old = scope.Create(3, AGENT_CATEGORY_DYNAMIC);
    Take();
    struct CCreateLater : CAgentTimer {
        CWorldScope* scope;
        void OnTimer() override { scope->Create(3, AGENT_CATEGORY_DYNAMIC); }
    } timer;
    timer.scope = &scope;
    timer.Schedule(0);
    scope.Step();
    EXPECT_NE(AgentGet(3), nullptr);
    EXPECT_NE(scope.World()->GetAgent(3), old);
    EXPECT_EQ(Take(), (std::vector<std::string>{"3:created", "3:destroy"}));
    EXPECT_EQ(scope.World()->CategoryCount(AGENT_CATEGORY_DYNAMIC), 1u);
}

TEST(AgentWorld, StopDestroysAgentsAndClearsTime) {
    CWorldScope scope;
    scope.Create(2, AGENT_CATEGORY_CHAR);
    scope.Create(3, AGENT_CATEGORY_STATIC);
    scope.StepTo(3);
    EXPECT_EQ(AgentWorldGetTime(), 120u);
    AgentWorldStop();
    EXPECT_EQ(AgentWorldGetTime(), 0u);
    EXPECT_EQ(AgentGet(2), nullptr);
    EXPECT_EQ(scope.World()->CategoryCount(AGENT_CATEGORY_CHAR), 0u);
    EXPECT_EQ(scope.World()->GetTick(), 3u);
    AgentWorldStart();
}

TEST(AgentWorld, ViewSeesTheControlledAgent) {
    CWorldScope scope;
    float p[3], f[3], v[3];
    EXPECT_FALSE(AgentWorld()->GetControlledAgent(p, f, v));
    scope.Create(4, AGENT_CATEGORY_CHAR);
    scope.World()->SetControlledAgent(4);
    ASSERT_TRUE(AgentWorld()->GetControlledAgent(p, f, v));
    EXPECT_FLOAT_NEAR(p[2], 3.0f);
    EXPECT_FLOAT_NEAR(f[0], 1.0f);
}

}  // namespace
