/*
 * Checks the window's cell arithmetic with fixed numbers: a table of window moves against the
 * exact order of left and entered cells, then conversions on grids of 3072-unit cells. The helpers
 * build the expected lists as vectors so that gtest can compare them with the engine arrays.
 */
#include "Engine/Map/TerrainClient/SlidingWindow.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NMap;

namespace {

std::vector<Cell> Cells(const TFArray<Cell>& cells) {
    return std::vector<Cell>(cells.Ptr(), cells.Ptr() + cells.Count());
}

// Ranges are half-open with rows outermost, the order in which CellRectDiff lists a strip; the
// comparisons depend on that order.
std::vector<Cell> Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    std::vector<Cell> cells;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            cells.push_back({x, y});
    return cells;
}

std::vector<Cell> Join(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// In the diagonal case the overlap is {1,1,5,5}: column 0 leaves over rows 0 to 4, then row 0 over
// columns 1 to 4, so cell (0, 0) appears once.
TEST(SlidingWindow, MovedWindowsListTheCellsThatLeftAndEntered) {
    struct Case {
        const char* name;
        CellRect from, to;
        std::vector<Cell> left, entered;
    } cases[] = {
        {"same", {0, 0, 5, 5}, {0, 0, 5, 5}, {}, {}},
        {"+x", {0, 0, 5, 5}, {1, 0, 6, 5}, Block(0, 1, 0, 5), Block(5, 6, 0, 5)},
        {"-x", {1, 0, 6, 5}, {0, 0, 5, 5}, Block(5, 6, 0, 5), Block(0, 1, 0, 5)},
        {"+x+y", {0, 0, 5, 5}, {1, 1, 6, 6}, Join(Block(0, 1, 0, 5), Block(1, 5, 0, 1)),
         Join(Block(5, 6, 1, 6), Block(1, 5, 5, 6))},
        {"jump", {0, 0, 5, 5}, {10, 10, 15, 15}, Block(0, 5, 0, 5), Block(10, 15, 10, 15)},
        // Sharing columns but no row: whole rectangles, row by row.
        {"below", {0, 0, 5, 5}, {2, 5, 7, 10}, Block(0, 5, 0, 5), Block(2, 7, 5, 10)},
    };
    for (const Case& c : cases) {
        TFArray<Cell> left, entered;
        // An entry already present shows that the call appends and does not clear the array.
        left.Add(Cell{99, 99});
        CellRectDiff(c.from, c.to, &left, &entered);
        EXPECT_EQ(Cells(left), Join({{99, 99}}, c.left)) << c.name;
        EXPECT_EQ(Cells(entered), c.entered) << c.name;
    }
}

TEST(SlidingWindow, CellsOfRectanglesSlotsAndBounds) {
    CSlidingWindow window;
    // Bounds snap to the nearest cell edge: -4000 / 3072 rounds to -1.
    window.Init(RectF{-4000, -3072, 30000, 30000}, 5, 5, 3072);
    EXPECT_EQ(window.bounds, (CellRect{-1, -1, 10, 10}));
    CellRect cells;
    EXPECT_EQ(*window.RectToCells(&cells, RectF{0, 0, 6144, 3072}), (CellRect{0, 0, 2, 1}));
    // 6143 / 3072 floors to 1, so the partly covered second column is left out.
    EXPECT_EQ(*window.RectToCells(&cells, RectF{0, 0, 6143, 3072}), (CellRect{0, 0, 1, 1}));
    EXPECT_EQ(*window.RectToCells(&cells, RectF{-90000, 0, 90000, 3072}), (CellRect{-1, 0, 10, 1}));
    // Offsets 1 and 6 from the low bound both give 1 modulo 5.
    EXPECT_EQ(window.CellIndex({0, -1}), window.CellIndex({5, -1}));
    EXPECT_EQ(window.CellIndex({0, 2}), 1u + 5u * 3u);
    RectF rect;
    // Cell 1 lies two cells from the low bound -1: 2 * 3072 - 3072 = 3072.
    window.CellBounds({1, 0}, Vec2{-3072, -3072}, &rect);
    EXPECT_FLOAT_NEAR(rect.x0, 3072.0f);
    EXPECT_FLOAT_NEAR(rect.x1, 6144.0f);
    EXPECT_FLOAT_NEAR(rect.y0, 0.0f);
    window.CellBounds({1, 2}, Vec2{-3072, -3072}, &rect);
    EXPECT_FLOAT_NEAR(rect.y0, 6144.0f);
    EXPECT_FLOAT_NEAR(rect.y1, 9216.0f);
    // A ring of 8 x 3 wraps rows every 3 cells.
    CSlidingWindow wide;
    wide.Init(RectF{-3072, -3072, 30000, 30000}, 8, 3, 3072);
    // Row 4 is offset 5 from the bound -1, and 5 % 3 = 2.
    EXPECT_EQ(wide.CellIndex({0, 4}), 1u + 8u * 2u);
    EXPECT_EQ(wide.CellIndex({9, 1}), 2u + 8u * 2u);
    window.AddScroll(1, -2);
    window.AddScroll(1, 0);
    EXPECT_EQ(window.scrollX, 2);
    EXPECT_EQ(window.scrollY, -2);
}
