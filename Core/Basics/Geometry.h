#pragma once
// Geometric tests: triangle normals and planes, closest points and squared
// distances, rays against planes and spheres, 2D lines and segments, the
// closest approach of two 3D lines, point in triangle, merging of bounding
// spheres and the signed angle between two directions.
//
// Degenerate input (parallel lines, zero-length directions, flat triangles)
// gives "no result" (false) where a test has one, never an assertion.

#include "Core/Basics/Vector.h"

// The points p with n . p + d = 0.
struct PlaneF {
    float nx;
    float ny;
    float nz;
    float d;
};
static_assert(sizeof(PlaneF) == 16);

// Normalised (c - b) x (a - b); zero for a triangle whose cross product is
// shorter than 1e-6.
void MathTriangleNormal(Vec3* out, const Vec3& a, const Vec3& b, const Vec3& c);
// n = (c - b) x (a - b) over its exact length, d = -(n . a). A degenerate
// triangle gives a non-finite plane.
void MathPlaneFromTriangle(PlaneF* out, const Vec3& a, const Vec3& b, const Vec3& c);

void MathClosestPointOnSegment(Vec3* out, const Vec3& p, const Vec3& a, const Vec3& b);
// Squared distance from p to the infinite line; a zero direction makes the
// line its origin point.
float MathLineDistSq2d(const Vec2& p, const Vec2& origin, const Vec2& direction);
float MathLineDistSq3d(const Vec3& p, const Vec3& origin, const Vec3& direction);
// Squared distance from p to the segment a-b.
float MathSegmentDistSq2d(const Vec2& p, const Vec2& a, const Vec2& b);

// False when |n . direction| <= 0.01; t may be negative.
bool MathRayPlane(const Vec3& origin, const Vec3& direction, const PlaneF& plane, float* t);
// The entry distance, or the exit distance from inside; false when the ray
// misses, the sphere lies behind the origin or the direction is shorter than
// sqrt(0.00001).
bool MathRaySphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius, float* t);

// p0 + d0 t0 = p1 + d1 t1; false (outputs untouched) for parallel lines.
bool MathLineIntersect2d(const Vec2& p0, const Vec2& d0, const Vec2& p1, const Vec2& d1, float* t0, float* t1);
// True when the closed segments cross; false when they are parallel.
bool MathSegmentsIntersect2d(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1);
// s along a, t along b (untouched for parallel segments); true when both lie
// in [0, 1].
bool MathSegmentIntersect2d(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1, float* s, float* t);
// The closest points p1 + d1 s and p2 + d2 t: first = t (on the second line),
// second = s (on the first line). False for (nearly) parallel lines.
bool MathLineClosestParams3d(const Vec3& p1, const Vec3& d1, const Vec3& p2, const Vec3& d2, float* first,
                             float* second);

// Barycentric test, edges included; false for a degenerate triangle.
bool MathPointInTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p);

// The smallest sphere holding both; a sphere inside the other gives the other.
void MathSphereMerge(const Vec3& centreA, const Vec3& centreB, float radiusA, float radiusB, Vec3* centre,
                     float* radius);

// The angle from a to b about the unit axis, both projected onto the plane
// perpendicular to it, in [-pi, pi]; 0 when either projection vanishes.
float MathSignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
