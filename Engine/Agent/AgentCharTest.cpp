#include "Engine/Agent/AgentCharTestSupport.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AgentTest;

namespace {

struct Heard {
    std::vector<AgentStateRecord> states;
    std::vector<AgentFallRecord> landings;
    std::vector<std::pair<uint32_t, bool>> control;
    int colliderLost = 0;
    int destroyed = 0;
};

class CCharNotify final : public IAgentCharNotify {
public:
    explicit CCharNotify(Heard* heard) : m_heard(heard) {}
    void OnAgentDestroy() override {
        ++m_heard->destroyed;
        delete this;
    }
    void OnStateChanged(const AgentStateRecord& s) override { m_heard->states.push_back(s); }
    void OnLanded(const AgentFallRecord& f) override { m_heard->landings.push_back(f); }
    void OnClientControlChanged(uint32_t layer, bool on) override { m_heard->control.push_back({layer, on}); }
    void OnCharColliderLost() override { ++m_heard->colliderLost; }

private:
    Heard* m_heard;
};

class CCharFactory final : public IAgentFactoryNotify {
public:
    IAgentNotify* OnAgentCreate(IAgent*, const AgentBehavior*) override { return new CCharNotify(&heard); }
    Heard heard;
};

// A collision scene over flat ground, made the map's before the world starts.
struct CSceneFirst {
    CSceneFirst() {
        scene = MapCollide::CollideSceneCreate(&map, nullptr, map.GetExtent());
        MapCollideSceneSet(scene);
    }
    ~CSceneFirst() {
        MapCollideSceneSet(nullptr);
        delete scene;
    }
    CollideTest::CFakeMap map;
    MapCollide::CCollideScene* scene;
};

class AgentCharTest : public testing::Test {
protected:
    AgentCharTest() {
        AgentSetClassCreate(AGENT_CATEGORY_CHAR, AgentCharCreate);
        AgentRegisterFactory(TYPE_REAL_CHAR, &factory);
    }
    static constexpr uint32_t TYPE_REAL_CHAR = 3;

    IAgentChar* Create(AgentId id, const Point3f& at) { return CreateEnteredChar(World(), id, TYPE_REAL_CHAR, at); }
    CWorld* World() { return worlds.World(); }
    IColliderCharacter* ColliderOf(IAgentChar* agent) {
        return static_cast<IColliderCharacter*>(AgentBaseFromAgent(agent)->m_collider);
    }
    static CAgentBase* AgentBaseFromAgent(IAgent* agent) { return dynamic_cast<CAgentBase*>(agent); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            first.scene->Advance(0.04f);
    }

    CSceneFirst first;
    CWorldScope worlds;
    CCharFactory factory;
};

TEST_F(AgentCharTest, StatesFollowTheColliderAndAJumpRisesFallsAndLands) {
    IAgentChar* c = Create(5, Point3f{1000, 1000, 0, 0});
    Steps(3);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_STANDING);
    ColliderOf(c)->SetMoveDirection(Vec3{1, 0, 0}, 1000.0f, 4);
    Steps(2);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_MOVING);
    ColliderOf(c)->Stop();
    Steps(2);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_STANDING);
    factory.heard.states.clear();
    ColliderOf(c)->Jump();
    Steps(40);
    ASSERT_GE(factory.heard.states.size(), 3u);
    EXPECT_EQ(factory.heard.states[0].newState, CHAR_STATE_RISING);
    EXPECT_EQ(factory.heard.states[0].newMedium, 1u);
    EXPECT_EQ(factory.heard.states[1].newState, CHAR_STATE_FALLING);
    EXPECT_EQ(factory.heard.states.back().newState, CHAR_STATE_STANDING);
    ASSERT_EQ(factory.heard.landings.size(), 1u);
    EXPECT_GT(factory.heard.landings[0].durationMs, 0u);
    EXPECT_EQ(factory.heard.landings[0].firstDurationMs, 0u);
    EXPECT_GE(c->GetFallDistance(), 0.0f);
    EXPECT_EQ(c->GetMedium(), 0u);
}

TEST_F(AgentCharTest, ClientControlChangesAreToldOnce) {
    IAgentChar* c = Create(6, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    base->SetClientControl(1, true);
    base->SetClientControl(1, true);
    base->SetClientControl(1, false);
    EXPECT_EQ(factory.heard.control, (std::vector<std::pair<uint32_t, bool>>{{1, true}, {1, false}}));
}

// Releases a character's collider inside the world's step, as a caller
// other than the agent might.
class CReleaseInStep final : public ICollideSceneNotify {
public:
    void OnStepBegin(uint32_t, uint32_t) override {
        if (collider) {
            ICollider* c = collider;
            collider = nullptr;
            c->Destroy();
        }
    }
    void OnStepEnd(uint32_t, uint32_t) override {}
    void OnPlatformSection(uint32_t, uint32_t, uint32_t) override {}
    ICollider* collider = nullptr;
};

TEST_F(AgentCharTest, AColliderReleasedWhileTheWorldAdvancesDefersTheDestruction) {
    IAgentChar* c = Create(7, Point3f{1000, 1000, 0, 0});
    CReleaseInStep release;
    release.collider = AgentBaseFromAgent(c)->m_collider;
    first.scene->AddNotify(&release, 10);  // after the world
    Steps(1);
    EXPECT_EQ(factory.heard.colliderLost, 1);
    EXPECT_EQ(factory.heard.destroyed, 1);
    EXPECT_EQ(World()->GetAgent(7), nullptr);
    first.scene->RemoveNotify(&release);
}

TEST_F(AgentCharTest, ALocalJumpOffTheGroundDoesNothingAndOneOnItJumps) {
    IAgentChar* c = Create(8, Point3f{1000, 1000, -320, 0});  // 10 kit units up
    World()->SetControlledAgent(8);
    AgentBaseFromAgent(c)->SetClientControl(0, true);
    Steps(6);  // past the four unsupported steps still on the ground
    ASSERT_FALSE(c->IsSettled());
    c->Jump(0, nullptr);
    Steps(1);
    EXPECT_NE(c->GetAgentState(), CHAR_STATE_RISING);
    Steps(60);
    ASSERT_TRUE(c->IsSettled());
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_STANDING);
    ASSERT_EQ(factory.heard.landings.size(), 1u);
    // Tracked from the step it fell at 280 units a second, a little below the start.
    EXPECT_GT(factory.heard.landings[0].drop, 280.0f);
    EXPECT_LT(factory.heard.landings[0].drop, 320.0f);
    c->Jump(0, nullptr);
    Steps(2);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_RISING);
}

TEST_F(AgentCharTest, ServerMovesPutTheColliderWhereTheMoveStartsAndLocalOnesDoNot) {
    IAgentChar* c = Create(9, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    Steps(2);
    auto* server = new CCommandMoveDirection();
    server->m_where.position = Point3f{1500, 1000, 0, 0};
    server->m_direction = Vec3{0, 1, 0};
    server->m_facing = Vec3{0, 1, 0};
    server->Bind(World(), base);
    base->ExecuteCommand(server);
    Point3f p;
    c->GetPosition(&p);
    EXPECT_NEAR(p.x, 1500.0f, 0.5f);
    auto* local = new CCommandMoveDirection(World(), base, Vec3{1, 0, 0}, Vec3{1, 0, 0}, 0, nullptr);
    local->m_flags |= CMD_FLAG_ISSUED;
    local->m_where.position = Point3f{2000, 1000, 0, 0};
    base->ExecuteCommand(local);
    c->GetPosition(&p);
    EXPECT_NEAR(p.x, 1500.0f, 0.5f);
    Steps(4);
    c->GetPosition(&p);
    EXPECT_GT(p.x, 1510.0f);  // now walking along x
}

TEST_F(AgentCharTest, ATurnSpeedChangeScalesATurnInProgress) {
    IAgentChar* c = Create(10, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    auto* rotate = new CCommandMoveRotate(World(), base, 0.5f, Vec3{1, 0, 0}, 0, nullptr);
    base->ExecuteCommand(rotate);
    EXPECT_FLOAT_NEAR(c->GetTurnRate(), 1.5f);  // turn speed 3 times the factor
    auto* param = new CCommandParam(World(), base, 1, 6.0f);
    base->ExecuteCommand(param);
    EXPECT_FLOAT_NEAR(c->GetTurnRate(), 3.0f);
    EXPECT_FLOAT_NEAR(c->GetTurnSpeed(), 6.0f);
    base->EndCommand(param, nullptr);
}

TEST_F(AgentCharTest, TheHeadingIsTheAngleOfTheFacingsHorizontalPartAndAnUpwardFacingTurnsFromZero) {
    IAgentChar* c = Create(10, Point3f{1000, 1000, 0, 0});
    const float pi = 3.14159265f;
    const struct {
        Vec3 facing;
        float heading;
    } cases[] = {
        {{0, 1, 0}, pi / 2}, {{-1, 0, 0}, pi}, {{0.6f, -0.8f, 0}, atan2f(-0.8f, 0.6f)}, {{0, 0.6f, 0.8f}, pi / 2},
        // Straight up or down, or a horizontal part under 1e-6: heading 0.
        {{0, 0, 1}, 0}, {{0, 0, -1}, 0}, {{5e-7f, 5e-7f, 1}, 0},
    };
    for (const auto& k : cases) {
        ColliderOf(c)->SetFacing(k.facing);
        EXPECT_NEAR(c->GetFacingAngle(), k.heading, 1e-5f) << k.facing.x << " " << k.facing.y << " " << k.facing.z;
    }
    // No facing at all: no heading.
    EXPECT_TRUE(std::isinf(AgentFacingAngle(Vec3{0, 0, 0})));
    // A turn in progress lays an upward facing down and turns it from 0.
    CAgentBase* base = AgentBaseFromAgent(c);
    ColliderOf(c)->SetFacing(Vec3{0, 0, 1});
    base->ExecuteCommand(new CCommandMoveRotate(World(), base, 0.5f, Vec3{1, 0, 0}, 0, nullptr));
    Steps(1);
    Vec3 facing;
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
    EXPECT_GT(facing.x, 0.9f);
    EXPECT_GT(facing.y, 0.0f);
}

TEST_F(AgentCharTest, AFallSoonAfterALandingIsReportedWithThePartBeforeIt) {
    IAgentChar* c = Create(11, Point3f{1000, 1000, 0, 0});
    Steps(3);
    ColliderOf(c)->Jump();
    for (int i = 0; i < 60 && factory.heard.landings.empty(); ++i)
        Steps(1);
    ASSERT_EQ(factory.heard.landings.size(), 1u);
    const AgentFallRecord first = factory.heard.landings[0];
    EXPECT_EQ(first.firstDurationMs, 0u);
    // A low hop: it falls again well within 250 ms of the landing.
    ColliderOf(c)->JumpTimed(200);
    for (int i = 0; i < 60 && factory.heard.landings.size() < 2; ++i)
        Steps(1);
    ASSERT_EQ(factory.heard.landings.size(), 2u);
    const AgentFallRecord merged = factory.heard.landings[1];
    EXPECT_EQ(merged.firstDurationMs, first.durationMs);
    EXPECT_GT(merged.durationMs, merged.firstDurationMs);
    EXPECT_GE(c->GetFallDistance(), 0.0f);
}

uint32_t QueuedCount(CAgentBase* agent) {
    uint32_t n = 0;
    for (CCommand* c = agent->m_commands.Head(); c; c = agent->m_commands.Next(c))
        ++n;
    return n;
}

TEST_F(AgentCharTest, AServerCommandHoldingALayerRejectsClientCommandsOnItUnlessTheyTakeAnyLayer) {
    IAgentChar* c = Create(12, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    World()->SetControlledAgent(12);
    base->SetClientControl(0, true);
    c->MoveDirection(Vec3{1, 0, 0}, Vec3{1, 0, 0}, 0, nullptr);
    EXPECT_EQ(QueuedCount(base), 1u);  // accepted while nothing holds the layer
    // A server command that holds layer 0 waits in the queue: it marks the
    // client command before it for dropping.
    auto* hold = new CCommandMoveDirection();
    hold->m_flags |= CMD_FLAG_INITIATIVE;
    hold->m_direction = Vec3{0, 1, 0};
    hold->m_facing = Vec3{0, 1, 0};
    hold->Bind(World(), base);
    base->AddCommand(hold);
    EXPECT_TRUE(base->m_commands.Head()->m_flags & CMD_FLAG_SUPERSEDED);
    c->MoveDirection(Vec3{1, 0, 0}, Vec3{1, 0, 0}, 0, nullptr);
    EXPECT_EQ(QueuedCount(base), 2u);  // rejected
    c->MoveDirection(Vec3{1, 0, 0}, Vec3{1, 0, 0}, CMD_FLAG_ANY_LAYER, nullptr);
    EXPECT_EQ(QueuedCount(base), 3u);  // accepted on any layer
    base->SetClientControl(0, false);
    c->SetFacingCommand(Vec3{0, 1, 0}, 0, nullptr);
    EXPECT_EQ(QueuedCount(base), 3u);  // no client control on the layer
}

}  // namespace

TEST_F(AgentCharTest, PathsWalkedPointByPointAskForTheNextPointWhenTheColliderHasNoRoute) {
    IAgentChar* c = Create(13, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    Steps(2);
    // The scene's colliders search no routes: no path, answer 0.
    CAgentPath* found = reinterpret_cast<CAgentPath*>(1);
    EXPECT_EQ(c->FindPath(Point3f{2000, 1000, 0, 0}, true, &found), 0u);
    EXPECT_EQ(found, nullptr);

    auto* notify = dynamic_cast<IColliderNotify*>(base);
    ASSERT_NE(notify, nullptr);
    TFArray<Point3f> points;
    points.Add(Point3f{5, 0, 0, 0});  // emptied first
    EXPECT_EQ(notify->GetNextPathPoints(&points), 0u);  // no path move
    EXPECT_EQ(points.Count(), 0u);

    TFArray<Point3f> route;
    route.Add(Point3f{1000, 1000, 0, 0});
    route.Add(Point3f{1100, 1000, 0, 0});
    route.Add(Point3f{1200, 1000, 0, 0});
    auto* path = new CAgentPath(&route);
    path->SetWholePathMode(0);  // walked point by point
    auto* move = new CCommandMoveOnPath(World(), base, path, 100.0f, 0, 0, nullptr);
    base->ExecuteCommand(move);
    EXPECT_EQ(notify->GetNextPathPoints(&points), 0u);
    ASSERT_EQ(points.Count(), 1u);
    EXPECT_FLOAT_NEAR(points[0].x, 1100.0f);
    EXPECT_EQ(notify->GetNextPathPoints(&points), 0u);
    ASSERT_EQ(points.Count(), 1u);
    EXPECT_FLOAT_NEAR(points[0].x, 1200.0f);
    // At the last point nothing more is asked.
    EXPECT_EQ(notify->GetNextPathPoints(&points), 0u);
    EXPECT_EQ(points.Count(), 0u);
}
