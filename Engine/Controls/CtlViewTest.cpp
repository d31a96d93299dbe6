/*
 * Tests the scrolling view through the frame system: each test makes a view under the fixture's
 * parent, drives it with messages, layouts or measurements, and reads rects, bar positions, sizes
 * or notices back. Pages and headers are numbered test procedures with made-up native sizes, so
 * changing pageSize and laying out again stands for content that grows or shrinks. Many expected
 * numbers follow from a view of 100 x 100 and bars 16 thick. Since y runs up while scroll
 * positions count down from the page's top, a larger position raises the page.
 */
#include "Engine/Controls/CtlView.h"

#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Procedure 1 is the usual page, 2 the header and 3 the page whose size depends on the offer.
// Their handlers write to the members below, so a test that counts calls has to clear the counts
// first.
class CtlViewTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_procs.On(1, FRAME_MSG_NATIVE_SIZE, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            const FrameNativeSizeRec* query = p1.As<FrameNativeSizeRec>();
            // The answer is pageSize whatever is offered, and the offer is recorded. A test can
            // therefore check the limits the view measures with apart from the size that comes
            // out.
            asked.push_back({query->availableWidth, query->availableHeight});
            *query->nativeSize = pageSize;
            return 0;
        });
        // Copies each size report, since the notice only lends a pointer to it. A test that sets
        // its own onNotice replaces this handler and collects no sizeChanges.
        onNotice = [this](const CtlTest::Notice& n) {
            if (n.notifyId == CTL_VIEW_NOTIFY_PAGE_SIZE)
                sizeChanges.push_back(*static_cast<const CtlViewPageSizeChanged*>(n.data));
        };
        // A page that takes half the width it is offered, down to 40.
        m_procs.On(3, FRAME_MSG_NATIVE_SIZE, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            const FrameNativeSizeRec* query = p1.As<FrameNativeSizeRec>();
            // An offer of 100 gives 50, and an offer of 75 gives 37.5, which is raised to 40.
            // Offered 40, the page answers 40 again, so the size settles there.
            ++halvingAsked;
            *query->nativeSize = {std::max(40.0f, query->availableWidth / 2), 60};
            return 0;
        });
        m_procs.On(2, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            *p1.As<FrameNativeSizeRec>()->nativeSize = {40, 20};
            return 0;
        });
        // 41 here and 43 below are answers a test can recognise: when a message sent to the view
        // returns one of them, the result came from the page.
        m_procs.On(1, FRAME_MSG_CONTROL_PROBE, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            probed = p1.U32();
            return 41;
        });
        m_procs.On(1, FRAME_MSG_EX, [](const FrameMsgHdr&, FrameParam, FrameParam) { return 43; });
        m_procs.On(1, FRAME_MSG_FOCUS, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            pageFocus.push_back(p1.U32());
            return 0;
        });
    }
    // Differs from every CTL_VIEW_MSG value, so it cannot be mistaken for one of the view's own
    // control messages.
    static constexpr uint32_t FRAME_MSG_CONTROL_PROBE = 200;

    // A view of 100 x 100 holding a page of pageSize.
    FrameId Make(uint32_t styles) {
        CtlViewCreate create = {0, FrTest::CProcs::Proc(1), 0};
        const FrameId view = FrameCreate(parent, styles, 8, CtlViewBaseProc, &create);
        FrameSetPlacement(view, {0, 0}, {100, 100});
        // Bars and the page's place come from a layout, so one has run before the view is
        // returned. Tests that need the state before it, or a tail set first, create the view
        // themselves.
        Frame();
        return view;
    }
    static bool UnderViewForTest(FrameId view) {
        // No focus frame counts as not over the view. The bars, the host and the page lie below
        // the view in the frame tree, so the mouse over one of them counts as over the view.
        const FrameId over = FrameGetMouseFocusFrame();
        return over && (over == view || FrameIsAncestor(view, over));
    }
    static FrameId VBar(FrameId view) { return FrameGetChild(view, CTL_VIEW_CHILD_VBAR); }
    static FrameId HBar(FrameId view) { return FrameGetChild(view, CTL_VIEW_CHILD_HBAR); }
    static uint32_t Position(FrameId bar) {
        uint32_t value = 0;
        FrameSendMsg(bar, CTL_SCROLL_MSG_GET_POSITION, 0, &value);
        return value;
    }

    static CtlViewScrollData Data(FrameId view, uint32_t msgId) {
        // The nines show up a field the view leaves unwritten: it then fails the comparison, where
        // a preset 0 could pass for a real minimum or an absent bar.
        CtlViewScrollData data = {9, 9, 9, 9, 9};
        FrameSendMsg(view, msgId, 0, &data);
        return data;
    }
    // The rect of a child relative to the view's corner.
    static RectF Within(FrameId view, FrameId child) {
        // Taking off the view's corner lets the expected rects be written from 0, wherever the
        // parent puts the view.
        const RectF v = FrameGetRect(view), c = FrameGetRect(child);
        return {c.x0 - v.x0, c.y0 - v.y0, c.x1 - v.x0, c.y1 - v.y0};
    }
    static void ExpectRect(const RectF& want, const RectF& got, const char* what) {
        EXPECT_FLOAT_NEAR(want.x0, got.x0) << what;
        EXPECT_FLOAT_NEAR(want.y0, got.y0) << what;
        EXPECT_FLOAT_NEAR(want.x1, got.x1) << what;
        EXPECT_FLOAT_NEAR(want.y1, got.y1) << what;
    }
    void Relayout(FrameId view) {
        // The page's answer changes with pageSize, which the frame system cannot notice by itself.
        // Its measured size is invalidated first, then the view's layout, and the frame that
        // follows measures and places the page anew.
        FrameInvalidateNativeSize(CtlViewGetPageFrameId(view));
        FrameInvalidateLayout(view);
        Frame();
    }

    // Five times as tall as the view Make builds, so a vertical bar style brings a bar unless a
    // test sets another size.
    Vec2 pageSize = {50, 500};
    std::vector<Vec2> asked;  // the page's native size queries
    std::vector<CtlViewPageSizeChanged> sizeChanges;
    int halvingAsked = 0;
    uint32_t probed = 0;
    std::vector<uint32_t> pageFocus;
};

// With a tail the page may scroll on until only that much of it shows. The range grows by the
// view's height less the tail: 500 + (100 - 40) = 560, and the last position is 560 - 100 = 460,
// which leaves 40 of the 500 in sight.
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
    // The page is 400 taller than the view and its top is aligned, so its lower edge lies at -400.
    EXPECT_FLOAT_NEAR(100 - 500, FrameGetPosition(page).y);
    EXPECT_EQ(view, CtlViewFromPage(page));
}

// The slack is 0.1: a page of 100.05 in a view of 100 gets no bar, one of 100.2 does. Without it,
// rounding in a page that just fits would make a bar come and take room from the page.
TEST_F(CtlViewTest, BarsAppearOnlyWhenThePageIsTallerByMoreThanASlack) {
    struct Case {
        float height;
        bool bar;
    };
    for (const Case& c : {Case{100.05f, false}, Case{100.2f, true}, Case{80, false}}) {
        pageSize = {50, c.height};
        const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
        EXPECT_EQ(c.bar, VBar(view) != 0) << c.height;
        // Gone before the next case, which creates its view under the same parent with the same
        // child code 8.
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
    // No layout has run, so there is no bar that could take the position. The view has to keep the
    // request until the bar exists, and the checks after Frame() show that it is not lost.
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
    // The step is 100 - 32 = 68, from 200 to 268, so one line of the old content stays in sight
    // after the jump.
    EXPECT_EQ(200u + 100 - 32, Position(bar));
    Mouse(bar, FRAME_MSG_MOUSE_UP, 0, true, 0, 8, 17);
    // The high arrow moves back by a line.
    Mouse(bar, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 8, 95);
    // One line back from 268 gives 236. The high arrow goes towards 0 because the page's top is at
    // the high end of the bar.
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
    // The first field carries the wheel's turn and is changed below as button. With no vertical
    // bar the turn goes to the horizontal one: -120 moves it from 0 to 32 and 120 takes it back to
    // 0.
    FrameMouseMsg wheel = {-120, 0, 10, 10, 1, 0, 0};
    Send(view, FRAME_MSG_MOUSE_WHEEL, &wheel);
    EXPECT_EQ(32u, Position(HBar(view)));
    wheel.button = 120;
    Send(view, FRAME_MSG_MOUSE_WHEEL, &wheel);
    EXPECT_EQ(0u, Position(HBar(view)));
    EXPECT_EQ(41, FrameSendMsg(view, FRAME_MSG_CONTROL_PROBE, 5, 0));
    EXPECT_EQ(5u, probed);
    EXPECT_EQ(43, FrameSendMsg(view, FRAME_MSG_EX, 0, 0));  // the first control message too
    // Enabling the view enables the page alike.
    FrameEnable(view, false);
    // The enabled state is set on the view alone; the page has to follow in both directions, or it
    // would go on taking input inside a disabled view.
    EXPECT_FALSE(FrameIsEnabled(CtlViewGetPageFrameId(view)));
    FrameEnable(view, true);
    EXPECT_TRUE(FrameIsEnabled(CtlViewGetPageFrameId(view)));
    // Focus changes of the view reach the page with their parameter.
    Send(view, FRAME_MSG_FOCUS, 1);
    Send(view, FRAME_MSG_FOCUS, 0);
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), pageFocus);
    // The page's notifications reach the view's parent unchanged.
    notices.clear();
    FrameNotifyParent(CtlViewGetPageFrameId(view), 9, 77, nullptr);
    ASSERT_EQ(1u, notices.size());
    // The child code is 8, the view's own under the parent, so the parent sees the page's notice
    // as coming from the view and needs no knowledge of the host between them.
    EXPECT_EQ(8, notices[0].childCode);
    EXPECT_EQ(9u, notices[0].notifyId);
    EXPECT_EQ(77u, notices[0].value);
    FrameNotifyParent(CtlViewGetPageFrameId(view), FRAME_NOTIFY_EX, 5, nullptr);
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(FRAME_NOTIFY_EX, notices[1].notifyId);
}

// The hover broadcast carries the new and the old focus: the bars are hot
// while the mouse is over the view or anything in it.
TEST_F(CtlViewTest, TheBarsAreHotWhileTheMouseIsOverTheView) {
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
    ASSERT_NE(0u, VBar(view));
    auto hot = [&] {
        // Neither answer the bar can give here, so a query that goes unanswered fails both the hot
        // and the cold check.
        uint32_t value = 2;
        FrameSendMsg(VBar(view), CTL_SCROLL_MSG_GET_HOT, 0, &value);
        return value;
    };
    // The two messages put the mouse over the page, which lies below the view, and over the view
    // itself. Both must count as over the view.
    for (const FrameHoverMsg& hover : {FrameHoverMsg{CtlViewGetPageFrameId(view), 0}, FrameHoverMsg{view, parent}}) {
        Frame::FrBroadcast(FRAME_MSG_HOVER_CHANGED, &hover, 0);
        EXPECT_EQ(1u, hot());
    }
    // Here the view is only the old focus. A check that looked at both fields of the message would
    // leave the bar hot.
    const FrameHoverMsg away{parent, view};
    Frame::FrBroadcast(FRAME_MSG_HOVER_CHANGED, &away, 0);
    EXPECT_EQ(0u, hot());
}

TEST_F(CtlViewTest, NativeSizeAddsTheBarToThePage) {
    pageSize = {50, 60};
    // A page of 50 x 60 fits, so without the style for lasting bars there would be no bar to add
    // to the width.
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_BARS_ALWAYS);
    const Vec2 size = FrameMeasureNativeSize(view, {300, 300});
    EXPECT_FLOAT_NEAR(50 + CTL_SCROLL_LOOK_THICKNESS, size.x);
    EXPECT_FLOAT_NEAR(300, size.y);  // the bar asks for all the height it is offered
}

TEST_F(CtlViewTest, LayoutGivesTheHeaderAndTheBarsTheirEdgesAndThePageTheRest) {
    struct Case {
        uint32_t styles;
        RectF vBar, hBar, host;
    };
    const RectF header = {0, 80, 100, 100};
    // The header takes the top 20 over the full width and leaves 80. The vertical bar takes 16 at
    // its side over all of that height, the horizontal bar 16 of what is left beside it, and the
    // host keeps 100 - 16 = 84 by 80 - 16 = 64. The second case mirrors the sides, which catches
    // an edge that is fixed by mistake.
    const Case cases[] = {
        {CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM, {84, 0, 100, 80}, {0, 0, 84, 16},
         {0, 16, 84, 80}},
        {CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_TOP, {0, 0, 16, 80}, {16, 64, 100, 80},
         {16, 0, 100, 64}},
    };
    pageSize = {300, 500};
    for (const Case& c : cases) {
        const FrameId view = Make(c.styles);
        CtlViewCreate create = {0, FrTest::CProcs::Proc(2), 0};
        const FrameId made = static_cast<FrameId>(FrameSendMsg(view, CTL_VIEW_MSG_SET_HEADER, &create, 0));
        Frame();
        FrameId asked = 0;
        FrameSendMsg(view, CTL_VIEW_MSG_GET_HEADER, 0, &asked);
        ASSERT_NE(0u, made);
        EXPECT_EQ(made, asked);
        ASSERT_NE(0u, VBar(view));
        ASSERT_NE(0u, HBar(view));
        ExpectRect(header, Within(view, made), "header");
        ExpectRect(c.vBar, Within(view, VBar(view)), "vertical bar");
        ExpectRect(c.hBar, Within(view, HBar(view)), "horizontal bar");
        ExpectRect(c.host, Within(view, FrameGetChild(view, CTL_VIEW_CHILD_HOST)), "host");
        const CtlViewScrollData v = Data(view, CTL_VIEW_MSG_GET_SCROLL_Y), h = Data(view, CTL_VIEW_MSG_GET_SCROLL_X);
        EXPECT_EQ(1u, v.present);
        // The bars' page sizes are the host's size, 84 x 64, not the view's, while the maxima are
        // the page's full 300 and 500.
        EXPECT_EQ(64u, v.page);
        EXPECT_EQ(0, v.min);
        EXPECT_EQ(500, v.max);
        EXPECT_EQ(1u, h.present);
        EXPECT_EQ(84u, h.page);
        EXPECT_EQ(300, h.max);
        // A hidden header gives its height back to the page.
        FrameSendMsg(view, CTL_VIEW_MSG_SHOW_HEADER, 0, 0);
        Frame();
        EXPECT_FALSE(FrameIsShown(made));
        // Without the 20 of the header the host is 100 - 16 = 84 high.
        EXPECT_EQ(84u, Data(view, CTL_VIEW_MSG_GET_SCROLL_Y).page);
        // A new header takes the old one's place.
        const FrameId second = static_cast<FrameId>(FrameSendMsg(view, CTL_VIEW_MSG_SET_HEADER, &create, 0));
        // Setting a header destroys the one before it, so an id kept from the earlier call is no
        // longer valid.
        EXPECT_FALSE(FrameIsValid(made));
        EXPECT_EQ(second, FrameGetChild(view, CTL_VIEW_CHILD_HEADER));
        FrameDestroy(view);
    }
}

TEST_F(CtlViewTest, ThePageIsMeasuredUnlimitedAlongEachAxisThatCanScroll) {
    const float U = FRAME_SIZE_UNLIMITED;
    struct Case {
        uint32_t styles;
        Vec2 page;
        std::vector<Vec2> asked;
    };
    // A bar style for an axis makes the offer along it unlimited; otherwise the offer is the
    // host's size, with 0.1 added to the width only. In the first case the 500 high page brings a
    // vertical bar, so the width is offered again as 100 - 16 + 0.1 = 84.1. With both styles there
    // is no limit to shrink, and the one offer listed is unlimited both ways.
    const Case cases[] = {
        {CTL_VIEW_STYLE_SCROLL_ON_RIGHT, {50, 500}, {{100.1f, U}, {84.1f, U}}},
        {CTL_VIEW_STYLE_SCROLL_ON_BOTTOM, {400, 50}, {{U, 100}, {U, 84}}},
        {CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM, {400, 500}, {{U, U}}},
        {0, {50, 60}, {{100.1f, 100}}},
    };
    for (const Case& c : cases) {
        pageSize = c.page;
        // Cleared before Make, whose layout sends the queries that are compared.
        asked.clear();
        const FrameId view = Make(c.styles);
        // The first pass; a bar that came lays the view out again.
        ASSERT_LE(c.asked.size(), asked.size()) << c.styles;
        for (size_t i = 0; i < c.asked.size(); ++i) {
            EXPECT_FLOAT_NEAR(c.asked[i].x, asked[i].x) << c.styles << " query " << i;
            EXPECT_FLOAT_NEAR(c.asked[i].y, asked[i].y) << c.styles << " query " << i;
        }
        FrameDestroy(view);
    }
}

// The page's corner in the host (y up) and its size, by style; the wheel
// reaches the view only while a bar is there.
TEST_F(CtlViewTest, ThePageSitsInTheHostByItsStyles) {
    struct Case {
        uint32_t styles;
        Vec2 page;
        Vec2 position, size;
        bool bar;
    };
    const uint32_t R = CTL_VIEW_STYLE_SCROLL_ON_RIGHT, B = CTL_VIEW_STYLE_SCROLL_ON_BOTTOM;
    const uint32_t BOTTOM = CTL_VIEW_STYLE_PAGE_BOTTOM, RIGHT = CTL_VIEW_STYLE_PAGE_RIGHT;
    const uint32_t FW = CTL_VIEW_STYLE_FILL_WIDTH, FH = CTL_VIEW_STYLE_FILL_HEIGHT;
    // An unscrolled page hangs from the top: 60 high in 100 gives y = 40. The bottom style gives y
    // = 0, but a page with a vertical bar keeps its top aligned at 100 - 500 = -400. The right
    // style moves a 50 wide page to 50 and leaves one too wide at 0. Filling stretches the page to
    // the host, which is 84 along an axis a bar has narrowed.
    const Case cases[] = {
        {0, {50, 60}, {0, 40}, {50, 60}, false},
        {BOTTOM, {50, 60}, {0, 0}, {50, 60}, false},
        {BOTTOM, {50, 150}, {0, 0}, {50, 150}, false},  // no vertical bar style: at the bottom all the same
        {BOTTOM | R, {50, 500}, {0, -400}, {50, 500}, true},
        {RIGHT, {50, 60}, {50, 40}, {50, 60}, false},
        {RIGHT, {150, 60}, {0, 40}, {150, 60}, false},
        {FW | FH, {50, 60}, {0, 0}, {100, 100}, false},
        {FW | R, {50, 500}, {0, -400}, {84, 500}, true},
        {FH | B, {400, 50}, {0, 0}, {400, 84}, true},
    };
    for (const Case& c : cases) {
        pageSize = c.page;
        const FrameId view = Make(c.styles);
        const FrameId page = CtlViewGetPageFrameId(view);
        EXPECT_FLOAT_NEAR(c.position.x, FrameGetPosition(page).x) << c.styles;
        EXPECT_FLOAT_NEAR(c.position.y, FrameGetPosition(page).y) << c.styles;
        EXPECT_FLOAT_NEAR(c.size.x, FrameGetSize(page).x) << c.styles;
        EXPECT_FLOAT_NEAR(c.size.y, FrameGetSize(page).y) << c.styles;
        EXPECT_EQ(c.bar ? 0x31u : 0x11u, FrameMouseGetEnable(view)) << c.styles;
        // Unscrolled: the page sits in the host where it was placed.
        const RectF host = Within(view, FrameGetChild(view, CTL_VIEW_CHILD_HOST)), shown = Within(view, page);
        EXPECT_FLOAT_NEAR(c.position.x, shown.x0 - host.x0) << c.styles;
        EXPECT_FLOAT_NEAR(c.position.y, shown.y0 - host.y0) << c.styles;
        FrameDestroy(view);
    }
}

TEST_F(CtlViewTest, ThePageSizeChangeIsReportedWithTheBarsBeforeAndAfter) {
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
    // The first layout counts as a change too, reported with no bar before it and a bar after it.
    ASSERT_EQ(1u, sizeChanges.size());
    EXPECT_FLOAT_NEAR(50, sizeChanges[0].sizeAfter.x);
    EXPECT_FLOAT_NEAR(500, sizeChanges[0].sizeAfter.y);
    EXPECT_EQ(0u, sizeChanges[0].verticalBefore.present);
    EXPECT_EQ(1u, sizeChanges[0].verticalAfter.present);
    EXPECT_EQ(500, sizeChanges[0].verticalAfter.max);
    EXPECT_EQ(0u, sizeChanges[0].horizontalAfter.present);
    // The same size again: no report.
    Relayout(view);
    EXPECT_EQ(1u, sizeChanges.size());
    // The first step changes the height alone, from 500 to 700, and the second the width alone, so
    // a comparison that looked at one axis would miss a report.
    for (const Vec2 next : {Vec2{50, 700}, Vec2{60, 700}}) {
        const Vec2 before = pageSize;
        pageSize = next;
        Relayout(view);
        ASSERT_FALSE(sizeChanges.empty());
        const CtlViewPageSizeChanged& c = sizeChanges.back();
        EXPECT_FLOAT_NEAR(before.x, c.sizeBefore.x);
        EXPECT_FLOAT_NEAR(before.y, c.sizeBefore.y);
        EXPECT_FLOAT_NEAR(next.x, c.sizeAfter.x);
        EXPECT_FLOAT_NEAR(next.y, c.sizeAfter.y);
        EXPECT_EQ(static_cast<int32_t>(before.y), c.verticalBefore.max);
        EXPECT_EQ(700, c.verticalAfter.max);
    }
    // One report from the first layout and one for each of the two steps; the layout with an
    // unchanged size added none.
    EXPECT_EQ(3u, sizeChanges.size());
}

TEST_F(CtlViewTest, ScrollRequestsMoveTheBarsNowOrWhenTheRangeAllows) {
    pageSize = {300, 500};
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM);
    auto displayed = [](FrameId bar) {
        uint32_t value = 0;
        FrameSendMsg(bar, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION, 0, &value);
        return value;
    };
    // Both bars leave a host of 84 x 84 over a page of 300 x 500, so 50 is in range and the bar
    // takes it without waiting for a layout.
    CtlViewScrollToY(view, 50, true);
    EXPECT_EQ(50u, Position(VBar(view)));
    EXPECT_EQ(50u, displayed(VBar(view)));
    // Without the immediate flag the target changes at once and only the displayed position lags.
    // Code that reads the plain position gets the place the bar is heading for.
    CtlViewScrollTo to = {40, 0};
    FrameSendMsg(view, CTL_VIEW_MSG_SCROLL_TO_X, &to, 0);
    EXPECT_EQ(40u, Position(HBar(view)));
    EXPECT_EQ(0u, displayed(HBar(view)));  // it glides there
    // Out of range: both wait until a layout makes room.
    CtlViewScrollToY(view, 600, true);
    // 310 lies past the horizontal range of 300, as 600 does past the vertical one of 500. Neither
    // is cut to the end of the range: the positions stay at 40 and 50.
    to = {310, 1};
    FrameSendMsg(view, CTL_VIEW_MSG_SCROLL_TO_X, &to, 0);
    EXPECT_EQ(50u, Position(VBar(view)));
    EXPECT_EQ(40u, Position(HBar(view)));
    // With 400 x 800 the last positions are 400 - 84 = 316 and 800 - 84 = 716, so the waiting 310
    // and 600 can both be taken in full.
    pageSize = {400, 800};
    Relayout(view);
    EXPECT_EQ(600u, Position(VBar(view)));
    EXPECT_EQ(310u, Position(HBar(view)));
    // The host shows the bars' positions at once.
    const RectF page = Within(view, CtlViewGetPageFrameId(view));
    EXPECT_FLOAT_NEAR(-310, page.x0);
    // The host runs from 16 to 100. Unscrolled, the page's lower edge is at 100 - 800 = -700, and
    // the position of 600 raises it to -100.
    EXPECT_FLOAT_NEAR(84 - 800 + 600 + 16, page.y0);
    // The ends of the range are in it.
    CtlViewScrollToY(view, 0, true);
    EXPECT_EQ(0u, Position(VBar(view)));
    CtlViewScrollToY(view, 800, true);
    // 800 is the end of the range and so accepted at once, but the bar stops where the last 84 of
    // the page fill the host, at 716.
    EXPECT_EQ(800u - 84, Position(VBar(view)));
    // A bar's own position report moves it.
    FrameNotifyParent(VBar(view), CTL_SCROLL_NOTIFY_POSITION, 300, nullptr);
    // The notice is sent by hand in the bar's name. The view answers it by setting the bar, so the
    // position changes although the bar itself was not touched.
    EXPECT_EQ(300u, Position(VBar(view)));
    // A page that fits again drops the bars and their offsets with them.
    pageSize = {50, 60};
    Relayout(view);
    ASSERT_EQ(0u, VBar(view));
    const RectF fitting = Within(view, CtlViewGetPageFrameId(view));
    EXPECT_FLOAT_NEAR(0, fitting.x0);
    EXPECT_FLOAT_NEAR(100 - 60, fitting.y0);
}

TEST_F(CtlViewTest, ScrollToRectShowsTheRectOnBothBars) {
    pageSize = {300, 500};
    const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM);
    // y runs up from the page's bottom and position 0 shows its top:
    // 300..340 lies 160..200 below the top.
    CtlViewScrollToRect(view, {120.4f, 300.5f, 179.6f, 339.5f});
    // The rect starts out beyond both ends of the shown part, so each bar moves just far enough to
    // bring the far edge in. The edges are widened to whole units: 179.6 becomes 180, which gives
    // 180 - 84 = 96, and 500 - 300 = 200 gives 200 - 84 = 116.
    EXPECT_EQ(180u - 84, Position(HBar(view)));
    EXPECT_EQ(200u - 84, Position(VBar(view)));
}

TEST_F(CtlViewTest, TheTailLetsThePageScrollUntilOnlyThatMuchShows) {
    struct Case {
        int32_t tail;
        int32_t max;
    };
    pageSize = {400, 50};
    // A tail of 40 adds 100 - 40 = 60 to the 400 and one of 99 adds 1. A tail of 0 means none, and
    // one of 100, the whole width, adds nothing, so both leave 400.
    for (const Case& c : {Case{0, 400}, Case{40, 460}, Case{99, 401}, Case{100, 400}}) {
        const FrameId view = FrameCreate(parent, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM, 8, CtlViewBaseProc, 0);
        FrameSetPlacement(view, {0, 0}, {100, 100});
        CtlViewSetScrollTailX(view, c.tail);
        CtlViewSetPage(view, 0, FrTest::CProcs::Proc(1), 0);
        Frame();
        const CtlViewScrollData h = Data(view, CTL_VIEW_MSG_GET_SCROLL_X);
        EXPECT_EQ(100u, h.page) << c.tail;
        EXPECT_EQ(0, h.min) << c.tail;
        EXPECT_EQ(c.max, h.max) << c.tail;
        FrameDestroy(view);
    }
}

// The width the page answers is offered to it again until it answers with what it was offered, or
// four measurements are made. From 1000 the answers are 500, 250, 125 and 62.5, and the last one
// stands. From 80 the second answer repeats the first, so two are enough.
TEST_F(CtlViewTest, NativeSizeMeasuresThePageAgainWithItsOwnAnswerAtMostFourTimes) {
    struct Case {
        float available;
        int measured;
        float width;
    };
    // 300 -> 150 -> 75 -> 40 -> 40; 1000 does not settle in four.
    for (const Case& c : {Case{300, 4, 40}, Case{80, 2, 40}, Case{1000, 4, 62.5f}}) {
        const FrameId view = FrameCreate(parent, 0, 8, CtlViewBaseProc, 0);
        CtlViewSetPage(view, 0, FrTest::CProcs::Proc(3), 0);
        // Reset after the page is made, so that only the measurements of the next call are
        // counted.
        halvingAsked = 0;
        const Vec2 size = FrameMeasureNativeSize(view, {c.available, 300});
        EXPECT_EQ(c.measured, halvingAsked) << c.available;
        EXPECT_FLOAT_NEAR(c.width, size.x) << c.available;
        EXPECT_FLOAT_NEAR(60, size.y) << c.available;
        FrameDestroy(view);
    }
}

// A view with its own bar look.
int32_t OwnBarLook(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Names the standard bar look as its base and leaves the rest to the default procedure. It
    // differs from that look only in its identity, which FrameHasClass can tell apart.
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlScrollLookProc);
    return FrameDefProc(hdr, p1, p2);
}
int32_t OwnBarsView(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlViewBaseProc);
    // The view asks itself for the procedure of its bars, and p2 points to where the answer goes.
    // A class built on the view can answer first and so choose the look.
    if (hdr.msgId == CTL_VIEW_MSG_GET_BAR_PROC) {
        *p2.As<FrameProc>() = OwnBarLook;
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

TEST_F(CtlViewTest, BarsComeAndGoWithThePageInTheLookTheViewAsksFor) {
    std::vector<CtlViewBarsChanged> changes;
    // Takes the place of the fixture's handler and keeps the bar reports in order, since the order
    // is checked too.
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == CTL_VIEW_NOTIFY_BARS)
            changes.push_back(*static_cast<const CtlViewBarsChanged*>(n.data));
    };
    pageSize = {300, 500};
    CtlViewCreate create = {0, FrTest::CProcs::Proc(1), 0};
    const FrameId view = FrameCreate(parent, CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM, 8,
                                     OwnBarsView, &create);
    FrameSetPlacement(view, {0, 0}, {100, 100});
    Frame();
    ASSERT_NE(0u, VBar(view));
    ASSERT_NE(0u, HBar(view));
    EXPECT_TRUE(FrameHasClass(VBar(view), OwnBarLook));
    EXPECT_TRUE(FrameHasClass(HBar(view), OwnBarLook));
    EXPECT_TRUE(FrameTestStyles(HBar(view), CTL_SCROLL_STYLE_HORIZONTAL));
    EXPECT_FALSE(FrameTestStyles(VBar(view), CTL_SCROLL_STYLE_HORIZONTAL));
    // One report per bar, the vertical one first: a page of 300 x 500 is too large for the view
    // both ways.
    ASSERT_EQ(2u, changes.size());
    const uint32_t came[2][3] = {{0, 1, 1}, {1, 0, 1}};  // horizontal, vertical, present
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(came[i][0], changes[i].horizontal) << i;
        EXPECT_EQ(came[i][1], changes[i].vertical) << i;
        EXPECT_EQ(came[i][2], changes[i].present) << i;
    }
    // A page that fits again drops both.
    pageSize = {50, 60};
    Relayout(view);
    EXPECT_EQ(0u, VBar(view));
    EXPECT_EQ(0u, HBar(view));
    // The two from before and one for each bar that went, again the vertical one first.
    ASSERT_EQ(4u, changes.size());
    for (size_t i = 2; i < 4; ++i)
        EXPECT_EQ(0u, changes[i].present) << i;
    EXPECT_EQ(1u, changes[2].vertical);
    EXPECT_EQ(1u, changes[3].horizontal);
    // The handler refers to the local vector, so it is taken off before the vector is gone; a
    // later bar notice would write into dead memory.
    onNotice = nullptr;
}

TEST_F(CtlViewTest, BarClicksAndWheelTurnsMoveByLinesAndThePageFollowsTheGlide) {
    pageSize = {50, 1500};
    CtlViewCreate create = {0, FrTest::CProcs::Proc(1), 0};
    const FrameId view = FrameCreate(parent, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, 8, CtlViewBaseProc, &create);
    FrameSetPlacement(view, {0, 0}, {100, 300});
    Frame();
    const FrameId bar = VBar(view);
    ASSERT_NE(0u, bar);
    // 1200 is the last position: 1500 of page less 300 of view.
    CtlViewScrollToY(view, 1200, true);
    ASSERT_EQ(1200u, Position(bar));
    // The thumb sits at the bottom: a click on the track above it goes back
    // by a page less a line.
    Mouse(bar, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 8, 200);
    Mouse(bar, FRAME_MSG_MOUSE_UP, 0, true, 0, 8, 200);
    // The page step is 300 - 32 = 268 and leads to 932. It is checked before the line step
    // changes, as the line is part of it.
    EXPECT_EQ(1200u - (300 - 32), Position(bar));
    // The wheel over the bar, and over the view: 0 or less goes down a line.
    CtlViewSetLineStep(view, 10);
    struct Turn {
        bool onBar;
        int32_t delta;
        int32_t move;
    };
    int32_t expected = 1200 - (300 - 32);
    // From 932 the turns lead to 942, 932, 942, 952 and 942. The size of a turn does not matter,
    // only its sign: 1 goes back as far as 120 does, and 0 counts as down.
    for (const Turn& t : {Turn{true, -120, 10}, Turn{true, 120, -10}, Turn{false, -120, 10}, Turn{false, 0, 10},
                          Turn{false, 1, -10}}) {
        FrameMouseMsg wheel = {t.delta, 0, 8, 150, 1, 0, 0};
        Send(t.onBar ? bar : view, FRAME_MSG_MOUSE_WHEEL, &wheel);
        expected += t.move;
        EXPECT_EQ(static_cast<uint32_t>(expected), Position(bar)) << t.onBar << " " << t.delta;
    }
    // The page glides along with the bar's shown position.
    CtlViewScrollToY(view, 200, false);
    const FrameId page = CtlViewGetPageFrameId(view);
    uint32_t shown = 0;
    // The glide takes an unstated number of frames, so the loop ends at the target, with 200
    // frames as a bound that turns a stuck glide into a failure instead of a hang.
    for (int i = 0; i < 200 && shown != 200; ++i) {
        Frame();
        FrameSendMsg(bar, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION, 0, &shown);
    }
    EXPECT_EQ(200u, shown);
    EXPECT_FLOAT_NEAR(300 - 1500 + 200, Within(view, page).y0);
}

// Asked before its first layout, the view makes the bars it always has and
// stacks header, bars and page.
TEST_F(CtlViewTest, NativeSizeStacksTheHeaderTheBarsAndThePage) {
    struct Case {
        uint32_t styles;
        bool header;
        Vec2 size;
    };
    const uint32_t ALL = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ON_BOTTOM |
                         CTL_VIEW_STYLE_BARS_ALWAYS;
    pageSize = {50, 60};
    // Without bars the heights add up, 60 + 20 = 80, and the width is the larger of the page's 50
    // and the header's 40.
    const Case cases[] = {
        {0, false, {50, 60}},
        {0, true, {50, 80}},
        // The bars take what they are offered: the vertical one the height
        // left under the header, the horizontal one the width left beside it.
        {ALL, true, {300, 280}},
        {ALL, false, {300, 300}},
    };
    for (const Case& c : cases) {
        CtlViewCreate create = {0, FrTest::CProcs::Proc(1), 0};
        const FrameId view = FrameCreate(parent, c.styles, 8, CtlViewBaseProc, &create);
        if (c.header) {
            CtlViewCreate header = {0, FrTest::CProcs::Proc(2), 0};
            FrameSendMsg(view, CTL_VIEW_MSG_SET_HEADER, &header, 0);
        }
        const Vec2 size = FrameMeasureNativeSize(view, {300, 300});
        // No layout has run, so a bar found here was made by the measurement itself.
        EXPECT_EQ((c.styles & CTL_VIEW_STYLE_BARS_ALWAYS) != 0, VBar(view) != 0) << c.styles;
        EXPECT_EQ((c.styles & CTL_VIEW_STYLE_BARS_ALWAYS) != 0, HBar(view) != 0) << c.styles;
        EXPECT_FLOAT_NEAR(c.size.x, size.x) << c.styles << " " << c.header;
        EXPECT_FLOAT_NEAR(c.size.y, size.y) << c.styles << " " << c.header;
        FrameDestroy(view);
    }
}

// The mouse is in place before the bar exists and does not move afterwards, so no hover change
// arrives to make the bar hot. The view has to look up the mouse focus when it makes the bar.
TEST_F(CtlViewTest, ABarMadeUnderTheMouseIsHotAtOnce) {
    for (const bool over : {true, false}) {
        pageSize = {50, 60};
        const FrameId view = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
        // The point is given as a fraction of 1024 x 768. An x of 50 falls within the view's 100
        // and 900 far outside, which the next line confirms before the bar is made.
        ui.PostMouse(26, 5, (over ? 50 : 900) / 1024.0f, 50 / 768.0f);
        ASSERT_EQ(over, UnderViewForTest(view));
        pageSize = {50, 500};
        Relayout(view);
        ASSERT_NE(0u, VBar(view));
        uint32_t hot = 2;
        FrameSendMsg(VBar(view), CTL_SCROLL_MSG_GET_HOT, 0, &hot);
        EXPECT_EQ(over ? 1u : 0u, hot);
        FrameDestroy(view);
    }
}

}  // namespace
