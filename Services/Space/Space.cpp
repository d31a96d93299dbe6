/*
 * Recycles scratch memory. A request takes the largest released block and grows it if it is too
 * small; a new one is made only when nothing is cached or the request is over the caching limit.
 * The table finds a record from the bare pointer given to Free, so a record stays there while its
 * block is cached. SpaceAlloc and SpaceFree forward to one global instance.
 */
#include "Services/Space/SpaceCache.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace Space {

namespace {

constexpr uint32_t SPACE_TABLE_SLOTS = 1024;

void* NewMemory(uint32_t bytes) {
    return MemAlloc(MEM_ARENA_TEMP, bytes, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0);
}

}  // namespace

CSpace::CSpace() {
    m_cache.SetLinkOffset(ListLinkOffset(&CSpaceBlock::m_priority));
    m_table.Init(ListLinkOffset(&CSpaceBlock::m_tableNode), nullptr, SPACE_TABLE_SLOTS);
}

CSpace::~CSpace() {
    m_lock.Enter();
    // A record that is not linked in the queue belongs to a block still handed out.
    for (CSpaceBlock* block = m_table.Head(); block; block = m_table.Next(block))
        ASSERTMSG(block->m_priority.IsLinked(), "spaceReleased");
    m_cache.Clear();
    while (CSpaceBlock* block = m_table.Head()) {
        m_table.Remove(block);
        MemFree(block->Memory());
        MemDelete(block);
    }
    m_table.Destroy();
    m_lock.Leave();
}

void CSpace::AddToTable(CSpaceBlock* block, void* memory) {
    const unsigned_ptr key = reinterpret_cast<unsigned_ptr>(memory);
    block->SetValue(key);
    m_table.Add(block, CSpaceBlock::KeyHash(key));
}

void* CSpace::Alloc(uint32_t bytes, uint32_t zeroFill) {
    ASSERT(bytes > 0);
    void* memory;
    {
        CCritSectLock lock(m_lock);
        CSpaceBlock* block = nullptr;
        if (m_cache.Count() && bytes <= SPACE_MAX_CACHED_BYTES) {
            // The largest cached block, whatever its excess.
            block = m_cache.Pop();
            // The popped block is the largest, so if it is too small, no cached one fits: with 100
            // bytes cached, a request for 300 grows that block. The record leaves the table first
            // because its key, the address, may change.
            if (block->m_priority.GetValue() < bytes) {
                m_table.Remove(block);
                void* old = block->Memory();
                if (!MemResizeInPlace(old, bytes)) {
                    ASSERTMSG(old != nullptr, "Ptr() != NULL");
                    MemFree(old);
                    old = NewMemory(bytes);
                }
                // Only growth changes the recorded size: a 1000-byte block reused for 10 bytes
                // still queues as 1000.
                block->m_priority.SetValue(bytes);
                AddToTable(block, old);
            }
        } else {
            block = MEM_NEW(MEM_ARENA_TEMP, MEM_CATEGORY_SERVICES, CSpaceBlock)();
            block->m_priority.SetValue(bytes);
            AddToTable(block, NewMemory(bytes));
        }
        memory = block->Memory();
    }
    // The block already belongs to the caller, so it is cleared outside the lock.
    if (zeroFill)
        MemZero(memory, bytes);
    return memory;
}

void CSpace::Free(void* ptr) {
    CCritSectLock lock(m_lock);
    CSpaceBlock* block = m_table.Find(reinterpret_cast<unsigned_ptr>(ptr));
    ASSERTMSG(block, "space");
    if (block->m_priority.GetValue() <= SPACE_MAX_CACHED_BYTES) {
        m_cache.Add(block);
        return;
    }
    m_table.Remove(block);
    MemFree(block->Memory());
    MemDelete(block);
}

uint32_t CSpace::CachedCount() {
    CCritSectLock lock(m_lock);
    return m_cache.Count();
}

}  // namespace Space

namespace {

// The global instance, made at start-up and destroyed at exit.
Space::CSpace s_space;

}  // namespace

void* SpaceAlloc(uint32_t bytes, uint32_t zeroFill) {
    return s_space.Alloc(bytes, zeroFill);
}

void SpaceFree(void* ptr) {
    s_space.Free(ptr);
}
