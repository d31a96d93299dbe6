#pragma once
// Small vector helpers shared by the IK solvers and the bone constraints.

#include "Core/Basics/Vector.h"

namespace NModel::IkMath {

inline Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Scaled(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Column c of the 3x3 part (an axis of the placement).
inline Vec3 Column(const Mat34& m, int c) {
    return {m.m[c], m.m[4 + c], m.m[8 + c]};
}
// The 3x3 part applied to a direction (rows times the vector).
inline Vec3 RotateDirection(const Mat34& m, const Vec3& v) {
    return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
            m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z};
}
// The matrix turned by q about its own translation.
inline Mat34 TurnAboutOrigin(const Mat34& m, const Quat& q) {
    Mat34 rotation, axes = m, turned;
    MathMat34FromQuat(&rotation, q);
    axes.m[3] = axes.m[7] = axes.m[11] = 0.0f;
    MathMat34Multiply(&turned, axes, rotation);
    turned.m[3] = m.m[3];
    turned.m[7] = m.m[7];
    turned.m[11] = m.m[11];
    return turned;
}

}  // namespace NModel::IkMath
