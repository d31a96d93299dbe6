/*
 * Serves arena memory from one contiguous two-level segregated-fit pool, with optional per-thread
 * heaps in front of it. A request tries the calling thread's cache, then a span of the thread's
 * slot under that slot's lock, and last the shared pool under m_lock; a free finds its way back
 * through the granule byte of its address. CTlsfPool does the block work for the whole arena and
 * for the small pool inside each span, linking blocks by offsets from its table. Slot locks come
 * before m_lock: spans are taken and given back with a slot lock held, so code that holds m_lock
 * must not then take a slot lock. Shutdown sets a closed flag, which calls test again once they
 * hold a lock.
 */
#include "Core/Platform/Common/MemAllocTlsf.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/OsMem.h"
#include "Core/Platform/Linux/Futex.h"

#include <cstring>
#include <linux/membarrier.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace MemAllocTlsf {

// Holds slot + 1, so the zero a new thread starts with means that no slot has been taken yet.
constinit thread_local uint32_t t_slot = 0;
// True while this thread holds its slot by itself, false when the slot came from the shared
// fallback.
constinit thread_local bool t_slotAlone = false;
// Slot + 1 when this thread may use its slot's cache, else 0. It needs both a slot of its own and
// the process-wide barrier, so a thread that shares a slot leaves the cache alone.
constinit thread_local uint32_t t_cacheSlot = 0;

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

// The low four bits of the size word carry flags, so sizes are read through this mask and never
// straight from the field.
inline uint32_t BlockBytes(const BlockHeader* block) {
    return block->size & MEM_ALIGNMENT_CROP_MASK;
}

inline bool IsFree(const BlockHeader* block) {
    return (block->size & TLSF_BLOCK_FREE) != 0;
}

// Blocks lie end to end, so the next header starts where this block stops. The closing signature
// block is the last one; stepping past it leaves the pool.
inline BlockHeader* MEM_BLOCK_NEXT(BlockHeader* block) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + BlockBytes(block));
}

// prevFree and nextFree mean something only while the block is on a free list; after allocation
// that memory belongs to the caller.
inline FreeBlockHeader* AsFree(BlockHeader* block) {
    return reinterpret_cast<FreeBlockHeader*>(block);
}

// Headers sit 8 bytes before a 16-byte boundary, which is what makes each user address a multiple
// of 16.
inline void* UserOf(BlockHeader* block) {
    return reinterpret_cast<char*>(block) + TLSF_BLOCK_HEADER_BYTES;
}

// A block of 48 bytes gives its user 40, the header taking the other 8.
inline uint32_t UsableOf(const BlockHeader* block) {
    return BlockBytes(block) - TLSF_BLOCK_HEADER_BYTES;
}

// Sizes of requests are worked out in 64 bits, so that no request wraps.
constexpr uint64_t CROP_MASK_64 = ~static_cast<uint64_t>(MEM_ALIGNMENT_SUB_MASK);

// Counters written under a lock and read without one.
inline void AddTo(std::atomic<uint32_t>& counter, uint32_t delta) {
    // A separate load and store, not an atomic add, so two writers without the lock would lose an
    // update. Unsigned wrap makes subtraction work: a delta of ~0u takes one away.
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// The blocks of a large pool lie far apart, so that with small pages
// nearly every block reached misses the TLB; huge pages keep the live part
// of the pool within its reach. Only advice: without them the pool keeps
// small pages.
void AdviseHugePages(void* pool, uint32_t capacity) {
    madvise(pool, capacity, MADV_HUGEPAGE);
}

//============================================================================
// Thread heaps: spans, slots and directories
//============================================================================

// A span is a pool block whose user address is a multiple of the span size
// and whose block is exactly the span size, so spans tile the granules of
// the pool and a granule that holds a span holds nothing else.
// Large spans are the same at 4 MiB, over 4 granules, for requests above
// 64 KiB; their granules have GRANULE_LARGE beside the slot.
constexpr uint32_t GRANULE_LARGE = 0x80;
// The low seven bits of a granule byte hold slot + 1, and 0 means no span is there. Slot 5 gives
// 0x06 for a normal span and 0x86 for a large one.
constexpr uint32_t GRANULE_SLOT_MASK = GRANULE_LARGE - 1;
static_assert(TLSF_HEAP_SLOT_COUNT < GRANULE_LARGE, "a granule holds slot + 1 and the large flag");
constexpr uint32_t SpanBytes(bool large) {
    return large ? TLSF_LARGE_SPAN_BYTES : TLSF_SPAN_BYTES;
}
// The span header is the user memory of a pool block, so the block's own header and the span
// header both come off the size before the inner pool begins.
constexpr uint32_t SpanPoolBytes(bool large) {
    return SpanBytes(large) - TLSF_BLOCK_HEADER_BYTES - SPAN_HEADER_BYTES;
}
// Allocators that may have thread heaps at once.
constexpr uint32_t HEAP_DIRECTORY_COUNT = 8;

// constinit: other files' static constructors allocate before this file's
// own would run (without it GCC fills the array at dynamic initialisation).
constinit TlsfHeapDirectory s_directories[HEAP_DIRECTORY_COUNT];

// Heap slots are handed to threads: the lowest free one, released when the
// thread ends (its spans stay with the slot for the next thread). Past 64
// threads, slots are shared.
constinit std::atomic<uint64_t> s_slotsTaken{0};
// The key's destructor is what returns a slot at thread exit. It is created on the first request
// for a slot, so nothing depends on static construction order.
pthread_once_t s_slotKeyOnce = PTHREAD_ONCE_INIT;
pthread_key_t s_slotKey;
// Marks the thread's key value when the slot is its own; the low eight bits hold slot + 1. Owning
// slot 3 is stored as 0x104, sharing it as 0x004.
constexpr unsigned_ptr SLOT_OWNED = 0x100;
// Caches need the process-wide barrier; without it every call takes the slot lock.
std::atomic<bool> s_cachesOn{false};

// An extra hook run at thread exit, while the thread still holds its cache slot; null means there
// is none.
std::atomic<void (*)()> s_threadEndFlush{nullptr};

// Runs as the key's destructor with the word stored by TakeThreadSlot. Clearing the thread's
// variables at the end lets a later destructor on the same thread allocate again: it takes a fresh
// slot and sets the key anew.
void ReleaseThreadSlot(void* value) {
    const auto word = reinterpret_cast<unsigned_ptr>(value);
    // The cache goes back before another thread can take the slot.
    if (t_cacheSlot) {
        // A thread has the same slot number in every allocator, so its cached blocks may be spread
        // over all directories.
        for (TlsfHeapDirectory& directory : s_directories) {
            if (CTLSFAllocator* owner = directory.owner.load(std::memory_order_acquire))
                owner->FlushThreadCache();
        }
        if (void (*flush)() = s_threadEndFlush.load(std::memory_order_acquire))
            flush();
        t_cacheSlot = 0;
    }
    // The release order pairs with the acquire in TakeThreadSlot, so the slot's next owner sees
    // the flushed cache. A word of 0x103 clears bit 2. A thread that shared its slot clears
    // nothing, as the bit belongs to another thread.
    if (word & SLOT_OWNED)
        s_slotsTaken.fetch_and(~(uint64_t(1) << ((word & 0xFF) - 1)), std::memory_order_release);
    t_slot = 0;
    t_slotAlone = false;
}

// The kernel refuses the private expedited barrier to a process that has not registered for it. If
// registration fails, s_cachesOn stays false and threads that take a slot from then on get no
// cache.
void RegisterBarrier() {
    s_cachesOn.store(syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0,
                     std::memory_order_release);
}

void MakeSlotKey() {
    pthread_key_create(&s_slotKey, ReleaseThreadSlot);
    RegisterBarrier();
    // A forked child is a process of its own, not registered yet.
    pthread_atfork(nullptr, nullptr, RegisterBarrier);
}

// Ends only if the owner cannot enter again, so the drain flag must be set and the barrier issued
// before the wait.
inline void WaitCacheIdle(const TlsfThreadCache& cache) {
    while (cache.busy.load(std::memory_order_acquire)) {
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
    }
}

// The count includes the block handed to the caller: a value of 4 puts 3 blocks into the cache.
inline uint32_t CacheRefill(uint32_t cls) {
    return CACHE_CLASSES.refill[cls];
}

// Only the address matters. It differs between live threads and is never zero, so zero can stand
// for "no owner" in the lock.
thread_local char t_threadToken;

inline unsigned_ptr ThreadToken() {
    return reinterpret_cast<unsigned_ptr>(&t_threadToken);
}

// Gives the calling thread a slot for its lifetime and records it in the thread variables and in
// the key.
uint32_t TakeThreadSlot() {
    pthread_once(&s_slotKeyOnce, MakeSlotKey);
    uint64_t taken = s_slotsTaken.load(std::memory_order_relaxed);
    uint32_t slot;
    unsigned_ptr owned = 0;
    for (;;) {
        // All 64 slots are taken: the top six bits of a multiplied thread token pick one from 0 to
        // 63 to share. The owned flag stays 0, so this thread gets no cache and frees no bit at
        // exit.
        if (taken == ~uint64_t(0)) {
            slot = static_cast<uint32_t>((ThreadToken() >> 6) * 0x9E3779B97F4A7C15ull >> 58);
            break;
        }
        // The lowest clear bit is the lowest free slot: with bits 0, 1 and 3 set, slot 2 is
        // chosen.
        slot = static_cast<uint32_t>(__builtin_ctzll(~taken));
        // A failed exchange reloads taken, so the next round picks again from the current set, or
        // falls back to sharing if it filled up meanwhile.
        if (s_slotsTaken.compare_exchange_weak(taken, taken | (uint64_t(1) << slot), std::memory_order_acquire,
                                               std::memory_order_relaxed)) {
            owned = SLOT_OWNED;
            break;
        }
    }
    t_slot = slot + 1;
    t_cacheSlot = owned && s_cachesOn.load(std::memory_order_acquire) ? slot + 1 : 0;
    t_slotAlone = owned != 0;
    // The stored value is never null, even for a shared slot, because pthread destructors are
    // skipped for null values.
    pthread_setspecific(s_slotKey, reinterpret_cast<void*>(static_cast<unsigned_ptr>(slot + 1) | owned));
    return slot;
}

inline uint32_t ThreadSlot() {
    const uint32_t slot = t_slot;
    return slot ? slot - 1 : TakeThreadSlot();
}

// Holds the lock until the end of the scope. The lock counts depth per thread, so a hold inside
// another hold of the same lock does not block.
class CTlsfLockHold {
public:
    explicit CTlsfLockHold(CTlsfLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~CTlsfLockHold() { m_lock.Leave(); }
    CTlsfLockHold(const CTlsfLockHold&) = delete;
    CTlsfLockHold& operator=(const CTlsfLockHold&) = delete;

private:
    CTlsfLock& m_lock;
};

// The span of an address whose granule byte is granule.
inline TlsfSpan* SpanOf(const void* ptr, uint32_t granule) {
    // The user address of a span is a multiple of the span's size, so clearing the low bits of an
    // address inside it gives the span header. In a 1 MiB span, 0x345670 leads to 0x300000; in a 4
    // MiB span the same address would lead to 0.
    const unsigned_ptr mask = SpanBytes(granule & GRANULE_LARGE) - 1;
    return reinterpret_cast<TlsfSpan*>(reinterpret_cast<unsigned_ptr>(ptr) & ~mask);
}

// The caller names the list the span is on, since a span without a prev is taken for the head.
// Both links end up null.
void Unlink(TlsfSpan*& head, TlsfSpan* span) {
    if (span->prev)
        span->prev->next = span->next;
    else
        head = span->next;
    if (span->next)
        span->next->prev = span->prev;
    span->next = span->prev = nullptr;
}

// Overwrites both links, so the span must not be on another list.
void LinkAtHead(TlsfSpan*& head, TlsfSpan* span) {
    span->prev = nullptr;
    span->next = head;
    if (head)
        head->prev = span;
    head = span;
}

}  // namespace

// Makes each running thread of the process pass a full memory barrier. That settles the race
// between a drain flag just set and an owner just entering its cache. False means no barrier took
// place and an owner cannot be waited out.
bool BarrierOnEveryThread() {
    return syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// There is room for one hook: a later call replaces the earlier one, and null turns it off.
void SetThreadEndFlush(void (*flush)()) {
    s_threadEndFlush.store(flush, std::memory_order_release);
}

uint32_t ThreadSlotOf(bool* alone) {
    // Must come before t_slotAlone is read, because a thread's first call sets that flag here.
    const uint32_t slot = ThreadSlot();
    *alone = t_slotAlone;
    return slot;
}

//============================================================================
// CTlsfLock
//============================================================================

void CTlsfLock::Enter() {
    // The relaxed read of the owner is enough: only this thread ever stores its own token, so a
    // match proves that it already holds the lock. m_depth is a plain field that only the holder
    // touches.
    const unsigned_ptr me = ThreadToken();
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_depth;
        return;
    }
    // The word is 0 when free, 1 when held, and 2 when held with threads possibly asleep on it.
    uint32_t expected = 0;
    if (!m_word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        Wait();
    m_owner.store(me, std::memory_order_relaxed);
    m_depth = 1;
}

void CTlsfLock::Wait() {
    // Spins briefly first, since most holds are short, and goes to the kernel only after 64 tries.
    for (int spin = 0; spin < 64; ++spin) {
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
        // The plain load comes first so that waiting threads do not keep pulling the cache line
        // away from the holder.
        uint32_t expected = 0;
        if (m_word.load(std::memory_order_relaxed) == 0 &&
            m_word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
    // A thread that has reached this point takes the lock as 2 even if it was the only waiter.
    // That may cost one needless wake, but a sleeper is never forgotten. The wait returns at once
    // if the word is no longer 2.
    while (m_word.exchange(2, std::memory_order_acquire) != 0)
        FutexWait(reinterpret_cast<volatile uint32_t*>(&m_word), 2);
}

void CTlsfLock::Leave() {
    // Only the outermost Leave releases the lock.
    if (--m_depth)
        return;
    // Cleared while the lock is still held; after the release it could wipe out the next holder's
    // token.
    m_owner.store(0, std::memory_order_relaxed);
    if (m_word.exchange(0, std::memory_order_release) == 2)
        FutexWake(reinterpret_cast<volatile uint32_t*>(&m_word), 1);
}

//============================================================================
// CTlsfPool
//============================================================================

TlsfMapping::TlsfMapping(uint32_t value) {
    ASSERT(value);
    // In level 0 each class holds exactly one size: 48 bytes is class 3. Sizes are multiples of
    // 16, so 496 is the largest one here.
    if (value < SMALL_BLOCK_LIMIT) {
        firstLevel = 0;
        secondLevel = value / MEM_ALIGNMENT;
    } else {
        // Each level above covers one power of two in 32 equal steps. 1008 has its high bit at 9,
        // which gives level 1, and 1008 >> 4 = 63 leaves class 31; 1024 starts level 2 at class 0,
        // where a class is 32 bytes wide.
        firstLevel = MathHighBitPos(value) - 8;
        secondLevel = (value >> (firstLevel + 3)) & (TLSF_SECOND_LEVEL_COUNT - 1);
    }
}

// Builds a pool in memory that the caller owns and must keep for as long as the pool is used. The
// memory must be 16-byte aligned. A capacity of 1048576 gives a range of 1048568.
void CTlsfPool::Init(void* memory, uint32_t capacity) {
    m_allocTable = static_cast<AllocationTable*>(memory);
    m_addressableRange = (capacity & ~63u) - 8;
    InitPool();
}

// Lays out the table, a start block, one free block over the rest, and an end block. The two
// signature blocks are never marked free, so merging stops at both ends without a bounds test.
void CTlsfPool::InitPool() {
    ASSERTMSG(((unsigned_ptr)m_allocTable & ~(unsigned_ptr)MEM_ALIGNMENT_SUB_MASK) == (unsigned_ptr)m_allocTable,
              "((unsigned_ptr) m_allocTable & MEM_ALIGNMENT_CROP_MASK) == (unsigned_ptr) m_allocTable");
    // Zero is the empty state for lists and bitmaps: offset 0 is the table itself, so no block can
    // have it.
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

    // This one block covers everything between the signature blocks; each later block is split
    // from it.
    BlockHeader* block = BlockAt(freeOffset);
    block->size = termOffset - freeOffset;
    block->prevPhysicalBlock = START_BLOCK_OFFSET;

    // For a range of 1048568 the end block starts at 1048552, which leaves exactly 16 bytes for
    // it.
    auto* term = reinterpret_cast<SignatureBlockHeader*>(BlockAt(termOffset));
    term->header.size = m_addressableRange - termOffset;
    term->header.prevPhysicalBlock = freeOffset;
    std::memcpy(term->signature, "TERM", 4);
    term->unused = 0;

    m_allocTable->startBlock = &start->header;
    m_allocTable->termBlock = &term->header;
    InsertFree(block);
}

// Puts a block at the head of the list for its size. It does not merge, so neither neighbour may
// be free; MergeAndInsert is for the case where one might be.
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
    // A first-level bit is set exactly when its second-level word is non-zero, and FindFree relies
    // on that to skip empty levels.
    if (!secondLevel)
        m_allocTable->firstLevelBitmap |= 1u << map.firstLevel;
    secondLevel |= 1u << map.secondLevel;
}

void CTlsfPool::RemoveFree(BlockHeader* block) {
    // The list is found from the current size, so a block has to be removed before its size
    // changes.
    const TlsfMapping map(BlockBytes(block));
    FreeBlockHeader* freeBlock = AsFree(block);
    const uint32_t prev = freeBlock->prevFree;
    const uint32_t next = freeBlock->nextFree;
    if (next)
        AsFree(BlockAt(next))->prevFree = prev;
    // A prev of 0 means that the block is the head of its list, and only then do the list head and
    // possibly the bitmaps change.
    if (prev) {
        AsFree(BlockAt(prev))->nextFree = next;
    } else {
        uint32_t* bucket = &m_allocTable->freeLists[map.Index()];
        ASSERTMSG(*bucket == OffsetOf(block), "*bucket == block");
        *bucket = next;
        // The list ran empty. A bit left set would make FindFree turn offset 0, the table, into a
        // block.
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
    // A block of 64 bytes between free ones of 32 and 128 ends up as one free block of 224. Each
    // neighbour leaves its list before any size is added, as the list is chosen by size.
    if (IsFree(prev)) {
        RemoveFree(prev);
        prev->size += BlockBytes(block);
        MEM_BLOCK_NEXT(prev)->prevPhysicalBlock = OffsetOf(prev);
        block = prev;
    }
    // Taken after a possible merge to the front, so it is the block behind the merged one.
    BlockHeader* next = MEM_BLOCK_NEXT(block);
    if (IsFree(next)) {
        RemoveFree(next);
        block->size += BlockBytes(next);
        MEM_BLOCK_NEXT(block)->prevPhysicalBlock = OffsetOf(block);
    }
    InsertFree(block);
}

// Finds a free block of at least blockSize in constant time, leaves it on its list, and returns
// null if no list it may use has one.
BlockHeader* CTlsfPool::FindFree(uint32_t blockSize) {
    const TlsfMapping map(blockSize);
    // A class below 512 has a single size, so its head fits exactly. Larger classes hold a range
    // of sizes, and their head might be too short.
    if (blockSize < SMALL_BLOCK_LIMIT) {
        const uint32_t head = m_allocTable->freeLists[map.Index()];
        if (head)
            return BlockAt(head);
    }
    // Every block of the next class up is large enough.
    uint32_t firstLevel = map.firstLevel;
    // For 1040 bytes, level 2 class 0 spans 1024 to 1055 and may hold a block that is too short,
    // so the search starts at class 1, from 1056. A fitting block in class 0 is passed over for
    // the sake of constant time.
    uint32_t secondLevel = map.secondLevel + 1;
    if (secondLevel == TLSF_SECOND_LEVEL_COUNT) {
        secondLevel = 0;
        if (++firstLevel == TLSF_FIRST_LEVEL_COUNT)
            return nullptr;
    }
    uint32_t secondMap = m_allocTable->secondLevelBitmap[firstLevel] & (~0u << secondLevel);
    if (!secondMap) {
        // Nothing is left in this level, so the lowest non-empty level above is used; each of its
        // blocks is larger than those here.
        const uint32_t firstMap = m_allocTable->firstLevelBitmap & (~0u << (firstLevel + 1));
        if (!firstMap)
            return nullptr;
        firstLevel = MathLowBitPos(firstMap);
        secondMap = m_allocTable->secondLevelBitmap[firstLevel];
    }
    secondLevel = MathLowBitPos(secondMap);
    return BlockAt(m_allocTable->freeLists[firstLevel * TLSF_SECOND_LEVEL_COUNT + secondLevel]);
}

// Cuts the block down to blockSize and frees the rest. merge must be true whenever the block
// behind may be free, or two free neighbours would stay apart. Sizes are multiples of 16, so a
// rest has at least 16 bytes: 96 split at 64 leaves 32.
void CTlsfPool::Split(BlockHeader* block, uint32_t blockSize, bool merge) {
    const uint32_t total = BlockBytes(block);
    if (total <= blockSize)
        return;
    BlockHeader* rest = BlockAt(OffsetOf(block) + blockSize);
    rest->size = total - blockSize;
    rest->prevPhysicalBlock = OffsetOf(block);
    MEM_BLOCK_NEXT(rest)->prevPhysicalBlock = OffsetOf(rest);
    // The flag bits of the front part are kept; only its size changes.
    block->size = blockSize | (block->size & MEM_ALIGNMENT_SUB_MASK);
    if (merge)
        MergeAndInsert(rest);
    else
        InsertFree(rest);
}

// Returns a block that is off the lists, trimmed and not marked free, or null. align must be a
// power of two of at least MEM_ALIGNMENT.
BlockHeader* CTlsfPool::AllocBlock(uint64_t bytes, uint32_t align) {
    const uint64_t blockSize = BlockSizeFor(bytes);
    if (align == MEM_ALIGNMENT) {
        // Tested in 64 bits, because the size is narrowed to 32 bits just below.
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
    // Finds the first header place whose user address is aligned. With align 64 and a header at
    // 0x1008, rounding up gives 0x1040 and the header moves to 0x1038, so 48 bytes are skipped. A
    // header already at 0x1038 stays where it is.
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

// Returns a block of exactly blockSize whose user address is a multiple of align, or null. Unlike
// FindFree it walks the lists block by block, so its time grows with the number of free blocks; it
// serves the rare cutting of spans.
BlockHeader* CTlsfPool::AllocAlignedRun(uint32_t blockSize, uint32_t align) {
    // Lists from the block's own class up, so that the smallest free block
    // that holds an aligned run is taken and large free regions stay whole.
    const TlsfMapping map(blockSize);
    for (uint32_t firstLevel = map.firstLevel; firstLevel < TLSF_FIRST_LEVEL_COUNT; ++firstLevel) {
        if (!(m_allocTable->firstLevelBitmap & (1u << firstLevel)))
            continue;
        uint32_t secondMap = m_allocTable->secondLevelBitmap[firstLevel];
        if (firstLevel == map.firstLevel)
            secondMap &= ~0u << map.secondLevel;
        // Clearing the lowest set bit moves on to the next non-empty list of the level.
        for (; secondMap; secondMap &= secondMap - 1) {
            const uint32_t list = firstLevel * TLSF_SECOND_LEVEL_COUNT + MathLowBitPos(secondMap);
            for (uint32_t offset = m_allocTable->freeLists[list]; offset; offset = AsFree(BlockAt(offset))->nextFree) {
                BlockHeader* block = BlockAt(offset);
                const unsigned_ptr address = reinterpret_cast<unsigned_ptr>(block);
                // For a 1 MiB alignment, a header at 0x100008 gives 0x1FFFF8, so that the user
                // address is 0x200000.
                const unsigned_ptr aligned =
                    ((address + TLSF_BLOCK_HEADER_BYTES + align - 1) & ~static_cast<unsigned_ptr>(align - 1)) -
                    TLSF_BLOCK_HEADER_BYTES;
                // The block may be long enough in total and still not hold the run behind its
                // first aligned place.
                if (aligned + blockSize > address + BlockBytes(block))
                    continue;
                RemoveFree(block);
                if (aligned != address) {
                    // The front part goes back; its neighbour in front is in use.
                    BlockHeader* front = block;
                    const uint32_t skipped = static_cast<uint32_t>(aligned - address);
                    block = BlockAt(offset + skipped);
                    block->size = BlockBytes(front) - skipped;
                    block->prevPhysicalBlock = offset;
                    MEM_BLOCK_NEXT(block)->prevPhysicalBlock = OffsetOf(block);
                    front->size = skipped;
                    InsertFree(front);
                }
                // The block after it is in use: the rest is inserted as it is.
                Split(block, blockSize, false);
                return block;
            }
        }
    }
    return nullptr;
}

// Checks a caller's pointer against both physical neighbours before the block is used. The link to
// the previous block is tested for range first and followed only then.
BlockHeader* CTlsfPool::ValidateUsed(void* memory) {
    BlockHeader* activeBlock = ValidatePlace(memory);
    const uint32_t offset = OffsetOf(activeBlock);
    const uint32_t prevOffset = activeBlock->prevPhysicalBlock;
    ASSERTMSG(prevOffset >= OffsetOf(m_allocTable->startBlock) && prevOffset < offset &&
                  activeBlock == MEM_BLOCK_NEXT(BlockAt(prevOffset)),
              "activeBlock == MEM_BLOCK_NEXT(activeBlock->prevPhysicalBlock)");
    ValidateForward(activeBlock);
    return activeBlock;
}

void CTlsfPool::ValidateForward(BlockHeader* activeBlock) {
    // Links are range-checked before they are followed, so a stray pointer
    // fails here rather than reading outside the pool.
    const uint32_t offset = OffsetOf(activeBlock);
    // Added in 64 bits so that a damaged size cannot wrap back into the pool. A size of zero fails
    // the first test below.
    const uint64_t nextOffset = static_cast<uint64_t>(offset) + BlockBytes(activeBlock);
    ASSERTMSG(nextOffset > offset && nextOffset <= OffsetOf(m_allocTable->termBlock) &&
                  BlockAt(static_cast<uint32_t>(nextOffset))->prevPhysicalBlock == offset,
              "activeBlock == next->prevPhysicalBlock");
    // A block still marked free or cached has a flag in these bits, so freeing such a block again
    // trips this assertion.
    ASSERTMSG((activeBlock->size & 0xf) == 0x0, "(activeBlock->size & 0xf) == 0x0");
    ASSERTMSG(activeBlock->size < m_allocTable->allocSize, "activeBlock->size < m_allocTable->allocSize");
}

void CTlsfPool::FreeBlock(BlockHeader* block) {
    MergeAndInsert(block);
}

// Resizes without moving, and only when the next physical block is free, which holds for shrinking
// too. On 0 nothing has changed and the two outputs are not written.
uint32_t CTlsfPool::ResizeBlock(void* ptr, uint32_t bytes, uint32_t* oldUsable, uint32_t* newUsable) {
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) - TLSF_BLOCK_HEADER_BYTES);
    const uint64_t newSize = BlockSizeFor(bytes);
    BlockHeader* next = MEM_BLOCK_NEXT(block);
    if (!IsFree(next))
        return 0;
    const uint32_t oldSize = BlockBytes(block);
    const uint64_t total = static_cast<uint64_t>(oldSize) + BlockBytes(next);
    // At least 16 bytes must remain, because a rest block is always written. With 64 bytes used
    // and 64 free, a new size of 112 leaves 16, while 128 is refused.
    if (total <= newSize)
        return 0;
    // The neighbour leaves its list before its header is overwritten or becomes part of the grown
    // block.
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
    // Without a parent the pool is taken straight from the system; otherwise it is a block of the
    // parent arena. The subheap category keeps that block out of the parent's caches and spans.
    if (parentArena == NO_PARENT_ARENA) {
        pool = OsReserve(capacity);
        OsCommit(pool, capacity);
        AdviseHugePages(pool, capacity);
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
        // From here on, threads that exit no longer flush into this allocator. The drain flags
        // below then close the caches, and the barrier makes the flags count before each owner is
        // waited out.
        m_heaps->owner.store(nullptr, std::memory_order_release);
        for (TlsfHeapSlot& slot : m_heaps->slots)
            slot.cache.drain.store(1, std::memory_order_relaxed);
        if (s_cachesOn.load(std::memory_order_acquire))
            BarrierOnEveryThread();
        // Taking and dropping each slot lock waits for a call that got it before the close; calls
        // that get it later see the closed flag and back out.
        for (TlsfHeapSlot& slot : m_heaps->slots) {
            WaitCacheIdle(slot.cache);
            CTlsfLockHold hold(slot.lock);
        }
    }
    { CTlsfLockHold hold(m_lock); }
    // Comes after the last wait, since another allocator may claim the directory at once and reset
    // it.
    if (m_heaps)
        m_heaps->inUse.store(0, std::memory_order_release);
    RemoveReserved(m_allocTable, m_addressableRange);
    // The memory goes back the way the constructor got it.
    if (GetParentArena() != NO_PARENT_ARENA) {
        MemFree(m_allocTable);
    } else {
        OsDecommit(m_allocTable, m_capacity);
        OsRelease(m_allocTable, m_capacity);
    }
}

// Returns whether thread heaps are on, so a repeated call is harmless. With too small a pool or no
// free directory it returns false, and requests keep coming from the pool alone.
bool CTLSFAllocator::EnableThreadHeaps() {
    if (m_heaps || m_capacity < TLSF_HEAP_MIN_CAPACITY)
        return m_heaps != nullptr;
    for (TlsfHeapDirectory& directory : s_directories) {
        uint32_t expected = 0;
        if (!directory.inUse.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            continue;
        // A directory may have served an earlier allocator, so slots, caches and granule bytes are
        // all reset before it is used.
        for (TlsfHeapSlot& slot : directory.slots) {
            slot.spans = slot.largeSpans = nullptr;
            slot.blockCount.store(0, std::memory_order_relaxed);
            slot.liveBytes.store(0, std::memory_order_relaxed);
            TlsfThreadCache& cache = slot.cache;
            cache.drain.store(0, std::memory_order_relaxed);
            for (std::atomic<uint8_t>& count : cache.counts)
                count.store(0, std::memory_order_relaxed);
            std::memset(cache.heads, 0, sizeof(cache.heads));
        }
        for (std::atomic<uint8_t>& granule : directory.granuleSlot)
            granule.store(0, std::memory_order_relaxed);
        // Rounded down to a span boundary, so that the distance of an address from it, divided by
        // the span size, is the index of its granule byte.
        m_granuleBase = reinterpret_cast<unsigned_ptr>(m_allocTable) & ~unsigned_ptr(TLSF_SPAN_BYTES - 1);
        m_heaps = &directory;
        // Published last: a thread that exits and finds the owner here also finds the directory
        // reset.
        directory.owner.store(this, std::memory_order_release);
        return true;
    }
    return false;
}

// Called with the slot lock held; m_lock nests inside it. An emptied span is reused first, then
// one is cut from the pool. The span comes back marked for the slot but on no list, and the caller
// links it.
TlsfSpan* CTLSFAllocator::TakeSpan(uint32_t slot, bool large) {
    CTlsfLockHold hold(m_lock);
    if (Closed())
        return nullptr;
    TlsfSpan*& freeSpans = large ? m_freeLargeSpans : m_freeSpans;
    TlsfSpan* span = freeSpans;
    if (span) {
        // Empty, so its pool is one free block again.
        freeSpans = span->next;
    } else {
        // Size and alignment are the same number, which is what makes spans tile the granules.
        const uint32_t spanBytes = SpanBytes(large);
        BlockHeader* block = AllocAlignedRun(spanBytes, spanBytes);
        if (!block && (m_freeSpans || m_freeLargeSpans)) {
            // Spans of the other size that hold nothing may be in the way;
            // without a span the request would fall to the pool's one lock.
            FlushFreeSpans();
            block = AllocAlignedRun(spanBytes, spanBytes);
        }
        if (!block)
            return nullptr;
        // A span could be cut again, so the next shortage may once more trigger a release of empty
        // spans.
        if (m_spanShortage.load(std::memory_order_relaxed))
            m_spanShortage.store(0, std::memory_order_relaxed);
        ASSERT(BlockBytes(block) == spanBytes);
        // The header is built in the block's user memory, which is aligned to the span size, and
        // the inner pool starts right behind it.
        span = ::new (UserOf(block)) TlsfSpan();
        span->pool.Init(reinterpret_cast<char*>(span) + SPAN_HEADER_BYTES, SpanPoolBytes(large));
        span->large = large;
        ++m_spanCount;
    }
    // A reused span still carries its former slot and links, so these fields are set on both
    // paths.
    span->next = span->prev = nullptr;
    span->slot = slot;
    span->liveBlocks = 0;
    span->levels = span->pool.FirstLevels();
    MarkGranules(span, slot + 1 + (large ? GRANULE_LARGE : 0));
    return span;
}

// A normal span covers one granule and a large one four: a large span 6 MiB above the base sets
// bytes 6 to 9. A value of 0 hands the addresses back to the plain pool.
void CTLSFAllocator::MarkGranules(TlsfSpan* span, uint32_t value) {
    const unsigned_ptr first = (reinterpret_cast<unsigned_ptr>(span) - m_granuleBase) / TLSF_SPAN_BYTES;
    for (unsigned_ptr granule = first; granule < first + SpanBytes(span->large) / TLSF_SPAN_BYTES; ++granule)
        m_heaps->granuleSlot[granule].store(static_cast<uint8_t>(value), std::memory_order_release);
}

// The caller holds the slot lock and has unlinked the span. The span stays a used block of the
// pool on a free list, ready for any slot, until FlushFreeSpans returns its memory.
void CTLSFAllocator::GiveBackSpan(uint32_t, TlsfSpan* span) {
    MarkGranules(span, 0);
    CTlsfLockHold hold(m_lock);
    TlsfSpan*& freeSpans = span->large ? m_freeLargeSpans : m_freeSpans;
    span->next = freeSpans;
    freeSpans = span;
}

void CTLSFAllocator::FlushFreeSpans() {
    for (TlsfSpan** list : {&m_freeSpans, &m_freeLargeSpans}) {
        // The next span is read before the block is freed, as the link lies inside the memory that
        // goes back. m_lock must be held here.
        while (TlsfSpan* span = *list) {
            *list = span->next;
            FreeBlock(reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(span) - TLSF_BLOCK_HEADER_BYTES));
            --m_spanCount;
        }
    }
}

// Returns all spans without live blocks to the pool. No slot lock may be held on entry: draining
// waits for owners to leave their caches, and an owner may itself be waiting for that lock.
void CTLSFAllocator::ReleaseEmptySpans() {
    if (!m_heaps)
        return;
    // Cached blocks count as live in their span, so without this step a few of them could pin an
    // otherwise empty span.
    DrainCaches();
    for (uint32_t slot = 0; slot < TLSF_HEAP_SLOT_COUNT; ++slot) {
        TlsfHeapSlot& heap = m_heaps->slots[slot];
        CTlsfLockHold hold(heap.lock);
        if (Closed())
            return;
        for (TlsfSpan** list : {&heap.spans, &heap.largeSpans}) {
            for (TlsfSpan* span = *list; span;) {
                // Read first because Unlink clears the links. Here the head span goes too if it is
                // empty, unlike in FreeInSlotLocked.
                TlsfSpan* next = span->next;
                if (!span->liveBlocks) {
                    Unlink(*list, span);
                    GiveBackSpan(slot, span);
                }
                span = next;
            }
        }
    }
    CTlsfLockHold hold(m_lock);
    FlushFreeSpans();
}

// Counts spans cut from the pool, including empty ones waiting for reuse.
uint32_t CTLSFAllocator::GetSpanCount() {
    CTlsfLockHold hold(m_lock);
    return m_spanCount;
}

// Takes no lock, so the result is only a snapshot while other threads allocate.
uint32_t CTLSFAllocator::GetCachedBlockCount() const {
    uint32_t blocks = 0;
    if (m_heaps) {
        for (const TlsfHeapSlot& slot : m_heaps->slots)
        {
            uint32_t held, bytes;
            slot.cache.Totals(&held, &bytes);
            blocks += held;
        }
    }
    return blocks;
}

void* CTLSFAllocator::AllocFromSlot(uint32_t slot, uint32_t bytes, uint32_t align, uint32_t* usable,
                                    uint32_t, const char*, unsigned, bool mayTakeSpan) {
    CTlsfLockHold hold(m_heaps->slots[slot].lock);
    if (Closed())
        return nullptr;
    return AllocFromSlotLocked(slot, bytes, align, usable, mayTakeSpan);
}

// Serves a request from the slot's spans with the slot lock held. mayTakeSpan false limits it to
// the spans already there, which suits a search through other threads' slots.
void* CTLSFAllocator::AllocFromSlotLocked(uint32_t slot, uint32_t bytes, uint32_t align, uint32_t* usable,
                                          bool mayTakeSpan) {
    // Alignment padding counts towards the choice: 60000 bytes at an alignment of 8192 come to
    // 68192, above 64 KiB, and go to a large span.
    const bool large = uint64_t(bytes) + (align > MEM_ALIGNMENT ? align : 0) > TLSF_HEAP_MAX_REQUEST;
    // A span can serve the request only with a free block at or above the
    // request's first level (an aligned request first takes a larger block).
    const uint64_t searched = align == MEM_ALIGNMENT ? bytes : (uint64_t(align) + bytes + 22) & CROP_MASK_64;
    const uint32_t minLevel = TlsfMapping(static_cast<uint32_t>(BlockSizeFor(searched))).firstLevel;
    TlsfHeapSlot& heap = m_heaps->slots[slot];
    TlsfSpan*& list = heap.List(large);
    BlockHeader* block = nullptr;
    TlsfSpan* span = list;
    for (; span; span = span->next) {
        // The levels copy in the span header rules out full spans without touching their tables.
        // Levels 0b0110 shifted by 3 give 0, so the span is skipped. Passing the test does not
        // promise success, as FindFree may need the class above.
        if (!(span->levels >> minLevel))
            continue;
        block = span->pool.AllocBlock(bytes, align);
        span->levels = span->pool.FirstLevels();
        if (block)
            break;
    }
    if (!block) {
        if (!mayTakeSpan || !(span = TakeSpan(slot, large)))
            return nullptr;
        // Linked before it is used, so the span stays reachable from the slot even if the
        // allocation fails.
        LinkAtHead(list, span);
        block = span->pool.AllocBlock(bytes, align);
        span->levels = span->pool.FirstLevels();
        if (!block)
            return nullptr;
    } else if (span != list) {
        // The span that served moves to the front. The next search then starts there, and
        // RefillCache relies on the head being the span that has just served.
        Unlink(list, span);
        LinkAtHead(list, span);
    }
    ++span->liveBlocks;
    *usable = UsableOf(block);
    AddTo(heap.blockCount, 1);
    AddTo(heap.liveBytes, *usable);
    return UserOf(block);
}

// Blocks from here are recorded in the base class's totals, while blocks in spans are counted in
// their slot; GetStats adds the two.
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
    // A hit in the calling thread's cache first.
    if (alignment <= MEM_ALIGNMENT && category != MEM_CATEGORY_SUBHEAPS) {
        if (void* user = AllocCached(bytes, zeroFill)) {
            // A cached block has its class's full size, so the usable bytes come from the class
            // and not from the request.
            if (usable)
                *usable = CACHE_CLASSES.usable[CacheClassOf(static_cast<uint32_t>(BlockSizeFor(bytes)))];
            return user;
        }
    }
    return AllocSlow(bytes, alignment, zeroFill, file, line, category, flags, usable);
}

// Handles what the cache could not: a cache refill or the thread's slot, then the pool, then both
// again after empty spans have been released. Only when all of this fails does it report the error
// or return null.
void* CTLSFAllocator::AllocSlow(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                                unsigned line, uint32_t category, uint32_t flags, uint32_t* usable) {
    const uint32_t align = alignment > MEM_ALIGNMENT ? alignment : MEM_ALIGNMENT;
    ASSERTMSG(MathHighBitPos(align) == MathLowBitPos(align), "MathHighBitPos(align) == MathLowBitPos(align)");
    const uint64_t need = uint64_t(bytes) + (align > MEM_ALIGNMENT ? align : 0);
    // A sub-pool is never carved from a span, so that every block in a span
    // is this arena's.
    const bool small = m_heaps && need <= TLSF_LARGE_MAX_REQUEST && category != MEM_CATEGORY_SUBHEAPS;
    uint32_t usableBytes = 0;
    void* user = nullptr;
    // Runs at most twice. The second pass is for the one thread that turned m_spanShortage from 0
    // to 1; the others go straight on to the pool until TakeSpan clears the flag.
    for (bool retried = false; small; retried = true) {
        const uint32_t cacheSlot = t_cacheSlot;
        // Requests with a larger alignment or above the cached sizes skip the cache and take the
        // slot lock directly.
        if (cacheSlot && align == MEM_ALIGNMENT && BlockSizeFor(bytes) <= TLSF_CACHE_MAX_BLOCK)
            user = RefillCache(cacheSlot - 1, bytes, &usableBytes);
        else
            user = AllocFromSlot(ThreadSlot(), bytes, align, &usableBytes, category, file, line, true);
        // No span could be cut: blocks held in caches may be what keeps
        // spans from going back; they go back once in each shortage.
        if (user || retried || m_spanShortage.load(std::memory_order_relaxed) ||
            m_spanShortage.exchange(1, std::memory_order_relaxed) || Closed())
            break;
        ReleaseEmptySpans();
    }
    if (!user)
        user = AllocFromPool(bytes, align, &usableBytes, category, file, line);
    if (!user && m_heaps && !Closed()) {
        // Full: the spans that hold nothing go back to the pool first, and a
        // small request may still fit a span of another slot.
        ReleaseEmptySpans();
        user = AllocFromPool(bytes, align, &usableBytes, category, file, line);
        // Last resort: looks through every slot without taking new spans, so the block may come
        // from a slot that belongs to another thread.
        for (uint32_t slot = 0; !user && small && slot < TLSF_HEAP_SLOT_COUNT; ++slot)
            user = AllocFromSlot(slot, bytes, align, &usableBytes, category, file, line, false);
    }
    if (!user) {
        // An allocator that is shutting down gives null instead of the out-of-memory error, even
        // to callers that did not allow failure.
        if (!(flags & MEM_FLAG_MAY_FAIL) && !Closed())
            MemOutOfMemory(this, bytes, alignment, category, file, line, nullptr);
        if (usable)
            *usable = 0;
        return nullptr;
    }
    // Clears all usable bytes, so the slack behind the requested size is zero as well.
    if (zeroFill)
        std::memset(user, 0, usableBytes);
    if (usable)
        *usable = usableBytes;
    return user;
}

void* CTLSFAllocator::Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                            uint32_t category, uint32_t flags) {
    return CTLSFAllocator::AllocSized(bytes, alignment, zeroFill, file, line, category, flags, nullptr);
}

void CTLSFAllocator::FreeInSlot(uint32_t granule, void* ptr) {
    // A granule byte of 0x86 gives slot 5. This is the slot that owns the span, not the caller's,
    // so a block can be freed on any thread.
    const uint32_t slot = (granule & GRANULE_SLOT_MASK) - 1;
    CTlsfLockHold hold(m_heaps->slots[slot].lock);
    if (!Closed())
        FreeInSlotLocked(slot, ptr, granule);
}

void CTLSFAllocator::Free(void* ptr) {
    if (FreeIfInSpan(ptr))
        return;
    CTlsfLockHold hold(m_lock);
    // Once closed, the free is dropped: the whole pool is going away.
    if (Closed())
        return;
    BlockHeader* block = ValidateUsed(ptr);
    // The size is read before FreeBlock, because merging rewrites the size words.
    RecordFree(ptr, UsableOf(block));
    FreeBlock(block);
}

void CTLSFAllocator::FreeInSlotLocked(uint32_t slot, void* ptr, uint32_t granule) {
    TlsfHeapSlot& heap = m_heaps->slots[slot];
    TlsfSpan* span = SpanOf(ptr, granule);
    TlsfSpan*& list = heap.List(span->large);
    BlockHeader* block = span->pool.ValidateUsed(ptr);
    // Wraps around to subtract one; the next line subtracts the usable bytes in the same way.
    AddTo(heap.blockCount, ~0u);
    AddTo(heap.liveBytes, 0u - UsableOf(block));
    span->pool.FreeBlock(block);
    span->levels = span->pool.FirstLevels();
    // An empty span goes back unless allocation starts at it.
    if (!--span->liveBlocks && span != list) {
        // Keeping the head span spares a thread that allocates and frees a single block from
        // returning and fetching a span each time.
        Unlink(list, span);
        GiveBackSpan(slot, span);
    }
}

//----------------------------------------------------------------------------
// Thread caches
//----------------------------------------------------------------------------

void* CTLSFAllocator::RefillCache(uint32_t slot, uint32_t bytes, uint32_t* usable) {
    TlsfHeapSlot& heap = m_heaps->slots[slot];
    TlsfThreadCache& cache = heap.cache;
    // The cache cannot be entered just now, so the request is served as a plain slot allocation
    // and nothing is cached.
    if (!CacheEnter(cache))
        return AllocFromSlot(slot, bytes, MEM_ALIGNMENT, usable, 0, nullptr, 0, true);
    // Every block of the class has the class's size.
    const uint32_t cls = CacheClassOf(static_cast<uint32_t>(BlockSizeFor(bytes)));
    // The class's full size is requested, not the caller's, so that every block of the class can
    // later serve any request of that class.
    const uint32_t usableBytes = CACHE_CLASSES.usable[cls];
    // AllocSized took what the class had: the block and a few more of its
    // class, under one hold of the lock.
    void* user = nullptr;
    {
        CTlsfLockHold hold(heap.lock);
        if (!Closed())
            user = AllocFromSlotLocked(slot, usableBytes, MEM_ALIGNMENT, usable, true);
        // A refill of 4 runs this loop three times. It takes from the head span only and stops
        // when that is full, so no span is fetched just for the cache.
        for (uint32_t n = user ? CacheRefill(cls) : 0; n > 1; --n) {
            TlsfSpan* span = heap.spans;
            BlockHeader* block = span->pool.AllocBlock(usableBytes, MEM_ALIGNMENT);
            span->levels = span->pool.FirstLevels();
            if (!block)
                break;
            // A cached block counts as live for its span and slot, which keeps the span from being
            // given back; GetStats takes the cached part off again.
            ++span->liveBlocks;
            AddTo(heap.blockCount, 1);
            AddTo(heap.liveBytes, usableBytes);
            // The flag lets TakeCachedNeighbour recognise the block, and makes ValidateForward
            // reject a free of a block that is already cached.
            block->size |= TLSF_BLOCK_CACHED;
            void* extra = UserOf(block);
            *static_cast<void**>(extra) = cache.heads[cls];
            // The first bytes of a cached block hold the link to the next one, so the list is last
            // in, first out and needs no other storage.
            cache.heads[cls] = extra;
            cache.AddCount(cls, 1);
        }
    }
    CacheLeave(cache);
    return user;
}

// Returns blocks until keep are left. It takes the slot lock itself, but the caller must have the
// cache to itself, by being inside it or by having waited its owner out.
void CTLSFAllocator::FlushClassLocked(uint32_t slot, uint32_t cls, uint32_t keep) {
    TlsfHeapSlot& heap = m_heaps->slots[slot];
    TlsfThreadCache& cache = heap.cache;
    CTlsfLockHold hold(heap.lock);
    while (cache.Count(cls) > keep) {
        void* user = cache.heads[cls];
        cache.heads[cls] = *static_cast<void**>(user);
        cache.AddCount(cls, -1);
        // Cleared before the free, since validation accepts no flag bits in a used block.
        reinterpret_cast<BlockHeader*>(static_cast<char*>(user) - TLSF_BLOCK_HEADER_BYTES)->size &=
            ~TLSF_BLOCK_CACHED;
        if (!Closed())
            FreeInSlotLocked(slot, user, slot + 1);
    }
}

void CTLSFAllocator::FlushCache(uint32_t slot) {
    TlsfThreadCache& cache = m_heaps->slots[slot].cache;
    for (uint32_t cls = 0; cls < TLSF_CACHE_CLASS_COUNT; ++cls) {
        // Skips empty classes, so the lock is not taken for nothing.
        if (cache.Count(cls))
            FlushClassLocked(slot, cls, 0);
    }
}

// Empties the caller's own cache for this allocator; a thread without a cache slot has nothing to
// do.
void CTLSFAllocator::FlushThreadCache() {
    const uint32_t cacheSlot = t_cacheSlot;
    if (!m_heaps || !cacheSlot)
        return;
    TlsfThreadCache& cache = m_heaps->slots[cacheSlot - 1].cache;
    if (!CacheEnter(cache))
        return;
    FlushCache(cacheSlot - 1);
    CacheLeave(cache);
}

// Another thread's cache is emptied once its owner is out of it and will not
// enter it again until the drain flag is cleared.
void CTLSFAllocator::DrainCaches() {
    FlushThreadCache();
    if (!s_cachesOn.load(std::memory_order_acquire))
        return;
    // One drain at a time, over all allocators: otherwise one thread could clear a drain flag that
    // another still relies on.
    static pthread_mutex_t s_drainMutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&s_drainMutex);
    const uint32_t mine = t_cacheSlot;
    bool any = false;
    for (uint32_t slot = 0; slot < TLSF_HEAP_SLOT_COUNT; ++slot) {
        TlsfThreadCache& cache = m_heaps->slots[slot].cache;
        // The caller's own cache was flushed above and needs no flag or wait.
        if (slot + 1 != mine && !cache.Empty()) {
            cache.drain.store(1, std::memory_order_relaxed);
            any = true;
        }
    }
    if (any) {
        // Without the barrier no owner can be waited out: the caches stay.
        const bool barrier = BarrierOnEveryThread();
        for (uint32_t slot = 0; slot < TLSF_HEAP_SLOT_COUNT; ++slot) {
            TlsfThreadCache& cache = m_heaps->slots[slot].cache;
            if (!cache.drain.load(std::memory_order_relaxed))
                continue;
            if (barrier) {
                // The order matters: flag, barrier, wait, flush. Flushing before the owner is out
                // would have two threads changing the same lists.
                WaitCacheIdle(cache);
                FlushCache(slot);
            }
            // While the allocator is closing the flag stays set, so that no cache opens again
            // during destruction. The release order shows the owner the emptied lists when it
            // comes back.
            cache.drain.store(Closed() ? 1 : 0, std::memory_order_release);
        }
    }
    pthread_mutex_unlock(&s_drainMutex);
}

// The first block in use after ptr (past a free one) is in the calling
// thread's cache: it goes back to the span, so that ptr can grow into it.
// The slot lock is held.
bool CTLSFAllocator::TakeCachedNeighbour(uint32_t slot, void* ptr) {
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) - TLSF_BLOCK_HEADER_BYTES);
    BlockHeader* next = MEM_BLOCK_NEXT(block);
    // Two free blocks are never neighbours, so one step past a free block reaches a used one.
    if (IsFree(next))
        next = MEM_BLOCK_NEXT(next);
    if (!(next->size & TLSF_BLOCK_CACHED))
        return false;
    TlsfThreadCache& cache = m_heaps->slots[slot].cache;
    if (!CacheEnter(cache))
        return false;
    // The block's size tells which list it must be on.
    const uint32_t cls = CacheClassOf(BlockBytes(next));
    void* user = UserOf(next);
    bool found = false;
    // The list is singly linked, so it is searched from the head. Walking the address of each link
    // lets the head and inner entries be removed the same way.
    for (void** link = &cache.heads[cls]; *link; link = static_cast<void**>(*link)) {
        if (*link == user) {
            *link = *static_cast<void**>(user);
            found = true;
            break;
        }
    }
    if (found) {
        cache.AddCount(cls, -1);
        next->size &= ~TLSF_BLOCK_CACHED;
        // Merges the block into the free space behind ptr. The span stays in place, since ptr
        // itself is still live in it.
        FreeInSlotLocked(slot, user, slot + 1);
    }
    CacheLeave(cache);
    return found;
}

uint32_t CTLSFAllocator::FreeIfOwned(void* ptr) {
    if (!Contains(ptr))
        return 0;
    Free(ptr);
    return 1;
}

// Returns 1 if the block now has the new size at the same address, and 0 with the caller's block
// unchanged.
uint32_t CTLSFAllocator::ResizeInPlace(void* ptr, uint32_t bytes) {
    ASSERTMSG(ptr, "memory");
    uint32_t oldUsable = 0, newUsable = 0;
    if (const uint32_t granule = SpanSlotOf(ptr)) {
        TlsfHeapSlot& heap = m_heaps->slots[(granule & GRANULE_SLOT_MASK) - 1];
        CTlsfLockHold hold(heap.lock);
        TlsfSpan* span = SpanOf(ptr, granule);
        if (Closed())
            return 0;
        // Neighbours in the caller's own cache count as free.
        while (!span->pool.ResizeBlock(ptr, bytes, &oldUsable, &newUsable)) {
            // The byte equals t_cacheSlot only for a normal span of the caller's own slot; the
            // large flag makes other spans differ. Each round frees one cached block, so the loop
            // ends with a fit or with no cached neighbour left.
            if (granule != t_cacheSlot || !TakeCachedNeighbour(granule - 1, ptr))
                return 0;
        }
        span->levels = span->pool.FirstLevels();
        // When the block shrinks, the difference wraps and the addition subtracts.
        AddTo(heap.liveBytes, newUsable - oldUsable);
        return 1;
    }
    CTlsfLockHold hold(m_lock);
    if (Closed() || !ResizeBlock(ptr, bytes, &oldUsable, &newUsable))
        return 0;
    RecordResize(ptr, oldUsable, newUsable);
    return 1;
}

// Needs no lock, and expects a live block that came from this allocator.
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

// m_lock covers the base totals, but the slot counters are read without their locks, so the sums
// are approximate while other threads run. TakeSpan does not record spans as allocations, so their
// blocks are not counted twice.
void CTLSFAllocator::GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) {
    CTlsfLockHold hold(m_lock);
    CBaseAllocator::GetStats(blockCount, count2, liveBytes, bytes2);
    if (!m_heaps)
        return;
    // Cached blocks are free to the callers.
    for (const TlsfHeapSlot& slot : m_heaps->slots) {
        // A slot with 100 blocks out, 12 of them cached, adds 88.
        uint32_t cachedBlocks, cachedBytes;
        slot.cache.Totals(&cachedBlocks, &cachedBytes);
        *blockCount += slot.blockCount.load(std::memory_order_relaxed) - cachedBlocks;
        *liveBytes += slot.liveBytes.load(std::memory_order_relaxed) - cachedBytes;
    }
}

}  // namespace MemAllocTlsf
