#pragma once
// Inverse kinematics of a model: the IK component and its records (aim,
// eyes and feet; arms; terrain orientation), aim presets, and the per-frame
// passes that the model's animation update calls once the world pose is
// built.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/Model.h"

namespace NModel {

constexpr uint32_t MAX_FEET = 4;
constexpr float IK_ANGLE_MAX = 3.1405928f;

// ModelIKComponent flags.
constexpr uint32_t IK_FOOT_SUSPENDED = 0x1;
constexpr uint32_t IK_EXTRA_FLAG = 0x2;

// ModelIKData flags.
constexpr uint32_t IK_FOOT_ON = 0x01;
constexpr uint32_t IK_POSE_SAMPLED = 0x02;
constexpr uint32_t IK_AIM_ON = 0x04;
constexpr uint32_t IK_EYES_ON = 0x08;
constexpr uint32_t IK_TARGET_LOCKED = 0x10;
constexpr uint32_t IK_TARGET_SET = 0x20;

// The named bones, in the record's order.
enum EIkBone : uint32_t {
    IK_SPINE03,
    IK_SPINE02,
    IK_HEAD,
    IK_EYE_L,
    IK_EYE_R,
    IK_ROOT,
    IK_WRIST_L,
    IK_WRIST_R,
    IK_ELBOW_L,
    IK_ELBOW_R,
    IK_SHOULDER_L,
    IK_SHOULDER_R,
    IK_NAMED_BONES
};

// Knee-axis codes of FootIKSetKneeAxii.
constexpr uint32_t IK_KNEE_AXIS_X = 20623896;
constexpr uint32_t IK_KNEE_AXIS_NEG_Z = 20623897;
constexpr uint32_t IK_KNEE_AXIS_NEG_Y = 20623898;
constexpr uint32_t IK_KNEE_AXIS_NEG_X = 660022712;
constexpr uint32_t IK_KNEE_AXIS_Z = 660022713;
constexpr uint32_t IK_KNEE_AXIS_Y = 660022714;

class IIKCurveCallback {
public:
    virtual float Evaluate(float angle) const = 0;
    virtual ~IIKCurveCallback() = default;
};

class ModelIKAimClampCurve final : public IIKCurveCallback {
public:
    float Evaluate(float x) const override;
    float limit = 0.0f;
};

class ModelIKHeadLookCurve final : public IIKCurveCallback {
public:
    float Evaluate(float x) const override;
};

class ModelIKSpineLookCurve final : public IIKCurveCallback {
public:
    float Evaluate(float x) const override;
};

struct ModelIKAimJoint {
    int32_t bone;
    float weight;
    float blendFactor;  // the value given: the fraction of the old rotation kept per 1/30 s
    float blendTime;
    float angleLimit;
    float speed;
    Quat stored;
    uint64_t token;
    uint32_t curveKind;  // 0 clamp, 1 head look, 2 spine look
    uint32_t noCarry;
    float lifetime;
};

struct ModelIKData;
using ModelIKFootSolveFn = int (*)(ModelIKData* ik, float root[4][4], float dt);

struct ModelIKData {
    explicit ModelIKData(CModel* model);

    uint64_t requestedPreset = 0;
    uint64_t appliedPreset = 0;
    TFArray<ModelIKAimJoint> aimJoints;
    uint64_t referenceTokenA = 0;
    uint64_t referenceTokenB = 0;
    uint32_t referenceDirty = 0;
    int32_t referenceBoneA = -1;
    int32_t referenceBoneB = -1;
    float yawLimit = -1.0f;
    float pitchLower = -1.0f;
    float pitchUpper = 0.0f;
    float maxTargetSpeed = 0.0f;
    float nearDistance = 0.0f;
    float fadeOutTime = 0.0f;
    float fadeOutRemaining = 0.0f;
    float fadeInTime = 0.0f;
    float fadeInElapsed = 0.0f;
    uint32_t legCount = 0;
    uint32_t flags = 0;
    int32_t bones[IK_NAMED_BONES];
    uint32_t footActive = 0;
    CModel* model;
    Vec3 targetBase = {};
    Vec3 targetOffset = {};
    Vec3 target = {};
    Vec3 rawTarget = {};
    ModelIKProbeFn probe = nullptr;
    void* probeContext = nullptr;
    Vec3 lastTarget = {};
    // Feet.
    Vec3 pelvisOffset = {};
    Vec3 footTarget[MAX_FEET] = {};
    Vec3 probePosition[MAX_FEET] = {};
    Vec3 tiltAxis[MAX_FEET] = {};
    Vec3 groundNormal[MAX_FEET];
    float groundOffset[MAX_FEET] = {};
    float ankleHeight[MAX_FEET] = {};
    float tiltAngle[MAX_FEET] = {};
    uint32_t plantedMask = 0;
    uint32_t deferredAnkleBoneCount = 0;
    uint64_t ankleTokens[MAX_FEET] = {};
    int32_t ankleBone[MAX_FEET];
    int32_t kneeBone[MAX_FEET];
    int32_t hipBone[MAX_FEET];
    float legLength[MAX_FEET] = {};
    float ankleRestHeight[MAX_FEET] = {};
    float pelvisDrop = 0.0f;
    float reprobeDistance = 1.0f;
    uint32_t snap = 1;
    float smoothedOffset[MAX_FEET] = {};
    Vec3 quadPointA = {};
    Vec3 quadPointB = {};
    uint32_t quadruped = 0;
    float kneeLift = 0.0f;
    uint32_t quadLeg[MAX_FEET] = {};
    Vec3 kneeAxis[MAX_FEET] = {};
    Vec3 lastPlant[MAX_FEET] = {};
    uint32_t nextSteppingLeg = 0;
    Vec3 slopeNormal = {0, 0, -1};
    float footLiftLimit[MAX_FEET];
    uint64_t quadTokenA = 0;
    uint64_t quadTokenB = 0;
    uint64_t clavicleTokens[MAX_FEET] = {};
    int32_t quadBoneA = -1;
    int32_t quadBoneB = -1;
    int32_t clavicleBone[MAX_FEET];
    float quadParams[3] = {0.5f, 0.5f, 0.9f};
    uint32_t aimUsesBoneForward = 0;
    uint32_t freeWhenIdle = 0;
    ModelIKFootSolveFn footSolve;
    float eyeWeight = 1.0f;
    uint32_t bonesResolved = 0;
    uint32_t legsRefused = 0;  // the ankle tokens make no biped; logged once
};

struct ModelIKArm {
    int32_t handBone;
    int32_t endEffector;
    Vec3 handAxis;
    Vec3 goalPosition;
    Vec3 goalDirection;
    Vec3 currentPosition;
    Vec3 currentDirection;
    float blendTime;
    float fadeOutRemaining;
    float fadeOutTime;
    uint64_t handToken;
    uint32_t enabled;
    uint32_t orientHand;
    Vec3 elbowNormal;
    Vec3 endEffectorPosition;
};

struct ModelIKArmData {
    CModel* model = nullptr;
    TFArray<ModelIKArm> arms;
};

struct ModelIKTerrainClamp {
    Vec3 axis;
    float lower;  // -sin of the lower angle
    float upper;  // sin of the upper angle
};

struct ModelIKTerrainOrientData {
    ModelIKTerrainOrientData();
    ModelIKProbeFn probe = nullptr;
    void* context = nullptr;
    Vec3 smoothedNormal = {0, 0, -1};
    Vec3 probeAxis = {0, 0, 1};
    float probeStart = 19.685f;
    float probeLength = 39.37f;
    float smoothingTime = 1.0f;
    float fadeDuration = 1.0f;
    uint32_t snap = 1;
    Quat orientation = {0, 0, 0, 1};
    TFArray<ModelIKTerrainClamp> clamps;
    TFArray<Vec3> probePoints;
    TFArray<float> probeWeights;
    TFArray<uint64_t> spineTokens;
    float fadeTime = 0.0f;
    float fadeRemaining = 0.0f;
    float spineFadeDuration = 0.0f;
    float spineFadeRemaining = 0.0f;
    void* object = nullptr;
    uint32_t state = 0;  // 0 off, 1 fading in, 2 on, 3 fading out
};

struct ModelBoneConstraintRecord;

struct ModelIKComponent {
    ModelIKComponent() { constraints.SetGrowStep(64); }
    uint32_t flags = 0;
    ModelIKProbeFn probe = nullptr;
    void* probeContext = nullptr;
    ModelIKArmData* armData = nullptr;
    ModelIKData* modelIKData = nullptr;
    TFArray<ModelBoneConstraintRecord*> constraints;  // sorted by bone index
    ModelIKTerrainOrientData* terrainOrientData = nullptr;
};

struct ModelIKPresetDesc {
    uint64_t key;
    uint64_t tokenA;
    uint64_t tokenB;
    float coneAngle;
    float pitchLimit;
    float negatedNearDistance;
    float maxTargetSpeed;
    const float* limits;
    const float* weights;
    const float* blends;
    uint32_t flags;  // bit 0 aim on, bit 1 normalise weights, bit 2 lock the target offset
};

void ModelIKRegisterPreset(uint32_t count, const uint64_t* jointTokens, const ModelIKPresetDesc& description);
void ModelIKClearPresets();
uint32_t ModelIKPresetCount();
bool ModelIKHasPreset(uint64_t key);
void ModelIKApplyPreset(CModel* model, uint64_t key);

// The per-frame passes, in the animation update's order: terrain
// orientation once the world pose is built; the IK pass (ending with the
// bone constraints) when IKIsActive or the model has constraints; the
// spine counter-rotation after the other pose steps.
void ModelIKTerrainOrientPass(CModel* model, float dt);
void ModelIKPass(CModel* model, float root[4][4], float dt);
void ModelIKSpineCounterRotate(CModel* model, float dt);
// Runs the three for a model whose world pose was just built from the
// local pose (sampled tells whether the animation was sampled).
void ModelIKAnimate(CModel* model, float dt, bool sampled);

// Shared helpers of the solvers.
float ModelIKBlendFactor(float dt, float time);
float ModelIKEaseTwice(float t);
// Turns the bone by q in world space (written to its local orientation;
// the world pose is not rebuilt).
void ModelIKRotateBoneWorld(CModel* model, int32_t bone, const Quat& q);
// Rebuilds the world pose of the bone and the bones below it.
void ModelIKUpdateWorldPose(CModel* model, int32_t bone, float root[4][4]);
int ModelIKFootFirstSolve(ModelIKData* ik, float root[4][4], float dt);
int ModelIKFootSolveBiped(ModelIKData* ik, float root[4][4], float dt);
int ModelIKFootSolveQuad(ModelIKData* ik, float root[4][4], float dt);
int ModelIKFootStep(ModelIKData* ik, float root[4][4], float dt);
void ModelIKAimSolve(ModelIKData* ik, float root[4][4], float dt);
void ModelIKEyeSolve(ModelIKData* ik, float root[4][4]);
void ModelIKArmSolve(ModelIKArmData* arms, float root[4][4], float dt);
void ModelIKAimBone(CModel* model, int32_t bone, const Vec3& eye, const Vec3& forward, const Vec3& target,
                    const Vec3& up, const IIKCurveCallback& curve, float weight, float maxStep, float blend,
                    float nearDistance, Quat* stored);

}  // namespace NModel
