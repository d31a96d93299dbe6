#pragma once
// The cloth component of a model: one simulated cloth per cloth record of
// the model file that the selected permutation draws, each with the
// obstacles it collides with, and the file's soft bodies. Each is a
// submodel of the graphics model, drawn from its dynamic geometry set.
// Records that do not describe a usable cloth are logged and skipped.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/ModelEffectBuild.h"

#include <vector>

class CIGrCloth;
class CIGrIdObject;
class CIGrMaterial;
class IGrObstacle;
class IGrSoftBody;

namespace NModel {

class CModel;
struct ModelFileData;
struct ModelMaterialData;

using ModelClothObstacle = ModelEffectObstacle;

struct ModelClothEntry {
    int32_t bone;  // the bone that shows the cloth, -1 for none
    CIGrCloth* cloth;
    uint32_t submodel;
    std::vector<ModelClothObstacle> obstacles;
    std::vector<uint32_t> bones;  // the bone of each of the cloth's weight groups
};

struct ModelSoftBodyEntry {
    IGrSoftBody* body;
    uint32_t submodel;
};

struct ModelClothComponent {
    std::vector<ModelClothEntry> cloth;
    std::vector<ModelSoftBodyEntry> softBodies;
    uint32_t firstClothSubmodel = 0;
    uint32_t firstSoftBodySubmodel = 0;
};

// Appends a submodel for every cloth record and soft body whose material
// the permutation's list holds; creates the model's cloth component when
// there is any. Returns the number of submodels added.
uint32_t ModelClothBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                         const ModelMaterialData* const* materials, const ModelEffectBuildOut& out);
// Lets go of every cloth, obstacle and soft body and of the component.
void ModelClothRelease(CModel* model);
// Places the model's own obstacles (ModelObstaclesPlace), moves the cloth
// obstacles to their bones and steps every shown cloth by t.
void ModelClothUpdate(CModel* model, float t, const Vec3& windForce);
void ModelClothSetLod(CModel* model, uint32_t level);
void ModelClothSetState(CModel* model, uint32_t value);
bool ModelClothAny(const CModel* model);

}  // namespace NModel
