// The IK component of a model: its records, the IK operations of the
// model, aim presets, the per-frame IK pass and terrain orientation.

#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkMath.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelLink.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace NModel {

using namespace IkMath;

namespace {

// A name's position here is its index in ModelIKData::bones. Readers such as AimIKGetEyeHeight
// index that array with constants like IK_HEAD, so reordering the names means changing the
// constants too.
const char* const NAMED_BONES[IK_NAMED_BONES] = {"Spine03", "Spine02", "Head",   "EyeL",      "EyeR",
                                                 "root",    "WristL",  "WristR", "ElbowL",    "ElbowR",
                                                 "ShoulderL", "ShoulderR"};

// A registered preset holds its own copies of the caller's arrays. The four vectors run in
// parallel: entry i of each describes the same joint, and all have the same length.
struct ModelIKPreset {
    uint64_t tokenA;
    uint64_t tokenB;
    float coneAngle;
    float pitchLimit;
    float negatedNearDistance;
    float maxTargetSpeed;
    // Bit 0 switches aim on, bit 1 asks AimIKSetParams to normalise the weights, and bit 2 locks
    // the target offset.
    uint32_t flags;
    std::vector<uint64_t> tokens;
    std::vector<float> limits;
    std::vector<float> weights;
    std::vector<float> blends;
};

// The map is built on first use, so a preset can be registered during static initialisation,
// whatever order the source files are initialised in.
std::map<uint64_t, ModelIKPreset>& Presets() {
    static std::map<uint64_t, ModelIKPreset> presets;
    return presets;
}

// These three are shared by all models: after the first report of a kind, later faults of that
// kind stay silent, even on another model.
bool s_ikReported;
bool s_preReported;
bool s_postReported;

// Without a skeleton every index becomes -1 and bonesResolved stays 0, which makes ModelIKPass
// skip the foot, aim and eye solves. With one, bonesResolved becomes 1 whatever the lookups
// return, so a reader still has to test the single index.
void ResolveNamedBones(ModelIKData* ik) {
    CModel* model = ik->model;
    if (!model->m_skeleton) {
        for (int32_t& bone : ik->bones)
            bone = -1;
        ik->bonesResolved = 0;
        return;
    }
    for (uint32_t i = 0; i < IK_NAMED_BONES; ++i)
        ik->bones[i] = model->GetBoneIndex(TokenFromStringA(NAMED_BONES[i]));
    ik->bonesResolved = 1;
}

// The record goes only when no flag at all is left and a caller has asked for it to be freed. A
// pointer to the record taken before this call may dangle afterwards, so read it again from the
// component.
void FreeIfIdle(CModel* model) {
    ModelIKData* ik = model->m_ikc ? model->m_ikc->modelIKData : nullptr;
    if (ik && !ik->flags && ik->freeWhenIdle) {
        delete ik;
        model->m_ikc->modelIKData = nullptr;
    }
}

// The rotation about q's axis by factor times its angle.
Quat ScaleRotation(const Quat& q, float factor) {
    // The factor may be negative: ModelIKSpineCounterRotate uses that to turn bones back against
    // the tilt.
    Vec3 axis;
    float angle;
    MathQuatToAxisAngle(q, &axis, &angle);
    Quat out;
    MathQuatFromAxisAngle(&out, axis, angle * factor);
    return out;
}

// Tilts the model towards the ground normal found by the probes. state is 0 for off, 1 for fading
// in, 2 for fully on and 3 for fading out; TerrainOrientEnable starts the fades and this function
// ends them.
void ModelIKTerrainOrient(ModelIKTerrainOrientData* t, float dt, CModel* model) {
    if (!t->state)
        return;
    Mat34& placement = model->m_transform;
    const Vec3 origin = {placement.m[3], placement.m[7], placement.m[11]};
    // Up is the negated z axis of the placement, matching the {0, 0, -1} default of groundNormal.
    const Vec3 up = MathNegate(Column(placement, 2));
    Vec3 n = {0, 0, 0};
    bool hit = false;
    if (t->probe) {
        // Each probe runs along probeAxis from probeStart before the point to probeLength past it.
        // With axis (0, 0, 1), start 1, length 2 and a point at z = 10, it covers z = 9 to z = 12.
        // Normals are only summed here; the result is normalised after the clamps.
        auto probeAt = [&](const Vec3& p, float weight) {
            const Vec3 from = Sub(p, Scaled(t->probeAxis, t->probeStart));
            const Vec3 to = Add(p, Scaled(t->probeAxis, t->probeLength));
            Vec3 position, normal;
            if (t->probe(from, to, &position, &normal, 0, t->context)) {
                n = Add(n, Scaled(normal, weight));
                hit = true;
            }
        };
        // With no probe points, a single probe at the model's origin decides. Otherwise the points
        // are in model space and go through the placement first, and a point without a weight
        // counts as 1.
        if (!t->probePoints.Count())
            probeAt(origin, 1.0f);
        else
            for (uint32_t i = 0; i < t->probePoints.Count(); ++i)
                probeAt(MathTransformPoint(placement, t->probePoints[i]),
                        i < t->probeWeights.Count() ? t->probeWeights[i] : 1.0f);
        if (hit) {
            // Each clamp limits the lean along one model axis. The axis is turned into world space
            // and flattened against probeAxis, then the part of n along it is swapped for the held
            // value. With an upper bound of 0.5 and d = 0.7, n loses 0.7a and gains 0.5a. Clamps
            // work in sequence, each on the result of the one before.
            for (const ModelIKTerrainClamp& clamp : t->clamps) {
                const Vec3 c = clamp.axis;
                Vec3 a = {placement.m[0] * c.x + placement.m[1] * c.y + placement.m[2] * c.z,
                          placement.m[4] * c.x + placement.m[5] * c.y + placement.m[6] * c.z,
                          placement.m[8] * c.x + placement.m[9] * c.y + placement.m[10] * c.z};
                a = Sub(a, Scaled(t->probeAxis, MathDot(a, t->probeAxis)));
                MathNormalizeMinInPlace(&a, 1e-6f);
                const float d = MathDot(a, n);
                const float held = d < clamp.lower ? clamp.lower : (d > clamp.upper ? clamp.upper : d);
                n = Add(Sub(n, Scaled(a, d)), Scaled(a, held));
            }
            MathNormalizeMinInPlace(&n, 1e-6f);
        }
    }
    // Where no probe hits, the goal is the direction facing the probe, as over flat ground, so the
    // tilt eases back instead of keeping the last slope.
    if (!hit)
        n = MathNegate(t->probeAxis);
    // snap works for one pass only: the model's own up replaces the probed normal as the goal, and
    // the flag is cleared.
    if (t->snap) {
        t->snap = 0;
        n = up;
    }
    // k is the share of the old normal that is kept. It is 0.1 when dt equals smoothingTime, and 0
    // when smoothingTime is 0, which makes the new normal count at once.
    const float k = 1.0f - ModelIKBlendFactor(dt, t->smoothingTime);
    Vec3 s = Add(Scaled(t->smoothedNormal, k), Scaled(n, 1.0f - k));
    MathNormalizeMinInPlace(&s, 1e-6f);
    t->smoothedNormal = s;
    Quat q;
    MathQuatFromVectors(&q, up, s);
    // fadeRemaining runs down from fadeTime to 0, so the eased ratio falls from 1 to 0; that suits
    // fading out, and fading in takes one minus it. With fadeTime 0.5 and 0.125 left, the ratio
    // 0.25 eases to about 0.066, giving a weight of 0.066 when fading out and 0.934 when fading
    // in.
    if (t->state == 1 || t->state == 3) {
        float w = 1.0f;
        if (t->fadeTime > 0.0f) {
            t->fadeRemaining -= dt;
            w = t->fadeRemaining >= 0.0f ? ModelIKEaseTwice(t->fadeRemaining / t->fadeTime) : 0.0f;
        }
        if (t->state == 1)
            w = 1.0f - w;
        // This follows the weight computation, so the pass in which the time runs out still
        // applies its end weight: 0 when fading out, 1 when fading in.
        if (t->fadeTime > 0.0f && t->fadeRemaining <= 0.0f)
            t->state = t->state == 3 ? 0 : 2;
        q = ScaleRotation(q, w);
    }
    // When an object is set, the placement is left alone and the tilt is only published through
    // orientation. Otherwise the model turns in place, about its own origin.
    if (!t->object) {
        placement = TurnAboutOrigin(placement, q);
        // A turn or a fade still under way is a move: the next pass follows
        // it. A settled tilt is no turn at all (the rotation between nearly
        // equal directions is none), so it asks for no further pass.
        const bool turning = q.x != 0.0f || q.y != 0.0f || q.z != 0.0f;
        if (turning || t->state == 1 || t->state == 3)
            model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    }
    // ModelIKSpineCounterRotate reads this later in the same frame. It is the faded rotation, so
    // the counter turn follows the fade as well.
    t->orientation = q;
}

// An invalid placement is replaced every time; it is reported once a run.
void CheckPlacement(CModel* model, bool* reported, const char* text) {
    if (MathMat34IsValid(model->m_transform))
        return;
    if (!*reported)
        ModelLog(model, LOG_ERROR, text, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(model)));
    MathMat34Identity(&model->m_transform);
    *reported = true;
}

}  // namespace

// Bone indices start at -1, meaning not found, since 0 is a valid bone. The owner is read at once
// to look up the named bones, so it must not be null and should already have its skeleton if the
// names are to resolve here.
ModelIKData::ModelIKData(CModel* owner) : model(owner), footSolve(ModelIKFootFirstSolve) {
    ASSERTMSG(owner, "model != NULL");
    aimJoints.SetGrowStep(4);
    for (uint32_t i = 0; i < MAX_FEET; ++i) {
        groundNormal[i] = {0, 0, -1};
        ankleBone[i] = kneeBone[i] = hipBone[i] = -1;
        clavicleBone[i] = -1;
        footLiftLimit[i] = 0.5f;
    }
    ResolveNamedBones(this);
}

ModelIKTerrainOrientData::ModelIKTerrainOrientData() {
    clamps.SetGrowStep(12);
    probePoints.SetGrowStep(21);
    probeWeights.SetGrowStep(64);
    spineTokens.SetGrowStep(32);
}

// Returns the share of the remaining distance to cover in dt, such that a tenth is left after
// time. The result does not depend on the step size: one step of dt = time covers 0.9, while two
// half steps each leave about 0.316, and 0.316 * 0.316 is again 0.1.
float ModelIKBlendFactor(float dt, float time) {
    // A time of 0 reaches the goal at once; an infinite one never moves.
    if (time == 0.0f)
        return 1.0f;
    return 1.0f - std::pow(0.1f, dt / time);
}

// Smoothstep applied to its own result. It keeps 0, 0.5 and 1 in place and flattens both ends:
// 0.25 gives 0.156 and then 0.066. The input is not clamped, so callers must keep it within 0 to
// 1.
float ModelIKEaseTwice(float t) {
    auto ease = [](float x) { return x * x * (3.0f - 2.0f * x); };
    return ease(ease(t));
}

// Turns a bone by a world-space rotation about its own position and writes the result back as a
// local orientation. The world pose is not refreshed, so call ModelIKUpdateWorldPose before
// reading world matrices again. A bone without a parent is left unchanged.
void ModelIKRotateBoneWorld(CModel* model, int32_t bone, const Quat& q) {
    Mat34 world;
    const int32_t parent = model->GetBoneParent(bone);
    if (!model->GetWorldBoneMatrix(bone, &world) || parent < 0)
        return;
    Mat34 parentWorld;
    if (!model->GetWorldBoneMatrix(parent, &parentWorld))
        return;
    // The turned world matrix is taken relative to the parent to get the new local one. Scale
    // comes out before the decomposition because a quaternion can only be read from a pure
    // rotation.
    const Mat34 turned = TurnAboutOrigin(world, q);
    Mat34 local;
    MathMat34Inverse(&parentWorld);
    MathMat34Multiply(&local, turned, parentWorld);
    Vec3 scale, translation;
    MathMat34RemoveScale(&local, &scale);
    MathMat34Orthonormalize(&local);
    Quat r;
    MathMat34Decompose(local, &translation, &r);
    MathQuatNormalize(&r, r);
    float* position;
    float* orientation;
    // Only the orientation is written; the local position keeps the value it had in the pose.
    if (model->GetLocalBoneTransform(bone, &position, &orientation))
        memcpy(orientation, &r, sizeof(r));
}

// Carries a changed local pose into the world pose from the given bone on. The negative check
// matters because the index is cast to unsigned: -1 would become 4294967295.
void ModelIKUpdateWorldPose(CModel* model, int32_t bone, float root[4][4]) {
    if (!model->m_skeleton || !model->m_localPose || !model->m_worldPose || bone < 0)
        return;
    Kit::KitUpdateWorldPoseChildren(*model->m_skeleton, static_cast<uint32_t>(bone), model->m_localPose, root,
                                    model->m_worldPose);
}

//============================================================================
// Presets
//============================================================================

void ModelIKRegisterPreset(uint32_t count, const uint64_t* jointTokens, const ModelIKPresetDesc& d) {
    // jointTokens and the three arrays in the description must each hold at least count entries.
    // They are copied, so the caller may release them afterwards.
    ModelIKPreset preset;
    preset.tokenA = d.tokenA;
    preset.tokenB = d.tokenB;
    preset.coneAngle = d.coneAngle;
    preset.pitchLimit = d.pitchLimit;
    preset.negatedNearDistance = d.negatedNearDistance;
    preset.maxTargetSpeed = d.maxTargetSpeed;
    preset.flags = d.flags;
    preset.tokens.assign(jointTokens, jointTokens + count);
    preset.limits.assign(d.limits, d.limits + count);
    preset.weights.assign(d.weights, d.weights + count);
    preset.blends.assign(d.blends, d.blends + count);
    // An existing preset under the same key is replaced. A model whose appliedPreset is already
    // this key does not pick up the new values, because ModelIKApplyPreset returns early for it.
    Presets()[d.key] = std::move(preset);
}

// Models keep the parameters they have already taken, since applying a preset copies its values
// into their records.
void ModelIKClearPresets() {
    Presets().clear();
}

uint32_t ModelIKPresetCount() {
    return static_cast<uint32_t>(Presets().size());
}

bool ModelIKHasPreset(uint64_t key) {
    return Presets().count(key) != 0;
}

// An unknown key, a missing IK record and a preset already in place all leave the model as it is.
// The last case keeps a repeated call from resetting the joints every time.
void ModelIKApplyPreset(CModel* model, uint64_t key) {
    const auto found = Presets().find(key);
    if (found == Presets().end())
        return;
    ASSERTMSG(model->m_ikc, "m_ikc");
    ModelIKData* ik = model->m_ikc ? model->m_ikc->modelIKData : nullptr;
    if (!ik || ik->appliedPreset == key)
        return;
    const ModelIKPreset& p = found->second;
    if (model->AimIKIsEnabled() != ((p.flags & 1) != 0))
        model->AimIKEnable((p.flags & 1) != 0, 0.25f, true);
    // AimIKEnable is able to free the record, so the pointer is read again here and the earlier ik
    // is not used past this point.
    if (!model->m_ikc->modelIKData)
        return;
    // The order matters. AimIKSetParams zeroes maxTargetSpeed and appliedPreset, so the speed has
    // to be set after it and the key recorded last.
    model->AimIKSetParams(p.tokenA, p.tokenB, static_cast<uint32_t>(p.tokens.size()), p.tokens.data(),
                          p.weights.data(), p.limits.data(), p.blends.data(), (p.flags & 2) != 0);
    // The preset has a single pitch limit, which serves as both the lower and the upper one.
    model->AimIKSetParams2(p.coneAngle, p.pitchLimit, p.pitchLimit, p.negatedNearDistance);
    model->AimIKSetMaxTargetSpeed(p.maxTargetSpeed);
    model->AimIKLockTargetOffset((p.flags & 4) != 0);
    model->m_ikc->modelIKData->appliedPreset = key;
}

//============================================================================
// The passes
//============================================================================

void ModelIKPass(CModel* model, float root[4][4], float dt) {
    // Runs the solves in a fixed order: feet, aim, eyes, then arms. Bone constraints come last on
    // both ways out, so they act on the solved pose.
    ModelIKComponent* ikc = model->m_ikc;
    if (!ikc)
        return;
    uint32_t f = 0;
    // The record is looked up again before each solve, so one that was freed during the previous
    // solve is not touched. It also counts as absent while its named bones are unresolved.
    auto live = [&]() {
        ModelIKData* ik = ikc->modelIKData;
        return ik && ik->bonesResolved ? ik : nullptr;
    };
    if (ModelIKData* ik = live()) {
        // These are the flags from before the solves. The later steps thus still know what was on,
        // even if a solve clears its own flag at the end of a fade.
        f = ik->flags;
        if (!(ikc->flags & IK_FOOT_SUSPENDED))
            ModelIKFootStep(ik, root, dt);
        if (ModelIKData* aim = live())
            ModelIKAimSolve(aim, root, dt);
        if (ModelIKData* eyes = live()) {
            f |= eyes->flags;
            ModelIKEyeSolve(eyes, root);
        }
    }
    if (ikc->armData)
        ModelIKArmSolve(ikc->armData, root, dt);
    bool armOn = false;
    if (ikc->armData)
        for (const ModelIKArm& arm : ikc->armData->arms)
            armOn = armOn || arm.enabled;
    // With nothing switched on there is no solved pose to check, so the scan over all bones is
    // skipped.
    if (!armOn && !(f & (IK_FOOT_ON | IK_AIM_ON | IK_EYES_ON))) {
        model->BoneConstraintApplyAll(root, dt);
        return;
    }
    std::string text;
    if (model->m_worldPose && model->m_skeleton) {
        float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(model->m_worldPose);
        const uint32_t count = Kit::KitGetWorldPoseBoneCount(model->m_worldPose);
        for (uint32_t b = 0; b < count && b < model->m_skeleton->BoneCount; ++b) {
            Mat34 m;
            ModelGrannyMat44To34(world[b], &m);
            // The flag is set only after the loop, so the first failing pass lists all its bad
            // bones in one message. From then on no text is gathered and nothing is logged.
            if (!MathMat34IsValid(m) && !s_ikReported) {
                const char* name = model->m_skeleton->Bones[b].Name;
                text += "bone(" + std::to_string(b) + "," + (name ? name : "") + "), \n";
            }
        }
    }
    if (!text.empty()) {
        char title[64];
        snprintf(title, sizeof(title), "IK ( %s%s%s%s)", (f & IK_FOOT_ON) ? "foot " : "",
                 (f & IK_AIM_ON) ? "aim " : "", (f & IK_EYES_ON) ? "eyes " : "", armOn ? "arm " : "");
        ModelLog(model, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(model)),
                 title, text.c_str());
        s_ikReported = true;
    }
    model->BoneConstraintApplyAll(root, dt);
}

void ModelIKTerrainOrientPass(CModel* model, float dt) {
    // Checking on both sides, with a flag for each, shows in the log whether a bad placement
    // arrived from outside or came out of the orientation step. The first check also gives that
    // step valid axes and a valid origin to work from.
    CheckPlacement(model, &s_preReported, "'%x' Pre Terrain Orient xform");
    if (model->m_ikc && model->m_ikc->terrainOrientData)
        ModelIKTerrainOrient(model->m_ikc->terrainOrientData, dt, model);
    CheckPlacement(model, &s_postReported, "'%x' Post Terrain Orient xform");
}

void ModelIKSpineCounterRotate(CModel* model, float dt) {
    // Turns the listed bones back against the terrain tilt so that the upper body stays upright.
    // Each bone takes an equal share, and because a parent's turn carries its children along, the
    // shares add up along a chain: with a 30 degree tilt and three chained bones, each turns back
    // 10 degrees and the last one undoes all 30.
    ModelIKTerrainOrientData* t = model->m_ikc ? model->m_ikc->terrainOrientData : nullptr;
    if (!t || !t->spineTokens.Count())
        return;
    float w = 1.0f;
    // A positive duration means the bones are being released, which TerrainOrientSetSpineBones
    // starts when given a count of 0. When the time is up the token list is emptied, so later
    // calls return at the top.
    if (t->spineFadeDuration > 0.0f) {
        t->spineFadeRemaining -= dt;
        w = t->spineFadeRemaining < 0.0f ? 0.0f : ModelIKEaseTwice(t->spineFadeRemaining / t->spineFadeDuration);
        if (t->spineFadeRemaining <= 0.0f) {
            t->spineFadeDuration = t->spineFadeRemaining = 0.0f;
            t->spineTokens.SetCount(0);
            return;
        }
    }
    const Quat q = ScaleRotation(t->orientation, -(w / static_cast<float>(t->spineTokens.Count())));
    float root[4][4];
    ModelGrannyMat34To44(model->m_transform, root);
    for (uint64_t token : t->spineTokens) {
        const int32_t bone = model->GetBoneIndex(token);
        if (bone < 0)
            continue;
        ModelIKRotateBoneWorld(model, bone, q);
        // The world pose has to be refreshed after each bone, because the next
        // ModelIKRotateBoneWorld reads the world matrices of its bone and parent.
        ModelIKUpdateWorldPose(model, bone, root);
    }
}

// The per-frame entry. Terrain orientation comes first, since it may move the placement that
// everything after it is built on, and it also applies to a model without a skeleton or pose.
void ModelIKAnimate(CModel* model, float dt, bool sampled) {
    const Mat34 before = model->m_transform;
    ModelIKTerrainOrientPass(model, dt);
    if (!model->m_skeleton || !model->m_localPose || !model->m_worldPose)
        return;
    float root[4][4];
    ModelGrannyMat34To44(model->m_transform, root);
    // The world pose includes the placement, so when the terrain step has changed any byte of it,
    // the whole pose is rebuilt before IK reads it.
    if (memcmp(&before, &model->m_transform, sizeof(before)) != 0)
        Kit::KitBuildWorldPose(*model->m_skeleton, 0, model->m_skeleton->BoneCount, model->m_localPose, root,
                               model->m_worldPose);
    if (model->IKIsActive() || model->HasBoneConstraints()) {
        // The note has to be set before the pass so that the solves can see it in the record's
        // flags.
        if (sampled)
            model->IKNotePoseSampled();
        ModelIKPass(model, root, dt);
    }
    // This runs after the IK pass and turns the solved pose, so its effect is not overwritten by
    // the aim solve of the same frame.
    ModelIKSpineCounterRotate(model, dt);
}

//============================================================================
// Operations of the model
//============================================================================

ModelIKComponent* CModel::EnsureIkComponent() {
    if (!m_ikc)
        m_ikc = new ModelIKComponent();
    return m_ikc;
}

// Setting a probe stores it on the component only. Clearing goes further and also removes it from
// the terrain and IK records, so that neither is left holding the old context.
void CModel::IKSetGroundProbe(ModelIKProbeFn probe, void* context) {
    if (probe) {
        EnsureIkComponent();
        m_ikc->probe = probe;
        m_ikc->probeContext = context;
        return;
    }
    if (!m_ikc)
        return;
    m_ikc->probe = nullptr;
    m_ikc->probeContext = nullptr;
    if (m_ikc->terrainOrientData) {
        m_ikc->terrainOrientData->probe = nullptr;
        m_ikc->terrainOrientData->context = nullptr;
    }
    if (m_ikc->modelIKData) {
        m_ikc->modelIKData->probe = nullptr;
        m_ikc->modelIKData->probeContext = nullptr;
    }
}

// An IK record counts as active by merely existing, whatever its flags, so the pass keeps running
// until the record is freed.
bool CModel::IKIsActive() const {
    // A fading arm needs the pass too, or its fade never ends.
    return m_ikc && (ArmIKIsActive() || ArmIKIsFadingOut() || m_ikc->modelIKData);
}

void CModel::IKNotePoseSampled() {
    if (m_ikc && m_ikc->modelIKData)
        m_ikc->modelIKData->flags |= IK_POSE_SAMPLED;
}

// Suspending creates the component if needed, so it can be done before foot IK is enabled. The
// flag lives on the component and therefore outlasts the IK record.
void CModel::FootIKSuspend(bool on) {
    if (on)
        EnsureIkComponent()->flags |= IK_FOOT_SUSPENDED;
    else if (m_ikc)
        m_ikc->flags &= ~IK_FOOT_SUSPENDED;
}

bool CModel::FootIKIsSuspended() const {
    return m_ikc && (m_ikc->flags & IK_FOOT_SUSPENDED);
}

void CModel::IKSetExtraFlag(bool on) {
    if (!m_ikc)
        return;
    if (on)
        m_ikc->flags |= IK_EXTRA_FLAG;
    else
        m_ikc->flags &= ~IK_EXTRA_FLAG;
}

bool CModel::IKGetExtraFlag() const {
    return m_ikc && (m_ikc->flags & IK_EXTRA_FLAG);
}

// Switching on restarts the fade-in and cancels a running fade-out. Switching off with a time
// above 0 only starts the fade-out: the flags stay set so the solve keeps running, and the
// freeWhenIdle argument is not used. Only a time of 0 ends aim here.
void CModel::AimIKEnable(bool on, float time, bool freeWhenIdle) {
    EnsureIkComponent();
    ModelIKData* ik = m_ikc->modelIKData;
    if (on) {
        if (!ik)
            ik = m_ikc->modelIKData = new ModelIKData(this);
        ik->flags |= IK_AIM_ON;
        ik->fadeInTime = time;
        ik->fadeInElapsed = 0.0f;
        ik->fadeOutTime = ik->fadeOutRemaining = 0.0f;
        // Identity rotations make the fade-in start from the animated pose instead of from turns
        // left over from earlier aiming.
        for (ModelIKAimJoint& joint : ik->aimJoints)
            joint.stored = {0, 0, 0, 1};
        ik->freeWhenIdle = freeWhenIdle;
        return;
    }
    if (!ik)
        return;
    ik->fadeOutTime = ik->fadeOutRemaining = time;
    if (time == 0.0f) {
        // Aim is off: its target and eyes go with it, so that an idle
        // record can be freed.
        ik->flags &= ~(IK_AIM_ON | IK_EYES_ON | IK_TARGET_SET | IK_TARGET_LOCKED);
        // An off call can ask for the record to be freed but cannot withdraw an earlier request.
        ik->freeWhenIdle = ik->freeWhenIdle || freeWhenIdle;
        // IK_POSE_SAMPLED alone would count as a flag in use and keep FreeIfIdle from freeing the
        // record, so it is dropped unless foot IK still needs it.
        if (!(ik->flags & IK_FOOT_ON))
            ik->flags &= ~IK_POSE_SAMPLED;
        FreeIfIdle(this);
    }
}

// Aim that is fading out already counts as off, although IK_AIM_ON is still set.
// ModelIKApplyPreset relies on this to switch it on again in the middle of a fade.
bool CModel::AimIKIsEnabled() const {
    const ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    return ik && (ik->flags & IK_AIM_ON) && !(ik->fadeOutRemaining > 0.0f);
}

uint64_t CModel::AimIKGetPreset() const {
    const ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    return ik ? ik->appliedPreset : 0;
}

void CModel::AimIKSetPreset(uint64_t key) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    // The key is applied only if no preset is in place or the one in place is what was last
    // requested here. If 7 was requested but 9 has since been applied directly through
    // ModelIKApplyPreset, a request for 5 is just noted. AimIKSetParams zeroes appliedPreset, so
    // the next request after it is applied.
    if (!ik->appliedPreset || ik->appliedPreset == ik->requestedPreset)
        ModelIKApplyPreset(this, key);
    if (m_ikc->modelIKData)
        m_ikc->modelIKData->requestedPreset = key;
}

void CModel::AimIKSetTarget(const Vec3& base, const Vec3& point) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    ik->targetBase = base;
    // Unlocked, the target is the given point. Locked, it follows the base at the stored offset:
    // base (1, 0, 0) and point (4, 0, 0) store (3, 0, 0), so after locking, a base of (2, 0, 0)
    // aims at (5, 0, 0) whatever point is passed.
    if (!(ik->flags & IK_TARGET_LOCKED)) {
        ik->targetOffset = Sub(point, base);
        ik->target = point;
    } else {
        ik->target = Add(base, ik->targetOffset);
    }
    // The point is kept even while locked, so that AimIKLockTargetOffset can later take a new
    // offset from it.
    ik->rawTarget = point;
    ik->flags |= IK_TARGET_SET;
}

void CModel::AimIKSetTargetPoint(const Vec3& point) {
    AimIKSetTarget(point, point);
}

void CModel::AimIKLockTargetOffset(bool lock) {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    // The lock has to be off while AimIKSetTarget runs, or the offset would not be renewed from
    // the last raw point. Locking also marks the target as set; unlocking leaves the current
    // target until the next AimIKSetTarget.
    ik->flags &= ~IK_TARGET_LOCKED;
    if (lock) {
        AimIKSetTarget(ik->targetBase, ik->rawTarget);
        ik->flags |= IK_TARGET_LOCKED;
    }
}

void CModel::AimIKSetBones(uint64_t tokenA, uint64_t tokenB) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    ik->referenceTokenA = tokenA;
    ik->referenceTokenB = tokenB;
    // Only the tokens are stored here; the flag marks that the bone indices no longer match them.
    ik->referenceDirty = 1;
}

void CModel::AimIKSetParams(uint64_t tokenA, uint64_t tokenB, uint32_t count, const uint64_t* tokens,
                            const float* weights, const float* limits, const float* blends, bool normalise) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    ik->referenceTokenA = tokenA;
    ik->referenceTokenB = tokenB;
    ik->referenceDirty = 1;
    ik->referenceBoneA = ik->referenceBoneB = -1;
    ik->maxTargetSpeed = 0.0f;
    TFArray<ModelIKAimJoint>& joints = ik->aimJoints;
    // Old joints are not dropped at once. They lose their weight and stay behind the new ones,
    // with a lifetime of 1, unless a new joint takes over their token.
    for (ModelIKAimJoint& joint : joints) {
        joint.weight = 0.0f;
        joint.lifetime = 1.0f;
        joint.noCarry = 1;
    }
    const uint32_t old = joints.Count();
    uint32_t oldLeft = old;
    joints.Reserve(count);
    // Each joint is inserted at the front, so going backwards leaves them in the caller's order.
    for (uint32_t i = count; i-- > 0;) {
        Quat stored = {0, 0, 0, 1};
        // The old joints sit behind the new ones inserted so far.
        const uint32_t first = joints.Count() - oldLeft;
        // A joint that is named again inherits its stored rotation, so changing parameters does
        // not make it jump. Only the old part is searched: with two old joints left and one new
        // one inserted, the search starts at 1. A token given twice therefore never removes a
        // joint just added.
        for (uint32_t j = first; j < joints.Count(); ++j)
            if (joints[j].token == tokens[i]) {
                stored = joints[j].stored;
                joints.RemoveAt(j);
                --oldLeft;
                break;
            }
        float b = blends[i];
        // The blend is the share kept over a step of 0.033333335, and blendTime is the time for
        // which ModelIKBlendFactor leaves the same share. For 0.5 the log ratio is 0.301, giving
        // about 0.111. Holding the value to 0.5 or more bounds the time from below; blendFactor
        // keeps the value as given.
        const float held = b < 0.5f ? 0.5f : (b > 1.0f ? 1.0f : b);
        ModelIKAimJoint joint = {};
        joint.bone = -1;
        // The sign of a weight is a switch: a negative one keeps its size but sets noCarry, which
        // leaves the joint out of the normalisation below.
        joint.weight = std::fabs(weights[i]);
        joint.noCarry = weights[i] < 0.0f;
        const float limit = std::fabs(limits[i]);
        joint.angleLimit = limit < IK_ANGLE_MAX ? limit : IK_ANGLE_MAX;
        joint.blendFactor = b;
        // log base 0.1 of the kept fraction: 1 keeps it for ever.
        joint.blendTime = 0.033333335f / (std::log(held) / std::log(0.1f));
        joint.speed = 0.0f;
        joint.stored = stored;
        joint.token = tokens[i];
        joints.InsertAt(joint, 0);
    }
    // First the carried weights are scaled to a sum of 1, unless the sum is close to zero. Then
    // each is turned into a share of what the joints before it leave over: 0.2, 0.3, 0.5 become
    // 0.2, 0.375, 1, so the last one takes all of the rest.
    if (normalise) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < count; ++i)
            if (!joints[i].noCarry)
                sum += joints[i].weight;
        if (std::fabs(sum) > 1e-6f)
            for (uint32_t i = 0; i < count; ++i)
                if (!joints[i].noCarry)
                    joints[i].weight /= sum;
        for (uint32_t i = 0; i < count; ++i) {
            if (joints[i].noCarry)
                continue;
            const float left = 1.0f - joints[i].weight;
            // The last carried weight normally reaches 1 and leaves nothing, so a factor of 1
            // stands in for the division by zero.
            const float s = left > 0.0001f ? 1.0f / left : 1.0f;
            for (uint32_t j = i + 1; j < joints.Count(); ++j)
                if (!joints[j].noCarry)
                    joints[j].weight *= s;
        }
    }
    // Parameters set by hand no longer stand for a preset. ModelIKApplyPreset writes its key back
    // after this call.
    ik->appliedPreset = 0;
}

void CModel::AimIKSetParams2(float yaw, float pitchLower, float pitchUpper, float nearDistance) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    // Signs are dropped and large values are capped, so AimIKGetParams2 can return other angles
    // than the ones passed in. nearDistance keeps its sign.
    const float y = std::fabs(yaw);
    const float l = std::fabs(pitchLower);
    ik->yawLimit = y < IK_ANGLE_MAX ? y : IK_ANGLE_MAX;
    ik->pitchLower = l < IK_ANGLE_MAX ? l : IK_ANGLE_MAX;
    ik->pitchUpper = std::fabs(pitchUpper);
    ik->nearDistance = nearDistance;
}

void CModel::AimIKGetParams2(float* yaw, float* pitchLower, float* pitchUpper, float* nearDistance) const {
    const ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    ASSERTMSG(ik, "modelIKData && \"IK must be enabled before calling AimIKGetParams2\"");
    if (!ik)
        return;
    *yaw = ik->yawLimit;
    *pitchLower = ik->pitchLower;
    *pitchUpper = ik->pitchUpper;
    *nearDistance = ik->nearDistance;
}

void CModel::AimIKSetFrustum(uint32_t count, const uint32_t* kinds) {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    ASSERTMSG(ik, "modelIKData && \"IK must be enabled before calling AimIKSetFrustum\"");
    if (!ik)
        return;
    // The count covers the whole array, including old joints that AimIKSetParams has left behind
    // the new ones. The kinds are matched by position, not by token.
    ASSERTMSG(count == ik->aimJoints.Count(), "jointCount == modelIKData->aimJoints.Count()");
    for (uint32_t i = 0; i < count && i < ik->aimJoints.Count(); ++i)
        ik->aimJoints[i].curveKind = kinds[i];
}

void CModel::AimIKSetMaxTargetSpeed(float speed) {
    // Call this after AimIKSetParams, which resets the speed to 0.
    if (m_ikc && m_ikc->modelIKData)
        m_ikc->modelIKData->maxTargetSpeed = speed;
}

void CModel::AimIKSetUseBoneForward(uint32_t value) {
    if (m_ikc && m_ikc->modelIKData)
        m_ikc->modelIKData->aimUsesBoneForward = value == 1;
}

void CModel::AimIKSetJointSpeed(uint32_t joint, float speed) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    ASSERTMSG(joint < ik->aimJoints.Count(), "index < m_count");
    // Joints are numbered in the order given to AimIKSetParams. That call starts each of its
    // joints at speed 0, so speeds have to be set again after it.
    if (joint < ik->aimJoints.Count())
        ik->aimJoints[joint].speed = speed;
}

float CModel::AimIKGetEyeHeight() const {
    const ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik || ik->bones[IK_HEAD] < 0)
        return 0.0f;
    // Up is -z, so the height is the negated difference: a reference bone at z = 8.3 on a model at
    // z = 10 gives 1.7. This case follows the current pose.
    if (ik->referenceBoneA >= 0)
        return -(GetWorldBonePosition(ik->referenceBoneA).z - m_transform.m[11]);
    // Without a reference bone the height comes from the head's rest pose. Inverting the inverse
    // rest matrix gives the rest matrix back, and its m[11] is the z position.
    Mat34 rest = ModelBoneInverseRest(this, ik->bones[IK_HEAD]);
    MathMat34Inverse(&rest);
    return -rest.m[11];
}

// Eyes are part of the aim record and never create one. Switching them on without a record is
// logged, while switching them off is silently accepted.
void CModel::AimIKEnableEyes(bool on) {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik) {
        if (on)
            ModelLog(this, LOG_ERROR, "AimIK must be enabled prior to AimIKEnableEyes");
        return;
    }
    if (on)
        ik->flags |= IK_EYES_ON;
    else
        ik->flags &= ~IK_EYES_ON;
}

bool CModel::AimIKAreEyesEnabled() const {
    return m_ikc && m_ikc->modelIKData && (m_ikc->modelIKData->flags & IK_EYES_ON);
}

void CModel::AimIKSetEyeWeight(float weight) {
    if (m_ikc && m_ikc->modelIKData)
        m_ikc->modelIKData->eyeWeight = weight;
}

void CModel::FootIKEnable(ModelIKProbeFn probe, void* context) {
    if (!probe) {
        FootIKDisable();
        return;
    }
    EnsureIkComponent();
    ModelIKData* ik = m_ikc->modelIKData;
    if (!ik)
        ik = m_ikc->modelIKData = new ModelIKData(this);
    // Enabling starts foot IK afresh even if it was already on: planted feet are forgotten and the
    // knee axes go back to +z, so FootIKSetKneeAxii has to be called again afterwards.
    ik->snap = 1;
    for (Vec3& axis : ik->kneeAxis)
        axis = {0, 0, 1};
    ik->plantedMask = 0;
    // This withdraws an earlier request to free the record, so the foot settings in it survive a
    // later FootIKDisable.
    ik->freeWhenIdle = 0;
    ik->probe = probe;
    ik->probeContext = context;
    ik->flags |= IK_FOOT_ON;
}

void CModel::FootIKDisable() {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    // The sampled mark is cleared together with the foot flag, as it would otherwise keep an idle
    // record from being freed.
    ik->flags &= ~(IK_FOOT_ON | IK_POSE_SAMPLED);
    FreeIfIdle(this);
}

bool CModel::FootIKIsEnabled() const {
    return m_ikc && m_ikc->modelIKData && (m_ikc->modelIKData->flags & IK_FOOT_ON);
}

void CModel::FootIKSetActive(uint32_t active) {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    if (!ik)
        return;
    ik->footActive = active;
    // Leaving the active state requests a snap, so that the feet do not ease from an outdated pose
    // when they become active again.
    if (!active)
        ik->snap = 1;
}

namespace {

// Ankle tokens from callers and animation data: at most MAX_FEET are kept.
uint32_t CopyAnkleTokens(CModel* model, ModelIKData* ik, uint32_t count, const uint64_t* tokens) {
    // The token array has room for MAX_FEET entries. The shortened count is returned so that
    // callers limit their own per-foot loops to it as well.
    if (count > MAX_FEET) {
        ModelLog(model, LOG_ERROR, "Foot IK: %u ankle tokens, only the first %u are used", count, MAX_FEET);
        count = MAX_FEET;
    }
    ik->deferredAnkleBoneCount = count;
    for (uint32_t i = 0; i < count; ++i)
        ik->ankleTokens[i] = tokens[i];
    return count;
}

}  // namespace

void CModel::FootIKSetParams(uint32_t count, const uint64_t* ankleTokens, uint32_t, float reprobeDistance,
                             const float* footLiftLimits) {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    ASSERTMSG(ik, "modelIKData && \"Foot IK must be enabled prior to calling FootIKSetParams\"");
    if (!ik)
        return;
    count = CopyAnkleTokens(this, ik, count, ankleTokens);
    // The limits may be null, which keeps the current ones. The loop uses the shortened count, so
    // it stays inside the array even if the caller passed too many feet.
    if (footLiftLimits)
        for (uint32_t i = 0; i < count; ++i)
            ik->footLiftLimit[i] = footLiftLimits[i];
    ik->reprobeDistance = reprobeDistance;
    // This returns the record to the two-legged setup, so FootIKSetQuadParams has to be called
    // after FootIKSetParams, not before.
    ik->quadruped = 0;
    for (uint32_t& leg : ik->quadLeg)
        leg = 0;
}

void CModel::FootIKSetAnkleTokens(uint32_t count, const uint64_t* ankleTokens) {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    ASSERTMSG(ik, "modelIKData && \"Foot IK must be enabled prior to calling FootIKSetAnkleTokens\"");
    if (ik)
        CopyAnkleTokens(this, ik, count, ankleTokens);
}

uint32_t CModel::FootIKSetKneeAxii(uint32_t count, const uint64_t* codes) {
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    ASSERTMSG(ik, "modelIKData && \"Foot IK must be enabled prior to calling FootIKSetKneeAxii\"");
    if (!ik)
        return 0;
    const uint32_t n = count < MAX_FEET ? count : MAX_FEET;
    for (uint32_t i = 0; i < n; ++i) {
        // The switch looks at the low 32 bits only, so a code with any high bit set is skipped
        // first; otherwise it could match an axis by accident. An unknown code leaves that knee's
        // axis as it was.
        if (codes[i] >> 32)
            continue;
        switch (static_cast<uint32_t>(codes[i])) {
        case IK_KNEE_AXIS_X: ik->kneeAxis[i] = {1, 0, 0}; break;
        case IK_KNEE_AXIS_NEG_Z: ik->kneeAxis[i] = {0, 0, -1}; break;
        case IK_KNEE_AXIS_NEG_Y: ik->kneeAxis[i] = {0, -1, 0}; break;
        case IK_KNEE_AXIS_NEG_X: ik->kneeAxis[i] = {-1, 0, 0}; break;
        case IK_KNEE_AXIS_Z: ik->kneeAxis[i] = {0, 0, 1}; break;
        case IK_KNEE_AXIS_Y: ik->kneeAxis[i] = {0, 1, 0}; break;
        default: break;
        }
    }
    // This is the number of codes looked at, including those that were skipped as unknown.
    return n;
}

void CModel::FootIKSetQuadParams(float kneeLift, uint32_t quadCount, const uint32_t* quadLegs, const Vec3& pointA,
                                 const Vec3& pointB, uint64_t tokenA, uint64_t tokenB, uint32_t clavicleCount,
                                 const uint64_t* clavicleTokens, float p1, float p2, float p3) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKData* ik = m_ikc ? m_ikc->modelIKData : nullptr;
    ASSERTMSG(ik, "modelIKData");
    ASSERTMSG(clavicleCount == MAX_FEET, "nQuadClavicles == 4");
    // With any other number of clavicles nothing is changed, so the record never ends up half
    // switched to the quadruped setup.
    if (!ik || clavicleCount != MAX_FEET)
        return;
    for (uint32_t i = 0; i < MAX_FEET; ++i) {
        ik->quadLeg[i] = 0;
        ik->clavicleTokens[i] = clavicleTokens[i];
    }
    // quadLegs lists leg indices, not one flag per leg: {2, 3} marks the third and fourth. An
    // index outside the range is ignored.
    for (uint32_t i = 0; i < quadCount; ++i)
        if (quadLegs[i] < MAX_FEET)
            ik->quadLeg[quadLegs[i]] = 1;
    ik->kneeLift = kneeLift;
    ik->quadruped = 1;
    ik->quadPointA = pointA;
    ik->quadPointB = pointB;
    ik->quadTokenA = tokenA;
    ik->quadTokenB = tokenB;
    ik->quadParams[0] = p1;
    ik->quadParams[1] = p2;
    ik->quadParams[2] = p3;
}

void CModel::FootIKSetQuadParamsByName(float kneeLift, uint32_t quadCount, const uint32_t* quadLegs,
                                       const Vec3& pointA, const Vec3& pointB, const char* nameA, const char* nameB,
                                       uint32_t clavicleCount, const char* const* clavicleNames, float p1, float p2,
                                       float p3) {
    uint64_t clavicles[MAX_FEET] = {};
    for (uint32_t i = 0; i < clavicleCount && i < MAX_FEET; ++i)
        clavicles[i] = TokenFromStringA(clavicleNames[i]);
    // clavicleCount is passed on as given, not as limited above, so a wrong count is still
    // rejected by FootIKSetQuadParams.
    FootIKSetQuadParams(kneeLift, quadCount, quadLegs, pointA, pointB, TokenFromStringA(nameA),
                        TokenFromStringA(nameB), clavicleCount, clavicles, p1, p2, p3);
}

// While an object is set, ModelIKTerrainOrient no longer turns the model's placement and only
// records the orientation. Clearing the object never creates a record.
void CModel::TerrainOrientSetObject(void* object) {
    if (object) {
        EnsureIkComponent();
        if (!m_ikc->terrainOrientData)
            m_ikc->terrainOrientData = new ModelIKTerrainOrientData();
        m_ikc->terrainOrientData->object = object;
    } else if (m_ikc && m_ikc->terrainOrientData) {
        m_ikc->terrainOrientData->object = nullptr;
    }
}

void* CModel::TerrainOrientGetObject() const {
    return m_ikc && m_ikc->terrainOrientData ? m_ikc->terrainOrientData->object : nullptr;
}

bool CModel::TerrainOrientEnable(bool on) {
    if (on) {
        EnsureIkComponent();
        if (!m_ikc->terrainOrientData)
            m_ikc->terrainOrientData = new ModelIKTerrainOrientData();
    }
    ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    if (!t)
        return false;
    // Reversing a running fade mirrors its remaining time, which keeps the weight steady because
    // the easing is symmetric. Fading out with 0.3 of 1 left has a weight of about 0.12; after the
    // switch, 0.7 is left and one minus its eased value is again 0.12.
    if (on) {
        if (t->state == 0)
            t->fadeTime = t->fadeRemaining = t->fadeDuration;
        else if (t->state == 3)
            t->fadeRemaining = t->fadeTime - t->fadeRemaining;
        if (t->state == 0 || t->state == 3) {
            t->state = 1;
            // Switching on also cancels a release of the spine bones, so the counter turn is back
            // at full strength.
            t->spineFadeDuration = t->spineFadeRemaining = 0.0f;
        }
        return true;
    }
    if (t->state == 1)
        t->fadeRemaining = t->fadeTime - t->fadeRemaining;
    else if (t->state == 2)
        t->fadeTime = t->fadeRemaining = t->fadeDuration;
    if (t->state == 1 || t->state == 2)
        t->state = 3;
    return true;
}

bool CModel::TerrainOrientIsEnabled() const {
    const ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    return t && (t->state == 1 || t->state == 2);
}

void CModel::TerrainOrientSetParams(ModelIKProbeFn probe, const Vec3& probeAxis, float start, float length,
                                    float smoothingTime, void* context, float fadeDuration) {
    ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    ASSERTMSG(t, "m_ikc->m_terrainOrientData");
    if (!t)
        return;
    t->probe = probe;
    t->probeAxis = probeAxis;
    t->probeStart = start;
    t->probeLength = length;
    t->smoothingTime = smoothingTime;
    t->context = context;
    // The duration is copied into fadeTime when a fade begins, so a fade already running keeps its
    // own length.
    t->fadeDuration = fadeDuration;
}

void CModel::TerrainOrientSetSpineBones(uint32_t count, const uint64_t* tokens) {
    ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    ASSERTMSG(t, "m_ikc->m_terrainOrientData");
    if (!t)
        return;
    // An empty list does not drop the bones at once. It starts a fade in
    // ModelIKSpineCounterRotate, which empties the list at the end.
    if (!count) {
        t->spineFadeDuration = t->spineFadeRemaining = t->fadeDuration;
        return;
    }
    t->spineTokens.SetCount(0);
    // A zero token ends the list early, so a fixed-size array padded with zeros can be passed with
    // its full length.
    for (uint32_t i = 0; i < count && tokens[i]; ++i)
        t->spineTokens.Add(tokens[i]);
}

void CModel::TerrainOrientSetProbePoints(uint32_t count, const Vec3* points, const float* weights) {
    ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    ASSERTMSG(t, "m_ikc->m_terrainOrientData");
    if (!t)
        return;
    t->probePoints.SetCount(0);
    t->probeWeights.SetCount(0);
    t->probePoints.AddArray(points, count);
    t->probeWeights.AddArray(weights, count);
}

void CModel::TerrainOrientSetClamps(uint32_t count, const Vec3* axes, const float* lower, const float* upper) {
    ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    ASSERTMSG(t, "m_ikc->m_terrainOrientData");
    if (!t)
        return;
    auto held = [](float a) { return a < 0.0f ? 0.0f : (a > 1.5707964f ? 1.5707964f : a); };
    t->clamps.SetCount(0);
    // The bounds are stored as sines because they are compared with a dot product. Angles are
    // first held to 0 to 1.5707964, where the sine only rises. A limit of 0.5236 on both sides
    // gives -0.5 and 0.5.
    for (uint32_t i = 0; i < count; ++i)
        t->clamps.Add({axes[i], -std::sin(held(lower[i])), std::cos(1.5707964f - held(upper[i]))});
}

uint32_t CModel::TerrainOrientGetClampCount() const {
    const ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    ASSERTMSG(t, "m_ikc && m_ikc->m_terrainOrientData");
    return t ? t->clamps.Count() : 0;
}

void CModel::TerrainOrientGetClamps(uint32_t count, Vec3* axes, float* lower, float* upper) const {
    const ModelIKTerrainOrientData* t = m_ikc ? m_ikc->terrainOrientData : nullptr;
    ASSERTMSG(t, "m_ikc && m_ikc->m_terrainOrientData");
    if (!t)
        return;
    ASSERTMSG(count >= t->clamps.Count(), "count >= m_ikc->m_terrainOrientData->clamps.Count()");
    for (uint32_t i = 0; i < count && i < t->clamps.Count(); ++i) {
        axes[i] = t->clamps[i].axis;
        // Subtracting acos from a right angle gives the arcsine, which undoes the storage in
        // TerrainOrientSetClamps: a stored lower bound of -0.5 returns 0.5236. An angle that was
        // held on the way in comes back as the held value.
        lower[i] = 1.5707964f - std::acos(-t->clamps[i].lower);
        upper[i] = 1.5707964f - std::acos(t->clamps[i].upper);
    }
}

}  // namespace NModel

// The component owns its three records, and deleting it does not rely on anything else to release
// them. Constraints are cleared first, while the records still exist, and the pointer is reset so
// that a second call does nothing.
void ModelIkComponentDestroy(NModel::CModel* model) {
    NModel::ModelIKComponent* ikc = model->m_ikc;
    if (!ikc)
        return;
    model->ClearBoneConstraints();
    delete ikc->modelIKData;
    delete ikc->armData;
    delete ikc->terrainOrientData;
    delete ikc;
    model->m_ikc = nullptr;
}
