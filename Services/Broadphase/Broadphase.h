#pragma once
// The broad phase: which boxes (axis-aligned rectangles named by small ids)
// overlap a query rectangle, kept up to date as the query moves. Two-axis
// sort and sweep: each axis holds the box edges in one sorted endpoint list,
// and a query remembers where its own edges lie in both lists, so a move only
// walks the endpoints its edges cross.
//
// The dynamic broad phase lets boxes come, go and move at any time; the
// static one is filled once by one batch or from a data block. Box sets
// change only through batches. Rectangles that only touch do not overlap.
// No lock: a broad phase, its batches and its queries belong to one thread,
// and observers must not change the broad phase while they are called.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Services/Packfile/PackTypes.h"

// Endpoint keys: the box id for a minimum edge, with this bit for a maximum edge.
constexpr uint32_t BROADPHASE_ENDPOINT_MAX = 0x80000000u;
// The key of the two sentinels that open and close every endpoint list.
constexpr uint32_t BROADPHASE_ENDPOINT_SENTINEL = 0xFFFFFFFFu;

// Endpoint lists are ordered by value ascending, then by key descending, so
// at one coordinate every maximum edge precedes every minimum edge.
struct BroadphaseEndpoint {
    uint32_t key;
    float value;
};
static_assert(sizeof(BroadphaseEndpoint) == 8);

// The data block: u32 n, then the endpoint lists of axis 0 (x) and axis 1
// (y), 2n + 2 records each with the sentinels, little-endian.
constexpr uint64_t BroadphaseDataBytes(uint64_t boxCount) {
    return 36 + 32 * boxCount;
}

// Users of a query implement this; called synchronously.
class IBroadphaseQueryNotify {
public:
    virtual void OnBoxEnter(uint32_t id) = 0;
    virtual void OnBoxLeave(uint32_t id) = 0;

protected:
    ~IBroadphaseQueryNotify() = default;
};

class IBroadphaseQuery {
public:
    // Removes the query from its broad phase and frees it.
    virtual void Release() = 0;
    // Moves the query (the rectangle must not be empty); the first call
    // reports every box inside as entering, later calls only the changes.
    virtual void SetRect(const RectF& rect) = 0;

protected:
    ~IBroadphaseQuery() = default;
};

// A query that also keeps the set of ids currently inside.
class IBroadphaseCachingQuery : public IBroadphaseQuery {
public:
    // The first id at or after the slot cursor (start at 0), moving the
    // cursor past it; 0 when none is left.
    virtual uint32_t GetNext(uint32_t* cursor) = 0;
    // Appends every id inside.
    virtual void CopyIds(TFArray<uint32_t>* array) = 0;

protected:
    ~IBroadphaseCachingQuery() = default;
};

// A change of the box set, applied at Commit, which also frees the batch.
class IBroadphaseBatch {
public:
    virtual void AddBox(uint32_t id, const RectF& rect) = 0;
    virtual void RemoveBox(uint32_t id) = 0;
    virtual void Reserve(uint32_t addCount, uint32_t removeCount) = 0;
    virtual void Commit() = 0;

protected:
    ~IBroadphaseBatch() = default;
};

class IBroadphase {
public:
    // Removes every box (queries get leave events) and resets the broad phase.
    virtual void Clear() = 0;
    virtual IBroadphaseBatch* CreateBatch() = 0;
    // Every query must have been released.
    virtual void Release() = 0;
    virtual const RectF* GetBox(uint32_t id) = 0;
    virtual void UpdateBox(uint32_t id, const RectF& rect) = 0;
    // Appends the data block.
    virtual void Save(TFArray<uint8_t>* data) = 0;
    virtual uint32_t IsValid(uint32_t id) = 0;
    virtual IBroadphaseQuery* CreateQuery(IBroadphaseQueryNotify* notify) = 0;
    virtual IBroadphaseCachingQuery* CreateCachingQuery(IBroadphaseQueryNotify* notify) = 0;
    // Sets the bit of every box overlapping the rectangle.
    virtual void CollectIds(const RectF& rect, CBitArray* bits) = 0;

protected:
    ~IBroadphase() = default;
};

IBroadphase* BroadphaseDynamicCreate();
// A block that is not a well-formed data block gives an empty broad phase.
IBroadphase* BroadphaseDynamicCreateFromData(uint32_t bytes, const void* data);
IBroadphase* BroadphaseStaticCreate();
IBroadphase* BroadphaseStaticCreateFromData(uint32_t bytes, const void* data);

// The byte-order routine of "PackBroadphaseType".
uint32_t BroadphaseSwapBytes(uint32_t bytes, void* data, uint32_t target, const void* record = nullptr);

// "PackBroadphaseType": one byte array member "broadphaseData".
extern const PackTypeDef BROADPHASE_PACK_TYPE[];
