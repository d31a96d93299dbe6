/*
 * Serves memory from the process heap, with a header ahead of the user address that keeps the
 * requested size, the heap's own pointer and flags. Each live allocator claims one static counter
 * set, which holds its block and byte counters and its per-thread caches of freed blocks. Caches
 * stay off until EnableThreadCaches. From then on a thread's blocks return to the heap when it
 * ends, when the heap runs out or when the allocator goes.
 */
#include "Core/Platform/Common/HeapAllocator.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocTlsf.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <pthread.h>

namespace Platform {

namespace {

// Static, handed to the allocators that exist at once, so that a free racing
// with an allocator's end still counts into valid memory.
constexpr uint32_t COUNTER_SET_COUNT = 8;
// Constant initialization lets allocators built by static constructors find the sets ready.
constinit CWin32HeapAllocator::CounterSet s_counterSets[COUNTER_SET_COUNT];

}  // namespace

// glibc has one process heap and no private ones; blocks still allocated
// when the allocator goes stay with it.
CWin32HeapAllocator::CWin32HeapAllocator(uint32_t memArena) : CBaseAllocator(memArena, NO_PARENT_ARENA) {
    m_counters = nullptr;
    for (CounterSet& set : s_counterSets) {
        uint32_t expected = 0;
        // The acquire pairs with the destructor's release, so the resets below come after the
        // previous owner's last writes to the set.
        if (!set.inUse.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            continue;
        for (Counter& counter : set.slots) {
            counter.blocks.store(0, std::memory_order_relaxed);
            counter.bytes.store(0, std::memory_order_relaxed);
        }
        set.cachesOn.store(0, std::memory_order_relaxed);
        for (ThreadCache& cache : set.caches) {
            cache.drain.store(0, std::memory_order_relaxed);
            for (std::atomic<uint8_t>& count : cache.counts)
                count.store(0, std::memory_order_relaxed);
            std::memset(cache.heads, 0, sizeof(cache.heads));
        }
        m_counters = &set;
        break;
    }
    // With eight allocators alive, a ninth finds no set and stops here.
    ASSERTMSG(m_counters, "A heap allocator's counters are free.");
    AddReserved(this, 0);
}

CWin32HeapAllocator::~CWin32HeapAllocator() {
    // Cached blocks must go back to the heap before the set is given up, as the next owner clears
    // the list heads.
    if (m_counters->cachesOn.load(std::memory_order_relaxed))
        DrainCaches(true);
    RemoveReserved(this, 0);
    m_counters->inUse.store(0, std::memory_order_release);
}

// The thread-end hook is set before the switch, so no thread can fill a cache and end without a
// flush.
void CWin32HeapAllocator::EnableThreadCaches() {
    MemAllocTlsf::SetThreadEndFlush(FlushCallingThread);
    m_counters->cachesOn.store(1, std::memory_order_release);
}

void CWin32HeapAllocator::FlushClass(ThreadCache& cache, uint32_t cls, uint32_t keep) {
    while (cache.Count(cls) > keep) {
        void* user = cache.heads[cls];
        // A cached block's first word links to the next one, so it is read before the block is
        // freed.
        cache.heads[cls] = *static_cast<void**>(user);
        cache.AddCount(cls, -1);
        std::free(HeaderOf(user)->heap);
    }
}

// Reads other threads' counts without entering their caches, so the sum is exact only while those
// threads leave them alone.
uint32_t CWin32HeapAllocator::GetCachedBlockCount() const {
    uint32_t blocks = 0;
    for (const ThreadCache& cache : m_counters->caches)
        for (uint32_t cls = 0; cls < CACHE_CLASS_COUNT; ++cls)
            blocks += cache.Count(cls);
    return blocks;
}

void CWin32HeapAllocator::FlushCallingThread() {
    // Slot 0 means the thread has no cache; the others count from 1, hence slot - 1 below.
    const uint32_t slot = MemAllocTlsf::t_cacheSlot;
    if (!slot)
        return;
    for (CounterSet& set : s_counterSets) {
        if (!set.inUse.load(std::memory_order_acquire) || !set.cachesOn.load(std::memory_order_acquire))
            continue;
        ThreadCache& cache = set.caches[slot - 1];
        if (!MemAllocTlsf::CacheEnter(cache))
            continue;
        for (uint32_t cls = 0; cls < CACHE_CLASS_COUNT; ++cls)
            FlushClass(cache, cls, 0);
        MemAllocTlsf::CacheLeave(cache);
    }
}

// Another thread's cache is emptied once its owner is out of it and will not
// enter it again until the drain flag is cleared.
void CWin32HeapAllocator::DrainCaches(bool closing) {
    // One mutex for all drains: a second drain must not clear the flags while the first still
    // empties the lists.
    static pthread_mutex_t s_drainMutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&s_drainMutex);
    for (ThreadCache& cache : m_counters->caches)
        cache.drain.store(1, std::memory_order_relaxed);
    // After the barrier, an owner either sees its drain flag and stays out, or its busy flag is
    // visible here and is waited for. If the barrier fails, no list is touched.
    if (MemAllocTlsf::BarrierOnEveryThread()) {
        for (ThreadCache& cache : m_counters->caches) {
            while (cache.busy.load(std::memory_order_acquire)) {
#if defined(__x86_64__)
                __builtin_ia32_pause();
#endif
            }
            for (uint32_t cls = 0; cls < CACHE_CLASS_COUNT; ++cls)
                FlushClass(cache, cls, 0);
        }
    }
    // On closing the flags stay set, keeping threads out until a constructor resets them for the
    // next owner.
    for (ThreadCache& cache : m_counters->caches)
        cache.drain.store(closing ? 1 : 0, std::memory_order_release);
    pthread_mutex_unlock(&s_drainMutex);
}

// A block may be freed on another thread than it came from, so a single slot can wrap below zero;
// the sum modulo 2^32 is still right.
void CWin32HeapAllocator::GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) {
    uint32_t blocks = 0, bytes = 0;
    for (const Counter& counter : m_counters->slots) {
        blocks += counter.blocks.load(std::memory_order_relaxed);
        bytes += counter.bytes.load(std::memory_order_relaxed);
    }
    *blockCount = blocks;
    *count2 = 0;
    *liveBytes = bytes;
    *bytes2 = 0;
}

void* CWin32HeapAllocator::AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                                      unsigned line, uint32_t category, uint32_t flags, uint32_t* usable) {
    void* user = Alloc(bytes, alignment, zeroFill, file, line, category, flags);
    // An empty block also reports 0, so failure shows in the pointer.
    if (usable)
        *usable = user ? bytes : 0;
    return user;
}

void* CWin32HeapAllocator::Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                                 unsigned line, uint32_t category, uint32_t flags) {
    ASSERT(MathIsPow2(alignment));
    ASSERT(alignment <= ALIGNMENT);
    return AllocInline(bytes, alignment, zeroFill, file, line, category, flags);
}

void* CWin32HeapAllocator::HeapFull(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
                                    unsigned line, uint32_t category, uint32_t flags) {
    if (m_counters->cachesOn.load(std::memory_order_relaxed)) {
        DrainCaches(false);
        if (void* user = AllocFromHeap(bytes, zeroFill))
            return user;
    }
    if (!(flags & MEM_FLAG_MAY_FAIL))
        MemOutOfMemory(this, bytes, alignment, category, file, line, nullptr);
    return nullptr;
}

void CWin32HeapAllocator::Free(void* ptr) {
    FreeInline(ptr);
}

uint32_t CWin32HeapAllocator::FreeIfOwned(void* ptr) {
    Free(ptr);
    return 1;
}

uint32_t CWin32HeapAllocator::ResizeInPlace(void* ptr, uint32_t bytes) {
    BlockHeader* header = HeaderOf(ptr);
    const size_t room = malloc_usable_size(header->heap);
    const size_t offset = static_cast<size_t>(static_cast<char*>(ptr) - static_cast<char*>(header->heap));
    if (static_cast<size_t>(bytes) + HEADER_BYTES > room || static_cast<size_t>(bytes) + offset > room)
        return 0;
    // Shrinking from 100 to 40 adds 2^32 - 60, which wraps to the right total.
    Count(0, bytes - header->size);
    header->size = bytes;
    // A block that cannot hold every request of its new class stays out of the caches.
    const bool classed = ((static_cast<size_t>(bytes) + 15) & ~size_t(15)) + offset <= room;
    // With room 120 and offset 16, 100 bytes fit (116), but their class needs 112 + 16 = 128, so
    // the block is marked.
    header->flags = classed ? 0 : BLOCK_UNCLASSED;
    return 1;
}

uint32_t CWin32HeapAllocator::Size(const void* ptr) {
    return HeaderOf(ptr)->size;
}

uint32_t CWin32HeapAllocator::Owns(const void*) {
    return 1;
}

void CWin32HeapAllocator::Dump(IMemDumpNotify*) {}

bool CWin32HeapAllocator::HasBlockHeader(const void* ptr) {
    const BlockHeader* header = HeaderOf(ptr);
    const auto user = reinterpret_cast<unsigned_ptr>(ptr);
    const auto heap = reinterpret_cast<unsigned_ptr>(header->heap);
    // With a 16-byte header, the heap pointer must lie 16 to 31 bytes below the user address.
    // BLOCK_CACHED passes here, so a double free is told apart from a wrong address.
    return (header->flags & ~(BLOCK_CACHED | BLOCK_UNCLASSED)) == 0 && heap <= user - HEADER_BYTES &&
           heap > user - 2 * HEADER_BYTES;
}

}  // namespace Platform
