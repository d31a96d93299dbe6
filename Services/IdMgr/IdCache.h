#pragma once
// IdCache: a set of non-zero 32-bit ids in an open-addressing table with
// linear probing; 0 marks an empty slot. The slot count is a power of two and
// the table grows before it would be filled to 60 %. Removal shifts the rest
// of a probe run back, so there are no tombstones. No lock.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

constexpr uint32_t ID_CACHE_NOT_FOUND = 0xFFFFFFFFu;

struct IdCache {
    uint32_t count = 0;       // ids held
    TFArray<uint32_t> slots;  // the slot count is the array's count
};

// 1 when the id was new, 0 when it was already held. The id is not 0.
uint32_t IdCacheAdd(IdCache* cache, uint32_t id);
// Removes an id the cache holds; returns 1.
uint32_t IdCacheRemove(IdCache* cache, uint32_t id);
// The id's slot index, or ID_CACHE_NOT_FOUND.
uint32_t IdCacheFind(const IdCache* cache, uint32_t id);
// The id of the next occupied slot from *cursor on, moving the cursor past
// it; 0 at the end.
uint32_t IdCacheNext(const IdCache* cache, uint32_t* cursor);
// Appends every id in slot order.
void IdCacheCopyTo(const IdCache* cache, TFArray<uint32_t>* array);
