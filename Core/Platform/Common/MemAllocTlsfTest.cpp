#include "Core/Platform/Common/MemAllocTlsf.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace MemAllocTlsf;

namespace {

constexpr uint32_t TEST_ARENA = 7;
constexpr uint32_t NO_PARENT = Platform::CBaseAllocator::NO_PARENT_ARENA;
constexpr uint32_t TABLE_BYTES = 3200;

// Reads the pool's structure for the checks below.
class CTlsfProbe : public CTLSFAllocator {
public:
    explicit CTlsfProbe(uint32_t capacity) : CTLSFAllocator(TEST_ARENA, NO_PARENT, capacity) {}

    struct Block {
        uint32_t offset;
        uint32_t size;
        bool free;
    };

    AllocationTable* Table() const { return m_allocTable; }
    uint32_t Range() const { return m_addressableRange; }
    uint32_t Offset(const void* user) const { return OffsetOf(user) - TLSF_BLOCK_HEADER_BYTES; }
    const BlockHeader* Header(const void* user) const { return BlockAt(Offset(user)); }
    uint32_t StartOffset() const { return OffsetOf(m_allocTable->startBlock); }
    BlockHeader* TakeAlignedRun(uint32_t blockSize, uint32_t align) { return AllocAlignedRun(blockSize, align); }

    // Fills the pool so that the only free blocks are the holes, each given
    // by the offset and size of its block (in address order, apart).
    void LayOutHoles(const std::vector<std::pair<uint32_t, uint32_t>>& holes) {
        uint32_t cursor = StartOffset() + 16;
        std::vector<void*> taken;
        for (const auto& [start, size] : holes) {
            if (start > cursor) {
                ASSERT_EQ(Offset(Take(start - cursor - 8)), cursor);
            }
            taken.push_back(Take(size - 8));
            ASSERT_EQ(Offset(taken.back()), start);
            cursor = start + size;
        }
        // The rest is one block with a 16-byte free block behind it.
        void* rest = Take(0);
        ASSERT_EQ(Offset(rest), cursor);
        ASSERT_EQ(ResizeInPlace(rest, OffsetOf(m_allocTable->termBlock) - cursor - 24), 1u);
        for (void* p : taken)
            Free(p);
    }

    // Blocks between the two signature blocks, in address order.
    std::vector<Block> Walk() const {
        std::vector<Block> blocks;
        const uint32_t term = OffsetOf(m_allocTable->termBlock);
        uint32_t offset = OffsetOf(m_allocTable->startBlock);
        offset += BlockAt(offset)->size & MEM_ALIGNMENT_CROP_MASK;
        while (offset < term) {
            const BlockHeader* block = BlockAt(offset);
            blocks.push_back({offset, block->size & MEM_ALIGNMENT_CROP_MASK, (block->size & TLSF_BLOCK_FREE) != 0});
            offset += blocks.back().size;
        }
        return blocks;
    }

    std::vector<Block> FreeBlocks() const {
        std::vector<Block> blocks = Walk();
        std::erase_if(blocks, [](const Block& b) { return !b.free; });
        return blocks;
    }

    // Every structural invariant: physical links, merging, lists and bitmaps.
    testing::AssertionResult Check() const {
        const AllocationTable* table = m_allocTable;
        const uint32_t start = OffsetOf(table->startBlock);
        const uint32_t term = OffsetOf(table->termBlock);
        uint32_t prev = start;
        uint32_t offset = start + (table->startBlock->size & MEM_ALIGNMENT_CROP_MASK);
        bool prevFree = false;
        uint32_t freeInWalk = 0;
        while (offset != term) {
            if (offset > term)
                return testing::AssertionFailure() << "walk ran past the terminal block at " << offset;
            const BlockHeader* block = BlockAt(offset);
            const uint32_t size = block->size & MEM_ALIGNMENT_CROP_MASK;
            const bool free = (block->size & TLSF_BLOCK_FREE) != 0;
            if (size < TLSF_MIN_BLOCK_BYTES || (block->size & 0xe) != 0)
                return testing::AssertionFailure() << "bad size word " << block->size << " at " << offset;
            if ((offset & MEM_ALIGNMENT_SUB_MASK) != 8)
                return testing::AssertionFailure() << "block not 8 before a boundary at " << offset;
            if (block->prevPhysicalBlock != prev)
                return testing::AssertionFailure() << "bad back link at " << offset;
            if (free && prevFree)
                return testing::AssertionFailure() << "two neighbouring free blocks at " << offset;
            freeInWalk += free;
            prevFree = free;
            prev = offset;
            offset += size;
        }
        if (table->termBlock->prevPhysicalBlock != prev)
            return testing::AssertionFailure() << "bad back link of the terminal block";
        if (table->termBlock->size != m_addressableRange - term)
            return testing::AssertionFailure() << "terminal block does not end the range";

        uint32_t freeInLists = 0;
        uint32_t firstMap = 0;
        for (uint32_t f = 0; f < TLSF_FIRST_LEVEL_COUNT; ++f) {
            uint32_t secondMap = 0;
            for (uint32_t s = 0; s < TLSF_SECOND_LEVEL_COUNT; ++s) {
                uint32_t back = 0;
                for (uint32_t at = table->freeLists[f * 32 + s]; at;) {
                    const auto* block = reinterpret_cast<const FreeBlockHeader*>(BlockAt(at));
                    if (!(block->header.size & TLSF_BLOCK_FREE))
                        return testing::AssertionFailure() << "used block in list (" << f << "," << s << ")";
                    const TlsfMapping map(block->header.size & MEM_ALIGNMENT_CROP_MASK);
                    if (map.firstLevel != f || map.secondLevel != s)
                        return testing::AssertionFailure() << "block in the wrong list (" << f << "," << s << ")";
                    if (block->prevFree != back)
                        return testing::AssertionFailure() << "bad list back link in (" << f << "," << s << ")";
                    if (++freeInLists > freeInWalk)
                        return testing::AssertionFailure() << "more blocks in the lists than free in the pool";
                    secondMap |= 1u << s;
                    back = at;
                    at = block->nextFree;
                }
            }
            if (secondMap)
                firstMap |= 1u << f;
            if (table->secondLevelBitmap[f] != secondMap)
                return testing::AssertionFailure() << "second-level bitmap " << f << " out of step";
        }
        if (table->firstLevelBitmap != firstMap)
            return testing::AssertionFailure() << "first-level bitmap out of step";
        if (freeInLists != freeInWalk)
            return testing::AssertionFailure() << freeInWalk << " free blocks, " << freeInLists << " in lists";
        return testing::AssertionSuccess();
    }

    // The pool right after construction, or after everything was freed.
    testing::AssertionResult IsPristine() const {
        const std::vector<Block> blocks = Walk();
        const uint32_t first = OffsetOf(m_allocTable->startBlock) + 16;
        const uint32_t expected = OffsetOf(m_allocTable->termBlock) - first;
        if (blocks.size() != 1 || !blocks[0].free || blocks[0].offset != first || blocks[0].size != expected)
            return testing::AssertionFailure() << "pool is not one free block (" << blocks.size() << " blocks)";
        return Check();
    }

    void* Take(uint32_t bytes, uint32_t alignment = 0, uint32_t flags = 0) {
        return CTLSFAllocator::Alloc(bytes, alignment, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, flags);
    }

    void Stats(uint32_t* count, uint32_t* bytes) {
        uint32_t second = 0, bytes2 = 0;
        GetStats(count, &second, bytes, &bytes2);
    }

    // Nothing is live, and once the empty spans are given back the pool is
    // as it was made.
    testing::AssertionResult AllReturned() {
        uint32_t count = 1, bytes = 1;
        Stats(&count, &bytes);
        if (count || bytes)
            return testing::AssertionFailure() << count << " blocks of " << bytes << " bytes still counted";
        ReleaseEmptySpans();
        if (const uint32_t spans = GetSpanCount())
            return testing::AssertionFailure() << spans << " spans still taken";
        return IsPristine();
    }
};

uint32_t FreeBlockAt(const CTlsfProbe& probe, uint32_t offset) {
    for (const CTlsfProbe::Block& block : probe.Walk())
        if (block.offset == offset)
            return block.free ? block.size : 0;
    return 0;
}

}  // namespace

TEST(MemAllocTlsf, SizeClasses) {
    struct Case {
        uint32_t size, first, second;
    } cases[] = {
        {16, 0, 1},           {496, 0, 31},         {511, 0, 31},         {512, 1, 0},
        {528, 1, 1},          {1008, 1, 31},        {1023, 1, 31},        {1024, 2, 0},
        {1056, 2, 1},         {2047, 2, 31},        {4096, 4, 0},         {65536 + 2048, 8, 1},
        {0x80000000u, 23, 0}, {0xFFFFFFF0u, 23, 31},
    };
    for (const Case& c : cases) {
        const TlsfMapping map(c.size);
        EXPECT_EQ(map.firstLevel, c.first) << c.size;
        EXPECT_EQ(map.secondLevel, c.second) << c.size;
        EXPECT_EQ(map.Index(), c.first * 32 + c.second) << c.size;
    }
}

TEST(MemAllocTlsf, FreshPoolLayout) {
    const uint32_t capacity = 1 << 20;
    CTlsfProbe tlsf(capacity + 40);  // the low six bits are dropped
    const AllocationTable* table = tlsf.Table();
    ASSERT_EQ(reinterpret_cast<unsigned_ptr>(table) & 15, 0u);
    EXPECT_EQ(std::memcmp(table->signature, "HBSF", 4), 0);
    EXPECT_EQ(tlsf.Range(), capacity - 8);
    EXPECT_EQ(table->allocSize, capacity - 8);
    EXPECT_EQ(tlsf.GetReservedBytes(), capacity - 8);
    EXPECT_EQ(tlsf.GetParentArena(), NO_PARENT);
    EXPECT_EQ(tlsf.GetArena(), TEST_ARENA);

    const char* pool = reinterpret_cast<const char*>(table);
    const char* start = reinterpret_cast<const char*>(table->startBlock);
    const char* term = reinterpret_cast<const char*>(table->termBlock);
    EXPECT_GE(start, pool + TABLE_BYTES);
    EXPECT_EQ(table->startBlock->size, 16u);
    EXPECT_EQ(table->startBlock->prevPhysicalBlock, 0u);
    EXPECT_EQ(std::memcmp(start + 8, "POOL", 4), 0);
    EXPECT_EQ(std::memcmp(term + 8, "TERM", 4), 0);
    EXPECT_EQ(term + table->termBlock->size, pool + capacity - 8);
    EXPECT_TRUE(tlsf.IsPristine());

    uint32_t count = 1, bytes = 1;
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, 0u);
}

TEST(MemAllocTlsf, SmallestRequestAndStats) {
    CTlsfProbe tlsf(1 << 16);
    void* a = tlsf.Take(0);
    void* b = tlsf.Take(0);
    void* c = tlsf.Take(9);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(tlsf.Size(a), 8u);
    EXPECT_EQ(tlsf.Header(a)->size, 16u);
    EXPECT_EQ(tlsf.Size(c), 24u);
    for (void* p : {a, b, c})
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(p) & 15, 0u);

    uint32_t count = 0, bytes = 0;
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(bytes, 8u + 8u + 24u);
    tlsf.Free(b);
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bytes, 32u);

    uint32_t usable = 0;
    void* d = tlsf.AllocSized(100, 0, 0, __FILE__, __LINE__, 1, 0, &usable);
    EXPECT_EQ(usable, 104u);
    EXPECT_EQ(tlsf.Size(d), 104u);
    tlsf.Free(a);
    tlsf.Free(c);
    tlsf.Free(d);
    EXPECT_TRUE(tlsf.IsPristine());
}

// A request whose block size starts a class above level 0 skips a free block
// of exactly that size; one below 512 takes the exact list.
TEST(MemAllocTlsf, ClassChoiceAndTrim) {
    CTlsfProbe tlsf(1 << 16);
    void* exact512 = tlsf.Take(504);
    void* guard1 = tlsf.Take(0);
    void* exact496 = tlsf.Take(488);
    void* guard2 = tlsf.Take(0);
    ASSERT_EQ(tlsf.Header(exact512)->size, 512u);
    ASSERT_EQ(tlsf.Header(exact496)->size, 496u);
    const uint32_t offset512 = tlsf.Offset(exact512);
    tlsf.Free(exact512);
    tlsf.Free(exact496);
    ASSERT_EQ(FreeBlockAt(tlsf, offset512), 512u);

    void* again496 = tlsf.Take(488);
    EXPECT_EQ(again496, exact496);

    void* big = tlsf.Take(504);
    EXPECT_NE(big, exact512);
    EXPECT_EQ(tlsf.Header(big)->size, 512u);
    EXPECT_EQ(FreeBlockAt(tlsf, offset512), 512u);
    // Trimmed: the rest of the large free block follows it.
    EXPECT_GT(FreeBlockAt(tlsf, tlsf.Offset(big) + 512), 0u);
    EXPECT_TRUE(tlsf.Check());

    // With the exact list empty, the next class up, (1, 0), serves it and is trimmed.
    void* from512 = tlsf.Take(488);
    EXPECT_EQ(from512, exact512);
    EXPECT_EQ(tlsf.Header(from512)->size, 496u);
    EXPECT_EQ(FreeBlockAt(tlsf, offset512 + 496), 16u);
    EXPECT_TRUE(tlsf.Check());

    for (void* p : {guard1, guard2, big, from512, again496})
        tlsf.Free(p);
    EXPECT_TRUE(tlsf.IsPristine());
}

TEST(MemAllocTlsf, AlignedRequests) {
    const uint32_t alignments[] = {32, 64, 128, 256, 4096, 65536};
    for (uint32_t align : alignments) {
        // Shift the start of the free space so that some requests land aligned and some do not.
        for (uint32_t lead = 0; lead < 8; ++lead) {
            CTlsfProbe tlsf(1 << 20);
            std::vector<void*> leads;
            for (uint32_t i = 0; i < lead; ++i)
                leads.push_back(tlsf.Take(0));
            void* p = tlsf.Take(100, align);
            ASSERT_TRUE(p);
            EXPECT_EQ(reinterpret_cast<unsigned_ptr>(p) % align, 0u) << align << " " << lead;
            EXPECT_EQ(tlsf.Size(p), 104u);
            ASSERT_TRUE(tlsf.Check()) << align << " " << lead;

            // The skipped front part is a free block of its own just before the block.
            const uint32_t at = tlsf.Offset(p);
            const uint32_t front = tlsf.Header(p)->prevPhysicalBlock;
            const uint32_t leadEnd = (leads.empty() ? tlsf.StartOffset() : tlsf.Offset(leads.back())) + 16;
            if (at == leadEnd) {
                EXPECT_EQ(FreeBlockAt(tlsf, front), 0u);
            } else {
                EXPECT_EQ(front, leadEnd);
                EXPECT_EQ(FreeBlockAt(tlsf, front), at - front);
            }
            std::memset(p, 0x5a, tlsf.Size(p));
            tlsf.Free(p);
            for (void* q : leads)
                tlsf.Free(q);
            EXPECT_TRUE(tlsf.IsPristine());
        }
    }
}

// An aligned request asks the pool for its alignment, its bytes and 22 more,
// so that the block can start anywhere: the smallest free block that serves
// it has that room, and one 16 bytes smaller leaves the request unserved.
TEST(MemAllocTlsf, AlignedRequestsTakeRoomForAnyStart) {
    struct Case {
        uint32_t bytes, align, smallest;
    } cases[] = {{9, 32, 64}, {10, 32, 80}, {100, 64, 192}, {1, 256, 288}};
    for (const Case& c : cases) {
        for (const uint32_t hole : {c.smallest, c.smallest - 16}) {
            CTlsfProbe tlsf(1 << 16);
            tlsf.LayOutHoles({{tlsf.StartOffset() + 16 + 1024, hole}});
            void* p = tlsf.Take(c.bytes, c.align, MEM_FLAG_MAY_FAIL);
            EXPECT_EQ(p != nullptr, hole == c.smallest) << c.bytes << " " << c.align << " " << hole;
            if (p) {
                EXPECT_EQ(reinterpret_cast<unsigned_ptr>(p) % c.align, 0u);
                tlsf.Free(p);
            }
            EXPECT_TRUE(tlsf.Check());
        }
    }
}

// A run of a given size at a given alignment is cut from the smallest free
// block that holds one, however little room that block has around it.
TEST(MemAllocTlsf, AlignedRunsFromFreeBlocksNoLargerThanTheRun) {
    constexpr uint32_t RUN = 1u << 20;
    struct Case {
        const char* name;
        int32_t lead;  // the hole starts this far before the run's block
        int32_t extra;  // the hole's bytes beyond lead + RUN
        bool fits;
    };
    const Case cases[] = {
        {"exactly the run", 0, 0, true},
        {"room in front", 64 << 10, 0, true},
        {"room behind", 0, 32 << 10, true},
        {"room around", 16, 16, true},
        {"one step late", -16, 16, false},
        {"one step short", 16, -16, false},
    };
    for (const Case& c : cases) {
        CTlsfProbe tlsf(8u << 20);
        const auto base = reinterpret_cast<unsigned_ptr>(tlsf.Table());
        // The second run boundary past the start, so that a hole may start before it.
        const unsigned_ptr user = ((base + tlsf.StartOffset() + RUN) & ~unsigned_ptr(RUN - 1)) + RUN;
        const uint32_t run = static_cast<uint32_t>(user - base) - TLSF_BLOCK_HEADER_BYTES;
        const uint32_t hole = run - c.lead;
        tlsf.LayOutHoles({{hole, c.lead + RUN + c.extra}});
        ASSERT_EQ(tlsf.FreeBlocks().size(), 2u) << c.name;

        BlockHeader* block = tlsf.TakeAlignedRun(RUN, RUN);
        ASSERT_TRUE(tlsf.Check()) << c.name;
        if (!c.fits) {
            EXPECT_FALSE(block) << c.name;
            continue;
        }
        ASSERT_TRUE(block) << c.name;
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(block) + TLSF_BLOCK_HEADER_BYTES, user) << c.name;
        EXPECT_EQ(block->size & MEM_ALIGNMENT_CROP_MASK, RUN) << c.name;
        // What the run leaves of the hole stays free on either side.
        std::vector<CTlsfProbe::Block> left = tlsf.FreeBlocks();
        left.pop_back();
        std::vector<std::pair<uint32_t, uint32_t>> found, expected;
        for (const CTlsfProbe::Block& b : left)
            found.emplace_back(b.offset, b.size);
        if (c.lead > 0)
            expected.emplace_back(hole, static_cast<uint32_t>(c.lead));
        if (c.extra > 0)
            expected.emplace_back(run + RUN, static_cast<uint32_t>(c.extra));
        EXPECT_EQ(found, expected) << c.name;
    }

    // Of two holes that hold the run, the smaller one serves, the larger stays whole.
    CTlsfProbe tlsf(16u << 20);
    const auto base = reinterpret_cast<unsigned_ptr>(tlsf.Table());
    const unsigned_ptr user = ((base + tlsf.StartOffset() + RUN) & ~unsigned_ptr(RUN - 1)) + 6 * RUN;
    const uint32_t run = static_cast<uint32_t>(user - base) - TLSF_BLOCK_HEADER_BYTES;
    const uint32_t large = run - 5 * RUN;
    tlsf.LayOutHoles({{large, 4 * RUN}, {run, RUN}});
    BlockHeader* block = tlsf.TakeAlignedRun(RUN, RUN);
    ASSERT_TRUE(block);
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(block) + TLSF_BLOCK_HEADER_BYTES, user);
    EXPECT_EQ(FreeBlockAt(tlsf, large), 4 * RUN);
    EXPECT_TRUE(tlsf.Check());
}

TEST(MemAllocTlsf, ReleaseMergesNeighbours) {
    // Orders of freeing three neighbours; every order ends in one free block.
    const int orders[][3] = {{0, 2, 1}, {0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& order : orders) {
        CTlsfProbe tlsf(1 << 16);
        void* blocks[3] = {tlsf.Take(40), tlsf.Take(1000), tlsf.Take(3000)};
        void* guard = tlsf.Take(0);
        const uint32_t first = tlsf.Offset(blocks[0]);
        const uint32_t covered = tlsf.Offset(guard) - first;
        for (int i : order) {
            tlsf.Free(blocks[i]);
            ASSERT_TRUE(tlsf.Check());
        }
        const std::vector<CTlsfProbe::Block> free = tlsf.FreeBlocks();
        ASSERT_EQ(free.size(), 2u);
        EXPECT_EQ(free[0].offset, first);
        EXPECT_EQ(free[0].size, covered);
        tlsf.Free(guard);
        EXPECT_TRUE(tlsf.IsPristine());
    }
}

TEST(MemAllocTlsf, ResizeInPlace) {
    CTlsfProbe tlsf(1 << 16);
    void* a = tlsf.Take(100);  // 112-byte block
    void* b = tlsf.Take(200);
    void* c = tlsf.Take(0);
    std::memset(a, 0x11, 104);
    uint32_t count = 0, before = 0, after = 0;

    // Neighbour in use: neither growing nor shrinking moves anything.
    EXPECT_EQ(tlsf.ResizeInPlace(a, 300), 0u);
    EXPECT_EQ(tlsf.ResizeInPlace(a, 8), 0u);
    EXPECT_EQ(tlsf.Size(a), 104u);

    tlsf.Free(b);  // a 208-byte free neighbour: 320 bytes together
    tlsf.Stats(&count, &before);
    EXPECT_EQ(tlsf.ResizeInPlace(a, 320 - 23 + 15), 0u);  // exactly the two blocks: refused
    EXPECT_EQ(tlsf.ResizeInPlace(a, 320 - 8 + 1), 0u);
    ASSERT_TRUE(tlsf.Check());

    EXPECT_EQ(tlsf.ResizeInPlace(a, 250), 1u);
    EXPECT_EQ(tlsf.Size(a), 264u);
    tlsf.Stats(&count, &after);
    EXPECT_EQ(after - before, 264u - 104u);
    EXPECT_EQ(FreeBlockAt(tlsf, tlsf.Offset(a) + 272), 48u);
    EXPECT_EQ(static_cast<unsigned char*>(a)[103], 0x11);
    ASSERT_TRUE(tlsf.Check());

    // A free neighbour also lets the block shrink.
    EXPECT_EQ(tlsf.ResizeInPlace(a, 8), 1u);
    EXPECT_EQ(tlsf.Size(a), 8u);
    EXPECT_EQ(FreeBlockAt(tlsf, tlsf.Offset(a) + 16), 304u);
    ASSERT_TRUE(tlsf.Check());

    tlsf.Free(a);
    tlsf.Free(c);
    tlsf.Stats(&count, &after);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(after, 0u);
    EXPECT_TRUE(tlsf.IsPristine());
}

TEST(MemAllocTlsf, ZeroFillAndOwnership) {
    CTlsfProbe tlsf(1 << 16);
    void* p = tlsf.Take(1000);
    std::memset(p, 0xab, tlsf.Size(p));
    tlsf.Free(p);
    auto* z = static_cast<unsigned char*>(
        tlsf.Alloc(1000, 0, 1, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0));
    ASSERT_EQ(z, p);
    EXPECT_TRUE(std::all_of(z, z + tlsf.Size(z), [](unsigned char v) { return v == 0; }));

    const char* pool = reinterpret_cast<const char*>(tlsf.Table());
    EXPECT_EQ(tlsf.Owns(pool), 1u);
    EXPECT_EQ(tlsf.Owns(pool + tlsf.Range()), 1u);
    EXPECT_EQ(tlsf.Owns(pool + tlsf.Range() + 1), 0u);
    EXPECT_EQ(tlsf.Owns(pool - 1), 0u);
    int local = 0;
    EXPECT_EQ(tlsf.Owns(&local), 0u);
    EXPECT_EQ(tlsf.FreeIfOwned(&local), 0u);
    EXPECT_EQ(tlsf.FreeIfOwned(z), 1u);
    EXPECT_TRUE(tlsf.IsPristine());
}

namespace {

// The kernel's flags of the mapping that holds address, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<unsigned_ptr>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long long begin = 0, end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = at >= begin && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

}  // namespace

TEST(MemAllocTlsf, PoolFromTheOsAsksForHugePages) {
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "the kernel has no transparent huge pages";
    CTlsfProbe tlsf(8u << 20);
    const char* pool = reinterpret_cast<const char*>(tlsf.Table());
    for (const char* at : {pool, pool + tlsf.Range() - 1}) {
        const std::string flags = MappingFlags(at);
        ASSERT_FALSE(flags.empty());
        EXPECT_NE((flags + " ").find(" hg "), std::string::npos) << flags;
    }
    // Still an ordinary pool.
    void* p = tlsf.Take(100);
    tlsf.Free(p);
    EXPECT_TRUE(tlsf.IsPristine());
}

TEST(MemAllocTlsf, FullPool) {
    // The smallest pool holds a single 16-byte block.
    CTlsfProbe tiny(3264);
    EXPECT_TRUE(tiny.IsPristine());
    void* only = tiny.Take(8);
    ASSERT_TRUE(only);
    EXPECT_EQ(tiny.Take(0, 0, MEM_FLAG_MAY_FAIL), nullptr);
    tiny.Free(only);

    CTlsfProbe tlsf(1 << 16);
    uint32_t usable = 99;
    EXPECT_EQ(tlsf.AllocSized(1 << 16, 0, 0, __FILE__, __LINE__, 1, MEM_FLAG_MAY_FAIL, &usable), nullptr);
    EXPECT_EQ(usable, 0u);
    EXPECT_EQ(tlsf.Take(0xFFFFFFFFu, 0, MEM_FLAG_MAY_FAIL), nullptr);
    EXPECT_EQ(tlsf.Take(100, 0x80000000u, MEM_FLAG_MAY_FAIL), nullptr);

    // Fill it, then one more fails; nothing was changed by the failures.
    std::vector<void*> blocks;
    while (void* p = tlsf.Take(1000, 0, MEM_FLAG_MAY_FAIL))
        blocks.push_back(p);
    EXPECT_GT(blocks.size(), 50u);
    EXPECT_TRUE(tlsf.Check());
    for (void* p : blocks)
        tlsf.Free(p);
    EXPECT_TRUE(tlsf.IsPristine());
}

TEST(MemAllocTlsfDeathTest, MisuseIsFatal) {
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(1 << 16);
            void* p = tlsf.Take(64);
            tlsf.Free(p);
            tlsf.Free(p);
        },
        "activeBlock->size & 0xf");
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(1 << 16);
            void* p = tlsf.Take(64);
            tlsf.Free(static_cast<char*>(p) + 8);
        },
        "memory & MEM_ALIGNMENT_SUB_MASK");
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(1 << 16);
            void* p = tlsf.Take(64);
            tlsf.Free(static_cast<char*>(p) + 32);
        },
        "activeBlock == MEM_BLOCK_NEXT");
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(1 << 16);
            tlsf.Take(64, 48);
        },
        "MathHighBitPos\\(align\\) == MathLowBitPos\\(align\\)");
    EXPECT_DEATH(TlsfMapping(0), "value");
}

TEST(MemAllocTlsfDeathTest, FullPoolWithoutMayFailIsOutOfMemory) {
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(1 << 16);
            tlsf.Take(100);
            tlsf.Take(100000);
        },
        "Out of memory: memArena=, currArenaBytes=104, allocSize=100000, alignment=0");
    // An aligned request reports what the caller asked for.
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(1 << 16);
            tlsf.Take(60000, 4096);
        },
        "Out of memory: .*allocSize=60000, alignment=4096");
}

TEST(MemAllocTlsfDeathTest, TooSmallPool) {
    for (uint32_t capacity : {3248u, 3263u, 10u, 0u})
        EXPECT_DEATH(CTlsfProbe tlsf(capacity), "m_addressableRange > ") << capacity;
}

// Random allocations, frees and resizes against a shadow record of every live
// block: no overlap, contents kept, counters right, structure sound, and all of
// it merged back at the end.
TEST(MemAllocTlsf, RandomAgainstShadow) {
    const uint32_t capacity = 8u << 20;
    CTlsfProbe tlsf(capacity);
    std::mt19937 rng(12345);
    struct Live {
        uint32_t size;
        unsigned char tag;
    };
    std::map<unsigned char*, Live> live;
    uint64_t liveBytes = 0;

    auto fill = [](unsigned char* p, uint32_t bytes, unsigned char tag) {
        for (uint32_t i = 0; i < bytes; ++i)
            p[i] = static_cast<unsigned char>(tag + i);
    };
    auto intact = [](const unsigned char* p, uint32_t bytes, unsigned char tag) {
        for (uint32_t i = 0; i < bytes; ++i)
            if (p[i] != static_cast<unsigned char>(tag + i))
                return false;
        return true;
    };
    auto randomSize = [&rng]() {
        const uint32_t bits = rng() % 17;  // 0 .. 64 KiB, weighted to small blocks
        return static_cast<uint32_t>(rng() % ((1u << bits) + 1));
    };
    auto freeOne = [&](std::map<unsigned char*, Live>::iterator it) {
        ASSERT_TRUE(intact(it->first, it->second.size, it->second.tag));
        liveBytes -= tlsf.Size(it->first);
        tlsf.Free(it->first);
        live.erase(it);
    };

    unsigned char tag = 0;
    for (int step = 0; step < 30000; ++step) {
        const uint32_t op = rng() % 100;
        if (op < 55 || live.empty()) {
            const uint32_t bytes = randomSize();
            const uint32_t align = rng() % 10 == 0 ? 16u << (rng() % 8) : 0;
            auto* p = static_cast<unsigned char*>(tlsf.Take(bytes, align, MEM_FLAG_MAY_FAIL));
            if (!p)
                continue;
            const uint32_t size = tlsf.Size(p);
            ASSERT_GE(size, bytes);
            ASSERT_LT(size, bytes + 24);
            ASSERT_EQ(reinterpret_cast<unsigned_ptr>(p) % (align ? align : 16), 0u);
            auto next = live.lower_bound(p);
            if (next != live.end()) {
                ASSERT_LE(p + size, next->first) << "overlaps the next live block";
            }
            if (next != live.begin()) {
                ASSERT_LE(std::prev(next)->first + std::prev(next)->second.size, p) << "overlaps the previous one";
            }
            fill(p, bytes, ++tag);
            live[p] = {bytes, tag};
            liveBytes += size;
        } else if (op < 90) {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            freeOne(it);
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            const uint32_t bytes = randomSize();
            const uint32_t oldSize = tlsf.Size(it->first);
            if (tlsf.ResizeInPlace(it->first, bytes)) {
                const uint32_t size = tlsf.Size(it->first);
                ASSERT_GE(size, bytes);
                auto next = std::next(it);
                if (next != live.end()) {
                    ASSERT_LE(it->first + size, next->first);
                }
                ASSERT_TRUE(intact(it->first, std::min(bytes, it->second.size), it->second.tag));
                fill(it->first, bytes, ++tag);
                it->second = {bytes, tag};
                liveBytes += size;
                liveBytes -= oldSize;
            } else {
                ASSERT_EQ(tlsf.Size(it->first), oldSize);
            }
        }
        if (step % 1000 == 0) {
            ASSERT_TRUE(tlsf.Check()) << "step " << step;
            uint32_t count = 0, bytes = 0;
            tlsf.Stats(&count, &bytes);
            ASSERT_EQ(count, live.size());
            ASSERT_EQ(bytes, liveBytes);
        }
    }
    ASSERT_TRUE(tlsf.Check());
    while (!live.empty())
        freeOne(live.begin());
    uint32_t count = 1, bytes = 1;
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(tlsf.IsPristine());
}

//============================================================================
// Thread heaps
//============================================================================

// Small requests come from a span, those up to 1 MiB from a large span,
// larger ones from the pool; the counters see all; spans that hold nothing
// go back and leave the pool as it was.
TEST(MemAllocTlsfHeaps, SmallBlocksInSpansLargeOnesInThePool) {
    CTlsfProbe small(1 << 20);
    EXPECT_FALSE(small.EnableThreadHeaps());

    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    void* a = tlsf.Take(100);
    void* b = tlsf.Take(TLSF_LARGE_MAX_REQUEST + 1);
    void* c = tlsf.Take(5000, 4096);
    void* e = tlsf.Take(TLSF_HEAP_MAX_REQUEST + 1);
    ASSERT_TRUE(a && b && c && e);
    EXPECT_EQ(tlsf.GetSpanCount(), 2u);
    EXPECT_EQ(tlsf.Size(a), 104u);
    EXPECT_EQ(tlsf.Size(c), 5000u);
    EXPECT_EQ(tlsf.Size(e), TLSF_HEAP_MAX_REQUEST + 8);
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(c) % 4096, 0u);
    // Each span is one block of the pool, at a multiple of its size; a and c
    // lie in the span, e in the large one, b is the pool's other block.
    std::vector<CTlsfProbe::Block> used = tlsf.Walk();
    std::erase_if(used, [](const CTlsfProbe::Block& block) { return block.free; });
    ASSERT_EQ(used.size(), 3u);
    std::sort(used.begin(), used.end(), [](const auto& x, const auto& y) { return x.size < y.size; });
    EXPECT_EQ(used[0].size, TLSF_SPAN_BYTES);
    EXPECT_EQ(used[2].size, TLSF_LARGE_SPAN_BYTES);
    const auto inSpan = [&](const void* p, const CTlsfProbe::Block& block) {
        const unsigned_ptr span = reinterpret_cast<unsigned_ptr>(tlsf.Table()) + block.offset + 8;
        const auto address = reinterpret_cast<unsigned_ptr>(p);
        return span % block.size == 0 && address > span && address < span + block.size;
    };
    EXPECT_TRUE(inSpan(a, used[0]));
    EXPECT_TRUE(inSpan(c, used[0]));
    EXPECT_TRUE(inSpan(e, used[2]));
    EXPECT_EQ(tlsf.Offset(b), used[1].offset);
    EXPECT_TRUE(tlsf.Check());

    uint32_t count = 0, bytes = 0;
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(bytes, 104u + (TLSF_LARGE_MAX_REQUEST + 8) + 5000u + (TLSF_HEAP_MAX_REQUEST + 8));

    // Growing in place works inside a span as in the pool.
    void* d = tlsf.Take(40);
    EXPECT_EQ(tlsf.ResizeInPlace(d, 400), 1u);
    EXPECT_EQ(tlsf.Size(d), 408u);
    for (void* p : {a, b, c, d, e})
        tlsf.Free(p);
    // The spans allocation starts at stay until they are asked for.
    EXPECT_EQ(tlsf.GetSpanCount(), 2u);
    EXPECT_TRUE(tlsf.AllReturned());
}

// Threads allocate, check, resize and free at once, and hand a third of
// their blocks to other threads to free: every block keeps its bytes, and at
// the end the counters are zero and the pool is whole again.
TEST(MemAllocTlsfHeaps, ManyThreadsWithBlocksFreedByOthers) {
    CTlsfProbe tlsf(64u << 20);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    struct Handed {
        unsigned char* p;
        uint32_t bytes;
        unsigned char tag;
    };
    std::mutex handMutex;
    std::vector<Handed> handed;
    auto intact = [](const Handed& h) {
        for (uint32_t i = 0; i < h.bytes; i += 7)
            if (h.p[i] != static_cast<unsigned char>(h.tag + i))
                return false;
        return true;
    };
    constexpr int THREADS = 8;
    std::vector<int> bad(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(100 + t);
            std::vector<Handed> live;
            for (int step = 0; step < 20000; ++step) {
                const uint32_t op = rng() % 100;
                if ((op < 50 && live.size() < 300) || live.empty()) {
                    const uint32_t bytes = rng() % (1u << (rng() % 18));
                    const uint32_t align = rng() % 8 == 0 ? 16u << (rng() % 6) : 0;
                    auto* p = static_cast<unsigned char*>(tlsf.Take(bytes, align, MEM_FLAG_MAY_FAIL));
                    if (!p || tlsf.Size(p) < bytes || reinterpret_cast<unsigned_ptr>(p) % (align ? align : 16)) {
                        bad[t] = 1;
                        continue;
                    }
                    const auto tag = static_cast<unsigned char>(rng());
                    for (uint32_t i = 0; i < bytes; i += 7)
                        p[i] = static_cast<unsigned char>(tag + i);
                    live.push_back({p, bytes, tag});
                } else if (op < 95) {
                    const size_t index = rng() % live.size();
                    const Handed h = live[index];
                    live[index] = live.back();
                    live.pop_back();
                    if (!intact(h))
                        bad[t] = 1;
                    if (op < 65) {
                        std::lock_guard<std::mutex> lock(handMutex);
                        handed.push_back(h);
                    } else {
                        tlsf.Free(h.p);
                    }
                } else {
                    Handed& h = live[rng() % live.size()];
                    const uint32_t bytes = rng() % 2000;
                    if (tlsf.ResizeInPlace(h.p, bytes)) {
                        if (tlsf.Size(h.p) < bytes)
                            bad[t] = 1;
                        h.bytes = std::min(h.bytes, bytes);
                        if (!intact(h))
                            bad[t] = 1;
                    }
                }
                if (step % 16 == 0) {
                    std::vector<Handed> mine;
                    {
                        std::lock_guard<std::mutex> lock(handMutex);
                        mine.swap(handed);
                    }
                    for (const Handed& h : mine) {
                        if (!intact(h))
                            bad[t] = 1;
                        tlsf.Free(h.p);
                    }
                }
            }
            for (const Handed& h : live) {
                if (!intact(h))
                    bad[t] = 1;
                tlsf.Free(h.p);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const Handed& h : handed) {
        EXPECT_TRUE(intact(h));
        tlsf.Free(h.p);
    }
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(bad[t], 0) << t;
    EXPECT_GT(tlsf.GetSpanCount(), 0u);
    EXPECT_TRUE(tlsf.AllReturned());
}

// A pool is full only when neither the pool nor any span can serve: empty
// spans go back to the pool for a large request, and a small one takes room
// in another thread's span.
TEST(MemAllocTlsfHeaps, FullMeansFullEverywhere) {
    const uint32_t capacity = TLSF_HEAP_MIN_CAPACITY;
    CTlsfProbe tlsf(capacity);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());

    // Small blocks over many spans, all freed again: the spans stay taken
    // until the pool needs their room.
    std::vector<void*> blocks;
    while (void* p = tlsf.Take(60000, 0, MEM_FLAG_MAY_FAIL))
        blocks.push_back(p);
    EXPECT_GT(blocks.size(), size_t(capacity / 65536));
    for (void* p : blocks)
        tlsf.Free(p);
    blocks.clear();
    EXPECT_GT(tlsf.GetSpanCount(), 0u);
    void* huge = tlsf.Take(capacity - (2u << 20), 0, MEM_FLAG_MAY_FAIL);
    ASSERT_TRUE(huge);
    EXPECT_EQ(tlsf.GetSpanCount(), 0u);
    tlsf.Free(huge);

    // One thread holds a span with room, then the pool is filled with large
    // blocks; another thread still gets a small block.
    void* first = nullptr;
    std::thread([&] { first = tlsf.Take(100); }).join();
    ASSERT_TRUE(first);
    while (void* p = tlsf.Take(TLSF_HEAP_MAX_REQUEST * 2, 0, MEM_FLAG_MAY_FAIL))
        blocks.push_back(p);
    while (void* p = tlsf.Take(TLSF_HEAP_MAX_REQUEST + 1000, 0, MEM_FLAG_MAY_FAIL))
        blocks.push_back(p);
    void* other = nullptr;
    std::thread([&] { other = tlsf.Take(100, 0, MEM_FLAG_MAY_FAIL); }).join();
    ASSERT_TRUE(other);
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(other) & ~unsigned_ptr(TLSF_SPAN_BYTES - 1),
              reinterpret_cast<unsigned_ptr>(first) & ~unsigned_ptr(TLSF_SPAN_BYTES - 1));
    tlsf.Free(other);
    tlsf.Free(first);
    for (void* p : blocks)
        tlsf.Free(p);
    EXPECT_TRUE(tlsf.AllReturned());
}


//============================================================================
// Thread caches
//============================================================================

// A freed small block is counted free at once and comes back, with the size
// it had, to the next request of its class on the same thread.
TEST(MemAllocTlsfCaches, CachedBlocksAreFreeToTheCountersAndKeepTheirSize) {
    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    struct Case {
        uint32_t bytes, usable;
    } cases[] = {{0, 8}, {8, 8}, {9, 24}, {40, 40}, {100, 104}, {1000, 1000}, {2040, 2040}};
    for (const Case& c : cases) {
        void* keep = tlsf.Take(7);
        void* p = tlsf.Take(c.bytes);
        ASSERT_TRUE(p);
        EXPECT_EQ(tlsf.Size(p), c.usable) << c.bytes;
        uint32_t count = 0, bytes = 0;
        tlsf.Stats(&count, &bytes);
        EXPECT_EQ(count, 2u) << c.bytes;
        EXPECT_EQ(bytes, 8u + c.usable) << c.bytes;
        tlsf.Free(p);
        EXPECT_GT(tlsf.GetCachedBlockCount(), 0u);
        tlsf.Stats(&count, &bytes);
        EXPECT_EQ(count, 1u) << c.bytes;
        EXPECT_EQ(bytes, 8u) << c.bytes;
        // Any request of the same class takes the cached block back.
        void* again = tlsf.Take(c.usable);
        EXPECT_EQ(again, p) << c.bytes;
        EXPECT_EQ(tlsf.Size(again), c.usable) << c.bytes;
        tlsf.Free(again);
        tlsf.Free(keep);
    }
    EXPECT_TRUE(tlsf.AllReturned());
}

// Freeing a cached block again, or an address off its block, fails the
// checks a free of the pool makes.
TEST(MemAllocTlsfCachesDeathTest, DoubleAndMisalignedFreesFail) {
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
            tlsf.EnableThreadHeaps();
            void* p = tlsf.Take(64);
            tlsf.Free(p);
            tlsf.Free(p);
        },
        "activeBlock->size & 0xf");
    EXPECT_DEATH(
        {
            CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
            tlsf.EnableThreadHeaps();
            void* p = tlsf.Take(64);
            tlsf.Free(static_cast<char*>(p) + 8);
        },
        "memory & MEM_ALIGNMENT_SUB_MASK");
}

// A block grows in place into the block after it when that one sits in the
// caller's own cache.
TEST(MemAllocTlsfCaches, ResizeTakesACachedNeighbour) {
    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    auto* a = static_cast<char*>(tlsf.Take(40));
    std::vector<void*> others;
    void* next = nullptr;
    for (int i = 0; i < 64 && !next; ++i) {
        void* p = tlsf.Take(40);
        (p == a + 48 ? next : others.emplace_back(p)) = p;
    }
    ASSERT_TRUE(next);
    for (void* p : others)
        tlsf.Free(p);
    tlsf.Free(next);
    ASSERT_TRUE(tlsf.Header(next)->size & TLSF_BLOCK_CACHED);
    EXPECT_EQ(tlsf.ResizeInPlace(a, 80), 1u);
    EXPECT_EQ(tlsf.Size(a), 88u);
    uint32_t count = 0, bytes = 0;
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(bytes, 88u);
    tlsf.Free(a);
    EXPECT_TRUE(tlsf.AllReturned());
}

// A thread's cache is emptied when the thread ends, and the cache of a
// thread that lives on is emptied before the pool says it is full: a request
// for nearly the whole pool needs the span a cached block holds.
TEST(MemAllocTlsfCaches, CachesGoBackAtThreadEndAndBeforeAFullPool) {
    const uint32_t capacity = TLSF_HEAP_MIN_CAPACITY;
    CTlsfProbe tlsf(capacity);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    std::thread([&] {
        void* p = tlsf.Take(100);
        tlsf.Free(p);
        EXPECT_GT(tlsf.GetCachedBlockCount(), 0u);
    }).join();
    EXPECT_EQ(tlsf.GetCachedBlockCount(), 0u);

    std::mutex mutex;
    std::condition_variable changed;
    bool filled = false, done = false;
    std::thread holder([&] {
        std::vector<void*> blocks;
        while (void* p = tlsf.Take(1000, 0, MEM_FLAG_MAY_FAIL))
            blocks.push_back(p);
        // Last freed, cached: blocks of the first span.
        for (size_t i = blocks.size(); i-- > 0;)
            tlsf.Free(blocks[i]);
        std::unique_lock<std::mutex> lock(mutex);
        filled = true;
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return filled; });
    }
    EXPECT_GT(tlsf.GetCachedBlockCount(), 0u);
    void* huge = tlsf.Take(capacity - (2u << 20), 0, MEM_FLAG_MAY_FAIL);
    EXPECT_TRUE(huge);
    EXPECT_EQ(tlsf.GetCachedBlockCount(), 0u);
    tlsf.Free(huge);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
    holder.join();
    EXPECT_TRUE(tlsf.AllReturned());
}

// With no other thread allocating, the counters are exact whichever thread
// freed a block and wherever it waits: in a cache, in a span, or back in the pool.
TEST(MemAllocTlsfCaches, CountersExactAcrossThreads) {
    CTlsfProbe tlsf(64u << 20);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    std::mt19937 rng(7);
    std::vector<std::pair<void*, uint32_t>> live;
    uint32_t liveBytes = 0;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 200; ++i) {
            const uint32_t bytes = rng() % 3000;
            void* p = tlsf.Take(bytes);
            live.emplace_back(p, tlsf.Size(p));
            liveBytes += tlsf.Size(p);
        }
        // Half of them freed here, a quarter by another thread.
        std::shuffle(live.begin(), live.end(), rng);
        std::vector<void*> theirs;
        for (size_t i = 0; i < live.size() / 2; ++i) {
            liveBytes -= live.back().second;
            (i % 2 ? theirs.emplace_back(live.back().first) : (tlsf.Free(live.back().first), nullptr));
            live.pop_back();
        }
        std::thread([&] {
            for (void* p : theirs)
                tlsf.Free(p);
        }).join();
        uint32_t count = 0, bytes = 0;
        tlsf.Stats(&count, &bytes);
        ASSERT_EQ(count, live.size()) << round;
        ASSERT_EQ(bytes, liveBytes) << round;
    }
    for (const auto& block : live)
        tlsf.Free(block.first);
    EXPECT_TRUE(tlsf.AllReturned());
}

// Every block size up to the largest cached one maps to the smallest class
// that holds it; above 2 KiB a class holds at most an eighth more.
TEST(MemAllocTlsfCaches, EveryCachedSizeHasTheSmallestClassThatHoldsIt) {
    for (uint32_t blockSize = TLSF_MIN_BLOCK_BYTES; blockSize <= TLSF_CACHE_MAX_BLOCK; blockSize += MEM_ALIGNMENT) {
        const uint32_t cls = CacheClassOf(blockSize);
        ASSERT_LT(cls, TLSF_CACHE_CLASS_COUNT) << blockSize;
        const uint32_t classBytes = CacheClassBytes(cls);
        ASSERT_GE(classBytes, blockSize) << blockSize;
        ASSERT_TRUE(cls == 0 || CacheClassBytes(cls - 1) < blockSize) << blockSize;
        ASSERT_EQ(classBytes % MEM_ALIGNMENT, 0u) << blockSize;
        ASSERT_LE(classBytes - blockSize, blockSize <= TLSF_CACHE_EXACT_MAX_BLOCK ? 0 : blockSize / 8) << blockSize;
    }
    for (uint32_t cls = 0; cls < TLSF_CACHE_CLASS_COUNT; ++cls)
        EXPECT_EQ(CacheClassOf(CacheClassBytes(cls)), cls) << cls;
}

// Above 2 KiB a request gets the whole block of its class; once freed, the
// block counts as free and serves any request of its class, zero-filled over
// every usable byte when asked, and no request of a larger class.
TEST(MemAllocTlsfCaches, RangeClassesServeEveryRequestOfTheirClass) {
    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    struct Case {
        uint32_t first, second, usable;
    } cases[] = {{2041, 2296, 2296},   {2297, 2552, 2552},   {3000, 2900, 3064},
                 {4089, 4600, 4600},   {40000, 36857, 40952}, {65528, 61433, 65528}};
    for (const Case& c : cases) {
        void* keep = tlsf.Take(7);
        auto* p = static_cast<unsigned char*>(tlsf.Take(c.first));
        ASSERT_TRUE(p);
        EXPECT_EQ(tlsf.Size(p), c.usable) << c.first;
        std::memset(p, 0xcc, c.usable);
        uint32_t count = 0, bytes = 0;
        tlsf.Stats(&count, &bytes);
        EXPECT_EQ(count, 2u) << c.first;
        EXPECT_EQ(bytes, 8u + c.usable) << c.first;
        const uint32_t cachedBefore = tlsf.GetCachedBlockCount();
        tlsf.Free(p);
        EXPECT_EQ(tlsf.GetCachedBlockCount(), cachedBefore + 1) << c.first;
        tlsf.Stats(&count, &bytes);
        EXPECT_EQ(count, 1u) << c.first;
        EXPECT_EQ(bytes, 8u) << c.first;

        auto* again = static_cast<unsigned char*>(
            tlsf.CTLSFAllocator::Alloc(c.second, 0, 1, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0));
        EXPECT_EQ(again, p) << c.first;
        EXPECT_EQ(tlsf.Size(again), c.usable) << c.first;
        EXPECT_TRUE(std::all_of(again, again + c.usable, [](unsigned char b) { return b == 0; })) << c.first;
        tlsf.Free(again);
        void* larger = tlsf.Take(c.usable + 1);
        EXPECT_NE(larger, p) << c.first;
        EXPECT_GT(tlsf.Size(larger), c.usable) << c.first;
        tlsf.Free(larger);
        tlsf.Free(keep);
    }
    EXPECT_TRUE(tlsf.AllReturned());
}

// A block whose size is no class's (aligned, or resized in place) goes back
// to its span, not to the cache, where it would serve a request it cannot
// hold.
TEST(MemAllocTlsfCaches, BlocksOfNoClassSizeAreNotCached) {
    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    void* keep = tlsf.Take(7);
    void* aligned = tlsf.Take(3000, 32);
    EXPECT_EQ(tlsf.Size(aligned), 3000u);
    void* resized = tlsf.Take(5000);
    EXPECT_EQ(tlsf.Size(resized), 5112u);
    ASSERT_EQ(tlsf.ResizeInPlace(resized, 5200), 1u);
    EXPECT_EQ(tlsf.Size(resized), 5208u);
    const uint32_t cachedBefore = tlsf.GetCachedBlockCount();
    tlsf.Free(aligned);
    tlsf.Free(resized);
    EXPECT_EQ(tlsf.GetCachedBlockCount(), cachedBefore);
    EXPECT_TRUE(tlsf.Check());
    // Requests of the classes the two sizes fall in get blocks that hold them.
    void* a = tlsf.Take(3060);
    void* b = tlsf.Take(5600);
    EXPECT_EQ(tlsf.Size(a), 3064u);
    EXPECT_EQ(tlsf.Size(b), 5624u);
    uint32_t count = 0, bytes = 0;
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(bytes, 8u + 3064u + 5624u);
    for (void* p : {a, b, keep})
        tlsf.Free(p);
    EXPECT_TRUE(tlsf.AllReturned());
}

// A range-class block freed by a thread that did not allocate it goes to the
// owner's span, not to the freeing thread's cache, in both directions; the
// counters follow, and the owner's next request of the class is served.
TEST(MemAllocTlsfCaches, RangeBlocksFreedByAnotherThreadGoBackToTheirSpan) {
    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    std::vector<void*> mine, theirs;
    for (uint32_t bytes = 2100; bytes < 65000; bytes = bytes * 3 / 2)
        mine.push_back(tlsf.Take(bytes));
    // Misses take a few more blocks of their class into the cache.
    const uint32_t cachedHere = tlsf.GetCachedBlockCount();
    uint32_t cachedBefore = 0, cachedAfter = 0;
    std::thread([&] {
        for (uint32_t bytes = 2100; bytes < 65000; bytes = bytes * 3 / 2)
            theirs.push_back(tlsf.Take(bytes));
        cachedBefore = tlsf.GetCachedBlockCount();
        for (void* p : mine)
            tlsf.Free(p);
        cachedAfter = tlsf.GetCachedBlockCount();
    }).join();
    EXPECT_EQ(cachedAfter, cachedBefore);
    EXPECT_EQ(tlsf.GetCachedBlockCount(), cachedHere);
    uint32_t count = 0, bytes = 0;
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, theirs.size());
    for (void* p : theirs)
        tlsf.Free(p);
    EXPECT_EQ(tlsf.GetCachedBlockCount(), cachedHere);
    tlsf.Stats(&count, &bytes);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, 0u);
    void* again = tlsf.Take(10000);
    EXPECT_EQ(tlsf.Size(again), 10232u);
    tlsf.Free(again);
    EXPECT_TRUE(tlsf.AllReturned());
}

// Spans that hold nothing give way to a span of the other size that does not
// fit beside them: once large blocks have filled the pool and gone, small
// ones still come from spans, not from the pool behind its one lock.
TEST(MemAllocTlsfHeaps, EmptySpansGiveWayToSpansOfTheOtherSize) {
    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    std::vector<void*> blocks;
    while (void* p = tlsf.Take(TLSF_HEAP_MAX_REQUEST * 2, 0, MEM_FLAG_MAY_FAIL))
        blocks.push_back(p);
    ASSERT_GT(blocks.size(), 50u);
    for (void* p : blocks)
        tlsf.Free(p);
    blocks.clear();
    for (int i = 0; i < 300; ++i)
        blocks.push_back(tlsf.Take(60000));
    uint32_t inPool = 1, count2 = 0, bytes = 0, bytes2 = 0;
    tlsf.Platform::CBaseAllocator::GetStats(&inPool, &count2, &bytes, &bytes2);
    EXPECT_EQ(inPool, 0u);
    for (void* p : blocks)
        tlsf.Free(p);
    EXPECT_TRUE(tlsf.AllReturned());
}

// Blocks that a thread keeps in its cache hold spans it no longer uses; when
// no span can be cut for another thread, the caches go back before the
// request falls to the pool.
TEST(MemAllocTlsfCaches, CachedBlocksGiveWayToASpanBeforeThePool) {
    CTlsfProbe tlsf(TLSF_HEAP_MIN_CAPACITY);
    ASSERT_TRUE(tlsf.EnableThreadHeaps());
    const auto granuleOf = [](const void* p) { return reinterpret_cast<unsigned_ptr>(p) / TLSF_SPAN_BYTES; };

    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;
    const auto advance = [&](int to) {
        std::lock_guard<std::mutex> lock(mutex);
        stage = to;
        changed.notify_all();
    };
    const auto await = [&](int at) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stage >= at; });
    };
    std::thread holder([&] {
        // Small blocks over the spans of two large-span granules.
        std::vector<void*> blocks;
        while (blocks.size() < 20000) {
            blocks.push_back(tlsf.Take(1000));
            if (granuleOf(blocks.back()) % 4 == 3 && granuleOf(blocks.back()) > granuleOf(blocks.front()) + 4)
                break;
        }
        advance(1);
        await(2);
        // Those of one span freed first stay in the cache.
        const unsigned_ptr pinned = (granuleOf(blocks.front()) + 3) & ~unsigned_ptr(3);
        std::stable_partition(blocks.begin(), blocks.end(), [&](void* p) { return granuleOf(p) == pinned; });
        for (void* p : blocks)
            tlsf.Free(p);
        advance(3);
        await(4);
    });
    await(1);
    // Everything else is taken, in the pool.
    std::vector<void*> fillers;
    for (uint32_t size : {4u << 20, 2u << 20, TLSF_LARGE_MAX_REQUEST + 16})
        while (void* p = tlsf.Take(size, 0, MEM_FLAG_MAY_FAIL))
            fillers.push_back(p);
    advance(2);
    await(3);
    EXPECT_GT(tlsf.GetCachedBlockCount(), 0u);

    void* large = tlsf.Take(100u << 10, 0, MEM_FLAG_MAY_FAIL);
    ASSERT_TRUE(large);
    EXPECT_EQ(tlsf.GetCachedBlockCount(), 0u);
    uint32_t inPool = 0, count2 = 0, bytes = 0, bytes2 = 0;
    tlsf.Platform::CBaseAllocator::GetStats(&inPool, &count2, &bytes, &bytes2);
    EXPECT_EQ(inPool, fillers.size());
    tlsf.Free(large);
    for (void* p : fillers)
        tlsf.Free(p);
    advance(4);
    holder.join();
    EXPECT_TRUE(tlsf.AllReturned());
}
