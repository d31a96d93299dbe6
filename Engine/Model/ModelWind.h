#pragma once
// The global wind force of model animation: the environment sets it once a
// frame; animation reads it.

#include "Core/Basics/Vector.h"

// The force must be finite ("windForce.x * 0 == 0").
void ModelSetWindForce(const Vec3& windForce);
Vec3 ModelGetWindForce();
