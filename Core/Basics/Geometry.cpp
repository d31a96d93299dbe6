#include "Core/Basics/Geometry.h"

#include <cmath>

namespace {

constexpr float GEOMETRY_PI = 3.14159265f;

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec2 Sub(const Vec2& a, const Vec2& b) {
    return {a.x - b.x, a.y - b.y};
}

Vec3 AddScaled(const Vec3& a, const Vec3& v, float f) {
    return {a.x + v.x * f, a.y + v.y * f, a.z + v.z * f};
}

float Cross2d(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// a . (b x c)
float Det3(const Vec3& a, const Vec3& b, const Vec3& c) {
    return MathDot(a, MathCross(b, c));
}

// (w . d) / |d|^2, or 0 for a zero direction.
float LineParam(float wDotD, float lengthSq) {
    return (lengthSq > 0.0f) ? wDotD / lengthSq : 0.0f;
}

// True when numerator / g lies in [0, 1], on the side of g's sign.
bool InUnitRange(float numerator, float g) {
    if (g > 0.0f)
        return numerator >= 0.0f && numerator <= g;
    return numerator <= 0.0f && numerator >= g;
}

}  // namespace

void MathTriangleNormal(Vec3* out, const Vec3& a, const Vec3& b, const Vec3& c) {
    MathNormalizeTo(out, MathCross(Sub(c, b), Sub(a, b)), 1e-6f);
}

void MathPlaneFromTriangle(PlaneF* out, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 cross = MathCross(Sub(c, b), Sub(a, b));
    const float length = MathMagnitude(cross);
    const Vec3 n = {cross.x / length, cross.y / length, cross.z / length};
    *out = {n.x, n.y, n.z, -MathDot(n, a)};
}

void MathClosestPointOnSegment(Vec3* out, const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = Sub(b, a);
    const float t = MathDot(Sub(p, a), ab);
    if (t <= 0.0f) {
        *out = a;
        return;
    }
    const float lengthSq = MathMagnitudeSq(ab);
    if (t >= lengthSq) {
        *out = b;
        return;
    }
    *out = AddScaled(a, ab, t / lengthSq);
}

float MathLineDistSq2d(const Vec2& p, const Vec2& origin, const Vec2& direction) {
    const Vec2 w = Sub(p, origin);
    const float e = LineParam(MathDot(w, direction), MathDot(direction, direction));
    const Vec2 r = {w.x - direction.x * e, w.y - direction.y * e};
    return MathDot(r, r);
}

float MathLineDistSq3d(const Vec3& p, const Vec3& origin, const Vec3& direction) {
    const Vec3 w = Sub(p, origin);
    const float e = LineParam(MathDot(w, direction), MathMagnitudeSq(direction));
    return MathMagnitudeSq(AddScaled(w, direction, -e));
}

float MathSegmentDistSq2d(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 direction = Sub(b, a);
    const Vec2 w = Sub(p, a);
    const float e = MathClamp(LineParam(MathDot(w, direction), MathDot(direction, direction)), 0.0f, 1.0f);
    const Vec2 r = {w.x - direction.x * e, w.y - direction.y * e};
    return MathDot(r, r);
}

bool MathRayPlane(const Vec3& origin, const Vec3& direction, const PlaneF& plane, float* t) {
    const Vec3 n = {plane.nx, plane.ny, plane.nz};
    const float denominator = MathDot(n, direction);
    if (MathAbs(denominator) <= 0.01f)
        return false;
    *t = -(MathDot(n, origin) + plane.d) / denominator;
    return true;
}

bool MathRaySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius, float* t) {
    const Vec3 m = Sub(origin, centre);
    const float a = MathMagnitudeSq(direction);
    const float b = 2.0f * MathDot(direction, m);
    const float c = MathMagnitudeSq(m) - radius * radius;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return false;
    // A zero-length ray meets nothing.
    if (!(a > 0.00001f))
        return false;
    const float root = MathSqrt(discriminant);
    const float low = (-b - root) / (2.0f * a);
    const float high = (-b + root) / (2.0f * a);
    if (high < 0.0f)
        return false;
    *t = (low >= 0.0f) ? low : high;
    return true;
}

bool MathLineIntersect2d(const Vec2& p0, const Vec2& d0, const Vec2& p1, const Vec2& d1, float* t0, float* t1) {
    const float c = Cross2d(d0, d1);
    if (c == 0.0f)
        return false;
    const Vec2 w = Sub(p0, p1);
    *t0 = (d1.x * w.y - d1.y * w.x) / c;
    *t1 = (d0.x * w.y - d0.y * w.x) / c;
    return true;
}

bool MathSegmentsIntersect2d(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1) {
    const Vec2 u = Sub(a1, a0);
    const Vec2 v = Sub(b1, b0);
    const Vec2 w = Sub(a0, b0);
    const float g = Cross2d(u, v);
    if (g == 0.0f)
        return false;
    return InUnitRange(Cross2d(u, w), g) && InUnitRange(Cross2d(v, w), g);
}

bool MathSegmentIntersect2d(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1, float* s, float* t) {
    const Vec2 u = Sub(a1, a0);
    const Vec2 v = Sub(b1, b0);
    const Vec2 w = Sub(a0, b0);
    const float g = Cross2d(u, v);
    if (g == 0.0f)
        return false;
    *s = Cross2d(v, w) / g;
    *t = Cross2d(u, w) / g;
    return *s >= 0.0f && *s <= 1.0f && *t >= 0.0f && *t <= 1.0f;
}

bool MathLineClosestParams3d(const Vec3& p1, const Vec3& d1, const Vec3& p2, const Vec3& d2, float* first,
                             float* second) {
    const Vec3 n = MathCross(d1, d2);
    const float lengthSq = MathMagnitudeSq(n);
    if (!(lengthSq >= 1e-6f))
        return false;
    const Vec3 w = Sub(p2, p1);
    *first = Det3(w, d1, n) / lengthSq;
    *second = Det3(w, d2, n) / lengthSq;
    return true;
}

bool MathPointInTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p) {
    const Vec3 e0 = Sub(b, a);
    const Vec3 e1 = Sub(c, a);
    const Vec3 w = Sub(p, a);
    const float e00 = MathDot(e0, e0);
    const float e11 = MathDot(e1, e1);
    const float e01 = MathDot(e0, e1);
    const float e0w = MathDot(e0, w);
    const float e1w = MathDot(e1, w);
    const float denominator = e11 * e00 - e01 * e01;
    if (!(MathAbs(denominator) >= 1e-6f))
        return false;
    const float u = (e11 * e0w - e01 * e1w) / denominator;
    const float v = (e00 * e1w - e01 * e0w) / denominator;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

void MathSphereMerge(const Vec3& centreA, const Vec3& centreB, float radiusA, float radiusB, Vec3* centre,
                     float* radius) {
    if (MathVecEqual(centreA, centreB)) {
        *centre = centreA;
        *radius = MathMaxF(radiusA, radiusB);
        return;
    }
    const Vec3 ab = Sub(centreB, centreA);
    const float distance = MathMagnitude(ab);
    if (radiusA > radiusB + distance) {
        *centre = centreA;
        *radius = radiusA;
        return;
    }
    if (radiusB > radiusA + distance) {
        *centre = centreB;
        *radius = radiusB;
        return;
    }
    const Vec3 k = {ab.x / distance, ab.y / distance, ab.z / distance};
    const Vec3 farB = AddScaled(centreB, k, radiusB);
    const Vec3 farA = AddScaled(centreA, k, -radiusA);
    *centre = {(farA.x + farB.x) * 0.5f, (farA.y + farB.y) * 0.5f, (farA.z + farB.z) * 0.5f};
    *radius = MathMagnitude(Sub(farB, farA)) * 0.5f;
}

float MathSignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    Vec3 pa = AddScaled(a, axis, -MathDot(axis, a));
    Vec3 pb = AddScaled(b, axis, -MathDot(axis, b));
    // Exact: asin loses precision near a right angle.
    if (!MathNormalizeMinInPlace(&pa, 1e-6f) || !MathNormalizeMinInPlace(&pb, 1e-6f))
        return 0.0f;
    const Vec3 c = MathCross(pa, pb);
    float theta = std::asin(MathClamp(MathMagnitude(c), -1.0f, 1.0f));
    if (MathDot(pa, pb) < 0.0f)
        theta = GEOMETRY_PI - theta;
    // Opposite directions have no turning sense: they are half a turn apart.
    if (MathMagnitudeSq(c) == 0.0f)
        return theta;
    return theta * MathSign(MathDot(axis, c));
}
