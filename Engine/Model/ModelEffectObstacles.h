#pragma once
// The collision obstacles of a model file that are not part of one cloud or
// cloth: bone-bound ones, which the model puts into its scene, and free
// ones, which every cloud of the model collides with. Both follow their
// bones in the animate pass.

#include "Core/Collections/Array.h"
#include "Engine/Model/ModelEffectBuild.h"

#include <vector>

class CIGrScene;

namespace NModel {

// Bits of an obstacle record's flags (after the file format's map).
constexpr uint32_t MODEL_OBSTACLE_FLAG_CLOUD = 0x1;
constexpr uint32_t MODEL_OBSTACLE_FLAG_FREE = 0x2;
constexpr uint32_t MODEL_OBSTACLE_FLAG_BONE_BOUND = 0x4;

struct ModelObstacleEntry {
    uint64_t token;
    ModelEffectObstacle obstacle;
};

struct ModelObstacleComponent {
    std::vector<ModelObstacleEntry> boneBound;
    std::vector<ModelObstacleEntry> free;
};

// The obstacles of the file's table with a bone in the skeleton; those on
// missing bones or with unusable records are left out. Returns how many
// were made.
uint32_t ModelObstaclesBuild(CModel* model, const ModelFileData* data);
void ModelObstaclesRelease(CModel* model);
// Hands the scene to every bone-bound obstacle.
void ModelObstaclesSetScene(CModel* model, CIGrScene* scene);
// Switches every obstacle with its bone and, once time has passed, moves it
// to the bone.
void ModelObstaclesPlace(CModel* model, float t);
// Appends the free obstacles that are enabled.
void ModelObstaclesGatherFree(const CModel* model, TFArray<IGrObstacle*>* out);

}  // namespace NModel
