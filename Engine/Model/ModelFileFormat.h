/*
 * Lays packed records straight over the bytes of a locked chunk, so the order and width of the
 * fields are the file format itself. CModelFile points at one root record per chunk, and the other
 * records hang from the roots through PackArray lists and plain pointers into the same memory;
 * none of them frees anything. ModelPackfileFilter has to run before a root is read, because only
 * the newest version of each record is declared here. Kit trees need one more step, the rebase of
 * their self-relative pointers, before they can be followed.
 */
#pragma once
// The model packfile: its chunk records at their newest versions as a locked
// chunk holds them (8-byte pointers, unpadded), the chunk filter table that
// brings older chunks up to them, and the cache of kit vertex layouts per
// vertex format. The declarations of every version live in ModelPackLayouts.h.

#include "Core/Basics/Types.h"
#include "Engine/Model/ModelPackLayouts.h"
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
// GR2S and ICON have no row in the filter table: ModelPackfileFilter neither upgrades them nor
// removes them when it fails, and they have no version constant below.
constexpr uint32_t MODEL_CHUNK_GR2S = PackChunkId("GR2S");
constexpr uint32_t MODEL_CHUNK_ICON = PackChunkId("ICON");

// Versions count from 0, so PRPS, SKEL and GAME are still at their first layout. The filter goes
// by the length of the ModelPackVersions lists and not by these numbers, so a new version needs
// its entry there as well as a new value here.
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
    // Copied with memcpy because C++ does not allow a pointer to be loaded through an unaligned
    // address. With 8-byte pointers, index 2 reads bytes 16 to 23. The index is not checked here,
    // so the caller keeps it below the array's count.
    T* element;
    memcpy(&element, reinterpret_cast<const uint8_t*>(array.data) + sizeof(T*) * index, sizeof(element));
    return element;
}

// The characters of a file name copied out of a chunk record
// (NPackFile::PackCopyString).
constexpr uint32_t MODEL_FILE_NAME_CHARS = 260;

// A kit object tree with self-relative pointers (KitRebasePointers).
struct __attribute__((packed)) ModelKitBlob {
    uint32_t bytes;
    // Not owned by the record: the bytes stay in the chunk, or in CModelFile::m_kitBlocks once
    // moved out. Until the rebase the pointers inside are offsets, so following them earlier leads
    // to wrong addresses.
    uint8_t* data;
};

// Vertex data in a vertex format; big-endian targets swap it per component.
struct __attribute__((packed)) ModelPackVertexType {
    uint32_t fvf;
    // Counts bytes, not vertices. The vertex count is this count divided by the vertex size that
    // fvf stands for: 320 bytes of a 32-byte format are 10 vertices.
    PackArray<uint8_t> vertices;
};

// A left-right pair of bones (boneLeft, boneRight in the file).
struct __attribute__((packed)) ModelBoneSymmetry {
    uint64_t bone;
    uint64_t partner;
};

using ModelGrannyModel = Kit::KitModel;
using ModelGrannySkeleton = Kit::KitSkeleton;
using ModelBoneData = Kit::KitBone;
using ModelTransformData = Kit::KitTransform;

// The newest records, each matching its layout in ModelPackLayouts.h (the
// tests compare their sizes); a ModelKitBlob is a kit tree of the layout's
// own-routine record.
// Bit 0 of textureFlags: the file is a cube texture.
constexpr uint32_t MODEL_TEXTURE_FLAG_CUBE = 0x1;

// Takes 33 bytes, where natural alignment would make it 40. In an array the second record starts
// at byte 33 and its token at byte 45, so members are to be read through the packed type and not
// through a plain uint64_t pointer to them.
struct __attribute__((packed)) ModelTextureData {
    const wchar* filename;
    uint32_t textureFlags;
    uint64_t token;
    uint64_t blitId;
    uint32_t uvAnimId;
    uint8_t uvPSInputIndex;
};

struct __attribute__((packed)) ModelConstantData {
    uint32_t name;
    float value[4];
    uint32_t constantFlags;
};

struct __attribute__((packed)) ModelMatConstLink {
    uint64_t linkToken;
    uint32_t constantToken;
};

struct __attribute__((packed)) ModelUVTransLink {
    uint64_t linkToken;
    uint32_t uvAnimId;
    uint8_t type;
};

struct __attribute__((packed)) ModelMaterialTexTransform {
    uint32_t flags;
    uint8_t uvIndex;
    uint8_t columns;
    uint8_t rows;
    uint16_t count;
    float fps;
    float scroll[2];
    float scrollFreq[2];
    float scale[2];
    float scaleFreq[2];
    float rotate[2];  // two fields of one name
};

struct __attribute__((packed)) ModelMaterialData {
    uint64_t token;
    uint32_t materialId;
    const wchar* filename;
    uint32_t materialFlags;
    uint32_t sortOrder;
    PackArray<ModelTextureData> textures;
    PackArray<ModelConstantData> constants;
    PackArray<ModelMatConstLink> matConstLinks;
    PackArray<ModelUVTransLink> uvTransLinks;
    PackArray<ModelMaterialTexTransform> texTransforms;
    uint8_t texCoordCount;
};

struct __attribute__((packed)) ModelPermutationData {
    uint64_t token;
    // An array of pointers, read with ModelPtrAt. Two permutations may point at one material
    // record, in which case a change made through one shows in both.
    PackArray<ModelMaterialData*> materials;
};

struct __attribute__((packed)) ModelMeshLodData {
    // A level of detail stores indices only and so depends on the vertices of its mesh;
    // CModelFile::BuildLodGeoset is handed a source geoset to build from. With 16 bits the highest
    // vertex it can name is 65535.
    PackArray<uint16_t> indices;
};

// Each entry names its vertex, so a target can leave vertices out, and entry i is not vertex i. An
// entry is 14 bytes with the vector at offset 2.
struct __attribute__((packed)) ModelMeshMorphVert {
    uint16_t index;
    float vector[3];
};

struct __attribute__((packed)) ModelMeshMorphTarget {
    PackArray<ModelMeshMorphVert> positions;
    PackArray<ModelMeshMorphVert> normals;
    uint64_t mesh;
};

struct __attribute__((packed)) ModelGrBoundData {
    float center[3];
    float boxExtent[3];
    float sphereRadius;
};

struct __attribute__((packed)) ModelMeshData {
    uint64_t visBone;
    PackArray<ModelMeshLodData> lods;
    PackArray<ModelMeshMorphTarget> morphTargets;
    ModelKitBlob mesh;
    uint32_t flags;
    PackArray<uint32_t> seamVertIndices;
    uint64_t meshName;
    float minBound[3];
    float maxBound[3];
    PackArray<ModelGrBoundData> bounds;
    uint32_t materialIndex;
    const char* materialName;
};

struct __attribute__((packed)) ModelParticleCloud {
    float acceleration[3];
    uint64_t bone;
    float drag;
    PackArray<uint32_t> emitterIndices;
    uint32_t fvf;
    uint32_t flags;
    uint32_t materialIndex;
    PackArray<uint32_t> obstacleIndices;
    float velocity[3];
};

struct __attribute__((packed)) ModelParticleCurve {
    uint8_t curveType;
    // The array's count is in elements, not floats: a count of 5 means 10 floats, with element i
    // starting at float 2 * i. The other float arrays marked with values per element count in the
    // same way.
    PackArray<float> keys;  // 2 values an element
};

struct __attribute__((packed)) ModelParticleFlipbook {
    uint8_t columns;
    uint8_t count;
    float fps;
    uint8_t rows;
    uint8_t start;
};

// Holds 12 of the 16 values of a 4x4 matrix, 48 bytes in all; code that needs the full form has to
// supply the remaining four.
struct __attribute__((packed)) ModelMatrix43 {
    float x[4];
    float y[4];
    float z[4];
};

// The curves, the flipbook and the transform are plain pointers with no count, so null is the one
// way the record can say that there is none. Packing puts some of them off their natural
// alignment: opacityCurve is at offset 128, but scaleCurve at 212, which is no multiple of 8.
struct __attribute__((packed)) ModelParticleEmitter {
    float acceleration[4][2];
    float accelerationDistRange[2];
    float accelerationDistSpeed[2];
    uint32_t affinity;
    float alignmentDir[3];
    uint64_t bone;
    float colorBegin[4];
    float colorEnd[4];
    float colorPeriod;
    float colorFalloff[2];
    float drag;
    uint32_t emitterFlags;
    float offset;
    ModelParticleCurve* opacityCurve;
    uint32_t opacityCurvePreset;
    uint32_t flags;
    ModelParticleFlipbook* flipbook;
    float lifetime[2];
    float rotationChange[2];
    float rotationDrag;
    float rotationInitial[2];
    float scaleChange[2][2];
    float scaleInitial[2][2];
    ModelParticleCurve* scaleCurve;
    uint32_t scaleCurvePreset;
    float velocity[4][2];
    float velocityDistRange[2];
    float velocityDistSpeed[2];
    float velocityInherit[2];
    float spawnGroupSize[2];
    float spawnPeriod;
    float spawnProbability;
    float spawnRadius[2];
    float spawnWindEmit[2];
    float spawnWindSpeed[2];
    float texCoordRect[4];
    ModelMatrix43* transform;
    uint8_t windInfluence;
    uint8_t alignmentType;
    uint8_t spawnShape;
};

// Clouds name their emitters by position, so the order of the emitters is part of the data.
// Joining the lists of two models means shifting the second one's emitterIndices by the first
// one's emitter count: with 3 emitters in front, index 1 becomes 4.
struct __attribute__((packed)) ModelCloudData {
    PackArray<ModelParticleCloud> clouds;
    PackArray<ModelParticleEmitter> emitters;
};

struct __attribute__((packed)) ModelObstacleData {
    uint32_t affinity;
    uint64_t bone;
    uint8_t type;
    uint8_t response;
    uint32_t flags;
    float dragCoef;
    float gravityCoef;
    float length;
    float width;
    float height;
    float radius;
    ModelMatrix43* transform;
};

struct __attribute__((packed)) ModelStreak {
    float acceleration[3];
    float velocity[3];
    PackArray<uint32_t> anchorIndices;
    uint64_t bone;
    uint32_t flags;
    float jitter;
    uint32_t materialIndex;
    float noise;
    float spawnDist;
    float texScale;
    float wind;
};

struct __attribute__((packed)) ModelStreakAnchor {
    uint64_t bone;
    uint32_t colorStart;
    uint32_t colorEnd;
    float falloff;
    float lifetime;
    uint32_t flags;
    float texV;
};

// The streaks' anchorIndices follow the same rule as emitterIndices: sorting or removing anchors
// means rewriting them.
struct __attribute__((packed)) ModelStreakData {
    PackArray<ModelStreak> streaks;
    PackArray<ModelStreakAnchor> anchors;
};

struct __attribute__((packed)) ModelEffectLight {
    uint64_t bone;
    // Three bytes with no fourth: farDistance starts right behind them at offset 11. Reading the
    // color as a 32-bit value would take in the first byte of that float.
    uint8_t color[3];
    float farDistance;
    float intensity;
    float nearDistance;
};

// Reached by pointer from ModelFileData, so a model without lights can show as a null lightData or
// as an empty array, and a reader has to allow for both. ModelWindData is reached the same way.
struct __attribute__((packed)) ModelLightData {
    PackArray<ModelEffectLight> effectLights;
};


struct __attribute__((packed)) ModelClothBoneWeight {
    uint64_t token;
    uint8_t weight;
};

struct __attribute__((packed)) ModelClothMeshGroup {
    PackArray<ModelClothBoneWeight> weights;
};

struct __attribute__((packed)) ModelClothGroupBinding {
    uint64_t strippedToken;
    const char* boneName;
    float OBBMin[3];
    float OBBMax[3];
};

// Takes 3 bytes, with the 16-bit vertIndex at the odd offset 1.
struct __attribute__((packed)) ModelClothSoftLock {
    uint8_t weight;
    uint16_t vertIndex;
};

struct __attribute__((packed)) ModelClothConstraint {
    uint16_t distance;
    uint16_t relationship;
    uint16_t vertIndexA;
    uint16_t vertIndexB;
};

struct __attribute__((packed)) ModelClothData {
    uint32_t materialIndex;
    float drag;
    float gravity;
    float compressibility;
    float slack;
    float stretchiness;
    float weight;
    float wind;
    ModelPackVertexType mesh;
    // Indices into mesh, whose vertex count is not stored. A range check first has to work that
    // count out from the byte count and the format.
    PackArray<uint16_t> indices;
    PackArray<ModelClothMeshGroup> groups;
    PackArray<ModelClothGroupBinding> groupBindings;
    PackArray<ModelClothSoftLock> softLocks;
    PackArray<ModelClothConstraint> lod0Constraints;
    PackArray<ModelClothConstraint> lod1Constraints;
    PackArray<uint16_t> lod1Indices;
    PackArray<float> barycentricCoords;  // 3 values an element
    PackArray<uint16_t> barycentricIndices;
    PackArray<uint32_t> obstacleIndices;
    uint16_t lockCount;
    PackArray<uint32_t> lockedNormals;
    PackArray<uint32_t> lockedTanegents;
    PackArray<uint32_t> lockedBitangents;
    uint16_t lod1VertexCount;
    uint8_t flags;
    uint8_t rigidness;
    float translateWeight;
    uint64_t visBone;
};

struct __attribute__((packed)) ModelEffectWind {
    uint64_t bone;
    float farDistance;
    float intensity;
    float nearDistance;
};

struct __attribute__((packed)) ModelWindData {
    PackArray<ModelEffectWind> effectWind;
};

struct __attribute__((packed)) ModelLightningSystem {
    uint64_t bone;
    PackArray<uint16_t> boltIndices;
    uint32_t flags;
    uint32_t fvf;
    uint32_t materialIndex;
};

struct __attribute__((packed)) ModelLightningBolt {
    uint64_t bone;
    PackArray<uint16_t> nodeIndices;
    uint32_t colorBegin[3];
    uint32_t colorEnd[3];
    float colorPeriod;
    float colorFalloff[2];
    uint32_t flags;
    ModelParticleFlipbook* flipbook;
    float fps;
    float frequency;
    uint32_t groupMax;
    uint32_t groupMin;
    float probability;
    float lifetime[2];
    uint16_t numSegments;
    float opacity[2];
    uint8_t opacityPreset;
    float texOffset;
    float texRange[2];
    float texScale;
    float texSpeed;
    uint8_t thicknessPreset;
    float thicknessRange[2];
    uint8_t type;
    float variance;
    uint8_t variancePreset;
    float noise;
};

struct __attribute__((packed)) ModelLightningNode {
    uint64_t bone;
    PackArray<uint16_t> childrenIndices;
    uint32_t flags;
    float probability;
    float radius[2];
    uint8_t shape;
    float updatePos;
};

// Systems list bolts, bolts list nodes and nodes list their children, each by 16-bit position in
// these arrays. Reordering bolts means rewriting boltIndices; reordering nodes means rewriting
// both nodeIndices and childrenIndices.
struct __attribute__((packed)) ModelLightningData {
    PackArray<ModelLightningSystem> systems;
    PackArray<ModelLightningBolt> bolts;
    PackArray<ModelLightningNode> nodes;
};

struct __attribute__((packed)) ModelSoftBodyData {
    uint32_t materialIndex;
    uint32_t flags;
    // Format and bytes are separate members here and not a ModelPackVertexType, but the vertex
    // count comes from the same division.
    uint32_t vertexFvf;
    PackArray<uint8_t> vertBytes;
    PackArray<uint16_t> indices;
    PackArray<uint64_t> bones;
};

struct __attribute__((packed)) ModelBoneOffsetData {
    uint64_t bone;
    float translation[3];
    float rotation[4];
    float boneInverseOffset[3][4];
};

struct __attribute__((packed)) ModelBoundingSphere {
    float center[3];
    float radius;
};

struct __attribute__((packed)) ModelFileData {
    PackArray<ModelPermutationData> permutations;
    // Pointers to the mesh records and not the records themselves, so an element is fetched with
    // ModelPtrAt. CModelFile's meshIndex counts along this list.
    PackArray<ModelMeshData*> meshes;
    ModelCloudData* cloudData;
    PackArray<ModelObstacleData> obstacles;
    ModelStreakData* streakData;
    ModelLightData* lightData;
    PackArray<ModelClothData> clothData;
    ModelWindData* windData;
    PackArray<uint64_t> actionOffsetNames;
    // Runs in step with actionOffsetNames: the offset for name 2 is floats 6, 7 and 8.
    PackArray<float> actionOffsets;  // 3 values an element
    float lodOverride[2];
    const wchar* soundScript;
    ModelLightningData* lightningData;
    PackArray<ModelSoftBodyData> softBodyData;
    PackArray<ModelBoneOffsetData> boneOffsetData;
    ModelBoundingSphere* boundingSphere;
};

struct __attribute__((packed)) ModelVisTrackData {
    uint64_t boneToken;
    PackArray<float> keys;
};

struct __attribute__((packed)) ModelTrackTypeData {
    uint8_t type;
    // The track is found in two steps, first the group and then the vector track within it.
    // vectorTrackIndex means nothing without its group, so the two have to be changed together.
    uint32_t trackGroupIndex;
    uint32_t vectorTrackIndex;
    // Four floats are stored whatever type says, which keeps each record at 25 bytes.
    float initialValue[4];
};

struct __attribute__((packed)) ModelUVAnimation {
    uint32_t uvAnimId;
    PackArray<ModelTrackTypeData> uvTransformData;
};

struct __attribute__((packed)) ModelCloudAnim {
    uint64_t bone;
    PackArray<ModelTrackTypeData> cloudTrackData;
};

struct __attribute__((packed)) ModelMatConstAnim {
    uint32_t materialId;
    uint32_t constToken;
    uint32_t trackGroupIndex;
    uint32_t vectorTrackIndex;
    float initialValue[4];
};

struct __attribute__((packed)) ModelLightAnimation {
    uint64_t bone;
    PackArray<ModelTrackTypeData> lightTrackData;
};

// Has no mergeIndex, unlike ModelPropertyData: 32 bytes against 36, with different offsets from
// time onwards, so one cannot be read as the other.
struct __attribute__((packed)) ModelAnimPropertyData {
    uint64_t id;
    uint32_t type;
    float time;
    uint64_t val;
    const wchar* strVal;
};

struct __attribute__((packed)) ModelTokenMapAnim {
    uint64_t linkToken;
    uint32_t trackGroupIndex;
    uint32_t vectorTrackIndex;
    float initialValue[4];
};

struct __attribute__((packed)) ModelBoneConstraintAnim {
    uint64_t bone;
    PackArray<ModelTrackTypeData> bcTrackData;
};

struct __attribute__((packed)) ModelAnchorAnim {
    uint64_t bone;
    PackArray<ModelTrackTypeData> anchorTrackData;
};

struct __attribute__((packed)) ModelStreakAnim {
    uint64_t bone;
    PackArray<ModelAnchorAnim> anchorAnim;
};

struct __attribute__((packed)) ModelLightningAnim {
    uint64_t bone;
    PackArray<ModelTrackTypeData> lightningTrackData;
};

struct __attribute__((packed)) ModelWindAnimation {
    uint64_t bone;
    PackArray<ModelTrackTypeData> windTrackData;
};

struct __attribute__((packed)) ModelAnimationData {
    uint64_t token;
    ModelKitBlob data;
    float moveSpeed;
    PackArray<ModelVisTrackData> visTrackData;
    PackArray<ModelUVAnimation> uvAnimData;
    PackArray<ModelCloudAnim> cloudAnim;
    PackArray<ModelMatConstAnim> matConstAnim;
    PackArray<uint16_t> morphTrackGroups;
    // Entry i belongs with entry i of triggerTokens. The two arrays carry separate counts, so a
    // walk over both has to end at the smaller one.
    PackArray<float> triggerTimes;
    PackArray<uint64_t> triggerTokens;
    PackArray<ModelLightAnimation> lightAnimData;
    // A flag kept in 32 bits; a one-byte bool here would move each later field by three bytes.
    uint32_t isAdditive;
    // Tells how many entries of variantIndices are in use. There is room for three, so a count
    // above 3 has no entries behind it.
    uint32_t variantCount;
    uint32_t variantIndices[3];
    PackArray<ModelAnimPropertyData> properties;
    float center[3];
    float radius;
    PackArray<ModelTokenMapAnim> tokenMapAnims;
    PackArray<ModelBoneConstraintAnim> bcAnim;
    PackArray<ModelStreakAnim> streakAnim;
    PackArray<ModelLightningAnim> lightningAnim;
    PackArray<ModelWindAnimation> windAnimData;
};

struct __attribute__((packed)) ModelCompoundAnimationData {
    uint64_t token;
    uint64_t start;
    uint64_t loop;
    uint64_t end;
};

struct __attribute__((packed)) ModelAnimationImportSequence {
    uint64_t name;
    float duration;
};

// Each sequence carries its duration beside its name, so its length is known without loading the
// file that filename gives.
struct __attribute__((packed)) ModelAnimationImportData {
    const wchar* filename;
    PackArray<ModelAnimationImportSequence> sequences;
};

struct __attribute__((packed)) ModelFileAnimationBank {
    PackArray<ModelAnimationData*> animations;
    PackArray<ModelCompoundAnimationData> compoundAnimations;
    PackArray<uint64_t> fallbacks;
    PackArray<ModelAnimationImportData> imports;
};

// The V10 in the names of the collision records is not the chunk's version, which
// MODEL_VERSION_COLL gives as 4.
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
    PackArray<float> targetPoints;  // 3 values an element
};

struct __attribute__((packed)) ModelCollisionMeshV10 {
    // A count of 8 stands for 24 floats, or 96 bytes.
    PackArray<float> vertices;  // count: vertices of 3 floats each
    PackArray<uint16_t> indices;
    PackArray<uint8_t> surfaces;
    PackArray<float> navSeedPoints;  // count: points of 3 floats each
};

struct __attribute__((packed)) ModelCollisionBoxV10 {
    float dimensions[3];
    float position[3];
    float rotation[4];
    // A single byte, so there are at most 256 different surface values. It also makes the record
    // 41 bytes long, which leaves the floats of the next box in an array unaligned.
    uint8_t surface;
};

struct __attribute__((packed)) ModelCollisionSphereV10 {
    float radius;
    float position[3];
    uint8_t surface;
};

// The length is not stored but follows from the distance between p0 and p1. Equal points leave a
// sphere of the given radius.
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

// Arrays of string pointers: ModelPtrAt fetches the element, and the characters it points at last
// no longer than the chunk's memory, so a name needed beyond that has to be copied.
struct __attribute__((packed)) ModelToolCloud {
    PackArray<const char*> cloudNames;
    PackArray<const char*> emitterNames;
};

struct __attribute__((packed)) ModelToolBlitTexture {
    uint64_t blitId;
    const wchar* filename;
};

struct __attribute__((packed)) ModelToolStreak {
    PackArray<const char*> streakNames;
    PackArray<const char*> anchorNames;
};

struct __attribute__((packed)) ModelToolLightning {
    PackArray<const char*> systemNames;
    PackArray<const char*> boltNames;
    PackArray<const char*> nodeNames;
};

struct __attribute__((packed)) ModelFileTool {
    uint64_t modelType;
    PackArray<const char*> materialNames;
    PackArray<const char*> obstacleNames;
    ModelToolCloud* cloudData;
    PackArray<ModelToolBlitTexture> blitTextures;
    ModelToolStreak* streakData;
    ModelToolLightning* lightningData;
    PackArray<uint64_t> permutationTokens;
};

// The value arrays run in step with keys but at different strides: key 2 has its position in
// floats 6 to 8 of posValues and its rotation in floats 8 to 11 of quatValues.
struct __attribute__((packed)) ModelRootMotion {
    uint64_t sequence;
    PackArray<float> keys;
    PackArray<float> posValues;  // 3 values an element
    PackArray<float> quatValues;  // 4 values an element
};

struct __attribute__((packed)) ModelFileRootMotion {
    PackArray<ModelRootMotion> rootMotions;
};

struct __attribute__((packed)) ModelFileGame {
    PackArray<uint8_t> gameData;
};

struct __attribute__((packed)) ModelBoneConstraintLink {
    float angle;
    float azimuth;
    float distance[2];
    uint64_t token;
};

// Angle, distanceInner, distanceOuter and twist share one shape of 13 bytes: two floats, a
// strength and a one-byte type. They cannot be walked as an array, because links sits between the
// inner and the outer distance. The 16-bit flags also put twistOffset at offset 10, off its
// natural alignment.
struct __attribute__((packed)) ModelBoneConstraint {
    uint64_t token;
    uint16_t flags;
    float twistOffset;
    float animBlend;
    float drag;
    float ellipseRatio;
    float gravity;
    float collisionRadius;
    float wind;
    float angle[2];
    float angleStrength;
    uint8_t angleType;
    float distanceInner[2];
    float distanceInnerStrength;
    uint8_t distanceInnerType;
    PackArray<ModelBoneConstraintLink> links;
    float distanceOuter[2];
    float distanceOuterStrength;
    uint8_t distanceOuterType;
    float twist[2];
    float twistStrength;
    uint8_t twistType;
};

// The blob comes first and takes 12 bytes, so token starts at offset 12. The mask behind data is a
// kit tree and needs its rebase before use.
struct __attribute__((packed)) ModelTrackMask {
    ModelKitBlob data;
    uint64_t token;
};

struct __attribute__((packed)) ModelSkeletonData {
    // A plain pointer with no byte count, where meshes, animations and track masks hold their kit
    // trees as a ModelKitBlob. CModelFile::AdoptBlob takes a blob and so cannot be given this one
    // as it stands.
    ModelGrannyModel* grannyModel;
    PackArray<ModelBoneConstraint> boneConstraints;
    PackArray<uint32_t> boneFlags;
    PackArray<ModelBoneSymmetry> boneSymmetries;
    PackArray<uint32_t> emitterBones;
    PackArray<ModelTrackMask> trackMasks;
};

struct __attribute__((packed)) ModelFileSkeleton {
    // CModelFile::GetSkeletonData tests only the pointer to this record and passes skeletonData on
    // as it is, so a null here reaches its callers as null. A file can use another file's
    // skeleton, which is why the record also has room for a file name.
    ModelSkeletonData* skeletonData;
    const wchar* fileReference;
};

struct __attribute__((packed)) ModelFixedOffsetData {
    uint64_t name;
    uint64_t parentBone;
    float translation[3];
};

// mergeIndex sits between type and time and makes the record 36 bytes; strVal starts at offset 28,
// so it is not naturally aligned.
struct __attribute__((packed)) ModelPropertyData {
    uint64_t id;
    uint32_t type;
    uint32_t mergeIndex;
    float time;
    uint64_t val;
    const wchar* strVal;
};

struct __attribute__((packed)) ModelFileProperties {
    PackArray<ModelFixedOffsetData> fixedOffsetData;
    PackArray<ModelPropertyData> properties;
};

struct __attribute__((packed)) ModelGr2Data {
    const wchar* filename;
    uint32_t flags;
    PackArray<uint8_t> data;
};

struct __attribute__((packed)) ModelFileGr2s {
    PackArray<ModelGr2Data> gr2Data;
};

struct __attribute__((packed)) ModelFileIcon {
    PackArray<uint8_t> jpgData;
};

using ModelFileToolV10 = ModelFileTool;
using ModelFileRootMotionV1 = ModelFileRootMotion;
using ModelFileDataV64 = ModelFileData;
using ModelFileAnimationBankV23 = ModelFileAnimationBank;

// The eight chunk filter rows of the client, MODL first, every version of
// each chunk with its layout, upgrade and step-over mark.
const PackFilterRow* ModelFileFilterRows(uint32_t* count);
// Brings a freshly loaded model packfile's chunks up to their newest
// versions. 0 when a chunk is newer than this program or an upgrade found
// its data unsound (logged): the model's chunks are then removed, so the
// load fails and nothing half converted is read.
uint32_t ModelPackfileFilter(NPackFile::IPackFile* packfile);

// The kit vertex layout of a vertex format, built on first request and kept
// (the result lives until exit); null for bits no layout member stands for.
const Kit::KitVertexMember* ModelFileGetGrannyVertexType(uint32_t fvf);
// The number of layouts the cache can hold without allocating, not a limit on formats. The 21st
// format and later ones get heap blocks, and at exit the cache logs the number it reached: after
// 23 formats it asks for a raise from 20 to 23.
constexpr uint32_t MAX_GRANNY_VERTEX_FORMAT_TYPES = 20;

}  // namespace NModel
