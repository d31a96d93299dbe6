/*
 * Builds and tests bounds that pair a box with a sphere on one shared centre. The setters fill box
 * and radius from corners, points, spheres or a centre and extent, and leave m_valid alone. The
 * ray, cone and capsule tests then need just the centre and radius, while the frustum test falls
 * back on the box where the sphere can't decide. The rest is box arithmetic on BoundsBox, where
 * BoundsMinMax gathers boxes in a fixed order: Clear, then add, then ToBox.
 */
#include "Engine/Gr/GrBound.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>
#include <limits>

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// Stops only when all three extents exceed the radius by more than the tolerance. With radius 3
// and extent (5, 5, 4) it passes, since 4 is not above 3 + 1.
void CheckConsistency(const GrBound* bound) {
    const float limit = bound->m_sphereRadius + GR_BOUND_TOLERANCE;
    const Vec3& e = bound->m_boxExtent;
    if (e.x > limit && e.y > limit && e.z > limit) {
        LogPrintf(LOG_ERROR, "sphereRadius = %f, boxExtent = (%f, %f, %f)", static_cast<double>(bound->m_sphereRadius),
                  static_cast<double>(e.x), static_cast<double>(e.y), static_cast<double>(e.z));
        FATAL("(m_sphereRadius + TOLERANCE >= m_boxExtent.x) || (m_sphereRadius + TOLERANCE >= m_boxExtent.y) || "
              "(m_sphereRadius + TOLERANCE >= m_boxExtent.z)");
    }
}

const Vec3& PointAt(const void* first, uint32_t index, uint32_t stride) {
    return *reinterpret_cast<const Vec3*>(static_cast<const uint8_t*>(first) + static_cast<size_t>(index) * stride);
}

// t along the ray, clamped at 0, and the squared distance of the centre
// from the ray point at t.
float RayOffsetSq(const GrBound* bound, const Vec3& origin, const Vec3& dir, float* t) {
    const Vec3 d = {bound->m_center.x - origin.x, bound->m_center.y - origin.y, bound->m_center.z - origin.z};
    // The projection is a distance only when dir has unit length.
    float along = MathDot(d, dir);
    // The negated test also turns a NaN into 0. For a centre behind the origin, the offset is then
    // measured from the origin itself.
    if (!(along > 0))
        along = 0;
    *t = along;
    const Vec3 q = {d.x - along * dir.x, d.y - along * dir.y, d.z - along * dir.z};
    return MathMagnitudeSq(q);
}

}  // namespace

// The sphere passes through the box corners: (0, 0, 0) and (2, 4, 4) give extent (1, 2, 2) and
// radius sqrt(1 + 4 + 4) = 3. With min above max the extents would turn negative.
void GrBoundSetMinMax(GrBound* bound, const Vec3& min, const Vec3& max) {
    bound->m_center = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    bound->m_boxExtent = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    bound->m_sphereRadius = MathMagnitude(bound->m_boxExtent);
    CheckConsistency(bound);
}

// Needs two passes, because the radius is measured from the box centre, which is known only after
// the first. The points (1, 0, 0), (-1, 0, 0), (0, 1, 0) and (0, -1, 0) give radius 1 although the
// box corners are 1.41 away, so corners may lie outside the sphere.
void GrBoundSetPoints(GrBound* bound, uint32_t count, const void* first, uint32_t stride) {
    // The points aren't read on this path, so first may be null when count is 0.
    if (!count) {
        bound->m_center = {};
        bound->m_boxExtent = {};
        bound->m_sphereRadius = 0;
        return;
    }
    Vec3 lo = PointAt(first, 0, stride), hi = lo;
    for (uint32_t i = 1; i < count; ++i) {
        const Vec3& p = PointAt(first, i, stride);
        lo = MathMinVector(lo, p);
        hi = MathMaxVector(hi, p);
    }
    const Vec3 c = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    float radiusSq = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3& p = PointAt(first, i, stride);
        radiusSq = std::fmax(radiusSq, MathMagnitudeSq({p.x - c.x, p.y - c.y, p.z - c.z}));
    }
    bound->m_center = c;
    const Vec3 e = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    bound->m_boxExtent = e;
    // The point farthest along the widest axis is at least its extent away;
    // far from the origin rounding can lose that, so the radius keeps it.
    bound->m_sphereRadius = std::fmax(std::sqrt(radiusSq), std::fmax(e.x, std::fmax(e.y, e.z)));
    CheckConsistency(bound);
}

// The box is the cube around the sphere, so here too the box corners lie outside the sphere.
void GrBoundSetSphere(GrBound* bound, const float sphere[4]) {
    bound->m_center = {sphere[0], sphere[1], sphere[2]};
    bound->m_boxExtent = {sphere[3], sphere[3], sphere[3]};
    bound->m_sphereRadius = sphere[3];
}

void GrBoundSetSpheres(GrBound* bound, uint32_t count, const float (*spheres)[4]) {
    ASSERTMSG(count, "count");
    BoundsMinMax box;
    box.Clear();
    for (uint32_t i = 0; i < count; ++i) {
        const float* s = spheres[i];
        for (int a = 0; a < 3; ++a) {
            box.lo[a] = std::fmin(box.lo[a], s[a] - s[3]);
            box.hi[a] = std::fmax(box.hi[a], s[a] + s[3]);
        }
    }
    const BoundsBox b = box.ToBox();
    // The radius becomes the half diagonal of the joint box, which can be larger than the tightest
    // sphere around the inputs.
    GrBoundSetCenterExtent(bound, b.center, b.extent);
}

void GrBoundSetCenterExtent(GrBound* bound, const BoundsVec4& center, const BoundsVec4& extent) {
    bound->m_center = {center.x, center.y, center.z};
    bound->m_boxExtent = {extent.x, extent.y, extent.z};
    bound->m_sphereRadius = MathMagnitude(bound->m_boxExtent);
}

float GrBoundRayDistance(const GrBound* bound, const Vec3& origin, const Vec3& dir) {
    float t;
    const float qSq = RayOffsetSq(bound, origin, dir, &t);
    const float rSq = bound->m_sphereRadius * bound->m_sphereRadius;
    // Past this test rSq - qSq can't be negative, so the root below is valid. A ray that just
    // touches the sphere counts as a hit.
    if (rSq < qSq)
        return INF;
    // Steps back from the closest point to where the ray enters: t 10, radius 2 and no offset give
    // 8. A negative result means the origin is inside.
    const float d = t - std::sqrt(rSq - qSq);
    return d < 0 ? 0 : d;
}

uint32_t GrBoundTestCone(const GrBound* bound, const Vec3& origin, const Vec3& dir, float spread) {
    float t;
    const float q = std::sqrt(RayOffsetSq(bound, origin, dir, &t));
    // The cone's radius at t and the sphere's are added: t 10, spread 0.25 and radius 2 reach a
    // centre up to 4.5 off the axis.
    return t * spread + bound->m_sphereRadius >= q ? 1 : 0;
}

uint32_t GrBoundTestCapsule(const GrBound* bound, const Vec3& origin, const Vec3& dir, float radius) {
    float t;
    const float q = std::sqrt(RayOffsetSq(bound, origin, dir, &t));
    return bound->m_sphereRadius + radius >= q ? 1 : 0;
}

// Plane normals point outward, so a positive distance is outside. The sphere is tried first, and a
// plane that it can't settle gets a bit in marked for the box test at the end. planes needs five
// entries, and length must not be 0 when depth is asked for.
uint32_t GrBoundTestFrustum(const GrBound* bound, const PlaneF* planes, float length, float* depth) {
    const Vec3& c = bound->m_center;
    const Vec3& e = bound->m_boxExtent;
    const float r = bound->m_sphereRadius;
    // With unit normals the box reaches at least its smallest extent towards any plane. A centre
    // no farther out than m therefore needs no corner test.
    const float m = std::fmin(e.x, std::fmin(e.y, e.z));
    ASSERTMSG(m <= r, "minBoxDist <= m_sphereRadius");
    uint32_t marked = 0;
    const float d4 = BoundsPlaneDistance(planes[4], c);
    // The far plane also stands in for the near one, which lies length behind it: with length 100
    // and r 2, a d4 above 2 or below -102 is out.
    if (d4 > r || d4 < -(length + r))
        return 0;
    if (d4 > m)
        marked |= 1u << 4;
    for (uint32_t side = 0; side < 2; ++side) {
        const float d = BoundsPlaneDistance(planes[side], c);
        if (d > r)
            return 0;
        // The sphere crosses or touches this plane. The opposite plane is looked at only when the
        // sphere lies wholly inside this one.
        if (d >= -r) {
            if (d > m)
                marked |= 1u << side;
            continue;
        }
        const float opposite = BoundsPlaneDistance(planes[side + 2], c);
        if (opposite > r)
            return 0;
        if (opposite > m)
            marked |= 1u << (side + 2);
    }
    for (uint32_t i = 0; marked; ++i, marked >>= 1) {
        if (!(marked & 1))
            continue;
        const PlaneF& p = planes[i];
        // Picks the box corner deepest on the inner side. If even that one is outside, the whole
        // box is.
        const Vec3 corner = {p.nx > 0 ? c.x - e.x : c.x + e.x, p.ny > 0 ? c.y - e.y : c.y + e.y,
                             p.nz > 0 ? c.z - e.z : c.z + e.z};
        if (BoundsPlaneDistance(p, corner) > 0)
            return 0;
    }
    // Written only on success, for the sphere point nearest the near plane: d4 -50, length 100 and
    // r 2 give 0.48. A sphere crossing the near plane can give a negative value.
    if (depth)
        *depth = (d4 + length - r) / length;
    return 1;
}

Vec3 BoundsHalfToVec(const uint16_t half[3]) {
    return {MathHalfToFloat(half[0]), MathHalfToFloat(half[1]), MathHalfToFloat(half[2])};
}

void BoundsVecToHalf(const Vec3& v, uint16_t half[3]) {
    half[0] = MathFloatToHalf(v.x);
    half[1] = MathFloatToHalf(v.y);
    half[2] = MathFloatToHalf(v.z);
}

BoundsBox BoundsFromMinMax(const BoundsVec4& min, const BoundsVec4& max) {
    BoundsBox box;
    box.extent = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f, 1.0f};
    // Reads box.extent, so the extent has to be assigned first.
    box.center = {min.x + box.extent.x, min.y + box.extent.y, min.z + box.extent.z, min.w + box.extent.w};
    return box;
}

BoundsVec4 BoundsTransformPoint(const Mat34& m, const BoundsVec4& p) {
    const float* r = m.m;
    return {r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3], r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7],
            r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11], 1.0f};
}

BoundsBox BoundsTransformBox(const BoundsBox& box, const Mat34& m) {
    const float* r = m.m;
    const BoundsVec4& e = box.extent;
    BoundsBox out;
    out.center = BoundsTransformPoint(m, box.center);
    // Absolute values keep the terms from cancelling, which gives the axis-aligned box around the
    // turned one. Translation moves only the centre.
    out.extent = {std::fabs(r[0]) * e.x + std::fabs(r[1]) * e.y + std::fabs(r[2]) * e.z,
                  std::fabs(r[4]) * e.x + std::fabs(r[5]) * e.y + std::fabs(r[6]) * e.z,
                  std::fabs(r[8]) * e.x + std::fabs(r[9]) * e.y + std::fabs(r[10]) * e.z, e.w};
    return out;
}

BoundsBox BoundsUnion(const BoundsBox& a, const BoundsBox& b) {
    BoundsMinMax box;
    box.Clear();
    box.AddBox(a);
    box.AddBox(b);
    return box.ToBox();
}

BoundsBox BoundsUnpack(const GrPackedBox& packed) {
    const Vec3 c = BoundsHalfToVec(packed.center);
    const Vec3 e = BoundsHalfToVec(packed.extent);
    return {{c.x, c.y, c.z, 1.0f}, {e.x, e.y, e.z, 0.0f}};
}

void BoundsPack(const BoundsBox& box, GrPackedBox* packed) {
    BoundsVecToHalf({box.center.x, box.center.y, box.center.z}, packed->center);
    BoundsVecToHalf({box.extent.x, box.extent.y, box.extent.z}, packed->extent);
}

// Merges in floats and packs once, so the union is rounded to halves a single time.
void BoundsPackGroups(const GrPackedBox* run, uint32_t count, GrPackedBox* dest) {
    BoundsMinMax box;
    box.Clear();
    for (uint32_t i = 0; i < count; ++i)
        box.AddBox(BoundsUnpack(run[i]));
    BoundsPack(box.ToBox(), dest);
}

// With the ends inverted, the first box or point added replaces both of them, and IsEmpty can
// recognise the state.
void BoundsMinMax::Clear() {
    for (int a = 0; a < 3; ++a) {
        lo[a] = INF;
        hi[a] = -INF;
    }
}

void BoundsMinMax::AddBox(const BoundsBox& box) {
    const float c[3] = {box.center.x, box.center.y, box.center.z};
    const float e[3] = {box.extent.x, box.extent.y, box.extent.z};
    for (int a = 0; a < 3; ++a) {
        // fmin and fmax return the other operand when one is NaN, so a NaN coordinate leaves the
        // range as it was.
        lo[a] = std::fmin(lo[a], c[a] - e[a]);
        hi[a] = std::fmax(hi[a], c[a] + e[a]);
    }
}

void BoundsMinMax::AddPoint(const Vec3& p) {
    const float v[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::fmin(lo[a], v[a]);
        hi[a] = std::fmax(hi[a], v[a]);
    }
}

// Needs at least one box or point added before. On a cleared box the extents come out as -infinity
// and the centre as NaN.
BoundsBox BoundsMinMax::ToBox() const {
    BoundsBox box;
    box.extent = {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f, 0.0f};
    box.center = {lo[0] + box.extent.x, lo[1] + box.extent.y, lo[2] + box.extent.z, 1.0f};
    return box;
}
