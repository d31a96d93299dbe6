/*
 * Drives the layout side of the frame API and checks the rects, sizes and messages that come out
 * of it. A typical test creates frames under the root, gives them a placement, lets the harness
 * advance, and only then reads the rects, since placements take effect during the advance.
 * Coordinates have y growing upwards, and child placements are relative to the parent while
 * FrameGetRect answers in root space. Native sizes come from a table that a test fills before
 * advancing, and a counter of the queries shows whether an answer was cached. The root is 1024 x
 * 768 unless a test builds its harness with another size.
 */
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

// Uses EXPECT throughout, so one wrong edge does not hide the other three. Callers inside loops
// add a SCOPED_TRACE where the case would otherwise be unclear from the failure.
void ExpectRect(const RectF& expected, const RectF& actual) {
    // An infinite edge would pass the relative comparison.
    EXPECT_TRUE(std::isfinite(actual.x0) && std::isfinite(actual.y0) && std::isfinite(actual.x1) &&
                std::isfinite(actual.y1))
        << actual.x0 << " " << actual.y0 << " " << actual.x1 << " " << actual.y1;
    EXPECT_FLOAT_NEAR(expected.x0, actual.x0);
    EXPECT_FLOAT_NEAR(expected.y0, actual.y0);
    EXPECT_FLOAT_NEAR(expected.x1, actual.x1);
    EXPECT_FLOAT_NEAR(expected.y1, actual.y1);
}

// Shared setup for the layout tests. Members are built in declaration order and destroyed in
// reverse, so procs exists before the harness starts and is still there when the harness shuts
// down.
class FrameRectTest : public testing::Test {
protected:
    FrameRectTest() {
        // Proc 1 answers its native size from the table.
        procs.On(1, FRAME_MSG_NATIVE_SIZE, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            *p1.As<FrameNativeSizeRec>()->nativeSize = native[hdr.frameId];
            // Counted on every query that reaches the proc, so a test can compare the count before
            // and after a call to tell a cached size from a fresh one.
            ++nativeQueries;
            return 0;
        });
    }

    // A parent of 0 puts the frame directly under the root. The code defaults to 1 even for
    // several siblings, because duplicate child codes are accepted; tests pass other codes mainly
    // to keep siblings apart.
    FrameId Create(FrameId parent, uint32_t proc = 0, uint32_t styles = 0, int32_t code = 1) {
        return FrameCreate(parent, styles, code, CProcs::Proc(proc), 0);
    }
    // The rect is relative to the parent: {10, 20, 30, 25} in a parent whose corner is at 100, 200
    // comes out as {110, 220, 130, 225}.
    FrameId Placed(FrameId parent, const RectF& rect, uint32_t proc = 0, uint32_t styles = 0) {
        const FrameId id = Create(parent, proc, styles);
        FrameSetRect(id, rect);
        return id;
    }
    // Anchors and placement values as a widget's own placement would set them.
    static void Anchor(FrameId id, uint32_t anchors, float left, float bottom, float right, float top) {
        // Writes the fields of the internal frame directly, in the order left, bottom, right, top.
        // Plain writes announce nothing, so the frame is queued by hand afterwards, and the caller
        // still has to advance before reading the rect.
        Frame::CFrame* frame = Frame::FrFromId(id);
        frame->anchors = anchors;
        frame->placement[0] = left;
        frame->placement[1] = bottom;
        frame->placement[2] = right;
        frame->placement[3] = top;
        Frame::FrRectQueue(frame, false);
    }

    CProcs procs;
    CHarness ui;
    std::map<FrameId, Vec2> native;
    int nativeQueries = 0;
};

}  // namespace

// Covers how the display size and scale become the root size, with 1024 x 768 as the minimum.
TEST(FrameRootSize, DisplaySizesScaleUpToTheMinimumKeepingTheAspect) {
    struct Case {
        uint32_t width, height;
        float scale;
        float rootWidth, rootHeight;
    };
    // The size is divided by the scale, then enlarged until both sides reach the minimum: 1280 x
    // 600 needs 768 / 600 = 1.28, giving 1638.4 x 768. The last two rows show a ceiling of 100
    // times the minimum on the long side: 100 x 10000 would grow by 10.24 to a height of 102400,
    // but 768 * 100 = 76800 is expected, and 10000 x 50 stops at 1024 * 100 = 102400.
    const Case cases[] = {
        {1280, 600, 1.0f, 1638.4f, 768.0f},  {800, 600, 1.0f, 1024.0f, 768.0f},
        {1920, 1080, 1.0f, 1920.0f, 1080.0f}, {2048, 1536, 2.0f, 1024.0f, 768.0f},
        {100, 10000, 1.0f, 1024.0f, 76800.0f}, {10000, 50, 1.0f, 102400.0f, 768.0f},
    };
    for (const Case& c : cases) {
        CHarness ui(c.width, c.height, c.scale);
        EXPECT_FLOAT_NEAR(c.rootWidth, FrameGetRootSize().x) << c.width << "x" << c.height;
        EXPECT_FLOAT_NEAR(c.rootHeight, FrameGetRootSize().y) << c.width << "x" << c.height;
        // The pixel size follows the scale alone: 0.5 at scale 2, and still 1 for 1280 x 600
        // although its root was enlarged.
        EXPECT_FLOAT_NEAR(1.0f / c.scale, FrameGetPixelSize());
    }
    // A window that reports a zero size keeps the root it had.
    CHarness ui(1600, 900);
    // The resize is only posted here; the advance that follows has to process it before the check
    // means anything.
    ui.PostResize(0, 900);
    ui.Advance();
    EXPECT_FLOAT_NEAR(1600.0f, FrameGetRootSize().x);
}

// Follows a placement through two levels of parents, then checks the anchor edge cases and the
// conversions between client and root space on the same tree.
TEST_F(FrameRectTest, PlacementsBecomeRectsInRootSpace) {
    const FrameId top = Create(0);
    ui.Advance();
    // A frame that was never given a placement covers the whole root.
    ExpectRect({0, 0, 1024, 768}, FrameGetRect(top));
    const FrameId a = Placed(top, {100, 200, 300, 260});
    const FrameId b = Placed(a, {10, 20, 30, 25});
    ui.Advance();
    ExpectRect({100, 200, 300, 260}, FrameGetRect(a));
    ExpectRect({110, 220, 130, 225}, FrameGetRect(b));
    // Size and position are read back in the parent's space, so b answers 30 - 10 = 20 and x = 10,
    // not the 110 of its root-space rect.
    EXPECT_FLOAT_NEAR(20.0f, FrameGetSize(b).x);
    EXPECT_FLOAT_NEAR(10.0f, FrameGetPosition(b).x);
    FramePlacement placement;
    FrameGetPlacement(b, &placement);
    // FrameSetRect pins to left and bottom, which is why right reads back as 30, a distance from
    // the parent's left edge.
    EXPECT_EQ(FRAME_PIN_LEFT | FRAME_PIN_BOTTOM, placement.anchors);
    EXPECT_FLOAT_NEAR(30.0f, placement.right);

    // Left and right anchors in a parent narrower than left + right: zero
    // width at x = left.
    const FrameId both = Create(a);
    Anchor(both, FRAME_PIN_LEFT | FRAME_PIN_RIGHT | FRAME_PIN_BOTTOM | FRAME_PIN_TOP, 150, 10, 90, 10);
    ui.Advance();
    // The parent is 200 wide. The left edge is 100 + 150 = 250 and the right one would be 300 - 90
    // = 210, so x1 is raised to 250. The vertical pair fits: 200 + 10 and 260 - 10.
    ExpectRect({250, 210, 250, 250}, FrameGetRect(both));
    // Neither anchor: distances from the parent's centre.
    Anchor(both, 0, 20, 5, 30, 5);
    ui.Advance();
    // The centre of the parent is 200, 230, so x runs from 200 - 20 to 200 + 30 and y from 230 - 5
    // to 230 + 5.
    ExpectRect({180, 225, 230, 235}, FrameGetRect(both));

    // Converting points and rounding.
    EXPECT_FLOAT_NEAR(111.0f, FrameClientToScreen(b, {1, 2}).x);
    EXPECT_FLOAT_NEAR(1.0f, FrameScreenToClient(b, {111, 222}).x);
    EXPECT_FLOAT_NEAR(2.0f, FrameRectToClient(b, {110, 222, 120, 230}).y0);
    EXPECT_FLOAT_NEAR(3.0f, FrameRoundToPixel({3.49f, 0}).x);
    EXPECT_TRUE(FrameIsAncestorOf(top, b));
    EXPECT_FALSE(FrameIsAncestorOf(b, top));
}

// Goes through the anchor combinations with both axes set alike, so one expected rect checks the
// horizontal and the vertical rule together.
TEST_F(FrameRectTest, EachAnchorPairPlacesItsAxis) {
    // The parent spans {100, 200, 300, 260}: 200 wide, 60 high.
    const FrameId parent = Placed(Create(0), {100, 200, 300, 260});
    struct Case {
        uint32_t anchors;
        float left, bottom, right, top;
        RectF expected;
    };
    // The last row differs from a crossed rect with both anchors of an axis: with left and bottom
    // alone, the rect closes at the far edge, 100 + 40 = 140 and 200 + 20 = 220, whereas with both
    // anchors it closes at the near one.
    const Case cases[] = {
        // Left and bottom: the far edges from the same parent edges.
        {FRAME_PIN_LEFT | FRAME_PIN_BOTTOM, 10, 5, 40, 25, {110, 205, 140, 225}},
        // Right and top: both values from the far parent edges.
        {FRAME_PIN_RIGHT | FRAME_PIN_TOP, 50, 30, 10, 10, {250, 230, 290, 250}},
        // Both pairs: the distances of each edge from its own parent edge.
        {FRAME_PIN_LEFT | FRAME_PIN_RIGHT | FRAME_PIN_BOTTOM | FRAME_PIN_TOP, 20, 10, 30, 15, {120, 210, 270, 245}},
        // Neither: from the centre, the first value to the low side.
        {0, 20, 5, 30, 10, {180, 225, 230, 240}},
        // A far edge before the near one: the rect closes up at the far edge.
        {FRAME_PIN_LEFT | FRAME_PIN_BOTTOM, 50, 30, 40, 20, {140, 220, 140, 220}},
    };
    // One child serves all cases. Each case overwrites the anchors and all four values, so nothing
    // carries over from the one before.
    const FrameId child = Create(parent);
    for (const Case& c : cases) {
        Anchor(child, c.anchors, c.left, c.bottom, c.right, c.top);
        ui.Advance();
        SCOPED_TRACE(testing::Message() << "anchors " << c.anchors << " values " << c.left << " " << c.bottom << " "
                                        << c.right << " " << c.top);
        ExpectRect(c.expected, FrameGetRect(child));
    }

    // A frame filling its parent follows the parent's rect and scroll offset.
    const FrameId fill = Create(parent, 0, FRAME_STYLE_FILL_PARENT, 2);
    FrameSetScrollOffset(parent, {5, 9});
    ui.Advance();
    // The scroll offset shifts the filling frame without resizing it: 100 + 5 and 300 + 5, 200 + 9
    // and 260 + 9.
    ExpectRect({105, 209, 305, 269}, FrameGetRect(fill));
}

// A placement dimension of zero is open and is filled from the native size. The test also covers
// how long a measured size is kept and what happens when the measured frame disappears during the
// query.
TEST_F(FrameRectTest, NativeSizesFillOpenDimensions) {
    const FrameId top = Create(0);
    const FrameId parent = Placed(top, {100, 100, 200, 200});
    const FrameId left = Create(parent, 1, 0, 1);
    // Has to be in the table before the advance, because the layout asks the proc for the size at
    // that point.
    native[left] = {50, 20};
    FrameSetPlacement(left, {10, 10}, {0, 0});
    // Pinned right with zero width: grows leftwards from its right edge.
    const FrameId right = Create(parent, 1, 0, 2);
    native[right] = {50, 20};
    Anchor(right, FRAME_PIN_RIGHT | FRAME_PIN_BOTTOM, 10, 0, 10, 0);
    ui.Advance();
    ExpectRect({110, 110, 160, 130}, FrameGetRect(left));
    // The right edge is fixed at 200 - 10 = 190 and the native width of 50 extends to 140.
    ExpectRect({140, 100, 190, 120}, FrameGetRect(right));
    EXPECT_FLOAT_NEAR(0.0f, FrameGetSize(left).x);  // the placement's size, not the rect's

    // Cached per available size until invalidated.
    const int queries = nativeQueries;
    EXPECT_FLOAT_NEAR(50.0f, FrameGetNativeSize(left).x);
    EXPECT_FLOAT_NEAR(50.0f, FrameGetNativeSize(left).x);
    // The first call costs one query even though the layout has already measured this frame,
    // because the cache is kept per available size; the second call is answered from the cache.
    EXPECT_EQ(queries + 1, nativeQueries);
    native[left] = {70, 20};
    // Changing the table is invisible to the cache. Without the invalidation the frame would keep
    // its old width of 50 instead of reaching 110 + 70 = 180.
    FrameInvalidateNativeSize(left);
    ui.Advance();
    ExpectRect({110, 110, 180, 130}, FrameGetRect(left));

    // A frame destroyed by its own native-size query measures {0, 0}.
    procs.On(2, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // Written before the frame is destroyed, so that the expected zero below proves the
        // partial answer is dropped.
        p1.As<FrameNativeSizeRec>()->nativeSize->x = 5;
        FrameDestroy(hdr.frameId);
        return 0;
    });
    const FrameId doomed = Create(parent, 2);
    const Vec2 size = FrameMeasureNativeSize(doomed, {0, 0});
    EXPECT_FLOAT_NEAR(0.0f, size.x);
    EXPECT_FALSE(FrameIsValid(doomed));
}

// Checks which styles of a child reach the parent: one drops the parent's cached native size,
// another makes the parent lay out again, and a child with neither leaves it alone.
TEST_F(FrameRectTest, AChildComingOrGoingTellsItsParentByItsStyles) {
    const FrameId parent = Placed(Create(0), {0, 0, 200, 200}, 1);
    native[parent] = {30, 40};
    ui.Advance();
    // Fills the cache before the count is taken, so that the next call shows a pure cache hit.
    FrameGetNativeSize(parent);
    int queries = nativeQueries;
    FrameGetNativeSize(parent);
    EXPECT_EQ(queries, nativeQueries) << "cached";

    // A child sizing its parent drops the parent's native size when it comes
    // and when it goes.
    const FrameId sizing = Create(parent, 0, FRAME_STYLE_PARENT_SIZE, 2);
    FrameGetNativeSize(parent);
    EXPECT_EQ(queries + 1, nativeQueries);
    // The count is taken again because the size has just been cached anew; the destruction must
    // then cause exactly one more query.
    queries = nativeQueries;
    FrameDestroy(sizing);
    FrameGetNativeSize(parent);
    EXPECT_EQ(queries + 1, nativeQueries);

    // A child laid out by its parent has the parent lay out again, though
    // the parent's size stays.
    procs.Watch({FRAME_MSG_LAYOUT});
    const FrameId laid = Create(parent, 0, FRAME_STYLE_PARENT_LAYOUT, 3);
    ui.Advance();
    EXPECT_EQ(1u, procs.CountFor(parent, FRAME_MSG_LAYOUT));
    // Watching again starts an empty log, so the count below covers the destruction only and not
    // the layout from the creation.
    procs.Watch({FRAME_MSG_LAYOUT});
    FrameDestroy(laid);
    ui.Advance();
    EXPECT_EQ(1u, procs.CountFor(parent, FRAME_MSG_LAYOUT));
    // A plain child asks nothing of its parent.
    procs.Watch({FRAME_MSG_LAYOUT});
    Create(parent, 0, 0, 4);
    ui.Advance();
    EXPECT_EQ(0u, procs.CountFor(parent, FRAME_MSG_LAYOUT));
}

// A popup may be placed anywhere, but its final rect has to lie inside the root: it is moved if it
// fits and cut to the root's extent if it does not.
TEST_F(FrameRectTest, PopupsAndTipsStayInsideTheRoot) {
    const FrameId top = Create(0);
    const FrameId anchor = Placed(top, {300, 300, 400, 350});
    const FrameId modal = Create(anchor, 1, FRAME_STYLE_MODAL | FRAME_STYLE_POPUP);
    native[modal] = {200, 100};
    FrameSetPlacement(modal, {0, 0}, {0, 0});
    const FrameId wide = Create(top, 1, FRAME_STYLE_POPUP, 2);
    native[wide] = {2000, 50};
    FrameSetPlacement(wide, {500, 10}, {0, 0});
    const FrameId off = Create(top, 1, FRAME_STYLE_POPUP, 3);
    native[off] = {300, 50};
    FrameSetPlacement(off, {900, 10}, {0, 0});
    RectF constrainedBounds = {};
    procs.On(1, FRAME_MSG_CONSTRAIN_RECT, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        constrainedBounds = p1.As<FrameConstrainRec>()->bounds;
        return 0;
    });
    ui.Advance();
    // The modal frame is centred on the root, not on its parent: (1024 - 200) / 2 = 412 and (768 -
    // 100) / 2 = 334.
    ExpectRect({412, 334, 612, 434}, FrameGetRect(modal));
    ExpectRect({0, 10, 1024, 60}, FrameGetRect(wide));
    // 900 + 300 = 1200 is 176 past the right edge, so the popup moves left to 724 and keeps its
    // width.
    ExpectRect({724, 10, 1024, 60}, FrameGetRect(off));
    ExpectRect({0, 0, 1024, 768}, constrainedBounds);

    // Each edge of the root, and the vertical overflow; a popup just inside
    // an edge stays where it is.
    struct Case {
        Vec2 position;
        Vec2 size;
        RectF expected;
    };
    // An overflow moves the popup and keeps its size: 740 + 50 = 790 is 22 too high, so y becomes
    // 718. Only the 900 high popup is cut, to 0..768. The rows at 0.5 make sure nothing snaps to
    // an edge merely for being close.
    const Case cases[] = {
        {{-40, 100}, {100, 50}, {0, 100, 100, 150}},
        {{0.5f, 100}, {100, 50}, {0.5f, 100, 100.5f, 150}},
        {{200, -30}, {100, 50}, {200, 0, 300, 50}},
        {{200, 0.5f}, {100, 50}, {200, 0.5f, 300, 50.5f}},
        {{200, 740}, {100, 50}, {200, 718, 300, 768}},
        {{200, 100}, {100, 900}, {200, 0, 300, 768}},
    };
    for (const Case& c : cases) {
        const FrameId popup = Create(top, 0, FRAME_STYLE_POPUP, 4);
        FrameSetPlacement(popup, c.position, c.size);
        ui.Advance();
        SCOPED_TRACE(testing::Message() << "at " << c.position.x << ", " << c.position.y << " size " << c.size.x
                                        << " x " << c.size.y);
        ExpectRect(c.expected, FrameGetRect(popup));
        FrameDestroy(popup);
    }
}

// Checks the side of the cursor on which a tip appears, which depends on where the tip's parent
// lies.
TEST_F(FrameRectTest, TipSitsNextToTheCursorAndFlips) {
    struct Case {
        RectF parent;
        float mouseX, mouseY;
        RectF tip;
    };
    // Root 1024 x 768; the tip is 100 x 40. Right of and 32 above the
    // cursor, unless the parent lies beyond 80 % of the width or 85 % of
    // the height (less the tip's size).
    const Case cases[] = {
        {{0, 0, 100, 50}, 0.25f, 0.5f, {256, 416, 356, 456}},
        {{800, 0, 900, 50}, 0.25f, 0.5f, {156, 416, 256, 456}},
        {{0, 650, 100, 700}, 0.25f, 0.5f, {256, 312, 356, 352}},
    };
    for (const Case& c : cases) {
        ui.PostMouse(26, 5, c.mouseX, c.mouseY);
        const FrameId parent = Placed(Create(0), c.parent);
        const FrameId tip = Create(parent, 1, FRAME_STYLE_TIP);
        native[tip] = {100, 40};
        ui.Advance();
        ExpectRect(c.tip, FrameGetRect(tip));
        // The parent's parent is the top frame created inline above, whose id was not kept.
        // Destroying it removes the whole tree of this case.
        FrameDestroy(FrameGetParent(parent));
    }
}

// Records the layout and rect messages of one frame over four advances: the first sends both, a
// shift of 0.05 sends none, a move at unchanged size sends only the rect, and an explicit
// invalidation sends only the layout.
TEST_F(FrameRectTest, MessagesTellWhatChanged) {
    const FrameId top = Create(0);
    const FrameId id = Placed(top, {10, 10, 110, 60});
    std::vector<std::string> seen;
    procs.On(0, FRAME_MSG_LAYOUT, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // Proc 0 also serves the top frame, whose messages would otherwise end up in the list.
        if (hdr.frameId == id) {
            const FrameLayoutRec* rec = p1.As<FrameLayoutRec>();
            seen.push_back("layout " + std::to_string(int(rec->width)) + "x" + std::to_string(int(rec->height)));
        }
        return 0;
    });
    procs.On(0, FRAME_MSG_RECT_CHANGED, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.frameId == id) {
            const FrameRectChangedRec* rec = p1.As<FrameRectChangedRec>();
            seen.push_back("rect " + std::to_string(int(rec->x)) + "," + std::to_string(int(rec->y)) + " in " +
                           std::to_string(int(rec->parentWidth)));
        }
        return 0;
    });
    ui.Advance();
    FrameSetRect(id, {10.05f, 10, 110.05f, 60});  // below the equality step
    ui.Advance();
    FrameSetRect(id, {20, 10, 120, 60});  // moved
    ui.Advance();
    FrameInvalidateLayout(id);
    ui.Advance();
    EXPECT_EQ((std::vector<std::string>{"layout 100x50", "rect 10,10 in 1024", "rect 20,10 in 1024",
                                        "layout 100x50"}),
              seen);
    EXPECT_TRUE(FrameGetState(id) & FRAME_STATE_PLACED);
    // Delivering the layout message clears the dirty flag, so the invalidation above leaves no
    // trace after its advance.
    EXPECT_FALSE(FrameGetState(id) & FRAME_STATE_LAYOUT_DIRTY);
}

// Scrolls a view so that one child stays visible and the other lies outside the clip, then shows
// how the clip limits hit tests.
TEST_F(FrameRectTest, ClippingScrollingAndHitTests) {
    const FrameId top = Create(0);
    const FrameId view = Placed(top, {100, 100, 200, 200});
    const FrameId inside = Placed(view, {10, 10, 20, 20});
    const FrameId outside = Placed(view, {150, 10, 160, 20});
    FrameSetScrollOffset(view, {5.4f, -2.6f});
    ui.Advance();
    EXPECT_TRUE(FrameGetState(view) & FRAME_STATE_CLIP_CHILDREN);
    // The offset is rounded to whole pixels, 5.4 to 5 and -2.6 to -3, giving 100 + 10 + 5 = 115
    // and 100 + 10 - 3 = 107.
    ExpectRect({115, 107, 125, 117}, FrameGetRect(inside));
    // The clip is the view's own rect; the scroll offset moves the children but not the clip.
    ExpectRect({100, 100, 200, 200}, FrameGetClipRect(inside));
    EXPECT_TRUE(FrameGetState(outside) & FRAME_STATE_CLIPPED_OUT);
    EXPECT_FALSE(FrameIsVisible(outside));
    EXPECT_FALSE(FrameGetState(inside) & FRAME_STATE_CLIPPED_OUT);

    EXPECT_EQ(1, FrameHitTest(inside, {116, 108}));
    EXPECT_EQ(0, FrameHitTest(inside, {125, 108}));  // half-open
    procs.Watch({FRAME_MSG_HIT_TEST});
    // The point lies within the frame's own rect, which starts at 255, but the clip ends at 200.
    EXPECT_EQ(0, FrameHitTest(outside, {255, 108}));  // outside the clip: not asked
    EXPECT_TRUE(procs.m_log.empty());
    procs.On(0, FRAME_MSG_HIT_TEST, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        *p1.As<FrameHitTestRec>()->result = 3;
        return 0;
    });
    // The point is outside the frame's rect, which starts at 115, but inside the clip. The proc is
    // therefore asked, and its answer of 3 stands.
    EXPECT_EQ(3, FrameHitTest(inside, {101, 101}));
}

// Follows one margins rect through several placements, each working with what the previous one
// left over. The frame's native size is 30 x 10.
TEST(FrameMargins, PlacingInsideMarginsConsumesThem) {
    CProcs procs;
    CHarness ui;
    procs.On(1, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        *p1.As<FrameNativeSizeRec>()->nativeSize = {30, 10};
        return 0;
    });
    const FrameId top = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    const FrameId id = FrameCreate(top, 0, 1, CProcs::Proc(1), 0);

    RectF margins = {0, 0, 100, 50};
    FrameMarginsParams params = {};
    FramePlaceInMargins(id, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                        &margins, &params);
    // Placed at the left and the top, the frame takes 30 off the width, and its lower edge is at
    // 50 - 10 = 40. The height stays, since only the width was to be consumed.
    ExpectRect({30, 0, 100, 50}, margins);
    EXPECT_FLOAT_NEAR(40.0f, params.placedY);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(id).x);
    EXPECT_FLOAT_NEAR(40.0f, FrameGetPosition(id).y);

    // The minimum width of 50 overrides the native 30, so the right-hand placement starts at 100 -
    // 50 = 50. Vertically the frame is centred: (50 - 10) / 2 = 20. Without a consume flag the
    // margins stay {30, 0, 100, 50} for the next step.
    params = {FrameMarginsParams::INPUT_MIN_WIDTH, 50, 0, 0, 0, 0, 0};
    FramePlaceInMargins(id, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &margins, &params);
    EXPECT_FLOAT_NEAR(50.0f, params.placedX);
    EXPECT_FLOAT_NEAR(20.0f, params.placedY);

    // Measuring adds to the values already in occupied instead of replacing them, so it starts
    // with numbers that show the difference: 100 + the native height 10 gives 110.
    Vec2 occupied = {5, 100};
    FrameMeasureInMargins(id, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_BOTTOM |
                                  FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                          &margins, &occupied, nullptr);
    EXPECT_FLOAT_NEAR(75.0f, occupied.x);  // 5 + the filled width 70
    EXPECT_FLOAT_NEAR(110.0f, occupied.y);
    ExpectRect({65, 10, 65, 50}, margins);  // width collapsed to its centre

    RectF edges = {0, 0, 10, 10};
    FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &edges, 25);
    // Consuming 25 from a rect of 10 leaves an empty rect, never an inverted one.
    ExpectRect({10, 10, 10, 10}, edges);
}
