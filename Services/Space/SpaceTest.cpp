/*
 * Checks which block the cache hands out, using returned addresses and CachedCount as evidence.
 * Most tests build their own CSpace, so the cache starts empty and its contents are known; the
 * last one goes through the global functions instead. Blocks are released before a local instance
 * goes out of scope, because its destructor asserts on any still handed out.
 */
#include "Services/Space/Space.h"
#include "Services/Space/SpaceCache.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using Space::CSpace;

namespace {

TEST(SpaceTest, TheLargestCachedBlockIsTakenWhateverItsExcess) {
    CSpace space;
    void* big = space.Alloc(1000, 0);
    space.Free(big);
    EXPECT_EQ(space.CachedCount(), 1u);
    EXPECT_EQ(space.Alloc(10, 0), big);
    EXPECT_EQ(space.CachedCount(), 0u);
    space.Free(big);
}

TEST(SpaceTest, ReleasedBlocksComeBackLargestFirst) {
    CSpace space;
    void* small = space.Alloc(100, 0);
    void* large = space.Alloc(5000, 0);
    void* middle = space.Alloc(1000, 0);
    space.Free(small);
    space.Free(large);
    space.Free(middle);
    // Any request up to 5000 bytes gets the 5000-byte block; release order does not matter.
    EXPECT_EQ(space.Alloc(200, 0), large);
    EXPECT_EQ(space.CachedCount(), 2u);
    EXPECT_EQ(space.Alloc(200, 0), middle);
    // Only the 100-byte block is left by now, and it is large enough for 50.
    EXPECT_EQ(space.Alloc(50, 0), small);
    EXPECT_EQ(space.CachedCount(), 0u);
    // With the cache empty a new block is made.
    void* fresh = space.Alloc(50, 0);
    EXPECT_TRUE(fresh != small && fresh != middle && fresh != large);
    for (void* block : {small, large, middle, fresh})
        space.Free(block);
    EXPECT_EQ(space.CachedCount(), 4u);
}

TEST(SpaceTest, ASmallerCachedBlockIsGrownToTheRequest) {
    CSpace space;
    void* small = space.Alloc(100, 0);
    space.Free(small);
    uint8_t* grown = static_cast<uint8_t*>(space.Alloc(300, 0));
    EXPECT_EQ(space.CachedCount(), 0u);
    // The whole request is usable (the sanitizers check the block's bounds).
    std::memset(grown, 0x5A, 300);
    space.Free(grown);
    // The record now holds 300 bytes, so the same request takes it as it is.
    EXPECT_EQ(space.Alloc(300, 0), grown);
    space.Free(grown);
    // The old address, if the block moved, is no longer known.
    EXPECT_EQ(space.CachedCount(), 1u);

    // Its place in the queue is its new size: it comes before a 200-byte block.
    ASSERT_EQ(space.Alloc(300, 0), grown);
    // The 300-byte block is handed out again first, so the queue is empty and this request makes a
    // second block.
    void* middle = space.Alloc(200, 0);
    space.Free(middle);
    space.Free(grown);
    // With 300 and 200 queued, the request for 250 pops 300 and the one for 150 then gets 200,
    // with no growth in either case.
    EXPECT_EQ(space.Alloc(250, 0), grown);
    EXPECT_EQ(space.Alloc(150, 0), middle);
    space.Free(grown);
    space.Free(middle);
}

TEST(SpaceTest, BlocksAboveSixtyFourKilobytesAreNeverCached) {
    CSpace space;
    void* cached = space.Alloc(SPACE_MAX_CACHED_BYTES, 0);
    space.Free(cached);
    EXPECT_EQ(space.CachedCount(), 1u);

    // The request is over the limit, so it leaves the cached block alone although one is waiting.
    void* huge = space.Alloc(70000, 0);
    EXPECT_NE(huge, cached);
    EXPECT_EQ(space.CachedCount(), 1u);
    space.Free(huge);
    EXPECT_EQ(space.CachedCount(), 1u);
    // The first release removed the record from the table, so the second lookup finds nothing.
    EXPECT_DEATH(space.Free(huge), "space");

    EXPECT_EQ(space.Alloc(SPACE_MAX_CACHED_BYTES, 0), cached);
    space.Free(cached);
}

TEST(SpaceTest, ZeroFillClearsTheRequestedBytesOfAReusedBlock) {
    CSpace space;
    uint8_t* block = static_cast<uint8_t*>(space.Alloc(256, 0));
    std::memset(block, 0xFF, 256);
    space.Free(block);
    uint8_t* again = static_cast<uint8_t*>(space.Alloc(64, 1));
    ASSERT_EQ(again, block);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(again[i], 0) << i;
    // Only the 64 requested bytes are cleared; the rest of the 256-byte block keeps its old
    // contents.
    EXPECT_EQ(again[64], 0xFF);
    space.Free(again);
}

TEST(SpaceTest, MisuseAsserts) {
    CSpace space;
    EXPECT_DEATH(space.Alloc(0, 0), "bytes > 0");
    int unknown = 0;
    EXPECT_DEATH(space.Free(&unknown), "space");
    void* block = space.Alloc(32, 0);
    space.Free(block);
    // Unlike a huge block, a cached one is still in the table, so the lookup succeeds and it is
    // the queue that rejects the second entry. The death statement runs in a child process, which
    // leaves this instance intact.
    EXPECT_DEATH(space.Free(block), "!priority->IsLinked\\(\\)");
}

TEST(SpaceTest, DestroyingWithABlockHandedOutAsserts) {
    EXPECT_DEATH(
        {
            CSpace* space = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CSpace)();
            space->Alloc(16, 0);
            MemDelete(space);
        },
        "spaceReleased");
    // Cached blocks are freed at destruction (the leak checker sees the rest).
    CSpace* space = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CSpace)();
    // The 16-byte block is still cached when the instance is destroyed, while the 70000-byte one
    // was freed on release.
    space->Free(space->Alloc(16, 0));
    space->Free(space->Alloc(70000, 0));
    MemDelete(space);
}

TEST(SpaceTest, ThreadsShareOneInstance) {
    CSpace space;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&space, t] {
            for (int i = 0; i < 2000; ++i) {
                // Sizes run from 1 to 3000, so threads keep taking and growing each other's
                // released blocks.
                const uint32_t bytes = 1 + static_cast<uint32_t>((i * 37 + t * 101) % 3000);
                uint8_t* block = static_cast<uint8_t*>(space.Alloc(bytes, 0));
                std::memset(block, t, bytes);
                // A block handed to two threads at once could show the other thread's fill value
                // here.
                for (uint32_t b = 0; b < bytes; b += 97)
                    ASSERT_EQ(block[b], t);
                space.Free(block);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Each thread holds at most one block at a time, and a new one is made only when the queue is
    // empty, so four threads never need more than four.
    EXPECT_LE(space.CachedCount(), 4u);
}

TEST(SpaceTest, TheGlobalInstance) {
    void* a = SpaceAlloc(5460, 0);
    void* b = SpaceAlloc(2048, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, a);
    EXPECT_EQ(static_cast<uint8_t*>(b)[2047], 0);
    SpaceFree(a);
    SpaceFree(b);
    // The 5460-byte block outranks the 2048-byte one. This relies on nothing larger being cached
    // in the global instance.
    EXPECT_EQ(SpaceAlloc(100, 0), a);
    SpaceFree(a);
}

}  // namespace
