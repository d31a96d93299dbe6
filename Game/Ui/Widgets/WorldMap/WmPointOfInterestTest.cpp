/*
 * Checks the point-of-interest icon by feeding mouse messages straight to its frame. A parent
 * frame with a recording handler stands in for the map and collects the value of each close
 * request. The icon is created under it from a label, clicked, hovered, and then compared with an
 * icon made from a label of another kind.
 */
#include "Game/Ui/Widgets/WorldMap/WmPointOfInterest.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererManager.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ui::WorldMap;

namespace {

TEST(WorldMapPoiIconTest, LinkClicksCloseTheMapAndHoverNamesThePoint) {
    FrTest::CHarness ui;
    FrTest::CProcs procs;
    WmmTest::CScope scope;
    WmmTest::CRenderer manager;
    std::vector<uint32_t> requests;
    // The broadcast carries a pointer to a local of WorldMapPoiLinkClick, so the value is copied
    // out while the handler runs.
    procs.On(0, UI_MSG_WORLD_MAP, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        requests.push_back(*p1.As<const uint32_t>());
        return 0;
    });
    const FrameId parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    // The parent has to be registered for the message before the clicks, or requests would stay
    // empty.
    FrameRegisterMsg(parent, UI_MSG_WORLD_MAP);

    WorldMapModel::WmmPoiLayout layout;
    layout.poiId = 42;
    layout.nameTextId = 1234;
    WorldMapModel::WmmMapDef map;
    WorldMapModel::CWorldMapLabel label(&map, &layout);
    Ui::WorldMapManagers::RendererObjectParam param{&label, &manager};
    const FrameId icon = FrameCreate(parent, 0, 0x2000008, &CPointOfInterestFrame::Proc, &param);
    CPointOfInterestFrame* frame = CPointOfInterestFrame::FromFrameId(icon);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(42u, frame->GetPoiId());

    // Left button without a modifier: the click reaches WorldMapPoiLinkClick, which returns false
    // before it broadcasts.
    const FrameMouseMsg plain{0, 0, 1.0f, 1.0f, 1, 1, 0};
    frame->FrameMessage(FRAME_MSG_MOUSE_DOWN, &plain, nullptr);
    // The modifier is a valid one here, so it is the button, 2 instead of 0, that must stop the
    // click.
    const FrameMouseMsg right{2, 0, 1.0f, 1.0f, 1, 2, WORLD_MAP_MODIFIER_INSERT_LINK};
    frame->FrameMessage(FRAME_MSG_MOUSE_DOWN, &right, nullptr);
    EXPECT_TRUE(requests.empty());
    for (uint32_t modifiers : {WORLD_MAP_MODIFIER_INSERT_LINK, WORLD_MAP_MODIFIER_SEND_LINK}) {
        const FrameMouseMsg link{0, 0, 1.0f, 1.0f, 1, 1, modifiers};
        frame->FrameMessage(FRAME_MSG_MOUSE_DOWN, &link, nullptr);
    }
    // One zero for each of the two modifiers: both kinds of link click close the map.
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), requests);

    frame->FrameMessage(FRAME_MSG_MOUSE_OVER, 1u, nullptr);
    EXPECT_NE(0u, FrameGetChild(icon, WORLD_MAP_POI_CHILD_TOOLTIP));

    // A label of another kind gives the icon no point.
    WorldMapModel::WmmSectorLayout sector;
    WorldMapModel::CWorldMapLabel other(&map, &sector);
    Ui::WorldMapManagers::RendererObjectParam otherParam{&other, &manager};
    // With no point layout, Create returns early and the id keeps its initial 0.
    const FrameId wrong = FrameCreate(parent, 0, 0x2000009, &CPointOfInterestFrame::Proc, &otherParam);
    EXPECT_EQ(0u, CPointOfInterestFrame::FromFrameId(wrong)->GetPoiId());
    FrameDestroy(parent);
}

}  // namespace
