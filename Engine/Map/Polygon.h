#pragma once
// Plain functions on closed polygons given as point arrays (the last point
// joins back to the first): winding-number point tests in 2D and on the
// dominant plane of a planar 3D polygon, a simplicity test after one vertex
// moved, the segment steps that clip polygons against rectangles, and ear
// clipping into a triangle list.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

#include <cstdint>
#include <vector>

namespace NMap {

// The winding number of the point about the polygon: non-zero is inside,
// +1 for a counter-clockwise polygon, -1 for a clockwise one. An edge counts
// over the half-open span [A.y, B.y), so a point on the lower edge of an
// axis-aligned square is inside and one on the upper edge outside. Cross
// products are truncated to whole numbers, so a crossing whose cross product
// is below one in size does not count. Fewer than three points give 0.
int32_t PolygonContainsPoint2d(const Vec2& point, const Vec2* points, uint32_t count);

// The same for a 3D point and a planar polygon, tested in the coordinate
// plane that drops the largest component of the normal of the first three
// points.
int32_t PolygonContainsPoint(const Vec3& point, const Vec3* points, uint32_t count);

// Whether the two edges at the vertex indexModified cross no other edge of
// the polygon. False for an index out of range.
bool PolygonIsSimpleAfterMove(uint32_t count, const Vec2* points, uint32_t indexModified);

// When the closed segments a0-a1 and b0-b1 meet: writes the point, adds one
// to *count and returns true; otherwise leaves both alone and returns false.
bool PolygonIntersectSegments(Vec2* out, uint32_t* count, const Vec2& a0, const Vec2& a1, const Vec2& b0,
                              const Vec2& b1);

// A crossing of a polygon edge with one side of a clip rectangle.
struct PolygonCrossing {
    Vec2 point;
    uint32_t valid;
};
static_assert(sizeof(PolygonCrossing) == 12);

// Appends the valid points of the four crossings in the order a walk from
// `from` to `to` passes them. Returns false (after appending what was valid)
// unless exactly two were appended.
bool PolygonAppendCrossings(const PolygonCrossing crossings[4], const Vec2& from, const Vec2& to,
                            TFArray<Vec2>* out);

// Appends the point of the first valid crossing; false when none is valid.
bool PolygonAppendFirstValid(const PolygonCrossing crossings[4], TFArray<Vec2>* out);

// Ear clipping of a simple 2D polygon of at least three points. Appends
// count - 2 triangles (indices into points, counter-clockwise whatever the
// polygon's own order) to *indices and returns true; on failure (fewer than
// three points, more than 65536, a self-crossing or degenerate outline)
// appends nothing and returns false. Costs up to count^3 steps.
bool PolygonTriangulate(const Vec2* points, uint32_t count, std::vector<uint16_t>* indices);

// Twice the signed area of the polygon (positive counter-clockwise).
double PolygonSignedArea2(const Vec2* points, uint32_t count);

}  // namespace NMap
