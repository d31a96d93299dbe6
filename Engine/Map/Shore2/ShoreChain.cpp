/*
 * Turns polylines of shore points into textured ribbon meshes, cut up by world square. The manager
 * checks the points, makes a chain, applies the look to it and only then stores it, and its
 * lookups hand out pointers that it still owns. A chain's points and bounds are fixed at
 * construction, while its look can be replaced later. Ribbons are not cached: each build reads the
 * current points, edge sizes, offset and opacity, so a changed look shows only in geosets built
 * afterwards.
 */
#include "Engine/Map/Shore2/ShoreChain.h"

#include "Core/Basics/Geometry.h"
#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrMaterial.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace NMap {

namespace {

std::atomic<uint32_t> s_nextChainId{0};

// Indices are 16 bits wide, so 65536 vertices (0 to 65535) is the most that one ribbon can
// address.
constexpr uint32_t MAX_RIBBON_VERTICES = 0x10000;

void PutVertex(ShoreVertex* v, const Vec2& p, float z, uint8_t alpha, float u, float vCoord) {
    v->position[0] = p.x;
    v->position[1] = p.y;
    v->position[2] = z;
    v->color[0] = v->color[1] = v->color[2] = 255;
    v->color[3] = alpha;
    v->uv[0] = MathFloatToHalf(u);
    v->uv[1] = MathFloatToHalf(vCoord);
}

Vec3 PositionOf(const ShoreVertex& v) {
    return Vec3{v.position[0], v.position[1], v.position[2]};
}

}  // namespace

// The bounds start inverted so that the first point sets all four sides; with no points they stay
// inverted and overlap nothing.
CShoreChain::CShoreChain(const Vec2* points, uint32_t pointCount, bool looped)
    : m_points(points, points + pointCount), m_bounds{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX}, m_looped(looped) {
    for (const Vec2& p : m_points) {
        m_bounds.x0 = std::min(m_bounds.x0, p.x);
        m_bounds.y0 = std::min(m_bounds.y0, p.y);
        m_bounds.x1 = std::max(m_bounds.x1, p.x);
        m_bounds.y1 = std::max(m_bounds.y1, p.y);
    }
}

// Replaces the whole look but leaves id, points, bounds and highlight alone. The offset changes
// sign here: an offset of 5 is stored as -5, which lowers the ribbon.
void CShoreChain::Apply(const ShoreChainDesc& desc) {
    m_material = desc.material;
    m_textures = desc.textures;
    memcpy(m_fadeRanges, desc.fadeRanges, sizeof(m_fadeRanges));
    m_restTime = desc.restTime;
    m_edgeSize = desc.edgeSize;
    m_heightOffset = -desc.offset;
    m_opacity = desc.opacity;
    m_animationSpeed = desc.animationSpeed;
    m_simplify[0] = desc.simplifyDistMin;
    m_simplify[1] = desc.simplifyDistMax;
    m_simplify[2] = desc.simplifyDot;
}

// Measures to the points, not to the segments between them, so the middle of a long segment can
// seem far away. When the result is false, *distance is left unwritten.
bool CShoreChain::DistanceTo(const Vec2& point, float* distance) const {
    const float grow = 2.0f * m_edgeSize.y;
    if (point.x < m_bounds.x0 - grow || point.x > m_bounds.x1 + grow || point.y < m_bounds.y0 - grow ||
        point.y > m_bounds.y1 + grow)
        return false;
    float best = FLT_MAX;
    for (const Vec2& p : m_points) {
        const float dx = p.x - point.x, dy = p.y - point.y;
        best = std::min(best, dx * dx + dy * dy);
    }
    *distance = std::sqrt(best);
    return true;
}

Vec2 CShoreChain::Normal(uint32_t index) const {
    const int32_t n = static_cast<int32_t>(m_points.size());
    Vec2 sum{0, 0};
    if (!n)
        return sum;
    const int32_t i = m_looped ? static_cast<int32_t>(index % static_cast<uint32_t>(n)) : static_cast<int32_t>(index);
    // With c = 2 the sum covers two segments on either side of the point, which smooths corners.
    // Loops of fewer than 8 points use one on either side.
    const int32_t c = (m_looped && n < 8) ? 1 : 2;
    for (int32_t e = i - c; e <= i + c - 1; ++e) {
        int32_t a = e, b = e + 1;
        if (m_looped) {
            // The remainder of a negative number is negative in C++, hence the second step: with n
            // = 10, e = -1 gives -1, then 9, the closing segment.
            a = ((a % n) + n) % n;
            b = (a + 1) % n;
        } else if (a < 0 || b > n - 1) {
            continue;
        }
        const Vec2 d{m_points[b].x - m_points[a].x, m_points[b].y - m_points[a].y};
        // Adds the segment turned a quarter to the left at its full length, so longer segments
        // weigh more. A segment from (0,0) to (10,0) adds (0,10).
        sum.x += -d.y;
        sum.y += d.x;
    }
    Vec2 out{0, 0};
    // Segments that cancel out give a zero normal, which puts the outer vertex right on the shore
    // line.
    if (!MathVec2NormalizeMinExact(&out, sum, 1e-6f))
        out = Vec2{0, 0};
    return out;
}

bool CShoreChain::BuildRibbon(const RectF& rect, ShoreRibbon* out) const {
    out->vertices.clear();
    out->indices.clear();
    const uint32_t n = static_cast<uint32_t>(m_points.size());
    if (n < 2)
        return false;
    const float z = m_heightOffset - 1.0f;
    const float w = m_edgeSize.y;
    const float outerZ = z * 0.5f;
    float alpha = m_opacity * 255;
    // Written so that a NaN opacity also ends up as 0 before the conversion to an integer. An
    // opacity of 0.5 gives 127.5, stored as 127.
    alpha = alpha > 0 ? std::min(alpha, 255.0f) : 0.0f;
    const uint8_t lineAlpha = static_cast<uint8_t>(MathFloorToUnsigned(alpha));
    const float along = m_edgeSize.x;
    auto lineAlphaAt = [&](uint32_t index) -> uint8_t {
        // The two ends of an open chain get alpha 0, so the ribbon fades out along its length as
        // well; a loop has no ends to fade.
        return (!m_looped && (index == 0 || index == n - 1)) ? 0 : lineAlpha;
    };
    auto addPair = [&](uint32_t index, const Vec2& normal, float u) {
        const Vec2& p = m_points[index];
        ShoreVertex outer{}, line{};
        PutVertex(&outer, Vec2{p.x + normal.x * w, p.y + normal.y * w}, outerZ, 0, u, 1);
        PutVertex(&line, p, z, lineAlphaAt(index), u, 0);
        out->vertices.push_back(outer);
        out->vertices.push_back(line);
    };
    float u = 0;
    const uint32_t segments = m_looped ? n : n - 1;
    for (uint32_t i = 0; i < segments; ++i) {
        const Vec2& p = m_points[i];
        // The square is half-open, so a segment belongs to the one square holding its start point,
        // and adjoining squares never draw it twice.
        if (!ShorePointInRect(p, rect))
            continue;
        const uint32_t next = (i + 1) % n;
        const Vec2& q = m_points[next];
        const Vec2 normal = Normal(i);
        const uint32_t b = static_cast<uint32_t>(out->vertices.size());
        addPair(i, normal, u);
        const float dx = q.x - p.x, dy = q.y - p.y;
        // One texture repeat spans edgeSize.x: a segment of length 100 with size 50 advances u by
        // 2. Skipped segments do not advance it, and it restarts at 0 for each square.
        u += along != 0 ? std::sqrt(dx * dx + dy * dy) / along : 0.0f;
        // Pairs are stored outer then line, so b and b + 1 belong to this point and b + 2 and b +
        // 3 to the next. That second pair may not exist yet: the next pass adds it, or the lines
        // below do.
        for (uint32_t k : {b, b + 3, b + 1, b, b + 2, b + 3})
            out->indices.push_back(static_cast<uint16_t>(k));
        // Closes a run when no later pass will add the far pair. A loop's last segment gets its
        // own copy of point 0, because u there differs from the u at the start.
        if (i == segments - 1 || !ShorePointInRect(q, rect))
            addPair(next, next == i ? normal : Normal(next), u);
        // Indices past 65535 have already wrapped in the cast by now, so the whole ribbon is
        // discarded rather than cut short.
        if (out->vertices.size() > MAX_RIBBON_VERTICES) {
            LogPrintf(LOG_ERROR, "Shore: chain %u gives more than 65536 vertices in one square; its ribbon is dropped",
                      m_id);
            out->vertices.clear();
            out->indices.clear();
            return false;
        }
    }
    if (out->vertices.empty())
        return false;
    // Where the outward offset folds back, the outer vertices change places.
    const uint32_t quads = static_cast<uint32_t>(out->indices.size() / 6);
    for (uint32_t k = 0; k < quads; ++k) {
        // The second triangle of the quad starts with both outer vertices, so swapping those two
        // entries, u included, turns it over without touching the indices.
        const uint16_t* tri = &out->indices[6 * k + 3];
        Vec3 normal{};
        MathTriangleNormal(&normal, PositionOf(out->vertices[tri[0]]), PositionOf(out->vertices[tri[1]]),
                           PositionOf(out->vertices[tri[2]]));
        if (normal.z >= 0)
            std::swap(out->vertices[tri[0]], out->vertices[tri[1]]);
    }
    return true;
}

CIGrGeoset* CShoreChain::BuildGeoset(const RectF& rect) const {
    ShoreRibbon ribbon;
    if (!BuildRibbon(rect, &ribbon))
        return nullptr;
    const uint32_t fvf = SHORE_VERTEX_FVF;
    return GrFrameGraphics()->GrGeosetCreateMulti(1, &fvf, static_cast<uint32_t>(ribbon.vertices.size()),
                                                  ribbon.vertices.data(), static_cast<uint32_t>(ribbon.indices.size()),
                                                  ribbon.indices.data(), SHORE_GEO_CATEGORY);
}

// Null also results when a texture fails to load, so a caller cannot tell that from a chain
// without a material. Texture references taken here are released on both paths, leaving the caller
// only the material to release.
CIGrMaterial* CShoreChain::GetMaterial() const {
    if (m_material.empty())
        return nullptr;
    std::vector<CIGrTexture*> textures;
    for (const std::u16string& name : m_textures)
        textures.push_back(GrFrameGraphics()->GrTex2dCreateFromFile(name.c_str(), 0, SHORE_TEX_CATEGORY));
    for (CIGrTexture* texture : textures) {
        if (!texture) {
            // Every texture of a material must be set; without them the
            // chain draws with the plain material.
            for (CIGrTexture* t : textures)
                if (t)
                    GrFrameGraphics()->HandleRelease(t);
            return nullptr;
        }
    }
    CIGrMaterial* material =
        GrMaterialLoad(m_material.c_str(), static_cast<uint32_t>(textures.size()), textures.data(), 0, 0);
    for (CIGrTexture* t : textures)
        GrFrameGraphics()->HandleRelease(t);
    return material;
}

uint32_t CShoreChainManager::AddChain(const Vec2* points, uint32_t pointCount, bool looped,
                                      const ShoreChainDesc& desc, uint32_t id) {
    if (pointCount < 2 || !points) {
        LogPrintf(LOG_ERROR, "Shore: a chain of %u points is skipped (a chain needs two)", pointCount);
        return ~0u;
    }
    // Ids passed in explicitly neither advance the counter nor get checked for duplicates;
    // FindChain returns the earliest added match.
    if (id == ~0u)
        id = ++s_nextChainId;
    // Each chain has its own heap allocation, so pointers from the lookups survive growth of the
    // vector and stay valid until DeleteAll or the manager's destruction.
    auto chain = std::make_unique<CShoreChain>(points, pointCount, looped);
    chain->Apply(desc);
    chain->SetId(id);
    m_chains.push_back(std::move(chain));
    return id;
}

CShoreChain* CShoreChainManager::FindChain(uint32_t id) {
    for (const std::unique_ptr<CShoreChain>& chain : m_chains)
        if (chain->Id() == id)
            return chain.get();
    return nullptr;
}

// A match does not promise a ribbon: bounds can overlap a square that holds no point, and an open
// chain's last point starts no segment.
void CShoreChainManager::QueryChains(std::vector<const CShoreChain*>* out, const RectF& rect, bool byPoints) const {
    for (const std::unique_ptr<CShoreChain>& chain : m_chains) {
        bool touches = false;
        if (byPoints) {
            for (const Vec2& p : chain->Points())
                if ((touches = ShorePointInRect(p, rect)))
                    break;
        } else {
            // Bounds of no height or width (a straight chain along an axis)
            // still count where they meet the square.
            const RectF& b = chain->Bounds();
            touches = std::max(b.x0, rect.x0) <= std::min(b.x1, rect.x1) &&
                      std::max(b.y0, rect.y0) <= std::min(b.y1, rect.y1);
        }
        if (touches)
            out->push_back(chain.get());
    }
}

}  // namespace NMap
