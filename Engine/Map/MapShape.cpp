/*
 * Computes fade weights, bounds and copies for the four kinds of map shape. Spheres and cylinders
 * share one radial falloff, while a polygon takes the smaller of a horizontal and a vertical fade.
 * Polygons and compounds answer bounds and centre from a stored box, which a compound grows as
 * children arrive and rebuilds when one leaves. A compound owns its children: it destroys them
 * with itself and clones them one by one.
 */
#include "Engine/Map/MapShape.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Polygon.h"

#include <cfloat>
#include <cmath>

namespace NMap {

namespace {

// A fade ratio whose divisor may be 0 (a zero fade or equal radii): x / 0
// counts as 1 for x > 0 and as 0 for x = 0, so the outline keeps weight 0
// and everything inside it full weight.
float FadeRatio(float x, float divisor) {
    if (divisor > 0)
        return x / divisor;
    return x > 0 ? 1.0f : 0.0f;
}

// Works on squared distances, so no root is needed and the fade is linear in d2. With inner 10 and
// outer 20, d2 = 175 gives (400 - 175) / (400 - 100) = 0.75.
bool RadialWeight(float d2, float inner, float outer, float* weight) {
    const float outer2 = outer * outer;
    const float inner2 = inner * inner;
    // Written as a negated comparison so that a NaN distance also counts as outside. A point
    // exactly on the outer radius is inside.
    if (!(d2 <= outer2)) {
        *weight = 0;
        return false;
    }
    // Past this test d2 lies between inner2 and outer2, so the divisor below is never negative; it
    // is 0 for equal radii, which FadeRatio handles.
    if (d2 < inner2)
        *weight = 1;
    else
        *weight = MathClamp(FadeRatio(outer2 - d2, outer2 - inner2), 0.0f, 1.0f);
    return true;
}

// The limits start inverted, so the first box or vertex merged in replaces them. A box that stays
// empty keeps min above max.
void EmptyBox(MapShapeBox* box) {
    for (int i = 0; i < 3; ++i) {
        box->min[i] = FLT_MAX;
        box->max[i] = -FLT_MAX;
    }
}

void GrowBox(MapShapeBox* box, const MapShapeBox& other) {
    for (int i = 0; i < 3; ++i) {
        box->min[i] = std::fmin(box->min[i], other.min[i]);
        box->max[i] = std::fmax(box->max[i], other.max[i]);
    }
}

void Rect2D(const MapShapeBox& box, RectF* rect) {
    *rect = RectF{box.min[0], box.min[1], box.max[0], box.max[1]};
}

// For an empty box FLT_MAX and -FLT_MAX cancel, so the centre is 0 on each axis.
void BoxCenter(const MapShapeBox& box, Vec3* center) {
    *center = Vec3{(box.min[0] + box.max[0]) * 0.5f, (box.min[1] + box.max[1]) * 0.5f,
                   (box.min[2] + box.max[2]) * 0.5f};
}

void RoundBounds(const Vec3& c, float r, MapShapeBox* box) {
    *box = MapShapeBox{{c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r}};
}

// Squared distance from p to the segment a-b.
float SegmentDistance2(const Vec2& p, const Vec2& a, const Vec2& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // t is where p projects onto the segment, 0 at a and 1 at b. A segment of length 0 takes t = 0
    // and so measures to a instead of dividing by 0.
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    // Without the clamp the distance would be to the endless line, and points beyond an end would
    // come out too near.
    t = MathClamp(t, 0.0f, 1.0f);
    const float ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
    return ex * ex + ey * ey;
}

}  // namespace

//----------------------------------------------------------------------------

bool CMapSphere::GetWeight(const Vec3& point, float* weight) const {
    const float dx = point.x - m_center.x, dy = point.y - m_center.y, dz = point.z - m_center.z;
    return RadialWeight(dx * dx + dy * dy + dz * dz, m_inner, m_outer, weight);
}

void CMapSphere::GetBounds(MapShapeBox* box) const {
    RoundBounds(m_center, m_outer, box);
}

void CMapSphere::GetBounds2D(RectF* rect) const {
    *rect = RectF{m_center.x - m_outer, m_center.y - m_outer, m_center.x + m_outer, m_center.y + m_outer};
}

IMapShape* CMapSphere::Clone() const {
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapSphere)(*this);
}

//----------------------------------------------------------------------------

bool CMapCylinder::GetWeight(const Vec3& point, float* weight) const {
    // Both end faces belong to the cylinder. Height only decides inside or outside; the fade is
    // purely radial.
    if (!(point.z >= m_center.z - m_halfHeight && point.z <= m_center.z + m_halfHeight)) {
        *weight = 0;
        return false;
    }
    const float dx = point.x - m_center.x, dy = point.y - m_center.y;
    return RadialWeight(dx * dx + dy * dy, m_inner, m_outer, weight);
}

void CMapCylinder::GetBounds(MapShapeBox* box) const {
    RoundBounds(m_center, m_outer, box);
}

void CMapCylinder::GetBounds2D(RectF* rect) const {
    *rect = RectF{m_center.x - m_outer, m_center.y - m_outer, m_center.x + m_outer, m_center.y + m_outer};
}

IMapShape* CMapCylinder::Clone() const {
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapCylinder)(*this);
}

//----------------------------------------------------------------------------

CMapPoly::CMapPoly(const Vec2* vertices, uint32_t count, float horizontalFade, float verticalFade,
                   const Vec2& zRange)
    : m_minZ(zRange.x), m_maxZ(zRange.y), m_verticalFade(verticalFade), m_horizontalFade(horizontalFade) {
    m_vertices.SetGrowStep(32);
    if (count)
        m_vertices.AddArray(vertices, count);
    // The vertices draw in the x and y limits, and the z range then replaces the inverted z
    // limits. Without vertices x and y stay inverted.
    EmptyBox(&m_box);
    for (uint32_t i = 0; i < count; ++i) {
        m_box.min[0] = std::fmin(m_box.min[0], vertices[i].x);
        m_box.min[1] = std::fmin(m_box.min[1], vertices[i].y);
        m_box.max[0] = std::fmax(m_box.max[0], vertices[i].x);
        m_box.max[1] = std::fmax(m_box.max[1], vertices[i].y);
    }
    m_box.min[2] = m_minZ;
    m_box.max[2] = m_maxZ;
}

bool CMapPoly::GetWeight(const Vec3& point, float* weight) const {
    *weight = 0;
    if (!(point.z >= m_minZ && point.z <= m_maxZ))
        return false;
    const uint32_t count = m_vertices.Count();
    const Vec2 p{point.x, point.y};
    if (PolygonContainsPoint2d(p, m_vertices.Ptr(), count) == 0)
        return false;
    // Without a horizontal fade, points strictly between the faces get full weight and the
    // vertical fade is ignored. A point on a face goes on, and its v of 0 makes the weight 0.
    if (m_horizontalFade == 0 && point.z != m_minZ && point.z != m_maxZ) {
        *weight = 1;
        return true;
    }
    const float v = std::fmin(std::fabs(m_maxZ - point.z), std::fabs(m_minZ - point.z));
    float e = FLT_MAX;
    // j trails i and starts at the last vertex, so the closing edge is measured too.
    for (uint32_t i = 0, j = count - 1; i < count; j = i++)
        e = std::fmin(e, SegmentDistance2(p, m_vertices[j], m_vertices[i]));
    // e is a squared distance, so the fade width is squared to match. With fade 4, a point 1 from
    // the nearest edge gets 1 / 16; vertically, 0.5 from a face with fade 2 gives 0.25.
    const float horizontal = std::fmin(FadeRatio(e, m_horizontalFade * m_horizontalFade), 1.0f);
    const float vertical = std::fmin(FadeRatio(v, m_verticalFade), 1.0f);
    *weight = MathClamp(std::fmin(horizontal, vertical), 0.0f, 1.0f);
    return true;
}

void CMapPoly::GetBounds2D(RectF* rect) const {
    Rect2D(m_box, rect);
}

void CMapPoly::GetCenter(Vec3* center) const {
    BoxCenter(m_box, center);
}

IMapShape* CMapPoly::Clone() const {
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapPoly)(
        m_vertices.Ptr(), m_vertices.Count(), m_horizontalFade, m_verticalFade, Vec2{m_minZ, m_maxZ});
}

//----------------------------------------------------------------------------

CMapCompound::CMapCompound() {
    m_children.SetGrowStep(64);
    EmptyBox(&m_box);
}

CMapCompound::~CMapCompound() {
    for (IMapShape* child : m_children)
        MapShapeDestroy(child);
}

// A point exactly on a child's outline is inside that child with weight 0, yet outside the
// compound.
bool CMapCompound::GetWeight(const Vec3& point, float* weight) const {
    float best = 0;
    for (const IMapShape* child : m_children) {
        float w = 0;
        if (child->GetWeight(point, &w) && w > best)
            best = w;
    }
    *weight = best;
    return best != 0;
}

void CMapCompound::GetBounds2D(RectF* rect) const {
    Rect2D(m_box, rect);
}

void CMapCompound::GetCenter(Vec3* center) const {
    BoxCenter(m_box, center);
}

IMapShape* CMapCompound::Clone() const {
    CMapCompound* copy = MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapCompound)();
    for (const IMapShape* child : m_children)
        copy->AddChild(child->Clone());
    return copy;
}

void CMapCompound::AddChild(IMapShape* child) {
    if (!child)
        return;
    // Holding the same pointer twice would make the destructor destroy the child twice.
    for (const IMapShape* held : m_children)
        if (held == child)
            return;
    m_children.Add(child);
    MapShapeBox box;
    // The child's bounds are read at this moment; a later change to its public fields reaches
    // m_box only when RebuildBox runs.
    child->GetBounds(&box);
    GrowBox(&m_box, box);
}

bool CMapCompound::DetachChild(IMapShape* child) {
    for (uint32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children[i] == child) {
            m_children.DeleteUnordered(i);
            // The stored box does not tell which child set which limit, so it is computed again
            // from those that remain.
            RebuildBox();
            return true;
        }
    }
    return false;
}

bool CMapCompound::RemoveChild(IMapShape*& child) {
    // The child leaves the list before it is destroyed, so rebuilding the box never touches a
    // freed shape.
    if (!DetachChild(child))
        return false;
    MapShapeDestroy(child);
    child = nullptr;
    return true;
}

void CMapCompound::RebuildBox() {
    EmptyBox(&m_box);
    for (const IMapShape* child : m_children) {
        MapShapeBox box;
        child->GetBounds(&box);
        GrowBox(&m_box, box);
    }
}

//----------------------------------------------------------------------------

CMapSphere* AsSphere(IMapShape* shape) {
    // Each type value is returned by just one of the four final classes, which is what makes the
    // static_cast valid; the other casts rest on the same rule.
    return shape && shape->QueryType() == MAP_SHAPE_SPHERE ? static_cast<CMapSphere*>(shape) : nullptr;
}
CMapCylinder* AsCylinder(IMapShape* shape) {
    return shape && shape->QueryType() == MAP_SHAPE_CYLINDER ? static_cast<CMapCylinder*>(shape) : nullptr;
}
CMapPoly* AsPolygon(IMapShape* shape) {
    return shape && shape->QueryType() == MAP_SHAPE_POLYGON ? static_cast<CMapPoly*>(shape) : nullptr;
}
CMapCompound* AsCompound(IMapShape* shape) {
    return shape && shape->QueryType() == MAP_SHAPE_COMPOUND ? static_cast<CMapCompound*>(shape) : nullptr;
}

void MapShapeDestroy(IMapShape* shape) {
    MemDelete(shape);
}

}  // namespace NMap
