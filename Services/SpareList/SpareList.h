#pragma once
// Free lists of fixed-size objects.
//
// SpareList grows by blocks of increasing size and gives its memory back only
// when destroyed; the object size is passed with every allocation and must be
// at least a pointer. SparePool makes one block of a fixed number of objects
// at initialisation and falls back to the memory arena when it is empty.
// Neither takes a lock: the owner serialises access.

#include "Core/Basics/Types.h"

// Bytes in front of the objects of a spare-list block: the link to the next
// older block, padded so that the objects keep 16-byte alignment.
constexpr uint32_t SPARE_LIST_BLOCK_HEADER = 16;
// Bounds of the objects per block: at least max(1, MIN_BYTES / size), at
// most max(MAX_OBJECTS, MAX_BYTES / size).
constexpr uint32_t SPARE_LIST_MIN_BYTES = 256;
constexpr uint32_t SPARE_LIST_MAX_BYTES = 32768;
constexpr uint32_t SPARE_LIST_MAX_OBJECTS = 512;
// Spare pool objects are rounded up to this many bytes.
constexpr uint32_t SPARE_POOL_ALIGN = 16;

struct SpareList {
    void* freeList = nullptr;       // first free object; each holds the next in its first word
    void* blockList = nullptr;      // newest block; each begins with the next older one
    uint32_t objectsPerBlock = 0;   // count used for the last block
    uint32_t memArena = 0;
    uint32_t memCategory = 0;
};

struct SparePool {
    uint8_t* blockStart = nullptr;
    uint8_t* blockEnd = nullptr;    // one past the last object
    void* freeList = nullptr;
    uint32_t memArena = 0;
    uint32_t memCategory = 0;
};

void SpareListInit(SpareList* list, uint32_t memArena, uint32_t memCategory);
// Pops a free object, growing the list first when it has none.
void* SpareListAlloc(SpareList* list, uint32_t objectSize, const char* sourceFile);
// Pushes the object back; its first word is overwritten.
void SpareListFree(SpareList* list, void* object);
// Adds a block of objects to the free list.
void SpareListGrow(SpareList* list, uint32_t objectSize, const char* sourceFile);
// Frees every block; objects still handed out become invalid. The list can be
// used again and starts over with the smallest block.
void SpareListDestroy(SpareList* list, const char* sourceFile, unsigned line);

void SparePoolInit(SparePool* pool, uint32_t objectSize, uint32_t count, const char* sourceFile, uint32_t memArena,
                   uint32_t memCategory);
// An object of the pool, or bytes from the arena (16-byte aligned) when the
// pool is empty.
void* SparePoolAlloc(SparePool* pool, uint32_t bytes);
// An object inside the pool's block goes back to the pool, any other to the
// arena.
void SparePoolFree(SparePool* pool, void* object);
void SparePoolDestroy(SparePool* pool);

// A spare list of one type. Alloc hands out uninitialised storage for a T.
template <typename T>
class TSpareList {
    static_assert(sizeof(T) >= sizeof(void*), "spare-list objects hold a pointer when free");

public:
    void Init(uint32_t memArena, uint32_t memCategory) {
        SpareListInit(&m_list, memArena, memCategory);
    }
    T* Alloc() {
        return static_cast<T*>(SpareListAlloc(&m_list, static_cast<uint32_t>(sizeof(T)), __FILE__));
    }
    void Free(T* object) {
        SpareListFree(&m_list, object);
    }
    void Destroy() {
        SpareListDestroy(&m_list, __FILE__, __LINE__);
    }
    SpareList* Get() {
        return &m_list;
    }

private:
    SpareList m_list;
};
