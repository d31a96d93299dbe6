#pragma once
// The vertex and index buffer allocator of the device context: pools of
// fixed-size device buffers of 32 slots each, runs of slots handed out as
// allocations, a dedicated buffer for each allocation above the largest
// pool. Allocations unused for long lose their place (their owner uploads
// again), static requests take over the places of old allocations, dynamic
// data is discarded once per frame, and buffers are trimmed above 64 MB.
// Device thread only.

#include "Core/Basics/Types.h"
#include "Kits/Gfx/Rd9.h"

struct Dx9Context;
struct DxBuffer;

constexpr uint32_t BUFFER_POOLS = 9;
constexpr uint32_t BUFFER_POOL_UNPACKED = 9;
constexpr uint32_t BUFFER_SLOTS = 32;
constexpr uint32_t s_bufferSize[BUFFER_POOLS] = {2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288};
constexpr uint32_t BUFFER_GUARD_VALUE = 0xBFFBB0F0;
constexpr uint32_t BUFFER_GUARD_FREED = 0xDEADBEEF;
// Frames without use after which a static allocation's place may be taken,
// and after which any allocation loses its place.
constexpr uint32_t BUFFER_STEAL_FRAMES = 30;
constexpr uint32_t BUFFER_EVICT_FRAMES = 1800;
// Trimming: one buffer unused for BUFFER_STEAL_FRAMES per frame while the
// buffers hold more than this and the allocations less than two thirds.
constexpr uint64_t BUFFER_TRIM_BYTES = 0x4000000;
constexpr uint64_t BUFFER_TRIM_ALLOCATED = 44739242;
constexpr uint32_t DX9_INSTANCE_STREAM_BYTES = 524288;

struct DxBufferAlloc {
    DxBuffer* buffer;  // null once evicted or stolen
    uint32_t guardValue;
    uint32_t bitMask;
    uint32_t offset;
    uint32_t size;       // whole slots (exact for a dedicated buffer)
    uint32_t stride;
    uint32_t requested;  // count x stride
    uint32_t fvf;        // device vertex-format code, 0 for indices
    bool index;
    bool dynamic;
    uint32_t lastUse;
};

// What the draw has bound, so that an allocation is bound only when it
// differs.
struct Dx9StreamState {
    rd9::IBuffer* indices;
    rd9::IBuffer* stream0;
    uint32_t stride0;
};

// An allocation of count x stride bytes, or null (no device, no room, or
// an empty request). Vertices record their device format code.
DxBufferAlloc* Dx9BufferAlloc(Dx9Context* context, bool index, uint32_t stride, uint32_t count, bool dynamic);
DxBufferAlloc* Dx9BufferAllocVertices(Dx9Context* context, uint32_t fvf, uint32_t stride, uint32_t count,
                                      bool dynamic);
void Dx9BufferFree(Dx9Context* context, DxBufferAlloc* alloc);
// Freed at the end of a frame more than 3 frames after its last use.
void Dx9BufferFreeLater(Dx9Context* context, DxBufferAlloc* alloc);
// The write pointer of the allocation's bytes, null when it has no place
// or the lock fails.
void* Dx9BufferLock(Dx9Context* context, DxBufferAlloc* alloc);
void Dx9BufferUnlock(Dx9Context* context, DxBufferAlloc* alloc);
void Dx9BufferTouch(Dx9Context* context, DxBufferAlloc* alloc);
void Dx9BufferGetRange(const DxBufferAlloc* alloc, uint32_t* firstVertex, uint32_t* vertexCount);
rd9::IBuffer* Dx9BufferGetObject(const DxBufferAlloc* alloc);
rd9::Result Dx9BufferSetIndices(Dx9Context* context, Dx9StreamState* state, const DxBufferAlloc* alloc);
rd9::Result Dx9BufferSetStream(Dx9Context* context, Dx9StreamState* state, const DxBufferAlloc* alloc);
// The pool a buffer of the allocation belongs to (BUFFER_POOL_UNPACKED for
// a dedicated one), -1 without a place.
int32_t Dx9BufferGetPool(const DxBufferAlloc* alloc);

void Dx9BufferFrameEnd(Dx9Context* context);
void Dx9BufferDestroyAll(Dx9Context* context);

struct Dx9BufferStats {
    uint32_t buffers;
    uint32_t allocations;
    uint64_t bufferBytes;
    uint64_t allocatedBytes;
    uint32_t frame;
};
Dx9BufferStats Dx9BufferGetStats(const Dx9Context* context);

// The device format a shader needs: a colour (needs 0x200), a normal
// (0x800) or a packed tangent frame (0x1000, unless draw flag 0x40000000).
uint32_t Dx9FvfForShader(uint32_t fvf, uint32_t needs, uint32_t drawFlags);

// Triangle sort keys: the minimum, sum or maximum of the vertex depths.
constexpr uint32_t DX9_SORT_MIN = 0x800000;
constexpr uint32_t DX9_SORT_SUM = 0x1000000;
constexpr uint32_t DX9_SORT_MAX = 0x2000000;
constexpr uint32_t DX9_SORT_MASK = DX9_SORT_MIN | DX9_SORT_SUM | DX9_SORT_MAX;
// Orders triangles from the largest key to the smallest, equal keys by
// their indices ascending. false (nothing changed) for an index beyond
// vertexCount or flags without a key.
bool Dx9BufferSortTriangles(uint16_t* indices, uint32_t triangleCount, const float* depths, uint32_t vertexCount,
                            uint32_t flags);

// The device vertices and indices of a geoset for a draw: its format
// widened for the shader, skinned vertices blended on the processor when
// the compatibility flags or the bone limit say so (then dynamic, not
// kept), indices sorted back to front when the draw flags ask (then
// dynamic). Static results are kept by geoset and vertex-buffer id and
// reused while they keep their place. false when nothing can be drawn.
struct Dx9GeosetOutput {
    DxBufferAlloc* vertices;
    uint32_t deviceFvf;  // device vertex-format code
    bool blended;
    DxBufferAlloc* indices;
    uint32_t indexCount;
};
constexpr uint32_t DX9_DRAW_SORT_TRIANGLES = 0x3800000;
bool Dx9BufferPrepareGeoset(Dx9Context* context, uint32_t frustumId, uint32_t modelId, uint32_t submodel,
                            uint32_t geosetId, uint32_t vertexBufferId, uint32_t shaderNeeds, uint32_t drawFlags,
                            Dx9GeosetOutput* out);
// The kept allocations of a freed id go at the end of a later frame.
void Dx9BufferFreeGeosetIndices(Dx9Context* context, uint32_t geosetId);
void Dx9BufferFreeGeosetVertices(Dx9Context* context, uint32_t vertexBufferId);

// The per-frame vertex stream for instance data: Append hands out bytes
// after those used this frame (growing the buffer as needed), locked until
// Unlock. false when there is no room.
bool Dx9InstanceStreamInit(Dx9Context* context);
bool Dx9InstanceStreamAppend(Dx9Context* context, uint32_t bytes, void** data, uint32_t* offset);
void Dx9InstanceStreamUnlock(Dx9Context* context);
rd9::IBuffer* Dx9InstanceStreamGetBuffer(const Dx9Context* context);
