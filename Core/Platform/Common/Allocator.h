#pragma once
// The interface through which the arena front end reaches each arena's
// allocator. It calls it under the memory lock, so allocators take no lock of
// their own; the pool allocator (MemAllocTlsf) is the exception: it takes its
// own locks and is called without the memory lock.

#include "Core/Basics/Types.h"

namespace Platform {

class IMemDumpNotify;

class IAllocator {
public:
    virtual ~IAllocator() = default;

    // Returns the block, or null (usable then 0); null only with MEM_FLAG_MAY_FAIL.
    virtual void* AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                             uint32_t category, uint32_t flags, uint32_t* usable) = 0;
    virtual void* Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                        uint32_t category, uint32_t flags) = 0;
    virtual void Free(void* ptr) = 0;
    // Frees the block and returns 1 when the address is this allocator's, else 0.
    virtual uint32_t FreeIfOwned(void* ptr) = 0;
    // 1 when the block now holds bytes without moving, else 0 (unchanged).
    virtual uint32_t ResizeInPlace(void* ptr, uint32_t bytes) = 0;
    virtual uint32_t Size(const void* ptr) = 0;
    virtual uint32_t Owns(const void* ptr) = 0;
    // Walks the live blocks for a report.
    virtual void Dump(IMemDumpNotify* notify) = 0;

    virtual uint32_t GetArena() = 0;
    virtual uint32_t GetParentArena() = 0;
    virtual uint64_t GetReservedBytes() = 0;
    virtual void GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) = 0;
    // Records, or forgets, memory held outside the arenas.
    virtual void Track(const void* ptr, uint32_t bytes, const char* file, unsigned line, uint32_t category) = 0;
    virtual void Untrack(const void* ptr, uint32_t* out) = 0;
};

// What every allocator shares: the arena it serves, the arena that backs it
// (-1 for none) and its counters. The counters are plain 32-bit values
// updated under the lock that serialises the allocator; they wrap silently.
class CBaseAllocator : public IAllocator {
public:
    static constexpr uint32_t NO_PARENT_ARENA = 0xFFFFFFFFu;

    CBaseAllocator(uint32_t memArena, uint32_t parentArena);
    ~CBaseAllocator() override;
    CBaseAllocator(const CBaseAllocator&) = delete;
    CBaseAllocator& operator=(const CBaseAllocator&) = delete;

    // Arena allocators live in their arena's storage and are destroyed in
    // place; an allocator made with MEM_NEW is deleted back into its arena.
    static void operator delete(void* ptr);

    uint32_t GetArena() override;
    uint32_t GetParentArena() override;
    uint64_t GetReservedBytes() override;
    // Live block count, 0, live bytes, 0.
    void GetStats(uint32_t* blockCount, uint32_t* count2, uint32_t* liveBytes, uint32_t* bytes2) override;
    // Only a tracking allocator may be given outside memory.
    void Track(const void* ptr, uint32_t bytes, const char* file, unsigned line, uint32_t category) override;
    void Untrack(const void* ptr, uint32_t* out) override;

protected:
    void AddReserved(const void* ptr, uint32_t bytes);
    void RemoveReserved(const void* ptr, uint32_t bytes);
    void RecordAllocation(const void* ptr, uint32_t bytes, uint32_t category, const char* file, unsigned line);
    void RecordFree(const void* ptr, uint32_t bytes);
    void RecordResize(const void* ptr, uint32_t oldBytes, uint32_t newBytes);

private:
    uint32_t m_memArena;
    uint32_t m_parentArena;
    uint32_t m_reservedBytes = 0;
    uint32_t m_blockCount = 0;
    uint32_t m_liveBytes = 0;
};

}  // namespace Platform
