#pragma once
// RTree: a spatial index of axis-aligned 3-D boxes within fixed bounds.
// Coordinates are quantized to 16 bits relative to the bounds (the bounds map
// to -32768 and 32767); nodes hold up to ten entries, leaves are found by
// least enlargement and split by a balanced axis cut, parents are never split
// (the tree grows deeper instead). Entries that move are rewritten in place a
// random 15 to 30 times and then re-inserted. No lock: a tree belongs to its
// owner's thread.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Services/SpareList/SpareList.h"

#include <atomic>

constexpr uint32_t RTREE_NODE_ENTRIES = 10;
constexpr uint32_t RTREE_RAND_SEED = 0x10000;
constexpr uint32_t RTREE_COUNTDOWN_MIN = 15;
constexpr uint32_t RTREE_COUNTDOWN_MAX = 30;
constexpr int16_t RTREE_EMPTY_MIN = 32767;
constexpr int16_t RTREE_EMPTY_MAX = -32768;

// A quantized box; empty is (32767, -32768) on every axis.
struct RTreeBox {
    int16_t minX;
    int16_t maxX;
    int16_t minY;
    int16_t maxY;
    int16_t minZ;
    int16_t maxZ;
};
static_assert(sizeof(RTreeBox) == 12);

struct RTreeNode;

// The caller's handle of one entry.
struct RTreeItem {
    RTreeNode* leaf;     // the leaf holding the entry
    uintptr_t value;
    int32_t countdown;   // in-place updates left before a re-insertion
};

// What RTreeInsert takes. The value (an object pointer) must not be 0.
struct RTreeEntry {
    RTreeBox box;
    uintptr_t value;
};

// A leaf slot; value 0 marks it free.
struct RTreeSlot {
    RTreeBox box;
    uintptr_t value;
    RTreeItem* item;
};

struct RTreeNode {
    uint32_t leaf;       // 1 for a leaf, 0 for an inner node
    RTreeBox box;        // of everything below
    uint32_t count;      // occupied slots
    RTreeNode* parent;   // null for the root
    union {
        RTreeNode* child[RTREE_NODE_ENTRIES];  // inner node; null when free
        RTreeSlot entry[RTREE_NODE_ENTRIES];   // leaf
    };
};

struct RTree {
    Vec3 centre;
    Vec3 halfSize;
    Vec3 scale;  // 65535 / extent per axis
    SpareList nodeStore;
    SpareList itemStore;
    RandState rand;
    RTreeNode* root;
    TFArray<uintptr_t> results;  // appended to by RTreeQuery
};

// Returns non-zero to keep a value.
using RTreeFilterFn = uint32_t (*)(void* argument, uintptr_t value);

// The deepest query stack seen by any tree.
extern std::atomic<uint32_t> g_rtreeQueryStackMax;

void RTreeInit(RTree* tree, const Vec3& boundsMin, const Vec3& boundsMax);
// box: min x, min y, min z, max x, max y, max z.
void RTreeQuantizeBox(const RTree* tree, const float box[6], RTreeBox* out);
void RTreeQuantize(const RTree* tree, const Vec3& min, const Vec3& max, RTreeBox* out);
RTreeItem* RTreeInsert(RTree* tree, const RTreeEntry& entry);
void RTreeUpdate(RTree* tree, RTreeItem* item, const RTreeBox& box);
void RTreeRemove(RTree* tree, RTreeItem* item);
// Appends the value of every entry overlapping box that the filter (when
// given) keeps; the caller empties the results between queries.
void RTreeQuery(RTree* tree, const RTreeBox& box, RTreeFilterFn filter, void* argument);
// Drops every entry (items become invalid) and starts with an empty root.
void RTreeClear(RTree* tree);
void RTreeDestroy(RTree* tree);
