#include "Game/Ui/Widgets/WorldMap/WorldMap.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ui::WorldMap;

namespace {

constexpr int32_t MAP_CHILD = 26;

class WorldMapWindowTest : public testing::Test {
protected:
    void SetUp() override {
        procs.On(0, FRAME_MSG_CHILD_NOTIFY, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                notices.push_back(rec->value);
            return 0;
        });
        scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    }
    void TearDown() override { FrameDestroy(scene); }
    FrameId Map() const { return FrameGetChild(scene, MAP_CHILD); }
    uint32_t IsOpen() const {
        uint32_t open = 7;
        FrameSendMsg(Map(), WORLD_MAP_MSG_IS_OPEN, &open, nullptr);
        return open;
    }
    // Advances the map until it is gone; false when it stays.
    bool AdvanceUntilGone(int steps) {
        for (int i = 0; i < steps && Map(); ++i)
            ui.Advance(0.05f);
        return Map() == 0;
    }

    WorldMapTest::CRecordingGraphics graphics;
    FrTest::CProcs procs;
    FrTest::CHarness ui;
    FrameId scene = 0;
    std::vector<uint32_t> notices;
};

TEST_F(WorldMapWindowTest, OpensOnceFromARequestAndClosesAfterItsFade) {
    WorldMapRequest(scene, MAP_CHILD, true);
    const FrameId map = Map();
    ASSERT_NE(0u, map);
    EXPECT_EQ(1u, IsOpen());
    EXPECT_NE(nullptr, WorldMapGetRenderer(map));
    WorldMapRequest(scene, MAP_CHILD, true);
    EXPECT_EQ(map, Map());
    EXPECT_EQ((std::vector<uint32_t>{1}), notices);

    WorldMapRequest(scene, MAP_CHILD, false);
    EXPECT_EQ(0u, IsOpen());
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), notices);
    EXPECT_TRUE(AdvanceUntilGone(400));
    EXPECT_EQ(0, graphics.LiveTextures());
}

TEST_F(WorldMapWindowTest, TheCloseKeyClosesAndReopeningStopsTheFade) {
    WorldMapRequest(scene, MAP_CHILD, true);
    const FrameKeyMsg key{WORLD_MAP_KEY_CLOSE, 0, 0, 0};
    CWorldMapFrame::FromFrameId(Map())->FrameMessage(FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_EQ(0u, IsOpen());
    WorldMapSetOpen(Map(), true);
    EXPECT_EQ(1u, IsOpen());
    EXPECT_FALSE(AdvanceUntilGone(40));
    EXPECT_EQ(TRANSITION_OPEN, CWorldMapFrame::FromFrameId(Map())->Transition().GetState());
}

TEST_F(WorldMapWindowTest, TheWheelZoomsByItsStepNotBelowZeroAndTheMapClosesWithoutAPlayer) {
    WorldMapRequest(scene, MAP_CHILD, true);
    ui.Advance(1.0f);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    ASSERT_EQ(TRANSITION_OPEN, map->Transition().GetState());
    Ui::WorldMapManagers::IRendererManager* renderer = WorldMapGetRenderer(Map());
    // One floor of a 16384-pixel image.
    constexpr uint32_t SIZE = 16384;
    Ui::WorldMapManagers::DataFloor floor{};
    floor.floorId = 1;
    floor.width = floor.height = SIZE;
    floor.clampedView = {0, 0, static_cast<float>(SIZE), static_cast<float>(SIZE)};
    for (uint32_t l = 0; l < 4; ++l)
        floor.levels[l] = {u"level", SIZE >> l, SIZE >> l, u"detail", SIZE >> (l + 1), SIZE >> (l + 1)};
    floor.base = {u"base", SIZE >> 5, SIZE >> 5, u"baseDetail", SIZE >> 5, SIZE >> 5};
    renderer->GetRenderer()->SetContinent(&floor, 1, 1);
    renderer->SetZoom(1.0f, renderer->GetCenter(), true);
    FrameMouseMsg wheel{-120, 0, 10.0f, 10.0f, 1, 0, 0};
    map->FrameMessage(FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_NEAR(1.375f, renderer->GetTargetZoom(), 1e-4f);
    renderer->SetZoom(0.2f, renderer->GetCenter(), true);
    wheel.button = 120;
    map->FrameMessage(FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_NEAR(0.0f, renderer->GetTargetZoom(), 1e-4f);

    // Zooming in at a point stops at level 0.
    const Vec2 point = renderer->GetCenter();
    FrameSendMsg(Map(), WORLD_MAP_MSG_ZOOM_IN_AT, &point, nullptr);
    EXPECT_NEAR(0.0f, renderer->GetTargetZoom(), 1e-4f);
    renderer->SetZoomLevel(2, point, true);
    FrameSendMsg(Map(), WORLD_MAP_MSG_ZOOM_IN_AT, &point, nullptr);
    EXPECT_NEAR(1.0f, renderer->GetTargetZoom(), 1e-4f);
    WorldMapRequest(scene, MAP_CHILD, false);
    EXPECT_TRUE(AdvanceUntilGone(400));
}

TEST_F(WorldMapWindowTest, FloorKeysStepTheRendererAndTheChangerTogether) {
    WorldMapRequest(scene, MAP_CHILD, true);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    // No current map: one floor at most, so no changer and the keys do nothing.
    EXPECT_EQ(nullptr, map->FloorChanger());
    const FrameKeyMsg up{WORLD_MAP_KEY_FLOOR_UP, 0, 0, 0};
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &up, nullptr);

    map->SetFloors({1, 2}, 1);
    ASSERT_NE(nullptr, map->FloorChanger());
    map->FloorChosen(2);
    EXPECT_EQ(2, WorldMapGetRenderer(Map())->GetRenderer()->GetRequestedFloorId());
    // The renderer's floor notice moves the changer's selection.
    EXPECT_EQ(2, map->FloorChanger()->GetSelectedFloor());
}

}  // namespace
