// Spatial queries of a geoset's triangles: sweeps of a ray, a cone or a
// capsule along +z of a probe frame, and the collection of the triangles
// that overlap a box. Outcodes reject whole geosets and most triangles
// before any exact test.
#include "Core/Basics/Geometry.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t X_BELOW = 0x01, X_ABOVE = 0x02, Y_BELOW = 0x04, Y_ABOVE = 0x08, Z_BELOW = 0x10, Z_ABOVE = 0x20;
constexpr uint8_t ALL_CODES = 0x3F;

// Shared by every query; the queries are not re-entrant.
TFArray<Vec3> s_positions;
TFArray<uint8_t> s_codes;
// The untransformed positions of the box query.
TFArray<Vec3> s_local;

enum class EShape { Ray, Cone, Capsule };

CIGrGeoset* CheckedGeoset(CIGrGeoset* geoset) {
    ASSERTMSG(geoset, "ptr");
    ASSERTMSG(geoset->GetIdKind() == DDI_ID_GEOSET, "ptr->GetType() == DDI_ID_GEOSET");
    ASSERTMSG(geoset->FirstBuffer()->GetFvf() & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED),
              "fvf & (GR_FVF_POSITION | GR_FVF_POSITION_COMPRESSED)");
    return geoset;
}

// Reads the positions of the first buffer and places each group run by its
// matrix (or all by one) into the scratch positions.
void PlacePositions(CIGrGeoset* geoset, const GrMatrix* single, const GrMatrix* view, const Mat34* groupMatrices,
                    const uint32_t* groupIndex) {
    CGrGeosetVertexBuffer* buffer = geoset->FirstBuffer();
    const uint32_t count = buffer->m_count;
    s_positions.SetCount(count);
    s_codes.SetCount(count);
    GrGeosetReadPositions(buffer, buffer->Lock(), s_positions.Ptr());
    buffer->Unlock();
    Vec3* p = s_positions.Ptr();
    if (single) {
        for (uint32_t v = 0; v < count; ++v)
            p[v] = GrMatrixTransformPoint(single, p[v]);
        return;
    }
    for (uint32_t g = 0; g < geoset->m_groupCount; ++g) {
        uint32_t first;
        const uint32_t run = geoset->GroupRun(g, &first);
        const float* rows = groupMatrices[groupIndex[g]].m;
        GrMatrix group, placed;
        GrMatrixSetRows(&group, rows, rows + 4, rows + 8);
        GrMatrixMul(&placed, view, &group);
        for (uint32_t v = first; v < first + run; ++v)
            p[v] = GrMatrixTransformPoint(&placed, p[v]);
    }
}

uint8_t Classify(EShape shape, float size, float best) {
    const uint32_t count = s_positions.Count();
    const Vec3* p = s_positions.Ptr();
    uint8_t* codes = s_codes.Ptr();
    uint8_t combined = ALL_CODES;
    for (uint32_t v = 0; v < count; ++v) {
        const Vec3& q = p[v];
        uint8_t code = 0;
        if (shape == EShape::Ray) {
            code = (q.x < 0 ? X_BELOW : X_ABOVE) | (q.y < 0 ? Y_BELOW : Y_ABOVE);
            code |= (q.z < 0 ? Z_BELOW : 0) | (q.z > best ? Z_ABOVE : 0);
        } else if (shape == EShape::Cone && q.z <= 0) {
            code = Z_BELOW | (q.x < 0 ? X_BELOW : X_ABOVE) | (q.y < 0 ? Y_BELOW : Y_ABOVE);
        } else {
            const float s = shape == EShape::Cone ? size * q.z : size;
            code = (q.x < -s ? X_BELOW : 0) | (q.x > s ? X_ABOVE : 0) | (q.y < -s ? Y_BELOW : 0) |
                   (q.y > s ? Y_ABOVE : 0) | (q.z < 0 ? Z_BELOW : 0) | (q.z > best ? Z_ABOVE : 0);
        }
        codes[v] = code;
        combined &= code;
    }
    return combined;
}

float Cross2d(float ax, float ay, float bx, float by) {
    return ax * by - ay * bx;
}

// (0, 0) lies inside the triangle in xy (edges wound the facing way).
bool ContainsAxis(const Vec3& a, const Vec3& b, const Vec3& c, float x = 0, float y = 0) {
    return Cross2d(b.x - a.x, b.y - a.y, x - a.x, y - a.y) <= 0 && Cross2d(c.x - b.x, c.y - b.y, x - b.x, y - b.y) <= 0 &&
           Cross2d(a.x - c.x, a.y - c.y, x - c.x, y - c.y) <= 0;
}

struct Triangle {
    const Vec3& a;
    const Vec3& b;
    const Vec3& c;
    float zMin;
    float zMax;
};

constexpr float TOLERANCE = 0.1f;

// A ray's plane depth computed in floats may stray outside the triangle's
// depth span on near-degenerate triangles; it is held inside it.
float Clamp(const Triangle& t, float z) {
    return std::min(std::max(z, t.zMin), t.zMax);
}

// The same for the swept shapes, whose contact may lie a little before the
// nearest corner: a result more than the tolerance before it is held at
// it, and a result that is not a number leaves the best distance as it was.
void HoldToSpan(const Triangle& t, float before, float* best) {
    if (std::isnan(*best))
        *best = before;
    else if (*best + TOLERANCE < t.zMin)
        *best = t.zMin;
}

void RayTriangle(const Triangle& t, float* best) {
    if (!ContainsAxis(t.a, t.b, t.c))
        return;
    Vec3 n;
    MathTriangleNormal(&n, t.a, t.b, t.c);
    float candidate;
    if (n.z != 0)
        candidate = std::min(*best, Clamp(t, MathDot(n, t.a) / n.z));
    else
        candidate = std::min(*best, t.zMin);
    if (candidate >= 0)
        *best = candidate;
}

// The lowest depth of the edge inside the probe's surface, or false: its
// start when inside (each corner starts one edge) or a crossing of the
// surface. The order of the roots alone does not tell which: an edge
// steeper than a cone's side is inside beyond its roots, not between them.
bool SweepEdge(const Vec3& s, const Vec3& end, EShape shape, float size, float* z) {
    const Vec3 e = {end.x - s.x, end.y - s.y, end.z - s.z};
    const float k2 = shape == EShape::Cone ? size * size : 0;
    const float r2 = shape == EShape::Cone ? 0 : size * size;
    // f(t) = a t^2 + b t + c is at most 0 inside the surface.
    const float a = e.x * e.x + e.y * e.y - k2 * e.z * e.z;
    const float b = 2 * (s.x * e.x + s.y * e.y - k2 * s.z * e.z);
    const float c = s.x * s.x + s.y * s.y - k2 * s.z * s.z - r2;
    bool found = c <= 0;
    float lowest = s.z;
    auto consider = [&](float t) {
        if (t >= 0 && t <= 1 && (!found || s.z + e.z * t < lowest)) {
            lowest = s.z + e.z * t;
            found = true;
        }
    };
    const float disc = b * b - 4 * a * c;
    // An edge along a capsule's axis has no crossing.
    if (disc >= 0 && (a != 0 || b != 0)) {
        const float root = std::sqrt(disc);
        if (a == 0) {
            consider(2 * c / ((b > 0 ? -root : root) - b));
        } else {
            consider((-b - root) / (2 * a));
            consider((root - b) / (2 * a));
        }
    }
    *z = lowest;
    return found;
}

void SweptTriangle(const Triangle& t, EShape shape, float size, float* best) {
    if (!(*best > t.zMin))
        return;
    const Vec3* v[3] = {&t.a, &t.b, &t.c};
    bool allInside = true;
    for (const Vec3* p : v) {
        const float reach = shape == EShape::Cone ? size * p->z : size;
        allInside = allInside && p->x * p->x + p->y * p->y <= reach * reach;
    }
    if (allInside) {
        *best = t.zMin;
        return;
    }
    Vec3 n;
    MathTriangleNormal(&n, t.a, t.b, t.c);
    const float pa = n.x, pb = n.y, pc = n.z, pd = -MathDot(n, t.a);
    // A triangle edge-on to the axis has no plane contact: its edges decide.
    if (pc != 0) {
        Vec3 point;
        if (pa == 0 && pb == 0) {
            point = {0, 0, -pd * pc};
        } else {
            const float l = std::sqrt(pa * pa + pb * pb);
            if (shape == EShape::Cone) {
                const float z0 = -pd / pc;
                const float s = size * z0 / (1 - (l / pc) * size);
                point = {-pa * s / l, -pb * s / l, z0 + (l / pc) * s};
            } else {
                const float x = -pa * size / l, y = -pb * size / l;
                point = {x, y, -(pa * x + pb * y + pd) / pc};
            }
        }
        if (!(point.z < *best))
            return;
        if (ContainsAxis(t.a, t.b, t.c, point.x, point.y)) {
            const float before = *best;
            *best = point.z;
            HoldToSpan(t, before, best);
            return;
        }
    }
    const float before = *best;
    float z;
    for (int i = 0; i < 3; ++i) {
        if (SweepEdge(*v[i], *v[(i + 1) % 3], shape, size, &z))
            *best = std::min(*best, z);
    }
    HoldToSpan(t, before, best);
}

uint32_t Sweep(CIGrGeoset* geoset, const Mat34* groupMatrices, const uint32_t* groupIndex, const float (*base)[4],
               const Vec3& origin, const Vec3& dir, EShape shape, float size, float* best) {
    CheckedGeoset(geoset);
    const Vec3 up = std::fabs(dir.y) <= std::fabs(dir.x) ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    GrMatrix view;
    GrMatrixLookDir(&view, origin, dir, up);
    if (base) {
        GrMatrix m, placed;
        GrMatrixSetRows(&m, base[0], base[1], base[2]);
        GrMatrixMul(&placed, &view, &m);
        PlacePositions(geoset, &placed, nullptr, nullptr, nullptr);
    } else if (groupMatrices && groupIndex) {
        PlacePositions(geoset, nullptr, &view, groupMatrices, groupIndex);
    } else {
        PlacePositions(geoset, &view, nullptr, nullptr, nullptr);
    }
    const float start = *best;
    if (Classify(shape, size, start))
        return 0;
    CGrGeosetIndexBuffer* indexBuffer = geoset->m_index;
    const uint16_t* index = static_cast<const uint16_t*>(indexBuffer->Lock());
    const uint32_t vertexCount = s_positions.Count();
    const Vec3* p = s_positions.Ptr();
    const uint8_t* codes = s_codes.Ptr();
    for (uint32_t i = 0; i + 3 <= indexBuffer->m_count; i += 3) {
        const uint32_t i0 = index[i], i1 = index[i + 1], i2 = index[i + 2];
        // Indices beyond the vertices come only from bad data: skipped.
        if (std::max(i0, std::max(i1, i2)) >= vertexCount || (codes[i0] & codes[i1] & codes[i2]))
            continue;
        const Vec3 &a = p[i0], &b = p[i1], &c = p[i2];
        if (Cross2d(c.x - b.x, c.y - b.y, a.x - b.x, a.y - b.y) > 0)
            continue;
        const Triangle t = {a, b, c, std::min(a.z, std::min(b.z, c.z)), std::max(a.z, std::max(b.z, c.z))};
        if (shape == EShape::Ray)
            RayTriangle(t, best);
        else
            SweptTriangle(t, shape, size, best);
    }
    indexBuffer->Unlock();
    return *best != start ? 1 : 0;
}

// The separating-axis test of a triangle against the box [-1, 1]^3.
bool TriangleOverlapsUnitBox(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 v[3] = {a, b, c};
    const Vec3 e[3] = {{b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - b.x, c.y - b.y, c.z - b.z},
                       {a.x - c.x, a.y - c.y, a.z - c.z}};
    static constexpr Vec3 s_axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto separates = [&](const Vec3& axis) {
        const float p0 = MathDot(v[0], axis), p1 = MathDot(v[1], axis), p2 = MathDot(v[2], axis);
        const float r = std::fabs(axis.x) + std::fabs(axis.y) + std::fabs(axis.z);
        return std::min(p0, std::min(p1, p2)) > r || std::max(p0, std::max(p1, p2)) < -r;
    };
    for (const Vec3& edge : e) {
        for (const Vec3& boxAxis : s_axes) {
            if (separates(MathCross(edge, boxAxis)))
                return false;
        }
    }
    for (const Vec3& boxAxis : s_axes) {
        if (separates(boxAxis))
            return false;
    }
    return !separates(MathCross(e[0], e[1]));
}

}  // namespace

uint32_t GrGeosetIntersectCone(CIGrGeoset* geoset, const Mat34* groupMatrices, const uint32_t* groupIndex,
                               const float (*base)[4], const Vec3& origin, const Vec3& dir, float slope, float* best) {
    return Sweep(geoset, groupMatrices, groupIndex, base, origin, dir, slope != 0 ? EShape::Cone : EShape::Ray, slope,
                 best);
}

uint32_t GrGeosetIntersectCapsule(CIGrGeoset* geoset, const Mat34* groupMatrices, const uint32_t* groupIndex,
                                  const float (*base)[4], const Vec3& origin, const Vec3& dir, float radius,
                                  float* best) {
    return Sweep(geoset, groupMatrices, groupIndex, base, origin, dir, radius != 0 ? EShape::Capsule : EShape::Ray,
                 radius, best);
}

void GrGeosetCollectInBox(CIGrGeoset* geoset, const Mat34& toBox, TFArray<Vec3>* out) {
    CheckedGeoset(geoset);
    CGrGeosetVertexBuffer* buffer = geoset->FirstBuffer();
    const uint32_t count = buffer->m_count;
    s_positions.SetCount(count);
    s_codes.SetCount(count);
    TFArray<Vec3>& local = s_local;
    local.SetCount(count);
    GrGeosetReadPositions(buffer, buffer->Lock(), local.Ptr());
    Vec3* p = s_positions.Ptr();
    uint8_t* codes = s_codes.Ptr();
    uint8_t combined = ALL_CODES;
    for (uint32_t v = 0; v < count; ++v) {
        const Vec3 q = p[v] = MathTransformPoint(toBox, local[v]);
        codes[v] = (q.x < -1 ? X_BELOW : 0) | (q.x > 1 ? X_ABOVE : 0) | (q.y < -1 ? Y_BELOW : 0) |
                   (q.y > 1 ? Y_ABOVE : 0) | (q.z < -1 ? Z_BELOW : 0) | (q.z > 1 ? Z_ABOVE : 0);
        combined &= codes[v];
    }
    if (!combined) {
        CGrGeosetIndexBuffer* indexBuffer = geoset->m_index;
        const uint16_t* index = static_cast<const uint16_t*>(indexBuffer->Lock());
        for (uint32_t i = 0; i + 3 <= indexBuffer->m_count; i += 3) {
            const uint32_t i0 = index[i], i1 = index[i + 1], i2 = index[i + 2];
            if (std::max(i0, std::max(i1, i2)) >= count || (codes[i0] & codes[i1] & codes[i2]))
                continue;
            if (!codes[i0] || !codes[i1] || !codes[i2] || TriangleOverlapsUnitBox(p[i0], p[i1], p[i2])) {
                out->Add(local[i0]);
                out->Add(local[i1]);
                out->Add(local[i2]);
            }
        }
        indexBuffer->Unlock();
    }
    buffer->Unlock();
}
