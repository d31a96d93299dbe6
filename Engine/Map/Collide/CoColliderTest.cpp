#include "Engine/Map/Collide/CollideTestSupport.h"

#include <gtest/gtest.h>

using namespace CollideTest;

namespace {

using Events = std::vector<std::string>;

class CollideColliders : public testing::Test {
protected:
    CollideColliders() { scene = CollideSceneCreate(&map, nullptr, map.GetExtent()); }
    ~CollideColliders() override { delete scene; }

    // A character at the map position that sees within range (map units).
    CTestCollider* Viewer(CRecordingOwner* owner, const Vec3& at, float range) {
        auto* c = new CTestCollider(scene, owner, at, 32.0f);
        c->EnterScene();
        c->CreateVisibilityPhantom(0xFFFFFFFFu, Vec3{range, range, range * 0.5f});
        return c;
    }
    TFArray<void*> Visible(CTestCollider* c) {
        TFArray<void*> out;
        c->QueryVisible(7, &out);
        return out;
    }

    CFakeMap map;
    CCollideScene* scene;
};

TEST_F(CollideColliders, ViewerSeesAColliderAfterTheStepAndLosesItAtOnceWhenItLeaves) {
    CRecordingOwner seer, seen;
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -100}, 500.0f);
    auto* b = new CTestCollider(scene, &seen, Vec3{1200, 1000, -100}, 32.0f);
    b->EnterScene();
    // Entered, but not yet reported: that waits for the refresh.
    EXPECT_EQ(Visible(a).Count(), 0u);
    scene->Advance(0.04f);
    EXPECT_EQ(seer.events, (Events{"entered", "visible"}));
    ASSERT_EQ(Visible(a).Count(), 1u);
    EXPECT_EQ(Visible(a)[0], static_cast<ICollider*>(b));
    EXPECT_EQ(seer.others.back(), static_cast<ICollider*>(b));
    // Only characters asked for: still b; only fixed: none.
    TFArray<void*> fixedOnly;
    a->QueryVisible(COLLIDER_TYPE_FIXED, &fixedOnly);
    EXPECT_EQ(fixedOnly.Count(), 0u);

    b->LeaveScene();
    EXPECT_EQ(seer.events, (Events{"entered", "visible", "hidden"}));
    EXPECT_EQ(Visible(a).Count(), 0u);
    scene->Advance(0.04f);
    EXPECT_EQ(seer.events.size(), 3u);
    EXPECT_EQ(seen.events, (Events{"entered", "left"}));
    b->Destroy();
    a->Destroy();
    EXPECT_EQ(seen.events.back(), "destroyed");
}

TEST_F(CollideColliders, ArrivalsAndDeparturesWithinOneStepProduceNoEvent) {
    CRecordingOwner seer, seen;
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -100}, 500.0f);
    auto* b = new CTestCollider(scene, &seen, Vec3{2500, 2500, -100}, 32.0f);
    b->EnterScene();
    scene->Advance(0.04f);
    CPhantomVisibility* phantom = a->GetVisibilityPhantom();
    // In and out before the refresh.
    phantom->AddOverlap(b->GetBody());
    EXPECT_EQ(Visible(a).Count(), 0u);
    phantom->RemoveOverlap(b->GetBody());
    phantom->Refresh();
    EXPECT_EQ(seer.events, (Events{"entered"}));
    // Visible, then out and back in before the refresh: stays visible.
    phantom->AddOverlap(b->GetBody());
    phantom->Refresh();
    EXPECT_EQ(seer.events, (Events{"entered", "visible"}));
    phantom->RemoveOverlap(b->GetBody());
    phantom->AddOverlap(b->GetBody());
    phantom->Refresh();
    EXPECT_EQ(seer.events, (Events{"entered", "visible"}));
    EXPECT_EQ(Visible(a).Count(), 1u);
    // Out for good.
    phantom->RemoveOverlap(b->GetBody());
    phantom->Refresh();
    EXPECT_EQ(seer.events, (Events{"entered", "visible", "hidden"}));
    EXPECT_EQ(Visible(a).Count(), 0u);
    a->Destroy();
    b->Destroy();
}

TEST_F(CollideColliders, PhantomSeesNeitherItsOwnColliderNorTheMap) {
    CRecordingOwner seer;
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -10}, 2000.0f);
    for (int i = 0; i < 5; ++i)
        scene->Advance(0.04f);
    EXPECT_EQ(Visible(a).Count(), 0u);
    EXPECT_EQ(seer.events, (Events{"entered"}));
    EXPECT_EQ(a->GetVisibilityPhantom()->GetAddedCount(), 0u);
    a->Destroy();
}

TEST_F(CollideColliders, SmallPhantomMovesLeaveTheBroadPhaseAlone) {
    CRecordingOwner seer, seen;
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -100}, 100.0f);
    auto* b = new CTestCollider(scene, &seen, Vec3{1180, 1000, -100}, 32.0f);
    b->EnterScene();
    CPhantomVisibility* phantom = a->GetVisibilityPhantom();
    const Vec3 centre = phantom->GetCentre();
    // Within 0.01 kit units is no move; 2 kit units bring b in.
    phantom->SetCentre(Vec3{centre.x + 0.005f, centre.y, centre.z});
    EXPECT_FLOAT_EQ(phantom->GetCentre().x, centre.x);
    EXPECT_TRUE(phantom->SetCentre(Vec3{centre.x + 2.0f, centre.y, centre.z}));
    scene->Advance(0.04f);
    EXPECT_EQ(seer.events, (Events{"entered", "visible"}));
    a->Destroy();
    b->Destroy();
}

TEST_F(CollideColliders, ReleaseDuringAStepWaitsAndTheOwnerHearsDestroyedLast) {
    CRecordingOwner owner;
    // A dynamic sphere two kit units over flat ground, falling.
    auto* d = new CTestCollider(scene, &owner, Vec3{1500, 1500, -96}, 32.0f, COLLIDE_LAYER_DYNAMIC);
    d->EnterScene();
    d->GetBody()->SetLinearVelocity(Vec3{0, 0, -60});
    bool inStep = false;
    d->onKitContact = [&] {
        inStep = scene->IsAdvancing();
        d->Destroy();
    };
    scene->Advance(0.04f);
    EXPECT_TRUE(inStep);
    EXPECT_EQ(owner.events, (Events{"entered", "contact", "left", "destroyed"}));
    ASSERT_EQ(owner.contacts.size(), 1u);
    EXPECT_EQ(owner.contacts[0].kind, 10u);
    EXPECT_EQ(owner.contacts[0].ownerId, 0u);
    EXPECT_NEAR(owner.contacts[0].secondPosition.z, 0.0f, 0.5f);
}

TEST_F(CollideColliders, RestingContactsAreNotReportedAfterTheImpact) {
    CRecordingOwner owner;
    auto* d = new CTestCollider(scene, &owner, Vec3{1500, 1500, -40}, 32.0f, COLLIDE_LAYER_DYNAMIC);
    d->EnterScene();
    d->GetBody()->SetLinearVelocity(Vec3{0, 0, -10});
    for (int i = 0; i < 10; ++i)
        scene->Advance(0.04f);
    EXPECT_EQ(owner.contacts.size(), 1u);
    d->Destroy();
}

TEST_F(CollideColliders, WakeAndSleepPostOncePerChange) {
    CRecordingOwner owner;
    auto* c = new CTestCollider(scene, &owner, Vec3{1000, 1000, -100}, 32.0f);
    c->EnterScene();
    c->Sleep();
    c->Wake();
    c->Wake();
    scene->Advance(0.08f);
    EXPECT_EQ(c->steps, 2);
    c->Sleep();
    c->Sleep();
    scene->Advance(0.08f);
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(owner.events, (Events{"entered", "wake", "sleep"}));
    c->Destroy();
}

TEST(CollideNotifyQueue, DefersInOrderSkipsOwnerlessPostsAndFlushesOneOwnerFirst) {
    CNotifyQueue queue;
    CRecordingOwner a, b;
    queue.BeginDefer();
    queue.Post(COLLIDE_EVENT_WAKE, nullptr);
    EXPECT_EQ(queue.GetQueuedCount(), 0u);
    queue.Post(COLLIDE_EVENT_ENTERED_SCENE, &a);
    queue.Post(COLLIDE_EVENT_WAKE, &b);
    queue.Post(COLLIDE_EVENT_SLEEP, &a);
    EXPECT_TRUE(a.events.empty());
    queue.FlushFor(&a);
    EXPECT_EQ(a.events, (Events{"entered", "sleep"}));
    EXPECT_TRUE(b.events.empty());
    queue.Flush();
    EXPECT_EQ(b.events, (Events{"wake"}));
    EXPECT_EQ(a.events.size(), 2u);
    queue.Post(COLLIDE_EVENT_LEFT_SCENE, &a);
    EXPECT_EQ(a.events.back(), "left");
}

}  // namespace
