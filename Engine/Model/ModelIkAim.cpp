// Aim IK (a chain of joints turned toward a target) and eye aiming.

#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelConst.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkMath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace NModel {

using namespace IkMath;

namespace {

// Turns a chain of joints, and separately the two eyes, toward a world-space target.
// ModelIKAimSolve settles an eye point and a point ahead of it, limits the target by speed and
// angle, then hands the resolved joints one by one to ModelIKAimBone. That function changes only a
// bone's local orientation, so the solver rebuilds the world pose before the next joint reads it.
// A joint's smoothed turn is kept between frames in its stored quaternion, and the fade-out
// replays that turn without solving again. Up is taken along negative Z and forward along negative
// Y.
constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;

Vec3 Rotate(const Quat& q, const Vec3& v) {
    Mat34 m;
    MathMat34FromQuat(&m, q);
    // With the translation cleared, the point transform applies the rotation alone.
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    return MathTransformPoint(m, v);
}
float NormSq(const Quat& q) {
    return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
}
Quat Conjugate(const Quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}
// The signed angle from a to b about axis.
float SignedAngleAbout(const Vec3& a, const Vec3& b, const Vec3& axis) {
    // Both vectors are flattened onto the plane across axis, which must be unit length. From X to
    // Y about Z gives +PI/2; a vector parallel to axis has no heading and yields 0.
    Vec3 pa = Sub(a, Scaled(axis, MathDot(a, axis)));
    Vec3 pb = Sub(b, Scaled(axis, MathDot(b, axis)));
    if (!MathNormalizeMinInPlace(&pa, 1e-6f) || !MathNormalizeMinInPlace(&pb, 1e-6f))
        return 0.0f;
    return std::atan2(MathDot(MathCross(pa, pb), axis), MathDot(pa, pb));
}
// The ray parameter t where origin + dir t meets the sphere (the far hit
// when the origin is inside); false when it misses.
bool RaySphere(const Vec3& origin, const Vec3& dir, const Vec3& centre, float radius, float* t) {
    const Vec3 o = Sub(origin, centre);
    // The quadratic is solved with a leading coefficient of 1, so dir must be unit length. From
    // the centre of a sphere of radius 2, b = 0 and c = -4, the near root is -2 and the far root 2
    // is returned.
    const float b = MathDot(o, dir);
    const float c = MathDot(o, o) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0.0f)
        return false;
    const float s = std::sqrt(disc);
    float hit = -b - s;
    if (hit < 0.0f)
        hit = -b + s;
    if (hit < 0.0f)
        return false;
    *t = hit;
    return true;
}

const ModelIKHeadLookCurve s_headCurve;
const ModelIKSpineLookCurve s_spineCurve;

}  // namespace

float ModelIKAimClampCurve::Evaluate(float x) const {
    return Clamp(x, -limit, limit);
}

float ModelIKHeadLookCurve::Evaluate(float x) const {
    // Only the polynomial sees the clamped angle; the factor x outside stays unclamped. From 0.628
    // rad (36 degrees) on, the gain is therefore constant at about 0.93 and the turn keeps growing
    // with x.
    const float a = Clamp(x, 0.0f, 0.62831855f);
    const float a2 = a * a, a3 = a2 * a, a4 = a3 * a, a5 = a4 * a, a6 = a5 * a;
    return 3.0f * x *
           (-124.4f * a6 + 189.3f * a5 - 102.8f * a4 + 25.49f * a3 - 2.466f * a2 + 0.1594f * a - 0.0007295f);
}

float ModelIKSpineLookCurve::Evaluate(float x) const {
    // The polynomial works in degrees while x and the result stay in radians. The gain is
    // practically zero up to 6 degrees, so small turns leave the spine still, and it stays at
    // about 0.74 from 70 degrees on.
    const float a = Clamp(x * 57.295776f, 6.0f, 70.0f);
    const float a2 = a * a, a3 = a2 * a, a4 = a3 * a, a5 = a4 * a, a6 = a5 * a;
    return 3.0f * x *
           (3.76e-11f * a6 - 9.135e-9f * a5 + 7.841e-7f * a4 - 2.95e-5f * a3 + 0.000563f * a2 - 0.004278f * a +
            0.01057f);
}

// Finds the world turn about the bone's pivot that brings the line of sight from eye through the
// target, then limits, weights and smooths it in the parent's frame. With stored null, the
// weighted turn is applied at once, without smoothing or a step limit.
void ModelIKAimBone(CModel* model, int32_t bone, const Vec3& eye, const Vec3& forwardIn, const Vec3& targetIn,
                    const Vec3& up, const IIKCurveCallback& curve, float weight, float maxStep, float blend,
                    float nearDistance, Quat* stored) {
    const int32_t parent = model->GetBoneParent(bone);
    Mat34 world, parentWorld;
    float* position;
    float* orientation;
    if (parent < 0 || !model->GetWorldBoneMatrix(bone, &world) ||
        !model->GetLocalBoneTransform(bone, &position, &orientation) ||
        !model->GetWorldBoneMatrix(parent, &parentWorld))
        return;
    const Vec3 p = {world.m[3], world.m[7], world.m[11]};
    Vec3 f = forwardIn;
    if (!MathNormalizeMinInPlace(&f, 1e-6f))
        return;
    Vec3 t = targetIn;
    Quat qw = {0, 0, 0, 1};
    bool aimed = false;
    const float eyeDistance = MathMagnitude(Sub(eye, p));
    if (eyeDistance > 0.0001f) {
        // A target too close to the eye, or behind it, is pushed out along the line of sight. With
        // nearDistance 10 and a target 4 ahead, s is 4 and the target moves 6 further.
        const float s = MathDot(Sub(t, eye), f);
        if (s < nearDistance)
            t = Add(t, Scaled(f, nearDistance - s));
        Vec3 tp = Sub(t, p);
        // The eye has to lie inside the sphere through the target around the pivot, otherwise the
        // sight line might miss it. Hence the target is kept at least 0.1 further from the pivot
        // than the eye.
        const float reach = eyeDistance + 0.1f;
        if (MathMagnitude(tp) < reach) {
            Vec3 dir = tp;
            if (MathNormalizeMinInPlace(&dir, 1e-6f))
                t = Add(p, Scaled(dir, reach));
            tp = Sub(t, p);
        }
        float along;
        if (MathMagnitudeSq(tp) > 0.001f && RaySphere(eye, f, p, MathMagnitude(tp), &along)) {
            Quat q1, q2;
            // The sight line's hit point and the target are equally far from the pivot, so a pure
            // rotation can carry one onto the other. Aligning the forward direction alone would
            // miss, because the eye is offset from the pivot.
            MathQuatFromVectors(&q1, Sub(Add(eye, Scaled(f, along)), p), tp);
            Vec3 n = tp;
            MathNormalizeMinInPlace(&n, 1e-6f);
            // q1 may leave the head rolled. q2 twists about the pivot-to-target line until up
            // points as nearly upward as before, which does not disturb the aim.
            const Vec3 turnedUp = Rotate(q1, up);
            const Vec3 a = Sub(turnedUp, Scaled(n, MathDot(turnedUp, n)));
            const Vec3 b = Sub(up, Scaled(n, MathDot(up, n)));
            MathQuatFromVectors(&q2, a, b);
            MathQuatMultiply(&qw, q2, q1);
            aimed = true;
            // Returning here leaves both the bone and its stored turn as they were.
            if (std::fabs(NormSq(qw) - 1.0f) >= 0.05f) {
                ModelLog(model, LOG_ERROR, "ModelIKAimBone: Compound is unnormalized. q = (%.3f, %.3f, %.3f, %.3f)",
                         qw.x, qw.y, qw.z, qw.w);
                return;
            }
        }
    }
    if (!aimed) {
        if (stored)
            MathQuatNormalize(&qw, *stored);
        else
            qw = {0, 0, 0, 1};
    }
    if (std::fabs(NormSq(qw) - 1.0f) >= 0.05f) {
        ModelLog(model, LOG_ERROR, "ModelIKAimBone: Compound is unnormalized. resultLocalQDelta = (%.3f, %.3f, %.3f, %.3f)",
                 qw.x, qw.y, qw.z, qw.w);
        return;
    }
    // The world turn in the parent's frame: parent^-1 qW parent.
    Quat parentQ, parentInv, local, tmp;
    {
        // The conjugate is the inverse only for a unit quaternion, so scale is removed and the
        // result normalised first.
        Mat34 axes = parentWorld;
        Vec3 scale;
        MathMat34RemoveScale(&axes, &scale);
        MathMat34ToQuat(axes, &parentQ);
        MathQuatNormalize(&parentQ, parentQ);
    }
    parentInv = Conjugate(parentQ);
    MathQuatMultiply(&tmp, parentInv, qw);
    MathQuatMultiply(&local, tmp, parentQ);
    Vec3 axis;
    float angle;
    MathQuatToAxisAngle(local, &axis, &angle);
    Quat qs;
    // The axis is kept and only the angle is shaped. An angle of 0.5 under a clamp of 0.3 with
    // weight 0.5 becomes 0.15.
    MathQuatFromAxisAngle(&qs, axis, curve.Evaluate(angle) * weight);
    Quat current;
    memcpy(&current, orientation, sizeof(current));
    Quat result;
    if (!stored) {
        MathQuatMultiply(&result, qs, current);
    } else {
        Quat qb;
        MathQuatNlerp(&qb, *stored, qs, blend);
        // Limits how far the stored turn may change in one call, by clamping the angle of the
        // difference between the old and the blended turn. A maxStep of 0 means no limit.
        if (maxStep != 0.0f) {
            Quat c;
            MathQuatMultiply(&c, qb, Conjugate(*stored));
            Vec3 cAxis;
            float cAngle;
            MathQuatToAxisAngle(c, &cAxis, &cAngle);
            cAngle = Clamp(cAngle, -maxStep, maxStep);
            MathQuatFromAxisAngle(&c, cAxis, cAngle);
            MathQuatMultiply(&qb, c, *stored);
        }
        *stored = qb;
        MathQuatMultiply(&result, qb, current);
    }
    // Unlike the checks above, this one repairs the value and still writes it; a quaternion too
    // short to normalise becomes the identity.
    if (std::fabs(NormSq(result) - 1.0f) >= 0.05f) {
        ModelLog(model, LOG_ERROR, "ModelIKAimBone: localQ is unnormalized. (%.3f, %.3f, %.3f, %.3f)", result.x,
                 result.y, result.z, result.w);
        if (NormSq(result) > 1e-6f)
            MathQuatNormalize(&result, result);
        else
            result = {0, 0, 0, 1};
    }
    memcpy(orientation, &result, sizeof(result));
}

void ModelIKAimSolve(ModelIKData* ik, float root[4][4], float dt) {
    if (!(ik->flags & IK_AIM_ON) || !(ik->flags & IK_TARGET_SET))
        return;
    CModel* model = ik->model;
    if (ik->referenceDirty) {
        ik->referenceBoneA = ik->referenceTokenA ? model->GetBoneIndex(ik->referenceTokenA) : -1;
        ik->referenceBoneB = ik->referenceTokenB ? model->GetBoneIndex(ik->referenceTokenB) : -1;
        for (ModelIKAimJoint& joint : ik->aimJoints)
            joint.bone = model->GetBoneIndex(joint.token);
        // Until loading is finalised the flag stays set and the bones are looked up again on each
        // call.
        if (model->IsLoadFinalized())
            ik->referenceDirty = 0;
    }
    const float h = model->AimIKGetEyeHeight();
    Mat34 r;
    if (ik->bones[IK_ROOT] >= 0)
        ModelGrannyMat44To34(root, &r);
    else
        MathMat34Identity(&r);
    const Vec3 rTranslation = {r.m[3], r.m[7], r.m[11]};
    // Without a reference bone the eye point is the root raised by the eye height, and the second
    // point lies one step ahead of it. Only the difference b - e is used as the sight direction.
    Vec3 e = ik->referenceBoneA >= 0 ? model->GetWorldBonePosition(ik->referenceBoneA)
                                     : Sub(rTranslation, Scaled(Column(r, 2), h));
    Vec3 b = ik->referenceBoneB >= 0 ? model->GetWorldBonePosition(ik->referenceBoneB) : Sub(e, Column(r, 1));
    if (ik->bones[IK_HEAD] >= 0) {
        const Vec3 head = model->GetWorldBonePosition(ik->bones[IK_HEAD]);
        const float s = ik->bones[IK_EYE_L] >= 0 ? head.z - model->GetWorldBonePosition(ik->bones[IK_EYE_L]).z : 1.0f;
        // Both points move by the same amount, so the direction is unchanged. The eye point lands
        // on the head in X and Y and at the left eye's height in Z, or 1 unit above the head when
        // that eye is not resolved.
        const Vec3 move = {head.x - e.x, head.y - e.y, head.z - s - e.z};
        e = Add(e, move);
        b = Add(b, move);
    }
    // The fade-in scales this copy and leaves the joints' own weights intact. It has to stay index
    // for index in step with aimJoints.
    TFArray<float> weights;
    for (const ModelIKAimJoint& joint : ik->aimJoints)
        weights.Add(joint.weight);

    if (ik->fadeOutTime > 0.0f) {
        ik->fadeOutRemaining -= dt;
        if (ik->fadeOutRemaining < 0.0f) {
            model->AimIKEnable(false, 0.0f, true);
            return;
        }
        // The last stored turns are drawn back toward the identity on top of the current
        // animation; the target plays no part any more.
        const float w = ModelIKEaseTwice(ik->fadeOutRemaining / ik->fadeOutTime);
        for (const ModelIKAimJoint& joint : ik->aimJoints) {
            float* position;
            float* orientation;
            if (!model->GetLocalBoneTransform(joint.bone, &position, &orientation))
                continue;
            Quat faded, current, result;
            MathQuatNlerp(&faded, Quat{0, 0, 0, 1}, joint.stored, w);
            memcpy(&current, orientation, sizeof(current));
            MathQuatMultiply(&result, faded, current);
            memcpy(orientation, &result, sizeof(result));
        }
        // One rebuild from the first joint covers the bones below it, so the chain is expected to
        // hang from that joint.
        if (ik->aimJoints.Count())
            ModelIKUpdateWorldPose(model, ik->aimJoints[0].bone, root);
        return;
    }

    Vec3 t = ik->target;
    if (ik->maxTargetSpeed > 0.0f) {
        Vec3 d = Sub(ik->target, ik->lastTarget);
        // At a speed of 100 and dt of 0.02 the target may move 2 units; one that is 5 away is
        // approached by 2, one within reach is taken as it is.
        const float step = ik->maxTargetSpeed * dt;
        const float length = MathMagnitude(d);
        if (length >= step + 0.0001f) {
            d = Scaled(d, step / length);
            t = Add(ik->lastTarget, d);
        }
    }
    if (ik->fadeInTime > 0.0f) {
        ik->fadeInElapsed += dt;
        if (ik->fadeInElapsed < ik->fadeInTime) {
            // During the fade-in the growing weights already soften the motion, so the speed limit
            // is dropped.
            t = ik->target;
            const float w = ModelIKEaseTwice(ik->fadeInElapsed / ik->fadeInTime);
            for (float& weight : weights)
                weight *= w;
        } else {
            ik->fadeInElapsed = ik->fadeInTime;
        }
    }
    // Stored before the angle limits below, so the speed limit follows the unrestricted target.
    ik->lastTarget = t;

    if (ik->yawLimit > 1e-6f) {
        Vec3 f = ik->aimUsesBoneForward ? Sub(b, e) : MathNegate(Column(r, 1));
        Vec3 side = {f.y, -f.x, 0.0f};
        Vec3 upAxis = MathCross(f, side);
        MathNormalizeMinInPlace(&upAxis, 1e-6f);
        MathNormalizeMinInPlace(&side, 1e-6f);
        MathNormalizeMinInPlace(&f, 1e-6f);
        Vec3 d = Sub(t, e);
        const float l = MathMagnitude(d);
        if (l < 0.01f)
            return;
        d = Scaled(d, 1.0f / l);
        // Pitch is measured from the level plane: 0 is level, negative is upward, because the
        // angle is taken from upAxis.
        const float pitch = Clamp(std::acos(Clamp(MathDot(d, upAxis), -1.0f, 1.0f)) - HALF_PI, -HALF_PI, HALF_PI);
        float yaw = Clamp(SignedAngleAbout(f, d, upAxis), -PI, PI);
        // Past the yaw limit the aim swings back to the front and reaches it when the target is
        // directly behind, which avoids a jump from one side to the other. With a limit of 90
        // degrees and a yaw of 135, fade is 0.5 and the yaw becomes 45. The limit must stay below
        // PI, or the divisor vanishes.
        const float fade = Clamp((PI - std::fabs(yaw)) / (PI - ik->yawLimit), 0.0f, 1.0f);
        if (yaw > ik->yawLimit)
            yaw = ik->yawLimit * fade;
        if (yaw < -ik->yawLimit)
            yaw = -ik->yawLimit * fade;
        Quat qYaw, qPitch, q;
        MathQuatFromAxisAngle(&qYaw, upAxis, yaw);
        MathQuatFromAxisAngle(&qPitch, side, Clamp(pitch, -ik->pitchLower, ik->pitchUpper) * fade);
        MathQuatMultiply(&q, qYaw, qPitch);
        t = Add(e, Scaled(Rotate(q, f), l));
    }
    const Vec3 u = MathNegate(Column(model->m_transform, 2));
    ModelIKAimClampCurve clamp;
    // The index advances inside the body, since removing an expired joint moves the next one into
    // its place. A lifetime of 0 means the joint does not expire.
    for (uint32_t i = 0; i < ik->aimJoints.Count();) {
        ModelIKAimJoint& joint = ik->aimJoints[i];
        if (joint.lifetime != 0.0f) {
            joint.lifetime -= dt;
            if (joint.lifetime < 0.0f) {
                ik->aimJoints.RemoveAt(i);
                weights.RemoveAt(i);
                continue;
            }
        }
        if (joint.bone < 0) {
            ++i;
            continue;
        }
        const IIKCurveCallback* curve = &clamp;
        if (joint.curveKind == 1)
            curve = &s_headCurve;
        else if (joint.curveKind == 2)
            curve = &s_spineCurve;
        else
            clamp.limit = joint.angleLimit;
        const float blend = ModelIKBlendFactor(dt, joint.blendTime);
        // Recovers the fade-in factor, so that the step limit below shrinks together with the
        // weight.
        const float ratio = joint.weight != 0.0f ? weights[i] / joint.weight : 0.0f;
        // Without a yaw limit the large negative distance in effect turns off the push away from
        // the eye.
        const float nearDistance = ik->yawLimit > 0.0f ? ik->nearDistance : -100000.0f;
        Mat34 before;
        const bool had = model->GetWorldBoneMatrix(joint.bone, &before);
        // The step is never based on less than 1/30 s: at dt 0.016 and speed 3 it is still 0.1
        // rad. A speed of 0 gives 0, which means unlimited.
        const float step = (dt > 0.033333335f ? dt : 0.033333335f) * joint.speed * ratio;
        ModelIKAimBone(model, joint.bone, e, Sub(b, e), t, u, *curve, weights[i], step, blend, nearDistance,
                       &joint.stored);
        ModelIKUpdateWorldPose(model, joint.bone, root);
        Mat34 after;
        // The eye point and sight direction ride along with the bone just turned, so the next
        // joint only has to make up what is left. A joint with noCarry leaves them where they
        // were.
        if (!joint.noCarry && had && model->GetWorldBoneMatrix(joint.bone, &after)) {
            Mat34 inverse = before;
            MathMat34Inverse(&inverse);
            Mat34 delta;
            MathMat34Multiply(&delta, inverse, after);
            const Vec3 forward = Sub(b, e);
            e = MathTransformPoint(delta, e);
            b = Add(e, RotateDirection(delta, forward));
        }
        ++i;
    }
}

// Both eyes get the same turn, worked out from the left eye's axes and the midpoint between the
// eyes, so their relation to each other is preserved. It needs both the aim and the eye flag.
void ModelIKEyeSolve(ModelIKData* ik, float root[4][4]) {
    if (!(ik->flags & IK_AIM_ON) || !(ik->flags & IK_EYES_ON) || ik->bones[IK_EYE_L] < 0 ||
        ik->bones[IK_EYE_R] < 0)
        return;
    CModel* model = ik->model;
    Mat34 ml;
    if (!model->GetWorldBoneMatrix(ik->bones[IK_EYE_L], &ml))
        return;
    const Vec3 right = model->GetWorldBonePosition(ik->bones[IK_EYE_R]);
    const Vec3 c = {(ml.m[3] + right.x) * 0.5f, (ml.m[7] + right.y) * 0.5f, (ml.m[11] + right.z) * 0.5f};
    const Vec3 fe = RotateDirection(ml, Vec3{0, -1, 0});
    const Vec3 ue = RotateDirection(ml, Vec3{0, 0, -1});
    const Vec3 se = RotateDirection(ml, Vec3{1, 0, 0});
    Vec3 n = Sub(ik->target, c);
    MathNormalizeMinInPlace(&n, 1e-6f);
    const Vec3 p = Sub(n, Scaled(fe, MathDot(n, fe)));
    const float q = MathDot(p, ue);
    const float j = MathDot(p, se);
    const float tv = g_modelTan10;
    const float th = g_modelTan30;
    Vec3 chosen = n;
    const float denom = std::sqrt(th * th * q * q + tv * tv * j * j);
    if (denom > 1e-12f) {
        // k scales the sideways and vertical offsets onto an ellipse with half-widths th and tv.
        // For a purely sideways target q is 0, k is th / |j|, and the edge lies th to that side of
        // forward.
        const float k = th * tv / denom;
        Vec3 edge = Add(fe, Add(Scaled(ue, q * k), Scaled(se, j * k)));
        MathNormalizeMinInPlace(&edge, 1e-6f);
        // Both are unit vectors, so a smaller dot product with fe means a wider angle; only a
        // target outside the ellipse is replaced by its edge.
        if (MathDot(n, fe) < MathDot(edge, fe))
            chosen = edge;
    }
    Vec3 axis;
    float angle;
    MathRotationBetween(fe, chosen, &axis, &angle);
    Quat turn;
    MathQuatFromAxisAngle(&turn, axis, ik->eyeWeight * angle);
    ModelIKRotateBoneWorld(model, ik->bones[IK_EYE_L], turn);
    ModelIKUpdateWorldPose(model, ik->bones[IK_EYE_L], root);
    ModelIKRotateBoneWorld(model, ik->bones[IK_EYE_R], turn);
    ModelIKUpdateWorldPose(model, ik->bones[IK_EYE_R], root);
}

}  // namespace NModel
