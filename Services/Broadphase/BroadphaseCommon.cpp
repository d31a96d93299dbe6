/*
 * Two sorted lists of edge records, one per axis, carry all the work here, each closed by a
 * sentinel at both ends. A search turns a rectangle into a run of list positions on each axis and
 * tests the boxes whose edges fall in that run. The stamp of a search and the mark of a box keep a
 * box met through several edges from being handled twice. Saved data is the same two lists behind
 * a box count; it has to pass BroadphaseCheckData before BroadphaseReadList and
 * BroadphaseFillBoxes rebuild the boxes. Batches collect additions and removals until Commit hands
 * them over together.
 */
#include "Services/Broadphase/BroadphaseInternal.h"

#include "Core/Platform/Common/Log.h"

#include <bit>
#include <limits>

// Lists move in and out of the block by plain memory copies, with no conversion of single fields.
static_assert(std::endian::native == std::endian::little, "the data block is written in host order");

namespace Broadphase {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// A sentinel belongs to no box, so a key has to pass this test before its id is used to index the
// boxes.
bool IsSentinel(const BroadphaseEndpoint& e) {
    return e.key == BROADPHASE_ENDPOINT_SENTINEL;
}

// Inside the upper bound hi: below it, or a maximum edge at it.
bool BelowUpper(const BroadphaseEndpoint& e, float hi) {
    // A sentinel counts as outside, which ends the growing loops of BroadphaseMove at the list
    // ends. The equal case relies on maximum edges standing before minimum edges of the same
    // value; otherwise the edges inside a bound would not form one unbroken run.
    return !IsSentinel(e) && (e.value < hi || (e.value == hi && BroadphaseIsMaxEdge(e)));
}

// Inside the lower bound lo: above it, or a minimum edge at it.
bool AboveLower(const BroadphaseEndpoint& e, float lo) {
    return !IsSentinel(e) && (e.value > lo || (e.value == lo && !BroadphaseIsMaxEdge(e)));
}

// The first position whose endpoint lies inside the lower bound lo.
uint32_t LowerIndex(const BroadphaseEndpoint* list, uint32_t count, float lo) {
    // Halving works because the test below turns from false to true once along the list. With
    // -INF, 3 min, 5 max, 5 min, 8 max, INF and lo = 5, mid takes the values 3, 1, 2 and the
    // result is 3, the minimum edge at 5.
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const BroadphaseEndpoint& e = list[mid];
        if (e.value > lo || (e.value == lo && !BroadphaseIsMaxEdge(e)))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Visits a box once per stamp; true on the first visit.
BroadphaseBox* FirstVisit(BroadphaseSearch* search, uint32_t key, uint32_t* id) {
    *id = BroadphaseKeyId(key);
    // The id indexes the array directly, so boxCount has to cover the highest id in the lists, not
    // the number of boxes in use.
    ASSERT(*id < search->boxCount);
    BroadphaseBox* box = search->boxes + *id;
    if (box->mark == search->stamp)
        return nullptr;
    // Marked before the caller tests the rectangles, so a box that fails is not tested again
    // through its other edges. The answer would be the same, since the tests look at whole
    // rectangles and not at the edge that led here.
    box->mark = search->stamp;
    return box;
}

// A crossed edge on one axis makes the box a candidate and no more; the overlap tests on the full
// rectangles decide. With a null notify the box is still stamped but nothing is reported.
void VisitEnter(BroadphaseSearch* search, uint32_t key, const RectF& rectOld, const RectF& rectNew,
                IBroadphaseQueryNotify* notify) {
    uint32_t id;
    BroadphaseBox* box = FirstVisit(search, key, &id);
    if (box && notify && !MathRectOverlaps(box->rect, rectOld) && MathRectOverlaps(box->rect, rectNew))
        notify->OnBoxEnter(id);
}

void VisitLeave(BroadphaseSearch* search, uint32_t key, const RectF& rectOld, const RectF& rectNew,
                IBroadphaseQueryNotify* notify) {
    uint32_t id;
    BroadphaseBox* box = FirstVisit(search, key, &id);
    if (box && notify && MathRectOverlaps(box->rect, rectOld) && !MathRectOverlaps(box->rect, rectNew))
        notify->OnBoxLeave(id);
}

// A fresh search has no earlier rectangle to compare with, so an overlapping box is reported as
// entering.
void VisitSearch(BroadphaseSearch* search, uint32_t key, const RectF& rect, IBroadphaseQueryNotify* notify) {
    uint32_t id;
    BroadphaseBox* box = FirstVisit(search, key, &id);
    if (box && notify && MathRectOverlaps(box->rect, rect))
        notify->OnBoxEnter(id);
}

// Sorts the closed range lo to hi. The indexes are signed so that j can fall to lo - 1, which is
// -1 at the start of the list; e then lands at lo.
void InsertionSort(BroadphaseEndpoint* list, int64_t lo, int64_t hi) {
    for (int64_t i = lo + 1; i <= hi; ++i) {
        const BroadphaseEndpoint e = list[i];
        int64_t j = i - 1;
        while (j >= lo && BroadphaseEndpointBefore(e, list[j])) {
            list[j + 1] = list[j];
            --j;
        }
        list[j + 1] = e;
    }
}

// The lists start 4 bytes into a block of raw bytes, so values are copied out rather than read
// through a cast pointer that might be misaligned.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

BroadphaseEndpoint ReadEndpoint(const uint8_t* p) {
    BroadphaseEndpoint e;
    __builtin_memcpy(&e, p, sizeof(e));
    return e;
}

// Each list takes 8 bytes for each of its 2 * boxCount + 2 records, after the 4-byte count. With 3
// boxes a list is 64 bytes, so axis 0 starts at 4 and axis 1 at 68.
const uint8_t* ListStart(const void* data, uint32_t boxCount, uint32_t axis) {
    return static_cast<const uint8_t*>(data) + 4 + static_cast<size_t>(axis) * 8 * (2 * size_t{boxCount} + 2);
}

}  // namespace

//============================================================================
// Batches
//============================================================================

CBroadphaseBatch::CBroadphaseBatch(IBroadphaseBatchHandler* handler) : m_handler(handler) {
    m_data.addBoxArray.SetGrowStep(12);
    m_data.removeBoxArray.SetGrowStep(12);
}

// The id must stay below BROADPHASE_ENDPOINT_MAX because that bit is joined to it to form the key
// of the maximum edge. Values must be finite so that the infinite sentinels remain the outermost
// records. maxId lets a handler size its box array once for the whole batch.
void CBroadphaseBatch::AddBox(uint32_t id, const RectF& rect) {
    ASSERTMSG(id, "id");
    ASSERTMSG(id < BROADPHASE_ENDPOINT_MAX, "id < BROADPHASE_ENDPOINT_MAX");
    ASSERTMSG(BroadphaseRectIsFinite(rect), "BroadphaseRectIsFinite(rect)");
    m_data.addBoxArray.Add({id, rect});
    if (id > m_data.maxId)
        m_data.maxId = id;
}

// The empty rectangle is a placeholder; CBroadphaseDynamic overwrites it with the box's last
// rectangle while removing, to pass on to its queries.
void CBroadphaseBatch::RemoveBox(uint32_t id) {
    ASSERTMSG(id, "id");
    m_data.removeBoxArray.Add({id, RectF{}});
    if (id > m_data.maxId)
        m_data.maxId = id;
}

// Both counts come on top of what is already queued.
void CBroadphaseBatch::Reserve(uint32_t addCount, uint32_t removeCount) {
    m_data.addBoxArray.Reserve(m_data.addBoxArray.Count() + addCount);
    m_data.removeBoxArray.Reserve(m_data.removeBoxArray.Count() + removeCount);
}

// The batch deletes itself, so its pointer is dead after this call, even when nothing was queued
// and the handler was skipped.
void CBroadphaseBatch::Commit() {
    if (m_data.addBoxArray.Count() || m_data.removeBoxArray.Count())
        m_handler->ApplyBatch(&m_data);
    MemDelete(this);
}

//============================================================================
// Endpoint lists
//============================================================================

// Quicksort with the middle record as pivot and an explicit stack; the larger
// part is pushed, so 32 ranges always suffice.
void BroadphaseSortEndpoints(BroadphaseEndpoint* list, uint32_t count) {
    if (count < 2)
        return;
    struct Range {
        int64_t lo;
        int64_t hi;
    };
    Range stack[32];
    uint32_t depth = 0;
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(count) - 1;
    for (;;) {
        // Ranges of 13 records or fewer are left to InsertionSort; longer ones are split.
        while (hi - lo > 12) {
            // Held as a copy, because the swaps can move the record it came from. The scans stop
            // at records equal to the pivot, so at first the pivot itself, and later the records
            // already swapped, keep i and j from running out of the range.
            const BroadphaseEndpoint pivot = list[lo + (hi - lo) / 2];
            int64_t i = lo;
            int64_t j = hi;
            while (i <= j) {
                while (BroadphaseEndpointBefore(list[i], pivot))
                    ++i;
                while (BroadphaseEndpointBefore(pivot, list[j]))
                    --j;
                if (i <= j) {
                    const BroadphaseEndpoint t = list[i];
                    list[i] = list[j];
                    list[j] = t;
                    ++i;
                    --j;
                }
            }
            ASSERT(depth < arrsize(stack));
            // Going on with the smaller part at least halves the range for each entry pushed,
            // which is what bounds the stack depth.
            if (j - lo > hi - i) {
                stack[depth++] = {lo, j};
                lo = i;
            } else {
                stack[depth++] = {i, hi};
                hi = j;
            }
        }
        InsertionSort(list, lo, hi);
        if (!depth)
            break;
        --depth;
        lo = stack[depth].lo;
        hi = stack[depth].hi;
    }
}

// Infinite values hold these records at the two ends through any sort, as box edges are finite.
// count includes the sentinels, so 2 means an empty list.
void BroadphaseWriteSentinels(BroadphaseEndpoint* list, uint32_t count) {
    ASSERT(count >= 2);
    list[0] = {BROADPHASE_ENDPOINT_SENTINEL, -INF};
    list[count - 1] = {BROADPHASE_ENDPOINT_SENTINEL, INF};
}

// New slots are zeroed because a mark of 0 is how a free slot is recognised. The array does not
// shrink here. Take references into it after this call, since growing may move the storage.
void BroadphaseGrowBoxes(TFArray<BroadphaseBox>* boxes, uint32_t count) {
    const uint32_t oldCount = boxes->Count();
    if (count <= oldCount)
        return;
    boxes->SetCount(count);
    MemZero(boxes->Ptr() + oldCount, (count - oldCount) * static_cast<uint32_t>(sizeof(BroadphaseBox)));
}

//============================================================================
// Searches
//============================================================================

void BroadphaseRangeSearch(const BroadphaseEndpoint* list, uint32_t recordCount, float lo, float hi,
                           uint32_t* indexMin, uint32_t* indexMax) {
    *indexMin = LowerIndex(list, recordCount, lo);
    ASSERTMSG(*indexMin > 0 && *indexMin < recordCount, "*indexMin > 0 && *indexMin < recordCount");
    // The result is a half-open run from indexMin to indexMax. With -INF, 3 min, 5 max, 5 min, 8
    // max, INF and the bounds 5 and 8, it starts at 3, takes in the maximum edge at 8 and stops at
    // the sentinel, giving 3 and 5.
    uint32_t index = *indexMin;
    while (index < recordCount && BelowUpper(list[index], hi))
        ++index;
    *indexMax = index;
}

// Boxes with an edge inside the rectangle's extent on either axis are found by walking both runs;
// those that span it on both axes need the backward walk at the end. maxWidth and maxHeight must
// not be smaller than the largest box, or that walk can miss boxes. The positions are stored as x
// min, x max, y min, y max, the form BroadphaseMove takes.
void BroadphaseFullSearch(BroadphaseSearch* search, const RectF& rect, float maxWidth, float maxHeight,
                          IBroadphaseQueryNotify* notify, BroadphaseIndexes* indexes) {
    const uint32_t recordCount = search->recordCount;
    const float bounds[2][2] = {{rect.x0, rect.x1}, {rect.y0, rect.y1}};
    for (uint32_t axis = 0; axis < 2; ++axis) {
        const BroadphaseEndpoint* list = search->lists[axis];
        const uint32_t indexMin = LowerIndex(list, recordCount, bounds[axis][0]);
        ASSERTMSG(indexMin > 0 && indexMin <= recordCount, "indexMin > 0 && indexMin <= recordCount");
        uint32_t indexMax = indexMin;
        while (indexMax < recordCount && BelowUpper(list[indexMax], bounds[axis][1])) {
            VisitSearch(search, list[indexMax].key, rect, notify);
            ++indexMax;
        }
        indexes->index[2 * axis] = indexMin;
        indexes->index[2 * axis + 1] = indexMax;
    }

    // Boxes containing the rectangle on both axes have no endpoint inside it.
    if (maxWidth < rect.x1 - rect.x0 && maxHeight < rect.y1 - rect.y0)
        return;
    // A box that spans the rectangle reaches at least to rect.x1, so its width is at least rect.x1
    // minus its minimum edge. For x from 10 to 14 and maxWidth 6, a minimum edge at 9 needs 5 and
    // is tested; one at 7 needs 7 and ends the walk, since edges further down need still more.
    const BroadphaseEndpoint* list = search->lists[0];
    for (uint32_t index = indexes->index[0]; index-- > 0;) {
        const BroadphaseEndpoint& e = list[index];
        if (IsSentinel(e) || !(rect.x1 - e.value <= maxWidth))
            break;
        if (!BroadphaseIsMaxEdge(e))
            VisitSearch(search, e.key, rect, notify);
    }
}

// On entry indexes must hold the positions for rectOld; on return they hold those for rectNew.
// Cost follows the number of edges crossed, not the number of boxes. One stamp serves both
// directions without losing a report: a box passed by a growing bound lay outside rectOld on that
// axis and cannot leave, and one left behind lies outside rectNew and cannot enter.
void BroadphaseMove(BroadphaseSearch* search, const RectF& rectOld, const RectF& rectNew,
                    IBroadphaseQueryNotify* notify, BroadphaseIndexes* indexes) {
    ASSERTMSG(!BroadphaseRectIsEmpty(rectOld), "!MathRectIsEmpty(aabbOld)");
    ASSERTMSG(!BroadphaseRectIsEmpty(rectNew), "!MathRectIsEmpty(aabbNew)");
    const uint32_t recordCount = search->recordCount;
    const float a[2][2] = {{rectOld.x0, rectOld.x1}, {rectOld.y0, rectOld.y1}};
    const float b[2][2] = {{rectNew.x0, rectNew.x1}, {rectNew.y0, rectNew.y1}};
    for (uint32_t axis = 0; axis < 2; ++axis) {
        const BroadphaseEndpoint* list = search->lists[axis];
        uint32_t& indexMin = indexes->index[2 * axis];
        uint32_t& indexMax = indexes->index[2 * axis + 1];
        const float aMin = a[axis][0], aMax = a[axis][1];
        const float bMin = b[axis][0], bMax = b[axis][1];
        // Growing comes before shrinking, so indexMin does not overtake indexMax when the new
        // extent lies wholly beyond the old one. Going from 0..10 to 4..14, a minimum edge at 12
        // is passed here and may enter, while a maximum edge at 3 is left behind by the last loop
        // and may leave.
        if (aMax < bMax) {
            // The maximum grows: minimum edges passed enter.
            while (indexMax < recordCount && BelowUpper(list[indexMax], bMax)) {
                if (!BroadphaseIsMaxEdge(list[indexMax]))
                    VisitEnter(search, list[indexMax].key, rectOld, rectNew, notify);
                ++indexMax;
            }
        }
        if (aMin > bMin) {
            // The minimum grows downward: maximum edges passed enter.
            while (indexMin > 0 && AboveLower(list[indexMin - 1], bMin)) {
                if (BroadphaseIsMaxEdge(list[indexMin - 1]))
                    VisitEnter(search, list[indexMin - 1].key, rectOld, rectNew, notify);
                --indexMin;
            }
        }
        // The shrinking loops negate the bound tests, and those say false for a sentinel, so the
        // sentinel has to be ruled out explicitly or the loop would step over it.
        if (aMax > bMax) {
            // The maximum shrinks: minimum edges left behind leave.
            while (indexMax > 0 && !IsSentinel(list[indexMax - 1]) && !BelowUpper(list[indexMax - 1], bMax)) {
                if (!BroadphaseIsMaxEdge(list[indexMax - 1]))
                    VisitLeave(search, list[indexMax - 1].key, rectOld, rectNew, notify);
                --indexMax;
            }
        }
        if (aMin < bMin) {
            // The minimum shrinks: maximum edges left behind leave.
            while (indexMin < recordCount && !IsSentinel(list[indexMin]) && !AboveLower(list[indexMin], bMin)) {
                if (BroadphaseIsMaxEdge(list[indexMin]))
                    VisitLeave(search, list[indexMin].key, rectOld, rectNew, notify);
                ++indexMin;
            }
        }
    }
}

//============================================================================
// The data block
//============================================================================

bool BroadphaseCheckData(uint32_t bytes, const void* data, uint32_t* boxCount) {
    *boxCount = 0;
    // The count comes from the block itself, so it has to agree with the size before any list is
    // read. These early failures return false without a log line.
    if (bytes < 4 || !data)
        return false;
    const uint32_t n = ReadU32(static_cast<const uint8_t*>(data));
    if (bytes != BroadphaseDataBytes(n))
        return false;

    // Ids of a saved set are small; a corrupt id must not size the box array.
    const uint64_t idBound = 16 * uint64_t{n} + 1024;
    const uint32_t recordCount = 2 * n + 2;
    const char* fault = nullptr;
    uint32_t maxId = 0;
    for (uint32_t axis = 0; axis < 2 && !fault; ++axis) {
        const uint8_t* p = ListStart(data, n, axis);
        const BroadphaseEndpoint first = ReadEndpoint(p);
        const BroadphaseEndpoint last = ReadEndpoint(p + 8 * size_t{recordCount - 1});
        if (first.key != BROADPHASE_ENDPOINT_SENTINEL || first.value != -INF ||
            last.key != BROADPHASE_ENDPOINT_SENTINEL || last.value != INF) {
            fault = "sentinels";
            break;
        }
        BroadphaseEndpoint prev = first;
        // prev starts as the lower sentinel. The order test is strict, so a repeated record is
        // refused as well. With 10 boxes, ids up to 16 * 10 + 1024 = 1184 pass.
        for (uint32_t i = 1; i + 1 < recordCount; ++i) {
            const BroadphaseEndpoint e = ReadEndpoint(p + 8 * size_t{i});
            const uint32_t id = BroadphaseKeyId(e.key);
            if (e.key == BROADPHASE_ENDPOINT_SENTINEL || !id || id > idBound) {
                fault = "id out of range";
                break;
            }
            if (!__builtin_isfinite(e.value) || !BroadphaseEndpointBefore(prev, e)) {
                fault = "endpoint order";
                break;
            }
            if (id > maxId)
                maxId = id;
            prev = e;
        }
    }

    if (!fault && n) {
        // Every id has exactly one minimum and one maximum edge on each axis.
        TFArray<uint8_t> edges;
        edges.SetCount(maxId + 1);
        MemZero(edges.Ptr(), edges.Bytes());
        for (uint32_t axis = 0; axis < 2 && !fault; ++axis) {
            const uint8_t* p = ListStart(data, n, axis);
            for (uint32_t i = 1; i + 1 < recordCount; ++i) {
                const BroadphaseEndpoint e = ReadEndpoint(p + 8 * size_t{i});
                // Bits 0 and 1 stand for the minimum and maximum edge on axis 0, bits 2 and 3 for
                // those on axis 1. A bit already set means the same edge occurs twice.
                const uint8_t bit = static_cast<uint8_t>(1u << (2 * axis + (BroadphaseIsMaxEdge(e) ? 1 : 0)));
                uint8_t& seen = edges[BroadphaseKeyId(e.key)];
                if (seen & bit) {
                    fault = "ids do not pair up";
                    break;
                }
                seen |= bit;
            }
        }
        // Gaps between ids are allowed and read 0. A value of 0x7 would be an id that lacks its
        // maximum edge on axis 1.
        for (uint32_t id = 1; id <= maxId && !fault; ++id) {
            if (edges[id] && edges[id] != 0xF)
                fault = "ids do not pair up";
        }
    }

    if (fault) {
        LogPrintf(LOG_ERROR, "Broadphase: corrupt data block (%s)", fault);
        return false;
    }
    *boxCount = n;
    return true;
}

// The target needs room for 2 * boxCount + 2 records, since both sentinels are copied too.
void BroadphaseReadList(const void* data, uint32_t boxCount, uint32_t axis, BroadphaseEndpoint* list) {
    MemCopy(list, ListStart(data, boxCount, axis), 8 * (2 * boxCount + 2));
}

// Each record supplies one side of a rectangle, so a box is complete after both axes. Ids come in
// edge order, not ascending, hence the growth check for each record. The mark of 1 makes the slot
// count as used and matches the stamp InitFromData starts from.
void BroadphaseFillBoxes(TFArray<BroadphaseBox>* boxes, const BroadphaseEndpoint* const lists[2],
                         uint32_t recordCount) {
    for (uint32_t axis = 0; axis < 2; ++axis) {
        for (uint32_t i = 1; i + 1 < recordCount; ++i) {
            const BroadphaseEndpoint& e = lists[axis][i];
            const uint32_t id = BroadphaseKeyId(e.key);
            BroadphaseGrowBoxes(boxes, id + 1);
            BroadphaseBox& box = (*boxes)[id];
            box.mark = 1;
            const bool isMax = BroadphaseIsMaxEdge(e);
            if (axis == 0)
                (isMax ? box.rect.x1 : box.rect.x0) = e.value;
            else
                (isMax ? box.rect.y1 : box.rect.y0) = e.value;
        }
    }
}

// Appends to whatever out already holds. The lists must include their sentinels; a null list is
// accepted only with a boxCount of 0.
void BroadphaseWriteData(TFArray<uint8_t>* out, uint32_t boxCount, const BroadphaseEndpoint* const lists[2]) {
    const uint64_t bytes = BroadphaseDataBytes(boxCount);
    ASSERTMSG(bytes <= MAX_ALLOC - out->Count(), "bytes <= MAX_ALLOC - out->Count()");
    const uint32_t listBytes = 8 * (2 * boxCount + 2);
    out->Reserve(out->Count() + static_cast<uint32_t>(bytes));
    uint8_t* p = ByteArrayAppend(*out, static_cast<uint32_t>(bytes));
    __builtin_memcpy(p, &boxCount, 4);
    p += 4;
    for (uint32_t axis = 0; axis < 2; ++axis, p += listBytes) {
        if (lists[axis]) {
            MemCopy(p, lists[axis], listBytes);
        } else {
            // A set that was never filled: the sentinels alone.
            ASSERT(!boxCount);
            BroadphaseEndpoint sentinels[2];
            BroadphaseWriteSentinels(sentinels, 2);
            MemCopy(p, sentinels, listBytes);
        }
    }
}

}  // namespace Broadphase

//============================================================================
// The packfile type
//============================================================================

uint32_t BroadphaseSwapBytes(uint32_t bytes, void* data, uint32_t target, const void*) {
    // With no swap needed, or no data, the block is left as it is; 1 is returned on these paths as
    // on all the others.
    if (!PackFileTargetIsSwapped(target) || !data || !bytes)
        return 1;
    if (bytes < 4)
        return 1;  // no count to convert
    uint8_t* ptr = static_cast<uint8_t*>(data);
    uint8_t* const term = ptr + bytes;
    uint32_t word;
    __builtin_memcpy(&word, ptr, 4);
    // Kept from before the swap, because the size test below needs the count in host order.
    const uint32_t n = word;
    word = __builtin_bswap32(word);
    __builtin_memcpy(ptr, &word, 4);
    ptr += 4;
    // Keys and values are both 4 bytes wide, so the lists can be swapped word by word. One box
    // makes 68 bytes: the count and 16 words for 8 records. If the size does not fit the count,
    // the rest stays untouched.
    if (bytes == BroadphaseDataBytes(n)) {
        for (; ptr + 4 <= term; ptr += 4) {
            __builtin_memcpy(&word, ptr, 4);
            word = __builtin_bswap32(word);
            __builtin_memcpy(ptr, &word, 4);
        }
        ASSERTMSG(ptr <= term, "ptr <= term");
    }
    return 1;
}

// The data is declared as plain bytes, so the word layout is known to the swap function in the end
// entry and not to the table.
const PackTypeDef BROADPHASE_PACK_TYPE[] = {
    {PACK_DEF_ARRAY, "broadphaseData", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackBroadphaseType", nullptr, 8, BroadphaseSwapBytes},
};
