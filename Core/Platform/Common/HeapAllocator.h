#pragma once
// The allocator of arena 0 "Fallback": every request the other arenas cannot
// serve, from the C heap. Each block is the request plus 16 bytes; the user
// address is the first 16-byte boundary after the heap's address, and the 16
// bytes below it hold the requested size and the heap's address. It claims
// every address, so it must serve the lowest arena id.
//
// It relies on the C heap's own thread safety and takes no lock: the front
// end calls it without the memory lock. Its counters are kept per thread
// slot and summed when read, so they are exact whenever no other thread is
// allocating.

#include "Core/Platform/Common/Allocator.h"
#include "Core/Platform/Common/MemAllocTlsf.h"

#include <atomic>
#include <cstdlib>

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
    struct CounterSet {
        std::atomic<uint32_t> inUse{0};
        Counter slots[MemAllocTlsf::TLSF_HEAP_SLOT_COUNT + 1];
    };

private:
    // The 16 bytes below a user address.
    struct BlockHeader {
        uint32_t size;  // requested bytes
        uint32_t unused;
        void* heap;  // what the heap returned
    };
    static_assert(sizeof(BlockHeader) == HEADER_BYTES);
    static BlockHeader* HeaderOf(const void* user) {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(user)) - HEADER_BYTES);
    }
    void Count(uint32_t blocks, uint32_t bytes);
    // Null when the request may fail, else the out-of-memory path.
    void* HeapFull(uint32_t bytes, uint32_t alignment, const char* file, unsigned line, uint32_t category,
                   uint32_t flags);

    CounterSet* m_counters;
};

inline void CWin32HeapAllocator::Count(uint32_t blocks, uint32_t bytes) {
    bool alone = MemAllocTlsf::t_slotAlone;
    uint32_t slot = MemAllocTlsf::t_slot;
    slot = slot ? slot - 1 : MemAllocTlsf::ThreadSlotOf(&alone);
    Counter& counter = m_counters->slots[alone ? slot : MemAllocTlsf::TLSF_HEAP_SLOT_COUNT];
    if (alone) {
        counter.blocks.store(counter.blocks.load(std::memory_order_relaxed) + blocks, std::memory_order_relaxed);
        counter.bytes.store(counter.bytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
    } else {
        counter.blocks.fetch_add(blocks, std::memory_order_relaxed);
        counter.bytes.fetch_add(bytes, std::memory_order_relaxed);
    }
}

inline void* CWin32HeapAllocator::AllocInline(uint32_t bytes, uint32_t alignment, uint32_t zeroFill,
                                              const char* file, unsigned line, uint32_t category, uint32_t flags) {
    const size_t total = static_cast<size_t>(bytes) + HEADER_BYTES;
    void* heap = zeroFill ? std::calloc(1, total) : std::malloc(total);
    if (!heap)
        return HeapFull(bytes, alignment, file, line, category, flags);
    const unsigned_ptr user = (reinterpret_cast<unsigned_ptr>(heap) + HEADER_BYTES) & ~unsigned_ptr(ALIGNMENT - 1);
    void* userPtr = reinterpret_cast<void*>(user);
    BlockHeader* header = HeaderOf(userPtr);
    header->size = bytes;
    header->unused = 0;
    header->heap = heap;
    Count(1, bytes);
    return userPtr;
}

inline void CWin32HeapAllocator::FreeInline(void* ptr) {
    if (!ptr)
        return;
    BlockHeader* header = HeaderOf(ptr);
    Count(~0u, 0u - header->size);
    std::free(header->heap);
}

}  // namespace Platform
