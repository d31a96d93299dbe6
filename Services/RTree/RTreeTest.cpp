#include "Services/RTree/RTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

bool SameBox(const RTreeBox& a, const RTreeBox& b) {
    return a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY && a.minZ == b.minZ &&
           a.maxZ == b.maxZ;
}

void Grow(RTreeBox* box, const RTreeBox& other) {
    box->minX = std::min(box->minX, other.minX);
    box->maxX = std::max(box->maxX, other.maxX);
    box->minY = std::min(box->minY, other.minY);
    box->maxY = std::max(box->maxY, other.maxY);
    box->minZ = std::min(box->minZ, other.minZ);
    box->maxZ = std::max(box->maxZ, other.maxZ);
}

constexpr RTreeBox EMPTY = {32767, -32768, 32767, -32768, 32767, -32768};

// Checks parents, counts, boxes and item links; collects the values.
void CheckNode(const RTreeNode* node, const RTreeNode* parent, int depth, int* leafDepthMax,
               std::vector<uintptr_t>* values) {
    ASSERT_EQ(node->parent, parent);
    RTreeBox box = EMPTY;
    uint32_t count = 0;
    for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
        if (node->leaf) {
            const RTreeSlot& slot = node->entry[i];
            if (!slot.value)
                continue;
            ++count;
            Grow(&box, slot.box);
            ASSERT_EQ(slot.item->leaf, node);
            ASSERT_EQ(slot.item->value, slot.value);
            values->push_back(slot.value);
        } else if (const RTreeNode* child = node->child[i]) {
            ++count;
            CheckNode(child, node, depth + 1, leafDepthMax, values);
            Grow(&box, child->box);
        }
    }
    ASSERT_EQ(count, node->count);
    ASSERT_TRUE(SameBox(box, node->box));
    if (parent) {
        ASSERT_GT(count, 0u);
    }
    if (node->leaf)
        *leafDepthMax = std::max(*leafDepthMax, depth);
}

std::vector<uintptr_t> CheckTree(const RTree& tree, int* depth = nullptr) {
    std::vector<uintptr_t> values;
    int leafDepthMax = 0;
    CheckNode(tree.root, nullptr, 1, &leafDepthMax, &values);
    if (depth)
        *depth = leafDepthMax;
    std::sort(values.begin(), values.end());
    return values;
}

std::vector<uintptr_t> Query(RTree* tree, const RTreeBox& box, RTreeFilterFn filter = nullptr, void* arg = nullptr) {
    tree->results.Truncate(0);
    RTreeQuery(tree, box, filter, arg);
    std::vector<uintptr_t> out(tree->results.begin(), tree->results.end());
    std::sort(out.begin(), out.end());
    return out;
}

RTreeBox Cube(int16_t lo, int16_t hi) {
    return {lo, hi, lo, hi, lo, hi};
}

class RTreeTest : public testing::Test {
protected:
    void SetUp() override {
        RTreeInit(&m_tree, {0, 0, 0}, {100, 100, 100});
    }
    void TearDown() override {
        RTreeDestroy(&m_tree);
    }
    RTree m_tree;
};

TEST_F(RTreeTest, QuantizesRelativeToTheBoundsAndClamps) {
    RTreeBox box;
    RTreeQuantize(&m_tree, {-10, -10, -10}, {200, 200, 200}, &box);
    EXPECT_TRUE(SameBox(box, Cube(-32768, 32767)));
    RTreeQuantize(&m_tree, {50, 50, 50}, {51, 51, 51}, &box);
    EXPECT_TRUE(SameBox(box, Cube(0, 655)));
    const float floats[6] = {0, 25, 50, 100, 75, 51};  // min x, y, z, then max x, y, z
    RTreeQuantizeBox(&m_tree, floats, &box);
    EXPECT_EQ(box.minX, -32768);
    EXPECT_EQ(box.maxX, 32767);
    EXPECT_EQ(box.minY, -16384);  // floor(655.35 x -25)
    EXPECT_EQ(box.maxY, 16383);   // floor(655.35 x 25)
    EXPECT_EQ(box.minZ, 0);
    EXPECT_EQ(box.maxZ, 655);
    // Not-a-number coordinates clamp to the bounds.
    const float nan = __builtin_nanf("");
    RTreeQuantize(&m_tree, {nan, nan, nan}, {nan, nan, nan}, &box);
    EXPECT_TRUE(SameBox(box, Cube(-32768, 32767)));
}

TEST_F(RTreeTest, ElevenInsertsSplitTheRootIntoTwoLeaves) {
    std::vector<RTreeItem*> items;
    for (uintptr_t v = 1; v <= 11; ++v)
        items.push_back(RTreeInsert(&m_tree, {Cube(static_cast<int16_t>(v * 1000), static_cast<int16_t>(v * 1000 + 10)),
                                              v}));
    const RTreeNode* root = m_tree.root;
    ASSERT_EQ(root->leaf, 0u);
    ASSERT_EQ(root->count, 2u);
    const uint32_t a = root->child[0]->count, b = root->child[1]->count;
    EXPECT_EQ(std::min(a, b), 5u);
    EXPECT_EQ(std::max(a, b), 6u);
    EXPECT_EQ(root->child[0]->leaf, 1u);
    EXPECT_EQ(root->child[1]->leaf, 1u);
    int depth;
    const std::vector<uintptr_t> values = CheckTree(m_tree, &depth);
    EXPECT_EQ(values.size(), 11u);
    EXPECT_EQ(depth, 2);
    // The cut is along x: the five low entries in the leaf that kept the old place.
    std::vector<uintptr_t> low;
    for (const RTreeSlot& slot : root->child[0]->entry) {
        if (slot.value)
            low.push_back(slot.value);
    }
    EXPECT_EQ(low, (std::vector<uintptr_t>{1, 2, 3, 4, 5}));
    for (RTreeItem* item : items)
        EXPECT_TRUE(item->leaf == root->child[0] || item->leaf == root->child[1]);
    for (RTreeItem* item : items) {
        EXPECT_GE(item->countdown, 15);
        EXPECT_LE(item->countdown, 30);
    }
}

TEST_F(RTreeTest, SplitsAddLeavesToAParentWithRoomThenDeepen) {
    // Equal boxes always go to the first child.
    const RTreeBox same = Cube(10, 20);
    uintptr_t value = 1;
    for (; value <= 11; ++value)
        RTreeInsert(&m_tree, {same, value});
    ASSERT_EQ(m_tree.root->count, 2u);
    const RTreeNode* first = m_tree.root->child[0];
    const uint32_t room = RTREE_NODE_ENTRIES - first->count;
    for (uint32_t i = 0; i < room; ++i)
        RTreeInsert(&m_tree, {same, value++});
    ASSERT_EQ(m_tree.root->count, 2u);
    RTreeInsert(&m_tree, {same, value++});  // the full first leaf splits beside its sibling
    EXPECT_EQ(m_tree.root->count, 3u);
    int depth;
    CheckTree(m_tree, &depth);
    EXPECT_EQ(depth, 2);

    // Once the root is full, the next split deepens the tree there.
    while (m_tree.root->count < RTREE_NODE_ENTRIES)
        RTreeInsert(&m_tree, {same, value++});
    CheckTree(m_tree, &depth);
    EXPECT_EQ(depth, 2);
    while (depth == 2) {
        RTreeInsert(&m_tree, {same, value++});
        CheckTree(m_tree, &depth);
    }
    EXPECT_EQ(depth, 3);
    EXPECT_EQ(m_tree.root->count, RTREE_NODE_ENTRIES);
    EXPECT_EQ(Query(&m_tree, same).size(), value - 1);
}

TEST_F(RTreeTest, RemovingEverythingLeavesAnEmptyRootLeaf) {
    std::vector<RTreeItem*> items;
    for (uintptr_t v = 1; v <= 40; ++v) {
        const int16_t at = static_cast<int16_t>(v * 700 - 20000);
        items.push_back(RTreeInsert(&m_tree, {{at, static_cast<int16_t>(at + 5), 0, 5, 0, 5}, v}));
    }
    CheckTree(m_tree);
    std::mt19937 rng(3);
    std::shuffle(items.begin(), items.end(), rng);
    for (size_t i = 0; i < items.size(); ++i) {
        RTreeRemove(&m_tree, items[i]);
        ASSERT_EQ(CheckTree(m_tree).size(), items.size() - i - 1);
    }
    EXPECT_EQ(m_tree.root->leaf, 1u);
    EXPECT_EQ(m_tree.root->count, 0u);
    EXPECT_TRUE(SameBox(m_tree.root->box, EMPTY));
    EXPECT_TRUE(Query(&m_tree, Cube(-32768, 32767)).empty());
}

TEST_F(RTreeTest, FilterSelectsValues) {
    for (uintptr_t v = 1; v <= 30; ++v)
        RTreeInsert(&m_tree, {Cube(0, 10), v});
    auto none = [](void*, uintptr_t) -> uint32_t { return 0; };
    EXPECT_TRUE(Query(&m_tree, Cube(5, 6), none).empty());
    auto divisible = [](void* arg, uintptr_t value) -> uint32_t {
        return value % *static_cast<uintptr_t*>(arg) == 0;
    };
    uintptr_t by = 7;
    EXPECT_EQ(Query(&m_tree, Cube(5, 6), divisible, &by), (std::vector<uintptr_t>{7, 14, 21, 28}));
    // Touching boxes overlap; separated ones do not.
    EXPECT_EQ(Query(&m_tree, Cube(10, 12)).size(), 30u);
    EXPECT_TRUE(Query(&m_tree, Cube(11, 12)).empty());
}

TEST_F(RTreeTest, EqualValuesInOneLeafRemoveTheRightEntry) {
    RTreeItem* first = RTreeInsert(&m_tree, {Cube(0, 1), 5});
    RTreeItem* second = RTreeInsert(&m_tree, {Cube(100, 101), 5});
    ASSERT_EQ(first->leaf, second->leaf);
    RTreeRemove(&m_tree, second);
    EXPECT_EQ(Query(&m_tree, Cube(0, 1)), (std::vector<uintptr_t>{5}));
    EXPECT_TRUE(Query(&m_tree, Cube(100, 101)).empty());
    // More entries force splits that move the remaining item.
    for (uintptr_t v = 10; v < 30; ++v)
        RTreeInsert(&m_tree, {Cube(static_cast<int16_t>(v * 100), static_cast<int16_t>(v * 100 + 1)), v});
    CheckTree(m_tree);
    RTreeRemove(&m_tree, first);
    EXPECT_TRUE(Query(&m_tree, Cube(0, 1)).empty());
    CheckTree(m_tree);
}

// Inserts, updates and removals against a brute-force list.
TEST_F(RTreeTest, RandomOperationsMatchBruteForce) {
    std::mt19937 rng(17);
    auto randomBox = [&]() {
        const int x = static_cast<int>(rng() % 60000) - 30000;
        const int y = static_cast<int>(rng() % 60000) - 30000;
        const int z = static_cast<int>(rng() % 60000) - 30000;
        const int s = static_cast<int>(rng() % 2000);
        return RTreeBox{static_cast<int16_t>(x), static_cast<int16_t>(x + s), static_cast<int16_t>(y),
                        static_cast<int16_t>(y + s), static_cast<int16_t>(z), static_cast<int16_t>(z + s)};
    };
    auto overlaps = [](const RTreeBox& a, const RTreeBox& b) {
        return std::max(a.minX, b.minX) <= std::min(a.maxX, b.maxX) &&
               std::max(a.minY, b.minY) <= std::min(a.maxY, b.maxY) &&
               std::max(a.minZ, b.minZ) <= std::min(a.maxZ, b.maxZ);
    };
    std::map<RTreeItem*, RTreeBox> live;
    uintptr_t next = 1;
    uint32_t reinserts = 0;
    for (uint32_t step = 0; step < 4000; ++step) {
        const uint32_t op = rng() % 10;
        if (op < 4 || live.empty()) {
            const RTreeBox box = randomBox();
            live[RTreeInsert(&m_tree, {box, next++})] = box;
        } else if (op < 8) {
            // Half the moves go to one entry, so that it comes due for re-insertion.
            auto it = live.begin();
            if (rng() % 2)
                std::advance(it, rng() % live.size());
            RTreeBox box = it->second;
            const int16_t dx = static_cast<int16_t>(rng() % 200);
            box.minX = static_cast<int16_t>(std::min(box.minX + dx, 32000));
            box.maxX = static_cast<int16_t>(std::min(box.maxX + dx, 32000));
            const RTreeNode* leaf = it->first->leaf;
            const bool due = it->first->countdown < 1;
            RTreeUpdate(&m_tree, it->first, box);
            if (due) {
                ++reinserts;
                EXPECT_GE(it->first->countdown, 15);
            } else {
                EXPECT_EQ(it->first->leaf, leaf);
            }
            it->second = box;
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            RTreeRemove(&m_tree, it->first);
            live.erase(it);
        }
        if (step % 97 == 0) {
            const std::vector<uintptr_t> values = CheckTree(m_tree);
            ASSERT_EQ(values.size(), live.size());
            const RTreeBox query = randomBox();
            RTreeBox big = query;
            big.maxX = static_cast<int16_t>(std::min(big.maxX + 8000, 32767));
            big.maxY = static_cast<int16_t>(std::min(big.maxY + 8000, 32767));
            big.maxZ = static_cast<int16_t>(std::min(big.maxZ + 8000, 32767));
            std::vector<uintptr_t> expected;
            for (const auto& [item, box] : live) {
                if (overlaps(box, big))
                    expected.push_back(item->value);
            }
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(Query(&m_tree, big), expected) << "step " << step;
        }
    }
    EXPECT_GT(reinserts, 0u);
    RTreeClear(&m_tree);
    EXPECT_TRUE(CheckTree(m_tree).empty());
    RTreeInsert(&m_tree, {Cube(0, 1), 1});
    EXPECT_EQ(Query(&m_tree, Cube(0, 0)), (std::vector<uintptr_t>{1}));
}

// A chain of inner nodes whose deep child is pushed last needs more than 128
// stack entries.
TEST_F(RTreeTest, QueryWalksTreesDeeperThanTheFixedStack) {
    const uint32_t levels = 24;
    auto newNode = [&](uint32_t leaf, RTreeNode* parent) {
        auto* node = static_cast<RTreeNode*>(SpareListAlloc(&m_tree.nodeStore, sizeof(RTreeNode), __FILE__));
        std::memset(static_cast<void*>(node), 0, sizeof(RTreeNode));
        node->leaf = leaf;
        node->parent = parent;
        node->box = Cube(0, 10);
        return node;
    };
    RTreeItem dummy{};
    uintptr_t value = 1;
    RTreeNode* inner = m_tree.root;
    inner->leaf = 0;
    inner->box = Cube(0, 10);
    for (uint32_t level = 0; level < levels; ++level) {
        for (uint32_t i = 0; i + 1 < RTREE_NODE_ENTRIES; ++i) {
            RTreeNode* leaf = newNode(1, inner);
            leaf->entry[0] = {Cube(0, 10), value++, &dummy};
            leaf->count = 1;
            inner->child[i] = leaf;
        }
        RTreeNode* deeper = newNode(level + 1 == levels, inner);
        if (deeper->leaf) {
            deeper->entry[0] = {Cube(0, 10), value++, &dummy};
            deeper->count = 1;
        }
        inner->child[RTREE_NODE_ENTRIES - 1] = deeper;
        inner->count = RTREE_NODE_ENTRIES;
        inner = deeper;
    }
    const std::vector<uintptr_t> found = Query(&m_tree, Cube(5, 5));
    ASSERT_EQ(found.size(), value - 1);
    for (uintptr_t v = 1; v < value; ++v)
        EXPECT_EQ(found[v - 1], v);
    EXPECT_GT(g_rtreeQueryStackMax.load(), 128u);
    RTreeClear(&m_tree);
}

// Leaf choice scores the growth of width + height + 2 x depth: a box that
// widens the first leaf by 3 goes there rather than deepen the second by 2
// (scored 4); one that widens the first by 5 goes to the second.
TEST_F(RTreeTest, LeafChoiceWeighsDepthTwice) {
    // Six entries at x 0 and five at x 1000 split into two leaves along x.
    std::vector<RTreeItem*> items;
    for (uintptr_t v = 1; v <= 11; ++v) {
        const int16_t x = v <= 6 ? 0 : 1000;
        items.push_back(RTreeInsert(&m_tree, {{x, x, 0, 0, 0, 0}, v}));
    }
    ASSERT_EQ(m_tree.root->count, 2u);
    const RTreeNode* first = items[0]->leaf;
    const RTreeNode* second = items[10]->leaf;
    ASSERT_NE(first, second);
    // Moved in place into the two leaf boxes the probes are scored against.
    for (RTreeItem* item : items) {
        const RTreeBox box = item->leaf == first ? RTreeBox{0, 5, 0, 0, 0, 10} : RTreeBox{0, 10, 0, 0, 12, 20};
        RTreeUpdate(&m_tree, item, box);
        ASSERT_TRUE(item->leaf == first || item->leaf == second);
    }
    struct Case {
        RTreeBox probe;
        const RTreeNode* leaf;
    } cases[] = {
        {{8, 8, 0, 0, 10, 10}, first},    // 3 against 2 x 2
        {{10, 10, 0, 0, 10, 10}, second},  // 5 against 2 x 2
    };
    for (const Case& c : cases) {
        RTreeItem* probe = RTreeInsert(&m_tree, {c.probe, 100});
        EXPECT_EQ(probe->leaf, c.leaf) << static_cast<int>(&c - cases);
        RTreeRemove(&m_tree, probe);
    }
    CheckTree(m_tree);
}

// A split cuts along the axis whose low and high sides are nearest in
// number, X before Y before Z on ties: the entries near the low side of that
// axis make the first leaf.
TEST_F(RTreeTest, SplitsCutAlongTheMostEvenAxis) {
    // Per axis, the values (1 to 11) of the entries that lie low on it; an
    // axis without any lies level (every entry counts as high there).
    using Set = std::vector<uintptr_t>;
    struct Case {
        Set low[3];
        Set first;  // the entries of the leaf that takes the old one's place
    } cases[] = {
        {{{1, 2, 3, 4, 5, 6}, {}, {}}, {1, 2, 3, 4, 5, 6}},
        {{{}, {1, 2, 3, 4, 5, 6}, {}}, {1, 2, 3, 4, 5, 6}},
        {{{}, {}, {2, 4, 6, 8, 10, 11}}, {2, 4, 6, 8, 10, 11}},
        // X and Y tie; Y and Z tie.
        {{{1, 2, 3, 4, 5, 6}, {5, 6, 7, 8, 9, 10}, {}}, {1, 2, 3, 4, 5, 6}},
        {{{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}, {}}, {1, 2, 3, 4, 5, 6}},
        {{{}, {1, 3, 5, 7, 9, 11}, {1, 2, 3, 4, 5, 6}}, {1, 3, 5, 7, 9, 11}},
        // 7 against 4 on X is less even than 6 against 5 on Z.
        {{{1, 2, 3, 4, 5, 6, 7}, {}, {1, 2, 3, 4, 5, 6}}, {1, 2, 3, 4, 5, 6}},
        // Uneven sides still give six and five, in the order the entries
        // come (the new one first): a seventh low entry goes to the second
        // leaf, and once that has six the rest go to the first.
        {{{1, 2, 3, 4, 5, 6, 7}, {}, {}}, {1, 2, 3, 4, 5, 6}},
        {{{1, 2, 3, 4}, {}, {}}, {1, 2, 3, 4, 10}},
    };
    for (const Case& c : cases) {
        RTree tree;
        RTreeInit(&tree, {0, 0, 0}, {100, 100, 100});
        for (uintptr_t v = 1; v <= 11; ++v) {
            int16_t at[3];
            for (int axis = 0; axis < 3; ++axis) {
                const Set& low = c.low[axis];
                at[axis] = low.empty() || std::find(low.begin(), low.end(), v) != low.end() ? 0 : 1000;
            }
            RTreeInsert(&tree, {{at[0], at[0], at[1], at[1], at[2], at[2]}, v});
        }
        Set kept;
        for (const RTreeSlot& slot : tree.root->child[0]->entry) {
            if (slot.value)
                kept.push_back(slot.value);
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.first) << static_cast<int>(&c - cases);
        RTreeDestroy(&tree);
    }
}

// A leaf split beside its siblings puts the new leaf in the parent's first
// free slot, also one that an emptied leaf left at the front.
TEST_F(RTreeTest, ASplitFillsTheFirstFreeSlotOfTheParent) {
    std::vector<RTreeItem*> low;
    uintptr_t value = 1;
    for (; value <= 11; ++value) {
        const int16_t x = value <= 6 ? 0 : 1000;
        RTreeItem* item = RTreeInsert(&m_tree, {{x, x, 0, 0, 0, 0}, value});
        if (value <= 6)
            low.push_back(item);
    }
    for (RTreeItem* item : low)
        RTreeRemove(&m_tree, item);
    ASSERT_EQ(m_tree.root->count, 1u);
    ASSERT_EQ(m_tree.root->child[0], nullptr);
    const RTreeNode* kept = m_tree.root->child[1];
    while (m_tree.root->count == 1)
        RTreeInsert(&m_tree, {{1000, 1000, 0, 0, 0, 0}, value++});
    EXPECT_EQ(m_tree.root->count, 2u);
    EXPECT_NE(m_tree.root->child[0], nullptr);
    EXPECT_NE(m_tree.root->child[1], nullptr);
    EXPECT_NE(m_tree.root->child[1], kept);
    CheckTree(m_tree);
}

// An update in place moves the entry: queries find it at its new box only.
TEST_F(RTreeTest, AnUpdateInPlaceMovesTheEntry) {
    RTreeItem* item = RTreeInsert(&m_tree, {Cube(0, 10), 7});
    RTreeUpdate(&m_tree, item, Cube(500, 510));
    EXPECT_EQ(item->leaf, m_tree.root);
    EXPECT_TRUE(Query(&m_tree, Cube(0, 10)).empty());
    EXPECT_EQ(Query(&m_tree, Cube(505, 505)), (std::vector<uintptr_t>{7}));
    EXPECT_TRUE(SameBox(m_tree.root->box, Cube(500, 510)));
}

TEST_F(RTreeTest, AnEntryNeedsAValue) {
    EXPECT_DEATH(RTreeInsert(&m_tree, {Cube(0, 1), 0}), "entry.value");
}

}  // namespace
