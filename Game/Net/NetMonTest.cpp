#include "Game/Net/NetMon.h"

#include "Services/Msg/MsgSchema.h"
#include "Services/Panel/Panel.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const std::vector<PanelDrawOp>& ops) {
    std::vector<std::string> texts;
    for (const PanelDrawOp& op : ops) {
        if (op.kind == PanelDrawOp::TEXT)
            texts.push_back(op.text);
    }
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts) {
        if (t == text)
            return true;
    }
    return false;
}

// Deltas of the counters per five seconds become rates; the busiest id sets
// the scale, and the bar under the mouse is described.
TEST(NetMon, SamplesBecomeRatesBarsAndCaptions) {
    NetMonOpen();
    IPanelCanvas* canvas = NetMonGetCanvasForTest();
    ASSERT_NE(nullptr, canvas);
    EXPECT_FLOAT_NEAR(500.0f, canvas->Width());
    const MsgPerfCount first[] = {{10, 100}, {0, 0}, {5, 1000}};
    NetMonSampleForTest(first, 3, 1000);
    const MsgPerfCount second[] = {{60, 600}, {0, 0}, {10, 6000}, {25, 250}};
    canvas->DeliverMouseMove(450, 10);
    NetMonSampleForTest(second, 4, 6000);
    const std::vector<PanelDrawOp> ops = canvas->LastPaint();
    const std::vector<std::string> texts = Texts(ops);
    // 50 + 0 + 5 + 25 = 80 messages and 500 + 5000 + 250 bytes over 5 s.
    EXPECT_TRUE(Has(texts, "16.00 Messages Recv/sec (scale:50.00)")) << texts.size();
    EXPECT_TRUE(Has(texts, "1150.00 Bytes Recv/sec (scale:5000.00)"));
    // The mouse at x 450 of 500 is over id 3 of four.
    EXPECT_TRUE(Has(texts, "MsgId:3 -  5.00 Msg/sec 50.00 Bytes/sec"));
    size_t bars = 0;
    for (const PanelDrawOp& op : ops)
        bars += op.kind == PanelDrawOp::FILL ? 1 : 0;
    EXPECT_EQ(8u, bars);
    NetMonClose();
    EXPECT_EQ(nullptr, NetMonGetCanvasForTest());
}

}  // namespace
