/*
 * Sub-allocates device vertex and index memory by cutting pooled buffers into slots, keeps geoset
 * data in them between frames, and runs a separate append-only vertex stream that restarts at
 * every frame end. A request becomes a record that holds a run of slots in a buffer; the record
 * can outlive its place, and a record with no buffer tells its owner to upload again. Its state
 * hangs off the context in one allocator, created on first need and dropped by
 * Dx9BufferDestroyAll. Callers allocate, lock, write, unlock, then bind or touch.
 * Dx9BufferFrameEnd advances the frame number that discards, evictions, steals and delayed frees
 * are measured against, so it has to run once per frame.
 */
#include "Engine/Gr/Dx9/Dx9Buffer.h"

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrFvfConvert.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrModel.h"
#include "Services/PerfProfile/PerfProfile.h"
#include "Services/SpareList/SpareList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// Covers the CPU-side records: the allocator, the DxBuffer structs and the spare list's nodes.
constexpr uint32_t DX9_BUFFER_MEMORY_CATEGORY = 33;
// The category the device's buffers are recorded under in the video-memory arena.
constexpr uint32_t DX9_GEO_BUFFER_CATEGORY = 69;

// An allocation with its links (the record the spare list hands out).
struct DxAllocNode {
    // Has to stay the first member: callers hold a pointer to it, and Node() casts that pointer
    // back to the whole record.
    DxBufferAlloc a;
    // Links into the list of the buffer that holds the allocation; linked exactly while a.buffer
    // is set.
    TLink<DxAllocNode> bufferLink;
    // Links into the allocator's list of live allocations, and stays linked after the place is
    // lost.
    TLink<DxAllocNode> allLink;
    // Being linked here means the allocation is waiting to be freed at a frame end. Steal skips
    // such records.
    TLink<DxAllocNode> freeLaterLink;
};

}  // namespace

// One device buffer and the map of which slots are taken. Allocations point at it, so it goes away
// through DestroyBuffer, which first clears those pointers.
struct DxBuffer {
    rd9::IBuffer* object;
    // The object's record in the video-memory arena.
    void* trackKey;
    // Index into s_bufferSize, or BUFFER_POOL_UNPACKED for a buffer made to measure for one
    // allocation.
    uint32_t pool;
    // Says whether the contents last one frame. It picks the lock mode and which requests may
    // share the buffer, not the device usage, which is dynamic for both kinds.
    bool dynamic;
    bool index;
    uint32_t size;
    // Bytes held by allocations, counted in whole slots for pooled buffers.
    uint32_t used;
    // One bit per taken slot, slot 0 in the lowest bit. It stays 0 for an unpacked buffer even
    // while that is occupied.
    uint32_t bitMask;
    // Latest frame in which an allocation inside was touched; the trim at frame end goes by it.
    uint32_t lastUse;
    // Frame of the last successful lock. The first lock of a dynamic buffer in a new frame
    // discards the old contents.
    uint32_t lastLock;
    TList<DxAllocNode> allocs;
    TLink<DxBuffer> poolLink;
    TLink<DxBuffer> allLink;
};

// The whole state of one context. Records and buffers sit on several lists at once through their
// embedded links, so destroying one must also take it off them.
struct Dx9BufferAllocator {
    // [index][pool]
    TList<DxBuffer> pools[2][BUFFER_POOLS + 1];
    TList<DxBuffer> all;
    // Sum of the sizes of the DxBuffers, free slots included. The vertex stream is not counted.
    uint64_t totalBytes = 0;
    TList<DxAllocNode> allocs;
    TList<DxAllocNode> freeLater;
    // Starts at 1 and skips 0 when it wraps.
    uint32_t frame = 1;
    TSpareList<DxAllocNode> spare;
    // Sum of the bytes requested, before rounding to slots. An evicted allocation still counts
    // until it is freed.
    uint64_t allocatedBytes = 0;
    // The per-frame vertex stream.
    rd9::IBuffer* stream = nullptr;
    uint32_t streamCapacity = 0;
    uint32_t streamHighWater = 0;
    // Append position in bytes. Zero also means that the next lock may discard the buffer.
    uint32_t streamUsed = 0;
    bool streamLocked = false;
    // Kept geoset data: indices by geoset id, vertices by vertex-buffer id.
    struct GeosetIb {
        // Owned by this table until handed to Dx9BufferFreeLater; it may have lost its buffer, so
        // check that before use.
        DxBufferAlloc* index;
        uint32_t count;
    };
    struct GeosetVb {
        DxBufferAlloc* vertex;
        uint32_t code;
        // Engine-side format the vertices were written in, kept to test whether the buffer also
        // serves another shader's needs.
        uint32_t grFvf;
        bool blended;
    };
    std::vector<GeosetIb> geosetIb;
    std::vector<GeosetVb> geosetVb;

    // The lists find their links by offset, so the offsets have to be set before anything is
    // inserted. A DxBuffer's own allocs list gets its offset in CreateBuffer.
    Dx9BufferAllocator() {
        for (auto& kind : pools)
            for (TList<DxBuffer>& list : kind)
                list.SetLinkOffset(ListLinkOffset(&DxBuffer::poolLink));
        all.SetLinkOffset(ListLinkOffset(&DxBuffer::allLink));
        allocs.SetLinkOffset(ListLinkOffset(&DxAllocNode::allLink));
        freeLater.SetLinkOffset(ListLinkOffset(&DxAllocNode::freeLaterLink));
        spare.Init(MEM_ARENA_DEFAULT, DX9_BUFFER_MEMORY_CATEGORY);
    }
};

namespace {

// Valid only for pointers that came from Dx9BufferAlloc; a free-standing DxBufferAlloc has no
// links behind it.
DxAllocNode* Node(DxBufferAlloc* alloc) {
    static_assert(offsetof(DxAllocNode, a) == 0);
    return reinterpret_cast<DxAllocNode*>(alloc);
}

// Unsigned subtraction keeps ages small across the wrap: frame 2 and a mark of 0xFFFFFFFF give 3,
// not a huge number.
uint32_t FramesSince(const Dx9BufferAllocator* allocator, uint32_t frame) {
    return allocator->frame - frame;
}

// A mask of `slots` ones moved up by `start`: 3 slots from slot 2 give 0x1C. The full-width case
// is apart because shifting a 32-bit value by 32 is undefined.
uint32_t RunMask(uint32_t slots, uint32_t start) {
    return (slots >= 32 ? 0xFFFFFFFFu : (1u << slots) - 1) << start;
}

// Bytes to add so that the offset becomes a multiple of the stride: 2048 with stride 12 leaves 8,
// so the pad is 4 and the data starts at 2052. The outer modulo turns a pad of a full stride into
// 0. The stride must not be 0.
uint32_t Pad(uint32_t offset, uint32_t stride) {
    return (stride - offset % stride) % stride;
}

// Takes its place out of the buffer; the owner finds no buffer and
// uploads again.
void DropPlace(DxAllocNode* node) {
    DxBuffer* buffer = node->a.buffer;
    if (!buffer)
        return;
    ASSERTMSG((buffer->bitMask & node->a.bitMask) == node->a.bitMask, "(buffer->bitMask & alloc->bitMask) == alloc->bitMask");
    buffer->bitMask &= ~node->a.bitMask;
    buffer->used -= node->a.size;
    buffer->allocs.Unlink(node);
    node->a.buffer = nullptr;
    node->a.bitMask = 0;
}

// Survivors are detached first, so their records stay valid with a null buffer instead of pointing
// at freed memory. Their owners still have to free those records.
void DestroyBuffer(Dx9BufferAllocator* allocator, DxBuffer* buffer) {
    while (DxAllocNode* node = buffer->allocs.Head())
        DropPlace(node);
    allocator->totalBytes -= buffer->size;
    Dx9UntrackVideoMemory(buffer->trackKey);
    PerfEvent(PERF_EVENT_DX_BUFFER_FREE, reinterpret_cast<uintptr_t>(buffer->object));
    buffer->object->Release();
    MemDelete(buffer);
}

// Evicts an allocation; a dedicated buffer goes with it.
void Evict(Dx9BufferAllocator* allocator, DxAllocNode* node) {
    // Kept in a local because DropPlace clears the pointer in the record.
    DxBuffer* buffer = node->a.buffer;
    if (!buffer)
        return;
    DropPlace(node);
    // An unpacked buffer holds one allocation and is not searched for new ones, so once empty it
    // would only take up memory. Pooled buffers stay for reuse.
    if (buffer->pool == BUFFER_POOL_UNPACKED)
        DestroyBuffer(allocator, buffer);
}

// Makes the device buffer and its record and enters it in its pool's list, the list of all buffers
// and the byte total. Returns null when the device refuses.
DxBuffer* CreateBuffer(Dx9Context* context, Dx9BufferAllocator* allocator, uint32_t pool, uint32_t size,
                       bool dynamic, bool index) {
    ASSERTMSG(pool == BUFFER_POOL_UNPACKED || size == s_bufferSize[pool],
              "bufferPool == BUFFER_POOL_UNPACKED || size == s_bufferSize[bufferPool]");
    if (!context->device)
        return nullptr;
    const uint32_t kind = index ? rd9::BUFFER_INDEX16 : rd9::BUFFER_VERTEX;
    const uint32_t usage = rd9::USAGE_WRITE_ONLY | rd9::USAGE_DYNAMIC |
                           (context->softwareVertexProcessing ? rd9::USAGE_SOFTWARE_PROCESSING : 0u);
    rd9::IBuffer* object = nullptr;
    rd9::Result result = rd9::RESULT_FAIL;
    // Attempt 0 asks for default-pool memory, attempt 1 asks again after evicting managed
    // resources, and attempt 2 settles for system memory.
    for (uint32_t attempt = 0; attempt < 3; ++attempt) {
        if (attempt == 1) {
            LogPrintf(LOG_PERF, "Unable to allocate Dx9 buffer, evicting managed resources.");
            context->device->EvictManagedResources();
        } else if (attempt == 2) {
            LogPrintf(LOG_PERF, "Placing buffer in system memory.");
        }
        const uint32_t where = attempt == 2 ? rd9::POOL_SYSTEM_MEMORY : rd9::POOL_DEFAULT;
        result = context->device->CreateBuffer(kind, size, usage, where, &object);
        if (!rd9::Failed(result))
            break;
        object = nullptr;
        // This error ends the attempts at once: the device needs a reset, so trying other memory
        // is pointless.
        if (result == rd9::RESULT_DRIVER_INTERNAL_ERROR) {
            Dx9RequestReset(context);
            return nullptr;
        }
    }
    if (!object) {
        LogPrintf(LOG_ERROR, "DxBuffer (type:%s) (pool:%u) (size:%u)", dynamic ? "dynamic" : "static", pool, size);
        return nullptr;
    }
    PerfEvent(PERF_EVENT_DX_BUFFER_ALLOC, reinterpret_cast<uintptr_t>(object));
    // used and bitMask are not assigned below; they rely on the trailing () zeroing the struct.
    DxBuffer* buffer = MEM_NEW(MEM_ARENA_DEFAULT, DX9_BUFFER_MEMORY_CATEGORY, DxBuffer)();
    buffer->object = object;
    buffer->pool = pool;
    buffer->dynamic = dynamic;
    buffer->index = index;
    buffer->size = size;
    buffer->lastUse = allocator->frame;
    // One frame back, so that the first lock of a dynamic buffer counts as the first of its frame
    // and discards.
    buffer->lastLock = allocator->frame - 1;
    buffer->allocs.SetLinkOffset(ListLinkOffset(&DxAllocNode::bufferLink));
    allocator->pools[index][pool].InsertTail(buffer);
    allocator->all.InsertTail(buffer);
    buffer->trackKey = Dx9TrackVideoMemory(size, DX9_GEO_BUFFER_CATEGORY, __FILE__, __LINE__);
    allocator->totalBytes += size;
    return buffer;
}

// Books the slots and links the record; DropPlace undoes exactly this. `size` is the space taken,
// while the bytes asked for stay in a.requested. An unpacked buffer passes a mask of 0.
void Place(DxAllocNode* node, DxBuffer* buffer, uint32_t offset, uint32_t size, uint32_t mask) {
    ASSERTMSG(!(buffer->bitMask & mask), "!(buffer->bitMask & alloc->bitMask)");
    node->a.buffer = buffer;
    node->a.offset = offset;
    node->a.size = size;
    node->a.bitMask = mask;
    buffer->bitMask |= mask;
    buffer->used += size;
    buffer->allocs.InsertTail(node);
}

// The first run of slots in the buffer, from slot 0 up, that holds the
// bytes after the pad that aligns its start to the stride.
bool PlaceInBuffer(DxAllocNode* node, DxBuffer* buffer, uint32_t slots, uint32_t bytes) {
    const uint32_t slotSize = s_bufferSize[buffer->pool] / BUFFER_SLOTS;
    const uint32_t stride = node->a.stride;
    // The bound keeps the run inside the buffer. Slot 0 needs no pad, but a later start may: with
    // 2048-byte slots and stride 12, a 2048-byte request fits one slot at slot 0 and not at slot
    // 1, where 4 bytes go to the pad.
    for (uint32_t k = 0; k + slots <= BUFFER_SLOTS; ++k) {
        const uint32_t mask = RunMask(slots, k);
        if (buffer->bitMask & mask)
            continue;
        const uint32_t pad = Pad(k * slotSize, stride);
        if (slots * slotSize >= bytes + pad) {
            Place(node, buffer, k * slotSize + pad, slots * slotSize, mask);
            return true;
        }
    }
    return false;
}

bool SearchPool(Dx9BufferAllocator* allocator, DxAllocNode* node, uint32_t pool, uint32_t bytes) {
    const uint32_t slotSize = s_bufferSize[pool] / BUFFER_SLOTS;
    // Rounded up, so 2049 bytes take two slots of 2048.
    const uint32_t slots = (bytes + slotSize - 1) / slotSize;
    ASSERTMSG(slots <= 8 * sizeof(unsigned), "count <= 8 * sizeof(unsigned)");
    TList<DxBuffer>& list = allocator->pools[node->a.index][pool];
    for (DxBuffer* buffer = list.Head(); buffer; buffer = list.Next(buffer)) {
        // Counting free bits rejects full buffers cheaply. Enough free slots may still be
        // scattered, so PlaceInBuffer can fail after this test passes.
        if (buffer->dynamic != node->a.dynamic || BUFFER_SLOTS - static_cast<uint32_t>(std::popcount(buffer->bitMask)) < slots)
            continue;
        if (PlaceInBuffer(node, buffer, slots, bytes))
            return true;
    }
    return false;
}

// Takes over the place of the static allocation of the kind, unused for
// more than 30 frames, whose size exceeds the request by the least.
bool Steal(Dx9BufferAllocator* allocator, DxAllocNode* node, uint32_t pool, uint32_t bytes) {
    const uint32_t stride = node->a.stride;
    // The waste must stay below the request itself, or below 1024 bytes for small ones. For 5000
    // bytes, a victim of 8192 wastes 3192 and qualifies; one of 12288 wastes 7288 and does not.
    const uint64_t limit = std::max<uint64_t>(bytes, 1024);
    DxAllocNode* best = nullptr;
    uint64_t bestExcess = 0;
    for (DxAllocNode* other = allocator->allocs.Head(); other; other = allocator->allocs.Next(other)) {
        const DxBuffer* buffer = other->a.buffer;
        // A victim must hold the request plus a whole stride, which leaves room for any pad.
        // Dynamic allocations are left out because they share their buffers with this frame's
        // other data, and those waiting to be freed are left to the frame end.
        if (other == node || other->a.dynamic || other->a.index != node->a.index || !buffer ||
            buffer->pool == BUFFER_POOL_UNPACKED || buffer->pool > pool + 2 ||
            other->a.size < static_cast<uint64_t>(stride) + bytes ||
            FramesSince(allocator, other->a.lastUse) <= BUFFER_STEAL_FRAMES ||
            allocator->freeLater.IsLinked(other))
            continue;
        const uint64_t excess = other->a.size - bytes;
        if (excess < limit && (!best || excess < bestExcess)) {
            best = other;
            bestExcess = excess;
        }
    }
    if (!best)
        return false;
    DxBuffer* buffer = best->a.buffer;
    ASSERTMSG(buffer->dynamic == node->a.dynamic, "buffer->dynamic == dynamic");
    // The victim's record lives on without a buffer; its owner notices that and uploads again.
    DropPlace(best);
    const uint32_t slotSize = s_bufferSize[buffer->pool] / BUFFER_SLOTS;
    // Counts slots for the worst pad, stride - 1: 5000 bytes with stride 32 and 2048-byte slots
    // need 3. The slots just vacated cover that many, so a run exists, though the search from slot
    // 0 may settle on an earlier one.
    const uint32_t slots = (bytes + stride - 1 + slotSize - 1) / slotSize;
    return PlaceInBuffer(node, buffer, slots, bytes);
}

// Returns the context's allocator, creating it on the first call. With the preallocation metric
// set, that first call also fills the smaller pools with empty static buffers.
Dx9BufferAllocator* Allocator(Dx9Context* context) {
    if (context->bufferAllocator)
        return context->bufferAllocator;
    Dx9BufferAllocator* allocator = MEM_NEW(MEM_ARENA_DEFAULT, DX9_BUFFER_MEMORY_CATEGORY, Dx9BufferAllocator)();
    context->bufferAllocator = allocator;
    if (GrGetMetric(GR_METRIC_BUFFER_PREALLOC)) {
        static constexpr uint32_t indexCounts[4] = {256, 256, 256, 16};
        static constexpr uint32_t vertexCounts[7] = {32, 64, 64, 128, 256, 128, 64};
        uint64_t bytes = 0;
        for (uint32_t index = 0; index < 2; ++index) {
            const uint32_t pools = index ? 4 : 7;
            for (uint32_t pool = 0; pool < pools; ++pool) {
                const uint32_t count = index ? indexCounts[pool] : vertexCounts[pool];
                for (uint32_t i = 0; i < count; ++i) {
                    // A failure gives up on this pool only; the following pools are still tried.
                    if (!CreateBuffer(context, allocator, pool, s_bufferSize[pool], false, index))
                        break;
                    bytes += s_bufferSize[pool];
                }
            }
        }
        LogPrintf(LOG_DEBUG, "Preallocated %dKB of index and vertex buffers.", static_cast<int>((bytes + 512) >> 10));
    }
    return allocator;
}

// Ends a record that has already given up its place. The overwritten guard lets the asserts
// elsewhere catch a stale pointer, and the destructor is called by hand because the record was
// built with placement new in spare-list memory.
void ReleaseNode(Dx9BufferAllocator* allocator, DxAllocNode* node) {
    node->a.guardValue = BUFFER_GUARD_FREED;
    node->~DxAllocNode();
    allocator->spare.Free(node);
}

}  // namespace

// Tries, in order, a free run in the fitting pool or the next one, the place of a long-unused
// static allocation, and a new buffer. Returns null for an empty or oversized request, without a
// device, or when the device gives no memory.
DxBufferAlloc* Dx9BufferAlloc(Dx9Context* context, bool index, uint32_t stride, uint32_t count, bool dynamic) {
    // The product is formed in 64 bits: 0x10000000 items of 32 bytes would wrap to 0 in 32 bits
    // and pass as a tiny request.
    const uint64_t wide = static_cast<uint64_t>(count) * stride;
    if (!wide || wide > 0xFFFFFFFFu || !context->device)
        return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(wide);
    Dx9BufferAllocator* allocator = Allocator(context);
    DxAllocNode* node = ::new (static_cast<void*>(allocator->spare.Alloc())) DxAllocNode();
    node->a = {nullptr, BUFFER_GUARD_VALUE, 0, 0, 0, stride, bytes, 0, index, dynamic, allocator->frame};

    // Dynamic requests start at pool 7. A request larger than the remaining pools runs off the end
    // of the table and gets a buffer of its own.
    uint32_t pool = dynamic ? 7 : 0;
    while (pool < BUFFER_POOLS && s_bufferSize[pool] < bytes)
        ++pool;
    bool placed = false;
    if (pool == BUFFER_POOL_UNPACKED) {
        if (DxBuffer* buffer = CreateBuffer(context, allocator, pool, bytes, dynamic, index)) {
            // The mask is 0 because an unpacked buffer has no slots to book; DropPlace then clears
            // nothing.
            Place(node, buffer, 0, bytes, 0);
            placed = true;
        }
    } else {
        for (uint32_t p = pool; p <= pool + 1 && p < BUFFER_POOLS && !placed; ++p)
            placed = SearchPool(allocator, node, p, bytes);
        if (!placed && !dynamic && allocator->allocs.Head())
            placed = Steal(allocator, node, pool, bytes);
        if (!placed) {
            if (DxBuffer* buffer = CreateBuffer(context, allocator, pool, s_bufferSize[pool], dynamic, index)) {
                const uint32_t slotSize = s_bufferSize[pool] / BUFFER_SLOTS;
                const uint32_t slots = (bytes + slotSize - 1) / slotSize;
                // Offset 0 is a multiple of any stride, so a fresh buffer needs no pad and the run
                // starts at slot 0.
                Place(node, buffer, 0, slots * slotSize, RunMask(slots, 0));
                placed = true;
            }
        }
    }
    if (!placed) {
        ReleaseNode(allocator, node);
        return nullptr;
    }
    allocator->allocs.InsertTail(node);
    // A dynamic allocation is queued for freeing from birth and goes at the next frame end. Its
    // pointer must not be kept beyond that.
    if (dynamic)
        allocator->freeLater.InsertTail(node);
    allocator->allocatedBytes += bytes;
    return &node->a;
}

// Tags the allocation with its vertex format. Index allocations keep 0 there, which the geoset
// code asserts.
DxBufferAlloc* Dx9BufferAllocVertices(Dx9Context* context, uint32_t fvf, uint32_t stride, uint32_t count,
                                      bool dynamic) {
    ASSERTMSG(fvf, "fvf");
    DxBufferAlloc* alloc = Dx9BufferAlloc(context, false, stride, count, dynamic);
    if (alloc)
        alloc->fvf = fvf;
    return alloc;
}

// Gives the slots back at once, so it suits data the device is not reading. Use Dx9BufferFreeLater
// for data that was drawn lately. Destroying the record also takes it off the lists, including the
// delayed one.
void Dx9BufferFree(Dx9Context* context, DxBufferAlloc* alloc) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    DxAllocNode* node = Node(alloc);
    allocator->allocatedBytes -= alloc->requested;
    Evict(allocator, node);
    ReleaseNode(allocator, node);
}

// Queues the allocation for a frame end. Calling it twice, or on a dynamic allocation that is
// queued already, changes nothing.
void Dx9BufferFreeLater(Dx9Context* context, DxBufferAlloc* alloc) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
    DxAllocNode* node = Node(alloc);
    if (!context->bufferAllocator->freeLater.IsLinked(node))
        context->bufferAllocator->freeLater.InsertTail(node);
}

// Maps the requested bytes for writing. Null means the place was lost or the lock failed, and then
// no unlock is due.
void* Dx9BufferLock(Dx9Context* context, DxBufferAlloc* alloc) {
    ASSERTMSG(alloc, "alloc");
    DxBuffer* buffer = alloc->buffer;
    if (!buffer)
        return nullptr;
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    // The first lock of a dynamic buffer in a frame discards it, so the driver can hand out fresh
    // memory without waiting; last frame's allocations are gone by then. Later locks in that frame
    // must not discard, or they would lose what was just written. Static buffers promise not to
    // overwrite data in use.
    uint32_t flags = (buffer->dynamic && buffer->lastLock != allocator->frame ? rd9::LOCK_DISCARD : rd9::LOCK_NO_OVERWRITE) |
                     rd9::LOCK_NO_SYSLOCK;
    if (context->desc.compatFlags & COMPAT_NO_LOCK_HINTS)
        flags = 0;
    void* data = nullptr;
    const rd9::Result result = buffer->object->Lock(alloc->offset, alloc->requested, &data, flags);
    if (rd9::Failed(result)) {
        if (result == rd9::RESULT_DRIVER_INTERNAL_ERROR)
            Dx9RequestReset(context);
        return nullptr;
    }
    buffer->lastLock = allocator->frame;
    return data;
}

// Marks the allocation and its buffer as used in this frame, which holds off eviction, stealing
// and trimming. Data that is drawn without being touched ages as if it were idle.
void Dx9BufferTouch(Dx9Context* context, DxBufferAlloc* alloc) {
    const uint32_t frame = context->bufferAllocator->frame;
    alloc->lastUse = frame;
    if (alloc->buffer)
        alloc->buffer->lastUse = frame;
}

void Dx9BufferUnlock(Dx9Context* context, DxBufferAlloc* alloc) {
    if (!alloc->buffer)
        return;
    const rd9::Result result = alloc->buffer->object->Unlock();
    if (rd9::Failed(result))
        DxReportFailure(result, __FILE__, __LINE__);
    Dx9BufferTouch(context, alloc);
}

// The division is exact because placement pads the offset to the stride: offset 2052 with stride
// 12 is vertex 171. This lets the stream be bound at offset 0 and the draw pick its first vertex.
void Dx9BufferGetRange(const DxBufferAlloc* alloc, uint32_t* firstVertex, uint32_t* vertexCount) {
    *firstVertex = alloc->offset / alloc->stride;
    *vertexCount = alloc->requested / alloc->stride;
}

rd9::IBuffer* Dx9BufferGetObject(const DxBufferAlloc* alloc) {
    return alloc->buffer ? alloc->buffer->object : nullptr;
}

int32_t Dx9BufferGetPool(const DxBufferAlloc* alloc) {
    return alloc->buffer ? static_cast<int32_t>(alloc->buffer->pool) : -1;
}

// Skips the device call when the buffer is already bound. Allocations that share a buffer
// therefore share one binding and differ in the range they draw.
rd9::Result Dx9BufferSetIndices(Dx9Context* context, Dx9StreamState* state, const DxBufferAlloc* alloc) {
    rd9::IBuffer* object = Dx9BufferGetObject(alloc);
    if (object == state->indices)
        return rd9::RESULT_OK;
    state->indices = object;
    return context->device->SetIndices(object);
}

rd9::Result Dx9BufferSetStream(Dx9Context* context, Dx9StreamState* state, const DxBufferAlloc* alloc) {
    rd9::IBuffer* object = Dx9BufferGetObject(alloc);
    // The stride is compared too, since one buffer can hold vertices of different strides.
    if (object == state->stream0 && alloc->stride == state->stride0)
        return rd9::RESULT_OK;
    state->stream0 = object;
    state->stride0 = alloc->stride;
    return context->device->SetStreamSource(0, object, 0, alloc->stride);
}

// Frees what is queued, evicts what is idle, trims at most one buffer and then opens the next
// frame. The ages are taken against the frame now ending, so the counter is advanced after them.
void Dx9BufferFrameEnd(Dx9Context* context) {
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    if (!allocator)
        return;
    for (DxAllocNode* node = allocator->freeLater.Head(); node;) {
        // Fetched first because freeing destroys the node and its links.
        DxAllocNode* next = allocator->freeLater.Next(node);
        // Static data waits until it has been idle for more than 3 frames, as the device may still
        // be reading it: last used in frame 10, it is kept at the end of frame 13 and freed at the
        // end of frame 14.
        if (!node->a.buffer || node->a.buffer->dynamic || FramesSince(allocator, node->a.lastUse) > 3)
            Dx9BufferFree(context, &node->a);
        node = next;
    }
    for (DxAllocNode* node = allocator->allocs.Head(); node; node = allocator->allocs.Next(node)) {
        // Takes the place but keeps the record, so the walk can go on from this node and the owner
        // later finds a null buffer.
        if (node->a.buffer && FramesSince(allocator, node->a.lastUse) > BUFFER_EVICT_FRAMES)
            Evict(allocator, node);
    }
    // Trims when much memory is held and little of it is asked for. Allocations still inside the
    // buffer lose their place like evicted ones.
    if (allocator->totalBytes > BUFFER_TRIM_BYTES && allocator->allocatedBytes < BUFFER_TRIM_ALLOCATED) {
        for (DxBuffer* buffer = allocator->all.Head(); buffer; buffer = allocator->all.Next(buffer)) {
            if (FramesSince(allocator, buffer->lastUse) > BUFFER_STEAL_FRAMES) {
                DestroyBuffer(allocator, buffer);
                // The buffer is deleted at this point, so walking on from it would read freed
                // memory.
                break;
            }
        }
    }
    if (!++allocator->frame)
        allocator->frame = 1;
    GrPerfCounterAdd(5, allocator->totalBytes);
    GrPerfCounterAdd(6, allocator->allocatedBytes);
    // The next append starts over at offset 0 and discards, which makes stream offsets valid for
    // one frame.
    allocator->streamUsed = 0;
}

// Drops all buffers and records, so pointers from Dx9BufferAlloc are dead afterwards. The geoset
// tables go with the allocator, and the next allocation builds a new one.
void Dx9BufferDestroyAll(Dx9Context* context) {
    // What draw submission last bound goes with the buffers: a new buffer
    // at a released one's address must be bound again.
    Dx9ResetCurrentFvf(context);
    Dx9DrawForgetStreams(true);
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    if (!allocator)
        return;
    // Records are released before the buffers and before the spare list is destroyed, because
    // their memory belongs to that list. The loop ends because destroying a record unlinks it from
    // the head.
    while (DxAllocNode* node = allocator->allocs.Head()) {
        DropPlace(node);
        ReleaseNode(allocator, node);
    }
    while (DxBuffer* buffer = allocator->all.Head())
        DestroyBuffer(allocator, buffer);
    if (allocator->stream)
        allocator->stream->Release();
    allocator->spare.Destroy();
    MemDelete(allocator);
    context->bufferAllocator = nullptr;
}

// Walks the lists to count, so the cost grows with the number of buffers and allocations. Without
// an allocator the result is all zeros.
Dx9BufferStats Dx9BufferGetStats(const Dx9Context* context) {
    Dx9BufferStats stats = {};
    if (const Dx9BufferAllocator* allocator = context->bufferAllocator) {
        for (DxBuffer* b = allocator->all.Head(); b; b = allocator->all.Next(b))
            ++stats.buffers;
        for (DxAllocNode* n = allocator->allocs.Head(); n; n = allocator->allocs.Next(n))
            ++stats.allocations;
        stats.bufferBytes = allocator->totalBytes;
        stats.allocatedBytes = allocator->allocatedBytes;
        stats.frame = allocator->frame;
    }
    return stats;
}

// Widens a geoset's format by what the shader reads. The steps build on each other: with needs
// 0x1800 and neither a normal nor a frame, the second step adds a normal and the third replaces it
// with the tangent frame.
uint32_t Dx9FvfForShader(uint32_t fvf, uint32_t needs, uint32_t drawFlags) {
    if ((needs & 0x200) && !(fvf & GR_FVF_DIFFUSE))
        fvf |= GR_FVF_DIFFUSE;
    if ((needs & 0x800) && !(fvf & (GR_FVF_NORMAL | GR_FVF_TANGENT_FRAME)))
        fvf |= GR_FVF_NORMAL;
    constexpr uint32_t separate = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    // A format that already has a tangent frame is left alone unless it also carries all three
    // separate vectors, which are then dropped.
    if ((needs & 0x1000) && !(drawFlags & 0x40000000) &&
        (!(fvf & GR_FVF_TANGENT_FRAME) || (fvf & separate) == separate))
        fvf = (fvf & ~separate) | GR_FVF_TANGENT_FRAME;
    return fvf;
}

// Reorders whole triangles by descending key and keeps the vertex order inside them. The indices
// are written back after everything has been checked and sorted, so on false they are unchanged.
bool Dx9BufferSortTriangles(uint16_t* indices, uint32_t triangleCount, const float* depths, uint32_t vertexCount,
                            uint32_t flags) {
    const uint32_t func = flags & DX9_SORT_MASK;
    // Exactly one key must be chosen; a combination of the flags is refused like none at all.
    if (func != DX9_SORT_MIN && func != DX9_SORT_SUM && func != DX9_SORT_MAX) {
        LogPrintf(LOG_ERROR, "Triangle sort without a key (flags 0x%08X)", flags);
        return false;
    }
    if (triangleCount < 2)
        return true;
    struct Tri {
        float key;
        uint16_t v[3];
    };
    // Static to reuse its memory between calls, so two threads must not sort at the same time.
    static std::vector<Tri> s_tris;
    s_tris.resize(triangleCount);
    for (uint32_t t = 0; t < triangleCount; ++t) {
        Tri& tri = s_tris[t];
        for (uint32_t k = 0; k < 3; ++k) {
            tri.v[k] = indices[3 * t + k];
            if (tri.v[k] >= vertexCount) {
                LogPrintf(LOG_ERROR, "Triangle %u has index %u of %u vertices", t, tri.v[k], vertexCount);
                return false;
            }
        }
        const float a = depths[tri.v[0]], b = depths[tri.v[1]], c = depths[tri.v[2]];
        // Depths 1, 5 and 3 give a key of 1, 9 or 5 for min, sum or max. The sum orders as the
        // mean would, without the division.
        float key = func == DX9_SORT_MIN ? std::min({a, b, c}) : func == DX9_SORT_MAX ? std::max({a, b, c}) : a + b + c;
        // A depth that is not a number sorts last rather than breaking the order.
        tri.key = std::isnan(key) ? -std::numeric_limits<float>::infinity() : key;
    }
    // std::sort does not keep equal elements in order. Breaking ties by vertex index gives the
    // same result for the same input, so coplanar triangles do not swap from frame to frame.
    std::sort(s_tris.begin(), s_tris.end(), [](const Tri& x, const Tri& y) {
        if (x.key != y.key)
            return x.key > y.key;
        if (x.v[0] != y.v[0])
            return x.v[0] < y.v[0];
        if (x.v[1] != y.v[1])
            return x.v[1] < y.v[1];
        return x.v[2] < y.v[2];
    });
    for (uint32_t t = 0; t < triangleCount; ++t)
        for (uint32_t k = 0; k < 3; ++k)
            indices[3 * t + k] = s_tris[t].v[k];
    return true;
}

// Creates the stream on the first call and returns true at once after that.
// Dx9InstanceStreamAppend calls it, so calling it earlier is optional.
bool Dx9InstanceStreamInit(Dx9Context* context) {
    if (!context->device)
        return false;
    Dx9BufferAllocator* allocator = Allocator(context);
    if (allocator->stream)
        return true;
    const rd9::Result result = context->device->CreateBuffer(rd9::BUFFER_VERTEX, DX9_INSTANCE_STREAM_BYTES,
                                                             rd9::USAGE_WRITE_ONLY | rd9::USAGE_DYNAMIC,
                                                             rd9::POOL_DEFAULT, &allocator->stream);
    if (rd9::Failed(result)) {
        if (result == rd9::RESULT_DRIVER_INTERNAL_ERROR)
            Dx9RequestReset(context);
        allocator->stream = nullptr;
        return false;
    }
    allocator->streamCapacity = allocator->streamHighWater = DX9_INSTANCE_STREAM_BYTES;
    allocator->streamUsed = 0;
    return true;
}

// Reserves bytes at the end of the stream and returns them locked, with their offset. The caller
// writes, then unlocks before drawing. Growing can replace the buffer, so fetch it with
// Dx9InstanceStreamGetBuffer after the append.
bool Dx9InstanceStreamAppend(Dx9Context* context, uint32_t bytes, void** data, uint32_t* offset) {
    *data = nullptr;
    if (!Dx9InstanceStreamInit(context))
        return false;
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    // The previous piece may still be locked; it is closed here, so its pointer must no longer be
    // written through.
    if (allocator->streamLocked)
        Dx9InstanceStreamUnlock(context);
    const uint64_t need = static_cast<uint64_t>(allocator->streamUsed) + bytes;
    if (need > allocator->streamCapacity) {
        // More than doubles the capacity, so growth stays rare: capacity 65536 with 60000 used and
        // 10000 asked for gives 65536 + 70000 = 135536, rounded up to 262144.
        const uint64_t grown = std::bit_ceil(allocator->streamCapacity + need);
        const uint64_t capacity = std::max<uint64_t>(allocator->streamHighWater, grown);
        if (capacity > 0x80000000u)
            return false;
        rd9::IBuffer* bigger = nullptr;
        rd9::Result result = context->device->CreateBuffer(rd9::BUFFER_VERTEX, static_cast<uint32_t>(capacity),
                                                           rd9::USAGE_WRITE_ONLY | rd9::USAGE_DYNAMIC,
                                                           rd9::POOL_DEFAULT, &bigger);
        if (rd9::Failed(result)) {
            if (result == rd9::RESULT_DRIVER_INTERNAL_ERROR)
                Dx9RequestReset(context);
            return false;
        }
        // Pieces handed out earlier in the frame keep their offsets, so their bytes move to the
        // same positions in the larger buffer.
        if (allocator->streamUsed) {
            void* from = nullptr;
            void* to = nullptr;
            result = allocator->stream->Lock(0, allocator->streamUsed, &from, rd9::LOCK_READ_ONLY);
            if (!rd9::Failed(result))
                result = bigger->Lock(0, allocator->streamUsed, &to, rd9::LOCK_DISCARD);
            if (rd9::Failed(result)) {
                // A set pointer means the old buffer was locked and the new one failed, so the old
                // lock has to be undone.
                if (from)
                    allocator->stream->Unlock();
                bigger->Release();
                if (result == rd9::RESULT_DRIVER_INTERNAL_ERROR)
                    Dx9RequestReset(context);
                return false;
            }
            std::memcpy(to, from, allocator->streamUsed);
            bigger->Unlock();
            allocator->stream->Unlock();
        }
        allocator->stream->Release();
        allocator->stream = bigger;
        allocator->streamCapacity = static_cast<uint32_t>(capacity);
        allocator->streamHighWater = allocator->streamCapacity;
    }
    // Later pieces must not discard, as draws already issued, or bytes just copied, depend on what
    // lies before them.
    const uint32_t flags = allocator->streamUsed ? rd9::LOCK_NO_OVERWRITE : rd9::LOCK_DISCARD;
    const rd9::Result result = allocator->stream->Lock(allocator->streamUsed, bytes, data, flags);
    if (rd9::Failed(result)) {
        if (result == rd9::RESULT_DRIVER_INTERNAL_ERROR)
            Dx9RequestReset(context);
        *data = nullptr;
        return false;
    }
    allocator->streamLocked = true;
    *offset = allocator->streamUsed;
    // Advanced after a successful lock, so a failed append uses no space. No padding is added: a
    // piece starts right where the last one ended.
    allocator->streamUsed += bytes;
    return true;
}

// Does nothing when no piece is locked, so it can be called before any draw.
void Dx9InstanceStreamUnlock(Dx9Context* context) {
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    if (!allocator || !allocator->streamLocked)
        return;
    allocator->streamLocked = false;
    allocator->stream->Unlock();
}

rd9::IBuffer* Dx9InstanceStreamGetBuffer(const Dx9Context* context) {
    return context->bufferAllocator ? context->bufferAllocator->stream : nullptr;
}

// Finds or uploads a geoset's vertices and indices and reports them in `out`. Unblended vertices
// and unsorted indices are kept by id; blended or sorted data is built anew for the frame. On
// false, `out` may be partly filled and must not be drawn.
bool Dx9BufferPrepareGeoset(Dx9Context* context, uint32_t frustumId, uint32_t modelId, uint32_t submodel,
                            uint32_t geosetId, uint32_t vertexBufferId, uint32_t shaderNeeds, uint32_t drawFlags,
                            Dx9GeosetOutput* out) {
    *out = {};
    if (!context->device)
        return false;
    Dx9BufferAllocator* allocator = Allocator(context);
    // The tables are indexed directly by id and grow to fit. Both grow before the references below
    // are taken, since a resize would leave those dangling.
    if (allocator->geosetIb.size() <= geosetId)
        allocator->geosetIb.resize(geosetId + 1, {nullptr, 0});
    if (allocator->geosetVb.size() <= vertexBufferId)
        allocator->geosetVb.resize(vertexBufferId + 1, {nullptr, 0, 0, false});

    uint32_t vertexCount, fvf;
    const void* vertices;
    GrGeosetGetVertexData(geosetId, &vertexCount, &vertices, &fvf);
    uint32_t deviceGr = Dx9FvfForShader(fvf, shaderNeeds, drawFlags);
    bool blended = false;
    // Vertices are skinned here on the CPU when the device is set to that or the bone limit is
    // reached: with a limit of 50, a geoset of 50 groups is blended and one of 49 is not. The
    // weights and groups have then done their work and leave the device format.
    if ((fvf & GR_FVF_GROUP) && ((context->desc.compatFlags & COMPAT_SOFTWARE_SKINNING) ||
                                 GrGeosetGetGroupCount(geosetId) >= context->boneLimit)) {
        deviceGr &= ~(GR_FVF_WEIGHTS | GR_FVF_GROUP);
        blended = true;
    }

    auto& vb = allocator->geosetVb[vertexBufferId];
    if (vb.vertex) {
        ASSERTMSG(vb.vertex->guardValue == BUFFER_GUARD_VALUE, "vbAlloc->guardValue == BUFFER_GUARD_VALUE");
        ASSERTMSG(vb.vertex->fvf != 0, "vbAlloc->fvf != 0");
        // Kept vertices serve if their format contains all that is needed now: position, normal
        // and diffuse also cover position and diffuse, but not the reverse. Blended vertices
        // depend on the pose, and a null buffer means the place was lost.
        if (blended || !vb.vertex->buffer || (vb.grFvf & deviceGr) != deviceGr) {
            Dx9BufferFreeLater(context, vb.vertex);
            vb = {nullptr, 0, 0, false};
        }
    }
    const bool sorted = drawFlags & DX9_DRAW_SORT_TRIANGLES;
    auto& ib = allocator->geosetIb[geosetId];
    if (ib.index) {
        ASSERTMSG(ib.index->guardValue == BUFFER_GUARD_VALUE, "ibAlloc->guardValue == BUFFER_GUARD_VALUE");
        ASSERTMSG(ib.index->fvf == 0, "ibAlloc->fvf == 0");
        // A sorted order holds for one view, so kept indices are no use to a sorted draw.
        if (sorted || !ib.index->buffer) {
            Dx9BufferFreeLater(context, ib.index);
            ib = {nullptr, 0};
        }
    }

    if (vb.vertex) {
        *out = {vb.vertex, vb.code, vb.blended, nullptr, 0};
    } else {
        // A code of 0 means the format has no device counterpart, so the geoset cannot be drawn
        // this way.
        const uint32_t code = Dx9FvfFromGrFvf(deviceGr);
        if (!code)
            return false;
        DxBufferAlloc* alloc = Dx9BufferAllocVertices(context, code, GrFvfCalcStride(deviceGr), vertexCount, blended);
        void* data = alloc ? Dx9BufferLock(context, alloc) : nullptr;
        if (!data) {
            if (alloc)
                Dx9BufferFree(context, alloc);
            return false;
        }
        uint32_t groups = 0, transformCount = 0;
        const uint32_t* table = nullptr;
        const Mat34* transforms = nullptr;
        if (blended)
            GrModelGetSubmodelGroupsById(modelId, submodel, &groups, &table, &transformCount, &transforms);
        const bool converted = ConvertFvf(data, deviceGr, vertices, fvf, vertexCount, table, transforms, 0);
        // Unlocked before the result is looked at, because a failed conversion also frees the
        // allocation and must not leave its buffer locked.
        Dx9BufferUnlock(context, alloc);
        if (!converted) {
            Dx9BufferFree(context, alloc);
            return false;
        }
        // A blended allocation is dynamic and gone after the frame end, so keeping it in the table
        // would leave a dangling pointer.
        if (!blended) {
            vb = {alloc, code, deviceGr, false};
            // The id's release then reaches the device and frees the buffer
            // before the id names other vertices.
            GrIdMarkLive(DDI_ID_BUFFER, vertexBufferId);
        }
        *out = {alloc, code, blended, nullptr, 0};
    }

    if (ib.index) {
        out->indices = ib.index;
        out->indexCount = ib.count;
    } else {
        const uint16_t* indices;
        uint32_t indexCount, indexVertices;
        GrGeosetGetIndexData(geosetId, &indices, &indexCount, &indexVertices);
        static std::vector<uint16_t> s_sorted;
        static std::vector<float> s_depths;
        if (sorted && (fvf & GR_FVF_POSITION)) {
            // Sorting works on a copy, as the geoset's own indices are shared with other draws. If
            // the sort fails, the draw goes on in the original order.
            s_sorted.assign(indices, indices + indexCount);
            s_depths.resize(vertexCount);
            const float(*rows)[4] = nullptr;
            GrFrustumGetGroupDepthRows(frustumId, modelId, submodel, &rows);
            GrFvfCalcVertexDepths(s_depths.data(), vertices, fvf, vertexCount, rows);
            if (Dx9BufferSortTriangles(s_sorted.data(), indexCount / 3, s_depths.data(), vertexCount, drawFlags))
                indices = s_sorted.data();
        }
        // Indices that accompany blended vertices also last one frame, unless a kept copy was
        // found above.
        const bool dynamic = sorted || blended;
        // The stride of 2 is the size of a 16-bit index. A geoset without indices gets no
        // allocation and the call fails.
        DxBufferAlloc* alloc = Dx9BufferAlloc(context, true, 2, indexCount, dynamic);
        void* data = alloc ? Dx9BufferLock(context, alloc) : nullptr;
        if (!data) {
            if (alloc)
                Dx9BufferFree(context, alloc);
            return false;
        }
        std::memcpy(data, indices, static_cast<size_t>(indexCount) * 2);
        Dx9BufferUnlock(context, alloc);
        if (!dynamic) {
            ib = {alloc, indexCount};
            // As with the vertices, the geoset id's release must reach the table entry.
            GrIdMarkLive(DDI_ID_GEOSET, geosetId);
        }
        out->indices = alloc;
        out->indexCount = indexCount;
    }
    GrPerfCounterAdd(blended ? 51 : 50, vertexCount);
    // Data taken from the tables was not unlocked in this frame, so without this it would age and
    // be evicted while still being drawn.
    Dx9BufferTouch(context, out->vertices);
    Dx9BufferTouch(context, out->indices);
    return true;
}

// Clears the entry at once so the id can name other data, while the buffer place waits until
// recent draws are done with it. Unknown ids and empty entries are ignored.
void Dx9BufferFreeGeosetIndices(Dx9Context* context, uint32_t geosetId) {
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    if (!allocator || geosetId >= allocator->geosetIb.size() || !allocator->geosetIb[geosetId].index)
        return;
    Dx9BufferFreeLater(context, allocator->geosetIb[geosetId].index);
    allocator->geosetIb[geosetId] = {nullptr, 0};
}

// The same for vertices, by vertex-buffer id, which is separate from the geoset id.
void Dx9BufferFreeGeosetVertices(Dx9Context* context, uint32_t vertexBufferId) {
    Dx9BufferAllocator* allocator = context->bufferAllocator;
    if (!allocator || vertexBufferId >= allocator->geosetVb.size() || !allocator->geosetVb[vertexBufferId].vertex)
        return;
    Dx9BufferFreeLater(context, allocator->geosetVb[vertexBufferId].vertex);
    allocator->geosetVb[vertexBufferId] = {nullptr, 0, 0, false};
}
