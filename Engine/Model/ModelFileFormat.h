#pragma once
// The model packfile: its chunk records as a locked chunk holds them (8-byte
// pointers, unpadded), their declarations (whose file form, with 4-byte
// pointers, is the layout on disk), the chunk filter table and the cache of
// kit vertex layouts per vertex format.

#include "Core/Basics/Types.h"
#include "Kits/Model/ModelKit.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace NModel {

constexpr uint32_t MODEL_FILE_TYPE = PackChunkId("MODL");
constexpr uint32_t MODEL_CHUNK_MODL = PackChunkId("MODL");
constexpr uint32_t MODEL_CHUNK_ANIM = PackChunkId("ANIM");
constexpr uint32_t MODEL_CHUNK_COLL = PackChunkId("COLL");
constexpr uint32_t MODEL_CHUNK_PRPS = PackChunkId("PRPS");
constexpr uint32_t MODEL_CHUNK_SKEL = PackChunkId("SKEL");
constexpr uint32_t MODEL_CHUNK_TOOL = PackChunkId("TOOL");
constexpr uint32_t MODEL_CHUNK_ROOT = PackChunkId("ROOT");
constexpr uint32_t MODEL_CHUNK_GAME = PackChunkId("GAME");
constexpr uint32_t MODEL_CHUNK_GR2S = PackChunkId("GR2S");
constexpr uint32_t MODEL_CHUNK_ICON = PackChunkId("ICON");

constexpr uint32_t MODEL_VERSION_MODL = 64;
constexpr uint32_t MODEL_VERSION_ANIM = 23;
constexpr uint32_t MODEL_VERSION_COLL = 4;
constexpr uint32_t MODEL_VERSION_PRPS = 0;
constexpr uint32_t MODEL_VERSION_SKEL = 0;
constexpr uint32_t MODEL_VERSION_TOOL = 10;
constexpr uint32_t MODEL_VERSION_ROOT = 1;
constexpr uint32_t MODEL_VERSION_GAME = 0;

// Element i of a pointer array; chunk data may sit at any address.
template <typename T>
T* ModelPtrAt(const PackArray<T*>& array, uint32_t index) {
    T* element;
    memcpy(&element, reinterpret_cast<const uint8_t*>(array.data) + sizeof(T*) * index, sizeof(element));
    return element;
}

// A file name of a chunk record copied into out (chars characters, cut to
// fit); chunk strings may sit at odd addresses.
constexpr uint32_t MODEL_FILE_NAME_CHARS = 260;
inline void ModelCopyFileName(const wchar* name, wchar* out, uint32_t chars) {
    uint32_t i = 0;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(name);
    for (; name && i + 1 < chars; ++i) {
        wchar c;
        memcpy(&c, at + sizeof(wchar) * i, sizeof(c));
        if (!c)
            break;
        out[i] = c;
    }
    out[i] = 0;
}

// A kit object tree with self-relative pointers (KitRebasePointers).
struct __attribute__((packed)) ModelKitBlob {
    uint32_t bytes;
    uint8_t* data;
};

struct __attribute__((packed)) ModelTextureData {
    const wchar* filename;
    uint32_t textureFlags;  // bit 0: cube texture
    uint64_t token;
    uint64_t blitId;
    uint32_t uvAnimId;
    uint8_t uvPSInputIndex;
};

struct __attribute__((packed)) ModelMaterialData {
    uint64_t token;
    uint32_t materialId;
    const wchar* filename;
    uint32_t materialFlags;
    uint32_t sortOrder;
    PackArray<ModelTextureData> textures;
    PackArray<uint8_t> constants;
    PackArray<uint8_t> matConstLinks;
    PackArray<uint8_t> uvTransLinks;
    PackArray<uint8_t> texTransforms;
    uint8_t texCoordCount;
};

struct __attribute__((packed)) ModelPermutationData {
    uint64_t token;
    PackArray<ModelMaterialData*> materials;
};

struct __attribute__((packed)) ModelMeshLodData {
    PackArray<uint16_t> indices;
};

struct __attribute__((packed)) ModelMeshData {
    uint64_t visBone;
    PackArray<ModelMeshLodData> lods;
    PackArray<uint8_t> morphTargets;
    ModelKitBlob mesh;  // Kit::KitMesh
    uint32_t flags;
    PackArray<uint32_t> seamVertIndices;
    uint64_t meshName;
    float minBound[3];
    float maxBound[3];
    PackArray<uint8_t> bounds;
    uint32_t materialIndex;
    const char* materialName;
};

struct __attribute__((packed)) ModelFileData {
    PackArray<ModelPermutationData> permutations;
    PackArray<ModelMeshData*> meshes;
    uint8_t* cloudData;
    PackArray<uint8_t> obstacles;
    uint8_t* streakData;
    uint8_t* lightData;
    PackArray<uint8_t> clothData;
    uint8_t* windData;
    PackArray<uint64_t> actionOffsetNames;
    PackArray<float> actionOffsets;  // 3 floats an element
    float lodOverride[2];
    const wchar* soundScript;
    uint8_t* lightningData;
    PackArray<uint8_t> softBodyData;
    PackArray<uint8_t> boneOffsetData;
    float* boundingSphere;  // centre and radius
};

struct __attribute__((packed)) ModelTrackMask {
    ModelKitBlob data;  // Kit::KitTrackMask
    uint64_t token;
};

struct __attribute__((packed)) ModelBoneSymmetry {
    uint64_t bone;
    uint64_t partner;
};

using ModelGrannyModel = Kit::KitModel;
using ModelGrannySkeleton = Kit::KitSkeleton;
using ModelBoneData = Kit::KitBone;
using ModelTransformData = Kit::KitTransform;

struct __attribute__((packed)) ModelSkeletonData {
    ModelGrannyModel* grannyModel;
    PackArray<uint8_t> boneConstraints;
    PackArray<uint32_t> boneFlags;
    PackArray<ModelBoneSymmetry> boneSymmetries;
    PackArray<uint32_t> emitterBones;
    PackArray<ModelTrackMask> trackMasks;  // sorted by token
};

struct __attribute__((packed)) ModelFileSkeleton {
    ModelSkeletonData* skeletonData;
    const wchar* fileReference;
};

struct __attribute__((packed)) ModelAnimationData {
    uint64_t token;
    ModelKitBlob data;  // Kit::KitAnimation
    uint8_t reserved0[72];
    uint32_t variantCount;
    uint32_t variantIndices[3];
    uint8_t reserved1[64];
};

struct __attribute__((packed)) ModelCompoundAnimationData {
    uint64_t token;
    PackArray<uint64_t> animations;
};

struct __attribute__((packed)) ModelAnimationImportData {
    const wchar* filename;
    PackArray<uint64_t> sequences;
};

struct __attribute__((packed)) ModelFileAnimationBank {
    PackArray<ModelAnimationData*> animations;
    PackArray<ModelCompoundAnimationData> compoundAnimations;  // sorted by token
    PackArray<uint64_t> fallbacks;
    PackArray<ModelAnimationImportData> imports;
};

struct __attribute__((packed)) ModelCollisionKeyFrameV10 {
    float time;
    float position[3];
    float orientation[4];
};
struct __attribute__((packed)) ModelCollisionAnimatedObjectV10 {
    PackArray<uint32_t> shapeIndices;
    PackArray<ModelCollisionKeyFrameV10> keyFrames;
};
struct __attribute__((packed)) ModelCollisionAnimationV10 {
    uint64_t animation;
    PackArray<ModelCollisionAnimatedObjectV10> objects;
    PackArray<float> targetPoints;  // 3 floats an element
};
struct __attribute__((packed)) ModelCollisionMeshV10 {
    PackArray<float> vertices;  // 3 floats an element
    PackArray<uint16_t> indices;
    PackArray<uint8_t> surfaces;
    PackArray<float> navSeedPoints;  // 3 floats an element
};
struct __attribute__((packed)) ModelCollisionBoxV10 {
    float dimensions[3];
    float position[3];
    float rotation[4];
    uint8_t surface;
};
struct __attribute__((packed)) ModelCollisionSphereV10 {
    float radius;
    float position[3];
    uint8_t surface;
};
struct __attribute__((packed)) ModelCollisionCapsuleV10 {
    float p0[3];
    float p1[3];
    float radius;
    uint8_t surface;
};
struct __attribute__((packed)) ModelCollisionSurfaceV10 {
    PackArray<uint64_t> tokens;
};
struct __attribute__((packed)) ModelFileCollisionV10 {
    PackArray<ModelCollisionAnimationV10> animations;
    PackArray<ModelCollisionMeshV10> meshes;
    PackArray<ModelCollisionBoxV10> boxes;
    PackArray<ModelCollisionSphereV10> spheres;
    PackArray<ModelCollisionCapsuleV10> capsules;
    PackArray<ModelCollisionSurfaceV10> surfaces;
};

struct __attribute__((packed)) ModelFileTool {
    uint8_t reserved[52];
};
struct __attribute__((packed)) ModelFileProperties {
    PackArray<uint8_t> fixedOffsetData;
    PackArray<uint8_t> properties;
};
struct __attribute__((packed)) ModelFileRootMotion {
    PackArray<uint8_t> rootMotions;
};
struct __attribute__((packed)) ModelFileGame {
    PackArray<uint8_t> gameData;
};

// Declarations of the newest version of each chunk's root.
extern const PackTypeDef MODEL_FILE_DATA_DEF[];
extern const PackTypeDef MODEL_PERMUTATION_DEF[];
extern const PackTypeDef MODEL_MESH_DEF[];
extern const PackTypeDef MODEL_MATERIAL_DEF[];
extern const PackTypeDef MODEL_TEXTURE_DEF[];
extern const PackTypeDef MODEL_FILE_SKELETON_DEF[];
extern const PackTypeDef MODEL_SKELETON_DATA_DEF[];
extern const PackTypeDef MODEL_TRACK_MASK_DEF[];
extern const PackTypeDef MODEL_GRANNY_MODEL_DEF[];
extern const PackTypeDef MODEL_GRANNY_SKELETON_DEF[];
extern const PackTypeDef MODEL_BONE_DEF[];
extern const PackTypeDef MODEL_TRANSFORM_DEF[];
extern const PackTypeDef MODEL_FILE_ANIMATION_BANK_DEF[];
extern const PackTypeDef MODEL_ANIMATION_DEF[];
extern const PackTypeDef MODEL_FILE_COLLISION_DEF[];
extern const PackTypeDef MODEL_COLLISION_ANIMATION_DEF[];
extern const PackTypeDef MODEL_COLLISION_OBJECT_DEF[];
extern const PackTypeDef MODEL_COLLISION_KEY_FRAME_DEF[];
extern const PackTypeDef MODEL_COLLISION_MESH_DEF[];
extern const PackTypeDef MODEL_COLLISION_BOX_DEF[];
extern const PackTypeDef MODEL_COLLISION_SPHERE_DEF[];
extern const PackTypeDef MODEL_COLLISION_CAPSULE_DEF[];
extern const PackTypeDef MODEL_COLLISION_SURFACE_DEF[];
extern const PackTypeDef MODEL_FILE_TOOL_DEF[];
extern const PackTypeDef MODEL_FILE_PROPERTIES_DEF[];
extern const PackTypeDef MODEL_FILE_ROOT_MOTION_DEF[];
extern const PackTypeDef MODEL_FILE_GAME_DEF[];

// The eight chunk filter rows, MODL first: every version up to the newest,
// of which only the newest is declared until the older layouts are.
const PackFilterRow* ModelFileFilterRows(uint32_t* count);
// Brings the chunks up to their newest versions and checks them against
// their declarations; a chunk that fails is refused (logged) and locks as
// null.
void ModelFileApplyFilters(NPackFile::IPackFile* packfile);

// The kit vertex layout of a vertex format, built on first request and kept
// (the result lives until exit); null for bits no layout member stands for.
const Kit::KitVertexMember* ModelFileGetGrannyVertexType(uint32_t fvf);
constexpr uint32_t MAX_GRANNY_VERTEX_FORMAT_TYPES = 20;

}  // namespace NModel
