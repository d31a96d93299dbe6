#pragma once
// A cubic Hermite segment between two points with given tangents, kept as
// polynomial coefficients: a point costs one Horner evaluation per axis.

#include "Core/Basics/Vector.h"

struct HermiteSegment {
    // Per axis (x, y, z) a0, a1, a2, a3 of P(t) = a3 t^3 + a2 t^2 + a1 t + a0.
    float position[3][4];
    // Per axis a1, 2 a2, 3 a3 of P'(t); the fourth slot is 0.
    float derivative[3][4];
};
static_assert(sizeof(HermiteSegment) == 96);

// From p0 at t = 0 to p1 at t = 1, leaving p0 along m0 and reaching p1 along m1.
void HermiteSegmentInit(HermiteSegment* segment, const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1);
void HermiteSegmentEval(const HermiteSegment& segment, float t, Vec3* out);
