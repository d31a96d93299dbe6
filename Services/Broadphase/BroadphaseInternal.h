#pragma once
// What the two broad phases share: box records, batches, the endpoint order,
// the searches and walks over endpoint lists, the data block, and the query
// classes (templates over their owner).

#include "Services/Broadphase/Broadphase.h"
#include "Services/IdMgr/IdCache.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace Broadphase {

constexpr uint32_t MAX_UNSIGNED = 0xFFFFFFFFu;

// mark 0: no box in the slot; otherwise the stamp of the last search that
// looked at the box.
struct BroadphaseBox {
    RectF rect;
    uint32_t mark;
};

struct BroadphaseBatchEntry {
    uint32_t id;
    RectF rect;
};

struct BroadphaseBatchData {
    TFArray<BroadphaseBatchEntry> addBoxArray;
    TFArray<BroadphaseBatchEntry> removeBoxArray;
    uint32_t maxId = 0;  // largest id added or removed
};

class IBroadphaseBatchHandler {
public:
    virtual void ApplyBatch(BroadphaseBatchData* data) = 0;

protected:
    ~IBroadphaseBatchHandler() = default;
};

class CBroadphaseBatch final : public IBroadphaseBatch {
public:
    explicit CBroadphaseBatch(IBroadphaseBatchHandler* handler);

    void AddBox(uint32_t id, const RectF& rect) override;
    void RemoveBox(uint32_t id) override;
    void Reserve(uint32_t addCount, uint32_t removeCount) override;
    void Commit() override;

private:
    BroadphaseBatchData m_data;
    IBroadphaseBatchHandler* m_handler;
};

// What each broad phase calls on its queries.
class IQueryDynamicInternal {
public:
    virtual void OnBoxAdded(uint32_t id, const RectF& rect) = 0;
    virtual void OnBoxRemoved(uint32_t id, const RectF& rect) = 0;
    virtual void OnBoxMoved(uint32_t id, const RectF& rectOld, const RectF& rectNew) = 0;

protected:
    ~IQueryDynamicInternal() = default;
};

class IQueryStaticInternal {
public:
    virtual void OnBoxAdded(uint32_t id, const RectF& rect) = 0;
    virtual void OnBoxRemoved(uint32_t id, const RectF& rect) = 0;

protected:
    ~IQueryStaticInternal() = default;
};

//============================================================================
// Rectangles and endpoints
//============================================================================

inline bool BroadphaseRectIsEmpty(const RectF& rect) {
    return rect.x0 >= rect.x1 || rect.y0 >= rect.y1;
}

// Box coordinates must sort: no NaN and no infinity.
inline bool BroadphaseRectIsFinite(const RectF& rect) {
    return __builtin_isfinite(rect.x0) && __builtin_isfinite(rect.y0) && __builtin_isfinite(rect.x1) &&
           __builtin_isfinite(rect.y1);
}

inline bool BroadphaseIsMaxEdge(const BroadphaseEndpoint& e) {
    return (e.key & BROADPHASE_ENDPOINT_MAX) != 0;
}

inline uint32_t BroadphaseKeyId(uint32_t key) {
    return key & ~BROADPHASE_ENDPOINT_MAX;
}

// The endpoint order: value ascending, then key descending.
inline bool BroadphaseEndpointBefore(const BroadphaseEndpoint& a, const BroadphaseEndpoint& b) {
    return a.value < b.value || (a.value == b.value && a.key > b.key);
}

void BroadphaseSortEndpoints(BroadphaseEndpoint* list, uint32_t count);

// Fills a fresh list of 2n + 2 records: the sentinels at both ends.
void BroadphaseWriteSentinels(BroadphaseEndpoint* list, uint32_t count);

// Grows the box array to count slots, the new ones zeroed.
void BroadphaseGrowBoxes(TFArray<BroadphaseBox>* boxes, uint32_t count);

//============================================================================
// Searches over the endpoint lists of a broad phase
//============================================================================

// The four endpoint indexes of a query: minimum and maximum of axis 0, then
// of axis 1.
struct BroadphaseIndexes {
    uint32_t index[4];
};

struct BroadphaseSearch {
    const BroadphaseEndpoint* lists[2];
    uint32_t recordCount;  // records per list
    BroadphaseBox* boxes;
    uint32_t boxCount;     // slots of the box array
    uint32_t stamp;        // of this operation
};

// Refreshes the indexes of a rectangle on one axis (lo < hi).
void BroadphaseRangeSearch(const BroadphaseEndpoint* list, uint32_t recordCount, float lo, float hi,
                           uint32_t* indexMin, uint32_t* indexMax);

// Reports every box overlapping rect as entering and writes the indexes. The
// containment scan runs unless both largest sizes are below the rectangle's.
void BroadphaseFullSearch(BroadphaseSearch* search, const RectF& rect, float maxWidth, float maxHeight,
                          IBroadphaseQueryNotify* notify, BroadphaseIndexes* indexes);

// Moves the indexes from rectOld to rectNew, reporting the boxes that change.
void BroadphaseMove(BroadphaseSearch* search, const RectF& rectOld, const RectF& rectNew,
                    IBroadphaseQueryNotify* notify, BroadphaseIndexes* indexes);

// Adds 1 to a visit stamp, skipping 0.
inline uint32_t BroadphaseAdvanceStamp(uint32_t* stamp) {
    if (!++*stamp)
        *stamp = 1;
    return *stamp;
}

//============================================================================
// The data block
//============================================================================

// Checks a data block and writes its box count. A block of the wrong length
// fails silently; one whose lists are not sentinel-framed, not in endpoint
// order, with ids out of range or not pairing up fails with an Error line.
bool BroadphaseCheckData(uint32_t bytes, const void* data, uint32_t* boxCount);

// Copies endpoint list axis (0 or 1) of a checked block.
void BroadphaseReadList(const void* data, uint32_t boxCount, uint32_t axis, BroadphaseEndpoint* list);

// Builds the box array from both lists (2n + 2 records each): marks 1.
void BroadphaseFillBoxes(TFArray<BroadphaseBox>* boxes, const BroadphaseEndpoint* const lists[2],
                         uint32_t recordCount);

// Appends the block; lists may be null only when boxCount is 0.
void BroadphaseWriteData(TFArray<uint8_t>* out, uint32_t boxCount, const BroadphaseEndpoint* const lists[2]);

//============================================================================
// Queries
//============================================================================

// The query's own state and events, shared by every query kind.
struct BroadphaseQueryState {
    RectF rect{};  // empty until the first SetRect
    int dirty = 0;
    BroadphaseIndexes indexes{};
};

inline void BroadphaseQueryAdded(BroadphaseQueryState* q, IBroadphaseQueryNotify* notify, uint32_t id,
                                 const RectF& rect) {
    q->dirty = 1;
    if (notify && MathRectOverlaps(rect, q->rect))
        notify->OnBoxEnter(id);
}

inline void BroadphaseQueryRemoved(BroadphaseQueryState* q, IBroadphaseQueryNotify* notify, uint32_t id,
                                   const RectF& rect) {
    q->dirty = 1;
    if (notify && MathRectOverlaps(rect, q->rect))
        notify->OnBoxLeave(id);
}

inline void BroadphaseQueryMoved(BroadphaseQueryState* q, IBroadphaseQueryNotify* notify, uint32_t id,
                                 const RectF& rectOld, const RectF& rectNew) {
    q->dirty = 1;
    if (!notify)
        return;
    const bool inOld = MathRectOverlaps(rectOld, q->rect);
    const bool inNew = MathRectOverlaps(rectNew, q->rect);
    if (inOld && !inNew)
        notify->OnBoxLeave(id);
    else if (inNew && !inOld)
        notify->OnBoxEnter(id);
}

// SetRect of every query kind. TOwner supplies QueryFullSearch,
// QueryRangeSearch and QueryMove.
template <typename TOwner>
void BroadphaseQuerySetRect(BroadphaseQueryState* q, TOwner* owner, const RectF& rect,
                            IBroadphaseQueryNotify* notify) {
    if (BroadphaseRectIsEmpty(q->rect)) {
        q->rect = rect;
        owner->QueryFullSearch(rect, notify, &q->indexes);
        return;
    }
    if (q->dirty) {
        q->dirty = 0;
        owner->QueryRangeSearch(q->rect, &q->indexes);
    }
    owner->QueryMove(q->rect, rect, notify, &q->indexes);
    q->rect = rect;
}

// A plain query. TInternal is the owner's internal query interface; the
// owner supplies RemoveQuery(TInternal*).
template <typename TOwner, typename TInternal>
class TBroadphaseQuery final : public TInternal, public IBroadphaseQuery {
public:
    TBroadphaseQuery(TOwner* owner, IBroadphaseQueryNotify* notify) : m_owner(owner), m_notify(notify) {
    }

    void OnBoxAdded(uint32_t id, const RectF& rect) override {
        BroadphaseQueryAdded(&m_state, m_notify, id, rect);
    }
    void OnBoxRemoved(uint32_t id, const RectF& rect) override {
        BroadphaseQueryRemoved(&m_state, m_notify, id, rect);
    }
    // Reached only through the dynamic interface.
    void OnBoxMoved(uint32_t id, const RectF& rectOld, const RectF& rectNew) {
        BroadphaseQueryMoved(&m_state, m_notify, id, rectOld, rectNew);
    }

    void Release() override {
        m_owner->RemoveQuery(static_cast<TInternal*>(this));
        MemDelete(this);
    }
    void SetRect(const RectF& rect) override {
        BroadphaseQuerySetRect(&m_state, m_owner, rect, m_notify);
    }

private:
    BroadphaseQueryState m_state;
    TOwner* m_owner;
    IBroadphaseQueryNotify* m_notify;
};

// A caching query: its own observer, keeping the ids inside in an id cache
// before passing each event on to the user's observer.
template <typename TOwner, typename TInternal>
class TBroadphaseCachingQuery final : public TInternal, public IBroadphaseQueryNotify, public IBroadphaseCachingQuery {
public:
    TBroadphaseCachingQuery(TOwner* owner, IBroadphaseQueryNotify* notify) : m_owner(owner), m_notify(notify) {
    }

    void OnBoxAdded(uint32_t id, const RectF& rect) override {
        BroadphaseQueryAdded(&m_state, this, id, rect);
    }
    void OnBoxRemoved(uint32_t id, const RectF& rect) override {
        BroadphaseQueryRemoved(&m_state, this, id, rect);
    }
    void OnBoxMoved(uint32_t id, const RectF& rectOld, const RectF& rectNew) {
        BroadphaseQueryMoved(&m_state, this, id, rectOld, rectNew);
    }

    void OnBoxEnter(uint32_t id) override {
        IdCacheAdd(&m_ids, id);
        if (m_notify)
            m_notify->OnBoxEnter(id);
    }
    void OnBoxLeave(uint32_t id) override {
        IdCacheRemove(&m_ids, id);
        if (m_notify)
            m_notify->OnBoxLeave(id);
    }

    void Release() override {
        m_owner->RemoveQuery(static_cast<TInternal*>(this));
        MemDelete(this);
    }
    void SetRect(const RectF& rect) override {
        BroadphaseQuerySetRect(&m_state, m_owner, rect, this);
    }
    uint32_t GetNext(uint32_t* cursor) override {
        return IdCacheNext(&m_ids, cursor);
    }
    void CopyIds(TFArray<uint32_t>* array) override {
        IdCacheCopyTo(&m_ids, array);
    }

private:
    BroadphaseQueryState m_state;
    IdCache m_ids;
    TOwner* m_owner;
    IBroadphaseQueryNotify* m_notify;
};

// Removes a query from a query array, the last entry taking its place.
template <typename T>
void BroadphaseRemoveQuery(TFArray<T*>* queries, T* query) {
    uint32_t index = MAX_UNSIGNED;
    for (uint32_t i = 0; i < queries->Count(); ++i) {
        if ((*queries)[i] == query) {
            index = i;
            break;
        }
    }
    ASSERTMSG(index != MAX_UNSIGNED, "index != MAX_UNSIGNED");
    if (index != MAX_UNSIGNED)
        queries->DeleteUnordered(index);
}

}  // namespace Broadphase
