/*
 * Exercises a grid partition that files items under the cells their world rectangles touch. The
 * fixture builds a 10 by 8 grid, and the tests move items through SetItemRect and then check the
 * result from two sides: the item's own node list and the node lists of the cells. CellsOf does
 * that cross-check and returns the covered cells, so a test can compare them with a Block of
 * expected ones. Rows count downwards from the top of the world while world y grows upwards, and
 * cell rectangles leave out their upper bounds. The last test covers the asserts for calls before
 * Create and for bad grid sizes.
 */
#include "Services/Partition/Partition.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// Stand-alone item with the partition's bookkeeping embedded in it. The id comes first, so part
// does not lie at offset zero and the item offset set in SetUp really matters.
struct TestItem {
    uint32_t id = 0;
    PartitionItem part;
};

using Cell = std::pair<uint32_t, uint32_t>;  // column, row
using Cells = std::set<Cell>;

class PartitionTest : public testing::Test {
protected:
    void SetUp() override {
        m_partition.Init(MEM_ARENA_DEFAULT, 58);
        TestItem probe;
        // The partition is handed plain item pointers and needs this byte distance to reach the
        // bookkeeping inside them, so it is set before any item is placed.
        m_partition.m_itemOffset = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(&probe.part) -
                                                         reinterpret_cast<uint8_t*>(&probe));
        // 10 x 8 cells of 16 x 6 = 96 units; row 0 is the top (y 768).
        m_partition.Create({0, 0, 960, 768}, 16, 6.0f);
        for (uint32_t i = 0; i < 32; ++i)
            m_items[i].id = i;
    }

    // The cells an item has nodes in, checked against its node list and
    // cell rectangle.
    Cells CellsOf(const TestItem& item) {
        Cells out;
        for (PartitionNode* node = item.part.nodes.Head(); node; node = item.part.nodes.Next(node)) {
            EXPECT_EQ(node->item, &item);
            // The set refuses a duplicate insert, which turns a second node for the same cell into
            // a failure here.
            EXPECT_TRUE(out.insert({node->x, node->y}).second) << "two nodes in one cell";
            bool inCell = false;
            TList<PartitionNode>& list = m_partition.GetCell(node->x, node->y)->nodes;
            for (PartitionNode* n = list.Head(); n; n = list.Next(n))
                inCell |= n == node;
            EXPECT_TRUE(inCell);
        }
        Cells rect;
        for (uint32_t y = item.part.y0; y < item.part.y1; ++y) {
            for (uint32_t x = item.part.x0; x < item.part.x1; ++x)
                rect.insert({x, y});
        }
        // The linked cells must be exactly the stored rectangle: a leftover node or a missing one
        // both make the sets differ. An item in no cell has an empty rectangle and an empty list,
        // so it passes too.
        EXPECT_EQ(out, rect) << "item " << item.id;
        return out;
    }

    // The node of an item in one cell, or null.
    PartitionNode* NodeIn(const TestItem& item, uint32_t x, uint32_t y) {
        TList<PartitionNode>& list = m_partition.GetCell(x, y)->nodes;
        for (PartitionNode* n = list.Head(); n; n = list.Next(n)) {
            if (n->item == &item)
                return n;
        }
        return nullptr;
    }

    static Cells Block(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        Cells out;
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x)
                out.insert({x, y});
        }
        return out;
    }

    // The world rectangle of cells [x0, x1) x [y0, y1), shrunk a little.
    static RectF Over(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        // Flips rows into world y. Over(2, 2, 4, 4) gives x 193 to 383 and y 385 to 575, inside
        // columns 2 and 3 and rows 2 and 3. The one-unit margin keeps edges off cell borders,
        // where rounding could pull in a neighbour.
        return {x0 * 96.0f + 1, 768 - y1 * 96.0f + 1, x1 * 96.0f - 1, 768 - y0 * 96.0f - 1};
    }

    CPartition m_partition;
    TestItem m_items[32];
};

TEST_F(PartitionTest, CreateLaysOutCellsFromTheTopLeft) {
    EXPECT_EQ(m_partition.m_dims.x, 10u);
    EXPECT_EQ(m_partition.m_dims.y, 8u);
    const RectF& top = m_partition.GetCell(0, 0)->rect;
    EXPECT_FLOAT_NEAR(top.x0, 0);
    EXPECT_FLOAT_NEAR(top.x1, 96);
    EXPECT_FLOAT_NEAR(top.y0, 672);
    EXPECT_FLOAT_NEAR(top.y1, 768);
    // The bottom right cell: 9 * 96 = 864 on x, and 768 - 8 * 96 = 0 on y.
    const RectF& last = m_partition.GetCell(9, 7)->rect;
    EXPECT_FLOAT_NEAR(last.x0, 864);
    EXPECT_FLOAT_NEAR(last.y0, 0);
    // On x, 100 / 96 lies in column 1 and 200 / 96 in column 2, so the excluded end is 3. On y
    // both edges are within 96 of the top at 768, which leaves row 0 alone.
    const PartitionCellRect cells = m_partition.RectToCells({100, 700, 200, 760});
    EXPECT_EQ(cells.x0, 1u);
    EXPECT_EQ(cells.x1, 3u);
    EXPECT_EQ(cells.y0, 0u);
    EXPECT_EQ(cells.y1, 1u);

    // 15.6 cells round to 16 columns; the last one reaches past the world.
    m_partition.Create({0, 0, 15.6f * 96, 96}, 16, 6.0f);
    EXPECT_EQ(m_partition.m_dims.x, 16u);
    EXPECT_EQ(m_partition.m_dims.y, 1u);
    EXPECT_FLOAT_NEAR(m_partition.GetCell(15, 0)->rect.x1, 1536);
}

TEST_F(PartitionTest, ItemsOutsideTheWorldAreInNoCell) {
    TestItem& item = m_items[1];
    m_partition.SetItemRect(&item, Over(2, 2, 4, 4));
    item.part.userWord = 77;
    EXPECT_EQ(CellsOf(item), Block(2, 2, 4, 4));
    m_partition.SetItemRect(&item, {-500, -500, -1, -1});
    EXPECT_TRUE(CellsOf(item).empty());
    EXPECT_EQ(item.part.x1, 0);
    // Leaving the world also resets the user word set to 77 above, so callers cannot count on it
    // surviving.
    EXPECT_EQ(item.part.userWord, 0u);
    // NaN fails ordinary comparisons, so it must end up as no cell and not as an arbitrary index.
    m_partition.SetItemRect(&item, {__builtin_nanf(""), 0, __builtin_nanf(""), 10});
    EXPECT_TRUE(CellsOf(item).empty());
    // Partly inside: clipped to the world.
    m_partition.SetItemRect(&item, {-500, -500, 50, 50});
    // World y from 0 to 50 is at the bottom of the grid, hence row 7 and not row 0.
    EXPECT_EQ(CellsOf(item), Block(0, 7, 1, 8));
    m_partition.RemoveItem(&item);
    EXPECT_TRUE(CellsOf(item).empty());
    // A rectangle that covers no cell gives the all-zero cell rectangle.
    for (const RectF& outside : {RectF{2000, 2000, 2100, 2100}, RectF{-500, -500, -1, -1}, RectF{10, 10, 10, 20}}) {
        const PartitionCellRect cells = m_partition.RectToCells(outside);
        // The OR is zero just when the four bounds are all zero. The third rectangle has no width
        // and counts as covering nothing although it lies inside the world.
        EXPECT_EQ(cells.x0 | cells.y0 | cells.x1 | cells.y1, 0u) << outside.x0 << " " << outside.y0;
    }
}

TEST_F(PartitionTest, MovesTouchOnlyTheCellsGainedAndLost) {
    TestItem& item = m_items[2];
    m_partition.SetItemRect(&item, Over(2, 2, 5, 4));
    PartitionNode* kept = NodeIn(item, 3, 2);
    ASSERT_NE(kept, nullptr);

    // One cell to the right: column 2 lost, column 5 gained.
    m_partition.SetItemRect(&item, Over(3, 2, 6, 4));
    EXPECT_EQ(CellsOf(item), Block(3, 2, 6, 4));
    // The same node pointer shows that a cell shared by the old and new rectangles kept its node.
    EXPECT_EQ(NodeIn(item, 3, 2), kept);
    EXPECT_EQ(NodeIn(item, 2, 2), nullptr);

    // Diagonally: an L-shaped set each way.
    kept = NodeIn(item, 4, 3);
    m_partition.SetItemRect(&item, Over(4, 3, 7, 5));
    EXPECT_EQ(CellsOf(item), Block(4, 3, 7, 5));
    EXPECT_EQ(NodeIn(item, 4, 3), kept);

    // Shrinking on both sides of an axis.
    m_partition.SetItemRect(&item, Over(1, 1, 9, 6));
    kept = NodeIn(item, 4, 3);
    m_partition.SetItemRect(&item, Over(3, 2, 5, 4));
    EXPECT_EQ(CellsOf(item), Block(3, 2, 5, 4));
    EXPECT_EQ(NodeIn(item, 4, 3), kept);

    // Growing around the old rectangle relinks every cell once.
    m_partition.SetItemRect(&item, Over(0, 0, 10, 8));
    EXPECT_EQ(CellsOf(item), Block(0, 0, 10, 8));
    // Far away: disjoint.
    m_partition.SetItemRect(&item, Over(9, 7, 10, 8));
    EXPECT_EQ(CellsOf(item), Block(9, 7, 10, 8));
    m_partition.RemoveItem(&item);
}

TEST_F(PartitionTest, CollectCellsSkipsEmptyCellsAndClips) {
    m_partition.SetItemRect(&m_items[1], Over(1, 1, 2, 2));
    m_partition.SetItemRect(&m_items[2], Over(8, 1, 10, 3));
    m_partition.SetItemRect(&m_items[3], Over(1, 1, 2, 2));
    m_partition.m_cellResults.Truncate(0);
    // These numbers are cells, not world units: 300 reaches far past the 10 by 8 grid and has to
    // be clipped.
    m_partition.CollectCells({0, 0, 300, 300});
    std::vector<Cell> got;
    for (PartitionCell* cell : m_partition.m_cellResults) {
        // Cells lie in one array row by row, so index 18 is column 8 of row 1.
        const uint32_t index = static_cast<uint32_t>(cell - m_partition.GetCell(0, 0));
        got.push_back({index % 10, index / 10});
    }
    // Results come row by row. Cell (1, 1) holds two items but appears once.
    EXPECT_EQ(got, (std::vector<Cell>{{1, 1}, {8, 1}, {9, 1}, {8, 2}, {9, 2}}));
    TList<PartitionNode>& list = m_partition.GetCell(1, 1)->nodes;
    ASSERT_NE(list.Head(), nullptr);
    EXPECT_EQ(list.Head()->item, &m_items[1]);
    EXPECT_EQ(list.Next(list.Head())->item, &m_items[3]);
    m_partition.Clear();
    for (uint32_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(CellsOf(m_items[i]).empty());
    m_partition.m_cellResults.Truncate(0);
    m_partition.CollectCells({0, 0, 10, 8});
    EXPECT_EQ(m_partition.m_cellResults.Count(), 0u);
}

TEST_F(PartitionTest, RandomMovesKeepOneNodePerCoveredCell) {
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 rng(5);
    for (uint32_t step = 0; step < 3000; ++step) {
        TestItem& item = m_items[rng() % 32];
        // Positions from -120 to 1079 and sizes from 0 to 399 give items inside, across and
        // outside the borders, and some with no width or height.
        const float x = static_cast<float>(rng() % 1200) - 120;
        const float y = static_cast<float>(rng() % 1000) - 120;
        const float w = static_cast<float>(rng() % 400);
        const float h = static_cast<float>(rng() % 400);
        // About one step in eight removes, which may also hit an item that is in no cell at that
        // time.
        if (rng() % 8 == 0)
            m_partition.RemoveItem(&item);
        else
            m_partition.SetItemRect(&item, {x, y, x + w, y + h});
        if (step % 50 == 0) {
            uint32_t nodes = 0;
            for (const TestItem& each : m_items)
                nodes += static_cast<uint32_t>(CellsOf(each).size());
            uint32_t linked = 0;
            for (uint32_t cy = 0; cy < 8; ++cy) {
                for (uint32_t cx = 0; cx < 10; ++cx) {
                    TList<PartitionNode>& list = m_partition.GetCell(cx, cy)->nodes;
                    for (PartitionNode* n = list.Head(); n; n = list.Next(n)) {
                        ++linked;
                        ASSERT_EQ(n->x, cx);
                        ASSERT_EQ(n->y, cy);
                    }
                }
            }
            // Counting from the items and from the cells must agree. A node still linked in a cell
            // but gone from its item's list would show up just here.
            ASSERT_EQ(nodes, linked);
        }
    }
    // Rebuilding drops every item.
    m_partition.Create({0, 0, 480, 480}, 32, 3.0f);
    for (const TestItem& each : m_items) {
        EXPECT_TRUE(CellsOf(each).empty());
        EXPECT_EQ(each.part.x1, 0);
    }
}

TEST(PartitionDeath, MisuseAsserts) {
    CPartition partition;
    partition.Init(MEM_ARENA_DEFAULT, 59);
    TestItem item;
    // Create has not been called, so both calls must stop at the created check. Death statements
    // run in a child process, which leaves this partition unchanged for the next one.
    EXPECT_DEATH(partition.SetItemRect(&item, {0, 0, 1, 1}), "m_created");
    EXPECT_DEATH(partition.CollectCells({0, 0, 1, 1}), "m_created");
    EXPECT_DEATH(partition.Create({0, 0, 100, 100}, 12, 1.0f), "MathIsPow2\\(chunkSize\\)");
    // 255.6 cells round up to 256, one past the largest allowed count, so the limit applies after
    // rounding.
    EXPECT_DEATH(partition.Create({0, 0, 255.6f * 16, 16}, 16, 1.0f), "m_dims.x < 256");
    EXPECT_DEATH(partition.Create({0, 0, 16, 256 * 16}, 16, 1.0f), "m_dims.y < 256");
}

}  // namespace
