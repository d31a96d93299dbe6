/*
 * Drives fixed colliders in a collide scene over a fake map, and steps time by hand to check where
 * bodies end up, what owners hear and what is logged. Two fixtures supply the scene: one for tests
 * that build plain boxes, the other loaded from a small pack with one map prop that a collider can
 * take over. The usual order is to register a platform section if one is needed, build the
 * collider, enter it in the scene, give it a move or placement, advance in 0.04 s steps, compare,
 * then end it with Destroy. Places are given in map units, 32 to a kit unit, and the z axis
 * changes sign between the two. A section word of 0xC0000000 plus a section number makes a point
 * relative to the platform bound to that section.
 */
#include "Engine/Map/Collide/CoFixed.h"

#include "Tests/Support/LogLines.h"
#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoDynamic.h"
#include "Engine/Map/Collide/CoListeners.h"
#include "Engine/Map/Collide/CoModels.h"
#include "Engine/Map/Collide/CollideTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace CollideTest;

namespace {

// Records only rail events and destruction. The other callbacks stay empty so that events.back()
// is still the rail's latest report after the collider has entered the scene or gone to sleep. A
// fixture has one such owner for its colliders, so tests that loop over cases clear the list, and
// tests that need one collider's events apart give it its own owner.
class CRailOwner final : public IColliderNotify {
public:
    void OnColliderDestroyed() override { events.push_back("destroyed"); }
    void OnEnteredScene() override {}
    void OnLeftScene() override {}
    void OnColliderVisible(ICollider*) override {}
    void OnColliderHidden(ICollider*) override {}
    void OnLeftWorldBounds() override {}
    // The record is copied into last because tests read it long after the callback has returned.
    // The text puts "last" before the step count: a final segment of 25 steps reads "segment last
    // 25", an earlier one "segment 25".
    void OnRailSegmentStarted(const void* record, bool isLast, uint32_t steps) override {
        memcpy(&last, record, sizeof(last));
        events.push_back(std::string("segment ") + (isLast ? "last " : "") + std::to_string(steps));
    }
    void OnRailFinished() override { events.push_back("finished"); }
    std::vector<std::string> events;
    // Words 0 to 2 are the map position, word 3 is the section word and words 4 to 6 are the
    // angles. Word 3 is an integer, so tests compare it apart from the floats.
    CollideRailPoint last{};
};

// The destructor's body deletes the scene before the members go, so map and owner still exist
// while the scene tears down colliders a test has left in it. A test may delete the scene itself
// if it then sets the pointer to null.
class CollideFixed : public testing::Test {
protected:
    CollideFixed() { scene = CollideSceneCreate(&map, nullptr, map.GetExtent()); }
    ~CollideFixed() override { delete scene; }

    // Builds a box of 16 by 32 map units with sequence 0 and enters it in the scene. The test ends
    // it with Destroy, or leaves it to the scene's teardown. If a section was registered for
    // propId beforehand, the box comes back as a moving platform.
    CColliderFixed* Box(const Point3f& at, bool movable, uint64_t propId = 0) {
        auto* c = new CColliderFixed(scene, &owner);
        c->CreateBox(at, Vec3{}, propId, 16.0f, 32.0f, 0, movable);
        c->EnterScene();
        return c;
    }
    // Gives the simulated body's place in map units, in world coordinates even when the collider
    // rides a platform. GetPosition, by contrast, can return a point relative to a section.
    Vec3 BodyMap(CColliderFixed* c) {
        Point3f p;
        c->GetSimulatedPosition(&p);
        return Vec3{p.x, p.y, p.z};
    }

    CFakeMap map;
    CCollideScene* scene;
    CRailOwner owner;
};

// MoveTo rounds its duration to the nearest 40 ms step, with at least one: 59 ms is 1.475 steps
// and takes 1, 60 ms is 1.5 and takes 2, 100 ms is 2.5 and takes 3, and 0 ms still takes 1.
// Durations inside a rail's points are rounded down instead.
TEST_F(CollideFixed, MoveToTakesItsDurationInWholeStepsAndReportsTheEndAfterIt) {
    struct Case {
        uint32_t ms;
        int steps;
    } cases[] = {{100, 3}, {10, 1}, {0, 1}, {59, 1}, {60, 2}, {1000, 25}};
    for (const Case& c : cases) {
        owner.events.clear();
        CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
        box->MoveTo(Point3f{1320, 1000, -320, 0}, Vec3{}, c.ms);
        for (int i = 0; i < c.steps; ++i) {
            // Checked before each step, so the body may not have arrived after any number of steps
            // short of the expected one.
            EXPECT_LT(BodyMap(box).x, 1319.9f) << c.ms << " step " << i;
            scene->Advance(0.04f);
        }
        EXPECT_NEAR(BodyMap(box).x, 1320.0f, 0.05f) << c.ms;
        // The whole list is compared: on the step of arrival the end has not been reported yet.
        // "finished" follows one step later.
        EXPECT_EQ(owner.events, (std::vector<std::string>{"segment last " + std::to_string(c.steps)})) << c.ms;
        scene->Advance(0.04f);
        EXPECT_EQ(owner.events.back(), "finished");
        EXPECT_FALSE(box->HasRailPoints());
        // Arrived and nothing moves it: it goes to sleep.
        for (int i = 0; i < 5 && box->TestFlags(COLLIDER_FLAG_AWAKE); ++i)
            scene->Advance(0.04f);
        // The loop above gives the box at most five more steps to fall asleep, and leaves earlier
        // if it does.
        EXPECT_FALSE(box->TestFlags(COLLIDER_FLAG_AWAKE)) << c.ms;
        box->Destroy();
    }
}

// A rail's first point is only the starting place and has no segment of its own, so three points
// give two segments. Each record holds the position, section word, angles, speed and duration in
// ms.
TEST_F(CollideFixed, RailPointsWithoutDurationTakeDistanceOverSpeedAndAtLeastOneStep) {
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
    // 10 kit units at 5 a second: 50 steps; then 0.016 units: one step, not none.
    const CollideRailPointRecord points[] = {
        {1000, 1000, -320, 0, {0, 0, 0}, 0, 0},
        {1320, 1000, -320, 0, {0, 0, 0}, 0, 0},
        {1320.512f, 1000, -320, 0, {0, 0, 0.5f}, 0, 0},
    };
    // The rail's speed is in map units a second: 160 is the 5 kit units a second used in the sum
    // above.
    box->MoveOnRail(CollideRail{160.0f, points, 3});
    scene->Advance(0.04f);
    EXPECT_EQ(owner.events, (std::vector<std::string>{"segment 50"}));
    float words[7];
    memcpy(words, owner.last.words, sizeof(words));
    EXPECT_FLOAT_NEAR(words[0], 1320.0f);
    // The first segment began in the step already taken, so 49 more complete its 50.
    for (int i = 0; i < 49; ++i)
        scene->Advance(0.04f);
    EXPECT_NEAR(BodyMap(box).x, 1320.0f, 0.05f);
    scene->Advance(0.04f);
    // The next segment is announced in the step after the arrival, not in the arrival step itself.
    EXPECT_EQ(owner.events.back(), "segment last 1");
    scene->Advance(0.04f);
    Vec3 angles;
    box->GetRotation(&angles);
    // This segment turns by half a radian over a distance of almost nothing. Spread over zero
    // steps, such a turn would give no finite angle; one step is the least it gets.
    EXPECT_TRUE(std::isfinite(angles.z));
    EXPECT_NEAR(BodyMap(box).x, 1320.512f, 0.05f);
    scene->Advance(0.04f);
    EXPECT_EQ(owner.events.back(), "finished");
    box->Destroy();
}

// The speed in a point wins over the rail's own: 32 map units at 32 a second take one second, 25
// steps, where the rail's 160 would give 5. For the slow case 320 / 0.0001 is 3,200,000 seconds or
// 80 million steps, which is cut to 4194303.
TEST_F(CollideFixed, APointsOwnSpeedTimesItsSegmentUpToTheLongestOne) {
    // Map speeds: 32 is one kit unit a second; 0.0001 is too slow to count in steps.
    struct Case {
        float x, speed;
        const char* event;
    } cases[] = {{1032, 32.0f, "segment last 25"}, {1320, 0.0001f, "segment last 4194303"}};
    for (const Case& c : cases) {
        owner.events.clear();
        CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
        const CollideRailPointRecord points[] = {
            {1000, 1000, -320, 0, {0, 0, 0}, 0, 0},
            {c.x, 1000, -320, 0, {0, 0, 0}, c.speed, 0},
        };
        box->MoveOnRail(CollideRail{160.0f, points, 2});
        scene->Advance(0.04f);
        EXPECT_EQ(owner.events, (std::vector<std::string>{c.event})) << c.speed;
        // The box goes while its rail is still under way; the slow case could not be run to its
        // end.
        box->Destroy();
    }
}

TEST_F(CollideFixed, ARailTakesItsPointsDurationsAndTurnsAndReportsEachSegment) {
    // Durations in ms are whole steps, rounded down; under one step the distance
    // and the default speed (32 map units, one kit unit a second) time it.
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
    // 30 ms is less than one 40 ms step, so that point falls back to distance over speed: 32 map
    // units at 32 a second, 25 steps. 1560 ms is exactly 39 steps.
    const CollideRailPointRecord points[] = {
        {1000, 1000, -320, 0, {0, 0, 0}, 0, 0},
        {1032, 1000, -320, 0, {0, 0, 0}, 0, 30},
        {1064, 1032, -288, 0, {0.1f, 0.2f, 0.3f}, 0, 1560},
    };
    box->MoveOnRail(CollideRail{32.0f, points, 3});
    scene->Advance(0.04f);
    EXPECT_EQ(owner.events, (std::vector<std::string>{"segment 25"}));
    // Of these 25 steps, 24 complete the first segment, begun in the step above, and the last one
    // opens the second.
    for (int i = 0; i < 25; ++i)
        scene->Advance(0.04f);
    EXPECT_EQ(owner.events.back(), "segment last 39");
    // The owner receives the target back in map units and angles, although the rail holds its
    // points in kit units and quaternions. The comparison allows for rounding on the way there and
    // back.
    float words[7];
    memcpy(words, owner.last.words, sizeof(words));
    const float expected[7] = {1064, 1032, -288, 0, 0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 7; ++i)
        if (i != 3)
            EXPECT_NEAR(words[i], expected[i], 1e-4f) << i;
    // A target in world coordinates reports section word 0, compared here as an integer.
    EXPECT_EQ(owner.last.words[3], 0u);
    box->Destroy();
}

// A second move may arrive at any time. It drops what is left of the first and starts from where
// the body is, while a new rail first puts the body on its own first point.
TEST_F(CollideFixed, ANewMoveOrRailReplacesTheOneUnderWay) {
    TestSupport::CLogLines log;
    // Made not movable and with prop id 0x43, which the log prints in decimal as 67.
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, false, 0x43);
    const CollideRailPointRecord out[] = {
        {1000, 1000, -320, 0, {0, 0, 0}, 0, 0},
        {1320, 1000, -320, 0, {0, 0, 0}, 0, 400},
    };
    box->MoveOnRail(CollideRail{32.0f, out, 2});
    // A box that was not made movable still takes the rail: it gains its rail motion on the spot,
    // at the price of one log line. That line has the same text for MoveOnRail as for MoveTo.
    EXPECT_TRUE(box->HasRailMotion());
    int move = 0;
    for (const auto& line : log.Entries())
        move += line.text.find(u"CColliderFixed::MoveTo called on non-movable collider: propId=67") !=
                std::u16string::npos;
    EXPECT_EQ(move, 1);
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.04f);
    // Three steps out, sent elsewhere; then, under way, back home.
    box->MoveTo(Point3f{1000, 1200, -320, 0}, Vec3{}, 200);
    scene->Advance(0.04f);
    // 200 ms are five steps. The new move reports its own segment at once, with no "finished" for
    // the rail it replaced.
    EXPECT_EQ(owner.events.back(), "segment last 5");
    scene->Advance(0.04f);
    // A rail starts where its first point is, body and logical place.
    const CollideRailPointRecord home[] = {
        {1000, 1200, -320, 0, {0, 0, 0.5f}, 0, 0},
        {1000, 1000, -320, 0, {0, 0, 0}, 0, 80},
    };
    box->MoveOnRail(CollideRail{32.0f, home, 2});
    // No step has run since MoveOnRail. The call itself moves both the body and the logical place
    // to the first point, and sets its turn too.
    EXPECT_NEAR(BodyMap(box).y, 1200.0f, 0.05f);
    Point3f at;
    box->GetPosition(&at);
    EXPECT_NEAR(at.y, 1200.0f, 0.05f);
    Vec3 angles;
    box->GetRotation(&angles);
    EXPECT_NEAR(angles.z, 0.5f, 1e-4f);
    // The 80 ms segment takes two steps; the third reports the end.
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.04f);
    EXPECT_EQ(owner.events.back(), "finished");
    EXPECT_FALSE(box->HasRailPoints());
    EXPECT_NEAR(BodyMap(box).x, 1000.0f, 0.05f);
    EXPECT_NEAR(BodyMap(box).y, 1000.0f, 0.05f);
    box->Destroy();
}

// One value that is NaN or infinite is enough to refuse a whole move or rail. The boxes are
// movable and so have rail motion from the start, which is why the check is on HasRailPoints and
// not on HasRailMotion.
TEST_F(CollideFixed, NonFiniteMovesAndRailPointsAreRefused) {
    const float nan = NAN, inf = INFINITY;
    struct Case {
        Point3f point;
        Vec3 angles;
    } moves[] = {{{nan, 1000, -320, 0}, {}}, {{1100, 1000, inf, 0}, {}}, {{1100, 1000, -320, 0}, {0, nan, 0}}};
    for (const Case& c : moves) {
        CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
        box->MoveTo(c.point, c.angles, 80);
        EXPECT_FALSE(box->HasRailPoints());
        box->Destroy();
    }
    // The bad value is tried in the position, in each of the three angles and in the speed.
    struct RailCase {
        CollideRailPointRecord bad;
    } rails[] = {
        {{nan, 1000, -320, 0, {0, 0, 0}, 0, 0}},  {{1100, 1000, -320, 0, {inf, 0, 0}, 0, 0}},
        {{1100, 1000, -320, 0, {0, nan, 0}, 0, 0}}, {{1100, 1000, -320, 0, {0, 0, nan}, 0, 0}},
        {{1100, 1000, -320, 0, {0, 0, 0}, inf, 0}},
    };
    for (const RailCase& c : rails) {
        // A new log for each case, so that the count below starts from zero.
        TestSupport::CLogLines log;
        CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
        // The first point is good and only the second is bad: the rail is refused as a whole, not
        // cut down to its good part.
        const CollideRailPointRecord points[] = {{1000, 1000, -320, 0, {0, 0, 0}, 0, 0}, c.bad};
        box->MoveOnRail(CollideRail{32.0f, points, 2});
        EXPECT_FALSE(box->HasRailPoints());
        int refused = 0;
        for (const auto& line : log.Entries())
            refused += line.text.find(u"rail point is not finite") != std::u16string::npos;
        // Refused with one line for the rail, and the box stays where it was through the next
        // step.
        EXPECT_EQ(refused, 1);
        scene->Advance(0.04f);
        EXPECT_NEAR(BodyMap(box).x, 1000.0f, 0.05f);
        box->Destroy();
    }
}

// Takes a rider out of the middle of the list, then uses a move of the platform to find out which
// riders are still on it.
TEST_F(CollideFixed, ARiderLeavingFromAmidTheOthersLeavesTheRestRiding) {
    // The arguments are the low and high halves of the prop id and then the section number.
    // Section 17 is 0x11, hence the word 0xC0000011 in the riders' positions.
    scene->RegisterPlatformSection(0x5D, 0, 17);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x5D);
    CRecordingOwner owners[3];
    CColliderDynamic* riders[3];
    for (int i = 0; i < 3; ++i)
        riders[i] = new CColliderDynamic(scene, &owners[i], Point3f{float(i) * 8.0f, 0, -32, 0xC0000011u}, 4.0f, 100.0f);
    // Riders join the list when they are built at a platform point; none of them has entered the
    // scene. The platform has a rider list at all because it was made movable.
    ASSERT_EQ(platform->GetRailMotion()->riders.Count(), 3u);
    // One that does not ride it changes nothing.
    CRecordingOwner otherOwner;
    auto* other = new CColliderDynamic(scene, &otherOwner, Point3f{1500, 1500, -32, 0}, 4.0f, 100.0f);
    // The call must find the rider before it removes anything: here there is nothing to find and
    // the count stays at 3.
    platform->RemoveRider(other);
    EXPECT_EQ(platform->GetRailMotion()->riders.Count(), 3u);
    riders[1]->Destroy();
    ASSERT_EQ(platform->GetRailMotion()->riders.Count(), 2u);
    for (int i : {0, 2})
        riders[i]->Sleep();
    // A move wakes the riders in the list. If the removal had dropped a wrong entry, rider 0 or
    // rider 2 would still be asleep below, even with a count of 2.
    platform->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{}, 200);
    for (int i : {0, 2}) {
        EXPECT_TRUE(riders[i]->TestFlags(COLLIDER_FLAG_AWAKE)) << i;
        riders[i]->Destroy();
    }
    other->Destroy();
    platform->Destroy();
}

// A misuse does not stop the collider from working, except for a rail with fewer than two points,
// which is dropped. The prop id 0x42 appears as 66 in the log.
TEST_F(CollideFixed, MisusesAreLoggedAndShortRailsIgnored) {
    TestSupport::CLogLines log;
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, false, 0x42);
    const CollideRailPointRecord one[] = {{1100, 1000, -320, 0, {0, 0, 0}, 0, 400}};
    box->MoveOnRail(CollideRail{32.0f, one, 1});
    // The short rail is turned down before the box is made movable, so it leaves no rail motion
    // behind.
    EXPECT_FALSE(box->HasRailMotion());
    box->MoveTo(Point3f{1100, 1000, -320, 0}, Vec3{}, 80);
    // MoveTo makes the box movable itself, and logs that it had to.
    EXPECT_TRUE(box->HasRailMotion());
    int rail = 0, move = 0;
    for (const auto& line : log.Entries()) {
        rail += line.text.find(u"CColliderFixed::MoveOnRail rail contains fewer than 2 points: propId=66") !=
                std::u16string::npos;
        move += line.text.find(u"CColliderFixed::MoveTo called on non-movable collider: propId=66") !=
                std::u16string::npos;
    }
    EXPECT_EQ(rail, 1);
    EXPECT_EQ(move, 1);
    // Counts the matching lines in the whole log so far, so the expected totals only grow from one
    // call to the next.
    auto instant = [&] {
        int n = 0;
        for (const auto& line : log.Entries())
            n += line.text.find(u"CColliderFixed::MoveTo without a duration: moved in one step: propId=66") !=
                 std::u16string::npos;
        return n;
    };
    // The 80 ms move above had a duration and must not have logged this line.
    EXPECT_EQ(instant(), 0);
    box->MoveTo(Point3f{1000, 1000, -320, 0}, Vec3{}, 0);
    EXPECT_EQ(instant(), 1);
    box->MoveTo(Point3f{1100, 1000, -320, 0}, Vec3{}, 80);
    // This move replaces the instant one before any step has run. It takes two steps, and the
    // third ends the rail.
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.04f);
    EXPECT_NEAR(BodyMap(box).x, 1100.0f, 0.05f);
    box->Destroy();
}

// A section can be registered before its collider exists. The binding is made when a collider with
// that prop id appears, and it is undone when the collider is destroyed.
TEST_F(CollideFixed, PlatformSectionsBindLateAndCarryPointsWithTheirPlatform) {
    std::vector<std::string> steps;
    struct CSections final : ICollideSceneNotify {
        void OnStepBegin(uint32_t, uint32_t) override {}
        void OnStepEnd(uint32_t, uint32_t) override {}
        // The prop id arrives in two 32-bit halves, joined here so that it can be compared with
        // the id the collider was built with.
        void OnPlatformSection(uint32_t section, uint32_t low, uint32_t high) override {
            announced.push_back({section, (uint64_t(high) << 32) | low});
        }
        std::vector<std::pair<uint32_t, uint64_t>> announced;
    } sections;
    scene->AddNotify(&sections, 0);
    scene->RegisterPlatformSection(0x55, 0, 7);  // before the collider exists
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, false, 0x55);
    EXPECT_TRUE(platform->IsMovingPlatform());
    // The scene hands out the ICollider part of the object, so the pointer is cast before the
    // comparison.
    EXPECT_EQ(scene->GetPlatformSection(7), static_cast<ICollider*>(platform));
    // This platform was not made movable. The move gives it the rail motion that holds its riders,
    // without which the rider below would have no list to join. 120 ms are three steps.
    platform->MoveTo(Point3f{1320, 1000, -320, 0}, Vec3{}, 120);
    // The section has been announced exactly once, although no step has run yet.
    ASSERT_EQ(sections.announced.size(), 1u);
    EXPECT_EQ(sections.announced[0], (std::pair<uint32_t, uint64_t>{7, 0x55}));
    // A box platform's points are measured from its own centre: x 0 is map x 1000 here, and x 1320
    // once the platform has moved. Negative z is up, so this point is one kit unit above the
    // centre.
    const Point3f onTop{0, 0, -32, 0xC0000007u};
    EXPECT_NEAR(scene->ToMapPosition(onTop).x, 1000.0f, 0.01f);
    // A dynamic body placed relative to the platform rides it.
    CRecordingOwner riderOwner;
    auto* rider = new CColliderDynamic(scene, &riderOwner, onTop, 8.0f, 100.0f);
    EXPECT_TRUE(rider->HasPlatform());
    ASSERT_EQ(platform->GetRailMotion()->riders.Count(), 1u);
    for (int i = 0; i < 4; ++i)
        scene->Advance(0.04f);
    EXPECT_NEAR(scene->ToMapPosition(onTop).x, 1320.0f, 0.05f);
    // The walk starts with a cursor at 0 and returns 1 for each section. The call past the end
    // returns 0 and sets the section to 0xFFFFFFFF.
    uint32_t cursor = 0, section;
    uint64_t prop;
    EXPECT_EQ(scene->EnumeratePlatformSections(&cursor, &prop, &section), 1u);
    EXPECT_EQ(prop, 0x55u);
    EXPECT_EQ(scene->EnumeratePlatformSections(&cursor, &prop, &section), 0u);
    EXPECT_EQ(section, 0xFFFFFFFFu);
    // A platform going away leaves its riders in world coordinates.
    platform->Destroy();
    // The rider outlives its platform and has to let go of it, as its pointer would otherwise lead
    // to a destroyed collider.
    EXPECT_FALSE(rider->HasPlatform());
    EXPECT_EQ(scene->GetPlatformSection(7), nullptr);
    rider->Destroy();
    // The listener is a local of this test and the scene lives until the fixture is destroyed, so
    // it has to be taken off here.
    scene->RemoveNotify(&sections);
}

// Two frames exist for a platform point: the current one, which follows the simulated body, and
// the interpolated one, which lies between two steps. The ordinary conversions use the first.
TEST_F(CollideFixed, PlatformPointsTakeTheCurrentTransformUnlessInterpolated) {
    scene->RegisterPlatformSection(0x57, 0, 11);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x57);
    // Slow enough to be driven, not placed: 12.8 map units a step.
    platform->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{}, 200);
    // Halfway into a step of the move.
    scene->Advance(0.04f);
    // Half a step's worth of time, so that the interpolated place and the body's place differ.
    scene->Advance(0.02f);
    const float current = BodyMap(platform).x;
    const Point3f onTop{0, 0, -32, 0xC000000Bu};
    EXPECT_NEAR(scene->ToMapPosition(onTop).x, current, 0.05f);
    EXPECT_NEAR(scene->ToKitPosition(onTop).x * 32.0f, current, 0.05f);
    // The plain form converts nothing.
    Point3f copied{};
    // It returns 0 and copies the point as it is, section word included, so the caller still has a
    // point relative to the platform.
    EXPECT_EQ(scene->ToMapPositionPlain(onTop, &copied), 0u);
    EXPECT_NEAR(copied.x, 0.0f, 0.001f);
    EXPECT_NEAR(copied.z, -32.0f, 0.001f);
    EXPECT_EQ(copied.section, onTop.section);
    // The interpolated frame lies between the step's start and its end.
    const float between = scene->ToKitWorld(CollideToKit(onTop), onTop.section, 1).x * 32.0f;
    // Frame 1 selects the interpolated transform. A step is 12.8 map units and half of it 6.4, so
    // the interpolated x must trail the current one by more than 4 and may not lie before the
    // start at 1000.
    EXPECT_GT(between, 1000.0f - 0.05f);
    EXPECT_LT(between, current - 4.0f);
    // Without both top bits a section word names no platform, whatever its low bits.
    for (uint32_t section : {0x0000000Bu, 0x8000000Bu, 0x4000000Bu}) {
        // The low bits of all three words are 0xB, the section registered above; only the top bits
        // are wrong.
        const Point3f plain{64, 96, -160, section};
        const Point3f map = scene->ToMapPosition(plain);
        EXPECT_NEAR(map.x, 64.0f, 0.001f);
        EXPECT_NEAR(map.z, -160.0f, 0.001f);
        // The word passes through unchanged even though it had no effect on the coordinates.
        EXPECT_EQ(map.section, section);
        const Vec3 kit = scene->ToKitPosition(plain);
        EXPECT_NEAR(kit.x, 2.0f, 0.0001f);
        EXPECT_NEAR(kit.y, 3.0f, 0.0001f);
        // Map z -160 becomes kit z 5: divided by 32 and turned over, since kit z points up.
        EXPECT_NEAR(kit.z, 5.0f, 0.0001f);
    }
    platform->Destroy();
}

// The waking of riders has to come from the move itself, and not from the platform changing from
// asleep to awake.
TEST_F(CollideFixed, EveryMoveOfAPlatformWakesItsRiders) {
    scene->RegisterPlatformSection(0x58, 0, 12);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x58);
    platform->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{}, 400);
    scene->Advance(0.04f);
    // The platform must already be awake here. Otherwise its own waking could wake the rider and
    // the check below would prove nothing about the second move.
    ASSERT_TRUE(platform->TestFlags(COLLIDER_FLAG_AWAKE));
    // A rider that joins the moving platform asleep.
    CRecordingOwner riderOwner;
    auto* rider = new CColliderDynamic(scene, &riderOwner, Point3f{0, 0, -32, 0xC000000Cu}, 8.0f, 100.0f);
    ASSERT_TRUE(rider->HasPlatform());
    rider->Sleep();
    ASSERT_FALSE(rider->TestFlags(COLLIDER_FLAG_AWAKE));
    // A new move of the already moving platform.
    platform->MoveTo(Point3f{1128, 1000, -320, 0}, Vec3{}, 400);
    // No step runs in between: the rider is awake as soon as MoveTo returns.
    EXPECT_TRUE(rider->TestFlags(COLLIDER_FLAG_AWAKE));
    rider->Destroy();
    platform->Destroy();
}

// SetTransform leaves the body alone if the new place is closer than a thousandth of a kit unit
// (0.032 map units) and the turn smaller than a thousandth of a radian. Either one above its limit
// is enough to place it.
TEST_F(CollideFixed, PlacingSetsTheBodyUnlessItIsAlreadyThere) {
    TestSupport::CLogLines log;
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, false, 0x43);
    struct Case {
        Point3f point;
        float turn;  // about z, radians
        float x;     // the body's x afterwards, map units
        float bodyTurn;
    };
    // Each case starts where the one before it left the body.
    const Case cases[] = {
        {{1064, 1000, -320, 0}, 0.0f, 1064.0f, 0.0f},      // moved
        {{1064.02f, 1000, -320, 0}, 0.0f, 1064.0f, 0.0f},  // within a thousandth of a kit unit: kept
        {{1064, 1000, -320, 0}, 0.00095f, 1064.0f, 0.0f},  // a turn below a thousandth of a radian: kept
        {{1064, 1000, -320, 0}, 0.00105f, 1064.0f, 0.00105f},
        {{1064, 1000, -320, 0}, 0.5f, 1064.0f, 0.5f},      // turned in place
        {{1080, 1000, -320, 0}, 0.5f, 1080.0f, 0.5f},      // moved without a turn
        {{1080.1f, 1000, -320, 0}, 0.5f, 1080.1f, 0.5f},
    };
    for (const Case& c : cases) {
        // The difference is taken from the body, not from the last request. The third case asks
        // for 0.00095 and is not applied; the fourth asks for 0.00105, only 0.0001 more than that
        // request, and is applied because the body still stands at 0.
        box->SetTransform(c.point, Vec3{0, 0, c.turn});
        Vec3 turned;
        box->GetBodyRotation(&turned);
        // The tolerance is well under the 0.02 map units of the second case, so a body that was
        // moved can be told from one that was kept.
        EXPECT_NEAR(BodyMap(box).x, c.x, 0.004f) << c.point.x << " " << c.turn;
        EXPECT_NEAR(turned.z, c.bodyTurn, 0.00002f) << c.point.x << " " << c.turn;
    }
    // Outside the broad phase, or not finite: the body stays and a line says why.
    box->SetTransform(Point3f{1e8f, 1000, -320, 0}, Vec3{});
    box->SetTransform(Point3f{NAN, 1000, -320, 0}, Vec3{});
    box->SetTransform(Point3f{1000, 1000, -320, 0}, Vec3{0, INFINITY, 0});
    EXPECT_NEAR(BodyMap(box).x, 1080.1f, 0.004f);
    int outside = 0, refused = 0;
    for (const auto& line : log.Entries()) {
        // A place beyond the broad phase is only worth a debug line, with the prop id 0x43 printed
        // as 67. Values that are not finite are logged separately.
        outside += line.severity == LOG_DEBUG &&
                   line.text.find(u"placing outside the broad phase refused: propId=67") != std::u16string::npos;
        refused += line.text.find(u"SetTransform point or angles is not finite") != std::u16string::npos;
    }
    EXPECT_EQ(outside, 1);
    // One line for the NaN in the point and one for the infinity in the angles.
    EXPECT_EQ(refused, 2);
    box->Destroy();
}

// The two stop calls end the rail and place the collider. Each takes one half of the placement
// from its argument and the other half from the body as it is at that moment, not from the rail's
// target.
TEST_F(CollideFixed, StoppingEndsTheRailWhereTheBodyIs) {
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true, 0x44);
    box->SetTransform(Point3f{1000, 1000, -320, 0}, Vec3{0, 0, 0.3f});
    box->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{0, 0, 0.8f}, 400);
    scene->Advance(0.04f);
    scene->Advance(0.04f);
    // The stop has to come in the middle of the rail: two of its ten steps are done, and the turn
    // is on its way from 0.3 to 0.8.
    ASSERT_TRUE(box->HasRailPoints());
    // Stopped at a new place: the turn is the body's, the rail is gone and the body still.
    box->SetPositionStop(Point3f{1032, 1016, -320, 0});
    EXPECT_FALSE(box->HasRailPoints());
    Vec3 velocity;
    box->GetBodyVelocity(&velocity);
    EXPECT_NEAR(velocity.x, 0.0f, 0.001f);
    // Both velocities must be cleared. A body left with its rail velocity would drift on in the
    // steps that follow.
    EXPECT_NEAR(box->GetBody()->GetAngularVelocity().z, 0.0f, 0.0001f);
    Vec3 body, logical;
    box->GetBodyRotation(&body);
    box->GetRotation(&logical);
    // At 0.05 radians a step the body has turned past 0.31, so the stop kept the turn under way
    // and did not go back to the one from before the move. The logical turn is then brought to the
    // same value.
    EXPECT_GT(body.z, 0.3f + 0.01f);
    EXPECT_NEAR(logical.z, body.z, 0.0001f);
    EXPECT_NEAR(BodyMap(box).x, 1032.0f, 0.004f);
    EXPECT_NEAR(BodyMap(box).y, 1016.0f, 0.004f);
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.04f);
    EXPECT_NEAR(BodyMap(box).x, 1032.0f, 0.01f);
    // Turned while moving: it keeps its place and takes the new turn.
    box->MoveTo(Point3f{1096, 1000, -320, 0}, Vec3{}, 400);
    scene->Advance(0.04f);
    scene->Advance(0.04f);
    const float x = BodyMap(box).x;
    // Makes sure that the box is really moving before it is stopped: 64 map units in ten steps are
    // 6.4 a step.
    ASSERT_GT(x, 1032.0f + 1.0f);
    box->SetRotationStop(Vec3{0, 0, -0.4f});
    EXPECT_FALSE(box->HasRailPoints());
    box->GetBodyRotation(&body);
    EXPECT_NEAR(body.z, -0.4f, 0.0001f);
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.04f);
    // The place is the one the body had at the stop, neither the start nor the target, and it
    // holds for three more steps.
    EXPECT_NEAR(BodyMap(box).x, x, 0.05f);
    box->Destroy();
}

// LeaveScene ends the rail and puts the platform to sleep before its body is taken out. The sleep
// matters to the riders, whose bodies may not deactivate while the platform is awake.
TEST_F(CollideFixed, APlatformLeavingTheSceneStopsAndLetsItsRidersSleep) {
    scene->RegisterPlatformSection(0x59, 0, 13);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x59);
    platform->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{}, 400);
    scene->Advance(0.04f);
    CRecordingOwner riderOwner;
    auto* rider = new CColliderDynamic(scene, &riderOwner, Point3f{0, 0, -32, 0xC000000Du}, 8.0f, 100.0f);
    rider->EnterScene();
    // Riding an awake platform, the rider's body may not deactivate.
    EXPECT_FALSE(rider->GetBody()->IsDeactivationAllowed());
    // Taken with both bodies in the world, so a difference of one below means the platform's body
    // alone has left.
    const uint32_t bodies = scene->GetWorld()->GetBodyCount();
    platform->LeaveScene();
    EXPECT_FALSE(platform->HasRailPoints());
    EXPECT_FALSE(platform->TestFlags(COLLIDER_FLAG_AWAKE));
    EXPECT_EQ(scene->GetWorld()->GetBodyCount(), bodies - 1);
    // A box keeps its riders; asleep, it lets them deactivate again.
    EXPECT_TRUE(rider->HasPlatform());
    EXPECT_TRUE(rider->GetBody()->IsDeactivationAllowed());
    rider->Destroy();
    platform->Destroy();
}

// Destroyed while it moves, a platform leaves as LeaveScene does: asleep
// first, so that its owner hears it stop before it goes.
TEST_F(CollideFixed, AMovingPlatformDestroyedSleepsBeforeItLeaves) {
    // This owner also records sleeping and leaving, which the fixture's owner ignores, and the
    // order of those events is what is checked here.
    CRecordingOwner platformOwner;
    auto* platform = new CColliderFixed(scene, &platformOwner);
    platform->CreateBox(Point3f{1000, 1000, -320, 0}, Vec3{}, 0, 16.0f, 32.0f, 0, true);
    platform->EnterScene();
    platform->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{}, 400);
    scene->Advance(0.04f);
    ASSERT_TRUE(platform->TestFlags(COLLIDER_FLAG_AWAKE));
    // Drops what entering and waking have recorded, so the list below holds only what Destroy
    // causes.
    platformOwner.events.clear();
    const uint32_t bodies = scene->GetWorld()->GetBodyCount();
    platform->Destroy();
    EXPECT_EQ(platformOwner.events, (std::vector<std::string>{"sleep", "left", "destroyed"}));
    EXPECT_EQ(scene->GetWorld()->GetBodyCount(), bodies - 1);
    // One more step, with the destroyed collider's rail and body gone from the scene.
    scene->Advance(0.04f);
}

// A move can end on another platform. The target keeps its section word, and on arrival the
// collider becomes a rider of that platform.
TEST_F(CollideFixed, AColliderArrivingAtAPlatformPointRidesThatPlatform) {
    scene->RegisterPlatformSection(0x57, 0, 10);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x57);
    CColliderFixed* box = Box(Point3f{1200, 1000, -320, 0}, true);
    box->MoveTo(Point3f{0, 0, -64, 0xC000000Au}, Vec3{}, 80);
    // 80 ms are two steps, and the third reports the end. The platform has no rail at this point,
    // so the owner's latest event belongs to the box.
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.04f);
    ASSERT_EQ(owner.events.back(), "finished");
    EXPECT_EQ(owner.last.words[3], 0xC000000Au);
    EXPECT_TRUE(box->HasPlatform());
    // The target's x of 0 is the platform's centre, map x 1000.
    EXPECT_NEAR(BodyMap(box).x, 1000.0f, 0.05f);
    platform->MoveTo(Point3f{1320, 1000, -320, 0}, Vec3{}, 160);
    for (int i = 0; i < 6; ++i)
        scene->Advance(0.04f);
    EXPECT_NEAR(BodyMap(platform).x, 1320.0f, 0.05f);
    // The box has no move of its own now; the platform has carried it the 320 map units.
    EXPECT_NEAR(BodyMap(box).x, 1320.0f, 0.05f);
    box->Destroy();
    platform->Destroy();
}

// A target that names the section of the collider being moved would move along with it and never
// be reached. Its coordinates are therefore read as a world point and its section word is reported
// as 0.
TEST_F(CollideFixed, ARailRelativeToItsOwnPlatformIsTakenInWorldCoordinates) {
    scene->RegisterPlatformSection(0x56, 0, 9);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x56);
    platform->MoveTo(Point3f{64, 0, 0, 0xC0000009u}, Vec3{}, 200);
    // Five steps for the 200 ms, and two more to cover the report of the end.
    for (int i = 0; i < 7; ++i)
        scene->Advance(0.04f);
    // Not chasing its own body: it stops at the world point.
    EXPECT_NEAR(BodyMap(platform).x, 64.0f, 0.05f);
    EXPECT_EQ(owner.events.back(), "finished");
    EXPECT_EQ(owner.last.words[3], 0u);
    // On arrival it must not become a rider of itself.
    EXPECT_FALSE(platform->HasPlatform());
    platform->Destroy();
}

// Boxes up to 16 by 32 map units use a shape that the scene keeps for that size; larger ones get
// their own. In both cases the collider can be built and measured without entering the scene.
TEST_F(CollideFixed, BoxesUseTheCachedShapeWhenSmallAndAreClippedToTheInnerBounds) {
    CColliderFixed* small = Box(Point3f{1000, 1000, -320, 0}, false);
    // The shape is asked for by its full size in kit units, 16 / 32 = 0.5 by 32 / 32 = 1. The call
    // returns a reference that the caller has to release.
    Physics::CShape* cached = scene->GetBoxShape(0.5f, 1.0f);
    EXPECT_EQ(small->GetBody()->GetShape(), cached);
    cached->Release();
    auto* wide = new CColliderFixed(scene, &owner);
    // One map unit past the limit of 16 is enough for a shape of its own.
    wide->CreateBox(Point3f{1000, 1000, -320, 0}, Vec3{}, 0, 17.0f, 32.0f, 0, false);
    EXPECT_NE(wide->GetBody()->GetShape(), small->GetBody()->GetShape());
    auto* edge = new CColliderFixed(scene, &owner);
    // Past that limit the width counts as the half side, so this box would reach from 100 down to
    // -220. It is cut at the scene's inner bound instead.
    edge->CreateBox(Point3f{100, 1000, -320, 0}, Vec3{}, 0, 320.0f, 32.0f, 0, false);
    Vec3 lo, hi;
    edge->GetBounds(&lo, &hi);
    // The inner bound is in kit units and the box's bounds are in map units, hence the factor of
    // 32.
    EXPECT_GE(lo.x, scene->GetInnerMin().x * 32.0f - 1.0f);
    wide->Destroy();
    edge->Destroy();
    small->Destroy();
}

// Only a fixed model names its owner in a hit; a plain box, whatever prop
// id it was made with, names none.
TEST_F(CollideFixed, APlainBoxNamesNoOwnerInAHit) {
    // The prop id is not zero, so an owner of 0 in the hit comes from the kind of collider and not
    // from a missing id.
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, false, 0x33);
    CollideHit hit;
    // The ray starts at z -1000, above the box, and runs down through its centre.
    ASSERT_EQ(scene->CastRayFirst(Point3f{1000, 1000, -1000, 0}, Point3f{1000, 1000, 1000, 0}, 0, &hit), 1u);
    EXPECT_EQ(hit.kind, uint32_t(COLLIDE_LAYER_FIXED_BOX));
    EXPECT_EQ(hit.collider, static_cast<ICollider*>(box));
    EXPECT_EQ(hit.ownerId, 0u);
    box->Destroy();
}

TEST_F(CollideFixed, BoxesTakeTheirSizeTurnAndSequenceFromTheirCreation) {
    struct Case {
        float width, height;
        bool cached;
        float halfX, halfZ;  // of the body's box, map units
    };
    // Past 16 wide or 32 high a box is its own: width is then its half side.
    const Case cases[] = {
        {16.0f, 32.0f, true, 8.0f, 16.0f},
        {32.0f, 16.0f, false, 32.0f, 8.0f},
        {16.0f, 48.0f, false, 16.0f, 24.0f},
    };
    // The reference is held across all the cases, which keeps the address valid for the
    // comparisons even after a box that used the shape is destroyed.
    Physics::CShape* cachedShape = scene->GetBoxShape(0.5f, 1.0f);
    for (const Case& c : cases) {
        auto* box = new CColliderFixed(scene, &owner);
        box->CreateBox(Point3f{1000, 1000, -320, 0}, Vec3{}, 0, c.width, c.height, 0, false);
        EXPECT_EQ(box->GetBody()->GetShape() == cachedShape, c.cached) << c.width << "x" << c.height;
        Vec3 lo, hi;
        box->GetBounds(&lo, &hi);
        // With 32 by 16 the box reaches from 968 to 1032 in x and only 8 either way in z: the
        // width doubles past the limit, the height does not. The tolerance leaves room for bounds
        // slightly wider than the box.
        EXPECT_NEAR(lo.x, 1000.0f - c.halfX, 1.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(hi.x, 1000.0f + c.halfX, 1.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(lo.y, 1000.0f - c.halfX, 1.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(lo.z, -320.0f - c.halfZ, 1.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(hi.z, -320.0f + c.halfZ, 1.5f) << c.width << "x" << c.height;
        box->Destroy();
    }
    cachedShape->Release();
    // Turn, sequence and layer; a new box is asleep.
    auto* box = new CColliderFixed(scene, &owner);
    box->CreateBox(Point3f{1000, 1000, -320, 0}, Vec3{0, 0, 0.5f}, 0, 64.0f, 32.0f, (uint64_t(2) << 32) | 1, true);
    Vec3 logical, body;
    box->GetRotation(&logical);
    box->GetBodyRotation(&body);
    EXPECT_NEAR(logical.z, 0.5f, 0.0001f);
    EXPECT_NEAR(body.z, 0.5f, 0.0001f);
    // The second half of the sequence pair is stored in the high 32 bits.
    EXPECT_EQ(box->GetSequence(), (uint64_t(2) << 32) | 1);
    EXPECT_EQ(box->GetBody()->GetLayer(), uint32_t(COLLIDE_LAYER_FIXED_BOX));
    EXPECT_FALSE(box->TestFlags(COLLIDER_FLAG_AWAKE));
    // A movable box shows where it stands before it first moves.
    Point3f shown;
    box->GetInterpolatedPosition(&shown);
    // A movable box takes its shown position from its rail motion, so that has to be filled in at
    // creation. No step has run here that could have set it.
    EXPECT_NEAR(shown.x, 1000.0f, 0.01f);
    EXPECT_NEAR(shown.z, -320.0f, 0.01f);
    // A box made on a platform rides it.
    scene->RegisterPlatformSection(0x5A, 0, 14);
    CColliderFixed* platform = Box(Point3f{1200, 1000, -320, 0}, true, 0x5A);
    auto* riding = new CColliderFixed(scene, &owner);
    riding->CreateBox(Point3f{0, 0, -32, 0xC000000Eu}, Vec3{}, 0, 16.0f, 16.0f, 0, false);
    // The ride begins in CreateBox; this box never enters the scene.
    EXPECT_TRUE(riding->HasPlatform());
    riding->Destroy();
    platform->Destroy();
    box->Destroy();
}

// A collider bound to a platform section keeps the sequence it was created with. Any other pair is
// refused with a debug line, where 0x57 appears as 87.
TEST_F(CollideFixed, SequencesOfAMovingPlatformAreRefused) {
    TestSupport::CLogLines log;
    scene->RegisterPlatformSection(0x57, 0, 3);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x57);
    // The pair it has is no change at all; another is refused.
    platform->SetSequence(0, 0);
    // The call before this one passed the pair the platform already has and must not log, which is
    // why exactly one line is expected.
    platform->SetSequence(1, 2);
    EXPECT_EQ(platform->GetSequence(), 0u);
    int refused = 0;
    for (const auto& line : log.Entries())
        refused += line.severity == LOG_DEBUG &&
                   line.text.find(u"Cannot change sequence of a moving platform: propId=87") != std::u16string::npos;
    EXPECT_EQ(refused, 1);
    CColliderFixed* plain = Box(Point3f{1100, 1000, -320, 0}, false);
    plain->SetSequence(1, 2);
    // The first argument is the low half of the sequence and the second the high half: (1, 2) is
    // stored as 2 << 32 | 1.
    EXPECT_EQ(plain->GetSequence(), (uint64_t(2) << 32) | 1);
    plain->Destroy();
    platform->Destroy();
}

// A sequence change may replace the body, which cannot be done while the kit is stepping. It is
// kept as pending and applied once the step is over.
TEST_F(CollideFixed, ASequenceChangedDuringAKitStepIsAppliedAfterIt) {
    // A small box, and a wide one clipped at the inner bounds whose body centre
    // is not its position: neither body moves for the sequence's step.
    struct Case {
        float x, width;
    } cases[] = {{1000, 16.0f}, {100, 320.0f}};
    for (const Case& c : cases) {
        auto* box = new CColliderFixed(scene, &owner);
        // At x 100 with a half side of 320 the box is cut off on one side only, so the centre of
        // its body lies away from its position. A rebuild that used one for the other would shift
        // the bounds.
        box->CreateBox(Point3f{c.x, 1000, -320, 0}, Vec3{}, 0, c.width, 32.0f, 0, false);
        box->EnterScene();
        Vec3 lo0, hi0;
        box->GetBounds(&lo0, &hi0);
        CRecordingOwner fallingOwner;
        auto* falling = new CTestCollider(scene, &fallingOwner, Vec3{1500, 1500, -96}, 32.0f, COLLIDE_LAYER_DYNAMIC);
        falling->EnterScene();
        // Kit units a second, with z up: it falls fast and makes contact within a few steps.
        falling->GetBody()->SetLinearVelocity(Vec3{0, 0, -60});
        bool called = false;
        // Runs from inside the kit's step, which is the only moment when the change has to wait.
        // Contacts may come more than once, so the flag lets just the first one through.
        falling->onKitContact = [&] {
            if (called)
                return;
            called = true;
            box->SetSequence(3, 4);
            // Not while the kit steps.
            EXPECT_EQ(box->GetSequence(), 0u);
        };
        for (int i = 0; i < 10 && !called; ++i)
            scene->Advance(0.04f);
        ASSERT_TRUE(called) << c.x;
        scene->Advance(0.04f);
        // The pending pair has been applied by now, and only once; the checks after it make sure
        // that it does not come back.
        EXPECT_EQ(box->GetSequence(), (uint64_t(4) << 32) | 3) << c.x;
        // Nothing moves it: asleep again, where it was.
        EXPECT_FALSE(box->TestFlags(COLLIDER_FLAG_AWAKE)) << c.x;
        scene->Advance(0.04f);
        Vec3 lo, hi;
        box->GetBounds(&lo, &hi);
        // The bounds are the same as before the change, for the small box and for the clipped one.
        EXPECT_FLOAT_NEAR(lo.x, lo0.x) << c.x;
        EXPECT_FLOAT_NEAR(hi.x, hi0.x) << c.x;
        // Applied once: a later change outside the step is not undone by the next step.
        box->SetSequence(5, 6);
        // Woken so that the box takes part in the next step. A pending pair left behind would then
        // overwrite the new one with (3, 4).
        box->Wake();
        scene->Advance(0.04f);
        EXPECT_EQ(box->GetSequence(), (uint64_t(6) << 32) | 5) << c.x;
        falling->Destroy();
        box->Destroy();
    }
}

// SetTransform to a platform point makes the collider a rider, and the same call on a platform
// carries its riders along at once.
TEST_F(CollideFixed, PlacingOnAPlatformRidesItAndMovesItsRiders) {
    scene->RegisterPlatformSection(0x5B, 0, 15);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x5B);
    platform->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{}, 200);
    scene->Advance(0.04f);
    // Half a step on, the interpolated frame and the current frame differ, so the check below
    // shows which one the placement used.
    scene->Advance(0.02f);
    // Placed on the moving platform, halfway into a step: by its current frame.
    CColliderFixed* box = Box(Point3f{2000, 1000, -320, 0}, false);
    const Point3f onTop{40, 0, -32, 0xC000000Fu};
    box->SetTransform(onTop, Vec3{});
    EXPECT_TRUE(box->HasPlatform());
    // The offset of 40 is measured from the simulated body of the platform, not from where it is
    // shown.
    EXPECT_NEAR(BodyMap(box).x, BodyMap(platform).x + 40.0f, 0.01f);
    Point3f logical;
    box->GetPosition(&logical);
    // The logical place stays relative to the platform, while the body read above is in world
    // coordinates.
    EXPECT_EQ(logical.section, onTop.section);
    // Placing the platform carries the box along.
    platform->SetTransform(Point3f{1200, 1000, -320, 0}, Vec3{});
    // 1200 plus the box's offset of 40, with no step in between.
    EXPECT_NEAR(BodyMap(box).x, 1240.0f, 0.01f);
    // Back to a world point: off the platform.
    box->SetPositionStop(Point3f{2000, 1000, -320, 0});
    EXPECT_FALSE(box->HasPlatform());
    box->GetPosition(&logical);
    EXPECT_EQ(logical.section, 0u);
    box->Destroy();
    platform->Destroy();
}

// The stop calls work on a box that has no rail motion, and unlike a move they do not give it any.
TEST_F(CollideFixed, StoppingAColliderWithoutARailOnlyPlacesIt) {
    TestSupport::CLogLines log;
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, false);
    // A turn too small to place leaves the body as it was ...
    box->SetTransform(Point3f{1000, 1000, -320, 0}, Vec3{0, 0, 0.0005f});
    // ... and a stop keeps the body's turn, not that one.
    box->SetPositionStop(Point3f{1032, 1000, -320, 0});
    Vec3 logical;
    box->GetRotation(&logical);
    // The 0.0005 radians were too small to reach the body. The stop reads the turn from the body,
    // so the logical turn goes back to 0.
    EXPECT_NEAR(logical.z, 0.0f, 0.00001f);
    EXPECT_NEAR(BodyMap(box).x, 1032.0f, 0.004f);
    box->SetRotationStop(Vec3{0, 0, 0.25f});
    Vec3 body;
    box->GetBodyRotation(&body);
    EXPECT_NEAR(body.z, 0.25f, 0.0001f);
    // After two stops and several placements the box is still not movable.
    EXPECT_FALSE(box->HasRailMotion());
    // What is not finite is refused and changes nothing.
    box->SetPositionStop(Point3f{INFINITY, 1000, -320, 0});
    box->SetRotationStop(Vec3{NAN, 0, 0});
    EXPECT_NEAR(BodyMap(box).x, 1032.0f, 0.004f);
    box->GetBodyRotation(&body);
    EXPECT_NEAR(body.z, 0.25f, 0.0001f);
    Point3f logicalPosition;
    box->GetPosition(&logicalPosition);
    // The logical place has to stay untouched as well, not only the body.
    EXPECT_NEAR(logicalPosition.x, 1032.0f, 0.004f);
    EXPECT_TRUE(log.Has("SetPositionStop point is not finite", LOG_ERROR));
    EXPECT_TRUE(log.Has("SetRotationStop angles is not finite", LOG_ERROR));
    box->Destroy();
}

// Being a platform depends on the section id alone, while rails and riders depend on the rail
// motion. This platform has the first without the second and still has to accept a placement.
TEST_F(CollideFixed, AStandingPlatformIsPlacedAndBoxesLeftInTheSceneGoWithIt) {
    // A platform that was never made movable.
    scene->RegisterPlatformSection(0x5C, 0, 16);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, false, 0x5C);
    ASSERT_TRUE(platform->IsMovingPlatform());
    ASSERT_FALSE(platform->HasRailMotion());
    platform->SetTransform(Point3f{1100, 1000, -320, 0}, Vec3{});
    EXPECT_NEAR(BodyMap(platform).x, 1100.0f, 0.004f);
    // Neither box is destroyed here: the scene's teardown takes them.
    Box(Point3f{1300, 1000, -320, 0}, false);
    delete scene;
    // The fixture's destructor deletes this pointer again, which does nothing once it is null.
    scene = nullptr;
}

// Supplies a scene with one map prop, id 0x10, placed at map (1000, 1000, -64). Its shape is a
// plate that reaches one kit unit, 32 map units, from its centre.
class CollideFixedProps : public testing::Test {
protected:
    CollideFixedProps() {
        CChunkBuilder builder;
        const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
        builder.AddProp(0x10, 0, 1.0f, Vec3{1000, 1000, -64}, g);
        const std::vector<uint8_t> bytes = builder.Write();
        NPackFile::CPackFile* pack = PackfileOf(bytes);
        scene = new CCollideScene();
        // If the pack does not load, the scene is set up empty, so the fixture still has a scene
        // to delete. The missing prop then shows up in the tests that take it over.
        if (!scene->LoadFromPackfile(&map, map.GetExtent(), RectF{-1e9f, -1e9f, 1e9f, 1e9f}, pack))
            scene->CreateEmpty(&map, map.GetExtent());
        pack->Release();
    }
    ~CollideFixedProps() override { delete scene; }
    CFakeMap map;
    CCollideScene* scene;
    CRailOwner owner;
};

// CreateFromProp takes the prop out of the scene's own set for as long as the collider lives, and
// Destroy puts it back in its former layer.
TEST_F(CollideFixedProps, APropTakenOverKeepsItsPlacementAndReturnsWhenDestroyed) {
    ASSERT_NE(scene->FindProp(0x10), nullptr);
    // Read before the takeover, because afterwards the scene no longer finds the prop. The value
    // is in kit units and is multiplied by 32 below.
    const Vec3 placed = scene->FindProp(0x10)->GetPlacementPosition();
    const float inf = INFINITY;
    auto* c = new CColliderFixed(scene, &owner);
    // An infinite position and infinite angles mean that the prop keeps its own placement. They
    // are not refused here, as they would be in a move.
    ASSERT_TRUE(c->CreateFromProp(0x10, 0, false, Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf}));
    EXPECT_EQ(scene->FindProp(0x10), nullptr);
    EXPECT_TRUE(c->IsObstacle());
    EXPECT_EQ(c->GetCollisionLayer(), COLLIDE_LAYER_FIXED_MODEL);
    Point3f p;
    c->GetPosition(&p);
    EXPECT_NEAR(p.x, placed.x * 32.0f, 1e-3f);
    c->EnterScene();
    // 80 ms are two steps, run below one by one. The collider was not made movable, and the move
    // makes it so.
    c->MoveTo(Point3f{1100, 1000, -64, 0}, Vec3{}, 80);
    scene->Advance(0.04f);
    scene->Advance(0.04f);
    c->GetSimulatedPosition(&p);
    EXPECT_NEAR(p.x, 1100.0f, 0.1f);
    c->Destroy();
    // The prop can be found again and is back in the layer of map props, no longer in that of
    // fixed models.
    ASSERT_NE(scene->FindProp(0x10), nullptr);
    EXPECT_EQ(scene->FindProp(0x10)->GetModelRigidBody()->GetLayer(), COLLIDE_LAYER_PROP);
    // A prop the scene does not have: no collider.
    auto* missing = new CColliderFixed(scene, nullptr);
    EXPECT_FALSE(missing->CreateFromProp(0x99, 0, false, Point3f{inf, inf, inf, 0}, Vec3{}));
    // The build failed, so the collider never entered the scene and can be deleted directly.
    delete missing;
}

// Unlike a box, a platform made from a prop lets go of its riders when it leaves the scene.
TEST_F(CollideFixedProps, APropPlatformLeavingTheSceneSetsItsRidersDown) {
    scene->RegisterPlatformSection(0x10, 0, 6);
    const float inf = INFINITY;
    auto* platform = new CColliderFixed(scene, &owner);
    // Made movable, so that it has a rider list before the two bodies are built on it.
    ASSERT_TRUE(platform->CreateFromProp(0x10, 0, true, Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf}));
    platform->EnterScene();
    ASSERT_TRUE(platform->IsMovingPlatform());
    CRecordingOwner firstOwner, secondOwner;
    // A prop's section frame is the map's frame where the prop was placed.
    auto* first = new CColliderDynamic(scene, &firstOwner, Point3f{1000, 1000, -100, 0xC0000006u}, 8.0f, 100.0f);
    auto* second = new CColliderDynamic(scene, &secondOwner, Point3f{1020, 1000, -100, 0xC0000006u}, 8.0f, 100.0f);
    first->EnterScene();
    second->EnterScene();
    ASSERT_TRUE(first->HasPlatform() && second->HasPlatform());
    // Each rider set down leaves the list. With two of them, a walk that lost its place as the
    // list shrinks would leave one behind.
    platform->LeaveScene();
    // Both riders stay where they were, in world coordinates.
    for (CColliderDynamic* rider : {first, second}) {
        EXPECT_FALSE(rider->HasPlatform());
        Point3f at;
        rider->GetPosition(&at);
        EXPECT_EQ(at.section, 0u);
        // The riders stood at map x 1000 and 1020, so their places have been turned into world
        // coordinates along with the section word.
        EXPECT_GT(at.x, 900.0f);
    }
    first->Destroy();
    second->Destroy();
    platform->Destroy();
}

// When a platform goes in the middle of a rider's own move, both the rider's place and the rest of
// its rail have to be turned into world coordinates with the platform's last transform.
TEST_F(CollideFixedProps, ABoxRidingAGonePlatformKeepsItsPlaceAndItsRailInTheWorld) {
    scene->RegisterPlatformSection(0x10, 0, 6);
    const float inf = INFINITY;
    auto* platform = new CColliderFixed(scene, &owner);
    ASSERT_TRUE(platform->CreateFromProp(0x10, 0, true, Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf}));
    platform->EnterScene();
    // Moved 320 map units along x: its frame is no longer the map's.
    platform->MoveTo(Point3f{1320, 1000, -64, 0}, Vec3{}, 80);
    for (int i = 0; i < 4; ++i)
        scene->Advance(0.04f);
    // An owner of its own, because the platform's move would mix its events with those of the box.
    CRailOwner boxOwner;
    auto* box = new CColliderFixed(scene, &boxOwner);
    // The frame has moved by 320 map units, so section x 1000 is now world x 1320.
    box->CreateBox(Point3f{1000, 1000, -128, 0xC0000006u}, Vec3{}, 0, 16.0f, 32.0f, 0, true);
    box->EnterScene();
    ASSERT_TRUE(box->HasPlatform());
    box->MoveTo(Point3f{1064, 1000, -128, 0xC0000006u}, Vec3{}, 400);
    for (int i = 0; i < 3; ++i)
        scene->Advance(0.04f);
    Point3f body;
    box->GetSimulatedPosition(&body);
    platform->Destroy();
    EXPECT_FALSE(box->HasPlatform());
    Point3f at;
    box->GetPosition(&at);
    EXPECT_EQ(at.section, 0u);
    // Stays with its body: the place is converted and not reset to the raw section coordinates,
    // which lie 320 map units away.
    EXPECT_NEAR(at.x, body.x, 0.5f);
    // Three of the ten steps ran before the platform went. Twelve are enough for the other seven
    // and the report of the end.
    for (int i = 0; i < 12; ++i)
        scene->Advance(0.04f);
    EXPECT_EQ(boxOwner.events.back(), "finished");
    box->GetSimulatedPosition(&body);
    // The target of 1064 in the platform's frame plus the frame's shift of 320.
    EXPECT_NEAR(body.x, 1384.0f, 0.1f);
    box->Destroy();
}

TEST(CollideFixedSequence, AnObstacleTakesTheShapeOfItsNewVariant) {
    // A prop whose second variant is a plate four times as wide.
    CChunkBuilder builder;
    const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    // The variant is listed under 0x77, the value passed as the low half of the sequence further
    // down. Its plate reaches four kit units, 128 map units, from the centre.
    builder.AddVariant(g, 0x77, {{4.0f, 0.0f, {}}});
    builder.AddProp(0x20, 0, 1.0f, Vec3{1000, 1000, -64}, g);
    const std::vector<uint8_t> bytes = builder.Write();
    NPackFile::CPackFile* pack = PackfileOf(bytes);
    CFakeMap map;
    auto* scene = new CCollideScene();
    ASSERT_TRUE(scene->LoadFromPackfile(&map, map.GetExtent(), RectF{-1e9f, -1e9f, 1e9f, 1e9f}, pack));
    pack->Release();
    CRailOwner owner;
    const float inf = INFINITY;
    auto* c = new CColliderFixed(scene, &owner);
    ASSERT_TRUE(c->CreateFromProp(0x20, 0, false, Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf}));
    c->EnterScene();
    // 80 map units off the centre: past the small plate, on the wide one.
    auto hitsBeside = [&] {
        CollideHit hit;
        // The ray ends at z -30, just below the plate and short of the ground at 0, so a miss of
        // the plate does not turn into a hit on the ground. 80 map units are 2.5 kit units: beyond
        // the small plate's 1, within the wide one's 4.
        return scene->CastRayFirst(Point3f{1080, 1000, -1000, 0}, Point3f{1080, 1000, -30, 0}, 0, &hit) &&
               hit.kind == uint32_t(COLLIDE_LAYER_FIXED_MODEL);
    };
    EXPECT_FALSE(hitsBeside());
    // The new body may take the old one's address; the ray tells them apart.
    c->SetSequence(0x77, 0);
    EXPECT_EQ(c->GetSequence(), 0x77u);
    // The change took effect within the call, as no kit step was running.
    EXPECT_TRUE(hitsBeside());
    c->Destroy();
    delete scene;
}

// The same drop is made twice: first on a plain fixed model, then with a section registered for
// its prop id, which turns the collider into a platform.
TEST_F(CollideFixedProps, ContactsWithAFixedColliderNameItsOwnerAndOnAPlatformLieInItsFrame) {
    for (const bool onPlatform : {false, true}) {
        if (onPlatform)
            scene->RegisterPlatformSection(0x10, 0, 11);
        const float inf = INFINITY;
        auto* plate = new CColliderFixed(scene, &owner);
        // Taking the prop over a second time works because Destroy returned it to the scene at the
        // end of the first round.
        ASSERT_TRUE(plate->CreateFromProp(0x10, 0, false, Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf}));
        plate->EnterScene();
        ASSERT_EQ(plate->IsMovingPlatform(), onPlatform);
        Point3f centre;
        plate->GetPosition(&centre);
        CRecordingOwner dropped;
        auto* d = new CTestCollider(scene, &dropped, Vec3{1010, 1010, -140}, 8.0f, COLLIDE_LAYER_DYNAMIC);
        d->EnterScene();
        d->GetBody()->SetLinearVelocity(Vec3{0, 0, -5});
        // Runs until the first contact; the limit keeps a body that misses from looping for ever.
        for (int i = 0; i < 100 && dropped.contacts.empty(); ++i)
            scene->Advance(0.04f);
        ASSERT_FALSE(dropped.contacts.empty()) << onPlatform;
        const CollideHit& hit = dropped.contacts[0];
        EXPECT_EQ(hit.kind, COLLIDE_LAYER_FIXED_MODEL) << onPlatform;
        EXPECT_EQ(hit.ownerId, 0x10u) << onPlatform;
        const uint32_t section = onPlatform ? plate->GetSectionWord() : 0u;
        EXPECT_EQ(hit.hitPosition.section, section) << onPlatform;
        EXPECT_EQ(hit.secondPosition.section, section) << onPlatform;
        // In the platform's frame the contact lies 10 units off its centre.
        const float x = onPlatform ? 10.0f : 1010.0f;
        EXPECT_NEAR(hit.hitPosition.x, x, 1.0f) << onPlatform;
        EXPECT_NEAR(hit.secondPosition.x, x, 1.0f) << onPlatform;
        d->Destroy();
        plate->Destroy();
        scene->Advance(0.04f);
    }
}

// A map prop names itself as the owner of a contact; the ground names none.
TEST_F(CollideFixedProps, ContactOwnersByKind) {
    // The prop's plate lies under x 1000, while at x 3000 there is only ground, so the place of
    // the drop decides which kind is hit.
    struct Case {
        float x;
        uint32_t kind;
        uint64_t ownerId;
    } cases[] = {{1000, COLLIDE_LAYER_PROP, 0x10}, {3000, COLLIDE_LAYER_TERRAIN, 0}};
    for (const Case& c : cases) {
        CRecordingOwner dropped;
        auto* d = new CTestCollider(scene, &dropped, Vec3{c.x + 10, 1010, -140}, 8.0f, COLLIDE_LAYER_DYNAMIC);
        d->EnterScene();
        d->GetBody()->SetLinearVelocity(Vec3{0, 0, -5});
        for (int i = 0; i < 100 && dropped.contacts.empty(); ++i)
            scene->Advance(0.04f);
        ASSERT_FALSE(dropped.contacts.empty()) << c.kind;
        EXPECT_EQ(dropped.contacts[0].kind, c.kind);
        EXPECT_EQ(dropped.contacts[0].ownerId, c.ownerId) << c.kind;
        d->Destroy();
        scene->Advance(0.04f);
    }
}

// The contact listener over hand-made kit events: which body is the dynamic
// collider, what it hears, and which contacts lose their response.
TEST_F(CollideFixedProps, ContactEventsByKindOrderAndType) {
    // The two characters share a second owner, so a contact reported to the wrong side shows up in
    // charOwner.
    CRecordingOwner dynOwner, charOwner;
    auto* dyn = new CTestCollider(scene, &dynOwner, Vec3{1500, 1500, -200}, 8.0f, COLLIDE_LAYER_DYNAMIC);
    auto* walker = new CTestCollider(scene, &charOwner, Vec3{1600, 1500, -200}, 8.0f, COLLIDE_LAYER_CHAR);
    auto* alt = new CTestCollider(scene, &charOwner, Vec3{1650, 1500, -200}, 8.0f, COLLIDE_LAYER_CHAR_ALT);
    auto* box = new CColliderFixed(scene, &owner);
    box->CreateBox(Point3f{1700, 1500, -200, 0}, Vec3{}, 0x20, 16.0f, 32.0f, 0, false);
    Physics::BodyInfo info;
    info.shape = Physics::ShapeCreateBox(Vec3{1, 1, 1});
    // A body that no collider or prop stands behind: the listener finds no entity on it and has to
    // leave the event alone.
    Physics::CBody bare(info);
    info.shape->Release();
    Physics::CBody* prop = scene->FindProp(0x10)->GetModelRigidBody();
    Physics::CBody* d = dyn->GetBody();

    // Type 0 is an impact and type 1 a resting contact. heard tells whether the dynamic collider's
    // owner gets a hit, and disabled whether the listener takes the physical response away.
    struct Case {
        const char* name;
        Physics::CBody* first;
        Physics::CBody* second;
        uint32_t type;
        bool heard;
        uint32_t kind;
        uint64_t ownerId;
        ICollider* collider;
        bool disabled;
    };
    // An impact on a map prop is heard and keeps its response. Impacts on characters and fixed
    // boxes are heard but lose it, and resting on a prop is not heard and loses it as well. Pairs
    // are listed in both orders because the kit may name either body first.
    const Case cases[] = {
        {"prop impact", d, prop, 0, true, COLLIDE_LAYER_PROP, 0x10, nullptr, false},
        {"prop impact, dynamic second", prop, d, 0, true, COLLIDE_LAYER_PROP, 0x10, nullptr, false},
        {"character impact", d, walker->GetBody(), 0, true, COLLIDE_LAYER_CHAR, 0, walker, true},
        {"character impact, dynamic second", walker->GetBody(), d, 0, true, COLLIDE_LAYER_CHAR, 0, walker, true},
        {"second character layer", d, alt->GetBody(), 0, true, COLLIDE_LAYER_CHAR_ALT, 0, alt, true},
        {"plain box impact", d, box->GetBody(), 0, true, COLLIDE_LAYER_FIXED_BOX, 0, box, true},
        {"resting on a prop", d, prop, 1, false, 0, 0, nullptr, true},
        {"resting, dynamic second", prop, d, 1, false, 0, 0, nullptr, true},
        {"no dynamic collider", walker->GetBody(), prop, 0, false, 0, 0, nullptr, false},
        {"a body without entity", d, &bare, 0, false, 0, 0, nullptr, false},
        {"a body without entity first", &bare, d, 1, false, 0, 0, nullptr, false},
    };
    CListenerContact listener(scene);
    auto run = [&](const Case& c) {
        dynOwner.contacts.clear();
        // The event starts with its response enabled, so disabled can only be set by the listener.
        Physics::ContactEvent event{{c.first, c.second}, c.type, Vec3{10, 20, 3}, Vec3{0, 0, 1}, false};
        listener.OnContactPoint(&event);
        EXPECT_EQ(event.disabled, c.disabled) << c.name;
        EXPECT_TRUE(charOwner.contacts.empty()) << c.name;
        ASSERT_EQ(dynOwner.contacts.size(), c.heard ? 1u : 0u) << c.name;
        // Nothing was recorded, so there is no hit to read below.
        if (!c.heard)
            return;
        const CollideHit& hit = dynOwner.contacts[0];
        EXPECT_EQ(hit.kind, c.kind) << c.name;
        EXPECT_EQ(hit.ownerId, c.ownerId) << c.name;
        EXPECT_EQ(hit.distance, 0.0f) << c.name;
        EXPECT_EQ(hit.surfaceId, 0u) << c.name;
        // The dynamic body's place and the contact point, in map units.
        EXPECT_NEAR(hit.hitPosition.x, 1500.0f, 0.01f) << c.name;
        EXPECT_NEAR(hit.hitPosition.z, -200.0f, 0.01f) << c.name;
        // The contact point (10, 20, 3) in kit units becomes (320, 640, -96) in map units.
        // hitPosition above is the place of the dynamic body instead.
        EXPECT_NEAR(hit.secondPosition.x, 320.0f, 0.01f) << c.name;
        EXPECT_NEAR(hit.secondPosition.y, 640.0f, 0.01f) << c.name;
        EXPECT_NEAR(hit.secondPosition.z, -96.0f, 0.01f) << c.name;
        EXPECT_EQ(hit.collider, c.collider) << c.name;
        // The normal's z of 1 becomes -1 because the axis is turned over on the way to map units.
        // Only the order with the dynamic body first is checked.
        if (c.first == d) {
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f) << c.name;
        }
    };
    for (const Case& c : cases)
        run(c);
    // The prop taken over by a fixed collider: a fixed model that names it.
    auto* plate = new CColliderFixed(scene, &owner);
    const float inf = INFINITY;
    // Has to come after the table: taking over the prop removes it from the scene, and the cases
    // above use its body as that of a map prop.
    ASSERT_TRUE(plate->CreateFromProp(0x10, 0, false, Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf}));
    // The same prop now counts as a fixed model. It is still named as owner, but the impact loses
    // its response, which it kept as a map prop.
    run(Case{"fixed model impact", d, plate->GetBody(), 0, true, COLLIDE_LAYER_FIXED_MODEL, 0x10, plate, true});
    plate->Destroy();
    box->Destroy();
    alt->Destroy();
    walker->Destroy();
    dyn->Destroy();
}

// A body past the world box tells its collider's owner once.
TEST_F(CollideFixedProps, ABodyLeavingTheWorldBoxTellsItsOwner) {
    CRecordingOwner seen;
    auto* d = new CTestCollider(scene, &seen, Vec3{1500, 1500, -200}, 8.0f, COLLIDE_LAYER_DYNAMIC);
    d->EnterScene();
    // Set on the body in kit units, far beyond the map.
    d->GetBody()->SetPosition(Vec3{1e6f, 1e6f, 10});
    scene->Advance(0.04f);
    // Counted rather than compared as a whole list, since this owner records other events as well.
    EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), "bounds"), 1);
    d->Destroy();
}

// A ray that hits a platform returns the point in the platform's frame. A point kept from an
// earlier step therefore still marks the same spot after the platform has moved on.
TEST_F(CollideFixedProps, AHitOnAMovingPlatformIsInThePlatformsFrameWithItsSectionWord) {
    // The prop's plate lies at map z -64, one kit unit about its centre.
    scene->RegisterPlatformSection(0x10, 0, 5);
    const float inf = INFINITY;
    auto* platform = new CColliderFixed(scene, &owner);
    ASSERT_TRUE(platform->CreateFromProp(0x10, 0, false, Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf}));
    platform->EnterScene();
    ASSERT_TRUE(platform->IsMovingPlatform());
    CRailOwner walker;
    // Stands far from the plate. It is only needed for its own CastRay, which has to agree with
    // the scene's.
    auto* character = new CColliderCharacter(scene, &walker, 0, Point3f{3000, 3000, 0, 0}, 64.0f, 12.8f, 50.0f);
    character->EnterScene();

    // The same spot of the plate while the platform moves and where it stops.
    struct Seen {
        CollideHit hit;
        Point3f fast;
        float x;
    };
    // Aims 10 map units past the body's present centre, so each call looks at the same spot of the
    // plate wherever the plate is. Both kinds of ray are cast along the same line.
    auto look = [&]() {
        Point3f at;
        platform->GetSimulatedPosition(&at);
        Seen seen{};
        seen.x = at.x + 10.0f;
        EXPECT_EQ(scene->CastRayFirst(Point3f{seen.x, 1010, -1000, 0}, Point3f{seen.x, 1010, 1000, 0}, 0, &seen.hit),
                  1u);
        Vec3 normal;
        EXPECT_EQ(character->CastRay(Point3f{seen.x, 1010, -1000, 0}, Point3f{seen.x, 1010, 1000, 0}, &seen.fast,
                                     &normal),
                  1u);
        return seen;
    };
    // 100 map units in four steps, 25 a step: the first look is at about 1035 and the second,
    // after the stop, at 1110.
    platform->MoveTo(Point3f{1100, 1000, -64, 0}, Vec3{}, 160);
    scene->Advance(0.04f);
    const Seen before = look();
    for (int i = 0; i < 5; ++i)
        scene->Advance(0.04f);
    const Seen after = look();
    EXPECT_NEAR(after.x, 1110.0f, 0.05f);
    // Without a real distance between the two looks, equal frame coordinates would prove nothing.
    EXPECT_GT(after.x - before.x, 20.0f);

    for (const Seen* seen : {&before, &after}) {
        EXPECT_EQ(seen->hit.kind, uint32_t(COLLIDE_LAYER_FIXED_MODEL));
        EXPECT_EQ(seen->hit.ownerId, 0x10u);
        EXPECT_EQ(seen->hit.hitPosition.section, 0xC0000005u);
        EXPECT_EQ(seen->hit.secondPosition.section, 0xC0000005u);
        EXPECT_EQ(seen->fast.section, 0xC0000005u);
        // The character's ray gives the same frame coordinates as the scene's, not only the same
        // section word.
        EXPECT_NEAR(seen->fast.x, seen->hit.hitPosition.x, 0.01f);
        EXPECT_NEAR(seen->fast.z, seen->hit.hitPosition.z, 0.01f);
    }
    // Riding along, the spot keeps its place in the platform's frame ...
    EXPECT_NEAR(after.hit.hitPosition.x, before.hit.hitPosition.x, 0.05f);
    EXPECT_NEAR(after.hit.hitPosition.y, before.hit.hitPosition.y, 0.05f);
    EXPECT_NEAR(after.hit.hitPosition.z, before.hit.hitPosition.z, 0.05f);
    // ... and goes back to the world where the platform now is.
    const Point3f world = scene->ToMapPosition(after.hit.hitPosition);
    // The conversion uses the platform's present transform, so the point comes out at 1100 + 10.
    EXPECT_NEAR(world.x, 1110.0f, 0.05f);
    EXPECT_NEAR(world.y, 1010.0f, 0.05f);
    EXPECT_NEAR(world.z, -64.0f, 0.05f);
    EXPECT_EQ(world.section, 0u);

    // The ground beside it is a plain world hit.
    Point3f ground;
    Vec3 normal;
    // Well away from the plate, so the ray reaches the ground at z 0 and the point carries no
    // section.
    ASSERT_EQ(character->CastRay(Point3f{2000, 2000, -1000, 0}, Point3f{2000, 2000, 1000, 0}, &ground, &normal), 1u);
    EXPECT_EQ(ground.section, 0u);
    EXPECT_NEAR(ground.z, 0.0f, 0.01f);
    character->Destroy();
    platform->Destroy();
}

}  // namespace


// The turn is divided evenly over the steps and takes the smaller way round: 0.8 / 4 is 0.2 a
// step, and 4 - 6.283 = -2.283 gives about -0.571.
TEST_F(CollideFixed, TurnsOnARailInEqualPartsTheShortWay) {
    // 160 ms: four steps; a turn to 4 radians is one of -2.283 the other way.
    struct Case {
        float to;
        float perStep;
    } cases[] = {{0.8f, 0.2f}, {4.0f, (4.0f - 2.0f * 3.14159265f) / 4.0f}};
    for (const Case& c : cases) {
        CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
        // The target is the place where the box already stands, so the turn alone has to last the
        // four steps.
        box->MoveTo(Point3f{1000, 1000, -320, 0}, Vec3{0, 0, c.to}, 160);
        for (int i = 1; i <= 4; ++i) {
            scene->Advance(0.04f);
            Vec3 angles;
            box->GetRotation(&angles);
            // Cosine and sine are compared because the same turn can be read back as angles a full
            // circle apart.
            EXPECT_NEAR(cosf(angles.z), cosf(c.perStep * float(i)), 0.01f) << c.to << " step " << i;
            EXPECT_NEAR(sinf(angles.z), sinf(c.perStep * float(i)), 0.01f) << c.to << " step " << i;
        }
        box->Destroy();
    }
}

// The limit lies between the two middle cases: 40.96 map units in one step are 1.28 kit units, 32
// a second, and are followed; 40.98 give about 32.016 and are jumped.
TEST_F(CollideFixed, TheDisplayPositionTrailsTheRailByAStepAndJumpsOverFastMoves) {
    // One-step moves along x: up to 32.01 kit units a second the display follows
    // a step behind; above it jumps to the new place.
    struct Case {
        float mapDistance;
        bool jumps;
    } cases[] = {{32.0f, false}, {40.96f, false}, {40.98f, true}, {320.0f, true}};
    for (const Case& c : cases) {
        CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
        scene->Advance(0.04f);
        // 10 ms become one step, so the whole distance is covered at once and sets the speed.
        box->MoveTo(Point3f{1000 + c.mapDistance, 1000, -320, 0}, Vec3{}, 10);
        scene->Advance(0.04f);
        const RailMotion* rail = box->GetRailMotion();
        const float start = 1000.0f / 32.0f, end = (1000.0f + c.mapDistance) / 32.0f;
        // A display that follows still stands at the start after this step and has the velocity
        // that takes it to the end in one more. After a jump it is already at the end, with no
        // velocity.
        EXPECT_NEAR(rail->displayPosition.x, c.jumps ? end : start, 0.0001f) << c.mapDistance;
        EXPECT_NEAR(rail->displayVelocity.x, c.jumps ? 0.0f : 25.0f * (end - start), 0.001f) << c.mapDistance;
        scene->Advance(0.04f);
        // Both ways meet a step later: the display is at the end and at rest.
        EXPECT_NEAR(rail->displayPosition.x, end, 0.0001f) << c.mapDistance;
        EXPECT_NEAR(rail->displayVelocity.x, 0.0f, 0.001f) << c.mapDistance;
        box->Destroy();
    }
}

TEST_F(CollideFixed, TheVisibilityPhantomFollowsAMovingBoxEveryFourthStep) {
    // One kit unit a step is a small move: the phantom keeps its place but on
    // every fourth step, when it takes the body's place at the step's start.
    CColliderFixed* box = Box(Point3f{1000, 1000, -320, 0}, true);
    box->CreateVisibilityPhantom(0xFFFFFFFFu, Vec3{64, 64, 32});
    const CPhantomVisibility* phantom = box->GetVisibilityPhantom();
    // 320 map units in ten steps, one kit unit a step, so the nine steps below are all part of the
    // move.
    box->MoveTo(Point3f{1320, 1000, -320, 0}, Vec3{}, 400);
    int moves = 0;
    for (int i = 0; i < 9; ++i) {
        const float before = phantom->GetCentre().x;
        // Read before the step, because the phantom takes the place the body has when the step
        // begins and not the one it reaches.
        const float bodyAtStart = BodyMap(box).x / 32.0f;
        scene->Advance(0.04f);
        // The scene's own step counter decides, not the loop's index, so the first update may come
        // at any of the first four turns.
        if (scene->GetStepCounter() % 4 == 0) {
            EXPECT_FLOAT_NEAR(phantom->GetCentre().x, bodyAtStart) << "step " << scene->GetStepCounter();
            ++moves;
        } else {
            EXPECT_FLOAT_NEAR(phantom->GetCentre().x, before) << "step " << scene->GetStepCounter();
        }
    }
    // Any nine steps in a row contain at least two whose number divides by four.
    EXPECT_GE(moves, 2);
    EXPECT_GT(phantom->GetCentre().x, 1000.0f / 32.0f + 1.0f);
    box->Destroy();
}

// Only a section word with both top bits set keeps a rider on its platform;
// any other word is a world point and takes it off (its body may sleep again).
TEST_F(CollideFixed, OnlyAWordWithBothTopBitsKeepsARiderOnItsPlatform) {
    scene->RegisterPlatformSection(0x59, 0, 13);
    CColliderFixed* platform = Box(Point3f{1000, 1000, -320, 0}, true, 0x59);
    // The platform has to be awake, since only then does riding it forbid the rider's body to
    // deactivate, the second thing checked below.
    platform->MoveTo(Point3f{1064, 1000, -320, 0}, Vec3{}, 400);
    scene->Advance(0.04f);
    // 0xFFFFFFFF has both top bits set as well, but no platform is registered under its low bits,
    // so the rider comes off.
    struct Case {
        uint32_t word;
        bool rides;
    } cases[] = {{0xC000000Du, true}, {0x8000000Du, false}, {0x4000000Du, false}, {0xFFFFFFFFu, false}, {0, false}};
    for (const Case& c : cases) {
        CRecordingOwner riderOwner;
        // A new rider for each word, as most of the words take it off the platform.
        auto* rider = new CColliderDynamic(scene, &riderOwner, Point3f{0, 0, -32, 0xC000000Du}, 8.0f, 100.0f);
        rider->EnterScene();
        ASSERT_TRUE(rider->HasPlatform());
        rider->SetParentPlatformFromWord(c.word);
        EXPECT_EQ(rider->HasPlatform(), c.rides) << std::hex << c.word;
        // Leaving the platform has to lift the ban on deactivation too, or the body could never
        // sleep again.
        EXPECT_EQ(rider->GetBody()->IsDeactivationAllowed(), !c.rides) << std::hex << c.word;
        rider->Destroy();
    }
    platform->Destroy();
}
