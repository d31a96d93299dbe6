/*
 * Tests the B-tree through its public functions and by looking straight into its nodes. Small
 * trees with known keys pin down what a split, a borrow and a merge leave in each node, while a
 * long random run is compared with a std::multiset after every round. Helpers wrap the calls for
 * keyed items, and a recursive walk checks the node rules and returns the keys in order. The
 * fixture clears its tree after each test, so no iterator may still be bound then. The last two
 * tests make their own trees.
 */
#include "Services/Btree/Btree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

// Only the key takes part in ordering; the serial tells items with equal keys apart.
struct Item {
    uint32_t key;
    uint32_t serial;
};

int CompareItems(const void* key, const void* item, void* /*userData*/) {
    // The keys are compared, not subtracted, since an unsigned difference wraps: 0 - 3000000000
    // gives 1294967296, which would read as above.
    const uint32_t a = static_cast<const Item*>(key)->key;
    const uint32_t b = static_cast<const Item*>(item)->key;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Looks up by a bare 32-bit key; userData counts the calls.
int CompareKey(const void* key, const void* item, void* userData) {
    ++*static_cast<uint32_t*>(userData);
    const uint32_t a = *static_cast<const uint32_t*>(key);
    const uint32_t b = static_cast<const Item*>(item)->key;
    return a < b ? -1 : a > b ? 1 : 0;
}

Item* Find(const Btree& tree, uint32_t key) {
    uint32_t calls = 0;
    return static_cast<Item*>(BtreeFind(&tree, &key, CompareKey, &calls));
}

bool Delete(Btree* tree, uint32_t key) {
    // CompareItems ignores the serial, so among equal keys the caller cannot choose which item
    // goes.
    const Item item{key, 0};
    return BtreeDelete(tree, &item);
}

void Insert(Btree* tree, uint32_t key, uint32_t serial = 0) {
    const Item item{key, serial};
    BtreeInsert(tree, &item);
}

// Checks fill, equal leaf depth and order; appends the keys in order.
void CheckNode(const BtreeNode* node, bool isRoot, int depth, int* leafDepth, std::vector<uint32_t>* keys) {
    // A failed ASSERT leaves only the current call, so callers up the recursion carry on. It also
    // needs a void function, which is why the results go out through pointers.
    ASSERT_LE(node->count, BTREE_MAX_ITEMS);
    ASSERT_GE(node->count, isRoot ? 1u : BTREE_MIN_ITEMS);
    const bool leaf = !node->child[0];
    for (uint32_t i = 0; i <= node->count; ++i) {
        if (leaf) {
            ASSERT_EQ(node->child[i], nullptr);
        } else {
            ASSERT_NE(node->child[i], nullptr);
        }
    }
    if (leaf) {
        if (*leafDepth < 0)
            *leafDepth = depth;
        ASSERT_EQ(depth, *leafDepth);
    }
    // Child i is visited before item i and the last child after the last item, so the keys of an
    // ordered tree come out ascending.
    for (uint32_t i = 0; i <= node->count; ++i) {
        if (!leaf)
            CheckNode(node->child[i], false, depth + 1, leafDepth, keys);
        if (i < node->count)
            keys->push_back(static_cast<const Item*>(node->item[i])->key);
    }
}

// An empty tree gives an empty list. Checking the flattened list also catches an item on the wrong
// side of a separator.
std::vector<uint32_t> CheckTree(const Btree& tree) {
    std::vector<uint32_t> keys;
    int leafDepth = -1;
    if (tree.root)
        CheckNode(tree.root, true, 0, &leafDepth, &keys);
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LE(keys[i - 1], keys[i]);
    return keys;
}

std::vector<uint32_t> Keys(const BtreeNode* node) {
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < node->count; ++i)
        keys.push_back(static_cast<const Item*>(node->item[i])->key);
    return keys;
}

// Both ends are included: Range(1, 8) has eight keys. last has to be below the largest uint32_t,
// or k would wrap to 0 and the loop would not end.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
    std::vector<uint32_t> keys;
    for (uint32_t k = first; k <= last; ++k)
        keys.push_back(k);
    return keys;
}

// Gives each test a fresh tree of Item records. BtreeClear asserts while an iterator is bound, so
// a test must run its iterator to the end or release it.
class BtreeTest : public testing::Test {
protected:
    void SetUp() override { BtreeInit(&m_tree, CompareItems, sizeof(Item)); }
    void TearDown() override { BtreeClear(&m_tree); }
    Btree m_tree;
};

TEST_F(BtreeTest, SeventeenAscendingItemsSplitTheRoot) {
    for (uint32_t k = 1; k <= 16; ++k)
        Insert(&m_tree, k);
    // Sixteen items still fit in the root, which is a leaf. The seventeenth splits it: the ninth
    // goes up and leaves eight on each side, the minimum below the root.
    EXPECT_EQ(m_tree.root->count, 16u);
    EXPECT_EQ(m_tree.root->child[0], nullptr);
    Insert(&m_tree, 17);
    const BtreeNode* root = m_tree.root;
    EXPECT_EQ(Keys(root), std::vector<uint32_t>{9});
    EXPECT_EQ(Keys(root->child[0]), Range(1, 8));
    EXPECT_EQ(Keys(root->child[1]), Range(10, 17));
}

TEST_F(BtreeTest, SplitsKeepEightOnEachSideWhereverTheNewItemGoes) {
    // The 17 even keys hit both ends and every gap between the odd keys. With newKey 16 the new
    // item itself is the middle one and goes up.
    for (uint32_t newKey = 0; newKey <= 32; newKey += 2) {
        SCOPED_TRACE(newKey);
        BtreeClear(&m_tree);
        for (uint32_t k = 1; k <= 16; ++k)
            Insert(&m_tree, 2 * k - 1);  // 1, 3, ..., 31
        Insert(&m_tree, newKey);
        const BtreeNode* root = m_tree.root;
        ASSERT_EQ(root->count, 1u);
        EXPECT_EQ(root->child[0]->count, 8u);
        EXPECT_EQ(root->child[1]->count, 8u);
        std::vector<uint32_t> all = Range(0, 15);
        for (uint32_t& k : all)
            k = 2 * k + 1;
        all.push_back(newKey);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(CheckTree(m_tree), all);
        EXPECT_EQ(Keys(root)[0], all[8]);
    }
}

TEST_F(BtreeTest, DeleteBorrowsFromARichSiblingElseMerges) {
    for (uint32_t k = 1; k <= 18; ++k)
        Insert(&m_tree, k);  // 1..8 | 9 | 10..18
    ASSERT_EQ(Keys(m_tree.root->child[1]), Range(10, 18));
    EXPECT_TRUE(Delete(&m_tree, 1));
    // The right sibling had 9: the separator comes down, its first item goes up.
    EXPECT_EQ(Keys(m_tree.root), std::vector<uint32_t>{10});
    EXPECT_EQ(Keys(m_tree.root->child[0]), Range(2, 9));
    EXPECT_EQ(Keys(m_tree.root->child[1]), Range(11, 18));

    // Both have 8 now: a delete merges them, and the empty root goes.
    EXPECT_TRUE(Delete(&m_tree, 18));
    // Eight items on the left, the separator 10 and the seven remaining on the right make exactly
    // 16, which fills one node.
    EXPECT_EQ(m_tree.root->child[0], nullptr);
    EXPECT_EQ(Keys(m_tree.root), Range(2, 17));

    // Borrowing from the left sibling.
    BtreeClear(&m_tree);
    for (uint32_t k = 1; k <= 17; ++k)
        Insert(&m_tree, k);
    Insert(&m_tree, 0);  // 0..8 | 9 | 10..17
    EXPECT_TRUE(Delete(&m_tree, 17));
    EXPECT_EQ(Keys(m_tree.root), std::vector<uint32_t>{8});
    EXPECT_EQ(Keys(m_tree.root->child[0]), Range(0, 7));
    EXPECT_EQ(Keys(m_tree.root->child[1]), Range(9, 16));
}

// A full sibling lends its end item and keeps fifteen.
TEST_F(BtreeTest, DeleteBorrowsFromAFullSibling) {
    for (uint32_t k = 1; k <= 25; ++k)
        Insert(&m_tree, k);  // 1..8 | 9 | 10..25
    ASSERT_EQ(Keys(m_tree.root->child[1]), Range(10, 25));
    EXPECT_TRUE(Delete(&m_tree, 1));
    EXPECT_EQ(Keys(m_tree.root), std::vector<uint32_t>{10});
    EXPECT_EQ(Keys(m_tree.root->child[0]), Range(2, 9));
    EXPECT_EQ(Keys(m_tree.root->child[1]), Range(11, 25));
    EXPECT_EQ(CheckTree(m_tree), Range(2, 25));
}

TEST_F(BtreeTest, DeletingAnInnerItemTakesItsSuccessor) {
    for (uint32_t k = 1; k <= 17; ++k)
        Insert(&m_tree, k);
    // With 18 the right leaf has nine items, so it can give up 10 as the replacement without a
    // borrow or a merge.
    Insert(&m_tree, 18);
    EXPECT_TRUE(Delete(&m_tree, 9));
    EXPECT_EQ(Keys(m_tree.root), std::vector<uint32_t>{10});
    EXPECT_EQ(Keys(m_tree.root->child[1]), Range(11, 18));
    EXPECT_EQ(CheckTree(m_tree).size(), 17u);
    EXPECT_FALSE(Delete(&m_tree, 9));
    EXPECT_EQ(Find(m_tree, 9), nullptr);
}

TEST_F(BtreeTest, EqualItemsAreKeptAndDeletedOneAtATime) {
    Insert(&m_tree, 5, 1);
    Insert(&m_tree, 5, 2);
    EXPECT_EQ(CheckTree(m_tree), (std::vector<uint32_t>{5, 5}));
    // The later one goes after the earlier.
    EXPECT_EQ(static_cast<Item*>(m_tree.root->item[0])->serial, 1u);
    EXPECT_EQ(static_cast<Item*>(m_tree.root->item[1])->serial, 2u);
    EXPECT_TRUE(Delete(&m_tree, 5));
    EXPECT_EQ(CheckTree(m_tree), std::vector<uint32_t>{5});
    ASSERT_NE(Find(m_tree, 5), nullptr);
    EXPECT_TRUE(Delete(&m_tree, 5));
    EXPECT_EQ(m_tree.root, nullptr);
    EXPECT_FALSE(Delete(&m_tree, 5));
}

TEST_F(BtreeTest, FindUsesTheGivenCallbackAndReturnsTheStoredCopy) {
    for (uint32_t k = 0; k < 300; ++k)
        Insert(&m_tree, k * 3, k);
    // The keys are multiples of 3 up to 897, so 150 was stored with serial 50, 151 falls between
    // two keys and 100000 lies past the largest.
    uint32_t key = 150, calls = 0;
    Item* found = static_cast<Item*>(BtreeFind(&m_tree, &key, CompareKey, &calls));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->key, 150u);
    EXPECT_EQ(found->serial, 50u);
    EXPECT_GT(calls, 0u);
    key = 151;
    EXPECT_EQ(BtreeFind(&m_tree, &key, CompareKey, &calls), nullptr);
    key = 100000;
    EXPECT_EQ(BtreeFind(&m_tree, &key, CompareKey, &calls), nullptr);
}

TEST_F(BtreeTest, RandomOperationsMatchAMultiset) {
    // The standard fixes the output of mt19937 for a given seed, so a failure repeats with the
    // same operations.
    std::mt19937 rng(12345);
    std::multiset<uint32_t> model;
    uint32_t serial = 0;
    for (uint32_t round = 0; round < 40; ++round) {
        // Phases that grow and shrink the tree.
        const bool growing = round % 4 != 3;
        for (uint32_t op = 0; op < 500; ++op) {
            const uint32_t key = rng() % 2000;
            const uint32_t kind = rng() % 10;
            // In growing rounds six of ten kinds insert and three delete; every fourth round has
            // three and six instead. The remaining kind looks up.
            if (kind < (growing ? 6u : 3u)) {
                Insert(&m_tree, key, ++serial);
                model.insert(key);
            } else if (kind < 9) {
                const bool inModel = model.count(key) != 0;
                EXPECT_EQ(Delete(&m_tree, key), inModel);
                // Erasing through an iterator removes one copy, as BtreeDelete does; erasing by
                // key would drop all equal ones.
                if (inModel)
                    model.erase(model.find(key));
            } else {
                Item* found = Find(m_tree, key);
                EXPECT_EQ(found != nullptr, model.count(key) != 0);
                if (found) {
                    EXPECT_EQ(found->key, key);
                }
            }
        }
        const std::vector<uint32_t> keys = CheckTree(m_tree);
        ASSERT_EQ(keys, std::vector<uint32_t>(model.begin(), model.end()));

        BtreeIter iter;
        std::vector<uint32_t> backward;
        for (Item* item = static_cast<Item*>(BtreeIterBegin(&iter, &m_tree)); item;
             item = static_cast<Item*>(BtreeIterNext(&iter)))
            backward.push_back(item->key);
        // Reaching the end unbinds the tree; a count left over would make the next round's inserts
        // assert.
        EXPECT_EQ(m_tree.m_iterators, 0u);
        ASSERT_EQ(backward, std::vector<uint32_t>(model.rbegin(), model.rend()));
    }
    // Empty it completely.
    while (!model.empty()) {
        EXPECT_TRUE(Delete(&m_tree, *model.begin()));
        model.erase(model.begin());
    }
    EXPECT_EQ(m_tree.root, nullptr);
}

TEST_F(BtreeTest, IterationRunsFromTheLargestToTheSmallest) {
    BtreeIter iter;
    EXPECT_EQ(BtreeIterBegin(&iter, &m_tree), nullptr);
    EXPECT_EQ(m_tree.m_iterators, 0u);

    // 7919 shares no factor with 1000, so each key from 0 to 999 comes up exactly once, in
    // scattered order.
    for (uint32_t k = 0; k < 1000; ++k)
        Insert(&m_tree, (k * 7919) % 1000);
    Item* item = static_cast<Item*>(BtreeIterBegin(&iter, &m_tree));
    EXPECT_EQ(m_tree.m_iterators, 1u);
    for (uint32_t expected = 1000; expected-- > 0;) {
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->key, expected);
        item = static_cast<Item*>(BtreeIterNext(&iter));
    }
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(m_tree.m_iterators, 0u);
    EXPECT_EQ(BtreeIterNext(&iter), nullptr);

    // Released early, or by binding again.
    BtreeIterBegin(&iter, &m_tree);
    // The second Begin releases the first binding before adding its own, so the count stays 1. The
    // repeated Release must not take it below 0.
    BtreeIterBegin(&iter, &m_tree);
    EXPECT_EQ(m_tree.m_iterators, 1u);
    BtreeIterRelease(&iter);
    BtreeIterRelease(&iter);
    EXPECT_EQ(m_tree.m_iterators, 0u);
}

TEST_F(BtreeTest, ClearEmptiesAndTheTreeIsReusable) {
    for (uint32_t k = 0; k < 500; ++k)
        Insert(&m_tree, k);
    BtreeClear(&m_tree);
    EXPECT_EQ(m_tree.root, nullptr);
    EXPECT_EQ(m_tree.spare.blockList, nullptr);
    Insert(&m_tree, 3);
    EXPECT_NE(Find(m_tree, 3), nullptr);
}

int CompareU32(const void* key, const void* item, void*) {
    const uint32_t a = *static_cast<const uint32_t*>(key);
    const uint32_t b = *static_cast<const uint32_t*>(item);
    return a < b ? -1 : a > b ? 1 : 0;
}

TEST(BtreeSmallItemTest, ItemsSmallerThanAPointerAreStored) {
    Btree tree;
    BtreeInit(&tree, CompareU32, sizeof(uint32_t));
    // The address of k is the same in each pass, so the tree depends on copying the four bytes.
    for (uint32_t k = 0; k < 100; ++k)
        BtreeInsert(&tree, &k);
    uint32_t key = 42;
    EXPECT_EQ(*static_cast<uint32_t*>(BtreeFind(&tree, &key, CompareU32, nullptr)), 42u);
    EXPECT_TRUE(BtreeDelete(&tree, &key));
    EXPECT_EQ(BtreeFind(&tree, &key, CompareU32, nullptr), nullptr);
    BtreeClear(&tree);
}

TEST(BtreeDeathTest, ChangesWhileAnIteratorIsBoundAssert) {
    Btree tree;
    BtreeInit(&tree, CompareItems, sizeof(Item));
    Insert(&tree, 1);
    BtreeIter iter;
    BtreeIterBegin(&iter, &tree);
    const Item item{2, 0};
    // EXPECT_DEATH runs its statement in a child process, so the tree here still holds just key 1
    // and stays bound for the next check. Key 2 is not stored, so the delete has to assert without
    // a match.
    EXPECT_DEATH(BtreeInsert(&tree, &item), "!m_iterators");
    EXPECT_DEATH(BtreeDelete(&tree, &item), "!m_iterators");
    EXPECT_DEATH(BtreeClear(&tree), "!m_iterators");
    iter.m_forward = 1;
    EXPECT_DEATH(BtreeIterNext(&iter), "!m_forward");
    // m_forward was changed in this process and is put back. The release must come before
    // BtreeClear, which asserts while the tree is bound.
    iter.m_forward = 0;
    BtreeIterRelease(&iter);
    BtreeClear(&tree);
}

}  // namespace
