/*
 * Converts between view directions, yaw and pitch angles, and perpendicular camera axes, with
 * negative Z as up. The look-at path gets its up vector from cross products, the angle path from
 * successive rotations; no state is kept between calls.
 */
#include "Engine/Cinema/CinCameraMath.h"

#include "Core/Platform/Common/Error.h"

#include <cmath>

namespace Cinema {

bool CinLookAtUp(const Vec3& from, const Vec3& to, float roll, Vec3* up) {
    ASSERTMSG(up, "up");
    const Vec3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
    // This is the direction crossed with +Z, so it is horizontal; crossing the direction with it
    // gives up. For d = (10, 0, 0), side is (0, -10, 0) and u is (0, 0, -100), which normalizes to
    // (0, 0, -1).
    const Vec3 side = {d.y, -d.x, 0.0f};
    if (side.x == 0.0f && side.y == 0.0f) {
        *up = {0.0f, 0.0f, 0.0f};
        return false;
    }
    Vec3 u = {d.y * side.z - d.z * side.y, d.z * side.x - d.x * side.z, d.x * side.y - d.y * side.x};
    const float length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (length >= 1e-6f)
        u = {u.x / length, u.y / length, u.z / length};
    if (roll != 0.0f) {
        Vec3 axis = d;
        MathNormalizeMinInPlace(&axis, 1e-6f);
        Mat34 rotation;
        MathMat34FromAxisAngle(&rotation, axis, roll);
        const Vec3 turned = MathTransformPoint(rotation, u);
        u = turned;
    }
    *up = u;
    return true;
}

}  // namespace Cinema

namespace Cinema {

namespace {

Vec3 Rotate(const Vec3& v, const Vec3& axis, float angle) {
    Mat34 rotation;
    MathMat34FromAxisAngle(&rotation, axis, angle);
    return MathTransformPoint(rotation, v);
}

}  // namespace

CinBasis CinAnglesToBasis(float yaw, float pitch, float roll) {
    Vec3 x = {1, 0, 0}, s = {0, 1, 0}, u = {0, 0, -1};
    x = Rotate(x, u, yaw);
    s = Rotate(s, u, yaw);
    x = Rotate(x, s, -pitch);
    u = Rotate(u, s, -pitch);
    s = Rotate(s, x, -roll);
    u = Rotate(u, x, -roll);
    return {x, u, s};
}

void CinDirectionToAngles(const Vec3& from, const Vec3& to, float* yaw, float* pitch) {
    Vec3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length >= 1e-6f)
        d = {d.x / length, d.y / length, d.z / length};
    const float flat = std::sqrt(d.x * d.x + d.y * d.y);
    // The floor of 0.01 keeps a straight up or down view just short of a right angle: d = (0, 0,
    // 1) gives a pitch of about -89.4 degrees.
    if (pitch)
        *pitch = -std::atan2(d.z, flat > 0.01f ? flat : 0.01f);
    if (yaw)
        *yaw = std::atan2(d.y, d.x);
}

}  // namespace Cinema
