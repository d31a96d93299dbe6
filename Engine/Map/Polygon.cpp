// Point-in-polygon tests, the simplicity test, clip steps and ear clipping.

#include "Engine/Map/Polygon.h"

#include "Core/Basics/Geometry.h"

#include <cmath>

namespace NMap {

namespace {

// A cross product cut toward zero to a 32-bit whole number (saturating; NaN
// counts as 0).
int32_t TruncatedCross(float au, float av, float bu, float bv, float pu, float pv) {
    // Twice the signed area of triangle a, b, p: positive when p lies left of the edge from a to
    // b.
    const float k = (bu - au) * (pv - av) - (pu - au) * (bv - av);
    // NaN is the one value unequal to itself. It has to go before the cast below, which is
    // undefined for NaN and for values out of range.
    if (!(k == k))
        return 0;
    // As a float this constant is 2^31, one more than INT32_MAX, so >= is needed: each float below
    // it fits.
    if (k >= 2147483647.0f)
        return INT32_MAX;
    if (k <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(k);
}

// The winding number over points reached through get(i) -> (u, v).
template <typename Get>
int32_t Winding(float pu, float pv, uint32_t count, Get get) {
    if (count < 3)
        return 0;
    int32_t w = 0;
    for (uint32_t i = 0; i < count; ++i) {
        float au, av, bu, bv;
        get(i, &au, &av);
        get(i + 1 == count ? 0 : i + 1, &bu, &bv);
        // An upward edge adds one when the point is left of it, a downward edge takes one off when
        // the point is right of it. For (5, 5) in the square 0..10, the right edge gives 50 and
        // counts, the left edge also gives 50 but runs downward and does not. Horizontal edges
        // pass neither span test.
        if (av <= pv) {
            if (bv > pv && TruncatedCross(au, av, bu, bv, pu, pv) > 0)
                ++w;
        } else if (bv <= pv && TruncatedCross(au, av, bu, bv, pu, pv) < 0) {
            --w;
        }
    }
    return w;
}

// Ear clipping works in doubles, so its small thresholds are not swamped by float rounding.
struct Point2 {
    double x;
    double y;
};

double Cross(const Point2& a, const Point2& b, const Point2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether p lies inside the triangle, edges included; thin triangles
// contain nothing.
bool InTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& p) {
    // The sign of det gives the triangle's own orientation, so either order of corners works.
    const double det = Cross(a, b, c);
    if (std::fabs(det) < 1e-6)
        return false;
    const double d0 = Cross(a, b, p), d1 = Cross(b, c, p), d2 = Cross(c, a, p);
    return det > 0 ? (d0 >= 0 && d1 >= 0 && d2 >= 0) : (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

}  // namespace

int32_t PolygonContainsPoint2d(const Vec2& point, const Vec2* points, uint32_t count) {
    return Winding(point.x, point.y, count, [points](uint32_t i, float* u, float* v) {
        *u = points[i].x;
        *v = points[i].y;
    });
}

int32_t PolygonContainsPoint(const Vec3& point, const Vec3* points, uint32_t count) {
    if (count < 3)
        return 0;
    // Only these three points set the plane. If they are collinear, all three components are 0 and
    // the test falls back to (x, y).
    const Vec3 &p0 = points[0], &p1 = points[1], &p2 = points[2];
    const float ex = p1.x - p0.x, ey = p1.y - p0.y, ez = p1.z - p0.z;
    const float fx = p2.x - p0.x, fy = p2.y - p0.y, fz = p2.z - p0.z;
    const float ax = std::fabs(ey * fz - ez * fy);
    const float ay = std::fabs(ez * fx - ex * fz);
    const float az = std::fabs(ex * fy - ey * fx);
    // Components of (u, v): 0 x, 1 y, 2 z.
    int cu = 0, cv = 1;
    // Ties with z keep (x, y). A wall at x = 3 gives ax = 100, ay = az = 0 and so picks (y, z).
    // The absolute values drop the facing, so the sign of the result belongs to the projection;
    // callers wanting inside or outside should compare with zero.
    if (ax > ay) {
        if (az < ax)
            cu = 1, cv = 2;
    } else if (az < ay) {
        cu = 0, cv = 2;
    }
    const auto comp = [](const Vec3& p, int c) { return c == 0 ? p.x : c == 1 ? p.y : p.z; };
    return Winding(comp(point, cu), comp(point, cv), count, [&](uint32_t i, float* u, float* v) {
        *u = comp(points[i], cu);
        *v = comp(points[i], cv);
    });
}

// Checks only the two edges that moved, in one pass over the outline. Crossings between other
// edges go unnoticed, so the polygon must have been simple before the move.
bool PolygonIsSimpleAfterMove(uint32_t count, const Vec2* points, uint32_t indexModified) {
    if (indexModified >= count)
        return false;
    const uint32_t m = indexModified;
    const uint32_t p = m == 0 ? count - 1 : m - 1;
    const uint32_t q = m + 1 == count ? 0 : m + 1;
    const auto hits = [&](uint32_t a, uint32_t b, uint32_t r, uint32_t s) {
        return MathSegmentsIntersect2d(points[a], points[b], points[r], points[s]) ||
               MathSegmentsIntersect2d(points[b], points[a], points[r], points[s]);
    };
    for (uint32_t r = 0; r < count; ++r) {
        if (r == p || r == m)
            continue;
        const uint32_t s = r + 1 == count ? 0 : r + 1;
        // Edges sharing an endpoint always touch and must not count. With four points and m = 1, p
        // is 0 and q is 2: edge 2-3 is tested against m-p only, edge 3-0 against m-q only.
        if (s != p && hits(m, p, r, s))
            return false;
        if (r != q && hits(m, q, r, s))
            return false;
    }
    return true;
}

bool PolygonIntersectSegments(Vec2* out, uint32_t* count, const Vec2& a0, const Vec2& a1, const Vec2& b0,
                              const Vec2& b1) {
    float s = 0, t = 0;
    // s is the fraction along a0-a1: for (0, 0)-(10, 10) against (0, 10)-(10, 0) it is 0.5, giving
    // (5, 5).
    if (!MathSegmentIntersect2d(a0, a1, b0, b1, &s, &t))
        return false;
    *out = {a0.x + s * (a1.x - a0.x), a0.y + s * (a1.y - a0.y)};
    ++*count;
    return true;
}

bool PolygonAppendCrossings(const PolygonCrossing crossings[4], const Vec2& from, const Vec2& to,
                            TFArray<Vec2>* out) {
    const uint32_t start = out->Count();
    // Records 0 and 2 form one pair, taken first and last; 1 and 3 always go between them. Equal x
    // counts as a falling walk.
    const uint32_t first = to.x <= from.x ? 2 : 0;
    const uint32_t last = 2 - first;
    const auto add = [&](uint32_t i) {
        if (crossings[i].valid)
            out->Add(crossings[i].point);
    };
    add(first);
    if (to.y <= from.y) {
        add(1);
        add(3);
    } else {
        add(3);
        add(1);
    }
    add(last);
    // Measured from start, so points already in the list do not matter. On false the appended
    // points stay, and the caller has to cut them off if unwanted.
    return out->Count() - start == 2;
}

// Picks by lowest index, whatever the direction of the edge.
bool PolygonAppendFirstValid(const PolygonCrossing crossings[4], TFArray<Vec2>* out) {
    for (uint32_t i = 0; i < 4; ++i) {
        if (crossings[i].valid) {
            out->Add(crossings[i].point);
            return true;
        }
    }
    return false;
}

double PolygonSignedArea2(const Vec2* points, uint32_t count) {
    double area = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[i + 1 == count ? 0 : i + 1];
        // Widening first makes each product of two floats exact, leaving rounding to the sum
        // alone. A counter-clockwise 10 by 10 square gives 200.
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area;
}

bool PolygonTriangulate(const Vec2* points, uint32_t count, std::vector<uint16_t>* indices) {
    // The indices are 16-bit, so 65535 is the highest point that can be named.
    if (count < 3 || count > 65536)
        return false;
    const bool ccw = PolygonSignedArea2(points, count) > 0;
    std::vector<uint32_t> ring(count);
    std::vector<Point2> pts(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The ring holds the indices of corners not yet clipped, in counter-clockwise order. A
        // clockwise outline is walked backwards, while the indices still refer to the caller's
        // array.
        ring[i] = ccw ? i : count - 1 - i;
        pts[i] = {points[i].x, points[i].y};
    }
    const size_t start = indices->size();
    // After an ear the walk gets twice the remaining count in tries to find
    // the next one; an outline with an ear left finds it within one lap.
    uint32_t budget = 2 * count;
    uint32_t at = 0;
    while (ring.size() > 2) {
        if (budget == 0) {
            // Drops the triangles written so far but keeps what the caller had before them.
            indices->resize(start);
            return false;
        }
        const uint32_t m = static_cast<uint32_t>(ring.size());
        // Adding m before subtracting keeps the unsigned value from wrapping: at = 0 with m = 4
        // gives corners 3, 0 and 1.
        const uint32_t i0 = (at + m - 1) % m, i1 = at % m, i2 = (at + 1) % m;
        const Point2 &a = pts[ring[i0]], &b = pts[ring[i1]], &c = pts[ring[i2]];
        // Only a convex corner is an ear: a reflex one would cut a triangle
        // outside the outline.
        bool ear = Cross(a, b, c) >= 1e-10;
        for (uint32_t k = 0; ear && k < m; ++k) {
            // Corners are skipped by ring position, not by coordinates, so a repeated point
            // elsewhere in the ring can still block an ear.
            if (k != i0 && k != i1 && k != i2 && InTriangle(a, b, c, pts[ring[k]]))
                ear = false;
        }
        if (ear) {
            indices->insert(indices->end(), {static_cast<uint16_t>(ring[i0]), static_cast<uint16_t>(ring[i1]),
                                             static_cast<uint16_t>(ring[i2])});
            ring.erase(ring.begin() + i1);
            budget = 2 * static_cast<uint32_t>(ring.size());
            // After the erase, i1 already names the following corner, or wraps to 0 if the last
            // one went. The square 0..10 yields 3, 0, 1 and then 3, 1, 2.
            at = i1 % static_cast<uint32_t>(ring.size());
        } else {
            --budget;
            at = (at + 1) % m;
        }
    }
    return true;
}

}  // namespace NMap
