#include "Game/Ui/Services/WorldMapManagers/MmResShrineManager.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ui::WorldMapManagers;

namespace {

class CParentManager final : public MmTest::CStubRendererManager {
public:
    uint32_t GetParentFrameId() override { return parent; }
    FrameId parent = 0;
};

class CShrines final : public CWorldMapResShrineManager {
public:
    std::vector<ShrinePoint> points;
    std::vector<uint32_t> unlocked;
    bool pvpAllows = true;

protected:
    void ContinentPoints(bool, std::vector<ShrinePoint>* out) override { *out = points; }
    bool IsUnlocked(uint32_t id) override { return std::count(unlocked.begin(), unlocked.end(), id) != 0; }
    bool PvpAllowsShrines() override { return pvpAllows; }
};

struct Created {
    int32_t childCode;
    uint32_t mode;
    const void* point;
};

class ResShrineTest : public testing::Test {
protected:
    void SetUp() override {
        procs.On(1, FRAME_MSG_CREATE, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            const FrameParam* create = p1.As<const FrameParam>();
            const auto* param = create ? create->As<const ResShrineCreateParam>() : nullptr;
            if (param)
                created.push_back({FrameGetChildCode(hdr.frameId), param->mode, param->pointOfInterest});
            return 0;
        });
        manager.parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
        for (uint32_t i = 0; i < 4; ++i)
            shrines.points.push_back({i + 1, 1, &pois[i]});
        shrines.points.push_back({9, 2, &pois[4]});
        shrines.unlocked = {1, 2, 3, 4, 9};
    }
    void TearDown() override { FrameDestroy(manager.parent); }
    void Init(uint32_t mode) { shrines.Init(&manager, 100, 103, 500, 600, FrTest::CProcs::Proc(1), mode); }
    FrameId Shrine(int32_t code) const { return FrameGetChild(manager.parent, code); }

    FrTest::CProcs procs;
    FrTest::CHarness ui;
    CParentManager manager;
    int pois[5] = {};
    CShrines shrines;
    std::vector<Created> created;
};

TEST_F(ResShrineTest, UnlockedShrinesTakeCodesInTurnAndTheFourthReusesTheFirst) {
    Init(1);
    ASSERT_EQ(4u, created.size());
    EXPECT_EQ(100, created[0].childCode);
    EXPECT_EQ(102, created[2].childCode);
    EXPECT_EQ(100, created[3].childCode);
    EXPECT_EQ(&pois[3], created[3].point);
    EXPECT_EQ(1u, created[0].mode);
    EXPECT_EQ(501, FrameGetZOrder(Shrine(101)));

    // The same point of interest told again makes no second frame.
    shrines.OnPointOfInterestAvailable(shrines.points[1]);
    EXPECT_EQ(4u, created.size());
}

TEST_F(ResShrineTest, OpacityFollowsTheFactorAndFadesWithTheZoom) {
    EXPECT_FLOAT_NEAR(1.0f, ResShrineZoomOpacity(-1.0f));
    EXPECT_FLOAT_NEAR(1.0f, ResShrineZoomOpacity(1.0f));
    EXPECT_FLOAT_NEAR(0.5f, ResShrineZoomOpacity(1.5f));
    EXPECT_FLOAT_NEAR(0.0f, ResShrineZoomOpacity(2.0f));
    Init(0);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(Shrine(101)));
    manager.renderer.zoom = 1.5f;
    shrines.SetOpacity(0.8f);
    EXPECT_FLOAT_NEAR(0.4f, FrameGetOpacity(Shrine(101)));
    manager.renderer.zoom = 0.0f;
    shrines.OnZoomChanged(&manager, 1.5f);
    EXPECT_FLOAT_NEAR(0.8f, FrameGetOpacity(Shrine(101)));
    // Another manager's notice changes nothing.
    MmTest::CStubRendererManager other;
    manager.renderer.zoom = 2.0f;
    shrines.OnZoomChanged(&other, 0.0f);
    EXPECT_FLOAT_NEAR(0.8f, FrameGetOpacity(Shrine(101)));
}

TEST_F(ResShrineTest, ThePvpRuleHoldsBackTravelShrinesButNotRespawnOnes) {
    shrines.pvpAllows = false;
    Init(1);
    EXPECT_TRUE(created.empty());
    // Not remembered: once the mode allows it the shrine is added.
    shrines.SetMode(0);
    shrines.OnPointOfInterestAvailable(shrines.points[0]);
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(0u, created[0].mode);
}

}  // namespace
