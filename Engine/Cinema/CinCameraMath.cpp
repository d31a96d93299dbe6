#include "Engine/Cinema/CinCameraMath.h"

#include "Core/Platform/Common/Error.h"

#include <cmath>

namespace Cinema {

bool CinLookAtUp(const Vec3& from, const Vec3& to, float roll, Vec3* up) {
    ASSERTMSG(up, "up");
    const Vec3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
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
