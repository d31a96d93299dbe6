/*
 * Serves small requests by moving a cursor through the newest block and gives requests of at least
 * the block size a block of their own. The cursor is kept as bytesLeft, counted back from the
 * block's end. TempHeap links its blocks through their first bytes and frees them together.
 * RollingTempHeap registers each block in a hash table under the page of its first usable byte, so
 * that a free can find the block from the bare pointer and lower its count. CRollingTempHeapGlobal
 * builds one such heap on demand behind a mutex. A heap must be initialised before its first
 * allocation.
 */
#include "Services/TempHeap/TempHeap.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstddef>
#include <new>

namespace {

inline uint8_t*& NextBlock(uint8_t* block) {
    return *reinterpret_cast<uint8_t**>(block);
}

inline uintptr_t AlignUp(uintptr_t value, uint32_t alignment) {
    // Works for powers of two: 0x1003 with 16 gives 0x1012, then 0x1010. The cast comes before the
    // inversion so that the mask keeps the upper address bits where pointers are wider than 32
    // bits.
    return (value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
}

uint8_t* NewTempBlock(TempHeap* heap, uint32_t usableBytes) {
    ASSERTMSG(usableBytes <= MAX_ALLOC - TEMP_HEAP_BLOCK_HEADER, "bytes <= MAX_ALLOC");
    return static_cast<uint8_t*>(
        MEM_ALLOC(heap->memArena, usableBytes + TEMP_HEAP_BLOCK_HEADER, heap->memCategory));
}

// Usable bytes of a rolling block start here, 16-byte aligned behind the header.
constexpr uint32_t ROLLING_HEADER_BYTES = (sizeof(RollingTempHeapBlock) + 15) & ~15u;

inline uintptr_t PageOf(uintptr_t p) {
    return p >> ROLLING_TEMP_PAGE_BITS << ROLLING_TEMP_PAGE_BITS;
}

// The new block has no live allocation yet; the caller raises count and lowers bytesLeft.
RollingTempHeapBlock* NewRollingBlock(RollingTempHeap* heap, uint32_t usableBytes, uint32_t kind) {
    ASSERTMSG(usableBytes <= MAX_ALLOC - ROLLING_HEADER_BYTES, "bytes <= MAX_ALLOC");
    void* memory = MEM_ALLOC(heap->memArena, usableBytes + ROLLING_HEADER_BYTES, heap->memCategory);
    RollingTempHeapBlock* block = ::new (memory) RollingTempHeapBlock();
    block->start = static_cast<uint8_t*>(memory) + ROLLING_HEADER_BYTES;
    block->end = block->start + usableBytes;
    block->keyOffset = 0;
    block->count = 0;
    block->bytesLeft = usableBytes;
    block->kind = kind;
    // The key is computed from start, so start and keyOffset must be set before the block is added
    // and must not change while it is in the table.
    heap->table.Add(block, RollingTempHeapBlock::KeyHash(block->Key()));
    return block;
}

void FreeRollingBlock(RollingTempHeap* heap, RollingTempHeapBlock* block) {
    // The table's node lies inside the block, so the block has to leave the table before its
    // memory is released.
    heap->table.Remove(block);
    block->~RollingTempHeapBlock();
    MemFree(block);
}

RollingTempHeapBlock* FindInPage(RollingTempHeap* heap, uintptr_t page, uintptr_t p) {
    RollingTempHeapBlock* block = heap->table.Find(page);
    // The range check rejects a different block that begins in the same page behind p. The end
    // itself counts as inside, because a request of 0 bytes in a full block returns that address.
    if (block && reinterpret_cast<uintptr_t>(block->start) <= p && p <= reinterpret_cast<uintptr_t>(block->end))
        return block;
    return nullptr;
}

// A regular block is at most one block size long and a large block's
// pointers lie near its start, so the block begins in p's page or in the
// page one block size before.
RollingTempHeapBlock* FindBlock(RollingTempHeap* heap, const void* ptr) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
    if (RollingTempHeapBlock* block = FindInPage(heap, PageOf(p), p))
        return block;
    return FindInPage(heap, PageOf(p - heap->blockSize), p);
}

}  // namespace

//============================================================================
// TempHeap
//============================================================================

void TempHeapInit(TempHeap* heap, uint32_t memArena, uint32_t memCategory) {
    TempHeapInitBlock(heap, TEMP_HEAP_BLOCK_SIZE, memArena, memCategory);
}

// Overwrites the chain without freeing it, so a heap that still holds blocks needs TempHeapReset
// first.
void TempHeapInitBlock(TempHeap* heap, uint32_t blockSize, uint32_t memArena, uint32_t memCategory) {
    heap->blockSize = blockSize;
    heap->memArena = memArena;
    heap->memCategory = memCategory;
    heap->blocks = nullptr;
    heap->bytesLeft = 0;
}

void* TempHeapAlloc(TempHeap* heap, uint32_t bytes) {
    if (bytes < heap->blockSize) {
        // An empty chain needs a block even for a request of 0 bytes.
        if (!heap->blocks || heap->bytesLeft < bytes) {
            uint8_t* block = NewTempBlock(heap, heap->blockSize);
            NextBlock(block) = heap->blocks;
            heap->blocks = block;
            heap->bytesLeft = heap->blockSize;
        }
        // After a first request of 100 bytes, bytesLeft is 3996 of 4096 and the next request
        // starts 100 bytes behind the header.
        uint8_t* p = heap->blocks + TEMP_HEAP_BLOCK_HEADER + (heap->blockSize - heap->bytesLeft);
        heap->bytesLeft -= bytes;
        return p;
    }
    uint8_t* block = NewTempBlock(heap, bytes);
    if (heap->blocks) {
        NextBlock(block) = NextBlock(heap->blocks);
        NextBlock(heap->blocks) = block;
    } else {
        NextBlock(block) = nullptr;
        heap->blocks = block;
        // The cursor arithmetic assumes a block of blockSize usable bytes, which this one need not
        // have. With 0 bytes left, the next small request of 1 byte or more opens a regular block
        // in front of it.
        heap->bytesLeft = 0;
    }
    return block + TEMP_HEAP_BLOCK_HEADER;
}

void* TempHeapAllocZero(TempHeap* heap, uint32_t bytes) {
    void* p = TempHeapAlloc(heap, bytes);
    MemZero(p, bytes);
    return p;
}

void* TempHeapAllocAligned(TempHeap* heap, uint32_t bytes, uint32_t alignment) {
    ASSERTMSG(alignment <= TEMP_HEAP_MAX_ALIGN, "align <= 128");
    ASSERTMSG(MathIsPow2(alignment), "MathIsPow2(align)");
    if (!alignment)
        alignment = 1;
    if (heap->blocks && bytes < heap->blockSize) {
        const uintptr_t next =
            reinterpret_cast<uintptr_t>(heap->blocks) + TEMP_HEAP_BLOCK_HEADER + (heap->blockSize - heap->bytesLeft);
        // Signed, because the padding can exceed what is left: 4 bytes left and 12 of padding give
        // -8, which fails the test below instead of wrapping to a huge value.
        const int64_t remain =
            static_cast<int64_t>(heap->bytesLeft) - static_cast<int64_t>(AlignUp(next, alignment) - next);
        if (remain >= static_cast<int64_t>(bytes)) {
            // Taking the padding off first moves the cursor to the aligned address, and the call
            // below then starts exactly there without opening a block.
            heap->bytesLeft = static_cast<uint32_t>(remain);
            return TempHeapAlloc(heap, bytes);
        }
    }
    ASSERTMSG(bytes <= MAX_ALLOC - alignment, "bytes <= MAX_ALLOC");
    // Rounding up skips at most alignment - 1 bytes, so the request still fits behind them. The
    // sum can cross the block size: 4000 bytes aligned to 128 ask for 4128 and get their own
    // block.
    void* p = TempHeapAlloc(heap, bytes + alignment);
    return reinterpret_cast<void*>(AlignUp(reinterpret_cast<uintptr_t>(p), alignment));
}

void TempHeapReset(TempHeap* heap) {
    for (uint8_t* block = heap->blocks; block;) {
        // The link is stored in the block, so it is read before the block is freed.
        uint8_t* older = NextBlock(block);
        MemFree(block);
        block = older;
    }
    heap->blocks = nullptr;
    heap->bytesLeft = 0;
}

//============================================================================
// RollingTempHeap
//============================================================================

void RollingTempHeapInit(RollingTempHeap* heap, uint32_t memArena, uint32_t memCategory) {
    heap->blockSize = ROLLING_TEMP_BLOCK_SIZE;
    heap->memArena = memArena;
    heap->memCategory = memCategory;
    heap->current = nullptr;
    CriticalSectionInit(&heap->lock);
    heap->table.Init(ListLinkOffset(&RollingTempHeapBlock::tableNode), nullptr,
                     ROLLING_TEMP_TABLE_SLOTS);
}

// A request of 0 bytes counts as a live allocation too and needs its own free.
void* RollingTempHeapAlloc(RollingTempHeap* heap, uint32_t bytes) {
    CCritSectLock lock(&heap->lock);
    if (bytes < heap->blockSize) {
        RollingTempHeapBlock* block = heap->current;
        // A current block whose count is 0 has all its bytes available, so any request in this
        // branch fits it. A block replaced here therefore has at least one live allocation, whose
        // free will release it.
        if (!block || block->bytesLeft < bytes) {
            // The old block stays in the table until its count returns to 0.
            block = NewRollingBlock(heap, heap->blockSize, ROLLING_TEMP_BLOCK_REGULAR);
            heap->current = block;
        }
        uint8_t* p = block->end - block->bytesLeft;
        block->bytesLeft -= bytes;
        ++block->count;
        return p;
    }
    RollingTempHeapBlock* block = NewRollingBlock(heap, bytes, ROLLING_TEMP_BLOCK_LARGE);
    block->count = 1;
    block->bytesLeft = 0;
    return block->start;
}

void* RollingTempHeapAllocAligned(RollingTempHeap* heap, uint32_t bytes, uint32_t alignment) {
    ASSERTMSG(alignment <= ROLLING_TEMP_MAX_ALIGN_ALLOC, "align <= ROLLING_TEMP_MAX_ALIGN_ALLOC");
    ASSERTMSG(MathIsPow2(alignment), "MathIsPow2(align)");
    if (!alignment)
        alignment = 1;
    ASSERTMSG(bytes <= MAX_ALLOC - alignment, "bytes <= MAX_ALLOC");
    // The result may lie up to alignment - 1 bytes behind the start of the reservation. No record
    // of that is needed, since a free only looks for the block around the pointer.
    void* p = RollingTempHeapAlloc(heap, bytes + alignment - 1);
    return reinterpret_cast<void*>(AlignUp(reinterpret_cast<uintptr_t>(p), alignment));
}

wchar* RollingTempHeapStrDup(RollingTempHeap* heap, const wchar* str) {
    const uint32_t chars = StrLen(str) + 1;
    ASSERTMSG(chars <= MAX_ALLOC / sizeof(wchar), "chars <= MAX_ALLOC");
    wchar* copy = static_cast<wchar*>(RollingTempHeapAlloc(heap, chars * static_cast<uint32_t>(sizeof(wchar))));
    MemCopy(copy, str, chars * static_cast<uint32_t>(sizeof(wchar)));
    return copy;
}

// Only the block's count changes, so each allocation must be freed exactly once; its bytes are not
// reused before the whole block is empty.
void RollingTempHeapFree(RollingTempHeap* heap, void* ptr) {
    CCritSectLock lock(&heap->lock);
    RollingTempHeapBlock* block = FindBlock(heap, ptr);
    ASSERTMSG(block, "block");
    if (!block)
        return;
    ASSERTMSG(block->count, "block->count");
    if (!block->count)
        return;
    if (--block->count)
        return;
    // The current block is kept and its cursor goes back to the start, which saves a release and a
    // new block when use swings around 0.
    if (block == heap->current)
        block->bytesLeft = static_cast<uint32_t>(block->end - block->start);
    else
        FreeRollingBlock(heap, block);
}

void RollingTempHeapReset(RollingTempHeap* heap) {
    CCritSectLock lock(&heap->lock);
    heap->current = nullptr;
    // Each pass removes the head from the table, so the loop takes the head afresh until none is
    // left.
    while (RollingTempHeapBlock* block = heap->table.Head())
        FreeRollingBlock(heap, block);
}

void RollingTempHeapDestroy(RollingTempHeap* heap) {
    // Reset takes and releases the lock itself, so it must finish before the lock is destroyed. No
    // other thread may still use the heap.
    RollingTempHeapReset(heap);
    heap->table.Destroy();
    CriticalSectionDestroy(&heap->lock);
}

uint32_t RollingTempHeapLive(RollingTempHeap* heap) {
    CCritSectLock lock(&heap->lock);
    uint32_t live = 0;
    for (RollingTempHeapBlock* block = heap->table.Head(); block; block = heap->table.Next(block))
        live += block->count;
    return live;
}

//============================================================================
// CRollingTempHeapGlobal
//============================================================================

RollingTempHeap* CRollingTempHeapGlobal::Get() {
    // Once the heap is built, this path takes no mutex. The acquire load pairs with the release
    // store below, so a thread that sees the pointer also sees the initialised heap.
    if (RollingTempHeap* heap = m_heap.load(std::memory_order_acquire))
        return heap;
    std::lock_guard<std::mutex> guard(m_build);
    // Looked up again, because another thread may have built the heap while this one waited for
    // the mutex.
    RollingTempHeap* heap = m_heap.load(std::memory_order_relaxed);
    if (!heap) {
        heap = MEM_NEW(m_memArena, m_memCategory, RollingTempHeap)();
        RollingTempHeapInit(heap, m_memArena, m_memCategory);
        m_heap.store(heap, std::memory_order_release);
    }
    return heap;
}

void CRollingTempHeapGlobal::Free(void* ptr) {
    // Holding the mutex through the free keeps Destroy from deleting the heap halfway through it.
    std::lock_guard<std::mutex> guard(m_build);
    if (RollingTempHeap* heap = m_heap.load(std::memory_order_relaxed))
        RollingTempHeapFree(heap, ptr);
}

void CRollingTempHeapGlobal::Destroy() {
    std::lock_guard<std::mutex> guard(m_build);
    // The pointer is cleared before the teardown, so IsBuilt is false from here on. Pointers
    // obtained earlier from Get become invalid.
    RollingTempHeap* heap = m_heap.exchange(nullptr, std::memory_order_acq_rel);
    if (!heap)
        return;
    RollingTempHeapDestroy(heap);
    MemDelete(heap);
}
