#include "Engine/Controls/CtlView.h"

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

class CtlViewTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_procs.On(1, FRAME_MSG_NATIVE_SIZE, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            *p1.As<FrameNativeSizeRec>()->nativeSize = pageSize;
            return 0;
        });
        m_procs.On(1, FRAME_MSG_CONTROL_PROBE, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            probed = p1.U32();
            return 41;
        });
        m_procs.On(1, FRAME_MSG_FOCUS, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            pageFocus.push_back(p1.U32());
            return 0;
        });
    }
    static constexpr uint32_t FRAME_MSG_CONTROL_PROBE = 200;

    // A view of 100 x 100 holding a page of pageSize.
    FrameId Make(uint32_t styles) {
        CtlViewCreate create = {0, FrTest::CProcs::Proc(1), 0};
        const FrameId view = FrameCreate(parent, styles, 8, CtlViewBaseProc, &create);
        FrameSetPlacement(view, {0, 0}, {100, 100});
        Frame();
        return view;
    }
    static FrameId VBar(FrameId view) { return FrameGetChild(view, CTL_VIEW_CHILD_VBAR); }
    static FrameId HBar(FrameId view) { return FrameGetChild(view, CTL_VIEW_CHILD_HBAR); }
    static uint32_t Position(FrameId bar) {
        uint32_t value = 0;
        FrameSendMsg(bar, CTL_SCROLL_MSG_GET_POSITION, 0, &value);
        return value;
    }

    Vec2 pageSize = {50, 500};
    uint32_t probed = 0;
    std::vector<uint32_t> pageFocus;
};

TEST_F(CtlViewTest, VerticalTailExtendsTheRange) {
    const FrameId view = FrameCreate(parent, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, 8, CtlViewBaseProc, 0);
    FrameSetPlacement(view, {0, 0}, {100, 100});
    CtlViewSetScrollTailY(view, 40);
    CtlViewSetPage(view, 0, FrTest::CProcs::Proc(1), 0);
    Frame();
    const CtlViewScrollData data = CtlViewGetScrollData(view);
    EXPECT_EQ(1u, data.present);
    EXPECT_EQ(100u, data.page);
    EXPECT_EQ(0, data.min);
    EXPECT_EQ(560, data.max);
    // The bar takes its width on the right; the page's top is at the view's top.
    EXPECT_FLOAT_NEAR(84, FrameGetRect(VBar(view)).x0 - FrameGetRect(view).x0);
    const FrameId page = CtlViewGetPageFrameId(view);
    EXPECT_FLOAT_NEAR(100 - 500, FrameGetPosition(page).y);
    EXPECT_EQ(view, CtlViewFromPage(page));
}

TEST_F(CtlViewTest, BarsAppearOnlyWhenThePageIsTallerByMoreThanASlack) {
    struct Case {
        float height;
        bool bar;
    };
    for (const Case& c : {Case{100.05f, false}, Case{100.2f, true}, Case{80, false}}) {
        pageSize = {50, c.height};
        const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
        EXPECT_EQ(c.bar, VBar(view) != 0) << c.height;
        FrameDestroy(view);
    }
    // Bar changes reach the parent.
    notices.clear();
    pageSize = {50, 300};
    Make(CTL_VIEW_STYLE_SCROLL_ON_LEFT);
    bool sawBars = false;
    for (const CtlTest::Notice& n : notices)
        sawBars = sawBars || n.notifyId == CTL_VIEW_NOTIFY_BARS;
    EXPECT_TRUE(sawBars);
}

TEST_F(CtlViewTest, ScrollRequestWaitsForTheLayoutAndTrackClicksMoveByPageLessALine) {
    const FrameId view = FrameCreate(parent, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, 8, CtlViewBaseProc, 0);
    FrameSetPlacement(view, {0, 0}, {100, 100});
    CtlViewSetPage(view, 0, FrTest::CProcs::Proc(1), 0);
    CtlViewScrollToY(view, 200, true);
    EXPECT_EQ(0u, VBar(view));
    Frame();
    ASSERT_NE(0u, VBar(view));
    EXPECT_EQ(200u, Position(VBar(view)));
    // The page host carries the shown position.
    EXPECT_FLOAT_NEAR(200, FrameGetRect(CtlViewGetPageFrameId(view)).y0 - (FrameGetRect(view).y0 + 100 - 500));

    const FrameId bar = VBar(view);
    // The low track (arrows of 16, the thumb from 18 up): towards larger
    // positions by a page less a line.
    Mouse(bar, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 8, 17);
    EXPECT_EQ(200u + 100 - 32, Position(bar));
    Mouse(bar, FRAME_MSG_MOUSE_UP, 0, true, 0, 8, 17);
    // The high arrow moves back by a line.
    Mouse(bar, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 8, 95);
    EXPECT_EQ(200u + 100 - 32 - 32, Position(bar));
    Mouse(bar, FRAME_MSG_MOUSE_UP, 0, true, 0, 8, 95);
    // The bar's notifications stay in the view.
    for (const CtlTest::Notice& n : notices)
        EXPECT_NE(3u, n.notifyId);
}

TEST_F(CtlViewTest, WheelScrollsTheOnlyBarAndMessagesPassToThePage) {
    pageSize = {400, 50};
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_BOTTOM);
    ASSERT_EQ(0u, VBar(view));
    ASSERT_NE(0u, HBar(view));
    FrameMouseMsg wheel = {-120, 0, 10, 10, 1, 0, 0};
    Send(view, FRAME_MSG_MOUSE_WHEEL, &wheel);
    EXPECT_EQ(32u, Position(HBar(view)));
    wheel.button = 120;
    Send(view, FRAME_MSG_MOUSE_WHEEL, &wheel);
    EXPECT_EQ(0u, Position(HBar(view)));
    EXPECT_EQ(41, FrameSendMsg(view, FRAME_MSG_CONTROL_PROBE, 5, 0));
    EXPECT_EQ(5u, probed);
    // Focus changes of the view reach the page with their parameter.
    Send(view, FRAME_MSG_FOCUS, 1);
    Send(view, FRAME_MSG_FOCUS, 0);
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), pageFocus);
    // The page's notifications reach the view's parent unchanged.
    notices.clear();
    FrameNotifyParent(CtlViewGetPageFrameId(view), 9, 77, nullptr);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(8, notices[0].childCode);
    EXPECT_EQ(9u, notices[0].notifyId);
    EXPECT_EQ(77u, notices[0].value);
}

// The hover broadcast carries the new and the old focus: the bars are hot
// while the mouse is over the view or anything in it.
TEST_F(CtlViewTest, TheBarsAreHotWhileTheMouseIsOverTheView) {
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
    ASSERT_NE(0u, VBar(view));
    auto hot = [&] {
        uint32_t value = 2;
        FrameSendMsg(VBar(view), CTL_SCROLL_MSG_GET_HOT, 0, &value);
        return value;
    };
    for (const FrameHoverMsg& hover : {FrameHoverMsg{CtlViewGetPageFrameId(view), 0}, FrameHoverMsg{view, parent}}) {
        Frame::FrBroadcast(FRAME_MSG_HOVER_CHANGED, &hover, 0);
        EXPECT_EQ(1u, hot());
    }
    const FrameHoverMsg away{parent, view};
    Frame::FrBroadcast(FRAME_MSG_HOVER_CHANGED, &away, 0);
    EXPECT_EQ(0u, hot());
}

TEST_F(CtlViewTest, NativeSizeAddsTheBarToThePage) {
    pageSize = {50, 60};
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_BARS_ALWAYS);
    const Vec2 size = FrameMeasureNativeSize(view, {300, 300});
    EXPECT_FLOAT_NEAR(50 + CTL_SCROLL_LOOK_THICKNESS, size.x);
    EXPECT_FLOAT_NEAR(300, size.y);  // the bar asks for all the height it is offered
}

}  // namespace
