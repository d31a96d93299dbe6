/*
 * Runs the row and grid functions of Sizing on child frames and compares the returned sizes and
 * the placed frames with worked sums. The fixture builds a parent and gives its children a frame
 * procedure that reports native sizes from a map, so a test states a child's size where it creates
 * the child. Rectangles are given as left, bottom, right, top, and y grows upwards, which is why a
 * row at the top has the larger y.
 */
#include "Game/Ui/Services/Sizing/Sizing.h"

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Children of one parent with the native sizes the test gives.
class SizingF : public testing::Test {
protected:
    SizingF() {
        // Procedure 1 answers the native-size query by looking up the asking frame in m_native.
        // The parent and its own parent use procedure 0, which gets no handler here.
        m_procs.On(1, FRAME_MSG_NATIVE_SIZE, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            *p1.As<FrameNativeSizeRec>()->nativeSize = m_native[hdr.frameId];
            return 0;
        });
        m_parent = FrameCreate(FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0), 0, 1, FrTest::CProcs::Proc(0), 0);
    }
    FrameId Child(int32_t code, Vec2 native) {
        // The size is entered after the creation because the new frame id is its key; a query
        // during creation would find a value-initialised entry.
        const FrameId child = FrameCreate(m_parent, 0, code, FrTest::CProcs::Proc(1), 0);
        m_native[child] = native;
        return child;
    }
    void ExpectPlaced(FrameId child, Vec2 position, Vec2 size) {
        EXPECT_FLOAT_NEAR(position.x, FrameGetPosition(child).x) << child;
        EXPECT_FLOAT_NEAR(position.y, FrameGetPosition(child).y) << child;
        EXPECT_FLOAT_NEAR(size.x, FrameGetSize(child).x) << child;
        EXPECT_FLOAT_NEAR(size.y, FrameGetSize(child).y) << child;
    }

    // Declared before the harness, so the procedures outlive it when the members are destroyed in
    // reverse order.
    FrTest::CProcs m_procs;
    FrTest::CHarness m_ui;
    std::map<FrameId, Vec2> m_native;
    FrameId m_parent = 0;
};

TEST_F(SizingF, ARowSumsWidthsAndSpacingOfTheIncludedChildren) {
    Child(1, {40, 10});
    const FrameId middle = Child(2, {60, 30});
    Child(3, {20, 20});
    const int32_t codes[] = {1, 2, 3, 9};  // 9 does not exist
    const SizingCodeArray array = {codes, 4};
    // 40 + 60 + 20 plus two gaps of 5 is 130; the missing code 9 adds neither width nor a gap. The
    // height is that of the tallest child, 30.
    Vec2 size = SizingMeasureRowArray(m_parent, array, 5, true, nullptr);
    EXPECT_FLOAT_NEAR(130.0f, size.x);
    EXPECT_FLOAT_NEAR(30.0f, size.y);
    // Hiding the middle child takes one gap along with it: 40 + 5 + 20 = 65, and the tallest child
    // left is 20 high.
    FrameShow(middle, false);
    size = SizingMeasureRowArray(m_parent, array, 5, true, nullptr);
    EXPECT_FLOAT_NEAR(65.0f, size.x);
    EXPECT_FLOAT_NEAR(20.0f, size.y);
    // Hidden children count when not only the visible ones are asked for.
    EXPECT_FLOAT_NEAR(130.0f, SizingMeasureRowArray(m_parent, array, 5, false, nullptr).x);
    // With the missing code alone the row is empty: width 0, not minus one gap.
    EXPECT_FLOAT_NEAR(0.0f, SizingMeasureRowArray(m_parent, {codes + 3, 1}, 5, true, nullptr).x);
}

TEST_F(SizingF, RulesReplaceOrBoundTheNativeSize) {
    Child(1, {40, 10});
    Child(2, {60, 30});
    Child(3, {20, 20});
    FrameMarginsParams minimum = {};
    minimum.inputMask = FrameMarginsParams::INPUT_MIN_WIDTH | FrameMarginsParams::INPUT_MIN_HEIGHT;
    minimum.width = 50;
    minimum.height = 5;
    FrameMarginsParams given = {};
    given.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
    given.width = 10;
    given.height = 44;
    FrameMarginsParams none = {};
    // Rules pair with the codes by index. The heights come to 10 (already at least 5), 44 and
    // nothing, so the row is 44 high.
    FrameMarginsParams* rules[] = {&minimum, &given, &none};
    const int32_t codes[] = {1, 2, 3};
    const Vec2 size = SizingMeasureRowArray(m_parent, {codes, 3}, 0, false, rules);
    // 50 (at least 50) + 10 (given) + nothing (no width bit).
    EXPECT_FLOAT_NEAR(60.0f, size.x);
    EXPECT_FLOAT_NEAR(44.0f, size.y);
}

TEST_F(SizingF, AMinimumHeightKeepsATallerNativeHeight) {
    Child(1, {40, 30});
    FrameMarginsParams minimum = {};
    minimum.inputMask = FrameMarginsParams::INPUT_MIN_HEIGHT;
    minimum.height = 5;
    FrameMarginsParams* rules[] = {&minimum};
    const int32_t codes[] = {1};
    // The larger of native and minimum height wins: 30 against 5 here, 50 against 30 below.
    EXPECT_FLOAT_NEAR(30.0f, SizingMeasureRowArray(m_parent, {codes, 1}, 0, false, rules).y);
    minimum.height = 50;
    EXPECT_FLOAT_NEAR(50.0f, SizingMeasureRowArray(m_parent, {codes, 1}, 0, false, rules).y);
}

TEST_F(SizingF, ARowPlacesFromItsAlignedStart) {
    const FrameId a = Child(1, {40, 10});
    const FrameId b = Child(2, {60, 30});
    const int32_t codes[] = {1, 2};
    // 100 wide, right-aligned in 10..290, at the bottom of the band.
    const Vec2 size = SizingPlaceRowArray(m_parent, {10, 100, 290, 200}, {codes, 2}, FRAME_MARGINS_PLACE_BOTTOM,
                                          FRAME_MARGINS_PLACE_RIGHT, 0, true, nullptr);
    EXPECT_FLOAT_NEAR(100.0f, size.x);
    // The row starts at 290 - 100 = 190. It is 30 high, and the shorter child is centred in that
    // height: 100 + (30 - 10) / 2 = 110.
    ExpectPlaced(a, {190, 110}, {40, 10});
    ExpectPlaced(b, {230, 100}, {60, 30});
    // Centred with spacing, at the top.
    SizingPlaceRow(m_parent, {0, 0, 200, 100}, codes, 2, FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_CENTER, 10, true,
                   nullptr);
    // The row is 40 + 10 + 60 = 110 wide and starts at (200 - 110) / 2 = 45. Its bottom is at 100
    // - 30 = 70, with the shorter child 10 above that.
    ExpectPlaced(a, {45, 80}, {40, 10});
    ExpectPlaced(b, {95, 70}, {60, 30});
}

TEST_F(SizingF, AGridFillsTheWidthInWholeCells) {
    std::vector<FrameId> children;
    for (int32_t code = 10; code < 19; ++code)
        children.push_back(Child(code, {1, 1}));
    const Vec2 cell = {40, 20};
    const RectF rect = {0, 0, 200, 300};
    Vec2 size = SizingMeasureGrid(m_parent, 10, 19, cell, rect, 10, 4, true);
    // Four columns take 4 * 40 + 3 * 10 = 190 of the 200; a fifth would need 240. Nine children
    // then fill three rows, the last with one child.
    EXPECT_FLOAT_NEAR(190.0f, size.x);
    EXPECT_FLOAT_NEAR(3 * (20 + 4) - 4.0f, size.y);

    // Top down: the first row's top is the rectangle's top.
    size = SizingPlaceGrid(m_parent, 10, 19, cell, rect, 10, 4, true, false);
    EXPECT_FLOAT_NEAR(190.0f, size.x);
    ExpectPlaced(children[0], {0, 280}, cell);
    ExpectPlaced(children[3], {150, 280}, cell);
    ExpectPlaced(children[4], {0, 256}, cell);
    ExpectPlaced(children[8], {0, 232}, cell);
    // Bottom up: the first row stands on the rectangle's bottom.
    SizingPlaceGrid(m_parent, 10, 19, cell, rect, 10, 4, true, true);
    ExpectPlaced(children[0], {0, 0}, cell);
    ExpectPlaced(children[5], {50, 24}, cell);
    ExpectPlaced(children[8], {0, 48}, cell);

    // A rectangle of a billion cells holds at most 65536 columns.
    EXPECT_FLOAT_NEAR(65536.0f, SizingMeasureGrid(m_parent, 10, 19, {1, 1}, {0, 0, 1e9f, 10}, 0, 0, true).x);

    // Exactly one cell wide: one column.
    size = SizingMeasureGrid(m_parent, 10, 19, cell, {0, 0, 40, 300}, 10, 4, true);
    EXPECT_FLOAT_NEAR(40.0f, size.x);
    EXPECT_FLOAT_NEAR(9 * (20 + 4) - 4.0f, size.y);

    // Cells that take no room across hold no column.
    size = SizingMeasureGrid(m_parent, 10, 19, {0, 20}, {0, 0, 40, 300}, 0, 4, true);
    EXPECT_FLOAT_NEAR(0.0f, size.x);
    EXPECT_FLOAT_NEAR(0.0f, size.y);

    // Narrower than a cell: nothing.
    const Vec2 none = SizingPlaceGrid(m_parent, 10, 19, cell, {0, 0, 30, 300}, 10, 4, true, false);
    EXPECT_FLOAT_NEAR(0.0f, none.x);
    EXPECT_FLOAT_NEAR(0.0f, none.y);
    // The child still stands where the bottom-up pass left it; a top-down placement would have
    // moved it to y 280.
    ExpectPlaced(children[0], {0, 0}, cell);
}

}  // namespace
