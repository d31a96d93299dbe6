#include "Game/Net/NetMon.h"

#include "Services/Msg/MsgPerf.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <chrono>

#include <string>
#include <thread>
#include <vector>

namespace {

// The captions of the message and byte rates as the canvas paints them now.
std::vector<std::string> Captions(Canvas::CCanvas* control) {
    CPanelRecordingPainter painter;
    control->Paint(&painter);
    std::vector<std::string> captions;
    for (const auto& op : painter.ops)
        if (op.kind == CPanelRecordingPainter::Op::TEXT && op.text.find("Recv/sec") != std::string::npos)
            captions.push_back(op.text);
    return captions;
}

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

// A scale holds while the largest delta does not pass it (an equal one does
// not renew it) and for ten samples more; then the largest delta replaces it,
// 1 when nothing came. Rates are per second between samples, the first one
// over the five seconds of the timer. Reopening the panel starts afresh.
TEST(NetMon, ScalesAgeOutAndRatesFollowTheSampleSpacing) {
    NetMonOpen();
    auto* control = static_cast<Canvas::CCanvas*>(NetMonGetCanvasForTest());
    ASSERT_NE(nullptr, control);
    control->GetParent()->Layout();
    struct Step {
        uint32_t messages;  // delta of the sample; bytes are ten times it
        uint32_t nowMs;
        const char* messageCaption;
        const char* byteCaption;
    };
    const Step steps[] = {
        {100, 500, "20.00 Messages Recv/sec (scale:100.00)", "200.00 Bytes Recv/sec (scale:1000.00)"},
        {50, 2500, "25.00 Messages Recv/sec (scale:100.00)", "250.00 Bytes Recv/sec (scale:1000.00)"},
        {100, 4500, "50.00 Messages Recv/sec (scale:100.00)", "500.00 Bytes Recv/sec (scale:1000.00)"},
        {50, 6500}, {50, 8500}, {50, 10500}, {50, 12500}, {50, 14500}, {50, 16500}, {50, 18500},
        {50, 20500, "25.00 Messages Recv/sec (scale:100.00)", "250.00 Bytes Recv/sec (scale:1000.00)"},
        {50, 22500, "25.00 Messages Recv/sec (scale:100.00)", "250.00 Bytes Recv/sec (scale:1000.00)"},
        // Eleven samples since the scale was set: it ages out.
        {20, 24500, "10.00 Messages Recv/sec (scale:20.00)", "100.00 Bytes Recv/sec (scale:200.00)"},
        {10, 26500, "5.00 Messages Recv/sec (scale:20.00)", "50.00 Bytes Recv/sec (scale:200.00)"},
        {0, 28500}, {0, 30500}, {0, 32500}, {0, 34500}, {0, 36500}, {0, 38500}, {0, 40500}, {0, 42500}, {0, 44500},
        {0, 46500, "0.00 Messages Recv/sec (scale:20.00)", "0.00 Bytes Recv/sec (scale:200.00)"},
        {0, 48500, "0.00 Messages Recv/sec (scale:1.00)", "0.00 Bytes Recv/sec (scale:1.00)"},
        {40, 50500, "20.00 Messages Recv/sec (scale:40.00)", "200.00 Bytes Recv/sec (scale:400.00)"},
    };
    MsgPerfCount total{0, 0};
    int index = 0;
    for (const Step& step : steps) {
        total.count += step.messages;
        total.bytes += step.messages * 10;
        NetMonSampleForTest(&total, 1, step.nowMs);
        if (step.messageCaption) {
            const std::vector<std::string> captions = Captions(control);
            EXPECT_EQ((std::vector<std::string>{step.messageCaption, step.byteCaption}), captions) << "sample " << index;
        }
        ++index;
    }
    NetMonClose();

    NetMonOpen();
    control = static_cast<Canvas::CCanvas*>(NetMonGetCanvasForTest());
    ASSERT_NE(nullptr, control);
    control->GetParent()->Layout();
    EXPECT_EQ((std::vector<std::string>{"0.00 Messages Recv/sec (scale:1.00)", "0.00 Bytes Recv/sec (scale:1.00)"}),
              Captions(control));
    CPanelRecordingPainter painter;
    control->Paint(&painter);
    for (const auto& op : painter.ops)
        EXPECT_NE(CPanelRecordingPainter::Op::FILL, op.kind) << "a bar before the first sample";
    const MsgPerfCount fresh{15, 150};
    NetMonSampleForTest(&fresh, 1, 60000);
    EXPECT_EQ((std::vector<std::string>{"3.00 Messages Recv/sec (scale:15.00)", "30.00 Bytes Recv/sec (scale:150.00)"}),
              Captions(control));
    NetMonClose();
}

// The client thread's poll samples its receive counters only once the
// five-second timer has marked a sample due.
TEST(NetMon, PollSamplesOnlyWhenTheTimerMarkedASampleDue) {
    NetMonOpen();
    auto* control = static_cast<Canvas::CCanvas*>(NetMonGetCanvasForTest());
    ASSERT_NE(nullptr, control);
    control->GetParent()->Layout();
    const std::vector<std::string> none{"0.00 Messages Recv/sec (scale:1.00)", "0.00 Bytes Recv/sec (scale:1.00)"};
    ASSERT_NE(nullptr, MsgPropGet());  // the thread's counters
    for (int i = 0; i < 3; ++i)
        MsgPerfCountRecv(2, 700);
    NetMonPoll();
    EXPECT_EQ(none, Captions(control));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> captions = none;
    while (captions == none && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        NetMonPoll();
        captions = Captions(control);
    }
    ASSERT_EQ(2u, captions.size());
    EXPECT_NE(none[0], captions[0]);
    EXPECT_NE(none[1], captions[1]);
    NetMonClose();
}

}  // namespace
