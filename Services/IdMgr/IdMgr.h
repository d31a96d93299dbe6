#pragma once
// TIdMgr: hands out small integer ids for objects and maps ids back to them,
// reusing the most recently freed id first. The first id is 0. No lock: a
// manager belongs to its owner's thread.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

template <typename T>
class TIdMgr {
public:
    explicit TIdMgr(int32_t memArena = MEM_ARENA_DEFAULT) {
        m_refArray.memArena = memArena;
        m_freeIds.memArena = memArena;
    }
    TIdMgr(const TIdMgr&) = delete;
    TIdMgr& operator=(const TIdMgr&) = delete;

    // Stores the object and returns its id.
    uint32_t Add(T* object) {
        ASSERTMSG(object, "object");
        if (m_freeIds.Count()) {
            const uint32_t index = m_freeIds.Pop();
            m_refArray[index] = object;
            return index;
        }
        return m_refArray.Add(object);
    }

    // The object of a live id; id 0 is accepted also when it is free.
    T* Get(uint32_t index) const {
        ASSERTMSG(index < m_refArray.Count(), "index < m_refArray.Count()");
        ASSERTMSG(!index || m_refArray[index], "!index || m_refArray[index]");
        return m_refArray[index];
    }

    // The object of an index, or null for a free or unknown one.
    T* Find(uint32_t index) const { return index < m_refArray.Count() ? m_refArray[index] : nullptr; }

    void Free(uint32_t index) {
        ASSERTMSG(index < m_refArray.Count(), "index < m_refArray.Count()");
        ASSERTMSG(m_refArray[index], "m_refArray[index]");
        m_refArray[index] = nullptr;
        m_freeIds.Add(index);
    }

private:
    TFArray<T*> m_refArray;
    TFArray<uint32_t> m_freeIds;
};
