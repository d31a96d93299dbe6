/*
 * Checks block growth, hand-out order and reuse of the spare lists and pools, partly by reading
 * the public fields of the structures. Expected addresses follow from two rules: a new block is
 * handed out from its highest object down, and the object freed last is handed out first. Lists
 * are destroyed without freeing their objects one by one, since destruction releases whole blocks.
 */
#include "Services/SpareList/SpareList.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// The objects per block a list of objectSize-byte objects uses, block after
// block, as seen from outside: every growth happens when the free list runs dry.
std::vector<uint32_t> ObservedBlockCounts(uint32_t objectSize, uint32_t blocks) {
    // The first allocation of each round finds the free list empty and forces a growth, after
    // which objectsPerBlock tells the new block's size. Taking the other count - 1 objects empties
    // the list again for the next round.
    SpareList list;
    SpareListInit(&list, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    std::vector<uint32_t> counts;
    for (uint32_t b = 0; b < blocks; ++b) {
        SpareListAlloc(&list, objectSize, __FILE__);
        const uint32_t count = list.objectsPerBlock;
        counts.push_back(count);
        for (uint32_t i = 1; i < count; ++i)
            SpareListAlloc(&list, objectSize, __FILE__);
        EXPECT_EQ(list.freeList, nullptr);
    }
    SpareListDestroy(&list, __FILE__, __LINE__);
    return counts;
}

TEST(SpareListTest, BlocksDoubleBetweenTheirBounds) {
    struct Case {
        uint32_t size;
        std::vector<uint32_t> counts;
    };
    // For 12 bytes the last doubling, 2 * 2688 = 5376, is cut to 32768 / 12 = 2730. For 224 and
    // 4000 bytes the lower bound is 1, and the upper one is 512 because 32768 / size gives only
    // 146 and 8.
    const Case cases[] = {
        {12, {21, 42, 84, 168, 336, 672, 1344, 2688, 2730, 2730}},
        {16, {16, 32, 64, 128, 256, 512, 1024, 2048, 2048}},
        {224, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 512}},
        {8, {32, 64, 128, 256, 512, 1024, 2048, 4096, 4096}},
        {4000, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(ObservedBlockCounts(c.size, static_cast<uint32_t>(c.counts.size())), c.counts);
    }
}

TEST(SpareListTest, HandsOutFromTheTopOfABlockAndReusesLastFreedFirst) {
    SpareList list;
    SpareListInit(&list, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    uint8_t* a = static_cast<uint8_t*>(SpareListAlloc(&list, 12, __FILE__));
    uint8_t* b = static_cast<uint8_t*>(SpareListAlloc(&list, 12, __FILE__));
    // The last and the second-last of the 21 objects of the first block.
    uint8_t* block = static_cast<uint8_t*>(list.blockList);
    // The first block holds 256 / 12 = 21 objects, so the top one has index 20.
    EXPECT_EQ(a, block + SPARE_LIST_BLOCK_HEADER + 20 * 12);
    EXPECT_EQ(b, a - 12);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block + SPARE_LIST_BLOCK_HEADER) % 16, 0u);

    // b is freed last, so it comes back before a.
    SpareListFree(&list, a);
    SpareListFree(&list, b);
    EXPECT_EQ(SpareListAlloc(&list, 12, __FILE__), b);
    EXPECT_EQ(SpareListAlloc(&list, 12, __FILE__), a);
    SpareListDestroy(&list, __FILE__, __LINE__);
}

TEST(SpareListTest, ObjectsAreDistinctAndWholeAcrossBlocks) {
    SpareList list;
    SpareListInit(&list, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    std::vector<uint8_t*> objects;
    // With 24-byte objects the blocks hold 10, 20, 40 and so on up to 1280, then 1365 each, so
    // 5000 objects span ten blocks.
    for (uint32_t i = 0; i < 5000; ++i) {
        uint8_t* p = static_cast<uint8_t*>(SpareListAlloc(&list, 24, __FILE__));
        // Each object is filled with its own index modulo 256 over its full size, so an overlap
        // with a neighbour or a block header would show up as a wrong byte below.
        std::memset(p, static_cast<int>(i & 0xFF), 24);
        objects.push_back(p);
    }
    EXPECT_EQ(std::set<uint8_t*>(objects.begin(), objects.end()).size(), objects.size());
    for (uint32_t i = 0; i < objects.size(); ++i) {
        for (uint32_t k = 0; k < 24; ++k)
            ASSERT_EQ(objects[i][k], i & 0xFF);
    }
    // Freed objects come back before the list grows again.
    const uint32_t perBlock = list.objectsPerBlock;
    for (uint32_t i = 0; i < 100; ++i)
        SpareListFree(&list, objects[i * 7]);
    for (uint32_t i = 0; i < 100; ++i)
        SpareListAlloc(&list, 24, __FILE__);
    EXPECT_EQ(list.objectsPerBlock, perBlock);
    SpareListDestroy(&list, __FILE__, __LINE__);
}

TEST(SpareListTest, DestroyStartsOverWithTheSmallestBlock) {
    SpareList list;
    SpareListInit(&list, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    // Blocks of 16, 32 and 64 objects give 112, so the 200 allocations need a fourth block of 128.
    for (uint32_t i = 0; i < 200; ++i)
        SpareListAlloc(&list, 16, __FILE__);
    EXPECT_GT(list.objectsPerBlock, 16u);
    SpareListDestroy(&list, __FILE__, __LINE__);
    EXPECT_EQ(list.blockList, nullptr);
    EXPECT_EQ(list.freeList, nullptr);
    SpareListAlloc(&list, 16, __FILE__);
    // 256 / 16 = 16 objects, the same as for a fresh list, rather than double the last count.
    EXPECT_EQ(list.objectsPerBlock, 16u);
    SpareListDestroy(&list, __FILE__, __LINE__);
    // Destroying an empty list does nothing.
    SpareListDestroy(&list, __FILE__, __LINE__);
}

TEST(SpareListTest, TypedListAllocatesItsType) {
    struct Record {
        uint64_t a;
        uint32_t b;
    };
    TSpareList<Record> list;
    list.Init(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    Record* r1 = list.Alloc();
    Record* r2 = list.Alloc();
    // The first object is the higher one, exactly one Record above the second, because hand-out
    // runs downwards.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(r1) - reinterpret_cast<uint8_t*>(r2), static_cast<ptrdiff_t>(sizeof(Record)));
    r1->a = 1;
    r2->b = 2;
    list.Free(r1);
    EXPECT_EQ(list.Alloc(), r1);
    list.Destroy();
}

TEST(SpareListDeathTest, ObjectsSmallerThanAPointerAssert) {
    SpareList list;
    SpareListInit(&list, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    // The size is checked only when the list grows, which the first allocation on an empty list
    // does.
    EXPECT_DEATH(SpareListAlloc(&list, sizeof(void*) - 1, __FILE__), "objectSize >= sizeof\\(void \\*\\)");
}

TEST(SparePoolTest, RoundsObjectsTo16AndFallsBackToTheArena) {
    SparePool pool;
    SparePoolInit(&pool, 20, 3, __FILE__, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    // 20 bytes round up to 32, so three objects take 96 bytes.
    EXPECT_EQ(pool.blockEnd - pool.blockStart, 3 * 32);
    uint8_t* a = static_cast<uint8_t*>(SparePoolAlloc(&pool, 20));
    uint8_t* b = static_cast<uint8_t*>(SparePoolAlloc(&pool, 20));
    uint8_t* c = static_cast<uint8_t*>(SparePoolAlloc(&pool, 20));
    // Objects start at offsets 0, 32 and 64, and the highest is handed out first.
    EXPECT_EQ(a, pool.blockStart + 64);
    EXPECT_EQ(b, pool.blockStart + 32);
    EXPECT_EQ(c, pool.blockStart);

    // Empty: the fourth comes from the arena, aligned, and goes back there.
    uint8_t* d = static_cast<uint8_t*>(SparePoolAlloc(&pool, 20));
    EXPECT_TRUE(d < pool.blockStart || d >= pool.blockEnd);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 16, 0u);
    std::memset(d, 0xAB, 20);
    SparePoolFree(&pool, d);
    // An object from outside the block must not join the pool's list, so the pool is still empty.
    EXPECT_EQ(pool.freeList, nullptr);

    SparePoolFree(&pool, b);
    // b is the only free object at this point, so the pool serves it instead of turning to the
    // arena.
    EXPECT_EQ(SparePoolAlloc(&pool, 20), b);
    SparePoolFree(&pool, a);
    SparePoolFree(&pool, b);
    SparePoolFree(&pool, c);
    SparePoolDestroy(&pool);
    EXPECT_EQ(pool.blockStart, nullptr);
}

TEST(SparePoolTest, AnEmptyPoolServesEverythingFromTheArena) {
    SparePool pool;
    // A count of 0 allocates no block and leaves both bounds null.
    SparePoolInit(&pool, 48, 0, __FILE__, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    void* p = SparePoolAlloc(&pool, 48);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, 48);
    // With null bounds no address counts as inside the pool, so this release goes to the arena.
    SparePoolFree(&pool, p);
    SparePoolDestroy(&pool);
}

}  // namespace
