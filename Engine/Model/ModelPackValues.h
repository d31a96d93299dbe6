#pragma once
// Values of the model file: stored codes translated into the engine's
// values, the byte swap of stored vertex data, packed normals and tangent
// frames, vertex component lookup, the skeleton hash and the listing of an
// animation bank.
//
// Stored codes come from files: a code out of range is logged as an Error
// and answered with MODEL_FILE_CODE_INVALID, and the caller fails its load.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Kits/Model/ModelKit.h"

namespace NModel {

struct ModelFileAnimationBank;
struct ModelAnimationData;
struct ModelMeshData;

constexpr uint32_t MODEL_FILE_CODE_INVALID = 0xFFFFFFFFu;

uint32_t ModelFileCurveToEngine(uint32_t stored);
uint32_t ModelFileSpawnShapeToEngine(uint32_t stored);
uint32_t ModelFileObstacleTypeToEngine(uint32_t stored);
uint32_t ModelFileAlignmentToEngine(uint32_t stored);
constexpr uint32_t ModelFileAffinityToEngine(uint32_t stored) {
    return stored & 0x1F;
}
constexpr uint32_t ModelFileObstacleFlagsToEngine(uint32_t stored) {
    return stored & 0x3F;
}
uint32_t ModelFileEmitterFlags2ToEngine(uint32_t stored);
uint32_t ModelFileEmitterFlagsToEngine(uint32_t stored);

// Swaps the bytes of vertex data of the format in place for the big-endian
// targets 4 and 5 (nothing for the others). False, with the data unchanged,
// when the format holds both kinds of texture coordinates or the bytes are
// no whole number of vertices.
bool ModelVertexSwap(uint32_t fvf, uint32_t bytes, void* vertices, uint32_t target);
// The byte-order routine of the vertex layout: swaps the written vertex
// bytes by the format of their source record; 0 when they cannot be.
uint32_t ModelVertexSwapRoutine(uint32_t bytes, void* vertices, uint32_t target, const void* record);

// A packed unit vector unpacked and normalised (zero below length 1e-6).
Vec3 ModelUnpackNormal(uint32_t word);
// Adds delta to the normal of a tangent frame (normal, tangent, bitangent
// packed words) and makes the frame orthonormal again.
void ModelTangentFramePerturb(const Vec3& delta, uint32_t frame[3]);

// The offset of the first component of the kit vertex layout whose name is
// name (letters compared without case), or ~0u.
uint32_t ModelVertexComponentOffset(const Kit::KitVertexMember* layout, const char* name);

struct ModelMergeVertexInfo {
    uint32_t weightsOffset;  // ~0u for none
    uint32_t indicesOffset;
    uint32_t tangentFrameOffset;
    uint32_t stride;
};
// Component offsets and stride of a rebased mesh record; false when its
// vertex layout names no format.
bool ModelMergeGetVertexInfo(const ModelMeshData* mesh, ModelMergeVertexInfo* info);

// The hash of the set of bone names (their order does not count, their case
// does).
uint32_t ModelSkeletonHash(const Kit::KitSkeleton* skeleton);

// The duration of an animation: the Duration of the kit animation at the
// start of its data (0 when the data are too short).

const ModelAnimationData* ModelAnimBankFind(const ModelFileAnimationBank* bank, uint64_t token);
// Lists animations, then compound animations, into parallel arrays (all but
// tokens may be null); returns the number listed.
uint32_t ModelAnimBankList(const ModelFileAnimationBank* bank, TFArray<uint64_t>* tokens, TFArray<float>* durations,
                           TFArray<float>* moveSpeeds, TFArray<uint32_t>* additive, TFArray<uint32_t>* compound);

}  // namespace NModel
