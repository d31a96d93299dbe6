/*
 * Keeps a set of boxes that is filled in one go, from a data block or a batch, and answers overlap
 * queries until it is cleared. A box is held twice: its rectangle in an array indexed by id, and
 * its edges in two sorted endpoint lists, one per axis. A batch builds both and then tells the
 * attached queries, which marks their endpoint indexes stale; their next SetRect comes back here
 * to refresh the indexes and walk the lists. Searches take their stamps from one counter and share
 * the box marks, so two of them must not run at once.
 */
#include "Services/Broadphase/BroadphaseInternal.h"

namespace Broadphase {

// Declared ahead because the query aliases take the class as a template argument before its body
// is known.
class CBroadphaseStatic;
using CBroadphaseStaticQuery = TBroadphaseQuery<CBroadphaseStatic, IQueryStaticInternal>;
using CBroadphaseStaticCachingQuery = TBroadphaseCachingQuery<CBroadphaseStatic, IQueryStaticInternal>;

class CBroadphaseStatic final : public IBroadphase, public IBroadphaseBatchHandler {
public:
    CBroadphaseStatic();
    ~CBroadphaseStatic();
    CBroadphaseStatic(const CBroadphaseStatic&) = delete;
    CBroadphaseStatic& operator=(const CBroadphaseStatic&) = delete;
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
    void RemoveQuery(IQueryStaticInternal* query);

private:
    uint32_t RecordCount() const {
        return 2 * m_boxCount + 2;
    }
    BroadphaseSearch MakeSearch(uint32_t stamp);
    BroadphaseEndpoint* AllocList();
    void FreeLists();

    // Sizes the endpoint lists, while m_boxArray is sized by the largest id. A batch with ids 3, 4
    // and 9 gives a count of 3, lists of 2 * 3 + 2 = 8 records and an array of 10 slots.
    uint32_t m_boxCount = 0;
    // The last stamp handed out. A search takes the next one, so marks left by earlier operations
    // read as not yet visited.
    uint32_t m_visit = 0;
    // The largest box sizes decide whether a full search must also look for boxes containing the
    // rectangle. Clear leaves them as they are; ApplyBatch starts again from 0.
    float m_maxWidth = 0.0f;
    float m_maxHeight = 0.0f;
    BroadphaseEndpoint* m_endpoints[2] = {};  // null while never filled
    TFArray<BroadphaseBox> m_boxArray;
    TFArray<IQueryStaticInternal*> m_queryArray;
};

CBroadphaseStatic::CBroadphaseStatic() {
    m_boxArray.SetGrowStep(12);
    m_queryArray.SetGrowStep(64);
}

CBroadphaseStatic::~CBroadphaseStatic() {
    FreeLists();
}

BroadphaseEndpoint* CBroadphaseStatic::AllocList() {
    // Multiplied in 64 bits so that the assert sees the full product before the cast narrows it.
    const uint64_t bytes = uint64_t{RecordCount()} * sizeof(BroadphaseEndpoint);
    ASSERTMSG(bytes <= MAX_ALLOC, "bytes <= MAX_ALLOC");
    return static_cast<BroadphaseEndpoint*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), MEM_CATEGORY_UNCATEGORIZED));
}

void CBroadphaseStatic::FreeLists() {
    for (BroadphaseEndpoint*& list : m_endpoints) {
        MemFree(list);
        // Null is what the query methods test for a set without lists, and it keeps the destructor
        // from freeing again what Clear has freed.
        list = nullptr;
    }
}

void CBroadphaseStatic::InitFromData(uint32_t bytes, const void* data) {
    // BroadphaseFillBoxes marks loaded boxes with 1, so the first search advances to 2 and finds
    // them unvisited.
    m_visit = 1;
    uint32_t n;
    // A refused block leaves the count at 0 and the lists null, so the object behaves as a newly
    // created one.
    if (!BroadphaseCheckData(bytes, data, &n))
        return;
    // Must be set before AllocList and RecordCount, which derive the list length from it.
    m_boxCount = n;
    for (uint32_t axis = 0; axis < 2; ++axis) {
        m_endpoints[axis] = AllocList();
        BroadphaseReadList(data, n, axis, m_endpoints[axis]);
    }
    BroadphaseFillBoxes(&m_boxArray, m_endpoints, RecordCount());
    for (const BroadphaseBox& box : m_boxArray) {
        const float width = box.rect.x1 - box.rect.x0;
        const float height = box.rect.y1 - box.rect.y0;
        if (width > m_maxWidth)
            m_maxWidth = width;
        if (height > m_maxHeight)
            m_maxHeight = height;
    }
}

void CBroadphaseStatic::Clear() {
    // The lists go first, so an observer calling SetRect from its leave event finds them null and
    // no walk starts. The box array has to outlive the loop, which hands out its rectangles by
    // reference.
    FreeLists();
    for (uint32_t i = 0; i < m_queryArray.Count(); ++i) {
        for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
            if (m_boxArray[id].mark)
                m_queryArray[i]->OnBoxRemoved(id, m_boxArray[id].rect);
        }
    }
    m_boxArray.Free();
    m_boxCount = 0;
    m_visit = 0;
}

IBroadphaseBatch* CBroadphaseStatic::CreateBatch() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CBroadphaseBatch)(this);
}

void CBroadphaseStatic::Release() {
    // Queries keep a plain pointer to this object and call RemoveQuery through it when released,
    // so they must go first.
    ASSERTMSG(!m_queryArray.Count(), "!m_queryArray.Count()");
    Clear();
    m_queryArray.Free();
    MemDelete(this);
}

const RectF* CBroadphaseStatic::GetBox(uint32_t id) {
    // The pointer returned leads into m_boxArray and ends with the next Clear.
    ASSERTMSG(id < m_boxArray.Count() && m_boxArray[id].mark, "id < m_boxArray.Count() && m_boxArray[id].mark");
    return &m_boxArray[id].rect;
}

void CBroadphaseStatic::UpdateBox(uint32_t /*id*/, const RectF& /*rect*/) {
    FATAL("Function unavailable in static broadphase");
}

void CBroadphaseStatic::Save(TFArray<uint8_t>* data) {
    BroadphaseWriteData(data, m_boxCount, m_endpoints);
}

uint32_t CBroadphaseStatic::IsValid(uint32_t id) {
    return id < m_boxArray.Count() && m_boxArray[id].mark ? 1 : 0;
}

IBroadphaseQuery* CBroadphaseStatic::CreateQuery(IBroadphaseQueryNotify* notify) {
    // A plain query has no use without an observer. A caching query observes itself, so
    // CreateCachingQuery accepts null.
    ASSERTMSG(notify, "notify");
    CBroadphaseStaticQuery* query =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CBroadphaseStaticQuery)(this, notify);
    m_queryArray.Add(query);
    return query;
}

IBroadphaseCachingQuery* CBroadphaseStatic::CreateCachingQuery(IBroadphaseQueryNotify* notify) {
    CBroadphaseStaticCachingQuery* query =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CBroadphaseStaticCachingQuery)(this, notify);
    m_queryArray.Add(query);
    return query;
}

void CBroadphaseStatic::CollectIds(const RectF& rect, CBitArray* bits) {
    // Tests the rectangles directly, using neither lists nor stamps, so the cost follows the
    // largest id and not the number of hits.
    for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
        const BroadphaseBox& box = m_boxArray[id];
        if (box.mark && MathRectOverlaps(box.rect, rect))
            BitArraySetBit(*bits, id);
    }
}

void CBroadphaseStatic::ApplyBatch(BroadphaseBatchData* data) {
    // The lists are built whole and not merged into, so a second fill needs a Clear before it.
    ASSERTMSG(!m_boxCount, "!m_boxCount");
    ASSERTMSG(!data->removeBoxArray.Count(), "!data->removeBoxArray.Count()");
    const uint32_t stamp = BroadphaseAdvanceStamp(&m_visit);
    const TFArray<BroadphaseBatchEntry>& entries = data->addBoxArray;
    const uint32_t n = entries.Count();
    m_boxCount = n;
    m_maxWidth = 0.0f;
    m_maxHeight = 0.0f;
    // An empty batch stops before the lists are touched and leaves the set open to a later fill.
    if (!n)
        return;

    m_boxArray.Reserve(data->maxId + 1);
    FreeLists();
    m_endpoints[0] = AllocList();
    m_endpoints[1] = AllocList();
    for (uint32_t i = 0; i < n; ++i) {
        const BroadphaseBatchEntry& entry = entries[i];
        const float width = entry.rect.x1 - entry.rect.x0;
        const float height = entry.rect.y1 - entry.rect.y0;
        if (width > m_maxWidth)
            m_maxWidth = width;
        if (height > m_maxHeight)
            m_maxHeight = height;
        // Growing may move the array, so the reference to the slot is taken only afterwards.
        BroadphaseGrowBoxes(&m_boxArray, entry.id + 1);
        BroadphaseBox& box = m_boxArray[entry.id];
        // The ids of one batch must be distinct.
        ASSERTMSG(box.mark == 0, "box.mark == 0");
        box.mark = stamp;
        box.rect = entry.rect;
        // Entry i fills records 2i and 2i + 1 of both lists, unsorted. The maximum flag in the key
        // tells the two edges of a box apart.
        m_endpoints[0][2 * i] = {entry.id, entry.rect.x0};
        m_endpoints[0][2 * i + 1] = {entry.id | BROADPHASE_ENDPOINT_MAX, entry.rect.x1};
        m_endpoints[1][2 * i] = {entry.id, entry.rect.y0};
        m_endpoints[1][2 * i + 1] = {entry.id | BROADPHASE_ENDPOINT_MAX, entry.rect.y1};
    }
    for (BroadphaseEndpoint* list : m_endpoints) {
        // The sentinels are appended at the end; their infinite values make the sort carry them to
        // the first and last record.
        list[2 * n] = {BROADPHASE_ENDPOINT_SENTINEL, -__builtin_inff()};
        list[2 * n + 1] = {BROADPHASE_ENDPOINT_SENTINEL, __builtin_inff()};
        BroadphaseSortEndpoints(list, RecordCount());
    }

    // Queries hear of the boxes only when both lists are sorted, so an observer that calls SetRect
    // in response walks finished lists.
    for (uint32_t i = 0; i < m_queryArray.Count(); ++i) {
        for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
            if (m_boxArray[id].mark)
                m_queryArray[i]->OnBoxAdded(id, m_boxArray[id].rect);
        }
    }
}

BroadphaseSearch CBroadphaseStatic::MakeSearch(uint32_t stamp) {
    // Holds bare pointers into the lists and the box array, so a search must be made anew for each
    // operation and not kept across a fill or Clear.
    return {{m_endpoints[0], m_endpoints[1]}, RecordCount(), m_boxArray.Ptr(), m_boxArray.Count(), stamp};
}

void CBroadphaseStatic::QueryFullSearch(const RectF& rect, IBroadphaseQueryNotify* notify,
                                        BroadphaseIndexes* indexes) {
    ASSERTMSG(!BroadphaseRectIsEmpty(rect), "!MathRectIsEmpty(aabb)");
    // Without lists the indexes are mere placeholders. They are not walked from, because QueryMove
    // also stops on null lists and a later fill marks the query dirty.
    if (!m_endpoints[0]) {
        *indexes = {{1, 1, 1, 1}};
        return;
    }
    BroadphaseSearch search = MakeSearch(BroadphaseAdvanceStamp(&m_visit));
    BroadphaseFullSearch(&search, rect, m_maxWidth, m_maxHeight, notify, indexes);
}

void CBroadphaseStatic::QueryRangeSearch(const RectF& rect, BroadphaseIndexes* indexes) {
    // SetRect has already cleared the dirty flag here, but the OnBoxAdded calls of the next fill
    // set it again before the indexes matter.
    if (!m_endpoints[0])
        return;
    BroadphaseRangeSearch(m_endpoints[0], RecordCount(), rect.x0, rect.x1, &indexes->index[0], &indexes->index[1]);
    BroadphaseRangeSearch(m_endpoints[1], RecordCount(), rect.y0, rect.y1, &indexes->index[2], &indexes->index[3]);
}

void CBroadphaseStatic::QueryMove(const RectF& rectOld, const RectF& rectNew, IBroadphaseQueryNotify* notify,
                                  BroadphaseIndexes* indexes) {
    if (!m_endpoints[0])
        return;
    BroadphaseSearch search = MakeSearch(BroadphaseAdvanceStamp(&m_visit));
    BroadphaseMove(&search, rectOld, rectNew, notify, indexes);
}

void CBroadphaseStatic::RemoveQuery(IQueryStaticInternal* query) {
    BroadphaseRemoveQuery(&m_queryArray, query);
}

}  // namespace Broadphase

IBroadphase* BroadphaseStaticCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, Broadphase::CBroadphaseStatic)();
}

IBroadphase* BroadphaseStaticCreateFromData(uint32_t bytes, const void* data) {
    Broadphase::CBroadphaseStatic* broadphase = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED,
                                                        Broadphase::CBroadphaseStatic)();
    // A refused block still yields a usable, empty broad phase and not null, so callers that care
    // must check for their boxes.
    broadphase->InitFromData(bytes, data);
    return broadphase;
}
