#pragma once
// The model and animation kit: the records of skeletons, bones, models,
// meshes, vertex layouts, track masks and animations, the typed object blobs
// that hold meshes, masks and animations inside model files, rest world
// poses, and animation controls.
//
// Every record is unpadded and holds 8-byte pointers. Skeleton, bone and
// model records are the in-memory forms of the model file's chunk records;
// meshes, track masks and animations travel as blobs: one object tree whose
// pointer slots hold offsets from the blob's first byte, made usable in place
// by KitRebasePointers. Nothing in a blob ends the process: the rebase walk
// checks every offset, count and string against the blob's bytes first.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Kit {

struct __attribute__((packed)) KitExtendedData {
    void* Type;
    void* Object;
};

struct __attribute__((packed)) KitTransform {
    uint32_t Flags;  // KIT_TRANSFORM_HAS_*
    float Position[3];
    float Orientation[4];  // x, y, z, w
    float ScaleShear[3][3];
};
static_assert(sizeof(KitTransform) == 68);

enum EKitTransformFlags : uint32_t {
    KIT_TRANSFORM_HAS_POSITION = 0x1,
    KIT_TRANSFORM_HAS_ORIENTATION = 0x2,
    KIT_TRANSFORM_HAS_SCALE_SHEAR = 0x4,
};

struct __attribute__((packed)) KitBone {
    const char* Name;
    int32_t ParentIndex;  // -1 for a root; always below the bone's own index
    KitTransform LocalTransform;
    float InverseWorld4x4[4][4];  // rows; the fourth row is the translation
    float LODError;
    KitExtendedData ExtendedData;
};

struct __attribute__((packed)) KitSkeleton {
    const char* Name;
    uint32_t BoneCount;
    KitBone* Bones;
    int32_t LODType;
    KitExtendedData ExtendedData;
};

struct KitMesh;

struct __attribute__((packed)) KitModel {
    const char* Name;
    KitSkeleton* Skeleton;
    KitTransform InitialPlacement;
    uint32_t MeshBindingCount;
    KitMesh** MeshBindings;
    KitExtendedData ExtendedData;
};

// Member type codes of a vertex layout.
enum EKitMemberType : uint32_t {
    KIT_MEMBER_END = 0,
    KIT_MEMBER_REAL32 = 10,
    KIT_MEMBER_INT8 = 11,
    KIT_MEMBER_UINT8 = 12,
    KIT_MEMBER_NORMAL_UINT8 = 14,
    KIT_MEMBER_INT32 = 19,
    KIT_MEMBER_REAL16 = 21,
};

// One member of a vertex layout; a layout is an array of members closed by
// one of type KIT_MEMBER_END.
struct __attribute__((packed)) KitVertexMember {
    uint32_t Type;
    const char* Name;
    KitVertexMember* Reference;
    uint32_t ArrayWidth;  // components
    uint32_t Extra[4];
};
static_assert(sizeof(KitVertexMember) == 40);

// The bytes of one member; 0 for an unknown type code.
uint32_t KitMemberBytes(const KitVertexMember& member);
// The bytes of one vertex of the layout (members up to the end member, at
// most maxMembers); 0 when a member's type is unknown or no end was found.
uint32_t KitLayoutStride(const KitVertexMember* layout, uint32_t maxMembers);

struct __attribute__((packed)) KitVertexData {
    KitVertexMember* VertexType;
    uint32_t VertexCount;
    uint32_t VertexBytes;  // VertexCount * the layout's stride
    uint8_t* Vertices;
};

struct __attribute__((packed)) KitTopology {
    uint32_t IndexCount;
    uint16_t* Indices16;
};

struct __attribute__((packed)) KitBoneBinding {
    const char* BoneName;
    float OBBMin[3];
    float OBBMax[3];
};

struct __attribute__((packed)) KitMorphTarget {
    const char* ScalarName;
    KitVertexData* VertexData;
};

struct __attribute__((packed)) KitMesh {
    const char* Name;
    KitVertexData* PrimaryVertexData;
    uint32_t MorphTargetCount;
    KitMorphTarget* MorphTargets;
    KitTopology* PrimaryTopology;
    uint32_t BoneBindingCount;
    KitBoneBinding* BoneBindings;
};

struct __attribute__((packed)) KitTrackMask {
    float DefaultWeight;
    uint32_t BoneWeightCount;
    float* BoneWeights;
};

struct __attribute__((packed)) KitTransformTrack {
    const char* Name;
    uint32_t PositionKeyCount;
    float* PositionTimes;
    uint32_t PositionValueCount;  // 3 floats a key
    float* Positions;
    uint32_t OrientationKeyCount;
    float* OrientationTimes;
    uint32_t OrientationValueCount;  // 4 floats a key
    float* Orientations;
};

// A curve of up to four floats a key over the animation's local clock.
struct __attribute__((packed)) KitVectorTrack {
    const char* Name;
    uint32_t Dimension;  // floats a key
    uint32_t KeyCount;
    float* Times;        // ascending
    uint32_t ValueCount;  // Dimension floats a key
    float* Values;
};

struct __attribute__((packed)) KitTrackGroup {
    const char* Name;
    uint32_t TransformTrackCount;
    KitTransformTrack* TransformTracks;
    uint32_t VectorTrackCount;
    KitVectorTrack* VectorTracks;
};

struct __attribute__((packed)) KitAnimation {
    const char* Name;
    float Duration;
    float TimeStep;
    uint32_t TrackGroupCount;
    KitTrackGroup* TrackGroups;
};

//============================================================================
// Type definitions and blobs
//============================================================================

enum EKitDefKind : uint32_t {
    KIT_DEF_END = 0,              // closes a definition; count = record bytes
    KIT_DEF_INT32 = 1,            // count values (1 when 0)
    KIT_DEF_REAL32 = 2,           // count values (1 when 0)
    KIT_DEF_STRING = 3,           // pointer to a NUL-terminated string
    KIT_DEF_REFERENCE = 4,        // pointer to one record of the reference type, or null
    KIT_DEF_ARRAY = 5,            // u32 count, then a pointer to count records
    KIT_DEF_TERMINATED = 6,       // pointer to records closed by one whose first u32 is 0
    KIT_DEF_INLINE = 7,           // one record of the reference type, inline
    KIT_DEF_DATA = 8,             // u32 count, then a pointer to count elements of `count` bytes, no pointers
};

// {kind, member name, reference type or null, count}; the closing record
// names the type and gives its record bytes. A reference without a type must
// be null in every blob.
struct KitTypeDef {
    uint32_t kind;
    const char* name;
    const KitTypeDef* reference;
    uint32_t count;
};

// Pointers inside blobs may be unaligned: read values through these.
float KitLoadFloat(const void* address);
uint16_t KitLoadU16(const void* address);

// The bytes of a record of the type (sum of its members).
uint32_t KitTypeBytes(const KitTypeDef* type);

extern const KitTypeDef KIT_VERTEX_MEMBER_TYPE[];
extern const KitTypeDef KIT_MESH_TYPE[];
extern const KitTypeDef KIT_TRACK_MASK_TYPE[];
extern const KitTypeDef KIT_ANIMATION_TYPE[];
// The layout of position (3 floats) and TextureCoordinates0 (2 floats).
extern const KitVertexMember KIT_PNT_VERTEX_LAYOUT[];
constexpr uint32_t KIT_PNT_VERTEX_BYTES = 20;

// Turns the offsets of a blob whose root record of the type sits at object
// into pointers (offset added; strings only with rebaseStrings). False, with
// the blob unchanged, when an offset, count or string leaves the blob's
// bytes or two records overlap.
bool KitRebasePointers(const KitTypeDef* type, void* object, uint32_t bytes, intptr_t offset, bool rebaseStrings);
// Appends the object tree of the type to out as a blob (root first, offsets
// from the blob's start); records reached twice are written twice.
void KitWriteBlob(const KitTypeDef* type, const void* object, TFArray<uint8_t>* out);

// Checks a rebased mesh: vertex layouts end within 16 members with known
// types, vertex bytes match their layouts, indices name vertices and bone
// binding names are set. The text of the first fault goes to *error.
bool KitMeshIsSound(const KitMesh* mesh, const char** error);
// Checks a skeleton record: at most KIT_MAX_BONES bones (so that a pose's
// matrices stay within one kit allocation), bone names set, each parent
// below its bone.
constexpr uint32_t KIT_MAX_BONES = 65536;
bool KitSkeletonIsSound(const KitSkeleton* skeleton, const char** error);

//============================================================================
// Transforms and poses
//============================================================================

void KitMakeIdentity(KitTransform* transform);
// The transform's 4x4 matrix (rows; translation in the fourth row).
void KitBuildComposite4x4(const KitTransform& transform, float out[4][4]);
void KitMultiply4x4(float out[4][4], const float a[4][4], const float b[4][4]);

struct KitWorldPose;
KitWorldPose* KitNewWorldPose(uint32_t boneCount);
void KitFreeWorldPose(KitWorldPose* pose);
uint32_t KitGetWorldPoseBoneCount(const KitWorldPose* pose);
// The world matrices of the rest pose of bones first .. first + count - 1:
// each bone's local transform times its parent's world matrix, the roots'
// times offset (identity when null).
void KitBuildRestWorldPose(const KitSkeleton& skeleton, uint32_t firstBone, uint32_t boneCount,
                           const float offset[4][4], KitWorldPose* pose);
float (*KitGetWorldPose4x4Array(KitWorldPose* pose))[4][4];

// A local pose: one transform per bone, relative to its parent.
struct KitLocalPose;
KitLocalPose* KitNewLocalPose(uint32_t boneCount);
void KitFreeLocalPose(KitLocalPose* pose);
uint32_t KitGetLocalPoseBoneCount(const KitLocalPose* pose);
KitTransform* KitGetLocalPoseTransform(KitLocalPose* pose, uint32_t bone);
// The bones' own local transforms of bones first .. first + count - 1.
void KitBuildRestLocalPose(const KitSkeleton& skeleton, uint32_t firstBone, uint32_t boneCount, KitLocalPose* pose);
// Copies every transform of source into dest (same bone count).
void KitCopyLocalPose(KitLocalPose* dest, const KitLocalPose* source);
// The world matrices of bones first .. first + count - 1 from the local
// pose, the roots placed by offset (identity when null).
void KitBuildWorldPose(const KitSkeleton& skeleton, uint32_t firstBone, uint32_t boneCount, const KitLocalPose* local,
                       const float offset[4][4], KitWorldPose* pose);

// A local pose inside a caller's block: KitLocalPoseBytes(boneCount) bytes,
// 8-byte aligned, identity transforms. The block stays the caller's; such a
// pose is never passed to KitFreeLocalPose.
uint32_t KitLocalPoseBytes(uint32_t boneCount);
KitLocalPose* KitNewLocalPoseInPlace(uint32_t boneCount, void* memory);
// Bones whose transform flags are 0 count as identity when a pose is
// filled; the threshold is kept for the caller.
void KitSetLocalPoseFillThreshold(KitLocalPose* pose, float threshold);
// result = a composed with b (b in a's space): the transform of applying b
// first, then a.
void KitMultiplyTransform(KitTransform* result, const KitTransform& a, const KitTransform& b);
// Moves every bone of base toward the same bone of toward by weight
// (weights[bone] times weight when weights is set, bone past weightCount
// taking defaultWeight): positions and scale/shear linearly, orientations
// along the shorter arc, normalised; flags are the union.
void KitModulationCompositeLocalPose(KitLocalPose* base, float weight, const KitLocalPose* toward,
                                     const KitTrackMask* mask);
// The mask's weight of a bone (the default weight past its weights; 1 without a mask).
float KitTrackMaskWeight(const KitTrackMask* mask, uint32_t bone);
// True when the track's position or orientation keys are not all the same.
bool KitTransformTrackVaries(const KitTransformTrack& track);
// The track's value at time t into out (four floats, those past its
// dimension 0): the first key's value at or before the first time, the
// last key's at or after the last, linear between; no looping. A track
// without keys, or with fewer values than its keys need, gives zeros for
// the keys it lacks.
void KitEvaluateVectorTrack(const KitVectorTrack& track, float t, float out[4]);

//============================================================================
// Memory
//============================================================================

using KitAllocFn = void* (*)(const char* file, int line, uint32_t alignment, uint32_t bytes);
using KitFreeFn = void (*)(const char* file, int line, void* memory);
// The kit's memory functions (nulls restore the built-in ones).
void KitSetAllocator(KitAllocFn alloc, KitFreeFn free);
void* KitAlloc(const char* file, int line, uint32_t alignment, uint32_t bytes);
void KitFree(const char* file, int line, void* memory);

//============================================================================
// Model instances and animation controls
//============================================================================

struct KitModelInstance;
KitModelInstance* KitInstantiateModel(const KitModel* model);
void KitFreeModelInstance(KitModelInstance* instance);
const KitModel* KitGetSourceModel(const KitModelInstance* instance);

struct KitControl;
struct KitControlledAnimationBuilder;

// Begins a control of the animation from startTime on; null for a null
// animation.
KitControlledAnimationBuilder* KitBeginControlledAnimation(float startTime, const KitAnimation* animation);
void KitSetTrackGroupTarget(KitControlledAnimationBuilder* builder, uint32_t trackGroup, KitModelInstance* instance);
void KitSetTrackGroupAccumulation(KitControlledAnimationBuilder* builder, uint32_t trackGroup, uint32_t position,
                                  uint32_t orientation);
void KitSetTrackGroupTrackMask(KitControlledAnimationBuilder* builder, uint32_t trackGroup,
                               const KitTrackMask* mask);
void KitSetTrackGroupBasisTransform(KitControlledAnimationBuilder* builder, uint32_t trackGroup,
                                    const KitModel* from, const KitModel* to);
// Each bone's partner on the other side (the bone itself when it has none).
// A control with a map plays mirrored: what a track gives one bone goes,
// reflected across the plane x = 0, to its partner. The partners must
// outlive the control; the map itself is copied.
struct KitMirrorMap {
    uint32_t BoneCount;
    const uint32_t* Partner;
};
void KitSetTrackGroupMirrorMap(KitControlledAnimationBuilder* builder, uint32_t trackGroup,
                               const KitMirrorMap* mirrorMap);
// The control's mirror map, or null.
const KitMirrorMap* KitGetControlMirrorMap(const KitControl* control);
// Ends the builder (freed) and returns the control.
KitControl* KitEndControlledAnimation(KitControlledAnimationBuilder* builder);
void KitFreeControl(KitControl* control);

const KitAnimation* KitGetControlAnimation(const KitControl* control);
void KitSetControlClock(KitControl* control, float clock);
float KitGetControlClock(const KitControl* control);
void KitSetControlSpeed(KitControl* control, float speed);
float KitGetControlSpeed(const KitControl* control);
// Loop count 0 plays endlessly.
void KitSetControlLoopCount(KitControl* control, int32_t loopCount);
int32_t KitGetControlLoopCount(const KitControl* control);
void KitSetControlEaseInCurve(KitControl* control, float startSeconds, float endSeconds, float startValue,
                              float endValue);
void KitSetControlEaseOutCurve(KitControl* control, float startSeconds, float endSeconds, float startValue,
                               float endValue);
void KitSetControlEaseIn(KitControl* control, bool on);
void KitSetControlEaseOut(KitControl* control, bool on);
bool KitGetControlEaseIn(const KitControl* control);
bool KitGetControlEaseOut(const KitControl* control);
// The ease weight of the curve that is on at the control's clock (1 without).
float KitGetControlEaseCurveMultiplier(const KitControl* control);
float KitGetControlEaseInAt(const KitControl* control, float clock);
float KitGetControlEaseOutAt(const KitControl* control, float clock);
void KitCompleteControlAt(KitControl* control, float seconds);
float KitGetControlCompletionClock(const KitControl* control);  // -1 when none
void KitSetControlFreeOnCompletion(KitControl* control, bool on);
void KitSetControlUserDataFlags(KitControl* control, bool completeFlag, bool easeOutFlag);
bool KitGetControlFreeOnCompletion(const KitControl* control);
// The kit's own ease-out: from the clock over the duration; its end.
float KitEaseControlOut(KitControl* control, float duration);
// Local time = (clock - effectiveStart) * speed + offset; a control made at
// startTime begins at the clock.
void KitSetControlTimeBase(KitControl* control, float reserved, float startTime, float effectiveStart,
                           float offset);
float KitGetControlLocalTime(const KitControl* control);
// Weight (1 at creation) and active flag (on at creation); the effective
// weight is weight times the ease multiplier while active, else 0.
void KitSetControlWeight(KitControl* control, float weight);
float KitGetControlWeight(const KitControl* control);
void KitSetControlActive(KitControl* control, bool on);
bool KitGetControlActive(const KitControl* control);
float KitGetControlEffectiveWeight(const KitControl* control);
// One pass of the animation in animation seconds.
float KitGetControlLocalDuration(const KitControl* control);
// The local time within the current pass, clamped to [0, local duration];
// past the last loop it stays at the end.
float KitGetControlClampedLocalClock(const KitControl* control);
// All loops in clock seconds (infinite when looping forever).
float KitGetControlTotalDuration(const KitControl* control);
// Clock seconds until completion (infinite without a completion clock).
float KitGetControlDurationLeft(const KitControl* control);
bool KitGetControlIsComplete(const KitControl* control);
// The start and end clocks of the ease-in (out false) or ease-out curve.
void KitGetControlEaseCurve(const KitControl* control, bool out, float* start, float* end);

// Pose accumulation: Begin, Accumulate each control (its bound track group
// sampled at its clamped local clock, tracks matched to bones by name,
// weighted by its effective weight times the mask's bone weight), End into
// a local pose (bones nothing reached keep their rest transform; the
// accumulator is freed; a null pose only frees it). Accumulate returns the
// bones it reached.
struct KitPoseAccumulator;
KitPoseAccumulator* KitBeginPoseAccumulation(uint32_t boneCount);
// additive: the control's tracks are deltas, so a track without position
// (or orientation) keys stands for no move, not for the rest value.
uint32_t KitAccumulateControl(KitPoseAccumulator* acc, const KitControl* control, const KitSkeleton& skeleton,
                              const KitTrackMask* mask, bool additive = false);
// Adds one bone's position and orientation with a weight.
void KitAccumulateTransform(KitPoseAccumulator* acc, uint32_t bone, const KitTransform& transform, float weight);
// Additive: the bones reached take the sums as deltas, the others the
// identity instead of their rest transforms.
void KitEndPoseAccumulation(KitPoseAccumulator* acc, const KitSkeleton& skeleton, KitLocalPose* pose,
                            bool additive = false);

}  // namespace Kit

namespace Kit {

//============================================================================
// Inverse kinematics
//============================================================================

// Rebuilds the world matrices of bone and every bone below it from the
// local pose (roots placed by offset, identity when null).
void KitUpdateWorldPoseChildren(const KitSkeleton& skeleton, uint32_t bone, const KitLocalPose* local,
                                const float offset[4][4], KitWorldPose* pose);
// Turns the bone's world orientation by the quaternion (x, y, z, w) about
// its own position, written as its local orientation; the world pose is
// not rebuilt.
void KitRotateBoneWorld(const KitSkeleton& skeleton, uint32_t bone, const float rotation[4], KitLocalPose* local,
                        const float offset[4][4], const KitWorldPose* pose);
// Two-bone IK: bends the chain root (the end bone's grandparent) and
// middle (its parent) so that the end bone reaches desired (world), the
// middle joint bending within the plane of planeNormal on the side it bends
// to already. The chain never straightens fully: its reach stops
// hyperStart x (1 - hyperScale) of its length short of full extension
// (targets nearer are met exactly). Rebuilds the world pose below the chain root. False
// (pose untouched) without a chain of two parents or with degenerate
// lengths.
bool KitIKTwoBone(const KitSkeleton& skeleton, uint32_t endBone, const float desired[3], const float planeNormal[3],
                  const float offset[4][4], KitLocalPose* local, KitWorldPose* pose, float hyperStart,
                  float hyperScale);

}  // namespace Kit
