#pragma once
// Bump allocators for short-lived data, carving allocations out of blocks
// from a memory arena.
//
// TempHeap: one owner, no lock, no single frees; TempHeapReset releases
// everything. RollingTempHeap: shared between threads under a lock; each
// block counts its live allocations and is recycled (the current block) or
// released when the count returns to 0.

#include "Core/Basics/Types.h"
#include "Core/Common/Startup.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Sync.h"

#include <atomic>
#include <mutex>

constexpr uint32_t TEMP_HEAP_BLOCK_SIZE = 4096;
// Bytes in front of a temp-heap block's usable bytes: the link to the next
// older block.
constexpr uint32_t TEMP_HEAP_BLOCK_HEADER = sizeof(void*);
constexpr uint32_t TEMP_HEAP_MAX_ALIGN = 128;

constexpr uint32_t ROLLING_TEMP_BLOCK_SIZE = 4096;
constexpr uint32_t ROLLING_TEMP_MAX_ALIGN_ALLOC = 128;
// The block table's slots before it grows.
constexpr uint32_t ROLLING_TEMP_TABLE_SLOTS = 1024;
constexpr uint32_t ROLLING_TEMP_TABLE_MAX_SLOTS = 1u << 20;
// A block is found by the 4 KB page of its first usable byte.
constexpr uint32_t ROLLING_TEMP_PAGE_BITS = 12;

enum ERollingTempBlockKind : uint32_t {
    ROLLING_TEMP_BLOCK_REGULAR = 1,
    ROLLING_TEMP_BLOCK_LARGE = 2,
};

struct TempHeap {
    uint32_t blockSize = TEMP_HEAP_BLOCK_SIZE;
    uint32_t memArena = 0;
    uint32_t memCategory = 0;
    uint8_t* blocks = nullptr;  // newest block; each begins with the next older one
    uint32_t bytesLeft = 0;     // unused bytes at the end of the newest block
};

// The header in front of a rolling heap block's usable bytes.
struct RollingTempHeapBlock {
    using KeyArg = uintptr_t;
    static uint32_t KeyHash(uintptr_t page) {
        return HashU64Bytes(&page);
    }
    bool KeyEquals(uintptr_t page) const {
        return Key() == page;
    }
    uintptr_t Key() const {
        return (reinterpret_cast<uintptr_t>(start) >> ROLLING_TEMP_PAGE_BITS << ROLLING_TEMP_PAGE_BITS) - keyOffset;
    }

    uint8_t* start;      // first usable byte
    uint8_t* end;        // one past the last usable byte
    uint32_t keyOffset;  // 0
    uint32_t count;      // live allocations
    uint32_t bytesLeft;  // unused bytes at the end
    uint32_t kind;       // ERollingTempBlockKind
    THashNode<RollingTempHeapBlock> tableNode;
};

struct RollingTempHeap {
    uint32_t blockSize = ROLLING_TEMP_BLOCK_SIZE;
    uint32_t memArena = 0;
    uint32_t memCategory = 0;
    RollingTempHeapBlock* current = nullptr;  // where small allocations come from
    CriticalSection lock;
    THash<RollingTempHeapBlock> table{ROLLING_TEMP_TABLE_MAX_SLOTS};  // every live block, by page
};

void TempHeapInit(TempHeap* heap, uint32_t memArena, uint32_t memCategory);
void TempHeapInitBlock(TempHeap* heap, uint32_t blockSize, uint32_t memArena, uint32_t memCategory);
// Requests of at least the block size get a block of their own, linked behind
// the newest so that its unused bytes stay available.
void* TempHeapAlloc(TempHeap* heap, uint32_t bytes);
void* TempHeapAllocZero(TempHeap* heap, uint32_t bytes);
// alignment: a power of two, at most 128.
void* TempHeapAllocAligned(TempHeap* heap, uint32_t bytes, uint32_t alignment);
// Frees every block; the heap can be used again.
void TempHeapReset(TempHeap* heap);

void RollingTempHeapInit(RollingTempHeap* heap, uint32_t memArena, uint32_t memCategory);
void* RollingTempHeapAlloc(RollingTempHeap* heap, uint32_t bytes);
// alignment: a power of two, at most ROLLING_TEMP_MAX_ALIGN_ALLOC.
void* RollingTempHeapAllocAligned(RollingTempHeap* heap, uint32_t bytes, uint32_t alignment);
// A copy of the string with its terminator.
wchar* RollingTempHeapStrDup(RollingTempHeap* heap, const wchar* str);
void RollingTempHeapFree(RollingTempHeap* heap, void* ptr);
// Frees every block at once, live allocations included.
void RollingTempHeapReset(RollingTempHeap* heap);
// Reset, then destroys the table and the lock.
void RollingTempHeapDestroy(RollingTempHeap* heap);
// Live allocations of every block (a count for reports and tests).
uint32_t RollingTempHeapLive(RollingTempHeap* heap);

// A program-wide rolling heap. Its module's start-up initialiser builds it
// and returns Destroy as its exit function; a program that runs no start-up
// (a test program) builds it on first use.
class CRollingTempHeapGlobal {
public:
    constexpr CRollingTempHeapGlobal(uint32_t memArena, uint32_t memCategory)
        : m_memArena(memArena), m_memCategory(memCategory) {}
    CRollingTempHeapGlobal(const CRollingTempHeapGlobal&) = delete;
    CRollingTempHeapGlobal& operator=(const CRollingTempHeapGlobal&) = delete;

    RollingTempHeap* Get();
    // Releases one allocation. Once the heap is destroyed its blocks are gone
    // with every allocation in them, and a free of one (a cache emptied by a
    // later exit function) does nothing.
    void Free(void* ptr);
    // Every block freed, live allocations included; a later Get builds anew.
    void Destroy();
    bool IsBuilt() const { return m_heap.load(std::memory_order_acquire) != nullptr; }

private:
    uint32_t m_memArena;
    uint32_t m_memCategory;
    std::atomic<RollingTempHeap*> m_heap{nullptr};
    std::mutex m_build;
};

// The start-up step of a shared heap: built at start-up, destroyed at exit.
// STARTUP_INIT(order, "Module.Heap", RollingTempHeapStartup<s_heap>);
template <CRollingTempHeapGlobal& HEAP>
StartupExitFn RollingTempHeapStartup() {
    HEAP.Get();
    return [] { HEAP.Destroy(); };
}
