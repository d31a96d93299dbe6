#include "Core/Platform/Common/MemAllocTlsf.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/OsMem.h"
#include "Core/Platform/Linux/Futex.h"

#include <cstring>
#include <new>
#include <pthread.h>

namespace MemAllocTlsf {

static_assert(sizeof(CTLSFAllocator) <= MEM_ALLOCATOR_STORAGE_BYTES, "must fit its arena's storage");

namespace {

// Below this block size the classes are exact 16-byte steps of level 0.
constexpr uint32_t SMALL_BLOCK_LIMIT = 512;
// The table, the two signature blocks and one smallest free block.
constexpr uint32_t MIN_ADDRESSABLE_RANGE = MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable)) +
                                           MEM_ROUNDUP_TO_ALIGNMENT(sizeof(SignatureBlockHeader)) * 2 +
                                           MEM_ALIGNMENT;
// The start block sits right after the table, 8 bytes before a 16-byte boundary.
constexpr uint32_t START_BLOCK_OFFSET =
    MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable)) + MEM_ALIGNMENT - TLSF_BLOCK_HEADER_BYTES;

inline uint32_t BlockBytes(const BlockHeader* block) {
    return block->size & MEM_ALIGNMENT_CROP_MASK;
}

inline bool IsFree(const BlockHeader* block) {
    return (block->size & TLSF_BLOCK_FREE) != 0;
}

inline BlockHeader* MEM_BLOCK_NEXT(BlockHeader* block) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + BlockBytes(block));
}

inline FreeBlockHeader* AsFree(BlockHeader* block) {
    return reinterpret_cast<FreeBlockHeader*>(block);
}

inline void* UserOf(BlockHeader* block) {
    return reinterpret_cast<char*>(block) + TLSF_BLOCK_HEADER_BYTES;
}

inline uint32_t UsableOf(const BlockHeader* block) {
    return BlockBytes(block) - TLSF_BLOCK_HEADER_BYTES;
}

// Sizes of requests are worked out in 64 bits, so that no request wraps.
constexpr uint64_t CROP_MASK_64 = ~static_cast<uint64_t>(MEM_ALIGNMENT_SUB_MASK);

// Block size for a request: header added, rounded up to 16 bytes.
inline uint64_t BlockSizeFor(uint64_t bytes) {
    return (bytes + TLSF_BLOCK_HEADER_BYTES + MEM_ALIGNMENT_SUB_MASK) & CROP_MASK_64;
}

// Counters written under a lock and read without one.
inline void AddTo(std::atomic<uint32_t>& counter, uint32_t delta) {
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

//============================================================================
// Thread heaps: spans, slots and directories
//============================================================================

// A span is a pool block whose user address is a multiple of the span size
// and whose block is exactly the span size, so spans tile the granules of
// the pool and a granule that holds a span holds nothing else.
constexpr uint32_t SPAN_HEADER_BYTES = 64;
constexpr uint32_t SPAN_REQUEST_BYTES = TLSF_SPAN_BYTES - TLSF_BLOCK_HEADER_BYTES;
constexpr uint32_t SPAN_POOL_BYTES = SPAN_REQUEST_BYTES - SPAN_HEADER_BYTES;
// Granules of the largest pool, and one for the pool start's place in its granule.
constexpr uint32_t MAX_GRANULES = static_cast<uint32_t>((uint64_t(1) << 32) / TLSF_SPAN_BYTES) + 1;
// Allocators that may have thread heaps at once.
constexpr uint32_t HEAP_DIRECTORY_COUNT = 8;

}  // namespace

// At the start of a span's memory; the span's own pool follows.
struct TlsfSpan {
    TlsfSpan* next;
    TlsfSpan* prev;
    uint32_t slot;
    uint32_t liveBlocks;
    // The pool's first-level bitmap after the last change, beside the links,
    // so that a search skips full spans without reading their tables.
    uint32_t levels;
    CTlsfPool pool;
};
static_assert(sizeof(TlsfSpan) <= SPAN_HEADER_BYTES, "the span header has 64 bytes");

// One heap slot of one allocator: its spans (allocation tries the head first)
// and the counters of the blocks in them.
struct alignas(64) TlsfHeapSlot {
    CTlsfLock lock;
    TlsfSpan* spans = nullptr;
    std::atomic<uint32_t> blockCount{0};
    std::atomic<uint32_t> liveBytes{0};
};

// Static, so that a call racing with the allocator's destruction still finds
// its locks and the span table.
struct TlsfHeapDirectory {
    std::atomic<uint32_t> inUse{0};
    TlsfHeapSlot slots[TLSF_HEAP_SLOT_COUNT];
    std::atomic<uint8_t> granuleSlot[MAX_GRANULES] = {};  // 0: no span; else slot + 1
};

namespace {

// constinit: other files' static constructors allocate before this file's
// own would run (without it GCC fills the array at dynamic initialisation).
constinit TlsfHeapDirectory s_directories[HEAP_DIRECTORY_COUNT];

// Heap slots are handed to threads: the lowest free one, released when the
// thread ends (its spans stay with the slot for the next thread). Past 64
// threads, slots are shared.
constinit std::atomic<uint64_t> s_slotsTaken{0};
thread_local uint32_t t_slot = 0;  // slot + 1
pthread_once_t s_slotKeyOnce = PTHREAD_ONCE_INIT;
pthread_key_t s_slotKey;
constexpr unsigned_ptr SLOT_OWNED = 0x100;

void ReleaseThreadSlot(void* value) {
    const auto word = reinterpret_cast<unsigned_ptr>(value);
    if (word & SLOT_OWNED)
        s_slotsTaken.fetch_and(~(uint64_t(1) << ((word & 0xFF) - 1)), std::memory_order_release);
    t_slot = 0;
}

void MakeSlotKey() {
    pthread_key_create(&s_slotKey, ReleaseThreadSlot);
}

thread_local char t_threadToken;

inline unsigned_ptr ThreadToken() {
    return reinterpret_cast<unsigned_ptr>(&t_threadToken);
}

uint32_t TakeThreadSlot() {
    pthread_once(&s_slotKeyOnce, MakeSlotKey);
    uint64_t taken = s_slotsTaken.load(std::memory_order_relaxed);
    uint32_t slot;
    unsigned_ptr owned = 0;
    for (;;) {
        if (taken == ~uint64_t(0)) {
            slot = static_cast<uint32_t>((ThreadToken() >> 6) * 0x9E3779B97F4A7C15ull >> 58);
            break;
        }
        slot = static_cast<uint32_t>(__builtin_ctzll(~taken));
        if (s_slotsTaken.compare_exchange_weak(taken, taken | (uint64_t(1) << slot), std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
            owned = SLOT_OWNED;
            break;
        }
    }
    t_slot = slot + 1;
    pthread_setspecific(s_slotKey, reinterpret_cast<void*>(static_cast<unsigned_ptr>(slot + 1) | owned));
    return slot;
}

inline uint32_t ThreadSlot() {
    const uint32_t slot = t_slot;
    return slot ? slot - 1 : TakeThreadSlot();
}

class CTlsfLockHold {
public:
    explicit CTlsfLockHold(CTlsfLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~CTlsfLockHold() { m_lock.Leave(); }
    CTlsfLockHold(const CTlsfLockHold&) = delete;
    CTlsfLockHold& operator=(const CTlsfLockHold&) = delete;

private:
    CTlsfLock& m_lock;
};

inline TlsfSpan* SpanOf(const void* ptr) {
    return reinterpret_cast<TlsfSpan*>(reinterpret_cast<unsigned_ptr>(ptr) & ~unsigned_ptr(TLSF_SPAN_BYTES - 1));
}

void Unlink(TlsfHeapSlot& heap, TlsfSpan* span) {
    if (span->prev)
        span->prev->next = span->next;
    else
        heap.spans = span->next;
    if (span->next)
        span->next->prev = span->prev;
    span->next = span->prev = nullptr;
}

void LinkAtHead(TlsfHeapSlot& heap, TlsfSpan* span) {
    span->prev = nullptr;
    span->next = heap.spans;
    if (heap.spans)
        heap.spans->prev = span;
    heap.spans = span;
}

}  // namespace

//============================================================================
// CTlsfLock
//============================================================================

void CTlsfLock::Enter() {
    const unsigned_ptr me = ThreadToken();
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_depth;
        return;
    }
    uint32_t expected = 0;
    if (!m_word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        Wait();
    m_owner.store(me, std::memory_order_relaxed);
    m_depth = 1;
}

void CTlsfLock::Wait() {
    for (int spin = 0; spin < 64; ++spin) {
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
        uint32_t expected = 0;
        if (m_word.load(std::memory_order_relaxed) == 0 &&
            m_word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
    while (m_word.exchange(2, std::memory_order_acquire) != 0)
        FutexWait(reinterpret_cast<volatile uint32_t*>(&m_word), 2);
}

void CTlsfLock::Leave() {
    if (--m_depth)
        return;
    m_owner.store(0, std::memory_order_relaxed);
    if (m_word.exchange(0, std::memory_order_release) == 2)
        FutexWake(reinterpret_cast<volatile uint32_t*>(&m_word), 1);
}

//============================================================================
// CTlsfPool
//============================================================================

TlsfMapping::TlsfMapping(uint32_t value) {
    ASSERT(value);
    if (value < SMALL_BLOCK_LIMIT) {
        firstLevel = 0;
        secondLevel = value / MEM_ALIGNMENT;
    } else {
        firstLevel = MathHighBitPos(value) - 8;
        secondLevel = (value >> (firstLevel + 3)) & (TLSF_SECOND_LEVEL_COUNT - 1);
    }
}

void CTlsfPool::Init(void* memory, uint32_t capacity) {
    m_allocTable = static_cast<AllocationTable*>(memory);
    m_addressableRange = (capacity & ~63u) - 8;
    InitPool();
}

void CTlsfPool::InitPool() {
    ASSERTMSG(((unsigned_ptr)m_allocTable & ~(unsigned_ptr)MEM_ALIGNMENT_SUB_MASK) == (unsigned_ptr)m_allocTable,
              "((unsigned_ptr) m_allocTable & MEM_ALIGNMENT_CROP_MASK) == (unsigned_ptr) m_allocTable");
    std::memset(m_allocTable, 0, sizeof(AllocationTable));
    std::memcpy(m_allocTable->signature, "HBSF", 4);
    m_allocTable->allocSize = m_addressableRange;

    // The pool is 16-byte aligned, so offsets round like addresses.
    const uint32_t termOffset = ((m_addressableRange - 4) & MEM_ALIGNMENT_CROP_MASK) - TLSF_BLOCK_HEADER_BYTES;
    const uint32_t freeOffset = START_BLOCK_OFFSET + sizeof(SignatureBlockHeader);

    auto* start = reinterpret_cast<SignatureBlockHeader*>(BlockAt(START_BLOCK_OFFSET));
    start->header.size = sizeof(SignatureBlockHeader);
    start->header.prevPhysicalBlock = 0;
    std::memcpy(start->signature, "POOL", 4);
    start->unused = 0;

    BlockHeader* block = BlockAt(freeOffset);
    block->size = termOffset - freeOffset;
    block->prevPhysicalBlock = START_BLOCK_OFFSET;

    auto* term = reinterpret_cast<SignatureBlockHeader*>(BlockAt(termOffset));
    term->header.size = m_addressableRange - termOffset;
    term->header.prevPhysicalBlock = freeOffset;
    std::memcpy(term->signature, "TERM", 4);
    term->unused = 0;

    m_allocTable->startBlock = &start->header;
    m_allocTable->termBlock = &term->header;
    InsertFree(block);
}

void CTlsfPool::InsertFree(BlockHeader* block) {
    block->size |= TLSF_BLOCK_FREE;
    const TlsfMapping map(BlockBytes(block));
    uint32_t* bucket = &m_allocTable->freeLists[map.Index()];
    const uint32_t offset = OffsetOf(block);
    FreeBlockHeader* freeBlock = AsFree(block);
    freeBlock->prevFree = 0;
    freeBlock->nextFree = *bucket;
    if (*bucket)
        AsFree(BlockAt(*bucket))->prevFree = offset;
    *bucket = offset;
    uint32_t& secondLevel = m_allocTable->secondLevelBitmap[map.firstLevel];
    if (!secondLevel)
        m_allocTable->firstLevelBitmap |= 1u << map.firstLevel;
    secondLevel |= 1u << map.secondLevel;
}

void CTlsfPool::RemoveFree(BlockHeader* block) {
    const TlsfMapping map(BlockBytes(block));
    FreeBlockHeader* freeBlock = AsFree(block);
    const uint32_t prev = freeBlock->prevFree;
    const uint32_t next = freeBlock->nextFree;
    if (next)
        AsFree(BlockAt(next))->prevFree = prev;
    if (prev) {
        AsFree(BlockAt(prev))->nextFree = next;
    } else {
        uint32_t* bucket = &m_allocTable->freeLists[map.Index()];
        ASSERTMSG(*bucket == OffsetOf(block), "*bucket == block");
        *bucket = next;
        if (!next) {
            uint32_t& secondLevel = m_allocTable->secondLevelBitmap[map.firstLevel];
            secondLevel &= ~(1u << map.secondLevel);
            if (!secondLevel)
                m_allocTable->firstLevelBitmap &= ~(1u << map.firstLevel);
        }
    }
    block->size &= ~TLSF_BLOCK_FREE;
}

void CTlsfPool::MergeAndInsert(BlockHeader* block) {
    // The signature blocks are never free, so both neighbours always exist.
    BlockHeader* prev = BlockAt(block->prevPhysicalBlock);
    if (IsFree(prev)) {
        RemoveFree(prev);
        prev->size += BlockBytes(block);
        MEM_BLOCK_NEXT(prev)->prevPhysicalBlock = OffsetOf(prev);
        block = prev;
    }
    BlockHeader* next = MEM_BLOCK_NEXT(block);
    if (IsFree(next)) {
        RemoveFree(next);
        block->size += BlockBytes(next);
        MEM_BLOCK_NEXT(block)->prevPhysicalBlock = OffsetOf(block);
    }
    InsertFree(block);
}

BlockHeader* CTlsfPool::FindFree(uint32_t blockSize) {
    const TlsfMapping map(blockSize);
    if (blockSize < SMALL_BLOCK_LIMIT) {
        const uint32_t head = m_allocTable->freeLists[map.Index()];
        if (head)
            return BlockAt(head);
    }
    // Every block of the next class up is large enough.
    uint32_t firstLevel = map.firstLevel;
    uint32_t secondLevel = map.secondLevel + 1;
    if (secondLevel == TLSF_SECOND_LEVEL_COUNT) {
        secondLevel = 0;
        if (++firstLevel == TLSF_FIRST_LEVEL_COUNT)
            return nullptr;
    }
    uint32_t secondMap = m_allocTable->secondLevelBitmap[firstLevel] & (~0u << secondLevel);
    if (!secondMap) {
        const uint32_t firstMap = m_allocTable->firstLevelBitmap & (~0u << (firstLevel + 1));
        if (!firstMap)
            return nullptr;
        firstLevel = MathLowBitPos(firstMap);
        secondMap = m_allocTable->secondLevelBitmap[firstLevel];
    }
    secondLevel = MathLowBitPos(secondMap);
    return BlockAt(m_allocTable->freeLists[firstLevel * TLSF_SECOND_LEVEL_COUNT + secondLevel]);
}

void CTlsfPool::Split(BlockHeader* block, uint32_t blockSize, bool merge) {
    const uint32_t total = BlockBytes(block);
    if (total <= blockSize)
        return;
    BlockHeader* rest = BlockAt(OffsetOf(block) + blockSize);
    rest->size = total - blockSize;
    rest->prevPhysicalBlock = OffsetOf(block);
    MEM_BLOCK_NEXT(rest)->prevPhysicalBlock = OffsetOf(rest);
    block->size = blockSize | (block->size & MEM_ALIGNMENT_SUB_MASK);
    if (merge)
        MergeAndInsert(rest);
    else
        InsertFree(rest);
}

BlockHeader* CTlsfPool::AllocBlock(uint64_t bytes, uint32_t align) {
    const uint64_t blockSize = BlockSizeFor(bytes);
    if (align == MEM_ALIGNMENT) {
        if (blockSize > m_addressableRange)
            return nullptr;
        BlockHeader* block = FindFree(static_cast<uint32_t>(blockSize));
        if (!block)
            return nullptr;
        // The headers the unlink and the trim write are far apart in a
        // large pool: ask for them together.
        const char* at = reinterpret_cast<const char*>(block);
        __builtin_prefetch(at + blockSize, 1);
        __builtin_prefetch(at + BlockBytes(block), 1);
        if (const uint32_t next = AsFree(block)->nextFree)
            __builtin_prefetch(BlockAt(next), 1);
        RemoveFree(block);
        Split(block, static_cast<uint32_t>(blockSize), false);
        return block;
    }

    // Room for the block at any alignment, then the front part goes back.
    BlockHeader* block = AllocBlock((align + bytes + 22) & CROP_MASK_64, MEM_ALIGNMENT);
    if (!block)
        return nullptr;
    const unsigned_ptr address = reinterpret_cast<unsigned_ptr>(block);
    const unsigned_ptr aligned = ((address + align - 1) & ~static_cast<unsigned_ptr>(align - 1)) - 8;
    if (aligned != address) {
        BlockHeader* throwBack = block;
        const uint32_t skipped = static_cast<uint32_t>(aligned - address);
        block = BlockAt(OffsetOf(throwBack) + skipped);
        block->size = BlockBytes(throwBack) - skipped;
        block->prevPhysicalBlock = OffsetOf(throwBack);
        MEM_BLOCK_NEXT(block)->prevPhysicalBlock = OffsetOf(block);
        throwBack->size = skipped;
        ASSERTMSG((throwBack->size & MEM_ALIGNMENT_SUB_MASK) == 0,
                  "(throwBack->size & MEM_ALIGNMENT_SUB_MASK) == 0");
        // Its neighbour in front was in use, as every free block's is.
        InsertFree(throwBack);
    }
    ASSERTMSG((block->size & MEM_ALIGNMENT_SUB_MASK) == 0, "(block->size&MEM_ALIGNMENT_SUB_MASK) == 0");
    block->size &= ~TLSF_BLOCK_FREE;
    // The block after it may be the free rest of the first trim.
    Split(block, static_cast<uint32_t>(blockSize), true);
    return block;
}

BlockHeader* CTlsfPool::ValidateUsed(void* memory) {
    ASSERTMSG(((unsigned_ptr)memory & MEM_ALIGNMENT_SUB_MASK) == 0,
              "((unsigned_ptr) memory & MEM_ALIGNMENT_SUB_MASK) == 0");
    auto* activeBlock = reinterpret_cast<BlockHeader*>(static_cast<char*>(memory) - TLSF_BLOCK_HEADER_BYTES);
    ASSERTMSG((unsigned_ptr)activeBlock > (unsigned_ptr)m_allocTable->startBlock,
              "(unsigned_ptr) activeBlock > (unsigned_ptr) m_allocTable->startBlock");
    ASSERTMSG((unsigned_ptr)activeBlock < (unsigned_ptr)m_allocTable->termBlock,
              "(unsigned_ptr) activeBlock < (unsigned_ptr) m_allocTable->termBlock");
    // Links are range-checked before they are followed, so a stray pointer
    // fails here rather than reading outside the pool.
    const uint32_t offset = OffsetOf(activeBlock);
    const uint32_t startOffset = OffsetOf(m_allocTable->startBlock);
    const uint32_t termOffset = OffsetOf(m_allocTable->termBlock);
    const uint32_t prevOffset = activeBlock->prevPhysicalBlock;
    ASSERTMSG(prevOffset >= startOffset && prevOffset < offset &&
                  activeBlock == MEM_BLOCK_NEXT(BlockAt(prevOffset)),
              "activeBlock == MEM_BLOCK_NEXT(activeBlock->prevPhysicalBlock)");
    const uint64_t nextOffset = static_cast<uint64_t>(offset) + BlockBytes(activeBlock);
    ASSERTMSG(nextOffset > offset && nextOffset <= termOffset &&
                  BlockAt(static_cast<uint32_t>(nextOffset))->prevPhysicalBlock == offset,
              "activeBlock == next->prevPhysicalBlock");
    ASSERTMSG((activeBlock->size & 0xf) == 0x0, "(activeBlock->size & 0xf) == 0x0");
    ASSERTMSG(activeBlock->size < m_allocTable->allocSize, "activeBlock->size < m_allocTable->allocSize");
    return activeBlock;
}

void CTlsfPool::FreeBlock(BlockHeader* block) {
    MergeAndInsert(block);
}

uint32_t CTlsfPool::ResizeBlock(void* ptr, uint32_t bytes, uint32_t* oldUsable, uint32_t* newUsable) {
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) - TLSF_BLOCK_HEADER_BYTES);
    const uint64_t newSize = BlockSizeFor(bytes);
    BlockHeader* next = MEM_BLOCK_NEXT(block);
    if (!IsFree(next))
        return 0;
    const uint32_t oldSize = BlockBytes(block);
    const uint64_t total = static_cast<uint64_t>(oldSize) + BlockBytes(next);
    if (total <= newSize)
        return 0;
    RemoveFree(next);
    block->size = static_cast<uint32_t>(newSize) | (block->size & MEM_ALIGNMENT_SUB_MASK);
    BlockHeader* rest = MEM_BLOCK_NEXT(block);
    rest->size = static_cast<uint32_t>(total - newSize);
    rest->prevPhysicalBlock = OffsetOf(block);
    MEM_BLOCK_NEXT(rest)->prevPhysicalBlock = OffsetOf(rest);
    // The block after the free neighbour was in use.
    InsertFree(rest);
    *oldUsable = oldSize - TLSF_BLOCK_HEADER_BYTES;
    *newUsable = static_cast<uint32_t>(newSize) - TLSF_BLOCK_HEADER_BYTES;
    return 1;
}

//============================================================================
// CTLSFAllocator
//============================================================================

CTLSFAllocator::CTLSFAllocator(uint32_t memArena, uint32_t parentArena, uint32_t capacity)
    : Platform::CBaseAllocator(memArena, parentArena), m_capacity(capacity) {
    // Checked before taking the memory; a capacity below 64 would otherwise wrap the range.
    ASSERTMSG(static_cast<int64_t>(capacity & ~63u) - 8 > static_cast<int64_t>(MIN_ADDRESSABLE_RANGE),
              "m_addressableRange > "
              "MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable))+(MEM_ROUNDUP_TO_ALIGNMENT(sizeof("
              "SignatureBlockHeader))*2)+MEM_ALIGNMENT");
    void* pool;
    if (parentArena == NO_PARENT_ARENA) {
        pool = OsReserve(capacity);
        OsCommit(pool, capacity);
    } else {
        pool = MemAlloc(parentArena, capacity, MEM_ALIGNMENT, 0, __FILE__, __LINE__, MEM_CATEGORY_SUBHEAPS, 0);
    }
    ASSERTMSG(pool, "m_allocTable");
    Init(pool, capacity);
    AddReserved(m_allocTable, m_addressableRange);
}

CTLSFAllocator::~CTLSFAllocator() {
    // Calls that hold a lock finish first; later ones find the allocator
    // closed. The directory stays valid for them: it is static.
    m_closed.store(1, std::memory_order_seq_cst);
    if (m_heaps) {
        for (TlsfHeapSlot& slot : m_heaps->slots)
            CTlsfLockHold hold(slot.lock);
    }
    { CTlsfLockHold hold(m_lock); }
    if (m_heaps)
        m_heaps->inUse.store(0, std::memory_order_release);
    RemoveReserved(m_allocTable, m_addressableRange);
    if (GetParentArena() != NO_PARENT_ARENA) {
        MemFree(m_allocTable);
    } else {
        OsDecommit(m_allocTable, m_capacity);
        OsRelease(m_allocTable, m_capacity);
    }
}

bool CTLSFAllocator::EnableThreadHeaps() {
    if (m_heaps || m_capacity < TLSF_HEAP_MIN_CAPACITY)
        return m_heaps != nullptr;
    for (TlsfHeapDirectory& directory : s_directories) {
        uint32_t expected = 0;
        if (!directory.inUse.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            continue;
        for (TlsfHeapSlot& slot : directory.slots) {
            slot.spans = nullptr;
            slot.blockCount.store(0, std::memory_order_relaxed);
            slot.liveBytes.store(0, std::memory_order_relaxed);
        }
        for (std::atomic<uint8_t>& granule : directory.granuleSlot)
            granule.store(0, std::memory_order_relaxed);
        m_granuleBase = reinterpret_cast<unsigned_ptr>(m_allocTable) & ~unsigned_ptr(TLSF_SPAN_BYTES - 1);
        m_heaps = &directory;
        return true;
    }
    return false;
}

uint32_t CTLSFAllocator::SpanSlotOf(const void* ptr) const {
    if (!m_heaps || !Contains(ptr))
        return 0;
    const unsigned_ptr granule = (reinterpret_cast<unsigned_ptr>(ptr) - m_granuleBase) / TLSF_SPAN_BYTES;
    return m_heaps->granuleSlot[granule].load(std::memory_order_acquire);
}

TlsfSpan* CTLSFAllocator::TakeSpan(uint32_t slot) {
    CTlsfLockHold hold(m_lock);
    if (Closed())
        return nullptr;
    TlsfSpan* span = m_freeSpans;
    if (span) {
        // Empty, so its pool is one free block again.
        m_freeSpans = span->next;
    } else {
        BlockHeader* block = AllocBlock(SPAN_REQUEST_BYTES, TLSF_SPAN_BYTES);
        if (!block)
            return nullptr;
        ASSERT(BlockBytes(block) == TLSF_SPAN_BYTES);
        span = ::new (UserOf(block)) TlsfSpan();
        span->pool.Init(reinterpret_cast<char*>(span) + SPAN_HEADER_BYTES, SPAN_POOL_BYTES);
        ++m_spanCount;
    }
    span->next = span->prev = nullptr;
    span->slot = slot;
    span->liveBlocks = 0;
    span->levels = span->pool.FirstLevels();
    const unsigned_ptr granule = (reinterpret_cast<unsigned_ptr>(span) - m_granuleBase) / TLSF_SPAN_BYTES;
    m_heaps->granuleSlot[granule].store(static_cast<uint8_t>(slot + 1), std::memory_order_release);
    return span;
}

void CTLSFAllocator::GiveBackSpan(uint32_t, TlsfSpan* span) {
    const unsigned_ptr granule = (reinterpret_cast<unsigned_ptr>(span) - m_granuleBase) / TLSF_SPAN_BYTES;
    m_heaps->granuleSlot[granule].store(0, std::memory_order_release);
    CTlsfLockHold hold(m_lock);
    span->next = m_freeSpans;
    m_freeSpans = span;
}

void CTLSFAllocator::FlushFreeSpans() {
    while (TlsfSpan* span = m_freeSpans) {
        m_freeSpans = span->next;
        FreeBlock(reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(span) - TLSF_BLOCK_HEADER_BYTES));
        --m_spanCount;
    }
}

void CTLSFAllocator::ReleaseEmptySpans() {
    if (!m_heaps)
        return;
    for (uint32_t slot = 0; slot < TLSF_HEAP_SLOT_COUNT; ++slot) {
        TlsfHeapSlot& heap = m_heaps->slots[slot];
        CTlsfLockHold hold(heap.lock);
        if (Closed())
            return;
        for (TlsfSpan* span = heap.spans; span;) {
            TlsfSpan* next = span->next;
            if (!span->liveBlocks) {
                Unlink(heap, span);
                GiveBackSpan(slot, span);
            }
            span = next;
        }
    }
    CTlsfLockHold hold(m_lock);
    FlushFreeSpans();
}

uint32_t CTLSFAllocator::GetSpanCount() {
    CTlsfLockHold hold(m_lock);
    return m_spanCount;
}

void* CTLSFAllocator::AllocFromSlot(uint32_t slot, uint32_t bytes, uint32_t align, uint32_t* usable,
                                    uint32_t, const char*, unsigned, bool mayTakeSpan) {
    // A span can serve the request only with a free block at or above the
    // request's first level (an aligned request first takes a larger block).
    const uint64_t searched = align == MEM_ALIGNMENT ? bytes : (uint64_t(align) + bytes + 22) & CROP_MASK_64;
    const uint32_t minLevel = TlsfMapping(static_cast<uint32_t>(BlockSizeFor(searched))).firstLevel;
    TlsfHeapSlot& heap = m_heaps->slots[slot];
    CTlsfLockHold hold(heap.lock);
    if (Closed())
        return nullptr;
    BlockHeader* block = nullptr;
    TlsfSpan* span = heap.spans;
    for (; span; span = span->next) {
        if (!(span->levels >> minLevel))
            continue;
        block = span->pool.AllocBlock(bytes, align);
        span->levels = span->pool.FirstLevels();
        if (block)
            break;
    }
    if (!block) {
        if (!mayTakeSpan || !(span = TakeSpan(slot)))
            return nullptr;
        LinkAtHead(heap, span);
        block = span->pool.AllocBlock(bytes, align);
        span->levels = span->pool.FirstLevels();
        if (!block)
            return nullptr;
    } else if (span != heap.spans) {
        Unlink(heap, span);
        LinkAtHead(heap, span);
    }
    ++span->liveBlocks;
    *usable = UsableOf(block);
    AddTo(heap.blockCount, 1);
    AddTo(heap.liveBytes, *usable);
    return UserOf(block);
}

void* CTLSFAllocator::AllocFromPool(uint32_t bytes, uint32_t align, uint32_t* usable, uint32_t category,
                                    const char* file, unsigned line) {
    CTlsfLockHold hold(m_lock);
    if (Closed())
        return nullptr;
    BlockHeader* block = AllocBlock(bytes, align);
    if (!block)
        return nullptr;
    void* user = UserOf(block);
    *usable = UsableOf(block);
    RecordAllocation(user, *usable, category, file, line);
    return user;
}

void* CTLSFAllocator::AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                                 unsigned line, uint32_t category, uint32_t flags, uint32_t* usable) {
    const uint32_t align = alignment > MEM_ALIGNMENT ? alignment : MEM_ALIGNMENT;
    ASSERTMSG(MathHighBitPos(align) == MathLowBitPos(align), "MathHighBitPos(align) == MathLowBitPos(align)");
    const uint64_t need = uint64_t(bytes) + (align > MEM_ALIGNMENT ? align : 0);
    const bool small = m_heaps && need <= TLSF_HEAP_MAX_REQUEST;
    uint32_t usableBytes = 0;
    void* user = nullptr;
    if (small)
        user = AllocFromSlot(ThreadSlot(), bytes, align, &usableBytes, category, file, line, true);
    if (!user)
        user = AllocFromPool(bytes, align, &usableBytes, category, file, line);
    if (!user && m_heaps && !Closed()) {
        // Full: the spans that hold nothing go back to the pool first, and a
        // small request may still fit a span of another slot.
        ReleaseEmptySpans();
        user = AllocFromPool(bytes, align, &usableBytes, category, file, line);
        for (uint32_t slot = 0; !user && small && slot < TLSF_HEAP_SLOT_COUNT; ++slot)
            user = AllocFromSlot(slot, bytes, align, &usableBytes, category, file, line, false);
    }
    if (!user) {
        if (!(flags & MEM_FLAG_MAY_FAIL) && !Closed())
            MemOutOfMemory(this, bytes, alignment, category, file, line, nullptr);
        if (usable)
            *usable = 0;
        return nullptr;
    }
    if (zeroFill)
        std::memset(user, 0, usableBytes);
    if (usable)
        *usable = usableBytes;
    return user;
}

void* CTLSFAllocator::Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                            uint32_t category, uint32_t flags) {
    return AllocSized(bytes, alignment, zeroFill, file, line, category, flags, nullptr);
}

void CTLSFAllocator::Free(void* ptr) {
    if (const uint32_t slot = SpanSlotOf(ptr)) {
        TlsfHeapSlot& heap = m_heaps->slots[slot - 1];
        CTlsfLockHold hold(heap.lock);
        if (Closed())
            return;
        TlsfSpan* span = SpanOf(ptr);
        BlockHeader* block = span->pool.ValidateUsed(ptr);
        AddTo(heap.blockCount, ~0u);
        AddTo(heap.liveBytes, 0u - UsableOf(block));
        span->pool.FreeBlock(block);
        span->levels = span->pool.FirstLevels();
        // An empty span goes back unless allocation starts at it.
        if (!--span->liveBlocks && span != heap.spans) {
            Unlink(heap, span);
            GiveBackSpan(slot - 1, span);
        }
        return;
    }
    CTlsfLockHold hold(m_lock);
    if (Closed())
        return;
    BlockHeader* block = ValidateUsed(ptr);
    RecordFree(ptr, UsableOf(block));
    FreeBlock(block);
}

uint32_t CTLSFAllocator::FreeIfOwned(void* ptr) {
    if (!Contains(ptr))
        return 0;
    Free(ptr);
    return 1;
}

uint32_t CTLSFAllocator::ResizeInPlace(void* ptr, uint32_t bytes) {
    ASSERTMSG(ptr, "memory");
    uint32_t oldUsable = 0, newUsable = 0;
    if (const uint32_t slot = SpanSlotOf(ptr)) {
        TlsfHeapSlot& heap = m_heaps->slots[slot - 1];
        CTlsfLockHold hold(heap.lock);
        TlsfSpan* span = SpanOf(ptr);
        if (Closed() || !span->pool.ResizeBlock(ptr, bytes, &oldUsable, &newUsable))
            return 0;
        span->levels = span->pool.FirstLevels();
        AddTo(heap.liveBytes, newUsable - oldUsable);
        return 1;
    }
    CTlsfLockHold hold(m_lock);
    if (Closed() || !ResizeBlock(ptr, bytes, &oldUsable, &newUsable))
        return 0;
    RecordResize(ptr, oldUsable, newUsable);
    return 1;
}

uint32_t CTLSFAllocator::Size(const void* ptr) {
    ASSERTMSG(ptr, "memory");
    // The size word of a live block changes only through its owner.
    const auto* block =
        reinterpret_cast<const BlockHeader*>(static_cast<const char*>(ptr) - TLSF_BLOCK_HEADER_BYTES);
    return UsableOf(block);
}

uint32_t CTLSFAllocator::Owns(const void* ptr) {
    return Contains(ptr) ? 1 : 0;
}

void CTLSFAllocator::Dump(Platform::IMemDumpNotify*) {}

void CTLSFAllocator::GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) {
    CTlsfLockHold hold(m_lock);
    CBaseAllocator::GetStats(blockCount, count2, liveBytes, bytes2);
    if (!m_heaps)
        return;
    for (const TlsfHeapSlot& slot : m_heaps->slots) {
        *blockCount += slot.blockCount.load(std::memory_order_relaxed);
        *liveBytes += slot.liveBytes.load(std::memory_order_relaxed);
    }
}

}  // namespace MemAllocTlsf
