/*
 * Turns world triangles into decal vertices and 16-bit indices. DecalBuildMesh drives the work: it
 * culls each triangle by its normal, runs it through six inward planes with DecalClipPolygon,
 * emits a fan, and projects each surviving point to texture coordinates. With derived frames it
 * then hands the arrays to DecalComputeFaceFrames, which ends in DecalWeldVertices, so normals
 * must be written before welding sums them. Clipping and welding share the static scratch vectors,
 * whose contents last only for the current triangle or weld.
 */
#include "Engine/Effects/Decal/DecalMesh.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"

namespace {

constexpr float DECAL_PI = 3.1415927f;
constexpr float CLIP_EPSILON = 1e-8f;

Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Scale(const Vec3& a, float f) {
    return {a.x * f, a.y * f, a.z * f};
}

// The clamp absorbs rounding that pushes a ratio just past 1. fmin and fmax also prefer a number
// over NaN, so a 0/0 ratio becomes 1 and the angle 0, which keeps a point at the decal centre
// finite.
float ClampedAcos(float x) {
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, x)));
}

float Mirror(float t, float offset) {
    return offset < 0 ? 1.0f - t : t;
}

// The offset is added after mirroring and before scaling. With scale 1 and offset -0.25, u = 0
// gives -0.25 + 1 = 0.75 and u = 1 gives -0.25; a zero offset does not mirror.
Vec2 ApplyUvSet(const DecalUvSet& set, float u, float v) {
    return {set.scale.x * (set.offset.x + Mirror(u, set.offset.x)),
            set.scale.y * (set.offset.y + Mirror(v, set.offset.y))};
}

// Rows of the local rotation used by the spherical and cylindrical projections.
struct Rotation {
    Vec3 row[3];
};

// Rebuilds a rotation from three angles, taking only axisZ and the x and y of axisY as input. For
// axisZ (0, 0, 1) and axisY (0, 1, 0) all angles are zero and the rows are the unit axes.
Rotation LocalRotation(const DecalMeshParams& p) {
    const Vec3& z = p.axisZ;
    const Vec3& y = p.axisY;
    const float ax = std::atan2(z.y, std::sqrt(z.x * z.x + z.z * z.z));
    const float ay = -std::atan2(z.x, std::sqrt(z.y * z.y + z.z * z.z));
    const float az = -std::atan2(y.x, y.y);
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    Rotation r;
    r.row[0] = {cy * cz - sz * sx * sy, sy * sx * cz + cy * sz, -sy * cx};
    r.row[1] = {-sz * cx, cx * cz, sx};
    r.row[2] = {sz * sx * cy + sy * cz, sy * sz - sx * cy * cz, cx * cy};
    return r;
}

// Planar coordinates are measured from the box corner, so they run from 0 to 1 across the box; the
// angular ones are measured around the box centre. The extents used as divisors must not be zero.
Vec2 ProjectPoint(const DecalMeshParams& params, const Rotation& rot, const Vec3& corner, const Vec3& point) {
    const Vec3 fromCorner = Sub(point, corner);
    switch (params.projection) {
    case DECAL_PROJECTION_PLANAR:
        return {MathDot(params.axisX, fromCorner) / (2.0f * params.halfExtents.x),
                MathDot(params.axisY, fromCorner) / (2.0f * params.halfExtents.y)};
    case DECAL_PROJECTION_SPHERICAL: {
        const Vec3 d = Sub(point, params.position);
        const float x = MathDot(rot.row[0], d), y = MathDot(rot.row[1], d), z = MathDot(rot.row[2], d);
        const float r = std::sqrt(x * x + y * y + z * z);
        // v lies in -1..0, which makes the sine below negative and flips the sign of x. For (2, 1,
        // 3) with unit axes, z / r is 0.802 and v is about -0.204; then x / (r sin) is -0.894 and
        // u about 0.852.
        const float v = -ClampedAcos(z / r) / DECAL_PI;
        const float u = ClampedAcos(x / (r * std::sin(v * DECAL_PI))) / DECAL_PI;
        return {u, v};
    }
    // Only the cylindrical value gets here, because DecalBuildMesh rejects larger ones. Both
    // coordinates lie in -1..0 inside the box: the angle from the local y row gives u, the height
    // above the corner gives v.
    default: {
        const Vec3 d = Sub(point, params.position);
        const float x = MathDot(rot.row[0], d), y = MathDot(rot.row[1], d);
        return {-ClampedAcos(y / std::sqrt(x * x + y * y)) / DECAL_PI,
                -MathDot(params.axisZ, fromCorner) / (2.0f * params.halfExtents.z)};
    }
    }
}

DecalPlane PlaneThrough(const Vec3& normal, const Vec3& point) {
    return {normal, -MathDot(normal, point)};
}

// Weld key: position and both coordinate pairs, compared bit for bit.
struct WeldKey {
    float value[7];
    bool operator==(const WeldKey& other) const { return std::memcmp(value, other.value, sizeof(value)) == 0; }
};
// Padding would put indeterminate bytes into the hash and the memcmp. Comparing bits also means
// that 0.0 and -0.0 do not weld.
static_assert(sizeof(WeldKey) == 28);

struct WeldKeyHash {
    size_t operator()(const WeldKey& key) const { return HashBytes(key.value, sizeof(key.value)); }
};

WeldKey KeyOf(const DecalVertex& v) {
    return {{v.position.x, v.position.y, v.position.z, v.uv0.x, v.uv0.y, v.uv1.x, v.uv1.y}};
}

// Process-wide scratch (the builder runs on the map thread only).
DecalPolygon s_polygon;
DecalPolygon s_clipped;
std::vector<uint8_t> s_removed;

}  // namespace

Vec3 DecalNormalizeOrZero(const Vec3& v) {
    const float length = MathMagnitude(v);
    // Dividing by a zero length would yield NaN; welding relies on the zero result for vertices
    // that never received a tangent.
    if (length < 1e-6f)
        return {0, 0, 0};
    return Scale(v, 1.0f / length);
}

// Walks the edges in order, keeping front and on-plane points and inserting a point wherever an
// edge passes from one side to the other, so the winding is preserved. The polygon must not be
// s_clipped itself, which is the output buffer.
void DecalClipPolygon(DecalPolygon* polygon, const DecalPlane& plane) {
    const size_t count = polygon->size();
    if (!count)
        return;
    thread_local std::vector<float> distances;
    distances.resize(count);
    bool anyFront = false;
    bool anyBack = false;
    for (size_t i = 0; i < count; ++i) {
        const float d = MathDot(plane.normal, (*polygon)[i]) + plane.offset;
        distances[i] = d;
        anyFront |= d > CLIP_EPSILON;
        anyBack |= d < -CLIP_EPSILON;
    }
    // A polygon lying wholly on the plane leaves here unchanged, so this test has to precede the
    // one for front points.
    if (!anyBack)
        return;
    if (!anyFront) {
        polygon->clear();
        return;
    }
    s_clipped.clear();
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        const float di = distances[i];
        const float dj = distances[j];
        const Vec3& pi = (*polygon)[i];
        const Vec3& pj = (*polygon)[j];
        // Used only when di and dj have opposite signs beyond the epsilon, so the divisor is then
        // non-zero. With di = -1 and dj = 1 the factor is 0.5, the middle of the edge.
        const Vec3 crossing = Add(pi, Scale(Sub(pj, pi), di / (di - dj)));
        if (di > CLIP_EPSILON) {
            s_clipped.push_back(pi);
            if (dj < -CLIP_EPSILON)
                s_clipped.push_back(crossing);
        } else if (di < -CLIP_EPSILON) {
            if (dj > CLIP_EPSILON)
                s_clipped.push_back(crossing);
        } else {
            s_clipped.push_back(pi);
        }
    }
    polygon->swap(s_clipped);
}

void DecalBuildMesh(const DecalMeshParams& params, const std::vector<Vec3>& faces, uint32_t baseIndex,
                    std::vector<DecalVertex>* vertices, std::vector<uint16_t>* indices) {
    if (params.projection > DECAL_PROJECTION_CYLINDRICAL)
        return;
    const Vec3& x = params.axisX;
    const Vec3& y = params.axisY;
    const Vec3& z = params.axisZ;
    const Vec3& p = params.position;
    const Vec3& e = params.halfExtents;
    const Vec3 corner = Sub(Sub(Sub(p, Scale(y, e.y)), Scale(x, e.x)), Scale(z, e.z));
    const Rotation rot = LocalRotation(params);
    // Normals point into the box, so the inside of each plane is the side holding the box centre.
    const DecalPlane planes[6] = {
        PlaneThrough(MathNegate(x), Add(p, Scale(x, e.x))), PlaneThrough(x, Sub(p, Scale(x, e.x))),
        PlaneThrough(MathNegate(y), Add(p, Scale(y, e.y))), PlaneThrough(y, Sub(p, Scale(y, e.y))),
        PlaneThrough(MathNegate(z), Add(p, Scale(z, e.z))), PlaneThrough(z, Sub(p, Scale(z, e.z))),
    };
    const Vec3 zero = {0, 0, 0};
    const Vec3 frameNormal = params.deriveFrames ? zero : z;
    const Vec3 frameTangent = params.deriveFrames ? zero : x;
    const Vec3 frameBinormal = params.deriveFrames ? zero : y;

    ASSERTMSG(faces.size() % 3 == 0, "faces.Count() % 3 == 0");
    for (size_t t = 0; t + 2 < faces.size(); t += 3) {
        const Vec3& a = faces[t];
        const Vec3& b = faces[t + 1];
        const Vec3& c = faces[t + 2];
        const Vec3 n = DecalNormalizeOrZero(MathCross(Sub(c, b), Sub(a, b)));
        // A triangle too small for a unit normal gets zero here, and a perpendicular one gives a
        // zero dot product; neither is dropped.
        if (MathDot(n, z) < 0)
            continue;
        s_polygon.assign({a, b, c});
        for (const DecalPlane& plane : planes)
            DecalClipPolygon(&s_polygon, plane);
        const size_t k = s_polygon.size();
        if (k > 2) {
            // Taken before this polygon's vertices are appended, so it names the first of them.
            // Indices keep only 16 bits, so baseIndex plus the vertex count has to fit in that
            // range.
            const uint32_t base = baseIndex + (uint32_t)vertices->size();
            for (size_t i = 2; i < k; ++i) {
                indices->push_back((uint16_t)base);
                indices->push_back((uint16_t)(base + i - 1));
                indices->push_back((uint16_t)(base + i));
            }
        }
        for (const Vec3& point : s_polygon) {
            const Vec2 uv = ProjectPoint(params, rot, corner, point);
            DecalVertex v;
            // The coordinates above come from the unlifted point, so the lift does not shift the
            // texture.
            v.position = Add(point, z);
            v.normal = frameNormal;
            v.tangent = frameTangent;
            v.binormal = frameBinormal;
            v.uv0 = ApplyUvSet(params.set0, uv.x, uv.y);
            v.uv1 = ApplyUvSet(params.set1, uv.x, uv.y);
            vertices->push_back(v);
        }
    }
    // Works on the whole arrays, not just what this call appended; baseIndex must be the index of
    // element 0.
    if (params.deriveFrames)
        DecalComputeFaceFrames(indices, vertices, baseIndex);
}

void DecalComputeFaceFrames(std::vector<uint16_t>* indices, std::vector<DecalVertex>* vertices, uint32_t baseIndex) {
    std::vector<DecalVertex>& verts = *vertices;
    for (size_t t = 0; t + 2 < indices->size(); t += 3) {
        // An index below baseIndex wraps to a large value, such as 2 - 10 = 65528, and normally
        // fails the range check that follows.
        const uint16_t ia = (uint16_t)((*indices)[t] - baseIndex);
        const uint16_t ib = (uint16_t)((*indices)[t + 1] - baseIndex);
        const uint16_t ic = (uint16_t)((*indices)[t + 2] - baseIndex);
        if (ia >= verts.size() || ib >= verts.size() || ic >= verts.size())
            continue;
        DecalVertex& a = verts[ia];
        DecalVertex& b = verts[ib];
        DecalVertex& c = verts[ic];
        const Vec3 e1 = Sub(b.position, a.position);
        const Vec3 e2 = Sub(c.position, a.position);
        const float du1 = b.uv0.x - a.uv0.x, dv1 = b.uv0.y - a.uv0.y;
        const float du2 = c.uv0.x - a.uv0.x, dv2 = c.uv0.y - a.uv0.y;
        const Vec3 normal = MathCross(e1, e2);
        a.normal = b.normal = c.normal = normal;
        const float det = dv1 * du2 - dv2 * du1;
        // Solves e1 = du1 T + dv1 B and e2 = du2 T + dv2 B. With e1 = (1, 0, 0), e2 = (0, 1, 0)
        // and steps of 0.05, det is -0.0025 and T is (20, 0, 0). A triangle without texture area
        // keeps the tangents it had.
        if (det != 0) {
            const Vec3 tangent = Scale(Sub(Scale(e2, dv1), Scale(e1, dv2)), 1.0f / det);
            const Vec3 binormal = Scale(Sub(Scale(e1, du2), Scale(e2, du1)), 1.0f / det);
            a.tangent = b.tangent = c.tangent = tangent;
            a.binormal = b.binormal = c.binormal = binormal;
        }
    }
    DecalWeldVertices(indices, vertices, baseIndex);
}

void DecalWeldVertices(std::vector<uint16_t>* indices, std::vector<DecalVertex>* vertices, uint32_t baseIndex) {
    std::vector<DecalVertex>& verts = *vertices;
    const size_t count = verts.size();
    s_removed.assign(count, 0);
    std::unordered_map<WeldKey, uint16_t, WeldKeyHash> seen;
    seen.reserve(8);
    for (uint16_t& slot : *indices) {
        const uint16_t v = (uint16_t)(slot - baseIndex);
        if (v >= count)
            continue;
        // The first vertex seen with a key survives; later ones add their frames to it and their
        // slots are redirected.
        const auto [it, added] = seen.try_emplace(KeyOf(verts[v]), v);
        const uint16_t s = it->second;
        if (added || s == v)
            continue;
        verts[s].normal = Add(verts[s].normal, verts[v].normal);
        verts[s].tangent = Add(verts[s].tangent, verts[v].tangent);
        verts[s].binormal = Add(verts[s].binormal, verts[v].binormal);
        s_removed[v] = 1;
        slot = (uint16_t)(s + baseIndex);
    }
    size_t removed = 0;
    for (size_t i = 0; i < count - removed;) {
        if (!s_removed[i]) {
            ++i;
            continue;
        }
        // Fills the hole with the last live vertex and stays on i, since the one moved in may be
        // flagged too. For six vertices with 3 and 5 flagged, 5 moves into 3, then 4 replaces it,
        // leaving four. Vertex order is not kept.
        const size_t last = count - 1 - removed;
        verts[i] = verts[last];
        s_removed[i] = s_removed[last];
        const uint16_t from = (uint16_t)(last + baseIndex);
        const uint16_t to = (uint16_t)(i + baseIndex);
        for (uint16_t& slot : *indices)
            if (slot == from)
                slot = to;
        ++removed;
    }
    verts.resize(count - removed);
    for (DecalVertex& v : verts) {
        v.normal = DecalNormalizeOrZero(v.normal);
        v.tangent = DecalNormalizeOrZero(v.tangent);
        v.binormal = DecalNormalizeOrZero(v.binormal);
        // Two cross products make the axes perpendicular: n = Z and t = X give b = Y, then t = X
        // again. The handedness is fixed by this, whatever the mirroring of the coordinates.
        v.binormal = MathCross(v.normal, v.tangent);
        v.tangent = MathCross(v.binormal, v.normal);
    }
}
