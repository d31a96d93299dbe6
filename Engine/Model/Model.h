#pragma once
// The model object: the running instance of a model file. A model is made
// by ModelCreate from a path; while its files load it keeps the settings it
// is given, and once they are ready it finalises its load (binds the
// skeleton of its animation bank's file) and tells its observers. It is
// destroyed with its last reference and tells them once more.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Model/ModelAnimDataSource.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelMorph.h"
#include "Kits/Model/ModelKit.h"

#include <string>
#include <vector>

class CIGrGeoset;
class CIGrScene;

class CIGrModel;
class CIGrTexture;
class CIGrMaterial;

namespace Audio {
class IEmitter;
class IScript;
}  // namespace Audio

namespace NModel {

class CModel;
class CModelFile;
class CModelFileManager;
struct ModelFileProperties;

// Bits of CModel::m_flags.
constexpr uint64_t MODEL_FLAG_KEEP_LOD = 1ull << 0;
constexpr uint64_t MODEL_FLAG_WORLD_POSE_LOCKED = 1ull << 3;
constexpr uint64_t MODEL_FLAG_REPLACED_GEOMETRY = 1ull << 4;
constexpr uint64_t MODEL_FLAG_COMPUTE = 1ull << 5;
constexpr uint64_t MODEL_FLAG_DEFERRED_LINK = 1ull << 6;
constexpr uint64_t MODEL_FLAG_AUDIO_INHERITED = 1ull << 1;
constexpr uint64_t MODEL_FLAG_AUDIO_ON = 1ull << 2;
constexpr uint64_t MODEL_FLAG_REQUEST_FILES = 1ull << 7;
constexpr uint64_t MODEL_FLAG_LIGHTS_OFF = 1ull << 8;
constexpr uint64_t MODEL_FLAG_NO_LOD = 1ull << 9;
constexpr uint64_t MODEL_FLAG_NO_LOD_BLEND = 1ull << 10;
constexpr uint64_t MODEL_FLAG_STREAM_TEXTURES = 1ull << 11;
constexpr uint64_t MODEL_FLAG_LOAD_BIT12 = 1ull << 12;
constexpr uint64_t MODEL_FLAG_NO_AUTO_PLAY = 1ull << 13;
constexpr uint64_t MODEL_FLAG_ASYNC_MERGE = 1ull << 14;
constexpr uint64_t MODEL_FLAG_EFFECTS_STOPPING = 1ull << 15;
constexpr uint64_t MODEL_FLAG_ALT_GEOSET = 1ull << 19;
constexpr uint64_t MODEL_FLAG_HIDDEN = 1ull << 20;
constexpr uint64_t MODEL_FLAG_SAMPLED = 1ull << 21;
constexpr uint64_t MODEL_FLAG_LINKED = 1ull << 22;
constexpr uint64_t MODEL_FLAG_LOAD_FINALIZED = 1ull << 23;
constexpr uint64_t MODEL_FLAG_MORPHS_DIRTY = 1ull << 24;
constexpr uint64_t MODEL_FLAG_FORCE_HIDDEN = 1ull << 28;
constexpr uint64_t MODEL_FLAG_CATEGORY_1 = 1ull << 29;
constexpr uint64_t MODEL_FLAG_CATEGORY_4 = 1ull << 30;
constexpr uint64_t MODEL_FLAG_CATEGORY_6 = 1ull << 31;
constexpr uint64_t MODEL_FLAG_CATEGORY_11 = 1ull << 32;
constexpr uint64_t MODEL_FLAG_PROPERTIES_DIRTY = 1ull << 35;
constexpr uint64_t MODEL_FLAG_QUIET_PERMUTATION = 1ull << 36;
constexpr uint64_t MODEL_FLAG_LOAD_NOW = 1ull << 37;
constexpr uint64_t MODEL_FLAG_TRANSFORM_DIRTY = 1ull << 38;
constexpr uint64_t MODEL_FLAG_HAS_LOD1 = 1ull << 39;
constexpr uint64_t MODEL_FLAG_HAS_LOD2 = 1ull << 40;
constexpr uint64_t MODEL_FLAG_POSES_READY = 1ull << 41;
constexpr uint64_t MODEL_FLAG_BONES_PUSHED = 1ull << 42;
constexpr uint64_t MODEL_FLAG_WINDS_OFF = 1ull << 44;
// Animation flags.
constexpr uint64_t MODEL_FLAG_REANIMATE = 1ull << 16;
constexpr uint64_t MODEL_FLAG_POSE_SAMPLED = 1ull << 17;
constexpr uint64_t MODEL_FLAG_HAS_BILLBOARDS = 1ull << 18;
constexpr uint64_t MODEL_FLAG_STATIC_POSE = 1ull << 25;
constexpr uint64_t MODEL_FLAG_STATIC_TESTED = 1ull << 26;
constexpr uint64_t MODEL_FLAG_NO_DEFAULT_MOTION = 1ull << 27;
constexpr uint64_t MODEL_FLAG_SPEED_VARIATION = 1ull << 33;
constexpr uint64_t MODEL_FLAG_CALLER_BIT = 1ull << 34;
constexpr uint64_t MODEL_FLAG_MIRRORED = 1ull << 45;
constexpr uint64_t MODEL_FLAG_TEST_RIG_DONE = 1ull << 63;

// The owner flags the model's draws carry as their draw bits, where the
// post-processing finds the outline classes of selected models.
constexpr uint32_t MODEL_OWNER_FLAGS_DRAWN = 0xC0;

// Load flags of ModelCreate.
constexpr uint32_t MODEL_LOAD_UNTAGGED = 0x1;
constexpr uint32_t MODEL_LOAD_REQUEST = 0x2;
constexpr uint32_t MODEL_LOAD_NO_LIGHTS = 0x4;
constexpr uint32_t MODEL_LOAD_NO_LOD = 0x8;
constexpr uint32_t MODEL_LOAD_STREAM_TEXTURES = 0x10;
constexpr uint32_t MODEL_LOAD_BIT5 = 0x20;
constexpr uint32_t MODEL_LOAD_NO_AUTO_PLAY = 0x40;
constexpr uint32_t MODEL_LOAD_ASYNC_MERGE = 0x80;
constexpr uint32_t MODEL_LOAD_IMMEDIATE = 0x100;
constexpr uint32_t MODEL_LOAD_NOW = 0x200;
constexpr uint32_t MODEL_LOAD_QUIET_PERMUTATION = 0x400;

constexpr float MODEL_LOD_NEAR_DEFAULT = 3500.0f;
constexpr float MODEL_LOD_FAR_DEFAULT = 7500.0f;
constexpr float MODEL_LOD_NEAR_REPLACED = 800.0f;
constexpr float MODEL_LOD_FAR_REPLACED = 1800.0f;
constexpr float MODEL_LOD_HYSTERESIS = 75.0f;
constexpr float MODEL_LOD_SCREEN_FACTOR = 0.767327f;
constexpr float MODEL_LOD_BLEND_TIME = 0.5f;
constexpr float MODEL_LOD_DISTANCE_MAX = 100000.0f;

// Material techniques of submodels (the low word of the shader key) and
// their parameters (the high word).
constexpr uint32_t MODEL_TECHNIQUE_FILE = 183330;
constexpr uint32_t MODEL_TECHNIQUE_ALPHA_FADE = 0x61370654;
constexpr uint32_t MODEL_TECHNIQUE_ALPHA_FADE_PARAM = 0x0051C590;
constexpr uint32_t MODEL_TECHNIQUE_DITHER_FADE = 0x481311EC;
constexpr uint32_t MODEL_TECHNIQUE_DITHER_FADE_PARAM = 1;
constexpr uint32_t MODEL_TECHNIQUE_COLOR_CONSTANT = 0x30463360;
constexpr uint32_t TEXTURE_FRAME_BLEND_CONSTANT = 0xB89862D7;
// The property that keeps the level of detail of sampled models.
constexpr uint64_t MODEL_PROPERTY_KEEP_LOD = (0x0011ECA4ull << 32) | 0xEA36A5C1ull;

class IModel;
struct ModelLinkComponent;
struct ModelLinkRecord;
class CEffectComponent;
struct ModelIKComponent;
struct ModelAudioComponent;
struct ModelClothComponent;
struct ModelCloudComponent;
struct ModelStreakComponent;
struct ModelLightningComponent;
struct ModelObstacleComponent;
struct ModelMirrorPairs;

// The caller's ground probe: looks for ground on the segment from `from` to
// `to`; non-zero when found, with the hit point and the ground's normal.
// Mode 0 probes for terrain orientation, 1 for foot IK.
using ModelIKProbeFn = int (*)(const Vec3& from, const Vec3& to, Vec3* hitPosition, Vec3* hitNormal,
                               uint32_t mode, void* context);
// Corrects a constrained bone's end point out of collision geometry;
// non-zero when it moved the point.
using ModelBoneCollisionFn = int (*)(IModel* model, const Vec3& position, float radius, Vec3* corrected,
                                     void* context);

class IModelNotify {
public:
    virtual void OnModelLoaded(IModel* model) = 0;
    virtual void OnModelDestroyed(IModel* model) = 0;
    virtual void OnModelReserved() {}
    // A foot of the model touched down at position on ground of the normal.
    virtual void OnFootPlant(IModel* model, uint32_t leg, const Vec3& position, const Vec3& normal) {
        (void)model, (void)leg, (void)position, (void)normal;
    }
    virtual void OnAnimationMissing(uint64_t token) { (void)token; }
    virtual void OnAnimationEvent(IModel* model, uint64_t token) {
        (void)model;
        (void)token;
    }

protected:
    ~IModelNotify() = default;
};

class IModel {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual int32_t GetRefCount() const = 0;
    virtual void RegisterNotifier(IModelNotify* notify) = 0;
    virtual void UnregisterNotifier(IModelNotify* notify) = 0;
    virtual const wchar* GetName() const = 0;
    virtual uint32_t GetSubmodelCount() const = 0;
    virtual bool IsReady() const = 0;
    virtual bool AreAnimBanksReady() const = 0;
    virtual uint32_t GetBoneCount() const = 0;
    virtual float GetScale() const = 0;
    virtual float GetFade() const = 0;
    virtual uint64_t GetPermutation() const = 0;
    virtual uint32_t GetRandomState() const = 0;
    virtual void GetTransformRows(float row0[4], float row1[4], float row2[4]) const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetColor(const uint8_t rgba[4], bool toLinked) = 0;
    virtual void SetLightFlags(uint32_t value) = 0;
    virtual void SetPassFlags(uint32_t value) = 0;
    virtual void SetCategory(uint32_t category) = 0;
    virtual void SeedRandom(uint32_t seed) = 0;
    virtual void SetVisible(bool on) = 0;
    virtual void SetTransform(Mat34* matrix) = 0;
    // SetTransform with the graphics layer's current world transform.
    virtual void SetTransformFromWorld() = 0;
    virtual bool IsLinked() const = 0;
    virtual bool SetLoadFinalized(bool on) = 0;
    // A word of flags kept for the model's owner, which sets and clears
    // them for its own purposes; the runtime only hands the bits of
    // MODEL_OWNER_FLAGS_DRAWN on to its draws.
    virtual uint32_t GetOwnerFlags() const = 0;
    virtual void SetOwnerFlags(uint32_t bits) = 0;
    virtual void ClearOwnerFlags(uint32_t bits) = 0;
    // The path of the first geometry file, or null.
    virtual const wchar* GetFilePath() const = 0;
    // The graphics model's ray test (a capsule with a radius) from start
    // toward end, no farther than *distance when given; a hit lowers
    // *distance and names the submodel and the instance (-1 for none; any
    // output may be null). False without a graphics model or for a ray of
    // no length.
    virtual bool RayTest(const Vec3& start, const Vec3& end, float radius, float* distance, uint32_t* submodel,
                         int32_t* instance) const = 0;

protected:
    ~IModel() = default;
};

class ModelAnimBankDirectory;
class CModelAnimState;
struct CModelAnimRequest;
struct CModelAnimSkeletonRef;
class IAnimationControl;
struct CModelAnimAdvance;
class CAnimSampleStateControl;
class CModelDebugVis;
class IModelDebugDrawer;
struct ModelMaterialData;
struct ModelMaterialTexTransform;

// Submodel record flags.
constexpr uint32_t SUBMODEL_FLAG_SNAP = 0x1;
constexpr uint32_t SUBMODEL_FLAG_BELOW_LOD1 = 0x2;
constexpr uint32_t SUBMODEL_FLAG_BELOW_LOD2 = 0x4;
constexpr uint32_t SUBMODEL_FLAG_SKINNED = 0x8;
constexpr uint32_t SUBMODEL_FLAG_LEVEL_MESH = 0x20;
constexpr uint32_t SUBMODEL_FLAG_TECHNIQUE_CHANGED = 0x40;

// One drawn mesh at one level of detail, or one effect item.
struct ModelSubmodel {
    uint32_t flags;
    uint32_t level;
    uint32_t fileTechnique;
    uint32_t fileParameter;
    uint32_t technique;
    uint32_t parameter;
    uint32_t values[2];
    float fileColor[4];
    float color[4];
    const ModelMaterialData* material;  // null for the fallback cube's mesh
    int32_t meshIndex;
};

// An animated texture transform: the record drives slot uvIndex of the
// submodel, from the start frame on.
struct ModelTextureAnim {
    uint32_t startFrame;
    uint32_t submodel;
    const ModelMaterialTexTransform* record;
};

struct ModelFixedTexTransform {
    uint32_t submodel;
    uint32_t slot;
    Mat34 matrix;
};

// A segment between two bones' world positions, for particle emitters.
// Bone scale flags.
constexpr uint32_t BONE_SCALE_COMPENSATE_CHILDREN = 0x1;
constexpr uint32_t BONE_SCALE_MIRROR = 0x2;
constexpr uint32_t BONE_SCALE_ROTATION = 0x4;
constexpr uint32_t BONE_SCALE_SCALE = 0x8;
constexpr uint32_t BONE_SCALE_POSITION = 0x10;

// One bone's scaling as callers give it: angles in degrees, factors 1.0
// neutral (deltas, 0 neutral, inside a ModelBoneScaleSet).
struct ModelBoneScaleSetting {
    uint64_t token;
    uint32_t flags;
    float rotation[3];
    float scale[3];
    float positionScale[3];
};

// Weighted deltas; sideWeights (negative-side, positive-side) per setting or null.
struct ModelBoneScaleSet {
    float weight;
    uint32_t count;
    const ModelBoneScaleSetting* settings;
    const float (*sideWeights)[2];
};

struct ModelBoneScale {
    int32_t bone;
    uint32_t flags;
    Quat rotation;
    Vec3 scale;
    Vec3 positionScale;
    TFArray<uint32_t> children;  // only with scale and compensate children
};


struct ModelFixedOffset {
    uint64_t token;
    int32_t bone;  // -1 when the parent bone is not in the skeleton
    Vec3 translation;  // from the file
    Vec3 adjustment;
    // Set by SetFixedOffsetWorld: the point stands there in the world.
    bool placed;
    Vec3 world;
};

// A property of the model's files, by key (the string stays the file's).
struct ModelPropertyRecord {
    uint64_t key;
    uint32_t type;  // EAnimPropertyType
    float time;
    uint64_t val;
    const wchar* strVal;
};

// One property as the model lists it: the text copied when it has one, else
// the value (64 bits for a token, 32 otherwise).
struct ModelProperty {
    uint64_t key;
    uint32_t type;
    uint64_t value;
    std::basic_string<wchar> text;
};


// A light or wind of the model file on a bone, and the manager's request
// block while the model holds one.
template <typename Record, typename Data>
struct TModelEffectEntry {
    int32_t bone;  // -1: at the model's position
    Data* data;
    Record record;
};

// A texture transform slot that an animated property drives.
struct ModelSubmodelTextureInput {
    uint32_t submodel;
    uint32_t uvAnimId;
    uint32_t uvPSInputIndex;
};

// A bone offset of the geometry file applied over the animation.
constexpr uint32_t BONE_ADJUST_BONE_MASK = 0x3FFFFFFF;
constexpr uint32_t BONE_ADJUST_POSITION = 1u << 30;
constexpr uint32_t BONE_ADJUST_ORIENTATION = 1u << 31;
struct ModelBoneAdjust {
    uint32_t word;  // bone index and the two flags
    Vec3 position;
    Quat orientation;
    Mat34 matrix;
};

struct ModelShaderConstant {
    uint32_t id;
    int32_t submodel;  // -1 for every submodel
    float value[4];
};

class CModel final : public IModel, public IAnimationDataSource {
    friend class CModelFileManager;

public:
    CModel(uint32_t memCategory, uint32_t memArena);
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    void Release() override;
    void AddRef() override;
    int32_t GetRefCount() const override { return m_refCount; }
    void RegisterNotifier(IModelNotify* notify) override;
    void UnregisterNotifier(IModelNotify* notify) override;
    uint32_t GetNotifierCount() const { return m_notifiers.Count(); }
    IModelNotify* GetNotifier(uint32_t index) const { return m_notifiers[index]; }
    const wchar* GetName() const override;
    uint32_t GetSubmodelCount() const override { return m_submodelCount; }
    bool IsReady() const override { return IsLoadFinalized() && m_skeleton; }
    bool AreAnimBanksReady() const override;
    uint32_t GetBoneCount() const override { return m_skeleton ? m_skeleton->BoneCount : 0; }
    float GetScale() const override;
    float GetFade() const override { return m_fade; }
    uint64_t GetPermutation() const override { return m_permutation; }
    uint32_t GetRandomState() const override;
    void GetTransformRows(float row0[4], float row1[4], float row2[4]) const override;
    bool IsVisible() const override { return !(m_flags & MODEL_FLAG_HIDDEN); }
    void SetColor(const uint8_t rgba[4], bool toLinked) override;
    void SetLightFlags(uint32_t value) override;
    void SetPassFlags(uint32_t value) override;
    // Replace, clear or add bits of the render flags of every submodel,
    // now and in graphics models built later; with toLinked, also of every
    // linked child.
    void SetRenderFlags(uint32_t flags, bool toLinked);
    void ClearRenderFlags(uint32_t bits, bool toLinked);
    void AddRenderFlags(uint32_t bits, bool toLinked);
    uint32_t GetRenderFlags() const { return m_renderFlags; }
    // The graphics models this model and its linked children draw with.
    void CollectDrawModels(TFArray<CIGrModel*>* out) const;
    void SetCategory(uint32_t category) override;
    void SeedRandom(uint32_t seed) override;
    void SetVisible(bool on) override;
    void SetTransform(Mat34* matrix) override;
    void SetTransformFromWorld() override;
    // Linked to a parent bone, or waiting to be.
    bool IsLinked() const override { return (m_flags & (MODEL_FLAG_LINKED | MODEL_FLAG_DEFERRED_LINK)) != 0; }
    bool SetLoadFinalized(bool on) override;
    uint32_t GetOwnerFlags() const override { return m_ownerFlags; }
    void SetOwnerFlags(uint32_t bits) override;
    void ClearOwnerFlags(uint32_t bits) override;
    // Draws the model at every matrix (the first becomes its transform),
    // with a word each when data is given; count 0 draws it once again.
    // The list outlives a rebuild of the graphics model.
    void SetInstances(uint32_t count, const Mat34* transforms, const uint32_t* data);
    // Hands the instance list to the graphics model.
    void PushInstances();
    // Called first by every PushTransforms, as fn(model, user, 0).
    using PushTransformsFn = void (*)(CModel* model, void* user, uint32_t arg);
    void SetPushTransformsCallback(PushTransformsFn fn, void* user) {
        m_pushCallback = fn;
        m_pushUser = user;
    }
    // The world-space box of the drawn full-detail meshes over every
    // placement, in the bind pose; false without drawn geometry.
    bool GetBoundingBox(Vec3* min, Vec3* max) const;

    // blitIds (not 0) and blitTextures hold blitCount entries.
    void Load(const wchar* path, uint32_t loadFlags, uint64_t permutation, uint32_t blitCount,
              const uint64_t* blitIds, CIGrTexture* const* blitTextures);
    // The model's texture for a blit id (a reference for the caller): the
    // one given at creation, or the file texture its materials read for
    // the id; null when neither.
    CIGrTexture* FindBlitTexture(uint64_t id) const;
    // Every submodel's material built again with the current blit textures.
    void RebuildMaterials();
    // Blit entries of the given ids take the given textures; with toLinked,
    // linked children whose link takes blits are asked the same. True when
    // anything changed here or in a child.
    bool ReplaceBlitTextures(uint32_t count, const uint64_t* ids, CIGrTexture* const* textures, bool toLinked);
    bool BlitTexturesLoaded() const;
    bool FilesReady() const;
    void RequestFiles();
    void LoadNow();
    void FinalizeLoad(bool wait);
    bool IsLoadFinalized() const { return (m_flags & MODEL_FLAG_LOAD_FINALIZED) != 0; }
    bool HasSkeleton() const { return m_skeleton != nullptr; }
    // A child's pose can be read: no animation bank, a first bank with no
    // animation, or a bound skeleton.
    bool IsPoseAvailable() const;
    // The graphics model's world bounds as a box and as a sphere; zero
    // without a graphics model or when the radius is not a number.
    void GetBounds(Vec3* min, Vec3* max) const;
    void GetBoundingSphere(Vec3* centre, float* radius) const;
    const wchar* GetFilePath() const override;
    bool RayTest(const Vec3& start, const Vec3& end, float radius, float* distance, uint32_t* submodel,
                 int32_t* instance) const override;
    void JoinUpdateList();

    // Linked models (ModelLink.cpp).
    void LinkModel(uint64_t parentBoneToken, CModel* child, uint64_t childBoneToken, uint32_t flags,
                   const Mat34* linkTransform);
    void UnlinkModel(CModel* child);
    void UnlinkModel(uint64_t parentBoneToken, CModel* child);
    void ResolveDeferredLinks();
    void FreeDeferredLinks();
    void SetLinkTransform(const Mat34& linkTransform);
    // Stores the world transform and poses a static model there.
    void PlaceAt(const Mat34& transform);
    void PropagateLinkSuppression(bool value);
    // Places every linked child at its parent bone.
    void UpdateLinkedChildren();
    // The children's bones are looked up again at their next placement.
    void ResetLinkRecords();
    // Advances the linked models by dt, or by the scaled time of this one.
    void UpdateLinkedModels(float dt, float scaled);
    // Animates each linked model, hidden while the bone it hangs on is.
    void AnimateLinkedModels();
    bool AnyLinkedModelAnimating() const;
    void SetRenderData(uint32_t value);
    ModelLinkComponent* EnsureLinks();

    // Effect component (ModelEffectComp.cpp): overrides and constants of
    // the model's materials, and effect connections to other models.
    CEffectComponent* EnsureEffectComponent();
    void SetTextureOverride(const wchar* name, uint64_t materialToken, int32_t count, CIGrTexture* const* textures,
                            uint32_t loadParam1, uint32_t loadParam2, uint32_t passOn);
    void SetMaterialOverride(CIGrMaterial* material, uint64_t materialToken, uint32_t passOn);
    void ClearOverride(uint64_t materialToken);
    void SetConstant(uint32_t token, const float value[4], bool overriddenOnly, int32_t submodel);
    void SetEffectConstant(uint32_t token, uint32_t second, const float value[4], bool toChildren);
    void LightningSetActionPoints(uint64_t lightningToken, CModel* target, uint32_t count,
                                  const uint64_t* sourcePoints, const uint64_t* destinationPoints);
    void StreakSetAnchors(uint64_t streakToken, CModel* target, uint32_t count, const uint64_t* anchorTokens);

    // IK (ModelIk*.cpp).
    ModelIKComponent* EnsureIkComponent();
    void IKSetGroundProbe(ModelIKProbeFn probe, void* context);
    bool IKIsActive() const;
    void AimIKEnable(bool on, float time, bool freeWhenIdle);
    bool AimIKIsEnabled() const;
    uint64_t AimIKGetPreset() const;
    void AimIKSetPreset(uint64_t key);
    void AimIKSetTarget(const Vec3& base, const Vec3& point);
    void AimIKSetTargetPoint(const Vec3& point);
    void AimIKLockTargetOffset(bool lock);
    void AimIKSetBones(uint64_t tokenA, uint64_t tokenB);
    void AimIKSetParams(uint64_t tokenA, uint64_t tokenB, uint32_t count, const uint64_t* jointTokens,
                        const float* weights, const float* limits, const float* blends, bool normalise);
    void AimIKSetParams2(float yaw, float pitchLower, float pitchUpper, float nearDistance);
    void AimIKGetParams2(float* yaw, float* pitchLower, float* pitchUpper, float* nearDistance) const;
    void AimIKSetFrustum(uint32_t count, const uint32_t* curveKinds);
    void AimIKSetMaxTargetSpeed(float speed);
    void AimIKSetUseBoneForward(uint32_t value);
    void AimIKSetJointSpeed(uint32_t joint, float speed);
    float AimIKGetEyeHeight() const;
    void AimIKEnableEyes(bool on);
    bool AimIKAreEyesEnabled() const;
    void AimIKSetEyeWeight(float weight);
    void FootIKSuspend(bool on);
    bool FootIKIsSuspended() const;
    void IKSetExtraFlag(bool on);
    bool IKGetExtraFlag() const;
    void FootIKEnable(ModelIKProbeFn probe, void* context);
    void FootIKSetParams(uint32_t count, const uint64_t* ankleTokens, uint32_t unused, float reprobeDistance,
                         const float* footLiftLimits);
    void FootIKSetAnkleTokens(uint32_t count, const uint64_t* ankleTokens);
    uint32_t FootIKSetKneeAxii(uint32_t count, const uint64_t* axisCodes);
    void FootIKSetQuadParams(float kneeLift, uint32_t quadCount, const uint32_t* quadLegs, const Vec3& pointA,
                             const Vec3& pointB, uint64_t tokenA, uint64_t tokenB, uint32_t clavicleCount,
                             const uint64_t* clavicleTokens, float p1, float p2, float p3);
    void FootIKSetQuadParamsByName(float kneeLift, uint32_t quadCount, const uint32_t* quadLegs,
                                   const Vec3& pointA, const Vec3& pointB, const char* nameA, const char* nameB,
                                   uint32_t clavicleCount, const char* const* clavicleNames, float p1, float p2,
                                   float p3);
    void FootIKDisable();
    bool FootIKIsEnabled() const;
    void FootIKSetActive(uint32_t active);
    void ArmIKEnableAll(bool on, float time);
    void ArmIKEnable(uint32_t arm, bool on, float time, bool orientHand);
    bool ArmIKIsActive() const;
    bool ArmIKIsFadingOut() const;
    void ArmIKSetArm(uint32_t arm, uint64_t handToken, const Vec3& handAxis, float blendTime);
    void ArmIKSetArmsStrided(uint32_t count, const void* tokens, const void* axes, float blendTime,
                             uint32_t tokenStride, uint32_t axisStride);
    void ArmIKSetArmsByName(uint32_t count, const char* const* names, const Vec3* axes, float blendTime);
    void ArmIKSetTarget(uint32_t arm, const Vec3& position);
    void ArmIKSetTargetDirection(uint32_t arm, const Vec3& direction);
    void TerrainOrientSetObject(void* object);
    void* TerrainOrientGetObject() const;
    bool TerrainOrientEnable(bool on);
    bool TerrainOrientIsEnabled() const;
    void TerrainOrientSetParams(ModelIKProbeFn probe, const Vec3& probeAxis, float start, float length,
                                float smoothingTime, void* context, float fadeDuration);
    void TerrainOrientSetSpineBones(uint32_t count, const uint64_t* tokens);
    void TerrainOrientSetProbePoints(uint32_t count, const Vec3* points, const float* weights);
    void TerrainOrientSetClamps(uint32_t count, const Vec3* axes, const float* lower, const float* upper);
    uint32_t TerrainOrientGetClampCount() const;
    void TerrainOrientGetClamps(uint32_t count, Vec3* axes, float* lower, float* upper) const;
    void IKNotePoseSampled();

    // Bone constraints (ModelConstraint.cpp).
    bool HasBoneConstraints() const;
    bool AddBoneConstraint(const ModelBoneConstraintDesc& description);
    void ClearBoneConstraints();
    void RemoveBoneConstraint(uint64_t token);
    void GetBoneConstraints(TFArray<ModelBoneConstraintDesc>* out) const;
    bool SetBoneConstraint(const ModelBoneConstraintDesc& description);
    void BuildBoneConstraints();
    void BoneConstraintApplyAll(const float offset[4][4], float elapsed);
    void SetBoneCollisionCallback(ModelBoneCollisionFn callback, void* context);

    // Audio (ModelAudio.cpp).
    ModelAudioComponent* EnsureAudioComponent();
    Audio::IEmitter* GetAudioEmitter();
    bool GetAudioSwitch() const { return (m_flags & MODEL_FLAG_AUDIO_ON) != 0; }
    Audio::IScript* GetAudioScript();
    void SetAudioSwitch(bool on);
    void SetAudioValue(uint32_t value);
    void CreateModelSound();
    void UpdateAudio();
    void SetLinkedAudioSwitch(bool on);
    void DestroyAudio();

    // Skeleton and bones (ModelSkeleton.cpp).
    int32_t GetBoneIndex(uint64_t token) const;
    uint64_t GetBoneTokenByName(const char* name) const;
    uint64_t GetBoneTokenByIndex(uint32_t index) const;
    void GetBoneChildren(uint32_t index, TFArray<uint32_t>* out) const;
    Vec3 GetBoneWorldPosition(uint32_t index) const;
    void BindSkeleton();
    void PushTransforms();
    // The composite bone matrices, checked, to the graphics model.
    void PushBoneMatrices();
    // Properties of the chunk replace those of the same key; its attachment
    // points are added or, by name, re-hung from their parent bone.
    void ReadAttachments(const ModelFileProperties* chunk);
    // A bank's properties go to the property setter, then ReadAttachments.
    void ApplyBankProperties(const ModelFileProperties* chunk);
    // The file's typed properties applied as animation properties.
    void ApplyFileAnimProperties(const ModelFileProperties* chunk);

    // Pose access and bone scaling (ModelBones.cpp). A bone index is valid
    // with a skeleton and 0 <= index < BoneCount; otherwise 0, -1 or zero.
    bool LockWorldPose(float (**dest)[4][4], uint32_t* numBones);
    void UnlockWorldPose(bool commit);
    void ClearBoneScales();
    void SetBoneScales(uint32_t count, const ModelBoneScaleSetting* settings);
    void BlendBoneScales(uint32_t count, const ModelBoneScaleSet* sets);
    bool GetZeroPoseLocalMatrix(int32_t bone, Mat34* out) const;
    bool GetLocalBoneMatrix(int32_t bone, Mat34* out) const;
    int32_t GetBoneParent(int32_t bone) const;
    bool GetLocalBoneTransform(int32_t bone, float** position, float** orientation);
    bool GetLocalBoneScaleShear(int32_t bone, float** scaleShear, Kit::KitTransform** transform);
    bool GetWorldBoneMatrix(int32_t bone, Mat34* out) const;
    Vec3 GetWorldBonePosition(int32_t bone) const;
    // An invalid matrix is replaced by the identity through the pointer.
    bool SetWorldBoneMatrix(int32_t bone, Mat34* matrix);
    Vec3 GetBoneWorldPositionByToken(uint64_t token) const;
    // The first fixed offset not below the token (high half, then low).
    uint32_t FindFixedOffset(uint64_t token) const;
    bool GetFixedOffset(uint64_t token, Vec3* result) const;
    bool GetFixedOffsetWorld(uint64_t token, Vec3* result) const;
    // Puts the point at a world position, which GetFixedOffsetWorld then
    // answers; its authored offset stays. False without such a point.
    bool SetFixedOffsetWorld(uint64_t token, const Vec3& position);
    // Applies the bone scales that mask (bits 2 to 4) allows to the local
    // pose; true when an entry had a scale the mask left out.
    bool ApplyBoneScales(uint32_t mask);

    // Geometry and submodels (ModelGeometry.cpp).
    void SelectPermutation(uint32_t* outCount, const ModelMaterialData* const** outMaterials) const;
    void SetPermutation(uint64_t token, bool wait, bool quiet);
    // Replaces the geometry with the merge of the files; the blit textures
    // stay the model's.
    // With blits, each id (not 0, one of the model's blit ids) gets its
    // texture copied into the model's when the new geometry is built.
    void SetGeometry(uint32_t fileCount, const wchar* const* paths, uint32_t blitCount = 0,
                     const uint64_t* blitIds = nullptr, CIGrTexture* const* blitTextures = nullptr);
    void ReleasePendingBlits();
    void FinishBlits();
    // Finalisation steps: several geometry files become their merged file
    // (false while it is not ready and the caller does not wait); deferred
    // geometry replaces the current one.
    bool MergeGeometryFiles(bool wait);
    void SwapDeferredGeometry();
    void ReadLodDistances();
    // The properties and attachment points of the skeleton file of the
    // geometry file, the geometry file and the bank file, later files winning.
    void ReadFileProperties();
    // The geometry file's bone offsets: adjustments of skeleton bones, or
    // the offsets of attachment points of that name.
    void ReadBoneAdjusts();
    void BuildGraphicsModel();
    // Property queries: the default without a skeleton or of another type.
    const ModelPropertyRecord* FindProperty(uint64_t key) const;
    bool GetPropertyBool(uint64_t key) const;
    float GetPropertyFloat(uint64_t key, float fallback) const;
    int32_t GetPropertyInt(uint64_t key, int32_t fallback) const;
    uint64_t GetPropertyToken(uint64_t key, uint64_t fallback) const;
    // Appends every property in key order; nothing without a skeleton.
    void GetProperties(std::vector<ModelProperty>* out) const;
    void ApplyMeshConstants();
    // One record per distinct (uvAnimId, uvPSInputIndex) of the material's
    // textures; slots outside the graphics model's are skipped (logged).
    void RecordSubmodelTextureInputs(uint32_t submodel, const ModelMaterialData* material);
    // The graphics model's kind from the category bits.
    uint32_t GetGraphicsKind() const;
    void GetFirstSubmodelMaterial(uint32_t* outTechnique, uint32_t* outParameter, float outColor[4]) const;
    CModelFile* GetGeometryFile() const { return m_geomFiles.Count() ? m_geomFiles[0] : nullptr; }
    void SetMorphWeights(uint32_t count, const ModelMorphWeight* weights);
    bool IsSimpleStatic() const;
    // The geometry, textures and constants of a one-mesh model without
    // animations (textures and geoset referenced for the caller); 0 with
    // the geoset null otherwise.
    uint32_t GetClusterData(CIGrGeoset** outGeoset, CIGrTexture** outTextures, uint32_t* inOutTextureCount,
                            const uint32_t* constantIds, float (*outConstants)[4], uint32_t constantCount);
    const uint8_t* GetGameData(uint32_t* outSize) const;
    void GetSubmodelMaterialName(uint32_t submodel, wchar* buffer, uint32_t capacity) const;
    bool GetSubmodelTextureNames(uint32_t submodel, TFArray<const wchar*>* out) const;
    bool GetSubmodelTextureFlags(uint32_t submodel, TFArray<uint32_t>* out) const;
    bool GetSubmodelTextureTokens(uint32_t submodel, TFArray<uint64_t>* out) const;
    // Appends, three corners each and in world space, the triangles of the
    // drawn full-detail meshes that reach into the box worldToBox maps onto
    // [-1, 1]^3, once per placement (each instance, else the transform);
    // the bind pose is used. Returns the triangles appended (ModelDecal.cpp).
    uint32_t CollectDecalGeometry(const Mat34& worldToBox, std::vector<Vec3>* out) const;

    // Level of detail and fading (ModelLod.cpp); Update is 0 when nothing
    // is left to do.
    uint32_t Update(float dt);
    uint32_t GetLodLevel(uint32_t* outHasMesh) const;
    void GetLodDistances(float* outNear, float* outFar) const;
    void SetLodDistances(float nearDistance, float farDistance);
    void ResetLodDistances();
    void UpdateLod(const Vec3& cameraPosition, float sizeFactor);
    void SetLod(uint32_t level);
    void SetFade(float value, uint32_t mode);
    void EnableLod(bool on);
    void EnableLodBlend(bool on);
    void SetSubmodelTechnique(uint32_t submodel, uint32_t technique, uint32_t parameter, const float color[4]);
    void SetMaterialTechnique(uint32_t technique, uint32_t parameter, const float color[4], bool force);

    // Texture animation (ModelTexAnim.cpp).
    void SetupTextureAnimations();
    void UpdateTextureAnimations();
    void SetTextureTransform(uint32_t submodel, uint32_t slot, const Mat34& matrix);
    void SetMaterialTextureTransform(uint64_t materialToken, uint32_t slot, const Mat34& matrix);
    void SetBlitTextureTransform(uint64_t materialToken, uint64_t blitId, const Mat34& matrix);

    // Effects (ModelEffects.cpp).
    void SetShaderConstant(uint32_t constant, const float value[4], bool toEffects);
    void SetSubmodelShaderConstant(uint32_t constant, const float value[4], uint32_t submodel, bool toEffects);
    // The entries of the file's light and wind tables.
    void BuildLights(uint32_t count, const ModelEffectLight* records);
    void BuildWinds(uint32_t count, const ModelEffectWind* records);
    // Holds a request of the managers for every light and wind that is on
    // and places it at its bone.
    void PlaceLightsAndWinds();
    void EnableLights(bool on);
    void EnableWind(bool on);
    // The scene the model's graphics model, lights, winds, bone-bound
    // obstacles and clouds live in, passed on to every linked child; null
    // takes them out of it. The model holds a reference.
    void SetSharedRenderObject(CIGrScene* scene);
    CIGrScene* GetSharedRenderObject() const { return m_scene; }
    // Hands the value to every cloth piece.
    void SetClothState(uint32_t value);
    // Clouds and streaks step this much further at the next animate pass.
    void AddEffectTime(float seconds);
    float StopEffects();
    void ResumeEffects();
    float GetEffectTimeLeft() const;

    // Animation (ModelAnim.cpp).
    CModelAnimState* EnsureAnimState();
    void AnimateNow();
    // Samples the layers' kit controls at the animation time into the local
    // and world poses; false (poses untouched) when no control plays.
    bool SampleAnimationLayers();
    void SetAnimationSpeed(float speed);
    float GetAnimationSpeed() const;
    void SetAnimationSpeedVariation(bool on);
    bool GetAnimationSpeedVariation() const { return (m_flags & MODEL_FLAG_SPEED_VARIATION) != 0; }
    void SetAnimationUserFlag(bool on);
    bool GetAnimationUserFlag() const { return (m_flags & MODEL_FLAG_CALLER_BIT) != 0; }
    void AddAnimationBank(const wchar* path);
    void AddAnimationBankFromData(const void* data, uint32_t size);
    void PlayAnimation(uint32_t layerId, const CModelAnimRequest* request);
    void PlayAnimationGetId(uint32_t layerId, const CModelAnimRequest* request, uint32_t* outId);
    void PlayAnimationGetControl(uint32_t layerId, const CModelAnimRequest* request, IAnimationControl** outControl);
    void PlayAnimationsNoOutput(uint32_t layerId, uint32_t count, const CModelAnimRequest* requests);
    void PlayAnimationsGetIds(uint32_t layerId, uint32_t count, const CModelAnimRequest* requests, uint32_t* outIds);
    void PlayAnimations(uint32_t layerId, uint32_t count, const CModelAnimRequest* requests,
                        IAnimationControl** outControls);
    void SetLayerSpeed(uint32_t layerId, float speed);
    void EaseOutLayer(uint32_t layerId, float duration, uint32_t option);
    void SetAllSpeeds(float speed);
    void EaseOutAll(float duration, uint32_t option);
    void SetLayerTrackMask(uint32_t layerId, const uint64_t* maskTokens, uint32_t count);
    void ClearLayerTrackMask(uint32_t layerId);
    float GetLayerWeight(uint32_t layerId) const;
    void SetLayerWeight(uint32_t layerId, float weight);
    bool HasAnimationControls() const;
    IAnimationControl* FindAnimationControl(uint32_t id) const;
    void GetAnimationControls(TFArray<IAnimationControl*>* out) const;
    void GetLayerControls(uint32_t layerId, TFArray<IAnimationControl*>* out) const;
    void GetLayerIds(TFArray<uint32_t>* out) const;
    bool HasMirrorSpecification() const { return m_mirrorPairs != nullptr; }
    void SetMirrored(bool on);
    uint32_t NewControlId();

    // The animation data source (ModelAnimDataSource.cpp, ModelAnim.cpp).
    const CModelVisTrackBones* GetVisTrackBones(const ModelAnimationData* animation) override;
    uint32_t FindUVAnim(uint32_t uvAnimId, uint32_t* submodel, uint32_t* input) const override;
    uint32_t FindNextUVAnim(uint32_t uvAnimId, uint32_t index, uint32_t* submodel, uint32_t* input) const override;
    bool HasStreaks() const override;
    uint32_t GetStreak(uint64_t token) const override;
    uint32_t GetNextStreak(uint32_t index, uint64_t token) const override;
    uint32_t GetStreakAnchor(uint32_t streak, uint64_t token) const override;
    uint32_t GetNextStreakAnchor(uint32_t streak, uint32_t index, uint64_t token) const override;
    bool HasClouds() const override;
    void GetCloudAndEmitter(uint64_t token, uint32_t* cloud, uint32_t* emitter) const override;
    bool HasLightning() const override;
    void GetLightningAndBolt(uint64_t token, uint32_t* lightning, uint32_t* bolt) const override;
    bool ResolveAnimation(CModelFile* file, uint64_t token, uint64_t reportToken, CModelAnimPrepared* request,
                          bool quiet) override;
    uint32_t NewAnimationId(uint32_t* out) override;
    bool FindAnimationBanks(uint32_t count, const uint64_t* tokens, ModelAnimBankMatch* result, bool quiet) override;
    const ModelRootMotion* FindRootMotion(uint64_t token) const override;

    void PlayDefaultAnimation();
    // Binds the controls made before the skeleton existed.
    void BindDeferredControls();

    // The per-frame update and the animate pass (ModelAnimate.cpp).
    void UpdateAnimation(float dt);
    void Animate();
    // Before drawing: animates when the model needs it (or is not ready).
    void AnimateCallback();
    // Cached at the first call for the model's life.
    bool AnimateIsNeeded();
    bool IsAnimating() const;
    // Announces the events of the intervals to the notifiers, last first.
    void DeliverAnimationEvents(const CModelAnimAdvance& advance);

    // Bone controls (ModelBoneControl.cpp).
    void StartLocalOrientationControl(uint64_t boneToken, const Quat* ori0, const Quat* ori1, float weight);
    void StopLocalOrientationControl(uint64_t boneToken);
    void SetLocalOrientationControlWeight(uint64_t boneToken, float weight);
    // Refuses (logged once) a bone outside the skeleton.
    void SetBoneTracking(int32_t bone, Mat34* matrix);
    bool ClearBoneTracking(int32_t bone);
    void ApplyLocalOrientations();
    void ApplyBoneAdjustments();
    void ApplyBoneAdjustMatrices(Mat34* matrices, uint32_t count) const;
    void ApplyBoneTracking();
    void InstallTestBoneRig();

    // Animated properties (ModelAnimProps.cpp): the sampled bone visibility,
    // texture transforms, material constants and light and wind parameters.
    // The skeleton the bone masks of the model's controls are named against.
    CModelAnimSkeletonRef AnimSkeletonRef() const;
    void ApplySampledState(const CAnimSampleStateControl& state);
    // The sampled channels of the cloud emitters, lightning bolts and
    // streak anchors, given to the effects.
    void ApplyEffectChannels(const CAnimSampleStateControl& state);
    void ResetAnimatedProperties();

    // Effect attachments (ModelEffectAttach.cpp). A bone index of -1 (the
    // model's position) counts as shown.
    bool IsBoneShown(int32_t bone) const;
    void PlaceLights();
    void PlaceWinds();

    // Debug visualisation (ModelDebug.cpp): 0 removes it.
    // The graphics the debug visualisation draws with (nothing without one).
    void CollectDebugGraphics(TFArray<CIGrModel*>* out) const;
    void SetDebugVis(uint32_t flags);
    void SetDebugVisMode(uint32_t mode);
    // Labels at the projected vertices of the geometry file's meshes, and at
    // the bones (with their indices; only names containing the filter).
    void DrawVertexLabels(IModelDebugDrawer* drawer) const;
    void DrawBoneLabels(IModelDebugDrawer* drawer, bool showIndices, const char* filter) const;

    uint64_t m_flags = MODEL_FLAG_TRANSFORM_DIRTY;
    uint8_t m_passFlags = 0;
    uint8_t m_lightFlags = 0;
    // The render flags given (all of them once SetRenderFlags ran, else the
    // bits added and cleared), and what a new graphics model takes.
    uint32_t m_renderFlags = 0;
    uint32_t m_renderFlagsAdded = 0;
    uint32_t m_renderFlagsCleared = 0;
    bool m_renderFlagsReplaced = false;
    uint32_t m_ownerFlags = 0;
    uint8_t m_color[4] = {255, 255, 255, 255};
    float m_fade = 1.0f;
    uint32_t m_fadeMode = 0;
    uint64_t m_permutation = 0;
    Mat34 m_transform;
    TFArray<Mat34> m_instanceTransforms;
    TFArray<uint32_t> m_instanceData;  // a word per instance, or none
    TFArray<CModelFile*> m_geomFiles;
    TFArray<CModelFile*> m_geomFilesDeferred;
    ModelAnimBankDirectory* m_animationBanks = nullptr;
    TList<ModelAnimBankDirectory> m_pendingBanks;
    const Kit::KitModel* m_kitModel = nullptr;
    const Kit::KitSkeleton* m_skeleton = nullptr;
    Kit::KitLocalPose* m_localPose = nullptr;
    Kit::KitWorldPose* m_worldPose = nullptr;
    TFArray<ModelBoneScale> m_boneScales;
    TFArray<ModelBoneScaleSetting> m_pendingBoneScales;
    TFArray<ModelFixedOffset> m_fixedOffsets;  // sorted by token
    TFArray<ModelPropertyRecord> m_properties;  // sorted by key
    TFArray<ModelBoneAdjust> m_boneAdjusts;
    ModelMirrorPairs* m_mirrorPairs = nullptr;  // ModelMirror.h
    TFArray<uint32_t> m_boneBits;  // one bit a bone: 1 = shown
    RandState m_random;
    CIGrModel* m_model = nullptr;
    TFArray<ModelSubmodel> m_submodelData;
    TFArray<int32_t> m_submodelBones;
    TFArray<ModelSubmodelTextureInput> m_submodelTextureInputs;
    uint32_t m_submodelCount = 0;
    uint32_t m_effectSubmodelCount = 0;
    float m_lod = 0.0f;
    float m_lodBlendTime = 0.0f;
    float m_lodTarget = 0.0f;
    float m_lodPrevious = 0.0f;
    float m_lodNear = MODEL_LOD_NEAR_DEFAULT;
    float m_lodFar = MODEL_LOD_FAR_DEFAULT;
    float m_lodNearOverride = 0.0f;
    float m_lodFarOverride = 0.0f;
    bool m_lodNearDefault = true;
    bool m_lodFarDefault = true;
    TFArray<ModelTextureAnim> m_textureAnims;
    TFArray<ModelFixedTexTransform> m_fixedTexTransforms;
    TFArray<ModelShaderConstant> m_shaderConstants;
    TFArray<ModelMorphWeight> m_morphWeights;
    // Two weights animation properties give, each taken while it is pending.
    float m_propertyWeights[2] = {0.0f, 0.0f};
    bool m_propertyWeightPending[2] = {true, true};
    ModelBlitTextures m_blitTextures;
    TFArray<TModelEffectEntry<ModelEffectLight, ModelEffectLightData>> m_lightEntries;
    TFArray<TModelEffectEntry<ModelEffectWind, ModelEffectWindData>> m_windEntries;
    CModelAnimState* m_animState = nullptr;
    CModelDebugVis* m_debugVis = nullptr;
    float m_animTime = 0.0f;
    float m_animPendingTime = 0.0f;
    int32_t m_fileTag = 0;          // a file id, -1 for untagged, 0 for a path tag
    PushTransformsFn m_pushCallback = nullptr;
    void* m_pushUser = nullptr;
    const wchar* m_fileTagPath = nullptr;  // the bank file's path when it is the tag
    uint32_t m_memArena = 2;
    uint32_t m_memCategory = 52;
    TLink<CModel> m_updateLink;
    TLink<CModel> m_animateLink;
    TLink<CModel> m_waitLink;
    CModel* m_parent = nullptr;  // the model this one is linked to, or deferred on
    ModelLinkComponent* m_linkc = nullptr;
    CEffectComponent* m_effectc = nullptr;
    ModelIKComponent* m_ikc = nullptr;
    ModelAudioComponent* m_audioc = nullptr;
    ModelClothComponent* m_clothc = nullptr;  // cloth and soft bodies
    ModelCloudComponent* m_cloudc = nullptr;  // particle clouds
    ModelStreakComponent* m_streakc = nullptr;        // streaks
    ModelLightningComponent* m_lightningc = nullptr;  // lightning systems
    ModelObstacleComponent* m_obstaclec = nullptr;    // the file's bone-bound and free obstacles
    ModelMorphComponent* m_morphc = nullptr;          // skinned submodels' morph buffers
    CIGrScene* m_scene = nullptr;
    uint32_t m_renderData = 0;
    ModelBoneCollisionFn m_boneCollision = nullptr;
    void* m_boneCollisionContext = nullptr;

private:
    ~CModel();
    void ReleaseGraphics();
    void ReleaseLights();
    void ReleaseWinds();
    // fn(child, link flags) for every linked child, the last link first.
    template <typename Fn>
    void ForEachLinkedChild(Fn fn) const;

    int32_t m_refCount = 0;
    TFArray<IModelNotify*> m_notifiers;
};

}  // namespace NModel

// A new model holding the caller's reference. It does not fail: a missing
// or broken file ends in the fallback cube, which counts as ready.
NModel::CModel* ModelCreate(const wchar* path, uint32_t loadFlags, uint64_t permutation, const Mat34* transform,
                            uint32_t memCategory, uint32_t memArena);
// With blits: the model's materials show blitTextures[i] (a reference is
// kept until the model is destroyed) wherever a texture record of the
// file has the blit id blitIds[i] (not 0); the model finishes loading once
// these textures are loaded. The textures are not written to.
NModel::CModel* ModelCreate(const wchar* path, uint32_t loadFlags, uint64_t permutation, const Mat34* transform,
                            uint32_t blitCount, const uint64_t* blitIds, CIGrTexture* const* blitTextures,
                            uint32_t memCategory, uint32_t memArena);
void ModelSetGlobalFlags(uint32_t flags);
uint32_t ModelGetGlobalFlags();
void ModelInit();
void ModelShutdown();
bool ModelIsShutDown();
// Whether the graphics layer's current world transform is a valid placement.
bool ModelIsWorldTransformValid();
// Once per frame: pumps the model files and finishes waiting models, ages
// unused files, then advances the models of the update list.
void ModelUpdate(bool blocking, float dt, float timeScale);
void ModelPumpFiles(bool blocking, float dt);
uint32_t ModelGetCount();
uint32_t ModelGetFinalizedCount();
// The model layer's two counters as plain numbers: live models, and models
// whose load has finished (the layer's ready flag).
struct ModelCounters {
    uint32_t liveModels;
    uint32_t readyModels;
};
ModelCounters ModelGetCounters();
uint32_t ModelGetUpdateCount();
RandState* ModelGetGlobalRandom();
// "Model '%S': " and the text, at most 1024 characters a line.
void ModelLog(const NModel::CModel* model, int severity, const char* format, ...);
void ModelLogPosition(const NModel::CModel* model);
// One line per control of every layer.
void ModelLogAnimations(const NModel::CModel* model);
// The wind force that clouds, cloth and streaks are stepped with.
void ModelSetWindForce(const float force[3]);
void ModelGetWindForce(float out[3]);
// Turns level-of-detail changes off for every model (or on again).
void ModelSetLodDisabled(bool disabled);
void ModelAnimatedListAdd(NModel::CModel* model);
// Models of the global animated list.
uint32_t ModelGetAnimatedListLength();
// Takes every model off the animated list and updates its animation; each
// goes back while it still plays.
void ModelUpdateAnimatedList(float dt);
// The kit's memory callbacks (installed at start-up): 1 to 16 MB - 1
// bytes, alignment at most 128, the block address kept just before the
// result.
void* ModelKitAlloc(const char* file, int line, uint32_t alignment, uint32_t bytes);
void ModelKitFree(const char* file, int line, void* memory);
// The model's components, freed with it.
void ModelLinkComponentDestroy(NModel::CModel* model);
void ModelEffectComponentDestroy(NModel::CModel* model);
void ModelIkComponentDestroy(NModel::CModel* model);
