#pragma once
// Morph targets: a morph target's weight, as models store them and merges
// bake them, and the blend of weighted position and normal deltas over a
// mesh's rest vertices.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

#include <vector>

class CIGrAppDynaset;
class CIGrIdObject;

namespace NModel {

class CModel;
class CModelFile;
struct ModelMeshMorphTarget;

struct ModelMorphWeight {
    uint64_t key;  // the morph target's token
    float weight;
    uint32_t word;
};

// Weights below this magnitude leave a target out.
constexpr float MODEL_MORPH_MIN_WEIGHT = 1e-6f;
constexpr uint32_t MODEL_MORPH_STACK_WEIGHTS = 64;

// Copies the position and the normal or packed tangent frame of every
// vertex from source to destination (both in their vertex formats, which
// must share the normal and frame layout), then adds each target's
// weighted deltas, widening the bounds by every moved position. A delta
// naming a vertex past vertexCount is skipped and logged. False, with
// nothing written, when the two formats disagree.
bool ModelBlendMorphTargets(uint32_t targetCount, const ModelMeshMorphTarget* targets, const float* weights,
                            const uint8_t* source, uint32_t sourceFvf, uint8_t* destination, uint32_t destinationFvf,
                            uint32_t vertexCount, Vec3* boundsMin, Vec3* boundsMax);
// One weight per target: the weight table's entry of the target's mesh
// token (first match), else 0.
void ModelMorphWeightsByToken(uint32_t targetCount, const ModelMeshMorphTarget* targets,
                              const TFArray<ModelMorphWeight>& table, TFArray<float>* out);

// The dynamic vertex buffer of a skinned submodel: it holds the mesh's rest
// vertices with the weighted deltas of its morph targets added.
struct ModelMorphBuffer {
    uint32_t submodel;
    uint32_t meshIndex;
    CIGrAppDynaset* dynaset;  // one reference
};

struct ModelMorphComponent {
    std::vector<ModelMorphBuffer> buffers;
};

// The skinned geometry of a mesh of the model's one geometry file: a new
// dynamic buffer filled with the mesh's rest vertices and indices, kept by
// the model for its morphs. Returns it with one reference for the caller;
// null (logged) when it cannot be made.
CIGrIdObject* ModelMorphCreateBuffer(CModel* model, CModelFile* file, uint32_t meshIndex, uint32_t submodel);
// Blends every buffer's morph targets with the weights of the model's
// weight table (by token) when the table changed, or at once with force;
// a model faded out fully waits unless forced.
void ModelMorphsApply(CModel* model, bool force);
void ModelMorphsRelease(CModel* model);

}  // namespace NModel
