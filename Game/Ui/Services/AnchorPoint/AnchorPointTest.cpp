/*
 * Tests the anchor point table through its public functions, with listeners that record each call
 * they get. The fixture empties the shared static table around each test, and the last test builds
 * a frame harness because the computed points need a root size.
 */
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"

#include "Engine/Frame/FrTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float EPS = 1e-5f;

struct Heard {
    uint32_t id;
    Vec2 position;
    uint32_t flags;
};

// Copies the values out during the call, because the reference it is given leads to the live table
// slot, which later stores overwrite.
struct CListener : Ui::IAnchorPointNotify {
    void OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) override {
        heard.push_back({id, point.position, point.flags});
        if (leaveOnCall)
            AnchorPointRemoveNotify(this);
    }
    std::vector<Heard> heard;
    bool leaveOnCall = false;
};

struct AnchorPointF : testing::Test {
    AnchorPointF() {
        AnchorPointClearAll();
        AnchorPointUpdate();
    }
    // The listeners are members of the fixture, so they must leave the static list before they are
    // destroyed.
    ~AnchorPointF() override {
        AnchorPointRemoveNotify(&a);
        AnchorPointRemoveNotify(&b);
        AnchorPointClearAll();
    }
    CListener a, b;
};

TEST_F(AnchorPointF, StoresOfOneFrameAreToldOnceAfterTheUpdateWithTheLastValues) {
    AnchorPointAddNotify(&a);
    // The second add of the same listener must have no effect: a still hears two calls below, not
    // four.
    AnchorPointAddNotify(&a);
    AnchorPointAddNotify(&b);
    AnchorPointSetWithFlags(20, {10, 20}, 1);
    AnchorPointSet(20, {30, 40});
    AnchorPointSetFlags(3, 0);
    EXPECT_TRUE(a.heard.empty());
    AnchorPointUpdate();
    for (CListener* l : {&a, &b}) {
        ASSERT_EQ(2u, l->heard.size());
        // Point 3 was stored last but is heard first, since the update walks the ids upwards.
        EXPECT_EQ(3u, l->heard[0].id);
        EXPECT_EQ(20u, l->heard[1].id);
        EXPECT_NEAR(30.0f, l->heard[1].position.x, EPS);
        EXPECT_NEAR(40.0f, l->heard[1].position.y, EPS);
        // The changed mark never reaches a listener or a reader.
        EXPECT_EQ(1u, l->heard[1].flags);
    }
    EXPECT_EQ(1u, AnchorPointGetFlags(20));
    AnchorPointUpdate();
    EXPECT_EQ(2u, a.heard.size());
    // A store of the same value is a change too.
    AnchorPointSet(20, {30, 40});
    AnchorPointUpdate();
    EXPECT_EQ(3u, a.heard.size());
}

TEST_F(AnchorPointF, AListenerLeavingInItsCallDisturbsNoOther) {
    a.leaveOnCall = true;
    AnchorPointAddNotify(&a);
    AnchorPointAddNotify(&b);
    AnchorPointSet(1, {1, 1});
    AnchorPointSet(2, {2, 2});
    AnchorPointUpdate();
    // a hears point 1 and leaves during that call, so point 2 reaches only b.
    EXPECT_EQ(1u, a.heard.size());
    EXPECT_EQ(2u, b.heard.size());
}

TEST_F(AnchorPointF, ComputedPointsAndHintAnchors) {
    EXPECT_EQ(1u, AnchorPointGetFlags(ANCHOR_POINT_SCREEN_CENTER));
    EXPECT_EQ(1u, AnchorPointGetFlags(ANCHOR_POINT_SCREEN_UPPER));
    const struct {
        uint32_t index, id;
    } hints[] = {{0, 17}, {9, 1}, {12, 44}, {18, 26}, {33, 50}, {36, 53}, {37, 54}};
    for (const auto& h : hints)
        EXPECT_EQ(h.id, AnchorPointFromHintAnchor(h.index)) << h.index;
}

TEST(AnchorPointComputed, TheScreenPointsFollowTheRootSize) {
    FrTest::CHarness ui(1024, 768);
    Vec2 p;
    AnchorPointGet(&p, ANCHOR_POINT_SCREEN_CENTER);
    EXPECT_NEAR(512.0f, p.x, EPS);
    EXPECT_NEAR(384.0f, p.y, EPS);
    AnchorPointGet(&p, ANCHOR_POINT_SCREEN_UPPER);
    EXPECT_NEAR(512.0f, p.x, EPS);
    // The wider tolerance is needed here: near 537.6 neighbouring floats lie about 0.00006 apart,
    // which is more than EPS.
    EXPECT_NEAR(768.0f * 0.7f, p.y, 1e-3f);
    FrameSystemStop();
}

}  // namespace
