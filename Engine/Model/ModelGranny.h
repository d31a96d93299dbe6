#pragma once
// The model runtime's layer over the model kit: vertex layouts and vertex
// format bits, material settings, bones, track masks and animations found by
// name token, animation controls from play requests, matrices between the
// engine's 3x4 form and the kit's 4x4 form, and small numeric helpers.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Kits/Model/ModelKit.h"

namespace NModel {

constexpr uint32_t MAX_GRANNY_VERTEX_ELEMENTS = 16;
constexpr uint32_t GRANNY_VERTEX_ATTRIBUTE_COUNT = 28;

struct GrannyVertexAttribute {
    const char* name;
    uint32_t fvf;
    uint32_t kitType;
    uint32_t components;
};
extern const GrannyVertexAttribute s_grannyVertexAttributes[GRANNY_VERTEX_ATTRIBUTE_COUNT];
extern const uint32_t MODEL_TO_GR_SORT[17];

}  // namespace NModel

// Vertex layouts. The FVF bits of a layout: 0 when a member's name is none
// of the table's (logged "Unknown granny vertex attribute - %s") or the
// layout has no end within MAX_GRANNY_VERTEX_ELEMENTS - 1 members; files
// with such meshes are refused.
uint32_t ModelGrannyLayoutFvf(const Kit::KitVertexMember* layout);
// The layout of the mesh's primary vertex data, or with morph set of its
// first morph target (0 when it has none).
uint32_t ModelGrannyMeshFvf(const Kit::KitMesh* mesh, bool morph);
// Writes the layout of the bits into out (capacity members, zeroed first),
// members in table order, closed by the end member; names, when given, gets
// each member's name. False when a bit has no table entry or the end member
// does not fit.
bool ModelGrannyVertexTypeFromFvf(uint32_t fvf, uint32_t capacity, Kit::KitVertexMember* out, const char** names);
// 1 when the layout has both a tangent and a binormal.
uint32_t ModelGrannyHasTangentFrame(const Kit::KitVertexMember* layout);

// Materials.
uint32_t ModelGrannyMaterialFlags(const NModel::ModelMaterialData* material);
// False for a sort order outside the table (such files are refused).
bool ModelGrannySortOrder(const NModel::ModelMaterialData* material, uint32_t* sortOrder);

// Bones. A bone's short token is the token of its name after the first ':'.
uint64_t ModelGrannyNameToken(const char* name);
uint64_t ModelGrannyBoneToken(const Kit::KitSkeleton* skeleton, uint32_t index);
int32_t ModelGrannyFindBone(const Kit::KitSkeleton* skeleton, uint64_t token);
const Kit::KitBone* ModelGrannyGetBone(const Kit::KitSkeleton* skeleton, uint64_t token);
void ModelGrannyChildBones(const Kit::KitSkeleton* skeleton, int32_t parent, TFArray<uint32_t>* out);

// Track masks. A kit mask written here holds one weight per bone.
const NModel::ModelTrackMask* ModelGrannyFindTrackMask(const NModel::ModelSkeletonData* skeletonData, uint64_t token);
void ModelGrannyTrackMaskFull(uint32_t boneCount, Kit::KitTrackMask* mask);
void ModelGrannyTrackMaskFromTokens(const NModel::ModelSkeletonData* skeletonData, uint32_t count,
                                    const uint64_t* tokens, Kit::KitTrackMask* mask);

// Animations. Every hit moves the process-wide variant counter on.
const NModel::ModelAnimationData* ModelGrannyFindAnimation(const NModel::ModelFileAnimationBank* anim, uint64_t token);
void ModelGrannyFindAnimations(const NModel::ModelFileAnimationBank* anim, uint32_t count, const uint64_t* tokens,
                               const NModel::ModelAnimationData** out);
const NModel::ModelCompoundAnimationData* ModelGrannyFindCompound(const NModel::ModelFileAnimationBank* anim,
                                                                  uint64_t token);
uint32_t ModelGrannyGetVariantCounter();
void ModelGrannySetVariantCounter(uint32_t value);

// Controls.
Kit::KitControl* ModelGrannyCreateControl(const Kit::KitModel* animModel, const Kit::KitAnimation* animation,
                                          Kit::KitModelInstance* instance, const Kit::KitTrackMask* trackMask,
                                          const Kit::KitMirrorMap* mirrorMap, uint32_t trackGroup, float startTime,
                                          float delay, bool noRetarget, float speed, float easeIn, float easeOut,
                                          float length, float offset);
float ModelGrannyEaseOutControl(Kit::KitControl* control, bool curve, float time, float duration, bool minimum);
void ModelGrannyEndControlAt(Kit::KitControl* control, float time);

// Mirroring: the bone symmetry table of a skeleton, and the name callback
// that builds a mirror map from it. Always 1.
struct ModelGrannySymmetryTable {
    uint32_t count;
    const NModel::ModelBoneSymmetry* entries;
};
uint32_t ModelGrannyMirrorName(const char* name, char* buffer, uint32_t size, const void* dictionary);

// Matrices and numbers.
void ModelGrannyMat34To44(const Mat34& in, float out[4][4]);
void ModelGrannyMat44To34(const float in[4][4], Mat34* out);
void ModelGrannyTranspose3x3(Mat34* m);
void ModelGrannyTransformPoint(Vec3* out, const float m[4][4], const Vec3& v);
void ModelGrannySampleVec3Keys(Vec3* out, uint32_t count, const float* times, const Vec3* values, float t);
void ModelGrannySampleQuatKeys(Quat* out, uint32_t count, const float* times, const Quat* values, float t);
// The per-axis bounds of the vertices' first three floats (stride of fvf).
void ModelGrannyBoundsFromPositions(const void* vertices, uint32_t fvf, uint32_t vertexCount, Vec3* outMin,
                                    Vec3* outMax);
void ModelGrannyBoundsFromPositions4(const void* vertices, uint32_t fvf, float outMinMax[2][4], uint32_t vertexCount);
void ModelGrannyScaleFloats(uint32_t count, float* out, const float* in, float factor);
void ModelGrannyAddScaledFloats(uint32_t count, float* inOut, const float* in, float factor);
void ModelGrannyNegateFloats(uint32_t count, float* out, const float* in);
void ModelGrannyCopyFloats(uint32_t count, float* out, const float* in);
void Vec3Copy(Vec3* out, const Vec3& in);
