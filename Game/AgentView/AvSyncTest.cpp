#include "Game/AgentView/AvSync.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace AgentView;

class CHost final : public IAvSyncHost {
public:
    void* CreateMarker(const float color[4]) override {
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

}  // namespace
