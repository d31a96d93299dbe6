#include "Core/Platform/Common/HeapAllocator.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/Support/Literal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstring>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t FROM_OS = 0xFFFFFFFFu;

using TestSupport::Literal;

void Stats(Platform::IAllocator& allocator, uint32_t* count, uint32_t* bytes) {
    uint32_t count2 = 1, bytes2 = 1;
    allocator.GetStats(count, &count2, bytes, &bytes2);
    EXPECT_EQ(count2, 0u);
    EXPECT_EQ(bytes2, 0u);
}

void* AllocFrom(Platform::IAllocator& allocator, uint32_t bytes, uint32_t alignment = 0, uint32_t zeroFill = 0) {
    return allocator.Alloc(bytes, alignment, zeroFill, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
}

// The words below a user address: the requested size and the heap's block.
uint32_t StoredSize(const void* user) {
    uint32_t size;
    std::memcpy(&size, static_cast<const char*>(user) - 16, sizeof(size));
    return size;
}

void* StoredHeap(const void* user) {
    void* heap;
    std::memcpy(&heap, static_cast<const char*>(user) - 8, sizeof(heap));
    return heap;
}

}  // namespace

TEST(HeapAllocator, BlocksAndTheirHeader) {
    Platform::CWin32HeapAllocator heap(0);
    EXPECT_EQ(heap.GetArena(), 0u);
    EXPECT_EQ(heap.GetParentArena(), FROM_OS);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);

    void* a = AllocFrom(heap, 10);
    void* b = AllocFrom(heap, 0, 16);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    for (void* p : {a, b}) {
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(p) % 16, 0u);
        // The user address is the first 16-byte boundary after the heap's block.
        const unsigned_ptr offset = reinterpret_cast<unsigned_ptr>(p) - reinterpret_cast<unsigned_ptr>(StoredHeap(p));
        EXPECT_TRUE(offset > 0 && offset <= 16) << offset;
        EXPECT_GE(malloc_usable_size(StoredHeap(p)), StoredSize(p) + 16u);
    }
    // The requested size, not the heap's.
    EXPECT_EQ(heap.Size(a), 10u);
    EXPECT_EQ(StoredSize(a), 10u);
    EXPECT_EQ(heap.Size(b), 0u);
    uint32_t usable = 99;
    void* c = heap.AllocSized(1000, 0, 0, __FILE__, __LINE__, 1, 0, &usable);
    EXPECT_EQ(usable, 1000u);

    uint32_t count = 0, bytes = 0;
    Stats(heap, &count, &bytes);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(bytes, 1010u);

    // It claims every address; null is freed as nothing.
    int local;
    EXPECT_EQ(heap.Owns(&local), 1u);
    EXPECT_EQ(heap.FreeIfOwned(nullptr), 1u);
    Stats(heap, &count, &bytes);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(heap.FreeIfOwned(a), 1u);
    heap.Free(b);
    heap.Free(nullptr);
    heap.Free(c);
    Stats(heap, &count, &bytes);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, 0u);

    auto* clean = static_cast<unsigned char*>(AllocFrom(heap, 4000, 0, 1));
    for (uint32_t i = 0; i < 4000; ++i)
        ASSERT_EQ(clean[i], 0);
    heap.Free(clean);
}

TEST(HeapAllocator, ResizeOnlyInsideTheHeapBlock) {
    Platform::CWin32HeapAllocator heap(0);
    auto* p = static_cast<char*>(AllocFrom(heap, 100));
    std::memset(p, 0x42, 100);
    void* heapBlock = StoredHeap(p);
    const uint32_t room = static_cast<uint32_t>(malloc_usable_size(heapBlock)) - 16;

    EXPECT_EQ(heap.ResizeInPlace(p, 40), 1u);
    EXPECT_EQ(heap.Size(p), 40u);
    EXPECT_EQ(StoredHeap(p), heapBlock);
    uint32_t count = 0, bytes = 0;
    Stats(heap, &count, &bytes);
    EXPECT_EQ(bytes, 40u);

    EXPECT_EQ(heap.ResizeInPlace(p, room), 1u);
    EXPECT_EQ(heap.Size(p), room);

    // A size the block cannot hold changes nothing.
    EXPECT_EQ(heap.ResizeInPlace(p, room + 1), 0u);
    EXPECT_EQ(heap.ResizeInPlace(p, 1 << 20), 0u);
    EXPECT_EQ(heap.Size(p), room);
    EXPECT_EQ(StoredHeap(p), heapBlock);
    Stats(heap, &count, &bytes);
    EXPECT_EQ(bytes, room);
    EXPECT_EQ(p[39], 0x42);
    heap.Free(p);
}

// The allocator takes no lock and counts per thread: with more threads alive
// than there are thread slots, each allocating, resizing and freeing its own
// blocks and its neighbour's at once, the counters are exact once they stop.
TEST(HeapAllocator, CountersExactAfterManyThreads) {
    Platform::CWin32HeapAllocator heap(0);
    constexpr int THREADS = 72;
    constexpr int BLOCKS = 200;
    std::vector<std::vector<void*>> blocks(THREADS);
    std::barrier allAllocated(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < BLOCKS; ++i)
                blocks[t].push_back(AllocFrom(heap, 16 + (t * 31 + i * 7) % 500));
            for (int i = 0; i < BLOCKS; i += 4)
                heap.ResizeInPlace(blocks[t][i], 8);
            allAllocated.arrive_and_wait();
            // The first half of the neighbour's blocks, the second half of its own.
            std::vector<void*>& theirs = blocks[(t + 1) % THREADS];
            for (int i = 0; i < BLOCKS / 2; ++i)
                heap.Free(theirs[i]);
            allAllocated.arrive_and_wait();
            for (int i = BLOCKS / 2; i < BLOCKS - 10; ++i)
                heap.Free(blocks[t][i]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    uint32_t expectedBytes = 0;
    for (int t = 0; t < THREADS; ++t)
        for (int i = BLOCKS - 10; i < BLOCKS; ++i)
            expectedBytes += heap.Size(blocks[t][i]);
    uint32_t count = 0, bytes = 0;
    Stats(heap, &count, &bytes);
    EXPECT_EQ(count, uint32_t(THREADS * 10));
    EXPECT_EQ(bytes, expectedBytes);
    for (int t = 0; t < THREADS; ++t)
        for (int i = BLOCKS - 10; i < BLOCKS; ++i)
            heap.Free(blocks[t][i]);
    Stats(heap, &count, &bytes);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, 0u);
}

TEST(HeapAllocatorDeathTest, AlignmentAboveSixteen) {
    Platform::CWin32HeapAllocator heap(0);
    EXPECT_DEATH(AllocFrom(heap, 16, 32), Literal("alignment <= ALIGNMENT"));
    EXPECT_DEATH(AllocFrom(heap, 16, 12), Literal("MathIsPow2(alignment)"));
}

//============================================================================
// Thread caches
//============================================================================

// A freed block is counted free at once and serves the next request of its
// class on the same thread, with that request's size, cleared when asked;
// requests of another class, empty ones and large ones go to the heap.
TEST(HeapAllocatorCaches, FreedBlocksServeTheirClass) {
    Platform::CWin32HeapAllocator heap(0);
    heap.EnableThreadCaches();
    struct Case {
        uint32_t first, second;
    } cases[] = {{1, 16}, {100, 112}, {112, 97}, {1000, 1008}, {1020, 1024}};
    for (const Case& c : cases) {
        auto* p = static_cast<unsigned char*>(AllocFrom(heap, c.first));
        ASSERT_TRUE(p);
        std::memset(p, 0xcc, c.first);
        const uint32_t cachedBefore = heap.GetCachedBlockCount();
        heap.Free(p);
        EXPECT_EQ(heap.GetCachedBlockCount(), cachedBefore + 1) << c.first;
        uint32_t count = 1, bytes = 1;
        Stats(heap, &count, &bytes);
        EXPECT_EQ(count, 0u) << c.first;
        EXPECT_EQ(bytes, 0u) << c.first;

        auto* again = static_cast<unsigned char*>(AllocFrom(heap, c.second, 0, 1));
        EXPECT_EQ(again, p) << c.first;
        EXPECT_EQ(heap.Size(again), c.second) << c.first;
        EXPECT_EQ(StoredSize(again), c.second) << c.first;
        EXPECT_TRUE(std::all_of(again, again + c.second, [](unsigned char b) { return b == 0; })) << c.first;
        Stats(heap, &count, &bytes);
        EXPECT_EQ(count, 1u) << c.first;
        EXPECT_EQ(bytes, c.second) << c.first;
        heap.Free(again);
        void* larger = AllocFrom(heap, (c.second + 15) / 16 * 16 + 1);
        EXPECT_NE(larger, p) << c.first;
        heap.Free(larger);
    }
    const uint32_t cached = heap.GetCachedBlockCount();
    for (uint32_t bytes : {0u, 1025u, 5000u}) {
        void* p = AllocFrom(heap, bytes);
        heap.Free(p);
        EXPECT_EQ(heap.GetCachedBlockCount(), cached) << bytes;
    }
}

// A block resized past what its new class asks of the heap goes back to the
// heap: in the cache it would serve a request it cannot hold.
TEST(HeapAllocatorCaches, BlocksResizedPastTheirClassAreNotCached) {
    Platform::CWin32HeapAllocator heap(0);
    heap.EnableThreadCaches();
    auto* p = static_cast<char*>(AllocFrom(heap, 100));
    const uint32_t room = static_cast<uint32_t>(malloc_usable_size(StoredHeap(p))) - 16;
    EXPECT_EQ(heap.ResizeInPlace(p, room), 1u);
    const uint32_t cached = heap.GetCachedBlockCount();
    heap.Free(p);
    // A heap that gives exactly what is asked (as under the sanitizers)
    // leaves no room past the class.
    EXPECT_EQ(heap.GetCachedBlockCount(), cached + (room % 16 == 0 ? 1 : 0));
    // Shrunk within its class, a block is cached again.
    auto* q = static_cast<char*>(AllocFrom(heap, 200));
    ASSERT_EQ(heap.ResizeInPlace(q, 60), 1u);
    const uint32_t cachedBefore = heap.GetCachedBlockCount();
    heap.Free(q);
    EXPECT_EQ(heap.GetCachedBlockCount(), cachedBefore + 1);
    void* r = AllocFrom(heap, 64);
    EXPECT_EQ(r, q);
    heap.Free(r);
}

// Freeing a cached block again, or an address off its block (with caches or
// without), fails.
TEST(HeapAllocatorCachesDeathTest, DoubleAndMisalignedFreesFail) {
    EXPECT_DEATH(
        {
            Platform::CWin32HeapAllocator heap(0);
            heap.EnableThreadCaches();
            void* p = AllocFrom(heap, 64);
            heap.Free(p);
            heap.Free(p);
        },
        Literal("!(header->flags & BLOCK_CACHED)"));
    EXPECT_DEATH(
        {
            Platform::CWin32HeapAllocator heap(0);
            heap.EnableThreadCaches();
            void* p = AllocFrom(heap, 64);
            heap.Free(static_cast<char*>(p) + 8);
        },
        Literal("HasBlockHeader(ptr)"));
    EXPECT_DEATH(
        {
            Platform::CWin32HeapAllocator heap(0);
            void* p = AllocFrom(heap, 64, 0, 1);
            heap.Free(static_cast<char*>(p) + 16);
        },
        Literal("HasBlockHeader(ptr)"));
}

// A block freed on another thread goes to that thread's cache and serves it;
// the counters follow the frees wherever they happen, and a thread's cache
// is emptied when the thread ends.
TEST(HeapAllocatorCaches, FreesOnOtherThreadsAndThreadEnd) {
    Platform::CWin32HeapAllocator heap(0);
    heap.EnableThreadCaches();
    std::vector<void*> mine;
    for (uint32_t bytes = 8; bytes <= 1024; bytes += 40)
        mine.push_back(AllocFrom(heap, bytes));
    const uint32_t cachedHere = heap.GetCachedBlockCount();
    uint32_t cachedThere = 0;
    bool reused = true;
    std::thread([&] {
        for (void* p : mine)
            heap.Free(p);
        cachedThere = heap.GetCachedBlockCount();
        for (size_t i = 0; i < mine.size(); ++i) {
            void* p = AllocFrom(heap, 8 + 40 * static_cast<uint32_t>(i));
            reused = reused && std::find(mine.begin(), mine.end(), p) != mine.end();
            heap.Free(p);
        }
    }).join();
    EXPECT_EQ(cachedThere, cachedHere + mine.size());
    EXPECT_TRUE(reused);
    EXPECT_EQ(heap.GetCachedBlockCount(), cachedHere);
    uint32_t count = 1, bytes = 1;
    Stats(heap, &count, &bytes);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, 0u);
}
