#pragma once
// Space::CSpace, the block cache behind SpaceAlloc and SpaceFree. Every
// block, cached or handed out, is in a table keyed by its address; released
// blocks of up to SPACE_MAX_CACHED_BYTES also wait in a queue ordered by
// size, largest first. One lock guards the queue, the table and the records.

#include "Core/Basics/Types.h"
#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/PriQ/PriQ.h"
#include "Services/Space/Space.h"

namespace Space {

// A block: its address is the table key, its size the queue priority (the
// size most recently asked for it).
class CSpaceBlock : public THashKeyVal<unsigned_ptr> {
public:
    void* Memory() const {
        return reinterpret_cast<void*>(m_value);
    }

    TPriorityNumeric<CSpaceBlock> m_priority;
    THashNode<CSpaceBlock> m_tableNode;
};

class CSpace {
public:
    CSpace();
    // Every block must have been released.
    ~CSpace();
    CSpace(const CSpace&) = delete;
    CSpace& operator=(const CSpace&) = delete;

    void* Alloc(uint32_t bytes, uint32_t zeroFill);
    void Free(void* ptr);

    uint32_t CachedCount();

private:
    void AddToTable(CSpaceBlock* block, void* memory);

    TPriQ<CSpaceBlock, TPriorityNumeric<CSpaceBlock>> m_cache;
    THash<CSpaceBlock> m_table;
    CCritSect m_lock;
};

}  // namespace Space
