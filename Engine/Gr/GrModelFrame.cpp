// What a graphics model keeps per frame: world transforms, instances, the
// packed group boxes, the world bounds of its submodels and of itself, the
// dirty tracking that recomputes them once per frame, queueing into the
// sort lists and the ray queries.
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/BoundsCalc/BoundsCalc.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrFvfConvert.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelInternal.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Allocation category for blob blocks and for the separately allocated per-instance words.
constexpr uint32_t BLOB_CATEGORY = 42;
// Cap over the whole run of the program, not per model: CheckTransform still replaces bad matrices
// after the eighth report, it just stops logging them.
constexpr uint32_t BAD_TRANSFORM_REPORTS = 8;

// Performance counters of the queue statistics.
constexpr uint32_t PERF_TRANSFORMS = 1;
constexpr uint32_t PERF_SUBMODELS = 18;
// One counter per kind: with 12 kinds this range covers 19 to 30.
constexpr uint32_t PERF_SUBMODELS_BY_KIND = 19;
constexpr uint32_t PERF_PRIMITIVES = 34;
// Covers 35 to 46, directly below PERF_VERTICES at 47. A larger GR_MODEL_KINDS would make the last
// kind count into the vertex total, so these ids have to move together with it.
constexpr uint32_t PERF_PRIMITIVES_BY_KIND = 35;
constexpr uint32_t PERF_VERTICES = 47;

// These two flags limit the warnings about late bounds updates to one log line each per run. The
// update itself still happens each time.
bool s_reportDirtyBounds = true;
bool s_reportDirtyQueue = true;
uint32_t s_badTransformReports;

// Three rows of four, row by row, with the translation in elements 3, 7 and 11. The fourth row (0,
// 0, 0, 1) is implied wherever a Mat34 is used.
const Mat34 IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

// The real length of the world transform array, matching what GrModelRebuildBlob allocates. With a
// reserve of 8 and geometry that needs 3 transforms this is 8, so callers may fill transforms
// ahead of the geometry that will use them.
uint32_t TransformLength(const CIGrModel* model, const GrModelBlob& blob) {
    return std::max<uint32_t>(model->m_transformReserve, blob.counts.transformCount);
}

// Bit 37 is bit 5 of word 1. The caller guarantees that the array has that word.
bool TestBit(const uint32_t* words, uint32_t bit) {
    return (words[bit / 32] >> (bit % 32)) & 1;
}

// Finds the model's bit in its chunk's dirty set: slot 70 is bit 6 of word 2. Slots are numbered
// within the chunk, so the chunk and the slot together identify the model.
uint32_t DirtyMask(const CIGrModel* model, uint32_t** word) {
    *word = &model->Chunk()->dirtySet[model->Slot() / 32];
    return 1u << (model->Slot() % 32);
}

// Replaces an invalid matrix with identity in place, so that bad numbers never reach the world
// transforms and the bounds computed from them. The caller must store the matrix after this call,
// not before.
void CheckTransform(const CIGrModel* model, uint32_t index, GrMatrix* m) {
    if (GrMatrixIsValid(m))
        return;
    if (s_badTransformReports < BAD_TRANSFORM_REPORTS) {
        ++s_badTransformReports;
        LogPrintf(LOG_ERROR, "Bad transform (index %d) set on model 0x%x.", static_cast<int>(index),
                  model->GetId());
        for (const float* row : m->m)
            LogPrintf(LOG_ERROR, "(%f, %f, %f, %f)", static_cast<double>(row[0]), static_cast<double>(row[1]),
                      static_cast<double>(row[2]), static_cast<double>(row[3]));
    }
    GrMatrixSetIdentity(m);
}

// Second half of a bounds update: copies the boxes computed in the blob out to the submodels, the
// occlusion objects and the render data. It expects the blob's submodelBounds to be up to date,
// and it consumes the changed marks, so running it without a fresh computation moves no occlusion
// object.
void ApplyBounds(CIGrModel* model) {
    GrModelBlob& blob = model->Blob();
    const GrModelBlobView v = GrModelGetBlobView(blob);
    for (uint32_t i = 0; i < blob.counts.submodelCount; ++i) {
        GrSubmodel& sub = model->m_submodel[i];
        const BoundsBox& box = v.submodelBounds[i];
        GrBoundSetCenterExtent(&sub.worldBound, box.center, box.extent);
        sub.worldBound.m_valid = 1;
        // Placing occlusion objects is limited to submodels whose box is marked as changed, while
        // the world bound and the render data above and below are refreshed regardless.
        if (TestBit(v.changed, i)) {
            const float min[3] = {box.center.x - box.extent.x, box.center.y - box.extent.y,
                                  box.center.z - box.extent.z};
            const float max[3] = {box.center.x + box.extent.x, box.center.y + box.extent.y,
                                  box.center.z + box.extent.z};
            GrDevPlaceObject(sub.occlusion, model->m_scene, min, max);
            if (GrOcclusionObject* mirror = sub.mirror) {
                // The mirror object is the box reflected in the plane z = 0. Negation swaps the
                // ends of the range, so z from 2 to 5 becomes -5 to -2, which is why min takes
                // -max[2] and max takes -min[2].
                const float mirroredMin[3] = {min[0], min[1], -max[2]};
                const float mirroredMax[3] = {max[0], max[1], -min[2]};
                GrDevPlaceObject(mirror, model->m_scene, mirroredMin, mirroredMax);
                // The mirror takes part only while the real box reaches below z = 0. The property
                // is read first so that the enable call is made only on a real change.
                const uint32_t enable = min[2] < 0 ? 1 : 0;
                if (GrDevGetObjectProperty(mirror, GR_OCCLUSION_PROP_ENABLED) != enable)
                    GrDevSetObjectEnabled(mirror, enable);
            }
        }
        GrSubmodelRenderDataRefresh(sub.renderData);
    }
    // The marks are cleared last, after the loop has read them. Clearing them earlier would leave
    // the occlusion objects at their old place.
    if (v.instance)
        v.instance->changed = 0;
    std::memset(v.changed, 0, v.layout.changedSize * sizeof(uint32_t));
}

// The same base pointer serves both geometry types, so the cast is valid only after the caller has
// checked that sub.type is the dynaset type.
CIGrDynaset* DynasetOf(const GrSubmodel& sub) {
    return static_cast<CIGrDynaset*>(sub.pointer.geoset.base);
}

// Writes one group's bit. The index is model-wide (run.first plus the offset within the submodel),
// not relative to the submodel. The table has groups / 32 + 1 words, so 32 groups give two words.
void SetWorldSpace(const GrModelBlobView& v, uint32_t group, bool on) {
    ASSERTMSG(group / 32 < v.layout.worldSpaceWords, "page < worldSpaceWords");
    if (on)
        v.worldSpace[group / 32] |= 1u << (group % 32);
    else
        v.worldSpace[group / 32] &= ~(1u << (group % 32));
}

// A dynaset's bounds changed: they become the first group box of its
// submodel.
void DynasetBoundsChanged(uint32_t submodel, const BoundsVec4& center, const BoundsVec4& extent, void* user,
                          uint32_t worldSpace) {
    // The user pointer is the model that FillGroupBounds registered, and submodel is the index
    // registered with it. The view is built anew on each call because a rebuild may have moved the
    // blob.
    CIGrModel* model = static_cast<CIGrModel*>(user);
    const GrModelBlobView v = GrModelGetBlobView(model->Blob());
    // The index is checked against the blob's count rather than the submodel array, since the blob
    // is what gets written. A submodel without groups has no box to write and is skipped too.
    if (submodel >= model->Blob().counts.submodelCount)
        return;
    const GrModelBoundsLookup run = v.boundsLookup[submodel];
    if (!run.count)
        return;
    BoundsPack({center, extent}, v.packed + run.first);
    SetWorldSpace(v, run.first, worldSpace != 0);
    // Only the source box is written here. The world bounds follow at the next bounds pass, or
    // earlier if something asks for them.
    GrModelMarkDirty(model);
}

// Fills the per-group tables of a blob whose counts and boundsLookup are already set: packed
// boxes, world-space bits and the group-to-transform table. It sets geoset bits but never clears
// them, so GrModelRebuildBlob zeroes the bits first.
void FillGroupBounds(CIGrModel* model) {
    GrModelBlob& blob = model->Blob();
    const GrModelBlobView v = GrModelGetBlobView(blob);
    // On an instanced model the group boxes of geosets are flagged as world space.
    const bool worldSpace = blob.counts.instanceCount > 0;
    for (uint32_t i = 0; i < blob.counts.submodelCount; ++i) {
        GrSubmodel& sub = model->m_submodel[i];
        const GrModelBoundsLookup run = v.boundsLookup[i];
        uint32_t groups;
        const uint32_t* indices;
        if (sub.type == GR_SUBMODEL_TYPE_DYNASET) {
            CIGrDynaset* dynaset = DynasetOf(sub);
            GrPackedBox box;
            // A dynaset has a single box for the whole geometry, so each of its groups gets a copy
            // of it.
            BoundsPack({dynaset->m_center, dynaset->m_extent}, &box);
            for (uint32_t g = run.first; g < run.first + run.count; ++g) {
                v.packed[g] = box;
                SetWorldSpace(v, g, dynaset->m_worldSpace != 0);
            }
            groups = dynaset->m_groupCount;
            indices = dynaset->m_transformIndex.Ptr();
        } else if (sub.type == GR_SUBMODEL_TYPE_GEOSET) {
            GrGeosetGetGroupBounds(sub.pointer.geoset.active, v.packed + run.first);
            if (worldSpace) {
                for (uint32_t g = run.first; g < run.first + run.count; ++g)
                    SetWorldSpace(v, g, true);
            }
            GrGeosetGetGroups(sub.pointer.geoset.active, &groups, &indices);
        } else {
            FATAL("No valid case for switch variable 'submodel.type'");
            continue;
        }
        // The count in the lookup was taken from the same geometry moments earlier, so the two
        // agree. The copy below still uses the smaller one, which keeps it inside this submodel's
        // run of the table.
        ASSERTMSG(groups == run.count, "groupCount == boundsLookup[subIndex].count");
        std::memcpy(v.transformIndex + run.first, indices, std::min(groups, uint32_t(run.count)) * sizeof(uint32_t));
    }
    // Callbacks are registered in a second loop, once the tables are filled for the whole model.
    // DynasetBoundsChanged gets the model and the index i back, so it depends on submodels keeping
    // their positions.
    for (uint32_t i = 0; i < blob.counts.submodelCount; ++i) {
        GrSubmodel& sub = model->m_submodel[i];
        if (sub.type == GR_SUBMODEL_TYPE_DYNASET)
            GrDynasetSetBoundsCallback(DynasetOf(sub), DynasetBoundsChanged, model, i);
    }
}

// Called once per queued submodel, so PERF_TRANSFORMS grows by the model's full transform count
// for each submodel: a model with 20 transforms and 3 queued submodels adds 60. Primitives and
// vertices arrive already multiplied by the instance count.
void QueueStatistics(const CIGrModel* model, uint32_t primitives, uint32_t vertices) {
    const uint32_t kind = model->Kind();
    GrPerfCounterAdd(PERF_TRANSFORMS, model->Blob().counts.transformCount);
    GrPerfCounterAdd(PERF_SUBMODELS, 1);
    GrPerfCounterAdd(PERF_PRIMITIVES, primitives);
    GrPerfCounterAdd(PERF_VERTICES, vertices);
    // Kinds beyond the per-kind ranges count in the totals only.
    if (kind < GR_MODEL_KINDS) {
        GrPerfCounterAdd(PERF_SUBMODELS_BY_KIND + kind, 1);
        GrPerfCounterAdd(PERF_PRIMITIVES_BY_KIND + kind, primitives);
    }
}

// Joins the two halves for comparison with GR_SHADER_KEY_SPECIAL, whose halves are high 0x0051C590
// and low 0x61370654. The high half is widened before the shift, since shifting a 32-bit value by
// 32 is undefined.
uint64_t ShaderKey(const GrSubmodel& sub) {
    uint32_t low, high;
    GrSubmodelRenderDataGetShaderKey(sub.renderData, &low, &high);
    return (static_cast<uint64_t>(high) << 32) | low;
}

}  // namespace

//============================================================================
// Blob
//============================================================================

void GrModelRebuildBlob(CIGrModel* model, uint32_t instanceCount) {
    // Brings the blob in line with the model's current geometries. Counts are gathered first, then
    // the block and the transform array are replaced only if the counts demand it, and finally the
    // tables are refilled in either case. Pointers obtained earlier from the blob or the transform
    // array may dangle after this call.
    GrModelBlob& blob = model->Blob();
    const uint32_t submodels = model->m_submodel.Count();
    uint32_t transforms = 0, groups = 0;
    TFArray<GrModelBoundsLookup> lookup;
    lookup.SetCount(submodels);
    for (uint32_t i = 0; i < submodels; ++i) {
        const GrSubmodel& sub = model->m_submodel[i];
        uint32_t subGroups;
        if (sub.type == GR_SUBMODEL_TYPE_DYNASET) {
            const CIGrDynaset* dynaset = DynasetOf(sub);
            // Submodels share one transform array and index into it, so the model needs the
            // largest count rather than the sum. Groups are separate per submodel and are summed
            // instead.
            transforms = std::max(transforms, dynaset->m_transformCount);
            subGroups = dynaset->m_groupCount;
        } else if (sub.type == GR_SUBMODEL_TYPE_GEOSET) {
            const CIGrGeoset* geoset = sub.pointer.geoset.active;
            transforms = std::max(transforms, GrGeosetGetTransformCount(geoset));
            subGroups = geoset->m_groupCount;
        } else {
            FATAL("No valid case for switch variable 'submodel.type'");
            return;
        }
        // Runs lie back to back: submodels with 2, 3 and 1 groups get {0, 2}, {2, 3} and {5, 1},
        // for 6 groups in total.
        lookup[i] = {static_cast<uint16_t>(groups), static_cast<uint16_t>(subGroups)};
        groups += subGroups;
    }
    // The counts are stored in 16 bits in the blob and the lookup, so anything larger would be cut
    // off.
    ASSERTMSG(transforms < GR_MODEL_MAX_COUNT, "transformCount < MAX_COUNT");
    ASSERTMSG(submodels < GR_MODEL_MAX_COUNT, "count < MAX_COUNT");
    ASSERTMSG(groups < GR_MODEL_MAX_COUNT, "groupCount < MAX_COUNT");
    ASSERTMSG(instanceCount < GR_MODEL_MAX_COUNT, "instanceCount < MAX_COUNT");

    // A copy is taken because blob.counts is overwritten below, while the transform step still
    // needs the old transform count.
    const GrModelBlobCounts old = blob.counts;
    if (!blob.data || old.groupCount != groups || old.instanceCount != instanceCount ||
        old.transformCount != transforms) {
        // The block is zero-filled, so a new instance record starts with no words, no visible
        // instances and a null pointer where a model without instances has none.
        const GrModelBlobLayout layout = GrModelGetBlobLayout(submodels, groups, instanceCount);
        uint8_t* data = static_cast<uint8_t*>(
            MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, static_cast<uint32_t>(layout.total), BLOB_CATEGORY));
        if (instanceCount) {
            GrModelInstanceData* record = reinterpret_cast<GrModelInstanceData*>(data + layout.instanceData);
            *reinterpret_cast<GrModelInstanceData**>(data + layout.instancePointer) = record;
            // These are absolute addresses into the same block, so the block can't be copied or
            // moved as raw bytes without setting them again.
            record->instanceBits = reinterpret_cast<uint32_t*>(data + layout.instanceBits);
            record->matrices = reinterpret_cast<Mat34*>(data + layout.instanceMatrices);
        }
        if (blob.data) {
            // The old view must be taken while blob.counts still holds the old counts, because the
            // offsets are derived from them. The new counts are therefore stored only after the
            // old block is freed.
            const GrModelBlobView was = GrModelGetBlobView(blob);
            std::memcpy(data + layout.instanceMatrices, was.instanceMatrices,
                        std::min<uint32_t>(old.instanceCount, instanceCount) * sizeof(Mat34));
            // The old record's words do not carry over; free them.
            if (was.instance && was.instance->words)
                MemFree(was.instance->words);
            MemFree(blob.data);
        }
        blob.data = data;
        blob.counts.groupCount = static_cast<uint16_t>(groups);
        blob.counts.instanceCount = static_cast<uint16_t>(instanceCount);
        blob.counts.submodelCount = static_cast<uint16_t>(submodels);
    }
    if (!blob.worldTransforms || old.transformCount != transforms) {
        // The allocation covers the reserve as well as the used transforms. For 4 old transforms,
        // 6 new ones and a reserve of 8, the array has 8 entries: 0 to 3 are kept and 4 to 7
        // become identity.
        const uint32_t length = std::max(model->m_transformReserve, transforms);
        Mat34* matrices = GrTransAllocMatrices(length);
        uint32_t kept = 0;
        if (blob.worldTransforms) {
            kept = std::min<uint32_t>(std::min<uint32_t>(old.transformCount, transforms), length);
            std::memcpy(matrices, blob.worldTransforms, kept * sizeof(Mat34));
            GrTransFreeMatrices(blob.worldTransforms);
        }
        for (uint32_t i = kept; i < length; ++i)
            matrices[i] = IDENTITY;
        blob.worldTransforms = matrices;
    }
    blob.counts.transformCount = static_cast<uint16_t>(transforms);
    const GrModelBlobView v = GrModelGetBlobView(blob);
    // From here the work is the same for a new and a reused block. A reused one may belong to
    // different geometries with equal totals, so the lookup is written again and stale world-space
    // and changed bits are cleared before FillGroupBounds sets its own.
    std::memcpy(v.boundsLookup, lookup.Ptr(), submodels * sizeof(GrModelBoundsLookup));
    std::memset(v.worldSpace, 0, v.layout.worldSpaceWords * sizeof(uint32_t));
    std::memset(v.changed, 0, v.layout.changedSize * sizeof(uint32_t));
    FillGroupBounds(model);
    // For an instanced model the group boxes are also merged into one packed box, held in the
    // instance record.
    if (v.instance)
        BoundsPackGroups(v.packed, groups, &v.instance->packedBox);
    GrModelMarkDirty(model);
}

//============================================================================
// World transforms and instances
//============================================================================

void GrModelSetInstanceChanged(CIGrModel* model) {
    if (GrModelInstanceData* instance = GrModelGetBlobView(model->Blob()).instance)
        instance->changed = 1;
}

// Stores the current world matrix of the transform stack at the index. An index beyond the
// transforms in use is refused, even if it lies within the reserve.
void GrModelSetWorldTransform(CIGrModel* model, uint32_t index) {
    GrModelChecked(model);
    GrModelBlob& blob = model->Blob();
    ASSERTMSG(index < blob.counts.transformCount, "index < blob->counts.transformCount");
    if (index >= blob.counts.transformCount)
        return;
    // A local copy is taken because CheckTransform may overwrite it with identity, which must not
    // alter the transform stack. The copy below takes its first three rows, the 12 floats of a
    // Mat34.
    GrMatrix m = *GrTransGetMatrix(GR_TRANSFORM_WORLD);
    CheckTransform(model, index, &m);
    std::memcpy(blob.worldTransforms[index].m, m.m, sizeof(Mat34));
    GrModelMarkDirty(model);
    GrModelSetInstanceChanged(model);
}

void GrModelSetWorldTransforms(CIGrModel* model, uint32_t count, const Mat34* matrices) {
    GrModelChecked(model);
    GrModelBlob& blob = model->Blob();
    // The count is cut to the length of the array, reserve included. A shorter count leaves the
    // remaining transforms as they were, and the source must hold at least as many matrices as are
    // copied.
    std::memcpy(blob.worldTransforms, matrices, std::min(count, TransformLength(model, blob)) * sizeof(Mat34));
    GrModelMarkDirty(model);
    GrModelSetInstanceChanged(model);
}

void GrModelResetTransform(CIGrModel* model, uint32_t index) {
    GrModelChecked(model);
    GrModelBlob& blob = model->Blob();
    ASSERTMSG(index < blob.counts.transformCount, "index < blob->counts.transformCount");
    if (index >= blob.counts.transformCount)
        return;
    blob.worldTransforms[index] = IDENTITY;
    GrModelSetInstanceChanged(model);
}

// The returned length includes the reserve, so it can exceed the transform count that
// GrModelGetSubmodelGroups reports. The pointer leads straight into the model's array and lasts
// only until a rebuild replaces it.
uint32_t GrModelGetWorldTransforms(CIGrModel* model, const Mat34** matrices) {
    GrModelChecked(model);
    const GrModelBlob& blob = model->Blob();
    ASSERTMSG(blob.worldTransforms, "blob->worldTransforms");
    *matrices = blob.worldTransforms;
    return TransformLength(model, blob);
}

// Hands out pointers into the blob without copying. The table starts at the submodel's own run, so
// for a run of {2, 3} entry 0 is transformIndex[2]. Its values index the model-wide transforms
// array. The submodel index must be in range, as only an assertion checks it.
void GrModelGetSubmodelGroups(CIGrModel* model, uint32_t submodel, uint32_t* groupCount,
                              const uint32_t** transformIndex, uint32_t* transformCount, const Mat34** transforms) {
    GrModelChecked(model);
    const GrModelBlob& blob = model->Blob();
    ASSERTMSG(submodel < blob.counts.submodelCount, "submodel < blob->counts.submodelCount");
    const GrModelBlobView v = GrModelGetBlobView(blob);
    const GrModelBoundsLookup run = v.boundsLookup[submodel];
    *groupCount = run.count;
    *transformIndex = v.transformIndex + run.first;
    *transformCount = blob.counts.transformCount;
    *transforms = blob.worldTransforms;
}

bool GrModelGetSkinning(CIGrModel* model, uint32_t submodel, GrSkinPalette* out) {
    *out = {};
    if (!model || submodel >= GrModelGetSubmodelCount(model))
        return false;
    GrModelGetSubmodelGroups(model, submodel, &out->count, &out->boneMap, &out->matrixCount, &out->matrices);
    return true;
}

// Takes two steps from group to matrix. With a run of {2, 3} and groupOffset 1 it reads
// transformIndex[3]; if that holds 7, the result is worldTransforms[7]. The ranges are
// preconditions, checked by assertions only.
void GrModelGetGroupTransform(Mat34* out, CIGrModel* model, uint32_t submodel, uint32_t groupOffset) {
    GrModelChecked(model);
    const GrModelBlob& blob = model->Blob();
    ASSERTMSG(submodel < blob.counts.submodelCount, "submodel < blob->counts.submodelCount");
    const GrModelBlobView v = GrModelGetBlobView(blob);
    const GrModelBoundsLookup ic = v.boundsLookup[submodel];
    ASSERTMSG(groupOffset < ic.count, "groupOffset < ic.count");
    const uint32_t redirect = ic.first + groupOffset;
    ASSERTMSG(redirect < blob.counts.groupCount, "redirect < blob->counts.groupCount");
    const uint32_t index = v.transformIndex[redirect];
    ASSERTMSG(index < blob.counts.transformCount, "index < blob->counts.transformCount");
    *out = blob.worldTransforms[index];
}

void GrModelGetGroupTransform4x4(Mat44* out, CIGrModel* model, uint32_t submodel, uint32_t groupOffset) {
    Mat34 m;
    GrModelGetGroupTransform(&m, model, submodel, groupOffset);
    MathMat44FromMat34(out, m);
}

// A model without instances reports zero counts and null pointers. Words may also be null on an
// instanced model, since they are optional. The bits pointer is writable and leads into the blob.
void GrModelGetInstanceInfo(CIGrModel* model, uint32_t* count, const Mat34** matrices, uint32_t* visibleCount,
                            uint32_t** instanceBits, const uint32_t** words) {
    GrModelChecked(model);
    const GrModelInstanceData* instance = GrModelGetBlobView(model->Blob()).instance;
    *count = instance ? instance->instanceCount : 0;
    *matrices = instance ? instance->matrices : nullptr;
    *visibleCount = instance ? instance->visibleCount : 0;
    *instanceBits = instance ? instance->instanceBits : nullptr;
    *words = instance ? instance->words : nullptr;
}

// Sets the instance matrices and the optional word for each instance. A count of zero turns the
// model back into an ordinary one, as the rebuild then creates a blob without an instance record.
void GrModelSetInstances(CIGrModel* model, uint32_t count, const Mat34* matrices, const uint32_t* words) {
    GrModelChecked(model);
    // The rebuild comes before the copies and may free the old block and its words. The matrices
    // and words passed in must therefore not point into this model's own instance data.
    GrModelRebuildBlob(model, count);
    if (!count)
        return;
    // The view is taken after the rebuild, because that may have replaced the block.
    GrModelInstanceData* instance = GrModelGetBlobView(model->Blob()).instance;
    ASSERTMSG(instance, "instanceData");
    instance->instanceCount = count;
    std::memcpy(instance->matrices, matrices, count * sizeof(Mat34));
    for (GrSubmodel& sub : model->m_submodel)
        GrSubmodelRenderDataInstanceHook(sub.renderData, sub.geometryIds[0], matrices, count);
    if (words) {
        // An existing buffer always has the right size: a changed instance count makes the rebuild
        // free the words and start with a zeroed record. With null words and an unchanged count,
        // the previous words stay in place.
        if (!instance->words)
            instance->words = static_cast<uint32_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, count * 4, BLOB_CATEGORY));
        std::memcpy(instance->words, words, count * sizeof(uint32_t));
    }
    instance->changed = 1;
}

// Merges the packed boxes of the submodel's groups without applying any transform. The instanced
// ray query relies on this and places the result once per instance.
void GrModelGetSubmodelLocalBox(BoundsBox* out, CIGrModel* model, uint32_t submodel) {
    GrModelChecked(model);
    const GrModelBlob& blob = model->Blob();
    ASSERTMSG(submodel < blob.counts.submodelCount, "submodelIndex < blob->counts.submodelCount");
    const GrModelBlobView v = GrModelGetBlobView(blob);
    const GrModelBoundsLookup run = v.boundsLookup[submodel];
    BoundsMinMax box;
    box.Clear();
    for (uint32_t g = run.first; g < run.first + run.count; ++g)
        box.AddBox(BoundsUnpack(v.packed[g]));
    *out = box.ToBox();
}

//============================================================================
// Dirty tracking and bounds
//============================================================================

void GrModelMarkDirty(CIGrModel* model) {
    uint32_t* word;
    const uint32_t mask = DirtyMask(model, &word);
    // Only a change from clean to dirty is counted, so marking a model twice adds one. The bounds
    // pass returns early on a zero count, so the count must match the number of set bits.
    if (!(*word & mask)) {
        *word |= mask;
        ++GrModelState().dirtyCount;
    }
}

void GrModelClearDirty(CIGrModel* model) {
    uint32_t* word;
    const uint32_t mask = DirtyMask(model, &word);
    // The mirror image of the marking: clearing a clean model must not lower the count, which is
    // unsigned and would wrap.
    if (*word & mask) {
        *word &= ~mask;
        --GrModelState().dirtyCount;
    }
}

bool GrModelIsDirty(const CIGrModel* model) {
    uint32_t* word;
    const uint32_t mask = DirtyMask(model, &word);
    return (*word & mask) != 0;
}

// The order matters: the calculation fills the bounds in the blob and ApplyBounds then distributes
// them.
void GrModelComputeAndApply(CIGrModel* model) {
    BoundsCalcModel(model->Blob());
    ApplyBounds(model);
}

void GrModelInvalidateBounds(CIGrModel* model) {
    GrModelMarkDirty(GrModelChecked(model));
}

// Goes further than GrModelInvalidateBounds by also flagging the instance data as changed.
void GrModelInvalidate(CIGrModel* model) {
    GrModelMarkDirty(GrModelChecked(model));
    GrModelSetInstanceChanged(model);
}

// Brings one model up to date outside the per-frame pass. The dirty bit is cleared after the work,
// so a mark made by the calculation itself is dropped as well.
void GrModelUpdateNow(CIGrModel* model) {
    GrModelComputeAndApply(GrModelChecked(model));
    GrModelClearDirty(model);
}

uint32_t GrModelGetDirtyCount() {
    return GrModelState().dirtyCount;
}

namespace {

template <typename Fn>
void EachAllocatedInPass(GrModelChunk* chunk, Fn fn) {
    // Visits the set bits in ascending order, starting the search at -1 so that slot 0 is
    // included, and ends when the search returns a negative slot. Slots in the free set are
    // visited too, with allocated false, so the caller can keep its count right without touching
    // the object.
    for (int32_t slot = BitArrayFindNextSetAfter(-1, chunk->passSet, GR_MODEL_CHUNK_WORDS); slot >= 0;
         slot = BitArrayFindNextSetAfter(slot, chunk->passSet, GR_MODEL_CHUNK_WORDS)) {
        fn(static_cast<uint32_t>(slot), !TestBit(chunk->freeSet, static_cast<uint32_t>(slot)));
    }
}

CIGrModel* SlotModel(GrModelChunk* chunk, uint32_t slot) {
    return reinterpret_cast<CIGrModel*>(chunk->slots[slot]);
}

}  // namespace

// First half of the bounds pass: computes the bounds of the dirty models into their blobs.
// GrModelBoundsEnd distributes them afterwards, so the two are called as a pair in this order.
void GrModelBoundsBegin() {
    // Frees come first, so that released slots are dealt with before the dirty sets are copied.
    GrModelProcessPendingFrees();
    GrModelSystem& s = GrModelState();
    if (!s.dirtyCount)
        return;
    for (GrModelChunk* chunk : s.chunks) {
        // The copy records which models this pass covers. Models that become dirty after this
        // point set only their dirty bit, which lets GrModelBoundsEnd tell them apart.
        std::memcpy(chunk->passSet, chunk->dirtySet, sizeof(chunk->passSet));
        BoundsCalcChunk(chunk);
    }
}

// Second half of the pass, in three steps: apply what GrModelBoundsBegin computed, compute and
// apply the models that became dirty in between, and keep the marks of models dirtied while that
// ran.
void GrModelBoundsEnd() {
    GrModelProcessPendingFrees();
    GrModelSystem& s = GrModelState();
    if (!s.dirtyCount)
        return;
    for (GrModelChunk* chunk : s.chunks) {
        // A model may have been freed since the pass set was copied, so its slot is skipped here.
        EachAllocatedInPass(chunk, [&](uint32_t slot, bool allocated) {
            if (allocated)
                ApplyBounds(SlotModel(chunk, slot));
        });
    }
    uint32_t dirty = 0;
    for (GrModelChunk* chunk : s.chunks) {
        for (uint32_t w = 0; w < GR_MODEL_CHUNK_WORDS; ++w) {
            // Removes the models just applied from the dirty set. With pass bits 0110 and dirty
            // bits 1110, 1000 remains: the model marked between the two halves. That remainder
            // becomes the new pass set.
            chunk->dirtySet[w] ^= chunk->passSet[w];
            chunk->passSet[w] = chunk->dirtySet[w];
            dirty += static_cast<uint32_t>(std::popcount(chunk->dirtySet[w]));
        }
    }
    // The count is taken afresh from the remaining bits. It must be stored before the next loop,
    // since GrModelMarkDirty may raise it while models are being computed there.
    s.dirtyCount = dirty;
    for (GrModelChunk* chunk : s.chunks) {
        EachAllocatedInPass(chunk, [&](uint32_t slot, bool allocated) {
            if (allocated)
                GrModelComputeAndApply(SlotModel(chunk, slot));
            // Lowered for freed slots as well, because their bits were included in the total
            // above.
            --s.dirtyCount;
        });
    }
    // Clears the bits of the second round in one go, and only after the loop. Models marked for
    // the first time during that loop are not in the pass set, so they stay dirty for the next
    // pass and remain counted.
    for (GrModelChunk* chunk : s.chunks) {
        for (uint32_t w = 0; w < GR_MODEL_CHUNK_WORDS; ++w)
            chunk->dirtySet[w] ^= chunk->passSet[w];
    }
}

// Returns the model's world box, computing it on the spot if the model is dirty. The reference
// leads into the blob, so it is valid only until the blob is rebuilt.
const BoundsBox& GetTransformedBounds(CIGrModel* model) {
    GrModelChecked(model);
    if (GrModelIsDirty(model)) {
        if (s_reportDirtyBounds) {
            s_reportDirtyBounds = false;
            LogPrintf(LOG_PERF, "GrModel is dirty in GetTransformedBounds.");
        }
        GrModelUpdateNow(model);
    }
    return *GrModelGetBlobView(model->Blob()).modelBounds;
}

void GrModelGetWorldBox(CIGrModel* model, Vec3* min, Vec3* max) {
    const BoundsBox& b = GetTransformedBounds(model);
    *min = {b.center.x - b.extent.x, b.center.y - b.extent.y, b.center.z - b.extent.z};
    *max = {b.center.x + b.extent.x, b.center.y + b.extent.y, b.center.z + b.extent.z};
}

// Merges the world boxes of the models given. Center is required, extent may be null, and both are
// zero if no model contributes.
void GrModelsGetBounds(uint32_t count, CIGrModel* const* models, BoundsVec4* center, BoundsVec4* extent) {
    BoundsBox all = {};
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        const BoundsBox& b = GetTransformedBounds(models[i]);
        // Boxes without any extent are left out. Otherwise an empty model at the origin would
        // stretch the union to include the origin.
        if (b.extent.x == 0 && b.extent.y == 0 && b.extent.z == 0 && b.extent.w == 0)
            continue;
        // The first real box replaces the zeroed start value instead of being merged with it, for
        // the same reason.
        all = any ? BoundsUnion(all, b) : b;
        any = true;
    }
    *center = all.center;
    if (extent)
        *extent = all.extent;
}

bool GrModelOutputVertices(CIGrModel* model, uint32_t submodel, uint32_t fvf, TFArray<uint8_t>* out) {
    GrSubmodel& sub = GrModelChecked(model)->Sub(submodel);
    if (sub.type == GR_SUBMODEL_TYPE_DYNASET) {
        CIGrDynaset* dynaset = DynasetOf(sub);
        const uint32_t count = dynaset->GetVertexCount();
        out->SetCount(count * GrFvfCalcStride(fvf));
        // A dynaset is converted with one identity matrix and one table entry that refers to it,
        // so the model's group transforms are not applied on this path.
        Mat34 identity;
        MathMat34Identity(&identity);
        const uint32_t zero = 0;
        uint32_t converted = 0;
        const GrDynasetConvertArgs args = {nullptr, &zero, &identity, 0};
        // The dynaset's prepare function runs before the vertices are read, and is called without
        // a null check, so it must be set.
        dynaset->m_prepareFn(dynaset->m_prepareUser);
        dynaset->Output(count, out->Ptr(), fvf, 0, nullptr, args, &converted);
        return true;
    }
    if (sub.type != GR_SUBMODEL_TYPE_GEOSET) {
        FATAL("No valid case for switch variable 'submodel->type'");
        return false;
    }
    CIGrGeoset* geoset = sub.pointer.geoset.active;
    const uint32_t count = GrGeosetGetVertexCount(geoset);
    out->SetCount(count * GrFvfCalcStride(fvf));
    uint32_t groups, transformCount, sourceFvf;
    const uint32_t* table;
    const Mat34* transforms;
    // The geoset's vertices refer to groups. The table leads from a group to one of the model's
    // transforms, which is how the converter places them in the world.
    GrModelGetSubmodelGroups(model, submodel, &groups, &table, &transformCount, &transforms);
    void* vertices;
    uint16_t* indices;
    GrGeosetLock(geoset, &sourceFvf, &vertices, &indices);
    // The result is held until after the unlock, so the lock is also released when the conversion
    // is not available.
    const bool done = ConvertFvf(out->Ptr(), fvf, vertices, sourceFvf, count, table, transforms, 0);
    GrGeosetUnlock(geoset);
    return done;
}

//============================================================================
// Queueing
//============================================================================

void QueueRender(CIGrModel* model, uint32_t submodelIndex, CIGrFrustum* frustum, uint32_t passStamp,
                 uint32_t options, GrSortList* lists) {
    // Culling and depth below use the world bound, so a dirty model is updated first. Doing it
    // here is the slow path, hence the log line.
    if (GrModelIsDirty(model)) {
        if (s_reportDirtyQueue) {
            s_reportDirtyQueue = false;
            LogPrintf(LOG_PERF, "GrModel is dirty in QueueRender.");
        }
        GrModelUpdateNow(model);
    }
    GrSubmodel& sub = model->Sub(submodelIndex);
    // Disabled submodels and those whose material is not loaded yet are dropped without a message.
    // They are tried again whenever they are queued next.
    if (!(sub.info & GrSubmodel::ENABLE) || !GrMaterialIsLoaded(sub.material))
        return;
    const uint32_t renderFlags = GrSubmodelRenderDataGetRenderFlags(sub.renderData);
    const uint64_t shaderKey = ShaderKey(sub);
    // With any of these option bits set, a submodel needs one of the two pass flag bits in 0x6 and
    // must not carry the skip-shadow flag.
    if ((options & 0x16) && ((renderFlags & GR_RENDER_FLAG_SKIP_SHADOW) || !(sub.info & 0x6)))
        return;
    const uint32_t sortOrder = GrSubmodelRenderDataGetSortOrder(sub.renderData);
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    if (sortOrder >= GR_SORTS)
        return;
    // With this option only sort orders 0 to 2 pass.
    if ((options & 0x8) && sortOrder > 2)
        return;
    // With this option sort orders 0, 1, 2, 4 and 5 remain, less the submodels with the skip flag
    // or the special shader key.
    if ((options & 0x80) && (sortOrder > 5 || sortOrder == 3 || (renderFlags & GR_RENDER_FLAG_SKIP_OPTION_80) ||
                             shaderKey == GR_SHADER_KEY_SPECIAL))
        return;
    // The compute may change the model, so both halves of the bounds pass run straight after it
    // and before the world bound is tested. It runs only for submodels that got past the cheap
    // tests above.
    if (model->m_compute) {
        GrComputeRun(model->m_compute, options);
        GrUpdateModels();
    }
    uint32_t frustumId;
    const PlaneF* planes;
    float length;
    GrFrustumGetCullData(frustum, &frustumId, &planes, &length);
    // Written as negated comparisons so that a NaN length is rejected too. The length is a divisor
    // below.
    if (!(length > 0) || !(length < 1000000.0f)) {
        LogPrintf(LOG_ERROR, "Invalid frustum length %f", static_cast<double>(length));
        return;
    }
    float depth = 0;
    const GrBound& bound = sub.worldBound;
    if (options & 0x1000) {
        // This option skips the cull test but still derives a depth as a fraction of the frustum
        // length. For a plane distance of -90, a length of 100 and a radius of 5, it is (-90 + 100
        // - 5) / 100 = 0.05.
        depth = (BoundsPlaneDistance(planes[4], bound.m_center) + length - bound.m_sphereRadius) / length;
    } else if (!GrBoundTestFrustum(&bound, planes, length, &depth) && !(renderFlags & GR_RENDER_FLAG_NO_CULL)) {
        return;
    }
    // A NaN fails both comparisons and becomes 0 here, as do negative and huge values, so the
    // stored depth is always a usable number.
    if (!(depth >= 0 && depth < 1000000.0f))
        depth = 0;
    sub.depth = depth;
    uint32_t vertices, primitives;
    const char* kindName = "GEOSET";
    const char* typeName = "";
    if (sub.type == GR_SUBMODEL_TYPE_DYNASET) {
        static const char* const s_typeNames[] = {"GENERIC", "APP",   "CLOUD", "HEIGHTMAP",
                                                  "LIGHTNING", "STREAK", "CLOTH"};
        CIGrDynaset* dynaset = DynasetOf(sub);
        vertices = dynaset->GetVertexCount();
        const uint32_t indices = dynaset->GetIndexCount();
        // Without indices the vertices themselves form the triangles: 36 indices give 12
        // primitives, and 9 unindexed vertices give 3.
        primitives = (indices ? indices : vertices) / 3;
        kindName = "DYNASET";
        const uint32_t type = dynaset->GetDynasetType();
        if (type >= std::size(s_typeNames)) {
            FATAL("No valid case for switch variable 'dynasetType'");
            return;
        }
        typeName = s_typeNames[type];
    } else if (sub.type == GR_SUBMODEL_TYPE_GEOSET) {
        ASSERTMSG(sub.pointer.geoset.active, "submodel->pointer.geoset.active");
        vertices = GrGeosetGetVertexCount(sub.pointer.geoset.active);
        primitives = GrGeosetGetIndexCount(sub.pointer.geoset.active) / 3;
    } else {
        FATAL("No valid case for switch variable 'submodel->type'");
        return;
    }
    // An empty submodel is normal and is skipped quietly. An unindexed dynaset without vertices
    // ends here as well, so the error below is reached only by geometry that has indices but no
    // vertices.
    if (!primitives)
        return;
    if (!vertices) {
        wchar token[260];
        GrModelGetDebugToken(model, token, 260);
        LogPrintf(LOG_ERROR, "QueueRender: model (%S) has zero vertex count with non-zero index count. Submodel %u: %s %s",
                  token, submodelIndex, kindName, typeName);
        FATAL("QueueRender: model has zero vertex count with non-zero index count.");
        return;
    }
    if (GrModelInstanceData* instance = GrModelGetBlobView(model->Blob()).instance) {
        if (const uint32_t count = instance->instanceCount) {
            // Queueing resets the visibility state: the visible count is the full count and the
            // bits are zeroed. For 33 instances that is two words.
            instance->visibleCount = count;
            std::memset(instance->instanceBits, 0, (count + 31) / 32 * sizeof(uint32_t));
            primitives *= count;
            vertices *= count;
        }
    }
    // These fields live in the submodel itself, not in the list entry, so queueing it again for
    // another frustum or pass overwrites them.
    sub.frustumId = frustumId;
    sub.passStamp = passStamp;
    // The special key is tested first, so such a submodel with sort order 10 lands in list 12
    // alone. Without the key, order 10 goes into both 11 and 12. A special one with an order of 12
    // or above stays in its own list.
    if (shaderKey == GR_SHADER_KEY_SPECIAL && sortOrder < 12) {
        lists[12].Add(&sub);
    } else if (sortOrder == 10) {
        lists[11].Add(&sub);
        lists[12].Add(&sub);
    } else {
        // The lists hold pointers into the model's submodel array, so the array must not be
        // resized or destroyed while they are in use.
        lists[sortOrder].Add(&sub);
    }
    sub.passCounter = 0;
    GrMaterialMarkUsed(sub.material, GrGetShaderQuality(), depth);
    QueueStatistics(model, primitives, vertices);
}

void GrModelQueueById(const GrModelQueueRef* ref, CIGrFrustum* frustum, uint32_t passStamp, uint32_t options,
                      GrSortList* lists) {
    QueueRender(GrModelLookUp(ref->modelId), ref->submodelIndex, frustum, passStamp, options, lists);
}

void GrModelQueueAll(CIGrModel* model, CIGrFrustum* frustum, uint32_t passStamp, uint32_t options, uint32_t passMask,
                     GrSortList* lists) {
    GrModelChecked(model);
    // Without a frustum the one stored on the model is used, and if there is none either, nothing
    // is queued.
    if (!frustum) {
        ASSERTMSG(model->m_frustum, "m_frustum");
        frustum = model->m_frustum;
        if (!frustum)
            return;
    }
    for (uint32_t i = 0; i < model->SubmodelCount(); ++i) {
        // The mask is tested against the whole info word, so it can select by pass or light flags.
        // QueueRender makes the remaining checks, including the enable bit.
        if (model->m_submodel[i].info & passMask)
            QueueRender(model, i, frustum, passStamp, options, lists);
    }
}

//============================================================================
// Ray queries
//============================================================================

namespace {

enum class EProbe { Cone, Capsule };

bool BoundPasses(const GrBound* bound, EProbe probe, const Vec3& origin, const Vec3& dir, float radius, float best) {
    // A plain ray can be compared with the nearest hit so far, so bounds that start farther away
    // are skipped. With a radius only the overlap is tested and best plays no part.
    if (radius == 0)
        return GrBoundRayDistance(bound, origin, dir) < best;
    return probe == EProbe::Cone ? GrBoundTestCone(bound, origin, dir, radius) != 0
                                 : GrBoundTestCapsule(bound, origin, dir, radius) != 0;
}

uint32_t GeosetQuery(EProbe probe, CIGrGeoset* geoset, const Mat34* matrices, const uint32_t* table,
                     const float (*base)[4], const Vec3& origin, const Vec3& dir, float radius, float* best) {
    return probe == EProbe::Cone ? GrGeosetIntersectCone(geoset, matrices, table, base, origin, dir, radius, best)
                                 : GrGeosetIntersectCapsule(geoset, matrices, table, base, origin, dir, radius, best);
}

// Shared body of the cone and capsule queries. The value in best is both input and output: it
// starts as the farthest distance of interest and is narrowed by the geosets as they are hit, so
// later submodels and instances are tested against the nearest hit so far. Dynasets never take
// part.
uint32_t Intersect(EProbe probe, CIGrModel* model, const Vec3& origin, const Vec3& dir, float radius, float* best,
                   uint32_t* submodelOut, int32_t* instanceOut, uint32_t queryBits) {
    const GrModelBlob& blob = model->Blob();
    const GrModelBlobView v = GrModelGetBlobView(blob);
    uint32_t result = 0;
    uint32_t hitSubmodel = 0;
    int32_t hitInstance = -1;
    // Walks from the last submodel to the first. A hit is recorded only when best changes, so a
    // later test that leaves the distance unchanged does not displace the earlier hit.
    for (uint32_t i = model->SubmodelCount(); i-- > 0;) {
        GrSubmodel& sub = model->m_submodel[i];
        if (!(sub.info & GrSubmodel::ENABLE) || sub.type != GR_SUBMODEL_TYPE_GEOSET)
            continue;
        if ((queryBits & 1) && (GrSubmodelRenderDataGetShaderFlags(sub.renderData) & GR_SHADER_FLAG_NO_RAY))
            continue;
        CIGrGeoset* geoset = sub.pointer.geoset.active;
        if (!geoset)
            continue;
        const GrModelBoundsLookup run = v.boundsLookup[i];
        // Without instances the geoset is placed by the model's world transforms through its own
        // run of the group table, and the bound is the one last applied to the submodel.
        if (!v.instance) {
            if (!BoundPasses(&sub.worldBound, probe, origin, dir, radius, *best))
                continue;
            const float before = *best;
            result |= GeosetQuery(probe, geoset, blob.worldTransforms, v.transformIndex + run.first, nullptr, origin,
                                  dir, radius, best);
            if (*best != before) {
                hitSubmodel = i;
                hitInstance = -1;
            }
            continue;
        }
        BoundsBox local;
        // Computed once per submodel, as the untransformed box is the same for all instances.
        GrModelGetSubmodelLocalBox(&local, model, i);
        for (uint32_t n = 0; n < v.instance->instanceCount; ++n) {
            const Mat34& m = v.instance->matrices[n];
            const BoundsBox placed = BoundsTransformBox(local, m);
            GrBound bound = {};
            GrBoundSetCenterExtent(&bound, placed.center, placed.extent);
            if (!BoundPasses(&bound, probe, origin, dir, radius, *best))
                continue;
            // An instance is placed by this single matrix, which is passed as the base while the
            // group transforms and the table are null.
            const float rows[3][4] = {{m.m[0], m.m[1], m.m[2], m.m[3]},
                                      {m.m[4], m.m[5], m.m[6], m.m[7]},
                                      {m.m[8], m.m[9], m.m[10], m.m[11]}};
            const float before = *best;
            result |= GeosetQuery(probe, geoset, nullptr, nullptr, rows, origin, dir, radius, best);
            if (*best != before) {
                hitSubmodel = i;
                hitInstance = static_cast<int32_t>(n);
            }
        }
    }
    // On a miss the outputs keep whatever the caller put in them.
    if (result) {
        if (submodelOut)
            *submodelOut = hitSubmodel;
        if (instanceOut)
            *instanceOut = hitInstance;
    }
    return result;
}

}  // namespace

uint32_t GrModelIntersectCone(CIGrModel* model, const Vec3& origin, const Vec3& dir, float radius, float* best,
                              uint32_t* submodel, int32_t* instance, uint32_t queryBits) {
    GrModelChecked(model);
    const float magSq = MathMagnitudeSq(dir);
    // The tolerance applies to the squared length, so it is about one percent of the length
    // itself: 0.995 squared is 0.990 and passes, 1.02 squared is 1.040 and is reported.
    if (std::fabs(magSq - 1.0f) > 0.02f) {
        LogPrintf(LOG_ERROR, "(%g, %g, %g) magnitude %g", static_cast<double>(dir.x), static_cast<double>(dir.y),
                  static_cast<double>(dir.z), static_cast<double>(std::sqrt(magSq)));
        FATAL("Invalid unit vector");
    }
    return Intersect(EProbe::Cone, model, origin, dir, radius, best, submodel, instance, queryBits);
}

uint32_t GrModelIntersectConeUnchecked(CIGrModel* model, const Vec3& origin, const Vec3& dir, float radius, float* best,
                                       uint32_t* submodel, int32_t* instance, uint32_t queryBits) {
    return Intersect(EProbe::Cone, model, origin, dir, radius, best, submodel, instance, queryBits);
}

uint32_t GrModelIntersectCapsule(CIGrModel* model, const Vec3& origin, const Vec3& dir, float radius, float* best,
                                 uint32_t* submodel, int32_t* instance, uint32_t queryBits) {
    GrModelChecked(model);
    const float magSq = MathMagnitudeSq(dir);
    ASSERTMSG(std::fabs(magSq - 1.0f) < 0.02f, "fabs(magSq - 1.0f) < 0.02f");
    return Intersect(EProbe::Capsule, model, origin, dir, radius, best, submodel, instance, queryBits);
}

uint32_t GrModelRayTest(CIGrModel* model, const Vec3& origin, const Vec3& dir, float length, float* distance,
                        uint32_t* submodel, int32_t* instance, uint32_t queryBits) {
    // Starting best at the length restricts the query to hits within the ray. The radius of 0
    // makes the cone a plain ray. The work is done on a local copy, so the caller's distance is
    // written only on a hit.
    float best = length;
    const uint32_t hit = GrModelIntersectCone(model, origin, dir, 0.0f, &best, submodel, instance, queryBits);
    if (hit && distance)
        *distance = best;
    return hit;
}

//============================================================================
// Device-side readers
//============================================================================

void GrFrustumGetGroupDepthRows(uint32_t frustumId, uint32_t modelId, uint32_t submodel, const float (**rows)[4]) {
    // The result lives in this static buffer, so it is valid only until the next call, whichever
    // model that is for, and the function must not run on two threads at once.
    static TFArray<BoundsVec4> s_rows;
    s_rows.SetGrowStep(16);
    const CIGrFrustum* frustum = static_cast<const CIGrFrustum*>(GrIdLookup(DDI_ID_FRUSTUM, frustumId));
    CIGrModel* model = GrModelLookUp(modelId);
    uint32_t groups, transformCount;
    const uint32_t* table;
    const Mat34* transforms;
    GrModelGetSubmodelGroups(model, submodel, &groups, &table, &transformCount, &transforms);
    const GrMatrix& p = frustum->m_projection;
    const GrMatrix& view = frustum->m_view;
    float r[4];
    // Forms the third row of projection times view. The view's fourth row is taken as (0, 0, 0,
    // 1), so the projection's own last element is simply added to r[3] afterwards.
    for (int j = 0; j < 4; ++j)
        r[j] = p.m[2][0] * view.m[0][j] + p.m[2][1] * view.m[1][j] + p.m[2][2] * view.m[2][j];
    r[3] += p.m[2][3];
    s_rows.SetCount(groups);
    for (uint32_t g = 0; g < groups; ++g) {
        const float* w = transforms[table[g]].m;
        float out[4];
        // Multiplies that row by the group's world matrix, again with an implied last row. The dot
        // product of the result with (x, y, z, 1) gives the projected z, before any divide, of a
        // point in the group's space. A pure translation t leaves r[0] to r[2] alone and makes the
        // last element r·t + r[3].
        for (int j = 0; j < 4; ++j)
            out[j] = r[0] * w[j] + r[1] * w[4 + j] + r[2] * w[8 + j];
        out[3] += r[3];
        s_rows[g] = {out[0], out[1], out[2], out[3]};
    }
    *rows = reinterpret_cast<const float(*)[4]>(s_rows.Ptr());
}

uint32_t GrModelGetGroupMatrices(uint32_t modelId, uint32_t submodel, const Mat34** matrices) {
    // As with the depth rows, a shared static buffer: the caller must use or copy the matrices
    // before the next call.
    static TFArray<Mat34> s_matrices;
    CIGrModel* model = GrModelLookUp(modelId);
    uint32_t groups, transformCount;
    const uint32_t* table;
    const Mat34* transforms;
    GrModelGetSubmodelGroups(model, submodel, &groups, &table, &transformCount, &transforms);
    s_matrices.SetCount(groups);
    // Resolves the table so that the matrices come out in group order: a table of {4, 0} yields
    // transforms 4 and 0. A transform used by two groups appears twice.
    for (uint32_t g = 0; g < groups; ++g)
        s_matrices[g] = transforms[table[g]];
    *matrices = s_matrices.Ptr();
    return groups;
}

void GrModelGetSubmodelGroupsById(uint32_t modelId, uint32_t submodel, uint32_t* groupCount,
                                  const uint32_t** transformIndex, uint32_t* transformCount, const Mat34** transforms) {
    GrModelGetSubmodelGroups(GrModelLookUp(modelId), submodel, groupCount, transformIndex, transformCount, transforms);
}

void GrModelGetGroupTransform4x4ById(Mat44* out, uint32_t modelId, uint32_t submodel, uint32_t groupOffset) {
    GrModelGetGroupTransform4x4(out, GrModelLookUp(modelId), submodel, groupOffset);
}

void GrModelGetInstanceInfoById(uint32_t modelId, uint32_t* count, const Mat34** matrices, uint32_t* visibleCount,
                                uint32_t** instanceBits, const uint32_t** words) {
    GrModelGetInstanceInfo(GrModelLookUp(modelId), count, matrices, visibleCount, instanceBits, words);
}
