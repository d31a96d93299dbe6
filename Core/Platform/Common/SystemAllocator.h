#pragma once
// The stand-in for the two-level segregated-fit allocator when the arenas
// are served by the C heap (VL_SYSTEM_MALLOC), so that the sanitizers see
// every block. Each block is its own heap block with a 16-byte header below
// the user address. Sizes round as the pool allocator rounds them, and the
// pool's capacity stays a byte budget, so a full arena fails the same way and
// the front end falls back to arena 0 as it does over a real pool.
//
// Ownership is answered from a table of the live user addresses, so that any
// address (video memory, a foreign pointer) can be asked about without being
// read. The table holds the addresses complemented: it does not keep the
// blocks reachable, and the leak checker still sees a block nobody frees.

#include "Core/Platform/Common/Allocator.h"

namespace Platform {

class CSystemAllocator : public CBaseAllocator {
public:
    // parentArena -1: no backing; otherwise one block of capacity bytes is
    // taken from the parent, as a pool would be.
    CSystemAllocator(uint32_t memArena, uint32_t parentArena, uint32_t capacity);
    ~CSystemAllocator() override;

    void* AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                     uint32_t category, uint32_t flags, uint32_t* usable) override;
    void* Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                uint32_t category, uint32_t flags) override;
    void Free(void* ptr) override;
    uint32_t FreeIfOwned(void* ptr) override;
    // 1 only when bytes still fit the block's usable size.
    uint32_t ResizeInPlace(void* ptr, uint32_t bytes) override;
    // The usable size: the request rounded as the pool rounds it.
    uint32_t Size(const void* ptr) override;
    uint32_t Owns(const void* ptr) override;
    void Dump(IMemDumpNotify* notify) override;

    // Bytes of the budget in use: block sizes with their 8-byte pool headers.
    uint32_t GetBudgetUsed() const { return m_used; }

private:
    bool Contains(unsigned_ptr address) const;
    void Insert(unsigned_ptr address);
    void Remove(unsigned_ptr address);
    void Grow();

    unsigned_ptr* m_slots = nullptr;  // complemented addresses; 0 is a free slot
    uint32_t m_slotCount = 0;         // a power of two
    uint32_t m_tableCount = 0;
    void* m_pool = nullptr;
    uint32_t m_capacity;
    uint32_t m_addressableRange;
    uint32_t m_budget;
    uint32_t m_used = 0;
};

}  // namespace Platform
