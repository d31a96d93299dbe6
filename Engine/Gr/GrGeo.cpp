/*
 * Builds reference-counted geosets from vertex buffers, an index buffer and group tables, and
 * hands their contents back by pointer or by id. Creation from raw arrays makes the buffers first,
 * then Init checks and counts the groups, and Finish gives the caller one reference and marks the
 * buffers created. Until that mark a buffer permits one open lock at a time. Geosets can share
 * buffers and bound arrays, so each holds its own reference to them. Group bounds are computed on
 * the first request and then cached.
 */
#include "Engine/Gr/GrGeo.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrFvfConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Tags the geoset and buffer objects themselves; vertex and index contents are allocated under the
// category the caller passes.
constexpr uint32_t GEOSET_CATEGORY = 40;
constexpr uint32_t BOUNDS_CATEGORY = 34;

// Returns its argument so that a caller can check and dereference in one expression.
CIGrGeoset* Checked(CIGrGeoset* geoset) {
    ASSERTMSG(geoset, "ptr");
    ASSERTMSG(geoset->GetIdKind() == DDI_ID_GEOSET, "ptr->GetType() == DDI_ID_GEOSET");
    return geoset;
}
// The cast selects the non-const overload; without it this function would call itself forever.
const CIGrGeoset* Checked(const CIGrGeoset* geoset) {
    return Checked(const_cast<CIGrGeoset*>(geoset));
}

// The downcast relies on the id kind passed to the lookup. Callers dereference the result
// directly, so the id must name an existing geoset.
CIGrGeoset* LookUp(uint32_t geosetId) {
    return static_cast<CIGrGeoset*>(GrIdLookup(DDI_ID_GEOSET, geosetId));
}

// Takes a reference for a new owner. Null passes through, which lets a geoset copy bounds that
// have not been computed yet.
template <typename T>
T* Hold(T* object) {
    if (object)
        object->AddRef();
    return object;
}

// Clears the owner's pointer before releasing, so nothing run by Release can reach the object
// through it, and a second Drop does nothing.
template <typename T>
void Drop(T*& object) {
    if (T* held = object) {
        object = nullptr;
        held->Release();
    }
}

// One reference for the caller, or null when the geoset could not be built.
CIGrGeoset* Finish(CIGrGeoset* geoset, bool built) {
    // The reference is taken before the result is tested, so that the failure path has one to
    // release and the destructor can drop whatever Init already held.
    geoset->AddRef();
    if (!built) {
        geoset->Release();
        return nullptr;
    }
    // A buffer shared with an earlier geoset is marked again here, which changes nothing. A buffer
    // whose creation lock is still open asserts.
    for (uint32_t i = 0; i < geoset->m_vertexBufferCount; ++i)
        geoset->m_vertex[i]->MarkCreated();
    geoset->m_index->MarkCreated();
    return geoset;
}

// Entry layout is center, extent, radius. Extents are raised to at least 1, so a flat box of
// extent {5, 0, 5} is stored as {5, 1, 5}; the radius is stored as given.
void SetEntry(float* entry, const Vec3& center, const Vec3& extent, float radius) {
    entry[0] = center.x;
    entry[1] = center.y;
    entry[2] = center.z;
    entry[3] = std::fmax(extent.x, 1.0f);
    entry[4] = std::fmax(extent.y, 1.0f);
    entry[5] = std::fmax(extent.z, 1.0f);
    entry[6] = radius;
}

// The array comes back with one reference, which callers move straight into m_bounds without
// another AddRef.
CGrGeosetBoundArray* NewBoundArray(uint32_t count) {
    CGrGeosetBoundArray* bounds = MEM_NEW(MEM_ARENA_DEFAULT, BOUNDS_CATEGORY, CGrGeosetBoundArray)();
    bounds->AddRef();
    bounds->m_count = count;
    bounds->m_entries =
        static_cast<float(*)[7]>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, count * 7 * sizeof(float), BOUNDS_CATEGORY));
    return bounds;
}

// Fills m_bounds with one entry per group, using the first vertex buffer only, so that buffer must
// carry the positions.
void ComputeBounds(CIGrGeoset* geoset) {
    CGrGeosetVertexBuffer* buffer = geoset->FirstBuffer();
    const uint32_t fvf = buffer->GetFvf();
    ASSERTMSG(fvf & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED),
              "m_vertex[0]->GetFvf() & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED)");
    const uint32_t groups = geoset->m_groupCount;
    CGrGeosetBoundArray* bounds = NewBoundArray(groups);
    const uint32_t count = buffer->m_count;
    const uint8_t* data = static_cast<const uint8_t*>(buffer->Lock());
    TFArray<Vec3> positions;
    positions.SetCount(count);
    GrGeosetReadPositions(buffer, data, positions.Ptr());
    // Without weights each group is taken as one contiguous run of vertices, in group order, and
    // the counts made by Init give the runs.
    if (!(fvf & GR_FVF_WEIGHTS)) {
        for (uint32_t g = 0; g < groups; ++g) {
            uint32_t first;
            // An empty run passes a null pointer, because first may then equal the vertex count
            // and lie past the end of positions.
            const uint32_t run = geoset->GroupRun(g, &first);
            GrBound bound = {};
            GrBoundSetPoints(&bound, run, run ? &positions[first] : nullptr, sizeof(Vec3));
            SetEntry(bounds->m_entries[g], bound.m_center, bound.m_boxExtent, bound.m_sphereRadius);
        }
    } else {
        ASSERTMSG(fvf & GR_FVF_GROUP, "fvf & GR_FVF_GROUP");
        TFArray<BoundsMinMax> calc;
        calc.SetCount(groups);
        for (uint32_t g = 0; g < groups; ++g)
            calc[g].Clear();
        // Weights and group indices are four bytes each per vertex, paired by position: weight k
        // applies to group index k.
        const uint32_t weights = GrFvfCalcWeightsOffset(fvf), indices = GrFvfCalcGroupOffset(fvf);
        for (uint32_t v = 0; v < count; ++v) {
            const uint8_t* vertex = data + static_cast<size_t>(v) * buffer->m_stride;
            // A vertex widens the box of each group it has a nonzero weight for, so one weighted
            // to groups 0 and 2 counts in both.
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t index = vertex[indices + k];
                // Init refused out-of-range indices at creation, but the vertices can be rewritten
                // through a lock since then, so the index is tested again before it selects a box.
                if (vertex[weights + k] && index < groups)
                    calc[index].AddPoint(positions[v]);
            }
        }
        for (uint32_t g = 0; g < groups; ++g) {
            // A group that no vertex weights has no box of its own.
            if (calc[g].IsEmpty()) {
                LogPrintf(LOG_ERROR, "Geoset group %u has no weighted vertex; its bound is a unit box", g);
                SetEntry(bounds->m_entries[g], {0, 0, 0}, {1, 1, 1}, std::sqrt(3.0f));
                continue;
            }
            const BoundsBox box = calc[g].ToBox();
            // Extents are clamped before the radius is taken, so that the sphere encloses the
            // stored box: {2, 0, 2} becomes {2, 1, 2} with radius 3.
            const Vec3 extent = {std::fmax(box.extent.x, 1.0f), std::fmax(box.extent.y, 1.0f),
                                 std::fmax(box.extent.z, 1.0f)};
            SetEntry(bounds->m_entries[g], {box.center.x, box.center.y, box.center.z}, extent, MathMagnitude(extent));
        }
    }
    buffer->Unlock();
    geoset->m_bounds = bounds;
}

}  // namespace

//============================================================================
// Buffers
//============================================================================

CGrGeosetBuffer::~CGrGeosetBuffer() {
    if (m_data)
        MemFree(m_data);
}

// Before creation is complete, a second Lock without an Unlock asserts. After MarkCreated, locks
// may overlap and only the counter changes.
void* CGrGeosetBuffer::Lock() {
    ++m_lockCount;
    if (!(m_flags & CREATED)) {
        ASSERTMSG(!(m_flags & CREATION_LOCK), "!m_creationLock");
        m_flags |= CREATION_LOCK;
    }
    return m_data;
}

// The creation flag must be cleared here before a geoset takes the buffer, or both Init's own Lock
// and MarkCreated can assert.
void CGrGeosetBuffer::Unlock() {
    if (!(m_flags & CREATED)) {
        ASSERTMSG(m_flags & CREATION_LOCK, "m_creationLock");
        m_flags &= ~CREATION_LOCK;
    }
}

// Ends the creation phase for good: Create refuses a marked buffer, and Lock and Unlock stop
// tracking the creation lock.
void CGrGeosetBuffer::MarkCreated() {
    ASSERTMSG(!(m_flags & CREATION_LOCK), "!m_creationLock");
    m_flags |= CREATED;
}

// Allocates storage for vertexCount vertices and fills it when vertices is given. With null, the
// caller writes the contents through Lock. False means too large or out of memory, and the caller
// must release the object.
bool CGrGeosetVertexBuffer::Create(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t category) {
    ASSERTMSG(vertexCount > 0, "vertexCount > 0");
    ASSERTMSG(!(m_flags & CREATED), "!m_created");
    m_fvf = fvf;
    m_count = vertexCount;
    m_stride = GrFvfCalcStride(fvf);
    // The product is taken in 64 bits so that the limit test sees the real size: 0x10000000
    // vertices of 16 bytes would wrap to 0 in 32 bits.
    const uint64_t bytes = static_cast<uint64_t>(vertexCount) * m_stride;
    if (bytes >= MAX_ALLOC) {
        LogPrintf(LOG_ERROR, "Vertex buffer of %u vertices of %u bytes is too large", vertexCount, m_stride);
        return false;
    }
    m_byteSize = static_cast<uint32_t>(bytes);
    m_data = Dx9AllocGeosetMemory(m_byteSize, nullptr, category);
    if (!m_data)
        return false;
    // Source and destination formats are the same, so the vertices keep their layout.
    if (vertices)
        ConvertFvf(m_data, fvf, vertices, fvf, vertexCount);
    return true;
}

// Same contract as the vertex buffer: null indices leave the contents for the caller to write, and
// false covers both an oversized request and a failed allocation.
bool CGrGeosetIndexBuffer::Create(uint32_t indexCount, const uint16_t* indices, uint32_t category, int32_t arena) {
    ASSERTMSG(!(m_flags & CREATED), "!m_created");
    ASSERTMSG(indexCount > 0, "indexCount > 0");
    m_count = indexCount;
    const uint64_t bytes = 2ull * indexCount;
    if (bytes >= MAX_ALLOC) {
        LogPrintf(LOG_ERROR, "Index buffer of %u indices is too large", indexCount);
        return false;
    }
    m_byteSize = static_cast<uint32_t>(bytes);
    m_data = Dx9AllocBufferMemory(m_byteSize, nullptr, category, arena);
    if (!m_data)
        return false;
    if (indices)
        std::memcpy(m_data, indices, m_byteSize);
    return true;
}

CGrGeosetBoundArray::~CGrGeosetBoundArray() {
    if (m_entries)
        MemFree(m_entries);
}

//============================================================================
// Geosets
//============================================================================

CIGrGeoset::~CIGrGeoset() {
    // Drop skips null slots, so the same path serves a geoset whose Init failed part-way.
    for (CGrGeosetVertexBuffer*& buffer : m_vertex)
        Drop(buffer);
    Drop(m_index);
    Drop(m_bounds);
}

// Takes references to the buffers, validates the group indices and builds the group and transform
// tables. It returns false on bad data and leaves cleanup to the destructor, so a geoset that
// failed here must be released, not used.
bool CIGrGeoset::Init(uint32_t bufferCount, CGrGeosetVertexBuffer* const* buffers, CGrGeosetIndexBuffer* indexBuffer,
                      uint32_t groupCount, const uint32_t* groupTransformCounts, uint32_t transformCount,
                      const uint32_t* transformIndices) {
    ASSERTMSG(!transformIndices || transformCount, "!transform || transformCount");
    ASSERTMSG(bufferCount > 0, "vertexBufferCount > 0");
    // The comparison is strict, so a geoset holds at most GR_GEOSET_MAX_VERTEX_BUFFERS - 1
    // buffers.
    ASSERTMSG(bufferCount < GR_GEOSET_MAX_VERTEX_BUFFERS, "vertexBufferCount < GR_GEOSET_MAX_VERTEX_BUFFERS");
    // A group count of 0 means ungrouped and is stored as one group, so later code can rely on at
    // least one.
    const uint32_t groups = groupCount ? groupCount : 1;
    m_groupCount = groups;
    m_groupVertexCount.SetCount(groups);
    std::fill_n(m_groupVertexCount.Ptr(), groups, 0u);
    m_index = Hold(indexBuffer);
    m_vertexBufferCount = bufferCount;
    for (uint32_t i = 0; i < bufferCount; ++i)
        m_vertex[i] = Hold(buffers[i]);

    // Errors found in the scan are recorded and reported after it, so that the buffer is unlocked
    // before Init returns.
    bool hasGroup = false;
    uint32_t badIndex = 0;
    bool bad = false;
    for (uint32_t i = 0; i < bufferCount; ++i) {
        CGrGeosetVertexBuffer* buffer = m_vertex[i];
        const uint32_t fvf = buffer->GetFvf();
        if (!buffer->m_count || !(fvf & GR_FVF_GROUP))
            continue;
        // Only one buffer may carry group indices; a second would count the same vertices again.
        ASSERTMSG(!hasGroup, "hasGroup == false");
        hasGroup = true;
        const uint8_t* data = static_cast<const uint8_t*>(buffer->Lock());
        const uint32_t indexOffset = GrFvfCalcGroupOffset(fvf);
        const bool weighted = fvf & GR_FVF_WEIGHTS;
        const uint32_t weightOffset = GrFvfCalcWeightsOffset(fvf);
        uint32_t* counts = m_groupVertexCount.Ptr();
        for (uint32_t v = 0; v < buffer->m_count && !bad; ++v) {
            const uint8_t* vertex = data + static_cast<size_t>(v) * buffer->m_stride;
            for (uint32_t k = 0; k < (weighted ? 4u : 1u); ++k) {
                // The index beside a zero weight is ignored, even when it is out of range.
                if (weighted && !vertex[weightOffset + k])
                    continue;
                const uint32_t index = vertex[indexOffset + k];
                if (index >= groups) {
                    bad = true;
                    badIndex = index;
                    break;
                }
                // A weighted vertex adds one to each group it names with a nonzero weight, so the
                // counts can sum to more than the number of vertices.
                ++counts[index];
            }
        }
        buffer->Unlock();
    }
    if (bad) {
        LogPrintf(LOG_ERROR, "Geoset vertex names group %u of %u (index < m_count)", badIndex, groups);
        return false;
    }
    // With no group field the single group owns all vertices of the first buffer; several groups
    // would leave no way to assign them.
    if (!hasGroup) {
        if (groups != 1) {
            LogPrintf(LOG_ERROR, "Geoset of %u groups has no group field ((groupCount <= 1) || (hasGroup))", groups);
            return false;
        }
        m_groupVertexCount[0] = m_vertex[0]->m_count;
    }

    m_groupTransformCount.SetCount(groups);
    for (uint32_t g = 0; g < groups; ++g) {
        // Groups have one transform each unless the caller says otherwise; an explicit count of 0
        // is refused.
        const uint32_t count = groupTransformCounts ? groupTransformCounts[g] : 1;
        if (!count) {
            LogPrintf(LOG_ERROR, "Geoset group %u has no transforms (m_groupTransformCount[group])", g);
            return false;
        }
        m_groupTransformCount[g] = count;
    }
    // The table has at least one entry per group, padded with index 0. Three groups with indices
    // {4, 2} give {4, 2, 0}, and the transform count becomes 5, the largest index plus one.
    const uint32_t entries = std::max(groups, transformCount);
    m_transformIndex.SetCount(entries);
    uint32_t largest = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t index = transformIndices && i < transformCount ? transformIndices[i] : 0;
        m_transformIndex[i] = index;
        largest = std::max(largest, index);
    }
    m_transformCount = largest + 1;
    return true;
}

// Copies tables that Init has already validated, so the vertices need not be scanned again.
void CIGrGeoset::CopyGroups(const CIGrGeoset* source) {
    m_groupCount = source->m_groupCount;
    m_groupVertexCount = source->m_groupVertexCount;
    m_groupTransformCount = source->m_groupTransformCount;
    m_transformIndex = source->m_transformIndex;
    m_transformCount = source->m_transformCount;
}

// Finds a group's run by adding up the counts before it, clamped to the vertex count. Counts {3,
// 5} over 6 vertices put group 1 at 3 with a run of 3 instead of 5; a group past the end gets an
// empty run.
uint32_t CIGrGeoset::GroupRun(uint32_t group, uint32_t* first) const {
    const uint32_t count = VertexCount();
    uint32_t start = 0;
    for (uint32_t g = 0; g < group && start < count; ++g)
        start += std::min(m_groupVertexCount[g], count - start);
    *first = start;
    return std::min(m_groupVertexCount[group], count - start);
}

// Returns the buffer with one reference owned by the caller, or null for an oversized request or a
// failed allocation.
CGrGeosetVertexBuffer* GrVertexBufferCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices,
                                            uint32_t category) {
    CGrGeosetVertexBuffer* buffer = MEM_NEW(MEM_ARENA_DEFAULT, GEOSET_CATEGORY, CGrGeosetVertexBuffer)();
    buffer->AddRef();
    if (!buffer->Create(vertexCount, fvf, vertices, category)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

CGrGeosetIndexBuffer* GrIndexBufferCreate(uint32_t indexCount, const uint16_t* indices, uint32_t category,
                                          int32_t arena) {
    CGrGeosetIndexBuffer* buffer = MEM_NEW(MEM_ARENA_DEFAULT, GEOSET_CATEGORY, CGrGeosetIndexBuffer)();
    buffer->AddRef();
    if (!buffer->Create(indexCount, indices, category, arena)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

namespace {

// Too large a request is refused with a log; a failed allocation stops.
CGrGeosetIndexBuffer* NewIndexBuffer(uint32_t indexCount, const uint16_t* indices, uint32_t category) {
    // Null has two causes, so the test below repeats the size limit from Create to tell them
    // apart. The two limits must stay in step.
    CGrGeosetIndexBuffer* index = GrIndexBufferCreate(indexCount, indices, category, -1);
    if (!index && 2ull * indexCount < MAX_ALLOC)
        FATAL("Out of memory: IndexBuffer allocation failed.");
    return index;
}

// Shared path for creation from raw arrays. The buffers made here belong to this function until
// the end, while Init takes the geoset's own references.
CIGrGeoset* CreateFromData(uint32_t bufferCount, const uint32_t* fvfs, uint32_t vertexCount, const void* vertices,
                           uint32_t indexCount, const uint16_t* indices, uint32_t groupCount,
                           const uint32_t* groupTransformCounts, uint32_t transformCount,
                           const uint32_t* transformIndices, uint32_t category) {
    ASSERTMSG(bufferCount < GR_GEOSET_MAX_VERTEX_BUFFERS, "fvfCount < GR_GEOSET_MAX_VERTEX_BUFFERS");
    CGrGeosetVertexBuffer* buffers[GR_GEOSET_MAX_VERTEX_BUFFERS] = {};
    CGrGeosetIndexBuffer* index = nullptr;
    bool made = true;
    // The first refused buffer ends the loop; the slots after it stay null and the cleanup below
    // skips them.
    for (uint32_t i = 0; i < bufferCount && made; ++i) {
        buffers[i] = GrVertexBufferCreate(vertexCount, fvfs[i], vertices, category);
        if (!buffers[i] && static_cast<uint64_t>(vertexCount) * GrFvfCalcStride(fvfs[i]) < MAX_ALLOC)
            FATAL("Out of memory: VertexBuffer allocation failed.");
        made = buffers[i] != nullptr;
    }
    if (made) {
        index = NewIndexBuffer(indexCount, indices, category);
        made = index != nullptr;
    }
    CIGrGeoset* geoset = nullptr;
    if (made) {
        geoset = MEM_NEW(MEM_ARENA_DEFAULT, GEOSET_CATEGORY, CIGrGeoset)();
        geoset = Finish(geoset, geoset->Init(bufferCount, buffers, index, groupCount, groupTransformCounts,
                                             transformCount, transformIndices));
    }
    // These drops run on success and failure alike. On success the geoset's references keep the
    // buffers alive; otherwise the buffers go here.
    for (CGrGeosetVertexBuffer*& buffer : buffers)
        Drop(buffer);
    Drop(index);
    return geoset;
}

}  // namespace

// Passing no group data makes Init build one group with one transform at index 0.
CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* fvfs, uint32_t vertexCount, const void* vertices,
                                uint32_t indexCount, const uint16_t* indices, uint32_t category) {
    return CreateFromData(bufferCount, fvfs, vertexCount, vertices, indexCount, indices, 0, nullptr, 0, nullptr,
                          category);
}

CIGrGeoset* GrGeosetCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t category) {
    return GrGeosetCreateMulti(1, &fvf, vertexCount, vertices, indexCount, indices, category);
}

CIGrGeoset* GrGeosetCreateDefault(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                                  const uint16_t* indices) {
    return GrGeosetCreate(vertexCount, fvf, vertices, indexCount, indices, GR_GEOSET_DEFAULT_CATEGORY);
}

CIGrGeoset* GrGeosetCreateSingle(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                                 const uint16_t* indices, uint32_t category) {
    return CreateFromData(1, &fvf, vertexCount, vertices, indexCount, indices, 0, nullptr, 0, nullptr, category);
}

CIGrGeoset* GrGeosetCreateGrouped(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                                  const uint16_t* indices, uint32_t groupCount, const uint32_t* groupTransformCounts,
                                  uint32_t transformCount, const uint32_t* transformIndices, uint32_t category) {
    return CreateFromData(1, &fvf, vertexCount, vertices, indexCount, indices, groupCount, groupTransformCounts,
                          transformCount, transformIndices, category);
}

// The caller keeps its own references to the buffers and must have closed any creation lock on
// them. The index buffer is required, since Finish marks it without a null test.
CIGrGeoset* GrGeosetCreateFromBuffers(uint32_t bufferCount, CGrGeosetVertexBuffer* const* buffers,
                                      CGrGeosetIndexBuffer* indexBuffer, uint32_t groupCount,
                                      const uint32_t* groupTransformCounts, uint32_t transformCount,
                                      const uint32_t* transformIndices) {
    ASSERTMSG(bufferCount < GR_GEOSET_MAX_VERTEX_BUFFERS, "vertexBufferCount < GR_GEOSET_MAX_VERTEX_BUFFERS");
    CIGrGeoset* geoset = MEM_NEW(MEM_ARENA_DEFAULT, GEOSET_CATEGORY, CIGrGeoset)();
    return Finish(geoset, geoset->Init(bufferCount, buffers, indexBuffer, groupCount, groupTransformCounts,
                                       transformCount, transformIndices));
}

CIGrGeoset* GrGeosetCreateFromBuffersSimple(uint32_t bufferCount, CGrGeosetVertexBuffer* const* buffers,
                                            CGrGeosetIndexBuffer* indexBuffer) {
    return GrGeosetCreateFromBuffers(bufferCount, buffers, indexBuffer, 0, nullptr, 0, nullptr);
}

// Makes a geoset that shares the source's vertex buffers and any bounds it has, with its own index
// buffer. Writing vertices through either geoset therefore changes both.
CIGrGeoset* GrGeosetCreateWithIndices(CIGrGeoset* source, uint32_t indexCount, const uint16_t* indices,
                                      uint32_t category) {
    ASSERTMSG(source, "sourcePtr");
    Checked(source);
    CGrGeosetIndexBuffer* index = NewIndexBuffer(indexCount, indices, category);
    if (!index)
        return nullptr;
    CIGrGeoset* geoset = MEM_NEW(MEM_ARENA_DEFAULT, GEOSET_CATEGORY, CIGrGeoset)();
    // The reference from NewIndexBuffer moves into the geoset, so there is no Hold here and no
    // Drop afterwards.
    geoset->m_index = index;
    geoset->m_vertexBufferCount = source->m_vertexBufferCount;
    for (uint32_t i = 0; i < source->m_vertexBufferCount; ++i)
        geoset->m_vertex[i] = Hold(source->m_vertex[i]);
    geoset->m_bounds = Hold(source->m_bounds);
    geoset->CopyGroups(source);
    return Finish(geoset, true);
}

//============================================================================
// Access
//============================================================================

uint32_t GrGeosetGetFvf(const CIGrGeoset* geoset) {
    Checked(geoset);
    return geoset->m_vertex[0] ? geoset->m_vertex[0]->GetFvf() : 0;
}

void GrGeosetGetIds(const CIGrGeoset* geoset, uint32_t* geosetId, uint32_t* vertexBufferId) {
    Checked(geoset);
    *geosetId = geoset->GetId();
    *vertexBufferId = geoset->m_vertex[0]->GetId();
}

// The returned table belongs to the geoset and must not be used after it is gone. It can be longer
// than groupCount, because it covers all transform indices given at creation.
void GrGeosetGetGroups(const CIGrGeoset* geoset, uint32_t* groupCount, const uint32_t** transformIndex) {
    Checked(geoset);
    *groupCount = geoset->m_groupCount;
    *transformIndex = geoset->m_transformIndex.Ptr();
}

uint32_t GrGeosetGetTransformCount(const CIGrGeoset* geoset) {
    return Checked(geoset)->m_transformCount;
}

uint32_t GrGeosetGetVertexCount(const CIGrGeoset* geoset) {
    return Checked(geoset)->VertexCount();
}

uint32_t GrGeosetGetIndexCount(const CIGrGeoset* geoset) {
    return Checked(geoset)->IndexCount();
}

// Locks the first vertex buffer and the index buffer only. Cached bounds are not refreshed by
// writes made here.
void GrGeosetLock(CIGrGeoset* geoset, uint32_t* fvf, void** vertices, uint16_t** indices) {
    Checked(geoset);
    *fvf = geoset->m_vertex[0]->GetFvf();
    *vertices = geoset->m_vertex[0]->Lock();
    *indices = static_cast<uint16_t*>(geoset->m_index->Lock());
}

void GrGeosetUnlock(CIGrGeoset* geoset) {
    Checked(geoset);
    geoset->m_vertex[0]->Unlock();
    geoset->m_index->Unlock();
}

// Replaces the bounds with a new array and never writes into the old one, which another geoset may
// share. A count of 0 just discards them, so the next GrGeosetGetGroupBounds computes them from
// the current vertices.
void GrGeosetSetBounds(CIGrGeoset* geoset, const float (*entries)[7], uint32_t count) {
    Checked(geoset);
    Drop(geoset->m_bounds);
    if (!count)
        return;
    CGrGeosetBoundArray* bounds = NewBoundArray(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float* e = entries[i];
        SetEntry(bounds->m_entries[i], {e[0], e[1], e[2]}, {e[3], e[4], e[5]}, e[6]);
    }
    geoset->m_bounds = bounds;
}

// The out array must have room for one box per group. Center and extent are packed to half floats;
// the radius is not returned.
void GrGeosetGetGroupBounds(CIGrGeoset* geoset, GrPackedBox* out) {
    Checked(geoset);
    if (!geoset->m_bounds)
        ComputeBounds(geoset);
    const CGrGeosetBoundArray* bounds = geoset->m_bounds;
    // A bound array set with fewer entries than groups leaves the rest empty.
    for (uint32_t g = 0; g < geoset->m_groupCount; ++g) {
        if (g >= bounds->m_count) {
            out[g] = {};
            continue;
        }
        const float* e = bounds->m_entries[g];
        BoundsVecToHalf({e[0], e[1], e[2]}, out[g].center);
        BoundsVecToHalf({e[3], e[4], e[5]}, out[g].extent);
    }
}

uint32_t GrVertexBufferGetCount(const CGrGeosetVertexBuffer* buffer) {
    ASSERT(buffer);
    return buffer->m_count;
}

void* GrVertexBufferLock(CGrGeosetVertexBuffer* buffer) {
    ASSERT(buffer);
    return buffer->Lock();
}

void GrVertexBufferUnlock(CGrGeosetVertexBuffer* buffer) {
    ASSERT(buffer);
    buffer->Unlock();
}

uint32_t GrIndexBufferGetCount(const CGrGeosetIndexBuffer* buffer) {
    ASSERT(buffer);
    return buffer->m_count;
}

uint16_t* GrIndexBufferLock(CGrGeosetIndexBuffer* buffer) {
    ASSERT(buffer);
    return static_cast<uint16_t*>(buffer->Lock());
}

void GrIndexBufferUnlock(CGrGeosetIndexBuffer* buffer) {
    ASSERT(buffer);
    buffer->Unlock();
}

// The index pointer is read without a lock and stays owned by the geoset's index buffer.
void GrGeosetGetIndexData(uint32_t geosetId, const uint16_t** indices, uint32_t* indexCount, uint32_t* vertexCount) {
    const CIGrGeoset* geoset = LookUp(geosetId);
    *indices = static_cast<const uint16_t*>(geoset->m_index->m_data);
    *indexCount = geoset->IndexCount();
    *vertexCount = geoset->VertexCount();
}

uint32_t GrGeosetGetGroupCount(uint32_t geosetId) {
    return LookUp(geosetId)->m_groupCount;
}

// Only for geosets with a single vertex buffer, since one pointer and one format could not
// describe several.
void GrGeosetGetVertexData(uint32_t geosetId, uint32_t* vertexCount, const void** vertices, uint32_t* fvf) {
    const CIGrGeoset* geoset = LookUp(geosetId);
    ASSERTMSG(geoset->m_vertexBufferCount == 1, "1 == count");
    *vertexCount = geoset->VertexCount();
    *vertices = geoset->m_vertex[0]->m_data;
    *fvf = geoset->m_vertex[0]->GetFvf();
}

// Unpacks the position of each vertex into out, which needs room for m_count entries. The position
// is read from the start of the vertex, and a format without full-float positions is read as three
// half floats, so callers must check the format first.
void GrGeosetReadPositions(const CGrGeosetVertexBuffer* buffer, const void* data, Vec3* out) {
    const uint8_t* vertex = static_cast<const uint8_t*>(data);
    const uint32_t stride = buffer->m_stride;
    if (buffer->GetFvf() & GR_FVF_POSITION) {
        for (uint32_t v = 0; v < buffer->m_count; ++v, vertex += stride)
            std::memcpy(&out[v], vertex, sizeof(Vec3));
        return;
    }
    for (uint32_t v = 0; v < buffer->m_count; ++v, vertex += stride) {
        uint16_t half[3];
        // Copying through a local array avoids any alignment demand on the vertex data.
        std::memcpy(half, vertex, sizeof(half));
        out[v] = BoundsHalfToVec(half);
    }
}
