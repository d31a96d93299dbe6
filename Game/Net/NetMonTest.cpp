#include "Game/Net/NetMon.h"

#include "Services/Msg/MsgSchema.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Deltas of the counters per five seconds become rates; the busiest id sets
// the scale, and the bar under the mouse is described.
TEST(NetMon, SamplesBecomeRatesBarsAndCaptions) {
    NetMonOpen();
    IPanelCanvas* canvas = NetMonGetCanvasForTest();
    ASSERT_NE(nullptr, canvas);
    auto* control = static_cast<Canvas::CCanvas*>(canvas);
    // The panel's layout, as its next paint runs it.
    control->GetParent()->Layout();
    NPanel::Size size{};
    EXPECT_EQ(500, canvas->GetSize(&size)->cx);
    const MsgPerfCount first[] = {{10, 100}, {0, 0}, {5, 1000}};
    NetMonSampleForTest(first, 3, 1000);
    const MsgPerfCount second[] = {{60, 600}, {0, 0}, {10, 6000}, {25, 250}};
    control->OnMouseMove(0, NPanel::Point{450, 10});
    NetMonSampleForTest(second, 4, 6000);
    CPanelRecordingPainter painter;
    control->Paint(&painter);
    // 50 + 0 + 5 + 25 = 80 messages and 500 + 5000 + 250 bytes over 5 s.
    EXPECT_TRUE(painter.HasText("16.00 Messages Recv/sec (scale:50.00)")) << painter.ops.size();
    EXPECT_TRUE(painter.HasText("1150.00 Bytes Recv/sec (scale:5000.00)"));
    // The mouse at x 450 of 500 is over id 3 of four.
    EXPECT_TRUE(painter.HasText("MsgId:3 -  5.00 Msg/sec 50.00 Bytes/sec"));
    size_t bars = 0;
    for (const auto& op : painter.ops)
        bars += op.kind == CPanelRecordingPainter::Op::FILL ? 1 : 0;
    EXPECT_EQ(8u, bars);
    NetMonClose();
    EXPECT_EQ(nullptr, NetMonGetCanvasForTest());
}

}  // namespace
