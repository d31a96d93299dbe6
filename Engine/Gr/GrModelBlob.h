#pragma once
// The per-frame data of a graphics model: one zero-filled block laid out
// from the model's counts (S submodels, G groups, N instances), its world
// transform array, and the slot chunks in which models live.
//
// First part: N instance matrices (N > 0), the address of the instance
// record (or 0), the instance record and its bit set (N > 0), the first
// group and group count of each submodel, the group world-space bits, the
// group-to-transform table and the packed group boxes. Second part, on a
// 16-byte boundary: the submodel world bounds, the model world bounds and
// the submodel changed bits.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrBound.h"

#include <cstddef>

constexpr uint32_t GR_MODEL_MAX_COUNT = 0xFFFF;
constexpr uint32_t GR_MODEL_CHUNK_COUNT = 1024;
constexpr uint32_t GR_MODEL_CHUNK_WORDS = GR_MODEL_CHUNK_COUNT / 32;
// Room for one model object.
constexpr uint32_t GR_MODEL_SLOT_BYTES = 128;

struct GrModelBlobCounts {
    uint16_t transformCount;
    uint16_t submodelCount;
    uint16_t groupCount;
    uint16_t instanceCount;
};

struct GrModelBlob {
    uint8_t* data;
    Mat34* worldTransforms;
    GrModelBlobCounts counts;
};

struct GrModelInstanceData {
    float worldMin[3];
    float worldMax[3];
    GrPackedBox packedBox;
    uint32_t visibleCount;
    uint32_t* instanceBits;
    uint32_t instanceCount;
    Mat34* matrices;
    uint32_t* words;
    uint32_t changed;
};

struct GrModelBoundsLookup {
    uint16_t first;
    uint16_t count;
};

struct GrModelBlobLayout {
    size_t instanceMatrices;
    size_t instancePointer;
    size_t instanceData;
    size_t instanceBits;
    size_t boundsLookup;
    size_t worldSpace;
    size_t transformIndex;
    size_t packed;
    size_t submodelBounds;
    size_t modelBounds;
    size_t changed;
    size_t total;
    uint32_t worldSpaceWords;
    uint32_t changedSize;
};

inline GrModelBlobLayout GrModelGetBlobLayout(uint32_t submodels, uint32_t groups, uint32_t instances) {
    auto align = [](size_t at, size_t to) { return (at + to - 1) & ~(to - 1); };
    GrModelBlobLayout l = {};
    size_t at = 0;
    l.instanceMatrices = at;
    at += static_cast<size_t>(instances) * sizeof(Mat34);
    l.instancePointer = at = align(at, alignof(void*));
    at += sizeof(void*);
    l.instanceData = at = align(at, alignof(GrModelInstanceData));
    if (instances) {
        at += sizeof(GrModelInstanceData);
        l.instanceBits = at;
        at += (instances + 31) / 32 * sizeof(uint32_t);
    } else {
        l.instanceBits = at;
    }
    l.boundsLookup = at;
    at += submodels * sizeof(GrModelBoundsLookup);
    l.worldSpaceWords = groups / 32 + 1;
    l.worldSpace = at;
    at += l.worldSpaceWords * sizeof(uint32_t);
    l.transformIndex = at;
    at += groups * sizeof(uint32_t);
    l.packed = at;
    at += groups * sizeof(GrPackedBox);
    l.submodelBounds = at = align(at, 16);
    at += submodels * sizeof(BoundsBox);
    l.modelBounds = at;
    at += sizeof(BoundsBox);
    l.changedSize = submodels / 32 + 1;
    l.changed = at;
    at += l.changedSize * sizeof(uint32_t);
    l.total = at;
    return l;
}

// The parts of one blob.
struct GrModelBlobView {
    GrModelBlobLayout layout;
    Mat34* instanceMatrices;
    GrModelInstanceData* instance;
    GrModelBoundsLookup* boundsLookup;
    uint32_t* worldSpace;
    uint32_t* transformIndex;
    GrPackedBox* packed;
    BoundsBox* submodelBounds;
    BoundsBox* modelBounds;
    uint32_t* changed;
};

inline GrModelBlobView GrModelGetBlobView(const GrModelBlob& blob) {
    GrModelBlobView v;
    v.layout = GrModelGetBlobLayout(blob.counts.submodelCount, blob.counts.groupCount, blob.counts.instanceCount);
    uint8_t* d = blob.data;
    v.instanceMatrices = reinterpret_cast<Mat34*>(d + v.layout.instanceMatrices);
    v.instance = *reinterpret_cast<GrModelInstanceData**>(d + v.layout.instancePointer);
    v.boundsLookup = reinterpret_cast<GrModelBoundsLookup*>(d + v.layout.boundsLookup);
    v.worldSpace = reinterpret_cast<uint32_t*>(d + v.layout.worldSpace);
    v.transformIndex = reinterpret_cast<uint32_t*>(d + v.layout.transformIndex);
    v.packed = reinterpret_cast<GrPackedBox*>(d + v.layout.packed);
    v.submodelBounds = reinterpret_cast<BoundsBox*>(d + v.layout.submodelBounds);
    v.modelBounds = reinterpret_cast<BoundsBox*>(d + v.layout.modelBounds);
    v.changed = reinterpret_cast<uint32_t*>(d + v.layout.changed);
    return v;
}

// A block of model slots walked by bit sets by the bounds pass.
struct GrModelChunk {
    uint32_t passSet[GR_MODEL_CHUNK_WORDS];
    GrModelBlob blobs[GR_MODEL_CHUNK_COUNT];
    alignas(16) uint8_t slots[GR_MODEL_CHUNK_COUNT][GR_MODEL_SLOT_BYTES];
    uint32_t dirtySet[GR_MODEL_CHUNK_WORDS];
    uint32_t freeSet[GR_MODEL_CHUNK_WORDS];
};
