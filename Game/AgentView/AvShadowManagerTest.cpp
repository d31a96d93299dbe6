#include "Game/AgentView/AvShadowManager.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace AgentView;

class FakeBlob final : public IAvShadowModel {
public:
    void Release() override { released = true; }
    void SetVisible(bool on) override { visible = on; }
    void SetOpacity(uint8_t alpha) override { opacity = alpha; }
    void SetPlacement(const Vec3&, float) override {}
    bool released = false;
    bool visible = false;
    int opacity = -1;
};

class FakeOwner final : public IAvShadowOwner {
public:
    explicit FakeOwner(float x) : position{x, 0.0f, 0.0f} {}
    Vec3 GetShadowPosition() override { return position; }
    void SetShadowModel(IAvShadowModel* m) override { model = m; }
    void SetShadowStrength(float s) override { strength = s; }
    Vec3 position;
    IAvShadowModel* model = nullptr;
    float strength = -1.0f;
};

class FakeShadowHost final : public IAvShadowHost {
public:
    FakeShadowHost() { AvSetShadowHost(this); }
    ~FakeShadowHost() override { AvSetShadowHost(nullptr); }
    IAvShadowModel* CreateBlobModel() override {
        blobs.push_back(std::make_unique<FakeBlob>());
        return blobs.back().get();
    }
    uint32_t GetShadowPref(uint32_t pref) override { return pref == AV_SHADOW_PREF_MODE ? mode : 0; }
    float GetShadowRange() override { return range; }
    bool GetSunDirection(Vec3* direction) override {
        *direction = Vec3{0.0f, 0.0f, -1.0f};
        return true;
    }
    bool GetCameraPosition(Vec3* position) override {
        *position = camera;
        return true;
    }
    void RenderProjectedShadows(const Vec3& light, IAvShadowOwner* const* owners, uint32_t count) override {
        lightDirection = light;
        rendered.assign(owners, owners + count);
    }
    uint32_t mode = 1;
    float range = 0.0f;
    Vec3 camera{};
    Vec3 lightDirection{};
    std::vector<IAvShadowOwner*> rendered;
    std::vector<std::unique_ptr<FakeBlob>> blobs;
};

class AvShadowManagerTest : public testing::Test {
protected:
    // Owners at 100, 200, ... along x, registered farthest first so that
    // the manager has to sort them.
    void MakeOwners(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            owners.push_back(std::make_unique<FakeOwner>(100.0f * static_cast<float>(i + 1)));
        for (uint32_t i = count; i-- > 0;)
            manager.Register(owners[i].get());
    }
    void Run(uint32_t frames) {
        for (uint32_t i = 0; i < frames; ++i)
            manager.Advance(0.05f);
    }
    void TearDown() override {
        for (auto& owner : owners)
            manager.Unregister(owner.get());
    }

    FakeShadowHost host;
    CAvShadowManager manager;
    std::vector<std::unique_ptr<FakeOwner>> owners;
};

TEST_F(AvShadowManagerTest, TheSixteenNearestGetBlobsAndTheSeventeenthWaitsForAFreedSlot) {
    MakeOwners(17);
    host.camera = Vec3{0.0f, 0.0f, 60.0f};  // moved past the re-sort distance
    Run(1);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(1u, manager.GetBlobState(owners[i].get())) << i;
        ASSERT_NE(nullptr, owners[i]->model) << i;
        EXPECT_TRUE(static_cast<FakeBlob*>(owners[i]->model)->visible);
    }
    EXPECT_EQ(0u, manager.GetBlobState(owners[16].get()));
    EXPECT_EQ(nullptr, owners[16]->model);
    EXPECT_EQ(0u, manager.GetModelsFree());

    // They fade in, the opacity rising with the spring, and then stay.
    Run(1);
    const int firstStep = static_cast<FakeBlob*>(owners[0]->model)->opacity;
    EXPECT_GT(firstStep, 0);
    EXPECT_LT(firstStep, 255);
    Run(40);
    EXPECT_EQ(2u, manager.GetBlobState(owners[0].get()));

    // The nearest walks out of range: it fades out, and only once its fade
    // is done does the seventeenth get the slot.
    FakeBlob* freed = static_cast<FakeBlob*>(owners[0]->model);
    owners[0]->position = Vec3{5000.0f, 0.0f, 0.0f};
    Run(1);
    EXPECT_EQ(3u, manager.GetBlobState(owners[0].get()));
    EXPECT_EQ(0u, manager.GetBlobState(owners[16].get()));
    Run(1);
    EXPECT_EQ(3u, manager.GetBlobState(owners[0].get())) << "a shown blob fades out over frames";
    EXPECT_LT(freed->opacity, 255);
    EXPECT_GT(freed->opacity, 0);
    Run(40);
    EXPECT_EQ(0u, manager.GetBlobState(owners[0].get()));
    EXPECT_EQ(nullptr, owners[0]->model);
    EXPECT_NE(0u, manager.GetBlobState(owners[16].get()));
    EXPECT_EQ(freed, owners[16]->model);  // the pool's model, reused
    EXPECT_EQ(16u, host.blobs.size());
}

// A blob that goes out of range while it fades in turns round and fades
// out from where it was.
TEST_F(AvShadowManagerTest, ABlobLeftWhileFadingInFadesOutFromThere) {
    MakeOwners(1);
    Run(2);
    ASSERT_EQ(1u, manager.GetBlobState(owners[0].get()));
    auto* blob = static_cast<FakeBlob*>(owners[0]->model);
    const int fadingIn = blob->opacity;
    ASSERT_GT(fadingIn, 0);
    ASSERT_LT(fadingIn, 255);
    owners[0]->position = Vec3{5000.0f, 0.0f, 0.0f};
    Run(1);
    EXPECT_EQ(3u, manager.GetBlobState(owners[0].get()));
    // The spring's way up carries it a little further, never to full.
    int highest = 0;
    for (int frame = 0; frame < 60 && manager.GetBlobState(owners[0].get()) == 3; ++frame) {
        Run(1);
        highest = std::max(highest, blob->opacity);
    }
    EXPECT_LT(highest, 128);
    EXPECT_EQ(0u, manager.GetBlobState(owners[0].get()));
    EXPECT_FALSE(blob->visible);
}

// The blob range's edges: a blob up to 3072 units exactly, and from mode 2
// on only beyond 0.8 of the map's shadow range squared (2000 here), not at it.
TEST_F(AvShadowManagerTest, BlobsReachTheRangeExactlyAndBeginPastTheNearLimit) {
    struct Case {
        uint32_t mode;
        float range;
        Vec3 position;
        uint32_t state;
    } const cases[] = {
        {1, 0.0f, {3072.0f, 0.0f, 0.0f}, 1},  {1, 0.0f, {3073.0f, 0.0f, 0.0f}, 0},
        {2, 50.0f, {40.0f, 20.0f, 0.0f}, 0},  {2, 50.0f, {40.0f, 21.0f, 0.0f}, 1},
        {3, 50.0f, {40.0f, 21.0f, 0.0f}, 1},  {0, 0.0f, {10.0f, 0.0f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
        FakeOwner owner(0.0f);
        owner.position = c.position;
        host.mode = c.mode;
        host.range = c.range;
        manager.Register(&owner);
        manager.Advance(0.05f);
        EXPECT_EQ(c.state, manager.GetBlobState(&owner)) << c.mode << " " << c.position.x << " " << c.position.y;
        manager.Unregister(&owner);
    }
}

// A shown blob that leaves the range fades out. A newcomer nearer than the
// sixteen shown climbs one place a frame; once it is refused a slot, the
// shown blob it pushed past the sixteenth place fades out for it.
TEST_F(AvShadowManagerTest, AShownBlobFadesForTheRangeOrForANearerNewcomer) {
    FakeOwner lone(100.0f);
    manager.Register(&lone);
    Run(1);
    ASSERT_EQ(1u, manager.GetBlobState(&lone));
    lone.position.x = 4000.0f;  // unwanted while fading in
    Run(1);
    EXPECT_EQ(3u, manager.GetBlobState(&lone));
    lone.position.x = 100.0f;  // wanted again while fading out
    Run(1);
    EXPECT_EQ(1u, manager.GetBlobState(&lone));
    const int back = static_cast<FakeBlob*>(lone.model)->opacity;
    Run(3);
    EXPECT_GT(static_cast<FakeBlob*>(lone.model)->opacity, back);  // fading in again
    Run(40);
    ASSERT_EQ(2u, manager.GetBlobState(&lone));
    Run(1);
    ASSERT_EQ(2u, manager.GetBlobState(&lone));
    lone.position.x = 4000.0f;
    Run(1);
    EXPECT_EQ(3u, manager.GetBlobState(&lone));
    Run(1);  // the fade out starts from full
    EXPECT_EQ(3u, manager.GetBlobState(&lone));
    ASSERT_NE(nullptr, lone.model);
    const int opacity = static_cast<FakeBlob*>(lone.model)->opacity;
    EXPECT_GT(opacity, 0);
    EXPECT_LT(opacity, 255);
    Run(2);
    EXPECT_LT(static_cast<FakeBlob*>(lone.model)->opacity, opacity);  // and keeps falling
    Run(40);
    EXPECT_EQ(0u, manager.GetBlobState(&lone));
    EXPECT_EQ(nullptr, lone.model);
    manager.Unregister(&lone);
    EXPECT_EQ(16u, manager.GetModelsFree());

    MakeOwners(16);
    Run(40);
    for (auto& owner : owners)
        ASSERT_EQ(2u, manager.GetBlobState(owner.get()));
    FakeOwner newcomer(50.0f);
    manager.Register(&newcomer);
    Run(1);
    EXPECT_EQ(0u, manager.GetBlobState(&newcomer));
    EXPECT_EQ(3u, manager.GetBlobState(owners[15].get()));
    EXPECT_EQ(2u, manager.GetBlobState(owners[14].get()));
    Run(40);
    EXPECT_NE(0u, manager.GetBlobState(&newcomer));
    manager.Unregister(&newcomer);
}

TEST_F(AvShadowManagerTest, TheModePreferenceDecidesWhoHasABlob) {
    MakeOwners(3);
    host.mode = 0;
    Run(2);
    for (auto& owner : owners)
        EXPECT_EQ(nullptr, owner->model);

    // From mode 2 on, blobs only beyond 0.8 of the shadow range (squared):
    // 0.8 x 150 x 150 = 18000, between 100 (10000) and 200 (40000) squared.
    host.mode = 2;
    host.range = 150.0f;
    Run(1);
    EXPECT_EQ(nullptr, owners[0]->model);
    EXPECT_NE(nullptr, owners[1]->model);
    EXPECT_NE(nullptr, owners[2]->model);

    // A shown blob that stops being wanted fades out.
    Run(40);
    EXPECT_EQ(2u, manager.GetBlobState(owners[2].get()));
    host.mode = 0;
    Run(1);
    EXPECT_EQ(3u, manager.GetBlobState(owners[2].get()));
}

TEST_F(AvShadowManagerTest, ProjectedShadowsGoToTheNearestAsManyAsTheModeGives) {
    MakeOwners(6);
    host.camera = Vec3{0.0f, 0.0f, 60.0f};
    host.mode = 3;
    Run(1);
    for (uint32_t slot = 0; slot < AV_SHADOW_PROJECTED_COUNT; ++slot) {
        IAvShadowOwner* owner = nullptr;
        EXPECT_EQ(1u, manager.GetProjectedState(slot, &owner));
        EXPECT_EQ(owners[slot].get(), owner);
    }
    ASSERT_EQ(4u, host.rendered.size());
    EXPECT_FLOAT_NEAR(1.0f, host.lightDirection.z);  // the sun, negated
    Run(40);
    IAvShadowOwner* owner = nullptr;
    EXPECT_EQ(2u, manager.GetProjectedState(0, &owner));
    EXPECT_FLOAT_NEAR(1.0f, owners[0]->strength);
    EXPECT_FLOAT_NEAR(-1.0f, owners[5]->strength);  // never had one

    // A nearer owner takes a slot over: the farthest of the four fades out,
    // and the newcomer moves in once it is free.
    owners[5]->position = Vec3{10.0f, 0.0f, 0.0f};
    host.camera = Vec3{0.0f, 0.0f, -60.0f};  // re-sort
    Run(1);
    EXPECT_EQ(3u, manager.GetProjectedState(3, &owner));
    EXPECT_EQ(owners[3].get(), owner);
    Run(40);
    bool newcomer = false;
    for (uint32_t slot = 0; slot < AV_SHADOW_PROJECTED_COUNT; ++slot) {
        manager.GetProjectedState(slot, &owner);
        newcomer |= owner == owners[5].get();
        EXPECT_NE(owners[3].get(), owner);
    }
    EXPECT_TRUE(newcomer);
    EXPECT_FLOAT_NEAR(0.0f, owners[3]->strength);

    // Mode 2 keeps one slot; the others are freed with their strength zeroed.
    host.mode = 2;
    Run(1);
    EXPECT_EQ(0u, manager.GetProjectedState(1, &owner));
    EXPECT_EQ(nullptr, owner);
    EXPECT_EQ(1u, host.rendered.size());
}

TEST_F(AvShadowManagerTest, LeavingOrClearingGivesTheModelsBack) {
    MakeOwners(2);
    Run(1);
    FakeBlob* blob = static_cast<FakeBlob*>(owners[1]->model);
    ASSERT_NE(nullptr, blob);
    manager.Unregister(owners[1].get());
    owners.pop_back();
    EXPECT_FALSE(blob->visible);
    EXPECT_EQ(15u, manager.GetModelsFree());
    EXPECT_EQ(1u, manager.GetEntryCount());

    manager.Clear();
    EXPECT_EQ(nullptr, owners[0]->model);
    EXPECT_EQ(16u, manager.GetModelsFree());
    for (auto& model : host.blobs)
        EXPECT_TRUE(model->released);
    owners.clear();
}

}  // namespace
