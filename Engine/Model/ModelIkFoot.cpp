// Foot IK: feet planted on the ground a probe of the caller's finds, the
// pelvis lowered so that every foot reaches, each leg solved as a two-bone
// chain and each foot tilted toward the ground.

#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkMath.h"
#include "Engine/Model/ModelLink.h"

#include <cmath>
#include <cstring>

namespace NModel {

using namespace IkMath;

namespace {

// In radians: 35 degrees. Legs clamps the new tilt to this before smoothing it, so a 50 degree
// slope turns a foot by 35.
constexpr float FOOT_TILT_MAX = 0.61086524f;


// The model's up is -z, so the rest placement's z is negated to give a height. An ankle resting at
// z = -0.5 has height 0.5.
float RestHeight(const CModel* model, int32_t bone) {
    Mat34 rest = ModelBoneInverseRest(model, bone);
    MathMat34Inverse(&rest);
    return -rest.m[11];
}

// Working values of one solve. BuildFrame fills the defaults, the later steps refine them in
// order, and Store keeps what the next solve needs.
struct FootFrame {
    Mat34 root;
    Mat34 inverse;
    // The model's z axis in world space at unit length. It points down, so a positive distance
    // along it lowers a foot.
    Vec3 d;
    Vec3 groundNormal[MAX_FEET];
    // Bit i is set when leg i has ground, from a new probe or from the last solve. The later steps
    // skip a leg without its bit.
    uint32_t hitMask;
    // Signed distance from the ankle to the ground, positive when the ground lies along d.
    float groundOffset[MAX_FEET];
    float ankleHeight[MAX_FEET];
    // How far along d the ankle has to move; negative raises it.
    float correction[MAX_FEET];
    float largest;
    Vec3 target[MAX_FEET];
};

// Takes the ankle heights from the pose as it stands, so it has to run before anything moves the
// bones.
void BuildFrame(ModelIKData* ik, float root[4][4], FootFrame* f) {
    CModel* model = ik->model;
    ModelGrannyMat44To34(root, &f->root);
    f->inverse = f->root;
    MathMat34Inverse(&f->inverse);
    f->d = {f->root.m[2], f->root.m[6], f->root.m[10]};
    // The root may carry a scale; distances along d are true lengths only when d has length 1.
    MathNormalizeMinInPlace(&f->d, 1e-6f);
    const int32_t rootBone = ik->bones[IK_ROOT];
    const Vec3 rootPos = rootBone >= 0 ? model->GetWorldBonePosition(rootBone)
                                       : Vec3{f->root.m[3], f->root.m[7], f->root.m[11]};
    f->hitMask = 0;
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        f->groundNormal[i] = {1, 0, 0};
        f->groundOffset[i] = 0.0f;
        f->correction[i] = 0.0f;
        const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[i]);
        // Height over the root, positive upward. With d = (0, 0, 1) and the root at 0, an ankle at
        // z = -0.5 gives 0.5.
        f->ankleHeight[i] = -MathDot(Sub(a, rootPos), f->d);
    }
}

// The point's z in model space, from the third row of the inverse alone. It is negative above the
// model's origin, the opposite sign to ankleHeight.
float ProbeHeight(const FootFrame& f, const Vec3& a) {
    return f.inverse.m[8] * a.x + f.inverse.m[9] * a.y + f.inverse.m[10] * a.z + f.inverse.m[11];
}

// The probe under a point for a leg of the length and ankle height.
bool ProbeUnder(ModelIKData* ik, const FootFrame& f, const Vec3& a, float leg, float rest, Vec3* hit, Vec3* normal) {
    if (!ik->probe)
        return false;
    // For a leg of 9.96 with rest height 0.5 and its ankle at z = -0.5: h = -0.5, u = 13.39, below
    // = max(4.98, 3.43) and above = 14.39.
    const float h = ProbeHeight(f, a);
    const float u = (leg + rest) * 1.2799417f;
    const float below0 = leg * 0.5f;
    const float below1 = u + (rest - leg) + h;
    const float below = below0 > below1 ? below0 : below1;
    const float above = u + (rest - h);
    // The segment starts `below` against d, which is over the ankle, and ends `above` along d,
    // under it. In the example it runs from 4.98 over the ankle to 14.39 under it.
    return ik->probe(Sub(a, Scaled(f.d, below)), Add(a, Scaled(f.d, above)), hit, normal, 1, ik->probeContext) != 0;
}

// Finds the ground of each leg, or reuses the last solve's result for a planted foot whose ankle
// has hardly moved since its last probe.
void Probe(ModelIKData* ik, FootFrame* f) {
    CModel* model = ik->model;
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[i]);
        if ((ik->plantedMask & (1u << i)) && MathMagnitude(Sub(a, ik->probePosition[i])) < ik->reprobeDistance) {
            // Pelvis took the drop off the stored offset, so it is added back here; Corrections
            // expects offsets from before the pelvis moves. 5.52 stored with a drop of 4.98
            // becomes 10.5 again.
            f->groundOffset[i] = ik->groundOffset[i] + ik->pelvisDrop;
            // Offset and height must come from the same solve, because Corrections works with
            // their difference.
            f->ankleHeight[i] = ik->ankleHeight[i];
            f->groundNormal[i] = ik->groundNormal[i];
            f->hitMask |= 1u << i;
            continue;
        }
        Vec3 hit, normal;
        if (ProbeUnder(ik, *f, a, ik->legLength[i], ik->ankleRestHeight[i], &hit, &normal)) {
            const Vec3 delta = Sub(hit, a);
            const float length = MathMagnitude(delta);
            // The length alone has no side: ground above the ankle needs a negative offset so that
            // the foot is raised.
            f->groundOffset[i] = MathDot(delta, f->d) < 0.0f ? -length : length;
            f->groundNormal[i] = normal;
            f->hitMask |= 1u << i;
        }
        // Remembered after a miss too. That cannot cause a stale reuse, since reuse also needs the
        // planted bit, which a miss leaves clear.
        ik->probePosition[i] = a;
    }
}

}  // namespace

// Returns 0 when nothing was solved. The probe and the foot flag are tested first, before root is
// touched, so root may be null in that case.
int ModelIKFootStep(ModelIKData* ik, float root[4][4], float dt) {
    if (!ik->probe || !(ik->flags & IK_FOOT_ON))
        return 0;
    if (!(ik->flags & IK_POSE_SAMPLED) || !ik->footActive) {
        // After a skipped solve the smoothed values are out of date, so the next solve takes its
        // results directly instead of blending from them.
        ik->snap = 1;
        return 0;
    }
    const int result = ik->footSolve(ik, root, dt);
    // One solve per sampled pose: a second one would add the pelvis offset to a pose that already
    // has it.
    ik->flags &= ~IK_POSE_SAMPLED;
    return result;
}

// Resolves the ankle tokens to bones, measures the legs, then installs the lasting solver and runs
// it. A return of 0 before that leaves the tokens and footSolve as they were, so a later step
// tries again.
int ModelIKFootFirstSolve(ModelIKData* ik, float root[4][4], float dt) {
    CModel* model = ik->model;
    if (!model->m_skeleton)
        return 0;
    // The setters keep at most MAX_FEET tokens.
    if (ik->deferredAnkleBoneCount > MAX_FEET)
        ik->deferredAnkleBoneCount = MAX_FEET;
    for (uint32_t i = 0; i < ik->deferredAnkleBoneCount; ++i) {
        ik->ankleBone[i] = model->GetBoneIndex(ik->ankleTokens[i]);
        // The leg is read from the hierarchy: the ankle's parent is the knee and the knee's parent
        // the hip, so no helper bone may sit between them.
        ik->kneeBone[i] = model->GetBoneParent(ik->ankleBone[i]);
        ik->hipBone[i] = model->GetBoneParent(ik->kneeBone[i]);
        if (ik->ankleBone[i] < 0 || ik->kneeBone[i] < 0 || ik->hipBone[i] < 0)
            return 0;
    }
    if (ik->quadruped) {
        ik->quadBoneA = model->GetBoneIndex(ik->quadTokenA);
        ik->quadBoneB = model->GetBoneIndex(ik->quadTokenB);
        if (ik->quadBoneA < 0 || ik->quadBoneB < 0)
            return 0;
        for (uint32_t i = 0; i < MAX_FEET; ++i) {
            ik->clavicleBone[i] = model->GetBoneIndex(ik->clavicleTokens[i]);
            if (ik->clavicleBone[i] < 0)
                return 0;
        }
        // The conditional picks which of the two flags to set. Both kinds are needed because
        // BodyTilt takes its front and back leg lengths from one leg of each.
        bool quadLeg = false, otherLeg = false;
        for (uint32_t i = 0; i < MAX_FEET; ++i)
            (ik->quadLeg[i] ? quadLeg : otherLeg) = true;
        if (!quadLeg || !otherLeg || ik->deferredAnkleBoneCount != MAX_FEET) {
            // Data-driven: a quadruped needs four legs of both kinds.
            if (!ik->legsRefused)
                ModelLog(model, LOG_ERROR, "Foot IK: a quadruped needs 4 legs, front and back");
            // The refusal repeats at each step while the setup stays wrong; this flag keeps the
            // log to one line.
            ik->legsRefused = 1;
            return 0;
        }
    } else if (ik->deferredAnkleBoneCount != 2) {
        // Data-driven: a biped with other than two legs stays unsolved.
        if (!ik->legsRefused)
            ModelLog(model, LOG_ERROR, "Foot IK: a biped needs 2 ankle bones, %u given", ik->deferredAnkleBoneCount);
        ik->legsRefused = 1;
        return 0;
    }
    ik->legCount = ik->deferredAnkleBoneCount;
    ik->deferredAnkleBoneCount = 0;
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[i]);
        const Vec3 k = model->GetWorldBonePosition(ik->kneeBone[i]);
        const Vec3 h = model->GetWorldBonePosition(ik->hipBone[i]);
        // Thigh plus shin as posed now. Offsets of (0, -1.5, 5) and (0, 1.5, 4.5) give 5.22 + 4.74
        // = 9.96.
        ik->legLength[i] = MathMagnitude(Sub(a, k)) + MathMagnitude(Sub(k, h));
        const int32_t shoulder = model->GetBoneParent(ik->hipBone[i]);
        // These legs also bend at the hip, so their reach counts from the bone above it, the point
        // FootTargets measures from.
        if (ik->quadruped && ik->quadLeg[i] && shoulder >= 0)
            ik->legLength[i] += MathMagnitude(Sub(h, model->GetWorldBonePosition(shoulder)));
        ik->ankleRestHeight[i] = RestHeight(model, ik->ankleBone[i]);
    }
    // Later steps call the chosen solver directly, without resolving bones again.
    ik->footSolve = ik->quadruped ? ModelIKFootSolveQuad : ModelIKFootSolveBiped;
    return ik->footSolve(ik, root, dt);
}

namespace {

// Turns ground offsets into foot corrections and finds the largest one, which decides how far the
// pelvis goes down. The corrections are smoothed, while the largest is taken from the unsmoothed
// values.
void Corrections(ModelIKData* ik, FootFrame* f, float k) {
    // The lower bound: if all feet must rise, the pelvis rises by at most half the first leg.
    f->largest = -0.5f * ik->legLength[0];
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        if (!(f->hitMask & (1u << i)))
            continue;
        // Zero when the ground is level with the root: 0.5 - 0.5. Ground 10 lower gives 10.5 - 0.5
        // = 10.
        const float c = f->groundOffset[i] - f->ankleHeight[i];
        // k is the share of the old value that stays, so a smaller k follows the ground faster.
        ik->smoothedOffset[i] = ik->snap ? c : (1.0f - k) * c + k * ik->smoothedOffset[i];
        f->correction[i] = ik->smoothedOffset[i];
        // One deep step may pull the pelvis down by half that leg at most: 10 is cut to 4.98 for a
        // leg of 9.96.
        const float half = 0.5f * ik->legLength[i];
        const float capped = c < half ? c : half;
        if (capped > f->largest)
            f->largest = capped;
    }
}

// Moves root and the whole world pose by the smoothed offset, then takes the drop off the foot
// values, so a foot that needed 10 needs 5.02 after a drop of 4.98, and one that needed 0 must
// rise by 4.98.
void Pelvis(ModelIKData* ik, FootFrame* f, float root[4][4], float k) {
    CModel* model = ik->model;
    // Without any ground the drop is 0, and the pelvis blends back to the animation.
    const float drop = f->hitMask ? f->largest : 0.0f;
    const Vec3 offset = Scaled(f->d, drop);
    ik->pelvisOffset = ik->snap ? offset : Add(Scaled(offset, 1.0f - k), Scaled(ik->pelvisOffset, k));
    // Row 3 holds the translation. This writes into the caller's matrix, so the caller sees the
    // lowered root.
    root[3][0] += ik->pelvisOffset.x;
    root[3][1] += ik->pelvisOffset.y;
    root[3][2] += ik->pelvisOffset.z;
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(model->m_worldPose);
    // A pure shift leaves the local poses valid, so adding it to each world matrix replaces a
    // rebuild.
    for (uint32_t b = 0; b < model->m_skeleton->BoneCount; ++b) {
        world[b][3][0] += ik->pelvisOffset.x;
        world[b][3][1] += ik->pelvisOffset.y;
        world[b][3][2] += ik->pelvisOffset.z;
    }
    ModelGrannyMat44To34(root, &f->root);
    f->inverse = f->root;
    MathMat34Inverse(&f->inverse);
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        f->groundOffset[i] -= drop;
        f->correction[i] -= drop;
    }
    // Kept for Probe, which needs it to undo the subtraction above.
    ik->pelvisDrop = drop;
}

bool IsQuadLeg(const ModelIKData* ik, uint32_t leg) {
    return ik->quadruped && ik->quadLeg[leg];
}

// Turns each correction into a world target for the ankle, limited by how high the foot may be
// lifted and, for quad legs, by how far the leg reaches.
void FootTargets(ModelIKData* ik, FootFrame* f) {
    CModel* model = ik->model;
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        if (!(f->hitMask & (1u << i)))
            continue;
        const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[i]);
        const Vec3 h = model->GetWorldBonePosition(ik->hipBone[i]);
        // The point in line with the ankle along d, at the height of the hip.
        const Vec3 p = Add(a, Scaled(f->d, MathDot(Sub(h, a), f->d)));
        Vec3 t = Add(a, Scaled(f->d, f->correction[i]));
        // The highest allowed ankle position: a limit of 0 lets the foot rise to hip height, 1
        // keeps it from rising at all.
        const Vec3 c = Add(p, Scaled(Sub(a, p), ik->footLiftLimit[i]));
        // Negative when the target lies beyond the limit toward the hip. With the hip at -5.02,
        // the ankle at 4.48 and a limit of 0.5, the foot stops at -0.27 instead of -0.5.
        if (MathDot(Sub(c, p), Sub(t, c)) < 0.0f) {
            const Vec3 ca = Sub(c, a);
            const float length = MathMagnitude(ca);
            const float corrected = MathDot(ca, f->d) < 0.0f ? -length : length;
            f->groundOffset[i] += corrected - f->correction[i];
            f->correction[i] = corrected;
            t = Add(a, Scaled(f->d, f->correction[i]));
        }
        const int32_t shoulder = model->GetBoneParent(ik->hipBone[i]);
        if (IsQuadLeg(ik, i) && shoulder >= 0) {
            const Vec3 sp = model->GetWorldBonePosition(shoulder);
            const Vec3 st = Sub(t, sp);
            const float l = MathMagnitude(st);
            // Pulls the target in before the leg is fully straight. With a length of 10, a target
            // 12 away exceeds 9.95 and is brought to 9.5 on the same line; l > 0 guards the
            // division.
            if (l > ik->legLength[i] - 0.05f && l > 0.0f) {
                t = Add(sp, Scaled(st, 0.95f * ik->legLength[i] / l));
                const Vec3 ta = Sub(t, a);
                const float length = MathMagnitude(ta);
                f->correction[i] = MathDot(ta, f->d) < 0.0f ? -length : length;
            }
        }
        f->target[i] = t;
    }
}

bool TwoBone(CModel* model, int32_t end, const Vec3& target, const Vec3& normal, float root[4][4]) {
    const float desired[3] = {target.x, target.y, target.z};
    const float n[3] = {normal.x, normal.y, normal.z};
    return Kit::KitIKTwoBone(*model->m_skeleton, static_cast<uint32_t>(end), desired, n, root, model->m_localPose,
                             model->m_worldPose, 0.1f, 0.9f);
}

// Solves each leg with ground, tilts its foot and reports a new plant. It still reads the previous
// solve's plantedMask, so Store has to come after it.
void Legs(ModelIKData* ik, FootFrame* f, float root[4][4], float k) {
    CModel* model = ik->model;
    bool stepped = false;
    for (uint32_t e = 0; e < ik->legCount; ++e) {
        if (!(f->hitMask & (1u << e)))
            continue;
        Mat34 knee;
        Vec3 n = {0, 0, 1};
        // The bend axis is kept in the knee's own space and turned to world here, so it follows
        // the animated knee.
        if (model->GetWorldBoneMatrix(ik->kneeBone[e], &knee))
            n = RotateDirection(knee, ik->kneeAxis[e]);
        if (IsQuadLeg(ik, e)) {
            const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[e]);
            const Vec3 kp = model->GetWorldBonePosition(ik->kneeBone[e]);
            // The knee keeps its offset from the ankle, shifted along d by a share of the distance
            // the ankle moves. This first solve places the knee; the one for the ankle then starts
            // from it.
            const Vec3 lifted = Add(Add(f->target[e], Sub(kp, a)),
                                    Scaled(f->d, MathMagnitude(Sub(f->target[e], a)) * ik->kneeLift));
            Mat34 hip;
            Vec3 hn = n;
            if (model->GetWorldBoneMatrix(ik->hipBone[e], &hip))
                hn = RotateDirection(hip, ik->kneeAxis[e]);
            TwoBone(model, ik->kneeBone[e], lifted, hn, root);
        }
        TwoBone(model, ik->ankleBone[e], f->target[e], n, root);
        Mat34 ankle;
        if (model->GetWorldBoneMatrix(ik->ankleBone[e], &ankle)) {
            Vec3 axis;
            float angle;
            MathRotationBetween(MathNegate(f->d), f->groundNormal[e], &axis, &angle);
            angle = Clamp(angle, -FOOT_TILT_MAX, FOOT_TILT_MAX);
            // A foot that was already planted blends to the new tilt. One that has just landed
            // takes it at once, as its old tilt belongs to another spot.
            if (ik->plantedMask & (1u << e)) {
                ik->tiltAxis[e] = Add(Scaled(axis, 1.0f - k), Scaled(ik->tiltAxis[e], k));
                ik->tiltAngle[e] = k * ik->tiltAngle[e] + (1.0f - k) * angle;
            } else {
                ik->tiltAxis[e] = axis;
                ik->tiltAngle[e] = angle;
            }
            float used = ik->tiltAngle[e];
            const float lift = f->ankleHeight[e] - ik->ankleRestHeight[e];
            // A raised foot tilts less: one unit above its rest height halves the angle.
            if (lift > 0.0f)
                used /= lift + 1.0f;
            const Vec3 x = {ankle.m[0], ankle.m[4], ankle.m[8]};
            Quat tilt;
            MathQuatFromAxisAngle(&tilt, ik->tiltAxis[e], used);
            Mat34 tiltM;
            MathMat34FromQuat(&tiltM, tilt);
            Quat q;
            // Only the part of the tilt that moves the ankle's x axis is applied. A tilt about
            // that axis itself leaves x in place and gives no turn.
            MathQuatFromVectors(&q, x, RotateDirection(tiltM, x));
            ModelIKRotateBoneWorld(model, ik->ankleBone[e], q);
        }
        ModelIKUpdateWorldPose(model, ik->ankleBone[e], root);
        const Vec3 plant = Add(f->target[e], Scaled(f->d, f->groundOffset[e]));
        const float rest = ik->ankleRestHeight[e];
        // Biped feet take turns. Planting leg 0 makes leg 1 next within this same loop, so
        // `stepped` is what holds the second report back until another pass.
        const bool mayStep = ik->quadruped || (e == ik->nextSteppingLeg && !stepped);
        if (MathMagnitudeSq(Sub(ik->lastPlant[e], plant)) > rest && 1.2f * rest > f->groundOffset[e] && mayStep) {
            for (uint32_t i = model->GetNotifierCount(); i-- > 0;)
                model->GetNotifier(i)->OnFootPlant(model, e, plant, f->groundNormal[e]);
            ik->lastPlant[e] = plant;
            // Switches between the two legs: 0 gives 1, by unsigned wrap-around and the mask, and
            // 1 gives 0.
            if (!ik->quadruped)
                ik->nextSteppingLeg = (e - 1) & 1;
            stepped = true;
        }
    }
}

void Store(ModelIKData* ik, const FootFrame& f) {
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        ik->footTarget[i] = f.target[i];
        ik->groundOffset[i] = f.groundOffset[i];
        ik->ankleHeight[i] = f.ankleHeight[i];
        ik->groundNormal[i] = f.groundNormal[i];
    }
    // Replaces the old mask last: it now says which stored values Probe may reuse.
    ik->plantedMask = f.hitMask;
    ik->snap = 0;
}

// Tilts the body between its front and back probe points; false when the
// legs give no front and back kind.
struct QuadTilt {
    bool frontHit = false;
    bool backHit = false;
    Vec3 hitF = {};
    Vec3 hitB = {};
    Mat34 untilted;  // R: the 3x3 placement before the tilt
    // The z column after the tilt. It starts as d, so an early return means no tilt to undo.
    Vec3 tiltedD = {};
};

// Tilts root to the line between the two ground hits, sets the front down on its hit, rebuilds the
// world pose and places the legs under the tilted body. f keeps the untilted root, on which the
// later steps rely.
void BodyTilt(ModelIKData* ik, FootFrame* f, float root[4][4], float k, QuadTilt* tilt) {
    CModel* model = ik->model;
    Mat34 m = f->root;
    tilt->untilted = m;
    tilt->tiltedD = f->d;
    const Vec3 front = MathTransformPoint(m, ik->quadPointA);
    const Vec3 back = MathTransformPoint(m, ik->quadPointB);
    int32_t quadLeg = -1, nonQuadLeg = -1;
    for (uint32_t i = 0; i < MAX_FEET; ++i) {
        if (ik->quadLeg[i])
            quadLeg = static_cast<int32_t>(i);
        else
            nonQuadLeg = static_cast<int32_t>(i);
    }
    // Without one leg of each kind there is no length to probe with, and -1 must not be used as an
    // index.
    if (quadLeg < 0 || nonQuadLeg < 0)
        return;
    Vec3 normal;
    tilt->frontHit = ProbeUnder(ik, *f, front, ik->legLength[nonQuadLeg], ik->ankleRestHeight[nonQuadLeg],
                                &tilt->hitF, &normal);
    tilt->backHit =
        ProbeUnder(ik, *f, back, ik->legLength[quadLeg], ik->ankleRestHeight[quadLeg], &tilt->hitB, &normal);
    if (tilt->frontHit && tilt->backHit) {
        Vec3 e = Sub(tilt->hitB, tilt->hitF);
        MathNormalizeMinInPlace(&e, 1e-6f);
        // This leaves the part of up that is square to the front-to-back line, so sideways slope
        // is ignored. For d = (0, 0, 1) and e = (0, 1, 0) it gives (0, 0, -1).
        Vec3 s = MathCross(MathCross(f->d, e), e);
        MathNormalizeMinInPlace(&s, 1e-6f);
        if (MathDot(s, f->d) > 0.0f)
            s = MathNegate(s);
        // When either probe misses, the last slope stays in use.
        ik->slopeNormal = ik->snap ? s : Add(Scaled(s, 1.0f - k), Scaled(ik->slopeNormal, k));
    }
    Vec3 axis;
    float angle;
    MathRotationBetween(MathNegate(f->d), ik->slopeNormal, &axis, &angle);
    // At most 45 degrees either way.
    angle = Clamp(angle, -0.7853982f, 0.7853982f);
    Quat q;
    MathQuatFromAxisAngle(&q, axis, angle);
    m = TurnAboutOrigin(m, q);
    if (tilt->frontHit && ik->quadBoneA >= 0) {
        const float hA = RestHeight(model, ik->quadBoneA);
        Vec3 g;
        MathMat34GetScale(m, &g);
        const Vec3 local = {ik->quadPointA.x, ik->quadPointA.y, ik->quadPointA.z - hA};
        // The hit raised by the bone's rest height. d has unit length, so the model's scale has to
        // be multiplied back in.
        const Vec3 want = Sub(tilt->hitF, Vec3{hA * f->d.x * g.x, hA * f->d.y * g.y, hA * f->d.z * g.z});
        const Vec3 now = MathTransformPoint(m, local);
        // The turn was about the root's origin, which swings the front off its hit; this shift
        // brings it back.
        m.m[3] += want.x - now.x;
        m.m[7] += want.y - now.y;
        m.m[11] += want.z - now.z;
    }
    ModelGrannyMat34To44(m, root);
    tilt->tiltedD = {m.m[2], m.m[6], m.m[10]};
    Kit::KitBuildWorldPose(*model->m_skeleton, 0, model->m_skeleton->BoneCount, model->m_localPose, root,
                           model->m_worldPose);
    if (!tilt->frontHit)
        return;
    const Mat34& r = tilt->untilted;
    // Legs 2 and 3 take a share of the shift of legs 0 and 1, so the front pair has to be handled
    // first.
    Vec3 shift[2] = {};
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        if (i >= 2 && !tilt->backHit)
            break;
        Mat34 knee;
        Vec3 n = {0, 0, 1};
        if (model->GetWorldBoneMatrix(ik->kneeBone[i], &knee))
            n = RotateDirection(knee, ik->kneeAxis[i]);
        const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[i]);
        Vec3 x;
        if (i < 2) {
            const Vec3 clavicleModel = MathTransformPoint(f->inverse, model->GetWorldBonePosition(ik->clavicleBone[i]));
            const Vec3 c = Add(tilt->hitF, RotateDirection(r, Sub(clavicleModel, ik->quadPointA)));
            Mat34 parent;
            Vec3 nc = {0, 0, 1};
            if (model->GetWorldBoneMatrix(model->GetBoneParent(ik->clavicleBone[i]), &parent))
                nc = RotateDirection(parent, Vec3{0, -1, 0});
            TwoBone(model, ik->clavicleBone[i], c, nc, root);
            const Vec3 ankleModel = MathTransformPoint(f->inverse, a);
            x = Add(tilt->hitF, RotateDirection(r, Sub(ankleModel, Scaled(ik->quadPointA, 0.025400052f))));
            shift[i] = Sub(x, a);
        } else {
            const float w = tilt->hitB.z < tilt->hitF.z ? ik->quadParams[2] : ik->quadParams[1];
            x = Add(a, Scaled(shift[i - 2], w));
        }
        // Onto the sphere of the leg's reach about its clavicle.
        const Vec3 centre = model->GetWorldBonePosition(ik->clavicleBone[i]);
        const float reach = MathMagnitude(Sub(a, centre));
        // Solves |v + s * d| = reach for s. With x 12 under the clavicle and a reach of 10, s is 2
        // or 22; 2 raises the foot onto the sphere.
        const Vec3 v = Sub(centre, x);
        const float qa = MathDot(f->d, f->d);
        const float qb = 2.0f * MathDot(f->d, v);
        const float qc = MathDot(v, v) - reach * reach;
        const float disc = qb * qb - 4.0f * qa * qc;
        // A negative value means the line along d misses the sphere, and x stays as it is.
        if (disc >= 0.0f && qa > 0.0f) {
            // Of the two points on the sphere along d, the nearer: the far
            // one would put the foot on the clavicle's other side.
            const float far = (std::sqrt(disc) - qb) / (2.0f * qa);
            const float nearer = (-std::sqrt(disc) - qb) / (2.0f * qa);
            x = Sub(x, Scaled(f->d, std::fabs(nearer) < std::fabs(far) ? nearer : far));
        }
        TwoBone(model, ik->ankleBone[i], x, n, root);
    }
}

}  // namespace

// The order matters: Probe measures the animated ankles, Pelvis moves them, and the targets are
// then built from the lowered pose.
int ModelIKFootSolveBiped(ModelIKData* ik, float root[4][4], float dt) {
    FootFrame f;
    BuildFrame(ik, root, &f);
    Probe(ik, &f);
    // The share of the old value left after dt, independent of the frame rate: 0.1 after 0.1 s,
    // whether in one step or two. With dt = 0 it is 1 and nothing moves.
    const float k = std::pow(0.1f, 10.0f * dt);
    Corrections(ik, &f, k);
    Pelvis(ik, &f, root, k);
    FootTargets(ik, &f);
    Legs(ik, &f, root, k);
    Store(ik, f);
    return 1;
}

// BodyTilt takes the place of Pelvis and runs before Probe, because it moves the ankles that Probe
// measures.
int ModelIKFootSolveQuad(ModelIKData* ik, float root[4][4], float dt) {
    CModel* model = ik->model;
    FootFrame f;
    BuildFrame(ik, root, &f);
    const float k = std::pow(0.1f, 10.0f * dt);
    QuadTilt tilt;
    BodyTilt(ik, &f, root, k, &tilt);
    Probe(ik, &f);
    Corrections(ik, &f, k);
    FootTargets(ik, &f);
    if (ik->quadBoneA >= 0) {
        Quat q;
        // Turns this bone back by the body's tilt. It comes before Legs so that the legs are
        // solved from the bone's final pose.
        MathQuatFromVectors(&q, MathNegate(tilt.tiltedD), MathNegate(f.d));
        ModelIKRotateBoneWorld(model, ik->quadBoneA, q);
        ModelIKUpdateWorldPose(model, ik->quadBoneA, root);
    }
    Legs(ik, &f, root, k);
    // Quadruped feet: a small tilt about the body's axis.
    Vec3 u = Sub(tilt.hitF, tilt.hitB);
    if (!(tilt.frontHit && tilt.backHit))
        u = Sub(MathTransformPoint(f.root, ik->quadPointA), MathTransformPoint(f.root, ik->quadPointB));
    // Keeps the body's direction square to d, so a turn about it is a pure roll.
    u = Sub(u, Scaled(f.d, MathDot(u, f.d)));
    MathNormalizeMinInPlace(&u, 1e-6f);
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        if (!(f.hitMask & (1u << i)))
            continue;
        // Drops the slope along the body and leaves the sideways part, which is what a roll about
        // u can follow.
        Vec3 v = Sub(f.groundNormal[i], Scaled(u, MathDot(f.groundNormal[i], u)));
        MathNormalizeMinInPlace(&v, 1e-6f);
        Vec3 axis;
        float angle;
        MathRotationBetween(MathNegate(f.d), v, &axis, &angle);
        if (MathDot(axis, u) > 0.0f)
            angle = -angle;
        const float lift = f.ankleHeight[i] - ik->ankleRestHeight[i];
        if (lift > 0.0f)
            angle /= lift + 1.0f;
        // Clamped to 10 degrees after the lift has reduced it: 30 degrees at a lift of 1 becomes
        // 15, then 10.
        angle = Clamp(angle, -0.17453294f, 0.17453294f);
        Quat q;
        MathQuatFromAxisAngle(&q, u, angle);
        ModelIKRotateBoneWorld(model, ik->ankleBone[i], q);
        ModelIKUpdateWorldPose(model, ik->ankleBone[i], root);
    }
    Store(ik, f);
    return 1;
}

}  // namespace NModel
