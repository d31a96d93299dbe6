// The kit's inverse kinematics: world-pose rebuilds below a bone, bone
// turns in world space, and an analytic two-bone solver.

#include "Core/Basics/Vector.h"
#include "Kits/Model/ModelKit.h"

#include <cmath>
#include <cstring>

namespace Kit {

namespace {



// The kit's accessor takes a mutable pose, so const is cast away here. The array is the pose's own
// storage: KitUpdateWorldPoseChildren writes its results through it.
float (*World(const KitWorldPose* pose))[4][4] {
    return KitGetWorldPose4x4Array(const_cast<KitWorldPose*>(pose));
}

// Row 3 of a world matrix is its translation, which is how the solver reads joint positions.
Vec3 Row(const float m[4][4], int r) {
    return {m[r][0], m[r][1], m[r][2]};
}

// Inverse of a 3x3 matrix; false when singular.
bool Inverse3(const float a[3][3], float out[3][3]) {
    // The first-row cofactors serve twice: for the determinant and, times 1/det, as the first
    // column of the inverse.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The limit is absolute, not relative to the entries: a uniform scale of 1e-7 gives 1e-21 and
    // counts as singular. On that path out stays unwritten.
    if (std::fabs(det) < 1e-20f)
        return false;
    const float r = 1.0f / det;
    out[0][0] = c00 * r;
    out[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * r;
    out[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * r;
    out[1][0] = c01 * r;
    out[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * r;
    out[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * r;
    out[2][0] = c02 * r;
    out[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * r;
    out[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * r;
    return true;
}

// The product goes straight into out, so out must not be the array of a or b. With row vectors, a
// acts first and b second.
void Mul3(const float a[3][3], const float b[3][3], float out[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

// The row-vector rotation matrix of a quaternion: v' = v * m.
void RowRotation(const float q[4], float m[3][3]) {
    // The formula needs a unit quaternion. A quarter turn about z, (0, 0, 0.707, 0.707), gives the
    // first row (0, 1, 0): x turns into y.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float r[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
        {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
        {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)},
    };
    memcpy(m, r, sizeof(r));
}

// The quaternion of an orthonormal row-vector rotation matrix.
void RowToQuat(const float m[3][3], float q[4]) {
    // Mat34 holds its rotation for column vectors, so the copy transposes m.
    Mat34 c;
    MathMat34Identity(&c);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c.m[4 * i + j] = m[j][i];
    Quat out;
    MathMat34ToQuat(c, &out);
    MathQuatNormalize(&out, out);
    q[0] = out.x;
    q[1] = out.y;
    q[2] = out.z;
    q[3] = out.w;
}

// Gram-Schmidt on the rows: the first keeps its direction, the second loses its part along the
// first, and the third is rebuilt as their cross product. RowToQuat needs such perpendicular unit
// rows.
void Orthonormalize(float m[3][3]) {
    Vec3 x = {m[0][0], m[0][1], m[0][2]};
    Vec3 y = {m[1][0], m[1][1], m[1][2]};
    MathNormalizeMinInPlace(&x, 1e-12f);
    const float d = MathDot(x, y);
    y = {y.x - x.x * d, y.y - x.y * d, y.z - x.z * d};
    MathNormalizeMinInPlace(&y, 1e-12f);
    const Vec3 z = MathCross(x, y);
    const Vec3 rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        m[i][0] = rows[i].x;
        m[i][1] = rows[i].y;
        m[i][2] = rows[i].z;
    }
}

// Picks the matrix that a bone's local transform is multiplied by. A parent counts only when its
// index is below the bone's; otherwise the bone hangs from offset, or from the identity when
// offset is null.
const float (*ParentWorld(const KitSkeleton& skeleton, uint32_t bone, const float offset[4][4],
                          const KitWorldPose* pose))[4] {
    // Static, because the caller receives a pointer to it.
    static const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const int32_t parent = skeleton.Bones[bone].ParentIndex;
    if (parent >= 0 && static_cast<uint32_t>(parent) < bone)
        return World(pose)[parent];
    return offset ? offset : identity;
}

}  // namespace

// Rebuilds the world matrices of the bone and its descendants from the local pose. The matrix of
// the bone's parent is read, not rebuilt, so it must be current. If the bone is out of range or
// either pose is smaller than the skeleton, nothing changes.
void KitUpdateWorldPoseChildren(const KitSkeleton& skeleton, uint32_t bone, const KitLocalPose* local,
                                const float offset[4][4], KitWorldPose* pose) {
    const uint32_t count = skeleton.BoneCount;
    if (bone >= count || count > KitGetWorldPoseBoneCount(pose) || count > KitGetLocalPoseBoneCount(local))
        return;
    TFArray<uint8_t> below;
    below.SetCount(count);
    memset(below.Ptr(), 0, count);
    // One forward pass finds the subtree because parents precede their children. For bone 1 and
    // the parents -1, 0, 1, 2, 0, it marks bones 1, 2 and 3 but not 4.
    below[bone] = 1;
    for (uint32_t i = bone + 1; i < count; ++i) {
        const int32_t parent = skeleton.Bones[i].ParentIndex;
        below[i] = parent >= static_cast<int32_t>(bone) && below[static_cast<uint32_t>(parent)];
    }
    KitLocalPose* pose0 = const_cast<KitLocalPose*>(local);
    // Ascending order matters: a parent's new matrix must be in place before its child multiplies
    // by it.
    for (uint32_t i = bone; i < count; ++i) {
        if (!below[i])
            continue;
        float m[4][4];
        KitBuildComposite4x4(*KitGetLocalPoseTransform(pose0, i), m);
        KitMultiply4x4(World(pose)[i], m, ParentWorld(skeleton, i, offset, pose));
    }
}

// Turns a bone about its own origin: its world rotation times the turn, times the inverse of the
// parent's, is the new local rotation. Only the local orientation is written, so the world pose is
// stale until KitUpdateWorldPoseChildren runs. The offset must be the one the pose was built with.
void KitRotateBoneWorld(const KitSkeleton& skeleton, uint32_t bone, const float rotation[4], KitLocalPose* local,
                        const float offset[4][4], const KitWorldPose* pose) {
    if (bone >= skeleton.BoneCount)
        return;
    const float (*w)[4] = World(pose)[bone];
    const float (*p)[4] = ParentWorld(skeleton, bone, offset, pose);
    float w3[3][3], p3[3][3], r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            w3[i][j] = w[i][j];
            p3[i][j] = p[i][j];
        }
    RowRotation(rotation, r);
    float turned[3][3], pInv[3][3], l3[3][3];
    Mul3(w3, r, turned);
    if (!Inverse3(p3, pInv))
        return;
    Mul3(turned, pInv, l3);
    KitTransform* t = KitGetLocalPoseTransform(local, bone);
    // The transform keeps its scale and shear, so they are divided out here; left in, they would
    // distort the orientation. They are the leftmost factor, hence the inverse on the left.
    if (t->Flags & KIT_TRANSFORM_HAS_SCALE_SHEAR) {
        float sInv[3][3], unscaled[3][3];
        float scale[3][3];
        memcpy(scale, t->ScaleShear, sizeof(scale));
        if (Inverse3(scale, sInv)) {
            Mul3(sInv, l3, unscaled);
            memcpy(l3, unscaled, sizeof(l3));
        }
    }
    Orthonormalize(l3);
    float q[4];
    RowToQuat(l3, q);
    memcpy(t->Orientation, q, sizeof(q));
    // Without the flag, a bone that had no orientation before would ignore the new one.
    t->Flags |= KIT_TRANSFORM_HAS_ORIENTATION;
}

// Bends the parent and grandparent of endBone so that endBone lands on the desired point, or on
// the line toward it when the distance is clamped. Bone lengths hold because only orientations
// change. Each false return comes before the first write, so a refused solve leaves both poses as
// they were.
bool KitIKTwoBone(const KitSkeleton& skeleton, uint32_t endBone, const float desired[3], const float planeNormal[3],
                  const float offset[4][4], KitLocalPose* local, KitWorldPose* pose, float hyperStart,
                  float hyperScale) {
    if (endBone >= skeleton.BoneCount)
        return false;
    const int32_t middle = skeleton.Bones[endBone].ParentIndex;
    if (middle < 0)
        return false;
    const int32_t root = skeleton.Bones[middle].ParentIndex;
    if (root < 0)
        return false;
    float (*world)[4][4] = World(pose);
    const Vec3 pr = Row(world[root], 3);
    const Vec3 pm = Row(world[middle], 3);
    const Vec3 pe = Row(world[endBone], 3);
    const Vec3 target = {desired[0], desired[1], desired[2]};
    const Vec3 upper = {pm.x - pr.x, pm.y - pr.y, pm.z - pr.z};
    const Vec3 lower = {pe.x - pm.x, pe.y - pm.y, pe.z - pm.z};
    const float a = MathMagnitude(upper);
    const float b = MathMagnitude(lower);
    Vec3 toTarget = {target.x - pr.x, target.y - pr.y, target.z - pr.z};
    float d = MathMagnitude(toTarget);
    if (a < 1e-6f || b < 1e-6f || d < 1e-6f)
        return false;
    const Vec3 u = {toTarget.x / d, toTarget.y / d, toTarget.z / d};
    // Reach: never fully straight.
    const float full = a + b;
    // With hyperStart 0.1 and hyperScale 0.5 the cap is 0.95 of the full length. The direction u
    // was taken before clamping, so an unreachable target is still aimed at.
    const float longest = full * (1.0f - hyperStart * (1.0f - hyperScale));
    // Two bones cannot bring their ends closer than the difference of their lengths; the small
    // margin keeps them from folding flat.
    const float shortest = std::fabs(a - b) + 1e-4f * full;
    if (d > longest)
        d = longest;
    if (d < shortest)
        d = shortest;
    // The bend direction: perpendicular to the reach in the bend plane, on
    // the side the middle joint lies now.
    Vec3 n = {planeNormal[0], planeNormal[1], planeNormal[2]};
    Vec3 v = MathCross(n, u);
    // The cross product vanishes when the reach runs along the plane normal. The upper bone's part
    // perpendicular to the reach then gives the bend; if that vanishes too, no side can be chosen.
    if (!MathNormalizeMinInPlace(&v, 1e-6f)) {
        const float along = MathDot(upper, u);
        v = {upper.x - u.x * along, upper.y - u.y * along, upper.z - u.z * along};
        if (!MathNormalizeMinInPlace(&v, 1e-6f))
            return false;
    }
    const float side = MathDot(upper, v);
    if (side < 0.0f)
        v = MathNegate(v);
    // Law of cosines: x is how far along the reach the middle joint lies, y how far off it.
    // Lengths 5 and 5 with a distance of 6 give x = 3 and y = 4.
    const float x = (a * a - b * b + d * d) / (2.0f * d);
    const float y2 = a * a - x * x;
    const float y = y2 > 0.0f ? std::sqrt(y2) : 0.0f;
    const Vec3 knee = {pr.x + u.x * x + v.x * y, pr.y + u.y * x + v.y * y, pr.z + u.z * x + v.z * y};
    const Vec3 end = {pr.x + u.x * d, pr.y + u.y * d, pr.z + u.z * d};

    Quat q;
    MathQuatFromVectors(&q, upper, Vec3{knee.x - pr.x, knee.y - pr.y, knee.z - pr.z});
    const float qr[4] = {q.x, q.y, q.z, q.w};
    KitRotateBoneWorld(skeleton, static_cast<uint32_t>(root), qr, local, offset, pose);
    KitUpdateWorldPoseChildren(skeleton, static_cast<uint32_t>(root), local, offset, pose);
    // The first turn carried the lower bone along, so its joints are read again from the rebuilt
    // pose before the second turn is measured.
    const Vec3 pm2 = Row(world[middle], 3);
    const Vec3 pe2 = Row(world[endBone], 3);
    MathQuatFromVectors(&q, Vec3{pe2.x - pm2.x, pe2.y - pm2.y, pe2.z - pm2.z},
                        Vec3{end.x - pm2.x, end.y - pm2.y, end.z - pm2.z});
    const float qm[4] = {q.x, q.y, q.z, q.w};
    KitRotateBoneWorld(skeleton, static_cast<uint32_t>(middle), qm, local, offset, pose);
    KitUpdateWorldPoseChildren(skeleton, static_cast<uint32_t>(middle), local, offset, pose);
    return true;
}

}  // namespace Kit
