// Bone controls kept by the model over its animations: local orientation
// controls, bone tracking (world transforms bones must take), the bone
// offsets of the geometry files, and the built-in test bone rig.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelGranny.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace NModel {

namespace {

// These flags are shared by all models and are not reset in this code, so a check or report behind
// one happens once a run, not once a model.
bool s_orientationsValidated;
bool s_trackingReported;
bool s_badTrackingBoneReported;

constexpr Quat IDENTITY_QUAT = {0.0f, 0.0f, 0.0f, 1.0f};

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Stores only the blended result, not the weight. oriL is what ApplyLocalOrientations reads, so a
// change to ori0 or ori1 has no effect until this runs again.
void Blend(CModelLocalOrientation* control, float weight) {
    MathQuatNlerp(&control->oriL, control->ori0, control->ori1, Clamp01(weight));
}

// Goes through a matrix because the validity check works on matrices. An invalid quaternion
// becomes the identity, which turns nothing when it is multiplied onto a bone.
void ValidateQuat(const CModel* model, Quat* q, const char* which) {
    Mat34 m;
    MathMat34Identity(&m);
    MathMat34FromQuat(&m, *q);
    if (MathMat34IsValid(m))
        return;
    ModelLog(model, LOG_ERROR, "'%x' StartLocalOrientationControl: %s invalid",
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(model)), which);
    *q = IDENTITY_QUAT;
}

// Accepts a null state, so callers can pass m_animState of a model that never played. The index is
// written only on a hit, and the result points into the array itself, so it must not be kept
// across an add or a delete.
CModelLocalOrientation* FindOrientation(CModelAnimState* state, uint64_t token, uint32_t* index) {
    if (!state)
        return nullptr;
    for (uint32_t i = 0; i < state->m_localOrientations.Count(); ++i)
        if (state->m_localOrientations[i].token == token) {
            if (index)
                *index = i;
            return &state->m_localOrientations[i];
        }
    return nullptr;
}

// Sets the flag along with the value, so that a transform that carried no orientation before is
// marked as having one.
void SetOrientation(Kit::KitTransform* t, const Quat& q) {
    memcpy(t->Orientation, &q, sizeof(q));
    t->Flags |= Kit::KIT_TRANSFORM_HAS_ORIENTATION;
}

Quat GetOrientation(const Kit::KitTransform* t) {
    Quat q;
    memcpy(&q, t->Orientation, sizeof(q));
    return q;
}

}  // namespace

// Creates the animation state if there is none. A second call for the same token replaces both
// ends and the weight in place, so a token has at most one control.
void CModel::StartLocalOrientationControl(uint64_t boneToken, const Quat* ori0, const Quat* ori1, float weight) {
    CModelAnimState* state = EnsureAnimState();
    CModelLocalOrientation* control = FindOrientation(state, boneToken, nullptr);
    if (!control) {
        CModelLocalOrientation added = {};
        added.token = boneToken;
        // The token is resolved to a bone once, here. A token without a bone gives -1; the control
        // is still kept, and ApplyLocalOrientations skips it.
        added.bone = GetBoneIndex(boneToken);
        state->m_localOrientations.Add(added);
        control = &state->m_localOrientations[state->m_localOrientations.Count() - 1];
    }
    control->ori0 = *ori0;
    control->ori1 = *ori1;
    Blend(control, weight);
    // Only the first control started in a run is validated. oriL is checked on its own because it
    // was blended above, before ori0 and ori1 could be replaced.
    if (s_orientationsValidated)
        return;
    s_orientationsValidated = true;
    ValidateQuat(this, &control->ori0, "ori0");
    ValidateQuat(this, &control->ori1, "ori1");
    ValidateQuat(this, &control->oriL, "oriL");
}

void CModel::StopLocalOrientationControl(uint64_t boneToken) {
    uint32_t index = 0;
    if (FindOrientation(m_animState, boneToken, &index))
        m_animState->m_localOrientations.DeleteUnordered(index);
}

void CModel::SetLocalOrientationControlWeight(uint64_t boneToken, float weight) {
    if (CModelLocalOrientation* control = FindOrientation(m_animState, boneToken, nullptr))
        Blend(control, weight);
}

// Pins a bone to a world transform. The matrix is in and out: an invalid one is overwritten with
// the identity in the caller's storage, even when the call then records nothing.
void CModel::SetBoneTracking(int32_t bone, Mat34* matrix) {
    if (!MathMat34IsValid(*matrix)) {
        if (!s_trackingReported) {
            s_trackingReported = true;
            ModelLog(this, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)),
                     "Input", "SetBoneTracking, \n");
        }
        MathMat34Identity(matrix);
    }
    // Tracking does not create the animation state, so a pin set before the model has one is
    // dropped.
    if (!m_animState)
        return;
    // A record outside the skeleton could never be applied.
    if (!m_skeleton || bone < 0 || static_cast<uint32_t>(bone) >= m_skeleton->BoneCount) {
        if (!s_badTrackingBoneReported) {
            s_badTrackingBoneReported = true;
            ModelLog(this, LOG_ERROR, "SetBoneTracking: bone %i is not in the skeleton (%u bones)",
                     static_cast<int>(bone), m_skeleton ? m_skeleton->BoneCount : 0u);
        }
        return;
    }
    // One record a bone: a later call overwrites the transform and keeps the record's place in the
    // list.
    for (CModelBoneTracking& record : m_animState->m_boneWorldOverrides)
        if (record.bone == bone) {
            record.transform = *matrix;
            return;
        }
    m_animState->m_boneWorldOverrides.Add({bone, *matrix});
}

// Returns true when a record was removed or the model has no animation state at all, and false
// when there is a state but no record for the bone.
bool CModel::ClearBoneTracking(int32_t bone) {
    if (!m_animState)
        return true;
    for (uint32_t i = 0; i < m_animState->m_boneWorldOverrides.Count(); ++i)
        if (m_animState->m_boneWorldOverrides[i].bone == bone) {
            m_animState->m_boneWorldOverrides.DeleteUnordered(i);
            return true;
        }
    return false;
}

// Multiplies each control onto the orientation already in the local pose. The turn adds up, so
// this belongs once after each fresh sampling of the animation.
void CModel::ApplyLocalOrientations() {
    if (!m_animState || !m_localPose)
        return;
    const uint32_t count = Kit::KitGetLocalPoseBoneCount(m_localPose);
    for (const CModelLocalOrientation& control : m_animState->m_localOrientations) {
        if (control.bone < 0 || static_cast<uint32_t>(control.bone) >= count)
            continue;
        Kit::KitTransform* t = Kit::KitGetLocalPoseTransform(m_localPose, static_cast<uint32_t>(control.bone));
        Quat q;
        MathQuatMultiply(&q, control.oriL, GetOrientation(t));
        SetOrientation(t, q);
    }
}

// Adds the offsets to the local pose in place, so like the orientation controls it must run once a
// sampled pose. Each word packs the bone index with flags for the parts to apply: bone 1 with
// BONE_ADJUST_POSITION and {0, 2, 0} moves that bone by 2 along its local y.
void CModel::ApplyBoneAdjustments() {
    if (!ModelGetBoneAdjustEnabled() || !m_localPose)
        return;
    const uint32_t count = Kit::KitGetLocalPoseBoneCount(m_localPose);
    for (const ModelBoneAdjust& adjust : m_boneAdjusts) {
        const uint32_t bone = adjust.word & BONE_ADJUST_BONE_MASK;
        if (bone >= count)
            continue;
        Kit::KitTransform* t = Kit::KitGetLocalPoseTransform(m_localPose, bone);
        if (adjust.word & BONE_ADJUST_POSITION) {
            t->Position[0] += adjust.position.x;
            t->Position[1] += adjust.position.y;
            t->Position[2] += adjust.position.z;
            t->Flags |= Kit::KIT_TRANSFORM_HAS_POSITION;
        }
        if (adjust.word & BONE_ADJUST_ORIENTATION) {
            Quat q;
            MathQuatMultiply(&q, adjust.orientation, GetOrientation(t));
            SetOrientation(t, q);
        }
    }
}

// The matrix form of the adjustments, for an array the caller supplies. It uses the record's ready
// matrix and does not look at the position and orientation flags.
void CModel::ApplyBoneAdjustMatrices(Mat34* matrices, uint32_t count) const {
    if (!ModelGetBoneAdjustEnabled())
        return;
    for (const ModelBoneAdjust& adjust : m_boneAdjusts) {
        const uint32_t bone = adjust.word & BONE_ADJUST_BONE_MASK;
        if (bone >= count)
            continue;
        // A separate result is needed because matrices[bone] is also an input of the product.
        Mat34 result;
        MathMat34Multiply(&result, adjust.matrix, matrices[bone]);
        matrices[bone] = result;
    }
}

// Needs a world pose that is already built, because parent matrices are read from it. Each pin is
// turned into a local transform, then the whole world pose is rebuilt so that untracked children
// follow.
void CModel::ApplyBoneTracking() {
    if (!m_animState || !m_skeleton || !m_localPose || !m_worldPose || !m_animState->m_boneWorldOverrides.Count())
        return;
    const int32_t boneCount = static_cast<int32_t>(m_skeleton->BoneCount);
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(m_worldPose);
    for (const CModelBoneTracking& record : m_animState->m_boneWorldOverrides) {
        ASSERTMSG(record.bone >= 0 && record.bone < boneCount, "boneIdx >= 0 && boneIdx < boneCount");
        if (record.bone < 0 || record.bone >= boneCount)
            continue;
        // Written straight into the world pose, so a later record whose parent is this bone is
        // measured from the pin, not from the animated place.
        ModelGrannyMat34To44(record.transform, world[record.bone]);
        Mat34 parent;
        MathMat34Identity(&parent);
        const int32_t parentIndex = m_skeleton->Bones[record.bone].ParentIndex;
        // A bone without a parent keeps the identity here, so its pin is used as the local
        // transform unchanged.
        if (parentIndex >= 0 && parentIndex < boneCount) {
            ModelGrannyMat44To34(world[parentIndex], &parent);
            MathMat34Inverse(&parent);
        }
        Mat34 local;
        // The pin as seen from the parent: an arm pinned at (5, 6, 0) under an unturned root at
        // (1, 0, 0) gets the local position (4, 6, 0).
        MathMat34Multiply(&local, record.transform, parent);
        Vec3 scale;
        // Only position and orientation go back into the local pose. The scale is taken out and
        // dropped, since a rotation can be read only from axes of unit length at right angles.
        MathMat34RemoveScale(&local, &scale);
        MathMat34Orthonormalize(&local);
        Vec3 translation;
        Quat rotation;
        MathMat34Decompose(local, &translation, &rotation);
        MathQuatNormalize(&rotation, rotation);
        Kit::KitTransform* t = Kit::KitGetLocalPoseTransform(m_localPose, static_cast<uint32_t>(record.bone));
        SetOrientation(t, rotation);
        memcpy(t->Position, &translation, sizeof(translation));
        t->Flags |= Kit::KIT_TRANSFORM_HAS_POSITION;
    }
    float offset[4][4];
    ModelGrannyMat34To44(m_transform, offset);
    Kit::KitBuildWorldPose(*m_skeleton, 0, m_skeleton->BoneCount, m_localPose, offset, m_worldPose);
}

// Runs its work once a model. The done flag is set before the neck is looked up, so a model
// without one is not searched again, while a model still without a skeleton is tried again on the
// next call.
void CModel::InstallTestBoneRig() {
    if ((m_flags & MODEL_FLAG_TEST_RIG_DONE) || !m_skeleton)
        return;
    m_flags |= MODEL_FLAG_TEST_RIG_DONE;
    const int32_t neck = GetBoneIndex(TokenFromStringA("neck01"));
    if (neck < 0)
        return;
    // Replaces the scales the model already had instead of adding to them.
    m_boneScales.SetCount(0);
    ModelBoneScale record = {};
    record.bone = neck;
    record.flags = BONE_SCALE_SCALE;
    record.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    record.scale = {2.0f, 2.0f, 2.0f};
    record.positionScale = {-0.9f, 0.0f, 0.0f};
    m_boneScales.Add(std::move(record));
    const int32_t head = GetBoneIndex(TokenFromStringA("head"));
    // The head must hang directly on the neck. In root, neck01, jaw, head its parent is jaw, so
    // the rig stops here, before the model's own constraints are cleared.
    if (head < 0 || GetBoneParent(head) != neck)
        return;
    ClearBoneConstraints();
    ModelBoneConstraintDesc bend = {};
    bend.flags = BONE_CONSTRAINT_ANGLE;
    bend.drag = 1.0f;
    bend.angleStrength = 4.0f;
    bend.angle[0] = 0.0f;
    bend.angle[1] = 0.7f;
    bend.token = TokenFromStringA("head");
    AddBoneConstraint(bend);
}

}  // namespace NModel
