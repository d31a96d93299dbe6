/*
 * Turns a model file's cloud records into graphics clouds and steps them along with the model. The
 * build checks a record, creates its cloud, adds the emitters and obstacles that resolve, and
 * appends a submodel that draws it; what succeeds is kept in one component on the model, and a
 * null component means no clouds to the update, release, reset and time functions. The update
 * works out wind, detail bits and visibility once per model, places emitters and obstacles at
 * their bones, then advances the clouds. The cloud step gets ModelCloudBoneSegments as a callback
 * for emitters that spawn on bones.
 */
#include "Engine/Model/ModelEffectClouds.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelEffectObstacles.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelPackValues.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>

namespace NModel {

namespace {

// Pi / 180, so a stored 90 becomes 1.5707961.
constexpr float DEGREES_TO_RADIANS = 0.01745329f;
// 100 / 255, so a stored 51 becomes 20 and 255 becomes 100.
constexpr float WIND_INFLUENCE_SCALE = 0.39215687f;  // 0..255 to 0..100

// False (the map logged the code) when a stored code has no engine value.
bool Convert(const ModelParticleEmitter& e, GrCloudEmitterData* out) {
    // Zeroed first, so that a false return leaves the unconverted fields at 0 and not at stack
    // contents.
    GrCloudEmitterData& d = *out;
    d = {};
    d.affinity = ModelFileAffinityToEngine(e.affinity);
    d.emitterFlags = ModelFileEmitterFlags2ToEngine(e.emitterFlags);
    d.flags = ModelFileEmitterFlagsToEngine(e.flags);
    d.alignmentType = ModelFileAlignmentToEngine(e.alignmentType);
    d.spawnShape = ModelFileSpawnShapeToEngine(e.spawnShape);
    // Only these two mapped words can turn the record down; the affinity and flag words are used
    // as the maps return them.
    if (d.alignmentType == MODEL_FILE_CODE_INVALID || d.spawnShape == MODEL_FILE_CODE_INVALID)
        return false;
    d.alignmentDir = {e.alignmentDir[0], e.alignmentDir[1], e.alignmentDir[2]};
    // The copies in this function take their length from the destination, so a field changed in
    // one struct must change in the other as well.
    memcpy(d.acceleration, e.acceleration, sizeof(d.acceleration));
    memcpy(d.accelerationDistRange, e.accelerationDistRange, sizeof(d.accelerationDistRange));
    memcpy(d.accelerationDistSpeed, e.accelerationDistSpeed, sizeof(d.accelerationDistSpeed));
    memcpy(d.colorBegin, e.colorBegin, sizeof(d.colorBegin));
    memcpy(d.colorEnd, e.colorEnd, sizeof(d.colorEnd));
    d.colorPeriod = e.colorPeriod;
    memcpy(d.colorFalloff, e.colorFalloff, sizeof(d.colorFalloff));
    d.drag = e.drag;
    memcpy(d.lifetime, e.lifetime, sizeof(d.lifetime));
    d.offset = e.offset;
    d.rotationDrag = e.rotationDrag;
    // Both elements are scaled alike: a stored {90, 180} becomes about {1.571, 3.142}.
    for (int i = 0; i < 2; ++i) {
        d.rotationInitial[i] = e.rotationInitial[i] * DEGREES_TO_RADIANS;
        d.rotationChange[i] = e.rotationChange[i] * DEGREES_TO_RADIANS;
    }
    memcpy(d.scaleInitial, e.scaleInitial, sizeof(d.scaleInitial));
    memcpy(d.scaleChange, e.scaleChange, sizeof(d.scaleChange));
    memcpy(d.velocity, e.velocity, sizeof(d.velocity));
    memcpy(d.velocityDistRange, e.velocityDistRange, sizeof(d.velocityDistRange));
    memcpy(d.velocityDistSpeed, e.velocityDistSpeed, sizeof(d.velocityDistSpeed));
    memcpy(d.velocityInherit, e.velocityInherit, sizeof(d.velocityInherit));
    memcpy(d.spawnGroupSize, e.spawnGroupSize, sizeof(d.spawnGroupSize));
    d.spawnPeriod = e.spawnPeriod;
    d.spawnProbability = e.spawnProbability;
    memcpy(d.spawnRadius, e.spawnRadius, sizeof(d.spawnRadius));
    memcpy(d.spawnWindEmit, e.spawnWindEmit, sizeof(d.spawnWindEmit));
    memcpy(d.spawnWindSpeed, e.spawnWindSpeed, sizeof(d.spawnWindSpeed));
    memcpy(d.texCoordRect, e.texCoordRect, sizeof(d.texCoordRect));
    d.windInfluence = e.windInfluence * WIND_INFLUENCE_SCALE;
    return true;
}

// A curve of the file as the cloud takes it: (time, value) pairs.
std::vector<GrCloudCurveKey> CurveKeys(const ModelParticleCurve& curve) {
    // The file counts single floats, so 4 floats make 2 keys; an odd last float is dropped.
    // GrCloudCurveKey must stay two packed floats for the copy to line up.
    std::vector<GrCloudCurveKey> keys(curve.keys.count / 2);
    // An empty curve skips the copy, since its data pointer need not point at anything.
    if (!keys.empty())
        memcpy(static_cast<void*>(keys.data()), curve.keys.data, sizeof(GrCloudCurveKey) * keys.size());
    return keys;
}

// Works on a half-built entry too: null obstacles and a null cloud are passed over. The list is
// cleared and the cloud set to null, so that a second call releases nothing twice.
void ReleaseEntry(ModelCloudEntry& entry) {
    for (ModelEffectObstacle& o : entry.obstacles)
        if (o.obstacle)
            o.obstacle->Release();
    entry.obstacles.clear();
    if (entry.cloud)
        entry.cloud->Release();
    entry.cloud = nullptr;
}

// The engine's emitter flags of the emitter added to the cloud; 0 for one
// left out.
uint32_t AddEmitter(CModel* model, const ModelParticleEmitter& record, ModelCloudEntry* entry) {
    // Every check that can leave the emitter out stands before GrCloudAddEmitter. A return after
    // that call would leave the cloud with an emitter that the entry does not list and the update
    // would not place.
    const int32_t bone = model->GetBoneIndex(record.bone);
    if (bone < 0) {
        ModelEffectLogInvalidBone(model, "Emitter");
        return 0;
    }
    // Both curves are tested here although they are set further down, because by then the emitter
    // is already in the cloud. A null curve passes, since a preset takes its place.
    for (const ModelParticleCurve* c : {record.opacityCurve, record.scaleCurve})
        if (c && ModelFileCurveToEngine(ModelLoadRecord(c).curveType) == MODEL_FILE_CODE_INVALID) {
            ModelLog(model, LOG_ERROR, "Emitter with curve type %u is skipped", ModelLoadRecord(c).curveType);
            return 0;
        }
    GrCloudEmitterData data;
    if (!Convert(record, &data)) {
        ModelLog(model, LOG_ERROR, "Emitter with shape %u or alignment %u is skipped", record.spawnShape,
                 record.alignmentType);
        return 0;
    }
    // The spawn period has a test of its own, so an infinite or NaN period is turned away along
    // with data the cloud calls invalid.
    if (!GrCloudEmitterDataIsValid(data) || !std::isfinite(data.spawnPeriod)) {
        ModelLog(model, LOG_ERROR, "Emitter with spawn period %g or shape %u is skipped",
                 static_cast<double>(data.spawnPeriod), data.spawnShape);
        return 0;
    }
    // Only a performance note: the emitter is still added. Group sizes {0, 1} or lifetimes {0,
    // 0.5} can yield particles and are not logged. Writing the tests as !(x > 0) makes a NaN count
    // as zero.
    if ((!(data.spawnGroupSize[0] > 0) && !(data.spawnGroupSize[1] > 0)) || !(data.lifetime[1] > 0)) {
        char token[32], name[256] = "";
        TokenToString(record.bone, token, sizeof(token));
        if (const wchar* n = model->GetName())
            StrUtf16ToUtf8(name, n, sizeof(name));
        ModelLog(model, LOG_PERF, "Emitter \"%s\" from file \"%s\" has zero particle emission", token, name);
    }
    // The spawn period and radii are copied from the converted data because
    // ModelCloudsResetDefaults needs them after animations have changed the cloud's own values.
    ModelCloudEmitter emitter = {
        bone, record.bone, GrCloudAddEmitter(entry->cloud, data), false, {}, 0.0f, data.spawnPeriod,
        {data.spawnRadius[0], data.spawnRadius[1]}};
    // Copied bytewise, as the record may lie unaligned. When the matrix is not valid hasLocal
    // stays false, and the emitter sits right at its bone.
    if (record.transform) {
        memcpy(&emitter.local, record.transform, sizeof(emitter.local));
        emitter.hasLocal = MathMat34IsValid(emitter.local);
    }
    // The frame rate is kept in the entry for the reset; without a flipbook it stays 0.
    if (const ModelParticleFlipbook* fb = record.flipbook) {
        const ModelParticleFlipbook f = ModelLoadRecord(fb);
        emitter.fps = f.fps;
        GrCloudSetEmitterFlipbook(entry->cloud, emitter.emitter, (data.flags & GR_CLOUD_FLAG_FLIPBOOK_RANDOM_START) != 0,
                                  f.columns, f.rows, f.start, f.count, f.fps);
    }
    // A curve wins over the preset, which is used only when the record has no curve; scale follows
    // the same rule below. The type's conversion cannot fail here, having been checked before the
    // emitter was added.
    if (const ModelParticleCurve* c = record.opacityCurve) {
        const ModelParticleCurve curve = ModelLoadRecord(c);
        const std::vector<GrCloudCurveKey> keys = CurveKeys(curve);
        GrCloudSetEmitterOpacityCurve(entry->cloud, emitter.emitter, ModelFileCurveToEngine(curve.curveType),
                                      static_cast<uint32_t>(keys.size()), keys.data());
    } else {
        GrCloudSetEmitterOpacityPreset(entry->cloud, emitter.emitter, record.opacityCurvePreset);
    }
    if (const ModelParticleCurve* c = record.scaleCurve) {
        const ModelParticleCurve curve = ModelLoadRecord(c);
        const std::vector<GrCloudCurveKey> keys = CurveKeys(curve);
        GrCloudSetEmitterScaleCurve(entry->cloud, emitter.emitter, ModelFileCurveToEngine(curve.curveType),
                                    static_cast<uint32_t>(keys.size()), keys.data());
    } else {
        GrCloudSetEmitterScalePreset(entry->cloud, emitter.emitter, record.scaleCurvePreset);
    }
    entry->emitters.push_back(emitter);
    // An emitter without flags also returns 0, so the result does not tell whether the emitter was
    // added.
    return data.emitterFlags;
}

// *outLowDetail: some emitter emits only at low detail and none only at
// high detail.
bool CreateCloud(CModel* model, const ModelFileData* data, uint32_t index, const ModelParticleCloud& record,
                 ModelCloudEntry* entry, bool* outLowDetail) {
    // All false returns come before GrCloudCreate, so a rejected record leaves the entry without a
    // cloud or obstacles.
    const ModelCloudData* clouds = data->cloudData;
    if (!GrCloudFvfIsValid(record.fvf)) {
        ModelLog(model, LOG_ERROR, "Cloud %u has vertex format 0x%x", index, record.fvf);
        return false;
    }
    // One emitter index out of range rejects the whole cloud, while a bad obstacle index further
    // down costs just that obstacle.
    const std::vector<uint32_t> emitters = ModelCopyRecords(record.emitterIndices);
    for (uint32_t e : emitters)
        if (e >= clouds->emitters.count) {
            ModelLog(model, LOG_ERROR, "Cloud %u uses emitter %u of %u", index, e, clouds->emitters.count);
            return false;
        }
    const Vec3 acceleration = {record.acceleration[0], record.acceleration[1], record.acceleration[2]};
    const Vec3 velocity = {record.velocity[0], record.velocity[1], record.velocity[2]};
    // The size passed counts all listed emitters, including those AddEmitter may still leave out.
    entry->cloud = GrCloudCreate(acceleration, velocity, record.drag, record.fvf,
                                 static_cast<uint32_t>(emitters.size()));
    // Flags are gathered by OR, and emitters left out add 0. One emitter with ONLY_A beside one
    // without flags makes a low-detail cloud; beside one with ONLY_B it does not.
    uint32_t emitterFlags = 0;
    for (uint32_t e : emitters)
        emitterFlags |= AddEmitter(model, ModelLoadRecord(clouds->emitters.data + e), entry);
    *outLowDetail = (emitterFlags & GR_CLOUD_EMITTER_ONLY_A) && !(emitterFlags & GR_CLOUD_EMITTER_ONLY_B);

    const std::vector<uint32_t> obstacles = ModelCopyRecords(record.obstacleIndices);
    for (uint32_t o : obstacles) {
        if (o >= data->obstacles.count) {
            ModelLog(model, LOG_ERROR, "Cloud %u uses obstacle %u of %u", index, o, data->obstacles.count);
            continue;
        }
        // The file's obstacles form one list for several uses, so an obstacle named by the cloud
        // still needs the cloud bit and is otherwise passed over without a log line.
        const ModelObstacleData file = ModelLoadRecord(data->obstacles.data + o);
        if (!(ModelFileObstacleFlagsToEngine(file.flags) & MODEL_OBSTACLE_FLAG_CLOUD))
            continue;
        ModelEffectObstacle obstacle;
        // After a failure both bone and obstacle are read, so ModelEffectCreateObstacle has to set
        // them before it returns false: the bone picks the message, and an obstacle already made
        // is released here.
        if (!ModelEffectCreateObstacle(model, file, &obstacle)) {
            if (obstacle.bone < 0)
                ModelEffectLogInvalidBone(model, "Obstacle");
            else
                ModelLog(model, LOG_ERROR, "Cloud %u: obstacle %u is unusable", index, o);
            if (obstacle.obstacle)
                obstacle.obstacle->Release();
            continue;
        }
        GrCloudAddObstacle(entry->cloud, obstacle.obstacle);
        // The entry keeps the pointer so that the update can place the obstacle and ReleaseEntry
        // can drop its reference.
        entry->obstacles.push_back(obstacle);
    }
    return true;
}

// The emitter segments of a model's skeleton data: both bones' world
// positions.
uint32_t AppendSegments(const CModel* model, GrCloudBoneSegment* out, uint32_t count, uint32_t capacity) {
    // A model whose bank file, skeleton or pose is not there yet adds nothing, and the count comes
    // back unchanged so calls can be chained.
    const ModelAnimBankDirectory* bank = model->m_animationBanks;
    if (!bank || !bank->bankModelFile->IsReady() || !model->m_skeleton || !model->m_worldPose)
        return count;
    const ModelSkeletonData* data = bank->bankModelFile->GetSkeletonData();
    for (uint32_t i = 0; data && i < data->emitterBones.count && count < capacity; ++i) {
        // Two 16-bit bone indices share a word, the first in the low half: 0x00010000 joins bones
        // 0 and 1. A pair naming a bone the skeleton lacks is skipped and takes no room in out.
        uint32_t pair;
        memcpy(&pair, &data->emitterBones.data[i], sizeof(pair));
        const uint32_t a = pair & 0xFFFF, b = pair >> 16;
        if (a >= model->m_skeleton->BoneCount || b >= model->m_skeleton->BoneCount)
            continue;
        out[count++] = {model->GetBoneWorldPosition(a), model->GetBoneWorldPosition(b)};
    }
    return count;
}

}  // namespace

// userData must be the CModel that the update passes as owner. Linked children are visited one
// level deep, appending behind the model's own segments until capacity is reached.
uint32_t ModelCloudBoneSegments(void* userData, bool withLinked, GrCloudBoneSegment* out, uint32_t capacity) {
    const CModel* model = static_cast<const CModel*>(userData);
    uint32_t count = AppendSegments(model, out, 0, capacity);
    if (withLinked && model->m_linkc)
        for (const ModelLinkGroup* g = model->m_linkc->groups.Head(); g; g = model->m_linkc->groups.Next(g))
            for (const ModelLinkRecord& link : g->links)
                count = AppendSegments(link.child, out, count, capacity);
    // Elements 3, 7 and 11 are the translation column of the 3x4 matrix. With a capacity of 0
    // nothing may be written, so the result is 0.
    if (!count && capacity) {
        const Vec3 at = {model->m_transform.m[3], model->m_transform.m[7], model->m_transform.m[11]};
        out[count++] = {at, at};
    }
    return count;
}

uint32_t ModelCloudsBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                          const ModelMaterialData* const* materials, const ModelEffectBuildOut& out) {
    // Runs before the early return, so that building from data without clouds also drops those of
    // the last build.
    ModelCloudsRelease(model);
    if (!data || !data->cloudData || !data->cloudData->clouds.count)
        return 0;
    auto* component = new ModelCloudComponent;
    component->firstSubmodel = model->m_submodelData.Count();
    const ModelCloudData* clouds = data->cloudData;
    for (uint32_t i = 0; i < clouds->clouds.count; ++i) {
        const ModelParticleCloud record = ModelLoadRecord(clouds->clouds.data + i);
        // No material means the permutation does not draw this cloud, which is normal and not
        // logged.
        const ModelMaterialData* material = ModelEffectMaterialAt(record.materialIndex, materialCount, materials);
        if (!material)
            continue;
        ModelCloudEntry entry = {nullptr, 0, {}, {}};
        bool lowDetail = false;
        if (!CreateCloud(model, data, i, record, &entry, &lowDetail)) {
            ReleaseEntry(entry);
            continue;
        }
        // Read before the append, when the count equals the index the new submodel will get.
        entry.submodel = model->m_submodelData.Count();
        // Token 0 means the record names no bone, passed on as -1.
        const int32_t bone = record.bone ? model->GetBoneIndex(record.bone) : -1;
        ModelEffectAddSubmodel(model, material, entry.cloud, bone, out);
        // The submodel is looked up after the append, since growing the array may move its
        // elements.
        if (lowDetail) {
            ModelSubmodel& submodel = model->m_submodelData[entry.submodel];
            submodel.flags |= SUBMODEL_FLAG_LEVEL_MESH;
            submodel.level = 2;
        }
        // From here the component owns the references; ModelCloudEntry has no destructor that
        // releases, so the moved-from entry needs no care.
        component->clouds.push_back(std::move(entry));
    }
    if (component->clouds.empty()) {
        delete component;
        return 0;
    }
    model->m_cloudc = component;
    return static_cast<uint32_t>(component->clouds.size());
}

void ModelCloudsRelease(CModel* model) {
    ModelCloudComponent* component = model->m_cloudc;
    if (!component)
        return;
    // Detached first, so the model does not point at a component that is being taken apart. A
    // second call finds null and returns.
    model->m_cloudc = nullptr;
    for (ModelCloudEntry& entry : component->clouds)
        ReleaseEntry(entry);
    delete component;
}

void ModelCloudsUpdate(CModel* model, float t, const Vec3& windForce) {
    ModelCloudComponent* component = model->m_cloudc;
    if (!component)
        return;
    const float windSpeed = std::sqrt(windForce.x * windForce.x + windForce.y * windForce.y + windForce.z * windForce.z);
    // The threshold keeps a near-zero force from being divided by its length. A force of (3, 0, 4)
    // gives speed 5 and direction (0.6, 0, 0.8).
    const Vec3 windDirection =
        windSpeed > 1e-6f ? Vec3{windForce.x / windSpeed, windForce.y / windSpeed, windForce.z / windSpeed}
                          : Vec3{0, 0, 0};
    // Between levels 1 and 2 both bits are set, so emitters of either detail run during the
    // change: 1.5 gives 6, while exactly 1 gives 2 and exactly 2 gives 4.
    uint32_t lodFlags = 0;
    if (model->m_lod > 1.0f)
        lodFlags |= 4;
    if (model->m_lod < 2.0f)
        lodFlags |= 2;
    const bool hidden = (model->m_flags & MODEL_FLAG_HIDDEN) != 0;
    const bool stopping = (model->m_flags & MODEL_FLAG_EFFECTS_STOPPING) != 0;
    // A linked model takes its bone segments from its parent.
    CModel* owner = model->m_parent ? model->m_parent : model;
    TFArray<IGrObstacle*> external;
    ModelObstaclesGatherFree(model, &external);
    for (ModelCloudEntry& entry : component->clouds) {
        // With no time passed nothing is placed, but the clouds are still advanced below.
        if (t > 0.000001f) {
            for (const ModelCloudEmitter& e : entry.emitters) {
                Mat34 bone;
                // An emitter whose bone has no usable matrix keeps the transform of the last pass.
                if (!model->GetWorldBoneMatrix(e.bone, &bone) || !MathMat34IsValid(bone))
                    continue;
                Mat34 transform = bone;
                // Local first, then bone: an offset of 5 on x under an unrotated bone at x = 2
                // lands at 7.
                if (e.hasLocal)
                    MathMat34Multiply(&transform, e.local, bone);
                const bool shown = model->IsBoneShown(e.bone) && !hidden && !stopping;
                GrCloudSetEmitterTransform(entry.cloud, e.emitter, transform, lodFlags | (shown ? 1u : 0u));
            }
            // Stopping is left out on purpose of the obstacle's switch: emitters go quiet, but
            // particles still alive go on colliding.
            for (const ModelEffectObstacle& o : entry.obstacles)
                ModelEffectPlaceObstacle(model, o, model->IsBoneShown(o.bone) && !hidden);
        }
        GrCloudAdvance(model->m_scene, entry.cloud, t, windDirection, windSpeed, external.Count(), external.Ptr(), ModelCloudBoneSegments,
                       owner);
    }
}

float ModelCloudsTimeLeft(const CModel* model) {
    float left = 0.0f;
    if (model->m_cloudc)
        for (const ModelCloudEntry& entry : model->m_cloudc->clouds)
            left = std::max(left, GrCloudGetMaxRemainingLife(entry.cloud));
    return left;
}

// Undoes what animations set, from the values AddEmitter stored. The radii go in as maximum, then
// minimum, the reverse of their order in spawnRadius.
void ModelCloudsResetDefaults(CModel* model) {
    if (!model->m_cloudc)
        return;
    const float one = 1.0f;
    for (const ModelCloudEntry& cloud : model->m_cloudc->clouds)
        if (cloud.cloud)
            for (const ModelCloudEmitter& e : cloud.emitters)
                GrCloudSetEmitterProperties(cloud.cloud, e.emitter, &one, &one, &one, &one, &one, &e.fps,
                                            &e.spawnPeriod, &e.spawnRadius[1], &e.spawnRadius[0], &one);
}

}  // namespace NModel
