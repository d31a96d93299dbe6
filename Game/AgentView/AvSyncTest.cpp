#include "Game/AgentView/AvSync.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace AgentView;

class CHost final : public IAvSyncHost {
public:
    void* CreateMarker(const float color[4]) override {
        if (refuse)
            return nullptr;
        markers.push_back(color[0]);
        ++live;
        return reinterpret_cast<void*>(static_cast<uintptr_t>(++next));
    }
    void DestroyMarker(void* marker) override {
        --live;
        visible.erase(marker);
    }
    void SetMarkerVisible(void* marker, bool on) override { visible[marker] = on; }
    void DrawMarker(void* marker, const Mat34& transform) override {
        ++draws;
        last = transform;
        (void)marker;
    }
    int Visible() const {
        int n = 0;
        for (const auto& [marker, on] : visible)
            n += on ? 1 : 0;
        return n;
    }
    std::vector<float> markers;
    std::map<void*, bool> visible;
    bool refuse = false;
    int live = 0;
    int draws = 0;
    uintptr_t next = 0;
    Mat34 last{};
};

TEST(AvSyncAxes, OneFlagMakesAllFourMarkersAndNoFlagRemovesThem) {
    AgentTest::CWorldScope scope;
    AgentTest::CTestAgent* agent = scope.Create(3, AGENT_CATEGORY_CHAR);
    CHost host;
    CAvSyncAxes axes(&host, agent);
    const AvSyncView view{Vec3{1, 2, 3}, Vec3{0, 1, 0}, Vec3{}};
    AvSyncSetFlags(0);
    axes.Update(view);
    EXPECT_FALSE(axes.HasMarkers());
    AvSyncSetFlags(AV_SYNC_VIEW_FACING);
    axes.Update(view);
    EXPECT_EQ(host.live, 4);
    EXPECT_EQ(host.Visible(), 1);
    EXPECT_EQ(host.draws, 1);
    // The view does not move: its movement marker shows but is not placed.
    AvSyncSetFlags(AV_SYNC_VIEW_FACING | AV_SYNC_VIEW_MOVE | AV_SYNC_AGENT_FACING);
    axes.Update(view);
    EXPECT_EQ(host.Visible(), 3);
    EXPECT_EQ(host.draws, 3);
    AvSyncSetFlags(0);
    axes.Update(view);
    EXPECT_EQ(host.live, 0);
    EXPECT_FALSE(axes.HasMarkers());
}

TEST(AvSyncAxes, MarkersPointAlongTheDirectionTurnedHalfARound) {
    Mat34 m{};
    CAvSyncAxes::MarkerTransform(&m, Vec3{5, 6, 7}, Vec3{1, 0, 0});
    EXPECT_FLOAT_NEAR(m.m[3], 5.0f);
    EXPECT_FLOAT_NEAR(m.m[7], 6.0f);
    // A model's forward is minus its Y column: after the half turn it points
    // back along the direction, at 0.3 of its size.
    const Vec3 y{m.m[1], m.m[5], m.m[9]};
    EXPECT_NEAR(MathMagnitude(y), 0.3f, 1e-4f);
    EXPECT_NEAR(std::fabs(y.x), 0.3f, 1e-4f);
}

// Each marker stands where its source is and points the arrow's back (the
// model's Y column) along its unit direction, turned half round about up.
TEST(AvSyncAxes, EachMarkerStandsOnItsSourceAndPointsAlongItsUnitDirection) {
    CharTest::CFakeAgent agent(3, 0);
    agent.position = Point3f{10.0f, 20.0f, -5.0f};
    agent.velocity = Vec3{0.0f, -4.0f, 0.0f};
    const AvSyncView view{Vec3{1, 2, 3}, Vec3{0, 2, 0}, Vec3{3, 4, 0}};
    struct Case {
        uint8_t flag;
        Vec3 position;
        Vec3 direction;
    };
    const Case cases[] = {
        {AV_SYNC_VIEW_FACING, Vec3{1, 2, 3}, Vec3{0, 1, 0}},
        {AV_SYNC_AGENT_FACING, Vec3{10, 20, -5}, Vec3{1, 0, 0}},
        {AV_SYNC_VIEW_MOVE, Vec3{1, 2, 3}, Vec3{0.6f, 0.8f, 0}},
        {AV_SYNC_AGENT_MOVE, Vec3{10, 20, -5}, Vec3{0, -1, 0}},
    };
    for (const Case& c : cases) {
        CHost host;
        CAvSyncAxes axes(&host, &agent);
        AvSyncSetFlags(c.flag);
        axes.Update(view);
        ASSERT_EQ(host.draws, 1) << int(c.flag);
        const Mat34& m = host.last;
        const Vec3 d = c.direction;
        const float expected[12] = {0.3f * d.y,  0.3f * d.x, 0, c.position.x, -0.3f * d.x, 0.3f * d.y, 0,
                                    c.position.y, 0,          0,  0.3f,        c.position.z};
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(m.m[i], expected[i], 1e-4f) << int(c.flag) << " element " << i;
    }
    // A facing the agent reports unnormalised is drawn at unit length.
    CharTest::CFakeAgent turned(4, 0);
    turned.facing = Vec3{0.0f, 2.0f, 0.0f};
    {
        CHost host;
        CAvSyncAxes axes(&host, &turned);
        AvSyncSetFlags(AV_SYNC_AGENT_FACING);
        axes.Update(view);
        ASSERT_EQ(host.draws, 1);
        EXPECT_NEAR(host.last.m[5], 0.3f, 1e-4f);
    }
    // A velocity no longer than 1e-6 gives no direction: the marker shows unplaced.
    for (const float speed : {5e-7f, 1e-6f}) {
        agent.velocity = Vec3{speed, 0.0f, 0.0f};
        CHost host;
        CAvSyncAxes axes(&host, &agent);
        AvSyncSetFlags(AV_SYNC_AGENT_MOVE);
        axes.Update(view);
        EXPECT_EQ(host.Visible(), 1) << speed;
        EXPECT_EQ(host.draws, 0) << speed;
    }
    AvSyncSetFlags(0);
}

// Markers the host could not make are left alone, then and when they go.
TEST(AvSyncAxes, MarkersTheHostCouldNotMakeAreNeitherShownNorDestroyed) {
    CharTest::CFakeAgent agent(3, 0);
    CHost host;
    host.refuse = true;
    CAvSyncAxes axes(&host, &agent);
    AvSyncSetFlags(AV_SYNC_VIEW_FACING | AV_SYNC_AGENT_FACING);
    axes.Update(AvSyncView{Vec3{}, Vec3{0, 1, 0}, Vec3{}});
    EXPECT_TRUE(axes.HasMarkers());
    EXPECT_TRUE(host.visible.empty());
    EXPECT_EQ(host.draws, 0);
    AvSyncSetFlags(0);
    axes.Update(AvSyncView{});
    EXPECT_EQ(host.live, 0);
    EXPECT_FALSE(axes.HasMarkers());
}

}  // namespace
