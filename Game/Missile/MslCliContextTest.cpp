/*
 * Runs a real CContext against a test agent world and checks creation, lookup, launches, signals
 * and the override flight. The fixture builds agents from packed records, so missiles come through
 * the registered factory, and then launches or signals them directly. Both observer classes write
 * to one list of strings, and refusals are checked by counting error lines. A test that destroys
 * an agent itself also takes it out of m_agents; missiles still in the table are freed by
 * TearDown.
 */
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

// Knows one skill and one effect and answers null for other ids, so SKILL_ID + 1 and EFFECT_ID + 1
// serve as content that does not exist.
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

// Shared by the context observer and the missile observers, so one list shows the order of calls
// across both. It outlives a test, which is why SetUp clears it.
std::vector<std::string>& Heard() {
    static std::vector<std::string> s_heard;
    return s_heard;
}

class CContextObserver final : public IContextNotify {
public:
    void OnMissileLaunched(IMissile* m) override { Heard().push_back("launched " + std::to_string(m->GetKey())); }
    void OnMissileRemoved(IMissile* m) override { Heard().push_back("removed " + std::to_string(m->GetKey())); }
};

// Unregisters when the missile is destroyed, as the missile expects; otherwise its destructor
// would log an error and upset the counts.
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

// The caller must pass the result to AgentBehaviorFree when done with it.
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
    // Reset runs while the observer and the content are still in place. The observer must leave
    // the list here: m_observer is declared after m_context and so is destroyed before it, and the
    // context would otherwise keep a pointer to a dead object.
    void TearDown() override {
        m_context.Reset();
        m_context.RemoveNotify(&m_observer);
        ContentContextSet(nullptr);
    }

    // A missile agent made as the agent world makes it, or null.
    CMissile* Create(AgentId id, uint32_t key, uint8_t flags = 0, uint32_t skill = SKILL_ID) {
        BehaviorSrvCreateData data{key, 0, skill, Point3f{0, 0, -50, 0}, 3, flags};
        CreateAgent(id, AGENT_CATEGORY_STATIC, &data, sizeof(data));
        // Looks the key up instead of returning what was made, so a refused duplicate yields the
        // earlier missile, not null.
        return m_context.Find(key);
    }
    // An agent of type 14 of `category` with the creation record given.
    void CreateAgent(AgentId id, uint32_t category, const void* data, uint32_t bytes) {
        AgentBehavior behavior = Record(data, bytes);
        const Agent::AgentCreateParams params{id, 0, AGENT_TYPE_MISSILE, AGENT_FLAG_CREATED, 1.0f,
                                              Point3f{0, 0, -50, 0}, nullptr};
        m_scope.World()->PrepareAgentSlot(id);
        AgentTest::CTestAgent* agent = static_cast<AgentTest::CTestAgent*>(
            Agent::AgentGetClassCreate(category)(m_scope.World(), params, behavior));
        AgentBehaviorFree(&behavior);
        // Kept even when the factory made no missile, so positions in m_agents count agents, not
        // missiles.
        m_agents.push_back(agent);
    }
    // A missile flying along x from the origin's line at speed 100 toward x = 100.
    CMissile* Flying(AgentId id, uint32_t key) {
        CMissile* missile = Create(id, key);
        if (missile)
            missile->Launch(MissileCommon::MISSILE_MOTION_LINE, nullptr, Point3f{100, 0, -50, 0}, 100.0f, 0);
        return missile;
    }
    void Signal(CMissile* missile, const void* data, uint32_t bytes) {
        AgentBehavior behavior = Record(data, bytes);
        missile->OnSignal(0, &behavior);
        AgentBehaviorFree(&behavior);
    }

    // Declared first, so the agent world exists before m_context registers its factory and is
    // still there when the context unregisters it.
    AgentTest::CWorldScope m_scope;
    CContent m_content;
    CContext m_context;
    CContextObserver m_observer;
    std::vector<AgentTest::CTestAgent*> m_agents;
};

TEST_F(MissileClientTest, CreationRecordMakesAMissileInKeyOrder) {
    // The larger key is created first, so the second missile has to be inserted in front of it.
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

    BehaviorSrvCreateData data{302, 0, SKILL_ID, Point3f{0, 0, -50, 0}, 3, 0};
    uint8_t longer[sizeof(data) + 1] = {};
    memcpy(longer, &data, sizeof(data));
    CreateAgent(15, AGENT_CATEGORY_STATIC, &data, sizeof(data) - 1);
    CreateAgent(16, AGENT_CATEGORY_STATIC, longer, sizeof(longer));
    CreateAgent(17, AGENT_CATEGORY_CHAR, &data, sizeof(data));
    data.launchPoint.y = std::nanf("");
    CreateAgent(18, AGENT_CATEGORY_STATIC, &data, sizeof(data));
    EXPECT_EQ(m_context.Find(302), nullptr);
    EXPECT_EQ(m_context.Count(), 1u);
    // Four more refusals on top of the two above: records of 29 and 31 bytes, an agent of the
    // wrong category, and a launch point with NaN in y.
    EXPECT_EQ(log.Count(LOG_ERROR), 6u);
}

TEST_F(MissileClientTest, TheTableFindsEachKeyWhateverTheOrderOfCreation) {
    // Inserted in this order the keys land at indices 0, 0, 1, 3 and 1, which covers the front,
    // the middle and the end of the table.
    const uint32_t keys[] = {500, 100, 300, 700, 200};
    AgentId id = 30;
    for (uint32_t key : keys)
        ASSERT_NE(Create(id++, key), nullptr) << key;
    for (uint32_t key : keys)
        ASSERT_NE(m_context.Find(key), nullptr) << key;
    for (uint32_t key : keys)
        EXPECT_EQ(m_context.Find(key)->GetKey(), key);
    // Below the first key, in two gaps and above the last. For 800 the search ends at Count(),
    // which Find must not read.
    for (uint32_t absent : {0u, 150u, 400u, 800u})
        EXPECT_EQ(m_context.Find(absent), nullptr) << absent;
    // The agent of key 300 goes: the others stay findable.
    m_agents[2]->DestroyNow();
    m_agents.erase(m_agents.begin() + 2);
    EXPECT_EQ(m_context.Find(300), nullptr);
    for (uint32_t key : {100u, 200u, 500u, 700u})
        EXPECT_NE(m_context.Find(key), nullptr) << key;
    EXPECT_EQ(m_context.Count(), 4u);
}

TEST_F(MissileClientTest, LaunchesTellTheContextOnceAndSignalsReachTheObservers) {
    CMissile* missile = Create(15, 400);
    ASSERT_TRUE(missile);
    CMissileObserver observer;
    missile->AddNotify(&observer);
    TestSupport::CLogLines log;

    BehaviorLaunchData launch{};
    launch.signal = MISSILE_SIGNAL_LAUNCH;
    launch.kind = MissileCommon::MISSILE_MOTION_LINE;
    launch.targetPoint = Point3f{100, 0, -50, 0};
    launch.speed = 100.0f;
    Signal(missile, &launch, sizeof(launch));
    m_context.Update(0.5f);
    // Update stores the position before it moves the time, so this step of no length is needed to
    // store the point reached after 0.5 s, x = 50.
    m_context.Update(0.0f);
    EXPECT_NEAR(missile->GetPosition().x, 50.0f, 1e-3f);
    // A relaunch: the list expected below holds a single "launched 400".
    Signal(missile, &launch, sizeof(launch));

    BehaviorEffectData effect{MISSILE_SIGNAL_EFFECT, {}, EFFECT_ID};
    Signal(missile, &effect, sizeof(effect));
    const uint8_t event = MISSILE_SIGNAL_EVENT;
    Signal(missile, &event, 1);
    m_agents.back()->DestroyNow();
    m_agents.pop_back();
    // The missile tells its own observers before it tells the context, hence "destroyed" ahead of
    // "removed 400".
    const std::vector<std::string> expected = {"launched 400", "effect", "event", "destroyed", "removed 400"};
    EXPECT_EQ(Heard(), expected);
    EXPECT_EQ(log.Count(LOG_ERROR), 0u);
    EXPECT_EQ(m_context.Count(), 0u);
}

TEST_F(MissileClientTest, UnsoundSignalsAreLoggedAndIgnored) {
    CMissile* missile = Create(16, 500);
    ASSERT_TRUE(missile);
    CMissileObserver observer;
    missile->AddNotify(&observer);
    TestSupport::CLogLines log;
    BehaviorLaunchData launch{};
    // The signal byte may stay 0, since that is MISSILE_SIGNAL_LAUNCH.
    launch.kind = MissileCommon::MISSILE_MOTION_LINE;
    launch.targetPoint = Point3f{100, 0, 0, 0};
    launch.speed = 0.0f;
    Signal(missile, &launch, sizeof(launch));  // speed 0
    launch.speed = 100.0f;
    Signal(missile, &launch, sizeof(launch) - 1);  // short
    const uint8_t unknown[3] = {9, 0, 0};
    Signal(missile, unknown, sizeof(unknown));
    BehaviorEffectData effect{MISSILE_SIGNAL_EFFECT, {}, EFFECT_ID + 1};
    Signal(missile, &effect, sizeof(effect));
    effect.effectId = EFFECT_ID;
    Signal(missile, &effect, sizeof(effect) - 1);  // short
    EXPECT_FALSE(missile->IsLaunched());
    EXPECT_EQ(log.Count(LOG_ERROR), 5u);
    EXPECT_TRUE(Heard().empty());
    // The observer is a local and the missile lives until TearDown, which would otherwise call an
    // object that is gone.
    missile->RemoveNotify(&observer);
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
    // The id 0x172 goes out low byte first.
    EXPECT_EQ(wire[0], 0x72);
    EXPECT_EQ(wire[1], 0x01);
    uint32_t key = 0;
    memcpy(&key, &wire[2], 4);
    EXPECT_EQ(key, 600u);
    EXPECT_EQ(wire[6], MissileCommon::MISSILE_MOTION_LINE);
    float speed = 0;
    // The speed follows 2 + 4 + 1 + 4 + 16 = 27 bytes of id, key, kind, agent and point.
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
    // Ten steps of 0.1 s take the computed flight 100 of its 1000 units. The override starts about
    // 1005 away and covers the same tenth, about 100.5, so it must gain more than the 99 asked for
    // here.
    EXPECT_GT(before - after, 100.0f * 1.0f * 0.99f);
    EXPECT_LT(o.y, 100.0f);
    Vec3 direction{};
    missile->GetDirection(&direction);
    EXPECT_NEAR(MathMagnitude(direction), 1.0f, 1e-4f);
}

TEST_F(MissileClientTest, LaunchesThatAreNotSoundChangeNothing) {
    CMissile* missile = Create(19, 800);
    ASSERT_TRUE(missile);
    TestSupport::CLogLines log;
    const float nan = std::nanf("");
    struct Case {
        uint32_t kind;
        Point3f target;
        float speed;
    };
    // One case for each way a launch at a point is refused: speed zero, negative or NaN, a kind at
    // the limit and one above it, and a target with NaN. Each must log one error.
    const Case refused[] = {
        {MissileCommon::MISSILE_MOTION_LINE, Point3f{100, 0, 0, 0}, 0.0f},
        {MissileCommon::MISSILE_MOTION_LINE, Point3f{100, 0, 0, 0}, -5.0f},
        {MissileCommon::MISSILE_MOTION_LINE, Point3f{100, 0, 0, 0}, nan},
        {MissileCommon::MISSILE_MOTION_NONE, Point3f{100, 0, 0, 0}, 10.0f},
        {MissileCommon::MISSILE_MOTION_NONE + 1, Point3f{100, 0, 0, 0}, 10.0f},
        {MissileCommon::MISSILE_MOTION_LINE, Point3f{nan, 0, 0, 0}, 10.0f},
    };
    for (const Case& c : refused)
        missile->Launch(c.kind, nullptr, c.target, c.speed, 0);
    EXPECT_FALSE(missile->IsLaunched());
    EXPECT_EQ(log.Count(LOG_ERROR), std::size(refused));
    EXPECT_TRUE(Heard().empty());
    // A slow launch is sound.
    missile->Launch(MissileCommon::MISSILE_MOTION_LINE, nullptr, Point3f{100, 0, -50, 0}, 0.5f, 0);
    EXPECT_TRUE(missile->IsLaunched());
    EXPECT_EQ(Heard(), std::vector<std::string>{"launched 800"});
}

TEST_F(MissileClientTest, AMissileThatNeverFlewGoesQuietlyAndPointsNowhere) {
    CMissile* missile = Create(20, 900);
    ASSERT_TRUE(missile);
    // Starts out non-zero, so the zeros below show that GetDirection wrote them.
    Vec3 direction{1, 1, 1};
    missile->GetDirection(&direction);
    EXPECT_FLOAT_NEAR(direction.x, 0.0f);
    EXPECT_FLOAT_NEAR(direction.y, 0.0f);
    EXPECT_FLOAT_NEAR(direction.z, 0.0f);
    // An observer that stays past the destruction is forgotten, with an error.
    struct CStays final : IMissileNotify {
    } quiet;
    missile->AddNotify(&quiet);
    TestSupport::CLogLines log;
    m_agents.back()->DestroyNow();
    m_agents.pop_back();
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    EXPECT_TRUE(Heard().empty());  // never launched: no removal told
    EXPECT_EQ(m_context.Count(), 0u);
}

TEST_F(MissileClientTest, ARelaunchFliesOnFromWhereTheMissileIs) {
    // Time spent before the first launch is not flight time.
    CMissile* missile = Create(21, 1000);
    ASSERT_TRUE(missile);
    // Update returns early for a missile not yet launched, so this second must not show up in the
    // flight; x is still 0 after the launch.
    m_context.Update(1.0f);
    missile->Launch(MissileCommon::MISSILE_MOTION_LINE, nullptr, Point3f{100, 0, -50, 0}, 100.0f, 0);
    EXPECT_EQ(Heard(), std::vector<std::string>{"launched 1000"});
    EXPECT_NEAR(missile->ComputePosition().x, 0.0f, 1e-3f);
    // An update stores the position it started from, then moves on.
    m_context.Update(0.48f);
    EXPECT_NEAR(missile->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(missile->ComputePosition().x, 48.0f, 1e-3f);
    // Relaunched toward y when the world's clock says 0.48 s: it starts from
    // x = 48 with no flight time.
    for (int i = 0; i < 12; ++i)
        m_scope.Step();
    // The context's Update moved the missile's own time, and the steps above bring the world's
    // clock to the same 0.48 s, at 0.04 s a step. With both in agreement the new flight starts at
    // x = 48, and its time begins again at 0.
    missile->Launch(MissileCommon::MISSILE_MOTION_LINE, nullptr, Point3f{48, 100, -50, 0}, 100.0f, 0);
    EXPECT_EQ(Heard().size(), 1u);
    const Point3f at = missile->ComputePosition();
    EXPECT_NEAR(at.x, 48.0f, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);
    EXPECT_NEAR(missile->ComputeVelocity().y, 100.0f, 1e-3f);
}

TEST_F(MissileClientTest, ALaunchAtAnAgentFliesTowardTheAgent) {
    CMissile* missile = Create(22, 1100);
    ASSERT_TRUE(missile);
    AgentTest::CTestAgent* target = m_scope.Create(23, AGENT_CATEGORY_CHAR);  // at (1, 2, 3)
    ASSERT_TRUE(target);
    missile->Launch(MissileCommon::MISSILE_MOTION_LINE, target, Point3f{-1000, 0, -50, 0}, 100.0f, 0);
    const Vec3 v = missile->ComputeVelocity();
    // From (0, 0, -50) to (1, 2, 3) the way is (1, 2, 53), so nearly the whole speed of 100 lies
    // along z. Aiming at the point instead would give x close to -100.
    EXPECT_GT(v.z, 90.0f);   // down toward z = 3 from -50
    EXPECT_GT(v.x, -10.0f);  // not toward the point given beside it
}

TEST_F(MissileClientTest, AnOverriddenMissileKeepsTheComputedFlightsArrival) {
    // The computed flight reaches (100, 0, -50) at 1 s. The override sits at
    // (0, 100, -40) and covers, each step, the share of its way to the target
    // that the computed flight covers of its own.
    const Point3f override{0, 100, -40, 0};
    const float way = std::sqrt(100.0f * 100.0f + 100.0f * 100.0f + 10.0f * 10.0f);
    struct Case {
        float before;  // flight time before the override
        float share;   // the share of its way one step of 0.01 s covers
    };
    // The override is 141.8 from the target. In the first case the flight has 99 left after the
    // step, so the speed becomes 100 * 141.8 / 99 = 143 and the step covers 1.43, or 1.01 % of the
    // way. In the second 1.5 is left, the speed becomes about 9450, and the step covers 94.5, two
    // thirds of the way.
    const Case cases[] = {
        {0.0f, 0.01f / 0.99f},     // predicted 99 away after the step
        {0.975f, 0.01f / 0.015f},  // predicted 1.5 away after the step
    };
    AgentId id = 40;
    for (const Case& c : cases) {
        // The key follows the id because missiles of earlier rounds stay in the table until
        // TearDown, and a repeated key would be refused.
        CMissile* missile = Flying(id, id + 2000);
        ++id;
        ASSERT_TRUE(missile);
        if (c.before > 0.0f)
            missile->Update(c.before);
        missile->SetPositionOverride(override);
        missile->Update(0.01f);
        const Point3f o = missile->ComputePosition();
        const float left = std::sqrt((100 - o.x) * (100 - o.x) + o.y * o.y + (-50 - o.z) * (-50 - o.z));
        EXPECT_NEAR(left, way * (1.0f - c.share), 0.01f * way) << c.before;
        EXPECT_NEAR(o.z, -40.0f - 10.0f * c.share, 0.05f) << c.before;
    }
    // Within 1 of the target the computed flight gives the speed unscaled.
    CMissile* missile = Flying(id, id + 2000);
    ASSERT_TRUE(missile);
    missile->Update(0.985f);
    missile->SetPositionOverride(override);
    missile->Update(0.01f);  // predicted 0.5 away after the step
    // With the ratio held at 1, the step is 100 * 0.01 = 1 unit, whatever the override's distance.
    const Point3f o = missile->ComputePosition();
    const float moved = std::sqrt(o.x * o.x + (o.y - 100) * (o.y - 100) + (o.z + 40) * (o.z + 40));
    EXPECT_NEAR(moved, 100.0f * 0.01f, 1e-3f);
}

TEST_F(MissileClientTest, AContextObserverThatLeftHearsNoLaunch) {
    m_context.RemoveNotify(&m_observer);
    CMissile* missile = Flying(50, 3000);
    ASSERT_TRUE(missile);
    EXPECT_TRUE(Heard().empty());
    // Restores what SetUp left, so TearDown finds the observer registered; the removal it then
    // hears of is cleared by the next SetUp.
    m_context.AddNotify(&m_observer);
}

}  // namespace
