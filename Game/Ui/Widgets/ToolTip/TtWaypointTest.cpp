/*
 * Opens the waypoint tooltip in a test frame, gives it a point of interest or a marker, and checks
 * which child frames appear and which errors are logged. Open creates the frame and leaves its id
 * in m_tip, which TearDown destroys before the base fixture goes. CPoints stands in for the
 * content context, so that a marker's data id can be turned into a point.
 */
#include "Game/Ui/Widgets/ToolTip/TtWaypoint.h"

#include "Game/Content/ContentContext.h"
#include "Game/Marker/MkrCliContext.h"
#include "Game/Poi/PoiTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::ToolTip;

class WaypointTest : public DlgTest::CInventoryFixture {
protected:
    CWaypoint* Open(uint32_t styles) {
        // Overwrites m_tip, so a test that opens a second tooltip must destroy the first one
        // itself, as the cost test does.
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

// Points of interest found by data id.
class CPoints final : public Content::IContext {
public:
    explicit CPoints(const Content::CPointOfInterestDef* point) : m_point(point) { ContentContextSet(this); }
    ~CPoints() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Both the type and the id must match: with a point of id 5, a lookup of 6 gives null. The
        // point is borrowed and must outlive this object.
        return type == Content::CPointOfInterestDef::TYPE && dataId == m_point->m_DataId ? &m_point->m_header
                                                                                           : nullptr;
    }
    const Content::IContentDef* Iterate(uint32_t, uint32_t*) override { return nullptr; }

private:
    const Content::CPointOfInterestDef* m_point;
};

TEST_F(WaypointTest, AShrineMarkerShowsItsPointAndOtherMarkersAreRefused) {
    m_shrines.Add(5, true, true);
    CPoints points(&m_shrines.points[0].def);
    MarkerClient::MarkerInit init;
    init.dataId = 5;
    init.markerType = MarkerCommon::MARKER_TYPE_RES_SHRINE;
    MarkerClient::CMarker shrine(nullptr, init);
    init.markerType = MarkerCommon::MARKER_TYPE_CLIENT;
    MarkerClient::CMarker other(nullptr, init);
    init.dataId = 6;
    init.markerType = MarkerCommon::MARKER_TYPE_RES_SHRINE;
    MarkerClient::CMarker lost(nullptr, init);
    CWaypoint* tip = Open(0);
    tip->SetMarker(&other);
    EXPECT_TRUE(m_log.Has("IsResShrineMarker"));
    tip->SetMarker(&shrine);
    EXPECT_FALSE(m_log.Has("poiDef")) << "the shrine's point is found and shown";
    // Comes last because its log entry would spoil the check above that "poiDef" is absent; id 6
    // matches no point.
    tip->SetMarker(&lost);
    EXPECT_TRUE(m_log.Has("poiDef")) << "a shrine whose point is unknown";
}

}  // namespace
