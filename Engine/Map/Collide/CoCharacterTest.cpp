/*
 * Checks the full character collider against a fake map with flat ground: its swimming, walking,
 * jumping and falling, its steering flags, its bounds and its sleep. Commands mostly just mark
 * intent, and the next scene step carries it out, so the tests issue a command, advance in steps
 * of 0.04 s and then read the state or the events the owner recorded. Positions and speeds pass in
 * map units, with z down, while GetProxy shows kit units, with z up and 32 map units to each. A
 * character has to enter the scene before commands steer it, and the tests destroy their
 * characters before the fixture deletes the scene.
 */
#include "Engine/Map/Collide/CoCharacter.h"

#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace CollideTest;

namespace {

// Keeps wake, sleep, arrival and destruction in the order they happen and ignores the other
// notices. Tests count events rather than look at the last one, so a notice sent twice shows up.
class CTargetOwner final : public IColliderNotify {
public:
    void OnColliderDestroyed() override { events.push_back("destroyed"); }
    void OnEnteredScene() override {}
    void OnLeftScene() override {}
    void OnWake() override { events.push_back("wake"); }
    void OnSleep() override { events.push_back("sleep"); }
    void OnColliderVisible(ICollider*) override {}
    void OnColliderHidden(ICollider*) override {}
    void OnLeftWorldBounds() override {}
    void OnTargetReached() override { events.push_back("reached"); }
    int Count(const std::string& what) const { return int(std::count(events.begin(), events.end(), what)); }
    std::vector<std::string> events;
};

class CollideCharacter : public testing::Test {
protected:
    CollideCharacter() { scene = CollideSceneCreate(&map, nullptr, map.GetExtent()); }
    ~CollideCharacter() override { delete scene; }

    // Radius 0.4 and height 2 kit units, on the flat ground at map z 0.
    CColliderCharacter* Make(const Point3f& at, float slope = 50.0f) {
        // Sizes are given in map units: 64 / 32 = 2 and 12.8 / 32 = 0.4.
        auto* c = new CColliderCharacter(scene, &owner, 0, at, 64.0f, 12.8f, slope);
        c->EnterScene();
        return c;
    }
    // 25 steps make one second; at the default speed of 244 a step walks 9.76 map units.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            scene->Advance(0.04f);
    }
    Point3f Where(CColliderCharacter* c) {
        Point3f p;
        c->GetPosition(&p);
        return p;
    }

    CFakeMap map;
    CCollideScene* scene;
    CTargetOwner owner;
};

TEST_F(CollideCharacter, StartsSwimmingBelowTheSwimLineAndStandsOnTheGround) {
    // Kit z -2 is below the swim line at -1.25, and the state is right from the start, before any
    // step has run.
    CColliderCharacter* deep = Make(Point3f{1000, 1000, 64, 0});  // kit z -2
    EXPECT_EQ(deep->GetContextState(), CHAR_STATE_SWIMMING_DEEP);
    EXPECT_EQ(deep->GetMovementState(), 3u);
    EXPECT_TRUE(deep->IsUnderwater());
    CColliderCharacter* dry = Make(Point3f{1200, 1000, 0, 0});
    // The dry character needs a few steps to find the ground before it counts as settled.
    Steps(5);
    EXPECT_EQ(dry->GetMovementState(), 0u);
    EXPECT_TRUE(dry->IsSettled());
    EXPECT_NEAR(Where(dry).z, 0.0f, 1.0f);
    deep->Destroy();
    dry->Destroy();
}

TEST_F(CollideCharacter, MoveToAPointAtItsFeetFacesXAndArrivesOnTheNextStep) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(3);
    const Point3f at = Where(c);
    // A tenth of a map unit is too near to count as a distance to walk, so the arrival is due at
    // once.
    c->MoveToPoint(Point3f{at.x + 0.1f, at.y, at.z, 0}, 0);
    Vec3 facing;
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-6f);
    // The arrival is not reported from inside MoveToPoint; the owner hears of it during the step,
    // so a caller is not re-entered by its own command.
    EXPECT_EQ(owner.Count("reached"), 0);
    Steps(1);
    EXPECT_EQ(owner.Count("reached"), 1);
    EXPECT_TRUE(c->IsIdle());
    c->Destroy();
}

TEST_F(CollideCharacter, WalksToAFarPointAndStopsOnIt) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(2);
    c->MoveToPoint(Point3f{1100, 1000, 0, 0}, 0);
    // The walk takes about 11 steps. The rest show that the character stays on the point and that
    // the arrival is reported just once.
    Steps(30);  // 100 map units at 244 a second: under half a second
    EXPECT_EQ(owner.Count("reached"), 1);
    EXPECT_NEAR(Where(c).x, 1100.0f, 1.5f);
    EXPECT_NEAR(Where(c).y, 1000.0f, 0.5f);
    c->Destroy();
}

// Both spheres sit in the way at x 1064. The first rises 9.6 map units (0.3 kit) above the ground,
// under the step height of 0.75 kit. The second has its centre 24 units up and a radius of 48, so
// its top is 72 units high, taller than the character itself.
TEST_F(CollideCharacter, LowSteepObstaclesAreWalkedOverAndHighOnesStopTheCharacter) {
    struct Case {
        float radius;  // of a sphere on the ground, map units
        float centreZ;
        bool passes;
    } cases[] = {{9.6f, 0.0f, true}, {48.0f, -24.0f, false}};
    for (const Case& k : cases) {
        // The obstacle has its own owner, so its events do not mix with the character's.
        CRecordingOwner kerbOwner;
        auto* kerb = new CTestCollider(scene, &kerbOwner, Vec3{1064, 1000, k.centreZ}, k.radius, COLLIDE_LAYER_FIXED_MODEL);
        kerb->EnterScene();
        CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
        Steps(2);
        c->SetMoveDirection(Vec3{1, 0, 0}, 1000.0f, 4);
        // One second of free walking would reach about x 1244, well past the far side of either
        // sphere, so a character that falls short was held back.
        Steps(25);
        if (k.passes)
            EXPECT_GT(Where(c).x, 1064.0f + k.radius) << k.radius;
        else
            EXPECT_LT(Where(c).x, 1064.0f - k.radius) << k.radius;
        c->Destroy();
        kerb->Destroy();
    }
}

TEST_F(CollideCharacter, PositionsOutsideTheBroadPhaseKeepTheLastValidOne) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(2);
    const Point3f valid = Where(c);
    // A refused teleport also drops the velocity that came with it: the 100 given here must read
    // back as 0.
    c->Teleport(Point3f{1e8f, 1000, 0, 0}, Vec3{100, 0, 0});
    EXPECT_NEAR(Where(c).x, valid.x, 0.01f);
    EXPECT_FLOAT_NEAR(c->GetProxy().velocity.x, 0.0f);
    c->SetPosition(Point3f{1000, -1e8f, 0, 0});
    EXPECT_NEAR(Where(c).y, valid.y, 0.01f);
    // Created outside: placed inside.
    auto* far = new CColliderCharacter(scene, &owner, 0, Point3f{-1e9f, 1000, 0, 0}, 64.0f, 12.8f, 50.0f);
    EXPECT_GT(Where(far).x, -1e6f);
    far->Destroy();
    c->Destroy();
}

TEST_F(CollideCharacter, BadServerDirectionsAreNormalisedOrIgnored) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    c->SetMoveDirection(Vec3{3, 0, 0}, 1000.0f, 4);
    EXPECT_FALSE(c->IsIdle());
    // A direction that is not a number also ends the walk already under way, so the character
    // turns idle instead of keeping the old direction.
    c->SetMoveDirection(Vec3{NAN, 0, 0}, 1000.0f, 4);
    EXPECT_TRUE(c->IsIdle());
    // Too short to give a reliable heading, so it is treated as no direction rather than scaled up
    // to length 1.
    c->SetMoveDirection(Vec3{0.001f, 0, 0}, 1000.0f, 4);
    EXPECT_TRUE(c->IsIdle());
    c->Destroy();
}

TEST_F(CollideCharacter, AnIdleCharacterComesToRestAndSteeringWakesIt) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    // 3.2 seconds, ample for the character to settle and fall asleep once.
    Steps(80);
    EXPECT_EQ(owner.Count("sleep"), 1);
    EXPECT_FALSE(c->TestFlags(COLLIDER_FLAG_AWAKE));
    // The wake is immediate, but the jumping state is entered only by the next step.
    c->Jump();
    EXPECT_TRUE(c->TestFlags(COLLIDER_FLAG_AWAKE));
    Steps(1);
    EXPECT_EQ(c->GetContextState(), CHAR_STATE_JUMPING);
    EXPECT_LT(Where(c).z, -0.1f);  // up: map z below 0
    // A direction wakes a resting character and it walks.
    Steps(80);
    // The second sleep shows that the jump has landed and settled, so the steering below starts
    // from rest.
    ASSERT_EQ(owner.Count("sleep"), 2);
    const float x = Where(c).x;
    c->SetMoveDirection(Vec3{1, 0, 0}, 0.0f, 0);
    Steps(5);
    // Five steps at full speed would cover 48.8 units; the bound of 20 leaves room for a slower
    // start.
    EXPECT_GT(Where(c).x, x + 20.0f);
    c->Destroy();
}

// The height has two lower limits: twice the radius plus 0.1 kit units, and for type 2 the step
// height plus 0.1. With 26 units, 26 / 32 = 0.8125 is under 0.85, so the result is 0.85 * 32 =
// 27.2. The radius is not changed to fit.
TEST_F(CollideCharacter, CreationRaisesTheHeightToTheRadiusAndTheStepAndPicksTheLayer) {
    struct Case {
        uint32_t typeFlags;
        float height, radius;  // map units
        float expectHeight;
        uint32_t layer;
    } cases[] = {
        {0, 64.0f, 12.8f, 64.0f, 1},  // kept
        {0, 10.0f, 12.8f, 28.8f, 1},  // below twice the radius: 2r + 0.1, then (2r + 0.1 kit) * 32
        {1, 30.0f, 3.2f, 30.0f, 2},   // above the step height + 0.1 (0.85 kit): kept
        {3, 26.0f, 3.2f, 27.2f, 2},   // below it: raised to 0.85 kit
    };
    for (const Case& k : cases) {
        // The characters stay out of the scene, so the values read are those the constructor set.
        auto* c = new CColliderCharacter(scene, &owner, k.typeFlags, Point3f{1000, 1000, 0, 0}, k.height, k.radius, 50.0f);
        EXPECT_NEAR(c->GetHeight(), k.expectHeight, 0.01f) << k.height << " " << k.radius;
        EXPECT_NEAR(c->GetRadius(), k.radius, 1e-4f);
        EXPECT_EQ(c->GetCollisionLayer(), k.layer);
        EXPECT_EQ(c->IsType2(), k.layer == 2);
        // 244 is 7.625 kit units a second and 1300 is 40.625 kit units a second squared, each
        // times 32.
        EXPECT_NEAR(c->GetSpeed(), 244.0f, 1e-3f);
        EXPECT_NEAR(c->GetGravity(), 1300.0f, 1e-2f);
        EXPECT_TRUE(c->IsIdle());
        c->Destroy();
    }
}

TEST_F(CollideCharacter, SteeringSetsItsFlagsCancelsAMoveAndTurnsTheFacing) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    // Flag value 2 lifts the acceleration limit and 4 turns on the turn limits. Each call replaces
    // what the last one set, as the 4 below clears the 2 from here.
    c->SetMoveDirection(Vec3{0, 1, 0}, 0.0f, 2);
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_NO_ACCEL_LIMIT));
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_TURN_LIMITS));
    EXPECT_FALSE(c->IsIdle());
    Vec3 facing;
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.y, 1.0f, 1e-5f);
    // Above the swim line the facing stays level.
    c->SetMoveDirection(Vec3{0.6f, 0, 0.8f}, 0.0f, 4);
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_NO_ACCEL_LIMIT));
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_TURN_LIMITS));
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
    // A direction cancels a move to a point; a zero one leaves the character idle.
    c->MoveToPoint(Point3f{1200, 1000, 0, 0}, 0);
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_MOVING_TO_POINT));
    // Even a zero direction counts as a steering command, so it has to cancel the move to a point.
    c->SetMoveDirection(Vec3{0, 0, 0}, 0.0f, 0);
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_MOVING_TO_POINT));
    EXPECT_TRUE(c->IsIdle());
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);  // a zero direction leaves the facing
    c->MoveToPoint(Point3f{1200, 1000, 0, 0}, 0);
    c->Stop();
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_MOVING_TO_POINT));
    EXPECT_TRUE(c->IsIdle());
    // Under water the facing keeps its climb.
    CColliderCharacter* diver = Make(Point3f{1200, 1200, 64, 0});
    diver->SetMoveDirection(Vec3{0.6f, 0, 0.8f}, 0.0f, 0);
    diver->GetFacing(&facing);
    EXPECT_NEAR(facing.x, 0.6f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.8f, 1e-5f);
    diver->Destroy();
    c->Destroy();
}

TEST_F(CollideCharacter, JumpsAreMarkedForTheNextStepAndNothingSteersACharacterOutOfTheScene) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    // The call just leaves a mark. The step consumes it, so one call cannot cause a second jump
    // later.
    c->Jump();
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_JUMP));
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_JUMP_TIMED));
    Steps(1);
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_JUMP));
    c->JumpTimed(300);
    // A timed jump sets both marks: the plain one asks for the jump and the second tells the step
    // to use the duration.
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_JUMP) && c->TestFlags(CHAR_FLAG_JUMP_TIMED));
    Steps(1);
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_JUMP | CHAR_FLAG_JUMP_TIMED));
    c->Destroy();

    // This one never enters the scene. Commands that steer it must leave no mark behind, or it
    // would act on stale orders on entering later.
    auto* out = new CColliderCharacter(scene, &owner, 0, Point3f{1000, 1000, 0, 0}, 64.0f, 12.8f, 50.0f);
    out->Jump();
    out->JumpTimed(300);
    out->SetMoveDirection(Vec3{1, 0, 0}, 0.0f, 2);
    out->MoveToPoint(Point3f{1200, 1000, 0, 0}, 0);
    EXPECT_FALSE(out->TestFlags(CHAR_FLAG_JUMP | CHAR_FLAG_JUMP_TIMED | CHAR_FLAG_MOVING_TO_POINT |
                                CHAR_FLAG_NO_ACCEL_LIMIT | COLLIDER_FLAG_AWAKE));
    EXPECT_TRUE(out->IsIdle());
    // A position is taken out of the scene too.
    out->SetPosition(Point3f{1100, 900, 0, 0});
    Point3f at;
    out->GetPosition(&at);
    EXPECT_NEAR(at.x, 1100.0f, 1e-3f);
    EXPECT_NEAR(at.y, 900.0f, 1e-3f);
    out->Destroy();
}

// Two characters come to rest side by side, and each is then set to the place it already has.
// Nothing moves, so the only difference left is the extra step the awake variant takes before it
// sleeps again. Separate owners keep their sleep events apart.
TEST_F(CollideCharacter, APositionSetAwakeKeepsTheCharacterSteppingOnceMoreWhenItComesToRest) {
    CTargetOwner other;
    CColliderCharacter* plain = Make(Point3f{1000, 1000, 0, 0});
    auto* awake = new CColliderCharacter(scene, &other, 0, Point3f{1200, 1000, 0, 0}, 64.0f, 12.8f, 50.0f);
    awake->EnterScene();
    Steps(80);
    ASSERT_EQ(owner.Count("sleep"), 1);
    ASSERT_EQ(other.Count("sleep"), 1);
    plain->SetPosition(Where(plain));
    awake->SetPositionAwake(Where(awake));
    int plainAt = -1, awakeAt = -1;
    // The loop ends when the awake one sleeps for the second time; the limit of 200 steps keeps a
    // failure from running for ever.
    for (int i = 0; i < 200 && awakeAt < 0; ++i) {
        Steps(1);
        if (plainAt < 0 && owner.Count("sleep") == 2)
            plainAt = i;
        if (other.Count("sleep") == 2)
            awakeAt = i;
    }
    // Without this check, plainAt at -1 and awakeAt at 0 would satisfy the comparison below by
    // chance.
    ASSERT_GE(plainAt, 0);
    EXPECT_EQ(awakeAt, plainAt + 1);
    plain->Destroy();
    awake->Destroy();
}

// The inner bounds lie 3 kit units (96 map units) inside the extent, the
// broad phase 192 kit units outside it: a position between the two is
// taken, and the next step puts the character back inside with no speed.
TEST_F(CollideCharacter, APositionOutsideTheInnerBoundsIsClampedBackOnTheNextStep) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    // The character walks towards the edge first, so there is a real speed for the clamp to
    // remove.
    c->SetMoveDirection(Vec3{-1, 0, 0}, 0.0f, 0);
    Steps(2);
    EXPECT_GT(c->GetCurrentSpeed(), 0.0f);
    // Map x 20 is 0.625 kit units, outside the inner bound at 3 but well inside the broad phase,
    // so the position is accepted as given.
    c->SetPosition(Point3f{20, 1000, 0, 0});
    EXPECT_NEAR(Where(c).x, 20.0f, 1e-3f);
    Steps(1);
    // The proxy is in kit units: 3 here is the 96 map units checked for the body below.
    EXPECT_NEAR(c->GetProxy().position.x, 3.0f, 1e-4f);
    EXPECT_FLOAT_NEAR(c->GetProxy().velocity.x, 0.0f);
    EXPECT_FLOAT_NEAR(c->GetCurrentSpeed(), 0.0f);
    Point3f feet;
    c->GetInterpolatedBodyPosition(&feet);  // the body follows the proxy
    EXPECT_NEAR(feet.x, 96.0f, 1.0f);
    c->Destroy();
}

TEST_F(CollideCharacter, TheDisplayVelocityCarriesTheLastStepAndAJumpOfPositionDropsIt) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(3);
    c->SetMoveDirection(Vec3{1, 0, 0}, 0.0f, 2);
    Steps(12);
    Vec3 v;
    c->GetVelocity(&v);
    // The velocity is the last step's movement over its time: 9.76 / 0.04 = 244.
    EXPECT_NEAR(v.x, 244.0f, 25.0f);
    EXPECT_NEAR(v.y, 0.0f, 1.0f);
    // The jump of over a thousand units must not be taken for movement, or the display velocity
    // would be enormous and the drawn position would glide across the map.
    c->SetPosition(Point3f{2000, 2000, 0, 0});
    c->GetVelocity(&v);
    EXPECT_FLOAT_NEAR(v.x, 0.0f);
    Point3f drawn;
    c->GetInterpolatedPosition(&drawn);
    EXPECT_NEAR(drawn.x, 2000.0f, 1e-2f);
    EXPECT_NEAR(drawn.y, 2000.0f, 1e-2f);
    c->Destroy();
}

// With turn limits a walk against the facing is capped: sideways (facing
// within -0.38268343 < d < 0.5 of the direction) and backwards (below).
// A move to a point is never capped.
TEST_F(CollideCharacter, TurnLimitsCapTheSpeedByTheAngleBetweenFacingAndDirection) {
    // The limits are cosines: 0.5 is 60 degrees and -0.38268343 is 112.5. The angles sit on either
    // side of them: cos 59 = 0.515 walks freely, cos 61 = 0.485 is sideways, cos 112 = -0.375 is
    // still sideways and cos 113 = -0.391 is backwards. The last two rows lift the cap, one by
    // leaving out flag 4, the other by moving to a point.
    struct Case {
        float degrees;  // facing from the walking direction
        uint32_t flags;
        bool toPoint;
        float speed;  // map units a second
    } cases[] = {
        {0, 4, false, 244}, {59, 4, false, 244}, {61, 4, false, 180},  {112, 4, false, 180},
        {113, 4, false, 105}, {180, 4, false, 105}, {180, 0, false, 244}, {180, 4, true, 244},
    };
    for (const Case& k : cases) {
        CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
        Steps(2);
        if (k.toPoint)
            c->MoveToPoint(Point3f{2500, 1000, 0, 0}, k.flags);
        else
            c->SetMoveDirection(Vec3{1, 0, 0}, 0.0f, k.flags);
        const float a = k.degrees * 0.017453292f;
        // The facing is set after the command, because steering turns the character towards its
        // direction and would undo it.
        c->SetFacing(Vec3{std::cos(a), std::sin(a), 0});
        Steps(1);
        EXPECT_NEAR(c->GetCurrentSpeed(), k.speed, 0.5f) << k.degrees << " " << k.flags;
        c->Destroy();
    }
}

TEST_F(CollideCharacter, TheSpeedGravityAndJumpDurationReachTheMovement) {
    // Speed.
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(2);
    c->SetSpeed(122);
    c->SetMoveDirection(Vec3{1, 0, 0}, 0.0f, 2);
    Steps(10);
    EXPECT_NEAR(c->GetCurrentSpeed(), 122.0f, 0.5f);
    c->Destroy();
    // Gravity: a fall from 10 kit units, at full and at half gravity.
    float fallen[2];
    for (int i = 0; i < 2; ++i) {
        CColliderCharacter* f = Make(Point3f{1000, 1000 + 200.0f * float(i), -320, 0});
        if (i)
            f->SetGravity(650);
        Steps(8);
        // Map z grows downwards, so the distance fallen comes out positive.
        fallen[i] = Where(f).z + 320;
        EXPECT_NEAR(Where(f).x, 1000.0f, 0.5f);  // straight down
        EXPECT_NEAR(Where(f).y, 1000.0f + 200.0f * float(i), 0.5f);
        f->Destroy();
    }
    EXPECT_GT(fallen[0], 120.0f);  // it gathers speed: over 8 steps of its first step's fall
    // Over the same number of steps the distance is proportional to gravity, so half the gravity
    // gives half the fall.
    EXPECT_NEAR(fallen[1] / fallen[0], 0.5f, 0.1f);
    // A timed jump takes off at sqrt(81.25 h) with h = t^2 * 40.625 / 8.
    for (uint32_t ms : {400u, 800u}) {
        CColliderCharacter* j = Make(Point3f{1500, 1500, 0, 0});
        Steps(3);
        j->JumpTimed(ms);
        Steps(1);
        const float t = float(ms) / 1000.0f;
        // 81.25 is twice the gravity of 40.625, so this is the take-off speed for height h and
        // works out as gravity * t / 2: 8.125 kit units a second for 400 ms and 16.25 for 800. The
        // proxy's z points up, so the value is positive.
        EXPECT_NEAR(j->GetProxy().velocity.z, std::sqrt(81.25f * t * t * 40.625f / 8), 1.0f) << ms;
        j->Destroy();
    }
}

// The position to return to has to be refreshed as the character walks, not just when one is set
// from outside; otherwise the failed teleport would put it back at its starting point.
TEST_F(CollideCharacter, TheLastPositionInsideTheBroadPhaseIsTheOneAFailedTeleportReturnsTo) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(2);
    c->SetMoveDirection(Vec3{0, 1, 0}, 0.0f, 2);
    Steps(10);
    c->Stop();
    Steps(1);
    const Point3f walked = Where(c);
    // Makes sure the walk has led clearly away from y 1000, so the check below can tell the two
    // places apart.
    ASSERT_GT(walked.y, 1050.0f);
    c->Teleport(Point3f{1e8f, 1000, 0, 0}, Vec3{});
    EXPECT_NEAR(Where(c).y, walked.y, 0.5f);
    c->Destroy();
}

// The target is forgotten before the owner hears of the arrival, so an
// owner that sends the character on at once is obeyed.
TEST_F(CollideCharacter, AnOwnerThatMovesOnWhenTheTargetIsReachedKeepsItsNewTarget) {
    class COnward final : public IColliderNotify {
    public:
        void OnColliderDestroyed() override {}
        void OnEnteredScene() override {}
        void OnLeftScene() override {}
        void OnWake() override {}
        void OnSleep() override {}
        void OnColliderVisible(ICollider*) override {}
        void OnColliderHidden(ICollider*) override {}
        void OnLeftWorldBounds() override {}
        void OnTargetReached() override {
            // Only the first arrival sends it on, so the owner does not keep giving orders.
            if (!reached++)
                character->MoveToPoint(Point3f{1400, 1000, 0, 0}, 0);
        }
        CColliderCharacter* character = nullptr;
        int reached = 0;
    } onward;
    auto* c = new CColliderCharacter(scene, &onward, 0, Point3f{1000, 1000, 0, 0}, 64.0f, 12.8f, 50.0f);
    // The callback uses this pointer, so it has to be set before a step can report an arrival.
    onward.character = c;
    c->EnterScene();
    Steps(2);
    c->MoveToPoint(Point3f{1050, 1000, 0, 0}, 0);
    for (int i = 0; i < 20 && !onward.reached; ++i)
        Steps(1);
    ASSERT_EQ(onward.reached, 1);
    // If the target were cleared after the callback instead, it would wipe the move just ordered,
    // and this flag would be gone.
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_MOVING_TO_POINT));
    EXPECT_FALSE(c->IsIdle());
    c->Destroy();
}

TEST_F(CollideCharacter, AMoveToAPointTakesItsFlagsAndFacesTheTarget) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(2);
    // Starts with the limit in place and the facing along x, so both changes below must come from
    // the move.
    c->SetMoveDirection(Vec3{1, 0, 0}, 0.0f, 0);
    c->MoveToPoint(Point3f{1000, 1500, 0, 0}, 2);
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_NO_ACCEL_LIMIT));
    Vec3 facing;
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.y, 1.0f, 1e-3f);
    // A target at the feet faces x; one 20 units off faces it.
    c->SetMoveDirection(Vec3{0, 1, 0}, 0.0f, 0);
    // There is no direction from a point to itself, so x is the fixed fallback instead of the
    // facing held before, which was y.
    c->MoveToPoint(Where(c), 0);
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
    const Point3f at = Where(c);
    c->MoveToPoint(Point3f{at.x, at.y + 20, at.z, 0}, 0);
    c->GetFacing(&facing);
    EXPECT_NEAR(facing.y, 1.0f, 1e-3f);
    // Bit 0 of the flags is not the acceleration limit's.
    c->SetMoveDirection(Vec3{1, 0, 0}, 0.0f, 1);
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_NO_ACCEL_LIMIT));
    // On the swim line itself the facing keeps its climb.
    CColliderCharacter* diver = Make(Point3f{1500, 1500, 40, 0});  // kit z -1.25
    diver->SetMoveDirection(Vec3{0.6f, 0, 0.8f}, 0.0f, 0);
    diver->GetFacing(&facing);
    EXPECT_NEAR(facing.z, 0.8f, 1e-5f);
    diver->Destroy();
    c->Destroy();
}

// A step that would carry the character past its target is cut to end on
// it, and the character keeps that speed until it arrives.
TEST_F(CollideCharacter, AnApproachCutShortKeepsItsSpeedUntilTheTargetIsReached) {
    CColliderCharacter* c = Make(Point3f{1000, 1000, 0, 0});
    Steps(3);
    const Point3f at = Where(c);
    // A full step of 9.76 would overshoot 8 units, so the step is shortened to 8 / 0.04 = 200 map
    // units a second.
    c->MoveToPoint(Point3f{at.x + 8, at.y, at.z, 0}, 0);  // one step walks 9.76
    Steps(1);
    EXPECT_TRUE(c->TestFlags(CHAR_FLAG_KEEP_SPEED));
    for (int i = 0; i < 5 && !owner.Count("reached"); ++i)
        Steps(1);
    EXPECT_EQ(owner.Count("reached"), 1);
    // The flag must go on arrival, or the shortened speed would carry over into the next walk.
    EXPECT_FALSE(c->TestFlags(CHAR_FLAG_KEEP_SPEED));
    EXPECT_NEAR(Where(c).x, at.x + 8, 1.0f);
    c->Destroy();
}

}  // namespace
