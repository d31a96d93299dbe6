#pragma once
// The cinematic camera's look-at up vector: perpendicular to the view
// direction in the plane it shares with the vertical, turned by a roll.

#include "Core/Basics/Vector.h"

namespace Cinema {

// False and a zero up when the direction is vertical or zero.
bool CinLookAtUp(const Vec3& from, const Vec3& to, float roll, Vec3* up);

}  // namespace Cinema
