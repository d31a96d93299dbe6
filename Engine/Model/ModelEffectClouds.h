#pragma once
// The particle clouds of a model: one graphics cloud per cloud record of
// the model file that the selected permutation draws, with its emitters on
// bones and the obstacles it collides with. Each cloud is a submodel of the
// graphics model, drawn from the cloud itself. The animate pass places the
// emitters and obstacles at their bones and steps the clouds.
//
// The file's emitter words (affinity, flags, emitter flags, alignment and
// spawn shape) go through the file format's maps; emitters that spawn on
// bones get the emitter segments of the owner model (the parent of a
// linked model), and of its linked children for the attached shape.

#include "Core/Basics/Vector.h"
#include "Engine/Model/ModelEffectBuild.h"

#include <vector>

class CIGrCloud;
struct GrCloudBoneSegment;

namespace NModel {

struct ModelCloudEmitter {
    int32_t bone;
    uint64_t token;  // the file's bone token, which animations name it by
    uint32_t emitter;  // index in the cloud
    bool hasLocal;
    Mat34 local;  // applied before the bone's world transform
    // The file's values of what animations change.
    float fps;  // of the flipbook, 0 without one
    float spawnPeriod;
    float spawnRadius[2];  // min, max
};

struct ModelCloudEntry {
    CIGrCloud* cloud;
    uint32_t submodel;
    std::vector<ModelCloudEmitter> emitters;
    std::vector<ModelEffectObstacle> obstacles;
};

struct ModelCloudComponent {
    std::vector<ModelCloudEntry> clouds;
    uint32_t firstSubmodel = 0;
};

// Appends a submodel for every cloud whose material the permutation's list
// holds; records that do not describe a usable cloud are logged and
// skipped, emitters and obstacles on missing bones too. Returns the number
// of submodels added.
uint32_t ModelCloudsBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                          const ModelMaterialData* const* materials, const ModelEffectBuildOut& out);
// The cloud step's bone callback: the emitter segments of the model's
// skeleton data (both bones' world positions), with withLinked those of
// its linked children too, at most capacity; one segment from the model's
// position to itself when there is none.
uint32_t ModelCloudBoneSegments(void* model, bool withLinked, GrCloudBoneSegment* out, uint32_t capacity);
void ModelCloudsRelease(CModel* model);
// Every emitter back to the file's values: factors of 1, the file's frame
// rate, spawn period and spawn radii.
void ModelCloudsResetDefaults(CModel* model);
// Places the emitters and obstacles and starts each cloud's step, with the
// model's scene and its enabled free obstacles.
void ModelCloudsUpdate(CModel* model, float t, const Vec3& windForce);
// The longest time a cloud's particles still live; 0 without clouds.
float ModelCloudsTimeLeft(const CModel* model);

}  // namespace NModel
