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

struct Heard {
    std::vector<AgentContactReport> contacts;
    int created = 0;
};

class CObjectNotify final : public IAgentDynamicNotify {
public:
    explicit CObjectNotify(Heard* heard) : m_heard(heard) {}
    void OnAgentCreated() override { ++m_heard->created; }
    void OnAgentDestroy() override { delete this; }
    void OnDynamicContact(const AgentContactReport& report) override {
        AgentContactReport copy{};
        copy.otherAgentId = report.otherAgentId;
        for (const AgentTrailRecord& r : report.trail)
            copy.trail.Add(r);
        m_heard->contacts.push_back(std::move(copy));
    }

private:
    Heard* m_heard;
};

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
        if (!scene->LoadFromPackfile(&map, map.GetExtent(), RectF{-1e9f, -1e9f, 1e9f, 1e9f}, pack))
            scene->CreateEmpty(&map, map.GetExtent());
        pack->Release();
        MapCollideSceneSet(scene);
    }
    ~CSceneFirst() {
        MapCollideSceneSet(nullptr);
        delete scene;
    }
    CollideTest::CFakeMap map;
    MapCollide::CCollideScene* scene;
};

class AgentObjects : public testing::Test {
protected:
    static constexpr uint32_t TYPE_OBJECT = 4;
    AgentObjects() {
        AgentSetClassCreate(AGENT_CATEGORY_CHAR, AgentCharCreate);
        AgentSetClassCreate(AGENT_CATEGORY_DYNAMIC, AgentDynamicCreate);
        AgentSetClassCreate(AGENT_CATEGORY_STATIC, AgentStaticCreate);
        AgentRegisterFactory(TYPE_OBJECT, &factory);
    }
    CWorld* World() { return worlds.World(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            first.scene->Advance(0.04f);
    }
    IAgentStatic* Static(AgentId id, const Point3f& at, uint64_t key, float height, float radius) {
        CCommandCreateStatic create;
        create.m_collisionKey[0] = uint32_t(key);
        create.m_collisionKey[1] = uint32_t(key >> 32);
        create.m_rotation[0] = INFINITY;
        create.m_height = height;
        const AgentCreateParams params{id, 0, TYPE_OBJECT, AGENT_FLAG_CREATED, radius, at, &create};
        World()->PrepareAgentSlot(id);
        return AgentStaticCreate(World(), params, AgentBehavior{})->m_agent->AsStatic();
    }
    IAgentDynamic* Dynamic(AgentId id, const Point3f& at) {
        const AgentCreateParams params{id, 0, TYPE_OBJECT, AGENT_FLAG_CREATED, 8.0f, at, nullptr};
        World()->PrepareAgentSlot(id);
        return AgentDynamicCreate(World(), params, AgentBehavior{})->m_agent->AsDynamic();
    }
    IAgentChar* Char(AgentId id, const Point3f& at) { return CreateEnteredChar(World(), id, TYPE_OBJECT, at); }

    CSceneFirst first;
    CWorldScope worlds;
    CObjectFactory factory;
};

TEST_F(AgentObjects, StaticAgentsAreInTheWorldAtOnceAndTakeTheirSizeFromTheirCollider) {
    IAgentStatic* prop = Static(20, Point3f{0, 0, 0, 0}, 0x10, 100.0f, 4.0f);
    EXPECT_TRUE(prop->IsInWorld());
    EXPECT_TRUE(prop->IsObstacle());
    EXPECT_EQ(prop->GetPropId(), 0x10u);
    // A flat square two kit units wide: height at least 16, radius half its diagonal.
    EXPECT_FLOAT_NEAR(prop->GetHeight(), 16.0f);
    EXPECT_NEAR(prop->GetRadius(), 0.5f * sqrtf(2.0f) * 64.0f, 1.0f);
    // No file and no known prop: a box of the given size.
    IAgentStatic* box = Static(21, Point3f{1500, 1500, -64, 0}, 0x99, 40.0f, 10.0f);
    EXPECT_TRUE(box->IsInWorld());
    EXPECT_FALSE(box->IsObstacle());
    EXPECT_FLOAT_NEAR(box->GetHeight(), 40.0f);
    // Its center is half its height above where it stands (map z grows downward).
    Point3f center;
    box->GetCenter(&center);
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
    MemFree(create.m_collisionFile);
    create.m_collisionFile = nullptr;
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
    Steps(3);
    Point3f after;
    dart->GetTarget(&after);
    EXPECT_LT(after.x, 1300.0f);  // no longer following
    dart->Destroy();
    Steps(1);
}

}  // namespace
