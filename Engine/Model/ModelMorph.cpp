// Morph targets blended over rest vertices on the processor.

#include "Engine/Model/ModelMorph.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Kits/Model/ModelKit.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// Stands for a field that a vertex format lacks. Zero would not do, because it is a real offset,
// that of a field at the start of the vertex.
constexpr uint32_t NONE = ~0u;

// Asks for an offset only when the format has the field, so callers can compare the offsets of two
// formats and test for absence in one step.
uint32_t Offset(uint32_t fvf, uint32_t field) {
    return (fvf & field) ? GrFvfCalcFieldOffset(fvf, field) : NONE;
}

// Goes through memcpy because a field inside a packed vertex need not be aligned for a Vec3; Store
// does the same the other way.
Vec3 Load(const uint8_t* at) {
    Vec3 v;
    memcpy(&v, at, sizeof(v));
    return v;
}

void Store(uint8_t* at, const Vec3& v) {
    memcpy(at, &v, sizeof(v));
}

// A normal delta applied to a packed tangent frame (normal, second, third).
void BendFrame(uint8_t* at, const Vec3& delta) {
    // The frame is rebuilt around the moved normal: the third axis is normal x old second, and the
    // second is then third x normal, so the three end up perpendicular. With normal (0, 0, 1) and
    // second (1, 0, 0) this gives third (0, 1, 0) and the same second again.
    uint32_t words[3];
    memcpy(words, at, sizeof(words));
    const Vec3 normal0 = MathVec3FromPackedNormal(words[0]);
    const Vec3 second0 = MathVec3FromPackedNormal(words[1]);
    Vec3 normal = {normal0.x + delta.x, normal0.y + delta.y, normal0.z + delta.z};
    MathNormalizeMinInPlace(&normal, 1e-6f);
    Vec3 third = MathCross(normal, second0);
    MathNormalizeMinInPlace(&third, 1e-6f);
    const Vec3 second = MathCross(third, normal);
    // The top byte of each word is not part of the packed vector and is carried over unchanged.
    // The OR below relies on the freshly packed vectors leaving that byte zero.
    const uint32_t high[3] = {words[0] & 0xFF000000u, words[1] & 0xFF000000u, words[2] & 0xFF000000u};
    words[0] = high[0] | MathVec3ToPackedNormal(normal);
    words[1] = high[1] | MathVec3ToPackedNormal(second);
    words[2] = high[2] | MathVec3ToPackedNormal(third);
    memcpy(at, words, sizeof(words));
}

}  // namespace

// Starts from the rest vertices on every call, so weights never pile up from one call to the next.
// The bounds are only widened, so the caller has to fill them beforehand, usually with the mesh's
// rest bounds.
bool ModelBlendMorphTargets(uint32_t targetCount, const ModelMeshMorphTarget* targets, const float* weights,
                            const uint8_t* source, uint32_t sourceFvf, uint8_t* destination, uint32_t destinationFvf,
                            uint32_t vertexCount, Vec3* boundsMin, Vec3* boundsMax) {
    const uint32_t srcNormal = Offset(sourceFvf, GR_FVF_NORMAL);
    const uint32_t srcFrame = Offset(sourceFvf, GR_FVF_TANGENT_FRAME);
    const uint32_t normal = Offset(destinationFvf, GR_FVF_NORMAL);
    const uint32_t frame = Offset(destinationFvf, GR_FVF_TANGENT_FRAME);
    // Two absent fields compare equal as NONE, so formats with neither normal nor frame pass. A
    // format with both is refused, because a delta is applied to one or the other below.
    if (srcNormal != normal || srcFrame != frame || (normal != NONE && frame != NONE))
        return false;
    const uint32_t srcPosition = Offset(sourceFvf, GR_FVF_POSITION);
    const uint32_t position = Offset(destinationFvf, GR_FVF_POSITION);
    if (srcPosition == NONE || position == NONE)
        return false;
    const uint32_t srcStride = GrFvfCalcStride(sourceFvf);
    const uint32_t stride = GrFvfCalcStride(destinationFvf);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint8_t* from = source + v * srcStride;
        uint8_t* to = destination + v * stride;
        // Only position and normal or frame are written. Anything else in the destination vertex,
        // such as bone weights, must already be there.
        memcpy(to + position, from + srcPosition, 12);
        if (normal != NONE)
            memcpy(to + normal, from + srcNormal, 12);
        if (frame != NONE)
            memcpy(to + frame, from + srcFrame, 12);
    }
    bool reported = false;
    // Logs the first bad index of a call and stays silent about the rest, so a broken target
    // cannot flood the log.
    auto skip = [&](uint32_t index) {
        if (!reported)
            LogPrintf(LOG_ERROR, "Morph target delta for vertex %u of %u skipped", index, vertexCount);
        reported = true;
    };
    for (uint32_t t = 0; t < targetCount; ++t) {
        const float w = weights[t];
        // Written as a negated comparison so that a NaN weight is skipped too; a negative weight
        // of enough size is used.
        if (!(std::fabs(w) >= MODEL_MORPH_MIN_WEIGHT))
            continue;
        const ModelMeshMorphTarget& target = targets[t];
        for (uint32_t i = 0; i < target.positions.count; ++i) {
            const ModelMeshMorphVert& delta = target.positions.data[i];
            if (delta.index >= vertexCount) {
                skip(delta.index);
                continue;
            }
            uint8_t* at = destination + delta.index * stride + position;
            Vec3 p = Load(at);
            // For a rest position (1, 0, 0), weight 0.5 and delta (0.5, 0.25, 2) the result is
            // (1.25, 0.125, 1). The sum is read back from the destination, so several targets on
            // one vertex add up.
            p = {p.x + w * delta.vector[0], p.y + w * delta.vector[1], p.z + w * delta.vector[2]};
            Store(at, p);
            *boundsMin = MathMinVector(*boundsMin, p);
            *boundsMax = MathMaxVector(*boundsMax, p);
        }
        if (normal == NONE && frame == NONE)
            continue;
        for (uint32_t i = 0; i < target.normals.count; ++i) {
            const ModelMeshMorphVert& delta = target.normals.data[i];
            if (delta.index >= vertexCount) {
                skip(delta.index);
                continue;
            }
            const Vec3 d = {w * delta.vector[0], w * delta.vector[1], w * delta.vector[2]};
            if (normal != NONE) {
                uint8_t* at = destination + delta.index * stride + normal;
                const Vec3 n = Load(at);
                // A plain normal is left unnormalised, so its length can drift from 1 as deltas
                // are added.
                Store(at, Vec3{n.x + d.x, n.y + d.y, n.z + d.z});
            } else if (MathMagnitudeSq(d) >= 1e-6f) {
                // Reached only for a delta at least 0.001 long, as the test is on the squared
                // length; smaller ones would cost a repacking for no visible turn.
                BendFrame(destination + delta.index * stride + frame, d);
            }
        }
    }
    return true;
}

void ModelMorphWeightsByToken(uint32_t targetCount, const ModelMeshMorphTarget* targets,
                              const TFArray<ModelMorphWeight>& table, TFArray<float>* out) {
    if (targetCount > MODEL_MORPH_STACK_WEIGHTS)
        LogPrintf(LOG_PERF, "%s", "Model: Local array switched to heap memory");
    // Emptied first, so one array can serve call after call, as it does in ModelMorphsApply.
    out->SetCount(0);
    for (uint32_t t = 0; t < targetCount; ++t) {
        float weight = 0.0f;
        for (const ModelMorphWeight& entry : table)
            if (entry.key == targets[t].mesh) {
                weight = entry.weight;
                break;
            }
        out->Add(weight);
    }
}

}  // namespace NModel

namespace NModel {

namespace {

const ModelMeshData* MeshOf(const CModel* model, uint32_t meshIndex) {
    // Morphs work on a model with exactly one geometry file; with none or several there is no mesh
    // to speak of and the result is null.
    const CModelFile* file = model->m_geomFiles.Count() == 1 ? model->m_geomFiles[0] : nullptr;
    const ModelFileData* data = file ? file->m_data : nullptr;
    if (!data || meshIndex >= data->meshes.count)
        return nullptr;
    return ModelPtrAt(data->meshes, meshIndex);
}

// The kit mesh is read in place from the bytes held by the file data, so the pointer is good only
// as long as that data is.
const Kit::KitMesh* KitMeshOf(const CModel* model, uint32_t meshIndex) {
    const ModelMeshData* mesh = MeshOf(model, meshIndex);
    return mesh ? reinterpret_cast<const Kit::KitMesh*>(mesh->mesh.data) : nullptr;
}

// The rest vertices of the kit mesh, copied into the locked buffer; false
// when the buffer's format is not the mesh's or the sizes disagree.
bool CopyRest(const Kit::KitMesh* mesh, const GrAppDynasetData* data, uint8_t* out) {
    const Kit::KitVertexData* vd = mesh->PrimaryVertexData;
    const uint32_t stride = GrFvfCalcStride(data->fvf);
    // Multiplied in 64 bits so that a large count cannot wrap round and match by chance. Three
    // vertices of 32 bytes need exactly 96 bytes.
    if (!vd || static_cast<uint64_t>(vd->VertexCount) * stride != vd->VertexBytes)
        return false;
    if (vd->VertexBytes)
        memcpy(out, vd->Vertices, vd->VertexBytes);
    return true;
}

}  // namespace

// The mesh is looked up through the model, while the buffer is made by the file passed in, so both
// must describe the same geometry. A failure after the buffer exists releases it before returning
// null.
CIGrIdObject* ModelMorphCreateBuffer(CModel* model, CModelFile* file, uint32_t meshIndex, uint32_t submodel) {
    const Kit::KitMesh* mesh = KitMeshOf(model, meshIndex);
    const ModelMeshData* meshData = MeshOf(model, meshIndex);
    if (!mesh || !meshData || !mesh->PrimaryVertexData || !mesh->PrimaryTopology) {
        ModelLog(model, LOG_ERROR, "Mesh %u has no vertices for a skinned buffer", meshIndex);
        return nullptr;
    }
    uint32_t fvf = 0;
    CIGrAppDynaset* dynaset = file->CreateSkinnedDynaset(meshIndex, model->m_skeleton, &fvf);
    if (!dynaset)
        return nullptr;
    const uint32_t vertexCount = mesh->PrimaryVertexData->VertexCount;
    const Kit::KitTopology* topology = mesh->PrimaryTopology;
    uint8_t* vertices = static_cast<uint8_t*>(GrAppDynasetLockVertices(dynaset, vertexCount));
    // The result is only looked at after the unlock, so that the buffer is never released while it
    // is locked.
    const bool copied = CopyRest(mesh, GrAppDynasetGetData(dynaset), vertices);
    Vec3 min = {meshData->minBound[0], meshData->minBound[1], meshData->minBound[2]};
    Vec3 max = {meshData->maxBound[0], meshData->maxBound[1], meshData->maxBound[2]};
    GrAppDynasetUnlockVertices(dynaset, min, max);
    if (!copied) {
        ModelLog(model, LOG_ERROR, "Mesh %u: %u vertices do not fill %u bytes of format 0x%x", meshIndex,
                 vertexCount, mesh->PrimaryVertexData->VertexBytes, fvf);
        dynaset->Release();
        return nullptr;
    }
    uint16_t* indices = GrAppDynasetLockIndices(dynaset, topology->IndexCount);
    // With no indices there may be no array to read from, so the copy is skipped.
    if (topology->IndexCount)
        memcpy(indices, topology->Indices16, topology->IndexCount * sizeof(uint16_t));
    GrAppDynasetUnlockIndices(dynaset);
    if (!model->m_morphc)
        model->m_morphc = new ModelMorphComponent;
    // One reference stays with the morph component until ModelMorphsRelease, and the other goes to
    // the caller.
    dynaset->AddRef();
    model->m_morphc->buffers.push_back({submodel, meshIndex, dynaset});
    return dynaset;
}

void ModelMorphsApply(CModel* model, bool force) {
    ModelMorphComponent* component = model->m_morphc;
    if (!component || (!(model->m_flags & MODEL_FLAG_MORPHS_DIRTY) && !force))
        return;
    // Returns with the dirty flag still set, so the blend is made up for once the model shows
    // again.
    if (model->m_fade >= 1.0f && !force)
        return;
    if (model->m_geomFiles.Count() != 1)
        return;
    TFArray<float> weights;
    for (const ModelMorphBuffer& buffer : component->buffers) {
        const ModelMeshData* meshData = MeshOf(model, buffer.meshIndex);
        const Kit::KitMesh* mesh = KitMeshOf(model, buffer.meshIndex);
        if (!meshData || !mesh)
            continue;
        const uint32_t targetCount = meshData->morphTargets.count;
        ModelMorphWeightsByToken(targetCount, meshData->morphTargets.data, model->m_morphWeights, &weights);
        GrAppDynasetData* data = GrAppDynasetGetData(buffer.dynaset);
        const uint32_t vertexCount = mesh->PrimaryVertexData->VertexCount;
        uint8_t* vertices = static_cast<uint8_t*>(GrAppDynasetLockVertices(buffer.dynaset, vertexCount));
        Vec3 min = {meshData->minBound[0], meshData->minBound[1], meshData->minBound[2]};
        Vec3 max = {meshData->maxBound[0], meshData->maxBound[1], meshData->maxBound[2]};
        // The source is the mesh's own rest data and not the buffer, and the bounds restart from
        // the rest bounds above. A weight that falls to zero therefore brings back the rest shape
        // and size.
        if (!ModelBlendMorphTargets(targetCount, meshData->morphTargets.data, weights.Ptr(),
                                    mesh->PrimaryVertexData->Vertices, data->fvf, vertices, data->fvf, vertexCount,
                                    &min, &max))
            ModelLog(model, LOG_ERROR, "Mesh %u: morph targets do not fit format 0x%x", buffer.meshIndex, data->fvf);
        GrAppDynasetUnlockVertices(buffer.dynaset, min, max);
    }
    // Cleared once for the whole model, after the loop over its buffers, including those that were
    // skipped or did not fit.
    model->m_flags &= ~MODEL_FLAG_MORPHS_DIRTY;
}

void ModelMorphsRelease(CModel* model) {
    ModelMorphComponent* component = model->m_morphc;
    if (!component)
        return;
    // Detached from the model before the buffers are released, so the model never points at a
    // component on its way out.
    model->m_morphc = nullptr;
    for (ModelMorphBuffer& buffer : component->buffers)
        buffer.dynaset->Release();
    delete component;
}

}  // namespace NModel
