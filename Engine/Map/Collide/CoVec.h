/*
 * Inline value helpers over Vec3 that return new results and leave their arguments untouched, so
 * calls can be nested freely. None checks its input, apart from the length test in VNormalized.
 */
#pragma once
// Small vector arithmetic of the colliders.

#include "Core/Basics/Vector.h"

#include <cmath>

namespace MapCollide {

inline Vec3 VAdd(const Vec3& a, const Vec3& b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 VSub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 VScale(const Vec3& a, float f) {
    return Vec3{a.x * f, a.y * f, a.z * f};
}
// Computes a + b * f, such as the point at fraction f along a displacement b from a.
inline Vec3 VMad(const Vec3& a, const Vec3& b, float f) {
    return Vec3{a.x + b.x * f, a.y + b.y * f, a.z + b.z * f};
}
inline float VDot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float VLenSq(const Vec3& a) {
    return VDot(a, a);
}
inline float VLen(const Vec3& a) {
    return sqrtf(VDot(a, a));
}
inline Vec3 VCross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 VHorizontal(const Vec3& a) {
    return Vec3{a.x, a.y, 0.0f};
}
// The unit vector of a, or zero when a is shorter than eps.
inline Vec3 VNormalized(const Vec3& a, float eps = 1e-6f) {
    const float len = VLen(a);
    return len > eps ? VScale(a, 1.0f / len) : Vec3{};
}
// Compares axis by axis, not by distance: with eps 1, a difference of (1, 1, 1) still passes
// although its length is about 1.73.
inline bool VWithin(const Vec3& a, const Vec3& b, float eps) {
    return fabsf(a.x - b.x) <= eps && fabsf(a.y - b.y) <= eps && fabsf(a.z - b.z) <= eps;
}
// Needs lo <= hi on each axis; otherwise hi wins, because the minimum is applied last.
inline Vec3 VClamp(const Vec3& v, const Vec3& lo, const Vec3& hi) {
    return Vec3{fminf(fmaxf(v.x, lo.x), hi.x), fminf(fmaxf(v.y, lo.y), hi.y), fminf(fmaxf(v.z, lo.z), hi.z)};
}
// Points on the faces count as inside.
inline bool VInside(const Vec3& v, const Vec3& lo, const Vec3& hi) {
    return v.x >= lo.x && v.y >= lo.y && v.z >= lo.z && v.x <= hi.x && v.y <= hi.y && v.z <= hi.z;
}

}  // namespace MapCollide
