#include "Core/Platform/Common/HeapAllocator.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocTlsf.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace Platform {

namespace {

// Static, handed to the allocators that exist at once, so that a free racing
// with an allocator's end still counts into valid memory.
constexpr uint32_t COUNTER_SET_COUNT = 8;
constinit CWin32HeapAllocator::CounterSet s_counterSets[COUNTER_SET_COUNT];

}  // namespace

// glibc has one process heap and no private ones; blocks still allocated
// when the allocator goes stay with it.
CWin32HeapAllocator::CWin32HeapAllocator(uint32_t memArena) : CBaseAllocator(memArena, NO_PARENT_ARENA) {
    m_counters = nullptr;
    for (CounterSet& set : s_counterSets) {
        uint32_t expected = 0;
        if (!set.inUse.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            continue;
        for (Counter& counter : set.slots) {
            counter.blocks.store(0, std::memory_order_relaxed);
            counter.bytes.store(0, std::memory_order_relaxed);
        }
        m_counters = &set;
        break;
    }
    ASSERTMSG(m_counters, "A heap allocator's counters are free.");
    AddReserved(this, 0);
}

CWin32HeapAllocator::~CWin32HeapAllocator() {
    RemoveReserved(this, 0);
    m_counters->inUse.store(0, std::memory_order_release);
}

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

void* CWin32HeapAllocator::HeapFull(uint32_t bytes, uint32_t alignment, const char* file, unsigned line,
                                    uint32_t category, uint32_t flags) {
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
    Count(0, bytes - header->size);
    header->size = bytes;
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
    return header->unused == 0 && heap <= user - HEADER_BYTES && heap > user - 2 * HEADER_BYTES;
}

}  // namespace Platform
