/*
 * Checks colliders, their visibility phantoms, the notify queue and the scene's fast queries on a
 * fake map with flat ground at z 0. A test places colliders in map units, runs the scene with
 * Advance, whose step is 0.04 s, and compares the strings that a recording owner has gathered.
 * Some tests drive a phantom, a body or a queue by hand to reach one case alone. Map positions
 * count 32 units to a kit unit with z growing downward; bodies, phantom centres and fast queries
 * use kit units with z up.
 */
#include "Engine/Map/Collide/CollideTestSupport.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CollideTest;

namespace {

using Events = std::vector<std::string>;

// Each test gets a fresh map and scene. Colliders are made with new and given back through Destroy
// while the scene still exists.
class CollideColliders : public testing::Test {
protected:
    CollideColliders() { scene = CollideSceneCreate(&map, nullptr, map.GetExtent()); }
    ~CollideColliders() override { delete scene; }

    // A character at the map position that sees within range (map units).
    CTestCollider* Viewer(CRecordingOwner* owner, const Vec3& at, float range) {
        // The box reaches range to each side in x and y, and half of that in z. The collider
        // enters the scene before its phantom is made.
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

    // Declared before scene, and the scene is deleted in the destructor's body, so the map
    // outlives the scene built on it.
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
    // The list holds untyped pointers, so b is cast to ICollider first: a pointer to the concrete
    // class may hold another address.
    EXPECT_EQ(Visible(a)[0], static_cast<ICollider*>(b));
    EXPECT_EQ(seer.others.back(), static_cast<ICollider*>(b));
    // Only characters asked for: still b; only fixed: none.
    TFArray<void*> fixedOnly;
    a->QueryVisible(COLLIDER_TYPE_FIXED, &fixedOnly);
    EXPECT_EQ(fixedOnly.Count(), 0u);

    // Arrivals wait for the refresh but departures do not: hidden is recorded inside LeaveScene,
    // and the step that follows must not report it again.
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
    // Far outside a's 500 unit box, so the broad phase adds no overlap itself and the calls below
    // are the only changes the phantom sees.
    auto* b = new CTestCollider(scene, &seen, Vec3{2500, 2500, -100}, 32.0f);
    b->EnterScene();
    scene->Advance(0.04f);
    CPhantomVisibility* phantom = a->GetVisibilityPhantom();
    // In and out before the refresh.
    phantom->AddOverlap(b->GetBody());
    // An added overlap is only pending until Refresh, so a query does not list it yet.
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
    // The box is 2000 units to each side and 1000 in z, so it takes in both the ground and the
    // viewer's own body; both have to be filtered out.
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -10}, 2000.0f);
    for (int i = 0; i < 5; ++i)
        scene->Advance(0.04f);
    EXPECT_EQ(Visible(a).Count(), 0u);
    EXPECT_EQ(seer.events, (Events{"entered"}));
    // Not even a pending addition may remain, which the event list alone would not show.
    EXPECT_EQ(a->GetVisibilityPhantom()->GetAddedCount(), 0u);
    a->Destroy();
}

TEST_F(CollideColliders, SmallPhantomMovesLeaveTheBroadPhaseAlone) {
    CRecordingOwner seer, seen;
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -100}, 100.0f);
    // The box ends at x 1100 and b begins at 1180 - 32 = 1148, a gap of 48 map units or 1.5 kit
    // units. Moving the box by 2 kit units therefore makes them overlap.
    auto* b = new CTestCollider(scene, &seen, Vec3{1180, 1000, -100}, 32.0f);
    b->EnterScene();
    CPhantomVisibility* phantom = a->GetVisibilityPhantom();
    const Vec3 centre = phantom->GetCentre();
    // Within 0.01 kit units is no move; 2 kit units bring b in.
    phantom->SetCentre(Vec3{centre.x + 0.005f, centre.y, centre.z});
    EXPECT_FLOAT_NEAR(phantom->GetCentre().x, centre.x);
    // The tiny move left the centre alone, so this is a full 2 kit units from where the phantom
    // was created.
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
    // At 60 kit units a second the sphere covers 2.4 in one step, more than the gap of 2, so the
    // impact falls within the single Advance below.
    d->GetBody()->SetLinearVelocity(Vec3{0, 0, -60});
    bool inStep = false;
    // Destroy is called from inside the kit's contact callback, while the scene is stepping. The
    // collider has to last until the step is over, and the contact must still reach the owner
    // before left and destroyed. After Advance d is gone and only the owner may be looked at.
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
    // The centre is 40 / 32 = 1.25 kit units up and the radius is 1, so the gap is 0.25. At 10 kit
    // units a second the first step covers 0.4 and hits; the other nine steps rest on the ground
    // and must add no contact.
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
    // A collider that has just entered is already asleep, so this call posts nothing: the first
    // event after entered is wake.
    c->Sleep();
    c->Wake();
    c->Wake();
    // 0.08 s is two steps, and an awake collider is stepped in each. The same time after Sleep
    // must leave the count at 2.
    scene->Advance(0.08f);
    EXPECT_EQ(c->steps, 2);
    c->Sleep();
    c->Sleep();
    scene->Advance(0.08f);
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(owner.events, (Events{"entered", "wake", "sleep"}));
    c->Destroy();
}

// While deferring, posts wait in the order they came. FlushFor delivers one owner's events and
// leaves the others queued; Flush delivers the rest.
TEST(CollideNotifyQueue, DefersInOrderSkipsOwnerlessPostsAndFlushesOneOwnerFirst) {
    CNotifyQueue queue;
    CRecordingOwner a, b;
    queue.BeginDefer();
    // A post without an owner has nobody to hear it and is dropped at once instead of being
    // queued.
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
    // Still two: what FlushFor delivered has left the queue and does not come again with Flush.
    EXPECT_EQ(a.events.size(), 2u);
    // Flush also ended the deferring, so this post reaches its owner immediately.
    queue.Post(COLLIDE_EVENT_LEFT_SCENE, &a);
    EXPECT_EQ(a.events.back(), "left");
}

}  // namespace

namespace {

TEST_F(CollideColliders, PositionDriveMovesByVelocityAndPlacesFarTargets) {
    CRecordingOwner owner;
    auto* c = new CTestCollider(scene, &owner, Vec3{1000, 1000, -100}, 32.0f);
    c->EnterScene();
    Physics::CBody* body = c->GetBody();
    const Vec3 at = body->GetPosition();
    struct Case {
        float dx;
        uint32_t driven;
        float vx;
    };
    // A near target is driven: 0.5 in a step of 0.04 s needs 12.5 a second. An offset of 0.005 is
    // too small to drive, and 1.3 is too far, so the body is placed there with no velocity. The
    // result is 1 only when the body is driven.
    for (const Case& k : {Case{0.5f, 1, 12.5f}, Case{0.005f, 0, 0.0f}, Case{1.3f, 0, 0.0f}}) {
        // Each case starts from the same place at rest, as the one before may have left a velocity
        // or moved the body.
        body->SetPosition(at);
        body->SetLinearVelocity(Vec3{});
        EXPECT_EQ(CColliderBase::DriveBodyPosition(body, Vec3{at.x + k.dx, at.y, at.z}), k.driven) << k.dx;
        EXPECT_NEAR(body->GetLinearVelocity().x, k.vx, 1e-4f) << k.dx;
    }
    // The far target was reached at once.
    EXPECT_NEAR(body->GetPosition().x, at.x + 1.3f, 1e-5f);
    // A driven body gets there in one step.
    body->SetPosition(at);
    CColliderBase::DriveBodyPosition(body, Vec3{at.x + 0.5f, at.y, at.z});
    scene->Advance(0.04f);
    EXPECT_NEAR(body->GetPosition().x, at.x + 0.5f, 1e-3f);
    c->Destroy();
}

TEST_F(CollideColliders, RotationDriveTurnsByTheShortWayAndInterpolationFollowsTheStep) {
    CRecordingOwner owner;
    auto* c = new CTestCollider(scene, &owner, Vec3{1000, 1000, -100}, 32.0f);
    c->EnterScene();
    Physics::CBody* body = c->GetBody();
    const float half = 0.1f;  // a turn of 0.2 radians about z
    // A quaternion holds half the angle, so a half of 0.1 is a turn of 0.2 radians. Done in one
    // step of 0.04 s, that is 0.2 * 25 = 5 radians a second.
    CColliderBase::DriveBodyRotation(body, Quat{0, 0, sinf(half), cosf(half)});
    EXPECT_NEAR(body->GetAngularVelocity().z, 0.2f * 25.0f, 1e-3f);
    // No step has run, so the body still has its first orientation. Driving it there leaves no
    // turn to make and must clear the spin set above.
    CColliderBase::DriveBodyRotation(body, Quat{0, 0, 0, 1});
    EXPECT_NEAR(body->GetAngularVelocity().z, 0.0f, 1e-6f);

    const Vec3 at = body->GetPosition();
    CColliderBase::DriveBodyPosition(body, Vec3{at.x + 0.4f, at.y, at.z});
    scene->Advance(0.04f);
    // At the end of the step: the end position; half way back in time:
    // half way along the step.
    EXPECT_NEAR(scene->InterpolateBodyPosition(body).x, at.x + 0.4f, 1e-3f);
    EXPECT_NEAR(scene->GetStepInterpolation(), 0.04f, 1e-5f);
    scene->Advance(0.02f);  // runs one step ahead
    // The value is the time into the current step in seconds, not a fraction: 0.02 of 0.04 is the
    // middle of the step.
    EXPECT_NEAR(scene->GetStepInterpolation(), 0.02f, 1e-5f);
    const Vec3 start = body->GetStepStartPosition();
    const Vec3 end = body->GetStepEndPosition();
    EXPECT_NEAR(scene->InterpolateBodyPosition(body).x, 0.5f * (start.x + end.x), 1e-4f);
    // 10 * 0.02 = 0.2: the first argument is scaled by the seconds into the step. A blend by
    // fraction would give 5.
    EXPECT_NEAR(scene->InterpolatePoint(Vec3{10, 0, 0}, Vec3{0, 0, 0}).x, 0.2f, 1e-4f);
    c->Destroy();
}

TEST_F(CollideColliders, FastQueriesAnswerInKitSpace) {
    CCollideScene::FastRayHit hit;
    // Straight down onto flat ground at map z 0.
    ASSERT_EQ(scene->CastRayFast(Vec3{40, 40, 10}, Vec3{40, 40, -10}, COLLIDE_MASK_STATIC, &hit), 1u);
    // The ray runs from z 10 to z -10 and meets the ground half way.
    EXPECT_NEAR(hit.fraction, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.position.z, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f);
    // The same ray with a mask that does not take in the ground finds nothing and returns 0.
    EXPECT_EQ(scene->CastRayFast(Vec3{40, 40, 10}, Vec3{40, 40, -10}, 0x2, &hit), 0u);
    // The shape comes with a reference that belongs to the caller, hence the Release at the end.
    Physics::CShape* sphere = scene->GetSphereShape(1.0f);
    Vec3 point, normal;
    ASSERT_EQ(scene->CastShapeFast(sphere, Quat{0, 0, 0, 1}, Vec3{40, 40, 10}, Vec3{40, 40, -10},
                                   COLLIDE_MASK_STATIC, &point, &normal),
              1u);
    // The point is where the sphere touches the ground, not its centre, which is still one radius
    // higher at z 1.
    EXPECT_NEAR(point.z, 0.0f, 0.05f);
    EXPECT_NEAR(normal.z, 1.0f, 1e-3f);
    sphere->Release();
}

}  // namespace

namespace {

TEST_F(CollideColliders, PhantomRemovedWithARefreshPendingIsNotRefreshedAfterwards) {
    CRecordingOwner seer, seen;
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -100}, 500.0f);
    auto* b = new CTestCollider(scene, &seen, Vec3{1100, 1000, -100}, 32.0f);
    // Entering asks a's phantom for a refresh; the phantom goes first.
    b->EnterScene();
    ASSERT_TRUE(a->TestFlags(COLLIDER_FLAG_VISIBILITY_REFRESH));
    // Removing the phantom has to clear the pending request too, or the next step would refresh a
    // phantom that no longer exists.
    a->RemoveVisibilityPhantom();
    EXPECT_FALSE(a->TestFlags(COLLIDER_FLAG_VISIBILITY_REFRESH));
    scene->Advance(0.04f);
    // There is no hidden event either, since b was never reported as visible.
    EXPECT_EQ(seer.events, (Events{"entered"}));
    a->Destroy();
    b->Destroy();
}

}  // namespace

// The phantom follows its body forced, every fourth step, or when it lags
// by more than sqrt(15) kit units; otherwise it stays where it is.
TEST_F(CollideColliders, ThePhantomFollowsItsBodyForcedEveryFourthStepOrWhenFarBehind) {
    CRecordingOwner seer;
    CTestCollider* a = Viewer(&seer, Vec3{1000, 1000, -100}, 100.0f);
    CPhantomVisibility* phantom = a->GetVisibilityPhantom();
    scene->Advance(0.04f);
    // On a fourth step any lag is made up, which would spoil the first case below.
    ASSERT_NE(scene->GetStepCounter() % 4, 0u);
    struct Case {
        float lag;
        bool force;
        // The limits are squared lengths around 15: 3.8 gives 14.44 and stays, 3.9 gives 15.21 and
        // follows. A lag of 1 follows only because it is forced.
        bool follows;
    } cases[] = {{3.8f, false, false}, {3.9f, false, true}, {1.0f, true, true}};
    for (const Case& c : cases) {
        // Read anew for each case, because a case that follows moves the phantom.
        const Vec3 centre = phantom->GetCentre();
        // The body itself stays put; FollowBody is simply told a position that lies ahead of the
        // phantom.
        a->FollowBody(Vec3{centre.x + c.lag, centre.y, centre.z}, c.force);
        EXPECT_FLOAT_NEAR(phantom->GetCentre().x, c.follows ? centre.x + c.lag : centre.x) << c.lag;
    }
    // On a fourth step even a small lag is made up.
    while (scene->GetStepCounter() % 4 != 0)
        scene->Advance(0.04f);
    // Taken after the loop, so the lag is measured from wherever those steps left the phantom.
    const Vec3 centre = phantom->GetCentre();
    a->FollowBody(Vec3{centre.x + 1.0f, centre.y, centre.z}, false);
    EXPECT_FLOAT_NEAR(phantom->GetCentre().x, centre.x + 1.0f);
    a->Destroy();
}
