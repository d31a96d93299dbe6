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

private:
    void Count(uint32_t blocks, uint32_t bytes);

    struct CounterSet;
    CounterSet* m_counters;
};

}  // namespace Platform
