/*
 * Stores quantized boxes with a value each and finds those that overlap a query box. An insertion
 * walks down to one leaf and fills a free slot or splits the leaf; an update rewrites the slot in
 * place or moves the item to a newly chosen leaf. Each change recomputes the boxes up to the root,
 * which the query depends on to skip whole subtrees. Each item names its leaf, so code that moves
 * a slot must also set the item's leaf.
 */
#include "Services/RTree/RTree.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

std::atomic<uint32_t> g_rtreeQueryStackMax{0};

namespace {

constexpr uint32_t SPLIT_ENTRIES = RTREE_NODE_ENTRIES + 1;
// With 11 entries and at most 6 a side, a split gives 6 and 5, however the entries lie.
constexpr uint32_t SPLIT_MAX_SIDE = 6;
constexpr uint32_t QUERY_STACK_LOCAL = 128;

// An inverted box: a union with a real box gives that box, and Overlaps is false against it.
constexpr RTreeBox EMPTY_BOX = {RTREE_EMPTY_MIN, RTREE_EMPTY_MAX, RTREE_EMPTY_MIN,
                                RTREE_EMPTY_MAX, RTREE_EMPTY_MIN, RTREE_EMPTY_MAX};

int16_t Min16(int16_t a, int16_t b) {
    return a < b ? a : b;
}

int16_t Max16(int16_t a, int16_t b) {
    return a > b ? a : b;
}

void Union(RTreeBox* box, const RTreeBox& other) {
    box->minX = Min16(box->minX, other.minX);
    box->maxX = Max16(box->maxX, other.maxX);
    box->minY = Min16(box->minY, other.minY);
    box->maxY = Max16(box->maxY, other.maxY);
    box->minZ = Min16(box->minZ, other.minZ);
    box->maxZ = Max16(box->maxZ, other.maxZ);
}

bool Overlaps(const RTreeBox& a, const RTreeBox& b) {
    return Max16(a.minX, b.minX) <= Min16(a.maxX, b.maxX) && Max16(a.minY, b.minY) <= Min16(a.maxY, b.maxY) &&
           Max16(a.minZ, b.minZ) <= Min16(a.maxZ, b.maxZ);
}

// Growth of width + height + 2 x depth when b joins c, as an unsigned number.
uint32_t Enlargement(const RTreeBox& c, const RTreeBox& b) {
    RTreeBox u = c;
    Union(&u, b);
    // Widened to 32 bits, as an extent can reach 65535. If c is 0..10 on each axis and b reaches
    // 12 in x and 13 in z but otherwise lies inside, the result is 2 + 0 + 2 x 3 = 8.
    const int32_t w = (int32_t{u.maxX} - u.minX) - (int32_t{c.maxX} - c.minX);
    const int32_t h = (int32_t{u.maxY} - u.minY) - (int32_t{c.maxY} - c.minY);
    const int32_t d = (int32_t{u.maxZ} - u.minZ) - (int32_t{c.maxZ} - c.minZ);
    return static_cast<uint32_t>(w) + static_cast<uint32_t>(h) + 2 * static_cast<uint32_t>(d);
}

int16_t QuantizeMin(float value, float centre, float half, float scale) {
    // MathMaxF picks the bound for a NaN difference.
    return static_cast<int16_t>(MathFloorToInt(scale * MathMaxF(value - centre, -half)));
}

int16_t QuantizeMax(float value, float centre, float half, float scale) {
    // Rounds down like QuantizeMin, which keeps the order of values, so boxes within the bounds
    // that overlap before quantizing still overlap afterwards. With a centre and half size of 50
    // the scale is 655.35, and 100 becomes floor(32767.5) = 32767.
    return static_cast<int16_t>(MathFloorToInt(scale * MathMinF(half, value - centre)));
}

RTreeNode* NewNode(RTree* tree, uint32_t leaf) {
    RTreeNode* node =
        static_cast<RTreeNode*>(SpareListAlloc(&tree->nodeStore, static_cast<uint32_t>(sizeof(RTreeNode)), __FILE__));
    MemZero(node, static_cast<uint32_t>(sizeof(RTreeNode)));
    node->leaf = leaf;
    node->box = EMPTY_BOX;
    return node;
}

void FreeNode(RTree* tree, RTreeNode* node) {
    SpareListFree(&tree->nodeStore, node);
}

// Rebuilds the box from the direct children, whose boxes must be current, so it can shrink as well
// as grow. Removals leave gaps, hence the look at all ten slots.
void ComputeBox(RTreeNode* node) {
    RTreeBox box = EMPTY_BOX;
    for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
        if (node->leaf) {
            if (node->entry[i].value)
                Union(&box, node->entry[i].box);
        } else if (node->child[i]) {
            Union(&box, node->child[i]->box);
        }
    }
    node->box = box;
}

void ComputeBoxUpward(RTreeNode* node) {
    for (; node; node = node->parent)
        ComputeBox(node);
}

int32_t DrawCountdown(RTree* tree) {
    return static_cast<int32_t>(RandRange(&tree->rand, RTREE_COUNTDOWN_MIN, RTREE_COUNTDOWN_MAX));
}

RTreeNode* ChooseLeaf(RTree* tree, const RTreeBox& box) {
    RTreeNode* node = tree->root;
    while (!node->leaf) {
        RTreeNode* best = nullptr;
        uint32_t bestScore = 0;
        for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
            RTreeNode* child = node->child[i];
            if (!child)
                continue;
            const uint32_t score = Enlargement(child->box, box);
            if (!best || score < bestScore) {
                best = child;
                bestScore = score;
            }
        }
        // Holds because Unlink drops inner nodes that lose their last child and turns an empty
        // root into a leaf.
        ASSERTMSG(best, "node->count");
        node = best;
    }
    return node;
}

uint32_t ChildSlot(const RTreeNode* parent, const RTreeNode* child) {
    for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
        if (parent->child[i] == child)
            return i;
    }
    FATAL("child in parent");
    return 0;
}

// The low-side test of one entry on one axis of the union box.
bool NearLow(const RTreeBox& e, const RTreeBox& u, uint32_t axis) {
    switch (axis) {
        case 0:
            // Compares the gap below the entry with the gap above it; a tie counts as high. In a
            // union of 0..100, an entry 10..30 has 10 < 70 and is low, while 40..60 is high.
            return (int32_t{e.minX} - u.minX) < (int32_t{u.maxX} - e.maxX);
        case 1:
            return (int32_t{e.minY} - u.minY) < (int32_t{u.maxY} - e.maxY);
        default:
            return (int32_t{e.minZ} - u.minZ) < (int32_t{u.maxZ} - e.maxZ);
    }
}

void PlaceSlot(RTreeNode* leaf, const RTreeSlot& slot) {
    RTreeSlot& dest = leaf->entry[leaf->count++];
    dest = slot;
    dest.item->leaf = leaf;
}

// Splits a full leaf on the arrival of one more entry.
void SplitLeaf(RTree* tree, RTreeNode* leaf, const RTreeSlot& extra) {
    RTreeSlot slots[SPLIT_ENTRIES];
    uint32_t count = 0;
    slots[count++] = extra;
    for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
        if (leaf->entry[i].value)
            slots[count++] = leaf->entry[i];
    }
    ASSERT(count == SPLIT_ENTRIES);

    RTreeBox u = EMPTY_BOX;
    for (const RTreeSlot& slot : slots)
        Union(&u, slot.box);
    // Picks the axis whose low and high counts are closest, the first one on a tie. Seven low
    // entries of 11 give a difference of 3, six give 1.
    uint32_t bestAxis = 0;
    uint32_t bestDiff = 0;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        int32_t low = 0;
        for (const RTreeSlot& slot : slots)
            low += NearLow(slot.box, u, axis) ? 1 : 0;
        const int32_t high = static_cast<int32_t>(SPLIT_ENTRIES) - low;
        const uint32_t diff = static_cast<uint32_t>(low > high ? low - high : high - low);
        if (axis == 0 || diff < bestDiff) {
            bestAxis = axis;
            bestDiff = diff;
        }
    }

    RTreeNode* a = NewNode(tree, 1);
    RTreeNode* b = NewNode(tree, 1);
    for (const RTreeSlot& slot : slots) {
        // A side that reaches 6 sends the remaining entries to the other, even against their
        // position.
        if (b->count >= SPLIT_MAX_SIDE)
            PlaceSlot(a, slot);
        else if (NearLow(slot.box, u, bestAxis) && a->count < SPLIT_MAX_SIDE)
            PlaceSlot(a, slot);
        else
            PlaceSlot(b, slot);
    }

    RTreeNode* parent = leaf->parent;
    // The first half takes the old leaf's slot and the second a free one, so the count rises by
    // one only. The search ends because the count is below ten.
    if (parent && parent->count < RTREE_NODE_ENTRIES) {
        const uint32_t slot = ChildSlot(parent, leaf);
        parent->child[slot] = a;
        uint32_t free = 0;
        while (parent->child[free])
            ++free;
        parent->child[free] = b;
        ++parent->count;
        a->parent = parent;
        b->parent = parent;
    } else {
        // With a full parent or none, a new inner node takes the leaf's place and holds both
        // halves. Only this branch gets deeper, so leaves can lie at different depths.
        RTreeNode* inner = NewNode(tree, 0);
        inner->parent = parent;
        if (parent)
            parent->child[ChildSlot(parent, leaf)] = inner;
        else
            tree->root = inner;
        inner->child[0] = a;
        inner->child[1] = b;
        inner->count = 2;
        a->parent = inner;
        b->parent = inner;
    }
    // This half comes first, because the upward pass from the other reads its box at their shared
    // parent.
    ComputeBox(a);
    ComputeBoxUpward(b);
    FreeNode(tree, leaf);
}

void InsertSlot(RTree* tree, const RTreeSlot& slot) {
    RTreeNode* leaf = ChooseLeaf(tree, slot.box);
    if (leaf->count < RTREE_NODE_ENTRIES) {
        uint32_t free = 0;
        while (leaf->entry[free].value)
            ++free;
        leaf->entry[free] = slot;
        slot.item->leaf = leaf;
        ++leaf->count;
        ComputeBoxUpward(leaf);
        return;
    }
    SplitLeaf(tree, leaf, slot);
}

// The leaf slot of an item: the one holding both its value and the item.
uint32_t FindSlot(const RTreeItem* item) {
    const RTreeNode* leaf = item->leaf;
    for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
        if (leaf->entry[i].value == item->value && leaf->entry[i].item == item)
            return i;
    }
    FATAL("item in leaf");
    return 0;
}

// Takes an item's entry out of its leaf, dropping nodes that become empty.
void Unlink(RTree* tree, RTreeItem* item) {
    RTreeNode* node = item->leaf;
    RTreeSlot& slot = node->entry[FindSlot(item)];
    slot = RTreeSlot{};
    --node->count;
    item->leaf = nullptr;
    for (;;) {
        // The first node on the way up that still has entries ends the climb. An inner node with a
        // single child is kept.
        if (node->count) {
            ComputeBoxUpward(node);
            return;
        }
        RTreeNode* parent = node->parent;
        if (!parent) {
            // An empty root is an empty leaf again.
            MemZero(node, static_cast<uint32_t>(sizeof(RTreeNode)));
            node->leaf = 1;
            node->box = EMPTY_BOX;
            return;
        }
        parent->child[ChildSlot(parent, node)] = nullptr;
        --parent->count;
        FreeNode(tree, node);
        node = parent;
    }
}

// Gives back all nodes and items at once without walking the tree. The root pointer is stale
// afterwards until the caller replaces it.
void Reset(RTree* tree) {
    SpareListDestroy(&tree->nodeStore, __FILE__, __LINE__);
    SpareListDestroy(&tree->itemStore, __FILE__, __LINE__);
}

}  // namespace

void RTreeInit(RTree* tree, const Vec3& boundsMin, const Vec3& boundsMax) {
    tree->centre = MathBoxGetCenter(boundsMin, boundsMax);
    tree->halfSize = {(boundsMax.x - boundsMin.x) * 0.5f, (boundsMax.y - boundsMin.y) * 0.5f,
                      (boundsMax.z - boundsMin.z) * 0.5f};
    // The bounds need a positive extent on each axis, because it is the divisor here.
    tree->scale = {65535.0f / (boundsMax.x - boundsMin.x), 65535.0f / (boundsMax.y - boundsMin.y),
                   65535.0f / (boundsMax.z - boundsMin.z)};
    SpareListInit(&tree->nodeStore, MEM_ARENA_DEFAULT, MEM_CATEGORY_RTREE);
    SpareListInit(&tree->itemStore, MEM_ARENA_DEFAULT, MEM_CATEGORY_RTREE);
    // A fixed seed, so the same sequence of calls draws the same countdowns.
    RandSeed(&tree->rand, RTREE_RAND_SEED);
    tree->results.SetGrowStep(64);
    tree->root = NewNode(tree, 1);
}

void RTreeQuantizeBox(const RTree* tree, const float box[6], RTreeBox* out) {
    RTreeQuantize(tree, {box[0], box[1], box[2]}, {box[3], box[4], box[5]}, out);
}

void RTreeQuantize(const RTree* tree, const Vec3& min, const Vec3& max, RTreeBox* out) {
    const Vec3& c = tree->centre;
    const Vec3& h = tree->halfSize;
    const Vec3& s = tree->scale;
    out->minX = QuantizeMin(min.x, c.x, h.x, s.x);
    out->maxX = QuantizeMax(max.x, c.x, h.x, s.x);
    out->minY = QuantizeMin(min.y, c.y, h.y, s.y);
    out->maxY = QuantizeMax(max.y, c.y, h.y, s.y);
    out->minZ = QuantizeMin(min.z, c.z, h.z, s.z);
    out->maxZ = QuantizeMax(max.z, c.z, h.z, s.z);
}

RTreeItem* RTreeInsert(RTree* tree, const RTreeEntry& entry) {
    ASSERTMSG(entry.value, "entry.value");
    RTreeItem* item =
        static_cast<RTreeItem*>(SpareListAlloc(&tree->itemStore, static_cast<uint32_t>(sizeof(RTreeItem)), __FILE__));
    item->leaf = nullptr;
    item->value = entry.value;
    item->countdown = DrawCountdown(tree);
    InsertSlot(tree, {entry.box, entry.value, item});
    return item;
}

void RTreeUpdate(RTree* tree, RTreeItem* item, const RTreeBox& box) {
    // A countdown of 15 allows 15 updates in place, from 15 down to 0; the 16th re-inserts. The
    // item itself is kept, so the caller's handle stays valid.
    if (item->countdown < 1) {
        Unlink(tree, item);
        InsertSlot(tree, {box, item->value, item});
        item->countdown = DrawCountdown(tree);
        return;
    }
    item->leaf->entry[FindSlot(item)].box = box;
    // The new box may lie far from the leaf's other entries; the boxes above stretch to cover it,
    // so queries still find it.
    ComputeBoxUpward(item->leaf);
    --item->countdown;
}

void RTreeRemove(RTree* tree, RTreeItem* item) {
    Unlink(tree, item);
    SpareListFree(&tree->itemStore, item);
}

void RTreeQuery(RTree* tree, const RTreeBox& box, RTreeFilterFn filter, void* argument) {
    // A fixed stack first; deeper trees continue on a growable one.
    RTreeNode* local[QUERY_STACK_LOCAL];
    TFArray<RTreeNode*> spill;
    uint32_t depth = 0;
    uint32_t deepest = 0;
    // The depth counts both parts: indexes 0 to 127 live in local, higher ones in spill. At depth
    // 130 the first two pops come from spill and the third from local[127].
    auto push = [&](RTreeNode* node) {
        if (depth < QUERY_STACK_LOCAL) {
            local[depth] = node;
        } else {
            spill.Add(node);
        }
        ++depth;
        if (depth > deepest)
            deepest = depth;
    };
    auto pop = [&]() {
        --depth;
        if (depth < QUERY_STACK_LOCAL)
            return local[depth];
        return spill.Pop();
    };

    push(tree->root);
    while (depth) {
        RTreeNode* node = pop();
        if (node->leaf) {
            for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
                const RTreeSlot& slot = node->entry[i];
                // The filter runs after the overlap test and must not change the tree, as the
                // stack holds pointers to its nodes.
                if (slot.value && Overlaps(slot.box, box) && (!filter || filter(argument, slot.value)))
                    tree->results.Add(slot.value);
            }
        } else {
            for (uint32_t i = 0; i < RTREE_NODE_ENTRIES; ++i) {
                RTreeNode* child = node->child[i];
                if (child && Overlaps(child->box, box))
                    push(child);
            }
        }
    }

    uint32_t seen = g_rtreeQueryStackMax.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored an equal or
    // larger depth.
    while (deepest > seen && !g_rtreeQueryStackMax.compare_exchange_weak(seen, deepest, std::memory_order_relaxed)) {
    }
}

void RTreeClear(RTree* tree) {
    Reset(tree);
    tree->root = NewNode(tree, 1);
}

void RTreeDestroy(RTree* tree) {
    Reset(tree);
    // Null from here on, so the tree needs RTreeInit before further use.
    tree->root = nullptr;
    tree->results.Free();
}
