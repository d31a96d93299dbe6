/*
 * Dynamic and static agents run here in a world over a small collision scene, and what they tell
 * their observers is recorded for the checks. The AgentObjects fixture publishes the scene, starts
 * the world and registers the class creators and the observer factory; its helpers then create
 * agents directly through the creation functions. AgentObjectsFollowing builds on it by swapping
 * the target's collider for a scripted one, so a test sets the target's position by hand and steps
 * only the world. Commands and contacts are handed straight to the agents where a test needs exact
 * values.
 */
#include "Engine/Agent/AgentObjects.h"

#include "Engine/Agent/AgentCharTestSupport.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace AgentTest;

namespace {

// Lives in the factory and is shared by the observers it makes, so contacts of several agents land
// in one list in the order they were reported.
struct Heard {
    std::vector<AgentContactReport> contacts;
    int created = 0;
};

class CObjectNotify final : public IAgentDynamicNotify {
public:
    explicit CObjectNotify(Heard* heard) : m_heard(heard) {}
    void OnAgentCreated() override { ++m_heard->created; }
    // The factory allocates the observer with new and keeps no pointer to it, so it frees itself
    // here. Nothing may touch it after this call, and it must not use m_heard here, since the
    // factory holding that may already be gone.
    void OnAgentDestroy() override { delete this; }
    void OnDynamicContact(const AgentContactReport& report) override {
        // The report is only borrowed for the call, so the fields are copied one by one and the
        // trail record by record into an array of the recorder's own.
        AgentContactReport copy{};
        copy.point = report.point;
        copy.normal = report.normal;
        copy.distance = report.distance;
        copy.kind = report.kind;
        copy.ownerId = report.ownerId;
        copy.otherAgentId = report.otherAgentId;
        for (const AgentTrailRecord& r : report.trail)
            copy.trail.Add(r);
        m_heard->contacts.push_back(std::move(copy));
    }

private:
    Heard* m_heard;
};

// Hands out a new observer per agent; all of them write to this one heard.
class CObjectFactory final : public IAgentFactoryNotify {
public:
    IAgentNotify* OnAgentCreate(IAgent*, const AgentBehavior*) override { return new CObjectNotify(&heard); }
    Heard heard;
};

// A scene with one map prop (a flat two-kit-unit square), made the map's
// before the world starts.
struct CSceneFirst {
    CSceneFirst() {
        CollideTest::CChunkBuilder builder;
        const uint32_t g = builder.AddGeometry(MapCollide::COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
        builder.AddProp(0x10, 0, 1.0f, Vec3{1000, 1000, -64}, g);
        const std::vector<uint8_t> bytes = builder.Write();
        NPackFile::CPackFile* pack = CollideTest::PackfileOf(bytes);
        scene = new MapCollide::CCollideScene();
        // A failed load falls back to an empty scene, so the world can still start and the failure
        // shows up in the tests that look for prop 0x10.
        if (!scene->LoadFromPackfile(&map, map.GetExtent(), RectF{-1e9f, -1e9f, 1e9f, 1e9f}, pack))
            scene->CreateEmpty(&map, map.GetExtent());
        pack->Release();
        // Published only once it is filled, so a world that starts afterwards finds the finished
        // scene.
        MapCollideSceneSet(scene);
    }
    // Withdrawn before it is deleted, so the shared scene pointer never refers to freed memory.
    // The map is a member and outlives this body, so it is still there while the scene is deleted.
    ~CSceneFirst() {
        MapCollideSceneSet(nullptr);
        delete scene;
    }
    CollideTest::CFakeMap map;
    MapCollide::CCollideScene* scene;
};

class AgentObjects : public testing::Test {
protected:
    // The type that ties created agents to the factory; a test that wants another kind of observer
    // registers its own type.
    static constexpr uint32_t TYPE_OBJECT = 4;
    // The class creators are registered per category, the factory per agent type. Both must be in
    // place before the first agent is created.
    AgentObjects() {
        AgentSetClassCreate(AGENT_CATEGORY_CHAR, AgentCharCreate);
        AgentSetClassCreate(AGENT_CATEGORY_DYNAMIC, AgentDynamicCreate);
        AgentSetClassCreate(AGENT_CATEGORY_STATIC, AgentStaticCreate);
        AgentRegisterFactory(TYPE_OBJECT, &factory);
    }
    CWorld* World() { return worlds.World(); }
    // Advances the scene in n separate ticks of 0.04, not in one long one: Steps(3) is three
    // ticks, 120 ms together. Colliders move here, unlike in AgentObjectsFollowing::Step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            first.scene->Advance(0.04f);
    }
    IAgentStatic* Static(AgentId id, const Point3f& at, uint64_t key, float height, float radius) {
        CCommandCreateStatic create;
        // The 64-bit key travels as two 32-bit words, low word first.
        create.m_collisionKey[0] = uint32_t(key);
        create.m_collisionKey[1] = uint32_t(key >> 32);
        create.m_rotation[0] = INFINITY;
        create.m_height = height;
        // params holds the address of create, which lives on this stack frame, so params is good
        // only until the helper returns.
        const AgentCreateParams params{id, 0, TYPE_OBJECT, AGENT_FLAG_CREATED, radius, at, &create};
        World()->PrepareAgentSlot(id);
        return AgentStaticCreate(World(), params, AgentBehavior{})->m_agent->AsStatic();
    }
    // Made with radius 8 and without creation data. The agent still has to be entered, by an Enter
    // call or a world-enter command, before it is in the world.
    IAgentDynamic* Dynamic(AgentId id, const Point3f& at) {
        const AgentCreateParams params{id, 0, TYPE_OBJECT, AGENT_FLAG_CREATED, 8.0f, at, nullptr};
        World()->PrepareAgentSlot(id);
        return AgentDynamicCreate(World(), params, AgentBehavior{})->m_agent->AsDynamic();
    }
    IAgentChar* Char(AgentId id, const Point3f& at) { return CreateEnteredChar(World(), id, TYPE_OBJECT, at); }

    // The order of these members matters: they are built from top to bottom, so the scene is
    // published before the world starts, and torn down from bottom to top, so the world ends
    // before the scene does.
    CSceneFirst first;
    CWorldScope worlds;
    CObjectFactory factory;
};

TEST_F(AgentObjects, StaticAgentsAreInTheWorldAtOnceAndTakeTheirSizeFromTheirCollider) {
    // The height of 100 and radius of 4 given here are deliberately unlike the prop's own size;
    // the checks below show that the collider's size wins.
    IAgentStatic* prop = Static(20, Point3f{0, 0, 0, 0}, 0x10, 100.0f, 4.0f);
    EXPECT_TRUE(prop->IsInWorld());
    EXPECT_TRUE(prop->IsObstacle());
    EXPECT_EQ(prop->GetPropId(), 0x10u);
    // A flat square two kit units wide: height at least 16, radius half its diagonal.
    EXPECT_FLOAT_NEAR(prop->GetHeight(), 16.0f);
    // Two kit units are 64 world units, so the diagonal is about 90.5 and the radius about 45.25.
    EXPECT_NEAR(prop->GetRadius(), 0.5f * sqrtf(2.0f) * 64.0f, 1.0f);
    // No file and no known prop: a box of the given size.
    IAgentStatic* box = Static(21, Point3f{1500, 1500, -64, 0}, 0x99, 40.0f, 10.0f);
    EXPECT_TRUE(box->IsInWorld());
    EXPECT_FALSE(box->IsObstacle());
    EXPECT_FLOAT_NEAR(box->GetHeight(), 40.0f);
    // Its center is half its height above where it stands (map z grows downward).
    Point3f center;
    box->GetCenter(&center);
    // Worked out: -64 - 40 / 2 = -84.
    EXPECT_FLOAT_NEAR(center.z, -84.0f);
    box->GetSimulatedCenter(&center);
    EXPECT_FLOAT_NEAR(center.z, -84.0f);
    EXPECT_EQ(factory.heard.created, 2);
    box->Destroy();
    prop->Destroy();
    EXPECT_EQ(World()->GetAgent(20), nullptr);
    // The prop went back to the scene.
    EXPECT_NE(first.scene->FindProp(0x10), nullptr);
}

// The id goes the whole way round: 0x1234ab is turned into a file path, the path is given to the
// creation command, and the agent's name is the same id written as hex text.
TEST_F(AgentObjects, AStaticAgentIsNamedByItsCollisionFilesIdAndOthersHaveNoName) {
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x1234ab, path));
    CCommandCreateStatic create;
    create.m_rotation[0] = INFINITY;
    create.m_collisionFile = StrDup(path);
    create.m_collisionScale = 1.0f;
    const AgentCreateParams params{30, 0, TYPE_OBJECT, AGENT_FLAG_CREATED, 4.0f, Point3f{0, 0, 0, 0}, &create};
    World()->PrepareAgentSlot(30);
    IAgent* named = AgentStaticCreate(World(), params, AgentBehavior{})->m_agent;
    // The path is freed before the name is asked for, so the agent's name must not depend on the
    // command's string.
    MemFree(create.m_collisionFile);
    create.m_collisionFile = nullptr;
    // Starts with a character in it so that a GetName that writes nothing would be noticed; it is
    // refilled below for the same reason.
    wchar out[16] = u"x";
    ASSERT_EQ(out, named->GetName(out, 16));
    EXPECT_EQ(std::u16string(u"0x1234ab"), out);
    // Without a file, and for other agents: an empty buffer and null.
    IAgentStatic* box = Static(31, Point3f{1500, 1500, -64, 0}, 0x99, 40.0f, 10.0f);
    EXPECT_EQ(nullptr, box->GetName(out, 16));
    EXPECT_EQ(0, out[0]);
    out[0] = u'x';
    EXPECT_EQ(nullptr, Dynamic(32, Point3f{0, 0, 0, 0})->GetName(out, 16));
    EXPECT_EQ(0, out[0]);
}

// The whole chain runs here with real colliders: the scene moves the dart, and the target's
// position comes from its character collider.
TEST_F(AgentObjects, ADynamicAgentFollowsItsTargetUntilItJumpsTooFar) {
    IAgentChar* target = Char(30, Point3f{1200, 1000, 0, 0});
    IAgentDynamic* dart = Dynamic(31, Point3f{1000, 1000, -200, 0});
    dart->EnterTowardAgent(2, 30, 320.0f);
    Steps(1);
    EXPECT_TRUE(dart->IsInWorld());
    // A dynamic object's center is its position.
    Point3f at, center;
    dart->GetPosition(&at);
    dart->GetCenter(&center);
    EXPECT_FLOAT_NEAR(center.z, at.z);
    Point3f aim;
    dart->GetTarget(&aim);
    EXPECT_NEAR(aim.x, 1200.0f, 1.0f);
    Steps(5);
    // The target jumps away: far faster than it runs.
    static_cast<IColliderCharacter*>(dynamic_cast<CAgentBase*>(target)->m_collider)
        ->SetPosition(Point3f{2500, 2500, 0, 0});
    // Three ticks make 120 ms, enough for at least one of the samples that are taken every 80 ms
    // to see the jump.
    Steps(3);
    Point3f after;
    dart->GetTarget(&after);
    EXPECT_LT(after.x, 1300.0f);  // no longer following
    dart->Destroy();
    // One more tick with the dart gone, so that a step right after the destruction is covered too.
    Steps(1);
}


// A dart that follows a character the test moves by hand; the world steps
// alone, so the dart's own collider keeps whatever target it was given.
class AgentObjectsFollowing : public AgentObjects {
protected:
    // The character is created with its real collider, and only then is the scripted one put in,
    // at the same x and y, so the swap itself doesn't look like a move. The closing Step(10) lets
    // the entry take effect and the first trail record be taken; the 80 ms intervals in the tests
    // count from there.
    AgentObjectsFollowing() {
        target = Char(40, Point3f{1200, 1000, 0, 0});
        targetBase = dynamic_cast<CAgentBase*>(target);
        real = targetBase->m_collider;
        scripted.x = 1200.0f;
        scripted.y = 1000.0f;
        targetBase->m_collider = &scripted;
        dart = Dynamic(41, Point3f{1000, 1000, -200, 0});
        dart->EnterTowardAgent(2, 40, 320.0f);
        Step(10);
    }
    // The real collider goes back first, because scripted is a member of this class and is
    // destroyed before the base fixture takes the world down.
    ~AgentObjectsFollowing() override { targetBase->m_collider = real; }
    // Begins and ends a world step of the same length without advancing the scene, so time passes
    // for the agents while no collider moves.
    void Step(uint32_t ms) {
        World()->OnStepBegin(ms, 0);
        World()->OnStepEnd(ms, 0);
    }
    Point3f Aim() {
        Point3f p;
        dart->GetTarget(&p);
        return p;
    }
    // The trail the dart delivers when it touches the collider.
    std::vector<AgentTrailRecord> Touch(ICollider* collider) {
        // The contact is made up: everything but the collider is zero, and it is passed straight
        // to the dart's contact handler.
        CollideHit hit{};
        hit.collider = collider;
        dynamic_cast<IColliderNotify*>(dynamic_cast<CAgentBase*>(dart))->OnContact(&hit);
        EXPECT_FALSE(factory.heard.contacts.empty());
        std::vector<AgentTrailRecord> trail;
        // Reads the latest report, so a test may touch several times and look at each trail in
        // turn.
        for (const AgentTrailRecord& r : factory.heard.contacts.back().trail)
            trail.push_back(r);
        return trail;
    }

    AgentTest::CScriptedCollider scripted;
    IAgentChar* target = nullptr;
    CAgentBase* targetBase = nullptr;
    // Contacts are still given this collider and not the scripted one: it is the one that leads
    // back to the character, even while m_collider is swapped.
    ICollider* real = nullptr;
    IAgentDynamic* dart = nullptr;
};

// Covers both sides of the interval: at 79 ms the aim is still the old 1200, and one more
// millisecond moves it to 1210.
TEST_F(AgentObjectsFollowing, TheDartAimsAQuarterOfItsHeightAboveTheTargetsCenterEvery80Ms) {
    ASSERT_TRUE(dart->IsInWorld());
    scripted.x = 1210.0f;
    scripted.z = -100.0f;
    Step(79);  // 79 ms since the first record: too soon
    EXPECT_NEAR(Aim().x, 1200.0f, 1.0f);
    Step(1);
    const Point3f aim = Aim();
    EXPECT_FLOAT_NEAR(aim.x, 1210.0f);
    EXPECT_FLOAT_NEAR(aim.y, 1000.0f);
    // Center 32 above the feet, then a quarter of the height, 16, higher.
    EXPECT_FLOAT_NEAR(aim.z, -148.0f);
    EXPECT_EQ(aim.section, 0u);
    // A concealed dart follows nothing and touches nothing.
    dynamic_cast<CAgentBase*>(dart)->Conceal();
    scripted.x = 1220.0f;
    // A full interval passes while the dart is concealed. No record may be taken of 1220, so the
    // aim read after Reveal is still 1210.
    Step(80);
    CollideHit hit{};
    dynamic_cast<IColliderNotify*>(dynamic_cast<CAgentBase*>(dart))->OnContact(&hit);
    EXPECT_TRUE(factory.heard.contacts.empty());
    dynamic_cast<CAgentBase*>(dart)->Reveal();
    EXPECT_FLOAT_NEAR(Aim().x, 1210.0f);
}

// The position in a record is the target's center, without the extra quarter of its height that
// the aim adds: feet at -10 give -10 - 32 = -42.
TEST_F(AgentObjectsFollowing, TheFirstTrailRecordIsWhereTheTargetWasWhenTheDartEntered) {
    IAgentDynamic* second = Dynamic(43, Point3f{1000, 1000, -200, 0});
    scripted.velocity = Vec3{0, 5, 0};
    scripted.z = -10.0f;
    second->EnterTowardAgent(0, 40, 320.0f);
    Step(10);
    CollideHit hit{};
    hit.collider = real;
    dynamic_cast<IColliderNotify*>(dynamic_cast<CAgentBase*>(second))->OnContact(&hit);
    // Only 10 ms have passed since the entry, so the trail holds the entry record alone, stamped
    // with the world's current time.
    ASSERT_EQ(factory.heard.contacts.back().trail.Count(), 1u);
    const AgentTrailRecord& first = factory.heard.contacts.back().trail[0];
    EXPECT_EQ(first.timeMs, World()->GetTime());
    EXPECT_FLOAT_NEAR(first.position.x, 1200.0f);
    EXPECT_FLOAT_NEAR(first.position.z, -42.0f);
    EXPECT_FLOAT_NEAR(first.velocity.y, 5.0f);
    // A static object it touches is named too.
    IAgentStatic* box = Static(44, Point3f{1500, 1500, -64, 0}, 0x99, 40.0f, 10.0f);
    hit.collider = dynamic_cast<CAgentBase*>(box)->m_collider;
    dynamic_cast<IColliderNotify*>(dynamic_cast<CAgentBase*>(second))->OnContact(&hit);
    EXPECT_EQ(factory.heard.contacts.back().otherAgentId, 44u);
}

// The limit is tested closely from both sides: a move of 39 units in 80 ms is accepted, the next
// one of 39.2 is just over 39.04 and ends the following.
TEST_F(AgentObjectsFollowing, ATargetMovingFasterThanTwiceItsSpeedIsLetGo) {
    // Speed 244: in 80 ms at most 2 x 244 x 0.08 = 39.04 units.
    scripted.x = 1239.0f;
    Step(80);
    EXPECT_FLOAT_NEAR(Aim().x, 1239.0f);
    scripted.x = 1239.0f + 39.2f;
    Step(80);
    EXPECT_FLOAT_NEAR(Aim().x, 1239.0f);  // let go
    scripted.x = 1290.0f;
    Step(80);
    EXPECT_FLOAT_NEAR(Aim().x, 1239.0f);  // and not followed again
    // Letting go also drops the records taken so far, so even a touch of the former target brings
    // no trail.
    EXPECT_TRUE(Touch(real).empty());
}

TEST_F(AgentObjectsFollowing, ATouchOfTheTargetDeliversTheTrailOfTheLast480MsOldestFirstAndEndsTheFollowing) {
    scripted.velocity = Vec3{1, 2, 3};
    // Twelve steps cover 960 ms, twice what the trail may hold, so the older records must have
    // been dropped. Ten units per step stay well below the speed limit, so the target isn't lost
    // on the way.
    for (int i = 1; i <= 12; ++i) {
        scripted.x = 1200.0f + 10.0f * float(i);
        Step(80);
    }
    const std::vector<AgentTrailRecord> trail = Touch(real);
    EXPECT_EQ(factory.heard.contacts.back().otherAgentId, 40u);
    ASSERT_GE(trail.size(), 2u);
    const uint32_t now = World()->GetTime();
    for (size_t i = 0; i < trail.size(); ++i) {
        EXPECT_LE(now - trail[i].timeMs, 480u) << i;
        if (i)
            EXPECT_GE(trail[i].timeMs - trail[i - 1].timeMs, 80u) << i;
    }
    EXPECT_EQ(trail.back().timeMs, now);
    EXPECT_FLOAT_NEAR(trail.back().position.x, 1320.0f);
    EXPECT_FLOAT_NEAR(trail.back().position.z, -32.0f);  // the center
    EXPECT_FLOAT_NEAR(trail.back().velocity.y, 2.0f);
    // 480 / 80 = 6 intervals, which makes 7 records.
    EXPECT_EQ(trail.size(), 7u);  // 480 ms back, both ends included
    // The following ended: the aim stays, a second touch brings no trail.
    scripted.x = 1330.0f;
    // The target moved only 10 units, too little to be let go for its speed, so an aim that stays
    // at 1320 shows that the touch ended the following.
    Step(80);
    EXPECT_FLOAT_NEAR(Aim().x, 1320.0f);
    EXPECT_TRUE(Touch(real).empty());
}

TEST_F(AgentObjectsFollowing, ATouchOfAnotherAgentDeliversItsIdAndNoTrail) {
    IAgentChar* other = Char(42, Point3f{1500, 1000, 0, 0});
    // A further record is taken first, so the dart has a trail to deliver and the empty one in the
    // report is due to whom it touched.
    scripted.x = 1210.0f;
    Step(80);
    CollideHit hit{};
    hit.collider = dynamic_cast<CAgentBase*>(other)->m_collider;
    hit.hitPosition = Point3f{1, 2, 3, 0};
    hit.normal = Vec3{0, 0, -1};
    hit.distance = 7.5f;
    hit.kind = 4;
    // Wider than 32 bits, so a report that cut the id short would fail the check below.
    hit.ownerId = 0x1234567890ull;
    dynamic_cast<IColliderNotify*>(dynamic_cast<CAgentBase*>(dart))->OnContact(&hit);
    ASSERT_EQ(factory.heard.contacts.size(), 1u);
    const AgentContactReport& r = factory.heard.contacts[0];
    EXPECT_EQ(r.trail.Count(), 0u);
    EXPECT_EQ(r.otherAgentId, 42u);
    EXPECT_FLOAT_NEAR(r.point.y, 2.0f);
    EXPECT_FLOAT_NEAR(r.point.z, 3.0f);
    EXPECT_FLOAT_NEAR(r.normal.z, -1.0f);
    EXPECT_FLOAT_NEAR(r.distance, 7.5f);
    EXPECT_EQ(r.kind, 4u);
    EXPECT_EQ(r.ownerId, 0x1234567890ull);
    // A touch of the map, or of an agent not yet revealed, names no agent.
    hit.collider = nullptr;
    dynamic_cast<IColliderNotify*>(dynamic_cast<CAgentBase*>(dart))->OnContact(&hit);
    EXPECT_EQ(factory.heard.contacts.back().otherAgentId, 0u);
    // The same collider named agent 42 a moment ago; concealing its owner is enough to turn the id
    // into 0.
    dynamic_cast<CAgentBase*>(other)->Conceal();
    hit.collider = dynamic_cast<CAgentBase*>(other)->m_collider;
    dynamic_cast<IColliderNotify*>(dynamic_cast<CAgentBase*>(dart))->OnContact(&hit);
    EXPECT_EQ(factory.heard.contacts.back().otherAgentId, 0u);
    // Still following.
    scripted.x = 1220.0f;
    Step(80);
    EXPECT_FLOAT_NEAR(Aim().x, 1220.0f);
}


// First each mode is entered locally and the command is checked for the motion it was given back;
// then a command marked as coming from the server is played.
TEST_F(AgentObjects, ADynamicObjectEntersByItsModeOrByTheServersMotionAndReportsWhatItChose) {
    IAgentDynamic* darts[3];
    for (uint32_t mode = 0; mode < 3; ++mode) {
        darts[mode] = Dynamic(50 + mode, Point3f{1000, 1000, -200, 0});
        CAgentBase* base = dynamic_cast<CAgentBase*>(darts[mode]);
        auto* enter = new CCommandWorldEnterDynamic(World(), base, Point3f{1000, 1000, -200, 0},
                                                    Point3f{1300, 1000, -100, 0}, 320.0f, 1);
        enter->m_option = mode;
        base->ExecuteCommand(enter);
        EXPECT_TRUE(darts[mode]->IsInWorld()) << mode;
        EXPECT_TRUE(base->IsVisible()) << mode;
        CollideMotionState state{};
        static_cast<IColliderDynamic*>(base->m_collider)->GetMotionState(&state);
        EXPECT_EQ(state.mode, mode);
        // What goes to the server is the collider's own motion.
        EXPECT_EQ(enter->m_fromServer, 1u) << mode;
        // The entry writes the collider's state back into the command: mode to m_option, speed to
        // m_float, velocity to m_vector, target to m_position2 and start to m_position.
        EXPECT_EQ(enter->m_option, uint32_t(state.mode));
        EXPECT_FLOAT_NEAR(enter->m_float, state.speed);
        EXPECT_FLOAT_NEAR(enter->m_vector.x, state.velocity.x);
        EXPECT_FLOAT_NEAR(enter->m_vector.z, state.velocity.z);
        EXPECT_FLOAT_NEAR(enter->m_position2.x, state.target.x);
        EXPECT_FLOAT_NEAR(enter->m_position.z, state.position.z);
        // The fields are read before this call, and the command isn't used again after it; the
        // test doesn't delete it either.
        base->EndCommand(enter, nullptr);
    }

    // The server's launch is played as it was sent, and a second entry is dropped.
    IAgentDynamic* sent = Dynamic(60, Point3f{1000, 1000, -200, 0});
    CAgentBase* base = dynamic_cast<CAgentBase*>(sent);
    auto* enter = new CCommandWorldEnterDynamic(World(), base, Point3f{1000, 1000, -200, 0},
                                                Point3f{1400, 1100, -50, 0}, 77.0f, 0);
    enter->m_fromServer = 1;
    // This velocity has a length of about 37.4, which doesn't match the speed of 77. Both are
    // found unchanged in the collider, so neither is recomputed from the other.
    enter->m_vector = Vec3{10, 20, 30};
    enter->m_option = 2;
    base->ExecuteCommand(enter);
    base->EndCommand(enter, nullptr);
    CollideMotionState state{};
    static_cast<IColliderDynamic*>(base->m_collider)->GetMotionState(&state);
    EXPECT_EQ(state.mode, 2);
    EXPECT_FLOAT_NEAR(state.speed, 77.0f);
    EXPECT_FLOAT_NEAR(state.velocity.y, 20.0f);
    EXPECT_FLOAT_NEAR(state.target.x, 1400.0f);
    auto* again = new CCommandWorldEnterDynamic(World(), base, Point3f{1000, 1000, -200, 0},
                                                Point3f{0, 0, 0, 0}, 5.0f, 0);
    again->m_fromServer = 1;
    // Speed 5 and a target at the origin would show at once if this entry were carried out; the
    // collider must keep 77 and 1400.
    base->ExecuteCommand(again);
    base->EndCommand(again, nullptr);
    static_cast<IColliderDynamic*>(base->m_collider)->GetMotionState(&state);
    EXPECT_FLOAT_NEAR(state.speed, 77.0f);
    EXPECT_FLOAT_NEAR(state.target.x, 1400.0f);
}


// What a static object's observer hears, one line per event.
class CStaticNotify final : public IAgentStaticNotify {
public:
    explicit CStaticNotify(std::vector<std::string>* heard) : m_heard(heard) {}
    void OnAgentDestroy() override { delete this; }
    // Rotations are written as whole tenths to keep the lines free of float text: 0.5 becomes 5
    // and 1.5 becomes 15.
    void OnMoveRotTimed(const Point3f& target, const Vec3& rotation, uint32_t durationMs, uint32_t,
                        const AgentBehavior*) override {
        Add("timed " + std::to_string(int(target.x)) + " " + std::to_string(int(rotation.z * 10)) + " " +
            std::to_string(durationMs));
    }
    void OnRotationSet(const Vec3& rotation, uint32_t, const AgentBehavior*) override {
        Add("rotation " + std::to_string(int(rotation.z * 10)));
    }
    void OnSequenceSet(uint32_t low, uint32_t high, uint32_t, const AgentBehavior*) override {
        Add("sequence " + std::to_string(low) + " " + std::to_string(high));
    }

private:
    void Add(const std::string& line) { m_heard->push_back(line); }
    std::vector<std::string>* m_heard;
};

class CStaticFactory final : public IAgentFactoryNotify {
public:
    IAgentNotify* OnAgentCreate(IAgent*, const AgentBehavior*) override { return new CStaticNotify(&heard); }
    std::vector<std::string> heard;
};

TEST_F(AgentObjects, AStaticObjectPlaysTheServersTimedMoveRotationAndSequence) {
    static constexpr uint32_t TYPE_STATIC = 6;
    // Local to the test, so it is gone before the fixture's world is; the object is therefore
    // destroyed at the end of the test, while its observer's list still exists.
    CStaticFactory statics;
    AgentRegisterFactory(TYPE_STATIC, &statics);
    CCommandCreateStatic create;
    create.m_collisionKey[0] = 0x99;
    create.m_rotation[0] = INFINITY;
    create.m_height = 40.0f;
    const AgentCreateParams params{70, 0, TYPE_STATIC, AGENT_FLAG_CREATED, 10.0f, Point3f{1500, 1500, -64, 0},
                                   &create};
    World()->PrepareAgentSlot(70);
    CAgentBase* base = AgentStaticCreate(World(), params, AgentBehavior{});
    IAgentStatic* box = base->m_agent->AsStatic();

    // A client world places the object where the server's move starts, then moves it.
    auto* timed = new CCommandMoveToPointRotTimed(World(), base, Point3f{1600, 1500, -64, 0}, Vec3{0, 0, 0.5f}, 5, 0,
                                                  nullptr);
    // The start is set apart from the object's own 1500 and from the goal of 1600. Reading 1550
    // before any step shows that executing the command places the object there.
    timed->m_position = Point3f{1550, 1500, -64, 0};
    base->ExecuteCommand(timed);
    Point3f at;
    box->GetPosition(&at);
    EXPECT_NEAR(at.x, 1550.0f, 0.5f);
    base->EndCommand(timed, nullptr);

    auto* rotation = new CCommandSetRotation(World(), base, {0.0f, 0.0f, 1.5f}, 0, nullptr);
    base->ExecuteCommand(rotation);
    base->EndCommand(rotation, nullptr);

    auto* sequence = new CCommandSetSequence(World(), base, 7, 9, 0, nullptr);
    base->ExecuteCommand(sequence);
    base->EndCommand(sequence, nullptr);
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(box->GetSequence(), (uint64_t(9) << 32) | 7);

    // The duration goes in as 5 and is heard as 200 ms, 40 ms per unit; the 5 in the middle of
    // that line is the rotation of 0.5 in tenths.
    EXPECT_EQ(statics.heard, (std::vector<std::string>{"timed 1600 5 200", "rotation 15", "sequence 7 9"}));
    box->Destroy();
}

}  // namespace
