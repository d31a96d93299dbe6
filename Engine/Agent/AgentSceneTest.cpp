/*
 * Tests the agent world against a collision scene: first a fake one whose answers are set by hand,
 * then a real one that supplies the clock. The fixture installs the fake scene in its constructor,
 * because the world looks the scene up once, when it starts; each test then calls Start and places
 * agents with Visible. Calls run both ways: the world queries the scene for colliders, and a
 * collider reports entering, leaving and destruction to the agent that owns it. Teardown goes in
 * reverse, world before colliders.
 */
#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using namespace AgentTest;

namespace {

// A collider that answers its agent at once, as the scene does after a step.
class CFakeCollider final : public ICollider {
public:
    CFakeCollider(IColliderNotify* owner, const Point3f& position, uint32_t type)
        : owner(owner), position(position), type(type) {}
    TRef<ICollider>* GetRefFirst() override { return nullptr; }
    void SetRefFirst(TRef<ICollider>*) override {}
    void ClearRefChain() override {}
    // The type field holds a mask bit, but this answers with an index: 0 for characters, 1 for
    // dynamics, 2 for anything else.
    uint32_t GetColliderType() override { return type == COLLIDER_TYPE_CHAR ? 0 : type == COLLIDER_TYPE_DYNAMIC ? 1 : 2; }
    ICollider* AsCharacter() override { return nullptr; }
    ICollider* AsDynamic() override { return nullptr; }
    ICollider* AsFixed() override { return nullptr; }
    void GetVelocity(Vec3* out) override { *out = Vec3{}; }
    bool IsInScene() override { return true; }
    IColliderNotify* GetNotify() override { return owner; }
    void GetPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedPosition(Point3f* out) override { *out = position; }
    void GetSimulatedPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedBodyPosition(Point3f* out) override { *out = position; }
    void GetBodyVelocity(Vec3* out) override { *out = Vec3{}; }
    bool HasPlatform() override { return false; }
    void CreateVisibilityPhantom(uint32_t, const Vec3& e) override { phantom = e; }
    void RemoveVisibilityPhantom() override { phantom = Vec3{}; }
    void EnterScene() override { owner->OnEnteredScene(); }
    void LeaveScene() override { owner->OnLeftScene(); }
    // Only the owner is told; the object itself lives on until the fixture's destructor deletes
    // it.
    void Destroy() override { owner->OnColliderDestroyed(); }
    void QueryVisible(uint32_t mask, TFArray<void*>* out) override {
        for (ICollider* c : seen)
            if (static_cast<CFakeCollider*>(c)->type & mask)
                out->Add(c);
    }

    IColliderNotify* owner;
    Point3f position;
    uint32_t type;
    Vec3 phantom{};
    std::vector<ICollider*> seen;
};

class CFakeScene : public ICollideScene {
public:
    void AddNotify(ICollideSceneNotify* n, int32_t) override { notify = n; }
    void RemoveNotify(ICollideSceneNotify* n) override {
        if (notify == n)
            notify = nullptr;
    }
    void RemoveAllColliders() override { ++removedAll; }
    // Selects by box, faces included, and not by sphere, so corner hits reach the world and its
    // own distance check has something to reject.
    void QueryColliders(const Vec3& lo, const Vec3& hi, uint32_t mask, TFArray<void*>* out) override {
        lastMask = mask;
        for (CFakeCollider* c : colliders) {
            const Point3f& p = c->position;
            if ((c->type & mask) && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
                p.z <= hi.z)
                out->Add(c);
        }
    }
    void RegisterPlatformSection(uint32_t low, uint32_t high, uint32_t section) override {
        sections.push_back({low, high, section});
    }

    ICollideSceneNotify* notify = nullptr;
    int removedAll = 0;
    uint32_t lastMask = 0;
    std::vector<CFakeCollider*> colliders;
    std::vector<std::vector<uint32_t>> sections;
};

class AgentScene : public testing::Test {
protected:
    AgentScene() { MapCollideSceneSet(&scene); }
    ~AgentScene() override {
        // The world goes first, since stopping it calls the scene and destroys agents whose
        // m_collider still points at these colliders.
        scope.reset();
        MapCollideSceneSet(nullptr);
        for (CFakeCollider* c : scene.colliders)
            delete c;
    }
    void Start() {
        scope = std::make_unique<CWorldScope>();
    }
    // An agent with a collider at a position, entered and revealed.
    CTestAgent* Visible(AgentId id, uint32_t category, const Point3f& at) {
        CTestAgent* agent = scope->Create(id, category);
        // The shift gives bit 1 for characters (category 0) and 2 for dynamics (category 1).
        // Statics are category 3, which would give 8, so they take their constant by name.
        const uint32_t type = category == AGENT_CATEGORY_STATIC ? COLLIDER_TYPE_FIXED : 1u << category;
        CFakeCollider* collider = new CFakeCollider(agent, at, type);
        agent->m_collider = collider;
        scene.colliders.push_back(collider);
        agent->EnterWorld(0.0f);
        agent->Reveal();
        return agent;
    }

    CFakeScene scene;
    std::unique_ptr<CWorldScope> scope;
};

TEST_F(AgentScene, WorldObservesTheSceneWhileStarted) {
    Start();
    EXPECT_EQ(scene.notify, scope->World());
    EXPECT_EQ(scope->World()->GetScene(), &scene);
    // Section 7 with keys 1 and 2 arrives at the scene as low 1, high 2, section 7: the section
    // moves from first to last.
    scope->World()->OnPlatformSection(7, 1, 2);
    EXPECT_EQ(scene.sections, (std::vector<std::vector<uint32_t>>{{1, 2, 7}}));
    // 65536 is the first id past the limit. The death test runs in a child process, so the
    // parent's world goes on.
    EXPECT_DEATH(scope->World()->OnPlatformSection(65536, 1, 2), "sectionId < \\(1 << 16\\)");
    AgentWorldStop();
    EXPECT_EQ(scene.notify, nullptr);
    EXPECT_EQ(scene.removedAll, 1);
    AgentWorldStart();
}

TEST_F(AgentScene, QueryKeepsVisibleAgentsWithinTheRadius) {
    Start();
    Visible(1, AGENT_CATEGORY_CHAR, Point3f{0, 0, 0, 0});
    Visible(2, AGENT_CATEGORY_DYNAMIC, Point3f{3, 0, 0, 0});
    Visible(3, AGENT_CATEGORY_STATIC, Point3f{0, 4, 0, 0});
    Visible(4, AGENT_CATEGORY_DYNAMIC, Point3f{4, 4, 0, 0});  // in the box, outside the sphere
    CTestAgent* hidden = Visible(5, AGENT_CATEGORY_CHAR, Point3f{1, 0, 0, 0});
    hidden->Conceal();
    EXPECT_FALSE(hidden->IsVisible());
    TFArray<void*> out;
    // Radius 5 gives a box from -5 to 5. Agents 2 and 3 lie 3 and 4 away; agent 4 is inside the
    // box, but its squared distance of 32 exceeds 25.
    AgentWorldQueryAgents(Vec3{0, 0, 0}, 5.0f, 0x1 | 0x2 | 0x8, &out);
    EXPECT_EQ(scene.lastMask, COLLIDER_TYPE_CHAR | COLLIDER_TYPE_DYNAMIC | COLLIDER_TYPE_FIXED);
    std::vector<AgentId> ids;
    for (void* a : out)
        ids.push_back(static_cast<IAgent*>(a)->GetAgentId());
    // The world drops rejected entries without keeping order, so the ids are sorted before
    // comparing.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<AgentId>{1, 2, 3}));
    // The query reads every entry of the array as a collider, so the agents from the first call
    // must be gone.
    out.SetCount(0);
    // These flags ask for mask bits 0x8 and 0x10, which none of the five colliders carries.
    AgentWorldQueryAgents(Vec3{0, 0, 0}, 5.0f, 0x4 | 0x10, &out);
    EXPECT_EQ(out.Count(), 0u);
}

TEST_F(AgentScene, VisibleNeighboursAreThoseEnteredAndRevealed) {
    Start();
    CTestAgent* me = Visible(1, AGENT_CATEGORY_CHAR, Point3f{});
    CTestAgent* other = Visible(2, AGENT_CATEGORY_DYNAMIC, Point3f{});
    CTestAgent* concealed = Visible(3, AGENT_CATEGORY_DYNAMIC, Point3f{});
    concealed->Conceal();
    CFakeCollider* mine = static_cast<CFakeCollider*>(me->m_collider);
    mine->seen = {other->m_collider, concealed->m_collider};
    TFArray<IAgent*> out;
    me->CollectVisibleAgents(&out);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out[0], static_cast<IAgent*>(other));
    EXPECT_EQ(AgentFromCollider(other->m_collider), static_cast<IAgent*>(other));
    // Centers: a character's is half its height (2) up, map z growing downward.
    static_cast<CFakeCollider*>(me->m_collider)->position = Point3f{0, 0, 5, 0};
    static_cast<CFakeCollider*>(other->m_collider)->position = Point3f{0, 0, 5, 0};
    Point3f c;
    me->GetSimulatedCenter(&c);
    EXPECT_FLOAT_NEAR(c.z, 4.0f);
    other->GetSimulatedCenter(&c);
    EXPECT_FLOAT_NEAR(c.z, 5.0f);
}

TEST_F(AgentScene, DestroyingAnEnteredAgentLeavesTheWorldFirstAndClearsReferences) {
    Start();
    CTestAgent* agent = Visible(2, AGENT_CATEGORY_DYNAMIC, Point3f{});
    // The reference does not keep the agent alive: it has to read null after the destruction.
    TRef<IAgent> ref(agent);
    // Drops what creating and entering the agent logged, leaving just the destruction to compare.
    Events().clear();
    agent->m_collider->Destroy();
    EXPECT_EQ(Events(), (std::vector<std::string>{"2:leave", "2:destroy"}));
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(AgentGet(2), nullptr);
}

}  // namespace

// The agent world on a real collision scene: its clock follows the scene's
// fixed steps, and stopping takes every collider out of the scene.
class CFlatMap final : public MapCollide::ICollideMapSource {
public:
    RectF GetExtent() override { return RectF{0, 0, 3072, 3072}; }
    bool GetTerrainSampleRect(int32_t out[4]) override {
        out[0] = out[1] = 0;
        out[2] = out[3] = 33;
        return true;
    }
    uint32_t GetTerrainBlockFlags(int32_t, int32_t) override { return 0; }
    float GetTerrainHeight(int32_t, int32_t) override { return 0.0f; }
};

TEST(AgentOnCollideScene, WorldTimeGrowsByTheScenesSteps) {
    CFlatMap map;
    MapCollide::CCollideScene* scene = MapCollide::CollideSceneCreate(&map, nullptr, map.GetExtent());
    MapCollideSceneSet(scene);
    {
        // The inner block ends the world before the scene is deleted, because stopping it still
        // calls the scene.
        CWorldScope scope;
        ASSERT_EQ(scope.World()->GetScene(), scene);
        const uint32_t before = scope.World()->GetTime();
        // 0.2 s is 200 ms, five steps of 40 ms, and each step adds its length to the world time.
        AgentWorld()->CollideAdvance(0.2f);
        EXPECT_EQ(scope.World()->GetTime() - before, 200u);
        EXPECT_EQ(scope.World()->GetTick(), scene->GetStepCounter());
    }
    MapCollideSceneSet(nullptr);
    delete scene;
}
