/*
 * Keeps the vertices and indices of an application dynaset in two heap arrays behind one data
 * record, which the dynaset owns and frees. Writers lock an array with the count they want, fill
 * it and unlock it; a changed count moves the contents to a new array, and unlocking the vertices
 * also sets the bounds. The Set functions wrap that sequence for a ready source array, and Output
 * takes the same locks to copy or convert the contents for a reader. Each record carries a 16-bit
 * id drawn from a pool shared by the dynasets made here.
 */
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrFvfConvert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t APP_DATA_CATEGORY = 48;
constexpr uint32_t APP_ARRAY_CATEGORY = 67;
constexpr uint8_t DEFAULT_ALIGNMENT = 4;  // 16 bytes
// In bytes, whereas DEFAULT_ALIGNMENT is a power of two exponent.
constexpr uint32_t INDEX_ALIGNMENT = 16;

// Ids of application dynasets: last freed first, else the next.
TFArray<uint16_t> s_freeIds;
// Wider than an id, so that it can reach 0x10000 and be caught by the assertion in TakeId instead
// of wrapping to 0.
uint32_t s_nextId;

// Reuses a freed id before it counts further, so the counter rises only when every id given out so
// far is in use.
uint16_t TakeId() {
    if (s_freeIds.Count())
        return s_freeIds.Pop();
    ASSERT(s_nextId <= 0xffff);
    return static_cast<uint16_t>(s_nextId++);
}

// The zeroed record means no arrays, counts of 0 and no locks, so the first lock with a nonzero
// count sees a changed count and allocates.
GrAppDynasetData* NewData(uint32_t fvf, uint8_t alignment) {
    GrAppDynasetData* data = static_cast<GrAppDynasetData*>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(GrAppDynasetData), APP_DATA_CATEGORY));
    data->fvf = fvf;
    data->alignment = alignment;
    data->id = TakeId();
    return data;
}

// A new array of count elements holding the first min(count, old) old ones.
void* Regrow(void* old, uint32_t oldCount, uint32_t count, uint32_t elementBytes, uint32_t alignment) {
    // A count of 0 gives no array, and the old one is still released below.
    void* array = count ? MemAlloc(MEM_ARENA_DEFAULT, count * elementBytes, alignment, 0, __FILE__, __LINE__,
                                   APP_ARRAY_CATEGORY, 0)
                        : nullptr;
    // Elements past the old count are not written here; the caller that asked for the larger count
    // has to fill them. Growing from 2 to 4 copies 2, shrinking from 4 to 1 copies 1.
    if (old && array)
        memcpy(array, old, std::min(count, oldCount) * elementBytes);
    MemFree(old);
    return array;
}

// Run before m_data is touched, so that a null pointer or an object of another kind stops at the
// check.
CIGrAppDynaset* Checked(CIGrAppDynaset* dynaset) {
    ASSERT(dynaset);
    GrIdCheck(dynaset, DDI_ID_DYNASET);
    return dynaset;
}

}  // namespace

CIGrAppDynaset::CIGrAppDynaset(uint32_t fvf, uint32_t transformIndex, uint8_t alignment)
    : CIGrDynaset(transformIndex, GR_DYNASET_TYPE_APP), m_data(NewData(fvf, alignment)) {}

CIGrAppDynaset::CIGrAppDynaset(uint32_t fvf, uint32_t groupCount, const uint32_t* transformCounts,
                               uint32_t indexCount, const uint32_t* transformIndices)
    : CIGrDynaset(groupCount, transformCounts, indexCount, transformIndices, GR_DYNASET_TYPE_APP),
      m_data(NewData(fvf, DEFAULT_ALIGNMENT)) {}

CIGrAppDynaset::~CIGrAppDynaset() {
    GrAppDynasetData* data = m_data;
    ASSERTMSG(data, "appDynaset");
    MemFree(data->indices);
    MemFree(data->vertices);
    data->indices = nullptr;
    data->vertices = nullptr;
    // The id goes back before the record that holds it is freed.
    s_freeIds.Add(data->id);
    MemFree(data);
    m_data = nullptr;
}

// Reports only the case where the group is lost, not every difference in format: an own format
// without GR_FVF_GROUP gives 0 whatever is requested.
uint32_t CIGrAppDynaset::NeedsConversion(uint32_t requestedFvf) const {
    const uint32_t own = m_data->fvf;
    return requestedFvf != own && (own & GR_FVF_GROUP) && !(requestedFvf & GR_FVF_GROUP);
}

// Both arrays must be unlocked on entry, because the copy goes through the locks, which assert.
// The counts must equal the ones held; a lock with another count would resize the dynaset while it
// is being read.
void CIGrAppDynaset::Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount,
                            uint16_t* indices, const GrDynasetConvertArgs& args, uint32_t* converted) {
    GrAppDynasetData* data = m_data;
    ASSERTMSG(vertexCount == data->vertexCount, "vertexCount == m_data->vertexCount");
    const void* source = GrAppDynasetLockVertices(this, vertexCount);
    if (destFvf == data->fvf) {
        memcpy(vertices, source, static_cast<size_t>(vertexCount) * GrFvfCalcStride(data->fvf));
        *converted = 0;
    } else {
        // The result flag tells whether the group was dropped, not whether the format changed:
        // grouped to another grouped format converts and still reports 0.
        ConvertFvf(vertices, destFvf, source, data->fvf, vertexCount, args.indexTable, args.matrices, args.options);
        *converted = (data->fvf & GR_FVF_GROUP) && !(destFvf & GR_FVF_GROUP) ? 1 : 0;
    }
    // Clears the flag directly, since GrAppDynasetUnlockVertices would demand a box and replace
    // the bounds, which a read must leave alone.
    data->flags &= ~APP_DYNASET_FLAG_VERTICES_LOCKED;
    // With 0 the indices are skipped whatever the dynaset holds, and the indices pointer may be
    // null.
    if (indexCount) {
        ASSERTMSG(indexCount == data->indexCount, "indexCount == m_data->indexCount");
        const uint16_t* own = GrAppDynasetLockIndices(this, indexCount);
        memcpy(indices, own, indexCount * sizeof(uint16_t));
        GrAppDynasetUnlockIndices(this);
    }
}

CIGrAppDynaset* GrAppDynasetCreate(uint32_t fvf, uint32_t transformIndex) {
    CIGrAppDynaset* dynaset = MEM_NEW(MEM_ARENA_DEFAULT, GR_APP_DYNASET_CATEGORY, CIGrAppDynaset)(
        fvf, transformIndex, DEFAULT_ALIGNMENT);
    // This reference belongs to the caller, who gives it up with Release.
    dynaset->AddRef();
    return dynaset;
}

CIGrAppDynaset* GrAppDynasetCreateEx(uint32_t fvf, uint32_t transformIndex, uint32_t alignment) {
    // Zero has no highest bit: the exponent below would become -1 and be cut to 255.
    ASSERT(alignment);
    // For 48 the bit width is 6, so the exponent is 5 and the vertices are aligned to 32 bytes.
    const uint8_t log2 = static_cast<uint8_t>(std::bit_width(alignment) - 1);
    CIGrAppDynaset* dynaset =
        MEM_NEW(MEM_ARENA_DEFAULT, GR_APP_DYNASET_CATEGORY, CIGrAppDynaset)(fvf, transformIndex, log2);
    dynaset->AddRef();
    return dynaset;
}

// The category covers the dynaset object alone; its record and arrays are counted under the
// categories above.
CIGrAppDynaset* GrAppDynasetCreateGroups(uint32_t fvf, uint32_t groupCount, const uint32_t* transformCounts,
                                         uint32_t indexCount, const uint32_t* transformIndices, uint32_t category) {
    CIGrAppDynaset* dynaset = MEM_NEW(MEM_ARENA_DEFAULT, category, CIGrAppDynaset)(
        fvf, groupCount, transformCounts, indexCount, transformIndices);
    dynaset->AddRef();
    return dynaset;
}

// The count is the new size of the array, not a limit on what may be written. With an unchanged
// count the same array comes back with its contents; otherwise pointers from earlier locks are
// dead. A count of 0 returns null.
uint16_t* GrAppDynasetLockIndices(CIGrAppDynaset* dynaset, uint32_t count) {
    GrAppDynasetData* data = Checked(dynaset)->m_data;
    ASSERTMSG(!(data->flags & APP_DYNASET_FLAG_INDICES_LOCKED), "!(m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED)");
    data->flags |= APP_DYNASET_FLAG_INDICES_LOCKED;
    if (count != data->indexCount) {
        data->indices = static_cast<uint16_t*>(
            Regrow(data->indices, data->indexCount, count, sizeof(uint16_t), INDEX_ALIGNMENT));
        data->indexCount = count;
    }
    return data->indices;
}

// Works as the index lock does, but with the stride of the dynaset's format and the alignment
// chosen at creation. The two locks are separate flags, so both arrays may be open at once.
void* GrAppDynasetLockVertices(CIGrAppDynaset* dynaset, uint32_t count) {
    GrAppDynasetData* data = Checked(dynaset)->m_data;
    ASSERTMSG(!(data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED),
              "!(m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED)");
    data->flags |= APP_DYNASET_FLAG_VERTICES_LOCKED;
    if (count != data->vertexCount) {
        data->vertices = static_cast<uint8_t*>(Regrow(data->vertices, data->vertexCount, count,
                                                      GrFvfCalcStride(data->fvf), 1u << data->alignment));
        data->vertexCount = count;
    }
    return data->vertices;
}

void GrAppDynasetUnlockIndices(CIGrAppDynaset* dynaset) {
    GrAppDynasetData* data = Checked(dynaset)->m_data;
    ASSERTMSG(data->flags & APP_DYNASET_FLAG_INDICES_LOCKED, "m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED");
    data->flags &= ~APP_DYNASET_FLAG_INDICES_LOCKED;
}

// The box is taken on trust from the caller; it is not computed from the vertices. It goes in with
// a world space flag of 0.
void GrAppDynasetUnlockVertices(CIGrAppDynaset* dynaset, const Vec3& min, const Vec3& max) {
    GrAppDynasetData* data = Checked(dynaset)->m_data;
    ASSERTMSG(data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED, "m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED");
    data->flags &= ~APP_DYNASET_FLAG_VERTICES_LOCKED;
    GrDynasetSetBoundsMinMax(dynaset, min, max, 0);
}

void GrAppDynasetSetIndices(CIGrAppDynaset* dynaset, uint32_t count, const uint16_t* indices) {
    GrAppDynasetData* data = Checked(dynaset)->m_data;
    if (!count) {
        MemFree(data->indices);
        data->indices = nullptr;
        data->indexCount = 0;
        return;
    }
    // The source must not lie in the dynaset's own array: the lock may free that array before the
    // copy runs.
    memcpy(GrAppDynasetLockIndices(dynaset, count), indices, count * sizeof(uint16_t));
    GrAppDynasetUnlockIndices(dynaset);
}

void GrAppDynasetSetVertices(CIGrAppDynaset* dynaset, uint32_t count, const Vec3& min, const Vec3& max,
                             const void* vertices) {
    GrAppDynasetData* data = Checked(dynaset)->m_data;
    if (!count) {
        MemFree(data->vertices);
        data->vertices = nullptr;
        data->vertexCount = 0;
        // An emptied dynaset still takes the given bounds, as the unlock does for a filled one.
        GrDynasetSetBoundsMinMax(dynaset, min, max, 0);
        return;
    }
    memcpy(GrAppDynasetLockVertices(dynaset, count), vertices, static_cast<size_t>(count) * GrFvfCalcStride(data->fvf));
    GrAppDynasetUnlockVertices(dynaset, min, max);
}

// Takes the base type, so the type tag set by the constructors has to be checked before the
// downcast.
GrAppDynasetData* GrAppDynasetGetData(CIGrDynaset* dynaset) {
    ASSERTMSG(dynaset, "dynaset");
    ASSERTMSG(dynaset->GetDynasetType() == GR_DYNASET_TYPE_APP, "dynaset->GetDynasetType() == GR_DYNASET_TYPE_APP");
    return static_cast<CIGrAppDynaset*>(dynaset)->m_data;
}
