/*
 * Checks the counters and ids that allocators share, the tracking allocator, which only records
 * outside memory, and the system allocator, using objects the tests construct themselves. A probe
 * subclass opens up the base's protected counter functions, and StatsOf turns the four GetStats
 * outputs into one value that can be compared or kept as a snapshot. The system allocator is
 * measured against a CTLSFAllocator of equal capacity: both get the same requests, then block
 * sizes, fill points and counters are compared. Misuse is covered by death tests that match the
 * text of the failed assertion.
 */
#include "Core/Platform/Common/Allocator.h"

#include "Core/Platform/Common/HeapAllocator.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocTlsf.h"
#include "Core/Platform/Common/SystemAllocator.h"
#include "Core/Platform/Common/TrackingAllocator.h"
#include "Tests/Support/Literal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Ids of no configured arena: the objects here are not bound to arenas.
constexpr uint32_t OBJECT_ARENA = 8;
constexpr uint32_t OTHER_ARENA = 9;
// Same value as CBaseAllocator::NO_PARENT_ARENA: no arena backs the allocator.
constexpr uint32_t FROM_OS = 0xFFFFFFFFu;

using TestSupport::Literal;

// Fields stand in the order of GetStats' outputs, so a literal reads {blocks, 0, live bytes, 0};
// the defaulted comparison covers all four.
struct Stats {
    uint32_t count = 0, count2 = 0, bytes = 0, bytes2 = 0;
    bool operator==(const Stats&) const = default;
};

Stats StatsOf(Platform::IAllocator& allocator) {
    Stats s;
    allocator.GetStats(&s.count, &s.count2, &s.bytes, &s.bytes2);
    return s;
}

// The base's counters, reached through a derived allocator that serves nothing.
class CCounterProbe : public Platform::CBaseAllocator {
public:
    CCounterProbe(uint32_t memArena, uint32_t parentArena) : CBaseAllocator(memArena, parentArena) {}

    // The overrides down to Dump exist because the interface's functions are pure and the probe
    // must be constructible. This one leaves usable unwritten, so the probe can't stand in where
    // an allocation is expected.
    void* AllocSized(uint32_t, uint32_t, uint32_t, const char*, unsigned, uint32_t, uint32_t, uint32_t*) override {
        return nullptr;
    }
    void* Alloc(uint32_t, uint32_t, uint32_t, const char*, unsigned, uint32_t, uint32_t) override { return nullptr; }
    void Free(void*) override {}
    uint32_t FreeIfOwned(void*) override { return 0; }
    uint32_t ResizeInPlace(void*, uint32_t) override { return 0; }
    uint32_t Size(const void*) override { return 0; }
    uint32_t Owns(const void*) override { return 0; }
    void Dump(Platform::IMemDumpNotify*) override {}

    using CBaseAllocator::AddReserved;
    using CBaseAllocator::RecordAllocation;
    using CBaseAllocator::RecordFree;
    using CBaseAllocator::RecordResize;
    using CBaseAllocator::RemoveReserved;
};

// With the default flags of 0 a request is not allowed to fail; a test that expects null must pass
// MEM_FLAG_MAY_FAIL. The recorded file and line are this helper's, not the calling test's.
void* AllocFrom(Platform::IAllocator& allocator, uint32_t bytes, uint32_t alignment = 0, uint32_t flags = 0) {
    return allocator.Alloc(bytes, alignment, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, flags);
}

}  // namespace

//============================================================================
// CBaseAllocator
//============================================================================

TEST(BaseAllocator, CountersAndIds) {
    CCounterProbe probe(OBJECT_ARENA, 3);
    EXPECT_EQ(probe.GetArena(), OBJECT_ARENA);
    EXPECT_EQ(probe.GetParentArena(), 3u);
    EXPECT_EQ(probe.GetReservedBytes(), 0u);
    EXPECT_EQ(StatsOf(probe), Stats{});

    // The address plays no part in the reserved total, so null will do: 5000 - 1000 leaves 4000.
    probe.AddReserved(nullptr, 5000);
    probe.RemoveReserved(nullptr, 1000);
    EXPECT_EQ(probe.GetReservedBytes(), 4000u);

    // Only the addresses are used; the sizes recorded for them are made up and unrelated to
    // sizeof(int).
    int a, b;
    probe.RecordAllocation(&a, 100, 1, __FILE__, __LINE__);
    probe.RecordAllocation(&b, 40, 1, __FILE__, __LINE__);
    // A resize moves the live bytes but not the block count: 100 + 40 - 100 + 250 = 290, still in
    // 2 blocks.
    probe.RecordResize(&a, 100, 250);
    EXPECT_EQ(StatsOf(probe), (Stats{2, 0, 290, 0}));
    // Shrinking must subtract: 290 - 250 + 10 = 50, and freeing the 40 bytes of b leaves 10 in 1
    // block.
    probe.RecordResize(&a, 250, 10);
    probe.RecordFree(&b, 40);
    EXPECT_EQ(StatsOf(probe), (Stats{1, 0, 10, 0}));

    // Plain 32-bit counters wrap silently.
    probe.RecordFree(&a, 10);
    // The free before this one brought both counters to 0, so one more block of 1 byte takes each
    // to 0xFFFFFFFF.
    probe.RecordFree(&a, 1);
    EXPECT_EQ(StatsOf(probe), (Stats{0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0}));
}

TEST(BaseAllocator, DeletingDestructorFreesIntoTheArena) {
    auto* probe = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_PLATFORM, CCounterProbe)(OBJECT_ARENA, FROM_OS);
    EXPECT_GE(MemSize(probe), sizeof(CCounterProbe));
    Platform::IAllocator* asInterface = probe;
    // The virtual destructor makes this work through the interface: the delete resolves to
    // CBaseAllocator's operator delete, which matches the MEM_NEW above, and not to the global
    // one.
    delete asInterface;
}

TEST(BaseAllocatorDeathTest, OnlyTrackingAllocatorsTrack) {
    CCounterProbe probe(OBJECT_ARENA, FROM_OS);
    int x;
    EXPECT_DEATH(probe.Track(&x, 10, __FILE__, __LINE__, 1), Literal("false"));
    // Left unset because the call is expected to die before returning.
    uint32_t out;
    EXPECT_DEATH(probe.Untrack(&x, &out), Literal("false"));
}

//============================================================================
// CTrackingAllocator
//============================================================================

TEST(TrackingAllocator, RecordsOutsideMemory) {
    Platform::CTrackingAllocator tracker(OBJECT_ARENA);
    EXPECT_EQ(tracker.GetArena(), OBJECT_ARENA);
    EXPECT_EQ(tracker.GetParentArena(), FROM_OS);
    EXPECT_EQ(tracker.GetReservedBytes(), 0u);

    // Only the addresses matter. The first row is recorded as 1 MB although it holds 16 bytes, so
    // the size reported has to come from the record.
    static char s_video[4][16];
    EXPECT_EQ(tracker.Owns(s_video[0]), 0u);
    tracker.Track(s_video[0], 1 << 20, __FILE__, __LINE__, 46);
    tracker.Track(s_video[1], 300, __FILE__, __LINE__, 49);
    EXPECT_EQ(tracker.Size(s_video[0]), 1u << 20);
    EXPECT_EQ(tracker.Size(s_video[1]), 300u);
    EXPECT_EQ(tracker.Owns(s_video[1]), 1u);
    EXPECT_EQ(tracker.Owns(s_video[2]), 0u);
    const Stats before = StatsOf(tracker);
    EXPECT_EQ(before, (Stats{2, 0, (1u << 20) + 300, 0}));

    // Tracked memory is never freed through the allocator.
    EXPECT_EQ(tracker.FreeIfOwned(s_video[0]), 0u);
    EXPECT_EQ(tracker.Owns(s_video[0]), 1u);

    // Track and untrack of one address leave the counters as they were.
    tracker.Track(s_video[2], 777, __FILE__, __LINE__, 51);
    // Starts at 0 so that the 0xFFFFFFFF written by Untrack is visible.
    uint32_t out = 0;
    tracker.Untrack(s_video[2], &out);
    EXPECT_EQ(out, 0xFFFFFFFFu);
    EXPECT_EQ(tracker.Owns(s_video[2]), 0u);
    EXPECT_EQ(StatsOf(tracker), before);

    // A second record of an address replaces its size; both records count.
    tracker.Track(s_video[1], 500, __FILE__, __LINE__, 49);
    EXPECT_EQ(tracker.Size(s_video[1]), 500u);
    // The totals keep the replaced record's bytes: 300 + 500 = 800 above the first megabyte, in 3
    // records. The Untrack that follows takes off one record and the current size, 500, which
    // returns to 2 records and 300.
    EXPECT_EQ(StatsOf(tracker), (Stats{3, 0, (1u << 20) + 800, 0}));
    tracker.Untrack(s_video[1], &out);
    EXPECT_EQ(StatsOf(tracker), (Stats{2, 0, (1u << 20) + 300, 0}));
    EXPECT_EQ(tracker.Size(s_video[0]), 1u << 20);
    // Going out of scope with a record left drops it.
}

TEST(TrackingAllocator, ManyAddressesOutgrowTheFirstTable) {
    Platform::CTrackingAllocator tracker(OBJECT_ARENA);
    std::vector<char> space(50000);
    // Neighbouring addresses get sizes that differ by one, so a lookup that landed on the wrong
    // entry would show in Size.
    for (uint32_t i = 0; i < space.size(); ++i)
        tracker.Track(&space[i], i + 1, __FILE__, __LINE__, 46);
    EXPECT_EQ(StatsOf(tracker).count, 50000u);
    for (uint32_t i = 0; i < space.size(); i += 997)
        ASSERT_EQ(tracker.Size(&space[i]), i + 1);
    uint32_t out;
    // Removing the even indices must not hide the entries that stay: index 10 is gone, while index
    // 11 is still found with its size of 12.
    for (uint32_t i = 0; i < space.size(); i += 2)
        tracker.Untrack(&space[i], &out);
    EXPECT_EQ(StatsOf(tracker).count, 25000u);
    EXPECT_EQ(tracker.Owns(&space[10]), 0u);
    EXPECT_EQ(tracker.Size(&space[11]), 12u);
}

TEST(TrackingAllocatorDeathTest, RefusesToAllocate) {
    Platform::CTrackingAllocator tracker(OBJECT_ARENA);
    static char s_block[16];
    EXPECT_DEATH(AllocFrom(tracker, 16), Literal("false"));
    uint32_t usable;
    EXPECT_DEATH(tracker.AllocSized(16, 0, 0, __FILE__, __LINE__, 1, 0, &usable), Literal("false"));
    EXPECT_DEATH(tracker.Free(s_block), Literal("false"));
    EXPECT_DEATH(tracker.ResizeInPlace(s_block, 8), Literal("false"));
    // Size requires a recorded address and asserts otherwise; Owns is the query that answers 0 for
    // an unknown one.
    EXPECT_DEATH(tracker.Size(s_block), Literal("m_table[index].hash != 0"));
}

//============================================================================
// CSystemAllocator
//============================================================================

TEST(SystemAllocator, SizesRoundAsThePoolRounds) {
    Platform::CSystemAllocator pool(OBJECT_ARENA, FROM_OS, 1 << 20);
    MemAllocTlsf::CTLSFAllocator tlsf(OTHER_ARENA, FROM_OS, 1 << 20);
    EXPECT_EQ(pool.GetReservedBytes(), tlsf.GetReservedBytes());
    for (uint32_t bytes : {0u, 1u, 8u, 9u, 24u, 25u, 100u, 488u, 504u, 1000u, 65536u}) {
        void* a = AllocFrom(pool, bytes);
        void* b = AllocFrom(tlsf, bytes);
        ASSERT_TRUE(a);
        // Alignment 0 in the request still yields a 16-byte aligned block.
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(a) % 16, 0u);
        EXPECT_EQ(pool.Size(a), tlsf.Size(b)) << bytes;
        uint32_t usable = 0;
        void* c = pool.AllocSized(bytes, 0, 0, __FILE__, __LINE__, 1, 0, &usable);
        EXPECT_EQ(usable, pool.Size(a));
        pool.Free(a);
        pool.Free(c);
        tlsf.Free(b);
    }
    // A request for 0 bytes gives a real block with 8 usable bytes, which has to be freed like any
    // other.
    void* empty = AllocFrom(pool, 0);
    EXPECT_EQ(pool.Size(empty), 8u);
    pool.Free(empty);
}

// The capacity is a budget of the pool's block space: a pool fills at the
// same point, and a request that may fail gets null.
TEST(SystemAllocator, FillsAsThePoolFills) {
    for (uint32_t bytes : {8u, 100u, 1000u, 4000u}) {
        // Both allocators are made anew for each size, so every fill starts from empty.
        Platform::CSystemAllocator pool(OBJECT_ARENA, FROM_OS, 1 << 16);
        MemAllocTlsf::CTLSFAllocator tlsf(OTHER_ARENA, FROM_OS, 1 << 16);
        std::vector<void*> ours, theirs;
        while (void* p = AllocFrom(pool, bytes, 0, MEM_FLAG_MAY_FAIL))
            ours.push_back(p);
        while (void* p = AllocFrom(tlsf, bytes, 0, MEM_FLAG_MAY_FAIL))
            theirs.push_back(p);
        // The pool's class search may leave its last free block unused.
        EXPECT_GE(ours.size(), theirs.size()) << bytes;
        EXPECT_LE(ours.size(), theirs.size() + 1) << bytes;
        EXPECT_EQ(StatsOf(pool).count, ours.size());
        // One extra block would change both the count and the live bytes, so the counters are
        // comparable only when both took the same number.
        if (ours.size() == theirs.size()) {
            EXPECT_EQ(StatsOf(pool), StatsOf(tlsf)) << bytes;
        }
        // Starts at 99 to show that a failed request writes 0.
        uint32_t usable = 99;
        EXPECT_EQ(pool.AllocSized(bytes, 0, 0, __FILE__, __LINE__, 1, MEM_FLAG_MAY_FAIL, &usable), nullptr);
        EXPECT_EQ(usable, 0u);
        // Freeing one makes room for one.
        pool.Free(ours.back());
        // The new block takes the freed one's slot in the list, so the clean-up loop frees each
        // block once.
        ours.back() = AllocFrom(pool, bytes, 0, MEM_FLAG_MAY_FAIL);
        EXPECT_TRUE(ours.back());
        for (void* p : ours)
            pool.Free(p);
        for (void* p : theirs)
            tlsf.Free(p);
        EXPECT_EQ(StatsOf(pool), Stats{});
        // Freeing must give back the whole budget, not just bring the counters to zero.
        EXPECT_EQ(pool.GetBudgetUsed(), 0u);
    }
}

TEST(SystemAllocator, AlignmentZeroFillResizeAndOwnership) {
    Platform::CSystemAllocator pool(OBJECT_ARENA, FROM_OS, 1 << 20);
    Platform::CSystemAllocator other(OTHER_ARENA, FROM_OS, 1 << 20);
    for (uint32_t alignment : {32u, 64u, 4096u}) {
        void* p = AllocFrom(pool, 100, alignment);
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(p) % alignment, 0u);
        // Usable size follows the request alone: 100 becomes 104 at each alignment, with no
        // padding reported.
        EXPECT_EQ(pool.Size(p), 104u);
        pool.Free(p);
    }
    EXPECT_EQ(AllocFrom(pool, 100, 1 << 20, MEM_FLAG_MAY_FAIL), nullptr);

    auto* dirty = static_cast<unsigned char*>(AllocFrom(pool, 300));
    // Dirties the full usable size, not just the 300 bytes requested, because the zero fill is
    // checked over all 312 bytes below.
    std::memset(dirty, 0xee, pool.Size(dirty));
    pool.Free(dirty);
    auto* clean = static_cast<unsigned char*>(pool.Alloc(300, 0, 1, __FILE__, __LINE__, 1, 0));
    for (uint32_t i = 0; i < pool.Size(clean); ++i)
        ASSERT_EQ(clean[i], 0) << i;

    // In place only within the block's usable size, which does not change.
    EXPECT_EQ(pool.ResizeInPlace(clean, 312), 1u);
    EXPECT_EQ(pool.ResizeInPlace(clean, 10), 1u);
    // The earlier shrink to 10 gave nothing up: the limit is still 312, and 313 is the first size
    // refused.
    EXPECT_EQ(pool.ResizeInPlace(clean, 313), 0u);
    EXPECT_EQ(pool.Size(clean), 312u);

    // Only its own blocks are its own: not another arena's, not the heap's,
    // not any other address, which is never read.
    void* mine = AllocFrom(other, 16);
    Platform::CWin32HeapAllocator heap(0);
    void* heapBlock = AllocFrom(heap, 16);
    int local;
    EXPECT_EQ(pool.Owns(clean), 1u);
    EXPECT_EQ(pool.Owns(mine), 0u);
    EXPECT_EQ(pool.Owns(heapBlock), 0u);
    EXPECT_EQ(pool.Owns(&local), 0u);
    // This address and the next are multiples of 16, as block addresses are, so alignment alone
    // cannot rule them out.
    EXPECT_EQ(pool.Owns(reinterpret_cast<void*>(0x1230)), 0u);
    EXPECT_EQ(pool.Owns(reinterpret_cast<void*>(uintptr_t(0x7fff00000000))), 0u);
    EXPECT_EQ(pool.Owns(nullptr), 0u);
    // A refused free leaves the block live, which is why its real owner can still free it on the
    // next line.
    EXPECT_EQ(pool.FreeIfOwned(mine), 0u);
    EXPECT_EQ(other.FreeIfOwned(mine), 1u);
    EXPECT_EQ(other.Owns(mine), 0u);
    EXPECT_EQ(pool.FreeIfOwned(clean), 1u);
    heap.Free(heapBlock);
}

TEST(SystemAllocator, PoolFromAParentArena) {
    const uint32_t capacity = 1 << 16;
    Platform::CSystemAllocator child(OBJECT_ARENA, MEM_ARENA_DEFAULT, capacity);
    EXPECT_EQ(child.GetParentArena(), uint32_t(MEM_ARENA_DEFAULT));
    // With a parent arena, 8 bytes of the capacity are not counted as reserved: 65536 - 8 = 65528.
    EXPECT_EQ(child.GetReservedBytes(), capacity - 8);
    void* p = AllocFrom(child, 100);
    EXPECT_EQ(child.Owns(p), 1u);
    child.Free(p);
}

TEST(SystemAllocatorDeathTest, Misuse) {
    // The comparison is strict, so a range that merely equals the rounded table size is refused as
    // well.
    EXPECT_DEATH(Platform::CSystemAllocator(OBJECT_ARENA, FROM_OS, 3248 + 8),
                 Literal("m_addressableRange > MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable))"));
    Platform::CSystemAllocator pool(OBJECT_ARENA, FROM_OS, 1 << 16);
    // 48 is 32 + 16, so its highest and lowest set bits differ (5 and 4); only a power of two has
    // them equal.
    EXPECT_DEATH(AllocFrom(pool, 16, 48), Literal("MathHighBitPos(align) == MathLowBitPos(align)"));
    static char s_block[32];
    // Free insists on ownership and asserts, where FreeIfOwned would return 0.
    EXPECT_DEATH(pool.Free(s_block + 16), Literal("Owns(memory)"));
    EXPECT_DEATH(pool.Size(nullptr), Literal("memory"));
}
