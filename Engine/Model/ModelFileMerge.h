#pragma once
// The merge of a model's parts: the newest model records of several model
// files bound to one skeleton become one record, with equal materials kept
// once, meshes of one material combined up to the bone limit of a mesh,
// cloth optionally turned into meshes, seams welded, chosen morphs baked in
// and obstacles, action offsets, bone offsets and cloth gathered. The
// properties and tool records of the parts merge alike.
//
// Everything made lives on the given temporary heap and may point into the
// parts, which must outlive it. The parts come from files: a broken
// invariant is logged as an Error with its text and the merge returns null,
// so that the load fails.

#include "Core/Basics/Types.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelMorph.h"

struct TempHeap;

namespace NModel {

enum EModelMergeFlags : uint32_t {
    MODEL_MERGE_BAKE_MORPHS = 0x1,       // morph weights baked into the vertices, morph targets dropped
    MODEL_MERGE_NO_UPCAST = 0x2,         // rigid vertices never become skinned ones
    MODEL_MERGE_CLOTH_TO_MESH = 0x4,     // eligible cloth becomes meshes
};

constexpr uint32_t MODEL_MERGE_MAX_BONES = 64;        // bone bindings of one merged mesh
constexpr uint32_t MODEL_MERGE_MAX_VERTICES = 65534;  // vertices of one merged mesh
constexpr uint32_t MODEL_CLOTH_FLAG_TO_MESH = 0x20;
constexpr uint32_t MODEL_MATERIAL_FLAG_TWO_SIDED = 0x100;
constexpr uint32_t MODEL_MATERIAL_FLAG_NORMALS = 0x08;
constexpr uint32_t MODEL_MATERIAL_FLAG_TANGENTS = 0x800;
constexpr uint16_t MODEL_CLOTH_CONSTRAINT_WELD = 2;


// Null (logged) when the parts break an invariant of the merge.
ModelFileData* ModelFileMerge(TempHeap* heap, uint32_t partCount, const ModelFileData* const* parts,
                              const ModelSkeletonData* skeletonData, uint32_t flags, uint32_t morphCount,
                              const ModelMorphWeight* morphs, uint64_t permutationToken);
// All parts' properties in part order; no fixed offsets.
ModelFileProperties* ModelFileMergeProperties(TempHeap* heap, uint32_t partCount,
                                              const ModelFileProperties* const* parts);
// Blit textures and material names concatenated, permutation tokens as a
// sorted set; entries of parts may be null.
ModelFileTool* ModelFileMergeTool(TempHeap* heap, uint32_t partCount, const ModelFileTool* const* parts);

// The hash that decides which materials are equal: file names without case,
// flags, sort order and per texture its file name, flags, token and blit id.
uint32_t ModelMergeMaterialHash(const ModelMaterialData* material);
// Rescales four bone weights to sum 255 (four zeros stay).
void ModelMergeNormalizeWeights(uint8_t weights[4]);

}  // namespace NModel
