/*
 * Keeps fixed-size records ordered in a B-tree whose nodes hold pointers, so splits, borrows and
 * merges move pointers while each record stays at its address. Insertion copies the caller's item
 * into a record from the tree's spare list, descends to a leaf and passes any split back up;
 * deletion also works at a leaf, then refills short nodes on the way up. Iteration runs from the
 * largest item to the smallest over an explicit stack of nodes. A shared count of active iterators
 * guards the calls that change the tree, because that stack points straight into its nodes.
 */
#include "Services/Btree/Btree.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// Source name of the item records' allocations.
constexpr const char* BTREE_SPARE_NAME = "BTreeSpare";

struct Position {
    uint32_t pos;  // child to descend into; when found, the item is item[pos - 1]
    bool found;
};

// The last item not above the key (0 when the key is below every item).
Position Locate(const BtreeNode* node, const void* key, BtreeCompareFn cmp, void* userData) {
    // Reads item[0] unconditionally, so the node must hold at least one item. After this test some
    // item is known not to be above the key, and the scan from the right can stop there.
    if (cmp(key, node->item[0], userData) < 0)
        return {0, false};
    uint32_t n = node->count;
    int c;
    while ((c = cmp(key, node->item[n - 1], userData)) < 0 && n > 1)
        --n;
    // With items 10, 20, 20, 30 and key 20 this gives {3, true}: the rightmost equal item. Key 25
    // also gives 3, but not found, and child[3] covers the gap between 20 and 30.
    return {n, c == 0};
}

inline bool IsLeaf(const BtreeNode* node) {
    // Relies on leaves having every child null, which zeroed allocation provides and the shifting
    // code preserves by moving nulls along with the items.
    return !node->child[0];
}

inline uint32_t RecordSize(const Btree* tree) {
    // A slot is never smaller than a pointer: with 8-byte pointers, a 4-byte item still takes 8
    // bytes.
    return tree->itemSize > sizeof(void*) ? tree->itemSize : static_cast<uint32_t>(sizeof(void*));
}

BtreeNode* NewNode() {
    return static_cast<BtreeNode*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(BtreeNode), MEM_CATEGORY_COLLECTIONS));
}

// Frees nodes only; the records they point to belong to the tree's spare list.
void FreeNodes(BtreeNode* node) {
    if (!node)
        return;
    if (!IsLeaf(node)) {
        for (uint32_t i = 0; i <= node->count; ++i)
            FreeNodes(node->child[i]);
    }
    MemFree(node);
}

// Inserts the record below node. Returns true when node was split: the median
// and the new right node are handed back for the parent level.
bool InsertInto(Btree* tree, BtreeNode* node, void* record, void** upItem, BtreeNode** upRight) {
    // An equal item already present places the new one after it, so duplicates are kept in
    // insertion order.
    const uint32_t pos = Locate(node, record, tree->cmp, nullptr).pos;
    void* item = record;
    BtreeNode* right = nullptr;
    // Only a child split leaves work here: item then becomes the child's median and right its new
    // sibling. In a leaf, item is the record itself and right stays null.
    if (!IsLeaf(node) && !InsertInto(tree, node->child[pos], record, &item, &right))
        return false;

    if (node->count < BTREE_MAX_ITEMS) {
        // Runs from the high end down so that nothing is overwritten before it has moved;
        // child[pos] stays put, as it is the left half of the split.
        for (uint32_t i = node->count; i > pos; --i) {
            node->item[i] = node->item[i - 1];
            node->child[i + 1] = node->child[i];
        }
        node->item[pos] = item;
        node->child[pos + 1] = right;
        ++node->count;
        return false;
    }

    // Full: the 17 items split 8, median, 8.
    void* items[BTREE_MAX_ITEMS + 1];
    BtreeNode* kids[BTREE_MAX_ITEMS + 2];
    kids[0] = node->child[0];
    // Lays out the order as if the node had one more slot. j lags i by one once the new item is
    // placed, so the last read is item[15] when pos is below 16, and the new item itself fills
    // slot 16 when pos is 16.
    for (uint32_t i = 0, j = 0; i <= BTREE_MAX_ITEMS; ++i) {
        if (i == pos) {
            items[i] = item;
            kids[i + 1] = right;
        } else {
            items[i] = node->item[j];
            kids[i + 1] = node->child[j + 1];
            ++j;
        }
    }
    BtreeNode* split = NewNode();
    node->count = BTREE_MIN_ITEMS;
    split->count = BTREE_MIN_ITEMS;
    for (uint32_t i = 0; i < BTREE_MIN_ITEMS; ++i) {
        node->item[i] = items[i];
        split->item[i] = items[BTREE_MIN_ITEMS + 1 + i];
    }
    // Left keeps kids 0 to 8 and the new node takes 9 to 17, nine children around eight items
    // each. In a leaf these are all null.
    for (uint32_t i = 0; i <= BTREE_MIN_ITEMS; ++i) {
        node->child[i] = kids[i];
        split->child[i] = kids[BTREE_MIN_ITEMS + 1 + i];
    }
    for (uint32_t i = BTREE_MIN_ITEMS + 1; i <= BTREE_MAX_ITEMS; ++i)
        node->child[i] = nullptr;
    for (uint32_t i = BTREE_MIN_ITEMS; i < BTREE_MAX_ITEMS; ++i)
        node->item[i] = nullptr;
    *upItem = items[BTREE_MIN_ITEMS];
    *upRight = split;
    return true;
}

// Takes item[index] out of node with the child to its right.
void RemoveItem(BtreeNode* node, uint32_t index) {
    for (uint32_t i = index; i + 1 < node->count; ++i) {
        node->item[i] = node->item[i + 1];
        node->child[i + 1] = node->child[i + 2];
    }
    --node->count;
    node->item[node->count] = nullptr;
    node->child[node->count + 1] = nullptr;
}

// Joins child[k], item[k] and child[k + 1] into child[k]; frees child[k + 1].
void Merge(BtreeNode* node, uint32_t k) {
    BtreeNode* left = node->child[k];
    BtreeNode* right = node->child[k + 1];
    // A merge happens when one side has dropped to 7 and the other is at 8, so 7 + 1 + 8 = 16 just
    // fits.
    ASSERT(left->count + 1 + right->count <= BTREE_MAX_ITEMS);
    left->item[left->count] = node->item[k];
    for (uint32_t i = 0; i < right->count; ++i)
        left->item[left->count + 1 + i] = right->item[i];
    for (uint32_t i = 0; i <= right->count; ++i)
        left->child[left->count + 1 + i] = right->child[i];
    left->count += 1 + right->count;
    MemFree(right);
    // Also drops the pointer to the node just freed, since child[k + 1] leaves together with
    // item[k].
    RemoveItem(node, k);
}

// Refills child[i] of node when it fell below the minimum.
void Rebalance(BtreeNode* node, uint32_t i) {
    // The parent's item between two siblings must stay ordered between them, so a borrowed item
    // passes through the parent rather than moving across directly.
    BtreeNode* child = node->child[i];
    if (child->count >= BTREE_MIN_ITEMS)
        return;
    BtreeNode* left = i > 0 ? node->child[i - 1] : nullptr;
    BtreeNode* right = i < node->count ? node->child[i + 1] : nullptr;
    if (left && left->count > BTREE_MIN_ITEMS) {
        // The separator comes down in front; the sibling's last item goes up.
        for (uint32_t j = child->count; j > 0; --j)
            child->item[j] = child->item[j - 1];
        for (uint32_t j = child->count + 1; j > 0; --j)
            child->child[j] = child->child[j - 1];
        child->item[0] = node->item[i - 1];
        child->child[0] = left->child[left->count];
        ++child->count;
        node->item[i - 1] = left->item[left->count - 1];
        left->item[left->count - 1] = nullptr;
        left->child[left->count] = nullptr;
        --left->count;
    } else if (right && right->count > BTREE_MIN_ITEMS) {
        // Mirror case: the separator goes to the end of child, and the sibling's first subtree
        // follows it, since its items lie between the separator and the sibling's old first item.
        child->item[child->count] = node->item[i];
        child->child[child->count + 1] = right->child[0];
        ++child->count;
        node->item[i] = right->item[0];
        for (uint32_t j = 0; j + 1 < right->count; ++j)
            right->item[j] = right->item[j + 1];
        for (uint32_t j = 0; j < right->count; ++j)
            right->child[j] = right->child[j + 1];
        --right->count;
        right->item[right->count] = nullptr;
        right->child[right->count + 1] = nullptr;
    } else if (left) {
        Merge(node, i - 1);
    } else {
        // Without a left sibling i is 0, and a node with at least one item then has a right one.
        Merge(node, i);
    }
}

// Removes from the subtree of node the first item equal to the key, or with
// smallest set its smallest item. Returns the removed record, or null.
void* DeleteFrom(Btree* tree, BtreeNode* node, const void* key, bool smallest) {
    uint32_t childIndex;
    void* removed;
    if (smallest) {
        if (IsLeaf(node)) {
            removed = node->item[0];
            RemoveItem(node, 0);
            return removed;
        }
        childIndex = 0;
        // The null key is never compared on this path, which just follows child[0] down to a leaf.
        removed = DeleteFrom(tree, node->child[0], nullptr, true);
    } else {
        const Position p = Locate(node, key, tree->cmp, nullptr);
        if (p.found) {
            removed = node->item[p.pos - 1];
            if (IsLeaf(node)) {
                RemoveItem(node, p.pos - 1);
                return removed;
            }
            // The successor takes the item's place.
            childIndex = p.pos;
            // Must be stored before Rebalance runs, because that may move this very item down into
            // a child as the separator.
            node->item[p.pos - 1] = DeleteFrom(tree, node->child[childIndex], nullptr, true);
        } else {
            if (IsLeaf(node))
                return nullptr;
            childIndex = p.pos;
            removed = DeleteFrom(tree, node->child[childIndex], key, false);
            if (!removed)
                return nullptr;
        }
    }
    // Each level repairs only the child it descended into; node itself may now be short, which its
    // own caller handles.
    Rebalance(node, childIndex);
    return removed;
}

// Each entry's pos is one above the item due next, so a new entry starts at count + 1 and its last
// child is pushed on top of it.
void PushRightmost(BtreeIter* iter, BtreeNode* node) {
    for (; node; node = node->child[node->count]) {
        ASSERTMSG(iter->top < BTREE_MAX_DEPTH, "top < BTREE_MAX_DEPTH");
        iter->stack[iter->top++] = {node, node->count + 1};
    }
}

// Steps back to the next smaller item on the stack.
void* StepBack(BtreeIter* iter) {
    while (iter->top) {
        BtreeIter::Entry& entry = iter->stack[iter->top - 1];
        // A leaf with 3 items enters with pos 4 and yields item[2], item[1], item[0]; the next
        // decrement reaches 0 and pops it, resuming the parent at the item left of that subtree.
        if (--entry.pos)
            return entry.node->item[entry.pos - 1];
        --iter->top;
    }
    // Running off the end releases the iterator by itself; a caller that stops earlier has to call
    // BtreeIterRelease, or the tree's iterator count stays raised.
    BtreeIterRelease(iter);
    return nullptr;
}

}  // namespace

void BtreeInit(Btree* tree, BtreeCompareFn cmp, uint32_t itemSize) {
    tree->root = nullptr;
    tree->cmp = cmp;
    SpareListInit(&tree->spare, MEM_ARENA_DEFAULT, MEM_CATEGORY_BTREE);
    tree->itemSize = itemSize;
    tree->m_iterators = 0;
}

// The caller's cmp may take a different key form from the tree's own, but must agree with the
// order the items were inserted in. Among duplicates the result is the first match on the way
// down, not necessarily the first in order.
void* BtreeFind(const Btree* tree, const void* key, BtreeCompareFn cmp, void* userData) {
    for (const BtreeNode* node = tree->root; node;) {
        const Position p = Locate(node, key, cmp, userData);
        if (p.found)
            return node->item[p.pos - 1];
        node = node->child[p.pos];
    }
    return nullptr;
}

void BtreeInsert(Btree* tree, const void* item) {
    ASSERTMSG(!tree->m_iterators, "!m_iterators");
    void* record = SpareListAlloc(&tree->spare, RecordSize(tree), BTREE_SPARE_NAME);
    MemCopy(record, item, tree->itemSize);
    if (!tree->root) {
        BtreeNode* root = NewNode();
        root->count = 1;
        root->item[0] = record;
        tree->root = root;
        return;
    }
    void* median;
    BtreeNode* right;
    if (InsertInto(tree, tree->root, record, &median, &right)) {
        // The tree grows in height only here, at the top, which keeps all leaves at the same
        // depth.
        BtreeNode* root = NewNode();
        root->count = 1;
        root->item[0] = median;
        root->child[0] = tree->root;
        root->child[1] = right;
        tree->root = root;
    }
}

bool BtreeDelete(Btree* tree, const void* key) {
    ASSERTMSG(!tree->m_iterators, "!m_iterators");
    if (!tree->root)
        return false;
    void* removed = DeleteFrom(tree, tree->root, key, false);
    if (!removed)
        return false;
    // The root may go below the minimum, but not stay empty. After its last two children merge,
    // child[0] is the new root; if it was a leaf, child[0] is null and the tree becomes empty.
    if (!tree->root->count) {
        BtreeNode* old = tree->root;
        tree->root = old->child[0];
        MemFree(old);
    }
    SpareListFree(&tree->spare, removed);
    return true;
}

void BtreeClear(Btree* tree) {
    ASSERTMSG(!tree->m_iterators, "!m_iterators");
    FreeNodes(tree->root);
    tree->root = nullptr;
    SpareListDestroy(&tree->spare, __FILE__, __LINE__);
}

void* BtreeIterBegin(BtreeIter* iter, Btree* tree) {
    // Restarting an iterator still in use first gives back its old count, so iter->tree must
    // already be null or point to a live tree.
    BtreeIterRelease(iter);
    iter->m_forward = 0;
    iter->tree = tree;
    ++tree->m_iterators;
    iter->top = 0;
    PushRightmost(iter, tree->root);
    return StepBack(iter);
}

void* BtreeIterNext(BtreeIter* iter) {
    ASSERTMSG(!iter->m_forward, "!m_forward");
    if (!iter->tree || !iter->top)
        return nullptr;
    const BtreeIter::Entry& entry = iter->stack[iter->top - 1];
    // What precedes the item just returned, item[pos - 1], is the largest item under its left
    // child, child[pos - 1]. In a leaf that child is null, nothing is pushed, and StepBack moves
    // within the same node.
    PushRightmost(iter, entry.node->child[entry.pos - 1]);
    return StepBack(iter);
}

void BtreeIterRelease(BtreeIter* iter) {
    // The null check makes a second release harmless, including one after the iteration has ended
    // by itself.
    if (iter->tree) {
        ASSERT(iter->tree->m_iterators);
        --iter->tree->m_iterators;
        iter->tree = nullptr;
    }
    iter->top = 0;
}
