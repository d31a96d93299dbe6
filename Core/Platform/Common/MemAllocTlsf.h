#pragma once
// A two-level segregated-fit allocator over one fixed, contiguous pool. Free
// blocks sit in 24 x 32 size-class lists found through two levels of bitmaps,
// so allocation and release take constant time; neighbouring free blocks are
// always merged. The pool never grows.
//
// Layout: every block starts 8 bytes before a 16-byte boundary with an 8-byte
// header (size and flags, offset of the previous block in memory), so user
// addresses are 16-byte aligned. Links inside the pool are 32-bit offsets from
// the pool start (the pool is at most 4 GiB), which keeps the header at 8 bytes
// and the smallest block, a free block with its two list links, at 16 bytes.
//
// Threads: the allocator takes its own locks, so the arena front end calls it
// without the memory lock. The pool has one lock. With thread heaps enabled
// (large arenas), requests of up to 64 KiB are served from spans: 1 MiB blocks
// of the pool, each a small pool of its own owned by one heap slot, with one
// lock per slot; requests of up to 1 MiB likewise from large spans of 4 MiB. A thread keeps its slot while it lives, so its allocations
// and frees take an uncontended lock; a block freed by another thread takes
// the owner's slot lock. The owner of an address is found without a lock: the
// pool's range is fixed at construction and a table per 1 MiB says which slot,
// if any, holds it. Counters, budget and reports are those of one pool: the
// live blocks and bytes are those of the callers' blocks wherever they lie,
// and spans that hold nothing go back to the pool before the pool says it is
// full. A span is cut from the smallest free block that holds one at its
// alignment. When none does, the thread caches are emptied and spans that
// hold nothing go back, once until a span is cut again, before the request
// falls to the pool's lock: cached blocks of an idle thread must not keep
// the other threads from spans.
//
// Thread caches: a thread that owns its slot keeps the blocks of up to 64 KiB
// it frees into its own spans in a cache of size classes, and takes them back
// with no lock or atomic read-modify-write. Blocks of up to 2 KiB have exact
// 16-byte classes; larger ones have eight classes per power of two, and a
// request such a thread makes there gets a block of its class's whole size,
// so that any block of the class serves any request of it (a block of
// another size, resized or taken by a thread without a cache, is not
// cached). A cached block is counted as free, keeps its header (so its size
// reads as before) and is marked, so that freeing it again fails the block
// check. A miss takes a few blocks of its class at once under the slot lock,
// a full class gives half back at once. Another thread empties a cache only
// after a process-wide memory barrier has made the owner's use of it
// visible: the owner marks its use with a plain store and checks the other
// thread's request after it. A pool about to say it is full first empties
// every cache, and a thread's cache is emptied when the thread ends.

#include "Core/Platform/Common/Allocator.h"
#include "Core/Platform/Common/Error.h"

#include <atomic>
#include <cstring>

namespace MemAllocTlsf {

constexpr uint32_t MEM_ALIGNMENT = 16;
constexpr uint32_t MEM_ALIGNMENT_SUB_MASK = MEM_ALIGNMENT - 1;
constexpr uint32_t MEM_ALIGNMENT_CROP_MASK = ~MEM_ALIGNMENT_SUB_MASK;
constexpr uint32_t MEM_ROUNDUP_TO_ALIGNMENT(size_t bytes) {
    return static_cast<uint32_t>((bytes + MEM_ALIGNMENT_SUB_MASK) & MEM_ALIGNMENT_CROP_MASK);
}

constexpr uint32_t TLSF_FIRST_LEVEL_COUNT = 24;
constexpr uint32_t TLSF_SECOND_LEVEL_COUNT = 32;
constexpr uint32_t TLSF_LIST_COUNT = TLSF_FIRST_LEVEL_COUNT * TLSF_SECOND_LEVEL_COUNT;
// Bit 0 of a block's size word: the block is free; bit 1: it is in a
// thread cache (in use to the pool).
constexpr uint32_t TLSF_BLOCK_FREE = 0x1;
constexpr uint32_t TLSF_BLOCK_CACHED = 0x2;
constexpr uint32_t TLSF_BLOCK_HEADER_BYTES = 8;
constexpr uint32_t TLSF_MIN_BLOCK_BYTES = 16;

// Thread heaps: span size (and alignment), the largest request they serve,
// the smallest pool that has them, and the number of heap slots.
constexpr uint32_t TLSF_SPAN_BYTES = 1u << 20;
constexpr uint32_t TLSF_HEAP_MAX_REQUEST = 64u << 10;
// Large spans: their size (and alignment), the largest request they serve.
constexpr uint32_t TLSF_LARGE_SPAN_BYTES = 4u << 20;
constexpr uint32_t TLSF_LARGE_MAX_REQUEST = 1u << 20;
constexpr uint32_t TLSF_HEAP_MIN_CAPACITY = 32u << 20;
constexpr uint32_t TLSF_HEAP_SLOT_COUNT = 64;
// The header at the start of a span's memory.
constexpr uint32_t SPAN_HEADER_BYTES = 64;
// Granules of the largest pool, and one for the pool start's place in its granule.
constexpr uint32_t MAX_GRANULES = static_cast<uint32_t>((uint64_t(1) << 32) / TLSF_SPAN_BYTES) + 1;
// Thread caches: the largest block (header included) of the exact classes,
// the steps of the range classes per power of two above it, the largest
// block cached, and the classes.
constexpr uint32_t TLSF_CACHE_EXACT_MAX_BLOCK = 2048;
constexpr uint32_t TLSF_CACHE_EXACT_CLASS_COUNT = TLSF_CACHE_EXACT_MAX_BLOCK / MEM_ALIGNMENT;
constexpr uint32_t TLSF_CACHE_RANGE_STEP_BITS = 3;
constexpr uint32_t TLSF_CACHE_MAX_BLOCK = 64u << 10;
// Range classes over the five powers of two from 2 KiB to 64 KiB.
constexpr uint32_t TLSF_CACHE_CLASS_COUNT = TLSF_CACHE_EXACT_CLASS_COUNT + 5 * (1u << TLSF_CACHE_RANGE_STEP_BITS);

// A block header; the block's user memory follows it. Offsets are from the
// pool start; 0 is null (the allocation table lives there, never a block).
struct BlockHeader {
    uint32_t size;               // total bytes including the header; low four bits are flags
    uint32_t prevPhysicalBlock;  // offset of the block before it in memory, 0 for the start block
};

// A free block: its header followed by the links of its size-class list.
struct FreeBlockHeader {
    BlockHeader header;
    uint32_t prevFree;
    uint32_t nextFree;
};

// A signature block (the pool's first and last block, never free).
struct SignatureBlockHeader {
    BlockHeader header;
    char signature[4];
    uint32_t unused;
};

// At the start of the pool.
struct AllocationTable {
    char signature[4];  // "HBSF"
    uint32_t allocSize;  // the pool's addressable range
    BlockHeader* startBlock;
    BlockHeader* termBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[TLSF_FIRST_LEVEL_COUNT];
    uint32_t freeLists[TLSF_LIST_COUNT];  // list (f, s) at f * 32 + s, offsets of the heads
};

static_assert(sizeof(BlockHeader) == TLSF_BLOCK_HEADER_BYTES);
static_assert(sizeof(FreeBlockHeader) == TLSF_MIN_BLOCK_BYTES);
static_assert(sizeof(SignatureBlockHeader) == MEM_ALIGNMENT);
static_assert(MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable)) == 3200);

// Block size for a request: header added, rounded up to 16 bytes (in 64
// bits, so that no request wraps).
inline uint64_t BlockSizeFor(uint64_t bytes) {
    return (bytes + TLSF_BLOCK_HEADER_BYTES + MEM_ALIGNMENT_SUB_MASK) & ~static_cast<uint64_t>(MEM_ALIGNMENT_SUB_MASK);
}

// The thread caches' class of a block size of up to TLSF_CACHE_MAX_BLOCK: the
// smallest class whose blocks hold it.
constexpr uint32_t CacheClassOf(uint32_t blockSize) {
    if (blockSize <= TLSF_CACHE_EXACT_MAX_BLOCK)
        return blockSize / MEM_ALIGNMENT - 1;
    const uint32_t octave = 31 - static_cast<uint32_t>(__builtin_clz(blockSize - 1));
    const uint32_t step = (blockSize - 1 - (1u << octave)) >> (octave - TLSF_CACHE_RANGE_STEP_BITS);
    return TLSF_CACHE_EXACT_CLASS_COUNT + ((octave - 11) << TLSF_CACHE_RANGE_STEP_BITS) + step;
}

// The block size of a class.
constexpr uint32_t CacheClassBytes(uint32_t cls) {
    if (cls < TLSF_CACHE_EXACT_CLASS_COUNT)
        return (cls + 1) * MEM_ALIGNMENT;
    const uint32_t range = cls - TLSF_CACHE_EXACT_CLASS_COUNT;
    const uint32_t octave = 11 + (range >> TLSF_CACHE_RANGE_STEP_BITS);
    const uint32_t step = range & ((1u << TLSF_CACHE_RANGE_STEP_BITS) - 1);
    return (1u << octave) + ((step + 1) << (octave - TLSF_CACHE_RANGE_STEP_BITS));
}
static_assert(1u << 11 == TLSF_CACHE_EXACT_MAX_BLOCK && 1u << 16 == TLSF_CACHE_MAX_BLOCK);
static_assert(CacheClassBytes(TLSF_CACHE_CLASS_COUNT - 1) == TLSF_CACHE_MAX_BLOCK);
static_assert(CacheClassOf(TLSF_CACHE_MAX_BLOCK) == TLSF_CACHE_CLASS_COUNT - 1);

// The size class of a block size (not 0): below 512 exact 16-byte classes in
// level 0, above 32 equal classes per power of two.
struct TlsfMapping {
    explicit TlsfMapping(uint32_t value);
    uint32_t firstLevel;
    uint32_t secondLevel;
    uint32_t Index() const { return firstLevel * TLSF_SECOND_LEVEL_COUNT + secondLevel; }
};

// A re-entrant lock: the error path may allocate while an assertion fires
// inside the allocator. Uncontended, one compare-exchange to enter and one
// exchange to leave; waiters spin briefly, then sleep on a futex.
class CTlsfLock {
public:
    void Enter();
    void Leave();

private:
    void Wait();

    std::atomic<uint32_t> m_word{0};  // 0 free, 1 held, 2 held with waiters
    uint32_t m_depth = 0;
    std::atomic<uintptr_t> m_owner{0};
};

// One pool's structure, without a lock: the arena's pool and every span.
class CTlsfPool {
public:
    // memory is 16-byte aligned; the range is capacity rounded down to 64, minus 8.
    void Init(void* memory, uint32_t capacity);
    // Null when no free block is large enough.
    BlockHeader* AllocBlock(uint64_t bytes, uint32_t align);
    // A block of exactly blockSize bytes (a multiple of 16) whose user address
    // is a multiple of align, cut from the smallest free block that holds
    // one; null when none does. Unlike AllocBlock with an alignment, a free
    // block only as large as the aligned run serves.
    BlockHeader* AllocAlignedRun(uint32_t blockSize, uint32_t align);
    // Checks the block (a corrupt or foreign address fails an assertion), merges and inserts it.
    BlockHeader* ValidateUsed(void* memory);
    // The checks of ValidateUsed of the address and the table only.
    BlockHeader* ValidatePlace(void* memory);
    void FreeBlock(BlockHeader* block);
    // 1 with the old and new usable sizes when the block now holds bytes, else 0.
    uint32_t ResizeBlock(void* ptr, uint32_t bytes, uint32_t* oldUsable, uint32_t* newUsable);
    // Bit f set when some free block has first level f.
    uint32_t FirstLevels() const { return m_allocTable->firstLevelBitmap; }
    bool Contains(const void* ptr) const {
        const auto address = reinterpret_cast<unsigned_ptr>(ptr);
        const auto pool = reinterpret_cast<unsigned_ptr>(m_allocTable);
        return address >= pool && address <= pool + m_addressableRange;
    }

protected:
    BlockHeader* BlockAt(uint32_t offset) const {
        return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(m_allocTable) + offset);
    }
    uint32_t OffsetOf(const void* block) const {
        return static_cast<uint32_t>(static_cast<const char*>(block) - reinterpret_cast<const char*>(m_allocTable));
    }

    AllocationTable* m_allocTable = nullptr;
    uint32_t m_addressableRange = 0;

private:
    void InitPool();
    void InsertFree(BlockHeader* block);
    void RemoveFree(BlockHeader* block);
    void MergeAndInsert(BlockHeader* block);
    void ValidateForward(BlockHeader* block);
    BlockHeader* FindFree(uint32_t blockSize);
    void Split(BlockHeader* block, uint32_t blockSize, bool merge);
};

// Inline: the thread caches check every free with it.
inline BlockHeader* CTlsfPool::ValidatePlace(void* memory) {
    ASSERTMSG(((unsigned_ptr)memory & MEM_ALIGNMENT_SUB_MASK) == 0,
              "((unsigned_ptr) memory & MEM_ALIGNMENT_SUB_MASK) == 0");
    auto* activeBlock = reinterpret_cast<BlockHeader*>(static_cast<char*>(memory) - TLSF_BLOCK_HEADER_BYTES);
    ASSERTMSG((unsigned_ptr)activeBlock > (unsigned_ptr)m_allocTable->startBlock,
              "(unsigned_ptr) activeBlock > (unsigned_ptr) m_allocTable->startBlock");
    ASSERTMSG((unsigned_ptr)activeBlock < (unsigned_ptr)m_allocTable->termBlock,
              "(unsigned_ptr) activeBlock < (unsigned_ptr) m_allocTable->termBlock");
    return activeBlock;
}

// At the start of a span's memory; the span's own pool follows.
struct TlsfSpan {
    TlsfSpan* next;
    TlsfSpan* prev;
    uint32_t slot;
    uint32_t large;
    uint32_t liveBlocks;
    // The pool's first-level bitmap after the last change, beside the links,
    // so that a search skips full spans without reading their tables.
    uint32_t levels;
    CTlsfPool pool;
};
static_assert(sizeof(TlsfSpan) <= SPAN_HEADER_BYTES, "the span header has 64 bytes");

// The cache of the thread that owns a slot. Cached blocks are linked through
// their first user word, per class of block size / 16 - 1. busy and drain
// are the owner's and a drainer's flags; counts, written by whoever has the
// cache, are read by the statistics.
struct alignas(64) TlsfThreadCache {
    std::atomic<uint32_t> busy{0};
    std::atomic<uint32_t> drain{0};
    std::atomic<uint8_t> counts[TLSF_CACHE_CLASS_COUNT] = {};
    void* heads[TLSF_CACHE_CLASS_COUNT] = {};

    uint32_t Count(uint32_t cls) const { return counts[cls].load(std::memory_order_relaxed); }
    void AddCount(uint32_t cls, int delta) {
        counts[cls].store(static_cast<uint8_t>(Count(cls) + delta), std::memory_order_relaxed);
    }
    // The blocks held and their usable bytes.
    void Totals(uint32_t* blocks, uint32_t* bytes) const {
        *blocks = *bytes = 0;
        for (uint32_t cls = 0; cls < TLSF_CACHE_CLASS_COUNT; ++cls) {
            const uint32_t n = Count(cls);
            *blocks += n;
            *bytes += n * (CacheClassBytes(cls) - TLSF_BLOCK_HEADER_BYTES);
        }
    }
    bool Empty() const {
        uint32_t blocks, bytes;
        Totals(&blocks, &bytes);
        return !blocks;
    }
};

// One heap slot of one allocator: its spans (allocation tries the head first),
// the counters of the blocks in them, and its owner's cache.
struct alignas(64) TlsfHeapSlot {
    CTlsfLock lock;
    TlsfSpan* spans = nullptr;
    TlsfSpan* largeSpans = nullptr;

    TlsfSpan*& List(bool large) { return large ? largeSpans : spans; }
    std::atomic<uint32_t> blockCount{0};
    std::atomic<uint32_t> liveBytes{0};
    TlsfThreadCache cache;
};

class CTLSFAllocator;

// Static, so that a call racing with the allocator's destruction still finds
// its locks and the span table.
struct TlsfHeapDirectory {
    std::atomic<uint32_t> inUse{0};
    std::atomic<CTLSFAllocator*> owner{nullptr};
    TlsfHeapSlot slots[TLSF_HEAP_SLOT_COUNT];
    std::atomic<uint8_t> granuleSlot[MAX_GRANULES] = {};  // 0: no span; else slot + 1
};

// The owner's use of its thread cache (a pool's or arena 0's): false when
// another thread is draining it or the allocator is closing (which sets the
// drain flag for good), and the call takes the lock instead.
template <typename Cache>
inline bool CacheEnter(Cache& cache) {
    cache.busy.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!cache.drain.load(std::memory_order_acquire))
        return true;
    cache.busy.store(0, std::memory_order_release);
    return false;
}

template <typename Cache>
inline void CacheLeave(Cache& cache) {
    cache.busy.store(0, std::memory_order_release);
}

// Blocks a class keeps: 16 KiB of blocks of an exact class, 64 KiB of a range
// class, at least 2 and at most 64 of them; a refill takes a quarter of
// that, at least 1 and at most 8.
constexpr uint32_t CACHE_CLASS_BYTES = 16u << 10;
constexpr uint32_t CACHE_RANGE_CLASS_BYTES = 64u << 10;
constexpr uint32_t CACHE_CLASS_MIN = 2;
constexpr uint32_t CACHE_CLASS_MAX = 64;
struct CacheClassTable {
    uint32_t usable[TLSF_CACHE_CLASS_COUNT];  // block size minus the header
    uint8_t limit[TLSF_CACHE_CLASS_COUNT];
    uint8_t refill[TLSF_CACHE_CLASS_COUNT];
};
constexpr CacheClassTable MakeCacheClassTable() {
    CacheClassTable table{};
    for (uint32_t cls = 0; cls < TLSF_CACHE_CLASS_COUNT; ++cls) {
        const uint32_t blockSize = CacheClassBytes(cls);
        const uint32_t budget = cls < TLSF_CACHE_EXACT_CLASS_COUNT ? CACHE_CLASS_BYTES : CACHE_RANGE_CLASS_BYTES;
        const uint32_t n = budget / blockSize;
        const uint32_t limit = n > CACHE_CLASS_MAX ? CACHE_CLASS_MAX : n < CACHE_CLASS_MIN ? CACHE_CLASS_MIN : n;
        const uint32_t refill = limit / 4 > 8 ? 8 : limit / 4 < 1 ? 1 : limit / 4;
        table.usable[cls] = blockSize - TLSF_BLOCK_HEADER_BYTES;
        table.limit[cls] = static_cast<uint8_t>(limit);
        table.refill[cls] = static_cast<uint8_t>(refill);
    }
    return table;
}
constexpr CacheClassTable CACHE_CLASSES = MakeCacheClassTable();

inline uint32_t CacheLimit(uint32_t cls) {
    return CACHE_CLASSES.limit[cls];
}

// The calling thread's heap slot (below TLSF_HEAP_SLOT_COUNT); alone is set
// when no other thread shares it. Other allocators keep per-thread counters by it.
uint32_t ThreadSlotOf(bool* alone);
// Its slot + 1 once it has one (0 before, and once the thread has ended), and
// whether it has it alone.
extern constinit thread_local uint32_t t_slot;
extern constinit thread_local bool t_slotAlone;
// slot + 1 while the thread owns its slot alone and caches are on, else 0.
extern constinit thread_local uint32_t t_cacheSlot;
// A full barrier on every thread of the process, for other allocators' thread
// caches: after it, an owner either has its busy flag visible or sees the
// flags set before it. False when there is none (then no thread has t_cacheSlot).
bool BarrierOnEveryThread();
// Called on an ending thread that had a cache, before its slot goes.
void SetThreadEndFlush(void (*flush)());

class CTLSFAllocator : public Platform::CBaseAllocator, protected CTlsfPool {
public:
    // parentArena -1: the pool is reserved and committed from the OS;
    // otherwise it is one block of the parent arena.
    CTLSFAllocator(uint32_t memArena, uint32_t parentArena, uint32_t capacity);
    // Waits for calls in flight on other threads; later calls do nothing
    // (allocations return null).
    ~CTLSFAllocator() override;
    CTLSFAllocator(const CTLSFAllocator&) = delete;
    CTLSFAllocator& operator=(const CTLSFAllocator&) = delete;

    // Serves small requests from per-thread spans from now on; false when the
    // pool is too small or every heap directory is taken. Call before the
    // first allocation.
    bool EnableThreadHeaps();
    bool HasThreadHeaps() const { return m_heaps != nullptr; }

    void* AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                     uint32_t category, uint32_t flags, uint32_t* usable) override;
    void* Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                uint32_t category, uint32_t flags) override;
    void Free(void* ptr) override;
    // Frees the block when it lies in a span (a small block of this arena's, never a sub-pool's).
    bool FreeIfInSpan(void* ptr);
    // A block of the request's class from the calling thread's cache, with
    // no lock; null on a miss (AllocSized then serves the request). Only for
    // an alignment of at most 16 and not for sub-pools.
    [[gnu::always_inline]] void* AllocCached(uint32_t bytes, uint32_t zeroFill);
    uint32_t FreeIfOwned(void* ptr) override;
    uint32_t ResizeInPlace(void* ptr, uint32_t bytes) override;
    // The usable size: block size minus the header.
    uint32_t Size(const void* ptr) override;
    uint32_t Owns(const void* ptr) override;
    void Dump(Platform::IMemDumpNotify* notify) override;
    // The callers' blocks in the pool and in every span.
    void GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) override;

    // The pool's first and last address, for the front end's owner search.
    void GetRange(unsigned_ptr* begin, unsigned_ptr* end) const {
        *begin = reinterpret_cast<unsigned_ptr>(m_allocTable);
        *end = *begin + m_addressableRange;
    }
    // Empties every thread cache, then gives every span that holds no block
    // back to the pool.
    void ReleaseEmptySpans();
    // Gives the calling thread's cached blocks back to their spans.
    void FlushThreadCache();
    // Spans taken from the pool (tests).
    uint32_t GetSpanCount();
    // Blocks held in thread caches (tests).
    uint32_t GetCachedBlockCount() const;

protected:
    uint32_t m_capacity;

private:
    void* AllocFromSlot(uint32_t slot, uint32_t bytes, uint32_t align, uint32_t* usable, uint32_t category,
                        const char* file, unsigned line, bool mayTakeSpan);
    // The slot lock is held.
    void* AllocFromSlotLocked(uint32_t slot, uint32_t bytes, uint32_t align, uint32_t* usable, bool mayTakeSpan);
    void FreeInSlotLocked(uint32_t slot, void* ptr, uint32_t granule);
    // AllocSized past the calling thread's cache.
    void* AllocSlow(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                    uint32_t category, uint32_t flags, uint32_t* usable);
    // The calling thread's cache; the cached calls fall back to the slot's lock.
    void* RefillCache(uint32_t slot, uint32_t bytes, uint32_t* usable);
    bool FreeToCache(uint32_t slot, void* ptr);
    // A block of a span, freed under its slot's lock.
    void FreeInSlot(uint32_t granule, void* ptr);
    // Only the cache's owner inside its use, or a thread that has drained it.
    void FlushCache(uint32_t slot);
    void FlushClassLocked(uint32_t slot, uint32_t cls, uint32_t keep);
    bool TakeCachedNeighbour(uint32_t slot, void* ptr);
    void DrainCaches();
    void* AllocFromPool(uint32_t bytes, uint32_t align, uint32_t* usable, uint32_t category, const char* file,
                        unsigned line);
    TlsfSpan* TakeSpan(uint32_t slot, bool large);
    // Every granule of the span says value (slot + 1 and the large flag, or 0).
    void MarkGranules(TlsfSpan* span, uint32_t value);
    // The slot lock is held; the pool lock is taken.
    void GiveBackSpan(uint32_t slot, TlsfSpan* span);
    void FlushFreeSpans();
    // 0 when the address is in no span, else slot + 1, with 0x80 for a large span.
    uint32_t SpanSlotOf(const void* ptr) const;
    bool Closed() const { return m_closed.load(std::memory_order_relaxed) != 0; }

    CTlsfLock m_lock;  // the pool, the free spans and the base counters
    TlsfHeapDirectory* m_heaps = nullptr;
    unsigned_ptr m_granuleBase = 0;
    TlsfSpan* m_freeSpans = nullptr;  // spans that hold nothing, kept for reuse
    TlsfSpan* m_freeLargeSpans = nullptr;
    uint32_t m_spanCount = 0;         // spans taken from the pool, free ones included
    // Set when a span could not be cut and the caches were emptied for it;
    // cleared when the pool next gives a span.
    std::atomic<uint32_t> m_spanShortage{0};
    std::atomic<uint32_t> m_closed{0};
};

//----------------------------------------------------------------------------
// The thread caches' fast paths, inlined into the arena front end
//----------------------------------------------------------------------------

inline uint32_t CTLSFAllocator::SpanSlotOf(const void* ptr) const {
    if (!m_heaps || !Contains(ptr))
        return 0;
    const unsigned_ptr granule = (reinterpret_cast<unsigned_ptr>(ptr) - m_granuleBase) / TLSF_SPAN_BYTES;
    return m_heaps->granuleSlot[granule].load(std::memory_order_acquire);
}

inline void* CTLSFAllocator::AllocCached(uint32_t bytes, uint32_t zeroFill) {
    const uint32_t cacheSlot = t_cacheSlot;
    if (!cacheSlot || !m_heaps || bytes > TLSF_CACHE_MAX_BLOCK - TLSF_BLOCK_HEADER_BYTES)
        return nullptr;
    TlsfThreadCache& cache = m_heaps->slots[cacheSlot - 1].cache;
    const uint32_t cls = CacheClassOf(static_cast<uint32_t>(BlockSizeFor(bytes)));
    if (!CacheEnter(cache))
        return nullptr;
    void* user = cache.heads[cls];
    if (user) {
        cache.heads[cls] = *static_cast<void**>(user);
        cache.AddCount(cls, -1);
        reinterpret_cast<BlockHeader*>(static_cast<char*>(user) - TLSF_BLOCK_HEADER_BYTES)->size &=
            ~TLSF_BLOCK_CACHED;
    }
    CacheLeave(cache);
    if (user && zeroFill)
        return std::memset(user, 0, CACHE_CLASSES.usable[cls]);
    return user;
}

inline bool CTLSFAllocator::FreeToCache(uint32_t slot, void* ptr) {
    // The checks of the block's own place and header: a misaligned address
    // and a block already free or cached fail here; the links to the
    // neighbours are checked when the block leaves the cache.
    auto* span = reinterpret_cast<TlsfSpan*>(reinterpret_cast<unsigned_ptr>(ptr) &
                                             ~static_cast<unsigned_ptr>(TLSF_SPAN_BYTES - 1));
    BlockHeader* block = span->pool.ValidatePlace(ptr);
    ASSERTMSG((block->size & 0xf) == 0x0, "(activeBlock->size & 0xf) == 0x0");
    const uint32_t blockSize = block->size & MEM_ALIGNMENT_CROP_MASK;
    if (blockSize > TLSF_CACHE_MAX_BLOCK || blockSize < TLSF_MIN_BLOCK_BYTES)
        return false;
    const uint32_t cls = CacheClassOf(blockSize);
    if (CACHE_CLASSES.usable[cls] != blockSize - TLSF_BLOCK_HEADER_BYTES)
        return false;
    TlsfThreadCache& cache = m_heaps->slots[slot].cache;
    if (!CacheEnter(cache))
        return false;
    if (cache.Count(cls) >= CacheLimit(cls))
        FlushClassLocked(slot, cls, CacheLimit(cls) / 2);
    block->size |= TLSF_BLOCK_CACHED;
    *static_cast<void**>(ptr) = cache.heads[cls];
    cache.heads[cls] = ptr;
    cache.AddCount(cls, 1);
    CacheLeave(cache);
    return true;
}

inline bool CTLSFAllocator::FreeIfInSpan(void* ptr) {
    const uint32_t granule = SpanSlotOf(ptr);
    if (!granule)
        return false;
    // A block of the calling thread's small spans goes to its cache.
    if (granule != t_cacheSlot || !FreeToCache(granule - 1, ptr))
        FreeInSlot(granule, ptr);
    return true;
}

}  // namespace MemAllocTlsf
