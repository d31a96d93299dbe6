/*
 * Keeps a set of ids in one flat array and looks them up by hash, walking on with wrap-around when
 * the home slot is taken. Insert, IdCacheFind and IdCacheRemove share one rule: no empty slot lies
 * between an id's home and the slot it sits in. Adding grows the table first, so a probe has an
 * empty slot to stop at, and growing puts the ids back through Insert because a new mask moves
 * their homes.
 */
#include "Services/IdMgr/IdCache.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"

#include <bit>

namespace {

uint32_t Home(uint32_t id, uint32_t mask) {
    return HashU32(id) & mask;
}

// Puts the id into a table with room; 1 when it was new.
uint32_t Insert(TFArray<uint32_t>& slots, uint32_t id) {
    const uint32_t mask = slots.Count() - 1;
    const uint32_t start = Home(id, mask);
    uint32_t index = start;
    for (;;) {
        uint32_t& slot = slots[index];
        if (slot == id)
            return 0;
        if (!slot) {
            slot = id;
            return 1;
        }
        index = (index + 1) & mask;
        ASSERTMSG(index != start, "index != start");
        if (index == start)
            return 0;
    }
}

void Grow(IdCache* cache, uint32_t slotCount) {
    TFArray<uint32_t> old(std::move(cache->slots));
    cache->slots.SetCount(slotCount);
    MemZero(cache->slots.Ptr(), cache->slots.Bytes());
    for (uint32_t id : old) {
        if (id)
            Insert(cache->slots, id);
    }
}

}  // namespace

uint32_t IdCacheAdd(IdCache* cache, uint32_t id) {
    ASSERTMSG(id, "id");
    const uint64_t need = static_cast<uint64_t>(cache->count) + 1;
    // This runs before the lookup, so adding an id already held can grow the table too. With 8
    // slots the fifth id gives 25 >= 24, and bit_ceil(10) makes 16 slots.
    if (need * 5 >= static_cast<uint64_t>(cache->slots.Count()) * 3) {
        ASSERTMSG(need <= 0x40000000u, "count");
        Grow(cache, std::bit_ceil(static_cast<uint32_t>(need * 2)));
    }
    const uint32_t added = Insert(cache->slots, id);
    cache->count += added;
    return added;
}

uint32_t IdCacheFind(const IdCache* cache, uint32_t id) {
    const uint32_t slotCount = cache->slots.Count();
    // An empty array would turn slotCount - 1 into a mask of all ones.
    if (!cache->count || !slotCount)
        return ID_CACHE_NOT_FOUND;
    const uint32_t mask = slotCount - 1;
    const uint32_t start = Home(id, mask);
    uint32_t index = start;
    do {
        const uint32_t slot = cache->slots[index];
        if (slot == id)
            return index;
        if (!slot)
            break;
        index = (index + 1) & mask;
    } while (index != start);
    return ID_CACHE_NOT_FOUND;
}

uint32_t IdCacheRemove(IdCache* cache, uint32_t id) {
    TFArray<uint32_t>& slots = cache->slots;
    uint32_t hole = IdCacheFind(cache, id);
    (void)slots[hole];  // an id the cache does not hold stops here
    const uint32_t mask = slots.Count() - 1;
    // Backward shift: an entry whose home does not lie cyclically in
    // (hole, j] moves into the hole.
    for (uint32_t j = (hole + 1) & mask; slots[j]; j = (j + 1) & mask) {
        const uint32_t home = Home(slots[j], mask);
        // With hole 30 and j 1 in 32 slots, home 31 stays put, while home 30 moves, as the emptied
        // slot would cut it off.
        const bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!between) {
            slots[hole] = slots[j];
            hole = j;
        }
    }
    slots[hole] = 0;
    --cache->count;
    return 1;
}

uint32_t IdCacheNext(const IdCache* cache, uint32_t* cursor) {
    const uint32_t slotCount = cache->slots.Count();
    // Adding may rehash and removing may shift entries, so a cursor kept across either can skip or
    // repeat ids.
    for (uint32_t index = *cursor; index < slotCount; ++index) {
        if (const uint32_t id = cache->slots[index]) {
            *cursor = index + 1;
            return id;
        }
    }
    *cursor = slotCount;
    return 0;
}

void IdCacheCopyTo(const IdCache* cache, TFArray<uint32_t>* array) {
    array->Reserve(array->Count() + cache->count);
    for (uint32_t id : cache->slots) {
        if (id)
            array->Add(id);
    }
}
