/*
 * Holds a set of boxes that can change at any time, with edge lists that are kept sorted on both
 * axes so that queries can search them. Adding and removing go through a batch, whose Commit calls
 * back into ApplyBatch; moving a box shifts its four edges in place. After each change the lists
 * are brought back in order first, and then the registered queries are told. Searches draw a new
 * stamp from a shared counter, and the largest box size, which they need as a limit, is recomputed
 * only when a search finds it out of date.
 */
#include "Services/Broadphase/BroadphaseInternal.h"

namespace Broadphase {

namespace {

// Set when a box that may have been the widest or tallest shrinks or goes. Until RecomputeMaxSize
// clears it, the stored sizes may be larger than any box.
constexpr uint32_t FLAG_MAX_SIZE_STALE = 1u << 0;

// The position of an edge, found from its value and key.
uint32_t FindEdge(const TFArray<BroadphaseEndpoint>& list, uint32_t key, float value) {
    // The list is ordered by value first, so halving finds the first record that is not below
    // value. With -INF, 1, 4, 4, 7, INF and value 4, low ends at 2.
    const BroadphaseEndpoint* data = list.Ptr();
    const uint32_t count = list.Count();
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (data[mid].value < value)
            low = mid + 1;
        else
            high = mid;
    }
    // Several boxes can share an edge value, so the key picks the right record among the equals.
    // The value must be exactly the stored one; otherwise the result is MAX_UNSIGNED.
    for (uint32_t i = low; i < count && data[i].value == value; ++i) {
        if (data[i].key == key)
            return i;
    }
    for (uint32_t i = low; i-- > 0 && data[i].value == value;) {
        if (data[i].key == key)
            return i;
    }
    return MAX_UNSIGNED;
}

// Moves one edge from its old value to a new one by local shifting.
void MoveEdge(TFArray<BroadphaseEndpoint>* list, uint32_t key, float valueOld, float valueNew) {
    // The key does not change, so an equal value means an equal place in the order.
    if (valueOld == valueNew)
        return;
    uint32_t index = FindEdge(*list, key, valueOld);
    ASSERTMSG(index != MAX_UNSIGNED, "index != MAX_UNSIGNED");
    if (index == MAX_UNSIGNED)
        return;
    BroadphaseEndpoint* data = list->Ptr();
    const uint32_t count = list->Count();
    const BroadphaseEndpoint edge{key, valueNew};
    // Neighbours slide over by one until the edge fits, which costs one step for each edge
    // crossed. Moving 1 to 7 in 1, 4, 6, 9 shifts 4 and 6 down and gives 4, 6, 7, 9. The infinite
    // sentinels stop the shift for finite values.
    if (valueNew > valueOld) {
        while (index + 1 < count && BroadphaseEndpointBefore(data[index + 1], edge)) {
            data[index] = data[index + 1];
            ++index;
        }
    } else {
        while (index > 0 && BroadphaseEndpointBefore(edge, data[index - 1])) {
            data[index] = data[index - 1];
            --index;
        }
    }
    data[index] = edge;
}

}  // namespace

class CBroadphaseDynamic;
using CBroadphaseDynamicQuery = TBroadphaseQuery<CBroadphaseDynamic, IQueryDynamicInternal>;
using CBroadphaseDynamicCachingQuery = TBroadphaseCachingQuery<CBroadphaseDynamic, IQueryDynamicInternal>;

// Between calls, each endpoint list is sorted and holds 2 * m_boxCount + 2 records, and the sides
// stored in m_boxArray equal the values in the lists. FindEdge and the removal pass look edges up
// by those values, so a rectangle must not be changed without moving its edges.
class CBroadphaseDynamic final : public IBroadphase, public IBroadphaseBatchHandler {
public:
    CBroadphaseDynamic();
    void InitFromData(uint32_t bytes, const void* data);

    // IBroadphase
    void Clear() override;
    IBroadphaseBatch* CreateBatch() override;
    void Release() override;
    const RectF* GetBox(uint32_t id) override;
    void UpdateBox(uint32_t id, const RectF& rect) override;
    void Save(TFArray<uint8_t>* data) override;
    uint32_t IsValid(uint32_t id) override;
    IBroadphaseQuery* CreateQuery(IBroadphaseQueryNotify* notify) override;
    IBroadphaseCachingQuery* CreateCachingQuery(IBroadphaseQueryNotify* notify) override;
    void CollectIds(const RectF& rect, CBitArray* bits) override;

    // IBroadphaseBatchHandler
    void ApplyBatch(BroadphaseBatchData* data) override;

    // For the queries.
    void QueryFullSearch(const RectF& rect, IBroadphaseQueryNotify* notify, BroadphaseIndexes* indexes);
    void QueryRangeSearch(const RectF& rect, BroadphaseIndexes* indexes);
    void QueryMove(const RectF& rectOld, const RectF& rectNew, IBroadphaseQueryNotify* notify,
                   BroadphaseIndexes* indexes);
    void RemoveQuery(IQueryDynamicInternal* query);

private:
    BroadphaseSearch MakeSearch(uint32_t stamp);
    void AddBoxes(BroadphaseBatchData* data);
    void RemoveBoxes(BroadphaseBatchData* data);
    void RecomputeMaxSize();
    void ResetLists();

    uint32_t m_boxCount = 0;
    // The last stamp drawn. Searches compare it with the marks of the boxes, while other code only
    // asks whether a mark is 0.
    uint32_t m_visit = 0;
    uint32_t m_flags = 0;
    // Upper limits for the size of a box, used to end the backward walk of a full search.
    float m_maxWidth = 0.0f;
    float m_maxHeight = 0.0f;
    TFArray<BroadphaseEndpoint> m_endpoints[2];
    // Indexed by id. Slot 0 stays free because ids start at 1, and a mark of 0 denotes a free
    // slot.
    TFArray<BroadphaseBox> m_boxArray;
    // Queries that are told of each change; they leave the array through RemoveQuery.
    TFArray<IQueryDynamicInternal*> m_queryArray;
};

CBroadphaseDynamic::CBroadphaseDynamic() {
    for (TFArray<BroadphaseEndpoint>& list : m_endpoints)
        list.SetGrowStep(32);
    m_boxArray.SetGrowStep(12);
    m_queryArray.SetGrowStep(64);
    ResetLists();
}

// Even an empty set needs its sentinels, because searches and shifts use them as stops.
void CBroadphaseDynamic::ResetLists() {
    for (TFArray<BroadphaseEndpoint>& list : m_endpoints) {
        list.SetCount(2);
        BroadphaseWriteSentinels(list.Ptr(), 2);
    }
}

// Works on a freshly built object. If the block is refused, the set stays empty with the sentinels
// from the constructor. The stamp starts at 1 to agree with the marks written by
// BroadphaseFillBoxes.
void CBroadphaseDynamic::InitFromData(uint32_t bytes, const void* data) {
    m_visit = 1;
    uint32_t n;
    if (!BroadphaseCheckData(bytes, data, &n))
        return;
    const uint32_t recordCount = 2 * n + 2;
    for (uint32_t axis = 0; axis < 2; ++axis) {
        m_endpoints[axis].SetCount(recordCount);
        BroadphaseReadList(data, n, axis, m_endpoints[axis].Ptr());
    }
    const BroadphaseEndpoint* const lists[2] = {m_endpoints[0].Ptr(), m_endpoints[1].Ptr()};
    BroadphaseFillBoxes(&m_boxArray, lists, recordCount);
    m_boxCount = n;
    // The largest sizes are not part of the block, so the first full search has to work them out.
    m_flags |= FLAG_MAX_SIZE_STALE;
}

// Boxes go through an ordinary batch, so the queries hear of each removal and the lists shrink
// back to their sentinels. Afterwards no marks are left, and the stamp counter can start again
// from 0.
void CBroadphaseDynamic::Clear() {
    if (m_boxCount) {
        IBroadphaseBatch* batch = CreateBatch();
        batch->Reserve(0, m_boxCount);
        for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
            if (m_boxArray[id].mark)
                batch->RemoveBox(id);
        }
        batch->Commit();
    }
    ASSERTMSG(m_boxCount == 0, "m_boxCount == 0");
    m_boxArray.Free();
    m_visit = 0;
    m_flags = 0;
    m_maxWidth = 0.0f;
    m_maxHeight = 0.0f;
}

IBroadphaseBatch* CBroadphaseDynamic::CreateBatch() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CBroadphaseBatch)(this);
}

// The queries must be gone first: they are created with a pointer to this object, and it does not
// delete them.
void CBroadphaseDynamic::Release() {
    ASSERTMSG(!m_queryArray.Count(), "!m_queryArray.Count()");
    MemDelete(this);
}

// The pointer leads into m_boxArray, so adding boxes may move what it points to, and Clear frees
// it.
const RectF* CBroadphaseDynamic::GetBox(uint32_t id) {
    ASSERTMSG(id < m_boxArray.Count() && m_boxArray[id].mark, "id < m_boxArray.Count() && m_boxArray[id].mark");
    return &m_boxArray[id].rect;
}

void CBroadphaseDynamic::UpdateBox(uint32_t id, const RectF& rect) {
    ASSERTMSG(!BroadphaseRectIsEmpty(rect), "!MathRectIsEmpty(aabb)");
    ASSERTMSG(BroadphaseRectIsFinite(rect), "BroadphaseRectIsFinite(aabb)");
    ASSERTMSG(id < m_boxArray.Count(), "id < m_boxArray.Count()");
    BroadphaseBox& box = m_boxArray[id];
    // A free slot has no edges to move.
    ASSERTMSG(box.mark != 0, "index != MAX_UNSIGNED");
    // The old rectangle is needed three times: to find the edges by value, to compare sizes and to
    // tell the queries where the box was.
    const RectF old = box.rect;
    box.rect = rect;

    // Each edge is looked up by its own old value, so the four moves do not depend on one another.
    // A box that jumps far to the right has its minimum edge above its old maximum for a moment,
    // which is fine because the list is ordered by value alone.
    MoveEdge(&m_endpoints[0], id, old.x0, rect.x0);
    MoveEdge(&m_endpoints[0], id | BROADPHASE_ENDPOINT_MAX, old.x1, rect.x1);
    MoveEdge(&m_endpoints[1], id, old.y0, rect.y0);
    MoveEdge(&m_endpoints[1], id | BROADPHASE_ENDPOINT_MAX, old.y1, rect.y1);

    const float widthOld = old.x1 - old.x0, widthNew = rect.x1 - rect.x0;
    const float heightOld = old.y1 - old.y0, heightNew = rect.y1 - rect.y0;
    // Growth can only raise the limit. When a box as wide as the limit shrinks, another may still
    // be that wide, so the limit is left and marked out of date. With a limit of 8, going from 8
    // to 5 sets the flag, while 5 to 9 makes the limit 9.
    if (widthNew >= widthOld) {
        if (widthNew > m_maxWidth)
            m_maxWidth = widthNew;
    } else if (widthOld >= m_maxWidth) {
        m_flags |= FLAG_MAX_SIZE_STALE;
    }
    if (heightNew >= heightOld) {
        if (heightNew > m_maxHeight)
            m_maxHeight = heightNew;
    } else if (heightOld >= m_maxHeight) {
        m_flags |= FLAG_MAX_SIZE_STALE;
    }

    // Told last, so a query that searches in response sees the new rectangle and sorted lists.
    for (uint32_t i = 0; i < m_queryArray.Count(); ++i)
        m_queryArray[i]->OnBoxMoved(id, old, rect);
}

void CBroadphaseDynamic::Save(TFArray<uint8_t>* data) {
    ASSERT(m_endpoints[0].Count() == 2 * m_boxCount + 2 && m_endpoints[1].Count() == 2 * m_boxCount + 2);
    const BroadphaseEndpoint* const lists[2] = {m_endpoints[0].Ptr(), m_endpoints[1].Ptr()};
    BroadphaseWriteData(data, m_boxCount, lists);
}

uint32_t CBroadphaseDynamic::IsValid(uint32_t id) {
    return id < m_boxArray.Count() && m_boxArray[id].mark ? 1 : 0;
}

IBroadphaseQuery* CBroadphaseDynamic::CreateQuery(IBroadphaseQueryNotify* notify) {
    CBroadphaseDynamicQuery* query =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CBroadphaseDynamicQuery)(this, notify);
    // Registered at once, so the query receives changes made from now on; RemoveQuery takes it out
    // again.
    m_queryArray.Add(query);
    return query;
}

IBroadphaseCachingQuery* CBroadphaseDynamic::CreateCachingQuery(IBroadphaseQueryNotify* notify) {
    CBroadphaseDynamicCachingQuery* query =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CBroadphaseDynamicCachingQuery)(this, notify);
    m_queryArray.Add(query);
    return query;
}

// Walks all the slots without using the edge lists, so the cost follows the highest id and not the
// size of the rectangle. No stamp is drawn and no query is told.
void CBroadphaseDynamic::CollectIds(const RectF& rect, CBitArray* bits) {
    for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
        const BroadphaseBox& box = m_boxArray[id];
        if (box.mark && MathRectOverlaps(box.rect, rect))
            BitArraySetBit(*bits, id);
    }
}

// Removals come first, so one batch may remove an id and add it again; in the other order the
// check for a free slot in AddBoxes would fail.
void CBroadphaseDynamic::ApplyBatch(BroadphaseBatchData* data) {
    if (data->removeBoxArray.Count())
        RemoveBoxes(data);
    if (data->addBoxArray.Count())
        AddBoxes(data);
}

void CBroadphaseDynamic::AddBoxes(BroadphaseBatchData* data) {
    const uint32_t stamp = BroadphaseAdvanceStamp(&m_visit);
    const TFArray<BroadphaseBatchEntry>& entries = data->addBoxArray;
    // Raised before reserving, so the lists get their final size in one step: 3 boxes plus 2 new
    // ones need 12 records.
    m_boxCount += entries.Count();
    m_boxArray.Reserve(data->maxId + 1);
    for (TFArray<BroadphaseEndpoint>& list : m_endpoints)
        list.Reserve(2 * m_boxCount + 2);

    for (const BroadphaseBatchEntry& entry : entries) {
        BroadphaseGrowBoxes(&m_boxArray, entry.id + 1);
        BroadphaseBox& box = m_boxArray[entry.id];
        // The mark is set right after this check, so an id that occurs twice in one batch is
        // caught as well as one already in use.
        ASSERTMSG(box.mark == 0, "box.mark == 0");
        box.rect = entry.rect;
        box.mark = stamp;
        const float width = entry.rect.x1 - entry.rect.x0;
        const float height = entry.rect.y1 - entry.rect.y0;
        if (width > m_maxWidth)
            m_maxWidth = width;
        if (height > m_maxHeight)
            m_maxHeight = height;
        // The edges go in behind the upper sentinel, so the list is out of order until the sort
        // below has run.
        m_endpoints[0].Add({entry.id, entry.rect.x0});
        m_endpoints[0].Add({entry.id | BROADPHASE_ENDPOINT_MAX, entry.rect.x1});
        m_endpoints[1].Add({entry.id, entry.rect.y0});
        m_endpoints[1].Add({entry.id | BROADPHASE_ENDPOINT_MAX, entry.rect.y1});
    }
    // Sorting includes the sentinels; the one with INF thereby returns to the last place.
    for (TFArray<BroadphaseEndpoint>& list : m_endpoints)
        BroadphaseSortEndpoints(list.Ptr(), list.Count());

    // The queries are told after all entries are in, so a search made in response already finds
    // the whole batch.
    for (uint32_t i = 0; i < m_queryArray.Count(); ++i) {
        for (const BroadphaseBatchEntry& entry : entries)
            m_queryArray[i]->OnBoxAdded(entry.id, entry.rect);
    }
}

void CBroadphaseDynamic::RemoveBoxes(BroadphaseBatchData* data) {
    BroadphaseAdvanceStamp(&m_visit);
    TFArray<BroadphaseBatchEntry>& entries = data->removeBoxArray;
    TFArray<BroadphaseEndpoint> removed[2];
    for (TFArray<BroadphaseEndpoint>& list : removed) {
        list.SetGrowStep(32);
        list.Reserve(2 * entries.Count());
    }
    for (BroadphaseBatchEntry& entry : entries) {
        ASSERTMSG(entry.id < m_boxArray.Count(), "id < m_boxArray.Count()");
        BroadphaseBox& box = m_boxArray[entry.id];
        ASSERTMSG(box.mark != 0, "box.mark != 0");
        // Saved in the entry because the slot is cleared below and the queries still need to know
        // where the box was.
        entry.rect = box.rect;
        removed[0].Add({entry.id, box.rect.x0});
        removed[0].Add({entry.id | BROADPHASE_ENDPOINT_MAX, box.rect.x1});
        removed[1].Add({entry.id, box.rect.y0});
        removed[1].Add({entry.id | BROADPHASE_ENDPOINT_MAX, box.rect.y1});
        // Another box may be just as large, so the limits are kept and only marked out of date.
        if (box.rect.x1 - box.rect.x0 >= m_maxWidth || box.rect.y1 - box.rect.y0 >= m_maxHeight)
            m_flags |= FLAG_MAX_SIZE_STALE;
        // Clearing the mark frees the slot. It also makes a second removal of the same id in this
        // batch fail the check above.
        box = BroadphaseBox{};
        --m_boxCount;
    }

    for (uint32_t axis = 0; axis < 2; ++axis) {
        TFArray<BroadphaseEndpoint>& gone = removed[axis];
        // With the same order as the main list, the removed edges turn up in it one after the
        // other, and a single pass can match them by key. ApplyBatch calls this only with at least
        // one entry, so gone[0] exists.
        BroadphaseSortEndpoints(gone.Ptr(), gone.Count());
        TFArray<BroadphaseEndpoint>& list = m_endpoints[axis];
        BroadphaseEndpoint* ptr = list.Ptr();
        const uint32_t count = list.Count();
        // The first position whose value is not below the first removed one.
        const float first = gone[0].value;
        uint32_t low = 0;
        uint32_t high = count;
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (ptr[mid].value < first)
                low = mid + 1;
            else
                high = mid;
        }
        // Records before low are untouched; the rest close up over the gaps, the upper sentinel
        // included. Removing a from -INF, 1 a, 4 b, 6 a, 9 b, INF starts at 1, skips 1 and 6 and
        // leaves -INF, 4, 9, INF, the 4 records one box needs.
        uint32_t write = low;
        uint32_t match = 0;
        for (uint32_t read = low; read < count; ++read) {
            if (match < gone.Count() && ptr[read].key == gone[match].key) {
                ++match;
                continue;
            }
            ptr[write++] = ptr[read];
        }
        ASSERTMSG(match == gone.Count(), "match == removed.Count()");
        list.Truncate(write);
    }

    for (uint32_t i = 0; i < m_queryArray.Count(); ++i) {
        for (const BroadphaseBatchEntry& entry : entries)
            m_queryArray[i]->OnBoxRemoved(entry.id, entry.rect);
    }
}

// Goes through all the slots, which is why it is put off until a full search needs the limits;
// many shrinking updates then cost one pass.
void CBroadphaseDynamic::RecomputeMaxSize() {
    m_maxWidth = 0.0f;
    m_maxHeight = 0.0f;
    for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
        const BroadphaseBox& box = m_boxArray[id];
        if (!box.mark)
            continue;
        const float width = box.rect.x1 - box.rect.x0;
        const float height = box.rect.y1 - box.rect.y0;
        if (width > m_maxWidth)
            m_maxWidth = width;
        if (height > m_maxHeight)
            m_maxHeight = height;
    }
    m_flags &= ~FLAG_MAX_SIZE_STALE;
}

// The search holds bare pointers into the arrays, so it is built anew for each query and must not
// outlive a change to the set.
BroadphaseSearch CBroadphaseDynamic::MakeSearch(uint32_t stamp) {
    return {{m_endpoints[0].Ptr(), m_endpoints[1].Ptr()}, m_endpoints[0].Count(), m_boxArray.Ptr(),
            m_boxArray.Count(), stamp};
}

void CBroadphaseDynamic::QueryFullSearch(const RectF& rect, IBroadphaseQueryNotify* notify,
                                         BroadphaseIndexes* indexes) {
    ASSERTMSG(!BroadphaseRectIsEmpty(rect), "!MathRectIsEmpty(aabb)");
    // The limits have to be current before the search, and also before the early return, so the
    // flag is cleared even for an empty set.
    if (m_flags & FLAG_MAX_SIZE_STALE)
        RecomputeMaxSize();
    // An empty list is just two sentinels, so position 1, the upper one, is both start and end of
    // an empty run on each axis.
    if (!m_boxCount) {
        *indexes = {{1, 1, 1, 1}};
        return;
    }
    BroadphaseSearch search = MakeSearch(BroadphaseAdvanceStamp(&m_visit));
    BroadphaseFullSearch(&search, rect, m_maxWidth, m_maxHeight, notify, indexes);
}

// Finds the positions without visiting boxes, so nothing is reported and no stamp is used.
void CBroadphaseDynamic::QueryRangeSearch(const RectF& rect, BroadphaseIndexes* indexes) {
    BroadphaseRangeSearch(m_endpoints[0].Ptr(), m_endpoints[0].Count(), rect.x0, rect.x1, &indexes->index[0],
                          &indexes->index[1]);
    BroadphaseRangeSearch(m_endpoints[1].Ptr(), m_endpoints[1].Count(), rect.y0, rect.y1, &indexes->index[2],
                          &indexes->index[3]);
}

// The indexes must match rectOld and the lists as they stand now; adding, removing or moving a box
// can shift positions and make older ones wrong.
void CBroadphaseDynamic::QueryMove(const RectF& rectOld, const RectF& rectNew, IBroadphaseQueryNotify* notify,
                                   BroadphaseIndexes* indexes) {
    BroadphaseSearch search = MakeSearch(BroadphaseAdvanceStamp(&m_visit));
    BroadphaseMove(&search, rectOld, rectNew, notify, indexes);
}

void CBroadphaseDynamic::RemoveQuery(IQueryDynamicInternal* query) {
    BroadphaseRemoveQuery(&m_queryArray, query);
}

}  // namespace Broadphase

IBroadphase* BroadphaseDynamicCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, Broadphase::CBroadphaseDynamic)();
}

// An object is returned even if the block is refused; it then holds no boxes.
IBroadphase* BroadphaseDynamicCreateFromData(uint32_t bytes, const void* data) {
    Broadphase::CBroadphaseDynamic* broadphase = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED,
                                                         Broadphase::CBroadphaseDynamic)();
    broadphase->InitFromData(bytes, data);
    return broadphase;
}
