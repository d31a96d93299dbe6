#pragma once
// The allocator of arena 0 "Fallback": every request the other arenas cannot
// serve, from the C heap. Each block is the request, rounded up to 16 bytes,
// plus 16 bytes; the user address is the first 16-byte boundary after the
// heap's address, and the 16 bytes below it hold the requested size, the
// block's flags and the heap's address. It claims every address, so it must
// serve the lowest arena id.
//
// It relies on the C heap's own thread safety and takes no lock: the front
// end calls it without the memory lock. Its counters are kept per thread
// slot and summed when read, so they are exact whenever no other thread is
// allocating.
//
// Thread caches (once enabled; arena 0 has them where the arenas replace the
// C heap): a thread that owns its slot keeps the blocks of up to 1 KiB it
// frees, by class of requested size in 16-byte steps, and takes them back
// with no lock; each block is asked of the heap with its request rounded up
// to its class, so that any block of a class holds every request of it (a
// block resized past that is not cached). A cached block counts as free and
// is marked, so that freeing it again fails. Another thread empties a cache
// as the pools' caches are emptied: before the heap is reported full, and
// when the allocator goes; a thread's cache is emptied when the thread ends.

#include "Core/Platform/Common/Allocator.h"
#include "Core/Platform/Common/MemAllocTlsf.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Platform {

class CWin32HeapAllocator : public CBaseAllocator {
public:
    // The largest alignment served.
    static constexpr uint32_t ALIGNMENT = 16;
    static constexpr uint32_t HEADER_BYTES = 16;

    explicit CWin32HeapAllocator(uint32_t memArena);
    ~CWin32HeapAllocator() override;

    void* AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                     uint32_t category, uint32_t flags, uint32_t* usable) override;
    void* Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                uint32_t category, uint32_t flags) override;
    void Free(void* ptr) override;
    // 1 in every case, null included.
    uint32_t FreeIfOwned(void* ptr) override;
    // Succeeds only when the heap block already has room for bytes.
    uint32_t ResizeInPlace(void* ptr, uint32_t bytes) override;
    // The requested size.
    uint32_t Size(const void* ptr) override;
    uint32_t Owns(const void* ptr) override;
    void Dump(IMemDumpNotify* notify) override;
    void GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) override;

    // True when ptr has the header this allocator writes below its blocks
    // (the heap's address 16 to 31 bytes below it). A block straight from
    // malloc has the heap's own size word there instead.
    static bool HasBlockHeader(const void* ptr);

    // Serves small blocks from the calling threads' caches from now on.
    void EnableThreadCaches();
    // Gives the calling thread's cached blocks of every heap allocator back
    // to the heap (the thread is ending).
    static void FlushCallingThread();
    // Blocks held in thread caches (tests).
    uint32_t GetCachedBlockCount() const;

    // Alloc (an alignment of at most 16) and Free, inlined into the front end.
    void* AllocInline(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                      uint32_t category, uint32_t flags);
    void FreeInline(void* ptr);

    // Live blocks and bytes counted by the thread slot of the caller (a free
    // counts down on the freeing thread's slot), by its owner alone; threads
    // that share a slot count on one more counter, with atomic adds. The sum
    // over the counters is the allocator's.
    struct alignas(64) Counter {
        std::atomic<uint32_t> blocks{0};
        std::atomic<uint32_t> bytes{0};
    };
    // The largest request cached and the classes: class c holds blocks of
    // requests of up to c * 16 bytes (class 0, of empty blocks, stays empty).
    static constexpr uint32_t CACHE_MAX_BYTES = 1024;
    static constexpr uint32_t CACHE_CLASS_COUNT = CACHE_MAX_BYTES / 16 + 1;
    // The cache of the thread that owns a slot; blocks are linked through
    // their first user word. busy and drain as in the pools' caches; heads
    // and counts are written by whoever has the cache, counts read by tests.
    struct alignas(64) ThreadCache {
        std::atomic<uint32_t> busy{0};
        std::atomic<uint32_t> drain{0};
        std::atomic<uint8_t> counts[CACHE_CLASS_COUNT] = {};
        uint32_t Count(uint32_t cls) const { return counts[cls].load(std::memory_order_relaxed); }
        void AddCount(uint32_t cls, int delta) {
            counts[cls].store(static_cast<uint8_t>(Count(cls) + delta), std::memory_order_relaxed);
        }
        void* heads[CACHE_CLASS_COUNT] = {};
    };
    struct CounterSet {
        std::atomic<uint32_t> inUse{0};
        std::atomic<uint32_t> cachesOn{0};
        Counter slots[MemAllocTlsf::TLSF_HEAP_SLOT_COUNT + 1];
        ThreadCache caches[MemAllocTlsf::TLSF_HEAP_SLOT_COUNT];
    };

private:
    // The 16 bytes below a user address.
    struct BlockHeader {
        uint32_t size;   // requested bytes
        uint32_t flags;  // BLOCK_*
        void* heap;      // what the heap returned
    };
    // The block is in a thread cache; it was resized past its class.
    static constexpr uint32_t BLOCK_CACHED = 1;
    static constexpr uint32_t BLOCK_UNCLASSED = 2;
    static_assert(sizeof(BlockHeader) == HEADER_BYTES);
    static BlockHeader* HeaderOf(const void* user) {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(user)) - HEADER_BYTES);
    }
    void Count(uint32_t blocks, uint32_t bytes);
    // A thread's first count, and every count of a thread that shares its slot.
    [[gnu::noinline]] void CountSlow(uint32_t blocks, uint32_t bytes) {
        bool alone = false;
        const uint32_t slot = MemAllocTlsf::ThreadSlotOf(&alone);
        Counter& counter = m_counters->slots[alone ? slot : MemAllocTlsf::TLSF_HEAP_SLOT_COUNT];
        if (alone) {
            counter.blocks.store(counter.blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
            counter.bytes.store(counter.bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
        } else {
            counter.blocks.fetch_add(blocks, std::memory_order_relaxed);
            counter.bytes.fetch_add(bytes, std::memory_order_relaxed);
        }
    }
    // The heap failed: the caches go back and the request is asked again;
    // then null when it may fail, else the out-of-memory path.
    void* HeapFull(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                   uint32_t category, uint32_t flags);
    // A cached block of the request's class, or null.
    void* AllocCached(uint32_t bytes, uint32_t zeroFill);
    // A new block of the C heap, rounded up to its class, with its header;
    // null when the heap has none.
    void* AllocFromHeap(uint32_t bytes, uint32_t zeroFill);
    // Puts a freed block in the calling thread's cache; false when it has none.
    bool FreeToCache(void* ptr, BlockHeader* header, uint32_t size);
    [[gnu::noinline]] static void FlushClass(ThreadCache& cache, uint32_t cls, uint32_t keep);
    // Empties every thread's cache; closing keeps them shut for good.
    void DrainCaches(bool closing);
    // Blocks a class keeps: 16 KiB of them, at most 64.
    static uint32_t CacheLimit(uint32_t cls) {
        const uint32_t n = (16u << 10) / (cls ? cls * 16 : 16);
        return n > 64 ? 64 : n;
    }

    CounterSet* m_counters;
};

inline void CWin32HeapAllocator::Count(uint32_t blocks, uint32_t bytes) {
    const uint32_t slot = MemAllocTlsf::t_slot;
    if (slot && MemAllocTlsf::t_slotAlone) {
        Counter& counter = m_counters->slots[slot - 1];
        counter.blocks.store(counter.blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
        counter.bytes.store(counter.bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
        return;
    }
    CountSlow(blocks, bytes);
}

inline void* CWin32HeapAllocator::AllocCached(uint32_t bytes, uint32_t zeroFill) {
    const uint32_t slot = MemAllocTlsf::t_cacheSlot;
    if (!slot || !m_counters->cachesOn.load(std::memory_order_relaxed))
        return nullptr;
    ThreadCache& cache = m_counters->caches[slot - 1];
    const uint32_t cls = (bytes + 15) >> 4;
    if (!MemAllocTlsf::CacheEnter(cache))
        return nullptr;
    void* user = cache.heads[cls];
    if (user) {
        cache.heads[cls] = *static_cast<void**>(user);
        cache.AddCount(cls, -1);
        BlockHeader* header = HeaderOf(user);
        header->size = bytes;
        header->flags = 0;
    }
    MemAllocTlsf::CacheLeave(cache);
    if (!user)
        return nullptr;
    Count(1, bytes);
    // The whole block, as the heap clears it.
    if (zeroFill)
        return std::memset(user, 0, cls * 16);
    return user;
}

inline void* CWin32HeapAllocator::AllocInline(uint32_t bytes, uint32_t alignment, uint32_t zeroFill,
                                              const char* file, unsigned line, uint32_t category, uint32_t flags) {
    // Blocks of 0 bytes have no room for the cache's link.
    if (bytes - 1 < CACHE_MAX_BYTES) {
        if (void* user = AllocCached(bytes, zeroFill))
            return user;
    }
    if (void* user = AllocFromHeap(bytes, zeroFill))
        return user;
    return HeapFull(bytes, alignment, zeroFill, file, line, category, flags);
}

inline void* CWin32HeapAllocator::AllocFromHeap(uint32_t bytes, uint32_t zeroFill) {
    // Rounded up to the class, for the caches.
    const size_t total = ((static_cast<size_t>(bytes) + 15) & ~size_t(15)) + HEADER_BYTES;
    void* heap = zeroFill ? std::calloc(1, total) : std::malloc(total);
    if (!heap)
        return nullptr;
    const unsigned_ptr user = (reinterpret_cast<unsigned_ptr>(heap) + HEADER_BYTES) & ~unsigned_ptr(ALIGNMENT - 1);
    void* userPtr = reinterpret_cast<void*>(user);
    BlockHeader* header = HeaderOf(userPtr);
    header->size = bytes;
    header->flags = 0;
    header->heap = heap;
    Count(1, bytes);
    return userPtr;
}

inline bool CWin32HeapAllocator::FreeToCache(void* ptr, BlockHeader* header, uint32_t size) {
    const uint32_t slot = MemAllocTlsf::t_cacheSlot;
    if (!slot || !m_counters->cachesOn.load(std::memory_order_relaxed) || header->flags)
        return false;
    ThreadCache& cache = m_counters->caches[slot - 1];
    if (!MemAllocTlsf::CacheEnter(cache))
        return false;
    const uint32_t cls = (size + 15) >> 4;
    if (cache.Count(cls) >= CacheLimit(cls))
        FlushClass(cache, cls, CacheLimit(cls) / 2);
    header->flags = BLOCK_CACHED;
    *static_cast<void**>(ptr) = cache.heads[cls];
    cache.heads[cls] = ptr;
    cache.AddCount(cls, 1);
    MemAllocTlsf::CacheLeave(cache);
    return true;
}

inline void CWin32HeapAllocator::FreeInline(void* ptr) {
    if (!ptr)
        return;
    BlockHeader* header = HeaderOf(ptr);
    // A misaligned or foreign address, or a block freed twice, would be
    // given to the heap or handed out again from a cache.
    const auto user = reinterpret_cast<unsigned_ptr>(ptr);
    const auto heap = reinterpret_cast<unsigned_ptr>(header->heap);
    ASSERTMSG((user & (ALIGNMENT - 1)) == 0 && heap <= user - HEADER_BYTES && heap > user - 2 * HEADER_BYTES,
              "HasBlockHeader(ptr)");
    ASSERTMSG(!(header->flags & BLOCK_CACHED), "!(header->flags & BLOCK_CACHED)");
    const uint32_t size = header->size;
    Count(~0u, 0u - size);
    if (size - 1 < CACHE_MAX_BYTES && FreeToCache(ptr, header, size))
        return;
    std::free(header->heap);
}

}  // namespace Platform
