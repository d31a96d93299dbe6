#include "Core/Platform/Common/HeapAllocator.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace Platform {

namespace {

// The 16 bytes below a user address.
struct HeapBlockHeader {
    uint32_t size;  // requested bytes
    uint32_t unused;
    void* heap;  // what the heap returned
};
static_assert(sizeof(HeapBlockHeader) == CWin32HeapAllocator::HEADER_BYTES);

inline HeapBlockHeader* HeaderOf(const void* user) {
    return reinterpret_cast<HeapBlockHeader*>(const_cast<char*>(static_cast<const char*>(user)) -
                                              sizeof(HeapBlockHeader));
}

}  // namespace

// glibc has one process heap and no private ones; blocks still allocated
// when the allocator goes stay with it.
CWin32HeapAllocator::CWin32HeapAllocator(uint32_t memArena) : CBaseAllocator(memArena, NO_PARENT_ARENA) {
    AddReserved(this, 0);
}

CWin32HeapAllocator::~CWin32HeapAllocator() {
    RemoveReserved(this, 0);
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
    const size_t total = static_cast<size_t>(bytes) + HEADER_BYTES;
    void* heap = zeroFill ? std::calloc(1, total) : std::malloc(total);
    if (!heap) {
        if (flags & MEM_FLAG_MAY_FAIL)
            return nullptr;
        MemOutOfMemory(this, bytes, alignment, category, file, line, nullptr);
    }
    const unsigned_ptr user = (reinterpret_cast<unsigned_ptr>(heap) + HEADER_BYTES) & ~unsigned_ptr(ALIGNMENT - 1);
    void* userPtr = reinterpret_cast<void*>(user);
    HeapBlockHeader* header = HeaderOf(userPtr);
    header->size = bytes;
    header->unused = 0;
    header->heap = heap;
    RecordAllocation(userPtr, bytes, category, file, line);
    return userPtr;
}

void CWin32HeapAllocator::Free(void* ptr) {
    if (!ptr)
        return;
    HeapBlockHeader* header = HeaderOf(ptr);
    RecordFree(ptr, header->size);
    void* heap = header->heap;
    std::free(heap);
}

uint32_t CWin32HeapAllocator::FreeIfOwned(void* ptr) {
    Free(ptr);
    return 1;
}

uint32_t CWin32HeapAllocator::ResizeInPlace(void* ptr, uint32_t bytes) {
    HeapBlockHeader* header = HeaderOf(ptr);
    const size_t room = malloc_usable_size(header->heap);
    const size_t offset = static_cast<size_t>(static_cast<char*>(ptr) - static_cast<char*>(header->heap));
    if (static_cast<size_t>(bytes) + HEADER_BYTES > room || static_cast<size_t>(bytes) + offset > room)
        return 0;
    RecordResize(ptr, header->size, bytes);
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
    const HeapBlockHeader* header = HeaderOf(ptr);
    const auto user = reinterpret_cast<unsigned_ptr>(ptr);
    const auto heap = reinterpret_cast<unsigned_ptr>(header->heap);
    return header->unused == 0 && heap <= user - HEADER_BYTES && heap > user - 2 * HEADER_BYTES;
}

}  // namespace Platform
