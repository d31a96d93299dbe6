/*
 * Hands out fixed-size objects from free lists threaded through the objects themselves, so a free
 * object needs no memory beyond its own first word. A spare list adds ever larger blocks when it
 * runs dry and chains them through their headers, which is how destruction finds them. A spare
 * pool has one block, and the address of a released object decides whether it returns there or to
 * the arena.
 */
#include "Services/SpareList/SpareList.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

// The link of a free object. Objects of sizes that are not a multiple of a
// pointer lie unaligned, so the link is copied byte-wise.
inline void* NextOf(void* object) {
    void* next;
    std::memcpy(&next, object, sizeof(next));
    return next;
}

inline void SetNext(void* object, void* next) {
    std::memcpy(object, &next, sizeof(next));
}

// Threads count objects of size bytes from the lowest address up, so that the
// one at the highest address is handed out first.
void* PushObjects(void* freeList, uint8_t* first, uint32_t count, uint32_t size) {
    for (uint32_t i = 0; i < count; ++i) {
        void* object = first + static_cast<size_t>(i) * size;
        SetNext(object, freeList);
        freeList = object;
    }
    return freeList;
}

}  // namespace

void SpareListInit(SpareList* list, uint32_t memArena, uint32_t memCategory) {
    list->freeList = nullptr;
    list->blockList = nullptr;
    list->objectsPerBlock = 0;
    list->memArena = memArena;
    list->memCategory = memCategory;
}

// The count doubles from the last block's and is then clamped. For 12-byte objects the bounds are
// 256 / 12 = 21 and 32768 / 12 = 2730, so blocks hold 21, 42, 84 and so on up to 2688, then 2730.
void SpareListGrow(SpareList* list, uint32_t objectSize, const char* sourceFile) {
    ASSERTMSG(objectSize >= sizeof(void*), "objectSize >= sizeof(void *)");
    ASSERTMSG(objectSize <= MAX_ALLOC - SPARE_LIST_BLOCK_HEADER, "objectSize <= MAX_ALLOC");

    const uint32_t minCount = SPARE_LIST_MIN_BYTES / objectSize > 1 ? SPARE_LIST_MIN_BYTES / objectSize : 1;
    const uint32_t maxCount =
        SPARE_LIST_MAX_BYTES / objectSize > SPARE_LIST_MAX_OBJECTS ? SPARE_LIST_MAX_BYTES / objectSize
                                                                    : SPARE_LIST_MAX_OBJECTS;
    // A new or destroyed list has a count of 0, which the lower bound raises. The sum is done in
    // 64 bits so that doubling cannot wrap.
    uint64_t count = 2ull * list->objectsPerBlock;
    if (count < minCount)
        count = minCount;
    if (count > maxCount)
        count = maxCount;
    // Very large objects: as many as one allocation can hold.
    const uint64_t fit = (MAX_ALLOC - SPARE_LIST_BLOCK_HEADER) / objectSize;
    if (count > fit)
        count = fit;
    list->objectsPerBlock = static_cast<uint32_t>(count);

    const uint32_t bytes = static_cast<uint32_t>(count * objectSize + SPARE_LIST_BLOCK_HEADER);
    uint8_t* block =
        static_cast<uint8_t*>(MemAlloc(list->memArena, bytes, 0, 0, sourceFile, 0, list->memCategory, 0));
    // The block's first word links to the older block; the objects start after the header, so this
    // link survives their use.
    SetNext(block, list->blockList);
    list->blockList = block;
    list->freeList = PushObjects(list->freeList, block + SPARE_LIST_BLOCK_HEADER, list->objectsPerBlock, objectSize);
}

void* SpareListAlloc(SpareList* list, uint32_t objectSize, const char* sourceFile) {
    if (!list->freeList)
        SpareListGrow(list, objectSize, sourceFile);
    // Growth adds at least one object, so the list is not empty here.
    void* object = list->freeList;
    list->freeList = NextOf(object);
    return object;
}

void SpareListFree(SpareList* list, void* object) {
    SetNext(object, list->freeList);
    list->freeList = object;
}

void SpareListDestroy(SpareList* list, const char* /*sourceFile*/, unsigned /*line*/) {
    for (void* block = list->blockList; block;) {
        // The link lies inside the block, so it must be read before the block is freed.
        void* older = NextOf(block);
        MemFree(block);
        block = older;
    }
    list->blockList = nullptr;
    list->freeList = nullptr;
    list->objectsPerBlock = 0;
}

void SparePoolInit(SparePool* pool, uint32_t objectSize, uint32_t count, const char* sourceFile, uint32_t memArena,
                   uint32_t memCategory) {
    // Rounds up to a multiple of 16, so 20 becomes (20 + 15) & ~15 = 32. A size of 0 stays 0 and
    // is raised to 16 below, which leaves room for the link.
    uint64_t size = (static_cast<uint64_t>(objectSize) + SPARE_POOL_ALIGN - 1) & ~uint64_t(SPARE_POOL_ALIGN - 1);
    if (!size)
        size = SPARE_POOL_ALIGN;
    ASSERTMSG(size * count <= MAX_ALLOC, "objectSize * count <= MAX_ALLOC");
    pool->memArena = memArena;
    pool->memCategory = memCategory;
    pool->freeList = nullptr;
    pool->blockStart = nullptr;
    pool->blockEnd = nullptr;
    // Without objects the bounds stay null, so allocations and releases both go to the arena.
    if (!count)
        return;
    const uint32_t bytes = static_cast<uint32_t>(size * count);
    pool->blockStart =
        static_cast<uint8_t*>(MemAlloc(memArena, bytes, SPARE_POOL_ALIGN, 0, sourceFile, 0, memCategory, 0));
    pool->blockEnd = pool->blockStart + bytes;
    pool->freeList = PushObjects(nullptr, pool->blockStart, count, static_cast<uint32_t>(size));
}

// While the pool has objects, bytes is not looked at, so it must not exceed the rounded object
// size given at initialisation.
void* SparePoolAlloc(SparePool* pool, uint32_t bytes) {
    if (void* object = pool->freeList) {
        pool->freeList = NextOf(object);
        return object;
    }
    return MemAlloc(pool->memArena, bytes, SPARE_POOL_ALIGN, 0, __FILE__, __LINE__, pool->memCategory, 0);
}

void SparePoolFree(SparePool* pool, void* object) {
    uint8_t* p = static_cast<uint8_t*>(object);
    if (p && p >= pool->blockStart && p < pool->blockEnd) {
        SetNext(object, pool->freeList);
        pool->freeList = object;
    } else {
        MemFree(object);
    }
}

// Ends the pool's own block and every object in it. Objects that came from the arena are not
// tracked here and must be released separately.
void SparePoolDestroy(SparePool* pool) {
    MemFree(pool->blockStart);
    pool->blockStart = nullptr;
    pool->blockEnd = nullptr;
    pool->freeList = nullptr;
}
