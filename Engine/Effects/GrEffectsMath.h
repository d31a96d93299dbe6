#pragma once
// Small vector helpers shared by the effects' steps and outputs.

#include <cmath>

#include "Core/Basics/Vector.h"

namespace EffectsMath {

inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Mul(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float LengthSq(const Vec3& a) { return Dot(a, a); }
inline float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length, or zero below 1e-6.
inline Vec3 Normalized(const Vec3& v) {
    const float len = Length(v);
    return len < 1e-6f ? Vec3{0, 0, 0} : Mul(v, 1 / len);
}
// Row r of the rotation part of a 3 x 4 matrix.
inline Vec3 Row(const Mat34& m, uint32_t r) { return {m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]}; }
inline Vec3 Rotate(const Mat34& m, const Vec3& v) { return {Dot(Row(m, 0), v), Dot(Row(m, 1), v), Dot(Row(m, 2), v)}; }
// The transposed rotation: from view into world space.
inline Vec3 RotateBack(const Mat34& m, const Vec3& v) {
    return Add(Add(Mul(Row(m, 0), v.x), Mul(Row(m, 1), v.y)), Mul(Row(m, 2), v.z));
}
inline Vec3 Translation(const Mat34& m) { return {m.m[3], m.m[7], m.m[11]}; }

}  // namespace EffectsMath
