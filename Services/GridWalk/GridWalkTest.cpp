/*
 * Tests the grid walk on a small grid with unit cells, where the expected cells can be worked out
 * by hand, and then against a brute-force reference. Walk collects the cells from the start and
 * step calls, and Sampled derives the same list from closely spaced points without using the walk.
 * The fixture initialises a fresh walk for each test. Several tests also read the walk after it
 * has ended, to check the indices it stops on.
 */
#include "Services/GridWalk/GridWalk.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<uint32_t, uint32_t>>;  // (column, row)

// Every cell the walk visits, in order.
Cells Walk(GridWalk* walk, const Vec2& from, const Vec2& to) {
    Cells cells;
    if (!GridWalkStart(walk, from, to))
        return cells;
    cells.emplace_back(walk->column, walk->row);
    // The guard ends the loop if a step never returns false, so a broken walk fails the comparison
    // instead of hanging.
    for (uint32_t guard = 0; guard < 1000 && GridWalkStep(walk); ++guard)
        cells.emplace_back(walk->column, walk->row);
    return cells;
}

// The cells under points sampled densely along the segment.
Cells Sampled(const RectF& grid, uint32_t columns, uint32_t rows, const Vec2& from, const Vec2& to) {
    Cells cells;
    const double w = (grid.x1 - grid.x0) / static_cast<double>(columns);
    const double h = (grid.y1 - grid.y0) / static_cast<double>(rows);
    const int steps = 200000;
    // Points are spaced at 1/200000 of the length, about 0.00025 for the longest segment used
    // here. A cell clipped over a shorter stretch could be missed, so test segments should not
    // graze corners.
    for (int k = 0; k <= steps; ++k) {
        const double x = from.x + (to.x - from.x) * k / static_cast<double>(steps);
        const double y = from.y + (to.y - from.y) * k / static_cast<double>(steps);
        if (x < grid.x0 || x >= grid.x1 || y < grid.y0 || y >= grid.y1)
            continue;
        const auto cell = std::make_pair(static_cast<uint32_t>(std::floor((x - grid.x0) / w)),
                                         static_cast<uint32_t>(std::floor((grid.y1 - y) / h)));
        // Consecutive samples in the same cell collapse to one entry, which leaves the cells in
        // visiting order.
        if (cells.empty() || cells.back() != cell)
            cells.push_back(cell);
    }
    return cells;
}

class GridWalkTest : public testing::Test {
protected:
    // With unit cells from 0 to 4, a point inside has column floor(x) and row 3 - floor(y): (0.5,
    // 0.5) lies in column 0, row 3.
    void SetUp() override { GridWalkInit(&m_walk, RectF{0.0f, 0.0f, 4.0f, 4.0f}, 4, 4); }
    GridWalk m_walk;
};

TEST_F(GridWalkTest, InitComputesCellSizes) {
    GridWalk walk;
    GridWalkInit(&walk, RectF{-10.0f, 20.0f, 30.0f, 40.0f}, 8, 4);
    EXPECT_FALSE(walk.windowEnabled);
    EXPECT_EQ(walk.columns, 8u);
    EXPECT_EQ(walk.rows, 4u);
    // 40 / 8 and 20 / 4; the grid starts away from the origin, so the sizes must come from
    // differences.
    EXPECT_FLOAT_NEAR(walk.cellWidth, 5.0f);
    EXPECT_FLOAT_NEAR(walk.cellHeight, 5.0f);
}

TEST_F(GridWalkTest, WalksAlongARow) {
    ASSERT_TRUE(GridWalkStart(&m_walk, Vec2{0.5f, 0.5f}, Vec2{3.5f, 0.5f}));
    EXPECT_EQ(m_walk.column, 0u);
    EXPECT_EQ(m_walk.row, 3u);
    RectF cell;
    GridWalkCell(m_walk, &cell);
    EXPECT_FLOAT_NEAR(cell.x0, 0.0f);
    EXPECT_FLOAT_NEAR(cell.y0, 0.0f);
    EXPECT_FLOAT_NEAR(cell.x1, 1.0f);
    EXPECT_FLOAT_NEAR(cell.y1, 1.0f);
    for (uint32_t column = 1; column <= 3; ++column) {
        ASSERT_TRUE(GridWalkStep(&m_walk)) << column;
        EXPECT_EQ(m_walk.column, column);
        EXPECT_EQ(m_walk.row, 3u);
    }
    GridWalkCell(m_walk, &cell);
    EXPECT_FLOAT_NEAR(cell.x0, 3.0f);
    EXPECT_FLOAT_NEAR(cell.x1, 4.0f);
    // The length is 3, and reaching x = 3 used 0.5 + 1 + 1 of it. The next edge is 1 away, more
    // than the 0.5 left.
    EXPECT_NEAR(m_walk.remaining, 0.5f, 1e-6f);
    EXPECT_FALSE(GridWalkStep(&m_walk));  // the segment ends in this cell
}

TEST_F(GridWalkTest, EntersFromOutside) {
    // The segment is 6 long and meets the left edge after 1, which leaves 5.
    ASSERT_TRUE(GridWalkStart(&m_walk, Vec2{-1.0f, 2.5f}, Vec2{5.0f, 2.5f}));
    EXPECT_EQ(m_walk.column, 0u);
    EXPECT_EQ(m_walk.row, 1u);
    EXPECT_FLOAT_NEAR(m_walk.position.x, 0.0f);
    EXPECT_FLOAT_NEAR(m_walk.position.y, 2.5f);
    EXPECT_FLOAT_NEAR(m_walk.remaining, 5.0f);
    // Leaves through the right side after the last column.
    EXPECT_EQ(Walk(&m_walk, Vec2{-1.0f, 2.5f}, Vec2{5.0f, 2.5f}), (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    // The step that leaves still advances the column, to the column count.
    EXPECT_EQ(m_walk.column, 4u);

    // From above, entering through the top.
    EXPECT_EQ(Walk(&m_walk, Vec2{2.5f, 6.0f}, Vec2{2.5f, 2.5f}), (Cells{{2, 0}, {2, 1}}));
}

TEST_F(GridWalkTest, MissesTheGrid) {
    EXPECT_FALSE(GridWalkStart(&m_walk, Vec2{-1.0f, 5.0f}, Vec2{5.0f, 6.0f}));   // passes above
    EXPECT_FALSE(GridWalkStart(&m_walk, Vec2{-1.0f, -1.0f}, Vec2{-1.0f, -1.0f}));  // zero length outside
    // The left edge is 3 away but the segment is only 2 long.
    EXPECT_FALSE(GridWalkStart(&m_walk, Vec2{-3.0f, 2.0f}, Vec2{-1.0f, 2.0f}));   // ends before it
    // Both side edges lie at negative distances, behind the start.
    EXPECT_FALSE(GridWalkStart(&m_walk, Vec2{-1.0f, 2.0f}, Vec2{-3.0f, 2.0f}));   // points away
}

TEST_F(GridWalkTest, ZeroLengthInside) {
    ASSERT_TRUE(GridWalkStart(&m_walk, Vec2{1.5f, 2.5f}, Vec2{1.5f, 2.5f}));
    EXPECT_EQ(m_walk.column, 1u);
    EXPECT_EQ(m_walk.row, 1u);
    EXPECT_FLOAT_NEAR(m_walk.remaining, 0.0f);
    EXPECT_FLOAT_NEAR(m_walk.direction.x, 0.0f);
    EXPECT_FLOAT_NEAR(m_walk.direction.y, 0.0f);
    // With direction (0, 0) no edge lies ahead, so the walk consists of this one cell.
    EXPECT_FALSE(GridWalkStep(&m_walk));
}

TEST_F(GridWalkTest, StartOnTheMaximumEdges) {
    // x = 4 is not inside the half-open range, so the walk enters through the right edge at
    // distance 0. The computed column 4 is then limited to 3.
    ASSERT_TRUE(GridWalkStart(&m_walk, Vec2{4.0f, 1.5f}, Vec2{2.0f, 1.5f}));
    EXPECT_EQ(m_walk.column, 3u);
    EXPECT_EQ(m_walk.row, 2u);
    // The segment ends exactly on x = 2. A crossing at the full remaining length counts, so column
    // 1 is visited as well.
    EXPECT_EQ(Walk(&m_walk, Vec2{4.0f, 1.5f}, Vec2{2.0f, 1.5f}), (Cells{{3, 2}, {2, 2}, {1, 2}}));
    // On the top edge, going down, the first row.
    ASSERT_TRUE(GridWalkStart(&m_walk, Vec2{0.5f, 4.0f}, Vec2{0.5f, 3.0f}));
    EXPECT_EQ(m_walk.row, 0u);
}

TEST_F(GridWalkTest, LeavesThroughTheBottomAndTheTop) {
    EXPECT_EQ(Walk(&m_walk, Vec2{1.5f, 1.5f}, Vec2{1.5f, -3.0f}), (Cells{{1, 2}, {1, 3}}));
    EXPECT_EQ(m_walk.row, 4u);  // the row count: outside
    EXPECT_EQ(Walk(&m_walk, Vec2{1.5f, 2.5f}, Vec2{1.5f, 9.0f}), (Cells{{1, 1}, {1, 0}}));
    // The row is unsigned and wraps when it goes below 0, so it compares as larger than the row
    // count.
    EXPECT_GE(m_walk.row, m_walk.rows);  // above row 0
    EXPECT_EQ(Walk(&m_walk, Vec2{0.5f, 1.5f}, Vec2{-3.0f, 1.5f}), (Cells{{0, 2}}));
}

TEST_F(GridWalkTest, ThroughACornerMovesVerticallyFirst) {
    // The corner (1, 1) is crossed in two steps, the second of length 0. The way up passes through
    // cell (0, 2) and the way back through (1, 3), so reversing a segment need not reverse its
    // cells.
    EXPECT_EQ(Walk(&m_walk, Vec2{0.5f, 0.5f}, Vec2{1.5f, 1.5f}), (Cells{{0, 3}, {0, 2}, {1, 2}}));
    EXPECT_EQ(Walk(&m_walk, Vec2{1.5f, 1.5f}, Vec2{0.5f, 0.5f}), (Cells{{1, 2}, {1, 3}, {0, 3}}));
}

TEST_F(GridWalkTest, WindowLimitsTheWalk) {
    // SetUp has already run GridWalkInit, which would switch the window off again. This window
    // admits columns 1 and 2 in all four rows.
    m_walk.windowEnabled = true;
    m_walk.windowColumn0 = 1;
    m_walk.windowRow0 = 0;
    m_walk.windowColumn1 = 3;
    m_walk.windowRow1 = 4;
    EXPECT_FALSE(GridWalkStart(&m_walk, Vec2{0.5f, 0.5f}, Vec2{3.5f, 0.5f}));  // first cell outside
    EXPECT_EQ(Walk(&m_walk, Vec2{1.5f, 0.5f}, Vec2{3.5f, 0.5f}), (Cells{{1, 3}, {2, 3}}));
    // Column 3 is still in the grid, but the window's end is exclusive.
    EXPECT_EQ(m_walk.column, 3u);
}

TEST_F(GridWalkTest, DegenerateGridsHoldNothing) {
    GridWalk walk;
    // Zero columns make the cell width a division by zero; the start has to refuse before using
    // it.
    GridWalkInit(&walk, RectF{0.0f, 0.0f, 4.0f, 4.0f}, 0, 4);
    EXPECT_FALSE(GridWalkStart(&walk, Vec2{1.0f, 1.0f}, Vec2{2.0f, 2.0f}));
    GridWalkInit(&walk, RectF{0.0f, 0.0f, 0.0f, 4.0f}, 4, 4);
    EXPECT_FALSE(GridWalkStart(&walk, Vec2{-1.0f, 1.0f}, Vec2{2.0f, 1.0f}));
    // A grid of zero width does not even hold a point lying on its own line.
    EXPECT_FALSE(GridWalkStart(&walk, Vec2{0.0f, 1.0f}, Vec2{0.0f, 1.0f}));
}

// The cells are 5 wide and 4 high, so mixing up the two sizes would show. The comparison covers
// the order and number of cells as well as which ones are visited.
TEST(GridWalk, MatchesDenseSampling) {
    const RectF grid = {-10.0f, 20.0f, 30.0f, 40.0f};
    const uint32_t columns = 8;
    const uint32_t rows = 5;
    const Vec2 segments[][2] = {
        {{-13.3f, 22.1f}, {34.7f, 38.9f}},  // crosses the whole grid, rising
        {{27.9f, 39.1f}, {-8.2f, 21.3f}},   // falling, right to left
        {{1.3f, 45.0f}, {6.9f, 15.0f}},     // steep, top to bottom
        {{12.2f, 31.7f}, {-4.4f, 33.3f}},   // starts inside
        {{25.1f, 22.6f}, {28.4f, 21.0f}},   // short, inside one corner
    };
    for (const auto& s : segments) {
        GridWalk walk;
        GridWalkInit(&walk, grid, columns, rows);
        EXPECT_EQ(Walk(&walk, s[0], s[1]), Sampled(grid, columns, rows, s[0], s[1]))
            << s[0].x << "," << s[0].y << " -> " << s[1].x << "," << s[1].y;
    }
}

}  // namespace
