// Foot IK: feet planted on the ground a probe of the caller's finds, the
// pelvis lowered so that every foot reaches, each leg solved as a two-bone
// chain and each foot tilted toward the ground.

#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelLink.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

constexpr float FOOT_TILT_MAX = 0.61086524f;

Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scaled(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
Vec3 RotateDirection(const Mat34& m, const Vec3& v) {
    return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
            m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z};
}
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

float RestHeight(const CModel* model, int32_t bone) {
    Mat34 rest = ModelBoneInverseRest(model, bone);
    MathMat34Inverse(&rest);
    return -rest.m[11];
}

struct FootFrame {
    Mat34 root;
    Mat34 inverse;
    Vec3 d;
    Vec3 groundNormal[MAX_FEET];
    uint32_t hitMask;
    float groundOffset[MAX_FEET];
    float ankleHeight[MAX_FEET];
    float correction[MAX_FEET];
    float largest;
    Vec3 target[MAX_FEET];
};

void BuildFrame(ModelIKData* ik, float root[4][4], FootFrame* f) {
    CModel* model = ik->model;
    ModelGrannyMat44To34(root, &f->root);
    f->inverse = f->root;
    MathMat34Inverse(&f->inverse);
    f->d = {f->root.m[2], f->root.m[6], f->root.m[10]};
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
        f->ankleHeight[i] = -MathDot(Sub(a, rootPos), f->d);
    }
}

void Probe(ModelIKData* ik, FootFrame* f) {
    CModel* model = ik->model;
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[i]);
        if ((ik->plantedMask & (1u << i)) && MathMagnitude(Sub(a, ik->probePosition[i])) < ik->reprobeDistance) {
            f->groundOffset[i] = ik->groundOffset[i] + ik->pelvisDrop;
            f->ankleHeight[i] = ik->ankleHeight[i];
            f->groundNormal[i] = ik->groundNormal[i];
            f->hitMask |= 1u << i;
            continue;
        }
        const float h = f->inverse.m[8] * a.x + f->inverse.m[9] * a.y + f->inverse.m[10] * a.z + f->inverse.m[11];
        const float rest = ik->ankleRestHeight[i];
        const float leg = ik->legLength[i];
        const float u = (leg + rest) * 1.2799417f;
        const float below0 = leg * 0.5f;
        const float below1 = u + (rest - leg) + h;
        const float below = below0 > below1 ? below0 : below1;
        const float above = u + (rest - h);
        Vec3 hit, normal;
        if (ik->probe(Sub(a, Scaled(f->d, below)), Add(a, Scaled(f->d, above)), &hit, &normal, 1, ik->probeContext)) {
            const Vec3 delta = Sub(hit, a);
            const float length = MathMagnitude(delta);
            f->groundOffset[i] = MathDot(delta, f->d) < 0.0f ? -length : length;
            f->groundNormal[i] = normal;
            f->hitMask |= 1u << i;
        }
        ik->probePosition[i] = a;
    }
}

}  // namespace

int ModelIKFootStep(ModelIKData* ik, float root[4][4], float dt) {
    if (!ik->probe || !(ik->flags & IK_FOOT_ON))
        return 0;
    if (!(ik->flags & IK_POSE_SAMPLED) || !ik->footActive) {
        ik->snap = 1;
        return 0;
    }
    const int result = ik->footSolve(ik, root, dt);
    ik->flags &= ~IK_POSE_SAMPLED;
    return result;
}

int ModelIKFootFirstSolve(ModelIKData* ik, float root[4][4], float dt) {
    CModel* model = ik->model;
    if (!model->m_skeleton)
        return 0;
    // The setters keep at most MAX_FEET tokens.
    if (ik->deferredAnkleBoneCount > MAX_FEET)
        ik->deferredAnkleBoneCount = MAX_FEET;
    for (uint32_t i = 0; i < ik->deferredAnkleBoneCount; ++i) {
        ik->ankleBone[i] = model->GetBoneIndex(ik->ankleTokens[i]);
        ik->kneeBone[i] = model->GetBoneParent(ik->ankleBone[i]);
        ik->hipBone[i] = model->GetBoneParent(ik->kneeBone[i]);
        if (ik->ankleBone[i] < 0 || ik->kneeBone[i] < 0 || ik->hipBone[i] < 0)
            return 0;
    }
    if (ik->quadruped) {
        // The quadruped pipeline (body tilt, clavicles, front limbs) is not
        // built: its legs stay as animated.
        static bool s_reported;
        if (!s_reported)
            ModelLog(model, LOG_ERROR, "Foot IK: quadruped feet are not solved");
        s_reported = true;
        return 0;
    }
    if (ik->deferredAnkleBoneCount != 2) {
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
        ik->legLength[i] = MathMagnitude(Sub(a, k)) + MathMagnitude(Sub(k, h));
        ik->ankleRestHeight[i] = RestHeight(model, ik->ankleBone[i]);
    }
    ik->footSolve = ModelIKFootSolveBiped;
    return ModelIKFootSolveBiped(ik, root, dt);
}

int ModelIKFootSolveBiped(ModelIKData* ik, float root[4][4], float dt) {
    CModel* model = ik->model;
    FootFrame f;
    BuildFrame(ik, root, &f);
    Probe(ik, &f);
    const float k = std::pow(0.1f, 10.0f * dt);
    f.largest = -0.5f * ik->legLength[0];
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        if (!(f.hitMask & (1u << i)))
            continue;
        const float c = f.groundOffset[i] - f.ankleHeight[i];
        ik->smoothedOffset[i] = ik->snap ? c : (1.0f - k) * c + k * ik->smoothedOffset[i];
        f.correction[i] = ik->smoothedOffset[i];
        const float half = 0.5f * ik->legLength[i];
        const float capped = c < half ? c : half;
        if (capped > f.largest)
            f.largest = capped;
    }
    // Pelvis.
    const float drop = f.hitMask ? f.largest : 0.0f;
    const Vec3 offset = Scaled(f.d, drop);
    ik->pelvisOffset = ik->snap ? offset : Add(Scaled(offset, 1.0f - k), Scaled(ik->pelvisOffset, k));
    root[3][0] += ik->pelvisOffset.x;
    root[3][1] += ik->pelvisOffset.y;
    root[3][2] += ik->pelvisOffset.z;
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(model->m_worldPose);
    for (uint32_t b = 0; b < model->m_skeleton->BoneCount; ++b) {
        world[b][3][0] += ik->pelvisOffset.x;
        world[b][3][1] += ik->pelvisOffset.y;
        world[b][3][2] += ik->pelvisOffset.z;
    }
    ModelGrannyMat44To34(root, &f.root);
    f.inverse = f.root;
    MathMat34Inverse(&f.inverse);
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        f.groundOffset[i] -= drop;
        f.correction[i] -= drop;
    }
    ik->pelvisDrop = drop;
    // Foot targets.
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        if (!(f.hitMask & (1u << i)))
            continue;
        const Vec3 a = model->GetWorldBonePosition(ik->ankleBone[i]);
        const Vec3 h = model->GetWorldBonePosition(ik->hipBone[i]);
        const Vec3 p = Add(a, Scaled(f.d, MathDot(Sub(h, a), f.d)));
        Vec3 t = Add(a, Scaled(f.d, f.correction[i]));
        const Vec3 c = Add(p, Scaled(Sub(a, p), ik->footLiftLimit[i]));
        if (MathDot(Sub(c, p), Sub(t, c)) < 0.0f) {
            const Vec3 ca = Sub(c, a);
            const float length = MathMagnitude(ca);
            const float corrected = MathDot(ca, f.d) < 0.0f ? -length : length;
            f.groundOffset[i] += corrected - f.correction[i];
            f.correction[i] = corrected;
            t = Add(a, Scaled(f.d, f.correction[i]));
        }
        f.target[i] = t;
    }
    // Legs.
    bool stepped = false;
    for (uint32_t e = 0; e < ik->legCount; ++e) {
        if (!(f.hitMask & (1u << e)))
            continue;
        Mat34 knee;
        Vec3 n = {0, 0, 1};
        if (model->GetWorldBoneMatrix(ik->kneeBone[e], &knee))
            n = RotateDirection(knee, ik->kneeAxis[e]);
        const float desired[3] = {f.target[e].x, f.target[e].y, f.target[e].z};
        const float normal[3] = {n.x, n.y, n.z};
        Kit::KitIKTwoBone(*model->m_skeleton, static_cast<uint32_t>(ik->ankleBone[e]), desired, normal, root,
                          model->m_localPose, model->m_worldPose, 0.1f, 0.9f);
        Mat34 ankle;
        if (model->GetWorldBoneMatrix(ik->ankleBone[e], &ankle)) {
            Vec3 axis;
            float angle;
            MathRotationBetween(MathNegate(f.d), f.groundNormal[e], &axis, &angle);
            angle = Clamp(angle, -FOOT_TILT_MAX, FOOT_TILT_MAX);
            if (ik->plantedMask & (1u << e)) {
                ik->tiltAxis[e] = Add(Scaled(axis, 1.0f - k), Scaled(ik->tiltAxis[e], k));
                ik->tiltAngle[e] = k * ik->tiltAngle[e] + (1.0f - k) * angle;
            } else {
                ik->tiltAxis[e] = axis;
                ik->tiltAngle[e] = angle;
            }
            float used = ik->tiltAngle[e];
            const float lift = f.ankleHeight[e] - ik->ankleRestHeight[e];
            if (lift > 0.0f)
                used /= lift + 1.0f;
            const Vec3 x = {ankle.m[0], ankle.m[4], ankle.m[8]};
            Quat tilt;
            MathQuatFromAxisAngle(&tilt, ik->tiltAxis[e], used);
            Mat34 tiltM;
            MathMat34FromQuat(&tiltM, tilt);
            const Vec3 turned = RotateDirection(tiltM, x);
            Quat q;
            MathQuatFromVectors(&q, x, turned);
            ModelIKRotateBoneWorld(model, ik->ankleBone[e], q);
        }
        ModelIKUpdateWorldPose(model, ik->ankleBone[e], root);
        const Vec3 plant = Add(f.target[e], Scaled(f.d, f.groundOffset[e]));
        const float rest = ik->ankleRestHeight[e];
        if (MathMagnitudeSq(Sub(ik->lastPlant[e], plant)) > rest && 1.2f * rest > f.groundOffset[e] &&
            e == ik->nextSteppingLeg && !stepped) {
            for (uint32_t i = model->GetNotifierCount(); i-- > 0;)
                model->GetNotifier(i)->OnFootPlant(model, e, plant, f.groundNormal[e]);
            ik->lastPlant[e] = plant;
            ik->nextSteppingLeg = (e - 1) & 1;
            stepped = true;
        }
    }
    for (uint32_t i = 0; i < ik->legCount; ++i) {
        ik->footTarget[i] = f.target[i];
        ik->groundOffset[i] = f.groundOffset[i];
        ik->ankleHeight[i] = f.ankleHeight[i];
        ik->groundNormal[i] = f.groundNormal[i];
    }
    ik->plantedMask = f.hitMask;
    ik->snap = 0;
    return 1;
}

}  // namespace NModel
