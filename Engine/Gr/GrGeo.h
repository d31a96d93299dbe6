#pragma once
// Geosets: static indexed geometry. One to three vertex buffers share a
// vertex count, one buffer holds 16-bit indices (triangle lists), and the
// vertices are grouped into consecutive runs moved by their own transforms.
// A geoset never changes its geometry after it is created; its buffers can
// be written through a lock while they are being created.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrId.h"

constexpr uint32_t GR_GEOSET_MAX_VERTEX_BUFFERS = 4;
constexpr uint32_t GR_GEOSET_DEFAULT_CATEGORY = 66;

// Vertex and index buffers; a lock returns the data. Until a geoset is built
// over a buffer, one lock at a time is allowed.
class CGrGeosetBuffer : public CIGrIdObject {
public:
    CGrGeosetBuffer() : CIGrIdObject(DDI_ID_BUFFER) {}
    ~CGrGeosetBuffer() override;

    void* Lock();
    void Unlock();
    // Creation is finished: the buffer must not be locked.
    void MarkCreated();
    bool IsCreated() const { return m_flags & CREATED; }

    void* m_data = nullptr;
    uint32_t m_byteSize = 0;
    uint32_t m_count = 0;
    uint32_t m_flags = 0;
    // Locks taken over the buffer's life.
    uint32_t m_lockCount = 0;

    static constexpr uint32_t CREATED = 0x1;
    static constexpr uint32_t CREATION_LOCK = 0x2;
};

class CGrGeosetVertexBuffer final : public CGrGeosetBuffer {
public:
    // Allocates count x stride bytes and copies the vertices when given;
    // false when no data could be had.
    bool Create(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t category);
    uint32_t GetFvf() const { return m_fvf; }

    uint32_t m_fvf = 0;
    uint32_t m_stride = 0;
};

class CGrGeosetIndexBuffer final : public CGrGeosetBuffer {
public:
    bool Create(uint32_t indexCount, const uint16_t* indices, uint32_t category, int32_t arena);
};

// Per group: centre (3 floats), half extent (3, each at least 1), radius.
class CGrGeosetBoundArray final : public CRefObject {
public:
    ~CGrGeosetBoundArray() override;
    uint32_t m_count = 0;
    float (*m_entries)[7] = nullptr;
};

class CIGrGeoset final : public CIGrIdObject {
public:
    CIGrGeoset() : CIGrIdObject(DDI_ID_GEOSET) {}
    ~CIGrGeoset() override;

    // Takes references on the buffers and counts the group vertices; false
    // (with an Error line) when the vertices name a group at or above the
    // group count or a group has no transforms, which model data can ask.
    bool Init(uint32_t bufferCount, CGrGeosetVertexBuffer* const* buffers, CGrGeosetIndexBuffer* indexBuffer,
              uint32_t groupCount, const uint32_t* groupTransformCounts, uint32_t transformCount,
              const uint32_t* transformIndices);
    // Copies the group tables of another geoset.
    void CopyGroups(const CIGrGeoset* source);

    CGrGeosetVertexBuffer* FirstBuffer() const { return m_vertex[0]; }
    uint32_t VertexCount() const { return m_vertex[0] ? m_vertex[0]->m_count : 0; }
    uint32_t IndexCount() const { return m_index ? m_index->m_count : 0; }
    // The vertex count of group run g, cut at the end of the buffer, from
    // first vertex *first.
    uint32_t GroupRun(uint32_t group, uint32_t* first) const;

    CGrGeosetIndexBuffer* m_index = nullptr;
    uint32_t m_groupCount = 1;
    CGrGeosetVertexBuffer* m_vertex[GR_GEOSET_MAX_VERTEX_BUFFERS] = {};
    uint32_t m_vertexBufferCount = 0;
    TFArray<uint32_t> m_groupVertexCount;
    TFArray<uint32_t> m_groupTransformCount;
    TFArray<uint32_t> m_transformIndex;
    uint32_t m_transformCount = 0;
    CGrGeosetBoundArray* m_bounds = nullptr;
};

// Creation; each returns an object with one reference for the caller, or
// null (with an Error line) for geometry that cannot be made.
CIGrGeoset* GrGeosetCreateMulti(uint32_t bufferCount, const uint32_t* fvfs, uint32_t vertexCount, const void* vertices,
                                uint32_t indexCount, const uint16_t* indices, uint32_t category);
CIGrGeoset* GrGeosetCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t category);
CIGrGeoset* GrGeosetCreateDefault(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                                  const uint16_t* indices);
CIGrGeoset* GrGeosetCreateSingle(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                                 const uint16_t* indices, uint32_t category);
CIGrGeoset* GrGeosetCreateGrouped(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                                  const uint16_t* indices, uint32_t groupCount, const uint32_t* groupTransformCounts,
                                  uint32_t transformCount, const uint32_t* transformIndices, uint32_t category);
CIGrGeoset* GrGeosetCreateFromBuffers(uint32_t bufferCount, CGrGeosetVertexBuffer* const* buffers,
                                      CGrGeosetIndexBuffer* indexBuffer, uint32_t groupCount,
                                      const uint32_t* groupTransformCounts, uint32_t transformCount,
                                      const uint32_t* transformIndices);
CIGrGeoset* GrGeosetCreateFromBuffersSimple(uint32_t bufferCount, CGrGeosetVertexBuffer* const* buffers,
                                            CGrGeosetIndexBuffer* indexBuffer);
// Shares the vertex buffers (and the bound array, when made) of source.
CIGrGeoset* GrGeosetCreateWithIndices(CIGrGeoset* source, uint32_t indexCount, const uint16_t* indices,
                                      uint32_t category);
CGrGeosetVertexBuffer* GrVertexBufferCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices,
                                            uint32_t category);
CGrGeosetIndexBuffer* GrIndexBufferCreate(uint32_t indexCount, const uint16_t* indices, uint32_t category,
                                          int32_t arena);

uint32_t GrGeosetGetFvf(const CIGrGeoset* geoset);
void GrGeosetGetIds(const CIGrGeoset* geoset, uint32_t* geosetId, uint32_t* vertexBufferId);
void GrGeosetGetGroups(const CIGrGeoset* geoset, uint32_t* groupCount, const uint32_t** transformIndex);
uint32_t GrGeosetGetTransformCount(const CIGrGeoset* geoset);
uint32_t GrGeosetGetVertexCount(const CIGrGeoset* geoset);
uint32_t GrGeosetGetIndexCount(const CIGrGeoset* geoset);
void GrGeosetLock(CIGrGeoset* geoset, uint32_t* fvf, void** vertices, uint16_t** indices);
void GrGeosetUnlock(CIGrGeoset* geoset);
// Replaces the bound array with count entries of 7 floats (none for 0).
void GrGeosetSetBounds(CIGrGeoset* geoset, const float (*entries)[7], uint32_t count);
// One packed box per group, computing the bound array first.
void GrGeosetGetGroupBounds(CIGrGeoset* geoset, GrPackedBox* out);

uint32_t GrVertexBufferGetCount(const CGrGeosetVertexBuffer* buffer);
void* GrVertexBufferLock(CGrGeosetVertexBuffer* buffer);
void GrVertexBufferUnlock(CGrGeosetVertexBuffer* buffer);
uint32_t GrIndexBufferGetCount(const CGrGeosetIndexBuffer* buffer);
uint16_t* GrIndexBufferLock(CGrGeosetIndexBuffer* buffer);
void GrIndexBufferUnlock(CGrGeosetIndexBuffer* buffer);

// By geoset id, for the device side.
void GrGeosetGetIndexData(uint32_t geosetId, const uint16_t** indices, uint32_t* indexCount, uint32_t* vertexCount);
uint32_t GrGeosetGetGroupCount(uint32_t geosetId);
void GrGeosetGetVertexData(uint32_t geosetId, uint32_t* vertexCount, const void** vertices, uint32_t* fvf);

// The positions of the first buffer (full or compressed) widened to floats.
void GrGeosetReadPositions(const CGrGeosetVertexBuffer* buffer, const void* data, Vec3* out);

// Sweep and box queries (GrGeoQuery.cpp). Group matrices and their index
// array, or a base matrix, place the geoset; best is lowered in place and 1
// returned when it changed.
uint32_t GrGeosetIntersectCone(CIGrGeoset* geoset, const Mat34* groupMatrices, const uint32_t* groupIndex,
                               const float (*base)[4], const Vec3& origin, const Vec3& dir, float slope, float* best);
uint32_t GrGeosetIntersectCapsule(CIGrGeoset* geoset, const Mat34* groupMatrices, const uint32_t* groupIndex,
                                  const float (*base)[4], const Vec3& origin, const Vec3& dir, float radius,
                                  float* best);
// Appends the geoset-space corners of every triangle that overlaps the box
// [-1, 1]^3 of box space.
void GrGeosetCollectInBox(CIGrGeoset* geoset, const Mat34& toBox, TFArray<Vec3>* out);
