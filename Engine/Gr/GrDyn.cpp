/*
 * Keeps the bounds, transform table and callbacks of dynamic geometry sets, while derived classes
 * supply the vertices and indices. The bounds setters all end in GrDynasetSetBounds, which checks,
 * clamps and stores the values before passing them to the bounds callback. The functions that take
 * an id resolve it through Lookup first. Constructors and setters put a no-op in place of a
 * missing callback, so the calls need no null test.
 */
#include "Engine/Gr/GrDyn.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFrustum.h"

#include <algorithm>

namespace {

constexpr int DYNASET_WARNING = 2;

void NoBounds(uint32_t, const BoundsVec4&, const BoundsVec4&, void*, uint32_t) {}
void NoPrepare(void*) {}

// Only x, y and z are tested; w takes no part.
bool InRange(const BoundsVec4& v) {
    for (float c : {v.x, v.y, v.z}) {
        // NaN fails both tests.
        if (!(c >= -GR_DYNASET_BOUNDS_LIMIT && c <= GR_DYNASET_BOUNDS_LIMIT))
            return false;
    }
    return true;
}

// Callers use the result without a null test, so the id must name an existing dynaset.
CIGrDynaset* Lookup(uint32_t id) {
    return static_cast<CIGrDynaset*>(GrIdLookup(DDI_ID_DYNASET, id));
}

}  // namespace

CIGrDynaset::CIGrDynaset(uint32_t transformIndex, uint16_t type)
    : CIGrIdObject(DDI_ID_DYNASET), m_dynasetType(type), m_boundsFn(NoBounds), m_prepareFn(NoPrepare) {
    m_groupTransformCount.Add(1);
    m_transformIndex.Add(transformIndex);
    // This is the highest index plus one, not the table's length: index 5 gives a count of 6 with
    // a single entry.
    m_transformCount = transformIndex + 1;
    m_groupCount = 1;
}

CIGrDynaset::CIGrDynaset(uint32_t groupCount, const uint32_t* transformCounts, uint32_t indexCount,
                         const uint32_t* transformIndices, uint16_t type)
    : CIGrIdObject(DDI_ID_DYNASET), m_dynasetType(type), m_boundsFn(NoBounds), m_prepareFn(NoPrepare) {
    // Without a group count each index becomes its own group, so 3 indices give 3 groups.
    if (!groupCount)
        groupCount = indexCount;
    m_groupCount = groupCount;
    m_groupTransformCount.SetCount(groupCount);
    for (uint32_t group = 0; group < groupCount; ++group) {
        m_groupTransformCount[group] = transformCounts ? transformCounts[group] : 1;
        ASSERTMSG(m_groupTransformCount[group], "m_groupTransformCount[group]");
    }
    // The table has at least one entry per group. With 4 groups and 2 indices it gets 4 entries,
    // the last two being 0.
    const uint32_t entries = std::max(indexCount, groupCount);
    m_transformIndex.SetCount(entries);
    uint32_t highest = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        m_transformIndex[i] = transformIndices && i < indexCount ? transformIndices[i] : 0;
        highest = std::max(highest, m_transformIndex[i]);
    }
    // Indices 2, 7 and 4 give a count of 8.
    m_transformCount = highest + 1;
}

void GrDynasetSetBounds(CIGrDynaset* dynaset, const BoundsVec4& center, const BoundsVec4& extent,
                        uint32_t worldSpace) {
    ASSERT(dynaset);
    BoundsVec4 c = center;
    BoundsVec4 e = extent;
    // One bad component discards both center and extent, since half of a pair would describe a box
    // nobody asked for.
    if (!InRange(c) || !InRange(e)) {
        LogPrintf(DYNASET_WARNING, "Invalid dynaset (of type %u) bounds (world space=%s)",
                  static_cast<unsigned>(dynaset->m_dynasetType), worldSpace ? "true" : "false");
        c = {};
        e = {};
    }
    // Flat or inverted boxes get a usable size: an extent of 0 or -3 becomes 1. Refused bounds
    // therefore end as a box from -1 to 1 around the origin.
    e = {std::max(e.x, GR_DYNASET_MIN_EXTENT), std::max(e.y, GR_DYNASET_MIN_EXTENT),
         std::max(e.z, GR_DYNASET_MIN_EXTENT), std::max(e.w, GR_DYNASET_MIN_EXTENT)};
    dynaset->m_center = c;
    dynaset->m_extent = e;
    dynaset->m_worldSpace = worldSpace ? 1 : 0;
    // The callback runs last and receives the clamped values, the same ones just stored.
    dynaset->m_boundsFn(dynaset->m_boundsSubmodel, c, e, dynaset->m_boundsUser, worldSpace);
}

void GrDynasetSetBoundsMinMax(CIGrDynaset* dynaset, const Vec3& min, const Vec3& max, uint32_t worldSpace) {
    // Extents are half sizes: min (0, 0, 0) and max (4, 2, 0) give center (2, 1, 0) and extent (2,
    // 1, 0), whose z is then raised to 1.
    const BoundsVec4 center = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f, 0};
    const BoundsVec4 extent = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f, 0};
    GrDynasetSetBounds(dynaset, center, extent, worldSpace);
}

void GrDynasetClearBounds(CIGrDynaset* dynaset) {
    // Cleared bounds are not empty: the minimum extent leaves a world-space box 2 units a side at
    // the origin.
    GrDynasetSetBounds(dynaset, {}, {}, 1);
}

// The new callback is not told the current bounds; it first hears of them at the next change.
void GrDynasetSetBoundsCallback(CIGrDynaset* dynaset, GrDynasetBoundsFn fn, void* user, uint32_t submodel) {
    ASSERT(dynaset);
    dynaset->m_boundsFn = fn ? fn : NoBounds;
    dynaset->m_boundsUser = user;
    dynaset->m_boundsSubmodel = submodel;
}

void GrDynasetSetPrepareCallback(CIGrDynaset* dynaset, GrDynasetPrepareFn fn, void* user) {
    if (!dynaset)
        return;
    GrIdCheck(dynaset, DDI_ID_DYNASET);
    dynaset->m_prepareFn = fn ? fn : NoPrepare;
    dynaset->m_prepareUser = user;
}

uint32_t GrDynasetGetVertexFormat(uint32_t dynasetId) {
    return Lookup(dynasetId)->GetVertexFormat();
}

uint32_t GrDynasetGetIndexCount(uint32_t dynasetId) {
    return Lookup(dynasetId)->GetIndexCount();
}

uint32_t GrDynasetGetVertexCount(uint32_t dynasetId) {
    return Lookup(dynasetId)->GetVertexCount();
}

void GrDynasetOutput(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                     uint32_t dynasetId, uint32_t frustumId, const uint32_t* indexTable, const Mat34* matrices,
                     uint32_t options, uint32_t* converted) {
    CIGrDynaset* dynaset = Lookup(dynasetId);
    const CIGrFrustum* frustum = static_cast<const CIGrFrustum*>(GrIdLookup(DDI_ID_FRUSTUM, frustumId));
    // Runs before Output so that the conversion sees whatever the callback changes in the dynaset.
    dynaset->m_prepareFn(dynaset->m_prepareUser);
    // These arguments live on the stack, so an Output must not keep a reference to them after it
    // returns.
    const GrDynasetConvertArgs args = {frustum, indexTable, matrices, options};
    dynaset->Output(vertexCount, vertices, destFvf, indexCount, indices, args, converted);
}
