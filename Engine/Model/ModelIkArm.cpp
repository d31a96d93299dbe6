// Arm IK: hands moved toward goal points, optionally turned to a goal
// direction, faded back to the animation when switched off.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkMath.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstring>

namespace NModel {

using namespace IkMath;

namespace {


// Moves hands toward goal points by bending the arm with a two-bone solve, and can turn them to a
// goal direction. The arm records live in the model's IK component and are created on demand by
// the setup and enable calls; goals can only be set on records that exist. Each frame
// ModelIKArmSolve eases the current position and direction toward the goals and solves from those.
// A fade-out makes the animated pose the goal, and the solver itself switches the arm off once the
// time has run out.
ModelIKArmData* EnsureArms(CModel* model) {
    ModelIKComponent* ikc = model->EnsureIkComponent();
    if (!ikc->armData) {
        ikc->armData = new ModelIKArmData();
        ikc->armData->model = model;
        ikc->armData->arms.SetGrowStep(1);
    }
    return ikc->armData;
}

void InitArm(ModelIKArm* arm, uint64_t token, const Vec3& axis, float blendTime) {
    arm->handToken = token;
    arm->handAxis = axis;
    // -1 makes the solver look the token up on its next pass. The arm stays disabled until
    // ArmIKEnable, and its goals are not touched.
    arm->handBone = -1;
    arm->blendTime = blendTime;
    arm->enabled = 0;
    arm->fadeOutRemaining = arm->fadeOutTime = 0.0f;
    arm->orientHand = 1;
}

void GrowArms(ModelIKArmData* data, uint32_t count) {
    // Grows only: asking for index 3 of an empty list creates four zeroed records. Adding may move
    // the array, so arm pointers must be taken afterwards.
    while (data->arms.Count() < count) {
        ModelIKArm arm = {};
        data->arms.Add(arm);
    }
}

// Starts the easing from where the hand is now, so that switching on causes no jump. The bone that
// gets solved is the hand bone's parent, and handAxis is given in that parent's frame.
void ResolveArm(CModel* model, ModelIKArm* arm) {
    arm->endEffector = model->GetBoneParent(arm->handBone);
    arm->currentPosition = model->GetWorldBonePosition(arm->handBone);
    Mat34 m;
    if (model->GetWorldBoneMatrix(arm->endEffector, &m))
        arm->currentDirection = RotateDirection(m, arm->handAxis);
}

}  // namespace

void ModelIKArmSolve(ModelIKArmData* data, float root[4][4], float dt) {
    CModel* model = data->model;
    // The fade-out spends the frame's own time; the blends take at least 0.0001 s.
    const float frameTime = dt;
    if (dt < 0.0001f)
        dt = 0.0001f;
    for (uint32_t index = 0; index < data->arms.Count(); ++index) {
        ModelIKArm* arm = &data->arms[index];
        if (arm->handBone < 0) {
            arm->handBone = model->GetBoneIndex(arm->handToken);
            if (arm->handBone < 0)
                continue;
            ResolveArm(model, arm);
        }
        // A tenth of the distance is left after blendTime, whatever the frame rate. With blendTime
        // 0.2 and dt 0.02, f is 0.1^0.1, about 0.79; a blendTime of 0 jumps straight to the goal.
        float f = arm->blendTime == 0.0f ? 0.0f : std::pow(0.1f, dt / arm->blendTime);
        if (arm->fadeOutRemaining > 0.0f) {
            // The world pose still holds the animation for this arm, so it becomes the goal and
            // replaces what the caller set.
            arm->goalPosition = model->GetWorldBonePosition(arm->handBone);
            Mat34 m;
            if (model->GetWorldBoneMatrix(arm->endEffector, &m))
                arm->goalDirection = RotateDirection(m, arm->handAxis);
            arm->fadeOutRemaining -= frameTime;
            if (arm->fadeOutRemaining <= 0.0f) {
                arm->fadeOutRemaining = 0.0f;
                model->ArmIKEnable(index, false, 0.0f, true);
                continue;
            }
            // Dividing by the time left makes the pull stronger toward the end: at dt 0.02, f is
            // 0.63 with 0.1 s left and 0.1 with 0.02 s left.
            f = std::pow(0.1f, dt / arm->fadeOutRemaining);
        }
        if (!arm->enabled)
            continue;
        const int32_t e = arm->endEffector;
        arm->endEffectorPosition = model->GetWorldBonePosition(e);
        arm->currentPosition = Add(Scaled(arm->currentPosition, f), Scaled(arm->goalPosition, 1.0f - f));
        Vec3 dir = Add(Scaled(arm->currentDirection, f), Scaled(arm->goalDirection, 1.0f - f));
        // Mixing two directions shortens the result, so it is brought back to unit length.
        MathNormalizeMinInPlace(&dir, 1e-6f);
        arm->currentDirection = dir;
        // The goal is meant for the hand bone, but the solve places its parent, so the animated
        // offset between them is added. With the hand at x 10, the parent at 8 and a wanted 15,
        // the parent goes to 13.
        const Vec3 desired =
            Add(arm->currentPosition, Sub(model->GetWorldBonePosition(e), model->GetWorldBonePosition(arm->handBone)));
        const int32_t m = model->GetBoneParent(e);
        const int32_t r = model->GetBoneParent(m);
        if (m < 0 || r < 0)
            continue;
        const Vec3 pe = model->GetWorldBonePosition(e);
        const Vec3 pm = model->GetWorldBonePosition(m);
        const Vec3 pr = model->GetWorldBonePosition(r);
        const Vec3 d = Sub(desired, pr);
        Vec3 lower = Sub(pe, pm), upper = Sub(pr, pm);
        MathNormalizeMinInPlace(&lower, 1e-6f);
        MathNormalizeMinInPlace(&upper, 1e-6f);
        Vec3 n = MathCross(lower, upper);
        MathNormalizeMinInPlace(&n, 1e-6f);
        // A fully stretched arm has parallel halves and no bending plane, so a fixed axis stands
        // in for the normal.
        if (MathMagnitudeSq(n) < 0.01f) {
            ModelLog(model, LOG_DEBUG, "Bad arm normal when IKing arm.");
            n = {0, 1, 0};
        }
        // Keeps the part of n that is square to d. For n = (0,0,1) and d = (2,0,0) this gives
        // (0,0,4), then (0,0,1). It is only recorded; the solve below receives n itself.
        Vec3 elbow = MathCross(d, MathCross(n, d));
        MathNormalizeMinInPlace(&elbow, 1e-6f);
        arm->elbowNormal = elbow;
        const float target[3] = {desired.x, desired.y, desired.z};
        const float normal[3] = {n.x, n.y, n.z};
        if (!Kit::KitIKTwoBone(*model->m_skeleton, static_cast<uint32_t>(e), target, normal, root, model->m_localPose,
                               model->m_worldPose, 0.1f, 0.5f))
            ModelLog(model, LOG_DEBUG, "Bad arm IK!");
        float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(model->m_worldPose);
        const int32_t p = model->GetBoneParent(r);
        // Only the world matrix is copied here; the parent's local pose keeps its value.
        if (p >= 0)
            memcpy(world[p], world[r], sizeof(world[r]));
        // This has to follow the solve, because the turn is measured from the hand direction that
        // the solve produced.
        if (arm->orientHand) {
            Mat34 em;
            ModelGrannyMat44To34(world[e], &em);
            Quat q;
            MathQuatFromVectors(&q, RotateDirection(em, arm->handAxis), arm->currentDirection);
            ModelIKRotateBoneWorld(model, e, q);
            ModelIKUpdateWorldPose(model, e, root);
        }
    }
}

void CModel::ArmIKSetArm(uint32_t index, uint64_t handToken, const Vec3& axis, float blendTime) {
    ModelIKArmData* data = EnsureArms(this);
    GrowArms(data, index + 1);
    InitArm(&data->arms[index], handToken, axis, blendTime);
}

void CModel::ArmIKSetArmsStrided(uint32_t count, const void* tokens, const void* axes, float blendTime,
                                 uint32_t tokenStride, uint32_t axisStride) {
    ModelIKArmData* data = EnsureArms(this);
    // Emptying the list first replaces all earlier arms, including their goals and fades. Strides
    // are in bytes, so tokens and axes may sit interleaved in larger records, and memcpy copes
    // with unaligned ones.
    data->arms.SetCount(0);
    GrowArms(data, count);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t token;
        Vec3 axis;
        memcpy(&token, static_cast<const uint8_t*>(tokens) + i * tokenStride, sizeof(token));
        memcpy(&axis, static_cast<const uint8_t*>(axes) + i * axisStride, sizeof(axis));
        InitArm(&data->arms[i], token, axis, blendTime);
    }
}

void CModel::ArmIKSetArmsByName(uint32_t count, const char* const* names, const Vec3* axes, float blendTime) {
    TFArray<uint64_t> tokens;
    for (uint32_t i = 0; i < count; ++i)
        tokens.Add(TokenFromStringA(names[i]));
    ArmIKSetArmsStrided(count, tokens.Ptr(), axes, blendTime, sizeof(uint64_t), sizeof(Vec3));
    ASSERTMSG(m_ikc->armData, "armData");
}

// The meaning of time depends on the direction: the easing time when switching on, the length of
// the fade-out when switching off. orientHand is used only when switching on.
void CModel::ArmIKEnable(uint32_t index, bool on, float time, bool orientHand) {
    EnsureIkComponent();
    if (on) {
        ModelIKArmData* data = EnsureArms(this);
        GrowArms(data, index + 1);
        ModelIKArm& arm = data->arms[index];
        arm.fadeOutRemaining = arm.fadeOutTime = 0.0f;
        arm.blendTime = time;
        arm.enabled = 1;
        arm.orientHand = orientHand;
        // Restarts the easing from the present pose; an arm not yet looked up gets this from the
        // solver.
        if (arm.handBone >= 0)
            ResolveArm(this, &arm);
        return;
    }
    ModelIKArmData* data = m_ikc->armData;
    if (!data || index >= data->arms.Count())
        return;
    ModelIKArm& arm = data->arms[index];
    // With a time above 0 the arm stays enabled, since the solver has to keep running it until the
    // fade ends.
    arm.fadeOutRemaining = arm.fadeOutTime = time;
    if (time == 0.0f)
        arm.enabled = 0;
}

void CModel::ArmIKEnableAll(bool on, float time) {
    EnsureIkComponent();
    if (on)
        EnsureArms(this);
    ModelIKArmData* data = m_ikc->armData;
    if (!data)
        return;
    for (uint32_t i = 0; i < data->arms.Count(); ++i)
        ArmIKEnable(i, on, time, true);
    // Fading arms still need their records. They are deleted only after an immediate call that
    // leaves no arm enabled, and the arms must then be set up again before further use.
    if (time != 0.0f)
        return;
    for (const ModelIKArm& arm : data->arms)
        if (arm.enabled)
            return;
    delete data;
    m_ikc->armData = nullptr;
}

void CModel::ArmIKSetTarget(uint32_t index, const Vec3& position) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKArmData* data = m_ikc ? m_ikc->armData : nullptr;
    ASSERTMSG(data, "armData");
    ASSERTMSG(data && data->arms.Count() > index, "armData->arms.Count() > armIndex");
    // Tested again after the assertions, so nothing is written without a matching record. The
    // position is in world space.
    if (data && index < data->arms.Count())
        data->arms[index].goalPosition = position;
}

void CModel::ArmIKSetTargetDirection(uint32_t index, const Vec3& direction) {
    ASSERTMSG(m_ikc, "m_ikc");
    ModelIKArmData* data = m_ikc ? m_ikc->armData : nullptr;
    ASSERTMSG(data, "armData");
    ASSERTMSG(data && data->arms.Count() > index, "armData->arms.Count() > armIndex");
    // A world-space direction, stored without normalising; the solver normalises only the blend,
    // so a longer vector pulls harder.
    if (data && index < data->arms.Count())
        data->arms[index].goalDirection = direction;
}

bool CModel::ArmIKIsActive() const {
    const ModelIKArmData* data = m_ikc ? m_ikc->armData : nullptr;
    if (data)
        for (const ModelIKArm& arm : data->arms)
            if (arm.enabled && arm.fadeOutRemaining == 0.0f)
                return true;
    return false;
}

bool CModel::ArmIKIsFadingOut() const {
    const ModelIKArmData* data = m_ikc ? m_ikc->armData : nullptr;
    if (data)
        for (const ModelIKArm& arm : data->arms)
            if (arm.fadeOutRemaining > 0.0f)
                return true;
    return false;
}

}  // namespace NModel
