/*
 * Orders the submodels of each sort group and decides which shader key and which ranges of groups
 * a pass uses. GrDevSortGroups looks up each group's rule in s_sortType and sorts the list in
 * place with one of two comparison functions, which share their state keys and differ in where
 * depth ranks. GrDevPassKey and GrDevPlanColorPass work from their arguments and constants, touch
 * no list and can be called at any time.
 */
#include "Engine/Gr/Dev/GrDevPasses.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"

#include <algorithm>

const uint8_t s_sortType[GR_SORT_GROUPS] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 2};

namespace {

constexpr uint32_t SORT_STACK_RANGES = 32;

// Word 1 is the high half, so keys order as one 64-bit number; a submodel without render data
// sorts as key 0.
uint64_t ShaderKey(const GrSubmodel* sub) {
    if (!sub->renderData)
        return 0;
    return static_cast<uint64_t>(sub->renderData->shaderKey[1]) << 32 | sub->renderData->shaderKey[0];
}

template <typename T>
int32_t Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The keys after the sort value and the depth, shared by both rules.
int32_t CompareState(const GrSubmodel* a, const GrSubmodel* b) {
    if (int32_t r = Order(a->shaderId, b->shaderId))
        return r;
    if (int32_t r = Order(ShaderKey(a), ShaderKey(b)))
        return r;
    if (int32_t r = Order(a->collageId, b->collageId))
        return r;
    if (int32_t r = Order(a->frustumId, b->frustumId))
        return r;
    return Order(a->geometryIds[0], b->geometryIds[0]);
}

// Quicksort around the middle element; the smaller part first, the larger
// parts on an explicit stack.
template <int32_t (*Compare)(const GrSubmodel*, const GrSubmodel*)>
void QuickSort(GrSubmodel** items, uint32_t count) {
    struct Range {
        int32_t lo;
        int32_t hi;
    };
    Range stack[SORT_STACK_RANGES];
    uint32_t depth = 0;
    int32_t lo = 0;
    // A count of 0 gives hi = -1, and the loop ends at once.
    int32_t hi = static_cast<int32_t>(count) - 1;
    for (;;) {
        while (lo < hi) {
            GrSubmodel* pivot = items[lo + (hi - lo) / 2];
            int32_t i = lo;
            int32_t j = hi;
            while (i <= j) {
                // The scans need no bounds check: the pivot, or an item already swapped, stops
                // them. Stopping on equal items too keeps long runs of equal keys split near the
                // middle.
                while (Compare(items[i], pivot) < 0)
                    ++i;
                while (Compare(pivot, items[j]) < 0)
                    --j;
                // Swaps even when i == j, since both indices must pass the item for the loop to
                // end.
                if (i <= j) {
                    std::swap(items[i], items[j]);
                    ++i;
                    --j;
                }
            }
            // [lo, j] and [i, hi]: continue with the smaller.
            Range larger, smaller;
            if (j - lo < hi - i) {
                smaller = {lo, j};
                larger = {i, hi};
            } else {
                smaller = {i, hi};
                larger = {lo, j};
            }
            // The smaller part halves the range each time: 32 ranges hold
            // any 32-bit count.
            ASSERT(depth < SORT_STACK_RANGES);
            stack[depth++] = larger;
            lo = smaller.lo;
            hi = smaller.hi;
        }
        if (!depth)
            return;
        const Range next = stack[--depth];
        lo = next.lo;
        hi = next.hi;
    }
}

const uint32_t OWN_KEY_SPECIAL[2] = {0x481311EC, 1};

struct PassKey {
    uint32_t flags;
    uint32_t key[2];
    // For submodels whose own key is the special one; 0 when none.
    uint32_t special[2];
};

const PassKey PASS_KEYS[] = {
    {0x2, {0x5E8A40A4, 0x0052B0A5}, {0, 0}},
    {0x4, {0x608A40A4, 0x00000C29}, {0, 0}},
    {0x10, {0x268A40A4, 0x005DE40A}, {0x028991EC, 0x00001779}},
    {0x20, {0xA883B1EE, 0x0914C6A8}, {0, 0}},
    {0x80, {0xD816C9EE, 0x00006584}, {0x64F711EC, 0x02C26C0B}},
};

}  // namespace

// State outranks depth here, so submodels sharing a sort value and state stay adjacent, and
// ascending depth only orders them among themselves. The sort is not stable; drawBits is the last
// tie-breaker.
int32_t GrDevCompareFrontToBack(const GrSubmodel* a, const GrSubmodel* b) {
    if (int32_t r = Order(a->sortValue, b->sortValue))
        return r;
    if (int32_t r = CompareState(a, b))
        return r;
    if (int32_t r = Order(a->depth, b->depth))
        return r;
    return Order(a->drawBits, b->drawBits);
}

// Depth outranks state, with its arguments swapped to put larger values first. State only groups
// submodels at equal depth.
int32_t GrDevCompareBackToFront(const GrSubmodel* a, const GrSubmodel* b) {
    if (int32_t r = Order(a->sortValue, b->sortValue))
        return r;
    if (int32_t r = Order(b->depth, a->depth))
        return r;
    if (int32_t r = CompareState(a, b))
        return r;
    return Order(a->drawBits, b->drawBits);
}

void GrDevSortGroup(GrSortList* group, uint32_t sortType) {
    switch (sortType) {
    case GR_SORT_NONE:
        ASSERTMSG(group->Count() == 0, "s_sort[sortGroup].Count() == 0");
        break;
    case GR_SORT_FRONT_TO_BACK:
        if (group->Count() > 1)
            QuickSort<GrDevCompareFrontToBack>(group->Ptr(), group->Count());
        break;
    case GR_SORT_BACK_TO_FRONT:
        if (group->Count() > 1)
            QuickSort<GrDevCompareBackToFront>(group->Ptr(), group->Count());
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 's_sortType[sortGroup]'");
    }
}

void GrDevSortGroups(GrSortList* groups, uint32_t count) {
    ASSERT(count <= GR_SORT_GROUPS);
    for (uint32_t group = 1; group < count; ++group)
        GrDevSortGroup(&groups[group], s_sortType[group]);
}

void GrDevPassKey(uint32_t flags, const uint32_t ownKey[2], uint32_t out[2]) {
    const uint32_t selected = flags & GR_PASS_KEY_FLAGS;
    for (const PassKey& pass : PASS_KEYS) {
        // Needs an exact match: a selection of 0x6 equals neither 0x2 nor 0x4, so the submodel
        // keeps its own key.
        if (pass.flags != selected)
            continue;
        // An entry whose special key is zero has no replacement, so even a submodel with the
        // special own key gets the general one.
        const bool special = (pass.special[0] | pass.special[1]) && ownKey[0] == OWN_KEY_SPECIAL[0] &&
                             ownKey[1] == OWN_KEY_SPECIAL[1];
        const uint32_t* key = special ? pass.special : pass.key;
        out[0] = key[0];
        out[1] = key[1];
        return;
    }
    out[0] = ownKey[0];
    out[1] = ownKey[1];
}

// Ranges hold the first and last group, both included; first > last means empty, as in {1, 0}.
GrColorPassPlan GrDevPlanColorPass(uint32_t count, uint32_t flags) {
    uint32_t base = 0;
    // The low-groups flag wins when both are set. It keeps last below the decal group, so only the
    // opaque range can then hold groups.
    if (flags & GR_RENDER_ONLY_LOW_GROUPS)
        count = std::min(count, GR_SORT_DECAL_GROUP);
    else if (flags & GR_RENDER_NO_OPAQUE)
        base = 6;
    // Signed, since a count of 0 gives -1.
    const int32_t last = static_cast<int32_t>(std::min(count, GR_SORT_DISTORTION_GROUP)) - 1;
    GrColorPassPlan plan = {{1, 0}, {1, 0}, {1, 0}};
    if (last < 1)
        return plan;
    if (count >= 9)
        plan.nonOpaque = {std::max(base, GR_SORT_DECAL_GROUP) + 1, static_cast<uint32_t>(last)};
    if (static_cast<int32_t>(GR_SORT_DECAL_GROUP) <= last && GR_SORT_DECAL_GROUP > std::max(base, 6u))
        plan.decal = {GR_SORT_DECAL_GROUP, GR_SORT_DECAL_GROUP};
    // With base 6 the range starts at 7 and ends at 6 or lower, so it is empty; with base 0 and
    // last 3 it is groups 1 to 3.
    plan.opaque = {base + 1, static_cast<uint32_t>(std::min(6, last))};
    return plan;
}
