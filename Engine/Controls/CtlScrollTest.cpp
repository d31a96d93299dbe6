#include "Engine/Controls/CtlScroll.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

// A look over the default one that records, at each message 85, the old
// position it carries and the position the bar reports then.
std::vector<std::pair<uint32_t, uint32_t>> s_positionChanges;

int32_t RecordingLookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlScrollLookProc);
    if (hdr.msgId == CTL_SCROLL_MSG_POSITION_CHANGED) {
        uint32_t now = 0;
        FrameSendMsg(hdr.frameId, CTL_SCROLL_MSG_GET_POSITION, 0, &now);
        s_positionChanges.emplace_back(p1.U32(), now);
    }
    return FrameDefProc(hdr, p1, p2);
}

class CtlScrollTest : public CtlTest::CFixture {
protected:
    // A vertical bar 20 x 400: arrows of 20 at each end, a track of 360.
    FrameId Make(uint32_t styles = 0, Vec2 size = {20, 400}, FrameProc proc = CtlScrollLookProc) {
        const FrameId id = FrameCreate(parent, styles, 4, proc, 0);
        FrameSetPlacement(id, {0, 0}, size);
        Frame();
        return id;
    }
    static void SetRange(FrameId id, int32_t min, int32_t max, uint32_t page) {
        CtlScrollRange range = {min, max};
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_RANGE, &range, 0);
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, page, 0);
    }
    static uint32_t Get(FrameId id, uint32_t msgId) {
        uint32_t value = 0;
        FrameSendMsg(id, msgId, 0, &value);
        return value;
    }
    static RectF PartRect(FrameId id, uint32_t msgId) {
        RectF frame = {0, 0, 20, 400}, out = {0, 0, 0, 0};
        FrameSendMsg(id, msgId, &frame, &out);
        return out;
    }
    // The bar's answer to a hit test at (x, y) of its 20 x 400.
    static int32_t Hit(FrameId id, float x, float y) {
        int32_t result = -1;
        FrameHitTestRec rec = {x, y, 20, 400, &result};
        Send(id, FRAME_MSG_HIT_TEST, &rec, 0);
        return result;
    }
    std::vector<uint32_t> Taken() {
        std::vector<uint32_t> ids = NoticeIds();
        notices.clear();
        return ids;
    }
};

TEST_F(CtlScrollTest, PositionIsClampedToTheRangeLessThePage) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 1000, 0);
    EXPECT_EQ(900u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
    EXPECT_EQ(900u, Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION));
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, -5, 0);
    EXPECT_EQ(0u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
    // A page that covers the range: position 0, no arrows, an empty thumb, no hover.
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 500, 0);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, 1000, 0);
    EXPECT_EQ(0u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
    EXPECT_FLOAT_NEAR(0, PartRect(id, CTL_SCROLL_MSG_LOW_ARROW_RECT).y1);
    const RectF thumb = PartRect(id, CTL_SCROLL_MSG_THUMB_RECT);
    EXPECT_FLOAT_NEAR(thumb.y0, thumb.y1);
    EXPECT_NEAR(200.0f, thumb.y1, 0.01f);  // in the middle of the bar
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 0, 10, 200);
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_HOVERED));
    // Not scrollable with a range above 0: position 0 all the same.
    SetRange(id, 100, 200, 500);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 150, 0);
    EXPECT_EQ(0u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
}

TEST_F(CtlScrollTest, APressIsReleasedWhenTheBarStopsScrolling) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 5);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, 200, 0);  // still scrollable
    EXPECT_EQ(CTL_SCROLL_ACTION_LOW_ARROW, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, 1000, 0);
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_HOVERED));
    // Scrollable again: a new press is taken.
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, 100, 0);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 5);
    EXPECT_EQ(CTL_SCROLL_ACTION_LOW_ARROW, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
}

TEST_F(CtlScrollTest, ALookHearsEachPositionChangeAfterItIsStored) {
    const FrameId id = Make(0, {20, 400}, RecordingLookProc);
    SetRange(id, 0, 1000, 100);
    s_positionChanges.clear();
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION, 300, 0);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 300, 0);  // no change
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 2000, 0);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 300}, {300, 900}}), s_positionChanges);
}

TEST_F(CtlScrollTest, ThumbLengthFollowsThePageButNeverBelow64) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 500);
    RectF thumb = PartRect(id, CTL_SCROLL_MSG_THUMB_RECT);
    EXPECT_FLOAT_NEAR(180, thumb.y1 - thumb.y0);
    EXPECT_FLOAT_NEAR(380, thumb.y1);  // position 0: against the high arrow
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, 10, 0);
    thumb = PartRect(id, CTL_SCROLL_MSG_THUMB_RECT);
    EXPECT_FLOAT_NEAR(64, thumb.y1 - thumb.y0);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 990, 0);
    thumb = PartRect(id, CTL_SCROLL_MSG_THUMB_RECT);
    EXPECT_FLOAT_NEAR(20, thumb.y0);  // the end: against the low arrow
}

TEST_F(CtlScrollTest, HeldArrowRepeatsAfterHalfASecondThenEveryTenth) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 5);  // the low arrow
    EXPECT_EQ(CTL_SCROLL_ACTION_LOW_ARROW, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_EQ((std::vector<uint32_t>{3}), Taken());
    std::vector<int> at;
    for (int step = 1; step <= 84; ++step) {
        ui.Advance(0.01f);
        if (!Taken().empty())
            at.push_back(step);
    }
    // Float steps of 0.01 s land within a step of the schedule.
    ASSERT_EQ(4u, at.size()) << at.size();
    EXPECT_NEAR(50, at[0], 1);
    EXPECT_NEAR(60, at[1], 1);
    EXPECT_NEAR(70, at[2], 1);
    EXPECT_NEAR(80, at[3], 1);
    // Off the arrow the repeats stop without a release.
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 10, 200);
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_HOVERED));
    for (int step = 0; step < 30; ++step)
        ui.Advance(0.01f);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(CTL_SCROLL_ACTION_LOW_ARROW, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 10, 200);
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_PRESSED));

    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 395);  // the high arrow
    EXPECT_EQ((std::vector<uint32_t>{4}), Taken());
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 10, 395);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 100);  // the track below the thumb
    EXPECT_EQ((std::vector<uint32_t>{5}), Taken());
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 10, 100);
    FrameMouseMsg wheel = {120, 0, 10, 100, 1, 0, 0};
    Send(id, FRAME_MSG_MOUSE_WHEEL, &wheel);
    wheel.button = -120;
    Send(id, FRAME_MSG_MOUSE_WHEEL, &wheel);
    EXPECT_EQ((std::vector<uint32_t>{4, 3}), Taken());
}

TEST_F(CtlScrollTest, DraggingTheThumbReportsPositionsBetweenTheEnds) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 350);  // the thumb {316, 380}
    EXPECT_EQ(CTL_SCROLL_ACTION_THUMB, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_TRUE(Taken().empty());  // a press on the thumb does not move it
    std::vector<uint32_t> values;
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == CTL_SCROLL_NOTIFY_POSITION)
            values.push_back(n.value);
    };
    // Held 2 above its centre; the centre moved a quarter up its travel {52, 348}.
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 10, 128);
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, false, 1, 10, -500);
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, false, 1, 10, 900);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION, 900, 0);
    // A held thumb is not eased: the shown position follows at once.
    EXPECT_EQ(900u, Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION));
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, false, 1, 10, 900);
    EXPECT_EQ((std::vector<uint32_t>{675, 900, 0, 0}), values);
}

TEST_F(CtlScrollTest, AnimatedPositionEasesAndReportsTheShownPosition) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    notices.clear();
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION, 500, 0);
    EXPECT_EQ(500u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
    EXPECT_EQ(0u, Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION));
    ui.Advance(0.02f);
    const uint32_t partway = Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION);
    EXPECT_GT(partway, 0u);
    EXPECT_LT(partway, 500u);
    for (int i = 0; i < 60; ++i)
        ui.Advance(0.02f);
    EXPECT_EQ(500u, Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION));
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(CTL_SCROLL_NOTIFY_POSITION, notices.back().notifyId);
    EXPECT_EQ(500u, notices.back().value);
}

TEST_F(CtlScrollTest, ShowRangeMovesOnlyWhenTheTargetIsOutOfView) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 300, 0);
    notices.clear();
    CtlScrollRange inside = {320, 350};
    FrameSendMsg(id, CTL_SCROLL_MSG_SHOW_RANGE, &inside, 0);
    EXPECT_EQ(300u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
    EXPECT_TRUE(notices.empty());
    CtlScrollRange below = {380, 450};
    FrameSendMsg(id, CTL_SCROLL_MSG_SHOW_RANGE, &below, 0);
    EXPECT_EQ(350u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
    // Larger than the page and starting above the view: its end shows.
    CtlScrollRange large = {100, 320};
    FrameSendMsg(id, CTL_SCROLL_MSG_SHOW_RANGE, &large, 0);
    EXPECT_EQ(220u, Get(id, CTL_SCROLL_MSG_GET_POSITION));
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(220u, notices.back().value);
}

TEST_F(CtlScrollTest, TheTrackAnswersOnlyOverItsMiddleHalf) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    auto hit = [id](float x, float y) { return Hit(id, x, y); };
    // The track {5, 15}, the thumb {316, 380} across the whole width.
    EXPECT_EQ(1, hit(10, 200));
    EXPECT_EQ(1, hit(5.1f, 200));
    EXPECT_EQ(1, hit(14.9f, 200));
    EXPECT_EQ(0, hit(4.9f, 200));
    EXPECT_EQ(0, hit(15.1f, 200));
    EXPECT_EQ(1, hit(2, 350));
    EXPECT_EQ(1, hit(2, 5));
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 2, 200);
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_TRUE(Taken().empty());
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 200);
    EXPECT_EQ(CTL_SCROLL_ACTION_LOW_TRACK, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_EQ((std::vector<uint32_t>{5}), Taken());
}

TEST_F(CtlScrollTest, TheThumbStaysOnTheTrackForARangeThatDoesNotStartAtZero) {
    const FrameId id = Make();
    SetRange(id, 500, 1500, 100);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 1400, 0);
    EXPECT_FLOAT_NEAR(20, PartRect(id, CTL_SCROLL_MSG_THUMB_RECT).y0);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 500, 0);
    EXPECT_FLOAT_NEAR(380, PartRect(id, CTL_SCROLL_MSG_THUMB_RECT).y1);
}

// The track on each side of the thumb's centre is its own action, and a
// part's edges belong to it from its low side up to, not including, its
// high one: the low arrow ends where the track begins.
TEST_F(CtlScrollTest, EachSideOfTheThumbAndEachPartsEdgesActAsTheirOwn) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 500, 0);  // the thumb about {152, 216}
    const struct {
        float x, y;
        uint32_t notice;
    } presses[] = {{10, 100, 5}, {10, 300, 6}, {10, 19.9f, 3}, {10, 20, 5}, {10, 380, 4}, {10, 379.9f, 6},
                   {5, 100, 5},  {14.9f, 300, 6}};
    for (const auto& press : presses) {
        notices.clear();
        Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, press.x, press.y);
        EXPECT_EQ((std::vector<uint32_t>{press.notice}), Taken()) << press.x << ", " << press.y;
        Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, press.x, press.y);
    }
    auto hit = [id](float x, float y) { return Hit(id, x, y); };
    EXPECT_EQ(1, hit(5, 100));
    EXPECT_EQ(0, hit(15, 100));
    EXPECT_EQ(1, hit(0, 10));
    EXPECT_EQ(0, hit(20, 10));
    EXPECT_EQ(0, hit(10, 400));
}

// Only the left button presses and releases; a release updates the hover
// and gives a dragged thumb its easing back; leaving the bar clears the
// hover.
TEST_F(CtlScrollTest, TheLeftButtonAloneActsAndAReleaseRestoresHoverAndEasing) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 1, true, 2, 10, 5);
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_TRUE(Taken().empty());
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 350);  // the thumb
    Mouse(id, FRAME_MSG_MOUSE_UP, 1, true, 1, 10, 350);
    EXPECT_EQ(CTL_SCROLL_ACTION_THUMB, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 10, 100);  // released over the low track
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_EQ(CTL_SCROLL_ACTION_LOW_TRACK, Get(id, CTL_SCROLL_MSG_GET_HOVERED));
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION, 500, 0);
    ui.Advance(0.02f);
    const uint32_t shown = Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION);
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, 500u);
    Send(id, FRAME_MSG_MOUSE_OVER, 0, 0);
    EXPECT_EQ(CTL_SCROLL_ACTION_NONE, Get(id, CTL_SCROLL_MSG_GET_HOVERED));
}

// A press on the thumb shows the position at once though it was easing;
// once the shown position has arrived, further frames tell nothing.
TEST_F(CtlScrollTest, APressOnTheThumbStopsTheEasingAndAStillBarTellsNothing) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION, 900, 0);
    ui.Advance(0.01f);
    ASSERT_LT(Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION), 900u);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 340);  // the thumb, drawn near the top still
    EXPECT_EQ(CTL_SCROLL_ACTION_THUMB, Get(id, CTL_SCROLL_MSG_GET_PRESSED));
    EXPECT_EQ(900u, Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION));
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 10, 340);
    for (int i = 0; i < 5; ++i)
        ui.Advance(0.02f);
    notices.clear();
    for (int i = 0; i < 5; ++i)
        ui.Advance(0.02f);
    EXPECT_TRUE(Taken().empty());
}

// A wheel turned by nothing counts as turned down; a range already in view
// edge to edge moves nothing, one just past either edge scrolls to it.
TEST_F(CtlScrollTest, AStillWheelScrollsDownAndATargetOnTheViewsEdgesStays) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    notices.clear();
    FrameMouseMsg wheel = {0, 0, 10, 100, 1, 0, 0};
    Send(id, FRAME_MSG_MOUSE_WHEEL, &wheel);
    EXPECT_EQ((std::vector<uint32_t>{3}), Taken());
    const struct {
        int32_t a, b, position;
    } targets[] = {{300, 400, 300}, {299, 399, 299}, {301, 401, 301}, {250, 400, 300}, {300, 450, 300}};
    for (const auto& t : targets) {
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_POSITION_NOW, 300, 0);
        CtlScrollRange range = {t.a, t.b};
        FrameSendMsg(id, CTL_SCROLL_MSG_SHOW_RANGE, &range, 0);
        EXPECT_EQ(static_cast<uint32_t>(t.position), Get(id, CTL_SCROLL_MSG_GET_POSITION)) << t.a << "-" << t.b;
        // The bar eases there: nothing is shown moved before the next frame.
        EXPECT_EQ(300u, Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION)) << t.a << "-" << t.b;
    }
}

// The look draws again when the hover or the press changes.
TEST_F(CtlScrollTest, TheLookDrawsAgainWhenTheHoverOrThePressChanges) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    Frame();
    const std::vector<uint32_t> still = DrawnColours();
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 0, 10, 395);  // over the high arrow
    Frame();
    EXPECT_NE(still, DrawnColours());
    const std::vector<uint32_t> hovered = DrawnColours();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 395);
    Frame();
    EXPECT_NE(hovered, DrawnColours());
}

TEST_F(CtlScrollTest, DefaultLookColoursThePressedArrowAndTurnsForHorizontalBars) {
    const FrameId id = Make();
    SetRange(id, 0, 1000, 100);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 5);
    Frame();
    // Track pieces, low arrow (pressed and hovered), high arrow, thumb.
    EXPECT_EQ((std::vector<uint32_t>{0xFF404040u, 0xFF404040u, 0xFF6060C0u, 0xFF808080u, 0xFF808080u}),
              DrawnColours());
    const FrameId bar = Make(CTL_SCROLL_STYLE_HORIZONTAL, {400, 20});
    SetRange(bar, 0, 1000, 100);
    // The low arrow lies at the right end.
    Mouse(bar, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 395, 10);
    EXPECT_EQ(CTL_SCROLL_ACTION_LOW_ARROW, Get(bar, CTL_SCROLL_MSG_GET_PRESSED));
    Mouse(bar, FRAME_MSG_MOUSE_UP, 0, true, 0, 395, 10);
    Mouse(bar, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 30, 10);  // position 0: the thumb at the left
    EXPECT_EQ(CTL_SCROLL_ACTION_THUMB, Get(bar, CTL_SCROLL_MSG_GET_PRESSED));
}

}  // namespace
