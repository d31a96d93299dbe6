#include "Game/Missile/MslCliContext.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPool.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace MissileClient;

constexpr uint32_t SKILL_ID = 77;
constexpr uint32_t EFFECT_ID = 900;

class CContent final : public Content::IContext {
public:
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t id) override {
        return type == 31 && id == SKILL_ID ? &skill : nullptr;
    }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        return type == 64 && uid == EFFECT_ID ? &effect : nullptr;
    }
    Content::IContentDef skill{};
    Content::IContentDef effect{};
};

std::vector<std::string>& Heard() {
    static std::vector<std::string> s_heard;
    return s_heard;
}

class CContextObserver final : public IContextNotify {
public:
    void OnMissileLaunched(IMissile* m) override { Heard().push_back("launched " + std::to_string(m->GetKey())); }
    void OnMissileRemoved(IMissile* m) override { Heard().push_back("removed " + std::to_string(m->GetKey())); }
};

class CMissileObserver final : public IMissileNotify {
public:
    void OnMissileEffect(IMissile*, const Content::IContentDef* def) override {
        Heard().push_back(def ? "effect" : "effect null");
    }
    void OnMissileDestroyed(IMissile* m) override {
        Heard().push_back("destroyed");
        m->RemoveNotify(this);
    }
    void OnMissileEvent(IMissile*) override { Heard().push_back("event"); }
};

AgentBehavior Record(const void* data, uint32_t bytes) {
    AgentBehavior behavior{};
    AgentBehaviorInit(&behavior);
    AgentBehaviorSetData(&behavior, bytes, data);
    return behavior;
}

class MissileClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentContextSet(&m_content);
        Heard().clear();
        m_context.AddNotify(&m_observer);
    }
    void TearDown() override {
        m_context.Reset();
        m_context.RemoveNotify(&m_observer);
        ContentContextSet(nullptr);
    }

    // A missile agent made as the agent world makes it, or null.
    CMissile* Create(AgentId id, uint32_t key, uint8_t flags = 0, uint32_t skill = SKILL_ID) {
        BehaviorSrvCreateData data{key, 0, skill, Point3f{0, 0, -50, 0}, 3, flags};
        AgentBehavior behavior = Record(&data, sizeof(data));
        const Agent::AgentCreateParams params{id, 0, AGENT_TYPE_MISSILE, AGENT_FLAG_CREATED, 1.0f,
                                              Point3f{0, 0, -50, 0}, nullptr};
        m_scope.World()->PrepareAgentSlot(id);
        AgentTest::CTestAgent* agent = static_cast<AgentTest::CTestAgent*>(
            Agent::AgentGetClassCreate(AGENT_CATEGORY_STATIC)(m_scope.World(), params, behavior));
        AgentBehaviorFree(&behavior);
        m_agents.push_back(agent);
        return m_context.Find(key);
    }
    void Signal(CMissile* missile, const void* data, uint32_t bytes) {
        AgentBehavior behavior = Record(data, bytes);
        missile->OnSignal(0, &behavior);
        AgentBehaviorFree(&behavior);
    }

    AgentTest::CWorldScope m_scope;
    CContent m_content;
    CContext m_context;
    CContextObserver m_observer;
    std::vector<AgentTest::CTestAgent*> m_agents;
};

TEST_F(MissileClientTest, CreationRecordMakesAMissileInKeyOrder) {
    CMissile* b = Create(10, 200, MISSILE_FLAG_HIDDEN);
    CMissile* a = Create(11, 100);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(m_context.Count(), 2u);
    EXPECT_FALSE(b->IsShown());
    EXPECT_TRUE(a->IsShown());
    EXPECT_EQ(a->GetSkillDef(), &m_content.skill);
    EXPECT_EQ(a->GetMotion().GetCreationByte(), 3u);
    EXPECT_FLOAT_NEAR(a->GetPosition().z, -50.0f);
    // Not launched: an update leaves it where it was created.
    m_context.Update(0.5f);
    EXPECT_FLOAT_NEAR(a->GetPosition().z, -50.0f);
}

TEST_F(MissileClientTest, BadCreationDataMakesNoMissile) {
    TestSupport::CLogLines log;
    EXPECT_EQ(Create(12, 300, 0, SKILL_ID + 1), nullptr);
    CMissile* first = Create(13, 301);
    EXPECT_EQ(Create(14, 301), first);  // the same key again makes none
    EXPECT_EQ(m_context.Count(), 1u);
    EXPECT_EQ(log.Count(LOG_ERROR), 2u);
}

TEST_F(MissileClientTest, LaunchesTellTheContextOnceAndSignalsReachTheObservers) {
    CMissile* missile = Create(15, 400);
    ASSERT_TRUE(missile);
    CMissileObserver observer;
    missile->AddNotify(&observer);

    BehaviorLaunchData launch{};
    launch.signal = MISSILE_SIGNAL_LAUNCH;
    launch.kind = MissileCommon::MISSILE_MOTION_LINE;
    launch.targetPoint = Point3f{100, 0, -50, 0};
    launch.speed = 100.0f;
    Signal(missile, &launch, sizeof(launch));
    m_context.Update(0.5f);
    m_context.Update(0.0f);
    EXPECT_NEAR(missile->GetPosition().x, 50.0f, 1e-3f);
    Signal(missile, &launch, sizeof(launch));

    BehaviorEffectData effect{MISSILE_SIGNAL_EFFECT, {}, EFFECT_ID};
    Signal(missile, &effect, sizeof(effect));
    const uint8_t event = MISSILE_SIGNAL_EVENT;
    Signal(missile, &event, 1);
    m_agents.back()->DestroyNow();
    m_agents.pop_back();
    const std::vector<std::string> expected = {"launched 400", "effect", "event", "destroyed", "removed 400"};
    EXPECT_EQ(Heard(), expected);
    EXPECT_EQ(m_context.Count(), 0u);
}

TEST_F(MissileClientTest, UnsoundSignalsAreLoggedAndIgnored) {
    CMissile* missile = Create(16, 500);
    ASSERT_TRUE(missile);
    TestSupport::CLogLines log;
    BehaviorLaunchData launch{};
    launch.kind = MissileCommon::MISSILE_MOTION_LINE;
    launch.targetPoint = Point3f{100, 0, 0, 0};
    launch.speed = 0.0f;
    Signal(missile, &launch, sizeof(launch));     // speed 0
    Signal(missile, &launch, sizeof(launch) - 1);  // short
    const uint8_t unknown[3] = {9, 0, 0};
    Signal(missile, unknown, sizeof(unknown));
    BehaviorEffectData effect{MISSILE_SIGNAL_EFFECT, {}, EFFECT_ID + 1};
    Signal(missile, &effect, sizeof(effect));
    EXPECT_FALSE(missile->IsLaunched());
    EXPECT_EQ(log.Count(LOG_ERROR), 4u);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(MissileClientTest, LaunchMessageIsThirtyTwoBytesAndFindsItsMissile) {
    CMissile* missile = Create(17, 600);
    ASSERT_TRUE(missile);
    MsgLaunch message{MISSILE_MSG_LAUNCH, 600, MissileCommon::MISSILE_MOTION_LINE, 0, Point3f{0, 300, -50, 0},
                      150.0f, 0};
    std::vector<uint8_t> record(sizeof(message));
    memcpy(record.data(), &message, sizeof(message));
    const std::vector<uint8_t> wire = AgentTest::Wire(MissileClientLaunchSchema(), record);
    ASSERT_EQ(wire.size(), 32u);
    EXPECT_EQ(wire[0], 0x72);
    EXPECT_EQ(wire[1], 0x01);
    uint32_t key = 0;
    memcpy(&key, &wire[2], 4);
    EXPECT_EQ(key, 600u);
    EXPECT_EQ(wire[6], MissileCommon::MISSILE_MOTION_LINE);
    float speed = 0;
    memcpy(&speed, &wire[27], 4);
    EXPECT_FLOAT_NEAR(speed, 150.0f);

    message.missileKey = 601;
    m_context.OnLaunchMessage(message);  // no such missile
    EXPECT_FALSE(missile->IsLaunched());
    message.missileKey = 600;
    m_context.OnLaunchMessage(message);
    EXPECT_TRUE(missile->IsLaunched());
    EXPECT_NEAR(missile->ComputeVelocity().y, 150.0f, 1e-3f);
}

TEST_F(MissileClientTest, OverrideMovesTowardTheTargetAndArrivesWithTheFlight) {
    CMissile* missile = Create(18, 700);
    ASSERT_TRUE(missile);
    missile->Launch(MissileCommon::MISSILE_MOTION_LINE, nullptr, Point3f{1000, 0, -50, 0}, 100.0f, 0);
    missile->SetPositionOverride(Point3f{0, 100, -50, 0});
    EXPECT_FLOAT_NEAR(missile->ComputePosition().y, 100.0f);
    for (int i = 0; i < 10; ++i)
        missile->Update(0.1f);
    const Point3f o = missile->ComputePosition();
    // It closes on the target faster than the unscaled speed would.
    const float before = std::sqrt(1000.0f * 1000.0f + 100.0f * 100.0f);
    const float after = std::sqrt((1000.0f - o.x) * (1000.0f - o.x) + o.y * o.y);
    EXPECT_GT(before - after, 100.0f * 1.0f * 0.99f);
    EXPECT_LT(o.y, 100.0f);
    Vec3 direction{};
    missile->GetDirection(&direction);
    EXPECT_NEAR(MathMagnitude(direction), 1.0f, 1e-4f);
}

}  // namespace
