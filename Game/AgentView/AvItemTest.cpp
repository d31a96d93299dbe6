// Where an item's model stands: on the ground hit near its centre, or at
// the centre.

#include "Game/AgentView/AvItem.h"

#include "Game/AgentView/AvCharEffectTestSupport.h"
#include "Game/AgentView/AvCollideTestSupport.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemClientInt.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace AgentView;

namespace {

// Ground at z = groundZ with the given normal, within the ray's reach.
class CGroundScene final : public AvTest::CCollideScene {
public:
    // Answers correctly only for vertical rays that run from smaller to larger z, since the hit
    // takes x and y from the start point. Both ends count as hits: with a ray from 64 to 136,
    // ground at 64 or 136 returns 1, while 137 returns 0 with a cleared hit.
    uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t layerMask, CollideRayHit* out) override {
        rays.push_back({from, to, layerMask});
        *out = CollideRayHit{};
        if (groundZ < from.z || groundZ > to.z)
            return 0;
        out->hitPosition = {from.x, from.y, groundZ};
        out->normal = normal;
        return 1;
    }

    struct Ray {
        Vec3 from, to;
        uint32_t mask;
    };
    // Holds rays that missed as well, because the ray is recorded before the ground is tested.
    std::vector<Ray> rays;
    float groundZ = 0.0f;
    Vec3 normal = {0.0f, 0.0f, -1.0f};
};

class AvItemGroundTest : public ::testing::Test {
protected:
    // The matrix is stored as three rows of four, so column c sits at indices c, 4 + c and 8 + c.
    // Column 3 is the translation, at indices 3, 7 and 11.
    static Vec3 Column(const Mat34& m, int c) { return {m.m[c], m.m[4 + c], m.m[8 + c]}; }

    CGroundScene scene;
};

TEST_F(AvItemGroundTest, OnASlopeTheModelStandsOnTheHitAlongTheNormal) {
    scene.groundZ = 130.0f;
    // A unit vector, as 0.36 + 0.64 = 1, so the transform accepts it and returns true.
    scene.normal = {0.6f, 0.0f, -0.8f};
    Mat34 m{};
    EXPECT_TRUE(AvItemGroundTransform({10, 20, 100}, {0, 1, 0}, &m));
    ASSERT_EQ(1u, scene.rays.size());
    // The ray spans the centre's z of 100 by 36 units each way, from 64 to 136, and the ground at
    // 130 lies inside it.
    EXPECT_FLOAT_NEAR(64.0f, scene.rays[0].from.z);
    EXPECT_FLOAT_NEAR(136.0f, scene.rays[0].to.z);
    EXPECT_EQ(0x1E10u, scene.rays[0].mask);
    const Vec3 t = Column(m, 3);
    EXPECT_FLOAT_NEAR(10.0f, t.x);
    EXPECT_FLOAT_NEAR(130.0f, t.z);
    // Minus up along the normal; the side is direction x normal, normalised.
    const Vec3 down = Column(m, 2);
    EXPECT_FLOAT_NEAR(-0.6f, down.x);
    EXPECT_FLOAT_NEAR(0.8f, down.z);
    const Vec3 side = Column(m, 0);
    // (0, 1, 0) x (0.6, 0, -0.8) gives (-0.8, 0, -0.6), which already has length 1.
    EXPECT_FLOAT_NEAR(-0.8f, side.x);
    EXPECT_FLOAT_NEAR(0.0f, side.y);
    EXPECT_FLOAT_NEAR(-0.6f, side.z);
}

TEST_F(AvItemGroundTest, WithoutGroundInReachTheCentreAndDirectionStay) {
    // Each height lies one unit outside the ray's span of 64 to 136: 137 is just too far below the
    // centre and 63 just too far above it.
    for (float ground : {137.0f, 63.0f}) {
        scene.groundZ = ground;
        Mat34 m{};
        EXPECT_TRUE(AvItemGroundTransform({10, 20, 100}, {1, 0, 0}, &m)) << ground;
        const Vec3 t = Column(m, 3);
        EXPECT_FLOAT_NEAR(100.0f, t.z);
        const Vec3 back = Column(m, 1);  // minus forward
        EXPECT_FLOAT_NEAR(-1.0f, back.x);
    }
    TestSupport::CLogLines log;
    // The ground is put out of reach so that the direction of length 3 is the one thing wrong, and
    // it must log exactly one error.
    scene.groundZ = 1000.0f;
    Mat34 m{};
    EXPECT_FALSE(AvItemGroundTransform({0, 0, 0}, {3, 0, 0}, &m));
    EXPECT_EQ(1u, log.Count(LOG_ERROR));
}

// Records what the view asks of its model. Release only counts, because the object is a member of
// the host and not allocated on its own; this also lets a test read the counters after the view is
// deleted.
class CItemModel final : public IAvItemModel {
public:
    void Release() override { ++releases; }
    // An arbitrary non-null address with no object behind it: it can be compared but never called
    // through.
    NModel::IModel* GetEngineModel() override { return reinterpret_cast<NModel::IModel*>(uintptr_t{0x7100}); }
    void SetMatrix(const Mat34& m, float s) override {
        matrix = m;
        scale = s;
        ++placements;
    }
    void PlayAnimation(uint64_t token, float offset) override { plays.push_back({token, offset}); }
    void ApplyEmblem(const uint8_t emblem[16]) override { emblems.push_back(emblem[0]); }
    int releases = 0;
    Mat34 matrix{};
    float scale = 0.0f;
    int placements = 0;
    std::vector<std::pair<uint64_t, float>> plays;
    std::vector<uint8_t> emblems;
};

// Installs itself for as long as it lives and puts the built-in host back at its end. Each load
// returns the same model, so the counters add up over all views made in one test.
class CItemHost final : public IAvItemHost {
public:
    CItemHost() { AvSetItemHost(this); }
    ~CItemHost() override { AvSetItemHost(nullptr); }
    IAvItemModel* LoadModel(const wchar* file) override {
        files.emplace_back(file);
        return &model;
    }
    const Content::CEffectDef* FindEffectDef(const wchar* name) override {
        return hasSparkle ? AvEffectTest::Def(name) : nullptr;
    }
    bool WantsSparkle(ItemClient::IItemAgent*) override { return sparkles; }
    CItemModel model;
    std::vector<std::u16string> files;
    bool sparkles = true;
    bool hasSparkle = true;
};

// Sets up one item lying at (10, 20, 100) with an item agent on agent 40. The agent is declared
// before the item agent, which is given its address, and the scene, effects and host exist before
// a test creates its first view.
class AvItemViewTest : public ::testing::Test {
protected:
    AvItemViewTest() {
        agent.agentType = AGENT_TYPE_ITEM;
        agent.position = Point3f{10.0f, 20.0f, 100.0f, 0};
        item.name = u"Sword";
        item.modelFile = u"sword.amdl2";
        item.LieInTheWorld();
        item.locationAgent = &itemAgent;
    }
    static Vec3 Column(const Mat34& m, int c) { return {m.m[c], m.m[4 + c], m.m[8 + c]}; }

    CGroundScene scene;
    AvEffectTest::FakeEffects effects;
    CItemHost host;
    CharTest::CFakeAgent agent{40, 0, AGENT_CATEGORY_STATIC};
    // The last argument is the time the idle animation test expects back as its play offset.
    ItemClient::CItemAgent itemAgent{nullptr, &agent, nullptr, 2.5f};
    CharTest::CFakeItem item{7, nullptr};
};

TEST_F(AvItemViewTest, TheModelStandsOnTheGroundOncePlaysItsIdleFromTheAgentsTimeAndSparkles) {
    scene.groundZ = 110.0f;
    auto* view = new CAvItem(&item);
    ASSERT_TRUE(view->IsRegistered());
    EXPECT_EQ(view, AvContextGet()->GetManager()->Get(40));
    EXPECT_EQ(std::vector<std::u16string>{u"sword.amdl2"}, host.files);
    EXPECT_EQ(1, host.model.placements);
    EXPECT_FLOAT_NEAR(110.0f, Column(host.model.matrix, 3).z);
    EXPECT_FLOAT_NEAR(1.0f, host.model.scale);
    ASSERT_EQ(1u, host.model.plays.size());
    EXPECT_EQ(AV_ITEM_IDLE_ANIMATION, host.model.plays[0].first);
    EXPECT_FLOAT_NEAR(2.5f, host.model.plays[0].second);
    auto sparkle = effects.Of(AV_ITEM_SPARKLE_EFFECT);
    ASSERT_EQ(1u, sparkle.size());
    EXPECT_EQ(-1, sparkle[0]->duration);

    // The agent moving later leaves the model where it stands.
    agent.position = Point3f{500.0f, 20.0f, 100.0f, 0};
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(1, host.model.placements);

    // An emblem from the item agent goes onto the model.
    const uint8_t emblem[16] = {9};
    // The model records only the first byte of an emblem, so the 9 stands for the whole array.
    itemAgent.NotifyData(emblem);
    EXPECT_EQ(std::vector<uint8_t>{9}, host.model.emblems);

    EXPECT_EQ(u"Sword", std::u16string(view->GetName()));
    Vec3 overhead{};
    EXPECT_FLOAT_NEAR(98.0f, view->GetOverheadPosition(&overhead).z);  // up by the height
    delete view;
    EXPECT_TRUE(sparkle[0]->stopped);
    EXPECT_FALSE(sparkle[0]->stoppedAtOnce);
    EXPECT_EQ(1, host.model.releases);
    EXPECT_EQ(nullptr, AvContextGet()->GetManager()->Get(40));
    // Shows that the deleted view stopped observing the item agent: the emblem count stays at 1.
    itemAgent.NotifyData(emblem);  // no longer heard
    EXPECT_EQ(1u, host.model.emblems.size());
}

TEST_F(AvItemViewTest, AnItemWithoutModelFileOrSparkleDefinitionIsShownWithoutThem) {
    item.modelFile = nullptr;
    {
        TestSupport::CLogLines log;
        // The inner scope destroys this view before the second one is made, since an agent that
        // already has a view would refuse another.
        CAvItem view(&item);
        EXPECT_TRUE(view.IsRegistered());
        EXPECT_TRUE(log.Has("No model file for item agent Sword.", LOG_ERROR));
        EXPECT_EQ(nullptr, view.GetModel());
        const uint8_t emblem[16] = {1};
        view.OnItemAgentData(emblem);  // logged, not fatal
        // One error comes from the missing model file, the other from an emblem arriving without a
        // model to put it on.
        EXPECT_EQ(2u, log.Count(LOG_ERROR));
    }
    EXPECT_TRUE(host.files.empty());

    item.modelFile = u"sword.amdl2";
    // The host still answers that the item wants a sparkle; only the lookup of its definition
    // fails, so the view keeps its model and logs the effect's name.
    host.hasSparkle = false;
    TestSupport::CLogLines log;
    CAvItem view(&item);
    EXPECT_NE(nullptr, view.GetModel());
    EXPECT_EQ(nullptr, view.GetSparkle());
    EXPECT_TRUE(log.Has("Common Ground Sparkle On", LOG_ERROR));
}

// Here the context creates the view and drops it again, so the test never deletes it. The single
// model release at the end shows that the second entry did not leave another view holding the
// model.
TEST_F(AvItemViewTest, TheContextShowsAnItemEnteringTheWorldAndDropsItsViewWhenRemoved) {
    CContext* context = AvContextGet();
    context->OnItemEnteredWorld(&item);
    IAvBase* view = context->GetManager()->Get(40);
    ASSERT_NE(nullptr, view);
    // The cast is needed because the view has several base classes, so its address as IAvBase may
    // differ from its address as CAvItem.
    EXPECT_EQ(static_cast<CAvItem*>(view), AvItemGetFromItem(&item));
    TFArray<IAvItem*> items;
    context->GetItems(&items);
    EXPECT_EQ(1u, items.Count());
    // A second word for the same agent makes no second view.
    context->OnItemEnteredWorld(&item);
    EXPECT_EQ(view, context->GetManager()->Get(40));

    context->OnItemRemoved(&item);
    EXPECT_EQ(nullptr, context->GetManager()->Get(40));
    EXPECT_EQ(1, host.model.releases);
}

TEST_F(AvItemViewTest, AViewOutlivingItsItemAgentLeavesNothingBehind) {
    // Allocated separately from the fixture's item agent so that it can be destroyed while the
    // view still exists.
    auto* gone = new ItemClient::CItemAgent(nullptr, &agent, nullptr, 0.0f);
    item.locationAgent = gone;
    auto* view = new CAvItem(&item);
    ASSERT_NE(nullptr, view->GetModel());
    // The agent goes first: it tells its observers (as its destruction
    // does), then the item lies nowhere.
    view->OnItemAgentRemoved();
    delete gone;
    item.locationAgent = nullptr;
    item.ClearLocation();
    // The item agent and the item's location are gone by now, yet the view must still clear its
    // entry for agent 40.
    delete view;
    EXPECT_EQ(nullptr, AvContextGet()->GetManager()->Get(40));
}

}  // namespace
