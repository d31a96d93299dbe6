#pragma once
// The cinematic camera's look-at up vector: perpendicular to the view
// direction in the plane it shares with the vertical, turned by a roll.

#include "Core/Basics/Vector.h"

namespace Cinema {

// False and a zero up when the direction is vertical or zero.
bool CinLookAtUp(const Vec3& from, const Vec3& to, float roll, Vec3* up);

}  // namespace Cinema

namespace Cinema {

struct CinBasis {
    Vec3 forward;
    Vec3 up;
    Vec3 side;
};

// From X forward, S side and U = -Z up: yaw about U, then -pitch about
// the turned S, then -roll about the turned X (radians).
CinBasis CinAnglesToBasis(float yaw, float pitch, float roll);
// Yaw and pitch (radians) of the direction from one point to another.
void CinDirectionToAngles(const Vec3& from, const Vec3& to, float* yaw, float* pitch);

}  // namespace Cinema
