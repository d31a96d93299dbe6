/*
 * Tests the character agent against a small collision scene, then against a scripted collider that
 * answers whatever a test sets. The fixtures register the agent class and a factory whose listener
 * logs what it is told, so a test acts on the agent, advances time and compares the getters and
 * the log with what it expects. In the scene tests the scene's steps drive the world; in the
 * scripted tests the world's step handlers are called directly, with times in milliseconds. The
 * rules for queues and layers are tested with a probe command that does nothing itself, so the
 * results come from its flags alone.
 */
#include "Engine/Agent/AgentCharTestSupport.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AgentTest;

namespace {

// Each kind of event has its own list in order of arrival, so the order between, say, a landing
// and a state change is not recorded.
struct Heard {
    std::vector<AgentStateRecord> states;
    std::vector<AgentFallRecord> landings;
    std::vector<std::pair<uint32_t, bool>> control;
    // 'B'egin, 'E'nd, 'R'eplaced, 'D'ropped, with the command's behaviour id.
    std::vector<std::pair<char, uint32_t>> commands;
    // Counters instead of flags, so that a second report would show up.
    int colliderLost = 0;
    int destroyed = 0;
};

class CCharNotify final : public IAgentCharNotify {
public:
    explicit CCharNotify(Heard* heard) : m_heard(heard) {}
    // The listener is made with new and frees itself here. The count goes up first because no
    // member may be touched after the delete.
    void OnAgentDestroy() override {
        ++m_heard->destroyed;
        delete this;
    }
    void OnStateChanged(const AgentStateRecord& s) override { m_heard->states.push_back(s); }
    void OnLanded(const AgentFallRecord& f) override { m_heard->landings.push_back(f); }
    void OnClientControlChanged(uint32_t layer, bool on) override { m_heard->control.push_back({layer, on}); }
    void OnCharColliderLost() override { ++m_heard->colliderLost; }
    // The command's kind is ignored in these four handlers; the behaviour id alone tells one
    // command from another.
    void OnCommandBegin(uint32_t, const AgentBehavior* b) override { Told('B', b); }
    void OnCommandEnd(uint32_t, const AgentBehavior* b) override { Told('E', b); }
    void OnCommandReplaced(uint32_t, const AgentBehavior* b) override { Told('R', b); }
    void OnCommandDropped(uint32_t, const AgentBehavior* b) override { Told('D', b); }

private:
    // A null behaviour is logged as id 0, so the tests that tell commands apart use tags from 1
    // up.
    void Told(char what, const AgentBehavior* b) { m_heard->commands.push_back({what, b ? b->id : 0}); }
    Heard* m_heard;
};

class CCharFactory final : public IAgentFactoryNotify {
public:
    // Listeners share one log, so the events of two agents would be mixed. Each test here creates
    // a single agent.
    IAgentNotify* OnAgentCreate(IAgent*, const AgentBehavior*) override { return new CCharNotify(&heard); }
    Heard heard;
};

// A collision scene over flat ground, made the map's before the world starts.
struct CSceneFirst {
    // A type of its own rather than fixture code, so that this constructor can run as a member's,
    // ahead of the world's.
    CSceneFirst() {
        scene = MapCollide::CollideSceneCreate(&map, nullptr, map.GetExtent());
        MapCollideSceneSet(scene);
    }
    ~CSceneFirst() {
        // Unset before the delete, so the map's current scene is not left pointing at freed
        // memory.
        MapCollideSceneSet(nullptr);
        delete scene;
    }
    // Being a member, the map exists before the constructor body passes its address to the scene,
    // and it is destroyed only after the destructor body has deleted that scene.
    CollideTest::CFakeMap map;
    MapCollide::CCollideScene* scene;
};

class AgentCharTest : public testing::Test {
protected:
    // The category picks the class that is built and the type picks the factory that supplies the
    // listener. Both must be registered before Create is called.
    AgentCharTest() {
        AgentSetClassCreate(AGENT_CATEGORY_CHAR, AgentCharCreate);
        AgentRegisterFactory(TYPE_REAL_CHAR, &factory);
    }
    static constexpr uint32_t TYPE_REAL_CHAR = 3;

    IAgentChar* Create(AgentId id, const Point3f& at) { return CreateEnteredChar(World(), id, TYPE_REAL_CHAR, at); }
    CWorld* World() { return worlds.World(); }
    // The base holds its collider as a plain ICollider; the cast is right only because a character
    // agent has a character collider.
    IColliderCharacter* ColliderOf(IAgentChar* agent) {
        return static_cast<IColliderCharacter*>(AgentBaseFromAgent(agent)->m_collider);
    }
    static CAgentBase* AgentBaseFromAgent(IAgent* agent) { return dynamic_cast<CAgentBase*>(agent); }
    // One step is 0.04 s, or 40 ms: Steps(6) is 240 ms and Steps(60) is 2.4 s.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            first.scene->Advance(0.04f);
    }

    // Must stay above the world. Members are built in order of declaration and destroyed in
    // reverse, so the scene is there when the world starts and goes away after it.
    CSceneFirst first;
    CWorldScope worlds;
    CCharFactory factory;
};

TEST_F(AgentCharTest, StatesFollowTheColliderAndAJumpRisesFallsAndLands) {
    IAgentChar* c = Create(5, Point3f{1000, 1000, 0, 0});
    // The agent takes its state from the collider during a step, so each change made on the
    // collider below is followed by steps before the state is read.
    Steps(3);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_STANDING);
    ColliderOf(c)->SetMoveDirection(Vec3{1, 0, 0}, 1000.0f, 4);
    Steps(2);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_MOVING);
    ColliderOf(c)->Stop();
    Steps(2);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_STANDING);
    // Only the states are cleared, so that index 0 is the first one of the jump. The landings are
    // kept: the single landing expected below also shows that settling and walking reported none.
    factory.heard.states.clear();
    ColliderOf(c)->Jump();
    Steps(40);
    ASSERT_GE(factory.heard.states.size(), 3u);
    EXPECT_EQ(factory.heard.states[0].newState, CHAR_STATE_RISING);
    EXPECT_EQ(factory.heard.states[0].newMedium, 1u);
    EXPECT_EQ(factory.heard.states[1].newState, CHAR_STATE_FALLING);
    // Takes the last state, not index 2, because the size check allows more than three changes.
    EXPECT_EQ(factory.heard.states.back().newState, CHAR_STATE_STANDING);
    ASSERT_EQ(factory.heard.landings.size(), 1u);
    EXPECT_GT(factory.heard.landings[0].durationMs, 0u);
    // No landing came shortly before this fall, so there is no earlier part to report.
    EXPECT_EQ(factory.heard.landings[0].firstDurationMs, 0u);
    EXPECT_GE(c->GetFallDistance(), 0.0f);
    EXPECT_EQ(c->GetMedium(), 0u);
}

TEST_F(AgentCharTest, ClientControlChangesAreToldOnce) {
    IAgentChar* c = Create(6, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    base->SetClientControl(1, true);
    // The repeated call must be silent: three calls, two reports.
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
            // Cleared before Destroy, so that later steps cannot release the same collider twice.
            collider = nullptr;
            c->Destroy();
        }
    }
    void OnStepEnd(uint32_t, uint32_t) override {}
    void OnPlatformSection(uint32_t, uint32_t, uint32_t) override {}
    ICollider* collider = nullptr;
};

// The collider goes away while the world is in the middle of a step, when the agent cannot simply
// be deleted on the spot. By the end of that step it must be gone, with each event told once.
TEST_F(AgentCharTest, AColliderReleasedWhileTheWorldAdvancesDefersTheDestruction) {
    IAgentChar* c = Create(7, Point3f{1000, 1000, 0, 0});
    CReleaseInStep release;
    release.collider = AgentBaseFromAgent(c)->m_collider;
    first.scene->AddNotify(&release, 10);  // after the world
    Steps(1);
    EXPECT_EQ(factory.heard.colliderLost, 1);
    EXPECT_EQ(factory.heard.destroyed, 1);
    // Looked up by id because c may no longer be used: its agent has been destroyed.
    EXPECT_EQ(World()->GetAgent(7), nullptr);
    // The listener is a local variable and the scene outlives it, so it must be removed before the
    // test returns.
    first.scene->RemoveNotify(&release);
}

TEST_F(AgentCharTest, ALocalJumpOffTheGroundDoesNothingAndOneOnItJumps) {
    // Map z grows downward, so -320 is 320 map units above the ground, which makes 32 map units to
    // one kit unit.
    IAgentChar* c = Create(8, Point3f{1000, 1000, -320, 0});  // 10 kit units up
    World()->SetControlledAgent(8);
    // Without control of layer 0 the jump would be refused for that reason, and the check in the
    // air would pass without testing anything.
    AgentBaseFromAgent(c)->SetClientControl(0, true);
    Steps(6);  // past the four unsupported steps still on the ground
    // An ASSERT, because the jump in the air proves nothing if the character has already landed.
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

// Both commands carry a starting position away from the character. The server's is applied at
// once, 500 units along x; the local one is ignored, since the client's own character is already
// where it is.
TEST_F(AgentCharTest, ServerMovesPutTheColliderWhereTheMoveStartsAndLocalOnesDoNot) {
    IAgentChar* c = Create(9, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    Steps(2);
    // Built without CMD_FLAG_ISSUED, which is what makes it count as the server's. The default
    // constructor takes no world or agent, so Bind supplies them before the command is executed.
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
    // Marks the command as the client's own, so the position 2000 set next must have no effect.
    local->m_flags |= CMD_FLAG_ISSUED;
    local->m_where.position = Point3f{2000, 1000, 0, 0};
    base->ExecuteCommand(local);
    c->GetPosition(&p);
    EXPECT_NEAR(p.x, 1500.0f, 0.5f);
    Steps(4);
    c->GetPosition(&p);
    // Four steps are 160 ms. The position has to move on from 1500, which shows that the local
    // command was carried out although its position was not used.
    EXPECT_GT(p.x, 1510.0f);  // now walking along x
}

TEST_F(AgentCharTest, ATurnSpeedChangeScalesATurnInProgress) {
    IAgentChar* c = Create(10, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    auto* rotate = new CCommandMoveRotate(World(), base, 0.5f, Vec3{1, 0, 0}, 0, nullptr);
    base->ExecuteCommand(rotate);
    EXPECT_FLOAT_NEAR(c->GetTurnRate(), 1.5f);  // turn speed 3 times the factor
    // Parameter 1 is the turn speed here. The rate must be worked out again from the factor of the
    // running turn, 6 * 0.5 = 3, and not stay at 1.5 until the next turn.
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
        // The facing is set on the collider, so no command can alter it first. {0, 0.6, 0.8} has
        // the horizontal part (0, 0.6) and gives pi / 2 despite pointing upward. {5e-7, 5e-7, 1}
        // has a horizontal length of about 7.1e-7, under the limit, so it gives 0 and not pi / 4.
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
    // The rate is 3 * 0.5 = 1.5 radians a second, so one step of 0.04 s turns 0.06 radians from
    // heading 0: x is about 0.998 and y about 0.06.
    EXPECT_GT(facing.x, 0.9f);
    EXPECT_GT(facing.y, 0.0f);
}

TEST_F(AgentCharTest, AFallSoonAfterALandingIsReportedWithThePartBeforeIt) {
    IAgentChar* c = Create(11, Point3f{1000, 1000, 0, 0});
    Steps(3);
    ColliderOf(c)->Jump();
    // Stops at the first landing instead of after a fixed number of steps, because the 250 ms are
    // counted from there. The limit of 60 keeps a failure from looping forever.
    for (int i = 0; i < 60 && factory.heard.landings.empty(); ++i)
        Steps(1);
    ASSERT_EQ(factory.heard.landings.size(), 1u);
    // A copy, not a reference: the second landing can make the vector move its elements. The name
    // hides the fixture's scene member in this test, but Steps still uses that member.
    const AgentFallRecord first = factory.heard.landings[0];
    EXPECT_EQ(first.firstDurationMs, 0u);
    // A low hop: it falls again well within 250 ms of the landing.
    ColliderOf(c)->JumpTimed(200);
    for (int i = 0; i < 60 && factory.heard.landings.size() < 2; ++i)
        Steps(1);
    ASSERT_EQ(factory.heard.landings.size(), 2u);
    const AgentFallRecord merged = factory.heard.landings[1];
    EXPECT_EQ(merged.firstDurationMs, first.durationMs);
    // The total includes the first part, so it must be strictly longer.
    EXPECT_GT(merged.durationMs, merged.firstDurationMs);
    EXPECT_GE(c->GetFallDistance(), 0.0f);
}

// Walks the linked list until Next gives null. Commands marked as superseded still count, because
// they stay in the queue until a step drops them.
uint32_t QueuedCount(CAgentBase* agent) {
    uint32_t n = 0;
    for (CCommand* c = agent->m_commands.Head(); c; c = agent->m_commands.Next(c))
        ++n;
    return n;
}

// No step runs in this test, so accepted commands just pile up and the count shows which ones were
// let in.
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
    // CMD_FLAG_INITIATIVE without CMD_FLAG_ISSUED is what makes a command hold its layer for the
    // server. With no layer flag, that layer is 0.
    hold->m_flags |= CMD_FLAG_INITIATIVE;
    hold->m_direction = Vec3{0, 1, 0};
    hold->m_facing = Vec3{0, 1, 0};
    hold->Bind(World(), base);
    base->AddCommand(hold);
    EXPECT_TRUE(base->m_commands.Head()->m_flags & CMD_FLAG_SUPERSEDED);
    c->MoveDirection(Vec3{1, 0, 0}, Vec3{1, 0, 0}, 0, nullptr);
    EXPECT_EQ(QueuedCount(base), 2u);  // rejected
    // CMD_FLAG_ANY_LAYER gets past the hold that refused the same move just before.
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
    // found starts as a non-null pointer that is never followed, so a null afterwards shows that
    // FindPath writes its output even when there is no route.
    EXPECT_EQ(c->FindPath(Point3f{2000, 1000, 0, 0}, true, &found), 0u);
    EXPECT_EQ(found, nullptr);

    // The collider's callbacks are a separate interface of the agent, reached with a cast at run
    // time that gives null if the agent lacks it.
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
    // Mode 0 makes the agent hand out the route one point at a time through GetNextPathPoints.
    path->SetWholePathMode(0);  // walked point by point
    auto* move = new CCommandMoveOnPath(World(), base, path, 100.0f, 0, 0, nullptr);
    base->ExecuteCommand(move);
    // Point 0 is where the character stands, so the first point asked for is index 1, at 1100. The
    // return value is 0 whether or not a point is given; the count of the array tells.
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

// A character on the scripted collider, stepped by the world alone.
class AgentCharScriptedTest : public AgentCharTest {
protected:
    // The agent is created with its real collider, which is then swapped for the scripted one. The
    // old pointer is kept so that it can be put back.
    AgentCharScriptedTest() {
        c = Create(20, Point3f{1000, 1000, 0, 0});
        base = AgentBaseFromAgent(c);
        real = base->m_collider;
        base->m_collider = &scripted;
    }
    // Runs before the members and the base fixture are destroyed, so the agent gets its own
    // collider back while the scripted one still exists and before the world is torn down.
    ~AgentCharScriptedTest() override { base->m_collider = real; }
    // Calls the world's handlers in the order a step uses, without advancing the scene. World time
    // grows by exactly ms, and a change seen in the step is dated at its end.
    void Step(uint32_t ms) {
        World()->OnStepBegin(ms, 0);
        World()->OnStepEnd(ms, 0);
    }
    // Only sets what the collider will answer; the agent notices nothing until the next Step.
    void Move(uint32_t movement, bool idle, float vz, float z, bool sliding = false) {
        scripted.movement = movement;
        scripted.idle = idle;
        scripted.sliding = sliding;
        scripted.velocity = Vec3{0, 0, vz};
        scripted.z = z;
    }

    CScriptedCollider scripted;
    IAgentChar* c = nullptr;
    CAgentBase* base = nullptr;
    ICollider* real = nullptr;
};

TEST_F(AgentCharScriptedTest, EachMovementStateGivesItsAgentStateAndMedium) {
    // Movement 0 is the ground, 1 and 2 the air, 3 deep water and 4 the surface. Movement 1 rises
    // only with a negative vz, so at 0 it is already falling, while movement 2 rises even with vz
    // 10. Sliding takes precedence over idle on the ground.
    struct Case {
        uint32_t movement;
        bool idle, sliding;
        float vz;
        uint32_t state, medium;
    };
    // Map z grows downward: a negative vertical velocity rises.
    const Case cases[] = {
        {0, true, false, 0, CHAR_STATE_STANDING, 0},     {0, false, false, 0, CHAR_STATE_MOVING, 0},
        {0, true, true, 0, CHAR_STATE_SLIDING, 0},       {1, false, false, -10, CHAR_STATE_RISING, 1},
        {1, false, false, 0, CHAR_STATE_FALLING, 1},     {2, false, false, 10, CHAR_STATE_RISING, 1},
        {3, true, false, 0, CHAR_STATE_DEEP_IDLE, 2},    {3, false, false, 0, CHAR_STATE_DEEP_SWIMMING, 2},
        {4, true, false, 0, CHAR_STATE_SURFACE_IDLE, 2}, {4, false, false, 0, CHAR_STATE_SURFACE_SWIMMING, 2},
    };
    for (const Case& k : cases) {
        // Each row starts from the same state because the result depends on the one before: a
        // falling character, for instance, does not go back to rising.
        Move(0, false, 0, 0);
        Step(10);  // from moving on the ground
        Move(k.movement, k.idle, k.vz, 0, k.sliding);
        Step(10);
        EXPECT_EQ(c->GetAgentState(), k.state) << k.movement << " idle " << k.idle;
        EXPECT_EQ(c->GetMedium(), k.medium) << k.movement;
        EXPECT_EQ(c->IsInWater(), k.medium == 2) << k.movement;
    }
    // Another movement state changes nothing and tells nothing.
    Move(3, false, 0, 0);
    Step(10);
    factory.heard.states.clear();
    // Idle is set here, so treating movement 5 like water would show up as a change from swimming
    // to idle.
    Move(5, true, 0, 0);
    Step(10);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_DEEP_SWIMMING);
    EXPECT_TRUE(factory.heard.states.empty());
}

TEST_F(AgentCharScriptedTest, AStateChangeIsToldOnceWithBothMediaAndAFallDoesNotRiseAgain) {
    Move(0, true, 0, 0);
    Step(10);
    factory.heard.states.clear();
    Move(1, false, -50, 0);
    Step(10);
    Step(10);  // still rising: no second report
    ASSERT_EQ(factory.heard.states.size(), 1u);
    const AgentStateRecord& r = factory.heard.states[0];
    EXPECT_EQ(r.oldState, CHAR_STATE_STANDING);
    EXPECT_EQ(r.oldMedium, 0u);
    EXPECT_EQ(r.newState, CHAR_STATE_RISING);
    EXPECT_EQ(r.newMedium, 1u);
    // The sign of the velocity decides: with the same movement, 50 is downward and turns the rise
    // into a fall, although z = -40 is above the start.
    Move(1, false, 50, -40);
    Step(10);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_FALLING);
    // Once falling, an upward push in the air is still a fall.
    Move(1, false, -50, -40);
    Step(10);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_FALLING);
}

// The first fall begins at start + 40 with z 100. After 60 ms more z is 160, so distance and
// duration are both 60; it lands 40 ms later at 190, giving 90 units in 100 ms.
TEST_F(AgentCharScriptedTest, AFallIsMeasuredFromItsStartToTheLanding) {
    Move(0, true, 0, 100);
    Step(20);
    EXPECT_FALSE(c->IsFalling());
    EXPECT_EQ(c->GetFallDuration(), 0u);  // no fall yet
    EXPECT_FLOAT_NEAR(c->GetFallDistance(), 0.0f);
    const uint32_t start = World()->GetTime();
    Move(1, false, 300, 100);
    Step(40);
    EXPECT_TRUE(c->IsFalling());
    Move(1, false, 300, 160);
    Step(60);
    EXPECT_FLOAT_NEAR(c->GetFallDistance(), 60.0f);
    EXPECT_EQ(c->GetFallDuration(), 60u);
    Move(0, true, 0, 190);
    Step(40);
    EXPECT_FALSE(c->IsFalling());
    ASSERT_EQ(factory.heard.landings.size(), 1u);
    const AgentFallRecord& f = factory.heard.landings[0];
    EXPECT_EQ(f.durationMs, World()->GetTime() - (start + 40));
    EXPECT_FLOAT_NEAR(f.drop, 90.0f);
    EXPECT_EQ(f.firstDurationMs, 0u);
    EXPECT_FLOAT_NEAR(f.firstDrop, 0.0f);
    // After the landing the last fall stays readable.
    Move(0, true, 0, 190);
    // A long wait must not change the stored fall. It also passes the 250 ms after the landing, so
    // the next fall is measured on its own.
    Step(1000);
    EXPECT_FLOAT_NEAR(c->GetFallDistance(), 90.0f);
    EXPECT_EQ(c->GetFallDuration(), 100u);
    EXPECT_EQ(c->GetAgentState(), CHAR_STATE_STANDING);
    EXPECT_EQ(factory.heard.states.back().newState, CHAR_STATE_STANDING);

    // A fall that lands above its start (map z grows downward) is no distance.
    Move(1, false, 300, 190);
    Step(40);
    Move(1, false, 300, 120);
    // The fall began at z 190 and is now at 120, which is 70 units higher, so the distance is held
    // at 0. The landing at 130 still reports 130 - 190 = -60.
    Step(40);
    EXPECT_FLOAT_NEAR(c->GetFallDistance(), 0.0f);
    Move(0, true, 0, 130);
    Step(40);
    EXPECT_FLOAT_NEAR(factory.heard.landings.back().drop, -60.0f);
    EXPECT_FLOAT_NEAR(c->GetFallDistance(), 0.0f);
}

// On the ground a downward speed of 280 or more counts as a fall and 279.9 does not. A fast upward
// speed never does, and in water the speed makes no difference.
TEST_F(AgentCharScriptedTest, FastDescentOnTheGroundFallsButNotInWater) {
    struct Case {
        uint32_t movement;
        float vz;
        bool falls;
    };
    const Case cases[] = {
        {0, 279.9f, false}, {0, 280.0f, true}, {3, 400.0f, false}, {4, 400.0f, false}, {0, -400.0f, false},
    };
    for (const Case& k : cases) {
        Move(0, true, 0, 0);
        // Ends the fall left by the row before and waits out the 250 ms, so that rows do not
        // affect each other.
        Step(1000);
        Move(k.movement, false, k.vz, 0);
        Step(10);
        EXPECT_EQ(c->IsFalling(), k.falls) << k.movement << " at " << k.vz;
    }
    // Water ends a fall.
    Move(1, false, 300, 0);
    Step(10);
    ASSERT_TRUE(c->IsFalling());
    // The rows above have already left landings in the log, so the check compares with a count
    // taken here.
    const size_t before = factory.heard.landings.size();
    Move(3, false, 300, 50);
    Step(10);
    EXPECT_FALSE(c->IsFalling());
    EXPECT_EQ(factory.heard.landings.size(), before + 1);
}

TEST_F(AgentCharScriptedTest, AFallWithin250MsOfALandingContinuesIt) {
    // Tries both sides of the limit: a gap of exactly 250 ms still joins the falls, and 251 ms
    // separates them.
    for (uint32_t gap : {250u, 251u}) {
        Move(0, true, 0, 0);
        Step(1000);
        Move(1, false, 300, 0);
        Step(100);  // the fall starts at 0
        Move(0, true, 0, 30);
        Step(100);  // lands after 100 ms, 30 lower
        Move(0, true, 0, 30);
        // The ground time is split because a fall is dated at the end of the step that sees it:
        // 249 ms on the ground and 1 ms falling put the new start exactly 250 ms after the
        // landing.
        Step(gap - 1);
        Move(1, false, 300, 30);
        Step(1);  // falls again gap ms after the landing
        Move(0, true, 0, 80);
        Step(100);
        const AgentFallRecord& f = factory.heard.landings.back();
        if (gap == 250) {
            EXPECT_EQ(f.firstDurationMs, 100u) << gap;
            EXPECT_FLOAT_NEAR(f.firstDrop, 30.0f);
            EXPECT_EQ(f.durationMs, 200u) << gap;  // the gap on the ground does not count
            // Measured from the first start, at z 0, to the last landing: 30 + 50 = 80. With the
            // longer gap only the second part counts, 80 - 30 = 50.
            EXPECT_FLOAT_NEAR(f.drop, 80.0f);
        } else {
            EXPECT_EQ(f.firstDurationMs, 0u) << gap;
            EXPECT_FLOAT_NEAR(f.firstDrop, 0.0f);
            EXPECT_EQ(f.durationMs, 100u) << gap;
            EXPECT_FLOAT_NEAR(f.drop, 50.0f);
        }
    }
}

namespace {

// A command of no kind: its flags, and a tag in its behaviour id.
class CProbeCommand final : public CCommand {
public:
    // The flags go to the base as given, so a test can build combinations that the real commands
    // would not. The counter is optional and belongs to the test, so it can be read after the
    // command has ended.
    CProbeCommand(CWorld* world, CAgentBase* agent, uint32_t flags, uint32_t tag, int* finished = nullptr)
        : CCommand(200, flags, world, agent), m_finished(finished) {
        m_behavior.id = tag;
    }
    // Empty, so what a test sees comes from the agent's handling of the command and not from the
    // command's effect.
    void Execute() override {}
    void Finish() override {
        if (m_finished)
            ++*m_finished;
    }
    void Fields(CFieldIo&) override {}
    uint32_t ServerMsgId() const override { return 0; }

private:
    int* m_finished;
};

// Marks a command as issued by this client. The tests below treat a probe without it as coming
// from the server.
constexpr uint32_t LOCAL = CMD_FLAG_ISSUED;
// Set for layer 1, clear for layer 0.
constexpr uint32_t L1 = CMD_FLAG_LAYER;

}  // namespace

// One long command can be active on each layer. It ends when another long command takes the layer
// or an aborting one clears it, and finished counts the endings.
TEST_F(AgentCharTest, ALongCommandHoldsItsLayerUntilTheNextLongOrAbortingOneOnThatLayer) {
    IAgentChar* c = Create(30, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    ASSERT_TRUE(World()->IsClient());
    auto& heard = factory.heard.commands;
    heard.clear();
    int finished = 0;
    auto* a = new CProbeCommand(World(), base, CMD_FLAG_LONG | LOCAL, 1, &finished);
    base->ExecuteCommand(a);
    EXPECT_TRUE(a->m_flags & CMD_FLAG_ACTIVE);
    auto* b = new CProbeCommand(World(), base, CMD_FLAG_LONG | L1 | LOCAL, 2, &finished);
    base->ExecuteCommand(b);
    EXPECT_EQ(finished, 0);  // another layer
    auto* s = new CProbeCommand(World(), base, CMD_FLAG_LONG | CMD_FLAG_SILENT | LOCAL, 3, &finished);
    base->ExecuteCommand(s);
    EXPECT_EQ(finished, 1);
    // The new command is marked as the replacer, which goes with the 'R' that the old one reports
    // in place of an 'E'.
    EXPECT_TRUE(s->m_flags & CMD_FLAG_REPLACER);
    auto* abort = new CProbeCommand(World(), base, CMD_FLAG_ABORT | LOCAL, 4, &finished);
    base->ExecuteCommand(abort);
    EXPECT_EQ(finished, 2);  // the silent one ended, telling nothing
    EXPECT_FALSE(abort->m_flags & CMD_FLAG_ACTIVE);
    // The aborting command never became active, so no later command would end it. The test ends
    // it, which brings the count to 3.
    base->EndCommand(abort, nullptr);
    EXPECT_EQ(finished, 3);
    // Layer 0 is free: a new long command ends nothing.
    base->ExecuteCommand(new CProbeCommand(World(), base, CMD_FLAG_LONG | LOCAL, 5, &finished));
    EXPECT_EQ(finished, 3);
    // The silent command leaves no entry at its beginning or its end, yet the one it pushed out
    // still reports 'R'. Command 2 on layer 1 is untouched throughout.
    EXPECT_EQ(heard, (std::vector<std::pair<char, uint32_t>>{{'B', 1}, {'B', 2}, {'R', 1}, {'B', 5}}));
}

TEST_F(AgentCharTest, AServerCommandReplacesTheActiveOneUnlessThatOneHoldsTheLayerForTheServer) {
    // Only a command holding the layer for the server, followed by a server command without
    // CMD_FLAG_REPLACER, ends normally with 'E'. In the other rows the old one is told as
    // replaced.
    struct Case {
        uint32_t oldFlags, newFlags;
        char told;
    };
    const Case cases[] = {
        {CMD_FLAG_INITIATIVE, LOCAL, 'R'},
        {CMD_FLAG_INITIATIVE, 0, 'E'},
        {CMD_FLAG_INITIATIVE, CMD_FLAG_REPLACER, 'R'},
        {0, 0, 'R'},
    };
    IAgentChar* c = Create(31, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    uint32_t tag = 1;
    for (const Case& k : cases) {
        base->ExecuteCommand(new CProbeCommand(World(), base, CMD_FLAG_LONG | k.oldFlags, tag));
        factory.heard.commands.clear();
        auto* next = new CProbeCommand(World(), base, CMD_FLAG_LONG | k.newFlags, tag + 1);
        base->ExecuteCommand(next);
        // Two events: the end of the old command, checked next, and the start of the new one.
        ASSERT_EQ(factory.heard.commands.size(), 2u) << tag;
        EXPECT_EQ(factory.heard.commands[0], std::make_pair(k.told, tag)) << tag;
        EXPECT_EQ(bool(next->m_flags & CMD_FLAG_REPLACER), k.told == 'R') << tag;
        // Frees the layer, so that the next row's first command does not replace anything.
        base->EndCommand(next, nullptr);
        tag += 2;
    }
}

TEST_F(AgentCharTest, AnEndingServerOverrideGivesTheLayerBackUnlessAnotherOverrideFollows) {
    constexpr uint32_t TAKES = CMD_FLAG_OVERRIDE | CMD_FLAG_INITIATIVE;
    // Both flags are needed to give the layer back; the second and third rows have one each and
    // return nothing.
    constexpr uint32_t GIVES = CMD_FLAG_OVERRIDE | CMD_FLAG_02;
    // The layer stays with the server only if the following or a queued command has both flags of
    // TAKES on the same layer. One flag alone, or the other layer, does not stop it from going
    // back.
    struct Case {
        uint32_t ending;
        bool hasNext;
        uint32_t next;
        bool hasQueued;
        uint32_t queued;
        bool back;
    };
    const Case cases[] = {
        {GIVES | L1, false, 0, false, 0, true},
        {CMD_FLAG_OVERRIDE | L1, false, 0, false, 0, false},
        {CMD_FLAG_02 | L1, false, 0, false, 0, false},
        {GIVES | L1, true, TAKES | L1, false, 0, false},
        {GIVES | L1, true, TAKES, false, 0, true},
        {GIVES | L1, true, CMD_FLAG_OVERRIDE | L1, false, 0, true},
        {GIVES | L1, true, CMD_FLAG_INITIATIVE | L1, false, 0, true},
        {GIVES | L1, false, 0, true, TAKES | L1, false},
        {GIVES | L1, false, 0, true, TAKES, true},
        {GIVES | L1, false, 0, true, CMD_FLAG_INITIATIVE | L1, true},
        {GIVES, false, 0, false, 0, true},
    };
    IAgentChar* c = Create(32, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    int row = 0;
    for (const Case& k : cases) {
        const uint32_t layer = (k.ending & L1) ? 1 : 0;
        // Control is taken away first because giving back what the client already has would report
        // nothing. The log is cleared afterwards, so that this change is not counted.
        base->SetClientControl(layer, false);
        factory.heard.control.clear();
        int finished = 0;
        auto* ending = new CProbeCommand(World(), base, CMD_FLAG_LONG | k.ending, 1, &finished);
        base->ExecuteCommand(ending);
        CProbeCommand* queued = nullptr;
        if (k.hasQueued) {
            queued = new CProbeCommand(World(), base, k.queued, 2);
            base->AddCommand(queued);
        }
        CProbeCommand* next = k.hasNext ? new CProbeCommand(World(), base, k.next, 3) : nullptr;
        // next is only passed in as the command about to follow; it is neither queued nor
        // executed.
        base->EndCommand(ending, next);
        EXPECT_EQ(finished, 1) << row;
        using Changes = std::vector<std::pair<uint32_t, bool>>;
        const Changes expected = k.back ? Changes{{layer, true}} : Changes{};
        EXPECT_EQ(factory.heard.control, expected) << row;
        delete next;
        // Later rows rely on this one being gone: a TAKES | L1 left over from row 7 would stop row
        // 8 from giving back layer 1. On rows without a queued command this deletes null, which
        // does nothing.
        delete queued;
        ++row;
    }
}

TEST_F(AgentCharTest, ClientCommandsNeedTheLayersControlAndNoServerHoldOnIt) {
    IAgentChar* c = Create(33, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    // These can live on the stack because ValidateCommand only judges a command and does not queue
    // it.
    CProbeCommand mine0(World(), base, LOCAL, 1), mine1(World(), base, LOCAL | L1, 2),
        anyLayer(World(), base, LOCAL | L1 | CMD_FLAG_ANY_LAYER, 3);
    EXPECT_FALSE(base->ValidateCommand(&mine0));
    EXPECT_TRUE(base->ValidateCommand(&anyLayer));
    base->SetClientControl(0, true);
    EXPECT_TRUE(base->ValidateCommand(&mine0));
    EXPECT_FALSE(base->ValidateCommand(&mine1));
    base->SetClientControl(1, true);
    EXPECT_TRUE(base->ValidateCommand(&mine1));

    // A layer is held only by a server command with CMD_FLAG_INITIATIVE, active or still queued.
    // The same flag on the client's own command holds nothing.
    struct Case {
        uint32_t flags;
        bool active;
        bool rejects0, rejects1;
    };
    const Case cases[] = {
        {CMD_FLAG_INITIATIVE, true, true, false},   {CMD_FLAG_INITIATIVE | L1, true, false, true},
        {0, true, false, false},                    {LOCAL | CMD_FLAG_INITIATIVE, true, false, false},
        {CMD_FLAG_INITIATIVE, false, true, false},  {CMD_FLAG_INITIATIVE | L1, false, false, true},
        {0, false, false, false},                   {LOCAL | CMD_FLAG_INITIATIVE, false, false, false},
    };
    int row = 0;
    for (const Case& k : cases) {
        // A queued command that holds nothing comes first.
        auto* idle = new CProbeCommand(World(), base, LOCAL, 9);
        // InsertTail places the command directly, without the marking that AddCommand does. Having
        // it first shows that the search goes on past a harmless command.
        base->m_commands.InsertTail(idle);
        // CMD_FLAG_LONG is what lets the command stay active on its layer after it is executed.
        auto* other = new CProbeCommand(World(), base, k.flags | (k.active ? CMD_FLAG_LONG : 0), 10);
        if (k.active)
            base->ExecuteCommand(other);
        else
            base->m_commands.InsertTail(other);
        EXPECT_EQ(base->ValidateCommand(&mine0), !k.rejects0) << row;
        EXPECT_EQ(base->ValidateCommand(&mine1), !k.rejects1) << row;
        EXPECT_TRUE(base->ValidateCommand(&anyLayer)) << row;
        if (k.active)
            base->EndCommand(other, nullptr);
        else
            delete other;
        delete idle;
        ++row;
    }
}

TEST_F(AgentCharTest, ANewerSupersedableOrServerHoldingCommandMarksTheQueuedOnesItOutdates) {
    IAgentChar* c = Create(34, Point3f{1000, 1000, 0, 0});
    CAgentBase* base = AgentBaseFromAgent(c);
    constexpr uint32_t SUP = CMD_FLAG_SUPERSEDABLE;
    // Expected marks for a newest command on layer 0. A local supersedable one outdates local
    // supersedable commands there, including those for any layer. A server hold outdates local
    // ones whether supersedable or not, but spares those for any layer. Server commands and layer
    // 1 are left alone.
    struct Queued {
        uint32_t flags;
        bool byLocal, byServer;
    };
    const Queued queued[] = {
        {LOCAL | SUP, true, true},
        {LOCAL, false, true},
        {LOCAL | SUP | L1, false, false},
        {SUP, false, false},
        {LOCAL | SUP | CMD_FLAG_ANY_LAYER, true, false},
        {LOCAL | L1, false, false},
    };
    for (bool byServer : {false, true}) {
        std::vector<CProbeCommand*> made;
        for (const Queued& q : queued) {
            made.push_back(new CProbeCommand(World(), base, q.flags, uint32_t(made.size() + 1)));
            base->AddCommand(made.back());
        }
        const uint32_t newest = byServer ? CMD_FLAG_INITIATIVE : LOCAL | SUP;
        base->AddCommand(new CProbeCommand(World(), base, newest, 99));
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(bool(made[i]->m_flags & CMD_FLAG_SUPERSEDED), byServer ? queued[i].byServer : queued[i].byLocal)
                << i << (byServer ? " by the server" : " locally");
        // Empties the queue, so that marks from the local round do not carry over into the server
        // round.
        base->ClearCommands();
    }
    // A supersedable command from the server outdates nothing.
    auto* queuedLocal = new CProbeCommand(World(), base, LOCAL | SUP, 1);
    base->AddCommand(queuedLocal);
    base->AddCommand(new CProbeCommand(World(), base, SUP, 2));
    EXPECT_FALSE(queuedLocal->m_flags & CMD_FLAG_SUPERSEDED);
    base->ClearCommands();

    // The next step drops the marked ones, telling of all but silent and aborting ones.
    factory.heard.commands.clear();
    // The mark is set by hand, so this part tests the dropping alone. The tag is flags + 1 to keep
    // the first one apart from the 0 logged for a missing behaviour.
    for (uint32_t flags : {0u, CMD_FLAG_SILENT, CMD_FLAG_ABORT, LOCAL})
        base->AddCommand(new CProbeCommand(World(), base, flags | CMD_FLAG_SUPERSEDED, flags + 1));
    auto* kept = new CProbeCommand(World(), base, LOCAL | L1, 7);
    base->AddCommand(kept);
    World()->OnStepBegin(10, 0);
    World()->OnStepEnd(10, 0);
    // The silent and the aborting command are dropped without a word, and the kept one is neither
    // dropped nor begun.
    EXPECT_EQ(factory.heard.commands,
              (std::vector<std::pair<char, uint32_t>>{{'D', 1}, {'D', LOCAL + 1}}));
    EXPECT_EQ(base->m_commands.Head(), kept);
    EXPECT_EQ(base->m_commands.Next(kept), nullptr);
}

TEST_F(AgentCharScriptedTest, ATurnRateTurnsTheFacingByItsShareOfEachStepOnlyOnceEntered) {
    auto* rotate = new CCommandMoveRotate(World(), base, 0.5f, Vec3{1, 0, 0}, 0, nullptr);
    base->ExecuteCommand(rotate);
    ASSERT_FLOAT_NEAR(c->GetTurnRate(), 1.5f);
    Step(100);  // 0.15 radians
    EXPECT_NEAR(scripted.facing.x, cosf(0.15f), 1e-4f);
    EXPECT_NEAR(scripted.facing.y, sinf(0.15f), 1e-4f);
    // Adds 1.5 radians to the 0.15 so far, giving 1.65. That is past pi / 2, where x turns
    // negative, so the angle is compared instead of the components.
    Step(1000);
    EXPECT_NEAR(atan2f(scripted.facing.y, scripted.facing.x), 1.65f, 1e-4f);
    // Out of the world nothing turns.
    base->m_agentFlags &= ~AGENT_FLAG_ENTERED_WORLD;
    const Vec3 before = scripted.facing;
    // Long enough for another 1.5 radians, so a turn wrongly applied could not be missed.
    Step(1000);
    EXPECT_FLOAT_NEAR(scripted.facing.x, before.x);
    // Set again before the command ends, so that the rest of the test and its teardown see the
    // agent as entered.
    base->m_agentFlags |= AGENT_FLAG_ENTERED_WORLD;
    base->EndCommand(rotate, nullptr);
}

TEST_F(AgentCharScriptedTest, EachLayersActiveCommandEndsAtItsEndTime) {
    for (uint32_t layer : {0u, 1u}) {
        factory.heard.commands.clear();
        auto* timed = new CProbeCommand(World(), base, CMD_FLAG_LONG | (layer ? L1 : 0), 7 + layer);
        base->ExecuteCommand(timed);
        // The end time is absolute world time. After 40 ms the command is still running, and at
        // exactly 50 ms it ends, so the limit itself counts as reached.
        timed->SetEndTime(World()->GetTime() + 50);
        Step(40);
        EXPECT_EQ(factory.heard.commands.size(), 1u) << layer;  // begun only
        Step(10);
        ASSERT_EQ(factory.heard.commands.size(), 2u) << layer;
        EXPECT_EQ(factory.heard.commands[1], std::make_pair('E', 7 + layer));
    }
}
