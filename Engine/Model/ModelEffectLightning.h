#pragma once
// The lightning of a model: one graphics lightning system per system record
// of the model file that the selected permutation draws, with its bolts and
// their node trees on bones. Each system is a submodel of the graphics
// model, drawn from the system's dynaset. The animate pass switches the
// bolts with their bones, places the nodes and steps the systems.
//
// The file's bolt and node flags are the effects layer's own: they pass as
// they are. Each system is known to the effect component by its bone token
// with one action point per distinct node bone, so that a node can take
// its transform from a bone of another model.

#include "Core/Basics/Vector.h"
#include "Engine/Model/ModelEffectBuild.h"

#include <vector>

class IGrLightningBolt;
class IGrLightningNode;
class IGrLightningSystem;

namespace NModel {

struct ModelLightningNodeEntry {
    int32_t bone;  // switches the node with this model's bone
    uint32_t point;  // the system's action point that gives the transform
    IGrLightningNode* node;
};

struct ModelLightningBoltEntry {
    int32_t bone;  // -1 without a bone: always enabled
    uint64_t token;  // the file's bone token, which animations name it by
    IGrLightningBolt* bolt;
    std::vector<ModelLightningNodeEntry> nodes;
    // The file's values of what animations change.
    uint32_t colorBegin[3];
    uint32_t colorEnd[3];
    float fps;
};

struct ModelLightningEntry {
    uint64_t token;
    IGrLightningSystem* system;
    uint32_t submodel;
    std::vector<ModelLightningBoltEntry> bolts;
};

struct ModelLightningComponent {
    std::vector<ModelLightningEntry> systems;
};

// Appends a submodel for every lightning system whose material the
// permutation's list holds; records that do not describe a usable system
// (bad vertex format, bolt or node indices outside the file's arrays, node
// links that do not form trees) are logged and skipped, nodes on missing
// bones too. Returns the number of submodels added.
uint32_t ModelLightningBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                             const ModelMaterialData* const* materials, const ModelEffectBuildOut& out);
void ModelLightningRelease(CModel* model);
// Every bolt back to the file's colours and frame rate.
void ModelLightningResetDefaults(CModel* model);
// Switches the bolts with their bones, places the nodes (at the bone of the
// model an action point names, else at their own) and steps the systems.
void ModelLightningUpdate(CModel* model, float t);
// The longest time a live bolt still lives; 0 without lightning.
float ModelLightningTimeLeft(const CModel* model);

}  // namespace NModel
