/*
 * Checks both heaps through returned addresses, block counts and fill patterns. The TempHeap tests
 * follow the cursor through a block, the chaining of further blocks, alignment padding and reuse
 * after a reset. The RollingTempHeap tests add the life of a block: recycled while current,
 * released once replaced or large, and found again from any pointer handed out. Several tests read
 * bytesLeft, current and count directly, so they depend on the heaps' internal bookkeeping as well
 * as on their results. The last ones cover sharing between threads, the program-wide heap and the
 * assertions on misuse.
 */
#include "Services/TempHeap/TempHeap.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Walks the chain by the link in the first bytes of each block, the same layout that TempHeapAlloc
// writes.
uint32_t BlockCount(const TempHeap& heap) {
    uint32_t n = 0;
    for (uint8_t* b = heap.blocks; b; b = *reinterpret_cast<uint8_t**>(b))
        ++n;
    return n;
}

// Reads the table without the heap's lock, so it may run only while no other thread uses the heap.
uint32_t TableCount(RollingTempHeap& heap) {
    uint32_t n = 0;
    for (RollingTempHeapBlock* b = heap.table.Head(); b; b = heap.table.Next(b))
        ++n;
    return n;
}

// Each test starts with an empty heap of the default block size, and the reset afterwards frees
// what the test left allocated.
class TempHeapTest : public testing::Test {
protected:
    void SetUp() override { TempHeapInit(&m_heap, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES); }
    void TearDown() override { TempHeapReset(&m_heap); }
    TempHeap m_heap;
};

TEST_F(TempHeapTest, BumpsThroughABlockAndChainsTheNext) {
    uint8_t* a = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 100));
    uint8_t* b = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 50));
    EXPECT_EQ(b, a + 100);
    EXPECT_EQ(m_heap.bytesLeft, 4096u - 150);
    EXPECT_EQ(a, m_heap.blocks + TEMP_HEAP_BLOCK_HEADER);

    // The rest of the block is abandoned when a request does not fit.
    TempHeapAlloc(&m_heap, 3900);
    // 100, 50 and 3900 bytes leave 46 of 4096, too few for 200, so a second block becomes the
    // newest.
    uint8_t* c = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 200));
    EXPECT_EQ(BlockCount(m_heap), 2u);
    EXPECT_EQ(c, m_heap.blocks + TEMP_HEAP_BLOCK_HEADER);
    EXPECT_EQ(m_heap.bytesLeft, 4096u - 200);
}

TEST_F(TempHeapTest, LargeRequestsGetABlockBehindTheNewest) {
    uint8_t* a = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 10));
    uint8_t* newest = m_heap.blocks;
    const uint32_t left = m_heap.bytesLeft;
    // Exactly the block size already counts as large. The newest block and its remaining bytes
    // must stay as they were, which the 10 bytes requested at the end confirm by following
    // directly on a.
    uint8_t* big = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 4096));
    std::memset(big, 0x5A, 4096);
    EXPECT_EQ(m_heap.blocks, newest);
    EXPECT_EQ(m_heap.bytesLeft, left);
    EXPECT_EQ(BlockCount(m_heap), 2u);
    EXPECT_EQ(TempHeapAlloc(&m_heap, 10), a + 10);

    // On an empty heap the large block becomes the chain.
    TempHeapReset(&m_heap);
    uint8_t* first = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 10000));
    std::memset(first, 1, 10000);
    EXPECT_EQ(first, m_heap.blocks + TEMP_HEAP_BLOCK_HEADER);
    EXPECT_EQ(m_heap.bytesLeft, 0u);
    // The large block reports 0 bytes left although it is the newest, so this request has to open
    // a regular block instead of writing into the 10000 bytes.
    uint8_t* small = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 16));
    std::memset(small, 2, 16);
    EXPECT_EQ(BlockCount(m_heap), 2u);
}

TEST_F(TempHeapTest, ZeroByteRequestsGetUsableAddresses) {
    void* p = TempHeapAlloc(&m_heap, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(BlockCount(m_heap), 1u);
    // The empty request did not move the cursor, so the next one gets the same address.
    EXPECT_EQ(TempHeapAlloc(&m_heap, 1), p);
    EXPECT_NE(TempHeapAllocAligned(&m_heap, 0, 64), nullptr);
}

TEST_F(TempHeapTest, AlignedAllocationsStayInTheBlockWhenTheyFit) {
    uint8_t* a = static_cast<uint8_t*>(TempHeapAlloc(&m_heap, 3));
    uint8_t* b = static_cast<uint8_t*>(TempHeapAllocAligned(&m_heap, 10, 16));
    EXPECT_EQ(Addr(b) % 16, 0u);
    EXPECT_GT(b, a);
    // The padding behind the first 3 bytes is at most 15, which bounds the aligned address.
    EXPECT_LT(b, a + 3 + 16);
    EXPECT_EQ(BlockCount(m_heap), 1u);
    // The next plain allocation follows directly.
    EXPECT_EQ(TempHeapAlloc(&m_heap, 1), b + 10);
}

TEST_F(TempHeapTest, AnAlignedRequestThatFillsTheBlockExactlyStaysInIt) {
    TempHeap heap;
    TempHeapInitBlock(&heap, 64, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    uint8_t* a = static_cast<uint8_t*>(TempHeapAlloc(&heap, 3));
    uint8_t* aligned = reinterpret_cast<uint8_t*>((Addr(a + 3) + 15) & ~uintptr_t{15});
    // Everything from the aligned address to the block's end. If a is itself a multiple of 16, the
    // aligned address is a + 16 and the rest is 48 bytes. One byte too many in the heap's padding
    // would push the request into a second block.
    const uint32_t rest = 64 - static_cast<uint32_t>(aligned - a);
    EXPECT_EQ(TempHeapAllocAligned(&heap, rest, 16), aligned);
    EXPECT_EQ(BlockCount(heap), 1u);
    // Alignment 0 is taken as 1: the next byte.
    TempHeapReset(&heap);
    uint8_t* c = static_cast<uint8_t*>(TempHeapAlloc(&heap, 5));
    EXPECT_EQ(TempHeapAllocAligned(&heap, 7, 0), c + 5);
    EXPECT_EQ(BlockCount(heap), 1u);
    TempHeapReset(&heap);
}

// Fills every allocation with its own pattern and compares them all only at the end, so an
// allocation that overlaps an earlier one shows up as a damaged byte. The fixed seed makes each
// run use the same sequence.
TEST_F(TempHeapTest, AlignedAllocationsOfEverySizeAndAlignmentHold) {
    std::mt19937 rng(7);
    struct Range {
        uint8_t* p;
        uint32_t bytes;
        uint8_t fill;
    };
    std::vector<Range> ranges;
    for (uint32_t i = 0; i < 3000; ++i) {
        // Gives 1, 2, 4 and so on up to 128, the largest alignment the heap accepts.
        const uint32_t align = 1u << (rng() % 8);
        // About one request in seven has 4000 to 6999 bytes, on both sides of the block size; the
        // others have 0 to 299.
        const uint32_t bytes = rng() % 7 == 0 ? 4000 + rng() % 3000 : rng() % 300;
        uint8_t* p = static_cast<uint8_t*>(rng() % 2 ? TempHeapAllocAligned(&m_heap, bytes, align)
                                                     : TempHeapAlloc(&m_heap, bytes));
        const uint8_t fill = static_cast<uint8_t>(i);
        std::memset(p, fill, bytes);
        ranges.push_back({p, bytes, fill});
    }
    for (const Range& r : ranges) {
        for (uint32_t k = 0; k < r.bytes; ++k)
            ASSERT_EQ(r.p[k], r.fill);
    }
    // For each alignment, 5 bytes take the path for small requests and 5000 bytes that for blocks
    // of their own.
    for (uint32_t align = 1; align <= 128; align *= 2) {
        EXPECT_EQ(Addr(TempHeapAllocAligned(&m_heap, 5, align)) % align, 0u);
        EXPECT_EQ(Addr(TempHeapAllocAligned(&m_heap, 5000, align)) % align, 0u);
    }
}

TEST_F(TempHeapTest, AlignedOnAnEmptyHeapAndZeroFill) {
    // With no block to look at, the heap asks for 64 + 128 bytes and rounds the result up.
    EXPECT_EQ(Addr(TempHeapAllocAligned(&m_heap, 64, 128)) % 128, 0u);
    uint8_t* z = static_cast<uint8_t*>(TempHeapAllocZero(&m_heap, 1000));
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(z[i], 0);
}

TEST_F(TempHeapTest, ResetFreesEverythingAndTheHeapWorksAgain) {
    TempHeapReset(&m_heap);  // empty: nothing happens
    EXPECT_EQ(m_heap.blocks, nullptr);
    for (uint32_t i = 0; i < 50; ++i)
        TempHeapAlloc(&m_heap, 1000);
    // Four requests of 1000 bytes fit into a block, so 50 of them need 13 blocks.
    EXPECT_GT(BlockCount(m_heap), 10u);
    TempHeapReset(&m_heap);
    EXPECT_EQ(m_heap.blocks, nullptr);
    EXPECT_EQ(m_heap.bytesLeft, 0u);
    TempHeapAlloc(&m_heap, 10);
    EXPECT_EQ(BlockCount(m_heap), 1u);
}

TEST(TempHeapBlockTest, CustomBlockSize) {
    TempHeap heap;
    TempHeapInitBlock(&heap, 2048, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    uint8_t* a = static_cast<uint8_t*>(TempHeapAlloc(&heap, 2000));
    EXPECT_EQ(heap.bytesLeft, 48u);
    TempHeapAlloc(&heap, 2048);  // own block
    EXPECT_EQ(heap.bytesLeft, 48u);
    // The large block went behind the newest, so the last 48 bytes are still there and are used up
    // exactly.
    EXPECT_EQ(TempHeapAlloc(&heap, 48), a + 2000);
    TempHeapReset(&heap);
}

TEST(TempHeapDeathTest, BadAlignmentsAssert) {
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    // 256 is a power of two but above the limit, while 24 is below the limit but no power of two,
    // so each call trips a different assertion.
    EXPECT_DEATH(TempHeapAllocAligned(&heap, 8, 256), "align <= 128");
    EXPECT_DEATH(TempHeapAllocAligned(&heap, 8, 24), "MathIsPow2\\(align\\)");
}

//============================================================================
// RollingTempHeap
//============================================================================

class RollingTempHeapTest : public testing::Test {
protected:
    void SetUp() override { RollingTempHeapInit(&m_heap, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES); }
    // Destroy also frees blocks with live allocations, so a test need not free everything it took.
    void TearDown() override { RollingTempHeapDestroy(&m_heap); }
    RollingTempHeap m_heap;
};

TEST_F(RollingTempHeapTest, FreeingEveryAllocationRecyclesTheCurrentBlock) {
    void* a = RollingTempHeapAlloc(&m_heap, 100);
    void* b = RollingTempHeapAlloc(&m_heap, 100);
    EXPECT_EQ(static_cast<uint8_t*>(b), static_cast<uint8_t*>(a) + 100);
    EXPECT_EQ(m_heap.current->count, 2u);
    RollingTempHeapFree(&m_heap, a);
    RollingTempHeapFree(&m_heap, b);
    EXPECT_EQ(TableCount(m_heap), 1u);
    // Both frees brought the count to 0, and the block stayed in the table as the current one with
    // its cursor back at the start.
    EXPECT_EQ(RollingTempHeapAlloc(&m_heap, 100), a);
}

TEST_F(RollingTempHeapTest, LargeAllocationsHaveBlocksOfTheirOwn) {
    void* small = RollingTempHeapAlloc(&m_heap, 10);
    RollingTempHeapBlock* current = m_heap.current;
    uint8_t* big = static_cast<uint8_t*>(RollingTempHeapAlloc(&m_heap, 5000));
    std::memset(big, 0x77, 5000);
    EXPECT_EQ(m_heap.current, current);
    EXPECT_EQ(TableCount(m_heap), 2u);
    RollingTempHeapFree(&m_heap, big);
    // The large block is never the current one, so its only free releases it at once.
    EXPECT_EQ(TableCount(m_heap), 1u);
    RollingTempHeapFree(&m_heap, small);
}

TEST_F(RollingTempHeapTest, ARequestOfTheBlockSizeIsLargeAndAnEmptyOneAtTheEndIsFound) {
    void* first = RollingTempHeapAlloc(&m_heap, 100);
    RollingTempHeapBlock* current = m_heap.current;
    void* whole = RollingTempHeapAlloc(&m_heap, ROLLING_TEMP_BLOCK_SIZE);
    EXPECT_EQ(m_heap.current, current);
    // 3996 bytes are left behind the first 100, and a request for exactly that many still fits.
    void* next = RollingTempHeapAlloc(&m_heap, ROLLING_TEMP_BLOCK_SIZE - 100);
    EXPECT_EQ(next, static_cast<uint8_t*>(first) + 100);
    // The block is full: an empty request lies at its end and is freed there.
    void* atEnd = RollingTempHeapAlloc(&m_heap, 0);
    EXPECT_EQ(atEnd, current->end);
    // The pointer at the end is found only because the block's range includes its end. Afterwards
    // the large block is gone and the empty current one remains.
    for (void* p : {whole, atEnd, next, first})
        RollingTempHeapFree(&m_heap, p);
    EXPECT_EQ(TableCount(m_heap), 1u);
}

// An aligned allocation owns its bytes whatever the misalignment before it,
// and an alignment of 0 serves as 1.
TEST_F(RollingTempHeapTest, AnAlignedAllocationEndsBeforeTheNextOne) {
    for (uint32_t lead = 0; lead < 16; ++lead) {
        SCOPED_TRACE(lead);
        RollingTempHeapReset(&m_heap);
        // The inner empty request reveals the cursor's address. The outer one moves it to a
        // multiple of 16 plus lead: from an address ending in 8, it takes 8 + lead bytes.
        RollingTempHeapAlloc(&m_heap, 16 - Addr(RollingTempHeapAlloc(&m_heap, 0)) % 16 + lead);
        uint8_t* p = static_cast<uint8_t*>(RollingTempHeapAllocAligned(&m_heap, 100, 16));
        EXPECT_EQ(Addr(p) % 16, 0u);
        // The cursor must not lie inside the 100 bytes. The tightest case is lead 1: 15 bytes of
        // padding and 100 of data use up the whole reservation of 115.
        EXPECT_GE(Addr(RollingTempHeapAlloc(&m_heap, 0)), Addr(p + 100));
    }
    void* unaligned = RollingTempHeapAllocAligned(&m_heap, 8, 0);
    // With alignment 0 nothing is added to the request, so it ends exactly at the cursor.
    EXPECT_EQ(unaligned, static_cast<void*>(static_cast<uint8_t*>(m_heap.current->end) - m_heap.current->bytesLeft - 8));
    RollingTempHeapReset(&m_heap);
}

TEST_F(RollingTempHeapTest, OldBlocksGoWhenTheirLastAllocationIsFreed) {
    void* first = RollingTempHeapAlloc(&m_heap, 3000);
    RollingTempHeapBlock* old = m_heap.current;
    void* second = RollingTempHeapAlloc(&m_heap, 3000);  // does not fit: a new current block
    EXPECT_NE(m_heap.current, old);
    EXPECT_EQ(TableCount(m_heap), 2u);
    // The first block is no longer current, so its last free releases it. The second one is
    // current and stays in the table when its count reaches 0.
    RollingTempHeapFree(&m_heap, first);
    EXPECT_EQ(TableCount(m_heap), 1u);
    RollingTempHeapFree(&m_heap, second);
    EXPECT_EQ(TableCount(m_heap), 1u);
}

TEST_F(RollingTempHeapTest, EveryPointerOfAFullBlockIsFound) {
    // 4096 one-byte allocations fill one block; those beyond the start's page
    // are found by the second search.
    std::vector<uint8_t*> ptrs;
    for (uint32_t i = 0; i < 4096; ++i)
        ptrs.push_back(static_cast<uint8_t*>(RollingTempHeapAlloc(&m_heap, 1)));
    EXPECT_EQ(TableCount(m_heap), 1u);
    const uintptr_t startPage = Addr(ptrs[0]) >> 12;
    // Only a start on a page boundary keeps all 4096 pointers within one page; otherwise the last
    // of them lies in the next page.
    if (Addr(ptrs[0]) % 4096) {
        EXPECT_NE(Addr(ptrs.back()) >> 12, startPage);
    }
    for (uint8_t* p : ptrs)
        RollingTempHeapFree(&m_heap, p);
    EXPECT_EQ(m_heap.current->count, 0u);
    EXPECT_EQ(RollingTempHeapAlloc(&m_heap, 1), ptrs[0]);
}

TEST_F(RollingTempHeapTest, AlignedAndStrDup) {
    for (uint32_t align = 1; align <= ROLLING_TEMP_MAX_ALIGN_ALLOC; align *= 2) {
        void* p = RollingTempHeapAllocAligned(&m_heap, 33, align);
        EXPECT_EQ(Addr(p) % align, 0u);
        void* q = RollingTempHeapAllocAligned(&m_heap, 6000, align);
        EXPECT_EQ(Addr(q) % align, 0u);
        std::memset(q, 0, 6000);
        RollingTempHeapFree(&m_heap, p);
        RollingTempHeapFree(&m_heap, q);
    }
    const wchar text[] = u"Velgrimmar";
    // An empty request marks where the next allocation will begin without using any bytes.
    void* before = RollingTempHeapAlloc(&m_heap, 0);
    wchar* copy = RollingTempHeapStrDup(&m_heap, text);
    EXPECT_EQ(static_cast<void*>(copy), before);
    // The text has 10 letters, so with its terminator the copy takes 11 characters and the cursor
    // stands right behind them.
    EXPECT_EQ(static_cast<void*>(RollingTempHeapAlloc(&m_heap, 0)), static_cast<void*>(copy + 11));
    EXPECT_EQ(std::u16string(copy), std::u16string(text));
    RollingTempHeapFree(&m_heap, before);
    // This is the address the empty request above returned; it was counted like the others and has
    // to be freed as well.
    RollingTempHeapFree(&m_heap, copy + 11);
    RollingTempHeapFree(&m_heap, copy);
    wchar* empty = RollingTempHeapStrDup(&m_heap, u"");
    EXPECT_EQ(empty[0], 0);
    RollingTempHeapFree(&m_heap, empty);
}

TEST_F(RollingTempHeapTest, ResetFreesLiveBlocks) {
    for (uint32_t i = 0; i < 20; ++i) {
        RollingTempHeapAlloc(&m_heap, 1000);
        RollingTempHeapAlloc(&m_heap, 9000);
    }
    // The 9000-byte requests make 20 blocks, and the 1000-byte ones fill 5 more at four to a
    // block.
    EXPECT_GT(TableCount(m_heap), 20u);
    RollingTempHeapReset(&m_heap);
    EXPECT_EQ(TableCount(m_heap), 0u);
    EXPECT_EQ(m_heap.current, nullptr);
    void* p = RollingTempHeapAlloc(&m_heap, 10);
    RollingTempHeapFree(&m_heap, p);
}

// Every thread fills its allocations with its own number and checks them before freeing, so bytes
// handed to two threads at once are noticed.
TEST_F(RollingTempHeapTest, ThreadsShareOneHeap) {
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            std::mt19937 rng(t);
            std::vector<std::pair<uint8_t*, uint32_t>> live;
            for (uint32_t i = 0; i < 5000; ++i) {
                // Frees a random allocation about half the time, and always when more than 50 are
                // live, so blocks empty in an order unrelated to their allocation.
                if (live.size() > 50 || (!live.empty() && rng() % 2)) {
                    const size_t k = rng() % live.size();
                    for (uint32_t j = 0; j < live[k].second; ++j)
                        ASSERT_EQ(live[k].first[j], static_cast<uint8_t>(t));
                    RollingTempHeapFree(&m_heap, live[k].first);
                    live.erase(live.begin() + static_cast<ptrdiff_t>(k));
                } else {
                    const uint32_t bytes = rng() % 10 == 0 ? 4096 + rng() % 4096 : rng() % 512;
                    uint8_t* p = static_cast<uint8_t*>(RollingTempHeapAlloc(&m_heap, bytes));
                    std::memset(p, static_cast<int>(t), bytes);
                    live.push_back({p, bytes});
                }
            }
            for (auto& entry : live)
                RollingTempHeapFree(&m_heap, entry.first);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // With everything freed, only the current block can still be in the table.
    EXPECT_LE(TableCount(m_heap), 1u);
}

TEST_F(RollingTempHeapTest, LiveCountsEveryBlocksAllocations) {
    EXPECT_EQ(RollingTempHeapLive(&m_heap), 0u);
    void* a = RollingTempHeapAlloc(&m_heap, 4000);
    // The first block has 96 bytes left, too few for 200.
    RollingTempHeapAlloc(&m_heap, 200);  // a second regular block
    void* large = RollingTempHeapAlloc(&m_heap, 5000);
    EXPECT_EQ(TableCount(m_heap), 3u);
    EXPECT_EQ(RollingTempHeapLive(&m_heap), 3u);
    RollingTempHeapFree(&m_heap, large);
    RollingTempHeapFree(&m_heap, a);
    // Freeing a releases the first block and freeing large its own, which leaves the 200 bytes in
    // the current block.
    EXPECT_EQ(RollingTempHeapLive(&m_heap), 1u);
}

// A program-wide heap is built once, by start-up or by its first use, and
// its destruction at exit takes every block with it.
TEST(RollingTempHeapGlobalTest, BuiltOnceAndDestroyedWithItsBlocks) {
    static CRollingTempHeapGlobal global{MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES};
    EXPECT_FALSE(global.IsBuilt());
    RollingTempHeap* heap = global.Get();
    ASSERT_NE(heap, nullptr);
    EXPECT_TRUE(global.IsBuilt());
    EXPECT_EQ(global.Get(), heap);
    EXPECT_EQ(heap->memCategory, MEM_CATEGORY_SERVICES);
    void* freed = RollingTempHeapAlloc(heap, 100);
    global.Free(freed);
    void* kept = RollingTempHeapAlloc(heap, 100);
    // The free emptied the current block, so the same address is handed out again.
    EXPECT_EQ(kept, freed);
    void* large = RollingTempHeapAlloc(heap, 6000);
    EXPECT_EQ(RollingTempHeapLive(heap), 2u);
    global.Destroy();
    EXPECT_FALSE(global.IsBuilt());
    // Their blocks went with the heap.
    global.Free(kept);
    global.Free(large);
    EXPECT_FALSE(global.IsBuilt());
    global.Destroy();
    // Get builds a fresh heap after Destroy, and nothing of the old one is counted in it.
    EXPECT_EQ(RollingTempHeapLive(global.Get()), 0u);
    global.Destroy();
}

TEST(RollingTempHeapDeathTest, MisuseAsserts) {
    RollingTempHeap heap;
    RollingTempHeapInit(&heap, MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES);
    int local = 0;
    // The address of a local variable lies in no block of the table, so the lookup finds nothing.
    EXPECT_DEATH(RollingTempHeapFree(&heap, &local), "block");
    void* p = RollingTempHeapAlloc(&heap, 8);
    RollingTempHeapFree(&heap, p);
    // The block is still found because it is the current one and was kept; its count of 0 reveals
    // the second free.
    EXPECT_DEATH(RollingTempHeapFree(&heap, p), "block->count");
    EXPECT_DEATH(RollingTempHeapAllocAligned(&heap, 8, 256), "align <= ROLLING_TEMP_MAX_ALIGN_ALLOC");
    EXPECT_DEATH(RollingTempHeapAllocAligned(&heap, 8, 12), "MathIsPow2\\(align\\)");
    RollingTempHeapDestroy(&heap);
}

}  // namespace
