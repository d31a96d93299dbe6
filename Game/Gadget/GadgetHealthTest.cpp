#include "Game/Gadget/GadgetClient.h"
#include "Game/Gadget/GadgetTestSupport.h"
#include "Game/Gadget/GdHealth.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace GadgetClient;
using namespace GadgetTest;

GdHealth Meter(uint32_t t, float curr, float max, float rate) {
    GdHealth h;
    GdHealthSetMax(h, max, t);
    GdHealthSetCurr(h, curr, t);
    GdHealthSetRate(h, rate, t);
    return h;
}

TEST(GadgetHealth, TheValueFollowsItsRateWithinZeroAndTheMaximum) {
    struct Case {
        float curr, max, rate;
        uint32_t afterMs;
        float expected;
    };
    const Case cases[] = {
        {100, 100, -10, 0, 100},   {100, 100, -10, 1000, 90}, {100, 100, -10, 20000, 0},
        {95, 100, 5, 500, 97.5f},  {95, 100, 5, 1000, 100},   {95, 100, 5, 60000, 100},
        {40, 100, 0, 100000, 40},  {50, 100, 1000, 1, 51},    {0.5f, 100, 0, 0, 0.5f},
    };
    for (const Case& c : cases) {
        const uint32_t t = 5000;
        const GdHealth h = Meter(t, c.curr, c.max, c.rate);
        EXPECT_FLOAT_NEAR(c.expected, GdHealthValueAt(h, t + c.afterMs)) << c.rate << " +" << c.afterMs;
    }
    // A value fixed at time 0 is taken as never updated: it does not move.
    EXPECT_FLOAT_NEAR(50.0f, GdHealthValueAt(Meter(0, 50, 100, 10), 1000));
}

TEST(GadgetHealth, TheClockMayWrapAndATimeBehindExtrapolatesNothing) {
    const uint32_t beforeWrap = 0xFFFFFFFFu - 999;  // 1 s before the wrap
    GdHealth h = Meter(beforeWrap, 100, 100, -10);
    EXPECT_FLOAT_NEAR(80.0f, GdHealthValueAt(h, 1000));  // 2 s later, past the wrap
    GdHealthSetCurr(h, 50, 1000);
    EXPECT_EQ(1000u, h.m_currTimeMs);
    // An update stamped earlier than the stored one keeps the value.
    EXPECT_FLOAT_NEAR(50.0f, GdHealthValueAt(h, 500));
    GdHealthSetRate(h, -20, 500);
    EXPECT_FLOAT_NEAR(50.0f, h.valueCurr);
    EXPECT_FLOAT_NEAR(40.0f, GdHealthValueAt(h, 1000));
}

TEST(GadgetHealth, SettersAdvanceFirstAndKeepTheValueInRange) {
    CErrorLog log;
    GdHealth h = Meter(1000, 80, 100, 0);
    GdHealthSetMax(h, 50, 2000);
    EXPECT_FLOAT_NEAR(50.0f, h.valueCurr);
    EXPECT_FLOAT_NEAR(50.0f, h.m_valueMax);
    h.valueRate = -1;
    GdHealthSetMax(h, 50, 3000);  // same maximum: only the advance
    EXPECT_EQ(3000u, h.m_currTimeMs);
    EXPECT_FLOAT_NEAR(49.0f, h.valueCurr);
    GdHealthSetCurr(h, 49, 3000);
    GdHealthSetCurr(h, 10, 3000);  // the same millisecond: no advance
    EXPECT_FLOAT_NEAR(10.0f, h.valueCurr);
    // The bounds themselves and values below 1 are in range.
    GdHealthSetCurr(h, 0, 3000);
    EXPECT_FLOAT_NEAR(0.0f, h.valueCurr);
    GdHealthSetCurr(h, 0.5f, 3000);
    EXPECT_FLOAT_NEAR(0.5f, h.valueCurr);
    GdHealthSetCurr(h, 50, 3000);
    EXPECT_FLOAT_NEAR(50.0f, h.valueCurr);
    GdHealth low = Meter(1000, 0, 0, 0);
    GdHealthSetMax(low, 0.5f, 1000);
    EXPECT_FLOAT_NEAR(0.5f, low.m_valueMax);
    GdHealthSetCurr(h, 10, 3000);
    EXPECT_TRUE(log.Count("", LOG_ERROR) == 0);

    GdHealthSetCurr(h, 70, 3000);
    EXPECT_FLOAT_NEAR(50.0f, h.valueCurr);
    GdHealthSetCurr(h, -3, 3000);
    EXPECT_FLOAT_NEAR(0.0f, h.valueCurr);
    GdHealthSetCurr(h, std::numeric_limits<float>::quiet_NaN(), 3000);
    EXPECT_FLOAT_NEAR(0.0f, h.valueCurr);
    GdHealthSetMax(h, -5, 3000);
    EXPECT_FLOAT_NEAR(0.0f, h.m_valueMax);
    GdHealthSetRate(h, std::numeric_limits<float>::infinity(), 3000);
    EXPECT_FLOAT_NEAR(0.0f, h.valueRate);
    EXPECT_EQ(5u, log.Count("", LOG_ERROR));
}

// What a health observer heard.
class CHealthLog final : public IHealthNotify {
public:
    void OnHealthAdjust(IGadget*, float delta, const Content::IContentDef*, Agent::IAgent*,
                        Agent::IAgent* proxy) override {
        events.push_back("adjust " + std::to_string(static_cast<int>(delta)) + " " +
                         std::to_string(proxy ? proxy->GetAgentId() : 0));
    }
    void OnHealthCurrChanged(IGadget*, float v) override { events.push_back("curr " + std::to_string(int(v))); }
    void OnHealthMaxChanged(IGadget*, float v) override { events.push_back("max " + std::to_string(int(v))); }
    void OnHealthRateChanged(IGadget*, float v) override { events.push_back("rate " + std::to_string(int(v))); }
    void OnHealthDestroyed(IGadget*) override { events.push_back("destroyed"); }
    std::vector<std::string> events;
};

Bytes Adjust(float delta, uint32_t proxy) {
    Bytes order{AGENT_ORDER_HEALTH_ADJUST};
    PutFloat(&order, delta);
    Put(&order, 0, 4);
    Put(&order, 0, 4);
    Put(&order, proxy, 4);
    return order;
}

TEST(GadgetHealth, HealthOrdersSetTheMeterOnTheAgentWorldsClock) {
    CScope scope;
    ClockMs() = 10000;
    CStaticAgent* agent = scope.Gadget(1, 0, Record({.healthCurr = 100, .healthMax = 100, .healthRate = -10}));
    IGadget* g = scope.Get(1);
    ASSERT_TRUE(g->IsCombatant());
    IHealth* health = g->GetHealth();
    CHealthLog log;
    health->AddNotify(&log);
    health->AddNotify(&log);
    ClockMs() = 11000;
    EXPECT_FLOAT_NEAR(90.0f, health->GetValueCurr());
    EXPECT_TRUE(g->IsAlive());
    ClockMs() = 30000;
    EXPECT_FLOAT_NEAR(0.0f, health->GetValueCurr());
    EXPECT_FALSE(g->IsAlive());

    agent->Order(OrderFloat(AGENT_ORDER_HEALTH_MAX, 200));
    agent->Order(OrderFloat(AGENT_ORDER_HEALTH_CURR, 150));
    Bytes rate{AGENT_ORDER_HEALTH_RATE};
    PutFloat(&rate, 120);
    PutFloat(&rate, 4);
    agent->Order(rate);
    agent->Order(Adjust(-30, 1));
    ClockMs() = 35000;
    EXPECT_FLOAT_NEAR(140.0f, health->GetValueCurr());
    EXPECT_FLOAT_NEAR(200.0f, health->GetValueMax());
    EXPECT_FLOAT_NEAR(4.0f, health->GetValueRate());
    health->RemoveNotify(&log);
    agent->Order(OrderFloat(AGENT_ORDER_HEALTH_CURR, 1));
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"max 200", "curr 150", "rate 4", "curr 120", "adjust -30 1"}));
}

TEST(GadgetAttackTarget, TheOwnersHealthPassesOnAndAdjustmentsOnlyThroughItsOwnAgent) {
    CScope scope;
    CStaticAgent* owner = scope.Gadget(1, 0, Record({.healthCurr = 50, .healthMax = 100}));
    scope.Create(2, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1, 0, 5));
    scope.Create(3, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1, 0, 6));
    IGadgetAttackTarget* target = scope.Context()->GetAttackTarget(2);
    CHealthLog log;
    target->AddNotify(&log);
    owner->Order(OrderFloat(AGENT_ORDER_HEALTH_CURR, 40));
    owner->Order(Adjust(-5, 2));
    owner->Order(Adjust(-6, 3));  // another target of the same owner
    owner->Order(Adjust(-7, 0));
    target->RemoveNotify(&log);
    EXPECT_EQ(log.events, (std::vector<std::string>{"curr 40", "adjust -5 2"}));
}

TEST(GadgetAttackTarget, AnOwnerThatGoesFirstIsForgottenByItsTargets) {
    CScope scope;
    CStaticAgent* owner = scope.Gadget(1, 0, Record({.healthCurr = 50, .healthMax = 100}));
    CStaticAgent* targetAgent = scope.Create(2, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1, 1, 5));
    IGadgetAttackTarget* target = scope.Context()->GetAttackTarget(2);
    CHealthLog log;
    target->AddNotify(&log);
    owner->DestroyNow();
    EXPECT_EQ(nullptr, target->GetOwner());
    EXPECT_EQ(log.events, (std::vector<std::string>{"destroyed"}));
    target->RemoveNotify(&log);
    targetAgent->DestroyNow();  // ASan sees any use of the freed owner
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(2));
}

TEST(GadgetPropBoss, ItsTargetsRegisterWithItAndAreLetGoWhenItGoes) {
    CScope scope;
    CStaticAgent* boss = scope.Gadget(1, GADGET_TYPE_PROP_BOSS, Record({.healthCurr = 50, .healthMax = 100}));
    scope.Create(2, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1, 1, 5));
    CStaticAgent* second = scope.Create(3, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1, 0, 6));
    scope.Create(4, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1, 0, 7));
    IGadgetPropBoss* propBoss = scope.Get(1)->AsPropBoss();
    second->DestroyNow();  // leaves the boss's list: the last one takes its place
    std::vector<AgentId> ids;
    uint32_t index = 0;
    while (IGadgetAttackTarget* t = propBoss->GetNextAttackTarget(index))
        ids.push_back(t->GetAgent()->GetAgentId());
    EXPECT_EQ(ids, (std::vector<AgentId>{2, 4}));

    CHealthLog log;
    CErrorLog errors;
    IGadgetAttackTarget* a = scope.Context()->GetAttackTarget(2);
    IGadgetAttackTarget* b = scope.Context()->GetAttackTarget(4);
    a->AddNotify(&log);
    boss->DestroyNow();
    EXPECT_EQ(nullptr, a->GetOwner());
    EXPECT_EQ(nullptr, b->GetOwner());
    EXPECT_TRUE(a->IsActive());  // as they were made
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(0u, errors.Count("", LOG_ERROR));
    EXPECT_TRUE(log.events.empty());  // unregistered before the meter went
    a->RemoveNotify(&log);
}

}  // namespace
