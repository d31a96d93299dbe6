/*
 * For each submodel, unpacks the boxes of its run of groups, places and merges them, then compares
 * the outcome with the stored box before overwriting it, so a second call with the same input sets
 * no new bits. The view gives access to the blob's own arrays, and the results are written there.
 * Submodels must be visited in order, because a changed instance record carries its growing box
 * from one submodel to the next.
 */
#include "Engine/Gr/BoundsCalc/BoundsCalc.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrMatrix.h"

namespace {

bool SameXyz(const BoundsVec4& a, const BoundsVec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

void BoundsCalcModel(const GrModelBlob& blob) {
    const GrModelBlobView v = GrModelGetBlobView(blob);
    const uint32_t submodels = blob.counts.submodelCount, groups = blob.counts.groupCount;
    const uint32_t transforms = blob.counts.transformCount;
    GrModelInstanceData* instance = v.instance;
    BoundsMinMax model, instances, running;
    model.Clear();
    instances.Clear();
    running.Clear();
    // An unchanged record starts from its stored box, which then replaces every submodel's own
    // box; a changed one starts empty, so stale extremes cannot survive.
    if (instance && !instance->changed) {
        for (int a = 0; a < 3; ++a) {
            instances.lo[a] = instance->worldMin[a];
            instances.hi[a] = instance->worldMax[a];
        }
    }
    for (uint32_t i = 0; i < submodels; ++i) {
        const GrModelBoundsLookup run = v.boundsLookup[i];
        ASSERTMSG(run.first + run.count <= groups, "groupTerm <= groupCount");
        BoundsMinMax box;
        box.Clear();
        for (uint32_t g = run.first; g < run.first + run.count && g < groups; ++g) {
            BoundsBox group = BoundsUnpack(v.packed[g]);
            // One bit a group: group 63 is bit 31 of word 1. A set bit skips the transform, so
            // that group's index is not read.
            if (!(v.worldSpace[g / 32] & (1u << (g % 32)))) {
                const uint32_t index = v.transformIndex[g];
                ASSERTMSG(index < transforms, "worldMatrixIndex < transformCount");
                if (index < transforms)
                    group = BoundsTransformBox(group, blob.worldTransforms[index]);
            }
            box.AddBox(group);
        }
        if (instance) {
            if (instance->changed) {
                running.AddBox(box.ToBox());
                const BoundsBox local = running.ToBox();
                for (uint32_t n = 0; n < instance->instanceCount; ++n)
                    instances.AddBox(BoundsTransformBox(local, instance->matrices[n]));
            }
            for (int a = 0; a < 3; ++a) {
                instance->worldMin[a] = instances.lo[a];
                instance->worldMax[a] = instances.hi[a];
            }
            box = instances;
        }
        const BoundsBox result = box.ToBox();
        BoundsBox& stored = v.submodelBounds[i];
        // Compared exactly, and before the store below replaces the old box. Bits are only added;
        // nothing here clears them.
        if (!SameXyz(stored.center, result.center) || !SameXyz(stored.extent, result.extent)) {
            ASSERTMSG(i / 32 < v.layout.changedSize, "page < changedSize");
            v.changed[i / 32] |= 1u << (i % 32);
        }
        stored = result;
        model.AddBox(result);
    }
    *v.modelBounds = model.ToBox();
}

void BoundsCalcChunk(GrModelChunk* chunk) {
    for (int32_t slot = BitArrayFindNextSetAfter(-1, chunk->passSet, GR_MODEL_CHUNK_WORDS); slot >= 0;
         slot = BitArrayFindNextSetAfter(slot, chunk->passSet, GR_MODEL_CHUNK_WORDS)) {
        const GrModelBlob& blob = chunk->blobs[slot];
        // A pass bit may name a slot without data.
        if (blob.data)
            BoundsCalcModel(blob);
    }
}
