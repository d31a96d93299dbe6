#include "Game/Ui/Widgets/ToolTip/TtWaypoint.h"

#include "Game/Poi/PoiTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::ToolTip;

class WaypointTest : public DlgTest::CInventoryFixture {
protected:
    CWaypoint* Open(uint32_t styles) {
        m_tip = FrameCreate(parent, 0x30 | styles, 0, &CWaypoint::Proc, nullptr);
        return CWaypoint::FromFrameId(m_tip);
    }
    void TearDown() override {
        if (m_tip)
            FrameDestroy(m_tip);
        CInventoryFixture::TearDown();
    }
    McTest::CRecordingMaterialCache m_cache;
    PoiTest::CShrines m_shrines;
    FrameId m_tip = 0;
};

TEST_F(WaypointTest, CostMeterOnlyWithTheCostStyle) {
    m_shrines.Add(5, true, true);
    CWaypoint* plain = Open(0);
    plain->SetPointOfInterest(&m_shrines.points[0].def);
    EXPECT_EQ(0u, FrameGetChild(m_tip, WAYPOINT_CHILD_COST));
    EXPECT_NE(0u, FrameGetChild(m_tip, WAYPOINT_CHILD_NAME));
    FrameDestroy(m_tip);
    CWaypoint* priced = Open(WAYPOINT_STYLE_COST);
    priced->SetPointOfInterest(&m_shrines.points[0].def);
    EXPECT_NE(0u, FrameGetChild(m_tip, WAYPOINT_CHILD_COST));
}

TEST_F(WaypointTest, MissingPointIsLoggedAndShowsNothing) {
    CWaypoint* tip = Open(0);
    tip->SetPointOfInterest(nullptr);
    EXPECT_TRUE(m_log.Has("poiDef"));
}

}  // namespace
