// Bone constraints: building, editing and stepping the constraint records
// of a model.

#include "Engine/Model/ModelConstraint.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkMath.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelWind.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace NModel {

using namespace IkMath;

namespace {

// Serves as the limit for lengths, squared lengths and angles alike. Against a squared length it
// stands for a length of 0.001.
constexpr float EPS = 1e-6f;
constexpr float DEG = 0.01745329f;
constexpr float PI = 3.1415927f;

// Shared by all models and not cleared in this file: once one call has logged its repaired bones,
// later repairs are still made but no longer logged.
bool s_reported;

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    MathNormalizeMin(&out, v, EPS);
    return out;
}
// v turned by angle about axis, with the axis-angle matrix applied as rows.
Vec3 Turn(const Vec3& axis, float angle, const Vec3& v) {
    Mat34 m;
    MathMat34FromAxisAngle(&m, axis, angle);
    return RotateDirection(m, v);
}
// The target vector need not have unit length, and a zero one gives zero instead of a division by
// zero.
Vec3 Project(const Vec3& v, const Vec3& onto) {
    const float d = MathMagnitudeSq(onto);
    return d > 0.0f ? Scaled(onto, MathDot(v, onto) / d) : Vec3{0, 0, 0};
}

// The parameters of a description or a file record (same field names), in
// the record's order.
template <typename T>
void ToParams(const T& d, float p[BCP_COUNT]) {
    // The place in this list is the BCP_ index by which the steps read the value, so a parameter
    // must be added at the same place in both.
    const float values[BCP_COUNT] = {d.animBlend,         d.collisionRadius,   d.drag,
                                     d.ellipseRatio,      d.gravity,           d.twistOffset,
                                     d.wind,              d.angle[0],          d.angle[1],
                                     d.angleStrength,     d.distanceInner[0],  d.distanceInner[1],
                                     d.distanceInnerStrength, d.distanceOuter[0], d.distanceOuter[1],
                                     d.distanceOuterStrength, d.twist[0],      d.twist[1],
                                     d.twistStrength};
    memcpy(p, values, sizeof(values));
}

// Types, flags and parameters (defaults and current) of a description or
// a file record.
template <typename T>
void TakeSettings(ModelBoneConstraintRecord* r, const T& d) {
    r->angleType = d.angleType;
    r->distanceInnerType = d.distanceInnerType;
    r->distanceOuterType = d.distanceOuterType;
    r->twistType = d.twistType;
    r->flags = d.flags;
    ToParams(d, r->defaults);
    // The steps read current, while GetBoneConstraints hands out defaults. Dump compares the two
    // to tell whether the parameters were changed since.
    memcpy(r->current, r->defaults, sizeof(r->current));
}

Mat34 InverseRest(const CModel* model, int32_t bone) {
    return ModelBoneInverseRest(model, bone);
}

// The link direction from its angles, in the rest frame of the target's
// parent.
Vec3 LinkDirection(const CModel* model, int32_t target, float angle, float azimuth) {
    // With both angles zero the link points along -y. At an angle of 90 degrees it lies on the z
    // axis, where the azimuth no longer changes it. A target without a parent keeps the direction
    // unrotated.
    Vec3 d = Turn(Vec3{-1, 0, 0}, angle * DEG, Vec3{0, -1, 0});
    d = Turn(Vec3{0, 0, -1}, azimuth * DEG, d);
    const int32_t parent = model->GetBoneParent(target);
    if (parent >= 0)
        d = RotateDirection(InverseRest(model, parent), d);
    return d;
}

// Puts the record at rest at the bone's rest place, carried into the world by t, with no speed of
// either kind. It leaves parameters, flags and links alone, so it serves for new records and for
// restarting one whose step blew up.
void InitRecord(const CModel* model, ModelBoneConstraintRecord* r, const Mat34& t) {
    const Kit::KitBone& bone = model->m_skeleton->Bones[r->bone];
    Vec3 v;
    MathNormalizeTo(&v, Vec3{bone.LocalTransform.Position[0], bone.LocalTransform.Position[1],
                             bone.LocalTransform.Position[2]},
                    EPS);
    // The tangent is the part of ref square to the bone's rest direction v. A bone resting along x
    // gets (0, 0, -1). One resting along -z would leave nothing of that reference, so x takes its
    // place.
    const Vec3 ref = 1.0f - MathDot(v, Vec3{0, 0, -1}) < EPS ? Vec3{1, 0, 0} : Vec3{0, 0, -1};
    r->tangent = MathCross(v, MathCross(ref, v));
    Mat34 inverse = InverseRest(model, r->bone);
    if (!MathMat34IsValid(inverse)) {
        // The identity lets the record start from finite values, at the origin of t, after the
        // error is logged.
        ModelLog(model, LOG_ERROR, "Bone constraint: the InverseWorld4x4 of bone '%s' is invalid",
                 bone.Name ? bone.Name : "");
        MathMat34Identity(&inverse);
    }
    r->angularAxis = {1, 0, 0};
    r->angularSpeed = 0.0f;
    r->distanceVelocity = {0, 0, 0};
    r->worldPosition = MathTransformPoint(t, Vec3{-inverse.m[3], -inverse.m[7], -inverse.m[11]});
    r->angularOrigin = r->worldPosition;
    r->worldTangent = RotateDirection(t, RotateDirection(inverse, r->tangent));
    r->twistSide = 0.0f;
}

// Replaces the settings and the whole link list but keeps the motion state, so editing a
// constraint does not stop a swinging bone. Links to an unknown bone, to one outside the skeleton
// or to the constrained bone itself are dropped silently.
void ApplyDescription(CModel* model, ModelBoneConstraintRecord* r, const ModelBoneConstraintDesc& d) {
    TakeSettings(r, d);
    r->links.SetCount(0);
    for (const ModelBoneConstraintLinkDesc& link : d.links) {
        const int32_t target = model->GetBoneIndex(link.token);
        if (target < 0 || !model->m_skeleton || static_cast<uint32_t>(target) >= model->m_skeleton->BoneCount ||
            static_cast<uint32_t>(r->bone) >= model->m_skeleton->BoneCount || target == r->bone)
            continue;
        r->links.Add({target, LinkDirection(model, target, link.angle, link.azimuth), link.distance[0],
                      link.distance[1]});
    }
}

// The working frame of one record during one step.
struct Frame {
    // Length and, below, direction of the bone's local position as the pose holds it before the
    // step. They are what the angle and distance limits are measured against.
    float aDistance;
    Vec3 aNormal;
    // Length, direction and position of the solved point in the parent's frame. A step that moves
    // cPosition must keep the other two in line, because the steps after it read them.
    float cLength;
    Vec3 cNormal;
    Vec3 cPosition;
    Quat cRotate;
    Quat cTwist;
    Vec3 cTangent;
    Vec3 endPos;
    // These point at the bone's own local transform in the model's pose, so a store through them
    // changes the pose at once.
    float* localRotation;
    float* localPosition;
    // The world point from which the new speeds are measured. A step that forces the bone
    // somewhere moves this point along, since otherwise the correction itself would turn into
    // speed.
    Vec3 startPos;
    // Tells DistanceStep that startPos is no longer simply the world position of the last step.
    bool startPosChanged;
    Mat34 world;
    Mat34 worldInv;
    Vec3 worldVelocity;
};

bool IsIdentity(const Quat& q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

Quat LoadQuat(const float* p) {
    return {p[0], p[1], p[2], p[3]};
}
void StoreQuat(float* p, const Quat& q) {
    memcpy(p, &q, sizeof(q));
}
Vec3 LoadVec(const float* p) {
    return {p[0], p[1], p[2]};
}
void StoreVec(float* p, const Vec3& v) {
    memcpy(p, &v, sizeof(v));
}

// Limits how far the tangent may turn away from the rest tangent. It runs before AngleStep because
// the ellipse there is measured from the tangent this step leaves behind.
void TwistStep(ModelBoneConstraintRecord* r, Frame* f, float h) {
    if (!(r->flags & BONE_CONSTRAINT_TWIST))
        return;
    const float* p = r->current;
    Vec3 axis;
    float theta;
    MathRotationBetween(r->tangent, f->cTangent, &axis, &theta);
    // Only the sign matters: it tells to which side of the rest tangent the bone is twisted, which
    // the unsigned theta cannot.
    const float side = MathDot(MathCross(r->tangent, f->cTangent), f->aNormal);
    const bool flipped = (r->twistSide > EPS && side < EPS) || (r->twistSide < EPS && side > EPS);
    // A twist growing past half a turn would be measured the short way round from the other side.
    // From 170 degrees to 190, theta reads 170 with the side flipped, so the axis is negated and
    // theta becomes 190. Below a quarter turn a flip is a real pass through rest. The stored side
    // stays unchanged on the long way, so the next step still sees the flip.
    if (theta > PI / 2 && flipped) {
        axis = MathNegate(axis);
        theta = 2 * PI - theta;
    } else {
        r->twistSide = side;
    }
    f->cTwist = {0, 0, 0, 1};
    float c = 0.0f;
    if (theta > p[BCP_TWIST_INNER]) {
        // With inner equal to outer there is no soft zone to divide by: frac stays 1 and the whole
        // excess counts as extra, which makes a hard stop.
        float frac = 1.0f, extra = theta - p[BCP_TWIST_OUTER];
        if (p[BCP_TWIST_OUTER] != p[BCP_TWIST_INNER]) {
            frac = (theta - p[BCP_TWIST_INNER]) / (p[BCP_TWIST_OUTER] - p[BCP_TWIST_INNER]);
            extra = 0.0f;
            if (frac >= 1.0f) {
                frac = 1.0f;
                extra = theta - p[BCP_TWIST_OUTER];
            }
        }
        // With inner 0.5, outer 1.0, a linear curve and strength times h of 0.1, a theta of 0.75
        // gives frac 0.5 and c 0.05. A theta of 1.2 gives frac 1, extra 0.2 and c 0.3. The minimum
        // keeps the correction from going past the inner limit.
        c = std::min(BoneConstraintCurve(r->twistType, frac) * p[BCP_TWIST_STRENGTH] * h + extra,
                     theta - p[BCP_TWIST_INNER]);
    }
    f->cTangent = Turn(axis, c, f->cTangent);
    MathQuatFromAxisAngle(&f->cTwist, axis, theta);
}

// Keeps the solved direction in a cone around the pose's direction: beyond inner it is pulled back
// softly, beyond outer it is put on the limit. Ellipse and planar are alternatives, and ellipse
// wins if both flags are set.
void AngleStep(ModelBoneConstraintRecord* r, Frame* f, float h) {
    const float* p = r->current;
    auto rest = [&]() {
        f->cPosition = Scaled(f->aNormal, f->cLength);
        f->cNormal = f->aNormal;
        f->cRotate = {0, 0, 0, 1};
    };
    // Without the angle flag the bone does not swing: it takes the pose's direction and no
    // rotation, and only its length is left for the later steps.
    if (!(r->flags & BONE_CONSTRAINT_ANGLE)) {
        rest();
        return;
    }
    float inner = p[BCP_ANGLE_INNER], outer = p[BCP_ANGLE_OUTER];
    if (r->flags & BONE_CONSTRAINT_ELLIPSE) {
        const Vec3 perp = Sub(f->cNormal, Project(f->cNormal, f->aNormal));
        Vec3 axis;
        float phi;
        MathRotationBetween(perp, f->cTangent, &axis, &phi);
        // Widens the cone according to where the bone leans. With ratio 2 and no offset, leaning
        // along the tangent gives a factor of 1 and leaning square to it gives 2, for both limits.
        const float s = std::fabs(std::sin(p[BCP_TWIST_OFFSET] + phi)) * (p[BCP_ELLIPSE_RATIO] - 1.0f) + 1.0f;
        inner *= s;
        outer *= s;
    } else if (r->flags & BONE_CONSTRAINT_PLANAR) {
        // The rest tangent, turned about the pose's direction by the offset plus a quarter turn,
        // is the normal of the plane the bone may swing in. The part of the direction along that
        // normal is removed.
        const Vec3 n = Turn(f->aNormal, p[BCP_TWIST_OFFSET] + PI / 2, r->tangent);
        const Vec3 rest2 = Sub(f->cNormal, Project(f->cNormal, n));
        // A direction almost along the plane's normal leaves nothing to normalize, so the bone
        // falls back to the pose's direction.
        if (MathMagnitudeSq(rest2) < EPS) {
            rest();
            return;
        }
        f->cNormal = Unit(rest2);
        f->cPosition = Scaled(f->cNormal, f->cLength);
    }
    // Two directions are at most PI apart, so a larger inner limit could not be exceeded and the
    // work is skipped.
    if (inner < PI) {
        Vec3 axis;
        float theta;
        MathRotationBetween(f->cNormal, f->aNormal, &axis, &theta);
        if (theta > inner) {
            const float frac = outer == inner ? 1.0f : (theta - inner) / (outer - inner);
            const float s = h * BoneConstraintCurve(r->angleType, frac) * p[BCP_ANGLE_STRENGTH];
            // With inner 0.5, outer 1.0, a linear curve and h times strength of 0.1, a theta of
            // 0.75 gives s 0.05 and is pulled to 0.70. At 1.3, frac is 1.6 and s 0.16, which would
            // still leave 1.14, so c becomes 0.3 and the bone ends on outer. Unlike in TwistStep,
            // frac is not capped at 1.
            const bool hard = outer < theta - s;
            float c = hard ? theta - outer : s;
            c = std::min(c, theta - inner);
            if (c != 0.0f) {
                Quat q;
                MathQuatFromAxisAngle(&q, axis, c);
                Mat34 m;
                MathMat34FromQuat(&m, q);
                f->cNormal = RotateDirection(m, f->cNormal);
                f->cPosition = Scaled(f->cNormal, f->cLength);
            }
            if (hard) {
                // A hard stop also moves the start point to the corrected place, so that being
                // thrown back onto the limit adds no angular speed.
                f->startPos = MathTransformPoint(f->world, f->cPosition);
                f->startPosChanged = true;
            }
        }
    }
    // The swing from the pose's direction to the solved one. BoneConstraintApplyAll joins the
    // twist to it before WriteBack turns the bone by it.
    MathQuatFromVectors(&f->cRotate, f->aNormal, f->cNormal);
}

// Each link keeps the bone's distance from its target, measured along the link's direction,
// between minimum and maximum. The corrections of all links are collected first and applied as one
// move, so their order does not decide the result.
void LinkStep(CModel* model, ModelBoneConstraintRecord* r, Frame* f) {
    if (!r->links.Count())
        return;
    Vec3 offsets[BONE_CONSTRAINT_MAX_LINKS];
    uint32_t offsetCount = 0;
    Vec3 sum = {0, 0, 0};
    // The offsets array has a fixed size, so links beyond the maximum are ignored in list order.
    const uint32_t count = std::min(r->links.Count(), BONE_CONSTRAINT_MAX_LINKS);
    for (uint32_t i = 0; i < count; ++i) {
        const ModelBoneConstraintLinkEntry& link = r->links[i];
        Mat34 linkWorld;
        MathMat34Identity(&linkWorld);
        // The direction is stored in the rest frame of the target's parent. Taking it through that
        // parent's current world matrix makes it follow the pose, and the inverse matrix below
        // brings it into the frame in which cPosition is given.
        const int32_t targetParent = model->GetBoneParent(link.target);
        if (!model->GetWorldBoneMatrix(targetParent, &linkWorld))
            ModelLog(model, LOG_ERROR, "BoneConstraintApplyLinks:- \"linkWorld\" Bad Bone Matrix, Index = %d",
                     targetParent);
        Vec3 d = RotateDirection(linkWorld, link.direction);
        Mat34 boneInv;
        MathMat34Identity(&boneInv);
        const int32_t parent = model->GetBoneParent(r->bone);
        if (model->GetWorldBoneMatrix(parent, &boneInv))
            MathMat34Inverse(&boneInv);
        else
            ModelLog(model, LOG_ERROR, "BoneConstraintApplyLinks:- \"boneInvWorld\" Bad Bone Matrix, Index = %d",
                     parent);
        d = Unit(RotateDirection(boneInv, d));
        const Vec3 q = Sub(f->cPosition, MathTransformPoint(f->worldInv, model->GetWorldBonePosition(link.target)));
        const float s = MathDot(q, d);
        float c = 0.0f;
        // With minimum 2 and maximum 5, a distance of 7 gives -2, one of 1 gives 1, and one of 3
        // gives no correction.
        if (s < link.minimum)
            c = link.minimum - s;
        else if (s > link.maximum)
            c = link.maximum - s;
        if (c != 0.0f) {
            offsets[offsetCount++] = Scaled(d, c);
            sum = Add(sum, Scaled(d, c));
        }
    }
    if (!offsetCount)
        return;
    // Shortens the summed move to its longest projection on one of the offsets. Offsets (3, 0, 0)
    // and (0, 4, 0) sum to length 5 with projections of 3 and 4, so the move is scaled to length 4
    // in the same direction. A single offset comes through unchanged.
    float m = 0.0f;
    for (uint32_t i = 0; i < offsetCount; ++i)
        m = std::max(m, MathMagnitudeSq(Project(sum, offsets[i])));
    const float sumSq = MathMagnitudeSq(sum);
    if (sumSq > EPS && m < sumSq)
        sum = Scaled(sum, std::sqrt(m / sumSq));
    f->cPosition = Add(f->cPosition, sum);
    // DistanceStep measures from the length and direction, so both are renewed after the move. A
    // bone pushed onto its parent's origin gets a zero direction instead of a division by zero.
    f->cLength = MathMagnitude(f->cPosition);
    f->cNormal = f->cLength > EPS ? Scaled(f->cPosition, 1.0f / f->cLength) : Vec3{0, 0, 0};
    // The start point takes the same move in world space, so the links shift the bone without
    // giving it speed.
    f->startPos = Add(f->startPos, RotateDirection(f->world, sum));
    f->startPosChanged = true;
}

// Settles the distance from the parent. It comes after the other steps because it scales the
// direction they have found.
void DistanceStep(ModelBoneConstraintRecord* r, Frame* f, float h) {
    const float* p = r->current;
    if (!(r->flags & BONE_CONSTRAINT_STRETCH)) {
        // Without stretch the bone keeps the pose's length. A moved start point is put at that
        // same distance, so that both ends of the measured motion lie on one sphere around the
        // parent.
        f->cPosition = Scaled(f->cNormal, f->aDistance);
        if (f->startPosChanged)
            f->startPos =
                MathTransformPoint(f->world, Scaled(Unit(MathTransformPoint(f->worldInv, f->startPos)), f->aDistance));
        return;
    }
    // Positive when the bone is too close. With a pose length of 10, a solved length of 8 gives 2
    // and uses the inner settings with sign 1; a length of 13 gives -3 and uses the outer settings
    // with sign -1.
    const float a = f->aDistance - f->cLength;
    const float m = std::fabs(a);
    const float sign = m == 0.0f ? 0.0f : a / m;
    const bool compressed = a > 0.0f;
    const float start = compressed ? p[BCP_DISTANCE_INNER_START] : p[BCP_DISTANCE_OUTER_START];
    const float limit = compressed ? p[BCP_DISTANCE_INNER_LIMIT] : p[BCP_DISTANCE_OUTER_LIMIT];
    const float strength = compressed ? p[BCP_DISTANCE_INNER_STRENGTH] : p[BCP_DISTANCE_OUTER_STRENGTH];
    const uint32_t type = compressed ? r->distanceInnerType : r->distanceOuterType;
    // A limit of zero allows no stretch on this side, so the pose's length is restored outright.
    if (limit < EPS) {
        f->cPosition = Scaled(f->cNormal, f->aDistance);
        return;
    }
    if (m > start) {
        const float frac = limit == start ? 1.0f : (m - start) / (limit - start);
        float c = h * BoneConstraintCurve(type, frac) * strength;
        // With pose length 10, solved length 13, start 1, limit 2, a linear curve and h times
        // strength of 0.1, m is 3, frac 2 and c 0.2. That would leave 2.8, over the limit, so c
        // becomes 1 and both the bone and the start point end at length 12.
        if (limit < m - c) {
            // A start point moved by an earlier step takes the solved direction. An untouched one
            // keeps its own, so only its length changes and the swing since the last step still
            // counts.
            const Vec3 dir = f->startPosChanged ? Unit(f->cPosition) : Unit(MathTransformPoint(f->worldInv, f->startPos));
            f->startPos = MathTransformPoint(f->world, Scaled(dir, f->aDistance - limit * sign));
            f->startPosChanged = true;
            c = m - limit;
        }
        f->cPosition = Add(f->cPosition, Scaled(f->cNormal, c * sign));
    }
}

// Stores the solved transform in the local pose, mixed with the pose by the blend: 0 takes the
// solution, 1 leaves the pose. With the on-parent flag the parent is rotated and the bone only
// changes its length along its own local direction; otherwise the bone itself is moved and
// rotated.
void WriteBack(CModel* model, ModelBoneConstraintRecord* r, Frame* f) {
    const float blend = r->current[BCP_ANIM_BLEND];
    const bool onParent = (r->flags & BONE_CONSTRAINT_ON_PARENT) != 0;
    Quat localQ = LoadQuat(f->localRotation);
    const Vec3 localP = LoadVec(f->localPosition);
    float* parentPos = nullptr;
    float* parentRot = nullptr;
    // Nothing has been stored yet, so a parent without a transform leaves the pose as it was.
    if (onParent && !model->GetLocalBoneTransform(model->GetBoneParent(r->bone), &parentPos, &parentRot))
        return;
    if (blend > EPS && !onParent) {
        Quat rotate;
        // The solved rotation is given in the parent's frame. It therefore goes on the left of the
        // bone's own rotation but, in the on-parent cases, on the right of the parent's.
        MathQuatMultiply(&rotate, f->cRotate, localQ);
        const float cLen = MathMagnitude(f->cPosition);
        // With a solved length of 8, a pose length of 10 and a blend of 0.25 the bone gets 8.5.
        const float len = cLen + (MathMagnitude(localP) - cLen) * blend;
        Vec3 axis;
        float phi;
        MathRotationBetween(f->cPosition, localP, &axis, &phi);
        Vec3 moved = f->cPosition;
        // The direction is turned part of the way, and the length is blended separately. Mixing
        // the two positions directly would shorten the bone in the middle of a wide swing.
        if (phi != 0.0f) {
            Quat q;
            MathQuatFromAxisAngle(&q, axis, blend * phi);
            Mat34 m;
            MathMat34FromQuat(&m, q);
            moved = RotateDirection(m, moved);
        }
        StoreVec(f->localPosition, Scaled(Unit(moved), len));
        Quat result;
        MathQuatSlerp(&result, rotate, localQ, blend);
        StoreQuat(f->localRotation, result);
    } else if (blend > EPS) {
        const Vec3 scaledP = Scaled(Unit(localP), MathMagnitude(f->cPosition));
        StoreVec(f->localPosition, MathLerp(scaledP, localP, blend));
        Quat parentQ = LoadQuat(parentRot), rotate, result;
        MathQuatMultiply(&rotate, parentQ, f->cRotate);
        MathQuatSlerp(&result, rotate, parentQ, blend);
        StoreQuat(parentRot, result);
    } else if (!onParent) {
        Quat result;
        MathQuatMultiply(&result, f->cRotate, localQ);
        StoreQuat(f->localRotation, result);
        StoreVec(f->localPosition, f->cPosition);
    } else {
        StoreVec(f->localPosition, Scaled(Unit(localP), MathMagnitude(f->cPosition)));
        Quat parentQ = LoadQuat(parentRot), result;
        MathQuatMultiply(&result, parentQ, f->cRotate);
        StoreQuat(parentRot, result);
    }
}

void Line(CModel* model, const char* name, const float* v, uint32_t n) {
    char text[160];
    int at = snprintf(text, sizeof(text), "%s [", name);
    // snprintf returns the length it wanted to write, so at can pass the buffer's size. The test
    // ends the loop before the remaining size is subtracted and wraps; values that no longer fit
    // are left out of the log.
    for (uint32_t i = 0; i < n && at > 0 && at < static_cast<int>(sizeof(text)); ++i)
        at += snprintf(text + at, sizeof(text) - static_cast<size_t>(at), i ? " %.2f" : "%.2f", v[i]);
    ModelLog(model, LOG_ERROR, "%s]", text);
}

// The state of a record whose result is still invalid.
void Dump(CModel* model, const ModelBoneConstraintRecord* r, const Frame& f, float elapsed) {
    // Vectors and quaternions are read through a pointer to x, which needs their components to lie
    // in order without gaps.
    auto v3 = [&](const char* n, const Vec3& v) { Line(model, n, &v.x, 3); };
    auto q4 = [&](const char* n, const Quat& q) { Line(model, n, &q.x, 4); };
    auto one = [&](const char* n, float v) { Line(model, n, &v, 1); };
    auto mat = [&](const char* n, const Mat34& m) {
        const float* e = m.m;
        ModelLog(model, LOG_ERROR, "%s [%.2f %.2f %.2f %.2f][%.2f %.2f %.2f %.2f][%.2f %.2f %.2f %.2f]", n, e[0],
                 e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11]);
    };
    one("aDistance", f.aDistance);
    v3("aNormal", f.aNormal);
    one("cLength", f.cLength);
    v3("cNormal", f.cNormal);
    v3("cPosition", f.cPosition);
    q4("cRotate", f.cRotate);
    v3("cTangent", f.cTangent);
    q4("cTwist", f.cTwist);
    v3("endPos", f.endPos);
    q4("localRotation", LoadQuat(f.localRotation));
    v3("localPosition", LoadVec(f.localPosition));
    v3("startPos", f.startPos);
    ModelLog(model, LOG_ERROR, "%s [%s]", "startPosChanged", f.startPosChanged ? "true" : "false");
    mat("world", f.world);
    mat("worldInv", f.worldInv);
    v3("worldVelocity", f.worldVelocity);
    ModelLog(model, LOG_ERROR, "%s [%x]", "flags", r->flags);
    ModelLog(model, LOG_ERROR, "%s [%x]", "boneIndex", static_cast<uint32_t>(r->bone));
    ModelLog(model, LOG_ERROR, "%s [%x]", "linkCount", r->links.Count());
    v3("tangent", r->tangent);
    v3("angularAxis", r->angularAxis);
    v3("angularOrigin", r->angularOrigin);
    one("angularSpeed", r->angularSpeed);
    v3("distanceVelocity", r->distanceVelocity);
    v3("worldPosition", r->worldPosition);
    v3("worldTangent", r->worldTangent);
    one("animBlend", r->current[BCP_ANIM_BLEND]);
    one("drag", r->current[BCP_DRAG]);
    one("gravity", r->current[BCP_GRAVITY]);
    one("wind", r->current[BCP_WIND]);
    Line(model, "angle", &r->current[BCP_ANGLE_INNER], 2);
    one("angleStrength", r->current[BCP_ANGLE_STRENGTH]);
    one("elapsed", elapsed);
    char name[256] = "";
    if (const wchar* n = model->GetName())
        StrUtf16ToUtf8(name, n, sizeof(name));
    const char* bone = model->m_skeleton->Bones[r->bone].Name;
    const bool animated = memcmp(r->current, r->defaults, sizeof(r->current)) != 0;
    ModelLog(model, LOG_ERROR, "Model %s: Bad bone constraint transform on bone(%s[%u]), flags(%x), animated(%s)",
             name, bone ? bone : "", static_cast<uint32_t>(r->bone), r->flags, animated ? "true" : "false");
}

// Checks position and rotation together, through the matrix they form.
bool ValidLocal(float* position, float* rotation) {
    Mat34 m;
    MathMat34FromQuatTranslation(&m, LoadQuat(rotation), LoadVec(position));
    return MathMat34IsValid(m);
}

// Puts the bone on its parent's origin. BoneConstraintApplyAll skips a bone with so short a local
// position, so the constraint rests until the pose, or the reset-position flag, gives it a length
// again.
void ResetLocal(float* position, float* rotation) {
    StoreQuat(rotation, Quat{0, 0, 0, 1});
    StoreVec(position, Vec3{0, 0, 0});
}

// Marks the bones a model file uses: those its meshes bind and those its
// effect and attachment tables name, each with all its ancestors. A table's
// token names a bone by the bone's name after its last ':' or as the model
// looks it up.
class CUsedBones {
public:
    CUsedBones(const CModel* model, const Kit::KitSkeleton* skeleton)
        : m_model(model), m_skeleton(skeleton), m_count(skeleton->BoneCount) {
        // Skeletons of up to 64 bones use the arrays inside the object and need no heap. Both
        // kinds of storage start at zero, so no bone is marked at first.
        m_tokens = m_count <= STACK_BONES ? m_stackTokens : (m_heapTokens.resize(m_count), m_heapTokens.data());
        m_used = m_count <= STACK_BONES ? m_stackUsed : (m_heapUsed.resize(m_count), m_heapUsed.data());
        for (uint32_t b = 0; b < m_count; ++b) {
            const char* name = skeleton->Bones[b].Name ? skeleton->Bones[b].Name : "";
            // The token of a bone named "L:hand" is made from "hand"; a name without a colon is
            // taken whole.
            const char* colon = strrchr(name, ':');
            m_tokens[b] = TokenFromStringA(colon ? colon + 1 : name);
        }
    }
    // The working pointers may point into the object's own arrays, and a copy would still point
    // into the original.
    CUsedBones(const CUsedBones&) = delete;
    CUsedBones& operator=(const CUsedBones&) = delete;

    // Takes a negative index as not used, so the result of a failed bone lookup can be passed
    // straight in.
    bool IsUsed(int32_t bone) const { return bone >= 0 && static_cast<uint32_t>(bone) < m_count && m_used[bone]; }

    // Adds to the marks already made, so calling it for two files marks the bones of both. A null
    // file or one without data adds nothing.
    void MarkFile(const CModelFile* file) {
        const ModelFileData* d = file ? file->m_data : nullptr;
        if (!d)
            return;
        for (uint32_t m = 0; m < d->meshes.count; ++m)
            if (const ModelMeshData* meshData = ModelPtrAt(d->meshes, m); meshData && meshData->mesh.data)
                MarkMesh(reinterpret_cast<const Kit::KitMesh*>(meshData->mesh.data));
        if (const ModelCloudData* clouds = d->cloudData) {
            MarkEach(clouds->clouds);
            MarkEach(clouds->emitters);
        }
        MarkEach(d->obstacles);
        if (const ModelStreakData* streaks = d->streakData) {
            MarkEach(streaks->streaks);
            MarkEach(streaks->anchors);
        }
        if (const ModelLightData* lights = d->lightData)
            MarkEach(lights->effectLights);
        if (const ModelWindData* winds = d->windData)
            MarkEach(winds->effectWind);
        if (const ModelLightningData* lightning = d->lightningData) {
            MarkEach(lightning->systems);
            MarkEach(lightning->bolts);
            MarkEach(lightning->nodes);
        }
        // Soft bodies and cloth name several bones per record, in tables of their own, so they
        // need loops where MarkEach takes one bone per record.
        for (uint32_t i = 0; i < d->softBodyData.count; ++i) {
            const ModelSoftBodyData& body = d->softBodyData.data[i];
            for (uint32_t b = 0; b < body.bones.count; ++b)
                MarkToken(body.bones.data[b]);
        }
        for (uint32_t i = 0; i < d->clothData.count; ++i) {
            const ModelClothData& cloth = d->clothData.data[i];
            for (uint32_t g = 0; g < cloth.groups.count; ++g) {
                const ModelClothMeshGroup& group = cloth.groups.data[g];
                for (uint32_t w = 0; w < group.weights.count; ++w)
                    MarkToken(group.weights.data[w].token);
            }
        }
        for (uint32_t i = 0; i < d->boneOffsetData.count; ++i)
            MarkToken(d->boneOffsetData.data[i].bone);
        for (uint32_t i = 0; i < d->actionOffsetNames.count; ++i)
            MarkToken(d->actionOffsetNames.data[i]);
    }

private:
    static constexpr uint32_t STACK_BONES = 64;

    void Mark(int32_t bone) {
        // Ancestors up to the first already marked one.
        while (bone >= 0 && static_cast<uint32_t>(bone) < m_count && !m_used[bone]) {
            // Marking before climbing keeps the rule that a marked bone has marked ancestors,
            // which is what allows the early stop. It would also end the walk if the parent
            // indices formed a circle.
            m_used[bone] = 1;
            bone = m_skeleton->Bones[bone].ParentIndex;
        }
    }
    // The bones of a table whose records name one each.
    template <typename T>
    void MarkEach(const PackArray<T>& records) {
        for (uint32_t i = 0; i < records.count; ++i)
            MarkToken(records.data[i].bone);
    }
    // Several bones can share a token, as "L:hand" and "R:hand" do, and every match is marked. The
    // model's own lookup is added because it may resolve the token differently; Mark ignores its
    // result if negative. A zero token names no bone.
    void MarkToken(uint64_t token) {
        if (!token)
            return;
        for (uint32_t b = 0; b < m_count; ++b)
            if (m_tokens[b] == token)
                Mark(static_cast<int32_t>(b));
        Mark(m_model->GetBoneIndex(token));
    }
    // Mesh bindings give names instead of tokens. They are compared whole, prefix included, and
    // the first match is taken.
    void MarkMesh(const Kit::KitMesh* mesh) {
        for (uint32_t b = 0; mesh->BoneBindings && b < mesh->BoneBindingCount; ++b)
            MarkName(mesh->BoneBindings[b].BoneName);
    }
    void MarkName(const char* name) {
        if (!name)
            return;
        for (uint32_t b = 0; b < m_count; ++b)
            if (m_skeleton->Bones[b].Name && !strcmp(m_skeleton->Bones[b].Name, name)) {
                Mark(static_cast<int32_t>(b));
                return;
            }
    }

    const CModel* m_model;
    const Kit::KitSkeleton* m_skeleton;
    uint32_t m_count;
    uint64_t m_stackTokens[STACK_BONES] = {};
    uint8_t m_stackUsed[STACK_BONES] = {};
    std::vector<uint64_t> m_heapTokens;
    std::vector<uint8_t> m_heapUsed;
    uint64_t* m_tokens;
    uint8_t* m_used;
};

}  // namespace

// Maps how far a value has gone from its soft limit, at 0, to its hard one, at 1, to a share of
// the strength. For 0.25, linear gives 0.25, square root 0.5, square 0.0625 and smoothstep
// 0.15625. Callers may pass more than 1, which linear, square root and square let grow. An unknown
// type acts as constant.
float BoneConstraintCurve(uint32_t type, float f) {
    switch (type) {
    case BONE_CURVE_LINEAR: return f;
    case BONE_CURVE_CONSTANT: return 1.0f;
    case BONE_CURVE_SQRT: return f > 0.0f ? std::sqrt(f) : 0.0f;
    case BONE_CURVE_SQUARE: return f * f;
    case BONE_CURVE_SMOOTHSTEP: return f <= 0.0f ? 0.0f : (f >= 1.0f ? 1.0f : f * f * (3.0f - 2.0f * f));
    default: return 1.0f;
    }
}

bool CModel::HasBoneConstraints() const {
    return m_ikc && m_ikc->constraints.Count();
}

// Refuses an unknown bone and one without a parent, because a constraint is solved in the parent's
// frame. A bone that already has a record gets the new settings through SetBoneConstraint and
// keeps its motion.
bool CModel::AddBoneConstraint(const ModelBoneConstraintDesc& d) {
    const int32_t bone = GetBoneIndex(d.token);
    if (bone < 0 || GetBoneParent(bone) < 0)
        return false;
    TFArray<ModelBoneConstraintRecord*>& list = EnsureIkComponent()->constraints;
    uint32_t at = 0;
    // The list is kept in ascending bone order, the order in which BoneConstraintApplyAll steps
    // the records; BuildBoneConstraints sorts for the same order.
    while (at < list.Count() && list[at]->bone < bone)
        ++at;
    if (at < list.Count() && list[at]->bone == bone)
        return SetBoneConstraint(d);
    // The list holds plain pointers that the model owns; ClearBoneConstraints and
    // RemoveBoneConstraint delete them.
    auto* r = new ModelBoneConstraintRecord();
    r->bone = bone;
    r->links.SetGrowStep(10);
    InitRecord(this, r, m_transform);
    ApplyDescription(this, r, d);
    list.InsertAt(r, at);
    return true;
}

void CModel::ClearBoneConstraints() {
    if (!m_ikc)
        return;
    // Freeing the array releases only the pointers, so the records are deleted first.
    for (ModelBoneConstraintRecord* r : m_ikc->constraints)
        delete r;
    m_ikc->constraints.Free();
}

void CModel::RemoveBoneConstraint(uint64_t token) {
    if (!m_ikc)
        return;
    const int32_t bone = GetBoneIndex(token);
    TFArray<ModelBoneConstraintRecord*>& list = m_ikc->constraints;
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (list[i]->bone == bone) {
            delete list[i];
            list.RemoveAt(i);
            // Stops at the first match, since the removal has shifted the entries behind it. An
            // unknown token matches no record and changes nothing.
            return;
        }
}

// Turns the records back into descriptions. The values come from defaults, so changes made to the
// current parameters do not show. The output array is emptied first, also when there are no
// constraints.
void CModel::GetBoneConstraints(TFArray<ModelBoneConstraintDesc>* out) const {
    out->SetCount(0);
    if (!HasBoneConstraints())
        return;
    for (const ModelBoneConstraintRecord* r : m_ikc->constraints) {
        ModelBoneConstraintDesc d = {};
        d.angleType = r->angleType;
        d.distanceInnerType = r->distanceInnerType;
        d.distanceOuterType = r->distanceOuterType;
        d.twistType = r->twistType;
        d.flags = r->flags;
        const float* p = r->defaults;
        d.animBlend = p[BCP_ANIM_BLEND];
        d.collisionRadius = p[BCP_COLLISION_RADIUS];
        d.drag = p[BCP_DRAG];
        d.ellipseRatio = p[BCP_ELLIPSE_RATIO];
        d.gravity = p[BCP_GRAVITY];
        d.twistOffset = p[BCP_TWIST_OFFSET];
        d.wind = p[BCP_WIND];
        d.angle[0] = p[BCP_ANGLE_INNER];
        d.angle[1] = p[BCP_ANGLE_OUTER];
        d.angleStrength = p[BCP_ANGLE_STRENGTH];
        d.distanceInner[0] = p[BCP_DISTANCE_INNER_START];
        d.distanceInner[1] = p[BCP_DISTANCE_INNER_LIMIT];
        d.distanceInnerStrength = p[BCP_DISTANCE_INNER_STRENGTH];
        d.distanceOuter[0] = p[BCP_DISTANCE_OUTER_START];
        d.distanceOuter[1] = p[BCP_DISTANCE_OUTER_LIMIT];
        d.distanceOuterStrength = p[BCP_DISTANCE_OUTER_STRENGTH];
        d.twist[0] = p[BCP_TWIST_INNER];
        d.twist[1] = p[BCP_TWIST_OUTER];
        d.twistStrength = p[BCP_TWIST_STRENGTH];
        d.token = GetBoneTokenByIndex(static_cast<uint32_t>(r->bone));
        d.links.SetGrowStep(10);
        for (const ModelBoneConstraintLinkEntry& link : r->links) {
            Vec3 dir = link.direction;
            const int32_t parent = GetBoneParent(link.target);
            if (parent >= 0) {
                // Undoes the last step of LinkDirection: the rest matrix of the target's parent
                // takes the direction back to the frame in which the two angles are defined.
                Mat34 rest = InverseRest(this, parent);
                MathMat34Inverse(&rest);
                dir = RotateDirection(rest, dir);
            }
            Vec3 axis;
            float azimuth, angle;
            // The azimuth is the angle of the xy part from -y. The angle between two vectors has
            // no sign, so it is taken from the axis. The other angle compares the length of the xy
            // part with z: (0, -1, 0) gives zero for both. The factor 57.29578 turns radians into
            // the degrees that LinkDirection expects.
            MathRotationBetween(Vec3{0, -1, 0}, Vec3{dir.x, dir.y, 0}, &axis, &azimuth);
            if (axis.z < 0.0f)
                azimuth = -azimuth;
            const float xy = std::sqrt(dir.x * dir.x + dir.y * dir.y);
            MathRotationBetween(Vec3{0, -1, 0}, Vec3{0, -xy, dir.z}, &axis, &angle);
            d.links.Add({angle * 57.29578f, azimuth * 57.29578f, {link.minimum, link.maximum},
                         GetBoneTokenByIndex(static_cast<uint32_t>(link.target))});
        }
        out->Add(std::move(d));
    }
}

// Edits an existing record only and returns false if the bone has none; AddBoneConstraint is the
// call that creates one.
bool CModel::SetBoneConstraint(const ModelBoneConstraintDesc& d) {
    if (!m_ikc)
        return false;
    const int32_t bone = GetBoneIndex(d.token);
    for (ModelBoneConstraintRecord* r : m_ikc->constraints)
        if (r->bone == bone) {
            ApplyDescription(this, r, d);
            return true;
        }
    return false;
}

// The context is handed back unchanged on each call. A null callback turns the collision test off,
// even for records with the collision flag.
void CModel::SetBoneCollisionCallback(ModelBoneCollisionFn callback, void* context) {
    m_boneCollision = callback;
    m_boneCollisionContext = context;
}

// Rebuilds the list from the model file. The old records go first, so constraints added by hand
// are lost even when the file turns out to have none.
void CModel::BuildBoneConstraints() {
    ClearBoneConstraints();
    if (!m_skeleton)
        return;
    // File data: more than one geometry file, or none with skeleton data,
    // builds nothing.
    if (m_geomFiles.Count() != 1)
        return;
    // The file of the animation banks, if there is one, takes precedence over the geometry file as
    // the source of the constraints.
    const CModelFile* file = m_animationBanks && m_animationBanks->bankModelFile ? m_animationBanks->bankModelFile
                                                                                 : m_geomFiles[0];
    const ModelSkeletonData* skeletonData =
        file && file->m_skeletonData ? file->m_skeletonData->skeletonData : nullptr;
    if (!skeletonData || !skeletonData->boneConstraints.count)
        return;
    struct Pair {
        const ModelBoneConstraint* constraint;
        int32_t bone;
    };
    // Constraints on bones that neither the geometry nor the skeleton's file
    // uses are left out.
    CUsedBones used(this, m_skeleton);
    // The geometry and the skeleton can come from different files, and a bone named by either of
    // them counts as used.
    used.MarkFile(m_geomFiles[0]);
    if (file != m_geomFiles[0])
        used.MarkFile(file);
    TFArray<Pair> pairs;
    for (uint32_t i = 0; i < skeletonData->boneConstraints.count; ++i) {
        const ModelBoneConstraint& c = skeletonData->boneConstraints.data[i];
        const int32_t bone = GetBoneIndex(c.token);
        if (used.IsUsed(bone))
            pairs.Add({&c, bone});
    }
    // Gives the ascending bone order that the insertion in AddBoneConstraint relies on.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.bone < b.bone; });
    TFArray<ModelBoneConstraintRecord*>& list = EnsureIkComponent()->constraints;
    list.Reserve(pairs.Count());
    for (const Pair& pair : pairs) {
        const ModelBoneConstraint& c = *pair.constraint;
        auto* r = new ModelBoneConstraintRecord();
        r->bone = pair.bone;
        r->links.SetGrowStep(10);
        InitRecord(this, r, m_transform);
        TakeSettings(r, c);
        for (uint32_t l = 0; l < c.links.count; ++l) {
            const ModelBoneConstraintLink& link = c.links.data[l];
            const int32_t target = GetBoneIndex(link.token);
            if (target >= 0)
                r->links.Add({target, LinkDirection(this, target, link.angle, link.azimuth), link.distance[0],
                              link.distance[1]});
        }
        // The surplus links stay in the record and are returned by GetBoneConstraints, but
        // LinkStep passes over them.
        if (r->links.Count() > BONE_CONSTRAINT_MAX_LINKS)
            ModelLog(this, LOG_ERROR, "Bone constraint on bone %d: %u links, only the first %u are solved", pair.bone,
                     r->links.Count(), BONE_CONSTRAINT_MAX_LINKS);
        list.Add(r);
    }
}

// Moves the constrained bones on by the elapsed time, in slices. For each record it predicts a
// world position from the stored speeds, limits it in the parent's frame, writes it to the local
// pose, derives new speeds from the limited motion and refreshes the world pose. Later records in
// the same slice therefore see the bones moved before them.
void CModel::BoneConstraintApplyAll(const float offset[4][4], float elapsed) {
    if (!HasBoneConstraints())
        return;
    // A long pause is cut to the maximum instead of being caught up. The lower bound makes zero
    // elapsed time run one pass that applies the limits without moving on or changing the speeds.
    float e = std::min(elapsed, BONE_CONSTRAINT_MAX_ELAPSED);
    if (e < 1e-6f)
        e = 1e-6f;
    // Stands for no parent cached, which forces the matrices to be fetched anew.
    int32_t cachedParent = -2;
    Mat34 world, worldInv;
    std::string notes;
    const Vec3 wind = ModelGetWindForce();
    while (e > 0.0f) {
        // Full steps with the remainder last: an elapsed time of two and a half steps gives slices
        // of 1, 1 and 0.5 steps.
        const float h = std::min(e, BONE_CONSTRAINT_STEP);
        e -= BONE_CONSTRAINT_STEP;
        // Speeds are found by dividing by h, so a tiny slice leaves them as they are.
        const bool dynamic = h > 1e-6f;
        for (ModelBoneConstraintRecord* r : m_ikc->constraints) {
            const float* p = r->current;
            const int32_t parent = GetBoneParent(r->bone);
            // Neighbouring records with the same parent share its matrix and inverse. Whatever
            // moves the parent must therefore clear the cache. A parent without a matrix makes the
            // record sit out this slice.
            if (parent != cachedParent) {
                if (!GetWorldBoneMatrix(parent, &world)) {
                    ModelLog(this, LOG_ERROR, "BoneConstraintApplyAll:- Bad Bone Matrix, Index = %d", parent);
                    cachedParent = -2;
                    continue;
                }
                worldInv = world;
                MathMat34Inverse(&worldInv);
                cachedParent = parent;
            }
            Frame f = {};
            f.world = world;
            f.worldInv = worldInv;
            f.cRotate = {0, 0, 0, 1};
            f.cTwist = {0, 0, 0, 1};
            // Gravity and wind join the velocity of this slice only and are not stored in the
            // record. A positive gravity parameter pushes along +z.
            f.worldVelocity = Add(Add(r->distanceVelocity, Vec3{0, 0, 384.0f * p[BCP_GRAVITY]}),
                                  Scaled(wind, 0.0166667f * p[BCP_WIND]));
            f.startPos = r->worldPosition;
            Vec3 next = r->worldPosition;
            // The bone swings on about the parent's origin of the last step and then adds the
            // straight motion. In a pass without motion the old world position is simply limited
            // again.
            if (dynamic)
                next = Add(Add(Turn(r->angularAxis, r->angularSpeed * h, Sub(r->worldPosition, r->angularOrigin)),
                               r->angularOrigin),
                           Scaled(f.worldVelocity, h));
            f.cPosition = MathTransformPoint(worldInv, next);
            f.cLength = MathMagnitude(f.cPosition);
            // A point on the parent's origin has no direction to limit, so the record is left for
            // the next slice.
            if (f.cLength < 1e-6f)
                continue;
            f.cNormal = Scaled(f.cPosition, 1.0f / f.cLength);
            if (!GetLocalBoneTransform(r->bone, &f.localPosition, &f.localRotation))
                continue;
            if (r->flags & BONE_CONSTRAINT_RESET_POSITION)
                {
                    // Replaces the local position with the skeleton's rest position, so the length
                    // and direction measured next do not come from the pose or from what an
                    // earlier slice wrote.
                    const Kit::KitTransform& rest = m_skeleton->Bones[r->bone].LocalTransform;
                    memcpy(f.localPosition, reinterpret_cast<const uint8_t*>(&rest) + offsetof(Kit::KitTransform, Position), 3 * sizeof(float));
                }
            const Vec3 localP = LoadVec(f.localPosition);
            f.aDistance = MathMagnitude(localP);
            if (f.aDistance < 1e-6f)
                continue;
            f.aNormal = Scaled(localP, 1.0f / f.aDistance);
            // The tangent is kept in world space between steps. Brought into the parent's frame,
            // it loses its part along the bone so that only twist is left to measure; if nothing
            // remains, the record is skipped.
            Vec3 tangent = RotateDirection(worldInv, r->worldTangent);
            tangent = Sub(tangent, Project(tangent, f.aNormal));
            if (MathMagnitudeSq(tangent) < 1e-6f)
                continue;
            f.cTangent = Unit(tangent);
            // The order matters: the ellipse needs the limited tangent, the links start from the
            // limited direction, and the distance limit comes last so that it holds for the
            // position that is written.
            TwistStep(r, &f, h);
            AngleStep(r, &f, h);
            LinkStep(this, r, &f);
            DistanceStep(r, &f, h);
            if (r->flags & BONE_CONSTRAINT_TWIST) {
                if (IsIdentity(f.cRotate)) {
                    f.cRotate = f.cTwist;
                } else {
                    Quat q;
                    // The twist goes on the right of the swing.
                    MathQuatMultiply(&q, f.cRotate, f.cTwist);
                    f.cRotate = q;
                }
            }
            WriteBack(this, r, &f);
            f.endPos = MathTransformPoint(world, f.cPosition);
            if ((r->flags & BONE_CONSTRAINT_COLLISION) && m_boneCollision) {
                // Before the collision test the start point is drawn to within one bone length of
                // the end, which bounds the speed measured from the pair.
                const Vec3 away = Sub(f.startPos, f.endPos);
                if (MathMagnitude(away) > f.aDistance)
                    f.startPos = Add(f.endPos, Scaled(Unit(away), f.aDistance));
                Vec3 corrected;
                // The corrected point is used only if the callback returns true. The pose has been
                // written already, so the correction goes into the stored position and speeds and
                // shows from the next slice on.
                if (m_boneCollision(this, f.endPos, p[BCP_COLLISION_RADIUS], &corrected, m_boneCollisionContext))
                    f.endPos = corrected;
            }
            r->worldPosition = f.endPos;
            r->worldTangent = RotateDirection(world, f.cTangent);
            if (dynamic) {
                // The parent's place in this slice is the centre for the speeds below and for the
                // swing predicted in the next slice.
                r->angularOrigin = {world.m[3], world.m[7], world.m[11]};
                // Only the motion along the line from the parent counts as straight velocity; the
                // swing is kept in angularSpeed. Counting the whole move would apply the swing
                // twice.
                r->distanceVelocity = (r->flags & BONE_CONSTRAINT_STRETCH)
                                          ? Scaled(Project(Sub(f.endPos, f.startPos), Sub(f.endPos, r->angularOrigin)),
                                                   1.0f / h)
                                          : Vec3{0, 0, 0};
                const Vec3 to = Sub(f.endPos, r->angularOrigin);
                const Vec3 from = Sub(f.startPos, r->angularOrigin);
                if ((r->flags & BONE_CONSTRAINT_ANGLE) && MathMagnitudeSq(to) >= 1e-6f &&
                    MathMagnitudeSq(from) >= 1e-6f) {
                    float angle;
                    MathRotationBetween(from, to, &r->angularAxis, &angle);
                    r->angularSpeed = angle / h;
                } else {
                    r->angularAxis = {1, 0, 0};
                    r->angularSpeed = 0.0f;
                }
                if (p[BCP_DRAG] > 1e-6f) {
                    // With h 0.02 and drag 10, k is 0.8 and a fifth of the speed is lost. If k
                    // falls below zero the straight velocity is stopped instead of reversed.
                    const float k = 1.0f - h * p[BCP_DRAG];
                    r->distanceVelocity = k >= 0.0f ? Scaled(r->distanceVelocity, k) : Vec3{0, 0, 0};
                    const float slowed = k * r->angularSpeed;
                    if ((slowed >= 0.0f) == (r->angularSpeed >= 0.0f))
                        r->angularSpeed = slowed;
                }
                // Each component is clamped on its own, so one wild step cannot throw the bone
                // arbitrarily far in the next.
                float* v = &r->distanceVelocity.x;
                for (int i = 0; i < 3; ++i)
                    v[i] = std::max(-10000.0f, std::min(10000.0f, v[i]));
            }
            // The bone whose rotation WriteBack changed. Its world matrix and those of its
            // descendants are renewed now, because the records after it read them.
            const int32_t j = (r->flags & BONE_CONSTRAINT_ON_PARENT) ? parent : r->bone;
            Kit::KitUpdateWorldPoseChildren(*m_skeleton, static_cast<uint32_t>(j), m_localPose, offset, m_worldPose);
            Mat34 jWorld;
            ModelGrannyMat44To34(Kit::KitGetWorldPose4x4Array(m_worldPose)[j], &jWorld);
            if (!MathMat34IsValid(jWorld)) {
                // A blown-up step: report, reset the motion and the bone, go on.
                Dump(this, r, f, elapsed);
                // InitRecord leaves parameters and links as they are, so the constraint goes on
                // with its settings from a standstill.
                InitRecord(this, r, m_transform);
                ResetLocal(f.localPosition, f.localRotation);
                // A second update replaces the invalid world matrices with ones made from the
                // reset bone before another record reads them.
                Kit::KitUpdateWorldPoseChildren(*m_skeleton, static_cast<uint32_t>(j), m_localPose, offset,
                                                m_worldPose);
                cachedParent = -2;
                continue;
            }
            if (r->flags & BONE_CONSTRAINT_ON_PARENT) {
                float* pp;
                float* pr;
                // WriteBack has rotated the parent in this mode, so its local transform is checked
                // as well as the bone's own.
                if (GetLocalBoneTransform(parent, &pp, &pr) && !ValidLocal(pp, pr)) {
                    if (!s_reported)
                        notes += "parent bone(" + std::to_string(parent) + "), \n";
                    ResetLocal(pp, pr);
                }
            }
            if (!ValidLocal(f.localPosition, f.localRotation)) {
                if (!s_reported)
                    notes += "bone(" + std::to_string(r->bone) + "), \n";
                ResetLocal(f.localPosition, f.localRotation);
            }
            // The parent's matrices may have moved with the write-back.
            if (r->flags & BONE_CONSTRAINT_ON_PARENT)
                cachedParent = -2;
        }
    }
    // The repairs of the whole call are logged as one message, after which s_reported silences
    // later ones. The model is named by the low 32 bits of its address.
    if (!notes.empty()) {
        ModelLog(this, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)),
                 "Bone Constraints", notes.c_str());
        s_reported = true;
    }
}

}  // namespace NModel
