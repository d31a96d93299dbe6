/*
 * Drives a CAnnouncement through a scene whose handlers pass it the two request messages and the
 * child notifications, then checks the frames that result. The test widget has a fixed size and
 * finishes only when told, so each test decides when an announcement ends. Request broadcasts a
 * widget request and returns the new frame; Finish sends the notification a widget gives when it
 * is done. That notification runs straight into the part, so its effects can be checked right
 * after the call.
 */
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"

#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Gameplay;

constexpr uint32_t FIRST_CODE = 100028;
constexpr uint32_t FIRST_LAYER = 800037;
constexpr uint32_t ANCHOR = 12;
constexpr float WIDGET_W = 200.0f;
constexpr float WIDGET_H = 50.0f;

class GpAnnouncementTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void SetUp() override {
        // Anchor points are not part of the fixture, so they are cleared before and after each
        // test.
        AnchorPointClearAll();
        for (uint32_t msg : {ANNOUNCEMENT_MSG_TEXT, ANNOUNCEMENT_MSG_WIDGET})
            m_procs.On(0, msg, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
                return m_part.OnMessage(hdr.msgId, p1, p2);
            });
        m_procs.On(0, FRAME_MSG_CHILD_NOTIFY, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
            // The part returns 0 for codes outside its range, and those notifications get the
            // default handling.
            if (m_part.OnChildNotify(*p1.As<const FrameNotifyRec>()))
                return 1;
            return FrameDefProc(hdr, p1, p2);
        });
        // The announcement widget: a fixed native size; 72 finishes it at once.
        m_procs.On(1, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            FrameNativeSizeRec* rec = p1.As<FrameNativeSizeRec>();
            *rec->nativeSize = {WIDGET_W, WIDGET_H};
            return 1;
        });
        m_procs.On(1, FRAME_MSG_EX + 1, [](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            // This reaches OnChildNotify while Show is still waiting for its message to return,
            // the nested case that a replace has to cope with.
            FrameNotifyParent(hdr.frameId, FRAME_NOTIFY_EX, 0, nullptr);
            return 1;
        });
        m_part.Init(m_scene, FIRST_CODE, FIRST_CODE + 100000, FIRST_LAYER, FIRST_LAYER + 100000);
        AnchorPointSetWithFlags(ANCHOR, {500.0f, 400.0f}, 1);
        AnchorPointSetWithFlags(ANCHOR + 1, {100.0f, 100.0f}, 1);
    }
    void TearDown() override {
        DestroyScene();
        AnchorPointClearAll();
    }

    FrameId Request(uint32_t anchor, uint32_t flags) {
        AnnouncementWidgetRequest request{FrTest::CProcs::Proc(1), nullptr, flags, anchor};
        // Starts at 0 and is set by the part through p2; a refused request also gives 0.
        FrameId out = 0;
        FrameBroadcastMsg(ANNOUNCEMENT_MSG_WIDGET, &request, &out);
        return out;
    }
    uint32_t Starts(FrameId frame) const { return m_procs.CountFor(frame, FRAME_MSG_EX); }
    void Finish(FrameId frame) { FrameNotifyParent(frame, FRAME_NOTIFY_EX, 0, nullptr); }

    CAnnouncement m_part;
};

TEST_F(GpAnnouncementTest, RequestsForOneAnchorShowOneAfterAnother) {
    // Watches the start message so that Starts can count it.
    m_procs.Watch({FRAME_MSG_EX});
    const FrameId a = Request(ANCHOR, 0);
    const FrameId b = Request(ANCHOR, 0);
    const FrameId c = Request(ANCHOR, 0);
    const FrameId other = Request(ANCHOR + 1, 0);
    ASSERT_TRUE(a && b && c && other);
    // The part steps its counters before use, so the first frame gets the second code and layer of
    // the ranges.
    EXPECT_EQ(static_cast<int32_t>(FIRST_CODE + 1), FrameGetChildCode(a));
    EXPECT_EQ(static_cast<int32_t>(FIRST_LAYER + 1), FrameGetZOrder(a));
    m_part.Layout({0.0f, 0.0f, 1024.0f, 768.0f});
    EXPECT_TRUE(FrameIsShown(a));
    EXPECT_TRUE(FrameIsShown(other));  // another anchor runs at the same time
    EXPECT_FALSE(FrameIsShown(b));
    EXPECT_FALSE(FrameIsShown(c));
    EXPECT_EQ(1u, Starts(a));
    EXPECT_EQ(0u, Starts(b));

    // One call destroys a and starts b; b is shown without another Layout.
    Finish(a);
    EXPECT_FALSE(FrameIsValid(a));
    EXPECT_EQ(1u, Starts(b));
    EXPECT_TRUE(FrameIsShown(b));
    EXPECT_EQ(0u, Starts(c));
    // A waiting announcement that goes away leaves its queue.
    FrameDestroy(c);
    Finish(b);
    EXPECT_FALSE(FrameIsValid(b));
    // Alone in its queue, d starts at once. An entry left behind by c would have kept it waiting.
    const FrameId d = Request(ANCHOR, 0);
    EXPECT_EQ(1u, Starts(d));
}

TEST_F(GpAnnouncementTest, ReplaceFinishesTheNewestQueuedOne) {
    const FrameId a = Request(ANCHOR, 0);
    const FrameId b = Request(ANCHOR, 0);
    // b is the newest entry, so it goes; a keeps showing and c waits behind it.
    const FrameId c = Request(ANCHOR, ANNOUNCEMENT_FLAG_REPLACE);
    EXPECT_TRUE(FrameIsValid(a));
    EXPECT_FALSE(FrameIsValid(b));
    EXPECT_TRUE(FrameIsValid(c));
    // Alone in the queue, the one showing is asked to finish.
    const FrameId d = Request(ANCHOR + 1, 0);
    // d finishes inside this request, which empties the queue, so e is added as the head and
    // starts.
    const FrameId e = Request(ANCHOR + 1, ANNOUNCEMENT_FLAG_REPLACE);
    EXPECT_FALSE(FrameIsValid(d));
    EXPECT_TRUE(FrameIsShown(e));
}

TEST_F(GpAnnouncementTest, LayoutAlignsOnTheAnchorAndClampsIntoTheRectangle) {
    // The anchor is (500, 400) and the frame 200 by 50. Centred it starts at (400, 375); in the
    // 600 by 410 rectangle it can start no further than (400, 360). In the last row the upper
    // limit for x is 150 - 200 = -50, and the lower clamp then raises it to 20.
    const struct {
        uint32_t flags;
        RectF rect;
        float x, y;
    } rows[] = {
        {0, {0, 0, 1024, 768}, 400, 375},
        {ANNOUNCEMENT_FLAG_LEFT | ANNOUNCEMENT_FLAG_BOTTOM, {0, 0, 1024, 768}, 500, 400},
        {ANNOUNCEMENT_FLAG_RIGHT | ANNOUNCEMENT_FLAG_TOP, {0, 0, 1024, 768}, 300, 350},
        {ANNOUNCEMENT_FLAG_RIGHT | ANNOUNCEMENT_FLAG_LEFT | ANNOUNCEMENT_FLAG_TOP | ANNOUNCEMENT_FLAG_BOTTOM,
         {0, 0, 1024, 768}, 500, 400},
        {ANNOUNCEMENT_FLAG_LEFT, {0, 0, 600, 410}, 400, 360},
        // Narrower than the frame: the left edge wins.
        {0, {20, 0, 150, 768}, 20, 375},
    };
    for (const auto& row : rows) {
        const FrameId frame = Request(ANCHOR, row.flags);
        m_part.Layout(row.rect);
        m_ui.Advance();
        const RectF r = FrameGetRect(frame);
        EXPECT_FLOAT_NEAR(row.x, r.x0) << row.flags;
        EXPECT_FLOAT_NEAR(row.y, r.y0) << row.flags;
        EXPECT_FLOAT_NEAR(WIDGET_W, r.x1 - r.x0);
        // Emptying the queue makes the next row's frame the head, the only entry that Layout
        // places.
        Finish(frame);
    }
}

TEST_F(GpAnnouncementTest, CodesAndLayersWrapWithinTheirRanges) {
    CAnnouncement small;
    const FrameId scene = FrameCreate(0, 0x8, 9, FrTest::CProcs::Proc(2), nullptr);
    // Three codes and two layers are few enough for both counters to wrap within four requests.
    small.Init(scene, 10, 13, 50, 52);
    std::vector<int32_t> codes, layers;
    for (int i = 0; i < 4; ++i) {
        const FrameId frame = small.Show(FrTest::CProcs::Proc(1), nullptr, 1, 0);
        codes.push_back(FrameGetChildCode(frame));
        layers.push_back(FrameGetZOrder(frame));
        FrameDestroy(frame);
    }
    // The code wraps to 10 on the third frame and the layer to 50 on the second, each independent
    // of the other.
    EXPECT_EQ((std::vector<int32_t>{11, 12, 10, 11}), codes);
    EXPECT_EQ((std::vector<int32_t>{51, 50, 51, 50}), layers);
    FrameDestroy(scene);
}

TEST_F(GpAnnouncementTest, TextRequestsShowABannerAndBadAnchorsAreRefused) {
    const wchar text[] = u"Zone";
    // Banner flags, text, banner anchor, queue anchor, queue flags, colour.
    const Ui::AnnouncementRequestRec request{Ui::ANNOUNCEMENT_ALIGN_LEFT, text, 3, ANCHOR, 0, {248, 197, 110, 255}};
    FrameBroadcastMsg(ANNOUNCEMENT_MSG_TEXT, &request, nullptr);
    // A text request hands back no frame id, so the banner is found by the first code the part
    // gives out.
    const FrameId shown = Child(FIRST_CODE + 1);
    ASSERT_NE(0u, shown);
    EXPECT_TRUE(FrameIsShown(shown));
    const Ui::CAnnouncementBannerFrame* banner = Ui::CAnnouncementBannerFrame::FromFrameId(shown);
    ASSERT_NE(nullptr, banner);
    EXPECT_EQ(3u, banner->GetAnchor());
    EXPECT_EQ(uint32_t(Ui::ANNOUNCEMENT_ALIGN_LEFT), banner->GetFlags());
    // Alpha is the top byte: 255, 248, 197 and 110 are FF, F8, C5 and 6E.
    EXPECT_EQ(0xFFF8C56Eu, banner->GetColor());
    EXPECT_TRUE(banner->IsSweeping());  // started by the queue
    // The banner runs its four seconds and then finishes.
    for (int i = 0; i < 300 && FrameIsValid(shown); ++i)
        m_ui.Advance(0.05f);
    // The loop allows up to 300 * 0.05 = 15 seconds, well past the banner's running time, and
    // stops early once the frame is gone.
    EXPECT_FALSE(FrameIsValid(shown));

    TestSupport::CLogLines log;
    // Show refuses this anchor before it uses up a code or creates a frame.
    EXPECT_EQ(0u, Request(56, 0));
    EXPECT_TRUE(log.Has("anchor 56", LOG_ERROR));
}

}  // namespace
