#pragma once
// An in-memory B-tree of fixed-size items ordered by a comparison callback.
// Items are copied into records of a spare list; every node holds 8 to 16
// items (the root 1 to 16). Equal keys are allowed. Iteration runs from the
// largest item to the smallest.

#include "Core/Basics/Types.h"
#include "Services/SpareList/SpareList.h"

constexpr uint32_t BTREE_MAX_ITEMS = 16;
constexpr uint32_t BTREE_MIN_ITEMS = 8;
// Levels an iterator can follow; a tree of 8-item nodes this deep would not
// fit in memory.
constexpr uint32_t BTREE_MAX_DEPTH = 24;

// Negative, zero or positive as the key is below, equal to or above the item.
using BtreeCompareFn = int (*)(const void* key, const void* item, void* userData);

struct BtreeNode {
    uint32_t count;                          // items, 1 to 16
    BtreeNode* child[BTREE_MAX_ITEMS + 1];   // all null in a leaf
    void* item[BTREE_MAX_ITEMS];             // ascending; item[i] lies between child[i] and child[i + 1]
};

struct Btree {
    BtreeNode* root = nullptr;
    BtreeCompareFn cmp = nullptr;
    SpareList spare;                          // item records
    uint32_t itemSize = 0;
    uint32_t m_iterators = 0;                 // iterators bound to the tree
};

struct BtreeIter {
    struct Entry {
        BtreeNode* node;
        uint32_t pos;                         // 1-based item position in the node
    };
    uint32_t m_forward = 0;                   // only backward iteration exists
    Btree* tree = nullptr;
    uint32_t top = 0;                         // entries on the stack
    Entry stack[BTREE_MAX_DEPTH];
};

void BtreeInit(Btree* tree, BtreeCompareFn cmp, uint32_t itemSize);
// The stored item equal to the key by cmp (with userData), or null.
void* BtreeFind(const Btree* tree, const void* key, BtreeCompareFn cmp, void* userData);
// Copies itemSize bytes of item into a new record; equal items go after the
// stored ones.
void BtreeInsert(Btree* tree, const void* item);
// Removes the first item found equal to the key; false when there is none.
bool BtreeDelete(Btree* tree, const void* key);
// Frees every node and record; the tree is empty afterwards.
void BtreeClear(Btree* tree);

// Binds the iterator (releasing an earlier binding) and returns the largest
// item, or null for an empty tree.
void* BtreeIterBegin(BtreeIter* iter, Btree* tree);
// The next smaller item; at the end null, and the tree is released.
void* BtreeIterNext(BtreeIter* iter);
void BtreeIterRelease(BtreeIter* iter);
