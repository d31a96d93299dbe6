/*
 * Turns the cloth and soft body records of a model file into simulated objects and submodels, then
 * steps, adjusts and frees them. ModelClothBuild copies each record out of the file data, makes
 * its object and appends one submodel for each success. The finished component is hung on
 * model->m_clothc only at the end and only when it holds something, so the other functions test
 * that pointer before use. ModelClothUpdate walks the same entries each pass and places a cloth's
 * obstacles before stepping it. Entries store submodel numbers as they stood at build time, so
 * they hold only while m_submodelData keeps its order.
 */
#include "Engine/Model/ModelCloth.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrCloth.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Model/ModelEffectObstacles.h"
#include "Engine/Effects/GrSoftBody.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Engine/Model/ModelGraphics.h"
#include "Services/Token/Token.h"

#include <cstring>
#include <map>

namespace NModel {

namespace {

// Maps a stored weight of 255 to 1.0 and 128 to about 0.502, for bone weights and soft locks
// alike.
constexpr float WEIGHT_SCALE = 1.0f / 255.0f;

// Vertex numbers pass through unchecked; the callers learn of a misfit from GrClothSetConstraints.
// An empty array gives an empty vector.
std::vector<GrClothConstraintIn> Constraints(const PackArray<ModelClothConstraint>& array) {
    std::vector<GrClothConstraintIn> out(array.count);
    for (uint32_t i = 0; i < array.count; ++i) {
        const ModelClothConstraint c = ModelLoadRecord(array.data + i);
        out[i] = {c.distance, c.relationship, c.vertIndexA, c.vertIndexB};
    }
    return out;
}

// The cloth's vertices as the cloth takes them: position and the texture
// coordinate pairs. False when the format has no plain position or more
// sets than the cloth writes.
bool ClothVertices(const ModelClothData& record, uint32_t* count, uint32_t* texSets, std::vector<float>* out) {
    const uint32_t fvf = record.mesh.fvf;
    const uint32_t stride = GrFvfCalcStride(fvf);
    // The copy below takes 12 bytes as three position floats and 8 bytes a coordinate pair, so a
    // format with any of these bits set is turned away.
    const uint32_t compressed = GR_FVF_POSITION_COMPRESSED | GR_FVF_NORMAL_COMPRESSED | GR_FVF_BIT24 | GR_FVF_BIT25 |
                                GR_FVF_BIT27 | GR_FVF_TEXCOORD_F16_BITS;
    // The stride test must come first, as it keeps the remainder from dividing by zero. The
    // remainder refuses a buffer that ends inside a vertex: with a stride of 20, 80 bytes are 4
    // vertices and 90 bytes fail.
    if (!stride || !(fvf & GR_FVF_POSITION) || (fvf & compressed) || record.mesh.vertices.count % stride)
        return false;
    *count = record.mesh.vertices.count / stride;
    *texSets = GR_FVF_TEXCOORD_COUNT(fvf);
    // Both outputs are already written when this fails, so a caller must go by the return value
    // alone.
    if (!*count || *texSets > GR_CLOTH_MAX_TEX_SETS)
        return false;
    // Only the first set's offset is looked up. The copy takes the sets as one run, which relies
    // on them lying side by side in the vertex.
    const uint32_t texOffset = *texSets ? GrFvfCalcFieldOffset(fvf, GR_FVF_TEXCOORD0) : 0;
    // With one texture set this is 5 floats, so 4 vertices fill 20.
    const uint32_t perVertex = 3 + 2 * *texSets;
    out->resize(static_cast<size_t>(*count) * perVertex);
    const uint8_t* bytes = record.mesh.vertices.data;
    for (uint32_t v = 0; v < *count; ++v) {
        const uint8_t* vertex = bytes + static_cast<size_t>(v) * stride;
        float* dst = out->data() + static_cast<size_t>(v) * perVertex;
        memcpy(dst, vertex, 12);
        if (*texSets)
            memcpy(dst + 3, vertex + texOffset, 8 * *texSets);
    }
    return true;
}

// Borrowed pointers for the length of one ModelClothBuild call. The cache is shared by the cloth
// records of that call.
struct ClothBuild {
    CModel* model;
    const ModelFileData* data;
    std::map<uint64_t, int32_t>* boneCache;
};

// A negative answer is cached as well, so a bone that the skeleton lacks is looked up once and
// reported by each cloth that needs it.
int32_t CachedBone(const ClothBuild& b, uint64_t token) {
    auto it = b.boneCache->find(token);
    if (it != b.boneCache->end())
        return it->second;
    const int32_t bone = b.model->GetBoneIndex(token);
    (*b.boneCache)[token] = bone;
    return bone;
}

// Also takes an entry that CreateCloth left half built: a null cloth is passed over, and the
// cleared list and pointer make a second call harmless.
void ReleaseEntry(ModelClothEntry& entry) {
    for (ModelClothObstacle& o : entry.obstacles)
        if (o.obstacle)
            o.obstacle->Release();
    entry.obstacles.clear();
    if (entry.cloth)
        GrClothRelease(entry.cloth);
    entry.cloth = nullptr;
}

// The cloth of one record, or false (logged) when the record is unusable.
bool CreateCloth(const ClothBuild& b, uint32_t index, const ModelClothData& record, const ModelMaterialData* material,
                 ModelClothEntry* entry) {
    // A false return leaves in the entry whatever was made so far; the caller has to hand it to
    // ReleaseEntry.
    CModel* model = b.model;
    uint32_t vertexCount = 0, texSets = 0;
    std::vector<float> vertices;
    if (!ClothVertices(record, &vertexCount, &texSets, &vertices)) {
        ModelLog(model, LOG_ERROR, "Cloth %u has vertex format 0x%x that the cloth cannot use", index, record.mesh.fvf);
        return false;
    }
    const std::vector<ModelClothMeshGroup> groups = ModelCopyRecords(record.groups);
    const std::vector<ModelClothSoftLock> softLocks = ModelCopyRecords(record.softLocks);
    // The locked vertices are the first lockCount ones and each takes the weight group of its own
    // number, so both arrays must reach that far.
    if (record.lockCount > vertexCount || groups.size() < record.lockCount) {
        ModelLog(model, LOG_ERROR, "Cloth %u locks %u of %u vertices with %u weight groups", index,
                 static_cast<uint32_t>(record.lockCount), vertexCount, static_cast<uint32_t>(groups.size()));
        return false;
    }
    // One weight group a locked vertex, then one a soft lock; each weight
    // names its bone's place in the cloth's bone list.
    std::vector<uint32_t> groupOf;
    for (uint32_t v = 0; v < record.lockCount; ++v)
        groupOf.push_back(v);
    std::vector<GrClothSoftLockIn> locks;
    for (const ModelClothSoftLock& lock : softLocks) {
        // The vertex number also picks the weight group, hence the test against both sizes.
        if (lock.vertIndex >= vertexCount || lock.vertIndex >= groups.size()) {
            ModelLog(model, LOG_ERROR, "Cloth %u soft-locks vertex %u of %u", index,
                     static_cast<uint32_t>(lock.vertIndex), vertexCount);
            return false;
        }
        // Grows in step with locks: with two locked vertices and a soft lock on vertex 3, groupOf
        // is {0, 1, 3}, and soft lock n owns group lockCount + n.
        groupOf.push_back(lock.vertIndex);
        locks.push_back({lock.vertIndex, lock.weight * WEIGHT_SCALE});
    }
    std::vector<std::vector<GrClothBoneWeight>> weights(groupOf.size());
    std::vector<GrClothVertGroupIn> vertGroups(groupOf.size());
    for (size_t g = 0; g < groupOf.size(); ++g) {
        const PackArray<ModelClothBoneWeight>& file = groups[groupOf[g]].weights;
        for (uint32_t w = 0; w < file.count; ++w) {
            const ModelClothBoneWeight weight = ModelLoadRecord(file.data + w);
            const int32_t bone = CachedBone(b, weight.token);
            // One missing bone rejects the whole cloth, unlike a soft body, which falls back to
            // bone 0.
            if (bone < 0) {
                char name[32];
                TokenToString(weight.token, name, sizeof(name));
                ModelLog(model, LOG_ERROR, "Cloth %u is weighted to bone '%s' that the skeleton lacks", index, name);
                return false;
            }
            // Finds the bone's place or appends it, so the list holds each bone once. Weights on
            // bones 4, 7 and 4 give the list {4, 7} and the slots 0, 1 and 0.
            uint32_t slot = 0;
            while (slot < entry->bones.size() && entry->bones[slot] != static_cast<uint32_t>(bone))
                ++slot;
            if (slot == entry->bones.size())
                entry->bones.push_back(static_cast<uint32_t>(bone));
            weights[g].push_back({slot, weight.weight * WEIGHT_SCALE});
        }
        // The pointer is taken after the group's last push_back, since growth could move the data.
        // The weights must then stay untouched until GrClothCreate has run.
        vertGroups[g] = {static_cast<uint32_t>(weights[g].size()), weights[g].data()};
    }

    const uint32_t materialFlags = material ? material->materialFlags : 0;
    uint32_t flags = 0;
    if (materialFlags & MODEL_MATERIAL_FLAG_TWO_SIDED)
        flags |= GR_CLOTH_FLAG_DOUBLE_SIDED;
    if (materialFlags & MODEL_MATERIAL_FLAG_NORMALS)
        flags |= GR_CLOTH_FLAG_NORMALS;
    if (materialFlags & MODEL_MATERIAL_FLAG_TANGENTS)
        flags |= GR_CLOTH_FLAG_FRAMES;
    if (!locks.empty())
        flags |= GR_CLOTH_FLAG_SOFT_LOCKS;
    const std::vector<uint16_t> indices = ModelCopyRecords(record.indices);
    // Locked frames are one word a locked vertex, or none.
    const std::vector<uint32_t> frames[3] = {ModelCopyRecords(record.lockedNormals), ModelCopyRecords(record.lockedTanegents),
                                             ModelCopyRecords(record.lockedBitangents)};
    const uint32_t* framePtr[3] = {};
    // A stream with fewer words than locked vertices is passed as null instead of being read past
    // its end; with no locked vertices all three are null.
    for (int k = 0; k < 3; ++k)
        framePtr[k] = frames[k].size() >= record.lockCount && record.lockCount ? frames[k].data() : nullptr;
    // Stored in the entry at once, so that ReleaseEntry frees the cloth when a later check fails.
    entry->cloth = GrClothCreate(texSets, vertexCount, vertices.data(), static_cast<uint32_t>(indices.size()),
                                 indices.data(), record.lockCount, framePtr[0], framePtr[1], framePtr[2],
                                 static_cast<uint32_t>(locks.size()), locks.data(),
                                 static_cast<uint32_t>(vertGroups.size()), vertGroups.data(),
                                 static_cast<uint32_t>(entry->bones.size()), entry->bones.data(), flags);
    if (!entry->cloth) {
        ModelLog(model, LOG_ERROR, "Cloth %u could not be created", index);
        return false;
    }

    GrClothParams params;
    params.rigidness = record.rigidness;
    params.drag = record.drag;
    params.gravity = record.gravity;
    params.weight = record.weight;
    params.compressibility = record.compressibility;
    params.stretchiness = record.stretchiness;
    params.slack = record.slack;
    params.translateWeight = record.translateWeight;
    params.wind = record.wind;
    GrClothSetParams(entry->cloth, params);

    const std::vector<GrClothConstraintIn> lod0 = Constraints(record.lod0Constraints);
    if (!GrClothSetConstraints(entry->cloth, 0, static_cast<uint32_t>(lod0.size()), lod0.data())) {
        ModelLog(model, LOG_ERROR, "Cloth %u has constraints that do not fit its vertices", index);
        return false;
    }
    // A count of zero means that the cloth has a single level.
    if (record.lod1VertexCount) {
        const std::vector<uint16_t> lodIndices = ModelCopyRecords(record.lod1Indices);
        // Three weights an element.
        std::vector<float> coords(static_cast<size_t>(record.barycentricCoords.count) * 3);
        // memcpy must not be given a null pointer even for zero bytes, so an empty array skips it.
        if (!coords.empty())
            memcpy(coords.data(), record.barycentricCoords.data, sizeof(float) * coords.size());
        const std::vector<uint16_t> triples = ModelCopyRecords(record.barycentricIndices);
        // The vertices that the second level leaves out, each needing three weights and three
        // indices. With 4 vertices and a second level of 3, one is left out. The comparison keeps
        // the unsigned difference from wrapping, and the resulting 0 is refused below.
        const size_t extra = record.lod1VertexCount < vertexCount ? vertexCount - record.lod1VertexCount : 0;
        const std::vector<GrClothConstraintIn> lod1 = Constraints(record.lod1Constraints);
        // The order matters: GrClothAddLod gets bare pointers without their lengths, so the sizes
        // are tested first, and level 1 has to exist before it can take constraints.
        if (!extra || coords.size() < extra * 3 || triples.size() < extra * 3 ||
            !GrClothAddLod(entry->cloth, record.lod1VertexCount, static_cast<uint32_t>(lodIndices.size()),
                           lodIndices.data(), reinterpret_cast<const float(*)[3]>(coords.data()),
                           reinterpret_cast<const uint16_t(*)[3]>(triples.data())) ||
            !GrClothSetConstraints(entry->cloth, 1, static_cast<uint32_t>(lod1.size()), lod1.data())) {
            ModelLog(model, LOG_ERROR, "Cloth %u has a second level that does not fit it", index);
            return false;
        }
    }

    for (uint32_t o = 0; o < record.obstacleIndices.count; ++o) {
        const uint32_t obstacleIndex = ModelLoadRecord(record.obstacleIndices.data + o);
        // A number outside the file's obstacle list rejects the cloth, whereas an obstacle that
        // cannot be created is only left out.
        if (obstacleIndex >= b.data->obstacles.count) {
            ModelLog(model, LOG_ERROR, "Cloth %u uses obstacle %u of %u", index, obstacleIndex,
                     b.data->obstacles.count);
            return false;
        }
        const ModelObstacleData file = ModelLoadRecord(b.data->obstacles.data + obstacleIndex);
        ModelClothObstacle obstacle;
        if (!ModelEffectCreateObstacle(model, file, &obstacle)) {
            ModelLog(model, LOG_ERROR, "Cloth %u obstacle %u uses a bone that the skeleton lacks or a bad transform",
                     index, obstacleIndex);
            continue;
        }
        GrClothAddObstacle(entry->cloth, obstacle.obstacle);
        // Kept so that ModelClothUpdate can move it and ReleaseEntry can release it.
        entry->obstacles.push_back(obstacle);
    }
    return true;
}

}  // namespace

uint32_t ModelClothBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                         const ModelMaterialData* const* materials, const ModelEffectBuildOut& out) {
    // Comes before the early return, so a rebuild from a file without cloth still drops the old
    // component.
    ModelClothRelease(model);
    if (!data || (!data->clothData.count && !data->softBodyData.count))
        return 0;
    auto* component = new ModelClothComponent;
    const uint32_t first = model->m_submodelData.Count();
    uint32_t added = 0;
    auto addSubmodel = [&](const ModelMaterialData* material, CIGrIdObject* geometry, int32_t bone) {
        ModelEffectAddSubmodel(model, material, geometry, bone, out);
        ++added;
    };

    component->firstClothSubmodel = first;
    std::map<uint64_t, int32_t> boneCache;
    const ClothBuild build = {model, data, &boneCache};
    for (uint32_t i = 0; i < data->clothData.count; ++i) {
        ModelClothData record;
        // The copy's arrays still point to the file's memory, so data has to stay in place
        // throughout the build.
        memcpy(static_cast<void*>(&record), data->clothData.data + i, sizeof(record));
        const ModelMaterialData* material = ModelEffectMaterialAt(record.materialIndex, materialCount, materials);
        // Skipped without a log line: the permutation's list simply does not hold this material.
        if (!material)
            continue;
        ModelClothEntry entry = {-1, nullptr, 0, {}, {}};
        if (!CreateCloth(build, i, record, material, &entry)) {
            ReleaseEntry(entry);
            continue;
        }
        entry.bone = record.visBone ? model->GetBoneIndex(record.visBone) : -1;
        // The count before the append is the number the new submodel gets: with one mesh submodel
        // present, the first cloth gets 1.
        entry.submodel = model->m_submodelData.Count();
        addSubmodel(material, GrClothGetDynaset(entry.cloth), entry.bone);
        // From here the component owns the cloth and its obstacles, so the moved entry is dropped
        // without ReleaseEntry.
        component->cloth.push_back(std::move(entry));
    }

    // Cloth submodels run from firstClothSubmodel up to this number, and soft bodies start at it.
    // One mesh and one cloth make it 2.
    component->firstSoftBodySubmodel = model->m_submodelData.Count();
    for (uint32_t i = 0; i < data->softBodyData.count; ++i) {
        ModelSoftBodyData record;
        memcpy(static_cast<void*>(&record), data->softBodyData.data + i, sizeof(record));
        const ModelMaterialData* material = ModelEffectMaterialAt(record.materialIndex, materialCount, materials);
        if (!material)
            continue;
        const uint32_t stride = GrFvfCalcStride(record.vertexFvf);
        if (!stride || record.vertBytes.count % stride) {
            ModelLog(model, LOG_ERROR, "Soft body %u has %u bytes of vertex format 0x%x", i, record.vertBytes.count,
                     record.vertexFvf);
            continue;
        }
        std::vector<uint32_t> bones;
        for (uint32_t k = 0; k < record.bones.count; ++k) {
            const uint64_t token = ModelLoadRecord(record.bones.data + k);
            int32_t bone = model->GetBoneIndex(token);
            if (bone < 0) {
                char name[32];
                TokenToString(token, name, sizeof(name));
                ModelLog(model, LOG_ERROR, "Soft body uses bone '%s' but it's not present in skeleton!", name);
                // The slot is filled, not dropped, so later bones keep their places: indices 3,
                // missing, 5 become {3, 0, 5}.
                bone = 0;
            }
            bones.push_back(static_cast<uint32_t>(bone));
        }
        const std::vector<uint8_t> bytes = ModelCopyRecords(record.vertBytes);
        const std::vector<uint16_t> indices = ModelCopyRecords(record.indices);
        IGrSoftBody* body = GrSoftBodyCreate(record.vertBytes.count / stride, record.vertexFvf, bytes.data(),
                                             static_cast<uint32_t>(indices.size()), indices.data(),
                                             static_cast<uint32_t>(bones.size()), bones.data(), 0);
        if (!body) {
            ModelLog(model, LOG_ERROR, "Soft body %u could not be created", i);
            continue;
        }
        component->softBodies.push_back({body, model->m_submodelData.Count()});
        addSubmodel(material, body->GetDynaset(), -1);
    }
    // Nothing usable was made, so m_clothc stays null as ModelClothRelease left it.
    if (component->cloth.empty() && component->softBodies.empty()) {
        delete component;
        return 0;
    }
    model->m_clothc = component;
    return added;
}

// Leaves m_submodelData alone: only the component and what it owns go. Without a component it does
// nothing.
void ModelClothRelease(CModel* model) {
    ModelClothComponent* component = model->m_clothc;
    if (!component)
        return;
    model->m_clothc = nullptr;
    for (ModelClothEntry& entry : component->cloth)
        ReleaseEntry(entry);
    for (ModelSoftBodyEntry& entry : component->softBodies) {
        // The dynaset is let go through the body, so this has to precede the body's own release.
        GrSoftBodyReleaseDynaset(entry.body);
        entry.body->Release();
    }
    delete component;
}

void ModelClothUpdate(CModel* model, float t, const Vec3& windForce) {
    // The model's own obstacles come first: cloth and clouds collide with
    // them where they are this pass.
    ModelObstaclesPlace(model, t);
    ModelClothComponent* component = model->m_clothc;
    // Tested after ModelObstaclesPlace, which is therefore called for hidden models and models
    // without cloth too.
    if (!component || !model->m_model || (model->m_flags & MODEL_FLAG_HIDDEN))
        return;
    for (ModelClothEntry& entry : component->cloth) {
        // A cloth whose bone is not shown is neither stepped nor has its obstacles moved.
        if (!model->IsBoneShown(entry.bone))
            continue;
        // On a pass with no time the obstacles stay where they are, yet StepCloth is still called.
        for (const ModelClothObstacle& o : entry.obstacles)
            if (t > 0.000001f)
                ModelEffectPlaceObstacle(model, o, model->IsBoneShown(o.bone));
        const Mat34 transform = model->m_transform;
        ModelGraphics()->StepCloth(entry.cloth, model->m_model, t, entry.submodel, windForce, transform);
    }
    // Soft bodies are deformed by the renderer: nothing to step.
}

// The level is handed on without a range check. Soft bodies are not touched.
void ModelClothSetLod(CModel* model, uint32_t level) {
    if (model->m_clothc)
        for (ModelClothEntry& entry : model->m_clothc->cloth)
            GrClothSetLod(entry.cloth, level);
}

void ModelClothSetState(CModel* model, uint32_t value) {
    if (model->m_clothc)
        for (ModelClothEntry& entry : model->m_clothc->cloth)
            GrClothSetState(entry.cloth, value);
}

// False for a model with soft bodies alone, even though it has a component.
bool ModelClothAny(const CModel* model) {
    return model->m_clothc && !model->m_clothc->cloth.empty();
}

}  // namespace NModel
